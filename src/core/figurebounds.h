#pragma once

#include "core/decimal.h"

#include <QString>
#include <QStringView>

namespace core {

// What a figure means, which decides the bound it is held to: the same wherever it is typed (the
// windows' shared box reader) and wherever it is stored (the call interface binds every numeric
// argument of a procedure or statement by its declared kind). Every figure column is NUMERIC(18,4):
// fourteen whole digits; whole numbers land in INTEGER columns. A figure with a fraction is held below
// 10,000,000,000: SQLite keeps it as a double, exact to the fourth place only well below 10^11, and
// the sums of a half (a gross of many lines) must stay there too.
enum class Figure {
    Amount,       // pesos and centavos, never below 0; kept to the centavo
    SignedAmount, // pesos and centavos either side of 0: an adjustment, a correction, a tax figure
    Rate,         // a rate, a factor or a share of a peso, never below 0; four decimals
    Count,        // a whole number of things (payments, brackets), never below 0
    Quantity,     // a number of months or periods that may hold a fraction, never below 0
    Days,         // a number of days, never below 0
    Hours,        // hours, never below 0, at most those of the longest half (31 days)
    Minutes,      // minutes, never below 0, at most those of the longest half
    Stored,       // a figure that names a stored row (what a removal matches): what its column holds
    Whole,        // a whole number (a position, a version, a mode): either sign
    HoursOfDay,   // the hours of one working day: at most 24
    DaysOfMonth,  // the days of a month, or days counted within one: at most 31
    DaysOfYear,   // the days of a year: at most 366
    DaysOfDate,   // the days worked on one date: at most 1
};

// The column a figure lands in: NUMERIC(18,4) (fourteen whole digits) or INTEGER (four bytes on
// PostgreSQL: a whole number up to 2,147,483,647).
enum class FigureColumn { Numeric, Integer };

// The bound of one kind.
struct FigureRule {
    bool negativeAllowed = false;
    bool whole = false;       // a fraction is refused, not rounded
    int decimals = 2;         // the figure is kept (and tested) rounded to these places
    int integerDigits = 14;   // whole digits the column holds
    Decimal most;             // the largest figure (its negative the smallest, where allowed)
    QString unit;             // "days", "hours", "minutes" or "" for a plain figure
    int shownDecimals = 2;    // of the limit in a refusal
    QString within;           // what the limit means ("a day"): "A day has at most 24 hours."
};

// The one table of bounds: what `kind` means, held to what `column` holds.
FigureRule figureRule(Figure kind, FigureColumn column = FigureColumn::Numeric);

// What is wrong with a figure. TooManyDecimals: a typed figure with more decimals than its kind
// keeps (0.001 for an amount kept to the centavo), refused rather than stored as another figure.
enum class FigureFault { None, NotANumber, TooLarge, Negative, NotWhole, TooManyDecimals };

// A figure read or checked against its kind: `value` is the figure as it is kept and stored. A
// figure already a number (a computed one) is rounded to the places its kind keeps; a typed one is
// kept as typed or refused.
struct FigureReading {
    Decimal value;
    FigureFault fault = FigureFault::None;
    bool ok() const { return fault == FigureFault::None; }
};

// A typed text: blank reads as 0; thousands commas accepted (core::isNumeric). More whole digits
// than the column holds is TooLarge, not NotANumber, however many are typed; a decimal past the
// places its kind keeps, other than a trailing zero, is TooManyDecimals ("0.001" for an amount,
// "0.010" is 0.01).
FigureReading readFigure(Figure kind, QStringView text, FigureColumn column = FigureColumn::Numeric);
// A figure already a number.
FigureReading checkFigure(Figure kind, Decimal value, FigureColumn column = FigureColumn::Numeric);

// The most a figure of `kind` can be, in its own unit: "9,999,999,999.99",
// "99,999,999,999,999" (a count), "744 hours".
QString figureLimitText(Figure kind, FigureColumn column = FigureColumn::Numeric);

// A figure as a refusal quotes it: without blanks at its ends, and a text longer than any figure cut
// after its first 40 characters, with "..." ("Work Load, Regular, DAY is not a number: ...").
QString quotedFigure(const QString &shown);

// The refusal of a figure, naming it by `caption` and quoting `shown` (the figure as typed or sent):
//   "Amount Granted is too large: 90000000000. The most it can hold is 9,999,999,999.99."
//   "Hrs per Day is too large: 25. A day has at most 24 hours."
//   "# of Payments is not a whole number: 2.5"
//   "Amount is negative: -500"
//   "Rate is not a number: 12abc"
//   "Amount has more decimals than it keeps: 0.001. It is kept to 2 decimals."
// "" for FigureFault::None. A text longer than any figure is quoted by its first 40 characters and
// "..." (quotedFigure).
QString figureRefusal(Figure kind, FigureFault fault, const QString &caption, const QString &shown,
                      FigureColumn column = FigureColumn::Numeric);

// A figure computed from what the clerk typed (an amount paid from a balance, a gross pay from a rate
// and days), held to its kind's bound before it is written. The refusal names the box typed, since
// that is what the clerk corrects:
//   "Check Amount Balance: the Amount Paid it gives is negative: -100.00"
//   "Check Amount Balance: the Opening Payments it gives is too large: 6666666667. The most it can
//    hold is 2,147,483,647."
// "" when the figure is within its bound.
QString derivedFigureRefusal(Figure kind, const Decimal &value, const QString &figure, const QString &typed,
                             FigureColumn column = FigureColumn::Numeric);

// Days, hours or minutes counted in a period of `maximumDays` days (24 hours, 1,440 minutes a day),
// above what it holds: "No. of Days is more than the 15 days of the period: 43.00". "" when the
// figure fits, and for any other kind.
QString periodCountRefusal(Figure kind, const Decimal &figure, int maximumDays, const QString &caption);

// An argument's name as a clerk reads it: "AmountGranted" -> "Amount Granted", "WPHours" ->
// "WP Hours", "PeriodsLeft_Semi" -> "Periods Left Semi", "Group10" -> "Group 10".
QString plainName(const QString &name);

} // namespace core
