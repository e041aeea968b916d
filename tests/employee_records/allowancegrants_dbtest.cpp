// Allowance grants on the demo hospital, as a clerk changes them in the allowance window and then
// processes the half: an edit changes the grant it shows (its amount and date), so that the run pays
// one line of the new amount; a new grant of a code already held is refused; a delete of one row
// removes that grant only; a save for all employees asks first, naming how many employees it writes,
// and leaves each one active grant of the code.

#include "database/procedures/registerall.h"
#include "employee_records/frmallowance.h"
#include "employee_records/frmallowancefile.h"
#include "employee_records/frmdeleteallowance.h"
#include "employees/clsemployeeprofile.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>

using core::Decimal;
using db::Rowset;

namespace {

const QDate kHalf(2026, 3, 15);
const QString kLaundry = QStringLiteral("206");

} // namespace

class AllowanceGrantsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;

    db::Db &d() { return m_db->db(); }

    // The active employee with a laundry grant, and the grant's amount.
    std::pair<QString, Decimal> laundryGrant()
    {
        const Rowset r = d().query(QStringLiteral("SELECT Empnum, Amount FROM tbpEmployeeAllowance WHERE AllowCode = ? AND "
                                                  "Status = 1 ORDER BY Empnum LIMIT 1"),
                                   {kLaundry}, {db::col("Empnum"), db::col("Amount", db::ColumnType::Numeric)});
        if (r.isEmpty())
            return {};
        return {r.text(0, 0), r.amount(0, 1)};
    }

    qint64 count(const QString &sql, const db::Values &values)
    {
        return d().query(sql, values, {db::col("n", db::ColumnType::Integer)}).integer(0, 0);
    }

    // Processes the open half and returns the employee's laundry lines: their number and sum.
    std::pair<qint64, Decimal> processLaundry(const QString &empnum)
    {
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        if (engine.load() <= 0)
            return {-1, {}};
        engine.begin();
        while (engine.step()) {
        }
        engine.finish();
        const Rowset r = d().query(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(Amount), 0) FROM tbpDataMonth WHERE Empnum = ? "
                                                  "AND PayrollDate = ? AND Code = ?"),
                                   {empnum, kHalf, kLaundry},
                                   {db::col("n", db::ColumnType::Integer), db::col("s", db::ColumnType::Numeric)});
        return {r.integer(0, 0), r.amount(0, 1)};
    }

    frmAllowance *openAllowances(const QString &empnum)
    {
        m_host->properties(QStringLiteral("frmAllowance")).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        m_host->properties(QStringLiteral("frmAllowance")).set(QStringLiteral("ModeKey"), empnum);
        return qobject_cast<frmAllowance *>(m_host->show(QStringLiteral("frmAllowance")));
    }

    // Selects the grid row of the grant with this id; false when it is not listed.
    static bool selectGrant(frmAllowance *f, qint64 id)
    {
        QAbstractItemModel *model = f->list()->model();
        for (int row = 0; model && row < model->rowCount(); ++row) {
            if (model->index(row, 6).data().toString().trimmed().toLongLong() == id) {
                f->list()->setCurrentIndex(model->index(row, 0));
                return true;
            }
        }
        return false;
    }

    qint64 grantIdOf(const QString &empnum, const QString &code)
    {
        return count(QStringLiteral("SELECT MIN(AllowanceId) FROM tbpEmployeeAllowance WHERE Empnum = ? AND AllowCode = ?"),
                     {empnum, code});
    }

    // Runs `act` on the dialog `name` once its modal show is up.
    void inDialog(const QString &name, std::function<void(ui::Form *)> act)
    {
        QTimer::singleShot(0, this, [this, name, act = std::move(act)] {
            ui::Form *f = m_host->form(name);
            if (!f) {
                QTest::qFail("the dialog is not shown", __FILE__, __LINE__);
                return;
            }
            act(f);
            if (m_host->isLoaded(name)) {
                QTest::qFail("the dialog is still open", __FILE__, __LINE__);
                m_host->form(name)->frame()->hide();
            }
        });
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openDemoSession(20, QDate(2026, 3, 10));
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 900);
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmAllowance::registerWith(*m_host);
        frmAllowanceFile::registerWith(*m_host);
        frmDeleteAllowance::registerWith(*m_host);
    }

    void cleanup()
    {
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        gCompanySetup.release();
        gPayrollSetup.release();
        gEmployeeProfile.release();
        m_db.reset();
    }

    // The grant's amount doubled and its date moved ("Other"): the employee keeps one laundry grant
    // and the run pays one line of the new amount, twice what the old grant paid.
    void editedGrantIsPaidOnceAtItsNewAmount()
    {
        const auto grant = laundryGrant();
        const QString &empnum = grant.first;
        const Decimal &amount = grant.second;
        QVERIFY(!empnum.isEmpty());
        const auto [linesBefore, paidBefore] = processLaundry(empnum);
        QCOMPARE(linesBefore, 1);
        QVERIFY(paidBefore > Decimal());

        frmAllowance *f = openAllowances(empnum);
        QVERIFY(f);
        const qint64 id = grantIdOf(empnum, kLaundry);
        QVERIFY(selectGrant(f, id));
        FakeMessages messages;
        messages.expectAny(ui::vbOK);
        inDialog(QStringLiteral("frmAllowanceFile"), [&](ui::Form *form) {
            auto *dialog = qobject_cast<frmAllowanceFile *>(form);
            dialog->amount()->setText((amount + amount).toString(2));
            dialog->dateOption(1)->setChecked(true);
            dialog->dateBox(1)->setText(QStringLiteral("03/01/2026"));
            dialog->cmdOK_Click();
        });
        f->ShowFileWindow();
        QVERIFY(!QTest::currentTestFailed());

        const Rowset grants = d().query(QStringLiteral("SELECT AllowanceId, DateGranted, Amount FROM tbpEmployeeAllowance WHERE "
                                                       "Empnum = ? AND AllowCode = ?"),
                                        {empnum, kLaundry},
                                        {db::col("AllowanceId", db::ColumnType::Integer), db::col("DateGranted", db::ColumnType::Date),
                                         db::col("Amount", db::ColumnType::Numeric)});
        QCOMPARE(grants.size(), 1);
        QCOMPARE(grants.integer(0, 0), id);
        QCOMPARE(grants.date(0, 1), QDate(2026, 3, 1));
        QCOMPARE(grants.amount(0, 2), amount + amount);
        const auto [lines, paid] = processLaundry(empnum);
        QCOMPARE(lines, 1);
        QCOMPARE(paid, paidBefore + paidBefore);
    }

    // Add new of the code the employee already holds, under another date: refused naming the grant
    // held, the dialog kept with what was typed, and the run still pays one line of the held grant.
    // Made inactive first, the held grant lets the new one in, and the run pays the new one alone.
    void addingAHeldCodeIsRefusedNamingTheGrant()
    {
        const auto grant = laundryGrant();
        const QString &empnum = grant.first;
        const Decimal &amount = grant.second;
        QVERIFY(!empnum.isEmpty());
        const QDate held = d().query(QStringLiteral("SELECT DateGranted FROM tbpEmployeeAllowance WHERE Empnum = ? AND "
                                                    "AllowCode = ? AND Status = 1"),
                                     {empnum, kLaundry}, {db::col("d", db::ColumnType::Date)})
                               .date(0, 0);
        const auto [linesBefore, paidBefore] = processLaundry(empnum);
        QCOMPARE(linesBefore, 1);

        frmAllowance *f = openAllowances(empnum);
        QVERIFY(f);
        m_lookup->member(QStringLiteral("objAllowCode")).pick(kLaundry, QStringLiteral("Laundry"));
        FakeMessages messages;
        messages.expect(QStringLiteral("This employee already has an active grant of allowance %1 granted on %2. Please "
                                       "change that grant instead, or make it inactive first.\n\nNothing was saved.")
                            .arg(kLaundry, held.isValid() ? held.toString(QStringLiteral("MM/dd/yyyy"))
                                                          : QStringLiteral("no date")),
                        ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Employee Allowance"));
        bool closed = false;
        QTimer::singleShot(0, this, [&] {
            auto *dialog = qobject_cast<frmAllowanceFile *>(m_host->form(QStringLiteral("frmAllowanceFile")));
            QVERIFY(dialog);
            dialog->amount()->setText((amount + amount).toString(2));
            dialog->dateOption(1)->setChecked(true);
            dialog->dateBox(1)->setText(QStringLiteral("03/01/2026"));
            dialog->cmdOK_Click();
            QVERIFY(m_host->isLoaded(QStringLiteral("frmAllowanceFile")));
            QCOMPARE(dialog->amount()->text(), (amount + amount).toString(2));
            QVERIFY(dialog->okButton()->isEnabled());
            // Still in its modal show after the refusal: the allowance window waits until it closes.
            QTimer::singleShot(0, this, [&, dialog] {
                dialog->okButton()->setEnabled(false); // closes without the unsaved-changes question
                closed = m_host->unload(QStringLiteral("frmAllowanceFile"));
            });
        });
        f->AddNew();
        QVERIFY(!QTest::currentTestFailed());
        QVERIFY(closed);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance WHERE Empnum = ? AND AllowCode = ?"),
                       {empnum, kLaundry}),
                 1);
        auto [lines, paid] = processLaundry(empnum);
        QCOMPARE(lines, 1);
        QCOMPARE(paid, paidBefore);

        // The held grant inactive, the same new grant is added and alone paid.
        d().execute(QStringLiteral("UPDATE tbpEmployeeAllowance SET Status = 0 WHERE Empnum = ? AND AllowCode = ?"),
                    {empnum, kLaundry});
        d().call(QStringLiteral("sp_SaveEmployeeAllowance"),
                 {QStringLiteral("101"), empnum, kLaundry, (amount + amount).toString(2), QStringLiteral("03/01/2026")});
        std::tie(lines, paid) = processLaundry(empnum);
        QCOMPARE(lines, 1);
        QCOMPARE(paid, paidBefore + paidBefore);
        // Made active again beside it, the old grant is refused as well.
        const qint64 old = grantIdOf(empnum, kLaundry);
        QVERIFY_THROWS_EXCEPTION(db::Refusal,
                                 d().call(QStringLiteral("sp_SaveEmployeeAllowance"),
                                          {QStringLiteral("101"), empnum, kLaundry, amount.toString(2),
                                           held.isValid() ? held.toString(QStringLiteral("MM/dd/yyyy")) : QString(), old}));
    }

    // Two grants of the code: Delete of one row removes that grant, the other is still paid.
    void deleteOfOneRowRemovesThatGrantOnly()
    {
        const auto [empnum, amount] = laundryGrant();
        QVERIFY(!empnum.isEmpty());
        const qint64 first = grantIdOf(empnum, kLaundry);
        d().execute(QStringLiteral("INSERT INTO tbpEmployeeAllowance (Empnum, AllowCode, DateGranted, Amount, IsPercent, Status) "
                                   "VALUES (?, ?, ?, 50, 0, 1)"),
                    {empnum, kLaundry, QDate(2026, 3, 1)});
        frmAllowance *f = openAllowances(empnum);
        QVERIFY(f);
        QVERIFY(selectGrant(f, first));
        FakeMessages messages;
        messages.expectAny(ui::vbOK);
        inDialog(QStringLiteral("frmDeleteAllowance"), [&](ui::Form *form) {
            auto *dialog = qobject_cast<frmDeleteAllowance *>(form);
            // No date match asked for: from this employee the row's grant goes all the same.
            QVERIFY(!dialog->option(0)->isChecked());
            QVERIFY(!dialog->option(0)->isEnabled());
            dialog->cmdOK_Click();
        });
        f->DeleteAllowance();
        QVERIFY(!QTest::currentTestFailed());
        const Rowset left = d().query(QStringLiteral("SELECT AllowanceId, Amount FROM tbpEmployeeAllowance WHERE Empnum = ? AND "
                                                     "AllowCode = ?"),
                                      {empnum, kLaundry},
                                      {db::col("AllowanceId", db::ColumnType::Integer), db::col("Amount", db::ColumnType::Numeric)});
        QCOMPARE(left.size(), 1);
        QVERIFY(left.integer(0, 0) != first);
        QCOMPARE(left.amount(0, 1), Decimal::fromInt(50));
        QCOMPARE(f->list()->model()->rowCount() >= 1, true);
        const auto [lines, paid] = processLaundry(empnum);
        QCOMPARE(lines, 1);
        QVERIFY(paid > Decimal());
    }

    // "Apply changes to all Employees" names how many active employees the save writes and the amount;
    // an empty amount is refused; No writes nothing and keeps the dialog, Yes writes the grant of each.
    void saveForAllEmployeesAsksFirst()
    {
        const auto grant = laundryGrant();
        const QString &empnum = grant.first;
        const Decimal &amount = grant.second;
        QVERIFY(!empnum.isEmpty());
        const auto [linesBefore, paidBefore] = processLaundry(empnum);
        QCOMPARE(linesBefore, 1);
        const qint64 active = count(QStringLiteral("SELECT COUNT(*) FROM tbcMaster m JOIN tbcEmployeeStatus s ON s.Code = "
                                                   "m.EmployeeStatusCode WHERE s.IsActive = 1"),
                                    {});
        QVERIFY(active > 1);
        const auto grantsOfDate = [&] {
            return count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance WHERE AllowCode = ? AND DateGranted = ?"),
                         {kLaundry, QDate(2026, 3, 1)});
        };
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmAllowanceFile"));
        p.set(QStringLiteral("AllowanceTitle"), kLaundry + QStringLiteral(" - Laundry"));
        p.set(QStringLiteral("EmpNum"), empnum);
        p.set(QStringLiteral("Amount"), QStringLiteral("120"));
        p.set(QStringLiteral("Status"), QStringLiteral("1"));
        p.set(QStringLiteral("DateGranted"), QString());
        p.set(QStringLiteral("AllowanceId"), QString::number(grantIdOf(empnum, kLaundry)));
        auto *dialog = qobject_cast<frmAllowanceFile *>(m_host->load(QStringLiteral("frmAllowanceFile")));
        QVERIFY(dialog);
        dialog->scope(1)->click();
        dialog->dateOption(1)->setChecked(true);
        dialog->dateBox(1)->setText(QStringLiteral("03/01/2026"));
        FakeMessages messages;
        // An empty amount is no figure for everyone: refused before the question, nothing written.
        dialog->amount()->setText(QString());
        messages.expect(QStringLiteral("Please enter the amount to apply to all active employees."), ui::vbInformation,
                        QStringLiteral("Employee Allowance"));
        dialog->cmdOK_Click();
        QCOMPARE(grantsOfDate(), 0);
        QVERIFY(m_host->isLoaded(QStringLiteral("frmAllowanceFile")));
        dialog->amount()->setText(QStringLiteral("120"));
        // The question names the amount each employee is given.
        const QString question = QStringLiteral("Apply these changes to all %1 active employees? Allowance %2: 120.00 "
                                                "each. Their other active grants of allowance %2 are made inactive.")
                                     .arg(active)
                                     .arg(kLaundry);
        messages.expect(question, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Employee Allowance"), ui::vbNo);
        dialog->cmdOK_Click();
        QCOMPARE(grantsOfDate(), 0);
        QVERIFY(m_host->isLoaded(QStringLiteral("frmAllowanceFile")));
        messages.expect(question, ui::vbYesNo + ui::vbQuestion, QStringLiteral("Employee Allowance"), ui::vbYes);
        messages.expect(QStringLiteral("Changes has been succesfully applied to ALL EMPLOYEES."), ui::vbOKOnly,
                        QStringLiteral("Employee Allowance"));
        dialog->cmdOK_Click();
        QCOMPARE(grantsOfDate(), active);
        // Each keeps one active grant of the code, and the run pays the new amount once.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM (SELECT Empnum FROM tbpEmployeeAllowance WHERE AllowCode = ? "
                                      "AND Status = 1 GROUP BY Empnum HAVING COUNT(*) > 1) x"),
                       {kLaundry}),
                 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeAllowance WHERE Empnum = ? AND AllowCode = ? AND "
                                      "Status = 0"),
                       {empnum, kLaundry}),
                 1);
        const auto [lines, paid] = processLaundry(empnum);
        QCOMPARE(lines, 1);
        QCOMPARE(paid, Decimal::mulDiv(paidBefore, Decimal::fromInt(120), amount, 2));
    }
};

QTEST_MAIN(AllowanceGrantsTest)
#include "allowancegrants_dbtest.moc"
