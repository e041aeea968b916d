/*
 * Shows the allowance grants of one employee in a grid and steps through the employees of a
 * department. formLoad reads ViewMode and ModeKey and hands an employee number to LoadEmployee,
 * which fills the grid and takes the header from the shared gEmployeeProfile. Adding, changing and
 * deleting follow one path: unload the dialog, fill its properties, then let runDialog show it and
 * refill the grid. The dialogs do the writing; this window passes them the row's values as text.
 */
#include "employee_records/frmallowance.h"

#include "core/dates.h"
#include "core/formats.h"
#include "employee_records/recordsupport.h"
#include "employees/clsemployeeprofile.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "session/components.h"
#include "session/employeelists.h"
#include "session/formerrors.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kAllowanceTitle = QStringLiteral("Employee Allowance");
// The grant's columns; its version (the last) stays hidden.
const QString kColumns = QStringLiteral("(0)(1)(2)(3)(4)(5)(6)(7)");
// These have to match the texts under which the two dialogs register, since the host is asked for
// a form by name.
const QString kAllowanceFileForm = QStringLiteral("frmAllowanceFile");
const QString kDeleteForm = QStringLiteral("frmDeleteAllowance");

// Event filter that runs an action when Return or the keypad's Enter is pressed on the watched
// widget. Its QObject parent owns it; here that is the grid, so the filter lives as long as the
// grid does.
class GridEnter : public QObject {
public:
    GridEnter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_action();
                // Consumes the key, so the table does not act on it as well. Other events go to
                // the base filter.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

} // namespace

void frmAllowance::registerWith(ui::FormHost &host)
{
    host.registerForm<frmAllowance>(QStringLiteral("frmAllowance"), ui::FormKind::MdiChild);
}

frmAllowance::frmAllowance(QWidget *parent)
    : ui::Form(parent), m_empNum(records::readOnlyBox(QStringLiteral("txtFileValue_0"))),
      m_name(records::readOnlyBox(QStringLiteral("txtFileValue_3"))),
      m_txtPointer(records::readOnlyBox(QStringLiteral("txtPointer"))), m_list(records::makeListGrid(QStringLiteral("mshList")))
{
    setWindowTitle(QStringLiteral(" Employee Allowance"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    // Stands until LoadEmployee or the start of a department walk has a position to show.
    m_txtPointer->setText(QStringLiteral("<EMPTY>"));
    m_txtPointer->setAlignment(Qt::AlignCenter);

    auto *header = new QGroupBox(QStringLiteral(" Profile Info "));
    auto *hg = new QGridLayout(header);
    auto *previous = new QPushButton(QStringLiteral("F3"));
    // The number in the object name is the argument of cmdPosition_Click: 1 goes back, 0 goes
    // forward.
    previous->setObjectName(QStringLiteral("cmdPosition_1"));
    auto *next = new QPushButton(QStringLiteral("F4"));
    next->setObjectName(QStringLiteral("cmdPosition_0"));
    hg->addWidget(new QLabel(QStringLiteral("Employee # ")), 0, 0);
    hg->addWidget(m_empNum, 0, 1);
    hg->addWidget(previous, 0, 2);
    hg->addWidget(m_txtPointer, 0, 3);
    hg->addWidget(next, 0, 4);
    hg->addWidget(new QLabel(QStringLiteral("Name ")), 1, 0);
    hg->addWidget(m_name, 1, 1, 1, 4);

    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("cmdExit"));
    auto *addNew = new QPushButton(QStringLiteral("Add new.."));
    addNew->setObjectName(QStringLiteral("cmdAddNew"));
    auto *employee = new QPushButton(QStringLiteral("F9"));
    employee->setObjectName(QStringLiteral("cmdDepartment_0"));
    employee->setToolTip(QStringLiteral("Employee List"));
    auto *department = new QPushButton(QStringLiteral("F10"));
    department->setObjectName(QStringLiteral("cmdDepartment_1"));
    for (QPushButton *b : {previous, next, close, addNew, employee, department})
        b->setAutoDefault(false);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(employee);
    bottom->addWidget(department);
    bottom->addStretch();
    bottom->addWidget(addNew);
    bottom->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_list, 1);
    layout->addLayout(bottom);
    resize(720, 420);

    m_popup = records::buildPopup(this, {[this] { AddNew(); }, [this] { ShowFileWindow(); }, [this] { DeleteAllowance(); },
                                         [this] { ShowHelp(); }});
    // For a scroll area such as a table view Qt gives the point in viewport coordinates, so the
    // viewport does the mapping; the grid itself would shift the menu by its header and frame. No
    // menu appears without a current row, which changing and deleting need.
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (records::currentRow(m_list) >= 0)
            m_popup->popup(m_list->viewport()->mapToGlobal(at));
    });
    connect(m_list, &QTableView::doubleClicked, this, [this] { ShowFileWindow(); });
    // Enter on a row does what a double click does. ShowFileWindow returns by itself when no row
    // is current, so an empty grid needs no test here.
    m_list->installEventFilter(new GridEnter(m_list, [this] { ShowFileWindow(); }));
    connect(close, &QPushButton::clicked, this, [this] { unloadForm(); });
    connect(addNew, &QPushButton::clicked, this, &frmAllowance::AddNew);
    connect(employee, &QPushButton::clicked, this, [this] { cmdDepartment_Click(0); });
    connect(department, &QPushButton::clicked, this, [this] { cmdDepartment_Click(1); });
    connect(next, &QPushButton::clicked, this, [this] { cmdPosition_Click(0); });
    connect(previous, &QPushButton::clicked, this, [this] { cmdPosition_Click(1); });

    // The keys reach the same methods as the buttons. F9 and Ctrl+E share one command, as do F10
    // and Ctrl+D.
    ui::EntryKeyHandlers keys;
    keys.escape = [this] { unloadForm(); };
    keys.previousEmployee = [this] { cmdPosition_Click(1); };
    keys.nextEmployee = [this] { cmdPosition_Click(0); };
    keys.keys = {{QKeyCombination(Qt::Key_F9), [this] { cmdDepartment_Click(0); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_E), [this] { cmdDepartment_Click(0); }},
                 {QKeyCombination(Qt::Key_F10), [this] { cmdDepartment_Click(1); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_D), [this] { cmdDepartment_Click(1); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_A), [this] { AddNew(); }}};
    ui::installEntryKeys(this, keys);
}

