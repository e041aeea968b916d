/*
 * Checks how passwords are turned into Argon2 texts, how such a text is verified, and when it has
 * to be made again. Hashes come both from hashPassword and directly from libsodium, so that weaker
 * or different ones can be tried. The hashing cost and the scrambler for old passwords are
 * settings of the whole process, so a test that changes one puts it back for those that follow.
 * The old plain or scrambled passwords go through a comparison of their own, apart from the
 * hashes.
 */
#include "platform/login/passwordhash.h"

#include <QtTest>

#include <sodium.h>

using namespace login;

// The password hashes of the login database and the check of old plain or scrambled passwords.
class PasswordHashTest : public QObject {
    Q_OBJECT

private slots:
    void hashIsArgon2idAndVerifies()
    {
        // The ñ and the blank make sure that a password outside plain ASCII survives the way into
        // the hash and back.
        const QString password = QStringLiteral("Peñafrancia 2025");
        // The text carries its algorithm and cost with it. Its m counts KiB, so m=65536 means
        // 65536 x 1024 bytes, or 64 MiB, and t is the number of passes.
        const QString hash = hashPassword(password);
        // At libsodium's interactive limits: 64 MiB, two passes.
        QVERIFY2(hash.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,")), qPrintable(hash));
        QVERIFY(!hash.contains(password));
        QVERIFY(verifyPassword(hash, password));
        // Only the case of the first letter differs, which must be enough to refuse.
        QVERIFY(!verifyPassword(hash, QStringLiteral("peñafrancia 2025")));
        QVERIFY(!verifyPassword(hash, QString()));
        // Salted: the same password never gives the same text twice.
        QVERIFY(hashPassword(password) != hash);
        // A hash just made at the current cost must not ask for another, or each login would hash
        // again.
        QVERIFY(!passwordNeedsRehash(hash));
    }

    void notAHashNeverVerifies_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("empty") << QString();
        QTest::newRow("plain text") << QStringLiteral("secret12");
        // The first 30 characters hold the algorithm, the version and the cost, up to p=1, and
        // lose the salt and the hash itself. It looks like a hash at its start but cannot be
        // checked.
        QTest::newRow("cut hash") << hashPassword(QStringLiteral("secret12")).left(30);
    }

    void notAHashNeverVerifies()
    {
        QFETCH(QString, stored);
        // The password tried is the very text stored in the plain row, so a fall back to comparing
        // texts would show up here.
        QVERIFY(!verifyPassword(stored, QStringLiteral("secret12")));
        // Whatever is not a readable hash counts as one to be replaced.
        QVERIFY(passwordNeedsRehash(stored));
    }

    void weakerOrOtherHashesAreMadeAgain()
    {
        // libsodium has to be initialised before it is called directly. It returns 0 the first
        // time and 1 when that was done already, so both are accepted; a negative value means
        // failure.
        QVERIFY(sodium_init() >= 0);
        const QByteArray password = "secret12";
        // STRBYTES has room for the longest hash text and its closing zero.
        char weak[crypto_pwhash_STRBYTES] = {};
        // One pass and the smallest memory libsodium allows, but the right algorithm: only the
        // cost is too low. It still verifies, because the cost is read from the text, and it is
        // then marked for replacement.
        QCOMPARE(crypto_pwhash_str_alg(weak, password.constData(), static_cast<unsigned long long>(password.size()), 1,
                                       crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
                 0);
        QVERIFY(verifyPassword(QString::fromLatin1(weak), QStringLiteral("secret12")));
        QVERIFY(passwordNeedsRehash(QString::fromLatin1(weak)));

        // Here the algorithm is the other one, Argon2i, with the interactive limits libsodium
        // keeps for it. It verifies as well, but must be replaced.
        char argon2i[crypto_pwhash_STRBYTES] = {};
        QCOMPARE(crypto_pwhash_str_alg(argon2i, password.constData(), static_cast<unsigned long long>(password.size()),
                                       crypto_pwhash_argon2i_OPSLIMIT_INTERACTIVE,
                                       crypto_pwhash_argon2i_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2I13),
                 0);
        QVERIFY(verifyPassword(QString::fromLatin1(argon2i), QStringLiteral("secret12")));
        QVERIFY(passwordNeedsRehash(QString::fromLatin1(argon2i)));
    }

    // A test's cheaper hash verifies, and the program's own limits ask for it to be made again.
    void cheaperHashOfATestIsMadeAgainAtTheProgramsCost()
    {
        // setHashCost returns the cost that was in force, which is kept to be put back. The new
        // one uses 64 KiB of memory and makes hashing quick.
        const HashCost interactive = setHashCost({2, 64 * 1024});
        const QString cheap = hashPassword(QStringLiteral("secret12"));
        // The question is answered against the cost in force now, so the cheap hash is good enough
        // for the moment.
        QVERIFY(!passwordNeedsRehash(cheap));
        // Putting the old cost back returns the cheap one, which shows that it was really in
        // force.
        QCOMPARE(setHashCost(interactive).memoryBytes, std::size_t(64 * 1024));
        QCOMPARE(interactive.memoryBytes, HashCost::interactive().memoryBytes);
        QVERIFY(verifyPassword(cheap, QStringLiteral("secret12")));
        // The same text as above now gets the other answer, since only the cost in force has
        // changed.
        QVERIFY(passwordNeedsRehash(cheap));
    }

    void legacyPasswords()
    {
        QVERIFY(legacyPasswordMatches(QStringLiteral("old-pass"), QStringLiteral("old-pass")));
        QVERIFY(!legacyPasswordMatches(QStringLiteral("old-pass"), QStringLiteral("OLD-PASS")));
        // An empty stored password must not let in someone who types nothing.
        QVERIFY(!legacyPasswordMatches(QString(), QString()));
        // The scrambled form, once the old scrambler is installed.
        QVERIFY(!legacyPasswordMatches(QStringLiteral("ssap-dlo"), QStringLiteral("old-pass")));
        // Reversing the letters stands in for the scrambler: "old-pass" becomes "ssap-dlo". Before
        // this call the scrambled text was refused, as there was nothing to compare it by.
        setLegacyScrambler([](const QString &plain) {
            QString reversed = plain;
            std::reverse(reversed.begin(), reversed.end());
            return reversed;
        });
        QVERIFY(legacyPasswordMatches(QStringLiteral("ssap-dlo"), QStringLiteral("old-pass")));
        // Plain stored passwords go on matching once a scrambler is installed; both forms are
        // tried.
        QVERIFY(legacyPasswordMatches(QStringLiteral("old-pass"), QStringLiteral("old-pass")));
        // One letter short: "old-pas" scrambles to "sap-dlo", which is not the stored text.
        QVERIFY(!legacyPasswordMatches(QStringLiteral("ssap-dlo"), QStringLiteral("old-pas")));
        // The scrambler holds for the whole process, so it is taken out again.
        setLegacyScrambler({});
    }

    void wipeEmpties()
    {
        QString secret = QStringLiteral("secret12");
        // The string is changed in place; from here only its being empty can be observed.
        wipe(secret);
        QVERIFY(secret.isEmpty());
    }
};

QTEST_GUILESS_MAIN(PasswordHashTest)
#include "passwordhash_test.moc"
