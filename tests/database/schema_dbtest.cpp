/*
 * Checks a freshly migrated payroll database, on SQLite or PostgreSQL, against what the program
 * expects to find in it. The first part turns a fixture and the live catalogue into one common
 * text form, so that the two can be compared line by line. The second part queries the seeded
 * government tables through small readers that look up a bracket and work out the amounts, which
 * the data-driven tests compare with known figures. The last part writes sample pay lines and
 * reads them back through the two views. One migrated database serves the whole run, so the tests
 * that insert rows do so in a transaction that is not committed.
 */
#include "core/decimal.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <map>

using core::Decimal;
using db::Column;
using db::ColumnType;
using db::DbError;
using db::Rowset;

namespace {

// Binds the amount as a Decimal held in a QVariant. QVariant has no constructor for a type of our
// own, hence fromValue.
QVariant amountArg(const char *text)
{
    // The text goes straight to a Decimal and never through a double, so 14749.99 stays on its own
    // side of a bracket limit.
    return QVariant::fromValue(dec(text));
}

// One row of a data-driven test whose columns are all texts.
void addRow(const char *tag, std::initializer_list<const char *> values)
{
    // The values fill the columns by position: there must be as many as the addColumn calls of the
    // _data function, in the same order. Each is stored as a QString, so a column declared with
    // another type cannot be filled from here.
    QTestData &row = QTest::newRow(tag);
    for (const char *v : values)
        row << QString::fromLatin1(v);
}

// Gathers the offending codes or roles of a query for a failure message; an empty rowset gives an
// empty list.
QStringList firstColumn(const Rowset &rows)
{
    QStringList texts;
    for (int i = 0; i < rows.size(); ++i)
        texts << rows.text(i, 0);
    return texts;
}

// The date at which the government tables are read: every 2025 schedule is in force.
const QDate kPayDate(2025, 6, 15);

// ---- The catalogue of the payroll database, in the form of the fixture payroll_schema.txt -------

struct ObjectEntry {
    QString kind; // "table" or "view"
    QString name;
    QStringList columns; // "col Name TYPE" (views: "col Name")
    // The spelling is shared by the fixture and both readers, for instance "pk A,B", "unique
    // partial A,B", "index A" and "fk A Table.B cascade". Column names are joined by a comma
    // without a space, because the lines are compared as plain text.
    QStringList keys;    // "pk ...", "unique ...", "index ...", "fk ..."
};

using Catalogue = std::map<QString, ObjectEntry>; // by lower-case name

// Flattens the catalogue into the lines that the test compares. Objects come out in the order of
// the map's lower-case names, so two catalogues with the same objects list them in the same order
// whatever order the database returned them in.
QStringList render(const Catalogue &catalogue)
{
    QStringList lines;
    for (const auto &[key, object] : catalogue) {
        // Each line names its object, so that a difference reads on its own.
        lines << object.kind + QLatin1Char(' ') + object.name;
        // Columns are left in the order they were read, unlike the keys below, so that a column in
        // the wrong place still shows as a difference.
        for (const QString &c : object.columns)
            lines << object.name + QLatin1Char(' ') + c;
        QStringList keys = object.keys;
        // The backends return indexes and foreign keys in an order of their own, so they are
        // sorted here. The comparison ignores case because the lines are put in lower case only at
        // the end, and a case-sensitive sort could order the two sides differently.
        std::sort(keys.begin(), keys.end(),
                  [](const QString &a, const QString &b) { return a.toLower() < b.toLower(); });
        // The primary key first, then the others in order.
        std::stable_partition(keys.begin(), keys.end(), [](const QString &k) { return k.startsWith("pk "); });
        for (const QString &k : keys)
            lines << object.name + QLatin1Char(' ') + k;
    }
    // PostgreSQL folds unquoted names to lower case while SQLite keeps them as written, so case is
    // dropped on both sides before comparing.
    for (QString &line : lines)
        line = line.toLower();
    return lines;
}

// Reads the expected catalogue line by line. A "table" or "view" line opens an object, and the
// "col" and key lines after it belong to that object until the next one opens, so the first line
// that is neither blank nor a "#" comment has to open one. With forSqlite the types are translated
// to those SQLite declares.
Catalogue readFixture(bool forSqlite)
{
    QFile file(QStringLiteral(PAYROLL_FIXTURES_DIR "/database/payroll_schema.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw DbError("cannot read the fixture payroll_schema.txt");
    Catalogue catalogue;
    // Points into the map. References to elements of a std::map stay valid when others are
    // inserted, so the pointer survives the growth of the catalogue.
    ObjectEntry *current = nullptr;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QStringList parts = line.split(QLatin1Char(' '));
        if (parts.first() == "table" || parts.first() == "view") {
            ObjectEntry &object = catalogue[parts.at(1).toLower()];
            object.kind = parts.at(0);
            object.name = parts.at(1);
            current = &object;
        } else if (parts.first() == "col") {
            // value(2) gives an empty string when there is no third word, as on the column lines
            // of a view, where at(2) would be out of range.
            QString type = parts.value(2);
            // SQLite declares time stamps as TEXT and surrogate keys as INTEGER.
            if (forSqlite && type == "TS")
                type = "TEXT";
            if (forSqlite && type == "BIGINT")
                type = "INTEGER";
            current->columns << (type.isEmpty() ? "col " + parts.at(1) : "col " + parts.at(1) + " " + type);
        } else {
            // Any other line is kept word for word as a key. A misspelt first word is therefore
            // not reported here but turns up later as a "missing" line.
            current->keys << line;
        }
    }
    return catalogue;
}

Catalogue readSqlite(db::Db &d)
{
    Catalogue catalogue;
    const Rowset objects = d.query(
        "SELECT name, type, COALESCE(sql, '') FROM sqlite_master "
        "WHERE type IN ('table', 'view') AND name NOT LIKE 'sqlite_%'",
        {}, {{"name", ColumnType::Text}, {"type", ColumnType::Text}, {"sql", ColumnType::Text}});
    for (int i = 0; i < objects.size(); ++i) {
        const QString name = objects.text(i, "name");
        const QString sql = objects.text(i, "sql");
        ObjectEntry &object = catalogue[name.toLower()];
        object.kind = objects.text(i, "type");
        object.name = name;
        const Rowset cols = d.query("SELECT name, type, pk FROM pragma_table_info(?) ORDER BY cid", {name},
                                    {{"name", ColumnType::Text}, {"type", ColumnType::Text}, {"pk", ColumnType::Integer}});
        // The pk value of a column is its place in the primary key counted from 1, or 0 outside
        // it, and that order may differ from the column order. For columns Empnum, PayrollDate
        // with a key on (PayrollDate, Empnum) the values are 2 and 1, so the slots become
        // PayrollDate, Empnum. The list has room for all columns; the unused slots at its end are
        // cut off when the key is joined.
        QStringList pk(cols.size());
        int pkCount = 0;
        for (int c = 0; c < cols.size(); ++c) {
            const QString col = cols.text(c, "name");
            if (object.kind == "view") {
                object.columns << "col " + col;
                continue;
            }
            // The declared type of a date column is plain TEXT, so it is recognised by searching
            // the CREATE statement for its check, in exactly this spelling and spacing. If the
            // check is reworded in a migration, the column is reported as TEXT and the comparison
            // fails, even if the new check does the same.
            QString type = cols.text(c, "type").toUpper();
            // A DATE column is TEXT with the ISO-date check of its own.
            if (type == "TEXT" && sql.contains("LENGTH(" + col + ") = 10 AND " + col + " GLOB"))
                type = "DATE";
            object.columns << "col " + col + " " + type;
            if (const qint64 k = cols.integer(c, "pk"); k > 0) {
                pk[int(k - 1)] = col;
                ++pkCount;
            }
        }
        // Views get no key lines; their columns were recorded without a type, too.
        if (object.kind == "view")
            continue;
        if (pkCount > 0)
            object.keys << "pk " + pk.mid(0, pkCount).join(',');
        const Rowset indexes = d.query("SELECT name, \"unique\", origin, partial FROM pragma_index_list(?)", {name},
                                       {{"name", ColumnType::Text}, {"unique", ColumnType::Integer},
                                        {"origin", ColumnType::Text}, {"partial", ColumnType::Integer}});
        for (int x = 0; x < indexes.size(); ++x) {
            // The primary key was already recorded from the column list. It is taken from there
            // because an INTEGER PRIMARY KEY has no index in SQLite and would be absent from this
            // query.
            if (indexes.text(x, "origin") == "pk")
                continue;
            const Rowset ixCols = d.query("SELECT name FROM pragma_index_info(?) ORDER BY seqno",
                                          {indexes.text(x, "name")}, {{"name", ColumnType::Text}});
            QStringList names;
            for (int c = 0; c < ixCols.size(); ++c)
                names << ixCols.text(c, 0);
            // A UNIQUE constraint and a CREATE UNIQUE INDEX both come out as "unique". For a
            // partial index just the fact is recorded, not its condition, so a changed WHERE
            // clause leaves the line as it was.
            object.keys << QStringLiteral("%1%2 %3")
                               .arg(indexes.integer(x, "unique") ? "unique" : "index",
                                    indexes.integer(x, "partial") ? " partial" : "", names.join(','));
        }
        const Rowset fks = d.query("SELECT \"from\", \"table\", \"to\", on_delete FROM pragma_foreign_key_list(?)", {name},
                                   {{"from", ColumnType::Text}, {"table", ColumnType::Text},
                                    {"to", ColumnType::Text}, {"on_delete", ColumnType::Text}});
        // Deletion rules other than CASCADE are all written "restrict", so NO ACTION and RESTRICT
        // read the same. The PostgreSQL reader draws the same line.
        for (int f = 0; f < fks.size(); ++f)
            object.keys << QStringLiteral("fk %1 %2.%3 %4")
                               .arg(fks.text(f, 0), fks.text(f, 1), fks.text(f, 2),
                                    fks.text(f, 3) == "CASCADE" ? "cascade" : "restrict");
    }
    return catalogue;
}

// Builds the catalogue of the schema "payroll" with four queries, each covering all objects at
// once; the rows are sorted into their objects by name. The object list comes first, because the
// column loop needs to know whether it is dealing with a view.
Catalogue readPostgres(db::Db &d)
{
    Catalogue catalogue;
    const Rowset objects = d.query(
        "SELECT table_name, table_type FROM information_schema.tables WHERE table_schema = 'payroll'", {},
        {{"name", ColumnType::Text}, {"type", ColumnType::Text}});
    for (int i = 0; i < objects.size(); ++i) {
        // The name is used as the key as it stands, without toLower: PostgreSQL has already stored
        // unquoted names in lower case.
        ObjectEntry &object = catalogue[objects.text(i, 0)];
        object.kind = objects.text(i, 1) == "VIEW" ? "view" : "table";
        object.name = objects.text(i, 0);
    }
    // Precision and scale are null for types without them, hence the zeros; they are used for
    // numeric columns alone. The sort by ordinal_position keeps the columns in their declared
    // order, which the test compares.
    const Rowset cols = d.query(
        "SELECT table_name, column_name, data_type, COALESCE(numeric_precision, 0), COALESCE(numeric_scale, 0) "
        "FROM information_schema.columns WHERE table_schema = 'payroll' ORDER BY table_name, ordinal_position",
        {},
        {{"t", ColumnType::Text}, {"c", ColumnType::Text}, {"type", ColumnType::Text},
         {"p", ColumnType::Integer}, {"s", ColumnType::Integer}});
    static const std::map<QString, QString> types = {
        {"text", "TEXT"}, {"integer", "INTEGER"}, {"bigint", "BIGINT"}, {"date", "DATE"},
        {"timestamp with time zone", "TS"}, {"bytea", "BLOB"}};
    for (int i = 0; i < cols.size(); ++i) {
        ObjectEntry &object = catalogue[cols.text(i, 0)];
        const QString dataType = cols.text(i, 2);
        // A numeric column gets its precision and scale back in the fixture's form, so 12 and 2
        // give "NUMERIC(12,2)". A type that the map does not know keeps PostgreSQL's own name and
        // so appears as a difference instead of throwing.
        QString type = dataType == "numeric"
                           ? QStringLiteral("NUMERIC(%1,%2)").arg(cols.integer(i, 3)).arg(cols.integer(i, 4))
                           : (types.count(dataType) ? types.at(dataType) : dataType);
        object.columns << (object.kind == "view" ? "col " + cols.text(i, 1) : "col " + cols.text(i, 1) + " " + type);
    }
    // The column numbers of an index are unnested with their position and joined again in that
    // order, since an index on (A, B) is not the same as one on (B, A). A non-null indpred marks a
    // partial index. The three flags are booleans and are read raw.
    const Rowset indexes = d.query(
        "SELECT t.relname, ix.indisprimary, ix.indisunique, ix.indpred IS NOT NULL, "
        "(SELECT string_agg(a.attname, ',' ORDER BY k.ord) "
        "   FROM unnest(CAST(ix.indkey AS int2[])) WITH ORDINALITY AS k(attnum, ord) "
        "   JOIN pg_attribute a ON a.attrelid = t.oid AND a.attnum = k.attnum) "
        "FROM pg_index ix JOIN pg_class t ON t.oid = ix.indrelid "
        "JOIN pg_namespace n ON n.oid = t.relnamespace WHERE n.nspname = 'payroll'",
        {},
        {{"t", ColumnType::Text}, {"primary", ColumnType::Raw}, {"unique", ColumnType::Raw},
         {"partial", ColumnType::Raw}, {"cols", ColumnType::Text}});
    for (int i = 0; i < indexes.size(); ++i) {
        ObjectEntry &object = catalogue[indexes.text(i, 0)];
        const QString columns = indexes.text(i, 4);
        // This has to be asked first: the index of a primary key is flagged unique as well, and
        // would otherwise be listed as "unique".
        if (indexes.value(i, 1).toBool())
            object.keys << "pk " + columns;
        else
            object.keys << QStringLiteral("%1%2 %3")
                               .arg(indexes.value(i, 2).toBool() ? "unique" : "index",
                                    indexes.value(i, 3).toBool() ? " partial" : "", columns);
    }
    // Takes the first column on each side of the constraint; PostgreSQL arrays count from 1. A
    // confdeltype of "c" stands for ON DELETE CASCADE.
    const Rowset fks = d.query(
        "SELECT t.relname, a.attname, rt.relname, ra.attname, CAST(c.confdeltype AS TEXT) FROM pg_constraint c "
        "JOIN pg_class t ON t.oid = c.conrelid JOIN pg_namespace n ON n.oid = t.relnamespace "
        "JOIN pg_class rt ON rt.oid = c.confrelid "
        "JOIN pg_attribute a ON a.attrelid = c.conrelid AND a.attnum = c.conkey[1] "
        "JOIN pg_attribute ra ON ra.attrelid = c.confrelid AND ra.attnum = c.confkey[1] "
        "WHERE c.contype = 'f' AND n.nspname = 'payroll'",
        {},
        {{"t", ColumnType::Text}, {"c", ColumnType::Text}, {"rt", ColumnType::Text}, {"rc", ColumnType::Text},
         {"del", ColumnType::Text}});
    for (int i = 0; i < fks.size(); ++i)
        catalogue[fks.text(i, 0)].keys << QStringLiteral("fk %1 %2.%3 %4")
                                             .arg(fks.text(i, 1), fks.text(i, 2), fks.text(i, 3),
                                                  fks.text(i, 4) == "c" ? "cascade" : "restrict");
    return catalogue;
}

// ---- Small readers of the government tables (the real computation lives elsewhere) -------------

Rowset sssBracket(db::Db &d, const char *salary)
{
    // Picks the newest schedule in force on kPayDate, then the rows whose range holds the salary,
    // with both ends included. All matching rows are returned, not just the first, so that the
    // tests can tell a gap (no row) from an overlap (two rows). The short names in the last list
    // label the selected columns by position and are the ones the tests ask for.
    return d.query("SELECT MonthlySalaryCredit, MPFSalaryCredit, PersonalShare, PersonalMPF, EmployerShare, "
                   "EmployerMPF, ECC, TotalShare FROM tbcSSSTable "
                   "WHERE SchedDate = (SELECT MAX(SchedDate) FROM tbcSSSTable WHERE SchedDate <= ?) "
                   "AND RangeFrom <= ? AND RangeTo >= ?",
                   {kPayDate, amountArg(salary), amountArg(salary)},
                   {{"MSC", ColumnType::Numeric}, {"MPFCredit", ColumnType::Numeric}, {"EE", ColumnType::Numeric},
                    {"EEMPF", ColumnType::Numeric}, {"ER", ColumnType::Numeric}, {"ERMPF", ColumnType::Numeric},
                    {"EC", ColumnType::Numeric}, {"Total", ColumnType::Numeric}});
}

// The functions below fill this by position, so the order total, employee, employer must not
// change.
struct Shares {
    Decimal total, employee, employer;
};

// Works out the premium from the one bracket that holds the salary. A bracket with a rate above
// zero is computed from the salary; a bracket without one carries fixed amounts, which are
// returned as stored.
Shares philHealth(db::Db &d, const char *salary)
{
    const Rowset r = d.query("SELECT PersonalShare, EmployerShare, TotalShare, PremiumRate FROM tbcMedicareTable "
                             "WHERE SchedDate = (SELECT MAX(SchedDate) FROM tbcMedicareTable WHERE SchedDate <= ?) "
                             "AND RangeFrom <= ? AND RangeTo >= ?",
                             {kPayDate, amountArg(salary), amountArg(salary)},
                             {{"EE", ColumnType::Numeric}, {"ER", ColumnType::Numeric},
                              {"Total", ColumnType::Numeric}, {"Rate", ColumnType::Numeric}});
    // With no row the reads below would have nothing to read, and with two the result would depend
    // on their order, so both cases stop the test.
    if (r.size() != 1)
        throw DbError("PhilHealth: not exactly one bracket");
    if (r.amount(0, "Rate") > Decimal()) {
        // At a rate of 0.05 a salary of 50,000.00 gives a total of 2,500.00 and 1,250.00 for each
        // side. The employer gets the rest instead of a second rounded half, so the two shares add
        // up to the total even when it has an odd centavo.
        const Decimal total = Decimal::mul(dec(salary), r.amount(0, "Rate"), 2);
        const Decimal employee = Decimal::div(total, Decimal::fromInt(2), 2);
        return {total, employee, total - employee};
    }
    return {r.amount(0, "Total"), r.amount(0, "EE"), r.amount(0, "ER")};
}

// Finds the rates by the full salary but applies them to the salary cut off at the cap of the
// bracket. For 25,000.00 with a cap of 10,000 and 2 % on both sides, each share is 200.00. The
// total is the sum of the two rounded shares.
Shares pagIbig(db::Db &d, const char *salary)
{
    const Rowset r = d.query("SELECT PersonalRate, EmployerRate, FundSalaryCap FROM tbcPagibigTable "
                             "WHERE SchedDate = (SELECT MAX(SchedDate) FROM tbcPagibigTable WHERE SchedDate <= ?) "
                             "AND RangeFrom <= ? AND RangeTo >= ?",
                             {kPayDate, amountArg(salary), amountArg(salary)},
                             {{"EE", ColumnType::Numeric}, {"ER", ColumnType::Numeric}, {"Cap", ColumnType::Numeric}});
    if (r.size() != 1)
        throw DbError("Pag-IBIG: not exactly one bracket");
    const Decimal fund = std::min(dec(salary), r.amount(0, "Cap"));
    const Decimal employee = Decimal::mul(r.amount(0, "EE"), fund, 2);
    const Decimal employer = Decimal::mul(r.amount(0, "ER"), fund, 2);
    return {employee + employer, employee, employer};
}

// The withholding of one period: the last used column whose level is at most the compensation.
Decimal withholding(db::Db &d, const QString &cycle, const QString &taxCode, const char *compensation)
{
    // The levels lie side by side in one row as Group1 to Group8, while the base amounts and
    // percentages lie in eight rows. The same index g, counted from 0, addresses both: the column
    // Group(g+1) and the row with GroupNum g+1.
    QStringList groups;
    for (int g = 1; g <= 8; ++g)
        groups << QStringLiteral("Group%1").arg(g);
    QList<Column> levelColumns;
    for (const QString &g : groups)
        levelColumns << Column{g, ColumnType::Numeric};
    // Brings two placeholders of its own, the cycle and the date, which is why the cycle is bound
    // twice in both queries below. The newest schedule is found per pay cycle, without regard to
    // the tax code.
    const QString latest = "(SELECT MAX(SchedDate) FROM tbcTaxTable WHERE PayCycle = ? AND SchedDate <= ?)";
    const Rowset levels = d.query("SELECT " + groups.join(", ") + " FROM tbcTaxTable WHERE PayCycle = ? AND Code = ? "
                                  "AND SchedDate = " + latest,
                                  {cycle, taxCode, cycle, kPayDate}, levelColumns);
    // This query takes no tax code, so codes differ in their levels alone. The sort by GroupNum is
    // what makes the row number usable as the column index.
    const Rowset ranges = d.query("SELECT GroupNum, Amount, Percentage FROM tbcTaxRange WHERE PayCycle = ? "
                                  "AND SchedDate = " + latest + " ORDER BY GroupNum",
                                  {cycle, cycle, kPayDate},
                                  {{"GroupNum", ColumnType::Integer}, {"Amount", ColumnType::Numeric},
                                   {"Percentage", ColumnType::Numeric}});
    // Exactly one row of levels and eight ranges are needed, since the loop and the lookup after
    // it index both without further checks. An unknown tax code ends here.
    if (levels.size() != 1 || ranges.size() != 8)
        throw DbError("withholding: table incomplete");
    const Decimal x = dec(compensation);
    int column = 0;
    for (int g = 0; g < 8; ++g) {
        // A column whose level is not above the one before it is a filler and is skipped; without
        // this test a trailing 0 would count as "at most the compensation" and win. The first
        // column has no predecessor and counts as used. The loop does not stop early, so the last
        // match stands.
        const bool used = g == 0 || levels.amount(0, g) > levels.amount(0, g - 1);
        if (used && levels.amount(0, g) <= x)
            column = g;
    }
    const Decimal excess = x - levels.amount(0, column);
    // For a semi-monthly 20,000.00 the column is the one from 16,667 with a base of 937.50 and 20
    // %: the excess is 3,333.00, which makes 666.60, and the tax is 1,604.10.
    return ranges.amount(column, "Amount") + Decimal::mul(ranges.amount(column, "Percentage"), excess, 2);
}

// Computes the tax on a year's income from the schedule in force at the end of 2025. The lower
// limit is exclusive, so an income exactly on a limit is taxed in the bracket below: 250,000.00 is
// still free of tax. The descending sort with LIMIT 1 picks the highest bracket that starts below
// the income.
Decimal annualTax(db::Db &d, const char *income)
{
    const Rowset r = d.query("SELECT Amount, Rate FROM tbcTaxTableAnnual "
                             "WHERE SchedDate = (SELECT MAX(SchedDate) FROM tbcTaxTableAnnual WHERE SchedDate <= ?) "
                             "AND RangeFrom < ? ORDER BY RangeFrom DESC LIMIT 1",
                             {QDate(2025, 12, 31), amountArg(income)},
                             {{"Amount", ColumnType::Numeric}, {"Rate", ColumnType::Numeric}});
    // No bracket starts below the income, so there is nothing to tax.
    if (r.isEmpty())
        return Decimal();
    // Reads the lower limit of the bracket found above. The condition and the sort have to stay
    // the same as in the first query, or the excess would be measured from another bracket than
    // the one that gave the rate.
    const Rowset from = d.query("SELECT RangeFrom FROM tbcTaxTableAnnual "
                                "WHERE SchedDate = (SELECT MAX(SchedDate) FROM tbcTaxTableAnnual WHERE SchedDate <= ?) "
                                "AND RangeFrom < ? ORDER BY RangeFrom DESC LIMIT 1",
                                {QDate(2025, 12, 31), amountArg(income)}, {{"RangeFrom", ColumnType::Numeric}});
    // For 300,000.00 the excess over 250,000 is 50,000, and 15 % of it is 7,500.00.
    return r.amount(0, "Amount") + Decimal::mul(r.amount(0, "Rate"), dec(income) - from.amount(0, 0), 2);
}

} // namespace

class SchemaTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Usable between initTestCase and cleanupTestCase; outside them m_db is empty.
    db::Db &d() { return m_db->db(); }

private slots:
    // Qt Test runs this once before the first test, so the migrations are applied a single time
    // and the tests share the result.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    void cleanupTestCase() { m_db.reset(); }

