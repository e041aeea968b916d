#pragma once

#include "support/testdatabase.h"

#include <memory>

// A shared database, migrated, with two clerks at work on it: CLERKA on its first connection, CLERKB
// on `other`, each with every department and report group; the company in the first half of October
// 2008, nothing entered, processed or accumulated.
std::unique_ptr<TestDatabase> openTwoClerks(std::unique_ptr<db::Db> &other);
