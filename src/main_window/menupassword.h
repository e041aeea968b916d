#pragma once

#include <QString>

// The menu password (the row MENUPASSWORD of tbcsecuritypassword), as the password gate and the
// password settings check it. The row holds an Argon2id hash; an old plain or scrambled value met
// there is accepted once and then replaced by the hash of the password given.
enum class MenuPassword {
    NoRow,   // no password row at all
    NotSet,  // a row without a value: no password was ever set
    Right,
    Wrong,
};

// Checks `typed` (as the caller means it: the gate trims it, the settings window does not) against
// the stored menu password, through db::calls(). A database failure is thrown.
MenuPassword CheckMenuPassword(const QString &typed);
