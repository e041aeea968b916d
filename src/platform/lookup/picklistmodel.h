#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace lookup {

// One item of a look-up list.
struct PickRow {
    QString code;
    QString description;
    bool active = true; // offered in pick lists
    // Employees: the name's parts.
    QString lastname;
    QString firstname;
    QString middlename;
    // Code tables: the other columns, by column name (the maintenance list edits them).
    QVariantMap extras;
    // Code tables: the row's version as read (what an edit or a deletion of it is held to).
    qint64 version = 0;
};

// The search key of a text: letter case folded (so "ñ" finds "Ñ" and "Dela Cruz" finds "DELA CRUZ").
QString searchKey(const QString &text);
// The key a pick list searches by: searchKey with "ñ" read as "n" as well, so that a clerk without
// an ñ key finds "PEÑA" by typing "pena".
QString pickKey(const QString &text);

// The rows of a pick list, held in memory and filtered as the user types: a row is shown when every
// word of the search text is part of its code or description (compared by pickKey). The rows are
// loaded once per opening; a keystroke only filters.
class PickListModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit PickListModel(QStringList headers, QObject *parent = nullptr);

    void setRows(QList<PickRow> rows);
    // Shows a third column "Active" ("Yes"/"No"), for the maintenance list.
    void setShowActive(bool show);
    void setFilter(const QString &text);
    QString filter() const { return m_filter; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The shown row `row` (0 = first shown).
    const PickRow &shownRow(int row) const;
    // The shown row of a code, or -1.
    int shownRowOf(const QString &code) const;
    // Where a list opened on `text` stands: the row whose code is the text, else the first whose
    // code begins with it, else the first whose description begins with it, else the first whose
    // description holds it, else the first shown row; -1 when nothing is shown.
    int bestRow(const QString &text) const;
    int totalRows() const { return static_cast<int>(m_rows.size()); }

private:
    QStringList m_headers;
    QList<PickRow> m_rows;
    QStringList m_keys;  // per row: folded code and description
    QList<int> m_shown;  // indexes into m_rows
    QString m_filter;
    bool m_filtered = false; // m_shown holds the rows of m_filter
    bool m_showActive = false;
};

} // namespace lookup
