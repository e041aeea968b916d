// The payroll-code procedures: the build file (listing by sort mode, save, delete, projected-tax
// marks), the withholding-tax table of a pay cycle, and the dated government tables (schedule dates
// and the loads of the SSS, PhilHealth, annual-tax and salary-grade tables, and the salary-grade
// table's save).

#include "database/procedures/subsystems.h"

#include "core/formats.h"
#include "database/procedures/period_support.h"
#include "database/procedures/rowversions.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/versionedwrite.h"

#include <algorithm>

namespace database {

namespace {

using namespace db;
using core::Figure;

// Title handed to each refusal of the build-file procedures below; the salary-grade save uses its
// own.
const QString kBuildTitle = QStringLiteral("Employee Builds");

// The build file's columns in the order of the listing and of the save's arguments.
// T text, K letter or code (upper-cased), N number, F flag "1"/"0".
struct BuildColumn {
    const char *name;
    char kind;
};

// One table drives the select list, the declared result columns, the registered save arguments and
// the save's SQL, so position is meaning here. Code must stay at 0 (the key the update skips),
// Journal Group at 15 (the save addresses it by that number), and the first sixteen entries are
// the ones a sort mode can name. A column put in the middle shifts both the sort modes and the
// argument numbers that callers pass.
constexpr BuildColumn kBuild[] = {
    {"Code", 'K'},           {"Description", 'T'},      {"ShortName", 'T'},        {"ClassType", 'K'},
    {"TaxType", 'K'},        {"PayType", 'K'},          {"Rate", 'N'},             {"EmployerRate", 'N'},
    {"Maximum", 'N'},        {"Status", 'F'},           {"WorkType", 'K'},         {"PayScheme", 'K'},
    {"In13thMonth", 'F'},    {"Minimum", 'N'},          {"ReportType", 'K'},       {"JournalGroup", 'K'},
    {"Department", 'K'},     {"Position", 'K'},         {"Section", 'K'},          {"Division", 'K'},
    {"EmploymentNature", 'K'}, {"SalaryScheme", 'K'},   {"EmploymentType", 'K'},   {"TakenToVoucher", 'F'},
    {"AddRate1", 'N'},       {"AddRate2", 'N'},         {"AddRate3", 'N'},         {"AddRate4", 'N'},
    {"InRetroComputation", 'F'},
};
constexpr int kBuildColumns = static_cast<int>(std::size(kBuild));
// Stops the build when a column is added or dropped, since the save finds IsNew at argument 29 and
// RowVersion at argument 30 by counting from this number.
static_assert(kBuildColumns == 29);

QString buildName(int i)
{
    return QString::fromLatin1(kBuild[i].name);
}

// Only kind N becomes a numeric column; flags and codes travel as text, which is why the sort
// below can compare them as strings.
QList<Column> buildColumns()
{
    QList<Column> columns;
    for (const BuildColumn &c : kBuild)
        columns << col(QString::fromLatin1(c.name), c.kind == 'N' ? ColumnType::Numeric : ColumnType::Text);
    return columns;
}

// The listing's columns: the build file's, then the version of each code as listed (what its save
// and its deletion are held to).
QList<Column> buildListColumns()
{
    return buildColumns() << col(QStringLiteral("RowVersion"), ColumnType::Integer);
}

// Builds the select list in kBuild order, so that column i of a fetched row is kBuild[i].
QString buildColumnList()
{
    QStringList names;
    for (int i = 0; i < kBuildColumns; ++i)
        names << buildName(i);
    return names.join(QStringLiteral(", "));
}

// Every code of the build file, ordered by column N of the listing (numbers as numbers, texts by
// their characters), ties by Code. Sorted here so that both databases give one order.
Rowset getPayrollBuild(ProcedureContext &c)
{
    // The sort mode arrives as text, so it is converted and range-checked here before it indexes
    // kBuild and the fetched rows. Text that is no number, an empty one included, is thrown back
    // with the rejected value quoted.
    const QString modeText = c.text(0).trimmed();
    bool ok = false;
    const int mode = modeText.toInt(&ok);
    // The upper bound 15 is the index of JournalGroup: the columns after it are listed but cannot
    // be sorted on.
    if (!ok || mode < 0 || mode > 15)
        throw DbError("sp_GetPayrollBuild: argument 1 (SortMode) must be 0 to 15: '" + modeText.toStdString() + "'");
    const Rowset all = c.query(QStringLiteral("SELECT %1, RowVersion FROM tbpBuildPayroll").arg(buildColumnList()), {},
                               buildListColumns());
    QList<QVariantList> rows = all.rows();
    // Modes 6, 7, 8 and 13 (the two rates, Maximum and Minimum) compare as decimals, so that 2
    // comes before 10; as strings "10" would come first.
    const bool numeric = kBuild[mode].kind == 'N';
    std::stable_sort(rows.begin(), rows.end(), [mode, numeric](const QVariantList &a, const QVariantList &b) {
        if (numeric) {
            const core::Decimal x = a.at(mode).value<core::Decimal>();
            const core::Decimal y = b.at(mode).value<core::Decimal>();
            if (x != y)
                return x < y;
        } else {
            const int order = QString::compare(a.at(mode).toString(), b.at(mode).toString());
            if (order != 0)
                return order < 0;
        }
        // Equal values fall through to Code in column 0, so the order of a tied group does not
        // depend on the order in which the database returned the rows. For mode 0 this repeats the
        // comparison just made.
        return QString::compare(a.at(0).toString(), b.at(0).toString()) < 0;
    });
    return Rowset(buildListColumns(), rows);
}

// Stores a code: a new one, or over the stored one (its projected-tax mark kept). An empty Journal
// Group takes the code. With IsNew set the code must not be stored yet: two users who both took the
// next free code do not overwrite each other.
// The refusal of a save or a deletion of code `code` from a window that showed it before another
// clerk changed it.
[[noreturn]] void refuseBuildChanged(ProcedureContext &c, const QString &code)
{
    // The message is completed with what lastWriter finds for this code. Since c.refuse does not
    // return, callers need no return of their own after this call.
    c.refuse(db::changedSinceShownText(QStringLiteral("Pay code %1").arg(code),
                                       rowversions::lastWriter(c, QStringLiteral("tbpBuildPayroll"),
                                                               QStringLiteral("Code = ?"), {code})),
             kBuildTitle);
}

// Takes the 29 columns as arguments 0 to 28, then IsNew and RowVersion. It ends in one of three
// ways: an update held to the version shown, an insert, or a refusal. Neither statement names
// InProjectedTax, which has its own procedure.
Rowset saveBuildPayroll(ProcedureContext &c)
{
    const QString code = c.text(0);
    if (code.isEmpty())
        c.refuse(QStringLiteral("The Code is empty; nothing was saved."), kBuildTitle);
    const bool isNew = c.flag(kBuildColumns) == 1;
    // Looked up before anything is written, because the choice between update and insert rests on
    // whether the code is stored now and not on IsNew alone.
    const Rowset existing =
        c.query(QStringLiteral("SELECT Code FROM tbpBuildPayroll WHERE Code = ?"), {code}, {col(QStringLiteral("Code"))});
    if (isNew && !existing.isEmpty())
        c.refuse(QStringLiteral("Code %1 has been added by another user. Press New for the next free code.").arg(code),
                 kBuildTitle);

    // Values and names grow in step, one entry per kBuild column, so that the n-th placeholder of
    // either statement below meets the n-th value.
    QVariantList values;
    QStringList names;
    for (int i = 0; i < kBuildColumns; ++i) {
        const QString name = buildName(i);
        names << name;
        switch (kBuild[i].kind) {
        case 'N':
            values << QVariant::fromValue(c.amount(i));
            break;
        case 'F':
            // A flag is stored as the text "1" or "0"; whatever the argument holds other than 1
            // becomes "0".
            values << QString::number(c.flag(i) == 1 ? 1 : 0);
            break;
        default:
            values << c.text(i);
        }
    }
    // Position of JournalGroup in kBuild, written as a plain number; it has to change together
    // with the table if a column is inserted before it.
    const int journal = 15;
    // Done before the branch below, so that updates and inserts get the same default: code 305
    // saved with no journal group is stored with journal group 305.
    if (values.at(journal).toString().isEmpty())
        values[journal] = code;
    // A stored code is written only where the save changes it, at the version the window showed.
    const qint64 version = c.integer(kBuildColumns + 1);
    // Update path, reached when the window was editing a code that is still stored.
    if (!isNew && !existing.isEmpty()) {
        QStringList sets;
        // Starts at 1 because Code is the key and is not rewritten. The 28 assignments pair with
        // values.mid(1), which drops the code from the front of the values in the same way.
        for (int i = 1; i < kBuildColumns; ++i)
            sets << buildName(i) + QStringLiteral(" = ?");
        const db::VersionedWrite w{QStringLiteral("tbpBuildPayroll"), QStringLiteral("UpdatedBy"), QStringLiteral("UpdatedAt"),
                                   sets, values.mid(1), QStringLiteral("Code = ?"), {code}, version};
        // The outcome has to be examined: Stale and Missing come back as results, and ignoring
        // them would report a save that did not happen as done.
        const db::WriteOutcome outcome = db::writeVersioned(c.db, w);
        if (outcome == db::WriteOutcome::Stale)
            refuseBuildChanged(c, code);
        // The code was there at the lookup above, so this covers a row that is gone by the time of
        // the write.
        if (outcome == db::WriteOutcome::Missing)
            c.refuse(kRecordNotFound, kBuildTitle);
        return {};
    }
    // A code removed since the window showed it is not stored again behind the remover's back.
    if (!isNew && version > 0)
        c.refuse(kRecordNotFound, kBuildTitle);
    // Appended last, as the thirtieth value, because UpdatedBy closes the column list of the
    // insert.
    values << core::codeKey(c.context.userCode);
    QStringList marks;
    // One mark more than there are build columns, for UpdatedBy: 30 marks for 30 values.
    for (int i = 0; i < kBuildColumns + 1; ++i)
        marks << QStringLiteral("?");
    c.execute(QStringLiteral("INSERT INTO tbpBuildPayroll (%1, UpdatedBy) VALUES (%2)")
                  .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
              values);
    return {};
}

// The tables whose rows name a payroll code: a code named by any of them cannot be deleted.
struct CodeUse {
    const char *table;
    const char *column;
};
// Table and column names cannot be bound as parameters, so they are put into the SQL text from
// this fixed list. Two entries look at PayslipFile and one at AllowCode, because those columns
// hold the payroll code there. A new table that stores payroll codes needs an entry here, or
// deleteBuildFile will let a code go while that table still names it.
constexpr CodeUse kCodeUses[] = {
    {"tbpDataMonth", "Code"},          {"tbpDataYear", "Code"},           {"tbpDataMonth_Cash", "Code"},
    {"tbpDataYear_Cash", "Code"},      {"tbpSpecialPayroll", "Code"},     {"tbpEmployeeStore", "Code"},
    {"tbpEmployeeDelay", "Code"},      {"tbhStorePayment", "Code"},       {"tbpWorkpay_Buffer", "Code"},
    {"tbpOvertime_Buffer", "Code"},    {"tbpNightDiff_Buffer", "Code"},   {"tbpEmployeeAllowance", "AllowCode"},
    {"tbcPayCodeRole", "Code"},        {"tbcPayslipFileRights", "PayslipFile"},
    {"tbcPayrollDataEntryStatus", "PayslipFile"}, {"tbpNegativeNetpayHierarchy", "Code"},
    {"tbpRetroDetail", "Code"},        {"tbpPayrollAdjustment", "Code"},
};

// Checks run from the general to the particular: the table named, the code stored, the code
// unused, and only then the delete. A code in use is therefore refused for that reason even when
// its version is also out of date.
Rowset deleteBuildFile(ProcedureContext &c)
{
    // The table name is an argument, but it is only compared, ignoring case and outer spaces; the
    // statements below name the table themselves.
    if (c.text(0).trimmed().compare(QStringLiteral("tbpBuildPayroll"), Qt::CaseInsensitive) != 0)
        throw DbError("sp_DeleteBuildFile: only tbpBuildPayroll can be named: '" + c.text(0).toStdString() + "'");
    const QString code = c.text(1);
    const QList<Column> one{col(QStringLiteral("n"), ColumnType::Integer)};
    const Rowset stored = c.query(QStringLiteral("SELECT COUNT(*) FROM tbpBuildPayroll WHERE Code = ?"), {code}, one);
    if (code.isEmpty() || stored.integer(0, 0) == 0)
        c.refuse(QStringLiteral("Code %1 is not stored; nothing was deleted.").arg(code), kBuildTitle);
    // Stops at the first table that holds the code, since the refusal ends the call. The message
    // does not say which table it was.
    for (const CodeUse &use : kCodeUses) {
        const Rowset r = c.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                                     .arg(QLatin1StringView(use.table), QLatin1StringView(use.column)),
                                 {code}, one);
        if (r.integer(0, 0) > 0)
            c.refuse(QStringLiteral("Code is in use."), kBuildTitle);
    }
    // Removed only as the window showed it.
    const qint64 version = c.integer(2);
    // Code and version are tested in the delete itself, so no other change can slip in between a
    // check and the removal. Zero rows deleted means that the row has another version or is gone,
    // and both are refused as changed since shown.
    if (version > 0) {
        if (c.execute(QStringLiteral("DELETE FROM tbpBuildPayroll WHERE Code = ? AND RowVersion = ?"), {code, version}) == 0)
            refuseBuildChanged(c, code);
        return {};
    }
    // Reached with version 0, the default when a caller passes none: the code is then removed at
    // whatever version it has.
    c.execute(QStringLiteral("DELETE FROM tbpBuildPayroll WHERE Code = ?"), {code});
    return {};
}

// The first column is a label for display, such as "401 - Net Pay" for a code 401 described as Net
// Pay; the second is the bare code, which projectedTaxUpdate takes as its first argument.
Rowset projectedTaxList(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT Code || ' - ' || Description, Code FROM tbpBuildPayroll "
                                  "WHERE InProjectedTax = 1 ORDER BY Code"));
}

