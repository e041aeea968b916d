/*
 * Describes the columns of the employee master record and supplies the shared steps for changing
 * that record and for finding the service row that applies on a day. A personnel update travels
 * from editableColumn, which admits the field name, through columnValue, which converts its text,
 * to writeMaster, which builds the SQL. A caller that changes a name through writeMaster must run
 * refreshSortName afterwards, because the sort name is computed from the stored names. The service
 * row functions build on one query, so an employee's row for a day is chosen by the same rule
 * everywhere they are used.
 */
#include "database/procedures/employees_support.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "database/procedures/period_support.h"
#include "platform/db/db.h"

#include <QDate>

#include <stdexcept>

namespace database::employees {

using namespace db;

// The kind letter steers both the checks in columnValue and the result type in columnTypeOf, so
// changing a letter changes which values are accepted. The list is static, which keeps references
// and pointers into it valid after the call.
const QList<MasterColumn> &recordColumns()
{
    static const QList<MasterColumn> columns{
        {"MasteralDate", 'D'},       {"LongevityDate", 'D'},      {"EffectivityDate", 'D'},
        {"PrevRate", 'N'},           {"NextRate", 'N'},           {"Empnum", 'K'},
        {"Lastname", 'T'},           {"Middlename", 'T'},         {"Firstname", 'T'},
        {"BirthPlace", 'T'},         {"BirthDate", 'D'},          {"ZIPCode", 'K'},
        {"Barangay", 'T'},           {"Street", 'T'},             {"GenderCode", 'K'},
        {"PositionCode", 'K'},       {"CivilStatusCode", 'K'},    {"DepartmentCode", 'K'},
        {"Height", 'T'},             {"Weight", 'T'},             {"NationalityCode", 'K'},
        {"ReligionCode", 'K'},       {"TaxStatus", 'K'},          {"DateEmployed", 'D'},
        {"EmploymentTypeCode", 'K'}, {"SpouseName", 'T'},         {"SpouseJob", 'T'},
        {"EmploymentMode", 'K'},     {"BloodTypeCode", 'K'},      {"IQRatingCode", 'K'},
        {"FatherName", 'T'},         {"MotherName", 'T'},         {"FatherJob", 'T'},
        {"MotherJob", 'T'},          {"FatherAddress", 'T'},      {"MotherAddress", 'T'},
        {"DateResigned", 'D'},       {"ReasonResigned", 'T'},     {"Commendation", 'T'},
        {"SalaryGrade", 'T'},        {"SalGradeStep", 'T'},       {"MaidenName", 'T'},
        {"FatherBirthPlace", 'T'},   {"MotherBirthPlace", 'T'},   {"EmployeeStatusCode", 'K'},
        {"MinuteRate", 'N'},         {"HourRate", 'N'},           {"DayRate", 'N'},
        {"MonthRate", 'N'},          {"DMark", 'T'},              {"Children", 'T'},
        {"ReportGroupCode", 'K'},    {"SalarySchemeCode", 'K'},   {"HomeNum", 'T'},
        {"BusinessNum", 'T'},        {"MobileNum", 'T'},          {"FaxNum", 'T'},
        {"EmailAdd", 'T'},           {"Website", 'T'},            {"OtherNum", 'T'},
        {"PersonName", 'T'},         {"PersonNum", 'T'},          {"GSNumber", 'T'},
        {"TIN", 'T'},                {"PHICNumber", 'T'},         {"PRCNumber", 'T'},
        {"PagNumber", 'T'},          {"PeraaNumber", 'T'},        {"BankAccount", 'T'},
        {"Page", 'T'},               {"NatureCode", 'K'},         {"SalStepDate", 'D'},
        {"NameTitle", 'T'},          {"PositionTitle", 'T'},      {"Item", 'T'},
        {"SectionCode", 'K'},        {"ComputeTax", 'S'},         {"ComputeSSS", 'S'},
        {"ComputePHIC", 'S'},        {"ComputePAGIBIG", 'S'},     {"Compute13thMonth", 'S'},
        {"ComputeUnion", 'S'},       {"ComputeUnionAgency", 'S'}, {"ComputePERA", 'S'},
        {"ComputeSkip", 'S'},        {"MinuteRate2", 'N'},        {"HourRate2", 'N'},
        {"DayRate2", 'N'},           {"MonthRate2", 'N'},         {"IsCash", 'B'},
        {"MinuteRate3", 'N'},        {"HourRate3", 'N'},          {"DayRate3", 'N'},
        {"MonthRate3", 'N'},         {"LinkNum", 'K'},            {"ComputeLongevity", 'S'},
        {"ComputeRetirement", 'S'},  {"MI", 'T'},                 {"ContractStart", 'D'},
        {"ContractEnd", 'D'},        {"Masteral", 'B'},           {"Remarks", 'T'},
        {"YearDays", 'I'},           {"VacationLeave", 'N'},      {"SickLeave", 'N'},
        {"PRCExpiryDate", 'D'},      {"CasualDate", 'D'},         {"ProbationaryDate", 'D'},
        {"RegularizationDate", 'D'}, {"RLEDayRate", 'N'},         {"RLEHourRate", 'N'},
        {"RLEMinuteRate", 'N'},      {"RLEOverloadDayRate", 'N'}, {"RLEOverloadHourRate", 'N'},
        {"RLEOverloadMinuteRate", 'N'}, {"MachineNum", 'K'},
    };
    return columns;
}

const QList<MasterColumn> &editableColumns()
{
    // Everything the employee file's six saves write; not the key, the computation switches, the
    // remarks of data entry, the year days or the RLE rates, which other windows own.
    static const QList<MasterColumn> columns = [] {
        // The comparison below is case-sensitive, so a name here must be spelt exactly as in
        // recordColumns or the column stays editable. These 21 names taken from 116 leave 95
        // editable columns.
        static const QStringList notEdited{
            QStringLiteral("Empnum"),           QStringLiteral("ComputeTax"),         QStringLiteral("ComputeSSS"),
            QStringLiteral("ComputePHIC"),      QStringLiteral("ComputePAGIBIG"),     QStringLiteral("Compute13thMonth"),
            QStringLiteral("ComputeUnion"),     QStringLiteral("ComputeUnionAgency"), QStringLiteral("ComputePERA"),
            QStringLiteral("ComputeSkip"),      QStringLiteral("ComputeLongevity"),   QStringLiteral("ComputeRetirement"),
            QStringLiteral("IsCash"),           QStringLiteral("Remarks"),            QStringLiteral("YearDays"),
            QStringLiteral("RLEDayRate"),       QStringLiteral("RLEHourRate"),        QStringLiteral("RLEMinuteRate"),
            QStringLiteral("RLEOverloadDayRate"), QStringLiteral("RLEOverloadHourRate"),
            QStringLiteral("RLEOverloadMinuteRate")};
        QList<MasterColumn> list;
        // Filtering the full list keeps each kind letter in one place. It also means that a column
        // added to recordColumns becomes mergeable unless it is listed above too.
        for (const MasterColumn &c : recordColumns()) {
            if (!notEdited.contains(QString::fromLatin1(c.name)))
                list << c;
        }
        return list;
    }();
    return columns;
}

// The pointer leads into the static list, so the caller does not own it. Its name has the list's
// spelling, whatever was asked for: " lastname " finds "Lastname".
const MasterColumn *editableColumn(const QString &name)
{
    for (const MasterColumn &c : editableColumns()) {
        if (name.trimmed().compare(QLatin1StringView(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    }
    return nullptr;
}

ColumnType columnTypeOf(char kind)
{
    // Codes and plain texts both fall to the default and travel as text.
    switch (kind) {
    case 'D':
        return ColumnType::Date;
    case 'N':
        return ColumnType::Numeric;
    case 'I':
    case 'S':
    case 'B':
        return ColumnType::Integer;
    default:
        return ColumnType::Text;
    }
}

// The exception texts are sentence endings, such as "is not a date", so that a caller can put the
// field and value in front of them.
QVariant columnValue(const MasterColumn &column, const QString &text)
{
    const QString trimmed = text.trimmed();
    switch (column.kind) {
    case 'K':
        return core::codeKey(text);
    case 'D': {
        // A blank date or the empty input mask becomes a null of date type, which clears the
        // column instead of failing.
        if (trimmed.isEmpty() || trimmed == u"--/--/----")
            return QVariant(QMetaType::fromType<QDate>());
        // ISO text such as 2024-06-30 is tried first; parseDateText is the fallback for other
        // spellings. If neither gives a valid date, the value is refused.
        QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (!date.isValid()) {
            const auto parsed = core::parseDateText(trimmed);
            if (parsed)
                date = *parsed;
        }
        if (!date.isValid())
            throw std::invalid_argument("is not a date");
        return date;
    }
    case 'N': {
        // A blank amount is stored as zero, not as null.
        if (trimmed.isEmpty())
            return QVariant::fromValue(core::Decimal());
        const auto value = core::Decimal::parse(trimmed);
        if (!value)
            throw std::invalid_argument("is not a number");
        return QVariant::fromValue(*value);
    }
    case 'I':
    case 'S':
    case 'B': {
        const auto value = core::readInteger(trimmed.isEmpty() ? QStringLiteral("0") : trimmed);
        // The upper limit depends on the kind: 2 for a switch, 1 for a 0/1 column and 366 for a
        // day count. So "2" passes for kind S and is refused for kind B, while blank text counts
        // as 0.
        const qint64 highest = column.kind == 'S' ? 2 : column.kind == 'B' ? 1 : 366;
        if (!value || *value < 0 || *value > highest)
            throw std::invalid_argument(column.kind == 'I' ? "is not a number of days" : "is not a switch value");
        return QVariant(*value);
    }
    // Plain text goes back untrimmed, so blanks typed at its ends are kept.
    default:
        return text;
    }
}

// Tries the update first and turns to the insert only when no row was hit. The column names go
// into the SQL as text, so they must come from fixed lists, and `columns` and `values` must have
// the same length and order.
bool writeMaster(const ProcedureContext &c, const QString &empnum, const QStringList &columns, const Values &values,
                 bool insertWhenMissing)
{
    QStringList sets;
    for (const QString &name : columns)
        sets << name + QStringLiteral(" = ?");
    Values params = values;
    // Who changed the record last, as a save from the employee file shown before names him.
    if (!columns.contains(QStringLiteral("EncodedBy"), Qt::CaseInsensitive)) {
        // Added only when the caller does not set EncodedBy itself; naming the column twice in one
        // SET would be an error.
        sets << QStringLiteral("EncodedBy = ?");
        params << period::userOf(c);
    }
    // The employee number is bound last because the WHERE placeholder follows those of the SET
    // list.
    params << empnum;
    const int changed = c.execute(QStringLiteral("UPDATE tbcMaster SET %1, RowVersion = RowVersion + 1, "
                                                 "UpdatedAt = CURRENT_TIMESTAMP WHERE Empnum = ?")
                                      .arg(sets.join(QStringLiteral(", "))),
                                  params);
    if (changed > 0)
        return true;
    if (!insertWhenMissing)
        return false;
    QStringList marks;
    // The loop runs to columns.size() inclusive to add a mark for Empnum: 11 columns need 12
    // marks.
    for (int i = 0; i <= columns.size(); ++i)
        marks << QStringLiteral("?");
    Values insert{empnum};
    insert += values;
    c.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, %1) VALUES (%2)")
                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              insert);
    return true;
}

void refreshSortName(const ProcedureContext &c, const QString &empnum)
{
    // The names are read back from the table because a merge may have changed just one of the
    // three.
    const Rowset names = c.query(QStringLiteral("SELECT Lastname, Firstname, Middlename FROM tbcMaster WHERE Empnum = ?"),
                                 {empnum}, {col("Lastname"), col("Firstname"), col("Middlename")});
    if (names.isEmpty())
        return;
    // SortNameOf takes last, first and middle name in that order, the same as in the
    // identification save. RowVersion is left alone, since the write before this one has already
    // raised it.
    c.execute(QStringLiteral("UPDATE tbcMaster SET SortName = ? WHERE Empnum = ?"),
              {core::SortNameOf(names.text(0, 0), names.text(0, 1), names.text(0, 2)), empnum});
}

db::Rowset serviceRowsInForce(db::Db &db, const QDate &day, const QStringList &columns, const QList<db::Column> &types,
                              const QString &filter, const db::Values &filterValues)
{
    // No types: the rows as the statement labels them (the caller takes each value by its name).
    QList<db::Column> rowTypes;
    // The query selects Empnum ahead of the caller's columns, so its type has to lead the list
    // too.
    if (!types.isEmpty())
        rowTypes = QList<db::Column>{db::col("Empnum")} + types;
    // The brackets around the two DateEnd conditions matter: without them the OR would let rows
    // escape the start date test and the filter. The two days are bound before the filter's
    // values, in placeholder order.
    const db::Rowset rows =
        db.query(QStringLiteral("SELECT Empnum, %1 FROM tbpServiceRecord WHERE DateStart <= ? AND (DateEnd IS NULL OR "
                                "DateEnd >= ?)%2 ORDER BY Empnum, DateStart DESC, ServiceId DESC")
                     .arg(columns.join(QStringLiteral(", ")), filter),
                 db::Values{day, day} + filterValues, rowTypes);
    db::Rowset inForce(rows.columns());
    for (int i = 0; i < rows.size(); ++i) {
        // The sort puts an employee's latest start first, so the first row of each number is kept
        // and its followers are skipped. The check relies on rows of one employee standing
        // together.
        if (i > 0 && rows.text(i, 0) == rows.text(i - 1, 0))
            continue;
        inForce.appendRow(rows.row(i));
    }
    return inForce;
}

db::Rowset serviceRowOf(db::Db &db, const QString &empnum, const QDate &day, const QList<db::Column> &columns)
{
    QStringList names;
    for (const db::Column &column : columns)
        names << column.label;
    const db::Rowset inForce = serviceRowsInForce(db, day, names, columns, QStringLiteral(" AND Empnum = ?"), {empnum});
    db::Rowset row(columns);
    // mid(1) drops the leading Empnum so that the values line up with `columns`. Without a row in
    // force, the caller gets an empty set that still has its columns.
    if (!inForce.isEmpty())
        row.appendRow(inForce.row(0).mid(1));
    return row;
}

QDate serviceDayOfHalf(const QDate &halfDate, bool monthlyPeriod)
{
    // In a monthly period 15 February 2024 becomes 29 February 2024; otherwise the date is
    // returned unchanged.
    return monthlyPeriod ? QDate(halfDate.year(), halfDate.month(), halfDate.daysInMonth()) : halfDate;
}

} // namespace database::employees
