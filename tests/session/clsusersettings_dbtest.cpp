/*
 * Tests how a user's menu rights and report-group scope travel from the database tables into the
 * session's clsUserSettings object. A typical test writes rows for kUser through the small
 * helpers, calls Refresh_UserSettings, and compares the getters or the global report-group flags
 * with what those rows should give. The schema is migrated once for the whole run, and the changes
 * of a test are undone by a rollback. The session singletons are released as well, because they
 * hold values in memory that a rollback cannot reach. Two tests put RecordingCalls in place of the
 * real procedure calls, to script an answer or a failure.
 */
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "session/clspayrollsetup.h"
#include "session/clsusersettings.h"
#include "session/sessionstate.h"
#include "support/recordingcalls.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <memory>

using db::ColumnType;
using db::Rowset;

namespace {

using UserSettingsGetter = QString (clsUserSettings::*)() const;

// Ties a menu key to the category it must be filed under and to the getter that must report it.
// Keeping the getter as a member pointer lets everyRightByItsKey check each key against the whole
// list of properties in a loop.
struct NamedRight {
    // Category of the key in tbcPayrollMenu, 1 to 5 here. The test reads that column as text, so
    // the number is converted before it is compared.
    int group;
    const char *code;
    UserSettingsGetter getter;
};

// Every rights property with its group and menu key, written out independently of the class's own
// table, so that a wrong or missing pairing shows.
const QList<NamedRight> kNamedRights{
    {1, "keyFile", &clsUserSettings::File},
    {1, "keyEmployeesIndividual", &clsUserSettings::FileEmployeesIndividual},
    {1, "keyPayrollBuildFile", &clsUserSettings::FilePayrollBuildFile},
    {1, "keyEmployeesData", &clsUserSettings::FileEmployeesData},
    {1, "keyEmployeeSalaryDeduction", &clsUserSettings::FileEmployeeSalaryDeduction},
    {1, "keyEmployeesAllowanceIndividual", &clsUserSettings::FileEmployeesAllowanceIndividual},
    {1, "keyPayrollData", &clsUserSettings::FilePayrollData},
    {1, "keyRemittanceEntry", &clsUserSettings::FileRemittanceEntry},
    {2, "keySetup", &clsUserSettings::Setup},
    {2, "keyCompanyProfile", &clsUserSettings::SetupCompanyProfile},
    {2, "keyEmployeeSelection", &clsUserSettings::SetupEmployeeSelection},
    {2, "keyEmployeeMerge", &clsUserSettings::SetupEmployeeMerge},
    {2, "keyBuildFile", &clsUserSettings::SetupBuildFile},
    {2, "keySetupTables", &clsUserSettings::SetupSetupTables},
    {2, "keyNegativeHierarchy", &clsUserSettings::SetupHierarchy},
    {2, "keySwitchCompany", &clsUserSettings::SetupSwitchCompany},
    {2, "KeyMenuPassSettings", &clsUserSettings::MenuPassSettings},
    {2, "keySecurityPasswordTagging", &clsUserSettings::SecurityPasswordTagging},
    {3, "keyActivities", &clsUserSettings::Activities},
    {3, "keySetPayrollDate", &clsUserSettings::ActivitiesSetPayrollDate},
    {3, "keySetCurrentHalf", &clsUserSettings::ActivitiesSetCurrentHalf},
    {3, "keyDataEntryIndividual", &clsUserSettings::ActivitiesDataEntryIndividual},
    {3, "keyRemindComputationStatus", &clsUserSettings::ActivitiesRemindComputationStatus},
    {3, "keyProcessPayroll", &clsUserSettings::ActivitiesProcessPayroll},
    {3, "keyProcessPayrollIndividual", &clsUserSettings::ActivitiesProcessPayrollIndividual},
    {3, "keyViewProcessedIndividual", &clsUserSettings::ActivitiesViewProcessedIndividual},
    {3, "keyViewNegativeNetPays", &clsUserSettings::ActivitiesViewNegativeNetPays},
    {3, "keyManualEntryIndividual", &clsUserSettings::ActivitiesManualEntryIndividual},
    {3, "keyProcessTax", &clsUserSettings::ActivitiesProcessTax},
    {3, "keyAccumulateData", &clsUserSettings::ActivitiesAccumulateData},
    {3, "keyUploadSalaryDeduction", &clsUserSettings::ActivitiesUploadSalaryDeduction},
    {3, "keyProcessRetro", &clsUserSettings::ActivitiesProcessRetro},
    {3, "keyCloseYear", &clsUserSettings::ActivitiesCloseYear},
    {3, "keyPayrollDataEntryStatus", &clsUserSettings::ActivitiesPayrollDataEntryStatus},
    {4, "keyJournalSelected", &clsUserSettings::ReportsEmployeeJournalSelect},
    {4, "keyReport", &clsUserSettings::Reports},
    {4, "keyTimeForm", &clsUserSettings::ReportsTimeForm},
    {4, "keyCertification", &clsUserSettings::ReportsCertification},
    {4, "keyLeavesLedger", &clsUserSettings::ReportsLeavesLedger},
    {4, "keyDTRReports", &clsUserSettings::ReportsDTRReports},
    {4, "keyPayrollDataReport", &clsUserSettings::ReportsPayrollDataReport},
    {4, "keyJournalRegular", &clsUserSettings::ReportsJournalRegular},
    {4, "keyJournalSummary", &clsUserSettings::ReportsJournalSummary},
    {4, "keyJournalPersonalDeduction", &clsUserSettings::ReportsJournalPersonalDeduction},
    {4, "keyJournalBasicDeduction", &clsUserSettings::ReportsJournalBasicDeduction},
    {4, "keyPayslip", &clsUserSettings::ReportsPayslip},
    {4, "keyReceiveFormReport", &clsUserSettings::ReportsReceiveFormReport},
    {4, "keyPayrollSchedule", &clsUserSettings::ReportsPayrollSchedule},
    {4, "keyManualEntryReport", &clsUserSettings::ReportsManualDataEntry},
    {4, "keyRetroJournal", &clsUserSettings::ReportsRetroJournal},
    {4, "keyRetroDetails", &clsUserSettings::ReportsRetroDetails},
    {4, "keyEmployeeJournal", &clsUserSettings::ReportsEmployeeJournal},
    {4, "keyJournalBasicDeductionSummary", &clsUserSettings::ReportsJournalBasicDeductionSummary},
    {4, "keyBreakdown", &clsUserSettings::ReportsBreakdown},
    {4, "keyBankRemittance", &clsUserSettings::ReportsBankRemittance},
    {4, "keyCashReport", &clsUserSettings::ReportsCashReport},
    {4, "keyTaxReports", &clsUserSettings::ReportsTaxReports},
    {4, "keySSSReports", &clsUserSettings::ReportsSSSReports},
    {4, "keyPHICReports", &clsUserSettings::ReportsPHICReports},
    {4, "keyPagibigReports", &clsUserSettings::ReportsPagibigReports},
    {4, "keyPERAAReports", &clsUserSettings::ReportsPERAAReports},
    {4, "keyProjected13thMonth", &clsUserSettings::ReportsProjected13thMonth},
    {4, "keyTabularLoanReport", &clsUserSettings::ReportsTabularLoanReport},
    {4, "keyMonthlyEarnDeduct", &clsUserSettings::ReportsMonthlyEarnDeduct},
    {4, "keyAdjustmentReport", &clsUserSettings::ReportsAdjustmentReport},
    {4, "keyMonth13Reports", &clsUserSettings::ReportsMonth13Reports},
    {4, "keyEmployeeRecordsMain", &clsUserSettings::ReportsEmployeeRecordsMain},
    {4, "keyReportsLeavesFee", &clsUserSettings::ReportsLeavesFee},
    {4, "keyJournalSelected", &clsUserSettings::ReportsJournalSelected},
    {4, "keyReportsBasicPay", &clsUserSettings::ReportsBasicPay},
    {4, "keyProjMonth13Reports_2ndHalf", &clsUserSettings::ReportsProjMonth13Reports_2ndHalf},
    {4, "keyProjMonth13Reports_1stHalf", &clsUserSettings::ReportsProjMonth13Reports_1stHalf},
    {4, "keyViewLongevity", &clsUserSettings::ViewLongevity},
    {5, "keyMaintenance", &clsUserSettings::Maintenance},
    {5, "keyMaintenanceUserSettings", &clsUserSettings::MaintenanceUserSettings},
    {5, "keyUpdateTimekeepingSettings", &clsUserSettings::MaintenanceUpdateTimekeepingSettings},
};

// Upper case and without blanks: the form in which userSettingsRows expects the user back after
// passing " clerk1 " to the procedure.
const QString kUser = QStringLiteral("CLERK1");

} // namespace

class UserSettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // m_db is null until initTestCase has created it, so this accessor and the helpers built on it
    // can be used from init onwards.
    db::Db &db() { return m_db->db(); }
    void execute(const QString &sql, const db::Values &values = {}) { db().execute(sql, values); }

    // Sets a right to the given status whether or not the user already has a row for it. A second
    // call for the same user and key overwrites the first: grant(code, "1") followed by
    // grant(code, "0") leaves one row with "0". everyRightByItsKey depends on this, since it
    // starts with a row for every key.
    void grant(const QString &code, const QString &status, const QString &user = kUser)
    {
        execute("INSERT INTO tbpPayrollUserSettings (UserID, Code, Status) VALUES (?, ?, ?) "
                "ON CONFLICT (UserID, Code) DO UPDATE SET Status = excluded.Status",
                {user, code, status});
    }
    // Adds one scope row for all departments (DeptCode '*'). Unlike grant, this is a plain insert,
    // so a status is chosen once when the row is written; "0" makes an inactive row.
    void addScope(const QString &group, const QString &status = QStringLiteral("1"), const QString &user = kUser)
    {
        execute("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES (?, '*', ?, ?)",
                {user, group, status});
    }
    void setFilter(const QString &value)
    {
        // This updates an existing property row and would change nothing if the row were absent.
        // The setup object holds its values in memory, so it has to read the table again before
        // the new filter can take effect.
        execute("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = 'FILTERREPORTBYUSERSETTINGS'", {value});
        gPayrollSetup->PayrollSetup();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    // Each test works inside a transaction that is rolled back.
    void init()
    {
        // The user code is set after the reset, so the reset cannot wipe it. The payroll setup is
        // read last, inside the new transaction, and so starts from the migrated values rather
        // than from what an earlier test left in memory.
        resetSessionState();
        gUserCode = kUser;
        db().begin();
        gPayrollSetup->PayrollSetup();
    }

    void cleanup()
    {
        // The rollback restores the tables, and releasing both singletons drops what they had read
        // from the rows now undone. Without the release, the next test could see rights or a
        // filter value that no longer exist in the database.
        db().rollback();
        gPayrollSetup.release();
        gUserSettings.release();
    }

    void cleanupTestCase() { m_db.reset(); }

    // The procedure lists every key of the category, granted or not, in the editor's order.
    void userSettingsRows()
    {
        // Three cases in one category: a granted key, a key with an explicit "0", and a key
        // granted to somebody else. The last two must look the same in the result for kUser.
        grant("keyProcessPayroll", "1");
        grant("keyCloseYear", "0");
        grant("keyProcessTax", "1", "OTHER");
        // The user is passed in lower case with blanks around it, yet the rows must come back for
        // CLERK1. Category 3 is passed as text.
        const Rowset rows = db().call("sp_Payroll_GetUserSettings", {" clerk1 ", "3"});
        QCOMPARE(rows.labels(), (QStringList{"Check", "UserID", "Code", "Caption", "SortOrder", "Status"}));
        // Sixteen is the number of group 3 entries in kNamedRights, so a key added to this
        // category in the catalogue needs a change both here and in that list.
        QCOMPARE(rows.size(), 16);
        QCOMPARE(rows.text(0, "Code"), "keyActivities");
        QCOMPARE(rows.text(0, "Check"), QString());
        QCOMPARE(rows.text(0, "UserID"), kUser);
        for (int i = 0; i < rows.size(); ++i) {
            const QString code = rows.text(i, "Code");
            // Column 5 is Status, the last of the labels checked above. keyProcessTax must show
            // "0" here, although user OTHER holds it with "1".
            QCOMPARE(rows.text(i, 5), code == "keyProcessPayroll" ? "1" : "0");
            if (i > 0)
                QVERIFY(rows.integer(i, "SortOrder") > rows.integer(i - 1, "SortOrder"));
        }
    }

    // Each right is set by its own key only; group 5 is never loaded.
    void everyRightByItsKey()
    {
        // Starts with an explicit "0" for every key in the catalogue. From then on a property of
        // groups 1 to 4 reads "0" unless its own key is granted, which makes a wrongly paired
        // property stand out.
        execute("INSERT INTO tbpPayrollUserSettings (UserID, Code, Status) SELECT ?, Code, '0' FROM tbcPayrollMenu",
                {kUser});
        for (const NamedRight &right : kNamedRights) {
            const QString code = QLatin1String(right.code);
            // Checks the catalogue before the class: the key must exist exactly once and in the
            // expected category. Otherwise a failure further down could come from the menu data
            // rather than from the pairing.
            const Rowset menu = db().query("SELECT Category FROM tbcPayrollMenu WHERE Code = ?", {code},
                                           {db::col("Category")});
            QVERIFY2(menu.size() == 1, qPrintable(code));
            QCOMPARE(menu.text(0, 0), QString::number(right.group));

            grant(code, "1");
            gUserSettings->Refresh_UserSettings();
            for (const NamedRight &other : kNamedRights) {
                // Entries are matched by key and not by position, because "keyJournalSelected" is
                // listed twice and both of its getters must turn to "1" together. While a group 5
                // key such as "keyMaintenance" is granted, nothing counts as granted: groups 1 to
                // 4 still read "0" and group 5 reads "".
                const bool granted = QLatin1String(other.code) == code && other.group <= 4;
                QVERIFY2((gUserSettings.get().*other.getter)() == (granted ? "1" : other.group <= 4 ? "0" : ""),
                         qPrintable(code + " -> " + QLatin1String(other.code)));
            }
            // Takes the right back before the next key is tried, so that at most one key stands at
            // "1" during a refresh.
            grant(code, "0");
        }
    }

    // The two names of "keyJournalSelected" are one value.
    void journalSelectedHasTwoNames()
    {
        grant("keyJournalSelected", "1");
        gUserSettings->Refresh_UserSettings();
        QCOMPARE(gUserSettings->ReportsEmployeeJournalSelect(), "1");
        QCOMPARE(gUserSettings->ReportsJournalSelected(), "1");
        // Written through one name and read through the other, in both directions, without a
        // refresh in between. Two separate fields that were merely loaded from the same key would
        // pass the first two checks but fail here.
        gUserSettings->setReportsEmployeeJournalSelect("0");
        QCOMPARE(gUserSettings->ReportsJournalSelected(), "0");
        gUserSettings->setReportsJournalSelected("1");
        QCOMPARE(gUserSettings->ReportsEmployeeJournalSelect(), "1");
    }

    // The whole set is re-read: a right whose row is gone is revoked.
    void deletedRightIsRevoked()
    {
        grant("keyProcessPayroll", "1");
        grant("keyCompanyProfile", "1");
        gUserSettings->Refresh_UserSettings();
        QCOMPARE(gUserSettings->ActivitiesProcessPayroll(), "1");
        QCOMPARE(gUserSettings->SetupCompanyProfile(), "1");

        execute("DELETE FROM tbpPayrollUserSettings WHERE UserID = ? AND Code = 'keyProcessPayroll'", {kUser});
        gUserSettings->Refresh_UserSettings();
        // The user's row is gone but the key is still in the catalogue, so the procedure lists it
        // with "0". The untouched second right shows that the refresh revokes nothing else.
        QCOMPARE(gUserSettings->ActivitiesProcessPayroll(), "0");
        QCOMPARE(gUserSettings->SetupCompanyProfile(), "1");

        // A key gone from the catalogue as well: no row at all, the right is "".
        execute("DELETE FROM tbpPayrollUserSettings WHERE Code = 'keyCompanyProfile'");
        execute("DELETE FROM tbcPayrollMenu WHERE Code = 'keyCompanyProfile'");
        gUserSettings->Refresh_UserSettings();
        QCOMPARE(gUserSettings->SetupCompanyProfile(), QString());
    }

    // A group without rows empties all of its rights, however they were set before.
    void groupWithoutRowsIsEmptied()
    {
        RecordingCalls calls;
        // Builds the procedure's answer by hand, with the same columns in the same order as
        // userSettingsRows expects. Both keys belong to group 2; keyCompanyProfile carries an
        // empty status, and keySetupTables is left out on purpose.
        Rowset granted({db::col("Check"), db::col("UserID"), db::col("Code"), db::col("Caption"),
                        db::col("SortOrder", ColumnType::Integer), db::col("Status")});
        granted.appendRow({"", kUser, "keySetup", "Setup", 1, "1"});
        granted.appendRow({"", kUser, "keyCompanyProfile", "Company", 2, ""});
        calls.script("sp_Payroll_GetUserSettings", granted);
        clsUserSettings settings;
        // Set beforehand so that the missing row has something to clear. On a fresh object the
        // property could be empty anyway, and the check would prove nothing.
        settings.setSetupSetupTables("1");
        settings.Refresh_UserSettings();
        QCOMPARE(settings.Setup(), "1");
        QCOMPARE(settings.SetupCompanyProfile(), QString()); // status taken as it comes
        QCOMPARE(settings.SetupSetupTables(), QString());   // no row: revoked

        const QList<RecordingCalls::Call> reads = calls.callsOf("sp_Payroll_GetUserSettings");
        // One read for each of the groups 1 to 4, in that order: the call at index 0 asks for
        // category "1", the one at index 3 for "4". Group 5 is not requested, which is why its
        // getters stay empty in everyRightByItsKey.
        QCOMPARE(reads.size(), 4);
        for (int i = 0; i < reads.size(); ++i)
            QCOMPARE(reads.at(i).args, (db::Values{kUser, QString::number(i + 1)}));
        QVERIFY(calls.callsOf("rights.userRows").isEmpty()); // the filter is off
    }

    // Keys are compared exactly: a key differing in letter case only sets nothing.
    void keysAreCaseSensitive()
    {
        // The upper-case twin needs its own catalogue row in category 1, so that it is listed
        // together with keyFile. It is granted while keyFile is refused; a comparison that ignored
        // case could let the twin's "1" end up in File().
        execute("INSERT INTO tbcPayrollMenu (Code, Category, Caption, SortOrder) VALUES ('KEYFILE', '1', 'x', 99)");
        grant("KEYFILE", "1");
        grant("keyFile", "0");
        gUserSettings->Refresh_UserSettings();
        QCOMPARE(gUserSettings->File(), "0");
        // "KeyMenuPassSettings" keeps its capital K.
        grant("KeyMenuPassSettings", "1");
        gUserSettings->Refresh_UserSettings();
        QCOMPARE(gUserSettings->MenuPassSettings(), "1");
    }

    // A failed refresh keeps the rights of the last good one.
    void failedRefreshChangesNothing()
    {
        grant("keyProcessPayroll", "1");
        gUserSettings->Refresh_UserSettings();
        // Installed after the good refresh, which has to reach the real procedure. From here on
        // the procedure call raises an error, and the right loaded before must survive the
        // exception.
        RecordingCalls calls;
        calls.fail("sp_Payroll_GetUserSettings", "connection lost");
        QVERIFY_THROWS_EXCEPTION(db::DbError, gUserSettings->Refresh_UserSettings());
        QCOMPARE(gUserSettings->ActivitiesProcessPayroll(), "1");
    }

    void reportGroupFlags_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("scope"); // report group, a trailing "-" for an inactive row
        QTest::addColumn<bool>("groupO");
        QTest::addColumn<bool>("group3");
        QTest::newRow("filter on, O and 3") << "1" << QStringList{"O", "3", "R"} << true << true;
        QTest::newRow("filter on, O only") << "1" << QStringList{"O"} << true << false;
        QTest::newRow("filter on, 3 only") << "1" << QStringList{"3"} << false << true;
        // An all-groups row does not raise either flag: the flags need a row naming "O" or "3"
        // itself. blnCanProcess treats the same "*" row differently and accepts any group on the
        // strength of it.
        QTest::newRow("filter on, all groups") << "1" << QStringList{"*"} << false << false;
        QTest::newRow("filter on, inactive rows") << "1" << QStringList{"O-", "3-"} << false << false;
        QTest::newRow("filter on, no rows") << "1" << QStringList{} << false << false;
        QTest::newRow("filter off") << "0" << QStringList{"O", "3"} << false << false;
        QTest::newRow("filter empty") << "" << QStringList{"O", "3"} << false << false;
        // The filter is compared as text with "1", so "01" counts as off although it is the same
        // number.
        QTest::newRow("filter not exactly 1") << "01" << QStringList{"O", "3"} << false << false;
    }

    void reportGroupFlags()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, scope);
        QFETCH(bool, groupO);
        QFETCH(bool, group3);
        for (const QString &row : scope) {
            // A marker such as "O-" becomes group "O" with status "0"; a name without the trailing
            // minus is added as active.
            if (row.endsWith('-'))
                addScope(row.chopped(1), "0");
            else
                addScope(row);
        }
        // Active rows of another user for both groups. If the scope were read without regard to
        // the user, the cases that expect false would turn true.
        addScope("O", "1", "OTHER");
        addScope("3", "1", "OTHER");
        setFilter(filter);
        gUserSettings->Refresh_UserSettings();
        QCOMPARE(gHasReportGroupO, groupO);
        QCOMPARE(gHasReportGroup3, group3);
    }

    // Scope rows removed (or the filter switched off) clear the flags at the next refresh.
    void removedScopeClearsFlags()
    {
        addScope("O");
        addScope("3");
        setFilter("1");
        gUserSettings->Refresh_UserSettings();
        QVERIFY(gHasReportGroupO && gHasReportGroup3);

        // The filter stays on here, so the flags can fall only because the rows are gone. The
        // second half turns this round: the row for "O" stays and the filter is switched off.
        execute("DELETE FROM tbpPayrollUserRights WHERE UserID = ?", {kUser});
        gUserSettings->Refresh_UserSettings();
        QVERIFY(!gHasReportGroupO && !gHasReportGroup3);

        addScope("O");
        gUserSettings->Refresh_UserSettings();
        QVERIFY(gHasReportGroupO);
        setFilter("0");
        gUserSettings->Refresh_UserSettings();
        QVERIFY(!gHasReportGroupO);
    }

    void canProcess_data()
    {
        QTest::addColumn<QStringList>("scope"); // report group, a trailing "-" for an inactive row
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("expected");
        QTest::newRow("all groups, any group") << QStringList{"*"} << "R" << true;
        QTest::newRow("all groups, apostrophe") << QStringList{"*"} << "O'R" << true;
        QTest::newRow("all groups, star") << QStringList{"*"} << "*" << true;
        QTest::newRow("own group") << QStringList{"O"} << "O" << true;
        // The group asked for is trimmed and put in upper case before it is compared, so " o "
        // finds the row "O".
        QTest::newRow("own group typed in lower case") << QStringList{"O"} << " o " << true;
        QTest::newRow("another group") << QStringList{"O"} << "R" << false;
        // The star is a wildcard in a stored row, not in the question: asking for "*" with a row
        // for "O" alone gives false.
        QTest::newRow("star without an all-groups row") << QStringList{"O"} << "*" << false;
        QTest::newRow("apostrophe is data") << QStringList{"R"} << "R'" << false;
        // The quotes are part of the value that is looked up. No scope row holds this whole text,
        // so the answer is false even though the user has a row for "R".
        QTest::newRow("injection is data") << QStringList{"R"} << "X' OR '1'='1" << false;
        QTest::newRow("group with an apostrophe") << QStringList{"A'B"} << "a'b" << true;
        QTest::newRow("inactive row") << QStringList{"R-", "*-"} << "R" << false;
        QTest::newRow("no rows") << QStringList{} << "R" << false;
    }

    void canProcess()
    {
        QFETCH(QStringList, scope);
        QFETCH(QString, group);
        QFETCH(bool, expected);
        for (const QString &row : scope) {
            if (row.endsWith('-'))
                addScope(row.chopped(1), "0");
            else
                addScope(row);
        }
        // An all-groups row of another user, which must not widen the scope of kUser. It matters
        // in the cases that expect false, such as the one without rows.
        addScope("*", "1", "OTHER");
        // The answer does not depend on the report-group filter.
        setFilter("0");
        // No Refresh_UserSettings is called in this test, so the answer cannot come from rights
        // loaded earlier; it has to be looked up from the scope rows.
        QCOMPARE(gUserSettings->blnCanProcess(group), expected);
        setFilter("1");
        QCOMPARE(gUserSettings->blnCanProcess(group), expected);
    }
};

// Supplies a main without a GUI application. The moc file has to be included after it because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(UserSettingsTest)
#include "clsusersettings_dbtest.moc"
