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
    // The items as the annual adjustment window captions them, in item order.
    static const std::array<const char *, Count> &captions();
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
    AnnualTaxItems computed; // kind 2: the tax due and the withholding, from the lines alone
    // The table's tax on the year's taxable income with the clerk's adjustments of it (a previous
    // employer's pay): the tax due of the New column before the clerk's tax-due adjustment, and the
    // tax the last period settles the year on.
    core::Decimal adjustedTaxDue;
    // Control totals of the year: gross compensation (earnings other than tax refunds) and tax
    // withheld.
    core::Decimal grossCompensation;
    core::Decimal taxWithheld;
};

// The annual tax of one employee and year: kind 1 from the earned lines; kind 2 the table's tax due on
// the year and the withholding of the lines alone; and the table's tax on the year with the kind-3
// adjustments of the taxable items.
AnnualTax computeAnnualTax(const AnnualTaxInput &input, const RuleTables &rules);

// The table's tax on the taxable income of items 2, 4, 6 and 7 (the taxable 13th month and other
// benefits and the taxable salaries, less the health insurance premium and the exemption).
core::Decimal tableTaxDue(const AnnualTaxItems &items, const AnnualTaxTable &table);

// The table's tax on the year's taxable income as adjusted: those four items of `computed` plus the
// clerk's adjustments of them. A previous employer's pay typed beside this employer's is taxed with
// it, as the law taxes the pay of successive employers in one year.
core::Decimal adjustedTableTaxDue(const AnnualTaxItems &computed, const std::optional<AnnualTaxItems> &adjustment,
                                  const AnnualTaxTable &table);

// How the employee's last period of the year settles the year. The tax due is the table's tax on the
// year's taxable income as adjusted (adjustedTableTaxDue) plus the clerk's tax-due adjustment (kind 3
// item 8); what was withheld is this employer's withholding net of its refunds plus the previous
// employer's (kind 3 item 9). The difference is withheld, or refunded up to what this employer holds
// withheld: a previous employer's tax is not its to refund. The adjustments of items 10 to 12
// (December's withholding, the refund, the withholding as adjusted) move only those figures of the
// New column: no withholding or refund follows from them.
struct YearEndSettlement {
    core::Decimal taxDue;
    core::Decimal withheld;
    core::Decimal withholding; // the last period's withholding, never below 0
    core::Decimal refund;      // the last period's refund, never below 0
};
YearEndSettlement settleYear(const core::Decimal &adjustedTaxDue, const core::Decimal &withheldBefore,
                             const core::Decimal &refundedBefore, const std::optional<AnnualTaxItems> &adjustment);

// Kind 2 from the actual figures (kind 1), what the program computes of the year from its lines alone:
// the items of kind 1, the tax due the table's on the taxable income of items 2, 4, 6 and 7, and the
// withholding and the refunds as the lines hold them (the year end's once it has run). The clerk's
// adjustments never move it: the New column adds them, its tax due being adjustedTableTaxDue plus the
// tax-due adjustment, and the last period withholds or refunds the rest of that tax (settleYear).
AnnualTaxItems computeAnnualTaxDue(const AnnualTaxItems &actual, const RuleTables &rules);

} // namespace payroll
