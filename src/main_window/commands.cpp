/*
 * Completes the services a caller left empty, then passes the dispatcher through five registration
 * groups. The rest are small tests that the handlers share: the rights code, the accumulation
 * flags and the switches kept as site options. The switch tests form a chain, since
 * passwordSwitchOn asks siteSwitch, which asks siteOption. A missing row travels up that chain as
 * nullopt until passwordSwitchOn turns it into off.
 */
#include "main_window/commands.h"

#include "platform/ui/menucommand.h"

#include "core/flags.h"
#include "main_window/frmmainmdipersonnel.h"
#include "main_window/manualtaxreports.h"
#include "platform/db/calls.h"
#include "platform/login/clscurrentuser.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/sessionstate.h"

bool isAdministratorRightsCode(const QString &rightsCode)
{
    // A code shorter than two characters is taken whole, so "A" or an empty code fails, while
    // "as1" becomes "AS" and passes.
    const QString start = rightsCode.left(2).toUpper();
    return start == u"AS" || start == u"AA";
}

void registerCommands(CommandDispatcher &dispatcher, ui::FormHost &host, CommandServices services)
{
    if (!services.rightsCode) {
        // The user is looked up at each call, so a login after registration still counts.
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
    // The entry windows' employee and department buttons run their menu keys here.
    ui::setMenuCommandRunner([d = &dispatcher](const QString &key) { d->dispatch(key); });
    // The defaults must be filled in before this point, because the groups copy the functions they
    // need into their handlers.
    registerEmployeeCommands(dispatcher, host, services);
    registerFormCommands(dispatcher, host, services);
    registerReportCommands(dispatcher, host);
    registerProcessingCommands(dispatcher, host);
    registerPeriodCommands(dispatcher, host, services);
}

bool periodAccumulated(const clsCompanySetup &profile)
{
    return profile.monthlyPeriod()
               ? core::flagIsOne(profile.AccumulationStatus) || core::flagIsOne(profile.AccumulationStatus2)
               : profile.Accumulated();
}

std::optional<QString> siteOption(db::Calls &calls, const QString &property)
{
    const db::Rowset row = calls.call(QStringLiteral("options.getValue"), {property});
    if (row.isEmpty())
        return std::nullopt;
    return row.text(0, 0);
}

std::optional<bool> siteSwitch(db::Calls &calls, const QString &property)
{
    const std::optional<QString> value = siteOption(calls, property);
    if (!value)
        return std::nullopt;
    return core::flagNumberEquals(*value, 1);
}

bool passwordSwitchOn(const QString &property)
{
    return siteSwitch(db::calls(), property).value_or(false);
}
