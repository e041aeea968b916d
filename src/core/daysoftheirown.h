#pragma once

#include "core/decimal.h"

#include <QString>
#include <QStringList>

namespace core {

// The days of a pay period that each take a calendar day of their own, so that together they are
// no more than the period's days: a rest day, a legal or a special holiday, or one of them on a rest
// day worked (Rest Day 034, Legal Hol 022, Special Hol 023, Legal + RD 030, Special+RD 031), a day
// absent (Absences 002), a day of sick or vacation leave (800, 801), never two of them at once; and
// for an employee paid by the day (PaidByTheDay) his Regular days (001), the days he worked that
// are none of those. A monthly salary's Regular days cover the whole half, its holidays, leaves
// and absences included: they are not counted. Leave paid out in money (802, 803) takes no day.
// The codes, Regular first when counted.
QStringList daysOfTheirOwn(bool paidByTheDay);

// Such days together past the period's: "Regular and Legal Hol days are 25.00 days together, more
// than the 15 days of the period; no two of them fall on the same day." `names` are the codes'
// names in their order; "" when `total` is within `periodDays`.
QString daysTogetherRefusal(const QStringList &names, const Decimal &total, int periodDays);

} // namespace core
