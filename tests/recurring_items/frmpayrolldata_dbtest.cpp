// The recurring-items editor on a real database, as a clerk uses it: an employee's grants and loans,
// a loan saved and its details emptied, the editor's validation on every kind, allowance grants saved
// and one of two deleted, the refused delete, a delay whose entry save fails, the unsaved-changes
// question, the department walk, the View All flag, the disabled allowance tab's shortcuts; the
// ledger's rows, balances and hand-back; and the standing-items viewer's tree and modes.

#include "controls/pawayusabox.h"
#include "database/procedures/registerall.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/reporting/reportdocument.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/frmdatelist.h"
#include "platform/ui/menucommand.h"
#include "recurring_items/frmbuildcentral.h"
#include "recurring_items/frmledger.h"
#include "recurring_items/frmpayrolldata.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "standing_items/frmstandingitems.h"
#include "support/fakemessages.h"
#include "support/standins.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>

using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

// Title of the message boxes that the allowance tab and the item tabs raise. The window's own
// caption is "Payroll Data Entry", and a few boxes carry other titles ("Message", "Information",
// "Warning!", "Employee Allowance"), so those are spelled out where they are expected.
const QString kPayrollDataTitle = QStringLiteral("Employee Payroll Data Entry");

// The kind, 1 to 4, is also the index given to storeTab() and to tabEarnings, so one number picks
// the tab, the code and the class. Kind 2 gives "701"; a number other than 1, 2 or 3 falls through
// to "404".
QString codeOf(int kind)
{
    return kind == 1 ? QStringLiteral("601") : kind == 2 ? QStringLiteral("701") : kind == 3 ? QStringLiteral("103")
                                                                                             : QStringLiteral("404");
}

// The class letter as stored in ClassType. The empty string at index 0 is padding that lets the
// kind index the list directly: kind 1 gives "L". at() needs a kind from 0 to 4.
QString classOf(int kind)
{
    return QStringList{"", "L", "I", "E", "D"}.at(kind);
}

} // namespace

// One migrated database serves the whole class, while the session globals and the windows are
// built again for each test. Rows left by a test stay in the tables, so each test makes its own
// employees and narrows its queries by employee number or entry key; a bare count over a table
// would depend on which tests ran before.
class FrmPayrollDataTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Declared before the host because the host is built on a pointer to this area: members are
    // destroyed in reverse order, so the host goes first even if cleanup() did not run.
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;
    // Not reset between tests, since the employees of earlier tests are still in the database.
    // Department codes are built from it too, which keeps one test's department from holding
    // another's employees.
    int m_next = 0;

    // Usable only after initTestCase() has built the database; before that m_db is null.
    db::Db &d() { return m_db->db(); }

    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }
    // Reads row 0 without looking whether there is one, which suits SELECT COUNT(*) because it
    // returns one row even when nothing matches. A query that can come back empty belongs in
    // text().
    qint64 count(const QString &sql, const db::Values &values = {})
    {
        return d().query(sql, values, {col("v", ColumnType::Integer)}).integer(0, 0);
    }

    // Adds an employee straight to the master table and returns the number. The fixed first and
    // middle names are why the windows show "DELA CRUZ, JUAN S.". SortName joins the last name and
    // the number, as in "DELA CRUZ R001", so namesakes still have distinct sort names.
    QString addEmployee(const QString &department = QStringLiteral("NURS"), const QString &last = QStringLiteral("DELA CRUZ"))
    {
        // The counter goes up before it is used and is padded to three digits: the first employee
        // is R001, the twelfth R012. Past 999 the number simply grows longer and stays unique.
        const QString empnum = QStringLiteral("R%1").arg(++m_next, 3, 10, QLatin1Char('0'));
        d().query(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, "
                                 "DepartmentCode, EmployeeStatusCode, DateEmployed) VALUES (?, ?, 'JUAN', 'SANTOS', ?, ?, "
                                 "'1', ?)"),
                  {empnum, last, last + QStringLiteral(" ") + empnum, department, QDate(2015, 1, 5)});
        return empnum;
    }

    // Saves an entry through the same stored procedure the program uses, and returns its key from
    // the first column of the result. By default the entry is active with nothing paid. The key
    // comes back as text, so callers turn it into a number before binding it to SequenceNum.
    QString addEntry(const QString &empnum, int kind, const char *amount, const char *amortization,
                     const char *paid = "0", const char *status = "1")
    {
        return d().call(QStringLiteral("sp_SaveEmployeeStore"),
                        {empnum, codeOf(kind), "01/15/2024", "12/31/2024", "01/02/2024", amount, "10", amortization,
                         "first", status, "R-1", "", "", paid, "CLERK", "0"})
            .text(0, 0);
    }

    // Writes a collection directly into the payment table, without running a payroll. The code is
    // fixed at 601, so the key must belong to an entry of kind 1. Status "A" is a posted
    // collection; "P" appears in the ledger as unposted.
    void addCollection(const QString &key, const QString &empnum, const QDate &date, const char *amount,
                       const char *status)
    {
        d().query(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, "
                                 "Amount, Status) VALUES (?, ?, ?, '601', ?, ?, ?)"),
                  {key.toLongLong(), date, empnum, date, QString::fromLatin1(amount), QString::fromLatin1(status)});
    }

    // The properties are set before show() because the window takes its mode and key from them as
    // it loads. With view mode "0" the key is an employee number, with "1" a department. The
    // result is null when the window does not open, as for a department without employees.
    frmPayrollData *open(const QString &modeKey, const QString &viewMode = QStringLiteral("0"))
    {
        m_host->properties(QStringLiteral("frmPayrollData")).set(QStringLiteral("ViewMode"), viewMode);
        m_host->properties(QStringLiteral("frmPayrollData")).set(QStringLiteral("ModeKey"), modeKey);
        return qobject_cast<frmPayrollData *>(m_host->show(QStringLiteral("frmPayrollData")));
    }

    // Sends real key strokes, so the box's key filter runs and textEdited is emitted; setText()
    // does neither. Selecting the old text first makes the new value replace it instead of being
    // added to it.
    static void type(QLineEdit *edit, const QString &value)
    {
        edit->selectAll();
        QTest::keyClicks(edit, value);
    }

    // Emits the grid's signal instead of clicking with the mouse, so it also works while the
    // grid's tab is hidden. Nothing moves the current row or the selection except what the window
    // itself does in answer.
    static void clickRow(QTableView *grid, int row)
    {
        const QModelIndex index = grid->model()->index(row, 0);
        emit grid->clicked(index);
    }

