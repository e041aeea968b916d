#include "database/schema/migrationlist.h"
#include "platform/db/worktables.h"
#include "session/periodlock.h"
#include "support/fakemessages.h"
#include "support/lockholder.h"
#include "support/testdatabase.h"

#include <QProcess>
#include <QtTest>

using namespace db;

namespace {

// The id of a process of this host that has ended.
qint64 startedAndEnded()
{
    QProcess p;
    p.start("true", {});
    if (!p.waitForStarted())
        return 0;
    const qint64 id = p.processId();
    p.waitForFinished();
    return ActionLock::processRunning(id) ? 0 : id;
}

void insertLock(Db &d, const QString &name, const QString &host, qint64 pid, qint64 ageSeconds)
{
    d.execute("INSERT INTO tbcActionLock (CompanyCode, LockName, HeldBy, Workstation, HeldSince, HostName, ProcessId) "
              "VALUES ('', ?, 'GONE', ?, ?, ?, ?)",
              {name, host, QDateTime::currentDateTimeUtc().addSecs(-ageSeconds), host, pid});
}

} // namespace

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
                QCOMPARE(r.text(), ActionLock::refusalText("Payroll run", *holder) + " Nothing was processed.");
                QVERIFY(!holder->stale);
            }
            tx.commit();
        }
        // Released: the second workstation takes it now, and another kind of lock never conflicts.
        ActionLock second(*m_second, "RUN", "Payroll run");
        ActionLock other(m_db->db(), "ACCUMULATE", "Accumulation");
        QCOMPARE(ActionLock::holder(m_db->db(), "", "RUN")->heldBy, QString("CLERK2"));
    }

    // A lock left by a program that died keeps nobody out, on either database, without a question:
    // on PostgreSQL nobody holds its advisory lock, on SQLite its process of this host is gone.
    void lockOfAProgramThatDiedIsTakenOver()
    {
        const qint64 ended = startedAndEnded();
        QVERIFY(ended > 0);
        QVERIFY(!ActionLock::processRunning(ended));
        QVERIFY(ActionLock::processRunning(QCoreApplication::applicationPid()));
        insertLock(m_db->db(), "ACCUMULATE", workstationName(), ended, 60);
        bool asked = false;
        {
            ActionLock taken(*m_second, "ACCUMULATE", "Accumulation", [&](const LockHolder &) { return asked = true; });
            const auto h = ActionLock::holder(m_db->db(), "", "ACCUMULATE");
            QCOMPARE(h->heldBy, QString("CLERK2"));
            QCOMPARE(h->processId, QCoreApplication::applicationPid());
            QCOMPARE(h->hostName, workstationName());
        }
        QVERIFY(!asked);
        QVERIFY(!ActionLock::holder(m_db->db(), "", "ACCUMULATE").has_value());
    }

    // A living holder keeps the lock, and the one refused is told who holds it.
    void livingHolderRefuses()
    {
        std::unique_ptr<Db> holderConnection;
        if (m_db->db().isPostgres()) {
            // The holder as another program has it: its advisory lock on a connection of its own.
            holderConnection = holdLockElsewhere(*m_db, "RUN", "GONE", "OTHERPC",
                                                 QDateTime::currentDateTimeUtc().addSecs(-13 * 3600));
        } else {
            insertLock(m_db->db(), "RUN", workstationName(), QCoreApplication::applicationPid(), 13 * 3600);
        }
        QVERIFY(ActionLock::holderAlive(*m_second, "", "RUN", *ActionLock::holder(*m_second, "", "RUN")));
        bool asked = false;
        try {
            ActionLock second(*m_second, "RUN", "Payroll run", [&](const LockHolder &) { return asked = true; });
            QFAIL("a living holder's lock was taken");
        } catch (const Refusal &r) {
            QCOMPARE(r.title(), QString("Quorvel"));
            QCOMPARE(r.text(), ActionLock::refusalText("Payroll run", *ActionLock::holder(*m_second, "", "RUN"))
                                  + " Nothing was processed.");
            QVERIFY2(r.text().startsWith("Payroll run is in progress by GONE since "), qPrintable(r.text()));
        }
        QVERIFY(!asked);
        QCOMPARE(ActionLock::holder(*m_second, "", "RUN")->heldBy, QString("GONE"));
        if (m_db->db().isPostgres()) {
            // The holder's connection ends without a word (a killed program): the lock is free.
            holderConnection.reset();
            QTRY_VERIFY(!ActionLock::holderAlive(*m_second, "", "RUN", *ActionLock::holder(*m_second, "", "RUN")));
            // The server notices the closed connection at once, or nearly.
            const auto takenOver = [&] {
                try {
                    ActionLock taken(*m_second, "RUN", "Payroll run");
                    return ActionLock::holder(m_db->db(), "", "RUN")->heldBy == u"CLERK2";
                } catch (const Refusal &) {
                    return false;
                }
            };
            QTRY_VERIFY2_WITH_TIMEOUT(takenOver(), "the lock of a closed connection was not taken over", 30000);
        }
    }

    // Another computer's lock (SQLite: its processes cannot be seen from here) is taken over only
    // after 12 hours, and only when the user agrees.
    void anotherHostsStaleLockIsTakenOverOnlyWhenAgreed()
    {
        if (m_db->db().isPostgres())
            QSKIP("PostgreSQL knows a living holder by its advisory lock");
        insertLock(m_db->db(), "RUN", "OTHERPC", 4242, 3600);
        bool asked = false;
        QVERIFY_THROWS_EXCEPTION(Refusal, ActionLock(*m_second, "RUN", "Payroll run", [&](const LockHolder &) {
            return asked = true;
        }));
        QVERIFY2(!asked, "a lock held for an hour was offered");
        m_db->db().execute("UPDATE tbcActionLock SET HeldSince = ?", {QDateTime::currentDateTimeUtc().addSecs(-13 * 3600)});

        // The program's own question, answered No: refused, the row as it was.
        db::installCalls(m_second.get());
        {
            FakeMessages messages;
            const LockHolder stale = *ActionLock::holder(*m_second, "", "RUN");
            QVERIFY(stale.stale);
            messages.expect(StaleLockQuestion("Payroll run", stale), 4 + 32 + 256, "Quorvel", 7);
            QVERIFY_THROWS_EXCEPTION(Refusal, TakeActionLock("RUN", "Payroll run"));
            QCOMPARE(ActionLock::holder(*m_second, "", "RUN")->heldBy, QString("GONE"));
            QVERIFY(StaleLockQuestion("Payroll run", stale).contains("GONE on OTHERPC"));
            // Yes takes it over.
            messages.expect(StaleLockQuestion("Payroll run", stale), 4 + 32 + 256, "Quorvel", 6);
            const auto taken = TakeActionLock("RUN", "Payroll run");
            QVERIFY(taken);
            QCOMPARE(ActionLock::holder(m_db->db(), "", "RUN")->heldBy, QString("CLERK2"));
        }
        db::installCalls(&m_db->db());
    }

    void staleLockIsTakenOverOnlyWhenAgreed()
    {
        if (m_db->db().isPostgres())
            QSKIP("PostgreSQL knows a living holder by its advisory lock");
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
        QVERIFY(workKey().startsWith(workKeyPrefix() + QString::number(QCoreApplication::applicationPid()) + '|'));
        QCOMPARE(workKey(), workKey());
    }

    // An export killed halfway leaves its rows; the next start on the same workstation removes
    // them. The rows of a program still running there, and another workstation's, stay.
    void startUpRemovesTheRowsOfAKilledExport()
    {
        QProcess ended;
        ended.start(QStringLiteral("true"));
        QVERIFY(ended.waitForStarted());
        const qint64 gone = ended.processId();
        QVERIFY(ended.waitForFinished());
        const QString here = workKeyPrefix();
        const QString killed = here + QString::number(gone) + "|K";
        const QString running = here + QString::number(QCoreApplication::applicationPid()) + "|R";
        const QString elsewhere = "ANOTHER-PC|" + QString::number(gone) + "|E";
        Db &d = m_db->db();
        for (const QString &key : {killed, running, elsewhere, workKey()}) {
            d.execute("INSERT INTO tbpReportWork (WorkKey, RowNo, Description) VALUES (?, 1, 'x')", {key});
            d.execute("INSERT INTO tbcDiskTemp (WorkKey, LineNo, LineText) VALUES (?, 1, 'x')", {key});
        }
        database::prepareDatabases(d);
        const QStringList kept{elsewhere, running, workKey()};
        for (const char *table : {"tbpReportWork", "tbcDiskTemp"}) {
            QStringList keys;
            const Rowset rows = d.query(QStringLiteral("SELECT WorkKey FROM %1").arg(QLatin1String(table)));
            for (int r = 0; r < rows.size(); ++r)
                keys << rows.text(r, 0);
            keys.sort();
            QStringList expected = kept;
            expected.sort();
            QCOMPARE(keys, expected);
        }
    }
};

QTEST_GUILESS_MAIN(ActionLockTest)
#include "actionlock_dbtest.moc"
