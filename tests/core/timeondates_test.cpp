#include "core/timeondates.h"

#include <QtTest>

using core::ClockSpan;
using core::DatedTime;
using core::Decimal;

namespace {

QDate dec(int day)
{
    return QDate(2025, 12, day);
}

// Rows of "a,b:time" (the days of December 2025 a row names, then its time).
QList<DatedTime> rowsOf(const QStringList &rows)
{
    QList<DatedTime> out;
    for (const QString &row : rows) {
        const QStringList parts = row.split(u':');
        DatedTime t;
        for (const QString &day : parts.at(0).split(u','))
            t.dates << dec(day.toInt());
        t.time = *Decimal::parse(parts.at(1));
        out << t;
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(ClockSpan)

class TimeOnDatesTest : public QObject {
    Q_OBJECT

private slots:
    void namedDates_data()
    {
        QTest::addColumn<QString>("month");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QDate>("anchor");
        QTest::addColumn<QList<QDate>>("expected");
        const QDate half(2025, 12, 15);
        QTest::newRow("one day") << "12" << "8" << half << QList<QDate>{dec(8)};
        QTest::newRow("a list and a range, unordered and repeated")
            << "Dec" << "9, 3,5-7,3" << half << QList<QDate>{dec(3), dec(5), dec(6), dec(7), dec(9)};
        QTest::newRow("a month by its name") << "december" << "1" << half << QList<QDate>{dec(1)};
        // A December row of a January payroll is of the year before; a January row of a December
        // payroll of the year after.
        QTest::newRow("December of a January payroll")
            << "12" << "30" << QDate(2026, 1, 15) << QList<QDate>{QDate(2025, 12, 30)};
        QTest::newRow("January of a December payroll")
            << "1" << "2" << QDate(2025, 12, 31) << QList<QDate>{QDate(2026, 1, 2)};
        QTest::newRow("no day of the month") << "11" << "31" << half << QList<QDate>{};
        QTest::newRow("a range backwards") << "12" << "7-5" << half << QList<QDate>{};
        QTest::newRow("no month") << "" << "8" << half << QList<QDate>{};
        QTest::newRow("no day") << "12" << "" << half << QList<QDate>{};
        QTest::newRow("a word for a day") << "12" << "eight" << half << QList<QDate>{};
    }
    void namedDates()
    {
        QFETCH(QString, month);
        QFETCH(QString, days);
        QFETCH(QDate, anchor);
        QFETCH(QList<QDate>, expected);
        QCOMPARE(core::NamedDates(month, days, anchor), expected);
    }

    // The rows fit exactly when each row's time can be spread over its own dates with no date past
    // the most: what one date holds twice does not fit, what several dates share does.
    void datesPastTheirTime_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("most");
        QTest::addColumn<QList<QDate>>("full");
        QTest::newRow("two days on one date") << QStringList{"8:1", "8:1"} << "1" << QList<QDate>{dec(8)};
        QTest::newRow("a day and two hours on one date, then a day")
            << QStringList{"8:1.25", "8:1"} << "1" << QList<QDate>{dec(8)};
        QTest::newRow("one row past its date") << QStringList{"8:1.5"} << "1" << QList<QDate>{dec(8)};
        QTest::newRow("halves of a day on one date") << QStringList{"8:0.5", "8:0.5"} << "1" << QList<QDate>{};
        QTest::newRow("two days over two dates and a day on a third")
            << QStringList{"3,4:2", "5:1"} << "1" << QList<QDate>{};
        // Two days named for the 3rd to the 5th leave one of them free for the day of the 4th.
        QTest::newRow("a range with room for another row")
            << QStringList{"3,4,5:2", "4:1"} << "1" << QList<QDate>{};
        QTest::newRow("a range without room")
            << QStringList{"3,4,5:2.5", "4:1"} << "1" << QList<QDate>{dec(3), dec(4), dec(5)};
        // The rows that cannot fit are those of the 8th and the 9th; the 1st is not named.
        QTest::newRow("the full dates alone are named")
            << QStringList{"1:1", "8,9:2", "9:0.5"} << "1" << QList<QDate>{dec(8), dec(9)};
        QTest::newRow("night hours within their 480 minutes")
            << QStringList{"1:240", "1:240"} << "480" << QList<QDate>{};
        QTest::newRow("two nights of 8 hours on one date")
            << QStringList{"1:480", "1:480"} << "480" << QList<QDate>{dec(1)};
        QTest::newRow("no row") << QStringList{} << "1" << QList<QDate>{};
    }
    void datesPastTheirTime()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, most);
        QFETCH(QList<QDate>, full);
        QCOMPARE(core::DatesPastTheirTime(rowsOf(rows), *Decimal::parse(most)), full);
    }

    void overlappingSpans_data()
    {
        QTest::addColumn<QList<ClockSpan>>("spans");
        QTest::addColumn<int>("first");  // -1: none overlap
        QTest::addColumn<int>("second");
        const auto at = [](int day, int fromHour, int toHour) { return ClockSpan{dec(day), fromHour * 60, toHour * 60}; };
        QTest::newRow("17:00-19:00 and 18:00-20:00") << QList<ClockSpan>{at(8, 17, 19), at(8, 18, 20)} << 0 << 1;
        QTest::newRow("end to end") << QList<ClockSpan>{at(8, 17, 19), at(8, 19, 21)} << -1 << -1;
        QTest::newRow("the same hours of two dates") << QList<ClockSpan>{at(8, 17, 19), at(9, 17, 19)} << -1 << -1;
        // A night from 22:00 to 06:00 runs into the next date's morning.
        QTest::newRow("a night and the next morning") << QList<ClockSpan>{at(1, 22, 6), at(2, 5, 7)} << 0 << 1;
        QTest::newRow("a night and the evening before it") << QList<ClockSpan>{at(2, 22, 6), at(1, 22, 6)} << -1 << -1;
        QTest::newRow("one inside another, listed later")
            << QList<ClockSpan>{at(3, 8, 9), at(8, 16, 22), at(8, 18, 19)} << 1 << 2;
    }
    void overlappingSpans()
    {
        QFETCH(QList<ClockSpan>, spans);
        QFETCH(int, first);
        QFETCH(int, second);
        const auto pair = core::OverlappingSpans(spans);
        if (first < 0) {
            QVERIFY(!pair);
        } else {
            QVERIFY(pair);
            QCOMPARE(pair->first, first);
            QCOMPARE(pair->second, second);
        }
    }
};

QTEST_GUILESS_MAIN(TimeOnDatesTest)
#include "timeondates_test.moc"
