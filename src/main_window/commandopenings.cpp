#include "main_window/commandopenings.h"

#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/form.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/components.h"
#include "session/sessionstate.h"

#include <stdexcept>

namespace openings {

namespace {

const QString kViewMode = QStringLiteral("ViewMode");
const QString kModeKey = QStringLiteral("ModeKey");

clsPayrollBuild &lookups()
{
    if (!gPayrollBuild)
        throw std::logic_error("the look-up lists are not open");
    return *gPayrollBuild;
}

// Whether the form already shows `code` in `viewMode`. The view mode counts too: an employee number
// equal to the code of the department the form lists is another choice, not the same one.
bool showsAlready(ui::FormProperties &p, int viewMode, const QString &code)
{
    return p.text(kModeKey) == code && p.text(kViewMode) == QString::number(viewMode);
}

// Closes the form for its new code. False when the form refused to close (the user kept its unsaved
// changes): it then stays as it is, properties included, and is brought forward.
bool reopenFor(ui::FormHost &host, const QString &form, int viewMode, const QString &code,
               const QList<QPair<QString, QVariant>> &alsoSet)
{
    if (!host.unload(form)) {
        host.show(form);
        return false;
    }
    ui::FormProperties &p = host.properties(form);
    p.set(kViewMode, viewMode);
    p.set(kModeKey, code);
    for (const auto &[name, value] : alsoSet)
        p.set(name, value);
    return true;
}

void showPicked(ui::FormHost &host, const QString &form, bool modally)
{
    if (modally)
        host.showModal(form);
    else
        host.show(form);
}

// A cancelled list: a form that still has its code comes back for it, then the command's outcome. A
// form its openers show modally comes back modally, after the notice: shown first, it would hold
// the notice back until it closes.
void cancelled(ui::FormHost &host, const QString &form, CancelOutcome outcome, const QString &noticeTitle,
               bool modally)
{
    const bool hasCode = !host.properties(form).text(kModeKey).isEmpty();
    if (hasCode && !modally)
        host.show(form);
    switch (outcome) {
    case CancelOutcome::Close:
        if (!hasCode)
            host.unload(form);
        break;
    case CancelOutcome::CloseAndNotify:
        if (!hasCode) {
            host.unload(form);
            noPickNotice(noticeTitle);
        }
        break;
    case CancelOutcome::Leave:
        break;
    case CancelOutcome::Notify:
        noPickNotice(noticeTitle);
        break;
    }
    if (hasCode && modally)
        host.showModal(form);
}

// Closes the sheet and sets it for the code picked in `member`; false (and the sheet brought forward
// as it is) when the sheet refused to close.
bool reopenSheet(ui::FormHost &host, const CodePick &pick, lookup::LookupMember &member)
{
    if (!host.unload(QString::fromUtf16(TabularSheet))) {
        host.show(QString::fromUtf16(TabularSheet));
        return false;
    }
    const QString code = member.Code();
    ui::FormProperties &p = host.properties(QString::fromUtf16(TabularSheet));
    p.set(QStringLiteral("FormType"), pick.formType);
    p.set(QStringLiteral("Code"), code);
    p.set(QStringLiteral("Description"), member.GetItem(code));
    return true;
}

} // namespace

void noPickNotice(const QString &title)
{
    ui::ShowMessage(QStringLiteral("You did not choose an employee."), ui::vbOKOnly, title);
}

void employeePick(ui::FormHost &host, const EmployeeOpening &opening)
{
    const QString &form = opening.form;
    if (opening.hiddenFirst)
        host.hide(form);
    lookup::LookupMember &employees = lookups().objEmployee();
    const bool picked = opening.noneNote.isEmpty()
                            ? employees.ShowList(QString(), true, QString(), 0, gUserCode, true, gCompanyCode)
                            : employees.ShowListOrNone(gUserCode, true, gCompanyCode, opening.noneNote);
    if (!picked) {
        cancelled(host, form, opening.cancel, opening.noticeTitle, opening.modalAfterPick);
        return;
    }
    const QString code = employees.Code();
    if (!showsAlready(host.properties(form), 0, code) && !reopenFor(host, form, 0, code, opening.alsoSet))
        return;
    showPicked(host, form, opening.modalAfterPick);
}

void departmentPick(ui::FormHost &host, const DepartmentOpening &opening)
{
    const QString &form = opening.form;
    host.hide(form);
    lookup::LookupMember &departments = lookups().objdepartment();
    if (!departments.ShowList()) {
        cancelled(host, form, opening.cancel, QString::fromUtf16(NoPickTitle), opening.modalAfterPick);
        return;
    }
    const QString code = departments.Code();
    if (!showsAlready(host.properties(form), 1, code) && !reopenFor(host, form, 1, code, opening.alsoSet))
        return;
    showPicked(host, form, opening.modalAfterPick);
}

void allEmployees(ui::FormHost &host, const QString &form)
{
    ui::Form *open = host.form(form);
    // An open form is asked first, as before any reopening: a form that keeps its unsaved changes
    // is brought forward as it is, properties included.
    if (open && !open->queryUnload(ui::UnloadMode::Code)) {
        host.show(form);
        return;
    }
    ui::FormProperties &p = host.properties(form);
    p.set(kViewMode, 2);
    p.set(kModeKey, QString());
    // The form's load on the form as it stands: an open form fills itself again in place.
    if (open)
        open->formLoad();
    else
        host.load(form);
    ui::pumpWindowEvents();
    // A form that unloaded itself while loading stays closed (showing it would load it again).
    if (host.isLoaded(form))
        host.show(form);
}

void codePickWithRights(ui::FormHost &host, const CodePick &pick, bool showWithoutRightsTest)
{
    const QString sheet = QString::fromUtf16(TabularSheet);
    ui::FormProperties &p = host.properties(sheet);
    p.set(QStringLiteral("Code"), QString());
    host.hide(sheet); // loads the sheet empty: it builds nothing while its Code is empty
    lookup::LookupMember &member = lookups().member(pick.member);
    if (member.ShowList(QString(), true)) {
        if (!reopenSheet(host, pick, member))
            return;
        host.hide(sheet); // this load builds the sheet for the code and decides blnCanAccessAll
    }
    if (showWithoutRightsTest || p.value(QStringLiteral("blnCanAccessAll")).toBool())
        host.show(sheet);
    else
        host.unload(sheet);
}

void codePickSimple(ui::FormHost &host, const CodePick &pick)
{
    const QString sheet = QString::fromUtf16(TabularSheet);
    lookup::LookupMember &member = lookups().member(pick.member);
    if (!member.ShowList(QString(), true) || !reopenSheet(host, pick, member))
        return;
    host.show(sheet);
}

void maintenanceList(const QString &member)
{
    lookups().member(member).ShowList();
}

void reportCommand(ui::FormHost &host, int reportCode)
{
    const QString dialog = QString::fromUtf16(ReportOptions);
    host.properties(dialog).set(QStringLiteral("ReportCode"), reportCode);
    host.show(dialog);
}

void plain(ui::FormHost &host, const QString &form)
{
    host.show(form);
}

void modal(ui::FormHost &host, const QString &form)
{
    host.showModal(form);
}

} // namespace openings
