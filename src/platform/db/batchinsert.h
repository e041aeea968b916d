#pragma once

#include "platform/db/db.h"

#include <QString>

#include <optional>

namespace db {

// Rows of one table written many at a time: a multi-row INSERT of `chunk` rows prepared once, run for
// every full chunk; the rest goes out with a statement of its own size. `head` is the statement up to
// VALUES ("INSERT INTO t (a, b) VALUES "), `row` one row's placeholders ("(?, ?)") of `columns` values;
// `tail` follows the rows (" ON CONFLICT (a) DO UPDATE SET ..."; then no row's key may come twice).
class BatchInsert {
public:
    BatchInsert(QString head, QString row, int columns, int chunk, QString tail = QString());

    void add(const Values &row);
    // A row given value by value (texts, dates, amounts, whole numbers or variants), without
    // making variants of them.
    template <class... T>
    void addRow(const T &...values)
    {
        checkWidth(static_cast<qsizetype>(sizeof...(T)));
        const qsizetype before = m_values.size();
        try {
            (m_values.append(values), ...);
        } catch (...) {
            m_values.truncate(before); // a value refused: nothing of the row is held
            throw;
        }
        ++m_rows;
    }
    int pending() const { return m_rows; }
    // Sends every full chunk, and with `all` the rest too.
    void flush(Db &db, bool all = true);
    // Puts the rows not yet sent in the order of the text of their value `column` (its UTF-8 bytes,
    // as SQLite orders texts; a value not bound as text counts as ""), rows of the same text staying
    // in the order they were added.
    void sortPending(int column);

private:
    QString statement(int rows) const;
    void checkWidth(qsizetype values) const;

    QString m_head;
    QString m_row;
    QString m_tail;
    int m_columns;
    int m_chunk;
    BoundValues m_values;
    int m_rows = 0;
    std::optional<Statement> m_full;
};

} // namespace db