// The arguments come as Code, Mark but are bound as Mark, Code, following the order of the
// placeholders. A mark other than 1 clears the flag, and a code that is not stored is refused with
// the message given.
Rowset projectedTaxUpdate(ProcedureContext &c)
{
    c.executeOne(QStringLiteral("UPDATE tbpBuildPayroll SET InProjectedTax = ? WHERE Code = ?"),
                 {c.flag(1) == 1 ? 1 : 0, c.text(0)},
                 QStringLiteral("Code %1 is not stored; nothing was changed.").arg(c.text(0)), kBuildTitle);
    return {};
}

// The tables of the schedule-date list, by kind.
QString datedTable(const QString &kind)
{
    // The kind is matched against fixed letters and only a literal table name is returned, so the
    // argument itself does not enter the SQL text. An unknown kind gives an empty string, which
    // getTableDates turns into an error. T is handled by the caller because those dates also
    // depend on a pay cycle.
    if (kind == u"C")
        return QStringLiteral("tbcSSSTable");
    if (kind == u"M")
        return QStringLiteral("tbcMedicareTable");
    if (kind == u"A")
        return QStringLiteral("tbcTaxTableAnnual");
    if (kind == u"S")
        return QStringLiteral("tbcSalaryTable");
    return {};
}

// Default pay cycle for getTableDates and getTaxTableNew when the caller names none. A company
// without a setup row gives an empty cycle, which the callers then bind as it is.
QString profileTaxCycle(ProcedureContext &c)
{
    const QString company = period::resolveCompany(c, c.context.companyCode);
    const Rowset r = c.query(QStringLiteral("SELECT TaxCycle FROM tbcCompanySetup WHERE Code = ?"), {company},
                             {col(QStringLiteral("TaxCycle"))});
    return r.isEmpty() ? QString() : core::codeKey(r.text(0, 0));
}

