/*
 * Shows an employee's service record and starts the adding, editing and deleting of its rows.
 * formLoad opens a single employee or the first of a department, and LoadEmployee fills the list,
 * the set version and the header. Adding and editing happen in another window:
 * prepareServiceRecordFile puts the row's values and the version into that window's properties,
 * and ShowFileWindow hides this form and shows it. Deleting is done here through m_set.save,
 * followed by RefreshList. m_position and m_count belong to the department walk, and m_count stays
 * 0 for an employee opened directly.
 */
#include "employee_records/frmservicerecord.h"

#include "core/formats.h"
#include "core/numbers.h"
#include "employee_records/recordsupport.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "session/components.h"
#include "session/employeelists.h"
#include "session/formerrors.h"

#include <QEvent>
#include <QFrame>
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

const QString kRecordTitle = QStringLiteral("Employee Service Record");
const QString kRecordFileForm = QStringLiteral("frmServiceRecordFile");
const QString kShownAfterLoad = QStringLiteral("(0)(1)(2)(3)(4)(5)(6)(7)(8)(9)(10)(11)(12)(21)");
const QString kShownAfterChange = QStringLiteral("(0)(1)(2)(3)(4)(5)(6)(7)(8)(9)(10)(11)(12)");

// Enter in the list is View/Edit.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject *parent, std::function<void()> action) : QObject(parent), m_action(std::move(action)) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_action();
                // The press ends here, so the list does not act on it as well.
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_action;
};

// The amount of a list cell as a number text ("" for none).
QString amountOf(const QString &text)
{
    // Text that is not numeric gives 0.00, not an empty text, so callers get an amount in either
    // case.
    return core::isNumeric(text) ? core::FormatAmount(text, 1) : QStringLiteral("0.00");
}

} // namespace

void frmServiceRecord::registerWith(ui::FormHost &host)
{
    host.registerForm<frmServiceRecord>(QStringLiteral("frmServiceRecord"), ui::FormKind::MdiChild);
}

QSize frmServiceRecord::sizeHint() const
{
    // A minimum for the opening size; a layout that needs more room still gets it.
    return QSize(820, 460).expandedTo(ui::Form::sizeHint());
}

