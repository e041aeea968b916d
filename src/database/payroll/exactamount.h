#pragma once

#include "core/decimal.h"

namespace payroll {

// An amount held exactly as a fraction while a formula runs (a daily rate times the year days over
// twelve, a basis times the bonus months over twelve), so that it is rounded once, where the figure
// is stored. No double anywhere.
class ExactAmount {
public:
    ExactAmount() = default;
    // The exact value of a stored amount.
    static ExactAmount of(core::Decimal value);

    ExactAmount operator+(const ExactAmount &other) const;
    ExactAmount times(core::Decimal factor) const;
    ExactAmount times(std::int64_t factor) const;
    // Throws core::DecimalError on a division by zero.
    ExactAmount dividedBy(std::int64_t divisor) const;

    // Rounded once to `decimals` places (0..4).
    core::Decimal rounded(int decimals = 2, core::Rounding rounding = core::Rounding::HalfAwayFromZero) const;

private:
    ExactAmount(core::Int128 num, core::Int128 den);
    // value = m_num / m_den units of 0.0001; m_den > 0, the fraction reduced.
    core::Int128 m_num = 0;
    core::Int128 m_den = 1;
};

} // namespace payroll
