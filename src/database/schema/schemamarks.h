#pragma once

#include "platform/db/db.h"

#include <QString>

namespace database {

// PostgreSQL: what the program made of the functions and triggers that guard the data, told from
// what they do now. The server keeps a comment through CREATE OR REPLACE (a function or a trigger
// replaced by hand keeps the comment it was made with), so a comment alone cannot say what an
// object does. Each object the program makes is marked with what made it (`made`: a digest of the
// statements, or the statement itself) and the digest of its definition as the server shows it right
// after (pg_get_functiondef, pg_get_triggerdef, and whether the trigger is enabled); a later start
// reads the mark back only while the definition is still that one.

// The definition of the trigger of pg_trigger alias `alias` as the server shows it, with its state
// (a disabled trigger reads apart from an enabled one).
QString triggerDefinitionSql(const QString &alias);
// The definition of the function of pg_proc alias `alias` as the server shows it.
QString functionDefinitionSql(const QString &alias);

// What made an object, as its comment says, while `definition` is still the one it was made with;
// otherwise what no list makes (the object was replaced or changed since).
QString madeFrom(const QString &comment, const QString &definition);

// Marks the trigger `trigger` of `table` ("schema.table" or a table of the search path) and the
// function `function` ("name()") just made from `made`.
void markTriggerMade(db::Db &db, const QString &table, const QString &trigger, const QString &made);
void markFunctionMade(db::Db &db, const QString &function, const QString &made);

} // namespace database
