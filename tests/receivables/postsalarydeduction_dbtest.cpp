// Post Salary Deduction on a real database after the half was processed: a changed deduction is
// saved, the clerk is told that the half is entered and no longer processed before the window's
// own message, and the status bar's profile shows it.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "receivables/frmreceivables.h"
#include "receivables/frmreceivableslist.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QMdiArea>

using db::col;
using db::ColumnType;

// Drives the real window over a migrated test database, from seeded rows to the stored result.
// initTestCase builds the database and installs the period notices once; the test then writes its
// rows by SQL, loads the session globals from them, edits one grid cell and saves under scripted
// messages. The globals are shared by the whole process, so they are released before the database
// is dropped.
class PostSalaryDeductionTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    db::Db &d() { return m_db->db(); }

    // Gives the first column of the first row. The query below has no alias v, so the name is only
    // a label here.
    QString text(const QString &sql)
    {
        return d().query(sql, {}, {col("v")}).text(0, 0);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        InstallPeriodNotices();
    }
    void cleanupTestCase()
    {
        // The observer goes first, so that no notice can arrive while the session objects and the
        // database are being taken down.
        db::setNoticeObserver(nullptr);
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    void changedDeductionReopensTheProcessedHalf()
    {
        // An UPDATE needs the setup row to be there after migrate(); with no row it would change
        // nothing and the Processed() check below would stop the test.
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, "
                                   "IsSameHalf = 0, DataEntryStatus = 1, DataProcessStatus = 1, AccumulationStatus = 0"),
                    {QDate(2026, 12, 15), QDate(2026, 12, 31)});
        d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode) "
                                   "VALUES ('0213', 'SANTOS', 'ANA', 'SANTOS, ANA', '1')"));
        d().execute(QStringLiteral("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, Balance) VALUES "
                                   "('0213', 'H1', 'A1', 'R1', 5000)"));
        // 1000 deducted of 5000 owed: the later change to 600 stays well within the receivable.
        d().execute(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, PatientName, Receivable, "
                                   "PayrollDate, AmountToDeduct) VALUES ('0213', 'H1', 'A1', 'R1', 'SELF', 5000, ?, 1000)"),
                    {QDate(2026, 12, 15)});
        d().execute(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, Amount, Half, Source) "
                                   "VALUES ('0213', ?, ?, '320', 1000, 'F', 'R')"),
                    {QDate(2026, 12, 15), QDate(2026, 12, 15)});
        // The session is loaded only after the SQL above, which wrote to the tables directly;
        // loaded earlier, it would still hold the old period and flags.
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        // Proves the starting state. Without it, the closing !Processed() could pass although the
        // save had cleared nothing.
        QVERIFY(gCompanySetup->Processed());

        QMdiArea area;
        area.show();
        ui::FormHost host(&area);
        frmReceivables::registerWith(host);
        frmReceivablesList::registerWith(host);
        auto *form = qobject_cast<frmReceivables *>(host.show(QStringLiteral("frmReceivables")));
        QVERIFY(form);
        // Row 0 is the one seeded deduction.
        form->clickCell(0, 3);
        form->editor()->setText(QStringLiteral("600"));
        QTest::keyClick(form->editor(), Qt::Key_Return);
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo | ui::vbQuestion,
                            QStringLiteral(" Message"), ui::vbYes);
            // The date and the number in the text come from the seeded PayrollDate and Empnum.
            messages.expect(QStringLiteral("WARNING! The payroll of December 15, 2026 had already been processed. This "
                                           "change (employee # 0213) is not in it: the half is now marked entered and not "
                                           "processed. Please process your payroll data again before printing payslips, "
                                           "reports or files."),
                            ui::vbExclamation, QStringLiteral("Quorvel"));
            messages.expect(QStringLiteral("Data has been succefully saved."), ui::vbOKOnly | ui::vbInformation,
                            QStringLiteral(" Message"));
            form->cmdSave_Click();
        }
        // The cast drops the decimals, so the text is 600 whatever scale the column has.
        QCOMPARE(text(QStringLiteral("SELECT CAST(AmountToDeduct AS INTEGER) FROM tbhSalaryDeduction")),
                 QStringLiteral("600"));
        // Read with no RefreshCompany() in between: the save itself must have brought the
        // session's flags up to date.
        QVERIFY(gCompanySetup->DataEntered());
        QVERIFY(!gCompanySetup->Processed());
    }
};

QTEST_MAIN(PostSalaryDeductionTest)
#include "postsalarydeduction_dbtest.moc"
