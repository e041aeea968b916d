/*
 * Runs the window frame that time-keeping entry forms share: a profile header, a list tab, a
 * details tab, a rates tab and the keyboard handling. formLoad fills the employee list by the view
 * mode and calls LoadEmployee, which goes on to RefreshList and AllowanceData. m_filling silences
 * the change handlers while code writes to the boxes, and m_dirty marks the user's edits so that
 * leaveUnsaved can ask before they are lost. Function keys are swallowed on press by the event
 * filter and acted on at release, in releasedKey.
 */
#include "timekeeping/entryframe.h"

#include "core/formats.h"
#include "core/numbers.h"
#include "payroll_codes/clsbuildpayrollcollection.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/lookupmember.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/hoverbutton.h"
#include "platform/ui/menucommand.h"
#include "platform/ui/messages.h"
#include "platform/ui/textboxes.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/employeelists.h"
#include "session/formerrors.h"
#include "timekeeping/periodsave.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace timekeeping {

namespace {

const QString kFrameDateFormat = QStringLiteral("MM/dd/yyyy");
const QString kFrameProgram = QStringLiteral("Vantorin Program");

const QString kFocused = QStringLiteral("QLineEdit { background-color: rgb(174, 220, 242); color: rgb(0, 0, 128); }");
const QString kUnfocused = QStringLiteral("QLineEdit { background-color: rgb(242, 240, 255); color: rgb(0, 0, 0); }");

QString frameAmountText(const core::Decimal &value)
{
    return core::FormatAmount(value.toPlainText(), 2);
}

// The frame's buttons: tan faces that light up under the pointer.
QPushButton *button(const QString &caption, const QString &name)
{
    auto *b = new ui::HoverButton(caption);
    b->setColours(QColor(198, 167, 136), QColor(0, 0, 0), QColor(226, 208, 160), QColor(192, 0, 0));
    b->setObjectName(name);
    b->setAutoDefault(false);
    // A click-only focus policy keeps the buttons out of the Tab chain and out of walk(), which
    // stops at widgets with Qt::TabFocus. setFocus() from code still reaches them, which is how
    // Enter gets to Save and to Refresh.
    b->setFocusPolicy(Qt::ClickFocus);
    return b;
}

// Relies on Qt numbering the function keys consecutively. Keys in the range without an action in
// releasedKey, such as F5, are held back from the boxes as well.
bool isFormKey(int key)
{
    return (key >= Qt::Key_F2 && key <= Qt::Key_F12) || key == Qt::Key_Escape;
}

} // namespace

// The returned function reads the global catalogue when it is called, not when it is made, and
// loads it first if it is still empty. An unknown code gives no value, which differs from a known
// code whose Rate text is empty.
core::PayCodeRateLookup CataloguePayCodeRate()
{
    return [](const QString &payCode) -> std::optional<QString> {
        if (gBuildPayrollCollection->count() == 0)
            gBuildPayrollCollection->Reload(db::calls());
        const clsBuildPayroll *code = gBuildPayrollCollection->Item(payCode);
        if (!code)
            return std::nullopt;
        return code->Rate;
    };
}

