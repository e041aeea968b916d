/*
 * Does exact arithmetic on amounts held as a 64-bit count of ten-thousandths, so 1.5 is 15000
 * units. Products and scaled values are worked out in Int128, rounded by divideRounded, and
 * brought back to 64 bits after a range check. Parsing answers bad or oversized text with no
 * value, whereas arithmetic and fromVariant throw DecimalError. Text output builds its digits from
 * the same integers, so no floating point enters except through a double given to fromVariant.
 */
#include "core/decimal.h"

#include "core/numbers.h"

#include <QMetaType>

#include <cmath>
#include <limits>

namespace core {

namespace {

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// The largest power asked for here is 10^21, in parse, well inside the range of Int128.
Int128 pow10(int n)
{
    Int128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

// Narrowing comes only after the test, so an amount too large throws instead of wrapping round;
// `what` names the operation in the message.
std::int64_t checked(Int128 v, const char *what)
{
    if (v > kMax || v < kMin)
        throw DecimalError(std::string("amount out of range in ") + what);
    return static_cast<std::int64_t>(v);
}

// An amount in a QVariant reads as its plain text ("1234.5"), as wherever a text is wanted of it
// (a text argument, a message); without this it would read as "".
[[maybe_unused]] const bool kTextConverter =
    QMetaType::registerConverter<Decimal, QString>(&Decimal::toPlainText);

void checkDecimals(int decimals)
{
    if (decimals < 0 || decimals > Decimal::Scale)
        throw DecimalError("decimals must be 0 to 4");
}

// Rounds a value held at scale 10^-4 to `decimals` places, keeping the scale.
Int128 roundUnits(Int128 units, int decimals, Rounding rounding)
{
    // For two decimals the step is 100 units: 1.2345 is 12345 units, which becomes 123 steps and
    // then 12300 units, 1.23.
    const Int128 step = pow10(Decimal::Scale - decimals);
    return divideRounded(units, step, rounding) * step;
}

} // namespace

Int128 divideRounded(Int128 numerator, Int128 denominator, Rounding rounding)
{
    if (denominator == 0)
        throw DecimalError("division by zero");
    // The sign moves to the numerator, so the remainder can be compared with a positive
    // denominator.
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Rounding works on the magnitude and restores the sign last, so -2.5 and 2.5 round alike, to
    // -3 and 3 when halves go away from zero.
    const bool negative = numerator < 0;
    const Int128 magnitude = negative ? -numerator : numerator;
    Int128 quotient = magnitude / denominator;
    const Int128 remainder = magnitude % denominator;
    if (remainder != 0) {
        const Int128 twice = remainder * 2;
        switch (rounding) {
        case Rounding::HalfAwayFromZero:
            if (twice >= denominator)
                ++quotient;
            break;
        case Rounding::HalfToEven:
            // An exact half goes up only from an odd quotient: 25/10 gives 2, 35/10 gives 4.
            if (twice > denominator || (twice == denominator && (quotient % 2) != 0))
                ++quotient;
            break;
        case Rounding::Truncate:
            break;
        }
    }
    return negative ? -quotient : quotient;
}

Decimal Decimal::fromInt(std::int64_t value)
{
    // Widening before the multiplication lets the range check see the true product; whole amounts
    // up to 922,337,203,685,477 fit.
    return Decimal(checked(static_cast<Int128>(value) * Unit, "fromInt"));
}

std::optional<Decimal> Decimal::parse(QStringView text, int decimals, Rounding rounding)
{
    checkDecimals(decimals);
    const auto parts = scanNumber(text);
    if (!parts)
        return std::nullopt;
    // Keep every digit up to 20 fraction places, so that the one rounding sees the exact value.
    const int keep = std::min<int>(static_cast<int>(parts->fractionDigits.size()), 20);
    QStringView integerDigits(parts->integerDigits);
    // Leading zeros are dropped so that they do not count towards the digit limit below; one digit
    // stays, so "0" is still read.
    while (integerDigits.size() > 1 && integerDigits.front() == u'0')
        integerDigits = integerDigits.mid(1);
    // Fifteen integer digits, twenty decimals and the extra digit below make 36 at most, which
    // Int128 can hold.
    if (integerDigits.size() > 15) // beyond the range of four-decimal amounts
        return std::nullopt;
    Int128 mantissa = 0;
    for (QChar c : integerDigits)
        mantissa = mantissa * 10 + (c.unicode() - '0');
    for (int i = 0; i < keep; ++i)
        mantissa = mantissa * 10 + (parts->fractionDigits.at(i).unicode() - '0');
    bool sticky = false; // digits beyond the twentieth: only whether any is non-zero matters
    for (qsizetype i = keep; i < parts->fractionDigits.size(); ++i)
        sticky = sticky || parts->fractionDigits.at(i) != u'0';
    if (sticky) {
        // A non-zero tail moves an exact half up; append one digit so the rounding sees it.
        mantissa = mantissa * 10 + 1;
    }
    const int scale = keep + (sticky ? 1 : 0);
    if (parts->negative)
        mantissa = -mantissa;
    Int128 units;
    // "1.005" to two places: mantissa 1005 at scale 3 is divided by 10, the half away from zero
    // gives 101, and times 100 that is 10100 units, 1.01.
    if (scale >= decimals)
        units = divideRounded(mantissa, pow10(scale - decimals), rounding) * pow10(Scale - decimals);
    else
        units = mantissa * pow10(Scale - scale);
    // Fifteen digits can still exceed 64 bits once scaled, so the final units are tested too.
    if (units > kMax || units < kMin)
        return std::nullopt;
    return Decimal(static_cast<std::int64_t>(units));
}

Decimal Decimal::fromVariant(const QVariant &value)
{
    // A database NULL counts as zero, as does blank text further down.
    if (!value.isValid() || value.isNull())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return fromInt(value.toLongLong());
    case QMetaType::ULongLong: {
        const auto v = value.toULongLong();
        // The unsigned value is compared before the cast, which could otherwise turn it negative.
        if (v > static_cast<unsigned long long>(kMax))
            throw DecimalError("amount out of range");
        return fromInt(static_cast<std::int64_t>(v));
    }
    case QMetaType::Bool:
        return fromInt(value.toBool() ? 1 : 0);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // 9.2e14 times 10000 is 9.2e18, just under the 64-bit limit, so llround cannot overflow.
        // NaN and infinity are refused first.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e14)
            throw DecimalError("amount out of range");
        return Decimal(static_cast<std::int64_t>(std::llround(d * Unit)));
    }
    default:
        break;
    }
    // A Decimal is taken out as it is, without a detour through text.
    if (value.canConvert<Decimal>() && value.typeId() == qMetaTypeId<Decimal>())
        return value.value<Decimal>();
    const QString text = value.toString();
    if (text.trimmed().isEmpty())
        return {};
    if (const auto parsed = parse(text))
        return *parsed;
    throw DecimalError("not a number: '" + text.toStdString() + "'");
}

