// The one bound of a figure, by what it means and the column it lands in: the reading the windows'
// box reader and the call interface share.

#include "core/figurebounds.h"

#include <QtTest>

using core::Figure;
using core::FigureColumn;

// Qt's metatype system must know both enums, because the tables below carry them as columns.
Q_DECLARE_METATYPE(core::Figure)
Q_DECLARE_METATYPE(core::FigureColumn)

class FigureBoundsTest : public QObject {
    Q_OBJECT

private slots:
    // Each row gives a kind of figure, its column and the typed text, then either the stored value
    // or the exact refusal. A row fills one of the last two and leaves the other empty. The
    // refusal quotes the text as typed, commas included, while the limit it names is printed with
    // its own grouping.
    void readings_data()
    {
        QTest::addColumn<Figure>("kind");
        QTest::addColumn<FigureColumn>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");    // the figure as stored, four places, when accepted
        QTest::addColumn<QString>("refusal"); // of "Box", "" when accepted
        const FigureColumn numeric = FigureColumn::Numeric;

        // Blank text is accepted as 0 and is no fault, so a box left empty does not stop the
        // reading.
        QTest::newRow("blank is 0") << Figure::Amount << numeric << "  " << "0.0000" << "";
        QTest::newRow("grouped amount") << Figure::Amount << numeric << "1,234.50" << "1234.5000" << "";
        // A typed figure is stored as typed or refused: an amount keeps the centavo, a rate, days and
        // hours four places; a trailing zero past them is no decimal.
        QTest::newRow("a tenth of a centavo") << Figure::Amount << numeric << "0.001" << ""
                                              << "Box has more decimals than it keeps: 0.001. It is kept to 2 decimals.";
        // The figure is refused, not rounded to 1.01, so what is stored cannot differ from what
        // was typed.
        QTest::newRow("half a centavo") << Figure::Amount << numeric << "1.005" << ""
                                        << "Box has more decimals than it keeps: 1.005. It is kept to 2 decimals.";
        QTest::newRow("a signed amount's centavo") << Figure::SignedAmount << numeric << "-1.00449" << ""
                                                   << "Box has more decimals than it keeps: -1.00449. It is kept to 2 "
                                                      "decimals.";
        // Only digits other than zero count as decimals past the limit: 0.0100 is one centavo and
        // passes, while 0.001 does not.
        QTest::newRow("trailing zeros") << Figure::Amount << numeric << "0.0100" << "0.0100" << "";
        QTest::newRow("rate keeps four places") << Figure::Rate << numeric << "0.0725" << "0.0725" << "";
        // A rate keeps two more places than an amount, so 0.0725 passes and the fifth place is the
        // first to be refused.
        QTest::newRow("a rate's fifth place") << Figure::Rate << numeric << "0.07255" << ""
                                              << "Box has more decimals than it keeps: 0.07255. It is kept to 4 "
                                                 "decimals.";
        QTest::newRow("days keep four places") << Figure::Days << numeric << "0.12345" << ""
                                               << "Box has more decimals than it keeps: 0.12345. It is kept to 4 "
                                                  "decimals.";
        // The largest amount is one SQLite's double keeps to the centavo with room for a half's sums
        // (99,999,999,999,999.99 comes back from it as ...999.98).
        QTest::newRow("the largest amount") << Figure::Amount << numeric << "9,999,999,999.99" << "9999999999.9900"
                                            << "";
        // One centavo above 9,999,999,999.99, the smallest step an amount can take past its limit.
        QTest::newRow("a centavo past the largest") << Figure::Amount << numeric << "10000000000.00" << ""
                                                    << "Box is too large: 10000000000.00. The most it can hold is "
                                                       "9,999,999,999.99.";
        QTest::newRow("fourteen digits") << Figure::Amount << numeric << "99,999,999,999,999.99" << ""
                                         << "Box is too large: 99,999,999,999,999.99. The most it can hold is "
                                            "9,999,999,999.99.";
        // A Decimal could hold this number, whose ceiling is about 922 trillion, so the refusal
        // comes from the bound of the kind and not from an overflow.
        QTest::newRow("fifteen digits") << Figure::Amount << numeric << "900000000000000" << ""
                                        << "Box is too large: 900000000000000. The most it can hold is "
                                           "9,999,999,999.99.";
        // This is more than a Decimal can hold, yet the text is a proper number. It has to be
        // reported as too large, not as no number, and the bound applies to the size whatever the
        // sign.
        QTest::newRow("beyond what any figure holds") << Figure::SignedAmount << numeric << "-6000000000000000" << ""
                                                      << "Box is too large: -6000000000000000. The most it can hold is "
                                                         "9,999,999,999.99.";
        QTest::newRow("the largest rate") << Figure::Rate << numeric << "9999999999.9999" << "9999999999.9999" << "";
        QTest::newRow("a rate past it") << Figure::Rate << numeric << "10000000000" << ""
                                        << "Box is too large: 10000000000. The most it can hold is 9,999,999,999.9999.";
        // The limit goes by value and not by the length of the text: these nineteen characters are
        // just 12.
        QTest::newRow("leading zeros are no digits") << Figure::Amount << numeric << "0000000000000000012" << "12.0000"
                                                     << "";
        QTest::newRow("negative amount") << Figure::Amount << numeric << "-500" << "" << "Box is negative: -500";
        QTest::newRow("signed amount") << Figure::SignedAmount << numeric << "-500" << "-500.0000" << "";
        QTest::newRow("negative rate") << Figure::Rate << numeric << "-0.5" << "" << "Box is negative: -0.5";
        // This kind takes a negative figure with all four places, where Amount would refuse both
        // the sign and the decimals.
        QTest::newRow("removal matches any sign") << Figure::Stored << numeric << "-12.3456" << "-12.3456" << "";
        // A count is whole and says so, with a whole limit.
        QTest::newRow("count") << Figure::Count << numeric << "12.00" << "12.0000" << "";
        // For a count the fraction is named as the fault, not the number of decimals. In the row
        // above, 12.00 passes because its decimals are zero.
        QTest::newRow("fraction of a count") << Figure::Count << numeric << ".5" << ""
                                             << "Box is not a whole number: .5";
        QTest::newRow("count too large") << Figure::Count << numeric << "999999999999999" << ""
                                         << "Box is too large: 999999999999999. The most it can hold is "
                                            "99,999,999,999,999.";
        QTest::newRow("months may hold a fraction") << Figure::Quantity << numeric << "1.5" << "1.5000" << "";
        QTest::newRow("days") << Figure::Days << numeric << "15.5" << "15.5000" << "";
        QTest::newRow("negative days") << Figure::Days << numeric << "-22" << "" << "Box is negative: -22";
        // Hours and minutes lie within the longest half.
        QTest::newRow("hours of a month") << Figure::Hours << numeric << "744" << "744.0000" << "";
        // 744 is 31 days of 24 hours, and the minutes limit in the next row is 744 x 60 = 44,640.
        QTest::newRow("hours past a month") << Figure::Hours << numeric << "99999999999999" << ""
                                            << "Box is too large: 99999999999999. The most it can hold is 744 hours.";
        // One minute past the limit. The typed comma is read as grouping and kept in the quoted
        // text.
        QTest::newRow("minutes past a month") << Figure::Minutes << numeric << "44,641" << ""
                                              << "Box is too large: 44,641. The most it can hold is 44,640 minutes.";
        // Figures bounded by what they mean, refused in their own terms.
        QTest::newRow("hours of a day") << Figure::HoursOfDay << numeric << "24" << "24.0000" << "";
        QTest::newRow("half an hour past a day") << Figure::HoursOfDay << numeric << "24.5" << ""
                                                 << "Box is too large: 24.5. A day has at most 24 hours.";
        // Too big for a Decimal as well, but the answer must still speak of the day's 24 hours and
        // not fall back on a general limit.
        QTest::newRow("hours of a day, fifteen digits") << Figure::HoursOfDay << numeric << "999999999999999" << ""
                                                        << "Box is too large: 999999999999999. A day has at most 24 hours.";
        QTest::newRow("days of a month") << Figure::DaysOfMonth << numeric << "31" << "31.0000" << "";
        QTest::newRow("past a month") << Figure::DaysOfMonth << numeric << "9,999,999" << ""
                                      << "Box is too large: 9,999,999. A month has at most 31 days.";
        // The limit is 366 whatever the year, as the reading is given no date to tell a leap year
        // by.
        QTest::newRow("days of a leap year") << Figure::DaysOfYear << numeric << "366" << "366.0000" << "";
        QTest::newRow("past a year") << Figure::DaysOfYear << numeric << "367" << ""
                                     << "Box is too large: 367. A year has at most 366 days.";
        QTest::newRow("negative days of a year") << Figure::DaysOfYear << numeric << "-1" << "" << "Box is negative: -1";
        QTest::newRow("not a number") << Figure::Amount << numeric << "12abc" << "" << "Box is not a number: 12abc";
        // A paste of a page is quoted by its start, never half of a character of two units.
        QTest::newRow("a page pasted") << Figure::Amount << numeric << QString(3000, u'x') << ""
                                       << "Box is not a number: " + QString(40, u'x') + "...";
        // The quote stops at 40 UTF-16 units. The digit and 19 emoji of two units each make 39,
        // and a twentieth would be cut in half at 40, so it is left out whole.
        QTest::newRow("emoji pasted") << Figure::Amount << numeric << QStringLiteral("1") + QString::fromUtf8("\U0001F600").repeated(100)
                                      << "" << "Box is not a number: 1" + QString::fromUtf8("\U0001F600").repeated(19) + "...";
        // Exponent notation is refused, though many number parsers would read 1e5 as 100000.
        QTest::newRow("exponent") << Figure::Rate << numeric << "1e5" << "" << "Box is not a number: 1e5";
        // An INTEGER column: four bytes on PostgreSQL, so on both databases.
        QTest::newRow("integer column") << Figure::Whole << FigureColumn::Integer << "-2147483647" << "-2147483647.0000"
                                        << "";
        // 2,147,483,648 is one past the largest signed 32-bit value.
        QTest::newRow("past an integer column") << Figure::Whole << FigureColumn::Integer << "2147483648" << ""
                                                << "Box is too large: 2147483648. The most it can hold is 2,147,483,647.";
        // The tighter of two limits holds: as a count this is below 99,999,999,999,999, but the
        // column stops at 2,147,483,647.
        QTest::newRow("count in an integer column") << Figure::Count << FigureColumn::Integer << "99999999999" << ""
                                                    << "Box is too large: 99999999999. The most it can hold is "
                                                       "2,147,483,647.";
        QTest::newRow("fraction in an integer column") << Figure::Whole << FigureColumn::Integer << "3.5" << ""
                                                       << "Box is not a whole number: 3.5";
    }
    void readings()
    {
        QFETCH(Figure, kind);
        QFETCH(FigureColumn, column);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QFETCH(QString, refusal);
        const core::FigureReading reading = core::readFigure(kind, text, column);
        // The label goes in with blanks around it and the expected texts begin with a bare Box, so
        // this also checks that the label is trimmed. An accepted figure must give an empty
        // refusal.
        QCOMPARE(core::figureRefusal(kind, reading.fault, QStringLiteral(" Box "), text, column), refusal);
        if (reading.ok())
            QCOMPARE(reading.value.toStorageText(), kept);
        // A figure given as a number is held to the same bound.
        if (reading.ok() || reading.fault == core::FigureFault::Negative || reading.fault == core::FigureFault::NotWhole) {
            // Decimal::parse gives no value for empty text, while the box reader takes a blank as
            // 0, so the zero is written out here.
            const QString number = text.trimmed().isEmpty() ? QStringLiteral("0") : text;
            const core::FigureReading checked = core::checkFigure(kind, *core::Decimal::parse(number), column);
            QCOMPARE(checked.fault, reading.fault);
        }
    }

