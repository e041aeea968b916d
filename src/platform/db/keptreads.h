#pragma once

#include "platform/db/rowset.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <array>
#include <memory>
#include <vector>

struct sqlite3;

namespace db {

// What a statement reads of one table: some of its columns (by their place in the table, the first
// 64) and which rows it holds, or all of it.
struct TableRead {
    QByteArray table; // its name in lower case
    bool whole = true;
    quint64 columns = 0;
};

// What a statement's program can open to read, by its schema's number and its root page: a table,
// whose columns a read is told by their places, or read whole where they are not (a table without row
// ids, or with hidden or generated columns); or an index, which holds the columns `columns` of its
// table, or stands for the whole table (an index of expressions or of a part of the rows).
struct StoredObject {
    QByteArray table; // lower case
    bool index = false;
    bool whole = false;
    quint64 columns = 0;
};
using StoredObjects = QHash<int, QHash<int, StoredObject>>;

// The tables this program's connections to a SQLite data file wrote, told by SQLite before every row
// an insert, update or delete writes (triggers' own writes and the rows a REPLACE takes away too),
// each write numbered. An update of a row that keeps its number is told by the columns it changes,
// of those some read kept reads of the table (watch). The connections of one file in a program (the
// clerk's and his locks') share one.
class TableWrites {
public:
    // Called before every row written: `op` is SQLite's SQLITE_INSERT, SQLITE_DELETE or SQLITE_UPDATE,
    // the keys the row's number before and after.
    void written(sqlite3 *handle, int op, const char *table, qint64 keyBefore, qint64 keyAfter);
    // The number of the last row written to any table (0: none yet).
    quint64 last() const { return m_last; }
    // From now on, the updates of `read.table` are told by the columns of `read` they change.
    void watch(const TableRead &read);
    // The number of the last write of what `read` reads: any row written to the table read whole;
    // else a row added, taken away or numbered anew, or one of its columns changed.
    quint64 lastSeenBy(const TableRead &read) const;

    // Tells the connection's writes to `writes` from now on; false where the SQLite library cannot
    // tell them (built without its hook before each row written).
    static bool follow(sqlite3 *handle, const std::shared_ptr<TableWrites> &writes);

private:
    struct Table {
        QByteArray name; // lower case
        quint64 last = 0;
        quint64 rowsLast = 0;
        quint64 watched = 0;
        std::array<quint64, 64> columnLast{};
    };
    Table &tableNamed(const char *table);
    const Table *find(const QByteArray &table) const;

    quint64 m_last = 0;
    std::vector<Table> m_tables;
    std::size_t m_lastPlace = 0; // the table written last
};

// Reads of stored rows kept with what they read of each table: asked again with the same statement
// and values, the rows kept are given back as long as nothing of that was written since by this
// program (TableWrites::lastSeenBy), no other connection committed, the schema is the same and no rollback took back what they
// saw. For reads whose statement names no value of the moment (the time, a random number). One read
// is kept per statement, the last one made.
class KeptReads {
public:
    struct Read {
        QString values;                 // the values it was read with (valuesKey)
        Rowset rows;
        std::vector<TableRead> tables;  // what the statement reads
        quint64 writtenBefore = 0;      // TableWrites::last() when it was read
        qint64 dataVersion = 0;         // the file's data version and schema versions then
        QByteArray schemaVersions;
    };

    // A statement's values as one text: each by its type, length and value, a null apart from an
    // empty text.
    static QString valuesKey(const QList<QVariant> &values);
    // The read kept of `statement` with these values, if any.
    const Read *find(const QString &statement, const QString &values) const;
    void keep(const QString &statement, Read read);
    void clear()
    {
        m_reads.clear();
        m_rows = 0;
    }

private:
    QHash<QString, Read> m_reads;
    qsizetype m_rows = 0;
};

} // namespace db
