/*
 * Posts the salary deductions of one payroll date to the receivable ledger against an official
 * receipt. The steps open one after another: loadDate fills the list and enables the receipt box,
 * checkReceipt enables Upload, and cmdUpload_Click posts the tagged rows in one transaction. The
 * tag cells say which rows are chosen, while the running total and the receipt amount are kept as
 * text in their read-only boxes and read back from there. m_dateTotal, m_loadedDate and
 * m_rowEmpnums describe the loaded list and have to change with it; editing the date text empties
 * the list and closes the later steps again.
 */
#include "receivables/frmuploadsalarydeduction.h"

#include "core/dates.h"
#include "core/formats.h"
#include "platform/db/calls.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "receivables/sheetfilters.h"
#include "reports/modreports.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"
#include "platform/ui/textboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QScopeGuard>
#include <QVBoxLayout>

using core::Decimal;

namespace {

const QString kUploadTitle = QStringLiteral("Message");
const QString kUploadWarning = QStringLiteral("Warning!");
// The tag cell is the only record that a row is chosen: this text means tagged, an empty cell
// means not.
const QString kTagText = QStringLiteral("-->");
// These positions must match the header text split in the constructor, which yields seven columns
// from Tag at 0 to Amount at 6.
constexpr int kTagColumn = 0;
constexpr int kUploadHospNum = 2;
constexpr int kUploadAdmNum = 3;
constexpr int kUploadAccount = 5;
constexpr int kUploadAmount = 6;

// Amounts go into cells and boxes with two decimals through here, and the same text is later
// parsed back for the sums.
QString shownAmount(const Decimal &amount)
{
    return core::FormatAmount(amount.toPlainText(), 2);
}

} // namespace

void frmUploadSalaryDeduction::registerWith(ui::FormHost &host)
{
    host.registerForm<frmUploadSalaryDeduction>(QStringLiteral("frmUploadSalaryDeduction"), ui::FormKind::MdiChild);
}

