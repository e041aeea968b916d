#pragma once

#include "database/payroll/annualtax.h"
#include "database/payroll/earnedlines.h"
#include "database/payroll/ruletables.h"

#include <QDate>
#include <QSet>

#include <optional>

namespace payroll {

// The settings of the projection (tbpProjectedTaxSettings).
struct ProjectedTaxSettings {
    core::Decimal periodsLeftMonthly; // remaining months of the year, regular employees
    core::Decimal periodsLeftSemi;    // remaining pay periods, casual employees
    bool currentHalfFirst = true;     // CurrentHalf '1'
};

struct ProjectedTaxInput {
    QDate payrollDate;               // D: the projection counts the periods from D on
    bool casual = false;             // a job-order employee (number beginning with "C")
    bool minimumWageEarner = false;  // tax code "MWE"
    core::Decimal monthlyBasic;      // the current monthly rate (the monthly equivalent when daily-paid)
    core::Decimal monthlyContributions; // the month's mandatory employee shares at that rate
    QList<EarnedLine> lines;         // the earned lines of the year before D
    std::optional<AnnualTaxItems> adjustment; // kind 3: the clerk's adjustments
    QSet<QString> projectedCodes;    // codes whose latest amounts recur in every remaining period
    std::optional<core::Decimal> projected13thMonth; // the latest projected 13th month of the year
    core::Decimal bonusMultiplier = core::Decimal::fromInt(1);
};

struct ProjectedTax {
    core::Decimal periodsLeft;
    core::Decimal taxableToDate;
    core::Decimal projectedTaxable;
    core::Decimal annualTaxDue;
    core::Decimal withheldToDate;
    core::Decimal taxPerPeriod;
    bool operator==(const ProjectedTax &) const = default;
};

// The tax still due on the projected year, spread over the remaining periods (D included).
ProjectedTax computeProjectedTax(const ProjectedTaxSettings &settings, const ProjectedTaxInput &input,
                                 const RuleTables &rules);

// The month's mandatory employee contributions (SSS with its provident fund, PhilHealth, Pag-IBIG)
// on a monthly basic pay, by the tables in force on `date`.
core::Decimal monthlyContributions(core::Decimal monthlyBasic, const QDate &date, bool pagibigComputed,
                                   const RuleTables &rules);

} // namespace payroll
