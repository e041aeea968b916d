/*
 * Collects rows and writes them in multi-row statements built from a head, one repeated row text
 * and a tail. The pending values lie flat in m_values, so row r starts at r * m_columns, and
 * m_rows counts the rows held. flush() sends full chunks and keeps the remainder unless `all` is
 * set, so the last flush needs it.
 */
#include "platform/db/batchinsert.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace db {

BatchInsert::BatchInsert(QString head, QString row, int columns, int chunk, QString tail)
    : m_head(std::move(head)), m_row(std::move(row)), m_tail(std::move(tail)), m_columns(columns), m_chunk(chunk)
{
}

void BatchInsert::checkWidth(qsizetype values) const
{
    // One row of another width would shift every value after it in the flat list.
    if (values != m_columns)
        throw DbError(QStringLiteral("batch insert: a row of %1 values for %2 columns").arg(values).arg(m_columns).toStdString());
}

void BatchInsert::add(const Values &row)
{
    checkWidth(row.size());
    const qsizetype before = m_values.size();
    try {
        for (const QVariant &value : row)
            m_values.append(value);
    } catch (...) {
        m_values.truncate(before); // a value refused: nothing of the row is held
        throw;
    }
    ++m_rows;
}

void BatchInsert::flush(Db &db, bool all)
{
    const qsizetype full = qsizetype(m_chunk) * m_columns;
    qsizetype at = 0;
    // `at` counts values, not rows. With a chunk of 100 and 250 rows held, two passes send 200;
    // the other 50 wait for a flush with `all`.
    while (m_rows - at / m_columns >= m_chunk) {
        // Prepared once and kept for later flushes, so these must use the same database.
        if (!m_full)
            m_full.emplace(db.prepare(statement(m_chunk)));
        m_full->execute(m_values, at, full);
        at += full;
    }
    const int rest = m_rows - static_cast<int>(at / m_columns);
    if (rest > 0 && all) {
        db.prepare(statement(rest)).execute(m_values, at, m_values.size() - at);
        at = m_values.size();
    }
    // Reached only when each execute succeeded; if one throws, the pending rows stay as they were.
    m_values.removeFirst(at);
    m_rows = static_cast<int>(m_values.size() / m_columns);
}

void BatchInsert::sortPending(int column)
{
    // The keys are views, so m_values must stay untouched until the sort is done. They compare as
    // bytes ("10" before "9"), and equal keys keep their order of arrival.
    std::vector<std::pair<std::string_view, qsizetype>> order;
    order.reserve(static_cast<std::size_t>(m_rows));
    for (qsizetype row = 0; row < m_rows; ++row)
        order.emplace_back(m_values.text(row * m_columns + column), row);
    std::stable_sort(order.begin(), order.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<qsizetype> rows;
    rows.reserve(order.size());
    for (const auto &[key, row] : order)
        rows.push_back(row);
    m_values.keepRows(rows, m_columns);
}

QString BatchInsert::statement(int rows) const
{
    QString sql = m_head;
    sql.reserve(m_head.size() + rows * (m_row.size() + 2) + m_tail.size());
    for (int i = 0; i < rows; ++i) {
        if (i > 0)
            sql += QStringLiteral(", ");
        sql += m_row;
    }
    return sql + m_tail;
}

} // namespace db
