/*
 * Registers the handlers that open the tables, maintenance lists, special payroll, time-keeping
 * sheets and manual tax reports. Most keys go through small local helpers that bind a key to a
 * form or list name and leave the opening to the openings functions. Keys that need more have
 * their own function, which checks its conditions, sets the form's properties on the host and then
 * shows the form. Properties are kept on the host by form name and carry the mode, code or kind to
 * the form, so they are set before it is shown.
 */
#include "main_window/commanddispatcher.h"
#include "main_window/commandopenings.h"
#include "main_window/commands.h"

#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/form.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/periodguard.h"

#include <QMetaObject>

#include <stdexcept>

using openings::CancelOutcome;

namespace {

const QString kVantorinProgram = QStringLiteral("Vantorin Program");

// A table editor in its edit mode (grid editable, Save shown), or the salary table in maintenance.
void openInMode2(ui::FormHost &host, const QString &form)
{
    // The mode goes in before the opening, so the form is opened with it already in place.
    host.properties(form).set(QStringLiteral("Mode"), 2);
    openings::plain(host, form);
}

// The employee selection list: its refresh (which loads it and fills its list), the menu's layout,
// then the window.
void openEmployeeSelection(ui::FormHost &host)
{
    // The refresh runs before the window is shown, so the list does not appear first and fill
    // afterwards. A form that did not load, or has no such slot, skips the refresh but still gets
    // its mode and the show call.
    const QString form = QStringLiteral("frmEmployeeList");
    // The list's refresh handler is its public slot cmdFileValue_Click(int) with index 2.
    ui::Form *list = host.load(form);
    // The lookup needs the full signature with its argument type and gives -1 when there is no
    // match, whereas invokeMethod takes the bare name. The direct connection runs the slot at
    // once, so it has finished before the mode is set below.
    if (list && list->metaObject()->indexOfMethod("cmdFileValue_Click(int)") >= 0)
        QMetaObject::invokeMethod(list, "cmdFileValue_Click", Qt::DirectConnection, Q_ARG(int, 2));
    host.properties(form).set(QStringLiteral("Mode"), 1);
    host.show(form);
}

// The special payroll of one payroll code of the build file.
void openSpecialPayroll(ui::FormHost &host)
{
    // The lists are used on the next line, so a missing object stops the command here. The
    // fixed-code variant below carries on without them, because it needs them only for the title.
    if (!gPayrollBuild)
        throw std::logic_error("the look-up lists are not open");
    lookup::LookupMember &codes = gPayrollBuild->objBuildPayroll();
    // The pick comes before the unload: when the list returns false, a special payroll already
    // open stays as it was.
    if (!codes.ShowList(QString(), true))
        return;
    const QString form = QStringLiteral("frmSpecialPayroll");
    // A refused unload must return before the properties are touched. Otherwise the form still
    // open would hold one code's entries while FormCode and formTitle named another.
    if (!host.unload(form)) {
        host.show(form); // kept open with its unsaved changes
        return;
    }
    const QString code = codes.Code();
    ui::FormProperties &p = host.properties(form);
    p.set(QStringLiteral("FormCode"), code);
    p.set(QStringLiteral("formTitle"), codes.GetItem(code));
    host.show(form);
}

// The special payroll of a fixed code (the keys of the 13th month, RATA and the bonuses).
void openSpecialPayrollOf(ui::FormHost &host, const QString &code)
{
    // Takes the same unload, set and show steps as openSpecialPayroll, but the code comes from the
    // key, so no list is shown.
    const QString form = QStringLiteral("frmSpecialPayroll");
    if (!host.unload(form)) {
        host.show(form); // kept open with its unsaved changes
        return;
    }
    QString title = gPayrollBuild ? gPayrollBuild->objBuildPayroll().GetItem(code) : QString();
    // The title is empty when the look-up lists are not open or give no name for the code. The
    // form then opens as UNKNOWN, still with the right FormCode.
    if (title.isEmpty())
        title = QStringLiteral("UNKNOWN");
    ui::FormProperties &p = host.properties(form);
    p.set(QStringLiteral("FormCode"), code);
    p.set(QStringLiteral("formTitle"), title);
    host.show(form);
}

// Opens the date dialog only while the second half is active and CheckPayrollStatus returns false.
// The reload has to come first, because firstHalfActive would otherwise answer from the profile as
// this session last loaded it.
void setPayrollDate(ui::FormHost &host)
{
    // The half and the flags as stored now: another workstation may have switched or accumulated.
    ReloadPayrollStatus();
    if (gCompanySetup->firstHalfActive()) {
        ui::ShowMessage(QStringLiteral("Sorry, you are only allowed to set the date during the 2nd Half of the Month."),
                        ui::vbOKOnly, kVantorinProgram);
        return;
    }
    if (CheckPayrollStatus(true, true, true))
        return;
    openings::modal(host, QStringLiteral("frmSetPayrollDate"));
}

} // namespace

