// The PhilHealth monthly RF-1 file byte for byte, its amount fields in hundredths, the SSS number in
// place of a missing PhilHealth number, and the widened fields that take today's premiums.

#include "platform/files/philhealthlines.h"

#include "remittance_files/fixturerows.h"
#include "support/testvalues.h"

#include <QtTest>

using core::Decimal;
using files::FileProblems;
using files::PhicMember;

namespace {

} // namespace

// Checks the text lines built for PhilHealth at three levels: one amount field, a whole monthly
// file against its fixture, and monthly and quarterly lines with amounts at the edge of their
// fields. Amounts are written as hundredths without a decimal point, right-justified in a fixed
// width. A value that does not fit is reported in a FileProblems object, which the caller has to
// look at before using the lines. Members and summary are passed separately, so the tests can pair
// one member with the totals of thousands.
class PhilHealthLinesTest : public QObject {
    Q_OBJECT

private slots:
    void hundredths_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        // 87.50 becomes 8750, four digits, so one blank fills the field of five.
        QTest::newRow("87.50 in 5") << "87.50" << 5 << " 8750";
        // Zero keeps two digits, "00", rather than a single 0 or an empty field.
        QTest::newRow("zero") << "0" << 5 << "   00";
        QTest::newRow("below one") << "0.5" << 5 << "   50";
        QTest::newRow("basic pay in 7") << "30000" << 7 << "3000000";
        // 1000.00 is 100000 in hundredths, six digits for five places. The empty expected text
        // marks a refusal.
        QTest::newRow("a share of 1,000.00 does not fit") << "1000" << 5 << "";
    }

    void hundredths()
    {
        QFETCH(QString, amount);
        QFETCH(int, width);
        QFETCH(QString, expected);
        FileProblems problems;
        files::FixedLine line(problems, QStringLiteral("CRUZ, ANA"));
        files::hundredths(line, QStringLiteral("Personal share"), dec(amount.toLatin1().constData()), width);
        // The message checked here names 1000.00, so another refused amount in the table would
        // need its own expected text.
        if (expected.isEmpty())
            QVERIFY2(problems.message().contains(QStringLiteral("CRUZ, ANA: Personal share 1000.00 is longer")),
                     qPrintable(problems.message()));
        else
            QCOMPARE(line.str(), expected);
    }

    void monthlyFile()
    {
        const FixtureCase c = readFixtureCase(remittanceFixtures() + QStringLiteral("/phic_monthly"));
        QList<PhicMember> members;
        // The fixture's columns are not in the order of the struct: text column 8, the remark,
        // goes before the amounts in columns 5, 6 and 7.
        for (int r = 0; r < c.rows.size(); ++r)
            members << PhicMember{c.rows.text(r, 0), c.rows.text(r, 1), c.rows.text(r, 2), c.rows.text(r, 3),
                                  c.rows.text(r, 4), c.rows.text(r, 8), c.rows.amount(r, 5), c.rows.amount(r, 6),
                                  c.rows.amount(r, 7)};
        const auto p = [&](const char *key) { return c.params.value(QString::fromLatin1(key)); };
        files::PhicMonthlyHeader header{p("company"), p("address"), p("phic"), p("year").toInt()};
        files::PhicMonthlySummary summary{true, dec(p("summaryEmployer").toLatin1().constData()),
                                          dec(p("summaryPersonal").toLatin1().constData()), p("summaryMembers").toInt()};
        FileProblems problems;
        // The date is dereferenced without a check, so the fixture's "remitted" value must be one
        // that parseDateText can read.
        const QStringList lines = files::phicMonthlyLines(header, members, summary, p("or"),
                                                          *core::parseDateText(p("remitted")), problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.message()));
        QTemporaryDir dir;
        files::writeLatin1Lines(dir.filePath(QStringLiteral("RF1.TXT")), lines);
        // Comparing the written file rather than the list of lines also covers the line ends and
        // the Latin-1 encoding.
        QCOMPARE(readFileBytes(dir.filePath(QStringLiteral("RF1.TXT"))),
                 readFileBytes(remittanceFixtures() + QStringLiteral("/phic_monthly/expected.TXT")));
        // Without the sum: no summary and a grand total line without amount.
        FileProblems none;
        // Five heading lines come first; with no members, the grand total follows them directly at
        // index 5.
        const QStringList bare = files::phicMonthlyLines(header, {}, {}, QString(), QDate(), none);
        QCOMPARE(bare.mid(5), (QStringList{QStringLiteral("GRAND TOTAL"), QStringLiteral("[ADDTL]")}));
    }

    // Today's premium (5 %, ceiling 100,000.00) on a hospital of 10,000 members at the ceiling: each
    // share 2,500.00, each month's total 50,000,000.00; both files are written, the widened fields in
    // the order of the layout; only a figure beyond the widened fields refuses the file.
    void aHospitalOfAnySizeFiles_data()
    {
        QTest::addColumn<QString>("basic");
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("at the ceiling") << "100000" << "2500" << "";
        // 125000050 in hundredths, nine digits, which fills the basic pay field completely.
        QTest::newRow("a doctor's basic") << "1250000.50" << "2500" << "";
        // 9999999 in hundredths is the most that seven places hold; one centavo more gives the
        // eight digits of the next row.
        QTest::newRow("the largest share") << "100000" << "99999.99" << "";
        QTest::newRow("a share beyond 7") << "100000" << "100000" << "Personal share 100000.00 is longer";
        // 1000000000 in hundredths, ten digits for nine places.
        QTest::newRow("a basic beyond 9") << "10000000" << "2500" << "Basic pay 10000000.00 is longer";
    }

    void aHospitalOfAnySizeFiles()
    {
        QFETCH(QString, basic);
        QFETCH(QString, share);
        QFETCH(QString, refusal);
        const Decimal b = dec(basic.toLatin1().constData());
        const Decimal s = dec(share.toLatin1().constData());
        // units() counts ten-thousandths, so dividing by 100 leaves hundredths: 2500 is 25000000
        // units and gives 250000, padded to " 250000" in a width of 7.
        const auto hundredthsOf = [](Decimal d, int width) { return QString::number(d.units() / 100).rightJustified(width); };
        const files::PhicMonthlyHeader header{QStringLiteral("SAN ROQUE"), QString(), QStringLiteral("12-000000001-2"), 2026};
        const PhicMember member{QString(), QStringLiteral("12-345678901-2"), QStringLiteral("DELA CRUZ"), QStringLiteral("JUAN"),
                                QStringLiteral("SANTOS"), QStringLiteral("NH 12/01/2026"), b, s, s};
        // 10,000 members at 2,500.00 make 25,000,000.00 for each share. The figures stay the same
        // in every row of the table, as the lines take them from here and do not add up the
        // members.
        const files::PhicMonthlySummary summary{true, dec("25000000"), dec("25000000"), 10000};
        FileProblems problems;
        const QStringList lines =
            files::phicMonthlyLines(header, {member}, summary, QStringLiteral("OR-1"), QDate(2027, 1, 10), problems);
        if (!refusal.isEmpty()) {
            QVERIFY2(problems.message().contains(QStringLiteral("DELA CRUZ, JUAN: ") + refusal), qPrintable(problems.message()));
            return;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.message()));
        const QString line = lines.at(5);
        // The number without its hyphens takes 12 places, last and first name 30 each, and the
        // middle name is cut to its initial: 73 in all, where the amounts begin.
        QCOMPARE(line.left(73), QStringLiteral("123456789012DELA CRUZ                     JUAN                          S"));
        QCOMPARE(line.mid(73, 9), hundredthsOf(b, 9));
        QCOMPARE(line.mid(82, 7), hundredthsOf(s, 7));
        QCOMPARE(line.mid(89, 7), hundredthsOf(s, 7));
        QCOMPARE(line.mid(96), QString(15, u' ') + QStringLiteral("NH 12/01/2026"));
        // Both shares together, 50,000,000.00, right-justified in 12 places after the leading 1;
        // then the OR number padded to 15, the date as month, day and year, and the member count
        // left-justified in 6.
        QCOMPARE(lines.at(7), QStringLiteral("1  5000000000OR-1           01102027") + QStringLiteral("10000 "));
        QCOMPARE(lines.at(8), QStringLiteral("GRAND TOTAL    5000000000"));

        // The quarter: the same member in each month, the three months' totals and the grand total.
        files::PhicQuarterMember q{QString(), QStringLiteral("12-345678901-2"), QStringLiteral("DELA CRUZ"),
                                   QStringLiteral("JUAN"), QStringLiteral("SANTOS"), {b, b, b}, {s, s, s}, {s, s, s}, {}};
        files::PhicQuarterSummary sums;
        sums.present = true;
        // Each month gets the same totals, so the grand total must come to three times one
        // month's.
        for (int i = 0; i < 3; ++i) {
            sums.employer[i] = dec("25000000");
            sums.personal[i] = dec("25000000");
            sums.members[i] = 10000;
        }
        const files::PhicQuarterHeader qh{QStringLiteral("SAN ROQUE"), QString(), QStringLiteral("12-000000001-2"), 4, 2026,
                                          QString(), false};
        // The entries pair by index with the months of the quarter: the third month's line below
        // carries OR-3 and 12/31/2026.
        const QString ors[3] = {QStringLiteral("OR-1"), QStringLiteral("OR-2"), QStringLiteral("OR-3")};
        const QDate dates[3] = {QDate(2026, 10, 31), QDate(2026, 11, 30), QDate(2026, 12, 31)};
        FileProblems quarterProblems;
        const QStringList quarter = files::phicQuarterLines(qh, {q}, sums, ors, dates, quarterProblems);
        QVERIFY2(quarterProblems.isEmpty(), qPrintable(quarterProblems.message()));
        const QString ql = quarter.at(5);
        // 73 places before the amounts, 9 for the basic pay and six shares of 7 come to 124;
        // another 15 complete the line.
        QCOMPARE(ql.size(), 139);
        QCOMPARE(ql.mid(73, 9), hundredthsOf(b, 9));
        for (int i = 0; i < 6; ++i)
            QCOMPARE(ql.mid(82 + 7 * i, 7), hundredthsOf(s, 7));
        // The member is at index 5 and the three months at 7 to 9, so this is the last month.
        QCOMPARE(quarter.at(9), QStringLiteral("3  5000000000OR-3           12312026") + QStringLiteral("10000 "));
        // Three times 50,000,000.00 is 150,000,000.00, eleven digits in hundredths, in the same 14
        // places that the monthly file gives its grand total.
        QCOMPARE(quarter.at(10), QStringLiteral("GRAND TOTAL   15000000000"));
    }
};

QTEST_GUILESS_MAIN(PhilHealthLinesTest)
#include "philhealthlines_test.moc"
