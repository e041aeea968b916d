// The rate arithmetic of the employee file: conversions between the four basic rates, the settings
// they use, the masteral share, the salary-table pick and the service-record rates.

#include "employees/employeerates.h"
#include "support/testvalues.h"

#include <QtTest>

using core::Decimal;
using namespace employeerates;

namespace {

Basis basis261()
{
    // The first pair, 261 days and 8 hours, is the one group R uses; the 313 days belong to the
    // second set. The result can be dereferenced because all these settings are usable.
    return *basisFor(QStringLiteral("R"), QStringLiteral("261"), QStringLiteral("8"), QStringLiteral("313"),
                     QStringLiteral("8"));
}

} // namespace

class EmployeeRatesTest : public QObject {
    Q_OBJECT

private slots:
    void conversions_data()
    {
        QTest::addColumn<QString>("amount");
        // The mode tells which rate the amount is: 1 monthly, 2 daily, 3 hourly, 4 per minute. It
        // is a plain number, so a value outside that range can be passed.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected"); // monthly, daily, hourly, minutely
        QTest::newRow("monthly 10,000.00") << "10,000.00" << 1
                                           << QStringList{"10000.00", "459.77", "57.47", "0.96"};
        // Upwards the year is spread over twelve months: 500 x 261 / 12 = 10,875. Downwards the
        // day is divided by 8 hours and the hour by 60 minutes.
        QTest::newRow("daily 500") << "500" << 2 << QStringList{"10875.00", "500.00", "62.50", "1.04"};
        QTest::newRow("hourly 62.50") << "62.50" << 3 << QStringList{"10875.00", "500.00", "62.50", "1.04"};
        // The longest way up: 1 x 60 = 60 an hour, x 8 = 480 a day, x 261 / 12 = 10,440 a month.
        QTest::newRow("per minute 1") << "1" << 4 << QStringList{"10440.00", "480.00", "60.00", "1.00"};
        QTest::newRow("1,234.567 counts as 1234.57") << "1,234.567" << 1
                                                     << QStringList{"1234.57", "56.76", "7.10", "0.12"};
        // Zero, negative and unreadable amounts all give empty texts and not 0.00; an unknown mode
        // does the same.
        QTest::newRow("zero") << "0" << 1 << QStringList{"", "", "", ""};
        QTest::newRow("negative") << "-5" << 2 << QStringList{"", "", "", ""};
        QTest::newRow("no number") << "abc" << 1 << QStringList{"", "", "", ""};
        QTest::newRow("mode out of range") << "100" << 5 << QStringList{"", "", "", ""};
    }

    void conversions()
    {
        QFETCH(QString, amount);
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        // One basis serves all four conversions, so the results of a data row describe the same
        // rate in different units.
        const Basis b = basis261();
        QCOMPARE(convert(Monthly, amount, mode, b), expected.at(0));
        QCOMPARE(convert(Daily, amount, mode, b), expected.at(1));
        QCOMPARE(convert(Hourly, amount, mode, b), expected.at(2));
        QCOMPARE(convert(Minutely, amount, mode, b), expected.at(3));
    }

    // One rounding at the end: the hourly rate of 10,011.00 is 57.527..., while rounding the daily
    // rate first (460.28) would give 57.54.
    void roundsOnceAtTheEnd()
    {
        QCOMPARE(convert(Hourly, QStringLiteral("10011"), 1, basis261()), QStringLiteral("57.53"));
        // 10,098 x 12 / 261 / 8 is 58.034..., so 58.03. With the daily rate rounded first to
        // 464.28, the eighth part would be 58.035 and give 58.04.
        QCOMPARE(convert(Hourly, QStringLiteral("10098"), 1, basis261()), QStringLiteral("58.03"));
    }

