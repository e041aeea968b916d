/*
 * Edits one employee's days, hours and minutes per department and work code for the current
 * payroll date, in a grid with one edit box that opens over the current cell. LoadRows fills the
 * grid and keeps each row's key, version and time in m_stored. Moves go through setCurrentCell to
 * chooseCell, which opens the box, and Enter passes its text through takeEntry into the model.
 * cmdSave_Click takes in the open box, checks the rows, writes only what differs from m_stored in
 * one transaction and loads again. It works only after a load that succeeded, which m_loaded
 * records.
 */
#include "timekeeping_sheets/frmotherdepartmentworkloadentry.h"

#include "core/decimal.h"
#include "core/formats.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "session/components.h"
#include "timekeeping_sheets/tabularsheet.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Message");
const QString kUnknown = QStringLiteral("UNKNOWN");

// Each code column is followed directly by the column of its name: commitCode writes the name to
// the code's column + 1.
constexpr int kDeptCode = 0;
constexpr int kDepartment = 1;
constexpr int kCode = 2;
constexpr int kDescription = 3;
// Days, hours and minutes must stay side by side, as the loops run from kDays to kMinutes and the
// save reads the hours at kDays + 1.
constexpr int kDays = 4;
constexpr int kMinutes = 6;
constexpr int kColumns = 7;
// Enter on the last cell adds no further row once the grid has this many.
constexpr int kMaxRows = 32767;

struct Column {
    const char *header;
    int width; // twips
    bool centred;
};
// Indexed by the column constants above, so the entries must keep their order.
constexpr Column kLayout[kColumns] = {{"Dept Code", 900, true}, {"Department", 4000, false},
                                      {"Code", 900, true},      {"Description", 4000, false},
                                      {"# of Days", 870, true}, {"# of Hrs", 870, true},
                                      {"# of Mins", 870, true}};

QStringList headers()
{
    QStringList list;
    for (const Column &c : kLayout)
        list << QString::fromLatin1(c.header);
    return list;
}

QStringList blankRow()
{
    return QStringList(kColumns, QString());
}

// The model of the grid: the centred columns as the layout gives them.
class WorkloadModel : public ui::EditGridModel {
public:
    using ui::EditGridModel::EditGridModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole && index.isValid())
            return alignment(index.column());
        return ui::EditGridModel::data(index, role);
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal)
            return alignment(section);
        return ui::EditGridModel::headerData(section, orientation, role);
    }

private:
    // Serves cells and headings alike, so a heading lines up with its column: column 2 is centred,
    // column 3 is left-aligned. The range test keeps a column outside the layout from indexing
    // past kLayout.
    static QVariant alignment(int column)
    {
        const bool centred = column >= 0 && column < kColumns && kLayout[column].centred;
        return QVariant::fromValue((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    }
};

// A row's key among the employee's workload rows, and the time it holds as a save compares it.
QString rowKey(const QStringList &row)
{
    // Trimmed, so that a code stored with padding and the same code typed without it give one key.
    return db::LoadedRows::keyOf({row.value(kDeptCode).trimmed(), row.value(kCode).trimmed()});
}

QStringList rowTime(const QStringList &row)
{
    QStringList time;
    // Both the loaded and the edited figures pass through the same formatting before they are
    // compared, so a difference in writing alone does not count as a change.
    for (int c = kDays; c <= kMinutes; ++c)
        time << core::FormatAmount(row.value(c), 1);
    return time;
}

// What a row's days, hours and minutes add up to.
core::Decimal timeOf(const QStringList &row)
{
    // The units are added as plain numbers: 1 day, 2 hours and 30 minutes give 33. That is no
    // duration; callers only test whether it is above zero, that is, whether the row holds time.
    core::Decimal total;
    for (int c = kDays; c <= kMinutes; ++c)
        total = total + core::AmountTextValue(row.value(c));
    return total;
}

} // namespace

void frmOtherDepartmentWorkloadEntry::registerWith(ui::FormHost &host)
{
    host.registerForm<frmOtherDepartmentWorkloadEntry>(QStringLiteral("frmOtherDepartmentWorkloadEntry"),
                                                       ui::FormKind::MdiChild);
}

