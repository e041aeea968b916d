// The retro, projected-tax and individual runs end to end on a real database: E18 and its
// variants, the CBA retro as one special-payroll row, E21 and a minimum wage earner, the refusals
// of the retro's initialise, the individual run of E1's nurse against the regular run, the
// recompute of SSS and tax after a manual change, identical re-runs, and a run that is cancelled,
// fails, is killed or meets another workstation's lock leaving the database as it was (the regular
// run of the half too, when killed or locked out).

#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "payroll_run/individualrun.h"
#include "payroll_run/payrollrunengine.h"
#include "payroll_run/periodrunengine.h"
#include "payroll_run/runengine.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/registry.h"
#include "platform/db/worktables.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/clerksession.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

#include <QProcess>

#include <csignal>
#include <thread>

using core::Decimal;
using db::Rowset;

namespace {

// The tables that snapshot() compares. A write to a table outside this list goes unseen by the
// before and after comparisons, which is why audit rows are counted apart by auditRows(). The
// employee master is not in it either, so a test may change rates and still compare run results.
const char *const kTables[] = {"tbpDataMonth",    "tbpRetroDetail", "tbpSpecialPayroll", "tbpProjectedTax",
                               "tbcCompanySetup", "tbhStorePayment", "tbpPayrollAdjustment"};

// The value travels as an int: in the test data columns, and through the environment to the child
// process of killedMidRun, where runUntilKilled() casts it back. Parent and child are the same
// program, so the numbering agrees.
enum class Kind { Retro, Tax, Individual, Regular };

// The individual run of every employee of its list (or of the rows given).
std::unique_ptr<IndividualRunEngine> individualRun(const QList<int> &only = {})
{
    // The numbers in "only" are row indexes of this list, not employee numbers. Callers found them
    // in an earlier call of the same procedure, so the two calls have to give the rows in the same
    // order.
    const Rowset list = db::calls().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {gUserCode});
    QList<int> rows = only;
    // An empty selection means everyone, so this helper cannot be used to ask for a run of nobody.
    if (rows.isEmpty())
        for (int r = 0; r < list.size(); ++r)
            rows << r;
    return std::make_unique<IndividualRunEngine>(RunSettings::fromSession(QString(), false),
                                                 gPayrollSetup->ClientType() == u"2", list, rows);
}

// Builds an engine without starting it, so a test can stop between load(), begin() and the steps.
// The projected tax is the final return, so a Kind added without a branch here would run as the
// projected tax.
std::unique_ptr<RunEngine> makeEngine(Kind kind)
{
    if (kind == Kind::Retro)
        return std::make_unique<RetroRunEngine>();
    if (kind == Kind::Individual)
        return individualRun();
    if (kind == Kind::Regular)
        return std::make_unique<PayrollRunEngine>(RunSettings::fromSession(QString(), false));
    return std::make_unique<ProjectedTaxRunEngine>(RunSettings::fromSession(QString(), false));
}

// The full order of calls of a run: load, begin, step until it returns false, finish. An exception
// from a step passes through and destroys the engine on the way out; cancelAndErrorRollBack relies
// on the database being back as it was after that.
void runWhole(Kind kind)
{
    std::unique_ptr<RunEngine> engine = makeEngine(kind);
    engine->load();
    engine->begin();
    while (engine->step()) {
    }
    engine->finish();
}

} // namespace

