#pragma once

#include "core/decimal.h"
#include "core/exactamount.h"

#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace core {

// The amount formulas of time-keeping, shared by the one-employee forms, the sheets and the
// worksheet import. They read no catalogue and no profile: the caller passes what they need.
// Every result is exact; the caller rounds it once to centavos with the rounding of its use
// (half away from zero where the amount is shown with FormatAmount, half to even on the sheets).

// A formula that cannot give an amount (a pay code missing from the catalogue, a multiplier that is
// not a number, a divisor of 0). The text names the cause and is shown to the user as it is.
class TimekeepingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The catalogue's multiplier text (`Rate`) of a pay code; no value when the catalogue does not hold
// the code.
using PayCodeRateLookup = std::function<std::optional<QString>(const QString &payCode)>;

inline constexpr int kHourMinutes = 60;
inline constexpr int kSubsistenceThresholdDays = 25;
inline constexpr int kSubsistenceDivisorDays = 30;
inline const QString kNightDiffPayCode = QStringLiteral("005");

// The price of a stretch of work at a day's rate, the one pricing of time-keeping for the windows,
// the reports and the payroll run: multiplier x day's rate x the time in minutes / the day's
// minutes, the time being days x dayHours x 60 + hours x 60 + minutes. Exact: no hour's or
// minute's rate is rounded on the way; the caller rounds the result once. `dayHours` is the
// employee's working day (EffectiveDayHours), the same for every path that prices his time, a
// half hour included (8.5); a day of 0 hours throws TimekeepingError.
ExactAmount PriceTime(const ExactAmount &dayRate, Decimal multiplier, Decimal days, Decimal hours, Decimal minutes,
                      Decimal dayHours);

// An amount text as FormatAmount mode 1 reads it: empty or not a number counts as 0, a number is
// taken to two decimals.
Decimal AmountTextValue(const QString &text);
// Whole year days: the amount-text value rounded to a whole number, a half to the even neighbour.
int WholeYearDays(const QString &text);
// The year days that every rate of an employee divides by, the payroll run's rule: the employee's
// own when above 0 (the demo stores them), else the company's of his report group: a report group
// "P" (exactly) takes the company's second figure when it is above 0, every other its first. An
// employee added in the employee file keeps 0 and so follows the company profile.
int EffectiveYearDays(const QString &employeeYearDays, const QString &reportGroup, const QString &companyYearDays,
                      const QString &companyYearDays2);

// The hours of an employee's working day, the one figure every path prices his time with (the
// windows, the sheets, data entry, the import, the run and the 13th month): a report group "P"
// (exactly) takes the company's second figure when it is above 0, every other its first. The figure
// is the profile's as kept, a fraction included (8.5 hours), never made a whole number.
Decimal EffectiveDayHours(const QString &reportGroup, const QString &companyDayHours, const QString &companyDayHours2);
Decimal EffectiveDayHours(const QString &reportGroup, Decimal companyDayHours, Decimal companyDayHours2);

// The day a window prices an employee's time with: the company profile's days of a year, hours of a
// day (each with the probationary report group's second figure) and days of a month, as the window
// read them. A window keeps the day it loaded and prices every row with it, and each save sends it
// with the row (text()), so that the save is refused when the profile's day is another by then.
struct PricingDay {
    QString yearDays;
    QString yearDays2;
    QString dayHours;
    QString dayHours2;
    QString monthDays;

    // EffectiveYearDays and EffectiveDayHours under this day.
    int employeeYearDays(const QString &ownYearDays, const QString &reportGroup) const;
    Decimal employeeDayHours(const QString &reportGroup) const;
    // A profile of no days in a month prices no overtime or night differential.
    bool monthDaysZero() const;
    // "yearDays|yearDays2|dayHours|dayHours2|monthDays", each figure as a plain number (an empty or
    // unreadable one 0), the form a save sends.
    QString text() const;
    // The day of such a text; none when it is not one.
    static std::optional<PricingDay> fromText(const QString &text);
};

// The end of the refusal of a row priced at a day the company profile no longer holds (the save of
// a time-keeping window): what a window that keeps its rows and prices them at the new day says
// in its place.
inline const QString kOpenAgainAtTheNewDay =
    QStringLiteral("Close the window and open it again, and its rows are priced at the new day.");

// The day's and the hour's rate of an employee's rate as his salary scheme keeps it (a daily-paid
// rate is the day's, an hourly-paid one the hour's, any other a month's over his year days), each to
// the centavo: the one pricing of the rates an absence row shows and stores, for the absence sheet,
// the one-employee form, the worksheet import and the profile save's pricing again. None when the
// day cannot price them (no hours in the day, or a month's rate and no year days).
struct RowRates {
    Decimal day;
    Decimal hour;
};
std::optional<RowRates> RowRatesOf(Decimal rate, const QString &salaryScheme, int yearDays, Decimal dayHours);

