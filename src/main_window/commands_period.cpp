#include "main_window/commanddispatcher.h"
#include "main_window/commandopenings.h"
#include "main_window/commands.h"
#include "main_window/frmmenupassword.h"

#include "core/dates.h"
#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/db/setversion.h"
#include "platform/db/worktables.h"
#include "platform/ui/cancellableprogress.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/formerrors.h"
#include "session/periodguard.h"
#include "session/periodlock.h"
#include "session/periodsteps.h"
#include "session/sessionstate.h"
#include "session/yearend.h"

#include <QMdiArea>
#include <QScopeGuard>

namespace {

const QString kPeriodTitle = QStringLiteral("Quorvel");
const QString kLongevityTitle = QStringLiteral("Message");
const QString kSpacedMessage = QStringLiteral(" Message");
const QString kNoEmployee = QStringLiteral("There are no employee to process.");

// The main window (the window of the host's MDI area): hidden during the year end, the parent of
// the progress windows.
QWidget *programWindow(ui::FormHost &host)
{
    QMdiArea *area = host.mdiArea();
    return area ? area->window() : nullptr;
}

// ---- accumulation and year end ----

// Accumulates the active half: the database copies its processed lines into the year data and
// marks it accumulated; both parts commit together, under the accumulation lock. A date accumulated
// already (the half as it stands, or before a new run) is accumulated again only when the clerk
// answers Yes to overwriting it: its earlier copy is replaced, and the annual tax follows. While it
// works, the main window is painted again (the questions closed over it) and the progress window
// says what is being done.
void accumulate(QWidget *window)
{
    if (CheckStoredPayrollStatus(true, true, false))
        return;
    clsCompanySetup &profile = *gCompanySetup;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to accumulate payroll data?"), ui::vbYesNo, kPeriodTitle)
        != ui::vbYes)
        return;
    const QString date = profile.GetCurrentPayrollDateByPass(); // one date for every call and the message
    if (!db::calls().call(QStringLiteral("sp_CheckIfDateAccumulated"), {date}).isEmpty()
        && ui::ShowMessage(QStringLiteral("WARNING! Data has already been accumulated. Do you wish to overwrite all the "
                                          "accumulated data for the current period?"),
                           ui::vbYesNo + ui::vbCritical, kPeriodTitle)
               != ui::vbYes)
        return;

    {
        ui::ShowProgressWindow(window, QStringLiteral("Please wait while accumulating the payroll data for ") + date,
                               false);
        const auto hide = qScopeGuard([window] { ui::HideProgressWindow(window, false); });
        AccumulateActiveHalf();
    }
    ui::ShowMessage(QStringLiteral("Data for ") + date + QStringLiteral(" has been successfully accumulated."),
                    ui::vbOKOnly, kPeriodTitle);
}

