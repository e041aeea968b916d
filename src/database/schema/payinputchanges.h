#pragma once

#include "platform/db/migrations.h"

#include <QMap>

#include <functional>

namespace database {

// tbhPayInputChange: what a transaction changed of the figures the payroll run reads (runinputs.h:
// an employee's time-keeping and data entry, standing items, allowances, service record, receivables,
// holds, special payrolls, year lines, tax adjustments and employee record; a company's pay settings;
// the site's build file and government tables), kept by triggers on those tables so that every
// writer records its changes without knowing. Each row is one row of a table counted in (+1) or out
// (-1): its owner, dates and scope, its image (Image: the columns that matter to the pay by name, as
// text, one JSON object) and, where the run reads some rows of the table only, whether it reads this
// one (RunReads): a row deleted and written again as it was, or updated to what it held, adds up to
// nothing. The commit check reads and empties it before each commit (payinputs.h).
//
// tbhPayrollStale: the employees whose pay changed after their half was processed, per company and
// period, until a run processes them again.
//
// The migration step that makes the two tables.
db::Migration payInputChangesMigration(int number);

// A later step: tbhThirteenthMonthStale, the employees whose computed 13th month a change has
// reached since (its rows now kept in tbhComputedPayStale, below).
db::Migration thirteenthMonthStaleMigration(int number);

// A later step: tbhComputedPayStale, the same marks for every computed figure the run does not pay
// itself (the 13th month, the longevity pay, the CBA retro pay, by the role of its code), the 13th
// month's moved into it.
db::Migration computedPayStaleMigration(int number);

// A later step: the record's image read by the columns' names (one JSON object of the watched
// columns), whether the run reads the row a column of its own, and tbhPaySaveEvent, what the
// procedures of a transaction tell its commit check that is no row of an input: a figure computed
// (FIGURE_COMPUTED) or marked out of date (FIGURE_MARKED, or FIGURE_MOVED_BY_RUN where a run moved
// it) for an employee by role, a run that processed a company's half (HALF_PROCESSED, CompanyKey
// the company's key). Emptied with the record before each commit.
db::Migration payInputChangesByColumnMigration(int number);

struct RunInput;

// The statement that records the rows of `t` that count, as the alias `alias`, counted `sign`, as its
// triggers would: for an input its writers record themselves (RunInput::byWriters). The caller
// appends " AND " and its own condition on the rows.
QString payInputRowsInsert(const RunInput &t, const QString &alias, int sign, bool sqlite);

// The values of `columns` of the row `alias` as one text that no other values give (rowValuesText):
// each as text, '\' and '|' escaped with a '\', a null as "\N", joined by '|'.
QString rowValuesText(const QStringList &columns, const QString &alias);

// The rows of `t` that count, as the alias `alias`, as the record of changes reads each one: its
// owner, its date, the last date it can be paid on, its pay scheme, and the values of `columns`
// (rowValuesText), named RowOwner, RowDate, RowUntil, RowScheme and RowImage. The caller appends
// " AND " and its own condition on the rows.
QString payInputRowsRead(const RunInput &t, const QStringList &columns, const QString &alias, bool sqlite);

// The rows of `t` that count, as the alias `alias`, summed by their owner: the owner (RowOwner) and a
// text (RowSums) that only the same rows of `columns`, in any order, give, whatever their number;
// each database's own (SQLite's function row_hash_sums over the columns' values, the server's hash of
// each row's image). The caller appends " AND " and its own condition on the rows, then " GROUP BY 1".
QString payInputRowsSummed(const RunInput &t, const QStringList &columns, const QString &alias, bool sqlite);

// What a row's hash is taken of, as SQL of the row `alias`: SQLite the columns' values as arguments
// (of row_hash_sums, row_hash_word), the server one text of them (for hashtextextended).
QString rowHashValues(const QStringList &columns, const QString &alias, bool sqlite);

// A step that once made the triggers; they are made at every start now (syncPayInputTriggers). Its
// number stays taken.
db::Migration rebuildPayInputTriggers(int number);

// The triggers follow the run's list of inputs (runinputs.h): at every start, after the migrations,
// those the database holds are compared with those the list makes (SQLite: each trigger's text;
// PostgreSQL: a digest kept with each function and with each trigger, read back while the server's
// definition of it is the one it was made with, the triggers themselves read from the catalogue: one
// dropped, disabled or replaced by hand differs), and where they differ all of them are made again,
// those of a table the list no longer reads dropped. Returns the keys (schemaobjects.h) of those
// that differed, empty when none did.
QStringList syncPayInputTriggers(db::Db &db);
// The keys of the triggers and functions the list makes.
QStringList listedPayInputTriggers(db::Db &db);

// What a start changes in the schema when it differs from the program's lists (the triggers of the
// record of changes, the text checks): one program at a time, as the migrations, in one transaction.
// Refused on a database opened read-only (another program works in the data folder).
void changeSchemaAtStart(db::Db &db, const std::function<void()> &change);

// While one lives (on this thread), the starts' comparisons change nothing: changeSchemaAtStart runs
// no change, and each family tells only what differs (a posting's check of the guards).
class SchemaComparedOnly {
public:
    SchemaComparedOnly();
    ~SchemaComparedOnly();
    SchemaComparedOnly(const SchemaComparedOnly &) = delete;
    SchemaComparedOnly &operator=(const SchemaComparedOnly &) = delete;
    static bool active();
};

// One family of the schema's objects at a start: when the database holds them otherwise than
// `listed` (what `stored` reads), `makeAgain` makes them all again through changeSchemaAtStart,
// unless another program made them while this one waited. Returns the keys that differed, empty
// when none did.
QStringList syncObjectsAtStart(db::Db &db, const QMap<QString, QString> &listed,
                               const std::function<QMap<QString, QString>()> &stored, const std::function<void()> &makeAgain);

// Drops every trigger of the record of changes, whichever list made it, and makes those of `list`
// (the tests make a database's triggers as an earlier list made them).
void makePayInputTriggers(db::Db &db, const QList<RunInput> &list);

} // namespace database
