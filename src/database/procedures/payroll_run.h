#pragma once

// The half-month run's reading of the database: the rules in force on a run date.

#include "database/payroll/employeehalf.h"
#include "database/payroll/ruletables.h"

#include <QDate>

#include <optional>

namespace db {
class Db;
struct ProcedureContext;
}

namespace database::payrollrun {

// The build file with its roles and run attributes, the SSS, PhilHealth, Pag-IBIG and withholding
// tables of the latest schedule on or before `runDate`, and the benefits ceiling and annual table of
// the run date's tax year. A table with no schedule in force is left empty (the computation stops
// with the employee and the table when it needs it).
payroll::RuleTables loadRunRules(db::Db &db, const QDate &runDate);
// The build file with its roles and run attributes alone (the codes of loadRunRules).
payroll::CodeCatalogue loadRunCodes(db::Db &db);

// What the run takes for the employee's time-keeping of the period of `date` and what the period
// pays him at the basic code (payroll::timeTakenOfHalf), from what the database holds now: what a
// save of time-keeping tells the clerk. None where the run does not pay him for the period, or
// cannot price it (the run then refuses it itself).
std::optional<payroll::TimeTaken> timeTakenOfHalf(db::ProcedureContext &c, const payroll::CodeCatalogue &codes,
                                                  const QString &empnum, const QDate &date);

} // namespace database::payrollrun
