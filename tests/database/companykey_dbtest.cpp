// The company key of a database made by an older program: the upgrade brings every per-company row
// to the one rule ('' on a site of one company; the employee's company on a site of several), keeping
// what the program had used where a row was stored in both forms.

#include "core/dates.h"
#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "database/schema/migrationlist.h"
#include "platform/db/db.h"
#include "platform/db/migrations.h"
#include "support/noticelog.h"
#include "support/testdatabase.h"

#include <QtTest>

using db::col;

namespace {

// The migration that brings the stored rows to the company key.
constexpr int kCompanyKeyMigration = 33;
// The migration that gives each company its projected-tax settings.
constexpr int kProjectedTaxSettingsMigration = 220;
// The migration that keeps the marks of every computed figure where the 13th month's were.
constexpr int kComputedPayStaleMigration = 238;
// The migration that keys the year totals by the tax year first (SQLite keeping them in that order).
constexpr int kYearLineTotalsByKeyMigration = 253;

// Applies every migration before `number` (the company key's), to a database that then gets the
// old rows.
void migrateToBefore(db::Db &d, int number = kCompanyKeyMigration)
{
    QList<db::Migration> older;
    for (const db::Migration &m : database::payrollMigrations()) {
        if (m.number < number)
            older << m;
    }
    db::applyMigrations(d, db::Target::Password, database::passwordMigrations());
    db::applyMigrations(d, db::Target::Payroll, older);
}

QString rows(db::Db &d, const QString &sql)
{
    const db::Rowset r = d.query(sql);
    QStringList out;
    for (int i = 0; i < r.size(); ++i) {
        QStringList v;
        for (int c = 0; c < r.columnCount(); ++c)
            v << r.text(i, c);
        out << v.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

// The projected-tax settings rows, "company months halves date group half", by company.
QStringList projectedTaxSettings(db::Db &d)
{
    const db::Rowset r = d.query("SELECT CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, ReportGroup, "
                                 "CurrentHalf FROM tbpProjectedTaxSettings ORDER BY CompanyCode",
                                 {},
                                 {col("c"), col("m", db::ColumnType::Numeric), col("s", db::ColumnType::Numeric),
                                  col("d", db::ColumnType::Date), col("g"), col("h")});
    QStringList out;
    for (int i = 0; i < r.size(); ++i)
        out << QStringList{r.text(i, 0), r.amount(i, 1).toString(0), r.amount(i, 2).toString(0),
                           r.date(i, 3).isValid() ? r.date(i, 3).toString("MM/dd/yyyy") : QStringLiteral("-"),
                           r.text(i, 4), r.text(i, 5)}
                   .join(QLatin1Char(' '));
    return out;
}

} // namespace

class CompanyKeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void singleCompanySiteKeepsEveryRowUnderTheEmptyKey()
    {
        TestDatabase t;
        db::Db &d = t.db();
        migrateToBefore(d);
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, CompanyCode) "
                  "VALUES ('E001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', '01')");
        d.execute("INSERT INTO tbpServiceRecord (Empnum, DateStart, CompanyCode) VALUES ('E001', ?, '01')",
                  {QDate(2024, 1, 1)});
        // The same period stored in both forms: the '' row is what the accumulation wrote and read.
        d.execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedBy) VALUES "
                  "('', ?, 'F', 'CLERK'), ('01', ?, 'F', 'OTHER'), ('01', ?, 'S', 'OTHER')",
                  {QDate(2025, 1, 15), QDate(2025, 1, 15), QDate(2025, 1, 31)});
        d.execute("INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum) VALUES ('01', '302', ?, 'OR-1')",
                  {QDate(2025, 1, 31)});
        d.execute("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount, CompanyCode) VALUES "
                  "('E001', ?, ?, '001', 100, '01')",
                  {QDate(2025, 1, 15), QDate(2025, 1, 15)});

        database::prepareDatabases(d);
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbcMaster"), QStringLiteral(""));
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbpServiceRecord"), QStringLiteral(""));
        QCOMPARE(rows(d, "SELECT CompanyCode, Half, AccumulatedBy FROM tbhPayrollPeriod ORDER BY PeriodDate"),
                 QStringLiteral("|F|CLERK;|S|OTHER"));
        QCOMPARE(rows(d, "SELECT CompanyCode, ORNum FROM tbpRemittance"), QStringLiteral("|OR-1"));
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbpDataYear"), QStringLiteral(""));
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbcTimekeepingSettings"), QStringLiteral(""));
    }

    void multiCompanySiteGivesEachRowItsCompany()
    {
        TestDatabase t;
        db::Db &d = t.db();
        migrateToBefore(d);
        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('02', 'ANNEX')");
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, CompanyCode) "
                  "VALUES ('E001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', '01'), ('E002', 'LIM', 'BEN', 'LIM, BEN', '1', '02')");
        d.execute("INSERT INTO tbpServiceRecord (Empnum, DateStart, CompanyCode) VALUES ('E002', ?, '')",
                  {QDate(2024, 1, 1)});
        d.execute("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, CompanyCode) VALUES "
                  "('E001', ?, ?, '001', 100, ''), ('E002', ?, ?, '001', 200, '02')",
                  {QDate(2025, 1, 15), QDate(2025, 1, 15), QDate(2025, 1, 15), QDate(2025, 1, 15)});

        database::prepareDatabases(d);
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbpServiceRecord"), QStringLiteral("02"));
        QCOMPARE(rows(d, "SELECT Empnum, CompanyCode FROM tbpDataMonth ORDER BY Empnum"), QStringLiteral("E001|01;E002|02"));
        // Each company starts from the site's first time-keeping settings.
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbcTimekeepingSettings ORDER BY CompanyCode"),
                 QStringLiteral(";01;02"));
    }

    // The 13th month's marks of an older database stay the 13th month's, under their company keys.
    void thirteenthMonthMarksStayThroughTheUpgrade()
    {
        TestDatabase t;
        db::Db &d = t.db();
        migrateToBefore(d, kComputedPayStaleMigration);
        d.execute("INSERT INTO tbhThirteenthMonthStale (CompanyCode, PeriodDate, Empnum) VALUES ('', ?, 'E001'), "
                  "('02', ?, 'E002')",
                  {QDate(2025, 12, 15), QDate(2025, 12, 31)});
        database::prepareDatabases(d);
        QCOMPARE(rows(d, "SELECT CompanyCode, Role, Empnum FROM tbhComputedPayStale ORDER BY Empnum"),
                 QStringLiteral("|THIRTEENTH|E001;02|THIRTEENTH|E002"));
        QCOMPARE(d.query("SELECT Empnum FROM tbhComputedPayStale WHERE PeriodDate = ?", {QDate(2025, 12, 31)},
                         {col("Empnum")})
                     .text(0, 0),
                 QStringLiteral("E002"));
    }

    // The year lines' totals of an older database are the same after their key starts with the tax
    // year, and the year lines keep them from then on (a line added, a line removed).
    void yearLineTotalsStayThroughTheUpgrade()
    {
        TestDatabase t;
        db::Db &d = t.db();
        migrateToBefore(d, kYearLineTotalsByKeyMigration);
        const auto addLine = [&](const QString &table, const QString &empnum, const QDate &period, const QString &code,
                                 const char *amount) {
            d.execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount) VALUES (?, ?, ?, ?, ?)")
                          .arg(table),
                      {empnum, period, period, code, QVariant::fromValue(*core::Decimal::parse(QString::fromLatin1(amount)))});
        };
        addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E001"), QDate(2025, 11, 15), QStringLiteral("001"), "15000.25");
        addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E001"), QDate(2025, 11, 30), QStringLiteral("001"), "15000.25");
        addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E001"), QDate(2025, 12, 15), QStringLiteral("304"), "577.54");
        addLine(QStringLiteral("tbpDataYear_Cash"), QStringLiteral("E002"), QDate(2025, 11, 15), QStringLiteral("008"), "120.50");
        const QString totals = QStringLiteral("SELECT Empnum, TaxYear, Code, December, IsCashTable, Units FROM tbpYearLineTotals "
                                              "ORDER BY 1, 2, 3, 4, 5");
        const QString before = rows(d, totals);
        QCOMPARE(before, QStringLiteral("E001|2025|001|0|0|300005000;E001|2025|304|1|0|5775400;E002|2025|008|0|1|1205000"));
        database::prepareDatabases(d);
        QCOMPARE(rows(d, totals), before);
        if (!d.isPostgres())
            QVERIFY(rows(d, "SELECT sql FROM sqlite_master WHERE name = 'tbpYearLineTotals'").contains("WITHOUT ROWID"));
        addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E001"), QDate(2025, 12, 31), QStringLiteral("304"), "600");
        d.execute("DELETE FROM tbpDataYear_Cash WHERE Empnum = 'E002'");
        QCOMPARE(rows(d, totals), QStringLiteral("E001|2025|001|0|0|300005000;E001|2025|304|1|0|11775400;E002|2025|008|0|1|0"));
    }

    // A site of one company in use is set for several: the option and a second company row, then
    // the next start. The rows of its single-company days go to the company it worked in (the
    // profile it read, the lowest code), the employees' rows to their companies; a second start
    // changes nothing more.
    void aSiteInUseSetForSeveralCompaniesMovesItsRowsAtTheNextStart()
    {
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        const QString first = rows(d, "SELECT MIN(Code) FROM tbcCompanySetup");
        QVERIFY(!first.isEmpty());
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, CompanyCode) "
                  "VALUES ('E001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', '')");
        d.execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedBy) VALUES ('', ?, 'F', 'CLERK')",
                  {QDate(2025, 1, 15)});
        d.execute("INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum) VALUES ('', '302', ?, 'OR-1')",
                  {QDate(2025, 1, 31)});
        d.execute("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount, CompanyCode) VALUES "
                  "('E001', ?, ?, '001', 100, '')",
                  {QDate(2025, 1, 15), QDate(2025, 1, 15)});
        d.execute("INSERT INTO tbpServiceRecord (Empnum, DateStart, CompanyCode) VALUES ('E001', ?, '')", {QDate(2024, 1, 1)});
        d.execute("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, "
                  "ReportGroup, CurrentHalf) VALUES ('', 3, 5, ?, 'C', '2')",
                  {QDate(2025, 10, 31)});

        // The half processed, E001 paid in it: rows that change company change no figure of it.
        d.execute("UPDATE tbcCompanySetup SET DataEntryStatus = 1, DataProcessStatus = 1, DataEntryStatus2 = 1, "
                  "DataProcessStatus2 = 1 WHERE Code = ?",
                  {first});
        d.execute("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate, Half, "
                  "Source, CompanyCode) SELECT 'E001', PayrollDate, PayrollDate, '001', 'NUR', 15000, 0, 'F', 'R', '' FROM "
                  "tbcCompanySetup WHERE Code = ?",
                  {first});

        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('ZZ', 'ANNEX')");
        for (int start = 0; start < 2; ++start) {
            // The start says what it moved, by table, and what it made; the next one has nothing to say.
            const db::MigrationReport report = database::prepareDatabases(d);
            const QStringList said{QStringLiteral("moved the rows stored under no company to their companies (rows by table and "
                                                  "company): tbcMaster: 1 to %1; tbpServiceRecord: 1 to %1; tbpDataMonth: 1 to %1; "
                                                  "tbpDataYear: 1 to %1; tbhPayrollPeriod: 1 to %1; tbpRemittance: 1 to %1; "
                                                  "tbpProjectedTaxSettings: 1 to %1")
                                       .arg(first),
                                   QStringLiteral("made the time-keeping period of 2 companies from the site's"),
                                   QStringLiteral("completed the profile of company ZZ with the period settings of company %1")
                                       .arg(first)};
            QCOMPARE(report.made, start > 0 ? QStringList() : said);
            const db::Rowset flags = d.query("SELECT DataProcessStatus, DataProcessStatus2 FROM tbcCompanySetup WHERE Code = ?",
                                             {first}, {col("p", db::ColumnType::Integer), col("p2", db::ColumnType::Integer)});
            QCOMPARE(flags.integer(0, 0) * 10 + flags.integer(0, 1), 11);
            QCOMPARE(rows(d, "SELECT COUNT(*) FROM tbhPayrollStale"), QStringLiteral("0"));
            QCOMPARE(rows(d, "SELECT CompanyCode FROM tbcMaster"), first);
            QCOMPARE(rows(d, "SELECT CompanyCode, AccumulatedBy FROM tbhPayrollPeriod"), first + "|CLERK");
            QCOMPARE(rows(d, "SELECT CompanyCode, ORNum FROM tbpRemittance"), first + "|OR-1");
            QCOMPARE(rows(d, "SELECT CompanyCode FROM tbpDataYear"), first);
            QCOMPARE(rows(d, "SELECT CompanyCode FROM tbpServiceRecord"), first);
            QCOMPARE(rows(d, "SELECT COUNT(*) FROM tbcTimekeepingSettings WHERE CompanyCode = 'ZZ'"), QStringLiteral("1"));
            QCOMPARE(projectedTaxSettings(d), QStringList{first + " 3 5 10/31/2025 C 2"});
        }
    }

    // Every table that keeps rows by company, found in the database's own catalogue: a site of one
    // company set for several keeps no row under no company after the next start, except in the
    // tables where that key stands for the whole site. A table added later with a company column
    // fails here until the move takes its rows (and the fixture below gives it one).
    void aSiteSetForSeveralCompaniesKeepsNoRowUnderNoCompany()
    {
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        const QString first = rows(d, "SELECT MIN(Code) FROM tbcCompanySetup");
        // Where '' is the site's own key: its departments, its locks, the time-keeping period new
        // companies start from.
        const QStringList siteWide{QStringLiteral("tbcactionlock"), QStringLiteral("tbcdepartment"),
                                   QStringLiteral("tbctimekeepingsettings")};
        const db::Rowset tables =
            d.isPostgres()
                ? d.query("SELECT LOWER(c.table_name) FROM information_schema.columns c JOIN information_schema.tables t ON "
                          "t.table_schema = c.table_schema AND t.table_name = c.table_name WHERE c.table_schema = "
                          "current_schema() AND t.table_type = 'BASE TABLE' AND LOWER(c.column_name) = 'companycode' "
                          "ORDER BY 1",
                          {}, {col("t")})
                : d.query("SELECT LOWER(m.name) FROM sqlite_master m, pragma_table_info(m.name) p WHERE m.type = 'table' "
                          "AND LOWER(p.name) = 'companycode' ORDER BY 1",
                          {}, {col("t")});
        QVERIFY(tables.size() > 10);

        const QDate half(2025, 1, 15);
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('ZZ', 'ANNEX')");
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, CompanyCode) VALUES "
                  "('E001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', ''), ('E002', 'LIM', 'BEN', 'LIM, BEN', '1', 'ZZ')");
        d.execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedBy) VALUES ('', ?, 'F', 'CLERK')",
                  {half});
        d.execute("INSERT INTO tbhYearEnd (CompanyCode, TaxYear, ClosedBy) VALUES ('', 2024, 'CLERK')");
        d.execute("INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum) VALUES ('', '302', ?, 'OR-1')",
                  {QDate(2025, 1, 31)});
        for (const char *table : {"tbpDataMonth", "tbpDataMonth_Cash", "tbpDataYear", "tbpDataYear_Cash"}) {
            d.execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount, CompanyCode) VALUES "
                                     "('E001', ?, ?, '001', 100, ''), ('E002', ?, ?, '001', 200, '')")
                          .arg(QLatin1String(table)),
                      {half, half, half, half});
        }
        d.execute("INSERT INTO tbpServiceRecord (Empnum, DateStart, CompanyCode) VALUES ('E001', ?, '')", {QDate(2024, 1, 1)});
        d.execute("INSERT INTO tbpEmployeeUpdate (Empnum, CompanyCode, FieldName) VALUES ('E001', '', 'Lastname')");
        d.execute("INSERT INTO tbhPayrollStale (CompanyCode, PeriodDate, Empnum) VALUES ('', ?, 'E002')", {half});
        d.execute("INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) VALUES ('', ?, 'LONGEVITY', 'E001')",
                  {half});
        d.execute("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, "
                  "ReportGroup, CurrentHalf) VALUES ('', 3, 5, ?, 'C', '2')",
                  {QDate(2025, 10, 31)});
        // The net-pay bank file of the half paid both employees; so did a file that paid nobody.
        d.execute("INSERT INTO tbhBankFileWritten (CompanyCode, PayrollDate, FileName, EncodedBy) VALUES "
                  "('', ?, 'C:\\BANK\\NETPAY.TXT', 'CLERK'), ('', ?, 'C:\\BANK\\EMPTY.TXT', 'CLERK')",
                  {half, half});
        d.execute("INSERT INTO tbhBankFilePaid (FileId, Empnum, Amount) SELECT FileId, 'E001', 7000 FROM tbhBankFileWritten "
                  "WHERE FileName LIKE '%NETPAY%' UNION ALL SELECT FileId, 'E002', 9000 FROM tbhBankFileWritten WHERE "
                  "FileName LIKE '%NETPAY%'");

        const auto underNoCompany = [&](const QString &table) {
            return rows(d, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompanyCode = ''").arg(table)).toInt();
        };
        for (int i = 0; i < tables.size(); ++i) {
            const QString table = tables.text(i, 0);
            if (!siteWide.contains(table))
                QVERIFY2(underNoCompany(table) > 0, qPrintable(table + " has no row under no company in this fixture"));
        }

        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        database::prepareDatabases(d);
        for (int i = 0; i < tables.size(); ++i) {
            const QString table = tables.text(i, 0);
            if (!siteWide.contains(table))
                QVERIFY2(underNoCompany(table) == 0, qPrintable(table + " keeps rows under no company"));
        }
        // Each company keeps the bank file for what it paid its own employees.
        QCOMPARE(rows(d, "SELECT w.CompanyCode, w.FileName, w.EncodedBy, p.Empnum, CAST(p.Amount AS INTEGER) FROM "
                         "tbhBankFileWritten w LEFT JOIN tbhBankFilePaid p ON p.FileId = w.FileId ORDER BY w.CompanyCode, "
                         "w.FileName, p.Empnum"),
                 QStringLiteral("%1|C:\\BANK\\EMPTY.TXT|CLERK||;%1|C:\\BANK\\NETPAY.TXT|CLERK|E001|7000;"
                                "ZZ|C:\\BANK\\NETPAY.TXT|CLERK|E002|9000")
                     .arg(first));
    }

    // The open half's state was the whole site's: a company the move gives employees and lines of that
    // half takes it (entered and processed, the active half), so that its lines read as the processed
    // ones they are; and a later change of one of its employees' pay says that the bank file already
    // written pays the old figure.
    void theMoveCarriesTheOpenHalfsStateToEachCompany()
    {
        database::registerAll();
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        const QString first = rows(d, "SELECT MIN(Code) FROM tbcCompanySetup");
        const QDate half = d.query("SELECT PayrollDate FROM tbcCompanySetup WHERE Code = ?", {first},
                                   {col("d", db::ColumnType::Date)})
                               .date(0, 0);
        d.execute("UPDATE tbcCompanySetup SET IsFirstHalf = 1, DataEntryStatus = 1, DataProcessStatus = 1 WHERE Code = ?",
                  {first});
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('ZZ', 'ANNEX')");
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                  "SalarySchemeCode, ReportGroupCode, DepartmentCode, CompanyCode) VALUES ('E001', 'CRUZ', 'ANA', "
                  "'CRUZ, ANA', '1', 20000, 'M', 'R', 'NUR', ''), ('E002', 'LIM', 'BEN', 'LIM, BEN', '1', 24000, 'M', "
                  "'R', 'NUR', 'ZZ')");
        d.execute("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate, Half, "
                  "Source, CompanyCode) VALUES ('E001', ?, ?, '001', 'NUR', 10000, 0, 'F', 'R', ''), ('E002', ?, ?, '001', "
                  "'NUR', 12000, 0, 'F', 'R', '')",
                  {half, half, half, half});
        d.execute("INSERT INTO tbhBankFileWritten (CompanyCode, PayrollDate, FileName, EncodedBy) VALUES ('', ?, "
                  "'NETPAY.TXT', 'CLERK')",
                  {half});
        d.execute("INSERT INTO tbhBankFilePaid (FileId, Empnum, Amount) SELECT FileId, 'E002', 12000 FROM tbhBankFileWritten");
        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        const db::MigrationReport report = database::prepareDatabases(d);
        QVERIFY2(report.made.contains(QStringLiteral("gave company ZZ the state of the open half of company %1 (entered, "
                                                     "processed, accumulated)")
                                          .arg(first)),
                 qPrintable(report.made.join(QLatin1Char('\n'))));
        const QString state = QStringLiteral("SELECT PayrollDate, PayrollDate2, IsFirstHalf, DataEntryStatus, DataProcessStatus, "
                                             "AccumulationStatus FROM tbcCompanySetup WHERE Code = '%1'");
        QCOMPARE(rows(d, state.arg(QStringLiteral("ZZ"))), rows(d, state.arg(first)));
        QVERIFY(rows(d, state.arg(QStringLiteral("ZZ"))).endsWith(u"|1|1|1|0"));

        db::setNoticeObserver(&collectNotices);
        told().clear();
        d.setContext({QStringLiteral("CLERK"), QStringLiteral("ZZ")});
        {
            db::Transaction tx(d);
            d.execute("UPDATE tbcMaster SET MonthRate = 26000 WHERE Empnum = 'E002'");
            tx.commit();
        }
        db::setNoticeObserver(nullptr);
        QStringList said;
        for (const db::Notice &n : std::as_const(told()))
            said << n.text;
        QVERIFY2(said.join(QLatin1Char(' ')).contains(u"NETPAY.TXT"), qPrintable(said.join(QLatin1Char('\n'))));
        QCOMPARE(rows(d, state.arg(QStringLiteral("ZZ"))).section(QLatin1Char('|'), 3), QStringLiteral("1|0|0"));
    }

    // The one projected-tax settings row of an older database: a site of one company keeps it under
    // its key; on a site of several, the company whose current period it names (the one that saved it
    // last) keeps it whole, and the other keeps its payroll group with no date, so that it is proposed
    // the rest of the year from its own period.
    void projectedTaxSettingsBecomeEachCompanys_data()
    {
        QTest::addColumn<bool>("severalCompanies");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one company") << false << QStringList{" 3 5 10/31/2025 C 2"};
        QTest::newRow("two companies") << true << QStringList{"01 0 0 - C 1", "02 3 5 10/31/2025 C 2"};
    }

    void projectedTaxSettingsBecomeEachCompanys()
    {
        QFETCH(bool, severalCompanies);
        QFETCH(QStringList, expected);
        TestDatabase t;
        db::Db &d = t.db();
        migrateToBefore(d, kProjectedTaxSettingsMigration);
        d.execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0",
                  {QDate(2025, 10, 15), QDate(2025, 10, 31)});
        if (severalCompanies) {
            d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
            d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName, PayrollDate, PayrollDate2, IsFirstHalf, IsSameHalf) "
                      "VALUES ('02', 'ANNEX', ?, ?, 0, 0)",
                      {QDate(2025, 10, 15), QDate(2025, 10, 31)});
        }
        d.execute("DELETE FROM tbpProjectedTaxSettings");
        d.execute("INSERT INTO tbpProjectedTaxSettings (SettingsKey, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, "
                  "ReportGroup, CurrentHalf, UpdatedBy) VALUES (1, 3, 5, ?, 'C', '2', 'CLERK')",
                  {QDate(2025, 10, 31)});

        database::prepareDatabases(d);
        QCOMPARE(projectedTaxSettings(d), expected);
    }

    // A company added as the README says (its code and name only) starts, at the next start, from the
    // first company's settings of its periods: dates and active half, pay cycles, working-time
    // factors, 13th month, annual scope. What it was given stays, its name and period flags are its
    // own, and it gets the time-keeping period; a second start changes nothing more.
    void aCompanyAddedByHandStartsFromTheFirstCompanysSettings()
    {
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        d.execute("UPDATE tbcCompanySetup SET TaxCycle = 'M', BonusSecondDate = ?, IsFirstHalf = 0, "
                  "DataEntryStatus2 = 1, CompanyName = 'MAIN' WHERE Code = '01'",
                  {QDate(2026, 12, 20)});
        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName, GSISCycle) VALUES ('02', 'ANNEX', 'M')");
        const QString settings = QStringLiteral(
            "SELECT PayrollDate, PayrollDate2, PreviousDate, AnnualYear, AnnualStart, AnnualEnd, IsFirstHalf, IsSameHalf, "
            "TaxCycle, PagibigCycle, BonusCycle, BonusFirstDate, BonusSecondDate, BonusMonths, ProcessBonus, "
            "YearDays, DayHours, MonthDays, YearDays2, DayHours2, MonthDays2, Country FROM tbcCompanySetup WHERE Code = ");
        const QString first = rows(d, settings + "'01'");
        for (int start = 0; start < 2; ++start) {
            const QStringList said{QStringLiteral("completed the profile of company 02 with the period settings of company 01")};
            QCOMPARE(database::prepareDatabases(d).made, start > 0 ? QStringList() : said);
            QCOMPARE(rows(d, settings + "'02'"), first);
            QCOMPARE(rows(d, "SELECT CompanyName, GSISCycle, DataEntryStatus2, AccumulationStatus FROM tbcCompanySetup "
                             "WHERE Code = '02'"),
                     QStringLiteral("ANNEX|M|0|0"));
            QCOMPARE(rows(d, "SELECT COUNT(*) FROM tbcTimekeepingSettings WHERE CompanyCode = '02'"), QStringLiteral("1"));
        }
        QVERIFY(first.contains(QStringLiteral("|M|S|A|"))); // the first company's own, not the defaults
    }

    // No company has a period yet (the rows were added before the first start): the site's defaults.
    void withoutAPeriodAnywhereTheSiteDefaultsApply()
    {
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        d.execute("DELETE FROM tbcCompanySetup");
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('01', 'MAIN')");
        database::prepareDatabases(d);
        const QDate today = core::today();
        const db::Rowset r = d.query("SELECT PayrollDate, TaxCycle, BonusCycle, ProcessBonus, BonusSecondDate, YearDays, "
                                     "AnnualEnd FROM tbcCompanySetup",
                                     {},
                                     {col("PayrollDate", db::ColumnType::Date), col("TaxCycle"), col("BonusCycle"),
                                      col("ProcessBonus", db::ColumnType::Integer),
                                      col("BonusSecondDate", db::ColumnType::Date),
                                      col("YearDays", db::ColumnType::Numeric), col("AnnualEnd", db::ColumnType::Date)});
        QCOMPARE(r.date(0, 0), QDate(today.year(), today.month(), 15));
        QCOMPARE(r.text(0, 1), QStringLiteral("S"));
        QCOMPARE(r.text(0, 2), QStringLiteral("A"));
        QCOMPARE(r.integer(0, 3), 1);
        QCOMPARE(r.date(0, 4), QDate(today.year(), 12, 15));
        QCOMPARE(r.amount(0, 5).toString(0), QStringLiteral("261"));
        QCOMPARE(r.date(0, 6), QDate(today.year(), 12, 31));
    }

    // A site in use whose employees were given two companies before the option was set: each row of
    // its single-company days goes to every company it describes, the first company (whose periods
    // they were) and each other one whose lines it covers. A half and a closed year cover their
    // dates' lines, a half not accumulated yet (the open one) every company with employees, a
    // remittance its code's lines of its month; an employee's marks go to his company, the
    // projected-tax settings to each company with employees. A company without employees or lines
    // gets none of them.
    void everyRowGoesToEachCompanyItDescribes()
    {
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        QCOMPARE(rows(d, "SELECT MIN(Code) FROM tbcCompanySetup"), QStringLiteral("01"));
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, CompanyCode) "
                  "VALUES ('E001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', ''), ('E002', 'LIM', 'BEN', 'LIM, BEN', '1', '02')");
        const auto line = [&](const char *table, const char *empnum, const QDate &period, const char *code) {
            d.execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount, CompanyCode) VALUES "
                                     "(?, ?, ?, ?, 100, '')")
                          .arg(QLatin1String(table)),
                      {QString::fromLatin1(empnum), period, period, QString::fromLatin1(code)});
        };
        line("tbpDataYear", "E001", QDate(2023, 12, 15), "001");
        line("tbpDataYear", "E002", QDate(2024, 12, 15), "302");
        line("tbpDataYear", "E001", QDate(2025, 1, 15), "001");
        line("tbpDataYear", "E002", QDate(2025, 1, 15), "001");
        line("tbpDataYear", "E001", QDate(2025, 1, 31), "001");
        line("tbpDataYear_Cash", "E002", QDate(2025, 2, 15), "001");
        line("tbpDataMonth", "E002", QDate(2025, 2, 28), "001");
        d.execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, AccumulatedBy, ActiveSeq) "
                  "VALUES ('', ?, 'S', CURRENT_TIMESTAMP, 'CLERK', 0), ('', ?, 'F', CURRENT_TIMESTAMP, 'CLERK', 0), "
                  "('', ?, 'S', CURRENT_TIMESTAMP, 'CLERK', 0), ('', ?, 'F', CURRENT_TIMESTAMP, 'CLERK', 0), "
                  "('', ?, 'S', NULL, '', 0), ('', ?, 'F', NULL, '', 7)",
                  {QDate(2024, 12, 31), QDate(2025, 1, 15), QDate(2025, 1, 31), QDate(2025, 2, 15), QDate(2025, 2, 28),
                   QDate(2025, 3, 15)});
        d.execute("INSERT INTO tbhYearEnd (CompanyCode, TaxYear, ClosedBy, Employees) VALUES ('', 2023, 'CLERK', 1), "
                  "('', 2024, 'CLERK', 2)");
        d.execute("INSERT INTO tbpRemittance (CompanyCode, Code, ReportDate, ORNum) VALUES ('', '302', ?, 'OR-1'), "
                  "('', '001', ?, 'OR-2'), ('', '303', ?, 'OR-3')",
                  {QDate(2024, 12, 31), QDate(2025, 1, 31), QDate(2025, 1, 31)});
        d.execute("INSERT INTO tbhPayrollStale (CompanyCode, PeriodDate, Empnum) VALUES ('', ?, 'E001'), ('', ?, 'E002')",
                  {QDate(2025, 3, 15), QDate(2025, 3, 15)});
        d.execute("INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum) VALUES ('', ?, 'THIRTEENTH', "
                  "'E002')",
                  {QDate(2025, 3, 15)});
        d.execute("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, "
                  "ReportGroup, CurrentHalf) VALUES ('', 3, 5, ?, 'C', '2')",
                  {QDate(2025, 10, 31)});

        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('02', 'ANNEX'), ('03', 'NO ONE YET')");
        for (int start = 0; start < 2; ++start) {
            // The start names each company a table's rows went to, a half once for each company.
            const QStringList made = database::prepareDatabases(d).made;
            const QString moved = QStringLiteral(
                "moved the rows stored under no company to their companies (rows by table and company): tbcMaster: 1 to 01; "
                "tbpDataMonth: 1 to 02; tbpDataYear: 3 to 01, 2 to 02; tbpDataYear_Cash: 1 to 02; tbhPayrollStale: 1 to 01, "
                "1 to 02; tbhComputedPayStale: 1 to 02; tbhPayrollPeriod: 6 to 01, 4 to 02; tbhYearEnd: 2 to 01, 1 to 02; "
                "tbpRemittance: 3 to 01, 2 to 02; tbpProjectedTaxSettings: 1 to 01, 1 to 02");
            QCOMPARE(made.contains(moved), start == 0);
            QVERIFY2(start == 0 || made.filter(QStringLiteral("moved")).isEmpty(), qPrintable(made.join('\n')));
            QCOMPARE(rows(d, "SELECT CompanyCode, CAST(PeriodDate AS TEXT), AccumulatedBy, ActiveSeq FROM tbhPayrollPeriod ORDER BY "
                             "CompanyCode, PeriodDate"),
                     QStringLiteral("01|2024-12-31|CLERK|0;01|2025-01-15|CLERK|0;01|2025-01-31|CLERK|0;"
                                    "01|2025-02-15|CLERK|0;01|2025-02-28||0;01|2025-03-15||7;"
                                    "02|2025-01-15|CLERK|0;02|2025-02-15|CLERK|0;02|2025-02-28||0;02|2025-03-15||7"));
            QCOMPARE(rows(d, "SELECT CompanyCode, TaxYear, Employees FROM tbhYearEnd ORDER BY CompanyCode, TaxYear"),
                     QStringLiteral("01|2023|1;01|2024|2;02|2024|2"));
            QCOMPARE(rows(d, "SELECT CompanyCode, Code, ORNum FROM tbpRemittance ORDER BY CompanyCode, ORNum"),
                     QStringLiteral("01|302|OR-1;01|001|OR-2;01|303|OR-3;02|302|OR-1;02|001|OR-2"));
            QCOMPARE(rows(d, "SELECT CompanyCode, Empnum FROM tbhPayrollStale ORDER BY Empnum"),
                     QStringLiteral("01|E001;02|E002"));
            QCOMPARE(rows(d, "SELECT CompanyCode, Empnum FROM tbhComputedPayStale"), QStringLiteral("02|E002"));
            QCOMPARE(projectedTaxSettings(d), (QStringList{"01 3 5 10/31/2025 C 2", "02 3 5 10/31/2025 C 2"}));
            QCOMPARE(rows(d, "SELECT CompanyCode, Empnum, CAST(PeriodDate AS TEXT) FROM tbpDataYear ORDER BY PeriodDate, Empnum"),
                     QStringLiteral("01|E001|2023-12-15;02|E002|2024-12-15;01|E001|2025-01-15;02|E002|2025-01-15;"
                                    "01|E001|2025-01-31"));
        }
    }

    // A half of the single-company days that a company other than the first holds already under its
    // own key (the option set and unset before): nothing is moved, and the start is refused naming
    // that company.
    void aRowThatAnotherCompanyHoldsRefusesTheStart()
    {
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, CompanyCode) "
                  "VALUES ('E001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', ''), ('E002', 'LIM', 'BEN', 'LIM, BEN', '1', '02')");
        d.execute("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount, CompanyCode) VALUES "
                  "('E002', ?, ?, '001', 100, '')",
                  {QDate(2025, 1, 15), QDate(2025, 1, 15)});
        d.execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, AccumulatedBy) VALUES "
                  "('', ?, 'F', CURRENT_TIMESTAMP, 'CLERK'), ('02', ?, 'F', CURRENT_TIMESTAMP, 'OTHER')",
                  {QDate(2025, 1, 15), QDate(2025, 1, 15)});
        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('02', 'ANNEX')");
        try {
            database::prepareDatabases(d);
            QFAIL("the start went on");
        } catch (const db::DbError &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains("to company 02") && text.contains("tbhPayrollPeriod"), qPrintable(text));
        }
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbcMaster ORDER BY Empnum"), QStringLiteral(";02"));
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbpDataYear"), QStringLiteral(""));
        QCOMPARE(rows(d, "SELECT CompanyCode, AccumulatedBy FROM tbhPayrollPeriod ORDER BY CompanyCode"),
                 QStringLiteral("|CLERK;02|OTHER"));
    }

    // Employees given a company that has no profile (a code typed before the option was set): the
    // start refuses naming the company and its employees, and moves nothing, not even the rows of the
    // employees of known companies; once the company has its profile the next start moves them all.
    void anEmployeeOfACompanyWithoutAProfileRefusesTheStart()
    {
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, CompanyCode) VALUES "
                  "('E001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', ''), ('E100', 'LIM', 'BEN', 'LIM, BEN', '1', 'ZZ'), "
                  "('E101', 'TAN', 'CARL', 'TAN, CARL', '1', 'ZZ'), ('E200', 'UY', 'DAN', 'UY, DAN', '1', '02')");
        for (const char *empnum : {"E001", "E100", "E101", "E200"})
            d.execute("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount, CompanyCode) VALUES "
                      "(?, ?, ?, '001', 100, '')",
                      {QString::fromLatin1(empnum), QDate(2025, 1, 15), QDate(2025, 1, 15)});
        d.execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, AccumulatedBy) VALUES "
                  "('', ?, 'F', CURRENT_TIMESTAMP, 'CLERK')",
                  {QDate(2025, 1, 15)});
        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('02', 'ANNEX')");
        const QString before = rows(d, "SELECT Empnum, CompanyCode FROM tbpDataYear ORDER BY Empnum");
        try {
            database::prepareDatabases(d);
            QFAIL("the start went on");
        } catch (const db::DbError &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains("a company that has no company profile: ZZ (2 employees: E100, E101). Nothing was moved."),
                     qPrintable(text));
            QVERIFY2(!text.contains("E001") && !text.contains("E200"), qPrintable(text));
        }
        QCOMPARE(rows(d, "SELECT Empnum, CompanyCode FROM tbcMaster ORDER BY Empnum"), QStringLiteral("E001|;E100|ZZ;E101|ZZ;E200|02"));
        QCOMPARE(rows(d, "SELECT Empnum, CompanyCode FROM tbpDataYear ORDER BY Empnum"), before);
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbhPayrollPeriod"), QStringLiteral(""));

        d.execute("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('ZZ', 'ZETA WARD')");
        const QStringList made = database::prepareDatabases(d).made;
        QVERIFY2(made.contains(QStringLiteral("moved the rows stored under no company to their companies (rows by table and "
                                              "company): tbcMaster: 1 to 01; tbpDataYear: 1 to 01, 1 to 02, 2 to ZZ; "
                                              "tbhPayrollPeriod: 1 to 01, 1 to 02, 1 to ZZ")),
                 qPrintable(made.join('\n')));
        QCOMPARE(rows(d, "SELECT Empnum, CompanyCode FROM tbpDataYear ORDER BY Empnum"),
                 QStringLiteral("E001|01;E100|ZZ;E101|ZZ;E200|02"));
    }

    // A half stored both under no company and under the company (the option set and unset and set
    // again): nothing is moved, and the start is refused with the step to take.
    void aRowThatCannotBeMovedRefusesTheStart()
    {
        TestDatabase t;
        db::Db &d = t.db();
        database::prepareDatabases(d);
        const QString first = rows(d, "SELECT MIN(Code) FROM tbcCompanySetup");
        d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, CompanyCode) "
                  "VALUES ('E001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', '')");
        d.execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedBy) VALUES ('', ?, 'F', 'CLERK'), "
                  "(?, ?, 'F', 'OTHER')",
                  {QDate(2025, 1, 15), first, QDate(2025, 1, 15)});
        d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        try {
            database::prepareDatabases(d);
            QFAIL("the start went on");
        } catch (const db::DbError &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains("ISMULTIPLECOMPANY") && text.contains("tbhPayrollPeriod")
                         && text.contains("Set ISMULTIPLECOMPANY back to 0"),
                     qPrintable(text));
        }
        QCOMPARE(rows(d, "SELECT CompanyCode FROM tbcMaster"), QStringLiteral(""));
        QCOMPARE(rows(d, "SELECT COUNT(*) FROM tbhPayrollPeriod WHERE CompanyCode = ''"), QStringLiteral("1"));
    }
};

QTEST_GUILESS_MAIN(CompanyKeyTest)
#include "companykey_dbtest.moc"
