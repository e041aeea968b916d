// The absences sheet on a real database, driven as a clerk would: the empty load, typing and the
// moves, a refused cell holding the cursor, the record check, saving (twice, a cleared row, a row
// that fails), deleting, the close question and the auto-save on a clock of the test's own.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/frmattendancetabular.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using db::col;

namespace {
const QString kProgram = QStringLiteral("Vantorin Program");
const QString kSaved = QStringLiteral("Attendance records has been succesfully saved.");
const QString kProcessed = QStringLiteral("WARNING! Your data has already been processed. If you make any changes to "
                                          "your data, it is strongly recommended to process your payroll data again.");
} // namespace

class FrmAttendanceTabularTest : public QObject {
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

    frmAttendanceTabular *open() { return qobject_cast<frmAttendanceTabular *>(m_host->show("frmAttendanceTabular")); }

    // Types into the current cell as a clerk does: on the grid, then Enter in the edit box.
    static void enter(frmAttendanceTabular *f, int row, int column, const QString &text)
    {
        f->grid()->setCurrentIndex(f->model()->index(row, column));
        if (text.isEmpty()) {
            QTest::keyClick(f->grid(), Qt::Key_Delete);
            return;
        }
        QTest::keyClicks(f->grid(), text.left(1));
        QTest::keyClicks(f->editBox(), text.mid(1));
        QTest::keyClick(f->editBox(), Qt::Key_Return);
    }

    // One absence: employee, month, day, days without pay.
    static void fillRow(frmAttendanceTabular *f, int row, const QString &empnum, const QString &day, const QString &days)
    {
        enter(f, row, 0, empnum);
        enter(f, row, 3, "3");
        enter(f, row, 4, day);
        enter(f, row, 5, days);
    }

    void saveExpectingSuccess(frmAttendanceTabular *f, FakeMessages &messages)
    {
        messages.expect(kProcessed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expect(kSaved, ui::vbOKOnly, kProgram);
        QVERIFY(f->saveSheet());
        d().execute("UPDATE tbcCompanySetup SET DataProcessStatus = 1");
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
        d().execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, AttendanceDate = ?, IsFirstHalf = 1, "
                    "IsSameHalf = 0, "
                    "YearDays = 261, DataEntryStatus = 0, DataProcessStatus = 1, AccumulationStatus = 0",
                    {QDate(2025, 3, 15), QDate(2025, 3, 31), QDate(2025, 3, 15)});
        for (const char *sql :
             {"INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
              "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0001', 'CRUZ', 'ANA', 'B', "
              "'CRUZ, ANA', '1', 26100, 'M', 'R', 'NUR', 0)",
              "INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
              "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0002', 'DIAZ', 'BEN', 'C', "
              "'DIAZ, BEN', '1', 30000, 'M', 'R', 'NUR', 0)"})
            d().execute(sql);
        gCompanySetup->RefreshCompany();
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmAttendanceTabular::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        m_db.reset();
    }

    // The empty load, typing that replaces then appends, the move past the read-only name, the
    // employee's rates and the priced absence, the wrap that adds a row, and a refused cell that
    // holds the cursor against a click elsewhere.
    void typingAndMoving()
    {
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        QVERIFY(f);
        f->optRight()->setChecked(true);
        QCOMPARE(f->sheetRows(), 49);
        QCOMPARE(f->txtPosition()->text(), QStringLiteral("1 of 49"));

        f->grid()->setCurrentIndex(f->model()->index(0, 0));
        QTest::keyClicks(f->grid(), "9");
        QCOMPARE(f->cell(0, 0), QStringLiteral("9"));
        QTest::keyClicks(f->editBox(), "x");
        QCOMPARE(f->cell(0, 0), QStringLiteral("9X")); // upper case, mirrored into the cell
        f->editBox()->clear();
        QTest::keyClicks(f->editBox(), "0001");
        QTest::keyClick(f->editBox(), Qt::Key_Return);
        QCOMPARE(f->cell(0, 1), QStringLiteral("CRUZ, ANA B."));
        QCOMPARE(f->cell(0, 2), QStringLiteral("26,100.00"));
        QCOMPARE(f->cell(0, 19), QStringLiteral("1,200.00"));
        QCOMPARE(f->cell(0, 20), QStringLiteral("150.00"));
        QCOMPARE(f->grid()->currentIndex().column(), 2); // the name is skipped
        QVERIFY(f->dataChanged());

        enter(f, 0, 3, "3");
        enter(f, 0, 4, "4");
        enter(f, 0, 5, "2");
        QCOMPARE(f->cell(0, 15), QStringLiteral("2,400.00"));
        QCOMPARE(f->txtTotal()->text(), QStringLiteral("2,400.00"));
        enter(f, 0, 16, "100"); // a typed allowance is replaced at once
        QCOMPARE(f->cell(0, 16), QStringLiteral("0.00"));
        QCOMPARE(f->grid()->currentIndex().column(), 21); // 17 to 20 are read-only

        // Past the last column of the last row: a new row, column 0.
        f->grid()->setCurrentIndex(f->model()->index(48, 26));
        f->editBox()->clear();
        QTest::keyClicks(f->grid(), "1");
        QTest::keyClick(f->editBox(), Qt::Key_Return);
        QCOMPARE(f->sheetRows(), 50);
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(49, 0));

