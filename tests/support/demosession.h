#pragma once

#include "support/testdatabase.h"

#include <QDate>
#include <QString>

#include <memory>

// A fresh demo hospital of `employees` employees on `today` (a copy of the one the program made first
// for that size and day), and the session on it as the clerk
// CLERK: the shared records emptied, then the site options and the company profile loaded. The
// databases are shared (another connection may reach them).
std::unique_ptr<TestDatabase> openDemoSession(int employees, const QDate &today);

// The same, opened for the program's windows: the procedures registered, every window kept in view,
// the clerk's name the session's user and the look-ups' build made; the first employee with a number
// of his own (not a casual's) in `employee`. The caller resets gPayrollBuild with the database.
std::unique_ptr<TestDatabase> openDemoForWindows(int employees, const QDate &today, QString &employee);

// Runs the payroll of the open half for every employee, as Process Payroll does, and reloads the
// company profile; the number of employees processed.
int processOpenHalf();

// The data entry of a half for the demo's daily-paid: the days entered for them for `from` entered
// again for `half` (what the half holds already stays); the casuals and job orders too when `casuals`.
void enterDailyPaidDays(db::Db &db, const QDate &from, const QDate &half, bool casuals);
