/*
 * Checks what a new database holds before a clerk enters anything: the company's opening payroll
 * periods and defaults, the projected tax's proposed periods, and an administrator's rights. Each
 * test gets its own migrated database and released session objects, so rows and settings written
 * by one test do not reach the next. The tests write through the first-start functions or rely on
 * the migration alone, then read back mainly through the session objects, which have to be
 * refreshed after the rows change.
 */
#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "database/schema/firststart.h"
#include "session/clscompanysetup.h"
#include "session/clsusersettings.h"
#include "session/sessionstate.h"
#include "support/testdatabase.h"

#include <QtTest>

class FirstStartTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    // Registration happens once for the whole run because the procedures go into a registry shared
    // by the process, while the database is made again for each test in init().
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    // The session objects go before the database they were loaded from, so nothing read from it is
    // left for the next test.
    void cleanup()
    {
        gCompanySetup.release();
        gUserSettings.release();
        m_db.reset();
    }

    // No first-start call is made here: the rows read are those migrate() leaves. The opening
    // period is the 15th of the current month whatever today's day is.
    void newDatabaseOpensOnTheCurrentMonth()
    {
        gCompanySetup->RefreshCompany();
        const QDate today = core::today();
        QCOMPARE(gCompanySetup->CompanyName, QString());
        QCOMPARE(gCompanySetup->PayrollDate, QDate(today.year(), today.month(), 15).toString("MM/dd/yyyy"));
        QCOMPARE(gCompanySetup->IsFirstHalf, QString("True"));
        QCOMPARE(gCompanySetup->IsSameHalf, QString("False"));
        QVERIFY(!gCompanySetup->DataEntered());
        QCOMPARE(gCompanySetup->YearDays, QString("261.00"));
        QCOMPARE(gCompanySetup->BonusMonths, QString("1.00"));
        // The 13th month is on from the start, paid on December 15 (the law asks for it by the 24th).
        QCOMPARE(gCompanySetup->ProcessBonus, QString("1"));
        QCOMPARE(gCompanySetup->BonusSecondDate, QDate(today.year(), 12, 15).toString("MM/dd/yyyy"));
        QCOMPARE(gCompanySetup->TaxCycle, QString("S"));
    }

    void periodDates_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QStringList>("dates"); // PayrollDate, PayrollDate2, PreviousDate, PreviousDate2
        QTest::addColumn<QString>("projected"); // the projected tax's months and halves left
        QTest::newRow("leap March") << QDate(2024, 3, 10)
                                    << QStringList{"03/15/2024", "03/31/2024", "02/15/2024", "02/29/2024"} << "10 20";
        // The last day of January still opens on 01/15, and the previous period crosses into
        // December of the year before.
        QTest::newRow("January") << QDate(2025, 1, 31)
                                 << QStringList{"01/15/2025", "01/31/2025", "12/15/2024", "12/31/2024"} << "12 24";
        QTest::newRow("November") << QDate(2025, 11, 3)
                                  << QStringList{"11/15/2025", "11/30/2025", "10/15/2025", "10/31/2025"} << "2 4";
    }

    void periodDates()
    {
        QFETCH(QDate, today);
        QFETCH(QStringList, dates);
        QFETCH(QString, projected);
        // Standing rows would keep the first start from writing, so those the migration left are
        // removed to let the row's own date decide.
        m_db->db().execute("DELETE FROM tbcCompanySetup");
        m_db->db().execute("DELETE FROM tbpProjectedTaxSettings");
        database::writeFirstStartRows(m_db->db(), today);
        // Had this run written anything, leap March would read June's dates instead of 03/15/2024.
        database::writeFirstStartRows(m_db->db(), today.addMonths(3)); // a second run changes nothing
        gCompanySetup->RefreshCompany();
        QCOMPARE((QStringList{gCompanySetup->PayrollDate, gCompanySetup->PayrollDate2, gCompanySetup->PreviousDate,
                              gCompanySetup->PreviousDate2}),
                 dates);
        QCOMPARE(gCompanySetup->AnnualStart, QDate(today.year(), 1, 1).toString("MM/dd/yyyy"));
        QCOMPARE(gCompanySetup->BonusSecondDate, QDate(today.year(), 12, 15).toString("MM/dd/yyyy"));
        // The projected tax's first opening proposes the rest of the year from the first period.
        const db::Rowset settings = m_db->db().call("PAYROLL_ProjectedTax_Settings_Get", {1});
        // Months left count the opening month itself, two halves each: March to December gives 10
        // and 20.
        QCOMPARE(settings.amount(0, 0).toString(0) + u' ' + settings.amount(0, 1).toString(0), projected);
    }

    void administratorGetsEveryRight()
    {
        // The padded lower-case name must land on the same user as ADMIN, and granting twice must
        // not fail.
        database::grantAllRights(m_db->db(), " admin ");
        database::grantAllRights(m_db->db(), "ADMIN");
        gUserCode = "ADMIN";
        gUserSettings->Refresh_UserSettings();
        QCOMPARE(gUserSettings->SetupCompanyProfile(), QString("1"));
        QCOMPARE(gUserSettings->ActivitiesProcessPayroll(), QString("1"));
        QCOMPARE(gUserSettings->ReportsPayslip(), QString("1"));
        QVERIFY(gUserSettings->blnCanProcess("R"));
        // The settings above are only samples; this counts the menu codes without a granted row
        // for ADMIN, so zero covers the whole menu.
        const db::Rowset notGranted = m_db->db().query(
            "SELECT COUNT(*) FROM tbcPayrollMenu m WHERE NOT EXISTS (SELECT 1 FROM tbpPayrollUserSettings s "
            "WHERE s.UserID = 'ADMIN' AND s.Code = m.Code AND s.Status = '1')",
            {}, {db::col("n", db::ColumnType::Integer)});
        QCOMPARE(notGranted.integer(0, 0), 0);
    }
};

QTEST_GUILESS_MAIN(FirstStartTest)
#include "firststart_dbtest.moc"
