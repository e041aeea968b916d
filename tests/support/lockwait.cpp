/*
 * Tells a lock's holder when another connection has begun to wait for it. The constructor prepares
 * the waiter's side, by server process id or by a busy handler in its SQLite handles, and
 * seenWaiting polls from the holder's thread. SQLite keeps a pointer to the watch, so the watch
 * must outlive the waiting call, and the connections must still be open when it ends.
 */
#include "support/lockwait.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QThread>

#include <sqlite3.h>

#include <thread>

namespace {

// SQLite's wait for another connection's write, as Db opens a connection (10 seconds).
constexpr int kBusyTimeoutMs = 10000;

} // namespace

LockWaitWatch::LockWaitWatch(db::Db &waiter)
{
    if (waiter.isPostgres()) {
        // Asked beforehand, because a connection blocked in a statement cannot answer another
        // query. The id stays the same as long as the connection does.
        m_pid = waiter.query(QStringLiteral("SELECT pg_backend_pid()"), {}, {db::col("pid", db::ColumnType::Integer)})
                    .integer(0, 0);
        return;
    }
    // The SQLite handles of this thread's connections to the waiter's payroll file (Db names its
    // connections after the thread that opens them): each gets a busy handler that says it waits.
    const QString file = QDir(waiter.settings().dataDir).filePath(QStringLiteral("payroll.sqlite"));
    const QString prefix =
        QStringLiteral("quorvel-%1-").arg(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    for (const QString &name : QSqlDatabase::connectionNames()) {
        if (!name.startsWith(prefix))
            continue;
        const QSqlDatabase connection = QSqlDatabase::database(name, false);
        if (connection.databaseName() != file || !connection.driver())
            continue;
        const QVariant handle = connection.driver()->handle();
        // The handle's type is checked before the cast. constData() points at the stored pointer,
        // hence the second dereference.
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0)
            continue;
        sqlite3 *native = *static_cast<sqlite3 *const *>(handle.constData());
        sqlite3_busy_handler(native, &LockWaitWatch::onBusy, this);
        m_sqlite.push_back(native);
    }
}

LockWaitWatch::~LockWaitWatch()
{
    // A connection has one busy handler, so setting the timeout replaces onBusy and drops the
    // pointer to this watch.
    for (sqlite3 *native : m_sqlite)
        sqlite3_busy_timeout(native, kBusyTimeoutMs);
}

int LockWaitWatch::onBusy(void *watch, int count)
{
    // The flag is not cleared again: a wait that is already over still counts as seen.
    static_cast<LockWaitWatch *>(watch)->m_busy = true;
    sqlite3_sleep(2);
    // SQLite counts the calls of one wait from 0. At 2 ms each, counts 0 to 4999 retry, about 10
    // seconds in all; at 5000 the 0 returned makes the waiting call fail as busy.
    return count < kBusyTimeoutMs / 2 ? 1 : 0;
}

bool LockWaitWatch::seenWaiting(db::Db &holder, std::chrono::milliseconds timeout) const
{
    const auto until = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        bool waiting = false;
        if (holder.isPostgres()) {
            // RowShareLock, the table lock of SELECT FOR UPDATE, does not conflict with itself, so
            // a waiter that polls is not listed as blocked. Both sessions having it on one table
            // counts instead.
            waiting = holder
                          .query(QStringLiteral(
                                     "SELECT COUNT(*) FROM pg_locks w WHERE w.pid = CAST(? AS INTEGER) AND "
                                     "(pg_backend_pid() = ANY(pg_blocking_pids(w.pid)) OR (w.locktype = 'relation' AND "
                                     "w.mode = 'RowShareLock' AND EXISTS (SELECT 1 FROM pg_locks h WHERE h.pid = "
                                     "pg_backend_pid() AND h.relation = w.relation AND h.mode = 'RowShareLock')))"),
                                 {m_pid}, {db::col("n", db::ColumnType::Integer)})
                          .integer(0, 0)
                      > 0;
        } else {
            waiting = m_busy.load();
        }
        if (waiting)
            return true;
        // Checked after the look, so that even a timeout of 0 looks once.
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}