frmUploadSalaryDeduction::frmUploadSalaryDeduction(QWidget *parent)
    : ui::Form(parent),
      m_date(new ui::DateBox),
      m_receipt(new QLineEdit),
      m_receiptAmount(new QLineEdit(QStringLiteral("0.00"))),
      m_cmdSearch(new QPushButton(QStringLiteral("&Search"))),
      m_cmdUpload(new QPushButton(QStringLiteral("&Upload"))),
      m_cmdClose(new QPushButton(QStringLiteral("E&xit"))),
      m_selectAll(new QCheckBox(QStringLiteral("Select All"))),
      m_cmdPrint(new QPushButton(QStringLiteral("&Print"))),
      m_tagged(new QLineEdit(QStringLiteral("0.00"))),
      m_grid(new QTableView),
      m_model(new ui::EditGridModel(QStringLiteral(" Tag | Employee Name | Hosp. No. | Adm. No. | Patient Name | "
                                                   "Account No. | Amount ")
                                        .split(QLatin1Char('|')),
                                    this))
{
    setWindowTitle(QStringLiteral("Upload Salary Deduction to Receivable Ledger"));
    m_date->setObjectName(QStringLiteral("dPayrollDate"));
    m_date->setToolTip(QStringLiteral("Payroll Date"));
    m_receipt->setObjectName(QStringLiteral("txtRefNum"));
    ui::holdColumnLength(m_receipt, QStringLiteral("ORNum"));
    m_receipt->setToolTip(QStringLiteral("Payment Reference Number"));
    // Leaving the receipt for anything but Print and Exit checks it.
    ui::whenBoxLeft(m_receipt, [this] {
        // Print and Exit do not depend on the receipt, so going to them must not raise a message
        // about it. The enabled test matters because disabling a box that has the focus also makes
        // it lose the focus.
        const QWidget *to = QApplication::focusWidget();
        if (m_receipt->isEnabled() && to != m_cmdPrint && to != m_cmdClose)
            checkReceipt();
    });
    // The upload checks read their figures from these two boxes, so they must not be open to
    // typing.
    for (QLineEdit *amount : {m_receiptAmount, m_tagged}) {
        amount->setReadOnly(true);
        amount->setAlignment(Qt::AlignRight);
        amount->setToolTip(QStringLiteral("Amount of Official Receipt"));
    }
    m_receiptAmount->setObjectName(QStringLiteral("txtAmount"));
    m_tagged->setObjectName(QStringLiteral("txtTotalAmount"));
    m_cmdSearch->setToolTip(QStringLiteral("Search posted salary deduction"));
    m_cmdPrint->setToolTip(QStringLiteral("Search posted salary deduction"));
    m_cmdUpload->setToolTip(QStringLiteral("Post data to receivable ledger"));
    m_cmdClose->setToolTip(QStringLiteral("Close Form"));
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setToolTip(QStringLiteral("Transactions deducted to employees."));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The space bar and the mouse click connected below share toggleRow, so tag and total change
    // the same way for both.
    ui::tickRowsWithSpace(m_grid, [this](int row) { toggleRow(row); });
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    m_model->setRightAligned({kUploadAmount});

    auto *layout = new QVBoxLayout(this);
    auto *frame = new QGroupBox(QStringLiteral(" Parameters "));
    auto *grid = new QGridLayout(frame);
    grid->addWidget(new QLabel(QStringLiteral("Payroll Date ")), 0, 0);
    grid->addWidget(m_date, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Official Receipt ")), 1, 0);
    grid->addWidget(m_receipt, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Total Amount ")), 2, 0);
    grid->addWidget(m_receiptAmount, 2, 1);
    auto *buttons = new QVBoxLayout;
    // Enter in the receipt box is meant to check the receipt, not to press one of these buttons.
    for (QPushButton *b : {m_cmdSearch, m_cmdUpload, m_cmdClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 0, 2, 3, 1);
    auto *instruction = new QLabel(QStringLiteral(
        "Type in PAYROLL DATE then Click Search button to load transactions deducted from employees for posting to "
        "Receivable Ledgers of each individual patients. Enter Official Receipt # then Click UPLOAD Button."));
    instruction->setWordWrap(true);
    grid->addWidget(instruction, 0, 3, 3, 1);
    layout->addWidget(frame);
    auto *listRow = new QHBoxLayout;
    listRow->addWidget(m_selectAll);
    m_cmdPrint->setAutoDefault(false);
    listRow->addWidget(m_cmdPrint);
    listRow->addStretch();
    listRow->addWidget(new QLabel(QStringLiteral("Total Amount ")));
    listRow->addWidget(m_tagged);
    layout->addLayout(listRow);
    layout->addWidget(m_grid, 1);

    connect(m_cmdSearch, &QPushButton::clicked, this, &frmUploadSalaryDeduction::cmdSearch_Click);
    connect(m_cmdUpload, &QPushButton::clicked, this, &frmUploadSalaryDeduction::cmdUpload_Click);
    connect(m_cmdPrint, &QPushButton::clicked, this, &frmUploadSalaryDeduction::cmdPrint_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { unloadForm(); });
    // clicked is sent for the user's own action only, not for setChecked, so the resets that
    // untick the box elsewhere do not run selectAll.
    connect(m_selectAll, &QCheckBox::clicked, this, &frmUploadSalaryDeduction::selectAll);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { toggleRow(i.row()); });
    connect(m_receipt, &QLineEdit::returnPressed, this, &frmUploadSalaryDeduction::checkReceipt);
    connect(m_date, &ui::DateBox::textChanged, this, [this] {
        // Rows of one date are never posted under another: a new date empties the list.
        if (m_model->rowCount() == 0 || m_date->text() == m_loadedDate)
            return;
        // The first change of the text already empties the list, so further typing finds no rows
        // and returns above at once.
        Initialize_Grid();
        m_dateTotal = Decimal();
        // No date is loaded any more. The search button, switched off by the last load, is enabled
        // again below so that the new date can be fetched.
        m_loadedDate.clear();
        m_tagged->setText(QStringLiteral("0.00"));
        rejectReceipt();
        m_receipt->setEnabled(false);
        m_selectAll->setChecked(false);
        m_selectAll->setEnabled(false);
        m_cmdPrint->setEnabled(false);
        m_cmdSearch->setEnabled(true);
    });
}

// Only the search is open at first: the receipt, Select All and Print wait for a loaded date, and
// Upload waits for an accepted receipt.
void frmUploadSalaryDeduction::formLoad()
{
    // The list is still empty here, so the handler of the date box returns without resetting
    // anything.
    m_date->setText(gCompanySetup->GetCurrentPayrollDate());
    m_cmdSearch->setEnabled(true);
    m_receipt->setEnabled(false);
    m_cmdUpload->setEnabled(false);
    m_selectAll->setEnabled(false);
    m_cmdPrint->setEnabled(false);
    Initialize_Grid();
}

void frmUploadSalaryDeduction::Initialize_Grid()
{
    m_model->setRows({});
    // Emptied together with the rows, as the two are matched by position.
    m_rowEmpnums.clear();
    m_grid->setColumnWidth(kTagColumn, ui::twipsToPixels(500, this));
    ui::setWidestFigure(m_grid, kUploadAmount, ui::widestAmount());
    ui::keepFiguresWhole(m_grid);
    showColumns();
}

// The window shows every column of the list, the amounts whole, and is never smaller than its design.
void frmUploadSalaryDeduction::showColumns()
{
    ui::showListColumns(m_grid, 10, QSize(60, 260), QSize(ui::twipsToPixels(11000, this), ui::twipsToPixels(4500, this)));
}

// The deductions of the date; false when there are none.
bool frmUploadSalaryDeduction::loadDate()
{
    // Set back before the call, so a failed or empty load does not leave the total of an earlier
    // date for checkReceipt to compare with.
    m_dateTotal = Decimal();
    db::Rowset rows;
    try {
        rows = db::calls().call(QStringLiteral("sp_LoadSalaryDeduction"), {m_date->date()});
    } catch (const std::exception &error) {
        // A failed call returns false as well, after its error has been shown, and the rows in the
        // grid are not touched.
        ShowCallError(error);
        return false;
    }
    if (rows.isEmpty())
        return false;
    QList<QStringList> cells;
    m_rowEmpnums.clear();
    for (int i = 0; i < rows.size(); ++i) {
        // Result columns 0 to 5 land in grid columns 1 to 6 because the tag column comes first, so
        // the amount is 5 here and kUploadAmount, 6, in the grid.
        const Decimal amount = rows.amount(i, 5);
        m_dateTotal += amount;
        // The employee number has no grid column but is needed for posting, so it is kept by row
        // position. Anything that sorts or removes model rows has to do the same to this list.
        m_rowEmpnums << rows.text(i, QStringLiteral("Empnum"));
        cells << QStringList{QString(), rows.text(i, 0), rows.text(i, 1), rows.text(i, 2),
                             rows.text(i, 3), rows.text(i, 4), shownAmount(amount)};
    }
    m_model->setRows(cells);
    showColumns();
    // Kept as text, since the date box's handler compares it with the text in the box.
    m_loadedDate = m_date->text();
    // The search stays off while the list matches the date; a changed date or a finished upload
    // turns it on again.
    m_cmdSearch->setEnabled(false);
    // Must come before setFocus, as Qt gives no focus to a disabled widget.
    m_receipt->setEnabled(true);
    m_receipt->setFocus();
    return true;
}

void frmUploadSalaryDeduction::cmdSearch_Click()
{
    // loadDate passes the parsed date to the call, so text that is no date is stopped here.
    if (!m_date->date().isValid()) {
        ui::ShowMessage(QStringLiteral("Payroll Date is not a valid date. Please check."), ui::vbOKOnly | ui::vbInformation,
                        kUploadTitle);
        m_date->setFocus();
        return;
    }
    if (!loadDate()) {
        m_selectAll->setEnabled(false);
        m_cmdPrint->setEnabled(false);
        ui::ShowMessage(QStringLiteral("There is no Salary Deduction to upload on this date."),
                        ui::vbOKOnly | ui::vbInformation, kUploadTitle);
        return;
    }
    // Freshly loaded rows carry no tags, so the total and Select All have to start from nothing
    // too.
    m_tagged->setText(QStringLiteral("0.00"));
    m_selectAll->setChecked(false);
    m_selectAll->setEnabled(true);
    m_cmdPrint->setEnabled(true);
}

// Adds to the total by parsing the box, summing in decimal and writing it back: 500.00 shown plus
// 250.50 gives 750.50. To untag, callers pass the amount negated. Every change of a tag cell needs
// one matching call, or the total no longer agrees with the tagged rows.
void frmUploadSalaryDeduction::addToTagged(const Decimal &amount)
{
    m_tagged->setText(shownAmount(receivables::amountOf(m_tagged->text()) + amount));
}

void frmUploadSalaryDeduction::toggleRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Taken from the cell text, so tagging and untagging a row move the total by exactly the same
    // figure.
    const Decimal amount = receivables::amountOf(m_model->text(row, kUploadAmount));
    if (!m_model->text(row, kTagColumn).isEmpty()) {
        m_model->setText(row, kTagColumn, QString());
        // Zero minus the amount takes the row out of the total again.
        addToTagged(Decimal() - amount);
    } else {
        m_model->setText(row, kTagColumn, kTagText);
        addToTagged(amount);
    }
}

// Changes only rows that are not yet in the wanted state, so no amount is counted twice. With rows
// of 100.00 and 50.00 and the first already tagged, ticking the box adds only 50.00 and the total
// goes from 100.00 to 150.00.
void frmUploadSalaryDeduction::selectAll(bool checked)
{
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const bool tagged = m_model->text(row, kTagColumn).trimmed() == kTagText;
        const bool blank = m_model->text(row, kTagColumn).trimmed().isEmpty();
        if (checked && blank) {
            m_model->setText(row, kTagColumn, kTagText);
            addToTagged(receivables::amountOf(m_model->text(row, kUploadAmount)));
        } else if (!checked && tagged) {
            m_model->setText(row, kTagColumn, QString());
            addToTagged(Decimal() - receivables::amountOf(m_model->text(row, kUploadAmount)));
        }
    }
}