    // Every table and view of the design, with its columns in order, their types, keys, indexes and
    // foreign keys, as the fixture lists them; both backends are held to the same list.
    void catalogueIsTheDesignedOne()
    {
        const bool sqlite = !d().isPostgres();
        const QStringList expected = render(readFixture(sqlite));
        const QStringList actual = render(sqlite ? readSqlite(d()) : readPostgres(d()));
        // The two lists exist for the message: they name the lines that differ, where comparing
        // the whole lists would stop at the first one. They ignore order and repetition, so the
        // comparison at the end is still needed to catch a moved column or an index that exists
        // twice.
        QStringList missing, unexpected;
        for (const QString &line : expected)
            if (!actual.contains(line))
                missing << line;
        for (const QString &line : actual)
            if (!expected.contains(line))
                unexpected << line;
        QVERIFY2(missing.isEmpty() && unexpected.isEmpty(),
                 qPrintable("missing: " + missing.join(" | ") + "\nunexpected: " + unexpected.join(" | ")));
        QCOMPARE(actual, expected); // also the column order
    }

    // The checks of the conventions refuse what the database layer must never write, on both backends.
    void conventionsAreEnforced_data()
    {
        // The test sees that a statement was refused, not by which constraint. A new row should
        // therefore break the one rule in its tag and nothing else; employee 0001 exists by the
        // time the statement runs, so it can be used where a row needs an employee.
        QTest::addColumn<QString>("statement");
        addRow("lower-case code", {"INSERT INTO tbcDepartment (Code, Description) VALUES ('adm', 'Admin')"});
        addRow("untrimmed code", {"INSERT INTO tbcDepartment (Code, Description) VALUES ('ADM ', 'Admin')"});
        addRow("lower-case option key", {"INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('ViewMacNum', '1')"});
        addRow("malformed date", {"INSERT INTO tbcHoldSalary (Empnum, PayrollDate) VALUES ('0001', '2025-02-45')"});
        addRow("flag 2", {"INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Active) "
                                   "VALUES ('0001', '2025-01-15', '2025-01-15', '001', 2)"});
        addRow("unknown class type", {"INSERT INTO tbpBuildPayroll (Code, ClassType) VALUES ('999', 'Q')"});
        addRow("missing period date", {"INSERT INTO tbpDataMonth (Empnum, PayrollDate, Code) VALUES ('0001', '2025-01-15', '001')"});
        // Repeats the employee, dates and code of the line that the test inserts beforehand, and
        // leaves the amount out.
        addRow("second pay line of the same key", {"INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code) "
               "VALUES ('0001', '2025-01-15', '2025-01-15', '002')"});
        addRow("standing item of no employee", {"INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType) VALUES ('NOBODY', '601', 'L')"});
        // Collides with the row of source E inserted by the test. The row of source S with the
        // same employee, date and code went in beside it, so the key being tested is that of the
        // data-entry rows.
        addRow("second data-entry buffer row", {"INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, Source) VALUES ('0001', '2025-01-15', '001', 'E')"});
        // The employee number is new, so what clashes is the machine number M-7, already held by
        // 0001.
        addRow("second machine number", {"INSERT INTO tbcMaster (Empnum, MachineNum) VALUES ('0002', 'M-7')"});
    }

