// The PhilHealth monthly RF-1 file byte for byte, its amount fields in hundredths, the SSS number in
// place of a missing PhilHealth number, and the shares that outgrow the layout.

#include "platform/files/philhealthlines.h"

#include "remittance_files/fixturerows.h"

#include <QtTest>

using core::Decimal;
using files::FileProblems;
using files::PhicMember;

namespace {

Decimal dec(const char *text)
{
    return *Decimal::parse(QString::fromLatin1(text));
}

} // namespace

class PhilHealthLinesTest : public QObject {
    Q_OBJECT

private slots:
    void hundredths_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("expected");
        QTest::newRow("87.50 in 5") << "87.50" << 5 << " 8750";
        QTest::newRow("zero") << "0" << 5 << "   00";
        QTest::newRow("below one") << "0.5" << 5 << "   50";
        QTest::newRow("basic pay in 7") << "30000" << 7 << "3000000";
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
        for (int r = 0; r < c.rows.size(); ++r)
            members << PhicMember{c.rows.text(r, 0), c.rows.text(r, 1), c.rows.text(r, 2), c.rows.text(r, 3),
                                  c.rows.text(r, 4), c.rows.text(r, 8), c.rows.amount(r, 5), c.rows.amount(r, 6),
                                  c.rows.amount(r, 7)};
        const auto p = [&](const char *key) { return c.params.value(QString::fromLatin1(key)); };
        files::PhicMonthlyHeader header{p("company"), p("address"), p("phic"), p("year").toInt()};
        files::PhicMonthlySummary summary{true, dec(p("summaryEmployer").toLatin1().constData()),
                                          dec(p("summaryPersonal").toLatin1().constData()), p("summaryMembers").toInt()};
        FileProblems problems;
        const QStringList lines = files::phicMonthlyLines(header, members, summary, p("or"),
                                                          *core::parseDateText(p("remitted")), problems);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.message()));
        QTemporaryDir dir;
        files::writeLatin1Lines(dir.filePath(QStringLiteral("RF1.TXT")), lines);
        QCOMPARE(readFileBytes(dir.filePath(QStringLiteral("RF1.TXT"))),
                 readFileBytes(remittanceFixtures() + QStringLiteral("/phic_monthly/expected.TXT")));
        // Without the sum: no summary and a grand total line without amount.
        FileProblems none;
        const QStringList bare = files::phicMonthlyLines(header, {}, {}, QString(), QDate(), none);
        QCOMPARE(bare.mid(5), (QStringList{QStringLiteral("GRAND TOTAL"), QStringLiteral("[ADDTL]")}));
    }

    void outgrownSharesAreListed()
    {
        // The 2025 premium (5 %, ceiling 100,000.00): from a basic of 40,000.00 a share is 1,000.00.
        FileProblems problems;
        files::phicMonthlyMemberLine(PhicMember{QString(), QStringLiteral("12-345678901-2"), QStringLiteral("DELA CRUZ"),
                                                QStringLiteral("JUAN"), QString(), QString(), dec("100000"), dec("2500"),
                                                dec("2500")},
                                     problems);
        QCOMPARE(problems.lines().size(), 3);
        QVERIFY(problems.message().contains(QStringLiteral("DELA CRUZ, JUAN: Basic pay 100000.00 is longer")));
        QVERIFY(problems.message().contains(QStringLiteral("DELA CRUZ, JUAN: Employer share 2500.00 is longer")));
    }
};

QTEST_GUILESS_MAIN(PhilHealthLinesTest)
#include "philhealthlines_test.moc"