// The helpers are used only during registration, but the handlers they create run later. Each
// handler therefore holds its own copy of the names and settings and a pointer to the host, which
// must outlive the dispatcher's handlers.
void registerFormCommands(CommandDispatcher &d, ui::FormHost &host, const CommandServices &services)
{
    ui::FormHost *h = &host;
    const auto plain = [&d, h](const char *key, const char *form) {
        const QString name = QLatin1StringView(form);
        d.setHandler(QLatin1StringView(key), [h, name] { openings::plain(*h, name); });
    };
    const auto mode2 = [&d, h](const char *key, const char *form) {
        const QString name = QLatin1StringView(form);
        d.setHandler(QLatin1StringView(key), [h, name] { openInMode2(*h, name); });
    };
    const auto maintenance = [&d](const char *key, const char *member) {
        const QString name = QLatin1StringView(member);
        d.setHandler(QLatin1StringView(key), [name] { openings::maintenanceList(name); });
    };
    // All employee openings registered here set hiddenFirst; only the form and the cancel outcome
    // vary by key.
    const auto employee = [&d, h](const char *key, const char *form, CancelOutcome cancel) {
        openings::EmployeeOpening o;
        o.form = QLatin1StringView(form);
        o.cancel = cancel;
        o.hiddenFirst = true;
        d.setHandler(QLatin1StringView(key), [h, o] { openings::employeePick(*h, o); });
    };
    // The cancel outcome is fixed to Leave, even where the matching individual key uses another
    // one, as the annual tax adjustment does.
    const auto department = [&d, h](const char *key, const char *form) {
        openings::DepartmentOpening o;
        o.form = QLatin1StringView(form);
        o.cancel = CancelOutcome::Leave;
        d.setHandler(QLatin1StringView(key), [h, o] { openings::departmentPick(*h, o); });
    };
    const auto allEmployees = [&d, h](const char *key, const char *form) {
        const QString name = QLatin1StringView(form);
        d.setHandler(QLatin1StringView(key), [h, name] { openings::allEmployees(*h, name); });
    };

    // Tables, lists, the company profile and the payroll date.
    plain("keyRemittanceEntry", "frmRemittanceEntry");
    allEmployees("keyTaxReportsAnnualAdjustmentA2Z", "frmPreviousTaxEntry");
    plain("keyTaxTable", "frmTaxTableNew");
    mode2("keySalaryTable", "frmSalaryTable");
    plain("keyEmployeeMerge", "frmSynchronize");
    maintenance("keyPositionFile", "objPosition");
    maintenance("keyEmployeeRepGroupFile", "objRepGroup");
    maintenance("keyEmploymentStatusFile", "objEmployeeStatus");
    maintenance("keyCivilStatusFile", "objCivilStatus");
    maintenance("keyReligionFile", "objReligion");
    maintenance("keyGenderFile", "objGender");
    maintenance("keyNationalityFile", "objNationality");
    maintenance("keyRelationshipFile", "objRelationship");
    // The function is copied, not reached through services: that object is a parameter of
    // registerCommands and is gone once registration ends.
    const auto rightsCode = services.rightsCode;
    d.setHandler(QStringLiteral("keyCompanyProfile"), [h, rightsCode] {
        // The rights are tested at each use of the command, not at registration, so the answer
        // follows whoever is logged in at that moment.
        if (!isAdministratorRightsCode(rightsCode())) {
            ui::ShowMessage(QStringLiteral("Sorry, you don't have enough rights to access this option. "
                                           "Please contact EDP for assistance."),
                            ui::vbOKOnly, kVantorinProgram);
            return;
        }
        openings::plain(*h, QStringLiteral("frmCompanySetup"));
    });
    plain("keyPayrollBuildFile", "frmBuildPayroll");
    d.setHandler(QStringLiteral("keySetPayrollDate"), [h] { setPayrollDate(*h); });

    // Selection list, government tables, negative net pays, data-entry status.
    d.setHandler(QStringLiteral("keyEmployeeSelection"), [h] { openEmployeeSelection(*h); });
    mode2("keySSSTable", "frmSSSTable");
    mode2("keyMedicareTable", "frmMedicareTable");
    mode2("keyAnnualTaxTable", "frmTaxTableAnnual");
    plain("keyViewNegativeNetPays", "frmNegativeNetPay");
    d.setHandler(QStringLiteral("keyNegativeHierarchy"),
                 [h] { openings::modal(*h, QStringLiteral("frmNegativeNetPayHierarchy")); });
    plain("keyPayrollDataEntryStatus", "frmPayrollDataEntryStatus");

    // Annual tax adjustment and special payroll.
    employee("keyTaxReportsAnnualAdjustmentIndividual", "frmPreviousTaxEntry", CancelOutcome::Notify);
    department("keyTaxReportsAnnualAdjustmentDepartment", "frmPreviousTaxEntry");
    d.setHandler(QStringLiteral("keySpecialPayrollDataEntry"), [h] { openSpecialPayroll(*h); });
    plain("keySpecialProjectDataEntry", "frmSpecialProject");
    plain("keySpecialProjectMaintenance", "frmSpecialProjectMaintenance");
    // Each key stands for one payroll code on the shared special payroll form: key13thMonthPay
    // opens it with FormCode "505" and keyRATA with "204". Another fixed code needs only a new
    // pair here.
    static const std::pair<const char *, const char *> kFixedCodes[] = {
        {"key13thMonthPay", "505"},      {"keyRATA", "204"},          {"keyClothingAllowance", "925"},
        {"keyMedicareSharing", "926"},   {"keyExtraCashGift", "928"}, {"keyProductivity", "929"},
        {"keyAnniversaryBonus", "930"},  {"keyMonetization", "931"},  {"keyLoyaltyAward", "932"},
        {"keyDifferentialPay", "933"}};
    for (const auto &[key, code] : kFixedCodes) {
        const QString fixed = QString::fromLatin1(code);
        d.setHandler(QString::fromLatin1(key), [h, fixed] { openSpecialPayrollOf(*h, fixed); });
    }

    // Time-keeping entry of one employee, one department or all employees, and the sheets. The
    // employee list is the user's scope in the selected company, as everywhere else.
    employee("keyEmployeesAttendanceIndividual", "frmAttendance", CancelOutcome::Leave);
    department("keyEmployeesAttendanceDepartment", "frmAttendance");
    plain("keyEmployeesAttendanceTabular", "frmAttendanceTabular");
    employee("keyEmployeesOvertimeIndividual", "frmOvertime", CancelOutcome::Leave);
    department("keyEmployeesOvertimeDepartment", "frmOvertime");
    plain("keyEmployeesOvertimeTabular", "frmOvertimeTabular");
    employee("keyEmployeesNightDiffIndividual", "frmNightDiff", CancelOutcome::Leave);
    department("keyEmployeesNightDiffDepartment", "frmNightDiff");
    plain("keyEmployeesNightDiffTabular", "frmNightDiffTabular");
    plain("keyEmployeesUndertimeTabular", "frmUndertimeTabular");
    d.setHandler(QStringLiteral("keyEmployeesWorkDaysTabular"), [h] {
        // The mode is set again at each use, so a value left on the host by another opening does
        // not carry over.
        h->properties(QStringLiteral("frmWorkingDaysTabular")).set(QStringLiteral("Mode"), 1);
        openings::plain(*h, QStringLiteral("frmWorkingDaysTabular"));
    });
    // The worksheet import of each kind: a new kind reloads the form.
    for (const auto &[key, kind] : {std::pair{"keyEmployeesAttendanceImport", "1"}, std::pair{"keyEmployeesOvertimeImport", "2"},
                                    std::pair{"keyEmployeesNightDiffImport", "3"}}) {
        const QString formType = QLatin1StringView(kind);
        d.setHandler(QLatin1StringView(key), [h, formType] {
            const QString form = QStringLiteral("frmImportAbsences");
            // With the form open for "1", the overtime key asks for "2", so the form is unloaded,
            // given the new kind and shown. Pressing the attendance key again finds the same kind
            // loaded and only shows it, keeping what is on it.
            if (h->properties(form).text(QStringLiteral("FormType")) != formType || !h->isLoaded(form)) {
                // When the form refuses to close, the command ends and FormType keeps the old
                // kind, which still matches the form on screen.
                if (!h->unload(form))
                    return;
                h->properties(form).set(QStringLiteral("FormType"), formType);
            }
            h->show(form);
        });
    }

    // The manual tax reports: viewer title, report file, schedule.
    const auto runReport = services.runManualTaxReport;
    // The runner is called without a test, and an empty std::function would throw. It relies on
    // registerCommands having filled in the default first.
    const auto manualTax = [&d, runReport](const char *key, const char *title, const char *file, const char *schedule) {
        const QString t = QLatin1StringView(title), f = QLatin1StringView(file), s = QLatin1StringView(schedule);
        d.setHandler(QLatin1StringView(key), [runReport, t, f, s] { runReport(t, f, s); });
    };
    // This form has its own report file and passes an empty schedule. The three alphalist keys
    // share one file and differ only in title and schedule, so the schedule text is what separates
    // them.
    manualTax("keyTaxReportsManualW2", "W2 Form", "W2Form_Manual.rpt", "");
    manualTax("keyTaxReportsManualResigned", "Alphalist Schedule 7.1", "AlphaList_Report.rpt", "7.1");
    manualTax("keyTaxReportsManualRegular", "Alphalist Schedule 7.3", "AlphaList_Report.rpt", "7.3");
    manualTax("keyTaxReportsManualMinWage", "Alphalist Schedule 7.5", "AlphaList_Report.rpt", "7.5");
}