    void conventionsAreEnforced()
    {
        QFETCH(QString, statement);
        // This function runs once per data row and inserts the same employee each time, so its
        // rows must not outlive it; the transaction is never committed.
        db::Transaction tx(d());
        // The rows the duplicates collide with, written the way the database layer writes them.
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, MachineNum) VALUES ('0001', 'Cruz', 'M-7')");
        // The date is bound as a QDate, while the duplicate statement spells it '2025-01-15'. They
        // collide only if the bound value is stored in that same form, which this case therefore
        // checks as well.
        d().execute("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code) VALUES (?, ?, ?, ?)",
                    {"0001", QDate(2025, 1, 15), QDate(2025, 1, 15), "002"});
        d().execute("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, Source) VALUES (?, ?, ?, ?)",
                    {"0001", QDate(2025, 1, 15), "001", "E"});
        // A sheet row of the same code is keyed by its BufferId alone.
        d().execute("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, Source) VALUES (?, ?, ?, ?)",
                    {"0001", QDate(2025, 1, 15), "001", "S"});
        d().begin(); // a savepoint, so that the failing statement leaves the transaction usable
        bool refused = false;
        try {
            d().execute(statement);
        } catch (const DbError &) {
            refused = true;
        }
        // Goes back to the savepoint whether the statement failed or not. PostgreSQL refuses
        // further statements in a transaction after an error until this is done.
        d().rollback();
        // Comes after the rollback because a failing QVERIFY2 returns from the function at once.
        QVERIFY2(refused, qPrintable("accepted: " + statement));
    }

    // SSS, Circular 2024-006: 15 % of the monthly salary credit, 5,000 to 35,000, the part above
    // 20,000 to the provident fund, EC 10/30.
    void sssTable_data()
    {
        // The employee pays 5 % of the whole credit and the employer 10 %, and the employer column
        // also includes EC. For 25,000.00 that is 1,250.00 on one side and 2,500.00 + 30.00 =
        // 2,530.00 on the other.
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("msc");
        QTest::addColumn<QString>("regular");
        QTest::addColumn<QString>("provident");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("employer");
        QTest::addColumn<QString>("ec");
        addRow("25,000.00", {"25000.00", "25000", "20000", "5000", "1250.00", "2530.00", "30.00"});
        addRow("below the first credit", {"3000.00", "5000", "5000", "0", "250.00", "510.00", "10.00"});
        // This row and the next lie one centavo apart across a bracket limit: the credit goes from
        // 14,500 to 15,000 and EC from 10.00 to 30.00.
        addRow("last credit below 15,000", {"14749.99", "14500", "14500", "0", "725.00", "1460.00", "10.00"});
        addRow("first credit of EC 30", {"14750.00", "15000", "15000", "0", "750.00", "1530.00", "30.00"});
        addRow("20,000.00", {"20000.00", "20000", "20000", "0", "1000.00", "2030.00", "30.00"});
        addRow("above the last credit", {"80000.00", "35000", "20000", "15000", "1750.00", "3530.00", "30.00"});
    }

    void sssTable()
    {
        QFETCH(QString, salary);
        QFETCH(QString, msc);
        QFETCH(QString, regular);
        QFETCH(QString, provident);
        QFETCH(QString, employee);
        QFETCH(QString, employer);
        QFETCH(QString, ec);
        const Rowset r = sssBracket(d(), salary.toLatin1().constData());
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.amount(0, "MSC").toString(0), msc);
        // The stored credit is the whole one and contains the provident part, so the regular part
        // is the difference: 25,000 - 5,000 = 20,000.
        QCOMPARE((r.amount(0, "MSC") - r.amount(0, "MPFCredit")).toString(0), regular);
        QCOMPARE(r.amount(0, "MPFCredit").toString(0), provident);
        QCOMPARE((r.amount(0, "EE") + r.amount(0, "EEMPF")).toString(2), employee);
        QCOMPARE((r.amount(0, "ER") + r.amount(0, "ERMPF") + r.amount(0, "EC")).toString(2), employer);
        QCOMPARE(r.amount(0, "EC").toString(2), ec);
        // The stored total has to equal the sum of all five parts of the row, compared as exact
        // decimals.
        QCOMPARE(r.amount(0, "Total"),
                 r.amount(0, "EE") + r.amount(0, "EEMPF") + r.amount(0, "ER") + r.amount(0, "ERMPF") + r.amount(0, "EC"));
    }

    // Every compensation falls in exactly one SSS bracket: the ranges leave no gap and do not overlap.
    void sssBracketsCoverEveryCentavo()
    {
        // The salaries in the middle are pairs on both sides of a bracket limit, such as 5249.99
        // and 5250.00, where a gap would give no row and an overlap two. The first and the last
        // value try the open ends of the table.
        for (const char *salary : {"0.00", "5249.99", "5250.00", "19749.99", "19750.00", "34749.99", "34750.00", "999999.00"})
            QVERIFY2(sssBracket(d(), salary).size() == 1, salary);
    }

    // PhilHealth 2025: 5 % of the basic salary, floor 10,000, ceiling 100,000, shared equally.
    void philHealthTable_data()
    {
        // Below the floor the premium is that of 10,000: 5 % is 500.00, half of it 250.00. Just
        // above it, 10,000.01 gives 500.0005, which rounds to the same 500.00, so the amounts meet
        // without a jump.
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("share");
        addRow("50,000.00", {"50000.00", "2500.00", "1250.00"});
        addRow("below the floor", {"8000.00", "500.00", "250.00"});
        addRow("at the floor", {"10000.00", "500.00", "250.00"});
        addRow("just above the floor", {"10000.01", "500.00", "250.00"});
        addRow("at the ceiling", {"100000.00", "5000.00", "2500.00"});
        addRow("above the ceiling", {"150000.00", "5000.00", "2500.00"});
    }

    void philHealthTable()
    {
        QFETCH(QString, salary);
        QFETCH(QString, total);
        QFETCH(QString, share);
        const Shares s = philHealth(d(), salary.toLatin1().constData());
        QCOMPARE(s.total.toString(2), total);
        // One expected share serves both sides, so a new data row needs a total that can be halved
        // to the centavo.
        QCOMPARE(s.employee.toString(2), share);
        QCOMPARE(s.employer.toString(2), share);
    }

    // Pag-IBIG, HDMF Circular 460: 1 %/2 % up to 1,500, 2 %/2 % above, on a fund salary of at most 10,000.
    void pagIbigTable_data()
    {
        // At 1,500.00 the lower employee rate still holds: 1 % is 15.00 and the employer's 2 % is
        // 30.00. Above the cap 2 % of 10,000 gives 200.00 whatever the salary.
        QTest::addColumn<QString>("salary");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("employer");
        addRow("1,000.00", {"1000.00", "10.00", "20.00"});
        addRow("1,500.00", {"1500.00", "15.00", "30.00"});
        addRow("5,000.00", {"5000.00", "100.00", "100.00"});
        addRow("above the cap", {"25000.00", "200.00", "200.00"});
    }

    void pagIbigTable()
    {
        QFETCH(QString, salary);
        QFETCH(QString, employee);
        QFETCH(QString, employer);
        const Shares s = pagIbig(d(), salary.toLatin1().constData());
        QCOMPARE(s.employee.toString(2), employee);
        QCOMPARE(s.employer.toString(2), employer);
    }

    // BIR RR 11-2018 Annex E, 2023 onwards.
    void withholdingTable_data()
    {
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("taxCode");
        QTest::addColumn<QString>("compensation");
        QTest::addColumn<QString>("tax");
        addRow("semi-monthly 20,000.00", {"S", "S", "20000.00", "1604.10"});
        addRow("semi-monthly below the first level", {"S", "S", "10000.00", "0.00"});
        addRow("semi-monthly at the first level", {"S", "S", "10417.00", "0.00"});
        // 12,417 - 10,417 = 2,000 at 15 % makes 300.00. The tax codes ME2 and Z in this row and
        // the next check that codes other than S have levels of their own in the table.
        addRow("semi-monthly 15 % band", {"S", "ME2", "12417.00", "300.00"});
        // The compensation equals the level, so the excess is zero and the result is the base
        // amount of the band alone. It also shows that a level belongs to its own band and not to
        // the one below.
        addRow("semi-monthly start of the 25 % band", {"S", "Z", "33333.00", "4270.70"});
        addRow("semi-monthly top band", {"S", "S", "400000.00", "115104.15"});
        addRow("monthly 40,000.00", {"M", "S", "40000.00", "3208.40"});
        addRow("monthly below the first level", {"M", "S", "20000.00", "0.00"});
        // The base amounts and percentages are shared by all codes, so a zero tax at this pay has
        // to come from the levels stored for MWE.
        addRow("minimum wage earner", {"S", "MWE", "50000.00", "0.00"});
        addRow("minimum wage earner, monthly", {"M", "MWE", "900000.00", "0.00"});
    }

    void withholdingTable()
    {
        QFETCH(QString, cycle);
        QFETCH(QString, taxCode);
        QFETCH(QString, compensation);
        QFETCH(QString, tax);
        QCOMPARE(withholding(d(), cycle, taxCode, compensation.toLatin1().constData()).toString(2), tax);
    }

    // NIRC Section 24(A)(2) as amended, 2023 onwards.
    void annualTaxTable_data()
    {
        QTest::addColumn<QString>("income");
        QTest::addColumn<QString>("tax");
        // Lies exactly on a limit and must still be free of tax, which depends on the exclusive
        // comparison in annualTax.
        addRow("250,000.00", {"250000.00", "0.00"});
        addRow("300,000.00", {"300000.00", "7500.00"});
        addRow("500,000.00", {"500000.00", "42500.00"});
        addRow("1,000,000.00", {"1000000.00", "152500.00"});
        addRow("10,000,000.00", {"10000000.00", "2902500.00"});
    }

    void annualTaxTable()
    {
        QFETCH(QString, income);
        QFETCH(QString, tax);
        QCOMPARE(annualTax(d(), income.toLatin1().constData()).toString(2), tax);
    }

    void benefitsCeiling()
    {
        // The name is bound twice because the newest date is looked up for this constant alone; a
        // later schedule of another constant must not hide it.
        const Rowset r = d().query("SELECT Value FROM tbcStatutoryConstant WHERE Name = ? AND SchedDate = "
                                   "(SELECT MAX(SchedDate) FROM tbcStatutoryConstant WHERE Name = ? AND SchedDate <= ?)",
                                   {"BENEFITS_CEILING", "BENEFITS_CEILING", QDate(2025, 12, 31)},
                                   {{"Value", ColumnType::Numeric}});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.amount(0, 0).toString(2), QString("90000.00"));
    }

    // The codes the program finds by number or by role are all in the build file.
    void seededCodesAreComplete()
    {
        const QStringList referenced[] = {
            // time-keeping multipliers and the day codes of the overtime and night-differential forms
            {"005", "006", "008", "024", "026"},
            // every data-entry row, the special payrolls, the minimum net pay and the report groupings
            {"001", "002", "010", "012", "019", "020", "021", "022", "023", "030", "031", "034", "036", "037", "038",
             "039", "040", "041", "042", "043", "044", "045", "046", "047", "048", "049", "050", "051", "052", "053",
             "054", "055", "056", "057", "058", "059", "060", "080", "800", "801", "802", "803", "204", "302", "401",
             "403", "505", "602", "925", "926", "928", "929", "930", "931", "932", "933"}};
        // Each code must have exactly one row with Status '1', so a code that is present but not
        // active fails like one that is absent.
        for (const QStringList &codes : referenced)
            for (const QString &code : codes)
                QVERIFY2(d().query("SELECT 1 FROM tbpBuildPayroll WHERE Code = ? AND Status = '1'", {code}).size() == 1,
                         qPrintable(code));
        // The other direction: codes named by the role table or by the net pay hierarchy must
        // exist in the build file, whatever their status.
        const Rowset dangling = d().query(
            "SELECT Code FROM tbcPayCodeRole WHERE Code NOT IN (SELECT Code FROM tbpBuildPayroll) "
            "UNION ALL SELECT Code FROM tbpNegativeNetpayHierarchy WHERE Code NOT IN (SELECT Code FROM tbpBuildPayroll)",
            {}, {{"Code", ColumnType::Text}});
        QVERIFY2(dangling.isEmpty(), qPrintable(firstColumn(dangling).join(", ")));
        const QStringList roles = {
            "BASIC", "ABSENCE", "TARDINESS", "UNDERTIME", "PASS_SLIP", "ABSENCE_ALLOWANCE", "ND", "OT_REGULAR",
            "OT_RESTDAY", "OT_LEGAL", "OT_SPECIAL", "OT_LEGAL_RD", "OT_SPECIAL_RD", "SL", "VL", "VL_TAXABLE",
            "SL_TAXABLE", "RATESET2", "RATESET3", "RATESET_RLE", "RATESET_RLEOVER", "SSS_EE", "SSS_MPF_EE", "SSS_ER",
            "SSS_MPF_ER", "SSS_EC", "PHIC_EE", "PHIC_ER", "HDMF_EE", "HDMF_ER", "WTAX", "TAX_REFUND", "UNION",
            "UNION_AGENCY", "PERA", "ADCOM", "HAZARD", "SUBSISTENCE", "LAUNDRY", "LONGEVITY", "RATA", "RECEIVABLES",
            "MIN_NETPAY", "SALARY_HOLD", "DEMINIMIS_EXCESS", "THIRTEENTH", "RETRO", "RETRO_CBA", "SSS_LOAN",
            "HDMF_MPL", "HDMF_HOUSING", "OT_JOURNAL", "NHMFC", "SSS_CALAMITY", "PERAA_EE", "PERAA_ER", "PERAA_LOAN",
            "RETIREMENT"};
        // A role may have several codes, so at least one is enough here; the roles that must have
        // a single code are checked separately below.
        for (const QString &role : roles)
            QVERIFY2(!d().query("SELECT Code FROM tbcPayCodeRole WHERE Role = ?", {role}).isEmpty(), qPrintable(role));
        // A statutory share is one code: the computation writes one line per share.
        const Rowset shared = d().query(
            "SELECT Role FROM tbcPayCodeRole WHERE Role IN ('SSS_EE', 'SSS_MPF_EE', 'SSS_ER', 'SSS_MPF_ER', 'SSS_EC', "
            "'PHIC_EE', 'PHIC_ER', 'HDMF_EE', 'HDMF_ER', 'WTAX', 'BASIC') GROUP BY Role HAVING COUNT(*) > 1",
            {}, {{"Role", ColumnType::Text}});
        QVERIFY2(shared.isEmpty(), qPrintable(firstColumn(shared).join(", ")));
        // The status a new employee gets is the active code "1"; "2" is the resigned one.
        const Rowset statuses = d().query("SELECT Code, Description, IsActive FROM tbcEmployeeStatus WHERE Code IN ('1', '2') ORDER BY Code",
                                          {}, {{"Code", ColumnType::Text}, {"Description", ColumnType::Text},
                                               {"IsActive", ColumnType::Integer}});
        QCOMPARE(statuses.size(), 2);
        QCOMPARE(statuses.text(0, 1), QString("Active"));
        QCOMPARE(statuses.integer(0, 2), 1);
        QCOMPARE(statuses.text(1, 1), QString("Resigned"));
        QCOMPARE(statuses.integer(1, 2), 0);
    }

    // Net pay counts active earnings less active deductions; report items, employer shares, inactive
    // lines and cash lines do not count.
    void netPayView()
    {
        db::Transaction tx(d());
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname) VALUES ('0001', 'Cruz')");
        const QDate date(2025, 3, 15);
        // Gross is 12,500.00 + 812.50 = 13,312.50, deductions are 500.00 + 1,604.10 = 2,104.10,
        // and net pay is 11,208.40. Code 351 is an employer share, 990 a report item and 404 an
        // inactive line; their amounts differ, so if one slips in, the size of the error tells
        // which.
        const struct {
            const char *code;
            const char *amount;
            int active;
        } lines[] = {{"001", "12500.00", 1}, {"034", "812.50", 1}, {"301", "500.00", 1}, {"304", "1604.10", 1},
                     {"351", "1000.00", 1}, {"990", "9999.00", 1}, {"404", "300.00", 0}};
        for (const auto &l : lines)
            d().execute("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, Active) "
                        "VALUES (?, ?, ?, ?, ?, ?)",
                        {"0001", date, date, l.code, amountArg(l.amount), l.active});
        // If this cash line were counted, gross pay would be 14,012.50.
        d().execute("INSERT INTO tbpDataMonth_Cash (Empnum, PayrollDate, PeriodDate, Code, Amount) VALUES (?, ?, ?, ?, ?)",
                    {"0001", date, date, "101", amountArg("700.00")});
        const Rowset r = d().query("SELECT LinkNum, GrossPay, TotalDeductions, NetPay FROM vwNetPay WHERE LinkNum = ? "
                                   "AND PayrollDate = ?",
                                   {"0001", date},
                                   {{"LinkNum", ColumnType::Text}, {"GrossPay", ColumnType::Numeric},
                                    {"TotalDeductions", ColumnType::Numeric}, {"NetPay", ColumnType::Numeric}});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.amount(0, "GrossPay").toString(2), QString("13312.50"));
        QCOMPARE(r.amount(0, "TotalDeductions").toString(2), QString("2104.10"));
        QCOMPARE(r.amount(0, "NetPay").toString(2), QString("11208.40"));
        tx.rollback();
    }

    // The monthly contribution data sums the year and cash year lines of a month by role and reads
    // the bases from the rates of the employee-share lines.
    void contributionMonthView()
    {
        db::Transaction tx(d());
        const QDate first(2025, 3, 15), second(2025, 3, 31), april(2025, 4, 15);
        // In these lines the rate of a contribution holds the salary base it was computed on, not
        // a percentage. April has a single line with a zero amount, to show that such a month
        // gives no row.
        const struct {
            QDate date;
            const char *code;
            const char *amount;
            const char *rate;
        } lines[] = {{first, "001", "12500.00", "25000.00"}, {second, "001", "12500.00", "25000.00"},
                     {second, "002", "1000.00", "0"},        {second, "301", "1000.00", "25000.00"},
                     {second, "305", "250.00", "25000.00"},  {second, "351", "2000.00", "25000.00"},
                     {second, "354", "30.00", "25000.00"},   {second, "302", "625.00", "25000.00"},
                     {second, "303", "200.00", "10000.00"},  {second, "304", "1500.00", "0"},
                     {second, "505", "3000.00", "0"},        {second, "601", "800.00", "0"},
                     {april, "001", "0.00", "0"}};
        for (const auto &l : lines)
            d().execute("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount, Rate, CompanyCode) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?)",
                        {"0001", l.date, l.date, l.code, amountArg(l.amount), amountArg(l.rate), "01"});
        // A cash line belongs in gross and taxable compensation but not in the basic pay earned,
        // as the expected values below show.
        d().execute("INSERT INTO tbpDataYear_Cash (Empnum, PayrollDate, PeriodDate, Code, Amount, CompanyCode) "
                    "VALUES (?, ?, ?, ?, ?, ?)",
                    {"0001", second, second, "034", amountArg("400.00"), "01"});
        // Describes the result by position, so it must follow the order of the SELECT list below;
        // the checks then read the values by these names.
        const QList<Column> columns = {
            {"PayYear", ColumnType::Integer},      {"PayMonth", ColumnType::Integer},
            {"BasicEarned", ColumnType::Numeric},  {"GrossComp", ColumnType::Numeric},
            {"TaxableComp", ColumnType::Numeric},  {"SSSPersonal", ColumnType::Numeric},
            {"SSSPersonalMPF", ColumnType::Numeric}, {"SSSEmployer", ColumnType::Numeric},
            {"ECC", ColumnType::Numeric},          {"SSSBase", ColumnType::Numeric},
            {"MedPersonal", ColumnType::Numeric},  {"PagBase", ColumnType::Numeric},
            {"TaxWithheld", ColumnType::Numeric},  {"SSSLoan", ColumnType::Numeric}};
        const Rowset r = d().query("SELECT PayYear, PayMonth, BasicEarned, GrossComp, TaxableComp, SSSPersonal, "
                                   "SSSPersonalMPF, SSSEmployer, ECC, SSSBase, MedPersonal, PagBase, TaxWithheld, SSSLoan "
                                   "FROM vwContributionMonth WHERE CompanyCode = ? AND Empnum = ? ORDER BY PayYear, PayMonth",
                                   {"01", "0001"}, columns);
        QCOMPARE(r.size(), 1); // April's lines are all zero
        QCOMPARE(r.integer(0, "PayYear"), 2025);
        QCOMPARE(r.integer(0, "PayMonth"), 3);
        // Two halves of 12,500.00 less the absence of 1,000.00. The gross further down is not
        // reduced by the absence.
        QCOMPARE(r.amount(0, "BasicEarned").toString(2), QString("24000.00"));
        // 25,000 + 400 (rest-day work paid in cash) + 3,000 (13th month)
        QCOMPARE(r.amount(0, "GrossComp").toString(2), QString("28400.00"));
        // 25,400 taxable earnings - 1,000 absences - (1,000 + 250 + 625 + 200) contributions
        QCOMPARE(r.amount(0, "TaxableComp").toString(2), QString("22325.00"));
        QCOMPARE(r.amount(0, "SSSPersonal").toString(2), QString("1000.00"));
        QCOMPARE(r.amount(0, "SSSPersonalMPF").toString(2), QString("250.00"));
        QCOMPARE(r.amount(0, "SSSEmployer").toString(2), QString("2000.00"));
        QCOMPARE(r.amount(0, "ECC").toString(2), QString("30.00"));
        // Several lines of the month carry the rate 25,000.00, two of them employee shares of SSS,
        // yet the base comes out once and is not added up.
        QCOMPARE(r.amount(0, "SSSBase").toString(2), QString("25000.00"));
        QCOMPARE(r.amount(0, "MedPersonal").toString(2), QString("625.00"));
        QCOMPARE(r.amount(0, "PagBase").toString(2), QString("10000.00"));
        QCOMPARE(r.amount(0, "TaxWithheld").toString(2), QString("1500.00"));
        QCOMPARE(r.amount(0, "SSSLoan").toString(2), QString("800.00"));
        // Takes the sample lines out again, so that the shared database is left with its seeded
        // contents.
        tx.rollback();
    }
};

// The generated moc file is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_GUILESS_MAIN(SchemaTest)
#include "schema_dbtest.moc"
