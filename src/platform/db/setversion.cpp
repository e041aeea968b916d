/*
 * Guards a set of records by a version number: load remembers it, claim hands it back, and save
 * claims and writes in one transaction. An exception in between skips both the commit and saved().
 */
#include "platform/db/setversion.h"

namespace db {

void SetVersion::load(Calls &calls, const QString &key)
{
    m_key = key;
    const Rowset r = calls.call(QStringLiteral("sp_GetSetVersion"), {m_table, key});
    m_version = r.isEmpty() ? 0 : r.integer(0, 0);
}

void SetVersion::claim(Calls &calls)
{
    const Rowset r = calls.call(QStringLiteral("sp_ClaimSet"), {m_table, m_key, m_version});
    m_claimed = r.isEmpty() ? m_version : r.integer(0, 0);
}

void SetVersion::save(Calls &calls, const std::function<void()> &write)
{
    Transaction tx(calls);
    claim(calls);
    write();
    tx.commit();
    saved();
}

} // namespace db
