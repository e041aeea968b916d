#pragma once

#include "platform/db/db.h"
#include "platform/db/migrations.h"

#include <QDate>

namespace database {

// The first-start rows that depend on the day the database is made: the company profile row '01'
// (an empty name for the administrator to fill in, the current month's payroll dates, the first
// half active, every period flag 0, the working-time factors), the time-keeping period of the
// single company and the projected-tax settings. A migration step: it runs once per database.
db::Migration firstStartMigration(int number);
void writeFirstStartRows(db::Db &db, const QDate &today);

// Every menu right and the whole scope ('*', '*') for a user: what the first administrator gets.
void grantAllRights(db::Db &db, const QString &userCode);

} // namespace database
