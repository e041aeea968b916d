/*
 * Gives access by attribute name to employee rows of a query result, and collects them with each
 * employee number allowed once. Names are resolved in two steps: an attribute name gives a
 * position in AttributeNames, and a column list built once per result gives the column at that
 * position. The list is shared by the employees read from that result, so each holds only its row
 * and a pointer. clsProcessCollection::fromList ties this together and is the path for loading a
 * whole result.
 */
#include "payroll_run/clsprocessemployee.h"
#include "core/formats.h"

#include "platform/db/rowset.h"

#include <QHash>
#include <QSet>

#include <string>

// The order defines the positions used by columnsOf and positionOf. Both read this same list, so
// they stay in step when a name is added; a name not listed here cannot be reached through
// value().
const QStringList &clsProcessEmployee::AttributeNames()
{
    static const QStringList names{
        QStringLiteral("EmpNum"),           QStringLiteral("LinkNum"),           QStringLiteral("Lastname"),
        QStringLiteral("Firstname"),        QStringLiteral("Middlename"),        QStringLiteral("BirthDate"),
        QStringLiteral("GenderCode"),       QStringLiteral("CivilStatusCode"),   QStringLiteral("PositionCode"),
        QStringLiteral("TaxStatus"),        QStringLiteral("DateEmployed"),      QStringLiteral("DepartmentCode"),
        QStringLiteral("EmploymentTypeCode"), QStringLiteral("EmploymentMode"),  QStringLiteral("DateResigned"),
        QStringLiteral("SalaryGrade"),      QStringLiteral("SalGradeStep"),      QStringLiteral("EmployeeStatusCode"),
        QStringLiteral("MinuteRate"),       QStringLiteral("HourRate"),          QStringLiteral("DayRate"),
        QStringLiteral("MonthRate"),        QStringLiteral("ReportGroupCode"),   QStringLiteral("SalarySchemeCode"),
        QStringLiteral("GSNumber"),         QStringLiteral("TIN"),               QStringLiteral("PHICNumber"),
        QStringLiteral("PRCNumber"),        QStringLiteral("PagNumber"),         QStringLiteral("BankAccount"),
        QStringLiteral("Page"),             QStringLiteral("NatureCode"),        QStringLiteral("Item"),
        QStringLiteral("PrevRate"),         QStringLiteral("NextRate"),          QStringLiteral("EffectivityDate"),
        QStringLiteral("LongevityDate"),    QStringLiteral("MasteralDate"),      QStringLiteral("SectionCode"),
        QStringLiteral("ComputeTax"),       QStringLiteral("ComputeSSS"),        QStringLiteral("ComputePHIC"),
        QStringLiteral("ComputePAGIBIG"),   QStringLiteral("Compute13thMonth"),  QStringLiteral("ComputeUnion"),
        QStringLiteral("ComputePERA"),      QStringLiteral("ComputeSkip"),       QStringLiteral("ComputeLongevity"),
        QStringLiteral("MinuteRate2"),      QStringLiteral("HourRate2"),         QStringLiteral("DayRate2"),
        QStringLiteral("MonthRate2"),       QStringLiteral("MinuteRate3"),       QStringLiteral("HourRate3"),
        QStringLiteral("DayRate3"),         QStringLiteral("MonthRate3"),        QStringLiteral("ComputeUnionAgency")};
    return names;
}

// Entry i is the result's column for attribute i: if Lastname, at position 2, is column 5 of the
// result, entry 2 is 5. A negative entry marks an attribute that the result does not have.
std::shared_ptr<const QList<int>> clsProcessEmployee::columnsOf(const db::Rowset &list)
{
    auto columns = std::make_shared<QList<int>>();
    for (const QString &name : AttributeNames())
        *columns << list.columnIndex(name);
    return columns;
}

