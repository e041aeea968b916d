#pragma once

#include "platform/db/migrations.h"

#include <QStringList>

#include <functional>

namespace database {

struct RunInput;

// tbpYearLineTotals: the active year lines summed per employee, tax year (of the period date), code,
// December or not, and table (plain or cash), in ten-thousandths of a peso, kept by triggers on
// tbpDataYear and tbpDataYear_Cash so that every writer of a year line (the accumulation, manual
// entry, the postings, the year end) keeps them without knowing. The annual tax refresh of an
// accumulation reads the year from them instead of summing every line of it: its cost no longer
// grows with the periods already accumulated. A migration step (the triggers differ per database);
// it fills the totals from the lines already stored.
db::Migration yearLineTotalsMigration(int number);

// The totals' key led by the tax year; SQLite keeps them in their key's order (a table without row
// numbers), made again from the rows as they stand.
db::Migration yearLineTotalsByKeyMigration(int number);

// The triggers and functions that keep the totals, as the schema's list of objects holds them
// (schemaobjects.h): compared at every start with those the database holds (SQLite: each trigger's
// text; PostgreSQL: each function and trigger by the mark it was made with, one dropped, disabled or
// replaced by hand differs). Where any differs, all are made again and the totals counted again
// from the lines (a line written meanwhile was kept by no trigger). Returns the keys of those that
// differed.
QStringList syncYearLineTotals(db::Db &db);
// Their keys.
QStringList listedYearLineTotals(db::Db &db);

// The tables the totals and the digest are kept from and in (lower case): an object the list does
// not make found on one of them leaves them to be counted again.
QStringList yearLineTotalsTables();
// The totals and the digest counted again from the lines as they stand (in the caller's change of the
// schema).
void countYearLineTotalsAgain(db::Db &db);

// An amount (an SQL expression) in the ten-thousandths of a peso the totals keep, as each database
// writes it: whole numbers, which sum exactly.
QString amountUnitsOf(bool sqlite, const QString &amount);

// `write` run as one statement that inserts many lines into the year line table `table` (and writes no
// other line of it): on SQLite the totals, the digest and the record of changes then take its lines
// summed per key after it, as its insert trigger would have taken them line by line. Elsewhere, or for
// another table, `write` alone.
void writeYearLinesInBulk(db::Db &db, const QString &table, const std::function<void()> &write);

// The digest of the year lines (tbpYearLineDigest), kept by the same triggers, with the lines as they
// stand; made and counted by this step on a database made before it.
db::Migration yearLineDigestMigration(int number);

// The lines of `t` (a year line table) summed as payInputRowsSummed sums them, read from the digest the
// triggers keep: the same RowOwner and RowSums for the same lines, in as many rows as the employee's
// halves instead of his lines. "" for a table whose digest is not kept, or is kept of other columns.
// The caller appends its own conditions on the rows (the alias has the lines' Empnum, CompanyCode,
// PayrollDate and PeriodDate), then " GROUP BY 1".
QString yearLineDigestSummed(const RunInput &t, const QStringList &columns, const QString &alias, bool sqlite);

} // namespace database
