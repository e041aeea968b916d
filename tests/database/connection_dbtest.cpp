/*
 * Opens one connection on the backend that testenv selects and runs a query needing no table, so a
 * failure points to the driver or server, not the schema.
 */
#include "support/testenv.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// Proves that both database drivers are there and that the test server answers.
class ConnectionTest : public QObject {
    Q_OBJECT

private slots:
    void selectOne()
    {
        QSqlDatabase db;
        if (testenv::onPostgres()) {
            const auto server = testenv::pgServer();
            // QSKIP returns from the test, so server is dereferenced below only when it is set.
            if (!server)
                QSKIP("PAYROLL_TEST_PG is not set: no PostgreSQL server for this run");
            db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("smoke"));
            db.setHostName(server->host);
            db.setPort(server->port);
            db.setUserName(server->user);
            db.setDatabaseName(server->database);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("smoke"));
            db.setDatabaseName(QStringLiteral(":memory:"));
        }
        // addDatabase does not fail on a missing driver; that shows up here, in open().
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        QSqlQuery query(db);
        QVERIFY2(query.exec(QStringLiteral("SELECT 1")), qPrintable(query.lastError().text()));
        // A fresh result stands before its first row, so value(0) needs this step.
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 1);
    }
};

QTEST_GUILESS_MAIN(ConnectionTest)
#include "connection_dbtest.moc"
