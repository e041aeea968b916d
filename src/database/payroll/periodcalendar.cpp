/*
 * Steps through the half dates (the 15th and the month's end) and derives counts and period
 * windows from them. nextHalfDate always moves strictly forward, which is what ends the counting
 * loop. Invalid dates yield empty results or 0.
 */
#include "database/payroll/periodcalendar.h"

#include "core/dates.h"

namespace payroll {

QDate previousHalfDate(const QDate &halfDate)
{
    if (!halfDate.isValid())
        return {};
    if (halfDate.day() > 15)
        return QDate(halfDate.year(), halfDate.month(), 15);
    return core::monthEnd(halfDate.addMonths(-1));
}

QDate nextHalfDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    if (date.day() < 15)
        return QDate(date.year(), date.month(), 15);
    const QDate end = core::monthEnd(date);
    if (date < end)
        return end;
    // From a month's end, the next day lies in the following month, across a year's end too.
    const QDate next = date.addDays(1);
    return QDate(next.year(), next.month(), 15);
}

int halfDatesBetween(const QDate &after, const QDate &through)
{
    if (!after.isValid() || !through.isValid())
        return 0;
    int count = 0;
    for (QDate d = nextHalfDate(after); d.isValid() && d <= through; d = nextHalfDate(d))
        ++count;
    return count;
}

RemainingYear remainingYear(const QDate &payrollDate)
{
    if (!payrollDate.isValid())
        return {};
    // Starting a day earlier counts the payroll date itself: 15 March gives 10 months and 20
    // halves, 31 March 10 and 19.
    return {13 - payrollDate.month(), halfDatesBetween(payrollDate.addDays(-1), QDate(payrollDate.year(), 12, 31))};
}

DateWindow periodWindow(const QDate &periodDate, bool monthly)
{
    if (!periodDate.isValid())
        return {};
    if (monthly)
        return {core::monthEnd(periodDate.addMonths(-1)), core::monthEnd(periodDate)};
    return {previousHalfDate(periodDate), periodDate};
}

} // namespace payroll
