// The run dialog and the run's calls, with the recording fake of the database: the argument list of
// each employee, the progress, the checks before a run, the messages and titles, the period flags
// only after a completed run, and a cancel or an error rolling back.

#include "payroll_run/frmprocesspayroll.h"
#include "payroll_run/payrollrunengine.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"

#include "platform/ui/formhost.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

namespace {

const QString kForm = QStringLiteral("frmProcessPayroll");

// The employee list as sp_GetProcessEmployees gives it: `count` employees, the first of group
// `firstGroup`, the rest of group "R".
db::Rowset employeeList(int count, const QString &firstGroup = QStringLiteral("R"))
{
    QList<db::Column> columns;
    QStringList names = clsProcessEmployee::AttributeNames();
    // The list holds ComputeUnionAgency 46th; the class holds it last.
    names.removeLast();
    names.insert(45, QStringLiteral("ComputeUnionAgency"));
    for (const QString &n : names)
        columns << db::Column{n, db::ColumnType::Raw};
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        for (const QString &n : names) {
            if (n == u"EmpNum")
                row << QStringLiteral("E%1").arg(i + 1, 3, 10, QLatin1Char('0'));
            else if (n == u"Lastname")
                row << QStringLiteral("CRUZ");
            else if (n == u"Firstname")
                row << QStringLiteral("ANA");
            else if (n == u"Middlename")
                row << (i == 0 ? QString() : QStringLiteral("BAUTISTA"));
            else if (n == u"ReportGroupCode")
                row << (i == 0 ? firstGroup : QStringLiteral("R"));
            else if (n == u"ComputeUnionAgency")
                row << QStringLiteral("AGENCY");
            else if (n == u"MonthRate")
                row << QStringLiteral("35000.0000");
            else
                row << QStringLiteral("v-") + n;
        }
        rows << row;
    }
    return db::Rowset(columns, rows);
}

db::Rowset options(const QHash<QString, QString> &values)
{
    QList<QVariantList> rows;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows << QVariantList{it.key(), it.value()};
    return db::Rowset({{QStringLiteral("Property"), db::ColumnType::Text}, {QStringLiteral("Value"), db::ColumnType::Text}},
                      rows);
}

// The recording fake with a hook on every call, for acting in the middle of a run.
class HookCalls : public TrailCalls {
public:
    std::function<void(const QString &)> onExec;
    int exec(const QString &name, const db::Values &args = {}) override
    {
        const int r = TrailCalls::exec(name, args);
        if (onExec)
            onExec(name);
        return r;
    }
};

} // namespace

class FrmProcessPayrollTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    HookCalls *m_calls = nullptr;

    void setUp(const QHash<QString, QString> &profile, const QHash<QString, QString> &siteOptions)
    {
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(profile));
        m_calls->script(QStringLiteral("options.loadAll"), options(siteOptions));
        gCompanySetup->RefreshCompany();
        gPayrollSetup->PayrollSetup();
        m_calls->clearLog();
    }

    static QHash<QString, QString> firstHalf()
    {
        return {{"PayrollDate", "03/15/2025"}, {"PayrollDate2", "03/31/2025"}, {"IsFirstHalf", "True"},
                {"IsSameHalf", "False"},       {"TaxCycle", "S"},              {"YearDays", "261"},
                {"DayHours", "8"},             {"MonthDays", "22"},            {"IsPagComputed", "True"},
                {"DataEntryStatus", "1"},      {"BonusFirstDate", "01/01/2025"}, {"LatePayrollAdjBasis", ""}};
    }

    QStringList callNames() const
    {
        QStringList names;
        for (const RecordingCalls::Call &c : m_calls->log())
            if (!c.name.startsWith(QStringLiteral("sp_GetCompanyProfile")) && c.name != u"options.loadAll")
                names << c.name;
        return names;
    }

    ui::Form *form() const { return m_host->form(kForm); }
    QPushButton *button(const char *name) const { return form()->findChild<QPushButton *>(QLatin1String(name)); }
    QString label(const char *name) const { return form()->findChild<QLabel *>(QLatin1String(name))->text(); }

