#include "platform/db/db.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <thread>

#include <grp.h>
#include <pwd.h>
#include <sys/types.h>
#include <unistd.h>

namespace {

// What opening the SQLite databases in `dataDir` is told ("" when they open).
QString openError(const QString &dataDir)
{
    db::ConnectionSettings settings = db::ConnectionSettings::defaults();
    settings.backend = db::Backend::SQLite;
    settings.dataDir = dataDir;
    try {
        db::Db database(settings);
    } catch (const db::DbError &e) {
        return QString::fromStdString(e.what());
    }
    return {};
}

// The user and group a child process runs as once it has given up root's rights.
struct Unprivileged {
    uid_t user = 65534;
    gid_t group = 65534;
};
Unprivileged unprivileged()
{
    Unprivileged u;
    if (const passwd *nobody = getpwnam("nobody")) {
        u.user = nobody->pw_uid;
        u.group = nobody->pw_gid;
    }
    return u;
}

} // namespace

// A data folder that cannot hold the databases is named with its cause in one plain sentence.
class DataFolderTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return QDir::toNativeSeparators(m_dir.filePath(name)); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QFile file(m_dir.filePath("notes.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(QDir().mkpath(m_dir.filePath("fine")));
    }

    void problems_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("problem");
        QTest::newRow("usable") << "fine"
                                << "";
        QTest::newRow("made when missing") << "new/data"
                                           << "";
        QTest::newRow("below a file") << "notes.txt/data"
                                      << "The data folder <notes.txt/data> cannot be made: <notes.txt> is a file, "
                                         "not a folder.";
        QTest::newRow("a file") << "notes.txt"
                                << "The data folder <notes.txt> is a file, not a folder.";
    }

    void problems()
    {
        QFETCH(QString, folder);
        QFETCH(QString, problem);
        problem.replace("<notes.txt/data>", path("notes.txt/data"));
        problem.replace("<notes.txt>", path("notes.txt"));
        QCOMPARE(openError(m_dir.filePath(folder)), problem);
    }

    // Rights only bind a user other than root: run as root (a container, a CI machine), the folder is
    // opened by a child process that has given up root's rights.
    void aFolderWithoutWriteRights()
    {
        const QString folder = m_dir.filePath("locked");
        QVERIFY(QDir().mkpath(folder));
        const QString expected =
            QString("The data folder %1 cannot be written: no permission to write there.").arg(path("locked"));
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        if (geteuid() != 0) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            QCOMPARE(openError(folder), expected);
            QFile::setPermissions(folder, owner);
            return;
        }
        QCOMPARE(::chown(QFile::encodeName(folder).constData(), unprivileged().user, unprivileged().group), 0);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(m_dir.path(), owner | QFileDevice::ExeOther); // the child reaches the folder
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DATAFOLDER_UNPRIVILEGED", folder);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished());
        QFile::setPermissions(m_dir.path(), owner);
        QCOMPARE(child.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()).trimmed(), expected);
    }

    // A second program in a folder another live program works in is told who holds it; read-only, it
    // reads and refuses every write with the clerk's message; once the holder is gone (killed, so
    // its lock file stays behind) the folder is claimed again.
    void oneProgramAtATime()
    {
        const QString folder = m_dir.filePath("shared");
        QVERIFY(QDir().mkpath(folder));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DATAFOLDER_CHILD", folder);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForStarted());
        QByteArray output;
        connect(&child, &QProcess::readyReadStandardOutput, this, [&] { output += child.readAllStandardOutput(); });
        QTRY_VERIFY_WITH_TIMEOUT(output.contains("CLAIMED") || child.state() == QProcess::NotRunning, 30000);
        QCOMPARE(child.state(), QProcess::Running);

        db::ConnectionSettings settings = db::ConnectionSettings::defaults();
        settings.backend = db::Backend::SQLite;
        settings.dataDir = folder;
        {
            db::Db second(settings);
            QString holder;
            QVERIFY(!second.claimDataFolder(&holder));
            QVERIFY2(holder.endsWith(QStringLiteral(", process %1").arg(child.processId())), qPrintable(holder));
            second.setReadOnly();
            QCOMPARE(second.query("SELECT COUNT(*) FROM notes").value(0, 0).toInt(), 1);
            try {
                second.execute("INSERT INTO notes (t) VALUES ('second')");
                QFAIL("a read-only connection wrote");
            } catch (const db::DbError &e) {
                QVERIFY2(QString::fromUtf8(e.what()).startsWith(QString::fromUtf8(db::Db::readOnlyText())), e.what());
            }
        }
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished());
        QVERIFY(QFile::exists(QDir(folder).filePath("quorvel.lock")));
        db::Db third(settings);
        QVERIFY(third.claimDataFolder());
        QCOMPARE(third.query("SELECT COUNT(*) FROM notes").value(0, 0).toInt(), 1);
    }
};

// The holder of oneProgramAtATime: opens the folder, claims it, writes a row and waits to be killed.
static int holdTheFolder(const QString &folder)
{
    db::ConnectionSettings settings = db::ConnectionSettings::defaults();
    settings.backend = db::Backend::SQLite;
    settings.dataDir = folder;
    db::Db holder(settings);
    if (!holder.claimDataFolder())
        return 2;
    holder.execute("CREATE TABLE notes (t TEXT)");
    holder.execute("INSERT INTO notes (t) VALUES ('first')");
    std::fputs("CLAIMED\n", stdout);
    std::fflush(stdout);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    return 1;
}

// The child of aFolderWithoutWriteRights: gives up root's rights, then prints what opening the folder
// is told.
static int openWithoutRoot(int argc, char **argv, const QByteArray &folder)
{
    const Unprivileged u = unprivileged();
    if (setgroups(0, nullptr) != 0 || setgid(u.group) != 0 || setuid(u.user) != 0 || geteuid() == 0)
        return 3;
    QCoreApplication app(argc, argv);
    std::fputs(qPrintable(openError(QFile::decodeName(folder)) + QLatin1Char('\n')), stdout);
    return 0;
}

int PAYROLL_TEST_ENTRY(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("DATAFOLDER_UNPRIVILEGED"))
        return openWithoutRoot(argc, argv, qgetenv("DATAFOLDER_UNPRIVILEGED"));
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("DATAFOLDER_CHILD"))
        return holdTheFolder(qEnvironmentVariable("DATAFOLDER_CHILD"));
    DataFolderTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "datafolder_test.moc"
