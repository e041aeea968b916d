#pragma once

#include "platform/db/rowset.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

struct sqlite3;

namespace db {

// The tables this program's connections to a SQLite data file wrote, each with the number of the
// last row written to it, told by SQLite for every row an insert, update or delete writes (triggers'
// own writes and the rows a REPLACE takes away too). The connections of one file in a program (the
// clerk's and his locks') share one.
class TableWrites {
public:
    // Called for every row written (the table's name as the schema declares it).
    void written(const char *table);
    // The number of the last row written to any table (0: none yet).
    quint64 last() const { return m_last; }
    // The number of the last row written to `table` (lower case), 0 when none was.
    quint64 lastOf(const QByteArray &table) const;

    // Tells the connection's writes to `writes` from now on; false where the SQLite library cannot
    // tell them (built without its hook before each row written).
    static bool follow(sqlite3 *handle, const std::shared_ptr<TableWrites> &writes);

private:
    quint64 m_last = 0;
    // By table: its name in lower case and its last row's number; the table written last.
    std::vector<std::pair<QByteArray, quint64>> m_tables;
    std::size_t m_lastPlace = 0;
};

// Reads of stored rows kept with the tables they read: asked again with the same statement and
// values, the rows kept are given back as long as no row of those tables was written since by this
// program, no other connection committed, the schema is the same and no rollback took back what they
// saw. For reads whose statement names no value of the moment (the time, a random number). One read
// is kept per statement, the last one made.
class KeptReads {
public:
    struct Read {
        QString values;                 // the values it was read with (valuesKey)
        Rowset rows;
        std::vector<QByteArray> tables; // what the statement reads, in lower case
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
