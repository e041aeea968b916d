// The half-month pay of one employee, on the government tables and pay codes as the database seeds
// them: the worked examples of the design as golden cases (every figure), the statutory brackets at
// their edges, the withholding columns, and the collection rule of standing items.

#include "database/payroll/employeehalf.h"
#include "database/procedures/payroll_run.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

#include <map>

using core::Decimal;
using payroll::AnnualTaxItems;
using payroll::EarnedLine;
using payroll::EmployeeInput;
using payroll::EmployeePeriodData;
using payroll::PayCode;
using payroll::PayLine;
using payroll::PayResult;
using payroll::PeriodInput;
using payroll::RuleTables;
using payroll::RunError;
using payroll::Split;
using payroll::StoreItem;
using payroll::WorkUnits;
using payroll::collectStoreItem;
using payroll::collectionSlots;
using payroll::computeEmployeeHalf;
using payroll::round2;
using payroll::split2;

namespace {

// "code:amount" of each line, in code order (amounts with two decimals).
QString summary(const QList<PayLine> &lines)
{
    std::map<QString, Decimal> byCode;
    for (const PayLine &l : lines)
        byCode[l.code] += l.amount;
    QStringList parts;
    for (const auto &[code, amount] : byCode)
        parts << code + u':' + amount.toString(2);
    return parts.join(u' ');
}

const PayLine *lineOf(const PayResult &r, const char *code)
{
    for (const PayLine &l : r.lines)
        if (l.code == QLatin1String(code))
            return &l;
    return nullptr;
}

// E1's nurse: monthly-paid 35,000.00 with the rates as the employee file stores them.
EmployeeInput nurse()
{
    EmployeeInput e;
    e.empNum = QStringLiteral("N001");
    e.taxStatus = QStringLiteral("S");
    e.departmentCode = QStringLiteral("NUR");
    e.salarySchemeCode = QStringLiteral("M");
    e.reportGroupCode = QStringLiteral("R");
    e.monthRate = dec("35000");
    e.dayRate = dec("1609.20");
    e.hourRate = dec("201.15");
    e.minuteRate = dec("3.35");
    return e;
}

EmployeeInput monthlyPaid(const char *monthRate)
{
    EmployeeInput e = nurse();
    e.monthRate = dec(monthRate);
    e.dayRate = e.hourRate = e.minuteRate = Decimal();
    return e;
}

PeriodInput halfOf(const QDate &d)
{
    PeriodInput p;
    p.runDate = d;
    p.periodDate = d;
    p.firstHalf = d.day() == 15;
    return p;
}

WorkUnits units(const char *code, const char *days, const char *hours = "0", const char *minutes = "0")
{
    return {QString::fromLatin1(code), {}, dec(days), dec(hours), dec(minutes), std::nullopt, std::nullopt};
}

} // namespace

class EmployeeHalfTest : public QObject {
    Q_OBJECT

    RuleTables m_rules;

    PayResult run(const EmployeeInput &e, const PeriodInput &p, const EmployeePeriodData &d = {})
    {
        return computeEmployeeHalf(e, p, m_rules, d);
    }

    void expect(const PayResult &r, const char *lines, const char *net)
    {
        QCOMPARE(summary(r.lines), QString::fromLatin1(lines));
        QCOMPARE(r.netPay.toString(2), QString::fromLatin1(net));
    }

    void addCode(PayCode c, const char *role = nullptr)
    {
        m_rules.codes.addCode(c);
        if (role)
            m_rules.codes.addRole(QString::fromLatin1(role), c.code);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        TestDatabase database;
        database.migrate();
        m_rules = database::payrollrun::loadRunRules(database.db(), date(2025, 3, 15));
        // The site's own codes the examples use: de minimis rice subsidy (paid both halves, and a
        // second-half one), a taxable transport allowance; union dues at 1 % of the monthly rate.
        PayCode rice{QStringLiteral("RICE"), QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("E"),
                     QStringLiteral("C"), QStringLiteral("X")};
        rice.maximum = dec("2000");
        addCode(rice);
        rice.code = QStringLiteral("RICE2");
        rice.payScheme = QStringLiteral("S");
        addCode(rice);
        PayCode transport{QStringLiteral("TRANSPO"), QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("E"),
                          QStringLiteral("C"), QStringLiteral("X")};
        addCode(transport);
        PayCode dues = *m_rules.codes.find(QStringLiteral("306"));
        dues.rate = dec("0.01");
        addCode(dues);
        PayCode loan = *m_rules.codes.find(QStringLiteral("607"));
        loan.payScheme = QStringLiteral("B");
        addCode(loan);
    }

