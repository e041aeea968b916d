#pragma once

#include "platform/login/userstore.h"

#include <QString>

namespace testusers {

// A user of the login database as the tests add one.
login::UserRecord userRecord(const QString &code, const QString &lastname, const QString &firstname,
                             const QString &middlename, const QString &rights, const QString &department,
                             bool active = true);

} // namespace testusers
