/*
 * Holds a finished table of strings and serves it to a view; nothing changes it after
 * construction. The display and alignment answers of data() go through text(), the column labels
 * through headerText(), and those two do the bounds checks, so a row shorter than the headers
 * reads as blank cells.
 */
#include "platform/ui/gridmodel.h"

#include "core/numbers.h"

namespace ui {

GridModel::GridModel(QStringList headers, QList<QStringList> rows, QObject *parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)), m_rows(std::move(rows))
{
}

int GridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    // The headers alone set the width: with 2 headers, a row's third cell is not offered to the
    // view, though text() still returns it.
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::TextAlignmentRole: {
        // As the list grids align: numbers to the right, everything else to the left.
        const QString cell = text(index.row(), index.column());
        // Judged cell by cell, so a column may mix both sides; a blank cell goes left.
        const bool number = !cell.isEmpty() && core::isNumeric(cell);
        return QVariant::fromValue((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return headerText(section);
    // Row headers and other roles get Qt's defaults, such as row numbers from 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

QString GridModel::text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    const QStringList &cells = m_rows[row];
    return column >= 0 && column < cells.size() ? cells[column] : QString();
}

QString GridModel::headerText(int column) const
{
    return column >= 0 && column < m_headers.size() ? m_headers[column] : QString();
}

} // namespace ui
