/*
 * Lists the longevity dates of an employee and edits them one at a time. formLoad takes ViewMode
 * and ModeKey from the form's properties and hands an employee number to LoadEmployee, which fills
 * the header, then has LoadLongevitySteps fill the list and ShowLongevityStep the details of one
 * row. The writes go through m_set.save, and after a successful one the list is read again, so
 * that m_set and m_active describe the rows on display. m_filling keeps changes made by the code
 * from counting as edits; m_dirty decides whether the user is asked before leaving.
 */
#include "employee_records/frmlongevitysteps.h"

#include "platform/ui/entryboxes.h"
#include "core/dates.h"
#include "core/formats.h"
#include "employee_records/longevityfigures.h"
#include "employee_records/recordsupport.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "session/employeelists.h"
#include "session/formerrors.h"
#include "platform/ui/textboxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kLongevityTitle = QStringLiteral("Longevity Steps");

// Column 0 of the list: the check picture for an active date, drawn from the window's flags; the
// flag's text is never shown.
class CheckDelegate : public QStyledItemDelegate {
public:
    // The flags are held by reference, so the list passed in has to live as long as the delegate
    // paints. In return, a refill of that same list is seen at the next repaint without being
    // handed over again.
    CheckDelegate(const QList<bool> &flags, QObject *parent) : QStyledItemDelegate(parent), m_flags(flags) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class goes first because it fills the text and the feature bits from the model;
        // the lines below then override them for column 0.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.column() != 0)
            return;
        option->text.clear();
        // Emptying the text alone would leave the item marked as having some, so the bit is
        // cleared too.
        option->features &= ~QStyleOptionViewItem::HasDisplay;
        option->displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        // A row beyond the end of the flags counts as inactive. That can happen while the grid
        // already holds new rows and m_active has not been rebuilt yet.
        if (!m_flags.value(index.row(), false))
            return;
        const QPixmap check = ui::GetImageListPicture(QStringLiteral("ico_RedCheck"));
        // Without the picture a check mark character stands in, and HasDisplay, cleared above, has
        // to be set again for it to be drawn.
        if (check.isNull()) {
            option->text = QStringLiteral("\u2713");
            option->features |= QStyleOptionViewItem::HasDisplay;
            return;
        }
        option->icon = QIcon(check);
        option->features |= QStyleOptionViewItem::HasDecoration;
    }

private:
    const QList<bool> &m_flags;
};

// Runs an action when one particular key is pressed in the watched widget and swallows that press;
// other events pass through. The parent given to the constructor owns the filter.
class KeyFilter : public QObject {
public:
    KeyFilter(QObject *parent, int key, std::function<void()> action)
        : QObject(parent), m_key(key), m_action(std::move(action))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type is tested first because the cast to QKeyEvent is valid only for key events.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == m_key) {
            m_action();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_key;
    std::function<void()> m_action;
};

} // namespace

void frmLongevitySteps::registerWith(ui::FormHost &host)
{
    host.registerForm<frmLongevitySteps>(QStringLiteral("frmLongevitySteps"), ui::FormKind::MdiChild);
}