frmOtherDepartmentWorkloadEntry::frmOtherDepartmentWorkloadEntry(QWidget *parent)
    : ui::Form(parent),
      m_grid(new QTableView),
      m_model(new WorkloadModel(headers(), this)),
      m_edit(nullptr),
      m_cmdRemove(new QPushButton(QStringLiteral(" Remove         "))),
      m_cmdSave(new QPushButton(QStringLiteral("   F2 - Save"))),
      m_cmdClose(new QPushButton(QStringLiteral(" ESC - Close")))
{
    setWindowTitle(QStringLiteral("Other Department Workload Entry"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_grid->setObjectName(QStringLiteral("mshList"));
    m_grid->setModel(m_model);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The cursor moves only by the form's own moves: a focus passing through the grid (the edit box
    // hidden while it has the focus) must not step to the next cell.
    m_grid->setTabKeyNavigation(false);
    m_grid->setWordWrap(false);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Created here and not in the initialiser list, once the grid it sits on has its model and
    // settings.
    m_edit = new ui::GridCellEditor(m_grid);
    m_edit->setObjectName(QStringLiteral("txtEntry"));
    m_edit->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(8.25);
    m_edit->setFont(font);
    // &H00FAD669& as the colour of the box.
    m_edit->setStyleSheet(QStringLiteral("background-color: rgb(105, 214, 250); border: none;"));
    // An apostrophe is entered as a backquote and letters become capitals: "d'1" is taken as
    // "D`1".
    m_edit->setCharFilter([](QChar c) { return c == u'\'' ? QChar(u'`') : c.toUpper(); });

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grid);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_cmdRemove, m_cmdSave, m_cmdClose}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    m_grid->setMinimumHeight(ui::twipsToPixels(4725, this) - 40);
    applyLayout();

    // F2 and Esc must work wherever the focus is, so the form looks at the keys of each of these
    // widgets before they do.
    for (QWidget *w : {static_cast<QWidget *>(m_grid), static_cast<QWidget *>(m_edit),
                       static_cast<QWidget *>(m_cmdRemove), static_cast<QWidget *>(m_cmdSave),
                       static_cast<QWidget *>(m_cmdClose)})
        w->installEventFilter(this);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { setCurrentCell(i.row(), i.column()); });
    // Must follow setModel, which gives the view a new selection model. It handles moves made by
    // the view itself; while m_moving is set, the form's own code opens the box when its move is
    // complete.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
        if (!m_moving)
            chooseCell();
    });
    connect(m_edit, &ui::GridCellEditor::enterPressed, this, &frmOtherDepartmentWorkloadEntry::commitEntry);
    connect(m_edit, &ui::GridCellEditor::movePressed, this, &frmOtherDepartmentWorkloadEntry::moveBy);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmOtherDepartmentWorkloadEntry::cmdRemove_Click);
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { cmdSave_Click(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void frmOtherDepartmentWorkloadEntry::formLoad()
{
    // The size is settled before the window is placed, because placeOnMainWindow reckons from it.
    if (QWidget *f = frame()) {
        f->adjustSize();
        f->setFixedSize(f->size());
    }
    placeOnMainWindow();
    m_empNum = properties().text(QStringLiteral("EmpNum"));
    LoadRows();
}

// The data-entry window shows the form again for its current employee: another employee's rows are
// loaded (after the question when the shown rows are not saved), so that no row is ever saved
// under an employee it was not loaded for.
void frmOtherDepartmentWorkloadEntry::formShown()
{
    // A window of fixed size: shown beside a maximised window it keeps its size and place.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame()); sub && sub->isMaximized()) {
        sub->showNormal();
        placeOnMainWindow();
    }
    const QString empNum = properties().text(QStringLiteral("EmpNum"));
    // The question is asked only when the employee differs and something is unsaved. Any answer
    // but Yes keeps both the old rows and the old m_empNum, so a save still goes to the employee
    // they belong to, and the next showing asks again.
    if (empNum != m_empNum
        && (!dataChanged()
            || ui::ShowMessage(timekeeping_sheets::kChangedQuestion, ui::vbYesNo + ui::vbQuestion, kTitle)
                   == ui::vbYes)) {
        m_empNum = empNum;
        LoadRows();
    }
    // On view now: the edit box takes the focus.
    if (m_edit->isOpen())
        m_edit->setFocus();
    else
        chooseCell();
}

// However the window closes (its button, Esc, the close box, the main window closing), rows not
// saved are not dropped without the question.
bool frmOtherDepartmentWorkloadEntry::queryUnload(ui::UnloadMode)
{
    if (!dataChanged())
        return true;
    return ui::ShowMessage(timekeeping_sheets::kChangedQuestion, ui::vbYesNo + ui::vbQuestion, kTitle) == ui::vbYes;
}

// Centres the window across the area and leaves a quarter of the spare height above it: a 600 by
// 400 window in a 1000 by 800 area goes to 200, 100. A window larger than the area starts at 0, so
// its top left corner stays in view.
void frmOtherDepartmentWorkloadEntry::placeOnMainWindow()
{
    auto *sub = qobject_cast<QMdiSubWindow *>(frame());
    if (!sub || !sub->mdiArea())
        return;
    const QSize area = sub->mdiArea()->size();
    sub->move(qMax(0, (area.width() - sub->width()) / 2), qMax(0, (area.height() - sub->height()) / 4));
}

// m_changed covers what has reached the model; text still in the open box is known only to the
// box.
bool frmOtherDepartmentWorkloadEntry::dataChanged() const
{
    return m_changed || m_edit->edited();
}

// Gives -1 when the grid has no current cell, as currentColumn does; cmdRemove_Click turns that
// into 0.
int frmOtherDepartmentWorkloadEntry::currentRow() const
{
    return m_grid->currentIndex().row();
}

int frmOtherDepartmentWorkloadEntry::currentColumn() const
{
    return m_grid->currentIndex().column();
}

void frmOtherDepartmentWorkloadEntry::LoadRows()
{
    // The box belongs to a cell that is about to be replaced, so it is closed first.
    m_edit->closeEditor();
    QList<QStringList> rows;
    // The save uses this date and does not ask again, so the rows go back to the payroll date they
    // were read for.
    m_payrollDate = gCompanySetup->GetCurrentPayrollDate();
    // Stays false when the read fails. m_stored may then still hold the rows of the load before,
    // and a save would take the blank grid for their removal; cmdSave_Click refuses while this is
    // false.
    m_loaded = false;
    try {
        const db::Rowset list = db::calls().call(QStringLiteral("sp_GetEmployeeOtherDepartmentWorkload_Buffer"),
                                                 {m_payrollDate, m_empNum});
        const int version = list.columnIndex(QStringLiteral("RowVersion"));
        m_stored.clear();
        for (int i = 0; i < list.size(); ++i) {
            QStringList row;
            for (int c = 0; c < kColumns; ++c)
                row << (c >= kDays ? core::FormatAmount(list.text(i, c), 1) : list.text(i, c));
            rows << row;
            // A result without a RowVersion column has its rows remembered at version 0.
            m_stored.remember(rowKey(row), version >= 0 ? list.integer(i, version) : 0, rowTime(row));
        }
        m_loaded = true;
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // The box needs a cell to open on, so an employee without workload starts with one blank row.
    if (rows.isEmpty())
        rows << blankRow();
    {
        // Replacing the rows can move the current cell; without the guard the box could open in
        // the middle of the load. setCurrentCell opens it at the end.
        const QScopedValueRollback movingGuard(m_moving, true);
        m_model->setRows(rows);
    }
    applyLayout();
    m_changed = false;
    setCurrentCell(0, kDeptCode);
}

void frmOtherDepartmentWorkloadEntry::applyLayout()
{
    m_model->setHeaders(headers());
    for (int c = 0; c < kColumns; ++c)
        m_grid->setColumnWidth(c, ui::twipsToPixels(kLayout[c].width, this));
    // Runs after the design widths are set and before they are added up, so a column it changes is
    // counted at its new width.
    ui::keepFiguresWhole(m_grid);
    // The list shows every column side by side, beside the scroll bar its rows may need: as wide as
    // its columns (the headers widen them in this font), never narrower than its design.
    int columns = 0;
    for (int c = 0; c < kColumns; ++c)
        columns += m_grid->columnWidth(c);
    const int needed = columns + m_grid->verticalScrollBar()->sizeHint().width() + 2 * m_grid->frameWidth();
    m_grid->setMinimumWidth(std::max(ui::twipsToPixels(12705, this), needed));
}

// A position outside the grid is ignored. chooseCell is called directly, not left to the view's
// signal, because the view sends none when the cell is already current, and the box must still
// open again there.
void frmOtherDepartmentWorkloadEntry::setCurrentCell(int row, int column)
{
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= kColumns)
        return;
    {
        const QScopedValueRollback movingGuard(m_moving, true);
        m_grid->setCurrentIndex(m_model->index(row, column));
    }
    chooseCell();
}

void frmOtherDepartmentWorkloadEntry::Show_TextBox()
{
    const int row = currentRow();
    const int column = currentColumn();
    // The cell is scrolled into view first, so that the box opens over its final place.
    m_grid->scrollTo(m_model->index(row, column));
    m_edit->openAt(row, column, m_model->text(row, column));
}

void frmOtherDepartmentWorkloadEntry::chooseCell()
{
    const QModelIndex current = m_grid->currentIndex();
    if (!current.isValid()) {
        m_edit->closeEditor();
        return;
    }
    // The two name columns are filled by the look-up and take no typing, so the cursor steps on:
    // from 1 to 2, from 3 to 4. The column to the right is not a name column, so this ends after
    // one step.
    if (current.column() == kDepartment || current.column() == kDescription) {
        moveBy(Qt::Key_Right);
        return;
    }
    Show_TextBox();
}

// Moves the cursor only; the text in the box is entered by commitEntry before it calls here. Past
// the last column, Enter and Right go to the first column of the next row.
void frmOtherDepartmentWorkloadEntry::moveBy(int key)
{
    int row = currentRow();
    int column = currentColumn();
    const int last = kColumns - 1;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Right:
        if (column < last) {
            ++column;
        } else {
            // Only Enter adds a row: with 5 rows, Enter at row 4, column 6 appends row 5 and moves
            // to its first cell, while Right stays where it is.
            if (key == Qt::Key_Return && row == m_model->rowCount() - 1 && m_model->rowCount() < kMaxRows)
                m_model->appendRow(blankRow());
            if (row + 1 < m_model->rowCount()) {
                ++row;
                column = kDeptCode;
            }
        }
        break;
    case Qt::Key_Left:
        if (column > 0) {
            --column;
        } else if (row > 0) {
            --row;
            column = last;
        }
        break;
    case Qt::Key_Down:
        if (row + 1 < m_model->rowCount())
            ++row;
        break;
    case Qt::Key_Up:
        if (row > 0)
            --row;
        break;
    default:
        break;
    }
    setCurrentCell(row, column);
}

