/*
 * Checks how payroll options and the current timekeeping period get from the database into
 * clsPayrollSetup, and how single options are read and written by name. Most tests run against a
 * migrated test database: they change rows with plain SQL or named calls, run a load, then compare
 * the getters. Others put a RecordingCalls fake in place first, to feed the load rows of their own
 * choosing or to make it fail. The database object is shared by the whole run, while init() and
 * cleanup() wrap each test in a transaction, so the tests may rely on the values seeded by the
 * migration.
 */
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/recordingcalls.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <memory>

using db::Column;
using db::ColumnType;
using db::Rowset;

namespace {

using Getter = QString (clsPayrollSetup::*)() const;
using OptionRows = QList<QPair<QString, QString>>;

// Pairs a row's key with a pointer to the member function that returns its value, so one loop can
// check all options. Keys are written in upper case without blanks, the form in which the table
// holds them.
struct NamedOption {
    const char *key;
    Getter getter;
};

// Every keyed option with the property its row fills, written out independently of the class's
// own table, so that a wrong or missing pairing shows.
const QList<NamedOption> kNamedOptions{
    {"AUTONUMBER", &clsPayrollSetup::AutoNumber},
    {"PROCESSONCE", &clsPayrollSetup::ProcessOnce},
    {"VIEWMACNUM", &clsPayrollSetup::ViewMachineNumber},
    {"POSTONCE", &clsPayrollSetup::PostOnce},
    {"VIEWUNIONDUES", &clsPayrollSetup::ViewUnionDues},
    {"VIEWDTRREPORTS", &clsPayrollSetup::viewDTRReports},
    {"PAYROLLADDEMP", &clsPayrollSetup::PayrollAddEmp},
    {"VIEWRECEIVEFORMREPORT", &clsPayrollSetup::ViewReceiveFormReport},
    {"ATMFORMAT", &clsPayrollSetup::ATMFormat},
    {"VIEWPERAAREPORT", &clsPayrollSetup::ViewPeraaReport},
    {"VIEWLECRATE", &clsPayrollSetup::ViewLecRate},
    {"VIEWLABRATE", &clsPayrollSetup::ViewLabRate},
    {"VIEWUPLOADSALARYDEDUCTION", &clsPayrollSetup::ViewUploadSalaryDeduction},
    {"VIEWPOSTSALARYDEDUCTION", &clsPayrollSetup::ViewPostSalaryDeduction},
    {"VIEWHIERARCHY", &clsPayrollSetup::ViewHierarchy},
    {"VIEWOTHERWORKLOAD", &clsPayrollSetup::ViewOtherWorkload},
    {"VIEWPROCESSPAYROLLINDIVIDUAL", &clsPayrollSetup::ViewProcessPayrollIndividual},
    {"VIEWUPDATETIMEKEEPINGSETTINGS", &clsPayrollSetup::ViewUpdateTimekeepingSettings},
    {"VIEWSPECIALPROJECT", &clsPayrollSetup::ViewSpecialProject},
    {"VIEWSPECIALPAYROLL", &clsPayrollSetup::ViewSpecialPayroll},
    {"VIEWEXCESS", &clsPayrollSetup::ViewExcess},
    {"VIEWUCPBBANKREPORT", &clsPayrollSetup::ViewUCPBBankReport},
    {"ISMULTIPLECOMPANY", &clsPayrollSetup::IsMultipleCompany},
    {"VIEWOTHERDEPARTMENTWORKLOADENTRY", &clsPayrollSetup::ViewOtherDepartmentWorkloadEntry},
    {"VIEWALLEXCEPTMEDICALSTAFFSUPPORTOPTION", &clsPayrollSetup::ViewAllExceptMedicalStaffSupportOption},
    {"FILTERREPORTBYUSERSETTINGS", &clsPayrollSetup::FilterReportByUserSettings},
    {"VIEWALLEXCEPTRELIEVERANDWORKINGSTUDENT", &clsPayrollSetup::ViewAllExceptRelieverAndWorkingStudent},
    {"VIEWSALARYREMITTANCEMODE", &clsPayrollSetup::ViewSalaryRemittanceMode},
    {"VIEWTIMEFORMREPORT", &clsPayrollSetup::ViewTimeFormReport},
    {"WITHISCASHINTBPDATAMONTH", &clsPayrollSetup::WithIsCashIntbpDataMonth},
    {"VIEWOTHERSTABINPAYROLLDATAENTRY", &clsPayrollSetup::ViewOthersTabInPayrollDataEntry},
    {"WITHALPHABETICALJOURNAL", &clsPayrollSetup::WithAlphabeticalJournal},
    {"VIEWLEAVESFEE", &clsPayrollSetup::ViewLeavesFee},
    {"WITHCASHENTRYANDORNUMINMANUALENTRY", &clsPayrollSetup::WithCashEntryAndORNumInManualEntry},
    {"WITHREMARKSINLOANDELAY", &clsPayrollSetup::WithRemarksInLoanDelay},
    {"WITHREMARKSINPAYROLLDATAENTRY", &clsPayrollSetup::WithRemarksInPayrollDataEntry},
    {"VIEWQKT00014", &clsPayrollSetup::ViewQKT00014},
    {"DATAENTRYPERREPORTGROUPANDPAYSLIPFILE", &clsPayrollSetup::DataEntryPerReportGroupAndPayslipFile},
    {"VIEWHOLDSALARY", &clsPayrollSetup::ViewHoldSalary},
    {"VIEWRETROREPORTS", &clsPayrollSetup::ViewRetroReports},
    {"VIEWTABULARLOANREPORT", &clsPayrollSetup::ViewTabularLoanReport},
    {"WITHDEPARTMENTALREPORTFORBASICDEDUCTION", &clsPayrollSetup::WithDepartmentalReportForBasicDeduction},
    {"WITHPHICMONTHLYREPORTNEW", &clsPayrollSetup::WithPHICMonthlyReportNew},
    {"VIEWUPLOADPASSSLIPTOPAYROLL", &clsPayrollSetup::ViewUploadPassSliptoPayroll},
    {"WITHOTHERRATESINPAYROLLDATAENTRY", &clsPayrollSetup::WithOtherRatesInPayrollDataEntry},
    {"VIEWPAYROLLJOURNALSELECTEDTITLE", &clsPayrollSetup::VIEWPAYROLLJOURNALSELECTEDTITLE},
    {"BIRALPHALISTFORMAT", &clsPayrollSetup::BIRAlphalistFormat},
    {"VIEWALLOWANCEONPAYROLL", &clsPayrollSetup::ViewAllowanceOnPayroll},
    {"ENABLEMENUPASSWORD", &clsPayrollSetup::EnableMenuPassword},
    {"INCLUDEPROJECTED13MONTHS", &clsPayrollSetup::IncludeProjected13months},
    {"VIEWLONGEVITY", &clsPayrollSetup::VwLongevity},
    {"VIEWPROJECTED13THMONTH", &clsPayrollSetup::VwProjected13},
    {"WITHCBARETRO", &clsPayrollSetup::ViewCBARetroReports},
    {"ENABLECOMMUNICATIONFEATURE", &clsPayrollSetup::EnableCommunicationFeature},
    {"CLIENTTYPE", &clsPayrollSetup::ClientType},
};

// Scans the list for an exact, case-sensitive match and calls the paired getter on the given
// object. An unlisted key gives a marker text instead of an empty string, because several
// keyMatching rows expect "" and a mistyped key would otherwise pass there.
QString optionOf(const clsPayrollSetup &setup, const QString &key)
{
    for (const NamedOption &option : kNamedOptions) {
        if (QLatin1String(option.key) == key)
            return (setup.*option.getter)();
    }
    return QStringLiteral("<no such option>");
}

// Builds the reply that the options load would get from the database, with the rows kept in the
// given order. That order matters to the duplicate cases in keyMatching_data().
Rowset optionRows(const OptionRows &rows)
{
    Rowset result({db::col("Property"), db::col("Value")});
    for (const auto &row : rows)
        result.appendRow({row.first, row.second});
    return result;
}

} // namespace