// Builds and wires the window but reads no employee data; that waits for formLoad. Widgets created
// here without a parent get one when the layouts holding them are installed, so the window deletes
// them.
frmLongevitySteps::frmLongevitySteps(QWidget *parent)
    : ui::Form(parent), m_empNum(records::readOnlyBox(QStringLiteral("txtFileValue_0"))),
      m_name(records::readOnlyBox(QStringLiteral("txtFileValue_3"))),
      m_txtPointer(records::readOnlyBox(QStringLiteral("txtPointer"))), m_list(records::makeListGrid(QStringLiteral("mshList"))),
      m_txtPercentage(records::readOnlyBox(QStringLiteral("txtPercentage"))), m_dtFileValue(new ui::DateBox),
      m_txtSalaryRate(new records::EntryBox(QStringLiteral("txtSalaryRate"), true)),
      m_txtAmount(records::readOnlyBox(QStringLiteral("txtAmount"))), m_txtRemarks(new QPlainTextEdit),
      m_chkActive(new QCheckBox(QStringLiteral("Active")))
{
    setWindowTitle(QStringLiteral("Longevity ETD List"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_dtFileValue->setObjectName(QStringLiteral("dtFileValue"));
    m_txtRemarks->setObjectName(QStringLiteral("txtRemarks"));
    ui::holdColumnLength(m_txtRemarks, QStringLiteral("tbpLongevityStep"), QStringLiteral("Remarks"));
    m_chkActive->setObjectName(QStringLiteral("chkActive"));
    m_txtAmount->setAlignment(Qt::AlignRight);
    m_txtPercentage->setAlignment(Qt::AlignRight);
    m_txtPercentage->setMaximumWidth(60);
    m_txtPointer->setText(QStringLiteral("<EMPTY>"));
    m_txtPointer->setAlignment(Qt::AlignCenter);
    // The delegate gets m_active itself, not a copy, and belongs to the list.
    m_list->setItemDelegate(new CheckDelegate(m_active, m_list));

    auto *header = new QGroupBox(QStringLiteral(" Profile Info "));
    auto *hg = new QGridLayout(header);
    auto *previous = new QPushButton(QStringLiteral("F3"));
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

    auto *dates = new QGroupBox(QStringLiteral(" Longevity ETD Dates "));
    auto *dl = new QVBoxLayout(dates);
    dl->addWidget(m_list, 1);
    auto *pl = new QHBoxLayout;
    pl->addStretch();
    pl->addWidget(new QLabel(QStringLiteral("Percentage :")));
    pl->addWidget(m_txtPercentage);
    pl->addWidget(new QLabel(QStringLiteral("%")));
    dl->addLayout(pl);

    auto *details = new QGroupBox(QStringLiteral(" Details "));
    auto *dg = new QGridLayout(details);
    dg->addWidget(new QLabel(QStringLiteral("Effectivity ")), 0, 0);
    dg->addWidget(m_dtFileValue, 0, 1);
    dg->addWidget(m_chkActive, 0, 2);
    dg->addWidget(new QLabel(QStringLiteral("Salary Rate ")), 1, 0);
    dg->addWidget(m_txtSalaryRate, 1, 1);
    dg->addWidget(new QLabel(QStringLiteral("Total Amount ")), 2, 0);
    dg->addWidget(m_txtAmount, 2, 1);
    auto *remarks = new QGroupBox(QStringLiteral(" Remarks "));
    (new QVBoxLayout(remarks))->addWidget(m_txtRemarks);

    auto *info = new QGroupBox(QStringLiteral(" Quick Info "));
    auto *il = new QVBoxLayout(info);
    for (const QString &text :
         {QStringLiteral("To ADD a new date, select a date in the calendar (right side) then click \"Add/Save\" button. The "
                         "new date will appear in the list after saving."),
          QStringLiteral("This portion of payroll keeps track of the dates where the employee's effectivity date(s) for "
                         "longevity take effect. All the dates registered are listed here. Each date can be tagged as "
                         "either ACTIVE or INACTIVE date. Only the active dates are considered during the computation of "
                         "longevity. For example, if there are two (2) activated dates in the list, that means the employee "
                         "gets 10% (0.05 * 2 Active Dates) for his longevity.")}) {
        auto *label = new QLabel(text);
        label->setWordWrap(true);
        il->addWidget(label);
    }

    auto *addDate = new QPushButton(QStringLiteral("Add / Save"));
    addDate->setObjectName(QStringLiteral("cmdAddDate"));
    auto *activate = new QPushButton(QStringLiteral("Activate / Deactivate"));
    activate->setObjectName(QStringLiteral("cmdOK"));
    auto *remove = new QPushButton(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("cmdDelete"));
    auto *close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("cmdExit"));
    auto *report = new QPushButton(QStringLiteral("Employee List"));
    report->setObjectName(QStringLiteral("cmdDepartment_4"));
    auto *employee = new QPushButton(QStringLiteral("F9"));
    employee->setObjectName(QStringLiteral("cmdDepartment_0"));
    employee->setToolTip(QStringLiteral("Employee List"));
    auto *department = new QPushButton(QStringLiteral("F10"));
    department->setObjectName(QStringLiteral("cmdDepartment_1"));
    department->setToolTip(QStringLiteral("Department List"));
    // With autoDefault off, Enter in an entry box does not press one of these buttons, as it could
    // in a dialog.
    for (QPushButton *b : {previous, next, addDate, activate, remove, close, report, employee, department})
        b->setAutoDefault(false);

    auto *right = new QVBoxLayout;
    right->addWidget(details);
    right->addWidget(remarks, 1);
    auto *actions = new QHBoxLayout;
    actions->addWidget(addDate);
    actions->addWidget(activate);
    actions->addWidget(remove);
    right->addLayout(actions);
    auto *middle = new QHBoxLayout;
    middle->addWidget(dates, 1);
    middle->addLayout(right, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(employee);
    bottom->addWidget(department);
    bottom->addWidget(report);
    bottom->addStretch();
    bottom->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addLayout(middle, 1);
    layout->addWidget(info);
    layout->addLayout(bottom);
    resize(820, 520);

    connect(addDate, &QPushButton::clicked, this, &frmLongevitySteps::cmdAddDate_Click);
    connect(activate, &QPushButton::clicked, this, &frmLongevitySteps::cmdOK_Click);
    connect(remove, &QPushButton::clicked, this, &frmLongevitySteps::cmdDelete_Click);
    connect(close, &QPushButton::clicked, this, [this] { unloadForm(); });
    connect(report, &QPushButton::clicked, this, &frmLongevitySteps::cmdReport_Click);
    connect(employee, &QPushButton::clicked, this, [this] { cmdDepartment_Click(0); });
    connect(department, &QPushButton::clicked, this, [this] { cmdDepartment_Click(1); });
    connect(next, &QPushButton::clicked, this, [this] { cmdPosition_Click(0); });
    connect(previous, &QPushButton::clicked, this, [this] { cmdPosition_Click(1); });
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &index) {
        // A negative current row is how this form recognises a list without usable rows, so a
        // click there must not load details.
        if (records::currentRow(m_list) >= 0)
            ShowLongevityStep(index.row());
    });
    // The key runs DeleteListRow and not the handler of the Delete button; the two call different
    // stored procedures.
    m_list->installEventFilter(new KeyFilter(m_list, Qt::Key_Delete, [this] { DeleteListRow(); }));
    // textChanged also fires when the code sets the text, so the total follows the rate from
    // either source, while m_dirty is set only for changes made outside a fill.
    connect(m_txtSalaryRate, &QLineEdit::textChanged, this, [this] {
        updateAmount();
        if (!m_filling)
            m_dirty = true;
    });
    connect(m_txtSalaryRate, &QLineEdit::editingFinished, this, [this] {
        // Putting the rate into its display format would raise textChanged and mark the details as
        // edited though the user changed nothing more. With the signal blocked, the total has to
        // be brought up to date by hand below.
        const QSignalBlocker block(m_txtSalaryRate);
        m_txtSalaryRate->setText(ui::amountBoxText(m_txtSalaryRate->text()));
        updateAmount();
    });
    // Shared by the date, the remarks and the Active box. The rate has its own handler because it
    // must also refresh the total.
    const auto dirty = [this] {
        if (!m_filling)
            m_dirty = true;
    };
    connect(m_dtFileValue, &ui::DateBox::textChanged, this, dirty);
    connect(m_txtRemarks, &QPlainTextEdit::textChanged, this, dirty);
    connect(m_chkActive, &QCheckBox::toggled, this, dirty);

    ui::EntryKeyHandlers keys;
    keys.escape = [this] { unloadForm(); };
    ui::installEntryKeys(this, keys);
}