// The fixtures write settings, employees and paid lines straight to the tables, the engines run
// over them, and the readers turn the result into text for one comparison. Settings changed by SQL
// reach the session objects through RefreshCompany(), so a test that writes them itself has to
// call it before building an engine that depends on them.
class RunModesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Asks m_db afresh on every use, because demoHospital replaces the database in the middle of
    // the test and a stored reference would then dangle.
    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    // Puts the company on one half of a month. Of the date only the year and month are used;
    // "first" picks the half. Both dates are stored either way: 03/31/2025 with false gives 03/15
    // and 03/31, and the second half is current.
    void setHalf(const QDate &half, bool first)
    {
        // Both halves start as entered and not processed, which is the state a run begins from.
        // There is no WHERE, so all companies in the table are changed;
        // projectedTaxSettingsPerCompany therefore calls this before it adds its second company.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ?, IsSameHalf = 0, "
                            "AnnualYear = ?, TaxCycle = 'S', GSISCycle = 'S', PagibigCycle = 'S', YearDays = 261, "
                            "DayHours = 8, IsPagComputed = 1, DataEntryStatus = 1, DataEntryStatus2 = 1, "
                            "DataProcessStatus = 0, DataProcessStatus2 = 0"),
             {QDate(half.year(), half.month(), 15), QDate(half.year(), half.month(), half.daysInMonth()), first ? 1 : 0,
              QDate(half.year(), half.month(), 15)});
        // RunSettings::fromSession reads the session and not the table, so the session copy is
        // brought up to date here.
        gCompanySetup->RefreshCompany();
    }

    // The retro window is 02/01 to 03/15/2025 and is paid on 03/31, so the halves 02/15, 02/28 and
    // 03/15 fall in it. "count" limits how many of them are taken, asWhole chooses between whole
    // halves and line by line, and monthlyCba is the monthly CBA increase, zero for none.
    void setRetro(const char *count, int asWhole, const char *monthlyCba = "0")
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroApply = ?, RetroCount = ?, "
                            "RetroAsWhole = ?, RetroMonthly = ?, RetroDaily = 0"),
             {date(2025, 2, 1), date(2025, 3, 15), date(2025, 3, 31), QString::fromLatin1(count), asWhole,
              dec(monthlyCba)});
        gCompanySetup->RefreshCompany();
    }

    // All employees share the first and middle name, department and report group R, so tests that
    // need a difference change it afterwards. The list shows the name as "CRUZ, ANA B.".
    void addEmployee(const QString &empnum, const char *last, const char *monthRate, const char *taxStatus = "S")
    {
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, EmployeeStatusCode, "
                            "MonthRate, SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, TaxStatus, "
                            "YearDays) VALUES (?, ?, 'ANA', 'BAUTISTA', ?, '1', ?, 'M', ?, 'R', 'NUR', ?, 0)"),
             {empnum, QString::fromLatin1(last), QString::fromLatin1(last) + QStringLiteral(", ANA"), dec(monthRate),
              date(2015, 1, 5), QString::fromLatin1(taxStatus)});
    }

    // Stores one line as if the regular run had paid it on that date, payroll date and period date
    // being the same. The half letter follows from the day: the 15th gives F, any other day S.
    void line(const QString &empnum, const QDate &on, const char *code, const char *amount)
    {
        // Rate is not among the columns, so a test that depends on the rate a line was paid at has
        // to set it itself, as retroLeavesHalvesPaidAtTheNewRate does.
        exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Source, "
                            "Half) VALUES (?, ?, ?, ?, 'NUR', ?, 'R', ?)"),
             {empnum, on, on, QString::fromLatin1(code), dec(amount), on.day() == 15 ? QStringLiteral("F")
                                                                                      : QStringLiteral("S")});
    }

    // E18's employee: 30,000.00 raised to 33,000.00 from 02/01/2025, paid at the old rate for three
    // halves, with an absence and overtime in the third.
    void e18Employee(const char *effectivity = "2025-02-01")
    {
        // The master already holds the new rate as MonthRate; the old one survives in PrevRate,
        // set next. The gap is (33,000 - 30,000) / 2 = 1,500.00 a half.
        addEmployee(QStringLiteral("E005"), "GARCIA", "33000");
        exec(QStringLiteral("UPDATE tbcMaster SET PrevRate = 30000, NextRate = 33000, EffectivityDate = ? WHERE Empnum = "
                            "'E005'"),
             {QDate::fromString(QString::fromLatin1(effectivity), Qt::ISODate)});
        // Each half was paid 30,000 / 2 = 15,000.00.
        for (const QDate &p : {date(2025, 2, 15), date(2025, 2, 28), date(2025, 3, 15)})
            line(QStringLiteral("E005"), p, "001", "15000");
        // One day at the old rate: 30,000 x 12 / 261 = 1,379.31. The amount is stored positive
        // although it is a deduction, so the retro has to turn the sign of its difference.
        line(QStringLiteral("E005"), date(2025, 3, 15), "002", "1379.31");
        // 3.75 times the old hour rate: 1,379.31 / 8 = 172.41, and 172.4138 x 3.75 = 646.55. At
        // 33,000 the same sum gives 711.21.
        line(QStringLiteral("E005"), date(2025, 3, 15), "008", "646.55");
    }

    // Gives all the lines of the employee on 03/31/2025, not just the retro's. Comparing the whole
    // text therefore also proves that a retro wrote nothing else there, and an empty text means
    // there is no line at all.
    QString retroLine(const QString &empnum)
    {
        const Rowset r = d().query(QStringLiteral("SELECT Code, Amount, PeriodDate, Source, Half FROM tbpDataMonth WHERE Empnum "
                                                  "= ? AND PayrollDate = ? ORDER BY Code"),
                                   {empnum, date(2025, 3, 31)},
                                   {db::col("Code"), db::col("Amount", db::ColumnType::Numeric),
                                    db::col("PeriodDate", db::ColumnType::Date), db::col("Source"), db::col("Half")});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1:%2:%3:%4:%5")
                       .arg(r.text(i, 0), r.amount(i, 1).toString(2), r.date(i, 2).toString(Qt::ISODate), r.text(i, 3),
                            r.text(i, 4));
        return out.join(u' ');
    }

    // The employee number is left out of the text, so this suits tests in which a single employee
    // has detail rows. The ORDER BY fixes the sequence the expected texts are written in.
    QString details()
    {
        const Rowset r = d().query(QStringLiteral("SELECT Kind, PeriodDate, Code, OldAmount, NewAmount, Difference FROM "
                                                  "tbpRetroDetail ORDER BY Kind, PeriodDate, Code"),
                                   {},
                                   {db::col("Kind"), db::col("PeriodDate", db::ColumnType::Date), db::col("Code"),
                                    db::col("OldAmount", db::ColumnType::Numeric),
                                    db::col("NewAmount", db::ColumnType::Numeric),
                                    db::col("Difference", db::ColumnType::Numeric)});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r.text(i, 0), r.date(i, 1).toString(QStringLiteral("MM/dd")), r.text(i, 2),
                            r.amount(i, 3).toString(2), r.amount(i, 4).toString(2), r.amount(i, 5).toString(2));
        return out.join(u'\n');
    }

    // One text for the contents of all of kTables, so that "as it was" and "the same rows again"
    // become a single comparison. Each table's name comes first, which keeps rows of neighbouring
    // tables apart when one of them is empty.
    QString snapshot()
    {
        QStringList out;
        for (const char *table : kTables) {
            const Rowset r = d().query(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table)));
            out << QLatin1String(table);
            QStringList rows;
            for (int i = 0; i < r.size(); ++i) {
                QStringList v;
                for (int c = 0; c < r.columnCount(); ++c) {
                    // Times and row numbers differ from run to run; the rows do not.
                    static const QStringList skipped{QStringLiteral("lineid"), QStringLiteral("retroid"),
                                                     QStringLiteral("encodedat"), QStringLiteral("processedat"),
                                                     QStringLiteral("updatedat"), QStringLiteral("adjustmentid"),
                                                     QStringLiteral("rowversion")};
                    // The skipped names are written in lower case, so the label is lowered before
                    // the lookup. Any other column counts, including a new one: if it holds a time
                    // or a running number it has to join the list, or identical re-runs will look
                    // different.
                    if (!skipped.contains(r.columns().at(c).label.toLower()))
                        v << r.value(i, c).toString();
                }
                rows << v.join(u'|');
            }
            // The SELECT has no ORDER BY and a re-run may store its rows in another order, so the
            // texts are sorted before they are joined.
            rows.sort();
            out << rows;
        }
        return out.join(u'\n');
    }

    // E21's employee: 50,000.00 a month, paid and withheld by the table for the first six months.
    void e21Employee(const QString &empnum, const char *taxStatus)
    {
        addEmployee(empnum, "TAN", "50000", taxStatus);
        // Twelve halves, 01/15 to 06/30; the last day comes from daysInMonth, so February gives
        // the 28th. Each half leaves 25,000 - 500 - 375 - 625 - 100 = 23,400.00 taxable and has
        // 2,284.10 withheld.
        for (int m = 1; m <= 6; ++m)
            for (const QDate &p : {date(2025, m, 15), date(2025, m, QDate(2025, m, 1).daysInMonth())}) {
                line(empnum, p, "001", "25000");
                line(empnum, p, "301", "500");
                line(empnum, p, "305", "375");
                line(empnum, p, "302", "625");
                line(empnum, p, "303", "100");
                line(empnum, p, "304", "2284.10");
            }
    }

    Decimal taxPerPeriod(const QString &empnum)
    {
        const Rowset r = d().query(QStringLiteral("SELECT TaxPerPeriod FROM tbpProjectedTax WHERE Empnum = ?"), {empnum},
                                   {db::col("TaxPerPeriod", db::ColumnType::Numeric)});
        // -1 stands for "no row". Without it a run that skipped the minimum wage earner would look
        // the same as one that stored the expected 0.00 for him.
        return r.isEmpty() ? dec("-1") : r.amount(0, 0);
    }

    // One employee with a rate change and two without, on the second half of March. The two others
    // show that the retro leaves them alone, and they bring the list to the three employees that
    // cancelAndErrorRollBack counts on.
    void setUpRetro()
    {
        setHalf(date(2025, 3, 31), false);
        setRetro("3", 0);
        e18Employee();
        addEmployee(QStringLiteral("N002"), "DIAZ", "30000");
        addEmployee(QStringLiteral("N003"), "ESTRADA", "25000");
    }

    // The first half of July has 6 months and 12 semi-monthly periods left, the current one
    // included: July to December, two halves each.
    void setUpTax()
    {
        setHalf(date(2025, 7, 15), true);
        // Any settings row already there goes first, so the one inserted next is the one the run
        // finds.
        exec(QStringLiteral("DELETE FROM tbpProjectedTaxSettings"));
        exec(QStringLiteral("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, "
                            "Payrolldate, ReportGroup, CurrentHalf) VALUES ('', 6, 12, ?, 'R', '1')"),
             {date(2025, 7, 15)});
        e21Employee(QStringLiteral("E007"), "S");
        // E008 has the same lines as E007, withheld tax included; the tax status alone makes the
        // difference between their results.
        e21Employee(QStringLiteral("E008"), "MWE");
        // An employee with no paid lines at all, who also makes the list three long like the other
        // fixtures.
        addEmployee(QStringLiteral("N003"), "ESTRADA", "25000");
    }

    void setUpIndividual()
    {
        setHalf(date(2025, 3, 15), true);
        // E1's nurse, with the rates as the employee file stores them.
        addEmployee(QStringLiteral("N001"), "CRUZ", "35000");
        // The rates follow from the monthly one: 35,000 x 12 / 261 = 1,609.20 a day, / 8 = 201.15
        // an hour, / 60 = 3.35 a minute.
        exec(QStringLiteral("UPDATE tbcMaster SET DayRate = 1609.20, HourRate = 201.15, MinuteRate = 3.35 WHERE Empnum = "
                            "'N001'"));
        addEmployee(QStringLiteral("N002"), "DIAZ", "30000");
        addEmployee(QStringLiteral("N003"), "ESTRADA", "25000");
    }

    // The regular run of the half has the individual run's three employees.
    void setUp(Kind kind)
    {
        // Whichever branch is taken, the half ends up with three employees. The cancel and error
        // tests need that: they stop after the second employee or fail at the third.
        if (kind == Kind::Retro)
            setUpRetro();
        else if (kind == Kind::Tax)
            setUpTax();
        else
            setUpIndividual();
    }

    // Counted apart from snapshot() to show that a refused or killed run leaves no trace in the
    // audit log either.
    qint64 auditRows()
    {
        return d().query(QStringLiteral("SELECT COUNT(*) FROM tbhAuditLog"), {}, {db::col("n", db::ColumnType::Integer)})
            .integer(0, 0);
    }

    // Unlike retroLine() this reads inactive lines out and takes the date as an argument. The
    // source letter is part of the text, so a line rewritten with the same amount but another
    // source still shows as changed.
    QString linesOf(const QString &empnum, const QDate &on)
    {
        const Rowset r = d().query(QStringLiteral("SELECT Code, Amount, Source FROM tbpDataMonth WHERE Empnum = ? AND "
                                                  "PayrollDate = ? AND Active = 1 ORDER BY Code, DepartmentCode"),
                                   {empnum, on},
                                   {db::col("Code"), db::col("Amount", db::ColumnType::Numeric), db::col("Source")});
        QStringList parts;
        for (int i = 0; i < r.size(); ++i)
            parts << r.text(i, 0) + u':' + r.amount(i, 1).toString(2) + u':' + r.text(i, 2);
        return parts.join(u' ');
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // The procedure registry is one instance for the whole process, so filling it once serves
        // all tests. It also means that a test replacing a procedure has to put the original back.
        database::registerAll();
    }

    // Qt Test calls this before each test function and each data row, so every row starts with its
    // own session and inserts its own employees.
    void init()
    {
        m_db = openClerkSession();
    }

    void cleanup()
    {
        // The session objects are let go before the database object their values were read from.
        // Qt Test also calls this after a failed test, so a failure does not hand its settings to
        // the next one.
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // E18: five detail rows and one RETRO line of 4,426.73 on the retro date; a re-run gives the
    // same rows.
    void e18RetroLine()
    {
        setUpRetro();
        runWhole(Kind::Retro);
        // 3 x 1,500.00 for the three halves, less 137.93 for the absence, plus 64.66 for the
        // overtime: 4,426.73. The line is dated on the retro date, with source T.
        QCOMPARE(retroLine(QStringLiteral("E005")), QStringLiteral("102:4426.73:2025-03-31:T:S"));
        // Difference is the effect on pay, not simply new less old: the absence goes from 1,379.31
        // to 1,517.24, a larger deduction, and so counts as -137.93. The overtime goes from 646.55
        // to 711.21 and counts as 64.66.
        QCOMPARE(details(), QStringLiteral("R 02/15 001 15000.00 16500.00 1500.00\n"
                                           "R 02/28 001 15000.00 16500.00 1500.00\n"
                                           "R 03/15 001 15000.00 16500.00 1500.00\n"
                                           "R 03/15 002 1379.31 1517.24 -137.93\n"
                                           "R 03/15 008 646.55 711.21 64.66"));
        // Nobody else had a rate change.
        QCOMPARE(retroLine(QStringLiteral("N002")), QString());
        // Taken after the first run, so an equal snapshot after the second shows that the retro
        // replaces its lines and detail rows and does not add to them.
        const QString first = snapshot();
        runWhole(Kind::Retro);
        QCOMPARE(snapshot(), first);
        // The retro line stays through a regular run of the half, which pays it.
        PayrollRunEngine run(RunSettings::fromSession(QString(), false));
        run.load();
        run.begin();
        while (run.step()) {
        }
        run.finish();
        // Only the start is compared, because the regular run adds deduction lines after these
        // two. Its basic pay is at the new rate, 33,000 / 2 = 16,500.00, and the retro amount
        // stands unchanged beside it.
        QVERIFY(retroLine(QStringLiteral("E005")).startsWith(QStringLiteral("001:16500.00:2025-03-31:R:S 102:4426.73:")));
    }

    void e18Variants_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("asWhole");
        QTest::addColumn<QString>("effectivity");
        QTest::addColumn<QString>("expected");
        // As a whole counts the basic difference alone, 3 x 1,500.00 = 4,500.00; the absence and
        // the overtime play no part.
        QTest::newRow("as a whole") << "3" << 1 << "2025-02-01" << "102:4500.00:2025-03-31:T:S";
        // This is 700.00 less than the full 4,426.73. The half of 02/15 gives 800.00 in place of
        // 1,500.00, which is 1,500 x 8 / 15: the days from 02/08 to 02/15 out of 15.
        QTest::newRow("effectivity 02/08") << "3" << 0 << "2025-02-08" << "102:3726.73:2025-03-31:T:S";
        // The amount shows which two halves are taken: the two of February give 3,000.00. The
        // later two would give 2,926.73, because the absence and overtime of 03/15 would come in.
        QTest::newRow("two periods") << "2" << 0 << "2025-02-01" << "102:3000.00:2025-03-31:T:S";
    }
    void e18Variants()
    {
        QFETCH(QString, count);
        QFETCH(int, asWhole);
        QFETCH(QString, effectivity);
        QFETCH(QString, expected);
        setHalf(date(2025, 3, 31), false);
        // The pointer is valid only while the temporary from toLatin1() lives, which is to the end
        // of this statement; setRetro copies the text into a QString before that.
        setRetro(count.toLatin1().constData(), asWhole);
        e18Employee(effectivity.toLatin1().constData());
        runWhole(Kind::Retro);
        QCOMPARE(retroLine(QStringLiteral("E005")), expected);
    }

    // A half whose BASIC line was already paid at the new rate has no difference: E18 with March
    // 15 paid at 33,000.00 leaves the two February halves (its absence and overtime were reckoned
    // at the new rate too).
    void retroLeavesHalvesPaidAtTheNewRate_data()
    {
        QTest::addColumn<int>("asWhole");
        QTest::addColumn<QString>("expected");
        // Both modes give the same 2 x 1,500.00, since nothing but February is left and it has no
        // absence or overtime.
        QTest::newRow("line by line") << 0 << "102:3000.00:2025-03-31:T:S";
        QTest::newRow("as a whole") << 1 << "102:3000.00:2025-03-31:T:S";
    }
    void retroLeavesHalvesPaidAtTheNewRate()
    {
        QFETCH(int, asWhole);
        QFETCH(QString, expected);
        setHalf(date(2025, 3, 31), false);
        setRetro("3", asWhole);
        e18Employee();
        // The basic line alone is moved to the new rate. The absence and overtime lines of 03/15
        // keep their old amounts, so line by line they would still show a difference if the retro
        // did not judge the half by its basic line.
        exec(QStringLiteral("UPDATE tbpDataMonth SET Rate = 33000, Amount = 16500 WHERE Empnum = 'E005' AND Code = '001' AND "
                            "PayrollDate = ?"),
             {date(2025, 3, 15)});
        // The February lines get their old rate stored explicitly, so that the rate of both kinds
        // of half is known when the retro compares them with 33,000.
        exec(QStringLiteral("UPDATE tbpDataMonth SET Rate = 30000 WHERE Empnum = 'E005' AND Code = '001' AND PayrollDate < ?"),
             {date(2025, 3, 15)});
        runWhole(Kind::Retro);
        QCOMPARE(retroLine(QStringLiteral("E005")), expected);
        // The half is left out altogether: not even a detail row with a zero difference is written
        // for it.
        QVERIFY(!details().contains(QStringLiteral("03/15")));
    }

    // The CBA retro is one special-payroll row of the retro date, as a whole and by attendance.
    void cbaRetro_data()
    {
        QTest::addColumn<int>("asWhole");
        QTest::addColumn<QString>("amount");
        // A monthly 1,000.00 is 500.00 a half, times three halves.
        QTest::newRow("as a whole") << 1 << "1500.00";
        // 1,500.00 less one absent day of the increase: 1,000 x 12 / 261 = 45.98. The overtime of
        // the same half adds nothing, or the amount would be 21.55 higher.
        QTest::newRow("by attendance") << 0 << "1454.02";
    }
    void cbaRetro()
    {
        QFETCH(int, asWhole);
        QFETCH(QString, amount);
        setHalf(date(2025, 3, 31), false);
        setRetro("3", asWhole, "1000");
        e18Employee();
        // With both rates at zero there is no rate difference left, so whatever the retro writes
        // comes from the CBA amount. The check below that 03/31 has no line depends on this.
        exec(QStringLiteral("UPDATE tbcMaster SET PrevRate = 0, NextRate = 0"));
        // On a processed half: the row is a special payroll of its own, which the half does not pay,
        // so the half stays processed and nobody is to be run again.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus2 = 1"));
        runWhole(Kind::Retro);
        QCOMPARE(d().query(QStringLiteral("SELECT DataProcessStatus2 FROM tbcCompanySetup"), {},
                           {db::col("p", db::ColumnType::Integer)})
                     .integer(0, 0),
                 1);
        QVERIFY(d().call(QStringLiteral("sp_GetChangedSinceRun"), {QString()}).isEmpty());
        QCOMPARE(retroLine(QStringLiteral("E005")), QString());
        const Rowset r = d().query(QStringLiteral("SELECT Code, PayrollDate, Source, Amount, NetAmount FROM tbpSpecialPayroll"),
                                   {},
                                   {db::col("Code"), db::col("PayrollDate", db::ColumnType::Date), db::col("Source"),
                                    db::col("Amount", db::ColumnType::Numeric),
                                    db::col("NetAmount", db::ColumnType::Numeric)});
        QCOMPARE(r.size(), 1);
        QCOMPARE(r.text(0, 0), QStringLiteral("934"));
        QCOMPARE(r.date(0, 1), date(2025, 3, 31));
        QCOMPARE(r.text(0, 2), QStringLiteral("C"));
        QCOMPARE(r.amount(0, 3).toString(2), amount);
        // The net amount equals the amount: the retro takes no deduction from this row.
        QCOMPARE(r.amount(0, 4).toString(2), amount);
    }

    // The initialise refuses, changing nothing: settings that do not fit the retro date, an
    // accumulated half, a closed year.
    void retroRefusals_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("text");
        const QString settings = QStringLiteral("Please check your RETRO settings on the COMPANY SETUP before proceeding.");
        // Each of the settings rows breaks one condition of the valid set that setRetro stores:
        // start 02/01, end 03/15, retro date 03/31. Here the retro date is no longer the current
        // payroll date.
        QTest::newRow("retro date not the payroll date") << "UPDATE tbcCompanySetup SET RetroApply = '2025-04-15'"
                                                         << settings;
        // An end equal to the retro date is already too late: the window has to close before the
        // day the retro is paid on.
        QTest::newRow("end on the retro date") << "UPDATE tbcCompanySetup SET RetroEnd = '2025-03-31'" << settings;
        // The end stays at 03/15, so a start of 03/20 lies after it.
        QTest::newRow("start after the end") << "UPDATE tbcCompanySetup SET RetroStart = '2025-03-20'" << settings;
        QTest::newRow("no start") << "UPDATE tbcCompanySetup SET RetroStart = NULL" << settings;
        QTest::newRow("accumulated") << "UPDATE tbcCompanySetup SET AccumulationStatus2 = 1"
                                     << "WARNING! Data is already accumulated. You are no longer allowed to make changes.";
        QTest::newRow("year closed") << "INSERT INTO tbhYearEnd (CompanyCode, TaxYear, ClosedBy) VALUES ('', 2025, 'ADMIN')"
                                     << "The payroll year 2025 is already closed.";
    }
    void retroRefusals()
    {
        QFETCH(QString, change);
        QFETCH(QString, text);
        setUpRetro();
        // The change comes after the complete set-up, so the refusal can be due to this one change
        // and to nothing else in the fixture.
        exec(change);
        gCompanySetup->RefreshCompany();
        const QString before = snapshot();
        RetroRunEngine engine;
        // load() goes through even with bad settings; the refusal comes from begin().
        engine.load();
        try {
            engine.begin();
            QFAIL("the retro began");
        } catch (const db::Refusal &r) {
            QCOMPARE(r.text(), text);
            QCOMPARE(r.title(), QStringLiteral("Malvery"));
        }
        // After a refused begin() the engine must not count itself as running, and no table of the
        // snapshot may have changed.
        QVERIFY(!engine.running());
        QCOMPARE(snapshot(), before);
    }

    // A half processed before the retro: the finalise warns where the retro changes what the half
    // pays (its rate lines), and only there: the same lines again, or only the CBA amounts changed (a
    // special payroll of their own, which a fresh run of the half does not read), leave nothing to
    // withhold again.
    void retroWarnsWhenProcessed()
    {
        setUpRetro();
        // Runs a new retro engine to its end and gives its warning, which is read after finish()
        // because the finalise decides it.
        const auto retro = [] {
            RetroRunEngine engine;
            engine.load();
            engine.begin();
            while (engine.step()) {
            }
            engine.finish();
            return engine.warning();
        };
        // Called again before each later retro, so that a result does not depend on the status the
        // previous one left behind.
        const auto processed = [this] { exec(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus2 = 1")); };
        // The half is not processed yet, so there is no warning although the retro lines are new.
        QCOMPARE(retro(), QString());
        processed();
        QCOMPARE(retro(), QString());
        // The CBA amount goes from nothing to 1,200.00 a month, while the rate lines stay the
        // same.
        setRetro("3", 0, "1200");
        processed();
        QCOMPARE(retro(), QString());
        // The new rate goes from 33,000 to 34,000, so the difference a half grows from 1,500.00 to
        // 2,000.00 and the line on the processed half really changes.
        exec(QStringLiteral("UPDATE tbcMaster SET NextRate = 34000 WHERE Empnum = 'E005'"));
        processed();
        QCOMPARE(retro(), QStringLiteral("The payroll of 03/31/2025 was processed before the retro; process it again to "
                                         "withhold tax on the retro pay."));
    }

    // E21: 2,284.23 a period; a minimum wage earner 0.00; the regular run then withholds it.
    void e21ProjectedTax()
    {
        setUpTax();
        runWhole(Kind::Tax);
        // The tax still due, 54,820.00 - 27,409.20 = 27,410.80, spread over 12 periods gives
        // 2,284.23.
        QCOMPARE(taxPerPeriod(QStringLiteral("E007")), dec("2284.23"));
        // The row exists with 0.00; a missing row would read as -1.
        QCOMPARE(taxPerPeriod(QStringLiteral("E008")), dec("0"));
        const Rowset r = d().query(QStringLiteral("SELECT TaxableToDate, ProjectedTaxable, AnnualTaxDue, WithheldToDate, "
                                                  "PeriodsLeft, Half FROM tbpProjectedTax WHERE Empnum = 'E007'"),
                                   {},
                                   {db::col("a", db::ColumnType::Numeric), db::col("b", db::ColumnType::Numeric),
                                    db::col("c", db::ColumnType::Numeric), db::col("d", db::ColumnType::Numeric),
                                    db::col("e", db::ColumnType::Numeric), db::col("Half")});
        // 12 halves at 23,400.00. The projection below adds 12 more of the same, 561,600.00, and
        // the withheld total is 12 x 2,284.10 = 27,409.20.
        QCOMPARE(r.amount(0, 0), dec("280800"));
        QCOMPARE(r.amount(0, 1), dec("561600"));
        QCOMPARE(r.amount(0, 2), dec("54820"));
        QCOMPARE(r.amount(0, 3), dec("27409.20"));
        QCOMPARE(r.amount(0, 4), dec("12"));
        // The result row stores the half as F, where the settings row of the fixture has '1'.
        QCOMPARE(r.text(0, 5), QStringLiteral("F"));
        const QString first = snapshot();
        runWhole(Kind::Tax);
        QCOMPARE(snapshot(), first);

        // Makes the regular run take its tax from the projection. The session has to be refreshed
        // before the engine is built, because its settings come from there.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsProjectedTax = 1"));
        gCompanySetup->RefreshCompany();
        PayrollRunEngine run(RunSettings::fromSession(QString(), false));
        run.load();
        run.begin();
        while (run.step()) {
        }
        run.finish();
        const Rowset wtax = d().query(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = 'E007' AND PayrollDate = ? "
                                                     "AND Code = '304'"),
                                      {date(2025, 7, 15)}, {db::col("Amount", db::ColumnType::Numeric)});
        // The paid halves had 2,284.10 withheld by the table and the projection says 2,284.23, so
        // these 13 centavos show which of the two the run used.
        QCOMPARE(wtax.amount(0, 0), dec("2284.23"));
    }

    // The settings row: re-created from the current period when missing; the save refuses what
    // is out of range.
    void projectedTaxSettings()
    {
        setHalf(date(2025, 7, 31), false);
        exec(QStringLiteral("DELETE FROM tbpProjectedTaxSettings"));
        const Rowset r = d().call(QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"), {1});
        // The window's load only reads: Proceed saves.
        QVERIFY(d().query(QStringLiteral("SELECT 1 FROM tbpProjectedTaxSettings")).isEmpty());
        QCOMPARE(r.size(), 1);
        // July counts as a whole month, so 6 are left. Of the semi-monthly periods one is gone:
        // 07/31 itself plus two for each of the five months after it makes 11.
        QCOMPARE(r.amount(0, QStringLiteral("PeriodsLeft_Monthly")), dec("6"));
        QCOMPARE(r.amount(0, QStringLiteral("PeriodsLeft_Semi")), dec("11"));
        QCOMPARE(r.date(0, QStringLiteral("Payrolldate")), date(2025, 7, 31));
        QCOMPARE(r.text(0, QStringLiteral("ReportGroup")), QStringLiteral("R"));
        QCOMPARE(r.text(0, QStringLiteral("CurrentHalf")), QStringLiteral("2"));
        d().exec(QStringLiteral("PAYROLL_ProjectedTax_Settings_Save"),
                 {1, dec("5"), dec("10"), QStringLiteral("08/15/2025"), QStringLiteral("R"), QStringLiteral("1")});
        QCOMPARE(d().call(QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"), {1}).amount(0, 0), dec("5"));
        // Each case has one limit in view: 13 months with a valid 10 periods, 25 periods with a
        // valid 5 months, and a negative number of months. The saves of 12 and 24 further down are
        // accepted, so those are the highest values allowed.
        for (const auto &[months, periods] : {std::pair{"13", "10"}, std::pair{"5", "25"}, std::pair{"-1", "0"}}) {
            QVERIFY_THROWS_EXCEPTION(db::Refusal, d().exec(QStringLiteral("PAYROLL_ProjectedTax_Settings_Save"),
                                                           {1, dec(months), dec(periods), QStringLiteral("08/15/2025"),
                                                            QStringLiteral("R"), QStringLiteral("1")}));
        }
        // The refused saves left the stored 5 in place.
        QCOMPARE(d().call(QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"), {1}).amount(0, 0), dec("5"));

        // A row saved for another payroll date than this year's rest (January's 12 and 24) proposes the
        // rest of the year from the current one, its group kept: an earlier date of the year, and the
        // date of another year (next January 15).
        for (const auto &[saved, group] : {std::pair{"01/15/2025", "C"}, std::pair{"01/15/2026", "R"}}) {
            d().exec(QStringLiteral("PAYROLL_ProjectedTax_Settings_Save"),
                     {1, dec("12"), dec("24"), QString::fromLatin1(saved), QString::fromLatin1(group), QStringLiteral("1")});
            // The saved 12 and 24 must not come back: the date does not match the current 07/31,
            // so the same figures are proposed as with no row at all, 6 and 11, and the report
            // group alone is taken from the saved row.
            const Rowset proposed = d().call(QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"), {1});
            QCOMPARE(proposed.amount(0, QStringLiteral("PeriodsLeft_Monthly")), dec("6"));
            QCOMPARE(proposed.amount(0, QStringLiteral("PeriodsLeft_Semi")), dec("11"));
            QCOMPARE(proposed.date(0, QStringLiteral("Payrolldate")), date(2025, 7, 31));
            QCOMPARE(proposed.text(0, QStringLiteral("ReportGroup")), QString::fromLatin1(group));
            QCOMPARE(proposed.text(0, QStringLiteral("CurrentHalf")), QStringLiteral("2"));
        }
    }

    // A site of two companies in different halves of December: each company gets and saves its own
    // settings, and the year end of one starts the new year for that company alone.
    void projectedTaxSettingsPerCompany()
    {
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'"));
        // Comes before the copy below, so company 02 inherits both December dates and needs just
        // its half flag changed to stand at 12/15.
        setHalf(date(2025, 12, 31), false);
        const Rowset columns = d().query(QStringLiteral("SELECT * FROM tbcCompanySetup WHERE Code = '01'"));
        QStringList names;
        // Copying by the table's own column names keeps the second company complete when columns
        // are added. Code is left out because it gets its own value, and the comparison ignores
        // case since databases differ in how they return labels.
        for (const QString &name : columns.labels())
            if (name.compare(QStringLiteral("Code"), Qt::CaseInsensitive) != 0)
                names << name;
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, %1) SELECT '02', %1 FROM tbcCompanySetup WHERE Code = '01'")
                 .arg(names.join(QStringLiteral(", "))));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET IsFirstHalf = 1 WHERE Code = '02'"));
        exec(QStringLiteral("DELETE FROM tbpProjectedTaxSettings"));

        // Reads the settings as one company sees them. The context stays on the connection after
        // the call, so each use of either helper names its company, and later direct calls must
        // set it again.
        const auto settingsOf = [&](const char *company) {
            d().setContext({QStringLiteral("CLERK"), QString::fromLatin1(company)});
            const Rowset r = d().call(QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"), {1});
            return QStringList{r.amount(0, 0).toString(0), r.amount(0, 1).toString(0), core::formatDate(r.date(0, 2)),
                               r.text(0, 3), r.text(0, 4)}
                .join(QLatin1Char(' '));
        };
        const auto save = [&](const char *company, const char *months, const char *periods, const char *payrollDate,
                              const char *group, const char *half) {
            d().setContext({QStringLiteral("CLERK"), QString::fromLatin1(company)});
            d().exec(QStringLiteral("PAYROLL_ProjectedTax_Settings_Save"),
                     {1, dec(months), dec(periods), QString::fromLatin1(payrollDate), QString::fromLatin1(group),
                      QString::fromLatin1(half)});
        };
        // At 12/31 one month and one period are left. Company 02 at 12/15 still has both halves of
        // December to pay, hence 1 and 2.
        QCOMPARE(settingsOf("01"), QStringLiteral("1 1 12/31/2025 R 2"));
        save("01", "1", "1", "12/31/2025", "R", "2");
        // Company 02, at 12/15, is proposed its own half, not the date company 01 saved.
        QCOMPARE(settingsOf("02"), QStringLiteral("1 2 12/15/2025 R 1"));
        save("02", "1", "2", "12/15/2025", "C", "1");
        QCOMPARE(settingsOf("01"), QStringLiteral("1 1 12/31/2025 R 2"));
        QCOMPARE(settingsOf("02"), QStringLiteral("1 2 12/15/2025 C 1"));

        // Company 01 closes 2025; company 02 is still in December.
        exec(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, AccumulatedBy) VALUES "
                            "('01', ?, 'F', CURRENT_TIMESTAMP, 'CLERK'), ('01', ?, 'S', CURRENT_TIMESTAMP, 'CLERK')"),
             {date(2025, 12, 15), date(2025, 12, 31)});
        // The last settingsOf() left the connection on company 02; the year end has to run as
        // company 01.
        d().setContext({QStringLiteral("CLERK"), QStringLiteral("01")});
        d().exec(QStringLiteral("sp_YearEndProcedure"), {QStringLiteral("12/15/2025")});
        // Read from the table and not through the settings procedure, which would propose figures
        // of its own for a row that does not fit the current period.
        const Rowset stored = d().query(QStringLiteral("SELECT CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, "
                                                       "ReportGroup, CurrentHalf FROM tbpProjectedTaxSettings ORDER BY "
                                                       "CompanyCode"),
                                        {},
                                        {db::col("c"), db::col("m", db::ColumnType::Numeric),
                                         db::col("s", db::ColumnType::Numeric), db::col("d", db::ColumnType::Date),
                                         db::col("g"), db::col("h")});
        QStringList rows;
        for (int i = 0; i < stored.size(); ++i)
            rows << QStringList{stored.text(i, 0), stored.amount(i, 1).toString(0), stored.amount(i, 2).toString(0),
                                core::formatDate(stored.date(i, 3)), stored.text(i, 4), stored.text(i, 5)}
                        .join(QLatin1Char(' '));
        // Company 01 starts 2026 with the full 12 months and 24 periods from 01/15, first half,
        // its group kept. The row of company 02 is exactly what it saved.
        QCOMPARE(rows, (QStringList{"01 12 24 01/15/2026 R 1", "02 1 2 12/15/2025 C 1"}));
        QCOMPARE(settingsOf("02"), QStringLiteral("1 2 12/15/2025 C 1"));
    }

    // The individual run of E1's nurse writes exactly the regular run's lines, marks the half
    // processed, and leaves the employees not ticked alone.
    void individualRunOfTheNurse()
    {
        setUpIndividual();
        const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {QStringLiteral("CLERK")});
        QCOMPARE(list.size(), 3);
        // The list is read by column number, here and in the tests below, so a column added or
        // moved shifts those positions. This count is the first thing to fail then.
        QCOMPARE(list.columnCount(), 61);
        // The result is a row index, which is what individualRun() takes. Column 4 holds the
        // employee number.
        const int nurse = [&] {
            for (int r = 0; r < list.size(); ++r)
                if (list.text(r, 4) == u"N001")
                    return r;
            return -1;
        }();
        QCOMPARE(list.text(nurse, 2), QStringLiteral("CRUZ, ANA B."));
        QCOMPARE(list.text(nurse, 1), QStringLiteral("0"));
        QCOMPARE(list.amount(nurse, 25), dec("35000"));
        QCOMPARE(list.text(nurse, 26), QStringLiteral("R"));

        PayrollRunEngine regular(RunSettings::fromSession(QString(), false));
        regular.load();
        regular.begin();
        while (regular.step()) {
        }
        regular.finish();
        const QString expected = linesOf(QStringLiteral("N001"), date(2025, 3, 15));
        QCOMPARE(expected, QStringLiteral("001:17500.00:R 301:500.00:R 302:437.50:R 303:100.00:R 304:850.58:R 305:375.00:R "
                                          "351:1000.00:R 352:437.50:R 353:100.00:R 354:15.00:R 355:750.00:R"));
        // The regular run's lines and its processed mark are removed, so what is found afterwards
        // can only come from the individual run.
        exec(QStringLiteral("DELETE FROM tbpDataMonth"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus = 0"));
        std::unique_ptr<IndividualRunEngine> engine = individualRun({nurse});
        // No load() here: the rows were handed over when the engine was built.
        engine->begin();
        while (engine->step()) {
        }
        engine->finish();
        QCOMPARE(linesOf(QStringLiteral("N001"), date(2025, 3, 15)), expected);
        QCOMPARE(linesOf(QStringLiteral("N002"), date(2025, 3, 15)), QString());
        gCompanySetup->RefreshCompany();
        // One employee out of three is enough to mark the half processed. Those not run hold it
        // back only when something of theirs changed after a run, as deductionChangedAfterTheRun
        // shows.
        QVERIFY(gCompanySetup->Processed());
        // Run again: the same lines.
        const QString first = snapshot();
        engine = individualRun({nurse});
        engine->begin();
        while (engine->step()) {
        }
        engine->finish();
        QCOMPARE(snapshot(), first);
    }

    // Everyone who worked a part of the half is run for it: one resigned after it ended (a resignation
    // entered days later stamps the later day) and one resigned within it, as the active. One who left
    // before it began is not, and the run names him where he has time-keeping for the half, and not
    // one without any.
    void theHalfRunsEveryoneWhoWorkedInIt()
    {
        setHalf(date(2025, 3, 15), true);
        // The half runs from 03/01 to 03/15. E101 has no date and is active, E102 left after the
        // half, E103 within it, and E104 and E105 before it; those two differ in that E104 alone
        // gets time-keeping input.
        const QList<std::pair<const char *, QDate>> employees{{"E101", QDate()},
                                                              {"E102", date(2025, 3, 18)},
                                                              {"E103", date(2025, 3, 10)},
                                                              {"E104", date(2025, 2, 20)},
                                                              {"E105", date(2025, 2, 20)}};
        for (const auto &[empnum, resigned] : employees) {
            addEmployee(QString::fromLatin1(empnum), "RAMOS", "30000");
            if (!resigned.isValid())
                continue;
            // The state is changed through the procedure, then the UPDATE sets the date the case
            // needs, whatever date the change of state left there.
            d().call(QStringLiteral("sp_SetEmployeeState"), {QString::fromLatin1(empnum), QStringLiteral("RESIGN")});
            exec(QStringLiteral("UPDATE tbcMaster SET DateResigned = ? WHERE Empnum = ?"),
                 {resigned, QString::fromLatin1(empnum)});
        }
        // Two hours at the 172.41 an hour of a 30,000.00 salary: 344.83. It is this input for the
        // half that makes E104 worth naming, although he is not paid.
        exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, Flag, "
                            "EncodedBy, Code, Rate, AmountHour, Amount) VALUES ('E104', ?, ?, 'S', '1', 'CLERK', '010', "
                            "30000, 2, 344.83)"),
             {date(2025, 3, 15), date(2025, 3, 15)});
        runWhole(Kind::Regular);
        const Rowset paid = d().query(QStringLiteral("SELECT DISTINCT Empnum FROM tbpDataMonth WHERE PeriodDate = ? ORDER "
                                                     "BY Empnum"),
                                      {date(2025, 3, 15)}, {db::col("Empnum")});
        QStringList run;
        for (int i = 0; i < paid.size(); ++i)
            run << paid.text(i, 0);
        QCOMPARE(run, (QStringList{"E101", "E102", "E103"}));
        // One row and not two: E105 left on the same day but has no input, so nothing of his was
        // passed over.
        const Rowset leftOut = d().call(QStringLiteral("payroll.leftOutWithInput"));
        QCOMPARE(leftOut.size(), 1);
        QCOMPARE(leftOut.text(0, 0), QStringLiteral("E104"));
        QCOMPARE(leftOut.date(0, 3), date(2025, 2, 20));
        const QString said = LeftOutWithInputText();
        QVERIFY2(said.contains(u"# E104 RAMOS, ANA") && said.contains(u"date of resignation 02/20/2025") && !said.contains(u"E105"),
                 qPrintable(said));
    }

    // A receivable deduction changed after the run: the half is entered and not processed again.
    // The individual run of another employee leaves it so (and names who is left); the individual
    // run of the changed employee deducts the new figure and marks the half processed.
    void deductionChangedAfterTheRun()
    {
        setUpIndividual();
        exec(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, PatientName, Receivable, "
                            "PayrollDate, AmountToDeduct) VALUES ('N002', 'H1', 'A1', 'R1', 'SELF', 5000, ?, 1000)"),
                    {date(2025, 3, 15)});
        exec(QStringLiteral("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, Balance) VALUES ('N002', "
                            "'H1', 'A1', 'R1', 5000)"));
        runWhole(Kind::Regular);
        const auto receivable = [this] {
            return d().query(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = 'N002' AND Code = '320'"), {},
                             {db::col("v", db::ColumnType::Numeric)})
                .amount(0, 0)
                .toString(2);
        };
        QCOMPARE(receivable(), QStringLiteral("1000.00"));
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->Processed());

        // The new figure is saved after the run, which takes back the processed mark but not the
        // entered one. The stored line keeps 1,000.00 until N002 is run again.
        d().call(QStringLiteral("sp_SaveReceivables"), {QStringLiteral("N002"), QStringLiteral("03/15/2025"), QStringLiteral("600")});
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->DataEntered());
        QVERIFY(!gCompanySetup->Processed());

        const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {QStringLiteral("CLERK")});
        const auto rowOf = [&](const char *empnum) {
            for (int r = 0; r < list.size(); ++r)
                if (list.text(r, 4) == QLatin1String(empnum))
                    return r;
            return -1;
        };
        // Runs one employee and refreshes the session before returning, so the caller can ask
        // Processed() at once. The returned list holds the employees whose changes this run did
        // not take in; it is read after finish().
        const auto runOnly = [&](const char *empnum) {
            std::unique_ptr<IndividualRunEngine> engine = individualRun({rowOf(empnum)});
            engine->begin();
            while (engine->step()) {
            }
            engine->finish();
            gCompanySetup->RefreshCompany();
            return engine->stillChanged();
        };
        // Running N001 does not settle the change of N002, so he is named, the half stays
        // unprocessed and his line still has the old amount.
        QCOMPARE(runOnly("N001"), QStringList{QStringLiteral("N002")});
        QVERIFY(!gCompanySetup->Processed());
        QCOMPARE(receivable(), QStringLiteral("1000.00"));
        QVERIFY(runOnly("N002").isEmpty());
        QVERIFY(gCompanySetup->Processed());
        QCOMPARE(receivable(), QStringLiteral("600.00"));
    }

    // The order of deductions for negative net pays changed after the run (as its window saves it):
    // every employee is to be run again, and the individual run of one of them names the order as
    // what changed for the others, not a change of their own pay.
    void orderOfNegativeNetPaysChangedAfterTheRun()
    {
        setUpIndividual();
        runWhole(Kind::Regular);
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->Processed());
        {
            // The old order is cleared and the new one saved in one transaction, so there is no
            // moment at which others could read an empty order. The block ends it before the list
            // is read.
            db::Transaction tx(d());
            d().exec(QStringLiteral("negativehierarchy.clear"));
            d().exec(QStringLiteral("sp_Payroll_SaveNegativeNetpayHierarchy"), {QStringLiteral("404"), QStringLiteral("1")});
            tx.commit();
        }
        const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {QStringLiteral("CLERK")});
        int nurse = -1;
        for (int r = 0; r < list.size(); ++r)
            if (list.text(r, 4) == u"N001")
                nurse = r;
        std::unique_ptr<IndividualRunEngine> engine = individualRun({nurse});
        engine->begin();
        while (engine->step()) {
        }
        engine->finish();
        // N001 is missing here because this run processed him under the new order.
        QCOMPARE(engine->stillChanged(), (QStringList{QStringLiteral("N002"), QStringLiteral("N003")}));
        const QString order = QStringLiteral("the order of deductions for negative net pays");
        // The causes run parallel to stillChanged(), one for each employee in the same sequence,
        // so the same text is expected twice.
        QCOMPARE(engine->stillChangedCauses(), (QStringList{order, order}));
        FakeMessages messages;
        // The expectation is set before the message is shown, and the zero pending at the end
        // proves that it really came.
        messages.expect(QStringLiteral("The order of deductions for negative net pays changed after this half was processed: "
                                       "the pay of employees # N002, N003 follows it, and this run did not process it again. "
                                       "The half stays entered and not processed: process it too, or the payroll of "
                                       "everyone, before printing payslips, reports or files."),
                        ui::vbExclamation, QStringLiteral("Quorvel"));
        ShowStillChanged(engine->stillChangedPay());
        QCOMPARE(messages.pending(), 0);
    }

    // The list is limited to the user's scope while report-group rights apply, and marks the
    // employees whose net pay is below the minimum.
    void individualListScopeAndMark()
    {
        setUpIndividual();
        exec(QStringLiteral("UPDATE tbcMaster SET ReportGroupCode = 'C' WHERE Empnum = 'N003'"));
        exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, Source) VALUES ('N002', ?, "
                            "?, '405', 10, 'M')"),
             {date(2025, 3, 15), date(2025, 3, 15)});
        // The right covers group R only, and N003 was moved to C. It has no effect yet: the first
        // check still finds all three, until the filter property is switched on further down.
        exec(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES ('CLERK', "
                            "'*', 'R', '1')"));
        auto empnums = [&] {
            const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {QStringLiteral("CLERK")});
            QStringList out;
            for (int r = 0; r < list.size(); ++r)
                out << list.text(r, 4) + u'=' + list.text(r, 3);
            return out.join(u' ');
        };
        QCOMPARE(empnums(), QStringLiteral("N001= N002=NEGATIVE NETPAY N003="));
        // A name without a middle name has no stray point.
        exec(QStringLiteral("UPDATE tbcMaster SET Lastname = 'AGUSTIN', Firstname = 'MARLON', Middlename = '' WHERE Empnum "
                            "= 'N001'"));
        const Rowset names = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {QStringLiteral("CLERK")});
        QCOMPARE(names.text(0, 2), QStringLiteral("AGUSTIN, MARLON"));
        QCOMPARE(names.text(1, 2), QStringLiteral("DIAZ, ANA B."));
        // The property may or may not be there already, so the statement covers both cases.
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('FILTERREPORTBYUSERSETTINGS', '1') ON "
                            "CONFLICT (Property) DO UPDATE SET Value = '1'"));
        QCOMPARE(empnums(), QStringLiteral("N001= N002=NEGATIVE NETPAY"));
    }

    // After a manual change of the basic pay, the recompute replaces the SSS and tax lines only.
    void recomputeAfterManualChange()
    {
        setUpIndividual();
        runWhole(Kind::Individual);
        exec(QStringLiteral("UPDATE tbpDataMonth SET Amount = 10000 WHERE Empnum = 'N001' AND Code = '001'"));
        // The two '1' arguments switch the recompute of SSS and of tax, in that order; the second
        // call below turns the first of them off.
        d().exec(QStringLiteral("Payroll_RECOMPUTE_OTHERS"),
                 {QStringLiteral("N001"), QStringLiteral("F"), QStringLiteral("03/15/2025"), QStringLiteral("CLERK"),
                  QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("S")});
        QCOMPARE(linesOf(QStringLiteral("N001"), date(2025, 3, 15)),
                 QStringLiteral("001:10000.00:R 301:500.00:X 302:437.50:R 303:100.00:R 351:1000.00:X 352:437.50:R "
                                "353:100.00:R 354:15.00:X"));
        // With the SSS switch off the SSS lines stay as stored; the tax follows them.
        exec(QStringLiteral("UPDATE tbpDataMonth SET Amount = 30000 WHERE Empnum = 'N001' AND Code = '001'"));
        d().exec(QStringLiteral("Payroll_RECOMPUTE_OTHERS"),
                 {QStringLiteral("N001"), QStringLiteral("F"), QStringLiteral("03/15/2025"), QStringLiteral("CLERK"),
                  QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("S"), QStringLiteral("S")});
        const QString after = linesOf(QStringLiteral("N001"), date(2025, 3, 15));
        // The basic pay tripled, yet 301 stays at 500.00 because SSS was switched off. The tax
        // line is back, since the base is now high enough; its amount is left open here.
        QVERIFY2(after.startsWith(QStringLiteral("001:30000.00:R 301:500.00:X 302:437.50:R 303:100.00:R 304:")), qPrintable(after));
        QVERIFY2(after.contains(QStringLiteral(":X 351:1000.00:X")), qPrintable(after));
    }

    // The demo hospital: the employee whose remark announces a step increment differential gets
    // his retro for the previous month as one RETRO line; once the half is processed the retro
    // warns; two employees ticked in the individual run are processed and the half marked.
    void demoHospital()
    {
        // Replaces the database that init() opened, so the context is set again by hand and both
        // session objects are reloaded before the first engine is built.
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        database::createDemoHospital(d(), 60, date(2026, 3, 10));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET RetroStart = ?, RetroEnd = ?, RetroApply = ?"),
             {date(2026, 2, 1), date(2026, 2, 28), date(2026, 3, 15)});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        const Rowset remarked = d().query(QStringLiteral("SELECT Empnum FROM tbpPayrollRemarks WHERE Remarks LIKE 'Step "
                                                         "increment%'"),
                                          {}, {db::col("Empnum")});
        QCOMPARE(remarked.size(), 1);
        const QString empnum = remarked.text(0, 0);
        RetroRunEngine retro;
        // The demo has 60 employees and not all of them need to be in the retro's list, so the
        // check asks for a good number and not an exact one.
        QVERIFY(retro.load() > 40);
        retro.begin();
        while (retro.step()) {
        }
        retro.finish();
        QCOMPARE(retro.warning(), QString());
        const Rowset lines = d().query(QStringLiteral("SELECT Empnum, Amount FROM tbpDataMonth WHERE Source = 'T'"), {},
                                       {db::col("Empnum"), db::col("Amount", db::ColumnType::Numeric)});
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines.text(0, 0), empnum);
        const Rowset detail = d().query(QStringLiteral("SELECT SUM(Difference), COUNT(*) FROM tbpRetroDetail WHERE Empnum = ?"),
                                        {empnum},
                                        {db::col("d", db::ColumnType::Numeric), db::col("n", db::ColumnType::Integer)});
        // One detail row for each half of February 2026, the window set above. The amount depends
        // on the demo data, so it is checked against their sum and for being positive, not against
        // a fixed figure.
        QCOMPARE(detail.integer(0, 1), qint64(2));
        QVERIFY(lines.amount(0, 1) > Decimal());
        QCOMPARE(lines.amount(0, 1), detail.amount(0, 0));

        // Two employees through the individual run: the half is processed.
        const Rowset list = d().call(QStringLiteral("sp_GetProcessEmployees_Individual"), {QStringLiteral("CLERK")});
        QVERIFY(list.size() > 40);
        // The first two rows of the list, whoever they are.
        std::unique_ptr<IndividualRunEngine> engine = individualRun({0, 1});
        engine->begin();
        while (engine->step()) {
        }
        engine->finish();
        gCompanySetup->RefreshCompany();
        QVERIFY(gCompanySetup->Processed());
        // (The demo's earlier halves of the year are in the month table too.)
        const Rowset paid = d().query(QStringLiteral("SELECT DISTINCT Empnum FROM tbpDataMonth WHERE Source = 'R' AND "
                                                     "PeriodDate = ?"),
                                      {QDate(2026, 3, 15)}, {db::col("Empnum")});
        QCOMPARE(paid.size(), 2);
        // The retro again over the processed half, the step's new rate raised: its line changes.
        exec(QStringLiteral("UPDATE tbcMaster SET NextRate = NextRate + 100 WHERE Empnum = ?"), {empnum});
        RetroRunEngine again;
        again.load();
        again.begin();
        while (again.step()) {
        }
        again.finish();
        QCOMPARE(again.warning(), QStringLiteral("The payroll of 03/15/2026 was processed before the retro; process it "
                                                 "again to withhold tax on the retro pay."));
    }

    // A cancel after two employees, or an error at the third, leaves the database as it was.
    void cancelAndErrorRollBack_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("procedure");
        // The procedure named here is the one the engine calls for each employee; the test makes
        // its third call fail.
        QTest::newRow("retro") << int(Kind::Retro) << "sp_ProcessRetro";
        QTest::newRow("projected tax") << int(Kind::Tax) << "sp_ProcessPayrollData_Tax";
        QTest::newRow("individual") << int(Kind::Individual) << "sp_ProcessPayrollData";
    }
    void cancelAndErrorRollBack()
    {
        QFETCH(int, kind);
        QFETCH(QString, procedure);
        setUp(Kind(kind));
        // A complete run comes first, so there are earlier results that a broken run could damage.
        // An empty database would not show whether deleted rows come back.
        runWhole(Kind(kind));
        // Something changes that a new run would write differently.
        exec(QStringLiteral("UPDATE tbcMaster SET NextRate = 34000, MonthRate = 60000"));
        const QString before = snapshot();
        {
            std::unique_ptr<RunEngine> engine = makeEngine(Kind(kind));
            // Three employees are loaded, so the abort after two steps falls in the middle of the
            // run.
            QCOMPARE(engine->load(), 3);
            engine->begin();
            QVERIFY(engine->step());
            QVERIFY(engine->step());
            engine->abort();
        }
        QCOMPARE(snapshot(), before);

        // A copy and not a reference: the entry in the registry is about to be replaced, and the
        // original body is needed both inside the wrapper and to restore it.
        const db::Registry::Entry original = *db::Registry::instance().find(procedure);
        int calls = 0;
        // The wrapper hands the first two calls to the real procedure, so there is work to undo
        // when the third one throws.
        db::Registry::instance().replaceProcedure(original.signature, [&calls, body = original.body](db::ProcedureContext &c) {
            if (++calls == 3)
                throw db::DbError("the disk is full");
            return body(c);
        });
        try {
            runWhole(Kind(kind));
            QFAIL("the run went on past the error");
        } catch (const std::exception &) {
        }
        // Restored at once, since the registry is shared by the whole process and the run below
        // needs the real procedure.
        db::Registry::instance().replaceProcedure(original.signature, original.body);
        QCOMPARE(snapshot(), before);
        runWhole(Kind(kind));
        // Shows that the changed rates do lead to other rows. Without this the equal snapshots
        // above would prove nothing, as a finished run could have written the same.
        QVERIFY(snapshot() != before);
    }

    // Another workstation running the same action keeps this one out, with the lock's text.
    void anotherWorkstationRefused_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("lock");
        QTest::addColumn<QString>("caption");
        QTest::newRow("retro") << int(Kind::Retro) << "RETRO" << "Retro processing";
        QTest::newRow("projected tax") << int(Kind::Tax) << "PROJTAX" << "Projected tax processing";
        // The individual and the regular run share the lock RUN, so either keeps the other out as
        // well as itself.
        QTest::newRow("individual") << int(Kind::Individual) << "RUN" << "Payroll run";
        QTest::newRow("regular") << int(Kind::Regular) << "RUN" << "Payroll run";
    }
    void anotherWorkstationRefused()
    {
        QFETCH(int, kind);
        QFETCH(QString, lock);
        QFETCH(QString, caption);
        setUp(Kind(kind));
        // A second connection with its own user plays the other workstation. The lock is declared
        // after it and so is released before the connection closes.
        std::unique_ptr<db::Db> other = m_db->connect();
        other->setContext({QStringLiteral("JDCRUZ"), QString()});
        db::ActionLock held(*other, lock, caption);
        // Snapshot and audit count are taken once the lock is held, so whatever taking it wrote is
        // already included.
        const QString before = snapshot();
        const qint64 audit = auditRows();
        std::unique_ptr<RunEngine> engine = makeEngine(Kind(kind));
        // Loading the list is allowed under a foreign lock; it is begin() that refuses.
        engine->load();
        try {
            engine->begin();
            QFAIL("the run began under another workstation's lock");
        } catch (const db::Refusal &r) {
            // The text names the user who holds the lock, taken from the context of the other
            // connection. The time after "since" varies, so only the start is compared.
            QVERIFY2(r.text().startsWith(caption + QStringLiteral(" is in progress by JDCRUZ since ")), qPrintable(r.text()));
            QCOMPARE(r.title(), QStringLiteral("Quorvel"));
        }
        QVERIFY(!engine->running());
        QCOMPARE(snapshot(), before);
        QCOMPARE(auditRows(), audit);
    }

    // A program killed in the middle of a run leaves the database as it was.
    void killedMidRun_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("retro") << int(Kind::Retro);
        QTest::newRow("projected tax") << int(Kind::Tax);
        QTest::newRow("individual") << int(Kind::Individual);
        QTest::newRow("regular") << int(Kind::Regular);
    }
    void killedMidRun()
    {
        QFETCH(int, kind);
        setUp(Kind(kind));
        runWhole(Kind(kind));
        exec(QStringLiteral("UPDATE tbcMaster SET NextRate = 34000, MonthRate = 60000"));
        const QString before = snapshot();
        const qint64 audit = auditRows();
        const db::ConnectionSettings &s = m_db->settings();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child has to work on this test's own database, so the connection settings go to it
        // in variables that start with RUN_CHILD. PAYROLL_TEST_ENTRY also recognises the child by
        // them.
        putSettingsInEnvironment(env, QStringLiteral("RUN_CHILD"), s);
        env.insert(QStringLiteral("RUN_CHILD_KIND"), QString::number(kind));
        QProcess child;
        child.setProcessEnvironment(env);
        // Starts this same program without arguments; the environment alone tells it to be the
        // child.
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        // Output can arrive in pieces, so it is collected until the word is complete. The wait
        // below keeps the event loop turning, which is what lets this handler be called.
        connect(&child, &QProcess::readyReadStandardOutput, this, [&] { output += child.readAllStandardOutput(); });
        // The wait also ends when the child exits by itself, so a child that failed early is
        // reported by the next check at once and not after the full minute.
        QTRY_VERIFY_WITH_TIMEOUT(output.contains("STOPPED") || child.state() == QProcess::NotRunning, 60000);
        QCOMPARE(child.state(), QProcess::Running);
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        // SIGKILL cannot be caught, so no destructor and no rollback of the program ran in the
        // child. What restores the data is the database dropping the open transaction.
        QVERIFY(child.waitForFinished());
        // The database may notice the lost connection only a little later, so the comparison is
        // repeated for up to 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(snapshot(), before, 20000);
        QCOMPARE(auditRows(), audit);
        // The child had no chance to release its action lock. Any row left of it is removed, or
        // the run below could be refused.
        exec(QStringLiteral("DELETE FROM tbcActionLock"));
        runWhole(Kind(kind));
        QVERIFY(snapshot() != before);
    }
};

