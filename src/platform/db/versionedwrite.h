#pragma once

#include "platform/db/calls.h"

#include <QString>
#include <QStringList>

namespace db {

// A write of the rows of a versioned table (a RowVersion column, and columns that keep who wrote
// the row last and when) from what a window loaded: the rows are written only where the write
// changes what they hold, and only at the version the window read. A row written raises its
// version and names the clerk of the call as its writer; a write that would leave a row as it
// stands leaves its version too, so that the windows showing it elsewhere stay current.
struct VersionedWrite {
    QString table;
    QString writerColumn;
    QString atColumn;
    // Each "Column = expression", the expressions' values bound in order to `values`.
    QStringList assignments;
    Values values;
    // The rows written, bound to `whereValues`.
    QString where;
    Values whereValues;
    // The version the window read (of the one row `where` names); 0 writes whatever version the
    // rows stand at (a writer that read nothing).
    qint64 version = 0;
};

enum class WriteOutcome {
    Written,   // the rows changed, their version raised
    Unchanged, // the rows hold what the write would write: nothing written
    Stale,     // another write raised the row's version since it was read: nothing written
    Missing,   // no row is stored under `where`
};

// Runs `w` through `calls`, in the caller's transaction. Table and column names come from this
// program, never from input. With a version, `where` names one row.
WriteOutcome writeVersioned(Calls &calls, const VersionedWrite &w);

// The version of the row of `table` under `where`, or 0 when none is stored.
qint64 storedVersion(Calls &calls, const QString &table, const QString &where, const Values &whereValues);

// The refusal of a save or a removal of a record a window showed that another clerk changed since:
// "<what> was changed by <writer> after it was shown. Nothing was saved: ..." (`what` "Pay code 001",
// `writer` as the refusals name him: "ADMIN (Reyes, Maria) on 12/17/2026 04:44 PM").
QString changedSinceShownText(const QString &what, const QString &writer);

} // namespace db
