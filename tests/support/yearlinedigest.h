#pragma once

#include "platform/db/db.h"

#include <QStringList>

// Each employee's digest of each year line table as the run's digest of what it read takes it, one
// line each ("<table>[ Jan-Feb] <employee> <sums>"): from what the year lines' triggers keep (`kept`)
// or from the lines themselves, over the whole table and over January and February of `year`. The
// two lists are equal while the triggers keep the digest right.
QStringList yearLineDigests(db::Db &db, bool kept, int year);
