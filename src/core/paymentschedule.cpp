/*
 * Counts the days an item runs from its start to its last payment. Scheme "B" is walked half by
 * half, while "F" and "S" jump whole months and measure to the target day. The sum is kept in 64
 * bits, so it can be compared with the 16-bit limit before it is narrowed.
 */
#include "core/paymentschedule.h"

#include "core/formats.h"

#include <limits>
#include <string>

namespace core {

namespace {

constexpr int kMaxCount = std::numeric_limits<qint16>::max();

qint64 walkBothHalves(const QDate &start, int payments)
{
    int m = start.month();
    int y = start.year();
    qint64 days = 0;
    // The first payment falls on the start, so r counts those still to come. January 15 with 3
    // payments: 16 days to January 31, then 15 more to February 15, 31 in all.
    int r = payments - 1;
    if (r <= 0)
        return 0;
    bool first = true;
    while (r > 0) {
        if (first && start.day() == 15) {
            r -= 1;
            days += DaysInMonth(m, y) - 15; // to the month's last day
        } else if (first) {
            if (r == 1) {
                r = 0;
                days += 15; // to the next 15th
            } else {
                r -= 2;
                if (++m > 12) {
                    m = 1;
                    ++y;
                }
                days += DaysInMonth(m, y); // past the next 15th to that month's last day
            }
        } else if (r > 1) {
            r -= 2;
            days += DaysInMonth(m, y);
        } else {
            r -= 1;
            days += 15;
        }
        first = false;
        // After December m becomes 0, so that the increment below makes it January of the new
        // year.
        if (m >= 12) {
            ++y;
            m = 0;
        }
        if (r != 0)
            ++m;
    }
    return days;
}

} // namespace

int daysToDateEnd(const QString &scheme, const QDate &start, int payments)
{
    if (payments > kMaxCount)
        throw ScheduleRangeError("The number of payments (" + std::to_string(payments)
                                 + ") is more than the " + std::to_string(kMaxCount) + " allowed.");
    if (!start.isValid() || payments <= 1)
        return 0;
    qint64 days = 0;
    if (scheme == u"B") {
        days = walkBothHalves(start, payments);
    } else if (scheme == u"F") {
        // addMonths may clip the day (January 31 to February 28), but only the year and month of
        // its result are used.
        const QDate month = start.addMonths(payments - 1);
        days = start.daysTo(QDate(month.year(), month.month(), 15));
    } else if (scheme == u"S") {
        const QDate month = start.addMonths(payments - 1);
        days = start.daysTo(QDate(month.year(), month.month(), month.daysInMonth()));
    } else {
        return 0;
    }
    if (days > kMaxCount)
        throw ScheduleRangeError("The last payment falls " + std::to_string(days)
                                 + " days after the start, more than the " + std::to_string(kMaxCount)
                                 + " days an item can run.");
    return static_cast<int>(days);
}

} // namespace core
