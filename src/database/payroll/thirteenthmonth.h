#pragma once

#include "database/payroll/earnedlines.h"
#include "core/exactamount.h"
#include "database/payroll/ruletables.h"

#include <optional>

namespace payroll {

using core::ExactAmount;

// The company's 13th-month settings.
struct BonusSettings {
    QString bonusCycle;      // "SA": two instalments; any other code: one payment
    QDate bonusFirstDate;    // "SA": first instalment date; otherwise the start of the coverage
    QDate bonusSecondDate;   // "SA": second instalment date; otherwise the payment date
    core::Decimal multiplier = core::Decimal::fromInt(1); // months of basic pay a full year's 13th month equals
    bool includeProjection = true; // site option IncludeProjected13months "1"
};

// The multiplier a stored BonusMonths gives: empty, 0 or negative reads 1; above 3 is invalid.
std::optional<core::Decimal> bonusMultiplier(core::Decimal bonusMonths);

// The first day whose pay counts: 01/01 of the year for "SA"; otherwise BonusFirstDate when it is a
// date on or before the payment date, else 01/01 of the year.
QDate coverageStart(const BonusSettings &settings, const QDate &paymentDate);

// 1 or 2 for the instalments of "SA" (1 before the second date), 0 for a single payment.
int instalmentOf(const BonusSettings &settings, const QDate &paymentDate);

// What an employee's rate says about a month: the monthly rate of a
// monthly-paid employee; for a daily-paid one (scheme "D") the day rate times the year days over 12;
// an hourly-paid one (scheme "H") as daily-paid, at a day rate of round2(hour rate x day hours).
struct EmployeeRate {
    QString salaryScheme;
    core::Decimal monthRate; // "D": the day rate; "H": the hour rate
    core::Decimal dayRate;
    core::Decimal yearDays; // the employee's year days, resolved (employee, group or company)
    core::Decimal hourRate;
    core::Decimal dayHours; // the hours of a day, resolved (group or company)
};
ExactAmount currentMonthlyRate(const EmployeeRate &rate);

// Basic pay earned: the signed amounts of the lines whose code counts toward the 13th month, with
// from <= PeriodDate <= through.
core::Decimal basicEarned(const QList<EarnedLine> &lines, const CodeCatalogue &codes, const QDate &from,
                          const QDate &through);

struct ThirteenthInput {
    QList<EarnedLine> lines; // the employee's earned lines of the year
    EmployeeRate rate;
    bool projectable = true;  // active, and not resigned on or before the payment date
    core::Decimal paidBefore; // 13th month of the year paid before the payment date
    // The half dates of the payment date's period, up to it, whose pay the run has not made for him
    // yet: until the run makes it, such a half is projected like the halves to come.
    int halvesNotRun = 0;
};

struct ThirteenthResult {
    int instalment = 0;
    core::Decimal actual;    // A: basic pay earned in the coverage
    int remainingHalves = 0; // n: half dates projected, those after the payment date in the year and
                             // those of its period not run yet
    core::Decimal basis;     // B = A + projection, rounded to centavos as stored
    core::Decimal due;       // the amount to pay; <= 0 pays nothing
    core::Decimal overpaid;  // what was paid beyond the amount due (never clawed back)
};

// The 13th month of an employee at a payment date: the final payment (single or second instalment)
// is round2(B / 12 x m) less what was paid before; a first instalment round2(A / 12 x m) less it.
ThirteenthResult computeThirteenthMonth(const ThirteenthInput &input, const BonusSettings &settings,
                                        const QDate &paymentDate, const CodeCatalogue &codes);

// The projection base of the 13th-month run: basic to date, the remaining months and the amount
// the year's 13th month comes to, less what was paid (never below 0).
struct ProjectedThirteenth {
    core::Decimal basicToDate;
    core::Decimal remainingMonths;
    core::Decimal projectedBasic;
    core::Decimal projectedAmount;
};
ProjectedThirteenth projectThirteenth(const ThirteenthResult &result, const BonusSettings &settings,
                                      const ThirteenthInput &input);

// The projected 13th month of the projected run at the current period date Dc: basic to date runs
// through the latest period of the year with a BASIC line (none: the day before the later of 01/01
// and the hiring date); the rest of the year is projected at the current rate.
ProjectedThirteenth projectRemainingMonths(const ThirteenthInput &input, const BonusSettings &settings,
                                           const QDate &currentPeriod, const QDate &dateEmployed,
                                           const CodeCatalogue &codes);

// A special-payroll or pay-line amount of the other-benefits bucket.
struct BucketItem {
    QDate payrollDate;
    QString code;
    core::Decimal amount;
};
// The taxable part of each item: in the order (date, code) the items use up the ceiling; the part
// of an item beyond what is left of it is taxable. Results in the order of `items`.
QList<core::Decimal> taxableParts(const QList<BucketItem> &items, core::Decimal ceiling);

// The part of a half's de minimis excess that breaks the ceiling of the other benefits, the bucket
// holding `bucketBefore` before it: what the half's withholding taxes at once.
core::Decimal benefitsTax(core::Decimal bucketBefore, core::Decimal excess, core::Decimal ceiling);

} // namespace payroll
