#pragma once

#include "platform/db/migrations.h"

namespace database {

// The database's own hold on text lengths: every text column of the payroll and login databases
// with a declared length (core/textlengths.h) refuses a longer text, whoever writes it (a procedure,
// a window's statement, an import), but in the tables the run fills (textsHeldByWriters). SQLite
// checks by triggers, PostgreSQL by triggers whose condition the server evaluates; a text an update leaves as it was passes, so a row stored before
// the limits (an older database) can still be saved in its other columns. The refusal's message
// carries "TEXTLENGTH table.column", which the connection turns into the clerk's message (Db).
//
// The checks follow the list by themselves: made at every start where they differ from what the
// list makes (a changed length, a new table or column), dropped from a table that holds none. Only
// the catalogue is read, so a start of a big database takes no longer for it. Returns the keys
// (schemaobjects.h) of the triggers and functions made or dropped (none when all were as the list
// makes them).
QStringList syncTextLengthChecks(db::Db &db);
// The keys of those the list makes.
QStringList listedTextLengthChecks(db::Db &db);

// Tables without checks: the processed pay lines and the year's totals, which the program writes
// row by row from rows already held; the procedures that take a clerk's text for them hold it
// (its box named, nothing written). A database made with their checks has them dropped at start.
bool textsHeldByWriters(const QString &table);

// The step that made the checks first; the same as a start does.
db::Migration textLengthChecksMigration(int number);

// The checks of one table made again from the list: for a table a later step or start makes anew
// (the record of the run's input changes, rebuilt with its triggers).
void makeTextLengthChecks(db::Db &db, const QString &table);

// `perSchema` (its %1 the schema) over SQLite's payroll database and the attached login database,
// joined by UNION ALL.
QString overSqliteSchemas(db::Db &db, const QString &perSchema);

} // namespace database
