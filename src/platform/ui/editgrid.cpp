/*
 * Keeps an entry grid's cells as texts, edits them through one text box laid over the current
 * cell, and carries keys between the two. A key pressed on the grid reaches an event filter, which
 * calls the form's open function and then hands a typed character to the editor; Enter and the
 * arrows come back from the editor as signals. The editor never writes to the model, so the form
 * must take its text and call setText before closeEditor() empties it. Right alignment does double
 * duty: it places the text and also marks a column as figures for the editor and the delegate.
 */
#include "platform/ui/editgrid.h"

#include "platform/ui/entryboxes.h"
#include "platform/ui/textboxes.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTableView>

namespace ui {

namespace {

// A figure column's cells are aligned right.
bool alignedRight(const QVariant &alignment)
{
    if (!alignment.isValid())
        return false;
    // A model may give the alignment as Qt::Alignment, as EditGridModel does, or as a plain int;
    // both forms are read here.
    const Qt::Alignment flags = alignment.metaType() == QMetaType::fromType<Qt::Alignment>()
                                    ? alignment.value<Qt::Alignment>()
                                    : Qt::Alignment(alignment.toInt());
    return flags.testFlag(Qt::AlignRight);
}

} // namespace

EditGridModel::EditGridModel(QStringList headers, QObject *parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers))
{
}

int EditGridModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int EditGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant EditGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return column == m_checkColumn ? QVariant() : QVariant(text(row, column));
    case Qt::CheckStateRole:
        if (column != m_checkColumn)
            return {};
        return text(row, column) == u"1" ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue((m_rightAligned.contains(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Rows count from 0 here, so the remainder 1 picks rows 1, 3, 5, which the clerk sees
        // numbered 2, 4, 6. The initial -1 in m_shadeFrom means no shading.
        if (m_shadeFrom >= 0 && column >= m_shadeFrom && row % 2 == 1)
            return m_shade;
        return {};
    case Qt::ForegroundRole:
        if (m_greyed.contains(row))
            return QColor(Qt::darkGray);
        return {};
    default:
        return {};
    }
}

QVariant EditGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role == Qt::DisplayRole) {
        if (orientation == Qt::Horizontal)
            return headerText(section);
        return QString::number(section + 1);
    }
    if (role == Qt::TextAlignmentRole && orientation == Qt::Horizontal && m_rightAligned.contains(section))
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

void EditGridModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    // Greyed rows are kept by row number, so old marks would fall on unrelated new rows.
    m_greyed.clear();
    endResetModel();
}

void EditGridModel::appendRow(const QStringList &cells)
{
    const int at = static_cast<int>(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    // The row may be shorter than the headers: text() answers "" for the cells it lacks and
    // setText() adds them when needed.
    m_rows.append(cells);
    endInsertRows();
}

void EditGridModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.removeAt(row);
    // Rows below the removed one move up by one, and their marks must follow. With rows 1, 3 and 5
    // greyed, removing row 3 leaves 1 and 4.
    QSet<int> greyed;
    for (int r : std::as_const(m_greyed)) {
        if (r != row)
            greyed.insert(r > row ? r - 1 : r);
    }
    m_greyed = greyed;
    endRemoveRows();
}

QString EditGridModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QStringList &cells = m_rows[row];
    return column >= 0 && column < cells.size() ? cells[column] : QString();
}

bool EditGridModel::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_headers.size())
        return false;
    QStringList &cells = m_rows[row];
    // A short row grows just far enough: with 2 cells, a write to column 4 makes it 5 cells long.
    // Writing "" to a lacking cell still returns false, as it already read as "".
    while (cells.size() <= column)
        cells << QString();
    if (cells[column] == text)
        return false;
    cells[column] = text;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
    return true;
}

void EditGridModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    // Views are told of new titles, not of a new number of columns, so the new list must be as
    // long as the old one.
    emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_headers.size()) - 1);
}

QString EditGridModel::headerText(int column) const
{
    return column >= 0 && column < m_headers.size() ? m_headers[column] : QString();
}

void EditGridModel::setShading(const QColor &colour, int firstColumn)
{
    m_shade = colour;
    m_shadeFrom = firstColumn;
}

void EditGridModel::setRowGreyed(int row, bool greyed)
{
    // Greying changes the text colour only; setText() still writes to such a row.
    if (greyed)
        m_greyed.insert(row);
    else
        m_greyed.remove(row);
}

// The editor is a child of the viewport, not of the view, because visualRect() answers in viewport
// coordinates and reposition() uses them unchanged.
GridCellEditor::GridCellEditor(QTableView *view) : QLineEdit(view->viewport()), m_view(view)
{
    setFrame(false);
    QPalette p = palette();
    p.setColor(QPalette::Base, QColor(105, 214, 250));
    setPalette(p);
    hide();
    // A date editor's text stays when a key its mask refuses is typed over it.
    keepTextOnRefusedKeys(this);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &GridCellEditor::reposition);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &GridCellEditor::reposition);
    connect(view->horizontalHeader(), &QHeaderView::sectionResized, this, &GridCellEditor::reposition);
}

bool GridCellEditor::holdsFigures(int column) const
{
    if (m_figures.contains(column))
        return true;
    // The figure columns of a grid are the ones it aligns right.
    if (!m_view->model())
        return false;
    // The header is asked rather than a cell, so the answer does not depend on the grid having
    // rows.
    return alignedRight(m_view->model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole));
}

void GridCellEditor::holdColumn(int column, const QString &table, const QString &name)
{
    m_held.insert(column, {table, name});
}

