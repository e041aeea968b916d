#pragma once

// What an employee's time-keeping may hold, whoever wrote it (the one-employee forms, the sheets,
// the worksheet import, data entry, the other-department workload, a statement): held where every
// transaction that wrote it commits (settlePayInputChanges), besides the half's day rule
// (period::refuseDaysPastThePeriod).
//
// - No date holds more than a day: the absences named for a date (with pay and without) at most a
//   working day; its overtime at most the hours a day has beside the working day; its night
//   differential at most the 8 night hours (10:00 PM to 6:00 AM); and no two overtimes, nor two
//   night differentials, share a minute of the clock. Refused, naming the employee and the dates.
// - Time not worked takes no more than the period pays: the run holds it to the basic pay
//   (payroll::TimeTaken); the save that leaves it past the basic says what the run deducts.
// - An employee the run does not pay for the period (resigned before it, employed after it): the
//   save says that what it stored for him there is neither paid nor deducted.

#include "database/payroll/ruletables.h"
#include "platform/db/calls.h"
#include "platform/db/procedurecontext.h"

#include <QDate>
#include <QList>
#include <QString>

namespace database::period {

// The night hours a date holds: those from 10:00 PM to 6:00 AM.
inline constexpr int kNightHours = 8;

// Refuses, under `title`, an employee's absences, overtime or night differential that put more on
// a date than it holds, or two overtimes or two night differentials at the same time, among his
// rows of the buffers whose payroll dates lie around `date` (the months before and after its
// period's, so that a date entered in two halves counts once).
void refuseDatesPastADay(db::ProcedureContext &c, const QString &empnum, const QDate &date, const QString &title,
                         const QString &outcome = QStringLiteral("Nothing was saved."));

// What the clerk is told of an employee's time-keeping of the period of `date` once it is saved:
// that the run does not pay him for the period, or (given the run's catalogue `codes`: a save of
// his days or of his time not worked) that his time not worked takes more than the period's basic
// pay and what the run deducts of it.
void noticeTimekeepingOfPeriod(db::ProcedureContext &c, const payroll::CodeCatalogue *codes, const QString &empnum,
                               const QDate &date, QList<db::Notice> &notices);

} // namespace database::period
