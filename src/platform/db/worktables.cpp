#include "platform/db/worktables.h"

#include "core/dates.h"
#include "core/formats.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QLocale>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

#include <cerrno>
#include <csignal>

namespace db {

namespace {

const QList<Column> holderColumns{col(QStringLiteral("HeldBy")), col(QStringLiteral("Workstation")),
                                  col(QStringLiteral("HeldSince"), ColumnType::Timestamp),
                                  col(QStringLiteral("HostName")), col(QStringLiteral("ProcessId"), ColumnType::Integer)};

constexpr qint64 kStaleSeconds = 12 * 3600;

qint64 thisProcess()
{
    return QCoreApplication::applicationPid();
}


} // namespace

QString nothingDone(const QString &lockName)
{
    if (lockName == u"ACCUMULATE")
        return QStringLiteral("Nothing was accumulated.");
    if (lockName == u"YEAREND")
        return QStringLiteral("Nothing was changed.");
    return QStringLiteral("Nothing was processed.");
}

QString withOutcome(const QString &text, const QString &outcome)
{
    if (text.contains(QStringLiteral("nothing was"), Qt::CaseInsensitive) || text.contains(outcome))
        return text;
    return text.trimmed() + u' ' + outcome;
}

// "<workstation>|<process id>|<random 128 bits>": the rows a program leaves when it is killed can be
// told apart by the next start on the same workstation (purgeStaleRows).
QString workKey()
{
    static const QString key = workKeyPrefix() + QString::number(thisProcess()) + QLatin1Char('|')
                               + QUuid::createUuid().toString(QUuid::Id128);
    return key;
}

QString workKeyPrefix()
{
    return workstationName() + QLatin1Char('|');
}

QString workstationName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

QStringList workTables()
{
    return {QStringLiteral("tbcDiskTemp"), QStringLiteral("tbpReportWork")};
}

void purgeStaleRows(Db &db, int days)
{
    if (db.readOnly())
        return; // the program that works in the folder cleans up
    const QDateTime before = QDateTime::currentDateTimeUtc().addDays(-days);
    const QString prefix = workKeyPrefix();
    Transaction tx(db);
    for (const QString &table : workTables()) {
        db.execute(QStringLiteral("DELETE FROM %1 WHERE CreatedAt < ?").arg(table), {before});
        // The rows of this workstation's programs that have ended (killed during an export): the
        // process of the key is gone. A running program's rows, and other workstations', stay.
        const Rowset keys = db.query(QStringLiteral("SELECT DISTINCT WorkKey FROM %1 WHERE substr(WorkKey, 1, CAST(? AS INTEGER)) = ?")
                                         .arg(table),
                                     {static_cast<qint64>(prefix.size()), prefix}, {col(QStringLiteral("WorkKey"))});
        for (int row = 0; row < keys.size(); ++row) {
            const QString key = keys.text(row, 0);
            bool number = false;
            const qint64 process = key.mid(prefix.size()).section(QLatin1Char('|'), 0, 0).toLongLong(&number);
            if (number && key != workKey() && !ActionLock::processRunning(process))
                db.execute(QStringLiteral("DELETE FROM %1 WHERE WorkKey = ?").arg(table), {key});
        }
    }
    tx.commit();
}

std::optional<LockHolder> ActionLock::holder(Db &db, const QString &companyCode, const QString &lockName)
{
    const Rowset r = db.query(QStringLiteral("SELECT HeldBy, Workstation, HeldSince, HostName, ProcessId FROM tbcActionLock "
                                             "WHERE CompanyCode = ? AND LockName = ?"),
                              {core::codeKey(companyCode), core::codeKey(lockName)}, holderColumns);
    if (r.isEmpty())
        return std::nullopt;
    LockHolder h;
    h.heldBy = r.text(0, 0);
    h.workstation = r.text(0, 1);
    h.since = r.value(0, 2).toDateTime();
    h.stale = h.since.isValid() && h.since.secsTo(QDateTime::currentDateTimeUtc()) > kStaleSeconds;
    h.hostName = r.text(0, 3);
    h.processId = r.value(0, 4).toLongLong();
    return h;
}

qint64 ActionLock::advisoryKey(const QString &companyCode, const QString &lockName)
{
    // A stable 64-bit number for the pair; the prefix keeps it apart from any other advisory lock.
    const QByteArray text = QStringLiteral("tbcActionLock\n%1\n%2").arg(core::codeKey(companyCode), core::codeKey(lockName)).toUtf8();
    const QByteArray digest = QCryptographicHash::hash(text, QCryptographicHash::Sha256);
    quint64 key = 0;
    for (int i = 0; i < 8; ++i)
        key = (key << 8) | static_cast<quint8>(digest.at(i));
    return static_cast<qint64>(key);
}

bool ActionLock::heldByThisProgram(const LockHolder &holder, const QString &user)
{
    if (holder.heldBy != user || holder.workstation != workstationName())
        return false;
    return holder.hostName.isEmpty() || holder.processId == 0
           || (holder.hostName == workstationName() && holder.processId == thisProcess());
}

bool ActionLock::holderAlive(Db &db, const QString &companyCode, const QString &lockName, const LockHolder &holder)
{
    if (db.isPostgres()) {
        // A session advisory lock on a bigint key shows in pg_locks as its two 32-bit halves.
        const quint64 key = static_cast<quint64>(advisoryKey(companyCode, lockName));
        const Rowset held = db.query(
            QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND granted AND objsubid = 1 "
                           "AND classid = CAST(CAST(? AS BIGINT) AS OID) AND objid = CAST(CAST(? AS BIGINT) AS OID) "
                           "AND database = (SELECT oid FROM pg_database WHERE datname = current_database())"),
            {static_cast<qint64>(key >> 32), static_cast<qint64>(key & 0xffffffffULL)},
            {col(QStringLiteral("Held"), ColumnType::Integer)});
        return held.value(0, 0).toLongLong() > 0;
    }
    if (!holder.hostName.isEmpty() && holder.hostName == workstationName())
        return processRunning(holder.processId);
    return !holder.stale;
}