void frmAllowance::formShown()
{
    records::focusCloseOnShow(*this);
}

void frmAllowance::formLoad()
{
    centreForm();
    const QString mode = properties().text(QStringLiteral("ViewMode"));
    const QString key = properties().text(QStringLiteral("ModeKey"));
    // Without a key there is nobody to load, so the window opens with its fields as the
    // constructor left them.
    if (key.isEmpty())
        return;
    if (mode == u"0") {
        LoadEmployee(key);
    } else if (mode == u"1") {
        // In this mode the key names a department. The walk receives the employee list and the
        // count that cmdPosition_Click later steps through, and its result is the first employee
        // to load; an empty result ends the load.
        const QString first = records::startDepartmentWalk(*this, key, m_employees, m_txtPointer, m_count, kAllowanceTitle);
        if (first.isEmpty())
            return;
        // Set before LoadEmployee, which shows the position as its first step.
        m_position = 0;
        LoadEmployee(first);
    }
}

void frmAllowance::LoadEmployee(const QString &empNum)
{
    records::showPosition(m_txtPointer, m_position, m_count);
    try {
        ui::FillGrid(m_list, gEmployeeProfile->GetAllowance(empNum, QString()), kColumns, QString());
        // Loads the employee into the shared gEmployeeProfile, which the header lines below read.
        // It has to succeed first; after a failure they are skipped.
        gEmployeeProfile->GetEmployeeProfile(empNum);
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    clsEmployeeProfile &e = *gEmployeeProfile;
    m_empNum->setText(e.EmpNum());
    m_name->setText(core::FormatPersonName(1, e.Firstname(), e.Middlename(), e.Lastname()));
    // A blank date is accepted silently. A date that is present but gives an empty short form is
    // reported, and m_dateEmployed is then empty. AddNew later offers m_dateEmployed as the grant
    // date.
    const QString employed = e.DateEmployed().trimmed();
    m_dateEmployed = records::shortDate(employed);
    if (!employed.isEmpty() && m_dateEmployed.isEmpty())
        ui::ShowMessage(QStringLiteral("Invalid Employee Date of Employment."), ui::vbCritical);
}

// Refills the grid for the employee already shown, taking the number from its box; the header and
// position stay untouched.
void frmAllowance::RefreshList()
{
    try {
        ui::FillGrid(m_list, gEmployeeProfile->GetAllowance(m_empNum->text(), QString()), kColumns, QString());
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void frmAllowance::cmdPosition_Click(int index)
{
    if (index == 0) {
        // Positions run from 0 to m_count - 1. With 3 employees, position 2 fails 2 < 2, so the
        // message appears and the position stays. With no walk m_count is 0, and both directions
        // end in a message.
        if (m_position < m_count - 1)
            ++m_position;
        else
            ui::ShowMessage(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation, kAllowanceTitle);
    } else {
        if (m_position > 0)
            --m_position;
        else
            ui::ShowMessage(QStringLiteral("You are at the FIRST Employee of this Department."), ui::vbInformation, kAllowanceTitle);
    }
    // Guards the list access: with a count of 0 there is no element to read. At either end the
    // same employee is loaded again.
    if (m_count > 0)
        LoadEmployee(m_employees.at(m_position));
}

void frmAllowance::cmdDepartment_Click(int index)
{
    if (index == 0)
        records::RunMenuCommand(QStringLiteral("keyEmployeesAllowanceIndividual"));
    else if (index == 1)
        records::RunMenuCommand(QStringLiteral("keyEmployeesAllowanceDepartment"));
}

void frmAllowance::runDialog(const QString &name)
{
    hideForm();
    // Modal, so the refresh below runs after the dialog has closed and picks up what it saved. It
    // runs after a cancelled dialog too.
    host()->showModal(name);
    RefreshList();
    host()->show(formName());
}

void frmAllowance::AddNew()
{
    lookup::LookupMember &codes = gPayrollBuild->objAllowCode();
    // Leaving the list without a choice ends here, before the dialog or its properties are
    // touched.
    if (!codes.ShowList())
        return;
    // An earlier instance is unloaded before the properties are set, and the dialog is shown last,
    // because its formLoad reads them.
    host()->unload(kAllowanceFileForm);
    ui::FormProperties &p = host()->properties(kAllowanceFileForm);
    // The " - " must stay the separator that codeOfTitle splits at, or the save would send the
    // wrong code.
    p.set(QStringLiteral("AllowanceTitle"), codes.Code() + QStringLiteral(" - ") + codes.Name());
    p.set(QStringLiteral("EmpNum"), m_empNum->text());
    p.set(QStringLiteral("EmpName"), m_name->text());
    p.set(QStringLiteral("Amount"), QStringLiteral("0"));
    p.set(QStringLiteral("Status"), QStringLiteral("1 - ACTIVE"));
    p.set(QStringLiteral("DateGranted"), m_dateEmployed);
    p.set(QStringLiteral("Calculation"), QStringLiteral("0"));
    // Set to empty on purpose: grantId then reads 0 and the save goes out without an id, as a new
    // grant.
    p.set(QStringLiteral("AllowanceId"), QString());
    runDialog(kAllowanceFileForm);
}

// Passes the current row to the dialog by column: 0 code, 1 description, 2 amount, 3 date, 4
// status, 5 calculation sign, 6 grant id. A change in the column order has to be followed here and
// in DeleteAllowance.
void frmAllowance::ShowFileWindow()
{
    const int row = records::currentRow(m_list);
    if (row < 0)
        return;
    host()->unload(kAllowanceFileForm);
    ui::FormProperties &p = host()->properties(kAllowanceFileForm);
    // The code is the row's own, not the one its description would give back.
    p.set(QStringLiteral("AllowanceTitle"),
          records::cell(m_list, row, 0) + QStringLiteral(" - ") + records::cell(m_list, row, 1));
    p.set(QStringLiteral("Amount"), records::cell(m_list, row, 2));
    p.set(QStringLiteral("EmpNum"), m_empNum->text());
    p.set(QStringLiteral("EmpName"), m_name->text());
    p.set(QStringLiteral("DateGranted"), records::shortDate(records::cell(m_list, row, 3)));
    p.set(QStringLiteral("Status"), records::cell(m_list, row, 4));
    // A "%" in the row becomes "1", which the dialog's formLoad turns into the percentage item;
    // any other text means a fixed amount.
    p.set(QStringLiteral("Calculation"), records::cell(m_list, row, 5) == u"%" ? QStringLiteral("1") : QStringLiteral("0"));
    p.set(QStringLiteral("AllowanceId"), records::cell(m_list, row, 6));
    runDialog(kAllowanceFileForm);
}

void frmAllowance::DeleteAllowance()
{
    const int row = records::currentRow(m_list);
    if (row < 0)
        return;
    host()->unload(kDeleteForm);
    // Amount and calculation are left out, since the removal dialog does not read them.
    ui::FormProperties &p = host()->properties(kDeleteForm);
    p.set(QStringLiteral("AllowanceTitle"),
          records::cell(m_list, row, 0) + QStringLiteral(" - ") + records::cell(m_list, row, 1));
    p.set(QStringLiteral("EmpNum"), m_empNum->text());
    p.set(QStringLiteral("EmpName"), m_name->text());
    p.set(QStringLiteral("DateGranted"), records::shortDate(records::cell(m_list, row, 3)));
    p.set(QStringLiteral("Status"), records::cell(m_list, row, 4));
    // With this id a removal from the employee alone targets the chosen row; without it the call
    // carries just code, date and status.
    p.set(QStringLiteral("AllowanceId"), records::cell(m_list, row, 6));
    runDialog(kDeleteForm);
}

void frmAllowance::ShowHelp()
{
    ui::ShowMessage(QStringLiteral("Sorry, HELP is not available in this context."), ui::vbOKOnly, kAllowanceTitle);
}
