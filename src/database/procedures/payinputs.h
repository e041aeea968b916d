#pragma once

// What a change of an employee's pay does to a half already processed: the one rule every writer
// passes through, whatever window, sheet, import or procedure wrote it.
//
// The triggers of tbhPayInputChange (schema/payinputchanges.h) record what each transaction changed
// of the figures the run reads. Just before the transaction commits, settlePayInputChanges reads
// what is left of them once rows written back as they were cancel out, and for each employee whose
// pay changed, in his own company's period (for a company's pay settings, every employee of that
// company; for the site's build file and government tables, every employee of every company):
//   - a half processed and not accumulated is marked entered and not processed (both halves of a
//     monthly period), as data entry does, and the clerk is told so (a notice): no payslip,
//     register or bank file is made from figures the windows no longer hold until the payroll is
//     processed again;
//   - the employee is kept as changed since the run (tbhPayrollStale) when his half is processed or
//     already holds his lines, until a run processes him again: an individual run of someone else
//     does not mark the half processed over his old lines.
// An accumulated half is closed to changes; what its writers may still touch is no longer paid by
// it. A figure computed apart from the run and not yet posted is marked whatever the half's state
// (computedPayOutOfDate), where what it reads changed (database::figureInputs) and the figure,
// computed again then (recomputedpay.h), moves: for those whose figure stays, no mark and no word.
// A save that changes nothing of the pay marks nothing.

#include "database/procedures/period_support.h"
#include "platform/db/calls.h"
#include "platform/db/procedurecontext.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace database::period {

// The commit check of every connection (db::setCommitCheck), installed by registerAll. `act` false
// only forgets the changes recorded (the schema's own steps, the demo).
void settlePayInputChanges(db::Db &db, bool act, QList<db::Notice> &notices);

// A run's own writes (collections taken back, entries reopened) are no change of anybody's pay:
// the run forgets what its transaction recorded so far.
void forgetPayInputChanges(db::ProcedureContext &c);

// The rows of a run input its writers record themselves (runinputs.h, RunInput::byWriters), picked by
// `where` (a condition on the table's columns) and `values`, counted `sign`: -1 before the write, +1
// after it, as its triggers would record them. Rows the input's reach leaves out are not recorded.
void recordPayInputRows(db::ProcedureContext &c, const QString &table, const QString &where, const db::Values &values,
                        int sign);

// A line the 13th month reads was set in the processed data for `empnum` (an adjustment made in the
// half as it stands, which keeps the half processed): where `code` counts in the 13th month, the 13th
// month computed for his company's period is out of date for him.
void markThirteenthMonthLine(db::ProcedureContext &c, const QString &empnum, const QString &code);

// A run moved the `role` figure computed for the company's (its key) period of `empnums`: it is out
// of date for them until it is computed again, and the commit check says so with the marks of the
// save.
void markComputedPayMoved(db::ProcedureContext &c, const QString &role, const QString &companyKey, const QDate &periodDate,
                          const QStringList &empnums);

// The figures computed apart from the run and paid by files of their own, named by the role of their
// pay code: the 13th month (THIRTEENTH), the longevity pay (LONGEVITY) and the CBA retro pay
// (RETRO_CBA). A change by an employee of what his figure is computed from, made after the figure
// was computed for his company's period, marks it out of date for him, until it is computed again.
//
// The employees whose `role` figure, computed for the company's period, a change has reached since,
// in number order.
QStringList computedPayOutOfDate(db::ProcedureContext &c, const QString &role, const QString &companyKey,
                                 const QDate &periodDate);

// What the clerk calls the `role` figure ("longevity pay") and the menu command that computes it
// again, for the refusals that name it.
struct ComputedPayName {
    QString what;
    QString menu;
};
ComputedPayName computedPayName(const QString &role);

// The `role` figure of the company's period computed again for everyone (the longevity and the
// retro: the figures of those not computed again are deleted): it forgets the marks.
void clearComputedPayOutOfDate(db::ProcedureContext &c, const QString &role, const QString &companyKey,
                               const QDate &periodDate);

// The `role` figure of `empnum` is computed in this transaction, from what it holds: his mark goes,
// and what the transaction changed before does not mark it again.
void computedPayWritten(db::ProcedureContext &c, const QString &role, const QString &empnum);
// The same for the employees of a run of the figure whose initialise cleared the company's marks of
// it: only the record that their figure read this transaction's changes.
void computedPayWrittenInRun(db::ProcedureContext &c, const QString &role, const QStringList &empnums);

// The 13th month of the company's period computed again; the employees still to be run again are
// marked (it read their old lines), until a run leaves what it reads as it was
// (settleThirteenthMonthAfterRun) or it is computed again after their run.
void clearThirteenthMonthOutOfDate(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate);

// The employees of a company (its key, '' on a site of one company) changed since the period was
// processed, in number order.
QStringList changedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate);

// Keeps the employees as changed since the run of the company's period (`empnums`), until a run
// processes them again: what their half withholds no longer follows what it reads.
void keepChangedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate,
                         const QStringList &empnums);

// Forgets that the employees a run processes changed: `empnumClause` and `values` select them
// (" AND Empnum = ?" and its value, or "" for all of the company's period).
void clearChangedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate,
                          const QString &empnumClause = QString(), const db::Values &values = {});

// What each employee's run read, kept per period (tbpRunInputDigest): a digest of the rows of every
// input of the run's list (runinputs.h) that reach his half, with the columns the run reads of them,
// his company's and the site's with his own; the run's own output is none of it. The marks above
// follow each writer's changes; the digest tells, at the accumulation, a change that no mark
// followed (a writer that does not record what it changes, a record lost), for every employee at
// once and at a small part of the cost of a run.
//
// The run keeps the digests of the employees it processed, after its last write (and the absorption
// of negative net pays, a writer of the run's own that may change what it read afterwards, keeps
// theirs again); a run that clears an employee's output forgets his.
void keepRunInputDigests(db::ProcedureContext &c, const QString &companyKey, const QStringList &empnums);
// The digests kept of the company's active half made again from what the database holds now, after
// the run's own writes that came after it (the absorption): of `empnums`, or of everyone when none is
// named. An employee without one keeps none.
void keepRunInputDigestsAgain(db::ProcedureContext &c, const QString &companyKey, const QStringList &empnums = {});
// Forgets the digests of the period of the employees `empnumClause` and `values` select (as
// clearChangedSinceRun).
void forgetRunInputDigests(db::ProcedureContext &c, const QDate &periodDate, const QString &empnumClause,
                           const db::Values &values);
// The employees of the company's active half whose digest kept at their run is not the one of what
// the database holds now, those of `leftOut` aside, in number order. An employee without one (not
// processed in this period, or before digests were kept) is not compared.
QStringList runInputsChangedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QStringList &leftOut);

// Why the active half of `p` reads not processed when a change opened it again after its run: " It
// was processed, then opened again by CLERKB (Santos, Bea) on 12/17/2026 04:44 PM by a change of the
// pay of employee # 0001." ("" when no change opened it again): what a refusal that needs the half
// processed adds, so that the clerk who ran it knows who changed what, and when.
QString halfOpenedAgainText(db::ProcedureContext &c, const Profile &p);
// Keeps who opened the active half of `p` again (its processed flag lowered) and when, and what
// changed ("" where the employees marked to run again tell it): every writer that lowers the flag.
void noteHalfOpenedAgain(const db::ProcedureContext &c, const Profile &p, const QString &what);

} // namespace database::period