// Builds the window with an empty placeholder as the Details tab; setDetails puts the real page
// there, together with Save and the error label. The profile and rate boxes have to be created
// here, because LoadEmployee, AllowanceData and monthlyRateEdited use their m_fields entries
// without testing that they exist.
EntryFrame::EntryFrame(EntryFrameSpec spec, QWidget *parent)
    : ui::Form(parent),
      m_spec(std::move(spec)),
      m_tabs(new QTabWidget),
      m_list(new QTableView),
      m_listDate(new ui::DateBox),
      m_txtPointer(new QLineEdit),
      m_pointer(new QWidget),
      m_pickFrame(new QWidget),
      m_cmdAdd(button(QStringLiteral("&New"), QStringLiteral("cmdAdd"))),
      m_cmdRemove(button(QStringLiteral("Delete"), QStringLiteral("cmdRemove"))),
      m_cmdSave(button(QStringLiteral("F2 - Save"), QStringLiteral("cmdSave"))),
      m_lblError(new QLabel)
{
    setWindowTitle(m_spec.caption);
    m_lblError->setStyleSheet(QStringLiteral("color: #B00000;"));
    m_lblError->setWordWrap(true);

    // Profile header with the navigator.
    auto *profile = new QGroupBox(QStringLiteral(" Profile Info "));
    auto *profileLayout = new QHBoxLayout(profile);
    QLineEdit *empNum = addField(EmployeeNumber, {}, !m_spec.employeeEditable);
    ui::holdColumnLength(empNum, QStringLiteral("Empnum"));
    QLineEdit *name = addField(EmployeeName, {}, true);
    empNum->setFocusPolicy(m_spec.employeeEditable ? Qt::ClickFocus : Qt::NoFocus);
    name->setFocusPolicy(Qt::NoFocus);
    profileLayout->addWidget(new QLabel(QStringLiteral(" Employee #")));
    profileLayout->addWidget(empNum);
    profileLayout->addWidget(new QLabel(QStringLiteral(" Name")));
    profileLayout->addWidget(name, 1);
    auto *pointerLayout = new QHBoxLayout(m_pointer);
    pointerLayout->setContentsMargins(0, 0, 0, 0);
    // The numbers in the names are the arguments of cmdPosition_Click: 1 goes back, 0 goes
    // forward.
    QPushButton *previous = button(QStringLiteral("<"), QStringLiteral("cmdPosition_1"));
    QPushButton *next = button(QStringLiteral(">"), QStringLiteral("cmdPosition_0"));
    m_txtPointer->setObjectName(QStringLiteral("txtPointer"));
    m_txtPointer->setReadOnly(true);
    m_txtPointer->setAlignment(Qt::AlignCenter);
    m_txtPointer->setFocusPolicy(Qt::NoFocus);
    m_txtPointer->setMaximumWidth(90);
    pointerLayout->addWidget(new QLabel(QStringLiteral("F3")));
    pointerLayout->addWidget(previous);
    pointerLayout->addWidget(m_txtPointer);
    pointerLayout->addWidget(next);
    pointerLayout->addWidget(new QLabel(QStringLiteral("F4")));
    profileLayout->addWidget(m_pointer);
    connect(previous, &QPushButton::clicked, this, [this] { cmdPosition_Click(1); });
    connect(next, &QPushButton::clicked, this, [this] { cmdPosition_Click(0); });

    // The list tab.
    auto *listPage = new QWidget;
    auto *listLayout = new QGridLayout(listPage);
    m_list->setObjectName(QStringLiteral("mshList"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setFocusPolicy(Qt::ClickFocus);
    m_listDate->setObjectName(QStringLiteral("dtpPayrollDate"));
    QPushButton *refresh = button(QStringLiteral("Refresh"), QStringLiteral("cmdLoadNewDate"));
    listLayout->addWidget(m_list, 0, 0, 1, 5);
    listLayout->addWidget(m_cmdAdd, 1, 0);
    listLayout->addWidget(m_cmdRemove, 1, 1);
    listLayout->addWidget(m_listDate, 1, 2);
    listLayout->addWidget(refresh, 1, 3);
    listLayout->addWidget(new QLabel(QStringLiteral("( F6 - Switch Tabs )")), 1, 4, Qt::AlignRight);
    m_listDate->lineEdit()->installEventFilter(this);
    connect(m_cmdAdd, &QPushButton::clicked, this, &EntryFrame::cmdAdd_Click);
    connect(m_cmdRemove, &QPushButton::clicked, this, [this] { cmdRemove_Click(); });
    connect(refresh, &QPushButton::clicked, this, &EntryFrame::cmdLoadNewDate_Click);
    // Showing another record, or another date's list, asks first when the shown one is not saved; the
    // entry counts as saved again only when another record actually replaces it.
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (!leaveUnsaved())
            return;
        DisplayRecord(index.row());
        // RefreshList turns Delete off after each reload, so it comes back on once a row has been
        // chosen, and stays off while the list is disabled.
        if (m_list->isEnabled())
            m_cmdRemove->setEnabled(true);
    });
    // The keyboard arrives here too: eventFilter emits this signal when Enter is pressed on a list
    // row.
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!leaveUnsaved())
            return;
        DisplayRecord(index.row());
        if (m_list->isEnabled())
            m_cmdRemove->setEnabled(true);
        m_tabs->setCurrentIndex(1);
        focusMonth();
    });
    m_list->installEventFilter(this);

    // The Computation Data tab.
    auto *rates = new QWidget;
    auto *ratesGrid = new QGridLayout(rates);
    const std::pair<int, const char *> rateFields[] = {
        {MonthlyRate, " Monthly Rate"}, {DailyRate, " Daily Rate"}, {HourlyRate, " Hourly Rate"},
        {Laundry, " Laundry Allowance"}, {Subsistence, " Subsistence Allowance"}, {Pera, " P.E.R.A."},
        {AdCom, " Additional Compensation"}, {Hazard, " Hazard Pay"}, {Longevity, " Longevity Pay"}};
    int row = 0;
    for (const auto &[index, caption] : rateFields) {
        ratesGrid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        QLineEdit *box = addField(index);
        box->setFocusPolicy(Qt::ClickFocus);
        ui::holdFigureLength(box);
        ratesGrid->addWidget(box, row++, 1);
    }
    QPushButton *history = button(QStringLiteral("Get Previous Rate"), QStringLiteral("cmdLoadHistory"));
    ratesGrid->addWidget(history, row, 1);
    ratesGrid->addWidget(new QLabel(QStringLiteral("( F6 - Switch Tabs )")), row + 1, 0, 1, 2, Qt::AlignRight);
    connect(history, &QPushButton::clicked, this, &EntryFrame::cmdLoadHistory_Click);

    m_tabs->setObjectName(QStringLiteral("sstFileValue"));
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
    m_tabs->addTab(listPage, m_spec.listCaption);
    m_tabs->addTab(new QWidget, QStringLiteral("Details"));
    m_tabs->addTab(rates, QStringLiteral("Computation Data"));

    // The bottom row: F9 to F12 and Close.
    auto *bottom = new QHBoxLayout;
    const std::pair<const char *, const char *> commands[] = {
        {"F9", "One Employee"}, {"F10", "Department"}, {"F11", "A to Z"}, {"F12", "Pick"}};
    for (int i = 0; i < 4; ++i) {
        auto *frame = new QWidget;
        auto *frameLayout = new QHBoxLayout(frame);
        frameLayout->setContentsMargins(0, 0, 0, 0);
        QPushButton *b = button(QString::fromLatin1(commands[i].second), QStringLiteral("cmdDepartment_%1").arg(i));
        frameLayout->addWidget(new QLabel(QString::fromLatin1(commands[i].first)));
        frameLayout->addWidget(b);
        bottom->addWidget(frame);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdDepartment_Click(i); });
        // No command opens these forms for all employees: F11 does nothing.
        b->setEnabled(i != 2);
        if (i == 3) {
            delete m_pickFrame;
            m_pickFrame = frame;
        }
    }
    bottom->addStretch();
    QPushButton *close = button(QStringLiteral("Esc - Close"), QStringLiteral("cmdExit"));
    bottom->addWidget(close);
    connect(close, &QPushButton::clicked, this, [this] { unloadForm(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(profile);
    layout->addWidget(m_tabs, 1);
    layout->addLayout(bottom);
    m_cmdSave->installEventFilter(this);
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
}

// Wraps the given widget in a page with the error label and Save, and puts that page at index 1.
// The index matters: cmdAdd_Click, employeeEntered and the list's double click switch to the tab
// by number. removeTab merely detaches a page, so the old one is deleted by hand, after Save and
// the label have moved to the new page.
void EntryFrame::setDetails(QWidget *details)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(details, 1);
    auto *saveRow = new QHBoxLayout;
    saveRow->addWidget(m_lblError, 1);
    saveRow->addWidget(m_cmdSave);
    layout->addLayout(saveRow);
    layout->addWidget(new QLabel(QStringLiteral("( F6 - Switch Tabs )")), 0, Qt::AlignRight);
    QWidget *old = m_tabs->widget(1);
    m_tabs->removeTab(1);
    delete old;
    m_tabs->insertTab(1, page, QStringLiteral("Details"));
}

// Save is appended as the last item of the order. Widgets missing from tabStops become click-only
// but stay in m_order, because walk() looks up its starting point there: Enter in such a box,
// reached with the mouse, still moves on to the next stop.
void EntryFrame::setKeyboardOrder(const QList<QWidget *> &order, const QList<QWidget *> &tabStops)
{
    m_order = order;
    m_order << m_cmdSave;
    for (QWidget *w : order) {
        if (!tabStops.contains(w))
            w->setFocusPolicy(Qt::ClickFocus);
    }
    for (int i = 1; i < m_order.size(); ++i)
        setTabOrder(m_order.at(i - 1), m_order.at(i));
}

// Creates a text box and registers it under its index, by which the key filter, the clearing and
// the formatting find it again. The box has no parent until the caller puts it in a layout.
QLineEdit *EntryFrame::addField(int index, BoxKeys keys, bool readOnly)
{
    auto *box = new QLineEdit;
    box->setObjectName(QStringLiteral("txtFileValue_%1").arg(index));
    box->setReadOnly(readOnly);
    box->setStyleSheet(kUnfocused);
    m_fields.insert(index, box);
    m_keys.insert(index, keys);
    box->installEventFilter(this);
    ui::selectAllOnFocus(box);
    // A box whose keys are a figure's only (digits, a point, a sign, a time's colon) holds a figure.
    if (keys.kind == BoxKeys::Chars
        && std::all_of(keys.chars.cbegin(), keys.chars.cend(), [](QChar c) { return c.isDigit() || QStringLiteral(".-:").contains(c); }))
        ui::holdFigureLength(box);
    connect(box, &QLineEdit::textChanged, this, [this, index] {
        // Typing in the Employee # box chooses whom to show and is no edit of the record, so it
        // leaves m_dirty alone.
        if (m_filling)
            return;
        if (index != EmployeeNumber)
            m_dirty = true;
        fieldChanged(index);
    });
    return box;
}

ui::DateBox *EntryFrame::addDateField(int index)
{
    auto *box = new ui::DateBox;
    box->setObjectName(QStringLiteral("dtpFileValue_%1").arg(index));
    box->lineEdit()->setStyleSheet(kUnfocused);
    // The filter goes on the inner line edit because that is the widget that receives the focus
    // and the keys; eventFilter maps it back to its date box.
    box->lineEdit()->installEventFilter(this);
    ui::selectAllOnFocus(box->lineEdit());
    m_dateFields.insert(index, box);
    connect(box, &ui::DateBox::textChanged, this, [this] {
        if (m_filling)
            return;
        m_dirty = true;
        // -1 stands for no text box, so the change skips the monthly-rate step and goes straight
        // to the recomputation.
        fieldChanged(-1);
    });
    return box;
}

QLineEdit *EntryFrame::addTimeField(int index)
{
    QLineEdit *box = addField(index, {BoxKeys::Chars, QStringLiteral("0123456789:"), 0});
    {
        // Setting the mask rewrites the text of the box (the colon appears), which would otherwise
        // count as an edit by the user.
        const QScopedValueRollback fillingGuard(m_filling, true);
        box->setInputMask(QStringLiteral("99:99;-"));
    }
    box->setMaximumWidth(70);
    return box;
}

QCheckBox *EntryFrame::addLock(int index)
{
    auto *lock = new QCheckBox;
    lock->setObjectName(QStringLiteral("chkLock_%1").arg(index));
    lock->setFocusPolicy(Qt::NoFocus);
    m_locks.insert(index, lock);
    return lock;
}

QCheckBox *EntryFrame::addDateLock(int index)
{
    auto *lock = new QCheckBox;
    lock->setObjectName(QStringLiteral("chkLockDate_%1").arg(index));
    lock->setFocusPolicy(Qt::NoFocus);
    m_dateLocks.insert(index, lock);
    return lock;
}

// A ticked lock carries the value over to the next entry; a box without a lock is cleared.
// Clearing fires textChanged, so it marks the record as edited unless m_filling is set or the
// caller resets m_dirty afterwards, as cmdAdd_Click does.
void EntryFrame::clearUnlessKept(int index)
{
    QCheckBox *lock = m_locks.value(index);
    if (!lock || !lock->isChecked())
        m_fields[index]->clear();
}

void EntryFrame::clearDateUnlessKept(int index)
{
    QCheckBox *lock = m_dateLocks.value(index);
    if (!lock || !lock->isChecked())
        m_dateFields[index]->clear();
}

// Writes a box without marking the record as edited or starting a recomputation. The guard puts
// back the former value of m_filling, not false, so a call made inside another quiet section does
// not end that section early.
void EntryFrame::setQuietly(QLineEdit *box, const QString &text)
{
    const QScopedValueRollback fillingGuard(m_filling, true);
    box->setText(text);
}

// Marks an edit that did not come through a box's own signal. Unlike fieldChanged it recomputes
// nothing.
void EntryFrame::markChanged()
{
    if (m_filling)
        return;
    m_dirty = true;
    m_cmdSave->setEnabled(true);
}

void EntryFrame::fieldChanged(int index)
{
    m_cmdSave->setEnabled(true);
    // The day and hour rates are renewed before UpdateComputation runs, so the computation finds
    // the new ones. They are written quietly, so they do not lead back into this method.
    if (index == MonthlyRate)
        monthlyRateEdited();
    // A Total Amount typed over stands until the next change of another box.
    if (index != TotalAmount)
        UpdateComputation();
}

// Combines the company's settings in m_day with the employee's own year days and report group.
// Both must be current first: formLoad fills m_day before it loads anyone, and LoadEmployee and
// AllowanceData store the employee's part before rates are worked out.
int EntryFrame::yearDays() const
{
    return m_day.employeeYearDays(m_employeeYearDays, m_employeeReportGroup);
}

core::Decimal EntryFrame::dayHours() const
{
    return m_day.employeeDayHours(m_employeeReportGroup);
}

// The day's and the hour's rate of the rate box as the employee's salary scheme keeps it, by the one
// rule every time-keeping amount uses (a daily-paid rate is the day's, an hourly-paid one the hour's).
void EntryFrame::monthlyRateEdited()
{
    const std::optional<core::RowRates> rates =
        core::RowRatesOf(core::AmountTextValue(m_fields[MonthlyRate]->text()), m_salaryScheme, yearDays(), dayHours());
    // When no rates can be derived both boxes are emptied, so the figures of an earlier rate do
    // not stay beside the new one.
    setQuietly(DailyRate, rates ? frameAmountText(rates->day) : QString());
    setQuietly(HourlyRate, rates ? frameAmountText(rates->hour) : QString());
}

// The two go together because both work on the loaded employee list, and releasedKey takes the
// pick frame's visibility as the sign that F3 and F4 may act.
void EntryFrame::ShowPointer(bool visible)
{
    m_pointer->setVisible(visible);
    m_pickFrame->setVisible(visible);
}

void EntryFrame::formLoad()
{
    // Has to come before any employee is loaded, since yearDays and dayHours answer from m_day.
    m_day = timekeeping::pricingDayOf(*gCompanySetup);
    ClearDataEntry();
    ShowPointer(false);
    m_loaded = true;
    m_employees.clear();
    m_position = 0;
    // Mode "0" shows the one employee whose number is in ModeKey, "1" the employees of the
    // department in ModeKey, and "2" everyone from A to Z. With another mode, or with a blank key
    // in the first two, the window opens without an employee.
    const QString mode = properties().text(QStringLiteral("ViewMode"));
    const QString key = properties().text(QStringLiteral("ModeKey"));
    if (mode == u"0") {
        if (!key.isEmpty())
            LoadEmployee(key);
    } else if ((mode == u"1" && !key.isEmpty()) || mode == u"2") {
        const int n = mode == u"1" ? LoadEmployeesByDepartment(key, m_employees, m_txtPointer)
                                   : LoadEmployeesA2Z(m_employees, m_txtPointer);
        if (n < 1) {
            // The department is forgotten, so that the next command goes straight to its pick list.
            m_loaded = false;
            m_employees.clear();
            properties().set(QStringLiteral("ModeKey"), QString());
            hideForm();
            ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly,
                            m_spec.title);
            unloadForm();
            return;
        }
        // A list of one has nowhere to move to, so the navigator and the F12 button appear from
        // two employees up.
        ShowPointer(n >= 2);
        LoadEmployee(m_employees.first());
    }
    m_listDate->setText(gCompanySetup->AttendanceDate);
    // Done after loading, because filling the boxes can enable Save and mark the record as edited
    // through fieldChanged.
    m_cmdSave->setEnabled(false);
    m_tabs->setCurrentIndex(0);
    m_dirty = false;
    centreForm();
}