// The day text of a time-keeping record, as the worksheet import stores it and the sheets check
// it: one day, or days joined by "-" or "," ("3-4", "3, 5"), each a whole number from 1 to
// `lastDay` (the import passes the days of the record's month, the sheets their bound 31).
bool IsDayList(const QString &text, int lastDay);

ExactAmount ComputeOvertimeAmount(const QString &strYearDays, const QString &strDayCode, const QString &strRate,
                                  const QString &strHours, const QString &strMinutes, const QString &strSalaryScheme,
                                  const PayCodeRateLookup &payCodeRate, bool companyMonthDaysZero, Decimal dayHours);

ExactAmount ComputeNightDiffAmount(const QString &strYearDays, const QString &strRate, const QString &strHours,
                                   const QString &strMinutes, const QString &strSalaryScheme,
                                   const PayCodeRateLookup &payCodeRate, bool companyMonthDaysZero, Decimal dayHours);

// What an absence takes away from the subsistence, PERA, additional compensation and laundry
// allowances (the amount the run deducts).
ExactAmount ComputeAllowanceAmount(int monthDays, Decimal woDays, Decimal totalDays, Decimal subsistence,
                                   Decimal pera, Decimal addCom, Decimal laundry);

// What an absence takes away from basic pay, longevity pay and hazard pay. Throws when the year
// days are 0 and there is something to price. A daily- or hourly-paid employee is paid for the days
// entered, so an absence takes nothing from them (`dailyPaid`, see PaidByTheDay).
ExactAmount ComputeBasicAmount(int yearDays, int monthDays, Decimal woDays, Decimal woHour, Decimal woMin,
                               Decimal totalDays, Decimal monthRate, Decimal longevity, Decimal hazardPay,
                               bool dailyPaid, Decimal dayHours);

// Whether a salary scheme pays by the day: "D" daily-paid and "H" hourly-paid, exactly as the
// payroll run reads the scheme; every other scheme is monthly-paid.
bool PaidByTheDay(const QString &salaryScheme);

// Whether a time-keeping buffer row carries the amount the payroll run pays for it. The rows of the
// one-employee forms ("F"), the tabular sheets ("S") and the worksheet import ("I") were priced by
// these formulas (or typed over) and are paid as stored; data entry's rows ("E") and the
// other-department workload rows ("W") hold units only, which the run prices itself.
bool KeepsItsAmount(const QString &source);

ExactAmount ComputeWorkPayAmount(const QString &strRate, const QString &strDays, const QString &strHours,
                                 const QString &strMinutes, Decimal dayHours);

// The day's rate of a rate as its salary scheme keeps it: a daily-paid ("D") employee's rate is the
// day's, an hourly-paid ("H") one's the hour's (the day is `dayHours` of it), anyone else's a month's,
// taken to the day by `monthToDay` (the fraction of a month a day is). Unrounded.
ExactAmount DayRateOf(Decimal rate, const QString &salaryScheme, const std::function<ExactAmount()> &monthToDay,
                      Decimal dayHours);

// The hour's rate of a day's rate over the employee's working day, to the centavo (what the windows
// show beside the day's rate). Throws TimekeepingError on a day of 0 hours.
Decimal HourRateOfDay(const ExactAmount &dayRate, Decimal dayHours);

// A month's rate taken to the day over the year days (month x 12 / year days), unrounded: the day
// rate the payroll run derives for a monthly-paid employee. Throws TimekeepingError on 0 year days.
ExactAmount DayOfMonthRate(Decimal monthly, int yearDays);

// A month's rate (a salary-history row keeps every rate as a month's) as the salary scheme keeps it,
// to the centavo: a monthly-paid employee's the month's own; a daily-paid one's the day's
// (DayOfMonthRate); an hourly-paid one's the hour's, that day over `dayHours`. Throws
// TimekeepingError when the scheme needs the year days or the day's hours and they are 0.
Decimal SchemeRateOfMonth(Decimal monthly, const QString &salaryScheme, int yearDays, Decimal dayHours);

// The rate of the working-days and lates sheets: the day's rate (DayRateOf), a month rate taken over
// the days of the applicable month, to the centavo.
Decimal WorkPayRate(Decimal monthRate, const QString &salaryScheme, int daysInMonth, Decimal dayHours);

// "R" -> "008", "O" -> "006", "L" -> "026", "S" -> "024" (any letter case); anything else "".
QString OTDayCode2PayCode(const QString &dayCode);
// The reverse: "008" -> "R", ...; anything else "".
QString OTPayCode2DayCode(const QString &payCode);
// "S" -> "S", "E" -> "E", "H" -> "HA" (any letter case); anything else "".
QString OTTypeCode(const QString &typed);

// The caption of a day code or an overtime type as the overtime entry shows it ("R - Regular OT",
// "HA - Hospital Admin."); "" for an unknown one. The type accepts the stored "HA" too.
QString OTDayCodeCaption(const QString &dayCode);
QString OTTypeCaption(const QString &type);

} // namespace core
