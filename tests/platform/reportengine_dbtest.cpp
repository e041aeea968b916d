// The report engine's reading of rows on both databases: the scope predicates that every template
// gets (report group "", "*", the "@" marker, a user limited by the rights table, payroll file by code
// or journal group, remittance mode, company), values with apostrophes bound as they are, the computed
// date bounds, and amounts summed by the database read back exactly.

#include "core/decimal.h"
#include "platform/reporting/reportquery.h"
#include "support/testdatabase.h"

#include <QtTest>

using core::Decimal;
using namespace reporting;

namespace {

// JSON written with ' for " and ` for the SQL quote ' (easier to read in a C++ string).
QByteArray json(const QString &text)
{
    // The order matters: ' becomes " first, and only then ` becomes '. The other way round, the
    // SQL quotes just made would turn into " as well and end the JSON string early.
    return QString(text).replace(QLatin1Char('\''), QLatin1Char('"')).replace(QLatin1Char('`'), QLatin1Char('\'')).toUtf8();
}

// The values of a call: P1..P30 from a map of position -> text.
QStringList params(const QMap<int, QString> &set)
{
    // Position 1 goes to index 0, so P14 is element 13. Positions missing from the map become
    // empty texts, and the list always has its 30 entries.
    QStringList v;
    for (int i = 1; i <= 30; ++i)
        v << set.value(i);
    return v;
}

} // namespace

