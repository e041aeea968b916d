/*
 * Pins down the fixed-point amount type: how text and database values become amounts, how they are
 * rounded and printed, and how arithmetic reports a result it cannot hold. Parsing answers bad
 * text with an empty optional, while conversion from a QVariant and the arithmetic throw
 * DecimalError. Expected values are compared as text, mostly the four-place storage text, so a
 * lost digit or a stray sign shows up. The tables are filled by the _data slots and read one row
 * at a time by the slots of the same name.
 */
#include "core/decimal.h"

#include <QtTest>

using core::Decimal;
using core::Rounding;

// Makes the enum known to Qt's metatype system, through which addColumn and QFETCH carry a table's
// values.
Q_DECLARE_METATYPE(core::Rounding)

class DecimalTest : public QObject {
    Q_OBJECT

private slots:
    void parseAndFormat_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("plain");   // toString(decimals) or "-" for no value
        QTest::addColumn<QString>("grouped"); // toString(decimals, true)

        QTest::newRow("plain") << "1234.5" << 2 << "1234.50" << "1,234.50";
        QTest::newRow("grouped input") << "1,234,567.891" << 2 << "1234567.89" << "1,234,567.89";
        QTest::newRow("half away 2.675") << "2.675" << 2 << "2.68" << "2.68";
        QTest::newRow("half away 0.125") << "0.125" << 2 << "0.13" << "0.13";
        QTest::newRow("half away negative") << "-1.005" << 2 << "-1.01" << "-1.01";
        // Rounding has to start from the full text. Going by way of four places would turn
        // 2.674951 into 2.6750 and then into 2.68.
        QTest::newRow("no double rounding") << "2.674951" << 2 << "2.67" << "2.67";
        // The digits far down the tail still count: cutting or rounding the text early could lift
        // it to 0.005 and so to 0.01.
        QTest::newRow("tail beyond twenty places") << "0.004999999999999999999999999" << 2 << "0.00" << "0.00";
        QTest::newRow("four places") << "0.12345" << 4 << "0.1235" << "0.1235";
        QTest::newRow("blanks around") << "  -7.5 " << 2 << "-7.50" << "-7.50";
        QTest::newRow("leading point") << ".5" << 2 << "0.50" << "0.50";
        QTest::newRow("trailing point") << "5." << 0 << "5" << "5";
        // A negative figure that rounds to nothing loses its minus sign, so no -0.00 is printed.
        QTest::newRow("negative zero") << "-0.001" << 2 << "0.00" << "0.00";
        QTest::newRow("leading zeros") << "0000000000000000000012" << 2 << "12.00" << "12.00";
        // With four places kept in a 64-bit integer the ceiling is 922,337,203,685,477.5807, so
        // this is the last whole number that fits.
        QTest::newRow("largest whole") << "922337203685477" << 0 << "922337203685477" << "922,337,203,685,477";
        QTest::newRow("too large") << "9223372036854775808" << 2 << "-" << "-";
        QTest::newRow("empty") << "" << 2 << "-" << "-";
        QTest::newRow("letters") << "abc" << 2 << "-" << "-";
    }

    void parseAndFormat()
    {
        QFETCH(QString, text);
        QFETCH(int, decimals);
        QFETCH(QString, plain);
        QFETCH(QString, grouped);
        const auto value = Decimal::parse(text, decimals);
        // The dash marks a row that must give no value. It returns here because the optional may
        // not be dereferenced below.
        if (plain == u"-") {
            QVERIFY(!value.has_value());
            return;
        }
        QVERIFY(value.has_value());
        QCOMPARE(value->toString(decimals), plain);
        QCOMPARE(value->toString(decimals, true), grouped);
    }

    void rounding_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<Rounding>("mode");
        QTest::addColumn<QString>("expected");

        QTest::newRow("away up") << "2.665" << 2 << Rounding::HalfAwayFromZero << "2.6700";
        // A tie goes to the even neighbour: 2.665 lies between 2.66 and 2.67 and goes down to
        // 2.66, while 2.675 in the next row goes up to 2.68.
        QTest::newRow("even down") << "2.665" << 2 << Rounding::HalfToEven << "2.6600";
        QTest::newRow("even up") << "2.675" << 2 << Rounding::HalfToEven << "2.6800";
        QTest::newRow("even negative") << "-2.665" << 2 << Rounding::HalfToEven << "-2.6600";
        QTest::newRow("truncate") << "2.6799" << 2 << Rounding::Truncate << "2.6700";
        // Truncation cuts towards zero, so a negative amount rises to -2.67 and does not fall to
        // -2.68.
        QTest::newRow("truncate negative") << "-2.6799" << 2 << Rounding::Truncate << "-2.6700";
        QTest::newRow("whole away") << "-0.5" << 0 << Rounding::HalfAwayFromZero << "-1.0000";
        QTest::newRow("whole even") << "0.5" << 0 << Rounding::HalfToEven << "0.0000";
    }

    void rounding()
    {
        QFETCH(QString, value);
        QFETCH(int, decimals);
        QFETCH(Rounding, mode);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::parse(value)->rounded(decimals, mode).toStorageText(), expected);
    }

    void arithmetic()
    {
        const Decimal a = *Decimal::parse(u"25000.00");
        const Decimal twelve = Decimal::fromInt(12);
        const Decimal days = Decimal::fromInt(261);
        // 25,000 x 12 / 261 = 1149.4252873..., rounded once.
        QCOMPARE(Decimal::mulDiv(a, twelve, days, 2).toString(2), QStringLiteral("1149.43"));
        QCOMPARE(Decimal::div(a * 12, days, 4).toString(4), QStringLiteral("1149.4253"));
        // The exact product is 574.71265, rounded to two places only at the end.
        QCOMPARE(Decimal::mul(*Decimal::parse(u"1149.4253"), *Decimal::parse(u"0.5"), 2).toString(2),
                 QStringLiteral("574.71"));
        QCOMPARE((a + *Decimal::parse(u"0.01") - *Decimal::parse(u"5000")).toString(2), QStringLiteral("20000.01"));
        QCOMPARE(Decimal::div(Decimal::fromInt(1), Decimal::fromInt(3), 4, Rounding::Truncate).toStorageText(),
                 QStringLiteral("0.3333"));
        QCOMPARE(Decimal::div(Decimal::fromInt(-2), Decimal::fromInt(3), 2).toString(2), QStringLiteral("-0.67"));
    }

    void overflowIsReportedNotWrapped()
    {
        const Decimal big = Decimal::fromUnits(std::numeric_limits<std::int64_t>::max());
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, big + Decimal::fromUnits(1));
        // -max - 1 is still the smallest 64-bit value, so it takes 2 units to pass the lower end.
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, -big - Decimal::fromUnits(2));
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, big * 2);
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, Decimal::mul(big, Decimal::fromInt(2), 2));
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, Decimal::div(big, *Decimal::parse(u"0.5"), 2));
        // A default Decimal is zero, so this is the division by zero, reported by the same
        // exception as an overflow.
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, Decimal::div(Decimal::fromInt(1), Decimal(), 2));
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, Decimal::fromInt(std::int64_t(1) << 62));
        // The smallest 64-bit value has no positive counterpart, so even a change of sign has to
        // be checked.
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, -Decimal::fromUnits(std::numeric_limits<std::int64_t>::min()));
    }

    void fromVariant_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("null") << QVariant() << "0.0000";
        QTest::newRow("int") << QVariant(42) << "42.0000";
        QTest::newRow("longlong") << QVariant(qlonglong(-7)) << "-7.0000";
        QTest::newRow("double from SQLite") << QVariant(1234.5) << "1234.5000";
        // In binary 0.1 + 0.2 gives 0.30000000000000004; conversion to four places drops that
        // noise.
        QTest::newRow("double noise") << QVariant(0.1 + 0.2) << "0.3000";
        QTest::newRow("numeric text") << QVariant(QStringLiteral("1234.5678")) << "1234.5678";
        QTest::newRow("grouped text") << QVariant(QStringLiteral("1,234.50")) << "1234.5000";
        // Empty text counts as 0 here, like a null value, whereas Decimal::parse gives no value
        // for it.
        QTest::newRow("empty text") << QVariant(QString()) << "0.0000";
    }

    void fromVariant()
    {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        QCOMPARE(Decimal::fromVariant(value).toStorageText(), expected);
    }

    // An amount held in a QVariant reads as its plain text.
    void variantText()
    {
        // Trailing zeros are dropped in this form, unlike the storage text, which would read
        // 1234.5000.
        QCOMPARE(QVariant(*Decimal::parse(u"1234.50")).toString(), QStringLiteral("1234.5"));
        QCOMPARE(QVariant::fromValue(*Decimal::parse(u"-0.0125")).toString(), QStringLiteral("-0.0125"));
        QCOMPARE(QVariant(Decimal()).toString(), QStringLiteral("0"));
    }

    void fromVariantRefusesText()
    {
        // The exception keeps a damaged column value from being read as 12 or as 0.
        QVERIFY_THROWS_EXCEPTION(core::DecimalError, Decimal::fromVariant(QStringLiteral("12abc")));
    }
};

QTEST_APPLESS_MAIN(DecimalTest)
#include "decimal_test.moc"
