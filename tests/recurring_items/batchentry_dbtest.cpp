// The tabular sheet and the batch entry on a real database: which entries the sheet lists for a
// code and two dates, a save of listed and added rows (keys, department and paid-to-date kept), a
// refused row that leaves every row unsaved, a lock placed after the sheet opened, the payslip-file
// rights, and the batch entry's scope and its one-transaction run.

#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "recurring_items/frmearndeducttabularentry.h"
#include "recurring_items/frmotherearndeductentry.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

// The two form names are the keys under which the form host registers, shows and unloads the
// forms. The other two strings must match the forms' own text to the letter, because the expected
// messages are compared with them.
const QString kSheetName = QStringLiteral("frmEarnDeductTabularEntry");
const QString kBatchName = QStringLiteral("frmOtherEarnDeductEntry");
const QString kBatch = QStringLiteral("Other Earning/Deduction Entry");
const QString kConfirm = QStringLiteral("Are you sure you want to save the changes?");

} // namespace

// Each test seeds rows through the helpers, opens a form through the host, works its controls as a
// clerk would, and then reads the tables back with plain SQL. Expected message boxes are queued
// before a click, since the click raises them. One database serves the whole run while forms and
// session settings are rebuilt for each test, so rows outlive the test that made them: a test
// either uses a code of its own or first deletes the rows of the code it counts.
class BatchEntryTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // The host is built on a raw pointer to this area, so the area is declared first; members are
    // destroyed in reverse order, and the host then goes before it.
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;
    // Not reset between tests: the employees stay in the shared database, so a number used twice
    // would mix the rows of two tests.
    int m_next = 0;

    // Valid from initTestCase to cleanupTestCase, the span in which the database object exists.
    db::Db &d() { return m_db->db(); }

    // Inserts an employee straight into the master table and returns the number. The defaults
    // describe one the batch entry counts as active; status "2" makes one it leaves out. Last and
    // first names are alike for all but the number, so sorting by name gives the order of
    // creation, which the list comparisons rely on.
    QString addEmployee(const QString &department, const QString &group = QStringLiteral("R"),
                        const QString &type = QStringLiteral("V"), const QString &status = QStringLiteral("1"))
    {
        // The counter goes up first and is padded with zeros to four digits, so the first employee
        // is B0001 and the tenth B0010. Without the padding B10 would sort before B2.
        const QString empnum = QStringLiteral("B%1").arg(++m_next, 4, 10, QLatin1Char('0'));
        d().query(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, "
                                 "DepartmentCode, ReportGroupCode, EmploymentTypeCode, EmployeeStatusCode) "
                                 "VALUES (?, 'LIM', ?, 'S', ?, ?, ?, ?, ?)"),
                  {empnum, QStringLiteral("LEA ") + empnum, QStringLiteral("LIM, LEA ") + empnum, department, group,
                   type, status});
        return empnum;
    }

    // Stores an entry through the save procedure instead of a plain INSERT, and returns its key,
    // the first cell of the result. The arguments go by position. By default it is 600 in 3
    // payments of 200 with the remark "first", which later checks read to see that a row was left
    // alone. An empty end date makes it open-ended.
    QString addEntry(const QString &empnum, const QString &code, const QString &start, const QString &end,
                     const char *amount = "600", const char *paid = "0", const QString &pDateStart = QString())
    {
        return d().call(QStringLiteral("sp_SaveEmployeeStore"),
                        {empnum, code, start, end, "05/01/2025", amount, "3", "200", "first", "1", "R-1", pDateStart,
                         "", paid, "CLERK", "0"})
            .text(0, 0);
    }

    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }

    // Needs a query that returns one row, as COUNT(*) does even when nothing matches; there is no
    // guard for an empty result as in text().
    qint64 count(const QString &sql, const db::Values &values = {})
    {
        return d().query(sql, values, {col("v", ColumnType::Integer)}).integer(0, 0);
    }

    // Fills in the form's properties before showing it, because the sheet takes its code and type
    // from them while it opens. The description is the name the sheet puts into its refusals,
    // hence "Canteen" in the expected messages.
    frmEarnDeductTabularEntry *openSheet(const QString &code, const QString &type = QStringLiteral("D"))
    {
        ui::FormProperties &p = m_host->properties(kSheetName);
        p.set(QStringLiteral("FormType"), type);
        p.set(QStringLiteral("Code"), code);
        p.set(QStringLiteral("Description"), QStringLiteral("Canteen"));
        return qobject_cast<frmEarnDeductTabularEntry *>(m_host->show(kSheetName));
    }

    // Calls the list procedure without the form and reduces each row to employee and start date,
    // columns 0 and 6, for example "B0001/06/15/2025". Row order is kept, so a comparison checks
    // the sorting too.
    QStringList listed(const QString &code, const QString &applicable, const QString &input)
    {
        const Rowset r = d().call(QStringLiteral("sp_GetDeductionStore"), {code, applicable, input, "CLERK"});
        QStringList out;
        for (int i = 0; i < r.size(); ++i)
            out << r.text(i, 0) + QLatin1Char('/') + r.text(i, 6);
        return out;
    }

