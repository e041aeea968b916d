/*
 * Pins down which texts count as numbers and how flag texts are read. isNumeric judges the whole
 * text, leadingNumber takes what it can from the front, and readInteger wants a whole value. The
 * flag rows put one text through four readings side by side, because the readings disagree on
 * blanks, leading zeros and capitals. Swapping one reading for another would therefore change
 * results for stored texts such as " 1" or "True".
 */
#include "core/flags.h"
#include "core/numbers.h"

#include <QtTest>

class NumbersTest : public QObject {
    Q_OBJECT

private slots:
    void isNumeric_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("numeric");
        // accepted
        QTest::newRow("digits") << "123" << true;
        QTest::newRow("blanks around") << "  123\t" << true;
        QTest::newRow("sign minus") << "-5" << true;
        QTest::newRow("sign plus") << "+5" << true;
        QTest::newRow("thousands") << "1,234,567.89" << true;
        QTest::newRow("point first") << ".5" << true;
        QTest::newRow("point last") << "5." << true;
        // refused, with the reason documented in numbers.h
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("exponent") << "1e5" << false;
        QTest::newRow("exponent capital") << "1E-2" << false;
        QTest::newRow("parentheses") << "(5)" << false;
        QTest::newRow("trailing sign") << "5-" << false;
        // Commas must split the whole part into a first group of one to three digits and then
        // groups of exactly three, so "1,2" and "1234,567" both fail.
        QTest::newRow("short group") << "1,2" << false;
        QTest::newRow("long first group") << "1234,567" << false;
        QTest::newRow("comma first") << ",123" << false;
        QTest::newRow("comma last") << "1,234," << false;
        QTest::newRow("comma in fraction") << "1.234,5" << false;
        QTest::newRow("blank inside") << "1 234" << false;
        QTest::newRow("blank after sign") << "- 5" << false;
        QTest::newRow("lone sign") << "-" << false;
        QTest::newRow("lone point") << "." << false;
        QTest::newRow("two points") << "1.2.3" << false;
        QTest::newRow("currency") << "P100" << false;
        QTest::newRow("letters") << "abc" << false;
        // The form is right, but the value does not fit the amount's range, so passing isNumeric
        // also means the number can be held.
        QTest::newRow("out of range") << "99999999999999999999" << false;
    }

    void isNumeric()
    {
        QFETCH(QString, text);
        QFETCH(bool, numeric);
        QCOMPARE(core::isNumeric(text), numeric);
    }

    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("value");
        QTest::newRow("digits then letters") << "12abc" << "12.0000";
        QTest::newRow("grouped then words") << "1,234.5 pesos" << "1234.5000";
        // The comma counts only with three digits after it; "23" is too short, so reading stops
        // after the 1.
        QTest::newRow("broken group") << "1,23" << "1.0000";
        // Text with no number in front gives zero, not an error, so a caller cannot tell it from a
        // real 0.
        QTest::newRow("none") << "abc" << "0.0000";
        QTest::newRow("empty") << "" << "0.0000";
        QTest::newRow("signed with blanks") << "  -3.25x" << "-3.2500";
        // An exponent is not read: "2e3" gives 2, not 2000.
        QTest::newRow("exponent stops") << "2e3" << "2.0000";
        QTest::newRow("whole text") << "7.125" << "7.1250";
    }

    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(QString, value);
        // The storage text has four decimals, which is why the expected values are written as
        // "12.0000".
        QCOMPARE(core::leadingNumber(text).toStorageText(), value);
    }

    void readInteger()
    {
        QCOMPARE(core::readInteger(u" 7 "), std::optional<qint64>(7));
        // The value must be whole, not the spelling: "3.0" is 3, while "3.5" is refused and not
        // rounded.
        QCOMPARE(core::readInteger(u"3.0"), std::optional<qint64>(3));
        QCOMPARE(core::readInteger(u"-12"), std::optional<qint64>(-12));
        QVERIFY(!core::readInteger(u"3.5"));
        QVERIFY(!core::readInteger(u"x"));
        QVERIFY(!core::readInteger(u""));
    }

    // One row per text, one column per reading rule.
    void flagReadings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("exactlyOne");
        QTest::addColumn<bool>("trueOrOne");
        QTest::addColumn<bool>("numberOne");
        QTest::addColumn<int>("bit"); // -1: refused by the binder

        QTest::newRow("1") << "1" << true << true << true << 1;
        QTest::newRow("0") << "0" << false << false << false << 0;
        // The two text readings want exactly "1", so a blank makes them false; the number and bit
        // readings ignore it.
        QTest::newRow("blank then 1") << " 1" << false << false << true << 1;
        QTest::newRow("1 then blank") << "1 " << false << false << true << 1;
        QTest::newRow("Y") << "Y" << false << false << false << -1;
        // Empty text is accepted as 0 by the bit reading, unlike "Y", which is refused.
        QTest::newRow("empty") << "" << false << false << false << 0;
        QTest::newRow("01") << "01" << false << false << true << 1;
        // flagIsTrue knows only the spelling "True"; the bit reading also takes "true" and "TRUE".
        QTest::newRow("True") << "True" << false << true << false << 1;
        QTest::newRow("true") << "true" << false << false << false << 1;
        QTest::newRow("TRUE") << "TRUE" << false << false << false << 1;
        QTest::newRow("False") << "False" << false << false << false << 0;
        QTest::newRow("1.00") << "1.00" << false << false << true << 1;
        QTest::newRow("2") << "2" << false << false << false << -1;
        // The -1 in the last column marks a refusal here too; it is not the text's own value.
        QTest::newRow("-1") << "-1" << false << false << false << -1;
    }

    void flagReadings()
    {
        QFETCH(QString, text);
        QFETCH(bool, exactlyOne);
        QFETCH(bool, trueOrOne);
        QFETCH(bool, numberOne);
        QFETCH(int, bit);
        QCOMPARE(core::flagIsOne(text), exactlyOne);
        QCOMPARE(core::flagIsTrue(text), trueOrOne);
        QCOMPARE(core::flagNumberEquals(text, 1), numberOne);
        // A refusal comes back as an empty optional; -1 can stand for it because the accepted bits
        // in these rows are 0 and 1.
        QCOMPARE(core::flagToBit(text).value_or(-1), bit);
    }

    void greySwitch()
    {
        // With the second argument true, 2 becomes a third accepted value, and 3 is still refused.
        // Without it, "2" is refused, as the rows above show.
        QCOMPARE(core::flagToBit(u"2", true), std::optional<int>(2));
        QVERIFY(!core::flagToBit(u"3", true));
        QCOMPARE(core::BoolToFlag(true), QStringLiteral("1"));
        QCOMPARE(core::BoolToFlag(false), QStringLiteral("0"));
        // boolText writes words where BoolToFlag writes digits, so the two are not interchangeable
        // for a reader that expects exactly "1".
        QCOMPARE(core::boolText(false), QStringLiteral("False"));
    }
};

QTEST_APPLESS_MAIN(NumbersTest)
#include "numbers_test.moc"
