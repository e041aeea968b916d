#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

namespace database {

// Every write of a row of an edited set (editedsets.h) raises the set's version in tbcEditedSet,
// whoever makes it (a period action, the run, a window's save of another record, a writer added
// later), but the save that claimed the set in the same transaction (sp_ClaimSet): a window that
// read the set before such a write is refused at its save, naming the clerk who made the write and
// when, instead of writing the set back whole over it. A write of a set's row raises the set of
// the row as it was and as it is. An update that leaves a row as it was, but for who wrote it and
// when, raises nothing. A TRUNCATE of their tables is refused (schemaguards.h).
//
// Kept by triggers on each set's table, made from the list of edited sets: SQLite's with the
// connection's function current_transaction(), the server's with one function whose arguments are
// the set's table and key columns. As the other guards of the data (schemaobjects.h): compared at
// every start with those the database holds and all made again where any differs. Returns the keys
// of those that differed.
QStringList syncEditedSetWrites(db::Db &db);
// Their keys.
QStringList listedEditedSetWrites(db::Db &db);

// The tables of the edited sets, whose deletes these triggers keep.
QStringList editedSetTables();

// The transaction a claim of a set is made in, as SQL: what the set's row keeps (ClaimedIn), so that
// the claiming save's own writes of the set raise it no further. NULL outside a transaction.
QString currentTransactionSql(const db::Db &db);

} // namespace database
