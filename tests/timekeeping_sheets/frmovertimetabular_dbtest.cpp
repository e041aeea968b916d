// The overtime sheet on a real database: a row typed as a clerk does (the time separator, the day
// letter, the amount), what its save stores and how it loads again, the record check's messages
// and the start/end warning that does not refuse.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/frmovertimetabular.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QtTest>

using db::col;

namespace {
const QString kOvertimeProgram = QStringLiteral("Vantorin Program");
const QString kOvertimeSaved = QStringLiteral("Overtime records has been succesfully saved.");
} // namespace

// Qt Test calls the private slots by name: initTestCase once, then init, one test and cleanup for
// each test or data row, so no test sees another's rows. A test opens a sheet through the form
// host, types into it with enter or places text with setCell, and reads the result back from the
// cells and by SQL from the buffer tables.
class FrmOvertimeTabularTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Both pointers are owned by the fixture: init creates the objects and cleanup deletes them.
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    db::Db &d() { return m_db->db(); }
    // Only the first result column is read, so queries needing several fields join them with ||
    // into one string per row. No rows give an empty list, which the tests compare with
    // QStringList() to show that nothing was stored.
    QStringList rows(const QString &sql)
    {
        const db::Rowset r = d().query(sql, {}, {col("v")});
        QStringList list;
        for (int i = 0; i < r.size(); ++i)
            list << r.text(i, 0);
        return list;
    }

    // The input date is set to the second payroll date from init, 31 October 2008, which
    // typedRowSavedAndLoaded passes again to RefreshSheet to load its rows.
    frmOvertimeTabular *open()
    {
        auto *f = qobject_cast<frmOvertimeTabular *>(m_host->show("frmOvertimeTabular"));
        f->inputDate()->setDate(QDate(2008, 10, 31));
        return f;
    }

    // Types as a clerk would: the first character goes to the grid, the rest to the edit box, and
    // Return ends the entry. This runs the sheet's own key handling, which setCell does not.
    static void enter(frmOvertimeTabular *f, int row, int column, const QString &text)
    {
        // The cell must be current before the first key, because the grid takes keys for its
        // current cell.
        f->grid()->setCurrentIndex(f->model()->index(row, column));
        QTest::keyClicks(f->grid(), text.left(1));
        QTest::keyClicks(f->editBox(), text.mid(1));
        QTest::keyClick(f->editBox(), Qt::Key_Return);
    }

    // Employee, month 10, day 15, 17:00 to 19:30, 2 hours 30 minutes with pay, the day and type.
    static void fillRow(frmOvertimeTabular *f, int row, const QString &dayCode, const QString &type)
    {
        // Columns 1, 2 and 12 are not typed here: the sheet fills in the name, the rate and the
        // amount itself.
        enter(f, row, 0, "00123");
        enter(f, row, 3, "10");
        enter(f, row, 4, "15");
        enter(f, row, 5, "1700");
        enter(f, row, 6, "1930");
        enter(f, row, 7, "2");
        enter(f, row, 8, "30");
        enter(f, row, 11, dayCode);
        enter(f, row, 13, type);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // Runs once for the whole class, ahead of the first init and so ahead of any test
        // database.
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
        d().execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, AttendanceDate = ?, IsFirstHalf = 1, "
                    "IsSameHalf = 0, "
                    "YearDays = 261, MonthDays = 22, DataEntryStatus = 0, DataProcessStatus = 0, "
                    "AccumulationStatus = 0",
                    {QDate(2008, 10, 15), QDate(2008, 10, 31), QDate(2008, 10, 15)});
        // MonthRate 500 under scheme 'D' serves as a daily rate: the rate column shows 500.00,
        // with no division by the days of a month.
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('00123', 'SANTOS', 'LEA', "
                    "'M', 'SANTOS, LEA', '1', 500, 'D', 'R', 'NUR', 0)");
        // Read after the UPDATE above, so that the session's company setup holds this test's dates
        // and flags.
        gCompanySetup->RefreshCompany();
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        // Both forms are registered here because the tests ask the host for them by name.
        frmOvertimeTabular::registerWith(*m_host);
        frmNightDiffTabular::registerWith(*m_host);
    }

    void cleanup()
    {
        // The host was built on the area, so it goes first, and the database goes last, after the
        // forms that work on it. The pointers are nulled because deleting a null pointer does
        // nothing, while deleting an old one twice would be an error.
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        m_db.reset();
    }

    // The typed row: times get their separator, the amount follows the daily rate (500.00 x 1.25 over
    // 150 of the day's 480 minutes: 195.3125); stored with its pay code and loaded back with its
    // letter; "H" is kept and shown as "HA"; saved twice, once.
    void typedRowSavedAndLoaded()
    {
        FakeMessages messages;
        frmOvertimeTabular *f = open();
        QVERIFY(f);
        QCOMPARE(f->sheetRows(), 49);
        // Row index 2 is used rather than 0 to show the numbering: it is stored as RowNum 3. The
        // lower-case letters come back as R and S.
        fillRow(f, 2, "r", "s");
        QCOMPARE(f->cell(2, 1), QStringLiteral("SANTOS, LEA M."));
        QCOMPARE(f->cell(2, 2), QStringLiteral("500.00"));
        QCOMPARE(f->cell(2, 5), QStringLiteral("17:00"));
        QCOMPARE(f->cell(2, 6), QStringLiteral("19:30"));
        QCOMPARE(f->cell(2, 12), QStringLiteral("195.31"));
        fillRow(f, 3, "L", "H");
        // fillRow gave this row day 15 as well; typing 16 over it sets the two rows apart and
        // gives ORDER BY DayText a fixed order.
        enter(f, 3, 4, "16");
        messages.expect(kOvertimeSaved, ui::vbOKOnly, kOvertimeProgram);
        QVERIFY(f->saveSheet());
        messages.expect(kOvertimeSaved, ui::vbOKOnly, kOvertimeProgram);
        QVERIFY(f->saveSheet());
        QCOMPARE(rows("SELECT Empnum || ' ' || Code || ' ' || CAST(RowNum AS TEXT) || ' ' || MonthText || ' ' || "
                      "DayText || ' ' || TimeStart || ' ' || TimeEnd || ' ' || OTType || ' ' || Source FROM "
                      "tbpOvertime_Buffer ORDER BY DayText"),
                 (QStringList{"00123 008 3 10 15 17:00 19:30 S S", "00123 026 4 10 16 17:00 19:30 HA S"}));
        // Compares whole centavos, so the result does not depend on how the database writes
        // decimals: 195.31 becomes 19531.
        QCOMPARE(rows("SELECT CAST(Amount * 100 AS INTEGER) FROM tbpOvertime_Buffer WHERE Code = '008'"),
                 QStringList{"19531"});

        // Loading packs the rows: the sheet shrinks from 49 rows to the 2 stored ones, so what was
        // typed at index 2 is now at 0, and index 3 is at 1.
        f->RefreshSheet(QDate(2008, 10, 15), QDate(2008, 10, 31));
        QCOMPARE(f->sheetRows(), 2);
        QCOMPARE(f->cell(0, 1), QStringLiteral("SANTOS, LEA M.")); // as typed
        QCOMPARE(f->cell(0, 11), QStringLiteral("R"));
        QCOMPARE(f->cell(1, 11), QStringLiteral("L"));
        QCOMPARE(f->cell(1, 13), QStringLiteral("HA"));
        QCOMPARE(f->cell(0, 12), QStringLiteral("195.31"));
        QCOMPARE(f->cell(0, 14), QStringLiteral("10/15/2008"));
    }

    // With "Validate on cell movement" a bad day letter is refused at once; the job-order box
    // prefixes a typed employee number with "C".
    void cellMovementAndJobOrder()
    {
        FakeMessages messages;
        frmOvertimeTabular *f = open();
        f->chkCellMovement()->setChecked(true);
        enter(f, 0, 0, "00123");
        // Registered before the typing, since the message comes up while enter is still running.
        messages.expect(QStringLiteral("Invalid entry. Please check."), ui::vbInformation, kOvertimeProgram);
        enter(f, 0, 11, "X");
        // The cursor stays on the refused cell and the bad letter is left there for the clerk to
        // correct.
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(0, 11));
        QCOMPARE(f->cell(0, 11), QStringLiteral("X"));

        // Checking is switched off so that the unknown number typed next is accepted.
        f->chkCellMovement()->setChecked(false);
        QVERIFY(!f->chkJobOrder()->isChecked()); // off when the sheet opens
        f->chkJobOrder()->setChecked(true);
        enter(f, 1, 0, "77");
        QCOMPARE(f->cell(1, 0), QStringLiteral("C77"));
        QCOMPARE(f->cell(1, 2), QStringLiteral("0")); // unknown: no name, rate 0, no refusal
    }

    // Each row spoils one column of an otherwise valid record, so the message can only come from
    // that column's check. Record #1 is row index 0.
    void recordCheck_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("start") << 5 << "25:00" << "Invalid start time on record #1.";
        QTest::newRow("end") << 6 << "7PM" << "Invalid end time on record #1.";
        // The second character is the letter O, not a zero, so the entry is not a number.
        QTest::newRow("minutes") << 8 << "3O" << "Invalid Minutes entry on record #1.";
        QTest::newRow("day code") << 11 << "X" << "Invalid Day Code on record #1.";
        QTest::newRow("type") << 13 << "Q" << "Invalid OT Type on record #1.";
    }

    void recordCheck()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        FakeMessages messages;
        frmOvertimeTabular *f = open();
        fillRow(f, 0, "R", "S");
        // setCell places the text without key handling, so the bad value reaches the save's record
        // check exactly as given.
        f->setCell(0, column, text);
        messages.expect(message, ui::vbOKOnly, kOvertimeProgram);
        QVERIFY(!f->saveSheet());
        // A refused save puts the cursor on the offending cell and writes nothing, as the empty
        // table shows.
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(0, column));
        QCOMPARE(rows("SELECT Empnum FROM tbpOvertime_Buffer"), QStringList());
    }

    // Overtime past midnight: warned about, kept.
    void startAfterEndWarns()
    {
        FakeMessages messages;
        frmOvertimeTabular *f = open();
        fillRow(f, 0, "R", "E");
        // Only the times change; the 2 hours 30 minutes typed by fillRow stay, though 23:00 to
        // 01:00 spans two hours, and the save still accepts the row.
        f->setCell(0, 5, "23:00");
        f->setCell(0, 6, "01:00");
        // One save brings two messages, the warning and then the confirmation. The times carry no
        // date, so 23:00 counts as later than 01:00.
        messages.expect(QStringLiteral("WARNING! Start time is greater than end time or ZERO difference on record #1."),
                        ui::vbOKOnly, kOvertimeProgram);
        messages.expect(kOvertimeSaved, ui::vbOKOnly, kOvertimeProgram);
        QVERIFY(f->saveSheet());
        QCOMPARE(rows("SELECT TimeStart || '-' || TimeEnd FROM tbpOvertime_Buffer"), QStringList{"23:00-01:00"});
    }

    // The night-differential sheet: one hour at the daily rate of 500.00 is 6.25 under pay code
    // "005"; the times and day code cannot be typed; an unknown employee empties the row when cells
    // are checked on the move; the record check looks at the hours, not at the times.
    void nightDifferential()
    {
        FakeMessages messages;
        auto *f = qobject_cast<frmNightDiffTabular *>(m_host->show("frmNightDiffTabular"));
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Tabular Night Differential  Data Entry"));
        f->inputDate()->setDate(QDate(2008, 10, 31));
        f->chkCellMovement()->setChecked(true);
        enter(f, 0, 0, "00123");
        // The date is there before month and day are typed, so it does not come from them; nor is
        // it the input date, which is the 31st.
        QCOMPARE(f->cell(0, 15), QStringLiteral("10/15/2008"));
        enter(f, 0, 3, "10");
        enter(f, 0, 4, "15");
        enter(f, 0, 7, "1");
        // 500.00 over 8 hours is 62.50 an hour, and a tenth of that is 6.25.
        QCOMPARE(f->cell(0, 12), QStringLiteral("6.25"));
        f->grid()->setCurrentIndex(f->model()->index(0, 5));
        // The key goes straight to the grid instead of through enter, because this column takes no
        // typing and the cell must stay empty.
        QTest::keyClicks(f->grid(), "1");
        QCOMPARE(f->cell(0, 5), QString());

        messages.expect(QStringLiteral("Employee does not exist. Please check your input."), ui::vbInformation, kOvertimeProgram);
        enter(f, 1, 0, "99");
        QCOMPARE(f->cell(1, 0), QString());
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(1, 0));

        messages.expect(QStringLiteral("NightDiff records has been succesfully saved."), ui::vbOKOnly, kOvertimeProgram);
        QVERIFY(f->saveSheet());
        // The inner CAST makes whole centavos, 625 for 6.25, and the outer one makes text for ||.
        // The emptied second row adds no record.
        QCOMPARE(rows("SELECT Empnum || ' ' || Code || ' ' || CAST(CAST(Amount * 100 AS INTEGER) AS TEXT) || ' ' || "
                      "Source FROM tbpNightDiff_Buffer"),
                 QStringList{"00123 005 625 S"});

        // Ctrl+D acts on the current row, so the cursor returns to the saved one. The last
        // argument of the first expectation is the answer given, Yes.
        f->grid()->setCurrentIndex(f->model()->index(0, 0));
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo,
                        QStringLiteral("NIGHT DIFFERENTIAL ENTRY"), ui::vbYes);
        messages.expect(QStringLiteral("NightDiff record has been successfully deleted."), ui::vbOKOnly,
                        QStringLiteral("NIGHT DIFFERENTIAL ENTRY"));
        QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier);
        // The record is already gone from the table without another save.
        QCOMPARE(rows("SELECT Empnum FROM tbpNightDiff_Buffer"), QStringList());
    }
};

// Supplies main with the application object that the widgets need. The .moc include follows
// because a Q_OBJECT class declared in a .cpp file needs its generated code compiled in here.
QTEST_MAIN(FrmOvertimeTabularTest)
#include "frmovertimetabular_dbtest.moc"
