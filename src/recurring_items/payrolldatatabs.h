#pragma once

#include "standing_items/standingitemsmember.h"

// The four store-entry tabs of the recurring-items editor (loans, insurances, other earnings, other
// deductions): the standing-items window's behaviour with the editor's own captions, messages and
// rules (all three dates required, an amortization above 10 on every kind, nothing shown after a
// reload until a row is clicked).
namespace payroll_data {

const StandingItemsMember &loansTab();
const StandingItemsMember &insurancesTab();
const StandingItemsMember &otherEarningsTab();
const StandingItemsMember &otherDeductionsTab();

} // namespace payroll_data