// True means the caller may go on: either nothing was edited or the user answered Yes. It leaves
// m_dirty as it is, so a caller that replaces the record has to reset the flag itself.
bool EntryFrame::leaveUnsaved()
{
    return !m_dirty || ui::ShowMessage(QStringLiteral("Record is not yet saved. Do you wish to continue?"),
                                       ui::vbYesNo + ui::vbQuestion, m_spec.title) == ui::vbYes;
}

bool EntryFrame::queryUnload(ui::UnloadMode)
{
    // Closing every window (the program's exit, a switch of company) asks too: the edits would be lost.
    if (leaveUnsaved()) {
        // Reset so that a repeated unload request does not put the same question again.
        m_dirty = false;
        return true;
    }
    return false;
}

// Shows an employee by number. The profile is read first, so a failed call or an unknown number
// leaves the former employee, list and entry in place. m_empNum has to be set before RefreshList
// and AllowanceData, which both query by it.
void EntryFrame::LoadEmployee(const QString &empNum)
{
    db::Rowset profile{QList<db::Column>{}};
    try {
        profile = db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {empNum, QStringLiteral("0")});
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    if (profile.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Employee does not exist!"), ui::vbOKOnly, kFrameProgram);
        setQuietly(EmployeeNumber, m_empNum);
        return;
    }
    // Compared before m_empNum is overwritten. Reloading the same employee therefore skips
    // anotherEmployee(), though an empty list still clears the entry in RefreshList.
    const bool another = profile.text(0, "Empnum") != m_empNum;
    m_empNum = profile.text(0, "Empnum");
    setQuietly(EmployeeNumber, m_empNum);
    setQuietly(EmployeeName, core::FormatPersonName(1, profile.text(0, "Firstname"), profile.text(0, "Middlename"),
                                                    profile.text(0, "Lastname")));
    m_salaryScheme = profile.text(0, "SalarySchemeCode");
    m_employeeYearDays = profile.text(0, "YearDays");
    m_employeeReportGroup = profile.text(0, "ReportGroupCode");
    if (another)
        anotherEmployee();
    // Zero means that no stored record is on screen, the same state cmdAdd_Click sets for a new
    // entry.
    m_shownRecord = 0;
    RefreshList(QString());
    AllowanceData(m_empNum);
    m_dirty = false;
}

