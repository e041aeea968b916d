// The accumulation refuses an employee whose pay was computed from inputs that changed since his run,
// with or without a mark of the change: every input of the run's list, column by column, changed for
// one employee (or for the company or the whole site) in a transaction that no mark followed, and the
// accumulation that comes next in it refuses naming him and accumulates nothing. The cases are the
// run's own list (runinputs.h): an input added to it later is changed here too, and a table of it
// that the demo holds no row of for the half fails until its fixture (support/runinputrows.h) gives it
// one.

#include "database/procedures/payinputs.h"
#include "database/procedures/registerall.h"
#include "database/schema/runinputs.h"
#include "payroll_run/payrollhalf.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "session/clscompanysetup.h"
#include "session/periodsteps.h"
#include "support/demosession.h"
#include "support/runinputrows.h"

#include <QtTest>

namespace {

using database::RunInput;

// The demo's year's last half: December 15 accumulated, December 31 entered.
const QDate kHalf(2026, 12, 31);

} // namespace

class RunInputDigestTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_database;

    db::Db &d() { return m_database->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        return d().query(sql, values, {db::col("n", db::ColumnType::Integer)}).integer(0, 0);
    }
    QString text(const QString &sql, const db::Values &values = {})
    {
        const db::Rowset r = d().query(sql, values, {db::col("t")});
        return r.isEmpty() ? QString() : r.text(0, 0);
    }

    // The arguments of Accumulate Data for the open half.
    db::Values accumulationArguments()
    {
        const clsCompanySetup &p = *gCompanySetup;
        return {p.GetCurrentPayrollDateByPass(), p.firstHalfActive() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                p.ProcessBonus, p.BonusSecondDate};
    }

    // The employees whose inputs changed since their run, as the accumulation compares them.
    QStringList changedSinceRun()
    {
        static const db::Signature signature{QStringLiteral("the comparison with the run"), {}, {}, QStringLiteral("period")};
        const QVariantList none;
        db::ProcedureContext c{d(), signature, none, d().context()};
        return database::period::runInputsChangedSinceRun(c, QString(), {});
    }

    // The refusal of the accumulation in the open transaction ('' when it accumulates).
    QString accumulationRefusal()
    {
        try {
            db::calls().exec(QStringLiteral("sp_Accumulation"), accumulationArguments());
        } catch (const db::Refusal &refusal) {
            return refusal.text();
        }
        return {};
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        // December 15 processed and accumulated; December 31 entered, processed.
        m_database = openDemoSession(12, QDate(2026, 12, 28));
        RunActiveHalf();
        MoveToNextHalf();
        enterDailyPaidDays(d(), QDate(2026, 12, 15), kHalf, true);
        exec(QStringLiteral("UPDATE tbcCompanySetup SET DataEntryStatus2 = 1"));
        gCompanySetup->RefreshCompany();
        addMissingRunInputRows(d(), kHalf);
        QVERIFY(processOpenHalf() > 0);
    }

    void cleanup() { m_database.reset(); }

    // Every column of every input the run reads, changed behind the marks' back.
    void everyInputTheRunReadsIsCompared()
    {
        QCOMPARE(gCompanySetup->GetCurrentPayrollDateByPass(), QStringLiteral("12/31/2026"));
        {
            // As the run left it, the half accumulates.
            db::Transaction tx(d());
            QCOMPARE(accumulationRefusal(), QString());
            tx.rollback();
        }
        QStringList failures;
        for (const RunInput &input : database::runInputs()) {
            const auto [key, owner] = runInputRowRead(d(), input, kHalf);
            if (key.isEmpty()) {
                failures << QStringLiteral("%1: no row of the half in the demo").arg(input.table);
                continue;
            }
            for (const QString &column : input.read + input.also + input.projectedTax) {
                const QString named = input.table + u'.' + column;
                const QString write = admittedRunInputWrite(d(), input.table, column, key);
                if (write.isEmpty()) {
                    failures << named + QStringLiteral(": no other value admitted");
                    continue;
                }
                db::Transaction tx(d());
                // Compared once before the change, as the run read it: what this connection keeps of
                // that reading is what the change must make it read again.
                if (!changedSinceRun().isEmpty()) {
                    failures << named + QStringLiteral(": changed before the change");
                    continue;
                }
                exec(write, {key});
                // No mark of the change is left: as a writer that records nothing.
                exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
                const QString refusal = accumulationRefusal();
                const QString expected = QStringLiteral("what the payroll is computed from changed for employee # %1")
                                             .arg(input.companyWide() ? QString() : owner + QStringLiteral(" after"));
                if (!refusal.contains(expected))
                    failures << named + QStringLiteral(": ") + (refusal.isEmpty() ? QStringLiteral("accumulated") : refusal);
                tx.rollback();
            }
        }
        for (const QString &failure : std::as_const(failures))
            qInfo().noquote() << failure;
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QStringLiteral("; "))));
    }

    // An employee's rate raised and committed with no mark left (a hole in the marks), by this program
    // or through another connection to the database (what this one read of the run is then read
    // again): the half stays processed, and Accumulate Data refuses him by name, accumulating
    // nothing, until the payroll is processed again; an accumulation made again then compares with
    // the half as the first left it.
    void aChangeWithoutAMarkIsRefusedUntilProcessedAgain_data()
    {
        QTest::addColumn<bool>("otherConnection");
        QTest::newRow("this program") << false;
        QTest::newRow("another connection") << true;
    }
    void aChangeWithoutAMarkIsRefusedUntilProcessedAgain()
    {
        QFETCH(bool, otherConnection);
        const QString e = text(QStringLiteral("SELECT MAX(Empnum) FROM tbpRunInputDigest WHERE PeriodDate = ?"), {kHalf});
        QVERIFY(!e.isEmpty());
        {
            const std::unique_ptr<db::Db> other = otherConnection ? m_database->connect() : nullptr;
            db::Db &writer = other ? *other : d();
            db::Transaction tx(writer);
            writer.execute(QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate + 1000, DayRate = DayRate + 50 WHERE "
                                          "Empnum = ?"),
                           {e});
            writer.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
            tx.commit();
        }
        gCompanySetup->RefreshCompany();
        QCOMPARE(text(QStringLiteral("SELECT CAST(DataProcessStatus2 AS TEXT) FROM tbcCompanySetup")), QStringLiteral("1"));
        try {
            AccumulateActiveHalf();
            QFAIL("accumulated a half whose pay no longer follows what it is computed from");
        } catch (const db::Refusal &refusal) {
            QVERIFY2(refusal.text().startsWith(QStringLiteral("The pay for 12/31/2026 is out of date: what the payroll is "
                                                              "computed from changed for employee # %1 after it was "
                                                              "processed. Process the payroll again first (Activities > "
                                                              "Process Payroll).")
                                                   .arg(e)),
                     qPrintable(refusal.text()));
        }
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE PeriodDate = ? AND AccumulatedAt IS NOT NULL"), {kHalf}), 0);
        QCOMPARE(integer(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?"), {kHalf}), 0);

        // Processed again, with the 13th month's difference the raise brings in the year's last half.
        QVERIFY(processOpenHalf() > 0);
        ProcessThirteenthMonthPay(true);
        QVERIFY(processOpenHalf() > 0);
        AccumulateActiveHalf();
        QCOMPARE(integer(QStringLiteral("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {kHalf}), 1);
        AccumulateActiveHalf();
        QCOMPARE(integer(QStringLiteral("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?"), {kHalf}), 2);
    }

    // What a run read is told value by value: two rows whose values run into each other where an
    // image would join them (a code "001" and a department "A|B" against a code "001|A" and a
    // department "B") are two rows, and the change from one to the other behind the marks' back is
    // refused as any other; an input of the half and a year line of an earlier half alike.
    void valuesThatRunIntoEachOtherAreTwoRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QDate>("date");
        QTest::newRow("data entry of the half") << QStringLiteral("tbpWorkpay_Buffer") << kHalf;
        QTest::newRow("a year line of November") << QStringLiteral("tbpDataYear") << QDate(2026, 11, 15);
    }
    void valuesThatRunIntoEachOtherAreTwoRows()
    {
        QFETCH(QString, table);
        QFETCH(QDate, date);
        const QString e = text(QStringLiteral("SELECT MIN(Empnum) FROM tbpRunInputDigest WHERE PeriodDate = ?"), {kHalf});
        QVERIFY(!e.isEmpty());
        if (table == u"tbpWorkpay_Buffer")
            exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Code, DepartmentCode, Source, Amount) VALUES "
                                "(?, ?, '001', 'A|B', 'E', 100)"),
                 {e, date});
        else
            exec(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Source) "
                                "VALUES (?, ?, ?, '001', 'A|B', 100, 'R')"),
                 {e, date, date});
        QVERIFY(processOpenHalf() > 0);
        {
            db::Transaction tx(d());
            QCOMPARE(accumulationRefusal(), QString());
            tx.rollback();
        }
        db::Transaction tx(d());
        exec(QStringLiteral("UPDATE %1 SET Code = '001|A', DepartmentCode = 'B' WHERE Empnum = ? AND DepartmentCode = 'A|B'").arg(table),
             {e});
        exec(QStringLiteral("DELETE FROM tbhPayInputChange"));
        const QString refusal = accumulationRefusal();
        QVERIFY2(refusal.contains(QStringLiteral("changed for employee # %1 after").arg(e)), qPrintable(refusal));
        tx.rollback();
    }
};

QTEST_MAIN(RunInputDigestTest)
#include "runinputdigest_dbtest.moc"
