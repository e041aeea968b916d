/*
 * Holds the program's menu and toolbar as constant tables and evaluates their conditions. Each
 * menu row names its parent by key and carries one rule for being enabled, from the user's rights,
 * and two conditions on the site options: whether it is visible and whether it is added at all.
 * The holds methods read the options and rights through member function pointers at the moment of
 * the call, so the tables themselves keep no state. Rows stand in menu order with a parent before
 * its children, which the building of the widgets relies on.
 */
#include "main_window/menucatalogue.h"

#include "core/flags.h"

#include <Qt>

// Reads one site option and compares it with the wanted text. The test may ask for a match or for
// a difference, so a single type serves both optionIs and optionIsNot.
bool OptionTest::holds(const clsPayrollSetup &options) const
{
    // `option` points to a getter of clsPayrollSetup and is called on the object passed in, so the
    // same constant test gives a new answer after the options have been reloaded.
    const QString text = (options.*option)();
    // Whole texts: "1" through the one flag reading of the program, variant numbers and "0" as they
    // stand (" 8" is not variant 8).
    const QLatin1StringView wanted(value);
    // Only the wanted value "1" goes through flagIsOne. For a wanted "8" or "0" the texts must be
    // identical, so an empty option is not "0".
    const bool same = wanted == QLatin1StringView("1") ? core::flagIsOne(text) : text == wanted;
    // With `equal` true the test holds on a match, with `equal` false on a difference. ClientType
    // "6" tested as "is not 8" gives same = false and equal = false, so the test holds.
    return same == equal;
}

// Joins up to m_count tests into one answer. The tests are tried in order and the loop stops at
// the first that settles the result.
bool MenuCondition::holds(const clsPayrollSetup &options) const
{
    switch (m_join) {
    case Join::Always:
        return true;
    case Join::Never:
        return false;
    case Join::All:
        // One failed test is enough for no. Without tests the loop does not run and the answer is
        // yes.
        for (int i = 0; i < m_count; ++i)
            if (!m_tests[i].holds(options))
                return false;
        return true;
    case Join::Any:
        // One test that holds is enough for yes. Without tests the answer is no, the opposite of
        // the case above.
        for (int i = 0; i < m_count; ++i)
            if (m_tests[i].holds(options))
                return true;
        return false;
    }
    // Reached only if m_join holds none of the four values; such a condition counts as not met.
    return false;
}

// Decides whether an item can be chosen, apart from whether it is seen or added. The getter
// `right` is read for Kind::Right only, so the two fixed kinds need none.
bool MenuEnabled::holds(const clsUserSettings &rights) const
{
    switch (kind) {
    case Kind::Always:
        return true;
    case Kind::Never:
        return false;
    case Kind::Right:
        // A right uses the same flag reading as the "1" options, so a right that does not read as
        // "1" leaves the item disabled.
        return core::flagIsOne((rights.*right)());
    }
    // A kind outside the three is treated as no right.
    return false;
}

// Answers in three ways: enabled, disabled, or no value for a button that no right governs.
// EnableToolbarByRights skips the last kind, so a caller must not read the empty answer as
// "disabled".
std::optional<bool> toolbarButtonEnabled(const ToolbarButton &button, const clsUserSettings &rights)
{
    // Separators and the hidden service record button have no getter. The test must come before
    // the call below, which would otherwise go through a null member pointer.
    if (button.right == nullptr)
        return std::nullopt;
    return core::flagIsOne((rights.*button.right)());
}

