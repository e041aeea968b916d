#pragma once

// What the employee procedures share: the columns of the employee record as the database keeps them,
// and the writes of the master row (section saves, merge, state changes).

#include "platform/db/procedurecontext.h"

#include <QDate>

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

// The service row in force on a day, one per employee: the row whose dates hold the day. A row that
// starts after it (a rate change entered ahead) is not yet the employee's, and a closed row still
// holds the days it covered; of two rows that hold the day the later start stands, then the later
// entered. The rows carry Empnum, then `columns` with their `types` (none: as the statement labels
// them, each value taken by its name); `filter` narrows the employees
// (a condition on the column Empnum starting with " AND ", its values in `filterValues`). What the
// run pays and what time-keeping prices for a half both come from this row.
db::Rowset serviceRowsInForce(db::Db &db, const QDate &day, const QStringList &columns, const QList<db::Column> &types,
                              const QString &filter = QString(), const db::Values &filterValues = {});

// The one employee's service row in force on a day (serviceRowsInForce): the `columns` named by their
// labels, without the employee number; no row when none holds the day.
db::Rowset serviceRowOf(db::Db &db, const QString &empnum, const QDate &day, const QList<db::Column> &columns);

// The day whose service row is in force for a half: the half's payroll date; in a monthly period
// the month's last day.
QDate serviceDayOfHalf(const QDate &halfDate, bool monthlyPeriod);

} // namespace database::employees
