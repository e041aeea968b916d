#pragma once

#include "platform/db/db.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace db {

// The key of this program's rows in the shared work tables (tbcDiskTemp, tbpReportWork): made once
// per program start of the workstation's name, the process id and a random 128-bit text, so that
// one workstation's file never mixes with, or wipes, another's.
QString workKey();
// The shared work tables: each row is one program's own, under its work key.
QStringList workTables();

// The start every work key of this workstation has: "<workstation>|".
QString workKeyPrefix();

// The name of this computer, as recorded with locks and work rows.
QString workstationName();

// Deletes work rows older than `days` days (start-up: two), and the rows of this workstation's
// programs that have ended (an export killed halfway). Action locks stay: a stale one is taken over
// by the next action that asks for it (ActionLock, takeOverStale). A read-only connection deletes
// nothing.
void purgeStaleRows(Db &db, int days = 2);

// Who holds a long action.
struct LockHolder {
    QString heldBy;
    QString workstation;
    QDateTime since; // UTC
    bool stale = false; // held for more than 12 hours: probably left by a program that died
    QString hostName;   // the holder's host; '' for rows written before hosts were recorded
    qint64 processId = 0;
};

// A long action in progress (payroll run, accumulation, year end, ...), one per company and kind.
// Taking it writes a row that other workstations see at once; a second workstation is refused with
// "<caption> is in progress by <user> since <time>." (title "Quorvel") instead of waiting. The row is
// removed when the object goes.
//
// A lock dies with the program that holds it:
// - PostgreSQL: the holder also keeps a session advisory lock on its lock connection, which the
//   server frees when that connection ends. A row whose advisory lock is free was left by a program
//   that is gone, and is taken over without a question.
// - SQLite: the row records the holder's host and process id. A row of this host whose process no
//   longer exists is taken over; a row of another host (whose processes cannot be seen from here)
//   that is older than 12 hours is taken over only when `takeOverStale` agrees (the caller asks).
// Take it before the action's transaction begins and let it go after the commit: on SQLite the
// row is written by a second connection, which would wait for an open write transaction.
// A refusal's text followed by what the clerk's action did not do ("Nothing was processed."),
// unless the text says that already.
QString withOutcome(const QString &text, const QString &outcome);
// The outcome of a refused action that holds the lock `lockName`: "Nothing was accumulated." for
// the accumulation, "Nothing was changed." for the year end, "Nothing was processed." otherwise.
QString nothingDone(const QString &lockName);

class ActionLock {
public:
    ActionLock(Db &db, const QString &lockName, const QString &caption,
               const std::function<bool(const LockHolder &)> &takeOverStale = {});
    ~ActionLock();
    ActionLock(const ActionLock &) = delete;
    ActionLock &operator=(const ActionLock &) = delete;

    static std::optional<LockHolder> holder(Db &db, const QString &companyCode, const QString &lockName);
    // The refusal text for a holder: "Payroll run is in progress by JDCRUZ since 03/05/2024 08:15 AM."
    static QString refusalText(const QString &caption, const LockHolder &holder);
    // The key of the PostgreSQL advisory lock that stands for a company's lock of one kind.
    static qint64 advisoryKey(const QString &companyCode, const QString &lockName);
    // Whether a process of this host is running (SQLite holders).
    static bool processRunning(qint64 processId);
    // Whether this program wrote the row: `user` at this workstation, in this process (a row written
    // before processes were recorded: any). Two programs of one clerk on one workstation hold their
    // locks apart.
    static bool heldByThisProgram(const LockHolder &holder, const QString &user);
    // Whether the program that wrote a lock row is still there, as far as can be told from here:
    // PostgreSQL, its advisory lock is held; SQLite, its process runs (this host) or the row is not
    // yet stale (another host). A row that fails this was left by a program that died.
    static bool holderAlive(Db &db, const QString &companyCode, const QString &lockName, const LockHolder &holder);

private:
    Db &lockConnection();
    void takePostgres(Db &conn, const QString &caption);
    void takeSqlite(Db &conn, const QString &caption, const std::function<bool(const LockHolder &)> &takeOverStale);
    [[noreturn]] void refuse(Db &conn, const QString &caption);

    Db &m_db;
    std::unique_ptr<Db> m_ownSibling; // a server's lock connection, closed with the lock
    Db *m_sibling = nullptr;
    QString m_company;
    QString m_name;
    bool m_advisory = false;
};

} // namespace db
