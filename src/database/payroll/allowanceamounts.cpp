#include "database/payroll/allowanceamounts.h"

namespace payroll {

AllowanceAmounts allowanceAmounts(const AllowanceAmounts &serviceRow, const QList<AllowanceGrant> &grants,
                                  core::Decimal monthlyRate, const QDate &date)
{
    AllowanceAmounts total = serviceRow;
    for (const AllowanceGrant &g : grants) {
        if (!g.active || (g.dateGranted.isValid() && date.isValid() && g.dateGranted > date))
            continue;
        const core::Decimal amount =
            g.isPercent ? core::Decimal::mulDiv(monthlyRate, g.amount, core::Decimal::fromInt(100), 2) : g.amount;
        const QString role = g.role.trimmed().toUpper();
        if (role == u"PERA")
            total.pera = total.pera + amount;
        else if (role == u"ADCOM")
            total.adCom = total.adCom + amount;
        else if (role == u"LAUNDRY")
            total.laundry = total.laundry + amount;
        else if (role == u"SUBSISTENCE")
            total.subsistence = total.subsistence + amount;
        else if (role == u"HAZARD")
            total.hazardPay = total.hazardPay + amount;
        else if (role == u"LONGEVITY")
            total.longevity = total.longevity + amount;
    }
    return total;
}

} // namespace payroll
