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

#include "core/flags.h"
#include "database/procedures/payinputs.h"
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
    explicit ReadLog(db::Db &db) : m_db(db)
    {
        const db::Rowset triggers = db.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
        for (int i = 0; i < triggers.size(); ++i)
            m_triggers.insert(triggers.text(i, 0).toLower());
        const QVariant handle = QSqlDatabase::database(db.connectionName(), false).driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0)
            m_native = *static_cast<sqlite3 *const *>(handle.constData());
        if (m_native)
            sqlite3_set_authorizer(m_native, &ReadLog::onAccess, this);
        reprepare();
    }
    ~ReadLog()
    {
        if (m_native)
            sqlite3_set_authorizer(m_native, nullptr, nullptr);
    }
    ReadLog(const ReadLog &) = delete;
    ReadLog &operator=(const ReadLog &) = delete;

    bool attached() const { return m_native != nullptr; }
    bool paused() const { return m_paused; }
    const std::set<Read> &reads() const { return m_reads; }
    // The session's own loads (the profile read whole) are no read of the run. The statements
    // prepared while paused are prepared again at the end of it, so that their reads are logged.
    void pause(bool paused, bool prepareAgain = true)
    {
        m_paused = paused;
        if (!paused && prepareAgain)
            reprepare();
    }

private:
    void reprepare()
    {
        m_db.execute(QStringLiteral("CREATE TABLE scratch_reprepare (x INTEGER)"));
        m_db.execute(QStringLiteral("DROP TABLE scratch_reprepare"));
    }

    static int onAccess(void *data, int action, const char *table, const char *column, const char *, const char *inner)
    {
        auto *log = static_cast<ReadLog *>(data);
        if (action == SQLITE_READ && !log->m_paused && table && column && *column
            && (!inner || !log->m_triggers.contains(QString::fromUtf8(inner).toLower())))
            log->m_reads.insert({QString::fromUtf8(table).toLower(), QString::fromUtf8(column).toLower()});
        return SQLITE_OK;
    }

    db::Db &m_db;
    sqlite3 *m_native = nullptr;
    QSet<QString> m_triggers;
    std::set<Read> m_reads;
    bool m_paused = false;
};

// The log the commit check leaves out: what the marks read at a commit is the record of changes',
// no read of the computation that commits.
ReadLog *g_settling = nullptr;

void settleUnlogged(db::Db &db, bool act, QList<db::Notice> &notices)
{
    const bool paused = g_settling && g_settling->paused();
    if (g_settling)
        g_settling->pause(true);
    database::period::settlePayInputChanges(db, act, notices);
    if (g_settling)
        g_settling->pause(paused, false);
}

// The column names of a declaration's expression ("%1.PayrollDate", "%1.Source <> 'C'").
void addRowColumns(const QString &expression, const QString &table, std::set<Read> &out)
{
    static const QRegularExpression column(QStringLiteral("%1\\.(\\w+)"));
    for (auto it = column.globalMatch(expression); it.hasNext();)
        out.insert({table, it.next().captured(1).toLower()});
}

// The columns that tell a row of an input and its standing: a change of one of them records the row
// out and in.
void addRowIdentity(const database::RunInput &input, std::set<Read> &out)
{
    const QString table = input.table.toLower();
    for (const QString &expression : {input.owner, input.date, input.filter, input.until, input.scheme})
        addRowColumns(expression, table, out);
    if (input.date == u"@yearEnd")
        out.insert({table, QStringLiteral("taxyear")});
}

// What a change of marks the half: the run's columns of its inputs.
std::set<Read> listed()
{
    std::set<Read> out;
    for (const database::RunInput &input : database::runInputs()) {
        const QString table = input.table.toLower();
        for (const QString &c : input.runWatched())
            out.insert({table, c.toLower()});
        // The run holds the day rule over the days it counts: a change of them is held to the rule
        // where it commits, so what the run pays never turns on them.
        for (const QString &c : input.days)
            out.insert({table, c.toLower()});
        addRowIdentity(input, out);
    }
    return out;
}

// What a change of marks the figure of `role`: the columns it reads that the list watches (all a
// table's watched columns where it names none).
std::set<Read> listedFor(const QString &role)
{
    const database::FigureInput &figure = database::figureInput(role);
    std::set<Read> out = figure.followsTheRun ? listed() : std::set<Read>{};
    for (auto it = figure.reads.cbegin(); it != figure.reads.cend(); ++it) {
        const database::RunInput &input = database::runInput(it.key());
        const QStringList watched = input.watched();
        const QStringList columns = it.value().isEmpty() ? watched : it.value();
        for (const QString &c : columns)
            if (watched.contains(c))
                out.insert({input.table.toLower(), c.toLower()});
        addRowIdentity(input, out);
    }
    return out;
}

