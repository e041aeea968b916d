/*
 * Checks a typed password against the first stored row, choosing the test by the form of the
 * stored value, and hands over a matching password for rehashing when the stored form is outdated.
 */
#include "main_window/menupassword.h"

#include "main_window/monencryption.h"
#include "platform/db/calls.h"
#include "platform/login/passwordhash.h"

MenuPassword CheckMenuPassword(const QString &typed)
{
    db::Calls &calls = db::calls();
    const db::Rowset rows = calls.call(QStringLiteral("menuPassword.get"));
    if (rows.isEmpty())
        return MenuPassword::NoRow;
    QString stored = rows.text(0, 0);
    if (stored.trimmed().isEmpty())
        return MenuPassword::NotSet;

    bool right = false;
    bool replace = false;
    if (stored.startsWith(QLatin1String("$argon2"))) {
        right = login::verifyPassword(stored, typed);
        replace = right && login::passwordNeedsRehash(stored);
    } else {
        // An old value: the password itself, or its scrambled form.
        installLegacyScrambler(calls);
        // The scrambler must be installed before this, since the value may be scrambled.
        right = login::legacyPasswordMatches(stored.trimmed(), typed);
        replace = right;
    }
    // Reached only after a match, so a wrong entry can never replace the stored value.
    if (replace)
        calls.exec(QStringLiteral("menuPassword.rehash"), {typed, stored});
    login::wipe(stored);
    return right ? MenuPassword::Right : MenuPassword::Wrong;
}
