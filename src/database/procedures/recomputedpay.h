#pragma once

// The last check before a file pays a computed figure: the figure is computed again from what the
// database holds now, in a savepoint that is rolled back, and a file whose figures that changes is
// refused, naming the employees. The marks of what changed since a figure was computed
// (payinputs.h) refuse a stale figure first; this catches what a mark would have missed, at the
// cost of a refusal instead of a wrong payment.

#include "core/decimal.h"
#include "platform/db/procedurecontext.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace database::period {

// What a file pays, by employee (the amounts as the file carries them): `before` as the file reads
// it, and `PaidByEmployee` its own query, read again after the figures are computed again.
using PaidAmounts = QHash<QString, core::Decimal>;
using PaidByEmployee = std::function<PaidAmounts()>;

// The employees whose amount differs between `before` and `after`, or who are on one side alone, in
// number order.
QStringList differences(const PaidAmounts &before, const PaidAmounts &after);

// The figures of `role` (THIRTEENTH, LONGEVITY, RETRO_CBA) as stored, by employee of the company (its
// key): the amounts of the rows not yet posted dated from `from` through `through`, as the
// accumulation posts them, and the tax withheld on them (posted with them).
struct FiguresToPost {
    PaidAmounts amounts;
    PaidAmounts taxes;
};
FiguresToPost figuresToPost(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from,
                            const QDate &through);

// The date the computation of `role` computes now (the longevity the active half's, the 13th month
// and the CBA retro the current period's), when `from` to `to` reach it and the computation was made
// for it and is still to be posted; else an invalid date.
QDate computedDate(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from, const QDate &to);

// Computes again the figures of `role` (THIRTEENTH, LONGEVITY, RETRO_CBA) of the company (its key) for
// the date the computation computes now (the longevity the active half's, the others the current
// period's), when the file's dates `from` to `to` reach it and the computation was made for it and is
// not yet posted: for everyone the computation would pay, as its command computes it; reads what the
// file pays then, and rolls it all back. `refuse` is called with the employees whose amount differs
// from `before`, or who are on one side alone (newly owed, or no longer), in number order, when there
// are any (it refuses the file, naming them). A refusal of the computation itself (a setting no longer
// valid, a period action in progress) refuses the file with its own text.
void refuseRecomputedDifferences(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from,
                                 const QDate &to, const PaidAmounts &before, const PaidByEmployee &paid,
                                 const std::function<void(const QStringList &)> &refuse);

// The employees whose figure of `role`, computed again from what the database holds now as its
// command computes it (as refuseRecomputedDifferences does, rolled back), is not the one stored for
// the company's (its key) date: what it pays (its amount, the tax withheld on it) or what the annual
// tax reads of it (its taxable part, its basis) differs, or he is newly owed it or no longer; of
// `among` alone unless `everyone` (the longevity and the CBA retro then compute
// those alone), in number order. nullopt where that cannot be told: the computation was not made
// for the date, or the date holds rows already posted, or the computation refuses (a setting no
// longer valid, another workstation's period action in progress).
std::optional<QStringList> figuresComputedAgainDiffer(db::ProcedureContext &c, const QString &role, const QString &company,
                                                      const QStringList &among, bool everyone);

// What the figure of `role` of the company's (its key) date pays each employee of `among`, computed
// again from what the database holds now as its command computes it for them (rolled back): the
// amounts of its rows of the date as the files pay them (0 where it no longer pays him). nullopt
// where that cannot be told (as figuresComputedAgainDiffer).
std::optional<PaidAmounts> figuresComputedAgain(db::ProcedureContext &c, const QString &role, const QString &company,
                                                const QStringList &among);

// The net pay of the company's (its key) current half computed again as the half's run computes it,
// from what the database holds now: each employee the run would run, as his last run ran him (the
// clerk's adjustments re-applied or not), then the absorption of negative net pays where the site has
// it; reads what the file pays then, and rolls it all back. `refuse` is called with the employees
// whose amount differs, or who are on one side alone (one the file leaves out that the run would pay,
// or the other way round), in number order, when there are any; a refusal of the computation itself
// (another workstation's period action in progress, a setting no longer valid) refuses the file with
// its own text. A half already accumulated is not computed again: its lines are posted into the year,
// and a run of it would first take it back; nor is a half never run whose file pays nobody. Before
// `refuse`, `refuseNotProcessed` (when given) is called with those of them the file leaves out whose
// report group the half's run has not run yet (a site that runs one group at a time), when there are
// any: they are not processed, rather than processed otherwise.
//
// Who is computed again: those of `only` when given (the others are neither computed nor compared);
// else everyone whose figures are not shown current (netPaysNotShownCurrent). An employee's pay is
// computed from his own inputs alone, so computing him alone gives what a run of everyone gives him.
void refuseRecomputedNetPay(db::ProcedureContext &c, const QString &company, const PaidAmounts &before,
                            const PaidByEmployee &paid, const std::function<void(const QStringList &)> &refuse,
                            const std::function<void(const QStringList &)> &refuseNotProcessed = {},
                            const std::optional<QStringList> &only = std::nullopt);

// The net pay of each employee of the company's (its key) period as its active lines hold it (the
// lines of the codes of the build file, earnings less deductions, as the net-pay bank file adds them):
// their number, their net pay in ten-thousandths of a peso (exact on both databases) and the first
// and last payroll date they carry, in the database's order of employee numbers. Of `empnums` alone
// when named (an empty list: everyone's).
struct LinesNetPay {
    QString empnum;
    qint64 lines = 0;
    qint64 units = 0;
    QDate first;
    QDate last;
};
QList<LinesNetPay> linesNetPays(db::ProcedureContext &c, const QString &company, const QDate &periodDate,
                                const QStringList &empnums = {});

// What each employee's run of the period left him (tbpRunNetPay), kept beside the digest of what it
// read (payinputs.h) at the same moments: the run's net pay of `empnums` as `now` holds it (their
// lines as linesNetPays reads them; one without lines is kept with none). The second form reads them.
void keepRunNetPays(db::ProcedureContext &c, const QDate &periodDate, const QStringList &empnums,
                    const QList<LinesNetPay> &now);
void keepRunNetPays(db::ProcedureContext &c, const QString &company, const QStringList &empnums);
// Forgets them for the employees `empnumClause` and `values` select (as forgetRunInputDigests).
void forgetRunNetPays(db::ProcedureContext &c, const QDate &periodDate, const QString &empnumClause,
                      const db::Values &values);

// The employees of the company's (its key) current half whose net pay is not shown to be what a run
// would compute now, in number order: all but those the half's run would run who have the digest of
// what their run read and the net pay it left them kept, the digest being the one of what the
// database holds now, their lines' net pay the one kept, and no line of theirs set anew or adjusted by
// a clerk since (adjustedSinceRun). For the others a run now would write the lines it wrote, so it
// need not be made again to know what it pays.
QStringList netPaysNotShownCurrent(db::ProcedureContext &c, const QString &company);

} // namespace database::period
