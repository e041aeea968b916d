#pragma once

// The half-month run's reading of the database: the rules in force on a run date.

#include "database/payroll/ruletables.h"

#include <QDate>

namespace db {
class Db;
}

namespace database::payrollrun {

// The build file with its roles and run attributes, the SSS, PhilHealth, Pag-IBIG and withholding
// tables of the latest schedule on or before `runDate`, and the benefits ceiling and annual table of
// the run date's tax year. A table with no schedule in force is left empty (the computation stops
// with the employee and the table when it needs it).
payroll::RuleTables loadRunRules(db::Db &db, const QDate &runDate);

} // namespace database::payrollrun