// The distinct schedule dates of a table, newest first. 'T': the withholding-tax table of a pay
// cycle (the optional second argument, else the profile's tax cycle).
Rowset getTableDates(ProcedureContext &c)
{
    // Trimmed and upper-cased before the comparisons, so "t" and " T " both ask for the
    // withholding-tax table.
    const QString kind = c.text(0).trimmed().toUpper();
    if (kind == u"T") {
        QString cycle = c.text(1);
        if (cycle.isEmpty())
            cycle = profileTaxCycle(c);
        // A schedule may have rows in only one of the two tables, so both are read. UNION drops
        // the duplicates, and a date found in both is listed once. The cycle is bound twice, once
        // for each half.
        return c.query(QStringLiteral("SELECT SchedDate FROM tbcTaxTable WHERE PayCycle = ? UNION "
                                      "SELECT SchedDate FROM tbcTaxRange WHERE PayCycle = ? ORDER BY 1 DESC"),
                       {cycle, cycle});
    }
    const QString table = datedTable(kind);
    if (table.isEmpty())
        throw DbError("sp_GetTableDates: argument 1 (Kind) must be C, M, A, S or T: '" + kind.toStdString() + "'");
    return c.query(QStringLiteral("SELECT DISTINCT SchedDate FROM %1 ORDER BY SchedDate DESC").arg(table));
}

