/*
 * Works out which automatic longevity steps to create or move, and the month's pay the steps give.
 * The step functions change nothing themselves: they return what is due or misplaced. The pay is
 * the capped count of steps in effect times the rate per step, applied to a base rate. Count and
 * base share the test inEffect, so a step that fails it affects neither.
 */
#include "database/payroll/longevity.h"

#include <QSet>

#include <algorithm>

namespace payroll {

using core::Decimal;

QList<AutomaticStep> automaticStepsDue(const QList<LongevityStep> &steps, const QDate &serviceStart,
                                       const QDate &date, int yearsPerStep)
{
    QList<AutomaticStep> due;
    if (yearsPerStep <= 0 || !serviceStart.isValid() || !date.isValid())
        return due;
    // Each anniversary is counted from the service start, not from the one before: at 5 years a
    // step, 29 February 2016 gives 28 February 2021 but 29 February again in 2036.
    for (int k = 1; k <= 100; ++k) {
        // QDate::addYears moves 29 February to 28 February in a common year.
        const QDate anniversary = serviceStart.addYears(k * yearsPerStep);
        if (!anniversary.isValid() || anniversary > date)
            break;
        const bool exists = std::any_of(steps.cbegin(), steps.cend(),
                                        [&](const LongevityStep &s) { return s.effectivityDate == anniversary; });
        if (!exists)
            due.append({anniversary, k * yearsPerStep});
    }
    return due;
}

QList<StepMove> automaticStepsToMove(const QList<LongevityStep> &steps, const QDate &serviceStart)
{
    QList<StepMove> moves;
    if (!serviceStart.isValid())
        return moves;
    const auto target = [&](const LongevityStep &s) { return serviceStart.addYears(s.autoYears); };
    // The dates held by the steps that stay: the clerk's own, and the run's at their anniversary.
    QSet<QDate> held;
    // A full pass before any move is decided, so that a step early in the list cannot take the
    // date of a staying step further down.
    for (const LongevityStep &s : steps)
        if (s.autoYears <= 0 || s.effectivityDate == target(s))
            held.insert(s.effectivityDate);
    for (const LongevityStep &s : steps) {
        if (s.autoYears <= 0 || s.effectivityDate == target(s))
            continue;
        const QDate to = target(s);
        // Dates taken by earlier moves count as held too, so of two steps bound for one date the
        // first in the list moves and the second goes. The present date of a step that is itself
        // to move does not block.
        if (!to.isValid() || held.contains(to)) {
            moves.append({s.effectivityDate, QDate()});
            continue;
        }
        held.insert(to);
        moves.append({s.effectivityDate, to});
    }
    return moves;
}

namespace {

bool inEffect(const LongevityStep &s, const QDate &date)
{
    return s.active && !s.deleted && s.effectivityDate.isValid() && s.effectivityDate <= date;
}

} // namespace

int activeSteps(const QList<LongevityStep> &steps, const QDate &date, int maxSteps)
{
    const int count = static_cast<int>(std::count_if(steps.cbegin(), steps.cend(),
                                                     [&](const LongevityStep &s) { return inEffect(s, date); }));
    return maxSteps > 0 ? std::min(count, maxSteps) : count;
}

Decimal longevityPercentage(int activeStepCount, Decimal ratePerStep)
{
    return ratePerStep * activeStepCount;
}

ExactAmount longevityBaseRate(const QList<LongevityStep> &steps, const QDate &date, const ExactAmount &currentRate)
{
    const LongevityStep *latest = nullptr;
    for (const LongevityStep &s : steps) {
        if (inEffect(s, date) && (!latest || s.effectivityDate > latest->effectivityDate))
            latest = &s;
    }
    // A latest step without a rate falls back to the current rate, not to the rate of an earlier
    // step.
    if (latest && latest->rate > Decimal())
        return ExactAmount::of(latest->rate);
    return currentRate;
}

std::optional<LongevityPay> computeLongevityPay(const QList<LongevityStep> &steps, const QDate &date,
                                                const LongevityRules &rules, const ExactAmount &currentRate)
{
    const int n = activeSteps(steps, date, rules.maxSteps);
    if (n == 0)
        return std::nullopt;
    LongevityPay pay;
    pay.activeSteps = n;
    pay.percentage = longevityPercentage(n, rules.ratePerStep);
    const ExactAmount base = longevityBaseRate(steps, date, currentRate);
    pay.baseRate = base.rounded(2);
    // Taken from the exact base, not from the rounded baseRate: 1000.0333... x 0.15 is 150.005, so
    // 150.01, where 1000.03 would give 150.00.
    pay.amount = base.times(pay.percentage).rounded(2);
    return pay;
}

} // namespace payroll
