#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"

#include <QtTest>

using namespace db;

// A PostgreSQL connection that the server closes (a restart, an administrator) is opened again: an
// action outside a transaction goes on as if nothing happened; one inside a transaction is told that
// it was not saved, keeps nothing, and the next action works.
class ReconnectTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Db> m_admin; // the other end: closes the first connection's server process

    qint64 backendOf(Db &d) { return d.query("SELECT pg_backend_pid()").value(0, 0).toLongLong(); }

    // The server ends the connection, as a restart does.
    void closeFromTheServer(Db &d)
    {
        const qint64 pid = backendOf(d);
        QVERIFY(m_admin->query("SELECT pg_terminate_backend(CAST(? AS INTEGER))", {pid}, {col("Done", ColumnType::Bool)})
                    .value(0, 0)
                    .toBool());
        // The server process is gone once the admin no longer sees it.
        QTRY_VERIFY2_WITH_TIMEOUT(m_admin->query("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = CAST(? AS INTEGER)",
                                                 {pid}, {col("N", ColumnType::Integer)})
                                          .value(0, 0)
                                          .toLongLong()
                                      == 0,
                                  "the server process did not end", 30000);
    }

    int rows(Db &d) { return static_cast<int>(d.query("SELECT LockName FROM tbcActionLock").size()); }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        if (TestDatabase::available() && qgetenv("PAYROLL_TEST_BACKEND") != "pg")
            QSKIP("a SQLite file has no connection to lose");
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        m_admin = m_db->connect();
    }

    void cleanup()
    {
        m_admin.reset();
        m_db.reset();
    }

    void outsideATransactionTheActionGoesOn()
    {
        Db &d = m_db->db();
        const qint64 before = backendOf(d);
        closeFromTheServer(d);
        QCOMPARE(d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName) VALUES ('', 'RUN')"), 1);
        QVERIFY(backendOf(d) != before);
        QCOMPARE(rows(*m_admin), 1);
        // A transaction after it works as well.
        closeFromTheServer(d);
        {
            Transaction tx(d);
            d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName) VALUES ('', 'RETRO')");
            tx.commit();
        }
        QCOMPARE(rows(*m_admin), 2);
    }

    void insideATransactionNothingIsKept()
    {
        Db &d = m_db->db();
        try {
            Transaction outer(d);
            d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName) VALUES ('', 'RUN')");
            Transaction inner(d);
            closeFromTheServer(d);
            try {
                d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName) VALUES ('', 'RETRO')");
                QFAIL("a statement of a lost transaction ran");
            } catch (const DbError &e) {
                QCOMPARE(QString(e.what()), QString(Db::lostText()));
            }
            // What the caller tries next inside the lost transaction does not run on its own.
            QVERIFY_THROWS_EXCEPTION(DbError, d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName) "
                                                        "VALUES ('', 'YEAREND')"));
            QVERIFY_THROWS_EXCEPTION(DbError, inner.commit());
            QVERIFY_THROWS_EXCEPTION(DbError, outer.commit());
        } catch (const DbError &e) {
            QFAIL(e.what());
        }
        QCOMPARE(d.transactionDepth(), 0);
        QCOMPARE(rows(*m_admin), 0);
        // The next action works on the new connection.
        QCOMPARE(d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName) VALUES ('', 'RUN')"), 1);
        QCOMPARE(rows(*m_admin), 1);
    }

    // A named statement of the program cut by the lost server tells the clerk what happened, not the
    // statement's name ("lock.state: The connection ...").
    void theClerkIsToldWithoutTheStatementsName()
    {
        Db &d = m_db->db();
        Transaction tx(d);
        closeFromTheServer(d);
        try {
            d.call(QStringLiteral("lock.state"), {QDate(2026, 3, 15), QStringLiteral("601")});
            QFAIL("a statement of a lost transaction ran");
        } catch (const DbError &e) {
            QCOMPARE(QString(e.what()), QString(Db::lostText()));
        }
    }

    // The server going away while a result is being read (its rows come one at a time) is the lost
    // server too: the run that read the employees tells the clerk that nothing of it was saved,
    // not the driver's words ("query: server closed the connection unexpectedly").
    void lostWhileTheRowsAreRead()
    {
        Db &d = m_db->db();
        Transaction tx(d);
        try {
            d.query(QStringLiteral("SELECT g, CASE WHEN g = 5000 THEN pg_terminate_backend(pg_backend_pid()) END FROM "
                                   "generate_series(1, 10000) g"));
            QFAIL("a result the server cut was read whole");
        } catch (const DbError &e) {
            QCOMPARE(QString(e.what()), QString(Db::lostText()));
        }
    }

    // A statement prepared before the connection was lost is prepared again on the new one.
    void aPreparedStatementOutlivesTheConnection()
    {
        Db &d = m_db->db();
        Statement insert = d.prepare("INSERT INTO tbcActionLock (CompanyCode, LockName) VALUES ('', ?)");
        QCOMPARE(insert.execute({QString("RUN")}), 1);
        closeFromTheServer(d);
        QCOMPARE(insert.execute({QString("RETRO")}), 1);
        QCOMPARE(rows(*m_admin), 2);
    }
};

QTEST_GUILESS_MAIN(ReconnectTest)
#include "reconnect_dbtest.moc"