// Takes the form back to having no accepted receipt: Upload is off, the amount is zero and the
// cursor is in the empty box for another number.
void frmUploadSalaryDeduction::rejectReceipt()
{
    m_cmdUpload->setEnabled(false);
    m_receiptAmount->setText(QStringLiteral("0.00"));
    m_receipt->clear();
    m_receipt->setFocus();
}

// The receipt must be one of personnel payments not used before; an amount other than the date's
// deductions is accepted only when the user says so.
bool frmUploadSalaryDeduction::checkReceipt()
{
    // Enter and leaving the box can both start a check, and the messages and focus changes below
    // can make the box lose the focus again. A second call during a running check ends here
    // instead of asking twice.
    if (m_checking)
        return false;
    m_checking = true;
    // Resets the flag on every way out, including the early returns; left set, it would block all
    // later checks.
    const auto done = qScopeGuard([this] { m_checking = false; });
    db::Rowset receipt;
    try {
        receipt = db::calls().call(QStringLiteral("sp_SearchORNumber"), {m_receipt->text().trimmed()});
    } catch (const std::exception &error) {
        ShowCallError(error);
        rejectReceipt();
        return false;
    }
    if (receipt.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Official Receipt Number not found!"), ui::vbOKOnly | ui::vbCritical, kUploadWarning);
        rejectReceipt();
        return false;
    }
    // Class "Z" is what marks a receipt as a personnel payment here; any other class is refused.
    if (receipt.text(0, QStringLiteral("Class")) != u"Z") {
        ui::ShowMessage(QStringLiteral("The Official Receipt number you entered is not for PERSONNEL PAYMENT."),
                        ui::vbOKOnly | ui::vbCritical, kUploadWarning);
        rejectReceipt();
        return false;
    }
    // The column is looked up first, so a result without "Used" is treated as not used.
    if (receipt.columnIndex(QStringLiteral("Used")) >= 0 && receipt.integer(0, QStringLiteral("Used")) != 0) {
        ui::ShowMessage(QStringLiteral("This Official Receipt number has already been used."), ui::vbOKOnly | ui::vbCritical,
                        kUploadWarning);
        rejectReceipt();
        return false;
    }
    const Decimal amount = receipt.amount(0, QStringLiteral("Amount"));
    // Compared with all deductions loaded for the date, not with the tagged ones. A receipt of
    // 900.00 against deductions of 1000.00 asks first; after Yes, cmdUpload_Click still holds the
    // tagged rows to 900.00.
    if (amount != m_dateTotal
        && ui::ShowMessage(QStringLiteral("Amount of Official Receipt does not tally with total amount of salary "
                                          "deduction.\nDo you wish to proceed?"),
                           ui::vbYesNo | ui::vbCritical, kUploadWarning)
               != ui::vbYes) {
        rejectReceipt();
        return false;
    }
    m_receiptAmount->setText(shownAmount(amount));
    // The only place that enables Upload, reached when each check above has passed or the
    // difference was accepted.
    m_cmdUpload->setEnabled(true);
    m_cmdUpload->setFocus();
    return true;
}

