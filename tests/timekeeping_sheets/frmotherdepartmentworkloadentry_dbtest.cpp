// The other-department workload window: the moves and checks of its edit box, the save's refusals,
// and on a real database a save that replaces only the employee's workload rows, whole or not at all.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/failingcalls.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/frmotherdepartmentworkloadentry.h"

#include <QMdiArea>
#include <QTableView>
#include <QtTest>

using db::col;

namespace {
const QString kForm = QStringLiteral("frmOtherDepartmentWorkloadEntry");
const QString kTitle = QStringLiteral("Message");
const QString kSaveQuestion = QStringLiteral("Are you sure you want to save?");
const QString kWorkloadSaved = QStringLiteral("Data has been successfully saved.");
const QString kDuplicate = QStringLiteral("Code already exists. Please enter another code.");
const QString kChanged = QStringLiteral("Data has been changed, do you wish to exit without saving?");
} // namespace

class FrmOtherDepartmentWorkloadEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;

    db::Db &d() { return m_db->db(); }
    QStringList rows(const QString &sql)
    {
        const db::Rowset r = d().query(sql, {}, {col("v")});
        QStringList list;
        for (int i = 0; i < r.size(); ++i)
            list << r.text(i, 0);
        return list;
    }
    // Every row of the work-pay buffer: employee, source, department, code, days, hours, minutes.
    QStringList buffer()
    {
        return rows("SELECT Empnum || ' ' || Source || ' ' || DepartmentCode || ' ' || Code || ' ' || "
                    "CAST(CAST(AmountDay * 100 AS INTEGER) AS TEXT) || ' ' || "
                    "CAST(CAST(AmountHour * 100 AS INTEGER) AS TEXT) || ' ' || "
                    "CAST(CAST(AmountMinutes * 100 AS INTEGER) AS TEXT) FROM tbpWorkpay_Buffer "
                    "ORDER BY Empnum, Source, DepartmentCode, Code, PayrollDate");
    }

    frmOtherDepartmentWorkloadEntry *open(const QString &empNum)
    {
        m_host->properties(kForm).set(QStringLiteral("EmpNum"), empNum);
        return qobject_cast<frmOtherDepartmentWorkloadEntry *>(m_host->show(kForm));
    }

    // Types into the edit box on the current cell and presses a key there.
    static void type(frmOtherDepartmentWorkloadEntry *f, const QString &text, Qt::Key key = Qt::Key_Return)
    {
        f->editBox()->selectAll();
        QTest::keyClicks(f->editBox(), text);
        QTest::keyClick(f->editBox(), key);
    }
    static QPoint at(frmOtherDepartmentWorkloadEntry *f) { return {f->currentRow(), f->currentColumn()}; }
    static QStringList row(frmOtherDepartmentWorkloadEntry *f, int r) { return f->model()->rows().value(r); }

    // One whole row typed as a clerk does, from its Dept Code cell.
    static void typeRow(frmOtherDepartmentWorkloadEntry *f, const QString &dept, const QString &code,
                        const QString &days, const QString &hours, const QString &minutes)
    {
        for (const QString &text : {dept, code, days, hours, minutes})
            type(f, text);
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
        d().execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 0, IsSameHalf = 0",
                    {QDate(2008, 10, 15), QDate(2008, 10, 31)});
        for (const char *emp : {"00123", "00456"})
            d().execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                        "SalarySchemeCode, DepartmentCode) VALUES (?, 'SANTOS', 'LEA', 'SANTOS, LEA', '1', 500, 'D', "
                        "'NUR')",
                        {QString::fromLatin1(emp)});
        d().execute("INSERT INTO tbcDepartment (Code, Description) VALUES ('NUR', 'NURSING SERVICE'), "
                    "('LAB', 'LABORATORY')");
        d().execute("INSERT INTO tbpBuildPayroll (Code, Description, ClassType) VALUES ('W01', 'RELIEF DUTY', 'W'), "
                    "('W02', 'ON CALL', 'W')");
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        FakeLookupMember &departments = m_lookup->member(QStringLiteral("objdepartment"));
        departments.addItem(QStringLiteral("NUR"), QStringLiteral("NURSING SERVICE"));
        departments.addItem(QStringLiteral("LAB"), QStringLiteral("LABORATORY"));
        FakeLookupMember &codes = m_lookup->member(QStringLiteral("objworkingcode"));
        codes.addItem(QStringLiteral("W01"), QStringLiteral("RELIEF DUTY"));
        codes.addItem(QStringLiteral("W02"), QStringLiteral("ON CALL"));
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1400, 900);
        m_area->show();
        // An active window, so that the focus moves as it does on a desktop.
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmOtherDepartmentWorkloadEntry::registerWith(*m_host);
    }

    void cleanup()
    {
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        m_db.reset();
    }

    // The box's keys: codes by their look-ups (a pick list for an unknown one, cancelled or picked),
    // description columns passing the cursor on, amounts in "0.00" form, the moves at the ends of
    // the grid, and an arrow dropping what was typed.
    void typingAndMoves()
    {
        FakeMessages messages;
        frmOtherDepartmentWorkloadEntry *f = open("00123");
        QVERIFY(f);
        QCOMPARE(f->model()->rowCount(), 1);
        QCOMPARE(at(f), QPoint(0, 0));
        QVERIFY(f->editBox()->isOpen());

        type(f, "nur");
        QCOMPARE(row(f, 0).mid(0, 2), (QStringList{"NUR", "NURSING SERVICE"}));
        QCOMPARE(at(f), QPoint(0, 2));

        // An unknown code: the pick list opens on the typed text (an apostrophe as a back-quote);
        // cancelled, nothing changes; picked, the code is taken as if typed.
        m_lookup->member("objworkingcode").cancel();
        type(f, "w'1");
        QCOMPARE(m_lookup->member("objworkingcode").callTexts().last(), QStringLiteral("ShowList(\"W`1\", True, False)"));
        QCOMPARE(at(f), QPoint(0, 2));
        QCOMPARE(f->editBox()->text(), QStringLiteral("W`1"));
        QCOMPARE(row(f, 0).value(2), QString());
        m_lookup->member("objworkingcode").pick("W01");
        type(f, "w");
        QCOMPARE(row(f, 0).mid(2, 2), (QStringList{"W01", "RELIEF DUTY"}));
        QCOMPARE(at(f), QPoint(0, 4));

        type(f, "1.5");
        type(f, "abc");
        QCOMPARE(at(f), QPoint(0, 6));
        type(f, "");
        QCOMPARE(row(f, 0).mid(4), (QStringList{"1.50", "0.00", "0.00"}));
        // Enter on the last column of the last row adds a row.
        QCOMPARE(f->model()->rowCount(), 2);
        QCOMPARE(at(f), QPoint(1, 0));

        // Right on the last column of the last row adds none; Left from column 0 goes up a row;
        // Left from a column beside a description comes back to it.
        f->setCurrentCell(1, 6);
        QTest::keyClick(f->editBox(), Qt::Key_Right);
        QCOMPARE(f->model()->rowCount(), 2);
        QCOMPARE(at(f), QPoint(1, 6));
        f->setCurrentCell(1, 0);
        QTest::keyClick(f->editBox(), Qt::Key_Left);
        QCOMPARE(at(f), QPoint(0, 6));
        f->setCurrentCell(0, 4);
        QTest::keyClick(f->editBox(), Qt::Key_Left);
        QCOMPARE(at(f), QPoint(0, 4));
        f->setCurrentCell(0, 0);
        QTest::keyClick(f->editBox(), Qt::Key_Left);
        QCOMPARE(at(f), QPoint(0, 0));
        // A click on a description lands on the code beside it.
        f->setCurrentCell(0, 1);
        QCOMPARE(at(f), QPoint(0, 2));

        // An arrow drops the typed text.
        f->setCurrentCell(0, 4);
        type(f, "9", Qt::Key_Down);
        QCOMPARE(row(f, 0).value(4), QStringLiteral("1.50"));
        QCOMPARE(at(f), QPoint(1, 4));
    }

    // The duplicate test: the same code under the same department is refused and emptied; under
    // another department it is taken.
    void duplicateCodes()
    {
        FakeMessages messages;
        frmOtherDepartmentWorkloadEntry *f = open("00123");
        typeRow(f, "NUR", "W01", "1", "", "");
        type(f, "NUR");
        messages.expect(kDuplicate, ui::vbOKOnly + ui::vbInformation, kTitle);
        type(f, "W01");
        QCOMPARE(row(f, 1).mid(0, 4), (QStringList{"NUR", "NURSING SERVICE", "", ""}));
        QCOMPARE(at(f), QPoint(1, 2));
        QCOMPARE(f->editBox()->text(), QString());
        f->setCurrentCell(1, 0);
        type(f, "LAB");
        type(f, "W01");
        QCOMPARE(row(f, 1).mid(0, 4), (QStringList{"LAB", "LABORATORY", "W01", "RELIEF DUTY"}));
    }

    // The save replaces the employee's workload rows of the payroll date: data entry's row, another
    // employee's rows and other dates stay; a row without time goes; saved twice, nothing doubles;
    // the grid shows what is stored.
    void saveReplacesOnlyTheWorkload()
    {
        const QDate date(2008, 10, 31);
        d().execute("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Source, Code, DepartmentCode, AmountDay) "
                    "VALUES ('00123', ?, 'E', 'W01', '', 3), ('00123', ?, 'W', 'W02', 'NUR', 2), "
                    "('00123', ?, 'W', 'W01', 'NUR', 7), ('00456', ?, 'W', 'W01', 'NUR', 4)",
                    {date, date, QDate(2008, 10, 15), date});
        FakeMessages messages;
        frmOtherDepartmentWorkloadEntry *f = open("00123");
        QCOMPARE(f->model()->rowCount(), 1);
        QCOMPARE(row(f, 0), (QStringList{"NUR", "NURSING SERVICE", "W02", "ON CALL", "2.00", "0.00", "0.00"}));

        // The stored row is zeroed, two rows are added (one under another department).
        f->setCurrentCell(0, 4);
        type(f, "0");
        f->setCurrentCell(0, 6);
        type(f, "");
        typeRow(f, "NUR", "W01", "1.5", "2", "30");
        typeRow(f, "LAB", "W01", "", "4", "");
        QVERIFY(f->dataChanged());
        // A second save has nothing left to write, and says so.
        for (const QString &outcome : {kWorkloadSaved, QStringLiteral("There are no changes to save.")}) {
            messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, kTitle, ui::vbYes);
            messages.expect(outcome, ui::vbOKOnly + ui::vbInformation, kTitle);
            QTest::keyClick(f->editBox(), Qt::Key_F2);
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(buffer(), (QStringList{"00123 E  W01 300 0 0", "00123 W LAB W01 0 400 0", "00123 W NUR W01 700 0 0",
                                        "00123 W NUR W01 150 200 3000", "00456 W NUR W01 400 0 0"}));
        QCOMPARE(f->model()->rowCount(), 2);
        QVERIFY(!f->dataChanged());
    }

    // What is left typed in the box when F2 saves: a figure is saved, not dropped; a department the
    // look-up does not know is dropped as an arrow drops it, with no pick list in the middle of the
    // save, which goes on with the rows as they stand and says how it ended.
    void textLeftInTheBoxOnSave_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("cell");
        QTest::newRow("a figure") << 4 << "5" << kWorkloadSaved << "00123 W NUR W02 500 0 0" << "5.00";
        QTest::newRow("an unknown department") << 0 << "-5" << "There are no changes to save."
                                               << "00123 W NUR W02 200 0 0" << "NUR";
    }

    void textLeftInTheBoxOnSave()
    {
        QFETCH(int, column);
        QFETCH(QString, typed);
        QFETCH(QString, outcome);
        QFETCH(QString, stored);
        QFETCH(QString, cell);
        const QDate date(2008, 10, 31);
        d().execute("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Source, Code, DepartmentCode, AmountDay) "
                    "VALUES ('00123', ?, 'W', 'W02', 'NUR', 2)",
                    {date});
        FakeMessages messages;
        frmOtherDepartmentWorkloadEntry *f = open("00123");
        f->setCurrentCell(0, column);
        f->editBox()->selectAll();
        QTest::keyClicks(f->editBox(), typed);
        messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, kTitle, ui::vbYes);
        messages.expect(outcome, ui::vbOKOnly + ui::vbInformation, kTitle);
        QTest::keyClick(f->editBox(), Qt::Key_F2);
        QCOMPARE(messages.pending(), 0);
        for (const QString &call : m_lookup->member("objdepartment").callTexts())
            QVERIFY2(!call.startsWith(QStringLiteral("ShowList")), qPrintable(call));
        QCOMPARE(buffer(), QStringList{stored});
        QCOMPARE(row(f, 0).value(column), cell);
    }

    // The save's refusals: the message, the cell it puts the cursor on, and nothing stored.
    void saveRefusals_data()
    {
        QTest::addColumn<QList<QStringList>>("grid");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QPoint>("cell");
        const QStringList fine{"NUR", "NURSING SERVICE", "W01", "RELIEF DUTY", "1.00", "0.00", "0.00"};
        QTest::newRow("department without a code")
            << QList<QStringList>{fine, {"LAB", "LABORATORY", "", "", "0.00", "0.00", "0.00"}}
            << "Code is empty." << QPoint(1, 2);
        QTest::newRow("code without a department")
            << QList<QStringList>{fine, {"", "", "W02", "ON CALL", "0.00", "0.00", "0.00"}}
            << "Department is empty." << QPoint(1, 0);
        QTest::newRow("time without either")
            << QList<QStringList>{{"", "", "", "", "0.00", "1.00", "0.00"}, fine} << "Department is empty."
            << QPoint(0, 0);
        QTest::newRow("the same code twice")
            << QList<QStringList>{fine, {"LAB", "LABORATORY", "W01", "RELIEF DUTY", "1.00", "0.00", "0.00"}, fine}
            << "Code already exists. Please enter another code." << QPoint(2, 2);
    }

    void saveRefusals()
    {
        QFETCH(QList<QStringList>, grid);
        QFETCH(QString, message);
        QFETCH(QPoint, cell);
        FakeMessages messages;
        frmOtherDepartmentWorkloadEntry *f = open("00123");
        f->model()->setRows(grid);
        messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, kTitle, ui::vbYes);
        messages.expect(message, ui::vbOKOnly + ui::vbExclamation, kTitle);
        QVERIFY(!f->cmdSave_Click());
        QCOMPARE(at(f), cell);
        QVERIFY(f->editBox()->isOpen());
        QCOMPARE(buffer(), QStringList());
    }

    // A failure at the second row leaves the stored rows as they were, and the grid as typed.
    void failedSaveRollsBack()
    {
        const QDate date(2008, 10, 31);
        d().execute("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Source, Code, DepartmentCode, AmountDay) "
                    "VALUES ('00123', ?, 'E', 'W01', '', 3), ('00123', ?, 'W', 'W02', 'NUR', 2)",
                    {date, date});
        const QStringList before = buffer();
        FakeMessages messages;
        frmOtherDepartmentWorkloadEntry *f = open("00123");
        f->setCurrentCell(0, 6);
        type(f, "");
        typeRow(f, "LAB", "W01", "1", "", "");
        typeRow(f, "LAB", "W02", "1", "", "");
        FailingCalls failing(d(), QStringLiteral("sp_SaveOtherDepartmentWorkload"), 2);
        messages.expect(kSaveQuestion, ui::vbYesNo + ui::vbQuestion, kTitle, ui::vbYes);
        messages.expectAny();
        QVERIFY(!f->cmdSave_Click());
        QCOMPARE(buffer(), before);
        QCOMPARE(f->model()->rowCount(), 4);
        QVERIFY(f->dataChanged());
    }

    // Rows that could not be read are never replaced: the save is refused and the stored rows stay.
    void failedLoadRefusesTheSave()
    {
        const QDate date(2008, 10, 31);
        d().execute("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Source, Code, DepartmentCode, AmountDay) "
                    "VALUES ('00123', ?, 'W', 'W02', 'NUR', 2)",
                    {date});
        const QStringList before = buffer();
        FakeMessages messages;
        frmOtherDepartmentWorkloadEntry *f = nullptr;
        {
            FailingCalls failing(d(), QStringLiteral("sp_GetEmployeeOtherDepartmentWorkload_Buffer"));
            messages.expectAny();
            f = open("00123");
        }
        typeRow(f, "LAB", "W01", "1", "", "");
        messages.expect(QStringLiteral("The stored workload of this employee could not be read, so it cannot be "
                                       "replaced. Close the window and open it again."),
                        ui::vbOKOnly + ui::vbExclamation, kTitle, ui::vbOK);
        QVERIFY(!f->cmdSave_Click());
        QCOMPARE(buffer(), before);
    }

    // Shown again for another employee, the window loads that employee's rows; with rows not saved
    // it asks first, and No keeps the shown rows under the employee they belong to. Esc asks too.
    void anotherEmployeeAndClosing()
    {
        const QDate date(2008, 10, 31);
        d().execute("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, Source, Code, DepartmentCode, AmountDay) "
                    "VALUES ('00456', ?, 'W', 'W01', 'LAB', 4)",
                    {date});
        FakeMessages messages;
        frmOtherDepartmentWorkloadEntry *f = open("00123");
        typeRow(f, "NUR", "W01", "1", "", "");

        messages.expect(kChanged, ui::vbYesNo + ui::vbQuestion, kTitle, ui::vbNo);
        QCOMPARE(open("00456"), f);
        QCOMPARE(f->loadedEmpNum(), QStringLiteral("00123"));
        QCOMPARE(row(f, 0).value(0), QStringLiteral("NUR"));

        messages.expect(kChanged, ui::vbYesNo + ui::vbQuestion, kTitle, ui::vbYes);
        QCOMPARE(open("00456"), f);
        QCOMPARE(f->loadedEmpNum(), QStringLiteral("00456"));
        QCOMPARE(row(f, 0).mid(0, 5), (QStringList{"LAB", "LABORATORY", "W01", "RELIEF DUTY", "4.00"}));

        // Remove: the only row is emptied; the question first, and Esc asks before closing.
        messages.expect(QStringLiteral("Are you sure you want to remove the selected row?"), ui::vbYesNo, kTitle,
                        ui::vbYes);
        f->cmdRemove_Click();
        QCOMPARE(f->model()->rowCount(), 1);
        QCOMPARE(row(f, 0), QStringList(7, QString()));
        messages.expect(kChanged, ui::vbYesNo + ui::vbQuestion, kTitle, ui::vbNo);
        QTest::keyClick(f->editBox(), Qt::Key_Escape);
        QVERIFY(m_host->isLoaded(kForm));
        messages.expect(kChanged, ui::vbYesNo + ui::vbQuestion, kTitle, ui::vbYes);
        QTest::keyClick(f->editBox(), Qt::Key_Escape);
        QTRY_VERIFY(!m_host->isLoaded(kForm));
        QCOMPARE(buffer(), QStringList{"00456 W LAB W01 400 0 0"});
    }
};

QTEST_MAIN(FrmOtherDepartmentWorkloadEntryTest)
#include "frmotherdepartmentworkloadentry_dbtest.moc"
