#pragma once

#include "core/exactamount.h"
#include "database/payroll/annualtax.h"
#include "database/payroll/earnedlines.h"
#include "database/payroll/ruletables.h"
#include "database/payroll/storecollection.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <stdexcept>

namespace payroll {

// A hard error of the run (a missing table, a missing role code): names the employee and the item.
class RunError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The employee as the run's call passes it (the employee part of the call's arguments) and the
// employee-file values the run reads besides.
struct EmployeeInput {
    QString empNum;
    QString taxStatus;
    QDate dateEmployed;
    QDate dateResigned;
    QString positionCode;
    QString departmentCode;
    QString sectionCode;
    QString employmentTypeCode;
    QString natureCode;
    QString salarySchemeCode; // "D" daily-paid, "H" hourly-paid, anything else monthly-paid
    QString reportGroupCode;
    core::Decimal minuteRate;
    core::Decimal hourRate;
    core::Decimal dayRate;
    core::Decimal monthRate;
    // The lecture (set 2), laboratory (set 3), RLE and RLE overload rates: minute, hour, day.
    struct RateSet {
        core::Decimal minute;
        core::Decimal hour;
        core::Decimal day;
    };
    RateSet rateSet2;
    RateSet rateSet3;
    RateSet rle;
    RateSet rleOverload;
    int yearDays = 0; // the employee's own factor (0: the company's)
    bool computeTax = true;
    bool computeSss = true;
    bool computePhic = true;
    bool computePagibig = true;
    bool computeUnion = false;
    bool computeUnionAgency = false;
    bool computePera = false;
    bool computeSkip = false;
    bool computeLongevity = false;
};

// The run: its date, its half and the company settings it reads.
struct PeriodInput {
    QDate runDate;            // the date the lines are stored under
    QDate periodDate;         // the company's current period date (the lines' PeriodDate)
    bool firstHalf = true;    // the half of the call
    bool monthlyPeriod = false;
    QString taxCycle = QStringLiteral("S");
    QString gsisCycle = QStringLiteral("S");    // SSS and PhilHealth
    QString pagibigCycle = QStringLiteral("S");
    int yearDays = 261;
    core::Decimal dayHours = core::Decimal::fromInt(8); // as the profile keeps them: 8.5 stays 8.5
    int yearDays2 = 0; // group "P"
    core::Decimal dayHours2;
    bool pagibigComputed = true; // false: the fixed mandatory amounts
    bool reapplyAdjustments = false;
    bool carriedAsStored = false; // the carried lines read as stored, their adjustments left as they are
    bool projectedTax = false;
    bool lastPeriodOfYear = false; // the company's last period of the tax year
};

// Units entered for a code (the buffers of data entry and time-keeping, summed per code and
// department).
struct WorkUnits {
    QString code;
    QString departmentCode; // '' = the employee's
    core::Decimal days;
    core::Decimal hours;
    core::Decimal minutes;
    // A workload row of another department: priced with its own daily rate.
    std::optional<core::Decimal> ownDayRate;
    // Time-keeping rows that carry their amount (core::KeepsItsAmount): the sum of their amounts,
    // paid as stored; their units go on the line unpriced.
    std::optional<core::Decimal> keptAmount;
};

// Adds a buffer row's units to the entry of its code, department, own rate and kind (priced or
// kept), the amount to a kept entry.
void addUnits(QList<WorkUnits> &units, const QString &code, const QString &departmentCode,
              const std::optional<core::Decimal> &ownDayRate, bool kept, core::Decimal days, core::Decimal hours,
              core::Decimal minutes, core::Decimal amount = {});

// Whether the run pays a code to the employee: an active code whose filters (department, position,
// section, nature, salary scheme, employment type; '' = all) take him.
bool codeApplies(const PayCode &code, const EmployeeInput &employee);

// The day's rate the run prices an employee's units with (core::PriceTime), by his salary scheme
// ("D" daily-paid, "H" hourly-paid, any other monthly-paid), over the year days and day hours of his
// report group: a daily-paid employee's `DayRate` (his month rate when 0); an hourly-paid one's
// `HourRate` (his month rate when 0) times the day hours; a monthly-paid one's month rate x 12 / year
// days, as the time-keeping windows take it. Exact. With year days or day hours not above 0 the day
// is left 0 (the run refuses to price it).
struct BasicRates {
    enum class Basis { Monthly, Daily, Hourly };
    Basis basis = Basis::Monthly;
    int yearDays = 0;
    core::Decimal dayHours;
    core::ExactAmount day;
};
BasicRates basicRates(const EmployeeInput &employee, const PeriodInput &period);

// What the run pays for a code's units: core::PriceTime of the days, hours and minutes at the day's
// rate of the code's rate set (the basic set's BasicRates::day; a set of the employee file its day
// rate, or its hour's or minute's when that is 0; a workload row's own day rate) and the code's
// multiplier k (AddRate1 for a monthly-paid employee's day-type code of the basic set), rounded once;
// an absence of an employee not monthly-paid is not paid for; units that carry their amount pay it.
// `rate` is the line's rate (k x the day's rate, or the hour's for a line without days), `zeroRate`
// that units fell on a rate set of rate 0.
struct UnitsPrice {
    core::Decimal amount;
    core::Decimal rate;
    bool zeroRate = false;
};
UnitsPrice priceUnits(const WorkUnits &units, const PayCode &code, const CodeCatalogue &codes,
                      const EmployeeInput &employee, const BasicRates &rates, const QString &absenceCode);

