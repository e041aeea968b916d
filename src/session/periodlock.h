#pragma once

#include <QString>

#include <memory>

namespace db {
class ActionLock;
class Db;
struct LockHolder;
} // namespace db

// The database connection of the run: the login's connection, or the database a test installed as
// the calls of this thread; nullptr when the calls of this thread are no database (the recording
// fake of the tests), which has neither locks nor files to copy.
db::Db *RunDatabase();

// The lock of a long period action ("ACCUMULATE", "YEAREND", "13TH", "LONGEVITY"), taken on the
// run's connection before the action's transaction begins and kept until that transaction is
// committed or rolled back. While it is held another workstation is refused with "<caption> is in
// progress by <user> since <time>." (title "Quorvel"), and so is this one when another holds it. A
// lock whose program is known to be gone is taken over; one of another computer that has been held
// for more than 12 hours is taken over when the user answers Yes to StaleLockQuestion. Without a
// database there is nothing to lock: nullptr.
std::unique_ptr<db::ActionLock> TakeActionLock(const QString &lockName, const QString &caption);

// The question asked before a lock of another computer, held for more than 12 hours, is taken over.
QString StaleLockQuestion(const QString &caption, const db::LockHolder &holder);
