/*
 * Runs the fixed-width text routines and the HHMM time reader over tables of cases. Qt Test fills
 * the rows from the slot with the same name plus _data, then runs the test slot once per row. A
 * row of the field cases picks its routine by name, and both the returned field and the caller's
 * variable are compared, because the routines can rewrite the variable they are given. The time
 * cases compare exact text, and a separate slot expects a ConversionError for letters.
 */
#include "core/fixedfields.h"

#include <QtTest>

class FixedFieldsTest : public QObject {
    Q_OBJECT

private slots:
    // Each routine's field and what it leaves in the caller's variable.
    void fields_data()
    {
        QTest::addColumn<QString>("routine");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("writtenBack");

        QTest::newRow("right pads") << "right" << "  AB" << 5 << "   AB" << "AB";
        QTest::newRow("right cuts") << "right" << "ABCDEFG" << 3 << "ABC" << "ABC";
        // The cut comes before the trim: "AB   CD" cut to 4 is "AB  ", trimmed to "AB", then
        // padded in front to "  AB".
        QTest::newRow("right cut then trimmed") << "right" << "AB   CD" << 4 << "  AB" << "AB";
        QTest::newRow("right width 0") << "right" << "ABC" << 0 << "" << "";
        // The variable gets the whole trimmed text, while the field is its first 5 characters,
        // including the blank after ABCD.
        QTest::newRow("left keeps blank at cut") << "left" << " ABCD EFG " << 5 << "ABCD " << "ABCD EFG";
        QTest::newRow("left pads") << "left" << "AB" << 5 << "AB   " << "AB";
        QTest::newRow("left width 0") << "left" << "ABC" << 0 << "" << "ABC";
        // Same field as left, but here the cut text is written back, so EFG is lost from the
        // variable.
        QTest::newRow("lefttrim same field") << "lefttrim" << " ABCD EFG " << 5 << "ABCD " << "ABCD ";
        QTest::newRow("lefttrim pads") << "lefttrim" << "AB " << 4 << "AB  " << "AB";
        QTest::newRow("lefttrim width 0") << "lefttrim" << "ABC" << 0 << "" << "";
        QTest::newRow("n tilde is one character") << "left" << "PEÑA" << 6 << "PEÑA  " << "PEÑA";
        QTest::newRow("zeropad") << "zeropad" << " 123 " << 6 << "000123" << "123";
        QTest::newRow("zeropad longer kept") << "zeropad" << "1234567" << 6 << "1234567" << "1234567";
        QTest::newRow("zeropad NULL") << "zeropad" << "NULL" << 6 << "00NULL" << "NULL";
        QTest::newRow("zeropad empty") << "zeropad" << "" << 6 << "000000" << "";
    }

    void fields()
    {
        QFETCH(QString, routine);
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(QString, field);
        QFETCH(QString, writtenBack);
        QString variable = text;
        QString result;
        // Any name not tested here runs ZeroPadLeft, so a new routine needs its own branch.
        if (routine == u"right")
            result = core::FixedRight(variable, width);
        else if (routine == u"left")
            result = core::FixedLeft(variable, width);
        else if (routine == u"lefttrim")
            result = core::FixedLeftTrim(variable, width);
        else
            result = core::ZeroPadLeft(variable, width);
        QCOMPARE(result, field);
        QCOMPARE(variable, writtenBack);
        // ZeroPadLeft never cuts: "1234567" stays 7 characters at width 6.
        if (routine != u"zeropad")
            QCOMPARE(result.size(), qsizetype(width));
    }

    void timeText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("expected");
        QTest::newRow("HMM") << "830" << "01/01/1900  8: 30:00";
        QTest::newRow("HHMM") << "1745" << "01/01/1900  17: 45:00";
        QTest::newRow("leading zero") << "0805" << "01/01/1900  8: 5:00";
        // Hour and minute are checked separately: 25 becomes 0 while the 30 minutes stay.
        QTest::newRow("hour above 23") << "2530" << "01/01/1900  0: 30:00";
        QTest::newRow("minute 60") << "1260" << "01/01/1900  12: 0:00";
        QTest::newRow("other length") << "12" << "01/01/1900  0: 0:00";
        QTest::newRow("empty") << "" << "01/01/1900  0: 0:00";
    }

    void timeText()
    {
        QFETCH(QString, cell);
        QFETCH(QString, expected);
        QCOMPARE(core::TimeTextFromHHMM(cell), expected);
    }

    void timeTextRefusesLetters()
    {
        // Both texts have an accepted length, 4 and 3, so they reach the number conversion instead
        // of giving 0: 0.
        QVERIFY_THROWS_EXCEPTION(core::ConversionError, core::TimeTextFromHHMM(QStringLiteral("NULL")));
        QVERIFY_THROWS_EXCEPTION(core::ConversionError, core::TimeTextFromHHMM(QStringLiteral("8h0")));
    }
};

QTEST_APPLESS_MAIN(FixedFieldsTest)
#include "fixedfields_test.moc"
