#include "database/schema/migrationlist.h"

#include "platform/db/worktables.h"

static void initSchemaResources()
{
    Q_INIT_RESOURCE(schema);
}

namespace database {

QList<db::Migration> payrollMigrations()
{
    initSchemaResources();
    return db::migrationsFromResources(QStringLiteral("schema/payroll"));
}

QList<db::Migration> passwordMigrations()
{
    initSchemaResources();
    return db::migrationsFromResources(QStringLiteral("schema/password"));
}

db::MigrationReport prepareDatabases(db::Db &db)
{
    db::MigrationReport report = db::applyMigrations(db, db::Target::Password, passwordMigrations());
    report.applied += db::applyMigrations(db, db::Target::Payroll, payrollMigrations()).applied;
    db::purgeStaleRows(db);
    return report;
}

} // namespace database