void addColumns(std::set<Read> &out, const char *table, const char *columns)
{
    for (const QString &c : QString::fromLatin1(columns).split(u',', Qt::SkipEmptyParts))
        out.insert({QString::fromLatin1(table).toLower(), c.trimmed().toLower()});
}

// What every computation of a pay reads that is no input of it, column by column: the period's
// state, the records of changes and marks, the locks and the history, the person's names.
void addBookkeeping(std::set<Read> &r)
{
    // The period's state in the profile (its dates, halves and flags) and the row's version.
    addColumns(r, "tbcCompanySetup", "Code, PayrollDate, PayrollDate2, IsFirstHalf, IsSameHalf, DataEntryStatus, "
                                     "DataProcessStatus, AccumulationStatus, DataEntryStatus2, DataProcessStatus2, "
                                     "AccumulationStatus2, RowVersion");
    // The record of changes, the employees changed since a run or since a figure computed apart from it, the locks, the
    // period and year-end history.
    addColumns(r, "tbhPayInputChange", "Empnum, PayrollDate, Scope, TableName, Image, RunReads, Sign, UntilDate, PayScheme");
    addColumns(r, "tbhPaySaveEvent", "Event, Empnum, CompanyKey, Role");
    addColumns(r, "tbhPayrollStale", "CompanyCode, PeriodDate, Empnum, Cause");
    addColumns(r, "tbhComputedPayStale", "CompanyCode, PeriodDate, Role, Empnum");
    addColumns(r, "tbcActionLock", "LockName, CompanyCode, HeldBy, HeldSince, HostName, ProcessId, Workstation");
    addColumns(r, "tbhPayrollPeriod", "CompanyCode, PeriodDate, AccumulatedAt");
    // What each employee's run read, as its digest kept with the period.
    addColumns(r, "tbpRunInputDigest", "PeriodDate, Empnum, Digest");
    // The net pay each employee's run left him, kept beside that digest.
    addColumns(r, "tbpRunNetPay", "PeriodDate, Empnum, Lines, NetPayUnits");
    addColumns(r, "tbhYearEnd", "CompanyCode, TaxYear");
    // Whether a figure computed apart from the run was computed for a date: its run's line in the
    // audit trail.
    addColumns(r, "tbhAuditLog", "Action, KeyText");
    // What the record of a month line reads to tell whether it counts: the absorption's rows of
    // the employee's date.
    addColumns(r, "tbpPayrollAdjustment", "Empnum, PayrollDate, EncodedBy");
    // The person's names and numbers, which the lists, payslips and files read when they print.
    addColumns(r, "tbcMaster", "LinkNum, LastName, FirstName, MiddleName, SortName, BirthDate, GenderCode, "
                               "CivilStatusCode, GSNumber, TIN, PHICNumber, PRCNumber, PagNumber, BankAccount, Page, Item");
}

// What the run reads that is no input of a half's pay, column by column: a column read that is
// neither here nor on the list fails the test.
const std::set<Read> &ownRecords()
{
    static const std::set<Read> out = [] {
        std::set<Read> r;
        addBookkeeping(r);
        // The projected-tax run's own settings: what it computes from them (the projected tax) is what
        // the list watches.
        addColumns(r, "tbpProjectedTaxSettings",
                   "CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, ReportGroup, CurrentHalf");
        // The year lines summed by the year tables' triggers: the year's last run reads the year before
        // its period from them, less the lines of its period and after (read from the year tables),
        // so what it takes of them is the list's year lines of the periods before.
        addColumns(r, "tbpYearLineTotals", "Empnum, TaxYear, Code, December, IsCashTable, Units");
        // The year lines summed by the same triggers for the digest of what the run read: the list's
        // year lines again, by employee and half.
        addColumns(r, "tbpYearLineDigest", "IsCashTable, Empnum, CompanyCode, PayrollDate, PeriodDate, Lines, Low, High");
        // The 13th month's projection base, its own record.
        addColumns(r, "tbpProjected13thMonth", "Empnum, PayYear, Half, ProjectedAmount, ComputedAt");
        // The lines the run writes and reads back, and the keys and units it reads with the carried
        // ones (manual, retro, adjusted), whose figures are the list's tbpDataMonth (recorded by
        // their writers: no triggers on a table the run writes in bulk).
        addColumns(r, "tbpDataMonth", "LineId, RowVersion, PayrollDate, SectionCode, Days, Hours, Minutes, Rate, Source");
        // The clerk's adjustments stand beside the adjusted lines (the list's tbpDataMonth.Adjustment,
        // written with them); the absorption's rows are the run's own.
        addColumns(r, "tbpPayrollAdjustment", "LineId, Empnum, PayrollDate, Code, Adjustment, Active, EncodedBy");
        // Whether each employee's run re-applied the clerk's adjustments: the run's own record of itself.
        addColumns(r, "tbpPayrollReapply", "PeriodDate, Empnum, Reapplied");
        // The run's collections of the standing items.
        addColumns(r, "tbhStorePayment", "SequenceNum, Empnum, Code, PayrollDate, PeriodDate, Amount, Status, Source");
        // Rows' identities and versions, which tell rows apart and change with a row written again as it was.
        addColumns(r, "tbpEmployeeAllowance", "AllowanceId");
        addColumns(r, "tbpServiceRecord", "ServiceId");
        addColumns(r, "tbpSpecialPayroll", "RowVersion");
        // The 13th month as processed, which the run compares with the 13th month computed again
        // from the lines it wrote.
        addColumns(r, "tbpSpecialPayroll", "BasisAmount, TaxableAmount, Instalment");
        return r;
    }();
    return out;
}

