/*
 * Holds the rows of a result in memory and converts values as they are read. Labels are resolved
 * to positions, and cell reads then pass through one range-checked lookup. Conversion goes by the
 * kind of value actually stored, not by the column's declared type, so untyped results can be read
 * as well.
 */
#include "platform/db/rowset.h"

#include "core/dates.h"

#include <QTimeZone>

#include <stdexcept>

namespace db {

Rowset::Rowset(QList<Column> columns, QList<QVariantList> rows)
    : m_columns(std::move(columns)), m_rows(std::move(rows))
{
}

QStringList Rowset::labels() const
{
    QStringList result;
    result.reserve(m_columns.size());
    for (const Column &c : m_columns)
        result << c.label;
    return result;
}

int Rowset::columnIndex(const QString &label) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].label.compare(label, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// For reads by label, where a missing column is an error; columnIndex is the form that lets a
// caller ask.
int Rowset::requireColumn(const QString &label) const
{
    const int index = columnIndex(label);
    if (index < 0)
        throw std::out_of_range("no column '" + label.toStdString() + "' in the result");
    return index;
}

const QVariant &Rowset::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        throw std::out_of_range("row " + std::to_string(row) + " is not in the result");
    const QVariantList &values = m_rows[row];
    // Measured against this row and not the column list, because appendRow accepts rows of any
    // length.
    if (column < 0 || column >= values.size())
        throw std::out_of_range("column " + std::to_string(column) + " is not in the result");
    return values[column];
}

const QVariant &Rowset::value(int row, const QString &label) const
{
    return value(row, requireColumn(label));
}

QString Rowset::textOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    // Decimal's type id is known only at run time, so it cannot be a case label in the switch
    // below.
    if (value.typeId() == qMetaTypeId<core::Decimal>())
        return value.value<core::Decimal>().toPlainText();
    switch (value.typeId()) {
    case QMetaType::QDate:
        return core::formatDate(value.toDate());
    case QMetaType::QDateTime:
        return core::hospitalTime(value.toDateTime()).toString(QStringLiteral("MM/dd/yyyy hh:mm:ss"));
    case QMetaType::Double:
    case QMetaType::Float:
        // Goes through Decimal so that a floating-point value reads like a stored Decimal.
        return core::Decimal::fromVariant(value).toPlainText();
    case QMetaType::QByteArray:
        // Bytes have no text form and read as empty.
        return {};
    default:
        return value.toString();
    }
}

QString Rowset::text(int row, int column) const
{
    return textOf(value(row, column));
}

QString Rowset::text(int row, const QString &label) const
{
    return text(row, requireColumn(label));
}

core::Decimal Rowset::amount(int row, int column) const
{
    const QVariant &v = value(row, column);
    if (v.typeId() == qMetaTypeId<core::Decimal>())
        return v.value<core::Decimal>();
    return core::Decimal::fromVariant(v);
}

core::Decimal Rowset::amount(int row, const QString &label) const
{
    return amount(row, requireColumn(label));
}

QDate Rowset::date(int row, int column) const
{
    const QVariant &v = value(row, column);
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    // Takes the date part as stored, without the conversion to local time that textOf makes.
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // SQLite hands dates out as their ISO text; the client's texts are "MM/dd/yyyy".
    const QDate iso = QDate::fromString(s.left(10), Qt::ISODate);
    // Only the first ten characters were parsed, so "2024-03-05 14:30:00" gives 5 March 2024.
    if (iso.isValid())
        return iso;
    // Text that fits neither form gives an invalid date, not an exception.
    return core::parseDateText(s).value_or(QDate());
}

QDate Rowset::date(int row, const QString &label) const
{
    return date(row, requireColumn(label));
}

qint64 Rowset::integer(int row, int column) const
{
    const QVariant &v = value(row, column);
    // units() counts fractions of one, so after rounding to a whole number the division by Unit is
    // exact: 2.6 becomes 3.
    if (v.typeId() == qMetaTypeId<core::Decimal>())
        return v.value<core::Decimal>().rounded(0).units() / core::Decimal::Unit;
    bool ok = false;
    const qint64 result = v.toLongLong(&ok);
    if (ok)
        return result;
    // Text such as "12.00" is no integer to Qt, so it is read as a Decimal and rounded.
    return core::Decimal::fromVariant(v).rounded(0).units() / core::Decimal::Unit;
}

qint64 Rowset::integer(int row, const QString &label) const
{
    return integer(row, requireColumn(label));
}

const QVariantList &Rowset::row(int row) const
{
    if (row < 0 || row >= m_rows.size())
        throw std::out_of_range("row " + std::to_string(row) + " is not in the result");
    return m_rows[row];
}

// The row is not compared with the columns; a value missing at its end shows up only when it is
// read.
void Rowset::appendRow(QVariantList values)
{
    m_rows.append(std::move(values));
}

} // namespace db
