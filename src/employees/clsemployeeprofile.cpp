#include "employees/clsemployeeprofile.h"

#include "core/dates.h"
#include "platform/db/calls.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"

db::Rowset clsEmployeeProfile::GetNegativeEmployees(QString &reportGroupCode) const
{
    if (reportGroupCode.isEmpty())
        reportGroupCode = QStringLiteral("R");
    return db::calls().call(QStringLiteral("sp_GetEmployeeNegativeNetPay"),
                            {gCompanySetup->GetCurrentPayrollDateByPass(), reportGroupCode, gUserCode});
}

db::Rowset clsEmployeeProfile::GetNegativeEmployeesByEmpnum(const QString &empNum) const
{
    return db::calls().call(QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"),
                            {gCompanySetup->GetCurrentPayrollDateByPass(), empNum});
}
