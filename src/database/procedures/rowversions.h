#pragma once

#include "database/schema/rowwriters.h"
#include "platform/db/procedurecontext.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

// The version check of the rows a sheet loads and writes back: a row is written only at the version
// the sheet read, so that a save from a sheet loaded earlier never overwrites another clerk's change.
namespace database::rowversions {

// The tables whose rows carry a version, with their writer's columns (kept with the triggers that
// stamp the writer of every write that raises a version).
using database::VersionedTable;
using database::versionedTables;

// The versioned table `table`; throws std::logic_error for a table not in the list.
const VersionedTable &versionedTable(const QString &table);

// Who changed a row and when, as a refusal names it: "ADMIN (Reyes, Maria) on 12/17/2026 04:44 PM",
// the user alone when he has no name on file, "another user" when nobody is recorded.
QString writerText(const db::ProcedureContext &c, const QString &user, const QDateTime &at);

// Who wrote last one of the rows of `table` under `where` (bound to `values`), as writerText says it.
QString lastWriter(const db::ProcedureContext &c, const QString &table, const QString &where, const db::Values &values);

// Claims the row `key` (its key column `keyColumn`) of `table` at `version`, raising its RowVersion,
// in the caller's transaction (on PostgreSQL the row stays locked until it ends). Refused with
// db::kRecordNotFound when the row is gone, and naming the row's employee and who changed it when
// another workstation changed it since the sheet read it (`record`: the one record a window shows, not a sheet's row).
// Table and column names come from this program, never from input.
void claim(const db::ProcedureContext &c, const QString &table, const QString &keyColumn, qint64 key, qint64 version,
           bool record = false);

// The refusal of a row changed elsewhere, naming the employee (number and name) and `writer` (as
// writerText says it); `record` words it for the one record a window shows.
QString changedText(const QString &empnum, const QString &name, const QString &writer, bool record = false);

// One column of a row's key and the value it is bound to.
struct KeyColumn {
    QString column;
    QVariant value;
};
using RowKey = QList<KeyColumn>;

// The claim of a row known by a key of several columns (one of them Empnum), for the sheets whose
// rows have no id of their own. `version` is what the sheet loaded under the key; 0 means the sheet
// loaded no row there, and the claim is refused when one is stored now (added elsewhere meanwhile).
// Otherwise as the claim above, except that a row gone since is refused naming the employee too.
void claim(const db::ProcedureContext &c, const QString &table, const RowKey &key, qint64 version);

// Refuses the save of the row under `key` of `table` as changed elsewhere, naming its employee and
// who changed it: for an insert of a row the sheet loaded none of, that found one stored.
[[noreturn]] void refuseChanged(const db::ProcedureContext &c, const QString &table, const RowKey &key);

// Writes `assignments` (each "Column = expression", the expressions' values bound in order to
// `values`) to the rows of the versioned table `table` under `where` (bound to `whereValues`) whose
// stored values one of them changes, and raises the version of those rows alone, naming the clerk of
// the call as their writer. A write that leaves a row as it stands leaves its version too: a window
// that shows the row stays current, and its save is not refused for a change that did not happen.
// Returns 1 when rows changed, else 0 (db::writeVersioned). Table and column names come from this
// program, never from input.
int writeWhereChanged(const db::ProcedureContext &c, const QString &table, const QStringList &assignments,
                      const db::Values &values, const QString &where, const db::Values &whereValues);

// "Col1 = ? AND Col2 = ? ..." over the key's columns, and the key's values in the same order.
QString keyCondition(const RowKey &key);
db::Values keyValues(const RowKey &key);

} // namespace database::rowversions