// The schedule asked for, or the latest one when none is given.
QDate scheduleOf(ProcedureContext &c, const QString &table)
{
    // Reads argument 0 of whichever procedure is running, so it suits only procedures whose first
    // argument is the schedule date, as the four that call it are registered.
    QDate date = c.date(0);
    if (date.isValid())
        return date;
    // Over a table without rows MAX still returns one row, holding NULL, so an empty result is not
    // how an empty table shows itself.
    const Rowset r = c.query(QStringLiteral("SELECT MAX(SchedDate) FROM %1").arg(table), {},
                             {col(QStringLiteral("SchedDate"), ColumnType::Date)});
    return r.isEmpty() ? QDate() : r.date(0, 0);
}

// The select order has to follow the headings registered for sp_GetSSSTable position by position,
// because names and headings differ: RangeFrom is shown as Range From, PersonalShare as Personal.
Rowset getSSSTable(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT Bracket, RangeFrom, RangeTo, PersonalShare, EmployerShare, ECC, TotalShare, "
                                  "PersonalMPF, EmployerMPF, MonthlySalaryCredit, MPFSalaryCredit FROM tbcSSSTable "
                                  "WHERE SchedDate = ? ORDER BY Bracket"),
                   {scheduleOf(c, QStringLiteral("tbcSSSTable"))});
}

