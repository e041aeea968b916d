#include "database/procedures/registerall.h"

#include "database/procedures/subsystems.h"

namespace database {

void registerAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    db::Registry &registry = db::Registry::instance();
    registerSessionProcedures(registry);
    registerSessionListProcedures(registry);
    registerMainWindowProcedures(registry);
    registerPeriodProcedures(registry);
    registerEmployeeReadProcedures(registry);
    registerEmployeeWriteProcedures(registry);
    registerPayrollCodesProcedures(registry);
    registerReceivablesProcedures(registry);
}

} // namespace database
