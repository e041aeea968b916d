/*
 * Loads one pay cycle's dated withholding-tax schedule into a grid of texts, takes edits through a
 * single line edit laid over the current cell, and writes the whole grid back. The grid's items
 * are the working copy: commitEntry() puts a typed text there and sets the dirty flag, and
 * cmdSave_Click() reads the texts back, checks them and stores them. loadTaxTable() is where the
 * grid, the loaded date, the set version and the dirty flag are brought into step, so formLoad(),
 * a refresh and a finished save all end in it. The cycle must be read from the company setup
 * before dates or rows are fetched, since both calls take it.
 */
#include "payroll_codes/frmtaxtablenew.h"

#include "core/dates.h"

#include "core/formats.h"
#include "payroll_codes/govtables.h"
#include "platform/db/calls.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const QString kMessage = QStringLiteral("Message");
// Shown in the date box when the cycle has no stored schedule; loadTaxTable() turns it into an
// empty date argument.
const QString kNoTaxDate = QStringLiteral("N-O-N-E");
// Columns 0, 14 and 15 are loaded but hidden. Columns 2 to 12 hold figures, while the code (1) and
// the description (13) are free text.
constexpr int kColumns = 16;
constexpr int kCode = 1;
constexpr int kExemption = 12;
constexpr int kDescription = 13;

int twips(int value)
{
    // Fifteen twips make one pixel at 96 dpi, so a width of 1200 gives 80 pixels and 7000 gives
    // 466, the remainder being dropped.
    return value / 15;
}

bool isTextColumn(int column)
{
    return column == kCode || column == kDescription;
}

// A cycle's schedule as the set of the withholding tax table knows it.
QString taxScheduleKey(const QString &cycle, const QDate &date)
{
    // A cycle C with 1 January 2018 gives "C 2018-01-01". Without a valid date the key is the
    // cycle and a space, which differs from the key of any dated schedule of that cycle.
    return QStringLiteral("%1 %2").arg(cycle, date.isValid() ? date.toString(Qt::ISODate) : QString());
}

} // namespace

void frmTaxTableNew::registerWith(ui::FormHost &host)
{
    host.registerForm<frmTaxTableNew>(QStringLiteral("frmTaxTableNew"), ui::FormKind::Dialog);
}

