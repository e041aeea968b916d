#include "database/schema/migrationlist.h"
#include "platform/db/worktables.h"
#include "support/testdatabase.h"

#include <QtTest>

using namespace db;

// Two workstations on one database: the second is told who runs a long action and since when.
class ActionLockTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<Db> m_second;

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    void init()
    {
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        m_db->db().setContext({"CLERK1", ""});
        m_second = m_db->connect();
        m_second->setContext({"CLERK2", ""});
    }

    void cleanup()
    {
        m_second.reset();
        m_db.reset();
    }

    void secondWorkstationIsToldWho()
    {
        {
            ActionLock held(m_db->db(), "run", "Payroll run");
            // The first workstation's action holds a write transaction meanwhile.
            Transaction tx(m_db->db());
            m_db->db().execute("INSERT INTO tbhAuditLog (UserID, Action) VALUES ('CLERK1', 'test')");
            try {
                ActionLock second(*m_second, "RUN", "Payroll run");
                QFAIL("the second workstation got the lock");
            } catch (const Refusal &r) {
                QCOMPARE(r.title(), QString("Quorvel"));
                QVERIFY2(r.text().startsWith("Payroll run is in progress by CLERK1 since "), qPrintable(r.text()));
                const auto holder = ActionLock::holder(*m_second, "", "RUN");
                QVERIFY(holder.has_value());
                QVERIFY(qAbs(holder->since.secsTo(QDateTime::currentDateTimeUtc())) < 120);
                QCOMPARE(r.text(), ActionLock::refusalText("Payroll run", *holder));
                QVERIFY(!holder->stale);
            }
            tx.commit();
        }
        // Released: the second workstation takes it now, and another kind of lock never conflicts.
        ActionLock second(*m_second, "RUN", "Payroll run");
        ActionLock other(m_db->db(), "ACCUMULATE", "Accumulation");
        QCOMPARE(ActionLock::holder(m_db->db(), "", "RUN")->heldBy, QString("CLERK2"));
    }

    void staleLockIsTakenOverOnlyWhenAgreed()
    {
        m_db->db().execute("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, Workstation, HeldSince) "
                           "VALUES ('', 'YEAREND', 'GONE', 'PC9', ?)",
                           {QDateTime::currentDateTimeUtc().addSecs(-13 * 3600)});
        bool asked = false;
        QVERIFY_THROWS_EXCEPTION(Refusal, ActionLock(*m_second, "YEAREND", "Year end", [&](const LockHolder &h) {
            asked = true;
            return h.heldBy == "NOBODY";
        }));
        QVERIFY(asked);
        {
            ActionLock taken(*m_second, "YEAREND", "Year end", [](const LockHolder &h) { return h.stale; });
            QCOMPARE(ActionLock::holder(m_db->db(), "", "YEAREND")->heldBy, QString("CLERK2"));
        }
        QVERIFY(!ActionLock::holder(m_db->db(), "", "YEAREND").has_value());
    }

    void startUpPurgesStaleRows()
    {
        const QDateTime now = QDateTime::currentDateTimeUtc();
        Db &d = m_db->db();
        d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, HeldSince) VALUES ('', 'RUN', 'A', ?)",
                  {now.addSecs(-13 * 3600)});
        d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, HeldSince) VALUES ('', 'RETRO', 'B', ?)",
                  {now.addSecs(-3600)});
        d.execute("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, CreatedAt) VALUES ('OLD', 1, 'x', ?)",
                  {now.addDays(-3)});
        d.execute("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText, CreatedAt) VALUES (?, 1, 'y', ?)",
                  {workKey(), now});
        purgeStaleRows(d);
        // Locks stay, stale or not: a stale one is taken over by the next action that asks for it.
        QCOMPARE(d.query("SELECT LockName FROM tbcActionLock").size(), 2);
        QCOMPARE(d.query("SELECT LineText FROM tbcDiskTemp").size(), 1);
        QCOMPARE(workKey().size(), 32);
        QCOMPARE(workKey(), workKey());
    }
};

QTEST_GUILESS_MAIN(ActionLockTest)
#include "actionlock_dbtest.moc"
