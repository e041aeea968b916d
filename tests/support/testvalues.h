#pragma once

// The short forms the tests write their figures and days in.

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

// A figure written as the clerk types it ("1234.50"); the test's own text, always a number.
inline core::Decimal dec(const char *text)
{
    return *core::Decimal::parse(QString::fromLatin1(text));
}

// The same figure as a box or a row holds it.
inline QVariant decValue(const char *text)
{
    return QVariant::fromValue(dec(text));
}

inline QDate date(int y, int m, int d)
{
    return QDate(y, m, d);
}

// The pay dates of the halves from `from` through `through` (both pay dates: the 15th or the month's
// last day).
inline QList<QDate> halves(const QDate &from, const QDate &through)
{
    QList<QDate> dates;
    for (QDate d = from; d <= through;) {
        dates << d;
        d = d.day() == 15 ? QDate(d.year(), d.month(), d.daysInMonth()) : QDate(d.addDays(1).year(), d.addDays(1).month(), 15);
    }
    return dates;
}
