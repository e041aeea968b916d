#include "database/payroll/projectedtax.h"

#include "database/payroll/employeehalf.h"

#include <algorithm>

namespace payroll {

using core::Decimal;

Decimal monthlyContributions(Decimal monthlyBasic, const QDate &date, bool pagibigComputed, const RuleTables &rules)
{
    // The half-month computation over a monthly period of a monthly-paid employee with nothing
    // entered: its employee-share lines are the month's contributions.
    EmployeeInput e;
    e.empNum = QStringLiteral("PROJECTION");
    e.monthRate = monthlyBasic;
    e.computeTax = false;
    PeriodInput p;
    p.runDate = date;
    p.periodDate = date;
    p.monthlyPeriod = true;
    p.pagibigComputed = pagibigComputed;
    const PayResult r = computeEmployeeHalf(e, p, rules, EmployeePeriodData{});
    Decimal total;
    for (const PayLine &l : r.lines)
        for (const QString &role : {roles::SssEE, roles::SssMpfEE, roles::PhicEE, roles::HdmfEE})
            if (rules.codes.hasRole(l.code, role))
                total += l.amount;
    return total;
}

ProjectedTax computeProjectedTax(const ProjectedTaxSettings &s, const ProjectedTaxInput &in, const RuleTables &rules)
{
    ProjectedTax out;
    const CodeCatalogue &codes = rules.codes;
    // 1. The periods left, D included.
    out.periodsLeft = in.casual ? s.periodsLeftSemi : s.periodsLeftMonthly * 2;
    if (!in.casual && !s.currentHalfFirst)
        out.periodsLeft -= Decimal::fromInt(1);
    out.periodsLeft = std::max(out.periodsLeft, Decimal());

    // 2. The year so far.
    AnnualTaxInput year;
    year.lines = in.lines;
    year.minimumWageEarner = in.minimumWageEarner;
    const AnnualTax toDate = computeAnnualTax(year, rules);
    const AnnualTaxItems k3 = in.adjustment.value_or(AnnualTaxItems{});
    out.taxableToDate = toDate.actual[AnnualTaxItems::TaxableIncome] + k3[AnnualTaxItems::TaxableIncome];

    // 3. The taxable pay of each period left: half the month's basic less its contributions, and
    // the recurring amounts of the latest half.
    Decimal perPeriod = Decimal::div(in.monthlyBasic - in.monthlyContributions, Decimal::fromInt(2), 4);
    QDate latest;
    for (const EarnedLine &l : in.lines)
        if (l.periodDate < in.payrollDate && l.periodDate > latest)
            latest = l.periodDate;
    for (const EarnedLine &l : in.lines) {
        const PayCode *code = codes.find(l.code);
        if (l.periodDate != latest || !code || !in.projectedCodes.contains(l.code) || code->taxType != u"T"
            || codes.hasRole(l.code, roles::Basic))
            continue;
        perPeriod += codes.signedAmount(l.code, l.amount);
    }

    // 4. The other benefits of the year, the 13th month still to pay included.
    Decimal paid13th;
    for (const EarnedLine &l : in.lines)
        if (codes.hasRole(l.code, roles::Thirteenth))
            paid13th += l.amount;
    const Decimal projected13th = in.projected13thMonth.value_or(Decimal::mul(in.monthlyBasic, in.bonusMultiplier, 2));
    const Decimal bucket = toDate.actual[AnnualTaxItems::NonTaxable13thMonth]
                           + toDate.actual[AnnualTaxItems::Taxable13thMonth] + k3[AnnualTaxItems::NonTaxable13thMonth]
                           + k3[AnnualTaxItems::Taxable13thMonth] + std::max(projected13th - paid13th, Decimal());

    // 5. The projected year and its tax.
    out.projectedTaxable = (out.taxableToDate + Decimal::mul(out.periodsLeft, perPeriod, 2)
                            + std::max(bucket - rules.benefitsCeiling, Decimal()))
                               .rounded(2);
    out.annualTaxDue = rules.annualTable.taxOn(out.projectedTaxable);

    // 6. What was withheld.
    Decimal withheld;
    for (const EarnedLine &l : in.lines) {
        if (codes.hasRole(l.code, roles::WithholdingTax))
            withheld += l.amount;
        else if (codes.hasRole(l.code, roles::TaxRefund))
            withheld -= l.amount;
    }
    out.withheldToDate = withheld + k3[AnnualTaxItems::TaxJanNov];

    // 7. Spread over the periods left.
    if (in.minimumWageEarner || out.periodsLeft <= Decimal())
        out.taxPerPeriod = Decimal();
    else
        out.taxPerPeriod = Decimal::div(std::max(out.annualTaxDue - out.withheldToDate, Decimal()), out.periodsLeft, 2);
    return out;
}

} // namespace payroll
