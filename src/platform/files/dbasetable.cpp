/*
 * Turns queued rows into fixed-width dBase cells and writes them as one table through shapelib, or
 * returns them as text lines. Both outputs use the same cell formatter, so they agree on how a
 * value looks. Writing takes two passes: the cells are formatted first while problems collect, and
 * the disk is touched only when that list is empty. The table is then built under a dot-prefixed
 * temporary name in the target's folder and renamed to the target, so a failure midway leaves an
 * earlier file as it was.
 */
#include "platform/files/dbasetable.h"

#include "core/dates.h"
#include "core/decimal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <shapefil.h>

#include <cstdio>

namespace files {

void DbaseTable::addRow(const QString &who, const QList<QVariant> &values)
{
    m_rows.append(Row{who, values});
}

// A refused value is added to `problems` and comes back as blanks, so the caller can go on and
// collect the remaining problems in one run.
QByteArray DbaseTable::cell(const DbaseField &field, const QVariant &value, const QString &who, FileProblems &problems) const
{
    // Text of nothing but spaces counts as empty too, so it gives a blank cell and no problem,
    // even in a number or date field.
    const bool empty = value.isNull() || !value.isValid() || value.toString().trimmed().isEmpty();
    const int width = field.kind == DbaseField::Kind::Date ? 8 : field.width;
    if (empty)
        return QByteArray(width, ' ');
    switch (field.kind) {
    case DbaseField::Kind::Text: {
        QString text = value.toString().trimmed();
        if (!isLatin1(text)) {
            problems.add(who, field.name, QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(text));
            return QByteArray(width, ' ');
        }
        // The Latin-1 check above must come first: after it one QChar is one byte, so size() can
        // be compared with the width in bytes.
        if (text.size() > width) {
            if (m_uncut.contains(field.name, Qt::CaseInsensitive)) {
                problems.add(who, field.name, QStringLiteral("%1 is longer than %2 characters").arg(text).arg(width));
                return QByteArray(width, ' ');
            }
            // With width 5, "Santos" becomes "Santo" and no problem is recorded; a field named in
            // m_uncut has already returned above.
            text.truncate(width);
        }
        return text.leftJustified(width, u' ').toLatin1();
    }
    case DbaseField::Kind::Number: {
        const std::optional<core::Decimal> number = core::Decimal::parse(value.toString().trimmed(), core::Decimal::Scale);
        if (!number) {
            problems.add(who, field.name, QStringLiteral("%1 is not a number").arg(value.toString()));
            return QByteArray(width, ' ');
        }
        // The width is checked on the formatted text, sign and point included: 1234.5 with two
        // decimals becomes "1234.50", seven characters, and is refused in a field of six.
        const QString text = number->toString(field.decimals);
        if (text.size() > width) {
            problems.add(who, field.name, QStringLiteral("%1 is longer than %2 characters").arg(text).arg(width));
            return QByteArray(width, ' ');
        }
        return text.rightJustified(width, u' ').toLatin1();
    }
    case DbaseField::Kind::Date: {
        // A QDate is taken as it is. Other values go through their text: the first ten characters
        // are tried as an ISO date, so "2024-03-05T08:00:00" gives March 5, and only then does
        // parseDateText() get the whole text.
        QDate date = value.typeId() == QMetaType::QDate ? value.toDate() : QDate();
        if (!date.isValid()) {
            const QString text = value.toString().trimmed();
            date = QDate::fromString(text.left(10), Qt::ISODate);
            if (!date.isValid())
                date = core::parseDateText(text).value_or(QDate());
        }
        if (!date.isValid()) {
            problems.add(who, field.name, QStringLiteral("%1 is not a date").arg(value.toString()));
            return QByteArray(8, ' ');
        }
        return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    }
    }
    return QByteArray(width, ' ');
}

void DbaseTable::write(const QString &path) const
{
    // Every value first: nothing is written when one of them does not fit.
    FileProblems problems;
    QList<QList<QByteArray>> cells;
    cells.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        QList<QByteArray> out;
        // value(f) gives an invalid QVariant past the end of a short row, so missing values become
        // blanks; values beyond the last field are ignored.
        for (qsizetype f = 0; f < m_fields.size(); ++f)
            out << cell(m_fields.at(f), row.values.value(f), row.who, problems);
        cells << out;
    }
    problems.throwIfAny();

