#pragma once

#include "platform/db/db.h"

#include <QMap>
#include <QString>

namespace database {

// PostgreSQL: what the program made of the functions and triggers that guard the data, told from
// what they do now. The server keeps a comment through CREATE OR REPLACE (a function or a trigger
// replaced by hand keeps the comment it was made with), so a comment alone cannot say what an
// object does. Each object the program makes is marked with what made it (`made`: a digest of the
// statements, or the statement itself) and the digest of its definition as the server shows it right
// after (pg_get_functiondef, pg_get_triggerdef, and whether the trigger is enabled); a later start
// reads the mark back only while the definition is still that one.

// What every function the program makes runs with: a search path of its own, so that a path given to
// a session (a setting of the database or of a role, or the session's own) cannot put another
// schema's function or table in place of the one its body names. Written into the CREATE FUNCTION
// statement, after the language.
QString fixedSearchPath();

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

// The triggers and functions of one family of objects that the database holds, by their keys
// (schemaObjectKey), each with what made it: on SQLite the triggers whose name meets `sqliteTriggers`
// (a condition on sqlite_master's `name`), with their text; on a server the triggers of the payroll
// schema that meet `serverTriggers` (a condition on pg_trigger t and its function pg_proc p) and the
// functions that meet `serverFunctions` (on pg_proc p), read back by their marks. A disabled
// trigger reads apart from an enabled one. The conditions are the program's own text.
QMap<QString, QString> storedObjectsOf(db::Db &db, const QString &sqliteTriggers, const QString &serverTriggers,
                                       const QString &serverFunctions);

// The same for a family of one server function and the triggers whose names meet `triggerNames` (a
// LIKE pattern, '~' its escape), on both databases.
QMap<QString, QString> storedFunctionFamily(db::Db &db, const QString &triggerNames, const QString &function);

// Drops the triggers of `stored` (as storedObjectsOf reads a family): its functions are the caller's
// to drop, with what depends on them.
void dropStoredTriggers(db::Db &db, const QMap<QString, QString> &stored);

} // namespace database
