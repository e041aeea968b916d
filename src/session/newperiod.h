#pragma once

#include "platform/db/calls.h"

#include <QDate>

class clsCompanySetup;

// The period part of the company profile when the company moves to a new payroll month: by a new
// payroll date ("Set Payroll Date") or by a year end (that window or the "Close Year" command).
// One targeted update of the profile row (company.savePeriodState), never a whole-profile save:
//   - the dates left become the previous dates; the new dates become the payroll dates and the
//     new first-half date the time-keeping date; the first half is active; all six flags "0";
//   - a year end: YearEndStatus "1", AnnualYear 12/31 of the year closed (the tax focus stays on
//     it), AnnualStart and AnnualEnd the new year;
//   - an ordinary change: a December date clears YearEndStatus (the next change of year asks for
//     the year end again); AnnualYear follows the new first-half date, except that a January or
//     February date keeps the focus on a closed year.
// The year closed is the year of the profile's PayrollDate before the change.

// The update's values in the order of the statement: PreviousDate, PreviousDate2, PayrollDate,
// PayrollDate2, AttendanceDate, YearEndStatus, AnnualYear, AnnualStart, AnnualEnd, the company
// code ('' on a single-company site) and the row version the profile was loaded with.
db::Values newPeriodArguments(const clsCompanySetup &profile, const QDate &newFirst, const QDate &newSecond,
                              bool yearEnd);

// Whether the new first-half date lies beyond the year after the profile's current one.
bool skipsPayrollYear(const clsCompanySetup &profile, const QDate &newFirst);

// Writes the new period of gCompanySetup as it is loaded and reloads it (the status bar follows).
// Call it inside the caller's transaction, after sp_SetPayrollDate (and sp_YearEndProcedure); on a
// failure the caller rolls back and reloads the profile. Refuses (db::Refusal, title "Payroll
// Date") a skipped payroll year and a profile that another workstation stored since it was loaded.
void applyNewPeriod(const QDate &newFirst, const QDate &newSecond, bool yearEnd);
