/*
 * Edits an ordered list of codes in memory and writes it out as numbered positions. The last row
 * is kept as the entry row, so the list is never empty and the current row always exists. Changes
 * stay in the rows until the caller passes entries() to the save function, which replaces what is
 * stored.
 */
#include "payroll_run/negativehierarchy.h"

#include "platform/db/calls.h"

void NegativeHierarchyModel::load(const QList<Row> &rows)
{
    m_rows = rows;
    m_rows << Row{};
    m_current = 0;
    m_entryNumbered = false;
    // The entry row has no code and entries() skips it, so a freshly loaded list is not dirty.
    markSaved();
}

void NegativeHierarchyModel::setCurrent(int row)
{
    m_current = std::clamp(row, 0, static_cast<int>(m_rows.size()) - 1);
}

void NegativeHierarchyModel::deleteKey()
{
    if (m_rows.size() == 1 || isLast(m_current)) {
        m_rows[m_current] = Row{};
        return;
    }
    m_rows.removeAt(m_current);
    m_entryNumbered = true;
    // The index stays the same, so the row below the removed one becomes current.
    setCurrent(m_current);
}

bool NegativeHierarchyModel::isNumbered(int row) const
{
    return !isLast(row) || !m_rows[row].code.isEmpty() || row == m_current || m_entryNumbered;
}

void NegativeHierarchyModel::insertKey()
{
    if (isLast(m_current) && m_rows[m_current].code.isEmpty())
        return; // the entry row is already the empty row to type in
    m_rows.insert(m_current, Row{});
    m_entryNumbered = true;
}

bool NegativeHierarchyModel::isUnique(const QString &code) const
{
    for (int i = 0; i + 1 < m_rows.size(); ++i)
        if (i != m_current && m_rows[i].code == code)
            return false;
    return true;
}

bool NegativeHierarchyModel::enter(const QString &code, const QString &particulars)
{
    if (!isUnique(code))
        return false;
    m_rows[m_current] = Row{code, particulars};
    if (isLast(m_current)) {
        // Entering on row 2 of rows 0 to 2 adds row 3, which becomes both current and the entry
        // row.
        m_rows << Row{};
        m_entryNumbered = false;
    } else {
        m_entryNumbered = true;
    }
    ++m_current;
    return true;
}

void NegativeHierarchyModel::up()
{
    if (m_current > 0)
        --m_current;
}

void NegativeHierarchyModel::down()
{
    if (!isLast(m_current))
        ++m_current;
}

void NegativeHierarchyModel::leaveRow(int row)
{
    if (row < 0 || row >= m_rows.size() || isLast(row))
        return;
    if (m_rows[row].code.isEmpty() && m_rows[row].particulars.isEmpty()) {
        m_rows.removeAt(row);
        m_entryNumbered = true;
        // With row 1 removed, a current row 3 becomes 2 and is still the same entry.
        if (m_current > row)
            --m_current;
        setCurrent(m_current);
    }
}

QList<NegativeHierarchyModel::Row> NegativeHierarchyModel::entries() const
{
    QList<Row> out;
    for (const Row &r : m_rows)
        if (!r.code.isEmpty())
            out << r;
    return out;
}

void saveNegativeHierarchy(const QList<NegativeHierarchyModel::Row> &rows)
{
    db::Transaction tx(db::calls());
    // The old order is cleared first, so an empty `rows` leaves no hierarchy stored.
    db::calls().exec(QStringLiteral("negativehierarchy.clear"));
    int position = 0;
    for (const NegativeHierarchyModel::Row &r : rows)
        db::calls().exec(QStringLiteral("sp_Payroll_SaveNegativeNetpayHierarchy"), {r.code, QString::number(++position)});
    tx.commit();
}
