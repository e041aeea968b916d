#pragma once

#include "platform/db/db.h"

#include <QDate>
#include <QList>
#include <QString>

#include <utility>

// A tax year brought to December as the program brings it, for the tests of the year end: the halves
// of January to November accumulated (their year lines and the period log), then December's halves
// run by the run engine and accumulated by the accumulation, as the menu does them. The session's
// profile (gCompanySetup) is used and refreshed.
namespace decemberyear {

// The year's January to November: for each employee, each half's lines (code, amount), accumulated;
// `extra` adds lines of one half (the benefits of the year, say).
struct Lines {
    QString empnum;
    QList<std::pair<const char *, const char *>> everyHalf;
    QDate extraHalf;
    QList<std::pair<const char *, const char *>> extra;
};
void addAccumulatedHalves(db::Db &db, int year, const QList<Lines> &lines);

// December's first or second half active, entered and not processed, semi-monthly.
void setDecemberHalf(db::Db &db, int year, bool first);

// Runs the active half of every employee from the list to the commit.
void runActiveHalf();

// The half accumulated as the menu does it (its two parts in one transaction, no bonus).
void accumulateHalf(db::Db &db, const QDate &half);

} // namespace decemberyear
