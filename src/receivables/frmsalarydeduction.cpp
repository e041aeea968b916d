/*
 * Posts salary deductions against employees' receivables for one payroll date. Load_PatientList
 * searches by the employee box and opens a list of accounts over the form; takeAccount copies the
 * chosen account into the boxes, while takePosted does the same for a deduction already posted,
 * listed on the bill or fee tab. cmdSave_Click checks the amount, sends the boxes with the
 * undisplayed m_revenueId and m_itemId to the stored procedure under the version held in m_set,
 * reloads both tabs and clears the entry. The enabled state of the Save button doubles as the mark
 * of unsaved input that queryUnload asks about.
 */
#include "receivables/frmsalarydeduction.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/formats.h"
#include "platform/db/calls.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "receivables/sheetfilters.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

using core::Decimal;

namespace {

const QString kMessage = QStringLiteral("Message");
// Split at the bars, this gives the column titles. gridRows copies cells by position, so the order
// has to match the stored procedure's columns, and the kPosted constants count from 0 in it:
// REVENUED ID is column 12.
const QString kPostedHeader = QStringLiteral(" EMP. NO. | HOSP. NO. | ADM. NO. | EMPLOYEE NAME | PATIENT NAME | RECEIVABLE | "
                                             "PATIENT TYPE | ACCOUNT NO. | AMOUNT | STATUS | ITEM ID | DOCTOR NAME | "
                                             "REVENUED ID");
const QString kPatientHeader = QStringLiteral(" EMP. NO. | HOSP. NO. | ADM. NO. | EMPLOYEE NAME | PATIENT NAME | RECEIVABLES | "
                                              "PATIENT TYPE | ACCOUNT NO. | ADM. DATE | CLASS | PAYMENT FOR | ITEMID ");
// These go to the posted-list procedure as its second argument, and Load_DataGrid also chooses the
// grid by them.
const QString kFees = QStringLiteral("FP");
const QString kBills = QStringLiteral("PY");

// Posted-deduction columns.
constexpr int kPostedReceivable = 5;
constexpr int kPostedAmount = 8;
constexpr int kPostedStatus = 9;
constexpr int kPostedItem = 10;
constexpr int kPostedDoctor = 11;
constexpr int kPostedRevenue = 12;
// Patient-account columns.
constexpr int kAccountBalance = 5;
constexpr int kAccountClass = 9;
constexpr int kAccountPaymentFor = 10;
constexpr int kAccountItem = 11;

// A result as grid texts: amounts "#,##0.00", dates "MM/dd/yyyy", the rest as stored.
QList<QStringList> gridRows(const db::Rowset &rows)
{
    // The texts serve as data too: takeAccount and takePosted copy them into the boxes, and the
    // save reads the receivable from there. An amount of 1234.5 becomes "1,234.50"; an invalid
    // date gives an empty cell.
    QList<QStringList> result;
    result.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        QStringList cells;
        for (int k = 0; k < rows.columnCount(); ++k) {
            switch (rows.columns().at(k).type) {
            case db::ColumnType::Numeric:
                cells << core::FormatAmount(rows.amount(i, k).toPlainText(), 2);
                break;
            case db::ColumnType::Date:
                cells << (rows.date(i, k).isValid() ? core::formatDate(rows.date(i, k)) : QString());
                break;
            default:
                cells << rows.text(i, k);
            }
        }
        result << cells;
    }
    return result;
}

// Hides the given columns but shows none again, which is why Initialize_Grid first shows all of
// them.
void hideColumns(QTableView *view, const QList<int> &columns)
{
    for (int c : columns)
        view->setColumnHidden(c, true);
}

// The view does not own the model; the form is the model's parent. Rows are selected one at a time
// and cannot be edited here, whatever the model would allow.
QTableView *listView(ui::EditGridModel *model, const QString &name)
{
    auto *view = new QTableView;
    view->setObjectName(name);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // One stop of the Tab order: the arrows walk the rows, Tab goes on to the next control.
    view->setTabKeyNavigation(false);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    ui::keepFiguresWhole(view);
    return view;
}

} // namespace

void frmSalaryDeduction::registerWith(ui::FormHost &host)
{
    host.registerForm<frmSalaryDeduction>(QStringLiteral("frmSalaryDeduction"), ui::FormKind::MdiChild);
}

