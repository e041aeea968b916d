#pragma once

#include "platform/db/db.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace database {

// The schema's one list of the objects that guard the data: every trigger, trigger function and
// CHECK constraint the program makes in the payroll and login databases, each made by its owner:
// - the record of changes (payinputchanges.h), made from the run's list of inputs;
// - the text length checks (textlengthchecks.h), made from the list of lengths;
// - the year lines' totals (yearlinetotals.h);
// - the stamps of who last changed a row kept by version (rowwriters.h);
// - the CHECK constraints of the tables, as the upgrade steps declare them (tableChecks below).
// At every start each owner compares what the database holds with what it makes, makes again what
// differs (missing, disabled, replaced by hand), and the start names each object it made again.

enum class SchemaObjectKind { Trigger, Function, Check };

// An object as the catalogue names it: "trigger payroll.<table>.<name>", "function payroll.<name>",
// "check payroll.<table>.<name>" (the login database's "password"; SQLite's "main" reads as
// "payroll"), all lower case.
QString schemaObjectKey(SchemaObjectKind kind, const QString &schema, const QString &table, const QString &name);
struct SchemaObjectName {
    SchemaObjectKind kind = SchemaObjectKind::Trigger;
    QString schema;
    QString table;
    QString name;
};
SchemaObjectName schemaObjectOfKey(const QString &key);
// The name the start's message gives it: the object's own name, a function's with "()".
QString schemaObjectShownName(const QString &key);

// The digest of the statements that make a group of objects (the mark each carries on PostgreSQL).
QString statementsDigest(const QStringList &statements);

// The keys whose object the database holds otherwise than the list makes it (or not at all), and
// those it holds that the list does not make: sorted.
QStringList differingObjects(const QMap<QString, QString> &listed, const QMap<QString, QString> &stored);

// Every trigger, function and CHECK constraint the catalogue holds in the payroll and login
// databases, by key, with its definition as the catalogue shows it (PostgreSQL: with a disabled
// trigger told from an enabled one).
QMap<QString, QString> catalogueObjects(db::Db &db);

// Every object the list makes, by key.
QStringList listedSchemaObjects(db::Db &db);

// The start: each owner makes again what differs; one line per owner that made something, naming
// each object it made again (empty when the database held them all as the list makes them).
QStringList syncSchemaObjects(db::Db &db);

// The CHECK constraints of the tables: those the upgrade steps declare (run into an empty database
// of the session's own, then dropped), compared with the catalogue's. One that differs or is
// missing is made again: PostgreSQL drops it and adds it back as declared; SQLite keeps a table's
// checks in its statement, which is put back as the steps made it where it differs from the stored
// one in its checks alone (the rows, the columns and their order untouched). A row the check made
// again refuses, or a table that differs in more than its checks, refuses the start by name: the
// data is for the administrator to look at. A check the list does not make is left as it is.
QStringList syncTableChecks(db::Db &db);
QMap<QString, QString> listedTableChecks(db::Db &db);

// SQLite: the checks of a CREATE TABLE statement by key, each as "CHECK (expression)" with its
// spaces made single; named as PostgreSQL names them, <table>_<column>_check for a column's and
// <table>_check for the table's, a second of a name numbered from 1.
QMap<QString, QString> sqliteChecksOf(const QString &schema, const QString &table, const QString &statement);
// The statement without its checks (a table's check with the comma before it).
QString sqliteStatementWithoutChecks(const QString &statement);

} // namespace database
