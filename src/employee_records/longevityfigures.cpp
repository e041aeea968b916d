/*
 * Turns a longevity fraction into percentage text and works out a rate's share at such a
 * percentage, in decimal arithmetic.
 */
#include "employee_records/longevityfigures.h"

#include "core/decimal.h"
#include "core/formats.h"

namespace records {

namespace {
core::Decimal numberOf(const QString &text)
{
    return core::Decimal::parse(core::FormatAmount(text, 1)).value_or(core::Decimal());
}
} // namespace

QString LongevityPercentageText(const QString &fraction)
{
    const auto value = core::Decimal::parse(fraction.trimmed());
    if (!value)
        return {};
    return core::PercentText(value->rounded(2, core::Rounding::HalfToEven));
}

QString LongevityAmountText(const QString &rate, const QString &percentage)
{
    // The divisor is 100 in ten-thousandth units: 20000 at 5 gives 20000 x 5 / 100, "1,000.00".
    return core::Decimal::mulDiv(numberOf(rate), numberOf(percentage), core::Decimal::fromUnits(100 * 10000), 2)
        .toString(2, true);
}

} // namespace records
