// What the payroll run reads is what a change of a processed half is watched on. Every way a half is
// priced (the regular run of a first half, of a year's last half and of a monthly period, the 13th
// month, the individual run and its recompute of the time-keeping sites, the projected-tax and retro
// runs, the sites that pay some groups on the half date or deduct patient accounts) runs on a demo
// hospital while SQLite reports every column each statement reads, views included; every column read
// is an input of the run's list (and so watched by the record of changes) or one of the columns the
// test names below as the run's own records, column by column. A read the run starts without the
// list fails here, naming table and column.
//
// The triggers of the record of changes follow the list on a database made before it changed: the
// start makes them again, those of a table the list no longer reads dropped.

#include "database/procedures/registerall.h"
#include "database/schema/migrationlist.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/runinputs.h"
#include "payroll_run/individualrun.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/calls.h"
#include "payroll_run/periodrunengine.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodsteps.h"
#include "session/sessionstate.h"
#include "support/demosession.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QtTest>

#include <sqlite3.h>

#include <set>
#include <utility>

namespace {

using Read = std::pair<QString, QString>; // table, column (lower case)

// Every column a statement prepared on the connection reads, directly or through a view; not the
// triggers' reads (the record of changes itself, the year lines' totals). Statements prepared
// before are prepared again (the schema changes under them), so that none escapes.
class ReadLog {
public:
    explicit ReadLog(db::Db &db)
    {
        const db::Rowset triggers = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
        for (int i = 0; i < triggers.size(); ++i)
            m_triggers.insert(triggers.text(i, 0).toLower());
        const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_native = *static_cast<sqlite3 *const *>(handle.constData());
        if (m_native)
            sqlite3_set_authorizer(m_native, &ReadLog::onAccess, this);
        db.execute(QStringLiteral("CREATE TABLE scratch_reprepare (x INTEGER)"));
        db.execute(QStringLiteral("DROP TABLE scratch_reprepare"));
    }
    ~ReadLog()
    {
        if (m_native)
            sqlite3_set_authorizer(m_native, nullptr, nullptr);
    }
    ReadLog(const ReadLog &) = delete;
    ReadLog &operator=(const ReadLog &) = delete;

    bool attached() const { return m_native != nullptr; }
    const std::set<Read> &reads() const { return m_reads; }
    // The session's own loads (the profile read whole) are no read of the run.
    void pause(bool paused) { m_paused = paused; }

private:
    static int onAccess(void *data, int action, const char *table, const char *column, const char *, const char *inner)
    {
        auto *log = static_cast<ReadLog *>(data);
        if (action == SQLITE_READ && !log->m_paused && table && column && *column
            && (!inner || !log->m_triggers.contains(QString::fromUtf8(inner).toLower())))
            log->m_reads.insert({QString::fromUtf8(table).toLower(), QString::fromUtf8(column).toLower()});
        return SQLITE_OK;
    }