void EntryFrame::anotherEmployee()
{
    ClearDataEntry();
}

// Reloads the list of the current employee, for one payroll date or, with an empty text, without
// naming a date. A failed call leaves an empty row set, so the method goes on as it does for an
// employee without entries and clears the boxes.
void EntryFrame::RefreshList(const QString &payrollDate)
{
    try {
        m_rows = db::calls().call(m_spec.listProcedure, {m_empNum, payrollDate});
    } catch (const std::exception &e) {
        ShowCallError(e);
        m_rows = db::Rowset{QList<db::Column>{}};
    }
    ui::FillGrid(m_list, m_rows, m_spec.visibleColumns, m_spec.formattedColumns);
    if (!m_employees.isEmpty())
        m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_position + 1).arg(m_employees.size()));
    else
        m_txtPointer->setText(QStringLiteral("1 of 0"));
    m_cmdRemove->setEnabled(false);
    if (m_rows.isEmpty()) {
        m_cmdSave->setEnabled(false);
        ClearDataEntry();
        // The rates of the employee come back, so that the next entry is priced.
        AllowanceData(m_empNum);
        // Clearing the boxes can enable Save again through fieldChanged, so it is turned off once
        // more as the last step.
        m_cmdSave->setEnabled(false);
    }
}

// Returns the cell as the grid displays it, formatting included, not the raw value in m_rows. The
// row is checked against m_rows, so a grid line without a record behind it gives an empty text.
QString EntryFrame::listText(int row, int column) const
{
    const QAbstractItemModel *model = m_list->model();
    if (!model || row < 0 || row >= m_rows.size())
        return {};
    return model->index(row, column).data().toString();
}

