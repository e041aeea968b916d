/*
 * A sheet for entering many employees' entries of one payroll code. formLoad takes the code, tests
 * rights and lock, and LoadData fills the grid and remembers each stored row in m_stored. Two
 * editors, one for text and one for dates, stand over the current cell; Enter leads to textEnter
 * or dateEnter, which check the value, write it through setCell and open the next cell. save takes
 * in the open editor, writes the complete, changed rows in one transaction, and afterSave loads
 * them again. m_unchanged decides whether leaving the sheet asks first, m_sendAllRows whether
 * unchanged rows are written too.
 */
#include "recurring_items/frmearndeducttabularentry.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/hints.h"
#include "platform/ui/workarea.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "recurring_items/payslipfileaccess.h"
#include "recurring_items/tabularentry.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"
#include "standing_items/storeentry.h"

#include <QApplication>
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
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

using namespace tabular;

namespace {

const QString kSheetMessage = QStringLiteral("Message");
const QString kSheetInformation = QStringLiteral("Information");
const QString kDateMask = QStringLiteral("99/99/9999;-");
// What the date editor shows when nothing is typed: the mask's blank character is "-", so the two
// texts have to change together. commitDateEditor compares with this to tell an empty editor from
// a date.
const QString kNoDate = QStringLiteral("--/--/----");
// Amounts typed in a cell are kept in this form: 1500 becomes "1,500.00".
const QString kAmountPicture = QStringLiteral("###,###,###.00");
// The rows the sheet opens showing.
constexpr int kShownRows = 12;

// A row has to have a cell for each column, the hidden ones too. The blank SequenceNum is what
// makes it a new entry: entryKey reads it as 0.
QStringList emptySheetRow()
{
    QStringList row;
    for (int i = 0; i < ColumnCount; ++i)
        row << QString();
    return row;
}

// Relies on the three date columns standing side by side, with DateGranted first and DateEnd last.
bool isDateColumn(int column)
{
    return column >= DateGranted && column <= DateEnd;
}

// The name is filled in by employeeEntered and not typed. Columns beyond RefNo are refused too, so
// openEditorAt does nothing when a move would lead there.
bool editable(int column)
{
    return column != EmployeeName && column >= EmpNo && column <= RefNo;
}

QString tipOf(int column)
{
    switch (column) {
    case EmpNo:
        return QStringLiteral("Type the EMPLOYEE NUMBER then press enter.");
    case Amount:
        return QStringLiteral("Type the AMOUNT.");
    case Payment:
        return QStringLiteral("Type the NUMBER of PAYMENTS.");
    case Amortization:
        return QStringLiteral("Type the AMORTIZATION.");
    case DateGranted:
        return QStringLiteral("Type DATE when GRANTED.");
    case DateStart:
        return QStringLiteral("Type DATE of EFFECTIVITY.");
    case DateEnd:
        return QStringLiteral("Type DATE of last payment.");
    case Remarks:
        return QStringLiteral("Type REMARKS here.");
    case Status:
        return QStringLiteral("Type STATUS here. Press 1 or 0.");
    case RefNo:
        return QStringLiteral("Type PROMISSORY NOTE NUMBER or any REFERENCE NUMBER here.");
    default:
        return {};
    }
}

} // namespace

void frmEarnDeductTabularEntry::registerWith(ui::FormHost &host)
{
    host.registerForm<frmEarnDeductTabularEntry>(QStringLiteral("frmEarnDeductTabularEntry"), ui::FormKind::MdiChild);
}