    sqlite3 *m_native = nullptr;
    QSet<QString> m_triggers;
    std::set<Read> m_reads;
    bool m_paused = false;
};

// The column names of a declaration's expression ("%1.PayrollDate", "%1.Source <> 'C'").
void addRowColumns(const QString &expression, const QString &table, std::set<Read> &out)
{
    static const QRegularExpression column(QStringLiteral("%1\\.(\\w+)"));
    for (auto it = column.globalMatch(expression); it.hasNext();)
        out.insert({table, it.next().captured(1).toLower()});
}

std::set<Read> listed()
{
    std::set<Read> out;
    for (const database::RunInput &input : database::runInputs()) {
        const QString table = input.table.toLower();
        for (const QString &c : input.watched())
            out.insert({table, c.toLower()});
        for (const QString &expression : {input.owner, input.date, input.filter, input.until, input.scheme})
            addRowColumns(expression, table, out);
        if (input.date == u"@yearEnd")
            out.insert({table, QStringLiteral("taxyear")});
    }
    return out;
}

void addColumns(std::set<Read> &out, const char *table, const char *columns)
{
    for (const QString &c : QString::fromLatin1(columns).split(u',', Qt::SkipEmptyParts))
        out.insert({QString::fromLatin1(table).toLower(), c.trimmed().toLower()});
}

// What the run reads that is no input of a half's pay, column by column: a column read that is
// neither here nor on the list fails the test.
const std::set<Read> &ownRecords()
{
    static const std::set<Read> out = [] {
        std::set<Read> r;
        // The period's state in the profile (its dates, halves and flags) and the row's version.
        addColumns(r, "tbcCompanySetup", "Code, PayrollDate, PayrollDate2, IsFirstHalf, IsSameHalf, DataEntryStatus, "
                                         "DataProcessStatus, AccumulationStatus, DataEntryStatus2, DataProcessStatus2, "
                                         "AccumulationStatus2, RowVersion");
        // The retro's and the projected-tax run's own settings and code switches: what those runs
        // compute from them (the retro's lines, the projected tax) is what the list watches.
        addColumns(r, "tbcCompanySetup", "RetroStart, RetroEnd, RetroApply, RetroCount, RetroAsWhole, RetroMonthly, RetroDaily");
        addColumns(r, "tbpBuildPayroll", "InRetroComputation, InProjectedTax");
        addColumns(r, "tbpProjectedTaxSettings",
                   "CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, ReportGroup, CurrentHalf");
        addColumns(r, "tbpRetroDetail", "Empnum, RetroApply");
        addColumns(r, "tbpDataYear", "Days, Rate");
        // The 13th month's projection base, its own record.
        addColumns(r, "tbpProjected13thMonth", "Empnum, PayYear, Half, ProjectedAmount, ComputedAt");
        // The lines the run writes and reads back, and the keys and units it reads with the carried
        // ones (manual, retro, adjusted), whose figures are the list's tbpDataMonth (recorded by
        // their writers: no triggers on a table the run writes in bulk).
        addColumns(r, "tbpDataMonth", "LineId, RowVersion, PayrollDate, SectionCode, Days, Hours, Minutes, Rate, Source");
        // The clerk's adjustments stand beside the adjusted lines (the list's tbpDataMonth.Adjustment,
        // written with them); the absorption's rows are the run's own.
        addColumns(r, "tbpPayrollAdjustment", "LineId, Empnum, PayrollDate, Code, Adjustment, Active, EncodedBy");
        // The run's collections of the standing items.
        addColumns(r, "tbhStorePayment", "SequenceNum, Empnum, Code, PayrollDate, PeriodDate, Amount, Status, Source");
        // The record of changes, the employees changed since a run or since a figure computed apart from it, the locks, the
        // period and year-end history.
        addColumns(r, "tbhPayInputChange", "Empnum, PayrollDate, Scope, TableName, Image, Sign, UntilDate, PayScheme");
        addColumns(r, "tbhPayrollStale", "CompanyCode, PeriodDate, Empnum");
        addColumns(r, "tbhComputedPayStale", "CompanyCode, PeriodDate, Role, Empnum");
        addColumns(r, "tbcActionLock", "LockName, CompanyCode, HeldBy, HeldSince, HostName, ProcessId, Workstation");
        addColumns(r, "tbhPayrollPeriod", "CompanyCode, PeriodDate, AccumulatedAt");
        addColumns(r, "tbhYearEnd", "CompanyCode, TaxYear");
        // Rows' identities and versions, which tell rows apart and change with a row written again as it was.
        addColumns(r, "tbpEmployeeAllowance", "AllowanceId");
        addColumns(r, "tbpServiceRecord", "ServiceId");
        addColumns(r, "tbpSpecialPayroll", "RowVersion");
        // The person's names and numbers, which the lists, payslips and files read when they print.
        addColumns(r, "tbcMaster", "LinkNum, LastName, FirstName, MiddleName, SortName, BirthDate, GenderCode, "
                                   "CivilStatusCode, GSNumber, TIN, PHICNumber, PRCNumber, PagNumber, BankAccount, Page, Item");
        // Not yet on the list: the cash month lines of the year (their writers do not record them yet).
        addColumns(r, "tbpDataMonth_Cash", "Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Active, Source");
        return r;
    }();
    return out;
}

bool isOwnRecord(const Read &read, const QSet<QString> &views)
{
    // The database's own tables (its statistics); a view's columns (what the view reads is logged
    // as the reads of its tables).
    return read.first.startsWith(u"sqlite_") || views.contains(read.first) || ownRecords().count(read) > 0;
}

// The ways a half is priced.
enum class Path {
    FirstHalf,
    YearEnd,
    MonthlyPeriod,
    ThirteenthMonth,
    Individual,
    Recompute,
    ProjectedTax,
    Retro,
    HalfDateGroups,
    PatientAccounts
};

void runEngine(RunEngine &engine)
{
    if (engine.load() == 0)
        throw std::runtime_error("no employee to run");
    engine.begin();
    while (engine.step()) {
    }
    engine.finish();
}

void regularRun()
{
    PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
    runEngine(engine);
}

void individualRun(bool recompute)
{
    const db::Rowset list = db::calls().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {gUserCode});
    QList<int> rows;
    for (int r = 0; r < list.size(); ++r)
        rows << r;
    IndividualRunEngine engine(RunSettings::fromSession(QString(), false), recompute, list, rows);
    runEngine(engine);
}

} // namespace

