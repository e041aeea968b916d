/*
 * Keeps an amount as a fraction so that sums, products and divisions lose nothing before the
 * single rounding. Each operation builds its result through the private constructor, which refuses
 * a zero denominator, moves the sign to the numerator and reduces. Only `rounded` leads back to a
 * Decimal.
 */
#include "database/payroll/exactamount.h"

#include <limits>

namespace payroll {

namespace {

core::Int128 gcd(core::Int128 a, core::Int128 b)
{
    if (a < 0)
        a = -a;
    if (b < 0)
        b = -b;
    while (b != 0) {
        const core::Int128 t = a % b;
        a = b;
        b = t;
    }
    return a;
}

} // namespace

ExactAmount::ExactAmount(core::Int128 num, core::Int128 den)
{
    if (den == 0)
        throw core::DecimalError("division by zero");
    if (den < 0) {
        num = -num;
        den = -den;
    }
    // Reducing at each step holds down the terms the next operation multiplies. For a zero amount
    // the gcd is the denominator itself, so it becomes 0/1.
    const core::Int128 g = gcd(num, den);
    if (g > 1) {
        num /= g;
        den /= g;
    }
    m_num = num;
    m_den = den;
}

ExactAmount ExactAmount::of(core::Decimal value)
{
    return ExactAmount(value.units(), 1);
}

ExactAmount ExactAmount::operator+(const ExactAmount &other) const
{
    return ExactAmount(m_num * other.m_den + other.m_num * m_den, m_den * other.m_den);
}

ExactAmount ExactAmount::times(core::Decimal factor) const
{
    return ExactAmount(m_num * factor.units(), m_den * core::Decimal::Unit);
}

ExactAmount ExactAmount::times(std::int64_t factor) const
{
    return ExactAmount(m_num * factor, m_den);
}

ExactAmount ExactAmount::dividedBy(std::int64_t divisor) const
{
    return ExactAmount(m_num, m_den * divisor);
}

core::Decimal ExactAmount::rounded(int decimals, core::Rounding rounding) const
{
    if (decimals < 0 || decimals > core::Decimal::Scale)
        throw core::DecimalError("decimals out of range");
    core::Int128 step = 1;
    for (int i = decimals; i < core::Decimal::Scale; ++i)
        step *= 10;
    // Rounds to whole steps, then scales back to units: 12.345 is 123450 units, at step 100 that
    // is 1234.5, so 1235 half away from zero, returned as 123500 (12.35).
    const core::Int128 units = core::divideRounded(m_num, m_den * step, rounding) * step;
    if (units > std::numeric_limits<std::int64_t>::max() || units < std::numeric_limits<std::int64_t>::min())
        throw core::DecimalError("amount out of range");
    return core::Decimal::fromUnits(static_cast<std::int64_t>(units));
}

} // namespace payroll