namespace {

using P = clsPayrollSetup;
using U = clsUserSettings;

// A Sub row opens a menu, and its key is what its children name as their parent. Every parent
// named in kRows has to be a row of this kind, since only submenus are entered in the lookup that
// materialiseMenu keeps.
constexpr MenuKind Sub = MenuKind::Submenu;
// A Cmd row dispatches its key when chosen, so the key must be one that the dispatcher knows. A
// row of this kind cannot be a parent.
constexpr MenuKind Cmd = MenuKind::Command;
// A Sep row has an empty key and caption and cannot be looked up later. Its conditions should
// follow those of the items it divides, or a line is left without its group.
constexpr MenuKind Sep = MenuKind::Separator;

// For items with no right of their own. Below the top level this mostly means that an ancestor
// carries the right: "keyTaxTable" is enabled, but its submenu "keySetupTables" needs
// SetupSetupTables. An item moved out from under such a parent would lose that protection.
constexpr MenuEnabled kOn{MenuEnabled::Kind::Always};
// Shown but greyed out for every user, whatever the rights. The one row with it is the tabular
// entry of insurances, "keyEmployeesInsurancesTabular".
constexpr MenuEnabled kOff{MenuEnabled::Kind::Never};
// Wraps a getter of clsUserSettings as an enabled rule. The table holds the getter and not its
// value, so rights read again later take effect without any change to the rows.
constexpr MenuEnabled right(RightGetter getter) { return {MenuEnabled::Kind::Right, getter}; }

// Folds modifier and key into the single integer that a row can hold as a constant. Only "keyExit"
// uses it; the other rows leave the shortcut out.
constexpr int kAltQ = (Qt::ALT | Qt::Key_Q).toCombined();

// Wraps a single test as a condition that holds exactly when the test does, because the rows take
// conditions and not bare tests.
constexpr MenuCondition one(OptionTest test) { return MenuCondition::allOf({test}); }

// Visible
constexpr MenuCondition kShown = MenuCondition::always();
// The item is built but not seen, so its key can still be found through menuAction. This differs
// from an "added" condition that fails, where the build has no such key. The departmental twins of
// several File items use it, and so do the two service record items.
constexpr MenuCondition kHidden = MenuCondition::never();
// Stands in the visible column of a row that is always added. With the option off,
// "keyEmployeeSalaryDeduction" is in the menu bar but hidden. With it on, the right
// FileEmployeeSalaryDeduction still decides whether it can be chosen.
constexpr MenuCondition kShowPostSalaryDeduction = one(optionIs(&P::ViewPostSalaryDeduction, "1"));
// Used for the negative netpay item and for the separator above it, so that the line vanishes
// together with the item. Both rows are also added for a single company only: with several
// companies neither exists, even when this option is "1".
constexpr MenuCondition kShowHierarchy = one(optionIs(&P::ViewHierarchy, "1"));
// Shows the individual run below "Process Payroll". The two have separate rights, so a user may
// see both and be able to choose only one.
constexpr MenuCondition kShowProcessPayrollIndividual = one(optionIs(&P::ViewProcessPayrollIndividual, "1"));
// Shows "keyUploadSalaryDeduction" under &Activities. It reads another option than the posting
// item under &File, so a site can show either of the two without the other.
constexpr MenuCondition kShowUploadSalaryDeduction = one(optionIs(&P::ViewUploadSalaryDeduction, "1"));
// Shows an item of &Maintenance whose enabled rule is kOn. No right stands behind this option,
// neither on the item nor on its menu: once it is visible, every user who sees the menu can choose
// it.
constexpr MenuCondition kShowUpdateTimekeeping = one(optionIs(&P::ViewUpdateTimekeepingSettings, "1"));
// Shows the special project's data entry and maintenance items. Both rows are added under
// kSpecialPayroll, so two options are needed: with ViewSpecialProject "1" but ViewSpecialPayroll
// "0" the whole menu is missing and nothing shows.
constexpr MenuCondition kShowSpecialProject = one(optionIs(&P::ViewSpecialProject, "1"));
// Stands on the UCPB submenu and the separator above it. The rows inside the submenu are marked
// kShown, since a hidden submenu already keeps them out of reach; a row placed outside it would
// need this condition itself.
constexpr MenuCondition kShowUcpb = one(optionIs(&P::ViewUCPBBankReport, "1"));

// Added (and, for "Switch Company" and the first "W2 Form", visible)
constexpr MenuCondition kAlways = MenuCondition::always();
// Serves in both columns. For "keySwitchCompany" it is the visible condition, so with one company
// that item exists but is hidden. For the tax and loan reports split into alphabetical and
// departmental it is the added condition, so with one company those submenus are not built.
constexpr MenuCondition kMultiCompany = one(optionIs(&P::IsMultipleCompany, "1"));
// The exact opposite of kMultiCompany, which lets a key stand in two places.
// "keyTaxReportsMonthly" is a direct item of "keyTaxReports" here and a child of
// "keyTaxReportsMonthlyMain" under the other condition, and a build gets one of the two. Changing
// only one of the pair could give the key twice or not at all.
constexpr MenuCondition kSingleCompany = one(optionIsNot(&P::IsMultipleCompany, "1"));
// Adds "keyMenuPasswordSettings" alone. The item also has its own right, MenuPassSettings, since
// its &Maintenance menu asks for none.
constexpr MenuCondition kVariant1 = one(optionIs(&P::ClientType, "1"));
// Adds "keyPayrollDataReport_less" beside the ordinary payroll data report. Both take the right
// ReportsPayrollDataReport, so they are enabled or disabled together.
constexpr MenuCondition kVariant6 = one(optionIs(&P::ClientType, "6"));
// Adds the time-keeping entries under &File and the four manual tax forms. The submenus, their
// children and the separator carry the same condition: a child added without its parent would
// become an action that no menu shows.
constexpr MenuCondition kVariant8 = one(optionIs(&P::ClientType, "8"));
// Plays two parts. As the visible condition of "keyTaxReportsW2" it hides that item in variant 8,
// where "keyTaxReportsManualW2" shows the same caption, so the user sees one "W2 Form". As the
// added condition of "keyPHICReportsMonthlySummary" it leaves that item out of the build.
constexpr MenuCondition kNotVariant8 = one(optionIsNot(&P::ClientType, "8"));
// Adds "keyEmployeesAllowanceIndividual", whose key the toolbar's "Allowance" button shares. With
// the option off the menu lacks the key, and BuildPayrollMenu then disables the button even if the
// user has the right.
constexpr MenuCondition kAllowanceOnPayroll = one(optionIs(&P::ViewAllowanceOnPayroll, "1"));
// Adds the data entry status item. The same option brings the payslip-file rights into the user
// settings window, so changing it affects more than this row.
constexpr MenuCondition kDataEntryStatus = one(optionIs(&P::DataEntryPerReportGroupAndPayslipFile, "1"));
// Either test is enough, so variant 8 has the item without the option: with VwInactiveComputation
// "0" and ClientType "8" the first test fails, the second holds and the item is added. Its right
// ActivitiesRemindComputationStatus still applies.
constexpr MenuCondition kInactiveComputation =
    MenuCondition::anyOf({optionIs(&P::VwInactiveComputation, "1"), optionIs(&P::ClientType, "8")});
// Adds "keyMenuPassword", which the right SecurityPasswordTagging enables. It is independent of
// kVariant1, so a site may have either password item, both or neither.
constexpr MenuCondition kMenuPassword = one(optionIs(&P::EnableMenuPassword, "1"));
// Stands on the top-level menu "keySpecialPayroll" and on each row below it. A new row there needs
// it too: added without the menu, it would find no parent and end as a hidden action.
constexpr MenuCondition kSpecialPayroll = one(optionIs(&P::ViewSpecialPayroll, "1"));
// Adds "keyTimeForm". The toolbar has a button of that key, which BuildPayrollMenu disables while
// this condition fails.
constexpr MenuCondition kTimeFormReport = one(optionIs(&P::ViewTimeFormReport, "1"));
// Both tests must hold. With IsMultipleCompany "1" and ViewLeavesFee "1" the first one fails, so a
// site with several companies does not get the item whatever its own option says.
constexpr MenuCondition kLeavesFee =
    MenuCondition::allOf({optionIsNot(&P::IsMultipleCompany, "1"), optionIs(&P::ViewLeavesFee, "1")});
// Stands on the DTR submenu, on everything inside it and on the separator that follows it in
// &Reports. That separator would otherwise make a double line with the one before the submenu.
constexpr MenuCondition kDtrReports = one(optionIs(&P::viewDTRReports, "1"));
// The register journal in one of three forms.
constexpr MenuCondition kAlphabeticalJournal = one(optionIs(&P::WithAlphabeticalJournal, "1"));
// The second form: without the alphabetical journal, variant 6 gets a submenu with the register
// and its company copy. The submenu reuses "keyJournalMain" from the first form, which is possible
// because the two conditions exclude each other through WithAlphabeticalJournal.
constexpr MenuCondition kVariant6Journal =
    MenuCondition::allOf({optionIsNot(&P::WithAlphabeticalJournal, "1"), optionIs(&P::ClientType, "6")});
// The third form, a plain item without a submenu. Exactly one of the three holds for any pair of
// options: alphabetical "1" with variant "6" gives the first, "0" with "6" the second and "0" with
// "8" this one. So "keyJournalRegular" is built once in each case.
constexpr MenuCondition kSingleJournal =
    MenuCondition::allOf({optionIsNot(&P::WithAlphabeticalJournal, "1"), optionIsNot(&P::ClientType, "6")});
// Adds the receive form report after the payslips, where its own right ReportsReceiveFormReport
// enables it.
constexpr MenuCondition kReceiveFormReport = one(optionIs(&P::ViewReceiveFormReport, "1"));
// Stands on the retro journal, the retro work report and the separator above them, so that the
// group comes and goes as a whole. It needs a single company as well as the option.
constexpr MenuCondition kRetroReports =
    MenuCondition::allOf({optionIsNot(&P::IsMultipleCompany, "1"), optionIs(&P::ViewRetroReports, "1")});
// Does not ask for a single company, unlike kRetroReports, so "CBA Retro" can appear without the
// two retro reports. Its submenu is kOn: apart from the option, only the Reports right of the top
// menu governs it.
constexpr MenuCondition kCbaRetro = one(optionIs(&P::ViewCBARetroReports, "1"));
// Adds the two parts of the new BIR copy beside the company copy and the earlier BIR copy, which
// stay in the menu either way.
constexpr MenuCondition kNewBirAlphalist = one(optionIs(&P::BIRAlphalistFormat, "1"));
// The SSS, PhilHealth and Pag-IBIG monthly reports: split into alphabetical and departmental, or single.
constexpr MenuCondition kSplitBasicReports = MenuCondition::anyOf(
    {optionIs(&P::IsMultipleCompany, "1"), optionIs(&P::WithDepartmentalReportForBasicDeduction, "1")});
// The exact opposite of kSplitBasicReports: "neither" against "at least one". If both options are
// off, the plain SSS and Pag-IBIG items are added; if one of them is "1", the submenus are. The
// two conditions must change together, because both forms use the same report keys.
constexpr MenuCondition kSingleBasicReports = MenuCondition::allOf(
    {optionIsNot(&P::IsMultipleCompany, "1"), optionIsNot(&P::WithDepartmentalReportForBasicDeduction, "1")});
// Splits the PHIC report for variant 8 even where the two options ask for single reports. With
// both at "0" and ClientType "8", SSS has one plain item while PHIC has the alphabetical and
// departmental pair. The first two tests keep it from overlapping kSplitBasicReports, which adds
// the same keys.
constexpr MenuCondition kPhicMonthlyVariant8 =
    MenuCondition::allOf({optionIsNot(&P::IsMultipleCompany, "1"),
                          optionIsNot(&P::WithDepartmentalReportForBasicDeduction, "1"), optionIs(&P::ClientType, "8")});
// The case that remains: neither option is set and the variant is not 8. Together with
// kSplitBasicReports and kPhicMonthlyVariant8 it covers every setting once, so
// "keyPHICReportsMonthly" is in each build and its toolbar button always has a menu item.
constexpr MenuCondition kPhicMonthlySingle =
    MenuCondition::allOf({optionIsNot(&P::IsMultipleCompany, "1"),
                          optionIsNot(&P::WithDepartmentalReportForBasicDeduction, "1"), optionIsNot(&P::ClientType, "8")});
// Its rows hang under "keyPHICReportsMonthlyMain". In variant 8 that submenu is there in any case,
// through kSplitBasicReports or kPhicMonthlyVariant8. A change to either of these must keep it so,
// or the new form and its diskette lose their parent.
constexpr MenuCondition kNewPhicVariant8 =
    MenuCondition::allOf({optionIs(&P::WithPHICMonthlyReportNew, "1"), optionIs(&P::ClientType, "8")});
// Other variants may have no "keyPHICReportsMonthlyMain", as with kPhicMonthlySingle. The new
// report and its diskette therefore hang directly under "keyPHICReports", which is always added,
// and have keys of their own.
constexpr MenuCondition kNewPhicOtherVariants =
    MenuCondition::allOf({optionIs(&P::WithPHICMonthlyReportNew, "1"), optionIsNot(&P::ClientType, "8")});
// Adds the item and the separator after it. The item needs no right of its own, as
// ReportsPagibigReports governs the submenu above it.
constexpr MenuCondition kQkt00014 = one(optionIs(&P::ViewQKT00014, "1"));
// Stands on the PERAA submenu, its monthly report, the separator inside and the one that closes
// the group in &Reports. The right ReportsPERAAReports sits on the submenu only.
constexpr MenuCondition kPeraa = one(optionIs(&P::ViewPeraaReport, "1"));
// Repeats the PERAA option beside the company test. With the company test alone, a site without
// PERAA would build the loan submenu with no "keyPERAAReports" to hang it under.
constexpr MenuCondition kPeraaMultiCompany =
    MenuCondition::allOf({optionIs(&P::ViewPeraaReport, "1"), optionIs(&P::IsMultipleCompany, "1")});
// The counterpart for one company: the loan report is a plain item instead of a submenu with two
// orders. Both forms contain "keyPERAALoanMonthlyReport", and the opposite company tests keep it
// to one per build.
constexpr MenuCondition kPeraaSingleCompany =
    MenuCondition::allOf({optionIs(&P::ViewPeraaReport, "1"), optionIsNot(&P::IsMultipleCompany, "1")});
// Adds the projected 13th-month submenu and its first report. The submenu is always enabled, so
// the right is asked on the items inside it. The toolbar's last button has the key of that report
// and is disabled while the option is off.
constexpr MenuCondition kProjected13 = one(optionIs(&P::VwProjected13, "1"));
// Reads another option than the submenu its rows hang under, so the half reports are reachable
// only when VwProjected13 is "1" too. Their keys begin with a capital K, and keys are compared
// exactly, so they must be written the same way wherever they are looked up.
constexpr MenuCondition kProjected13Halves = one(optionIs(&P::IncludeProjected13months, "1"));
// Added unless the site says "0": a missing row adds it.
constexpr MenuCondition kTabularLoanReport =
    MenuCondition::allOf({optionIsNot(&P::IsMultipleCompany, "1"), optionIsNot(&P::ViewTabularLoanReport, "0")});
// Covers the longevity steps under &File and the longevity submenu under &Reports. Both take the
// same right, ViewLongevity, so this one option and one right open or close the entry and the
// reports together.
constexpr MenuCondition kLongevity = one(optionIs(&P::VwLongevity, "1"));

// Parent, key, caption, kind, enabled, visible, added (and the one shortcut). Under &File, &Setup,
// &Activities and &Reports an item's right is mostly the menu's word followed by its key without
// "key" (FileEmployeesIndividual for "keyEmployeesIndividual"); deeper items are mostly always
// enabled and reached only through their enabled parent. Some keys stand in two or three rows
// under complementary conditions: one build adds at most one of them.
//
// Two groups of items may be added under a parent that the same build does not add: the projected
// 13th-month half reports and "Compute Remaining Months" when the projected 13th-month submenu is
// off. They stay unreachable, as they always were.
constexpr MenuRow kRows[] = {
    // &File
    {"", "keyFile", "&File", Sub, right(&U::File), kShown, kAlways},
    {"keyFile", "keyEmployeesIndividual", "Employees File...",
     Cmd, right(&U::FileEmployeesIndividual), kShown, kAlways},
    {"keyFile", "keyEmployeesDepartment", "Employees File by Department...", Cmd, kOn, kHidden, kAlways},
    {"keyFile", "keyPayrollBuildFile", "&Payslip File...", Cmd, right(&U::FilePayrollBuildFile), kShown, kAlways},
    {"keyFile", "", "", Sep, kOn, kShown, kAlways},
    {"keyFile", "keyEmployeeSalaryDeduction", "Post Salary Deduction",
     Cmd, right(&U::FileEmployeeSalaryDeduction), kShowPostSalaryDeduction, kAlways},
    {"keyFile", "keyEmployeesData", "Employee Payroll Data", Sub, right(&U::FileEmployeesData), kShown, kAlways},
    {"keyEmployeesData", "keyEmployeeLoans", "Loans", Sub, kOn, kShown, kAlways},
    {"keyEmployeeLoans", "keyEmployeesLoansIndividual", "Individual", Cmd, kOn, kShown, kAlways},
    {"keyEmployeeLoans", "keyEmployeesLoansDepartment", "Departmental", Cmd, kOn, kHidden, kAlways},
    {"keyEmployeeLoans", "keyEmployeesLoansTabular", "Tabular...", Cmd, kOn, kShown, kAlways},
    {"keyEmployeesData", "keyEmployeeInsurance", "Insurances", Sub, kOn, kShown, kAlways},
    {"keyEmployeeInsurance", "keyEmployeesInsurancesIndividual", "Individual", Cmd, kOn, kShown, kAlways},
    {"keyEmployeeInsurance", "keyEmployeesInsurancesDepartment", "Departmental", Cmd, kOn, kHidden, kAlways},
    {"keyEmployeeInsurance", "keyEmployeesInsurancesTabular", "Tabular...", Cmd, kOff, kShown, kAlways},
    {"keyEmployeesData", "keyEmployeeOtherEarnings", "Other Earnings", Sub, kOn, kShown, kAlways},
    {"keyEmployeeOtherEarnings", "keyEmployeesOtherEarningsIndividual", "Individual", Cmd, kOn, kShown, kAlways},
    {"keyEmployeeOtherEarnings", "keyEmployeesOtherEarningsDepartment", "Departmental", Cmd, kOn, kHidden, kAlways},
    {"keyEmployeeOtherEarnings", "keyEmployeesOtherEarningsTabular", "Tabular...", Cmd, kOn, kShown, kAlways},
    {"keyEmployeesData", "keyEmployeeOtherDeductions", "Other Deductions", Sub, kOn, kShown, kAlways},
    {"keyEmployeeOtherDeductions", "keyEmployeesOtherDeductionsIndividual", "Individual", Cmd, kOn, kShown, kAlways},
    {"keyEmployeeOtherDeductions", "keyEmployeesOtherDeductionsDepartment", "Departmental",
     Cmd, kOn, kHidden, kAlways},
    {"keyEmployeeOtherDeductions", "keyEmployeesEarningDeductionsTabular", "Tabular...", Cmd, kOn, kShown, kAlways},
    {"keyEmployeesData", "keyEarningsDeductionEntry", "Other Earnings/Deductions Batch Entry",
     Cmd, kOn, kShown, kAlways},
    {"keyFile", "keyEmployeesAllowanceIndividual", "Allowances",
     Cmd, right(&U::FileEmployeesAllowanceIndividual), kShown, kAllowanceOnPayroll},
    {"keyFile", "keyEmployeesAllowanceDepartment", "Allowances by Department", Cmd, kOn, kHidden, kAlways},
    {"keyFile", "", "", Sep, kOn, kShown, kSingleCompany},
    {"keyFile", "keyPayrollData", "Allowances, Loans...", Cmd, right(&U::FilePayrollData), kShown, kSingleCompany},
    {"keyFile", "keyPayrollDataDepartment", "Allowances, Loans... by Department", Cmd, kOn, kHidden, kAlways},
    // Variant 8's time-keeping. The five sheets and the worksheet import have no other way in than
    // these items: the three "Tabular Entry..." items are enabled, and the lates, working-days and
    // import items are added.
    {"keyFile", "", "", Sep, kOn, kShown, kVariant8},
    {"keyFile", "keyEmployeesAttendanceEntry", "Absences", Sub, kOn, kShown, kVariant8},
    {"keyEmployeesAttendanceEntry", "keyEmployeesAttendanceIndividual", "Individual Entry",
     Cmd, kOn, kShown, kVariant8},
    {"keyEmployeesAttendanceEntry", "keyEmployeesAttendanceDepartment", "Departmental Entry",
     Cmd, kOn, kHidden, kVariant8},
    {"keyEmployeesAttendanceEntry", "", "", Sep, kOn, kShown, kVariant8},
    {"keyEmployeesAttendanceEntry", "keyEmployeesAttendanceTabular", "Tabular Entry...",
     Cmd, kOn, kShown, kVariant8},
    {"keyEmployeesAttendanceEntry", "keyEmployeesAttendanceImport", "Import from Worksheet...",
     Cmd, kOn, kShown, kVariant8},
    {"keyFile", "keyEmployeesOvertimeEntry", "Overtime", Sub, kOn, kShown, kVariant8},
    {"keyEmployeesOvertimeEntry", "keyEmployeesOvertimeIndividual", "Individual Entry", Cmd, kOn, kShown, kVariant8},
    {"keyEmployeesOvertimeEntry", "keyEmployeesOvertimeDepartment", "Departmental Entry",
     Cmd, kOn, kHidden, kVariant8},
    {"keyEmployeesOvertimeEntry", "", "", Sep, kOn, kShown, kVariant8},
    {"keyEmployeesOvertimeEntry", "keyEmployeesOvertimeTabular", "Tabular Entry...", Cmd, kOn, kShown, kVariant8},
    {"keyEmployeesOvertimeEntry", "keyEmployeesOvertimeImport", "Import from Worksheet...",
     Cmd, kOn, kShown, kVariant8},
    {"keyFile", "keyEmployeesNightDiffEntry", "Night Differential", Sub, kOn, kShown, kVariant8},
    {"keyEmployeesNightDiffEntry", "keyEmployeesNightDiffIndividual", "Individual Entry",
     Cmd, kOn, kShown, kVariant8},
    {"keyEmployeesNightDiffEntry", "keyEmployeesNightDiffDepartment", "Departmental Entry",
     Cmd, kOn, kHidden, kVariant8},
    {"keyEmployeesNightDiffEntry", "", "", Sep, kOn, kShown, kVariant8},
    {"keyEmployeesNightDiffEntry", "keyEmployeesNightDiffTabular", "Tabular Entry...", Cmd, kOn, kShown, kVariant8},
    {"keyEmployeesNightDiffEntry", "keyEmployeesNightDiffImport", "Import from Worksheet...",
     Cmd, kOn, kShown, kVariant8},
    {"keyFile", "keyEmployeesUndertimeTabular", "Lates / Undertime Tabular Entry...", Cmd, kOn, kShown, kVariant8},
    {"keyFile", "keyEmployeesWorkDaysTabular", "Working Days Tabular Entry...", Cmd, kOn, kShown, kVariant8},
    // The service record is opened from the employee file; its two items only give the record's
    // own F9 and F10 their keys.
    {"keyFile", "keyEmployeesServiceRecordIndividual", "Service Record", Cmd, kOn, kHidden, kAlways},
    {"keyFile", "keyEmployeesServiceRecordDepartment", "Service Record by Department", Cmd, kOn, kHidden, kAlways},
    // Longevity steps have no other way in.
    {"keyFile", "keyEmployeesLongevityStepsIndividual", "Longevity Steps", Cmd, right(&U::ViewLongevity), kShown, kLongevity},
    {"keyFile", "", "", Sep, kOn, kShown, kAlways},
    {"keyFile", "keyRemittanceEntry", "O.R. Remittance", Cmd, right(&U::FileRemittanceEntry), kShown, kAlways},
    {"keyFile", "", "", Sep, kOn, kShown, kAlways},
    {"keyFile", "keyExit", "E&xit", Cmd, kOn, kShown, kAlways, kAltQ},

    // &Setup
    {"", "keySetup", "&Setup", Sub, right(&U::Setup), kShown, kAlways},
    {"keySetup", "keyCompanyProfile", "Company Profile...", Cmd, right(&U::SetupCompanyProfile), kShown, kAlways},
    {"keySetup", "keySwitchCompany", "Switch Company", Cmd, right(&U::SetupSwitchCompany), kMultiCompany, kAlways},
    {"keySetup", "", "", Sep, kOn, kShown, kAlways},
    {"keySetup", "keyEmployeeSelection", "Employee Selection...",
     Cmd, right(&U::SetupEmployeeSelection), kShown, kAlways},
    {"keySetup", "", "", Sep, kOn, kShown, kAlways},
    {"keySetup", "keyEmployeeMerge", "Communication...", Cmd, right(&U::SetupEmployeeMerge), kShown, kAlways},
    // The maintenance lists have a submenu of their own under the key that their rights row always
    // named ("keyBuildFile", right SetupBuildFile); they used to hang under that key with no item
    // carrying it, so no one could reach them.
    {"keySetup", "keyBuildFile", "Maintenance Lists", Sub, right(&U::SetupBuildFile), kShown, kAlways},
    {"keyBuildFile", "keyDepartmentFile", "&Departments", Cmd, kOn, kShown, kAlways},
    {"keyBuildFile", "keyPositionFile", "&Positions", Cmd, kOn, kShown, kAlways},
    {"keyBuildFile", "keyEmployeeRepGroupFile", "&Report Groups", Cmd, kOn, kShown, kAlways},
    {"keyBuildFile", "keyEmploymentStatusFile", "&Employee Status", Cmd, kOn, kShown, kAlways},
    {"keyBuildFile", "keyCivilStatusFile", "&Civil Status", Cmd, kOn, kShown, kAlways},
    {"keyBuildFile", "keyReligionFile", "&Religions List", Cmd, kOn, kShown, kAlways},
    {"keyBuildFile", "keyGenderFile", "&Genders List", Cmd, kOn, kShown, kAlways},
    {"keyBuildFile", "keyNationalityFile", "&Nationality List", Cmd, kOn, kShown, kAlways},
    {"keyBuildFile", "keyRelationshipFile", "&Relationships List", Cmd, kOn, kShown, kAlways},
    {"keySetup", "", "", Sep, kOn, kShown, kAlways},
    {"keySetup", "keySetupTables", "Payroll Tables", Sub, right(&U::SetupSetupTables), kShown, kAlways},
    {"keySetupTables", "keyTaxTable", "General Tax Table", Cmd, kOn, kShown, kAlways},
    {"keySetupTables", "keyAnnualTaxTable", "Annual Tax Table", Cmd, kOn, kShown, kAlways},
    {"keySetupTables", "", "", Sep, kOn, kShown, kAlways},
    {"keySetupTables", "keySSSTable", "SSS Table", Cmd, kOn, kShown, kAlways},
    {"keySetupTables", "keyMedicareTable", "PHIC Table", Cmd, kOn, kShown, kAlways},
    {"keySetupTables", "", "", Sep, kOn, kShown, kAlways},
    {"keySetupTables", "keySalaryTable", "&Salary Table", Cmd, kOn, kShown, kAlways},
    {"keySetup", "", "", Sep, kOn, kShowHierarchy, kSingleCompany},
    {"keySetup", "keyNegativeHierarchy", "Negative Netpay Hierarchy",
     Cmd, right(&U::SetupHierarchy), kShowHierarchy, kSingleCompany},

    // &Activities
    {"", "keyActivities", "&Activities", Sub, right(&U::Activities), kShown, kAlways},
    {"keyActivities", "keySetPayrollDate", "&Set Payroll Date...",
     Cmd, right(&U::ActivitiesSetPayrollDate), kShown, kAlways},
    {"keyActivities", "keySetCurrentHalf", "&Switch Month Half",
     Cmd, right(&U::ActivitiesSetCurrentHalf), kShown, kAlways},
    {"keyActivities", "", "", Sep, kOn, kShown, kAlways},
    {"keyActivities", "keyDataEntryIndividual", "&Payroll Data Entry",
     Cmd, right(&U::ActivitiesDataEntryIndividual), kShown, kAlways},
    {"keyActivities", "keyDataEntryDepartment", "&Payroll Data Entry by Department", Cmd, kOn, kHidden, kAlways},
    {"keyActivities", "keyPayrollDataEntryStatus", "Payroll Data Entry Status",
     Cmd, right(&U::ActivitiesPayrollDataEntryStatus), kShown, kDataEntryStatus},
    {"keyActivities", "keyRemindComputationStatus", "&Inactive Computation Status",
     Cmd, right(&U::ActivitiesRemindComputationStatus), kShown, kInactiveComputation},
    {"keyActivities", "keyProcessPayroll", "&Process Payroll",
     Cmd, right(&U::ActivitiesProcessPayroll), kShown, kAlways},
    {"keyActivities", "keyProcessPayrollIndividual", "&Process Payroll (Individual)",
     Cmd, right(&U::ActivitiesProcessPayrollIndividual), kShowProcessPayrollIndividual, kAlways},
    {"keyActivities", "keyViewProcessedIndividual", "&View Processed Data...",
     Cmd, right(&U::ActivitiesViewProcessedIndividual), kShown, kAlways},
    {"keyActivities", "keyViewProcessedDepartment", "&View Processed Data Department...", Cmd, kOn, kHidden, kAlways},
    {"keyActivities", "keyViewNegativeNetPays", "&View Negative Netpays...",
     Cmd, right(&U::ActivitiesViewNegativeNetPays), kShown, kAlways},
    {"keyActivities", "", "", Sep, kOn, kShown, kAlways},
    {"keyActivities", "keyManualEntryIndividual", "&Manual Payroll Data Entry...",
     Cmd, right(&U::ActivitiesManualEntryIndividual), kShown, kAlways},
    {"keyActivities", "keyManualEntryDepartment", "&Manual Payroll Data Entry Department...",
     Cmd, kOn, kHidden, kAlways},
    {"keyActivities", "", "", Sep, kOn, kShown, kAlways},
    {"keyActivities", "keyProcessTax", "&Process Projected Tax",
     Cmd, right(&U::ActivitiesProcessTax), kShown, kAlways},
    {"keyActivities", "keyAccumulateData", "&Accumulate Data",
     Cmd, right(&U::ActivitiesAccumulateData), kShown, kAlways},
    {"keyActivities", "keyUploadSalaryDeduction", "Upload Salary Deduction",
     Cmd, right(&U::ActivitiesUploadSalaryDeduction), kShowUploadSalaryDeduction, kAlways},
    {"keyActivities", "", "", Sep, kOn, kShown, kAlways},
    {"keyActivities", "keyProcessRetro", "Process Retro", Cmd, right(&U::ActivitiesProcessRetro), kShown, kAlways},
    {"keyActivities", "keyCloseYear", "&Close Year (Year-End)", Cmd, right(&U::ActivitiesCloseYear), kShown, kAlways},

    // &Reports
    {"", "keyReport", "&Reports", Sub, right(&U::Reports), kShown, kAlways},
    {"keyReport", "keyTimeForm", "Payroll Time Form", Cmd, right(&U::ReportsTimeForm), kShown, kTimeFormReport},
    {"keyReport", "keyCertification", "Certificates", Cmd, right(&U::ReportsCertification), kShown, kAlways},
    {"keyReport", "keyReportsLeavesFee", "Leaves Fee", Cmd, right(&U::ReportsLeavesFee), kShown, kLeavesFee},
    {"keyReport", "", "", Sep, kOn, kShown, kSingleCompany},
    {"keyReport", "keyDTRReports", "DTR Reports", Sub, right(&U::ReportsDTRReports), kShown, kDtrReports},
    {"keyDTRReports", "keyDTRReportsAbsences", "Absences", Sub, kOn, kShown, kDtrReports},
    {"keyDTRReportsAbsences", "keyDTRReportsAbsencesMonthly", "Monthly Report", Cmd, kOn, kShown, kDtrReports},
    {"keyDTRReports", "keyDTRReportsOvertime", "Overtime", Sub, kOn, kShown, kDtrReports},
    {"keyDTRReportsOvertime", "keyDTRReportsOvertimeMonthly", "Monthly Report", Cmd, kOn, kShown, kDtrReports},
    {"keyDTRReportsOvertime", "keyOvertimeSummary", "Overtime Summary", Cmd, kOn, kShown, kDtrReports},
    {"keyDTRReports", "keyDTRReportsNightDiff", "Night Differential", Sub, kOn, kShown, kDtrReports},
    {"keyDTRReportsNightDiff", "keyDTRReportsNightDiffMonthly", "Monthly Report", Cmd, kOn, kShown, kDtrReports},
    {"keyReport", "", "", Sep, kOn, kShown, kDtrReports},
    {"keyReport", "keyPayrollDataReport", "Payroll Data", Cmd, right(&U::ReportsPayrollDataReport), kShown, kAlways},
    {"keyReport", "keyPayrollDataReport_less", "Payroll Data Work Days",
     Cmd, right(&U::ReportsPayrollDataReport), kShown, kVariant6},
    {"keyReport", "keyJournalMain", "Payroll Register Journal",
     Sub, right(&U::ReportsJournalRegular), kShown, kAlphabeticalJournal},
    {"keyJournalMain", "keyJournalRegularA2Z", "Alphabetical", Cmd, kOn, kShown, kAlphabeticalJournal},
    {"keyJournalMain", "keyJournalRegular", "Departmental", Cmd, kOn, kShown, kAlphabeticalJournal},
    {"keyReport", "keyJournalMain", "Payroll Register Journal",
     Sub, right(&U::ReportsJournalRegular), kShown, kVariant6Journal},
    {"keyJournalMain", "keyJournalRegular", "Payroll Register Journal",
     Cmd, right(&U::ReportsJournalRegular), kShown, kVariant6Journal},
    {"keyJournalMain", "keyJournalRegular_ComCopy", "Payroll Register Journal - Company Copy",
     Cmd, right(&U::ReportsJournalRegular), kShown, kVariant6Journal},
    {"keyReport", "keyJournalRegular", "Payroll Register Journal",
     Cmd, right(&U::ReportsJournalRegular), kShown, kSingleJournal},
    {"keyReport", "keyJournalSummary", "Payroll Register Journal Summary",
     Cmd, right(&U::ReportsJournalSummary), kShown, kAlways},
    {"keyReport", "keyJournalPersonalDeduction", "Personal Deductions Journal",
     Cmd, right(&U::ReportsJournalPersonalDeduction), kShown, kAlways},
    {"keyReport", "keyJournalBasicDeduction", "Basic Deductions Journal",
     Cmd, right(&U::ReportsJournalBasicDeduction), kShown, kAlways},
    {"keyReport", "keyPayslip", "Payslips", Cmd, right(&U::ReportsPayslip), kShown, kAlways},
    {"keyReport", "keyReceiveFormReport", "Receive Form Report",
     Cmd, right(&U::ReportsReceiveFormReport), kShown, kReceiveFormReport},
    {"keyReport", "keyPayrollSchedule", "Payroll Schedule", Cmd, right(&U::ReportsPayrollSchedule), kShown, kAlways},
    {"keyReport", "keyManualEntryReport", "Manual Data Entry",
     Cmd, right(&U::ReportsManualDataEntry), kShown, kSingleCompany},
    {"keyReport", "", "", Sep, kOn, kShown, kRetroReports},
    {"keyReport", "keyRetroJournal", "Retro Journal", Cmd, right(&U::ReportsRetroJournal), kShown, kRetroReports},
    {"keyReport", "keyRetroDetails", "Retro Work Report", Cmd, right(&U::ReportsRetroDetails), kShown, kRetroReports},
    {"keyReport", "keyCBARetro", "CBA Retro", Sub, kOn, kShown, kCbaRetro},
    {"keyCBARetro", "keyCBARetroJournal", "Journal", Cmd, kOn, kShown, kCbaRetro},
    {"keyCBARetro", "keyCBARetroPayslip", "Payslip", Cmd, kOn, kShown, kCbaRetro},
    {"keyCBARetro", "keyCBARetroDiskette", "ATM Diskette", Cmd, kOn, kShown, kCbaRetro},
    {"keyCBARetro", "keyCBARetroCash", "Cash", Cmd, kOn, kShown, kCbaRetro},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyEmployeeJournal", "Employee Journal", Cmd, right(&U::ReportsEmployeeJournal), kShown, kAlways},
    {"keyReport", "keyJournalBasicDeductionSummary", "Basic Deductions Summary",
     Cmd, right(&U::ReportsJournalBasicDeductionSummary), kShown, kAlways},
    {"keyReport", "keyBreakdown", "Payroll Breakdown", Cmd, right(&U::ReportsBreakdown), kShown, kAlways},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyBankRemittance", "Bank Remittance", Sub, right(&U::ReportsBankRemittance), kShown, kAlways},
    {"keyBankRemittance", "keyBankRemittancePrint", "Print-out", Sub, kOn, kShown, kAlways},
    {"keyBankRemittancePrint", "keyBankRemittancePrintA2Z", "Alphabetical", Cmd, kOn, kShown, kAlways},
    {"keyBankRemittancePrint", "keyBankRemittancePrintDepartment", "Departmental", Cmd, kOn, kShown, kAlways},
    {"keyBankRemittance", "", "", Sep, kOn, kShown, kAlways},
    {"keyBankRemittance", "keyBankRemittanceDisk", "ATM Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyBankRemittance", "keyBankRemittanceDiskControl", "Control Report", Cmd, kOn, kShown, kAlways},
    {"keyBankRemittance", "keyBankRemittanceDiskTransmittal", "Transmittal", Cmd, kOn, kShown, kAlways},
    {"keyBankRemittance", "", "", Sep, kOn, kShowUcpb, kAlways},
    {"keyBankRemittance", "keyBankRemittanceUCPB", "UCPB", Sub, kOn, kShowUcpb, kAlways},
    {"keyBankRemittanceUCPB", "keyBankRemittanceUCPBPrint", "Print-out", Sub, kOn, kShown, kAlways},
    {"keyBankRemittanceUCPBPrint", "keyBankRemittanceUCPBPrintA2Z", "Alphabetical", Cmd, kOn, kShown, kAlways},
    {"keyBankRemittanceUCPBPrint", "keyBankRemittanceUCPBPrintDepartment", "Departmental", Cmd, kOn, kShown, kAlways},
    {"keyBankRemittanceUCPB", "", "", Sep, kOn, kShown, kAlways},
    {"keyBankRemittanceUCPB", "keyBankRemittanceUCPBDisk", "ATM Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyReport", "keyCashReport", "Cash Report", Sub, right(&U::ReportsCashReport), kShown, kAlways},
    {"keyCashReport", "keyCashReportA2Z", "Alphabetical", Cmd, kOn, kShown, kAlways},
    {"keyCashReport", "keyCashReportDepartment", "Departmental", Cmd, kOn, kShown, kAlways},
    {"keyCashReport", "keyCashReportDenomination", "Denomination", Cmd, kOn, kShown, kAlways},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyTaxReports", "Tax Reports", Sub, right(&U::ReportsTaxReports), kShown, kAlways},
    {"keyTaxReports", "keyTaxReportsMonthlyMain", "Monthly ( Company )", Sub, kOn, kShown, kMultiCompany},
    {"keyTaxReportsMonthlyMain", "keyTaxReportsMonthly", "Alphabetical", Cmd, kOn, kShown, kMultiCompany},
    {"keyTaxReportsMonthlyMain", "keyTaxReportsMonthlyDepartmental", "Departmental", Cmd, kOn, kShown, kMultiCompany},
    {"keyTaxReports", "keyTaxReportsMonthly", "Monthly ( Company )", Cmd, kOn, kShown, kSingleCompany},
    {"keyTaxReports", "keyTaxReportsMonthlyBIR", "Monthly ( BIR )", Cmd, kOn, kShown, kAlways},
    {"keyTaxReports", "keyTaxReportsMonthlySummary", "Monthly Summary", Cmd, kOn, kShown, kAlways},
    {"keyTaxReports", "", "", Sep, kOn, kShown, kAlways},
    {"keyTaxReports", "keyTaxReportsProjected", "Projected Tax Report", Cmd, kOn, kShown, kAlways},
    {"keyTaxReports", "", "", Sep, kOn, kShown, kAlways},
    {"keyTaxReports", "keyTaxReportsAnnual", "Annual Tax Reports", Sub, kOn, kShown, kAlways},
    {"keyTaxReportsAnnual", "keyTaxReportsAnnualAdjustmentIndividual", "View/Adjust Tax Due",
     Cmd, kOn, kShown, kAlways},
    {"keyTaxReportsAnnual", "", "", Sep, kOn, kShown, kAlways},
    {"keyTaxReportsAnnual", "keyTaxReportsAnnualAlpahalist", "Alphalist Report", Sub, kOn, kShown, kAlways},
    {"keyTaxReportsAnnualAlpahalist", "keyTaxReportsAnnualAlpahalistPrint", "Company Copy",
     Cmd, kOn, kShown, kAlways},
    {"keyTaxReportsAnnualAlpahalist", "keyTaxReportsAnnualAlpahalistPrintBIR", "BIR Copy", Cmd, kOn, kShown, kAlways},
    {"keyTaxReportsAnnualAlpahalist", "keyTaxReportsAnnualAlpahalistPrintBIR_Part1", "New BIR Copy Part 1",
     Cmd, kOn, kShown, kNewBirAlphalist},
    {"keyTaxReportsAnnualAlpahalist", "keyTaxReportsAnnualAlpahalistPrintBIR_Part2", "New BIR Copy Part 2",
     Cmd, kOn, kShown, kNewBirAlphalist},
    {"keyTaxReportsAnnualAlpahalist", "", "", Sep, kOn, kShown, kAlways},
    {"keyTaxReportsAnnualAlpahalist", "keyTaxReportsAnnualAlpahalistDisk", "Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyTaxReportsAnnual", "", "", Sep, kOn, kShown, kAlways},
    {"keyTaxReportsAnnual", "keyTaxReportsW2", "W2 Form", Cmd, kOn, kNotVariant8, kAlways},
    {"keyTaxReportsAnnual", "keyTaxReportsJointCertificate", "Joint Certification", Cmd, kOn, kShown, kAlways},
    {"keyTaxReportsAnnual", "keyTaxReportsManualW2", "W2 Form", Cmd, kOn, kShown, kVariant8},
    {"keyTaxReportsAnnual", "keyTaxReportsManualResigned", "Alphalist Schedule 7.1 - Terminated Before Dec. 31",
     Cmd, kOn, kShown, kVariant8},
    {"keyTaxReportsAnnual", "keyTaxReportsManualRegular", "Alphalist Schedule 7.3 - Regular",
     Cmd, kOn, kShown, kVariant8},
    {"keyTaxReportsAnnual", "keyTaxReportsManualMinWage", "Alphalist Schedule 7.5 - Minimum Wage Earners",
     Cmd, kOn, kShown, kVariant8},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keySSSReports", "SSS Report", Sub, right(&U::ReportsSSSReports), kShown, kAlways},
    {"keySSSReports", "keySSSReportsMonthlyMain", "SSS Monthly Report", Sub, kOn, kShown, kSplitBasicReports},
    {"keySSSReportsMonthlyMain", "keySSSReportsMonthly", "Alphabetical", Cmd, kOn, kShown, kSplitBasicReports},
    {"keySSSReportsMonthlyMain", "keySSSReportsMonthlyDepartmental", "Departmental",
     Cmd, kOn, kShown, kSplitBasicReports},
    {"keySSSReports", "keySSSReportsMonthly", "SSS Monthly Report", Cmd, kOn, kShown, kSingleBasicReports},
    {"keySSSReports", "keySSSReportsMonthlySummary", "SSS Monthly Summary", Cmd, kOn, kShown, kAlways},
    {"keySSSReports", "keySSSReportsMonthlyDisketteRemittance", "Monthly Diskette Remittance",
     Sub, kOn, kShown, kAlways},
    {"keySSSReportsMonthlyDisketteRemittance", "keySSSReportsMonthlyDiskette", "Diskette", Cmd, kOn, kShown, kAlways},
    {"keySSSReportsMonthlyDisketteRemittance", "keySSSReportsMonthlyDiskettePrintout", "Transmittal",
     Cmd, kOn, kShown, kAlways},
    {"keySSSReports", "keySSSReportsMonthlyLoanMain", "SSS Loan Monthly Report", Sub, kOn, kShown, kMultiCompany},
    {"keySSSReportsMonthlyLoanMain", "keySSSReportsMonthlyLoan", "Alphabetical", Cmd, kOn, kShown, kMultiCompany},
    {"keySSSReportsMonthlyLoanMain", "keySSSReportsMonthlyLoanDepartmental", "Departmental",
     Cmd, kOn, kShown, kMultiCompany},
    {"keySSSReports", "keySSSReportsMonthlyLoan", "SSS Loan Monthly Report", Cmd, kOn, kShown, kSingleCompany},
    {"keySSSReports", "keySSSReportsMonthlyLoanDisk", "SSS Loan Monthly Remittance", Sub, kOn, kShown, kAlways},
    {"keySSSReportsMonthlyLoanDisk", "keySSSLoanDiskette", "Diskette", Cmd, kOn, kShown, kAlways},
    {"keySSSReportsMonthlyLoanDisk", "keySSSLoanPrintOut", "Transmittal", Cmd, kOn, kShown, kAlways},
    {"keySSSReports", "keySSSReportsQuarterly", "SSS Quarterly Reports", Sub, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterly", "keySSSReportsQuarterlyPrint", "Print-out", Sub, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterlyPrint", "keySSSReportsQuarterlyPrint1", "First Quarter",
     Cmd, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterlyPrint", "keySSSReportsQuarterlyPrint2", "Second Quarter",
     Cmd, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterlyPrint", "keySSSReportsQuarterlyPrint3", "Third Quarter",
     Cmd, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterlyPrint", "keySSSReportsQuarterlyPrint4", "Fourth Quarter",
     Cmd, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterly", "", "", Sep, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterly", "keySSSReportsQuarterlyDisk", "Diskette", Sub, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterlyDisk", "keySSSReportsQuarterlyDisk1", "First Quarter", Cmd, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterlyDisk", "keySSSReportsQuarterlyDisk2", "Second Quarter", Cmd, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterlyDisk", "keySSSReportsQuarterlyDisk3", "Third Quarter", Cmd, kOn, kShown, kSingleCompany},
    {"keySSSReportsQuarterlyDisk", "keySSSReportsQuarterlyDisk4", "Fourth Quarter", Cmd, kOn, kShown, kSingleCompany},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyPHICReports", "PHIC Reports", Sub, right(&U::ReportsPHICReports), kShown, kAlways},
    {"keyPHICReports", "keyPHICReportsMonthlyMain", "PHIC Monthly Report", Sub, kOn, kShown, kSplitBasicReports},
    {"keyPHICReportsMonthlyMain", "keyPHICReportsMonthly", "Alphabetical", Cmd, kOn, kShown, kSplitBasicReports},
    {"keyPHICReportsMonthlyMain", "keyPHICReportsMonthlyDepartmental", "Departmental",
     Cmd, kOn, kShown, kSplitBasicReports},
    {"keyPHICReports", "keyPHICReportsMonthlyMain", "PHIC Monthly Report", Sub, kOn, kShown, kPhicMonthlyVariant8},
    {"keyPHICReportsMonthlyMain", "keyPHICReportsMonthly", "Alphabetical", Cmd, kOn, kShown, kPhicMonthlyVariant8},
    {"keyPHICReportsMonthlyMain", "keyPHICReportsMonthlyDepartmental", "Departmental",
     Cmd, kOn, kShown, kPhicMonthlyVariant8},
    {"keyPHICReports", "keyPHICReportsMonthly", "PHIC Monthly Report", Cmd, kOn, kShown, kPhicMonthlySingle},
    {"keyPHICReportsMonthlyMain", "", "", Sep, kOn, kShown, kNewPhicVariant8},
    {"keyPHICReportsMonthlyMain", "keyPHICReportsMonthlyPrint", "New RF-1 Form", Cmd, kOn, kShown, kNewPhicVariant8},
    {"keyPHICReportsMonthlyMain", "keyPHICReportsMonthlyDisk", "Diskette...", Cmd, kOn, kShown, kNewPhicVariant8},
    {"keyPHICReports", "keyPHICReportsMonthlyNew", "PHIC Monthly Report (New)",
     Cmd, kOn, kShown, kNewPhicOtherVariants},
    {"keyPHICReports", "keyPHICReportsMonthlyDisketteNew", "PHIC Monthly Report Diskette (New)",
     Cmd, kOn, kShown, kNewPhicOtherVariants},
    {"keyPHICReports", "keyPHICReportsMonthlySummary", "PHIC Monthly Summary", Cmd, kOn, kShown, kNotVariant8},
    {"keyPHICReports", "keyPHICReportsQuarterly", "PHIC Quarterly Reports", Sub, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly", "keyPHICReportsQuarterly1", "First Quarter", Sub, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly1", "keyPHICReportsQuarterlyPrint1", "Print-out", Cmd, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly1", "keyPHICReportsQuarterlyDisk1", "Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly", "keyPHICReportsQuarterly2", "Second Quarter", Sub, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly2", "keyPHICReportsQuarterlyPrint2", "Print-out", Cmd, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly2", "keyPHICReportsQuarterlyDisk2", "Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly", "keyPHICReportsQuarterly3", "Third Quarter", Sub, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly3", "keyPHICReportsQuarterlyPrint3", "Print-out", Cmd, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly3", "keyPHICReportsQuarterlyDisk3", "Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly", "keyPHICReportsQuarterly4", "Fourth Quarter", Sub, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly4", "keyPHICReportsQuarterlyPrint4", "Print-out", Cmd, kOn, kShown, kAlways},
    {"keyPHICReportsQuarterly4", "keyPHICReportsQuarterlyDisk4", "Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyPagibigReports", "Pag-ibig Reports", Sub, right(&U::ReportsPagibigReports), kShown, kAlways},
    {"keyPagibigReports", "keyPagibigReportsOld", "Old Reports", Sub, kOn, kShown, kAlways},
    {"keyPagibigReportsOld", "keyPagibigReportsOldPrintMain", "Print-out", Sub, kOn, kShown, kSplitBasicReports},
    {"keyPagibigReportsOldPrintMain", "keyPagibigReportsOldPrint", "Alphabetical",
     Cmd, kOn, kShown, kSplitBasicReports},
    {"keyPagibigReportsOldPrintMain", "keyPagibigReportsOldPrintDepartmental", "Departmental",
     Cmd, kOn, kShown, kSplitBasicReports},
    {"keyPagibigReportsOld", "keyPagibigReportsOldPrint", "Print-out", Cmd, kOn, kShown, kSingleBasicReports},
    {"keyPagibigReportsOld", "keyPagibigReportsOldPrintSummary", "Summary", Cmd, kOn, kShown, kAlways},
    {"keyPagibigReportsOld", "", "", Sep, kOn, kShown, kAlways},
    {"keyPagibigReportsOld", "keyPagibigReportsOldDisk", "Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyPagibigReports", "", "", Sep, kOn, kShown, kAlways},
    {"keyPagibigReports", "keyPagibigReportsNewFormat", "New Reports", Sub, kOn, kShown, kAlways},
    {"keyPagibigReportsNewFormat", "keyPagibigReportsNewFormatFund", "Funds And Loans", Sub, kOn, kShown, kAlways},
    {"keyPagibigReportsNewFormatFund", "keyPagibigReportsNewFormatDiskFund", "Diskette (with Hardcopy)...",
     Cmd, kOn, kShown, kAlways},
    {"keyPagibigReportsNewFormat", "keyPagibigReportsNewFormatTIN", "TIN and Birthdate", Sub, kOn, kShown, kAlways},
    {"keyPagibigReportsNewFormatTIN", "keyPagibigReportsNewFormatPrint", "Print-out", Cmd, kOn, kShown, kAlways},
    {"keyPagibigReportsNewFormatTIN", "", "", Sep, kOn, kShown, kAlways},
    {"keyPagibigReportsNewFormatTIN", "keyPagibigReportsNewFormatDisk", "Diskette...", Cmd, kOn, kShown, kAlways},
    {"keyPagibigReports", "", "", Sep, kOn, kShown, kAlways},
    {"keyPagibigReports", "keyPagibigReportsLoanMain", "Pag-ibig Loan Remittance", Sub, kOn, kShown, kMultiCompany},
    {"keyPagibigReportsLoanMain", "keyPagibigReportsLoan", "Alphabetical", Cmd, kOn, kShown, kMultiCompany},
    {"keyPagibigReportsLoanMain", "keyPagibigReportsLoanDepartmental", "Departmental",
     Cmd, kOn, kShown, kMultiCompany},
    {"keyPagibigReports", "", "", Sep, kOn, kShown, kMultiCompany},
    {"keyPagibigReports", "keyPagibigReportsLoan", "Pag-ibig Salary Loan Remittance",
     Cmd, kOn, kShown, kSingleCompany},
    {"keyPagibigReports", "keyPagibigReportsHousingLoan", "Pag-ibig Housing Loan Remittance",
     Cmd, kOn, kShown, kSingleCompany},
    {"keyPagibigReports", "", "", Sep, kOn, kShown, kSingleCompany},
    {"keyPagibigReports", "keyPagibigReportsQKT00014", "QKT00014", Cmd, kOn, kShown, kQkt00014},
    {"keyPagibigReports", "", "", Sep, kOn, kShown, kQkt00014},
    {"keyReport", "keyPERAAReports", "PERAA Reports", Sub, right(&U::ReportsPERAAReports), kShown, kPeraa},
    {"keyPERAAReports", "keyPERAAMonthlyReport", "PERAA Monthly Report", Cmd, kOn, kShown, kPeraa},
    {"keyPERAAReports", "", "", Sep, kOn, kShown, kPeraa},
    {"keyPERAAReports", "keyPERAALoanMonthlyReportMain", "PERAA Loan Monthly Report",
     Sub, kOn, kShown, kPeraaMultiCompany},
    {"keyPERAALoanMonthlyReportMain", "keyPERAALoanMonthlyReport", "Alphabetical",
     Cmd, kOn, kShown, kPeraaMultiCompany},
    {"keyPERAALoanMonthlyReportMain", "keyPERAALoanMonthlyReportDepartmental", "Departmental",
     Cmd, kOn, kShown, kPeraaMultiCompany},
    {"keyPERAAReports", "keyPERAALoanMonthlyReport", "PERAA Loan Monthly Report",
     Cmd, kOn, kShown, kPeraaSingleCompany},
    {"keyReport", "", "", Sep, kOn, kShown, kPeraa},
    {"keyReport", "keyProjected13thMonth_Menu", "Projected 13 Month Report", Sub, kOn, kShown, kProjected13},
    {"keyProjected13thMonth_Menu", "keyProjected13thMonth", "Projected 13th Month Report",
     Cmd, right(&U::ReportsProjected13thMonth), kShown, kProjected13},
    {"keyProjected13thMonth_Menu", "KeyProjected13thMonth_1sthalf", "1st half Report",
     Cmd, right(&U::ReportsProjMonth13Reports_1stHalf), kShown, kProjected13Halves},
    {"keyProjected13thMonth_Menu", "KeyProjected13thMonth_2ndhalf", "2nd half Report",
     Cmd, right(&U::ReportsProjMonth13Reports_2ndHalf), kShown, kProjected13Halves},
    {"keyProjected13thMonth_Menu", "keyProjected13thMonth_Compute", "Compute Remaining Months",
     Cmd, right(&U::ReportsProjected13thMonth), kShown, kAlways},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyTabularLoanReport", "Tabular Loan Report",
     Cmd, right(&U::ReportsTabularLoanReport), kShown, kTabularLoanReport},
    {"keyReport", "keyMonthlyEarnDeduct", "Other Monthly Reports",
     Sub, right(&U::ReportsMonthlyEarnDeduct), kShown, kAlways},
    {"keyMonthlyEarnDeduct", "keyMonthEarnDeduct", "By Department", Cmd, kOn, kShown, kAlways},
    {"keyMonthlyEarnDeduct", "keyMonthEarnDeductA2Z", "Alphabetical Order", Cmd, kOn, kShown, kAlways},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyAdjustmentReport", "Adjustment Reports",
     Cmd, right(&U::ReportsAdjustmentReport), kShown, kAlways},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyMonth13Reports", "13th Month Reports", Sub, right(&U::ReportsMonth13Reports), kShown, kAlways},
    {"keyMonth13Reports", "keyMonth13ReportsProcess", "Process/Export Computed Data", Cmd, kOn, kShown, kAlways},
    {"keyMonth13Reports", "", "", Sep, kOn, kShown, kAlways},
    {"keyMonth13Reports", "keyMonth13ReportsJournalMain", "13th Month Journal", Sub, kOn, kShown, kAlways},
    {"keyMonth13ReportsJournalMain", "keyMonth13ReportsJournalA2Z", "Alphabetical", Cmd, kOn, kShown, kAlways},
    {"keyMonth13ReportsJournalMain", "keyMonth13ReportsJournal", "Departmental", Cmd, kOn, kShown, kAlways},
    {"keyMonth13ReportsJournalMain", "keyMonth13ReportsJournalSummary", "Summary", Cmd, kOn, kShown, kAlways},
    {"keyMonth13Reports", "keyMonth13Payslip", "13th Month Payslip", Cmd, kOn, kShown, kAlways},
    {"keyMonth13Reports", "", "", Sep, kOn, kShown, kAlways},
    {"keyMonth13Reports", "keyMonth13ReportsBank", "13th Month Bank Remittance", Sub, kOn, kShown, kAlways},
    {"keyMonth13ReportsBank", "keyMonth13ReportsBankPrint", "Print-out", Sub, kOn, kShown, kAlways},
    {"keyMonth13ReportsBankPrint", "key13thMonthBankRemittancePrintA2Z", "Alphabetical", Cmd, kOn, kShown, kAlways},
    {"keyMonth13ReportsBankPrint", "key13thMonthBankRemittancePrintDepartment", "Departmental",
     Cmd, kOn, kShown, kAlways},
    {"keyMonth13ReportsBank", "", "", Sep, kOn, kShown, kAlways},
    {"keyMonth13ReportsBank", "keyMonth13ReportsBankTransmittal", "Transmittal...", Cmd, kOn, kShown, kAlways},
    {"keyMonth13ReportsBank", "keyMonth13ReportsBankDisk", "Disk...", Cmd, kOn, kShown, kAlways},
    {"keyMonth13Reports", "", "", Sep, kOn, kShown, kAlways},
    {"keyMonth13Reports", "keyMonth13ReportsCashReport", "13th Month Cash Reports", Sub, kOn, kShown, kAlways},
    {"keyMonth13ReportsCashReport", "keyMonth13thCashReportA2Z", "Alphabetical", Cmd, kOn, kShown, kAlways},
    {"keyMonth13ReportsCashReport", "keyMonth13thCashReport", "Departmental", Cmd, kOn, kShown, kAlways},
    {"keyReport", "", "", Sep, kOn, kShown, kAlways},
    {"keyReport", "keyEmployeeRecordsMain", "Employee Master List",
     Sub, right(&U::ReportsEmployeeRecordsMain), kShown, kAlways},
    {"keyEmployeeRecordsMain", "keyEmployeeRecords", "Alphabetical", Cmd, kOn, kShown, kAlways},
    {"keyEmployeeRecordsMain", "keyEmployeeRecordsDept", "Departmental", Cmd, kOn, kShown, kAlways},
    {"keyEmployeeRecordsMain", "keyEmployeeRecordsDataLayout", "Employee Data Layout", Cmd, kOn, kShown, kAlways},
    {"keyReport", "keyLongevity", "Longevity Report", Sub, right(&U::ViewLongevity), kShown, kLongevity},
    {"keyLongevity", "keyProcessLongevity", "Process/Export Longevity", Cmd, kOn, kShown, kLongevity},
    {"keyLongevity", "", "", Sep, kOn, kShown, kLongevity},
    {"keyLongevity", "keyLongevityBankTrans", "Bank Transmittal", Cmd, kOn, kShown, kLongevity},
    {"keyLongevity", "keyLongevityBankDisk", "Bank Diskette", Cmd, kOn, kShown, kLongevity},
    {"keyLongevity", "keyLongevity1", "Bank Report", Sub, kOn, kShown, kLongevity},
    {"keyLongevity1", "keyLongevityJournal", "Alphabetical", Cmd, kOn, kShown, kLongevity},
    {"keyLongevity1", "keyLongevityJournalDept", "Departmental", Cmd, kOn, kShown, kLongevity},
    {"keyLongevity", "keyLongevity2", "Cash Report", Sub, kOn, kShown, kLongevity},
    {"keyLongevity2", "keyLongevityJournalCash", "Alphabetical", Cmd, kOn, kShown, kLongevity},
    {"keyLongevity2", "keyLongevityJournalCashDept", "Departmental", Cmd, kOn, kShown, kLongevity},
    {"keyLongevity", "keyLongevityPayslip", "Longevity Payslip", Cmd, kOn, kShown, kLongevity},
    {"keyLongevity", "", "", Sep, kOn, kShown, kLongevity},

