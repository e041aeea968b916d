#include "main_window/commands.h"

#include "core/flags.h"
#include "main_window/frmmainmdipersonnel.h"
#include "main_window/manualtaxreports.h"
#include "platform/db/calls.h"
#include "platform/login/clscurrentuser.h"
#include "session/components.h"

bool isAdministratorRightsCode(const QString &rightsCode)
{
    const QString start = rightsCode.left(2).toUpper();
    return start == u"AS" || start == u"AA";
}

void registerCommands(CommandDispatcher &dispatcher, ui::FormHost &host, CommandServices services)
{
    if (!services.rightsCode) {
        services.rightsCode = [] { return gCurrentUser ? gCurrentUser->UserRights() : QString(); };
    }
    if (!services.runManualTaxReport)
        services.runManualTaxReport = RunManualTaxReport;
    if (!services.exitProgram) {
        services.exitProgram = [] {
            if (frmMainMDIPersonnel *window = mainWindow())
                window->closeByProgram();
        };
    }
    registerEmployeeCommands(dispatcher, host, services);
    registerFormCommands(dispatcher, host, services);
    registerReportCommands(dispatcher, host);
    registerProcessingCommands(dispatcher, host);
    registerPeriodCommands(dispatcher, host, services);
}

bool passwordSwitchOn(const QString &property)
{
    const db::Rowset row = db::calls().call(QStringLiteral("options.getValue"), {property});
    return !row.isEmpty() && core::flagNumberEquals(row.text(0, 0), 1);
}
