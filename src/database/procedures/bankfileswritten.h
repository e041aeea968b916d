#pragma once

// The net-pay bank files written for a half: the file's name as written, who wrote it and when, and
// what it pays each employee. The bank pays what the file holds; a change of the half's pay after
// the file was written, and the run that processes the half again, say that the file pays the old
// figures, naming the file.

#include "core/decimal.h"
#include "platform/db/calls.h"
#include "platform/db/procedurecontext.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace database::period {

// What the bank file being written pays, by employee, for the company's (its key) half
// `payrollDate`: the net pay (`figure` ''), or the figure computed apart from the run of that role
// (the 13th month, THIRTEENTH). Kept in the transaction that writes the file, until the file is
// named (sp_BankFileWritten, in the same transaction).
void keepWhatTheBankFilePays(db::ProcedureContext &c, const QString &company, const QDate &payrollDate,
                             const QHash<QString, core::Decimal> &paid, const QString &figure = QString());

// A save that opened the company's processed half `payrollDate` again, changing the pay of
// `reached` (`everyone`: all the company's): a notice for each net-pay bank file written for the
// half that pays one of them.
void noticeBankFilesOfChangedHalf(db::ProcedureContext &c, const QString &company, const QDate &payrollDate,
                                  const QStringList &reached, bool everyone, QList<db::Notice> &notices);

// The run of the company's half has processed it again: its commit says which bank files written for
// the half pay other figures than the half now holds (tbhPaySaveEvent records that the run processed
// the half; settlePayInputChanges reads it back and calls noticeBankFilesAfterRun).
void recordRunForBankFiles(db::ProcedureContext &c, const QString &company);
void noticeBankFilesAfterRun(db::ProcedureContext &c, const QString &company, QList<db::Notice> &notices);

// The `role` figure of the company's (its key) current period newly marked out of date for `marked`
// (a change, or a run that moved it): a notice for each bank file written for it that pays one of
// them, naming each with the figure in the file and the figure computed again now.
void noticeFigureFilesOfMarks(db::ProcedureContext &c, const QString &company, const QString &role,
                              const QStringList &marked, QList<db::Notice> &notices);

// The 13th month of the company's (its key) date `date` just computed again, in the transaction that
// computed it: `before` and `now` its computed net amount by employee as they were and are (the rows
// typed in the special payroll window stay as they are). A notice at the commit for each of its bank
// files written for the date that pays one of them another figure than the file does now, naming
// each with the figure in the file and now.
void noticeThirteenthFilesComputedAgain(db::ProcedureContext &c, const QString &company, const QDate &date,
                                        const QHash<QString, core::Decimal> &before,
                                        const QHash<QString, core::Decimal> &now);

} // namespace database::period
