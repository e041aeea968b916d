/*
 * Carries out the database steps of accumulation, a change of half, a new payroll date and 13th
 * month pay. Each command groups its writes in one transaction, so an exception before the commit
 * undoes them together. Accumulation and the 13th month also hold an action lock around that
 * transaction. All work on the shared gCompanySetup; the two that store new period settings reload
 * it when a step fails, so that memory does not run ahead of the database.
 */
#include "session/periodsteps.h"

#include "core/flags.h"
#include "platform/db/calls.h"
#include "platform/db/worktables.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/newperiod.h"
#include "session/periodlock.h"
#include "session/sessionstate.h"

namespace {

// The profile reloaded after a step that failed: the record and the status bar go back to what is
// stored. A second failure here must not hide the first one.
void reloadAfterFailure()
{
    try {
        gCompanySetup->RefreshCompany();
    } catch (...) {
    }
}

} // namespace

// The date and the active half come from the profile as loaded, so it must be current before this
// is called.
void AccumulateActiveHalf()
{
    clsCompanySetup &profile = *gCompanySetup;
    const QString date = profile.GetCurrentPayrollDateByPass();
    const db::Values args{date, profile.firstHalfActive() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                          profile.ProcessBonus, profile.BonusSecondDate};
    // Only sp_Accumulation gets the company code, and only on a multiple-company site;
    // sp_Accumulation_Part3 takes the four common values.
    db::Values firstPart = args;
    if (isMultipleCompanySite())
        firstPart << gCompanyCode;
    try {
        // Declared before the transaction, so it is destroyed after it: the work is committed or
        // rolled back before another workstation can get the lock.
        const auto lock = TakeActionLock(QStringLiteral("ACCUMULATE"), QStringLiteral("Accumulation"));
        db::Transaction tx(db::calls());
        db::calls().exec(QStringLiteral("sp_Accumulation"), firstPart);
        db::calls().exec(QStringLiteral("sp_Accumulation_Part3"), args);
        tx.commit();
    } catch (const db::Refusal &refusal) {
        // Both parts went back together: the clerk is told that nothing was accumulated.
        throw db::Refusal(db::withOutcome(refusal.text(), db::nothingDone(QStringLiteral("ACCUMULATE"))), refusal.title());
    }
    // The database has marked the half accumulated: the reload shows it in the status bar.
    profile.RefreshCompany();
}

void SaveActiveHalf(bool firstHalf)
{
    clsCompanySetup &profile = *gCompanySetup;
    try {
        db::Transaction tx(db::calls());
        // Has to come before the two assignments, which it would otherwise overwrite. It also lets
        // the whole-profile save start from the stored values.
        profile.RefreshCompany();
        profile.IsFirstHalf = firstHalf ? QStringLiteral("1") : QStringLiteral("0");
        profile.AttendanceDate = firstHalf ? profile.PayrollDate : profile.PayrollDate2;
        profile.SaveCompanyProfile();
        db::calls().exec(QStringLiteral("sp_UpdateComputeStatus"), {firstHalf ? 1 : 0});
        tx.commit();
    } catch (...) {
        reloadAfterFailure();
        throw;
    }
}

void SaveNewPayrollDate(const QDate &newFirst, const QDate &newSecond)
{
    try {
        db::Transaction tx(db::calls());
        // Runs while the profile row still holds the month being left; applyNewPeriod then
        // overwrites those dates.
        db::calls().exec(QStringLiteral("sp_SetPayrollDate"));
        applyNewPeriod(newFirst, newSecond, false);
        tx.commit();
    } catch (...) {
        reloadAfterFailure();
        throw;
    }
}

QStringList ProcessThirteenthMonthPay(bool initialise)
{
    clsCompanySetup &profile = *gCompanySetup;
    profile.RefreshCompany();
    const bool monthly = profile.monthlyPeriod();
    const QString half = profile.activeHalfLetter();
    db::Values processArgs{profile.GetCurrentPayrollDate()};
    if (isMultipleCompanySite())
        processArgs << gCompanyCode;
    QStringList toRunAgain;
    {
        // The block ends the transaction and then releases the lock before the profile is
        // reloaded.
        const auto lock = TakeActionLock(QStringLiteral("13TH"), QStringLiteral("13th month processing"));
        db::Transaction tx(db::calls());
        if (initialise && core::flagIsOne(gPayrollSetup->IncludeProjected13months()))
            db::calls().exec(QStringLiteral("PAYROLL_Compute13thMon_Initialized"));
        db::calls().exec(QStringLiteral("sp_Process13thMonth"), processArgs);
        // Read after the processing and in the same transaction, so the flag saved below agrees
        // with the list: nobody left saves "1", one employee is enough for "0". A failed read
        // throws and rolls the whole run back.
        const db::Rowset changed = db::calls().call(QStringLiteral("sp_GetChangedSinceRun"), {sessionCompanyKey()});
        for (int i = 0; i < changed.size(); ++i)
            toRunAgain << changed.text(i, 0);
        // A monthly period keeps its accumulated flags as they are.
        db::calls().exec(QStringLiteral("sp_SavePeriodFlags"),
                         {sessionCompanyKey(), half, QString(),
                          toRunAgain.isEmpty() ? QStringLiteral("1") : QStringLiteral("0"),
                          monthly ? QString() : QStringLiteral("0")});
        tx.commit();
    }
    profile.RefreshCompany();
    return toRunAgain;
}