frmServiceRecord::frmServiceRecord(QWidget *parent)
    : ui::Form(parent), m_list(records::makeListGrid(QStringLiteral("mshList"))),
      m_txtPointer(records::readOnlyBox(QStringLiteral("txtPointer")))
{
    setWindowTitle(QStringLiteral("Service Record"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    // The index gives each box its meaning: 0 number, 1 civil status, 2 date hired, 3 name, 4
    // department, 5 position. LoadEmployee fills them by the same indexes, and RefreshList takes
    // the employee number from box 0.
    for (int i = 0; i < 6; ++i)
        m_fields << records::readOnlyBox(QStringLiteral("txtFileValue_%1").arg(i));

    auto *header = new QGroupBox(QStringLiteral(" Profile Info "));
    auto *grid = new QGridLayout(header);
    // Each logical column takes two grid columns, caption and box. Logical column 1 therefore puts
    // its caption in grid column 2 and its box in 3.
    const auto put = [grid](int row, int column, const QString &caption, QLineEdit *box) {
        grid->addWidget(new QLabel(caption), row, column * 2);
        grid->addWidget(box, row, column * 2 + 1);
    };
    put(0, 0, QStringLiteral("Employee # "), m_fields[0]);
    put(0, 1, QStringLiteral("Civil Status "), m_fields[1]);
    put(1, 0, QStringLiteral("Name "), m_fields[3]);
    put(1, 1, QStringLiteral("Date Hired "), m_fields[2]);
    put(2, 0, QStringLiteral("Department "), m_fields[4]);
    put(2, 1, QStringLiteral("Position "), m_fields[5]);

    auto *employeeButton = new QPushButton(QStringLiteral("Employee"));
    employeeButton->setObjectName(QStringLiteral("cmdDepartment_0"));
    auto *departmentButton = new QPushButton(QStringLiteral("Department"));
    departmentButton->setObjectName(QStringLiteral("cmdDepartment_1"));
    auto *back = new QPushButton(QStringLiteral("   Back"));
    back->setObjectName(QStringLiteral("cmdPosition_1"));
    back->setToolTip(QStringLiteral("Previous (Ctrl-PgUp)"));
    auto *next = new QPushButton(QStringLiteral("Next   "));
    next->setObjectName(QStringLiteral("cmdPosition_0"));
    next->setToolTip(QStringLiteral("Next (Ctrl-PgDn)"));
    auto *exit = new QPushButton(QStringLiteral("   Exit"));
    exit->setObjectName(QStringLiteral("cmdExit"));
    exit->setToolTip(QStringLiteral("Exit this window (Esc)"));
    for (QPushButton *b : {employeeButton, departmentButton, back, next, exit})
        b->setAutoDefault(false);
    m_txtPointer->setAlignment(Qt::AlignCenter);
    m_txtPointer->setMaximumWidth(90);

    const auto frameOf = [](QWidget *w) {
        auto *f = new QFrame;
        auto *l = new QHBoxLayout(f);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(w);
        return f;
    };
    // The order here is back, next, pointer, while the layout below adds 0, 2, 1 so that the
    // pointer stands between the buttons. ShowPointer hides and shows these frames together.
    m_navigator << frameOf(back) << frameOf(next) << frameOf(m_txtPointer);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(frameOf(employeeButton));
    buttons->addWidget(frameOf(departmentButton));
    buttons->addStretch();
    buttons->addWidget(m_navigator[0]);
    buttons->addWidget(m_navigator[2]);
    buttons->addWidget(m_navigator[1]);
    buttons->addStretch();
    buttons->addWidget(exit);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);

    // The actions are matched to the menu by position: add, edit, delete, help.
    m_popup = records::buildPopup(this, {[this] { AddRecord(); }, [this] { EditRecord(); }, [this] { DeleteRecord(); },
                                         [this] { ShowHelp(); }});
    // For a scroll area such as this table the position is relative to the viewport, so the
    // viewport has to translate it to the screen.
    connect(m_list, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { m_popup->popup(m_list->viewport()->mapToGlobal(at)); });
    connect(m_list, &QTableView::doubleClicked, this, [this] { EditRecord(); });
    m_list->installEventFilter(new EnterFilter(m_list, [this] { EditRecord(); }));
    connect(employeeButton, &QPushButton::clicked, this, [this] { cmdDepartment_Click(0); });
    connect(departmentButton, &QPushButton::clicked, this, [this] { cmdDepartment_Click(1); });
    connect(next, &QPushButton::clicked, this, [this] { cmdPosition_Click(0); });
    connect(back, &QPushButton::clicked, this, [this] { cmdPosition_Click(1); });
    connect(exit, &QPushButton::clicked, this, [this] { unloadForm(); });

    ui::EntryKeyHandlers keys;
    keys.escape = [this] { unloadForm(); };
    // Hiding the buttons does not switch off their keys, so both handlers check that the navigator
    // is on display. Otherwise the keys would bring up the first or last employee message for an
    // employee opened directly.
    keys.previousEmployee = [this] {
        if (m_pointerShown)
            cmdPosition_Click(1);
    };
    keys.nextEmployee = [this] {
        if (m_pointerShown)
            cmdPosition_Click(0);
    };
    keys.keys = {{QKeyCombination(Qt::ControlModifier, Qt::Key_A), [this] { AddRecord(); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_E), [this] { EditRecord(); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_D), [this] { DeleteRecord(); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_M), [this] { cmdDepartment_Click(0); }},
                 {QKeyCombination(Qt::ControlModifier, Qt::Key_R), [this] { cmdDepartment_Click(1); }}};
    ui::installEntryKeys(this, keys);
    ShowPointer(false);
}

void frmServiceRecord::formShown()
{
    records::focusCloseOnShow(*this);
}

// ViewMode 0 takes ModeKey as an employee number and 1 as a department key. With an empty key
// nothing is loaded and the navigator stays hidden.
void frmServiceRecord::formLoad()
{
    ShowPointer(false);
    centreForm();
    const QString mode = properties().text(QStringLiteral("ViewMode"));
    const QString key = properties().text(QStringLiteral("ModeKey"));
    if (key.isEmpty())
        return;
    if (mode == u"0") {
        LoadEmployee(key);
    } else if (mode == u"1") {
        const QString first = records::startDepartmentWalk(*this, key, m_employees, m_txtPointer, m_count, kRecordTitle);
        if (first.isEmpty())
            return;
        // A department with one employee has nowhere to move to, so the navigator appears from two
        // upwards.
        ShowPointer(m_count >= 2);
        // Must precede LoadEmployee, which shows the position from it.
        m_position = 0;
        LoadEmployee(first);
    }
}

void frmServiceRecord::ShowPointer(bool visible)
{
    // Kept as a separate flag because a widget's own isVisible is also false while its window is
    // hidden.
    m_pointerShown = visible;
    for (QFrame *f : std::as_const(m_navigator))
        f->setVisible(visible);
}

// Fills the rows first, then the version, then the header from the shared profile object. One try
// block covers them, so a failure skips the steps after it; the position is still shown during a
// department walk.
void frmServiceRecord::LoadEmployee(const QString &empNum)
{
    try {
        ui::FillGrid(m_list, gEmployeeProfile->GetServiceRecord(empNum), kShownAfterLoad, QString());
        m_set.load(db::calls(), empNum);
        gEmployeeProfile->GetEmployeeProfile(empNum);
        clsEmployeeProfile &e = *gEmployeeProfile;
        m_fields[0]->setText(e.EmpNum());
        m_fields[3]->setText(core::FormatPersonName(1, e.Firstname(), e.Middlename(), e.Lastname()));
        // The profile holds codes; the lookup lists turn civil status, department and position
        // into the texts shown.
        m_fields[1]->setText(gPayrollBuild->objCivilStatus().GetItem(e.CivilStatusCode()));
        m_fields[2]->setText(e.DateEmployed());
        m_fields[4]->setText(gPayrollBuild->objdepartment().GetItem(e.DepartmentCode()));
        m_fields[5]->setText(gPayrollBuild->objPosition().GetItem(e.PositionCode()));
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    if (m_count > 0)
        records::showPosition(m_txtPointer, m_position, m_count);
}

// Reads the rows and their version again for the employee in the header, without reading the
// profile. The version has to be renewed with the rows, or the next save would be held to the
// state before the change.
void frmServiceRecord::RefreshList()
{
    try {
        ui::FillGrid(m_list, gEmployeeProfile->GetServiceRecord(m_fields[0]->text()), kShownAfterChange, QString());
        m_set.load(db::calls(), m_fields[0]->text());
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

// Index 0 moves forward, any other back. With three employees, next works from positions 0 and 1
// and gives the message at 2. At either end the position stays and the same employee is loaded
// again.
void frmServiceRecord::cmdPosition_Click(int index)
{
    if (index == 0) {
        if (m_position < m_count - 1)
            ++m_position;
        else
            ui::ShowMessage(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation, kRecordTitle);
    } else {
        if (m_position <= 0)
            ui::ShowMessage(QStringLiteral("You are at the FIRST Employee of this Department."), ui::vbInformation, kRecordTitle);
        else
            --m_position;
    }
    // Keeps at() from being called on an empty employee list.
    if (m_count > 0)
        LoadEmployee(m_employees.at(m_position));
}

void frmServiceRecord::cmdDepartment_Click(int index)
{
    if (index == 0)
        records::RunMenuCommand(QStringLiteral("keyEmployeesServiceRecordIndividual"));
    else if (index == 1)
        records::RunMenuCommand(QStringLiteral("keyEmployeesServiceRecordDepartment"));
}

// Hands a record to the file window through its properties. With fromRow false, or without a
// current row, the texts are emptied and the two main amounts set to 0, so nothing from an earlier
// edit remains in them.
void frmServiceRecord::prepareServiceRecordFile(bool fromRow)
{
    ui::FormProperties &p = host()->properties(kRecordFileForm);
    p.set(QStringLiteral("ServiceRecordEmpnum"), m_fields[0]->text());
    const int row = fromRow ? records::currentRow(m_list) : -1;
    // Row -1 stands for a new record, and each column then reads as empty.
    const auto at = [this, row](int column) { return row < 0 ? QString() : records::cell(m_list, row, column); };
    p.set(QStringLiteral("ServiceRecordDateStart"), at(1));
    p.set(QStringLiteral("ServiceRecordDateEnd"), at(2));
    p.set(QStringLiteral("ServiceRecordPositionCode"), at(3));
    p.set(QStringLiteral("ServiceRecordSalary"), row < 0 ? QStringLiteral("0") : amountOf(at(4)));
    p.set(QStringLiteral("ServiceRecordSalCycleCode"), at(5));
    p.set(QStringLiteral("ServiceRecordAllowance"), row < 0 ? QStringLiteral("0") : amountOf(at(6)));
    p.set(QStringLiteral("ServiceRecordAllowCycleCode"), at(7));
    p.set(QStringLiteral("ServiceRecordEmpTypeCode"), at(8));
    p.set(QStringLiteral("ServiceRecordCompanyCode"), at(9));
    p.set(QStringLiteral("ServiceRecordRemarksCode"), at(10));
    p.set(QStringLiteral("Department"), at(20));
    // The row's own amounts, so that a save of an edit keeps them; and its key, so that an edit that
    // changes the start date moves the row.
    const int amountColumns[] = {11, 13, 14, 15, 16, 17, 18, 19};
    // Matched to amountColumns by index: MonthlyRate comes from column 11, LongevityRate from 13,
    // MasteralRate from 19. A new amount needs an entry in both arrays and a higher limit in the
    // loop below.
    const char *amountNames[] = {"MonthlyRate", "LongevityRate", "HazardPay", "PERA",
                                 "AddCom",      "Laundry",       "Subsistence", "MasteralRate"};
    for (int i = 0; i < 8; ++i)
        p.set(QStringLiteral("ServiceRecord") + QLatin1StringView(amountNames[i]),
              row < 0 ? QString() : core::FormatAmount(at(amountColumns[i]), 2));
    // The record as this list read it: the file window's save is held to it.
    p.set(QStringLiteral("ServiceRecordVersion"), m_set.version());
    // Repeats ServiceRecordDateStart on purpose of the key: that property carries the value to
    // edit, this one the value the row was found under. If the start is changed in the file
    // window, the old date is still known.
    p.set(QStringLiteral("OriginalDateStart"), at(1));
    // Formatted by amountOf like ServiceRecordSalary, so both start out as the same text for an
    // edited row.
    p.set(QStringLiteral("OriginalAnnualRate"), row < 0 ? QString() : amountOf(at(4)));
}

void frmServiceRecord::ShowFileWindow()
{
    hideForm();
    host()->show(kRecordFileForm);
}

void frmServiceRecord::AddRecord()
{
    // A file window left from before is unloaded first, so that the show below loads it afresh
    // with the properties set here. ActionMade is 0 for a new record and 1 for an edit.
    host()->unload(kRecordFileForm);
    host()->properties(kRecordFileForm).set(QStringLiteral("ActionMade"), 0);
    prepareServiceRecordFile(false);
    ShowFileWindow();
}

void frmServiceRecord::EditRecord()
{
    // The menu, the shortcut and Enter can all get here with no row selected.
    if (records::currentRow(m_list) < 0)
        return;
    host()->unload(kRecordFileForm);
    host()->properties(kRecordFileForm).set(QStringLiteral("ActionMade"), 1);
    prepareServiceRecordFile(true);
    ShowFileWindow();
}

// Deletes the current row after a question. A failed call is reported and leaves the list as it
// was, without the success message.
void frmServiceRecord::DeleteRecord()
{
    const int row = records::currentRow(m_list);
    if (row < 0)
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to ERASE this file?"), ui::vbYesNo + ui::vbQuestion, kRecordTitle)
        != ui::vbYes)
        return;
    try {
        m_set.save(db::calls(), [&] {
            // The record is identified by employee number, start date and salary from columns 0, 1
            // and 4. The salary goes through amountOf, so it is sent as an amount and not as the
            // cell's display text.
            db::calls().exec(QStringLiteral("sp_DeleteEmployeeServiceRecord"),
                             {records::cell(m_list, row, 0), records::cell(m_list, row, 1),
                              amountOf(records::cell(m_list, row, 4))});
        });
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("File has been successfully deleted."), ui::vbInformation, kRecordTitle);
    RefreshList();
}

void frmServiceRecord::ShowHelp()
{
    ui::ShowMessage(QStringLiteral("Sorry, HELP is not available in this context."), ui::vbOKOnly, kRecordTitle);
}
