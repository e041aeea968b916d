#pragma once

#include "platform/db/calls.h"

#include <QDate>

#include <utility>

class clsCompanySetup;

// The period part of the company profile when the company moves to a new payroll month: by a new
// payroll date ("Set Payroll Date") or by a year end (that window or the "Close Year" command).
// One targeted update of the profile row (company.savePeriodState), never a whole-profile save:
//   - the dates left become the previous dates; the new dates become the payroll dates and the
//     new first-half date the time-keeping date; the first half is active; all six flags "0";
//   - a year end: YearEndStatus "1", AnnualYear 12/31 of the year closed (the tax focus stays on
//     it), AnnualStart and AnnualEnd the new year, and the 13th-month dates of the year closed
//     moved into the new year (bonusDatesOfNewYear);
//   - an ordinary change: a December date clears YearEndStatus (the next change of year asks for
//     the year end again); AnnualYear follows the new first-half date, except that a January or
//     February date keeps the focus on a closed year.
// The year closed is the year of the profile's PayrollDate before the change.

// The update's values in the order of the statement: PreviousDate, PreviousDate2, PayrollDate,
// PayrollDate2, AttendanceDate, YearEndStatus, AnnualYear, AnnualStart, AnnualEnd, BonusFirstDate,
// BonusSecondDate, the company code ('' on a single-company site) and the row version the profile
// was loaded with.
db::Values newPeriodArguments(const clsCompanySetup &profile, const QDate &newFirst, const QDate &newSecond,
                              bool yearEnd);

// The 13th-month dates (BonusFirstDate, BonusSecondDate) after the year end of `closedYear`. The
// law asks for the 13th month every year: dates left in the year closed would never meet a
// December again, so the accumulation would no longer ask for the 13th month and its coverage
// would reach back over two years. The pay date (the second date; without it the first) decides:
// when it lies in the year closed or before, both dates move on by the same whole years, until it
// lies in the new year, so that a coverage of 12/16 to 12/15 rolls with them. Dates already in the
// new year, and an empty date, stay as they are.
std::pair<QDate, QDate> bonusDatesOfNewYear(const QDate &first, const QDate &second, int closedYear);

// Whether the new first-half date lies beyond the year after the profile's current one.
bool skipsPayrollYear(const clsCompanySetup &profile, const QDate &newFirst);

// Writes the new period of gCompanySetup as it is loaded and reloads it (the status bar follows).
// Call it inside the caller's transaction, after sp_SetPayrollDate (and sp_YearEndProcedure); on a
// failure the caller rolls back and reloads the profile. Refuses (db::Refusal, title "Payroll
// Date") a skipped payroll year and a profile that another workstation stored since it was loaded.
void applyNewPeriod(const QDate &newFirst, const QDate &newSecond, bool yearEnd);
