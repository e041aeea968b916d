#include "adjustments/manualsave.h"

namespace adjustments {

ManualSavePlan planManualSave(bool cashInMonthOption, bool cashEntryOption, bool cashTicked, bool yearData)
{
    const QString plainTable = yearData ? QStringLiteral("tbpDataYear") : QStringLiteral("tbpDataMonth");
    const QString plainProcedure = yearData ? QStringLiteral("sp_SavePayrollDataYear") : QStringLiteral("sp_SavePayrollData");
    ManualSavePlan plan;
    plan.procedure = plainProcedure;
    if (cashInMonthOption) {
        // The cash flag and the department travel with the plain line; nothing is deleted.
        plan.cashFlag = true;
        return plan;
    }
    if (!cashEntryOption)
        return plan;
    // Cash entries are kept apart with their O.R. number: an entry lives in one of the twin tables,
    // never in both.
    if (cashTicked) {
        plan.deleteFrom = plainTable;
        plan.procedure = plainProcedure + QStringLiteral("_Cash");
        plan.orNumber = true;
    } else {
        plan.deleteFrom = plainTable + QStringLiteral("_Cash");
    }
    return plan;
}

} // namespace adjustments
