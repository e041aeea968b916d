#pragma once

#include "platform/login/userstore.h"

#include <QString>

namespace testusers {

// A user of the login database as the tests add one.
login::UserRecord userRecord(const QString &code, const QString &lastname, const QString &firstname,
                             const QString &middlename, const QString &rights, const QString &department,
                             bool active = true);

// From now on passwords are hashed at a small cost (two passes over 64 KiB instead of the program's
// 64 MiB): a test that makes and checks many users spends its time on what it tests. Still above
// libsodium's minimum, which the tests use for a weaker hash that is made again.
void useCheapPasswordHashes();

} // namespace testusers
