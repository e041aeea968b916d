// The copy of the databases offered before the year end: on SQLite two files that open as a data
// folder with everything in them; on PostgreSQL a pg_dump archive.

#include "platform/db/backup.h"
#include "support/testdatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace db;

class BackupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    const QDateTime m_when{QDate(2025, 12, 31), QTime(17, 45, 9)};

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void init()
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        m_db->db().execute(QStringLiteral("UPDATE tbcCompanySetup SET CompanyName = 'Ospital ng Parañaque'"));
        m_db->db().execute(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, DepartmentID) VALUES ('CLERK', '30')"));
    }

    void cleanup() { m_db.reset(); }

    void copyOfBothDatabases()
    {
        Db &d = m_db->db();
        QVERIFY(canBackUp(d));
        QTemporaryDir folder;
        if (d.isPostgres()) {
            if (pgDumpProgram().isEmpty())
                QSKIP("pg_dump is not on this computer's PATH");
            const QStringList files = backUpDatabases(d, folder.path(), m_when);
            QCOMPARE(files, QStringList{folder.filePath(QStringLiteral("payroll-20251231-174509.dump"))});
            QFile archive(files.front());
            QVERIFY(archive.open(QIODevice::ReadOnly));
            QCOMPARE(archive.read(5), QByteArray("PGDMP"));
            return;
        }
        const QStringList files = backUpDatabases(d, folder.path(), m_when);
        QCOMPARE(files, (QStringList{folder.filePath(QStringLiteral("payroll-20251231-174509.sqlite")),
                                     folder.filePath(QStringLiteral("password-20251231-174509.sqlite"))}));

        // The two files are a data folder of their own.
        QTemporaryDir restored;
        QVERIFY(QFile::copy(files.at(0), restored.filePath(QStringLiteral("payroll.sqlite"))));
        QVERIFY(QFile::copy(files.at(1), restored.filePath(QStringLiteral("password.sqlite"))));
        ConnectionSettings settings;
        settings.backend = Backend::SQLite;
        settings.dataDir = restored.path();
        Db copy(settings);
        QCOMPARE(copy.query(QStringLiteral("SELECT CompanyName FROM tbcCompanySetup")).value(0, 0).toString(),
                 QStringLiteral("Ospital ng Parañaque"));
        QCOMPARE(copy.query(QStringLiteral("SELECT EmployeeID FROM password.tbPasswordMain")).value(0, 0).toString(),
                 QStringLiteral("CLERK"));
        QCOMPARE(copy.query(QStringLiteral("SELECT COUNT(*) FROM tbcSchemaVersion")).value(0, 0).toInt(),
                 d.query(QStringLiteral("SELECT COUNT(*) FROM tbcSchemaVersion")).value(0, 0).toInt());
    }

    void refusals()
    {
        Db &d = m_db->db();
        if (d.isPostgres() && pgDumpProgram().isEmpty())
            QSKIP("pg_dump is not on this computer's PATH");
        QTemporaryDir folder;
        // Nothing is overwritten: a second copy of the same second is refused, the first stays whole.
        const QStringList files = backUpDatabases(d, folder.path(), m_when);
        const qint64 size = QFileInfo(files.front()).size();
        QVERIFY_THROWS_EXCEPTION(DbError, backUpDatabases(d, folder.path(), m_when));
        QCOMPARE(QFileInfo(files.front()).size(), size);
        // A folder that is not there, or a file given as the folder.
        QVERIFY_THROWS_EXCEPTION(DbError, backUpDatabases(d, folder.filePath(QStringLiteral("missing")), m_when));
        QVERIFY_THROWS_EXCEPTION(DbError, backUpDatabases(d, files.front(), m_when.addSecs(1)));
        QVERIFY_THROWS_EXCEPTION(DbError, backUpDatabases(d, QString(), m_when.addSecs(1)));
        // Not inside a transaction.
        Transaction tx(d);
        QVERIFY_THROWS_EXCEPTION(DbError, backUpDatabases(d, folder.path(), m_when.addSecs(2)));
    }
};

QTEST_GUILESS_MAIN(BackupTest)
#include "backup_dbtest.moc"