void GridCellEditor::openAt(int row, int column, const QString &cellText)
{
    // A date editor (a mask of its own) keeps to its mask.
    const bool figure = inputMask().isEmpty() && holdsFigures(column);
    holdFigureLength(this, figure);
    // One editor serves every column, so the limit of the last cell must not carry over: after a
    // held column, opening one that is not held releases the length. A figure column ignores any
    // held text column.
    if (const auto held = m_held.constFind(column); !figure && held != m_held.cend())
        holdColumnLength(this, held->first, held->second);
    else if (!figure && !m_held.isEmpty())
        releaseTextLength(this);
    // Row and column are set before reposition(), which does nothing while the row is negative.
    m_row = row;
    m_column = column;
    m_loaded = cellText;
    setText(cellText);
    reposition();
    show();
    raise();
    selectAll();
    setFocus();
}

void GridCellEditor::closeEditor()
{
    // Hiding comes first: isOpen() is then false, so edited() does not take the emptied text for
    // typing.
    hide();
    clear();
    m_loaded.clear();
    m_row = -1;
    m_column = -1;
}

void GridCellEditor::reposition()
{
    // The scroll bars and header signal also while the editor is closed, when there is no cell to
    // follow.
    if (m_row < 0 || !m_view->model())
        return;
    const QRect cell = m_view->visualRect(m_view->model()->index(m_row, m_column));
    setGeometry(cell);
}

void GridCellEditor::keyPressEvent(QKeyEvent *event)
{
    // These keys never reach QLineEdit, so Left and Right leave the cell instead of moving the
    // caret, with Shift or Ctrl held too.
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit enterPressed();
        return;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        emit movePressed(event->key());
        return;
    default:
        break;
    }
    const QString typed = event->text();
    // Backspace, Delete and Ctrl combinations carry no printable character and pass unfiltered. If
    // the filter turns "a" into "A", insert() puts "A" in place of any selected text; an unchanged
    // character takes the normal way below.
    if (m_filter && typed.size() == 1 && typed.at(0).isPrint()) {
        const QChar c = m_filter(typed.at(0));
        if (c.isNull())
            return;
        if (c != typed.at(0)) {
            insert(QString(c));
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

QWidget *FigureDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    // The default editor is not a line edit for every type of value; the others are left as they
    // are.
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && holdsFigure(index))
        holdFigureLength(line);
    return editor;
}

bool FigureDelegate::holdsFigure(const QModelIndex &index) const
{
    if (m_allFigures)
        return true;
    return alignedRight(index.data(Qt::TextAlignmentRole));
}

namespace {

// The keys on a grid whose cells open an editor of their own: Enter, F2 and a typed character call
// `open` on the current cell; the character then goes into the editor `open` opened, through the
// editor's own handling, in place of the cell's text.
class CellKeys final : public QObject {
public:
    CellKeys(QTableView *view, QLineEdit *editor, std::function<bool()> editing,
             std::function<void(int, int, bool)> open)
        : QObject(view), m_view(view), m_editor(editor), m_editing(std::move(editing)), m_open(std::move(open))
    {
        // Tab must leave the grid, not walk its cells.
        view->setTabKeyNavigation(false);
        view->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key the open editor let pass goes on up to the grid: it is the editor's, not the grid's.
        if (watched != m_view || event->type() != QEvent::KeyPress || m_editing())
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const QModelIndex current = m_view->currentIndex();
        // Shift and the keypad are part of ordinary typing; with Ctrl, Alt or Meta held the key
        // stays the view's own.
        const Qt::KeyboardModifiers others = key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
        if (!current.isValid() || others.toInt() != 0)
            return false;
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const QString typed = key->text();
        // Space does not count as a character here and goes on to the view.
        const bool character = typed.size() == 1 && typed.at(0).isPrint() && !typed.at(0).isSpace();
        if (!enter && key->key() != Qt::Key_F2 && !character)
            return false;
        m_open(current.row(), current.column(), enter);
        // `open` may decline the cell, so the editor is checked again before the character is
        // sent. An editor that opens with its text selected, as openAt() leaves it, has that text
        // replaced by the character.
        if (character && m_editing()) {
            QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers(), typed);
            QCoreApplication::sendEvent(m_editor, &again);
        }
        // The key is used up even when no editor opened, so the view does not act on it as well.
        return true;
    }

private:
    QTableView *m_view;
    QPointer<QLineEdit> m_editor;
    std::function<bool()> m_editing;
    std::function<void(int, int, bool)> m_open;
};

} // namespace

void openCellsByKeys(QTableView *view, QLineEdit *editor, std::function<void(int row, int column, bool enter)> open)
{
    // Focus is required besides visibility: an editor still showing while the grid has the focus
    // does not block the grid's keys. The QPointer covers an editor destroyed before the view.
    new CellKeys(view, editor, [editor = QPointer<QLineEdit>(editor)] { return editor && editor->isVisible() && editor->hasFocus(); },
                 std::move(open));
}

void GridCellEditor::openByKeys(std::function<void(int row, int column, bool enter)> open)
{
    new CellKeys(m_view, this, [this] { return isOpen(); }, std::move(open));
}

int twipsToPixels(int twips, const QWidget *widget)
{
    const int dpi = widget ? widget->logicalDpiX() : 96;
    // Adding 720, half of 1440, rounds to the nearest pixel: 1000 twips at 96 dpi give 96720 /
    // 1440, so 67 rather than 66.
    return (twips * dpi + 720) / 1440;
}

} // namespace ui
