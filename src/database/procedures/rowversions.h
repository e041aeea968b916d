#pragma once

#include "platform/db/procedurecontext.h"

#include <QString>

// The version check of the rows a sheet loads and writes back: a row is written only at the version
// the sheet read, so that a save from a sheet loaded earlier never overwrites another clerk's change.
namespace database::rowversions {

// Claims the row `key` (its key column `keyColumn`) of `table` at `version`, raising its RowVersion,
// in the caller's transaction (on PostgreSQL the row stays locked until it ends). Refused with
// db::kRecordNotFound when the row is gone, and naming the row's employee when another workstation
// changed it since the sheet read it. Table and column names come from this program, never from input.
void claim(const db::ProcedureContext &c, const QString &table, const QString &keyColumn, qint64 key, qint64 version);

// The refusal of a row changed elsewhere, naming the employee (number and name).
QString changedText(const QString &empnum, const QString &name);

} // namespace database::rowversions
