// The pure retro and projected-tax computations: E18 and its variants, the CBA retro, the half
// fractions, E21 and the minimum wage earner.

#include "database/payroll/projectedtax.h"
#include "database/payroll/retro.h"
#include "support/testvalues.h"

#include <QtTest>

using core::Decimal;
using payroll::CodeCatalogue;
using payroll::EarnedLine;
using payroll::HalfFraction;
using payroll::PayCode;
using payroll::ProjectedTax;
using payroll::ProjectedTaxInput;
using payroll::ProjectedTaxSettings;
using payroll::RetroDetail;
using payroll::RetroEmployee;
using payroll::RetroLine;
using payroll::RetroResult;
using payroll::RetroSettings;
using payroll::RuleTables;
using payroll::computeProjectedTax;
using payroll::halfFraction;

namespace {

// Builds the small catalogue shared by the tests. The pay type sets the sign of a difference: a
// larger "D" line such as 002 lowers the retro, while a larger "E" line such as 008 raises it. The
// roles tie codes to their special uses, so 008 and 950, which have none, are ordinary earnings
// here.
CodeCatalogue codes()
{
    CodeCatalogue c;
    auto add = [&](const char *code, const char *cls, const char *tax, const char *pay, QStringList roles) {
        PayCode p;
        p.code = QString::fromLatin1(code);
        p.classType = QString::fromLatin1(cls);
        p.taxType = QString::fromLatin1(tax);
        p.payType = QString::fromLatin1(pay);
        c.addCode(p);
        for (const QString &role : roles)
            c.addRole(role, p.code);
    };
    add("001", "W", "T", "E", {"BASIC"});
    add("002", "X", "T", "D", {"ABSENCE"});
    add("010", "X", "T", "D", {"TARDINESS"});
    add("008", "X", "T", "E", {});
    add("102", "E", "T", "E", {"RETRO"});
    add("934", "X", "T", "E", {"RETRO_CBA"});
    add("301", "B", "N", "D", {"SSS_EE"});
    add("304", "B", "N", "D", {"WTAX"});
    add("505", "X", "N", "E", {"THIRTEENTH"});
    add("950", "E", "T", "E", {});
    return c;
}

// Only these codes are recomputed at the new rate. 950 is left out on purpose: e18Lines() holds a
// 1,000.00 line of it inside the span, and adding it here would change every E18 total.
const QSet<QString> kRetroCodes{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("010"),
                                QStringLiteral("008")};

// E18's employee and lines: three half-months at the old rate, an absence and overtime in the third.
QList<RetroLine> e18Lines()
{
    // The fields are period date, code, amount, days and the rate the line was paid at. The rate
    // is empty throughout, so the rate retro falls back on the employee's prevRate. The days 11,
    // 10 and 11 matter only to the daily CBA retro by attendance.
    return {{date(2025, 2, 15), QStringLiteral("001"), dec("15000"), dec("11"), {}},
            {date(2025, 2, 28), QStringLiteral("001"), dec("15000"), dec("10"), {}},
            {date(2025, 3, 15), QStringLiteral("001"), dec("15000"), dec("11"), {}},
            {date(2025, 3, 15), QStringLiteral("002"), dec("1379.31"), {}, {}},
            {date(2025, 3, 15), QStringLiteral("008"), dec("646.55"), {}, {}},
            // Outside the span, and a line the retro never recomputes.
            {date(2025, 1, 31), QStringLiteral("001"), dec("15000"), dec("11"), {}},
            {date(2025, 3, 15), QStringLiteral("950"), dec("1000"), {}, {}}};
}

RetroSettings e18Settings()
{
    // The span covers exactly three halves, 02/15, 02/28 and 03/15, and count equals that number.
    // A lower count keeps the earliest halves, as the "two periods" row shows.
    RetroSettings s;
    s.start = date(2025, 2, 1);
    s.end = date(2025, 3, 15);
    s.apply = date(2025, 3, 31);
    s.count = 3;
    return s;
}

RetroEmployee e18Employee()
{
    // The raise from 30,000 to 33,000 is exactly ten percent, so a full half of 15,000.00 becomes
    // 16,500.00. Effectivity falls on the first day of the span, so no half is prorated unless a
    // test moves the date.
    RetroEmployee e;
    e.prevRate = dec("30000");
    e.nextRate = dec("33000");
    e.effectivity = date(2025, 2, 1);
    return e;
}

} // namespace

