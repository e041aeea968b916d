/*
 * Sets the string fields of clsCompanySetup directly and checks what its date, status, panel and
 * address methods make of them, without saving or loading a profile. Most tests use a local object
 * and share nothing. The month length test goes through the gCompanySetup global instead, because
 * core::GetMonthDays is given no profile, and releases it before and after. Qt Test runs dates()
 * and address() once for each row of the _data method of the same name.
 */
#include "core/formats.h"
#include "session/clscompanysetup.h"

#include <QtTest>

// The current payroll dates and status tests of the profile, on the record in memory.
class PeriodDatesTest : public QObject {
    Q_OBJECT

private slots:
    void dates_data()
    {
        QTest::addColumn<QString>("firstHalf");
        QTest::addColumn<QString>("sameHalf");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("byPass");
        QTest::addColumn<QString>("casual");
        QTest::newRow("first half") << "True" << "False" << "06/15/2005" << "06/15/2005" << "05/15/2005";
        QTest::newRow("second half") << "False" << "False" << "06/30/2005" << "06/30/2005" << "05/31/2005";
        // IsSameHalf changes only the current date: with the second half active it gives 06/15,
        // while the two ByPass getters follow IsFirstHalf alone and give 06/30 and 05/31.
        QTest::newRow("monthly, second half") << "False" << "True" << "06/15/2005" << "06/30/2005" << "05/31/2005";
        QTest::newRow("monthly, first half") << "True" << "True" << "06/15/2005" << "06/15/2005" << "05/15/2005";
        QTest::newRow("1 unsaved is the first half") << "1" << "0" << "06/15/2005" << "06/15/2005" << "05/15/2005";
        // An empty flag counts as false, so this row expects the same dates as "second half".
        QTest::newRow("empty is the second half") << "" << "" << "06/30/2005" << "06/30/2005" << "05/31/2005";
    }

    void dates()
    {
        QFETCH(QString, firstHalf);
        QFETCH(QString, sameHalf);
        QFETCH(QString, current);
        QFETCH(QString, byPass);
        QFETCH(QString, casual);
        clsCompanySetup c;
        c.PayrollDate = "6/15/2005"; // as loaded in the short form: returned "MM/dd/yyyy"
        c.PayrollDate2 = "06/30/2005";
        // The casual date comes from this previous pair, chosen by the same half flag as the
        // current one.
        c.PreviousDate = "05/15/2005";
        c.PreviousDate2 = "05/31/2005";
        c.IsFirstHalf = firstHalf;
        c.IsSameHalf = sameHalf;
        QCOMPARE(c.GetCurrentPayrollDate(), current);
        QCOMPARE(c.GetCurrentPayrollDateByPass(), byPass);
        QCOMPARE(c.GetCasualPayrollDateByPass(), casual);
    }

    // A month length asked without a year counts by the year of the active half of the session.
    void monthDaysWithoutAYearTakeTheActiveHalfsYear()
    {
        gCompanySetup.release();
        gCompanySetup->PayrollDate = "02/15/2024";
        gCompanySetup->PayrollDate2 = "02/29/2024";
        gCompanySetup->IsFirstHalf = "False";
        QString year;
        // February tells the two years apart, with 29 days in 2024 and 28 in 2025. The empty year
        // is also an output: the call fills in the year it used.
        QCOMPARE(core::GetMonthDays(2, year), 29);
        QCOMPARE(year, QString("2024"));
        gCompanySetup->PayrollDate2 = "02/28/2025";
        // The first call left "2024" here; year has to be empty again for the new second-half date
        // to decide.
        year.clear();
        QCOMPARE(core::GetMonthDays(2, year), 28);
        QCOMPARE(year, QString("2025"));
        gCompanySetup.release();
    }

    void notADateComesBackUnchanged()
    {
        clsCompanySetup c;
        c.IsFirstHalf = "True";
        c.PayrollDate = "someday";
        QCOMPARE(c.GetCurrentPayrollDate(), QString("someday"));
        c.PayrollDate = "";
        // QString compares null and empty as equal, so either result passes.
        QCOMPARE(c.GetCurrentPayrollDate(), QString());
    }

    void statusTests()
    {
        clsCompanySetup c;
        c.IsFirstHalf = "False";
        c.DataEntryStatus = "0";
        // The two entry flags differ on purpose, so reading the wrong half would show. "Y" and "2"
        // below do not count as set.
        c.DataEntryStatus2 = "1";
        c.DataProcessStatus2 = "Y";
        c.AccumulationStatus2 = "2";
        QVERIFY(c.DataEntered());
        QVERIFY(!c.Processed());
        QVERIFY(!c.Accumulated());
        // Changing the half on the same object must change the answer at once, as the first half's
        // entry flag is "0".
        c.IsFirstHalf = "True";
        QVERIFY(!c.DataEntered());
    }

    void statusPanel()
    {
        clsCompanySetup c;
        c.IsFirstHalf = "True";
        c.PayrollDate = "03/15/2005";
        QCOMPARE(c.statusPanelText(false, "", "JUAN DELA CRUZ"),
                 QString("Current Period: March 15, 2005       Current User: JUAN DELA CRUZ"));
        // With the first argument true the company name is put in front, and the spacing and
        // colons differ from the short form.
        QCOMPARE(c.statusPanelText(true, "Main Hospital", "JUAN"),
                 (QString("Company Selected : Main Hospital" + QString(16, ' ') + "Current Period : March 15, 2005"
                         "                Current User: JUAN")));
    }

    void address_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("barangay");
        QTest::addColumn<QString>("zip");
        QTest::addColumn<QString>("address");
        QTest::newRow("all") << "12 Main St." << "Poblacion" << "Northfield" << "12 Main St., Poblacion, Northfield";
        QTest::newRow("no barangay") << "12 Main St." << "" << "Northfield" << "12 Main St., Northfield";
        QTest::newRow("unknown zip") << "12 Main St." << "Poblacion" << "UNKNOWN" << "12 Main St., Poblacion";
        // An empty street keeps its place and leaves a leading comma, whereas an empty barangay is
        // dropped together with its separator.
        QTest::newRow("no street") << "" << "Poblacion" << "Northfield" << ", Poblacion, Northfield";
    }

    void address()
    {
        QFETCH(QString, street);
        QFETCH(QString, barangay);
        QFETCH(QString, zip);
        QFETCH(QString, address);
        QCOMPARE(clsCompanySetup::composeAddress(street, barangay, zip), address);
    }
};

// No widget is created here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(PeriodDatesTest)
#include "perioddates_test.moc"
