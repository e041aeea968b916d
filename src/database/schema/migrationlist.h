#pragma once

#include "platform/db/migrations.h"

namespace database {

// The numbered migrations of the payroll database and of the login database, in number order.
QList<db::Migration> payrollMigrations();
QList<db::Migration> passwordMigrations();

// Creates or upgrades both databases (the login database first), then clears what earlier runs
// left behind: work rows older than two days.
db::MigrationReport prepareDatabases(db::Db &db);

} // namespace database
