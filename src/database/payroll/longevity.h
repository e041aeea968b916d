#pragma once

#include "core/exactamount.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace payroll {

using core::ExactAmount;

// A row of tbpLongevityStep.
struct LongevityStep {
    QDate effectivityDate;
    bool active = true;
    bool deleted = false;   // soft-deleted: not counted, and never re-created by the run
    core::Decimal rate;     // salary rate of the step; 0 = the current monthly rate
    int autoYears = 0;      // a step the run made at this many years of service; 0 = the clerk's own
};

// The site's longevity options.
struct LongevityRules {
    int yearsPerStep = 5;                          // LONGEVITYYEARS; 0 = manual steps only
    core::Decimal ratePerStep = core::Decimal::fromUnits(500); // LONGEVITYRATE (0.05)
    int maxSteps = 0;                              // LONGEVITYMAXSTEPS; 0 = no cap
};

// An automatic step the run creates: an anniversary reached, every `yearsPerStep` years of service.
struct AutomaticStep {
    QDate date;
    int years = 0; // "AUTO <years> YEARS"
};

// The anniversaries serviceStart + k x years (k = 1, 2, ...) on or before `date` that have no step
// row in any state (a 29 February start falls on 28 February in other years).
QList<AutomaticStep> automaticStepsDue(const QList<LongevityStep> &steps, const QDate &serviceStart,
                                       const QDate &date, int yearsPerStep);

// A step the run made itself stands at the anniversary of its years of service from the service
// start as it stands: where the start was corrected since, it moves there (keeping its state, rate
// and remarks), or goes where another step already holds that date. The steps to move, in the
// order of `steps`; `to` invalid: the step goes.
struct StepMove {
    QDate from;
    QDate to;
};
QList<StepMove> automaticStepsToMove(const QList<LongevityStep> &steps, const QDate &serviceStart);

// N(e, D): the active, not deleted steps in effect on `date`, at most maxSteps when that is > 0.
int activeSteps(const QList<LongevityStep> &steps, const QDate &date, int maxSteps);

// The percentage (a fraction) of N active steps: ratePerStep x N (0.15 for three steps at 0.05).
core::Decimal longevityPercentage(int activeStepCount, core::Decimal ratePerStep);

// The base of the pay: the rate of the latest active step in effect when above 0, else the
// employee's current monthly rate.
ExactAmount longevityBaseRate(const QList<LongevityStep> &steps, const QDate &date, const ExactAmount &currentRate);

struct LongevityPay {
    int activeSteps = 0;
    core::Decimal percentage;
    core::Decimal baseRate; // as stored (centavos)
    core::Decimal amount;   // one month's longevity pay: round2(base x percentage)
};

// The longevity pay at `date` for the steps (the automatic ones included); none without an active
// step.
std::optional<LongevityPay> computeLongevityPay(const QList<LongevityStep> &steps, const QDate &date,
                                                const LongevityRules &rules, const ExactAmount &currentRate);

} // namespace payroll