// The two editors start as null because they are built on the grid and made in the body; the other
// widgets made here get their parent when a layout takes them in.
frmEarnDeductTabularEntry::frmEarnDeductTabularEntry(QWidget *parent)
    : ui::Form(parent),
      m_heading(new QLabel),
      m_grid(new QTableView),
      m_model(new ui::EditGridModel(headers(), this)),
      m_txtEntry(nullptr),
      m_dtpFileValue(nullptr),
      m_frmInputDate(new QGroupBox(QStringLiteral(" Details "))),
      m_applicable(new ui::DateBox),
      m_input(new ui::DateBox),
      m_cmdLoad1(new QPushButton(QStringLiteral("..."))),
      m_cmdLoad2(new QPushButton(QStringLiteral("..."))),
      m_tip(new QLabel),
      m_frame6(new QGroupBox)
{
    setWindowTitle(QStringLiteral("Tabular Entry"));
    // A fixed border without minimise or maximise; the close box stays, with the inner windows' close
    // keys (Ctrl+F4, Ctrl+W) that its menu holds.
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    QFont big(QStringLiteral("Arial Black"));
    big.setPointSizeF(20.25);
    big.setBold(true);
    m_heading->setFont(big);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setStyleSheet(QStringLiteral("color: rgb(128, 0, 0);"));

    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setMinimumSize(ui::twipsToPixels(11400, this), ui::twipsToPixels(4200, this));
    m_model->setRightAligned({Amount, Payment, Amortization});
    m_txtEntry = new ui::GridCellEditor(m_grid);
    m_txtEntry->setObjectName(QStringLiteral("txtEntry"));
    // A null QChar drops the key. One editor serves all the text columns, so the column is asked
    // for at each key instead of being fixed here: "7" passes in Amount and is dropped in Status.
    m_txtEntry->setCharFilter([this](QChar c) -> QChar {
        if (c == u'\'')
            return QChar();
        if (c == u'.' && m_txtEntry->text().contains(QLatin1Char('.')))
            return QChar();
        if (m_txtEntry->column() == Status && c != u'0' && c != u'1')
            return QChar();
        return c;
    });
    QPalette p = m_txtEntry->palette();
    p.setColor(QPalette::Base, QColor(0xA4, 0xBF, 0xF2));
    m_txtEntry->setPalette(p);
    m_txtEntry->holdColumn(Remarks, QStringLiteral("tbpEmployeeStore"), QStringLiteral("Remarks"));
    m_txtEntry->holdColumn(RefNo, QStringLiteral("tbpEmployeeStore"), QStringLiteral("RefNum"));
    m_dtpFileValue = new ui::GridCellEditor(m_grid);
    m_dtpFileValue->setObjectName(QStringLiteral("dtpFileValue"));
    m_dtpFileValue->setInputMask(kDateMask);
    // Lets eventFilter see F2 and Escape before the editor with the focus handles them.
    for (QLineEdit *editor : {static_cast<QLineEdit *>(m_txtEntry), static_cast<QLineEdit *>(m_dtpFileValue)})
        editor->installEventFilter(this);

    // Gives the grid its headers and a first blank row. Later calls renew headers and widths but
    // leave existing rows alone.
    Initialize_Grid();

    m_applicable->setObjectName(QStringLiteral("dtpPayrollDate_1"));
    m_input->setObjectName(QStringLiteral("dtpPayrollDate_2"));
    // Box 0 is the grand total and box 1 the total of active employees; ComputeTotals fills them
    // by these numbers.
    for (int i = 0; i < 2; ++i) {
        auto *total = new QLineEdit;
        total->setReadOnly(true);
        total->setAlignment(Qt::AlignRight);
        total->setObjectName(QStringLiteral("txtTotal_%1").arg(i));
        m_txtTotal << total;
    }
    // The position in this list is the number cmdFileValue_Click switches on, so a caption cannot
    // be moved without its case.
    const char *captions[] = {"Close", "Save", "Refresh", "Locked"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(captions[i]));
        b->setObjectName(QStringLiteral("cmdFileValue_%1").arg(i));
        b->setAutoDefault(false);
        m_cmdFileValue << b;
        connect(b, &QPushButton::clicked, this, [this, i] { cmdFileValue_Click(i); });
    }
    ui::showTipOnFocus(m_tip, m_cmdFileValue.at(0), QStringLiteral("Click this button to CLOSE form."));
    ui::showTipOnFocus(m_tip, m_cmdFileValue.at(1), QStringLiteral("Click this button to SAVE data entered / changes made."));
    ui::showTipOnFocus(m_tip, m_cmdFileValue.at(2),
                       QStringLiteral("Click this button to REFRESH / UNDO changes made to the data."));
    for (QPushButton *b : {m_cmdLoad1, m_cmdLoad2}) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &frmEarnDeductTabularEntry::cmdShowList_Click);
    }

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    auto *frame1 = new QGroupBox;
    (new QVBoxLayout(frame1))->addWidget(m_grid);
    layout->addWidget(frame1, 1);

    auto *bottom = new QHBoxLayout;
    auto *dates = new QGridLayout(m_frmInputDate);
    dates->addWidget(new QLabel(QStringLiteral("Applicable Payroll Date:")), 0, 0);
    dates->addWidget(m_applicable, 0, 1);
    dates->addWidget(m_cmdLoad1, 0, 2);
    dates->addWidget(new QLabel(QStringLiteral("Input Payroll Date        :")), 1, 0);
    dates->addWidget(m_input, 1, 1);
    dates->addWidget(m_cmdLoad2, 1, 2);
    bottom->addWidget(m_frmInputDate);
    auto *frame5 = new QGroupBox(QStringLiteral(" Details "));
    auto *totals = new QGridLayout(frame5);
    totals->addWidget(new QLabel(QStringLiteral("Grand Total:")), 0, 0);
    totals->addWidget(m_txtTotal.at(0), 0, 1);
    totals->addWidget(new QLabel(QStringLiteral("Active Employees Total:")), 1, 0);
    totals->addWidget(m_txtTotal.at(1), 1, 1);
    bottom->addStretch();
    bottom->addWidget(frame5);
    layout->addLayout(bottom);

    auto *frame4 = new QGroupBox(QStringLiteral(" Quick Tip"));
    auto *tips = new QHBoxLayout(frame4);
    tips->addWidget(m_tip, 1);
    (new QHBoxLayout(m_frame6))->addWidget(m_cmdFileValue.at(3));
    m_frame6->setVisible(false);
    tips->addWidget(m_frame6);
    tips->addWidget(m_cmdFileValue.at(2));
    tips->addWidget(m_cmdFileValue.at(1));
    tips->addWidget(m_cmdFileValue.at(0));
    layout->addWidget(frame4);
    for (QGroupBox *frame : {m_frmInputDate, frame5, frame4})
        frame->setStyleSheet(QStringLiteral("QGroupBox { color: red; }"));
    resize(ui::twipsToPixels(12255, this), ui::twipsToPixels(7950, this));

    // Needed beside currentChanged, which stays silent when the cell clicked is already the
    // current one.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { clickCell(i.row(), i.column()); });
    // m_moving is set while setCurrent moves the cell from code. Without the test, opening an
    // editor would come back through clickCell and open it a second time.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (!m_moving && current.isValid())
                    clickCell(current.row(), current.column());
            });
    connect(m_txtEntry, &ui::GridCellEditor::enterPressed, this, &frmEarnDeductTabularEntry::textEnter);
    connect(m_dtpFileValue, &ui::GridCellEditor::enterPressed, this, &frmEarnDeductTabularEntry::dateEnter);
    // The flag tells arrowPressed which editor is being left: a date has to be committed before
    // the move.
    connect(m_txtEntry, &ui::GridCellEditor::movePressed, this, [this](int key) { arrowPressed(key, false); });
    connect(m_dtpFileValue, &ui::GridCellEditor::movePressed, this, [this](int key) { arrowPressed(key, true); });
    // Only the user's typing counts as a change; what the sheet shows on opening an editor does not.
    connect(m_txtEntry, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString filtered = keptOfTyped(text);
        if (filtered != text) {
            // Pasted text passes the same filter as typed keys.
            const int cursor = m_txtEntry->cursorPosition() - static_cast<int>(text.size() - filtered.size());
            // setText sends no textEdited, so this handler does not run again, but it puts the
            // cursor at the end. The cursor goes back by the number of characters dropped: at 5,
            // with one dropped, it lands on 4.
            m_txtEntry->setText(m_txtEntry->column() == Status ? filtered.left(1) : filtered);
            m_txtEntry->setCursorPosition(std::max(0, cursor));
        }
        if (m_txtEntry->column() == Status && !m_txtEntry->text().isEmpty() && m_txtEntry->text() != u"0"
            && m_txtEntry->text() != u"1")
            m_txtEntry->setText(QString());
        markChanged();
    });
    connect(m_dtpFileValue, &QLineEdit::textEdited, this, [this] { markChanged(); });
}

