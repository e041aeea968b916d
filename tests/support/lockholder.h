#pragma once

#include "platform/db/db.h"

#include <QDateTime>
#include <QString>

#include <memory>

class TestDatabase;

// A long action held by a living program of another computer: its lock row and, on PostgreSQL, the
// advisory lock that program keeps on a connection of its own (returned; the lock is held while it
// lives). On SQLite the row alone is the lock: nullptr.
std::unique_ptr<db::Db> holdLockElsewhere(TestDatabase &database, const QString &lockName, const QString &heldBy,
                                          const QString &workstation, const QDateTime &since);
