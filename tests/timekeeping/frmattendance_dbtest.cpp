// The absence entry on a real database: what a save sends for a new entry, a shown record, after
// New; the list that follows; the removal; the empty-entry refusal; the question on closing with
// an unsaved entry; the half marked entered.

#include "database/procedures/registerall.h"
#include "employee_records/frmsalarylist.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping/frmattendance.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QtTest>

using db::col;
using db::ColumnType;

namespace {
const QString kTitle = QStringLiteral("Employee Absences");
const QString kSure = QStringLiteral("Are you sure you want to save the changes?");
} // namespace

class FrmAttendanceTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    db::Db &d() { return m_db->db(); }
    QStringList rows(const QString &sql)
    {
        const db::Rowset r = d().query(sql, {}, {col("v")});
        QStringList list;
        for (int i = 0; i < r.size(); ++i)
            list << r.text(i, 0);
        return list;
    }

    frmAttendance *open(const QString &empNum)
    {
        m_host->properties("frmAttendance").set("ViewMode", "0");
        m_host->properties("frmAttendance").set("ModeKey", empNum);
        return qobject_cast<frmAttendance *>(m_host->show("frmAttendance"));
    }

    void type(frmAttendance *f, int index, const QString &text) { f->txtFileValue(index)->setText(text); }

    void save(frmAttendance *f, FakeMessages &messages)
    {
        messages.expect(kSure, ui::vbYesNo, kTitle, ui::vbYes);
        f->cmdSave_Click();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        gUserCode = "CLERK";
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({"CLERK", ""});
        d().execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0, "
                    "YearDays = 261, AttendanceDate = ?, DataEntryStatus = 0, DataProcessStatus = 1, "
                    "AccumulationStatus = 0",
                    {QDate(2025, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 15)});
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0001', 'CRUZ', 'ANA', "
                    "'CRUZ, ANA', '1', 26100, 'M', 'R', 'NUR', 0)");
        gCompanySetup->RefreshCompany();
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmAttendance::registerWith(*m_host);
        frmSalaryList::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        m_db.reset();
    }

    // Two days without pay in March: priced, saved as a new record (the half entered and no longer
    // processed), listed; the shown record saved again replaces itself; New starts another record.
    void saveNewShownAndAfterNew()
    {
        FakeMessages messages;
        frmAttendance *f = open("0001");
        QVERIFY(f);
        QCOMPARE(f->loadedEmployee(), QStringLiteral("0001"));
        QCOMPARE(f->txtFileValue(8)->text(), QStringLiteral("1,200.00")); // company year days: the employee has none
        type(f, 20, "3");
        QCOMPARE(f->txtFileValue(22)->text(), QStringLiteral("31"));
        type(f, 21, "3-4");
        type(f, 26, "2");
        QCOMPARE(f->txtFileValue(17)->text(), QStringLiteral("2,400.00"));
        QCOMPARE(f->dtpFileValue(1)->text(), QStringLiteral("03/15/2025"));

        // The processed warning comes before the question, so the clerk can still answer No: nothing
        // is stored and the half stays processed.
        const QString processed = QStringLiteral("WARNING! Your data has already been processed. If you make any changes "
                                                 "to your data, it is strongly recommended to process your payroll data "
                                                 "again.");
        messages.expect(processed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expect(kSure, ui::vbYesNo, kTitle, ui::vbNo);
        f->cmdSave_Click();
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer"), QStringList());
        QCOMPARE(rows("SELECT CAST(DataEntryStatus AS TEXT) || CAST(DataProcessStatus AS TEXT) FROM tbcCompanySetup"),
                 QStringList{"01"});

        messages.expect(processed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expect(kSure, ui::vbYesNo, kTitle, ui::vbYes);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT DayText || ' ' || Source FROM tbpAttendance_Buffer"), QStringList{"3-4 F"});
        QCOMPARE(rows("SELECT CAST(DataEntryStatus AS TEXT) || CAST(DataProcessStatus AS TEXT) FROM tbcCompanySetup"),
                 QStringList{"10"});
        QCOMPARE(f->entries()->model()->rowCount(), 1);
        QCOMPARE(f->shownRecord(), 0);

        // The shown record, changed and saved: the same record.
        f->DisplayRecord(0);
        QVERIFY(f->shownRecord() > 0);
        type(f, 21, "5-6");
        save(f, messages);
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer"), QStringList{"5-6"});

        // After the save the entry is a new one again: another record.
        QCOMPARE(f->shownRecord(), 0);
        type(f, 20, "3");
        type(f, 21, "10");
        type(f, 23, "1"); // with pay: costs nothing, kept all the same
        save(f, messages);
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer ORDER BY BufferId"), (QStringList{"5-6", "10"}));

        // Removal of the listed record by its id.
        f->entries()->setCurrentIndex(f->entries()->model()->index(0, 0));
        const QString listed = f->listText(0, 1);
        const QString other = listed == u"10" ? QStringLiteral("5-6") : QStringLiteral("10");
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(QStringLiteral("Attendance record has been successfully deleted."), ui::vbOKOnly, kTitle);
        f->cmdRemove_Click();
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer"), QStringList{other});
        QCOMPARE(f->entries()->model()->rowCount(), 1);
    }

    // A daily-paid employee (695.00 a day) is paid for the days entered: a day away without pay costs
    // nothing on the form, and the record keeps the 0.00 shown, which the run deducts.
    void dailyPaidAbsenceCostsNothing()
    {
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0003', 'LIM', 'ROY', "
                    "'LIM, ROY', '1', 695, 'D', 'R', 'NUR', 0)");
        FakeMessages messages;
        frmAttendance *f = open("0003");
        QVERIFY(f);
        type(f, 20, "3");
        type(f, 21, "10");
        type(f, 26, "1");
        QCOMPARE(f->txtFileValue(17)->text(), QStringLiteral("0.00"));
        messages.expectAny();
        save(f, messages);
        QCOMPARE(rows("SELECT Empnum || ' ' || CAST(CAST(WOPDays * 100 AS INTEGER) AS TEXT) || ' ' || "
                      "CAST(CAST(BasicAmount * 100 AS INTEGER) AS TEXT) FROM tbpAttendance_Buffer"),
                 QStringList{"0003 100 0"});
    }

    // The Computation Data page's day and hour rates follow the salary scheme as the amounts do: a
    // month's rate over the year days, a daily-paid rate as the day's, an hourly-paid rate as the
    // hour's (the day being eight of them); the record stores what is shown.
    void ratesOfEachSalaryScheme_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("daily");
        QTest::addColumn<QString>("hourly");
        QTest::newRow("monthly-paid") << "M" << "26100" << "1,200.00" << "150.00";
        QTest::newRow("daily-paid") << "D" << "695" << "695.00" << "86.88";
        QTest::newRow("hourly-paid") << "H" << "100" << "800.00" << "100.00";
    }
    void ratesOfEachSalaryScheme()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, rate);
        QFETCH(QString, daily);
        QFETCH(QString, hourly);
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0016', 'REYES', 'LIZA', "
                    "'REYES, LIZA', '1', ?, ?, 'R', 'NUR', 0)",
                    {rate, scheme});
        FakeMessages messages;
        frmAttendance *f = open("0016");
        QVERIFY(f);
        QCOMPARE(f->txtFileValue(8)->text(), daily);
        QCOMPARE(f->txtFileValue(7)->text(), hourly);
        type(f, 20, "3");
        type(f, 21, "10");
        type(f, 27, "2");
        if (scheme == u"M")
            QCOMPARE(f->txtFileValue(17)->text(), QStringLiteral("300.00"));
        messages.expectAny();
        save(f, messages);
        const db::Rowset stored = d().query("SELECT DailyRate, HourlyRate FROM tbpAttendance_Buffer", {},
                                            {col("DailyRate", ColumnType::Numeric), col("HourlyRate", ColumnType::Numeric)});
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored.amount(0, 0).toString(2, true), daily);
        QCOMPARE(stored.amount(0, 1).toString(2, true), hourly);
    }

    void emptyEntryAndUnsavedClose()
    {
        FakeMessages messages;
        frmAttendance *f = open("0001");
        type(f, 20, "3");
        messages.expect(QStringLiteral("Can't save an empty entry. Please fill up the necessary fields."),
                        ui::vbOKOnly + ui::vbInformation, kTitle);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer"), QStringList());

        // Reloading the list with a typed entry asks; No keeps what was typed.
        messages.expect(QStringLiteral("Record is not yet saved. Do you wish to continue?"), ui::vbYesNo + ui::vbQuestion,
                        kTitle, ui::vbNo);
        f->cmdLoadNewDate_Click();
        QCOMPARE(f->txtFileValue(20)->text(), QStringLiteral("3"));

        // Closing with a typed entry asks; No keeps the form.
        messages.expect(QStringLiteral("Record is not yet saved. Do you wish to continue?"), ui::vbYesNo + ui::vbQuestion,
                        kTitle, ui::vbNo);
        QVERIFY(!m_host->unload("frmAttendance"));
        QVERIFY(m_host->isLoaded("frmAttendance"));
    }

    // A department: the navigator walks it and stops at its ends; an unsaved entry asks first. An
    // empty department is refused and forgotten.
    void departmentNavigator()
    {
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0002', 'DIAZ', 'BEN', "
                    "'DIAZ, BEN', '1', 30000, 'M', 'R', 'NUR', 0)");
        d().execute("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES "
                    "('CLERK', '*', '*', '1')");
        FakeMessages messages;
        m_host->properties("frmAttendance").set("ViewMode", "1");
        m_host->properties("frmAttendance").set("ModeKey", "NUR");
        auto *f = qobject_cast<frmAttendance *>(m_host->show("frmAttendance"));
        QVERIFY(f);
        const QString first = f->loadedEmployee();
        f->cmdPosition_Click(0);
        const QString second = f->loadedEmployee();
        QVERIFY(first != second);
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("2 of 2"));
        messages.expect(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation, kTitle);
        f->cmdPosition_Click(0);
        QCOMPARE(f->loadedEmployee(), second);
        type(f, 26, "1");
        messages.expect(QStringLiteral("Record is not yet saved. Do you wish to continue?"), ui::vbYesNo + ui::vbQuestion,
                        kTitle, ui::vbNo);
        f->cmdPosition_Click(1);
        QCOMPARE(f->loadedEmployee(), second);
        QCOMPARE(f->txtFileValue(26)->text(), QStringLiteral("1"));

        f->txtFileValue(26)->clear();
        messages.expectAny(ui::vbYes);
        QVERIFY(m_host->unload("frmAttendance"));
        m_host->properties("frmAttendance").set("ModeKey", "LAB");
        messages.expect(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly, kTitle);
        m_host->show("frmAttendance");
        QCOMPARE(m_host->properties("frmAttendance").text("ModeKey"), QString());
    }

    // A ticked keep box of the Payroll Date keeps it after a save.
    void keptPayrollDateHolds()
    {
        d().execute("UPDATE tbcCompanySetup SET DataProcessStatus = 0");
        FakeMessages messages;
        frmAttendance *f = open("0001");
        f->chkLockDate(1)->setChecked(true);
        f->dtpFileValue(1)->setText("03/31/2025");
        type(f, 20, "3");
        type(f, 26, "1");
        save(f, messages);
        QCOMPARE(f->dtpFileValue(1)->text(), QStringLiteral("03/31/2025"));
    }

    // Get Previous Rate for a daily-paid employee (695.00 a day, 261 days a year) whose PERA and
    // subsistence come from grants: the history row keeps the month's 15,116.25 and no allowance of
    // its own. Picked, the rate box holds the day's rate the run pays by, and the allowances are
    // those the run pays, so an absence priced after the pick costs what it cost before it.
    void previousRateAsTheRunPaysIt()
    {
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays, ComputePERA) VALUES ('0120', 'LIM', "
                    "'ROY', 'LIM, ROY', '1', 695, 'D', 'R', 'NUR', 0, 1)");
        d().execute("INSERT INTO tbpServiceRecord (Empnum, DateStart, MonthlyRate, PERA, Subsistence) VALUES "
                    "('0120', ?, 15116.25, 0, 0)",
                    {QDate(2024, 1, 1)});
        for (const auto &[code, amount] : {std::pair{"201", "2000"}, {"205", "1500"}})
            d().execute("INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, DateGranted, Amount, IsPercent, Status) "
                        "VALUES ('0120', ?, ?, ?, 0, 1)",
                        {QString::fromLatin1(code), QDate(2024, 1, 1), QString::fromLatin1(amount)});
        FakeMessages messages;
        frmAttendance *f = open("0120");
        QVERIFY(f);
        const auto boxes = [f] {
            QStringList shown;
            for (int index : {13, 8, 7, 9, 10})
                shown << f->txtFileValue(index)->text();
            return shown.join(QLatin1Char(' '));
        };
        type(f, 20, "3");
        type(f, 21, "10-11");
        type(f, 26, "2");
        const QString before = boxes();
        QCOMPARE(before, QStringLiteral("695.00 695.00 86.88 2,000.00 1,500.00"));
        const QString allowance = f->txtFileValue(18)->text();
        QVERIFY(allowance != QStringLiteral("0.00"));

        QTimer::singleShot(0, this, [this] {
            auto *picker = qobject_cast<frmSalaryList *>(m_host->form(QStringLiteral("frmSalaryList")));
            QVERIFY(picker);
            picker->cmdOK_Click();
        });
        f->cmdLoadHistory_Click();
        QCOMPARE(m_host->properties(QStringLiteral("frmSalaryList")).text(QStringLiteral("MonthRate")),
                 QStringLiteral("15116.25"));
        QCOMPARE(boxes(), before);
        QCOMPARE(f->txtFileValue(18)->text(), allowance);
        messages.expectAny();
        save(f, messages);
        QCOMPARE(rows("SELECT CAST(CAST(DailyRate * 100 AS INTEGER) AS TEXT) || ' ' || "
                      "CAST(CAST(AllowanceAmount * 100 AS INTEGER) AS TEXT) FROM tbpAttendance_Buffer"),
                 QStringList{QStringLiteral("69500 ") + QString(allowance).remove(QLatin1Char(',')).remove(QLatin1Char('.'))});
    }

    // Esc in the salary-history picker closes the picker: its press closes the picker, and its
    // release, which comes to the entry that has the focus again, leaves the entry open. Esc pressed
    // and released in the entry still closes it.
    void escInThePickerClosesThePickerOnly()
    {
        frmAttendance *f = open("0001");
        QVERIFY(f);
        QTimer::singleShot(0, this, [this] {
            QWidget *picker = m_host->form(QStringLiteral("frmSalaryList"));
            QVERIFY(picker);
            QWidget *list = picker->findChild<QTableView *>();
            QVERIFY(list);
            QTest::keyPress(list, Qt::Key_Escape);
        });
        f->cmdLoadHistory_Click();
        QVERIFY(!m_host->isLoaded("frmSalaryList"));
        QTest::keyRelease(f->txtFileValue(20), Qt::Key_Escape);
        QVERIFY(m_host->isLoaded("frmAttendance"));
        QTest::keyClick(f->txtFileValue(20), Qt::Key_Escape);
        QVERIFY(!m_host->isLoaded("frmAttendance"));
    }
};

QTEST_MAIN(FrmAttendanceTest)
#include "frmattendance_dbtest.moc"