// Works as getSSSTable does, with seven columns that must keep the order of the headings
// registered for sp_GetMedicareTable.
Rowset getMedicareTable(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT Bracket, RangeFrom, RangeTo, PersonalShare, EmployerShare, TotalShare, "
                                  "PremiumRate FROM tbcMedicareTable WHERE SchedDate = ? ORDER BY Bracket"),
                   {scheduleOf(c, QStringLiteral("tbcMedicareTable"))});
}

// Ordered by the lower end of each range, as this table is read without a bracket number.
Rowset getTaxTableAnnual(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT RangeFrom, RangeTo, Rate, Amount FROM tbcTaxTableAnnual WHERE SchedDate = ? "
                                  "ORDER BY RangeFrom"),
                   {scheduleOf(c, QStringLiteral("tbcTaxTableAnnual"))});
}

// The salary schedule as one row per grade, one column per step (a missing step shows 0).
Rowset getSalaryTable(ProcedureContext &c)
{
    const QDate date = scheduleOf(c, QStringLiteral("tbcSalaryTable"));
    // The pivot below depends on ORDER BY Grade: a change of grade is what closes one row and
    // opens the next, so unsorted rows would split a grade over several result rows.
    const Rowset r = c.query(QStringLiteral("SELECT Grade, Step, Amount FROM tbcSalaryTable WHERE SchedDate = ? "
                                            "ORDER BY Grade, Step"),
                             {date},
                             {col(QStringLiteral("Grade"), ColumnType::Integer), col(QStringLiteral("Step"), ColumnType::Integer),
                              col(QStringLiteral("Amount"), ColumnType::Numeric)});
    Rowset result = c.result();
    QVariantList row;
    for (int i = 0; i < r.size(); ++i) {
        const qint64 grade = r.integer(i, 0);
        // An empty row means that no grade has been started yet, so the first pass opens a row
        // without storing one. Amounts of 100 for grade 1 step 1, 120 for grade 1 step 3 and 200
        // for grade 2 step 1 give the rows 1, 100, 0, 120, 0, 0, 0, 0, 0 and 2, 200, followed by
        // seven zeros.
        if (row.isEmpty() || row.at(0).toLongLong() != grade) {
            if (!row.isEmpty())
                result.appendRow(row);
            row = {grade};
            // All eight steps are filled with zero first, so each row has its nine columns
            // whatever steps are stored.
            for (int s = 1; s <= 8; ++s)
                row << QVariant::fromValue(core::Decimal());
        }
        const qint64 step = r.integer(i, 1);
        // The grade sits at index 0, so step n lands at index n. A step outside 1 to 8 has no
        // column and is skipped, though its grade still gets a row.
        if (step >= 1 && step <= 8)
            row[static_cast<int>(step)] = QVariant::fromValue(r.amount(i, 2));
    }
    // The last grade has no following grade to close it, so it is added here; without this the
    // highest grade would be lost.
    if (!row.isEmpty())
        result.appendRow(row);
    return result;
}

// One step of a salary-grade schedule: written, or replaced when the schedule already holds that
// grade and step. A grade is a whole number from 1; the steps run from 1 to 8 (the salary is held to
// the bound of an amount where it is bound).
Rowset saveSalaryEntry(ProcedureContext &c)
{
    // The arguments come as Grade, Step, Amount, SchedDate, whereas the insert lists the date
    // first; the bound values are reordered to match.
    const qint64 grade = c.integer(0);
    const qint64 step = c.integer(1);
    const QString title = QStringLiteral("Salary Grade Table");
    if (grade < 1)
        c.refuse(QStringLiteral("Grade %1 is no salary grade: a grade is a whole number from 1.").arg(grade), title);
    if (step < 1 || step > 8)
        c.refuse(QStringLiteral("Step %1 of grade %2 is no step: the steps run from 1 to 8.").arg(step).arg(grade), title);
    if (!c.date(3).isValid())
        c.refuse(QStringLiteral("The salary grade table needs the date of its schedule."), title);
    // The conflict clause needs a unique key over date, grade and step. With it, saving the same
    // step twice leaves one row holding the second amount, and excluded stands for the row that
    // was about to be inserted.
    c.execute(QStringLiteral("INSERT INTO tbcSalaryTable (SchedDate, Grade, Step, Amount) VALUES (?, ?, ?, ?) "
                             "ON CONFLICT (SchedDate, Grade, Step) DO UPDATE SET Amount = excluded.Amount"),
              {c.value(3), grade, step, c.value(2)});
    return {};
}

