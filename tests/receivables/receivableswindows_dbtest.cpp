// The special-project sheet and its column list, the patient-account deduction window and the
// ledger upload on a real database (the demo hospital), with scripted messages and look-up lists:
// the sheet's moves, arithmetic and whole-date save, the column list saved in one transaction, the
// deduction cap, and the upload of several accounts under one receipt.

#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "platform/db/calls.h"
#include "platform/db/db.h"
#include "platform/reporting/frmreportviewer.h"
#include "platform/reporting/reportdocument.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "receivables/frmsalarydeduction.h"
#include "receivables/frmspecialpayroll.h"
#include "receivables/frmspecialproject.h"
#include "receivables/frmspecialprojectmaintenance.h"
#include "receivables/frmuploadsalarydeduction.h"
#include "reports/modreports.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/failingcalls.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

using core::Decimal;
using db::col;
using db::ColumnType;
using F = frmSpecialProject;

namespace {

const QString kMessage = QStringLiteral("Message");
const QDate kSheetDate(2025, 3, 15);

} // namespace

class ReceivablesWindowsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_demo; // the hospital every test starts from
    std::unique_ptr<TestDatabase> m_db;   // this test's copy of it
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;
    QStringList m_workers; // three active employees with their daily rates set below

    db::Db &d() { return m_db->db(); }

    QString scalar(const QString &sql, const db::Values &params = {})
    {
        return d().query(sql, params, {col("v")}).text(0, 0);
    }

    template <typename T> T *open(const QString &name)
    {
        return qobject_cast<T *>(m_host->show(name));
    }

    // The sheet of kSheetDate, loaded (empty the first time: the date list then shows).
    frmSpecialProject *openSheet()
    {
        auto *sheet = open<frmSpecialProject>(QStringLiteral("frmSpecialProject"));
        sheet->dateBox()->setText(QStringLiteral("03/15/2025"));
        sheet->cmdShow_Click();
        return sheet;
    }

    static void enter(frmSpecialProject *sheet, int row, int column, const QString &text)
    {
        sheet->clickCell(row, column);
        QCOMPARE(sheet->editor()->column(), column);
        sheet->editor()->setText(text);
        QTest::keyClick(sheet->editor(), Qt::Key_Return);
    }

    void pickWorker(frmSpecialProject *sheet, int row, const QString &empnum)
    {
        m_lookup->member(QStringLiteral("objEmployee")).pick(empnum);
        sheet->clickCell(row, F::kEmpnum);
        QTest::keyClick(sheet->editor(), Qt::Key_Return);
    }

    Decimal stored(const QString &empnum, const QString &column)
    {
        return d().query(QStringLiteral("SELECT %1 FROM tbpSpecialProjects WHERE PayrollDate = ? AND Empnum = ?").arg(column),
                         {kSheetDate, empnum}, {col("v", ColumnType::Numeric)})
            .amount(0, 0);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_demo = std::make_unique<TestDatabase>(true);
        m_demo->migrate();
        db::Db &demo = m_demo->db();
        database::createDemoHospital(demo, 20, QDate(2025, 3, 10));
        // No sheets, no deductions waiting for the ledger, and the sheet's columns as a new site has
        // them (not the demo's days).
        demo.execute(QStringLiteral("DELETE FROM tbpSpecialProjects"));
        demo.execute(QStringLiteral("DELETE FROM tbpSalaryDeductionPost"));
        demo.execute(QStringLiteral("UPDATE tbpSpecialProjectMaintenance SET Description = '', "
                                    "Status = CASE WHEN Code <= 15 THEN 1 ELSE 0 END"));
        const db::Rowset active = demo.query(
            QStringLiteral("SELECT m.Empnum FROM tbcMaster m JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode "
                           "AND s.IsActive = 1 ORDER BY m.Empnum"),
            {}, {col("Empnum")});
        for (int i = 0; i < 3; ++i) {
            m_workers << active.text(i, 0);
            demo.execute(QStringLiteral("UPDATE tbcMaster SET DayRate = 350 WHERE Empnum = ?"), {m_workers.last()});
        }
    }

    // Each test on a copy of the demo hospital of its own: what one test stores (or leaves behind
    // when it fails) never reaches the next.
    void init()
    {
        m_db = TestDatabase::copyOf(*m_demo);
        d().setContext({QStringLiteral("CLERK"), QString()});
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gPayrollSetup.release();
        gCompanySetup.release();
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1400, 900);
        m_area->show();
        setReportViewerOwner(m_area.get());
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmSpecialProject::registerWith(*m_host);
        frmSpecialProjectMaintenance::registerWith(*m_host);
        frmSalaryDeduction::registerWith(*m_host);
        frmSpecialPayroll::registerWith(*m_host);
        frmUploadSalaryDeduction::registerWith(*m_host);
    }

    void cleanup()
    {
        m_host.reset();
        setReportViewerOwner(nullptr);
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        gPayrollSetup.release();
        gCompanySetup.release();
        m_db.reset();
    }

    void cleanupTestCase() { m_demo.reset(); }

    // ---- the special-project sheet ----

    // A new sheet: an empty date offers the dates that have sheets; days of 1.00 and .50 are 1.5
    // days; 350.00 x 1.5 + 100.00 = 625.00 gross, less 700.00 = -75.00 net; the save stores the
    // rows with an employee and a gross pay, and the date then has a sheet.
    void newSheetComputesAndSaves()
    {
        FakeMessages m;
        frmSpecialProject *sheet = openSheet();
        QVERIFY(!sheet->dateList()->isHidden());
        QVERIFY(sheet->saveButton()->isEnabled());
        pickWorker(sheet, 0, m_workers[0]);
        QCOMPARE(sheet->model()->text(0, F::kRate), QStringLiteral("350.00"));
        QVERIFY(!sheet->model()->text(0, F::kName).isEmpty());
        QCOMPARE(sheet->editor()->column(), F::kFirstDay);
        enter(sheet, 0, F::kFirstDay, "1");
        QCOMPARE(sheet->model()->text(0, F::kFirstDay), QStringLiteral("1.00"));
        QCOMPARE(sheet->editor()->column(), F::kFirstDay + 1); // Enter went on
        enter(sheet, 0, F::kFirstDay + 1, ".5");
        QCOMPARE(sheet->model()->text(0, F::kDays), QStringLiteral("1.5"));
        enter(sheet, 0, F::kOtherEarnings, "100");
        QCOMPARE(sheet->model()->text(0, F::kGross), QStringLiteral("625.00"));
        enter(sheet, 0, F::kOtherDeductions, "700");
        QCOMPARE(sheet->model()->text(0, F::kDeductions), QStringLiteral("700.00"));
        QCOMPARE(sheet->model()->text(0, F::kNet), QStringLiteral("-75.00"));
        // Enter after "Other Ded." of the last row: a new row, on its employee cell.
        QCOMPARE(sheet->model()->rowCount(), 2);
        QCOMPARE(sheet->editor()->row(), 1);
        QCOMPARE(sheet->editor()->column(), F::kEmpnum);
        // A worker picked but never given a value has no gross pay: not saved.
        pickWorker(sheet, 1, m_workers[1]);

        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        sheet->cmdSave_Click();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tbpSpecialProjects WHERE PayrollDate = ?"), {kSheetDate}),
                 QStringLiteral("1"));
        QCOMPARE(stored(m_workers[0], "NoOfDays"), dec("1.5"));
        QCOMPARE(stored(m_workers[0], "GrossPay"), dec("625"));
        QCOMPARE(stored(m_workers[0], "NetPay"), dec("-75"));
        // Reloaded from the database, unchanged.
        QCOMPARE(sheet->model()->rowCount(), 1);
        QCOMPARE(sheet->model()->text(0, F::kNet), QStringLiteral("-75.00"));
        QVERIFY(!sheet->changed());
        QVERIFY(sheet->dateList()->isHidden());
    }

    // The sheet by keys alone: on the grid, Enter on an employee cell opens it and shows the
    // employee list, Enter or a typed figure on a day cell opens it (the figure in place of the
    // cell's text); Tab from the grid goes on to the buttons, and Enter on Save stores the row.
    // Before, only a click opened a cell and Tab walked the cells for good.
    void sheetByKeysAlone()
    {
        FakeMessages m;
        frmSpecialProject *sheet = openSheet();
        QTableView *grid = sheet->findChild<QTableView *>(QStringLiteral("mshList"));
        QVERIFY(grid);
        m_area->activateWindow();
        sheet->editor()->closeEditor();
        grid->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), grid);
        grid->setCurrentIndex(sheet->model()->index(0, F::kEmpnum));
        m_lookup->member(QStringLiteral("objEmployee")).pick(m_workers[0]);
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(sheet->model()->text(0, F::kRate), QStringLiteral("350.00"));
        QCOMPARE(sheet->editor()->column(), F::kFirstDay);
        sheet->editor()->closeEditor();
        grid->setFocus();
        grid->setCurrentIndex(sheet->model()->index(0, F::kFirstDay));
        QTest::keyClick(grid, Qt::Key_2);
        QVERIFY(sheet->editor()->isOpen());
        QCOMPARE(sheet->editor()->text(), QStringLiteral("2"));
        QTest::keyClick(sheet->editor(), Qt::Key_Return);
        QCOMPARE(sheet->model()->text(0, F::kGross), QStringLiteral("700.00"));

        sheet->editor()->closeEditor();
        grid->setFocus();
        QStringList reached;
        for (int i = 0; i < 6 && QApplication::focusWidget() != sheet->saveButton(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            reached << QApplication::focusWidget()->metaObject()->className();
        }
        QCOMPARE(QApplication::focusWidget(), sheet->saveButton());
        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        QTest::keyClick(sheet->saveButton(), Qt::Key_Return);
        QCOMPARE(stored(m_workers[0], "GrossPay"), dec("700"));
    }

    // A figure is held to what its cell stands for as it is entered, naming the column, and the editor
    // stays on it with the figure selected: a day column to a month's days, one headed by a date to a
    // day, the row's days to the 15 days of the sheet's half (03/01 to 03/15), an amount to the
    // largest amount. What is typed is taken whole (the editor cuts nothing short) or refused.
    void cellFigureHeldToWhatItStandsFor_data()
    {
        QTest::addColumn<QString>("heading"); // of day column 1
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("refusal"); // "" = entered
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("gross");
        QTest::newRow("past a month") << "" << int(F::kFirstDay) << "9999999"
                                      << "Days1 is too large: 9999999. A month has at most 31 days." << "" << ".00";
        QTest::newRow("a month's days on a sheet of a half")
            << "" << int(F::kFirstDay) << "31"
            << "No. of Days is more than the 15 days of the period: 31.00 (03/01/2025 to 03/15/2025)." << "" << ".00";
        QTest::newRow("the half's days") << "" << int(F::kFirstDay) << "15" << "" << "15.00" << "5,250.00";
        QTest::newRow("a column headed by a date")
            << "MAR 1 SAT" << int(F::kFirstDay) << "2" << "MAR 1 SAT is too large: 2. A date has at most 1 day." << ""
            << ".00";
        QTest::newRow("a date's day") << "MAR 1 SAT" << int(F::kFirstDay) << "1" << "" << "1.00" << "350.00";
        QTest::newRow("the largest amount, whole")
            << "" << int(F::kOtherEarnings) << "9999999999.99" << "" << "9,999,999,999.99" << "9,999,999,999.99";
        QTest::newRow("past the largest amount")
            << "" << int(F::kOtherEarnings) << "10000000000"
            << "Other Earnings is too large: 10000000000. The most it can hold is 9,999,999,999.99." << "" << ".00";
        QTest::newRow("a tenth of a centavo")
            << "" << int(F::kHospital) << "0.001"
            << "Hospital Acct. has more decimals than it keeps: 0.001. It is kept to 2 decimals." << "" << ".00";
    }
    void cellFigureHeldToWhatItStandsFor()
    {
        QFETCH(QString, heading);
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        QFETCH(QString, shown);
        QFETCH(QString, gross);
        d().execute(QStringLiteral("UPDATE tbpSpecialProjectMaintenance SET Description = ? WHERE Code = 1"), {heading});
        FakeMessages m;
        frmSpecialProject *sheet = openSheet();
        pickWorker(sheet, 0, m_workers[0]);
        if (!refusal.isEmpty())
            m.expect(refusal, ui::vbOKOnly | ui::vbExclamation, kMessage);
        sheet->clickCell(0, column);
        QCOMPARE(sheet->editor()->column(), column);
        sheet->editor()->selectAll();
        QTest::keyClicks(sheet->editor(), typed); // key by key, as typed
        QCOMPARE(sheet->editor()->text(), typed);
        QTest::keyClick(sheet->editor(), Qt::Key_Return);
        QCOMPARE(sheet->model()->text(0, column), shown);
        QCOMPARE(sheet->model()->text(0, F::kGross), gross);
        if (!refusal.isEmpty()) {
            QCOMPARE(sheet->editor()->column(), column);
            QCOMPARE(sheet->editor()->selectedText(), typed);
        }
    }

    // The sheet opens on the date of the latest special payroll, not on that of the latest sheet.
    void opensOnTheLatestSpecialPayrollDate()
    {
        d().execute(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount) VALUES "
                                   "('SP1', ?, ?, 100)"),
                    {QDate(2030, 12, 15), m_workers[0]});
        d().execute(QStringLiteral("INSERT INTO tbpSpecialProjects (PayrollDate, Empnum) VALUES (?, ?)"),
                    {QDate(2031, 1, 15), m_workers[0]});
        auto *sheet = open<frmSpecialProject>(QStringLiteral("frmSpecialProject"));
        const QString shown = sheet->dateBox()->text();
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProject")));
        QCOMPARE(shown, QStringLiteral("12/15/2030"));
    }

    // The sheet opens with Save enabled, on the date in the box: rows typed before the load button
    // are not thrown away by it unasked (No keeps them), and Save stores them for that date.
    void rowsTypedBeforeTheLoad()
    {
        FakeMessages m;
        auto *sheet = open<frmSpecialProject>(QStringLiteral("frmSpecialProject"));
        QVERIFY(sheet->saveButton()->isEnabled());
        sheet->dateBox()->setText(QStringLiteral("03/15/2025"));
        QVERIFY(sheet->saveButton()->isEnabled());
        pickWorker(sheet, 0, m_workers[0]);
        enter(sheet, 0, F::kFirstDay, "2");
        m.expect(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                 ui::vbNo);
        sheet->cmdShow_Click();
        QCOMPARE(m.pending(), 0);
        QCOMPARE(sheet->model()->text(0, F::kEmpnum), m_workers[0]);
        QCOMPARE(sheet->model()->text(0, F::kDays), QStringLiteral("2"));

        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        sheet->cmdSave_Click();
        QCOMPARE(stored(m_workers[0], "NoOfDays"), dec("2"));
        QCOMPARE(stored(m_workers[0], "GrossPay"), dec("700"));
        QCOMPARE(sheet->model()->text(0, F::kGross), QStringLiteral("700.00"));
        QVERIFY(!sheet->changed());

        // Typed again and loaded with Yes: the stored sheet comes back.
        enter(sheet, 0, F::kFirstDay, "4");
        m.expect(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                 ui::vbYes);
        sheet->cmdShow_Click();
        QCOMPARE(sheet->model()->text(0, F::kDays), QStringLiteral("2"));
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProject")));
    }

    // A sheet typed before any load, on a date whose sheet holds rows: a new worker's row is added
    // and the reload shows the whole sheet; a worker the sheet already holds is refused by name (not
    // as a change by another workstation) and nothing is saved.
    void rowsTypedOnADateWithASheet()
    {
        FakeMessages m;
        for (const auto &[worker, days] : {std::pair{m_workers[0], 2}, std::pair{m_workers[1], 3}})
            d().execute(QStringLiteral("INSERT INTO tbpSpecialProjects (PayrollDate, Empnum, DailyRate, Days1, NoOfDays, "
                                       "GrossPay, NetPay) VALUES (?, ?, 350, ?, ?, ?, ?)"),
                        {kSheetDate, worker, days, days, days * 350, days * 350});
        auto *sheet = open<frmSpecialProject>(QStringLiteral("frmSpecialProject"));
        sheet->dateBox()->setText(QStringLiteral("03/15/2025"));
        pickWorker(sheet, 0, m_workers[2]);
        enter(sheet, 0, F::kFirstDay, "1");
        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        sheet->cmdSave_Click();
        QCOMPARE(m.pending(), 0);
        QCOMPARE(stored(m_workers[2], "NoOfDays"), dec("1"));
        QStringList shown;
        for (int row = 0; row < sheet->model()->rowCount(); ++row)
            shown << sheet->model()->text(row, F::kEmpnum);
        shown.removeAll(QString());
        shown.sort();
        QCOMPARE(shown, (QStringList{m_workers[0], m_workers[1], m_workers[2]}));
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProject")));

        sheet = open<frmSpecialProject>(QStringLiteral("frmSpecialProject"));
        sheet->dateBox()->setText(QStringLiteral("03/15/2025"));
        pickWorker(sheet, 0, m_workers[1]);
        enter(sheet, 0, F::kFirstDay, "5");
        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Employee # %1 already has a row on the sheet of 03/15/2025. Nothing was saved: load "
                                "the sheet of that date to change the row.")
                     .arg(m_workers[1]),
                 ui::vbOKOnly | ui::vbExclamation, kMessage);
        sheet->cmdSave_Click();
        QCOMPARE(m.pending(), 0);
        QCOMPARE(stored(m_workers[1], "NoOfDays"), dec("3"));
        QCOMPARE(sheet->model()->text(0, F::kEmpnum), m_workers[1]);
        QVERIFY(sheet->changed());
        m.expect(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                 ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProject")));
    }

    // A long description shows cut in its column: the column keeps its width, and Column Name and
    // Visible stay where they were.
    void longDescriptionKeepsTheColumns()
    {
        FakeMessages m;
        auto *columns = open<frmSpecialProjectMaintenance>(QStringLiteral("frmSpecialProjectMaintenance"));
        QTableView *grid = columns->grid();
        const int description = grid->columnWidth(1);
        const int visibleAt = grid->columnViewportPosition(3);
        QVERIFY(description >= ui::twipsToPixels(4000, columns));
        columns->clickCell(0, 1);
        QTest::keyClicks(columns->editor(), QString(60, u'W'));
        QTest::keyClick(columns->editor(), Qt::Key_Return);
        QCOMPARE(columns->model()->text(0, 1), QString(60, u'W'));
        QApplication::processEvents();
        QCOMPARE(grid->columnWidth(1), description);
        QCOMPARE(grid->columnViewportPosition(0), 0);
        QCOMPARE(grid->columnViewportPosition(3), visibleAt);
        m.expect(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                 ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProjectMaintenance")));
    }

    // A repeated employee is refused and the list offered again; cancelling it leaves the cell empty.
    void repeatedEmployeeIsRefused()
    {
        FakeMessages m;
        frmSpecialProject *sheet = openSheet();
        pickWorker(sheet, 0, m_workers[0]);
        enter(sheet, 0, F::kFirstDay, "2");
        sheet->model()->appendRow(QStringList(F::kColumns, QString()));
        FakeLookupMember &employees = m_lookup->member(QStringLiteral("objEmployee"));
        employees.pick(m_workers[0]);
        employees.cancel();
        m.expect(QStringLiteral("Employee already exists."), ui::vbOKOnly | ui::vbExclamation, kMessage);
        sheet->clickCell(1, F::kEmpnum);
        QTest::keyClick(sheet->editor(), Qt::Key_Return);
        QCOMPARE(sheet->model()->text(1, F::kEmpnum), QString());
        QCOMPARE(employees.callTexts().last().left(13), QStringLiteral("ShowList(\"\", "));
        m.expect(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                 ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProject")));
    }

    // The column list names and hides day columns; the sheet's moves pass over a hidden column,
    // Left from column 0 ends on the previous row's column 60, and a hidden column's value is still
    // saved.
    void columnListAndMoves()
    {
        FakeMessages m;
        d().execute(QStringLiteral("UPDATE tbpSpecialProjectMaintenance SET Status = 0 WHERE Code = 2"));
        d().execute(QStringLiteral("UPDATE tbpSpecialProjectMaintenance SET Description = 'MARCH 1 WED.' WHERE Code = 1"));
        frmSpecialProject *sheet = openSheet();
        QCOMPARE(sheet->model()->headerText(F::kFirstDay), QStringLiteral("MARCH 1 WED."));
        QCOMPARE(sheet->grid()->columnWidth(F::kFirstDay), 120);
        QCOMPARE(sheet->model()->headerText(F::kFirstDay + 2), QStringLiteral("Days3"));
        QVERIFY(!sheet->columnShown(F::kFirstDay + 1));
        QVERIFY(!sheet->columnShown(F::kFirstDay + 16)); // day 17: not shown by the seed

        pickWorker(sheet, 0, m_workers[0]);
        sheet->model()->setText(0, F::kFirstDay + 1, QStringLiteral("3.00")); // a value in the hidden column
        enter(sheet, 0, F::kFirstDay, "1");
        QCOMPARE(sheet->editor()->column(), F::kFirstDay + 2); // day 2 hidden: passed over
        QCOMPARE(sheet->model()->text(0, F::kDays), QStringLiteral("4"));
        // Right from day 15 runs over the hidden days 16-50 to "Other Earnings".
        sheet->clickCell(0, F::kFirstDay + 14);
        QTest::keyClick(sheet->editor(), Qt::Key_Right);
        QCOMPARE(sheet->editor()->column(), F::kOtherEarnings);
        QTest::keyClick(sheet->editor(), Qt::Key_Left); // onto "No. of Days", which sends it on
        QCOMPARE(sheet->editor()->column(), F::kOtherEarnings);
        // Down on the last row adds nothing; Left on the first row's employee cell does nothing.
        QTest::keyClick(sheet->editor(), Qt::Key_Down);
        QCOMPARE(sheet->model()->rowCount(), 1);
        sheet->clickCell(0, F::kEmpnum);
        QTest::keyClick(sheet->editor(), Qt::Key_Left);
        QCOMPARE(sheet->editor()->column(), F::kEmpnum);
        sheet->model()->appendRow(QStringList(F::kColumns, QString()));
        sheet->clickCell(1, F::kEmpnum);
        QTest::keyClick(sheet->editor(), Qt::Key_Left);
        QCOMPARE(sheet->grid()->currentIndex().row(), 0);
        QCOMPARE(sheet->grid()->currentIndex().column(), F::kDeductions);
        QVERIFY(!sheet->editor()->isOpen());

        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        sheet->cmdSave_Click();
        QCOMPARE(stored(m_workers[0], "Days2"), dec("3"));
        QCOMPARE(stored(m_workers[0], "GrossPay"), dec("1400"));
    }

    // A save that fails half-way leaves the stored sheet of the date as it was; the grid keeps the
    // clerk's figures.
    void failedSaveLeavesTheSheet()
    {
        FakeMessages m;
        frmSpecialProject *sheet = openSheet();
        pickWorker(sheet, 0, m_workers[0]);
        enter(sheet, 0, F::kFirstDay, "2");
        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        sheet->cmdSave_Click();

        enter(sheet, 0, F::kFirstDay, "5");
        sheet->model()->appendRow(QStringList(F::kColumns, QString()));
        pickWorker(sheet, 1, m_workers[1]);
        enter(sheet, 1, F::kFirstDay, "1");
        {
            FailingCalls failing(d(), QStringLiteral("sp_Save_SpecialProjects"), 2);
            m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                     ui::vbYes);
            m.expectAny();
            sheet->cmdSave_Click();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tbpSpecialProjects WHERE PayrollDate = ?"), {kSheetDate}),
                 QStringLiteral("1"));
        QCOMPARE(stored(m_workers[0], "NoOfDays"), dec("2"));
        QCOMPARE(sheet->model()->text(0, F::kDays), QStringLiteral("5"));
        QVERIFY(sheet->changed());
        // Another date asks first; No keeps the grid and its date.
        m.expect(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                 ui::vbNo);
        sheet->dateBox()->setText(QStringLiteral("03/31/2025"));
        QCOMPARE(sheet->dateBox()->text(), QStringLiteral("03/15/2025"));
        QCOMPARE(sheet->model()->rowCount(), 2);
        m.expect(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                 ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProject")));
    }

    // The column list: descriptions in upper case one after the other with Enter, the visible box
    // toggled, every row saved in one transaction (a failure keeps the stored list).
    void columnListSavesEveryRowOrNone()
    {
        FakeMessages m;
        auto *columns = open<frmSpecialProjectMaintenance>(QStringLiteral("frmSpecialProjectMaintenance"));
        QCOMPARE(columns->model()->rowCount(), 50);
        QCOMPARE(columns->model()->text(0, 0), QStringLiteral("Days1"));
        columns->clickCell(0, 1);
        QTest::keyClicks(columns->editor(), "mar. 1");
        QCOMPARE(columns->editor()->text(), QStringLiteral("MAR. 1"));
        QTest::keyClicks(columns->editor(), ".'");
        QCOMPARE(columns->editor()->text(), QStringLiteral("MAR. 1")); // a second point, an apostrophe
        QTest::keyClick(columns->editor(), Qt::Key_Return);
        QCOMPARE(columns->editor()->row(), 1);
        columns->clickCell(1, 3);
        columns->clickCell(1, 3); // twice: as it was
        columns->clickCell(20, 3); // day 21 shown
        QVERIFY(columns->changed());
        {
            FailingCalls failing(d(), QStringLiteral("specialProject.updateColumn"), 30);
            m.expect(QStringLiteral("Do you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
            m.expectAny();
            columns->cmdSave_Click();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT Description FROM tbpSpecialProjectMaintenance WHERE Code = 1")), QString());
        m.expect(QStringLiteral("Do you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        columns->cmdSave_Click();
        QCOMPARE(scalar(QStringLiteral("SELECT Description FROM tbpSpecialProjectMaintenance WHERE Code = 1")),
                 QStringLiteral("MAR. 1"));
        QCOMPARE(scalar(QStringLiteral("SELECT Status FROM tbpSpecialProjectMaintenance WHERE Code = 2")), QStringLiteral("1"));
        QCOMPARE(scalar(QStringLiteral("SELECT Status FROM tbpSpecialProjectMaintenance WHERE Code = 21")), QStringLiteral("1"));
        QVERIFY(!columns->changed());
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProjectMaintenance"))); // nothing to ask
    }

    // A special-payroll save that fails half-way leaves the code's amounts of the date as they were.
    void failedSpecialPayrollSaveLeavesTheAmounts()
    {
        const auto stored = [&] {
            return scalar(QStringLiteral("SELECT COUNT(*) || ':' || SUM(Amount) FROM tbpSpecialPayroll WHERE Code = '925' "
                                         "AND PayrollDate = ?"),
                          {kSheetDate});
        };
        const QString before = stored();
        FakeMessages m;
        m_host->properties(QStringLiteral("frmSpecialPayroll")).set(QStringLiteral("FormCode"), QStringLiteral("925"));
        m_host->properties(QStringLiteral("frmSpecialPayroll")).set(QStringLiteral("formTitle"), QStringLiteral("Clothing"));
        auto *form = open<frmSpecialPayroll>(QStringLiteral("frmSpecialPayroll"));
        form->dateBox()->setText(QStringLiteral("03/15/2025"));
        form->cmdShow_Click();
        QVERIFY(form->model()->rowCount() >= 2);
        // Two rows changed: the second one's write fails.
        for (int row : {0, 1}) {
            form->clickCell(row, 3);
            form->editor()->setText(QStringLiteral("7000"));
            QTest::keyClick(form->editor(), Qt::Key_Return);
        }
        {
            FailingCalls failing(d(), QStringLiteral("sp_Save_SpecialPayroll"), 2);
            m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                     ui::vbYes);
            m.expectAny();
            form->cmdSave_Click();
        }
        QCOMPARE(stored(), before);
        QVERIFY(form->changed());
        m.expect(QStringLiteral("Data has NOT yet saved. Disregard changes?"), ui::vbYesNo | ui::vbQuestion, kMessage,
                 ui::vbYes);
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialPayroll")));
    }

    // What the open cell editor shows when Save is clicked, typed without Enter, is what is saved:
    // a special-payroll amount (and the grand total the question comes with), a special-project day
    // and a column's description. The editors dropped it and saved the cell's old value.
    void typedAndNotEnteredIsSaved()
    {
        FakeMessages m;
        m_host->properties(QStringLiteral("frmSpecialPayroll")).set(QStringLiteral("FormCode"), QStringLiteral("925"));
        m_host->properties(QStringLiteral("frmSpecialPayroll")).set(QStringLiteral("formTitle"), QStringLiteral("Clothing"));
        auto *form = open<frmSpecialPayroll>(QStringLiteral("frmSpecialPayroll"));
        form->dateBox()->setText(QStringLiteral("03/15/2025"));
        form->cmdShow_Click();
        QVERIFY(form->model()->rowCount() >= 1);
        const QString empnum = form->model()->text(0, 1);
        form->clickCell(0, 3);
        QTest::keyClicks(form->editor(), "2500");
        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        form->cmdSave_Click();
        QCOMPARE(d().query(QStringLiteral("SELECT Amount FROM tbpSpecialPayroll WHERE Code = '925' AND PayrollDate = ? "
                                          "AND Empnum = ?"),
                           {kSheetDate, empnum}, {col("v", ColumnType::Numeric)})
                     .amount(0, 0),
                 dec("2500"));
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialPayroll")));

        frmSpecialProject *sheet = openSheet();
        pickWorker(sheet, 0, m_workers[0]);
        enter(sheet, 0, F::kFirstDay, "1");
        sheet->clickCell(0, F::kFirstDay + 1);
        QTest::keyClicks(sheet->editor(), ".5");
        m.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        sheet->cmdSave_Click();
        QCOMPARE(stored(m_workers[0], "NoOfDays"), dec("1.5"));
        QCOMPARE(stored(m_workers[0], "GrossPay"), dec("525"));
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProject")));

        auto *columns = open<frmSpecialProjectMaintenance>(QStringLiteral("frmSpecialProjectMaintenance"));
        columns->clickCell(0, 1);
        QTest::keyClicks(columns->editor(), "mar. 1");
        m.expect(QStringLiteral("Do you want to save changes?"), ui::vbYesNo | ui::vbQuestion, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data has been successfully saved."), ui::vbOKOnly | ui::vbInformation, kMessage);
        columns->cmdSave_Click();
        QCOMPARE(scalar(QStringLiteral("SELECT Description FROM tbpSpecialProjectMaintenance WHERE Code = 1")),
                 QStringLiteral("MAR. 1"));
        QVERIFY(m_host->unload(QStringLiteral("frmSpecialProjectMaintenance")));
    }

    // ---- patient accounts and the ledger upload ----

    // An employee's accounts by number; an amount above what the account owes is refused by the
    // save naming the employee; a valid one lands on its own kind's tab; closing right after asks
    // nothing.
    void patientAccountDeduction()
    {
        FakeMessages m;
        const QString empnum = scalar(QStringLiteral("SELECT MIN(Empnum) FROM tbpHospitalReceivable WHERE RevenueId = 'PY'"));
        auto *form = open<frmSalaryDeduction>(QStringLiteral("frmSalaryDeduction"));
        form->dateBox()->setText(QStringLiteral("03/15/2025"));
        form->box(frmSalaryDeduction::Employee)->setText(empnum);
        form->Load_PatientList();
        QVERIFY(!form->patientList()->isHidden());
        int row = 0;
        while (form->patientModel()->text(row, 9) != u"PY")
            ++row;
        form->takeAccount(row);
        QVERIFY(form->box(frmSalaryDeduction::Employee)->isReadOnly());
        const Decimal owed = receivablesOf(form);
        form->box(frmSalaryDeduction::Amount)->setText((owed + dec("0.01")).toPlainText());
        m.expect(QStringLiteral("Amount cannot be greater than total receivable."), ui::vbOKOnly | ui::vbCritical,
                 QStringLiteral("Warning"));
        form->cmdSave_Click();
        // What another payroll date still holds of the account lowers what may be deducted: the
        // save refuses it naming the employee.
        d().execute(QStringLiteral("INSERT INTO tbpSalaryDeductionPost (Empnum, HospNum, IDNum, AccountNum, ItemId, "
                                   "PayrollDate, Amount) VALUES (?, ?, ?, ?, ?, '2025-02-28', 1)"),
                    {empnum, form->box(frmSalaryDeduction::HospNum)->text(), form->box(frmSalaryDeduction::AdmNum)->text(),
                     form->box(frmSalaryDeduction::Account)->text(), form->itemId()});
        // Written beside the window: it reads the employee's deductions again, as a clerk told so would.
        form->Load_PatientList();
        form->box(frmSalaryDeduction::Amount)->setText(owed.toPlainText());
        m.expect(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo, kMessage, ui::vbYes);
        m.expectAny(); // the refusal, naming the employee
        form->cmdSave_Click();
        QVERIFY(m.shown().last().prompt.contains(empnum));
        d().execute(QStringLiteral("DELETE FROM tbpSalaryDeductionPost"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tbpSalaryDeductionPost")), QStringLiteral("0"));
        form->Load_PatientList();

        form->box(frmSalaryDeduction::Amount)->setText(QStringLiteral("abc"));
        m.expect(QStringLiteral("Cannot save Zero(0) amount for deduction."), ui::vbOKOnly | ui::vbCritical, kMessage);
        form->cmdSave_Click();
        // An amount no column holds is named by its limit, not taken for zero.
        form->box(frmSalaryDeduction::Amount)->setText(QStringLiteral("999999999999999"));
        m.expect(QStringLiteral("Amount is too large: 999999999999999. The most it can hold is 9,999,999,999.99."),
                 ui::vbInformation, kMessage);
        form->cmdSave_Click();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tbpSalaryDeductionPost")), QStringLiteral("0"));

        form->box(frmSalaryDeduction::Amount)->setText(owed.toPlainText());
        m.expect(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo, kMessage, ui::vbYes);
        m.expect(QStringLiteral("Data was successfully saved."), ui::vbOKOnly, kMessage);
        form->cmdSave_Click();
        QCOMPARE(form->billModel()->rowCount(), 1);
        QCOMPARE(form->feeModel()->rowCount(), 0);
        QCOMPARE(form->billModel()->text(0, 0), empnum);
        QVERIFY(!form->box(frmSalaryDeduction::Employee)->isReadOnly());
        QVERIFY(m_host->unload(QStringLiteral("frmSalaryDeduction")));
    }

    // Two accounts of a date posted under one receipt whose amount is their sum: accepted without a
    // question, both posted in one upload, the balances lowered; the receipt is then used.
    void uploadPostsTaggedAccountsUnderOneReceipt()
    {
        const db::Rowset accounts = d().query(
            QStringLiteral("SELECT Empnum, HospNum, IDNum, PatientName, AccountNum, ItemId, Balance FROM "
                           "tbpHospitalReceivable WHERE RevenueId = 'PY' ORDER BY Empnum, ReceivableId"),
            {},
            {col("Empnum"), col("HospNum"), col("IDNum"), col("PatientName"), col("AccountNum"), col("ItemId"),
             col("Balance", ColumnType::Numeric)});
        QVERIFY(accounts.size() >= 2);
        for (int i = 0; i < 2; ++i)
            d().call("sp_SaveEmployeeSalaryDeductionPost",
                     {accounts.text(i, 0), accounts.text(i, 1), accounts.text(i, 2), accounts.text(i, 3),
                      QVariant::fromValue(accounts.amount(i, 6)), kSheetDate, i == 0 ? "1000" : "1500",
                      accounts.text(i, 4), "1", "PY", accounts.text(i, 5)});
        d().execute(QStringLiteral("INSERT INTO tbpOfficialReceipt (ORNum, Class, Amount) VALUES ('OR-9', 'Z', 2500)"));

        FakeMessages m;
        auto *form = open<frmUploadSalaryDeduction>(QStringLiteral("frmUploadSalaryDeduction"));
        form->dateBox()->setText(QStringLiteral("03/15/2025"));
        form->cmdSearch_Click();
        QCOMPARE(form->model()->rowCount(), 2);
        QVERIFY(!form->searchButton()->isEnabled());
        m.expect(QStringLiteral("Please select record to post first."), ui::vbOKOnly | ui::vbInformation, kMessage);
        form->cmdUpload_Click();
        form->toggleRow(0);
        form->toggleRow(0);
        QCOMPARE(form->taggedTotal()->text(), QStringLiteral("0.00"));
        form->selectAll(true);
        QCOMPARE(form->taggedTotal()->text(), QStringLiteral("2,500.00"));
        form->receipt()->setText(QStringLiteral("OR-9"));
        QVERIFY(form->checkReceipt()); // equal to the date's total: no question
        QCOMPARE(form->receiptAmount()->text(), QStringLiteral("2,500.00"));
        {
            FailingCalls failing(d(), QStringLiteral("sp_PostToReceivableLedger"), 2);
            m.expect(QStringLiteral("You cannot undo this command. Are you sure?"), ui::vbYesNo, QStringLiteral("Warning!"),
                     ui::vbYes);
            m.expectAny();
            form->cmdUpload_Click();
        }
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tbpReceivableLedger WHERE ORNum = 'OR-9'")),
                 QStringLiteral("0"));
        m.expect(QStringLiteral("You cannot undo this command. Are you sure?"), ui::vbYesNo, QStringLiteral("Warning!"),
                 ui::vbYes);
        m.expect(QStringLiteral("There are 2 records successfully posted."), ui::vbOKOnly | ui::vbInformation, kMessage);
        form->cmdUpload_Click();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tbpReceivableLedger WHERE ORNum = 'OR-9'")),
                 QStringLiteral("2"));
        QCOMPARE(d().query(QStringLiteral("SELECT Balance FROM tbpHospitalReceivable WHERE Empnum = ? AND HospNum = ?"),
                           {accounts.text(1, 0), accounts.text(1, 1)}, {col("Balance", ColumnType::Numeric)})
                     .amount(0, 0),
                 accounts.amount(1, 6) - dec("1500"));
        QCOMPARE(form->model()->rowCount(), 0);
        QVERIFY(form->searchButton()->isEnabled());

        // The receipt is used now.
        QCOMPARE(d().call("sp_SearchORNumber", {"OR-9"}).integer(0, "Used"), 1);
    }

    // Two employees paying one patient account are two rows of the upload. Tagging one of them posts
    // that employee's amount alone and counts one record; the other row, its balance and its share
    // stay. Both rows of another shared account tagged post together. Print lists the rows shown.
    void uploadPostsOnlyTheTaggedShareOfASharedAccount()
    {
        const QString first = m_workers[0], second = m_workers[1];
        d().execute(QStringLiteral("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, PatientName, AccountNum, "
                                   "Balance, RevenueId) VALUES (?, 'HS1', 'AS1', 'ROSA', 'SH-1', 1000, 'PY'), "
                                   "(?, 'HS1', 'AS1', 'ROSA', 'SH-1', 1850, 'PY'), (?, 'HS2', 'AS2', 'LITO', 'SH-2', 800, "
                                   "'PY'), (?, 'HS2', 'AS2', 'LITO', 'SH-2', 900, 'PY')"),
                    {first, second, first, second});
        const auto deduct = [&](const QString &empnum, const char *hosp, const char *adm, const char *account,
                                const char *amount) {
            d().call("sp_SaveEmployeeSalaryDeductionPost",
                     {empnum, hosp, adm, "PATIENT", "0", kSheetDate, amount, account, "1", "PY", ""});
        };
        deduct(first, "HS1", "AS1", "SH-1", "300");
        deduct(second, "HS1", "AS1", "SH-1", "1000");
        deduct(first, "HS2", "AS2", "SH-2", "200");
        deduct(second, "HS2", "AS2", "SH-2", "500");
        d().execute(QStringLiteral("INSERT INTO tbpOfficialReceipt (ORNum, Class, Amount) VALUES ('OR-71', 'Z', 2000), ('OR-72', 'Z', 1700)"));
        const auto balance = [&](const QString &empnum, const char *account) {
            return d().query(QStringLiteral("SELECT Balance FROM tbpHospitalReceivable WHERE Empnum = ? AND AccountNum = ?"),
                             {empnum, account}, {col("Balance", ColumnType::Numeric)})
                .amount(0, 0);
        };
        const auto ledger = [&](const char *account) {
            return d().query(QStringLiteral("SELECT Amount FROM tbpReceivableLedger WHERE AccountNum = ?"), {account},
                             {col("Amount", ColumnType::Numeric)});
        };

        FakeMessages m;
        auto *form = open<frmUploadSalaryDeduction>(QStringLiteral("frmUploadSalaryDeduction"));
        form->dateBox()->setText(QStringLiteral("03/15/2025"));
        form->cmdSearch_Click();
        QCOMPARE(form->model()->rowCount(), 4);
        const auto rowOf = [&](const QString &empnum, const char *account) {
            const db::Rowset rows = d().call("sp_LoadSalaryDeduction", {kSheetDate});
            for (int i = 0; i < rows.size(); ++i)
                if (rows.text(i, "Empnum") == empnum && rows.text(i, 4) == QLatin1String(account))
                    return i;
            return -1;
        };

        // Print lists the rows and amounts the window shows.
        const auto printed = reporting::ReportDocument::open(
            db::calls(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/SalaryDeduction.rpt"), {form->dateBox()->text()},
            currentReportContext());
        QStringList shown, listed;
        for (int r = 0; r < form->model()->rowCount(); ++r)
            shown << form->model()->text(r, 5) + QLatin1Char(' ') + form->model()->text(r, 6);
        for (int r = 0; r < printed->rows().size(); ++r)
            listed << printed->rows().text(r, QStringLiteral("AccountNum")) + QLatin1Char(' ')
                          + printed->rows().amount(r, QStringLiteral("AmountToDeduct")).toString(2, true);
        shown.sort();
        listed.sort();
        QCOMPARE(listed, shown);

        form->toggleRow(rowOf(first, "SH-1"));
        QCOMPARE(form->taggedTotal()->text(), QStringLiteral("300.00"));
        form->receipt()->setText(QStringLiteral("OR-71"));
        QVERIFY(form->checkReceipt()); // the date's total of 2,000.00
        m.expect(QStringLiteral("You cannot undo this command. Are you sure?"), ui::vbYesNo, QStringLiteral("Warning!"),
                 ui::vbYes);
        m.expect(QStringLiteral("There are 1 records successfully posted."), ui::vbOKOnly | ui::vbInformation, kMessage);
        form->cmdUpload_Click();
        QCOMPARE(ledger("SH-1").size(), 1);
        QCOMPARE(ledger("SH-1").amount(0, 0), dec("300"));
        QCOMPARE(balance(first, "SH-1"), dec("700"));
        QCOMPARE(balance(second, "SH-1"), dec("1850"));
        QCOMPARE(form->model()->rowCount(), 3);
        QCOMPARE(form->model()->text(rowOf(second, "SH-1"), 6), QStringLiteral("1,000.00"));

        // Both shares of the second account, under the next receipt (of the rows left: 1,700.00).
        form->toggleRow(rowOf(first, "SH-2"));
        form->toggleRow(rowOf(second, "SH-2"));
        QCOMPARE(form->taggedTotal()->text(), QStringLiteral("700.00"));
        form->receipt()->setText(QStringLiteral("OR-72"));
        QVERIFY(form->checkReceipt());
        m.expect(QStringLiteral("You cannot undo this command. Are you sure?"), ui::vbYesNo, QStringLiteral("Warning!"),
                 ui::vbYes);
        m.expect(QStringLiteral("There are 2 records successfully posted."), ui::vbOKOnly | ui::vbInformation, kMessage);
        form->cmdUpload_Click();
        QCOMPARE(balance(first, "SH-2"), dec("600"));
        QCOMPARE(balance(second, "SH-2"), dec("400"));
        QCOMPARE(form->model()->rowCount(), 1);
        QCOMPARE(ledger("SH-2").size(), 1);
        QCOMPARE(ledger("SH-2").amount(0, 0), dec("700"));

        QVERIFY(m_host->unload(QStringLiteral("frmUploadSalaryDeduction")));
    }

    // A receipt typed and refused keeps the focus; the clerk then clicks Print, which takes the focus
    // and opens the report of the date in its viewer: no receipt check follows, no second message.
    void printAfterARejectedReceiptChecksNothing()
    {
        d().execute(QStringLiteral("INSERT INTO tbpSalaryDeductionPost (Empnum, HospNum, IDNum, AccountNum, PayrollDate, "
                                   "Amount) VALUES (?, 'HP', 'AP', 'ACC-P', ?, 100)"),
                    {m_workers[0], kSheetDate});
        FakeMessages m;
        auto *form = open<frmUploadSalaryDeduction>(QStringLiteral("frmUploadSalaryDeduction"));
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));
        form->dateBox()->setText(QStringLiteral("03/15/2025"));
        form->cmdSearch_Click();
        QVERIFY(form->model()->rowCount() > 0);
        form->receipt()->setFocus();
        QTest::keyClicks(form->receipt(), "OR-NONE");
        m.expect(QStringLiteral("Official Receipt Number not found!"), ui::vbOKOnly | ui::vbCritical, QStringLiteral("Warning!"));
        QTest::keyClick(form->receipt(), Qt::Key_Return);
        QTRY_VERIFY(form->receipt()->hasFocus());
        QCOMPARE(m.shown().size(), 1);

        QTest::mouseClick(form->printButton(), Qt::LeftButton);
        reporting::frmReportViewer *viewer = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!viewer)
                viewer = qobject_cast<reporting::frmReportViewer *>(top);
            if (!viewer)
                viewer = top->findChild<reporting::frmReportViewer *>();
        }
        QVERIFY2(viewer, "Print opened no report");
        const auto closeViewer = qScopeGuard([viewer = QPointer<QWidget>(viewer)] {
            if (!viewer)
                return;
            auto *inner = qobject_cast<QMdiSubWindow *>(viewer->parentWidget());
            (inner ? static_cast<QWidget *>(inner) : viewer->window())->close();
        });
        // What the focus leaving the receipt set going has run by now.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(m.shown().size(), 1);
        QVERIFY(m_host->unload(QStringLiteral("frmUploadSalaryDeduction")));
    }

private:
    static Decimal receivablesOf(frmSalaryDeduction *form)
    {
        return *Decimal::parse(form->box(frmSalaryDeduction::Receivables)->text());
    }
};

QTEST_MAIN(ReceivablesWindowsTest)
#include "receivableswindows_dbtest.moc"
