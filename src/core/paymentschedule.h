#pragma once

#include <QDate>
#include <QString>

#include <stdexcept>

namespace core {

// Raised when a number of payments or the resulting day count does not fit the 16-bit counts that
// the standing-item forms keep.
class ScheduleRangeError : public std::range_error {
public:
    using std::range_error::range_error;
};

// Days from an item's start date to its last payment, for the payment scheme of its payroll code:
//   "B" both halves: payments on the 15th and on each month's last day;
//   "F" first half:  the first payment on the start date, each later one a month later on the 15th;
//   "S" second half: the first payment on the start date, each later one a month later on the
//                    month's last day.
// Any other scheme gives 0, as does one payment or fewer. More payments than 32767, or a day count
// beyond 32767, throws ScheduleRangeError.
int daysToDateEnd(const QString &scheme, const QDate &start, int payments);

} // namespace core
