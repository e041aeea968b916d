#pragma once

#include <QByteArray>
#include <QString>

namespace db {
class Calls;
}

// The old password scrambler of the suite's login data. Passwords are no longer scrambled by this
// program: the scrambler is kept only to recognise old values (a scrambled password met in the
// login database or in the menu-password row), which are then replaced by Argon2id hashes.

// The key and the start byte of the scrambler. Both are site settings (rows of tbcPayrollSetup),
// because whatever wrote the old values must have used the same ones.
struct ScrambleSettings {
    // LEGACYSCRAMBLEKEY: the key characters, used in turn.
    QByteArray key = QByteArrayLiteral("QUILLMARFENT");
    // LEGACYSCRAMBLESTART: the start byte, two hex digits (16 to 255); it opens every scrambled text
    // and seeds the chain.
    int startByte = 0x5A;

    // The settings as the option rows give them; a missing, empty or unusable row keeps its default.
    // A database failure is thrown.
    static ScrambleSettings fromOptions(db::Calls &calls);
};

// Mode "E" scrambles `text`, mode "D" unscrambles it; any other mode (letter case counts) gives "".
// Characters are taken as single bytes (Latin-1); a text to scramble with a character outside it
// gives "" (no old value can hold one).
QString ScrambleText(const QString &mode, const QString &text, const ScrambleSettings &settings = {});

// Plugs the scrambler, with the site's settings, into the login's recognition of old passwords.
// Start-up calls it once the databases are prepared; the password checks of this program call it
// before they verify (so that changed settings are used at once).
void installLegacyScrambler(db::Calls &calls);
