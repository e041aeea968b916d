#pragma once

#include "platform/db/registry.h"

namespace database {

// One registration function per owning subsystem (procedures/<subsystem>.cpp).
void registerSessionProcedures(db::Registry &registry);      // company profile, period, table rows
void registerSessionListProcedures(db::Registry &registry);  // options, rights, employee lists, amortization

} // namespace database
