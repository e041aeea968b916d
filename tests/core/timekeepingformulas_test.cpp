#include "core/timekeepingformulas.h"

#include <QtTest>

#include <map>

using core::Decimal;
using core::ExactAmount;
using core::Rounding;

namespace {

Decimal dec(const QString &text)
{
    return *Decimal::parse(text);
}

// A catalogue with regular overtime at 125 %, rest-day overtime at 130 % and night differential at
// 10 %; "026" holds a multiplier that is not a number, "024" is missing.
core::PayCodeRateLookup catalogue(int *lookups = nullptr)
{
    return [lookups](const QString &code) -> std::optional<QString> {
        if (lookups)
            ++*lookups;
        static const std::map<QString, QString> rates{{"008", "1.25"}, {"006", "1.30"}, {"005", "0.10"}, {"026", "x"}};
        const auto it = rates.find(code);
        if (it == rates.end())
            return std::nullopt;
        return it->second;
    };
}

const Decimal kEightHours = Decimal::fromInt(8);

Decimal toCentavos(const ExactAmount &amount)
{
    return amount.rounded(2, Rounding::HalfAwayFromZero);
}

} // namespace

class TimekeepingFormulasTest : public QObject {
    Q_OBJECT

private slots:
    void overtime_data()
    {
        QTest::addColumn<QString>("yearDays");
        QTest::addColumn<QString>("dayCode");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<bool>("monthDaysZero");
        QTest::addColumn<QString>("expected"); // to centavos, half away from zero
        QTest::newRow("monthly, 2 h 30 min regular") << "261" << "R" << "26,100.00" << "2" << "30" << "M" << false << "468.75";
        QTest::newRow("daily rate under D") << "261" << "R" << "1,200.00" << "2" << "30" << "D" << false << "468.75";
        // "d" is not the daily scheme: 1,200 x 12 / 261 = 55.172... a day.
        QTest::newRow("d takes the monthly branch") << "261" << "R" << "1,200.00" << "2" << "30" << "d" << false << "21.55";
        // 27,531 x 12 / 261 a day, taken whole over 150 of its 480 minutes: 494.4504... (its hour's
        // and minute's rates to the centavo, 158.22 and 2.64, would give 494.55).
        QTest::newRow("the day's rate taken whole") << "261" << "R" << "27,531.00" << "2" << "30" << "M" << false
                                                    << "494.45";
        // An hourly-paid employee's rate is the hour's, as the run pays it: 100 x 1.25 x 2 hours.
        QTest::newRow("hourly rate under H") << "261" << "R" << "100.00" << "2" << "0" << "H" << false << "250.00";
        // ... and half an hour of it half of that hour (not 30 minutes at 1.67).
        QTest::newRow("hourly rate needs no year days") << "0" << "R" << "100.00" << "0" << "30" << "H" << false << "62.50";
        QTest::newRow("lower-case day code") << "261" << "r" << "26,100.00" << "2" << "30" << "M" << false << "468.75";
        QTest::newRow("first letter of the day code") << "261" << "Regular" << "26,100.00" << "2" << "30" << "M" << false
                                                     << "468.75";
        QTest::newRow("rest day at 130 %") << "261" << "O" << "26,100.00" << "1" << "0" << "M" << false << "195.00";
        QTest::newRow("minutes only") << "261" << "R" << "26,100.00" << "0" << "30" << "M" << false << "93.75";
        QTest::newRow("no time") << "261" << "R" << "26,100.00" << "0" << "0" << "M" << false << "0.00";
        QTest::newRow("company month days 0") << "261" << "R" << "26,100.00" << "2" << "30" << "M" << true << "0.00";
        QTest::newRow("1,5 hours count 1") << "261" << "R" << "26,100.00" << "1,5" << "0" << "M" << false << "187.50";
        QTest::newRow("rate not a number") << "261" << "R" << "abc" << "2" << "0" << "M" << false << "0.00";
        // Year days read as an amount, then half to even: 260.5 -> 260.
        QTest::newRow("year days half to even") << "260.5" << "R" << "26,000.00" << "8" << "0" << "M" << false << "1500.00";
    }

