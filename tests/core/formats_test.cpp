/*
 * Checks the text formatting of amounts, patterns, percents and names, along with month lengths,
 * quarters and file lookup. Most slots are driven by rows from their _data partner and compare
 * exact text, so a change in rounding, grouping or blanks shows up as a failure. Where a function
 * takes the caller's variable, the test also checks what is left in it. The file lookup works on a
 * temporary folder made for the test.
 */
#include "core/formats.h"
#include "core/decimal.h"

#include <QtTest>

class FormatsTest : public QObject {
    Q_OBJECT

private slots:
    void formatAmount_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("writtenBack");

        // Empty text counts as zero and is the one input here that changes the caller's variable,
        // which becomes "0".
        QTest::newRow("empty mode 2") << "" << 2 << "0.00" << "0";
        QTest::newRow("empty mode 1") << "" << 1 << "0.00" << "0";
        QTest::newRow("empty mode 3") << "" << 3 << "0.0000" << "0";
        QTest::newRow("not numeric") << "abc" << 2 << "0.00" << "abc";
        // Text that is no number gives "0.00" even in mode 3, unlike empty text, which gets four
        // decimals there; the variable keeps "abc".
        QTest::newRow("not numeric mode 3") << "abc" << 3 << "0.00" << "abc";
        QTest::newRow("mode 2 grouped") << "1234.5" << 2 << "1,234.50" << "1234.5";
        QTest::newRow("mode 1 plain") << "1234.5" << 1 << "1234.50" << "1234.5";
        QTest::newRow("mode 3") << "2" << 3 << "2.0000" << "2";
        // Mode 3 groups and keeps four places: .12345 lies halfway between .1234 and .1235 and
        // goes up to .1235.
        QTest::newRow("mode 3 grouped") << "1234567.12345" << 3 << "1,234,567.1235" << "1234567.12345";
        // A mode outside 1 to 3 gives empty text, not an unformatted number.
        QTest::newRow("mode 4") << "12" << 4 << "" << "12";
        QTest::newRow("mode 0") << "12" << 0 << "" << "12";
        // A binary double holds 2.675 slightly low and would round to 2.67, so this row needs
        // decimal arithmetic. The next one, 0.125, would become 0.12 if halves went to the even
        // digit.
        QTest::newRow("half away 2.675") << "2.675" << 1 << "2.68" << "2.675";
        QTest::newRow("half away 0.125") << "0.125" << 1 << "0.13" << "0.125";
        // Halves move away from zero on the negative side too: -1234.565 becomes -1,234.57, not
        // -1,234.56.
        QTest::newRow("negative") << "-1234.565" << 2 << "-1,234.57" << "-1234.565";
        // Commas are accepted on input whatever the mode; mode 1 drops them from the result but
        // not from the variable.
        QTest::newRow("grouped input") << "1,234.50" << 1 << "1234.50" << "1,234.50";
        QTest::newRow("blanks around") << " 5 " << 1 << "5.00" << " 5 ";
    }

    void formatAmount()
    {
        QFETCH(QString, text);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QFETCH(QString, writtenBack);
        QString variable = text;
        QCOMPARE(core::FormatAmount(variable, mode), expected);
        QCOMPARE(variable, writtenBack);
    }

    void formatNumberPattern_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        // With only # before the point, a zero whole part prints nothing, so 0 gives ".00" and 0.5
        // gives ".50".
        QTest::newRow("zero without leading digit") << "0" << "###,###.00" << ".00";
        QTest::newRow("grouped") << "1234.5" << "###,###.00" << "1,234.50";
        QTest::newRow("millions") << "1234567.891" << "###,###.00" << "1,234,567.89";
        QTest::newRow("below one") << "0.5" << "###,###.00" << ".50";
        QTest::newRow("half away") << "2.675" << "###,###.00" << "2.68";
        QTest::newRow("negative") << "-1234.5" << "###,###.00" << "-1,234.50";
        QTest::newRow("empty is zero") << "" << "###,###.00" << ".00";
        // Unreadable text is formatted as zero here, without an error.
        QTest::newRow("not numeric is zero") << "abc" << "###,###.00" << ".00";
        // The 0 just before the point forces a digit there, which turns ".00" into "0.00".
        QTest::newRow("leading zero kept") << "0" << "#,##0.00" << "0.00";
        QTest::newRow("four places") << "12.5" << "0.0000" << "12.5000";
        // Without decimals in the pattern the number is rounded to a whole, not cut: 1234.6 gives
        // 1,235.
        QTest::newRow("no point") << "1234.6" << "#,##0" << "1,235";
        QTest::newRow("grouped input") << "1,234.50" << "###,###.00" << "1,234.50";
    }

    void formatNumberPattern()
    {
        QFETCH(QString, number);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(core::FormatNumberPattern(number, pattern), expected);
    }

    // A code's rate shown as a percent: exact for every rate its column holds, where multiplying by
    // 100 would leave the amount's range.
    void percentText_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("overtime") << "1.25" << "125";
        QTest::newRow("whole") << "1" << "100";
        // Only the decimals that are needed are shown: 0.0125 gives 1.25, while 1.25 gives 125
        // with no point.
        QTest::newRow("fraction of a percent") << "0.0125" << "1.25";
        QTest::newRow("four places") << "0.1234" << "12.34";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("negative") << "-0.5" << "-50";
        // The largest rate has 14 digits before the point and its percent has 16, so the result
        // must be built without losing the last 99.
        QTest::newRow("most the column holds") << "99999999999999.9999" << "9999999999999999.99";
        QTest::newRow("least the column holds") << "-99999999999999.9999" << "-9999999999999999.99";
    }

    void percentText()
    {
        QFETCH(QString, rate);
        QFETCH(QString, expected);
        // The parse result is dereferenced directly, so every rate in the rows must be text that
        // Decimal can read.
        QCOMPARE(core::PercentText(*core::Decimal::parse(rate)), expected);
    }

    void formatPersonName_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("middle");
        QTest::addColumn<QString>("expected");
        // The middle name shrinks to its first letter and a point; mode 1 puts the last name
        // first, mode 2 puts it at the end.
        QTest::newRow("mode 1") << 1 << "MIDDLE" << "LAST, FIRST M.";
        QTest::newRow("mode 2") << 2 << "MIDDLE" << "FIRST M. LAST";
        QTest::newRow("mode 1 no middle") << 1 << "" << "LAST, FIRST";
        QTest::newRow("mode 2 no middle") << 2 << "" << "FIRST LAST";
        // A middle name of blanks counts as none, otherwise a lone point would follow FIRST.
        QTest::newRow("mode 1 blank middle") << 1 << "  " << "LAST, FIRST";
        // Leading blanks are skipped before the initial is taken, and its case is kept: " reyes"
        // gives "r.".
        QTest::newRow("mode 1 middle after blanks") << 1 << " reyes" << "LAST, FIRST r.";
        QTest::newRow("other mode") << 3 << "MIDDLE" << "";
        QTest::newRow("n tilde kept") << 1 << "ñiguez" << "LAST, FIRST ñ.";
    }

    void formatPersonName()
    {
        QFETCH(int, mode);
        QFETCH(QString, middle);
        QFETCH(QString, expected);
        QCOMPARE(core::FormatPersonName(mode, QStringLiteral("FIRST"), middle, QStringLiteral("LAST")), expected);
    }

    void monthLengths_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("days");
        QTest::newRow("feb 2024") << 2 << 2024 << 29;
        QTest::newRow("feb 2023") << 2 << 2023 << 28;
        // A century year is a leap year only when 400 divides it: 2000 has 29 days in February,
        // 1900 and 2100 have 28.
        QTest::newRow("feb 2000") << 2 << 2000 << 29;
        QTest::newRow("feb 1900 Gregorian") << 2 << 1900 << 28;
        QTest::newRow("feb 2100") << 2 << 2100 << 28;
        QTest::newRow("april") << 4 << 2024 << 30;
        QTest::newRow("december") << 12 << 2024 << 31;
        // A month outside 1 to 12 gives 0 days instead of an error, and GetMonthDays must agree.
        QTest::newRow("month 0") << 0 << 2024 << 0;
        QTest::newRow("month 13") << 13 << 2024 << 0;
    }

    void monthLengths()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, days);
        QCOMPARE(core::DaysInMonth(month, year), days);
        QString yearText = QString::number(year);
        // The year text is filled in, so the source of a payroll date may be left empty; the next
        // check shows that the text is not rewritten.
        QCOMPARE(core::GetMonthDays(month, yearText, {}), days);
        QCOMPARE(yearText, QString::number(year));
    }

    void getMonthDaysYearForms()
    {
        // A full date is accepted in place of a year: 2024 is taken from it, giving 29 days, and
        // the date text stays as it was.
        QString date = QStringLiteral("03/10/2024");
        QCOMPARE(core::GetMonthDays(2, date), 29);
        QCOMPARE(date, QStringLiteral("03/10/2024"));

        // An empty year takes the year of the active half's payroll date, in the caller's variable too.
        QString empty;
        QCOMPARE(core::GetMonthDays(2, empty, [] { return QStringLiteral("01/31/2023"); }), 28);
        QCOMPARE(empty, QStringLiteral("2023"));

        // The year matters only for February: March gives 31 with an unreadable year, while
        // February has to read it and throws.
        QString junk = QStringLiteral("20x4");
        QCOMPARE(core::GetMonthDays(3, junk), 31);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, core::GetMonthDays(2, junk));
    }

    void quarterOfMonth()
    {
        // Indexed by month, with a 0 at each end for the invalid months 0 and 13.
        const int expected[] = {0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 0};
        for (int month = 0; month <= 13; ++month)
            QCOMPARE(core::QuarterOfMonth(month), expected[month]);
        QCOMPARE(core::QuarterOfMonth(-1), 0);
    }

    void pathExists()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString file = dir.filePath(QStringLiteral("REPORT.RPT"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();

        QVERIFY(core::PathExists(file, 0));
        // Blanks around the path are ignored.
        QVERIFY(core::PathExists(QStringLiteral("  ") + file + QStringLiteral("  "), 0));
        // A wildcard in the file name counts as existing when at least one file matches it.
        QVERIFY(core::PathExists(dir.filePath(QStringLiteral("*.RPT")), 0));
        QVERIFY(!core::PathExists(dir.filePath(QStringLiteral("*.TXT")), 0));
        QVERIFY(!core::PathExists(dir.filePath(QStringLiteral("MISSING.RPT")), 0));
        QVERIFY(!core::PathExists(dir.path(), 0)); // a folder is not an ordinary file
        // The second argument decides whether folders count: the folder refused with 0 is found
        // with 16.
        QVERIFY(core::PathExists(dir.path(), 16));
        // A path of blanks must give false, not match the current folder.
        QVERIFY(!core::PathExists(QStringLiteral("   "), 0));
        QVERIFY(!core::PathExists(QString(), 0));
        QVERIFY(!core::PathExists(QStringLiteral("/no/such/drive/x"), 0));
    }
};

QTEST_GUILESS_MAIN(FormatsTest)
#include "formats_test.moc"