    void roundingAndSplit()
    {
        QCOMPARE(round2(dec("-1.005")), dec("-1.01"));
        QCOMPARE(round2(dec("1.005")), dec("1.01"));
        const Split s = split2(dec("35000.01"));
        QCOMPARE(s.first, dec("17500.01"));
        QCOMPARE(s.second, dec("17500.00"));
    }

    // E1, E2: the nurse's two halves of March; the month's shares come out whole.
    void nurseBothHalves()
    {
        const PayResult first = run(nurse(), halfOf(date(2025, 3, 15)));
        expect(first, "001:17500.00 301:500.00 302:437.50 303:100.00 304:850.58 305:375.00 351:1000.00 352:437.50 "
                      "353:100.00 354:15.00 355:750.00",
               "15236.92");
        QCOMPARE(lineOf(first, "301")->rate, dec("35000"));
        QCOMPARE(lineOf(first, "302")->rate, dec("35000"));
        QCOMPARE(lineOf(first, "303")->rate, dec("10000"));
        QCOMPARE(lineOf(first, "304")->rate, dec("16087.50"));
        QCOMPARE(lineOf(first, "001")->rate, dec("35000"));
        QCOMPARE(lineOf(first, "001")->departmentCode, QStringLiteral("NUR"));

        EmployeePeriodData second;
        second.otherHalfLines = first.lines;
        expect(run(nurse(), halfOf(date(2025, 3, 31)), second),
               "001:17500.00 301:500.00 302:437.50 303:100.00 304:850.58 305:375.00 351:1000.00 352:437.50 "
               "353:100.00 354:15.00 355:750.00",
               "15236.92");
    }

    // E3: monthly contribution cycles, with the semi-monthly or the monthly tax cycle.
    void cycleVariants_data()
    {
        QTest::addColumn<QString>("taxCycle");
        QTest::addColumn<QString>("firstLines");
        QTest::addColumn<QString>("firstNet");
        QTest::addColumn<QString>("secondLines");
        QTest::addColumn<QString>("secondNet");
        const char *second = "001:17500.00 301:1000.00 302:875.00 303:200.00 304:%1 305:750.00 351:2000.00 "
                             "352:875.00 353:200.00 354:30.00 355:1500.00";
        QTest::newRow("E3a semi-monthly tax") << "S" << "001:17500.00 304:1104.10" << "16395.90"
                                              << QString::fromLatin1(second).arg(QStringLiteral("638.70"))
                                              << "14036.30";
        QTest::newRow("E3b monthly tax") << "M" << "001:17500.00" << "17500.00"
                                         << QString::fromLatin1(second).arg(QStringLiteral("1701.30"))
                                         << "12973.70";
    }
    void cycleVariants()
    {
        QFETCH(QString, taxCycle);
        QFETCH(QString, firstLines);
        QFETCH(QString, firstNet);
        QFETCH(QString, secondLines);
        QFETCH(QString, secondNet);
        PeriodInput p = halfOf(date(2025, 3, 15));
        p.gsisCycle = p.pagibigCycle = QStringLiteral("M");
        p.taxCycle = taxCycle;
        const PayResult first = run(nurse(), p);
        QCOMPARE(summary(first.lines), firstLines);
        QCOMPARE(first.netPay.toString(2), firstNet);
        PeriodInput p2 = p;
        p2.runDate = p2.periodDate = date(2025, 3, 31);
        p2.firstHalf = false;
        EmployeePeriodData d;
        d.otherHalfLines = first.lines;
        const PayResult second = run(nurse(), p2, d);
        QCOMPARE(summary(second.lines), secondLines);
        QCOMPARE(second.netPay.toString(2), secondNet);
    }

    // E4: a daily-paid employee's entered units, each priced once on the day's 800 (the stored hour's
    // and minute's rates, 100 and 1.67, are not what prices them): 6 h 30 min of overtime is
    // 800 x 1.25 x 390 / 480 = 812.50, 45 minutes late 800 x 45 / 480 = 75.00.
    void dailyPaidUnits()
    {
        EmployeeInput e = nurse();
        e.salarySchemeCode = QStringLiteral("D");
        e.monthRate = e.dayRate = dec("800");
        e.hourRate = dec("100");
        e.minuteRate = dec("1.67");
        EmployeePeriodData d;
        d.units = {units("001", "11"),          units("002", "2"),      units("010", "0", "0", "45"),
                   units("012", "0", "1"),      units("008", "0", "6", "30"), units("005", "0", "4"),
                   units("022", "1")};
        const PayResult r = run(e, halfOf(date(2025, 3, 15)), d);
        expect(r, "001:8800.00 002:0.00 005:40.00 008:812.50 010:75.00 012:100.00 022:1600.00 301:500.00 "
                  "302:215.63 303:100.00 305:50.00 351:1000.00 352:215.63 353:100.00 354:15.00 355:100.00",
               "10211.87");
        QCOMPARE(lineOf(r, "002")->days, dec("2"));
        QCOMPARE(lineOf(r, "008")->rate, dec("125"));
        QCOMPARE(lineOf(r, "022")->rate, dec("1600"));
        QCOMPARE(lineOf(r, "301")->rate, dec("22000"));
        QCOMPARE(lineOf(r, "302")->rate, dec("17250"));
        QVERIFY(!lineOf(r, "304"));
    }

