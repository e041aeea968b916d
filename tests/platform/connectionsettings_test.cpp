#include "platform/db/connectionsettings.h"

#include <QtTest>

using db::ConnectionSettings;

class ConnectionSettingsTest : public QObject {
    Q_OBJECT

private slots:
    void serverUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("described");
        QTest::newRow("full") << "postgresql://clerk@db1:5434/payroll" << true << "PostgreSQL clerk@db1:5434/payroll";
        QTest::newRow("default port") << "postgresql://clerk@db1/payroll" << true << "PostgreSQL clerk@db1:5432/payroll";
        QTest::newRow("postgres scheme") << "postgres://clerk@db1/payroll" << true << "PostgreSQL clerk@db1:5432/payroll";
        QTest::newRow("socket folder") << "postgresql://clerk@%2Ftmp%2Fpg:5433/payroll" << true << "PostgreSQL clerk@/tmp/pg:5433/payroll";
        QTest::newRow("password refused") << "postgresql://clerk:secret@db1/payroll" << false << "";
        QTest::newRow("no database") << "postgresql://clerk@db1" << false << "";
        QTest::newRow("other scheme") << "mysql://clerk@db1/payroll" << false << "";
        QTest::newRow("not a url") << "db1" << false << "";
    }

    void serverUrl()
    {
        QFETCH(QString, url);
        QFETCH(bool, ok);
        QFETCH(QString, described);
        QString error;
        const auto s = ConnectionSettings::fromServerUrl(url, &error);
        QCOMPARE(s.has_value(), ok);
        if (ok) {
            QCOMPARE(s->describe(), described);
            QVERIFY(!s->describe().contains("secret"));
        } else {
            QVERIFY(!error.isEmpty());
            QVERIFY(!error.contains("secret"));
        }
    }

    void arguments()
    {
        QString error;
        const ConnectionSettings base = ConnectionSettings::defaults();
        auto s = ConnectionSettings::fromArguments({"quorvel", "--data-dir", "/tmp/x"}, base, &error);
        QVERIFY(s);
        QCOMPARE(s->backend, db::Backend::SQLite);
        QCOMPARE(s->dataDir, QString("/tmp/x"));
        // A folder typed relative to where the program starts is kept whole: started from another
        // folder, the program still opens (and writes beside) the same databases.
        s = ConnectionSettings::fromArguments({"quorvel", "--data-dir", "d1"}, base, &error);
        QVERIFY(s);
        QCOMPARE(s->dataDir, QDir::current().absoluteFilePath(QStringLiteral("d1")));

        qputenv("PGPASSWORD", "pw");
        s = ConnectionSettings::fromArguments({"quorvel", "--server", "postgresql://u@h:1/d", "--demo"}, base, &error);
        QVERIFY(s);
        QCOMPARE(s->backend, db::Backend::PostgreSQL);
        QCOMPARE(s->password, QString("pw"));
        qunsetenv("PGPASSWORD");

        QVERIFY(!ConnectionSettings::fromArguments({"quorvel", "--data-dir"}, base, &error));
        QCOMPARE(error, QString("--data-dir needs a value."));
        s = ConnectionSettings::fromArguments({"quorvel"}, base, &error);
        QCOMPARE(s->dataDir, base.dataDir);
    }

    // The files the program makes go beside the SQLite databases it was started on; a server or a
    // private in-memory pair has no folder of its own, and the user's data folder takes them.
    void filesFolder()
    {
        ConnectionSettings folder;
        folder.dataDir = QStringLiteral("/srv/payroll-data");
        QCOMPARE(folder.filesFolder(), QStringLiteral("/srv/payroll-data"));
        ConnectionSettings relative;
        relative.dataDir = QStringLiteral("d1");
        QCOMPARE(relative.filesFolder(), QDir::current().absoluteFilePath(QStringLiteral("d1")));
        const QString user = ConnectionSettings::defaults().dataDir;
        ConnectionSettings memory;
        memory.dataDir = QStringLiteral(":memory:");
        QCOMPARE(memory.filesFolder(), user);
        ConnectionSettings server;
        server.backend = db::Backend::PostgreSQL;
        QCOMPARE(server.filesFolder(), user);
        db::setSessionSettings(folder);
        QCOMPARE(db::sessionFilesFolder(), QStringLiteral("/srv/payroll-data"));
        db::setSessionSettings(server);
        QCOMPARE(db::sessionFilesFolder(), user);
    }
};

QTEST_GUILESS_MAIN(ConnectionSettingsTest)
#include "connectionsettings_test.moc"
