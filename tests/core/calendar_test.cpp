/*
 * Checks the calendar rules the core library keeps: reading typed dates, showing stored instants
 * in the hospital's time, working out ages and counting the days a payment schedule spans. Where a
 * slot has a partner ending in _data, Qt Test calls the partner first to fill a table, then runs
 * the slot once per row, and QFETCH picks that row's columns by name. The slots pass no data to
 * one another. The one piece of process-wide state they change is the TZ variable, which the time
 * test puts back when it leaves.
 */
#include "core/clsage.h"
#include "core/dates.h"
#include "core/paymentschedule.h"

#include <QtTest>

#include <QScopeGuard>
#include <QTimeZone>

#include <ctime>

class CalendarTest : public QObject {
    Q_OBJECT

private slots:
    // Month and day take one or two digits and the year takes four, so 3/05/2024 is read while
    // 03/05/24 is refused. 003/05/2024 fails on its length, although its value would be 3.
    void dateTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date"); // invalid: not a date
        QTest::newRow("MM/dd/yyyy") << "03/05/2024" << QDate(2024, 3, 5);
        QTest::newRow("M/d/yyyy") << "3/5/2024" << QDate(2024, 3, 5);
        QTest::newRow("mixed") << "3/05/2024" << QDate(2024, 3, 5);
        QTest::newRow("blanks around") << " 12/31/2024 " << QDate(2024, 12, 31);
        QTest::newRow("leap day") << "02/29/2024" << QDate(2024, 2, 29);
        QTest::newRow("empty") << "" << QDate();
        QTest::newRow("underscore mask") << "__/__/____" << QDate();
        QTest::newRow("dash mask") << "--/--/----" << QDate();
        QTest::newRow("impossible") << "02/30/2024" << QDate();
        // 1900 divides by 100 but not by 400, so it has no February 29, unlike 2024 in the leap
        // day row.
        QTest::newRow("not leap 1900") << "02/29/1900" << QDate();
        QTest::newRow("month 13") << "13/01/2024" << QDate();
        QTest::newRow("two-digit year") << "03/05/24" << QDate();
        QTest::newRow("ISO") << "2024-03-05" << QDate();
        QTest::newRow("day first nonsense") << "13/45/2024" << QDate();
        QTest::newRow("three digit month") << "003/05/2024" << QDate();
        // 2,273,578,181 is past 2,147,483,647, the most a signed 32-bit int holds. This row and
        // the longer digit runs below must be refused without a wrapped number passing for a year,
        // month or day.
        QTest::newRow("ten-digit year") << "11/11/2273578181" << QDate();
        QTest::newRow("twelve-digit month") << "111111111111/11/2024" << QDate();
        QTest::newRow("five-digit year") << "01/01/20245" << QDate();
        QTest::newRow("line of digits") << QString(400, u'9') << QDate();
        QTest::newRow("digits in every part") << QString(40, u'7') + u'/' + QString(40, u'7') + u'/' + QString(40, u'7')
                                              << QDate();
    }

    void dateTexts()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(core::isValidDateText(text), date.isValid());
        const QVariant bound = core::SqlDateLiteral(text);
        // The bound value keeps the type QDate even for a refused text, so a database parameter
        // becomes a null date and not a string.
        QCOMPARE(bound.metaType(), QMetaType::fromType<QDate>());
        QCOMPARE(bound.isNull(), !date.isValid());
        if (date.isValid()) {
            QCOMPARE(*core::parseDateText(text), date);
            QCOMPARE(bound.toDate(), date);
        }
        // A readable date is rewritten with two-digit month and day, 3/5/2024 becoming 03/05/2024.
        // Other text comes back unchanged, so a caller still has what was typed.
        QCOMPARE(core::normalDateText(text), date.isValid() ? core::formatDate(date) : text);
    }

    void formats()
    {
        QCOMPARE(core::formatDate(QDate(2024, 2, 5)), QStringLiteral("02/05/2024"));
        QCOMPARE(core::formatDate(QDate()), QString());
        QCOMPARE(core::formatLongDate(QDate(2024, 3, 5)), QStringLiteral("March 05, 2024"));
    }

    // A stored instant (UTC) is shown in the hospital's time, Manila, whatever zone the workstation
    // is set to: a lock taken at 12:12 UTC reads 8:12 PM; 16:30 UTC on December 31 is already the new
    // year. Today is the hospital's date too.
    void instantsInTheHospitalsTime_data()
    {
        QTest::addColumn<QByteArray>("workstation");
        QTest::newRow("a workstation in Manila") << QByteArray("Asia/Manila");
        QTest::newRow("a workstation left on UTC") << QByteArray("UTC");
        QTest::newRow("a workstation in New York") << QByteArray("America/New_York");
    }
    void instantsInTheHospitalsTime()
    {
        QFETCH(QByteArray, workstation);
        const QByteArray zone = qgetenv("TZ");
        qputenv("TZ", workstation);
        // The C library keeps the zone it last read, so a new TZ value counts for local time once
        // tzset has run. The guard calls it again for the same reason.
        tzset();
        // A failed QCOMPARE returns from the slot at once, so the old zone is restored on scope
        // exit; otherwise one row's zone would leak into the next. A null value means TZ was not
        // set at all, and that is restored by removing it, not by setting empty text.
        const auto restore = qScopeGuard([&] {
            if (zone.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", zone);
            tzset();
        });
        const QDateTime locked(QDate(2026, 3, 14), QTime(12, 12), QTimeZone::utc());
        QCOMPARE(core::formatInstant(locked), QStringLiteral("03/14/2026 08:12 PM"));
        QCOMPARE(core::formatInstant(QDateTime(QDate(2026, 12, 31), QTime(16, 30), QTimeZone::utc())),
                 QStringLiteral("01/01/2027 12:30 AM"));
        QCOMPARE(core::formatInstant(QDateTime()), QString());
        // Today, read on either side of the call (a day may turn in between).
        const QDate before = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
        const QDate today = core::today();
        const QDate after = QDateTime::currentDateTimeUtc().addSecs(8 * 3600).date();
        // The expected dates are UTC plus eight hours, so they do not depend on the zone this row
        // sets. If midnight passes in Manila between the two reads, before and after differ and
        // either is right.
        QVERIFY2(today == before || today == after, qPrintable(today.toString(Qt::ISODate)));
    }

    void computeAge_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("inMonths");
        QTest::addColumn<qint64>("inDays");
        // Day 10 less day 20 is -10, so December lends 31 days and leaves 21. Month 1, less the
        // one lent, less 5 is -5, so a year lends 12 and leaves 7. InMonths is then 33 x 12 + 7 =
        // 403.
        QTest::newRow("borrow December") << "05/20/1990" << "01/10/2024" << "33Y 7M 21D " << 403 << qint64(12288);
        QTest::newRow("borrow leap February") << "01/15/2000" << "03/10/2024" << "24Y 1M 24D " << 289 << qint64(8821);
        QTest::newRow("equal dates") << "06/01/2020" << "06/01/2020" << "0Y 0M 0D " << 0 << qint64(0);
        // Day 1 less day 31 is -30. February's 29 days still leave -1, so January lends 31 more
        // and the result is 30 days, with both months used up.
        QTest::newRow("borrow twice") << "01/31/2024" << "03/01/2024" << "0Y 0M 30D " << 0 << qint64(30);
        QTest::newRow("borrow twice, short February") << "12/31/2022" << "03/02/2023" << "0Y 1M 30D " << 1 << qint64(61);
    }

    void computeAge()
    {
        QFETCH(QString, birth);
        QFETCH(QString, current);
        QFETCH(QString, text);
        QFETCH(int, inMonths);
        QFETCH(qint64, inDays);
        core::clsAge age;
        QCOMPARE(age.ComputeAge(birth, current), text);
        QVERIFY(age.Days() >= 0);
        QVERIFY(age.Months() >= 0 && age.Months() <= 11);
        QCOMPARE(age.InMonths(), inMonths);
        // The day count is the real distance between the two dates, not a sum of the years, months
        // and days in the text.
        QCOMPARE(age.InDays(), std::optional<qint64>(inDays));
    }

    void computeAgeEmptyCurrentIsToday()
    {
        core::clsAge age;
        QString birth = QStringLiteral("01/01/2000");
        QString current;
        // The second argument is taken by reference: an empty text is replaced with today's date,
        // which the caller can read afterwards.
        age.ComputeAge(birth, current);
        QCOMPARE(current, core::today().toString(QStringLiteral("MM/dd/yyyy")));
    }

    void computeAgeRefusesNonDates()
    {
        core::clsAge age;
        QString birth = QStringLiteral("someday");
        QString current = QStringLiteral("01/01/2024");
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, age.ComputeAge(birth, current));
        // After a refusal the object must hold no day count, so a caller who catches the exception
        // cannot mistake it for an age of 0 days.
        QVERIFY(!age.InDays().has_value());
    }

    // The first payment falls on the start date itself, so one payment spans 0 days and n payments
    // span n - 1 steps. Scheme B steps between the 15th and the month's end: four payments from
    // January 15 fall on January 15 and 31 and February 15 and 29, 45 days in all.
    void daysToDateEnd_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("payments");
        QTest::addColumn<int>("days");
        const QDate jan15(2024, 1, 15), jan31(2024, 1, 31);
        QTest::newRow("B 15th 1") << "B" << jan15 << 1 << 0;
        QTest::newRow("B 15th 2") << "B" << jan15 << 2 << 16;
        QTest::newRow("B 15th 3") << "B" << jan15 << 3 << 31;
        QTest::newRow("B 15th 4") << "B" << jan15 << 4 << 45;
        QTest::newRow("B end 2") << "B" << jan31 << 2 << 15;
        QTest::newRow("B end 3") << "B" << jan31 << 3 << 29;
        QTest::newRow("B end 4") << "B" << jan31 << 4 << 44;
        QTest::newRow("B year change") << "B" << QDate(2023, 11, 30) << 4 << 46;
        QTest::newRow("B december 15th") << "B" << QDate(2023, 12, 15) << 3 << 31;
        QTest::newRow("B zero payments") << "B" << jan15 << 0 << 0;
        QTest::newRow("B a year of halves") << "B" << jan15 << 24 << 351;
        QTest::newRow("F 2") << "F" << jan15 << 2 << 31;
        QTest::newRow("F 1") << "F" << jan15 << 1 << 0;
        QTest::newRow("F across year") << "F" << QDate(2024, 12, 15) << 3 << 62;
        QTest::newRow("S 3") << "S" << jan31 << 3 << 60;
        // Scheme S moves to the end of the next month, whatever day it starts on: January 15 to
        // February 29 is 45 days. Scheme F keeps the day, so its second payment falls on February
        // 15, after 31 days.
        QTest::newRow("S from mid-month") << "S" << jan15 << 2 << 45;
        QTest::newRow("unknown scheme") << "X" << jan15 << 4 << 0;
        QTest::newRow("lower case is unknown") << "b" << jan15 << 4 << 0;
    }

    void daysToDateEnd()
    {
        QFETCH(QString, scheme);
        QFETCH(QDate, start);
        QFETCH(int, payments);
        QFETCH(int, days);
        QCOMPARE(core::daysToDateEnd(scheme, start, payments), days);
        // A single payment stays on the start date, which need not be a half date, so the check
        // begins at two.
        if (scheme == u"B" && payments > 1) {
            // The last payment of scheme B always falls on a half date.
            const QDate last = start.addDays(days);
            QVERIFY2(last.day() == 15 || last.day() == last.daysInMonth(), qPrintable(last.toString()));
        }
    }

    void daysToDateEndRange()
    {
        QVERIFY_THROWS_EXCEPTION(core::ScheduleRangeError, core::daysToDateEnd(QStringLiteral("B"), QDate(2024, 1, 15), 40000));
        // 3,000 half-month payments are 125 years: beyond the 16-bit day count.
        QVERIFY_THROWS_EXCEPTION(core::ScheduleRangeError, core::daysToDateEnd(QStringLiteral("B"), QDate(2024, 1, 15), 3000));
        // 1,199 month steps are almost 100 years, about 36,500 days, again past the 32,767 a
        // signed 16-bit count holds.
        QVERIFY_THROWS_EXCEPTION(core::ScheduleRangeError, core::daysToDateEnd(QStringLiteral("S"), QDate(2024, 1, 31), 1200));
        // An unknown scheme counts no days, so the payments that overflow under B give 0 here and
        // no exception.
        QCOMPARE(core::daysToDateEnd(QStringLiteral("X"), QDate(2024, 1, 15), 3000), 0);
    }
};

QTEST_APPLESS_MAIN(CalendarTest)
#include "calendar_test.moc"
