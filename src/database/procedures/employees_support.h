#pragma once

// What the employee procedures share: the columns of the employee record as the database keeps them,
// and the writes of the master row (section saves, merge, state changes).

#include "platform/db/procedurecontext.h"

#include <QList>
#include <QString>

namespace database::employees {

// How a master column is stored and travels: T text as typed, K code (trimmed, upper-case), D date,
// N amount or rate, I whole number, S compute switch (0, 1, 2), B 0/1.
struct MasterColumn {
    const char *name;
    char kind;
};

// The columns of sp_GetEmployeeAllFields, in the record's order (116).
const QList<MasterColumn> &recordColumns();
// The record's columns that the employee file saves (the whitelist of a merged personnel update).
const QList<MasterColumn> &editableColumns();
// The column of that name (compared without regard to case), or nullptr.
const MasterColumn *editableColumn(const QString &name);

// The result column type of a kind.
db::ColumnType columnTypeOf(char kind);

// A value as its column takes it: the text of a personnel update or an argument. Throws
// std::invalid_argument naming why when it does not fit.
QVariant columnValue(const MasterColumn &column, const QString &text);

// Sets `columns` = `values` of the employee's master row, raises its RowVersion and UpdatedAt;
// inserts the row when there is none and `insertWhenMissing`. Returns whether a row was written.
bool writeMaster(const db::ProcedureContext &c, const QString &empnum, const QStringList &columns,
                 const db::Values &values, bool insertWhenMissing);

// The folded sort name of the stored names of an employee, written again.
void refreshSortName(const db::ProcedureContext &c, const QString &empnum);

} // namespace database::employees
