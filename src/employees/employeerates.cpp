/*
 * Converts pay amounts between monthly, daily, hourly and per-minute rates and works out the
 * salary figures derived from them. basisFor supplies the days per year and hours per day, and
 * must have given a value before convert or serviceMonthlyRate can be used. Amounts arrive as
 * text, are calculated as decimals and are rounded to two places.
 */
#include "employees/employeerates.h"

#include "core/numbers.h"
#include "core/timekeepingformulas.h"

namespace employeerates {

using core::Decimal;
using core::Rounding;

QString basisMessage()
{
    return QStringLiteral("The company profile's Days per Year and Hrs per Day must be above zero.");
}

std::optional<Basis> basisFor(const QString &reportGroup, const QString &yearDays, const QString &dayHours,
                              const QString &yearDays2, const QString &dayHours2)
{
    // Report group "P" reads the second pair of company settings; other groups read the first.
    const bool second = reportGroup == u"P";
    const auto y = Decimal::parse((second ? yearDays2 : yearDays).trimmed());
    if (!y)
        return std::nullopt;
    // The hours of the day every path prices an hour with, a half hour included.
    const Decimal hours = core::EffectiveDayHours(reportGroup, dayHours, dayHours2);
    // Both figures become divisors in convert, so zero or less gives no basis at all.
    if (*y <= Decimal() || hours <= Decimal())
        return std::nullopt;
    return Basis{*y, hours};
}

Decimal amountOf(const QString &text)
{
    return core::leadingNumber(text).rounded(2);
}

namespace {

// What one unit of the kind is worth in "per year" units: a month 12, a day Y, an hour Y x H, a
// minute Y x H x 60.
Decimal perYear(int kind, const Basis &b)
{
    switch (kind) {
    case Monthly:
        return Decimal::fromInt(12);
    case Daily:
        return b.yearDays;
    case Hourly:
        return Decimal::mul(b.yearDays, b.dayHours, 4);
    default:
        return Decimal::mul(b.yearDays, b.dayHours, 4) * 60;
    }
}

} // namespace

// Scales by the ratio of the two yearly worths, rounding the result once. With 240 days and 8
// hours, 12000 monthly gives 12000 x 12 / 240 = 600.00 daily, or 12000 x 12 / 1920 = 75.00 hourly.
// An amount of zero or less, or an unknown kind, gives an empty string.
QString convert(int target, const QString &amount, int mode, const Basis &basis)
{
    const Decimal a = amountOf(amount);
    if (a <= Decimal() || mode < Monthly || mode > Minutely || target < Monthly || target > Minutely)
        return QString();
    return Decimal::mulDiv(a, perYear(mode, basis), perYear(target, basis), 2).toString(2);
}

QString grouped(const Decimal &value)
{
    return value.toString(2, true);
}

QString addMasteral(const QString &monthly, const Decimal &rate)
{
    const Decimal m = core::leadingNumber(monthly);
    // Only the added part is rounded, half to even: 100.50 at a rate of 0.05 adds 5.025, taken as
    // 5.02, giving 105.52.
    return grouped(m + Decimal::mul(rate, m, 2, Rounding::HalfToEven));
}

QString removeMasteral(const QString &monthly, const Decimal &rate)
{
    const Decimal m = core::leadingNumber(monthly);
    // Divides by 1 + rate to undo the addition: 10500 at 0.05 returns to 10000, where taking 5%
    // off would give 9975.
    return grouped(Decimal::div(m, Decimal::fromInt(1) + rate, 2));
}

SalaryPick pickSalary(const QString &value, const QString &employmentMode, const QString &nextRate,
                      const QString &prevRate, const QString &loadedNext, const QString &loadedPrev)
{
    SalaryPick pick;
    // Text that is not numeric counts as zero. Mode "P" halves the picked value, so 20000 becomes
    // 10000.00.
    const Decimal v = core::isNumeric(value) ? Decimal::parse(value).value_or(Decimal()) : Decimal();
    const Decimal monthly = employmentMode == u"P" ? Decimal::div(v, Decimal::fromInt(2), 2) : v.rounded(2);
    pick.monthly = grouped(monthly);
    pick.prevRate = prevRate;
    // A changed salary pushes the current next rate down to previous; picking the same amount
    // again keeps the previous rate as it is.
    if (core::leadingNumber(pick.monthly) != core::leadingNumber(nextRate))
        pick.prevRate = nextRate;
    pick.nextRate = pick.monthly;
    // Returning to the salary that was loaded restores the loaded previous rate, undoing the shift
    // made by picks in between.
    if (core::leadingNumber(pick.nextRate) == core::leadingNumber(loadedNext))
        pick.prevRate = grouped(core::leadingNumber(loadedPrev).rounded(2));
    return pick;
}

// Scheme "D" treats the box as a daily rate: 500 x 240 / 12 = 10000. Scheme "H" first forms a day
// rounded to two places: 75 x 8 = 600, then 600 x 240 / 12 = 12000. Other schemes take the box as
// already monthly.
Decimal serviceMonthlyRate(const QString &monthlyBox, const QString &salaryScheme, const Basis &basis)
{
    const Decimal box = core::leadingNumber(monthlyBox);
    const QString scheme = salaryScheme.trimmed().toUpper();
    if (scheme == u"D")
        return Decimal::mulDiv(box, basis.yearDays, Decimal::fromInt(12), 2);
    if (scheme == u"H") {
        const Decimal day = Decimal::mul(box, basis.dayHours, 2);
        return Decimal::mulDiv(day, basis.yearDays, Decimal::fromInt(12), 2);
    }
    return box.rounded(2);
}

} // namespace employeerates
