// The adjustment windows on the demo hospital, as a clerk uses them: the open half is processed,
// then a deduction line of an employee is given a new amount, an earning is entered by hand into the
// processed half, and a previous employer's withholding is typed into the annual tax figures; each
// time the database follows.

#include "adjustments/frmmanualentry.h"
#include "adjustments/frmprevioustaxentry.h"
#include "adjustments/frmviewprocesseddata.h"
#include "database/procedures/registerall.h"
#include "employees/clsemployeeprofile.h"
#include "main_window/commanddispatcher.h"
#include "main_window/commands.h"
#include "main_window/forms.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/db.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QScopeGuard>
#include <QtTest>

#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

using core::Decimal;
using db::Rowset;

namespace {

const QDate kHalf(2026, 3, 15);

} // namespace

class AdjustmentsDemoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;

    db::Db &d() { return m_db->db(); }

    Decimal value(const QString &sql, const db::Values &values)
    {
        const Rowset r = d().query(sql, values, {db::col("v", db::ColumnType::Numeric)});
        return r.isEmpty() ? Decimal::fromInt(-1) : r.amount(0, 0);
    }

    Decimal netPay(const QString &empnum)
    {
        return value(QStringLiteral("SELECT NetPay FROM vwNetPay WHERE Empnum = ? AND PayrollDate = ?"), {empnum, kHalf});
    }

    ui::Form *open(const QString &name, const QString &empnum)
    {
        m_host->properties(name).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        m_host->properties(name).set(QStringLiteral("ModeKey"), empnum);
        return m_host->load(name);
    }

    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    // An adjustment window's save, its question answered Yes.
    static void saveAnsweringYes(adjustments::AdjustmentFrame *f, const QString &title, const QString &saved,
                                 int icon = ui::vbInformation)
    {
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo + ui::vbQuestion,
                        title, ui::vbYes);
        messages.expect(saved, icon, title);
        f->save();
        QCOMPARE(messages.pending(), 0);
    }
    // What View Processed Data says after a save that leaves the employee's pay the run's to make again.
    static QString processAgainText(const QString &empnum)
    {
        return QStringLiteral("Data has been successfully saved. The net pay of employee # %1, computed again with this "
                              "change, is not what was processed: process the payroll again (Activities > Process "
                              "Payroll) before the bank file and the accumulation.")
            .arg(empnum);
    }
    static void saveAnnualTax(frmPreviousTaxEntry *f)
    {
        saveAnsweringYes(f, QStringLiteral("Employee PayrollDataEntry"),
                         QStringLiteral("Annual Tax data has been successfully saved."));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        m_db = openDemoSession(40, QDate(2026, 3, 10));
        QVERIFY(processOpenHalf() > 0);
        QVERIFY(gCompanySetup->Processed());
        m_lookup = std::make_unique<FakeLookup>();
        m_lookup->member("objBuildPayroll").addItem("101", "Salary Adjustment");
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 900);
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmViewProcessedData::registerWith(*m_host);
        frmPreviousTaxEntry::registerWith(*m_host);
        frmManualEntry::registerWith(*m_host);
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

    // A deduction line of the processed half lowered by 100.00: the net pay follows. The PhilHealth
    // share is taken off the taxable pay, so the run would now withhold another tax: the save says the
    // payroll is to be processed again. The canteen's charges change nothing else.
    void deductionLineGetsANewAmount_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("processAgain");
        QTest::newRow("PhilHealth (the tax follows it)") << QStringLiteral("302") << true;
        QTest::newRow("canteen charges (nothing follows them)") << QStringLiteral("404") << false;
    }
    void deductionLineGetsANewAmount()
    {
        QFETCH(QString, code);
        QFETCH(bool, processAgain);
        const Rowset line = d().query(QStringLiteral("SELECT Empnum, Amount FROM tbpDataMonth WHERE PayrollDate = ? AND "
                                                     "Code = ? AND Amount > 100 ORDER BY Empnum LIMIT 1"),
                                      {kHalf, code}, {db::col("Empnum"), db::col("Amount", db::ColumnType::Numeric)});
        QVERIFY(!line.isEmpty());
        const QString empnum = line.text(0, 0);
        const Decimal before = netPay(empnum);
        auto *f = qobject_cast<frmViewProcessedData *>(open(QStringLiteral("frmViewProcessedData"), empnum));
        QVERIFY(f);
        QCOMPARE(f->payrollDate(), QStringLiteral("03/15/2026"));
        QVERIFY(f->fraPayslip()->title().startsWith(QStringLiteral(" List of Builds (")));
        int row = -1;
        for (int i = 0; i < 100 && row < 0; ++i) {
            f->showLine(i);
            if (f->txtFileValue(11)->text() == code)
                row = i;
        }
        QVERIFY(row >= 0);
        const Decimal lowered = line.amount(0, 1) - Decimal::fromInt(100);
        type(f->txtFileValue(8), lowered.toString(2));
        f->leaveBox(8);
        QCOMPARE(f->txtFileValue(9)->text(), QStringLiteral("-100.00"));
        QCOMPARE(f->txtFileValue(13)->text(), (before + Decimal::fromInt(100)).toString(2, true));
        const QString title = QStringLiteral("Payroll Adjustments");
        if (processAgain)
            saveAnsweringYes(f, title, processAgainText(empnum), ui::vbExclamation);
        else
            saveAnsweringYes(f, title, QStringLiteral("Data has been successfully saved."));
        QCOMPARE(value(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? AND Code = ?"),
                       {empnum, kHalf, code}),
                 lowered);
        QCOMPARE(value(QStringLiteral("SELECT Adjustment FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? AND Code = "
                                      "?"),
                       {empnum, kHalf, code}),
                 Decimal::fromInt(-100));
        QCOMPARE(value(QStringLiteral("SELECT SUM(Adjustment) FROM tbpPayrollAdjustment WHERE Empnum = ? AND PayrollDate = ? "
                                      "AND Code = ? AND EncodedBy = 'CLERK'"),
                       {empnum, kHalf, code}),
                 Decimal::fromInt(-100));
        QCOMPARE(netPay(empnum), before + Decimal::fromInt(100));
    }

    void lineChangedElsewhereRefused_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *action : {"save", "delete"})
            QTest::newRow(action) << QString::fromLatin1(action);
    }

    // The basic pay of a processed half given a new amount: the tax and the contributions the run
    // computes from it no longer follow it, so the half stays processed but its pay is the run's to
    // make again. The save says so, naming the employee; the net-pay bank file and the accumulation
    // both refuse him, by the same fresh computation, and nothing is accumulated. Processed again,
    // the half accumulates with the new basic pay and what follows from it.
    void basicPayAdjustedIsTheRunsToMakeAgain()
    {
        const Rowset line = d().query(QStringLiteral("SELECT m.Empnum, m.Amount FROM tbpDataMonth m JOIN vwBankNetPay n ON "
                                                     "n.Empnum = m.Empnum WHERE m.PayrollDate = ? AND m.Code = '001' AND "
                                                     "m.Amount > 10000 ORDER BY m.Empnum LIMIT 1"),
                                      {kHalf}, {db::col("Empnum"), db::col("Amount", db::ColumnType::Numeric)});
        QVERIFY(!line.isEmpty());
        const QString empnum = line.text(0, 0);
        const Decimal raised = line.amount(0, 1) + Decimal::fromInt(642);
        auto *f = qobject_cast<frmViewProcessedData *>(open(QStringLiteral("frmViewProcessedData"), empnum));
        QVERIFY(f);
        int row = -1;
        for (int i = 0; i < 100 && row < 0; ++i) {
            f->showLine(i);
            if (f->txtFileValue(11)->text() == u"001")
                row = i;
        }
        QVERIFY(row >= 0);
        type(f->txtFileValue(8), raised.toString(2));
        f->leaveBox(8);
        const QString title = QStringLiteral("Payroll Adjustments");
        saveAnsweringYes(f, title, processAgainText(empnum), ui::vbExclamation);
        QCOMPARE(value(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? AND Code = '001'"),
                       {empnum, kHalf}),
                 raised);
        QVERIFY(gCompanySetup->Processed());

        const auto refusalOf = [this](const QString &procedure, const db::Values &args) {
            d().begin();
            const auto back = qScopeGuard([this] { d().rollback(); });
            try {
                d().call(procedure, args);
            } catch (const db::Refusal &r) {
                return r.text();
            }
            return QString();
        };
        const db::Values accumulation{QStringLiteral("03/15/2026"), QStringLiteral("TRUE"), QStringLiteral("0"), QString()};
        const QString file = refusalOf(QStringLiteral("sp_Report_BankRemittance_Disk"), db::Values(30, QString()));
        QVERIFY2(file.contains(QStringLiteral("Process the payroll again first")), qPrintable(file));
        QVERIFY2(file.contains(QStringLiteral("\n") + empnum + u' '), qPrintable(file));
        const auto year = [this] {
            return value(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?"), {kHalf});
        };
        const Decimal yearLines = year();
        QCOMPARE(refusalOf(QStringLiteral("sp_Accumulation"), accumulation),
                 QStringLiteral("The pay for 03/15/2026 is out of date: the net pay of employee # %1, computed again from "
                                "what the program holds now, is not what was processed. Process the payroll again first "
                                "(Activities > Process Payroll).")
                     .arg(empnum));
        QCOMPARE(year(), yearLines);

        // Processed again with the clerk's adjustments re-applied.
        PayrollRunEngine run(RunSettings::fromSession(QString(), true));
        QVERIFY(run.load() > 0);
        run.begin();
        while (run.step()) {
        }
        run.finish();
        gCompanySetup->RefreshCompany();
        QCOMPARE(refusalOf(QStringLiteral("sp_Report_BankRemittance_Disk"), db::Values(30, QString())), QString());
        QCOMPARE(refusalOf(QStringLiteral("sp_Accumulation"), accumulation), QString());
        QCOMPARE(value(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? AND Code = '001'"),
                       {empnum, kHalf}),
                 raised);
    }

    // A processed line another workstation adjusted after the window listed it: the window's save and
    // its delete are refused naming the employee; nothing is written and the typed figure stays.
    // Listed again, the line saves.
    void lineChangedElsewhereRefused()
    {
        QFETCH(QString, action);
        const Rowset line = d().query(QStringLiteral("SELECT m.Empnum, m.Amount, e.Lastname || ', ' || e.Firstname, "
                                                     "m.LineId FROM tbpDataMonth m JOIN tbcMaster e ON e.Empnum = m.Empnum "
                                                     "WHERE m.PayrollDate = ? AND m.Code = '302' AND m.Amount > 100 ORDER "
                                                     "BY m.Empnum LIMIT 1"),
                                      {kHalf},
                                      {db::col("Empnum"), db::col("Amount", db::ColumnType::Numeric), db::col("Name"),
                                       db::col("LineId", db::ColumnType::Integer)});
        QVERIFY(!line.isEmpty());
        const QString empnum = line.text(0, 0);
        auto *f = qobject_cast<frmViewProcessedData *>(open(QStringLiteral("frmViewProcessedData"), empnum));
        QVERIFY(f);
        const auto show302 = [f] {
            for (int i = 0; i < 100; ++i) {
                f->showLine(i);
                if (f->txtFileValue(11)->text() == u"302")
                    return true;
            }
            return false;
        };
        QVERIFY(show302());
        // The other workstation's adjustment of the same line.
        const Decimal elsewhere = line.amount(0, 1) - Decimal::fromInt(50);
        d().call(QStringLiteral("sp_SavePayrollData"),
                 {empnum, QStringLiteral("302"), elsewhere.toString(2), QStringLiteral("03/15/2026"), QString(), QString()});
        const Decimal mine = line.amount(0, 1) - Decimal::fromInt(100);
        type(f->txtFileValue(8), mine.toString(2));
        f->leaveBox(8);
        const QString typed = f->txtFileValue(8)->text();
        const QString title = QStringLiteral("Payroll Adjustments");
        const QString amount = QStringLiteral("SELECT SUM(Amount) FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? "
                                              "AND Code = '302'");
        const QString adjusted = QStringLiteral("SELECT COUNT(*) FROM tbpPayrollAdjustment WHERE Empnum = ? AND "
                                                "PayrollDate = ? AND Code = '302' AND EncodedBy = 'CLERK'");
        {
            FakeMessages messages;
            messages.expect(action == u"save" ? QStringLiteral("Are you sure you want to save the changes?")
                                              : QStringLiteral("Are you sure you want to delete this record??"),
                            ui::vbYesNo + ui::vbQuestion, title, ui::vbYes);
            // The refusal names who adjusted the line meanwhile, and when.
            const QString writer = d().call(QStringLiteral("sp_GetLastWriter"), {QStringLiteral("tbpDataMonth"), line.integer(0, 3)})
                                       .text(0, 0);
            QVERIFY2(writer.startsWith(QStringLiteral("CLERK")) && writer.contains(QStringLiteral(" on ")), qPrintable(writer));
            messages.expect(QStringLiteral("The row of employee # %1 (%2) was changed by %3 after this sheet was loaded. "
                                           "Nothing was saved: reload the sheet to see the change, then enter yours again.")
                                .arg(empnum, line.text(0, 2), writer),
                            48, QStringLiteral("Warning!"));
            if (action == u"save")
                f->save();
            else
                f->cmdFileValue_Click(1);
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(value(amount, {empnum, kHalf}), elsewhere);
        QCOMPARE(value(adjusted, {empnum, kHalf}), Decimal());
        QCOMPARE(f->txtFileValue(8)->text(), typed);
        if (action != u"save")
            return;
        // Listed again, the line is the window's to save (the tax follows the PhilHealth share: the
        // save says the payroll is to be processed again).
        f->RefreshList(0);
        QVERIFY(show302());
        type(f->txtFileValue(8), mine.toString(2));
        f->leaveBox(8);
        saveAnsweringYes(f, title, processAgainText(empnum), ui::vbExclamation);
        QCOMPARE(value(amount, {empnum, kHalf}), mine);
    }

    // From the menu the form is shown modally; its Employee button, F9 and Department button open
    // the picker and the form again for the pick, from inside its own modal show.
    void picksFromTheModalFormThroughTheMenuCommands()
    {
        const Rowset paid = d().query(QStringLiteral("SELECT DISTINCT m.Empnum, e.DepartmentCode FROM tbpDataMonth m JOIN "
                                                     "tbcMaster e ON e.Empnum = m.Empnum WHERE m.PayrollDate = ? ORDER BY "
                                                     "m.Empnum LIMIT 3"),
                                      {kHalf}, {db::col("Empnum"), db::col("DepartmentCode")});
        QCOMPARE(paid.size(), 3);
        // The clerk sees every department (the department list walks the user's scope).
        d().execute(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) VALUES "
                                   "('CLERK', '*', '*', '1')"));
        m_host.reset();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        registerForms(*m_host);
        CommandDispatcher dispatcher;
        registerCommands(dispatcher, *m_host);
        FakeLookupMember &employees = m_lookup->member(QStringLiteral("objEmployee"));
        for (int i = 0; i < 3; ++i)
            employees.pick(paid.text(i, 0));
        m_lookup->member(QStringLiteral("objdepartment")).pick(paid.text(0, 1));

        const QString name = QStringLiteral("frmViewProcessedData");
        const auto form = [&] { return qobject_cast<frmViewProcessedData *>(m_host->form(name)); };
        // The form on view, modal, for this employee.
        const auto showing = [&](const QString &empnum) {
            return [&, empnum] {
                frmViewProcessedData *f = form();
                return f && f->frame()->isVisible() && QApplication::activeModalWidget() == f->frame()
                       && f->txtFileValue(0)->text() == empnum;
            };
        };
        QStringList seen;
        modal::whenReady(showing(paid.text(0, 0)), [&] {
            seen << form()->txtFileValue(0)->text();
            form()->findChild<QPushButton *>(QStringLiteral("cmdDepartment_0"))->click();
            modal::whenReady(showing(paid.text(1, 0)), [&] {
                seen << form()->txtFileValue(0)->text();
                QTest::keyClick(form()->txtFileValue(8), Qt::Key_F9);
                modal::whenReady(showing(paid.text(2, 0)), [&] {
                    seen << form()->txtFileValue(0)->text();
                    form()->findChild<QPushButton *>(QStringLiteral("cmdDepartment_1"))->click();
                    modal::whenReady(
                        [&] {
                            frmViewProcessedData *f = form();
                            return f && f->frame()->isVisible() && QApplication::activeModalWidget() == f->frame()
                                   && m_host->properties(name).text(QStringLiteral("ViewMode")) == u"1";
                        },
                        [&] {
                            seen << form()->txtFileValue(0)->text();
                            m_host->unload(name);
                        });
                });
            });
        });
        dispatcher.dispatch(QStringLiteral("keyViewProcessedIndividual"));
        // Every modal show has ended once the first returns.
        QTRY_VERIFY(!m_host->isLoaded(name));
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen.mid(0, 3), (QStringList{paid.text(0, 0), paid.text(1, 0), paid.text(2, 0)}));
        QVERIFY(!seen.at(3).isEmpty()); // the department's first employee
        QCOMPARE(employees.pendingScripts(), 0);
    }

    void earningEnteredIntoTheProcessedHalf()
    {
        const Rowset paid = d().query(QStringLiteral("SELECT MIN(Empnum) FROM tbpDataMonth WHERE PayrollDate = ?"), {kHalf},
                                      {db::col("Empnum")});
        const QString empnum = paid.text(0, 0);
        const Decimal before = netPay(empnum);
        auto *f = qobject_cast<frmManualEntry *>(open(QStringLiteral("frmManualEntry"), empnum));
        QVERIFY(f);
        QVERIFY(f->optMonth()->isChecked());
        QCOMPARE(f->dtpFileValue()->text(), QStringLiteral("03/15/2026"));
        type(f->txtFileValue(11), QStringLiteral("101"));
        type(f->txtFileValue(8), QStringLiteral("1,500"));
        saveAnsweringYes(f, QStringLiteral("Manual Employee Payroll Entry"),
                         QStringLiteral("Manual data has been successfully saved."));
        QCOMPARE(value(QStringLiteral("SELECT Amount FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? AND Code = '101' "
                                      "AND Source = 'M'"),
                       {empnum, kHalf}),
                 Decimal::fromInt(1500));
        QCOMPARE(netPay(empnum), before + Decimal::fromInt(1500));
    }

    void annualTaxOfAnEmployeeWithFigures()
    {
        const Rowset withTax = d().query(QStringLiteral("SELECT Empnum, TaxJanNov, TaxableIncome FROM tbpAnnualTax WHERE "
                                                        "Kind = 1 AND TaxYear = 2026 AND TaxJanNov > 0 ORDER BY Empnum LIMIT 1"),
                                         {}, {db::col("Empnum"), db::col("TaxJanNov", db::ColumnType::Numeric),
                                              db::col("TaxableIncome", db::ColumnType::Numeric)});
        QVERIFY(!withTax.isEmpty());
        const QString empnum = withTax.text(0, 0);
        // The figures the demo's history stored, with the processed half counted as the reports count
        // it: its withholding, and its taxable pay net of the attendance and the employee shares.
        const Decimal halfWithheld = value(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbpDataMonth WHERE Empnum = "
                                                          "? AND PayrollDate = ? AND Code = '304' AND Active = 1"),
                                           {empnum, kHalf});
        const Decimal halfTaxable = value(
            QStringLiteral("SELECT COALESCE(SUM(CASE WHEN b.PayType = 'E' AND b.TaxType = 'T' THEN m.Amount WHEN b.PayType = "
                           "'D' AND (b.TaxType = 'T' OR b.ClassType = 'B') AND m.Code <> '304' THEN -m.Amount ELSE 0 END), 0) "
                           "FROM tbpDataMonth m JOIN tbpBuildPayroll b ON b.Code = m.Code WHERE m.Empnum = ? AND "
                           "m.PayrollDate = ? AND m.Active = 1"),
            {empnum, kHalf});
        QVERIFY(halfWithheld > Decimal());
        auto *f = qobject_cast<frmPreviousTaxEntry *>(open(QStringLiteral("frmPreviousTaxEntry"), empnum));
        QVERIFY(f);
        QCOMPARE(f->box(frmPreviousTaxEntry::Current, 9)->text(), (withTax.amount(0, 1) + halfWithheld).toString(2, true));
        QCOMPARE(f->box(frmPreviousTaxEntry::Current, 4)->text(), (withTax.amount(0, 2) + halfTaxable).toString(2, true));
        type(f->box(frmPreviousTaxEntry::Adjustment, 9), QStringLiteral("12000"));
        f->leaveItem(frmPreviousTaxEntry::Adjustment, 9);
        saveAnnualTax(f);
        QCOMPARE(value(QStringLiteral("SELECT TaxJanNov FROM tbpAnnualTax WHERE Empnum = ? AND TaxYear = 2026 AND Kind = 3"),
                       {empnum}),
                 Decimal::fromInt(12000));
        QCOMPARE(f->box(frmPreviousTaxEntry::Adjustment, 9)->text(), QStringLiteral("12,000.00"));
        // The new figure is the computed one (this employer's withholding, the processed half's
        // included) with the previous employer's.
        const Decimal computed = *Decimal::parse(f->box(frmPreviousTaxEntry::Computed, 9)->text());
        QVERIFY(computed >= withTax.amount(0, 1));
        QCOMPARE(f->box(frmPreviousTaxEntry::New, 9)->text(), (computed + Decimal::fromInt(12000)).toString(2, true));
    }

    // A previous employer's figures typed into the Adjustment column (his taxable pay 450,000.00, so
    // that the year's pay is taxed beyond the first bracket, a tax due of 30,000.00 on top, his withholding 30,000.00 in Jan-Nov and in the withholding as
    // adjusted), then F2: the Computed column is what the lines give, before and after the save; the
    // new tax due is the annual table's tax on the new taxable income plus the 30,000.00, shown as the
    // clerk types; the annual forms carry this hospital's withholding as its lines hold it and the
    // previous employer's apart.
    void computedColumnStaysAfterAnAdjustment()
    {
        const Rowset withTax = d().query(QStringLiteral("SELECT Empnum FROM tbpAnnualTax WHERE Kind = 1 AND TaxYear = 2026 "
                                                        "AND TaxJanNov > 0 ORDER BY Empnum LIMIT 1"),
                                         {}, {db::col("Empnum")});
        QVERIFY(!withTax.isEmpty());
        const QString empnum = withTax.text(0, 0);
        auto *f = qobject_cast<frmPreviousTaxEntry *>(open(QStringLiteral("frmPreviousTaxEntry"), empnum));
        QVERIFY(f);
        QStringList computed;
        for (int item = 1; item <= 12; ++item)
            computed << f->box(frmPreviousTaxEntry::Computed, item)->text();
        const auto boxValue = [&](int column, int item) { return *Decimal::parse(f->box(column, item)->text().remove(u',')); };
        {
            // The withholding as adjusted moves nothing, and the form says so.
            FakeMessages messages;
            messages.expect(QStringLiteral("An adjustment of \"Amount Withheld as Adjusted\" moves nothing: it changes "
                                           "only what this window shows. No payroll withholds or refunds it, and the "
                                           "annual forms carry what the payroll withheld and refunded. To have the year "
                                           "end withhold or refund more, adjust \"Tax Due ( Jan - Dec )\" or \"Tax "
                                           "Withheld ( Jan - Nov )\"."),
                            ui::vbInformation, QStringLiteral("Employee PayrollDataEntry"));
            for (const auto &[item, typed] : {std::pair{4, "450000"}, {8, "30000"}, {9, "30000"}, {12, "30000"}}) {
                type(f->box(frmPreviousTaxEntry::Adjustment, item), QString::fromLatin1(typed));
                f->leaveItem(frmPreviousTaxEntry::Adjustment, item);
            }
        }
        // The annual table of 2023 on: 15 % over 250,000, 22,500 + 20 % over 400,000, 102,500 + 25 %
        // over 800,000, 402,500 + 30 % over 2,000,000.
        const Decimal taxable = boxValue(frmPreviousTaxEntry::New, 2) + boxValue(frmPreviousTaxEntry::New, 4)
                                - boxValue(frmPreviousTaxEntry::New, 6) - boxValue(frmPreviousTaxEntry::New, 7);
        QCOMPARE(taxable, boxValue(frmPreviousTaxEntry::Computed, 2) + boxValue(frmPreviousTaxEntry::Computed, 4)
                              + Decimal::fromInt(450000));
        QVERIFY(taxable > Decimal::fromInt(400000));
        const auto bracketTax = [&](const char *from, const char *base, const char *rate) {
            return *Decimal::parse(QString::fromLatin1(base))
                   + Decimal::mul(*Decimal::parse(QString::fromLatin1(rate)), taxable - *Decimal::parse(QString::fromLatin1(from)), 2);
        };
        Decimal table;
        if (taxable > Decimal::fromInt(2000000))
            table = bracketTax("2000000", "402500", "0.30");
        else if (taxable > Decimal::fromInt(800000))
            table = bracketTax("800000", "102500", "0.25");
        else if (taxable > Decimal::fromInt(400000))
            table = bracketTax("400000", "22500", "0.20");
        else if (taxable > Decimal::fromInt(250000))
            table = bracketTax("250000", "0", "0.15");
        const QString newTaxDue = (table + Decimal::fromInt(30000)).toString(2, true);
        QCOMPARE(f->box(frmPreviousTaxEntry::New, 8)->text(), newTaxDue);
        saveAnnualTax(f);
        QStringList after;
        for (int item = 1; item <= 12; ++item)
            after << f->box(frmPreviousTaxEntry::Computed, item)->text();
        QCOMPARE(after, computed);
        QCOMPARE(f->box(frmPreviousTaxEntry::New, 8)->text(), newTaxDue);
        QCOMPARE(value(QStringLiteral("SELECT TaxDue FROM vwAnnualTaxSettled WHERE Empnum = ? AND TaxYear = 2026"), {empnum}),
                 table + Decimal::fromInt(30000));
        // 25A: what this hospital withheld, as its lines hold it; 25B the previous employer's.
        QCOMPARE(value(QStringLiteral("SELECT Withheld - PrevWithheld FROM vwAnnualTaxSettled WHERE Empnum = ? AND "
                                      "TaxYear = 2026"),
                       {empnum}),
                 value(QStringLiteral("SELECT WithHeldAdjust FROM tbpAnnualTax WHERE Empnum = ? AND TaxYear = 2026 AND "
                                      "Kind = 1"),
                       {empnum}));
        QCOMPARE(value(QStringLiteral("SELECT PrevWithheld FROM vwAnnualTaxSettled WHERE Empnum = ? AND TaxYear = 2026"),
                       {empnum}),
                 Decimal::fromInt(30000));
    }

    // The clerk types a new taxable income and a new tax due of his own (a previous employer's pay
    // and the tax on the whole year): after the save the new tax due is what he typed, and the
    // computed tax due is still the tax on the computed taxable income beside it.
    void typedNewTaxDueHoldsAfterTheSave()
    {
        const QString empnum = QStringLiteral("0001");
        auto *f = qobject_cast<frmPreviousTaxEntry *>(open(QStringLiteral("frmPreviousTaxEntry"), empnum));
        QVERIFY(f);
        const QString computedTaxable = f->box(frmPreviousTaxEntry::Computed, 4)->text();
        const QString computedTaxDue = f->box(frmPreviousTaxEntry::Computed, 8)->text();
        const Decimal newTaxable = *Decimal::parse(computedTaxable) + *Decimal::parse(QStringLiteral("246173.35"));
        type(f->box(frmPreviousTaxEntry::New, 4), newTaxable.toString(2));
        f->leaveItem(frmPreviousTaxEntry::New, 4);
        const Decimal typedTaxDue = *Decimal::parse(computedTaxDue) + *Decimal::parse(QStringLiteral("22725.75"));
        type(f->box(frmPreviousTaxEntry::New, 8), typedTaxDue.toString(2));
        f->leaveItem(frmPreviousTaxEntry::New, 8);
        saveAnnualTax(f);
        QCOMPARE(f->box(frmPreviousTaxEntry::Computed, 4)->text(), computedTaxable);
        QCOMPARE(f->box(frmPreviousTaxEntry::Computed, 8)->text(), computedTaxDue);
        QCOMPARE(f->box(frmPreviousTaxEntry::New, 4)->text(), newTaxable.toString(2, true));
        QCOMPARE(f->box(frmPreviousTaxEntry::New, 8)->text(), typedTaxDue.toString(2, true));
        QCOMPARE(value(QStringLiteral("SELECT TaxDue FROM vwAnnualTaxSettled WHERE Empnum = ? AND TaxYear = 2026"), {empnum}),
                 typedTaxDue);
    }
};

QTEST_MAIN(AdjustmentsDemoTest)
#include "adjustmentsdemo_dbtest.moc"
