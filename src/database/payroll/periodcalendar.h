#pragma once

#include <QDate>

namespace payroll {

// The payroll calendar of the period procedures. Half dates are the 15th and the last day of a
// month; the half window of a half date P is (the half date before P, P].

// The half date before a half date: the 15th gives the last day of the previous month, a month end
// gives the 15th of its month. An invalid date gives an invalid date.
QDate previousHalfDate(const QDate &halfDate);

// The first half date after `date` (not `date` itself).
QDate nextHalfDate(const QDate &date);

// How many half dates d there are with after < d <= through (0 when through is not after `after`).
int halfDatesBetween(const QDate &after, const QDate &through);

// The rest of the year from a payroll date, as the projected tax counts it: the months left, the
// date's own month included (13 - month), and the half dates from the date through December 31.
struct RemainingYear {
    int months = 0;
    int halves = 0;
};
RemainingYear remainingYear(const QDate &payrollDate);

// The dates a period covers: after < d <= through.
struct DateWindow {
    QDate after;
    QDate through;
    bool contains(const QDate &date) const { return date.isValid() && date > after && date <= through; }
};

// The half window of a half-month period date; a monthly period (first-half date given) covers the
// whole month: (last day of the previous month, last day of the month].
DateWindow periodWindow(const QDate &periodDate, bool monthly);

} // namespace payroll
