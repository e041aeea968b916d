#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace core {

// The month a time-keeping row names: its number 1 to 12, or an English month name or its first
// three letters, in any letter case; 0 for none.
int MonthOfText(const QString &text);

// The dates a time-keeping row names: its month (MonthOfText) and its days ("8", "3,5-7": days, and
// ranges of days from one to another, joined by "," and "-"), in the year that puts the month
// nearest `anchor` (the payroll date the row applies to: a December row of a January payroll is of
// the year before). Empty when the row names no date: no month, no day, or a day its month does
// not have.
QList<QDate> NamedDates(const QString &monthText, const QString &dayText, const QDate &anchor);

// Time that falls on dates: a row's time and the dates it names.
struct DatedTime {
    QList<QDate> dates;
    Decimal time;
};

// No date holds more than `most` of time: whether the rows fit, each row's time spread over its own
// dates as they allow. Where they do not, the dates whose rows together need more than those dates
// hold, in date order; empty when the rows fit. (Two rows of a day each on one date do not fit; a
// row of two days on two dates and a row of one day on a third do.)
QList<QDate> DatesPastTheirTime(const QList<DatedTime> &rows, const Decimal &most);

// A stretch of time by the clock from `start` to `end` (minutes after the midnight that begins
// `date`); an end at or before the start runs past midnight into the next day.
struct ClockSpan {
    QDate date;
    int start = 0;
    int end = 0;
};

// The first two spans (by their places in `spans`, the earlier one first) that share a minute;
// none when no two do.
std::optional<std::pair<int, int>> OverlappingSpans(const QList<ClockSpan> &spans);

} // namespace core
