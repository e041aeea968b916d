#include "session/components.h"

#include "platform/login/clscurrentuser.h"
#include "platform/lookup/clspayrollbuild.h"
#include "session/clscompanysetup.h"

#include <QSqlDatabase>

#include <cstdlib>

std::unique_ptr<clsCurrentUser> gCurrentUser;
std::unique_ptr<clsPayrollBuild> gPayrollBuild;

void ReleaseComponents()
{
    gPayrollBuild.reset();
    gCurrentUser.reset();
    gCompanySetup.release();
}

void ReleaseComponentsAtExit()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // What exit() ends goes in the reverse order of its making: the handler registered now runs
    // before the end of everything made so far, the table of the database connections and the
    // drivers included.
    QSqlDatabase::connectionNames();
    std::atexit(&ReleaseComponents);
}
