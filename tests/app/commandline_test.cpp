/*
 * Runs the built program as a child process inside a temporary home and checks its exit code, its
 * output and the files it leaves. One table of command lines covers help, version and rejected
 * arguments, after which no file may exist; two further tests go on to real SQLite databases. The
 * home is shared, so it is emptied before each test function and each table row, and the files
 * counted afterwards come from that row's run alone.
 */
#include "platform/db/db.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The program's command line, as a user types it: what it prints, its exit code, and that nothing is
// created before the arguments are understood. The real program runs, without a display.
class CommandLineTest : public QObject {
    Q_OBJECT

    struct Run {
        // Stays -1 when the program did not start, timed out or crashed; no test expects that
        // value.
        int exitCode = -1;
        QString out;
        QString err;
    };

    QTemporaryDir m_home;

    Run run(QStringList arguments)
    {
        const QString dataDir = m_home.filePath("data-dir");
        for (QString &a : arguments)
            a.replace("<DIR>", dataDir);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A display or Qt platform inherited from the test's own environment would hide a program
        // that needs one just to read its arguments.
        env.remove("DISPLAY");
        env.remove("WAYLAND_DISPLAY");
        env.remove("QT_QPA_PLATFORM");
        // With these folders under the temporary home, files written to the default places are
        // seen by filesLeft(), and the user's own settings stay out of the test.
        env.insert("XDG_DATA_HOME", m_home.filePath("xdg-data"));
        env.insert("XDG_CONFIG_HOME", m_home.filePath("xdg-config"));
        env.insert("HOME", m_home.path());
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(QUORVEL_PROGRAM), arguments);
        // Also false when the program could not be started. The second wait lets a killed process
        // end before QProcess is destroyed.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        // exitCode() means something only after a normal exit, so a crash is reported as -1.
        return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromLocal8Bit(p.readAllStandardOutput()),
                QString::fromLocal8Bit(p.readAllStandardError())};
    }

    // Every file below the test's home: what a run left behind.
    QStringList filesLeft() const
    {
        QStringList files;
        QDirIterator it(m_home.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

private slots:
    void init()
    {
        // An invalid QTemporaryDir has an empty path, which QDir takes as the current directory.
        // QVERIFY returns here on failure, before the next line could delete that.
        QVERIFY(m_home.isValid());
        QDir(m_home.path()).removeRecursively();
        // removeRecursively() deletes the home itself along with its contents.
        QVERIFY(QDir().mkpath(m_home.path()));
    }

    void arguments_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out"); // the first line of standard output
        QTest::addColumn<QString>("err"); // the first line of standard error
        const QString usage = "Usage: quorvel [options]";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << usage << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << usage << "";
        QTest::newRow("help among others") << QStringList{"--init-only", "--help"} << 0 << usage << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "Quorvel " PROJECT_VERSION_TEXT << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "" << "quorvel: Unknown option 'bogus'.";
        QTest::newRow("unknown option with --init-only")
            << QStringList{"--init-only", "--bogus"} << 2 << "" << "quorvel: Unknown option 'bogus'.";
        QTest::newRow("stray word") << QStringList{"--init-only", "payroll"} << 2 << ""
                                    << "quorvel: unexpected argument 'payroll'.";
        QTest::newRow("a folder without its option") << QStringList{"--data-dir"} << 2 << ""
                                                      << "quorvel: Missing value after '--data-dir'.";
        QTest::newRow("demo size without --demo") << QStringList{"--demo-employees", "50"} << 2 << ""
                                                  << "quorvel: --demo-employees goes with --demo.";
        // 0 is a whole number but below 12. The folder is a valid one, so the size alone is what
        // gets the line refused.
        QTest::newRow("demo of no employees")
            << QStringList{"--init-only", "--demo", "--demo-employees", "0", "--data-dir", "<DIR>"} << 2 << ""
            << "quorvel: --demo-employees takes a whole number from 12 to 100000, not '0'.";
        // The value ends in a capital letter O, not a zero, so it does not read as 50.
        QTest::newRow("demo size not a number")
            << QStringList{"--init-only", "--demo", "--demo-employees", "5O"} << 2 << ""
            << "quorvel: --demo-employees takes a whole number from 12 to 100000, not '5O'.";
        QTest::newRow("two places for the data")
            << QStringList{"--init-only", "--data-dir", "<DIR>", "--server", "postgresql://clerk@db1/payroll"} << 2
            << "" << "quorvel: --data-dir and --server name two places for the data; give one.";
    }

    void arguments()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const Run r = run(arguments);
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(r.out.section('\n', 0, 0), out);
        QCOMPARE(r.err.section('\n', 0, 0), err);
        if (exitCode == 2)
            QCOMPARE(r.err.section('\n', 1, 1), QString("Usage: quorvel [options]"));
        // Nothing was created: no database, no settings.
        QCOMPARE(filesLeft(), QStringList());
    }

    // Understood arguments go on: the databases are made in the folder named.
    void initOnlyMakesTheDatabases()
    {
        const Run r = run({"--init-only", "--data-dir", "<DIR>"});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.startsWith("Databases: SQLite in " + m_home.filePath("data-dir")), qPrintable(r.out));
        QVERIFY(QFileInfo::exists(m_home.filePath("data-dir/payroll.sqlite")));
    }

    // A start that moves or makes anything says what, and only one that does nothing says the
    // databases are up to date: a site set for several companies while its employees are stored under
    // none has them moved to its first company, by table.
    void initOnlySaysWhatTheStartMoved()
    {
        // The first run creates the tables that the statements below write to.
        QCOMPARE(run({"--init-only", "--data-dir", "<DIR>"}).exitCode, 0);
        {
            // The block destroys this Db before the program is started again on the same folder.
            db::ConnectionSettings settings = db::ConnectionSettings::defaults();
            settings.backend = db::Backend::SQLite;
            settings.dataDir = m_home.filePath("data-dir");
            db::Db d(settings);
            // Two employees with an empty company code, together with the switch set to 1 below,
            // give the "2 to 01" expected from the next run.
            d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, CompanyCode) VALUES ('E001', 'CRUZ', 'ANA', ''), "
                      "('E002', 'LIM', 'BEN', '')");
            d.execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        }
        const Run moved = run({"--init-only", "--data-dir", "<DIR>"});
        QCOMPARE(moved.exitCode, 0);
        QVERIFY2(moved.out.contains("\nmoved the rows stored under no company to their companies (rows by table and company): "
                                   "tbcMaster: 2 to 01\n"),
                 qPrintable(moved.out));
        QVERIFY2(!moved.out.contains("up to date"), qPrintable(moved.out));
        // The second run left no rows to move, so the line after the "Databases:" line now reports
        // nothing done.
        const Run again = run({"--init-only", "--data-dir", "<DIR>"});
        QCOMPARE(again.out.section('\n', 1, 1), QString("The databases are up to date."));
    }
};

// Only a QCoreApplication is needed here: the program under test has its own process.
QTEST_GUILESS_MAIN(CommandLineTest)
#include "commandline_test.moc"
