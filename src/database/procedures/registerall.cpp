/*
 * Fills the one procedure registry, subsystem by subsystem, then installs the check that commits
 * must pass, all behind a guard that lets the work run once per process.
 */
#include "database/procedures/registerall.h"

#include "database/procedures/payinputs.h"
#include "database/procedures/subsystems.h"

#include "platform/db/db.h"

namespace database {

void registerAll()
{
    // Static, so it outlives the call: a second call leaves both the registry and the commit check
    // as they are.
    static bool done = false;
    if (done)
        return;
    // Set before the work, not after it, so a call made from within a registration below would
    // return at once instead of starting over.
    done = true;
    db::Registry &registry = db::Registry::instance();
    // A subsystem whose register function is not called in this list adds nothing through
    // registerAll.
    registerSessionProcedures(registry);
    registerSessionListProcedures(registry);
    registerMainWindowProcedures(registry);
    registerPeriodProcedures(registry);
    registerEmployeeReadProcedures(registry);
    registerEmployeeWriteProcedures(registry);
    registerEmployeeRecordProcedures(registry);
    registerPayrollCodesProcedures(registry);
    registerReportProcedures(registry);
    registerDataEntryProcedures(registry);
    registerStandingItemProcedures(registry);
    registerBatchEntryProcedures(registry);
    registerEmployeeStoreProcedures(registry);
    registerPayrollRunProcedures(registry);
    registerPayrollRetroProcedures(registry);
    registerProjectedTaxProcedures(registry);
    registerIndividualRunProcedures(registry);
    registerTimekeepingProcedures(registry);
    registerTimekeepingSheetProcedures(registry);
    registerSheetRowProcedures(registry);
    registerReceivablesProcedures(registry);
    registerAdjustmentProcedures(registry);
    registerRemittanceFileProcedures(registry);
    registerBankFileProcedures(registry);
    // Every commit of every connection passes the rule on changes of a processed half's pay.
    db::setCommitCheck(&period::settlePayInputChanges);
}

} // namespace database
