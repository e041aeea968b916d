#include "main_window/commanddispatcher.h"
#include "main_window/commandopenings.h"
#include "main_window/commands.h"
#include "main_window/frmmenupassword.h"

#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"

using openings::CancelOutcome;

namespace {

const QString kNoEmployeeToChoose = QStringLiteral(
    "There is no employee to choose here yet. OK opens an empty Employee File, where [F5] Add Employee adds one.");

// Whether the payslip-file rights of the users are in use (the tabular sheets' rights variant).
bool payslipFileRightsInUse()
{
    return core::flagIsOne(gPayrollSetup->DataEntryPerReportGroupAndPayslipFile());
}

// The salary deductions of the period handed to the receivables system, once the period is closed.
void uploadSalaryDeduction()
{
    if (CheckStoredPayrollStatus(true, true, true))
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to upload the salary deduction to TOVIK?"),
                        ui::vbYesNo + ui::vbQuestion, QStringLiteral("Message"))
        != ui::vbYes)
        return;
    db::calls().exec(QStringLiteral("sp_LoadSalaryDeductionToTOVIK"),
                     {gCompanySetup->GetCurrentPayrollDate(), gUserCode});
    ui::pumpWindowEvents();
    ui::ShowMessage(QStringLiteral("Salary deduction has been successfully uploaded to TOVIK"), ui::vbInformation,
                    QStringLiteral("Message"));
}

} // namespace