bool ActionLock::processRunning(qint64 processId)
{
    if (processId <= 0)
        return false;
#ifdef Q_OS_UNIX
    // Signal 0 only asks whether the process exists; EPERM means it does, under another user.
    if (::kill(static_cast<pid_t>(processId), 0) == 0)
        return true;
    return errno == EPERM;
#else
    return true; // cannot tell: never take a lock over on a guess
#endif
}

QString ActionLock::refusalText(const QString &caption, const LockHolder &holder)
{
    return QStringLiteral("%1 is in progress by %2 since %3.").arg(caption, holder.heldBy, core::formatInstant(holder.since));
}

ActionLock::ActionLock(Db &db, const QString &lockName, const QString &caption,
                       const std::function<bool(const LockHolder &)> &takeOverStale)
    : m_db(db), m_company(core::codeKey(db.context().companyCode)), m_name(core::codeKey(lockName))
{
    if (db.readOnly()) {
        // Not even the lock row: a program that only reads writes nothing at all.
        const QString name = m_name;
        m_name.clear();
        throw Refusal(QStringLiteral("%1 cannot be started in this program: the data folder is open read-only, because "
                                     "another program is working in it. %2")
                          .arg(caption, nothingDone(name)),
                      QStringLiteral("Quorvel"));
    }
    if (db.isPostgres())
        m_sibling = db.lockConnection(m_ownSibling);
    Db &conn = lockConnection();
    if (conn.isPostgres())
        takePostgres(conn, caption);
    else
        takeSqlite(conn, caption, takeOverStale);
}

void ActionLock::takePostgres(Db &conn, const QString &caption)
{
    const qint64 key = advisoryKey(m_company, m_name);
    const Rowset got = conn.query(QStringLiteral("SELECT pg_try_advisory_lock(CAST(? AS BIGINT))"), {key},
                                  {col(QStringLiteral("Got"), ColumnType::Bool)});
    if (got.isEmpty() || !got.value(0, 0).toBool())
        refuse(conn, caption); // a living program holds it
    m_advisory = true;
    // Any row still there was left by a program whose connection is gone: it becomes ours.
    try {
        conn.execute(QStringLiteral("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, Workstation, HeldSince, "
                                    "HostName, ProcessId) VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP, ?, ?) "
                                    "ON CONFLICT (CompanyCode, LockName) DO UPDATE SET HeldBy = excluded.HeldBy, "
                                    "Workstation = excluded.Workstation, HeldSince = excluded.HeldSince, "
                                    "HostName = excluded.HostName, ProcessId = excluded.ProcessId"),
                     {m_company, m_name, core::codeKey(m_db.context().userCode), workstationName(), workstationName(),
                      thisProcess()});
    } catch (...) {
        try {
            conn.query(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS BIGINT))"), {key});
        } catch (...) {
        }
        throw;
    }
}