// The withholding-tax table of a pay cycle and schedule (by default the profile's tax cycle and its
// latest schedule): the range amounts, the range percentages, then one row per tax code. The two
// range rows come also when the cycle has no schedule yet, so that one can be typed in.
Rowset getTaxTableNew(ProcedureContext &c)
{
    // Cycle and date fall back separately: a given cycle with no date takes the latest schedule of
    // that cycle, not of the profile's.
    QString cycle = c.text(0);
    if (cycle.isEmpty())
        cycle = profileTaxCycle(c);
    QDate date = c.date(1);
    if (!date.isValid()) {
        // Takes the newest date over both tables, so a schedule that so far has only its ranges,
        // or only its codes, is still found.
        const Rowset latest = c.query(QStringLiteral("SELECT MAX(SchedDate) FROM (SELECT SchedDate FROM tbcTaxTable "
                                                     "WHERE PayCycle = ? UNION SELECT SchedDate FROM tbcTaxRange "
                                                     "WHERE PayCycle = ?) d"),
                                      {cycle, cycle}, {col(QStringLiteral("SchedDate"), ColumnType::Date)});
        if (!latest.isEmpty())
            date = latest.date(0, 0);
    }
    Rowset result = c.result();
    const core::Decimal zero;
    // The two range rows are shaped like the tax-code rows that follow them: cycle, code, ten
    // groups, exemption, description, schedule date and status, 16 values in all. The words AMOUNT
    // and PERCENTAGE stand in the Code column to tell them apart.
    QVariantList amounts{cycle, QStringLiteral("AMOUNT")};
    QVariantList percentages{cycle, QStringLiteral("PERCENTAGE")};
    for (int g = 1; g <= 10; ++g) {
        amounts << QVariant::fromValue(zero);
        percentages << QVariant::fromValue(zero);
    }
    if (date.isValid()) {
        const Rowset ranges = c.query(QStringLiteral("SELECT GroupNum, Amount, Percentage FROM tbcTaxRange WHERE "
                                                     "PayCycle = ? AND SchedDate = ?"),
                                      {cycle, date},
                                      {col(QStringLiteral("GroupNum"), ColumnType::Integer),
                                       col(QStringLiteral("Amount"), ColumnType::Numeric),
                                       col(QStringLiteral("Percentage"), ColumnType::Numeric)});
        for (int i = 0; i < ranges.size(); ++i) {
            const qint64 g = ranges.integer(i, 0);
            // Only groups 1 to 8 are taken from the stored ranges; the columns of groups 9 and 10
            // stay at zero in these two rows.
            if (g < 1 || g > 8)
                continue;
            // Cycle and code take indexes 0 and 1, so group g is at index g + 1: group 1 at 2,
            // group 8 at 9. The rows were prefilled with zeros, so groups may come in any order
            // and may have gaps.
            amounts[static_cast<int>(g) + 1] = QVariant::fromValue(ranges.amount(i, 1));
            percentages[static_cast<int>(g) + 1] = QVariant::fromValue(ranges.amount(i, 2));
        }
    }
    // Appended only after the groups are filled, and to both rows alike: zero exemption, empty
    // description, the schedule date and an empty status.
    for (QVariantList *row : {&amounts, &percentages})
        *row << QVariant::fromValue(zero) << QString() << date << QString();
    result.appendRow(amounts);
    result.appendRow(percentages);
    // Without a schedule there are no tax codes to look up, and the two zero rows are the whole
    // answer.
    if (!date.isValid())
        return result;
    QStringList groups;
    for (int g = 1; g <= 10; ++g)
        groups << QStringLiteral("Group%1").arg(g);
    const Rowset codes = c.query(QStringLiteral("SELECT PayCycle, Code, %1, Exemption, Description, SchedDate, Status "
                                                "FROM tbcTaxTable WHERE PayCycle = ? AND SchedDate = ? ORDER BY Code")
                                     .arg(groups.join(QStringLiteral(", "))),
                                 {cycle, date});
    for (const QVariantList &row : codes.rows())
        result.appendRow(row);
    return result;
}

} // namespace