void frmOtherDepartmentWorkloadEntry::commitEntry()
{
    // A refused entry keeps the cursor in place, so the clerk can correct it.
    if (m_edit->row() < 0 || !takeEntry())
        return;
    moveBy(Qt::Key_Return);
}

// Puts the text of the box into the model; false means it was refused. `offerList` decides whether
// an unknown code opens the look-up list.
bool frmOtherDepartmentWorkloadEntry::takeEntry(bool offerList)
{
    const int row = m_edit->row();
    const int column = m_edit->column();
    if (column == kDeptCode || column == kCode)
        return commitCode(column, offerList);
    // Formatted as LoadRows formats the stored figures. m_changed is raised only when setText
    // returns true.
    if (m_model->setText(row, column, core::FormatAmount(m_edit->text(), 1)))
        m_changed = true;
    return true;
}

// Looks the code up and writes code and name together, so a name never stays beside another code.
// False comes back when the list is left without a choice, the look-up fails or the work code
// repeats one already there.
bool frmOtherDepartmentWorkloadEntry::commitCode(int column, bool offerList)
{
    const int row = m_edit->row();
    lookup::LookupMember &list = column == kDeptCode ? gPayrollBuild->objdepartment() : gPayrollBuild->objworkingcode();
    QString code = m_edit->text().toUpper();
    QString description;
    try {
        description = list.GetItem(code, QStringLiteral("1"));
        if (description == kUnknown) {
            if (!offerList) {
                m_edit->openAt(row, column, m_model->text(row, column));
                return true;
            }
            if (!list.ShowList(code, true, false))
                return false;
            // The choice replaces what was typed, and its name is looked up in turn.
            code = list.Code().toUpper();
            m_edit->setText(code);
            description = list.GetItem(code, QStringLiteral("1"));
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
        return false;
    }
    if (m_model->setText(row, column, code))
        m_changed = true;
    if (m_model->setText(row, column + 1, description))
        m_changed = true;
    // Runs after the code is in the model, since isDuplicate reads it from there. Two rows that
    // become equal through a later change of department are found by checkRows if both hold time.
    if (column == kCode && isDuplicate(row)) {
        ui::ShowMessage(QStringLiteral("Code already exists. Please enter another code."),
                        ui::vbOKOnly + ui::vbInformation, kTitle);
        m_model->setText(row, kCode, QString());
        m_model->setText(row, kDescription, QString());
        m_edit->openAt(row, kCode, QString());
        return false;
    }
    return true;
}

bool frmOtherDepartmentWorkloadEntry::isDuplicate(int row) const
{
    const QString department = m_model->text(row, kDeptCode).trimmed();
    const QString code = m_model->text(row, kCode).trimmed();
    int count = 0;
    for (const QStringList &r : m_model->rows()) {
        if (r.value(kDeptCode).trimmed() == department && r.value(kCode).trimmed() == code)
            ++count;
    }
    // The row itself is among those counted, so 1 means unique and 2 a repeat.
    return count > 1;
}

void frmOtherDepartmentWorkloadEntry::cmdRemove_Click()
{
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to remove the selected row?"), ui::vbYesNo, kTitle)
        != ui::vbYes)
        return;
    const int row = qMax(0, currentRow());
    const int column = qMax(0, currentColumn());
    m_edit->closeEditor();
    // The last remaining row is emptied and not taken out, so the grid keeps a cell to type in.
    // Nothing is deleted from the database until the save finds the row's key gone.
    if (m_model->rowCount() > 1) {
        m_model->removeRowAt(row);
    } else {
        for (int c = 0; c < kColumns; ++c)
            m_model->setText(row, c, QString());
    }
    m_changed = true;
    // After the bottom row is removed the cursor goes to the new bottom row: removing row 4 of 0
    // to 4 leads to row 3.
    setCurrentCell(qMin(row, m_model->rowCount() - 1), column);
}

