#include "core/runsettings.h"

#include <stdexcept>

namespace core {

const QStringList &runProfileSettings()
{
    static const QStringList settings{
        QStringLiteral("TaxCycle"),       QStringLiteral("IsTaxDueActual"),  QStringLiteral("YearDays"),
        QStringLiteral("DayHours"),       QStringLiteral("MonthDays"),       QStringLiteral("YearDays2"),
        QStringLiteral("DayHours2"),      QStringLiteral("MonthDays2"),      QStringLiteral("IsPagComputed"),
        QStringLiteral("BonusCycle"),     QStringLiteral("BonusFirstDate"),  QStringLiteral("BonusSecondDate"),
        QStringLiteral("BonusMonths"),    QStringLiteral("ProcessBonus"),    QStringLiteral("IsLatePayroll"),
        QStringLiteral("LatePayrollAdjBasis")};
    return settings;
}

const QStringList &runSiteOptions()
{
    static const QStringList options{QStringLiteral("CLIENTTYPE"), QStringLiteral("VIEWHIERARCHY")};
    return options;
}

void requireRunSetting(const QString &column)
{
    if (!runProfileSettings().contains(column, Qt::CaseInsensitive))
        throw std::logic_error(("The profile setting " + column + " is sent to the payroll run but is not one of its "
                                "inputs.").toStdString());
}

void requireRunOption(const QString &property)
{
    if (!runSiteOptions().contains(property, Qt::CaseInsensitive))
        throw std::logic_error(("The site option " + property + " is read by the payroll run but is not one of its "
                                "inputs.").toStdString());
}

} // namespace core
