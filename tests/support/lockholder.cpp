/*
 * Makes a lock look taken by another program, so that a test can run into it. On PostgreSQL one
 * separate connection both takes the advisory lock and writes the row.
 */
#include "support/lockholder.h"

#include "platform/db/worktables.h"
#include "support/testdatabase.h"

std::unique_ptr<db::Db> holdLockElsewhere(TestDatabase &database, const QString &lockName, const QString &heldBy,
                                          const QString &workstation, const QDateTime &since)
{
    std::unique_ptr<db::Db> holder;
    db::Db *writer = &database.db();
    if (database.db().isPostgres()) {
        holder = database.connect();
        // A session-level lock: it outlasts the statement and goes when the holder's connection
        // ends, so the caller must keep the returned Db.
        holder->query(QStringLiteral("SELECT pg_try_advisory_lock(CAST(? AS BIGINT))"),
                      {db::ActionLock::advisoryKey(QString(), lockName)});
        writer = holder.get();
    }
    writer->execute(QStringLiteral("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, Workstation, HeldSince, "
                                   "HostName, ProcessId) VALUES ('', ?, ?, ?, ?, ?, 4242)"),
                    {lockName, heldBy, workstation, since, workstation});
    return holder;
}
