/*
 * Holds figures to the bound of their kind and words the refusal when one fails. Typed text goes
 * through readFigure, which judges the digits as written and then hands the number to checkFigure;
 * computed values enter at checkFigure directly, so both paths share the same limits. These come
 * from one table, narrowed by figureRule when the column is INTEGER. The refusal functions look
 * the rule up again, so they must be given the same kind and column as the check.
 */
#include "core/figurebounds.h"

#include "core/numbers.h"

#include <array>

namespace core {

namespace {

// The longest half: a monthly period of 31 days.
constexpr std::int64_t kLongestHalfDays = 31;
// Whole digits of a figure that holds a fraction (see the header).
constexpr int kFractionDigits = 10;

// Builds the largest number with the given digits. For nines(10, 2) the loop makes 9,999,999,999,
// then the fraction gathers 9000 + 900 units, giving 9,999,999,999.99.
Decimal nines(int integerDigits, int decimals)
{
    Decimal value;
    for (int i = 0; i < integerDigits; ++i)
        value = value * 10 + Decimal::fromInt(9);
    std::int64_t fraction = 0;
    std::int64_t step = Decimal::Unit;
    for (int i = 0; i < decimals; ++i) {
        step /= 10;
        fraction += 9 * step;
    }
    return value + Decimal::fromUnits(fraction);
}

// Sized from the last enumerator, so a kind added after DaysOfDate would index past the table
// unless this line names it instead.
constexpr std::size_t kKinds = static_cast<std::size_t>(Figure::DaysOfDate) + 1;

// Built once, on the first call, and indexed by the enumerator's value. A kind without a set()
// line would keep the defaults of FigureRule, whose largest figure is 0.
const std::array<FigureRule, kKinds> &table()
{
    static const std::array<FigureRule, kKinds> rules = [] {
        std::array<FigureRule, kKinds> t{};
        auto set = [&t](Figure kind, bool negative, bool whole, int decimals, Decimal most, const char *unit,
                        int shown, const char *within = "") {
            t[static_cast<std::size_t>(kind)] = {negative, whole, decimals, 14, most, QString::fromLatin1(unit), shown,
                                                 QString::fromLatin1(within)};
        };
        set(Figure::Amount, false, false, 2, nines(kFractionDigits, 2), "", 2);
        set(Figure::SignedAmount, true, false, 2, nines(kFractionDigits, 2), "", 2);
        set(Figure::Rate, false, false, 4, nines(kFractionDigits, 4), "", 4);
        set(Figure::Count, false, true, 0, nines(14, 0), "", 0);
        set(Figure::Quantity, false, false, 4, nines(kFractionDigits, 4), "", 4);
        set(Figure::Days, false, false, 4, nines(kFractionDigits, 2), "days", 2);
        set(Figure::Hours, false, false, 4, Decimal::fromInt(kLongestHalfDays * 24), "hours", 0);
        set(Figure::Minutes, false, false, 4, Decimal::fromInt(kLongestHalfDays * 24 * 60), "minutes", 0);
        set(Figure::Stored, true, false, 4, nines(14, 4), "", 4);
        set(Figure::Whole, true, true, 0, nines(14, 0), "", 0);
        set(Figure::HoursOfDay, false, false, 4, Decimal::fromInt(24), "hours", 0, "A day");
        set(Figure::DaysOfMonth, false, false, 4, Decimal::fromInt(31), "days", 0, "A month");
        set(Figure::DaysOfYear, false, false, 4, Decimal::fromInt(366), "days", 0, "A year");
        set(Figure::DaysOfDate, false, false, 4, Decimal::fromInt(1), "day", 0, "A date");
        return t;
    }();
    return rules;
}

} // namespace

FigureRule figureRule(Figure kind, FigureColumn column)
{
    FigureRule rule = table()[static_cast<std::size_t>(kind)];
    if (column == FigureColumn::Integer) {
        // PostgreSQL's INTEGER: four bytes, whole.
        const Decimal most = Decimal::fromInt(2147483647);
        // An INTEGER column makes any kind whole, even one that otherwise keeps decimals. The
        // limit is only ever lowered: a count drops to 2,147,483,647, while hours stay at 744.
        rule.whole = true;
        rule.decimals = 0;
        rule.integerDigits = 10;
        rule.shownDecimals = 0;
        if (rule.most > most)
            rule.most = most;
    }
    return rule;
}

FigureReading checkFigure(Figure kind, Decimal value, FigureColumn column)
{
    const FigureRule rule = figureRule(kind, column);
    FigureReading reading;
    // Tested before rounding, which would hide the fraction: 2.5 would become 3 and pass. The
    // reading keeps the unrounded value.
    if (rule.whole && value.rounded(0, Rounding::Truncate) != value) {
        reading.value = value;
        reading.fault = FigureFault::NotWhole;
        return reading;
    }
    // Bound and sign are tested on the rounded figure, since that is what gets stored. An amount
    // of 9,999,999,999.995 rounds up to 10,000,000,000.00 and is too large, while -0.004 rounds to
    // 0 and is not negative. Comparing the absolute value covers both ends, and a negative beyond
    // the limit is reported as TooLarge first.
    reading.value = value.rounded(rule.decimals);
    if (reading.value.abs() > rule.most)
        reading.fault = FigureFault::TooLarge;
    else if (reading.value.isNegative() && !rule.negativeAllowed)
        reading.fault = FigureFault::Negative;
    return reading;
}

// The checks run from the text towards the value: blank, not a number, too many whole digits, a
// fraction or surplus decimals, and last the kind's own bound. The first that fails decides the
// fault, so 99999999999.001 as an amount is refused for its decimals, not its size.
FigureReading readFigure(Figure kind, QStringView text, FigureColumn column)
{
    const FigureRule rule = figureRule(kind, column);
    FigureReading reading;
    if (text.trimmed().isEmpty())
        return reading;
    const auto parts = scanNumber(text);
    if (!parts) {
        reading.fault = FigureFault::NotANumber;
        return reading;
    }
    // Digits alone, before the number's range is looked at: fifteen digits are too large, not
    // "not a number" (they may be beyond what a Decimal holds).
    qsizetype first = 0;
    // Leading zeros do not count as digits, but the last digit always stays: 00012 counts as two
    // digits and 000 as one.
    while (first < parts->integerDigits.size() - 1 && parts->integerDigits.at(first) == u'0')
        ++first;
    if (parts->integerDigits.size() - first > rule.integerDigits) {
        reading.fault = FigureFault::TooLarge;
        return reading;
    }
    // Rounded once, to the places the figure is kept to (a count is read whole to see a fraction).
    const auto value = Decimal::parse(text, rule.whole ? Decimal::Scale : rule.decimals);
    // The text has already scanned as a number, so a failed parse is taken as a value out of
    // range.
    if (!value) {
        reading.fault = FigureFault::TooLarge;
        return reading;
    }
    // Looks at the typed digits because the parsed value has only four places: 2.00001 would read
    // as 2.0000 and seem whole. 2.00 passes.
    if (rule.whole) {
        for (QChar c : parts->fractionDigits)
            if (c != u'0') {
                reading.value = *value;
                reading.fault = FigureFault::NotWhole;
                return reading;
            }
    }
    // What is typed is stored as typed: a decimal the figure cannot keep is refused, not rounded away.
    for (qsizetype i = rule.decimals; !rule.whole && i < parts->fractionDigits.size(); ++i)
        if (parts->fractionDigits.at(i) != u'0') {
            reading.value = *value;
            reading.fault = FigureFault::TooManyDecimals;
            return reading;
        }
    return checkFigure(kind, *value, column);
}

QString figureLimitText(Figure kind, FigureColumn column)
{
    const FigureRule rule = figureRule(kind, column);
    const QString figure = rule.most.toString(rule.shownDecimals, true);
    return rule.unit.isEmpty() ? figure : QStringLiteral("%1 %2").arg(figure, rule.unit);
}

QString quotedFigure(const QString &shown)
{
    // A refusal fits a message box: a text longer than any figure (a paste of a page) is quoted by
    // its start, never split inside a character.
    constexpr qsizetype kQuoted = 40;
    const QString text = shown.trimmed();
    if (text.size() <= kQuoted)
        return text;
    qsizetype end = kQuoted;
    // Lengths are in UTF-16 units. When the 40th unit is the first half of a surrogate pair, the
    // cut moves back to 39 so the pair is dropped whole.
    if (text.at(end - 1).isHighSurrogate())
        --end;
    return text.left(end) + QStringLiteral("...");
}

QString figureRefusal(Figure kind, FigureFault fault, const QString &caption, const QString &shown, FigureColumn column)
{
    const QString name = caption.trimmed();
    const QString text = quotedFigure(shown);
    switch (fault) {
    case FigureFault::None:
        return {};
    case FigureFault::NotANumber:
        return QStringLiteral("%1 is not a number: %2").arg(name, text);
    case FigureFault::TooLarge:
        // Kinds with a `within` text explain the limit by what it measures; the others fall
        // through to the general wording.
        if (const FigureRule rule = figureRule(kind, column); !rule.within.isEmpty())
            return QStringLiteral("%1 is too large: %2. %3 has at most %4.")
                .arg(name, text, rule.within, figureLimitText(kind, column));
        return QStringLiteral("%1 is too large: %2. The most it can hold is %3.").arg(name, text, figureLimitText(kind, column));
    case FigureFault::Negative:
        return QStringLiteral("%1 is negative: %2").arg(name, text);
    case FigureFault::NotWhole:
        return QStringLiteral("%1 is not a whole number: %2").arg(name, text);
    case FigureFault::TooManyDecimals:
        return QStringLiteral("%1 has more decimals than it keeps: %2. It is kept to %3 decimals.")
            .arg(name, text)
            .arg(figureRule(kind, column).decimals);
    }
    return {};
}

QString derivedFigureRefusal(Figure kind, const Decimal &value, const QString &figure, const QString &typed,
                             FigureColumn column)
{
    // A computed figure is rounded to its kind's places rather than refused for extra decimals, so
    // TooManyDecimals cannot come up here.
    const FigureReading reading = checkFigure(kind, value, column);
    if (reading.ok())
        return {};
    const FigureRule rule = figureRule(kind, column);
    const QString shown = value.toString(rule.whole ? 0 : rule.decimals);
    // Both texts go in through one arg call, so a percent sign in the box's name or the inner
    // refusal is not taken for a placeholder.
    return QStringLiteral("Check %1: %2")
        .arg(typed.trimmed(), figureRefusal(kind, reading.fault, QStringLiteral("the %1 it gives").arg(figure.trimmed()),
                                            shown, column));
}

QString periodCountRefusal(Figure kind, const Decimal &figure, int maximumDays, const QString &caption)
{
    // Widened to 64 bits before multiplying. A period of 15 days holds 360 hours or 21,600
    // minutes; a figure equal to the limit fits, and only the upper side is tested here.
    qint64 most = maximumDays;
    if (kind == Figure::Hours)
        most *= 24;
    else if (kind == Figure::Minutes)
        most *= 24 * 60;
    else if (kind != Figure::Days)
        return {};
    if (figure > Decimal::fromInt(most))
        return QStringLiteral("%1 is more than the %2 %3 of the period: %4")
            .arg(caption)
            .arg(Decimal::fromInt(most).toString(0, true))
            .arg(figureRule(kind).unit, figure.toString(2, true));
    return {};
}

QString plainName(const QString &name)
{
    QString plain;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // A run of underscores gives one space; those at either end are removed by the final trim.
        if (c == u'_') {
            if (!plain.endsWith(u' '))
                plain += u' ';
            continue;
        }
        if (i > 0 && !plain.isEmpty() && !plain.endsWith(u' ')) {
            const QChar before = name.at(i - 1);
            // A capital starts a word after a lower-case letter or digit, or when it ends a run of
            // capitals and a lower-case letter follows. In WPHours the P is followed by H, so no
            // break; the H is followed by o, so the space goes before it.
            const bool wordStart = c.isUpper()
                                   && (before.isLower() || before.isDigit()
                                       || (before.isUpper() && i + 1 < name.size() && name.at(i + 1).isLower()));
            const bool numberStart = c.isDigit() && before.isLetter();
            if (wordStart || numberStart)
                plain += u' ';
        }
        plain += c;
    }
    return plain.trimmed();
}

} // namespace core