void ActionLock::takeSqlite(Db &conn, const QString &caption,
                            const std::function<bool(const LockHolder &)> &takeOverStale)
{
    const QString user = core::codeKey(m_db.context().userCode);
    const QString host = workstationName();
    // Read first: a reader is never kept waiting by another workstation's long write (SQLite WAL).
    auto current = holder(conn, m_company, m_name);
    if (!current) {
        const int taken = conn.execute(QStringLiteral("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, "
                                                      "Workstation, HeldSince, HostName, ProcessId) VALUES (?, ?, ?, ?, "
                                                      "CURRENT_TIMESTAMP, ?, ?) ON CONFLICT DO NOTHING"),
                                       {m_company, m_name, user, host, host, thisProcess()});
        if (taken == 1)
            return;
        current = holder(conn, m_company, m_name);
        if (!current)
            refuse(conn, caption);
    }
    // Taken over only from the holder that was judged: a row that changed meanwhile is not touched.
    const QString takeOver = QStringLiteral("UPDATE tbcActionLock SET HeldBy = ?, Workstation = ?, HeldSince = "
                                            "CURRENT_TIMESTAMP, HostName = ?, ProcessId = ? WHERE CompanyCode = ? "
                                            "AND LockName = ? AND HostName = ? AND ProcessId = ?");
    const Values ours{user, host, host, thisProcess(), m_company, m_name, current->hostName, current->processId};
    if (!current->hostName.isEmpty() && current->hostName == host) {
        // A holder on this host is alive or not; which, the system says.
        if (!processRunning(current->processId) && conn.execute(takeOver, ours) == 1)
            return;
    } else if (current->stale && takeOverStale && takeOverStale(*current)) {
        Values old = ours;
        old << QDateTime::currentDateTimeUtc().addSecs(-kStaleSeconds);
        if (conn.execute(takeOver + QStringLiteral(" AND HeldSince < ?"), old) == 1)
            return;
    }
    refuse(conn, caption);
}

void ActionLock::refuse(Db &conn, const QString &caption)
{
    const auto current = holder(conn, m_company, m_name);
    const QString outcome = nothingDone(m_name);
    m_name.clear(); // nothing of ours to release
    if (!current)
        throw Refusal(withOutcome(caption + QStringLiteral(" could not be started; please try again."), outcome),
                      QStringLiteral("Quorvel"));
    throw Refusal(withOutcome(refusalText(caption, *current), outcome), QStringLiteral("Quorvel"));
}

ActionLock::~ActionLock()
{
    if (m_name.isEmpty())
        return;
    bool removed = false;
    try {
        lockConnection().execute(QStringLiteral("DELETE FROM tbcActionLock WHERE CompanyCode = ? AND LockName = ?"),
                                 {m_company, m_name});
        removed = true;
    } catch (...) {
        // A row that cannot be removed is recognised as left behind by the next one who asks.
    }
    if (m_advisory) {
        try {
            const Rowset freed = lockConnection().query(QStringLiteral("SELECT pg_advisory_unlock(CAST(? AS BIGINT))"),
                                                        {advisoryKey(m_company, m_name)},
                                                        {col(QStringLiteral("Freed"), ColumnType::Bool)});
            // Let go of and holding nothing else (an advisory lock of a session is never taken twice
            // here): the session serves the next lock.
            if (removed && !freed.isEmpty() && freed.value(0, 0).toBool())
                m_db.keepLockSession(std::move(m_ownSibling));
        } catch (...) {
            // The lock connection closes with this object, which frees it as well.
        }
    }
}

Db &ActionLock::lockConnection()
{
    // SQLite: between the clerk's transactions his own connection, whose write commits on its own
    // (and is no other connection's commit to what it keeps, Db::queryKept); inside one the second
    // connection, opened when first needed.
    if (!m_db.isPostgres()) {
        if (m_db.transactionDepth() == 0)
            return m_db;
        if (!m_sibling)
            m_sibling = m_db.lockConnection(m_ownSibling);
    }
    return m_sibling ? *m_sibling : m_db;
}

} // namespace db