    // &Maintenance: no rights of its own; the two password items have theirs
    {"", "keyMaintenance", "&Maintenance", Sub, kOn, kShown, kAlways},
    {"keyMaintenance", "keyUserSettings", "User Settings", Cmd, kOn, kShown, kAlways},
    {"keyMaintenance", "keyUpdateTimekeepingStatus", "Update Timekeeping Status",
     Cmd, kOn, kShowUpdateTimekeeping, kAlways},
    {"keyMaintenance", "keyMenuPasswordSettings", "Password / Other Settings Menu",
     Cmd, right(&U::MenuPassSettings), kShown, kVariant1},
    {"keyMaintenance", "keyMenuPassword", "Security Password Tagging",
     Cmd, right(&U::SecurityPasswordTagging), kShown, kMenuPassword},

    // Special &Payroll: added, with all its items, only when the site keeps a special payroll
    {"", "keySpecialPayroll", "Special &Payroll", Sub, kOn, kShown, kSpecialPayroll},
    {"keySpecialPayroll", "keySpecialPayrollDataEntry", "Payroll Data Entry", Cmd, kOn, kShown, kSpecialPayroll},
    {"keySpecialPayroll", "keySpecialPayrollMonthlyReportsMain", "Monthly Reports",
     Sub, kOn, kShown, kSpecialPayroll},
    {"keySpecialPayrollMonthlyReportsMain", "keySpecialPayrollMonthlyReportsA2Z", "Alphabetical",
     Cmd, kOn, kShown, kSpecialPayroll},
    {"keySpecialPayrollMonthlyReportsMain", "keySpecialPayrollMonthlyReports", "Departmental",
     Cmd, kOn, kShown, kSpecialPayroll},
    {"keySpecialPayroll", "keySpecialPayrollBankRemiitanceReport", "Bank Remittance Report",
     Cmd, kOn, kShown, kSpecialPayroll},
    {"keySpecialPayroll", "keySpecialPayrollBankRemiitanceDisk", "Bank Remittance Disk",
     Cmd, kOn, kShown, kSpecialPayroll},
    {"keySpecialPayroll", "keySpecialPayrollCashReport", "Cash Report", Cmd, kOn, kShown, kSpecialPayroll},
    {"keySpecialPayroll", "keySpecialPayrollPaySlip", "Payslips", Cmd, kOn, kShown, kSpecialPayroll},
    // The special project's sheet and its column list have no other way in.
    {"keySpecialPayroll", "keySpecialProjectDataEntry", "Special Project Data Entry",
     Cmd, kOn, kShowSpecialProject, kSpecialPayroll},
    {"keySpecialPayroll", "keySpecialProjectMaintenance", "Special Project Maintenance",
     Cmd, kOn, kShowSpecialProject, kSpecialPayroll},
};

