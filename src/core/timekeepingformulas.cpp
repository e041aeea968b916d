/*
 * Prices days, hours and minutes: overtime, night differential, basic pay, allowances and work
 * pay, along with the day and hour rates behind them. Figures that arrive as text are read into
 * decimals, DayRateOf turns the rate of a salary scheme into a day's rate, and PriceTime
 * multiplies that by the time. The Compute functions return exact amounts and leave rounding to
 * the caller, while the rate functions round to two places. Time that cannot be priced, for want
 * of year days, day hours or a multiplier, raises TimekeepingError. The code tables at the end
 * translate between typed letters, stored codes and captions.
 */
#include "core/timekeepingformulas.h"

#include "core/formats.h"
#include "core/numbers.h"

#include <QRegularExpression>
#include <QStringList>

namespace core {

namespace {

ExactAmount exact(Decimal value)
{
    return ExactAmount::of(value);
}

// The multiplier of a pay code, read from the catalogue text.
Decimal multiplierOf(const QString &payCode, const PayCodeRateLookup &payCodeRate)
{
    // An unset lookup is treated like a code that was not found. Calling an empty std::function
    // would throw std::bad_function_call, which tells the clerk nothing about the pay code.
    const std::optional<QString> text = payCodeRate ? payCodeRate(payCode) : std::nullopt;
    if (!text)
        throw TimekeepingError(QStringLiteral("Pay code %1 is not in the payroll-code catalogue.").arg(payCode).toStdString());
    const std::optional<Decimal> value = Decimal::parse(text->trimmed());
    if (!value)
        throw TimekeepingError(QStringLiteral("The multiplier of pay code %1 is not a number: '%2'.")
                                   .arg(payCode, *text)
                                   .toStdString());
    return *value;
}

// Marked noreturn because callers divide by the year days straight after the test that leads here.
[[noreturn]] void refuseZeroYearDays()
{
    throw TimekeepingError(
        "The working days per year are 0 for this employee and the company; the daily rate cannot be computed.");
}

// A negative figure is refused as well as zero, so the divisions that follow have a divisor above
// 0.
void refuseZeroDayHours(Decimal dayHours)
{
    if (dayHours <= Decimal())
        throw TimekeepingError(
            "The hours per day are 0 for this employee's report group and the company; an hour cannot be priced.");
}

int wholeNumber(const QString &text)
{
    return static_cast<int>(AmountTextValue(text).rounded(0, Rounding::HalfToEven).units() / Decimal::Unit);
}

// Hours and minutes at the multiplier of their pay code, on the day's rate of the salary scheme
// (DayRateOf: the rate itself for "D", a day's hours of it for "H", else a month's over the year days).
ExactAmount timeAmount(const QString &strYearDays, const QString &strRate, const QString &strHours,
                       const QString &strMinutes, const QString &strSalaryScheme, Decimal multiplier,
                       bool companyMonthDaysZero, Decimal dayHours)
{
    const Decimal rate = AmountTextValue(strRate);
    const Decimal hours = leadingNumber(strHours);
    const Decimal minutes = leadingNumber(strMinutes);
    // This comes before the checks of year days and day hours, so a row without time yields zero
    // instead of an error about a missing setting.
    if ((hours.isZero() && minutes.isZero()) || companyMonthDaysZero)
        return {};
    // The function is handed over rather than its result because DayRateOf calls it for monthly
    // schemes alone. Zero year days thus do not stop a "D" or "H" employee. It gives the factor 12
    // / year days: with 312 days, a rate of 26000 becomes 1000 a day.
    const ExactAmount daily = DayRateOf(rate, strSalaryScheme, [&strYearDays] {
        const int yearDays = WholeYearDays(strYearDays);
        if (yearDays == 0)
            refuseZeroYearDays();
        return exact(Decimal::fromInt(1)).times(12).dividedBy(yearDays);
    }, dayHours);
    return PriceTime(daily, multiplier, Decimal(), hours, minutes, dayHours);
}

} // namespace

// The common last step of the amounts paid by time. A day rate of 800 at 1.25 is 1000; 2 hours 30
// minutes of an 8-hour day are 150 of 480 minutes, so the result is 312.50.
ExactAmount PriceTime(const ExactAmount &dayRate, Decimal multiplier, Decimal days, Decimal hours, Decimal minutes,
                      Decimal dayHours)
{
    if (days.isZero() && hours.isZero() && minutes.isZero())
        return {};
    refuseZeroDayHours(dayHours);
    // days x the day's minutes over the day's minutes is the days themselves: kept exact for a day of
    // a half hour as for a whole one.
    const ExactAmount atRate = dayRate.times(multiplier);
    return atRate.times(days) + atRate.times(hours * kHourMinutes + minutes).dividedBy(dayHours * kHourMinutes);
}

// Unreadable text counts as 0 and raises nothing here; callers that cannot work with 0 must test
// for it.
Decimal AmountTextValue(const QString &text)
{
    return Decimal::parse(FormatAmount(text, 1)).value_or(Decimal());
}

int WholeYearDays(const QString &text)
{
    return wholeNumber(text);
}

// Reads the texts directly, without FormatAmount. An unreadable figure becomes 0 and is refused
// later, when time is priced with it.
Decimal EffectiveDayHours(const QString &reportGroup, const QString &companyDayHours, const QString &companyDayHours2)
{
    return EffectiveDayHours(reportGroup, Decimal::parse(companyDayHours.trimmed()).value_or(Decimal()),
                             Decimal::parse(companyDayHours2.trimmed()).value_or(Decimal()));
}

// The second figure counts for group "P" alone, and just when it is above 0: with 8 and 7.5, "P"
// gets 7.5 and others 8. The group must match exactly, as case and blanks are not evened out.
Decimal EffectiveDayHours(const QString &reportGroup, Decimal companyDayHours, Decimal companyDayHours2)
{
    return reportGroup == u"P" && companyDayHours2 > Decimal() ? companyDayHours2 : companyDayHours;
}

// The employee's own figure wins when above 0, then the company's second for group "P", then the
// company's first. With own 0, company 313 and second 261, "P" gets 261 and other groups 313. The
// result can still be 0, which the pricing functions handle.
int EffectiveYearDays(const QString &employeeYearDays, const QString &reportGroup, const QString &companyYearDays,
                      const QString &companyYearDays2)
{
    const int own = WholeYearDays(employeeYearDays);
    if (own > 0)
        return own;
    const int second = WholeYearDays(companyYearDays2);
    return reportGroup == u"P" && second > 0 ? second : WholeYearDays(companyYearDays);
}

int PricingDay::employeeYearDays(const QString &ownYearDays, const QString &reportGroup) const
{
    return EffectiveYearDays(ownYearDays, reportGroup, yearDays, yearDays2);
}

Decimal PricingDay::employeeDayHours(const QString &reportGroup) const
{
    return EffectiveDayHours(reportGroup, dayHours, dayHours2);
}

bool PricingDay::monthDaysZero() const
{
    return AmountTextValue(monthDays).isZero();
}

// Writes the five figures in a fixed order that fromText depends on. Blanks around a figure are
// dropped and unreadable text is written as zero, so fromText finds a number in each place.
QString PricingDay::text() const
{
    QStringList parts;
    for (const QString *figure : {&yearDays, &yearDays2, &dayHours, &dayHours2, &monthDays})
        parts << Decimal::parse(figure->trimmed()).value_or(Decimal()).toPlainText();
    return parts.join(u'|');
}

std::optional<PricingDay> PricingDay::fromText(const QString &text)
{
    const QStringList parts = text.split(u'|');
    if (parts.size() != 5)
        return std::nullopt;
    for (const QString &part : parts)
        if (!Decimal::parse(part))
            return std::nullopt;
    // The fields are filled by position, so this order, the one in text() and the struct's
    // declaration must change together.
    return PricingDay{parts.at(0), parts.at(1), parts.at(2), parts.at(3), parts.at(4)};
}

// Returns nothing where the pricing functions would throw. Both conditions are tested beforehand,
// year days just for monthly schemes, so the calls below do not reach a refusal.
std::optional<RowRates> RowRatesOf(Decimal rate, const QString &salaryScheme, int yearDays, Decimal dayHours)
{
    if (dayHours <= Decimal() || (yearDays <= 0 && !PaidByTheDay(salaryScheme)))
        return std::nullopt;
    const ExactAmount day = DayRateOf(rate, salaryScheme, [yearDays] {
        return ExactAmount::of(Decimal::fromInt(12)).dividedBy(yearDays);
    }, dayHours);
    // The hour's rate comes from the unrounded day. For 24000 a month, 313 days and 8 hours, the
    // day is 920.1278, stored as 920.13, and the hour is 115.02.
    return RowRates{day.rounded(2), HourRateOfDay(day, dayHours)};
}

ExactAmount ComputeOvertimeAmount(const QString &strYearDays, const QString &strDayCode, const QString &strRate,
                                  const QString &strHours, const QString &strMinutes, const QString &strSalaryScheme,
                                  const PayCodeRateLookup &payCodeRate, bool companyMonthDaysZero, Decimal dayHours)
{
    // Looks at the first letter, so a whole caption such as "R - Regular OT" works like "R". An
    // unknown letter pays nothing, whereas a known one whose pay code the catalogue lacks is an
    // error, even when the row has no time.
    const QString payCode = OTDayCode2PayCode(strDayCode.left(1));
    if (payCode.isEmpty())
        return {};
    const Decimal multiplier = multiplierOf(payCode, payCodeRate);
    return timeAmount(strYearDays, strRate, strHours, strMinutes, strSalaryScheme, multiplier, companyMonthDaysZero,
                      dayHours);
}

ExactAmount ComputeNightDiffAmount(const QString &strYearDays, const QString &strRate, const QString &strHours,
                                   const QString &strMinutes, const QString &strSalaryScheme,
                                   const PayCodeRateLookup &payCodeRate, bool companyMonthDaysZero, Decimal dayHours)
{
    const Decimal multiplier = multiplierOf(kNightDiffPayCode, payCodeRate);
    return timeAmount(strYearDays, strRate, strHours, strMinutes, strSalaryScheme, multiplier, companyMonthDaysZero,
                      dayHours);
}

// Subsistence goes by the total days, PERA and addCom by woDays, and laundry is paid for a whole
// month alone. PERA of 2000 with addCom of 1000 in a 30-day month gives 500 for 5 woDays.
ExactAmount ComputeAllowanceAmount(int monthDays, Decimal woDays, Decimal totalDays, Decimal subsistence,
                                   Decimal pera, Decimal addCom, Decimal laundry)
{
    if (totalDays <= Decimal() || monthDays == 0)
        return {};
    const Decimal month = Decimal::fromInt(monthDays);
    const bool wholeMonth = totalDays == month;
    ExactAmount subsistencePart;
    if (wholeMonth)
        subsistencePart = exact(subsistence);
    else if (totalDays > Decimal::fromInt(kSubsistenceThresholdDays))
        subsistencePart = exact(subsistence) - exact(subsistence).dividedBy(kSubsistenceDivisorDays).times(month - totalDays);
    else
        subsistencePart = exact(subsistence).dividedBy(kSubsistenceDivisorDays).times(totalDays);
    const ExactAmount peraPart = exact(pera + addCom).dividedBy(monthDays).times(woDays);
    const ExactAmount laundryPart = wholeMonth ? exact(laundry) : ExactAmount();
    return subsistencePart + peraPart + laundryPart;
}

ExactAmount ComputeBasicAmount(int yearDays, int monthDays, Decimal woDays, Decimal woHour, Decimal woMin,
                               Decimal totalDays, Decimal monthRate, Decimal longevity, Decimal hazardPay,
                               bool dailyPaid, Decimal dayHours)
{
    if (dailyPaid)
        return {};
    const bool anyDays = totalDays > Decimal() && monthDays != 0;
    if (!anyDays && woHour <= Decimal() && woMin <= Decimal())
        return {};
    if (yearDays == 0)
        refuseZeroYearDays();
    const ExactAmount daily = exact(monthRate).times(12).dividedBy(yearDays);
    const ExactAmount dailyLongevity = exact(longevity).times(12).dividedBy(yearDays);
    // Longevity follows the days alone, not hours or minutes. With 26000 a month, longevity 2600,
    // 312 year days and an 8-hour day, 2 days and 4 hours give 2500 plus 200, so 2700.
    ExactAmount result =
        PriceTime(daily, Decimal::fromInt(1), woDays, woHour, woMin, dayHours) + dailyLongevity.times(woDays);
    // The whole month's hazard pay goes only with a whole month away: total days above 0 and equal to
    // the month's days (no days at all is not a whole month).
    if (totalDays > Decimal() && totalDays == Decimal::fromInt(monthDays))
        result = result + exact(hazardPay);
    return result;
}

// Must name the same schemes that DayRateOf handles without year days, since RowRatesOf relies on
// it to skip that check. Other values, an empty one included, are treated as monthly.
bool PaidByTheDay(const QString &salaryScheme)
{
    return salaryScheme == u"D" || salaryScheme == u"H";
}

bool KeepsItsAmount(const QString &source)
{
    const QString s = source.trimmed().toUpper();
    return s == u"F" || s == u"S" || s == u"I";
}

// monthToDay returns a factor, not an amount, and each caller chooses it: 12 / year days, or one
// over the days of a month. An hourly rate of 100 with 8 hours makes a day of 800.
ExactAmount DayRateOf(Decimal rate, const QString &salaryScheme, const std::function<ExactAmount()> &monthToDay,
                      Decimal dayHours)
{
    if (salaryScheme == u"D")
        return exact(rate);
    // An hourly-paid employee's rate is the hour's: the run pays his day as that many hours.
    if (salaryScheme == u"H") {
        refuseZeroDayHours(dayHours);
        return exact(rate).times(dayHours);
    }
    return monthToDay().times(rate);
}

Decimal HourRateOfDay(const ExactAmount &dayRate, Decimal dayHours)
{
    refuseZeroDayHours(dayHours);
    return dayRate.dividedBy(dayHours).rounded(2);
}

ExactAmount DayOfMonthRate(Decimal monthly, int yearDays)
{
    if (yearDays == 0)
        refuseZeroYearDays();
    return exact(monthly).times(12).dividedBy(std::int64_t{yearDays});
}

// Goes the opposite way to DayRateOf, from a monthly sum to the scheme's own unit. With 312 year
// days and 8 hours, 26000 becomes 1000 for "D" and 125 for "H"; otherwise it stays unchanged and
// the year days are not read.
Decimal SchemeRateOfMonth(Decimal monthly, const QString &salaryScheme, int yearDays, Decimal dayHours)
{
    if (salaryScheme == u"D")
        return DayOfMonthRate(monthly, yearDays).rounded(2);
    if (salaryScheme == u"H")
        return HourRateOfDay(DayOfMonthRate(monthly, yearDays), dayHours);
    return monthly;
}

// Spreads a monthly rate over the days of the month, not the year: 30000 in a 30-day month is
// 1000. daysInMonth is the divisor there, so a monthly scheme needs it above 0.
Decimal WorkPayRate(Decimal monthRate, const QString &salaryScheme, int daysInMonth, Decimal dayHours)
{
    return DayRateOf(monthRate, salaryScheme, [daysInMonth] {
               return exact(Decimal::fromInt(1)).dividedBy(std::int64_t{daysInMonth});
           }, dayHours)
        .rounded(2);
}

// strRate must already be a day's rate, as WorkPayRate gives, because no scheme is applied here. A
// rate of 1000 for 3 days and 4 hours of an 8-hour day gives 3500.
ExactAmount ComputeWorkPayAmount(const QString &strRate, const QString &strDays, const QString &strHours,
                                 const QString &strMinutes, Decimal dayHours)
{
    return PriceTime(exact(AmountTextValue(strRate)), Decimal::fromInt(1), leadingNumber(strDays),
                     leadingNumber(strHours), leadingNumber(strMinutes), dayHours);
}

namespace {

struct CodePair {
    const char *typed;
    const char *stored;
    const char *caption;
};

// Serves both directions, so typed letters and stored codes must each stay unique. Lookups compare
// upper-cased input with these literals, so the entries must be in capitals.
const CodePair kDayCodes[] = {{"R", "008", "R - Regular OT"},
                              {"O", "006", "O - Off "},
                              {"L", "026", "L - Legal OT"},
                              {"S", "024", "S - Special OT"}};
const CodePair kOTTypes[] = {{"S", "S", "S - Scheduled"}, {"E", "E", "E - Emergency"}, {"H", "HA", "HA - Hospital Admin."}};

} // namespace

QString OTDayCode2PayCode(const QString &dayCode)
{
    const QString key = dayCode.toUpper();
    for (const CodePair &p : kDayCodes)
        if (key == QLatin1String(p.typed))
            return QString::fromLatin1(p.stored);
    return {};
}

QString OTPayCode2DayCode(const QString &payCode)
{
    const QString key = payCode.toUpper();
    for (const CodePair &p : kDayCodes)
        if (key == QLatin1String(p.stored))
            return QString::fromLatin1(p.typed);
    return {};
}

// Checks the numbers one by one and treats "-" and "," alike. With lastDay 30, "1-5, 8" passes and
// "1-5, 31" fails.
bool IsDayList(const QString &text, int lastDay)
{
    static const QRegularExpression separators(QStringLiteral("\\s*[-,]\\s*"));
    const QStringList parts = text.trimmed().split(separators);
    for (const QString &part : parts) {
        const std::optional<qint64> day = readInteger(part);
        if (!day || *day < 1 || *day > lastDay)
            return false;
    }
    return true;
}

QString OTTypeCode(const QString &typed)
{
    const QString key = typed.toUpper();
    for (const CodePair &p : kOTTypes)
        if (key == QLatin1String(p.typed))
            return QString::fromLatin1(p.stored);
    return {};
}

QString OTDayCodeCaption(const QString &dayCode)
{
    const QString key = dayCode.toUpper();
    for (const CodePair &p : kDayCodes)
        if (key == QLatin1String(p.typed))
            return QString::fromLatin1(p.caption);
    return {};
}

// Accepts the typed or the stored form, so "H" and "HA" give the same caption, and blanks around
// the code are ignored.
QString OTTypeCaption(const QString &type)
{
    const QString key = type.trimmed().toUpper();
    for (const CodePair &p : kOTTypes)
        if (key == QLatin1String(p.typed) || key == QLatin1String(p.stored))
            return QString::fromLatin1(p.caption);
    return {};
}

} // namespace core
