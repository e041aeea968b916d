/*
 * Saves or removes an employee's allowance grant, each through its own dialog and one writing call
 * to a stored procedure. The caller fills the form's properties first; formLoad copies them into
 * the widgets, and the OK handler turns widgets and properties into a positional argument list. A
 * failed call leaves the dialog open, while a successful one reports the scope and unloads the
 * form. Closing passes through queryUnload: the grant dialog takes an enabled OK as unsaved work,
 * the removal dialog goes by m_done. In both, the grant id is sent just for an existing grant of
 * the single employee.
 */
#include "employee_records/frmallowancefile.h"
#include "employee_records/frmdeleteallowance.h"

#include "core/dates.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "employee_records/recordsupport.h"
#include "platform/ui/entryboxes.h"
#include "platform/db/calls.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "platform/ui/workarea.h"
#include "session/formerrors.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

const QString kGrantTitle = QStringLiteral("Employee Allowance");
const QString kRemovalTitle = QStringLiteral("Delete Allowance");

// The allowance code of a title "code - description".
QString codeOfTitle(const QString &title)
{
    // The split is at the first separator, so a description may hold one too: "MEAL - Rice -
    // Night" gives "MEAL". A hyphen without blanks stays in the code: "A-1 - Rice" gives "A-1". A
    // title with no separator comes back whole, trimmed.
    const qsizetype dash = title.indexOf(QStringLiteral(" - "));
    return (dash < 0 ? title : title.left(dash)).trimmed();
}

// "1" for a status text whose first character (after trimming) is 1.
bool statusActive(const QString &status)
{
    // One character is compared, so "1 - ACTIVE" and a bare "1" are active and an empty text is
    // not.
    return status.trimmed().left(1) == u"1";
}

// The id of the grant the caller's row shows (property AllowanceId); 0 for a new grant.
qint64 grantId(const ui::FormProperties &p)
{
    // toLongLong gives 0 for an empty or non-numeric text, so a missing id and an unreadable one
    // both count as no grant. Callers test for id > 0 before using it.
    return p.text(QStringLiteral("AllowanceId")).trimmed().toLongLong();
}

