#pragma once

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

struct sqlite3;

namespace db {

// Copies a SQLite database's write-ahead log back into its file (a checkpoint) on a thread of its
// own. SQLite's own rule does it inside the commit that fills the log past a thousand pages, so the
// clerk who pressed Save waits for it: after a payroll run, more than the commit itself (the run
// changes some 17,000 pages, and the copy writes and flushes them all again). Here the commit returns
// once its pages are in the log, flushed as before; the copy follows on a second connection, in
// SQLite's passive mode, which never holds up the connection's readers or writers. A crash during
// the copy loses nothing: the log is still there, and SQLite finishes it when the file opens next.
// The same rule stays for the attached databases (the login database is small).
class LogCheckpointer {
public:
    // Takes over the checkpoints of the main database of `connection`, whose file is `path`.
    LogCheckpointer(sqlite3 *connection, const QByteArray &path);
    // Hands the checkpoints back to `connection` and waits for a copy under way.
    ~LogCheckpointer();
    LogCheckpointer(const LogCheckpointer &) = delete;
    LogCheckpointer &operator=(const LogCheckpointer &) = delete;

    // Blocks until the copy that the last commits asked for is done.
    void waitUntilDone();

private:
    static int committed(void *self, sqlite3 *connection, const char *database, int pages);
    void request();
    void work();

    sqlite3 *m_connection;
    QByteArray m_path;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    bool m_pending = false;
    bool m_copying = false;
    bool m_stop = false;
    std::atomic<bool> m_failed = false; // no second connection: the commits copy, as SQLite does
    std::thread m_thread;
};

} // namespace db