// What a figure computed apart from the run reads that is no input of it, column by column, with
// the reason: a column it reads that is neither here nor watched for it fails the test.
std::set<Read> figureRecords(const QString &role)
{
    std::set<Read> r;
    addBookkeeping(r);
    // Whether the site keeps several companies, which tells whose figures are computed together:
    // the site's structure, changed by the company mode's own step.
    addColumns(r, "tbcPayrollSetup", "Property, Value");
    if (role == u"THIRTEENTH") {
        // The projection base of the year, cleared for the computation; the rows' versions.
        addColumns(r, "tbpProjected13thMonth", "Empnum, PayYear, Half");
        addColumns(r, "tbpSpecialPayroll", "RowVersion");
        // A line's source, set when the line is written, tells the lines it sums apart.
        addColumns(r, "tbpDataMonth", "Source");
        // The bank files already written for the date, and what the computed rows paid net before:
        // read to name a file that now pays other figures, not to compute any.
        addColumns(r, "tbhBankFileWritten", "FileId, CompanyCode, PayrollDate, Figure, FileName, EncodedBy, EncodedAt");
        addColumns(r, "tbhBankFilePaid", "FileId, Empnum, Amount");
        addColumns(r, "tbpSpecialPayroll", "NetAmount");
    } else if (role == u"LONGEVITY") {
        // Loaded with the employee's row and the period's profile, not used by the longevity pay.
        addColumns(r, "tbcMaster", "Compute13thMonth, DateResigned");
        addColumns(r, "tbcCompanySetup", "BonusCycle, BonusFirstDate, BonusSecondDate, BonusMonths, ProcessBonus");
        // Its own rows, replaced.
        addColumns(r, "tbpLongevityPay", "Empnum, PayrollDate, Amount, PostedPeriodDate");
    } else if (role == u"RETRO_CBA") {
        // Its own rows, replaced: the details, the special payroll's CBA rows; a line's source tells
        // the retro's own lines from those it reads (set when the line is written).
        addColumns(r, "tbpRetroDetail", "Empnum, RetroApply");
        addColumns(r, "tbpSpecialPayroll", "Code, PayrollDate, Amount, Source");
        addColumns(r, "tbpDataMonth", "Source");
        // Loaded with the period's profile, not used by the retro.
        addColumns(r, "tbcCompanySetup", "BonusCycle, BonusFirstDate, BonusSecondDate, BonusMonths, ProcessBonus");
    }
    return r;
}