    void overtime()
    {
        QFETCH(QString, yearDays);
        QFETCH(QString, dayCode);
        QFETCH(QString, rate);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, scheme);
        QFETCH(bool, monthDaysZero);
        QFETCH(QString, expected);
        const ExactAmount amount =
            core::ComputeOvertimeAmount(yearDays, dayCode, rate, hours, minutes, scheme, catalogue(), monthDaysZero, kEightHours);
        QCOMPARE(toCentavos(amount).toString(2), expected);
    }

    // Rows where the hour's and the minute's rates taken to the centavo first would pay another
    // figure: the amount is multiplier x the day's rate x the minutes / 480, rounded once. The
    // figure the rounded rates gave is beside each.
    void roundedRatesDiffer_data()
    {
        QTest::addColumn<QString>("multiplier");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("expected");
        // 500 x 1.25 x 150 / 480 = 195.3125 (62.50 an hour and 1.04 a minute gave 195.25).
        QTest::newRow("daily 500, 2 h 30 min at 1.25") << "1.25" << "500.00" << "D" << "2" << "30" << "195.31";
        // 740 x 1.25 x 150 / 480 = 289.0625 (92.50 and 1.54 gave 289.00).
        QTest::newRow("daily 740, 2 h 30 min at 1.25") << "1.25" << "740.00" << "D" << "2" << "30" << "289.06";
        // 695 x 1.25 x 2 / 8 = 217.1875 (86.88 an hour gave 217.20).
        QTest::newRow("daily 695, 2 h at 1.25") << "1.25" << "695.00" << "D" << "2" << "0" << "217.19";
        // 695 x 1.25 x 15 / 8 = 1,628.90625 (86.88 an hour gave 1,629.00).
        QTest::newRow("daily 695, 15 h at 1.25") << "1.25" << "695.00" << "D" << "15" << "0" << "1628.91";
        // 61,511 x 12 / 261 = 2,828.09... a day; x 2.60 x 80 / 480 = 1,225.5065... (353.51 an hour
        // and 5.89 a minute gave 1,225.41).
        QTest::newRow("monthly, 1 h 20 min at 2.60") << "2.60" << "61,511.00" << "M" << "1" << "20" << "1225.51";
        // 44,425 x 12 / 261 x 0.10 = 204.2528... for a night of 8 hours (255.32 an hour gave 204.26).
        QTest::newRow("monthly, 8 h at 0.10") << "0.10" << "44,425.00" << "M" << "8" << "0" << "204.25";
        // 27,531 x 12 / 261 x 0.10 x 465 / 480 = 122.6237... (158.22 and 2.64 gave 122.63).
        QTest::newRow("monthly, 7 h 45 min at 0.10") << "0.10" << "27,531.00" << "M" << "7" << "45" << "122.62";
    }

    void roundedRatesDiffer()
    {
        QFETCH(QString, multiplier);
        QFETCH(QString, rate);
        QFETCH(QString, scheme);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, expected);
        const core::PayCodeRateLookup lookup = [multiplier](const QString &) -> std::optional<QString> {
            return multiplier;
        };
        const ExactAmount overtime = core::ComputeOvertimeAmount("261", "R", rate, hours, minutes, scheme, lookup, false, kEightHours);
        const ExactAmount nightDiff = core::ComputeNightDiffAmount("261", rate, hours, minutes, scheme, lookup, false, kEightHours);
        QCOMPARE(toCentavos(overtime).toString(2), expected);
        QCOMPARE(toCentavos(nightDiff).toString(2), expected);
        // The sheets round halves to the even digit; none of these is a tie.
        QCOMPARE(overtime.rounded(2, Rounding::HalfToEven).toString(2), expected);
    }

    // The one pricing of a stretch of time: days, hours and minutes over the day's minutes, at the
    // day hours given (the payroll run passes its company's).
    void priceTime_data()
    {
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("multiplier");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("dayHours");
        QTest::addColumn<QString>("expected");
        // 740 x (2 x 480 + 15) / 480 = 1,503.125 (2 x 740 + 15 x 1.54 gave 1,503.10).
        QTest::newRow("2 days 15 min") << "740" << "1" << "2" << "0" << "15" << "8" << "1503.13";
        // 2 x 740 x 270 / 480 = 832.50 (2 x (4 x 92.50 + 30 x 1.54) gave 832.40).
        QTest::newRow("4 h 30 min at 2") << "740" << "2" << "0" << "4" << "30" << "8" << "832.50";
        QTest::newRow("a day of 6 hours") << "600" << "1" << "1" << "3" << "0" << "6" << "900.00";
        QTest::newRow("nothing") << "740" << "1.25" << "0" << "0" << "0" << "8" << "0.00";
    }

    void priceTime()
    {
        QFETCH(QString, day);
        QFETCH(QString, multiplier);
        QFETCH(QString, days);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, dayHours);
        const Decimal hoursOfDay = dec(dayHours);
        QFETCH(QString, expected);
        const ExactAmount amount = core::PriceTime(ExactAmount::of(dec(day)), dec(multiplier), dec(days), dec(hours),
                                                   dec(minutes), hoursOfDay);
        QCOMPARE(toCentavos(amount).toString(2), expected);
    }

    void unknownDayCodeNeverReadsTheCatalogue()
    {
        for (const QString &code : {QString(), QStringLiteral("X")}) {
            int lookups = 0;
            QVERIFY(core::ComputeOvertimeAmount("261", code, "26100", "2", "0", "M", catalogue(&lookups), false, kEightHours).isZero());
            QCOMPARE(lookups, 0);
        }
    }

    void nightDifferential()
    {
        // 10 % of the hourly rate of 26,100 a month over 261 days: 1,200 / 8 x 0.10 x 2.3 h = 34.50;
        // 2 h 18 min.
        QCOMPARE(toCentavos(core::ComputeNightDiffAmount("261", "26,100.00", "2", "18", "M", catalogue(), false, kEightHours)),
                 dec("34.5"));
        // The night-differential code is looked up even when nothing is priced.
        int lookups = 0;
        QVERIFY(core::ComputeNightDiffAmount("261", "26100", "0", "0", "M", catalogue(&lookups), false, kEightHours).isZero());
        QCOMPARE(lookups, 1);
        QVERIFY(core::ComputeNightDiffAmount("261", "26100", "4", "0", "M", catalogue(), true, kEightHours).isZero());
        // 2 hours of a monthly rate of 30,000 at 10 %: 30,000 x 12 / 261 x 0.1 / 8 / 60 x 120.
        QCOMPARE(toCentavos(core::ComputeNightDiffAmount("261", "30,000.00", "2", "", "M", catalogue(), false, kEightHours)),
                 dec("34.48"));
    }

    void errorsNameTheCause_data()
    {
        QTest::addColumn<int>("kind"); // 0 overtime, 1 night differential, 2 basic
        QTest::addColumn<QString>("yearDays");
        QTest::addColumn<QString>("dayCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("pay code missing") << 0 << "261" << "S" << "Pay code 024 is not in the payroll-code catalogue.";
        QTest::newRow("multiplier not a number") << 0 << "261" << "L"
                                                 << "The multiplier of pay code 026 is not a number: 'x'.";
        QTest::newRow("overtime, year days 0") << 0 << "0" << "R"
                                               << "The working days per year are 0 for this employee and the company; "
                                                  "the daily rate cannot be computed.";
        QTest::newRow("night differential, year days 0")
            << 1 << "" << "" << "The working days per year are 0 for this employee and the company; "
                                "the daily rate cannot be computed.";
        QTest::newRow("basic, year days 0") << 2 << "0" << ""
                                            << "The working days per year are 0 for this employee and the company; "
                                               "the daily rate cannot be computed.";
    }

    void errorsNameTheCause()
    {
        QFETCH(int, kind);
        QFETCH(QString, yearDays);
        QFETCH(QString, dayCode);
        QFETCH(QString, message);
        try {
            if (kind == 0)
                core::ComputeOvertimeAmount(yearDays, dayCode, "26100", "2", "0", "M", catalogue(), false, kEightHours);
            else if (kind == 1)
                core::ComputeNightDiffAmount(yearDays, "26100", "2", "0", "M", catalogue(), false, kEightHours);
            else
                core::ComputeBasicAmount(yearDays.toInt(), 30, dec("1"), {}, {}, dec("1"), dec("26100"), {}, {}, false, kEightHours);
            QFAIL("no error");
        } catch (const core::TimekeepingError &e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
    }

    void daily_scheme_needs_no_year_days()
    {
        QCOMPARE(toCentavos(core::ComputeOvertimeAmount("0", "R", "1200", "2", "30", "D", catalogue(), false, kEightHours)),
                 dec("468.75"));
    }

    // A salary-history row's month rate back to the rate each salary scheme keeps: the day's for the
    // daily-paid (695.00 from 15,116.25 over 261 days), the hour's for the hourly-paid, the month's
    // for everyone else; 0 year days give no day's rate.
    void schemeRateOfMonth_data()
    {
        QTest::addColumn<QString>("monthly");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("yearDays");
        QTest::addColumn<QString>("rate");
        QTest::newRow("daily-paid") << "15116.25" << "D" << 261 << "695.00";
        QTest::newRow("daily-paid, to the centavo") << "100" << "D" << 261 << "4.60";
        QTest::newRow("hourly-paid") << "15116.25" << "H" << 261 << "86.88";
        QTest::newRow("monthly-paid") << "15116.25" << "M" << 261 << "15116.25";
        QTest::newRow("monthly-paid, no year days") << "15116.25" << "M" << 0 << "15116.25";
        QTest::newRow("daily-paid, no year days") << "15116.25" << "D" << 0 << "";
    }
    void schemeRateOfMonth()
    {
        QFETCH(QString, monthly);
        QFETCH(QString, scheme);
        QFETCH(int, yearDays);
        QFETCH(QString, rate);
        if (rate.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(core::TimekeepingError, core::SchemeRateOfMonth(dec(monthly), scheme, yearDays, kEightHours));
            return;
        }
        QCOMPARE(core::SchemeRateOfMonth(dec(monthly), scheme, yearDays, kEightHours), dec(rate));
    }

    // The day's and hour's rates of a row, from the rate as the salary scheme keeps it: the one
    // pricing of the absence sheet, the form and the import.
    void rowRates_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<int>("yearDays");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("rates"); // "day hour", "" none
        QTest::newRow("daily-paid") << "695" << "D" << 261 << "8" << "695.00 86.88";
        QTest::newRow("daily-paid, no year days") << "695" << "D" << 0 << "8" << "695.00 86.88";
        QTest::newRow("daily-paid, a 10-hour day") << "695" << "D" << 261 << "10" << "695.00 69.50";
        QTest::newRow("hourly-paid") << "100" << "H" << 261 << "8.5" << "850.00 100.00";
        QTest::newRow("monthly-paid") << "26100" << "M" << 261 << "8" << "1200.00 150.00";
        QTest::newRow("monthly-paid, no year days") << "26100" << "M" << 0 << "8" << "";
        QTest::newRow("a day of no hours") << "695" << "D" << 261 << "0" << "";
    }
    void rowRates()
    {
        QFETCH(QString, rate);
        QFETCH(QString, scheme);
        QFETCH(int, yearDays);
        QFETCH(QString, hours);
        QFETCH(QString, rates);
        const std::optional<core::RowRates> got = core::RowRatesOf(dec(rate), scheme, yearDays, dec(hours));
        QCOMPARE(got ? got->day.toString(2) + u' ' + got->hour.toString(2) : QString(), rates);
    }

    // The day a window sends with a row reads back as it was; anything else is no day.
    void pricingDayText()
    {
        const core::PricingDay day{"261", "", " 8.5", "8", "22"};
        QCOMPARE(day.text(), QStringLiteral("261|0|8.5|8|22"));
        const std::optional<core::PricingDay> back = core::PricingDay::fromText(day.text());
        QVERIFY(back);
        QCOMPARE(back->text(), day.text());
        QCOMPARE(back->employeeDayHours(QStringLiteral("P")), dec("8"));
        QCOMPARE(back->employeeDayHours(QStringLiteral("R")), dec("8.5"));
        QVERIFY(!back->monthDaysZero());
        for (const char *text : {"", "261|0|8|8", "261|0|8|8|x", "8 hours"})
            QVERIFY2(!core::PricingDay::fromText(QString::fromLatin1(text)), text);
    }

    void allowance_data()
    {
        // Month of 30 days; subsistence 1,500, PERA 2,000, additional compensation 400, laundry 150.
        QTest::addColumn<int>("monthDays");
        QTest::addColumn<QString>("woDays");
        QTest::addColumn<QString>("totalDays");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no days") << 30 << "0" << "0" << "0.00";
        QTest::newRow("25 days with pay: 25/30 of the subsistence") << 30 << "0" << "25" << "1250.00";
        QTest::newRow("26 days: the whole less 4/30") << 30 << "0" << "26" << "1300.00";
        QTest::newRow("the whole month: subsistence and laundry") << 30 << "0" << "30" << "1650.00";
        // 2 days without pay: 2 x 1,500 / 30 of the subsistence and 2 x 2,400 / 30 of PERA and compensation.
        QTest::newRow("PERA follows the days without pay") << 30 << "2" << "2" << "260.00";
        QTest::newRow("month days 0") << 0 << "2" << "2" << "0.00";
        // 31-day month, whole month away: 1,500 + 31 x 2,400 / 31 + 150.
        QTest::newRow("31 days without pay") << 31 << "31" << "31" << "4050.00";
    }

    void allowance()
    {
        QFETCH(int, monthDays);
        QFETCH(QString, woDays);
        QFETCH(QString, totalDays);
        QFETCH(QString, expected);
        const ExactAmount amount = core::ComputeAllowanceAmount(monthDays, dec(woDays), dec(totalDays),
                                                                dec("1500"), dec("2000"), dec("400"), dec("150"));
        QCOMPARE(toCentavos(amount).toString(2), expected);
    }

    void basic_data()
    {
        // Monthly rate 26,100 over 261 days: 1,200 a day, 150 an hour, 2.50 a minute; longevity 522 a
        // month (24 a day); hazard 3,000.
        QTest::addColumn<int>("monthDays");
        QTest::addColumn<QString>("woDays");
        QTest::addColumn<QString>("woHour");
        QTest::addColumn<QString>("woMin");
        QTest::addColumn<QString>("totalDays");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("dailyPaid");
        QTest::newRow("2 days without pay") << 30 << "2" << "0" << "0" << "2" << "2448.00" << false;
        QTest::newRow("2 hours without pay") << 30 << "0" << "2" << "0" << "0" << "300.00" << false;
        QTest::newRow("15 minutes") << 30 << "0" << "0" << "15" << "0" << "37.50" << false;
        QTest::newRow("days with pay cost nothing") << 30 << "0" << "0" << "0" << "3" << "0.00" << false;
        QTest::newRow("whole month adds the hazard pay") << 30 << "0" << "0" << "0" << "30" << "3000.00" << false;
        // An empty month and no days: no hazard pay for 2 hours away.
        QTest::newRow("month days 0, hours only") << 0 << "0" << "2" << "0" << "0" << "300.00" << false;
        // A daily-paid employee is paid for the days entered: the same absences cost nothing, the
        // hazard pay of a whole month away included.
        QTest::newRow("daily-paid, 2 days without pay") << 30 << "2" << "1" << "15" << "2" << "0.00" << true;
        QTest::newRow("daily-paid, whole month") << 30 << "30" << "0" << "0" << "30" << "0.00" << true;
        QTest::newRow("nothing") << 30 << "0" << "0" << "0" << "0" << "0.00" << false;
    }

    void basic()
    {
        QFETCH(int, monthDays);
        QFETCH(QString, woDays);
        QFETCH(QString, woHour);
        QFETCH(QString, woMin);
        QFETCH(QString, totalDays);
        QFETCH(QString, expected);
        QFETCH(bool, dailyPaid);
        const ExactAmount amount =
            core::ComputeBasicAmount(261, monthDays, dec(woDays), dec(woHour), dec(woMin),
                                     dec(totalDays), dec("26100"), dec("522"), dec("3000"), dailyPaid, kEightHours);
        QCOMPARE(toCentavos(amount).toString(2), expected);
    }

    void basicOfTwoDaysInALongMonth()
    {
        // 31-day month, 26,100 a month over 261 days, 2 days without pay and nothing else.
        QCOMPARE(toCentavos(core::ComputeBasicAmount(261, 31, dec("2"), {}, {}, dec("2"), dec("26100"), {}, {}, false, kEightHours)),
                 dec("2400"));
    }

    void workPay_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("days");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("awayFromZero");
        QTest::addColumn<QString>("toEven");
        QTest::newRow("one day") << "4,800.00" << "1" << "0" << "0" << "4800.00" << "4800.00";
        QTest::newRow("one hour") << "4,800.00" << "0" << "1" << "0" << "600.00" << "600.00";
        // 100 / 480 x 3 = 0.625: the two roundings split the tie.
        QTest::newRow("a tie") << "100.00" << "0" << "0" << "3" << "0.63" << "0.62";
        QTest::newRow("no time") << "100.00" << "" << "" << "" << "0.00" << "0.00";
        QTest::newRow("rate not a number") << "1O0" << "1" << "0" << "0" << "0.00" << "0.00";
    }

    void workPay()
    {
        QFETCH(QString, rate);
        QFETCH(QString, days);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        QFETCH(QString, awayFromZero);
        QFETCH(QString, toEven);
        const ExactAmount amount = core::ComputeWorkPayAmount(rate, days, hours, minutes, kEightHours);
        QCOMPARE(amount.rounded(2, Rounding::HalfAwayFromZero).toString(2), awayFromZero);
        QCOMPARE(amount.rounded(2, Rounding::HalfToEven).toString(2), toEven);
    }

    // The sheets' rate of a day: the daily-paid employee's own, the hourly-paid's eight hours, a
    // month's over the days of the month.
    void workPayRate_data()
    {
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("expected");
        QTest::newRow("daily-paid") << "695.00" << "D" << "695.00";
        QTest::newRow("hourly-paid") << "100.00" << "H" << "800.00";
        QTest::newRow("monthly over March's 31 days") << "26100.00" << "M" << "841.94";
        QTest::newRow("semi-monthly over March's 31 days") << "26100.00" << "S" << "841.94";
    }

    void workPayRate()
    {
        QFETCH(QString, rate);
        QFETCH(QString, scheme);
        QFETCH(QString, expected);
        QCOMPARE(core::WorkPayRate(*Decimal::parse(rate), scheme, 31, kEightHours).toString(2), expected);
    }

    // Whose year days an employee's rates divide by: his own, else the company's of his report group
    // (an employee added in the employee file keeps 0).
    void yearDays_data()
    {
        QTest::addColumn<QString>("own");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("company2");
        QTest::addColumn<int>("expected");
        QTest::newRow("his own") << "261" << "P" << "313" << "300" << 261;
        QTest::newRow("none, regular") << "0" << "R" << "261" << "313" << 261;
        QTest::newRow("none, probationary") << "0" << "P" << "261" << "313" << 313;
        QTest::newRow("none, probationary, no second figure") << "" << "P" << "261" << "0" << 261;
        QTest::newRow("only P exactly") << "0" << "p" << "261" << "313" << 261;
        QTest::newRow("nothing anywhere") << "" << "" << "" << "" << 0;
    }

    void yearDays()
    {
        QFETCH(QString, own);
        QFETCH(QString, group);
        QFETCH(QString, company);
        QFETCH(QString, company2);
        QFETCH(int, expected);
        QCOMPARE(core::EffectiveYearDays(own, group, company, company2), expected);
    }

    void wholeYearDays()
    {
        QCOMPARE(core::WholeYearDays("261.5"), 262);
        QCOMPARE(core::WholeYearDays("1,000"), 1000);
    }

    // Every pricing of time at a working day that is not eight hours long: an hour is a tenth of the
    // day at 10 hours, in the overtime and night-differential formulas, the absence's hours, the
    // sheets' work pay, an hourly-paid employee's day and the month's rate taken back to the hour.
    void aTenHourDay_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("dayHours");
        QTest::addColumn<QString>("expected");
        // 920 x 1.25 / 10 against 920 x 1.25 / 8.
        QTest::newRow("overtime, daily 920, R 1 h, 10-hour day") << "overtime daily" << "10" << "115.00";
        QTest::newRow("overtime, daily 920, R 1 h, 8-hour day") << "overtime daily" << "8" << "143.75";
        // 44,425 x 12 / 261 = 2,042.528... a day, x 1.25 / 10.
        QTest::newRow("overtime, monthly 44,425, R 1 h, 10-hour day") << "overtime monthly" << "10" << "255.32";
        QTest::newRow("overtime, monthly 44,425, R 1 h, 8-hour day") << "overtime monthly" << "8" << "319.15";
        // 920 x 0.10 x 90 / 600.
        QTest::newRow("night differential, daily 920, 1 h 30 min") << "night differential" << "10" << "13.80";
        // 26,100 x 12 / 261 = 1,200 a day: 2 hours without pay are 240.00 of a 10-hour day.
        QTest::newRow("absence, 2 h without pay") << "absence hours" << "10" << "240.00";
        // A day and an hour at 920 a day.
        QTest::newRow("work pay, 1 d 1 h") << "work pay" << "10" << "1012.00";
        // An hourly-paid employee at 100.00 an hour works a day of 1,000.00; 30 minutes of overtime
        // at 1.25 cost 62.50 whatever the day's length.
        QTest::newRow("hourly-paid, day's rate") << "hourly day" << "10" << "1000.00";
        QTest::newRow("hourly-paid, overtime 30 min") << "hourly overtime" << "10" << "62.50";
        QTest::newRow("hourly-paid, overtime 30 min, 8-hour day") << "hourly overtime" << "8" << "62.50";
        // A salary-history month of 26,100 back to an hourly-paid employee's rate: 1,200 / 10.
        QTest::newRow("month back to the hour") << "month to hour" << "10" << "120.00";
        QTest::newRow("month back to the hour, 8-hour day") << "month to hour" << "8" << "150.00";
        // A day of a half hour on every formula: 918.72 a day is 108.08 an hour at 8.5 hours (114.84
        // at 8, 102.08 at 9) and 122.50 at 7.5.
        QTest::newRow("overtime, daily 918.72, 1 h at 1.25, 8.5-hour day") << "overtime daily 918.72" << "8.5" << "135.11";
        QTest::newRow("overtime, daily 918.72, 1 h at 1.25, 7.5-hour day") << "overtime daily 918.72" << "7.5" << "153.12";
        QTest::newRow("work pay, 918.72, 1 h, 8.5-hour day") << "work pay 918.72" << "8.5" << "108.08";
        QTest::newRow("work pay, 918.72, 1 h, 7.5-hour day") << "work pay 918.72" << "7.5" << "122.50";
        QTest::newRow("hour of the day, 8.5-hour day") << "hour of the day" << "8.5" << "108.08";
        QTest::newRow("hour of the day, 7.5-hour day") << "hour of the day" << "7.5" << "122.50";
        QTest::newRow("hourly-paid day, 8.5 hours of 100.00") << "hourly day" << "8.5" << "850.00";
        // 26,100 a month over 261 days is 1,200 a day: 2 hours away of 7.5 are 320.00.
        QTest::newRow("absence, 2 h of a 7.5-hour day") << "absence hours" << "7.5" << "320.00";
    }

    void aTenHourDay()
    {
        QFETCH(QString, path);
        QFETCH(QString, dayHours);
        const Decimal day = dec(dayHours);
        QFETCH(QString, expected);
        Decimal got;
        if (path == u"overtime daily")
            got = toCentavos(core::ComputeOvertimeAmount("261", "R", "920", "1", "0", "D", catalogue(), false, day));
        else if (path == u"overtime monthly")
            got = toCentavos(
                core::ComputeOvertimeAmount("261", "R", "44,425.00", "1", "0", "M", catalogue(), false, day));
        else if (path == u"night differential")
            got = toCentavos(core::ComputeNightDiffAmount("261", "920", "1", "30", "D", catalogue(), false, day));
        else if (path == u"absence hours")
            got = toCentavos(core::ComputeBasicAmount(261, 31, {}, dec("2"), {}, {}, dec("26100"), {}, {}, false, day));
        else if (path == u"work pay")
            got = toCentavos(core::ComputeWorkPayAmount("920", "1", "1", "0", day));
        else if (path == u"hourly day")
            got = toCentavos(core::DayRateOf(dec("100"), "H", [] { return ExactAmount(); }, day));
        else if (path == u"hourly overtime")
            got = toCentavos(core::ComputeOvertimeAmount("261", "R", "100", "0", "30", "H", catalogue(), false, day));
        else if (path == u"overtime daily 918.72")
            got = toCentavos(core::ComputeOvertimeAmount("261", "R", "918.72", "1", "0", "D", catalogue(), false, day));
        else if (path == u"work pay 918.72")
            got = toCentavos(core::ComputeWorkPayAmount("918.72", "0", "1", "0", day));
        else if (path == u"hour of the day")
            got = core::HourRateOfDay(ExactAmount::of(dec("918.72")), day);
        else if (path == u"month to hour")
            got = core::SchemeRateOfMonth(dec("26100"), "H", 261, day);
        QCOMPARE(got.toString(2), expected);
    }

    // A day of no hours prices no time: the formulas say so instead of dividing by zero; nothing
    // to price is still 0.
    void aDayOfNoHoursIsRefused()
    {
        QVERIFY_THROWS_EXCEPTION(core::TimekeepingError,
                                 core::ComputeOvertimeAmount("261", "R", "920", "1", "0", "D", catalogue(), false, Decimal()));
        QVERIFY_THROWS_EXCEPTION(core::TimekeepingError, core::SchemeRateOfMonth(dec("26100"), "H", 261, Decimal()));
        QVERIFY(core::ComputeWorkPayAmount("920", "0", "0", "0", Decimal()).isZero());
    }

    // Whose day the hours are: the company's second figure for report group "P" exactly, when above 0.
    void dayHours_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("company2");
        QTest::addColumn<QString>("expected");
        QTest::newRow("regular") << "R" << "10" << "8" << "10";
        QTest::newRow("probationary") << "P" << "10" << "8" << "8";
        QTest::newRow("probationary, no second figure") << "P" << "10" << "0" << "10";
        QTest::newRow("only P exactly") << "p" << "10" << "8" << "10";
        // A day of a half hour is that day: never made 8 (to the even hour) or 9 (away from zero).
        QTest::newRow("seven and a half hours") << "R" << "7.5" << "" << "7.5";
        QTest::newRow("eight and a half hours") << "R" << "8.5" << "" << "8.5";
        QTest::newRow("probationary, eight and a half") << "P" << "10" << "8.50" << "8.5";
    }

    void dayHours()
    {
        QFETCH(QString, group);
        QFETCH(QString, company);
        QFETCH(QString, company2);
        QFETCH(QString, expected);
        QCOMPARE(core::EffectiveDayHours(group, company, company2), dec(expected));
    }

    // The day text of a record: one day or days joined by "-" or ",", each within the bound.
    void dayLists_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lastDay");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("one day") << "14" << 31 << true;
        QTest::newRow("range") << "3-4" << 31 << true;
        QTest::newRow("list with blanks") << " 3 , 5 - 6 " << 31 << true;
        QTest::newRow("last day") << "28" << 28 << true;
        QTest::newRow("past the last day") << "27-29" << 28 << false;
        QTest::newRow("day 0") << "0" << 31 << false;
        QTest::newRow("part of a day") << "3.5" << 31 << false;
        QTest::newRow("open range") << "3-" << 31 << false;
        QTest::newRow("empty") << "" << 31 << false;
        QTest::newRow("word") << "third" << 31 << false;
    }

    void dayLists()
    {
        QFETCH(QString, text);
        QFETCH(int, lastDay);
        QFETCH(bool, accepted);
        QCOMPARE(core::IsDayList(text, lastDay), accepted);
    }

    void codeMaps_data()
    {
        QTest::addColumn<int>("map"); // 0 day code -> pay code, 1 pay code -> day code, 2 overtime type
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("R") << 0 << "R" << "008";
        QTest::newRow("o") << 0 << "o" << "006";
        QTest::newRow("L") << 0 << "L" << "026";
        QTest::newRow("s") << 0 << "s" << "024";
        QTest::newRow("two letters") << 0 << "RR" << "";
        QTest::newRow("empty") << 0 << "" << "";
        QTest::newRow("008") << 1 << "008" << "R";
        QTest::newRow("024") << 1 << "024" << "S";
        QTest::newRow("night differential is no day code") << 1 << "005" << "";
        QTest::newRow("h") << 2 << "h" << "HA";
        QTest::newRow("E") << 2 << "E" << "E";
        QTest::newRow("HA is no typed letter") << 2 << "HA" << "";
    }

    void codeMaps()
    {
        QFETCH(int, map);
        QFETCH(QString, in);
        QFETCH(QString, out);
        const QString got = map == 0 ? core::OTDayCode2PayCode(in)
                                     : (map == 1 ? core::OTPayCode2DayCode(in) : core::OTTypeCode(in));
        QCOMPARE(got, out);
    }

    void captions()
    {
        QCOMPARE(core::OTDayCodeCaption("r"), QStringLiteral("R - Regular OT"));
        QCOMPARE(core::OTDayCodeCaption("O"), QStringLiteral("O - Off "));
        QCOMPARE(core::OTTypeCaption("HA"), QStringLiteral("HA - Hospital Admin."));
        QCOMPARE(core::OTTypeCaption("h"), QStringLiteral("HA - Hospital Admin."));
        QCOMPARE(core::OTTypeCaption("X"), QString());
    }
};

QTEST_APPLESS_MAIN(TimekeepingFormulasTest)
#include "timekeepingformulas_test.moc"
