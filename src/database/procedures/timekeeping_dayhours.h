#pragma once

// The time-keeping rows that carry their amount (core::KeepsItsAmount: the one-employee forms, the
// sheets and the worksheet import) were priced at the day their company's profile held when they
// were written: its hours per day, days per year and days per month. When a save of the profile
// changes what prices a day, the rows the run has not paid yet follow the new day: each is priced
// again, in the save's transaction, with the formula of the window that wrote it
// (core/timekeepingformulas.h), as that window would price it now.

#include "core/decimal.h"
#include "core/timekeepingformulas.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/registry.h"

#include <QDate>
#include <QString>

#include <optional>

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

// The pay codes' multipliers as the catalogue keeps them (what the windows look up).
core::PayCodeRateLookup payCodeRates(db::ProcedureContext &c);

// The factors of a day a window sends with a row (core::PricingDay::text()); none when the text is
// not one.
std::optional<DayFactors> dayFactorsOf(const QString &pricedDay);

// The writers of the time-keeping rows that carry their amount: each save procedure, the table it
// writes and the factors of the day that price its rows (PricedAgain::Factor), the rows the profile
// save prices again (priceRowsAtTheNewDay). Each takes, after its own arguments, the day its window
// priced the row with (`PricedDay`, core::PricingDay::text(); "" for a caller that priced nothing,
// which stands for the profile's day as it is stored).
struct DayPricedWriter {
    QString procedure;
    QString table;
    int factors;
    QString rows; // what the refusal calls such a row: "overtime", "absence", ...
};
const QList<DayPricedWriter> &dayPricedWriters();

// Registers a writer of dayPricedWriters() (throws for any other): its signature takes `PricedDay`
// last, and its save is refused, in its transaction, when the day the profile holds prices the row's
// employee otherwise than that day (holdToThePricedDay).
void addDayPricedWriter(db::Registry &registry, db::Signature signature, db::ProcedureBody body);

// Refuses the save of a row of `writer` for employee `empnum` priced at `pricedDay` when the
// company profile's day (its row locked, so that no profile save comes between this check and the
// commit) prices that employee's time otherwise, naming the employee, the figure that changed and
// what to do.
void holdToThePricedDay(db::ProcedureContext &c, const DayPricedWriter &writer, const QString &empnum,
                        const QString &pricedDay);

// Keeps who changed the day of company `code` and when, as the profile save does when `before` and
// `after` differ: the refusal of a row priced at the old day names them.
void noteDayChanged(db::ProcedureContext &c, const QString &code, const DayFactors &before, const DayFactors &after);

// What the profile save tells the clerk of it, naming what changed ("" when nothing was priced again
// or kept).
QString pricedAgainText(const PricedAgain &priced);

} // namespace database::timekeeping