private slots:
    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gPayrollSetup.release();
        gCompanySetup.release();
        m_calls = new HookCalls;
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmProcessPayroll::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gCompanySetup.release();
        gPayrollSetup.release();
    }

    // The per-employee arguments: 62, or 63 with the company; position 46 by the site variant and
    // the period; the fixed and the dialog's positions.
    void argumentList_data()
    {
        QTest::addColumn<bool>("multiCompany");
        QTest::addColumn<bool>("variant7");
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<bool>("firstHalfActive");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("date46");
        QTest::newRow("single company") << false << false << false << true << "R" << "03/15/2025";
        QTest::newRow("multi-company") << true << false << false << true << "R" << "03/15/2025";
        QTest::newRow("variant 7, group R") << false << true << false << true << "R" << "03/15/2025";
        QTest::newRow("variant 7, other group: the half date") << false << true << false << false << "P" << "03/31/2025";
        QTest::newRow("monthly period, second half: the period date") << false << false << true << false << "R"
                                                                       << "03/15/2025";
    }
    void argumentList()
    {
        QFETCH(bool, multiCompany);
        QFETCH(bool, variant7);
        QFETCH(bool, monthly);
        QFETCH(bool, firstHalfActive);
        QFETCH(QString, group);
        QFETCH(QString, date46);
        auto profile = firstHalf();
        profile["IsFirstHalf"] = firstHalfActive ? "True" : "False";
        profile["IsSameHalf"] = monthly ? "True" : "False";
        setUp(profile, {{"PROCESSONCE", "1"},
                        {"ISMULTIPLECOMPANY", multiCompany ? "1" : "0"},
                        {"CLIENTTYPE", variant7 ? "7" : "0"}});
        gCompanyCode = QStringLiteral("02");
        const clsProcessEmployee e = clsProcessEmployee::fromRow(employeeList(1, group), 0);
        const db::Values a = processArguments(e, RunSettings::fromSession(QString(), true));
        QCOMPARE(a.size(), multiCompany ? 63 : 62);
        QCOMPARE(a.at(0).toString(), QStringLiteral("E001"));
        QCOMPARE(a.at(18).toString(), QStringLiteral("35000.0000"));
        QCOMPARE(a.at(44).toString(), QStringLiteral("v-MonthRate3"));
        QCOMPARE(a.at(45).toString(), date46);
        QCOMPARE(a.at(46).toString(), firstHalfActive ? QStringLiteral("F") : QStringLiteral("S"));
        QCOMPARE(a.at(47).toString(), QStringLiteral("S"));
        QCOMPARE(a.at(51).toString(), QStringLiteral("1"));
        QCOMPARE(a.at(52).toString(), QStringLiteral("0"));
        QCOMPARE(a.at(53).toString(), QStringLiteral("1"));
        QCOMPARE(a.at(54).toString(), QStringLiteral("CLERK"));
        QCOMPARE(a.at(55).toString(), QStringLiteral("AGENCY"));
        QCOMPARE(a.at(56).toString(), QStringLiteral("01/01/2025"));
        if (multiCompany)
            QCOMPARE(a.at(62).toString(), QStringLiteral("02"));
    }

    void aRepeatedEmployeeIsAnError()
    {
        db::Rowset list = employeeList(2);
        clsProcessCollection c;
        c.Add(clsProcessEmployee::fromRow(list, 0));
        QVERIFY_THROWS_EXCEPTION(clsProcessCollection::DuplicateEmployee, c.Add(clsProcessEmployee::fromRow(list, 0)));
        QCOMPARE(c.Count(), 1);
        QCOMPARE(clsProcessEmployee::fromRow(list, 0).DisplayName(), QStringLiteral("CRUZ, ANA"));
        QCOMPARE(clsProcessEmployee::fromRow(list, 1).DisplayName(), QStringLiteral("CRUZ, ANA B."));
    }

    // Forty employees: the bar runs to 41.2; after the last employee 97% and 40/40.
    void progressFigures()
    {
        setUp(firstHalf(), {{"PROCESSONCE", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(40));
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        QCOMPARE(engine.load(), 40);
        QCOMPARE(engine.maximum(), 41.2);
        engine.begin();
        for (int i = 0; i < 3; ++i)
            engine.step();
        QCOMPARE(engine.countText(), QStringLiteral("3/40"));
        while (engine.step()) {
        }
        QCOMPARE(engine.percentText(), QStringLiteral("97%"));
        QCOMPARE(engine.countText(), QStringLiteral("40/40"));
        engine.finish();
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
    }

    // A completed run: every call in one transaction, the flags last, then the completed state.
    void completedRun()
    {
        setUp(firstHalf(), {{"PROCESSONCE", "1"}, {"VIEWHIERARCHY", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(2));
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing is done."), ui::vbInformation, QStringLiteral("Processing..."));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Data processing for 03/15/2025..."));
            button("cmdDone")->click();
            auto *dialog = qobject_cast<frmProcessPayroll *>(f);
            QTRY_VERIFY(dialog->state() == frmProcessPayroll::State::Completed);
            QCOMPARE(button("cmdDone")->text(), QStringLiteral("Close"));
            QCOMPARE(button("cmdDetails")->text(), QStringLiteral("Negative Netpays..."));
            QCOMPARE(label("lblStatusText"), QStringLiteral("Processing done."));
            button("cmdDone")->click();
        });
        QCOMPARE(callNames(),
                 QStringList({"sp_GetProcessEmployees", "sp_ProcessPayrollData_Initialize", "sp_ProcessPayrollData",
                              "sp_ProcessPayrollData", "sp_ProcessPayrollData_Finalize",
                              "sp_Payroll_AutoAdjustNegativeNetPays", "sp_SavePeriodFlags"}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData_Initialize")).first().args,
                 db::Values({QStringLiteral("03/15/2025")}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPays")).first().args,
                 db::Values({QStringLiteral("03/15/2025")}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_SavePeriodFlags")).first().args,
                 db::Values({QString(), QStringLiteral("F"), QString(), QStringLiteral("1"), QStringLiteral("0")}));
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
    }

    // Checks before a run; nobody to process; no flag changes in any of them.
    void nothingRuns_data()
    {
        QTest::addColumn<QString>("processOnce");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("employees");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");
        QTest::newRow("no report group") << "0" << "0" << 2 << "Report Group do not exist." << int(ui::vbExclamation);
        QTest::newRow("no rights to everyone") << "1" << "1" << 2
                                               << "You do not have rights to process the selected report group."
                                               << int(ui::vbExclamation);
        QTest::newRow("nobody") << "1" << "0" << 0 << "There are no employee to process." << int(ui::vbInformation);
    }
    void nothingRuns()
    {
        QFETCH(QString, processOnce);
        QFETCH(QString, filter);
        QFETCH(int, employees);
        QFETCH(QString, message);
        QFETCH(int, buttons);
        setUp(firstHalf(), {{"PROCESSONCE", processOnce}, {"FILTERREPORTBYUSERSETTINGS", filter}});
        m_calls->script(QStringLiteral("options.loadAll"),
                        options({{"PROCESSONCE", processOnce}, {"FILTERREPORTBYUSERSETTINGS", filter}}));
        m_calls->script(QStringLiteral("rights.canProcess"), db::Rowset({{QStringLiteral("x")}}));
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(employees));
        FakeMessages messages;
        messages.expect(message, buttons, QStringLiteral(" Message"));
        messages.expect(QStringLiteral("Processing has been cancelled."), ui::vbInformation, QStringLiteral("Processing..."));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            button("cmdDone")->click();
            QCOMPARE(qobject_cast<frmProcessPayroll *>(f)->state(), frmProcessPayroll::State::Ready);
            QCOMPARE(button("cmdDone")->text(), QStringLiteral("Start"));
        });
        const QStringList names = callNames();
        QVERIFY(!names.contains(QStringLiteral("sp_ProcessPayrollData_Initialize")));
        QVERIFY(!names.contains(QStringLiteral("sp_SavePeriodFlags")));
        QVERIFY(m_calls->transactions().isEmpty());
    }

    // A cancel confirmed after two employees, or an error at the second: rolled back, no finalise, no
    // flags; after the error Start can be pressed again.
    void cancelAndError()
    {
        setUp(firstHalf(), {{"PROCESSONCE", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(5));
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Are you sure you want to cancel?"), ui::vbYesNo,
                            QStringLiteral("Processing Payroll data..."), ui::vbYes);
            messages.expect(QStringLiteral("Processing has been cancelled."), ui::vbInformation,
                            QStringLiteral("Processing..."));
            int processed = 0;
            m_calls->onExec = [&](const QString &name) {
                // Cancel pressed while the second employee is processed.
                if (name == u"sp_ProcessPayrollData" && ++processed == 2)
                    button("cmdDone")->click();
            };
            modal::showModalWith(*m_host, kForm, [&](ui::Form *) {
                button("cmdDone")->click();
                QTRY_VERIFY(!m_host->isLoaded(kForm));
            });
            m_calls->onExec = {};
        }
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData")).size(), 2);
        QVERIFY(!callNames().contains(QStringLiteral("sp_ProcessPayrollData_Finalize")));
        QVERIFY(!callNames().contains(QStringLiteral("sp_SavePeriodFlags")));
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "rollback"}));

        m_calls->clearLog();
        m_calls->fail(QStringLiteral("sp_ProcessPayrollData"), QStringLiteral("Employee E001: no SSS table is in force."));
        FakeMessages messages;
        messages.expect(QStringLiteral("ERROR: Employee E001: no SSS table is in force."), ui::vbOKOnly,
                        QStringLiteral("Vantorin Program"));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            button("cmdDone")->click();
            QTRY_COMPARE(button("cmdDone")->text(), QStringLiteral("Start"));
            QCOMPARE(qobject_cast<frmProcessPayroll *>(f)->state(), frmProcessPayroll::State::Ready);
        });
        QVERIFY(!callNames().contains(QStringLiteral("sp_SavePeriodFlags")));
    }
};

QTEST_MAIN(FrmProcessPayrollTest)
#include "frmprocesspayroll_test.moc"
