/*
 * Drives the user settings editor through its widgets against a real test database and checks both
 * what the grids show and what the tables hold afterwards. Helpers seed rows by SQL, open the form
 * in an MDI host, emit the clicks of a clerk and read cells or stored rows back. Message boxes are
 * replaced by a queue of expected messages, and the code lookups by a fake whose choice is set
 * beforehand. Each test runs inside a transaction that is rolled back at its end, so no test sees
 * the rows of another. The session globals are set up before the editor opens and are dropped only
 * after its widgets are gone.
 */
#include "database/procedures/registerall.h"
#include "main_window/frmmenusettings.h"
#include "platform/db/db.h"
#include "platform/login/userstore.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clspayrollsetup.h"
#include "session/clsusersettings.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "support/users.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using db::col;

namespace {

const QString Editor = QStringLiteral("frmMenuSettings");
// The user nearly all tests edit. The helpers that seed and read rights, scope rows and payslip
// files are bound to this code, so rows of any other user need their own SQL.
const QString User = QStringLiteral("CRUZ");
const QString DiscardUserChanges = QStringLiteral("The changes to this user are not saved. Discard them?");
const QString DiscardPayslipFiles = QStringLiteral("The payslip files of this row are not saved. Discard them?");

// One scope row: department and report group.
using Scope = QPair<QString, QString>;

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each row of a _data function. The functions above that section are plain helpers and must stay
// out of it, or they would be run as tests.
class FrmMenuSettingsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Makes the object held in gPayrollBuild, so it is kept for the whole test and dropped after
    // that global.
    std::unique_ptr<FakeLookup> m_lookup;
    // Raw pointers owned by the test: init() creates both and cleanup() deletes them, the host
    // before the area it was built on.
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    // Counts the runs of the after-save callback set in init(). A successful save raises it by
    // one; a refused or failed save must leave it at 0.
    int m_rebuilds = 0;

    db::Db &db() { return m_db->db(); }
    void execute(const QString &sql, const db::Values &values = {}) { db().execute(sql, values); }

    // Stores the user first and then overwrites his department, because the row must exist for the
    // UPDATE to reach it. With the default of 30 the user appears in the editor's list; init()
    // adds one with 10 who must not.
    void addUser(const QString &code, const QString &lastname, const QString &department = QStringLiteral("30"))
    {
        const login::UserRecord user = testusers::userRecord(code, lastname, QStringLiteral("Ben"), QStringLiteral("S"),
                                                             QStringLiteral("AA"), QStringLiteral("30"));
        login::UserStore(db()).addUser(user, QStringLiteral("Pass#word1"), QStringLiteral("ADMIN"));
        // A user of another system of the suite has his department from that system.
        execute("UPDATE password.tbPasswordMain SET DepartmentID = ? WHERE EmployeeID = ?", {department, code});
    }
    // Inserts a stored right of CRUZ. A status of 0 gives a row that exists but denies the right,
    // which is a different case from having no row at all.
    void grant(const QString &code, const QString &status = QStringLiteral("1"))
    {
        execute("INSERT INTO tbpPayrollUserSettings (UserID, Code, Status) VALUES (?, ?, ?)", {User, code, status});
    }
    void addScope(const QString &dept, const QString &group)
    {
        execute("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES (?, ?, ?, '1')",
                {User, dept, group});
    }
    // Writes the file row alone and does not create the scope row it belongs to, so a test that
    // wants to click that scope calls addScope() with the same two codes.
    void addPayslipFile(const QString &dept, const QString &group, const QString &code)
    {
        execute("INSERT INTO tbcPayslipFileRights (Empnum, DepartmentCode, ReportGroupCode, PayslipFile) "
                "VALUES (?, ?, ?, ?)",
                {User, dept, group, code});
    }
    // Changes the option in the table and then loads the setup again, because the global would
    // otherwise keep the value it read earlier. The tests call this before open(), so the editor
    // starts with the option already in force.
    void usePayslipFileRights(bool on)
    {
        execute("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = 'DATAENTRYPERREPORTGROUPANDPAYSLIPFILE'",
                {on ? "1" : "0"});
        gPayrollSetup->PayrollSetup();
    }

    // Returns the stored status, or the word none when there is no row, so that a comparison with
    // 0 passes only for a row that was really written.
    QString status(const QString &code)
    {
        const db::Rowset rows = db().query("SELECT Status FROM tbpPayrollUserSettings WHERE UserID = ? AND Code = ?",
                                           {User, code}, {col("Status")});
        return rows.isEmpty() ? QStringLiteral("none") : rows.text(0, 0);
    }
    // Sorted by both codes, so a test can compare the whole list without depending on the order of
    // insertion. Status is not read here.
    QList<Scope> storedScopes()
    {
        const db::Rowset rows = db().query("SELECT DeptCode, ReportGroupCode FROM tbpPayrollUserRights WHERE UserID = ? "
                                           "ORDER BY DeptCode, ReportGroupCode",
                                           {User}, {col("DeptCode"), col("ReportGroupCode")});
        QList<Scope> list;
        for (int i = 0; i < rows.size(); ++i)
            list << Scope{rows.text(i, 0), rows.text(i, 1)};
        return list;
    }
    QStringList storedPayslipFiles(const QString &dept, const QString &group)
    {
        const db::Rowset rows = db().query("SELECT PayslipFile FROM tbcPayslipFileRights WHERE Empnum = ? AND "
                                           "DepartmentCode = ? AND ReportGroupCode = ? ORDER BY PayslipFile",
                                           {User, dept, group}, {col("PayslipFile")});
        QStringList list;
        for (int i = 0; i < rows.size(); ++i)
            list << rows.text(i, 0);
        return list;
    }

