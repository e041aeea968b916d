/*
 * Carries a formula as a reduced fraction of 128-bit integers and turns it back into a Decimal
 * only in rounded(). Each operation multiplies out numerators and denominators and builds a new
 * value through the private constructor, which rejects a zero denominator, moves the sign to the
 * numerator and reduces. A chain therefore loses nothing before its one rounding.
 */
#include "core/exactamount.h"

#include <limits>

namespace core {

namespace {

Int128 gcd(Int128 a, Int128 b)
{
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const Int128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

} // namespace

ExactAmount::ExactAmount(Int128 num, Int128 den)
{
    if (den == 0)
        throw DecimalError("division by zero");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    const Int128 g = gcd(num, den);
    // Zero reduces to 0/1, because gcd(0, den) is den.
    if (g > 1) {
        num /= g;
        den /= g;
    }
    m_num = num;
    m_den = den;
}

ExactAmount ExactAmount::of(Decimal value)
{
    return ExactAmount(value.units(), 1);
}

ExactAmount ExactAmount::operator+(const ExactAmount &other) const
{
    return ExactAmount(m_num * other.m_den + other.m_num * m_den, m_den * other.m_den);
}

ExactAmount ExactAmount::operator-(const ExactAmount &other) const
{
    return ExactAmount(m_num * other.m_den - other.m_num * m_den, m_den * other.m_den);
}

ExactAmount ExactAmount::dividedBy(Decimal divisor) const
{
    // The divisor's own scale has to cancel: 100 / 2.5 is 1000000 * 10000 / 25000 = 400000 units,
    // or 40.0000.
    return ExactAmount(m_num * Decimal::Unit, m_den * divisor.units());
}

ExactAmount ExactAmount::times(Decimal factor) const
{
    return ExactAmount(m_num * factor.units(), m_den * Decimal::Unit);
}

ExactAmount ExactAmount::times(std::int64_t factor) const
{
    return ExactAmount(m_num * factor, m_den);
}

ExactAmount ExactAmount::dividedBy(std::int64_t divisor) const
{
    return ExactAmount(m_num, m_den * divisor);
}

Decimal ExactAmount::rounded(int decimals, Rounding rounding) const
{
    if (decimals < 0 || decimals > Decimal::Scale)
        throw DecimalError("decimals out of range");
    // With 2 decimals step is 100: 12345.5 units become 123 hundreds, then 12300 units, or 1.2300.
    Int128 step = 1;
    for (int i = decimals; i < Decimal::Scale; ++i)
        step *= 10;
    const Int128 units = divideRounded(m_num, m_den * step, rounding) * step;
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        throw DecimalError("amount out of range");
    return Decimal::fromUnits(static_cast<std::int64_t>(units));
}

} // namespace core
