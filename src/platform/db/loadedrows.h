#pragma once

#include "platform/db/calls.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace db {

// The stored rows a sheet loaded into its grid, by record key: the version each stood at and its
// cells as shown then. A save writes only the rows that differ from what was loaded (rows without a
// stored record always), and claims each stored row it writes or removes at the version loaded, in
// the save's transaction: a row that another workstation changed since is refused, naming the
// employee, and nothing of the save is kept.
//
// A record is known by its id (a positive number; 0 = none stored) or, on the sheets whose rows
// have no id of their own, by a text key made of its key columns (keyOf). Those sheets hand the
// loaded version to their save procedure, which claims the row itself (0 for a key loaded empty).
class LoadedRows {
public:
    // `sheet`: the name sp_ClaimSheetRow knows the sheet's table by; "" claims nothing through
    // claim() (a sheet whose rows carry no version, or one whose save claims its rows itself).
    explicit LoadedRows(QString sheet = QString()) : m_sheet(std::move(sheet)) {}

    // The text key of a row known by several columns.
    static QString keyOf(const QStringList &columns) { return columns.join(kKeySeparator); }
    static QStringList partsOf(const QString &key) { return key.split(kKeySeparator); }

    void clear() { m_rows.clear(); }
    // The row of record `key` as loaded or as just saved: its version and its cells.
    void remember(qint64 key, qint64 version, const QStringList &cells);
    void remember(const QString &key, qint64 version, const QStringList &cells);
    void forget(qint64 key) { m_rows.remove(idKey(key)); }
    void forget(const QString &key) { m_rows.remove(key); }
    // Takes over what `other` remembers of `key` (a row the sheet keeps across a reload).
    void keepFrom(const LoadedRows &other, qint64 key);
    bool contains(qint64 key) const { return m_rows.contains(idKey(key)); }
    bool contains(const QString &key) const { return m_rows.contains(key); }
    qint64 version(qint64 key) const { return m_rows.value(idKey(key)).version; }
    // 0 for a key the sheet loaded no row under.
    qint64 version(const QString &key) const { return m_rows.value(key).version; }
    // The cells of record `key` as loaded or last saved (none for a key not remembered).
    QStringList cells(qint64 key) const { return m_rows.value(idKey(key)).cells; }
    // Every key remembered (the rows a save removes are those no longer on the sheet).
    QStringList keys() const { return m_rows.keys(); }

    // Whether the row holding `cells` for record `key` (0 = none stored) has to be written.
    bool changed(qint64 key, const QStringList &cells) const;
    bool changed(const QString &key, const QStringList &cells) const;

    // Claims the stored row `key` at its loaded version through `calls`, inside the caller's
    // transaction. Throws the refusal of a row changed or removed elsewhere since (a removed one
    // with kRecordNotFound).
    void claim(Calls &calls, qint64 key) const;

private:
    struct Loaded {
        qint64 version = 0;
        QStringList cells;
    };
    static constexpr QChar kKeySeparator = QChar(0x1F); // never typed in a key column
    static QString idKey(qint64 key) { return QString::number(key); }
    QString m_sheet;
    QHash<QString, Loaded> m_rows;
};

// Who changed the record `key` of the versioned table `table` last, and when ("ADMIN (Reyes, Maria)
// on 12/17/2026 04:44 PM"): what a window that refuses the save of a record shown earlier names.
QString lastWriter(Calls &calls, const QString &table, const QString &key);

} // namespace db