// The child of killedMidRun: runs on the databases named by the environment and stops after two
// employees, inside the run's transaction, until it is killed.
int runUntilKilled()
{
    const db::ConnectionSettings settings = settingsFromEnvironment(QStringLiteral("RUN_CHILD"));
    // A new process starts with an empty registry, and initTestCase() does not run here, so the
    // procedures have to be registered again.
    database::registerAll();
    std::unique_ptr<db::Db> d = db::openForThisThread(settings);
    // The user code and the context are set by hand because no test session is opened in the
    // child. individualRun() passes the user code to the list procedure.
    gUserCode = QStringLiteral("CLERK");
    d->setContext({gUserCode, QString()});
    gPayrollSetup->PayrollSetup();
    gCompanySetup->RefreshCompany();
    std::unique_ptr<RunEngine> engine = makeEngine(Kind(qEnvironmentVariableIntValue("RUN_CHILD_KIND")));
    engine->load();
    engine->begin();
    // Two steps and no finish(), so the work is done but the run is still open when the parent
    // kills the process.
    engine->step();
    engine->step();
    std::fputs("STOPPED\n", stdout);
    // Standard output to a pipe is held in a buffer, so without the flush the parent would not see
    // the word while the child sleeps.
    std::fflush(stdout);
    // Longer than the 60 seconds the parent waits for the word, so the child is still inside its
    // run when the signal comes. It returns 1 only if nobody killed it.
    std::this_thread::sleep_for(std::chrono::seconds(120));
    return 1;
}

// One program in two roles. The application object is created first for both, as the tests need
// its event loop and its file path to start the child.
int PAYROLL_TEST_ENTRY(int argc, char **argv)
{
    QApplication app(argc, argv);
    // The variable's mere presence chooses the child's role. If it is set in the shell that starts
    // the tests, no test runs and the program stops in the middle of a run instead.
    if (qEnvironmentVariableIsSet("RUN_CHILD_BACKEND"))
        return runUntilKilled();
    RunModesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "runmodes_dbtest.moc"
