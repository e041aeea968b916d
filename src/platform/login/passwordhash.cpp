/*
 * Turns passwords into libsodium Argon2id strings, checks typed passwords against them, and
 * recognises older values held as plain or scrambled text. Hashing and checking call ensureSodium
 * first and hold the UTF-8 bytes in a SecretBytes, which zeroes them at the end of its scope. The
 * cost limits sit in two atomics shared by hashPassword and passwordNeedsRehash, so changing them
 * makes earlier hashes report that they need replacing.
 */
#include "platform/login/passwordhash.h"

#include <QByteArray>

#include <sodium.h>

#include <atomic>
#include <stdexcept>

namespace login {

namespace {

LegacyScrambler g_scrambler;
// Set once by a test before its users are made, read by every hash.
std::atomic<unsigned long long> g_operations{crypto_pwhash_OPSLIMIT_INTERACTIVE};
std::atomic<std::size_t> g_memoryBytes{crypto_pwhash_MEMLIMIT_INTERACTIVE};

// sodium_init runs once, in the initialiser of the static, and its result is kept: 0 or 1 is
// success, a negative value makes this and later calls throw.
void ensureSodium()
{
    static const int ready = sodium_init();
    if (ready < 0)
        throw std::runtime_error("libsodium could not be initialised");
}

// The UTF-8 bytes of a secret; wiped when the holder goes.
class SecretBytes {
public:
    explicit SecretBytes(const QString &text) : m_bytes(text.toUtf8()) {}
    ~SecretBytes() { sodium_memzero(m_bytes.data(), static_cast<size_t>(m_bytes.size())); }
    // A copied QByteArray would share its buffer, and data() in the destructor would then detach
    // and zero a fresh copy instead of the shared one.
    SecretBytes(const SecretBytes &) = delete;
    SecretBytes &operator=(const SecretBytes &) = delete;

    const char *data() const { return m_bytes.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(m_bytes.size()); }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

constexpr char Argon2idPrefix[] = "$argon2id$";

} // namespace

QString hashPassword(const QString &password)
{
    ensureSodium();
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES] = {};
    if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), g_operations.load(), g_memoryBytes.load(),
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        throw std::runtime_error("The password could not be hashed (out of memory).");
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString &hash, const QString &password)
{
    ensureSodium();
    const QByteArray stored = hash.toLatin1();
    // A text that fills the buffer would leave no terminating zero, which crypto_pwhash_str_verify
    // relies on. The prefix test lets Argon2i strings through as well as Argon2id.
    if (stored.isEmpty() || stored.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES)
        || !stored.startsWith("$argon2"))
        return false;
    char str[crypto_pwhash_STRBYTES] = {};
    std::copy(stored.constBegin(), stored.constEnd(), str);
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(str, secret.data(), secret.size()) == 0;
}

bool passwordNeedsRehash(const QString &hash)
{
    ensureSodium();
    const QByteArray stored = hash.toLatin1();
    if (!stored.startsWith(Argon2idPrefix) || stored.size() >= static_cast<qsizetype>(crypto_pwhash_STRBYTES))
        return true;
    char str[crypto_pwhash_STRBYTES] = {};
    std::copy(stored.constBegin(), stored.constEnd(), str);
    // Non-zero covers both other limits and a string libsodium cannot parse.
    return crypto_pwhash_argon2id_str_needs_rehash(str, g_operations.load(), g_memoryBytes.load()) != 0;
}

HashCost HashCost::interactive()
{
    return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashCost setHashCost(HashCost cost)
{
    return {g_operations.exchange(cost.operations), g_memoryBytes.exchange(cost.memoryBytes)};
}

void setLegacyScrambler(LegacyScrambler scrambler)
{
    g_scrambler = std::move(scrambler);
}

namespace {

bool sameSecret(const QString &a, const QString &b)
{
    const SecretBytes x(a);
    const SecretBytes y(b);
    // sodium_memcmp takes one length for both buffers, so unequal sizes are settled before it.
    if (x.size() != y.size())
        return false;
    return sodium_memcmp(x.data(), y.data(), static_cast<size_t>(x.size())) == 0;
}

} // namespace

LegacyForm legacyPasswordForm(const QString &stored, const QString &typed)
{
    ensureSodium();
    if (stored.isEmpty())
        return LegacyForm::NoMatch;
    if (sameSecret(stored, typed))
        return LegacyForm::Plain;
    // The plain form was tried first, so the scrambler runs only when the typed text is not the
    // stored value itself.
    if (g_scrambler) {
        QString scrambled = g_scrambler(typed);
        const bool match = !scrambled.isEmpty() && sameSecret(stored, scrambled);
        wipe(scrambled);
        return match ? LegacyForm::Scrambled : LegacyForm::NoMatch;
    }
    return LegacyForm::NoMatch;
}

bool legacyPasswordMatches(const QString &stored, const QString &typed)
{
    return legacyPasswordForm(stored, typed) != LegacyForm::NoMatch;
}

void wipe(QString &text)
{
    if (!text.isEmpty())
        text.fill(QChar(u'\0'));
    text.clear();
}

} // namespace login