// The year end from the menu: in the second half of December, once that half is accumulated.
void closeYear(ui::FormHost &host)
{
    if (CheckStoredPayrollStatus(true, true, true))
        return;
    const clsCompanySetup &profile = *gCompanySetup;
    const auto current = core::parseDateText(profile.GetCurrentPayrollDateByPass());
    if (!current || current->month() != 12 || profile.firstHalfActive()
        || !core::flagIsOne(profile.AccumulationStatus2)) {
        ui::ShowMessage(QStringLiteral("You are not allowed to run the Year-End procedures at this time."),
                        ui::vbOKOnly + ui::vbInformation, kPeriodTitle);
        return;
    }
    // The year closed is the year of the first-half date the profile holds now.
    const auto firstHalf = core::parseDateText(profile.PayrollDate);
    const int year = firstHalf ? firstHalf->year() : current->year();

    YearEndRequest request;
    request.window = programWindow(host);
    request.showWindowAfter = true;
    request.question = QStringLiteral("Are you sure you want to run the Year-End Procedures now?");
    // The employees whose year no payroll settles any more are named before the question.
    try {
        if (const QString unsettled = UnsettledWithholdingText(profile.PayrollDate); !unsettled.isEmpty())
            request.question = unsettled + QStringLiteral("\n\n") + request.question;
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    request.title = kPeriodTitle;
    request.refusalTitle = kPeriodTitle;
    request.payrollDate = profile.PayrollDate;
    request.newFirst = QDate(year + 1, 1, 15);
    request.newSecond = QDate(year + 1, 1, 31);
    if (RunYearEnd(request) == YearEndResult::Done)
        ui::ShowMessage(QStringLiteral("Year-End procedure is done."), ui::vbOKOnly + ui::vbInformation, kPeriodTitle);
}

// The main window's period actions, by key; any other key does nothing.
void RunPeriodAction(ui::FormHost &host, const QString &key)
{
    if (key == u"keyAccumulateData")
        accumulate(programWindow(host));
    else if (key == u"keyCloseYear")
        closeYear(host);
}

// ---- projected 13th month and longevity ----

// The employees of a run (sp_GetProcessEmployees) whose switch `flag` is on.
struct RunEmployees {
    db::Rowset all;
    QList<int> flagged; // rows of `all`
};

RunEmployees runEmployees(const QString &flag)
{
    RunEmployees employees;
    employees.all = db::calls().call(QStringLiteral("sp_GetProcessEmployees"), {QString(), sessionCompanyKey()});
    for (int i = 0; i < employees.all.size(); ++i) {
        if (core::flagIsOne(employees.all.text(i, flag)))
            employees.flagged << i;
    }
    return employees;
}

// The projected 13th month of every employee flagged for the 13th month, all in one transaction; a
// cancel between two employees leaves nothing changed.
void Process13thMonth_Projected(ui::FormHost &host)
{
    gPayrollSetup->PayrollSetup();
    const RunEmployees employees = runEmployees(QStringLiteral("Compute13thMonth"));
    if (employees.all.isEmpty()) {
        ui::ShowMessage(kNoEmployee, ui::vbOKOnly + ui::vbInformation, kSpacedMessage);
        return;
    }
    bool cancelled = false;
    {
        db::Transaction tx(db::calls());
        ui::CancellableProgress progress(programWindow(host), QStringLiteral("Computing the projected 13th month pay"),
                                         static_cast<int>(employees.flagged.size()));
        for (const int row : employees.flagged) {
            if ((cancelled = progress.next()))
                break;
            db::calls().exec(QStringLiteral("PAYROLL_Compute13thMon_RemainingMonths"),
                             {employees.all.text(row, QStringLiteral("EmpNum")),
                              employees.all.text(row, QStringLiteral("Compute13thMonth")), gUserCode});
        }
        if (!cancelled)
            tx.commit();
    }
    if (cancelled) {
        ui::ShowMessage(QStringLiteral("The projected 13th month computation was cancelled; nothing was saved."),
                        ui::vbOKOnly + ui::vbInformation, kSpacedMessage);
        return;
    }
    ui::ShowMessage(QStringLiteral("Processing of Projected 13th Month successful"), ui::vbOKOnly + ui::vbInformation,
                    kSpacedMessage);
}

// The longevity pay of the active half's date: the initialising call, one call per employee flagged
// for longevity and the finalising call, in one transaction under the longevity lock; a cancel
// between two employees leaves nothing changed.
void ProcessLongevity(ui::FormHost &host)
{
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to process Longevity?"), ui::vbYesNo + ui::vbQuestion,
                        kLongevityTitle)
        != ui::vbYes)
        return;
    ui::pumpWindowEvents();
    clsCompanySetup &profile = *gCompanySetup;
    const QString date = profile.GetCurrentPayrollDateByPass();
    gPayrollSetup->PayrollSetup();

    qint64 processed = 0;
    bool cancelled = false;
    {
        const auto lock = TakeActionLock(QStringLiteral("LONGEVITY"), QStringLiteral("Longevity processing"));
        db::Transaction tx(db::calls());
        db::calls().exec(QStringLiteral("sp_ProcessLongevity_Initialize"), {date});
        const RunEmployees employees = runEmployees(QStringLiteral("ComputeLongevity"));
        {
            ui::CancellableProgress progress(programWindow(host), QStringLiteral("Processing the longevity pay"),
                                             static_cast<int>(employees.flagged.size()));
            for (const int row : employees.flagged) {
                if ((cancelled = progress.next()))
                    break;
                const db::Rowset &e = employees.all;
                db::calls().exec(QStringLiteral("sp_ProcessLongevity"),
                                 {e.text(row, QStringLiteral("EmpNum")), e.text(row, QStringLiteral("LinkNum")),
                                  e.text(row, QStringLiteral("DateEmployed")),
                                  e.text(row, QStringLiteral("EmployeeStatusCode")),
                                  e.text(row, QStringLiteral("ReportGroupCode")),
                                  e.text(row, QStringLiteral("LongevityDate")),
                                  e.text(row, QStringLiteral("ComputeLongevity")), date});
            }
        }
        if (!cancelled) {
            const db::Rowset result = db::calls().call(QStringLiteral("sp_ProcessLongevity_Finalize"), {date});
            tx.commit();
            processed = result.isEmpty() ? 0 : result.integer(0, QStringLiteral("Employees"));
        }
    }
    if (cancelled) {
        ui::ShowMessage(QStringLiteral("Longevity processing was cancelled; nothing was saved."),
                        ui::vbOKOnly + ui::vbInformation, kLongevityTitle);
        return;
    }
    ui::pumpWindowEvents();
    if (processed == 0) {
        ui::ShowMessage(kNoEmployee, ui::vbOKOnly + ui::vbInformation, kSpacedMessage);
        return;
    }
    ui::ShowMessage(QStringLiteral("Processing of Longevity Pay has been successfully completed."),
                    ui::vbOKOnly + ui::vbInformation, kLongevityTitle);
}