// ---- opening, rights and lock ----

void frmEarnDeductTabularEntry::formLoad()
{
    centreForm();
    m_code = properties().text(QStringLiteral("Code"));
    m_formType = properties().text(QStringLiteral("FormType"));
    m_description = properties().text(QStringLiteral("Description"));
    if (m_code.isEmpty())
        return;
    Initialize_Grid();
    m_unchanged = true;
    if (m_formType == u"L") {
        setWindowTitle(QStringLiteral("Loans Tabular Entry"));
        // Hidden but still in use: LoadData sends both dates for loans too, as they are set below.
        m_frmInputDate->setVisible(false);
    } else if (m_formType == u"I") {
        setWindowTitle(QStringLiteral("Insurances Tabular Entry"));
    } else if (m_formType == u"E") {
        setWindowTitle(QStringLiteral("Other Earnings Tabular Entry"));
    } else if (m_formType == u"D") {
        setWindowTitle(QStringLiteral("Other Deductions Tabular Entry"));
    }
    m_heading->setText(m_description.toUpper());
    const QString active = gCompanySetup->GetCurrentPayrollDateByPass();
    m_applicable->setText(active);
    m_input->setText(active);

    m_lockOption = payslip_file::rightsAndLockApply();
    if (m_lockOption) {
        m_frame6->setVisible(true);
        // False until the rights are confirmed. The catch below sets it back because lockedNow can
        // fail after it was set to true.
        properties().set(QStringLiteral("blnCanAccessAll"), false);
        try {
            if (!rightsGranted()) {
                ui::ShowMessage(payslip_file::notAllowedMessage(m_description), ui::vbOKOnly | ui::vbExclamation,
                                kSheetMessage);
                return;
            }
            properties().set(QStringLiteral("blnCanAccessAll"), true);
            // From here on the disabled button is the sheet's own record of the lock: save and the
            // lock command both read it.
            m_cmdFileValue.at(3)->setEnabled(!lockedNow());
        } catch (const std::exception &error) {
            properties().set(QStringLiteral("blnCanAccessAll"), false);
            ShowCallError(error);
            return;
        }
    }
    LoadData();
    ShowTextBox(0, EmpNo);
    // Set last, so a window activation during the load does not start another one.
    m_loaded = true;

    if (host() && host()->mdiArea()) {
        connect(host()->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
            // A modal question or pick list takes the activation away and gives it back: only a
            // window of the program brought forward counts as leaving the sheet.
            if (!sub)
                return;
            const bool ours = sub == frame();
            // While m_lastActive is still null, the opening of the sheet does not count as a
            // return to it.
            const bool fromElsewhere = m_lastActive && m_lastActive != frame();
            m_lastActive = sub;
            if (!ours || !fromElsewhere || m_formType != u"L" || !m_unchanged || !m_loaded)
                return;
            // Back to a loans sheet with nothing unsaved: the rows as they are now.
            QTimer::singleShot(0, this, [this] {
                // Runs after the activation has been dealt with. Giving this as the timer's
                // context drops the call if the sheet is gone by then.
                LoadData();
                ShowTextBox(0, EmpNo);
            });
        });
    }
}

bool frmEarnDeductTabularEntry::rightsGranted()
{
    return payslip_file::userMayEnter(gUserCode, m_code);
}

// Asks about the current payroll date, the one the lock command stores, and not about the dates in
// the two boxes.
bool frmEarnDeductTabularEntry::lockedNow()
{
    return payslip_file::lockedOn(gCompanySetup->GetCurrentPayrollDate(), m_code);
}

void frmEarnDeductTabularEntry::formUnload()
{
    // formLoad returns early on an empty Code, so a code has to be set again before the sheet can
    // load.
    properties().set(QStringLiteral("Code"), QString());
}

// ---- the grid ----

// The headers, the widths (the last four columns hidden) and at least one row.
void frmEarnDeductTabularEntry::Initialize_Grid()
{
    m_model->setHeaders(headers());
    if (m_model->rowCount() == 0)
        m_model->setRows({emptySheetRow()});
    // The sheet's widths, widened where this font needs more room for a date or a header.
    const int widths[ColumnCount] = {1000, 3000, 1000, 1000, 1200, 1000, 1000, 1000, 3000, 700, 1000, 0, 0, 0, 0};
    const QFontMetrics metrics = m_grid->fontMetrics();
    // The sample is eleven characters long, one more than a full date such as 00/00/0000, which
    // leaves a little margin.
    const int dateWidth = metrics.horizontalAdvance(QStringLiteral("00/00/00000"));
    for (int c = 0; c < ColumnCount; ++c) {
        m_grid->setColumnHidden(c, widths[c] == 0);
        if (widths[c] == 0)
            continue;
        int width = std::max(ui::twipsToPixels(widths[c], this), metrics.horizontalAdvance(headers().at(c)) + 12);
        if (c >= DateGranted && c <= DateEnd)
            width = std::max(width, dateWidth);
        m_grid->setColumnWidth(c, width);
    }
    // The figure columns keep the sheet's widths and widen to the figures they show (a loan of
    // 150,000.00 and beyond, one typed in a cell): never cut, and no room kept for figures no row holds.
    ui::keepFiguresWhole(m_grid);
    // Where this font's headers and dates need more than the sheet's widths, the name and the
    // remarks give up the room their texts do not need: Status and Ref. No. stay in view.
    if (!m_roomYielded) {
        // A long remark shows cut in its column, at most the sheet's width: it never pushes
        // Status and Ref. No. out of view.
        ui::holdTextColumns(m_grid, {Remarks});
        ui::yieldRoomFromTextColumns(m_grid, {Remarks, EmployeeName});
        m_roomYielded = true;
    }
    // The window opens showing every column side by side, within the work area it opens in, and
    // follows the work area when the main window is sized (its border is fixed).
    ui::showListColumns(m_grid, kShownRows, QSize(60, 330));
}

