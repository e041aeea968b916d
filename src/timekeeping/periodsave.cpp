#include "timekeeping/periodsave.h"

#include "platform/db/calls.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"

namespace timekeeping {

bool SaveWithPeriodGuard(clsCompanySetup &profile, EnteredFlag entered, const std::function<void()> &write)
{
    profile.RefreshCompany();
    if (profile.Accumulated()) {
        ui::ShowMessage(kAccumulatedRefusal, ui::vbCritical, kPeriodTitle);
        return false;
    }
    const bool processed = profile.Processed();
    if (processed)
        ui::ShowMessage(kProcessedWarning, ui::vbCritical, kPeriodTitle);

    db::Transaction tx(db::calls());
    // Another workstation may have accumulated the half while the warning was open.
    profile.RefreshCompany();
    if (profile.Accumulated()) {
        tx.rollback();
        ui::ShowMessage(kAccumulatedRefusal, ui::vbCritical, kPeriodTitle);
        return false;
    }
    write();
    const bool markEntered = entered == EnteredFlag::Mark;
    if (markEntered || processed)
        profile.SetPayrollStatus(markEntered || profile.DataEntered(), false, false);
    tx.commit();
    profile.RefreshCompany();
    return true;
}

} // namespace timekeeping