class RunInputsTest : public QObject {
    Q_OBJECT

    db::Db *m_db = nullptr;
    ReadLog *m_log = nullptr;

    void exec(const QString &sql, const db::Values &values = {}) { m_db->execute(sql, values); }
    // The session loads again what the test changed (its own reads are not the run's).
    void reload()
    {
        if (m_log)
            m_log->pause(true);
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        if (m_log)
            m_log->pause(false);
    }
    void setOption(const char *property, const char *value)
    {
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?"),
             {QString::fromLatin1(value), QString::fromLatin1(property)});
        reload();
    }

    void walk(Path path)
    {
        switch (path) {
        case Path::FirstHalf:
            regularRun();
            break;
        case Path::YearEnd:
            regularRun();
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsFirstHalf = 0, DataEntryStatus2 = 1"));
            reload();
            regularRun();
            break;
        case Path::MonthlyPeriod:
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsSameHalf = 1"));
            reload();
            regularRun();
            break;
        case Path::ThirteenthMonth:
            regularRun();
            reload();
            ProcessThirteenthMonthPay(true);
            break;
        case Path::Individual:
            individualRun(false);
            break;
        case Path::Recompute:
            regularRun();
            setOption("CLIENTTYPE", "2");
            individualRun(true);
            break;
        case Path::ProjectedTax: {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 1"));
            exec(QStringLiteral("DELETE FROM tbpProjectedTaxSettings"));
            exec(QStringLiteral("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, "
                                "Payrolldate, ReportGroup, CurrentHalf) VALUES ('', 1, 2, ?, 'R', '1')"),
                 {QDate(2026, 12, 15)});
            reload();
            ProjectedTaxRunEngine tax(RunSettings::fromSession(QString(), false));
            runEngine(tax);
            regularRun();
            break;
        }
        case Path::Retro: {
            exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroApply = ?, RetroCount = '3', "
                                "RetroAsWhole = 0, RetroMonthly = 0, RetroDaily = 0"),
                 {QDate(2026, 10, 1), QDate(2026, 11, 30), QDate(2026, 12, 15)});
            exec(QStringLiteral("UPDATE tbcMaster SET PrevRate = MonthRate, NextRate = MonthRate + 1000, EffectivityDate = ? "
                                "WHERE SalarySchemeCode = 'M'"),
                 {QDate(2026, 10, 1)});
            reload();
            RetroRunEngine retro;
            runEngine(retro);
            regularRun();
            break;
        }
        case Path::HalfDateGroups:
            setOption("CLIENTTYPE", "7");
            regularRun();
            break;
        case Path::PatientAccounts: {
            exec(QStringLiteral("INSERT INTO tbpSalaryDeductionPost (Empnum, HospNum, IDNum, PatientName, Receivable, "
                                "PayrollDate, Amount, AccountNum, Status, ItemId) SELECT Empnum, 'H1', 'I1', 'PATIENT', 900, ?, "
                                "300, 'A1', 1, 'X1' FROM tbcMaster WHERE SalarySchemeCode = 'M'"),
                 {QDate(2026, 12, 15)});
            setOption("CLIENTTYPE", "8");
            regularRun();
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void everyColumnTheRunReadsIsListed_data()
    {
        QTest::addColumn<int>("path");
        QTest::newRow("first half") << static_cast<int>(Path::FirstHalf);
        QTest::newRow("year's last half") << static_cast<int>(Path::YearEnd);
        QTest::newRow("monthly period") << static_cast<int>(Path::MonthlyPeriod);
        QTest::newRow("13th month") << static_cast<int>(Path::ThirteenthMonth);
        QTest::newRow("individual run") << static_cast<int>(Path::Individual);
        QTest::newRow("time-keeping site's recompute") << static_cast<int>(Path::Recompute);
        QTest::newRow("projected tax") << static_cast<int>(Path::ProjectedTax);
        QTest::newRow("retro") << static_cast<int>(Path::Retro);
        QTest::newRow("groups paid on the half date") << static_cast<int>(Path::HalfDateGroups);
        QTest::newRow("patient accounts") << static_cast<int>(Path::PatientAccounts);
    }

    void everyColumnTheRunReadsIsListed()
    {
        QFETCH(int, path);
        std::unique_ptr<TestDatabase> database = openDemoSession(30, QDate(2026, 12, 10));
        db::Db &d = database->db();
        m_db = &d;
        const auto done = qScopeGuard([this] {
            m_db = nullptr;
            m_log = nullptr;
        });
        // SQLite tells the columns a statement reads; the server runs the same ways (the list and
        // the reads are the same there), each taking its columns by name as the server labels them.
        if (d.isPostgres()) {
            walk(static_cast<Path>(path));
            return;
        }
        std::set<Read> reads;
        {
            ReadLog log(d);
            QVERIFY(log.attached());
            m_log = &log;
            walk(static_cast<Path>(path));
            reads = log.reads();
        }
        const std::set<Read> inputs = listed();
        QSet<QString> views;
        const db::Rowset viewRows = d.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
        for (int i = 0; i < viewRows.size(); ++i)
            views.insert(viewRows.text(i, 0).toLower());
        QStringList missing;
        for (const Read &read : reads)
            if (!isOwnRecord(read, views) && !inputs.count(read))
                missing << read.first + u'.' + read.second;
        for (const QString &read : std::as_const(missing))
            qInfo().noquote() << "read by the run, not listed:" << read;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("read by the run, not listed: ") +
                                               missing.join(QStringLiteral(", "))));
    }

    // A database whose triggers an earlier list made: one that did not yet read the time-keeping
    // rows' Rate, nor the salary holds, and still read the clerk's adjustment rows. Its next start
    // makes them as the list does now; the start after that finds nothing to make.
    void triggersFollowTheListOnAnOlderDatabase()
    {
        TestDatabase database(true);
        database.migrate();
        db::Db &d = database.db();
        QList<database::RunInput> earlier;
        for (database::RunInput input : database::runInputs()) {
            if (input.table == u"tbcHoldSalary")
                continue;
            if (input.table == u"tbpWorkpay_Buffer")
                input.read.removeAll(QStringLiteral("Rate"));
            earlier << input;
        }
        database::RunInput adjustments;
        adjustments.table = QStringLiteral("tbpPayrollAdjustment");
        adjustments.owner = QStringLiteral("%1.Empnum");
        adjustments.date = QStringLiteral("%1.PayrollDate");
        adjustments.scope = 'H';
        adjustments.read = QStringList{QStringLiteral("Code"), QStringLiteral("Adjustment")};
        earlier << adjustments;
        {
            const db::Db::QuietCommits quiet(d);
            db::Transaction tx(d);
            database::makePayInputTriggers(d, earlier);
            tx.commit();
        }

        // What one write of each table records, the transaction rolled back.
        const auto recorded = [&d](const QString &table, const QString &write) {
            db::Transaction tx(d);
            d.execute(write);
            const qint64 rows = d.query(QStringLiteral("SELECT COUNT(*) FROM tbhPayInputChange WHERE TableName = ?"), {table},
                                        {db::col("Rows", db::ColumnType::Integer)})
                                    .integer(0, 0);
            tx.rollback();
            return rows;
        };
        d.execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, Source, Rate) VALUES ('0001', "
                                 "'2026-12-15', '008', 'W', 1)"));
        const QString rate = QStringLiteral("UPDATE tbpWorkpay_Buffer SET Rate = 2");
        const QString hold = QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate) VALUES ('0001', '2026-12-15')");
        const QString adjustment = QStringLiteral("INSERT INTO tbpPayrollAdjustment (Empnum, PayrollDate, Code, Adjustment) "
                                                  "VALUES ('0001', '2026-12-15', '001', 5)");
        // As the earlier list watched.
        QCOMPARE(recorded(QStringLiteral("tbpWorkpay_Buffer"), rate), 0);
        QCOMPARE(recorded(QStringLiteral("tbcHoldSalary"), hold), 0);
        QCOMPARE(recorded(QStringLiteral("tbpPayrollAdjustment"), adjustment), 1);

        database::prepareDatabases(d);
        QCOMPARE(recorded(QStringLiteral("tbpWorkpay_Buffer"), rate), 2);
        QCOMPARE(recorded(QStringLiteral("tbcHoldSalary"), hold), 1);
        QCOMPARE(recorded(QStringLiteral("tbpPayrollAdjustment"), adjustment), 0);
        QVERIFY(!database::syncPayInputTriggers(d));
    }
};

QTEST_MAIN(RunInputsTest)
#include "runinputs_dbtest.moc"
