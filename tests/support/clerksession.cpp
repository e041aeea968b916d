/*
 * Clears what an earlier test left in the session globals, then opens a migrated database and
 * loads the payroll set-up last, once the connection has its user.
 */
#include "support/clerksession.h"

#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

std::unique_ptr<TestDatabase> openClerkSession()
{
    resetSessionState();
    gUserCode = QStringLiteral("CLERK");
    gPayrollSetup.release();
    gCompanySetup.release();
    auto database = std::make_unique<TestDatabase>(true);
    database->migrate();
    database->db().setContext({QStringLiteral("CLERK"), QString()});
    gPayrollSetup->PayrollSetup();
    return database;
}