// The database and its rows are made once in initTestCase, and the tests after it only read them,
// so none depends on what another did.
class ReportEngineDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The template with every kind of scope predicate, parsed in setUp and used by each row of
    // scopes.
    ReportTemplate m_lines;

    // Returns the Empnum column in the order the rows were read, so the comparisons check order as
    // well as content. A template passed here must have a column of that name, which is why the
    // sums template calls its EmployeeName Empnum.
    QStringList empnums(const ReportTemplate &t, const QStringList &values, const ReportContext &c)
    {
        const db::Rowset rows = readRows(m_db->db(), t, values, c);
        QStringList out;
        for (int r = 0; r < rows.size(); ++r)
            out << rows.text(r, QStringLiteral("Empnum"));
        return out;
    }

    // Stands outside the private slots, so Qt Test does not run it as a test of its own;
    // initTestCase calls it.
    void setUp()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        db::Db &d = m_db->db();
        // Groups that are already in the table would add to the "*" case, so only the three below
        // may exist.
        d.execute(QStringLiteral("DELETE FROM tbcReportGroup"));
        // Only O has an exclude tag, so "*" leaves out the officers and keeps R and C.
        d.execute(QStringLiteral("INSERT INTO tbcReportGroup (Code, Description, ExcludeTag) VALUES "
                                 "('R', 'REGULAR', ''), ('O', 'OFFICERS', 'M'), ('C', 'CASUAL', '')"));
        // LIMITED has a row for O as well, but with status 0, which grants nothing: that user sees
        // group C only.
        d.execute(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES "
                                 "('LIMITED', '*', 'C', '1'), ('LIMITED', '*', 'O', '0'), ('ALLGROUPS', '*', '*', '1')"));
        d.execute(QStringLiteral("CREATE TABLE tstScope (Empnum TEXT, ReportGroupCode TEXT, CompanyCode TEXT, Code TEXT,"
                                 " JournalGroup TEXT, IsCash INTEGER, EmployeeName TEXT, PayrollDate DATE, Amount NUMERIC(18,4))"));
        // The values are spread so that each scope picks a different set: R is E1 and E4, cash is
        // E2 and E4, HOSP2 is E3 and E4. The dates put two rows on January 15, one at the month's
        // end and one in February.
        const QList<QVariantList> rows = {
            {"E1", "R", "", "BASIC", "BASIC", 0, "DELA CRUZ, JUAN", QDate(2025, 1, 15), "0.1"},
            {"E2", "O", "", "BASIC", "BASIC", 1, "O'NEIL, ROSE", QDate(2025, 1, 15), "0.1"},
            {"E3", "C", "HOSP2", "OT125", "OVERTIME", 0, "SANTOS, ANA", QDate(2025, 1, 31), "0.1"},
            {"E4", "R", "HOSP2", "OT200", "OVERTIME", 1, "REYES, LITO", QDate(2025, 2, 15), "0.1"},
        };
        // The amount goes from text straight to Decimal, never through a double, so the database
        // gets exactly 0.1.
        for (const QVariantList &r : rows)
            d.execute(QStringLiteral("INSERT INTO tstScope VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                      {r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], QVariant::fromValue(*Decimal::parse(r[8].toString()))});
        // "scope" says which column each predicate tests. The payroll file names two, and a match
        // in either is enough. "orderBy" fixes the order that the expected lists rely on.
        m_lines = ReportTemplate::parse(
            json("{'format': 1, 'source': {"
                 " 'select': 'SELECT Empnum, ReportGroupCode, CompanyCode, Code, JournalGroup, IsCash, EmployeeName FROM tstScope',"
                 " 'columns': [ {'name': 'Empnum'}, {'name': 'ReportGroupCode'}, {'name': 'CompanyCode'}, {'name': 'Code'},"
                 "              {'name': 'JournalGroup'}, {'name': 'IsCash', 'type': 'number'}, {'name': 'EmployeeName'} ],"
                 " 'scope': { 'employee': 'Empnum', 'group': 'ReportGroupCode', 'payrollFile': ['Code', 'JournalGroup'],"
                 "            'remittance': 'IsCash', 'company': 'CompanyCode' },"
                 " 'orderBy': ['Empnum'] }}"),
            QStringLiteral("SCOPE.RPT"));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // An exception in setUp is turned into a failure with its text. When initTestCase fails,
        // Qt Test runs none of the tests that need these tables.
        try {
            setUp();
        } catch (const std::exception &e) {
            QFAIL(e.what());
        }
    }

    void scopes_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("payrollFile");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("filter");
        QTest::addColumn<QStringList>("expected");
        const QStringList all = {"E1", "E2", "E3", "E4"};
        QTest::newRow("all groups") << "" << "" << "" << "" << "" << "" << false << all;
        QTest::newRow("one group") << "R" << "" << "" << "" << "" << "" << false << QStringList{"E1", "E4"};
        // "*" is not the same as "": it drops the groups that have an exclude tag, here O and with
        // it E2.
        QTest::newRow("all except tagged") << "*" << "" << "" << "" << "" << "" << false << QStringList{"E1", "E3", "E4"};
        // The "@" is taken off before the comparison; no row has the group "O@", so keeping it
        // would find nothing.
        QTest::newRow("rights marker stripped") << "O@" << "" << "" << "" << "" << "" << false << QStringList{"E2"};
        // Asking for every group is narrowed to those the user has rights to, here C alone.
        QTest::newRow("limited user, all groups asked") << "" << "" << "" << "" << "" << "LIMITED" << true << QStringList{"E3"};
        // The group asked for and the user's rights must both hold: R is asked, only C is granted,
        // and the result is empty rather than an error.
        QTest::newRow("limited user asking for another group")
            << "R@" << "" << "" << "" << "" << "LIMITED" << true << QStringList{};
        QTest::newRow("a user with every group") << "" << "" << "" << "" << "" << "ALLGROUPS" << true << all;
        QTest::newRow("rights not read when the switch is off") << "" << "" << "" << "" << "" << "LIMITED" << false << all;
        QTest::newRow("payroll file by code") << "" << "OT125" << "" << "" << "" << "" << false << QStringList{"E3"};
        // OVERTIME is no Code in the table, so both rows are found through JournalGroup.
        QTest::newRow("payroll file by journal group") << "" << "OVERTIME" << "" << "" << "" << "" << false << QStringList{"E3", "E4"};
        QTest::newRow("cash") << "" << "" << "1" << "" << "" << "" << false << QStringList{"E2", "E4"};
        // "0" is a choice of its own and not an empty value: it selects the rows that are not
        // cash, while "" in the other cases selects both.
        QTest::newRow("bank") << "" << "" << "0" << "" << "" << "" << false << QStringList{"E1", "E3"};
        QTest::newRow("company") << "" << "" << "" << "HOSP2" << "" << "" << false << QStringList{"E3", "E4"};
        // Pasted into the SQL between quotes, this text would make the condition true for other
        // rows. Bound as a value it is compared whole, and no Empnum equals it.
        QTest::newRow("an apostrophe is a value, not SQL") << "" << "" << "" << "" << "E2' OR '1'='1" << "" << false << QStringList{};
    }

    void scopes()
    {
        QFETCH(QString, group);
        QFETCH(QString, payrollFile);
        QFETCH(QString, mode);
        QFETCH(QString, company);
        QFETCH(QString, employee);
        QFETCH(QString, user);
        QFETCH(bool, filter);
        QFETCH(QStringList, expected);
        ReportContext c;
        c.userCode = user;
        c.filterByUserSettings = filter;
        // These are the parameter positions the engine reads its scopes from. The user and the
        // rights switch are not among them; they come with the context.
        const QStringList values = params({{11, employee}, {14, group}, {17, payrollFile}, {28, mode}, {30, company}});
        QCOMPARE(empnums(m_lines, values, c), expected);
    }

    // A value with an apostrophe in the select's own bound names; the date range from P15/P16, ""
    // meaning the current payroll date; month bounds; sums read at the column's scale.
    void boundValuesAndSums()
    {
        // :P1 stands twice in the select and takes the one value both times. The two backquotes
        // become an empty SQL text, so an empty P1 selects every name.
        const ReportTemplate t = ReportTemplate::parse(
            json("{'format': 1, 'source': {"
                 " 'select': 'SELECT EmployeeName AS Empnum, SUM(Amount) AS Total, COUNT(*) AS Lines FROM tstScope"
                 " WHERE (EmployeeName = :P1 OR :P1 = ``) AND PayrollDate BETWEEN :DateFrom AND :DateTo GROUP BY EmployeeName',"
                 " 'columns': [ {'name': 'Empnum'}, {'name': 'Total', 'type': 'amount'}, {'name': 'Lines', 'type': 'number'} ] }}"),
            QStringLiteral("SUMS.RPT"));
        ReportContext c;
        c.currentPayrollDate = QDate(2025, 1, 15);
        QCOMPARE(empnums(t, params({{1, "O'NEIL, ROSE"}}), c), QStringList{"O'NEIL, ROSE"});
        // With P15 and P16 empty both bounds are the current payroll date, January 15, which
        // leaves out the rows of January 31 and February 15.
        QCOMPARE(empnums(t, params({}), c), (QStringList{"DELA CRUZ, JUAN", "O'NEIL, ROSE"}));
        // The range includes its last day: January 31 is found, while the two rows of January 15
        // fall just before it.
        QCOMPARE(empnums(t, params({{15, "01/16/2025"}, {16, "01/31/2025"}}), c), QStringList{"SANTOS, ANA"});

        // The month's bounds are computed from the current payroll date: January 15 gives January
        // 1 to 31, which takes in three rows and leaves out February's.
        const ReportTemplate month = ReportTemplate::parse(
            json("{'format': 1, 'source': {"
                 " 'select': 'SELECT `ALL` AS Empnum, SUM(Amount) AS Total FROM tstScope WHERE PayrollDate BETWEEN :MonthFrom AND :MonthTo',"
                 " 'columns': [ {'name': 'Empnum'}, {'name': 'Total', 'type': 'amount'} ] }}"),
            QStringLiteral("MONTH.RPT"));
        const db::Rowset rows = readRows(m_db->db(), month, params({}), c);
        QCOMPARE(rows.size(), 1);
        // Three times 0.1 must be exactly 0.3; added as doubles it would be 0.30000000000000004.
        QCOMPARE(rows.amount(0, QStringLiteral("Total")), *Decimal::parse(QStringLiteral("0.3")));
    }

    // A failing query is a message naming the template.
    void failingQueryNamesTheTemplate()
    {
        // Parsing has no database to ask, so the unknown table is accepted here and fails only
        // when readRows runs the query.
        const ReportTemplate t = ReportTemplate::parse(
            json("{'format': 1, 'source': { 'select': 'SELECT Empnum FROM tstNoSuchTable', 'columns': [ {'name': 'Empnum'} ] }}"),
            QStringLiteral("BROKEN.RPT"));
        try {
            // The select names no parameter, so an empty value list will do, and the missing table
            // is what makes the call fail.
            readRows(m_db->db(), t, {}, ReportContext{});
            QFAIL("a failing query was not reported");
        } catch (const ReportError &e) {
            QVERIFY2(e.text().contains(QStringLiteral("BROKEN.RPT")), qPrintable(e.text()));
        }
    }
};

QTEST_MAIN(ReportEngineDbTest)
#include "reportengine_dbtest.moc"