    ui::Form *editor() { return m_host->form(Editor); }
    // Looks the widget up in the currently loaded form on each call, so it also works after the
    // editor was closed and opened again. A wrong name or a closed form aborts the whole run with
    // the widget name instead of going on with a null pointer.
    template <class T>
    T *child(const QString &name)
    {
        T *widget = editor() ? editor()->findChild<T *>(name) : nullptr;
        if (!widget)
            qFatal("no widget %s", qPrintable(name));
        return widget;
    }
    QTableWidget *table(const QString &name) { return child<QTableWidget>(name); }
    // A cell without an item and a cell with empty text both read as an empty string. That lets
    // the blank scope row be found and compared like any other row.
    static QString cell(QTableWidget *t, int row, int column) { return t->item(row, column) ? t->item(row, column)->text() : QString(); }
    // Gives the first matching row, or -1 when the value is not in that column.
    static int rowOf(QTableWidget *t, int column, const QString &value)
    {
        for (int row = 0; row < t->rowCount(); ++row) {
            if (cell(t, row, column) == value)
                return row;
        }
        return -1;
    }
    // In the scope grid column 1 holds the department code and column 3 the group code, with their
    // descriptions in 2 and 4. Two empty codes find the blank row at the end, which is how the
    // tests click it.
    int scopeRow(const QString &dept, const QString &group)
    {
        QTableWidget *grid = table("grdScope");
        for (int row = 0; row < grid->rowCount(); ++row) {
            if (cell(grid, row, 1) == dept && cell(grid, row, 3) == group)
                return row;
        }
        return -1;
    }
    // Lists the rows from top to bottom, the blank one included. Stored rows D1/R and D2/C load as
    // two entries, while adding a row leaves an extra empty pair at the end that the expected
    // lists must contain.
    QList<Scope> shownScopes()
    {
        QList<Scope> list;
        QTableWidget *grid = table("grdScope");
        for (int row = 0; row < grid->rowCount(); ++row)
            list << Scope{cell(grid, row, 1), cell(grid, row, 3)};
        return list;
    }