// ---- settings and gates ----

const QString kRightsRefusal =
    QStringLiteral("Sorry, you don't have enough rights to access this option. Please contact EDP for assistance.");

// The time-keeping period's data, once uploaded to the payroll, marked not uploaded again.
void updateTimekeepingStatus()
{
    clsPayrollSetup &options = *gPayrollSetup;
    options.Load_CurrentTimekeepingSettings();
    if (options.IsUploadedToPayroll() != u"Y") {
        ui::ShowMessage(QStringLiteral("Data from timekeeping is not yet uploaded to payroll."),
                        ui::vbOKOnly + ui::vbExclamation, kSpacedMessage);
        return;
    }
    // The period as read here: another clerk's change of it while the question is open refuses this.
    db::SetVersion shown(QStringLiteral("tbcTimekeepingSettings"));
    shown.load(db::calls(), sessionCompanyKey());
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to update timekeeping setting status?"),
                        ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2)
        != ui::vbYes)
        return;
    shown.save(db::calls(), [&] {
        db::calls().exec(QStringLiteral("proc_TIMEKEEPING_Save_Settings"),
                         {options.PayrollDate(), options.StartDate(), options.EndDate(), QStringLiteral("N")});
    });
    ui::ShowMessage(QStringLiteral("Timekeeping setting status has been successfully updated."),
                    ui::vbOKOnly + ui::vbInformation, kSpacedMessage);
}

