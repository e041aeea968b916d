#include "session/periodlock.h"

#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/login/clscurrentuser.h"
#include "session/components.h"

db::Db *RunDatabase()
{
    if (gCurrentUser && gCurrentUser->Connected())
        return &gCurrentUser->sqlconnection();
    return dynamic_cast<db::Db *>(db::installedCalls());
}

std::unique_ptr<db::ActionLock> TakeActionLock(const QString &lockName, const QString &caption)
{
    db::Db *database = RunDatabase();
    if (!database)
        return nullptr;
    return std::make_unique<db::ActionLock>(*database, lockName, caption,
                                            [](const db::LockHolder &holder) { return holder.stale; });
}
