#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTimeZone>
#include <QVariant>

#include <optional>

namespace core {

// The one rule of what a date text is. "MM/dd/yyyy" and "M/d/yyyy" (and mixes such as "3/05/2024")
// with blanks around allowed; the empty text, the masks "__/__/____" and "--/--/----", impossible
// dates (02/30/2024) and every other form are not dates.
std::optional<QDate> parseDateText(QStringView text);
bool isValidDateText(QStringView text);

// "MM/dd/yyyy"; an invalid date gives "".
QString formatDate(const QDate &date);
// A stored date as it is shown and passed on: "MM/dd/yyyy" when the text is a date ("3/5/2024" too),
// anything else (the empty text, a date typed in part) unchanged.
QString normalDateText(const QString &text);
// Long form with English month names, whatever the machine's language: "March 05, 2024".
QString formatLongDate(const QDate &date);

// The program's one clock. Every time the program shows or stores for showing, and the date it
// takes for today, is the hospital's: Philippine time (Asia/Manila, UTC+8 all year), whatever zone
// the workstation is set to. The database server's sessions keep the same zone.
inline constexpr char HospitalTimeZoneId[] = "Asia/Manila";
QTimeZone hospitalTimeZone();
// An instant in the hospital's time (an invalid instant stays invalid).
QDateTime hospitalTime(const QDateTime &instant);
// The hospital's date now.
QDate today();

// An instant (stored in UTC) as the clerk reads it, in the hospital's time: "MM/dd/yyyy hh:mm AP"
// with English AM/PM. An invalid instant gives "".
QString formatInstant(const QDateTime &instant);

// The text the client sends where the original built a quoted date literal: as a bound value,
// a valid date becomes that date and anything else a typed NULL. No SQL text is ever made from it.
QVariant SqlDateLiteral(QStringView value);

// Gregorian leap year.
bool isLeapYear(int year);

// The payroll half dates: the 15th or the month's last day.
bool isHalfDate(const QDate &date);
QDate monthEnd(const QDate &date);

// The pay period a payroll date falls in: its half (day 1 to 15, or day 16 to the month's end) or,
// in a monthly period, its month. Invalid dates for an invalid date.
struct PayPeriod {
    QDate first;
    QDate last;
    int days() const { return first.isValid() ? static_cast<int>(first.daysTo(last)) + 1 : 0; }
};
PayPeriod payPeriodOf(const QDate &date, bool monthlyPeriod);

// Whether a heading names one date of the calendar: a month by its English name or its first
// three letters and a day, either order, a weekday after it allowed ("DEC 1 TUE", "December 01",
// "1 DEC", "DEC 1, 2026"), or month/day with a year or without ("12/01", "12/1/2026"). "DAYS7",
// "WEEK 1", "OVERTIME" and "" name none.
bool namesOneDate(QStringView heading);

} // namespace core