// Position, key, tooltip, right and, for one button, the hidden state. A button acts through the
// menu item of the same key, so a key renamed in kRows must be renamed here too. Where that item
// has no right of its own, the button takes the right of its submenu: "Loans" uses
// FileEmployeesData and "Tax Table" uses SetupSetupTables. Without it the toolbar would offer what
// the menu closes. An empty key makes a separator.
constexpr ToolbarButton kToolbar[] = {
    {1, "keyEmployeesIndividual", "Employee File", &U::FileEmployeesIndividual},
    {2, "keyPayrollBuildFile", "Payslip File", &U::FilePayrollBuildFile},
    {3, "keyEmployeesAllowanceIndividual", "Allowance", &U::FileEmployeesAllowanceIndividual},
    {4, "keyEmployeesServiceRecordIndividual", "Service Record", nullptr, false},
    {5, "", "", nullptr},
    {6, "keyEmployeesLoansIndividual", "Loans", &U::FileEmployeesData},
    {7, "keyEmployeesInsurancesIndividual", "Insurance", &U::FileEmployeesData},
    {8, "keyEmployeesOtherEarningsIndividual", "Earnings", &U::FileEmployeesData},
    {9, "keyEmployeesOtherDeductionsIndividual", "Deductions", &U::FileEmployeesData},
    {10, "", "", nullptr},
    {11, "keyCompanyProfile", "Company Profile", &U::SetupCompanyProfile},
    {12, "keyEmployeeSelection", "Employee Selection", &U::SetupEmployeeSelection},
    {13, "", "", nullptr},
    {14, "keyTaxTable", "Tax Table", &U::SetupSetupTables},
    {15, "keyAnnualTaxTable", "Annual Tax Table", &U::SetupSetupTables},
    {16, "keySSSTable", "SSS Table", &U::SetupSetupTables},
    {17, "keyMedicareTable", "PHIC Table", &U::SetupSetupTables},
    {18, "", "", nullptr},
    {19, "keySetPayrollDate", "Set New Payroll Date", &U::ActivitiesSetPayrollDate},
    {20, "keyProcessPayroll", "Process Payroll Data", &U::ActivitiesProcessPayroll},
    {21, "keyAccumulateData", "Accumulate Data", &U::ActivitiesAccumulateData},
    {22, "keyCloseYear", "Year End", &U::ActivitiesCloseYear},
    {23, "", "", nullptr},
    {24, "keyDataEntryIndividual", "Payroll Data Entry", &U::ActivitiesDataEntryIndividual},
    {25, "keyViewProcessedIndividual", "View/Adjust Data", &U::ActivitiesViewProcessedIndividual},
    {26, "keyViewNegativeNetPays", "Negative Net Pays", &U::ActivitiesViewNegativeNetPays},
    {27, "", "", nullptr},
    {28, "keyTimeForm", "Payroll Time Form", &U::ReportsTimeForm},
    {29, "keyJournal", "Payroll Journal", &U::ReportsJournalRegular},
    {30, "keyJournalSummary", "Payroll Journal Summary", &U::ReportsJournalSummary},
    {31, "keyPayslip", "Payslip", &U::ReportsPayslip},
    {32, "", "", nullptr},
    {33, "keyTaxReportsMonthly", "Tax Monthly Report", &U::ReportsTaxReports},
    {34, "keyPHICReportsMonthly", "PHIC Monthly Report", &U::ReportsPHICReports},
    {35, "", "", nullptr},
    {36, "keyProjected13thMonth", "Projected 13th Month Report", &U::ReportsProjected13thMonth},
};

} // namespace

// Gives a view of the table and not a copy. The array lasts as long as the program, so the span
// may be kept. It contains every row whatever the options say, and the same key can occur more
// than once, so a search by key alone may meet a row that the current build does not use.
std::span<const MenuRow> menuCatalogue()
{
    return kRows;
}

// Also a view that stays valid for the whole run. The order is the order of the buttons:
// fillToolbar adds them as they come, so moving an entry moves its button, and the position number
// in the entry has no part in that.
std::span<const ToolbarButton> toolbarCatalogue()
{
    return kToolbar;
}