// Gives -1 when the list is disabled, has no model yet or has no record under the cursor, so a
// caller needs one test before using the row.
int EntryFrame::currentListRow() const
{
    if (!m_list->isEnabled() || !m_list->selectionModel())
        return -1;
    const int row = m_list->selectionModel()->currentIndex().row();
    return row >= 0 && row < m_rows.size() ? row : -1;
}

// A valid date moves the list to that date. With an invalid one the date box keeps its content and
// the list is reloaded for whatever it holds, or without a date if that is invalid too.
void EntryFrame::refreshAfterChange(const QDate &listDate)
{
    if (listDate.isValid())
        m_listDate->setDate(listDate);
    RefreshList(m_listDate->date().isValid() ? m_listDate->date().toString(kFrameDateFormat) : QString());
}

// Rewrites the amount boxes in the common number format. m_filling is not set here, so a rewritten
// box still passes through fieldChanged and its recomputation; the scope guard then restores
// m_dirty whichever way the method is left.
void EntryFrame::FormatNumerics()
{
    // Rewriting the numbers is no entry of the user's.
    const bool dirty = m_dirty;
    const auto restore = qScopeGuard([this, dirty] { m_dirty = dirty; });
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it) {
        const int index = it.key();
        // These boxes hold something other than an amount to be formatted, or lie outside the
        // range of the amounts, and keep their text as typed.
        if (index < HourlyRate || index > 28 || index == Month || index == Day || index == 22)
            continue;
        const QString formatted = core::FormatAmount(it.value()->text(), 2);
        // Writing just the texts that differ avoids a change signal, and with it a recomputation,
        // for boxes that are already formatted.
        if (formatted != it.value()->text())
            it.value()->setText(formatted);
    }
}

// Moves by one in the employee list: 0 forward, anything else back. At either end the position
// stays and a message appears, but the employee is loaded again all the same. With three employees
// the positions are 0 to 2, and going forward from 2 reloads the third.
void EntryFrame::cmdPosition_Click(int index)
{
    if (m_employees.size() < 2 || !leaveUnsaved())
        return;
    if (index == 0) {
        if (m_position < m_employees.size() - 1)
            ++m_position;
        else
            ui::ShowMessage(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation,
                            m_spec.title);
    } else {
        if (m_position <= 0)
            ui::ShowMessage(QStringLiteral("You are at the FIRST Employee of this Department."), ui::vbInformation,
                            m_spec.title);
        else
            --m_position;
    }
    m_dirty = false;
    LoadEmployee(m_employees.at(m_position));
}

