#pragma once

#include "platform/db/registry.h"

namespace database {

// One registration function per owning subsystem (procedures/<subsystem>.cpp).
void registerSessionProcedures(db::Registry &registry);      // company profile, period, table rows
void registerSessionListProcedures(db::Registry &registry);  // options, rights, employee lists, amortization
void registerMainWindowProcedures(db::Registry &registry);   // password locks and menu password, users, rights writes
void registerPeriodProcedures(db::Registry &registry);       // accumulation, payroll date, year end, 13th month, longevity
void registerReportProcedures(db::Registry &registry);       // report data preparation

} // namespace database
