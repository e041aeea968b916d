// The payslip files' lock window on a real database, in the orders a clerk may take: locking (and
// confirming) the half's payslip files before anything was typed leaves a half that can be
// processed, without undoing the locks; data entry keeps refusing the locked files.

#include "data_entry/dataentrysave.h"
#include "data_entry/frmpayrolldataentrystatus.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/periodguard.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using db::Rowset;

namespace {

const QString kTitle = QStringLiteral("Message");
// This warning comes from CheckStoredPayrollStatus, not from the lock window, so it is expected
// under another title than kTitle.
const QString kEnterFirst = QStringLiteral("WARNING! Please Enter your Data before proceeding.");

} // namespace

// Runs the lock window against a freshly migrated database for each test. A test writes the period
// and its flags straight into tbcCompanySetup, reloads gPayrollSetup and gCompanySetup from it,
// then opens the window and works its buttons while a FakeMessages answers the boxes. Results are
// read back from the database through flags() and sp_Load_PayrollDataEntryStatus rather than from
// the window alone. The order matters: a window opened before the reload would start from the
// earlier period.
class DataEntryStatusDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Declared before m_host because the host is built on a raw pointer to this area. Members are
    // destroyed in reverse order, so the host goes first even when cleanup() has not run.
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;

    // Dereferences m_db, so it may be used only between init() and cleanup().
    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    QString flags()
    {
        // The column order fixes how the result reads: entered, processed, accumulated for the
        // first half, then the same three for the second. "111110" is a finished first half and a
        // second half entered and processed but not accumulated.
        const Rowset r = d().query(QStringLiteral("SELECT DataEntryStatus, DataProcessStatus, AccumulationStatus, "
                                                  "DataEntryStatus2, DataProcessStatus2, AccumulationStatus2 FROM "
                                                  "tbcCompanySetup WHERE Code = '01'"));
        QString out;
        for (int c = 0; c < r.columnCount(); ++c)
            out += r.value(0, c).toString();
        return out;
    }

    // Unloads any window left open before showing it, so the list is loaded from the database as
    // it stands now. The cast gives null if the host shows nothing or a form of another class,
    // which is why most callers check the result.
    frmPayrollDataEntryStatus *openWindow()
    {
        m_host->unload(QStringLiteral("frmPayrollDataEntryStatus"));
        return qobject_cast<frmPayrollDataEntryStatus *>(m_host->show(QStringLiteral("frmPayrollDataEntryStatus")));
    }

    // "Select All <state>" and the action button, answered Yes.
    void act(frmPayrollDataEntryStatus *s, int selectAll, QPushButton *button, const QString &question,
             const QString &done)
    {
        // click() toggles the box, so it must start unticked for the click to end ticked.
        // setChecked() emits no clicked signal and therefore does not stand in for the click.
        s->selectAll(selectAll)->setChecked(false);
        s->selectAll(selectAll)->click();
        // Has to exist before the button is clicked, since the click runs the whole action, boxes
        // included, before it returns. The question is expected first and the closing message
        // second.
        FakeMessages messages;
        messages.expect(question, ui::vbQuestion | ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(done, ui::vbInformation, kTitle);
        button->click();
    }
    // Box 0 selects the open files, and with those tagged the shared lock button locks. With box
    // 1, which selects the locked files, the same button unlocks, as unlockingKeepsTheFlags()
    // does.
    void lockAll(frmPayrollDataEntryStatus *s)
    {
        act(s, 0, s->lockButton(), QStringLiteral("Are you sure you want to lock the selected payroll data entry?"),
            QStringLiteral("Selected payroll data entry has been successfully locked."));
    }
    // Box 1 selects locked files, so this has something to confirm only after lockAll(). The
    // leading space in the closing message is part of the text expected.
    void confirmAll(frmPayrollDataEntryStatus *s)
    {
        act(s, 1, s->confirmButton(), QStringLiteral("Are you sure you want to confirm the selected payroll data entry?"),
            QStringLiteral(" Selected payroll data entry has been successfully confirmed."));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // Done once, before any test, because the tests call stored procedures by name through the
        // database layer.
        database::registerAll();
    }

    void init()
    {
        // Session state outlives a single test, so it is dropped here before the new database
        // exists. Otherwise a period or setup value loaded by the previous test could be taken for
        // this one's.
        resetSessionState();
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        gUserCode = QStringLiteral("CLERK");
        d().setContext({gUserCode, QString()});
        // flags() and the tests' UPDATE statements address the row with Code '01'. Without it the
        // updates would change nothing and report no error. The condition keeps a row that
        // migration may already have put there.
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName) SELECT '01', 'Test Hospital' WHERE NOT EXISTS "
                            "(SELECT 1 FROM tbcCompanySetup WHERE Code = '01')"));
        // Deleted first so that the property has a single row with value 1, whether or not the
        // migrated database came with one.
        exec(QStringLiteral("DELETE FROM tbcPayrollSetup WHERE Property = 'DATAENTRYPERREPORTGROUPANDPAYSLIPFILE'"));
        exec(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES ('DATAENTRYPERREPORTGROUPANDPAYSLIPFILE', "
                            "'1')"));
        // The one employee the tests add; the save into a locked file is tried for this number.
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                            "SalarySchemeCode, DepartmentCode, YearDays) VALUES ('0007', 'REYES', 'ANA', 'REYES, ANA', '1', "
                            "30000, 'S', 'NUR', 261)"));
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 800);
        // The area must be visible, because a hidden widget cannot take the keyboard focus that
        // keyboardTicksAndLocks() waits for.
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmPayrollDataEntryStatus::registerWith(*m_host);
    }

    void cleanup()
    {
        // Taken down in the reverse of init(): the host before the area it points to, and the
        // database last, when the windows and session objects that may use it are gone.
        m_host.reset();
        m_area.reset();
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // The order: the second half active with nothing typed, every payslip file locked and
    // then confirmed. The half is entered (the first half's flags untouched) and can be processed;
    // data entry still refuses a locked file.
    void lockingBeforeEnteringLeavesAHalfToProcess_data()
    {
        QTest::addColumn<bool>("firstHalf");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<QString>("after"); // the six flags, first half then second
        // The flags start as 111 and 010. Locking marks only the active second half entered,
        // turning 010 into 110, which gives 111110.
        QTest::newRow("second half, locked and confirmed") << false << false << true << "111110";
        // The same result as with confirming: the lock alone marks the half entered, and the
        // confirmation adds no flag.
        QTest::newRow("second half, locked only") << false << false << false << "111110";
        // Both halves start as 010. Only the first is active, so it becomes 110 and the second
        // stays 010.
        QTest::newRow("first half, locked") << true << false << false << "110010";
        // In a monthly period one lock marks both halves entered, so 010 and 010 become 110 and
        // 110.
        QTest::newRow("monthly period") << true << true << true << "110110";
    }

    void lockingBeforeEnteringLeavesAHalfToProcess()
    {
        QFETCH(bool, firstHalf);
        QFETCH(bool, monthly);
        QFETCH(bool, confirm);
        QFETCH(QString, after);
        // Processed flags set: a lock changes no amount, so a processed half stays processed.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ?, IsSameHalf = ?, "
                            "DataEntryStatus = ?, DataProcessStatus = 1, AccumulationStatus = ?, DataEntryStatus2 = 0, "
                            "DataProcessStatus2 = 1, AccumulationStatus2 = 0 WHERE Code = '01'"),
             {QDate(2026, 12, 15), QDate(2026, 12, 31), firstHalf ? 1 : 0, monthly ? 1 : 0, firstHalf ? 0 : 1,
              firstHalf ? 0 : 1});
        // The UPDATE went past the session objects, so both are loaded again before the window or
        // the guard relies on them.
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        {
            FakeMessages messages;
            messages.expect(kEnterFirst, ui::vbOKOnly | ui::vbCritical, QStringLiteral("Malvery"));
            // True means the run is held back. Checking this before the lock proves that the later
            // false result comes from locking and not from the starting data.
            QVERIFY(CheckStoredPayrollStatus(true, false, false));
        }

        frmPayrollDataEntryStatus *s = openWindow();
        QVERIFY(s);
        lockAll(s);
        if (confirm)
            confirmAll(s);
        QCOMPARE(flags(), after);
        // The test does not call RefreshCompany() after the lock, so this also shows that the
        // window's action brought the session up to date.
        QVERIFY(gCompanySetup->DataEntered()); // the status bar shows it
        {
            FakeMessages messages; // nothing shown: the run may start
            QVERIFY(!CheckStoredPayrollStatus(true, false, false));
        }

        // The locks stay, and data entry keeps to them.
        const QString date = gCompanySetup->GetCurrentPayrollDate();
        // In this list column 2 is the payslip file and column 5 who locked it; an empty column 5
        // means the file is open.
        const Rowset list = d().call(QStringLiteral("sp_Load_PayrollDataEntryStatus"), {date});
        for (int i = 0; i < list.size(); ++i)
            QVERIFY2(!list.text(i, 5).isEmpty(), qPrintable(list.text(i, 2) + QStringLiteral(" was unlocked")));
        // The request is filled by hand and passed straight to the save, so the refusal must come
        // from the save itself and not from a check in the data-entry window.
        dataentry::SaveRequest r;
        r.empNum = QStringLiteral("0007");
        r.loadedDate = gCompanySetup->GetCurrentPayrollDateByPass();
        r.currentDate = date;
        r.half = gCompanySetup->activeHalfLetter();
        r.monthRate = QStringLiteral("30,000.00");
        // The three texts are days, hours and minutes: 11 days of code 001, which is also named as
        // changed below so that the save touches a locked file.
        r.amounts.insert(QStringLiteral("001"), {QStringLiteral("11"), QString(), QString()});
        r.changedCodes = {QStringLiteral("001")};
        r.switches = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        try {
            dataentry::saveEmployeePeriodData(d(), r);
            // Reached only if the save returns normally. QFAIL then leaves the test function, so
            // the flag check at the end runs only after a refusal.
            QFAIL("the save into the locked payslip file 001 went through");
        } catch (const db::Refusal &e) {
            // Only the start and the end of the text are compared, because the file's description
            // stands between them and comes from the database.
            QVERIFY2(e.text().startsWith(QStringLiteral("Payslip file 001 "))
                         && e.text().endsWith(QStringLiteral(" is locked for %1. Nothing was saved.").arg(date)),
                     qPrintable(e.text()));
        }
        // The refused save must leave the period flags as the lock left them.
        QCOMPARE(flags(), after);
    }

    // The keyboard alone: Space ticks the current row and sets the buttons as the click does (an OPEN
    // file enables Locked, a LOCKED one Unlocked and Confirmed); Tab leaves the list for the boxes and
    // buttons, and Space on Locked locks the ticked file.
    void keyboardTicksAndLocks()
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1 WHERE Code = '01'"),
             {QDate(2026, 12, 15), QDate(2026, 12, 31)});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        const QString date = gCompanySetup->GetCurrentPayrollDate();
        // Locks 001 for the active first half before the window opens, so that the list shows a
        // locked file beside open ones.
        exec(QStringLiteral("INSERT INTO tbcPayrollDataEntryStatus (PayrollDate, PayslipFile, LockedBy, LockedDate) "
                            "VALUES (?, '001', 'CLERK', CURRENT_TIMESTAMP)"),
             {QDate(2026, 12, 15)});
        frmPayrollDataEntryStatus *s = openWindow();
        QVERIFY(s);
        QTableWidget *grid = s->grid();
        // -1 stands for not found. The loop keeps the first row of either kind, and the check
        // after it stops the test before a missing row is used as an index.
        int open = -1;
        int locked = -1;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const bool isLocked = !grid->item(r, 5)->text().trimmed().isEmpty();
            if (isLocked && locked < 0)
                locked = r;
            if (!isLocked && open < 0)
                open = r;
        }
        QVERIFY(open >= 0 && locked >= 0);
        // Read now, while the row is known to be the open one, for the comparison with the
        // database at the end.
        const QString openFile = grid->item(open, 2)->text();
        s->frame()->activateWindow();
        grid->setFocus();
        // Window activation and focus may arrive through the event loop, so this waits for them
        // instead of checking once.
        QTRY_VERIFY(grid->hasFocus());
        // Makes column 2 current while the tick box sits in column 0, so Space has to work for the
        // row and not only on the tick's own cell.
        const auto space = [grid](int row) {
            grid->setCurrentCell(row, 2);
            QTest::keyClick(grid, Qt::Key_Space);
        };
        // Puts captions and enabled states into one string, such as "Unlocked on, Confirmed on",
        // so that a failed comparison shows both buttons at once.
        const auto buttons = [s] {
            return QStringLiteral("%1 %2, %3 %4")
                .arg(s->lockButton()->text(), s->lockButton()->isEnabled() ? "on" : "off", s->confirmButton()->text(),
                     s->confirmButton()->isEnabled() ? "on" : "off");
        };
        space(locked);
        QCOMPARE(grid->item(locked, 1)->text(), QStringLiteral("1"));
        QCOMPARE(buttons(), QStringLiteral("Unlocked on, Confirmed on"));
        // Unticked again so that only the open file is tagged when the lock button is pressed
        // later.
        space(locked);
        QCOMPARE(grid->item(locked, 1)->text(), QStringLiteral("0"));
        space(open);
        QCOMPARE(grid->item(open, 1)->text(), QStringLiteral("1"));
        QCOMPARE(grid->item(open, 0)->checkState(), Qt::Checked);
        QCOMPARE(buttons(), QStringLiteral("Locked on, Confirmed off"));

        // A table widget by default uses Tab to move to the next cell. Here the focus must leave
        // the grid, with the current row unchanged.
        QTest::keyClick(grid, Qt::Key_Tab);
        QTRY_VERIFY(!grid->hasFocus());
        QCOMPARE(grid->currentRow(), open);
        // Tabs on until the lock button has the focus, six times at most, so that a broken tab
        // order fails the next comparison instead of looping for ever.
        for (int i = 0; i < 6 && QApplication::focusWidget() != s->lockButton(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(s->lockButton()));
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to lock the selected payroll data entry?"),
                        ui::vbQuestion | ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(QStringLiteral("Selected payroll data entry has been successfully locked."), ui::vbInformation,
                        kTitle);
        QTest::keyClick(s->lockButton(), Qt::Key_Space);
        // Zero pending means that both the question and the closing message were shown, so the
        // lock has finished before the list is read.
        QTRY_COMPARE(messages.pending(), 0);
        const Rowset list = d().call(QStringLiteral("sp_Load_PayrollDataEntryStatus"), {date});
        QStringList lockedFiles;
        for (int i = 0; i < list.size(); ++i) {
            if (!list.text(i, 5).isEmpty())
                lockedFiles << list.text(i, 2);
        }
        // 001 was locked beforehand and openFile by the keyboard; any further name would mean that
        // an unticked file was locked too. The comparison also relies on the procedure listing 001
        // first.
        QCOMPARE(lockedFiles, (QStringList{QStringLiteral("001"), openFile}));
    }

    // Unlocking changes no period flag, and takes every lock of the date away; a click with no
    // payslip file tagged is refused and changes nothing.
    void unlockingKeepsTheFlags()
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0, "
                            "DataEntryStatus = 0, DataProcessStatus = 0, AccumulationStatus = 0 WHERE Code = '01'"),
             {QDate(2026, 12, 15), QDate(2026, 12, 31)});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        const QString date = gCompanySetup->GetCurrentPayrollDate();
        frmPayrollDataEntryStatus *s = openWindow();
        lockAll(s);
        // From six zeros the lock sets only the first half's entered flag.
        QCOMPARE(flags(), QStringLiteral("100000"));
        const int files = d().call(QStringLiteral("sp_Load_PayrollDataEntryStatus"), {date}).size();
        // The messages expected below use the plural with a count, so more than one file is
        // needed.
        QVERIFY(files > 1);

        // A row tagged and untagged again leaves Unlocked enabled with nothing tagged.
        s->mshList_Click(0);
        // The caption follows the tagged row: row 0 is locked by now, so the lock button offers to
        // unlock.
        QCOMPARE(s->lockButton()->text(), QStringLiteral("Unlocked"));
        s->mshList_Click(0);
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Please tag at least one payslip file."), ui::vbExclamation, kTitle);
            s->lockButton()->click();
        }

        // Entered cleared by hand, so that an unlock marking the half entered shows.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET DataEntryStatus = 0 WHERE Code = '01'"));
        // Every file was locked above, so selecting the locked ones tags the whole list, and the
        // number in both messages equals files.
        s->selectAll(1)->setChecked(false);
        s->selectAll(1)->click();
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to unlock the %1 selected payslip files?").arg(files),
                            ui::vbQuestion | ui::vbYesNo, kTitle, ui::vbYes);
            messages.expect(QStringLiteral("%1 payslip files have been successfully unlocked.").arg(files),
                            ui::vbInformation, kTitle);
            s->lockButton()->click();
        }
        QCOMPARE(flags(), QStringLiteral("000000"));
        const Rowset list = d().call(QStringLiteral("sp_Load_PayrollDataEntryStatus"), {date});
        // Unlocking clears the lock but keeps the files in the list, so the row count must not
        // change.
        QCOMPARE(list.size(), files);
        for (int i = 0; i < list.size(); ++i)
            QVERIFY2(list.text(i, 5).isEmpty(), qPrintable(list.text(i, 2) + QStringLiteral(" is still locked")));
    }

    // Another workstation moves the period while the list is open: the lock is refused, nothing is
    // locked or marked entered for either date, and the list is shown for the new period.
    void lockRefusedAfterThePeriodMoved()
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 0, IsSameHalf = 0, "
                            "DataEntryStatus = 1, DataProcessStatus = 1, AccumulationStatus = 1, DataEntryStatus2 = 0, "
                            "DataProcessStatus2 = 0, AccumulationStatus2 = 0 WHERE Code = '01'"),
             {QDate(2026, 12, 15), QDate(2026, 12, 31)});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        frmPayrollDataEntryStatus *s = openWindow();
        QVERIFY(s);
        QVERIFY(s->grid()->rowCount() > 0);
        // Stands for the other workstation: it writes to the database without refreshing
        // gCompanySetup, so the open window still works with December while January 2027 is
        // stored.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, "
                            "DataEntryStatus = 0, DataProcessStatus = 0, AccumulationStatus = 0 WHERE Code = '01'"),
             {QDate(2027, 1, 15), QDate(2027, 1, 31)});
        // act() cannot be used here, because it expects an information box at the end and this
        // action ends in an exclamation.
        s->selectAll(0)->setChecked(false);
        s->selectAll(0)->click();
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to lock the selected payroll data entry?"),
                            ui::vbQuestion | ui::vbYesNo, kTitle, ui::vbYes);
            // Expected after the question, so the stored period is compared once the user has
            // answered Yes, which also covers a change made while the question was open.
            messages.expect(QStringLiteral("The payroll period has changed since this list was loaded. Nothing was saved; "
                                           "the list is shown again."),
                            ui::vbExclamation, kTitle);
            s->lockButton()->click();
        }
        // The second UPDATE cleared the first half's flags and the second half's were already 0,
        // so a half marked entered by mistake would show as a 1.
        QCOMPARE(flags(), QStringLiteral("000000"));
        // Counts the whole table without a date, which catches a lock written for the old period
        // as well as for the new one.
        QCOMPARE(d().query(QStringLiteral("SELECT COUNT(*) FROM tbcPayrollDataEntryStatus")).value(0, 0).toInt(), 0);
        // The test never reloads the session itself, so the new date shows that the refused action
        // did. The text is month, day, year.
        QCOMPARE(gCompanySetup->GetCurrentPayrollDate(), QStringLiteral("01/15/2027"));
    }
};

// Supplies a main() with a QApplication, which the widgets need, and runs the private slots as
// tests.
QTEST_MAIN(DataEntryStatusDbTest)
#include "dataentrystatus_dbtest.moc"
