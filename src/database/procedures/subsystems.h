#pragma once

#include "platform/db/registry.h"

namespace database {

// One registration function per owning subsystem (procedures/<subsystem>.cpp).
void registerSessionProcedures(db::Registry &registry);      // company profile, period, table rows
void registerSessionListProcedures(db::Registry &registry);  // options, rights, employee lists, amortization
void registerMainWindowProcedures(db::Registry &registry);   // password locks and menu password, users, rights writes
void registerPeriodProcedures(db::Registry &registry);       // accumulation, payroll date, year end, 13th month, longevity

void registerEmployeeStoreProcedures(db::Registry &registry); // standing items a date collects, negative net pays
void registerPayrollRunProcedures(db::Registry &registry);    // the half-month run and the absorption of negative net pays

} // namespace database