void registerEmployeeCommands(CommandDispatcher &d, ui::FormHost &host, const CommandServices &services)
{
    ui::FormHost *h = &host;
    const auto employee = [&d, h](const char *key, const char *form, CancelOutcome cancel, bool hiddenFirst) {
        openings::EmployeeOpening o;
        o.form = QLatin1StringView(form);
        o.cancel = cancel;
        o.hiddenFirst = hiddenFirst;
        d.setHandler(QLatin1StringView(key), [h, o] { openings::employeePick(*h, o); });
    };
    const auto department = [&d, h](const char *key, const char *form, CancelOutcome cancel) {
        openings::DepartmentOpening o;
        o.form = QLatin1StringView(form);
        o.cancel = cancel;
        d.setHandler(QLatin1StringView(key), [h, o] { openings::departmentPick(*h, o); });
    };
    const auto tabular = [&d, h](const char *key, const char *formType, const char *member) {
        const openings::CodePick pick{QLatin1StringView(formType), QLatin1StringView(member)};
        d.setHandler(QLatin1StringView(key), [h, pick] {
            if (payslipFileRightsInUse())
                openings::codePickWithRights(*h, pick);
            else
                openings::codePickSimple(*h, pick);
        });
    };
    constexpr bool kHiddenFirst = true;
    constexpr bool kShown = false;

    d.setHandler(QStringLiteral("keyEmployeesIndividual"), [h] {
        openings::EmployeeOpening o;
        o.form = QStringLiteral("frmEmployeeFile");
        o.cancel = CancelOutcome::Close;
        // Where employees are added in the file, a company without one opens the file empty: its
        // Add Employee starts the first.
        if (gPayrollSetup->PayrollAddEmp() == u"1")
            o.noneNote = kNoEmployeeToChoose;
        openings::employeePick(*h, o);
    });
    department("keyEmployeesDepartment", "frmEmployeeFile", CancelOutcome::Leave);

    const auto exitProgram = services.exitProgram;
    d.setHandler(QStringLiteral("keyExit"), [exitProgram] { exitProgram(); });
    d.setHandler(QStringLiteral("keyDepartmentFile"), [] { openings::maintenanceList(QStringLiteral("objdepartment")); });

    employee("keyEmployeesLongevityStepsIndividual", "frmLongevitySteps", CancelOutcome::Leave, kHiddenFirst);
    // The longevity form's department button: the department opening, as the allowance and service
    // record forms have it.
    department("keyEmployeesLongevityStepsDepartment", "frmLongevitySteps", CancelOutcome::Leave);
    employee("keyEmployeesAllowanceIndividual", "frmAllowance", CancelOutcome::Leave, kHiddenFirst);
    department("keyEmployeesAllowanceDepartment", "frmAllowance", CancelOutcome::Leave);

    d.setHandler(QStringLiteral("keyEmployeeSalaryDeduction"), [h] {
        // Site variant 8 posts per patient account; every other site posts the receivables.
        openings::plain(*h, gPayrollSetup->ClientType() == u"8" ? QStringLiteral("frmSalaryDeduction")
                                                                : QStringLiteral("frmReceivables"));
    });
    d.setHandler(QStringLiteral("keyUploadSalaryDeduction"), [h] {
        // Site variant 8 posts per patient account: its deductions go to the receivable ledgers
        // against an official receipt; every other site hands the period's deductions over.
        if (gPayrollSetup->ClientType() == u"8")
            openings::plain(*h, QStringLiteral("frmUploadSalaryDeduction"));
        else
            uploadSalaryDeduction();
    });

    tabular("keyEmployeesLoansTabular", "L", "objLoanCode");
    tabular("keyEmployeesInsurancesTabular", "I", "objInsureCode");
    tabular("keyEmployeesOtherEarningsTabular", "E", "objEarningCode");
    d.setHandler(QStringLiteral("keyEmployeesEarningDeductionsTabular"), [h] {
        // The other-deductions sheet always loads through the rights steps; without the rights
        // option it is shown whatever the list gave.
        const openings::CodePick pick{QStringLiteral("D"), QStringLiteral("objDeductCode")};
        openings::codePickWithRights(*h, pick, !payslipFileRightsInUse());
    });
    d.setHandler(QStringLiteral("keyEarningsDeductionEntry"),
                 [h] { openings::modal(*h, QStringLiteral("frmOtherEarnDeductEntry")); });

    employee("keyEmployeesServiceRecordIndividual", "frmServiceRecord", CancelOutcome::Leave, kHiddenFirst);
    department("keyEmployeesServiceRecordDepartment", "frmServiceRecord", CancelOutcome::Leave);
    employee("keyPayrollData", "frmPayrollData", CancelOutcome::Notify, kHiddenFirst);
    department("keyPayrollDataDepartment", "frmPayrollData", CancelOutcome::Notify);
    // The standing-items viewer, which no menu item carries.
    d.setHandler(QStringLiteral("keyEmployeesDataIndividual"), [h] {
        if (!reopenPeriodForIndividualEntry())
            return;
        openings::EmployeeOpening o;
        o.form = QStringLiteral("frmBuildCentral");
        o.cancel = CancelOutcome::Notify;
        o.hiddenFirst = true;
        openings::employeePick(*h, o);
    });
    department("keyEmployeesDataDepartment", "frmBuildCentral", CancelOutcome::Notify);
    d.setHandler(QStringLiteral("keyEmployeesDataA2Z"),
                 [h] { openings::allEmployees(*h, QStringLiteral("frmBuildCentral")); });
    employee("keyEmployeesLoansIndividual", "frmLoans", CancelOutcome::CloseAndNotify, kShown);
    department("keyEmployeesLoansDepartment", "frmLoans", CancelOutcome::Leave);
    employee("keyEmployeesInsurancesIndividual", "frmInsurances", CancelOutcome::CloseAndNotify, kShown);
    department("keyEmployeesInsurancesDepartment", "frmInsurances", CancelOutcome::Leave);
    employee("keyEmployeesOtherEarningsIndividual", "frmOtherEarnings", CancelOutcome::CloseAndNotify, kShown);
    department("keyEmployeesOtherEarningsDepartment", "frmOtherEarnings", CancelOutcome::Leave);
    employee("keyEmployeesOtherDeductionsIndividual", "frmOtherDeductions", CancelOutcome::CloseAndNotify, kShown);
    department("keyEmployeesOtherDeductionsDepartment", "frmOtherDeductions", CancelOutcome::Leave);

    d.setHandler(QStringLiteral("keyManualEntryIndividual"), [h] {
        openings::EmployeeOpening o;
        o.form = QStringLiteral("frmManualEntry");
        o.cancel = CancelOutcome::Notify;
        o.hiddenFirst = true;
        if (!passwordSwitchOn(QStringLiteral("MenuPasswordStatus"))) {
            openings::employeePick(*h, o);
            return;
        }
        // Behind the menu lock the gate asks the password and then opens the list itself; its
        // no-pick notice carries its own title.
        o.noticeTitle = QStringLiteral("Vantorin Program");
        passMenuPasswordGate(*h, QStringLiteral("mnuManualPayrollData"), [h, o] { openings::employeePick(*h, o); });
    });
    department("keyManualEntryDepartment", "frmManualEntry", CancelOutcome::Leave);
    // The manual entry form's A-to-Z button: the all-employees opening, which the form's load knows.
    for (const char *key : {"keyManualEntryA2Z", "keyManualEntryAdjustmentA2Z"})
        d.setHandler(QLatin1StringView(key), [h] { openings::allEmployees(*h, QStringLiteral("frmManualEntry")); });
}
