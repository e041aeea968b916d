/*
 * Fills user records for the tests in memory, storing nothing, and lowers the cost of password
 * hashing.
 */
#include "support/users.h"

#include "platform/login/passwordhash.h"

namespace testusers {

login::UserRecord userRecord(const QString &code, const QString &lastname, const QString &firstname,
                             const QString &middlename, const QString &rights, const QString &department,
                             bool active)
{
    login::UserRecord user;
    user.code = code;
    user.lastname = lastname;
    user.firstname = firstname;
    user.middlename = middlename;
    user.rightsCode = rights;
    user.departmentCode = department;
    user.active = active;
    return user;
}

void useCheapPasswordHashes()
{
    // The memory figure is in bytes: 64 * 1024 = 65536, the 64 KiB of the header.
    login::setHashCost({2, 64 * 1024});
}

} // namespace testusers
