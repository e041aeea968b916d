#pragma once

#include <QList>

namespace database {

// A table whose rows a window shows and writes back as a set (a government table of one schedule
// date, the menu rights of one user, the negative net pay order): the set's version is kept in
// tbcEditedSet by the table's name and the set's key, and a save from the window claims it at the
// version the window read (sp_ClaimSet), so that a save from a window that read the set before
// another clerk saved it is refused, naming that clerk and when. Every other write of a set's rows
// (a period action, the run, another window's save) raises the set's version too (editedsetwrites.h).
struct EditedSet {
    const char *table;
    const char *what; // what the refusal calls the set, before its key: "The SSS table of"
    // The columns of a row that make the key of its set, as the set's window loads it: their texts
    // joined by a space ("Empnum TaxYear": "S0001 2008"; a date as YYYY-MM-DD); a column marked
    // ":company" is the company on a site of several companies and '' on a site of one (the
    // session's company key); "" for a set that is the whole table.
    const char *key;
    // The rows of the table that make the set, as a condition on a row (%1: the row), where the
    // window writes only some: the annual tax adjustments are the clerk's rows of kind 3, beside
    // them the figures every accumulation keeps (kinds 1 and 2), which the window's save computes
    // again and a write of which takes nothing from it. nullptr: every row.
    const char *rows = nullptr;
};
const QList<EditedSet> &editedSets();

// The edited set of `table`; nullptr for a table whose rows are no set.
const EditedSet *editedSet(const char *table);

// A table a window writes only together with another's rows, under their claim: the table, and the
// versioned table (rowwriters.h) or edited set whose claim holds its writes (an employee's
// dependents, written by the employee file's save under the employee's record).
struct HeldTable {
    const char *table;
    const char *heldBy;
};
const QList<HeldTable> &heldTables();

// A table whose window writes need no version: each write is decided against what is stored at
// that moment (a lock taken only where none is, a decision made only once), with why.
struct GuardedTable {
    const char *table;
    const char *how;
};
const QList<GuardedTable> &guardedTables();

} // namespace database
