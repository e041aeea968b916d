#include "platform/db/keptreads.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

#include <sqlite3.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>


namespace db {

namespace {

void rowWritten(void *writes, sqlite3 *handle, int op, const char *, const char *table, sqlite3_int64 keyBefore,
                sqlite3_int64 keyAfter)
{
    if (table)
        static_cast<TableWrites *>(writes)->written(handle, op, table, keyBefore, keyAfter);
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

// The row's values before and after, inside the hook; the library has them with the hook.
using RowValue = int (*)(sqlite3 *, int, sqlite3_value **);
struct RowValues {
    int (*count)(sqlite3 *) = nullptr;
    RowValue before = nullptr;
    RowValue after = nullptr;
};

const RowValues &rowValues()
{
    static const RowValues values{reinterpret_cast<int (*)(sqlite3 *)>(dlsym(RTLD_DEFAULT, "sqlite3_preupdate_count")),
                                  reinterpret_cast<RowValue>(dlsym(RTLD_DEFAULT, "sqlite3_preupdate_old")),
                                  reinterpret_cast<RowValue>(dlsym(RTLD_DEFAULT, "sqlite3_preupdate_new"))};
    return values;
}

// The same value as stored: of the same type, and the same number, text or bytes.
bool sameValue(sqlite3_value *a, sqlite3_value *b)
{
    const int type = sqlite3_value_type(a);
    if (type != sqlite3_value_type(b))
        return false;
    switch (type) {
    case SQLITE_NULL:
        return true;
    case SQLITE_INTEGER:
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    case SQLITE_FLOAT: {
        const double x = sqlite3_value_double(a);
        const double y = sqlite3_value_double(b);
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    default: {
        const void *x = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(a)) : sqlite3_value_blob(a);
        const int xBytes = sqlite3_value_bytes(a);
        const void *y = type == SQLITE_TEXT ? static_cast<const void *>(sqlite3_value_text(b)) : sqlite3_value_blob(b);
        const int yBytes = sqlite3_value_bytes(b);
        return xBytes == yBytes && (xBytes == 0 || std::memcmp(x, y, static_cast<std::size_t>(xBytes)) == 0);
    }
    }
}

// Beyond this many rows kept, the reads kept so far are let go of before the next is kept; a read of
// more is not kept.
constexpr qsizetype kRowsKept = 400000;

} // namespace

TableWrites::Table &TableWrites::tableNamed(const char *table)
{
    // The rows of a statement mostly go to one table: the last one is tried first.
    if (!m_tables.empty() && qstricmp(table, m_tables[m_lastPlace].name.constData()) == 0)
        return m_tables[m_lastPlace];
    const QByteArray lower = QByteArray(table).toLower();
    for (std::size_t i = 0; i < m_tables.size(); ++i) {
        if (m_tables[i].name == lower) {
            m_lastPlace = i;
            return m_tables[i];
        }
    }
    m_tables.push_back({lower});
    m_lastPlace = m_tables.size() - 1;
    return m_tables.back();
}

const TableWrites::Table *TableWrites::find(const QByteArray &table) const
{
    for (const Table &t : m_tables)
        if (t.name == table)
            return &t;
    return nullptr;
}

void TableWrites::written(sqlite3 *handle, int op, const char *table, qint64 keyBefore, qint64 keyAfter)
{
    Table &t = tableNamed(table);
    t.last = ++m_last;
    const RowValues &values = rowValues();
    if (op != SQLITE_UPDATE || keyBefore != keyAfter || t.watched == 0 || !values.count || !values.before
        || !values.after) {
        t.rowsLast = m_last;
        return;
    }
    // An update of a row that keeps its number: the columns watched that it changes.
    const int count = std::min(values.count(handle), 64);
    for (int i = 0; i < count; ++i) {
        if ((t.watched & (quint64(1) << i)) == 0)
            continue;
        sqlite3_value *before = nullptr;
        sqlite3_value *after = nullptr;
        if (values.before(handle, i, &before) != SQLITE_OK || values.after(handle, i, &after) != SQLITE_OK || !before
            || !after) {
            t.rowsLast = m_last;
            return;
        }
        if (!sameValue(before, after))
            t.columnLast[static_cast<std::size_t>(i)] = m_last;
    }
}

void TableWrites::watch(const TableRead &read)
{
    if (!read.whole)
        tableNamed(read.table.constData()).watched |= read.columns;
}

quint64 TableWrites::lastSeenBy(const TableRead &read) const
{
    const Table *t = find(read.table);
    if (!t)
        return 0;
    if (read.whole)
        return t->last;
    quint64 last = t->rowsLast;
    for (std::size_t i = 0; i < t->columnLast.size(); ++i)
        if (read.columns & (quint64(1) << i))
            last = std::max(last, t->columnLast[i]);
    return last;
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
