// The individual run window with the recording fake of the database: the selection boxes and the
// search, the call of each ticked employee made from the list's columns, the recompute only at
// client type "2", the refusal without a tick, and a cancel that waits for the employee under way
// and rolls everything back.

#include "payroll_run/frmprocesspayrollindividual.h"
#include "payroll_run/individualrun.h"
#include "platform/db/signature.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"

#include "platform/ui/formhost.h"

#include <QtTest>

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kIndividualForm = QStringLiteral("frmProcessPayrollIndividual");

// The list's columns as sp_GetProcessEmployees_Individual names them.
const char *const kColumns[] = {
    "Tick", "Selected", "Employee Name", "Remarks", "EmpNum", "LinkNum", "Lastname", "Firstname", "Middlename",
    "BirthDate", "GenderCode", "CivilStatusCode", "PositionCode", "TaxStatus", "DateEmployed", "DepartmentCode",
    "EmploymentTypeCode", "EmploymentMode", "DateResigned", "SalaryGrade", "SalGradeStep", "EmployeeStatusCode",
    "MinuteRate", "HourRate", "DayRate", "MonthRate", "ReportGroupCode", "SalarySchemeCode", "GSNumber", "TIN",
    "PHICNumber", "PRCNumber", "PagNumber", "BankAccount", "Page", "NatureCode", "Item", "PrevRate", "NextRate",
    "EffectivityDate", "LongevityDate", "MasteralDate", "SectionCode", "ComputeTax", "ComputeSSS", "ComputePHIC",
    "ComputePAGIBIG", "Compute13thMonth", "ComputeUnion", "ComputePERA", "ComputeSkip", "MinuteRate2", "HourRate2",
    "DayRate2", "MonthRate2", "MinuteRate3", "HourRate3", "DayRate3", "MonthRate3", "ComputeLongevity",
    "ComputeUnionAgency"};
static_assert(std::size(kColumns) == 61);

struct Person {
    const char *empnum;
    const char *name;
    const char *mark;
    const char *group;
    const char *tick = "0";
};

// Each cell holds "c<column>" except the columns the window reads for its rules.
db::Rowset individualList(const QList<Person> &people)
{
    QList<db::Column> columns;
    for (const char *n : kColumns)
        columns << db::Column{QString::fromLatin1(n), db::ColumnType::Raw};
    QList<QVariantList> rows;
    for (const Person &p : people) {
        QVariantList row;
        for (int c = 0; c < 61; ++c)
            row << QStringLiteral("c%1").arg(c);
        row[1] = QString::fromLatin1(p.tick);
        row[2] = QString::fromLatin1(p.name);
        row[3] = QString::fromLatin1(p.mark);
        row[4] = QString::fromLatin1(p.empnum);
        row[26] = QString::fromLatin1(p.group);
        rows << row;
    }
    return db::Rowset(columns, rows);
}

const QList<Person> kPeople{{"E001", "CRUZ, ANA B.", "", "R"},
                            {"E002", "SANTOS, JOSE M.", "NEGATIVE NETPAY", "R"},
                            {"E003", "SMITH, PAUL T.", "", "c"},
                            {"E004", "SMALL, ROSA D.", "negative netpay", "C", "1"}};

QString visible(const IndividualSelection &s)
{
    QStringList out;
    for (int r = 0; r < s.rowCount(); ++r)
        if (!s.hidden(r))
            out << s.list().text(r, 4) + (s.ticked(r) ? QStringLiteral("*") : QString());
    return out.join(u' ');
}

class IndividualHookCalls : public TrailCalls {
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

db::Rowset individualOptions(const QHash<QString, QString> &values)
{
    QList<QVariantList> rows;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows << QVariantList{it.key(), it.value()};
    return db::Rowset({{QStringLiteral("Property"), db::ColumnType::Text}, {QStringLiteral("Value"), db::ColumnType::Text}},
                      rows);
}

} // namespace

class FrmProcessPayrollIndividualTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    IndividualHookCalls *m_calls = nullptr;

    // A monthly period whose second half is active: the period date 03/15, the half's 03/31.
    void setUp(const QHash<QString, QString> &siteOptions, const QList<Person> &people = kPeople)
    {
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"),
                        profileRow({{"PayrollDate", "03/15/2025"}, {"PayrollDate2", "03/31/2025"}, {"IsFirstHalf", "False"},
                                    {"IsSameHalf", "True"}, {"TaxCycle", "S"}, {"YearDays", "261"}, {"DayHours", "8"},
                                    {"MonthDays", "22"}, {"IsPagComputed", "True"}, {"DataEntryStatus2", "1"}}));
        m_calls->script(QStringLiteral("options.loadAll"), individualOptions(siteOptions));
        gCompanySetup->RefreshCompany();
        gPayrollSetup->PayrollSetup();
        m_calls->script(QStringLiteral("sp_GetProcessEmployees_Individual"), individualList(people));
        m_calls->clearLog();
    }

    QStringList callNames() const
    {
        QStringList names;
        for (const RecordingCalls::Call &c : m_calls->log())
            if (!c.name.startsWith(QStringLiteral("sp_GetCompanyProfile")) && c.name != u"options.loadAll"
                && c.name != u"adjustments.held")
                names << c.name;
        return names;
    }

    ui::Form *form() const { return m_host->form(kIndividualForm); }
    frmProcessPayrollIndividual *dialog() const { return qobject_cast<frmProcessPayrollIndividual *>(form()); }
    QPushButton *start() const { return form()->findChild<QPushButton *>(QStringLiteral("cmdDone")); }

