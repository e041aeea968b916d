#include "platform/db/loadedrows.h"

namespace db {

void LoadedRows::remember(qint64 key, qint64 version, const QStringList &cells)
{
    if (key > 0)
        m_rows.insert(key, {version, cells});
}

void LoadedRows::keepFrom(const LoadedRows &other, qint64 key)
{
    const auto it = other.m_rows.constFind(key);
    if (it != other.m_rows.constEnd())
        m_rows.insert(key, *it);
}

bool LoadedRows::changed(qint64 key, const QStringList &cells) const
{
    const auto it = m_rows.constFind(key);
    return key <= 0 || it == m_rows.constEnd() || it->cells != cells;
}

void LoadedRows::claim(Calls &calls, qint64 key) const
{
    if (m_sheet.isEmpty())
        return;
    // A record the sheet never loaded (stored by an earlier save of a sheet without versions) is
    // claimed at 0, which no stored row holds: it is refused as changed rather than overwritten.
    calls.call(QStringLiteral("sp_ClaimSheetRow"), {m_sheet, key, m_rows.value(key).version});
}

} // namespace db
