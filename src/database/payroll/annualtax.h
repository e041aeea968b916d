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
    AnnualTaxItems computed; // kind 2: the tax due and the year's settlement with the adjustments
    // Control totals of the year: gross compensation (earnings other than tax refunds) and tax
    // withheld.
    core::Decimal grossCompensation;
    core::Decimal taxWithheld;
};

// The annual tax of one employee and year: kind 1 from the earned lines; kind 2 the table's tax due on
// the year and, with the kind-3 adjustments, what December must still withhold and the refund due.
AnnualTax computeAnnualTax(const AnnualTaxInput &input, const RuleTables &rules);

// How the employee's last period of the year settles the year. The tax due is the table's tax on the
// year's taxable income plus the clerk's tax-due adjustment (kind 3 item 8); what was withheld is
// this employer's withholding net of its refunds plus the previous employer's (kind 3 item 9). The
// difference, with what the clerk asks the period to withhold more (kind 3 items 10 and 12) or to
// refund more (item 11), is withheld, or refunded up to what this employer holds withheld: a previous
// employer's tax is not its to refund.
struct YearEndSettlement {
    core::Decimal taxDue;
    core::Decimal withheld;
    core::Decimal withholding; // the last period's withholding, never below 0
    core::Decimal refund;      // the last period's refund, never below 0
};
YearEndSettlement settleYear(const core::Decimal &tableTaxDue, const core::Decimal &withheldBefore,
                             const core::Decimal &refundedBefore, const std::optional<AnnualTaxItems> &adjustment);

// Kind 2 from the actual figures (kind 1) and the clerk's adjustments: items 1-7 and 9 as kind 1,
// item 8 the table's tax on the taxable income of items 2, 4, 6 and 7 (the adjustments of those items
// leave it alone, so a tax due the clerk types holds), and items 10-12 the settlement of the year
// on what this employer has withheld and refunded so far (settleYear): December's withholding in
// total, the refund in total and what is then withheld for the year, each less the clerk's own
// adjustment of that item. So the window's New column (kind 2 plus kind 3) shows the tax due, the
// withholding and the refund that the year-end run makes, and after the run the lines it wrote.
AnnualTaxItems computeAnnualTaxDue(const AnnualTaxItems &actual, const std::optional<AnnualTaxItems> &adjustment,
                                   const RuleTables &rules);

} // namespace payroll