private slots:
    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gPayrollSetup.release();
        gCompanySetup.release();
        m_calls = new IndividualHookCalls;
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmProcessPayrollIndividual::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gCompanySetup.release();
        gPayrollSetup.release();
    }

    // The selection boxes' rules on the list, step by step.
    void selectionRules()
    {
        IndividualSelection s(individualList(kPeople));
        QCOMPARE(visible(s), QStringLiteral("E001 E002 E003 E004*"));
        // Casual employees only: first the selected ones only, then the casual rows ticked.
        s.setCasualOnly(true);
        QVERIFY(s.selectedOnly());
        QCOMPARE(visible(s), QStringLiteral("E003* E004*"));
        s.setCasualOnly(false);
        QCOMPARE(visible(s), QString());
        s.setSelectedOnly(false);
        QCOMPARE(visible(s), QStringLiteral("E001 E002 E003 E004"));
        // Negative net pays, in either case of the mark; unticking them leaves them in sight.
        s.setNegative(true);
        QCOMPARE(visible(s), QStringLiteral("E001 E002* E003 E004*"));
        s.setNegative(false);
        QCOMPARE(visible(s), QStringLiteral("E001 E002 E003 E004"));
        // A ticked row unticked while only the selected are shown goes out of sight.
        s.toggle(0);
        s.toggle(2);
        s.setSelectedOnly(true);
        QCOMPARE(visible(s), QStringLiteral("E001* E003*"));
        s.toggle(0);
        QCOMPARE(visible(s), QStringLiteral("E003*"));
        QCOMPARE(s.tickedRows(), QList<int>({2}));
    }

    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");
        QTest::newRow("empty: the first row") << "" << 0;
        QTest::newRow("S") << "S" << 1;
        QTest::newRow("SM") << "SM" << 2;
        QTest::newRow("lower case") << "sma" << 3;
        QTest::newRow("no match") << "Z" << -1;
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(int, row);
        IndividualSelection s(individualList(kPeople));
        s.setSelectedOnly(true); // hidden rows are searched as well
        QCOMPARE(s.find(text), row);
    }

    // The search box turns what is typed to upper case and an apostrophe to a back-quote, and
    // makes the matching row current.
    void searchBox()
    {
        setUp({});
        modal::showModalWith(*m_host, kIndividualForm, [&](ui::Form *f) {
            auto *box = f->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
            box->setFocus();
            QTest::keyClicks(box, QStringLiteral("sm"));
            QCOMPARE(box->text(), QStringLiteral("SM"));
            QCOMPARE(f->findChild<QTableWidget *>(QStringLiteral("mshList"))->currentRow(), 2);
            QTest::keyClicks(box, QStringLiteral("'"));
            QCOMPARE(box->text(), QStringLiteral("SM`"));
        });
    }

    // No tick: the question is refused and nothing is called.
    void noTickRefused()
    {
        setUp({}, {kPeople.first()});
        FakeMessages messages;
        messages.expect(QStringLiteral("Please tick the employees to process."), ui::vbExclamation, QStringLiteral("Malvery"));
        modal::showModalWith(*m_host, kIndividualForm, [&](ui::Form *) { start()->click(); });
        QCOMPARE(callNames(), QStringList({"sp_GetProcessEmployees_Individual"}));
        QVERIFY(m_calls->transactions().isEmpty());
    }

    // An empty list: the text of an empty view, no Start button, the boxes disabled.
    void emptyList()
    {
        setUp({}, {});
        modal::showModalWith(*m_host, kIndividualForm, [&](ui::Form *f) {
            auto *grid = f->findChild<QTableWidget *>(QStringLiteral("mshList"));
            QCOMPARE(grid->horizontalHeaderItem(0)->text(), QStringLiteral("There are no items in this view."));
            QVERIFY(!start()->isVisible());
            for (const char *box : {"chkFileValue_0", "chkFileValue_1", "chkFileValue_2", "chkFileValue_4"})
                QVERIFY(!f->findChild<QCheckBox *>(QLatin1String(box))->isEnabled());
            QVERIFY(!f->findChild<QLineEdit *>(QStringLiteral("txtSearch"))->isEnabled());
        });
    }

    // A completed run: the initialise of every ticked employee first, then per employee the call
    // from the row's columns, the recompute only at client type "2", the finalise; the flags last.
    void completedRun_data()
    {
        QTest::addColumn<QString>("clientType");
        QTest::addColumn<QString>("date46");
        QTest::newRow("client type 2") << "2" << "03/31/2025";
        QTest::newRow("variant 7: group C on the half date") << "7" << "03/31/2025";
        QTest::newRow("plain") << "0" << "03/31/2025";
    }
    void completedRun()
    {
        QFETCH(QString, clientType);
        QFETCH(QString, date46);
        setUp({{"CLIENTTYPE", clientType}});
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing done."), ui::vbOKOnly, QStringLiteral("Malvery"));
        modal::showModalWith(*m_host, kIndividualForm, [&](ui::Form *f) {
            auto *grid = f->findChild<QTableWidget *>(QStringLiteral("mshList"));
            // Tick E002 with the mouse; E004 comes ticked.
            dialog()->tickClicked(1);
            QCOMPARE(grid->item(1, 0)->data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
            start()->click();
            QTRY_COMPARE(start()->text(), QStringLiteral("Start"));
        });
        QStringList expected{"sp_GetProcessEmployees_Individual", "sp_ProcessPayrollData_Initialize_Individual",
                             "sp_ProcessPayrollData_Initialize_Individual"};
        for (int i = 0; i < 2; ++i) {
            expected << "sp_ProcessPayrollData";
            if (clientType == u"2")
                expected << "Payroll_RECOMPUTE_OTHERS";
            expected << "sp_ProcessPayrollData_Finalize_Individual";
        }
        // No employee changed since the half was processed is left out: the half is marked processed.
        // Then what the clerk is told: the net pays below the minimum, those with input left out.
        expected << "sp_GetChangedSinceRun" << "sp_SavePeriodFlags" << "payroll.negativeNetPays"
                 << "payroll.leftOutWithInput";
        QCOMPARE(callNames(), expected);
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData_Initialize_Individual")).at(1).args,
                 db::Values({QStringLiteral("03/31/2025"), QStringLiteral("E004")}));
        const db::Values a = m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData")).at(0).args;
        QCOMPARE(a.size(), 62);
        const QList<QPair<int, QString>> mapped{{0, "E002"}, {1, "c5"},   {2, "c9"},   {14, "c21"}, {15, "c22"},
                                                {18, "c25"}, {19, "R"},   {20, "c27"}, {21, "c35"}, {22, "c37"},
                                                {23, "c38"}, {24, "c39"}, {35, "c50"}, {36, "c59"}, {37, "c51"},
                                                {44, "c58"}, {46, "S"},   {52, "0"},   {55, "c60"}};
        for (const auto &[position, value] : mapped)
            QCOMPARE(a.at(position).toString(), value);
        QCOMPARE(a.at(45).toString(), QStringLiteral("03/15/2025"));
        // The casual employee at a site of variant 7 gets the half date.
        const db::Values casual = m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData")).at(1).args;
        QCOMPARE(casual.at(45).toString(), clientType == u"7" ? date46 : QStringLiteral("03/15/2025"));
        if (clientType == u"2")
            QCOMPARE(m_calls->callsOf(QStringLiteral("Payroll_RECOMPUTE_OTHERS")).at(0).args,
                     db::Values({QStringLiteral("E002"), QStringLiteral("S"), QStringLiteral("03/15/2025"),
                                 QStringLiteral("CLERK"), QStringLiteral("c44"), QStringLiteral("c43"), QStringLiteral("c13"),
                                 QStringLiteral("S")}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData_Finalize_Individual")).at(0).args,
                 db::Values({QStringLiteral("S"), QStringLiteral("03/15/2025"), QStringLiteral("E002")}));
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
    }

    // Cancel during the first employee: "Cancelling...", disabled, until that employee is done;
    // then everything rolls back, no flag, and the window is ready again.
    void cancelWaitsAndRollsBack()
    {
        setUp({});
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing has been cancelled."), ui::vbOKOnly, QStringLiteral("Malvery"));
        m_calls->onExec = [&](const QString &name) {
            if (name == u"sp_ProcessPayrollData") {
                start()->click();
                QCOMPARE(start()->text(), QStringLiteral("Cancelling..."));
                QVERIFY(!start()->isEnabled());
                // A second click is no new run.
                start()->click();
            }
        };
        modal::showModalWith(*m_host, kIndividualForm, [&](ui::Form *) {
            dialog()->tickClicked(0);
            start()->click();
            QTRY_COMPARE(dialog()->state(), frmProcessPayrollIndividual::State::Idle);
            QCOMPARE(start()->text(), QStringLiteral("Start"));
            QVERIFY(start()->isEnabled());
        });
        m_calls->onExec = {};
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData")).size(), 1);
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData_Finalize_Individual")).size(), 1);
        QVERIFY(!callNames().contains(QStringLiteral("sp_SavePeriodFlags")));
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "rollback"}));
        QCOMPARE(messages.pending(), 0);
    }

    // Employees whose pay changed after the half was processed and whom this run left out: the half
    // is not marked processed, and the clerk is told who is left, after "Processing done.".
    void changedEmployeesLeftOut()
    {
        setUp({});
        m_calls->script(QStringLiteral("sp_GetChangedSinceRun"),
                        db::Rowset({db::col(QStringLiteral("Empnum"))}, QList<QVariantList>{{QStringLiteral("E007")}, {QStringLiteral("E009")}}));
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing done."), ui::vbOKOnly, QStringLiteral("Malvery"));
        messages.expect(QStringLiteral("The pay of employees # E007, E009 changed after this half was processed and was not "
                                       "processed again by this run. The half stays entered and not processed: process it "
                                       "too, or the payroll of everyone, before printing payslips, reports or files."),
                        ui::vbExclamation, QStringLiteral("Quorvel"));
        modal::showModalWith(*m_host, kIndividualForm, [&](ui::Form *) {
            start()->click();
            QTRY_COMPARE(start()->text(), QStringLiteral("Start"));
        });
        QVERIFY(!callNames().contains(QStringLiteral("sp_SavePeriodFlags")));
        QCOMPARE(messages.pending(), 0);
    }
};

QTEST_MAIN(FrmProcessPayrollIndividualTest)
#include "frmprocesspayrollindividual_test.moc"
