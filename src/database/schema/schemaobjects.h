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

// Beside them the server may hold, on the program's tables, rules, row security policies and the
// switch of row security itself; the program makes none of them.
enum class SchemaObjectKind { Trigger, Function, Check, Rule, Policy, RowSecurity };

// An object as the catalogue names it: "trigger payroll.<table>.<name>", "function payroll.<name>"
// (with its arguments' types, "<name>(integer)", where it takes any), "check payroll.<table>.<name>",
// "rule ...", "policy ..." as a trigger, "rowsecurity payroll.<table>.row_security" (the login
// database's "password"; SQLite's "main" reads as "payroll"), all lower case.
QString schemaObjectKey(SchemaObjectKind kind, const QString &schema, const QString &table, const QString &name);
struct SchemaObjectName {
    SchemaObjectKind kind = SchemaObjectKind::Trigger;
    QString schema;
    QString table;
    QString name;
};
SchemaObjectName schemaObjectOfKey(const QString &key);
// The name the start's message gives it: the object's own name, a function's with "()" (or its
// arguments' types), a rule's and a policy's with their table's.
QString schemaObjectShownName(const QString &key);

// A name written as SQL names it, in double quotes.
QString quotedSqlName(const QString &name);

// The digest of the statements that make a group of objects (the mark each carries on PostgreSQL).
QString statementsDigest(const QStringList &statements);

// The keys whose object the database holds otherwise than the list makes it (or not at all), and
// those it holds that the list does not make: sorted.
QStringList differingObjects(const QMap<QString, QString> &listed, const QMap<QString, QString> &stored);

// Every trigger, function and CHECK constraint the catalogue holds in the payroll and login
// databases, and on the server every rule, row security policy and table whose row security is on,
// by key, with its definition as the catalogue shows it (PostgreSQL: with a disabled trigger or rule
// told from an enabled one).
QMap<QString, QString> catalogueObjects(db::Db &db);

// The same objects but the checks, each with the names the catalogue holds it by (not lower case):
// what a start needs to remove one.
struct HeldObject {
    QString key;
    SchemaObjectKind kind = SchemaObjectKind::Trigger;
    QString schema; // as the catalogue names it (SQLite: "main", "password")
    QString table;
    QString name;
    QString arguments; // a function's arguments' types
    QString definition;
};
QList<HeldObject> heldObjects(db::Db &db);

// Every object the list makes, by key.
QStringList listedSchemaObjects(db::Db &db);

// The start: each owner makes again what differs, and what the database holds on the program's
// tables that no owner makes is removed (schemaguards.h); one line per owner that made something,
// naming each object it made again or removed (empty when the database held them all as the list
// makes them and nothing beside them).
QStringList syncSchemaObjects(db::Db &db);
// The keys of what the start would make again or remove, changing nothing.
QStringList differingSchemaObjects(db::Db &db);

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
