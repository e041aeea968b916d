#pragma once

#include <QString>

#include <cstddef>
#include <functional>

namespace login {

// Password hashes of the login database: libsodium Argon2id strings ("$argon2id$v=19$m=..."), made
// with the interactive limits. A password is never stored, compared, logged or shown in clear.

// The Argon2id string of `password`. Throws std::runtime_error when libsodium cannot hash (out of
// memory).
QString hashPassword(const QString &password);

// Whether `password` is the one `hash` was made from. A text that is not a hash gives false.
bool verifyPassword(const QString &hash, const QString &password);

// Whether `hash` should be made again: not Argon2id, or made with other limits than today's.
bool passwordNeedsRehash(const QString &hash);

// The work a new hash costs: libsodium's interactive limits. Tests that make many users set a
// cheaper one (a hash still verifies whatever its limits; passwordNeedsRehash asks for these);
// setHashCost returns the one it replaces.
struct HashCost {
    unsigned long long operations;
    std::size_t memoryBytes;
    static HashCost interactive();
};
HashCost setHashCost(HashCost cost);

// An old account's password kept from before the hashes (tbPasswordMain.LegacyPassword): the plain
// text, or the text as the old scrambler stored it. The scrambler belongs to the old data's import;
// until it is installed only the plain form is recognised.
using LegacyScrambler = std::function<QString(const QString &plain)>;
void setLegacyScrambler(LegacyScrambler scrambler);
// Whether `typed` is the password of the stored legacy value (compared in constant time), and in
// which form the value holds it. An empty stored value never matches.
enum class LegacyForm { NoMatch, Plain, Scrambled };
LegacyForm legacyPasswordForm(const QString &stored, const QString &typed);
bool legacyPasswordMatches(const QString &stored, const QString &typed);

// Overwrites the characters of `text` (its own copy) and empties it.
void wipe(QString &text);

} // namespace login
