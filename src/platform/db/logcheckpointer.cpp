#include "platform/db/logcheckpointer.h"

#include <sqlite3.h>

#include <cstring>

namespace db {

namespace {

// SQLite's own threshold: a commit that leaves this many pages in the log asks for the copy.
constexpr int kLogPages = 1000;

} // namespace

LogCheckpointer::LogCheckpointer(sqlite3 *connection, const QByteArray &path) : m_connection(connection), m_path(path)
{
    sqlite3_wal_hook(m_connection, &LogCheckpointer::committed, this);
}

LogCheckpointer::~LogCheckpointer()
{
    sqlite3_wal_autocheckpoint(m_connection, kLogPages);
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

int LogCheckpointer::committed(void *self, sqlite3 *connection, const char *database, int pages)
{
    if (pages < kLogPages)
        return SQLITE_OK;
    auto *checkpointer = static_cast<LogCheckpointer *>(self);
    if (std::strcmp(database, "main") != 0 || checkpointer->m_failed) {
        // As SQLite does it: the copy within the commit, its result not the commit's.
        sqlite3_wal_checkpoint(connection, database);
        return SQLITE_OK;
    }
    checkpointer->request();
    return SQLITE_OK;
}

void LogCheckpointer::request()
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = true;
        if (!m_thread.joinable())
            m_thread = std::thread(&LogCheckpointer::work, this);
    }
    m_wake.notify_one();
}

void LogCheckpointer::work()
{
    // A connection finds the log when it first reads the file.
    sqlite3 *own = nullptr;
    if (sqlite3_open_v2(m_path.constData(), &own, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK
        || sqlite3_busy_timeout(own, 10000) != SQLITE_OK
        || sqlite3_exec(own, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close(own);
        own = nullptr;
    }
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_wake.wait(lock, [this] { return m_pending || m_stop; });
        if (m_stop)
            break;
        m_pending = false;
        if (!own) {
            // From now on the commits copy; the one that asked is copied by the next commit.
            m_failed = true;
            m_done.notify_all();
            continue;
        }
        m_copying = true;
        lock.unlock();
        sqlite3_wal_checkpoint_v2(own, "main", SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        lock.lock();
        m_copying = false;
        if (!m_pending)
            m_done.notify_all();
    }
    m_copying = false;
    m_pending = false;
    m_done.notify_all();
    lock.unlock();
    sqlite3_close(own);
}

void LogCheckpointer::waitUntilDone()
{
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return (!m_pending && !m_copying) || m_stop; });
}

} // namespace db
