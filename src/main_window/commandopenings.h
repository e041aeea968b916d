#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace ui {
class FormHost;
}

// The ways a command opens its form, built once and used by every command handler (and by the forms
// that open one another the same way, such as the menu password gate). A form is configured through
// its properties in the form host (ViewMode, ModeKey, FormType, Code, ReportCode, ...) and then
// shown; the order unload, properties, show makes the form's next load read the new values.
namespace openings {

// What follows when the employee or department list is cancelled. Before it, a form that was open
// for a code (its ModeKey is not empty) comes back for that code; one shown modally after a pick
// (modalAfterPick) comes back modally, after it.
enum class CancelOutcome {
    Close,          // a form without a code is unloaded
    CloseAndNotify, // a form without a code is unloaded, then "You did not choose an employee."
    Leave,          // nothing more: a form made invisible first stays loaded and invisible
    Notify,         // "You did not choose an employee.", whether or not the form came back
};

// The title of the no-pick notice of the dispatcher.
inline constexpr char16_t NoPickTitle[] = u"Quorvel";
// "You did not choose an employee." (OK only, no icon) under `title`.
void noPickNotice(const QString &title = QString::fromUtf16(NoPickTitle));

// One employee (ViewMode 0, ModeKey the employee number).
struct EmployeeOpening {
    QString form;
    CancelOutcome cancel = CancelOutcome::Leave;
    // The form is made invisible (loaded, not shown) before the list opens.
    bool hiddenFirst = false;
    // Properties set after ViewMode and ModeKey when the form is reopened for another employee
    // (the processed-data view clears its FormType).
    QList<QPair<QString, QVariant>> alsoSet;
    // After a pick the form is shown modally instead of modeless (the processed-data view).
    bool modalAfterPick = false;
    QString noticeTitle = QString::fromUtf16(NoPickTitle);
    // Not empty: the form can open with no employee (the employee file, where the first one is
    // added). A list with no employee to offer then says this, and its OK opens the form with
    // ViewMode 0 and an empty ModeKey.
    QString noneNote;
};

// The employee pick list of the user's scope and company, then the form for the picked employee.
// Picking the employee the form already shows (in ViewMode 0) brings it forward unchanged; another
// employee unloads it and opens it again with ViewMode 0 and the new ModeKey.
void employeePick(ui::FormHost &host, const EmployeeOpening &opening);

// One department (ViewMode 1, ModeKey the department code).
struct DepartmentOpening {
    QString form;
    CancelOutcome cancel = CancelOutcome::Leave; // Leave or Notify
    QList<QPair<QString, QVariant>> alsoSet;
    bool modalAfterPick = false;
};

// The form is made invisible, the department list opens, and the form is shown for the picked
// department; the department it already shows (in ViewMode 1) brings it forward unchanged.
void departmentPick(ui::FormHost &host, const DepartmentOpening &opening);

// All employees from A to Z (ViewMode 2, ModeKey ""): the form's load runs again on the open form
// (it is refilled in place, not closed), or loads it when it is closed; then it is shown. An open
// form is asked first, as before an unload: one that keeps its unsaved changes is only brought
// forward, its properties unchanged.
void allEmployees(ui::FormHost &host, const QString &form);

// The tabular sheet of one payroll code (frmEarnDeductTabularEntry): FormType "L", "I", "E" or "D"
// and the look-up member of that type's codes.
struct CodePick {
    QString formType;
    QString member; // "objLoanCode", "objInsureCode", "objEarningCode", "objDeductCode"
};
inline constexpr char16_t TabularSheet[] = u"frmEarnDeductTabularEntry";

// The sheet with the user's payslip-file rights: it is loaded empty, the code list opens, a picked
// code reloads it for that code (the sheet then decides blnCanAccessAll and warns itself), and the
// sheet is shown when blnCanAccessAll is True and unloaded otherwise, picked or not. With
// `showWithoutRightsTest` the last step shows the sheet whatever blnCanAccessAll says.
void codePickWithRights(ui::FormHost &host, const CodePick &pick, bool showWithoutRightsTest = false);
// Without payslip-file rights: a cancelled list changes nothing; a pick reopens the sheet for the
// picked code.
void codePickSimple(ui::FormHost &host, const CodePick &pick);

// The maintenance list of a look-up member (its whole list, which also keeps its codes).
void maintenanceList(const QString &member);

// The report options dialog for a report code, modeless.
inline constexpr char16_t ReportOptions[] = u"frmReportOption";
void reportCommand(ui::FormHost &host, int reportCode);

// The form modeless, or modally, with nothing set on it.
void plain(ui::FormHost &host, const QString &form);
void modal(ui::FormHost &host, const QString &form);

} // namespace openings