    void settings_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("dayHours");
        QTest::addColumn<QString>("dayHours2");
        QTest::addColumn<QString>("expectedDaily"); // of 10,000 monthly
        QTest::addColumn<QString>("expectedHourly");
        // first set 261 days, second 313 days
        QTest::newRow("P takes the second set") << "P" << "8" << "8" << "383.39" << "47.92";
        QTest::newRow("lower-case p takes the first") << "p" << "8" << "8" << "459.77" << "57.47";
        QTest::newRow("P with a blank takes the first") << "P " << "8" << "8" << "459.77" << "57.47";
        // A day of a half hour is that day, as every other path prices it.
        QTest::newRow("7.5 hours are 7.5") << "R" << "7.5" << "8" << "459.77" << "61.30";
        QTest::newRow("8.5 hours are 8.5") << "R" << "8.5" << "8" << "459.77" << "54.09";
        QTest::newRow("6.5 hours are 6.5") << "R" << "6.5" << "8" << "459.77" << "70.73";
    }

    void settings()
    {
        QFETCH(QString, group);
        QFETCH(QString, dayHours);
        QFETCH(QString, dayHours2);
        QFETCH(QString, expectedDaily);
        QFETCH(QString, expectedHourly);
        const auto b = basisFor(group, QStringLiteral("261"), dayHours, QStringLiteral("313"), dayHours2);
        // Checked before the dereferences below, since basisFor returns no value when its settings
        // cannot be used.
        QVERIFY(b.has_value());
        QCOMPARE(convert(Daily, QStringLiteral("10000"), 1, *b), expectedDaily);
        QCOMPARE(convert(Hourly, QStringLiteral("10000"), 1, *b), expectedHourly);
    }

    void unusableSettingsAreRefused_data()
    {
        QTest::addColumn<QString>("yearDays");
        QTest::addColumn<QString>("dayHours");
        QTest::newRow("zero days") << "0" << "8";
        QTest::newRow("zero hours") << "261" << "0";
        // Missing hours are refused like zero hours; no usual length of day is put in their place.
        QTest::newRow("no hours given") << "261" << "";
        QTest::newRow("empty days") << "" << "8";
        QTest::newRow("no number") << "abc" << "8";
        QTest::newRow("negative") << "-261" << "8";
    }

    void unusableSettingsAreRefused()
    {
        QFETCH(QString, yearDays);
        QFETCH(QString, dayHours);
        // The second set is usable in each row, so the refusal comes from the first set, the one
        // group R takes. Days and hours are divisors, which is why zero cannot pass.
        QVERIFY(!basisFor(QStringLiteral("R"), yearDays, dayHours, QStringLiteral("261"), QStringLiteral("8")));
    }

    void masteral_data()
    {
        QTest::addColumn<QString>("monthly");
        QTest::addColumn<QString>("added");
        QTest::addColumn<QString>("removedAgain");
        QTest::newRow("10,000.00") << "10,000.00" << "11,000.00" << "10,000.00";
        // The sum 13,580.237 is rounded to 13,580.24. Dividing that by 1.10 gives 12,345.67 again,
        // while taking off a tenth would give 12,222.22.
        QTest::newRow("12,345.67") << "12,345.67" << "13,580.24" << "12,345.67";
        QTest::newRow("zero") << "0.00" << "0.00" << "0.00";
    }

    void masteral()
    {
        QFETCH(QString, monthly);
        QFETCH(QString, added);
        QFETCH(QString, removedAgain);
        QCOMPARE(addMasteral(monthly, dec("0.10")), added);
        // Removal starts from the rounded result of the addition, so the row shows that the
        // rounding is not felt on the way back.
        QCOMPARE(removeMasteral(added, dec("0.10")), removedAgain);
    }

    void salaryPick_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("next");
        QTest::addColumn<QString>("prev");
        QTest::addColumn<QStringList>("expected"); // monthly, next, previous
        // the record shows Next 15,000.00 and Previous 14,000.00
        QTest::newRow("a new rate moves next to previous") << "16000" << "R" << "15000.00" << "14000.00"
                                                           << QStringList{"16,000.00", "16,000.00", "15000.00"};
        // The picked 15000 equals the record's own next rate, so the previous rate returns to the
        // record's 14000 instead of taking the 16,000.00 now in the box.
        QTest::newRow("picking back the shown rate restores its previous")
            << "15000" << "R" << "16,000.00" << "15000.00" << QStringList{"15,000.00", "15,000.00", "14,000.00"};
        // Without this case, picking one rate twice would push it into the previous rate and lose
        // the 15000.
        QTest::newRow("the same rate twice keeps the previous")
            << "16000" << "R" << "16,000.00" << "15000.00" << QStringList{"16,000.00", "16,000.00", "15000.00"};
        QTest::newRow("employment mode P halves") << "20000" << "P" << "15000.00" << "14000.00"
                                                  << QStringList{"10,000.00", "10,000.00", "15000.00"};
        QTest::newRow("lower-case p does not halve") << "20000" << "p" << "15000.00" << "14000.00"
                                                     << QStringList{"20,000.00", "20,000.00", "15000.00"};
        // An unreadable value is a rate of zero and still counts as a new one, so the next rate
        // moves to previous.
        QTest::newRow("no number gives 0.00") << "abc" << "R" << "15000.00" << "14000.00"
                                              << QStringList{"0.00", "0.00", "15000.00"};
    }

    void salaryPick()
    {
        QFETCH(QString, value);
        QFETCH(QString, mode);
        QFETCH(QString, next);
        QFETCH(QString, prev);
        QFETCH(QStringList, expected);
        // The last two arguments are the rates the record holds, the same in each row, while next
        // and prev are what the boxes show at the moment of the pick.
        const SalaryPick pick = pickSalary(value, mode, next, prev, QStringLiteral("15000.00"), QStringLiteral("14000.00"));
        QCOMPARE(pick.monthly, expected.at(0));
        QCOMPARE(pick.nextRate, expected.at(1));
        QCOMPARE(pick.prevRate, expected.at(2));
    }

    void serviceRates_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("monthly");
        QTest::newRow("monthly-paid") << "12,345.5" << "M" << "12345.50";
        QTest::newRow("daily-paid: 500 a day at 261 days") << "500.00" << "D" << "10875.00";
        // 62.50 x 8 hours x 261 days / 12 months = 10,875.00, the same month as 500 a day.
        QTest::newRow("hourly-paid: 62.50 an hour, 8 hours") << "62.50" << "H" << "10875.00";
        // Here an empty box is an amount of zero, unlike convert, which answers with an empty
        // text.
        QTest::newRow("empty") << "" << "M" << "0.00";
    }

    void serviceRates()
    {
        QFETCH(QString, box);
        QFETCH(QString, scheme);
        QFETCH(QString, monthly);
        QCOMPARE(serviceMonthlyRate(box, scheme, basis261()).toString(2), monthly);
    }
};

// The arithmetic needs no window system, so this main creates just a core application.
QTEST_GUILESS_MAIN(EmployeeRatesTest)
#include "employeerates_test.moc"