// Index 3 (F12) picks within the employees already loaded; 0 and 1 hand over to a menu command
// that opens the form for another selection. A person picked who is not in m_employees changes
// nothing on screen.
void EntryFrame::cmdDepartment_Click(int index)
{
    if (index == 3) {
        if (!gPayrollBuild)
            return;
        lookup::LookupMember &employees = gPayrollBuild->member(QStringLiteral("objEmployee"));
        if (!employees.ShowList()) {
            ui::ShowMessage(QStringLiteral("You did not choose an employee."), ui::vbOKOnly, m_spec.title);
            return;
        }
        const QString picked = employees.Code().trimmed();
        for (int i = 0; i < m_employees.size(); ++i) {
            if (m_employees.at(i).trimmed() == picked) {
                // Asked after a match has been found, so cancelling the pick list or choosing
                // someone outside the list raises no needless question.
                if (!leaveUnsaved())
                    return;
                m_position = i;
                m_dirty = false;
                LoadEmployee(m_employees.at(i));
                return;
            }
        }
        return;
    }
    if (index == 2)
        return; // all employees: no command takes the key
    const QString key = index == 0 ? m_spec.keyIndividual : m_spec.keyDepartment;
    if (!leaveUnsaved())
        return;
    // The question has been answered: the command may close the form without asking again.
    m_dirty = false;
    ui::runMenuCommand(key);
}

void EntryFrame::cmdAdd_Click()
{
    if (!leaveUnsaved())
        return;
    m_shownRecord = 0;
    // A new entry is the employee's on screen: an Employee # typed over goes back to it.
    setQuietly(EmployeeNumber, m_empNum);
    ClearDataEntry();
    m_cmdRemove->setEnabled(false);
    // Follows ClearDataEntry so that the new entry starts with the employee's current rates.
    // m_dirty is reset after both, since clearing the boxes may have set it.
    AllowanceData(m_empNum);
    m_dirty = false;
    m_tabs->setCurrentIndex(1);
    focusMonth();
}

void EntryFrame::focusMonth()
{
    // The lookup gives null for a form without a Month box, and the focus then stays where it is.
    if (QLineEdit *month = m_fields.value(Month))
        month->setFocus();
}

void EntryFrame::cmdLoadNewDate_Click()
{
    if (!leaveUnsaved())
        return;
    const QDate date = m_listDate->date();
    RefreshList(date.isValid() ? date.toString(kFrameDateFormat) : QString());
}

void EntryFrame::cmdLoadHistory_Click()
{
    if (!host() || m_empNum.isEmpty())
        return;
    ui::FormProperties &picker = host()->properties(QStringLiteral("frmSalaryList"));
    // The property set carries data both ways: the employee number must be in it before the picker
    // opens, and the chosen rates are read from it after the modal call returns. An empty
    // MonthRate means there is nothing to take over.
    picker.set(QStringLiteral("EmpNum"), m_empNum);
    host()->showModal(QStringLiteral("frmSalaryList"));
    const QString monthRate = picker.text(QStringLiteral("MonthRate"));
    if (!monthRate.isEmpty()) {
        // A history row keeps its rate as a month's; the rate box holds the rate as the employee's
        // salary scheme keeps it (a daily-paid employee's day rate), which prices every entry.
        QString schemeRate;
        try {
            schemeRate = core::SchemeRateOfMonth(core::AmountTextValue(monthRate), m_salaryScheme, yearDays(), dayHours())
                             .toPlainText();
        } catch (const core::TimekeepingError &e) {
            ui::ShowMessage(QString::fromUtf8(e.what()), ui::vbOKOnly + ui::vbExclamation, m_spec.title);
            FormatNumerics();
            return;
        }
        // Written without m_filling on purpose: the change signal makes fieldChanged derive the
        // day and hour rates and recompute the entry.
        m_fields[MonthlyRate]->setText(core::FormatAmount(schemeRate, 1));
        const std::pair<int, const char *> picked[] = {{Longevity, "Longevity"}, {Hazard, "HazardPay"},
                                                       {Pera, "PERA"},           {AdCom, "AddCom"},
                                                       {Subsistence, "Subsistence"}, {Laundry, "Laundry"}};
        for (const auto &[index, property] : picked)
            m_fields[index]->setText(core::FormatAmount(picker.text(QString::fromLatin1(property)), 1));
        // A box set to the text it already shows sends no signal, so a picked row equal to the
        // current figures would otherwise leave Save disabled.
        markChanged();
    }
    FormatNumerics();
}

