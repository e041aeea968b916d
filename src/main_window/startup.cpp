#include "main_window/startup.h"

#include "main_window/frmmainmdipersonnel.h"
#include "payroll_codes/clsbuildpayrollcollection.h"
#include "platform/db/calls.h"
#include "platform/login/clscurrentuser.h"
#include "platform/login/userstore.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/frmselectcompany.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"

#include "core/flags.h"

namespace {

void endWith(const QString &message)
{
    ui::ShowMessage(message, ui::vbOKOnly, QStringLiteral("Quorvel"));
    gCurrentUser.reset();
}

} // namespace

std::unique_ptr<frmMainMDIPersonnel> Main(const StartupOptions &options)
{
    // 1-3: the login.
    gCurrentUser = std::make_unique<clsCurrentUser>();
    gCurrentUser->setConnectionSettings(options.settings);
    gCurrentUser->setPrepareDatabases(options.prepareDatabases);
    gCurrentUser->setFirstAdministratorCreated(options.firstAdministratorCreated);
    gCurrentUser->setPasswordDeptCode(QStringLiteral("30"));
    gCurrentUser->ShowMain();

    // 4: given up.
    if (!gCurrentUser->Connected()) {
        endWith(QStringLiteral("Program has been cancelled!"));
        return nullptr;
    }
    // The connection is open: however the program ends from now on, it is closed before the
    // database driver goes.
    ReleaseComponentsAtExit();

    // 5: the user.
    gUserCode = gCurrentUser->EmployeeCode();
    gUserName = gCurrentUser->EmployeeName().toUpper();
    // 6: only the payroll department ("30") and the whole suite ("00") come in.
    const QString department = gCurrentUser->PasswordDeptCode();
    if (!login::departmentLogsIn(department)) {
        endWith(QStringLiteral("Unauthorized User!"));
        return nullptr;
    }
    // 7: the logon (the database password is not part of it).
    gServerName = gCurrentUser->ServerName();
    gDatabaseName = QStringLiteral("PAYROLL");
    gUserID = gCurrentUser->UserID();
    gActingUserID = gCurrentUser->UserID();
    db::calls().setContext({gUserCode, gCompanyCode});
    // A save that opens a processed half again says so, and the status bar follows.
    InstallPeriodNotices();

    // 10: the look-up lists.
    gPayrollBuild = std::make_unique<clsPayrollBuild>();
    gPayrollBuild->InitConnection(QString());
    gPayrollBuild->SetOptions(0, 0, 1);

    // 11: the main window's load (site options, menu, status bar, splash), then the first profile
    // load, asked without a company code: on a site of several companies none is chosen before 15.
    auto window = std::make_unique<frmMainMDIPersonnel>();
    window->Load();
    gCompanySetup->RefreshCompany();

    // 12: the pay-code catalogue.
    gBuildPayrollCollection->Reload(db::calls());
    // 13: the site options again.
    gPayrollSetup->PayrollSetup();
    // 14: full rights.
    gHasASRights = gCurrentUser->UserRights().left(2).toUpper() == u"AS";

    // 15: a multi-company site works on one company, chosen here.
    if (core::flagIsOne(gPayrollSetup->IsMultipleCompany())) {
        window->host().showModal(QStringLiteral("frmSelectCompany"));
        if (gCompanyCode.isEmpty()) {
            window->closeByProgram();
            return nullptr;
        }
    }
    // 16: on view.
    window->show();
    return window;
}
