/*
 * Runs a caller's time-keeping writes and the payroll status update in one transaction, testing
 * the payroll period before it opens and again inside it. The first test spares the clerk a
 * pointless question; the second decides, on freshly loaded flags. The writes must go through the
 * shared db::calls() connection to belong to that transaction.
 */
#include "timekeeping/periodsave.h"

#include "platform/db/calls.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"

namespace timekeeping {

QString accumulatedInputDateRefusal(const QDate &inputDate)
{
    return QStringLiteral("The input payroll date %1 belongs to a payroll period that is already accumulated; no payroll "
                          "run reads it again. Nothing was saved.")
        .arg(inputDate.toString(QStringLiteral("MM/dd/yyyy")));
}

core::PricingDay pricingDayOf(const clsCompanySetup &profile)
{
    return {profile.YearDays, profile.YearDays2, profile.DayHours, profile.DayHours2, profile.MonthDays};
}

namespace {

// Shows why the records cannot be written now, if they cannot: the active half accumulated, or the
// input date's period accumulated.
bool refusedByPeriod(const clsCompanySetup &profile, const QDate &inputDate)
{
    if (profile.Accumulated()) {
        ui::ShowMessage(kAccumulatedRefusal, ui::vbCritical, kPeriodTitle);
        return true;
    }
    // An invalid date skips the lookup. Any row the procedure returns counts as accumulated; 5
    // March 2024 is sent as "03/05/2024".
    if (inputDate.isValid() &&
        !db::calls()
             .call(QStringLiteral("sp_CheckIfDateAccumulated"), {inputDate.toString(QStringLiteral("MM/dd/yyyy"))})
             .isEmpty()) {
        ui::ShowMessage(accumulatedInputDateRefusal(inputDate), ui::vbCritical, kPeriodTitle);
        return true;
    }
    return false;
}

} // namespace

bool SaveWithPeriodGuard(clsCompanySetup &profile, EnteredFlag entered, const QDate &inputDate,
                         const std::function<void()> &write, const std::function<bool()> &confirm)
{
    profile.RefreshCompany();
    if (refusedByPeriod(profile, inputDate))
        return false;
    const bool processed = profile.Processed();
    if (processed)
        ui::ShowMessage(kProcessedWarning, ui::vbCritical, kPeriodTitle);
    // An empty `confirm` means no question, and the save goes on.
    if (confirm && !confirm())
        return false;

    db::Transaction tx(db::calls());
    // Another workstation may have accumulated the half while the warning or the question was open.
    profile.RefreshCompany();
    if (refusedByPeriod(profile, inputDate)) {
        tx.rollback();
        return false;
    }
    write();
    const bool markEntered = entered == EnteredFlag::Mark;
    // Mark sends true; Keep on a processed half passes DataEntered() through unchanged, and Keep
    // on an unprocessed half sends nothing. The last false is accurate because an accumulated half
    // was refused above.
    if (markEntered || processed)
        profile.SetPayrollStatus(markEntered || profile.DataEntered(), false, false);
    tx.commit();
    profile.RefreshAfterSave();
    return true;
}

} // namespace timekeeping