// The rows the save refuses: a department without a code, a code without a department, time
// without either, and the same department and code twice among the rows that are stored.
bool frmOtherDepartmentWorkloadEntry::checkRows()
{
    const QList<QStringList> &rows = m_model->rows();
    for (int row = 0; row < rows.size(); ++row) {
        const QString department = rows[row].value(kDeptCode).trimmed();
        const QString code = rows[row].value(kCode).trimmed();
        // A row with both codes but no time passes the checks, because the save does not store it.
        const bool hasTime = timeOf(rows[row]) > core::Decimal();
        int column = -1;
        QString message;
        if (!department.isEmpty() && code.isEmpty()) {
            column = kCode;
            message = QStringLiteral("Code is empty.");
        } else if (department.isEmpty() && (!code.isEmpty() || hasTime)) {
            column = kDeptCode;
            message = QStringLiteral("Department is empty.");
        } else if (hasTime) {
            // Both codes are filled by the time this is reached. Only earlier rows are compared,
            // so the message points at the second of the two, and rows without time are passed
            // over.
            for (int other = 0; other < row; ++other) {
                if (rows[other].value(kDeptCode).trimmed() == department && rows[other].value(kCode).trimmed() == code
                    && timeOf(rows[other]) > core::Decimal()) {
                    column = kCode;
                    message = QStringLiteral("Code already exists. Please enter another code.");
                    break;
                }
            }
        }
        if (column >= 0) {
            ui::ShowMessage(message, ui::vbOKOnly + ui::vbExclamation, kTitle);
            setCurrentCell(row, column);
            return false;
        }
    }
    return true;
}

