#pragma once

#include "core/dates.h"
#include "platform/db/db.h"

#include <QDate>

namespace database {

// What createDemoHospital wrote.
struct DemoReport {
    int employees = 0;       // employee master rows
    int activeEmployees = 0; // of them with status "1"
    int departments = 0;
    int positions = 0;
    int standingItems = 0;   // loans, insurances, other deductions and other earnings
    int allowanceGrants = 0;
    int periodRows = 0;      // rows of the data-entry and time-keeping buffers of the open half
    int yearLines = 0;       // pay lines of the year's earlier halves, accumulated
    QDate payrollDate;       // the open first half (the 15th of the month of `today`)
};

inline constexpr int DemoMinimumEmployees = 12; // every kind of employee at least once
inline constexpr int DemoMaximumEmployees = 100000;

// True while nobody has worked in the database yet: no employee and no login user. A hospital that
// has only filled in its profile so far has a user already, so the demo never overwrites it.
bool isUnusedDatabase(db::Db &db);

// Fills a freshly migrated payroll database with the fictional "Demo Provincial Hospital": its
// profile (in the existing company row '01', whose period becomes the first half of the month of
// `today`), departments, sections, positions, a dated salary table, schools, skills, offenses, the
// holidays of the year, `employees` employees of every kind (monthly- and daily-paid regulars,
// officers, minimum-wage earners, casuals and job orders, a resigned one, one skipped by the run,
// one paid in cash) with their service records, dependents, leaves, allowance grants and standing
// items, and the data entry and time-keeping of the open half. One transaction with prepared
// statements; the same arguments give the same hospital every time. Throws db::DbError when the
// database is not unused (above), when the company row is missing, or when `employees` is outside
// DemoMinimumEmployees..DemoMaximumEmployees; nothing is written then.
DemoReport createDemoHospital(db::Db &db, int employees = 300, const QDate &today = core::today());

} // namespace database
