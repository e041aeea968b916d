#pragma once

#include "core/dates.h"
#include "platform/db/db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace db {

// A copy of the databases taken before the year end (which the clerk may skip), written into a folder
// the clerk chooses, under names made of the time of the copy:
//   SQLite:     "payroll-yyyyMMdd-HHmmss.sqlite" and "password-yyyyMMdd-HHmmss.sqlite", each a
//               consistent copy of its database (VACUUM INTO), usable as a data folder's files;
//   PostgreSQL: "payroll-yyyyMMdd-HHmmss.dump", a pg_dump archive (custom format) of the schemas
//               payroll and password, for pg_restore. The database password reaches pg_dump through
//               the PGPASSWORD variable of its own environment only, never on its command line.

// The pg_dump program found on the PATH, or "" when there is none.
QString pgDumpProgram();

// Whether a copy can be taken from this computer: always on SQLite, on PostgreSQL when pg_dump is found.
bool canBackUp(const Db &db);

// Takes the copy and returns the files written. Not inside a transaction. Throws DbError when the
// folder is not an existing folder, a file of the same name is there already (nothing is
// overwritten), or the copy fails; a partly written file is removed.
QStringList backUpDatabases(Db &db, const QString &folder, const QDateTime &when = core::hospitalTime(QDateTime::currentDateTimeUtc()));

} // namespace db
