#include "database/payroll/annualtax.h"

#include <algorithm>

namespace payroll {

using core::Decimal;

const std::array<const char *, AnnualTaxItems::Count> &AnnualTaxItems::columnNames()
{
    static const std::array<const char *, Count> names{
        "NonTaxable13thMonth", "Taxable13thMonth", "BasicDeds",  "TaxableIncome", "NonTaxableIncome", "HealthInsurance",
        "Exemption",           "TaxDue",           "TaxJanNov",  "PaidForDec",    "Refund",           "WithHeldAdjust"};
    return names;
}

const std::array<const char *, AnnualTaxItems::Count> &AnnualTaxItems::captions()
{
    static const std::array<const char *, Count> captions{"Non-Taxable 13th Month & Other Benefits",
                                                          "Taxable 13th Month & Other Benefits",
                                                          "Non-Taxable SSS, PHIC, Pag-IBIG, Union Dues",
                                                          "Taxable Salaries & Other Income",
                                                          "Non-Taxable Salaries & Other Income",
                                                          "Premium Paid on Health & Hospital Insurance",
                                                          "Amount of Exemption",
                                                          "Tax Due ( Jan - Dec )",
                                                          "Tax Withheld ( Jan - Nov )",
                                                          "Amount Withheld in December",
                                                          "Overwithheld ( Tax Refunded )",
                                                          "Amount Withheld as Adjusted"};
    return captions;
}

namespace {

// Pay that the law exempts for a minimum wage earner: the basic (statutory minimum) wage, holiday
// and rest-day work, overtime, night differential, leave and hazard pay.
bool exemptForMinimumWage(const CodeInfo &info, const PayCode &code)
{
    if (info.hasRole(roles::Basic) || info.hasRole(roles::Hazard))
        return true;
    static const QStringList exemptWork{QStringLiteral("A"), QStringLiteral("W"), QStringLiteral("O"),
                                        QStringLiteral("N"), QStringLiteral("V")};
    return exemptWork.contains(code.workType);
}

Decimal maxZero(Decimal v)
{
    return std::max(v, Decimal());
}

} // namespace

AnnualTax computeAnnualTax(const AnnualTaxInput &input, const RuleTables &rules)
{
    const CodeCatalogue &codes = rules.codes;
    Decimal bucket;
    Decimal basicDeductions;
    Decimal taxableEarnings;        // not bucket, not refund
    Decimal exemptTaxableEarnings;  // the part of taxableEarnings a minimum wage earner is exempt from
    Decimal taxableDeductions;      // attendance
    Decimal otherEarnings;          // non-taxable, not bucket, not refund, less its attendance deductions
    Decimal deMinimisExcess;
    Decimal withheldJanNov;
    Decimal withheldDec;
    Decimal refunds;
    Decimal gross;

    for (const EarnedLine &l : input.lines) {
        const CodeInfo *info = codes.info(l.code);
        if (!info || !info->code)
            continue;
        const PayCode *code = &*info->code;
        const bool isBucket = info->isBucket();
        if (isBucket)
            bucket += l.amount;
        if (info->hasRole(roles::DeMinimisExcess))
            deMinimisExcess += l.amount;
        if (info->hasRole(roles::WithholdingTax)) {
            if (l.periodDate.month() <= 11)
                withheldJanNov += l.amount;
            else
                withheldDec += l.amount;
            continue;
        }
        const bool refund = info->hasRole(roles::TaxRefund);
        if (code->payType == u"E") {
            if (refund) {
                refunds += l.amount;
                continue;
            }
            gross += l.amount;
            if (isBucket)
                continue;
            if (code->taxType == u"T") {
                taxableEarnings += l.amount;
                if (exemptForMinimumWage(*info, *code))
                    exemptTaxableEarnings += l.amount;
            } else {
                otherEarnings += l.amount;
            }
        } else if (code->payType == u"D") {
            if (code->classType == u"B")
                basicDeductions += l.amount;
            else if (code->taxType == u"T")
                taxableDeductions += l.amount;
            else if (code->workType == u"A")
                // Non-taxable pay docked for time not served (the allowance part of an absence):
                // what counts is what was paid.
                otherEarnings -= l.amount;
        }
    }

    AnnualTax result;
    AnnualTaxItems &k1 = result.actual;
    k1[AnnualTaxItems::NonTaxable13thMonth] = std::min(maxZero(bucket), rules.benefitsCeiling);
    k1[AnnualTaxItems::Taxable13thMonth] = bucket - k1[AnnualTaxItems::NonTaxable13thMonth];
    k1[AnnualTaxItems::BasicDeds] = basicDeductions;
    if (input.minimumWageEarner) {
        k1[AnnualTaxItems::TaxableIncome] = taxableEarnings - exemptTaxableEarnings;
        // The exempt pay net of the contributions, which BasicDeds holds: the annual forms add the
        // two, as they add a taxable basic net of contributions to them, and the sum is the gross.
        k1[AnnualTaxItems::NonTaxableIncome] =
            otherEarnings - deMinimisExcess + exemptTaxableEarnings - taxableDeductions - basicDeductions;
    } else {
        k1[AnnualTaxItems::TaxableIncome] = taxableEarnings - taxableDeductions - basicDeductions;
        k1[AnnualTaxItems::NonTaxableIncome] = otherEarnings - deMinimisExcess;
    }
    // Health insurance premiums and personal exemptions are no longer deducted (from 2018).
    k1[AnnualTaxItems::HealthInsurance] = Decimal();
    k1[AnnualTaxItems::Exemption] = Decimal();
    k1[AnnualTaxItems::TaxDue] = tableTaxDue(k1, rules.annualTable);
    k1[AnnualTaxItems::TaxJanNov] = withheldJanNov;
    k1[AnnualTaxItems::PaidForDec] = withheldDec;
    k1[AnnualTaxItems::Refund] = refunds;
    k1[AnnualTaxItems::WithHeldAdjust] = withheldJanNov + withheldDec - refunds;

    result.computed = computeAnnualTaxDue(k1, rules);
    result.adjustedTaxDue = adjustedTableTaxDue(result.computed, input.adjustment, rules.annualTable);

    result.grossCompensation = gross;
    result.taxWithheld = withheldJanNov + withheldDec;
    return result;
}

Decimal tableTaxDue(const AnnualTaxItems &items, const AnnualTaxTable &table)
{
    return table.taxOn(maxZero(items[AnnualTaxItems::Taxable13thMonth] + items[AnnualTaxItems::TaxableIncome]
                               - items[AnnualTaxItems::HealthInsurance] - items[AnnualTaxItems::Exemption]));
}

Decimal adjustedTableTaxDue(const AnnualTaxItems &computed, const std::optional<AnnualTaxItems> &adjustment,
                            const AnnualTaxTable &table)
{
    AnnualTaxItems adjusted = computed;
    if (adjustment) {
        for (int i : {AnnualTaxItems::Taxable13thMonth, AnnualTaxItems::TaxableIncome, AnnualTaxItems::HealthInsurance,
                      AnnualTaxItems::Exemption})
            adjusted[i] += (*adjustment)[i];
    }
    return tableTaxDue(adjusted, table);
}

AnnualTaxItems computeAnnualTaxDue(const AnnualTaxItems &k1, const RuleTables &rules)
{
    // What the lines hold, the tax due the table's on their taxable income: the withholding and the
    // refunds are those of the lines, the year end's once it has run. What the last period still
    // withholds or refunds is the New column's tax due less what was withheld, which the run settles.
    AnnualTaxItems k2 = k1;
    k2[AnnualTaxItems::TaxDue] = tableTaxDue(k2, rules.annualTable);
    return k2;
}

YearEndSettlement settleYear(const Decimal &adjustedTaxDue, const Decimal &withheldBefore, const Decimal &refundedBefore,
                             const std::optional<AnnualTaxItems> &adjustment)
{
    YearEndSettlement s;
    s.taxDue = adjustedTaxDue;
    s.withheld = withheldBefore - refundedBefore;
    const Decimal ownWithheld = maxZero(s.withheld);
    // The adjustments of December's withholding, the refund and the withholding as adjusted are what
    // the year's figures read as adjusted (the New column), not tax to withhold or refund: the year
    // settles on the tax due, and a typed withholding is no tax still owed.
    if (adjustment) {
        s.taxDue += (*adjustment)[AnnualTaxItems::TaxDue];
        s.withheld += (*adjustment)[AnnualTaxItems::TaxJanNov];
    }
    const Decimal balance = s.taxDue - s.withheld;
    if (balance >= Decimal())
        s.withholding = balance;
    else
        s.refund = std::min(-balance, ownWithheld);
    return s;
}

} // namespace payroll
