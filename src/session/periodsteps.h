#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// The database part of the period commands, one function per step, as the menu commands and the
// period windows run them after their checks and questions (and as the payroll-year driver runs
// them without a window). Each step runs in one transaction, reloads gCompanySetup afterwards and
// throws on a refusal (db::Refusal) or an error, the database then as it was.

// "Accumulate Data": the active half's processed lines copied into the year data and the half marked
// accumulated (sp_Accumulation with the company on a multi-company site, then sp_Accumulation_Part3),
// under the accumulation lock.
void AccumulateActiveHalf();

// "Set Payroll Month Half": the first or the second half made the active one (the profile's half
// and time-keeping date, then sp_UpdateComputeStatus); the record already holds what was saved.
void SaveActiveHalf(bool firstHalf);

// "Set Payroll Date" within a year: the month closed (sp_SetPayrollDate) and the new period
// written (applyNewPeriod).
void SaveNewPayrollDate(const QDate &newFirst, const QDate &newSecond);

// The 13th-month command after its questions: with `initialise` and the projection option on, the
// projection base first (PAYROLL_Compute13thMon_Initialized); then sp_Process13thMonth for the active
// half and the half's flags (processed, not accumulated; a monthly period keeps its accumulated
// flags), under the 13th-month lock. While employees are to be run again (their pay, or the
// withholding over the 13th month, changed since the run) the half is left entered and not
// processed, and they are returned in number order.
QStringList ProcessThirteenthMonthPay(bool initialise);
