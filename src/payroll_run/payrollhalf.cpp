#include "payroll_run/payrollhalf.h"

#include "core/dates.h"
#include "core/flags.h"
#include "payroll_run/payrollrunengine.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/frmsetpayrolldate.h"
#include "session/periodsteps.h"
#include "session/yearend.h"

#include <QElapsedTimer>

namespace {

const QString kHalfTitle = QStringLiteral("Payroll half");

QDate profileDate(const QString &text, const char *what)
{
    const auto date = core::parseDateText(text);
    if (!date)
        throw db::Refusal(QStringLiteral("The company profile's %1 is not a date: '%2'.")
                              .arg(QString::fromLatin1(what), text),
                          kHalfTitle);
    return *date;
}

// The half window (the half date before, the half date] of a half date.
QDate halfBefore(const QDate &half)
{
    return half.day() == 15 ? QDate(half.year(), half.month(), 1).addDays(-1) : QDate(half.year(), half.month(), 15);
}

// The bonus half: the 13th month processed, as the accumulation asks of it.
bool bonusHalf(const clsCompanySetup &profile, const QDate &half)
{
    if (!core::flagIsOne(profile.ProcessBonus))
        return false;
    const auto bonus = core::parseDateText(profile.BonusSecondDate);
    return bonus && *bonus > halfBefore(half) && *bonus <= half;
}

// The year's last half after an earlier bonus half of the year: the 13th month processed again
// settles what the halves since then paid against the basic it projected for them.
bool settlingHalf(const clsCompanySetup &profile, const QDate &half)
{
    if (!core::flagIsOne(profile.ProcessBonus) || half.month() != 12 || half.day() != half.daysInMonth())
        return false;
    const auto bonus = core::parseDateText(profile.BonusSecondDate);
    return bonus && bonus->year() == half.year() && *bonus <= halfBefore(half);
}

// The regular run of everyone, as the run dialog drives the engine; the employees run.
int regularRun()
{
    gPayrollSetup->PayrollSetup();
    PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
    if (engine.settings().groupRun)
        throw db::Refusal(QStringLiteral("This site runs the payroll one report group at a time (PROCESSONCE 0); "
                                         "the half is run for everyone only."),
                          kHalfTitle);
    const int count = engine.load();
    if (count == 0)
        throw db::Refusal(QStringLiteral("There are no employee to process."), kHalfTitle);
    try {
        engine.begin();
        while (engine.step()) {
        }
        engine.finish();
    } catch (...) {
        engine.abort();
        gCompanySetup->RefreshCompany();
        throw;
    }
    gCompanySetup->RefreshCompany();
    return count;
}

} // namespace

HalfTimes RunActiveHalf()
{
    clsCompanySetup &profile = *gCompanySetup;
    profile.RefreshCompany();
    HalfTimes times;
    times.payrollDate = profileDate(profile.GetCurrentPayrollDateByPass(), "payroll date");
    if (profile.Accumulated())
        throw db::Refusal(QStringLiteral("WARNING! Data has already been accumulated."), kHalfTitle);
    if (!profile.DataEntered())
        profile.SetPayrollStatus(true, false, false);

    QElapsedTimer clock;
    clock.start();
    times.employees = regularRun();
    if (bonusHalf(profile, times.payrollDate)) {
        // Without the 13th-month command's warning: the first half on or after the bonus date.
        const QDate bonus = profileDate(profile.BonusSecondDate, "second bonus date");
        const QDate first = profileDate(profile.PayrollDate, "payroll date");
        // Employees whose withholding the 13th month changed are run again (the 13th month reads
        // none of what that changes).
        QElapsedTimer thirteenth;
        thirteenth.start();
        const QStringList again =
            ProcessThirteenthMonthPay(profile.firstHalfActive() && first.year() == bonus.year() && first >= bonus);
        times.thirteenthMs = thirteenth.elapsed();
        if (!again.isEmpty())
            regularRun();
    } else if (settlingHalf(profile, times.payrollDate)) {
        // The 13th-month command's warned path, as the clerk answers it in the year's last half.
        QElapsedTimer thirteenth;
        thirteenth.start();
        const QStringList again = ProcessThirteenthMonthPay(false);
        times.thirteenthMs = thirteenth.elapsed();
        if (!again.isEmpty())
            regularRun();
    }
    times.runMs = clock.restart();
    AccumulateActiveHalf();
    times.accumulateMs = clock.elapsed();
    return times;
}

void MoveToNextHalf()
{
    clsCompanySetup &profile = *gCompanySetup;
    profile.RefreshCompany();
    if (!profile.Accumulated())
        throw db::Refusal(QStringLiteral("Please accumulate data for the current half before moving to the next."),
                          kHalfTitle);
    if (profile.firstHalfActive()) {
        SaveActiveHalf(false);
        return;
    }
    const QDate first = profileDate(profile.PayrollDate, "payroll date");
    if (first.month() == 12) {
        try {
            CloseYearAndOpenNext(profile.PayrollDate, QDate(first.year() + 1, 1, 15), QDate(first.year() + 1, 1, 31));
        } catch (...) {
            profile.RefreshCompany();
            throw;
        }
        profile.RefreshCompany();
        return;
    }
    SaveNewPayrollDate(frmSetPayrollDate::proposedFirstHalf(first), frmSetPayrollDate::proposedSecondHalf(first));
}