        // A refused rate stays in its cell, and a click on another cell does not leave it.
        f->grid()->setCurrentIndex(f->model()->index(0, 2));
        QTest::keyClicks(f->grid(), "1");
        QTest::keyClicks(f->editBox(), "2a");
        messages.expect(QStringLiteral("Invalid entry. Please check your input."), ui::vbInformation, kProgram);
        QTest::keyClick(f->editBox(), Qt::Key_Return);
        QCOMPARE(f->cell(0, 2), QStringLiteral("12A"));
        messages.expect(QStringLiteral("Invalid entry. Please check your input."), ui::vbInformation, kProgram);
        f->resize(1200, 600);
        f->grid()->resize(1000, 400);
        const QRect target = f->grid()->visualRect(f->model()->index(2, 0));
        QTest::mouseClick(f->grid()->viewport(), Qt::LeftButton, {}, target.center());
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(0, 2));

        // Unknown employee: the row is emptied, the cursor stays on column 0.
        messages.expect(QStringLiteral("Employee does not exist. Please check your input."), ui::vbInformation, kProgram);
        f->editBox()->clear();
        enter(f, 1, 0, "9999");
        QCOMPARE(f->cell(1, 0), QString());
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(1, 0));

        // F12 lists the column widths.
        messages.expect(QStringLiteral("795, 3000, 1080, 720, 1230, 600, 720, 600, 600, 600, 645, 780, 600, 600, 600, "
                                       "1170, 1740, 1350, 1245, 1845, 1020, 975, 1095, 1170, 1095, 1035, 1170, "),
                        ui::vbOKOnly, QStringLiteral("Malvery"));
        QTest::keyClick(f->grid(), Qt::Key_F12);

        // Closing with typed rows asks; No keeps the sheet.
        messages.expect(QStringLiteral("Data has been changed, do you wish to exit without saving?"), ui::vbYesNo,
                        kProgram, ui::vbNo);
        QVERIFY(!m_host->unload("frmAttendanceTabular"));
        messages.expectAny(ui::vbYes);
        QVERIFY(m_host->unload("frmAttendanceTabular"));
    }

    // The record check stops at the first failing row with its message and column.
    // A daily-paid employee (695.00 a day) is paid for the days entered: the sheet prices a day away
    // without pay at nothing, and saves the 0.00 it shows, which the run deducts. His day's rate is
    // his rate, his hour's an eighth of it, as the one-employee form and the run take them; an
    // hourly-paid employee's day is eight of his hours.
    void dailyPaidAbsenceCostsNothing_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("dayRate");
        QTest::addColumn<QString>("hourRate");
        QTest::newRow("daily-paid") << "D" << "695" << "695.00" << "86.88";
        QTest::newRow("hourly-paid") << "H" << "100" << "800.00" << "100.00";
    }

    void dailyPaidAbsenceCostsNothing()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, rate);
        QFETCH(QString, dayRate);
        QFETCH(QString, hourRate);
        d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
                    "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES ('0003', 'LIM', 'ROY', 'D', "
                    "'LIM, ROY', '1', ?, ?, 'R', 'NUR', 0)",
                    {QVariant::fromValue(*core::Decimal::parse(rate)), scheme});
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        fillRow(f, 0, "0003", "4", "1");
        QCOMPARE(f->cell(0, 15), QStringLiteral("0.00"));
        // The " Computed Amount " box: the row's basic and allowance, two digits at least before the
        // point.
        QCOMPARE(f->txtTotal()->text(), QStringLiteral("00.00"));
        QCOMPARE(f->cell(0, 19), dayRate);
        QCOMPARE(f->cell(0, 20), hourRate);
        // A rate typed over is taken the same way.
        enter(f, 0, 2, rate);
        QCOMPARE(f->cell(0, 19), dayRate);
        QCOMPARE(f->cell(0, 20), hourRate);
        QCOMPARE(f->cell(0, 15), QStringLiteral("0.00"));
        saveExpectingSuccess(f, messages);
        QCOMPARE(rows("SELECT Empnum || ' ' || CAST(CAST(BasicAmount * 100 AS INTEGER) AS TEXT) FROM "
                      "tbpAttendance_Buffer"),
                 QStringList{"0003 0"});
    }

    void recordCheck_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("month 13") << 3 << "13" << "Invalid calendar month on record #2.";
        QTest::newRow("no month") << 3 << "" << "Invalid calendar month on record #2.";
        QTest::newRow("day 0") << 4 << "0" << "Invalid calendar day on record #2.";
        QTest::newRow("day 32") << 4 << "32" << "Invalid calendar day on record #2.";
        QTest::newRow("hours") << 11 << "1A" << "Invalid Hours entry on record #2.";
        QTest::newRow("allowance") << 16 << "0.01" << "Invalid Allowance (P+A+S+L) Amount Computation on record #2.";
    }

    void recordCheck()
    {
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, message);
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        fillRow(f, 0, "0001", "4", "1");
        fillRow(f, 1, "0002", "5", "1");
        f->setCell(1, column, text); // as left by an earlier session, unchecked
        messages.expect(message, ui::vbOKOnly, kProgram);
        QVERIFY(!f->saveSheet());
        QCOMPARE(f->grid()->currentIndex(), f->model()->index(1, column));
        QCOMPARE(rows("SELECT Empnum FROM tbpAttendance_Buffer"), QStringList());
        QVERIFY(f->cmdSave()->isEnabled());
        QVERIFY(f->dataChanged());
    }

    // Saved as sheet rows; saved again, nothing more; reloaded with the ids; a cleared row's record
    // goes at the next save; Ctrl+D deletes by the id; a row typed since the load goes without a word.
    void saveReloadClearDelete()
    {
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        fillRow(f, 0, "0001", "4-5", "2");
        fillRow(f, 1, "0002", "5", "1");
        fillRow(f, 2, "0002", "6", "1");
        saveExpectingSuccess(f, messages);
        QCOMPARE(rows("SELECT Empnum || ' ' || DayText || ' ' || Source || ' ' || CAST(BasicAmount AS INTEGER) FROM "
                      "tbpAttendance_Buffer ORDER BY DayText"),
                 (QStringList{"0001 4-5 S 2400", "0002 5 S 1379", "0002 6 S 1379"}));
        QCOMPARE(rows("SELECT CAST(DataEntryStatus AS TEXT) FROM tbcCompanySetup"), QStringList{"1"});
        QVERIFY(!f->dataChanged());
        saveExpectingSuccess(f, messages);
        QCOMPARE(rows("SELECT Empnum FROM tbpAttendance_Buffer").size(), 3);

        // Data entry's own record of the date is never shown.
        d().execute("INSERT INTO tbpAttendance_Buffer (Empnum, ApplicablePayrollDate, PayrollDate, MonthText, DayText, "
                    "Source) VALUES ('0001', ?, ?, '3', '9', 'E')",
                    {QDate(2025, 3, 15), QDate(2025, 3, 15)});
        f->RefreshSheet(QDate(2025, 3, 15), QDate(2025, 3, 15));
        QCOMPARE(f->sheetRows(), 3);
        QCOMPARE(f->cell(0, 1), QStringLiteral("CRUZ, ANA B.")); // as typed
        QCOMPARE(f->cell(0, 2), QStringLiteral("26,100.00"));
        QCOMPARE(f->cell(0, 17), QStringLiteral("03/15/2025"));
        QVERIFY(f->recordId(0) > 0);
        // The computed amount follows the current row.
        f->grid()->setCurrentIndex(f->model()->index(1, 5));
        QCOMPARE(f->txtTotal()->text(), QStringLiteral("1,379.31"));
        f->grid()->setCurrentIndex(f->model()->index(0, 3));
        QCOMPARE(f->txtTotal()->text(), QStringLiteral("2,400.00"));

        // Blanking an employee number clears the row; the save removes its record.
        enter(f, 1, 0, "");
        QCOMPARE(f->cell(1, 0), QString());
        saveExpectingSuccess(f, messages);
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer WHERE Source = 'S' ORDER BY DayText"),
                 (QStringList{"4-5", "6"}));

        // Ctrl+D on a stored row: asked, deleted by its id, reported.
        f->grid()->setCurrentIndex(f->model()->index(2, 0));
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo,
                        QStringLiteral("ABSENCES ENTRY"), ui::vbYes);
        messages.expect(QStringLiteral("Absence record has been successfully deleted."), ui::vbOKOnly,
                        QStringLiteral("ABSENCES ENTRY"));
        QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer WHERE Source = 'S'"), QStringList{"4-5"});
        QCOMPARE(f->sheetRows(), 3); // the last row is emptied, not removed
        QCOMPARE(f->recordId(2), 0);

        // A typed row without a record: asked, removed, nothing reported.
        fillRow(f, 1, "0002", "7", "1");
        f->grid()->setCurrentIndex(f->model()->index(1, 0));
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo,
                        QStringLiteral("ABSENCES ENTRY"), ui::vbYes);
        QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(f->sheetRows(), 2);
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer WHERE Source IN ('S', 'E') ORDER BY DayText"),
                 (QStringList{"4-5", "9"}));
    }

    // A row the database refuses rolls the whole save back, flags included, and is named.
    void failingRowRollsBack()
    {
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        fillRow(f, 0, "0001", "4-5", "2");
        fillRow(f, 1, "0002", "5", "1");
        d().execute("DELETE FROM tbcMaster WHERE Empnum = '0002'");
        f->chkValidate()->setChecked(false);
        messages.expect(kProcessed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expectAny();
        QVERIFY(!f->saveSheet());
        QVERIFY(messages.shown().last().prompt.contains(QStringLiteral("Record #2")));
        QCOMPARE(rows("SELECT Empnum FROM tbpAttendance_Buffer"), QStringList());
        QCOMPARE(rows("SELECT CAST(DataEntryStatus AS TEXT) || CAST(DataProcessStatus AS TEXT) FROM tbcCompanySetup"),
                 QStringList{"01"});
        QVERIFY(f->dataChanged());
        QVERIFY(f->cmdSave()->isEnabled());
    }

    // A record removed elsewhere (another window, a re-import) while the sheet is open, its row then
    // edited: the save names the row, stores nothing and refreshes the sheet: the row leaves it, a
    // record stored elsewhere meanwhile joins it, and the clerk's unsaved edit and typed row stay; the
    // next save stores them. Ctrl+D on such a row says it once and refreshes too.
    void recordRemovedElsewhere()
    {
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        fillRow(f, 0, "0001", "4-5", "2");
        fillRow(f, 1, "0002", "5", "1");
        fillRow(f, 2, "0002", "6", "1");
        saveExpectingSuccess(f, messages);
        const QString gone = QString::number(f->recordId(1));
        d().execute("DELETE FROM tbpAttendance_Buffer WHERE BufferId = " + gone);
        d().execute("INSERT INTO tbpAttendance_Buffer (Empnum, ApplicablePayrollDate, PayrollDate, MonthText, DayText, "
                    "WOPDays, Source) VALUES ('0001', ?, ?, '3', '12', 1, 'I')",
                    {QDate(2025, 3, 15), QDate(2025, 3, 15)});
        enter(f, 1, 4, "9");  // an edit of the removed record's row
        enter(f, 2, 4, "7");  // an edit of a stored row
        fillRow(f, 3, "0001", "8", "1"); // a typed row

        messages.expect(kProcessed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expectAny();
        QVERIFY(!f->saveSheet());
        QCOMPARE(messages.shown().last().prompt,
                 QStringLiteral("Record #2: The record was not found; the list has been refreshed.\n\nNothing was saved."));
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer ORDER BY BufferId"), (QStringList{"4-5", "6", "12"}));
        QStringList days;
        for (int r = 0; r < f->sheetRows(); ++r)
            days << f->cell(r, 4);
        QCOMPARE(days.mid(0, 4), (QStringList{"4-5", "7", "8", "12"}));
        QVERIFY(f->dataChanged());

        saveExpectingSuccess(f, messages);
        QCOMPARE(rows("SELECT DayText || Source FROM tbpAttendance_Buffer ORDER BY DayText"),
                 (QStringList{"12I", "4-5S", "7S", "8S"}));

        // Ctrl+D on a row whose record went meanwhile.
        d().execute("DELETE FROM tbpAttendance_Buffer WHERE DayText = '7'");
        f->grid()->setCurrentIndex(f->model()->index(1, 0));
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo,
                        QStringLiteral("ABSENCES ENTRY"), ui::vbYes);
        messages.expectAny();
        QTest::keyClick(f->grid(), Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(messages.shown().last().prompt, QStringLiteral("The record was not found; the list has been refreshed."));
        QCOMPARE(messages.pending(), 0);
        days.clear();
        for (int r = 0; r < f->sheetRows(); ++r)
            days << f->cell(r, 4);
        QCOMPARE(days.mid(0, 4), (QStringList{"4-5", "8", "12", ""}));
        QCOMPARE(rows("SELECT DayText FROM tbpAttendance_Buffer ORDER BY DayText"), (QStringList{"12", "4-5", "8"}));
    }

    // The only edit was that of a record removed elsewhere: once the refused save has refreshed the
    // sheet, nothing unsaved is left on it, and closing asks nothing.
    void onlyTheRemovedRecordWasEdited()
    {
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        fillRow(f, 0, "0001", "4-5", "2");
        fillRow(f, 1, "0002", "5", "1");
        saveExpectingSuccess(f, messages);
        d().execute("DELETE FROM tbpAttendance_Buffer WHERE BufferId = " + QString::number(f->recordId(1)));
        enter(f, 1, 4, "9");
        QVERIFY(f->dataChanged());
        messages.expect(kProcessed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expectAny();
        QVERIFY(!f->saveSheet());
        QVERIFY(messages.shown().last().prompt.startsWith(QStringLiteral("Record #2: The record was not found")));
        QVERIFY(!f->dataChanged());
        QVERIFY(m_host->unload("frmAttendanceTabular")); // no question
        QCOMPARE(messages.pending(), 0);
    }

    // Rows typed under the input date of an accumulated period are never paid: the save is refused
    // naming the date, nothing is stored and the rows stay on the sheet.
    void accumulatedInputDateRefused()
    {
        d().execute("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, AccumulatedAt, AccumulatedBy) VALUES "
                    "('', ?, 'S', CURRENT_TIMESTAMP, 'CLERK')",
                    {QDate(2025, 2, 28)});
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        f->inputDate()->setText(QStringLiteral("02/28/2025"));
        QTest::keyClick(f->inputDate()->lineEdit(), Qt::Key_Return);
        fillRow(f, 0, "0001", "4-5", "2");
        messages.expect(QStringLiteral("The input payroll date 02/28/2025 belongs to a payroll period that is already "
                                       "accumulated; no payroll run reads it again. Nothing was saved."),
                        ui::vbCritical, QStringLiteral("Quorvel"));
        QVERIFY(!f->saveSheet());
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(rows("SELECT Empnum FROM tbpAttendance_Buffer"), QStringList());
        QCOMPARE(f->cell(0, 0), QStringLiteral("0001"));
        QVERIFY(f->dataChanged());
    }

    // The auto-save: at 10:00 and 10:30 once each when changed; never at 10:15, never unchanged,
    // never after a date change without GO.
    void autoSave()
    {
        FakeMessages messages;
        frmAttendanceTabular *f = open();
        QDateTime now(QDate(2025, 3, 10), QTime(10, 0, 0));
        f->setClock([&now] { return now; });
        f->autoSaveTick(); // unchanged: nothing
        fillRow(f, 0, "0001", "4-5", "2");
        now = QDateTime(QDate(2025, 3, 10), QTime(10, 15, 0));
        f->autoSaveTick();
        QCOMPARE(rows("SELECT Empnum FROM tbpAttendance_Buffer"), QStringList());
        now = QDateTime(QDate(2025, 3, 10), QTime(10, 30, 0));
        messages.expect(kProcessed, ui::vbCritical, QStringLiteral("Quorvel"));
        messages.expect(kSaved, ui::vbOKOnly, kProgram);
        f->autoSaveTick();
        QCOMPARE(rows("SELECT Empnum FROM tbpAttendance_Buffer"), QStringList{"0001"});
        fillRow(f, 1, "0002", "5", "1");
        f->autoSaveTick(); // the same slot: once only
        QCOMPARE(rows("SELECT Empnum FROM tbpAttendance_Buffer").size(), 1);

        f->applicableDate()->setDate(QDate(2025, 3, 31));
        QVERIFY(f->datesHeld());
        QVERIFY(!f->cmdSave()->isEnabled());
        now = QDateTime(QDate(2025, 3, 10), QTime(11, 0, 0));
        f->autoSaveTick();
        QTest::keyClick(f->grid(), Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(rows("SELECT Empnum FROM tbpAttendance_Buffer").size(), 1);
    }
};

QTEST_MAIN(FrmAttendanceTabularTest)
#include "frmattendancetabular_dbtest.moc"
