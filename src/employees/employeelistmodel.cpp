/*
 * Presents a rowset as a flat, tickable table and lets a view show either every row or only the
 * ticked ones. The rows and their ticks live in m_rows, and m_shown maps each view row to a
 * position there, so row numbers coming from a view go through m_shown while the bulk tick
 * operations walk m_rows directly. Loading, filtering and removal rebuild that map between the
 * model's begin and end signals.
 */
#include "employees/employeelistmodel.h"

EmployeeListModel::EmployeeListModel(QObject *parent) : QAbstractTableModel(parent) {}

QString EmployeeListModel::fold(const QString &text)
{
    return text.trimmed().toUpper();
}

void EmployeeListModel::load(const db::Rowset &rows)
{
    beginResetModel();
    m_headers = rows.labels();
    m_rows.clear();
    m_rows.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        Row row;
        row.cells.reserve(rows.columnCount());
        for (int c = 0; c < rows.columnCount(); ++c)
            row.cells << rows.text(i, c);
        // Column 1 is searched as the last name; value() yields an empty string when the rowset
        // has fewer columns. Folding once here spares findLastName from folding every row at each
        // search.
        row.foldedLastname = fold(row.cells.value(1));
        m_rows << row;
    }
    m_tickedOnly = false;
    m_shown.clear();
    m_shown.reserve(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i)
        m_shown << i;
    endResetModel();
}

// Emits no signals itself, so callers must already be inside a reset or a row removal when the map
// changes.
void EmployeeListModel::rebuildShown()
{
    m_shown.clear();
    for (int i = 0; i < m_rows.size(); ++i) {
        if (!m_tickedOnly || m_rows.at(i).ticked)
            m_shown << i;
    }
}

int EmployeeListModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a cell, and cells of a flat table have no children.
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

int EmployeeListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant EmployeeListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Row &row = m_rows.at(m_shown.at(index.row()));
    if (role == Qt::DisplayRole)
        return row.cells.value(index.column());
    if (role == Qt::CheckStateRole && index.column() == 0)
        return row.ticked ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool EmployeeListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole || index.column() != 0)
        return false;
    // Only Qt::Checked ticks the row; a partially checked value counts as unticked.
    setTicked(index.row(), value.toInt() == Qt::Checked);
    return true;
}

Qt::ItemFlags EmployeeListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant EmployeeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return m_headers.value(section);
    // Vertical headers number the rows from 1, although the model's rows start at 0.
    return section + 1;
}

QString EmployeeListModel::text(int row, int column) const
{
    if (row < 0 || row >= m_shown.size())
        return {};
    return m_rows.at(m_shown.at(row)).cells.value(column);
}

bool EmployeeListModel::isTicked(int row) const
{
    return row >= 0 && row < m_shown.size() && m_rows.at(m_shown.at(row)).ticked;
}

// Changes the tick but leaves m_shown alone, so a row unticked while only ticked rows are shown
// stays in view until the map is next rebuilt.
void EmployeeListModel::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= m_shown.size())
        return;
    m_rows[m_shown.at(row)].ticked = ticked;
    const QModelIndex cell = index(row, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

int EmployeeListModel::findLastName(const QString &prefix) const
{
    const QString folded = fold(prefix);
    // Every name starts with an empty string, so a blank search would otherwise land on the first
    // row.
    if (folded.isEmpty())
        return -1;
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_rows.at(m_shown.at(i)).foldedLastname.startsWith(folded))
            return i;
    }
    return -1;
}

// Compares column 0 exactly, without trimming or folding, so "12 " does not find "12".
int EmployeeListModel::rowOf(const QString &empnum) const
{
    for (int i = 0; i < m_shown.size(); ++i) {
        if (m_rows.at(m_shown.at(i)).cells.value(0) == empnum)
            return i;
    }
    return -1;
}

void EmployeeListModel::removeEmployee(const QString &empnum)
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).cells.value(0) != empnum)
            continue;
        // A row hidden by the ticked-only filter has no view position to announce as removed, so
        // that case is signalled as a model reset instead. Either signal must begin before m_rows
        // changes.
        const int shownAt = static_cast<int>(m_shown.indexOf(i));
        if (shownAt >= 0)
            beginRemoveRows(QModelIndex(), shownAt, shownAt);
        else
            beginResetModel();
        m_rows.removeAt(i);
        // Positions after the removed row have moved down by one: with 0, 2 and 5 shown, removing
        // 2 must leave 0 and 4.
        rebuildShown();
        if (shownAt >= 0)
            endRemoveRows();
        else
            endResetModel();
        return;
    }
}

void EmployeeListModel::tickAll(bool ticked)
{
    for (Row &row : m_rows)
        row.ticked = ticked;
    // Hidden rows were changed too, but only shown ones can be announced; with none shown, the
    // last index would be row -1.
    if (!m_shown.isEmpty())
        emit dataChanged(index(0, 0), index(static_cast<int>(m_shown.size()) - 1, 0), {Qt::CheckStateRole});
}

void EmployeeListModel::swapTicks()
{
    for (Row &row : m_rows)
        row.ticked = !row.ticked;
    if (!m_shown.isEmpty())
        emit dataChanged(index(0, 0), index(static_cast<int>(m_shown.size()) - 1, 0), {Qt::CheckStateRole});
}

int EmployeeListModel::tickedCount() const
{
    int n = 0;
    for (const Row &row : m_rows)
        n += row.ticked ? 1 : 0;
    return n;
}

QStringList EmployeeListModel::tickedEmployees() const
{
    QStringList list;
    for (const Row &row : m_rows) {
        if (row.ticked)
            list << row.cells.value(0);
    }
    return list;
}

// Filters by the ticks as they stand now, so calling it again with the same value also refreshes a
// ticked-only view.
void EmployeeListModel::setTickedOnly(bool tickedOnly)
{
    beginResetModel();
    m_tickedOnly = tickedOnly;
    rebuildShown();
    endResetModel();
}
