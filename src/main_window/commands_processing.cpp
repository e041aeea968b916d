#include "main_window/commanddispatcher.h"
#include "main_window/commandopenings.h"
#include "main_window/commands.h"
#include "main_window/frmmenupassword.h"
#include "main_window/waitcursor.h"

#include "core/dates.h"
#include "core/flags.h"
#include "core/numbers.h"
#include "platform/db/calls.h"
#include "platform/db/worktables.h"
#include "platform/ui/form.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodguard.h"
#include "session/periodlock.h"
#include "session/periodsteps.h"
#include "session/sessionstate.h"

#include <QMetaObject>

using openings::CancelOutcome;

namespace {

const QString kProcessPayroll = QStringLiteral("frmProcessPayroll");
const QString kDataEntry = QStringLiteral("frmPayrollDataEntry");
const QString kProcessedData = QStringLiteral("frmViewProcessedData");
const QString kEntryTitle = QStringLiteral("Quorvel");
const QString kThirteenthTitle = QStringLiteral("Message");

bool dialogOnView(ui::FormHost &host, const QString &form)
{
    const ui::Form *open = host.form(form);
    return open && open->frame() && open->frame()->isVisible();
}

// Runs a layout operation of the run dialog (OriginalLocation, AdjustLocation) when it has one.
void layOut(ui::Form *dialog, const char *operation)
{
    const QByteArray signature = QByteArray(operation) + "()";
    if (dialog && dialog->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(dialog, operation, Qt::DirectConnection);
}

// The run dialog for the payroll data (Mode 0): without the report-group fields when the site
// processes everyone at once (ProcessOnce, as last loaded, read as a number other than 0), with them
// otherwise; shown modally unless it is on view already. The menu password gate opens it the same
// way after the right password.
void openRunDialog(ui::FormHost &host)
{
    host.properties(kProcessPayroll).set(QStringLiteral("Mode"), 0);
    ui::Form *dialog = host.load(kProcessPayroll);
    const bool once = core::leadingNumber(gPayrollSetup->ProcessOnce()) != core::Decimal();
    layOut(dialog, once ? "OriginalLocation" : "AdjustLocation");
    if (!dialogOnView(host, kProcessPayroll))
        host.showModal(kProcessPayroll);
}

void processPayroll(ui::FormHost &host)
{
    if (CheckStoredPayrollStatus(true, false, false))
        return;
    gPayrollSetup->PayrollSetup();
    // The password is asked only when the payroll date has been processed before.
    if (passwordSwitchOn(QStringLiteral("EnableProcessPayrollPassword"))
        && !db::calls()
                .call(QStringLiteral("datamonth.anyForDate"), {gCompanySetup->GetCurrentPayrollDateByPass()})
                .isEmpty()) {
        ui::FormHost *h = &host;
        passMenuPasswordGate(host, QStringLiteral("keyProcessPayroll"), [h] { openRunDialog(*h); });
        return;
    }
    openRunDialog(host);
}

// The retro run needs the company profile's retro settings to apply to the current payroll date.
void processRetro(ui::FormHost &host)
{
    ReloadPayrollStatus();
    const auto applied = core::parseDateText(gCompanySetup->RetroApply);
    if (!applied || core::formatDate(*applied) != gCompanySetup->GetCurrentPayrollDate()) {
        ui::ShowMessage(QStringLiteral("Please check your RETRO settings on the COMPANY SETUP before proceeding."),
                        ui::vbCritical);
        return;
    }
    host.properties(kProcessPayroll).set(QStringLiteral("Mode"), 3);
    if (!dialogOnView(host, kProcessPayroll))
        host.showModal(kProcessPayroll);
}

void processProjectedTax(ui::FormHost &host)
{
    if (CheckStoredPayrollStatus(true, false, false))
        return;
    const QString settings = QStringLiteral("frmProjectedTaxSettings");
    if (!dialogOnView(host, settings))
        host.showModal(settings);
}

// ---- 13th month ----

// The 13th month is processed without a warning in the first half, in the year of the second bonus
// date and on or after it. The dates are compared as dates: a text comparison would let a payroll
// date held as "6/15/2024" pass against "12/15/2024".
bool thirteenthMonthWindow(const clsCompanySetup &profile)
{
    const auto payrollDate = core::parseDateText(profile.PayrollDate);
    const auto bonusDate = core::parseDateText(profile.BonusSecondDate);
    return profile.firstHalfActive() && payrollDate && bonusDate && payrollDate->year() == bonusDate->year()
           && *payrollDate >= *bonusDate;
}

// The processing, with the 13th-month lock and in one transaction with the period flags: the
// active half (both halves of a monthly period) processed, and not accumulated any more.
void processThirteenthMonth(bool initialise)
{
    QStringList toRunAgain;
    {
        const WaitCursor wait;
        toRunAgain = ProcessThirteenthMonthPay(initialise);
    }
    QString done = QStringLiteral("Processing of 13th Month Pay has been successfully completed.");
    if (!toRunAgain.isEmpty()) {
        constexpr int kNamed = 20;
        QString named = toRunAgain.mid(0, kNamed).join(QStringLiteral(", "));
        if (toRunAgain.size() > kNamed)
            named += QStringLiteral(" and %1 more").arg(toRunAgain.size() - kNamed);
        done += QStringLiteral("\r\n\r\nThe payroll is marked entered and not processed: process it again before "
                               "printing payslips, reports or files. These employees are to be run again (their pay, or "
                               "the tax withheld over the 13th month, changed after the payroll was processed): %1")
                    .arg(named);
    }
    ui::ShowMessage(done, toRunAgain.isEmpty() ? ui::vbInformation : ui::vbExclamation, kThirteenthTitle);
}

void thirteenthMonth()
{
    // The processing marks the half processed and no longer accumulated: an accumulated half, as
    // stored now, is taken back only when the clerk says so.
    if (DeclineRerunOfAccumulatedHalf(kThirteenthTitle))
        return;
    const int question = ui::vbYesNo + ui::vbQuestion;
    const QString sure = QStringLiteral("Are you sure you want to process 13th Month?");
    if (thirteenthMonthWindow(*gCompanySetup)) {
        if (ui::ShowMessage(sure, question, kThirteenthTitle) != ui::vbYes)
            return;
        processThirteenthMonth(true);
        return;
    }
    const QString warning = QStringList{QStringLiteral("Please check your first and second bonus dates first before "
                                                       "proceeding."),
                                        QStringLiteral("Current payroll date should be greater than the second bonus "
                                                       "date."),
                                        QStringLiteral("Moreover, you can process 13th Month Pay only during the First "
                                                       "Half of December."),
                                        QStringLiteral("Do you still want to proceed?")}
                                .join(QStringLiteral("\r\n"));
    if (ui::ShowMessage(warning, question, kThirteenthTitle) != ui::vbYes)
        return;
    if (ui::ShowMessage(sure, question, kThirteenthTitle) != ui::vbYes)
        return;
    processThirteenthMonth(false);
}

// ---- payroll data entry and processed data ----

void dataEntryIndividual(ui::FormHost &host)
{
    if (!reopenPeriodForIndividualEntry())
        return;
    openings::EmployeeOpening o;
    o.form = kDataEntry;
    o.cancel = CancelOutcome::CloseAndNotify;
    openings::employeePick(host, o);
}

openings::EmployeeOpening processedDataOpening()
{
    openings::EmployeeOpening o;
    o.form = kProcessedData;
    o.cancel = CancelOutcome::Notify;
    o.hiddenFirst = true;
    o.alsoSet = {{QStringLiteral("FormType"), QString()}};
    o.modalAfterPick = true;
    return o;
}

// The adjustment entry over processed data of one employee: not for an accumulated half, only for
// a processed one, and behind the menu password while the menu lock is on.
void viewProcessedIndividual(ui::FormHost &host)
{
    ReloadPayrollStatus();
    const clsCompanySetup &profile = *gCompanySetup;
    const bool accumulated = profile.monthlyPeriod() ? core::flagIsOne(profile.AccumulationStatus)
                                                     : profile.Accumulated();
    if (accumulated) {
        ui::ShowMessage(QStringLiteral("WARNING! Data has already been accumulated."), ui::vbCritical, kEntryTitle);
        return;
    }
    if (CheckPayrollStatus(true, true, false))
        return;
    openings::EmployeeOpening o = processedDataOpening();
    if (!passwordSwitchOn(QStringLiteral("MenuPasswordStatus"))) {
        openings::employeePick(host, o);
        return;
    }
    // Behind the lock the gate opens the list itself; its no-pick notice carries its own title.
    o.noticeTitle = QStringLiteral("Vantorin Program");
    ui::FormHost *h = &host;
    passMenuPasswordGate(host, QStringLiteral("keyViewProcessedIndividual"), [h, o] { openings::employeePick(*h, o); });
}

} // namespace

// Before the data entry of one employee: an accumulated period is closed to changes; a processed
// half is opened again (entered, not processed), with a warning, so that it is processed again.
bool reopenPeriodForIndividualEntry()
{
    clsCompanySetup &profile = *gCompanySetup;
    profile.RefreshCompany();
    const bool monthly = profile.monthlyPeriod();
    if (periodAccumulated(profile)) {
        ui::ShowMessage(QStringLiteral("WARNING! Data is already accumulated. You are no longer allowed to make changes."),
                        ui::vbCritical, kEntryTitle);
        return false;
    }
    bool reopen = false;
    if (monthly) {
        // Both halves entered and not processed, without a word.
        reopen = !core::flagIsOne(profile.DataEntryStatus) || !core::flagIsOne(profile.DataEntryStatus2)
                 || core::flagIsOne(profile.DataProcessStatus) || core::flagIsOne(profile.DataProcessStatus2);
    } else if (profile.Processed()) {
        ui::ShowMessage(QStringLiteral("WARNING! Your data has already been processed. If you make any changes to your "
                                       "data, it is strongly recommended to process your payroll data again."),
                        ui::vbCritical, kEntryTitle);
        reopen = true;
    }
    // The flags alone are written (the status bar follows); nothing is written when they stand.
    if (reopen)
        profile.SetPayrollStatus(true, false, false);
    return true;
}

void registerProcessingCommands(CommandDispatcher &d, ui::FormHost &host)
{
    ui::FormHost *h = &host;
    d.setHandler(QStringLiteral("keyProcessPayroll"), [h] { processPayroll(*h); });
    d.setHandler(QStringLiteral("keyProcessRetro"), [h] { processRetro(*h); });
    d.setHandler(QStringLiteral("keyProcessTax"), [h] { processProjectedTax(*h); });
    d.setHandler(QStringLiteral("keyMonth13ReportsProcess"), thirteenthMonth);

    d.setHandler(QStringLiteral("keyDataEntryIndividual"), [h] { dataEntryIndividual(*h); });
    d.setHandler(QStringLiteral("keyDataEntryDepartment"), [h] {
        openings::DepartmentOpening o;
        o.form = kDataEntry;
        o.cancel = CancelOutcome::Leave;
        openings::departmentPick(*h, o);
    });
    // The data-entry form's A-to-Z button.
    d.setHandler(QStringLiteral("keyDataEntryA2Z"), [h] { openings::allEmployees(*h, kDataEntry); });

    d.setHandler(QStringLiteral("keyViewProcessedIndividual"), [h] { viewProcessedIndividual(*h); });
    d.setHandler(QStringLiteral("keyViewProcessedDepartment"), [h] {
        openings::DepartmentOpening o;
        o.form = kProcessedData;
        o.cancel = CancelOutcome::Leave;
        o.alsoSet = {{QStringLiteral("FormType"), QString()}};
        o.modalAfterPick = true;
        openings::departmentPick(*h, o);
    });
}
