/*
 * Checks against a migrated test database how a manual tax report gets its employer number, year
 * and schedule, and what the user is told when its template is missing. The database is made once
 * for the whole run. Each test then works inside a transaction that init() opens and cleanup()
 * rolls back, so settings written by setOption() are undone before the next test, and the session
 * state is reset at the same point.
 */
#include "database/procedures/registerall.h"
#include "main_window/manualtaxreports.h"
#include "platform/db/db.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <memory>

class ManualTaxReportsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &db() { return m_db->db(); }
    void setOption(const QString &property, const QString &value)
    {
        // An UPDATE without a matching row changes nothing and raises no error, so the migrated
        // setup table must already hold the property. The value is bound first, the reverse of
        // this method's own argument order.
        db().execute("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?", {value, property});
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    void init()
    {
        resetSessionState();
        db().begin();
    }

    void cleanup()
    {
        gCompanySetup.release();
        db().rollback();
    }

    void cleanupTestCase() { m_db.reset(); }

    // The employer's identifier and the year are settings; left empty they come from the profile.
    void parameters_data()
    {
        QTest::addColumn<QString>("tinOption");
        QTest::addColumn<QString>("yearOption");
        QTest::addColumn<QString>("profileTin");
        QTest::addColumn<QString>("annualYear");
        QTest::addColumn<QString>("employer");
        QTest::addColumn<QString>("year");
        // Twelve digits in the profile come out as nine: the hyphens and the last group 000 go.
        // The year is the end of 12/31/2025.
        QTest::newRow("from the profile") << "" << "" << "123-456-789-000" << "12/31/2025" << "123456789" << "2025";
        QTest::newRow("from the settings") << "987-654-321" << "2024" << "123-456-789-000" << "12/31/2025"
                                           << "987654321" << "2024";
        QTest::newRow("a year setting that is no year") << "" << "24" << "123456789" << "01/15/2026" << "123456789"
                                                        << "2026";
    }
    void parameters()
    {
        QFETCH(QString, tinOption);
        QFETCH(QString, yearOption);
        QFETCH(QString, profileTin);
        QFETCH(QString, annualYear);
        QFETCH(QString, employer);
        QFETCH(QString, year);
        setOption("MANUALTAXTIN", tinOption);
        setOption("MANUALTAXYEAR", yearOption);
        gCompanySetup->TIN = profileTin;
        gCompanySetup->AnnualYear = annualYear;
        const ManualTaxReport report = prepareManualTaxReport("Alphalist Schedule 7.3", "AlphaList_Report.rpt", "7.3");
        QCOMPARE(report.parameters, (QStringList{employer, year, "7.3"}));
        QCOMPARE(report.title, QStringLiteral("Alphalist Schedule 7.3"));
        QVERIFY(report.templatePath.endsWith("/REPORTS/AlphaList_Report.rpt"));
    }

    // The W2 form passes an empty schedule; a template that is not installed is named in the message.
    void w2FormAndTheMissingTemplate()
    {
        // No setting is written here, so the migrated settings must leave the number and year to
        // the profile.
        gCompanySetup->TIN = "111-222-333";
        gCompanySetup->AnnualYear = "12/31/2025";
        QCOMPARE(prepareManualTaxReport("W2 Form", "W2Form_Manual.rpt", "").parameters,
                 (QStringList{"111222333", "2025", ""}));
        FakeMessages messages;
        messages.expectAny();
        RunManualTaxReport("W2 Form", "W2Form_NotInstalled.rpt", "");
        // value(0) yields an empty entry when nothing was shown, so the check fails instead of
        // reading past the end.
        QVERIFY(messages.shown().value(0).prompt.contains("W2Form_NotInstalled.rpt"));
    }
};

QTEST_MAIN(ManualTaxReportsTest)
#include "manualtaxreports_dbtest.moc"
