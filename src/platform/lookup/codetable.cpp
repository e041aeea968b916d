/*
 * Reads and writes the rows of one code table, with SQL put together from the definition's table
 * and column names and with bound values. The extra columns are walked in the same order wherever
 * a statement, its values or its result is handled, and position alone ties them together. insert
 * and update first send the row through normalised, which cleans and checks it, and then work in a
 * transaction that is committed as the last step. A refusal throws CodeTableError before that
 * commit. Updates and deletes carry the version the row was read at, so that a change made by
 * someone else in between is noticed.
 */
#include "platform/lookup/codetable.h"

#include "core/formats.h"
#include "core/typedtext.h"

#include "platform/db/calls.h"
#include "platform/db/loadedrows.h"
#include "platform/db/versionedwrite.h"

#include <QDate>

namespace lookup {

namespace {

using db::Column;
using db::ColumnType;
using Kind = ExtraField::Kind;

// Code, Choice and Text fields are all held as text and share the default.
ColumnType columnType(Kind kind)
{
    switch (kind) {
    case Kind::Integer:
        return ColumnType::Integer;
    case Kind::Flag:
        return ColumnType::Flag;
    case Kind::Date:
        return ColumnType::Date;
    default:
        return ColumnType::Text;
    }
}

} // namespace

CodeTable::CodeTable(const MemberDefinition &definition, db::Calls &calls) : m_definition(definition), m_calls(calls) {}

// 25 December 2024 gives "20241225", so ordering by code is also ordering by date. An invalid date
// gives an empty code.
QString CodeTable::holidayCode(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyyMMdd")) : QString();
}

// Shared by the SELECT of rows and the INSERT, which is why RowVersion is not in it: rows adds
// that column itself. Code, Description and Status take positions 0 to 2 and the extras start at
// 3.
QString CodeTable::columnList() const
{
    QString list = QStringLiteral("Code, Description, Status");
    for (const ExtraField &f : m_definition.extras)
        list += QStringLiteral(", ") + f.column;
    return list;
}

QString CodeTable::userCode() const
{
    return core::codeKey(m_calls.context().userCode);
}

QList<PickRow> CodeTable::rows()
{
    QList<Column> columns = {{QStringLiteral("Code"), ColumnType::Text},
                             {QStringLiteral("Description"), ColumnType::Text},
                             {QStringLiteral("Status"), ColumnType::Flag}};
    for (const ExtraField &f : m_definition.extras)
        columns << Column{f.column, columnType(f.kind)};
    // Must come last, as in the SELECT below. With two extras, they stand at 3 and 4 and the
    // version at 5.
    columns << Column{QStringLiteral("RowVersion"), ColumnType::Integer};
    // The table name and columns are the program's own constants (MemberDefinition), never input.
    const db::Rowset set = m_calls.query(
        QStringLiteral("SELECT %1, RowVersion FROM %2 ORDER BY Code").arg(columnList(), m_definition.table), {}, columns);
    QList<PickRow> list;
    list.reserve(set.size());
    for (int i = 0; i < set.size(); ++i) {
        PickRow r;
        r.code = set.text(i, 0);
        r.description = set.text(i, 1);
        r.active = set.text(i, 2) == u"1";
        for (int c = 0; c < m_definition.extras.size(); ++c)
            r.extras.insert(m_definition.extras.at(c).column, set.value(i, 3 + c));
        r.version = set.integer(i, 3 + static_cast<int>(m_definition.extras.size()));
        if (!m_definition.descriptionSuffix.isEmpty()) {
            const QString suffix = r.extras.value(m_definition.descriptionSuffix).toString().trimmed();
            if (!suffix.isEmpty())
                r.description += QStringLiteral(", ") + suffix;
        }
        list << r;
    }
    return list;
}

// Reads the whole table and picks one row, which therefore has the same extras and version as a
// row of the list. The comparison is exact, against the code as codeKey forms it.
std::optional<PickRow> CodeTable::row(const QString &code)
{
    const QString wanted = core::codeKey(code);
    for (const PickRow &r : rows()) {
        if (r.code == wanted)
            return r;
    }
    return std::nullopt;
}

PickRow CodeTable::normalised(const PickRow &row, bool inserting) const
{
    PickRow r = row;
    r.code = core::codeKey(r.code);
    r.description = r.description.trimmed();
    // Only a new holiday takes its code from the date, and this replaces whatever code was typed.
    // On an update the code stays, because it is what finds the stored row. This has to come
    // before the check for an empty code.
    if (m_definition.codeIsDate && inserting) {
        const QDate date = r.extras.value(QStringLiteral("HolidayDate")).toDate();
        if (!date.isValid())
            throw CodeTableError(QStringLiteral("Enter the date of the holiday."));
        r.code = holidayCode(date);
    }
    if (r.code.isEmpty())
        throw CodeTableError(QStringLiteral("Enter the code."));
    if (r.description.isEmpty())
        throw CodeTableError(QStringLiteral("Enter the description."));
    for (const ExtraField &f : m_definition.extras) {
        const QVariant v = r.extras.value(f.column);
        switch (f.kind) {
        case Kind::Code:
        case Kind::Choice:
            // The cleaned value is put back first, so the checks below test exactly what will be
            // stored. Choices must therefore be listed in the form codeKey gives. A Code field may
            // stay empty, but a Choice field only if its choices contain an empty entry.
            r.extras[f.column] = core::codeKey(v.toString());
            if (f.kind == Kind::Choice && !f.choices.contains(r.extras[f.column].toString()))
                throw CodeTableError(QStringLiteral("%1 is not one of the choices.").arg(f.label.trimmed()));
            // A code of another table names one that is stored there (the table is the program's own).
            if (const QString given = r.extras[f.column].toString(); !f.codeOf.isEmpty() && !given.isEmpty()
                && m_calls.query(QStringLiteral("SELECT 1 FROM %1 WHERE Code = ?").arg(f.codeOf), {given}).isEmpty())
                throw CodeTableError(QStringLiteral("%1 %2 does not exist.").arg(f.label.trimmed(), given));
            break;
        case Kind::Text:
            r.extras[f.column] = v.toString().trimmed();
            break;
        case Kind::Integer:
            // A value that cannot be read as a number becomes 0.
            r.extras[f.column] = v.toInt();
            break;
        case Kind::Flag:
            // The || binds tighter than the ?:, so both tests together decide between 1 and 0.
            r.extras[f.column] = v.toBool() || v.toString() == u"1" ? 1 : 0;
            break;
        case Kind::Date:
            // A missing or unreadable date becomes an empty QDate, so the field holds a date type
            // in either case.
            r.extras[f.column] = v.toDate().isValid() ? QVariant(v.toDate()) : QVariant(QDate());
            break;
        }
    }
    return r;
}

// Gives the values in the order of the extras, which must match columnList for an insert and the
// SET list for an update.
QVariantList CodeTable::values(const PickRow &r) const
{
    QVariantList list;
    for (const ExtraField &f : m_definition.extras)
        list << r.extras.value(f.column);
    return list;
}

QString CodeTable::insert(const PickRow &row)
{
    // Checks the input before the transaction opens, so a missing code or description is refused
    // without starting one.
    const PickRow r = normalised(row, true);
    QString placeholders;
    // Adds one mark for each extra. With two extras the INSERT has six marks: code, description,
    // status, the two extras and the user.
    for (int i = 0; i < m_definition.extras.size(); ++i)
        placeholders += QStringLiteral(", ?");
    db::Transaction tx(m_calls);
    // Looked up first so that the refusal can name the description the code already has.
    const db::Rowset existing = m_calls.query(
        QStringLiteral("SELECT Description FROM %1 WHERE Code = ?").arg(m_definition.table), {r.code});
    if (!existing.isEmpty())
        throw CodeTableError(QStringLiteral("The code %1 exists already (%2).").arg(r.code, existing.text(0, 0)));
    m_calls.query(QStringLiteral("INSERT INTO %1 (%2, UpdatedBy, UpdatedAt) VALUES (?, ?, ?%3, ?, CURRENT_TIMESTAMP)")
                      .arg(m_definition.table, columnList(), placeholders),
                  QVariantList{r.code, r.description, r.active ? 1 : 0} + values(r) + QVariantList{userCode()});
    tx.commit();
    return r.code;
}

void CodeTable::update(const PickRow &row)
{
    PickRow r = normalised(row, false);
    // Description is at position 0 and the Text extras follow from 1. The SELECT, its column shape
    // and the loop that restores the texts all rely on this.
    QStringList texts{QStringLiteral("Description")};
    for (const ExtraField &f : m_definition.extras) {
        if (f.kind == Kind::Text)
            texts << f.column;
    }
    // Opened before the stored texts are read, so that reading and writing them belong to one
    // transaction.
    db::Transaction tx(m_calls);
    QList<db::Column> shape;
    for (const QString &column : texts)
        shape << Column{column, ColumnType::Text};
    const db::Rowset stored = m_calls.query(
        QStringLiteral("SELECT %1 FROM %2 WHERE Code = ?").arg(texts.join(QStringLiteral(", ")), m_definition.table),
        {r.code}, shape);
    if (stored.isEmpty())
        throw CodeTableError(QStringLiteral("The code %1 does not exist any more.").arg(r.code));
    // A text the clerk left as it was is written back exactly as stored (a blank at its end kept).
    r.description = core::savedText(r.description, stored.text(0, 0));
    for (int i = 1; i < texts.size(); ++i)
        r.extras[texts.at(i)] = core::savedText(r.extras.value(texts.at(i)).toString(), stored.text(0, i));
    // Written only where it changes, and only at the version the clerk's window read.
    QStringList sets{QStringLiteral("Description = ?"), QStringLiteral("Status = ?")};
    // Follows the order of values(r), after Description and Status; a different order would write
    // values into the wrong columns.
    for (const ExtraField &f : m_definition.extras)
        sets << QStringLiteral("%1 = ?").arg(f.column);
    const db::VersionedWrite w{m_definition.table, QStringLiteral("UpdatedBy"), QStringLiteral("UpdatedAt"), sets,
                               QVariantList{r.description, r.active ? 1 : 0} + values(r), QStringLiteral("Code = ?"),
                               {r.code}, r.version};
    // Stale and Missing leave by an exception, before the commit. Unchanged counts as success:
    // saving a row without edits is no error.
    switch (db::writeVersioned(m_calls, w)) {
    case db::WriteOutcome::Stale:
        throw CodeTableError(changedText(r.code));
    case db::WriteOutcome::Missing:
        throw CodeTableError(QStringLiteral("The code %1 does not exist any more.").arg(r.code));
    case db::WriteOutcome::Written:
    case db::WriteOutcome::Unchanged:
        break;
    }
    tx.commit();
}

QString CodeTable::changedText(const QString &code)
{
    return db::changedSinceShownText(QStringLiteral("The code %1 of %2").arg(code, m_definition.caption),
                                     db::lastWriter(m_calls, m_definition.table, code));
}

// Stops at the first reference that has the code, so the text names one place even when there are
// more. One row is enough to prove use, hence the LIMIT 1.
QString CodeTable::whereUsed(const QString &code)
{
    const QString wanted = core::codeKey(code);
    for (const Reference &ref : m_definition.references) {
        const db::Rowset used = m_calls.query(
            QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(ref.table, ref.column), {wanted});
        if (!used.isEmpty())
            return QStringLiteral("%1 (%2)").arg(ref.where, ref.table);
    }
    return {};
}

void CodeTable::remove(const QString &code, qint64 version)
{
    const QString wanted = core::codeKey(code);
    // The search for uses and the delete share one transaction.
    db::Transaction tx(m_calls);
    const QString where = whereUsed(wanted);
    if (!where.isEmpty())
        throw CodeTableError(QStringLiteral("The code %1 cannot be deleted: it is used in %2.").arg(wanted, where));
    // Without a version the code is deleted as it stands, and a code already gone passes quietly.
    // With one, RETURNING gives back a row only if something was deleted. An empty result means
    // the code has either changed or gone, and the stored version tells which: 0 means gone, which
    // is accepted.
    if (version <= 0) {
        m_calls.query(QStringLiteral("DELETE FROM %1 WHERE Code = ?").arg(m_definition.table), {wanted});
    } else if (m_calls
                   .query(QStringLiteral("DELETE FROM %1 WHERE Code = ? AND RowVersion = ? RETURNING 1").arg(m_definition.table),
                          {wanted, version}, {Column{QStringLiteral("x"), ColumnType::Integer}})
                   .isEmpty()) {
        // Changed since the list showed it (or removed: nothing to refuse then).
        if (db::storedVersion(m_calls, m_definition.table, QStringLiteral("Code = ?"), {wanted}) != 0)
            throw CodeTableError(changedText(wanted));
    }
    tx.commit();
}

} // namespace lookup