// Replaces the rows without going through setCell, so a load does not mark the sheet as changed.
// An empty list becomes one blank row, and painting is held back until the new rows are in.
void frmEarnDeductTabularEntry::setRows(QList<QStringList> rows)
{
    if (rows.isEmpty())
        rows << emptySheetRow();
    m_grid->setUpdatesEnabled(false);
    m_model->setRows(std::move(rows));
    m_grid->setUpdatesEnabled(true);
}

void frmEarnDeductTabularEntry::LoadData()
{
    // The editors are tied to cells of the rows about to go; text typed but not entered is dropped
    // with them.
    hideEditors();
    // Rows and versions are gathered in locals and taken over only after the whole list is read.
    // If the call fails, the old rows stay on show with the versions that belong to them.
    QList<QStringList> rows;
    db::LoadedRows stored(QStringLiteral("STORE"));
    try {
        const db::Rowset list = db::calls().call(QStringLiteral("sp_GetDeductionStore"),
                                                 {m_code, m_applicable->text(), m_input->text(), gUserCode});
        // Without such a column the index is negative and the version is remembered as 0.
        const int version = list.columnIndex(QStringLiteral("RowVersion"));
        rows.reserve(list.size());
        for (int i = 0; i < list.size(); ++i) {
            QStringList row;
            row.reserve(ColumnCount);
            // Cells are taken by position, so the procedure's columns have to come in the sheet's
            // order. A shorter result is padded with blanks up to ColumnCount.
            for (int c = 0; c < ColumnCount; ++c)
                row << (c < list.columnCount() ? list.text(i, c) : QString());
            row[Amount] = amountText(list.amount(i, Amount));
            row[Amortization] = amountText(list.amount(i, Amortization));
            // Remembered after the amounts are formatted and cut to the columns up to RefNo, just
            // as shownCells cuts them. save compares the two texts, and a different form would
            // make an untouched row look changed.
            stored.remember(row.at(SequenceNum).trimmed().toLongLong(), version >= 0 ? list.integer(i, version) : 0,
                            row.mid(0, RefNo + 1));
            rows << row;
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    m_stored = std::move(stored);
    setRows(std::move(rows));
    Initialize_Grid();
    ComputeTotals();
}

// Adds up the whole grid afresh, so a change of an amount has to be followed by a call here.
void frmEarnDeductTabularEntry::ComputeTotals()
{
    const Totals t = totals(m_model->rows());
    m_txtTotal.at(0)->setText(amountText(t.grand));
    m_txtTotal.at(1)->setText(amountText(t.active));
}

bool frmEarnDeductTabularEntry::Validated(int row) const
{
    return rowComplete(m_model->rows().value(row));
}

QString frmEarnDeductTabularEntry::cell(int row, int column) const
{
    return m_model->text(row, column);
}

QStringList frmEarnDeductTabularEntry::shownCells(int row) const
{
    return m_model->rows().value(row).mid(0, RefNo + 1);
}

// A blank or unreadable number gives 0, which save takes as an entry that is not stored yet and
// has no version to claim.
qint64 frmEarnDeductTabularEntry::entryKey(int row) const
{
    return cell(row, SequenceNum).trimmed().toLongLong();
}

void frmEarnDeductTabularEntry::setCell(int row, int column, const QString &text)
{
    if (m_model->setText(row, column, text))
        markChanged();
}

void frmEarnDeductTabularEntry::appendEmptyRow()
{
    m_model->appendRow(emptySheetRow());
}

void frmEarnDeductTabularEntry::setCurrent(int row, int column)
{
    const QScopedValueRollback movingGuard(m_moving, true);
    m_grid->setCurrentIndex(m_model->index(row, column));
}

// ---- the two editors ----

void frmEarnDeductTabularEntry::hideEditors()
{
    m_txtEntry->closeEditor();
    m_dtpFileValue->closeEditor();
}

// Closes the date editor first so that a single editor is open, and keeps row and column for
// arrowPressed. Texts proposed here, such as 1 for an empty Payment or Status, stand only in the
// editor; the cell gets them on Enter.
void frmEarnDeductTabularEntry::ShowTextBox(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_dtpFileValue->closeEditor();
    m_editRow = row;
    m_editColumn = column;
    QString text = cell(row, column);
    Qt::Alignment alignment = Qt::AlignLeft;
    switch (column) {
    case Amount:
    case Amortization:
        text = core::FormatNumberPattern(text.isEmpty() ? QStringLiteral("0.00") : text, kAmountPicture);
        alignment = Qt::AlignRight;
        break;
    case Payment:
        if (text.isEmpty())
            text = QStringLiteral("1");
        alignment = Qt::AlignRight;
        break;
    case Status:
        if (text.isEmpty())
            text = QStringLiteral("1");
        break;
    default:
        break;
    }
    // One editor serves all text columns, so the limit of one character for Status has to be
    // lifted again elsewhere; 32767 is QLineEdit's own default.
    m_txtEntry->setMaxLength(column == Status ? 1 : 32767);
    m_txtEntry->setAlignment(alignment);
    m_tip->setText(tipOf(column));
    setCurrent(row, column);
    m_txtEntry->openAt(row, column, text);
}

void frmEarnDeductTabularEntry::ShowDatePicker(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_txtEntry->closeEditor();
    m_editRow = row;
    m_editColumn = column;
    QString text = core::normalDateText(cell(row, column));
    // Offers the applicable payroll date for an empty Date Start. It reaches the cell through
    // commitDateEditor, or through commitPendingEdit on a save.
    if (text.trimmed().isEmpty() && column == DateStart)
        text = core::formatDate(m_applicable->date());
    m_tip->setText(tipOf(column));
    setCurrent(row, column);
    m_dtpFileValue->openAt(row, column, text);
}

// For callers that have already taken in the open editor; clickCell is the one that commits a date
// first. A column that cannot be edited leaves everything as it is.
void frmEarnDeductTabularEntry::openEditorAt(int row, int column)
{
    if (!editable(column))
        return;
    if (isDateColumn(column))
        ShowDatePicker(row, column);
    else
        ShowTextBox(row, column);
}

void frmEarnDeductTabularEntry::clickCell(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount() || !editable(column))
        return;
    if (isDateColumn(column)) {
        if (m_dtpFileValue->isOpen() && !commitDateEditor())
            return;
        ShowDatePicker(row, column);
    } else {
        ShowTextBox(row, column);
    }
}

bool frmEarnDeductTabularEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || (watched != m_txtEntry && watched != m_dtpFileValue))
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_F2:
        cmdFileValue_Click(1);
        return true;
    case Qt::Key_Escape:
        cmdFileValue_Click(0);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
        // In Status these keys are swallowed, so its 0 or 1 cannot be erased with them.
        return watched == m_txtEntry && m_txtEntry->column() == Status;
    default:
        return false;
    }
}