// Qt Test runs the private slots as tests, apart from the four setup and teardown slots and
// keyMatching_data(), which supplies the rows for keyMatching().
class PayrollSetupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Dereferences m_db, so it may be used only between initTestCase() and cleanupTestCase().
    db::Db &db() { return m_db->db(); }
    void execute(const QString &sql, const db::Values &values = {}) { db().execute(sql, values); }
    // Reads the table directly, past clsPayrollSetup and the named calls, so a test can tell what
    // was stored from what was loaded. The comparison is exact: pass the key in its stored
    // upper-case form.
    QString storedValue(const QString &key)
    {
        return db().query("SELECT Value FROM tbcPayrollSetup WHERE Property = ?", {key}, {db::col("Value")}).text(0, 0);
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
        resetSessionState();
        // The context belongs to the shared database object, and tests leave it set:
        // timekeepingSettings() ends with user CLERK1 and company 03. Clearing it keeps one test's
        // company from steering the next.
        db().setContext({});
        db().begin();
    }

    void cleanup()
    {
        // Undoes the test's inserts, updates and deletes, which brings back the seeded rows.
        // Without it, the emptied option table of deletedOptionIsReset() would break later tests.
        db().rollback();
        gPayrollSetup.release();
    }

    void cleanupTestCase() { m_db.reset(); }

    // Every keyed option reaches its own property: each row gets a value of its own first.
    void everyKeyFillsItsProperty()
    {
        // The loop below walks only this test's list, so an option known to the class alone would
        // go unnoticed without comparing the sizes.
        QCOMPARE(clsPayrollSetup::keyedOptions().size(), kNamedOptions.size());
        // Gives each row a value derived from its own key, for example "v-AUTONUMBER" for
        // AUTONUMBER. With seeded values such as "1" shared by several options, two swapped
        // properties would still compare equal.
        execute("UPDATE tbcPayrollSetup SET Value = 'v-' || Property");
        clsPayrollSetup setup;
        QVERIFY(setup.PayrollSetup());
        for (const NamedOption &option : kNamedOptions) {
            const QString key = QLatin1String(option.key);
            // The UPDATE creates no rows, so a key that was never seeded fails here, apart from
            // any fault in the load.
            QCOMPARE(storedValue(key), "v-" + key); // the first start seeds every keyed option
            QCOMPARE((setup.*option.getter)(), "v-" + key);
        }
        // No row fills the inactive-computation switch, not even one named after it.
        execute("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('VWINACTIVECOMPUTATION', '1')");
        setup.PayrollSetup();
        // QString comparison treats null and empty as equal, so here and below QString() stands
        // for "no value" in either form.
        QCOMPARE(setup.VwInactiveComputation(), QString());
    }

    void firstStartValues()
    {
        // Nothing is written beforehand, so these are the values the migration leaves. Other tests
        // build on them: failedLoadChangesNothing() expects AUTONUMBER to be "1", and
        // timekeepingSettings() starts with ISMULTIPLECOMPANY at "0".
        gPayrollSetup->PayrollSetup();
        QCOMPARE(gPayrollSetup->IsMultipleCompany(), "0");
        QCOMPARE(gPayrollSetup->AutoNumber(), "1");
        QCOMPARE(gPayrollSetup->ViewUnionDues(), "1");
        QCOMPARE(gPayrollSetup->FilterReportByUserSettings(), "0");
        QCOMPARE(gPayrollSetup->ClientType(), "0");
        QCOMPARE(gPayrollSetup->viewDTRReports(), "1");
    }

    // How rows are matched, on rows as a site may have written them (the table itself stores keys
    // normalised, so these come through the call interface's fake).
    void keyMatching_data()
    {
        QTest::addColumn<OptionRows>("rows");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        // Both sides are trimmed and the key is matched without regard to case: "  viewmacnum "
        // finds VIEWMACNUM, and " 1  " becomes "1".
        QTest::newRow("lower case, blanks around key and value")
            << OptionRows{{"  viewmacnum ", " 1  "}} << "VIEWMACNUM" << "1";
        QTest::newRow("mixed case") << OptionRows{{"ViewMacNum", "1"}} << "VIEWMACNUM" << "1";
        // Trimming has to cover all whitespace; stripping only spaces would leave the tabs and
        // lose the row.
        QTest::newRow("tab around key") << OptionRows{{"\tVIEWHOLDSALARY\t", "1"}} << "VIEWHOLDSALARY" << "1";
        // Both keys normalise to VIEWMACNUM, so the second row overwrites "1" with "0".
        QTest::newRow("later duplicate wins") << OptionRows{{"VIEWMACNUM", "1"}, {" viewmacnum", "0"}} << "VIEWMACNUM" << "0";
        // An empty value counts as a value: it replaces the earlier "8" and is not skipped.
        QTest::newRow("later duplicate wins, even empty") << OptionRows{{"CLIENTTYPE", "8"}, {"clienttype", ""}}
                                                           << "CLIENTTYPE" << "";
        // Only the key is matched without case. The value loses its outer blanks but keeps its
        // inner one and its capitals.
        QTest::newRow("value keeps its letter case") << OptionRows{{"clienttype", " Ab c "}} << "CLIENTTYPE" << "Ab c";
        QTest::newRow("blank inside the key matches nothing") << OptionRows{{"VIEW MACNUM", "1"}} << "VIEWMACNUM" << "";
        QTest::newRow("other rows only") << OptionRows{{"MENUPASSWORDSTATUS", "1"}} << "VIEWMACNUM" << "";
        // A key that is empty, or becomes empty by trimming, is passed over without failing the
        // load.
        QTest::newRow("empty key") << OptionRows{{"", "1"}, {"  ", "1"}} << "VIEWMACNUM" << "";
    }

    void keyMatching()
    {
        // The OptionRows alias is needed here: the comma in QPair<QString, QString> would split
        // the macro's arguments.
        QFETCH(OptionRows, rows);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        RecordingCalls calls;
        // The reply must be scripted before the load below asks for it.
        calls.script("options.loadAll", optionRows(rows));
        clsPayrollSetup setup;
        QVERIFY(setup.PayrollSetup());
        QCOMPARE(optionOf(setup, key), expected);
        // One load makes exactly one named call, however many options there are, with no query per
        // option.
        QCOMPARE(calls.names(), QStringList{"options.loadAll"});
    }

    // The whole set is re-read: a deleted row leaves no stale value behind.
    void deletedOptionIsReset()
    {
        // Two options are raised to "1" so that one can be deleted while the other shows that
        // remaining rows are still read.
        execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property IN ('VIEWHOLDSALARY', 'ISMULTIPLECOMPANY')");
        gPayrollSetup->PayrollSetup();
        QCOMPARE(gPayrollSetup->ViewHoldSalary(), "1");
        QCOMPARE(gPayrollSetup->IsMultipleCompany(), "1");

        execute("DELETE FROM tbcPayrollSetup WHERE Property = 'VIEWHOLDSALARY'");
        gPayrollSetup->PayrollSetup();
        QCOMPARE(gPayrollSetup->ViewHoldSalary(), QString());
        QCOMPARE(gPayrollSetup->IsMultipleCompany(), "1");

        // An empty table is a valid result, not an error: the load goes through and leaves all
        // listed properties empty.
        execute("DELETE FROM tbcPayrollSetup");
        gPayrollSetup->PayrollSetup();
        for (const NamedOption &option : kNamedOptions)
            QCOMPARE((gPayrollSetup.get().*option.getter)(), QString());
    }

    // A failed load keeps the options of the last good one.
    void failedLoadChangesNothing()
    {
        gPayrollSetup->PayrollSetup();
        // Created only after the good load above, which has to reach the real database to give the
        // object values worth keeping.
        RecordingCalls calls;
        calls.fail("options.loadAll", "connection lost");
        // The error reaches the caller. The load must therefore fetch its rows before touching any
        // property; clearing them first would leave AutoNumber empty below instead of "1".
        QVERIFY_THROWS_EXCEPTION(db::DbError, gPayrollSetup->PayrollSetup());
        QCOMPARE(gPayrollSetup->AutoNumber(), "1");
        QCOMPARE(gPayrollSetup->ViewUnionDues(), "1");
    }

    // The statements of the dispatcher find a key in any letter case; a change is audited.
    void singleOptionStatements()
    {
        // The first context field is the user, which shows up as UserID in the audit row; the
        // second is the selected company.
        db().setContext({"CLERK1", ""});
        QCOMPARE(db().call("options.getValue", {"MenuPasswordStatus"}).text(0, "Value"), "0");
        // The value comes first and the key second. The key is trimmed and matched in any case, so
        // " menuPasswordStatus " updates the MENUPASSWORDSTATUS row.
        db().exec("options.setValue", {"1", " menuPasswordStatus "});
        QCOMPARE(storedValue("MENUPASSWORDSTATUS"), "1");
        QCOMPARE(db().call("options.getValue", {"menupasswordstatus"}).text(0, "Value"), "1");
        const Rowset audit = db().query("SELECT UserID, Action, KeyText, Detail FROM tbhAuditLog", {},
                                        {db::col("UserID"), db::col("Action"), db::col("KeyText"), db::col("Detail")});
        // One row after two reads and one write: reading an option is not audited.
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.text(0, "UserID"), "CLERK1");
        QCOMPARE(audit.text(0, "Action"), "options.setValue");
        // The audit holds the key in its stored form, not as the caller typed it, and the detail
        // gives the old value before the new one.
        QCOMPARE(audit.text(0, "KeyText"), "Property=MENUPASSWORDSTATUS");
        QCOMPARE(audit.text(0, "Detail"), "0 -> 1");

        // A value is stored as given (apostrophes are data) and read back trimmed by the load.
        db().exec("options.setValue", {" 1 ", "viewmacnum"});
        db().exec("options.setValue", {"O'Brien", "ClientType"});
        // The blanks survive in the table, so trimming is the load's work: the same " 1 " comes
        // out of ViewMachineNumber() as "1".
        QCOMPARE(storedValue("VIEWMACNUM"), " 1 ");
        gPayrollSetup->PayrollSetup();
        QCOMPARE(gPayrollSetup->ViewMachineNumber(), "1");
        QCOMPARE(gPayrollSetup->ClientType(), "O'Brien");

        // No row, nothing written and nothing audited.
        db().exec("options.setValue", {"1", "NOSUCHOPTION"});
        QCOMPARE(db().call("options.getValue", {"NOSUCHOPTION"}).size(), 0);
        // Three successful writes were made, to MENUPASSWORDSTATUS, VIEWMACNUM and CLIENTTYPE; the
        // attempt on NOSUCHOPTION adds no fourth row.
        QCOMPARE(db().query("SELECT COUNT(*) FROM tbhAuditLog", {}, {db::col("n", ColumnType::Integer)}).integer(0, 0), 3);
    }

    void timekeepingSettings()
    {
        execute("DELETE FROM tbcTimekeepingSettings", {}); // the first start's row
        clsPayrollSetup setup;
        setup.Load_CurrentTimekeepingSettings();
        QCOMPARE(setup.PayrollDate(), QString());

        execute("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, IsUploaded) "
                "VALUES (?, ?, ?, ?, ?)",
                {"", QDate(2025, 3, 15), QDate(2025, 3, 1), QDate(2025, 3, 15), "Y"});
        // PeriodEnd is a literal NULL, hence four bound values for five columns. It serves the
        // missing-date check further down.
        execute("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, IsUploaded) "
                "VALUES (?, ?, ?, NULL, ?)",
                {"02", QDate(2025, 4, 30), QDate(2025, 4, 16), "N"});

        // With ISMULTIPLECOMPANY at its seeded "0" and no company in the context, the row with the
        // empty company code is taken, although one for company 02 exists. Dates come out as
        // month/day/year text, so 2025-03-15 reads "03/15/2025".
        setup.Load_CurrentTimekeepingSettings();
        QCOMPARE(setup.PayrollDate(), "03/15/2025");
        QCOMPARE(setup.StartDate(), "03/01/2025");
        QCOMPARE(setup.EndDate(), "03/15/2025");
        QCOMPARE(setup.IsUploadedToPayroll(), "Y");

        // The options load leaves the period alone.
        setup.PayrollSetup();
        QCOMPARE(setup.PayrollDate(), "03/15/2025");

        // On a multi-company site, the selected company's period; a missing date is "".
        execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        // The options are not reloaded after the UPDATE, so the object still holds the old
        // multi-company value. The period load has to work from the current table and context, not
        // from that property.
        db().setContext({"CLERK1", "02"});
        setup.Load_CurrentTimekeepingSettings();
        QCOMPARE(setup.PayrollDate(), "04/30/2025");
        QCOMPARE(setup.StartDate(), "04/16/2025");
        QCOMPARE(setup.EndDate(), QString());
        QCOMPARE(setup.IsUploadedToPayroll(), "N");

        // No row for the company empties all four.
        db().setContext({"CLERK1", "03"});
        // The rows for the empty code and for 02 still exist, yet neither is used as a fallback,
        // and the values loaded for 02 do not linger.
        setup.Load_CurrentTimekeepingSettings();
        QCOMPARE(setup.PayrollDate(), QString());
        QCOMPARE(setup.StartDate(), QString());
        QCOMPARE(setup.EndDate(), QString());
        QCOMPARE(setup.IsUploadedToPayroll(), QString());
    }

    // Several rows: the first one counts.
    void timekeepingTakesTheFirstRow()
    {
        RecordingCalls calls;
        // The fake's columns carry the names and date types that the period load reads, so its
        // date formatting runs as it does on real rows.
        Rowset rows({db::col("PayrollDate", ColumnType::Date), db::col("PeriodStart", ColumnType::Date),
                     db::col("PeriodEnd", ColumnType::Date), db::col("IsUploaded")});
        rows.appendRow({QDate(2025, 1, 15), QDate(2025, 1, 1), QDate(2025, 1, 15), "N"});
        rows.appendRow({QDate(2025, 1, 31), QDate(2025, 1, 16), QDate(2025, 1, 31), "Y"});
        calls.script("proc_TIMEKEEPING_Get_Settings", rows);
        clsPayrollSetup setup;
        setup.Load_CurrentTimekeepingSettings();
        QCOMPARE(setup.PayrollDate(), "01/15/2025");
        QCOMPARE(setup.IsUploadedToPayroll(), "N");
        // The call carries no arguments: the company is not passed by the caller, in line with the
        // test above, which selects it through the context.
        QCOMPARE(calls.callsOf("proc_TIMEKEEPING_Get_Settings").first().args, db::Values{});
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(PayrollSetupTest)
#include "clspayrollsetup_dbtest.moc"
