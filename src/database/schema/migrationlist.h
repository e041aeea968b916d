#pragma once

#include "platform/db/migrations.h"

namespace database {

// The numbered migrations of the payroll database and of the login database, in number order.
QList<db::Migration> payrollMigrations();
QList<db::Migration> passwordMigrations();

// Creates or upgrades both databases (the login database first), makes again every trigger, function
// and check of the schema's list that the database holds otherwise (syncSchemaObjects), moves the rows of a site's
// single-company days to their companies once the site is set for several (moveSingleCompanyRows),
// completes the company profiles added without a period (completeNewCompanies), then clears what
// earlier runs left behind: work rows older than two days. The report lists the migrations applied
// and, one line each, what else the start made or moved: the triggers, functions and checks made
// again, each named (on a database that was there before), the rows moved to each company with their counts by table,
// the profiles completed.
db::MigrationReport prepareDatabases(db::Db &db);

} // namespace database
