// The overtime and night-differential entries on a real database: what a save stores (new, shown,
// after New), the span past midnight, the key filters, N, the day code, the removal by the listed
// record, the unsaved question and the Employee # typed over without Enter.

#include "database/procedures/registerall.h"
#include "employee_records/frmsalarylist.h"
#include "payroll_codes/clsbuildpayrollcollection.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/menucommand.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping/frmtimeentry.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

using db::col;
using timekeeping::TimeEntryForm;

namespace {
const QString kOvertime = QStringLiteral("Employee Overtime");
const QString kNightDiff = QStringLiteral("Employee Night Differential");
const QString kTimeEntrySure = QStringLiteral("Are you sure you want to save the changes?");
const QString kUnsaved = QStringLiteral("Record is not yet saved. Do you wish to continue?");
} // namespace

class FrmTimeEntryTest : public QObject {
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

    TimeEntryForm *open(const QString &form, const QString &empNum)
    {
        m_host->properties(form).set("ViewMode", "0");
        m_host->properties(form).set("ModeKey", empNum);
        return qobject_cast<TimeEntryForm *>(m_host->show(form));
    }

    static void type(TimeEntryForm *f, int index, const QString &text) { f->txtFileValue(index)->setText(text); }
    // Keys as the user types them: press and release.
    static void keys(QWidget *box, const QString &text) { QTest::keyClicks(box, text); }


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
                    "YearDays = 261, AttendanceDate = ?, DataEntryStatus = 0, DataProcessStatus = 0, "
                    "AccumulationStatus = 0",
                    {QDate(2025, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 15)});
        for (const char *values : {"('0001', 'CRUZ', 'ANA', 'CRUZ, ANA', '1', 26100, 'M', 'R', 'NUR', 0)",
                                   "('0002', 'DIAZ', 'BEN', 'DIAZ, BEN', '1', 30000, 'M', 'R', 'NUR', 0)"})
            d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, "
                                       "MonthRate, SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ") +
                        QString::fromLatin1(values));
        gCompanySetup->RefreshCompany();
        gBuildPayrollCollection->Clear();
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmOvertime::registerWith(*m_host);
        frmNightDiff::registerWith(*m_host);
        frmSalaryList::registerWith(*m_host);
    }

    void cleanup()
    {
        ui::setMenuCommandRunner({});
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        m_db.reset();
    }

    // 17:00 to 19:30 on a regular day: 2 h 30 min at 150.00 an hour x 1.25 = 468.75, saved as a new
    // record; a shown record changed and saved stands beside the old one; the removal takes the
    // listed record only.
    void overtimeSaveShowAndRemove()
    {
        FakeMessages messages;
        TimeEntryForm *f = open("frmOvertime", "0001");
        QVERIFY(f);
        QCOMPARE(f->txtFileValue(8)->text(), QStringLiteral("1,200.00"));
        type(f, 20, "3");
        type(f, 21, "14");
        type(f, TimeEntryForm::From, "17:00");
        type(f, TimeEntryForm::To, "19:30");
        QCOMPARE(f->txtFileValue(TimeEntryForm::WPHours)->text(), QStringLiteral("2"));
        QCOMPARE(f->txtFileValue(TimeEntryForm::WPMinutes)->text(), QStringLiteral("30"));
        keys(f->txtFileValue(TimeEntryForm::DayCode), "r");
        QCOMPARE(f->txtFileValue(TimeEntryForm::DayCode)->text(), QStringLiteral("R (008)"));
        keys(f->txtFileValue(TimeEntryForm::OTType), "h");
        QCOMPARE(f->txtFileValue(TimeEntryForm::OTType)->text(), QStringLiteral("HA"));
        QCOMPARE(f->txtFileValue(19)->text(), QStringLiteral("468.75"));

        messages.expect(kTimeEntrySure, ui::vbYesNo, kOvertime, ui::vbYes);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT Code || ' ' || MonthText || '/' || DayText || ' ' || TimeStart || '-' || TimeEnd || ' ' || "
                      "OTType || ' ' || CAST(CAST(Amount * 100 AS INTEGER) AS TEXT) || ' ' || Source FROM tbpOvertime_Buffer"),
                 QStringList{"008 3/14 17:00-19:30 HA 46875 F"});
        QCOMPARE(rows("SELECT CAST(DataEntryStatus AS TEXT) FROM tbcCompanySetup"), QStringList{"1"});
        QCOMPARE(f->entries()->model()->rowCount(), 1);
        QCOMPARE(f->txtFileValue(20)->text(), QString());

        // The shown record keeps "HA"; changed and saved, it is another record.
        f->DisplayRecord(0);
        QCOMPARE(f->txtFileValue(TimeEntryForm::OTType)->text(), QStringLiteral("HA"));
        QCOMPARE(f->txtFileValue(TimeEntryForm::DayCode)->text(), QStringLiteral("R (008)"));
        QCOMPARE(f->txtFileValue(19)->text(), QStringLiteral("468.75"));
        type(f, 21, "15");
        messages.expect(kTimeEntrySure, ui::vbYesNo, kOvertime, ui::vbYes);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT DayText || ' ' || OTType FROM tbpOvertime_Buffer ORDER BY BufferId"),
                 (QStringList{"14 HA", "15 HA"}));

        f->entries()->setCurrentIndex(f->entries()->model()->index(1, 0));
        const QString removed = f->listText(1, 5);
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, kOvertime, ui::vbYes);
        messages.expect(QStringLiteral("Overtime record has been successfully deleted."), ui::vbOKOnly, kOvertime);
        f->cmdRemove_Click();
        QCOMPARE(rows("SELECT DayText FROM tbpOvertime_Buffer"), QStringList{removed == u"14" ? "15" : "14"});
    }

    // From and To: the span, past midnight too; an incomplete time leaves the hours as they are.
    // The form prices at the day it was opened with: 2 h 30 min of regular overtime shown at 468.75
    // (an 8-hour day), saved after another clerk made the day 10 hours, is refused naming the
    // employee and the hours; nothing is stored.
    void aDayChangedMeanwhileRefusesTheSave()
    {
        FakeMessages messages;
        d().execute("UPDATE tbcCompanySetup SET DayHours = 8, DayHours2 = 8");
        gCompanySetup->RefreshCompany();
        TimeEntryForm *f = open("frmOvertime", "0001");
        QVERIFY(f);
        type(f, 20, "3");
        type(f, 21, "14");
        type(f, TimeEntryForm::From, "17:00");
        type(f, TimeEntryForm::To, "19:30");
        keys(f->txtFileValue(TimeEntryForm::DayCode), "r");
        keys(f->txtFileValue(TimeEntryForm::OTType), "s");
        QCOMPARE(f->txtFileValue(19)->text(), QStringLiteral("468.75"));
        d().execute("UPDATE tbcCompanySetup SET DayHours = 10, DayHours2 = 10, RowVersion = RowVersion + 1");
        messages.expect(kTimeEntrySure, ui::vbYesNo, kOvertime, ui::vbYes);
        messages.expectAny();
        f->cmdSave_Click();
        const QString said = messages.shown().last().prompt;
        QVERIFY2(said.contains(u"Employee 0001") && said.contains(u"overtime")
                     && said.contains(u"the hours per day are now 10 (were 8)"),
                 qPrintable(said));
        QCOMPARE(rows("SELECT Empnum FROM tbpOvertime_Buffer"), QStringList());
    }

    void overtimeSpans_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("hours");
        QTest::addColumn<QString>("minutes");
        QTest::newRow("evening") << "17:00" << "19:30" << "2" << "30";
        QTest::newRow("past midnight") << "22:30" << "06:00" << "7" << "30";
        QTest::newRow("incomplete") << "17:00" << "19:3" << "" << "";
        QTest::newRow("not a time") << "25:70" << "06:00" << "" << "";
    }

    void overtimeSpans()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, hours);
        QFETCH(QString, minutes);
        TimeEntryForm *f = open("frmOvertime", "0001");
        type(f, TimeEntryForm::From, from);
        type(f, TimeEntryForm::To, to);
        QCOMPARE(f->txtFileValue(TimeEntryForm::WPHours)->text(), hours);
        QCOMPARE(f->txtFileValue(TimeEntryForm::WPMinutes)->text(), minutes);
    }

    // Keys: the bounds test the text a key would make (13 never gets into Month, Backspace always
    // passes); letters become capitals; an unknown day code empties the box; N starts a new entry
    // except where letters are typed.
    void keysOfTheBoxes()
    {
        FakeMessages messages;
        TimeEntryForm *f = open("frmOvertime", "0001");
        QLineEdit *month = f->txtFileValue(20);
        keys(month, "13");
        QCOMPARE(month->text(), QStringLiteral("1"));
        QTest::keyClick(month, Qt::Key_Backspace);
        QCOMPARE(month->text(), QString());
        keys(month, "12");
        QCOMPARE(month->text(), QStringLiteral("12"));
        QLineEdit *hours = f->txtFileValue(TimeEntryForm::WPHours);
        keys(hours, "3a.5");
        QCOMPARE(hours->text(), QStringLiteral("3.5"));

        messages.expect(QStringLiteral("Invalid Day Code."), ui::vbOKOnly + ui::vbInformation,
                        QStringLiteral("Vantorin Program"));
        keys(f->txtFileValue(TimeEntryForm::DayCode), "x");
        QCOMPARE(f->txtFileValue(TimeEntryForm::DayCode)->text(), QString());

        // Another number typed into the Employee # box and left without Enter: the box shows the
        // loaded employee again.
        QLineEdit *employee = f->txtFileValue(0);
        keys(employee, "2");
        QCOMPARE(employee->text(), QStringLiteral("00012"));
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(employee, &out);
        QCOMPARE(employee->text(), QStringLiteral("0001"));

        // N in Month: the entry is typed in, so New asks first; Yes empties it.
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, kOvertime, ui::vbYes);
        keys(month, "n");
        QCOMPARE(month->text(), QString());
        QCOMPARE(f->tabs()->currentIndex(), 1);
        QVERIFY(!f->entryChanged());
    }

    // The form-wide keys whatever box has the focus: N is New in the Employee # box too (it is not
    // typed there, and the box shows the employee on screen afterwards); F11 does nothing, also
    // with an entry typed in (no question, no command); F10 hands the department key.
    // Closing every window (the program's exit, a switch of company) asks before a typed entry is
    // lost: No keeps the window and the entry; Yes lets it go.
    void closingEveryWindowAsksOverTheEntry()
    {
        FakeMessages messages;
        TimeEntryForm *f = open("frmOvertime", "0001");
        keys(f->txtFileValue(20), "3");
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, kOvertime, ui::vbNo);
        QVERIFY(!m_host->unloadAll());
        QVERIFY(m_host->isLoaded("frmOvertime"));
        QCOMPARE(f->txtFileValue(20)->text(), QStringLiteral("3"));
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, kOvertime, ui::vbYes);
        QVERIFY(m_host->unloadAll());
        QVERIFY(!m_host->isLoaded("frmOvertime"));
        QCOMPARE(messages.pending(), 0);
    }

    void formKeysInTheEmployeeBox_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("departmentKey");
        QTest::newRow("overtime") << "frmOvertime" << kOvertime << "keyEmployeesOvertimeDepartment";
        QTest::newRow("night differential") << "frmNightDiff" << kNightDiff << "keyEmployeesNightDiffDepartment";
    }

    void formKeysInTheEmployeeBox()
    {
        QFETCH(QString, form);
        QFETCH(QString, title);
        QFETCH(QString, departmentKey);
        FakeMessages messages;
        QStringList commands;
        ui::setMenuCommandRunner([&commands](const QString &key) { commands << key; });
        m_area->show();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        TimeEntryForm *f = open(form, "0001");
        QLineEdit *month = f->txtFileValue(20);
        QLineEdit *employee = f->txtFileValue(0);
        keys(month, "3");

        QTest::keyClick(month, Qt::Key_F11);
        QTest::keyClick(employee, Qt::Key_F11);
        QCOMPARE(commands, QStringList());
        QCOMPARE(month->text(), QStringLiteral("3"));
        QVERIFY(f->entryChanged());
        QVERIFY(!f->findChild<QPushButton *>(QStringLiteral("cmdDepartment_2"))->isEnabled());

        // N after another number typed in the box: New asks about the entry first; No keeps both.
        employee->setFocus();
        employee->selectAll();
        keys(employee, "0002");
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, title, ui::vbNo);
        QTest::keyClick(employee, Qt::Key_N, Qt::ShiftModifier);
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(employee->text(), QStringLiteral("0002"));
        QCOMPARE(month->text(), QStringLiteral("3"));
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, title, ui::vbYes);
        keys(employee, "n");
        QCOMPARE(employee->text(), QStringLiteral("0001"));
        QCOMPARE(f->loadedEmployee(), QStringLiteral("0001"));
        QCOMPARE(month->text(), QString());
        QCOMPARE(f->tabs()->currentIndex(), 1);
        QVERIFY(month->hasFocus());
        QVERIFY(!f->entryChanged());

        QTest::keyClick(month, Qt::Key_F10);
        QCOMPARE(commands, QStringList{departmentKey});
    }

    // A Day Code is needed (pay code '' is never paid); a Total Amount typed as text is refused.
    void overtimeRefusals()
    {
        FakeMessages messages;
        TimeEntryForm *f = open("frmOvertime", "0001");
        type(f, 20, "3");
        type(f, 21, "14");
        type(f, 19, "100.00");
        messages.expect(QStringLiteral("Invalid Day Code."), ui::vbOKOnly + ui::vbInformation,
                        QStringLiteral("Vantorin Program"));
        f->cmdSave_Click();
        keys(f->txtFileValue(TimeEntryForm::DayCode), "o");
        type(f, 19, "12x");
        messages.expect(QStringLiteral("The Total Amount is not a number."), ui::vbOKOnly + ui::vbExclamation,
                        kOvertime);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT Code FROM tbpOvertime_Buffer"), QStringList());
    }

    // Leaving the Total Amount with something that is no number puts the computed amount back; a
    // number typed over stands, formatted.
    void amountThatIsNoNumberGivesWayToTheComputed_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("left");
        QTest::newRow("letters after digits") << "12abc" << "468.75";
        QTest::newRow("letters") << "abc" << "468.75";
        QTest::newRow("typed over") << "500" << "500.00";
        QTest::newRow("typed over, grouped") << "1,500.5" << "1,500.50";
    }

    void amountThatIsNoNumberGivesWayToTheComputed()
    {
        QFETCH(QString, typed);
        QFETCH(QString, left);
        FakeMessages messages;
        TimeEntryForm *f = open("frmOvertime", "0001");
        type(f, 20, "3");
        type(f, 21, "14");
        type(f, TimeEntryForm::From, "17:00");
        type(f, TimeEntryForm::To, "19:30");
        keys(f->txtFileValue(TimeEntryForm::DayCode), "r");
        // The clerk has left the other boxes: their numbers are formatted already.
        QFocusEvent out(QEvent::FocusOut);
        QApplication::sendEvent(f->txtFileValue(TimeEntryForm::DayCode), &out);
        QCOMPARE(f->txtFileValue(19)->text(), QStringLiteral("468.75"));
        type(f, 19, typed);
        QApplication::sendEvent(f->txtFileValue(19), &out);
        QCOMPARE(f->txtFileValue(19)->text(), left);
        QCOMPARE(messages.shown().size(), 0);
        messages.expect(kTimeEntrySure, ui::vbYesNo, kOvertime, ui::vbYes);
        f->cmdSave_Click();
        QString stored = left;
        QCOMPARE(rows("SELECT CAST(CAST(Amount * 100 AS INTEGER) AS TEXT) FROM tbpOvertime_Buffer"),
                 QStringList{stored.remove(u',').remove(u'.')});
    }

    // The unsaved question on Esc and on F9; No keeps the form and its entry, Yes hands F9's key
    // to the main window.
    void unsavedQuestionOnEscAndF9()
    {
        FakeMessages messages;
        QStringList commands;
        ui::setMenuCommandRunner([&commands](const QString &key) { commands << key; });
        TimeEntryForm *f = open("frmOvertime", "0001");
        type(f, 20, "3");
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, kOvertime, ui::vbNo);
        QTest::keyClick(f->txtFileValue(20), Qt::Key_Escape);
        QVERIFY(m_host->isLoaded("frmOvertime"));
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, kOvertime, ui::vbNo);
        QTest::keyClick(f->txtFileValue(20), Qt::Key_F9);
        QCOMPARE(commands, QStringList());
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, kOvertime, ui::vbYes);
        QTest::keyClick(f->txtFileValue(20), Qt::Key_F9);
        QCOMPARE(commands, QStringList{"keyEmployeesOvertimeIndividual"});
        QCOMPARE(f->txtFileValue(20)->text(), QStringLiteral("3"));
    }

    // Night differential: a new record carries "005" and the hours priced at 150.00 x 0.10; a shown
    // record saved again replaces itself with its code; another employee starts a new record.
    // Get Previous Rate for a daily-paid employee (695.00 a day): the salary history keeps his rate as
    // the month's 15,116.25; picked, the rate boxes hold the day's 695.00 again, and two hours of
    // regular overtime cost 217.19 (695 x 1.25 x 2 / 8 = 217.1875; the hour's rate taken to the
    // centavo first, 86.88, would give 217.20) before the pick and after it, which the save stores
    // for the run.
    void previousRateOfADailyPaidEmployee()
    {
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0003', 'LIM', 'ROY', "
                    "'LIM, ROY', '1', 695, 'D', 'R', 'NUR', 0)");
        d().execute("INSERT INTO tbpServiceRecord (Empnum, DateStart, MonthlyRate) VALUES ('0003', ?, 15116.25)",
                    {QDate(2024, 1, 1)});
        FakeMessages messages;
        TimeEntryForm *f = open("frmOvertime", "0003");
        QVERIFY(f);
        type(f, 20, "3");
        type(f, 21, "14");
        type(f, TimeEntryForm::WPHours, "2");
        keys(f->txtFileValue(TimeEntryForm::DayCode), "r");
        QCOMPARE(f->txtFileValue(19)->text(), QStringLiteral("217.19"));

        QTimer::singleShot(0, this, [this] {
            auto *picker = qobject_cast<frmSalaryList *>(m_host->form(QStringLiteral("frmSalaryList")));
            QVERIFY(picker);
            picker->cmdOK_Click();
        });
        f->cmdLoadHistory_Click();
        QCOMPARE(f->txtFileValue(13)->text(), QStringLiteral("695.00"));
        QCOMPARE(f->txtFileValue(8)->text(), QStringLiteral("695.00"));
        QCOMPARE(f->txtFileValue(19)->text(), QStringLiteral("217.19"));
        messages.expect(kTimeEntrySure, ui::vbYesNo, kOvertime, ui::vbYes);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT CAST(CAST(Amount * 100 AS INTEGER) AS TEXT) FROM tbpOvertime_Buffer"), QStringList{"21719"});
    }

    void nightDifferential()
    {
        FakeMessages messages;
        TimeEntryForm *f = open("frmNightDiff", "0001");
        QVERIFY(f);
        type(f, 20, "3");
        type(f, 21, "14");
        type(f, TimeEntryForm::WPHours, "2");
        QCOMPARE(f->txtFileValue(19)->text(), QStringLiteral("30.00"));
        messages.expect(kTimeEntrySure, ui::vbYesNo, kNightDiff, ui::vbYes);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT Code || ' ' || DayText || ' ' || CAST(CAST(Amount * 100 AS INTEGER) AS TEXT) FROM tbpNightDiff_Buffer"),
                 QStringList{"005 14 3000"});

        f->DisplayRecord(0);
        QVERIFY(f->shownRecord() > 0);
        QCOMPARE(f->txtFileValue(TimeEntryForm::DayCode)->text(), QStringLiteral(" (005)"));
        type(f, TimeEntryForm::WPHours, "4");
        QCOMPARE(f->txtFileValue(19)->text(), QStringLiteral("60.00"));
        messages.expect(kTimeEntrySure, ui::vbYesNo, kNightDiff, ui::vbYes);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT Code || ' ' || DayText || ' ' || CAST(CAST(Amount * 100 AS INTEGER) AS TEXT) FROM tbpNightDiff_Buffer"),
                 QStringList{"005 14 6000"});

        // Another employee: the shown record and what it carried are forgotten.
        f->DisplayRecord(0);
        type(f, 21, "20");
        messages.expect(kUnsaved, ui::vbYesNo + ui::vbQuestion, kNightDiff, ui::vbYes);
        QLineEdit *employee = f->txtFileValue(0);
        employee->setText("0002");
        QTest::keyClick(employee, Qt::Key_Return);
        QCOMPARE(f->loadedEmployee(), QStringLiteral("0002"));
        QCOMPARE(f->shownRecord(), 0);
        QCOMPARE(f->txtFileValue(TimeEntryForm::DayCode)->text(), QString());

        employee->setText("0001");
        QTest::keyClick(employee, Qt::Key_Return);
        QCOMPARE(f->loadedEmployee(), QStringLiteral("0001"));
        f->entries()->setCurrentIndex(f->entries()->model()->index(0, 0));
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, kNightDiff,
                        ui::vbYes);
        messages.expect(QStringLiteral("Nigth Differential record has been successfully deleted."), ui::vbOKOnly,
                        kNightDiff);
        f->cmdRemove_Click();
        QCOMPARE(rows("SELECT Code FROM tbpNightDiff_Buffer"), QStringList());
    }

    // A night-differential record made by a sheet (22:00 to 06:00) and saved again from the form
    // keeps its times; the form-wide keys work with the focus in the list's payroll-date box.
    void nightDifferentialFromASheetAndTheListDateKeys()
    {
        FakeMessages messages;
        d().call(QStringLiteral("sp_SaveEmployeeNightDiff_Buffer"),
                 {QStringLiteral("0001"), QStringLiteral("005"), 1, QStringLiteral("3"), QStringLiteral("14"), "8", "0",
                  "0", "0", QStringLiteral("22:00"), QStringLiteral("06:00"), QString(), QStringLiteral("03/15/2025"),
                  "26100", "120", QStringLiteral("1"), QStringLiteral("03/15/2025"), QString(), 0, QStringLiteral("S")});
        TimeEntryForm *f = open("frmNightDiff", "0001");
        QVERIFY(f);
        f->DisplayRecord(0);
        type(f, TimeEntryForm::WPHours, "7");
        messages.expect(kTimeEntrySure, ui::vbYesNo, kNightDiff, ui::vbYes);
        f->cmdSave_Click();
        QCOMPARE(rows("SELECT CAST(CAST(WPHours AS INTEGER) AS TEXT) || ' ' || TimeStart || '-' || TimeEnd FROM "
                      "tbpNightDiff_Buffer"),
                 QStringList{"7 22:00-06:00"});

        QLineEdit *listDate = f->listDate()->lineEdit();
        const int tab = f->tabs()->currentIndex();
        QTest::keyClick(listDate, Qt::Key_F6);
        QCOMPARE(f->tabs()->currentIndex(), (tab + 1) % f->tabs()->count());
        QTest::keyClick(listDate, Qt::Key_Escape);
        QVERIFY(!m_host->isLoaded("frmNightDiff"));
    }
};

QTEST_MAIN(FrmTimeEntryTest)
#include "frmtimeentry_dbtest.moc"
