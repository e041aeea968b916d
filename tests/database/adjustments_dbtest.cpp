// The procedures behind the adjustment windows on a real database: the payslip list in its two
// layouts; an adjustment moving the line, its adjustment row, the audit and the net pay together (a
// failure half-way leaving all as before); the period refusals; the statements of manual entry as a
// table, with a failure after the deletion leaving both tables whole; the annual tax of the worked
// examples, real-time and stored, with a previous employer's figures saved as adjustments.

#include "adjustments/manualsave.h"
#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Refusal;
using db::Rowset;

namespace {

const QDate kFirst(2025, 3, 15);
const QString kAccumulatedText =
    QStringLiteral("WARNING! Data is already accumulated. You are no longer allowed to make changes.");

const char *const kWatched[] = {"tbpDataMonth", "tbpDataMonth_Cash", "tbpDataYear", "tbpDataYear_Cash",
                                "tbpPayrollAdjustment", "tbhAuditLog", "tbpAnnualTax"};

} // namespace

class AdjustmentsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    Rowset call(const QString &name, const db::Values &args = {}) { return d().call(name, args); }

    QString snapshot()
    {
        QStringList out;
        for (const char *table : kWatched) {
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

    Decimal amount(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Numeric)});
        return r.isEmpty() ? Decimal::fromInt(-999999) : r.amount(0, 0);
    }

    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Integer)});
        return r.isEmpty() ? -1 : r.integer(0, 0);
    }

    void profile(const QString &sets, const db::Values &values = {})
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET %1 WHERE Code = '01'").arg(sets), values);
    }

    void setPeriod(const QDate &first, const QDate &second, bool firstHalf, int accumulated = 0)
    {
        profile(QStringLiteral("PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ?, IsSameHalf = 0, AnnualYear = ?, "
                               "DataEntryStatus = 1, DataProcessStatus = 1, AccumulationStatus = ?, "
                               "DataEntryStatus2 = ?, DataProcessStatus2 = ?, AccumulationStatus2 = ?"),
                {first, second, firstHalf ? 1 : 0, first, firstHalf ? accumulated : 1, firstHalf ? 0 : 1,
                 firstHalf ? 0 : 1, firstHalf ? 0 : accumulated});
    }

    void addEmployee(const QString &empnum, const char *monthRate)
    {
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                            "SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, YearDays) VALUES (?, ?, "
                            "'JUAN', ?, '1', ?, 'M', ?, 'R', 'NUR', 0)"),
             {empnum, QStringLiteral("EMPLOYEE ") + empnum, QStringLiteral("EMPLOYEE ") + empnum + QStringLiteral(", JUAN"),
              dec(monthRate), QDate(2015, 1, 5)});
    }

    void addLine(const QString &table, const QString &empnum, const QDate &period, const char *code, const char *value,
                 const QString &source = QStringLiteral("R"))
    {
        exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half, Source, "
                            "ORNum, IsCash) VALUES (?, ?, ?, ?, 'NUR', ?, ?, ?, ?, ?)")
                 .arg(table),
             {empnum, period, period, QString::fromLatin1(code), dec(value),
              period.day() == 15 ? QStringLiteral("F") : QStringLiteral("S"), source,
              table.endsWith(QStringLiteral("_Cash")) ? QStringLiteral("OR-77") : QStringLiteral("AUTO"),
              table.endsWith(QStringLiteral("_Cash")) ? 1 : 0});
    }

    void addAccumulatedLine(const QString &empnum, const QDate &period, const char *code, const char *value)
    {
        addLine(QStringLiteral("tbpDataMonth"), empnum, period, code, value);
        addLine(QStringLiteral("tbpDataYear"), empnum, period, code, value);
    }

    void addPeriod(const QDate &period)
    {
        exec(QStringLiteral("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, OpenedAt, AccumulatedAt, "
                            "AccumulatedBy, AccumCount) VALUES ('', ?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'CLERK', 1) "
                            "ON CONFLICT DO NOTHING"),
             {period, period.day() == 15 ? QStringLiteral("F") : QStringLiteral("S")});
    }

    // E001 processed for 03/15/2025: basic 15,000.00, tax 577.54, a loan instalment 1,000.00, and
    // the salary held (its report line carries the net pay).
    void setUpProcessed()
    {
        setPeriod(kFirst, QDate(2025, 3, 31), true);
        addEmployee(QStringLiteral("E001"), "30000");
        const QString month = QStringLiteral("tbpDataMonth");
        addLine(month, QStringLiteral("E001"), kFirst, "001", "15000");
        addLine(month, QStringLiteral("E001"), kFirst, "304", "577.54");
        addLine(month, QStringLiteral("E001"), kFirst, "601", "1000");
        addLine(month, QStringLiteral("E001"), kFirst, "990", "13422.46");
        exec(QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate, Status) VALUES ('E001', ?, 'H')"), {kFirst});
    }

    Decimal netPay() { return call(QStringLiteral("netpay.get"), {QStringLiteral("E001"), QStringLiteral("03/15/2025")}).amount(0, 0); }

    void expectRefusal(const QString &name, const db::Values &args, const QString &text)
    {
        const QString before = snapshot();
        try {
            call(name, args);
            QFAIL(qPrintable(name + " was not refused"));
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), text);
        }
        QCOMPARE(snapshot(), before);
    }

    // The year's data of the worked examples: E006 (resigned 06/30, refund) and E007 (all year,
    // additional tax in December), every half of 2025 accumulated, December's second half active.
    void setUpAnnual()
    {
        setPeriod(QDate(2025, 12, 15), QDate(2025, 12, 31), false, 1);
        addEmployee(QStringLiteral("E006"), "40000");
        addEmployee(QStringLiteral("E007"), "50000");
        exec(QStringLiteral("UPDATE tbcMaster SET DateResigned = ? WHERE Empnum = 'E006'"), {QDate(2025, 6, 30)});
        for (const QDate &p : halves(QDate(2025, 1, 15), QDate(2025, 12, 31))) {
            addPeriod(p);
            const QString e7 = QStringLiteral("E007");
            addAccumulatedLine(e7, p, "001", "25000");
            addAccumulatedLine(e7, p, "301", "875");
            addAccumulatedLine(e7, p, "302", "625");
            addAccumulatedLine(e7, p, "303", "100");
            addAccumulatedLine(e7, p, "304", p == QDate(2025, 12, 31) ? "6285.70" : "2284.10");
            if (p > QDate(2025, 6, 30))
                continue;
            const QString e6 = QStringLiteral("E006");
            addAccumulatedLine(e6, p, "001", "20000");
            addAccumulatedLine(e6, p, "301", "875");
            addAccumulatedLine(e6, p, "302", "500");
            addAccumulatedLine(e6, p, "303", "100");
            if (p == QDate(2025, 6, 30)) {
                addAccumulatedLine(e6, p, "104", "14400.10");
                addAccumulatedLine(e6, p, "505", "20000");
            } else {
                addAccumulatedLine(e6, p, "304", "1309.10");
            }
        }
        for (const auto &[code, value] : {std::pair{"505", "50000"}, std::pair{"929", "60000"}})
            addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E007"), QDate(2025, 12, 15), code, value,
                    QStringLiteral("S"));
    }

    QStringList annual(int kind, const QString &empnum)
    {
        const Rowset r = call(QStringLiteral("sp_GetEmployeeAnnualTaxData"), {kind, empnum, QStringLiteral("12/15/2025")});
        if (r.isEmpty())
            return {};
        QStringList values;
        for (int c = 0; c < r.columnCount(); ++c)
            values << r.amount(0, c).toString(2);
        return values;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
    }

    void cleanup() { m_db.reset(); }

    // The processed-data window's list (two arguments) and manual entry's (month or year data with
    // the cash twin), column by column.
    void paySlipListLayouts()
    {
        setUpProcessed();
        exec(QStringLiteral("UPDATE tbpDataMonth SET Adjustment = -150 WHERE Code = '601'"));
        addLine(QStringLiteral("tbpDataMonth_Cash"), QStringLiteral("E001"), kFirst, "101", "250");
        addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E001"), QDate(2025, 2, 28), "101", "300",
                QStringLiteral("M"));

        const Rowset processed = call(QStringLiteral("sp_GetPaySlipList"), {QStringLiteral("E001"), QStringLiteral("03/15/2025")});
        QCOMPARE(processed.size(), 4);
        // The last two columns: the line's id and its version, claimed by the window's save.
        QCOMPARE(processed.columnCount(), 8);
        const int loan = 2; // ordered by code: 001, 304, 601, 990
        QCOMPARE(processed.text(loan, 0), QStringLiteral("601"));
        QCOMPARE(processed.text(loan, 1), QStringLiteral("SSS Salary Loan"));
        QCOMPARE(processed.amount(loan, 2), dec("1000"));
        QCOMPARE(processed.amount(loan, 3), dec("-150"));
        QCOMPARE(processed.integer(loan, 4), 1);

        const Rowset month = call(QStringLiteral("sp_GetPaySlipList"),
                                  {QStringLiteral("E001"), QStringLiteral("03/15/2025"), QStringLiteral("0")});
        QCOMPARE(month.size(), 5); // the four lines and the cash line
        QCOMPARE(month.columnCount(), 10);
        int cash = -1;
        for (int i = 0; i < month.size(); ++i)
            if (month.text(i, 0) == u"101")
                cash = i;
        QVERIFY(cash >= 0);
        QCOMPARE(month.text(cash, 6), QStringLiteral("NUR"));
        QCOMPARE(month.text(cash, 8), QStringLiteral("1"));
        QCOMPARE(month.text(cash, 9), QStringLiteral("OR-77"));
        QCOMPARE(month.text(0, 8), QStringLiteral("0"));
        QCOMPARE(month.text(0, 9), QStringLiteral("AUTO"));

        const Rowset year = call(QStringLiteral("sp_GetPaySlipList"),
                                 {QStringLiteral("E001"), QStringLiteral("02/28/2025"), QStringLiteral("1")});
        QCOMPARE(year.size(), 1);
        QCOMPARE(year.amount(0, 2), dec("300"));
    }

    // The window's save: the adjustment and the new amount commit together; the line, its
    // adjustment row, the audit, the net pay and the held salary's line move as one.
    void adjustmentMovesLineAndNetPay()
    {
        setUpProcessed();
        QCOMPARE(netPay(), dec("13422.46"));
        {
            db::Transaction tx(d());
            call(QStringLiteral("sp_SaveAdjustment"),
                 {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("-150.00"), QStringLiteral("03/15/2025"),
                  QStringLiteral("1")});
            call(QStringLiteral("sp_SavePayrollData"),
                 {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("850.00"), QStringLiteral("03/15/2025"),
                  QStringLiteral("NUR"), QString()});
            tx.commit();
        }
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Code = '601'")), dec("850"));
        QCOMPARE(amount(QStringLiteral("SELECT Adjustment FROM tbpDataMonth WHERE Code = '601'")), dec("-150"));
        QCOMPARE(amount(QStringLiteral("SELECT Adjustment FROM tbpPayrollAdjustment WHERE Empnum = 'E001' AND Code = "
                                       "'601' AND Active = 1 AND EncodedBy = 'CLERK'")),
                 dec("-150"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhAuditLog WHERE Action IN ('sp_SaveAdjustment', "
                                        "'sp_SavePayrollData')")),
                 2);
        QCOMPARE(netPay(), dec("13572.46"));
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Code = '990'")), dec("13572.46"));
        // The run keeps the adjustment for a re-run to apply again.
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpPayrollAdjustment")), 1);

        // A deletion takes the line out of the net pay at once.
        call(QStringLiteral("sp_DeletePayrollData"),
             {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("850.00"), QStringLiteral("03/15/2025")});
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataMonth WHERE Code = '601'")), 0);
        QCOMPARE(netPay(), dec("14422.46"));
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Code = '990'")), dec("14422.46"));
    }

    void failureAfterTheAdjustmentChangesNothing()
    {
        setUpProcessed();
        const QString before = snapshot();
        try {
            db::Transaction tx(d());
            call(QStringLiteral("sp_SaveAdjustment"),
                 {QStringLiteral("E001"), QStringLiteral("601"), QStringLiteral("-150.00"), QStringLiteral("03/15/2025"),
                  QStringLiteral("1")});
            throw db::DbError("injected failure");
        } catch (const db::DbError &) {
        }
        QCOMPARE(snapshot(), before);
        QCOMPARE(netPay(), dec("13422.46"));
    }

    // Every writer of month lines refuses an accumulated period and a line of another period; the
    // year data refuses a closed year.
    void periodRefusals_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("text");
        const QStringList adjust{"E001", "601", "-150", "03/15/2025", "1"};
        const QStringList rewrite{"E001", "601", "850", "03/15/2025", "NUR", ""};
        const QStringList remove{"E001", "601", "850", "03/15/2025"};
        const QStringList manualMonth{"E001", "101", "500", "03/10/2025", "NUR", "", "AUTO", "CLERK"};
        QTest::newRow("adjustment, accumulated") << "accumulated" << "sp_SaveAdjustment" << adjust << kAccumulatedText;
        QTest::newRow("new amount, accumulated") << "accumulated" << "sp_SavePayrollData" << rewrite << kAccumulatedText;
        QTest::newRow("delete, accumulated") << "accumulated" << "sp_DeletePayrollData" << remove << kAccumulatedText;
        QTest::newRow("manual month, accumulated") << "accumulated" << "sp_SavePayrollData" << manualMonth
                                                   << kAccumulatedText;
        QTest::newRow("manual month cash, accumulated") << "accumulated" << "sp_SavePayrollData_Cash" << manualMonth
                                                        << kAccumulatedText;
        QTest::newRow("adjustment of another period's line")
            << "moved" << "sp_SaveAdjustment" << adjust
            << "The line of 601 belongs to the payroll period of 03/15/2025, not to the current one (03/31/2025).";
        const QString otherPeriod = QStringLiteral("01/15/2019 is not a payroll date of the current period (03/15/2025). "
                                                   "Month data takes the current period's lines only; enter an earlier "
                                                   "period's line into the year data.");
        const QStringList manualOld{"E001", "101", "500", "01/15/2019", "NUR", "", "AUTO", "CLERK"};
        QTest::newRow("manual month of another period") << "open" << "sp_SavePayrollData" << manualOld << otherPeriod;
        QTest::newRow("manual month cash of another period") << "open" << "sp_SavePayrollData_Cash" << manualOld
                                                             << otherPeriod;
        const QString yearFirst = QStringLiteral("You are only allowed to enter manual data for the PAYROLL YEAR after "
                                                 "accumulation. Data has NOT been saved.");
        QTest::newRow("manual year inside the open half")
            << "open" << "sp_SavePayrollDataYear" << QStringList{"E001", "101", "500", "03/01/2025", "NUR", "", "AUTO", "CLERK"}
            << yearFirst;
        QTest::newRow("manual year after the open half")
            << "open" << "sp_SavePayrollDataYear_Cash"
            << QStringList{"E001", "101", "500", "04/30/2025", "NUR", "", "OR-1", "CLERK"} << yearFirst;
        QTest::newRow("manual year of a closed year")
            << "closed" << "sp_SavePayrollDataYear" << QStringList{"E001", "101", "500", "12/31/2024", "NUR", "", "AUTO", "CLERK"}
            << "The payroll year 2024 is already closed.";
        QTest::newRow("manual year cash of a closed year")
            << "closed" << "sp_SavePayrollDataYear_Cash"
            << QStringList{"E001", "101", "500", "12/15/2024", "NUR", "", "OR-1", "CLERK"}
            << "The payroll year 2024 is already closed.";
        // The line tables keep no checks of their own: manual entry holds what the clerk sends.
        QTest::newRow("manual month cash, O.R. number too long")
            << "open" << "sp_SavePayrollData_Cash"
            << QStringList{"E001", "101", "500", "03/15/2025", "NUR", "", "OR-123456789012345678", "CLERK"}
            << "O.R. Number is longer than 20 characters. Nothing was saved.";
        QTest::newRow("manual month, user too long")
            << "open" << "sp_SavePayrollData"
            << QStringList{"E001", "101", "500", "03/15/2025", "NUR", "", "AUTO", QString(31, u'C')}
            << "User is longer than 30 characters. Nothing was saved.";
        QTest::newRow("manual year, section too long")
            << "open" << "sp_SavePayrollDataYear"
            << QStringList{"E001", "101", "500", "02/28/2025", "NUR", "SECTION0001", "AUTO", "CLERK"}
            << "Section is longer than 10 characters. Nothing was saved.";
        QTest::newRow("manual year cash, department too long")
            << "open" << "sp_SavePayrollDataYear_Cash"
            << QStringList{"E001", "101", "500", "02/28/2025", "NURSING0001", "", "OR-1", "CLERK"}
            << "Department is longer than 10 characters. Nothing was saved.";
    }
    void periodRefusals()
    {
        QFETCH(QString, state);
        QFETCH(QString, procedure);
        QFETCH(QStringList, args);
        QFETCH(QString, text);
        setUpProcessed();
        if (state == u"accumulated")
            profile(QStringLiteral("AccumulationStatus = 1"));
        if (state == u"moved")
            setPeriod(kFirst, QDate(2025, 3, 31), false);
        if (state == u"closed")
            exec(QStringLiteral("INSERT INTO tbhYearEnd (CompanyCode, TaxYear) VALUES ('', 2024)"));
        db::Values values;
        for (const QString &a : args)
            values << a;
        expectRefusal(procedure, values, text);
    }

    // Manual entry's statements by the options, the cash box and the month or year choice: the table
    // the entry lands in, and the twin table emptied of it.
    void manualMatrix_data()
    {
        QTest::addColumn<bool>("cashInMonth");
        QTest::addColumn<bool>("cashEntry");
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("year");
        QTest::addColumn<QString>("procedure");
        QTest::addColumn<QString>("lands");
        QTest::addColumn<QString>("emptied");
        QTest::addColumn<int>("cashFlag");
        QTest::newRow("no option, month") << false << false << false << false << "sp_SavePayrollData" << "tbpDataMonth" << ""
                                          << 0;
        QTest::newRow("no option, year") << false << false << true << true << "sp_SavePayrollDataYear" << "tbpDataYear"
                                         << "" << 0;
        QTest::newRow("cash in month, ticked") << true << false << true << false << "sp_SavePayrollData" << "tbpDataMonth"
                                               << "" << 1;
        QTest::newRow("both options follow the cash in month") << true << true << true << true << "sp_SavePayrollDataYear"
                                                               << "tbpDataYear" << "" << 1;
        QTest::newRow("O.R. option, ticked, month") << false << true << true << false << "sp_SavePayrollData_Cash"
                                                    << "tbpDataMonth_Cash" << "tbpDataMonth" << 1;
        QTest::newRow("O.R. option, unticked, month") << false << true << false << false << "sp_SavePayrollData"
                                                      << "tbpDataMonth" << "tbpDataMonth_Cash" << 0;
        QTest::newRow("O.R. option, ticked, year") << false << true << true << true << "sp_SavePayrollDataYear_Cash"
                                                   << "tbpDataYear_Cash" << "tbpDataYear" << 1;
        QTest::newRow("O.R. option, unticked, year") << false << true << false << true << "sp_SavePayrollDataYear"
                                                     << "tbpDataYear" << "tbpDataYear_Cash" << 0;
    }
    void manualMatrix()
    {
        QFETCH(bool, cashInMonth);
        QFETCH(bool, cashEntry);
        QFETCH(bool, ticked);
        QFETCH(bool, year);
        QFETCH(QString, procedure);
        QFETCH(QString, lands);
        QFETCH(QString, emptied);
        QFETCH(int, cashFlag);
        setUpProcessed();
        const adjustments::ManualSavePlan plan = adjustments::planManualSave(cashInMonth, cashEntry, ticked, year);
        QCOMPARE(plan.procedure, procedure);
        QCOMPARE(plan.deleteFrom, emptied);
        const QString date = year ? QStringLiteral("02/28/2025") : QStringLiteral("03/15/2025");
        if (!emptied.isEmpty())
            addLine(emptied, QStringLiteral("E001"), QDate::fromString(date, QStringLiteral("MM/dd/yyyy")), "101", "999");
        db::Values args{QStringLiteral("E001"), QStringLiteral("101"), QStringLiteral("1250.50"), date,
                        QStringLiteral("NUR"), QString(), plan.orNumber ? QStringLiteral("OR-9") : QStringLiteral("AUTO"),
                        QStringLiteral("CLERK")};
        if (plan.cashFlag)
            args << (ticked ? QStringLiteral("1") : QStringLiteral("0"));
        {
            db::Transaction tx(d());
            if (!plan.deleteFrom.isEmpty())
                call(QStringLiteral("manual.deleteLine"), {plan.deleteFrom, QStringLiteral("E001"), date, QStringLiteral("101")});
            call(plan.procedure, args);
            tx.commit();
        }
        for (const char *table : {"tbpDataMonth", "tbpDataMonth_Cash", "tbpDataYear", "tbpDataYear_Cash"}) {
            const QString t = QLatin1String(table);
            const qint64 n = integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = '101'").arg(t));
            QCOMPARE(n, t == lands ? 1 : 0);
        }
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM %1 WHERE Code = '101'").arg(lands)), dec("1250.50"));
        QCOMPARE(integer(QStringLiteral("SELECT IsCash FROM %1 WHERE Code = '101'").arg(lands)), cashFlag);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = '101' AND Source = 'M' AND EncodedBy = "
                                        "'CLERK'")
                             .arg(lands)),
                 1);
        if (!year)
            QCOMPARE(netPay(), lands == u"tbpDataMonth" ? dec("14672.96") : dec("13422.46"));
        else // a year line belongs to the half window of its date
            QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Code = '101' AND PeriodDate = ?").arg(lands),
                             {QDate(2025, 2, 28)}),
                     1);
    }

    // The save of a manual entry replaces the line of its key (never adds to it), and a save that
    // fails after the deletion from the twin table leaves both tables whole.
    void manualSaveReplacesAndFailsWhole()
    {
        setUpProcessed();
        const db::Values args{QStringLiteral("E001"), QStringLiteral("001"), QStringLiteral("16000"),
                              QStringLiteral("03/15/2025"), QStringLiteral("NUR"), QString(), QStringLiteral("AUTO"),
                              QStringLiteral("CLERK")};
        call(QStringLiteral("sp_SavePayrollData"), args);
        QCOMPARE(amount(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Code = '001'")), dec("16000"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataMonth WHERE Code = '001'")), 1);

        addLine(QStringLiteral("tbpDataMonth_Cash"), QStringLiteral("E001"), kFirst, "101", "250");
        const QString before = snapshot();
        try {
            db::Transaction tx(d());
            call(QStringLiteral("manual.deleteLine"),
                 {QStringLiteral("tbpDataMonth_Cash"), QStringLiteral("E001"), QStringLiteral("03/15/2025"),
                  QStringLiteral("101")});
            QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataMonth_Cash")), 0);
            call(QStringLiteral("sp_SavePayrollData"), {QStringLiteral("NOBODY"), QStringLiteral("101"), QStringLiteral("1"),
                                                        QStringLiteral("03/15/2025"), QStringLiteral("NUR"), QString(),
                                                        QStringLiteral("AUTO"), QStringLiteral("CLERK")});
            QFAIL("an unknown employee was saved");
        } catch (const Refusal &r) {
            QCOMPARE(r.text(), QStringLiteral("Employee NOBODY does not exist."));
        }
        QCOMPARE(snapshot(), before);

        // A table name from outside the fixed list is refused.
        expectRefusal(QStringLiteral("manual.deleteLine"),
                      {QStringLiteral("tbcMaster"), QStringLiteral("E001"), QStringLiteral("03/15/2025"), QStringLiteral("101")},
                      QStringLiteral("TBCMASTER is not a table of payroll lines."));
    }

    // E19 and E20 through the reads of the annual adjustment, computed now and stored.
    void annualTaxOfTheWorkedExamples_data()
    {
        QTest::addColumn<bool>("realTime");
        QTest::newRow("real-time") << true;
        QTest::newRow("stored") << false;
    }
    void annualTaxOfTheWorkedExamples()
    {
        QFETCH(bool, realTime);
        setUpAnnual();
        profile(QStringLiteral("IsTaxDueActual = ?"), {realTime ? 1 : 0});
        const QStringList e19k1{"20000.00", "0.00", "17700.00", "222300.00", "0.00", "0.00",
                                "0.00",     "0.00", "14400.10", "0.00",      "14400.10", "0.00"};
        QCOMPARE(annual(1, QStringLiteral("E006")), e19k1);
        const QStringList e19k2{"20000.00", "0.00", "17700.00", "222300.00", "0.00", "0.00",
                                "0.00",     "0.00", "14400.10", "0.00",      "14400.10", "0.00"};
        QCOMPARE(annual(2, QStringLiteral("E006")), e19k2);
        const QStringList e20k1{"90000.00", "20000.00", "38400.00", "561600.00", "0.00", "0.00",
                                "0.00",     "58820.00", "50250.20", "8569.80",   "0.00", "58820.00"};
        QCOMPARE(annual(1, QStringLiteral("E007")), e20k1);
        QCOMPARE(annual(2, QStringLiteral("E007")), e20k1);
        QCOMPARE(annual(3, QStringLiteral("E007")), QStringList()); // no adjustment yet
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpAnnualTax WHERE Kind IN (1, 2)")), realTime ? 0 : 4);
    }

    // A taxable of 367,171.65 (its tax 17,575.75); the clerk types 370,000.00 as the new taxable (its
    // tax 15 % of 120,000.00 = 18,000.00) and 17,725.75 as the new tax due, and the window sends what
    // each differs from the computed taxable and from the tax on the new taxable. After the save the
    // computed column is what it was, the new tax due is what was typed, and the annual forms carry
    // that tax due and no withholding that no line holds.
    void typedNewTaxDueHolds_data()
    {
        QTest::addColumn<bool>("realTime");
        QTest::newRow("real-time") << true;
        QTest::newRow("stored") << false;
    }
    void typedNewTaxDueHolds()
    {
        QFETCH(bool, realTime);
        const QString e = QStringLiteral("E008");
        setPeriod(QDate(2025, 12, 15), QDate(2025, 12, 31), false, 1);
        addEmployee(e, "30000");
        addPeriod(QDate(2025, 6, 30));
        addAccumulatedLine(e, QDate(2025, 6, 30), "001", "367171.65");
        profile(QStringLiteral("IsTaxDueActual = ?"), {realTime ? 1 : 0});
        const QStringList before = annual(2, e);
        QCOMPARE(before.value(3), QStringLiteral("367171.65"));
        QCOMPARE(before.value(7), QStringLiteral("17575.75"));
        const Rowset tax = call(QStringLiteral("annualtax.tableTaxDue"),
                                {QStringLiteral("12/15/2025"), QStringLiteral("0.00"), QStringLiteral("370000.00"),
                                 QStringLiteral("0.00"), QStringLiteral("0.00")});
        QCOMPARE(tax.amount(0, 0), dec("18000"));

        db::Values args{e, QStringLiteral("12/15/2025")};
        for (const char *v : {"0", "0", "0", "2828.35", "0", "0", "-274.25", "0", "0", "0", "0"})
            args << QString::fromLatin1(v);
        call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
        QCOMPARE(annual(2, e), before);
        const QStringList k3 = annual(3, e);
        QCOMPARE((dec(qPrintable(before.value(3))) + dec(qPrintable(k3.value(3)))).toString(2), QStringLiteral("370000.00"));
        QCOMPARE(amount(QStringLiteral("SELECT TaxDue FROM vwAnnualTaxSettled WHERE Empnum = ? AND TaxYear = 2025"), {e}),
                 dec("17725.75"));
        QCOMPARE(amount(QStringLiteral("SELECT Withheld FROM vwAnnualTaxSettled WHERE Empnum = ? AND TaxYear = 2025"), {e}),
                 Decimal());
    }

    // The figures the clerk types for a previous employer (taxable 150,000.00, a tax due of 30,000.00,
    // his withholding 30,000.00 in Jan-Nov and in the withholding as adjusted) leave the computed
    // column as the lines give it, and the annual forms carry this employer's withholding as its lines
    // hold it (25A), the previous employer's apart (25B) and the two together (26).
    void previousEmployerOnTheForms()
    {
        setUpAnnual();
        profile(QStringLiteral("IsTaxDueActual = 0"));
        const QString e = QStringLiteral("E007");
        const QStringList k1 = annual(1, e);
        const QStringList k2 = annual(2, e);
        db::Values args{e, QStringLiteral("12/15/2025")};
        for (const char *v : {"0", "0", "0", "150000", "0", "0", "30000", "30000", "0", "0", "30000"})
            args << QString::fromLatin1(v);
        call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
        QCOMPARE(annual(1, e), k1);
        QCOMPARE(annual(2, e), k2);
        QCOMPARE(amount(QStringLiteral("SELECT PaidForDec FROM tbpAnnualTax WHERE Empnum = ? AND Kind = 2"), {e}),
                 dec("8569.80"));
        // This employer withheld 22 x 2,284.10 + 2,284.10 + 6,285.70 = 58,820.00 (its lines); the tax
        // due is the table's on 731,600.00 (22,500 + 20 % of 331,600 = 88,820.00) plus the 30,000.00 typed.
        const Rowset settled = d().query(QStringLiteral("SELECT TaxDue, Withheld, PrevWithheld, WithheldJanNov, WithheldDec, "
                                                        "Refund FROM vwAnnualTaxSettled WHERE Empnum = ? AND TaxYear = 2025"),
                                         {e}, QList<db::Column>(6, col("v", ColumnType::Numeric)));
        QCOMPARE(settled.size(), 1);
        const Decimal present = settled.amount(0, 1) - settled.amount(0, 2);
        QCOMPARE(present, dec("58820"));
        QCOMPARE(settled.amount(0, 3) + settled.amount(0, 4) - settled.amount(0, 5), present);
        QCOMPARE(settled.amount(0, 2), dec("30000"));
        QCOMPARE(settled.amount(0, 1), dec("88820"));
        QCOMPARE(settled.amount(0, 0), dec("118820"));
    }

    // No item of the year as adjusted goes below zero: an adjustment that takes one there is refused,
    // naming the employee and the item, and nothing is saved. A downward correction within the item is
    // this employer's own figure on the forms, never a negative previous employer's.
    void noItemOfTheYearBelowZero_data()
    {
        QTest::addColumn<int>("argument"); // the place among the eleven amounts of the save
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("refused"); // the item's line of the refusal; "" = saved
        QTest::newRow("taxable salaries past zero")
            << 3 << "-600000" << "Taxable Salaries & Other Income: 561,600.00 - 600,000.00 = -38,400.00";
        QTest::newRow("tax due past zero") << 6 << "-60000" << "Tax Due ( Jan - Dec ): 58,820.00 - 60,000.00 = -1,180.00";
        QTest::newRow("a refund taken below none") << 9 << "-1" << "Overwithheld ( Tax Refunded ): 0.00 - 1.00 = -1.00";
        QTest::newRow("non-taxable 13th month past zero")
            << 1 << "-90000.01" << "Non-Taxable 13th Month & Other Benefits: 90,000.00 - 90,000.01 = -0.01";
        QTest::newRow("taxable salaries corrected downward") << 3 << "-10000" << "";
        QTest::newRow("non-taxable 13th month to zero") << 1 << "-90000" << "";
    }
    void noItemOfTheYearBelowZero()
    {
        QFETCH(int, argument);
        QFETCH(QString, amount);
        QFETCH(QString, refused);
        setUpAnnual();
        profile(QStringLiteral("IsTaxDueActual = 0"));
        const QString e = QStringLiteral("E007");
        annual(2, e); // stores kinds 1 and 2
        db::Values args{e, QStringLiteral("12/15/2025")};
        for (int i = 0; i < 11; ++i)
            args << (i == argument ? amount : QStringLiteral("0"));
        if (!refused.isEmpty()) {
            expectRefusal(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args,
                          QStringLiteral("Employee # E007: the adjustment takes below zero\n") + refused
                              + QStringLiteral("\n\nNo item of the year may go below zero: an adjustment may lower an "
                                               "item at most to zero, as a correction of this hospital's own figure. "
                                               "Nothing was saved."));
            return;
        }
        call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
        // On the forms the correction lowers this employer's figure; no previous employer appears.
        const Rowset forms = d().query(QStringLiteral("SELECT NonTax13th, Taxable13th, Contributions, TaxableBasic, "
                                                      "NonTaxOther, PrevNonTax13th, PrevTaxable13th, PrevContributions, "
                                                      "PrevTaxableBasic, PrevNonTaxOther FROM vwAnnualTaxOnForms WHERE "
                                                      "Empnum = ? AND TaxYear = 2025"),
                                       {e}, QList<db::Column>(10, col("v", ColumnType::Numeric)));
        QCOMPARE(forms.size(), 1);
        const QStringList computed{"90000", "20000", "38400", "561600", "0"};
        for (int item = 0; item < 5; ++item) {
            // The save's place of each of items 1-5: item 2 comes first.
            const int place = item == 0 ? 1 : item == 1 ? 0 : item;
            const Decimal expected = dec(qPrintable(computed.at(item))) + (place == argument ? dec(qPrintable(amount)) : Decimal());
            QCOMPARE(forms.amount(0, item), expected);
            QCOMPARE(forms.amount(0, 5 + item), Decimal());
        }
    }

    // A save after the year's last payroll is accumulated says that no payroll settles the year any
    // more, with the New tax due and the withholding; before that accumulation it says nothing more
    // (the half is marked to process again). The year end then names the employee before its question.
    void adjustmentAfterTheYearsLastAccumulation()
    {
        setUpAnnual();
        profile(QStringLiteral("IsTaxDueActual = 0"));
        const QString e = QStringLiteral("E007");
        annual(2, e);
        const Rowset settledBefore = call(QStringLiteral("yearend.unsettledEmployees"), {QStringLiteral("12/15/2025")});
        QCOMPARE(settledBefore.size(), 0);
        db::Values args{e, QStringLiteral("12/15/2025")};
        // 10,000.00 less taxable: the tax due on 571,600.00 is 22,500 + 20 % of 171,600 = 56,820.00,
        // where 58,820.00 was withheld.
        for (const char *v : {"0", "0", "0", "-10000", "0", "0", "0", "0", "0", "0", "0"})
            args << QString::fromLatin1(v);
        const Rowset saved = call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.text(0, 0),
                 QStringLiteral("WARNING! The year's last payroll, %1, is already accumulated: the year's settlement (the "
                                "withholding or refund of its last payroll) no longer follows this adjustment. Employee # "
                                "E007's New tax due is 56,820.00 and 58,820.00 is withheld for the year: the 2,000.00 "
                                "overwithheld is settled by no payroll.")
                     .arg(core::formatLongDate(QDate(2025, 12, 31))));
        const Rowset unsettled = call(QStringLiteral("yearend.unsettledEmployees"), {QStringLiteral("12/15/2025")});
        QCOMPARE(unsettled.size(), 1);
        QCOMPARE(unsettled.text(0, 0), e);
        QCOMPARE(unsettled.amount(0, 2), dec("56820"));
        QCOMPARE(unsettled.amount(0, 3), dec("58820"));

        // Before the year's last half is accumulated its run settles the year: no warning.
        exec(QStringLiteral("UPDATE tbhPayrollPeriod SET AccumulatedAt = NULL WHERE PeriodDate = ?"), {QDate(2025, 12, 31)});
        const Rowset before = call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
        QCOMPARE(before.size(), 1);
        QCOMPARE(before.text(0, 0), QString());
    }

    void previousEmployerAsAdjustments()
    {
        setUpAnnual();
        profile(QStringLiteral("IsTaxDueActual = 0"));
        annual(2, QStringLiteral("E007")); // stores kinds 1 and 2
        db::Values args{QStringLiteral("E007"), QStringLiteral("12/15/2025")};
        // Items 2, 1, 3, 4, 5, 6, 8, 9, 10, 11, 12: item 4 and item 9 carry the previous employer's,
        // typed alone: the tax due as adjusted is the table's on the two employers' pay (78,820 on
        // 681,600).
        for (const char *v : {"0", "0", "0", "100000", "0", "0", "0", "12000", "0", "0", "0"})
            args << QString::fromLatin1(v);
        call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), args);
        const QStringList k3 = annual(3, QStringLiteral("E007"));
        QCOMPARE(k3.value(3), QStringLiteral("100000.00"));
        QCOMPARE(k3.value(8), QStringLiteral("12000.00"));
        const QStringList k2 = annual(2, QStringLiteral("E007"));
        QCOMPARE(k2.value(7), QStringLiteral("58820.00"));  // tax due on this employer's pay
        QCOMPARE(k2.value(9), QStringLiteral("8569.80"));   // December, as the lines settle it
        QCOMPARE(k2.value(11), QStringLiteral("58820.00")); // withheld as adjusted
        QCOMPARE(amount(QStringLiteral("SELECT TaxDue FROM vwAnnualTaxSettled WHERE Empnum = 'E007' AND TaxYear = 2025")),
                 dec("78820"));
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhAuditLog WHERE Action = "
                                        "'sp_SaveEmployeeAnnualTaxAdjustment'")),
                 1);
        // Real-time reading agrees with what the save stored.
        profile(QStringLiteral("IsTaxDueActual = 1"));
        QCOMPARE(annual(2, QStringLiteral("E007")), k2);

        // Stored figures, a line added since they were read: a save computes the Computed column
        // from the Actual column shown, so with no adjustment the two read the same periods.
        profile(QStringLiteral("IsTaxDueActual = 0"));
        const QStringList k1 = annual(1, QStringLiteral("E007"));
        addLine(QStringLiteral("tbpDataYear"), QStringLiteral("E007"), QDate(2025, 11, 30), "505", "30000",
                QStringLiteral("S"));
        db::Values none{QStringLiteral("E007"), QStringLiteral("12/15/2025")};
        for (int i = 0; i < 11; ++i)
            none << QStringLiteral("0");
        call(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), none);
        QCOMPARE(annual(1, QStringLiteral("E007")), k1);
        QCOMPARE(annual(2, QStringLiteral("E007")), k1);

        QStringList unknown{"NOBODY", "12/15/2025"};
        db::Values bad;
        for (const QString &a : unknown)
            bad << a;
        for (int i = 0; i < 11; ++i)
            bad << QStringLiteral("0");
        expectRefusal(QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), bad,
                      QStringLiteral("Employee NOBODY does not exist."));
    }
};

QTEST_GUILESS_MAIN(AdjustmentsTest)
#include "adjustments_dbtest.moc"
