// The period procedures on a real database: the worked examples of the design as golden tests
// (accumulation of two halves into a month with a loan, re-accumulation, the 13th month of a
// mid-year hire and above the benefits ceiling, a longevity step, a year end), their refusals with
// the exact texts, the action locks, and a failure half-way through each action leaving the
// database as it was.

#include "core/dates.h"
#include "database/procedures/period_support.h"
#include "database/procedures/registerall.h"
#include "database/schema/schemaguards.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/worktables.h"
#include "support/lockholder.h"
#include "support/lockwait.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"
#include "support/yearlinedigest.h"

#include <QScopeGuard>
#include <QTimeZone>
#include <QtTest>


#include <future>
#include <map>
#include <optional>
#include <thread>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Refusal;
using db::Rowset;

namespace {

QString mdy(const QDate &d)
{
    return core::formatDate(d);
}

// Every row of the tables a period action touches, as text: what "the database as it was" means.
const char *const kWatchedTables[] = {
    "tbpDataMonth",         "tbpDataYear",          "tbpDataMonth_Cash",  "tbpDataYear_Cash",     "tbhStorePayment",
    "tbpEmployeeStore",     "tbpSpecialPayroll",    "tbpLongevityPay",    "tbpLongevityStep",     "tbhPayrollPeriod",
    "tbhYearEnd",           "tbpAnnualTax",         "tbcCompanySetup",    "tbcMaster",            "tbpProjected13thMonth",
    "tbpProjectedTaxSettings", "tbhAuditLog",       "tbcActionLock",      "tbpEmployeeDelay",     "tbpEmployeeAllowance"};

} // namespace

class PeriodTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }

    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    Rowset call(const QString &name, const db::Values &args = {}) { return d().call(name, args); }

    // The call is refused with this text and title, and leaves every watched table as it was.
    void expectRefusal(const QString &name, const db::Values &args, const QString &text, const QString &title)
    {
        const QString before = snapshot();
        try {
            call(name, args);
            QFAIL(qPrintable(name + " was not refused: expected \"" + text + "\""));
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), text);
            QCOMPARE(r.title(), title);
        }
        QCOMPARE(snapshot(), before);
    }

    QString snapshot()
    {
        QStringList out;
        for (const char *table : kWatchedTables) {
            const Rowset r = d().query(QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3, 4").arg(QLatin1String(table)));
            out << QLatin1String(table);
            for (int i = 0; i < r.size(); ++i) {
                QStringList values;
                for (int c = 0; c < r.columnCount(); ++c)
                    values << r.value(i, c).toString();
                out << values.join(QLatin1Char('|'));
            }
        }
        return out.join(QLatin1Char('\n'));
    }

    void profile(const QString &sets, const db::Values &values = {})
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET %1 WHERE Code = '01'").arg(sets), values);
    }

    void setPeriod(const QDate &first, const QDate &second, bool firstHalf)
    {
        profile(QStringLiteral("PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ?, IsSameHalf = 0, AnnualYear = ?"),
                {first, second, firstHalf ? 1 : 0, first});
    }

    void setFlags(int e1, int p1, int a1, int e2, int p2, int a2)
    {
        profile(QStringLiteral("DataEntryStatus = ?, DataProcessStatus = ?, AccumulationStatus = ?, DataEntryStatus2 = ?, "
                               "DataProcessStatus2 = ?, AccumulationStatus2 = ?"),
                {e1, p1, a1, e2, p2, a2});
    }

    void addEmployee(const QString &empnum, const char *monthRate, const QDate &employed = date(2015, 1, 5),
                     const QString &status = QStringLiteral("1"))
    {
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                            "SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, YearDays) VALUES (?, ?, "
                            "'JUAN', ?, ?, ?, 'M', ?, 'R', 'NUR', 0)"),
             {empnum, QStringLiteral("EMPLOYEE ") + empnum, QStringLiteral("EMPLOYEE ") + empnum + QStringLiteral(", JUAN"),
              status, dec(monthRate), employed});
    }

    void addLine(const QString &table, const QString &empnum, const QDate &period, const char *code, const char *amount,
                 const QString &source = QStringLiteral("R"), const char *rate = "0")
    {
        exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Rate, Half, "
                            "Source) VALUES (?, ?, ?, ?, 'NUR', ?, ?, ?, ?)")
                 .arg(table),
             {empnum, period, period, QString::fromLatin1(code), dec(amount), dec(rate),
              period.day() == 15 ? QStringLiteral("F") : QStringLiteral("S"), source});
    }

    // A line of a period already accumulated: in the month table and in the year table.
    void addAccumulatedLine(const QString &empnum, const QDate &period, const char *code, const char *amount)
    {
        addLine(QStringLiteral("tbpDataMonth"), empnum, period, code, amount);
        addLine(QStringLiteral("tbpDataYear"), empnum, period, code, amount);
    }

    void addPeriod(const QDate &period, bool accumulated)
    {
        exec(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, OpenedAt, AccumulatedAt, "
                            "AccumulatedBy, AccumCount) VALUES ('', ?, ?, CURRENT_TIMESTAMP, %1, 'CLERK', %2)")
                 .arg(accumulated ? QStringLiteral("CURRENT_TIMESTAMP") : QStringLiteral("NULL"))
                 .arg(accumulated ? 1 : 0),
             {period, period.day() == 15 ? QStringLiteral("F") : QStringLiteral("S")});
    }

    void addCollection(qint64 sequence, const QDate &payrollDate, const QString &empnum, const char *code,
                       const char *amount, const QString &status)
    {
        exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount, "
                            "Status, Source) VALUES (?, ?, ?, ?, ?, ?, ?, 'R')"),
             {sequence, payrollDate, empnum, QString::fromLatin1(code), payrollDate, dec(amount), status});
    }

    Decimal amount(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Numeric)});
        return r.isEmpty() ? Decimal() : r.amount(0, 0);
    }

    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Integer)});
        return r.isEmpty() ? -1 : r.integer(0, 0);
    }

    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }

    QDate dateOf(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Date)});
        return r.isEmpty() ? QDate() : r.date(0, 0);
    }

    void accumulate(const QDate &payrollDate, bool firstHalf, const QString &processBonus = QStringLiteral("0"),
                    const QString &bonusDate = QStringLiteral("12/15/2025"))
    {
        const db::Values args{mdy(payrollDate), firstHalf ? QStringLiteral("TRUE") : QStringLiteral("FALSE"), processBonus,
                              bonusDate};
        db::Transaction tx(d());
        call(QStringLiteral("sp_Accumulation"), args);
        call(QStringLiteral("sp_Accumulation_Part3"), args);
        tx.commit();
    }

    // E13's employee and loan: E001 at 30,000.00; loan 7001 with four posted collections.
    void setUpE13()
    {
        setPeriod(date(2025, 3, 15), date(2025, 3, 31), true);
        setFlags(1, 1, 0, 0, 0, 0);
        addEmployee(QStringLiteral("E001"), "30000");
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (SequenceNum, Empnum, Code, ClassType, DateStart, AmountGranted, "
                            "Payments, Amortization, Status, AmountPaid, OpeningPaid, OpeningPayments, PaymentsMade) VALUES "
                            "(7001, 'E001', '601', 'L', ?, 12000, 12, 1000, 1, 7000, 3000, 3, 7)"),
             {date(2025, 1, 15)});
        for (const QDate &p : halves(date(2025, 1, 15), date(2025, 2, 28))) {
            addCollection(7001, p, QStringLiteral("E001"), "601", "1000", QStringLiteral("A"));
            addPeriod(p, true);
        }
        const QString month = QStringLiteral("tbpDataMonth");
        const QDate first = date(2025, 3, 15);
        addLine(month, QStringLiteral("E001"), first, "001", "15000", QStringLiteral("R"), "30000");
        addLine(month, QStringLiteral("E001"), first, "002", "1379.31");
        addLine(month, QStringLiteral("E001"), first, "008", "646.55");
        addLine(month, QStringLiteral("E001"), first, "304", "577.54");
        addLine(month, QStringLiteral("E001"), first, "601", "1000");
        addCollection(7001, first, QStringLiteral("E001"), "601", "1000", QStringLiteral("P"));
    }

    // The run of 03/31 in E13.
    void runSecondHalfE13()
    {
        const QString month = QStringLiteral("tbpDataMonth");
        const QDate second = date(2025, 3, 31);
        const QString e = QStringLiteral("E001");
        addLine(month, e, second, "001", "15000", QStringLiteral("R"), "30000");
        addLine(month, e, second, "301", "1000", QStringLiteral("R"), "20000");
        addLine(month, e, second, "305", "500");
        addLine(month, e, second, "351", "2000");
        addLine(month, e, second, "355", "1000");
        addLine(month, e, second, "354", "30");
        addLine(month, e, second, "302", "750", QStringLiteral("R"), "30000");
        addLine(month, e, second, "352", "750");
        addLine(month, e, second, "303", "200", QStringLiteral("R"), "10000");
        addLine(month, e, second, "353", "200");
        addLine(month, e, second, "304", "500");
        addLine(month, e, second, "601", "1000");
        addCollection(7001, second, e, "601", "1000", QStringLiteral("P"));
        setFlags(1, 1, 1, 1, 1, 0);
    }

    // The year's data of the rollover: E007 of E20 (all of 2025 accumulated, the month lines still in
    // the month table), December's second half active with its six flags set.
    void setUpYearEnd()
    {
        setPeriod(date(2025, 12, 15), date(2025, 12, 31), false);
        profile(QStringLiteral("PreviousDate = ?, PreviousDate2 = ?, AnnualYear = ?, YearEndStatus = 0"),
                {date(2025, 11, 15), date(2025, 11, 30), date(2025, 12, 15)});
        setFlags(1, 1, 1, 1, 1, 1);
        addEmployee(QStringLiteral("E007"), "50000");
        for (const QDate &p : halves(date(2025, 1, 15), date(2025, 12, 31))) {
            const QString e = QStringLiteral("E007");
            addAccumulatedLine(e, p, "001", "25000");
            addAccumulatedLine(e, p, "301", "875");
            addAccumulatedLine(e, p, "302", "625");
            addAccumulatedLine(e, p, "303", "100");
            addAccumulatedLine(e, p, "304", p == date(2025, 12, 31) ? "6285.70" : "2284.10");
            addPeriod(p, true);
        }
        // The 13th month and the productivity incentive of 12/15, posted by its accumulation.
        for (const auto &[code, value] : {std::pair{"505", "50000"}, std::pair{"929", "60000"}}) {
            addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E007"), date(2025, 12, 15), code, value, QStringLiteral("S"));
            exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, PostedPeriodDate) "
                                "VALUES (?, ?, 'E007', ?, 'M', ?)"),
                 {QString::fromLatin1(code), date(2025, 12, 15), dec(value), date(2025, 12, 15)});
        }
    }

    // E15 and E16 at 12/15/2025: E002 hired in July, E003 at 80,000.00 all year with an anniversary
    // bonus in June and a productivity incentive typed for 12/15.
    void setUpThirteenth()
    {
        setPeriod(date(2025, 12, 15), date(2025, 12, 31), true);
        setFlags(1, 1, 0, 0, 0, 0);
        profile(QStringLiteral("BonusCycle = 'M', BonusFirstDate = ?, BonusSecondDate = ?, ProcessBonus = 1, BonusMonths = 1"),
                {date(2025, 1, 1), date(2025, 12, 15)});
        addEmployee(QStringLiteral("E002"), "30000", date(2025, 7, 1));
        addEmployee(QStringLiteral("E003"), "80000");
        addEmployee(QStringLiteral("E008"), "20000");
        exec(QStringLiteral("UPDATE tbcMaster SET Compute13thMonth = 0 WHERE Empnum = 'E008'"));
        addEmployee(QStringLiteral("E009"), "20000", date(2015, 1, 5), QStringLiteral("2"));
        exec(QStringLiteral("UPDATE tbcMaster SET DateResigned = ? WHERE Empnum = 'E009'"), {date(2024, 6, 30)});
        const QString year = QStringLiteral("tbpDataYear");
        for (const QDate &p : halves(date(2025, 1, 15), date(2025, 11, 30))) {
            addPeriod(p, true);
            addLine(year, QStringLiteral("E003"), p, "001", "40000");
            addLine(year, QStringLiteral("E008"), p, "001", "10000");
            if (p >= date(2025, 7, 15))
                addLine(year, QStringLiteral("E002"), p, "001", "15000");
        }
        addLine(year, QStringLiteral("E002"), date(2025, 9, 30), "002", "2758.62");
        addLine(year, QStringLiteral("E003"), date(2025, 6, 15), "930", "10000", QStringLiteral("S"));
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, PostedPeriodDate) "
                            "VALUES ('930', ?, 'E003', 10000, 'M', ?)"),
             {date(2025, 6, 15), date(2025, 6, 15)});
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source) VALUES "
                            "('929', ?, 'E003', 15000, 'M')"),
             {date(2025, 12, 15)});
        // The run of 12/15 (the current period, not accumulated).
        const QString month = QStringLiteral("tbpDataMonth");
        addLine(month, QStringLiteral("E002"), date(2025, 12, 15), "001", "15000");
        addLine(month, QStringLiteral("E003"), date(2025, 12, 15), "001", "40000");
        addLine(month, QStringLiteral("E008"), date(2025, 12, 15), "001", "10000");
    }

    // E17: E004 with two steps, at 03/15/2025.
    void setUpLongevity()
    {
        setPeriod(date(2025, 3, 15), date(2025, 3, 31), true);
        addEmployee(QStringLiteral("E004"), "40000", date(2009, 6, 1));
        exec(QStringLiteral("UPDATE tbcMaster SET LongevityDate = ?, ComputeLongevity = 1 WHERE Empnum = 'E004'"),
             {date(2010, 3, 1)});
        exec(QStringLiteral("INSERT INTO tbpLongevityStep (Empnum, EffectivityDate, Active, Remarks, Rate) VALUES "
                            "('E004', ?, 1, '', 30000), ('E004', ?, 1, '', 35000)"),
             {date(2015, 3, 1), date(2020, 3, 1)});
        addEmployee(QStringLiteral("E010"), "25000");
    }

    // The longevity command: initialise, each flagged employee of the run's list, finalise.
    Rowset runLongevity(const QDate &payrollDate)
    {
        db::Transaction tx(d());
        call(QStringLiteral("sp_ProcessLongevity_Initialize"), {mdy(payrollDate)});
        const Rowset list = call(QStringLiteral("sp_GetProcessEmployees"), {QString(), QString()});
        for (int i = 0; i < list.size(); ++i) {
            if (list.text(i, "ComputeLongevity") != u"1")
                continue;
            call(QStringLiteral("sp_ProcessLongevity"),
                 {list.text(i, "EmpNum"), list.text(i, "LinkNum"), list.text(i, "DateEmployed"),
                  list.text(i, "EmployeeStatusCode"), list.text(i, "ReportGroupCode"), list.text(i, "LongevityDate"),
                  QStringLiteral("1"), mdy(payrollDate)});
        }
        const Rowset result = call(QStringLiteral("sp_ProcessLongevity_Finalize"), {mdy(payrollDate)});
        tx.commit();
        return result;
    }

    // A failure in the caller's transaction after (part of) the action takes the action back with it.
    void expectRolledBack(const std::function<void()> &action, const QString &failure)
    {
        const QString before = snapshot();
        try {
            db::Transaction tx(d());
            action();
            QFAIL("the injected failure did not happen");
        } catch (const db::DbError &e) {
            QVERIFY2(QString::fromStdString(e.what()).contains(failure), e.what());
        }
        QCOMPARE(snapshot(), before);
    }

    // The procedure runs whole inside a call that then fails: nothing of it stays.
    void expectInjectedFailure(const QString &name, const db::Values &args)
    {
        const QString before = snapshot();
        try {
            call(QStringLiteral("test.runThenFail"), db::Values{name, static_cast<int>(args.size())} + args);
            QFAIL("the injected failure did not happen");
        } catch (const db::DbError &e) {
            QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("injected failure"));
        }
        QCOMPARE(snapshot(), before);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        // A procedure of the tests: runs a period procedure inside its own call, then fails.
        db::Registry::instance().replaceProcedure(
            {QStringLiteral("test.runThenFail"),
             {db::T(QStringLiteral("Name")), db::I(QStringLiteral("Count")), db::opt(db::T(QStringLiteral("A1")), QVariant()),
              db::opt(db::T(QStringLiteral("A2")), QVariant()), db::opt(db::T(QStringLiteral("A3")), QVariant()),
              db::opt(db::T(QStringLiteral("A4")), QVariant()), db::opt(db::T(QStringLiteral("A5")), QVariant()),
              db::opt(db::T(QStringLiteral("A6")), QVariant()), db::opt(db::T(QStringLiteral("A7")), QVariant()),
              db::opt(db::T(QStringLiteral("A8")), QVariant())},
             {},
             QStringLiteral("tests")},
            [](db::ProcedureContext &c) -> Rowset {
                db::Values args;
                for (int i = 0; i < c.integer(1); ++i)
                    args << c.value(2 + i);
                c.db.call(c.text(0), args);
                throw db::DbError("injected failure");
            });
    }

    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
    }

    void cleanup() { m_db.reset(); }

    // The year lines' totals that the annual tax reads are what the active lines sum to, and the
    // digest the run keeps of them what the lines themselves give, after every kind of write: lines
    // added one by one and many at once (an accumulation), an amount changed, a line made inactive
    // and active again, moved to December and to another year, given another code, source,
    // department or payroll date, removed; in the plain and the cash table.
    void yearLineTotalsFollowEveryWrite()
    {
        const auto digests = [this](bool kept) { return yearLineDigests(d(), kept, 2025); };
        const auto totals = [this] {
            const Rowset r = d().query(QStringLiteral("SELECT Empnum, TaxYear, Code, December, IsCashTable, Units FROM "
                                                      "tbpYearLineTotals WHERE Units <> 0 ORDER BY 1, 2, 3, 4, 5"),
                                       {}, {col("Empnum"), col("TaxYear", ColumnType::Integer), col("Code"),
                                            col("December", ColumnType::Integer), col("Cash", ColumnType::Integer),
                                            col("Units", ColumnType::Integer)});
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                           .arg(r.text(i, 0))
                           .arg(r.integer(i, 1))
                           .arg(r.text(i, 2))
                           .arg(r.integer(i, 3))
                           .arg(r.integer(i, 4))
                           .arg(Decimal::fromUnits(r.integer(i, 5)).toString(4));
            return out;
        };
        // The same, summed here in Decimal from the lines as stored.
        const auto summed = [this] {
            std::map<QString, Decimal> sums;
            for (const char *table : {"tbpDataYear", "tbpDataYear_Cash"}) {
                const Rowset r = d().query(QStringLiteral("SELECT Empnum, PeriodDate, Code, Amount FROM %1 WHERE Active = 1")
                                               .arg(QLatin1String(table)),
                                           {}, {col("Empnum"), col("PeriodDate", ColumnType::Date), col("Code"),
                                                col("Amount", ColumnType::Numeric)});
                const int cash = QLatin1String(table).endsWith(QLatin1String("Cash")) ? 1 : 0;
                for (int i = 0; i < r.size(); ++i) {
                    const QDate p = r.date(i, 1);
                    sums[QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(r.text(i, 0))
                             .arg(p.year())
                             .arg(r.text(i, 2))
                             .arg(p.month() == 12 ? 1 : 0)
                             .arg(cash)] += r.amount(i, 3);
                }
            }
            QStringList out;
            for (const auto &[key, amount] : sums)
                if (!amount.isZero())
                    out << key + u' ' + amount.toString(4);
            return out;
        };
        setUpE13();
        const QString year = QStringLiteral("tbpDataYear");
        const QString cash = QStringLiteral("tbpDataYear_Cash");
        addLine(year, QStringLiteral("E001"), date(2025, 1, 15), "001", "15000.1234");
        addLine(year, QStringLiteral("E001"), date(2025, 2, 15), "001", "15000");
        addLine(year, QStringLiteral("E001"), date(2025, 12, 15), "001", "15000");
        addLine(year, QStringLiteral("E001"), date(2024, 12, 31), "001", "14000");
        addLine(cash, QStringLiteral("E001"), date(2025, 2, 28), "950", "1000.50");
        QCOMPARE(totals(), summed());
        QVERIFY(!totals().isEmpty());
        QCOMPARE(digests(true), digests(false));
        QVERIFY(!digests(true).isEmpty());
        accumulate(date(2025, 3, 15), true); // many lines by one statement
        QCOMPARE(totals(), summed());
        QCOMPARE(digests(true), digests(false));
        const QString where = QStringLiteral(" WHERE Empnum = 'E001' AND PayrollDate = ? AND Code = '001'");
        for (const QString &change : {QStringLiteral("Amount = Amount + 0.0001"), QStringLiteral("Active = 0"),
                                      QStringLiteral("Active = 1"), QStringLiteral("Source = 'M'"),
                                      QStringLiteral("DepartmentCode = 'ER'"), QStringLiteral("PeriodDate = '2025-12-31'"),
                                      QStringLiteral("Code = '002'")}) {
            const QStringList before = digests(true);
            exec(QStringLiteral("UPDATE tbpDataYear SET %1%2").arg(change, where), {date(2025, 1, 15)});
            QCOMPARE(totals(), summed());
            QCOMPARE(digests(true), digests(false));
            QVERIFY2(digests(true) != before, qPrintable(change));
        }
        exec(QStringLiteral("UPDATE tbpDataYear SET PayrollDate = ? WHERE PayrollDate = ? AND Code = '002'"),
             {date(2025, 3, 31), date(2025, 1, 15)});
        exec(QStringLiteral("UPDATE tbpDataYear SET PeriodDate = ? WHERE PayrollDate = ?"), {date(2026, 1, 15), date(2025, 2, 15)});
        exec(QStringLiteral("UPDATE tbpDataYear_Cash SET Amount = 2000 WHERE Code = '950'"));
        QCOMPARE(totals(), summed());
        QCOMPARE(digests(true), digests(false));
        exec(QStringLiteral("DELETE FROM tbpDataYear WHERE PeriodDate = ?"), {date(2025, 3, 15)});
        exec(QStringLiteral("DELETE FROM tbpDataYear_Cash"));
        QCOMPARE(totals(), summed());
        QCOMPARE(digests(true), digests(false));
    }

    // The annual tax counts every earned line once, however the accumulation reads the year: the
    // year lines of earlier periods (plain and cash), a manual year line on another date, a manual
    // year line that holds the key of a current month line (it counts, that month line does not),
    // and the current month lines, never their year copies as well.
    void annualTaxCountsEveryEarnedLineOnce()
    {
        setUpE13();
        for (const QDate &p : halves(date(2025, 1, 15), date(2025, 2, 28)))
            addAccumulatedLine(QStringLiteral("E001"), p, "304", "500");
        const QString yearLine = QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, "
                                                "Amount, Half, Source) VALUES ('E001', ?, ?, '304', 'NUR', ?, ?, ?)");
        exec(yearLine.arg(QStringLiteral("tbpDataYear")),
             {date(2025, 2, 20), date(2025, 2, 28), dec("100"), QStringLiteral("S"), QStringLiteral("M")});
        exec(yearLine.arg(QStringLiteral("tbpDataYear")),
             {date(2025, 3, 15), date(2025, 3, 15), dec("600"), QStringLiteral("F"), QStringLiteral("M")});
        exec(yearLine.arg(QStringLiteral("tbpDataYear_Cash")),
             {date(2025, 1, 31), date(2025, 1, 31), dec("50"), QStringLiteral("S"), QStringLiteral("R")});
        const QString kind1 = QStringLiteral("SELECT %1 FROM tbpAnnualTax WHERE Empnum = 'E001' AND TaxYear = 2025 AND Kind = 1");
        call(QStringLiteral("sp_RestoreCurrentTaxData"));
        // 4 x 500 + 100 + 600 + 50; the month line's 577.54 is held by the manual line.
        QCOMPARE(amount(kind1.arg(QStringLiteral("TaxJanNov"))), dec("2750"));
        const Decimal taxable = amount(kind1.arg(QStringLiteral("TaxableIncome")));
        QVERIFY(taxable > Decimal());

        accumulate(date(2025, 3, 15), true);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ? AND Source = 'R'"),
                         {date(2025, 3, 15)}),
                 4);
        QCOMPARE(amount(kind1.arg(QStringLiteral("TaxJanNov"))), dec("2750"));
        QCOMPARE(amount(kind1.arg(QStringLiteral("TaxableIncome"))), taxable);
    }

    // The year read sums per employee and code: an employee number holding a "|" keeps its lines.
    void annualTaxOfAnEmployeeNumberWithABar()
    {
        setUpE13();
        addEmployee(QStringLiteral("E|2"), "30000");
        for (const QDate &p : halves(date(2025, 1, 15), date(2025, 2, 28)))
            addAccumulatedLine(QStringLiteral("E|2"), p, "304", "250.25");
        call(QStringLiteral("sp_RestoreCurrentTaxData"));
        QCOMPARE(amount(QStringLiteral("SELECT TaxJanNov FROM tbpAnnualTax WHERE Empnum = 'E|2' AND TaxYear = 2025 AND "
                                       "Kind = 1")),
                 dec("1001.00"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpAnnualTax WHERE Empnum = 'E' AND TaxYear = 2025")), 0);
    }

    // The annual tax an accumulation leaves is what the year gives when it is read again from the
    // stored lines alone, in a transaction of its own: also where the refresh took the accumulation's
    // word that the half's lines stand in the year as their copies, and where a copy changed between
    // the two steps of the one transaction, a special joined a copy or a month line was typed; and
    // for every employee of the period, also one whose only lines of it are a posting or a year line
    // typed by manual entry.
    void annualTaxOfAnAccumulationIsTheYearsAsStored_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("employees");
        QTest::newRow("the copies as they stand") << QString() << QString() << 1;
        QTest::newRow("a copy changed between the steps")
            << QString() << QStringLiteral("UPDATE tbpDataYear SET Amount = Amount + 1000 WHERE Code = '001' AND PeriodDate = ?")
            << 1;
        QTest::newRow("a special joining a copy")
            << QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, Source) VALUES "
                              "('008', ?, 'E001', 2000, 50, 'M')")
            << QString() << 1;
        QTest::newRow("a month line of manual entry")
            << QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half, "
                              "Source) VALUES ('E001', ?, ?, '205', 'NUR', 300, 'F', 'M')")
            << QString() << 1;
        QTest::newRow("a special of an employee with no line of the half")
            << QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, Source) VALUES "
                              "('008', ?, 'E002', 2000, 50, 'M')")
            << QString() << 2;
        QTest::newRow("a year line of manual entry of the period on a date of its own")
            << QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half, "
                              "Source) VALUES ('E002', '2025-03-10', ?, '008', '', 500, 'F', 'M')")
            << QString() << 2;
    }

    void annualTaxOfAnAccumulationIsTheYearsAsStored()
    {
        QFETCH(QString, before);
        QFETCH(QString, between);
        QFETCH(int, employees);
        setUpE13();
        addEmployee(QStringLiteral("E002"), "24000");
        for (const QDate &p : halves(date(2025, 1, 15), date(2025, 2, 28))) {
            addAccumulatedLine(QStringLiteral("E001"), p, "001", "15000");
            addAccumulatedLine(QStringLiteral("E001"), p, "304", "577.54");
        }
        const QDate first = date(2025, 3, 15);
        if (!before.isEmpty())
            exec(before, before.count(u'?') == 2 ? db::Values{first, first} : db::Values{first});
        const db::Values args{QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()};
        {
            db::Transaction tx(d());
            call(QStringLiteral("sp_Accumulation"), args);
            if (!between.isEmpty())
                exec(between, {first});
            call(QStringLiteral("sp_Accumulation_Part3"), args);
            tx.commit();
        }
        const auto annualTax = [&] {
            const Rowset r = d().query(
                QStringLiteral("SELECT Empnum, Kind, NonTaxable13thMonth, Taxable13thMonth, BasicDeds, TaxableIncome, "
                               "NonTaxableIncome, HealthInsurance, TaxDue, TaxJanNov, PaidForDec, Refund FROM tbpAnnualTax "
                               "WHERE TaxYear = 2025 ORDER BY Empnum, Kind"),
                {},
                QList<db::Column>{col("Empnum"), col("Kind", ColumnType::Integer)}
                    + QList<db::Column>(10, col("v", ColumnType::Numeric)));
            QStringList out;
            for (int i = 0; i < r.size(); ++i) {
                QStringList row;
                for (int c = 0; c < r.columnCount(); ++c)
                    row << r.text(i, c);
                out << row.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList accumulated = annualTax();
        QCOMPARE(accumulated.size(), 2 * employees);
        call(QStringLiteral("sp_RestoreCurrentTaxData"));
        QCOMPARE(annualTax(), accumulated);
    }

    // The stored annual tax follows every line that reaches the year, whatever the path: the
    // accumulation with its postings (a special payroll of the half), manual year entry (plain and
    // cash) and its deletion, the accumulation of a half accumulated already, and the clerk's annual
    // adjustment, which moves no figure of the lines. After each, the stored kinds 1 and 2 are what
    // the lines give now (the real-time reading), and a manual line's amount shows in the taxable
    // income at once. E002's lines of the half are there at its first accumulation and gone at the
    // next (processed again without him): his annual tax follows the lines taken away too.
    void annualTaxFollowsEveryPathIntoTheYear()
    {
        setUpE13();
        addEmployee(QStringLiteral("E002"), "24000");
        for (const QDate &p : halves(date(2025, 1, 15), date(2025, 2, 28))) {
            addAccumulatedLine(QStringLiteral("E001"), p, "001", "15000");
            addAccumulatedLine(QStringLiteral("E001"), p, "304", "577.54");
            addAccumulatedLine(QStringLiteral("E002"), p, "001", "12000");
            addAccumulatedLine(QStringLiteral("E002"), p, "304", "241.67");
        }
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E002"), date(2025, 3, 15), "001", "12000",
                QStringLiteral("R"), "24000");
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E002"), date(2025, 3, 15), "304", "241.67");
        profile(QStringLiteral("IsTaxDueActual = 0"));
        const auto stored = [&](int kind, const QString &empnum = QStringLiteral("E001")) {
            const Rowset r = d().query(QStringLiteral("SELECT NonTaxable13thMonth, Taxable13thMonth, BasicDeds, TaxableIncome, "
                                                      "NonTaxableIncome, HealthInsurance, Exemption, TaxDue, TaxJanNov, "
                                                      "PaidForDec, Refund, WithHeldAdjust FROM tbpAnnualTax WHERE Empnum = "
                                                      "? AND TaxYear = 2025 AND Kind = ?"),
                                       {empnum, kind}, QList<db::Column>(12, col("v", ColumnType::Numeric)));
            QStringList out;
            for (int c = 0; r.size() == 1 && c < r.columnCount(); ++c)
                out << r.amount(0, c).toString(2);
            return out;
        };
        const auto live = [&](int kind, const QString &empnum = QStringLiteral("E001")) {
            profile(QStringLiteral("IsTaxDueActual = 1"));
            const Rowset r = call(QStringLiteral("sp_GetEmployeeAnnualTaxData"), {kind, empnum, QStringLiteral("03/15/2025")});
            profile(QStringLiteral("IsTaxDueActual = 0"));
            QStringList out;
            for (int c = 0; c < r.columnCount(); ++c)
                out << r.amount(0, c).toString(2);
            return out;
        };
        const auto follows = [&](const char *path, const QString &empnum = QStringLiteral("E001")) {
            for (int kind : {1, 2})
                if (stored(kind, empnum) != live(kind, empnum))
                    QFAIL(qPrintable(QStringLiteral("%1: %2's kind %3 stored %4, the lines give %5")
                                         .arg(QLatin1String(path), empnum)
                                         .arg(kind)
                                         .arg(stored(kind, empnum).join(u' '), live(kind, empnum).join(u' '))));
        };
        const auto taxable = [&] { return dec(qPrintable(stored(1).value(3))); };
        const QDate first = date(2025, 3, 15);

        // The accumulation, with a special payroll of the half posted.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, Source) VALUES "
                            "('008', ?, 'E001', 2000, 50, 'M')"),
             {first});
        accumulate(first, true);
        follows("accumulation");
        follows("accumulation", QStringLiteral("E002"));
        const Decimal accumulated = taxable();

        // Manual year entry into an accumulated half, plain and cash, and a line deleted.
        const auto manual = [&](const QString &procedure, const char *code, const char *value, const QString &orNumber) {
            call(procedure, {QStringLiteral("E001"), QString::fromLatin1(code), QString::fromLatin1(value),
                             QStringLiteral("02/10/2025"), QStringLiteral("NUR"), QString(), orNumber,
                             QStringLiteral("CLERK")});
        };
        manual(QStringLiteral("sp_SavePayrollDataYear"), "001", "20000", QStringLiteral("AUTO"));
        follows("manual year line");
        QCOMPARE(taxable(), accumulated + dec("20000"));
        manual(QStringLiteral("sp_SavePayrollDataYear_Cash"), "008", "3000", QStringLiteral("OR-7"));
        follows("manual cash year line");
        QCOMPARE(taxable(), accumulated + dec("23000"));
        call(QStringLiteral("manual.deleteLine"), {QStringLiteral("TBPDATAYEAR"), QStringLiteral("E001"),
                                                   QStringLiteral("02/10/2025"), QStringLiteral("001")});
        follows("manual year line deleted");
        QCOMPARE(taxable(), accumulated + dec("3000"));

        // The half accumulated again, a special payroll of it added since.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, Source) VALUES "
                            "('930', ?, 'E001', 1000, 0, 'M')"),
             {first});
        accumulate(first, true);
        follows("accumulation again");

        // The half processed again without E002 and accumulated again: his year lines of it go, and
        // his annual tax with them.
        const Decimal e002Taxable = dec(qPrintable(stored(1, QStringLiteral("E002")).value(3)));
        exec(QStringLiteral("DELETE FROM tbpDataMonth WHERE Empnum = 'E002' AND PeriodDate = ?"), {first});
        accumulate(first, true);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE Empnum = 'E002' AND PeriodDate = ?"), {first}),
                 0);
        follows("accumulation again without the employee's lines", QStringLiteral("E002"));
        QCOMPARE(dec(qPrintable(stored(1, QStringLiteral("E002")).value(3))), e002Taxable - dec("12000"));

        // The clerk's adjustment of the year: the figures of the lines stay as they are.
        const QStringList k1 = stored(1);
        const QStringList k2 = stored(2);
        db::Values args{QStringLiteral("E001"), QStringLiteral("03/15/2025")};
        for (const char *v : {"0", "0", "0", "150000", "0", "0", "0", "12000", "0", "0", "0"})
            args << QString::fromLatin1(v);
        call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
        follows("annual adjustment");
        QCOMPARE(stored(1), k1);
        QCOMPARE(stored(2), k2);
    }

    // E13: accumulation of two halves into a month, with a loan posting.
    void accumulationOfTwoHalves()
    {
        setUpE13();
        QVERIFY(call(QStringLiteral("sp_CheckIfDateAccumulated"), {QStringLiteral("03/15/2025")}).isEmpty());

        // The second half made active too early is refused, and nothing changes.
        profile(QStringLiteral("IsFirstHalf = 0, DataEntryStatus2 = 1, DataProcessStatus2 = 1"));
        expectRefusal(QStringLiteral("sp_Accumulation"), {QStringLiteral("03/31/2025"), QStringLiteral("FALSE"), 0, QString()},
                      QStringLiteral("Please accumulate data for the 1st half before accumulating the 2nd half."),
                      QStringLiteral("Quorvel"));
        profile(QStringLiteral("IsFirstHalf = 1, DataEntryStatus2 = 0, DataProcessStatus2 = 0"));

        // 1. The first half.
        accumulate(date(2025, 3, 15), true);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?"), {date(2025, 3, 15)}), 5);
        QCOMPARE(amount(QStringLiteral("SELECT AmountCopied FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {date(2025, 3, 15)}),
                 dec("18603.40"));
        QCOMPARE(text(QStringLiteral("SELECT Status FROM tbhStorePayment WHERE SequenceNum = 7001 AND PayrollDate = ?"),
                      {date(2025, 3, 15)}),
                 QStringLiteral("A"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7001")), dec("8000"));
        QCOMPARE(integer(QStringLiteral("SELECT PaymentsMade FROM tbpEmployeeStore WHERE SequenceNum = 7001")), 8);
        QCOMPARE(amount(QStringLiteral("SELECT AmountGranted - AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7001")),
                 dec("4000"));
        QCOMPARE(integer(QStringLiteral("SELECT AccumulationStatus FROM tbcCompanySetup")), 1);
        QCOMPARE(amount(QStringLiteral("SELECT NetPay FROM vwNetPay WHERE Empnum = 'E001' AND PayrollDate = ?"),
                        {date(2025, 3, 15)}),
                 dec("12689.70"));
        const Rowset check = call(QStringLiteral("sp_CheckIfDateAccumulated"), {QStringLiteral("03/15/2025")});
        QCOMPARE(check.size(), 1);
        QCOMPARE(check.date(0, "PayrollDate"), date(2025, 3, 15));
        QCOMPARE(check.text(0, "AccumulatedBy"), QStringLiteral("CLERK"));
        QCOMPARE(check.integer(0, "LinesCopied"), 5);
        // sp_Accumulation_Part3: the annual tax of the year so far.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpAnnualTax WHERE Empnum = 'E001' AND TaxYear = 2025")), 2);
        QCOMPARE(amount(QStringLiteral("SELECT TaxJanNov FROM tbpAnnualTax WHERE Empnum = 'E001' AND Kind = 1")),
                 dec("577.54"));

        // 2. The half switch, the run of 03/31 and its accumulation.
        profile(QStringLiteral("IsFirstHalf = 0"));
        call(QStringLiteral("sp_UpdateComputeStatus"), {0});
        runSecondHalfE13();
        accumulate(date(2025, 3, 31), false);
        QCOMPARE(integer(QStringLiteral("SELECT LinesCopied FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {date(2025, 3, 31)}),
                 12);
        QCOMPARE(amount(QStringLiteral("SELECT AmountCopied FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {date(2025, 3, 31)}),
                 dec("22930"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7001")), dec("9000"));
        QCOMPARE(integer(QStringLiteral("SELECT PaymentsMade FROM tbpEmployeeStore WHERE SequenceNum = 7001")), 9);
        QCOMPARE(integer(QStringLiteral("SELECT AccumulationStatus2 FROM tbcCompanySetup")), 1);
        QCOMPARE(text(QStringLiteral("SELECT Half FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {date(2025, 3, 31)}),
                 QStringLiteral("S"));

        // 3. The month's contribution figures read from the accumulated data.
        const Rowset month = d().query(
            QStringLiteral("SELECT BasicEarned, GrossComp, TaxableComp, SSSPersonal, SSSPersonalMPF, SSSEmployer, "
                           "SSSEmployerMPF, ECC, MedPersonal, MedEmployer, PhicBase, PagPersonal, PagEmployer, TaxWithheld, "
                           "SSSLoan FROM vwContributionMonth WHERE Empnum = 'E001' AND PayYear = 2025 AND PayMonth = 3"),
            {}, QList<db::Column>(15, col("v", ColumnType::Numeric)));
        QCOMPARE(month.size(), 1);
        const QList<const char *> expected{"28620.69", "30646.55", "26817.24", "1000", "500", "2000", "1000", "30",
                                           "750",      "750",      "30000",    "200",  "200", "1077.54", "2000"};
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(month.amount(0, i), dec(expected.at(i)));
    }

    // E14: re-accumulation after a re-run; a third accumulation without change gives the same rows.
    void reaccumulationGivesTheSameResult()
    {
        setUpE13();
        accumulate(date(2025, 3, 15), true);
        profile(QStringLiteral("IsFirstHalf = 0"));
        runSecondHalfE13();
        accumulate(date(2025, 3, 31), false);

        // The re-run: 2 h overtime, the new tax, the loan line reduced by an adjustment to 500.00.
        const QDate second = date(2025, 3, 31);
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E001"), second, "008", "431.03");
        exec(QStringLiteral("UPDATE tbpDataMonth SET Amount = 586.21 WHERE Code = '304' AND PayrollDate = ?"), {second});
        exec(QStringLiteral("UPDATE tbpDataMonth SET Amount = 500, Adjustment = -500 WHERE Code = '601' AND PayrollDate = ?"),
             {second});
        exec(QStringLiteral("UPDATE tbhStorePayment SET Status = 'P', Amount = 1000 WHERE PayrollDate = ?"), {second});
        setFlags(1, 1, 1, 1, 1, 0);

        QCOMPARE(call(QStringLiteral("sp_CheckIfDateAccumulated"), {QStringLiteral("03/31/2025")}).size(), 1);
        accumulate(second, false);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?"), {second}), 13);
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbhStorePayment WHERE SequenceNum = 7001 AND PayrollDate = ?"),
                        {second}),
                 dec("500"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7001")), dec("8500"));
        QCOMPARE(integer(QStringLiteral("SELECT PaymentsMade FROM tbpEmployeeStore WHERE SequenceNum = 7001")), 9);
        QCOMPARE(integer(QStringLiteral("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {second}), 2);
        QCOMPARE(integer(QStringLiteral("SELECT AccumulationStatus2 FROM tbcCompanySetup")), 1);

        auto figures = [&] {
            QStringList out;
            const Rowset year = d().query(
                QStringLiteral("SELECT Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Adjustment, Active, "
                               "Rate, Half, Source FROM tbpDataYear ORDER BY PayrollDate, Code"),
                {},
                {col("Empnum"), col("PayrollDate", ColumnType::Date), col("PeriodDate", ColumnType::Date), col("Code"),
                 col("DepartmentCode"), col("Amount", ColumnType::Numeric), col("Adjustment", ColumnType::Numeric),
                 col("Active", ColumnType::Integer), col("Rate", ColumnType::Numeric), col("Half"), col("Source")});
            for (int i = 0; i < year.size(); ++i) {
                QStringList row;
                for (int c = 0; c < year.columnCount(); ++c)
                    row << year.text(i, c);
                out << row.join(QLatin1Char('|'));
            }
            const Rowset store = d().query(
                QStringLiteral("SELECT s.AmountPaid, s.PaymentsMade, s.Status, p.PayrollDate, p.Amount, p.Status FROM "
                               "tbpEmployeeStore s JOIN tbhStorePayment p ON p.SequenceNum = s.SequenceNum ORDER BY "
                               "p.PayrollDate"),
                {},
                {col("a", ColumnType::Numeric), col("b", ColumnType::Integer), col("c", ColumnType::Integer),
                 col("d", ColumnType::Date), col("e", ColumnType::Numeric), col("f")});
            for (int i = 0; i < store.size(); ++i)
                out << QStringList{store.text(i, 0), store.text(i, 1), store.text(i, 2), store.text(i, 3),
                                   store.text(i, 4), store.text(i, 5)}
                           .join(QLatin1Char('|'));
            out << text(QStringLiteral("SELECT TaxableIncome FROM tbpAnnualTax WHERE Empnum = 'E001' AND Kind = 1"))
                << text(QStringLiteral("SELECT TaxJanNov FROM tbpAnnualTax WHERE Empnum = 'E001' AND Kind = 2"));
            return out;
        };
        const QStringList once = figures();
        accumulate(second, false);
        QCOMPARE(figures(), once);
        QCOMPARE(integer(QStringLiteral("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {second}), 3);
    }

    void accumulationKeepsManualYearLinesAndPostsSpecialPayrolls()
    {
        setUpE13();
        // A manual year entry of the period holds the key of a run line: it wins.
        exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Source) "
                            "VALUES ('E001', ?, ?, '008', 'NUR', 700, 'M')"),
             {date(2025, 3, 15), date(2025, 3, 15)});
        // A RATA special payroll typed late for February's first half, with tax withheld on it, and
        // longevity pay of the half (dated before the half's own date, which the longevity computes
        // again before it is posted). February's tax line is accumulated already.
        addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E001"), date(2025, 2, 15), "304", "500");
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, Source) VALUES "
                            "('204', ?, 'E001', 1500, 25, 'M')"),
             {date(2025, 2, 15)});
        exec(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, Amount) VALUES (?, 'E001', 1500)"),
             {date(2025, 3, 10)});
        // A bonus of the half with tax withheld on it, of a code the run paid on the same date too:
        // the bonus joins the run's line and its tax the half's WTAX line.
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E001"), date(2025, 3, 15), "930", "100");
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, Source) VALUES "
                            "('930', ?, 'E001', 2000, 50, 'M')"),
             {date(2025, 3, 15)});
        // A collection typed by hand (no pay line of its own) is posted as it is.
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (SequenceNum, Empnum, Code, ClassType, AmountGranted, Amortization) "
                            "VALUES (7003, 'E001', '603', 'L', 5000, 250)"));
        exec(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount, Status, "
                            "Source) VALUES (7003, ?, 'E001', '603', ?, 250, 'P', 'M')"),
             {date(2025, 3, 15), date(2025, 3, 15)});
        // A cash line of manual entry goes to the cash year table.
        exec(QStringLiteral("INSERT INTO tbpDataMonth_Cash (Empnum, PayrollDate, PeriodDate, Code, Amount, Source, ORNum) "
                            "VALUES ('E001', ?, ?, '205', 300, 'M', 'OR-1')"),
             {date(2025, 3, 15), date(2025, 3, 15)});
        const db::Values args{QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()};
        Rowset result = call(QStringLiteral("sp_Accumulation"), args);
        call(QStringLiteral("sp_Accumulation_Part3"), args);
        QCOMPARE(result.integer(0, "LinesCopied"), 6);
        QCOMPARE(text(QStringLiteral("SELECT ORNum FROM tbpDataYear_Cash WHERE Code = '205' AND PeriodDate = ?"),
                      {date(2025, 3, 15)}),
                 QStringLiteral("OR-1"));
        QCOMPARE(result.integer(0, "Conflicts"), 1);
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataYear WHERE Code = '008'")), dec("700"));
        QCOMPARE(text(QStringLiteral("SELECT Source FROM tbpDataYear WHERE Code = '204'")), QStringLiteral("S"));
        QCOMPARE(dateOf(QStringLiteral("SELECT PeriodDate FROM tbpDataYear WHERE Code = '204'")), date(2025, 3, 15));
        QCOMPARE(text(QStringLiteral("SELECT Source FROM tbpDataYear WHERE Code = '207'")), QStringLiteral("L"));
        QCOMPARE(dateOf(QStringLiteral("SELECT PostedPeriodDate FROM tbpSpecialPayroll")), date(2025, 3, 15));
        QCOMPARE(dateOf(QStringLiteral("SELECT PostedPeriodDate FROM tbpLongevityPay")), date(2025, 3, 15));
        // The half's tax line holds the run's tax and both specials' (the one typed for February
        // included), and counts as it stands: the annual tax and the year end see 500.00 + 652.54.
        const QDate first = date(2025, 3, 15);
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataYear WHERE Code = '304' AND PayrollDate = ?"), {first}),
                 dec("652.54"));
        QCOMPARE(text(QStringLiteral("SELECT Source FROM tbpDataYear WHERE Code = '304' AND PayrollDate = ?"), {first}),
                 QStringLiteral("S"));
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataYear WHERE Code = '304' AND PayrollDate = ?"),
                        {date(2025, 2, 15)}),
                 dec("500"));
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataYear WHERE Code = '930'")), dec("2100"));
        QCOMPARE(amount(QStringLiteral("SELECT TaxJanNov FROM tbpAnnualTax WHERE Empnum = 'E001' AND Kind = 1")),
                 dec("1152.54"));
        QCOMPARE(text(QStringLiteral("SELECT Status FROM tbhStorePayment WHERE SequenceNum = 7003")), QStringLiteral("A"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7003")), dec("250"));

        // Again: the same lines, the manual year line still in place, the postings made once; a
        // manual line of the month changed meanwhile is copied afresh.
        exec(QStringLiteral("UPDATE tbpDataMonth_Cash SET Amount = 350"));
        result = call(QStringLiteral("sp_Accumulation"), args);
        QCOMPARE(result.integer(0, "Conflicts"), 1);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear")), 9);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear_Cash")), 1);
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataYear_Cash")), dec("350"));
        QCOMPARE(amount(QStringLiteral("SELECT SUM(Amount) FROM tbpDataYear WHERE Code IN ('204', '207', '930')")),
                 dec("5100"));
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataYear WHERE Code = '304' AND PayrollDate = ?"), {first}),
                 dec("652.54"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7003")), dec("250"));

        // A special payroll whose year line manual entry holds is refused, not left unposted.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source) VALUES ('008', ?, "
                            "'E001', 300, 'M')"),
             {first});
        expectRefusal(QStringLiteral("sp_Accumulation"), args,
                      QStringLiteral("The special payroll of E001 dated 03/15/2025 cannot be posted: the year line of code 008 "
                                     "for 03/15/2025 was typed by manual entry or belongs to another period."),
                      QStringLiteral("Quorvel"));
    }

    // Postings that meet on a year line no line of the half holds: the first adds the line, the
    // later ones join it, and the line, its totals and the annual tax carry their sum.
    void postingsMeetingOnANewYearLineAddUp()
    {
        setUpE13();
        addEmployee(QStringLiteral("E002"), "20000");
        const QDate first = date(2025, 3, 15);
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E002"), first, "001", "10000", QStringLiteral("R"), "20000");
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, Source) VALUES "
                            "('204', ?, 'E002', 1000, 10.25, 'M'), ('930', ?, 'E002', 2000, 30.50, 'M')"),
             {first, first});
        accumulate(first, true);
        const db::Values wtax{QStringLiteral("E002"), first};
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE Empnum = ? AND Code = '304' AND PayrollDate = ?"),
                         wtax),
                 1);
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataYear WHERE Empnum = ? AND Code = '304' AND PayrollDate = ?"),
                        wtax),
                 dec("40.75"));
        QCOMPARE(text(QStringLiteral("SELECT Source || PeriodDate FROM tbpDataYear WHERE Empnum = ? AND Code = '304' AND "
                                     "PayrollDate = ?"),
                      wtax),
                 QStringLiteral("S2025-03-15"));
        QCOMPARE(integer(QStringLiteral("SELECT Units FROM tbpYearLineTotals WHERE Empnum = 'E002' AND Code = '304'")), 407500);
        QCOMPARE(amount(QStringLiteral("SELECT TaxJanNov FROM tbpAnnualTax WHERE Empnum = 'E002' AND Kind = 1")), dec("40.75"));
        QCOMPARE(amount(QStringLiteral("SELECT SUM(Amount) FROM tbpDataYear WHERE Empnum = 'E002' AND Code IN ('204', '930')")),
                 dec("3000"));
    }

    // The copy of the month lines into the year tables is not checked again against the year
    // tables' own checks, which are the month tables' (every line copied passed them there): every
    // other write of the connection is, also after the copy.
    void yearTablesCheckEveryWriteButTheCopy()
    {
        if (!d().isPostgres()) {
            // The CHECK clauses of a table's statement, as written.
            const auto checksOf = [this](const QString &table) {
                const QString sql = text(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
                QStringList checks;
                for (qsizetype at = sql.indexOf(QLatin1String("CHECK (")); at >= 0; at = sql.indexOf(QLatin1String("CHECK ("), at + 1)) {
                    qsizetype end = at + 6;
                    for (int depth = 0; end < sql.size(); ++end) {
                        depth += sql.at(end) == u'(' ? 1 : sql.at(end) == u')' ? -1 : 0;
                        if (depth == 0)
                            break;
                    }
                    checks << sql.mid(at, end - at + 1);
                }
                return checks;
            };
            for (const auto &[month, year] : {std::pair{QStringLiteral("tbpDataMonth"), QStringLiteral("tbpDataYear")},
                                              std::pair{QStringLiteral("tbpDataMonth_Cash"), QStringLiteral("tbpDataYear_Cash")}}) {
                const QStringList yearChecks = checksOf(year);
                const QStringList monthChecks = checksOf(month);
                QVERIFY(yearChecks.size() > 5);
                for (const QString &check : yearChecks)
                    QVERIFY2(monthChecks.contains(check), qPrintable(year + QStringLiteral(": ") + check));
            }
        }
        setUpE13();
        accumulate(date(2025, 3, 15), true);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?"), {date(2025, 3, 15)}), 5);
        for (const QString &table : {QStringLiteral("tbpDataYear"), QStringLiteral("tbpDataYear_Cash")}) {
            bool refused = false;
            try {
                exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount, Source) VALUES ('E001', ?, "
                                    "?, '001', 1, 'Q')")
                         .arg(table),
                     {date(2025, 3, 31), date(2025, 3, 31)});
            } catch (const std::exception &) {
                refused = true;
            }
            QVERIFY2(refused, qPrintable(table));
        }
    }

    void accumulationRefusals()
    {
        setUpE13();
        const QString quorvel = QStringLiteral("Quorvel");
        const QString name = QStringLiteral("sp_Accumulation");
        const QString notCurrent = QStringLiteral("Data for %1 cannot be accumulated: it is not the current payroll period.");
        expectRefusal(name, {QStringLiteral("03/31/2025"), QStringLiteral("TRUE"), 0, QString()},
                      notCurrent.arg(QStringLiteral("03/31/2025")), quorvel);
        expectRefusal(name, {QStringLiteral("03/15/2025"), QStringLiteral("FALSE"), 0, QString()},
                      notCurrent.arg(QStringLiteral("03/15/2025")), quorvel);
        expectRefusal(name, {QStringLiteral("13/45/2025"), QStringLiteral("TRUE"), 0, QString()},
                      notCurrent.arg(QStringLiteral("13/45/2025")), quorvel);
        // Dates travel as MM/dd/yyyy only.
        expectRefusal(name, {QStringLiteral("2025-03-15"), QStringLiteral("TRUE"), 0, QString()},
                      notCurrent.arg(QStringLiteral("2025-03-15")), quorvel);

        setFlags(1, 0, 0, 0, 0, 0);
        expectRefusal(name, {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()},
                      QStringLiteral("Data for 03/15/2025 cannot be accumulated: the payroll is not yet processed."), quorvel);
        setFlags(1, 1, 0, 0, 0, 0);

        exec(QStringLiteral("INSERT INTO tbhYearEnd (CompanyCode, TaxYear) VALUES ('', 2025)"));
        expectRefusal(name, {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()},
                      QStringLiteral("The payroll year 2025 is already closed."), quorvel);
        exec(QStringLiteral("DELETE FROM tbhYearEnd"));

        // A negative net pay (below the minimum of code 401).
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 13000 WHERE Code = '401'"));
        expectRefusal(name, {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()},
                      QStringLiteral("1 employee(s) have a net pay below the minimum net pay for 03/15/2025. Please "
                                     "adjust them before accumulating: employee # E001 (Activities > View Negative Netpays...)."),
                      quorvel);
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 0 WHERE Code = '401'"));

        // The bonus half without its 13th month.
        expectRefusal(name, {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), QStringLiteral("1"), QStringLiteral("03/10/2025")},
                      QStringLiteral("The 13th month pay for 03/10/2025 has not been processed: process it first (Reports > 13th "
                                     "Month Reports > Process/Export Computed Data)."), quorvel);

        exec(QStringLiteral("DELETE FROM tbpDataMonth"));
        expectRefusal(name, {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()},
                      QStringLiteral("There is no processed payroll data for 03/15/2025."), quorvel);

        expectRefusal(QStringLiteral("sp_Accumulation_Part3"), {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()},
                      QStringLiteral("Data for 03/15/2025 is not yet accumulated."), quorvel);
    }

    // The net pay the accumulation holds against the minimum is, on each date, every month line of
    // the employee's on it, to the centavo: the first half's 12,689.70; in the second half, its own
    // lines beside the first half's lines of the month (11,050.00), and a line of the half dated in the
    // first added to the first half's lines of that date (12,689.70 less 3,000.00), not alone (a
    // deduction of 3,000.00).
    void netPayOfADateIsEveryLineOnIt_data()
    {
        QTest::addColumn<bool>("datedInTheFirstHalf");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("accepted");
        QTest::newRow("the second half's lines alone") << false << QStringLiteral("11050.01") << QStringLiteral("11050");
        QTest::newRow("a line of the second half dated in the first")
            << true << QStringLiteral("9689.71") << QStringLiteral("9689.70");
    }

    void netPayOfADateIsEveryLineOnIt()
    {
        QFETCH(bool, datedInTheFirstHalf);
        QFETCH(QString, refused);
        QFETCH(QString, accepted);
        const auto refusal = [](const char *date) {
            return QStringLiteral("1 employee(s) have a net pay below the minimum net pay for %1. Please adjust them "
                                  "before accumulating: employee # E001 (Activities > View Negative Netpays...).")
                .arg(QLatin1String(date));
        };
        const auto minimum = [this](const QString &amount) {
            exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = ? WHERE Code = '401'"),
                 {QVariant::fromValue(*Decimal::parse(amount))});
        };
        setUpE13();
        minimum(QStringLiteral("12689.71"));
        expectRefusal(QStringLiteral("sp_Accumulation"), {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()},
                      refusal("03/15/2025"), QStringLiteral("Quorvel"));
        minimum(QStringLiteral("12689.70"));
        accumulate(date(2025, 3, 15), true);
        profile(QStringLiteral("IsFirstHalf = 0"));
        call(QStringLiteral("sp_UpdateComputeStatus"), {0});
        runSecondHalfE13();
        if (datedInTheFirstHalf)
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half, "
                                "Source) VALUES ('E001', ?, ?, '305', '', 3000, 'S', 'R')"),
                 {date(2025, 3, 15), date(2025, 3, 31)});
        minimum(refused);
        expectRefusal(QStringLiteral("sp_Accumulation"), {QStringLiteral("03/31/2025"), QStringLiteral("FALSE"), 0, QString()},
                      refusal("03/31/2025"), QStringLiteral("Quorvel"));
        minimum(accepted);
        accumulate(date(2025, 3, 31), false);
        QCOMPARE(integer(QStringLiteral("SELECT AccumulationStatus2 FROM tbcCompanySetup")), 1);
    }

    // An employee whose only line on the date is of a code the code table no longer has is paid no net
    // pay there, and the minimum holds nobody back for it: whether the net pays are summed with the
    // count of the half's lines or read from the view (a line of another period on the date, inactive).
    void linesOfNoKnownCodeHoldNoNetPay_data()
    {
        QTest::addColumn<bool>("lineOfAnotherPeriodOnTheDate");
        QTest::newRow("summed with the count") << false;
        QTest::newRow("read from the view") << true;
    }

    void linesOfNoKnownCodeHoldNoNetPay()
    {
        QFETCH(bool, lineOfAnotherPeriodOnTheDate);
        setUpE13();
        addEmployee(QStringLiteral("E002"), "24000");
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpBuildPayroll WHERE Code = 'ZZ9'")), 0);
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E002"), date(2025, 3, 15), "ZZ9", "100");
        if (lineOfAnotherPeriodOnTheDate)
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Active, "
                                "Half, Source) VALUES ('E002', ?, ?, '001', '', 1, 0, 'S', 'R')"),
                 {date(2025, 3, 15), date(2025, 2, 28)});
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = 100 WHERE Code = '401'"));
        accumulate(date(2025, 3, 15), true);
        QCOMPARE(integer(QStringLiteral("SELECT AccumulationStatus FROM tbcCompanySetup")), 1);
    }

    // An employee under the minimum with no earnings in the half (his days not entered: only his
    // Pag-IBIG and his loan were run) is named as missing his pay, not as a negative net pay; one who
    // was paid and falls under the minimum is still a negative net pay. Whether the net pays are
    // summed with the count of the half's lines or read from the view.
    void anEmployeeWithoutPayIsMissingHisDays_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("lineOfAnotherPeriodOnTheDate");
        QTest::addColumn<QString>("refusal");
        const QString unpaid = QStringLiteral("1 employee(s) have no pay for 03/15/2025: their days are not entered. "
                                              "Please enter them (Activities > Payroll Data Entry) and process the "
                                              "payroll again before accumulating: employee # E002.");
        const QString negative = QStringLiteral(" 1 employee(s) have a net pay below the minimum net pay for 03/15/2025. "
                                                "Please adjust them before accumulating: employee # E001 (Activities > View Negative "
                                                "Netpays...).");
        QTest::newRow("no pay alone") << QStringLiteral("0") << false << unpaid;
        QTest::newRow("no pay alone, read from the view") << QStringLiteral("0") << true << unpaid;
        QTest::newRow("no pay and a negative net pay") << QStringLiteral("13000") << false << unpaid + negative;
        QTest::newRow("no pay and a negative net pay, read from the view")
            << QStringLiteral("13000") << true << unpaid + negative;
    }

    void anEmployeeWithoutPayIsMissingHisDays()
    {
        QFETCH(QString, minimum);
        QFETCH(bool, lineOfAnotherPeriodOnTheDate);
        QFETCH(QString, refusal);
        setUpE13();
        addEmployee(QStringLiteral("E002"), "24000");
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E002"), date(2025, 3, 15), "304", "100");
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E002"), date(2025, 3, 15), "601", "500");
        if (lineOfAnotherPeriodOnTheDate)
            exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Active, "
                                "Half, Source) VALUES ('E002', ?, ?, '001', '', 1, 0, 'S', 'R')"),
                 {date(2025, 3, 15), date(2025, 2, 28)});
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET Minimum = ? WHERE Code = '401'"),
             {QVariant::fromValue(*Decimal::parse(minimum))});
        expectRefusal(QStringLiteral("sp_Accumulation"), {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()},
                      refusal, QStringLiteral("Quorvel"));
    }

    void monthlyPeriodMapsTheSecondHalfDate()
    {
        setUpE13();
        profile(QStringLiteral("IsSameHalf = 1, IsFirstHalf = 0"));
        // The client sends the second-half date while that half is active; the lines are the first's.
        accumulate(date(2025, 3, 31), false);
        QCOMPARE(integer(QStringLiteral("SELECT AccumulationStatus + AccumulationStatus2 FROM tbcCompanySetup")), 2);
        QCOMPARE(text(QStringLiteral("SELECT Half FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {date(2025, 3, 15)}),
                 QStringLiteral("M"));
        QCOMPARE(call(QStringLiteral("sp_CheckIfDateAccumulated"), {QStringLiteral("03/31/2025")}).date(0, 0),
                 date(2025, 3, 15));
    }

    void actionLocks()
    {
        setUpE13();
        const db::Values args{QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()};
        // Another workstation runs the payroll.
        auto elsewhere = holdLockElsewhere(*m_db, QStringLiteral("RUN"), QStringLiteral("OTHER"), QStringLiteral("PC-2"),
                                           QDateTime::currentDateTimeUtc().addSecs(-600));
        const auto holder = db::ActionLock::holder(d(), QString(), QStringLiteral("RUN"));
        QVERIFY(holder.has_value());
        const QString runText = db::ActionLock::refusalText(QStringLiteral("Payroll run"), *holder);
        QVERIFY(runText.startsWith(QStringLiteral("Payroll run is in progress by OTHER since ")));
        expectRefusal(QStringLiteral("sp_Accumulation"), args, runText, QStringLiteral("Quorvel"));
        expectRefusal(QStringLiteral("sp_SetPayrollDate"), {}, runText, QStringLiteral("Payroll Date"));
        expectRefusal(QStringLiteral("sp_UpdateComputeStatus"), {1}, runText, QStringLiteral("Quorvel"));
        exec(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1, PayrollDate = ?"), {date(2025, 3, 15)});
        expectRefusal(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("03/15/2025")}, runText, QStringLiteral("Message"));
        expectRefusal(QStringLiteral("sp_ProcessLongevity_Initialize"), {QStringLiteral("03/15/2025")}, runText,
                      QStringLiteral("Message"));

        // A lock left by a program that died does not stop the action (of another computer, one left
        // for more than 12 hours); nor does the action's own lock, taken by this workstation's command
        // around the call.
        elsewhere.reset();
        // The server lets go of the closed connection's advisory lock at its own pace. Only this test's
        // database counts: the other test programs share the server and hold advisory locks of their own.
        if (d().isPostgres())
            QTRY_COMPARE_WITH_TIMEOUT(integer(QStringLiteral("SELECT COUNT(*) FROM pg_locks WHERE locktype = 'advisory' AND "
                                                             "database = (SELECT oid FROM pg_database WHERE datname = "
                                                             "current_database())")),
                                      0, 20000);
        exec(QStringLiteral("UPDATE tbcActionLock SET HeldSince = ?"), {QDateTime::currentDateTimeUtc().addSecs(-13 * 3600)});
        exec(QStringLiteral("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, Workstation) VALUES ('', 'ACCUMULATE', "
                            "'CLERK', ?)"),
             {db::workstationName()});
        call(QStringLiteral("sp_Accumulation"), args);
        QCOMPARE(integer(QStringLiteral("SELECT AccumulationStatus FROM tbcCompanySetup")), 1);
    }

    void secondWorkstationIsToldWhoAccumulates()
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        setUpE13();
        auto other = m_db->connect();
        other->setContext({QStringLiteral("CLERK2"), QString()});
        {
            db::ActionLock lock(*other, QStringLiteral("ACCUMULATE"), QStringLiteral("Accumulation"));
            try {
                call(QStringLiteral("sp_Accumulation"), {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()});
                QFAIL("accumulated while another workstation accumulates");
            } catch (const Refusal &r) {
                QVERIFY2(r.text().startsWith(QStringLiteral("Accumulation is in progress by CLERK2 since ")), qPrintable(r.text()));
            }
        }
        // Released: the command takes its own lock and accumulates.
        db::ActionLock own(d(), QStringLiteral("ACCUMULATE"), QStringLiteral("Accumulation"));
        accumulate(date(2025, 3, 15), true);
        QCOMPARE(integer(QStringLiteral("SELECT AccumulationStatus FROM tbcCompanySetup")), 1);
    }

    // PostgreSQL: another workstation changes the flags under its lock of the company row while the
    // accumulation starts; the accumulation waits for the lock and then checks the flags as saved.
    void periodActionReadsTheProfileUnderTheLock()
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        if (!d().isPostgres())
            QSKIP("SQLite takes the whole database at BEGIN IMMEDIATE");
        setUpE13();
        const db::ConnectionSettings settings = m_db->settings();
        const LockWaitWatch watch(d());
        // However long the machine keeps the other workstation from its commit.
        const qint64 wait = database::period::setCompanyRowWaitMs(600000);
        const auto restore = qScopeGuard([wait] { database::period::setCompanyRowWaitMs(wait); });
        std::promise<void> changed;
        bool seenWaiting = false;
        std::thread other([&] {
            db::Db second(settings);
            db::Transaction tx(second);
            second.lockCompanyRow(QStringLiteral("01"));
            second.execute(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus = 0 WHERE Code = '01'"));
            changed.set_value();
            seenWaiting = watch.seenWaiting(second);
            tx.commit();
        });
        changed.get_future().wait();
        QString refusal;
        try {
            call(QStringLiteral("sp_Accumulation"), {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()});
        } catch (const Refusal &r) {
            refusal = r.text();
        }
        other.join();
        QVERIFY2(seenWaiting, "the accumulation did not wait for the company row");
        QCOMPARE(refusal, QStringLiteral("Data for 03/15/2025 cannot be accumulated: the payroll is not yet processed."));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear")), 0);
    }

    // A figure the accumulation posts, computed apart from the run, whose input changed with no mark
    // of it (the change written, its record dropped: a mark taken away by hand): computed again as its
    // own file computes it, it is not what was processed. The accumulation is refused naming the
    // employee, and nothing of it stays. Processed again, the figure is posted as it now stands.
    void accumulationRefusesAFigureComputedOtherwiseNow_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("empnum");
        QTest::newRow("13th month, a basic pay line of the half")
            << "THIRTEENTH" << "UPDATE tbpDataMonth SET Amount = 45000 WHERE Empnum = 'E003' AND Code = '001'" << "E003";
        QTest::newRow("longevity pay, a step taken off")
            << "LONGEVITY"
            << "UPDATE tbpLongevityStep SET IsDeleted = 1, Active = 0 WHERE Empnum = 'E004' AND EffectivityDate = "
               "'2020-03-01'"
            << "E004";
        QTest::newRow("CBA retro pay, an absence in its span")
            << "RETRO_CBA"
            << "INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half, Source) "
               "VALUES ('E005', '2025-11-15', '2025-11-15', '002', 'NUR', 2000, 'F', 'R')"
            << "E005";
    }
    void accumulationRefusesAFigureComputedOtherwiseNow()
    {
        QFETCH(QString, role);
        QFETCH(QString, change);
        QFETCH(QString, empnum);
        QDate half;
        QString what;
        QString menu;
        std::function<void()> process;
        if (role == u"THIRTEENTH") {
            setUpThirteenth();
            half = date(2025, 12, 15);
            what = QStringLiteral("13th month pay");
            menu = QStringLiteral("Reports > 13th Month Reports > Process/Export Computed Data");
            process = [&] { call(QStringLiteral("sp_Process13thMonth"), {mdy(half)}); };
        } else if (role == u"LONGEVITY") {
            setUpLongevity();
            half = date(2025, 3, 15);
            addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E004"), half, "001", "20000");
            what = QStringLiteral("longevity pay");
            menu = QStringLiteral("Reports > Longevity Report > Process/Export Longevity");
            // The steps the longevity run makes are changes of the pay: the half is processed after it.
            process = [&] {
                runLongevity(half);
                setFlags(1, 1, 0, 0, 0, 0);
            };
        } else {
            half = date(2025, 12, 15);
            setPeriod(half, date(2025, 12, 31), true);
            setFlags(1, 1, 0, 0, 0, 0);
            profile(QStringLiteral("RetroStart = ?, RetroEnd = ?, RetroApply = ?, RetroMonthly = 1000, RetroDaily = 0, "
                                   "RetroAsWhole = 0"),
                    {date(2025, 11, 1), date(2025, 11, 30), half});
            addEmployee(QStringLiteral("E005"), "20000");
            for (const QDate &p : halves(date(2025, 1, 15), date(2025, 11, 30))) {
                addAccumulatedLine(QStringLiteral("E005"), p, "001", "10000");
                addPeriod(p, true);
            }
            addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E005"), half, "001", "10000");
            what = QStringLiteral("CBA retro pay");
            menu = QStringLiteral("Activities > Process Retro");
            process = [&] {
                db::Transaction tx(d());
                call(QStringLiteral("sp_ProcessRetro_Initialize"), {mdy(half)});
                call(QStringLiteral("sp_ProcessRetro"), {QStringLiteral("E005"), mdy(half)});
                call(QStringLiteral("sp_ProcessRetro_Finalize"), {mdy(half)});
                tx.commit();
            };
        }
        process();
        const QString figures = role == u"LONGEVITY"
                                    ? QStringLiteral("SELECT SUM(Amount) FROM tbpLongevityPay WHERE Empnum = ?")
                                    : QStringLiteral("SELECT SUM(s.Amount) FROM tbpSpecialPayroll s JOIN tbcPayCodeRole r ON "
                                                     "r.Code = s.Code AND r.Role = '%1' WHERE s.Empnum = ?")
                                          .arg(role);
        const Decimal processed = amount(figures, {empnum});
        QVERIFY(processed > Decimal());
        {
            db::Transaction tx(d());
            exec(change);
            exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
            tx.commit();
        }
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhComputedPayStale")), 0);
        const db::Values args{mdy(half), QStringLiteral("TRUE"), role == u"THIRTEENTH" ? 1 : 0, mdy(half)};
        expectRefusal(QStringLiteral("sp_Accumulation"), args,
                      QStringLiteral("The %1 for %2 is out of date: computed again from what the program holds now, it is "
                                     "not what was processed for employee # %3. Process it again first (%4).")
                          .arg(what, mdy(half), empnum, menu),
                      QStringLiteral("Quorvel"));

        process();
        const Decimal now = amount(figures, {empnum});
        QVERIFY(now != processed);
        accumulate(half, true, role == u"THIRTEENTH" ? QStringLiteral("1") : QStringLiteral("0"), mdy(half));
        QCOMPARE(amount(figures + QStringLiteral(" AND PostedPeriodDate = ?"), {empnum, half}), now);
    }

    // A failure injected half-way through an accumulation: the copy is made, then the posting of the
    // longevity pay (dated before the half's own date, which would be computed again first) fails (no
    // code plays LONGEVITY).
    void failedAccumulationChangesNothing()
    {
        setUpE13();
        exec(QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, Amount) VALUES (?, 'E001', 1500)"),
             {date(2025, 3, 10)});
        exec(QStringLiteral("DELETE FROM tbcPayCodeRole WHERE Role = 'LONGEVITY'"));
        expectRolledBack([&] { accumulate(date(2025, 3, 15), true); }, QStringLiteral("no pay code plays the role LONGEVITY"));

        // sp_Accumulation_Part3 failing after sp_Accumulation (no annual table for the year) takes both back.
        exec(QStringLiteral("DELETE FROM tbpLongevityPay"));
        exec(QStringLiteral("DELETE FROM tbcTaxTableAnnual"));
        expectRolledBack([&] { accumulate(date(2025, 3, 15), true); }, QStringLiteral("the annual tax table of 2025 is missing"));

        // And a failure after the whole procedure, inside its call.
        exec(QStringLiteral("INSERT INTO tbcTaxTableAnnual (SchedDate, RangeFrom, RangeTo, Rate, Amount) VALUES (?, 0, "
                            "999999999, 0, 0)"),
             {date(2023, 1, 1)});
        expectInjectedFailure(QStringLiteral("sp_Accumulation"),
                              {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), QStringLiteral("0"), QString()});
    }

    // E15 and E16: the 13th month of a mid-year hire and above the 90,000.00 ceiling.
    void thirteenthMonth()
    {
        setUpThirteenth();
        // The bonus half cannot be accumulated before its 13th month is processed.
        expectRefusal(QStringLiteral("sp_Accumulation"),
                      {QStringLiteral("12/15/2025"), QStringLiteral("TRUE"), QStringLiteral("1"), QStringLiteral("12/15/2025")},
                      QStringLiteral("The 13th month pay for 12/15/2025 has not been processed: process it first (Reports > 13th "
                                     "Month Reports > Process/Export Computed Data)."), QStringLiteral("Quorvel"));

        {
            db::Transaction tx(d());
            call(QStringLiteral("PAYROLL_Compute13thMon_Initialized"));
            const Rowset result = call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
            QCOMPARE(result.integer(0, "Employees"), 2);
            QCOMPARE(result.amount(0, "Total"), dec("94770.12"));
            tx.commit();
        }
        const QList<db::Column> rowColumns{col("Amount", ColumnType::Numeric), col("Source"), col("Instalment", ColumnType::Integer),
                                           col("BasisAmount", ColumnType::Numeric), col("TaxableAmount", ColumnType::Numeric),
                                           col("TaxWithheld", ColumnType::Numeric), col("NetAmount", ColumnType::Numeric)};
        const QString rowSql = QStringLiteral("SELECT Amount, Source, Instalment, BasisAmount, TaxableAmount, TaxWithheld, "
                                              "NetAmount FROM tbpSpecialPayroll WHERE Code = ? AND Empnum = ? AND "
                                              "PayrollDate = ?");
        Rowset e002 = d().query(rowSql, {QStringLiteral("505"), QStringLiteral("E002"), date(2025, 12, 15)}, rowColumns);
        QCOMPARE(e002.size(), 1);
        QCOMPARE(e002.amount(0, 0), dec("14770.12"));
        QCOMPARE(e002.text(0, 1), QStringLiteral("C"));
        QCOMPARE(e002.integer(0, 2), 0);
        QCOMPARE(e002.amount(0, 3), dec("177241.38"));
        QCOMPARE(e002.amount(0, 4), Decimal());
        QCOMPARE(e002.amount(0, 5), Decimal());
        QCOMPARE(e002.amount(0, 6), dec("14770.12"));
        const Rowset e003 = d().query(rowSql, {QStringLiteral("505"), QStringLiteral("E003"), date(2025, 12, 15)}, rowColumns);
        QCOMPARE(e003.amount(0, 0), dec("80000"));
        QCOMPARE(e003.amount(0, 3), dec("960000"));
        QCOMPARE(e003.amount(0, 4), Decimal());
        const Rowset e003b = d().query(rowSql, {QStringLiteral("929"), QStringLiteral("E003"), date(2025, 12, 15)}, rowColumns);
        QCOMPARE(e003b.amount(0, 4), dec("15000")); // the incentive after the 13th month: no room left
        QCOMPARE(e003b.text(0, 1), QStringLiteral("M"));
        // Not flagged, and resigned in another year: no row.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpSpecialPayroll WHERE Empnum IN ('E008', 'E009')")), 0);
        // The projection base written before.
        const Rowset projected = d().query(
            QStringLiteral("SELECT BasicToDate, RemainingMonths, ProjectedBasic, ProjectedAmount FROM tbpProjected13thMonth "
                           "WHERE Empnum = 'E002' AND PayYear = 2025 AND Half = ''"),
            {}, QList<db::Column>(4, col("v", ColumnType::Numeric)));
        QCOMPARE(projected.amount(0, 0), dec("162241.38"));
        QCOMPARE(projected.amount(0, 1), dec("0.5"));
        QCOMPARE(projected.amount(0, 2), dec("177241.38"));
        QCOMPARE(projected.amount(0, 3), dec("14770.12"));

        // Processing again replaces the computed rows; without the projection E002 gets 13,520.12.
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '0' WHERE Property = 'INCLUDEPROJECTED13MONTHS'"));
        call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
        e002 = d().query(rowSql, {QStringLiteral("505"), QStringLiteral("E002"), date(2025, 12, 15)}, rowColumns);
        QCOMPARE(e002.size(), 1);
        QCOMPARE(e002.amount(0, 0), dec("13520.12"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpSpecialPayroll WHERE Code = '505'")), 2);

        // A 13th month typed in the special payroll window for the date is left to the clerk.
        exec(QStringLiteral("UPDATE tbpSpecialPayroll SET Source = 'M', Amount = 9999 WHERE Empnum = 'E002' AND Code = '505'"));
        exec(QStringLiteral("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'INCLUDEPROJECTED13MONTHS'"));
        call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpSpecialPayroll WHERE Empnum = 'E002' AND Code = '505'")),
                 dec("9999"));

        // The bonus half now accumulates and posts the rows into the year data.
        accumulate(date(2025, 12, 15), true, QStringLiteral("1"));
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataYear WHERE Empnum = 'E003' AND Code = '505'")), dec("80000"));
        QCOMPARE(text(QStringLiteral("SELECT Source FROM tbpDataYear WHERE Empnum = 'E003' AND Code = '929'")),
                 QStringLiteral("S"));
        QCOMPARE(dateOf(QStringLiteral("SELECT PostedPeriodDate FROM tbpSpecialPayroll WHERE Empnum = 'E003' AND Code = '505'")),
                 date(2025, 12, 15));
        // E16's annual figures after the posting (the run's tax lines aside).
        QCOMPARE(amount(QStringLiteral("SELECT NonTaxable13thMonth FROM tbpAnnualTax WHERE Empnum = 'E003' AND Kind = 1")),
                 dec("90000"));
        QCOMPARE(amount(QStringLiteral("SELECT Taxable13thMonth FROM tbpAnnualTax WHERE Empnum = 'E003' AND Kind = 1")),
                 dec("15000"));
    }

    // A daily-paid employee's 13th month of 12/15 projects the second half at his current rate
    // (650.00 x 261 / 24 = 7,068.75); 12/31 then pays 11 days (7,150.00). Processing the 13th month
    // again in the second half pays the difference, and the year carries the year's basic / 12.
    void thirteenthMonthSettledInTheLastHalf()
    {
        setPeriod(date(2025, 12, 15), date(2025, 12, 31), true);
        setFlags(1, 1, 0, 0, 0, 0);
        profile(QStringLiteral("BonusCycle = 'M', BonusFirstDate = ?, BonusSecondDate = ?, ProcessBonus = 1, BonusMonths = 1"),
                {date(2025, 1, 1), date(2025, 12, 15)});
        const QString e = QStringLiteral("E021");
        addEmployee(e, "0");
        exec(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'D', DayRate = 650, YearDays = 261 WHERE Empnum = ?"), {e});
        // 22 halves of 11 days and one of 9: 163,150.00 through 12/15.
        for (const QDate &p : halves(date(2025, 1, 15), date(2025, 11, 30))) {
            addPeriod(p, true);
            addLine(QStringLiteral("tbpDataYear"), e, p, "001", p == date(2025, 2, 28) ? "5850" : "7150");
        }
        addLine(QStringLiteral("tbpDataMonth"), e, date(2025, 12, 15), "001", "7150");
        {
            db::Transaction tx(d());
            call(QStringLiteral("PAYROLL_Compute13thMon_Initialized"));
            call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
            tx.commit();
        }
        const QString paid = QStringLiteral("SELECT SUM(Amount) FROM tbpSpecialPayroll WHERE Empnum = 'E021' AND Code = '505'");
        QCOMPARE(amount(paid), dec("14184.90")); // (163,150.00 + 7,068.75) / 12
        accumulate(date(2025, 12, 15), true, QStringLiteral("1"));

        setPeriod(date(2025, 12, 15), date(2025, 12, 31), false);
        setFlags(1, 1, 1, 1, 1, 0);
        addLine(QStringLiteral("tbpDataMonth"), e, date(2025, 12, 31), "001", "7150");
        // The year's last half cannot be accumulated with the difference unpaid.
        expectRefusal(QStringLiteral("sp_Accumulation"),
                      {QStringLiteral("12/31/2025"), QStringLiteral("FALSE"), QStringLiteral("1"), QStringLiteral("12/15/2025")},
                      QStringLiteral("The 13th month pay of 2025 is short of the year's basic pay as paid for employee # E021. "
                                     "Process it again for 12/31/2025 first to pay the difference (Reports > 13th Month "
                                     "Reports > Process/Export Computed Data)."),
                      QStringLiteral("Quorvel"));
        const Rowset settled = call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/31/2025")});
        QCOMPARE(settled.amount(0, "Total"), dec("6.77"));
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpSpecialPayroll WHERE Empnum = 'E021' AND Code = '505' AND "
                                       "PayrollDate = ?"),
                        {date(2025, 12, 31)}),
                 dec("6.77"));
        // Processed for the date, the 13th month is held to a fresh computation: a row short of the
        // difference is still refused.
        const QString lastRow = QStringLiteral("UPDATE tbpSpecialPayroll SET Amount = ?, NetAmount = ? WHERE Empnum = 'E021' "
                                               "AND Code = '505' AND PayrollDate = ?");
        exec(lastRow, {1, 1, date(2025, 12, 31)});
        expectRefusal(QStringLiteral("sp_Accumulation"),
                      {QStringLiteral("12/31/2025"), QStringLiteral("FALSE"), QStringLiteral("1"), QStringLiteral("12/15/2025")},
                      QStringLiteral("The 13th month pay for 12/31/2025 is out of date: computed again from what the program "
                                     "holds now, it is not what was processed for employee # E021. Process it again first "
                                     "(Reports > 13th Month Reports > Process/Export Computed Data)."),
                      QStringLiteral("Quorvel"));
        exec(lastRow, {QStringLiteral("6.77"), QStringLiteral("6.77"), date(2025, 12, 31)});
        accumulate(date(2025, 12, 31), false, QStringLiteral("1"));
        QCOMPARE(amount(QStringLiteral("SELECT SUM(Amount) FROM tbpDataYear WHERE Empnum = 'E021' AND Code = '505'")),
                 dec("14191.67")); // 170,300.00 / 12
        QCOMPARE(amount(QStringLiteral("SELECT NonTaxable13thMonth FROM tbpAnnualTax WHERE Empnum = 'E021' AND Kind = 1")),
                 dec("14191.67"));
    }

    void thirteenthMonthInstalmentsAndRefusals()
    {
        setUpThirteenth();
        const QString title = QStringLiteral("Message");
        const QString name = QStringLiteral("sp_Process13thMonth");
        expectRefusal(name, {QStringLiteral("12/31/2025")},
                      QStringLiteral("The 13th month can only be processed for the current payroll date 12/15/2025."), title);
        profile(QStringLiteral("BonusMonths = 4"));
        expectRefusal(name, {QStringLiteral("12/15/2025")}, QStringLiteral("Invalid # of Months for the 13th month: 4."), title);
        profile(QStringLiteral("BonusMonths = 0, ProcessBonus = 0"));
        expectRefusal(name, {QStringLiteral("12/15/2025")},
                      QStringLiteral("13th Month processing is not enabled in the Company Profile."), title);
        profile(QStringLiteral("ProcessBonus = 1"));
        exec(QStringLiteral("INSERT INTO tbhYearEnd (CompanyCode, TaxYear) VALUES ('', 2025)"));
        expectRefusal(name, {QStringLiteral("12/15/2025")}, QStringLiteral("The payroll year 2025 is already closed."), title);
        exec(QStringLiteral("DELETE FROM tbhYearEnd"));

        // Two instalments: the first at 05/15 paid what was earned; the second at 12/15 the rest.
        profile(QStringLiteral("BonusCycle = 'SA', BonusFirstDate = ?"), {date(2025, 5, 15)});
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, Instalment, "
                            "PostedPeriodDate) VALUES ('505', ?, 'E003', 180000, 'C', 1, ?)"),
             {date(2025, 5, 15), date(2025, 5, 15)});
        const Rowset result = call(name, {QStringLiteral("12/15/2025")});
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpSpecialPayroll WHERE Empnum = 'E002' AND PayrollDate = ?"),
                        {date(2025, 12, 15)}),
                 dec("14770.12"));
        QCOMPARE(integer(QStringLiteral("SELECT Instalment FROM tbpSpecialPayroll WHERE Empnum = 'E002' AND PayrollDate = ?"),
                         {date(2025, 12, 15)}),
                 2);
        // E003 was paid 180,000.00 in May, more than the 80,000.00 due: no row, the excess reported.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpSpecialPayroll WHERE Empnum = 'E003' AND Code = '505' AND "
                                        "PayrollDate = ?"),
                         {date(2025, 12, 15)}),
                 0);
        QCOMPARE(result.amount(0, "Overpaid"), dec("100000"));
    }

    void projectedThirteenthMonth()
    {
        setUpThirteenth();
        // The projected run goes through the employees of the run, those flagged for the 13th month.
        const Rowset list = call(QStringLiteral("sp_GetProcessEmployees"), {QString(), QString()});
        QCOMPARE(list.columnCount(), 57);
        QCOMPARE(list.labels().at(43), QStringLiteral("Compute13thMonth"));
        QStringList numbers;
        for (int i = 0; i < list.size(); ++i) {
            numbers << list.text(i, "EmpNum");
            if (list.text(i, "Compute13thMonth") == u"1")
                call(QStringLiteral("PAYROLL_Compute13thMon_RemainingMonths"),
                     {list.text(i, "EmpNum"), QStringLiteral("1"), QStringLiteral("clerk")});
        }
        QCOMPARE(numbers, (QStringList{QStringLiteral("E002"), QStringLiteral("E003"), QStringLiteral("E008")}));
        const Rowset row = d().query(
            QStringLiteral("SELECT BasicToDate, RemainingMonths, ProjectedBasic, ProjectedAmount, ComputedBy FROM "
                           "tbpProjected13thMonth WHERE Empnum = 'E002' AND PayYear = 2025 AND Half = 'F'"),
            {},
            {col("a", ColumnType::Numeric), col("b", ColumnType::Numeric), col("c", ColumnType::Numeric),
             col("d", ColumnType::Numeric), col("e")});
        QCOMPARE(row.size(), 1);
        QCOMPARE(row.amount(0, 0), dec("162241.38"));
        QCOMPARE(row.amount(0, 1), dec("0.5"));
        QCOMPARE(row.amount(0, 2), dec("177241.38"));
        QCOMPARE(row.amount(0, 3), dec("14770.12"));
        QCOMPARE(row.text(0, 4), QStringLiteral("CLERK"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpProjected13thMonth WHERE Empnum = 'E008'")), 0);
        // A switch other than "1" computes nothing.
        call(QStringLiteral("PAYROLL_Compute13thMon_RemainingMonths"), {QStringLiteral("E008"), QStringLiteral("0"), QStringLiteral("CLERK")});
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpProjected13thMonth WHERE Empnum = 'E008'")), 0);
    }

    // The projection finds the latest half the basic pay was paid in from the basic pay's lines, also
    // where the basic pay is not counted in the 13th month (the 13th month reads the year's lines of the
    // codes it needs only, and the basic pay's are among them).
    void projectionFindsTheLatestBasicPayOutsideTheBasis()
    {
        setUpThirteenth();
        exec(QStringLiteral("UPDATE tbpBuildPayroll SET In13thMonth = '0' WHERE Code = '001'"));
        call(QStringLiteral("PAYROLL_Compute13thMon_RemainingMonths"), {QStringLiteral("E002"), QStringLiteral("1"),
                                                                         QStringLiteral("clerk")});
        // Paid up to 12/15: the half of 12/31 remains (hired 07/01, it would otherwise be twelve halves).
        QCOMPARE(amount(QStringLiteral("SELECT RemainingMonths FROM tbpProjected13thMonth WHERE Empnum = 'E002' AND "
                                       "PayYear = 2025")),
                 dec("0.5"));
    }

    void thirteenthMonthFailureChangesNothing()
    {
        setUpThirteenth();
        // The command's whole action: initialise, process, then its flag update fails.
        expectRolledBack([&] {
            call(QStringLiteral("PAYROLL_Compute13thMon_Initialized"));
            call(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
            call(QStringLiteral("sp_SavePeriodFlags"), {QString(), QStringLiteral("X"), QString(), QStringLiteral("1"),
                                                         QStringLiteral("0")});
        }, QStringLiteral("sp_SavePeriodFlags"));
        expectInjectedFailure(QStringLiteral("sp_Process13thMonth"), {QStringLiteral("12/15/2025")});
        expectInjectedFailure(QStringLiteral("PAYROLL_Compute13thMon_Initialized"), {});
        expectInjectedFailure(QStringLiteral("PAYROLL_Compute13thMon_RemainingMonths"),
                              {QStringLiteral("E002"), QStringLiteral("1"), QStringLiteral("CLERK")});
    }

    // E17: a longevity step.
    void longevityStep()
    {
        setUpLongevity();
        const Rowset result = runLongevity(date(2025, 3, 15));
        QCOMPARE(result.integer(0, "Employees"), 1);
        QCOMPARE(result.amount(0, "Total"), dec("6000"));
        const QList<db::Column> payColumns{col("LongevityDate", ColumnType::Date), col("ActiveSteps", ColumnType::Integer),
                                           col("Percentage", ColumnType::Numeric), col("BaseRate", ColumnType::Numeric),
                                           col("Amount", ColumnType::Numeric)};
        const QString paySql = QStringLiteral("SELECT LongevityDate, ActiveSteps, Percentage, BaseRate, Amount FROM "
                                              "tbpLongevityPay WHERE Empnum = 'E004' AND PayrollDate = ?");
        Rowset pay = d().query(paySql, {date(2025, 3, 15)}, payColumns);
        QCOMPARE(pay.size(), 1);
        QCOMPARE(pay.date(0, 0), date(2010, 3, 1));
        QCOMPARE(pay.integer(0, 1), 3);
        QCOMPARE(pay.amount(0, 2), dec("0.15"));
        QCOMPARE(pay.amount(0, 3), dec("40000"));
        QCOMPARE(pay.amount(0, 4), dec("6000"));
        const Rowset step = d().query(QStringLiteral("SELECT Active, Remarks, Rate FROM tbpLongevityStep WHERE Empnum = 'E004' "
                                                     "AND EffectivityDate = ?"),
                                      {date(2025, 3, 1)},
                                      {col("Active", ColumnType::Integer), col("Remarks"), col("Rate", ColumnType::Numeric)});
        QCOMPARE(step.size(), 1);
        QCOMPARE(step.integer(0, 0), 1);
        QCOMPARE(step.text(0, 1), QStringLiteral("AUTO 15 YEARS"));
        QCOMPARE(step.amount(0, 2), dec("40000"));

        // The 2020 step soft-deleted: two steps, and the run does not make it again.
        exec(QStringLiteral("UPDATE tbpLongevityStep SET IsDeleted = 1, Active = 0 WHERE EffectivityDate = ?"), {date(2020, 3, 1)});
        runLongevity(date(2025, 3, 15));
        pay = d().query(paySql, {date(2025, 3, 15)}, payColumns);
        QCOMPARE(pay.amount(0, 4), dec("4000"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpLongevityStep WHERE Empnum = 'E004'")), 3);
        // Hard-deleted: made again by the run.
        exec(QStringLiteral("DELETE FROM tbpLongevityStep WHERE EffectivityDate = ?"), {date(2020, 3, 1)});
        runLongevity(date(2025, 3, 15));
        pay = d().query(paySql, {date(2025, 3, 15)}, payColumns);
        QCOMPARE(pay.amount(0, 4), dec("6000"));
        QCOMPARE(text(QStringLiteral("SELECT Remarks FROM tbpLongevityStep WHERE EffectivityDate = ?"), {date(2020, 3, 1)}),
                 QStringLiteral("AUTO 10 YEARS"));

        // Nobody flagged: nothing processed, and the finalising row says so.
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeLongevity = 0"));
        QCOMPARE(runLongevity(date(2025, 3, 15)).integer(0, "Employees"), 0);
    }

    // An hourly-paid employee's base is his monthly equivalent: round2(hour rate x day hours) x year
    // days / 12, with the factors of his group.
    // The run writes its employees' rows together: at its finalise, or at the commit of a transaction
    // that never called it; what a run rolled back had read is not what a later call reads.
    void longevityRunWritesItsRowsAtItsEnd()
    {
        setUpLongevity();
        const QString d0315 = mdy(date(2025, 3, 15));
        const db::Values e004{QStringLiteral("E004"), QString(), QStringLiteral("06/01/2009"), QStringLiteral("1"),
                              QStringLiteral("R"), QStringLiteral("03/01/2010"), QStringLiteral("1"), d0315};
        const auto amount = [&] {
            return d().query(QStringLiteral("SELECT Amount FROM tbpLongevityPay WHERE Empnum = 'E004' AND PayrollDate = ?"),
                             {date(2025, 3, 15)}, {col("Amount", ColumnType::Numeric)});
        };
        {
            db::Transaction tx(d());
            call(QStringLiteral("sp_ProcessLongevity_Initialize"), {d0315});
            call(QStringLiteral("sp_ProcessLongevity"), e004);
            tx.commit();
        }
        QCOMPARE(amount().size(), 1);
        QCOMPARE(amount().amount(0, 0), dec("6000"));
        {
            db::Transaction tx(d());
            call(QStringLiteral("sp_ProcessLongevity_Initialize"), {d0315});
            call(QStringLiteral("sp_ProcessLongevity"), e004);
        }
        QCOMPARE(amount().amount(0, 0), dec("6000"));
        // A step taken away after the run rolled back: the call of its own reads it (two steps left).
        exec(QStringLiteral("UPDATE tbpLongevityStep SET IsDeleted = 1, Active = 0 WHERE EffectivityDate = ?"),
             {date(2020, 3, 1)});
        call(QStringLiteral("sp_ProcessLongevity"), e004);
        QCOMPARE(amount().amount(0, 0), dec("4000"));
    }

    void longevityOfHourlyPaid_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("baseRate");
        QTest::addColumn<QString>("pay");
        QTest::newRow("regular: 150.00 x 8 x 261 / 12") << "R" << "26100" << "3915";
        QTest::newRow("group P: 150.00 x 6 x 313 / 12") << "P" << "23475" << "3521.25";
    }

    void longevityOfHourlyPaid()
    {
        QFETCH(QString, group);
        QFETCH(QString, baseRate);
        QFETCH(QString, pay);
        setUpLongevity();
        profile(QStringLiteral("YearDays = 261, DayHours = 8, YearDays2 = 313, DayHours2 = 6"));
        exec(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'H', MonthRate = 150, HourRate = 0, "
                            "ReportGroupCode = ? WHERE Empnum = 'E004'"),
             {group});
        runLongevity(date(2025, 3, 15));
        QCOMPARE(amount(QStringLiteral("SELECT BaseRate FROM tbpLongevityPay WHERE Empnum = 'E004'")),
                 *Decimal::parse(baseRate));
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpLongevityPay WHERE Empnum = 'E004'")), *Decimal::parse(pay));
        QCOMPARE(amount(QStringLiteral("SELECT Rate FROM tbpLongevityStep WHERE Empnum = 'E004' AND EffectivityDate = ?"),
                        {date(2025, 3, 1)}),
                 *Decimal::parse(baseRate));
    }

    void longevityRefusalsAndFailure()
    {
        setUpLongevity();
        const QString title = QStringLiteral("Message");
        expectRefusal(QStringLiteral("sp_ProcessLongevity_Initialize"), {QStringLiteral("03/31/2025")},
                      QStringLiteral("Longevity can only be processed for the current payroll date 03/15/2025."), title);

        // A failure in the middle of the run (an employee the master does not hold) takes back the
        // steps and the pay of the employees before it.
        expectRolledBack([&] {
            call(QStringLiteral("sp_ProcessLongevity_Initialize"), {QStringLiteral("03/15/2025")});
            call(QStringLiteral("sp_ProcessLongevity"), {QStringLiteral("E004"), QString(), QStringLiteral("06/01/2009"),
                                                         QStringLiteral("1"), QStringLiteral("R"), QStringLiteral("03/01/2010"),
                                                         QStringLiteral("1"), QStringLiteral("03/15/2025")});
            call(QStringLiteral("sp_ProcessLongevity"), {QStringLiteral("E999"), QString(), QString(), QStringLiteral("1"),
                                                         QStringLiteral("R"), QString(), QStringLiteral("1"),
                                                         QStringLiteral("03/15/2025")});
        }, QStringLiteral("Employee E999 does not exist."));
        expectInjectedFailure(QStringLiteral("sp_ProcessLongevity"),
                              {QStringLiteral("E004"), QString(), QStringLiteral("06/01/2009"), QStringLiteral("1"),
                               QStringLiteral("R"), QStringLiteral("03/01/2010"), QStringLiteral("1"), QStringLiteral("03/15/2025")});

        // Posted by an accumulation: the date cannot be processed again.
        runLongevity(date(2025, 3, 15));
        exec(QStringLiteral("UPDATE tbpLongevityPay SET PostedPeriodDate = PayrollDate"));
        expectRefusal(QStringLiteral("sp_ProcessLongevity_Initialize"), {QStringLiteral("03/15/2025")},
                      QStringLiteral("Longevity pay of 03/15/2025 is already accumulated."), title);
        exec(QStringLiteral("INSERT INTO tbhYearEnd (CompanyCode, TaxYear) VALUES ('', 2025)"));
        expectRefusal(QStringLiteral("sp_ProcessLongevity_Initialize"), {QStringLiteral("03/15/2025")},
                      QStringLiteral("The payroll year 2025 is already closed."), title);
    }

    // E22 (with E20's employee): the year-end rollover by the "Close Year" path.
    void yearEnd()
    {
        setUpYearEnd();
        // How a run of the year treated the clerk's adjustments goes with the year's month lines.
        d().execute(QStringLiteral("INSERT INTO tbpPayrollReapply (PeriodDate, Empnum, Reapplied) VALUES (?, 'E007', 0), "
                                   "(?, 'E007', 1)"),
                    {date(2025, 12, 15), date(2026, 1, 15)});
        const qint64 version = integer(QStringLiteral("SELECT RowVersion FROM tbcCompanySetup"));
        {
            db::Transaction tx(d());
            call(QStringLiteral("sp_SetPayrollDate"));
            call(QStringLiteral("sp_YearEndProcedure"), {QStringLiteral("12/15/2025")});
            const int changed = d().exec(QStringLiteral("company.savePeriodState"),
                                         {QStringLiteral("12/15/2025"), QStringLiteral("12/31/2025"), QStringLiteral("01/15/2026"),
                                          QStringLiteral("01/31/2026"), QStringLiteral("01/15/2026"), QStringLiteral("1"),
                                          QStringLiteral("12/31/2025"), QStringLiteral("01/01/2026"), QStringLiteral("12/31/2026"),
                                          QString(), QString(), QString(), version});
            QCOMPARE(changed, 1);
            tx.commit();
        }
        const Rowset p = call(QStringLiteral("sp_GetCompanyProfile"));
        QCOMPARE(p.text(0, "PayrollDate"), QStringLiteral("01/15/2026"));
        QCOMPARE(p.text(0, "PayrollDate2"), QStringLiteral("01/31/2026"));
        QCOMPARE(p.text(0, "PreviousDate"), QStringLiteral("12/15/2025"));
        QCOMPARE(p.text(0, "PreviousDate2"), QStringLiteral("12/31/2025"));
        QCOMPARE(p.text(0, "AttendanceDate"), QStringLiteral("01/15/2026"));
        QCOMPARE(p.text(0, "IsFirstHalf"), QStringLiteral("True"));
        QCOMPARE(p.text(0, "YearEndStatus"), QStringLiteral("1"));
        QCOMPARE(p.text(0, "AnnualYear"), QStringLiteral("12/31/2025"));
        QCOMPARE(p.text(0, "AnnualStart"), QStringLiteral("01/01/2026"));
        QCOMPARE(p.text(0, "AnnualEnd"), QStringLiteral("12/31/2026"));
        for (const char *flag : {"DataEntryStatus", "DataProcessStatus", "AccumulationStatus", "DataEntryStatus2",
                                 "DataProcessStatus2", "AccumulationStatus2"})
            QCOMPARE(p.text(0, QLatin1String(flag)), QStringLiteral("0"));

        // The month closed, the 2025 month lines purged (kept in the year data), kind 1 frozen.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE PeriodDate >= ? AND ClosedAt IS NOT NULL "
                                        "AND ClosedBy = 'CLERK'"),
                         {date(2025, 12, 1)}),
                 2);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataMonth")), 0);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear")), 122);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpPayrollReapply WHERE PeriodDate < ?"), {date(2026, 1, 1)}), 0);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpPayrollReapply")), 1);
        const QList<db::Column> taxColumns(13, col("v", ColumnType::Numeric));
        const Rowset k1 = d().query(QStringLiteral("SELECT NonTaxable13thMonth, Taxable13thMonth, BasicDeds, TaxableIncome, "
                                                   "NonTaxableIncome, HealthInsurance, Exemption, TaxDue, TaxJanNov, PaidForDec, "
                                                   "Refund, WithHeldAdjust, Final FROM tbpAnnualTax WHERE Empnum = 'E007' AND "
                                                   "TaxYear = 2025 AND Kind = 1"),
                                    {}, taxColumns);
        const QList<const char *> e20{"90000",    "20000",   "38400", "561600", "0", "0", "0",
                                      "58820",    "50250.20", "8569.80", "0", "58820", "1"};
        for (int i = 0; i < e20.size(); ++i)
            QCOMPARE(k1.amount(0, i), dec(e20.at(i)));
        QCOMPARE(integer(QStringLiteral("SELECT Final FROM tbpAnnualTax WHERE Empnum = 'E007' AND Kind = 2")), 0);
        QCOMPARE(amount(QStringLiteral("SELECT PaidForDec FROM tbpAnnualTax WHERE Empnum = 'E007' AND Kind = 2")),
                 dec("8569.80"));
        // The projected-tax settings of the new year; the year's record.
        const Rowset settings = d().query(QStringLiteral("SELECT PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, CurrentHalf "
                                                         "FROM tbpProjectedTaxSettings"),
                                          {},
                                          {col("m", ColumnType::Numeric), col("s", ColumnType::Numeric),
                                           col("d", ColumnType::Date), col("h")});
        QCOMPARE(settings.amount(0, 0), dec("12"));
        QCOMPARE(settings.amount(0, 1), dec("24"));
        QCOMPARE(settings.date(0, 2), date(2026, 1, 15));
        QCOMPARE(settings.text(0, 3), QStringLiteral("1"));
        const Rowset closed = d().query(QStringLiteral("SELECT Employees, GrossComp, TaxWithheld, LinesPurged, ClosedBy FROM "
                                                       "tbhYearEnd WHERE CompanyCode = '' AND TaxYear = 2025"),
                                        {},
                                        {col("e", ColumnType::Integer), col("g", ColumnType::Numeric),
                                         col("t", ColumnType::Numeric), col("l", ColumnType::Integer), col("b")});
        QCOMPARE(closed.size(), 1);
        QCOMPARE(closed.integer(0, 0), 1);
        QCOMPARE(closed.amount(0, 1), dec("710000"));
        QCOMPARE(closed.amount(0, 2), dec("58820"));
        QCOMPARE(closed.integer(0, 3), 120);
        QCOMPARE(closed.text(0, 4), QStringLiteral("CLERK"));

        // Run again: nothing changes. A closed year refuses its line writers' periods.
        const QString before = snapshot();
        call(QStringLiteral("sp_YearEndProcedure"), {QStringLiteral("12/15/2025")});
        QCOMPARE(snapshot(), before);

        // "Restore Current Year Tax Data" in January moves the tax focus to the payroll date.
        call(QStringLiteral("sp_RestoreCurrentTaxData"));
        QCOMPARE(call(QStringLiteral("sp_GetCompanyProfile")).text(0, "AnnualYear"), QStringLiteral("01/15/2026"));
    }

    void yearEndRefusals()
    {
        setUpYearEnd();
        const QString quorvel = QStringLiteral("Quorvel");
        const QString name = QStringLiteral("sp_YearEndProcedure");
        expectRefusal(name, {QStringLiteral("11/15/2025")},
                      QStringLiteral("The Year-End procedure can only be run for December."), quorvel);
        exec(QStringLiteral("UPDATE tbhPayrollPeriod SET AccumulatedAt = NULL WHERE PeriodDate = ?"), {date(2025, 12, 31)});
        expectRefusal(name, {QStringLiteral("12/15/2025")},
                      QStringLiteral("Please accumulate both halves of December 2025 before the Year-End procedure."), quorvel);
        exec(QStringLiteral("UPDATE tbhPayrollPeriod SET AccumulatedAt = CURRENT_TIMESTAMP"));
        exec(QStringLiteral("DELETE FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {date(2025, 11, 30)});
        expectRefusal(name, {QStringLiteral("12/15/2025")},
                      QStringLiteral("Payroll data of 11/30/2025 is not accumulated."), quorvel);
        addPeriod(date(2025, 11, 30), true);
        // A special payroll typed after December's accumulation has not reached the year data yet.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source) VALUES ('204', ?, "
                            "'E007', 1500, 'M')"),
             {date(2025, 12, 20)});
        expectRefusal(name, {QStringLiteral("12/15/2025")},
                      QStringLiteral("Payroll data of 12/20/2025 is not accumulated."), quorvel);
    }

    void yearEndFailureChangesNothing()
    {
        setUpYearEnd();
        // The period update finds the profile changed by another workstation: the whole close is
        // taken back, the month's close and the year end with it.
        const QString before = snapshot();
        {
            db::Transaction tx(d());
            call(QStringLiteral("sp_SetPayrollDate"));
            call(QStringLiteral("sp_YearEndProcedure"), {QStringLiteral("12/15/2025")});
            const int changed = d().exec(QStringLiteral("company.savePeriodState"),
                                         {QStringLiteral("12/15/2025"), QStringLiteral("12/31/2025"), QStringLiteral("01/15/2026"),
                                          QStringLiteral("01/31/2026"), QStringLiteral("01/15/2026"), QStringLiteral("1"),
                                          QStringLiteral("12/31/2025"), QStringLiteral("01/01/2026"), QStringLiteral("12/31/2026"),
                                          QString(), QString(), QString(), 999});
            QCOMPARE(changed, 0); // stale: the command refuses and rolls back
        }
        QCOMPARE(snapshot(), before);
        expectInjectedFailure(QStringLiteral("sp_YearEndProcedure"), {QStringLiteral("12/15/2025")});
        expectInjectedFailure(QStringLiteral("sp_SetPayrollDate"), {});
        expectInjectedFailure(QStringLiteral("sp_RestoreCurrentTaxData"), {});
        expectInjectedFailure(QStringLiteral("sp_UpdateComputeStatus"), {1});
    }

    void setPayrollDate()
    {
        setUpYearEnd();
        const QString title = QStringLiteral("Payroll Date");
        profile(QStringLiteral("AccumulationStatus2 = 0"));
        expectRefusal(QStringLiteral("sp_SetPayrollDate"), {},
                      QStringLiteral("The payroll month of December 2025 is not fully accumulated."), title);
        profile(QStringLiteral("AccumulationStatus2 = 1"));
        exec(QStringLiteral("UPDATE tbhPayrollPeriod SET AccumulatedAt = NULL WHERE PeriodDate = ?"), {date(2025, 12, 15)});
        expectRefusal(QStringLiteral("sp_SetPayrollDate"), {},
                      QStringLiteral("The payroll month of December 2025 is not fully accumulated."), title);
        exec(QStringLiteral("UPDATE tbhPayrollPeriod SET AccumulatedAt = CURRENT_TIMESTAMP"));
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (SequenceNum, Empnum, Code, ClassType, AmountGranted, Amortization) "
                            "VALUES (7002, 'E007', '601', 'L', 6000, 500)"));
        addCollection(7002, date(2025, 12, 31), QStringLiteral("E007"), "601", "500", QStringLiteral("P"));
        expectRefusal(QStringLiteral("sp_SetPayrollDate"), {},
                      QStringLiteral("Standing-item collections of 12/31/2025 are not posted. Please accumulate again."), title);
        exec(QStringLiteral("UPDATE tbhStorePayment SET Status = 'A'"));

        // The per-date switches of every employee start afresh; work rows of more than two days go.
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeSkip = 1, ComputeTax = 2, ComputeSSS = 0"));
        exec(QStringLiteral("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, CreatedAt) VALUES ('OLD', 1, 'x', ?), "
                            "('NEW', 1, 'y', CURRENT_TIMESTAMP)"),
             {QDateTime::currentDateTimeUtc().addDays(-3)});
        call(QStringLiteral("sp_SetPayrollDate"));
        QCOMPARE(text(QStringLiteral("SELECT CAST(ComputeSkip AS TEXT) || CAST(ComputeTax AS TEXT) || CAST(ComputeSSS AS TEXT) "
                                     "FROM tbcMaster")),
                 QStringLiteral("010"));
        QCOMPARE(text(QStringLiteral("SELECT WorkKey FROM tbcDiskTemp")), QStringLiteral("NEW"));
        // The profile's dates are the client's to move.
        QCOMPARE(call(QStringLiteral("sp_GetCompanyProfile")).text(0, "PayrollDate"), QStringLiteral("12/15/2025"));

        // A new database, without a line of the month, is not refused once its second half is the
        // active one; the first half, as stored, refuses the move.
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        profile(QStringLiteral("IsFirstHalf = 1, PayrollDate = ?, PayrollDate2 = ?"), {date(2025, 3, 15), date(2025, 3, 31)});
        expectRefusal(QStringLiteral("sp_SetPayrollDate"), {},
                      QStringLiteral("You are only allowed to SET a date during the seond half."), title);
        profile(QStringLiteral("IsFirstHalf = 0"));
        call(QStringLiteral("sp_SetPayrollDate"));
    }

    void halfSwitch()
    {
        setUpE13();
        exec(QStringLiteral("UPDATE tbcMaster SET ComputeSkip = 1, ComputePHIC = 2, ComputeUnion = 0"));
        // The profile's save and the status update are one action: the refusal takes the save back.
        const QString before = snapshot();
        try {
            db::Transaction tx(d());
            profile(QStringLiteral("IsFirstHalf = 0, AttendanceDate = PayrollDate2"));
            call(QStringLiteral("sp_UpdateComputeStatus"), {0});
            QFAIL("the second half was made active before the first was accumulated");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), QStringLiteral("Please accumulate data for the 1st half before proceeding to 2nd Half."));
            QCOMPARE(r.title(), QStringLiteral("Vantorin Program"));
        }
        QCOMPARE(snapshot(), before);

        // The half already active keeps the switches of its date; the switch to the second half starts
        // them afresh.
        const QString switches = QStringLiteral("SELECT CAST(ComputeSkip AS TEXT) || CAST(ComputePHIC AS TEXT) || "
                                                "CAST(ComputeUnion AS TEXT) FROM tbcMaster");
        call(QStringLiteral("sp_UpdateComputeStatus"), {1});
        QCOMPARE(text(switches), QStringLiteral("120"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE PeriodDate = ? AND OpenedAt IS NOT NULL"),
                         {date(2025, 3, 15)}),
                 1);
        profile(QStringLiteral("AccumulationStatus = 1"));
        call(QStringLiteral("sp_UpdateComputeStatus"), {0});
        QCOMPARE(text(switches), QStringLiteral("010"));
        QCOMPARE(text(QStringLiteral("SELECT Half FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {date(2025, 3, 31)}),
                 QStringLiteral("S"));
        // A monthly period needs no accumulated first half.
        profile(QStringLiteral("AccumulationStatus = 0, IsSameHalf = 1"));
        call(QStringLiteral("sp_UpdateComputeStatus"), {0});
    }

    // The per-date switches belong to the half made active last: setting that half again keeps the
    // clerk's "Skip this date" and the switches set for the date; a move to the other half, or back,
    // starts them afresh; after a move to a new month (which started them afresh itself) they are
    // the new first half's.
    void theActiveHalfSetAgainKeepsItsSwitches()
    {
        setUpE13();
        // Sets the switches when asked, makes the half active as the window does (the profile saved
        // first, then the status update), and gives the switches after it.
        const auto makeActive = [this](bool setSwitchesFirst, bool firstHalf) {
            if (setSwitchesFirst)
                exec(QStringLiteral("UPDATE tbcMaster SET ComputeSkip = 1, ComputePHIC = 2"));
            profile(QStringLiteral("IsFirstHalf = ?"), {firstHalf ? 1 : 0});
            call(QStringLiteral("sp_UpdateComputeStatus"), {firstHalf ? 1 : 0});
            return text(QStringLiteral("SELECT CAST(ComputeSkip AS TEXT) || CAST(ComputePHIC AS TEXT) FROM tbcMaster"));
        };
        const QString kept = QStringLiteral("12"), fresh = QStringLiteral("01");
        makeActive(false, true);
        QCOMPARE(makeActive(true, true), kept);
        profile(QStringLiteral("AccumulationStatus = 1"));
        QCOMPARE(makeActive(true, false), fresh);
        QCOMPARE(makeActive(true, false), kept);
        QCOMPARE(makeActive(true, true), fresh);

        // The month moved on: the first half of April is active; its switches stay when it is set again.
        profile(QStringLiteral("PayrollDate = ?, PayrollDate2 = ?, AccumulationStatus = 0"),
                {date(2025, 4, 15), date(2025, 4, 30)});
        QCOMPARE(makeActive(true, true), kept);
        profile(QStringLiteral("AccumulationStatus = 1"));
        QCOMPARE(makeActive(false, false), fresh);
    }

    void savePeriodStateOfAMultiCompanySite()
    {
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, PayrollDate, RowVersion) VALUES ('02', 'Annex', ?, 5)"),
             {date(2025, 3, 15)});
        const db::Values values{QStringLiteral("03/15/2025"), QStringLiteral("03/31/2025"), QStringLiteral("04/15/2025"),
                                QStringLiteral("04/30/2025"), QStringLiteral("04/15/2025"), QStringLiteral("0"),
                                QStringLiteral("04/15/2025"), QString(), QString(), QString(), QString(),
                                QStringLiteral("02")};
        QCOMPARE(d().exec(QStringLiteral("company.savePeriodState"), values + db::Values{4}), 0);
        QCOMPARE(d().exec(QStringLiteral("company.savePeriodState"), values + db::Values{5}), 1);
        QCOMPARE(dateOf(QStringLiteral("SELECT PayrollDate FROM tbcCompanySetup WHERE Code = '02'")), date(2025, 4, 15));
        QCOMPARE(integer(QStringLiteral("SELECT RowVersion FROM tbcCompanySetup WHERE Code = '02'")), 6);
        QVERIFY(dateOf(QStringLiteral("SELECT PayrollDate FROM tbcCompanySetup WHERE Code = '01'")) != date(2025, 4, 15));
    }

    // The saves of what an accumulation posts to (standing items and their delays, allowance
    // grants) are refused while another workstation accumulates or runs the payroll, at once and
    // naming it, with nothing stored; once it is done they save.
    void standingItemSavesRefusedDuringThePeriodActions_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("caption");
        QTest::newRow("accumulation") << "ACCUMULATE" << "Accumulation";
        QTest::newRow("payroll run") << "RUN" << "Payroll run";
    }

    void standingItemSavesRefusedDuringThePeriodActions()
    {
        QFETCH(QString, action);
        QFETCH(QString, caption);
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        setUpE13();
        exec(QStringLiteral("INSERT INTO tbpEmployeeDelay (SequenceNum, Empnum, Code, SkipDate, DelayType, Active) VALUES "
                            "(7001, 'E001', '601', ?, 'S', 1)"),
             {date(2025, 4, 15)});
        exec(QStringLiteral("INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, DateGranted, Amount, IsPercent, Status) "
                            "VALUES ('E001', '201', ?, 2000, 0, 1)"),
             {date(2025, 1, 1)});
        const QString granted = QStringLiteral("01/02/2025");
        const QList<std::pair<QString, db::Values>> saves{
            {QStringLiteral("sp_SaveEmployeeStore"),
             {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("01/15/2025"), QStringLiteral("01/31/2027"),
              granted, QStringLiteral("24000"), QStringLiteral("24"), QStringLiteral("1000"), QString(), QStringLiteral("1"),
              QString(), QString(), QStringLiteral("7001"), QStringLiteral("7000"), QString(), QStringLiteral("0")}},
            {QStringLiteral("sp_SaveEmployeeStore"),
             {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("04/15/2025"), QString(), granted,
              QStringLiteral("5000"), QStringLiteral("5"), QStringLiteral("1000"), QString(), QStringLiteral("1"), QString(),
              QString(), QString(), QStringLiteral("0"), QString(), QStringLiteral("0")}},
            {QStringLiteral("sp_DeleteEmployeeStore"), {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("7001")}},
            {QStringLiteral("sp_SaveEmployeeDelay"),
             {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("05/15/2025"), QString(), QStringLiteral("S"),
              QStringLiteral("1"), QStringLiteral("7001"), QString()}},
            {QStringLiteral("sp_DeleteEmployeeDelay"),
             {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("04/15/2025"), QStringLiteral("7001")}},
            {QStringLiteral("sp_SaveEmployeeAllowance"),
             {QStringLiteral("111"), QStringLiteral("E001"), QStringLiteral("201"), QStringLiteral("2500"),
              QStringLiteral("01/01/2025")}},
            {QStringLiteral("sp_DeleteEmployeeAllowance"),
             {QStringLiteral("110"), QStringLiteral("E001"), QStringLiteral("201"), QStringLiteral("01/01/2025"), QString()}}};

        // No wait for the company row: a save that waited for the action instead of being told would
        // be refused as a short save's ("Another workstation is saving ..."), not naming the action.
        const qint64 wait = database::period::setCompanyRowWaitMs(0);
        const auto restore = qScopeGuard([wait] { database::period::setCompanyRowWaitMs(wait); });
        auto other = m_db->connect();
        other->setContext({QStringLiteral("CLERK2"), QString()});
        {
            db::ActionLock held(*other, action, caption);
            // On PostgreSQL the action also holds the company's period, as a run or an accumulation
            // does from its start to its commit.
            std::optional<db::Transaction> period;
            if (d().isPostgres()) {
                period.emplace(*other);
                other->lockCompanyRow(QStringLiteral("01"));
            }
            for (const auto &[name, args] : saves) {
                const QString before = snapshot();
                try {
                    call(name, args);
                    QFAIL(qPrintable(name + QStringLiteral(" saved during another workstation's ") + caption));
                } catch (const Refusal &r) {
                    QVERIFY2(r.text().startsWith(caption + QStringLiteral(" is in progress by CLERK2 since ")),
                             qPrintable(name + QStringLiteral(": ") + r.text()));
                }
                QCOMPARE(snapshot(), before);
            }
        }
        // The action is over: the saves go through.
        call(saves.at(0).first, saves.at(0).second);
        QCOMPARE(amount(QStringLiteral("SELECT AmountGranted FROM tbpEmployeeStore WHERE SequenceNum = 7001")), dec("24000"));
        call(saves.at(5).first, saves.at(5).second);
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpEmployeeAllowance WHERE Empnum = 'E001'")), dec("2500"));
    }

    // The issue's loan: the half's collection pays it off. A clerk's save of the entry during the
    // accumulation (amount granted doubled, a later end date) is refused; the accumulation closes the
    // loan as it read it. Saved afterwards, the entry is open again with the balance owed.
    void savingDuringAnAccumulationLosesNothing()
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        if (!d().isPostgres())
            QSKIP("SQLite lets one writer in at a time: the second workstation cannot even begin its save");
        setUpE13();
        exec(QStringLiteral("UPDATE tbpEmployeeStore SET AmountGranted = 8000, Payments = 8 WHERE SequenceNum = 7001"));
        auto other = m_db->connect();
        other->setContext({QStringLiteral("CLERK2"), QString()});
        if (other->isPostgres()) // a save that waited on the accumulation's rows would wait for ever here
            other->execute(QStringLiteral("SET lock_timeout = '10s'"));
        const db::Values save{QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("01/15/2025"),
                              QStringLiteral("01/31/2027"), QStringLiteral("01/02/2025"), QStringLiteral("16000"),
                              QStringLiteral("16"), QStringLiteral("1000"), QString(), QStringLiteral("1"), QString(),
                              QString(), QStringLiteral("7001"), QStringLiteral("8000"), QString(), QStringLiteral("0")};
        {
            db::ActionLock own(d(), QStringLiteral("ACCUMULATE"), QStringLiteral("Accumulation"));
            db::Transaction tx(d());
            call(QStringLiteral("sp_Accumulation"), {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()});
            try {
                other->call(QStringLiteral("sp_SaveEmployeeStore"), save);
                QFAIL("a standing item was saved during another workstation's accumulation");
            } catch (const Refusal &r) {
                QVERIFY2(r.text().startsWith(QStringLiteral("Accumulation is in progress by CLERK since ")), qPrintable(r.text()));
            }
            call(QStringLiteral("sp_Accumulation_Part3"), {QStringLiteral("03/15/2025"), QStringLiteral("TRUE"), 0, QString()});
            tx.commit();
        }
        QCOMPARE(amount(QStringLiteral("SELECT AmountGranted FROM tbpEmployeeStore WHERE SequenceNum = 7001")), dec("8000"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7001")), dec("8000"));
        QCOMPARE(integer(QStringLiteral("SELECT Status FROM tbpEmployeeStore WHERE SequenceNum = 7001")), 0);
        other->call(QStringLiteral("sp_SaveEmployeeStore"), save);
        QCOMPARE(amount(QStringLiteral("SELECT AmountGranted - AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7001")),
                 dec("8000"));
        QCOMPARE(dateOf(QStringLiteral("SELECT DateEnd FROM tbpEmployeeStore WHERE SequenceNum = 7001")), date(2027, 1, 31));
    }

    // An entry changed between the accumulation's reading of it and its posting (by a writer that
    // does not take the period: here a trigger fired by the posting itself) is not overwritten: the
    // accumulation is refused whole and the entry keeps what the writer stored before it.
    // Two entries collected in the half, written in one statement: whichever of them another
    // workstation changed after the accumulation read it is named, and nothing is accumulated.
    void accumulationNeverOverwritesAnEntryChangedSinceItRead_data()
    {
        QTest::addColumn<qint64>("changed");
        QTest::addColumn<QString>("named");
        QTest::newRow("the first entry") << qint64(7001) << QStringLiteral("601");
        QTest::newRow("the second entry") << qint64(7002) << QStringLiteral("602");
    }

    void accumulationNeverOverwritesAnEntryChangedSinceItRead()
    {
        QFETCH(qint64, changed);
        QFETCH(QString, named);
        setUpE13();
        exec(QStringLiteral("UPDATE tbpEmployeeStore SET AmountGranted = 8000, Payments = 8 WHERE SequenceNum = 7001"));
        exec(QStringLiteral("INSERT INTO tbpEmployeeStore (SequenceNum, Empnum, Code, ClassType, DateStart, AmountGranted, "
                            "Payments, Amortization, Status, AmountPaid, OpeningPaid, OpeningPayments, PaymentsMade) VALUES "
                            "(7002, 'E001', '602', 'L', ?, 6000, 12, 500, 1, 0, 0, 0, 0)"),
             {date(2025, 3, 15)});
        addLine(QStringLiteral("tbpDataMonth"), QStringLiteral("E001"), date(2025, 3, 15), "602", "500");
        addCollection(7002, date(2025, 3, 15), QStringLiteral("E001"), "602", "500", QStringLiteral("P"));
        // Changed by another clerk: the version raised, then his name and time put on the row.
        exec(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, Lastname, Firstname) VALUES ('OTHER', 'REYES', "
                            "'MARIA')"));
        const QString change = QStringLiteral("UPDATE tbpEmployeeStore SET AmountGranted = 16000, RowVersion = RowVersion + 1 "
                                              "WHERE SequenceNum = %1; UPDATE tbpEmployeeStore SET UserID = 'OTHER', "
                                              "UpdatedAt = '%2' WHERE SequenceNum = %1")
                                   .arg(QString::number(changed),
                                        d().isPostgres() ? QStringLiteral("2026-12-17 08:44:00+00")
                                                         : QStringLiteral("2026-12-17 08:44:00"));
        const QString changedAt = core::formatInstant(QDateTime(QDate(2026, 12, 17), QTime(8, 44), QTimeZone::utc()));
        if (d().isPostgres()) {
            exec(QStringLiteral("CREATE FUNCTION test_change_entry() RETURNS trigger AS $$ BEGIN %1; RETURN NULL; END "
                                "$$ LANGUAGE plpgsql")
                     .arg(change));
            exec(QStringLiteral("CREATE TRIGGER test_change_entry AFTER UPDATE ON tbhStorePayment FOR EACH STATEMENT EXECUTE "
                                "FUNCTION test_change_entry()"));
            // The other workstation stands in this trigger of the test's own, which the accumulation's
            // check of the guards would refuse: taken as what the program started with.
            database::rememberGuards(d());
        } else {
            exec(QStringLiteral("CREATE TEMP TRIGGER test_change_entry AFTER UPDATE ON tbhStorePayment WHEN NEW.SequenceNum = "
                                "7001 BEGIN %1; END")
                     .arg(change));
        }
        const QString before = snapshot();
        try {
            accumulate(date(2025, 3, 15), true);
            QFAIL("the accumulation wrote over an entry changed since it read it");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), QStringLiteral("The standing item %1 of employee # E001 was changed on another workstation by "
                                              "OTHER (REYES, MARIA) on %2 during the accumulation. Nothing was accumulated: "
                                              "please accumulate again.")
                                   .arg(named, changedAt));
        }
        QCOMPARE(snapshot(), before);

        // Without the change both entries are posted.
        if (d().isPostgres()) {
            exec(QStringLiteral("DROP TRIGGER test_change_entry ON tbhStorePayment"));
            exec(QStringLiteral("DROP FUNCTION test_change_entry()"));
        } else {
            exec(QStringLiteral("DROP TRIGGER test_change_entry"));
        }
        accumulate(date(2025, 3, 15), true);
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7001")), dec("8000"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = 7002")), dec("500"));
        QCOMPARE(integer(QStringLiteral("SELECT PaymentsMade FROM tbpEmployeeStore WHERE SequenceNum = 7002")), 1);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhStorePayment WHERE Status = 'A' AND PayrollDate = ?"),
                         {date(2025, 3, 15)}),
                 2);
    }
};

QTEST_GUILESS_MAIN(PeriodTest)
#include "period_dbtest.moc"
