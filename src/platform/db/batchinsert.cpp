#include "platform/db/batchinsert.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace db {

BatchInsert::BatchInsert(QString head, QString row, int columns, int chunk, QString tail)
    : m_head(std::move(head)), m_row(std::move(row)), m_tail(std::move(tail)), m_columns(columns), m_chunk(chunk)
{
}

void BatchInsert::add(Values row)
{
    m_values.append(std::move(row));
    ++m_rows;
}

void BatchInsert::flush(Db &db, bool all)
{
    // The values of a statement are moved out of the rows held, not copied: they go with it.
    const auto take = [this](qsizetype from, qsizetype count) {
        Values some;
        some.reserve(count);
        for (qsizetype k = from; k < from + count; ++k)
            some.append(std::move(m_values[k]));
        return some;
    };
    qsizetype at = 0;
    while (m_rows - at / m_columns >= m_chunk) {
        if (!m_full)
            m_full.emplace(db.prepare(statement(m_chunk)));
        m_full->execute(take(at, qsizetype(m_chunk) * m_columns));
        at += qsizetype(m_chunk) * m_columns;
    }
    const int rest = m_rows - static_cast<int>(at / m_columns);
    if (rest > 0 && all) {
        db.execute(statement(rest), take(at, m_values.size() - at));
        at = m_values.size();
    }
    m_values.remove(0, at);
    m_rows = static_cast<int>(m_values.size() / m_columns);
}

void BatchInsert::sortPending(int column)
{
    const auto keyOf = [this, column](qsizetype row) {
        const QVariant &v = m_values.at(row * m_columns + column);
        return v.typeId() == QMetaType::QString ? *static_cast<const QString *>(v.constData()) : v.toString();
    };
    std::vector<std::pair<QString, qsizetype>> order;
    order.reserve(static_cast<std::size_t>(m_rows));
    for (qsizetype row = 0; row < m_rows; ++row)
        order.emplace_back(keyOf(row), row);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto &a, const auto &b) { return QStringView(a.first) < QStringView(b.first); });
    Values sorted;
    sorted.reserve(m_values.size());
    for (const auto &[key, row] : order)
        for (qsizetype k = 0; k < m_columns; ++k)
            sorted.append(std::move(m_values[row * m_columns + k]));
    m_values = std::move(sorted);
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
