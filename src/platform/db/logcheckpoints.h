#pragma once

#include <QString>

#include <memory>

struct sqlite3;

namespace db {

// SQLite keeps what a transaction writes in the data file's log (its write-ahead log) and copies the
// log back into the file now and then (a checkpoint): every page written since the last copy, and
// two waits for the disk. Left to SQLite, the copy runs inside the commit that makes the log pass
// kLogPages pages, so whichever clerk's step commits then (after a payroll run wrote its half, most
// often the accumulation that follows) waits for all of it. Here the connection's commits only ask
// for the copy, and a thread of its own, on a connection of its own to the same file, makes it while
// the clerk goes on: it copies what no reader still needs, as SQLite's own does, and the next
// commit that finds the log past kLogPages asks again. The copy the last connection of the file
// makes when it closes (and the log file removed) stays as it was.
//
// The thread starts with the first copy asked for; the object's end waits for a copy under way and
// closes the connection before its own one closes. The attached databases (the login's) keep
// SQLite's own copy in the commit: they are written a few pages at a time.
class LogCheckpoints {
public:
    static constexpr int kLogPages = 1000;

    // Takes over the copies of the main database of `handle`, the file `path`.
    LogCheckpoints(sqlite3 *handle, const QString &path);
    ~LogCheckpoints();
    LogCheckpoints(const LogCheckpoints &) = delete;
    LogCheckpoints &operator=(const LogCheckpoints &) = delete;

    // The copies made so far, and a wait (up to `ms`) until `count` of them are made: for tests.
    int made() const;
    bool waitForCopies(int count, int ms) const;

private:
    struct State;
    static int afterCommit(void *state, sqlite3 *handle, const char *database, int logPages);
    std::unique_ptr<State> m;
};

} // namespace db
