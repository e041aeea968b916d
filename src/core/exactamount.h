#pragma once

#include "core/decimal.h"

namespace core {

// An amount held exactly as a fraction while a formula runs (a daily rate times the year days over
// twelve, a basis times the bonus months over twelve), so that it is rounded once, where the figure
// is stored. No double anywhere.
class ExactAmount {
public:
    ExactAmount() = default;
    // The exact value of a stored amount.
    static ExactAmount of(Decimal value);

    ExactAmount operator+(const ExactAmount &other) const;
    ExactAmount operator-(const ExactAmount &other) const;
    ExactAmount times(Decimal factor) const;
    ExactAmount times(std::int64_t factor) const;
    // Throws DecimalError on a division by zero.
    ExactAmount dividedBy(std::int64_t divisor) const;
    ExactAmount dividedBy(Decimal divisor) const;

    bool isZero() const { return m_num == 0; }
    // The sign of the exact value: -1, 0 or 1.
    int sign() const { return m_num < 0 ? -1 : (m_num > 0 ? 1 : 0); }

    // Rounded once to `decimals` places (0..4).
    Decimal rounded(int decimals = 2, Rounding rounding = Rounding::HalfAwayFromZero) const;

private:
    ExactAmount(Int128 num, Int128 den);
    // value = m_num / m_den units of 0.0001; m_den > 0, the fraction reduced.
    Int128 m_num = 0;
    Int128 m_den = 1;
};

} // namespace core
