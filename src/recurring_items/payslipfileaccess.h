#pragma once

#include <QString>

// The payslip-file rights and lock that apply to entering one standing-item code for many employees
// (the tabular sheet and the batch entry) when the site keeps data entry per payslip file: the code
// counts as the payslip file.
namespace payslip_file {

// The site option that switches the rights and the lock on.
bool rightsAndLockApply();

// Whether the user may enter data for the code: a user without payslip-file rights rows may enter
// every code, one with rows only the codes they name.
bool userMayEnter(const QString &userCode, const QString &code);

// Whether the code is locked for the payroll date ("MM/dd/yyyy").
bool lockedOn(const QString &payrollDate, const QString &code);

// "You are not allowed to enter data for <description>."
QString notAllowedMessage(const QString &description);
// "<description> is already locked. If you wish to update <description> please contact payroll master."
QString lockedMessage(const QString &description);

} // namespace payslip_file
