/*
 * Adds an employee's grants in force to the amounts of his service row, matching each grant to a
 * total by its role. PERA alone is not additive: its grants are summed apart, and after the loop
 * peraFrom decides whether that sum, the service row's figure or nothing is paid.
 */
#include "database/payroll/allowanceamounts.h"

namespace payroll {

PeraFrom peraFrom(bool computePera, bool peraGranted)
{
    if (!computePera)
        return PeraFrom::Nothing;
    return peraGranted ? PeraFrom::Grants : PeraFrom::ServiceRow;
}

AllowanceAmounts allowanceAmounts(const AllowanceAmounts &serviceRow, const QList<AllowanceGrant> &grants,
                                  core::Decimal monthlyRate, const QDate &date, bool computePera)
{
    AllowanceAmounts total = serviceRow;
    // Cleared so that the loop sums the PERA grants alone; starting from the service row's figure
    // would pay both.
    total.pera = core::Decimal();
    bool peraGranted = false;
    for (const AllowanceGrant &g : grants) {
        if (!g.active || (g.dateGranted.isValid() && date.isValid() && g.dateGranted > date))
            continue;
        const core::Decimal amount =
            g.isPercent ? core::Decimal::mulDiv(monthlyRate, g.amount, core::Decimal::fromInt(100), 2) : g.amount;
        const QString role = g.role.trimmed().toUpper();
        if (role == u"PERA") {
            total.pera = total.pera + amount;
            // Set even by a grant of 0, which therefore still displaces the service row's PERA.
            peraGranted = true;
        } else if (role == u"ADCOM")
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
    switch (peraFrom(computePera, peraGranted)) {
    case PeraFrom::Nothing:
        total.pera = core::Decimal();
        break;
    case PeraFrom::Grants:
        break;
    case PeraFrom::ServiceRow:
        total.pera = serviceRow.pera;
        break;
    }
    return total;
}

} // namespace payroll
