#include "platform/db/worktables.h"

#include "core/formats.h"

#include <QLocale>
#include <QSysInfo>
#include <QTimeZone>
#include <QUuid>

namespace db {

namespace {

const QList<Column> holderColumns{col(QStringLiteral("HeldBy")), col(QStringLiteral("Workstation")),
                                  col(QStringLiteral("HeldSince"), ColumnType::Timestamp)};

} // namespace

QString workKey()
{
    static const QString key = QUuid::createUuid().toString(QUuid::Id128);
    return key;
}

QString workstationName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QStringLiteral("localhost") : name;
}

void purgeStaleRows(Db &db, int days)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addDays(-days);
    Transaction tx(db);
    db.execute(QStringLiteral("DELETE FROM tbcDiskTemp WHERE CreatedAt < ?"), {before});
    db.execute(QStringLiteral("DELETE FROM tbpReportWork WHERE CreatedAt < ?"), {before});
    tx.commit();
}

std::optional<LockHolder> ActionLock::holder(Db &db, const QString &companyCode, const QString &lockName)
{
    const Rowset r = db.query(QStringLiteral("SELECT HeldBy, Workstation, HeldSince FROM tbcActionLock "
                                             "WHERE CompanyCode = ? AND LockName = ?"),
                              {core::codeKey(companyCode), core::codeKey(lockName)}, holderColumns);
    if (r.isEmpty())
        return std::nullopt;
    LockHolder h;
    h.heldBy = r.text(0, 0);
    h.workstation = r.text(0, 1);
    h.since = r.value(0, 2).toDateTime();
    h.stale = h.since.isValid() && h.since.secsTo(QDateTime::currentDateTimeUtc()) > 12 * 3600;
    return h;
}

QString ActionLock::refusalText(const QString &caption, const LockHolder &holder)
{
    const QDateTime local = holder.since.toTimeZone(QTimeZone("Asia/Manila"));
    return QStringLiteral("%1 is in progress by %2 since %3.")
        .arg(caption, holder.heldBy, QLocale::c().toString(local, QStringLiteral("MM/dd/yyyy hh:mm AP")));
}

ActionLock::ActionLock(Db &db, const QString &lockName, const QString &caption,
                       const std::function<bool(const LockHolder &)> &takeOverStale)
    : m_db(db), m_company(core::codeKey(db.context().companyCode)), m_name(core::codeKey(lockName))
{
    m_sibling = db.openSibling();
    Db &conn = lockConnection();
    const QString user = core::codeKey(db.context().userCode);
    // Read first: a reader is never kept waiting by another workstation's long write (SQLite WAL).
    auto current = holder(conn, m_company, m_name);
    const int taken = current ? 0 : conn.execute(QStringLiteral("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, Workstation, "
                                                  "HeldSince) VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP) "
                                                  "ON CONFLICT DO NOTHING"),
                                   {m_company, m_name, user, workstationName()});
    if (taken == 1)
        return;
    if (!current)
        current = holder(conn, m_company, m_name);
    if (current && current->stale && takeOverStale && takeOverStale(*current)) {
        const int updated = conn.execute(QStringLiteral("UPDATE tbcActionLock SET HeldBy = ?, Workstation = ?, "
                                                        "HeldSince = CURRENT_TIMESTAMP WHERE CompanyCode = ? AND "
                                                        "LockName = ? AND HeldSince < ?"),
                                         {user, workstationName(), m_company, m_name,
                                          QDateTime::currentDateTimeUtc().addSecs(-12 * 3600)});
        if (updated == 1)
            return;
    }
    m_name.clear(); // nothing of ours to release
    if (!current)
        throw Refusal(caption + QStringLiteral(" could not be started; please try again."), QStringLiteral("Quorvel"));
    throw Refusal(refusalText(caption, *current), QStringLiteral("Quorvel"));
}

ActionLock::~ActionLock()
{
    if (m_name.isEmpty())
        return;
    try {
        lockConnection().execute(QStringLiteral("DELETE FROM tbcActionLock WHERE CompanyCode = ? AND LockName = ?"),
                                 {m_company, m_name});
    } catch (...) {
        // A lock that cannot be removed turns stale after 12 hours.
    }
}

Db &ActionLock::lockConnection()
{
    return m_sibling ? *m_sibling : m_db;
}

} // namespace db
