#pragma once

#include "support/testdatabase.h"

#include <memory>

// A shared database, migrated, with two clerks at work on it: CLERKA on its first connection, CLERKB
// on `other`, each with every department and report group; the company in the first half of October
// 2008, nothing entered, processed or accumulated.
std::unique_ptr<TestDatabase> openTwoClerks(std::unique_ptr<db::Db> &other);

// The two clerks' names in the login database (CLERKA REYES, MARIA and CLERKB SANTOS, BEA: what the
// refusals name them by) and employee `empnum` (SANTOS, LEA, monthly-paid) in the master file.
void nameTwoClerksAndAddEmployee(db::Db &d, const QString &empnum);

// A new session of the program's own state over openTwoClerks' database with employee `empnum`
// named as above: the profiles read afresh, the calls made on CLERKA's connection.
std::unique_ptr<TestDatabase> openTwoClerksAtWork(std::unique_ptr<db::Db> &other, const QString &empnum);
