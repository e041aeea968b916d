// The pure computations of the period procedures, with the worked examples of the design as golden
// cases: annual tax (E16, E19, E20), 13th month (E15, E16), longevity (E17), standing-item postings
// (E13, E14), the earned-line rule and the half-date calendar.

#include "database/payroll/annualtax.h"
#include "database/payroll/earnedlines.h"
#include "database/payroll/longevity.h"
#include "database/payroll/periodcalendar.h"
#include "database/payroll/storepostings.h"
#include "database/payroll/thirteenthmonth.h"
#include "support/testvalues.h"

#include <QtTest>

using core::Decimal;
using payroll::AnnualTax;
using payroll::AnnualTaxItems;
using payroll::AnnualTaxTable;
using payroll::AutomaticStep;
using payroll::BonusSettings;
using payroll::BucketItem;
using payroll::CodeCatalogue;
using payroll::DateWindow;
using payroll::EarnedLine;
using payroll::EmployeeRate;
using payroll::ExactAmount;
using payroll::LongevityRules;
using payroll::LongevityStep;
using payroll::PostedCollection;
using payroll::ProjectedThirteenth;
using payroll::RuleTables;
using payroll::StepMove;
using payroll::StoreEntryState;
using payroll::StoredLine;
using payroll::ThirteenthInput;
using payroll::ThirteenthResult;
using payroll::YearEndSettlement;
using payroll::activeSteps;
using payroll::automaticStepsDue;
using payroll::computeAnnualTax;
using payroll::computeLongevityPay;
using payroll::computeThirteenthMonth;
using payroll::halfDatesBetween;
using payroll::nextHalfDate;
using payroll::periodWindow;
using payroll::previousHalfDate;
using payroll::projectRemainingMonths;
using payroll::projectThirteenth;
using payroll::recomputeStoreEntry;
using payroll::taxableParts;

namespace {

// The codes of the seed that the examples use, with their roles.
CodeCatalogue seedCodes()
{
    CodeCatalogue codes;
    auto add = [&](const char *code, const char *cls, const char *tax, const char *pay, const char *work, bool in13,
                   const char *report, QStringList roles) {
        codes.addCode({QString::fromLatin1(code), QString::fromLatin1(cls), QString::fromLatin1(tax),
                       QString::fromLatin1(pay), QString::fromLatin1(work), QString::fromLatin1(report), in13});
        for (const QString &role : roles)
            codes.addRole(role, QString::fromLatin1(code));
    };
    add("001", "W", "T", "E", "W", true, "X", {"BASIC"});
    add("002", "X", "T", "D", "A", true, "X", {"ABSENCE"});
    add("008", "X", "T", "E", "O", false, "X", {"OT_REGULAR"});
    add("203", "A", "T", "E", "C", false, "X", {"HAZARD"});
    add("205", "A", "N", "E", "C", false, "X", {"SUBSISTENCE"});
    add("950", "E", "T", "E", "X", false, "X", {});
    add("301", "B", "N", "D", "C", false, "X", {"SSS_EE"});
    add("305", "B", "N", "D", "C", false, "X", {"SSS_MPF_EE"});
    add("302", "B", "N", "D", "C", false, "X", {"PHIC_EE"});
    add("303", "B", "N", "D", "C", false, "X", {"HDMF_EE"});
    add("304", "B", "N", "D", "C", false, "X", {"WTAX"});
    add("351", "C", "X", "S", "C", false, "X", {"SSS_ER"});
    add("104", "X", "N", "E", "C", false, "X", {"TAX_REFUND"});
    add("505", "X", "N", "E", "C", false, "O", {"THIRTEENTH"});
    add("929", "X", "T", "E", "X", false, "O", {});
    add("930", "X", "T", "E", "X", false, "O", {});
    add("991", "X", "X", "R", "C", false, "O", {"DEMINIMIS_EXCESS"});
    add("601", "L", "N", "D", "X", false, "X", {"SSS_LOAN"});
    return codes;
}

AnnualTaxTable annualTable2023()
{
    AnnualTaxTable t;
    t.brackets = {{dec("0"), dec("0"), dec("0")},
                  {dec("250000"), dec("0.15"), dec("0")},
                  {dec("400000"), dec("0.20"), dec("22500")},
                  {dec("800000"), dec("0.25"), dec("102500")},
                  {dec("2000000"), dec("0.30"), dec("402500")},
                  {dec("8000000"), dec("0.35"), dec("2202500")}};
    return t;
}

RuleTables rules2025()
{
    RuleTables r;
    r.codes = seedCodes();
    r.benefitsCeiling = dec("90000");
    r.annualTable = annualTable2023();
    return r;
}

// A line of each half date from `from` through `through` (both half dates).
void addEachHalf(QList<EarnedLine> &lines, const char *code, const QDate &from, const QDate &through, Decimal amount)
{
    for (QDate d = from; d <= through; d = nextHalfDate(d))
        lines.append({QString::fromLatin1(code), d, d, amount});
}

void addLine(QList<EarnedLine> &lines, const char *code, const QDate &d, Decimal amount)
{
    lines.append({QString::fromLatin1(code), d, d, amount});
}

// E20's employee: 50,000.00 a month all of 2025 with its contributions, the 13th month and the
// productivity incentive of 12/15, and 2,284.10 withheld each half through `withheldThrough`.
QList<EarnedLine> e20Year(const QDate &withheldThrough)
{
    QList<EarnedLine> lines;
    addEachHalf(lines, "001", date(2025, 1, 15), date(2025, 12, 31), dec("25000"));
    addEachHalf(lines, "301", date(2025, 1, 15), date(2025, 12, 31), dec("875"));
    addEachHalf(lines, "302", date(2025, 1, 15), date(2025, 12, 31), dec("625"));
    addEachHalf(lines, "303", date(2025, 1, 15), date(2025, 12, 31), dec("100"));
    addEachHalf(lines, "304", date(2025, 1, 15), withheldThrough, dec("2284.10"));
    addLine(lines, "505", date(2025, 12, 15), dec("50000"));
    addLine(lines, "929", date(2025, 12, 15), dec("60000"));
    return lines;
}

AnnualTaxItems items(std::initializer_list<const char *> values)
{
    AnnualTaxItems result;
    int i = 0;
    for (const char *v : values)
        result[i++] = dec(v);
    return result;
}

QString show(const AnnualTaxItems &items)
{
    QStringList parts;
    for (int i = 0; i < AnnualTaxItems::Count; ++i)
        parts << items[i].toString(2);
    return parts.join(QStringLiteral(" / "));
}

} // namespace