private slots:
    void initTestCase()
    {
        // Comes first, before anything touches a database.
        REQUIRE_TEST_DATABASE();
        // The procedures are registered before the helpers call them by name, and the tables are
        // migrated before the first insert.
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        // CLERK gets the departments NURS and LAB with any report group. An employee in ER is
        // therefore outside the sheet's list. The batch tests nevertheless expect entries for
        // SURG, which has no row here.
        d().query(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode) VALUES "
                                 "('CLERK', 'NURS', '*'), ('CLERK', 'LAB', '*')"));
    }

    // Runs before each test, and before each data row of a data-driven one, so no form or setting
    // carries over.
    void init()
    {
        gUserCode = QStringLiteral("CLERK");
        gPayrollBuild = std::make_unique<clsPayrollBuild>();
        // Drops the settings of the test before; the lines below then fill in the current payroll
        // date, 06/15/2025, in the first half of the month. The expected dates and messages depend
        // on these values.
        gCompanySetup.release();
        gCompanySetup->PayrollDate = QStringLiteral("06/15/2025");
        gCompanySetup->PayrollDate2 = QStringLiteral("06/30/2025");
        gCompanySetup->IsFirstHalf = QStringLiteral("True");
        gCompanySetup->IsSameHalf = QStringLiteral("False");
        // Clears the payslip-file option that two of the tests switch on; left on, it would bring
        // rights and locks into tests that do not set them up.
        gPayrollSetup.release();
        m_area = std::make_unique<QMdiArea>();
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        // Both forms must be registered with the new host before a test can show them by name.
        frmEarnDeductTabularEntry::registerWith(*m_host);
        frmOtherEarnDeductEntry::registerWith(*m_host);
    }

    // Takes things down in the reverse order of init: the host goes before the area it was built
    // on.
    void cleanup()
    {
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        gPayrollSetup.release();
    }

    // The database goes once, after the last test, and not in cleanup, where the tests that follow
    // would lose it.
    void cleanupTestCase() { m_db.reset(); }

    // The entries of a code in force on the applicable date (an ended one too while a balance is
    // left, a later start too), the ones put in for the input date, by name; not another code's,
    // nor an employee outside the user's departments. Columns in the sheet's order.
    void sheetList()
    {
        const QString code = QStringLiteral("405");
        const QString a = addEmployee("NURS");
        const QString b = addEmployee("LAB");
        const QString c = addEmployee("NURS", "R", "V", "2");
        const QString outside = addEmployee("ER");
        addEntry(a, code, "06/15/2025", "07/31/2025");
        addEntry(b, code, "07/15/2025", "", "0");                   // later start, open-ended
        addEntry(c, code, "01/15/2025", "03/31/2025", "600", "600"); // ended and paid
        const QString owing = addEmployee("LAB");
        addEntry(owing, code, "01/15/2025", "03/31/2025", "600", "400"); // ended with a balance
        const QString oneOff = addEmployee("NURS");
        // Ended and fully paid, like the entry of c, so the applicable date alone does not bring
        // it in. Its last argument, 05/31/2025, is the date it was put in for, and that is what
        // the second call below asks for.
        addEntry(oneOff, code, "05/31/2025", "05/31/2025", "600", "600", "05/31/2025");
        addEntry(outside, code, "06/15/2025", "");
        addEntry(a, QStringLiteral("404"), "06/15/2025", "");

        // With 06/15/2025 as both dates the paid entry of c and the one-off are left out, while
        // the one of 600 with 400 paid stays for its balance of 200.
        QStringList shown = listed(code, "06/15/2025", "06/15/2025");
        QCOMPARE(shown, (QStringList{a + "/06/15/2025", b + "/07/15/2025", owing + "/01/15/2025"}));
        // Changing just the input date to 05/31/2025 adds the one-off. The other three stay, since
        // the applicable date is the same.
        shown = listed(code, "06/15/2025", "05/31/2025");
        QCOMPARE(shown, (QStringList{a + "/06/15/2025", b + "/07/15/2025", owing + "/01/15/2025",
                                     oneOff + "/05/31/2025"}));
        // An empty input date is accepted too, and row 0 is still the entry of a. The checks pin
        // column positions, because the sheet reads these cells by index.
        const Rowset row = d().call(QStringLiteral("sp_GetDeductionStore"), {code, "06/15/2025", "", "CLERK"});
        QCOMPARE(row.columnCount(), 16);
        QCOMPARE(row.text(0, 1), "LIM, LEA " + a);
        QCOMPARE(row.amount(0, 2), *core::Decimal::parse(u"600"));
        QCOMPARE(row.text(0, 9), QStringLiteral("1"));
        QCOMPARE(row.text(0, 11), QStringLiteral("1"));
        QVERIFY(!row.text(0, 12).isEmpty());

        // The sheet shows them with their totals.
        frmEarnDeductTabularEntry *f = openSheet(code);
        // The same three entries as in the first call above. The total of 600.00 equals three
        // amortizations of 200.00; the amounts would come to 600 + 0 + 600 = 1,200.00.
        QCOMPARE(f->model()->rowCount(), 3);
        QCOMPARE(f->model()->text(0, 2), QStringLiteral("600.00"));
        QCOMPARE(f->txtTotal(0)->text(), QStringLiteral("600.00"));
        QCOMPARE(f->model()->text(2, 4), QStringLiteral("200.00"));
    }

    // Save: a listed row updates its entry under its key (its department and the paid-to-date the
    // database holds now kept, though a collection was posted while the sheet stood open), an added
    // row becomes a new entry with a key of its own; the sheet then shows both.
    void saveListedAndAddedRows()
    {
        const QString code = QStringLiteral("309");
        const QString a = addEmployee("NURS");
        const QString b = addEmployee("NURS");
        const QString key = addEntry(a, code, "06/15/2025", "07/31/2025", "600", "100");
        // The entry is moved to LAB while its employee stays in NURS. A save that took the
        // department from the employee again would put NURS back, and the check below would show
        // it.
        d().query(QStringLiteral("UPDATE tbpEmployeeStore SET DepartmentCode = 'LAB' WHERE SequenceNum = ?"),
                  {key.toLongLong()});
        frmEarnDeductTabularEntry *f = openSheet(code);
        QCOMPARE(f->model()->rowCount(), 1);
        // Collected meanwhile by an accumulation.
        d().query(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount, "
                                 "Status) VALUES (?, '2025-06-15', ?, ?, '2025-06-15', 200, 'A')"),
                  {key.toLongLong(), a, code});
        // The 100 paid at the start plus the 200 just collected. The open sheet was loaded before
        // this, so writing back what it had loaded would undo the collection.
        d().query(QStringLiteral("UPDATE tbpEmployeeStore SET AmountPaid = 300 WHERE SequenceNum = ?"), {key.toLongLong()});

        // Cell 8 holds the remarks. Changing it marks the listed row as one to save.
        f->model()->setText(0, 8, "changed");
        // Cells go in the sheet's column order: number, name, amount, payments, amortization, date
        // granted, start, end, remarks and so on. The last four stay blank in an added row, which
        // has no stored entry behind it yet.
        f->model()->appendRow({b, "LIM, LEA", "900.00", "3", "300.00", "", "06/30/2025", "07/31/2025", "new", "1", "N-1",
                               "", "", "", ""});
        // Expectations are queued in the order the boxes appear, with the answer to a question as
        // the last argument. The object must exist before the click.
        FakeMessages messages;
        messages.expect(kConfirm, ui::vbYesNo, "Vantorin Program", ui::vbYes);
        messages.expect("Data files are successfully updated!", ui::vbOKOnly, "Information");
        f->cmdFileValue_Click(1);

        // One updated and one inserted. Three would mean that the listed row had been stored a
        // second time instead of under its key.
        QCOMPARE(count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = ?", {code}), 2);
        QCOMPARE(text("SELECT Remarks || '|' || DepartmentCode FROM tbpEmployeeStore WHERE SequenceNum = ?",
                      {key.toLongLong()}),
                 QStringLiteral("changed|LAB"));
        // The paid amount keeps the 300 posted meanwhile, and the opening amount keeps the 100 the
        // entry was created with, so the save touches neither.
        const Rowset paid = d().query(QStringLiteral("SELECT AmountPaid, OpeningPaid FROM tbpEmployeeStore WHERE "
                                                     "SequenceNum = ?"),
                                      {key.toLongLong()},
                                      {col("a", ColumnType::Numeric), col("o", ColumnType::Numeric)});
        QCOMPARE(paid.amount(0, 0), *core::Decimal::parse(u"300"));
        QCOMPARE(paid.amount(0, 1), *core::Decimal::parse(u"100"));
        QCOMPARE(text("SELECT CAST(DateGranted AS TEXT) FROM tbpEmployeeStore WHERE Empnum = ? AND Code = ?", {b, code}),
                 QString());
        QCOMPARE(text("SELECT RefNum FROM tbpEmployeeStore WHERE Empnum = ? AND Code = ?", {b, code}),
                 QStringLiteral("N-1"));
        // Both rows are there after the save, with b second, as its number and so its name sorts
        // after that of a.
        QCOMPARE(f->model()->rowCount(), 2);
        QCOMPARE(f->model()->text(1, 0), b);
    }

    // A row refused (a negative amount: the bound every stored amount is held to) leaves every row
    // unsaved, the one before it included; the sheet keeps its rows.
    void refusedRowSavesNothing()
    {
        const QString code = QStringLiteral("320");
        const QString a = addEmployee("NURS");
        const QString b = addEmployee("NURS");
        addEntry(a, code, "06/15/2025", "07/31/2025");
        frmEarnDeductTabularEntry *f = openSheet(code);
        // A good edit stands in the row before the bad one. If rows were committed one at a time,
        // this remark would already be stored when the second row is refused.
        f->model()->setText(0, 8, "edited");
        f->model()->appendRow({b, "LIM, LEA", "-900.00", "3", "300.00", "", "06/30/2025", "07/31/2025", "", "1", "",
                               "", "", "", ""});
        FakeMessages messages;
        messages.expect(kConfirm, ui::vbYesNo, "Vantorin Program", ui::vbYes);
        // The message names the employee and the amount as typed, so the clerk can find the row.
        // The question comes before it: the refusal arises during the save.
        messages.expect("ERROR: Employee # " + b + ": Amount is negative: -900.00\r\nPlease try again.",
                        ui::vbOKOnly | ui::vbCritical, "ERROR!");
        f->cmdFileValue_Click(1);
        QCOMPARE(text("SELECT Remarks FROM tbpEmployeeStore WHERE Empnum = ? AND Code = ?", {a, code}),
                 QStringLiteral("first"));
        QCOMPARE(count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?", {b}), 0);
        // Both rows and the save button stay available, so the clerk can correct the amount and
        // save again without retyping.
        QCOMPARE(f->model()->rowCount(), 2);
        QVERIFY(f->cmdFileValue(1)->isEnabled());
    }

    // With the payslip-file option: the rights as the table holds them, and a lock placed by the
    // data-entry status window after the sheet opened refuses the save.
    void rightsAndLockAfterOpening()
    {
        const QString code = QStringLiteral("308");
        // Rights and locks count once this option is on; init has cleared it, so it is set before
        // any sheet is opened.
        gPayrollSetup->setDataEntryPerReportGroupAndPayslipFile(QStringLiteral("1"));
        const QString a = addEmployee("NURS");
        addEntry(a, code, "06/15/2025", "07/31/2025");
        // No rights rows at all means no restriction. As soon as there are some, the code must be
        // among them: alone or beside 409 it is allowed, while 409 alone refuses it.
        const struct {
            QStringList files;
            bool allowed;
        } cases[] = {{{}, true}, {{code}, true}, {{code, QStringLiteral("409")}, true}, {{QStringLiteral("409")}, false}};
        for (const auto &c : cases) {
            d().query(QStringLiteral("DELETE FROM tbcPayslipFileRights WHERE Empnum = 'CLERK'"));
            for (const QString &file : c.files)
                d().query(QStringLiteral("INSERT INTO tbcPayslipFileRights (Empnum, DepartmentCode, ReportGroupCode, "
                                         "PayslipFile) VALUES ('CLERK', '*', '*', ?)"),
                          {file});
            // A new object for each case, so an allowed case starts with no message expected and a
            // refused one with exactly its own.
            FakeMessages messages;
            if (!c.allowed)
                messages.expect("You are not allowed to enter data for Canteen.", ui::vbOKOnly | ui::vbExclamation,
                                "Message");
            ui::FormProperties &p = m_host->properties(kSheetName);
            p.set(QStringLiteral("FormType"), QStringLiteral("D"));
            p.set(QStringLiteral("Code"), code);
            p.set(QStringLiteral("Description"), QStringLiteral("Canteen"));
            // The host is asked to hide the sheet, not to show it, and the access flag is read
            // from the properties right after. The form is then unloaded so that the next case
            // checks the rights afresh.
            m_host->hide(kSheetName);
            QCOMPARE(p.value(QStringLiteral("blnCanAccessAll")).toBool(), c.allowed);
            m_host->unload(kSheetName);
        }

        // The last case left a right to 409 alone, which would refuse the sheet opened next.
        d().query(QStringLiteral("DELETE FROM tbcPayslipFileRights WHERE Empnum = 'CLERK'"));
        frmEarnDeductTabularEntry *f = openSheet(code);
        QVERIFY(f->cmdFileValue(3)->isEnabled());
        // The lock is placed for this payroll date and code by another user, after the sheet has
        // opened with its button enabled. The save therefore has to look at the lock again and not
        // trust what it saw on opening.
        QCOMPARE(d().exec(QStringLiteral("lock.insert"), {"06/15/2025", code, "SUPER"}), 1);
        f->model()->setText(0, 8, "late");
        FakeMessages messages;
        // No confirmation is queued before this message: the lock is checked before the clerk is
        // asked to save.
        messages.expect("Canteen is already locked. If you wish to update Canteen please contact payroll master.",
                        ui::vbOKOnly | ui::vbExclamation, "Message");
        f->cmdFileValue_Click(1);
        QCOMPARE(text("SELECT Remarks FROM tbpEmployeeStore WHERE Empnum = ? AND Code = ?", {a, code}),
                 QStringLiteral("first"));
        QVERIFY(!f->cmdFileValue(3)->isEnabled());
    }

    // A save rewrites the encoder and the time of the rows the clerk changed; a listed row left as it
    // was keeps who entered it and when.
    void saveRewritesChangedRowsOnly()
    {
        const QString code = QStringLiteral("404");
        // sheetList stores an entry under 404 as well; left in place it would upset the row count
        // and the row numbers below.
        d().query(QStringLiteral("DELETE FROM tbpEmployeeStore WHERE Code = ?"), {code});
        const QString a = addEmployee("NURS");
        const QString b = addEmployee("NURS");
        addEntry(a, code, "06/15/2025", "07/31/2025");
        addEntry(b, code, "06/15/2025", "07/31/2025");
        // Both rows get another user and a time in 2020, so that a rewrite shows in either column
        // whenever the test runs.
        d().query(QStringLiteral("UPDATE tbpEmployeeStore SET UserID = 'EARLIER', UpdatedAt = ? WHERE Code = ?"),
                  {QDateTime(QDate(2020, 1, 2), QTime(8, 0)), code});
        frmEarnDeductTabularEntry *f = openSheet(code);
        QCOMPARE(f->model()->rowCount(), 2);
        // Finds the row of a by its number instead of assuming that it comes first.
        const int changed = f->model()->text(0, 0) == a ? 0 : 1;
        f->model()->setText(changed, 8, "changed");
        FakeMessages messages;
        messages.expect(kConfirm, ui::vbYesNo, "Vantorin Program", ui::vbYes);
        messages.expect("Data files are successfully updated!", ui::vbOKOnly, "Information");
        f->cmdFileValue_Click(1);
        QCOMPARE(text("SELECT Remarks || '|' || UserID FROM tbpEmployeeStore WHERE Empnum = ? AND Code = ?", {a, code}),
                 QStringLiteral("changed|CLERK"));
        QCOMPARE(text("SELECT Remarks || '|' || UserID FROM tbpEmployeeStore WHERE Empnum = ? AND Code = ?", {b, code}),
                 QStringLiteral("first|EARLIER"));
        // One row still has its 2020 time, the untouched one; the changed row now has the time of
        // the save. Two would mean the time was not renewed, none that both rows were rewritten.
        QCOMPARE(count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = ? AND UpdatedAt < ?", {code, QDate(2021, 1, 1)}),
                 1);
    }

    // With the payslip-file option the batch entry keeps to the user's rights to the code and to its
    // lock, as the sheet does: refused with the sheet's messages, nothing stored.
    void batchEntryKeepsToRightsAndLock()
    {
        const QString code = QStringLiteral("103");
        gPayrollSetup->setDataEntryPerReportGroupAndPayslipFile(QStringLiteral("1"));
        d().query(QStringLiteral("DELETE FROM tbpEmployeeStore WHERE Code = ?"), {code});
        // Gives the batch at least one employee to store for, so the count of 0 at the end comes
        // from the refusals and not from an empty scope.
        addEmployee("NURS");
        m_host->show(kBatchName);
        auto *f = qobject_cast<frmOtherEarnDeductEntry *>(m_host->form(kBatchName));
        f->txtFileValue(4)->setText(code);
        f->txtAmount()->setText("50");
        d().query(QStringLiteral("INSERT INTO tbcPayslipFileRights (Empnum, DepartmentCode, ReportGroupCode, PayslipFile) "
                                 "VALUES ('CLERK', '*', '*', '409')"));
        {
            // Any message is accepted and then examined. Exactly one shown means the refusal came
            // before the confirmation question.
            FakeMessages messages;
            messages.expectAny();
            f->cmdFileValue_Click();
            QCOMPARE(messages.shown().size(), 1);
            QVERIFY(messages.shown().at(0).prompt.startsWith(QStringLiteral("You are not allowed to enter data for ")));
        }
        // With the rights row gone, the lock is the one obstacle left for the second click, which
        // uses the same open form and the same fields.
        d().query(QStringLiteral("DELETE FROM tbcPayslipFileRights WHERE Empnum = 'CLERK'"));
        QCOMPARE(d().exec(QStringLiteral("lock.insert"), {"06/15/2025", code, "SUPER"}), 1);
        {
            FakeMessages messages;
            messages.expectAny();
            f->cmdFileValue_Click();
            QCOMPARE(messages.shown().size(), 1);
            QVERIFY(messages.shown().at(0).prompt.contains(QStringLiteral(" is already locked. If you wish to update ")));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = ?", {code}), 0);
        // The lock row would stay in the shared database, and later tests use code 103 too.
        d().query(QStringLiteral("DELETE FROM tbcPayrollDataEntryStatus WHERE PayslipFile = ?"), {code});
    }

    // The batch entry gives one amount of an other earning or an other deduction: a loan or an
    // insurance code is refused naming the code, and an amount no column holds naming its limit;
    // nothing is asked or stored.
    void batchRefusesWhatItCannotGive_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("start"); // of the refusal
        // The expected start ends at the bracket because the code's description follows; the end
        // of the sentence is checked separately in the test.
        QTest::newRow("loan") << "601" << "100" << "Code 601 (";
        QTest::newRow("insurance") << "701" << "100" << "Code 701 (";
        QTest::newRow("amount no column holds") << "103" << "999999999999999"
                                                << "Amount is too large: 999999999999999. The most it can hold is "
                                                   "9,999,999,999.99.";
        // Above 0 as it would be stored: a tenth of a centavo is 0.00.
        QTest::newRow("a tenth of a centavo") << "103" << "0.001" << "Please check the amount.";
        // 0.004 rounds to 0.00 with two decimals, so it is refused although it is above zero as
        // typed.
        QTest::newRow("under half a centavo") << "103" << "0.004" << "Please check the amount.";
    }
    void batchRefusesWhatItCannotGive()
    {
        QFETCH(QString, code);
        QFETCH(QString, amount);
        QFETCH(QString, start);
        addEmployee("NURS");
        // Counted beforehand instead of expecting 0, since earlier tests and data rows may have
        // left entries of the same code.
        const qint64 before = count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = ?", {code});
        m_host->show(kBatchName);
        auto *f = qobject_cast<frmOtherEarnDeductEntry *>(m_host->form(kBatchName));
        f->txtFileValue(4)->setText(code);
        f->txtAmount()->setText(amount);
        {
            FakeMessages messages;
            messages.expectAny();
            f->cmdFileValue_Click();
            QCOMPARE(messages.shown().size(), 1);
            const QString prompt = messages.shown().at(0).prompt;
            QVERIFY2(prompt.startsWith(start), qPrintable(prompt));
            // The two refused codes share this ending. For 103 the amount is at fault, and the
            // start given in the data row already holds the message.
            if (code != u"103")
                QVERIFY2(prompt.endsWith(QStringLiteral(": this entry gives other earnings and other deductions only.")),
                         qPrintable(prompt));
        }
        QCOMPARE(count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = ?", {code}), before);
    }

    // The batch entry: the scope's active employees (department, report group, employment type;
    // "All" and "Any" send none) each get one entry of the current payroll date, in one run; a
    // second save of the same batch asks first; an empty scope saves nothing.
    void batchScope_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("expected"); // of the fixture's names
        // The test makes s1 (group R, type V), s2 (R, J), s3 (C, V) and one with status "2".
        // Department alone gives the first three, group C leaves s3 and type J leaves s2. Names
        // are listed in sorted order, as the result is sorted before the comparison.
        QTest::newRow("department") << "SURG" << "" << "" << QStringList{"s1", "s2", "s3"};
        QTest::newRow("department and group") << "SURG" << "C" << "" << QStringList{"s3"};
        QTest::newRow("department and type") << "SURG" << "" << "J" << QStringList{"s2"};
    }
    void batchScope()
    {
        QFETCH(QString, department);
        QFETCH(QString, group);
        QFETCH(QString, type);
        QFETCH(QStringList, expected);
        // Each data row runs on the same database, so the entries and employees of the row before
        // are cleared; the later counts cover all entries of 103.
        d().query(QStringLiteral("DELETE FROM tbpEmployeeStore WHERE Code = '103'"));
        d().query(QStringLiteral("DELETE FROM tbcMaster WHERE DepartmentCode = 'SURG'"));
        QHash<QString, QString> people{{"s1", addEmployee("SURG", "R", "V")},
                                       {"s2", addEmployee("SURG", "R", "J")},
                                       {"s3", addEmployee("SURG", "C", "V")},
                                       {"gone", addEmployee("SURG", "R", "V", "2")}};
        // The department survives from the first data row, so inserting it again must do nothing
        // instead of failing on the duplicate code.
        d().query(QStringLiteral("INSERT INTO tbcDepartment (Code, Description) VALUES ('SURG', 'Surgery') "
                                 "ON CONFLICT (Code) DO NOTHING"));

        m_host->show(kBatchName);
        auto *f = qobject_cast<frmOtherEarnDeductEntry *>(m_host->form(kBatchName));
        f->txtFileValue(4)->setText("103");
        // The option and the field of a criterion share their first index: 2 for department, 3 for
        // report group, 5 for employment type. The last two are left as the form opens when the
        // data row gives no value.
        f->option(2, 2)->setChecked(true);
        f->txtFileValue(2)->setText(department);
        if (!group.isEmpty()) {
            f->option(3, 2)->setChecked(true);
            f->txtFileValue(3)->setText(group);
        }
        if (!type.isEmpty()) {
            f->option(5, 2)->setChecked(true);
            f->txtFileValue(5)->setText(type);
        }
        f->txtAmount()->setText("2.5");
        {
            FakeMessages messages;
            messages.expect(kConfirm, ui::vbYesNo, kBatch, ui::vbYes);
            messages.expect("Other Earning/Deduction File has been successfully saved.", ui::vbOKOnly | ui::vbInformation,
                            kBatch);
            f->cmdFileValue_Click();
        }
        QStringList got;
        for (auto it = people.cbegin(); it != people.cend(); ++it) {
            // A batch entry is a single payment: amount and amortization are both 2.5, there is 1
            // payment, and all four dates are the payroll date. Requiring exactly one match also
            // catches an employee who was given the entry twice.
            const qint64 n = count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ? AND Code = '103' AND "
                                   "AmountGranted = 2.5 AND Amortization = 2.5 AND Payments = 1 AND Status = 1 AND "
                                   "DateStart = ? AND DateEnd = ? AND DateGranted = ? AND PDateStart = ?",
                                   {it.value(), QDate(2025, 6, 15), QDate(2025, 6, 15), QDate(2025, 6, 15),
                                    QDate(2025, 6, 15)});
            if (n == 1)
                got << it.key();
        }
        // QHash iterates in no fixed order, so the names are sorted before they are compared with
        // the expected list.
        got.sort();
        QCOMPARE(got, expected);

        // Saved again: asked first; No skips those who have one, and here that is everybody.
        {
            FakeMessages messages;
            // The fields are not filled in again: the second click relies on the first save having
            // left them as they were. For the department row the question then reads "3 of the 3
            // employees", since one arg call replaces both %1 markers.
            messages.expect(kConfirm, ui::vbYesNo, kBatch, ui::vbYes);
            messages.expect(QStringLiteral("%1 of the %1 employees already have an entry of 103 starting on 06/15/2025.\r\n"
                                           "Do you want to give them another one?")
                                .arg(expected.size()),
                            ui::vbYesNo | ui::vbQuestion, kBatch, ui::vbNo);
            messages.expect(QStringLiteral("No entry was given: the employees of the scope (%1) already have an entry of "
                                           "103 starting on 06/15/2025. Nothing was saved.")
                                .arg(expected.size()),
                            ui::vbOKOnly | ui::vbInformation, kBatch);
            f->cmdFileValue_Click();
        }
        // Answering No must leave the count as it was, and the amount stays in its field.
        QCOMPARE(count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = '103'"), expected.size());
        QCOMPARE(f->txtAmount()->text(), QStringLiteral("2.5"));

        // A newcomer to the scope: No gives the entry to the newcomer only, and says so.
        const QString newcomer = addEmployee("SURG", group.isEmpty() ? "R" : group, type.isEmpty() ? "V" : type);
        {
            FakeMessages messages;
            messages.expect(kConfirm, ui::vbYesNo, kBatch, ui::vbYes);
            messages.expect(QStringLiteral("%1 of the %2 employees already have an entry of 103 starting on 06/15/2025.\r\n"
                                           "Do you want to give them another one?")
                                .arg(expected.size())
                                .arg(expected.size() + 1),
                            ui::vbYesNo | ui::vbQuestion, kBatch, ui::vbNo);
            // For three earlier employees this reads "1 of the 4 employees got an entry of 103;
            // the 3 who already have one were skipped." With one earlier employee the wording
            // turns to the singular.
            messages.expect(QStringLiteral("1 of the %1 employees got an entry of 103; %2 skipped.\r\n"
                                           "Other Earning/Deduction File has been successfully saved.")
                                .arg(expected.size() + 1)
                                .arg(expected.size() == 1 ? QStringLiteral("the one who already has one was")
                                                          : QStringLiteral("the %1 who already have one were")
                                                                .arg(expected.size())),
                            ui::vbOKOnly | ui::vbInformation, kBatch);
            f->cmdFileValue_Click();
        }
        // One entry more than before, and the next check shows that it belongs to the newcomer.
        QCOMPARE(count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = '103'"), expected.size() + 1);
        QCOMPARE(count("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Code = '103' AND Empnum = ? AND AmountGranted = 2.5",
                       {newcomer}),
                 1);

        // Nobody in the scope.
        f->txtFileValue(2)->setText("GEN");
        // None of these tests puts an employee in GEN. The confirmation still comes first, so an
        // empty scope is reported after the clerk has said yes.
        FakeMessages messages;
        messages.expect(kConfirm, ui::vbYesNo, kBatch, ui::vbYes);
        messages.expect("No employee matches the chosen scope; nothing was saved.", ui::vbOKOnly | ui::vbInformation,
                        kBatch);
        f->cmdFileValue_Click();
    }
};

// Supplies main and the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(BatchEntryTest)
#include "batchentry_dbtest.moc"