    // A figure worked out of what was typed is refused by the box typed, in the bound of what it is.
    void derivedFigures_data()
    {
        QTest::addColumn<Figure>("kind");
        QTest::addColumn<FigureColumn>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("within") << Figure::Amount << FigureColumn::Numeric << "1200.5" << "";
        // Both names appear: the box the user can correct comes first, then the figure worked out
        // from it. The figure has no typed text to quote, so it is printed with the two places of
        // an amount.
        QTest::newRow("a payment below 0") << Figure::Amount << FigureColumn::Numeric << "-100"
                                           << "Check Amount Balance: the Amount Paid it gives is negative: -100.00";
        QTest::newRow("past the largest amount")
            << Figure::SignedAmount << FigureColumn::Numeric << "-10000000000.5"
            << "Check Amount Balance: the Amount Paid it gives is too large: -10000000000.50. The most it can hold is "
               "9,999,999,999.99.";
        // A count is printed without decimals, and the column's limit applies to a derived figure
        // just as to a typed one.
        QTest::newRow("past an integer column")
            << Figure::Count << FigureColumn::Integer << "6666666667"
            << "Check Amount Balance: the Amount Paid it gives is too large: 6666666667. The most it can hold is "
               "2,147,483,647.";
    }
    void derivedFigures()
    {
        QFETCH(Figure, kind);
        QFETCH(FigureColumn, column);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        // The first name is the derived figure and the second the box typed; swapping them would
        // send the user to the wrong box. The blank after Amount Balance must not reach the
        // message.
        QCOMPARE(core::derivedFigureRefusal(kind, *core::Decimal::parse(value), QStringLiteral("Amount Paid"),
                                            QStringLiteral("Amount Balance "), column),
                 refusal);
    }

    // A space goes before a capital that starts a new word and before a number. The names come out
    // as a user would read them in a message.
    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("plain");
        QTest::newRow("words") << "AmountGranted" << "Amount Granted";
        // In a run of capitals the last one belongs to the word after it, so the break falls
        // before the H and not between W and P.
        QTest::newRow("capitals before a word") << "WPHours" << "WP Hours";
        // The underscore itself becomes the space, and the capital after it must not add a second
        // one.
        QTest::newRow("underscore") << "PeriodsLeft_Semi" << "Periods Left Semi";
        // The digits stay together: one space before 10 and none inside it.
        QTest::newRow("number") << "Group10" << "Group 10";
        QTest::newRow("one word") << "Amount" << "Amount";
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, plain);
        QCOMPARE(core::plainName(name), plain);
    }
};

// Unlike QTEST_APPLESS_MAIN, this creates a Qt application object before the slots run.
QTEST_MAIN(FigureBoundsTest)
#include "figurebounds_test.moc"