Decimal Decimal::abs() const
{
    // The lowest 64-bit value has no positive counterpart, so its negation throws.
    return m_units < 0 ? -*this : *this;
}

Decimal Decimal::rounded(int decimals, Rounding rounding) const
{
    checkDecimals(decimals);
    // Rounding away from zero near the limit can leave the range, hence the check.
    return Decimal(checked(roundUnits(m_units, decimals, rounding), "rounding"));
}

QString Decimal::toString(int decimals, bool grouping) const
{
    if (decimals < 0 || decimals > 10)
        throw DecimalError("decimals must be 0 to 10");
    // Only four decimals are stored; places five to ten are filled with zeros at the end.
    const int shown = std::min(decimals, Scale);
    const Int128 units = divideRounded(m_units, pow10(Scale - shown), Rounding::HalfAwayFromZero);
    // The sign is read after rounding, so -0.001 at two places shows "0.00" without a minus.
    const bool negative = units < 0;
    Int128 magnitude = negative ? -units : units;
    const Int128 divisor = pow10(shown);
    Int128 whole = magnitude / divisor;
    Int128 fraction = magnitude % divisor;

    QString wholeText;
    if (whole == 0)
        wholeText = QStringLiteral("0");
    while (whole > 0) {
        wholeText.prepend(QChar(u'0' + static_cast<char16_t>(whole % 10)));
        whole /= 10;
    }
    if (grouping) {
        // Commas go in from the right, so the positions still to come do not shift: "1234567"
        // becomes "1234,567", then "1,234,567".
        for (qsizetype pos = wholeText.size() - 3; pos > 0; pos -= 3)
            wholeText.insert(pos, u',');
    }
    QString result = negative ? QStringLiteral("-") + wholeText : wholeText;
    if (decimals > 0) {
        QString fractionText;
        for (int i = 0; i < shown; ++i) {
            fractionText.prepend(QChar(u'0' + static_cast<char16_t>(fraction % 10)));
            fraction /= 10;
        }
        fractionText += QString(decimals - shown, u'0');
        result += u'.' + fractionText;
    }
    return result;
}