void frmUploadSalaryDeduction::cmdUpload_Click()
{
    // Works from the running total rather than adding up the rows again, so it relies on
    // addToTagged having followed every tag.
    const Decimal tagged = receivables::amountOf(m_tagged->text());
    if (tagged == Decimal()) {
        ui::ShowMessage(QStringLiteral("Please select record to post first."), ui::vbOKOnly | ui::vbInformation, kUploadTitle);
        return;
    }
    // Tagging less than the receipt is allowed, and so is the exact amount; only more than the
    // receipt is refused.
    if (tagged > receivables::amountOf(m_receiptAmount->text())) {
        ui::ShowMessage(QStringLiteral("Amount for posting is greater than amount of Official Receipt.\nThis is not "
                                       "allowed, please adjust entries."),
                        ui::vbOKOnly | ui::vbCritical, QStringLiteral("Information"));
        return;
    }
    if (ui::ShowMessage(QStringLiteral("You cannot undo this command. Are you sure?"), ui::vbYesNo, kUploadWarning) != ui::vbYes)
        return;
    int count = 0;
    try {
        // All tagged rows are posted together: an exception from any of them skips the commit and
        // the success message.
        db::Transaction tx(db::calls());
        for (int row = 0; row < m_model->rowCount(); ++row) {
            if (m_model->text(row, kTagColumn).trimmed().isEmpty())
                continue;
            // The amount is not among the arguments: a row is named by date, hospital number,
            // admission number, account and employee number, with the receipt and the user's code
            // alongside.
            db::calls().exec(QStringLiteral("sp_PostToReceivableLedger"),
                             {m_date->date(), m_model->text(row, kUploadHospNum), m_model->text(row, kUploadAdmNum),
                              m_model->text(row, kUploadAccount), m_receipt->text(), gUserCode, m_rowEmpnums.value(row)});
            ++count;
        }
        tx.commit();
    } catch (const std::exception &error) {
        // Tags, total and receipt stay on the form after a failure, so the user can try again
        // without choosing the rows anew.
        ShowSaveError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("There are %1 records successfully posted.").arg(count),
                    ui::vbOKOnly | ui::vbInformation, kUploadTitle);
    // The receipt was checked for the posting just made, so another upload needs a new check.
    m_cmdUpload->setEnabled(false);
    m_cmdSearch->setEnabled(true);
    m_receipt->clear();
    m_receiptAmount->setText(QStringLiteral("0.00"));
    m_tagged->setText(QStringLiteral("0.00"));
    m_selectAll->setChecked(false);
    // The old rows go before the reload, because loadDate leaves the grid as it is when it finds
    // nothing.
    Initialize_Grid();
    // Reads the same date again, so the list shows what the call still returns after the posting.
    if (!loadDate()) {
        m_receipt->clear();
        m_receiptAmount->setText(QStringLiteral("0.00"));
        m_cmdUpload->setEnabled(false);
    }
    m_date->setFocus();
}

// The report receives only the date text, so tags and receipt have no effect on it. The viewer is
// shown only when OpenReport reports success.
void frmUploadSalaryDeduction::cmdPrint_Click()
{
    if (OpenReport(QDir(ReportFolder()).filePath(QStringLiteral("SalaryDeduction.rpt")), {m_date->text().trimmed()}))
        ShowReportViewer(true, QStringLiteral("Salary Deduction Report"), false);
}

