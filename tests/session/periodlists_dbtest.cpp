/*
 * Checks the session helpers that stand between the payroll data and the windows: the guard that
 * stops an option when an earlier step is not done, the employee lists, the list of left-out
 * computations and the checks on standing items. The guard tests set flags on the gCompanySetup
 * object in memory, while the others insert rows into a test database made anew for each test. The
 * list tests build up one set of employees and rights step by step, so the order of their
 * statements matters.
 */
#include "core/formats.h"
#include "core/paymentschedule.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/deductionschedule.h"
#include "session/employeelists.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QLineEdit>
#include <QtTest>

// The period guard, the employee navigation lists and the standing-item checks.
class PeriodListsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    void addEmployee(const QString &empnum, const QString &last, const QString &first, const QString &dept,
                     const QString &group, const QString &status, const QString &company = "")
    {
        // SortName is not worked out by the database here, so it is filled with core::SortNameOf;
        // the list tests expect their results by name.
        m_db->db().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, DepartmentCode, ReportGroupCode, "
                           "EmployeeStatusCode, CompanyCode, SortName) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                           {empnum, last, first, dept, group, status, company, core::SortNameOf(last, first, "")});
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        // The guard and the lists read session globals, so nothing may carry over from the test
        // before.
        resetSessionState();
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    void cleanup()
    {
        gCompanySetup.release();
        m_db.reset();
    }

    void guard_data()
    {
        QTest::addColumn<QString>("firstHalf");
        QTest::addColumn<QString>("flags1"); // entered, processed, accumulated of the first half
        QTest::addColumn<QString>("flags2");
        QTest::addColumn<QString>("needs");  // E, P, A
        QTest::addColumn<QString>("warning"); // "" none
        const QString entry = "WARNING! Please Enter your Data before proceeding.";
        const QString process = "WARNING! Payroll Processing is not yet done. Please process your data first.";
        QTest::newRow("nothing needed") << "True" << "000" << "000" << "" << "";
        // All flags are "0" but no step is asked for, so the guard stays silent.
        QTest::newRow("entry first") << "True" << "000" << "111" << "EP" << entry;
        // Entry and processing are both missing, yet only the entry warning is expected: the steps
        // are checked in order and the first one missing decides. The second half's full flags
        // must not help.
        QTest::newRow("processing") << "True" << "100" << "000" << "EPA" << process;
        QTest::newRow("accumulation first half") << "True" << "110" << "000" << "EPA"
                                                 << "WARNING! Please accumulate your payroll data before doing this option.";
        QTest::newRow("accumulation second half") << "False" << "111" << "110" << "A"
                                                  << "WARNING! Please accumulate your payroll data before before doing this option.";
        // The reverse of "entry first": the first half is complete, and the guard must still stop
        // on the second half's missing entry.
        QTest::newRow("second half reads its own flags") << "False" << "111" << "000" << "E" << entry;
        // The second half's flags are all "0", so a warning would come up if "1" were not taken as
        // the first half.
        QTest::newRow("1 reads as the first half") << "1" << "111" << "000" << "EPA" << "";
        QTest::newRow("all done") << "True" << "111" << "000" << "EPA" << "";
    }

    void guard()
    {
        QFETCH(QString, firstHalf);
        QFETCH(QString, flags1);
        QFETCH(QString, flags2);
        QFETCH(QString, needs);
        QFETCH(QString, warning);
        auto &c = *gCompanySetup;
        c.IsFirstHalf = firstHalf;
        // One character per step: "110" means entered and processed but not yet accumulated.
        c.DataEntryStatus = flags1.mid(0, 1);
        c.DataProcessStatus = flags1.mid(1, 1);
        c.AccumulationStatus = flags1.mid(2, 1);
        c.DataEntryStatus2 = flags2.mid(0, 1);
        c.DataProcessStatus2 = flags2.mid(1, 1);
        c.AccumulationStatus2 = flags2.mid(2, 1);
        FakeMessages messages;
        // For rows without a warning no message is announced to the fake at all.
        if (!warning.isEmpty())
            messages.expect(warning, 16, "Malvery");
        // The guard returns true when the caller must stop, which is the case exactly when a
        // warning is shown.
        const bool stop = CheckPayrollStatus(needs.contains('E'), needs.contains('P'), needs.contains('A'));
        QCOMPARE(stop, !warning.isEmpty());
    }

    void guardReadsOnlyExactOne()
    {
        auto &c = *gCompanySetup;
        c.IsFirstHalf = "True";
        // Only the exact text "1" counts as done. Empty, padded or other values stop the user just
        // as "0" does.
        for (const char *flag : {"", " 1", "Y", "2"}) {
            c.DataEntryStatus = flag;
            FakeMessages messages;
            messages.expect("WARNING! Please Enter your Data before proceeding.", 16, "Malvery");
            QVERIFY(CheckPayrollStatus(true, false, false));
        }
    }

    void navigationLists()
    {
        gUserCode = "CLERK";
        m_db->db().execute("INSERT INTO tbcDepartment (Code, Description) VALUES ('NUR', 'Nursing'), ('ADM', 'Admin')");
        // The employees are inserted in neither name nor number order, so a list that comes back
        // sorted was sorted by the query.
        addEmployee("0003", "Zamora", "Ana", "NUR", "R", "1");
        addEmployee("0001", "Peña", "Luis", "NUR", "R", "1");
        addEmployee("0002", "Abad", "Rosa", "NUR", "O", "1");
        addEmployee("0004", "Bautista", "Jun", "NUR", "R", "2"); // resigned
        addEmployee("0005", "Cruz", "Mia", "ADM", "R", "1");

        // Both start with recognisable values, to show that an empty result leaves them alone and
        // does not clear them.
        QStringList nums{"kept"};
        QLineEdit counter("unchanged");
        // No scope rows: the user sees nobody, and the list and counter stay as they were.
        QCOMPARE(LoadEmployeesByDepartment("NUR", nums, &counter), 0);
        QCOMPARE(nums, QStringList{"kept"});
        QCOMPARE(counter.text(), QString("unchanged"));

        // This right covers department NUR with report group R only.
        m_db->db().execute("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) "
                           "VALUES ('CLERK', 'NUR', 'R', '1')");
        // Finds 0001 and 0003. Abad is in group O, Bautista has resigned and Cruz is in ADM. The
        // lower-case code also shows that case does not matter.
        QCOMPARE(LoadEmployeesByDepartment("nur", nums, &counter), 2);
        QCOMPARE(nums, (QStringList{"0001", "0003"})); // by name: PEÑA before ZAMORA
        QCOMPARE(counter.text(), QString("1 of 2"));

        // The "*" stands for every department, so group O is now open in NUR too and 0002 joins
        // the list, first by name.
        m_db->db().execute("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) "
                           "VALUES ('CLERK', '*', 'O', '1')");
        QCOMPARE(LoadEmployeesByDepartment("NUR", nums, &counter), 3);
        QCOMPARE(nums, (QStringList{"0002", "0001", "0003"}));
        QCOMPARE(counter.text(), QString("1 of 3"));

        // Across departments Cruz of ADM comes in between Abad and Peña; the resigned Bautista
        // still stays out.
        QCOMPARE(LoadEmployeesA2Z(nums, &counter), 4);
        QCOMPARE(nums, (QStringList{"0002", "0005", "0001", "0003"}));
        QCOMPARE(counter.text(), QString("1 of 4"));

        // The tax lists: employees with year data in the profile's tax year, resigned ones included.
        gCompanySetup->AnnualYear = "03/15/2024";
        // The year is saved as well as set in memory. 03/15/2024 makes 2024 the tax year, and the
        // rows added below are dated in that year.
        gCompanySetup->SaveCompanyProfile();
        // Nobody has year data yet, so even the active employees are not listed.
        QCOMPARE(LoadTaxEmployeesA2Z(nums, &counter), 0);
        for (const char *e : {"0004", "0005"})
            m_db->db().execute("INSERT INTO tbpDataYear (PayrollDate, PeriodDate, Empnum, Code, Amount) "
                               "VALUES (?, ?, ?, '001', 100)",
                               {QDate(2024, 2, 15), QDate(2024, 2, 15), QString(e)});
        // The resigned 0004 is now included, while 0001 to 0003 are missing for want of year data.
        QCOMPARE(LoadTaxEmployeesA2Z(nums, &counter), 2);
        QCOMPARE(nums, (QStringList{"0004", "0005"}));
        // Of the two with year data only Bautista belongs to NUR.
        QCOMPARE(LoadTaxEmployeesByDepartment("NUR", nums, &counter), 1);
        QCOMPARE(nums, QStringList{"0004"});
    }

    // The reminder's list: the active employees of the session's company with a computation left
    // out, by name, each with what is left out.
    void inactiveComputationStatus()
    {
        addEmployee("0001", "Zamora", "Ana", "NUR", "R", "1");  // everything computed
        addEmployee("0002", "Peña", "Luis", "NUR", "R", "1");
        addEmployee("0003", "Abad", "Rosa", "NUR", "R", "1");
        addEmployee("0004", "Bautista", "Jun", "NUR", "R", "2"); // resigned
        addEmployee("0005", "Cruz", "Mia", "ADM", "R", "1", "02");
        db::Db &d = m_db->db();
        // The middle name is there to show its initial in the list, as "Peña, Luis S.".
        d.execute("UPDATE tbcMaster SET Middlename = 'Santos', ComputeTax = 0 WHERE Empnum = '0002'");
        // Three different reasons on one employee, expected in one text: 2 gives "SSS OFF THIS
        // DATE" and 0 gives "13TH MONTH OFF". ComputeSkip works the other way round, as 1 is what
        // leaves the employee out.
        d.execute("UPDATE tbcMaster SET ComputeSSS = 2, Compute13thMonth = 0, ComputeSkip = 1 WHERE Empnum = '0003'");
        d.execute("UPDATE tbcMaster SET ComputeTax = 0 WHERE Empnum IN ('0004', '0005')");

        // The procedure is called anew each time, so the same lambda shows the effect of the
        // option and context changes made between the calls.
        const auto listed = [&] {
            const db::Rowset r = db::calls().call("sp_CheckComputationStatus");
            QStringList rows;
            for (int i = 0; i < r.size(); ++i)
                rows << r.text(i, 0) + " | " + r.text(i, 1) + " | " + r.text(i, 2);
            return rows;
        };
        // In name order: Abad, Cruz, Peña. Cruz belongs to company 02 and is still listed, because
        // the multiple company option is not on yet.
        const QStringList single{"0003 | Abad, Rosa | SSS OFF THIS DATE, 13TH MONTH OFF, SKIPPED",
                                 "0005 | Cruz, Mia | TAX OFF", "0002 | Peña, Luis S. | TAX OFF"};
        QCOMPARE(listed(), single);

        // On a site of several companies, the session's company only.
        d.execute("UPDATE tbcMaster SET CompanyCode = '01' WHERE CompanyCode = ''");
        // From here on the company in the context limits the list: 01 gets Abad and Peña, 02 gets
        // only Cruz.
        d.call("options.setValue", {"1", "ISMULTIPLECOMPANY"});
        d.setContext({"CLERK", "01"});
        QCOMPARE(listed(), (QStringList{single[0], single[2]}));
        d.setContext({"CLERK", "02"});
        QCOMPARE(listed(), QStringList{single[1]});
    }

    void standingItemChecks()
    {
        addEmployee("0001", "Peña", "Luis", "NUR", "R", "1");
        // Scheme of each kind, read from the build file; a code not there gives 0.
        const QString schemes[] = {"B", "F", "S"};
        for (const QString &scheme : schemes)
            m_db->db().execute("INSERT INTO tbpBuildPayroll (Code, Description, ClassType, TaxType, PayType, PayScheme) "
                               "VALUES (?, 'test', 'L', 'N', 'D', ?)",
                               {"T" + scheme, scheme});
        // Four dates in both halves are 01/15, 01/31, 02/15 and 02/29, and from the first to the
        // last is 16 + 29 = 45 days.
        QCOMPARE(GetDaysToDateEnd("TB", QDate(2024, 1, 15), 4), 45);
        // First halves only: 01/15 to 02/15 is 31 days. The code is found in lower case as well.
        QCOMPARE(GetDaysToDateEnd("tf", QDate(2024, 1, 15), 2), 31);
        // Second halves only: 01/31, 02/29 and 03/31, which is 29 + 31 = 60 days in a leap year.
        QCOMPARE(GetDaysToDateEnd("TS", QDate(2024, 1, 31), 3), 60);
        QCOMPARE(GetDaysToDateEnd("NOPE", QDate(2024, 1, 15), 4), 0);
        // 3000 half months would run about 125 years ahead, and the call throws instead of
        // returning a number.
        QVERIFY_THROWS_EXCEPTION(core::ScheduleRangeError, GetDaysToDateEnd("TB", QDate(2024, 1, 15), 3000));

        m_db->db().execute("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, Amortization) VALUES ('0001', 'TB', 'L', 100)");
        // The insert gives no sequence number, so the one assigned is read back; with a single row
        // in the table the highest is the right one.
        const QString seq = m_db->db().query("SELECT MAX(SequenceNum) FROM tbpEmployeeStore", {},
                                             {db::col("s")}).text(0, 0);
        // The item exists but nothing has been collected on it, which does not count as a
        // deduction.
        QVERIFY(!HasAmortization("0001", "TB", seq));
        m_db->db().execute("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount) "
                           "VALUES (?, ?, '0001', 'TB', ?, 0)",
                           {seq.toLongLong(), QDate(2024, 1, 15), QDate(2024, 1, 15)});
        QVERIFY(!HasAmortization("0001", "TB", seq)); // a collection of nothing is no deduction
        m_db->db().execute("UPDATE tbhStorePayment SET Amount = 100 WHERE SequenceNum = ?", {seq.toLongLong()});
        QVERIFY(HasAmortization("0001", "tb", seq));
        // A sequence that is not a number gives false and not a database error.
        QVERIFY(!HasAmortization("0001", "TB", "x'; --"));
        // Sequence and code match but the employee does not, so a payment counts only for its own
        // employee.
        QVERIFY(!HasAmortization("0002", "TB", seq));
    }
};

// The navigation test creates a QLineEdit, which needs a GUI application.
QTEST_MAIN(PeriodListsTest)
#include "periodlists_dbtest.moc"
