#include "platform/db/logcheckpoints.h"

#include <sqlite3.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace db {

struct LogCheckpoints::State {
    sqlite3 *handle = nullptr;
    QByteArray path;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool wanted = false;
    bool stopping = false;
    int made = 0;
    std::thread thread;

    // The thread: one connection of its own for its life, a copy each time one is asked for.
    void copyWhenAsked()
    {
        sqlite3 *own = nullptr;
        if (sqlite3_open_v2(path.constData(), &own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            sqlite3_close(own);
            own = nullptr;
        }
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait(lock, [this] { return wanted || stopping; });
            // A copy asked for at the end is left to the last connection's close.
            if (stopping)
                break;
            wanted = false;
            lock.unlock();
            // What no reader still needs, as SQLite's own copy in the commit; a copy it could not
            // finish is asked for again by the next commit past the limit.
            if (own) {
                // A connection finds the file's log at its first read; the copy alone would find none.
                sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr);
                sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            }
            lock.lock();
            ++made;
            changed.notify_all();
        }
        lock.unlock();
        sqlite3_close(own);
    }

    void ask()
    {
        const std::lock_guard lock(mutex);
        if (stopping)
            return;
        wanted = true;
        if (!thread.joinable())
            thread = std::thread([this] { copyWhenAsked(); });
        changed.notify_all();
    }
};

// Called by SQLite after each commit with the pages the log holds.
int LogCheckpoints::afterCommit(void *state, sqlite3 *handle, const char *database, int logPages)
{
    if (logPages < LogCheckpoints::kLogPages)
        return SQLITE_OK;
    if (std::strcmp(database, "main") != 0) {
        sqlite3_wal_checkpoint_v2(handle, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    static_cast<State *>(state)->ask();
    return SQLITE_OK;
}

LogCheckpoints::LogCheckpoints(sqlite3 *handle, const QString &path) : m(std::make_unique<State>())
{
    m->handle = handle;
    m->path = path.toUtf8();
    sqlite3_wal_hook(handle, afterCommit, m.get());
}

LogCheckpoints::~LogCheckpoints()
{
    // SQLite's own copy in the commit again, for whatever the connection still commits.
    if (m->handle)
        sqlite3_wal_autocheckpoint(m->handle, kLogPages);
    {
        const std::lock_guard lock(m->mutex);
        m->stopping = true;
        m->changed.notify_all();
    }
    if (m->thread.joinable())
        m->thread.join();
}

int LogCheckpoints::made() const
{
    const std::lock_guard lock(m->mutex);
    return m->made;
}

bool LogCheckpoints::waitForCopies(int count, int ms) const
{
    std::unique_lock lock(m->mutex);
    return m->changed.wait_for(lock, std::chrono::milliseconds(ms), [this, count] { return m->made >= count; });
}

} // namespace db