void frmEarnDeductTabularEntry::keyPressEvent(QKeyEvent *event)
{
    // The same two keys for when the focus is outside the editors; inside them eventFilter has
    // already consumed the press.
    if (event->key() == Qt::Key_Escape) {
        cmdFileValue_Click(0);
        return;
    }
    if (event->key() == Qt::Key_F2) {
        cmdFileValue_Click(1);
        return;
    }
    ui::Form::keyPressEvent(event);
}

void frmEarnDeductTabularEntry::arrowPressed(int key, bool inDateEditor)
{
    // The answer is a column in x and a row in y; a negative x means there is nowhere to go.
    const QPoint to = arrowMove(key, m_editColumn, m_editRow, m_model->rowCount());
    if (to.x() < 0)
        return;
    if (isDateColumn(to.x())) {
        if (inDateEditor && !commitDateEditor())
            return;
        ShowDatePicker(to.y(), to.x());
    } else if (editable(to.x())) {
        ShowTextBox(to.y(), to.x());
    }
}

// The date editor's text into the cell it was opened on (a date only); Date Start then asks about
// Date End. False when the text is a date typed in part or an impossible one: the editor stays.
bool frmEarnDeductTabularEntry::commitDateEditor()
{
    const int row = m_dtpFileValue->row();
    const int column = m_dtpFileValue->column();
    const QString text = m_dtpFileValue->displayText();
    // An untouched mask is let through and the cell keeps what it held.
    if (text.trimmed().isEmpty() || text == kNoDate)
        return true;
    if (!core::isValidDateText(text)) {
        ui::ShowMessage(headers().at(column).trimmed() + QStringLiteral(" is not a valid date. Please check."),
                        ui::vbOKOnly | ui::vbExclamation, kSheetMessage);
        m_dtpFileValue->setFocus();
        m_dtpFileValue->selectAll();
        return false;
    }
    setCell(row, column, core::normalDateText(text));
    // The date is in the cell before the question, because fillDateEnd reads its start from there.
    if (column == DateStart
        && ui::ShowMessage(QStringLiteral("Do you wish to update DATE END?"), ui::vbYesNo, kSheetInformation) == ui::vbYes)
        fillDateEnd(row);
    return true;
}

// Works out Date End from the row's own cells, so Date Start and Payment have to be written first.
// An empty Date Start counts as today. When no end can be worked out the reason is shown and the
// old Date End stays.
void frmEarnDeductTabularEntry::fillDateEnd(int row)
{
    QString startText = cell(row, DateStart);
    if (startText.trimmed().isEmpty())
        startText = core::formatDate(core::today());
    const QDate start = core::parseDateText(startText).value_or(QDate());
    // Payments are passed on as a whole number: 2.6 in the cell goes on as 3.
    const core::Decimal payments = cellNumber(cell(row, Payment)).rounded(0);
    QString error;
    const std::optional<QDate> end =
        standing_items::proposedDateEnd(m_code, start, payments.toString(0), &error);
    if (!end) {
        ui::ShowMessage(error, ui::vbOKOnly | ui::vbExclamation, kSheetMessage);
        return;
    }
    setCell(row, DateEnd, core::formatDate(*end));
}

bool frmEarnDeductTabularEntry::askDefaults()
{
    return ui::ShowMessage(QStringLiteral("Do you wish to SET DEFAULTS and PROCEED to next employee?"), ui::vbYesNo,
                           kSheetInformation)
           == ui::vbYes;
}

// Reads Amount and Payment from the grid, so both have to be written before the call.
void frmEarnDeductTabularEntry::writeAmortization(int row)
{
    const std::optional<core::Decimal> value = standing_items::amortization(cell(row, Amount), cell(row, Payment));
    // A figure the column cannot hold is not written: the clerk is told which cells to look at.
    setCell(row, Amortization, value ? amountText(*value) : QString());
    // The totals follow the cell at once, so they agree with the grid while the message is open.
    ComputeTotals();
    if (!value) {
        const QStringList &captions = tabular::headers();
        ui::ShowMessage(ui::computedAmountRefusal(captions.at(Amortization),
                                                  captions.at(Amount).trimmed() + QStringLiteral(" and ")
                                                      + captions.at(Payment).trimmed()),
                        ui::vbOKOnly | ui::vbExclamation, kSheetMessage);
    }
}

void frmEarnDeductTabularEntry::setDefaults(int row)
{
    // The order matters: fillDateEnd reads the Date Start written here, and the Payment the caller
    // has already set.
    setCell(row, DateStart, gCompanySetup->GetCurrentPayrollDateByPass());
    fillDateEnd(row);
    setCell(row, Status, QStringLiteral("1"));
}