// Binds each procedure name to its arguments, result columns and function. The functions read
// arguments by number and build rows by position, so the order in these lists is a contract with
// the code above.
void registerPayrollCodesProcedures(Registry &registry)
{
    const QString owner = QStringLiteral("payroll_codes");
    registry.addProcedure({QStringLiteral("sp_GetPayrollBuild"), {T(QStringLiteral("SortMode"))}, buildListColumns(), owner},
                          getPayrollBuild);

    // Generated from kBuild, so that argument i of the save is column i of the table. The kind
    // decides the argument type; rates and amounts are also told apart by their Figure.
    QList<Arg> saveArgs;
    for (const BuildColumn &b : kBuild) {
        const QString name = QString::fromLatin1(b.name);
        switch (b.kind) {
        case 'N':
            // The ceiling and floor of a code are pesos; its rates (employee, employer, the four add
            // rates) are factors.
            saveArgs << N(name, name == u"Maximum" || name == u"Minimum" ? Figure::Amount : Figure::Rate);
            break;
        case 'F':
            saveArgs << F(name);
            break;
        case 'K':
            saveArgs << K(name);
            break;
        default:
            saveArgs << T(name);
        }
    }
    // These two must follow the build columns directly, as saveBuildPayroll reads them at
    // kBuildColumns and kBuildColumns + 1. Both default to 0 when left out: not new, and no
    // version shown.
    saveArgs << opt(F(QStringLiteral("IsNew")), 0) << opt(I(QStringLiteral("RowVersion")), 0);
    registry.addProcedure({QStringLiteral("sp_SaveBuildPayroll"), saveArgs, {}, owner}, saveBuildPayroll);
    registry.addProcedure({QStringLiteral("sp_DeleteBuildFile"),
                           {T(QStringLiteral("TableName")), K(QStringLiteral("Code")), opt(I(QStringLiteral("RowVersion")), 0)},
                           {}, owner},
                          deleteBuildFile);
    registry.addProcedure({QStringLiteral("PAYROLL_Codes_ProjectedTax_List"), {},
                           {col(QStringLiteral("Payroll Code")), col(QStringLiteral("Code"))}, owner},
                          projectedTaxList);
    registry.addProcedure({QStringLiteral("PAYROLL_Codes_ProjectedTax_Update"),
                           {K(QStringLiteral("Code")), F(QStringLiteral("Mark"))}, {}, owner},
                          projectedTaxUpdate);

    // Sixteen columns, in the order in which getTaxTableNew fills its range rows and selects its
    // tax codes; a change here has to be made there too.
    QList<Column> taxColumns{col(QStringLiteral("PayCycle")), col(QStringLiteral("Code"))};
    for (int g = 1; g <= 10; ++g)
        taxColumns << col(QStringLiteral("Group%1").arg(g), ColumnType::Numeric);
    taxColumns << col(QStringLiteral("Exemption"), ColumnType::Numeric) << col(QStringLiteral("Description"))
               << col(QStringLiteral("SchedDate"), ColumnType::Date) << col(QStringLiteral("Status"));
    registry.addProcedure({QStringLiteral("sp_GetTaxTableNew"),
                           {opt(K(QStringLiteral("PayCycle")), QString()), opt(D(QStringLiteral("SchedDate")), QString())},
                           taxColumns, owner},
                          getTaxTableNew);

    registry.addProcedure({QStringLiteral("sp_GetTableDates"),
                           {T(QStringLiteral("Kind")), opt(K(QStringLiteral("PayCycle")), QString())},
                           {col(QStringLiteral("SchedDate"), ColumnType::Date)}, owner},
                          getTableDates);
    const auto n = [](const char *label) { return col(QString::fromLatin1(label), ColumnType::Numeric); };
    const Column bracket = col(QStringLiteral("Bracket"), ColumnType::Integer);
    registry.addProcedure({QStringLiteral("sp_GetSSSTable"), {opt(D(QStringLiteral("SchedDate")), QString())},
                           {bracket, n("Range From"), n("Range To"), n("Personal"), n("Employer"), n("ECC"), n("Total"),
                            n("Personal MPF"), n("Employer MPF"), n("Monthly Salary Credit"), n("MPF Salary Credit")},
                           owner},
                          getSSSTable);
    registry.addProcedure({QStringLiteral("sp_GetMedicareTable"), {opt(D(QStringLiteral("SchedDate")), QString())},
                           {bracket, n("Range From"), n("Range To"), n("Personal"), n("Employer"), n("Total"),
                            n("Premium Rate")},
                           owner},
                          getMedicareTable);
    registry.addProcedure({QStringLiteral("sp_GetTaxTableAnnual"), {opt(D(QStringLiteral("SchedDate")), QString())},
                           {n("Range From"), n("Range To"), n("Rate"), n("Amount")}, owner},
                          getTaxTableAnnual);
    // Nine columns, the grade and then steps 1 to 8, matching the row that getSalaryTable builds
    // by index.
    QList<Column> salaryColumns{col(QStringLiteral("Grade"), ColumnType::Integer)};
    for (int s = 1; s <= 8; ++s)
        salaryColumns << col(QStringLiteral("Step %1").arg(s), ColumnType::Numeric);
    registry.addProcedure({QStringLiteral("sp_GetSalaryTable"), {opt(D(QStringLiteral("SchedDate")), QString())},
                           salaryColumns, owner},
                          getSalaryTable);
    registry.addProcedure({QStringLiteral("sp_SaveSalaryEntry"),
                           {I(QStringLiteral("Grade"), Figure::Count), I(QStringLiteral("Step"), Figure::Count),
                            N(QStringLiteral("Amount"), Figure::Amount), D(QStringLiteral("SchedDate"))},
                           {}, owner},
                          saveSalaryEntry);
    // The salary-grade editor replaces one schedule: its rows go first, inside the editor's transaction.
    registry.addStatement({QStringLiteral("salary.clear"), {D(QStringLiteral("SchedDate"))}, {}, owner},
                          QStringLiteral("DELETE FROM tbcSalaryTable WHERE SchedDate = ?"));

    // The editor's direct statements.
    registry.addStatement({QStringLiteral("build.codes"), {}, {col(QStringLiteral("Code"))}, owner},
                          QStringLiteral("SELECT Code FROM tbpBuildPayroll"));
    // Shared by both clear statements because each has its placeholders in the order cycle, date.
    // The codes and the ranges of a schedule are separate tables, so clearing one leaves the other
    // as it is.
    const QList<Arg> cycleAndDate{K(QStringLiteral("PayCycle")), D(QStringLiteral("SchedDate"))};
    registry.addStatement({QStringLiteral("taxTable.clear"), cycleAndDate, {}, owner},
                          QStringLiteral("DELETE FROM tbcTaxTable WHERE PayCycle = ? AND SchedDate = ?"));
    registry.addStatement({QStringLiteral("taxRange.clear"), cycleAndDate, {}, owner},
                          QStringLiteral("DELETE FROM tbcTaxRange WHERE PayCycle = ? AND SchedDate = ?"));
    // One row per group. getTaxTableNew reads back groups 1 to 8 only, so a row stored with
    // another group number does not appear in its range rows.
    registry.addStatement({QStringLiteral("taxRange.insert"),
                           {K(QStringLiteral("PayCycle")), D(QStringLiteral("SchedDate")), I(QStringLiteral("GroupNum"), Figure::Count),
                            N(QStringLiteral("Amount"), Figure::Amount), N(QStringLiteral("Percentage"), Figure::Rate)},
                           {}, owner},
                          QStringLiteral("INSERT INTO tbcTaxRange (PayCycle, SchedDate, GroupNum, Amount, Percentage) "
                                         "VALUES (?, ?, ?, ?, ?)"));
    // Two keys, ten groups and four closing columns give 16 arguments for the 16 placeholders.
    // They are bound by position, so this list and the column list of the insert must change
    // together.
    QList<Arg> taxInsert{K(QStringLiteral("PayCycle")), K(QStringLiteral("Code"))};
    for (int g = 1; g <= 10; ++g)
        taxInsert << N(QStringLiteral("Group%1").arg(g), Figure::Amount);
    taxInsert << N(QStringLiteral("Exemption"), Figure::Amount) << T(QStringLiteral("Description")) << D(QStringLiteral("SchedDate"))
              << T(QStringLiteral("Status"));
    registry.addStatement({QStringLiteral("taxTable.insert"), taxInsert, {}, owner},
                          QStringLiteral("INSERT INTO tbcTaxTable (PayCycle, Code, Group1, Group2, Group3, Group4, Group5, "
                                         "Group6, Group7, Group8, Group9, Group10, Exemption, Description, SchedDate, Status) "
                                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
}

} // namespace database