// A recurring allowance grant (tbpEmployeeAllowance, active and granted by the run date).
struct CodeAllowance {
    QString code;
    core::Decimal amount; // monthly amount, or a percentage
    bool isPercent = false;
};

// A pay line: computed by the run or stored.
struct PayLine {
    QString code;
    QString departmentCode;
    QString sectionCode;
    core::Decimal amount;
    core::Decimal adjustment;
    core::Decimal days;
    core::Decimal hours;
    core::Decimal minutes;
    core::Decimal rate;
    QChar source = u'R';
    bool operator==(const PayLine &) const = default;
};

// What the run knows of the employee for the run date.
struct EmployeePeriodData {
    QList<WorkUnits> units;
    // Time-keeping absences (without-pay units; the code is left empty and taken as the absence
    // code) and the allowance part they cost.
    QList<WorkUnits> absences;
    core::Decimal absenceAllowance;
    QList<StoreItem> storeItems;
    QList<CodeAllowance> allowances;
    core::Decimal servicePera; // of the service record in force at the end of the period
    core::Decimal longevity;   // unposted longevity pay of the half window
    core::Decimal receivables;
    bool salaryHeld = false;
    QHash<QString, core::Decimal> adjustments; // users' active adjustments per code
    QList<PayLine> carriedLines;                // 'M' and 'T' lines of the date
    QList<PayLine> otherHalfLines;              // second half: the lines of the month's first-half date
    // The tax year before this period: the earned lines and the unposted special payrolls of the
    // other-benefits bucket; the clerk's kind-3 adjustments.
    QList<EarnedLine> yearLines;
    core::Decimal unpostedBenefits;
    std::optional<AnnualTaxItems> taxAdjustment;
    std::optional<core::Decimal> projectedTaxPerPeriod;
};

// A standing-item collection written for the run (one per entry and run date).
struct StorePaymentRow {
    qint64 sequenceNum = 0;
    QString code;
    core::Decimal amount;
};

struct PayResult {
    bool paid = true;                 // false: the employee gets no lines in this run
    QList<PayLine> lines;             // the lines the run writes (carried lines not repeated)
    QList<StorePaymentRow> collections;
    QStringList appliedAdjustments;   // codes whose users' adjustments were re-applied
    QList<PayLine> carriedChanged;    // carried lines whose users' adjustment the run put on or took off
    core::Decimal netPay;             // over the written and the carried lines
    QStringList diagnostics;
};

// The days of the period a run pays: its half (the 1st to the 15th, the 16th to the month's end), or
// its month in a monthly period.
struct PeriodDays {
    QDate first;
    QDate last;
};
PeriodDays periodDays(const PeriodInput &period);

// Whether the run pays the employee for the period at all: employed by its last day and not resigned
// before its first. Time-keeping of a period he is not paid for is neither paid nor deducted.
bool worksInPeriod(const EmployeeInput &employee, const PeriodInput &period);

// Whether a code is a deduction that time-keeping makes of the basic pay: one that deducts, of work
// type "A" (time not worked), counted in the basic pay (absences, tardiness, undertime, pass slips;
// not those of the lecture, laboratory or RLE rates, nor the allowance an absence costs).
bool takesFromTheBasic(const PayCode &code);

// What time-keeping takes of a half: the lines of the codes that take from the basic pay
// (takesFromTheBasic) as they are priced, against what the half pays at the basic code (its lines
// of every department). The run deducts no more than the basic: where they take more, the lines it
// computed are held, in code order, each to what the basic has left.
struct TimeTaken {
    core::Decimal basic;
    core::Decimal taken;   // priced, before the hold
    QStringList codes;     // the codes that take something, in code order
    bool held() const { return taken > basic; }
    core::Decimal deducted() const { return held() ? std::max(basic, core::Decimal()) : taken; }
};

// The half's basic and time-keeping lines as the run computes them (its first steps, before any
// adjustment): what a save of time-keeping tells the clerk the run will deduct. None when the run
// does not pay the employee for the period. Throws RunError as the run does.
std::optional<TimeTaken> timeTakenOfHalf(const EmployeeInput &employee, const PeriodInput &period,
                                         const RuleTables &rules, const EmployeePeriodData &data);

// The pay of one employee for one half (or monthly period): pure, no database, no clock.
// Throws RunError when a table or a role code it needs is missing.
PayResult computeEmployeeHalf(const EmployeeInput &employee, const PeriodInput &period, const RuleTables &rules,
                              const EmployeePeriodData &data);

// Whether the computation makes the employee's year-end adjustment in this run (the year's last
// period, or resigned within the year by the run date): the one use of all of the year's lines;
// otherwise only the lines of the other-benefits bucket count.
bool makesYearEndAdjustment(const EmployeeInput &employee, const PeriodInput &period);

// round2 (half away from zero) and the split of a monthly amount over two halves.
core::Decimal round2(core::Decimal value);
struct Split {
    core::Decimal first;
    core::Decimal second;
};
Split split2(core::Decimal monthly);

} // namespace payroll