frmSalaryDeduction::frmSalaryDeduction(QWidget *parent)
    : ui::Form(parent),
      m_date(new ui::DateBox),
      m_cmdShow(new QPushButton),
      m_active(new QCheckBox(QStringLiteral("Active"))),
      m_patientModel(new ui::EditGridModel(kPatientHeader.split(QLatin1Char('|')), this)),
      m_tabs(new QTabWidget),
      m_billModel(new ui::EditGridModel(kPostedHeader.split(QLatin1Char('|')), this)),
      m_feeModel(new ui::EditGridModel(kPostedHeader.split(QLatin1Char('|')), this)),
      m_cmdSave(new QPushButton(QStringLiteral("&Save"))),
      m_cmdClear(new QPushButton(QStringLiteral("Clea&r"))),
      m_cmdClose(new QPushButton(QStringLiteral("&Close"))),
      m_hint(new QLabel(QStringLiteral("Help Text")))
{
    setWindowTitle(QStringLiteral("Posting of Salary Deduction"));
    // Indexed by Box, so the labels have to stay in the order of its values.
    static const char *const labels[BoxCount] = {"Employee No. ", "Hospital No. ", "Admission No. ",
                                                 "Name ", "Px Name ", "Receivables ",
                                                 "DR Name ", "Account ", "Amount To Pay "};
    auto *details = new QGroupBox(QStringLiteral(" Details "));
    auto *grid = new QGridLayout(details);
    for (int i = 0; i < BoxCount; ++i) {
        auto *edit = new QLineEdit;
        // eventFilter looks its hints up by these numbered names, so a change in the order of the
        // boxes has to be carried over there.
        edit->setObjectName(QStringLiteral("txtFileValue%1").arg(i));
        // Only the employee number and the amount are typed; the other boxes are filled from a
        // chosen row.
        edit->setReadOnly(i != Employee && i != Amount);
        if (i == Receivables || i == Amount)
            edit->setAlignment(Qt::AlignRight);
        edit->installEventFilter(this);
        m_boxes << edit;
    }
    int line = 0;
    grid->addWidget(new QLabel(QString::fromLatin1(labels[Employee])), line, 0);
    grid->addWidget(m_boxes[Employee], line++, 1);
    m_patients = listView(m_patientModel, QStringLiteral("EmpList"));
    // Hidden columns stay readable in the model: takeAccount takes the employee number, account,
    // class and item from them.
    hideColumns(m_patients, {0, 1, 6, 7, 9, 11});
    m_patientModel->setRightAligned({kAccountBalance});
    m_patients->installEventFilter(this);
    // The list is in no layout, so that Load_PatientList can lay it over the boxes. The explicit
    // hide keeps it from appearing together with its parent.
    m_patients->setParent(details);
    m_patients->hide();
    for (int i = HospNum; i < BoxCount; ++i) {
        grid->addWidget(new QLabel(QString::fromLatin1(labels[i])), line, 0);
        grid->addWidget(m_boxes[i], line++, 1);
    }
    m_date->setObjectName(QStringLiteral("dtpFileValue1"));
    m_date->lineEdit()->installEventFilter(this);
    ui::selectAllOnFocus(m_boxes[Amount]);
    ui::holdFigureLength(m_boxes[Amount]);
    ui::whenBoxLeft(m_boxes[Amount], [this] { amountLeft(); });
    ui::selectAllOnFocus(m_date->lineEdit());
    m_cmdShow->setObjectName(QStringLiteral("cmdShowList1"));
    m_cmdShow->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_cmdShow->installEventFilter(this);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(m_date);
    dateRow->addWidget(m_cmdShow);
    dateRow->addStretch();
    dateRow->addWidget(m_active);
    grid->addWidget(new QLabel(QStringLiteral("Payroll Date ")), line, 0);
    grid->addLayout(dateRow, line++, 1);
    m_active->setChecked(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_cmdSave, m_cmdClear, m_cmdClose}) {
        b->setAutoDefault(false);
        b->installEventFilter(this);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, line++, 0, 1, 2);

    m_bills = listView(m_billModel, QStringLiteral("mshList"));
    m_fees = listView(m_feeModel, QStringLiteral("mshPFList"));
    m_tabs->addTab(m_bills, QStringLiteral("Hospital Bill"));
    m_tabs->addTab(m_fees, QStringLiteral(" Professional Fee"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(details);
    layout->addWidget(m_tabs, 1);
    m_hint->setObjectName(QStringLiteral("sbHelp"));
    m_hint->setFrameShape(QFrame::Panel);
    m_hint->setFrameShadow(QFrame::Sunken);
    layout->addWidget(m_hint);
    // A twip is 1/1440 inch, so at 96 dots per inch 11000 by 3500 twips come to about 733 by 233
    // pixels.
    m_tabs->setMinimumSize(ui::twipsToPixels(11000, this), ui::twipsToPixels(3500, this));

    // textEdited does not fire for setText, so the correction does not trigger itself. setText
    // moves the cursor to the end, hence the saved position: "o'n" becomes "O`N" with the cursor
    // where it was.
    connect(m_boxes[Employee], &QLineEdit::textEdited, this, [this](const QString &text) {
        // Upper case, an apostrophe as a back-quote.
        QString typed = text.toUpper();
        typed.replace(QLatin1Char('\''), QLatin1Char('`'));
        if (typed != text) {
            const int at = m_boxes[Employee]->cursorPosition();
            m_boxes[Employee]->setText(typed);
            m_boxes[Employee]->setCursorPosition(at);
        }
        if (typed.trimmed().isEmpty())
            hidePatients();
    });
    connect(m_boxes[Employee], &QLineEdit::returnPressed, this, [this] {
        if (!m_boxes[Employee]->isReadOnly())
            Load_PatientList();
    });
    // textChanged also fires for changes made by code, such as cmdClear_Click emptying the box, so
    // Save has to be disabled after the amount is touched, not before.
    connect(m_boxes[Amount], &QLineEdit::textChanged, this, [this] { m_cmdSave->setEnabled(true); });
    // The focus goes straight to Save, so amountLeft holds back and leaves the check to
    // cmdSave_Click.
    connect(m_boxes[Amount], &QLineEdit::returnPressed, this, [this] {
        m_boxes[Amount]->setText(ui::amountBoxText(m_boxes[Amount]->text()));
        m_cmdSave->setFocus();
    });
    connect(m_patients, &QTableView::clicked, this, [this](const QModelIndex &i) { takeAccount(i.row()); });
    connect(m_bills, &QTableView::clicked, this, [this](const QModelIndex &i) { takePosted(false, i.row()); });
    connect(m_fees, &QTableView::clicked, this, [this](const QModelIndex &i) { takePosted(true, i.row()); });
    connect(m_date, &ui::DateBox::textChanged, this, [this] {
        // Another date: the lists shown belong to the old one.
        m_billModel->setRows({});
        m_feeModel->setRows({});
        Initialize_Grid();
    });
    connect(m_cmdShow, &QPushButton::clicked, this, &frmSalaryDeduction::cmdShowList_Click);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmSalaryDeduction::cmdSave_Click);
    connect(m_cmdClear, &QPushButton::clicked, this, &frmSalaryDeduction::cmdClear_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void frmSalaryDeduction::formLoad()
{
    Initialize_Grid();
    m_date->setText(gCompanySetup->GetCurrentPayrollDateByPass());
    m_cmdSave->setEnabled(false);
    if (host() && host()->mdiArea()) {
        // Brought forward again from another window: the posted lists again (quietly: a date
        // message here would take the activation away and bring it back without end).
        connect(host()->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // The signal comes for whichever window is activated, and with null when none is; only
            // this form's own frame matters.
            if (!sub || sub != frame())
                return;
            // Puts the reload off until control is back in the event loop. With this form as
            // context, the call is dropped if the form is destroyed first.
            QTimer::singleShot(0, this, [this] {
                // A locked employee box means a record is being worked on, so the focus is left
                // alone.
                if (m_boxes[Employee]->isEnabled() && !m_boxes[Employee]->isReadOnly())
                    m_boxes[Employee]->setFocus();
                if (checkDate(true)) {
                    Load_DataGrid(kFees);
                    Load_DataGrid(kBills);
                    Initialize_Grid();
                }
            });
        });
    }
}

// The focus is set before loading, because a missing or invalid date makes checkDate move it to
// the date box; the other way round that move would be undone.
void frmSalaryDeduction::formShown()
{
    m_boxes[Employee]->setFocus();
    cmdShowList_Click();
}

// Sets which columns the two posted lists show. All 13 are shown first, then each list hides six
// of its own: bills keep 0 to 5 and 8, fees keep 0, 2 to 5, 8 and the doctor in 11. takePosted
// still reads hidden columns, so they have to stay in the model.
void frmSalaryDeduction::Initialize_Grid()
{
    for (QTableView *view : {m_bills, m_fees}) {
        for (int c = 0; c < 13; ++c)
            view->setColumnHidden(c, false);
        // The constructor gave both views an EditGridModel, which the static_cast relies on.
        auto *model = static_cast<ui::EditGridModel *>(view->model());
        model->setRightAligned({kPostedReceivable, kPostedAmount});
    }
    hideColumns(m_bills, {6, 7, 9, 10, 11, 12});
    hideColumns(m_fees, {1, 6, 7, 9, 10, 12});
    // The window shows the posted deductions whole, their amounts included.
    for (QTableView *view : {m_bills, m_fees}) {
        for (int c : {kPostedReceivable, kPostedAmount})
            ui::setWidestFigure(view, c, ui::widestAmount());
        ui::showListColumns(view, 6, QSize(60, 420));
    }
}

// The deductions of one kind posted for the date in the box.
void frmSalaryDeduction::Load_DataGrid(const QString &revenueId)
{
    // The date is not checked here; the callers run checkDate first. If the call fails, the rows
    // already shown remain. A revenueId other than kFees fills the bill list.
    db::Rowset rows;
    try {
        rows = db::calls().call(QStringLiteral("sp_GetEmployeeSalaryDeductionPost"), {m_date->date(), revenueId});
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    (revenueId == kFees ? m_feeModel : m_billModel)->setRows(gridRows(rows));
}

// True only for a filled and valid date. Otherwise the clerk gets a message for the case at hand
// and the focus moves to the date box; quiet leaves out both.
bool frmSalaryDeduction::checkDate(bool quiet)
{
    if (m_date->isEmpty()) {
        if (!quiet)
            ui::ShowMessage(QStringLiteral("Payroll Date is empty."), ui::vbOKOnly | ui::vbInformation);
    } else if (!m_date->date().isValid()) {
        if (!quiet)
            ui::ShowMessage(QStringLiteral("Payroll Date is not a valid date. Please check."),
                            ui::vbOKOnly | ui::vbInformation);
    } else {
        return true;
    }
    if (!quiet)
        m_date->setFocus();
    return false;
}

void frmSalaryDeduction::cmdShowList_Click()
{
    if (!checkDate(false))
        return;
    Load_DataGrid(kFees);
    Load_DataGrid(kBills);
    Initialize_Grid();
}

void frmSalaryDeduction::hidePatients()
{
    m_patients->hide();
}

// Searches with the text as typed, which may be an employee number or the start of a last name.
// The version in m_set is loaded under that same text, so cmdSave_Click compares the key with the
// employee's number before using it.
void frmSalaryDeduction::Load_PatientList()
{
    db::Rowset rows;
    try {
        rows = db::calls().call(QStringLiteral("sp_LoadEmployeeReceivables"), {m_boxes[Employee]->text()});
        m_set.load(db::calls(), m_boxes[Employee]->text().trimmed());
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    // No hit hides a list left from an earlier search, whereas a failed call has returned above
    // and leaves it as it was.
    if (rows.isEmpty()) {
        ui::ShowMessage(QStringLiteral("No Record Found."), ui::vbOKOnly | ui::vbInformation, QStringLiteral("Information"));
        hidePatients();
        return;
    }
    m_patientModel->setRows(gridRows(rows));
    // Over the boxes below the employee number, as long as the accounts of this search are wanted.
    const QRect under = m_boxes[Employee]->geometry();
    // The box and the list share a parent, so the box's geometry can be used directly.
    // QRect::bottom() is the last pixel inside: a box at 10 with height 20 ends at 29, and the
    // list starts at 31, one pixel below it. raise() then lifts it over the boxes it covers.
    m_patients->setGeometry(under.left(), under.bottom() + 2, under.width(), ui::twipsToPixels(2400, this));
    m_patients->show();
    m_patients->raise();
}

// Locks the employee number while a record is loaded, so it cannot drift from the account it was
// copied with. A locked box also starts no search on Return; cmdClear_Click unlocks it.
void frmSalaryDeduction::setLocked(bool locked)
{
    m_boxes[Employee]->setReadOnly(locked);
}

void frmSalaryDeduction::takeAccount(int row)
{
    // Return in the list without a current row passes -1.
    if (row < 0 || row >= m_patientModel->rowCount())
        return;
    // For the boxes named here the Box value is also the column number. The receivable is
    // formatted anew and the doctor comes from a column of another number, so both are set
    // separately.
    for (Box b : {Employee, HospNum, AdmNum, Name, Patient, Account})
        m_boxes[b]->setText(m_patientModel->text(row, b));
    setLocked(true);
    m_boxes[Receivables]->setText(core::FormatAmount(m_patientModel->text(row, kAccountBalance), 2));
    m_boxes[Doctor]->setText(m_patientModel->text(row, kAccountPaymentFor));
    // This and the item id appear in no box but go out with the save, so they have to change
    // together with the boxes.
    m_revenueId = m_patientModel->text(row, kAccountClass);
    m_itemId = m_patientModel->text(row, kAccountItem);
    m_active->setChecked(true);
    // A new deduction starts at zero, which cmdSave_Click refuses, so an amount has to be entered.
    // Save is enabled explicitly below because a box that already read 0.00 raises no textChanged.
    m_boxes[Amount]->setText(QStringLiteral("0.00"));
    m_cmdSave->setEnabled(true);
    hidePatients();
    m_boxes[Amount]->setFocus();
}

// Clears first, because the doctor is filled for professional fees only and a bill would otherwise
// keep the last doctor shown. A row whose first column is empty counts as no record and leaves the
// entry blank.
void frmSalaryDeduction::takePosted(bool professionalFee, int row)
{
    const ui::EditGridModel *model = professionalFee ? m_feeModel : m_billModel;
    cmdClear_Click();
    if (row < 0 || row >= model->rowCount() || model->text(row, 0).isEmpty())
        return;
    for (Box b : {Employee, HospNum, AdmNum, Name, Patient, Receivables, Account, Amount})
        m_boxes[b]->setText(model->text(row, b));
    setLocked(true);
    // Status "1" ticks Active and other values untick it; cmdSave_Click writes "1" or "0" back.
    m_active->setChecked(model->text(row, kPostedStatus) == u"1");
    m_revenueId = model->text(row, kPostedRevenue);
    m_itemId = model->text(row, kPostedItem);
    if (professionalFee)
        m_boxes[Doctor]->setText(model->text(row, kPostedDoctor));
    m_cmdSave->setEnabled(true);
    // Clearing the employee box by code raises no textEdited, so the account list has to be hidden
    // here.
    hidePatients();
    m_boxes[Amount]->setFocus();
}

// Leaving the amount: more than the account's receivable is warned about and the box keeps the focus.
bool frmSalaryDeduction::amountAboveReceivable() const
{
    // Without a receivable in its box there is no limit to compare with, so the result is false.
    // Equal amounts pass: against 500.00, an amount of 500.00 is accepted and 500.01 is not.
    return !m_boxes[Receivables]->text().isEmpty()
           && receivables::amountOf(m_boxes[Amount]->text()) > receivables::amountOf(m_boxes[Receivables]->text());
}

void frmSalaryDeduction::amountLeft()
{
    // Save makes the same check itself.
    if (m_warning || !amountAboveReceivable() || QApplication::focusWidget() == m_cmdSave)
        return;
    {
        // The message box takes the focus, which can report the amount box as left once more;
        // m_warning stops a second message.
        const QScopedValueRollback warningGuard(m_warning, true);
        ui::ShowMessage(QStringLiteral("Amount cannot be greater than total receivable."), ui::vbOKOnly | ui::vbCritical,
                        QStringLiteral("Warning"));
    }
    m_boxes[Amount]->setFocus();
}

void frmSalaryDeduction::cmdSave_Click()
{
    if (!checkDate(false))
        return;
    if (ui::refuseFigureNoBoxHolds(m_boxes[Amount], QStringLiteral("Amount"), kMessage))
        return;
    const QString amountText = core::FormatAmount(m_boxes[Amount]->text(), 1);
    // Text that gives no number becomes zero and is refused by the check below along with a real
    // zero.
    const Decimal amount = Decimal::parse(amountText).value_or(Decimal());
    if (amount == Decimal()) {
        ui::ShowMessage(QStringLiteral("Cannot save Zero(0) amount for deduction."), ui::vbOKOnly | ui::vbCritical, kMessage);
        m_boxes[Amount]->setFocus();
        return;
    }
    if (amountAboveReceivable()) {
        ui::ShowMessage(QStringLiteral("Amount cannot be greater than total receivable."), ui::vbOKOnly | ui::vbCritical,
                        QStringLiteral("Warning"));
        m_boxes[Amount]->setFocus();
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo, kMessage) != ui::vbYes)
        return;
    // The key of m_set may be the search text or an earlier employee. After a search for "AB" and
    // a pick of employee 1001 the key is "AB", so the version for 1001 is loaded before saving. If
    // 1001 itself was searched for, the version read then is kept.
    try {
        // The employee's deductions as this window read them: another clerk's save since refuses this one.
        if (m_set.key() != m_boxes[Employee]->text().trimmed())
            m_set.load(db::calls(), m_boxes[Employee]->text().trimmed());
        m_set.save(db::calls(), [&] {
            // The receivable is sent as its box shows it. The figures are wrapped with fromValue
            // because Decimal is not a built-in QVariant type.
            db::calls().exec(QStringLiteral("sp_SaveEmployeeSalaryDeductionPost"),
                             {m_boxes[Employee]->text().trimmed(), m_boxes[HospNum]->text().trimmed(),
                              m_boxes[AdmNum]->text().trimmed(), m_boxes[Patient]->text().trimmed(),
                              QVariant::fromValue(receivables::amountOf(m_boxes[Receivables]->text())), m_date->date(),
                              QVariant::fromValue(amount), m_boxes[Account]->text().trimmed(),
                              m_active->isChecked() ? QStringLiteral("1") : QStringLiteral("0"), m_revenueId.trimmed(),
                              m_itemId.trimmed()});
        });
    } catch (const std::exception &error) {
        // The entry stays in the boxes after a failure, so it can be tried again.
        ShowSaveError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("Data was successfully saved."), ui::vbOKOnly, kMessage);
    // The tabs are reloaded so that they reflect the save. Clearing then empties the amount, whose
    // textChanged enables Save, so disabling the button has to be the last step.
    cmdShowList_Click();
    cmdClear_Click();
    // Nothing waits to be saved now: closing does not ask.
    m_cmdSave->setEnabled(false);
}

// Back to an empty, unlocked entry; the payroll date and both tabs stay. The two ids are cleared
// with the boxes, so those of the former record do not go out with another one.
void frmSalaryDeduction::cmdClear_Click()
{
    setLocked(false);
    for (QLineEdit *edit : m_boxes)
        edit->clear();
    m_active->setChecked(true);
    m_revenueId.clear();
    m_itemId.clear();
    m_boxes[Employee]->setFocus();
}

// An enabled Save button is taken as unsaved input. Choosing a row enables it too, so the question
// can come before anything was typed.
bool frmSalaryDeduction::queryUnload(ui::UnloadMode)
{
    if (!m_cmdSave->isEnabled())
        return true;
    return ui::ShowMessage(QStringLiteral("Are you sure you want to close without saving?"), ui::vbYesNo,
                           QStringLiteral("Warning"))
           == ui::vbYes;
}

bool frmSalaryDeduction::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        static const QHash<QString, QString> hints{
            {QStringLiteral("txtFileValue0"),
             QStringLiteral("Type in Employee Number or First Few Letters of Employee Last Name then Press ENTER key.")},
            {QStringLiteral("txtFileValue8"), QStringLiteral("Enter amount to deduct here.")},
        };
        // A widget with no hint of its own gets an empty text, which wipes the previous hint. The
        // focus event itself is passed on.
        QString hint = hints.value(watched->objectName());
        if (watched == m_cmdSave)
            hint = QStringLiteral("Click this Button to Save All Changes made.");
        else if (watched == m_cmdClose)
            hint = QStringLiteral("Click this Button to Abort Data Entry and Close this form.");
        else if (watched == m_cmdClear)
            hint = QStringLiteral("Click this Button to Cancel entry.");
        else if (watched == m_cmdShow)
            hint = QStringLiteral("Click this Button to search if data was already uploaded on the pay date entered.");
        else if (watched == m_date->lineEdit())
            hint = QStringLiteral("Enter payroll date to search then click SEARCH button.");
        m_hint->setText(hint);
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (watched == m_boxes[Employee] && key == Qt::Key_Down && m_patients->isVisible()
            && m_patientModel->rowCount() > 0) {
            // Column 2 is the first one visible in this list, as 0 and 1 are hidden. Down is taken
            // over only while the list is open and has rows.
            m_patients->setCurrentIndex(m_patientModel->index(0, 2));
            m_patients->setFocus();
            return true;
        }
        if (watched == m_patients && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            takeAccount(m_patients->currentIndex().row());
            return true;
        }
        // Escape gives up the whole search: the list closes and the typed text goes too. Returning
        // true keeps the key from being handled any further.
        if (watched == m_patients && key == Qt::Key_Escape) {
            hidePatients();
            m_boxes[Employee]->clear();
            m_boxes[Employee]->setFocus();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}