    // The check after show() leaves only this helper when it fails; the test function goes on and
    // is then stopped by child(), which finds no form.
    void open()
    {
        m_host->show(Editor);
        QVERIFY(editor());
    }
    // Emits the click signal directly, so it works while the user list is hidden. It also demands
    // that the picked user is now shown, so a test that expects the pick to be refused or to fail
    // emits the signal itself instead.
    void pick(const QString &code)
    {
        QTableWidget *users = table("lstUsers");
        const int row = rowOf(users, 0, code);
        QVERIFY2(row >= 0, qPrintable(code));
        emit users->cellClicked(row, 1);
        QCOMPARE(child<QLineEdit>("txtUserID")->text(), code);
    }
    // Clicks the check column of a menu key in its category's list.
    void toggle(int category, const QString &key)
    {
        // The category number is part of the list's name: category 3 is lstRights3. Column 2 holds
        // the menu key and column 0 the check box.
        QTableWidget *list = table(QStringLiteral("lstRights%1").arg(category));
        const int row = rowOf(list, 2, key);
        QVERIFY2(row >= 0, qPrintable(key));
        emit list->cellClicked(row, 0);
    }
    // A right is shown twice, as the check state in column 0 and as the status text in column 5.
    // When the two disagree the result is a sentence that equals no expected status, so each
    // comparison checks both at once.
    QString shownStatus(int category, const QString &key)
    {
        QTableWidget *list = table(QStringLiteral("lstRights%1").arg(category));
        const int row = rowOf(list, 2, key);
        const bool checked = list->item(row, 0)->data(Qt::CheckStateRole).toInt() == Qt::Checked;
        if (checked != (cell(list, row, 5) == u"1"))
            return QStringLiteral("picture and status differ");
        return cell(list, row, 5);
    }
    void clickScope(const QString &dept, const QString &group)
    {
        const int row = scopeRow(dept, group);
        QVERIFY(row >= 0);
        // Emitting the signal does not move the current cell as a real click would, so it is moved
        // first. Tests of a refused click rely on this: they check that the editor moves the
        // current row back.
        table("grdScope")->setCurrentCell(row, 2);
        emit table("grdScope")->cellClicked(row, 2);
    }
    // An asterisk stands for all and is chosen by its option button; any other code first selects
    // the choose option and then fills the code box. Nothing is added yet, since that takes a
    // click on cmdAddScope.
    void chooseScope(const QString &dept, const QString &group)
    {
        if (dept == u"*") {
            child<QRadioButton>("optAllDepartments")->click();
        } else {
            child<QRadioButton>("optChooseDepartment")->click();
            child<QLineEdit>("txtDeptCode")->setText(dept);
        }
        if (group == u"*") {
            child<QRadioButton>("optAllGroups")->click();
        } else {
            child<QRadioButton>("optChooseGroup")->click();
            child<QLineEdit>("txtGroupCode")->setText(group);
        }
    }
    // Queues the question, answered with Yes, and the success message, then clicks. Both must be
    // queued before the click because the handler runs inside click(). Any message a test expects
    // earlier has to be queued before this call.
    void save(FakeMessages &messages)
    {
        messages.expect("Are you sure you want to save user settings?", ui::vbYesNo + ui::vbQuestion, "Message",
                        ui::vbYes);
        messages.expect("User Settings successfully saved.", ui::vbInformation, "Message");
        child<QPushButton>("cmdSave")->click();
    }

private slots:
    // Runs once for the whole class. The migrated schema is shared by all tests; only the rows are
    // made anew each time.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        testusers::useCheapPasswordHashes();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("ADMIN");
        // Opened before the first write of the test, so the rollback in cleanup() takes back the
        // seed rows, what the editor saves and any table renamed on the way.
        db().begin();
        m_lookup = std::make_unique<FakeLookup>();
        m_lookup->member("objdepartment").addItem("D1", "Nursing");
        m_lookup->member("objdepartment").addItem("D2", "Pharmacy");
        m_lookup->member("objRepGroup").addItem("R", "Regular");
        m_lookup->member("objRepGroup").addItem("C", "Casual");
        m_lookup->member("objBuildPayroll").addItem("101", "Salary Adjustment");
        m_lookup->member("objBuildPayroll").addItem("202", "Additional Compensation");
        // The same two departments are put into the table and into the fake lookup, so code and
        // description agree whichever of the two is read.
        execute("INSERT INTO tbcDepartment (Code, Description) VALUES ('D1', 'Nursing'), ('D2', 'Pharmacy')");
        gPayrollBuild = m_lookup->makeBuild();
        addUser(User, "Cruz");
        addUser("ABAD", "Abad");
        // Belongs to department 10 and so must stay out of the editor's list, which therefore has
        // two users out of the three added here.
        addUser("OUT", "Outsider", "10");
        // The option starts switched off for each test; those about payslip files switch it on
        // themselves.
        usePayslipFileRights(false);
        m_rebuilds = 0;
        // The callback holds a pointer to this object and is kept outside the form, so cleanup()
        // replaces it with an empty one.
        frmMenuSettings::setAfterSave([this] { ++m_rebuilds; });
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmMenuSettings::registerWith(*m_host);
    }

    // Takes things down in reverse: the widgets while the globals they may use still exist, then
    // the callback and the globals, and the transaction last. The payroll build goes before the
    // fake lookup that made it.
    void cleanup()
    {
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        frmMenuSettings::setAfterSave({});
        gPayrollBuild.reset();
        m_lookup.reset();
        gPayrollSetup.release();
        gUserSettings.release();
        db().rollback();
    }

    void cleanupTestCase() { m_db.reset(); }

    // The users are the payroll users of the login database; the search shows the list from the
    // second character typed, on the first name that begins so.
    void findingAUser()
    {
        open();
        QTableWidget *users = table("lstUsers");
        QCOMPARE(users->rowCount(), 2);
        // ABAD comes first although CRUZ was added before, so the list is sorted and not in order
        // of insertion.
        QCOMPARE(cell(users, 0, 0), QStringLiteral("ABAD"));
        QVERIFY(users->isHidden());
        QLineEdit *search = child<QLineEdit>("txtSearch");
        QTest::keyClicks(search, "c");
        QVERIFY(users->isHidden());
        QTest::keyClicks(search, "r");
        QVERIFY(!users->isHidden());
        QCOMPARE(users->currentRow(), rowOf(users, 0, User));
        // An apostrophe typed into the search arrives as a backtick.
        QTest::keyClick(search, '\'');
        QCOMPARE(search->text(), QStringLiteral("cr`"));
        // Return in the list picks the current row, here the one the search moved to. The pick
        // also hides the list and empties the search box.
        QTest::keyClick(users, Qt::Key_Return);
        QCOMPARE(child<QLineEdit>("txtUserID")->text(), User);
        QCOMPARE(child<QLineEdit>("txtName")->text(), QStringLiteral("Cruz, Ben S"));
        QVERIFY(users->isHidden());
        QCOMPARE(search->text(), QString());
    }

    // The menu rights as stored: every key of the category, the granted ones checked.
    void pickingShowsTheRights()
    {
        grant("keyProcessPayroll");
        grant("keyCloseYear", "0");
        addScope("D1", "R");
        open();
        pick(User);
        // The list holds all 16 keys of the category although only two rows are stored. The stored
        // 0 of keyCloseYear and the key without any row, keyAccumulateData, must both show as not
        // granted.
        QCOMPARE(table("lstRights3")->rowCount(), 16);
        QCOMPARE(shownStatus(3, "keyProcessPayroll"), QStringLiteral("1"));
        QCOMPARE(shownStatus(3, "keyCloseYear"), QStringLiteral("0"));
        QCOMPARE(shownStatus(3, "keyAccumulateData"), QStringLiteral("0"));
        QCOMPARE(shownScopes(), (QList<Scope>{{"D1", "R"}}));
        QCOMPARE(cell(table("grdScope"), 0, 2), QStringLiteral("Nursing"));
        QCOMPARE(cell(table("grdScope"), 0, 4), QStringLiteral("Regular"));

        // Another user without scope rows: one blank row; nothing of the first user is kept.
        child<QCheckBox>("chkSelectAll3")->click();
        FakeMessages messages;
        // Ticking the select-all box counts as an unsaved change, so the next pick asks first.
        // Without this expectation the question would come unannounced.
        messages.expect(DiscardUserChanges, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        pick("ABAD");
        QCOMPARE(shownStatus(3, "keyProcessPayroll"), QStringLiteral("0"));
        QVERIFY(!child<QCheckBox>("chkSelectAll3")->isChecked());
        QCOMPARE(shownScopes(), (QList<Scope>{{"", ""}}));
    }

    // A revoked right is gone once saved: for the editor and for the user's own rights.
    void revokedRightIsGoneAfterReload()
    {
        grant("keyProcessPayroll");
        grant("keyCloseYear");
        open();
        pick(User);
        // Covers the ways a status can change: a stored 1 goes to 0, a key without a row becomes
        // 1, and the select-all box of category 4 grants a whole list. keyCloseYear is left alone
        // and must keep its 1.
        toggle(3, "keyProcessPayroll");
        QCOMPARE(shownStatus(3, "keyProcessPayroll"), QStringLiteral("0"));
        toggle(3, "keySetPayrollDate");
        child<QCheckBox>("chkSelectAll4")->click();
        FakeMessages messages;
        save(messages);
        QCOMPARE(m_rebuilds, 1);
        QCOMPARE(status("keyProcessPayroll"), QStringLiteral("0"));
        QCOMPARE(status("keySetPayrollDate"), QStringLiteral("1"));
        QCOMPARE(status("keyCloseYear"), QStringLiteral("1"));
        QCOMPARE(status("keyPayslip"), QStringLiteral("1"));

        // The settings object reads the rights of the user in gUserCode, so the session is
        // switched from ADMIN to CRUZ before the refresh.
        gUserCode = User;
        gUserSettings->Refresh_UserSettings();
        QCOMPARE(gUserSettings->ActivitiesProcessPayroll(), QStringLiteral("0"));
        QCOMPARE(gUserSettings->ActivitiesCloseYear(), QStringLiteral("1"));
        QCOMPARE(gUserSettings->ReportsPayslip(), QStringLiteral("1"));

        // No question is queued, since the save left nothing unsaved. Going to another user and
        // back makes the editor read the rights from the database again.
        pick("ABAD");
        pick(User);
        QCOMPARE(shownStatus(3, "keyProcessPayroll"), QStringLiteral("0"));
        QCOMPARE(shownStatus(4, "keyTimeForm"), QStringLiteral("1"));
    }

    // Space on a row ticks or unticks its right, as a click on its box does.
    void spaceTicksTheCurrentRight()
    {
        grant("keyProcessPayroll");
        open();
        pick(User);
        QTableWidget *list = table("lstRights3");
        // The current cell is in column 3 here and in column 0 further down: the key must work
        // from any cell of the row and not just from the check box.
        list->setCurrentCell(rowOf(list, 2, "keyProcessPayroll"), 3);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(shownStatus(3, "keyProcessPayroll"), QStringLiteral("0"));
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(shownStatus(3, "keyProcessPayroll"), QStringLiteral("1"));
        list->setCurrentCell(rowOf(list, 2, "keySetPayrollDate"), 0);
        QTest::keyClick(list, Qt::Key_Space);
        QCOMPARE(shownStatus(3, "keySetPayrollDate"), QStringLiteral("1"));
        FakeMessages messages;
        save(messages);
        QCOMPARE(status("keySetPayrollDate"), QStringLiteral("1"));
    }

    void saveNeedsAChosenUser()
    {
        open();
        FakeMessages messages;
        // This is the sole message: without a user the editor must stop before it asks for
        // confirmation. The count covers the whole table, which is empty because this test grants
        // nothing.
        messages.expect("Please choose a user first.", ui::vbInformation, " Message");
        child<QPushButton>("cmdSave")->click();
        QCOMPARE(m_rebuilds, 0);
        QCOMPARE(db().query("SELECT COUNT(*) FROM tbpPayrollUserSettings", {}, {col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 0);
    }

    // The three sets are written together or not at all.
    void saveIsAllOrNothing()
    {
        usePayslipFileRights(true);
        grant("keyProcessPayroll");
        addScope("D1", "R");
        addPayslipFile("D1", "R", "101");
        open();
        pick(User);
        // One change in each of the three sets: a right taken away, a scope row added and a
        // payslip file added to D1/R. D1/R is clicked after the new scope is added, because a
        // payslip file goes to the scope row clicked last.
        toggle(3, "keyProcessPayroll");
        chooseScope("D2", "*");
        child<QPushButton>("cmdAddScope")->click();
        clickScope("D1", "R");
        m_lookup->member("objBuildPayroll").pick("202");
        child<QPushButton>("cmdAddPayslip")->click();

        // The last step fails: nothing of the save stays.
        execute("ALTER TABLE tbcPayslipFileRights RENAME TO tbcPayslipFileRightsAway");
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to save user settings?", ui::vbYesNo + ui::vbQuestion, "Message",
                            ui::vbYes);
            // The text of the database error is not fixed, so any message is accepted and its
            // buttons are checked below. Two messages in all means that no success message
            // followed the error.
            messages.expectAny();
            child<QPushButton>("cmdSave")->click();
            QCOMPARE(messages.shown().size(), 2);
            QCOMPARE(messages.shown().at(1).buttons, ui::vbOKOnly + ui::vbCritical);
        }
        // The table gets its name back so that the stored files can be read and the second save
        // can succeed. The reads below still find the seeded rows, so the failed save undid its
        // own writes and not the test's transaction.
        execute("ALTER TABLE tbcPayslipFileRightsAway RENAME TO tbcPayslipFileRights");
        QCOMPARE(m_rebuilds, 0);
        QCOMPARE(status("keyProcessPayroll"), QStringLiteral("1"));
        QCOMPARE(storedScopes(), (QList<Scope>{{"D1", "R"}}));
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList{"101"});

        // The same save again, now whole.
        FakeMessages messages;
        // Nothing is clicked again in between: the failed save must have left all three changes in
        // the editor, ready to be written now.
        save(messages);
        QCOMPARE(status("keyProcessPayroll"), QStringLiteral("0"));
        QCOMPARE(storedScopes(), (QList<Scope>{{"D1", "R"}, {"D2", "*"}}));
        QCOMPARE(storedPayslipFiles("D1", "R"), (QStringList{"101", "202"}));
    }

    // A deleted scope row and its payslip files stay in the database until Save.
    void deletingAScopeRowTakesEffectOnSave()
    {
        usePayslipFileRights(true);
        addScope("D1", "R");
        addScope("D2", "*");
        addPayslipFile("D1", "R", "101");
        addPayslipFile("D2", "*", "202");
        open();
        pick(User);
        clickScope("D1", "R");
        QVERIFY(!child<QGroupBox>("fraPayslip")->isHidden());
        child<QPushButton>("cmdDelScope")->click();
        QVERIFY(child<QGroupBox>("fraPayslip")->isHidden());
        QCOMPARE(shownScopes(), (QList<Scope>{{"D2", "*"}}));
        // The row has left the grid, but its file is still stored, since nothing is written before
        // Save.
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList{"101"});
        {
            FakeMessages closing;
            // Closing with Yes drops the deletion, so the reads after it find both scope rows and
            // the file untouched.
            closing.expect(DiscardUserChanges, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
            child<QPushButton>("cmdClose")->click();
        }
        QVERIFY(!m_host->isLoaded(Editor));
        QCOMPARE(storedScopes(), (QList<Scope>{{"D1", "R"}, {"D2", "*"}}));
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList{"101"});

        open();
        pick(User);
        clickScope("D1", "R");
        child<QPushButton>("cmdDelScope")->click();
        FakeMessages messages;
        save(messages);
        QCOMPARE(storedScopes(), (QList<Scope>{{"D2", "*"}}));
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList());
        QCOMPARE(storedPayslipFiles("D2", "*"), QStringList{"202"});

        // Every row deleted: the user keeps no scope row.
        clickScope("D2", "*");
        child<QPushButton>("cmdDelScope")->click();
        // Deleting the last scope row leaves one blank row in the grid, and the save after it must
        // not store that row.
        QCOMPARE(shownScopes(), (QList<Scope>{{"", ""}}));
        save(messages);
        QCOMPARE(storedScopes(), QList<Scope>());
        QCOMPARE(storedPayslipFiles("D2", "*"), QStringList());
    }

    void addingAScopeRow_data()
    {
        QTest::addColumn<QList<Scope>>("rows");
        QTest::addColumn<QString>("dept");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("message"); // "" = added
        QTest::newRow("department of all groups") << QList<Scope>{{"D1", "*"}} << "D1" << "R"
                                                  << "User has already access on all groups of Nursing.";
        QTest::newRow("group of all departments") << QList<Scope>{{"*", "R"}} << "D1" << "R"
                                                  << "User has already access on Regular employees of all DEPARTMENTS.";
        QTest::newRow("all departments and groups") << QList<Scope>{{"*", "*"}} << "D1" << "R"
                                                    << "User has already access on all departments and groups.";
        QTest::newRow("the same row") << QList<Scope>{{"D1", "R"}} << "D1" << "R"
                                      << "Department and Report Group already exists.";
        QTest::newRow("the same row typed in small letters") << QList<Scope>{{"D1", "R"}} << "d1" << "r"
                                                             << "Department and Report Group already exists.";
        QTest::newRow("unknown department") << QList<Scope>{} << "ZZ" << "R" << "Department do not exists.";
        QTest::newRow("unknown group") << QList<Scope>{} << "D1" << "ZZ" << "Report group do not exists.";
        QTest::newRow("all groups of a department beside one group") << QList<Scope>{{"D1", "R"}} << "D1" << "*" << "";
        QTest::newRow("a first row") << QList<Scope>{} << "D2" << "C" << "";
    }
    void addingAScopeRow()
    {
        QFETCH(QList<Scope>, rows);
        QFETCH(QString, dept);
        QFETCH(QString, group);
        QFETCH(QString, message);
        for (const Scope &row : rows)
            addScope(row.first, row.second);
        open();
        pick(User);
        // Taken after the pick, so for a user without scopes it holds the one blank row, which a
        // refusal must leave as it is.
        const QList<Scope> before = shownScopes();
        chooseScope(dept, group);
        FakeMessages messages;
        if (!message.isEmpty())
            messages.expect(message, ui::vbInformation, " Message");
        child<QPushButton>("cmdAddScope")->click();
        if (!message.isEmpty()) {
            QCOMPARE(shownScopes(), before);
            return;
        }
        QList<Scope> expected = rows;
        // The new codes appear in capitals below the stored rows, followed by a fresh blank row.
        // With nothing stored, adding D2/C gives D2/C and one blank: the blank row shown before is
        // used up and another takes its place.
        expected << Scope{dept.toUpper(), group.toUpper()} << Scope{"", ""};
        QCOMPARE(shownScopes(), expected);
        const int added = scopeRow(dept.toUpper(), group.toUpper());
        QCOMPARE(cell(table("grdScope"), added, 0), User);
        QCOMPARE(cell(table("grdScope"), added, 5), QStringLiteral("1"));
        save(messages);
        // One more than before: from one stored row to two. The blank row shown in the grid is not
        // counted because it is not saved.
        QCOMPARE(storedScopes().size(), rows.size() + 1);
    }

    // All departments and all groups replace every other row, with the payslip files of those rows.
    void allDepartmentsAndGroupsReplaceEveryRow()
    {
        usePayslipFileRights(true);
        addScope("D1", "R");
        addScope("D2", "C");
        addPayslipFile("D1", "R", "101");
        addPayslipFile("D2", "C", "202");
        open();
        pick(User);
        chooseScope("*", "*");
        FakeMessages messages;
        const QString question = QStringLiteral("Are you sure you want to give access on all departments and groups?");
        // With No the grid keeps both rows. The chosen options stay too, so the second click below
        // asks the same question without choosing them again.
        messages.expect(question, ui::vbYesNo + ui::vbQuestion, " Message", ui::vbNo);
        child<QPushButton>("cmdAddScope")->click();
        QCOMPARE(shownScopes(), (QList<Scope>{{"D1", "R"}, {"D2", "C"}}));

        messages.expect(question, ui::vbYesNo + ui::vbQuestion, " Message", ui::vbYes);
        child<QPushButton>("cmdAddScope")->click();
        QCOMPARE(shownScopes(), (QList<Scope>{{"*", "*"}, {"", ""}}));
        QCOMPARE(cell(table("grdScope"), 0, 2), QStringLiteral("ALL DEPTS."));
        QCOMPARE(cell(table("grdScope"), 0, 4), QStringLiteral("ALL GROUPS"));
        save(messages);
        QCOMPARE(storedScopes(), (QList<Scope>{{"*", "*"}}));
        // No payslip file was touched by hand; the files of D1/R and D2/C go because their scope
        // rows were replaced.
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList());
        QCOMPARE(storedPayslipFiles("D2", "C"), QStringList());
    }

    // The payslip files of the scope row clicked last; the other rows' files stay as stored.
    void payslipFilesOfOneScopeRow()
    {
        usePayslipFileRights(true);
        addScope("D1", "R");
        addScope("D2", "C");
        addPayslipFile("D1", "R", "101");
        addPayslipFile("D2", "C", "202");
        open();
        pick(User);
        clickScope("D1", "R");
        QTableWidget *files = table("grdPayslip");
        QCOMPARE(files->rowCount(), 1);
        QCOMPARE(cell(files, 0, 3), QStringLiteral("101"));
        QCOMPARE(cell(files, 0, 4), QStringLiteral("Salary Adjustment"));

        FakeMessages messages;
        // Sets what the fake lookup will return when cmdAddPayslip opens it. File 101 is already
        // in the list, so the click gives a warning and the count stays at 1.
        m_lookup->member("objBuildPayroll").pick("101");
        messages.expect("Payslip file already exists. Please select another payslip file.", ui::vbExclamation,
                        "Message");
        child<QPushButton>("cmdAddPayslip")->click();
        QCOMPARE(files->rowCount(), 1);
        m_lookup->member("objBuildPayroll").pick("202");
        child<QPushButton>("cmdAddPayslip")->click();
        QCOMPARE(files->rowCount(), 2);
        // The added file takes the codes of the scope row clicked last, D1/R.
        QCOMPARE(cell(files, 1, 1), QStringLiteral("D1"));
        QCOMPARE(cell(files, 1, 2), QStringLiteral("R"));
        save(messages);
        QCOMPARE(storedPayslipFiles("D1", "R"), (QStringList{"101", "202"}));
        QCOMPARE(storedPayslipFiles("D2", "C"), QStringList{"202"});

        // Removing a file of the list removes it at the next Save.
        files->setCurrentCell(0, 3);
        emit files->cellClicked(0, 3);
        child<QPushButton>("cmdDelPayslip")->click();
        save(messages);
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList{"202"});
    }

    // Payslip files added to one scope row are not lost by clicking another row: the clerk is asked,
    // and No keeps the row and its files for the next Save.
    void unsavedPayslipFilesOfARow()
    {
        usePayslipFileRights(true);
        addScope("D1", "R");
        addScope("D2", "C");
        open();
        pick(User);
        clickScope("D1", "R");
        m_lookup->member("objBuildPayroll").pick("202");
        child<QPushButton>("cmdAddPayslip")->click();
        QTableWidget *files = table("grdPayslip");

        // The same row again keeps the list as it is.
        FakeMessages messages;
        // No message is queued here: a second click on the same row must neither ask nor read the
        // stored list, which would drop the unsaved 202.
        clickScope("D1", "R");
        QCOMPARE(cell(files, 0, 3), QStringLiteral("202"));

        messages.expect(DiscardPayslipFiles, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbNo);
        clickScope("D2", "C");
        // clickScope() had already moved the current cell to D2/C, so this shows that the editor
        // moved it back after No. The save that follows therefore writes 202 to D1/R.
        QCOMPARE(table("grdScope")->currentRow(), scopeRow("D1", "R"));
        QCOMPARE(cell(files, 0, 3), QStringLiteral("202"));
        save(messages);
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList{"202"});

        // Saved: another row's list comes without a question.
        clickScope("D2", "C");
        // D2/C has no stored files, so the cell reads as empty.
        QCOMPARE(cell(files, 0, 3), QString());

        // Yes drops the unsaved files; Save then writes nothing for that row.
        m_lookup->member("objBuildPayroll").pick("101");
        child<QPushButton>("cmdAddPayslip")->click();
        messages.expect(DiscardPayslipFiles, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        clickScope("D1", "R");
        // The list of D1/R comes from the database with its saved 202. The 101 added to D2/C is
        // dropped, and the save below must store no file for that row.
        QCOMPARE(cell(files, 0, 3), QStringLiteral("202"));
        save(messages);
        QCOMPARE(storedPayslipFiles("D2", "C"), QStringList());
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList{"202"});
    }

    // The blank row at the end of the scope grid is no scope: it has no payslip files to show or
    // add. Clicking it leaves a row's unsaved files only when they may go.
    void blankScopeRowHasNoPayslipFiles()
    {
        usePayslipFileRights(true);
        addScope("D1", "R");
        addPayslipFile("D1", "R", "101");
        open();
        pick(User);
        // Adding a scope is what puts the blank row into the grid; D1/R alone would load without
        // one.
        chooseScope("D2", "C");
        child<QPushButton>("cmdAddScope")->click();
        QCOMPARE(shownScopes(), (QList<Scope>{{"D1", "R"}, {"D2", "C"}, {"", ""}}));
        clickScope("D1", "R");
        QVERIFY(!child<QGroupBox>("fraPayslip")->isHidden());
        clickScope("", "");
        QVERIFY(child<QGroupBox>("fraPayslip")->isHidden());
        FakeLookupMember &files = m_lookup->member("objBuildPayroll");
        files.pick("202");
        child<QPushButton>("cmdAddPayslip")->click();
        // No recorded call means that the lookup was not even opened for the blank row, so there
        // was nothing to choose and nothing to add.
        QCOMPARE(files.callTexts(), QStringList());

        // Unsaved files of a row: No keeps that row and its files, Yes drops them.
        clickScope("D1", "R");
        // No new choice is set for the lookup: the 202 picked above was not used, because the
        // blank row never opened it.
        child<QPushButton>("cmdAddPayslip")->click();
        FakeMessages messages;
        messages.expect(DiscardPayslipFiles, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbNo);
        clickScope("", "");
        QCOMPARE(table("grdScope")->currentRow(), scopeRow("D1", "R"));
        QVERIFY(!child<QGroupBox>("fraPayslip")->isHidden());
        messages.expect(DiscardPayslipFiles, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        clickScope("", "");
        QVERIFY(child<QGroupBox>("fraPayslip")->isHidden());
        save(messages);
        // The file added to D1/R was dropped with Yes, so only the seeded 101 is stored, and
        // nothing is stored under empty codes.
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList{"101"});
        QCOMPARE(storedPayslipFiles("", ""), QStringList());
    }

    // Every kind of unsaved change is asked about before another user is picked or the window
    // closes; No keeps the user and the change.
    void unsavedChangesOfAUser_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("a right ticked") << "right";
        QTest::newRow("select all") << "select all";
        QTest::newRow("a scope row added") << "add scope";
        QTest::newRow("a scope row deleted") << "delete scope";
        QTest::newRow("a payslip file added") << "add payslip";
        QTest::newRow("a payslip file deleted") << "delete payslip";
    }
    void unsavedChangesOfAUser()
    {
        QFETCH(QString, change);
        usePayslipFileRights(true);
        addScope("D1", "R");
        addPayslipFile("D1", "R", "101");
        open();
        pick(User);
        FakeMessages messages;
        // Nothing changed: no question.
        pick("ABAD");
        pick(User);
        if (change == u"right") {
            toggle(3, "keyProcessPayroll");
        } else if (change == u"select all") {
            child<QCheckBox>("chkSelectAll2")->click();
        } else if (change == u"add scope") {
            chooseScope("D2", "C");
            child<QPushButton>("cmdAddScope")->click();
        } else if (change == u"delete scope") {
            clickScope("D1", "R");
            child<QPushButton>("cmdDelScope")->click();
        } else if (change == u"add payslip") {
            clickScope("D1", "R");
            m_lookup->member("objBuildPayroll").pick("202");
            child<QPushButton>("cmdAddPayslip")->click();
        } else {
            clickScope("D1", "R");
            table("grdPayslip")->setCurrentCell(0, 3);
            emit table("grdPayslip")->cellClicked(0, 3);
            child<QPushButton>("cmdDelPayslip")->click();
        }
        // Remembered after the change, because the scope grid must look the same once the user
        // answers No.
        const QList<Scope> shown = shownScopes();

        messages.expect(DiscardUserChanges, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbNo);
        // Emits the click directly because pick() would demand that ABAD is shown, while here the
        // answer No must keep CRUZ.
        emit table("lstUsers")->cellClicked(rowOf(table("lstUsers"), 0, "ABAD"), 1);
        QCOMPARE(child<QLineEdit>("txtUserID")->text(), User);
        QCOMPARE(shownScopes(), shown);

        messages.expect(DiscardUserChanges, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbNo);
        child<QPushButton>("cmdClose")->click();
        QVERIFY(m_host->isLoaded(Editor));

        // Saved: the next pick and the close ask nothing.
        save(messages);
        pick("ABAD");
        child<QPushButton>("cmdClose")->click();
        QVERIFY(!m_host->isLoaded(Editor));

        // Yes lets the other user come.
        open();
        pick(User);
        // In the first data row this right was saved as granted, so the click takes it away; in
        // the others it may grant it. Either way the editor has an unsaved change, which is all
        // that is needed.
        toggle(3, "keyProcessPayroll");
        messages.expect(DiscardUserChanges, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        pick("ABAD");
        // Nothing left in the queue proves that the question was really asked; a pick that
        // silently dropped the change would leave it waiting.
        QCOMPARE(messages.pending(), 0);
    }

    // A pick whose reads fail changes nothing: the editor still shows the previous user as it was,
    // unsaved changes included, and a Save writes nothing to either user that was not shown for them.
    void pickWhoseReadFails()
    {
        grant("keyProcessPayroll");
        addScope("D1", "R");
        execute("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) "
                "VALUES ('ABAD', 'D2', 'R', '1')");
        open();
        pick(User);
        toggle(3, "keyProcessPayroll");
        chooseScope("D2", "C");
        child<QPushButton>("cmdAddScope")->click();
        const QList<Scope> shown = shownScopes();

        // The scope rows, read last, cannot be read.
        db().begin();
        execute("ALTER TABLE tbpPayrollUserRights RENAME TO tbpPayrollUserRightsAway");
        {
            FakeMessages messages;
            messages.expect(DiscardUserChanges, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
            // After the answer Yes the reads begin and fail, which gives one error of unknown
            // text. So two messages are expected, and the second must be a critical one.
            messages.expectAny();
            emit table("lstUsers")->cellClicked(rowOf(table("lstUsers"), 0, "ABAD"), 1);
            QCOMPARE(messages.shown().size(), 2);
            QCOMPARE(messages.shown().at(1).buttons, ui::vbOKOnly + ui::vbCritical);
        }
        db().rollback();
        // Even though the clerk agreed to discard the changes, the previous user stays with his
        // added scope row and the right taken away, since the new user could not be read whole.
        QCOMPARE(child<QLineEdit>("txtUserID")->text(), User);
        QCOMPARE(shownScopes(), shown);
        QCOMPARE(shownStatus(3, "keyProcessPayroll"), QStringLiteral("0"));
        // Column 1 of a rights list holds the user code. It must still be CRUZ, or a save would
        // write these rights to ABAD although they were never shown for him.
        QCOMPARE(cell(table("lstRights3"), 0, 1), User);

        // Still unsaved: closing asks.
        FakeMessages messages;
        messages.expect(DiscardUserChanges, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbNo);
        child<QPushButton>("cmdClose")->click();
        QVERIFY(m_host->isLoaded(Editor));

        // The other user, read whole, is saved as shown; the first user keeps what is stored.
        messages.expect(DiscardUserChanges, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        pick("ABAD");
        QCOMPARE(shownScopes(), (QList<Scope>{{"D2", "R"}}));
        save(messages);
        // The first user's changes were discarded with the second Yes, so his right is still 1 and
        // his only scope row D1/R. The save wrote to ABAD alone, whose one row D2/R is unchanged.
        QCOMPARE(status("keyProcessPayroll"), QStringLiteral("1"));
        QCOMPARE(storedScopes(), (QList<Scope>{{"D1", "R"}}));
        const db::Rowset abad = db().query("SELECT DeptCode FROM tbpPayrollUserRights WHERE UserID = 'ABAD'", {},
                                           {col("DeptCode")});
        QCOMPARE(abad.size(), 1);
        QCOMPARE(abad.text(0, 0), QStringLiteral("D2"));
    }

    // A code box whose description cannot be read shows the error and the editor stays open.
    void descriptionReadFailing_data()
    {
        // Each row names a code box, the option that goes with it and the table its description is
        // read from.
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("table");
        QTest::newRow("department") << "txtDeptCode" << "optChooseDepartment" << "tbcDepartment";
        QTest::newRow("report group") << "txtGroupCode" << "optChooseGroup" << "tbcReportGroup";
    }
    void descriptionReadFailing()
    {
        QFETCH(QString, box);
        QFETCH(QString, option);
        // This local hides the helper of the same name, so table() cannot be called in this test.
        QFETCH(QString, table);
        // The fake lookup would answer without the database, so a plain clsPayrollBuild takes its
        // place before the editor opens.
        gPayrollBuild = std::make_unique<clsPayrollBuild>();
        open();
        pick(User);
        child<QRadioButton>(option)->click();
        child<QLineEdit>(box)->setText("D1");
        // The table is renamed after the code is typed: setText() does not emit editingFinished,
        // so that signal is sent by hand once the table is gone. The code itself does not matter.
        // The name is not put back here, since the rollback in cleanup() does that.
        execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1Away").arg(table));
        FakeMessages messages;
        messages.expectAny();
        emit child<QLineEdit>(box)->editingFinished();
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(messages.shown().at(0).buttons, ui::vbOKOnly + ui::vbCritical);
        QVERIFY(m_host->isLoaded(Editor));
    }

    // Without the payslip-file option the rights editor neither shows nor writes payslip files.
    void payslipFilesNeedTheirOption()
    {
        addScope("D1", "R");
        addPayslipFile("D1", "R", "101");
        open();
        pick(User);
        // The option is off from init(), so even a scope row with a stored file keeps the payslip
        // frame hidden.
        clickScope("D1", "R");
        QVERIFY(child<QGroupBox>("fraPayslip")->isHidden());
        child<QPushButton>("cmdDelScope")->click();
        FakeMessages messages;
        save(messages);
        QCOMPARE(storedScopes(), QList<Scope>());
        // The scope row is deleted but its file stays stored. With the option on, the same
        // deletion removes the file as well.
        QCOMPARE(storedPayslipFiles("D1", "R"), QStringList{"101"});
    }
};

// Supplies main() with the QApplication the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(FrmMenuSettingsTest)
#include "frmmenusettings_dbtest.moc"
