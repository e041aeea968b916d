#pragma once

#include "database/payroll/earnedlines.h"
#include "database/payroll/ruletables.h"

#include <array>
#include <optional>

namespace payroll {

// The twelve figures of an employee's tax year, in the column order of the annual adjustment form
// (and of tbpAnnualTax).
struct AnnualTaxItems {
    enum Item {
        NonTaxable13thMonth,
        Taxable13thMonth,
        BasicDeds,
        TaxableIncome,
        NonTaxableIncome,
        HealthInsurance,
        Exemption,
        TaxDue,
        TaxJanNov,
        PaidForDec,
        Refund,
        WithHeldAdjust,
        Count
    };
    std::array<core::Decimal, Count> values{};

    core::Decimal &operator[](int item) { return values.at(static_cast<std::size_t>(item)); }
    core::Decimal operator[](int item) const { return values.at(static_cast<std::size_t>(item)); }
    bool operator==(const AnnualTaxItems &) const = default;

    // The column names, in item order.
    static const std::array<const char *, Count> &columnNames();
};

struct AnnualTaxInput {
    // The earned lines of the employee and the tax year (selectEarnedLines).
    QList<EarnedLine> lines;
    // Tax code "MWE": basic, holiday, overtime, night-differential and hazard pay are exempt.
    bool minimumWageEarner = false;
    // The clerk's adjustments of the year (kind 3), typically a previous employer's figures.
    std::optional<AnnualTaxItems> adjustment;
};

struct AnnualTax {
    AnnualTaxItems actual;   // kind 1: what the year's data says
    AnnualTaxItems computed; // kind 2: the annualisation with the adjustments
    // Control totals of the year: gross compensation (earnings other than tax refunds) and tax
    // withheld.
    core::Decimal grossCompensation;
    core::Decimal taxWithheld;
};

// The annual tax of one employee and year: kind 1 from the earned lines; kind 2 the tax due on the
// year with the kind-3 adjustments added, what December must still withhold and the refund due.
AnnualTax computeAnnualTax(const AnnualTaxInput &input, const RuleTables &rules);

// Kind 2 from the actual figures (kind 1) and the clerk's adjustments: items 1-7 and 9 as kind 1,
// the tax due on the adjusted taxable income, what December must withhold and the refund due.
AnnualTaxItems computeAnnualTaxDue(const AnnualTaxItems &actual, const std::optional<AnnualTaxItems> &adjustment,
                                   const RuleTables &rules);

} // namespace payroll