// The column list must have been built from the same result as the row. Passing it in spares a
// name lookup per employee.
clsProcessEmployee clsProcessEmployee::fromColumns(const db::Rowset &list, int row,
                                                   const std::shared_ptr<const QList<int>> &columns)
{
    clsProcessEmployee e;
    e.m_row = list.row(row);
    // Checked once here so that at() can index the row without a test of its own. Negative entries
    // pass, because at() answers those without touching the row.
    for (int column : *columns)
        if (column >= e.m_row.size())
            throw std::out_of_range("column " + std::to_string(column) + " is not in the result");
    e.m_columns = columns;
    return e;
}

// Builds a new column list on each call, which suits a single row; for many rows, build it once
// and call fromColumns as fromList does.
clsProcessEmployee clsProcessEmployee::fromRow(const db::Rowset &list, int row)
{
    return fromColumns(list, row, columnsOf(list));
}

namespace {

// Returns -1 for an unknown name, which at() turns into an invalid variant. The table is built on
// first use and only read afterwards.
qsizetype positionOf(const QString &attribute)
{
    static const QHash<QString, qsizetype> positions = [] {
        QHash<QString, qsizetype> p;
        for (qsizetype i = 0; i < clsProcessEmployee::AttributeNames().size(); ++i)
            p.insert(clsProcessEmployee::AttributeNames().at(i), i);
        return p;
    }();
    return positions.value(attribute, -1);
}

} // namespace

// Keeps two kinds of absence apart: an unknown attribute, or an employee without a column list,
// gives an invalid QVariant, while a known attribute missing from the result gives an empty
// string.
QVariant clsProcessEmployee::at(qsizetype position) const
{
    if (position < 0 || !m_columns || position >= m_columns->size())
        return QVariant();
    const int column = m_columns->at(position);
    return column < 0 ? QVariant(QString()) : m_row.at(column);
}

QVariant clsProcessEmployee::value(const QString &attribute) const
{
    return at(positionOf(attribute));
}

// Returns one value per name, in the order asked; an unknown name still takes its place as an
// invalid variant, so callers can rely on the index.
QVariantList clsProcessEmployee::values(const QStringList &names) const
{
    // The positions of the last list of names asked for (the run asks for the same one each time).
    thread_local QStringList lastNames;
    // Positions refer to AttributeNames and not to any result's columns, so they remain right for
    // employees from different results. Being per thread, the cache needs no lock.
    thread_local QList<qsizetype> lastPositions;
    if (lastNames != names) {
        lastPositions.clear();
        for (const QString &name : names)
            lastPositions << positionOf(name);
        lastNames = names;
    }
    QVariantList out;
    out.reserve(lastPositions.size());
    for (qsizetype i : std::as_const(lastPositions))
        out << at(i);
    return out;
}

// The name parts are passed first, middle, last, whereas AttributeNames lists the last name first.
QString clsProcessEmployee::DisplayName() const
{
    return core::FormatPersonName(1, text(QStringLiteral("Firstname")), text(QStringLiteral("Middlename")),
                                  text(QStringLiteral("Lastname")));
}

// The duplicate test comes before either container changes, so a refused employee leaves the
// collection as it was.
void clsProcessCollection::Add(const clsProcessEmployee &employee)
{
    const QString number = employee.EmpNum();
    if (m_numbers.contains(number))
        throw DuplicateEmployee(QStringLiteral("Employee %1 is listed twice.").arg(number).toStdString());
    m_numbers.insert(number);
    m_items << employee;
}

// Both containers must be emptied together; numbers left behind would make Add refuse employees
// who are no longer in the collection.
void clsProcessCollection::Clear()
{
    m_items.clear();
    m_numbers.clear();
}

// Rows keep the order of the result. A duplicate number or a column out of range throws out of
// here, so the caller never receives a partly filled collection.
clsProcessCollection clsProcessCollection::fromList(const db::Rowset &list)
{
    clsProcessCollection c;
    c.m_items.reserve(list.size());
    c.m_numbers.reserve(list.size());
    const auto columns = clsProcessEmployee::columnsOf(list);
    for (int i = 0; i < list.size(); ++i)
        c.Add(clsProcessEmployee::fromColumns(list, i, columns));
    return c;
}
