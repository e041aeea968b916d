#pragma once

// What the period procedures share: the company profile as they read it, the scope of a company,
// the action-lock check, the audit row, and the loaders of the year's pay lines and rules.

#include "core/dates.h"
#include "core/decimal.h"
#include "database/payroll/annualtax.h"
#include "database/payroll/earnedlines.h"
#include "database/payroll/ruletables.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/registry.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace database::period {

using db::ProcedureContext;

// The profile columns the period procedures read (tbcCompanySetup).
struct Profile {
    QString code; // the row's key ('01' on a single-company site)
    QDate payrollDate;
    QDate payrollDate2;
    bool firstHalf = true;
    bool sameHalf = false; // a monthly period
    int dataEntry = 0, dataProcess = 0, accumulation = 0;
    int dataEntry2 = 0, dataProcess2 = 0, accumulation2 = 0;
    QString bonusCycle;
    QDate bonusFirstDate;
    QDate bonusSecondDate;
    core::Decimal bonusMonths;
    bool processBonus = false;
    core::Decimal yearDays;
    core::Decimal yearDays2;
    core::Decimal dayHours;
    core::Decimal dayHours2;

    // GetCurrentPayrollDate: the active half's date; in a monthly period the first-half date.
    QDate currentPeriod() const { return sameHalf || firstHalf ? payrollDate : payrollDate2; }
    // GetCurrentPayrollDateByPass: the active half's date.
    QDate activeHalfDate() const { return firstHalf ? payrollDate : payrollDate2; }
    // Whether the active half is accumulated (a monthly period: either half).
    bool activeHalfAccumulated() const
    {
        return (firstHalf ? accumulation : accumulation2) == 1 || (sameHalf && (accumulation == 1 || accumulation2 == 1));
    }
    // The period of the active half when it is processed and not yet accumulated, else an invalid
    // date: the half whose month lines the reports read in place of year lines (vwProcessedHalf).
    QDate processedHalf() const
    {
        const bool processed = firstHalf ? dataProcess == 1 && accumulation == 0 : dataProcess2 == 1 && accumulation2 == 0;
        return processed ? currentPeriod() : QDate();
    }
    // The company's last period of the tax year: December's second half, or December in a monthly
    // period (the year-end adjustment of every employee).
    bool lastPeriodOfYear() const
    {
        const QDate d = currentPeriod();
        return d.month() == 12 && (sameHalf || d.day() == d.daysInMonth());
    }
};

// The company a call works on: the code given, or for '' the single company (the row with the
// smallest code; '' when there is none).
QString resolveCompany(const ProcedureContext &c, const QString &company);

// The pay period `date` falls in for a company ('' = the single company): its half, or its month
// where the company keeps a monthly period. A site without a profile yet keeps halves.
core::PayPeriod payPeriodOf(ProcedureContext &c, const QString &company, const QDate &date);

// The half's one day rule: the days of an employee's period (the pay period of `date`) that each
// take a day of their own (core::daysOfTheirOwn), whoever wrote them: the work-pay rows of data
// entry, the working-days sheets, the batch entry, the import and the other-department workload,
// and the absences of the absence sheet, the one-employee form and the import, with pay
// or without (those without pay count with the Absences code). Refused under `title`, naming the
// employee, when they are more than the period's days. Run by the commit check of every transaction
// that wrote a day (settlePayInputChanges), so that no writer goes around it; the writers below ask
// for it under their own title first.
inline const QString kAbsenceDaysCode = QStringLiteral("002");
void refuseDaysPastThePeriod(ProcedureContext &c, const QString &empnum, const QDate &date, const QString &title,
                             const QString &outcome = QStringLiteral("Nothing was saved."));

// A write of an employee's days under pay code `code` for the period of `date`: when the code's days
// take days of their own, the day rule above runs on what the transaction leaves, just before it
// commits, under `title`.
void holdDaysToThePeriod(ProcedureContext &c, const QString &empnum, const QString &code, const QDate &date,
                         const QString &title);
// The same for a write of absence days (the absences buffer), whatever its code.
void holdEveryDayToThePeriod(ProcedureContext &c, const QString &empnum, const QDate &date, const QString &title);

