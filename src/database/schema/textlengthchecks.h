#pragma once

#include "platform/db/migrations.h"

namespace database {

// The database's own hold on text lengths: every text column of the payroll database with a declared
// length (core/textlengths.h) refuses a longer text, whoever writes it (a procedure, a window's
// statement, an import, the run). SQLite checks by triggers, PostgreSQL by triggers whose condition
// the server evaluates; a text an update leaves as it was passes, so a row stored before the limits
// (an older database) can still be saved in its other columns. The refusal's message carries
// "TEXTLENGTH table.column", which the connection turns into the clerk's message (Db).
//
// The migration step that makes the checks from the list as it is now, for the tables then in the
// database. A change of the list, or a new table, takes one more such step.
db::Migration textLengthChecksMigration(int number);

// The checks of one table made again from the list: for a table a later step or start makes anew
// (the record of the run's input changes, rebuilt with its triggers).
void makeTextLengthChecks(db::Db &db, const QString &table);

} // namespace database
