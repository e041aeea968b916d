#pragma once

// The longevity of one employee as the longevity run reckons it, shared by the run and the reads of
// the longevity-steps window, so that both show the same percentage and base.

#include "core/decimal.h"
#include "database/payroll/longevity.h"
#include "platform/db/procedurecontext.h"

#include <QDate>
#include <QString>

#include <optional>

namespace database::period {

struct EmployeeLongevity {
    bool found = false;                       // the employee exists
    std::optional<payroll::LongevityPay> pay; // none without an active step in force
    core::Decimal monthlyRate;                // the current monthly rate the run uses (centavos)
};

// The site's LONGEVITYYEARS, LONGEVITYRATE and LONGEVITYMAXSTEPS.
payroll::LongevityRules longevityRules(db::ProcedureContext &c);

// The employee's steps as stored (no automatic step is created) at `date`, the run's rule.
EmployeeLongevity employeeLongevity(db::ProcedureContext &c, const QString &empnum, const QDate &date);

} // namespace database::period