// The employee number typed in column 0 of `row`: the pick list, the duplicate test and the name.
// False when the number is refused (the editor then stays on the column).
bool frmEarnDeductTabularEntry::employeeEntered(int row, QString &text)
{
    // text goes both ways: it comes back as the employee's number, or emptied when the number is a
    // duplicate or unknown. A typed number that is not picked from the list goes on as typed and
    // is tested below.
    if (gPayrollBuild) {
        lookup::LookupMember &employees = gPayrollBuild->objEmployee();
        if (employees.ShowList(text, true, QString(), 0, gUserCode, true, gCompanyCode))
            text = employees.Code();
    }
    text = text.trimmed();
    // Nothing typed is not a refusal: the number is cleared and textEnter stays on the column.
    if (text.isEmpty()) {
        setCell(row, EmpNo, QString());
        return true;
    }
    for (int r = 0; r < m_model->rowCount(); ++r) {
        // The row itself is left out, so entering its own number again is no duplicate. Case and
        // outer blanks do not count: "a12" matches "A12 ".
        if (r != row && cell(r, EmpNo).trimmed().compare(text, Qt::CaseInsensitive) == 0) {
            ui::ShowMessage(QStringLiteral("Employee already exists. Please select another employee"),
                            ui::vbOKOnly | ui::vbExclamation, kSheetMessage);
            // The number is not kept: a second entry of the same employee would be saved beside the first.
            setCell(row, EmpNo, QString());
            setCell(row, EmployeeName, QString());
            text.clear();
            return false;
        }
    }
    bool found = false;
    try {
        found = gEmployeeProfile->GetEmployeeProfile(text);
    } catch (const std::exception &error) {
        ShowCallError(error);
        return false;
    }
    if (!found) {
        ui::ShowMessage(QStringLiteral("Invalid Employee Number!"), ui::vbOKOnly, QStringLiteral("Warning!"));
        setCell(row, EmpNo, QString());
        setCell(row, EmployeeName, QString());
        text.clear();
        return false;
    }
    setCell(row, EmployeeName, gEmployeeProfile->Lastname() + QStringLiteral(", ") + gEmployeeProfile->Firstname());
    if (!gEmployeeProfile->EmpNum().isEmpty())
        text = gEmployeeProfile->EmpNum();
    setCell(row, EmpNo, text);
    return true;
}

void frmEarnDeductTabularEntry::textEnter()
{
    const int row = m_txtEntry->row();
    // Changed to RefNo below when the defaults are accepted, which makes the rest of the method
    // move on as if the last cell had been entered.
    int column = m_txtEntry->column();
    if (row < 0 || row >= m_model->rowCount())
        return;
    QString text = m_txtEntry->text();
    switch (column) {
    case EmpNo:
        if (!employeeEntered(row, text)) {
            ShowTextBox(row, EmpNo);
            return;
        }
        break;
    case Amount: {
        // The sheet's own column caption names the cell, as a box's caption names the box.
        const ui::BoxFigure figure = ui::readBoxFigure(text, tabular::headers().at(Amount).trimmed(), true);
        if (!figure.ok()) {
            ui::ShowMessage(figure.refusal, ui::vbOKOnly | ui::vbExclamation, kSheetMessage);
            m_txtEntry->setFocus();
            m_txtEntry->selectAll();
            return;
        }
        setCell(row, Amount, core::FormatNumberPattern(text.trimmed(), kAmountPicture));
        // The clerk sees the amount as the sheet keeps it while the question is asked: the editor
        // still stands over the cell.
        m_txtEntry->setText(cell(row, Amount));
        ComputeTotals();
        if (askDefaults()) {
            // Payment comes first because both calls after it read it. For 1500 the row gets
            // Amount 1,500.00, Payment 1, an amortization, Date Start and Status 1.
            setCell(row, Payment, QStringLiteral("1"));
            writeAmortization(row);
            setDefaults(row);
            column = RefNo;
        }
        break;
    }
    case Payment: {
        const QString payment = text.trimmed();
        if (!payment.isEmpty() && !core::isNumeric(payment)) {
            ui::ShowMessage(QStringLiteral("Payment must be a number."), ui::vbOKOnly | ui::vbExclamation,
                            kSheetMessage);
            m_txtEntry->setFocus();
            m_txtEntry->selectAll();
            return;
        }
        setCell(row, Payment, payment);
        // With Payment empty or zero the amortization and the defaults are left alone and Enter
        // just goes to the next column.
        if (cellNumber(payment) > core::Decimal()) {
            writeAmortization(row);
            if (askDefaults()) {
                setDefaults(row);
                column = RefNo;
            }
        }
        break;
    }
    case Amortization:
        setCell(row, Amortization, core::FormatNumberPattern(text.trimmed(), kAmountPicture));
        ComputeTotals();
        break;
    default:
        setCell(row, column, text);
        break;
    }

    hideEditors();
    int nextRow = row;
    int nextColumn = column + 1;
    // From the number the move skips the name, which is not typed, and goes to Amount; an empty
    // number holds the user on the column.
    if (column == EmpNo) {
        nextColumn = text.isEmpty() ? EmpNo : Amount;
    } else if (column == RefNo) {
        // After the last column the move goes down to the next row's number. On the last row a
        // blank row is added first, but only if this one has an employee; otherwise the editor
        // opens on RefNo again.
        const bool last = row == m_model->rowCount() - 1;
        nextColumn = RefNo;
        if (!cell(row, EmpNo).trimmed().isEmpty() && last) {
            appendEmptyRow();
            nextRow = row + 1;
            nextColumn = EmpNo;
        } else if (!last) {
            nextRow = row + 1;
            nextColumn = EmpNo;
        }
    }
    // afterSave turns the button off; an entered cell turns it on again.
    m_cmdFileValue.at(1)->setEnabled(true);
    openEditorAt(nextRow, nextColumn);
}

void frmEarnDeductTabularEntry::dateEnter()
{
    const int row = m_dtpFileValue->row();
    const int column = m_dtpFileValue->column();
    if (!commitDateEditor())
        return;
    hideEditors();
    m_cmdFileValue.at(1)->setEnabled(true);
    openEditorAt(row, column + 1);
}