    // E5: a minimum wage earner withholds nothing; the same pay under status "S" does; the second
    // half reports the rice subsidy above its ceiling. His 16 hours of overtime are priced on the
    // day's 695: 695 x 1.25 x 16 / 8 = 1,737.50 (the stored hour's rate 86.88 would pay 1,737.60).
    void minimumWageEarner_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("net");
        QTest::newRow("MWE") << "MWE" << "" << "13018.62";
        QTest::newRow("single") << "S" << "202.74" << "12815.88";
    }
    void minimumWageEarner()
    {
        QFETCH(QString, status);
        QFETCH(QString, tax);
        QFETCH(QString, net);
        EmployeeInput e = nurse();
        e.taxStatus = status;
        e.salarySchemeCode = QStringLiteral("D");
        e.monthRate = e.dayRate = dec("695");
        e.hourRate = dec("86.88");
        e.minuteRate = Decimal();
        EmployeePeriodData d;
        d.units = {units("001", "13"), units("022", "1"), units("008", "0", "16"), units("005", "0", "8")};
        d.allowances = {{QStringLiteral("RICE"), dec("2500"), false}, {QStringLiteral("TRANSPO"), dec("1000"), false}};
        const PayResult r = run(e, halfOf(date(2025, 8, 15)), d);
        QString lines = QStringLiteral("001:9035.00 005:69.50 008:1737.50 022:1390.00 301:500.00 302:225.88 "
                                       "303:100.00 305:137.50 351:1000.00 352:225.88 353:100.00 354:15.00 355:275.00 "
                                       "RICE:1250.00 TRANSPO:500.00");
        if (!tax.isEmpty())
            lines.replace(QStringLiteral("305:137.50"), QStringLiteral("304:") + tax + QStringLiteral(" 305:137.50"));
        QCOMPARE(summary(r.lines), lines);
        QCOMPARE(r.netPay.toString(2), net);

        EmployeePeriodData d2 = d;
        d2.otherHalfLines = r.lines;
        const PayResult second = run(e, halfOf(date(2025, 8, 31)), d2);
        QCOMPARE(lineOf(second, "991")->amount, dec("500"));
        QCOMPARE(lineOf(second, "302")->amount, dec("225.87"));
        QCOMPARE(lineOf(second, "352")->amount, dec("225.87"));
    }

    // E6: a high earner at every ceiling.
    void highEarner()
    {
        expect(run(monthlyPaid("150000"), halfOf(date(2025, 3, 15))),
               "001:75000.00 301:500.00 302:1250.00 303:100.00 304:14131.20 305:375.00 351:1000.00 352:1250.00 "
               "353:100.00 354:15.00 355:750.00",
               "58643.80");
    }

    // E7: a loan past its end date collects its balance; an insurance stops at its extended end.
    void storeCollections_data()
    {
        QTest::addColumn<QDate>("runDate");
        QTest::addColumn<QString>("loanBefore");      // earlier collections of the loan
        QTest::addColumn<QString>("insuranceBefore"); // and of the insurance
        QTest::addColumn<QString>("loan");
        QTest::addColumn<QString>("insurance");
        QTest::newRow("06/15 in both delays") << date(2025, 6, 15) << "" << "" << "0.00" << "0.00";
        QTest::newRow("06/30 end reached") << date(2025, 6, 30) << "" << "" << "1000.00" << "250.00";
        QTest::newRow("07/15 last payment") << date(2025, 7, 15) << "1000" << "250" << "600.00" << "0.00";
        QTest::newRow("07/31 paid") << date(2025, 7, 31) << "1000 600" << "250" << "0.00" << "0.00";
    }
    void storeCollections()
    {
        QFETCH(QDate, runDate);
        QFETCH(QString, loanBefore);
        QFETCH(QString, insuranceBefore);
        QFETCH(QString, loan);
        QFETCH(QString, insurance);
        StoreItem l;
        l.code = QStringLiteral("607");
        l.classType = QStringLiteral("L");
        l.amountGranted = dec("12000");
        l.payments = 12;
        l.amortization = dec("1000");
        l.openingPaid = dec("10400");
        l.dateStart = date(2025, 1, 15);
        l.dateEnd = date(2025, 6, 30);
        l.delays = {{date(2025, 6, 15), date(2025, 6, 30), u'S'}};
        StoreItem i;
        i.code = QStringLiteral("701");
        i.classType = QStringLiteral("I");
        i.amortization = dec("250");
        i.dateStart = date(2025, 1, 15);
        i.dateEnd = date(2025, 6, 15);
        i.delays = {{date(2025, 6, 15), date(2025, 6, 30), u'E'}};
        for (const QString &a : loanBefore.split(u' ', Qt::SkipEmptyParts))
            l.earlierCollections << *Decimal::parse(a);
        for (const QString &a : insuranceBefore.split(u' ', Qt::SkipEmptyParts))
            i.earlierCollections << *Decimal::parse(a);
        const QList<QDate> dueDates = collectionSlots(QStringLiteral("B"), runDate, false);
        QCOMPARE(collectStoreItem(l, dueDates).amount.toString(2), loan);
        QCOMPARE(collectStoreItem(i, dueDates).amount.toString(2), insurance);
    }

    void loanInPay()
    {
        StoreItem l;
        l.sequenceNum = 7;
        l.code = QStringLiteral("607");
        l.classType = QStringLiteral("L");
        l.amountGranted = dec("12000");
        l.amortization = dec("1000");
        l.openingPaid = dec("10400");
        l.earlierCollections = {dec("1000")};
        EmployeePeriodData d;
        d.storeItems = {l};
        const PayResult r = run(monthlyPaid("20000"), halfOf(date(2025, 7, 15)), d);
        expect(r, "001:10000.00 301:500.00 302:250.00 303:100.00 351:1000.00 352:250.00 353:100.00 354:15.00 "
                  "607:600.00",
               "8550.00");
        QCOMPARE(r.collections.size(), 1);
        QCOMPARE(r.collections.first().sequenceNum, qint64(7));
        QCOMPARE(r.collections.first().amount, dec("600"));
    }

    // E8: absences take the second half below nothing; the employer's EC is refunded by the true-up.
    void negativeSecondHalf()
    {
        const EmployeeInput e = monthlyPaid("20000");
        const PayResult first = run(e, halfOf(date(2025, 3, 15)));
        EmployeePeriodData d;
        d.otherHalfLines = first.lines;
        d.units = {units("002", "6")};
        StoreItem salaryLoan;
        salaryLoan.code = QStringLiteral("601");
        salaryLoan.classType = QStringLiteral("L");
        salaryLoan.amountGranted = dec("30000");
        salaryLoan.amortization = dec("2500");
        StoreItem coop = salaryLoan;
        coop.code = QStringLiteral("607");
        coop.amortization = dec("2000");
        StoreItem canteen;
        canteen.code = QStringLiteral("404");
        canteen.classType = QStringLiteral("D");
        canteen.amortization = dec("1800");
        d.storeItems = {salaryLoan, coop, canteen};
        const PayResult r = run(e, halfOf(date(2025, 3, 31)), d);
        expect(r, "001:10000.00 002:5517.24 301:225.00 302:250.00 303:100.00 351:450.00 352:250.00 353:100.00 "
                  "354:-5.00 404:1800.00 601:2500.00 607:2000.00",
               "-2392.24");
        QCOMPARE(lineOf(r, "002")->rate, dec("919.5402"));
        QCOMPARE(r.collections.size(), 3);
    }

    // E9: union dues, a receivable and a held salary.
    void unionReceivableHold()
    {
        EmployeeInput e = nurse();
        e.computeUnion = true;
        EmployeePeriodData d;
        d.receivables = dec("1500");
        d.salaryHeld = true;
        expect(run(e, halfOf(date(2025, 3, 15)), d),
               "001:17500.00 301:500.00 302:437.50 303:100.00 304:824.33 305:375.00 306:175.00 320:1500.00 "
               "351:1000.00 352:437.50 353:100.00 354:15.00 355:750.00 990:13588.17",
               "13588.17");
    }

    // E10: a monthly period deducts the whole month at once, taxed by the monthly table.
    void monthlyPeriod()
    {
        PeriodInput p = halfOf(date(2025, 3, 15));
        p.monthlyPeriod = true;
        expect(run(nurse(), p),
               "001:35000.00 301:1000.00 302:875.00 303:200.00 304:1701.30 305:750.00 351:2000.00 352:875.00 "
               "353:200.00 354:30.00 355:1500.00",
               "30473.70");
    }

    // E11: a user's adjustment re-applied at its code's step (before the bases), or left out; either
    // way a second run gives the same lines.
    void adjustmentReapplied()
    {
        EmployeePeriodData d;
        d.adjustments.insert(QStringLiteral("001"), dec("500"));
        PeriodInput p = halfOf(date(2025, 3, 15));
        p.reapplyAdjustments = true;
        const PayResult with = run(nurse(), p, d);
        expect(with, "001:18000.00 301:500.00 302:437.50 303:100.00 304:925.58 305:375.00 351:1000.00 352:437.50 "
                     "353:100.00 354:15.00 355:750.00",
               "15661.92");
        QCOMPARE(lineOf(with, "001")->adjustment, dec("500"));
        QCOMPARE(with.appliedAdjustments, QStringList{QStringLiteral("001")});
        QCOMPARE(run(nurse(), p, d).lines, with.lines);

        p.reapplyAdjustments = false;
        const PayResult without = run(nurse(), p, d);
        QCOMPARE(without.lines, run(nurse(), halfOf(date(2025, 3, 15))).lines);
        QVERIFY(without.appliedAdjustments.isEmpty());

        // An adjustment of a code the run does not compute makes a line of its own.
        d.adjustments = {{QStringLiteral("405"), dec("120")}};
        p.reapplyAdjustments = true;
        const PayResult own = run(nurse(), p, d);
        QCOMPARE(lineOf(own, "405")->amount, dec("120"));
        QCOMPARE(lineOf(own, "405")->source, QChar(u'A'));
        QCOMPARE(own.netPay, dec("15236.92") - dec("120"));
    }

    // E12: the de minimis excess joins the other benefits; only the part above the ceiling is taxed.
    void benefitsCeiling_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("net");
        QTest::newRow("ceiling just reached") << "89500" << "850.58" << "17736.92";
        QTest::newRow("ceiling crossed by 300") << "89800" << "895.58" << "17691.92";
    }
    void benefitsCeiling()
    {
        QFETCH(QString, before);
        QFETCH(QString, tax);
        QFETCH(QString, net);
        EmployeePeriodData d;
        d.otherHalfLines = run(nurse(), halfOf(date(2025, 3, 15))).lines;
        d.allowances = {{QStringLiteral("RICE2"), dec("2500"), false}};
        d.yearLines = {{QStringLiteral("505"), date(2025, 2, 28), date(2025, 2, 28), *Decimal::parse(before)}};
        const PayResult r = run(nurse(), halfOf(date(2025, 3, 31)), d);
        QCOMPARE(lineOf(r, "991")->amount, dec("500"));
        QCOMPARE(lineOf(r, "RICE2")->amount, dec("2500"));
        QCOMPARE(lineOf(r, "304")->amount.toString(2), tax);
        QCOMPARE(r.netPay.toString(2), net);
    }

    // E19, E20: the employee's last period settles the year: a refund capped at this employer's
    // withholding, or the additional tax. A previous employer's taxable pay and withholding typed alone
    // as adjustments are taxed with this employer's (the law's rule for successive employers in one
    // year), by the annual table: this employer's taxable 581,600.00 (taxable benefits 20,000.00 and
    // salaries 561,600.00), withheld through December 15 23 x 2,284.10 = 52,534.30.
    // - 100,000.00 and 12,000.00: 681,600.00 taxed 22,500 + 20 % of 281,600 = 78,820.00; December 31
    //   withholds 78,820.00 - 52,534.30 - 12,000.00 = 14,285.70.
    // - 300,000.00 and 45,000.00: 881,600.00 taxed 102,500 + 25 % of 81,600 = 122,900.00; December 31
    //   withholds 122,900.00 - 52,534.30 - 45,000.00 = 25,365.70 (taxed on this employer's pay alone,
    //   58,820.00, the previous employer's withholding would come back as a refund of 38,714.30).
    // - 100,000.00 and 12,000.00 typed as the clerk fills the form's year, the 12,000.00 also in the
    //   withholding as adjusted (Jan-Nov plus December less the refund): the same 14,285.70; what the
    //   year's withholding items say was withheld is no tax still to withhold.
    void yearEndAdjustment_data()
    {
        QTest::addColumn<QString>("monthRate");
        QTest::addColumn<bool>("resigns");
        QTest::addColumn<QString>("previousEmployer"); // his taxable pay, his withholding [, as adjusted]
        QTest::addColumn<QString>("wtax");
        QTest::addColumn<QString>("refund");
        QTest::newRow("E19 resigned: refund") << "40000" << true << "" << "" << "14400.10";
        QTest::newRow("E20 December: additional tax") << "50000" << false << "" << "6285.70" << "";
        QTest::newRow("E20 with a previous employer") << "50000" << false << "100000 12000" << "14285.70" << "";
        QTest::newRow("E20, a previous employer who withheld more than this one's tax")
            << "50000" << false << "300000 45000" << "25365.70" << "";
        QTest::newRow("E20 with a previous employer, his withholding also as adjusted")
            << "50000" << false << "100000 12000 12000" << "14285.70" << "";
    }
    void yearEndAdjustment()
    {
        QFETCH(QString, monthRate);
        QFETCH(bool, resigns);
        QFETCH(QString, previousEmployer);
        QFETCH(QString, wtax);
        QFETCH(QString, refund);
        EmployeeInput e = monthlyPaid(qPrintable(monthRate));
        const QDate last = resigns ? date(2025, 6, 30) : date(2025, 12, 31);
        if (resigns)
            e.dateResigned = last;
        EmployeePeriodData d;
        // Every half of the year before the last one, each paid as the run pays it.
        QList<PayLine> firstHalf;
        for (QDate h = date(2025, 1, 15); h < last;
             h = h.day() == 15 ? QDate(h.year(), h.month(), h.daysInMonth()) : QDate(h.year(), h.month() + 1, 15)) {
            EmployeePeriodData hd;
            if (h.day() != 15)
                hd.otherHalfLines = firstHalf;
            const PayResult r = run(e, halfOf(h), hd);
            if (h.day() == 15)
                firstHalf = r.lines;
            for (const PayLine &l : r.lines)
                d.yearLines << EarnedLine{l.code, h, h, l.amount};
        }
        d.otherHalfLines = firstHalf;
        if (!resigns) {
            // The 13th month and a productivity incentive paid on 12/15 fill the benefits bucket.
            d.yearLines << EarnedLine{QStringLiteral("505"), date(2025, 12, 15), date(2025, 12, 15), dec("50000")}
                        << EarnedLine{QStringLiteral("929"), date(2025, 12, 15), date(2025, 12, 15), dec("60000")};
        }
        if (!previousEmployer.isEmpty()) {
            // His pay and his withholding, as the clerk types them; no tax due of his own.
            const QStringList figures = previousEmployer.split(u' ');
            AnnualTaxItems k3;
            k3[AnnualTaxItems::TaxableIncome] = *Decimal::parse(figures.at(0));
            k3[AnnualTaxItems::TaxJanNov] = *Decimal::parse(figures.at(1));
            if (figures.size() > 2)
                k3[AnnualTaxItems::WithHeldAdjust] = *Decimal::parse(figures.at(2));
            d.taxAdjustment = k3;
        }
        PeriodInput p = halfOf(last);
        p.lastPeriodOfYear = !resigns;
        const PayResult r = run(e, p, d);
        const PayLine *w = lineOf(r, "304");
        const PayLine *f = lineOf(r, "104");
        QCOMPARE(w ? w->amount.toString(2) : QString(), wtax);
        QCOMPARE(f ? f->amount.toString(2) : QString(), refund);
        for (const PayLine *l : {w, f})
            if (l)
                QCOMPARE(l->source, QChar(u'Y'));
    }

    // The seeded 2025 brackets at their edges, through a monthly period of a monthly-paid employee
    // whose monthly rate is the base.
    void sssBrackets_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("shares"); // EE, provident fund EE, ER, provident fund ER, EC; credit
        QTest::newRow("5,249.99") << "5249.99" << "250.00 0.00 500.00 0.00 10.00 5000";
        QTest::newRow("5,250.00") << "5250.00" << "275.00 0.00 550.00 0.00 10.00 5500";
        QTest::newRow("14,749.99") << "14749.99" << "725.00 0.00 1450.00 0.00 10.00 14500";
        QTest::newRow("14,750.00 EC") << "14750.00" << "750.00 0.00 1500.00 0.00 30.00 15000";
        QTest::newRow("20,249.99") << "20249.99" << "1000.00 0.00 2000.00 0.00 30.00 20000";
        QTest::newRow("20,250.00 provident fund") << "20250.00" << "1000.00 25.00 2000.00 50.00 30.00 20500";
        QTest::newRow("34,749.99") << "34749.99" << "1000.00 725.00 2000.00 1450.00 30.00 34500";
        QTest::newRow("34,750.00") << "34750.00" << "1000.00 750.00 2000.00 1500.00 30.00 35000";
        QTest::newRow("150,000.00") << "150000.00" << "1000.00 750.00 2000.00 1500.00 30.00 35000";
    }
    void sssBrackets()
    {
        QFETCH(QString, base);
        QFETCH(QString, shares);
        PeriodInput p = halfOf(date(2025, 3, 15));
        p.monthlyPeriod = true;
        const PayResult r = run(monthlyPaid(qPrintable(base)), p);
        auto amount = [&](const char *code) { return lineOf(r, code) ? lineOf(r, code)->amount : Decimal(); };
        const QString got = QStringList{amount("301").toString(2), amount("305").toString(2),
                                        amount("351").toString(2), amount("355").toString(2),
                                        amount("354").toString(2), lineOf(r, "301")->rate.toPlainText()}
                                .join(u' ');
        QCOMPARE(got, shares);
    }

    void philHealthAndPagibig_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("computed");
        QTest::addColumn<QString>("shares"); // PhilHealth EE, ER; Pag-IBIG EE, ER
        QTest::newRow("9,999.99 floor") << "9999.99" << true << "250.00 250.00 200.00 200.00";
        QTest::newRow("10,000.00 floor") << "10000.00" << true << "250.00 250.00 200.00 200.00";
        QTest::newRow("10,000.01 rate") << "10000.01" << true << "250.00 250.00 200.00 200.00";
        QTest::newRow("99,999.99 rate") << "99999.99" << true << "2500.00 2500.00 200.00 200.00";
        QTest::newRow("100,000.00 ceiling") << "100000.00" << true << "2500.00 2500.00 200.00 200.00";
        QTest::newRow("1,500.00 first bracket") << "1500.00" << true << "250.00 250.00 15.00 30.00";
        QTest::newRow("1,500.01 second bracket") << "1500.01" << true << "250.00 250.00 30.00 30.00";
        QTest::newRow("8,000.00 below the cap") << "8000.00" << true << "250.00 250.00 160.00 160.00";
        QTest::newRow("mandatory amounts") << "1000.00" << false << "250.00 250.00 200.00 200.00";
    }
    void philHealthAndPagibig()
    {
        QFETCH(QString, base);
        QFETCH(bool, computed);
        QFETCH(QString, shares);
        PeriodInput p = halfOf(date(2025, 3, 15));
        p.monthlyPeriod = true;
        p.pagibigComputed = computed;
        const PayResult r = run(monthlyPaid(qPrintable(base)), p);
        const QString got = QStringList{lineOf(r, "302")->amount.toString(2), lineOf(r, "352")->amount.toString(2),
                                        lineOf(r, "303")->amount.toString(2), lineOf(r, "353")->amount.toString(2)}
                                .join(u' ');
        QCOMPARE(got, shares);
    }

    void withholdingColumns_data()
    {
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("taxable");
        QTest::addColumn<QString>("tax");
        QTest::newRow("S 10,417.00") << "S" << "S" << "10417.00" << "0.00";
        QTest::newRow("S 16,666.99") << "S" << "S" << "16666.99" << "937.50";
        QTest::newRow("S 16,667.00") << "S" << "S" << "16667.00" << "937.50";
        QTest::newRow("S 33,333.00") << "S" << "S" << "33333.00" << "4270.70";
        QTest::newRow("S 83,333.00") << "S" << "S" << "83333.00" << "16770.70";
        QTest::newRow("S 333,333.00") << "S" << "S" << "333333.00" << "91770.70";
        QTest::newRow("M 20,833.00") << "M" << "S" << "20833.00" << "0.00";
        QTest::newRow("M 33,333.00") << "M" << "ME" << "33333.00" << "1875.00";
        QTest::newRow("M 66,667.00") << "M" << "S" << "66667.00" << "8541.80";
        QTest::newRow("M 166,667.00") << "M" << "S" << "166667.00" << "33541.80";
        QTest::newRow("M 666,667.00") << "M" << "S" << "666667.00" << "183541.80";
        QTest::newRow("MWE 50,000.00") << "S" << "MWE" << "50000.00" << "0.00";
        QTest::newRow("unknown status: another row") << "S" << "XX" << "16087.50" << "850.58";
    }
    void withholdingColumns()
    {
        QFETCH(QString, cycle);
        QFETCH(QString, status);
        QFETCH(QString, taxable);
        QFETCH(QString, tax);
        QVERIFY(m_rules.withholding.contains(cycle));
        QCOMPARE(m_rules.withholding.value(cycle).taxOn(status, *Decimal::parse(taxable)).toString(2), tax);
    }

    // A run date before every schedule finds no table: the run stops naming the employee and the table.
    void missingTableStops()
    {
        TestDatabase database;
        database.migrate();
        const RuleTables old = database::payrollrun::loadRunRules(database.db(), date(2019, 3, 15));
        try {
            computeEmployeeHalf(nurse(), halfOf(date(2019, 3, 15)), old, {});
            QFAIL("the run went on without an SSS table");
        } catch (const RunError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Employee N001: no SSS table is in force on 03/15/2019."));
        }
    }

    // A contribution is a share of the pay it is computed on: none from a half or a month without pay,
    // even with a fixed base (the mandatory Pag-IBIG amounts, a monthly-paid employee's PhilHealth on
    // his monthly rate), and union dues the same; a second half without pay still takes what the
    // month owes on the first half's pay. The days are a daily-paid employee's regular days (800.00 a
    // day) or a monthly-paid one's absences (20,000.00 a month, eleven days take the whole half); the
    // lines are the shares and dues of each half.
    void contributionsFromNoPay_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("firstDays");
        QTest::addColumn<QString>("secondDays");
        QTest::addColumn<QString>("firstLines");
        QTest::addColumn<QString>("secondLines");
        QTest::newRow("daily-paid, no days in the month") << "D" << "0" << "0" << "" << "";
        QTest::newRow("daily-paid, days in the second half only")
            << "D" << "0" << "11" << ""
            << "301:450.00 302:250.00 303:200.00 306:8.00 351:900.00 352:250.00 353:200.00 354:10.00";
        QTest::newRow("daily-paid, days in the first half only: the month's share is still due")
            << "D" << "11" << "0"
            << "301:437.50 302:220.00 303:100.00 306:4.00 351:875.00 352:220.00 353:100.00 354:15.00"
            << "301:12.50 302:30.00 303:100.00 306:4.00 351:25.00 352:30.00 353:100.00 354:-5.00";
        QTest::newRow("monthly-paid, absent the first half")
            << "M" << "11" << "0" << ""
            << "301:500.00 302:500.00 303:200.00 306:200.00 351:1000.00 352:500.00 353:200.00 354:10.00";
        QTest::newRow("monthly-paid, absent the whole month") << "M" << "11" << "11" << "" << "";
    }
    void contributionsFromNoPay()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, firstDays);
        QFETCH(QString, secondDays);
        QFETCH(QString, firstLines);
        QFETCH(QString, secondLines);
        EmployeeInput e = scheme == u"D" ? nurse() : monthlyPaid("20000");
        if (scheme == u"D") {
            e.salarySchemeCode = scheme;
            e.monthRate = e.dayRate = dec("800");
            e.hourRate = dec("100");
            e.minuteRate = dec("1.67");
        }
        e.computeTax = false;
        e.computeUnion = true;
        const char *unitCode = scheme == u"D" ? "001" : "002";
        const auto half = [&](const QDate &on, const QString &days, const QList<PayLine> &first) {
            PeriodInput p = halfOf(on);
            p.pagibigComputed = false;
            EmployeePeriodData d;
            d.otherHalfLines = first;
            if (days != u"0")
                d.units = {units(unitCode, qPrintable(days))};
            return run(e, p, d);
        };
        const auto shares = [](const PayResult &r) {
            QList<PayLine> lines;
            for (const PayLine &l : r.lines)
                if (l.code.startsWith(u'3'))
                    lines << l;
            return summary(lines);
        };
        const PayResult first = half(date(2025, 3, 15), firstDays, {});
        QCOMPARE(shares(first), firstLines);
        QCOMPARE(shares(half(date(2025, 3, 31), secondDays, first.lines)), secondLines);

        // The same month in a monthly period: its shares are the month's, or none without pay.
        PeriodInput month = halfOf(date(2025, 3, 15));
        month.monthlyPeriod = true;
        month.pagibigComputed = false;
        EmployeePeriodData d;
        for (const QString &days : {firstDays, secondDays})
            if (days != u"0")
                d.units << units(unitCode, qPrintable(days));
        const bool monthPaid = scheme == u"D" ? !d.units.isEmpty() : firstDays == u"0" || secondDays == u"0";
        QCOMPARE(shares(run(e, month, d)).isEmpty(), !monthPaid);
    }

    // Who gets no lines: a skipped employee, one hired after or gone before the half.
    void notPaid_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QDate>("employed");
        QTest::addColumn<QDate>("resigned");
        QTest::addColumn<bool>("paid");
        QTest::newRow("skip") << true << QDate() << QDate() << false;
        QTest::newRow("hired after the half") << false << date(2025, 3, 16) << QDate() << false;
        QTest::newRow("hired on its last day") << false << date(2025, 3, 15) << QDate() << true;
        QTest::newRow("resigned before it") << false << QDate() << date(2025, 2, 28) << false;
        QTest::newRow("resigned on its first day") << false << QDate() << date(2025, 3, 1) << true;
    }
    void notPaid()
    {
        QFETCH(bool, skip);
        QFETCH(QDate, employed);
        QFETCH(QDate, resigned);
        QFETCH(bool, paid);
        EmployeeInput e = nurse();
        e.computeSkip = skip;
        e.dateEmployed = employed;
        e.dateResigned = resigned;
        const PayResult r = run(e, halfOf(date(2025, 3, 15)));
        QCOMPARE(r.paid, paid);
        QCOMPARE(r.lines.isEmpty(), !paid);
    }
};

QTEST_GUILESS_MAIN(EmployeeHalfTest)
#include "employeehalf_dbtest.moc"
