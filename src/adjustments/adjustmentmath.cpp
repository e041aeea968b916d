/*
 * Turns box text into decimals and back, works out what a pending adjustment does to the net pay,
 * and tells whether the period still takes adjustments. The two derive functions go through
 * boxValue and boxText, so both typed boxes follow one rule for reading and formatting.
 */
#include "adjustments/adjustmentmath.h"

#include "core/flags.h"
#include "core/timekeepingformulas.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/periodguard.h"

namespace adjustments {

core::Decimal boxValue(const QString &text)
{
    return core::AmountTextValue(text);
}

QString boxText(const core::Decimal &value)
{
    return value.toString(2, true);
}

QString adjustmentFromNewAmount(const QString &current, const QString &newAmount)
{
    // A current "1,000.00" and a new amount "750.00" give "-250.00"; a blank new amount counts as
    // 0 and gives "-1,000.00".
    return boxText(boxValue(newAmount) - boxValue(current));
}

QString newAmountFromAdjustment(const QString &current, const QString &adjustment)
{
    return boxText(boxValue(current) + boxValue(adjustment));
}

core::Decimal netPayWithAdjustment(const core::Decimal &storedNetPay, const core::Decimal &adjustment,
                                   const QString &payType)
{
    const QString type = payType.trimmed().toUpper();
    if (type == u"E")
        return storedNetPay + adjustment;
    if (type == u"D")
        return storedNetPay - adjustment;
    return storedNetPay;
}

bool periodRefusesAdjustment(const QString &title)
{
    ReloadPayrollStatus();
    const clsCompanySetup &profile = *gCompanySetup;
    // A monthly period takes its answer from AccumulationStatus instead of Accumulated().
    const bool accumulated = profile.monthlyPeriod() ? core::flagIsOne(profile.AccumulationStatus)
                                                     : profile.Accumulated();
    if (accumulated) {
        ui::ShowMessage(QStringLiteral("WARNING! Data has already been accumulated."), ui::vbCritical, title);
        return true;
    }
    return CheckPayrollStatus(true, true, false);
}

} // namespace adjustments