bool frmOtherDepartmentWorkloadEntry::cmdSave_Click()
{
    if (!m_loaded) {
        ui::ShowMessage(QStringLiteral("The stored workload of this employee could not be read, so it cannot be replaced. "
                                       "Close the window and open it again."),
                        ui::vbOKOnly + ui::vbExclamation, kTitle);
        return false;
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo + ui::vbQuestion, kTitle)
        != ui::vbYes)
        return false;
    // What is typed in the open box and not yet entered is part of what the clerk saves: a figure, or
    // a code the look-up knows. An unknown code is no department or work code to save; it is
    // dropped, as an arrow key drops it, and the save goes on with the rows as they stand.
    if (m_edit->edited() && !takeEntry(false))
        return false;
    // Follows takeEntry, so that the text just taken from the box is checked with the rest.
    if (!checkRows())
        return false;
    m_edit->closeEditor();
    const QString payrollDate = m_payrollDate;
    // Only the rows added, changed or emptied since the load are written.
    QMap<QString, QStringList> shown;
    // A map holds one row per key, and a second row with the same key would silently replace the
    // first; checkRows has ruled that out for rows with time.
    for (const QStringList &row : m_model->rows())
        if (timeOf(row) > core::Decimal())
            shown.insert(rowKey(row), row);
    QStringList removed;
    // Covers rows taken out, rows whose time was emptied and rows given another code: D1/C1
    // changed to D1/C2 deletes the old key here and writes the new one below.
    for (const QString &key : m_stored.keys())
        if (!shown.contains(key))
            removed << key;
    // The map already gives `written` in key order; sorting does the same for the deletions.
    removed.sort();
    QStringList written;
    for (auto it = shown.cbegin(); it != shown.cend(); ++it)
        if (m_stored.changed(it.key(), rowTime(it.value())))
            written << it.key();
    // A figure changed and then put back ends up here: the flag is cleared, so closing the window
    // does not ask about it.
    if (removed.isEmpty() && written.isEmpty()) {
        m_changed = false;
        ui::ShowMessage(QStringLiteral("There are no changes to save."), ui::vbOKOnly + ui::vbInformation, kTitle);
        return true;
    }
    try {
        // Each row at the version it was loaded at: one changed, added or removed by another
        // workstation since refuses the whole save.
        db::Transaction tx(db::calls());
        for (const QString &key : std::as_const(removed)) {
            // The row may no longer be in the grid, so its codes come from the key, in the order
            // rowKey joined them: department, then work code.
            const QStringList parts = db::LoadedRows::partsOf(key);
            db::calls().exec(QStringLiteral("sp_DeleteOtherDepartmentWorkload"),
                             {m_empNum, payrollDate, parts.value(0), parts.value(1), m_stored.version(key)});
        }
        for (const QString &key : std::as_const(written)) {
            const QStringList &row = shown[key];
            // By position the work code comes second and the department second to last, unlike the
            // deletion above, which sends the department first.
            db::calls().call(QStringLiteral("sp_SaveOtherDepartmentWorkload"),
                             {m_empNum, row.value(kCode).trimmed(), core::FormatAmount(row.value(kDays), 1),
                              core::FormatAmount(row.value(kDays + 1), 1), core::FormatAmount(row.value(kMinutes), 1),
                              payrollDate, QStringLiteral("1"), row.value(kDeptCode).trimmed(), m_stored.version(key)});
        }
        // Reached only when every deletion and every row has gone through; an exception leaves for
        // the catch below without it.
        tx.commit();
    } catch (const std::exception &error) {
        // The grid, m_changed and m_stored are left as they were, so another try works out the
        // same differences. The box was closed before the write and is opened again.
        ShowSaveError(error);
        Show_TextBox();
        return false;
    }
    ui::ShowMessage(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly + ui::vbInformation, kTitle);
    // Brings m_stored the versions of the rows just written, which the next save has to send. Rows
    // without time, never stored, leave the grid here.
    LoadRows();
    return true;
}

// True means the key was dealt with, even when the save was refused or the clerk chose not to
// close.
bool frmOtherDepartmentWorkloadEntry::formKey(int key)
{
    if (key == Qt::Key_F2) {
        cmdSave_Click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        unloadForm();
        return true;
    }
    return false;
}

bool frmOtherDepartmentWorkloadEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Repeats of a held key are passed by, so holding F2 asks to save once. Returning true
        // keeps the key from the widget it was meant for.
        if (key->modifiers() == Qt::NoModifier && !key->isAutoRepeat() && formKey(key->key()))
            return true;
    }
    return ui::Form::eventFilter(watched, event);
}

// Handles the same keys when they reach the form itself and not one of the watched widgets.
void frmOtherDepartmentWorkloadEntry::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::NoModifier && !event->isAutoRepeat() && formKey(event->key()))
        return;
    ui::Form::keyPressEvent(event);
}
