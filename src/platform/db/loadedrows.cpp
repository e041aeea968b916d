#include "platform/db/loadedrows.h"

namespace db {

void LoadedRows::remember(qint64 key, qint64 version, const QStringList &cells)
{
    if (key > 0)
        m_rows.insert(idKey(key), {version, cells});
}

void LoadedRows::remember(const QString &key, qint64 version, const QStringList &cells)
{
    if (!key.isEmpty())
        m_rows.insert(key, {version, cells});
}

void LoadedRows::keepFrom(const LoadedRows &other, qint64 key)
{
    const auto it = other.m_rows.constFind(idKey(key));
    if (it != other.m_rows.constEnd())
        m_rows.insert(idKey(key), *it);
}

bool LoadedRows::changed(qint64 key, const QStringList &cells) const
{
    return key <= 0 || changed(idKey(key), cells);
}

bool LoadedRows::changed(const QString &key, const QStringList &cells) const
{
    const auto it = m_rows.constFind(key);
    return it == m_rows.constEnd() || it->cells != cells;
}

void LoadedRows::claim(Calls &calls, qint64 key) const
{
    if (m_sheet.isEmpty())
        return;
    // A record the sheet never loaded (stored by an earlier save of a sheet without versions) is
    // claimed at 0, which no stored row holds: it is refused as changed rather than overwritten.
    calls.call(QStringLiteral("sp_ClaimSheetRow"), {m_sheet, key, version(key)});
}

QString lastWriter(Calls &calls, const QString &table, const QString &key)
{
    const Rowset row = calls.call(QStringLiteral("sp_GetLastWriter"), {table, key});
    return row.isEmpty() ? QStringLiteral("another user") : row.text(0, 0);
}

} // namespace db