// The profile of a company ('' = the single company: the row with the smallest code). Throws when
// there is none.
Profile loadProfile(ProcedureContext &c, const QString &company);
// The same for a period action: the company row is locked first (lockCompany), so that the
// checks see the flags as they stand and no other workstation changes them until the commit.
Profile loadLockedProfile(ProcedureContext &c, const QString &company, const QString &title = QStringLiteral("Quorvel"));

// Locks the row of tbcCompanySetup `code` for the rest of the transaction: every period action and
// every save that changes the period's flags takes it, so they follow one another. A workstation
// that would wait on another's period action (a run, an accumulation, ...) is told at once who
// holds it and since when; one that would wait on a short save waits a moment, then is told to try
// again. Nothing was saved either way.
void lockCompany(ProcedureContext &c, const QString &code, const QString &title);
// How long lockCompany waits for another's short save: 3 seconds. Tests set their own (a long one
// where a busy machine must not run out of it, none where a wait would be the fault); the setter
// returns the one it replaces.
qint64 companyRowWaitMs();
qint64 setCompanyRowWaitMs(qint64 ms);

// A collection of a standing item in a period (tbhStorePayment) as the accumulation posts it.
struct PeriodCollection {
    qint64 sequenceNum = 0;
    QDate payrollDate;
    QString empnum;
    QString code;
    core::Decimal amount; // aligned with what the pay lines deducted
    bool dropped = false; // the lines deducted nothing for its employee and code: it is removed
};

// The collections of `company`'s period `periodDate`, in the order of employee, code and date: the
// run's collections of an employee and code shared out over what the period's active lines of that
// code deducted (adjustments and absorption included), a collection typed by hand as it stands. What
// the accumulation posts, and what the reports of the processed half read before it.
QList<PeriodCollection> periodCollections(ProcedureContext &c, const QString &company, const QDate &periodDate);

// A company's reach over rows that carry a CompanyCode: '' (a single-company site) reaches them all.
QString companyClause(const QString &company, const QString &column);
void bindCompany(db::Values &values, const QString &company);
// Rows of the employees of a company ('' = all): the condition on a table's Empnum column (bound
// with bindCompany).
QString employeeClause(const QString &company, const QString &column);

// Before a save of what the period actions read and write (standing items and their delays,
// allowance grants): the company's period is locked for the rest of the save (lockCompany), and a
// period action of another workstation in progress refuses it at once, naming the action and its
// holder (on SQLite too, where no row lock is taken). Nothing is saved then.
void lockPeriodForSave(ProcedureContext &c, const QString &title);
// A procedure body run after lockPeriodForSave.
db::ProcedureBody underThePeriodLock(db::ProcedureBody body, const QString &title);

// Long actions that keep a period action from running; each names the row of tbcActionLock.
extern const QStringList kPeriodLocks;
// The caption a lock's refusal names ("Accumulation is in progress by ...").
QString lockCaption(const QString &lockName);
// Refuses when another workstation holds one of the locks for the company (a lock of this user on
// this workstation is the action's own, taken by the command around the call; a lock whose program
// died does not count, see ActionLock::holderAlive).
void refuseIfLocked(ProcedureContext &c, const QString &company, const QStringList &lockNames,
                    const QString &title);

// Computes the company's 13th month dated `d` (its current period) as Process 13th Month does, and
// returns what that command shows. `only` (when given) computes the figures of those employees
// alone, for a comparison whose writes are rolled back (a save's): the others' computed rows are
// dropped, not computed again.
db::Rowset computeThirteenthMonth(ProcedureContext &c, const QString &company, const QDate &d, const QSet<QString> *only);

// A payroll date argument: "MM/dd/yyyy" (or a date bound as one); invalid when it is none.
QDate dateArgument(ProcedureContext &c, int index);
// "Invalid payroll date: <text>." with the title.
[[noreturn]] void refuseInvalidDate(ProcedureContext &c, int index, const QString &title);

// "The payroll year <yyyy> is already closed." when the company closed that year.
bool yearClosed(ProcedureContext &c, const QString &company, int year);
void refuseIfYearClosed(ProcedureContext &c, const QString &company, int year, const QString &title);

// One row of tbhAuditLog, written down for `user` ('' = the user of the call), stored as a code.
void audit(const ProcedureContext &c, const QString &action, const QString &keyText, const QString &detail,
           const QString &user = {});

