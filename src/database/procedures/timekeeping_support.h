#pragma once

// What the time-keeping buffer procedures of the one-employee forms and of the sheets share.

#include "core/decimal.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/rowset.h"

#include <QStringList>

namespace database::timekeeping {

// A date argument, or a typed null when there is none.
QVariant dateOrNull(const QDate &date);
// The month of an absence row: its number, or an English month name or its first three letters;
// 0 for none.
int monthOf(const QString &text);
// Refused with "Employee <number> does not exist." when the master file does not hold it.
void refuseUnknownEmployee(const db::ProcedureContext &c, const QString &empnum);
// A time as stored: "HH:mm", or "" when none is given; refused when it is no time of day.
QString normalisedTime(const db::ProcedureContext &c, const QString &text);
// The one-row result that carries the BufferId of a record of `table` and the RowVersion it stands at.
db::Rowset idRow(const db::ProcedureContext &c, const QString &table, qint64 id);
// Updates the record `id` of the employee (values.at(0)), raising its RowVersion, or inserts one when
// `id` is 0; returns the record's id. An id that matches nothing is refused: the list is out of date.
qint64 writeRecord(const db::ProcedureContext &c, const QString &table, qint64 id, const QStringList &columns,
                   const db::Values &values);
// Removes the record `id` of the employee, or without an id the first record that `match` selects;
// refused when nothing was removed.
void removeOne(const db::ProcedureContext &c, const QString &table, qint64 id, const QString &empnum,
               const QString &match, const db::Values &matchValues, const QList<core::Decimal> &numbers = {});

} // namespace database::timekeeping
