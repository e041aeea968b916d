// The four standing-items windows on a real database, as a clerk uses them: what an employee's list
// and balance show, a new item typed and saved, the validation's order and focus, the refused
// delete, the unsaved-changes question, a delay saved with its entry, the department walk and a
// rejected save.

#include "core/dates.h"
#include "core/numbers.h"
#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "platform/ui/frmdatelist.h"
#include "recurring_items/frmledger.h"
#include "recurring_items/frmpayrolldata.h"
#include "standing_items/frmstandingitems.h"
#include "support/modal.h"
#include "support/fakemessages.h"
#include "support/lockholder.h"
#include "support/standins.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QPushButton>
#include <QTableView>
#include <QKeyEvent>

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

Q_DECLARE_METATYPE(const StandingItemsMember *)

namespace {

const QString kUnsavedText = QStringLiteral("Record is not yet saved. Do you wish to continue?");

const StandingItemsMember *memberOf(const QString &kind)
{
    for (const StandingItemsMember *m : {&StandingItemsMember::loans(), &StandingItemsMember::insurances(),
                                         &StandingItemsMember::otherDeductions(),
                                         &StandingItemsMember::otherEarnings()})
        if (m->kind == kind)
            return m;
    return nullptr;
}

// A code of the seeded build file of each kind.
QString codeOf(const QString &kind)
{
    return kind == u"L" ? QStringLiteral("601")
           : kind == u"I" ? QStringLiteral("701")
           : kind == u"D" ? QStringLiteral("404")
                          : QStringLiteral("103");
}

void addMembers()
{
    QTest::addColumn<QString>("kind");
    for (const char *kind : {"L", "I", "D", "E"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

} // namespace

class FrmStandingItemsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;
    int m_next = 0;

    db::Db &d() { return m_db->db(); }

    QString amount(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Numeric)});
        return r.isEmpty() ? QStringLiteral("<none>") : r.amount(0, 0).toString(2);
    }
    QString text(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }

    QString addEmployee(const QString &department = QStringLiteral("NURS"))
    {
        const QString empnum = QStringLiteral("T%1").arg(++m_next, 3, 10, QLatin1Char('0'));
        d().query(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, Middlename, SortName, "
                                 "DepartmentCode, EmployeeStatusCode) VALUES (?, 'DELA CRUZ', 'JUAN', 'SANTOS', ?, ?, "
                                 "'1')"),
                  {empnum, QStringLiteral("DELA CRUZ ") + empnum, department});
        return empnum;
    }

    // A stored entry of the kind, paid `paid`; returns its key.
    QString addEntry(const QString &empnum, const QString &kind, const char *amount, const char *payments,
                     const char *amortization, const char *paid)
    {
        const Rowset r = d().call(QStringLiteral("sp_SaveEmployeeStore"),
                                  {empnum, codeOf(kind), "01/15/2024", "12/31/2024", "01/02/2024", amount, payments,
                                   amortization, "first", "1", "R-1", "", "", paid, "CLERK", "0"});
        return r.text(0, 0);
    }

    frmStandingItems *open(const QString &kind, const QString &modeKey, const QString &viewMode = QStringLiteral("0"))
    {
        const StandingItemsMember *m = memberOf(kind);
        m_host->properties(m->formName).set(QStringLiteral("ViewMode"), viewMode);
        m_host->properties(m->formName).set(QStringLiteral("ModeKey"), modeKey);
        return qobject_cast<frmStandingItems *>(m_host->show(m->formName));
    }

    // Typed into the box (the focus stays where it is).
    static void type(QLineEdit *edit, const QString &value)
    {
        edit->selectAll();
        QTest::keyClicks(edit, value);
    }

    qint64 count(const QString &sql, const db::Values &values = {})
    {
        const Rowset r = d().query(sql, values, {col("v", ColumnType::Integer)});
        return r.integer(0, 0);
    }

    // Save, its question answered Yes, then the member's word that it is saved.
    static void saveAnsweringYes(frmStandingItems *f, const StandingItemsMember &m)
    {
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, m.title, ui::vbYes);
        messages.expect(m.saveMessage, 64, m.title);
        f->cmdFileValue_Click(3);
    }

    // The question before the save, a delay's save or the delete of the shown loan, answered Yes.
    static void expectQuestion(const QString &action, FakeMessages &messages)
    {
        const QString title = QStringLiteral("Employee Loans");
        if (action == u"delete")
            messages.expect(QStringLiteral("Are you sure you want to delete this record??"), 4, title, ui::vbYes);
        else
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, title, ui::vbYes);
    }
    // The save, a delay's save or the delete of the shown loan.
    static void clickAction(frmStandingItems *f, const QString &action)
    {
        if (action == u"save") {
            f->cmdFileValue_Click(3);
        } else if (action == u"delay") {
            f->cmdDelay_Click(0);
            type(f->txtFileValue(15), QStringLiteral("on leave"));
            f->cmdDelay_Click(2);
        } else {
            f->cmdFileValue_Click(1);
        }
    }
    static void addActions()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"save", "delay", "delete"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        d().setContext({QStringLiteral("CLERK"), QString()});
        d().query(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode) VALUES "
                                 "('CLERK', '*', '*')"));
    }

    void init()
    {
        gUserCode = QStringLiteral("CLERK");
        gPayrollBuild = std::make_unique<clsPayrollBuild>();
        gCompanySetup.release();
        gCompanySetup->PayrollDate = QStringLiteral("01/15/2024");
        gCompanySetup->PayrollDate2 = QStringLiteral("01/31/2024");
        gCompanySetup->IsFirstHalf = QStringLiteral("True");
        gCompanySetup->IsSameHalf = QStringLiteral("False");
        gPayrollSetup.release();
        m_area = std::make_unique<QMdiArea>();
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmStandingItems::registerWith(*m_host);
        frmPayrollData::registerWith(*m_host);
        frmLedger::registerWith(*m_host);
        ui::frmDateList::registerWith(*m_host);
        registerStandIns(*m_host);
    }

    void cleanup()
    {
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        gPayrollSetup.release();
    }

    void cleanupTestCase() { m_db.reset(); }

    // An employee with one item part paid: the count caption, the item and its balance, Delete on;
    // one without items: the empty caption, Delete and Save off. Showing changes nothing: an
    // insurance stored at 55.00 (not 1,000.00 / 10) shows 55.00.
    void listAndBalanceShown_data() { addMembers(); }
    void listAndBalanceShown()
    {
        QFETCH(QString, kind);
        const StandingItemsMember &m = *memberOf(kind);
        const QString empnum = addEmployee();
        addEntry(empnum, kind, "1500", "10", "55", "734.50");
        frmStandingItems *f = open(kind, empnum);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), m.caption);
        QCOMPARE(f->fmeList(0)->title(), m.countCaption + QStringLiteral("1)"));
        QCOMPARE(f->txtFileValue(0)->text(), empnum);
        QCOMPARE(f->txtFileValue(3)->text(), QStringLiteral("DELA CRUZ, JUAN S."));
        QCOMPARE(f->txtFileValue(11)->text(), codeOf(kind));
        QCOMPARE(f->txtFileValue(7)->text(), QStringLiteral("1,500.00"));
        QCOMPARE(f->txtFileValue(10)->text(), QStringLiteral("55.00"));
        QCOMPARE(f->txtFileValue(13)->text(), QStringLiteral("765.50"));
        QCOMPARE(f->dtpFileValue(0)->text(), QStringLiteral("01/15/2024"));
        QCOMPARE(f->pDateStart(), QStringLiteral("01/15/2024"));
        QVERIFY(f->cmdFileValue(1)->isEnabled());
        QVERIFY(!f->hasUnsavedEdits());
        m_host->unload(m.formName);

        const QString none = addEmployee();
        f = open(kind, none);
        QCOMPARE(f->fmeList(0)->title(), m.countCaption + QStringLiteral("0) "));
        QVERIFY(!f->cmdFileValue(1)->isEnabled());
        QVERIFY(!f->cmdFileValue(3)->isEnabled());
        QVERIFY(!f->fmeList(3)->isEnabled());
        const QString period = m.presetsCollectionPeriod ? QStringLiteral("01/15/2024") : ui::DateBox::emptyText();
        QCOMPARE(f->dtpFileValue(0)->text(), period);
        QCOMPARE(f->dtpFileValue(1)->text(), period);
    }

    // New, a code, an amount and payments: the amortization follows; Save stores the item with its
    // key, and the list shows it. The other deductions and earnings send their department with the
    // option on.
    void newItemSaved_data() { addMembers(); }
    void newItemSaved()
    {
        QFETCH(QString, kind);
        const StandingItemsMember &m = *memberOf(kind);
        gPayrollSetup->setViewOtherDepartmentWorkloadEntry(QStringLiteral("1"));
        const QString empnum = addEmployee();
        frmStandingItems *f = open(kind, empnum);
        f->cmdFileValue_Click(0);
        QVERIFY(!f->mshList(0)->isEnabled());
        QCOMPARE(f->dtpFileValue(0)->text(), QStringLiteral("01/15/2024"));
        type(f->txtFileValue(11), codeOf(kind));
        type(f->txtFileValue(7), QStringLiteral("1200"));
        type(f->txtFileValue(8), QStringLiteral("12"));
        QCOMPARE(f->txtFileValue(10)->text(), QStringLiteral("100.00"));
        type(f->txtFileValue(9), QStringLiteral("it's new"));
        QCOMPARE(f->txtFileValue(9)->text(), QStringLiteral("its new"));
        if (m.hasDepartment)
            f->txtFileValue(14)->setText(QStringLiteral("LAB"));
        QVERIFY(f->hasUnsavedEdits());
        saveAnsweringYes(f, m);
        QCOMPARE(amount(QStringLiteral("SELECT Amortization FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}),
                 QStringLiteral("100.00"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}),
                 QStringLiteral("0.00"));
        QCOMPARE(text(QStringLiteral("SELECT DepartmentCode FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}),
                 m.hasDepartment ? QStringLiteral("LAB") : QString());
        QCOMPARE(f->fmeList(0)->title(), m.countCaption + QStringLiteral("1)"));
        QVERIFY(f->txtFileValue(11)->text().isEmpty());
        QVERIFY(!f->cmdFileValue(1)->isEnabled());
        QVERIFY(!f->hasUnsavedEdits());
        // Nothing is shown after the save: Delete does nothing, with no question.
        FakeMessages none;
        f->cmdFileValue_Click(1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 1);
    }

    // The amortization follows the amount and the payments whatever the amount is: after New the
    // emptied amount gives 0.00 (a loan's box is emptied after its payments), and an amount of 0 gives
    // 0.00 over an amortization typed before. A quotient no box can hold (a fraction of a payment) is
    // not shown, and nothing is said while the clerk types (every key typed lands in its box); the save
    // refuses the count as a count, brings its box forward, stores nothing, and the window goes on as
    // before.
    void amortizationFollowsTheAmount_data() { addMembers(); }
    void amortizationFollowsTheAmount()
    {
        QFETCH(QString, kind);
        const StandingItemsMember &m = *memberOf(kind);
        frmStandingItems *f = open(kind, addEmployee());
        f->cmdFileValue_Click(0);
        QCOMPARE(f->txtFileValue(10)->text(), m.keepsAmortization ? QString() : QStringLiteral("0.00"));
        type(f->txtFileValue(8), QStringLiteral("12"));
        type(f->txtFileValue(7), QStringLiteral("1200"));
        QCOMPARE(f->txtFileValue(10)->text(), QStringLiteral("100.00"));
        type(f->txtFileValue(7), QStringLiteral("0"));
        QCOMPARE(f->txtFileValue(10)->text(), QStringLiteral("0.00"));
        {
            FakeMessages none;
            type(f->txtFileValue(11), codeOf(kind));
            type(f->txtFileValue(7), QStringLiteral("9000000000"));
            type(f->txtFileValue(8), QStringLiteral(".5"));
        }
        QCOMPARE(f->txtFileValue(8)->text(), QStringLiteral(".5"));
        QCOMPARE(f->txtFileValue(10)->text(), QString());
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("# of Payments is not a whole number: .5"), ui::vbInformation, m.title);
            f->cmdFileValue_Click(3);
        }
        QCOMPARE(f->focusWidget(), f->txtFileValue(8));
        {
            FakeMessages messages;
            type(f->txtFileValue(8), QStringLiteral("999999999999999"));
            messages.expect(QStringLiteral("# of Payments is too large: 999999999999999. The most it can hold is "
                                           "99,999,999,999,999."),
                            ui::vbInformation, m.title);
            f->cmdFileValue_Click(3);
        }
        QCOMPARE(f->focusWidget(), f->txtFileValue(8));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"),
                       {f->txtFileValue(0)->text()}),
                 0);
        type(f->txtFileValue(8), QStringLiteral("4"));
        QCOMPARE(f->txtFileValue(10)->text(), QStringLiteral("2,250,000,000.00"));
    }

    // An open-ended item (nothing granted) collects the amortization the clerk types: it stays as
    // typed while he types and when he leaves the box, and it is what the save stores.
    void typedAmortizationKept_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"I", "D", "E"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    void typedAmortizationKept()
    {
        QFETCH(QString, kind);
        const StandingItemsMember &m = *memberOf(kind);
        const QString empnum = addEmployee();
        frmStandingItems *f = open(kind, empnum);
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        f->cmdFileValue_Click(0);
        type(f->txtFileValue(11), codeOf(kind));
        f->txtFileValue(10)->setFocus();
        type(f->txtFileValue(10), QStringLiteral("80"));
        QCOMPARE(f->txtFileValue(10)->text(), QStringLiteral("80"));
        f->txtFileValue(9)->setFocus();
        QCOMPARE(f->txtFileValue(10)->text(), QStringLiteral("80.00"));
        saveAnsweringYes(f, m);
        QCOMPARE(amount(QStringLiteral("SELECT Amortization FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}),
                 QStringLiteral("80.00"));
        QCOMPARE(amount(QStringLiteral("SELECT AmountGranted FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}),
                 QStringLiteral("0.00"));
    }

    // A call that fails in the middle of the window's own filling (the list read from a table gone
    // away) leaves the window working: the amounts are formatted again when a box is left, and leaving
    // # of Payments asks about DATE END.
    void aFailedRefreshLeavesTheWindowWorking()
    {
        const QString empnum = addEmployee();
        addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        d().execute(QStringLiteral("ALTER TABLE tbpEmployeeStore RENAME TO tbpEmployeeStoreGone"));
        {
            // Back before the window goes on, and before the later tests if the check fails.
            const auto back = qScopeGuard(
                [this] { d().execute(QStringLiteral("ALTER TABLE tbpEmployeeStoreGone RENAME TO tbpEmployeeStore")); });
            QVERIFY_THROWS_EXCEPTION(std::exception, f->cmdFileValue_Click(2));
        }
        f->cmdFileValue_Click(0);
        f->txtFileValue(7)->setFocus();
        type(f->txtFileValue(7), QStringLiteral("1200"));
        f->txtFileValue(8)->setFocus();
        QCOMPARE(f->txtFileValue(7)->text(), QStringLiteral("1,200.00"));
        type(f->txtFileValue(8), QStringLiteral("12"));
        FakeMessages messages;
        messages.expect(QStringLiteral("Do you wish to update DATE END?"), ui::vbYesNo, QStringLiteral("Employee Loans"),
                        ui::vbNo);
        f->txtFileValue(9)->setFocus();
        QCOMPARE(messages.pending(), 0);
    }

    void validationOrderAndFocus_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("dateGranted");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("amortization");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("L date granted") << "L" << "02/30/2024" << "999" << "5" << "Invalid Date. Please check." << 2;
        QTest::newRow("L code") << "L" << "" << "999" << "5" << "Invalid Loan Code. Please check." << 11;
        QTest::newRow("L amortization 10") << "L" << "" << "601" << "10"
                                           << "Amortization must be greater than 10. Data has NOT been saved." << 7;
        QTest::newRow("I amortization 10") << "I" << "" << "701" << "10" << "Invalid amortization amount." << 7;
        QTest::newRow("D code of a loan") << "D" << "" << "601" << "5" << "Invalid OtherDeduction Code. Please check."
                                          << 11;
        QTest::newRow("E amortization 0") << "E" << "" << "103" << "0" << "Invalid amortization amount." << 7;
    }
    // The first failing check speaks, puts the focus in its field and nothing is stored.
    void validationOrderAndFocus()
    {
        QFETCH(QString, kind);
        QFETCH(QString, dateGranted);
        QFETCH(QString, code);
        QFETCH(QString, amortization);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const StandingItemsMember &m = *memberOf(kind);
        const QString empnum = addEmployee();
        frmStandingItems *f = open(kind, empnum);
        f->activateWindow();
        f->cmdFileValue_Click(0);
        f->dtpFileValue(2)->setText(dateGranted);
        f->txtFileValue(11)->setText(code);
        f->txtFileValue(10)->setText(amortization);
        FakeMessages messages;
        messages.expect(message, 64, m.title);
        f->cmdFileValue_Click(3);
        QWidget *expected = focus == 2 ? static_cast<QWidget *>(f->dtpFileValue(2)->lineEdit())
                                       : static_cast<QWidget *>(f->txtFileValue(focus));
        QCOMPARE(f->focusWidget(), expected);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 0);
    }

    // An open-ended insurance (nothing granted, no number of payments, no end) collected four times
    // shows a balance below zero. In the insurances window and in the editor's tab alike it can still
    // be stopped, have its remarks changed or its balance emptied: the save keeps what was collected
    // and the end stays empty.
    // A balance typed that would undo collections is refused by the save, and the delete still points
    // to setting the item inactive.
    void openEndedInsuranceStaysEditable_data()
    {
        QTest::addColumn<bool>("editor");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("refusal"); // "" when saved
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("remarks");
        const QString undo = QStringLiteral(
            "Amount Balance: the amount paid (500.00) is below the collections already posted (600.00).\n\nNothing "
            "was saved.");
        const QString deleteRefusal = QStringLiteral(
            "Deduction has been made to employee therefore you are not allowed to delete this record.\r\nPlease "
            "check patient's ledger.\r\nIf you wish to stop deducting to employee account, set status to inactive.");
        for (const bool editor : {false, true}) {
            const char *where = editor ? "editor" : "window";
            QTest::addRow("%s: set inactive", where) << editor << "inactive" << "" << "0" << "first";
            QTest::addRow("%s: remarks only", where) << editor << "remarks" << "" << "1" << "group life, stopped";
            QTest::addRow("%s: balance emptied", where) << editor << "empty balance" << "" << "1" << "first";
            QTest::addRow("%s: balance undoing collections", where) << editor << "balance -500" << undo << "1" << "first";
            QTest::addRow("%s: delete", where) << editor << "delete" << deleteRefusal << "1" << "first";
        }
    }
    void openEndedInsuranceStaysEditable()
    {
        QFETCH(bool, editor);
        QFETCH(QString, action);
        QFETCH(QString, refusal);
        QFETCH(QString, status);
        QFETCH(QString, remarks);
        const QString empnum = addEmployee();
        // As the demo keeps them: no end of the collection.
        const QString key = d().call(QStringLiteral("sp_SaveEmployeeStore"),
                                     {empnum, "701", "01/15/2024", "", "01/02/2024", "0", "0", "150", "first", "1", "R-1",
                                      "", "", "0", "CLERK", "0"})
                                .text(0, 0);
        for (const QDate &date : {QDate(2024, 1, 15), QDate(2024, 1, 31), QDate(2024, 2, 15), QDate(2024, 2, 29)})
            d().query(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, "
                                     "Amount, Status) VALUES (?, ?, ?, '701', ?, 150, 'A')"),
                      {key.toLongLong(), date, empnum, date});
        d().query(QStringLiteral("UPDATE tbpEmployeeStore SET AmountPaid = 600, PaymentsMade = 4 WHERE SequenceNum = ?"),
                  {key.toLongLong()});

        frmStandingItems *f = nullptr;
        if (editor) {
            m_host->properties(QStringLiteral("frmPayrollData")).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
            m_host->properties(QStringLiteral("frmPayrollData")).set(QStringLiteral("ModeKey"), empnum);
            auto *e = qobject_cast<frmPayrollData *>(m_host->show(QStringLiteral("frmPayrollData")));
            QVERIFY(e);
            e->tabEarnings()->setCurrentIndex(2);
            f = e->storeTab(2);
            emit f->mshList(0)->clicked(f->mshList(0)->model()->index(0, 0));
        } else {
            f = open(QStringLiteral("I"), empnum);
        }
        const QString title = f->member().title;
        QCOMPARE(f->txtFileValue(11)->text(), QStringLiteral("701"));
        QCOMPARE(f->txtFileValue(13)->text(), QStringLiteral("-600.00"));

        FakeMessages messages;
        if (action == u"delete") {
            messages.expect(refusal, 64, QStringLiteral("Information"));
            f->cmdFileValue_Click(1);
        } else {
            if (action == u"inactive")
                f->chkFileValue(1)->click();
            else if (action == u"remarks")
                type(f->txtFileValue(9), remarks);
            else if (action == u"empty balance")
                type(f->txtFileValue(13), QString());
            else
                type(f->txtFileValue(13), QStringLiteral("-500"));
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, title, ui::vbYes);
            if (refusal.isEmpty())
                messages.expect(f->member().saveMessage, 64, title);
            else
                messages.expectAny();
            f->cmdFileValue_Click(3);
            if (!refusal.isEmpty())
                QCOMPARE(messages.shown().last().prompt, refusal);
        }
        const db::Values keyValue{key.toLongLong()};
        QCOMPARE(text(QStringLiteral("SELECT Status FROM tbpEmployeeStore WHERE SequenceNum = ?"), keyValue), status);
        QCOMPARE(text(QStringLiteral("SELECT Remarks FROM tbpEmployeeStore WHERE SequenceNum = ?"), keyValue), remarks);
        // What was collected stays: the amount paid, no opening amount of its own, the four collections.
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = ?"), keyValue),
                 QStringLiteral("600.00"));
        QCOMPARE(amount(QStringLiteral("SELECT OpeningPaid FROM tbpEmployeeStore WHERE SequenceNum = ?"), keyValue),
                 QStringLiteral("0.00"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbhStorePayment WHERE SequenceNum = ? AND Status = 'A'"),
                       keyValue),
                 4);
        QCOMPARE(text(QStringLiteral("SELECT COALESCE(CAST(DateEnd AS TEXT), 'none') FROM tbpEmployeeStore WHERE "
                                     "SequenceNum = ?"),
                      keyValue),
                 QStringLiteral("none"));
    }

    // With a collection the delete is refused with the three lines under "Information", no question,
    // nothing deleted; without, it asks and deletes the shown entry.
    void deleteRefusedOnceCollected()
    {
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        d().query(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, "
                                 "Amount, Status) VALUES (?, ?, ?, '601', ?, 500, 'A')"),
                  {key.toLongLong(), QDate(2024, 1, 15), empnum, QDate(2024, 1, 15)});
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Deduction has been made to employee therefore you are not allowed to "
                                           "delete this record.\r\nPlease check patient's ledger.\r\nIf you wish to "
                                           "stop deducting to employee account, set status to inactive."),
                            64, QStringLiteral("Information"));
            f->cmdFileValue_Click(1);
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 1);

        // An edited Code box does not pass the guard: the check and the delete use the listed code.
        d().query(QStringLiteral("DELETE FROM tbhStorePayment WHERE SequenceNum = ?"), {key.toLongLong()});
        m_host->unload(QStringLiteral("frmLoans"));
        f = open(QStringLiteral("L"), empnum);
        f->txtFileValue(11)->setText(QStringLiteral("603"));
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), 4,
                        QStringLiteral("Employee Loans"), ui::vbYes);
        messages.expect(QStringLiteral("Loans record has been successfully deleted."), 0,
                        QStringLiteral("Employee Loans"));
        f->cmdFileValue_Click(1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 0);
    }

    // The arrow keys move the details with the list's highlight, so Delete removes the entry the
    // clerk sees highlighted; Enter on the list opens the entry as a double-click does (its delays,
    // the focus in "Fr "). An entry removed meanwhile from another workstation is not reported
    // deleted.
    void keyboardMovesTheDetailsWithTheHighlight()
    {
        const QString empnum = addEmployee();
        addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        const Rowset other = d().call(QStringLiteral("sp_SaveEmployeeStore"),
                                      {empnum, QStringLiteral("603"), "02/15/2024", "12/31/2024", "02/02/2024", "900",
                                       "3", "300", "second", "1", "R-2", "", "", "0", "CLERK", "0"});
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        QTableView *list = f->mshList(0);
        QCOMPARE(list->model()->rowCount(), 2);
        const QString firstCode = f->txtFileValue(11)->text();
        const QString secondCode = list->model()->index(1, 0).data().toString();
        QVERIFY(firstCode != secondCode);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QCOMPARE(f->txtFileValue(11)->text(), secondCode);
        QCOMPARE(f->txtFileValue(7)->text(), secondCode == u"603" ? QStringLiteral("900.00") : QStringLiteral("1,500.00"));
        QVERIFY(!f->hasUnsavedEdits());
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(f->txtFileValue(11)->text(), firstCode);
        QTest::keyClick(list, Qt::Key_Down);
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to delete this record??"), 4,
                            QStringLiteral("Employee Loans"), ui::vbYes);
            messages.expect(QStringLiteral("Loans record has been successfully deleted."), 0,
                            QStringLiteral("Employee Loans"));
            f->cmdFileValue_Click(1);
        }
        QCOMPARE(text(QStringLiteral("SELECT Code FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), firstCode);

        // Enter on the list: the entry, its delays and the focus in "Fr ".
        d().call(QStringLiteral("sp_SaveEmployeeDelay"),
                 {empnum, firstCode, "03/15/2024", "", "S", "1",
                  text(QStringLiteral("SELECT SequenceNum FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), "CLERK"});
        f->cmdFileValue_Click(2);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Return);
        QCOMPARE(f->mshList(1)->model()->rowCount(), 1);
        QCOMPARE(f->dtpFileValue(3)->text(), QStringLiteral("03/15/2024"));
        QVERIFY(f->dtpFileValue(0)->lineEdit()->hasFocus() || f->focusWidget() == f->dtpFileValue(0)->lineEdit());

        // Removed elsewhere since it was listed: the delete is refused as a record no longer there,
        // and the list is refreshed as the message says.
        d().query(QStringLiteral("DELETE FROM tbpEmployeeDelay WHERE Empnum = ?"), {empnum});
        d().query(QStringLiteral("DELETE FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum});
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to delete this record??"), 4,
                        QStringLiteral("Employee Loans"), ui::vbYes);
        messages.expectAny();
        f->cmdFileValue_Click(1);
        QCOMPARE(messages.shown().last().prompt, db::kRecordNotFound);
        QCOMPARE(list->model()->rowCount(), 0);
    }

    // A loan's amounts hold together: the amount with interest is no less than the principal, and
    // the amortization no more than the amount with interest (an amount read as 0.00 beside a huge
    // amortization included). Each refusal names the box as captioned and puts the focus in it;
    // nothing is stored.
    void loanAmountsHoldTogether_data()
    {
        QTest::addColumn<QString>("principal");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("amortization");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus");
        QTest::newRow("with interest below the principal")
            << "1,200.00" << "1,000.00" << "100.00" << "Amount w/ Interest must not be less than Amount w/o Interest."
            << 7;
        QTest::newRow("amortization above the amount")
            << "1,000.00" << "1,200.00" << "1,300.00" << "Amortization must not be more than Amount w/ Interest." << 10;
        QTest::newRow("amount 0.00, huge amortization")
            << "" << "0.00" << "9,999,999,999.00" << "Amortization must not be more than Amount w/ Interest."
            << 10;
    }
    void loanAmountsHoldTogether()
    {
        QFETCH(QString, principal);
        QFETCH(QString, amount);
        QFETCH(QString, amortization);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const QString empnum = addEmployee();
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        f->activateWindow();
        f->cmdFileValue_Click(0);
        f->txtFileValue(11)->setText(QStringLiteral("601"));
        f->txtFileValue(14)->setText(principal);
        f->txtFileValue(7)->setText(amount);
        f->txtFileValue(8)->setText(QStringLiteral("12"));
        f->txtFileValue(10)->setText(amortization);
        // The clerk's caret is in the box at fault, at the end of its figure, when he saves.
        f->txtFileValue(focus)->setFocus();
        f->txtFileValue(focus)->deselect();
        f->txtFileValue(focus)->end(false);
        FakeMessages messages;
        messages.expect(message, 64, QStringLiteral("Employee Loans"));
        f->cmdFileValue_Click(3);
        QCOMPARE(f->focusWidget(), f->txtFileValue(focus));
        // The figure at fault is selected: the correction typed next replaces it.
        QCOMPARE(f->txtFileValue(focus)->selectedText(), f->txtFileValue(focus)->text());
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 0);
    }

    // Enter in Amortization gives an empty balance the amount (a balance of 300.00 stays) and moves
    // on; Up and Down stay in Remarks, Enter leaves it. Saved, the balance is what was shown.
    void enterInAmortizationAndArrowsInRemarks()
    {
        const QString empnum = addEmployee();
        frmStandingItems *f = open(QStringLiteral("I"), empnum);
        f->cmdFileValue_Click(0);
        f->txtFileValue(11)->setText(QStringLiteral("701"));
        type(f->txtFileValue(7), QStringLiteral("1200"));
        type(f->txtFileValue(8), QStringLiteral("12"));
        QLineEdit *amortization = f->txtFileValue(10);
        amortization->setFocus();
        QTest::keyClick(amortization, Qt::Key_Return);
        QCOMPARE(f->txtFileValue(13)->text(), f->txtFileValue(7)->text());
        QVERIFY(f->focusWidget() != amortization);
        f->txtFileValue(13)->setText(QStringLiteral("300.00"));
        QTest::keyClick(amortization, Qt::Key_Return);
        QCOMPARE(f->txtFileValue(13)->text(), QStringLiteral("300.00"));
        f->txtFileValue(13)->setText(QString());
        QTest::keyClick(amortization, Qt::Key_Return);

        QLineEdit *remarks = f->txtFileValue(9);
        remarks->setFocus();
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(remarks, key);
            QCOMPARE(f->focusWidget(), remarks);
        }
        QTest::keyClick(remarks, Qt::Key_Return);
        QVERIFY(f->focusWidget() != remarks);

        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4,
                        QStringLiteral("Employee Insurances"), ui::vbYes);
        messages.expect(QStringLiteral("Insurance File has been successfully saved."), 64,
                        QStringLiteral("Employee Insurances"));
        f->cmdFileValue_Click(3);
        QCOMPARE(amount(QStringLiteral("SELECT AmountGranted - AmountPaid FROM tbpEmployeeStore WHERE Empnum = ?"),
                        {empnum}),
                 QStringLiteral("1200.00"));
    }

    // An amount no box can hold, typed and left with Tab, stays as typed (it is not shown as 0.00, nor
    // is the amortization made of the digits that fit); the save refuses it by its box and the box's
    // limit, with the focus in the box, and stores nothing. 900000000000000 reads as a number and
    // 999999999999999 does not: both are refused alike.
    void amountNoBoxHoldsRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("caption");
        QTest::newRow("loan amount") << "L" << 7 << "999999999999999" << "Amount w/ Interest";
        QTest::newRow("loan principal") << "L" << 14 << "999999999999999" << "Amount w/o Interest";
        QTest::newRow("insurance amount") << "I" << 7 << "999999999999999" << "Amount Granted";
        QTest::newRow("other deduction amount") << "D" << 7 << "999999999999999" << "Amount Granted";
        QTest::newRow("other deduction, one that reads") << "D" << 7 << "900000000000000" << "Amount Granted";
        QTest::newRow("other earning amount") << "E" << 7 << "12345678901234567890" << "Amount Granted";
    }
    void amountNoBoxHoldsRefused()
    {
        QFETCH(QString, kind);
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, caption);
        const StandingItemsMember &m = *memberOf(kind);
        const QString empnum = addEmployee();
        frmStandingItems *f = open(kind, empnum);
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        f->cmdFileValue_Click(0);
        {
            FakeMessages none; // nothing is said while the clerk types and leaves the box
            type(f->txtFileValue(11), codeOf(kind));
            f->txtFileValue(box)->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), f->txtFileValue(box));
            type(f->txtFileValue(box), typed);
            QTest::keyClick(f->txtFileValue(box), Qt::Key_Tab);
            QTRY_VERIFY(QApplication::focusWidget() != f->txtFileValue(box));
        }
        QCOMPARE(f->txtFileValue(box)->text(), typed);
        if (box == 7) // not the digits that fit over the payments (99,999,999,999,999.00)
            QVERIFY2(core::leadingNumber(f->txtFileValue(10)->text()).isZero(), qPrintable(f->txtFileValue(10)->text()));
        FakeMessages messages;
        messages.expect(QStringLiteral("%1 is too large: %2. The most it can hold is 9,999,999,999.99.")
                            .arg(caption, typed),
                        64, m.title);
        f->cmdFileValue_Click(3);
        QCOMPARE(f->focusWidget(), f->txtFileValue(box));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 0);
    }

    // A refused save ends there: the refusal is the only message, also when the focus was in an edited
    // # of Payments box and the refusal moves it to the amount (no "update DATE END?" after it).
    void refusedSaveAsksNothingMore()
    {
        const QString empnum = addEmployee();
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        f->cmdFileValue_Click(0);
        type(f->txtFileValue(11), QStringLiteral("601"));
        type(f->txtFileValue(7), QStringLiteral("50"));
        f->txtFileValue(8)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f->txtFileValue(8));
        type(f->txtFileValue(8), QStringLiteral("12"));
        QCOMPARE(f->txtFileValue(10)->text(), QStringLiteral("4.17"));
        FakeMessages messages;
        messages.expect(QStringLiteral("Amortization must be greater than 10. Data has NOT been saved."), 64,
                        QStringLiteral("Employee Loans"));
        QTest::keyClick(f->txtFileValue(8), Qt::Key_S, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QCOMPARE(f->focusWidget(), f->txtFileValue(7));
        QCOMPARE(messages.shown().size(), 1);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 0);
    }

    // A figure that is not a number, or too large for its column, is refused by the box's caption with
    // the focus in the box; nothing is stored.
    void figuresRefusedByTheirCaption_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("amount with letters") << 7 << "12abc" << "Amount w/ Interest is not a number: 12abc";
        QTest::newRow("payments as a word") << 8 << "abc" << "# of Payments is not a number: abc";
        QTest::newRow("principal too large") << 14 << "900000000000000" << "Amount w/o Interest is too large: 900000000000000. The most it can hold is 9,999,999,999.99.";
        QTest::newRow("balance with letters") << 13 << "-15abc" << "Amount Balance is not a number: -15abc";
        // The amount paid a balance stands for is stored, and refused by the balance typed.
        QTest::newRow("balance above the amount")
            << 13 << "1,300" << "Check Amount Balance: the Amount Paid it gives is negative: -100.00";
        QTest::newRow("balance that pays past an amount")
            << 13 << "-9,999,999,000"
            << "Check Amount Balance: the Amount Paid it gives is too large: 10000000200.00. The most it can hold is "
               "9,999,999,999.99.";
    }
    void figuresRefusedByTheirCaption()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const QString empnum = addEmployee();
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        f->activateWindow();
        f->cmdFileValue_Click(0);
        f->txtFileValue(11)->setText(QStringLiteral("601"));
        f->txtFileValue(14)->setText(QStringLiteral("1000"));
        f->txtFileValue(7)->setText(QStringLiteral("1200"));
        f->txtFileValue(8)->setText(QStringLiteral("12"));
        f->txtFileValue(10)->setText(QStringLiteral("100"));
        f->txtFileValue(box)->setText(typed);
        FakeMessages messages;
        messages.expect(message, 64, QStringLiteral("Employee Loans"));
        f->cmdFileValue_Click(3);
        QCOMPARE(f->focusWidget(), f->txtFileValue(box));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 0);
    }

    // What the save works out of the amount paid is held to its columns too: 9,000,000,000.00 paid at
    // 1.00 a payment would be 9,000,000,000 payments made, more than their whole-number column holds.
    // The clerk is sent to the balance, on both databases, and nothing is stored.
    void paymentsMadeNoColumnHoldsRefusedByTheBalance()
    {
        const QString empnum = addEmployee();
        try {
            d().call(QStringLiteral("sp_SaveEmployeeStore"),
                     {empnum, codeOf(QStringLiteral("I")), "01/15/2024", "", "01/02/2024", "9,000,000,000.00", "0", "1.00",
                      "", "1", "R-1", "", "", "9,000,000,000.00", "CLERK", "0"});
            QFAIL("saved");
        } catch (const db::Refusal &refusal) {
            QCOMPARE(refusal.text(), QStringLiteral("Check Amount Balance: the number of payments made it gives is too "
                                                    "large: 9000000000. The most it can hold is 2,147,483,647."));
        }
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 0);
    }

    // Typed edits are not dropped: Close, New, Refresh and a click on another item ask, and No keeps
    // the window and the typed text.
    void unsavedEditsAsked_data()
    {
        QTest::addColumn<QString>("path");
        for (const char *path : {"close", "new", "refresh", "another item", "arrow key", "escape"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void unsavedEditsAsked()
    {
        QFETCH(QString, path);
        const QString empnum = addEmployee();
        addEntry(empnum, QStringLiteral("I"), "1000", "10", "100", "0");
        addEntry(empnum, QStringLiteral("I"), "2000", "10", "200", "0");
        QPointer<frmStandingItems> f = open(QStringLiteral("I"), empnum);
        type(f->txtFileValue(9), QStringLiteral("typed"));
        auto act = [&] {
            if (path == u"close")
                f->CloseForm();
            else if (path == u"new")
                f->cmdFileValue_Click(0);
            else if (path == u"refresh")
                f->cmdFileValue_Click(2);
            else if (path == u"another item")
                f->mshList_Click(0, 1);
            else if (path == u"arrow key")
                QTest::keyClick(f->mshList(0), Qt::Key_Down);
            else
                QTest::keyClick(f->txtFileValue(9), Qt::Key_Escape);
        };
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Record is not yet saved. Do you wish to continue?"), 36,
                            QStringLiteral("Employee Insurances"), ui::vbNo);
            act();
        }
        QVERIFY(m_host->isLoaded(QStringLiteral("frmInsurances")));
        QCOMPARE(f->txtFileValue(9)->text(), QStringLiteral("typed"));
        FakeMessages messages;
        messages.expect(QStringLiteral("Record is not yet saved. Do you wish to continue?"), 36,
                        QStringLiteral("Employee Insurances"), ui::vbYes);
        act();
        QVERIFY(!f || !f->hasUnsavedEdits());
    }

    // A balance the clerk left alone sends what the database holds at the save: a collection posted
    // while the window stood open is not undone.
    void balanceLeftAloneKeepsLaterCollections()
    {
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        QCOMPARE(f->txtFileValue(13)->text(), QStringLiteral("1,500.00"));
        d().query(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, "
                                 "Amount, Status) VALUES (?, ?, ?, '601', ?, 500, 'A')"),
                  {key.toLongLong(), QDate(2024, 1, 15), empnum, QDate(2024, 1, 15)});
        d().query(QStringLiteral("UPDATE tbpEmployeeStore SET AmountPaid = 500 WHERE SequenceNum = ?"),
                  {key.toLongLong()});
        type(f->txtFileValue(9), QStringLiteral("noted"));
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4,
                        QStringLiteral("Employee Loans"), ui::vbYes);
        messages.expect(QStringLiteral("Loan File has been successfully saved."), 64, QStringLiteral("Employee Loans"));
        f->cmdFileValue_Click(3);
        QCOMPARE(amount(QStringLiteral("SELECT AmountPaid FROM tbpEmployeeStore WHERE SequenceNum = ?"),
                        {key.toLongLong()}),
                 QStringLiteral("500.00"));
        QCOMPARE(text(QStringLiteral("SELECT Remarks FROM tbpEmployeeStore WHERE SequenceNum = ?"), {key.toLongLong()}),
                 QStringLiteral("noted"));
    }

    // A click on an entry, and the keyboard moving to another, show it as stored: Save stays
    // disabled until the clerk changes something (the copies into the fields do not count).
    void entryShownLeavesSaveDisabled_data() { addMembers(); }
    void entryShownLeavesSaveDisabled()
    {
        QFETCH(QString, kind);
        const QString empnum = addEmployee();
        addEntry(empnum, kind, "1500", "3", "500", "0");
        addEntry(empnum, kind, "1200", "4", "300", "0");
        frmStandingItems *f = open(kind, empnum);
        QTableView *list = f->mshList(0);
        QCOMPARE(list->model()->rowCount(), 2);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(1, 1)).center());
        QVERIFY(!f->txtFileValue(7)->text().isEmpty());
        QVERIFY(!f->cmdFileValue(3)->isEnabled());
        QTest::keyClick(list, Qt::Key_Up);
        QCOMPARE(list->currentIndex().row(), 0);
        QVERIFY(!f->cmdFileValue(3)->isEnabled());
        type(f->txtFileValue(9), QStringLiteral("changed"));
        QVERIFY(f->cmdFileValue(3)->isEnabled());
    }

    void entryChangedElsewhereRefused_data() { addActions(); }

    // An entry another workstation saved after the window showed it: the window's save, its delay
    // save and its delete are refused, naming who saved it and when and telling the clerk to
    // reload; nothing is written and the typed remarks stay. Shown again, the entry saves.
    void entryChangedElsewhereRefused()
    {
        QFETCH(QString, action);
        gPayrollSetup->setWithRemarksInLoanDelay(QStringLiteral("1"));
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        // The other workstation's save of the same entry, by OTHER.
        const db::CallContext mine = d().context();
        d().setContext({QStringLiteral("OTHER"), mine.companyCode});
        d().call(QStringLiteral("sp_SaveEmployeeStore"),
                 {empnum, codeOf(QStringLiteral("L")), "01/15/2024", "12/31/2024", "01/02/2024", "1500", "3", "500",
                  "elsewhere", "1", "R-1", "", key, "0", "OTHER", "0"});
        d().setContext(mine);
        const QString remarks = QStringLiteral("SELECT Remarks FROM tbpEmployeeStore WHERE SequenceNum = ?");
        type(f->txtFileValue(9), QStringLiteral("mine"));
        const QString title = QStringLiteral("Employee Loans");
        {
            FakeMessages messages;
            expectQuestion(action, messages);
            // Named: who saved the entry meanwhile, and when.
            const QString writer =
                d().call(QStringLiteral("sp_GetLastWriter"), {QStringLiteral("tbpEmployeeStore"), key}).text(0, 0);
            QVERIFY2(writer.startsWith(QStringLiteral("OTHER on ")), qPrintable(writer));
            messages.expect(QStringLiteral("This entry of employee # %1 (DELA CRUZ, JUAN) was changed by %2 after it "
                                           "was shown. Nothing was saved: refresh the list to see the change, then "
                                           "enter yours again.")
                                .arg(empnum, writer),
                            48, title);
            clickAction(f, action);
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(text(remarks, {key.toLongLong()}), QStringLiteral("elsewhere"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE Empnum = ?"), {empnum}), 0);
        QCOMPARE(f->txtFileValue(9)->text(), QStringLiteral("mine"));
        if (action != u"save")
            return;
        // Shown again (Refresh), the entry is the window's to save; saved, shown and saved again too.
        for (int i = 0; i < 2; ++i) {
            FakeMessages messages;
            if (i == 0)
                messages.expect(kUnsavedText, ui::vbYesNo + ui::vbQuestion, title, ui::vbYes);
            f->cmdFileValue_Click(2);
            type(f->txtFileValue(9), QStringLiteral("mine"));
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, title, ui::vbYes);
            messages.expect(QStringLiteral("Loan File has been successfully saved."), 64, title);
            f->cmdFileValue_Click(3);
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(text(remarks, {key.toLongLong()}), QStringLiteral("mine"));
    }

    // While another workstation accumulates, the window's save, delay save and delete are refused
    // naming the accumulation and its holder; nothing is stored and the typed figures stay. Once the
    // accumulation is over the same save goes through. Where the accumulation has already posted to
    // the entry shown, the refusal still names it (the period's lock is asked before the entry's
    // version), not a change by another workstation.
    void refusedDuringAnotherWorkstationsAccumulation_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("posted");
        for (const char *action : {"save", "delay", "delete"}) {
            QTest::newRow(action) << QString::fromLatin1(action) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, entry posted to").arg(QLatin1StringView(action))))
                << QString::fromLatin1(action) << true;
        }
    }
    void refusedDuringAnotherWorkstationsAccumulation()
    {
        QFETCH(QString, action);
        QFETCH(bool, posted);
        gPayrollSetup->setWithRemarksInLoanDelay(QStringLiteral("1"));
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, QStringLiteral("L"), "1700", "17", "100", "0");
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        const QString title = QStringLiteral("Employee Loans");
        const QString remarks = QStringLiteral("SELECT Remarks FROM tbpEmployeeStore WHERE SequenceNum = ?");
        const auto over = qScopeGuard([this] { d().execute(QStringLiteral("DELETE FROM tbcActionLock")); });
        {
            const QDateTime since = QDateTime::currentDateTimeUtc().addSecs(-60);
            auto elsewhere = holdLockElsewhere(*m_db, QStringLiteral("ACCUMULATE"), QStringLiteral("OTHER"),
                                               QStringLiteral("PC-2"), since);
            if (posted)
                d().execute(QStringLiteral("UPDATE tbpEmployeeStore SET AmountPaid = 100, RowVersion = RowVersion + 1 "
                                           "WHERE SequenceNum = ?"),
                            {key.toLongLong()});
            type(f->txtFileValue(9), QStringLiteral("mine"));
            FakeMessages messages;
            expectQuestion(action, messages);
            messages.expectAny();
            clickAction(f, action);
            QCOMPARE(messages.pending(), 0);
            // Since when, by the program's one clock; under the window's title.
            QVERIFY2(messages.shown().last().prompt.startsWith(
                         QStringLiteral("Accumulation is in progress by OTHER since %1.").arg(core::formatInstant(since))),
                     qPrintable(messages.shown().last().prompt));
            QCOMPARE(messages.shown().last().title, title);
            QCOMPARE(text(remarks, {key.toLongLong()}), QStringLiteral("first"));
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE Empnum = ?"), {empnum}), 0);
            QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 1);
            QCOMPARE(f->txtFileValue(9)->text(), QStringLiteral("mine"));
        }
        d().execute(QStringLiteral("DELETE FROM tbcActionLock")); // the accumulation is over
        if (action != u"save" || posted)
            return;
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, title, ui::vbYes);
        messages.expect(QStringLiteral("Loan File has been successfully saved."), 64, title);
        f->cmdFileValue_Click(3);
        QCOMPARE(text(remarks, {key.toLongLong()}), QStringLiteral("mine"));
    }

    // A delay of a saved entry is stored with the entry's edits; a new entry gets no delay.
    void delaySavedWithItsEntry()
    {
        gPayrollSetup->setWithRemarksInLoanDelay(QStringLiteral("1"));
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        f->cmdDelay_Click(0);
        QCOMPARE(f->dtpFileValue(3)->text(), QStringLiteral("01/15/2024"));
        QVERIFY(f->txtFileValue(15)->text().isEmpty());
        type(f->txtFileValue(15), QStringLiteral("on leave"));
        type(f->txtFileValue(9), QStringLiteral("with delay"));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4,
                            QStringLiteral("Employee Loans"), ui::vbYes);
            messages.expect(QStringLiteral("Delay File has been successfully saved."), 64,
                            QStringLiteral("Employee Loans"));
            f->cmdDelay_Click(2);
        }
        QCOMPARE(text(QStringLiteral("SELECT DelayRemarks FROM tbpEmployeeDelay WHERE SequenceNum = ?"),
                      {key.toLongLong()}),
                 QStringLiteral("on leave"));
        QCOMPARE(text(QStringLiteral("SELECT Remarks FROM tbpEmployeeStore WHERE SequenceNum = ?"), {key.toLongLong()}),
                 QStringLiteral("with delay"));

        f->cmdFileValue_Click(0);
        f->txtFileValue(11)->setText(QStringLiteral("603"));
        f->txtFileValue(7)->setText(QStringLiteral("1500"));
        f->txtFileValue(10)->setText(QStringLiteral("500"));
        f->cmdDelay_Click(0);
        FakeMessages messages;
        messages.expect(QStringLiteral("Save the item before adding a delay."), 64, QStringLiteral("Employee Loans"));
        f->cmdDelay_Click(2);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDelay WHERE Empnum = ?"), {empnum}), 1);
    }

    // A department of three: 1 of 3, Next to 3 of 3, then the last-employee message; Previous back.
    void departmentWalk()
    {
        QStringList walk;
        for (int i = 0; i < 3; ++i)
            walk << addEmployee(QStringLiteral("WARD"));
        frmStandingItems *f = open(QStringLiteral("D"), QStringLiteral("WARD"), QStringLiteral("1"));
        QVERIFY(f->fmePointer()->isVisibleTo(f));
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("1 of 3"));
        f->cmdPosition_Click(0);
        f->cmdPosition_Click(0);
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("3 of 3"));
        QCOMPARE(f->txtFileValue(0)->text(), walk.at(2));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("You are at the LAST Employee of this Department."), 64,
                            QStringLiteral("Employee Other Deductions"));
            f->cmdPosition_Click(0);
        }
        f->cmdPosition_Click(1);
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("2 of 3"));

        FakeMessages messages;
        messages.expect(QStringLiteral("There are no registered employees for this department."), 0,
                        QStringLiteral("Employee Other Deductions"));
        m_host->unload(QStringLiteral("frmOtherDeductions"));
        QVERIFY(!open(QStringLiteral("D"), QStringLiteral("EMPTY"), QStringLiteral("1")));
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmOtherDeductions")));
    }

    // The window's keys: the window sees every key before its controls, so its Ctrl keys act from a
    // text box too. Ctrl+S in the Remarks box of a shown loan runs the save with its checks though
    // Save is disabled, and the box takes no "s"; Ctrl+A there runs New, asking first about the
    // remarks typed (No keeps the loan shown); Ctrl+R right after New deletes nothing; Ctrl+PgDn does
    // nothing without the navigator; Esc closes once.
    void windowKeys()
    {
        const QString empnum = addEmployee();
        addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        QPointer<frmStandingItems> f = open(QStringLiteral("L"), empnum);
        QVERIFY(!f->cmdFileValue(3)->isEnabled());
        const QString title = QStringLiteral("Employee Loans");
        f->txtFileValue(9)->setFocus();
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4, title, ui::vbNo);
            QTest::keyClick(f->txtFileValue(9), Qt::Key_S, Qt::ControlModifier);
        }
        QCOMPARE(f->txtFileValue(9)->text(), QStringLiteral("first"));
        type(f->txtFileValue(9), QStringLiteral("first and second"));
        {
            FakeMessages messages;
            messages.expect(kUnsavedText, ui::vbYesNo + ui::vbQuestion, title, ui::vbNo);
            QTest::keyClick(f->txtFileValue(9), Qt::Key_A, Qt::ControlModifier);
        }
        QCOMPARE(f->txtFileValue(11)->text(), QStringLiteral("601"));
        QCOMPARE(f->txtFileValue(9)->text(), QStringLiteral("first and second"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ?"), {empnum}), 1);
        QTest::keyClick(f->txtFileValue(9), Qt::Key_PageDown, Qt::ControlModifier);
        QCOMPARE(f->txtFileValue(0)->text(), empnum);
        {
            FakeMessages messages;
            messages.expect(kUnsavedText, ui::vbYesNo + ui::vbQuestion, title, ui::vbYes);
            QTest::keyClick(f->txtFileValue(9), Qt::Key_A, Qt::ControlModifier);
        }
        QVERIFY(f->txtFileValue(11)->text().isEmpty());
        QVERIFY(!f->mshList(0)->isEnabled());
        QVERIFY(!f->cmdFileValue(1)->isEnabled());
        {
            FakeMessages none; // nothing shown is nothing to delete
            QTest::keyClick(f->txtFileValue(9), Qt::Key_R, Qt::ControlModifier);
        }
        QTest::keyClick(f->txtFileValue(9), Qt::Key_Escape);
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmLoans")));
        QCOMPARE(m_host->properties(QStringLiteral("frmLoans")).text(QStringLiteral("ModeKey")), QString());
    }

    // The ledger gets the entry's code, employee, name, this form's name and the key; it shows this
    // form again when it closes.
    void ledgerHandOff()
    {
        const QString empnum = addEmployee();
        const QString key = addEntry(empnum, QStringLiteral("I"), "1500", "3", "500", "0");
        frmStandingItems *f = open(QStringLiteral("I"), empnum);
        f->cmdFileValue_Click(4);
        const ui::FormProperties &ledger = m_host->properties(QStringLiteral("frmLedger"));
        QCOMPARE(ledger.text(QStringLiteral("Code")), QStringLiteral("701"));
        QCOMPARE(ledger.text(QStringLiteral("EmpNum")), empnum);
        QCOMPARE(ledger.text(QStringLiteral("EmpName")), QStringLiteral("DELA CRUZ, JUAN S."));
        QCOMPARE(ledger.text(QStringLiteral("formName")), QStringLiteral("frmInsurances"));
        QCOMPARE(ledger.text(QStringLiteral("RefNum")), key);
        QVERIFY(m_host->isLoaded(QStringLiteral("frmLedger")));
        QVERIFY(!f->isVisible());
        m_host->unload(QStringLiteral("frmLedger"));
        QVERIFY(f->isVisible());
        QCOMPARE(f->txtFileValue(11)->text(), QStringLiteral("701"));
    }

    // A date picker closed without a pick leaves the box as it was; a pick writes the date.
    void datePickerWithoutAPick()
    {
        const QString empnum = addEmployee();
        addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        modal::inNextModalForm(*m_host,
                               [this] { QCOMPARE(modal::unloadModalForm(*m_host), QStringLiteral("frmDateList")); });
        f->cmdShowList_Click(1);
        QCOMPARE(f->dtpFileValue(1)->text(), QStringLiteral("12/31/2024"));
        QVERIFY(!f->hasUnsavedEdits());
        modal::inNextModalForm(*m_host, [this] {
            m_host->form(QStringLiteral("frmDateList"))->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
        });
        f->cmdShowList_Click(1);
        QCOMPARE(f->dtpFileValue(1)->date(), core::today());
        QVERIFY(f->hasUnsavedEdits());
    }

    // A statement the database rejects shows its message, no success message, and the fields stay.
    void rejectedSaveLeavesTheForm()
    {
        const QString empnum = addEmployee();
        addEntry(empnum, QStringLiteral("L"), "1500", "3", "500", "0");
        frmStandingItems *f = open(QStringLiteral("L"), empnum);
        d().query(QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, "
                                 "Amount, Status) SELECT SequenceNum, ?, Empnum, Code, ?, 900, 'A' FROM "
                                 "tbpEmployeeStore WHERE Empnum = ?"),
                  {QDate(2024, 1, 15), QDate(2024, 1, 15), empnum});
        type(f->txtFileValue(13), QStringLiteral("1000"));
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to save the changes?"), 4,
                        QStringLiteral("Employee Loans"), ui::vbYes);
        messages.expectAny();
        f->cmdFileValue_Click(3);
        QVERIFY(messages.shown().last().prompt.contains(QStringLiteral("Amount Balance")));
        QCOMPARE(f->txtFileValue(13)->text(), QStringLiteral("1000"));
        QVERIFY(f->hasUnsavedEdits());
    }
};

QTEST_MAIN(FrmStandingItemsTest)
#include "frmstandingitems_dbtest.moc"