// Fills the rate boxes from the employee's profile and allowances. Both calls finish before
// anything is written, so a failure in the second does not leave a mix of old and new figures. An
// empty result blanks the boxes it would have filled.
void EntryFrame::AllowanceData(const QString &empNum)
{
    if (empNum.isEmpty())
        return;
    db::Rowset profile{QList<db::Column>{}};
    db::Rowset allowances{QList<db::Column>{}};
    try {
        profile = db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {empNum, QStringLiteral("0")});
        allowances = db::calls().call(QStringLiteral("sp_GetAttendanceData"), {empNum});
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    m_employeeYearDays = profile.isEmpty() ? QString() : profile.text(0, "YearDays");
    m_employeeReportGroup = profile.isEmpty() ? QString() : profile.text(0, "ReportGroupCode");
    const auto amountOf = [&allowances](const char *column) {
        return allowances.isEmpty() ? QString() : frameAmountText(allowances.amount(0, QString::fromLatin1(column)));
    };
    {
        const QScopedValueRollback fillingGuard(m_filling, true);
        m_fields[MonthlyRate]->setText(profile.isEmpty() ? QString() : frameAmountText(profile.amount(0, "MonthRate")));
        m_fields[Pera]->setText(amountOf("PERA"));
        m_fields[AdCom]->setText(amountOf("AdCom"));
        m_fields[Subsistence]->setText(amountOf("Subsistence"));
        m_fields[Laundry]->setText(amountOf("Laundry"));
        m_fields[Hazard]->setText(amountOf("HazardPay"));
        m_fields[Longevity]->setText(amountOf("Longevity"));
    }
    // The guard above held back the signal that normally derives the day and hour rates, so it is
    // done by hand here. It needs the year days and report group stored a few lines earlier, and
    // the salary scheme that LoadEmployee keeps. The entry's amounts are not recomputed.
    monthlyRateEdited();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool EntryFrame::takesLetters(int index) const
{
    const BoxKeys keys = m_keys.value(index);
    return keys.kind == BoxKeys::Any || keys.kind == BoxKeys::OneKey;
}

// Does nothing by default. boxKey hands the upper-cased key of a OneKey box to it and swallows the
// key afterwards, so such a box is changed by an override of this method and not by typing.
void EntryFrame::oneKey(int, const QString &) {}

// Moves the focus to the nearest usable stop before or after the given widget. It does not wrap:
// past either end, or from a widget that is not in m_order, the focus stays put.
void EntryFrame::walk(QWidget *from, bool forward)
{
    int at = m_order.indexOf(from);
    if (at < 0)
        return;
    for (at += forward ? 1 : -1; at >= 0 && at < m_order.size(); at += forward ? 1 : -1) {
        QWidget *w = m_order.at(at);
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) {
            // A date box passes the focus to its line edit, the widget that eventFilter watches
            // and paints. The Tab reasons make the move behave like the Tab key, so a line edit
            // selects its content.
            if (auto *date = qobject_cast<ui::DateBox *>(w))
                date->lineEdit()->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            else
                w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

// Handles Enter in the Employee # box. The number is looked up before the question about unsaved
// work, so a mistyped one costs no edits: the message appears and the focus returns to the box.
// Refusing to leave the record puts the shown employee's number back.
void EntryFrame::employeeEntered()
{
    QLineEdit *box = m_fields[EmployeeNumber];
    const QString typed = box->text().trimmed();
    bool known = false;
    try {
        known = !db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {typed, QStringLiteral("0")}).isEmpty();
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    if (!known) {
        ui::ShowMessage(QStringLiteral("Employee does not exist!"), ui::vbOKOnly, kFrameProgram);
        box->setFocus();
        return;
    }
    if (typed != m_empNum && !leaveUnsaved()) {
        setQuietly(box, m_empNum);
        return;
    }
    m_dirty = false;
    LoadEmployee(typed);
    m_tabs->setCurrentIndex(1);
    focusMonth();
}

void EntryFrame::paint(QWidget *box, bool focused)
{
    box->setStyleSheet(focused ? kFocused : kUnfocused);
}

// Decides what a typed character does to a box. With consumed set the key goes no further;
// otherwise the line edit handles it in its usual way. Control characters and Ctrl or Alt
// combinations pass through, so Backspace and copying keep working.
void EntryFrame::boxKey(int index, QKeyEvent *event, bool &consumed)
{
    QLineEdit *box = m_fields.value(index);
    const QString text = event->text();
    if (!box || text.isEmpty() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return;
    const QChar ch = text.at(0);
    if (ch == u'\b' || ch.unicode() < 0x20)
        return;
    const QString upper = text.toUpper();
    const BoxKeys keys = m_keys.value(index);
    switch (keys.kind) {
    case BoxKeys::OneKey:
        oneKey(index, upper);
        consumed = true;
        return;
    case BoxKeys::Chars:
        if (!keys.chars.contains(ch)) {
            consumed = true;
            return;
        }
        break;
    case BoxKeys::Any:
        break;
    }
    // box->insert() below works from code even on a read-only box, so such a box has to be left
    // out here.
    if (box->isReadOnly())
        return;
    if (keys.bound > 0) {
        // The text the key would make is tested, so a box never gets stuck above its bound.
        QString result = box->text();
        // Builds the text as the line edit would: the key replaces the selection, or is inserted
        // at the cursor when the selected length is 0. With a bound of 31 and "3" in the box,
        // typing 2 at the end would make 32 and is refused, while 1 makes 31 and passes.
        const int start = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        result.replace(start, box->selectedText().size(), upper);
        if (core::leadingNumber(result) > core::Decimal::fromInt(keys.bound)) {
            consumed = true;
            return;
        }
    }
    // A lower-case letter is inserted here in upper case and its key consumed, or the box would
    // add the original letter as well. Digits are unchanged by toUpper and go through normally.
    if (upper != text) {
        box->insert(upper);
        consumed = true;
    }
}

// Sees the focus and key events of the entry boxes, the list, its date line and Save before those
// widgets do. Returning true keeps an event from its widget, so each branch decides whether the
// widget's own handling still runs.
bool EntryFrame::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    const QEvent::Type type = event->type();
    if (!widget || (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::FocusIn &&
                    type != QEvent::FocusOut))
        return ui::Form::eventFilter(watched, event);

    // The box of the event: a text box of the form, or the line of a date box.
    int index = -1;
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        if (it.value() == widget)
            index = it.key();
    // The item as m_order knows it: a text box itself, or the date box around a line edit. index
    // stays -1 for a date line, which keeps it out of the text-box rules further down.
    QWidget *orderItem = index >= 0 ? widget : nullptr;
    for (ui::DateBox *date : m_dateFields)
        if (date->lineEdit() == widget)
            orderItem = date;
    const bool isEntryBox = orderItem != nullptr;

    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        if (isEntryBox) {
            paint(widget, type == QEvent::FocusIn);
            if (type == QEvent::FocusOut && index >= 0) {
                // An Employee # typed over without Enter goes back to the employee on screen.
                if (index == EmployeeNumber && m_fields[EmployeeNumber]->text() != m_empNum)
                    setQuietly(EmployeeNumber, m_empNum);
                // A Total Amount typed over with something that is no number gives way to the
                // computed amount, instead of the 0.00 that the formatting would make of it.
                if (index == TotalAmount) {
                    const QString typed = m_fields[TotalAmount]->text().trimmed();
                    if (!typed.isEmpty() && !core::Decimal::parse(typed, 2))
                        UpdateComputation();
                }
                FormatNumerics();
            }
        }
        return ui::Form::eventFilter(watched, event);
    }

    auto *key = static_cast<QKeyEvent *>(event);
    if (type == QEvent::KeyRelease) {
        // The list's payroll-date box too: the form-wide keys act whichever box has the focus.
        if (widget == m_list || isEntryBox || widget == m_cmdSave || widget == m_listDate->lineEdit()) {
            releasedKey(key, widget);
            return true;
        }
        return false;
    }

    // Key press.
    const int k = key->key();
    // Remembered so that releasedKey can tell a full keystroke in this form from a release whose
    // press went to another window, such as a message just closed with the same key.
    m_pressedKey = k;
    if (isFormKey(k))
        return true; // acted on when released
    if (widget == m_cmdSave) {
        // Plain arrow keys are left to the button; Shift+Up is the way back from Save into the
        // boxes.
        if (k == Qt::Key_Up && key->modifiers() == Qt::ShiftModifier) {
            walk(m_cmdSave, false);
            return true;
        }
        return false;
    }
    if (widget == m_listDate->lineEdit()) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Enter goes to Refresh; it does not press it.
            if (auto *refresh = findChild<QPushButton *>(QStringLiteral("cmdLoadNewDate")))
                refresh->setFocus();
            return true;
        }
        return false;
    }
    if (widget == m_list) {
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            const int row = currentListRow();
            if (row >= 0)
                emit m_list->doubleClicked(m_list->model()->index(row, 0));
            return true;
        }
        return false;
    }
    if (!isEntryBox)
        return false;
    switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter loads the typed employee in an editable Employee # box, jumps to Save from a box
        // listed in m_enterToSave, and otherwise moves to the next stop.
        if (index == EmployeeNumber && m_spec.employeeEditable)
            employeeEntered();
        else if (m_enterToSave.contains(index)) {
            m_cmdSave->setFocus();
        } else
            walk(orderItem, true);
        return true;
    case Qt::Key_Up:
        walk(orderItem, false);
        return true;
    case Qt::Key_Down:
        walk(orderItem, true);
        return true;
    default:
        break;
    }
    // N is New in the Employee # box too (when released): it is not typed there.
    if (index == EmployeeNumber && k == Qt::Key_N)
        return true;
    if (index >= 0) {
        bool consumed = false;
        boxKey(index, key, consumed);
        return consumed;
    }
    return false;
}

