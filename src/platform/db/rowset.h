#pragma once

#include "core/decimal.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace db {

// The logical type of a result column. The database layer converts every value to it, so that both
// backends hand out the same values: Text QString, Date QDate (invalid for none), Numeric
// core::Decimal, Integer qint64, Flag the text "1"/"0", Bool the text "True"/"False", Timestamp
// QDateTime (UTC), Bytes QByteArray. Raw leaves the driver's value as it is.
enum class ColumnType { Raw, Text, Date, Numeric, Integer, Flag, Bool, Timestamp, Bytes };

struct Column {
    QString label;
    ColumnType type = ColumnType::Raw;
};

// Materialised rows of a call or a query. Column labels are looked up without regard to case.
// No value is NULL once typed: text "", numbers 0, dates an invalid QDate.
class Rowset {
public:
    Rowset() = default;
    explicit Rowset(QList<Column> columns, QList<QVariantList> rows = {});

    int size() const { return static_cast<int>(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int columnCount() const { return static_cast<int>(m_columns.size()); }
    const QList<Column> &columns() const { return m_columns; }
    QStringList labels() const;
    // -1 when there is no such column.
    int columnIndex(const QString &label) const;

    // The value as stored; throws std::out_of_range for a row or column that is not there.
    const QVariant &value(int row, int column) const;
    const QVariant &value(int row, const QString &label) const;

    // The value as the original's recordsets read it: "" for none, dates "MM/dd/yyyy", numbers
    // without trailing zeros ("261", "1234.5"), time stamps "MM/dd/yyyy hh:mm:ss" in local time.
    QString text(int row, int column) const;
    QString text(int row, const QString &label) const;
    core::Decimal amount(int row, int column) const;
    core::Decimal amount(int row, const QString &label) const;
    QDate date(int row, int column) const;
    QDate date(int row, const QString &label) const;
    qint64 integer(int row, int column) const;
    qint64 integer(int row, const QString &label) const;

    const QVariantList &row(int row) const;
    const QList<QVariantList> &rows() const { return m_rows; }
    void appendRow(QVariantList values);

    // The text of a value of any kind, by the rule of text().
    static QString textOf(const QVariant &value);

private:
    int requireColumn(const QString &label) const;

    QList<Column> m_columns;
    QList<QVariantList> m_rows;
};

} // namespace db
