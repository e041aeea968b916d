#pragma once

#include "platform/db/registry.h"

namespace database {

// One registration function per owning subsystem (procedures/<subsystem>.cpp).
void registerSessionProcedures(db::Registry &registry);

} // namespace database
