// Figures held to what they stand for: the pay period a date falls in, a heading that names one
// date, and the company profile's figures by the one list of what they mean.

#include "core/dates.h"
#include "core/profilefigures.h"

#include <QtTest>

// Each slot passes the values of its rows straight to a core function, so these rules are checked
// without opening a window or a database.
class PeriodFiguresTest : public QObject {
    Q_OBJECT

private slots:
    void payPeriods_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::addColumn<int>("days");
        // The 15th still belongs to the first half, and both ends count, so the 1st to the 15th is
        // 15 days.
        QTest::newRow("first half") << QDate(2026, 12, 15) << false << QDate(2026, 12, 1) << QDate(2026, 12, 15) << 15;
        QTest::newRow("a date inside the first half") << QDate(2026, 12, 3) << false << QDate(2026, 12, 1)
                                                      << QDate(2026, 12, 15) << 15;
        // The second half runs from the 16th to the month's real end, so its length varies: 31 -
        // 16 + 1 = 16 days here.
        QTest::newRow("second half of 31 days") << QDate(2026, 12, 20) << false << QDate(2026, 12, 16)
                                                << QDate(2026, 12, 31) << 16;
        // The leap day is included: 29 - 16 + 1 = 14 days.
        QTest::newRow("second half of a leap February") << QDate(2024, 2, 29) << false << QDate(2024, 2, 16)
                                                        << QDate(2024, 2, 29) << 14;
        // Same date as the first row; only the monthly flag differs, and it widens the period to
        // the whole month.
        QTest::newRow("a monthly period") << QDate(2026, 12, 15) << true << QDate(2026, 12, 1) << QDate(2026, 12, 31)
                                          << 31;
        // An invalid date gives a period with invalid ends and 0 days, so a caller can pass an
        // empty date without checking it first.
        QTest::newRow("no date") << QDate() << false << QDate() << QDate() << 0;
    }
    void payPeriods()
    {
        QFETCH(QDate, date);
        QFETCH(bool, monthly);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        QFETCH(int, days);
        const core::PayPeriod period = core::payPeriodOf(date, monthly);
        QCOMPARE(period.first, first);
        QCOMPARE(period.last, last);
        QCOMPARE(period.days(), days);
    }

    void headingsThatNameOneDate_data()
    {
        QTest::addColumn<QString>("heading");
        QTest::addColumn<bool>("date");
        QTest::newRow("month, day and weekday") << "DEC 1 TUE" << true;
        QTest::newRow("full names") << "December 01, Tuesday" << true;
        QTest::newRow("day first") << "1 DEC" << true;
        QTest::newRow("with a year") << "DEC 1, 2026" << true;
        // Numeric headings are read month first, and the year may be left out.
        QTest::newRow("month/day") << "12/01" << true;
        QTest::newRow("month/day/year") << "12/1/2026" << true;
        // A number beside a word is not enough: "Days7" and "WEEK 1" name no month.
        QTest::newRow("the sheet's own heading") << "Days7" << false;
        QTest::newRow("no heading") << "" << false;
        QTest::newRow("a week") << "WEEK 1" << false;
        // A month and a day are both needed, so a weekday or a month alone is refused.
        QTest::newRow("a weekday alone") << "MON" << false;
        QTest::newRow("a month alone") << "DECEMBER" << false;
        // A second day number makes the heading a range, which must not be taken for its first
        // day.
        QTest::newRow("two days") << "DEC 1-2" << false;
        QTest::newRow("a range") << "DEC 1 TO 15" << false;
        QTest::newRow("day 32") << "DEC 32" << false;
        // The parts are not swapped to rescue the date: 13/01 is refused, not read as 13 January.
        QTest::newRow("month 13") << "13/01" << false;
        QTest::newRow("a word") << "OVERTIME" << false;
    }
    void headingsThatNameOneDate()
    {
        QFETCH(QString, heading);
        QFETCH(bool, date);
        QCOMPARE(core::namesOneDate(heading), date);
    }

    // The profile window and the profile's save read a figure by one list: the retro figures are
    // amounts, the masteral rate a rate, the regular working-time factors above 0.
    void profileFigures_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        // An empty refusal means that the figure is accepted.
        QTest::newRow("days of a year") << "YearDays" << "261" << "";
        QTest::newRow("no days of a year") << "YearDays" << "0" << "Box must be more than 0: 0";
        // Empty hours are refused by the same rule as 0, and the message shows "(empty)" because
        // there is no text to quote.
        QTest::newRow("an empty day's hours") << "DayHours" << "" << "Box must be more than 0: (empty)";
        QTest::newRow("the probationary days above 0 as the regular ones") << "YearDays2" << "0"
                                                                            << "Box must be more than 0: 0";
        // Unlike the days of a year, this factor may be 0.
        QTest::newRow("the probationary days of a month may be 0") << "MonthDays2" << "0" << "";
        // An empty regular box is 0; the probationary one has no value when empty.
        QTest::newRow("an empty regular day per month is 0") << "MonthDays" << " " << "";
        QTest::newRow("an empty probationary day per month") << "MonthDays2" << " " << "Box is empty: type 0 for none.";
        QTest::newRow("a day of 25 hours") << "DayHours2" << "25" << "Box is too large: 25. A day has at most 24 hours.";
        // Extra decimals are refused, not rounded, so the user never finds a different amount
        // saved: 45.4545 has four places where an amount keeps two.
        QTest::newRow("a retro amount keeps the centavo") << "RetroDaily" << "45.4545" << "Box has more decimals than it "
                                                                                          "keeps: 45.4545. It is kept to "
                                                                                          "2 decimals.";
        // Thousands commas are accepted in a typed amount.
        QTest::newRow("a retro amount") << "RetroMonthly" << "1,000.50" << "";
        // A rate keeps four places, so 0.0725 passes although an amount with as many decimals is
        // refused.
        QTest::newRow("the masteral rate keeps four places") << "MasteralRate" << "0.0725" << "";
        // A count must be a whole number, so 2.5 gets its own message, different from the one for
        // text that is no number.
        QTest::newRow("a fraction of a count of periods") << "RetroCount" << "2.5" << "Box is not a whole number: 2.5";
        QTest::newRow("months of the 13th month") << "BonusMonths" << "12x" << "Box is not a number: 12x";
        // A column that holds no figure is not checked at all, so even "abc" passes.
        QTest::newRow("no figure") << "CompanyName" << "abc" << "";
    }
    void profileFigures()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        // The second argument is the label that opens each message, which is why the expected
        // texts begin with "Box".
        QCOMPARE(core::profileFigureRefusal(column, QStringLiteral("Box"), text), refusal);
    }
};

QTEST_GUILESS_MAIN(PeriodFiguresTest)
#include "periodfigures_test.moc"