Decimal::operator QVariant() const
{
    return QVariant::fromValue(*this);
}

QString Decimal::toPlainText() const
{
    QString text = toString(Scale);
    // The text has a point at this stage, which stops the loop before the zeros of the whole part:
    // "100.0000" becomes "100." and then "100".
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

Decimal Decimal::operator-() const
{
    if (m_units == kMin)
        throw DecimalError("amount out of range in negation");
    return Decimal(-m_units);
}

Decimal Decimal::operator+(Decimal other) const
{
    // Adding in Int128 lets an overflow show as a value out of range.
    return Decimal(checked(static_cast<Int128>(m_units) + other.m_units, "addition"));
}

Decimal Decimal::operator-(Decimal other) const
{
    return Decimal(checked(static_cast<Int128>(m_units) - other.m_units, "subtraction"));
}

Decimal Decimal::operator*(std::int64_t factor) const
{
    return Decimal(checked(static_cast<Int128>(m_units) * factor, "multiplication"));
}

Decimal Decimal::mul(Decimal a, Decimal b, int decimals, Rounding rounding)
{
    checkDecimals(decimals);
    // a.units * b.units is at scale 10^-8; bring it to `decimals` places in one rounding.
    const Int128 product = static_cast<Int128>(a.m_units) * b.m_units;
    // 1.5 times 0.333 is 15000 * 3330 = 49950000; to two places it is divided by 10^6, rounds to
    // 50 and becomes 5000 units, 0.50.
    const Int128 units = divideRounded(product, pow10(2 * Scale - decimals), rounding) * pow10(Scale - decimals);
    return Decimal(checked(units, "multiplication"));
}

Decimal Decimal::div(Decimal a, Decimal b, int decimals, Rounding rounding)
{
    checkDecimals(decimals);
    if (b.m_units == 0)
        throw DecimalError("division by zero");
    // (a / b) at `decimals` places = a.units * 10^decimals / b.units.
    const Int128 numerator = static_cast<Int128>(a.m_units) * pow10(decimals);
    // The scales of both amounts cancel: 10 / 3 at two places is 10000000 / 30000, rounded to 333,
    // then 33300 units, 3.33.
    const Int128 units = divideRounded(numerator, b.m_units, rounding) * pow10(Scale - decimals);
    return Decimal(checked(units, "division"));
}

Decimal Decimal::mulDiv(Decimal a, Decimal b, Decimal c, int decimals, Rounding rounding)
{
    checkDecimals(decimals);
    if (c.m_units == 0)
        throw DecimalError("division by zero");
    // a*b/c at scale 10^-decimals = a.units * b.units * 10^decimals / (c.units * 10^4).
    const Int128 product = static_cast<Int128>(a.m_units) * b.m_units;
    // Dividing the maximum by 100000 leaves room for the factor 10^decimals, at most 10^4, applied
    // next.
    const Int128 limit = std::numeric_limits<Int128>::max() / 100000;
    if (product > limit || product < -limit)
        throw DecimalError("amount out of range in multiplication");
    const Int128 numerator = product * pow10(decimals);
    // Multiplying first and rounding once keeps the cents right: 10 * 2 / 3 gives 6.67, whereas 10
    // / 3 rounded to 3.33 and then doubled would give 6.66.
    const Int128 units = divideRounded(numerator, static_cast<Int128>(c.m_units) * Unit, rounding)
                         * pow10(Scale - decimals);
    return Decimal(checked(units, "multiplication"));
}

} // namespace core
