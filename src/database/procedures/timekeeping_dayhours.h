#pragma once

// The time-keeping rows that carry their amount (core::KeepsItsAmount: the one-employee forms, the
// sheets and the worksheet import) were priced at the day their company's profile held when they
// were written: its hours per day, days per year and days per month. When a save of the profile
// changes what prices a day, the rows the run has not paid yet follow the new day: each is priced
// again, in the save's transaction, with the formula of the window that wrote it
// (core/timekeepingformulas.h), as that window would price it now.

#include "core/decimal.h"
#include "platform/db/procedurecontext.h"

#include <QDate>
#include <QString>

namespace database::timekeeping {

// What a company's profile prices time with.
struct DayFactors {
    core::Decimal yearDays;
    core::Decimal yearDays2;
    core::Decimal dayHours;
    core::Decimal dayHours2;
    core::Decimal monthDays;

    bool operator==(const DayFactors &) const = default;
};

// The profile's factors of the company row `code` as stored now (all 0 when there is no row).
DayFactors storedDayFactors(db::ProcedureContext &c, const QString &code);

struct PricedAgain {
    // The profile's factors that price a day.
    enum Factor { HoursPerDay = 1, DaysPerYear = 2, DaysPerMonth = 4 };

    int rows = 0;    // rows whose amount (or rate) now holds the new day's price
    int typed = 0;   // rows the day would price otherwise whose amount is not the program's: kept
    QDate from;      // the first payroll date of the rows not yet paid
    int changed = 0; // the Factors whose change priced a row again or would have
};

// The rows not yet paid of the employees of company `code`, priced at `after` where they hold the
// price of `before` (the hours of a day, the days of a year, the days of a month: an employee's
// own days of a year are his, whatever the profile holds): the rows of its open half (both dates of a monthly period) unless it is
// accumulated, and of every later payroll date. A row whose amount is not what its window priced at
// the old day (typed over, or a worksheet's own figure) keeps it. Nothing happens when no employee's
// day is priced otherwise.
PricedAgain priceRowsAtTheNewDay(db::ProcedureContext &c, const QString &code, const DayFactors &before,
                                 const DayFactors &after);

// What the profile save tells the clerk of it, naming what changed ("" when nothing was priced again
// or kept).
QString pricedAgainText(const PricedAgain &priced);

} // namespace database::timekeeping