// ---- commands ----

void frmEarnDeductTabularEntry::cmdFileValue_Click(int index)
{
    switch (index) {
    case 0:
        unloadForm();
        break;
    case 1:
        save();
        break;
    case 2: {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const int answer = ui::ShowMessage(QStringLiteral("All changes made will not be saved when you refresh data "
                                                          "without saving.\r\nDo you want to continue?"),
                                           ui::vbYesNo);
        if (answer == ui::vbYes) {
            // LoadData also replaces the versions in m_stored, so the next save tests against what
            // is on show now.
            hideEditors();
            m_unchanged = true;
            m_sendAllRows = false;
            LoadData();
            ShowTextBox(0, EmpNo);
        }
        QApplication::restoreOverrideCursor();
        break;
    }
    case 3: {
        if (!m_cmdFileValue.at(3)->isEnabled())
            return;
        if (ui::ShowMessage(QStringLiteral("Are you sure you want to lock ") + m_description + QStringLiteral("?"),
                            ui::vbYesNo | ui::vbQuestion, kSheetMessage)
            != ui::vbYes)
            return;
        int changed = 0;
        try {
            changed = db::calls().exec(QStringLiteral("lock.insert"),
                                       {gCompanySetup->GetCurrentPayrollDate(), m_code, gUserCode});
        } catch (const std::exception &error) {
            ShowCallError(error);
            return;
        }
        // Off in both outcomes: whether this call or another workstation set the lock, the file is
        // now locked.
        m_cmdFileValue.at(3)->setEnabled(false);
        if (changed == 0) {
            // Locked meanwhile from another workstation.
            ui::ShowMessage(payslip_file::lockedMessage(m_description),
                            ui::vbOKOnly | ui::vbExclamation, kSheetMessage);
            return;
        }
        ui::ShowMessage(m_description + QStringLiteral(" has been successfully locked."), ui::vbInformation,
                        kSheetMessage);
        break;
    }
    default:
        break;
    }
}

void frmEarnDeductTabularEntry::cmdShowList_Click()
{
    if (!m_unchanged
        && ui::ShowMessage(QStringLiteral("Data has NOT been saved. Disregard changes?"), ui::vbYesNo | ui::vbInformation,
                           QStringLiteral("Warning!"))
               != ui::vbYes)
        return;
    LoadData();
    ShowTextBox(0, EmpNo);
    // The rows of the dates now shown are yet to be saved under them.
    m_unchanged = false;
    // save then writes the complete rows even where they are as loaded, and closing the sheet asks
    // first. Both load buttons stay off until afterSave turns them on.
    m_sendAllRows = true;
    m_cmdLoad1->setEnabled(false);
    m_cmdLoad2->setEnabled(false);
}

bool frmEarnDeductTabularEntry::queryUnload(ui::UnloadMode)
{
    // True lets the window close. A sheet without a code or without changes closes without a
    // question.
    if (m_code.isEmpty() || m_unchanged)
        return true;
    if (ui::ShowMessage(QStringLiteral("Data has NOT been saved. Disregard changes?"), ui::vbYesNo | ui::vbInformation,
                        QStringLiteral("Warning!"))
        == ui::vbYes)
        return true;
    // The user chose to stay: the focus returns to the open editor, or to Save if neither is open.
    if (m_txtEntry->isOpen()) {
        m_txtEntry->selectAll();
        m_txtEntry->setFocus();
    } else if (m_dtpFileValue->isOpen()) {
        m_dtpFileValue->selectAll();
        m_dtpFileValue->setFocus();
    } else {
        m_cmdFileValue.at(1)->setFocus();
    }
    return false;
}

// ---- save ----

// What is typed in an open editor and not yet entered goes into its cell before a save.
void frmEarnDeductTabularEntry::commitPendingEdit()
{
    // Only typed text is taken: a 1 that ShowTextBox merely proposed does not reach the cell.
    if (m_txtEntry->isOpen() && m_txtEntry->edited()) {
        const int row = m_txtEntry->row();
        const int column = m_txtEntry->column();
        const QString text = m_txtEntry->text();
        // A typed employee number is the one text left out: it has to pass employeeEntered, with
        // its duplicate test and name, and that happens on Enter.
        if (column == Amount || column == Amortization)
            setCell(row, column, core::isNumeric(text.trimmed()) ? core::FormatNumberPattern(text.trimmed(), kAmountPicture)
                                                                 : text);
        else if (column != EmpNo)
            setCell(row, column, column == Payment ? text.trimmed() : text);
    } else if (m_dtpFileValue->isOpen()) {
        const QString text = m_dtpFileValue->displayText();
        // Only a full date is written here, without the message or the Date End question of
        // commitDateEditor.
        if (core::isValidDateText(text))
            setCell(m_dtpFileValue->row(), m_dtpFileValue->column(), core::normalDateText(text));
    }
}

