#include "platform/db/batchinsert.h"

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
    qsizetype at = 0;
    while (m_rows - at / m_columns >= m_chunk) {
        if (!m_full)
            m_full.emplace(db.prepare(statement(m_chunk)));
        m_full->execute(m_values.mid(at, qsizetype(m_chunk) * m_columns));
        at += qsizetype(m_chunk) * m_columns;
    }
    const int rest = m_rows - static_cast<int>(at / m_columns);
    if (rest > 0 && all) {
        db.execute(statement(rest), m_values.mid(at));
        at = m_values.size();
    }
    m_values.remove(0, at);
    m_rows = static_cast<int>(m_values.size() / m_columns);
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
