// A second program in a SQLite data folder that another live program works in, going on read-only:
// from the answer on, it writes nothing at all, neither while the databases are prepared (no
// migration, no clean-up of old work rows) nor at the login (no first administrator). The data files
// are byte for byte as before.

#include "database/schema/migrationlist.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/login/logindialog.h"
#include "platform/login/userstore.h"
#include "support/fakemessages.h"
#include "support/testenv.h"
#include "support/users.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <iostream>
#include <string>

using login::LoginDialog;

namespace {

const QString kPassword = QStringLiteral("Ospital-2025");

db::ConnectionSettings folderSettings(const QString &folder)
{
    db::ConnectionSettings settings = db::ConnectionSettings::defaults();
    settings.backend = db::Backend::SQLite;
    settings.dataDir = folder;
    return settings;
}

// The data files' contents, to tell that nothing was written (a write goes to the write-ahead log
// first).
QByteArray fingerprint(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const char *name : {"payroll.sqlite", "payroll.sqlite-wal", "password.sqlite", "password.sqlite-wal"}) {
        QFile file(QDir(folder).filePath(QString::fromLatin1(name)));
        if (file.open(QIODevice::ReadOnly))
            hash.addData(file.readAll());
    }
    return hash.result();
}

} // namespace

class ReadOnlyStartTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        testenv::useOwnSettingsFolder();
        testusers::useCheapPasswordHashes();
    }

    void nothingIsWritten_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("withUser");
        QTest::addColumn<bool>("behind");
        QTest::addColumn<bool>("connects");
        QTest::addColumn<QString>("status");
        // No first-start page: the administrator is entered in the program that works there.
        QTest::newRow("no user yet") << "nouser" << false << false << false
                                     << "No user exists yet, and this program only reads the data";
        // A clerk logs in; an old work row of an ended program stays for the working program.
        QTest::newRow("a user and old work rows") << "olduser" << true << false << true << "(read-only)";
        // A database one migration behind this program is not upgraded.
        QTest::newRow("a migration behind") << "behind" << true << true << false
                                            << "The databases need an upgrade by this program";
    }

    void nothingIsWritten()
    {
        QFETCH(QString, folder);
        QFETCH(bool, withUser);
        QFETCH(bool, behind);
        QFETCH(bool, connects);
        QFETCH(QString, status);
        const QString path = m_dir.filePath(folder);
        QVERIFY(QDir().mkpath(path));
        {
            db::Db data(folderSettings(path));
            database::prepareDatabases(data);
            if (withUser) {
                const login::UserRecord admin = testusers::userRecord(
                    QStringLiteral("ADMIN"), QStringLiteral("Cruz"), QStringLiteral("Juan"), QString(), QStringLiteral("AS"),
                    QStringLiteral("30"));
                QVERIFY(login::UserStore(data).createFirstAdministrator(admin, kPassword));
            }
            // Work rows of an export that ended three days ago.
            data.execute(QStringLiteral("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, CreatedAt) VALUES "
                                        "('elsewhere|1|x', 1, 'old', ?)"),
                         {QDateTime::currentDateTimeUtc().addDays(-3)});
            if (behind)
                data.execute(QStringLiteral("DELETE FROM main.tbcSchemaVersion WHERE Version = "
                                            "(SELECT MAX(Version) FROM main.tbcSchemaVersion)"));
        }
        const QByteArray before = fingerprint(path);

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("READONLYSTART_HOLDER"), path);
        QProcess holder;
        holder.setProcessEnvironment(env);
        QByteArray output;
        connect(&holder, &QProcess::readyReadStandardOutput, this, [&] { output += holder.readAllStandardOutput(); });
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(output.contains("CLAIMED") || holder.state() == QProcess::NotRunning, 30000);
        QCOMPARE(holder.state(), QProcess::Running);

        bool preparedReadOnly = false;
        {
            LoginDialog dialog(
                folderSettings(path),
                [&](db::Db &d) {
                    preparedReadOnly = d.readOnly();
                    return database::prepareDatabases(d);
                },
                {});
            FakeMessages messages;
            messages.expectAny(ui::vbYes); // "... is in use by another program ... read-only?"
            QCOMPARE(dialog.connectToData(false), connects);
            // Enter on the question goes on read-only: the first button is the default.
            QVERIFY(!messages.shown().isEmpty());
            QCOMPARE(messages.shown().first().buttons, ui::vbYesNo + ui::vbExclamation);
            QVERIFY(dialog.readOnlyWanted());
            QVERIFY(!dialog.quitting());
            QCOMPARE(dialog.page(), LoginDialog::Page::Login);
            auto *label = dialog.findChild<QLabel *>(QStringLiteral("lblStatus"));
            QVERIFY2(label->text().contains(status), qPrintable(label->text()));
            QVERIFY(preparedReadOnly);
            if (connects) {
                dialog.findChild<QLineEdit *>(QStringLiteral("txtUserCode"))->setText(QStringLiteral("admin"));
                dialog.findChild<QLineEdit *>(QStringLiteral("txtPassword"))->setText(kPassword);
                dialog.findChild<QPushButton *>(QStringLiteral("cmdLogin"))->click();
                QCOMPARE(dialog.result(), int(QDialog::Accepted));
                QCOMPARE(dialog.user().code, QStringLiteral("ADMIN"));
                // A run or an accumulation asked of this program is refused before anything is
                // written, the lock row included; the clerk is told that nothing was done.
                const std::unique_ptr<db::Db> data = dialog.takeConnection();
                data->setContext({QStringLiteral("ADMIN"), QString()});
                const std::unique_ptr<db::Db> sibling = data->openSibling();
                QVERIFY(sibling->readOnly());
                const struct {
                    const char *lock;
                    const char *caption;
                    const char *outcome;
                } actions[] = {{"RUN", "Payroll run", "Nothing was processed."},
                               {"ACCUMULATE", "Accumulation", "Nothing was accumulated."}};
                for (const auto &action : actions) {
                    try {
                        db::ActionLock lock(*data, QString::fromLatin1(action.lock), QString::fromLatin1(action.caption));
                        QFAIL("the lock was taken in a program that only reads");
                    } catch (const db::Refusal &refusal) {
                        QVERIFY2(refusal.text().startsWith(QString::fromLatin1(action.caption)), qPrintable(refusal.text()));
                        QVERIFY2(refusal.text().contains(QStringLiteral("read-only")), qPrintable(refusal.text()));
                        QVERIFY2(refusal.text().endsWith(QString::fromLatin1(action.outcome)), qPrintable(refusal.text()));
                    }
                }
                QVERIFY(data->query(QStringLiteral("SELECT LockName FROM tbcActionLock")).isEmpty());
            }
        }
        // The folder was held the whole time; the holder ends when told to (its input closed).
        QCOMPARE(holder.state(), QProcess::Running);
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished());
        QCOMPARE(holder.exitStatus(), QProcess::NormalExit);
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(fingerprint(path), before);
    }
};

// The program that works in the folder: claims it and holds it until its input ends (the test
// closes it, or the test is gone).
static int holdTheReadOnlyFolder(const QString &folder)
{
    db::Db holder(folderSettings(folder));
    if (!holder.claimDataFolder())
        return 2;
    std::fputs("CLAIMED\n", stdout);
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}

int PAYROLL_TEST_ENTRY(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("READONLYSTART_HOLDER")) {
        QCoreApplication app(argc, argv);
        return holdTheReadOnlyFolder(qEnvironmentVariable("READONLYSTART_HOLDER"));
    }
    QApplication app(argc, argv);
    ReadOnlyStartTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "readonlystart_test.moc"