void frmEarnDeductTabularEntry::save()
{
    if (m_code.isEmpty())
        return;
    if (m_lockOption) {
        // A disabled button settles it without another lookup; otherwise the lock is asked for
        // again.
        bool locked = !m_cmdFileValue.at(3)->isEnabled();
        try {
            // The lock as it stands now: a file locked since the sheet opened is locked too.
            locked = locked || lockedNow();
        } catch (const std::exception &error) {
            ShowCallError(error);
            return;
        }
        if (locked) {
            m_cmdFileValue.at(3)->setEnabled(false);
            ui::ShowMessage(payslip_file::lockedMessage(m_description),
                            ui::vbOKOnly | ui::vbExclamation, kSheetMessage);
            return;
        }
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo,
                        QStringLiteral("Vantorin Program"))
        != ui::vbYes)
        return;
    // Has to come before the rows are sorted out, or the cell being typed in would be judged by
    // its old text.
    commitPendingEdit();

    QList<int> complete;
    int incompleteRow = -1;
    QString missing;
    // Rows fall into three sorts: complete ones go into the list if they are to be written, the
    // first incomplete one with an employee number is kept for the message, and incomplete rows
    // without a number, such as the blank last one, are passed over.
    for (int r = 0; r < m_model->rowCount(); ++r) {
        QString field;
        if (rowComplete(m_model->rows().at(r), &field)) {
            // A listed entry as loaded is not written again (its encoder and time stay), unless the
            // rows were loaded for other dates to be saved under this one.
            if (m_sendAllRows || m_stored.changed(entryKey(r), shownCells(r)))
                complete << r;
        } else if (incompleteRow < 0 && !cell(r, EmpNo).trimmed().isEmpty()) {
            incompleteRow = r;
            missing = field;
        }
    }
    if (incompleteRow >= 0) {
        // The two texts go in with one arg call, so a % in the employee number is not taken for a
        // place marker.
        const QString named = QStringLiteral("Row %1, employee # %2: %3 is missing.")
                                  .arg(incompleteRow + 1)
                                  .arg(cell(incompleteRow, EmpNo).trimmed(), missing);
        // The headers carry a blank on each side, so the name is wrapped the same way for the
        // search. If it is not found the editor opens on the employee number.
        const int missingColumn = static_cast<int>(headers().indexOf(QLatin1Char(' ') + missing + QLatin1Char(' ')));
        bool goOn = false;
        // With no complete row there is nothing to choose: goOn stays false and the user is taken
        // to the missing cell.
        if (complete.isEmpty())
            ui::ShowMessage(named + QStringLiteral("\r\nNothing was saved."), ui::vbOKOnly | ui::vbExclamation,
                            QStringLiteral("Vantorin Program"));
        else
            goOn = ui::ShowMessage(named + QStringLiteral("\r\nDo you want to save the complete rows and leave this row "
                                                          "unsaved?"),
                                   ui::vbYesNo | ui::vbQuestion, QStringLiteral("Vantorin Program"))
                   == ui::vbYes;
        if (!goOn) {
            openEditorAt(incompleteRow, missingColumn >= 0 ? missingColumn : EmpNo);
            return;
        }
    }

    QApplication::setOverrideCursor(Qt::WaitCursor);
    int sent = 0;
    try {
        SaveContext context;
        context.code = m_code;
        context.formType = m_formType;
        context.applicableDate = m_applicable->text();
        context.userId = gUserCode;
        db::Calls &calls = db::calls();
        // commit stands after the last row; an exception on the way leaves the block before
        // reaching it, so no row is committed without the others.
        db::Transaction tx(calls);
        // Every listed entry about to be written, at the version loaded: one changed elsewhere since
        // refuses the whole save before anything is written.
        for (int r : std::as_const(complete)) {
            if (entryKey(r) <= 0)
                continue;
            try {
                m_stored.claim(calls, entryKey(r));
            } catch (const std::exception &error) {
                if (!db::isRecordNotFound(error))
                    throw;
                throw db::Refusal(QStringLiteral("The entry of employee # %1 was removed by another workstation "
                                                 "after this sheet was loaded. Nothing was saved: reload the sheet.")
                                      .arg(cell(r, EmpNo).trimmed()),
                                  QStringLiteral("Warning!"));
            }
        }
        // Read once for the code and after the claims, then handed to entryOfRow through the
        // context for each row.
        if (!complete.isEmpty()) {
            const db::Rowset paid = calls.call(QStringLiteral("store.paidOfCode"), {m_code});
            for (int i = 0; i < paid.size(); ++i)
                context.paidNow.insert(paid.text(i, 0), paid.amount(i, 1).toString(2));
        }
        for (int r : std::as_const(complete)) {
            const QStringList &row = m_model->rows().at(r);
            const StoreEntry entry = entryOfRow(row, context);
            try {
                calls.call(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(entry));
            } catch (const std::exception &error) {
                // The error is wrapped so that the message names the employee whose row failed; a
                // refusal brings its own text, other errors their what().
                const auto *refusal = dynamic_cast<const db::Refusal *>(&error);
                throw RowError(QStringLiteral("Employee # %1: %2")
                                   .arg(entry.empNum, refusal ? refusal->text() : QString::fromUtf8(error.what()))
                                   .toStdString());
            }
            ++sent;
        }
        tx.commit();
    } catch (const std::exception &error) {
        QApplication::restoreOverrideCursor();
        // A row changed elsewhere: trying again can't help; the sheet has to be loaded again.
        if (dynamic_cast<const db::Refusal *>(&error))
            ShowSaveError(error);
        else
            ui::ShowMessage(QStringLiteral("ERROR: ") + QString::fromUtf8(error.what()) +
                                QStringLiteral("\r\nPlease try again."),
                            ui::vbOKOnly | ui::vbCritical, QStringLiteral("ERROR!"));
        m_cmdFileValue.at(1)->setEnabled(true);
        m_cmdFileValue.at(1)->setFocus();
        return;
    }
    QApplication::restoreOverrideCursor();
    // sent is 0 when the rows are all blank or as loaded; that is no error, and the sheet is
    // loaded afresh as after a save.
    ui::ShowMessage(sent == 0 ? QStringLiteral("There is no data entered to save!")
                              : QStringLiteral("Data files are successfully updated!"),
                    ui::vbOKOnly, kSheetInformation);
    afterSave();
}

void frmEarnDeductTabularEntry::afterSave()
{
    m_sendAllRows = false;
    Initialize_Grid();
    // Reloading brings back the SequenceNum and version of entries just added. Without it they
    // would still count as new, and the next save would send them as new again.
    LoadData();
    ShowTextBox(0, EmpNo);
    m_unchanged = true;
    m_applicable->setEnabled(true);
    m_input->setEnabled(true);
    m_cmdLoad1->setEnabled(true);
    m_cmdLoad2->setEnabled(true);
    m_cmdFileValue.at(1)->setEnabled(false);
    m_cmdFileValue.at(0)->setFocus();
}