// The editor is a child of the grid's viewport, so cell rectangles from visualRect() serve as its
// geometry without conversion. This needs m_grid built before m_txtEntry, which the order of the
// members in the class ensures.
frmTaxTableNew::frmTaxTableNew(QWidget *parent)
    : ui::Form(parent),
      m_grid(new QTableWidget(this)),
      m_txtEntry(new QLineEdit(m_grid->viewport())),
      m_lblCycle(new QLabel(this)),
      m_cmbSchedDate(new QComboBox(this)),
      m_cmdReload(new QPushButton(QStringLiteral("Refresh"), this)),
      m_cmdSave(new QPushButton(QStringLiteral("Save     "), this)),
      m_cmdExit(new QPushButton(QStringLiteral("        Exit"), this))
{
    setWindowTitle(QStringLiteral("Tax Table"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_txtEntry->setObjectName(QStringLiteral("txtEntry"));
    m_lblCycle->setObjectName(QStringLiteral("lblCycle"));
    m_cmbSchedDate->setObjectName(QStringLiteral("cmbSchedDate"));
    m_cmdReload->setObjectName(QStringLiteral("cmdReload"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdReload->setToolTip(QStringLiteral("Refresh table"));
    m_cmdSave->setToolTip(QStringLiteral("Save changes to table"));
    m_cmdExit->setToolTip(QStringLiteral("Exit this window"));
    // In a dialog an auto-default button can take the Enter key, which here belongs to the cell
    // editor.
    for (QPushButton *b : {m_cmdReload, m_cmdSave, m_cmdExit})
        b->setAutoDefault(false);
    m_cmbSchedDate->setEditable(true);
    // A new date typed stays in the edit field only, so the box's list remains the list of stored
    // schedules.
    m_cmbSchedDate->setInsertPolicy(QComboBox::NoInsert);
    m_cmbSchedDate->setMinimumContentsLength(10);
    // The grid's own cell editing is off, so an edit has to pass through commitEntry() with its
    // number check and dirty flag.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->setVisible(false);
    m_txtEntry->hide();
    // Enter, the arrows and the typed letters reach eventFilter() before the line edit handles
    // them.
    m_txtEntry->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(m_lblCycle);
    bottom->addWidget(new QLabel(QStringLiteral("Date of TABLE "), this));
    bottom->addWidget(m_cmbSchedDate);
    bottom->addWidget(m_cmdReload);
    bottom->addStretch();
    bottom->addWidget(m_cmdSave);
    bottom->addWidget(m_cmdExit);
    layout->addLayout(bottom);
    resize(1100, 520);

    connect(m_grid, &QTableWidget::cellClicked, this, [this] { Show_TextBox(); });
    // The keyboard's way into a cell, as the click is the mouse's; Tab leaves the grid for the buttons.
    ui::openCellsByKeys(m_grid, m_txtEntry, [this](int, int, bool) { Show_TextBox(); });
    // The editor goes with its cell when the grid scrolls (a click on a partly visible cell scrolls it
    // into view just after the editor was opened on it).
    connect(m_grid->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmTaxTableNew::followCell);
    connect(m_grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, &frmTaxTableNew::followCell);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmTaxTableNew::cmdSave_Click);
    connect(m_cmdReload, &QPushButton::clicked, this, &frmTaxTableNew::cmdReload_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { unloadForm(); });
    // Choosing a date loads nothing by itself; the rows change on Refresh. The signal comes from
    // the user's choice and not from setEditText(), so putting the former date back does not ask
    // again.
    connect(m_cmbSchedDate, &QComboBox::activated, this, [this](int) {
        const QString chosen = m_cmbSchedDate->currentText();
        if (chosen != m_shownDate && !continueOverEdits()) {
            m_cmbSchedDate->setEditText(m_shownDate);
            return;
        }
        m_shownDate = chosen;
    });
}

bool frmTaxTableNew::isEditableCell(int row, int column)
{
    // Also turns away column -1, which the grid reports when it has no current cell.
    if (column < kCode || column > kDescription)
        return false;
    // The range rows: groups 1 to 8 only (eight ranges are stored).
    if (row <= 1)
        return column >= 2 && column <= 9;
    // From row 2 on, every column from the code to the description is open.
    return true;
}

void frmTaxTableNew::formLoad()
{
    try {
        gCompanySetup->RefreshCompany();
        m_cycle = core::codeKey(gCompanySetup->TaxCycle);
        m_lblCycle->setText(QStringLiteral("Pay cycle %1").arg(m_cycle));
        fillDates();
        // The first date listed is the one opened. The box and m_shownDate get the same text, so
        // declining a later choice can go back to it.
        const QString shown = m_listedDates.isEmpty() ? kNoTaxDate : m_listedDates.first();
        m_cmbSchedDate->setEditText(shown);
        m_shownDate = shown;
        loadTaxTable(shown);
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    centreForm();
}

void frmTaxTableNew::fillDates()
{
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetTableDates"), {QStringLiteral("T"), m_cycle});
    m_listedDates.clear();
    for (int i = 0; i < r.size(); ++i)
        m_listedDates << r.text(i, 0);
    // Refilling the box replaces its text, so both callers set the date again afterwards.
    m_cmbSchedDate->clear();
    m_cmbSchedDate->addItems(m_listedDates);
}

void frmTaxTableNew::loadTaxTable(const QString &date)
{
    const QString argument = date == kNoTaxDate ? QString() : date;
    // Fetched before the grid is touched: if the call throws, the rows, the edits and the dirty
    // flag stay as they were.
    const db::Rowset r = db::calls().call(QStringLiteral("sp_GetTaxTableNew"), {m_cycle, argument});
    m_txtEntry->hide();
    m_grid->clear();
    m_grid->setColumnCount(kColumns);
    m_grid->setRowCount(r.size());
    m_grid->setHorizontalHeaderLabels(r.labels());
    for (int i = 0; i < r.size(); ++i) {
        // A result with fewer than 16 columns leaves cells without an item, which is why the
        // readers of the grid test for a null item.
        for (int c = 0; c < kColumns && c < r.columnCount(); ++c) {
            QString text = r.text(i, c);
            if (c >= 2 && c <= kExemption)
                text = tableNumberText(r.amount(i, c), true);
            auto *item = new QTableWidgetItem(text);
            if (c == kCode)
                item->setTextAlignment(Qt::AlignCenter);
            else if (c >= 2 && c <= kExemption)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_grid->setItem(i, c, item);
        }
    }
    const int widths[kColumns] = {0, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 1200, 7000, 0, 0};
    for (int c = 0; c < kColumns; ++c) {
        m_grid->setColumnHidden(c, widths[c] == 0);
        if (widths[c])
            m_grid->setColumnWidth(c, twips(widths[c]));
    }
    // The window opens as wide as its columns, within the screen.
    ui::showGridColumns(m_grid, 15, ui::workAreaOf(this) - QSize(80, 260));
    // The date comes from the first row returned and not from the argument, so it is empty when no
    // rows came back. It must be set before the next line, which builds the set's key from it.
    m_loadedDate = r.isEmpty() ? QString() : r.text(0, 14);
    m_set.load(db::calls(), taxScheduleKey(m_cycle, core::parseDateText(m_loadedDate).value_or(QDate())));
    m_dirty = false;
    if (r.size() > 0)
        m_grid->setCurrentCell(0, 2);
}

QList<QStringList> frmTaxTableNew::gridTexts() const
{
    // Row i of the result is grid row i and each row has all 16 cells, a missing item giving an
    // empty text.
    QList<QStringList> rows;
    for (int i = 0; i < m_grid->rowCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < kColumns; ++c) {
            const QTableWidgetItem *item = m_grid->item(i, c);
            cells << (item ? item->text() : QString());
        }
        rows << cells;
    }
    return rows;
}

bool frmTaxTableNew::isEmptyRow(int row) const
{
    // The hidden columns are left out because commitEntry() fills the cycle and date of an
    // appended row; counting them, such a row would never be empty.
    for (int c = kCode; c <= kDescription; ++c) {
        const QTableWidgetItem *item = m_grid->item(row, c);
        if (item && !item->text().trimmed().isEmpty())
            return false;
    }
    return true;
}

void frmTaxTableNew::dropEmptyLastRow(int keptRow)
{
    const int last = m_grid->rowCount() - 1;
    // Rows 0 and 1 are the range rows and stay even when blank.
    if (last > 1 && last != keptRow && isEmptyRow(last))
        m_grid->removeRow(last);
}

void frmTaxTableNew::followCell()
{
    // An editor hidden by scrolling is not brought back when its cell returns; the cell has to be
    // opened again.
    if (m_txtEntry->isHidden())
        return;
    const QRect cell = m_grid->visualRect(m_grid->currentIndex());
    if (cell.isValid() && m_grid->viewport()->rect().intersects(cell))
        m_txtEntry->setGeometry(cell);
    else
        m_txtEntry->hide();
}

void frmTaxTableNew::Show_TextBox()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    // A row appended by Enter and left empty goes when another row is chosen.
    dropEmptyLastRow(row);
    if (!isEditableCell(row, column))
        return;
    const QModelIndex index = m_grid->model()->index(row, column);
    // Scrolling comes first, since it changes the viewport position that visualRect() reports.
    m_grid->scrollTo(index);
    const QRect cell = m_grid->visualRect(index);
    m_txtEntry->setGeometry(cell);
    const QTableWidgetItem *item = m_grid->item(row, column);
    // Over a figure the box is a figure box.
    ui::holdFigureLength(m_txtEntry, !isTextColumn(column));
    m_txtEntry->setText(item ? item->text() : QString());
    m_txtEntry->show();
    m_txtEntry->raise();
    // With the old text selected, the first character typed replaces it.
    m_txtEntry->selectAll();
    m_txtEntry->setFocus();
}

void frmTaxTableNew::moveTo(int row, int column)
{
    // The target row is passed as the one to keep, so a row just appended survives the move into
    // it.
    dropEmptyLastRow(row);
    if (row >= m_grid->rowCount())
        row = 0;
    m_grid->setCurrentCell(row, column);
    m_txtEntry->clear();
    if (isEditableCell(row, column))
        Show_TextBox();
}

void frmTaxTableNew::commitEntry()
{
    const int row = m_grid->currentRow();
    const int column = m_grid->currentColumn();
    if (row < 0 || !isEditableCell(row, column))
        return;
    QString text = m_txtEntry->text();
    if (!isTextColumn(column)) {
        bool tooPrecise = false;
        // An empty figure is refused like a non-numeric one, so a zero has to be typed. On refusal
        // the cell keeps its text and the editor stays on it with what was typed.
        const auto shown = text.trimmed().isEmpty() ? std::nullopt : tableCellText(text, &tooPrecise);
        if (!shown) {
            ui::ShowMessage(tooPrecise ? QStringLiteral("Please enter a value with at most four decimals.")
                                       : QStringLiteral("Data must be numeric. Please enter numeric value."),
                            ui::vbOKOnly + ui::vbExclamation, kMessage);
            return;
        }
        text = *shown;
    }
    QTableWidgetItem *item = m_grid->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        m_grid->setItem(row, column, item);
    }
    // Enter over a cell whose text comes out the same does not count as an edit.
    if (item->text() != text)
        m_dirty = true;
    item->setText(text);
    if (column == kDescription) {
        // Enter on the description ends a row. With 6 rows, doing so in row 5 appends row 6 and
        // opens its code cell; in an earlier row it goes to the code of the next one. The range
        // rows never come here, their description being closed.
        if (row == m_grid->rowCount() - 1) {
            // An appended row belongs to the cycle and schedule being edited.
            const int added = m_grid->rowCount();
            m_grid->insertRow(added);
            m_grid->setItem(added, 0, new QTableWidgetItem(m_cycle));
            m_grid->setItem(added, 14, new QTableWidgetItem(m_cmbSchedDate->currentText()));
            m_grid->setItem(added, 15, new QTableWidgetItem(QString()));
        }
        moveTo(row + 1, kCode);
    } else {
        moveTo(row, column + 1);
    }
}

bool frmTaxTableNew::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtEntry && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const int rows = m_grid->rowCount();
        const int row = m_grid->currentRow();
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            commitEntry();
            return true;
        case Qt::Key_Up:
            // The arrows wrap around: Up from row 0 goes to the last row and Down from the last to
            // row 0. They do not commit, so only Enter carries the typed text into the grid.
            if (rows > 0)
                moveTo(row <= 0 ? rows - 1 : row - 1, m_grid->currentColumn());
            return true;
        case Qt::Key_Down:
            if (rows > 0)
                moveTo(row >= rows - 1 ? 0 : row + 1, m_grid->currentColumn());
            return true;
        default:
            break;
        }
        const QString text = key->text();
        // Letters are entered in upper case and an apostrophe as a backquote. A character that
        // needs no change, such as a digit, and control keys go on to the line edit's own
        // handling.
        if (!text.isEmpty() && text.at(0).isPrint()) {
            QString typed = text.toUpper();
            typed.replace(u'\'', u'`');
            if (typed != text) {
                m_txtEntry->insert(typed);
                return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

bool frmTaxTableNew::continueOverEdits()
{
    if (!m_dirty)
        return true;
    return ui::ShowMessage(QStringLiteral("Record is not yet saved. Do you wish to continue?"), ui::vbYesNo + ui::vbQuestion,
                           kMessage)
        == ui::vbYes;
}

void frmTaxTableNew::cmdReload_Click()
{
    if (!continueOverEdits())
        return;
    try {
        const QString date = m_cmbSchedDate->currentText().trimmed();
        loadTaxTable(date);
        // Set only after the load succeeded, so a failed refresh keeps the former date to go back
        // to.
        m_shownDate = date;
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void frmTaxTableNew::cmdSave_Click()
{
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo + ui::vbQuestion, kMessage)
        != ui::vbYes)
        return;
    QString error;
    // Nothing is written until both the date and the grid have been accepted.
    const auto date = scheduleForSave(m_cmbSchedDate->currentText(), m_listedDates, m_loadedDate, &error);
    if (!date) {
        ui::ShowMessage(error, ui::vbOKOnly + ui::vbExclamation, kMessage);
        return;
    }
    // Rows appended and left empty are no rows of the table.
    QList<QStringList> grid = gridTexts();
    QList<int> gridRow; // the grid row of each row checked
    for (int i = 0; i < grid.size(); ++i)
        gridRow << i;
    // Going from the bottom up keeps index i equal to the grid row that isEmptyRow() reads,
    // although later rows are already gone from the list. The range rows stay, as the check and
    // the save take them by position.
    for (int i = grid.size() - 1; i > 1; --i) {
        if (isEmptyRow(i)) {
            grid.removeAt(i);
            gridRow.removeAt(i);
        }
    }
    const TaxTableCheck check = checkTaxTable(grid);
    if (!check.ok()) {
        ui::ShowMessage(check.error, ui::vbOKOnly + ui::vbExclamation, kMessage);
        // The cell it names comes forward.
        if (check.faultRow >= 0)
            moveTo(gridRow.value(check.faultRow), check.faultColumn);
        return;
    }
    try {
        // Written only as shown: the schedule another clerk saved since refuses the save.
        if (m_set.key() != taxScheduleKey(m_cycle, *date))
            m_set.startNew(taxScheduleKey(m_cycle, *date));
        db::Transaction tx(db::calls());
        // The claim precedes the write and shares its transaction, and saved() runs only once the
        // commit has gone through.
        m_set.claim(db::calls());
        saveTaxTable(grid, m_cycle, *date);
        tx.commit();
        m_set.saved();
    } catch (const std::exception &e) {
        ShowSaveError(e);
        return;
    }
    ui::ShowMessage(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly + ui::vbInformation, kMessage);
    // A try of its own, because the data is already committed: a failure while showing it again is
    // reported as a call error and not as a failed save.
    try {
        const QString saved = date->toString(QStringLiteral("MM/dd/yyyy"));
        fillDates();
        m_cmbSchedDate->setEditText(saved);
        m_shownDate = saved;
        loadTaxTable(saved);
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
}

bool frmTaxTableNew::queryUnload(ui::UnloadMode)
{
    // Closing every window (the program's exit, a switch of company) asks too: the edits would be lost.
    if (!continueOverEdits())
        return false;
    // Once the user has agreed to lose the edits, another unload request does not ask again.
    m_dirty = false;
    return true;
}