// Accepting the override makes Qt deliver the key as an ordinary key press instead of letting a
// shortcut take it, so F2 to F12 and Esc stay with this form.
bool EntryFrame::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && isFormKey(static_cast<QKeyEvent *>(event)->key())) {
        m_pressedKey = static_cast<QKeyEvent *>(event)->key();
        event->accept();
        return true;
    }
    return ui::Form::event(event);
}

void EntryFrame::keyPressEvent(QKeyEvent *event)
{
    m_pressedKey = event->key();
    ui::Form::keyPressEvent(event);
}

// Catches releases from widgets without the event filter. The focused widget serves as the source,
// which releasedKey needs for N.
void EntryFrame::keyReleaseEvent(QKeyEvent *event)
{
    if (!releasedKey(event, focusWidget()))
        ui::Form::keyReleaseEvent(event);
}

// Carries out the form-wide keys and returns whether the key was taken. A release caused by
// auto-repeat, or one without a matching press, is taken without acting, so holding F4 down moves
// one employee and not many.
bool EntryFrame::releasedKey(QKeyEvent *event, QWidget *source)
{
    const bool formKey = isFormKey(event->key()) || event->key() == Qt::Key_N;
    if (event->isAutoRepeat())
        return formKey;
    if (event->key() != m_pressedKey)
        return formKey;
    // Cleared before the action, which may open a message or another window: a second release
    // without a new press then does nothing.
    m_pressedKey = 0;
    switch (event->key()) {
    case Qt::Key_F2:
        cmdSave_Click();
        return true;
    case Qt::Key_F3:
        if (m_pickFrame->isVisibleTo(this))
            cmdPosition_Click(1);
        return true;
    case Qt::Key_F4:
        if (m_pickFrame->isVisibleTo(this))
            cmdPosition_Click(0);
        return true;
    case Qt::Key_F6:
        // Wraps from the last tab to the first: with three tabs, index 2 gives (2 + 1) % 3 = 0.
        m_tabs->setCurrentIndex((m_tabs->currentIndex() + 1) % m_tabs->count());
        return true;
    case Qt::Key_F9:
        cmdDepartment_Click(0);
        return true;
    case Qt::Key_F10:
        cmdDepartment_Click(1);
        return true;
    case Qt::Key_F11:
        return true; // no command opens these forms for all employees
    case Qt::Key_F12:
        cmdDepartment_Click(3);
        return true;
    case Qt::Key_N: {
        // Typed in a box that takes letters; anywhere else (the Employee # box too) a new entry.
        for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
            if (it.value() == source && it.key() != EmployeeNumber && takesLetters(it.key())
                && !it.value()->isReadOnly())
                return true;
        cmdAdd_Click();
        return true;
    }
    case Qt::Key_Escape:
        unloadForm();
        return true;
    default:
        return false;
    }
}

} // namespace timekeeping