// Fresh planner statistics of the month lines after a run wrote them, from a sample: SQLite reads up
// to a thousand entries of each index, PostgreSQL 7,500 rows (a statistics target of 25; its own
// default of 100 reads 30,000 rows spread over the whole year, as long as half a run). The server's
// automatic analysis refines them later. Inside the caller's transaction.
void analyseMonthLines(ProcedureContext &c);
// The same after a few lines (the retro's, one an employee): only once the table has grown by half or
// shrunk by a third since its statistics were taken, or has none, on either database.
void analyseMonthLinesIfOutOfDate(ProcedureContext &c);
// PostgreSQL's ANALYZE of `what` (a table of the program, with a list of its columns or not) from a
// sample of 300 rows per unit of `statisticsTarget` (the server's own is 100), inside the caller's
// transaction.
void analyseOnServerSampled(ProcedureContext &c, const QString &what, int statisticsTarget);

// Which month lines a look takes: those that count in the pay (Active), or every one.
enum class LineState { Active, Any };
// Whether the company ('' = the whole site) has processed lines, in either month table, of a period
// from `from` through `through`.
bool anyProcessedLine(ProcedureContext &c, const QString &company, const QDate &from, const QDate &through,
                      LineState state);

// Employee numbers as a refusal names them: the first ten, then "and N more".
QString namedEmployees(const QStringList &empnums);

// The employee numbers of a query's rows (its first column), in the query's order.
QStringList empnumsOf(const db::Rowset &rows);

// A site option (tbcPayrollSetup), trimmed; "" when the row is missing.
QString option(const ProcedureContext &c, const QString &property);

// The codes and roles of the build file.
payroll::CodeCatalogue loadCodeCatalogue(ProcedureContext &c);
// The ceiling of the 13th month and other benefits of a tax year, in force on 12/31.
core::Decimal loadBenefitsCeiling(ProcedureContext &c, int year);
// The rules of a tax year: codes, the benefits ceiling and the annual table in force on 12/31.
payroll::RuleTables loadRuleTables(ProcedureContext &c, int year);

// The periods of the company that are accumulated.
QSet<QDate> accumulatedPeriods(ProcedureContext &c, const QString &company);

// What of the year forEachEarnedYear reads: the periods after `after` only and before `before` only
// (each when valid), the lines of `codes` only (when set; an empty list reads none). Whether a stored line is earned
// depends only on the lines of its own key and, for an earlier period, on nothing of the current
// one, so a narrower read gives the same earned lines of what it keeps.
//
// `summed`: for readers that only add amounts per code and per part of the year (January to
// November, December), as the annual tax does. The earned year lines that can hold no key of a
// month line of the current period (on none of its dates) come summed per code and part, one line
// each, dated the 1st of November or of December (no period's date, no payroll date); the year
// lines that only repeat a current month line are left out; the rest come as stored. The earned
// sums are the same; the read no longer carries every line of the year.
struct EarnedRead {
    QDate before;
    std::optional<QStringList> codes;
    bool summed = false;
    QDate after = {};
};

// The accumulation that has just copied `period` for the whole site, and found every active month
// line of it standing in the year tables as its copy (no year line held one of their keys, none of
// them was typed by manual entry or posted, no posting joined a copy), notes it for the annual tax
// refresh that follows it in the same transaction: the refresh then need not look line by line. The
// note holds while the connection stays in that transaction and sends no other write; taken once.
// It carries the employees with year lines of the period, in number order, as the accumulation knows
// them (the refresh is of them).
void notePeriodCopiedWhole(ProcedureContext &c, const QDate &period, QStringList employees);

// The employees the note of `period` carries, while it holds; the note stays for the refresh.
std::optional<QStringList> notedEmployeesOfPeriod(ProcedureContext &c, const QDate &period);

// Runs `visit` for each employee of `empnums` with the earned lines of the year, loading
// the stored lines a slice of employees at a time.
using EarnedVisitor = std::function<void(const QString &empnum, const QList<payroll::EarnedLine> &lines)>;
void forEachEarnedYear(ProcedureContext &c, const QStringList &empnums, int year, const QDate &currentPeriod,
                       const QSet<QDate> &accumulated, const EarnedVisitor &visit, const EarnedRead &read = {});

