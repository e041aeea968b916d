#include "payroll_run/runengine.h"

#include <cmath>

QString RunEngine::percentText() const
{
    const double max = maximum();
    const double value = max > 0 ? m_next / max * 100.0 : 0.0;
    return QString::number(static_cast<long long>(std::nearbyint(value))) + u'%';
}

QString RunEngine::countText() const
{
    return QStringLiteral("%1/%2").arg(m_next).arg(count());
}

QStringList RunEngine::employeeNumbers() const
{
    QStringList numbers;
    for (int i = 0; i < count(); ++i)
        numbers << m_employees.Item(i).EmpNum();
    return numbers;
}