// Shared by both dialogs once their call has returned without throwing. The name matters for the
// single-employee scope; for the other scope callers pass it anyway and it is ignored.
QString appliedMessage(bool thisEmployee, const QString &name)
{
    return QStringLiteral("Changes has been succesfully applied to ")
           + (thisEmployee ? name.toUpper() + QStringLiteral(".") : QStringLiteral("ALL EMPLOYEES."));
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Grant

void frmAllowanceFile::registerWith(ui::FormHost &host)
{
    // frmAllowance opens the dialog by this same text, so the two strings have to change together.
    host.registerForm<frmAllowanceFile>(QStringLiteral("frmAllowanceFile"), ui::FormKind::Dialog);
}

// Builds the widgets and wires their signals; the values come later, in formLoad. Edits enable OK
// through changed(), and cmdOK_Click and queryUnload read that enabled state as "there is
// something to save".
frmAllowanceFile::frmAllowanceFile(QWidget *parent)
    : ui::Form(parent), m_title(records::readOnlyBox(QStringLiteral("txtFileValue_0"))), m_calculation(new QComboBox),
      m_amount(new records::EntryBox(QStringLiteral("txtFileValue_1"), true)),
      m_lblPercentage(new QLabel(QStringLiteral("% of Salary rate"))), m_active(new QCheckBox(QStringLiteral(" Active"))),
      m_thisEmployee(new QRadioButton(QStringLiteral("Apply changes to this employee only"))),
      m_allEmployees(new QRadioButton(QStringLiteral("Apply changes to all Employees"))),
      m_etd(new QRadioButton(QStringLiteral("ETD"))), m_other(new QRadioButton(QStringLiteral("Other"))),
      m_etdDate(new ui::DateBox), m_otherDate(new ui::DateBox), m_cmdOK(new QPushButton(QStringLiteral("OK")))
{
    setWindowTitle(QStringLiteral(" Allowance File"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_title->setEnabled(false);
    m_calculation->setObjectName(QStringLiteral("cmbFileValue"));
    // Position and prefix both matter: formLoad and flags() go by index 1 for the percentage,
    // while the label's handler looks for a leading "02". The padding brings each text to 25
    // characters, so this one, 17 long, gets 8 blanks.
    m_calculation->addItem(QStringLiteral("01 - Fixed Amount").leftJustified(25));
    m_calculation->addItem(QStringLiteral("02 - Salary Percentage").leftJustified(25));
    m_lblPercentage->setObjectName(QStringLiteral("lblPercentage"));
    m_active->setObjectName(QStringLiteral("chkFileValue"));
    m_thisEmployee->setObjectName(QStringLiteral("optFileValue_0"));
    m_allEmployees->setObjectName(QStringLiteral("optFileValue_1"));
    m_etd->setObjectName(QStringLiteral("optDateGranted_0"));
    m_other->setObjectName(QStringLiteral("optDateGranted_1"));
    m_etdDate->setObjectName(QStringLiteral("dtpFileValue_0"));
    m_otherDate->setObjectName(QStringLiteral("dtpFileValue_1"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("cmdExit"));
    m_cmdOK->setAutoDefault(false);
    close->setAutoDefault(false);

    auto *details = new QGroupBox(QStringLiteral(" Modification Details "));
    auto *g = new QGridLayout(details);
    g->addWidget(new QLabel(QStringLiteral("Title ")), 0, 0);
    g->addWidget(m_title, 0, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Calculation ")), 1, 0);
    g->addWidget(m_calculation, 1, 1, 1, 2);
    g->addWidget(new QLabel(QStringLiteral("Amount ")), 2, 0);
    g->addWidget(m_amount, 2, 1);
    g->addWidget(m_lblPercentage, 2, 2);
    g->addWidget(m_active, 3, 1);
    auto *scopeBox = new QGroupBox(QStringLiteral(" Scope "));
    auto *sl = new QVBoxLayout(scopeBox);
    sl->addWidget(m_thisEmployee);
    sl->addWidget(m_allEmployees);
    auto *dateBox = new QGroupBox(QStringLiteral("Date Granted"));
    auto *dl = new QGridLayout(dateBox);
    dl->addWidget(m_etd, 0, 0);
    dl->addWidget(m_etdDate, 0, 1);
    dl->addWidget(m_other, 1, 0);
    dl->addWidget(m_otherDate, 1, 1);
    // Each pair has its own group, so picking a date option leaves the scope choice alone.
    auto *scopeGroup = new QButtonGroup(this);
    scopeGroup->addButton(m_thisEmployee);
    scopeGroup->addButton(m_allEmployees);
    auto *dateGroup = new QButtonGroup(this);
    dateGroup->addButton(m_etd);
    dateGroup->addButton(m_other);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(scopeBox);
    layout->addWidget(dateBox);
    layout->addLayout(buttons);
    setTabOrder(m_title, m_calculation);
    setTabOrder(m_calculation, m_amount);
    setTabOrder(m_amount, m_thisEmployee);
    setTabOrder(m_thisEmployee, m_allEmployees);
    setTabOrder(m_allEmployees, m_cmdOK);
    setTabOrder(m_cmdOK, close);

    // Connected after the two addItem calls, so filling the list does not run this handler.
    connect(m_calculation, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_lblPercentage->setVisible(m_calculation->itemText(index).startsWith(u"02"));
        changed();
    });
    connect(m_amount, &QLineEdit::textChanged, this, &frmAllowanceFile::changed);
    // Reformatting waits until the entry is finished, because setText moves the cursor to the end
    // and would disturb typing.
    connect(m_amount, &QLineEdit::editingFinished, this, [this] {
        // A text that is not a number stays as typed, so that the OK can name it.
        if (core::isNumeric(m_amount->text()) || m_amount->text().trimmed().isEmpty())
            m_amount->setText(ui::amountBoxText(m_amount->text()));
    });
    // clicked comes from the user and not from setChecked, so loading does not fire these three.
    // The amount box's textChanged does fire for setText, which is why changed() looks at
    // m_loading.
    connect(m_active, &QCheckBox::clicked, this, &frmAllowanceFile::changed);
    connect(m_thisEmployee, &QRadioButton::clicked, this, &frmAllowanceFile::changed);
    connect(m_allEmployees, &QRadioButton::clicked, this, &frmAllowanceFile::changed);
    connect(m_etdDate, &ui::DateBox::textChanged, this, &frmAllowanceFile::changed);
    connect(m_otherDate, &ui::DateBox::textChanged, this, &frmAllowanceFile::changed);
    // One handler serves both options: the pair is exclusive, so choosing Other switches ETD off
    // and arrives here with on = false. One date box is enabled and the other disabled in either
    // case.
    connect(m_etd, &QRadioButton::toggled, this, [this](bool on) {
        m_etdDate->setEnabled(on);
        m_otherDate->setEnabled(!on);
        // Comes after the enabling above, since a disabled widget does not take the focus. While
        // formLoad runs the focus is left where it is.
        if (!m_loading)
            (on ? m_etdDate : m_otherDate)->setFocus();
        changed();
    });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmAllowanceFile::cmdOK_Click);
    connect(close, &QPushButton::clicked, this, [this] { unloadForm(); });
    ui::installEntryKeys(this);
}

// Marks the dialog as edited by enabling OK. Signals that formLoad causes by filling the widgets
// are ignored, so they do not count as edits.
void frmAllowanceFile::changed()
{
    if (!m_loading)
        m_cmdOK->setEnabled(true);
}

void frmAllowanceFile::formLoad()
{
    {
        // Holds for this block and is put back when it ends, also when something in it throws. It
        // silences changed() and the focus move in the ETD handler.
        const QScopedValueRollback loadingGuard(m_loading, true);
        const ui::FormProperties &p = properties();
        m_title->setText(p.text(QStringLiteral("AllowanceTitle")));
        ui::showWhole(m_title);
        // "1" selects the percentage; any other text, an empty one included, falls back to the
        // fixed amount.
        m_calculation->setCurrentIndex(p.text(QStringLiteral("Calculation")) == u"1" ? 1 : 0);
        // Set here as well as in the handler, because currentIndexChanged does not fire when the
        // index stays at 0, as it does for a fixed amount in a new dialog.
        m_lblPercentage->setVisible(m_calculation->currentIndex() == 1);
        m_amount->setText(core::FormatAmount(p.text(QStringLiteral("Amount")), 2));
        m_active->setChecked(statusActive(p.text(QStringLiteral("Status"))));
        m_thisEmployee->setChecked(true);
        m_etd->setChecked(true);
        // Set directly, because toggled does not fire if ETD was already checked.
        m_etdDate->setEnabled(true);
        m_otherDate->setEnabled(false);
        // The grant's own date goes into the ETD box and today into the other, so both are ready
        // when the option is switched.
        m_etdDate->setText(records::shortDate(p.text(QStringLiteral("DateGranted"))));
        m_otherDate->setText(core::formatDate(core::today()));
        // With nothing edited yet OK is off, and closing does not ask.
        m_cmdOK->setEnabled(false);
    }
    centreForm();
}

// The first character joins scope and date option: 1 for this employee with either date, 3 for all
// employees with ETD, 0 for all employees with Other. Percentage and active follow. All employees,
// Other, fixed amount, active therefore gives "0", a cleared flag and a set flag.
QString frmAllowanceFile::flags() const
{
    const QString scope = m_thisEmployee->isChecked() ? QStringLiteral("1") : m_etd->isChecked() ? QStringLiteral("3")
                                                                                               : QStringLiteral("0");
    return scope + core::BoolToFlag(m_calculation->currentIndex() == 1) + core::BoolToFlag(m_active->isChecked());
}

// The checks run in order: amount, date, zero amount for all employees, then the confirmation,
// which itself calls the database. Each refusal returns with the dialog open and OK still enabled,
// so the entry can be corrected.
void frmAllowanceFile::cmdOK_Click()
{
    if (!m_cmdOK->isEnabled())
        return;
    // A grant pays: an amount or a share of the salary, never below 0.
    const ui::BoxFigure figure = ui::readBoxFigure(m_amount->text(), QStringLiteral("Amount"), core::Figure::Amount);
    if (!figure.ok()) {
        ui::ShowMessage(figure.refusal, ui::vbInformation, kGrantTitle);
        ui::focusBoxAtFault(m_amount);
        return;
    }
    // The checked option decides which date is read; the other box is neither checked nor sent. An
    // empty box passes and is sent as a null QString, while a filled box must hold a valid date.
    ui::DateBox *date = m_etd->isChecked() ? m_etdDate : m_otherDate;
    if (!date->isEmpty() && !date->date().isValid()) {
        ui::ShowMessage(QStringLiteral("Invalid Date. Please check."), ui::vbInformation, kGrantTitle);
        date->setFocus();
        return;
    }
    const bool thisEmployee = m_thisEmployee->isChecked();
    // A grant for every active employee at once takes only an amount the clerk typed: an empty box
    // (or the 0.00 an empty one shows) would set every grant of the code to nothing.
    if (!thisEmployee && figure.value == core::Decimal()) {
        ui::ShowMessage(QStringLiteral("Please enter the amount to apply to all active employees."), ui::vbInformation,
                        kGrantTitle);
        ui::focusBoxAtFault(m_amount);
        return;
    }
    // For a single employee the test stops at the first half, so no count is fetched and no
    // question is shown.
    if (!thisEmployee && !confirmAllEmployees())
        return;
    // The procedure takes these by position: flags, employee number, code, amount, date, and the
    // grant id when one is appended below. The employee number is sent for all employees too; the
    // first flag character tells the scopes apart.
    db::Values args{flags(), properties().text(QStringLiteral("EmpNum")), codeOfTitle(m_title->text()),
                    core::FormatAmount(m_amount->text(), 1), date->isEmpty() ? QString() : core::formatDate(date->date())};
    // An edit of this employee's grant changes that grant, its date included.
    if (const qint64 id = grantId(properties()); thisEmployee && id > 0)
        args << id;
    // The dialog stays shown under the progress window: hidden, it would leave its modal show, and a
    // refused save would bring it back as a window that no longer waits for its answer.
    ui::ShowProgressWindow(this, QStringLiteral("Please wait while updating Allowances"), false);
    try {
        db::calls().exec(QStringLiteral("sp_SaveEmployeeAllowance"), args);
    } catch (const std::exception &error) {
        // Hidden on the failure path too, before the error is shown. OK stays enabled, so the
        // clerk can try again.
        ui::HideProgressWindow(this, false);
        ShowSaveError(error);
        return;
    }
    ui::HideProgressWindow(this, false);
    ui::ShowMessage(appliedMessage(thisEmployee, properties().text(QStringLiteral("EmpName"))), ui::vbOKOnly, kGrantTitle);
    // Clears the unsaved mark before unloading; left enabled, it would make queryUnload ask about
    // work that is already saved.
    m_cmdOK->setEnabled(false);
    unloadForm();
}

// True just for a Yes. A failed count is reported and gives false, so a save for all employees
// does not run without its question.
bool frmAllowanceFile::confirmAllEmployees()
{
    qint64 count = 0;
    try {
        const db::Rowset r = db::calls().call(QStringLiteral("sp_GetAllowanceScopeCount"));
        // No row counts as 0. The number goes into the question and is not checked against
        // anything.
        count = r.isEmpty() ? 0 : r.integer(0, 0);
    } catch (const std::exception &error) {
        ShowCallError(error);
        return false;
    }
    // An active grant replaces each employee's other active grant of the code.
    const QString amount = core::FormatAmount(m_amount->text(), 2);
    const QString figure = m_calculation->currentIndex() == 1 ? amount + QStringLiteral("% of the salary rate") : amount;
    // The count is filled in first, then the two texts in one pass, so a percent sign in the code
    // or figure is not read as another marker. For 40 employees, code MEAL and an amount text of
    // 5.00 as a percentage, it reads "all 40 active employees? Allowance MEAL: 5.00% of the salary
    // rate each."
    QString question =
        QStringLiteral("Apply these changes to all %1 active employees? Allowance %2: %3 each.")
            .arg(count)
            .arg(codeOfTitle(m_title->text()), figure);
    if (m_active->isChecked())
        question += QStringLiteral(" Their other active grants of allowance %1 are made inactive.")
                        .arg(codeOfTitle(m_title->text()));
    return ui::ShowMessage(question,
                           ui::vbYesNo + ui::vbQuestion, kGrantTitle)
           == ui::vbYes;
}

// An unedited dialog, or one whose save has finished, closes at once because OK is disabled.
// AllForms closes without asking, even with edits.
bool frmAllowanceFile::queryUnload(ui::UnloadMode mode)
{
    if (mode == ui::UnloadMode::AllForms || !m_cmdOK->isEnabled())
        return true;
    return ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to exit?"), ui::vbYesNo + ui::vbQuestion,
                           kGrantTitle)
           == ui::vbYes;
}

// ---------------------------------------------------------------------------------------------
// Removal

void frmDeleteAllowance::registerWith(ui::FormHost &host)
{
    host.registerForm<frmDeleteAllowance>(QStringLiteral("frmDeleteAllowance"), ui::FormKind::Dialog);
}

frmDeleteAllowance::frmDeleteAllowance(QWidget *parent)
    : ui::Form(parent), m_title(records::readOnlyBox(QStringLiteral("txtFileValue_0"))),
      m_dateMatch(new QCheckBox(QStringLiteral("Consider DATE Match"))),
      m_statusMatch(new QCheckBox(QStringLiteral("Consider STATUS Match"))),
      m_thisEmployee(new QRadioButton(QStringLiteral("Delete from this employee only"))),
      m_allEmployees(new QRadioButton(QStringLiteral("Delete from all employees"))),
      m_cmdOK(new QPushButton(QStringLiteral("          OK")))
{
    setWindowTitle(QStringLiteral(" Delete Allowance"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_title->setEnabled(false);
    m_dateMatch->setObjectName(QStringLiteral("chkFileValue_0"));
    m_statusMatch->setObjectName(QStringLiteral("chkFileValue_1"));
    m_thisEmployee->setObjectName(QStringLiteral("optFileValue_0"));
    m_allEmployees->setObjectName(QStringLiteral("optFileValue_1"));
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    auto *back = new QPushButton(QStringLiteral("          Back"));
    back->setObjectName(QStringLiteral("cmdExit"));
    for (QPushButton *b : {m_cmdOK, back}) {
        b->setToolTip(QStringLiteral("Exit this window (Esc)"));
        b->setAutoDefault(false);
    }
    auto *details = new QGroupBox(QStringLiteral(" Deletion Details "));
    auto *g = new QGridLayout(details);
    g->addWidget(new QLabel(QStringLiteral("Title ")), 0, 0);
    g->addWidget(m_title, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Options ")), 1, 0);
    g->addWidget(m_dateMatch, 1, 1);
    g->addWidget(m_statusMatch, 2, 1);
    auto *scopeBox = new QGroupBox(QStringLiteral(" Scope "));
    auto *sl = new QVBoxLayout(scopeBox);
    sl->addWidget(m_thisEmployee);
    sl->addWidget(m_allEmployees);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(back);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(scopeBox);
    layout->addLayout(buttons);

    // Both buttons report, so one switch of scope runs this twice; it reads the state afresh each
    // time and ends with the same result. Their shared parent, scopeBox, makes them exclusive
    // without a button group.
    for (QRadioButton *b : {m_thisEmployee, m_allEmployees})
        connect(b, &QRadioButton::toggled, this, [this] { showMatchOptions(); });
    connect(m_cmdOK, &QPushButton::clicked, this, &frmDeleteAllowance::cmdOK_Click);
    connect(back, &QPushButton::clicked, this, [this] { unloadForm(); });
    ui::installEntryKeys(this);
}

void frmDeleteAllowance::formLoad()
{
    m_title->setText(properties().text(QStringLiteral("AllowanceTitle")));
    ui::showWhole(m_title);
    m_dateMatch->setChecked(false);
    // The status match follows the row: "1 - ACTIVE" opens with it checked, an inactive grant with
    // it cleared.
    m_statusMatch->setChecked(statusActive(properties().text(QStringLiteral("Status"))));
    m_thisEmployee->setChecked(true);
    // Called directly, because toggled stays silent if this employee was already chosen.
    showMatchOptions();
    m_cmdOK->setEnabled(true);
    // Reset so that a form loaded again asks on closing as a new one does.
    m_done = false;
    centreForm();
}

void frmDeleteAllowance::showMatchOptions()
{
    // From this employee the row's own grant goes: the matches choose among all employees' grants.
    const bool rowGrant = m_thisEmployee->isChecked() && grantId(properties()) > 0;
    // With id 57 and this employee chosen both boxes are off; choosing all employees, or having no
    // id, turns them on. Their check marks stay as they are.
    m_dateMatch->setEnabled(!rowGrant);
    m_statusMatch->setEnabled(!rowGrant);
}

// The order is scope, date match, status match. The check marks are read even while the boxes are
// disabled, so they are sent along with a row's grant id too.
QString frmDeleteAllowance::flags() const
{
    return core::BoolToFlag(m_thisEmployee->isChecked()) + core::BoolToFlag(m_dateMatch->isChecked())
           + core::BoolToFlag(m_statusMatch->isChecked());
}

void frmDeleteAllowance::cmdOK_Click()
{
    const bool thisEmployee = m_thisEmployee->isChecked();
    const QString title = m_title->text();
    // The question belongs to the wide scope alone; an answer other than Yes returns before
    // anything is sent and leaves the dialog as it was.
    if (!thisEmployee
        && ui::ShowMessage(QStringLiteral("Are you sure you want to delete %1 from ALL EMPLOYEES?").arg(title),
                           ui::vbYesNo + ui::vbQuestion, kRemovalTitle)
               != ui::vbYes)
        return;
    // The leading character alone is sent, "1 - ACTIVE" as "1", which is the character
    // statusActive tests.
    const QString status = properties().text(QStringLiteral("Status")).trimmed().left(1);
    db::Values args{flags(), properties().text(QStringLiteral("EmpNum")), codeOfTitle(title),
                    properties().text(QStringLiteral("DateGranted")), status};
    // From this employee: the grant of the row alone, not every grant of the code.
    if (const qint64 id = grantId(properties()); thisEmployee && id > 0)
        args << id;
    // The dialog stays shown under the progress window: hidden, it would leave its modal show, and a
    // refused save would bring it back as a window that no longer waits for its answer.
    ui::ShowProgressWindow(this, QStringLiteral("Please wait while deleting matching records"), false);
    try {
        db::calls().exec(QStringLiteral("sp_DeleteEmployeeAllowance"), args);
    } catch (const std::exception &error) {
        // m_done is still false here, so the dialog stays open for another try and closing it
        // still asks.
        ui::HideProgressWindow(this, false);
        ShowCallError(error);
        return;
    }
    ui::HideProgressWindow(this, false);
    ui::ShowMessage(appliedMessage(thisEmployee, properties().text(QStringLiteral("EmpName"))), ui::vbOKOnly,
                    kRemovalTitle);
    m_cmdOK->setEnabled(false);
    // Has to be set before unloadForm: queryUnload goes by this flag and not by the state of OK.
    m_done = true;
    unloadForm();
}

bool frmDeleteAllowance::queryUnload(ui::UnloadMode mode)
{
    // Until the removal is done, closing asks, also right after opening: OK is the confirmation the
    // clerk has not given.
    if (mode == ui::UnloadMode::AllForms || m_done)
        return true;
    return ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to exit?"), ui::vbYesNo + ui::vbQuestion,
                           kRemovalTitle)
           == ui::vbYes;
}
