#pragma once

// The year's settlement once its last payroll is accumulated: that payroll withheld or refunded what
// the year's tax due and withholding then were, and no payroll settles a later change. Whatever
// changes the year afterwards (the clerk's annual adjustment, a year line written, deleted or
// replaced by any writer) is told so, with what the annual forms now carry of the employee's year.

#include "platform/db/calls.h"
#include "platform/db/procedurecontext.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace database::period {

// "" while the company's last payroll of `year` (December's second half, or December in a monthly
// period) is still to be accumulated: its run settles the year. Else what settles it no more: "The
// year's last payroll, December 31, 2025, is already accumulated", or "The payroll year 2025 is
// already closed".
QString yearNoLongerSettled(db::ProcedureContext &c, const QString &company, int year);

// The New tax due and the withholding for the year of `empnum`, as the annual forms carry them
// (vwAnnualTaxSettled): "Employee # 0007's New tax due is 45,774.49 and 41,774.49 is withheld for
// the year: the 4,000.00 still due is settled by no payroll." ("" when the year holds no figures of
// his.) `unsettledOnly`: "" as well where the two are the same to the centavo.
QString settlementOfEmployee(db::ProcedureContext &c, const QString &empnum, int year, bool unsettledOnly);

// Part of the commit check of every connection (called by period::settlePayInputChanges): the year
// lines the transaction changed (the year tables' triggers keep them, tbhYearLineChange) of a year
// whose last payroll is accumulated. The employees' annual tax figures follow their lines at once (an
// open year), and a notice names those whose tax due the year's withholding no longer meets. `act`
// false only forgets them.
void settleYearLineChanges(db::Db &db, bool act, QList<db::Notice> &notices);

// The accumulation's own year lines are the settlement's (the run of the last half settled what it
// copies): it forgets what its transaction recorded of them.
void forgetYearLineChanges(db::ProcedureContext &c);

} // namespace database::period
