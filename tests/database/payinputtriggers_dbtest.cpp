// The triggers that record what a transaction changed of the pay are the database's own: one
// dropped, switched off or replaced by hand leaves a change of the pay unrecorded, and a half
// processed would stay processed over it. The start compares what the triggers and their functions
// the database holds do with what the program makes, makes again what differs, and says so.

#include "database/schema/migrationlist.h"
#include "database/schema/payinputchanges.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"

#include <QtTest>

namespace {

class PayInputTriggersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    // Each case takes one trigger away by hand (dropped, disabled on PostgreSQL, which SQLite cannot
    // do, or replaced by one that records nothing: a function made again by CREATE OR REPLACE keeps
    // the comment it was made with), the functions and the other triggers as they were: the write it
    // watches records nothing. The next start makes it again and says so, the write is recorded
    // again, and the start after that finds nothing to make.
    void aTriggerTakenAwayIsMadeAgainAtStart_data()
    {
        QTest::addColumn<QStringList>("sqlite");
        QTest::addColumn<QStringList>("postgres");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("write");
        const QString rate = QStringLiteral("UPDATE tbcMaster SET MonthRate = 25000 WHERE Empnum = 'T001'");
        const QString hold = QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate) VALUES ('T001', '2026-12-15')");
        const auto recordsNothing = [](const QString &function) {
            return QStringList{QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ "
                                              "BEGIN RETURN NULL; END $body$")
                                   .arg(function)};
        };
        const QStringList masterUpdateRemade{QStringLiteral("DROP TRIGGER tbcmaster_pay_update"),
                                             QStringLiteral("CREATE TRIGGER tbcmaster_pay_update AFTER UPDATE ON tbcMaster "
                                                            "BEGIN SELECT 1; END")};
        QTest::newRow("the master's update trigger dropped")
            << QStringList{QStringLiteral("DROP TRIGGER tbcmaster_pay_update")}
            << QStringList{QStringLiteral("DROP TRIGGER tbcmaster_pay_update ON tbcMaster")} << QStringLiteral("tbcMaster")
            << rate;
        QTest::newRow("a hold's insert trigger dropped")
            << QStringList{QStringLiteral("DROP TRIGGER tbcholdsalary_pay_insert")}
            << QStringList{QStringLiteral("DROP TRIGGER tbcholdsalary_pay_insert ON tbcHoldSalary")}
            << QStringLiteral("tbcHoldSalary") << hold;
        QTest::newRow("the master's update trigger disabled")
            << QStringList() << QStringList{QStringLiteral("ALTER TABLE tbcMaster DISABLE TRIGGER tbcmaster_pay_update")}
            << QStringLiteral("tbcMaster") << rate;
        QTest::newRow("the master's update function replaced")
            << masterUpdateRemade << recordsNothing(QStringLiteral("pay_input_change_tbcmaster_update"))
            << QStringLiteral("tbcMaster") << rate;
        QTest::newRow("a hold's statement function replaced")
            << QStringList{QStringLiteral("DROP TRIGGER tbcholdsalary_pay_insert"),
                           QStringLiteral("CREATE TRIGGER tbcholdsalary_pay_insert AFTER INSERT ON tbcHoldSalary BEGIN "
                                          "SELECT 1; END")}
            << recordsNothing(QStringLiteral("pay_input_change_tbcholdsalary")) << QStringLiteral("tbcHoldSalary") << hold;
        QTest::newRow("the master's update trigger replaced")
            << masterUpdateRemade
            << QStringList{QStringLiteral("CREATE OR REPLACE TRIGGER tbcmaster_pay_update AFTER UPDATE ON tbcMaster FOR EACH "
                                          "ROW WHEN (false) EXECUTE FUNCTION pay_input_change_tbcmaster_update()")}
            << QStringLiteral("tbcMaster") << rate;
    }
    void aTriggerTakenAwayIsMadeAgainAtStart()
    {
        QFETCH(QStringList, sqlite);
        QFETCH(QStringList, postgres);
        QFETCH(QString, table);
        QFETCH(QString, write);
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        const QStringList takeAway = d.isPostgres() ? postgres : sqlite;
        if (takeAway.isEmpty())
            QSKIP("not on this database");
        d.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, MonthRate) VALUES ('T001', 'TORRES', 20000)"));
        d.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
        // What the write records, the transaction rolled back.
        const auto recorded = [&] {
            db::Transaction tx(d);
            d.execute(write);
            const qint64 rows = d.query(QStringLiteral("SELECT COUNT(*) FROM tbhPayInputChange WHERE TableName = ?"), {table},
                                        {db::col("Rows", db::ColumnType::Integer)})
                                    .integer(0, 0);
            tx.rollback();
            return rows;
        };
        const qint64 watched = recorded();
        QVERIFY(watched > 0);
        QVERIFY(database::syncPayInputTriggers(d).isEmpty());

        for (const QString &statement : takeAway)
            d.execute(statement);
        QCOMPARE(recorded(), 0);
        const db::MigrationReport start = database::prepareDatabases(d);
        QCOMPARE(start.made.size(), 1);
        QVERIFY2(start.made.first().startsWith(QStringLiteral("made again the triggers of the record of changes, as the run's "
                                                              "list of inputs makes them (those the database held differed: ")),
                 qPrintable(start.made.first()));
        QVERIFY(!db::startReportText(start).isEmpty());
        QCOMPARE(recorded(), watched);
        QVERIFY(database::syncPayInputTriggers(d).isEmpty());
        QVERIFY(database::prepareDatabases(d).isEmpty());
    }
};

} // namespace

QTEST_MAIN(PayInputTriggersTest)
#include "payinputtriggers_dbtest.moc"
