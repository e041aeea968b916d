#pragma once

#include "platform/db/db.h"

#include <atomic>
#include <chrono>
#include <vector>

struct sqlite3;

// Lets a thread that holds a lock keep it until another connection is seen waiting for it, instead
// of sleeping a while and hoping the other got there meanwhile (a busy machine delays the other
// thread past any sleep, and the wait then goes untested).
class LockWaitWatch {
public:
    // On the thread of the connection that is to wait, before the call that waits.
    explicit LockWaitWatch(db::Db &waiter);
    ~LockWaitWatch();
    LockWaitWatch(const LockWaitWatch &) = delete;
    LockWaitWatch &operator=(const LockWaitWatch &) = delete;

    // On the holder's thread, with its lock held: true once the waiter is seen waiting for it; false
    // when it is not within `timeout`. PostgreSQL, from the server's lock view: the waiter is blocked
    // by the holder, or has asked for rows of a table the holder has locked rows of (a save that
    // polls for the company row instead of blocking on it). SQLite: the waiter is in its busy
    // handler (another connection cannot see SQLite's locks).
    bool seenWaiting(db::Db &holder, std::chrono::milliseconds timeout = std::chrono::seconds(60)) const;

private:
    static int onBusy(void *watch, int count);
    qint64 m_pid = 0;
    std::vector<sqlite3 *> m_sqlite;
    std::atomic<bool> m_busy{false};
};
