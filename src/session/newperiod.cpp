/*
 * Works out the period values of the company profile for a new payroll date and stores them with
 * one statement. applyNewPeriod does the writing: it checks the dates and the year, has
 * newPeriodArguments build the values from the loaded gCompanySetup, and reloads the profile once
 * a row has changed. The profile must still hold the old period when the values are built, since
 * the previous dates and the closed year are read from it.
 */
#include "session/newperiod.h"

#include "core/dates.h"
#include "core/flags.h"
#include "platform/db/loadedrows.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"

namespace {

const QString kPayrollDateTitle = QStringLiteral("Payroll Date");

// A profile date as the update takes it: "MM/dd/yyyy", or "" (no date) for anything else.
QString dateText(const QString &text)
{
    const auto date = core::parseDateText(text);
    return date ? core::formatDate(*date) : QString();
}

} // namespace

// An unreadable date on either side gives false, so an empty PayrollDate blocks nothing. From
// 2026, a date in 2027 passes and one in 2028 is a skip.
bool skipsPayrollYear(const clsCompanySetup &profile, const QDate &newFirst)
{
    const auto current = core::parseDateText(profile.PayrollDate);
    return current && newFirst.isValid() && newFirst.year() > current->year() + 1;
}

std::pair<QDate, QDate> bonusDatesOfNewYear(const QDate &first, const QDate &second, int closedYear)
{
    const QDate payDate = second.isValid() ? second : first;
    if (!payDate.isValid() || payDate.year() > closedYear)
        return {first, second};
    // For closedYear 2026 with 12/16/2025 and 12/15/2026, years is 2026 + 1 - 2026 = 1 and the
    // dates become 12/16/2026 and 12/15/2027. A pay date left in 2024 moves on by 3 years.
    const int years = closedYear + 1 - payDate.year();
    return {first.isValid() ? first.addYears(years) : first, second.isValid() ? second.addYears(years) : second};
}

db::Values newPeriodArguments(const clsCompanySetup &profile, const QDate &newFirst, const QDate &newSecond,
                              bool yearEnd)
{
    const auto current = core::parseDateText(profile.PayrollDate);
    // Without a readable PayrollDate, the year before the new date counts as closed: 01/15/2027
    // gives 2026.
    const int closedYear = current ? current->year() : newFirst.year() - 1;
    const bool yearEndDone = core::flagIsOne(profile.YearEndStatus);

    QString yearEndStatus;
    QString annualYear;
    QString annualStart = dateText(profile.AnnualStart);
    QString annualEnd = dateText(profile.AnnualEnd);
    QString bonusFirst = dateText(profile.BonusFirstDate);
    QString bonusSecond = dateText(profile.BonusSecondDate);
    if (yearEnd) {
        yearEndStatus = QStringLiteral("1");
        // With 2026 closed, this gives 12/31/2026 here, then 01/01/2027 and 12/31/2027 for the
        // annual range.
        annualYear = core::formatDate(QDate(closedYear, 12, 31));
        annualStart = core::formatDate(QDate(closedYear + 1, 1, 1));
        annualEnd = core::formatDate(QDate(closedYear + 1, 12, 31));
        const auto bonus = bonusDatesOfNewYear(core::parseDateText(profile.BonusFirstDate).value_or(QDate()),
                                               core::parseDateText(profile.BonusSecondDate).value_or(QDate()), closedYear);
        bonusFirst = bonus.first.isValid() ? core::formatDate(bonus.first) : QString();
        bonusSecond = bonus.second.isValid() ? core::formatDate(bonus.second) : QString();
    } else {
        // A status of 1 is carried on by dates from January to November. One that is not 1 ends as
        // "0" in any month, so an ordinary change cannot mark a year end as done.
        yearEndStatus = core::BoolToFlag(yearEndDone && newFirst.month() != 12);
        const auto focus = core::parseDateText(profile.AnnualYear);
        // A focus of 12/31/2026 stays for a new date of 02/15/2027, but 03/15/2027 replaces it. A
        // focus already in the new date's year, or an unreadable one, follows the date at once.
        const bool focusHeld = focus && focus->year() < newFirst.year() && newFirst.month() <= 2;
        annualYear = focusHeld ? core::formatDate(*focus) : core::formatDate(newFirst);
    }
    // The values are matched by position, so a new one needs the same place here and in the
    // statement. newFirst goes in twice, as payroll date and as attendance date, because the first
    // half becomes the active one.
    return {dateText(profile.PayrollDate),
            dateText(profile.PayrollDate2),
            core::formatDate(newFirst),
            core::formatDate(newSecond),
            core::formatDate(newFirst),
            yearEndStatus,
            annualYear,
            annualStart,
            annualEnd,
            bonusFirst,
            bonusSecond,
            sessionCompanyKey(),
            profile.rowVersion()};
}

void applyNewPeriod(const QDate &newFirst, const QDate &newSecond, bool yearEnd)
{
    clsCompanySetup &profile = *gCompanySetup;
    // cmdAccept_Click has already tested both dates, so an invalid one here comes from a calling
    // error and is thrown as a DbError instead of a refusal worded for the clerk.
    if (!newFirst.isValid() || !newSecond.isValid())
        throw db::DbError("applyNewPeriod: the new payroll dates are not dates");
    if (skipsPayrollYear(profile, newFirst))
        throw db::Refusal(QStringLiteral("A payroll year cannot be skipped."), kPayrollDateTitle);
    const int changed = db::calls().exec(QStringLiteral("company.savePeriodState"),
                                         newPeriodArguments(profile, newFirst, newSecond, yearEnd));
    // No row changed means that the row version no longer matched. Throwing makes the caller roll
    // back, which also undoes the sp_SetPayrollDate that ran before.
    if (changed == 0)
        throw db::Refusal(QStringLiteral("The company profile was changed by %1; reload and try again.")
                              .arg(db::lastWriter(db::calls(), QStringLiteral("tbcCompanySetup"), sessionCompanyKey())),
                          kPayrollDateTitle);
    // Picks up the new row version, without which the next save from this profile would be
    // refused. This happens before the caller commits, so a commit that fails needs another
    // reload.
    profile.RefreshCompany();
}
