#pragma once

#include "platform/files/fixedline.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace files {

// One field of a dBase IV table.
struct DbaseField {
    enum class Kind { Text, Number, Date };
    QString name;   // as the layout names it; the file keeps its first ten characters
    Kind kind = Kind::Text;
    int width = 0;  // characters (Text), digits with sign and point (Number); Date is 8
    int decimals = 0;
};

// A dBase IV table (version byte 0x03, code page byte 0x57 for Latin-1) written from rows whose values
// are matched to the fields by position: text (trimmed, apostrophes kept), an amount as Decimal text,
// a date; a null or empty value is blank. Text is written in Latin-1. Identifiers that must not be cut
// are named in `uncut`: a value longer than its field is refused, as is every number that does not fit;
// other texts are cut to their width. Every problem is listed (with the row's `who`) before anything is
// written; the file appears through a temporary name renamed into place.
class DbaseTable {
public:
    explicit DbaseTable(QList<DbaseField> fields) : m_fields(std::move(fields)) {}

    const QList<DbaseField> &fields() const { return m_fields; }
    void setUncut(const QStringList &fieldNames) { m_uncut = fieldNames; }
    // The date of the last update in the header (today unless set).
    void setHeaderDate(const QDate &date) { m_headerDate = date; }

    // One row: a value per field, in the fields' order; `who` names the row in a refusal.
    void addRow(const QString &who, const QList<QVariant> &values);
    int rowCount() const { return static_cast<int>(m_rows.size()); }

    // Writes the table to `path`; throws FileRefused with every problem, std::runtime_error when the
    // file cannot be written.
    void write(const QString &path) const;
    // The table as text: a line of the field names, then each record as the file holds it (a value
    // that does not fit is blank here; write() refuses it).
    QStringList recordLines() const;

private:
    struct Row {
        QString who;
        QList<QVariant> values;
    };
    QByteArray cell(const DbaseField &field, const QVariant &value, const QString &who, FileProblems &problems) const;

    QList<DbaseField> m_fields;
    QStringList m_uncut;
    QList<Row> m_rows;
    QDate m_headerDate;
};

} // namespace files
