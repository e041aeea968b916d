// The triggers that record what a transaction changed of the pay are the database's own: one
// dropped or switched off by hand leaves a change of the pay unrecorded, and a half processed would
// stay processed over it. The start compares the triggers the database holds with those the program
// makes, the triggers themselves and not only their functions, and makes again what differs.

#include "database/schema/payinputchanges.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"

#include <QtTest>

namespace {

class PayInputTriggersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    // Each case takes one trigger away by hand (dropped, or disabled on PostgreSQL, which SQLite
    // cannot do), the functions and the other triggers as they were: the write it watches records
    // nothing. The next start makes it again, the write is recorded again, and the start after
    // that finds nothing to make.
    void aTriggerTakenAwayIsMadeAgainAtStart_data()
    {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("write");
        const QString rate = QStringLiteral("UPDATE tbcMaster SET MonthRate = 25000 WHERE Empnum = 'T001'");
        const QString hold = QStringLiteral("INSERT INTO tbcHoldSalary (Empnum, PayrollDate) VALUES ('T001', '2026-12-15')");
        QTest::newRow("the master's update trigger dropped")
            << QStringLiteral("DROP TRIGGER tbcmaster_pay_update")
            << QStringLiteral("DROP TRIGGER tbcmaster_pay_update ON tbcMaster") << QStringLiteral("tbcMaster") << rate;
        QTest::newRow("a hold's insert trigger dropped")
            << QStringLiteral("DROP TRIGGER tbcholdsalary_pay_insert")
            << QStringLiteral("DROP TRIGGER tbcholdsalary_pay_insert ON tbcHoldSalary") << QStringLiteral("tbcHoldSalary")
            << hold;
        QTest::newRow("the master's update trigger disabled")
            << QString() << QStringLiteral("ALTER TABLE tbcMaster DISABLE TRIGGER tbcmaster_pay_update")
            << QStringLiteral("tbcMaster") << rate;
    }
    void aTriggerTakenAwayIsMadeAgainAtStart()
    {
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QFETCH(QString, table);
        QFETCH(QString, write);
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        const QString takeAway = d.isPostgres() ? postgres : sqlite;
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
        QVERIFY(!database::syncPayInputTriggers(d));

        d.execute(takeAway);
        QCOMPARE(recorded(), 0);
        QVERIFY(database::syncPayInputTriggers(d));
        QCOMPARE(recorded(), watched);
        QVERIFY(!database::syncPayInputTriggers(d));
    }
};

} // namespace

QTEST_MAIN(PayInputTriggersTest)
#include "payinputtriggers_dbtest.moc"