class PeriodComputationTest : public QObject {
    Q_OBJECT

private slots:
    void halfDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QDate>("previous");
        QTest::addColumn<QDate>("next");
        QTest::newRow("15th") << date(2025, 3, 15) << date(2025, 2, 28) << date(2025, 3, 31);
        QTest::newRow("month end") << date(2025, 3, 31) << date(2025, 3, 15) << date(2025, 4, 15);
        QTest::newRow("leap February") << date(2024, 2, 29) << date(2024, 2, 15) << date(2024, 3, 15);
        QTest::newRow("January 15th") << date(2026, 1, 15) << date(2025, 12, 31) << date(2026, 1, 31);
        QTest::newRow("December end") << date(2025, 12, 31) << date(2025, 12, 15) << date(2026, 1, 15);
    }

    void halfDates()
    {
        QFETCH(QDate, date);
        QFETCH(QDate, previous);
        QFETCH(QDate, next);
        QCOMPARE(previousHalfDate(date), previous);
        QCOMPARE(nextHalfDate(date), next);
        QCOMPARE(nextHalfDate(previous), date);
    }

    void halfDatesBetweenAndWindows()
    {
        QCOMPARE(halfDatesBetween(date(2025, 12, 15), date(2025, 12, 31)), 1);
        QCOMPARE(halfDatesBetween(date(2025, 5, 15), date(2025, 12, 31)), 15);
        QCOMPARE(halfDatesBetween(date(2024, 12, 31), date(2025, 12, 31)), 24);
        QCOMPARE(halfDatesBetween(date(2025, 12, 31), date(2025, 12, 31)), 0);
        QCOMPARE(halfDatesBetween(date(2025, 7, 1), date(2025, 7, 31)), 2);

        const DateWindow half = periodWindow(date(2025, 3, 15), false);
        QCOMPARE(half.after, date(2025, 2, 28));
        QCOMPARE(half.through, date(2025, 3, 15));
        QVERIFY(half.contains(date(2025, 3, 1)) && !half.contains(date(2025, 2, 28)) && !half.contains(date(2025, 3, 16)));
        const DateWindow month = periodWindow(date(2025, 3, 15), true);
        QCOMPARE(month.after, date(2025, 2, 28));
        QCOMPARE(month.through, date(2025, 3, 31));
    }

    void exactAmountRoundsOnce()
    {
        // A daily rate of 1,379.31 times 261 days over 12 is 29,999.9925 exactly: held whole until it
        // is rounded, and one and a half months of it round once, to 44,999.99.
        const ExactAmount month = ExactAmount::of(dec("1379.31")).times(dec("261")).dividedBy(12);
        QCOMPARE(month.rounded(2), dec("29999.99"));
        QCOMPARE(month.rounded(4), dec("29999.9925"));
        QCOMPARE(month.dividedBy(2).times(3).rounded(2), dec("44999.99"));
        QCOMPARE(ExactAmount::of(dec("-1.005")).rounded(2), dec("-1.01"));
        QCOMPARE((ExactAmount::of(dec("1")).dividedBy(3) + ExactAmount::of(dec("2")).dividedBy(3)).rounded(2), dec("1"));
    }

    void annualTable_data()
    {
        QTest::addColumn<QString>("taxable");
        QTest::addColumn<QString>("tax");
        QTest::newRow("nothing") << "0" << "0.00";
        QTest::newRow("negative") << "-5000" << "0.00";
        QTest::newRow("exempt band top") << "250000" << "0.00";
        QTest::newRow("E19 222,300") << "222300" << "0.00";
        QTest::newRow("400,000") << "400000" << "22500.00";
        QTest::newRow("E20 581,600") << "581600" << "58820.00";
        QTest::newRow("E20 with previous employer") << "681600" << "78820.00";
        QTest::newRow("E16 without excess") << "912600" << "130650.00";
        QTest::newRow("E16 927,600") << "927600" << "134400.00";
        QTest::newRow("cents") << "250000.05" << "0.01";
    }

    void annualTable()
    {
        QFETCH(QString, taxable);
        QFETCH(QString, tax);
        QCOMPARE(annualTable2023().taxOn(*Decimal::parse(taxable)), *Decimal::parse(tax));
    }

    // E16: 13th month and other benefits above PHP 90,000.
    void annualTaxE16()
    {
        QList<EarnedLine> lines;
        addEachHalf(lines, "001", date(2025, 1, 15), date(2025, 12, 31), dec("40000"));
        addEachHalf(lines, "301", date(2025, 1, 15), date(2025, 12, 31), dec("500"));
        addEachHalf(lines, "305", date(2025, 1, 15), date(2025, 12, 31), dec("375"));
        addEachHalf(lines, "302", date(2025, 1, 15), date(2025, 12, 31), dec("1000"));
        addEachHalf(lines, "303", date(2025, 1, 15), date(2025, 12, 31), dec("100"));
        addLine(lines, "930", date(2025, 6, 15), dec("10000"));
        addLine(lines, "505", date(2025, 12, 15), dec("80000"));
        addLine(lines, "929", date(2025, 12, 15), dec("15000"));
        const AnnualTax tax = computeAnnualTax({lines, false, std::nullopt}, rules2025());
        QCOMPARE(tax.actual[AnnualTaxItems::NonTaxable13thMonth], dec("90000"));
        QCOMPARE(tax.actual[AnnualTaxItems::Taxable13thMonth], dec("15000"));
        QCOMPARE(tax.actual[AnnualTaxItems::BasicDeds], dec("47400"));
        QCOMPARE(tax.actual[AnnualTaxItems::TaxableIncome], dec("912600"));
        QCOMPARE(tax.actual[AnnualTaxItems::TaxDue], dec("134400"));
        QCOMPARE(tax.computed[AnnualTaxItems::TaxDue], dec("134400"));
        QCOMPARE(tax.grossCompensation, dec("1065000"));
    }

    // E19: resigned in June, refund in the last period.
    void annualTaxE19()
    {
        QList<EarnedLine> lines;
        addEachHalf(lines, "001", date(2025, 1, 15), date(2025, 6, 30), dec("20000"));
        addEachHalf(lines, "301", date(2025, 1, 15), date(2025, 6, 30), dec("875"));
        addEachHalf(lines, "302", date(2025, 1, 15), date(2025, 6, 30), dec("500"));
        addEachHalf(lines, "303", date(2025, 1, 15), date(2025, 6, 30), dec("100"));
        addEachHalf(lines, "304", date(2025, 1, 15), date(2025, 6, 15), dec("1309.10"));
        addLine(lines, "505", date(2025, 6, 30), dec("20000"));
        addLine(lines, "104", date(2025, 6, 30), dec("14400.10"));
        const AnnualTax tax = computeAnnualTax({lines, false, std::nullopt}, rules2025());
        QCOMPARE(show(tax.actual), show(items({"20000", "0", "17700", "222300", "0", "0", "0", "0", "14400.10", "0",
                                               "14400.10", "0"})));
        QCOMPARE(show(tax.computed), show(items({"20000", "0", "17700", "222300", "0", "0", "0", "0", "14400.10", "0",
                                                 "14400.10", "0"})));
        QCOMPARE(tax.taxWithheld, dec("14400.10"));
        QCOMPARE(tax.grossCompensation, dec("260000"));
    }

    // E20: additional tax in December; with a previous employer typed as adjustments.
    void annualTaxE20()
    {
        QList<EarnedLine> lines = e20Year(date(2025, 12, 15));
        addLine(lines, "304", date(2025, 12, 31), dec("6285.70"));
        const AnnualTax tax = computeAnnualTax({lines, false, std::nullopt}, rules2025());
        QCOMPARE(show(tax.actual), show(items({"90000", "20000", "38400", "561600", "0", "0", "0", "58820", "50250.20",
                                               "8569.80", "0", "58820"})));
        QCOMPARE(show(tax.computed), show(items({"90000", "20000", "38400", "561600", "0", "0", "0", "58820",
                                                 "50250.20", "8569.80", "0", "58820"})));

        // The previous employer's pay and its withholding typed alone as adjustments: the computed
        // column stays what this employer's lines give, the tax due as adjusted is the table's tax on
        // the two employers' pay together (681,600: 22,500 + 20 % of 281,600 = 78,820), and the last
        // period withholds the rest of it (78,820 - 52,534.30 - 12,000 = 14,285.70).
        AnnualTaxItems previousEmployer;
        previousEmployer[AnnualTaxItems::TaxableIncome] = dec("100000");
        previousEmployer[AnnualTaxItems::TaxJanNov] = dec("12000");
        const AnnualTax adjusted = computeAnnualTax({lines, false, previousEmployer}, rules2025());
        QCOMPARE(adjusted.actual, tax.actual);
        QCOMPARE(show(adjusted.computed), show(tax.computed));
        QCOMPARE(tax.adjustedTaxDue, dec("58820"));
        QCOMPARE(adjusted.adjustedTaxDue, dec("78820"));
        const YearEndSettlement settled = settleYear(adjusted.adjustedTaxDue, dec("52534.30"), Decimal(), previousEmployer);
        QCOMPARE(settled.withholding, dec("14285.70"));
        QCOMPARE(settled.refund, Decimal());
    }

    // The clerk's kind-3 adjustments as the last period settles them: a tax-due adjustment is
    // withheld in December on top of the table's tax, and a previous employer's withholding above the
    // tax due is refunded only up to what this employer withheld. The computed column (kind 2) is the
    // same whatever the adjustments.
    void adjustedYearSettlement_data()
    {
        QTest::addColumn<QString>("taxDue");
        QTest::addColumn<QString>("previousWithheld");
        QTest::addColumn<QString>("withholding");
        QTest::addColumn<QString>("refund");
        QTest::newRow("tax due +200") << "200" << "0" << "8769.80" << "0.00";
        QTest::newRow("tax due -1,000") << "-1000" << "0" << "7569.80" << "0.00";
        QTest::newRow("previous employer withheld more than the year's tax") << "0" << "70000" << "0.00" << "50250.20";
        QTest::newRow("previous employer, refund below this employer's withholding") << "0" << "10000" << "0.00"
                                                                                     << "1430.20";
    }

    void adjustedYearSettlement()
    {
        QFETCH(QString, taxDue);
        QFETCH(QString, previousWithheld);
        QFETCH(QString, withholding);
        QFETCH(QString, refund);
        const QList<EarnedLine> lines = e20Year(date(2025, 11, 30));
        AnnualTaxItems k3;
        k3[AnnualTaxItems::TaxDue] = *Decimal::parse(taxDue);
        k3[AnnualTaxItems::TaxJanNov] = *Decimal::parse(previousWithheld);
        const AnnualTax tax = computeAnnualTax({lines, false, k3}, rules2025());
        const AnnualTax plain = computeAnnualTax({lines, false, std::nullopt}, rules2025());
        QCOMPARE(show(tax.computed), show(plain.computed));
        QCOMPARE(show(tax.computed), show(items({"90000", "20000", "38400", "561600", "0", "0", "0", "58820", "50250.20",
                                                 "0", "0", "50250.20"})));
        const YearEndSettlement settled =
            settleYear(tax.adjustedTaxDue, tax.actual[AnnualTaxItems::TaxJanNov], Decimal(), k3);
        QCOMPARE(settled.withholding.toString(2), withholding);
        QCOMPARE(settled.refund.toString(2), refund);
    }

    // What the clerk types into the tax due, the previous employer's withholding, December's
    // withholding, the refund and the withholding as adjusted, with December's first half withheld:
    // the withholding or refund the last period makes. Only the tax due and the previous employer's
    // withholding move it; December's withholding, the refund and the withholding as adjusted are
    // figures of the year as adjusted, no tax still to withhold or refund. The computed column is the
    // lines' alone, before the last period and after it.
    void typedDecemberSettlement_data()
    {
        QTest::addColumn<QString>("adjustments"); // items 8, 9, 10, 11, 12
        QTest::addColumn<QString>("withholding");
        QTest::addColumn<QString>("refund");
        QTest::newRow("none") << "0 0 0 0 0" << "6285.70" << "0.00";
        QTest::newRow("December +300") << "0 0 300 0 0" << "6285.70" << "0.00";
        QTest::newRow("refund +100 of a year that withholds") << "0 0 0 100 0" << "6285.70" << "0.00";
        QTest::newRow("withheld as adjusted -250") << "0 0 0 0 -250" << "6285.70" << "0.00";
        QTest::newRow("tax due -10,000: refund of the first half's withholding too")
            << "-10000 0 0 0 0" << "0.00" << "3714.30";
        QTest::newRow("refund year, refund +150") << "-10000 0 0 150 0" << "0.00" << "3714.30";
        QTest::newRow("refund year, December +5,000") << "-10000 0 5000 0 0" << "0.00" << "3714.30";
        QTest::newRow("previous employer's tax above this employer's, as adjusted +100")
            << "0 70000 0 0 100" << "0.00" << "52534.30";
        QTest::newRow("previous employer's 12,000 in Jan-Nov and as adjusted")
            << "0 12000 0 0 12000" << "0.00" << "5714.30";
    }

    void typedDecemberSettlement()
    {
        QFETCH(QString, adjustments);
        QFETCH(QString, withholding);
        QFETCH(QString, refund);
        const QList<EarnedLine> lines = e20Year(date(2025, 12, 15));
        const QStringList typed = adjustments.split(u' ');
        AnnualTaxItems k3;
        const int typedItems[] = {AnnualTaxItems::TaxDue, AnnualTaxItems::TaxJanNov, AnnualTaxItems::PaidForDec,
                                  AnnualTaxItems::Refund, AnnualTaxItems::WithHeldAdjust};
        for (int i = 0; i < 5; ++i)
            k3[typedItems[i]] = *Decimal::parse(typed.at(i));
        const AnnualTax tax = computeAnnualTax({lines, false, k3}, rules2025());
        QCOMPARE(show(tax.computed), show(computeAnnualTax({lines, false, std::nullopt}, rules2025()).computed));
        // The last period, as the run settles it: all withheld through December's first half.
        const Decimal withheldBefore = dec("52534.30");
        const YearEndSettlement settled = settleYear(tax.adjustedTaxDue, withheldBefore, Decimal(), k3);
        QCOMPARE(settled.withholding.toString(2), withholding);
        QCOMPARE(settled.refund.toString(2), refund);
        // Once its lines are on file, the actual column holds them.
        QList<EarnedLine> after = lines;
        addLine(after, "304", date(2025, 12, 31), settled.withholding);
        addLine(after, "104", date(2025, 12, 31), settled.refund);
        const AnnualTax closed = computeAnnualTax({after, false, k3}, rules2025());
        QCOMPARE(closed.actual[AnnualTaxItems::PaidForDec], dec("2284.10") + settled.withholding);
        QCOMPARE(closed.actual[AnnualTaxItems::Refund], settled.refund);
        QCOMPARE(closed.actual[AnnualTaxItems::WithHeldAdjust], withheldBefore + settled.withholding - settled.refund);
    }

    void annualTaxOfMinimumWageEarner()
    {
        QList<EarnedLine> lines;
        addLine(lines, "001", date(2025, 3, 15), dec("10000"));
        addLine(lines, "008", date(2025, 3, 15), dec("1000"));
        addLine(lines, "203", date(2025, 3, 15), dec("700"));
        addLine(lines, "950", date(2025, 3, 15), dec("2000"));
        addLine(lines, "002", date(2025, 3, 15), dec("500"));
        addLine(lines, "301", date(2025, 3, 15), dec("400"));
        addLine(lines, "205", date(2025, 3, 15), dec("300"));
        addLine(lines, "991", date(2025, 3, 15), dec("100"));
        addLine(lines, "351", date(2025, 3, 15), dec("800")); // employer share: counts nowhere

        const AnnualTax regular = computeAnnualTax({lines, false, std::nullopt}, rules2025());
        QCOMPARE(regular.actual[AnnualTaxItems::BasicDeds], dec("400"));
        QCOMPARE(regular.actual[AnnualTaxItems::TaxableIncome], dec("12800"));
        QCOMPARE(regular.actual[AnnualTaxItems::NonTaxableIncome], dec("200"));
        QCOMPARE(regular.actual[AnnualTaxItems::NonTaxable13thMonth], dec("100"));

        const AnnualTax mwe = computeAnnualTax({lines, true, std::nullopt}, rules2025());
        QCOMPARE(mwe.actual[AnnualTaxItems::BasicDeds], dec("400"));
        QCOMPARE(mwe.actual[AnnualTaxItems::TaxableIncome], dec("2000"));
        // The exempt pay net of the contributions in BasicDeds: the annual forms add the two.
        QCOMPARE(mwe.actual[AnnualTaxItems::NonTaxableIncome], dec("11000"));
    }

    void earnedLines()
    {
        // Dc = 03/31; 03/15 is accumulated, 02/28 was left unaccumulated. Each amount is a power of
        // two, so the sum says which lines count.
        const QDate dc = date(2025, 3, 31);
        const QSet<QDate> accumulated{date(2025, 3, 15)};
        auto stored = [](const QDate &period, int amount, QChar source, bool year, bool cash = false,
                         const char *code = "001") {
            StoredLine l;
            l.payrollDate = period;
            l.periodDate = period;
            l.code = QString::fromLatin1(code);
            l.amount = Decimal::fromInt(amount);
            l.source = source;
            l.yearLine = year;
            l.cash = cash;
            return l;
        };
        const QList<StoredLine> lines{
            stored(date(2025, 3, 15), 1, u'R', true),             // closed period: the year line counts
            stored(date(2025, 3, 15), 2, u'R', false),            // ... its month line does not
            stored(date(2025, 3, 31), 4, u'R', false),            // current period: the month line counts
            stored(date(2025, 3, 31), 8, u'R', true, false, "002"), // ... a year copy of it does not
            stored(date(2025, 3, 31), 16, u'M', true, false, "008"), // a manual year line of Dc counts
            stored(date(2025, 3, 31), 32, u'R', false, false, "008"), // ... and hides the month line of its key
            stored(date(2025, 3, 31), 64, u'R', false, true, "008"),  // the cash line of that key is another line
            stored(date(2025, 2, 28), 128, u'R', false),          // a period left unaccumulated: month line counts
            stored(date(2025, 3, 31), 256, u'S', true, false, "505"), // a special payroll posted by Dc's accumulation
            stored(date(2025, 3, 31), 512, u'L', true, false, "207"), // ... and longevity pay: only the year holds them
            stored(date(2025, 3, 31), 1024, u'S', true, false, "304"), // a tax line of Dc a special's tax joined counts
            stored(date(2025, 3, 31), 2048, u'R', false, false, "304"), // ... and hides the month line it holds
            stored(date(2025, 3, 15), 4096, u'S', true, false, "929"), // a special of a closed period: the year line
            stored(date(2025, 3, 15), 8192, u'R', false, false, "929"), // ... its month line does not count
        };
        int sum = 0;
        for (const EarnedLine &l : selectEarnedLines(lines, dc, accumulated))
            sum += static_cast<int>(l.amount.units() / Decimal::Unit);
        QCOMPARE(sum, 1 + 4 + 16 + 64 + 128 + 256 + 512 + 1024 + 4096);
    }

    void bonusMultiplier_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("multiplier"); // "-" invalid
        QTest::newRow("statutory") << "1" << "1";
        QTest::newRow("empty reads 1") << "0" << "1";
        QTest::newRow("negative reads 1") << "-2" << "1";
        QTest::newRow("one and a half") << "1.5" << "1.5";
        QTest::newRow("three") << "3" << "3";
        QTest::newRow("above three") << "3.01" << "-";
    }

    void bonusMultiplier()
    {
        QFETCH(QString, stored);
        QFETCH(QString, multiplier);
        const auto m = payroll::bonusMultiplier(*Decimal::parse(stored));
        if (multiplier == u"-")
            QVERIFY(!m.has_value());
        else
            QCOMPARE(*m, *Decimal::parse(multiplier));
    }

    // E15: 13th month of an employee hired mid-year.
    void thirteenthMonthOfMidYearHire()
    {
        QList<EarnedLine> lines;
        addEachHalf(lines, "001", date(2025, 7, 15), date(2025, 12, 15), dec("15000"));
        addLine(lines, "002", date(2025, 9, 30), dec("2758.62"));
        addLine(lines, "008", date(2025, 9, 30), dec("646.55")); // overtime is not basic pay
        ThirteenthInput input{lines, {QStringLiteral("M"), dec("30000"), dec("1379.3103"), dec("261"), {}, {}}, true, {}};
        BonusSettings settings{QStringLiteral("M"), date(2025, 1, 1), date(2025, 12, 15), dec("1"), true};
        const CodeCatalogue codes = seedCodes();

        ThirteenthResult r = computeThirteenthMonth(input, settings, date(2025, 12, 15), codes);
        QCOMPARE(r.instalment, 0);
        QCOMPARE(r.actual, dec("162241.38"));
        QCOMPARE(r.remainingHalves, 1);
        QCOMPARE(r.basis, dec("177241.38"));
        QCOMPARE(r.due, dec("14770.12"));

        settings.includeProjection = false;
        r = computeThirteenthMonth(input, settings, date(2025, 12, 15), codes);
        QCOMPARE(r.basis, dec("162241.38"));
        QCOMPARE(r.due, dec("13520.12"));

        // Resigned before the payment date: no projection either.
        settings.includeProjection = true;
        input.projectable = false;
        QCOMPARE(computeThirteenthMonth(input, settings, date(2025, 12, 15), codes).due, dec("13520.12"));

        // A coverage that starts in August leaves July out.
        input.projectable = true;
        settings.bonusFirstDate = date(2025, 8, 1);
        QCOMPARE(computeThirteenthMonth(input, settings, date(2025, 12, 15), codes).actual, dec("132241.38"));
    }

    // E15 variant: two instalments ("SA").
    void thirteenthMonthInInstalments()
    {
        QList<EarnedLine> lines;
        addEachHalf(lines, "001", date(2025, 1, 15), date(2025, 12, 15), dec("15000"));
        const CodeCatalogue codes = seedCodes();
        BonusSettings settings{QStringLiteral("SA"), date(2025, 5, 15), date(2025, 12, 15), dec("1"), true};
        ThirteenthInput input{lines, {QStringLiteral("M"), dec("30000"), {}, dec("261"), {}, {}}, true, {}};

        const ThirteenthResult first = computeThirteenthMonth(input, settings, date(2025, 5, 15), codes);
        QCOMPARE(first.instalment, 1);
        QCOMPARE(first.actual, dec("135000"));
        QCOMPARE(first.due, dec("11250"));

        input.paidBefore = dec("11250");
        const ThirteenthResult second = computeThirteenthMonth(input, settings, date(2025, 12, 15), codes);
        QCOMPARE(second.instalment, 2);
        QCOMPARE(second.basis, dec("360000"));
        QCOMPARE(second.due, dec("18750"));

        // Paid more than is due: nothing now, the excess is reported, never clawed back.
        input.paidBefore = dec("31000");
        const ThirteenthResult over = computeThirteenthMonth(input, settings, date(2025, 12, 15), codes);
        QVERIFY(over.due < Decimal());
        QCOMPARE(over.overpaid, dec("1000"));

        // A hire of July has earned nothing by May: no first instalment.
        ThirteenthInput hire{{}, {QStringLiteral("M"), dec("30000"), {}, dec("261"), {}, {}}, true, {}};
        QCOMPARE(computeThirteenthMonth(hire, settings, date(2025, 5, 15), codes).due, Decimal());

        // BonusMonths 1.5.
        settings.multiplier = dec("1.5");
        input.paidBefore = {};
        QCOMPARE(computeThirteenthMonth(input, settings, date(2025, 12, 15), codes).due, dec("45000"));
    }

    void thirteenthMonthOfDailyPaid()
    {
        // 690.00 a day, 261 days: 15,007.50 a month; one projected half = 7,503.75.
        QList<EarnedLine> lines;
        addLine(lines, "001", date(2025, 12, 15), dec("7590"));
        ThirteenthInput input{lines, {QStringLiteral("D"), dec("690"), {}, dec("261"), {}, {}}, true, {}};
        BonusSettings settings{QStringLiteral("M"), date(2025, 12, 1), date(2025, 12, 15), dec("1"), true};
        const ThirteenthResult r = computeThirteenthMonth(input, settings, date(2025, 12, 15), seedCodes());
        QCOMPARE(r.basis, dec("15093.75"));
        QCOMPARE(r.due, dec("1257.81")); // 15,093.75 / 12 = 1,257.8125

        // Hourly-paid at 150.00, 8 hours a day: 26,100.00 a month; one projected half = 13,050.00.
        input.rate = {QStringLiteral("H"), dec("150"), {}, dec("261"), {}, dec("8")};
        const ThirteenthResult hourly = computeThirteenthMonth(input, settings, date(2025, 12, 15), seedCodes());
        QCOMPARE(hourly.basis, dec("20640"));
        QCOMPARE(hourly.due, dec("1720"));
    }

    // The current monthly rate of each pay scheme (the 13th-month projection and the longevity base).
    void currentMonthlyRate_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("monthRate");
        QTest::addColumn<QString>("dayRate");
        QTest::addColumn<QString>("hourRate");
        QTest::addColumn<QString>("yearDays");
        QTest::addColumn<QString>("dayHours");
        QTest::addColumn<QString>("monthly"); // exact, to four places
        QTest::newRow("monthly-paid") << "M" << "30000" << "1379.3103" << "172.4138" << "261" << "8" << "30000";
        QTest::newRow("daily-paid, MonthRate") << "D" << "690" << "0" << "0" << "261" << "8" << "15007.5";
        QTest::newRow("daily-paid, DayRate") << "D" << "999" << "690" << "0" << "261" << "8" << "15007.5";
        QTest::newRow("hourly-paid, MonthRate") << "H" << "150" << "0" << "0" << "261" << "8" << "26100";
        QTest::newRow("hourly-paid, HourRate") << "H" << "999" << "0" << "150" << "261" << "8" << "26100";
        QTest::newRow("hourly-paid, group factors") << "H" << "150" << "0" << "0" << "313" << "6" << "23475";
        // The day rate is rounded to centavos before the year days: 987.6536 -> 987.65.
        QTest::newRow("hourly-paid, day rate rounded") << "H" << "123.4567" << "0" << "0" << "261" << "8"
                                                       << "21481.3875";
    }

    void currentMonthlyRate()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, monthRate);
        QFETCH(QString, dayRate);
        QFETCH(QString, hourRate);
        QFETCH(QString, yearDays);
        QFETCH(QString, dayHours);
        QFETCH(QString, monthly);
        const EmployeeRate rate{scheme,
                                *Decimal::parse(monthRate),
                                *Decimal::parse(dayRate),
                                *Decimal::parse(yearDays),
                                *Decimal::parse(hourRate),
                                *Decimal::parse(dayHours)};
        QCOMPARE(payroll::currentMonthlyRate(rate).rounded(4), *Decimal::parse(monthly));
    }

    // E16: the row split of the 13th month and the productivity incentive.
    void taxablePartsUseTheCeilingInPaymentOrder()
    {
        const QList<BucketItem> items{{date(2025, 12, 15), QStringLiteral("929"), dec("15000")},
                                      {date(2025, 6, 15), QStringLiteral("930"), dec("10000")},
                                      {date(2025, 12, 15), QStringLiteral("505"), dec("80000")}};
        const QList<Decimal> parts = taxableParts(items, dec("90000"));
        QCOMPARE(parts, (QList<Decimal>{dec("15000"), Decimal(), Decimal()}));

        // The 13th month itself crosses the ceiling.
        const QList<Decimal> crossing = taxableParts({{date(2025, 6, 15), QStringLiteral("930"), dec("30000")},
                                                      {date(2025, 12, 15), QStringLiteral("505"), dec("80000")}},
                                                     dec("90000"));
        QCOMPARE(crossing, (QList<Decimal>{Decimal(), dec("20000")}));
    }

    // E16: the 13th month of a full year at 80,000.00.
    void thirteenthMonthE16()
    {
        QList<EarnedLine> lines;
        addEachHalf(lines, "001", date(2025, 1, 15), date(2025, 12, 15), dec("40000"));
        addLine(lines, "930", date(2025, 6, 15), dec("10000"));
        ThirteenthInput input{lines, {QStringLiteral("M"), dec("80000"), {}, dec("261"), {}, {}}, true, {}};
        BonusSettings settings{QStringLiteral("M"), date(2025, 1, 1), date(2025, 12, 15), dec("1"), true};
        const ThirteenthResult r = computeThirteenthMonth(input, settings, date(2025, 12, 15), seedCodes());
        QCOMPARE(r.basis, dec("960000"));
        QCOMPARE(r.due, dec("80000"));
    }

    void projectedThirteenth()
    {
        const CodeCatalogue codes = seedCodes();
        BonusSettings settings{QStringLiteral("M"), date(2025, 1, 1), date(2025, 12, 15), dec("1"), true};
        QList<EarnedLine> lines;
        addEachHalf(lines, "001", date(2025, 1, 15), date(2025, 5, 15), dec("15000"));
        ThirteenthInput input{lines, {QStringLiteral("M"), dec("30000"), {}, dec("261"), {}, {}}, true, {}};

        // Basic through the last period with a BASIC line (05/15), the rest of the year projected.
        ProjectedThirteenth p = projectRemainingMonths(input, settings, date(2025, 5, 31), date(2020, 1, 6), codes);
        QCOMPARE(p.basicToDate, dec("135000"));
        QCOMPARE(p.remainingMonths, dec("7.5"));
        QCOMPARE(p.projectedBasic, dec("360000"));
        QCOMPARE(p.projectedAmount, dec("30000"));
        input.paidBefore = dec("11250");
        QCOMPARE(projectRemainingMonths(input, settings, date(2025, 5, 31), date(2020, 1, 6), codes).projectedAmount,
                 dec("18750"));

        // Hired on 07/01 with no line yet: everything from July is projected.
        ThirteenthInput hire{{}, {QStringLiteral("M"), dec("30000"), {}, dec("261"), {}, {}}, true, {}};
        p = projectRemainingMonths(hire, settings, date(2025, 5, 31), date(2025, 7, 1), codes);
        QCOMPARE(p.basicToDate, Decimal());
        QCOMPARE(p.remainingMonths, dec("6"));
        QCOMPARE(p.projectedBasic, dec("180000"));
        QCOMPARE(p.projectedAmount, dec("15000"));

        // The projection base of the 13th-month run (E15 at 12/15).
        QList<EarnedLine> e002;
        addEachHalf(e002, "001", date(2025, 7, 15), date(2025, 12, 15), dec("15000"));
        addLine(e002, "002", date(2025, 9, 30), dec("2758.62"));
        ThirteenthInput late{e002, {QStringLiteral("M"), dec("30000"), {}, dec("261"), {}, {}}, true, {}};
        const ThirteenthResult r = computeThirteenthMonth(late, settings, date(2025, 12, 15), codes);
        p = projectThirteenth(r, settings, late);
        QCOMPARE(p.basicToDate, dec("162241.38"));
        QCOMPARE(p.remainingMonths, dec("0.5"));
        QCOMPARE(p.projectedBasic, dec("177241.38"));
        QCOMPARE(p.projectedAmount, dec("14770.12"));
    }

    // E17: a longevity step, and the variants of a soft and a hard delete.
    void longevityE17()
    {
        const LongevityRules rules; // 5 years, 0.05, no cap
        const QDate start = date(2010, 3, 1);
        const QDate d = date(2025, 3, 15);
        const ExactAmount current = ExactAmount::of(dec("40000"));
        auto run = [&](QList<LongevityStep> steps) {
            for (const AutomaticStep &a : automaticStepsDue(steps, start, d, rules.yearsPerStep))
                steps.append({a.date, true, false, dec("40000")});
            return std::make_pair(steps, computeLongevityPay(steps, d, rules, current));
        };

        QList<LongevityStep> steps{{date(2015, 3, 1), true, false, dec("30000")},
                                   {date(2020, 3, 1), true, false, dec("35000")}};
        const QList<AutomaticStep> due = automaticStepsDue(steps, start, d, 5);
        QCOMPARE(due.size(), 1);
        QCOMPARE(due.front().date, date(2025, 3, 1));
        QCOMPARE(due.front().years, 15);
        auto [withNew, pay] = run(steps);
        QVERIFY(pay.has_value());
        QCOMPARE(pay->activeSteps, 3);
        QCOMPARE(pay->percentage, dec("0.15"));
        QCOMPARE(pay->baseRate, dec("40000"));
        QCOMPARE(pay->amount, dec("6000"));
        // The automatic step is made once: a second run finds it.
        QVERIFY(automaticStepsDue(withNew, start, d, 5).isEmpty());

        // Soft-deleted 2020 step: not counted and not re-created.
        QList<LongevityStep> soft = steps;
        soft[1].deleted = true;
        soft[1].active = false;
        QCOMPARE(run(soft).second->amount, dec("4000"));
        QCOMPARE(run(soft).second->activeSteps, 2);

        // Hard-deleted: re-created by the run.
        QList<LongevityStep> hard{steps.front()};
        const auto recreated = run(hard);
        QCOMPARE(recreated.first.size(), 3);
        QCOMPARE(recreated.second->amount, dec("6000"));
    }

    void longevityRules()
    {
        const QDate d = date(2025, 3, 15);
        QList<LongevityStep> steps{{date(2015, 3, 1), true, false, {}},
                                   {date(2020, 3, 1), true, false, {}},
                                   {date(2025, 3, 1), true, false, {}},
                                   {date(2025, 3, 16), true, false, dec("99999")}, // not yet in effect
                                   {date(2012, 1, 1), false, false, {}}};         // inactive
        QCOMPARE(activeSteps(steps, d, 0), 3);
        QCOMPARE(activeSteps(steps, d, 2), 2);
        // A daily-paid employee's base: 1,000.00 x 261 / 12 = 21,750.00 a month.
        LongevityRules rules;
        rules.maxSteps = 2;
        const auto pay = computeLongevityPay(
            steps, d, rules, payroll::currentMonthlyRate({QStringLiteral("D"), dec("1000"), {}, dec("261"), {}, {}}));
        QCOMPARE(pay->percentage, dec("0.10"));
        QCOMPARE(pay->baseRate, dec("21750"));
        QCOMPARE(pay->amount, dec("2175"));
        // No active step: no pay.
        QVERIFY(!computeLongevityPay({{date(2015, 3, 1), false, false, {}}}, d, rules, ExactAmount::of(dec("1"))));
        // A 29 February start: the anniversary of a common year is 28 February.
        const QList<AutomaticStep> leap = automaticStepsDue({}, date(2016, 2, 29), date(2017, 3, 1), 1);
        QCOMPARE(leap.size(), 1);
        QCOMPARE(leap.front().date, date(2017, 2, 28));
        // Manual steps only.
        QVERIFY(automaticStepsDue({}, date(2000, 1, 1), d, 0).isEmpty());
    }

    // The run's own steps follow the service start: each moves to the anniversary of its years (its
    // state with it), or goes where a step of the clerk's already holds that date; the clerk's own and
    // those at their anniversary stay.
    void automaticStepsFollowTheStart_data()
    {
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QString>("moves");
        // Steps: the clerk's own of 06/01/2019, the run's of 5 years (12/10/2021) and of 10 years
        // (12/10/2026).
        QTest::newRow("as made") << date(2016, 12, 10) << "";
        QTest::newRow("a month later") << date(2017, 1, 10) << "2021-12-10>2022-01-10 2026-12-10>2027-01-10";
        QTest::newRow("onto the clerk's date") << date(2014, 6, 1) << "2021-12-10>gone 2026-12-10>2024-06-01";
        QTest::newRow("29 February") << date(2016, 2, 29) << "2021-12-10>2021-02-28 2026-12-10>2026-02-28";
        QTest::newRow("no start") << QDate() << "";
    }
    void automaticStepsFollowTheStart()
    {
        QFETCH(QDate, start);
        QFETCH(QString, moves);
        QList<LongevityStep> steps{{date(2019, 6, 1), true, false, {}, 0},
                                   {date(2021, 12, 10), false, false, dec("30000"), 5},
                                   {date(2026, 12, 10), true, false, dec("30000"), 10}};
        QStringList out;
        for (const StepMove &m : automaticStepsToMove(steps, start))
            out << m.from.toString(Qt::ISODate) + u'>' + (m.to.isValid() ? m.to.toString(Qt::ISODate) : QStringLiteral("gone"));
        QCOMPARE(out.join(u' '), moves);
    }

    void alignCollections_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("run");
        QTest::addColumn<QStringList>("aligned");
        QTest::newRow("one collection, E14 adjusted") << "500" << QStringList{"1000"} << QStringList{"500.00"};
        QTest::newRow("unchanged") << "1000" << QStringList{"600", "400"} << QStringList{"600.00", "400.00"};
        QTest::newRow("absorbed in proportion") << "900" << QStringList{"600", "400"} << QStringList{"540.00", "360.00"};
        QTest::newRow("rounding to the last") << "1000" << QStringList{"1", "2"} << QStringList{"333.33", "666.67"};
        QTest::newRow("run collected nothing") << "700" << QStringList{"0", "0"} << QStringList{"0.00", "700.00"};
    }

    void alignCollections()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, run);
        QFETCH(QStringList, aligned);
        QList<Decimal> amounts;
        for (const QString &a : run)
            amounts << *Decimal::parse(a);
        QStringList result;
        for (const Decimal &a : payroll::alignCollections(*Decimal::parse(line), amounts))
            result << a.toString(2);
        QCOMPARE(result, aligned);
    }

    // E13 and E14: the loan 7001 after each accumulation.
    void storeEntryRecomputed()
    {
        const payroll::StoreEntry loan{dec("12000"), dec("3000"), 3, 1, {}};
        QList<PostedCollection> posted{{date(2025, 1, 15), dec("1000")}, {date(2025, 1, 31), dec("1000")},
                                       {date(2025, 2, 15), dec("1000")}, {date(2025, 2, 28), dec("1000")},
                                       {date(2025, 3, 15), dec("1000")}};
        StoreEntryState s = recomputeStoreEntry(loan, posted);
        QCOMPARE(s.amountPaid, dec("8000"));
        QCOMPARE(s.paymentsMade, 8);
        QCOMPARE(s.balance, dec("4000"));
        QCOMPARE(s.status, 1);
        posted.append({date(2025, 3, 31), dec("500")});
        s = recomputeStoreEntry(loan, posted);
        QCOMPARE(s.amountPaid, dec("8500"));
        QCOMPARE(s.paymentsMade, 9);
        QCOMPARE(s.balance, dec("3500"));

        // Paid in full: closed, the end date brought back to the last collection.
        const payroll::StoreEntry small{dec("2000"), {}, 0, 1, date(2025, 12, 31)};
        s = recomputeStoreEntry(small, {{date(2025, 3, 15), dec("1000")}, {date(2025, 3, 31), dec("1000")}});
        QCOMPARE(s.status, 0);
        QCOMPARE(s.dateEnd, date(2025, 3, 31));
        // An end date already before the last collection stays.
        s = recomputeStoreEntry({dec("2000"), {}, 0, 1, date(2025, 3, 15)},
                                {{date(2025, 3, 15), dec("1000")}, {date(2025, 3, 31), dec("1000")}});
        QCOMPARE(s.dateEnd, date(2025, 3, 15));
        // Open-ended items are never closed; a zero collection is no payment.
        s = recomputeStoreEntry({{}, {}, 0, 1, {}}, {{date(2025, 3, 15), dec("300")}, {date(2025, 3, 31), {}}});
        QCOMPARE(s.status, 1);
        QCOMPARE(s.paymentsMade, 1);
    }
};

QTEST_GUILESS_MAIN(PeriodComputationTest)
#include "periodcomputation_test.moc"
