#pragma once

#include "platform/db/db.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace db {

// Which of the two databases a list of migrations builds.
enum class Target { Payroll, Password };

// One numbered step of a database's schema: SQL with the DDL tokens, or a C++ step for data
// transforms. Applied once, in number order, each in its own transaction, and recorded in the
// database's tbcSchemaVersion with the checksum of its text.
struct Migration {
    int number = 0;
    QString name;
    QString sql;                      // tokenised SQL, or empty for a C++ step
    std::function<void(Db &)> step;   // a data transform; its checksum is its name
    // A C++ step that makes tables: their statements as it makes them (tokenised SQL), from which
    // the schema's list of objects reads the checks they declare.
    QString tables;
    QString checksum() const;
};

// The migrations stored as resources ":/<folder>/NNNN_name.sql", in number order.
QList<Migration> migrationsFromResources(const QString &folder);

// The SQL of a migration for a backend: tokens expanded, comment lines dropped, split into
// statements (a statement ends at a line whose last non-blank character is ";").
QStringList expandMigration(const QString &sql, Backend backend);

// What a start did to the databases: the migrations it applied, and what else it made or moved
// (the triggers and checks made again, rows moved to their companies, ...), one line each, said to
// the clerk as they are. `created`: the payroll database was made by this start.
struct MigrationReport {
    QStringList applied; // "payroll 0003 codes" ...
    QStringList made;    // "made again the triggers of ...", "moved to company C01 ..."
    bool created = false;

    bool isEmpty() const { return applied.isEmpty() && made.isEmpty(); }
};

// What a start that changed the databases tells the clerk in a window, empty when it changed
// nothing of a database that was there before: the upgrade steps counted, then each line of `made`.
QString startReportText(const MigrationReport &report);

// Brings a database up to the program's list. Throws DbError when the database was created by a
// newer program ("This database was created by a newer version ...") or when an applied migration
// differs from the program's ("... was changed after it was applied ..."). A read-only connection
// reads an up-to-date database and refuses one that needs a migration.
MigrationReport applyMigrations(Db &db, Target target, const QList<Migration> &migrations);

// The highest applied migration number of a database (0 for a new one).
int appliedVersion(Db &db, Target target);

} // namespace db
