#pragma once

#include "database/schema/runinputs.h"
#include "platform/db/db.h"

#include <QDate>
#include <QString>

#include <utility>

// The rows of the run's inputs (database::runInputs) that a processed half read, and a change of
// each of their columns, for the tests that go over the whole list: an input added to it later is
// changed there too.

// What a demo half `half` holds none of, for the first employee a run processed: one row of each
// input the run reads of the half. The employee's company computes its tax by the projected-tax
// algorithm, so that the run reads the projected tax too.
void addMissingRunInputRows(db::Db &db, const QDate &half);

// A row of `input` that the run of `half` read, as its key (SQLite's rowid, the server's ctid) and
// its owner ('' for a company's or the site's); the rows of an employee those of one the run
// processed. {"", ""} where the database holds none.
std::pair<QString, QString> runInputRowRead(db::Db &db, const database::RunInput &input, const QDate &half);

// A statement that changes `column` of the row `key` of `table` to another value its constraints
// admit (its one argument the key): another row's value, or one made from its own; where none is
// admitted (a key, a range of its own), the row goes. Each is tried and rolled back first. '' when
// nothing was admitted.
QString admittedRunInputWrite(db::Db &db, const QString &table, const QString &column, const QString &key);
