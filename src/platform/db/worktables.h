#pragma once

#include "platform/db/db.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace db {

// The key of this program's rows in the shared work tables (tbcDiskTemp, tbpReportWork): a random
// 128-bit text made once per program start, so that one workstation's file never mixes with, or
// wipes, another's.
QString workKey();

// The name of this computer, as recorded with locks and work rows.
QString workstationName();

// Deletes work rows older than `days` days (start-up: two). Action locks stay: a stale one is taken
// over by the next action that asks for it (ActionLock, takeOverStale).
void purgeStaleRows(Db &db, int days = 2);

// Who holds a long action.
struct LockHolder {
    QString heldBy;
    QString workstation;
    QDateTime since; // UTC
    bool stale = false; // held for more than 12 hours: probably left by a program that died
};

// A long action in progress (payroll run, accumulation, year end, ...), one per company and kind.
// Taking it writes a row that other workstations see at once; a second workstation is refused with
// "<caption> is in progress by <user> since <time>." (title "Quorvel") instead of waiting. The row is
// removed when the object goes. A stale row may be taken over when `takeOverStale` agrees.
// Take it before the action's transaction begins and let it go after the commit: on SQLite the
// row is written by a second connection, which would wait for an open write transaction.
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

private:
    Db &lockConnection();

    Db &m_db;
    std::unique_ptr<Db> m_sibling;
    QString m_company;
    QString m_name;
};

} // namespace db