    const QFileInfo target(path);
    // The library names what it creates "<base>.dbf": a temporary base beside the target.
    const QString base = target.absoluteDir().filePath(QStringLiteral(".%1-%2")
                                                           .arg(target.completeBaseName(),
                                                                QUuid::createUuid().toString(QUuid::Id128)));
    const QString temporary = base + QStringLiteral(".dbf");
    // Does not return. It does not close the table, so a caller that holds an open handle must
    // close it first; the temporary file can then be removed.
    const auto fail = [&](const QString &why) {
        QFile::remove(temporary);
        throw std::runtime_error(QStringLiteral("The file %1 cannot be written: %2.")
                                     .arg(QDir::toNativeSeparators(path), why)
                                     .toStdString());
    };
    // The library strips the extension of the name it gets. The base itself contains a dot, so
    // ".tmp" is added to be stripped in its place. "LDID/87" puts the code page into the header
    // (87 is 0x57) instead of a .cpg file, which the rename below would not carry along.
    DBFHandle handle = DBFCreateEx(QFile::encodeName(base + QStringLiteral(".tmp")).constData(), "LDID/87");
    if (!handle)
        fail(QStringLiteral("the folder cannot be written"));
    const QDate date = m_headerDate.isValid() ? m_headerDate : core::today();
    // The library counts years from 1900: 2024 is passed as 124.
    DBFSetLastModifiedDate(handle, date.year() - 1900, date.month(), date.day());
    for (const DbaseField &field : m_fields) {
        const QByteArray name = field.name.left(10).toLatin1();
        char type = 'C';
        int width = field.width;
        int decimals = 0;
        if (field.kind == DbaseField::Kind::Number) {
            type = 'N';
            decimals = field.decimals;
        } else if (field.kind == DbaseField::Kind::Date) {
            type = 'D';
            // Must match the eight bytes that cell() makes for a date, whatever width the field
            // was given.
            width = 8;
        }
        if (DBFAddNativeFieldType(handle, name.constData(), type, width, decimals) < 0) {
            DBFClose(handle);
            fail(QStringLiteral("the field %1 cannot be made").arg(field.name));
        }
    }
    // Rows go in ascending order because the library adds a record only when its index equals the
    // current record count.
    for (qsizetype r = 0; r < cells.size(); ++r) {
        for (qsizetype f = 0; f < m_fields.size(); ++f) {
            QByteArray value = cells.at(r).at(f);
            if (!DBFWriteAttributeDirectly(handle, static_cast<int>(r), static_cast<int>(f), value.data())) {
                DBFClose(handle);
                fail(QStringLiteral("row %1 cannot be written").arg(r + 1));
            }
        }
    }
    // Closing writes the last record and the header, so it has to come before the rename.
    DBFClose(handle);
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        fail(QStringLiteral("the file cannot be put in place"));
}

QStringList DbaseTable::recordLines() const
{
    FileProblems ignored;
    QString names;
    // Names are padded to the width of their column but not cut to it: a six-letter name over a
    // field of width 1 pushes the following names to the right.
    for (const DbaseField &field : m_fields)
        names += field.name.left(10).leftJustified(field.kind == DbaseField::Kind::Date ? 8 : field.width) + QLatin1Char(' ');
    QStringList lines{names.trimmed()};
    for (const Row &row : m_rows) {
        QString line;
        for (qsizetype f = 0; f < m_fields.size(); ++f)
            line += QString::fromLatin1(cell(m_fields.at(f), row.values.value(f), row.who, ignored)) + QLatin1Char(' ');
        lines << line.trimmed();
    }
    return lines;
}

} // namespace files
