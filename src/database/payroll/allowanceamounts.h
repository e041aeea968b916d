#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QList>
#include <QString>

namespace payroll {

// The six monthly allowance amounts of an employee (PERA, additional compensation, laundry,
// subsistence, hazard pay, longevity pay).
struct AllowanceAmounts {
    core::Decimal pera;
    core::Decimal adCom;
    core::Decimal laundry;
    core::Decimal subsistence;
    core::Decimal hazardPay;
    core::Decimal longevity;
};

// An allowance grant of the employee, with the role its pay code plays ("PERA", "ADCOM", "LAUNDRY",
// "SUBSISTENCE", "HAZARD", "LONGEVITY"; other roles do not count).
struct AllowanceGrant {
    QString role;
    core::Decimal amount;    // a fixed monthly amount, or a percentage of the monthly rate
    bool isPercent = false;
    bool active = true;
    QDate dateGranted;       // none: in force from the start
};

// Where the PERA an employee is paid comes from: nothing while his PERA switch is off; otherwise his
// PERA grants in force, or, when he has none, the PERA of his service row in force (never both). The
// run pays by it and time-keeping lists (and prices absences with) the same PERA.
enum class PeraFrom { Nothing, Grants, ServiceRow };
PeraFrom peraFrom(bool computePera, bool peraGranted);

// Where the amounts come from: the service-record row in force, plus every active grant in force on
// `date` (granted on or before it); the PERA as peraFrom says. A percentage grant is that percentage
// of `monthlyRate`, rounded to centavos.
AllowanceAmounts allowanceAmounts(const AllowanceAmounts &serviceRow, const QList<AllowanceGrant> &grants,
                                  core::Decimal monthlyRate, const QDate &date, bool computePera);

} // namespace payroll
