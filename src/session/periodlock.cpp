/*
 * Finds the connection a long payroll run works on and takes a named lock there. TakeActionLock
 * gets the connection from RunDatabase and gives db::ActionLock a callback that puts
 * StaleLockQuestion to the user.
 */
#include "session/periodlock.h"

#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/login/clscurrentuser.h"
#include "platform/ui/messages.h"
#include "session/components.h"

db::Db *RunDatabase()
{
    if (gCurrentUser && gCurrentUser->Connected())
        return &gCurrentUser->sqlconnection();
    // The cast gives nullptr when the installed calls are not a db::Db, and TakeActionLock then
    // returns no lock.
    return dynamic_cast<db::Db *>(db::installedCalls());
}

std::unique_ptr<db::ActionLock> TakeActionLock(const QString &lockName, const QString &caption)
{
    db::Db *database = RunDatabase();
    if (!database)
        return nullptr;
    return std::make_unique<db::ActionLock>(*database, lockName, caption, [&caption](const db::LockHolder &holder) {
        // The second button, No, is the default, so a hasty Enter does not take over the lock.
        return ui::ShowMessage(StaleLockQuestion(caption, holder), ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2,
                               QStringLiteral("Quorvel")) == ui::vbYes;
    });
}

QString StaleLockQuestion(const QString &caption, const db::LockHolder &holder)
{
    const QString who = holder.workstation.isEmpty() ? holder.heldBy
                                                     : QStringLiteral("%1 on %2").arg(holder.heldBy, holder.workstation);
    return db::ActionLock::refusalText(caption, holder) +
           QStringLiteral("\n\nIt was started by %1 more than 12 hours ago and may have been left by a program "
                          "that stopped. Take it over only when you are sure that it is no longer running there.\n\n"
                          "Do you want to take it over?")
               .arg(who);
}
