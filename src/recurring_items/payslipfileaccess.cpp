/*
 * Decides whether a user may enter a standing-item code and whether it is locked, from one setup
 * flag and two database calls. Neither userMayEnter nor lockedOn looks at rightsAndLockApply, so
 * the caller has to ask it first.
 */
#include "recurring_items/payslipfileaccess.h"

#include "core/flags.h"
#include "platform/db/calls.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"

namespace payslip_file {

bool rightsAndLockApply()
{
    return core::flagIsOne(gPayrollSetup->DataEntryPerReportGroupAndPayslipFile());
}

bool userMayEnter(const QString &userCode, const QString &code)
{
    const db::Rowset rows = db::calls().call(QStringLiteral("payslipRights.ofUser"), {userCode});
    if (rows.isEmpty())
        return true;
    // The stored code is trimmed before the comparison but the argument is not, so pass it without
    // surrounding blanks.
    for (int i = 0; i < rows.size(); ++i)
        if (rows.text(i, QStringLiteral("PayslipFile")).trimmed() == code)
            return true;
    return false;
}

bool lockedOn(const QString &payrollDate, const QString &code)
{
    const db::Rowset rows = db::calls().call(QStringLiteral("lock.state"), {payrollDate, code});
    // A row with a blank first column means unlocked, just as no row does.
    return !rows.isEmpty() && !rows.text(0, 0).trimmed().isEmpty();
}

QString notAllowedMessage(const QString &description)
{
    return QStringLiteral("You are not allowed to enter data for ") + description + QStringLiteral(".");
}

QString lockedMessage(const QString &description)
{
    return description + QStringLiteral(" is already locked. If you wish to update ") + description
           + QStringLiteral(" please contact payroll master.");
}

} // namespace payslip_file
