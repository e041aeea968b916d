#pragma once

#include "platform/db/db.h"
#include "platform/db/migrations.h"

#include <QDate>

namespace database {

// The first-start rows that depend on the day the database is made: the company profile row '01'
// (an empty name for the administrator to fill in, firstStartProfile), the time-keeping period of
// the single company and the projected-tax settings. A migration step: it runs once per database.
db::Migration firstStartMigration(int number);
void writeFirstStartRows(db::Db &db, const QDate &today);

// The site's defaults of the settings a company's periods need, by column of tbcCompanySetup: the
// current month's payroll dates with the first half active (every period flag stays 0), the year's
// annual scope, the working-time factors, the semi-monthly deduction cycles, and the 13th month
// enabled, paid on December 15 for the year from January 1 (the law asks for it by December 24).
QList<QPair<QString, QVariant>> firstStartProfile(const QDate &today);

// Every menu right and the whole scope ('*', '*') for a user: what the first administrator gets.
void grantAllRights(db::Db &db, const QString &userCode);

} // namespace database
