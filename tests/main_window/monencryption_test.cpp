#include "main_window/monencryption.h"
#include "platform/login/passwordhash.h"

#include <QtTest>

class MonEncryptionTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { login::setLegacyScrambler({}); }

    // Scrambled texts worked out by hand with the default key "QUILLMARFENT" and start byte 5A.
    void scrambles_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("scrambled");
        QTest::newRow("empty text: the start byte alone") << QString() << "5A";
        QTest::newRow("two letters") << "AB" << "5ACA58";
        QTest::newRow("a byte below 16 gets a blank, not a zero") << QStringLiteral("\x01") << "5A A";
        QTest::newRow("the thirteenth character takes the first key letter again") << "ABCDEFGHIJKLMN"
                                                                                  << "5ACA58D25BEC7E849EA1AEB750CC4E";
        QTest::newRow("a password with a digit") << "password1" << "5A9BA9548B4FF327D94D";
        QTest::newRow("a Latin-1 letter is one byte") << QStringLiteral("\u00f1") << "5A1D";
    }
    void scrambles()
    {
        QFETCH(QString, text);
        QFETCH(QString, scrambled);
        QCOMPARE(ScrambleText("E", text), scrambled);
        QCOMPARE(ScrambleText("D", scrambled), text);
    }

    void unscramblingUndoesScramblingForEveryByte()
    {
        for (int code = 1; code <= 254; ++code) {
            const QString text = QString(QChar(code)) + "x" + QChar(255 - code);
            QCOMPARE(ScrambleText("D", ScrambleText("E", text)), text);
        }
        // 0 and 255 give the same byte and cannot be told apart.
        QCOMPARE(ScrambleText("E", QStringLiteral("\x00")), ScrambleText("E", QStringLiteral("\u00ff")));
    }

    void otherModesGiveNothing()
    {
        QCOMPARE(ScrambleText("e", "AB"), QString());
        QCOMPARE(ScrambleText("d", "5ACA58"), QString());
        QCOMPARE(ScrambleText("", "AB"), QString());
        // A character outside the single-byte set cannot have been scrambled.
        QCOMPARE(ScrambleText("E", QStringLiteral("\u20ac")), QString());
    }

    // The key and the start byte are settings: other values scramble otherwise.
    void settingsChangeTheScrambledText()
    {
        ScrambleSettings settings;
        settings.key = "KEY";
        settings.startByte = 0x20;
        QCOMPARE(ScrambleText("E", "AB", settings), QStringLiteral("202A29"));
        QCOMPARE(ScrambleText("D", "202A29", settings), QStringLiteral("AB"));
    }

    // Plugged into the login, the scrambler makes old scrambled values recognisable.
    void theLoginRecognisesScrambledValues()
    {
        login::setLegacyScrambler([](const QString &plain) { return ScrambleText("E", plain); });
        QVERIFY(login::legacyPasswordMatches("5A9BA9548B4FF327D94D", "password1"));
        QVERIFY(!login::legacyPasswordMatches("5A9BA9548B4FF327D94D", "password2"));
        QVERIFY(login::legacyPasswordMatches("password1", "password1")); // the plain form too
    }
};

QTEST_GUILESS_MAIN(MonEncryptionTest)
#include "monencryption_test.moc"
