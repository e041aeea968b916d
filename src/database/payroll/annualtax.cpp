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
    const Decimal taxable = maxZero(k1[AnnualTaxItems::Taxable13thMonth] + k1[AnnualTaxItems::TaxableIncome]
                                    - k1[AnnualTaxItems::HealthInsurance] - k1[AnnualTaxItems::Exemption]);
    k1[AnnualTaxItems::TaxDue] = rules.annualTable.taxOn(taxable);
    k1[AnnualTaxItems::TaxJanNov] = withheldJanNov;
    k1[AnnualTaxItems::PaidForDec] = withheldDec;
    k1[AnnualTaxItems::Refund] = refunds;
    k1[AnnualTaxItems::WithHeldAdjust] = withheldJanNov + withheldDec - refunds;

    result.computed = computeAnnualTaxDue(k1, input.adjustment, rules);

    result.grossCompensation = gross;
    result.taxWithheld = withheldJanNov + withheldDec;
    return result;
}

AnnualTaxItems computeAnnualTaxDue(const AnnualTaxItems &k1, const std::optional<AnnualTaxItems> &adjustment,
                                   const RuleTables &rules)
{
    AnnualTaxItems k2;
    for (int i = AnnualTaxItems::NonTaxable13thMonth; i <= AnnualTaxItems::Exemption; ++i)
        k2[i] = k1[i];
    // The tax due is the table's tax on the taxable income shown beside it. The clerk's adjustments of
    // the income items do not move it: what the clerk makes of them for the tax (a previous
    // employer's pay, for instance) is typed as the tax-due adjustment, so a typed tax due holds.
    const Decimal taxable = maxZero(k2[AnnualTaxItems::Taxable13thMonth] + k2[AnnualTaxItems::TaxableIncome]
                                    - k2[AnnualTaxItems::HealthInsurance] - k2[AnnualTaxItems::Exemption]);
    const Decimal due = rules.annualTable.taxOn(taxable);
    // The year settled on everything this employer has withheld and refunded so far, December's
    // earlier halves included, as the last period settles it: December's withholding and the refund
    // are what is on file plus what the last period adds, so once the year end has run its lines are
    // the whole of them. Each of items 10-12 leaves out the clerk's own adjustment of that item,
    // which the New column adds back once.
    const YearEndSettlement settled =
        settleYear(due, k1[AnnualTaxItems::TaxJanNov] + k1[AnnualTaxItems::PaidForDec], k1[AnnualTaxItems::Refund],
                   adjustment);
    const AnnualTaxItems own = adjustment.value_or(AnnualTaxItems{});
    k2[AnnualTaxItems::TaxDue] = due;
    k2[AnnualTaxItems::TaxJanNov] = k1[AnnualTaxItems::TaxJanNov];
    k2[AnnualTaxItems::PaidForDec] =
        k1[AnnualTaxItems::PaidForDec] + settled.withholding - own[AnnualTaxItems::PaidForDec];
    k2[AnnualTaxItems::Refund] = k1[AnnualTaxItems::Refund] + settled.refund - own[AnnualTaxItems::Refund];
    k2[AnnualTaxItems::WithHeldAdjust] =
        settled.withheld + settled.withholding - settled.refund - own[AnnualTaxItems::WithHeldAdjust];
    return k2;
}

YearEndSettlement settleYear(const Decimal &tableTaxDue, const Decimal &withheldBefore, const Decimal &refundedBefore,
                             const std::optional<AnnualTaxItems> &adjustment)
{
    YearEndSettlement s;
    s.taxDue = tableTaxDue;
    s.withheld = withheldBefore - refundedBefore;
    const Decimal ownWithheld = maxZero(s.withheld);
    // What the clerk asks the last period to withhold more (December's withholding, the withholding
    // as adjusted) or to refund more.
    Decimal asked;
    if (adjustment) {
        s.taxDue += (*adjustment)[AnnualTaxItems::TaxDue];
        s.withheld += (*adjustment)[AnnualTaxItems::TaxJanNov];
        asked = (*adjustment)[AnnualTaxItems::PaidForDec] - (*adjustment)[AnnualTaxItems::Refund]
                + (*adjustment)[AnnualTaxItems::WithHeldAdjust];
    }
    const Decimal balance = s.taxDue - s.withheld + asked;
    if (balance >= Decimal())
        s.withholding = balance;
    else
        s.refund = std::min(-balance, ownWithheld);
    return s;
}

} // namespace payroll
