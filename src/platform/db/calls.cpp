/*
 * Keeps one unowned Calls pointer per thread; a thread that has installed none gets an exception
 * from calls(), nullptr from installedCalls().
 */
#include "platform/db/calls.h"

namespace db {

namespace {
thread_local Calls *current = nullptr;
}

Calls &calls()
{
    if (!current)
        throw DbError("There is no database connection on this thread.");
    return *current;
}

Calls *installCalls(Calls *calls)
{
    Calls *previous = current;
    current = calls;
    return previous;
}

Calls *installedCalls()
{
    return current;
}

} // namespace db