private slots:
    void initTestCase()
    {
        // Stands first so that the check for a test database comes before anything is registered,
        // built or migrated.
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        // The "*" entries tie the clerk's rights to no named department or report group, which
        // matters because the tests make up department codes as they run.
        d().query(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode) VALUES "
                                 "('CLERK', '*', '*')"));
    }

    // Gives each test fresh session objects, look-ups and windows. What a test changes in them,
    // such as the allowance option or the menu runner, does not reach the next one; only database
    // rows carry over.
    void init()
    {
        gUserCode = QStringLiteral("CLERK");
        gPayrollBuild = std::make_unique<clsPayrollBuild>();
        // release() drops the object left by the previous test, and the access right after it
        // works on a new one, so the payroll dates have to be set again each time.
        gCompanySetup.release();
        gCompanySetup->PayrollDate = QStringLiteral("01/15/2024");
        gCompanySetup->PayrollDate2 = QStringLiteral("01/31/2024");
        gCompanySetup->IsFirstHalf = QStringLiteral("True");
        gCompanySetup->IsSameHalf = QStringLiteral("False");
        gPayrollSetup.release();
        // Turns the allowance tab on, which most tests rely on. disabledAllowanceTab() sets it
        // back to "0" before opening the window, because the option has to be in place when the
        // window loads.
        gPayrollSetup->setViewAllowanceOnPayroll(QStringLiteral("1"));
        m_area = std::make_unique<QMdiArea>();
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        // Windows open one another by name through the host: the editor opens the ledger, and the
        // ledger reopens the window it came from. Each name a test can reach must therefore be
        // registered before the first show().
        frmStandingItems::registerWith(*m_host);
        frmPayrollData::registerWith(*m_host);
        frmLedger::registerWith(*m_host);
        frmBuildCentral::registerWith(*m_host);
        ui::frmDateList::registerWith(*m_host);
        registerStandIns(*m_host);
    }

    void cleanup()
    {
        // commandKeys() installs a runner that refers to a list local to that test. Removing it
        // here keeps a later key stroke from writing to a list that no longer exists.
        ui::setMenuCommandRunner({});
        // The host goes before the area it was built on, and both go before the look-ups and the
        // payroll setup that the windows use.
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        gPayrollSetup.release();
    }

    // Runs after the last cleanup(), when the windows are already gone, so no window is left
    // holding a closed database.
    void cleanupTestCase() { m_db.reset(); }

    // An employee with a PERA grant and an SSS loan: both listed; the loan's details stay empty until
    // its row is clicked; a changed remark is saved and the details are emptied again, with nothing to
    // delete.
    void loanShownEditedAndSaved()
    {
        const QString empnum = addEmployee();
        d().call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", empnum, "201", "2000", "01/05/2015"});
        // A loan of 6000 with 1000 already paid, so the balance box must show 5,000.00 once the
        // row is clicked.
        const QString key = addEntry(empnum, 1, "6000", "500", "1000");
        frmPayrollData *f = open(empnum);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("Payroll Data Entry"));
        QCOMPARE(f->txtFileValue(0)->text(), empnum);
        QCOMPARE(f->txtFileValue(3)->text(), QStringLiteral("DELA CRUZ, JUAN S."));
        QCOMPARE(f->mshList()->model()->rowCount(), 1);
        frmStandingItems *loans = f->storeTab(1);
        QCOMPARE(loans->fmeList(0)->title(), QStringLiteral(" List of Loans (1)"));
        // The delays are read for no entry yet: none, and their frame counts them.
        QCOMPARE(loans->fmeList(1)->title(), QStringLiteral(" List of Loans (0) "));
        QVERIFY(loans->txtFileValue(11)->text().isEmpty());
        // The item tabs number their buttons: 0 is New, 1 Delete, 2 reload, 3 Save and 4 the
        // ledger. Delete and the ledger act on the entry shown, so both stay off until a row fills
        // the details.
        QVERIFY(!loans->cmdFileValue(1)->isEnabled());
        QVERIFY(!loans->cmdFileValue(4)->isEnabled());
        {
            QSignalSpy none(loans->cmdFileValue(1), &QPushButton::clicked);
            // The handler is called directly because a disabled button ignores a click, while the
            // shortcut can still arrive here. The handler itself has to cope with empty details.
            loans->cmdFileValue_Click(1); // Ctrl+R with nothing shown: nothing asked or deleted
        }

        clickRow(loans->mshList(0), 0);
        // Boxes are known by index: 7 is the amount, 9 the remarks, 10 the amortization, 11 the
        // code and 13 the balance. The balance is 6000 less the 1000 paid, hence 5,000.00.
        QCOMPARE(loans->txtFileValue(11)->text(), QStringLiteral("601"));
        QCOMPARE(loans->txtFileValue(10)->text(), QStringLiteral("500.00"));
        QCOMPARE(loans->txtFileValue(13)->text(), QStringLiteral("5,000.00"));
        QVERIFY(loans->cmdFileValue(1)->isEnabled());
        type(loans->txtFileValue(9), QStringLiteral("salary loan"));
        // Brings the loans tab forward before the shortcut is sent, because Ctrl+S also belongs to
        // the allowance tab and has to act on the tab in front.
        f->tabEarnings()->setCurrentIndex(1);
        {
            FakeMessages none; // in the Remarks box Ctrl+S is the box's own
            QTest::keyClick(loans->txtFileValue(9), Qt::Key_S, Qt::ControlModifier);
        }
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, kPayrollDataTitle, ui::vbYes);
            messages.expect(QStringLiteral("Loan File has been successfully saved."), 64, kPayrollDataTitle);
            // Sent to the grid instead of the Remarks box, the same shortcut now reaches the save,
            // which asks first and then reports.
            QTest::keyClick(loans->mshList(0), Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(text(QStringLiteral("SELECT Remarks FROM tbpEmployeeStore WHERE SequenceNum = ?"), {key.toLongLong()}),
                 QStringLiteral("salary loan"));
        // Saving a remark must leave the 1000 paid before as it was. The cast to INTEGER drops the
        // decimals, so the comparison does not depend on how the database writes them.
        QCOMPARE(text(QStringLiteral("SELECT CAST(AmountPaid AS INTEGER) FROM tbpEmployeeStore WHERE SequenceNum = ?"),
                      {key.toLongLong()}),
                 QStringLiteral("1000"));
        // Empty details after a save also mean that a second Ctrl+S or Ctrl+R has no entry to act
        // on, and that leaving the window raises no question.
        QVERIFY(loans->txtFileValue(11)->text().isEmpty());
        QVERIFY(!loans->cmdFileValue(1)->isEnabled());
        QVERIFY(!loans->hasUnsavedEdits());
    }

    // The editor's own rules on every kind: all three dates, Date Granted first; an amortization above
    // 10 (1,000.00 read without its comma); the kind's own message for an unknown code.
    void validation_data()
    {
        // The kind picks the tab, the code and the class letter, so one test body covers the four
        // tabs. Only the unknown-code message and the success message differ between them; the
        // date and amortization messages are shared.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("invalidCode");
        QTest::addColumn<QString>("saved");
        QTest::newRow("loans") << 1 << "Invalid Loan Code. Please check." << "Loan File has been successfully saved.";
        QTest::newRow("insurances") << 2 << "Invalid Insurance Code. Please check."
                                    << "Insurance File has been successfully saved.";
        QTest::newRow("other earnings") << 3 << "Invalid Earning Code. Please check."
                                        << "Other Earnings File has been successfully saved.";
        QTest::newRow("other deductions") << 4 << "Invalid Deduction Code. Please check."
                                          << "Other Deduction File has been successfully saved.";
    }

    void validation()
    {
        QFETCH(int, kind);
        QFETCH(QString, invalidCode);
        QFETCH(QString, saved);
        const QString empnum = addEmployee();
        frmPayrollData *f = open(empnum);
        frmStandingItems *tab = f->storeTab(kind);
        tab->cmdFileValue_Click(0); // New
        // Everything wrong: only the first, the blank Date Granted, is reported.
        tab->txtFileValue(11)->setText(QStringLiteral("ZZZ"));
        // Blanked on purpose: New leaves a date here, and this check needs a second date to be
        // missing once Date Granted has been filled.
        tab->dtpFileValue(0)->clear();
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Invalid Date. Please check."), 64, kPayrollDataTitle);
            tab->cmdFileValue_Click(3);
        }
        // With Date Granted (box 2) filled, the check moves on to box 0, blanked above, and gives
        // the same message. The code is still ZZZ, so this second refusal shows that the dates are
        // checked before the code.
        tab->dtpFileValue(2)->setText(QStringLiteral("01/10/2024"));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Invalid Date. Please check."), 64, kPayrollDataTitle);
            tab->cmdFileValue_Click(3);
        }
        // The last missing date is filled, so the wrong code is at last what stops the save, with
        // the message of its own kind.
        tab->dtpFileValue(0)->setText(QStringLiteral("01/15/2024"));
        {
            FakeMessages messages;
            messages.expect(invalidCode, 64, kPayrollDataTitle);
            tab->cmdFileValue_Click(3);
        }
        tab->txtFileValue(11)->setText(codeOf(kind));
        // Values at and just below the limit: 10 itself is refused, with or without decimals, and
        // 10.01 in the next loop is accepted. The rule is strictly above 10.
        for (const char *amortization : {"10.00", "10", "9.99"}) {
            tab->txtFileValue(7)->setText(QString::fromLatin1(amortization));
            tab->txtFileValue(8)->setText(QStringLiteral("1"));
            tab->UpdateComputation();
            // Written again after UpdateComputation(), so the text under test is what the save
            // checks, whatever the computation put into the box.
            tab->txtFileValue(10)->setText(QString::fromLatin1(amortization));
            FakeMessages messages;
            // This is the only message expected, so the amortization is refused before the clerk
            // is asked whether to save.
            messages.expect(QStringLiteral("Invalid amortization amount."), 64, kPayrollDataTitle);
            tab->cmdFileValue_Click(3);
        }
        // The second value tests the comma: read only as far as the comma, 1,000.00 would be 1 and
        // be refused as not above 10. It is saved, so the whole number was read.
        for (const char *amortization : {"10.01", "1,000.00"}) {
            // New is needed in each round because a save empties the details. Only Date Granted is
            // typed afterwards, yet the check on three dates passes, so the other two boxes
            // already hold dates by then.
            tab->cmdFileValue_Click(0);
            tab->dtpFileValue(2)->setText(QStringLiteral("01/10/2024"));
            tab->txtFileValue(11)->setText(codeOf(kind));
            tab->txtFileValue(7)->setText(QString::fromLatin1(amortization));
            tab->txtFileValue(8)->setText(QStringLiteral("1"));
            tab->txtFileValue(10)->setText(QString::fromLatin1(amortization));
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, kPayrollDataTitle, ui::vbYes);
            messages.expect(saved, 64, kPayrollDataTitle);
            tab->cmdFileValue_Click(3);
        }
        // One entry for each of the two accepted amortizations. A third would mean that one of the
        // refused values had been written after all.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ? AND ClassType = ?"),
                       {empnum, classOf(kind)}),
                 2);
        // Sixteen arguments: no department goes with the entry.
        QVERIFY(!tab->entryFromFields(false).departmentCode.has_value());
    }

    // Grants saved fixed and as a percentage; a row brings its own calculation back; the delete
    // removes the grant shown only, not the other grant of the same allowance.
    void allowanceGrantsSavedAndOneDeleted()
    {
        const QString empnum = addEmployee();
        frmPayrollData *f = open(empnum);
        // Fills the whole allowance form and saves it. The start of the message decides which box
        // is expected: "Changes" is the plain success box under the window's title, anything else
        // an exclamation box titled "Employee Allowance". The success text ends in two full stops,
        // one from "S." and one from the sentence.
        auto saveGrant = [&](const QString &amount, bool percent, const QString &date, bool active,
                             const QString &message = QStringLiteral("Changes has been succesfully applied to DELA CRUZ, "
                                                                     "JUAN S..")) {
            f->txtFileValue(2)->setText(QStringLiteral("201 - PERA"));
            f->txtFileValue(1)->setText(amount);
            f->cmbFileValue()->setCurrentIndex(percent ? 1 : 0);
            f->optDateGranted(1)->click();
            f->dtpFileValue(1)->setText(date);
            f->chkAFileValue()->setChecked(active);
            FakeMessages messages;
            if (message.startsWith(u"Changes"))
                messages.expect(message, 0, kPayrollDataTitle);
            else
                messages.expect(message, ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Employee Allowance"));
            f->cmdAFileValue_Click(3);
        };
        saveGrant(QStringLiteral("2,000.00"), false, QStringLiteral("01/01/2024"), true);
        // A second active grant of the allowance is refused, naming the one held; inactive it is kept.
        saveGrant(QStringLiteral("15"), true, QStringLiteral("07/01/2024"), true,
                  QStringLiteral("This employee already has an active grant of allowance 201 granted on 01/01/2024. "
                                 "Please change that grant instead, or make it inactive first.\n\nNothing was saved."));
        saveGrant(QStringLiteral("15"), true, QStringLiteral("07/01/2024"), false);
        // Reads the grants from the table and not from the window's list, so it shows what was
        // really written. Each becomes date, amount and percentage flag in date order, such as
        // "07/01/2024:15.00:1".
        const auto grants = [&] {
            QStringList out;
            const Rowset r = d().query(QStringLiteral("SELECT DateGranted, Amount, IsPercent FROM tbpEmployeeAllowance "
                                                      "WHERE Empnum = ? ORDER BY DateGranted"),
                                       {empnum},
                                       {col("d", ColumnType::Date), col("a", ColumnType::Numeric),
                                        col("p", ColumnType::Integer)});
            for (int i = 0; i < r.size(); ++i)
                out << r.date(i, 0).toString(QStringLiteral("MM/dd/yyyy")) + u':' + r.amount(i, 1).toString(2) + u':'
                           + QString::number(r.integer(i, 2));
            return out;
        };
        // Three saves but two rows: the refused active grant left nothing behind, and the inactive
        // one was accepted beside the fixed grant of the same allowance.
        QCOMPARE(grants(), (QStringList{"01/01/2024:2000.00:0", "07/01/2024:15.00:1"}));
        QVERIFY(f->txtFileValue(2)->text().isEmpty());

        // The percentage grant's row restores its calculation; saved again it stays a percentage.
        f->cmbFileValue()->setCurrentIndex(0);
        clickRow(f->mshList(), 1);
        // The box was put on 0 just before the click, so the 1 can only have come from the grant's
        // row. Without that, saving the grant again would turn 15 per cent into a fixed 15.
        QCOMPARE(f->cmbFileValue()->currentIndex(), 1);
        QVERIFY(f->lblPercentage()->isVisibleTo(f));
        QCOMPARE(f->txtFileValue(1)->text(), QStringLiteral("15.00"));
        QVERIFY(f->optDateGranted(1)->isChecked());
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Changes has been succesfully applied to DELA CRUZ, JUAN S.."), 0, kPayrollDataTitle);
            f->cmdAFileValue_Click(3);
        }
        QCOMPARE(grants(), (QStringList{"01/01/2024:2000.00:0", "07/01/2024:15.00:1"}));

        // Its date and amount changed: the grant shown changes, no second grant is made.
        clickRow(f->mshList(), 1);
        // Amount and date change together, so a save that looked for its grant by allowance and
        // date would not find it and would add a third row. The expected list still has two.
        f->txtFileValue(1)->setText(QStringLiteral("20"));
        f->dtpFileValue(1)->setText(QStringLiteral("08/01/2024"));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Changes has been succesfully applied to DELA CRUZ, JUAN S.."), 0, kPayrollDataTitle);
            f->cmdAFileValue_Click(3);
        }
        QCOMPARE(grants(), (QStringList{"01/01/2024:2000.00:0", "08/01/2024:20.00:1"}));

        // A save without an allowance or with a bad date names the field and writes nothing.
        {
            // The save just before emptied the details, so no allowance is chosen here and the
            // first check stops the save.
            FakeMessages messages;
            messages.expect(QStringLiteral("Please choose an allowance first (Title)."), 64, kPayrollDataTitle);
            f->cmdAFileValue_Click(3);
        }
        f->txtFileValue(2)->setText(QStringLiteral("201 - PERA"));
        f->optDateGranted(1)->click();
        // February has no 30th even in the leap year 2024: the text has the right form but names
        // no day.
        f->dtpFileValue(1)->setText(QStringLiteral("02/30/2024"));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Invalid Date Granted. Please check."), 64, kPayrollDataTitle);
            f->cmdAFileValue_Click(3);
        }

        {
            // The refused edits are asked about before another grant is shown.
            FakeMessages messages;
            // 4 + 32 is a Yes/No box with the question icon. Elsewhere in these tests 64 is the
            // information icon, 48 the exclamation icon and a bare 4 a Yes/No box without an icon.
            messages.expect(QStringLiteral("Record is not yet saved. Do you wish to continue?"), 4 + 32, kPayrollDataTitle,
                            ui::vbYes);
            clickRow(f->mshList(), 1);
        }
        QVERIFY(f->cmdAFileValue(1)->isEnabled());
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to delete this record??"), 4, kPayrollDataTitle, ui::vbYes);
            messages.expect(QStringLiteral("Record has been successfully deleted."), 64, QStringLiteral("Message"));
            f->cmdAFileValue_Click(1);
        }
        // The fixed grant has the same employee and the same allowance 201, so a delete that went
        // by those two would have removed it as well.
        QCOMPARE(grants(), QStringList{"01/01/2024:2000.00:0"});
        QVERIFY(!f->cmdAFileValue(1)->isEnabled());
    }

    // The grant shown, its Active box unticked and saved, changes: no second grant, and PERA is not
    // paid twice.
    void allowanceActiveBoxChangesTheGrant()
    {
        const QString empnum = addEmployee();
        d().call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", empnum, "201", "2000", "01/05/2015"});
        frmPayrollData *f = open(empnum);
        clickRow(f->mshList(), 0);
        QVERIFY(f->chkAFileValue()->isChecked());
        // A click, as the clerk does it, also emits the box's clicked signal, which setChecked()
        // would not.
        f->chkAFileValue()->click();
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Changes has been succesfully applied to DELA CRUZ, JUAN S.."), 0, kPayrollDataTitle);
            f->cmdAFileValue_Click(3);
        }
        // One row with status 0 shows that the old grant itself was made inactive. Had the save
        // added an inactive grant beside it, the count would be 2 and the first grant would still
        // be paid.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance WHERE Empnum = ?"), {empnum}), 1);
        QCOMPARE(text(QStringLiteral("SELECT CAST(Status AS TEXT) FROM tbpEmployeeAllowance WHERE Empnum = ?"), {empnum}),
                 QStringLiteral("0"));
    }

    // The editor's keys in the item tabs: Enter in Amortization gives an empty balance the amount
    // and moves on; Up and Down stay in Remarks. Only the loans tab drops apostrophes and a second
    // full stop as they are typed; an insurance remark keeps its apostrophe, stored as a back-quote.
    void itemTabKeysAndTypedText()
    {
        const QString empnum = addEmployee();
        frmPayrollData *f = open(empnum);
        f->activateWindow();
        frmStandingItems *loans = f->storeTab(1);
        f->tabEarnings()->setCurrentIndex(1);
        loans->cmdFileValue_Click(0);
        type(loans->txtFileValue(7), QStringLiteral("1200"));
        QLineEdit *amortization = loans->txtFileValue(10);
        amortization->setFocus();
        QTest::keyClick(amortization, Qt::Key_Return);
        QCOMPARE(loans->txtFileValue(13)->text(), loans->txtFileValue(7)->text());
        // Guards the comparison above it, which would also hold if both boxes were empty.
        QVERIFY(!loans->txtFileValue(13)->text().isEmpty());
        // focusWidget() of the window names the box that last took the focus inside it, so the
        // check does not depend on the window being the active one on the desktop.
        QVERIFY(f->focusWidget() != amortization);
        QLineEdit *remarks = loans->txtFileValue(9);
        remarks->setFocus();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(remarks, key);
            QCOMPARE(f->focusWidget(), remarks);
        }
        type(remarks, QStringLiteral("it's 1.2.3"));
        // The filter works on each character as it is typed: the apostrophe is dropped, the first
        // full stop stays, the second is dropped, and the 3 after it is kept, which makes 1.2.3
        // into 1.23.
        QCOMPARE(remarks->text(), QStringLiteral("its 1.23"));

        frmStandingItems *insurances = f->storeTab(2);
        f->tabEarnings()->setCurrentIndex(2);
        insurances->cmdFileValue_Click(0);
        insurances->dtpFileValue(2)->setText(QStringLiteral("01/10/2024"));
        insurances->txtFileValue(11)->setText(codeOf(2));
        type(insurances->txtFileValue(7), QStringLiteral("1200"));
        // No amortization is typed on this tab, yet the save below needs one above 10. It is left
        // to the tab to work out from these two boxes: 1200 over 12 is 100.
        type(insurances->txtFileValue(8), QStringLiteral("12"));
        type(insurances->txtFileValue(9), QStringLiteral("it's 1.2"));
        QCOMPARE(insurances->txtFileValue(9)->text(), QStringLiteral("it's 1.2"));
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, kPayrollDataTitle, ui::vbYes);
        messages.expect(QStringLiteral("Insurance File has been successfully saved."), 64, kPayrollDataTitle);
        insurances->cmdFileValue_Click(3);
        // The box still showed a plain apostrophe before the save; the back-quote comes in on the
        // way to the table.
        QCOMPARE(text(QStringLiteral("SELECT Remarks FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}),
                 QStringLiteral("it`s 1.2"));
    }

    void grantChangedElsewhereRefused_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("save") << false;
        QTest::newRow("delete") << true;
    }

    // A grant another workstation changed after the list showed it: the window's save or delete of
    // it is refused, telling the clerk to reload, and the other workstation's grant stays. Listed
    // again, the grant is the window's to save.
    void grantChangedElsewhereRefused()
    {
        QFETCH(bool, remove);
        const QString empnum = addEmployee();
        d().call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", empnum, "201", "2000", "01/05/2015"});
        frmPayrollData *f = open(empnum);
        clickRow(f->mshList(), 0);
        // The key of the grant, needed to change this very row from outside the window. Given as
        // the last argument of the save below, it makes the procedure update the grant instead of
        // adding one.
        const QString id = text(QStringLiteral("SELECT CAST(AllowanceId AS TEXT) FROM tbpEmployeeAllowance WHERE "
                                               "Empnum = ?"),
                                {empnum});
        // Plays the other workstation: the row goes from 2000 to 2500 while the window still holds
        // what it read before. The window's own save or delete must notice that difference.
        d().call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", empnum, "201", "2500", "01/05/2015", id});
        const QString amountSql =
            QStringLiteral("SELECT CAST(CAST(Amount AS INTEGER) AS TEXT) FROM tbpEmployeeAllowance WHERE Empnum = ?");
        f->txtFileValue(1)->setText(QStringLiteral("3,000.00"));
        // Named: who changed the grant meanwhile, and when.
        const QString writer =
            d().call(QStringLiteral("sp_GetLastWriter"), {QStringLiteral("tbpEmployeeAllowance"), id}).text(0, 0);
        // The name is CLERK because the outside change was made on the same connection. The rest
        // depends on the time of the change, so the text is read from the database and only its
        // start is checked here.
        QVERIFY2(writer.startsWith(QStringLiteral("CLERK on ")), qPrintable(writer));
        const QString refused = QStringLiteral("The row of employee # %1 (DELA CRUZ, JUAN) was changed by %2 after this "
                                               "sheet was loaded. Nothing was saved: reload the sheet to see the change, "
                                               "then enter yours again.")
                                    .arg(empnum, writer);
        {
            FakeMessages messages;
            // The delete asks its question first and is refused after the Yes; the save is refused
            // without a question before it. The refusal text is the same for both.
            if (remove) {
                messages.expect(QStringLiteral("Are you sure you want to delete this record??"), 4, kPayrollDataTitle, ui::vbYes);
                messages.expect(refused, 48, QStringLiteral("Warning!"));
                f->cmdAFileValue_Click(1);
            } else {
                messages.expect(refused, 48, QStringLiteral("Warning!"));
                f->cmdAFileValue_Click(3);
            }
            // An expected message that did not appear would still be pending, so a delete that
            // stopped after its question cannot pass.
            QCOMPARE(messages.pending(), 0);
        }
        // 2500 is the other workstation's amount: neither the 3,000.00 typed here nor the delete
        // got through. The typed amount stays in its box, so the clerk can see what has to be
        // entered again.
        QCOMPARE(text(amountSql, {empnum}), QStringLiteral("2500"));
        QCOMPARE(f->txtFileValue(1)->text(), QStringLiteral("3,000.00"));
        if (remove)
            return;
        // The window has to be unloaded so that opening it again reads the list afresh. The grant
        // is then held in its present state, and the same edit that was refused is accepted.
        QVERIFY(m_host->unload(QStringLiteral("frmPayrollData")));
        f = open(empnum);
        clickRow(f->mshList(), 0);
        f->txtFileValue(1)->setText(QStringLiteral("3,000.00"));
        FakeMessages messages;
        messages.expect(QStringLiteral("Changes has been succesfully applied to DELA CRUZ, JUAN S.."), 0, kPayrollDataTitle);
        f->cmdAFileValue_Click(3);
        QCOMPARE(text(amountSql, {empnum}), QStringLiteral("3000"));
    }

    // Without the site option the list, Add new.., Save and Active are off and the tab's shortcuts do
    // nothing; the list is still shown.
    void disabledAllowanceTab()
    {
        gPayrollSetup->setViewAllowanceOnPayroll(QStringLiteral("0"));
        const QString empnum = addEmployee();
        d().call(QStringLiteral("sp_SaveEmployeeAllowance"), {"101", empnum, "201", "2000", "01/05/2015"});
        frmPayrollData *f = open(empnum);
        QVERIFY(!f->mshList()->isEnabled());
        QVERIFY(!f->cmdAddNew()->isEnabled());
        QVERIFY(!f->cmdAFileValue(3)->isEnabled());
        QVERIFY(!f->chkAFileValue()->isEnabled());
        QCOMPARE(f->mshList()->model()->rowCount(), 1);
        // Fills in what a save would need, so that a shortcut which got through would leave a
        // visible trace: 9999 in place of 2000.
        f->txtFileValue(2)->setText(QStringLiteral("201 - PERA"));
        f->txtFileValue(1)->setText(QStringLiteral("9999"));
        f->tabEarnings()->setCurrentIndex(0);
        FakeMessages messages; // none expected
        // The keys go to the Exit button, where no text box can take them for itself. With an
        // empty message script, the shortcuts are expected to do nothing at all, not even to ask.
        for (Qt::Key key : {Qt::Key_S, Qt::Key_R, Qt::Key_A})
            QTest::keyClick(f->cmdExit(), key, Qt::ControlModifier);
        QCOMPARE(text(QStringLiteral("SELECT CAST(Amount AS INTEGER) FROM tbpEmployeeAllowance WHERE Empnum = ?"),
                      {empnum}),
                 QStringLiteral("2000"));
    }

    // A delay whose entry save is refused (a balance below what was collected) leaves no delay.
    void delayNotKeptWhenItsEntryIsRefused()
    {
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, 1, "6000", "500", "0");
        // 500 of the 6000 is already collected, so the balance can be at most 5500. The 6000 typed
        // below contradicts that collection; the 5500 typed later agrees with it.
        addCollection(key, empnum, QDate(2024, 1, 15), "500", "A");
        frmPayrollData *f = open(empnum);
        frmStandingItems *loans = f->storeTab(1);
        clickRow(loans->mshList(0), 0);
        type(loans->txtFileValue(13), QStringLiteral("6000"));
        // The delay buttons have numbers of their own: 0 starts a new delay, 1 deletes, 2 saves
        // and 3 reloads.
        loans->cmdDelay_Click(0);
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, kPayrollDataTitle, ui::vbYes);
            messages.expectAny(); // the refusal, naming Amount Balance
            loans->cmdDelay_Click(2);
            // The refusal's full wording is left open and only the field it names is checked,
            // since that is what sends the clerk to the right box.
            QVERIFY(messages.shown().last().prompt.contains(QStringLiteral("Amount Balance")));
        }
        // The delay and its loan entry are saved together, so a refused entry must leave no delay
        // row behind, although the delay itself was in order.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE SequenceNum = ?"), {key.toLongLong()}),
                 0);
        // A balance that stands saves the delay with its entry.
        type(loans->txtFileValue(13), QStringLiteral("5500"));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, kPayrollDataTitle, ui::vbYes);
            messages.expect(QStringLiteral("Delay File has been successfully saved."), 64, kPayrollDataTitle);
            loans->cmdDelay_Click(2);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE SequenceNum = ?"), {key.toLongLong()}),
                 1);
        // The delay and its loan are written: nothing to save over the emptied details; the delay
        // listed first is the current row, and Delete delay acts on it. So after a reload.
        for (int reload = 0; reload < 2; ++reload) {
            // The first round looks at the state right after the save, the second after a reload,
            // so the save must leave the tab exactly as a fresh read would.
            if (reload)
                loans->cmdDelay_Click(3);
            QVERIFY(!loans->cmdDelay(2)->isEnabled());
            QVERIFY(loans->cmdDelay(1)->isEnabled());
            QCOMPARE(loans->mshList(1)->currentIndex().row(), 0);
            QVERIFY(!loans->cmdFileValue(3)->isEnabled());
            QCOMPARE(loans->fmeList(1)->title(), QStringLiteral(" List of Loans (1)"));
        }
        // The last delay deleted: its frame counts none, and there is nothing left to delete.
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to delete this delay entry?"), 4, kPayrollDataTitle, ui::vbYes);
            messages.expect(QStringLiteral("Delay record has been successfully deleted."), 0, kPayrollDataTitle);
            loans->cmdDelay_Click(1);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE SequenceNum = ?"), {key.toLongLong()}),
                 0);
        QCOMPARE(loans->fmeList(1)->title(), QStringLiteral(" List of Loans (0) "));
        QVERIFY(!loans->cmdDelay(1)->isEnabled());
    }

    // With a collection the delete is refused under "Information"; without, the kind's message.
    void deleteRefusedOnceCollected()
    {
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, 1, "6000", "500");
        // A single collection is enough to block the delete.
        addCollection(key, empnum, QDate(2024, 1, 15), "500", "A");
        frmPayrollData *f = open(empnum);
        frmStandingItems *loans = f->storeTab(1);
        clickRow(loans->mshList(0), 0);
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Deduction has been made to employee therefore you are not allowed to "
                                           "delete this record.\r\nPlease check patient's ledger.\r\nIf you wish to "
                                           "stop deducting to employee account, set status to inactive."),
                            64, QStringLiteral("Information"));
            loans->cmdFileValue_Click(1);
        }
        // Only the payment row goes; the loan entry is untouched. That the delete now succeeds
        // shows the refusal rested on the payments and not on anything kept in the entry.
        d().query(QStringLiteral("DELETE FROM tbhStorePayment WHERE SequenceNum = ?"), {key.toLongLong()});
        clickRow(loans->mshList(0), 0);
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to delete this record??"), 4, kPayrollDataTitle, ui::vbYes);
            messages.expect(QStringLiteral("Loan(s) record has been successfully deleted."), 0, kPayrollDataTitle);
            loans->cmdFileValue_Click(1);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 0);
        QCOMPARE(loans->fmeList(0)->title(), QStringLiteral(" List of Loans (0) "));
    }

    // Typed edits are asked about on every way out of them; No keeps them, Yes lets the step go on.
    void unsavedEditsAsked_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"close", "escape", "walk", "row", "new", "refresh", "allowance close"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }

    void unsavedEditsAsked()
    {
        QFETCH(QString, path);
        // Taken from the counter before the employees are added, so each data row gets a
        // department of exactly two: with the counter at 40 it is U40, and the next row uses U42.
        const QString department = QStringLiteral("U%1").arg(m_next);
        const QString first = addEmployee(department, QStringLiteral("ABAD"));
        addEmployee(department, QStringLiteral("BAUTISTA"));
        addEntry(first, 2, "1200", "100");
        // Opened by department, because the "walk" path needs a second employee to move to. The
        // first by name, ABAD, is the one with the insurance entry.
        frmPayrollData *f = open(department, QStringLiteral("1"));
        frmStandingItems *insurances = f->storeTab(2);
        clickRow(insurances->mshList(0), 0);
        // The unsaved state has two sources, the allowance tab and the item tabs. This path edits
        // the first and the others the second, and one question has to cover both.
        if (path == u"allowance close")
            QTest::keyClicks(f->txtFileValue(1), QStringLiteral("5"));
        else
            type(insurances->txtFileValue(9), QStringLiteral("edited"));
        // Kept as one step because it runs twice, first answered No and then Yes. The last branch,
        // button 2, is the "refresh" path.
        const auto act = [&] {
            if (path == u"close" || path == u"allowance close")
                f->CloseForm();
            else if (path == u"escape")
                QTest::keyClick(insurances->txtFileValue(9), Qt::Key_Escape);
            else if (path == u"walk")
                f->cmdPosition_Click(0);
            else if (path == u"row")
                clickRow(insurances->mshList(0), 0);
            else if (path == u"new")
                insurances->cmdFileValue_Click(0);
            else
                insurances->cmdFileValue_Click(2);
        };
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Record is not yet saved. Do you wish to continue?"), 4 + 32, kPayrollDataTitle, ui::vbNo);
            act();
        }
        // After No the window, the employee and the edits must all still be there; the edits are
        // also what makes the second attempt ask again.
        QVERIFY(m_host->isLoaded(QStringLiteral("frmPayrollData")));
        QCOMPARE(f->txtFileValue(0)->text(), first);
        QVERIFY(f->hasUnsavedEdits());
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Record is not yet saved. Do you wish to continue?"), 4 + 32, kPayrollDataTitle, ui::vbYes);
            act();
        }
        // On the closing paths the window may be gone after Yes, so only the host is asked and f
        // is not touched. f is read again only on the walk, which keeps the window open.
        if (path.contains(u"close") || path == u"escape")
            QVERIFY(!m_host->isLoaded(QStringLiteral("frmPayrollData")));
        else if (path == u"walk")
            QCOMPARE(f->txtPointer()->text(), QStringLiteral("2 of 2"));
    }

    // A department of three walked both ways, with the messages at the ends; an empty department is
    // refused.
    void departmentWalk()
    {
        const QString department = QStringLiteral("W%1").arg(m_next);
        QStringList employees;
        for (const char *last : {"ABAD", "BAUTISTA", "CRUZ"})
            employees << addEmployee(department, QString::fromLatin1(last));
        frmPayrollData *f = open(department, QStringLiteral("1"));
        QVERIFY(f->fmePointer()->isVisibleTo(f));
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("1 of 3"));
        // Button 0 steps forward and button 1 back. Two steps from the first of three reach the
        // last, and one more gives the message without moving.
        f->cmdPosition_Click(0);
        f->cmdPosition_Click(0);
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("3 of 3"));
        QCOMPARE(f->txtFileValue(0)->text(), employees.at(2));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("You are at the LAST Employee of this Department."), 64, kPayrollDataTitle);
            f->cmdPosition_Click(0);
        }
        QCOMPARE(f->txtFileValue(0)->text(), employees.at(2));
        f->cmdPosition_Click(1);
        f->cmdPosition_Click(1);
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("You are at the FIRST Employee of this Department."), 64, kPayrollDataTitle);
            f->cmdPosition_Click(1);
        }
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("1 of 3"));
        m_host->unload(QStringLiteral("frmPayrollData"));

        FakeMessages messages;
        messages.expect(QStringLiteral("There are no registered employees for this department."), 0, kPayrollDataTitle);
        // The refusal comes while the window is loading, so show() yields no editor and open()
        // returns null. The message has to be scripted before the call.
        QVERIFY(!open(QStringLiteral("NOBODY"), QStringLiteral("1")));
    }

    // An inactive loan is listed only with View All ticked, at the next reload.
    void viewAllShowsInactiveLoans()
    {
        const QString empnum = addEmployee();
        addEntry(empnum, 1, "6000", "500");
        addEntry(empnum, 1, "3000", "300", "0", "0");
        frmPayrollData *f = open(empnum);
        frmStandingItems *loans = f->storeTab(1);
        QCOMPARE(loans->mshList(0)->model()->rowCount(), 1);
        // Ticking the box changes nothing by itself: the list keeps one row until button 2 reads
        // it again, and then shows two.
        loans->chkFileValue(2)->click();
        QCOMPARE(loans->mshList(0)->model()->rowCount(), 1);
        loans->cmdFileValue_Click(2);
        QCOMPARE(loans->mshList(0)->model()->rowCount(), 2);
        // A list without entries is switched off, so there is no row to click on a tab that has
        // nothing.
        QCOMPARE(f->storeTab(2)->mshList(0)->isEnabled(), false);
    }

    // The ledger: the amount paid before the program, the posted collections by date, the unposted one
    // last; the running balance; an empty ledger; and closing hands back to its opener.
    void ledgerRowsAndBalances()
    {
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, 1, "6000", "500", "1000");
        // The collections are added out of date order, 31 January, 15 February and 15 January, so
        // the order checked below can only come from the procedure.
        addCollection(key, empnum, QDate(2024, 1, 31), "500", "A");
        addCollection(key, empnum, QDate(2024, 2, 15), "500", "P");
        addCollection(key, empnum, QDate(2024, 1, 15), "500", "A");
        const Rowset rows = d().call(QStringLiteral("sp_GetEmployeeLoanLedger"), {empnum, "601", key});
        // Three collections and one opening line for the 1000 paid before.
        QCOMPARE(rows.size(), 4);
        QStringList lines;
        // Columns 6, 7 and 9 hold the status, the amount and the note. Both January lines read
        // alike, so the date of row 1 is checked separately to prove the order.
        for (int r = 0; r < rows.size(); ++r)
            lines << rows.text(r, 6) + u' ' + rows.amount(r, 7).toString(2) + u' ' + rows.text(r, 9);
        QCOMPARE(lines, (QStringList{"A 1000.00 PAID BEFORE THE FIRST POSTING", "A 500.00 ", "A 500.00 ", "P 500.00 UNPOSTED"}));
        QCOMPARE(rows.date(1, 4), QDate(2024, 1, 15));
        QCOMPARE(rows.amount(0, 8).toString(2), QStringLiteral("6000.00"));
        // The loan amount stands on the first line only; repeated on each line it would be counted
        // several times in a total.
        QVERIFY(rows.text(1, 8).isEmpty());

        // Opened from the editor, which hides; the window shows the balances; closing shows the editor.
        frmPayrollData *f = open(empnum);
        frmStandingItems *loans = f->storeTab(1);
        clickRow(loans->mshList(0), 0);
        loans->cmdFileValue_Click(4);
        QVERIFY(!f->isVisible());
        auto *ledger = qobject_cast<frmLedger *>(m_host->form(QStringLiteral("frmLedger")));
        QVERIFY(ledger);
        QCOMPARE(ledger->windowTitle(), QStringLiteral("Loan Ledger"));
        QCOMPARE(ledger->txtFileValue(0)->text(), QStringLiteral("6,000.00"));
        QCOMPARE(ledger->mshList()->item(1, 1)->text(), empnum);
        QCOMPARE(ledger->mshList()->item(1, 4)->text(), QStringLiteral("01/15/2024"));
        // Each balance is the one above less the line's amount: 6000 less 1000 is 5000, less 500
        // is 4,500.00 on row 1. Rows 2 and 3 take it to 4,000.00 and 3,500.00, so the unposted
        // collection counts as well.
        QCOMPARE(ledger->mshList()->item(1, 10)->text(), QStringLiteral("4,500.00"));
        QCOMPARE(ledger->mshList()->item(3, 10)->text(), QStringLiteral("3,500.00"));
        QCOMPARE(ledger->txtFileValue(1)->text(), QStringLiteral("3,500.00"));
        QCOMPARE(ledger->lblName()->text(), QStringLiteral("DELA CRUZ, JUAN S."));
        // The window and the printed ledger list the same lines on the same dates: the opening line is
        // dated when the loan was granted on both.
        QCOMPARE(ledger->mshList()->item(0, 4)->text(), QStringLiteral("01/02/2024"));
        // The printed ledger gets the same employee, code and entry key as the window, so any
        // difference between the two lies in how they list the lines.
        const auto printed = reporting::ReportDocument::open(
            d(), QStringLiteral(PAYROLL_SOURCE_DIR "/reports/LoanLedger.RPT"),
            {empnum, QStringLiteral("601"), QStringLiteral("DELA CRUZ, JUAN S."), key}, reporting::ReportContext());
        QCOMPARE(printed->rows().size(), ledger->mshList()->rowCount());
        const QString dump = printed->textDump();
        for (int r = 0; r < printed->rows().size(); ++r) {
            const QString date = ledger->mshList()->item(r, 4)->text();
            QCOMPARE(printed->rows().date(r, QStringLiteral("PayrollDate")).toString(QStringLiteral("MM/dd/yyyy")), date);
            // Looks for the date in the printed text too, as the end of a line, because a correct
            // row in the data could still be printed with another date or not at all.
            QVERIFY2(dump.contains(QStringLiteral(" T %1\n").arg(date)), qPrintable(date));
        }
        // Re-read on activation: a collection deleted meanwhile is gone.
        d().query(QStringLiteral("DELETE FROM tbhStorePayment WHERE SequenceNum = ?"), {key.toLongLong()});
        // The opening line comes from this column, so it has to be zeroed along with deleting the
        // payments before the ledger counts as empty.
        d().query(QStringLiteral("UPDATE tbpEmployeeStore SET OpeningPaid = 0 WHERE SequenceNum = ?"), {key.toLongLong()});
        ledger->LoadLedger();
        // An empty ledger still shows one line, with balances of .00. Amounts below one are
        // written without a leading zero.
        QCOMPARE(ledger->mshList()->rowCount(), 1);
        QCOMPARE(ledger->txtFileValue(0)->text(), QStringLiteral(".00"));
        QCOMPARE(ledger->mshList()->item(0, 10)->text(), QStringLiteral(".00"));
        m_host->unload(QStringLiteral("frmLedger"));
        QVERIFY(f->isVisible());
    }

    void ledgerHandsBack_data()
    {
        // The first column is the opener's name as the ledger receives it, the second the window
        // expected afterwards. Capitals do not matter, so FRMINSURANCES opens frmInsurances; an
        // empty name or one that is not an opener of the ledger opens nothing.
        QTest::addColumn<QString>("formName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("loans") << "frmLoans" << "frmLoans";
        QTest::newRow("capitals") << "FRMINSURANCES" << "frmInsurances";
        QTest::newRow("mixed") << "FrmOtherDeductions" << "frmOtherDeductions";
        QTest::newRow("earnings") << "frmotherearnings" << "frmOtherEarnings";
        QTest::newRow("editor") << "FRMPAYROLLDATA" << "frmPayrollData";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("other") << "frmEmployeeFile" << "";
    }

    void ledgerHandsBack()
    {
        QFETCH(QString, formName);
        QFETCH(QString, shown);
        const QString empnum = addEmployee();
        // Which window comes back depends on the data row, so each candidate gets its mode and key
        // beforehand. Without them the reopened window would have no employee to load.
        for (const QString &name : {QStringLiteral("frmLoans"), QStringLiteral("frmInsurances"),
                                    QStringLiteral("frmOtherDeductions"), QStringLiteral("frmOtherEarnings"),
                                    QStringLiteral("frmPayrollData")}) {
            m_host->properties(name).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
            m_host->properties(name).set(QStringLiteral("ModeKey"), empnum);
        }
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmLedger"));
        p.set(QStringLiteral("EmpNum"), empnum);
        p.set(QStringLiteral("Code"), QStringLiteral("601"));
        p.set(QStringLiteral("RefNum"), QString());
        p.set(QStringLiteral("formName"), formName);
        m_host->show(QStringLiteral("frmLedger"));
        m_host->unload(QStringLiteral("frmLedger"));
        QStringList loaded = m_host->loadedForms();
        // Compares the whole list of loaded windows, so the ledger must be gone and nothing may
        // open beside the expected window.
        QCOMPARE(loaded, shown.isEmpty() ? QStringList{} : QStringList{shown});
    }

    // The viewer: the profile, the tree of the employee's items, "No records found..." without any,
    // the walk of a department and all employees loaded twice with the same result.
    void viewerTreeAndModes()
    {
        const QString department = QStringLiteral("V%1").arg(m_next);
        const QString first = addEmployee(department, QStringLiteral("ABAD"));
        const QString second = addEmployee(department, QStringLiteral("BAUTISTA"));
        addEntry(first, 1, "6000", "500");
        addEntry(first, 4, "1000", "100");
        addEntry(first, 4, "1000", "100"); // the same kind, code and amortization again: shown too
        d().execute(QStringLiteral("INSERT INTO tbcPayCycle (Code, Description) VALUES ('VSM', 'Semi-Monthly Viewer')"));
        d().execute(QStringLiteral("UPDATE tbcMaster SET SalarySchemeCode = 'VSM' WHERE Empnum = ?"), {first});
        // Made again after the pay cycle is added, so that no list read before the insert can hide
        // the new description from the viewer.
        gPayrollBuild = std::make_unique<clsPayrollBuild>();
        m_host->properties(QStringLiteral("frmBuildCentral")).set(QStringLiteral("ViewMode"), QStringLiteral("1"));
        m_host->properties(QStringLiteral("frmBuildCentral")).set(QStringLiteral("ModeKey"), department);
        auto *v = qobject_cast<frmBuildCentral *>(m_host->show(QStringLiteral("frmBuildCentral")));
        QVERIFY(v);
        QCOMPARE(v->windowTitle(), QStringLiteral("Payroll Build Central"));
        QCOMPARE(v->txtPointer()->text(), QStringLiteral("1 of 2"));
        QCOMPARE(v->txtFileValue(2)->text(), QStringLiteral("Semi-Monthly Viewer")); // the pay cycle
        QTreeWidget *tree = v->trvFileValue();
        QCOMPARE(tree->topLevelItemCount(), 1);
        QTreeWidgetItem *root = tree->topLevelItem(0);
        QCOMPARE(root->text(0), QStringLiteral("Payroll Data"));
        QVERIFY(root->isExpanded());
        QCOMPARE(root->childCount(), 5);
        QStringList kinds;
        for (int i = 0; i < 5; ++i)
            kinds << root->child(i)->text(0) + u':' + QString::number(root->child(i)->childCount());
        // The five groups appear whether or not they hold items, so an empty one reads as 0
        // instead of being missing. The two identical deductions count as two.
        QCOMPARE(kinds, (QStringList{"LOANS:1", "INSURANCE:0", "EARNINGS:0", "DEDUCTIONS:2", "UNKNOWN:0"}));
        // An item's key is made of its group, code and amortization, as the loan's LOANS601500.00
        // below shows. Two deductions of 404 at 100 would share one key, so something must set
        // them apart or one would hide the other.
        QVERIFY(root->child(3)->child(0)->data(0, Qt::UserRole) != root->child(3)->child(1)->data(0, Qt::UserRole));
        QVERIFY(root->child(0)->child(0)->text(0).endsWith(QStringLiteral(" (01/15/2024-12/31/2024)")));
        QCOMPARE(root->child(0)->child(0)->data(0, Qt::UserRole).toString(), QStringLiteral("LOANS601500.00"));

        // F4 steps to the next employee, as the navigator's button does. BAUTISTA has no items, so
        // the tree falls back to its single notice line.
        QTest::keyClick(v->txtFileValue(0), Qt::Key_F4);
        QCOMPARE(v->txtFileValue(0)->text(), second);
        QCOMPARE(v->txtPointer()->text(), QStringLiteral("2 of 2"));
        QCOMPARE(tree->topLevelItem(0)->text(0), QStringLiteral("No records found for this employee..."));
        QVERIFY(!tree->topLevelItem(0)->isSelected());
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("You are at the LAST Employee of this Department."), 64,
                            QStringLiteral("Employee PayrollDataEntry"));
            QTest::keyClick(v->txtFileValue(0), Qt::Key_F4);
        }
        QCOMPARE(v->txtFileValue(0)->text(), second);

        // All employees: the dispatcher loads it and runs its load again; the second load ends where
        // the first did.
        m_host->unload(QStringLiteral("frmBuildCentral"));
        m_host->properties(QStringLiteral("frmBuildCentral")).set(QStringLiteral("ViewMode"), QStringLiteral("2"));
        m_host->properties(QStringLiteral("frmBuildCentral")).set(QStringLiteral("ModeKey"), QString());
        v = qobject_cast<frmBuildCentral *>(m_host->show(QStringLiteral("frmBuildCentral")));
        const QString once = v->txtFileValue(0)->text() + v->txtPointer()->text();
        // Runs the load a second time on a window that is already filled. A position or list
        // carried over from the first load would show as another employee or another count.
        v->formLoad();
        QCOMPARE(v->txtFileValue(0)->text() + v->txtPointer()->text(), once);
        QVERIFY(v->txtPointer()->text().startsWith(QStringLiteral("1 of ")));
        // The detail boxes are read-only validated boxes.
        QVERIFY(v->detailBox(QStringLiteral("txtAmortization"))->Locked());
        QCOMPARE(v->detailBox(QStringLiteral("txtAmortization"))->DecimalPrecision(), 2);
    }

    // F9, F10 and F11 run the viewer's three commands; Ctrl+E and Ctrl+D the editor's two.
    void commandKeys()
    {
        QStringList run;
        ui::setMenuCommandRunner([&run](const QString &key) { run << key; });
        const QString empnum = addEmployee();
        m_host->properties(QStringLiteral("frmBuildCentral")).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        m_host->properties(QStringLiteral("frmBuildCentral")).set(QStringLiteral("ModeKey"), empnum);
        auto *v = qobject_cast<frmBuildCentral *>(m_host->show(QStringLiteral("frmBuildCentral")));
        QVERIFY(!v->fmePointer()->isVisibleTo(v));
        // Five keys are pressed but only three have a command here; F12 and F3 must add nothing to
        // the list.
        for (Qt::Key key : {Qt::Key_F9, Qt::Key_F10, Qt::Key_F11, Qt::Key_F12, Qt::Key_F3})
            QTest::keyClick(v->txtFileValue(0), key);
        frmPayrollData *f = open(empnum);
        QTest::keyClick(f->cmdExit(), Qt::Key_E, Qt::ControlModifier);
        QTest::keyClick(f->cmdExit(), Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(f->cmdExit(), Qt::Key_PageDown, Qt::ControlModifier); // no navigator: nothing
        // The whole list is compared in order, so a key that ran twice, ran the wrong command or
        // ran one it should not have would show.
        QCOMPARE(run, (QStringList{"keyEmployeesDataIndividual", "keyEmployeesDataDepartment", "keyEmployeesDataA2Z",
                                   "keyPayrollData", "keyPayrollDataDepartment"}));
    }
};

QTEST_MAIN(FrmPayrollDataTest)
#include "frmpayrolldata_dbtest.moc"