// The menu lock on or off. Switching it off needs full rights or the menu password.
void toggleMenuLock(ui::FormHost &host)
{
    const std::optional<bool> locked = siteSwitch(db::calls(), QStringLiteral("MenuPasswordStatus"));
    if (!locked)
        return;
    const QString menuLock = QStringLiteral("1");
    if (*locked) {
        if (ui::ShowMessage(QStringLiteral("Are you sure want to UNLOCK the menu?"), ui::vbYesNo + ui::vbCritical)
                != ui::vbYes
            || !authoriseLockOff(host))
            return;
        db::calls().exec(QStringLiteral("PAYROLL_SAVE_MENUSTATUS"), {menuLock, gUserCode, QStringLiteral("0")});
        ui::ShowMessage(QStringLiteral("Menu are now UNLOCKED"), ui::vbOKOnly + ui::vbInformation, kPeriodTitle);
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to LOCK the menu?"), ui::vbYesNo + ui::vbCritical)
        != ui::vbYes)
        return;
    db::calls().exec(QStringLiteral("PAYROLL_SAVE_MENUSTATUS"), {menuLock, gUserCode, QStringLiteral("1")});
    ui::ShowMessage(QStringLiteral("Menu are now LOCKED"), ui::vbOKOnly + ui::vbInformation, kPeriodTitle);
}

// The individual run, behind the process-payroll password while that switch is on.
void processPayrollIndividual(ui::FormHost &host)
{
    const QString form = QStringLiteral("frmProcessPayrollIndividual");
    if (!passwordSwitchOn(QStringLiteral("EnableProcessPayrollPassword"))) {
        openings::modal(host, form);
        return;
    }
    ui::FormHost *h = &host;
    passMenuPasswordGate(host, QStringLiteral("keyProcessPayrollIndividual"), [h, form] { openings::modal(*h, form); });
}

} // namespace

void registerPeriodCommands(CommandDispatcher &d, ui::FormHost &host, const CommandServices &services)
{
    ui::FormHost *h = &host;
    d.setHandler(QStringLiteral("keyAccumulateData"), [h] { RunPeriodAction(*h, QStringLiteral("keyAccumulateData")); });
    d.setHandler(QStringLiteral("keyCloseYear"), [h] { RunPeriodAction(*h, QStringLiteral("keyCloseYear")); });

    d.setHandler(QStringLiteral("keySetCurrentHalf"), [h] { openings::modal(*h, QStringLiteral("frmSetCurrentHalf")); });
    d.setHandler(QStringLiteral("keySwitchCompany"), [h] { openings::plain(*h, QStringLiteral("frmSelectCompany")); });
    d.setHandler(QStringLiteral("keyRemindComputationStatus"),
                 [h] { openings::modal(*h, QStringLiteral("frmRemindComputationStatus")); });

    const auto rightsCode = services.rightsCode;
    d.setHandler(QStringLiteral("keyUpdateTimekeepingStatus"), [rightsCode] {
        if (!isAdministratorRightsCode(rightsCode())) {
            ui::ShowMessage(kRightsRefusal, ui::vbOKOnly + ui::vbInformation, kSpacedMessage);
            return;
        }
        updateTimekeepingStatus();
    });
    d.setHandler(QStringLiteral("keyUserSettings"), [h, rightsCode] {
        if (!isAdministratorRightsCode(rightsCode())) {
            ui::ShowMessage(kRightsRefusal, ui::vbOKOnly + ui::vbInformation, kSpacedMessage);
            return;
        }
        openings::modal(*h, QStringLiteral("frmMenuSettings"));
    });
    d.setHandler(QStringLiteral("keyMenuPasswordSettings"),
                 [h] { openings::plain(*h, QStringLiteral("frmMenuPasswordSetting")); });
    d.setHandler(QStringLiteral("keyMenuPassword"), [h] { toggleMenuLock(*h); });
    d.setHandler(QStringLiteral("keyProcessPayrollIndividual"), [h] { processPayrollIndividual(*h); });

    d.setHandler(QStringLiteral("keyProjected13thMonth_Compute"), [h] { Process13thMonth_Projected(*h); });
    d.setHandler(QStringLiteral("keyProcessLongevity"), [h] { ProcessLongevity(*h); });
}
