#pragma once

#include "core/timekeepingformulas.h"

#include <QDate>
#include <QString>

#include <functional>

class clsCompanySetup;

namespace timekeeping {

// The day a company profile prices time with, as loaded: what a time-keeping window keeps from its
// load and sends with every row it saves.
core::PricingDay pricingDayOf(const clsCompanySetup &profile);

// What a time-keeping save does to the active half's entered flag: the one-employee forms mark the
// half entered; the worksheet import leaves it as it is.
enum class EnteredFlag { Mark, Keep };

inline const QString kAccumulatedRefusal =
    QStringLiteral("WARNING! Data is already accumulated. You are no longer allowed to make changes.");
inline const QString kProcessedWarning =
    QStringLiteral("WARNING! Your data has already been processed. If you make any changes to your data, it is "
                   "strongly recommended to process your payroll data again.");
inline const QString kPeriodTitle = QStringLiteral("Quorvel");
// An input payroll date whose period is accumulated: no run reads it again.
QString accumulatedInputDateRefusal(const QDate &inputDate);

// Writes time-keeping records under the period guard, in one transaction with the period flags:
//   - an accumulated active half refuses: the refusal is shown and nothing is written (false);
//   - so does an input payroll date of an accumulated period (the records would never be paid);
//   - a processed one is warned about, and the save clears its processed flag (no run would
//     otherwise pick up the change before payslips and bank files go out);
//   - the entered flag is marked or kept as `entered` says; the accumulated flag is kept.
// `confirm`, when given, is the form's save question: it is asked after the refusal or the processed
// warning, so the clerk answers it knowing the period's state; false writes nothing (false).
// `write` sends the buffer calls; whatever it throws rolls the records and the flags back and is
// passed on to the caller. The profile is reloaded first, so the flags are tested as they stand.
bool SaveWithPeriodGuard(clsCompanySetup &profile, EnteredFlag entered, const QDate &inputDate,
                         const std::function<void()> &write, const std::function<bool()> &confirm = {});

} // namespace timekeeping