// An employee number when ViewMode is 0, a department key when it is 1.
QString frmLongevitySteps::ModeKey() const
{
    return properties().text(QStringLiteral("ModeKey"));
}

void frmLongevitySteps::formShown()
{
    records::focusCloseOnShow(*this);
}

// With an empty key, or a ViewMode other than 0 or 1, the window opens with no employee loaded.
void frmLongevitySteps::formLoad()
{
    centreForm();
    const QString mode = properties().text(QStringLiteral("ViewMode"));
    const QString key = ModeKey();
    if (key.isEmpty())
        return;
    if (mode == u"0") {
        LoadEmployee(key);
    } else if (mode == u"1") {
        // Supplies the employees to walk through and their count, and returns the employee to
        // start with. An empty result leaves nothing to load.
        const QString first = records::startDepartmentWalk(*this, key, m_employees, m_txtPointer, m_count, kLongevityTitle);
        if (first.isEmpty())
            return;
        // Set before the load, because LoadEmployee shows the position from it.
        m_position = 0;
        LoadEmployee(first);
    }
}

// Shows one employee from scratch: profile, fallback rate, emptied details, then the list. It does
// not ask about unsaved details itself; cmdPosition_Click does that before calling it.
void frmLongevitySteps::LoadEmployee(const QString &empNum)
{
    try {
        // Restores the earlier value when the try block is left, by an exception as well, so the
        // form cannot stay stuck in the filling state and miss later edits.
        const QScopedValueRollback filling(m_filling, true);
        gEmployeeProfile->GetEmployeeProfile(empNum);
        clsEmployeeProfile &e = *gEmployeeProfile;
        m_empNum->setText(e.EmpNum());
        m_name->setText(core::FormatPersonName(1, e.Firstname(), e.Middlename(), e.Lastname()));
        // The rate a date without a rate of its own is priced at: the monthly rate the longevity run
        // uses (the monthly equivalent for daily- and hourly-paid staff).
        const db::Rowset p = db::calls().call(QStringLiteral("sp_GetEmployeeLongevityPercentage"), {empNum});
        // Without a row from the procedure, the profile's own monthly rate is used. The formatted
        // text is kept because ShowLongevityStep shows it again for dates that have no rate.
        m_fallbackRate = core::FormatAmount(p.isEmpty() ? e.MonthRate() : p.text(0, QStringLiteral("MonthlyRate")), 2);
        m_txtSalaryRate->setText(m_fallbackRate);
        m_txtRemarks->clear();
        m_txtPercentage->clear();
        m_chkActive->setChecked(false);
        m_dtFileValue->clear();
        records::showPosition(m_txtPointer, m_position, m_count);
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // Comes after the block above because ShowLongevityStep takes the employee number from
    // m_empNum and the spare rate from m_fallbackRate, both set there.
    LoadLongevitySteps(empNum);
    updateAmount();
    // ShowLongevityStep clears this as well, but it is not called for an employee without dates.
    m_dirty = false;
}

// Reads the rows and the set version, rebuilds m_active from column 0 and selects a row. If a read
// fails, it returns before m_active and the selection are touched.
void frmLongevitySteps::LoadLongevitySteps(const QString &empNum)
{
    try {
        ui::FillGrid(m_list, gEmployeeProfile->GetLongevitySteps(empNum), QStringLiteral("(0)(1)"), QStringLiteral("(1)(2)"));
        // Loaded for the same employee as the rows just shown, since the later saves of this
        // window go through m_set.
        m_set.load(db::calls(), empNum);
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    m_active.clear();
    // Ends up as the last active row, or row 0 when none is active. Flags 1, 0, 1, 0 select row 2;
    // flags 0, 0, 0 select row 0.
    int current = 0;
    // Without a current row the list counts as empty: m_active stays empty and nothing is selected
    // or shown below.
    const int rows = records::currentRow(m_list) < 0 ? 0 : m_list->model()->rowCount();
    for (int row = 0; row < rows; ++row) {
        m_active << (records::cell(m_list, row, 0).trimmed() == u"1");
        if (m_active.last())
            current = row;
    }
    // The flags live outside the model, so the view gets no signal when they change and has to be
    // told to repaint.
    m_list->viewport()->update();
    if (rows > 0) {
        m_list->setCurrentIndex(m_list->model()->index(current, 0));
        m_list->selectRow(current);
        // Called directly because the list's clicked signal comes only from the mouse, not from
        // setting the current row in code.
        ShowLongevityStep(current);
    }
}

// Copies a row into the detail boxes and fetches its remarks and the percentage. Afterwards the
// details count as unedited. The filling guard lasts for the whole method, so none of the boxes
// set here marks them dirty.
void frmLongevitySteps::ShowLongevityStep(int row)
{
    const QScopedValueRollback filling(m_filling, true);
    const QString date = records::cell(m_list, row, 1);
    m_dtFileValue->setText(records::shortDate(date));
    const QString rate = records::cell(m_list, row, 2);
    // A rate that formats to 0.00 means the date has none of its own, so the employee's fallback
    // rate is shown. Saving the details then stores that rate with the date.
    m_txtSalaryRate->setText(core::FormatAmount(rate, 1) != u"0.00" ? core::FormatAmount(rate, 2) : m_fallbackRate);
    m_chkActive->setChecked(m_active.value(row, false));
    try {
        // The list does not supply the remarks; they are fetched by employee number and date, the
        // date in the same short form as the box shows.
        const db::Rowset remarks = db::calls().call(QStringLiteral("sp_GetEmployeeLongevityStepRemarks"),
                                                    {m_empNum->text(), records::shortDate(date)});
        m_txtRemarks->setPlainText(remarks.isEmpty() ? QStringLiteral("(None)") : remarks.text(0, 0));
        // The percentage belongs to the employee and not to the row: the call takes no date.
        // Reading it here means that it is fresh after a date was added, switched or deleted,
        // since each of these reloads the list.
        const db::Rowset percentage =
            db::calls().call(QStringLiteral("sp_GetEmployeeLongevityPercentage"), {m_empNum->text()});
        m_txtPercentage->setText(percentage.isEmpty()
                                     ? QString()
                                     : records::LongevityPercentageText(percentage.text(0, QStringLiteral("Percentage"))));
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // Setting the rate above has already worked out a total, but with the percentage that was in
    // the box before. This call uses the new one.
    updateAmount();
    m_dirty = false;
}

// Works from the texts of the two boxes. The percentage box has no signal connected, so code that
// changes it must call this afterwards.
void frmLongevitySteps::updateAmount()
{
    m_txtAmount->setText(records::LongevityAmountText(m_txtSalaryRate->text(), m_txtPercentage->text()));
}

// Saves what the detail boxes hold. The date in the box decides what is written, not the selected
// row, so this also works on an empty list.
void frmLongevitySteps::cmdAddDate_Click()
{
    if (ui::refuseFigureNoBoxHolds(m_txtSalaryRate, QStringLiteral("Salary Rate"), kLongevityTitle))
        return;
    const QString rate = core::FormatAmount(m_txtSalaryRate->text(), 1);
    // The test is made on the formatted text, so an entry that comes out as 0.00 is refused, as is
    // one with a leading minus. The same text is what the procedure receives.
    if (rate == u"0.00" || rate.startsWith(u'-')) {
        ui::ShowMessage(QStringLiteral("Please enter salary rate."), ui::vbOKOnly + ui::vbCritical, QStringLiteral("Warning!"));
        m_txtSalaryRate->setFocus();
        return;
    }
    if (m_dtFileValue->isEmpty() || !m_dtFileValue->date().isValid()) {
        ui::ShowMessage(QStringLiteral("Invalid Date. Please check."), ui::vbOKOnly + ui::vbInformation, kLongevityTitle);
        m_dtFileValue->setFocus();
        return;
    }
    try {
        // The write is passed in as a callback, so that it runs under the control of m_set, which
        // holds the version read together with the list.
        m_set.save(db::calls(), [&] {
            db::calls().exec(QStringLiteral("sp_SaveEmployeeLongevityStep"),
                             {m_empNum->text(), core::formatDate(m_dtFileValue->date()),
                              m_chkActive->isChecked() ? QStringLiteral("1") : QStringLiteral("0"),
                              m_txtRemarks->toPlainText(), rate});
        });
    } catch (const std::exception &error) {
        ShowCallError(error);
        // The boxes and m_dirty stay as they are, so the entry can be corrected and saved again,
        // and leaving still asks.
        return;
    }
    m_dirty = false;
    // The reload selects the last active row, which need not be the date just saved.
    LoadLongevitySteps(m_empNum->text());
}

// Switches the selected row and ignores the Active box in the details. The opposite of the row's
// present flag is sent: 0 for an active row, 1 for an inactive one. The last argument, 0, sets
// this call apart from the one in cmdDelete_Click, which passes 1 to the same procedure.
void frmLongevitySteps::cmdOK_Click()
{
    const int row = records::currentRow(m_list);
    if (row < 0)
        return;
    try {
        m_set.save(db::calls(), [&] {
            db::calls().exec(QStringLiteral("sp_SetActiveLongevityDate"),
                             {m_empNum->text(), m_active.value(row) ? QStringLiteral("0") : QStringLiteral("1"),
                              records::shortDate(records::cell(m_list, row, 1)), QStringLiteral("0")});
        });
    } catch (const std::exception &error) {
        ShowSaveError(error);
        return;
    }
    LoadLongevitySteps(m_empNum->text());
}

void frmLongevitySteps::cmdDelete_Click()
{
    const int row = records::currentRow(m_list);
    if (row < 0)
        return;
    // Taken once, before the question, so the date the user confirms is the date sent.
    const QString date = records::shortDate(records::cell(m_list, row, 1));
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete the longevity date %1?").arg(date),
                        ui::vbYesNo + ui::vbQuestion, kLongevityTitle)
        != ui::vbYes)
        return;
    try {
        m_set.save(db::calls(), [&] {
            db::calls().exec(QStringLiteral("sp_SetActiveLongevityDate"),
                             {m_empNum->text(), m_active.value(row) ? QStringLiteral("0") : QStringLiteral("1"), date,
                              QStringLiteral("1")});
        });
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    LoadLongevitySteps(m_empNum->text());
}

// Calls sp_DeleteEmployeeLongevityStep with just the employee number and the date, whereas
// cmdDelete_Click goes through sp_SetActiveLongevityDate. It asks its own question because the key
// does not pass through the button.
void frmLongevitySteps::DeleteListRow()
{
    const int row = records::currentRow(m_list);
    if (row < 0)
        return;
    const QString date = records::shortDate(records::cell(m_list, row, 1));
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete the longevity date %1?").arg(date),
                        ui::vbYesNo + ui::vbQuestion, kLongevityTitle)
        != ui::vbYes)
        return;
    try {
        m_set.save(db::calls(),
                   [&] { db::calls().exec(QStringLiteral("sp_DeleteEmployeeLongevityStep"), {m_empNum->text(), date}); });
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    LoadLongevitySteps(m_empNum->text());
}

void frmLongevitySteps::cmdReport_Click()
{
    // Set before the form is shown, so the report code is already there when it loads.
    host()->properties(QStringLiteral("frmReportOption")).set(QStringLiteral("ReportCode"), 73);
    host()->show(QStringLiteral("frmReportOption"));
}

void frmLongevitySteps::cmdDepartment_Click(int index)
{
    if (index == 0)
        records::RunMenuCommand(QStringLiteral("keyEmployeesLongevityStepsIndividual"));
    else if (index == 1)
        records::RunMenuCommand(QStringLiteral("keyEmployeesLongevityStepsDepartment"));
}

// Asks nothing when there are no unsaved edits. An answer other than Yes means stay.
bool frmLongevitySteps::mayLeaveDetails()
{
    return !m_dirty
           || ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to exit?"), ui::vbYesNo + ui::vbQuestion,
                              kLongevityTitle)
                  == ui::vbYes;
}

void frmLongevitySteps::cmdPosition_Click(int index)
{
    const bool forward = index == 0;
    // With three employees, forward is allowed from positions 0 and 1 and refused at 2. With a
    // single employee opened directly, m_count is 0, so both directions are refused.
    const bool canMove = forward ? m_position < m_count - 1 : m_position > 0;
    if (!canMove) {
        ui::ShowMessage(forward ? QStringLiteral("You are at the LAST Employee of this Department.")
                                : QStringLiteral("You are at the FIRST Employee of this Department."),
                        ui::vbInformation, kLongevityTitle);
        // The same employee again, unless that would throw away unsaved details.
        if (m_count > 0 && !m_dirty)
            LoadEmployee(m_employees.at(m_position));
        return;
    }
    // Asked before m_position changes; after a No the position still matches the employee on
    // display.
    if (!mayLeaveDetails())
        return;
    m_position += forward ? 1 : -1;
    LoadEmployee(m_employees.at(m_position));
}

bool frmLongevitySteps::queryUnload(ui::UnloadMode)
{
    // Closing every window (the program's exit, a switch of company) asks too: the edits would be lost.
    return mayLeaveDetails();
}
