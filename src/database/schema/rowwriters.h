#pragma once

#include "platform/db/db.h"

#include <QList>
#include <QStringList>

namespace database {

// A table whose rows a save writes only at the version its window read, with the columns that keep
// who wrote a row last and when: what the refusal of a save from a window loaded earlier names.
struct VersionedTable {
    const char *table;
    const char *writerColumn;
    const char *atColumn;
    // The column a row is known by alone, nullptr where rows are known by several (their claims name
    // their key columns themselves).
    const char *keyColumn;
};
// Every table whose rows carry a version, each with its writer's columns.
const QList<VersionedTable> &versionedTables();

// Whoever raises a row's version is its writer: a trigger on each versioned table stamps the
// connection's clerk (Db::clerk) and the server's time on every row whose version a write raises,
// whatever else that write sets, so that no writer (a save, a claim, the run, the accumulation, a
// period action, one added later) can leave the row naming an earlier clerk. A write without a clerk
// (the program's own steps: the demo, an upgrade) keeps what it wrote itself.
//
// As the other guards of the data (schemaobjects.h): compared at every start with those the database
// holds (SQLite: each trigger's text; PostgreSQL: the function and each trigger by the mark it was
// made with), and all made again where any differs. Returns the keys of those that differed.
QStringList syncRowWriterStamps(db::Db &db);
// Their keys.
QStringList listedRowWriterStamps(db::Db &db);

} // namespace database
