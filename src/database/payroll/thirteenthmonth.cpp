/*
 * Works out 13th-month pay from earned lines, and the taxable part of other benefits above a
 * ceiling. The settings fix the coverage start and the instalment; the basic pay earned in that
 * coverage, plus half-months projected at the current rate, forms the basis that is divided by
 * twelve. The payment run and the projected run share the projection and the final rounding, so
 * equal inputs give equal amounts. The two ceiling functions at the end stand apart from this
 * path.
 */
#include "database/payroll/thirteenthmonth.h"

#include "database/payroll/periodcalendar.h"

#include <algorithm>
#include <numeric>

namespace payroll {

using core::Decimal;

std::optional<Decimal> bonusMultiplier(Decimal bonusMonths)
{
    if (bonusMonths <= Decimal())
        return Decimal::fromInt(1);
    if (bonusMonths > Decimal::fromInt(3))
        return std::nullopt;
    return bonusMonths;
}

QDate coverageStart(const BonusSettings &settings, const QDate &paymentDate)
{
    const QDate yearStart(paymentDate.year(), 1, 1);
    if (settings.bonusCycle == u"SA")
        return yearStart;
    if (settings.bonusFirstDate.isValid() && settings.bonusFirstDate <= paymentDate)
        return settings.bonusFirstDate;
    return yearStart;
}

int instalmentOf(const BonusSettings &settings, const QDate &paymentDate)
{
    if (settings.bonusCycle != u"SA")
        return 0;
    // Without a valid second date the result is 2, so the payment is settled as the final one, on
    // the projected total.
    return settings.bonusSecondDate.isValid() && paymentDate < settings.bonusSecondDate ? 1 : 2;
}

ExactAmount currentMonthlyRate(const EmployeeRate &rate)
{
    if (rate.salaryScheme == u"D") {
        // For scheme "D" the month rate field holds a day rate, which makes it the fallback when
        // the day rate is zero.
        const Decimal day = rate.dayRate.isZero() ? rate.monthRate : rate.dayRate;
        return ExactAmount::of(day).times(rate.yearDays).dividedBy(12);
    }
    if (rate.salaryScheme == u"H") {
        const Decimal hour = rate.hourRate.isZero() ? rate.monthRate : rate.hourRate;
        // The day rate is rounded to centavos before it is annualised, so the result matches that
        // of a daily-paid employee at the same day rate.
        const Decimal day = ExactAmount::of(hour).times(rate.dayHours).rounded(2);
        return ExactAmount::of(day).times(rate.yearDays).dividedBy(12);
    }
    return ExactAmount::of(rate.monthRate);
}

Decimal basicEarned(const QList<EarnedLine> &lines, const CodeCatalogue &codes, const QDate &from,
                    const QDate &through)
{
    Decimal sum;
    for (const EarnedLine &l : lines) {
        if (l.periodDate < from || l.periodDate > through)
            continue;
        // Lines whose code is not in the catalogue are left out of the sum.
        const PayCode *code = codes.find(l.code);
        if (code && code->in13thMonth)
            sum += CodeCatalogue::signedAmount(*code, l.amount);
    }
    return sum;
}

namespace {

Decimal twelfth(const ExactAmount &basis, Decimal multiplier)
{
    // Rounding comes last, after the multiplier and the division: a basis of 100,000 at multiplier
    // 1 gives 8,333.33.
    return basis.times(multiplier).dividedBy(12).rounded(2);
}

// Half-month basic at the current rate for each of `halves` half dates.
ExactAmount projection(const EmployeeRate &rate, int halves)
{
    return currentMonthlyRate(rate).times(halves).dividedBy(2);
}

} // namespace

ThirteenthResult computeThirteenthMonth(const ThirteenthInput &input, const BonusSettings &settings,
                                        const QDate &paymentDate, const CodeCatalogue &codes)
{
    ThirteenthResult r;
    r.instalment = instalmentOf(settings, paymentDate);
    r.actual = basicEarned(input.lines, codes, coverageStart(settings, paymentDate), paymentDate);
    // Paid on 15 November, the halves to come are 30 November, 15 December and 31 December: 3, or
    // 30,000 at a monthly rate of 20,000. When projection is off or the employee is not
    // projectable, the halves not run are left out too.
    if (settings.includeProjection && input.projectable)
        r.remainingHalves = halfDatesBetween(paymentDate, QDate(paymentDate.year(), 12, 31)) + input.halvesNotRun;
    const ExactAmount total = ExactAmount::of(r.actual) + projection(input.rate, r.remainingHalves);
    r.basis = total.rounded(2);
    // The final payment starts from the unrounded total, not from the stored basis, so the basis
    // is not rounded twice.
    const Decimal amount = r.instalment == 1 ? twelfth(ExactAmount::of(r.actual), settings.multiplier)
                                             : twelfth(total, settings.multiplier);
    // With 8,333.33 earned and 9,000 paid before, the amount due is -666.67 and the overpayment
    // 666.67.
    r.due = amount - input.paidBefore;
    if (r.due < Decimal())
        r.overpaid = -r.due;
    return r;
}

ProjectedThirteenth projectThirteenth(const ThirteenthResult &result, const BonusSettings &settings,
                                      const ThirteenthInput &input)
{
    ProjectedThirteenth p;
    p.basicToDate = result.actual;
    p.remainingMonths = Decimal::div(Decimal::fromInt(result.remainingHalves), Decimal::fromInt(2), 4);
    // The total is built again because the result keeps only its rounded form; 3 remaining halves
    // show as 1.5 months but are projected as halves.
    const ExactAmount total = ExactAmount::of(result.actual) + projection(input.rate, result.remainingHalves);
    p.projectedBasic = total.rounded(2);
    p.projectedAmount = std::max(Decimal(), twelfth(total, settings.multiplier) - input.paidBefore);
    return p;
}

ProjectedThirteenth projectRemainingMonths(const ThirteenthInput &input, const BonusSettings &settings,
                                           const QDate &currentPeriod, const QDate &dateEmployed,
                                           const CodeCatalogue &codes)
{
    const int year = currentPeriod.year();
    const QDate yearStart(year, 1, 1);
    QDate latest;
    for (const EarnedLine &l : input.lines) {
        if (l.periodDate.year() != year || l.periodDate > currentPeriod)
            continue;
        if (codes.hasRole(l.code, roles::Basic) && (!latest.isValid() || l.periodDate > latest))
            latest = l.periodDate;
    }
    if (!latest.isValid()) {
        const QDate start = dateEmployed.isValid() && dateEmployed > yearStart ? dateEmployed : yearStart;
        // Starting one day early lets the first half count as still to come: hired on 10 March,
        // the count runs from 9 March and takes 20 halves, while no earned line falls in the range
        // before it.
        latest = start.addDays(-1);
    }
    ThirteenthResult r;
    r.actual = basicEarned(input.lines, codes, coverageStart(settings, currentPeriod), latest);
    // The halves not run are not added here, because the count starts at the latest BASIC line and
    // already includes them.
    r.remainingHalves = input.projectable ? halfDatesBetween(latest, QDate(year, 12, 31)) : 0;
    return projectThirteenth(r, settings, input);
}

QList<Decimal> taxableParts(const QList<BucketItem> &items, Decimal ceiling)
{
    QList<int> order(items.size());
    // Positions are sorted instead of the items, so that each part can be written back at its
    // item's own place; items equal in date and code keep their input order.
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const BucketItem &x = items.at(a);
        const BucketItem &y = items.at(b);
        if (x.payrollDate != y.payrollDate)
            return x.payrollDate < y.payrollDate;
        return x.code < y.code;
    });
    QList<Decimal> parts(items.size());
    Decimal before;
    for (int i : order) {
        const Decimal amount = items.at(i).amount;
        const Decimal room = std::max(Decimal(), ceiling - before);
        // With a ceiling of 100, items of 80 and 30 give parts of 0 and 10. A negative amount uses
        // no room, is returned whole as its part, and lowers the running total, which leaves more
        // room for later items.
        parts[i] = amount - std::min(std::max(amount, Decimal()), room);
        before += amount;
    }
    return parts;
}

Decimal benefitsTax(Decimal bucketBefore, Decimal excess, Decimal ceiling)
{
    // Subtracting what was already above the ceiling leaves only the new breach: at a ceiling of
    // 100, an excess of 30 gives 10 on a bucket of 80, and 30 on a bucket of 120.
    return std::max(Decimal(), bucketBefore + excess - ceiling) - std::max(Decimal(), bucketBefore - ceiling);
}

} // namespace payroll