// QtTest runs each private slot as a test and feeds it the rows of the slot of the same name
// ending in _data. The types given to addColumn must match both the streamed values and the QFETCH
// types. A failed QCOMPARE leaves the slot at once, so later checks of that row do not run.
class RetroTaxTest : public QObject {
    Q_OBJECT

private slots:
    // A half is named by its last day: the 15th stands for days 1 to 15, the month's end for day
    // 16 onward. Both ends of the range count, so 02/08 to 02/15 gives 8 of 15 days.
    void halfFractions_data()
    {
        QTest::addColumn<QDate>("half");
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("inside");
        QTest::addColumn<int>("days");
        QTest::newRow("whole first half") << date(2025, 2, 15) << date(2025, 2, 1) << date(2025, 3, 15) << 15 << 15;
        QTest::newRow("from the 8th") << date(2025, 2, 15) << date(2025, 2, 8) << date(2025, 3, 15) << 8 << 15;
        QTest::newRow("short February") << date(2025, 2, 28) << date(2025, 2, 1) << date(2025, 3, 15) << 13 << 13;
        // The second half's length follows the calendar: February 16 to 29 is 14 days in 2024, of
        // which the 20th to the 29th are 10. The same half has 13 days in 2025 and a March one has
        // 16.
        QTest::newRow("leap February") << date(2024, 2, 29) << date(2024, 2, 20) << date(2024, 3, 15) << 10 << 14;
        QTest::newRow("ends inside") << date(2025, 3, 31) << date(2025, 2, 1) << date(2025, 3, 20) << 5 << 16;
        QTest::newRow("across the year") << date(2025, 1, 15) << date(2024, 12, 20) << date(2025, 3, 15) << 15 << 15;
        // A half that misses the range still reports its own length, so days stays usable as a
        // divisor and the fraction is simply 0 of 16.
        QTest::newRow("outside") << date(2025, 1, 31) << date(2025, 2, 1) << date(2025, 3, 15) << 0 << 16;
    }
    void halfFractions()
    {
        QFETCH(QDate, half);
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, inside);
        QFETCH(int, days);
        const HalfFraction f = halfFraction(half, from, to);
        QCOMPARE(f.inside, inside);
        QCOMPARE(f.days, days);
    }

    // E18 line by line: five detail rows, total 4,426.73.
    void e18LineByLine()
    {
        const RetroResult r = computeRetro(e18Employee(), e18Settings(), e18Lines(), codes(), kRetroCodes);
        // Each amount is scaled by new rate over old and rounded to centavos before the difference
        // is taken: 646.55 x 1.1 = 711.205 becomes 711.21, giving 64.66. The absence amounts stay
        // positive and only the difference turns negative. Three times 1,500.00, less 137.93, plus
        // 64.66 makes 4,426.73. The order of the rows is compared too.
        const QList<RetroDetail> expected{
            {u'R', date(2025, 2, 15), QStringLiteral("001"), dec("30000"), dec("33000"), dec("15000"), dec("16500"), dec("1500")},
            {u'R', date(2025, 2, 28), QStringLiteral("001"), dec("30000"), dec("33000"), dec("15000"), dec("16500"), dec("1500")},
            {u'R', date(2025, 3, 15), QStringLiteral("001"), dec("30000"), dec("33000"), dec("15000"), dec("16500"), dec("1500")},
            {u'R', date(2025, 3, 15), QStringLiteral("002"), dec("30000"), dec("33000"), dec("1379.31"), dec("1517.24"),
             dec("-137.93")},
            {u'R', date(2025, 3, 15), QStringLiteral("008"), dec("30000"), dec("33000"), dec("646.55"), dec("711.21"),
             dec("64.66")}};
        QCOMPARE(r.details, expected);
        QCOMPARE(r.rateTotal, dec("4426.73"));
        QCOMPARE(r.cbaTotal, Decimal());
    }

    // The variants of E18, and rates that give no rate retro.
    void e18Variants_data()
    {
        QTest::addColumn<bool>("asWhole");
        QTest::addColumn<QDate>("effectivity");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("rows");
        // As a whole, only the basic pay of the three halves is raised, 3 x 1,500.00. The absence
        // and overtime lines give no rows, hence 3 instead of 5.
        QTest::newRow("as a whole") << true << date(2025, 2, 1) << 3 << "30000" << "33000" << "4500.00" << 3;
        // Only the first half is prorated: 8 of its 15 days give 1,500.00 x 8 / 15 = 800.00. The
        // other halves keep their full 2,926.73, for 3,726.73 in all.
        QTest::newRow("effectivity 02/08") << false << date(2025, 2, 8) << 3 << "30000" << "33000" << "3726.73" << 5;
        QTest::newRow("two periods") << false << date(2025, 2, 1) << 2 << "30000" << "33000" << "3000.00" << 2;
        // A count of 0 means no limit, not no periods, so the result equals that of a count of 3.
        QTest::newRow("every period") << false << date(2025, 2, 1) << 0 << "30000" << "33000" << "4426.73" << 5;
        QTest::newRow("no date: from the start") << false << QDate() << 3 << "30000" << "33000" << "4426.73" << 5;
        // Here the signs reverse. Each basic half drops from 15,000.00 to 13,636.36, or -1,363.64;
        // the absence gives back 125.39 and the overtime loses 58.78. Together that is -4,090.92 +
        // 125.39 - 58.78 = -4,024.31.
        QTest::newRow("decrease stays negative") << false << date(2025, 2, 1) << 3 << "33000" << "30000" << "-4024.31"
                                                 << 5;
        QTest::newRow("same rate") << false << date(2025, 2, 1) << 3 << "30000" << "30000" << "0.00" << 0;
        // A previous rate of zero leaves nothing to scale from, so the employee gets no rows at
        // all rather than a retro of the full new rate.
        QTest::newRow("no previous rate") << false << date(2025, 2, 1) << 3 << "0" << "33000" << "0.00" << 0;
        QTest::newRow("effective after the span") << false << date(2025, 3, 16) << 3 << "30000" << "33000" << "0.00" << 0;
    }
    void e18Variants()
    {
        QFETCH(bool, asWhole);
        QFETCH(QDate, effectivity);
        QFETCH(int, count);
        QFETCH(QString, prev);
        QFETCH(QString, next);
        QFETCH(QString, total);
        QFETCH(int, rows);
        RetroSettings s = e18Settings();
        s.asWhole = asWhole;
        s.count = count;
        RetroEmployee e = e18Employee();
        e.effectivity = effectivity;
        e.prevRate = *Decimal::parse(prev);
        e.nextRate = *Decimal::parse(next);
        const RetroResult r = computeRetro(e, s, e18Lines(), codes(), kRetroCodes);
        // Comparing text at two decimals also pins the form of a zero total, "0.00". Checking the
        // row count beside it tells no retro at all from rows that happen to cancel out.
        QCOMPARE(r.rateTotal.toString(2), total);
        QCOMPARE(r.details.size(), rows);
    }

    // A half is raised from the rate it was paid at (its BASIC line's): nothing for a half already
    // paid at the new rate, the difference from an in-between rate, PrevRate where the line holds
    // no rate. Employee 0132 of the demo: 15,486.05 to 15,965.00 from 11/01, the December halves
    // already paid at 15,965.00 (the retro used to add 246.88 to each of them).
    void retroFromThePaidRate_data()
    {
        QTest::addColumn<bool>("asWhole");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("novemberRate"); // the rate of November 15's BASIC line
        QTest::addColumn<QString>("total");
        QTest::addColumn<int>("rows");
        QTest::newRow("December only: paid at the new rate") << false << date(2026, 12, 1) << "15486.05" << "0.00" << 0;
        // Each November half goes from 7,743.03 to 7,743.03 x 15,965 / 15,486.05 = 7,982.51 after
        // rounding, a difference of 239.48. Two of them make 478.96, one centavo more than the
        // monthly difference of 478.95. The December halves add no rows.
        QTest::newRow("November and December") << false << date(2026, 11, 1) << "15486.05" << "478.96" << 2;
        QTest::newRow("as a whole") << true << date(2026, 11, 1) << "15486.05" << "478.96" << 2;
        QTest::newRow("a line without a rate: PrevRate") << false << date(2026, 11, 1) << "0" << "478.96" << 2;
        // Only November 15 was paid at 15,700: 7,850.00 becomes 7,982.50, a difference of 132.50.
        // With the 239.48 of November 30 the total is 371.98.
        QTest::newRow("paid in between") << false << date(2026, 11, 1) << "15700" << "371.98" << 2;
        QTest::newRow("paid in between, as a whole") << true << date(2026, 11, 1) << "15700" << "371.98" << 2;
    }
    void retroFromThePaidRate()
    {
        QFETCH(bool, asWhole);
        QFETCH(QDate, start);
        QFETCH(QString, novemberRate);
        QFETCH(QString, total);
        QFETCH(int, rows);
        const Decimal inBetween = *Decimal::parse(novemberRate);
        // The amount has to agree with the rate on the line, so the 15,700 rows use half of that
        // rate. The row with rate 0 keeps 7,743.03, the pay at PrevRate, because only the recorded
        // rate is absent there.
        const Decimal november = inBetween == dec("15700") ? dec("7850") : dec("7743.03");
        const QList<RetroLine> lines{{date(2026, 11, 15), QStringLiteral("001"), november, dec("11"), inBetween},
                                     {date(2026, 11, 30), QStringLiteral("001"), dec("7743.03"), dec("11"), dec("15486.05")},
                                     {date(2026, 12, 15), QStringLiteral("001"), dec("7982.50"), dec("11"), dec("15965")},
                                     {date(2026, 12, 31), QStringLiteral("001"), dec("7982.50"), dec("11"), dec("15965")}};
        RetroSettings s;
        s.start = start;
        s.end = date(2026, 12, 31);
        s.apply = date(2027, 1, 15);
        s.asWhole = asWhole;
        RetroEmployee e;
        e.prevRate = dec("15486.05");
        e.nextRate = dec("15965");
        e.effectivity = date(2026, 11, 1);
        const RetroResult r = computeRetro(e, s, lines, codes(), kRetroCodes);
        QCOMPARE(r.rateTotal.toString(2), total);
        QCOMPARE(r.details.size(), rows);
        // Equal totals could hide a raise placed in the wrong half, so each detail is checked to
        // fall in November. Where no rows are expected the loop has nothing to check.
        for (const RetroDetail &d : r.details)
            QVERIFY2(d.periodDate.month() == 11, qPrintable(d.periodDate.toString()));
    }

    // A daily-paid employee's BASIC line holds the day rate times the BASIC code's premium.
    void dailyPaidRetroFromThePaidRate()
    {
        CodeCatalogue c = codes();
        PayCode basic = *c.find(QStringLiteral("001"));
        // The premium of 1 makes the line's rate equal the plain day rate, so 900.00 and 920.00
        // can be compared directly with prevRate and nextRate.
        basic.rate = dec("1");
        c.addCode(basic);
        // The December line was already paid at 920.00, so it must yield no row although it lies
        // inside the span. Effectivity is left unset, which counts from the start of the span.
        const QList<RetroLine> lines{{date(2026, 11, 30), QStringLiteral("001"), dec("10800"), dec("12"), dec("900")},
                                     {date(2026, 12, 15), QStringLiteral("001"), dec("11040"), dec("12"), dec("920")}};
        RetroSettings s;
        s.start = date(2026, 11, 16);
        s.end = date(2026, 12, 15);
        s.apply = date(2026, 12, 31);
        RetroEmployee e;
        e.prevRate = dec("900");
        e.nextRate = dec("920");
        e.dailyPaid = true;
        const RetroResult r = computeRetro(e, s, lines, c, kRetroCodes);
        // 12 days paid at 900.00 were 10,800.00; at 920.00 they are 11,040.00.
        QCOMPARE(r.details.size(), 1);
        QCOMPARE(r.details.at(0).periodDate, date(2026, 11, 30));
        QCOMPARE(r.rateTotal.toString(2), QStringLiteral("240.00"));
    }

    // The CBA retro: as a whole, by attendance (monthly-paid by the earned part of the basic pay,
    // daily-paid by the days of the BASIC line), one total for the special payroll.
    void cbaRetro_data()
    {
        QTest::addColumn<bool>("asWhole");
        QTest::addColumn<bool>("daily");
        QTest::addColumn<QString>("total");
        // 1,000.00 a month: 500.00 a half; the third half loses 1,379.31 of 15,000.00.
        QTest::newRow("monthly, as a whole") << true << false << "1500.00";
        // The third half earns 500.00 x (15,000.00 - 1,379.31) / 15,000.00 = 454.02, and the two
        // full halves bring the total to 1,454.02. The overtime line does not raise the earned
        // part.
        QTest::newRow("monthly, by attendance") << false << false << "1454.02";
        // 40.00 a day: 261 / 24 days a half as a whole; 11 + 10 + 11 days by attendance.
        QTest::newRow("daily, as a whole") << true << true << "1305.00";
        // The 32 days of the BASIC lines at 40.00 make 1,280.00. As a whole, each half is instead
        // worth 40.00 x 261 / 24 = 435.00, whatever the days worked.
        QTest::newRow("daily, by attendance") << false << true << "1280.00";
    }
    void cbaRetro()
    {
        QFETCH(bool, asWhole);
        QFETCH(bool, daily);
        QFETCH(QString, total);
        RetroSettings s = e18Settings();
        s.asWhole = asWhole;
        s.monthlyCba = dec("1000");
        s.dailyCba = dec("40");
        RetroEmployee e; // no rate change
        e.dailyPaid = daily;
        const RetroResult r = computeRetro(e, s, e18Lines(), codes(), kRetroCodes);
        QCOMPARE(r.rateTotal, Decimal());
        QCOMPARE(r.cbaTotal.toString(2), total);
        // There is one row per half, each carrying kind 'C' and the code that holds the RETRO_CBA
        // role in codes(), not the RETRO one. With no rates set on the employee, rateTotal stays
        // zero and every row belongs to the CBA retro.
        QCOMPARE(r.details.size(), 3);
        for (const RetroDetail &d : r.details) {
            QCOMPARE(d.kind, u'C');
            QCOMPARE(d.code, QStringLiteral("934"));
        }
    }

    // E21: 2,284.23 a period where the table gives 2,284.10; a minimum wage earner 0.00.
    void e21ProjectedTax()
    {
        RuleTables rules;
        rules.codes = codes();
        rules.benefitsCeiling = dec("90000");
        // Each bracket holds its lower limit, the rate on the excess and the tax due at that
        // limit. For 561,600.00 the third applies: 22,500.00 + 0.20 x 161,600.00 = 54,820.00.
        rules.annualTable.brackets = {{dec("0"), dec("0"), dec("0")},
                                      {dec("250000"), dec("0.15"), dec("0")},
                                      {dec("400000"), dec("0.20"), dec("22500")},
                                      {dec("800000"), dec("0.25"), dec("102500")},
                                      {dec("2000000"), dec("0.30"), dec("402500")},
                                      {dec("8000000"), dec("0.35"), dec("2202500")}};
        ProjectedTaxInput in;
        in.payrollDate = date(2025, 7, 15);
        in.monthlyBasic = dec("50000");
        in.monthlyContributions = dec("3200");
        // Posts both halves of January to June; stepping back a day from the next month's first
        // finds each month's end. The twelve halves sum to 300,000.00 of basic pay less 19,200.00
        // of contributions, the 280,800.00 taxable to date.
        for (int m = 1; m <= 6; ++m)
            for (const QDate &p : {date(2025, m, 15), QDate(2025, m, 1).addMonths(1).addDays(-1)}) {
                in.lines << EarnedLine{QStringLiteral("001"), p, p, dec("25000")}
                         << EarnedLine{QStringLiteral("301"), p, p, dec("1600")}
                         << EarnedLine{QStringLiteral("304"), p, p, dec("2284.10")};
            }
        ProjectedTaxSettings s;
        s.periodsLeftMonthly = dec("6");
        s.periodsLeftSemi = dec("12");
        s.currentHalfFirst = true;
        // Six more months at 50,000.00 less 3,200.00 add another 280,800.00 to the taxable pay.
        // The tax still due, 54,820.00 - 27,409.20 = 27,410.80, is spread over 12 periods, giving
        // 2,284.23.
        const ProjectedTax t = computeProjectedTax(s, in, rules);
        QCOMPARE(t.periodsLeft, dec("12"));
        QCOMPARE(t.taxableToDate, dec("280800"));
        QCOMPARE(t.projectedTaxable, dec("561600"));
        QCOMPARE(t.annualTaxDue, dec("54820"));
        QCOMPARE(t.withheldToDate, dec("27409.20"));
        QCOMPARE(t.taxPerPeriod, dec("2284.23"));

        // The second half of the month counts one period less; a 13th month above the ceiling
        // adds its excess; a minimum wage earner withholds nothing.
        s.currentHalfFirst = false;
        QCOMPARE(computeProjectedTax(s, in, rules).periodsLeft, dec("11"));
        s.currentHalfFirst = true;
        ProjectedTaxInput rich = in;
        rich.projected13thMonth = dec("100000");
        // Only the 10,000.00 above the 90,000.00 ceiling is taxable, so 561,600.00 becomes
        // 571,600.00.
        QCOMPARE(computeProjectedTax(s, rich, rules).projectedTaxable, dec("571600"));
        ProjectedTaxInput mwe = in;
        mwe.minimumWageEarner = true;
        QCOMPARE(computeProjectedTax(s, mwe, rules).taxPerPeriod, Decimal());
        // A casual employee counts the remaining periods as given.
        ProjectedTaxInput casual = in;
        casual.casual = true;
        // The value 10 differs from the two halves of each of the 6 remaining months, so the
        // result shows that the semi-monthly setting is the one used.
        s.periodsLeftSemi = dec("10");
        QCOMPARE(computeProjectedTax(s, casual, rules).periodsLeft, dec("10"));
    }
};

// The guiless main creates a QCoreApplication, so the test needs no display. The moc include below
// it is required because a class with Q_OBJECT is defined in this source file rather than in a
// header.
QTEST_GUILESS_MAIN(RetroTaxTest)
#include "retrotax_test.moc"
