#pragma once

#include "platform/db/rowset.h"

#include <QString>

// The employee record's services that the payroll run and the negative net pay window use.
class clsEmployeeProfile {
public:
    // The employees of a report group whose net pay for the current half is below the minimum
    // ("sp_GetEmployeeNegativeNetPay"); an empty group is first replaced by "R", in the caller's
    // variable too. A failing call throws to the caller.
    db::Rowset GetNegativeEmployees(QString &reportGroupCode) const;
    // The employee's negative net pay row of the current half, none when the net pay is not below
    // the minimum; column 0 is what the automatic adjustment is given.
    db::Rowset GetNegativeEmployeesByEmpnum(const QString &empNum) const;
};
