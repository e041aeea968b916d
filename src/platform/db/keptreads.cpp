#include "platform/db/keptreads.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <sqlite3.h>

#include <dlfcn.h>


namespace db {

namespace {

void rowWritten(void *writes, sqlite3 *, int, const char *, const char *table, sqlite3_int64, sqlite3_int64)
{
    if (table)
        static_cast<TableWrites *>(writes)->written(table);
}

// SQLite's hook before each row a statement writes: of every table, WITHOUT ROWID ones too, also the
// rows a REPLACE takes away, and while it is set no DELETE empties a table without visiting its rows.
// Looked up in the library, which has it only when built with it.
using RowHook = void (*)(void *, sqlite3 *, int, const char *, const char *, sqlite3_int64, sqlite3_int64);
using SetRowHook = void *(*)(sqlite3 *, RowHook, void *);

SetRowHook rowHookSetter()
{
    static const auto setter = reinterpret_cast<SetRowHook>(dlsym(RTLD_DEFAULT, "sqlite3_preupdate_hook"));
    return setter;
}

// Beyond this many rows kept, the reads kept so far are let go of before the next is kept; a read of
// more is not kept.
constexpr qsizetype kRowsKept = 400000;

} // namespace

void TableWrites::written(const char *table)
{
    ++m_last;
    // The rows of a statement mostly go to one table: the last one is tried first.
    if (!m_tables.empty() && qstricmp(table, m_tables[m_lastPlace].first.constData()) == 0) {
        m_tables[m_lastPlace].second = m_last;
        return;
    }
    const QByteArray lower = QByteArray(table).toLower();
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i].first == lower) {
            m_tables[i].second = m_last;
            m_lastPlace = i;
            return;
        }
    }
    m_tables.emplace_back(lower, m_last);
    m_lastPlace = m_tables.size() - 1;
}

quint64 TableWrites::lastOf(const QByteArray &table) const
{
    for (const auto &[name, last] : m_tables)
        if (name == table)
            return last;
    return 0;
}

bool TableWrites::follow(sqlite3 *handle, const std::shared_ptr<TableWrites> &writes)
{
    const SetRowHook setter = rowHookSetter();
    if (!handle || !setter)
        return false;
    setter(handle, writes ? rowWritten : nullptr, writes.get());
    return true;
}

QString KeptReads::valuesKey(const QList<QVariant> &values)
{
    QString key;
    for (const QVariant &v : values) {
        key += u'\x1f';
        key += QString::number(v.typeId());
        const bool nullText =
            v.typeId() == QMetaType::QString && static_cast<const QString *>(v.constData())->isNull();
        if (v.isNull() || nullText) {
            key += u'N';
            continue;
        }
        QString text;
        switch (v.typeId()) {
        case QMetaType::QDate:
            text = v.toDate().toString(Qt::ISODate);
            break;
        case QMetaType::QDateTime:
            text = v.toDateTime().toString(Qt::ISODateWithMs);
            break;
        default:
            text = v.toString();
        }
        // Its length first: a text holding the separator cannot pass for two values.
        key += QStringLiteral(":%1:").arg(text.size()) + text;
    }
    return key;
}

const KeptReads::Read *KeptReads::find(const QString &statement, const QString &values) const
{
    const auto it = m_reads.constFind(statement);
    return it == m_reads.cend() || it->values != values ? nullptr : &*it;
}

void KeptReads::keep(const QString &statement, Read read)
{
    if (const auto it = m_reads.constFind(statement); it != m_reads.cend()) {
        m_rows -= it->rows.size();
        m_reads.erase(it);
    }
    if (read.rows.size() > kRowsKept)
        return;
    if (m_rows + read.rows.size() > kRowsKept)
        clear();
    m_rows += read.rows.size();
    m_reads.insert(statement, std::move(read));
}

} // namespace db