// The reads neither watched nor named, as table.column: the database's own tables (its
// statistics) and a view's columns (what the view reads is logged as the reads of its tables) left
// out.
QStringList unwatchedReads(db::Db &d, const std::set<Read> &reads, const std::set<Read> &watched,
                           const std::set<Read> &records)
{
    QSet<QString> views;
    const db::Rowset viewRows = d.query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"));
    for (int i = 0; i < viewRows.size(); ++i)
        views.insert(viewRows.text(i, 0).toLower());
    QStringList missing;
    for (const Read &read : reads)
        if (!read.first.startsWith(u"sqlite_") && !views.contains(read.first) && !records.count(read)
            && !watched.count(read))
            missing << read.first + u'.' + read.second;
    return missing;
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

void individualInputsRun(bool recompute)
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
    void pauseLog(bool paused)
    {
        if (m_log)
            m_log->pause(paused);
    }
    // The session loads again what the test changed (its own reads are not the run's).
    void reload()
    {
        const bool paused = m_log && m_log->paused();
        pauseLog(true);
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        pauseLog(paused);
    }
    void setOption(const char *property, const char *value)
    {
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?"),
             {QString::fromLatin1(value), QString::fromLatin1(property)});
        reload();
    }

    // What `work` reads on a demo hospital of December 10, 2026 that is neither `watched` nor among
    // the `records` named, `sent` counted as read; the marks' own reads at a commit left out where
    // `marksUnlogged`. SQLite tells the columns a statement reads; the server runs the same ways
    // (the list and the reads are the same there), each taking its columns by name as the server
    // labels them.
    QStringList unwatched(const std::function<void()> &work, const std::set<Read> &watched, const std::set<Read> &records,
                          bool marksUnlogged, const std::set<Read> &sent = {})
    {
        std::unique_ptr<TestDatabase> database = openDemoSession(30, QDate(2026, 12, 10));
        db::Db &d = database->db();
        m_db = &d;
        const auto done = qScopeGuard([this] {
            m_db = nullptr;
            m_log = nullptr;
        });
        if (d.isPostgres()) {
            work();
            return {};
        }
        std::set<Read> reads = sent;
        {
            ReadLog log(d);
            if (!log.attached())
                return {QStringLiteral("(no read log on this connection)")};
            m_log = &log;
            if (marksUnlogged) {
                g_settling = &log;
                db::setCommitCheck(&settleUnlogged);
            }
            const auto settled = qScopeGuard([] {
                g_settling = nullptr;
                db::setCommitCheck(&database::period::settlePayInputChanges);
            });
            work();
            reads.insert(log.reads().cbegin(), log.reads().cend());
        }
        return unwatchedReads(d, reads, watched, records);
    }

    // A retro of October and November, paid on December 15, to the monthly-paid raised by 1,000.00.
    void retroSettings()
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroApply = ?, RetroCount = '3', "
                            "RetroAsWhole = 0, RetroMonthly = 0, RetroDaily = 0"),
             {QDate(2026, 10, 1), QDate(2026, 11, 30), QDate(2026, 12, 15)});
        exec(QStringLiteral("UPDATE tbcMaster SET PrevRate = MonthRate, NextRate = MonthRate + 1000, EffectivityDate = ? "
                            "WHERE SalarySchemeCode = 'M'"),
             {QDate(2026, 10, 1)});
        reload();
    }

    // The figure computed apart from the run, as its command computes it, the log taking only what
    // the computation reads (the employees' list the command reads first is the run's).
    void computeFigure(const QString &role)
    {
        if (role == u"THIRTEENTH") {
            pauseLog(true);
            regularRun();
            reload();
            const QString date = gCompanySetup->GetCurrentPayrollDate();
            const bool projected = core::flagIsOne(gPayrollSetup->IncludeProjected13months());
            pauseLog(false);
            db::Transaction tx(*m_db);
            if (projected)
                db::calls().exec(QStringLiteral("PAYROLL_Compute13thMon_Initialized"));
            db::calls().exec(QStringLiteral("sp_Process13thMonth"), {date});
            tx.commit();
        } else if (role == u"LONGEVITY") {
            pauseLog(true);
            exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 1 WHERE SalarySchemeCode = 'M'"));
            reload();
            const QString date = gCompanySetup->GetCurrentPayrollDateByPass();
            const db::Rowset list = db::calls().call(QStringLiteral("sp_GetProcessEmployees"), {QString(), QString()});
            pauseLog(false);
            db::Transaction tx(*m_db);
            db::calls().exec(QStringLiteral("sp_ProcessLongevity_Initialize"), {date});
            for (int i = 0; i < list.size(); ++i) {
                if (list.text(i, QStringLiteral("ComputeLongevity")) != u"1")
                    continue;
                db::calls().exec(QStringLiteral("sp_ProcessLongevity"),
                                 {list.text(i, QStringLiteral("EmpNum")), list.text(i, QStringLiteral("LinkNum")),
                                  list.text(i, QStringLiteral("DateEmployed")),
                                  list.text(i, QStringLiteral("EmployeeStatusCode")),
                                  list.text(i, QStringLiteral("ReportGroupCode")),
                                  list.text(i, QStringLiteral("LongevityDate")),
                                  list.text(i, QStringLiteral("ComputeLongevity")), date});
            }
            db::calls().call(QStringLiteral("sp_ProcessLongevity_Finalize"), {date});
            tx.commit();
        } else if (role == u"RETRO_CBA") {
            pauseLog(true);
            retroSettings();
            RetroRunEngine retro;
            if (retro.load() == 0)
                throw std::runtime_error("no employee to run");
            pauseLog(false);
            retro.begin();
            while (retro.step()) {
            }
            retro.finish();
        } else {
            // The projected tax: its reads are the half's, which the run pays from it.
            pauseLog(true);
            exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 1"));
            exec(QStringLiteral("DELETE FROM tbpProjectedTaxSettings"));
            exec(QStringLiteral("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, "
                                "Payrolldate, ReportGroup, CurrentHalf) VALUES ('', 1, 2, ?, 'R', '1')"),
                 {QDate(2026, 12, 15)});
            reload();
            pauseLog(false);
            ProjectedTaxRunEngine tax(RunSettings::fromSession(QString(), false));
            runEngine(tax);
        }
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
            // What the 13th month reads is checked against its own inputs (figureReadsAreWatched).
            pauseLog(true);
            ProcessThirteenthMonthPay(true);
            pauseLog(false);
            regularRun();
            break;
        case Path::Individual:
            individualInputsRun(false);
            break;
        case Path::Recompute:
            regularRun();
            setOption("CLIENTTYPE", "2");
            individualInputsRun(true);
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
            retroSettings();
            // What the retro reads is checked against its own inputs (figureReadsAreWatched).
            pauseLog(true);
            RetroRunEngine retro;
            runEngine(retro);
            pauseLog(false);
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
        const QStringList missing = unwatched([&] { walk(static_cast<Path>(path)); }, listed(), ownRecords(), false);
        for (const QString &read : missing)
            qInfo().noquote() << "read by the run, not listed:" << read;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("read by the run, not listed: ") +
                                               missing.join(QStringLiteral(", "))));
    }

    // What an input says of its columns (those that price deductions and tax alone, the figures of a
    // row of work) names columns the run reads of it: a name it does not read would leave the rule
    // without effect and say nothing.
    void declaredColumnsAreColumnsTheRunReads()
    {
        QStringList unknown;
        for (const database::RunInput &input : database::runInputs()) {
            const QStringList read = input.read + input.also;
            for (const QString &column : input.deductionsAlone + input.units)
                if (!read.contains(column))
                    unknown << input.table + u'.' + column;
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QStringLiteral(", "))));
    }

    // Each figure computed apart from the run reads only what is watched for it: a change of what it
    // reads marks it, so a file never pays it from inputs that changed since. The columns its command
    // takes from the employees' list are its reads too.
    void figureReadsAreWatched_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("13th month") << QStringLiteral("THIRTEENTH");
        QTest::newRow("longevity pay") << QStringLiteral("LONGEVITY");
        QTest::newRow("CBA retro pay") << QStringLiteral("RETRO_CBA");
        QTest::newRow("projected tax (the half's)") << QStringLiteral("PROJECTED_TAX");
    }

    void figureReadsAreWatched()
    {
        QFETCH(QString, role);
        // The longevity's command sends the employee's row as the list gives it.
        std::set<Read> sent;
        if (role == u"LONGEVITY")
            addColumns(sent, "tbcMaster", "Empnum, LinkNum, DateEmployed, EmployeeStatusCode, ReportGroupCode, "
                                          "LongevityDate, ComputeLongevity");
        const bool ofTheHalf = role == u"PROJECTED_TAX";
        const QStringList missing = unwatched([&] { computeFigure(role); }, ofTheHalf ? listed() : listedFor(role),
                                              ofTheHalf ? ownRecords() : figureRecords(role), true, sent);
        for (const QString &read : missing)
            qInfo().noquote() << "read by the figure, not watched for it:" << read;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("read by the %1, not watched for it: ").arg(role)
                                               + missing.join(QStringLiteral(", "))));
    }

    // Every input of a whole company or site has what the clerk calls it: a run that leaves out the
    // employees its change reached names it.
    void everyCompanyWideInputIsNamed()
    {
        QStringList unnamed;
        for (const database::RunInput &input : database::runInputs())
            if (input.companyWide() && input.shownAs.isEmpty())
                unnamed << input.table;
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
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
        QVERIFY(database::syncPayInputTriggers(d).isEmpty());
    }
};

QTEST_MAIN(RunInputsTest)
#include "runinputs_dbtest.moc"