// While it stands, the reads of the caller's transaction are planned on a server for the values each
// one carries. A kept statement is otherwise planned once for any values from its sixth run on, and
// for a range of dates and a list of codes that plan goes through the whole year table: a second
// where the plan for the values takes a few hundredths. The earned year is read so; nothing on
// SQLite. The setting before it is put back when it ends (a failed transaction's rollback does so
// itself).
class PlannedForTheirValues {
public:
    explicit PlannedForTheirValues(ProcedureContext &c);
    ~PlannedForTheirValues();
    PlannedForTheirValues(const PlannedForTheirValues &) = delete;
    PlannedForTheirValues &operator=(const PlannedForTheirValues &) = delete;

private:
    ProcedureContext &m_c;
    QString m_was;
    bool m_set = false;
};

// The employees with pay lines whose period falls in the year, in number order.
QStringList employeesWithLinesInYear(ProcedureContext &c, const QString &company, int year);

// The annual tax follows the year's lines: the stored annual tax (kinds 1 and 2) of tax year `year`
// of the employees, computed again from their lines as the current period of the company's profile
// `p` reads them; kind 3 is read, never written. Every refresh goes through here: after an
// accumulation copied, undid or posted lines, after a year line written or deleted by hand, when the
// clerk restores the year's figures, and at the year end, where `final` freezes kind 1. Returns the
// year's control totals.
struct AnnualTotals {
    int employees = 0;
    core::Decimal grossCompensation;
    core::Decimal taxWithheld;
};
AnnualTotals followYearLines(ProcedureContext &c, const Profile &p, const QString &company, int year,
                             const QStringList &empnums, bool final = false);

// Every employee of the company: "Skip this date" cleared and every switch in the grey state (off
// for one date) back to on. Returns the number of switches changed.
int resetPerDateSwitches(ProcedureContext &c, const QString &company);

// The employees whose 13th month, computed earlier in the year with the basic of the halves still
// to come projected, falls short of the year's basic as paid: those the 13th month processed for
// the company's current period, when it holds December 31, would pay the difference. Empty where
// the 13th month is not processed, or not projected.
QStringList thirteenthMonthUnsettled(ProcedureContext &c, const Profile &p, const QString &company);

// After a run of `processed`: the 13th month of the company's current period computed again for
// those no longer to be run again who are marked out of date, or whom the run processed where it was
// computed for the date (before their run it projected their half). Where processing it again
// would write what it holds, a mark goes; where it would pay another figure, the employee is
// marked (and the commit says so, naming a 13th-month bank file written that pays him).
void settleThirteenthMonthAfterRun(ProcedureContext &c, const QString &company, const QStringList &processed);

// The employees of the company's current half whose processed lines the clerk set anew or adjusted
// (View Processed Data): the half stays processed, and no mark tells whether the run would now
// compute their tax and contributions otherwise. In number order.
QStringList adjustedSinceRun(ProcedureContext &c, const QString &company, const QDate &periodDate);

// The employees of `empnums` whose net pay of the company's current half, computed again from what
// the database holds now as the net-pay bank file computes it (recomputedpay.h; they alone are
// computed), is not what the half's lines hold, in number order. A refusal of the computation itself
// refuses the call with its own text.
QStringList netPayComputedAgainDiffers(ProcedureContext &c, const QString &company, const QStringList &empnums);

// The user of the call, as stored in the "...By" columns.
QString userOf(const ProcedureContext &c);

// The company key: the one rule for every row kept per company (periods and closed years, action
// locks, pay lines, receipts, time-keeping settings, service records, employees). On a site of one
// company it is '' whatever a caller sent; on a site of several companies it is the company given,
// else the company of the call context. Only tbcCompanySetup is keyed by its own Code (loadProfile
// and resolveCompany find that row from a key).
bool multipleCompanies(const ProcedureContext &c);
QString companyKey(const ProcedureContext &c, const QString &given);
// The company key of the call: its trailing company argument when sent, else the call context's.
QString companyOf(const ProcedureContext &c);
// The same with the site's IsMultipleCompany as already read: a run calls once per employee, and on
// a server each read of the option is a round trip.
QString companyOf(const ProcedureContext &c, bool multiple);

} // namespace database::period
