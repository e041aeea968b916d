// The run dialog and the run's calls, with the recording fake of the database: the argument list of
// each employee, the progress, the checks before a run, the messages and titles, the period flags
// only after a completed run, and a cancel or an error rolling back.

#include "payroll_run/frmprocesspayroll.h"
#include "payroll_run/frmprojectedtaxsettings.h"
#include "payroll_run/payrollrunengine.h"
#include "payroll_run/periodrunengine.h"
#include "platform/db/db.h"
#include "platform/ui/datebox.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"

#include "platform/ui/formhost.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>

namespace {

// The name under which the tests show the dialog, set its Mode beforehand and ask whether it is
// still loaded. Properties set for another name would not reach the dialog that opens.
const QString kForm = QStringLiteral("frmProcessPayroll");

// The employee list as sp_GetProcessEmployees gives it: `count` employees, the first of group
// `firstGroup`, the rest of group "R".
db::Rowset employeeList(int count, const QString &firstGroup = QStringLiteral("R"))
{
    QList<db::Column> columns;
    // The columns are built from the class's own attribute names, so a new attribute gets a column
    // here without a change to this helper. The two lines that follow rely on ComputeUnionAgency
    // being the last name: if another attribute comes to stand last, removeLast() drops that one
    // and ComputeUnionAgency appears twice.
    QStringList names = clsProcessEmployee::AttributeNames();
    // The list holds ComputeUnionAgency 46th; the class holds it last.
    names.removeLast();
    // Index 45 is the 46th place, as the list counts from zero. The difference in order is used by
    // argumentList, which expects the value AGENCY at index 55 of the arguments although its
    // column stands at index 45 here.
    names.insert(45, QStringLiteral("ComputeUnionAgency"));
    for (const QString &n : names)
        columns << db::Column{n, db::ColumnType::Raw};
    // A count of 0 leaves this list empty and gives a rowset with its columns but no rows, which
    // is how the tests script a payroll with nobody in it.
    QList<QVariantList> rows;
    for (int i = 0; i < count; ++i) {
        QVariantList row;
        for (const QString &n : names) {
            // The number is padded to three digits, so i = 0 gives E001 and i = 1 gives E002.
            // Distinct numbers matter, because the collection refuses a repeated employee. The
            // first row has an empty middle name, the others BAUTISTA. A column without a value of
            // its own holds "v-" and its name, so an argument taken from the wrong column shows by
            // its text.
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
    // A hash has no fixed order, so the rows come in an unspecified order. Code that reads these
    // options has to find them by the Property column and not by position.
    QList<QVariantList> rows;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        rows << QVariantList{it.key(), it.value()};
    return db::Rowset({{QStringLiteral("Property"), db::ColumnType::Text}, {QStringLiteral("Value"), db::ColumnType::Text}},
                      rows);
}

// The recording fake with a hook on every call, for acting in the middle of a run.
class HookCalls : public TrailCalls {
public:
    // Run after the call has gone through the base class. A hook that scripts a failure at the
    // second employee therefore leaves that employee's call alone and hits the third one. If the
    // base call ends in an exception, the hook is not reached.
    std::function<void(const QString &)> onExec;
    std::function<void(const QString &)> onCall; // before the call is answered
    int exec(const QString &name, const db::Values &args = {}) override
    {
        const int r = TrailCalls::exec(name, args);
        // The check is needed because calling an empty std::function throws
        // std::bad_function_call. Setting a hook to {} is how the tests switch it off again.
        if (onExec)
            onExec(name);
        return r;
    }
    db::Rowset call(const QString &name, const db::Values &args = {}) override
    {
        // The hook comes before the base class answers, so what it reads from the dialog is the
        // state in which the run asked for the data, before the answer could change anything on
        // the screen.
        if (onCall)
            onCall(name);
        return TrailCalls::call(name, args);
    }
};

// A mouse event on the middle of a button at the given time of the window system.
QMouseEvent *mouseEvent(QWidget *button, QEvent::Type type, ulong timestamp)
{
    const QPointF at = QRectF(button->rect()).center();
    // The last but one argument is the set of buttons held once the event has happened: none after
    // a release, the left one after a press or a double-click. The event is made with new and the
    // caller owns it: sendMouse deletes it itself, while an event given to postEvent is deleted by
    // Qt.
    auto *event = new QMouseEvent(type, at, button->mapToGlobal(at), Qt::LeftButton,
                                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    // The time is set by the test and not taken from a clock, so whether two clicks lie within the
    // double-click interval does not depend on how fast the test machine runs.
    event->setTimestamp(timestamp);
    return event;
}

void sendMouse(QWidget *button, QEvent::Type type, ulong timestamp)
{
    // sendEvent does not take the event over, hence the unique_ptr. It also delivers at once: when
    // this function returns, the button's handler for the event has finished, and a test can look
    // at what the handler left behind.
    const std::unique_ptr<QMouseEvent> event(mouseEvent(button, type, timestamp));
    QApplication::sendEvent(button, event.get());
}

// The texts a button and a label had each time they were painted: what the clerk saw.
class PaintWatch final : public QObject {
public:
    // Grows in the order of painting and is not emptied, so a copy taken in the middle of a run
    // holds what had been painted up to that moment.
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // An event filter is called before the widget handles the event, so the text read here is
        // the one the widget is about to draw. A text that was set and replaced again between two
        // paints is not recorded, which is the point: the clerk could not have seen it.
        if (event->type() == QEvent::Paint) {
            if (auto *button = qobject_cast<QPushButton *>(watched))
                painted << button->text();
            else if (auto *label = qobject_cast<QLabel *>(watched))
                painted << label->text();
        }
        // False lets the event go on to the widget. With true the button and the label would no
        // longer be drawn.
        return false;
    }
};

} // namespace

// A test usually scripts the answers of the fake database, queues the messages it expects, and
// shows the dialog with a lambda that presses its buttons. Afterwards it compares the recorded
// calls and the begin, commit and rollback trail. The clicks start the run, but the work goes on
// in the event loop, so the lambdas wait with QTRY_ macros for the state that ends it.
class FrmProcessPayrollTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    // Made anew in init() for each test and data row, so scripts, failures, hooks and the log of
    // one do not reach the next.
    HookCalls *m_calls = nullptr;

    // Loads the session as a test wants it. The answers have to be scripted before the two setup
    // objects load, since they read the profile and the options through the fake. Tests that need
    // other values pass a changed profile here instead of setting fields later.
    void setUp(const QHash<QString, QString> &profile, const QHash<QString, QString> &siteOptions)
    {
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(profile));
        m_calls->script(QStringLiteral("options.loadAll"), options(siteOptions));
        gCompanySetup->RefreshCompany();
        gPayrollSetup->PayrollSetup();
        // Drops the calls of this loading from the log, so that a test which compares the log sees
        // what the dialog did. The scripts a test adds come after this point.
        m_calls->clearLog();
    }

    // The common starting point: the first half is active with 03/15/2025, the second half has
    // 03/31/2025. It is returned by value, so a test can change its copy; with IsFirstHalf set to
    // "False" the dialog works for 03/31/2025, as the window titles in retroRun and
    // projectedTaxRun show.
    static QHash<QString, QString> firstHalf()
    {
        return {{"PayrollDate", "03/15/2025"}, {"PayrollDate2", "03/31/2025"}, {"IsFirstHalf", "True"},
                {"IsSameHalf", "False"},       {"TaxCycle", "S"},              {"YearDays", "261"},
                {"DayHours", "8"},             {"MonthDays", "22"},            {"IsPagComputed", "True"},
                {"DataEntryStatus", "1"},      {"BonusFirstDate", "01/01/2025"}, {"LatePayrollAdjBasis", ""}};
    }

    // The date and the group are fixed at 15 July 2025 and "R", and the tests of the settings form
    // expect these back, on the screen and in the saved arguments. The half is passed as text
    // because the load test also gives "0" and an empty value.
    static db::Rowset settingsRow(const char *months, const char *periods, const QString &half)
    {
        return db::Rowset({{QStringLiteral("PeriodsLeft_Monthly"), db::ColumnType::Numeric},
                           {QStringLiteral("PeriodsLeft_Semi"), db::ColumnType::Numeric},
                           {QStringLiteral("Payrolldate"), db::ColumnType::Date},
                           {QStringLiteral("ReportGroup")},
                           {QStringLiteral("CurrentHalf")}},
                          {{QString::fromLatin1(months), QString::fromLatin1(periods), QDate(2025, 7, 15),
                            QStringLiteral("R"), half}});
    }

    // The names in the order of the calls, without the loading of the profile and the options and
    // without the question for held adjustments. These belong to opening the dialog, and leaving
    // them out lets a test compare the whole list of a run exactly. The rights check stays in, so
    // a test with the rights filter on has to allow for it.
    QStringList callNames() const
    {
        QStringList names;
        for (const RecordingCalls::Call &c : m_calls->log())
            if (!c.name.startsWith(QStringLiteral("sp_GetCompanyProfile")) && c.name != u"options.loadAll"
                && c.name != u"adjustments.held")
                names << c.name;
        return names;
    }

    // Looks the dialog up again at each use, so the helpers below work for a dialog opened a
    // second time. They use the result, and label() also the child it finds, without a null check:
    // call them only while the dialog is loaded and with a name that exists.
    ui::Form *form() const { return m_host->form(kForm); }
    QPushButton *button(const char *name) const { return form()->findChild<QPushButton *>(QLatin1String(name)); }
    QString label(const char *name) const { return form()->findChild<QLabel *>(QLatin1String(name))->text(); }

private slots:
    void init()
    {
        resetSessionState();
        // Set after the reset, which would otherwise be free to clear it. The tests expect this
        // user at index 54 of the employee's arguments and as the first argument of the rights
        // check.
        gUserCode = QStringLiteral("CLERK");
        gPayrollSetup.release();
        gCompanySetup.release();
        m_calls = new HookCalls;
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        // Both forms are registered because Proceed on the settings form opens the run dialog
        // through the same host.
        frmProcessPayroll::registerWith(*m_host);
        frmProjectedTaxSettings::registerWith(*m_host);
    }

    void cleanup()
    {
        // Taken down in the reverse order of use: the host first, as it was made on top of the
        // area, and the fake database after both, so that it still exists while the forms go away.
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
        // With variant 7, the second half active and an employee of group P, index 45 holds
        // PayrollDate2, 03/31/2025. The row after it has the second half active as well, but with
        // IsSameHalf true, and there the period date 03/15/2025 is expected.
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
        // Set for the single-company rows too. Their 62 arguments then show that the company is
        // added because of the ISMULTIPLECOMPANY option and not because a company code happens to
        // be present.
        gCompanyCode = QStringLiteral("02");
        const clsProcessEmployee e = clsProcessEmployee::fromRow(employeeList(1, group), 0);
        const db::Values a = processArguments(e, RunSettings::fromSession(QString(), true));
        // The indexes below count from zero, so the argument called position 46 is at(45). With 63
        // arguments the company is the last one, at(62); it is added at the end, so the earlier
        // positions are the same on both kinds of site.
        QCOMPARE(a.size(), multiCompany ? 63 : 62);
        QCOMPARE(a.at(0).toString(), QStringLiteral("E001"));
        QCOMPARE(a.at(18).toString(), QStringLiteral("35000.0000"));
        // The filler text of employeeList names the column it came from, so this line fixes which
        // attribute stands just before the date. An attribute added or dropped ahead of it would
        // shift the following arguments, and the comparison would fail here first.
        QCOMPARE(a.at(44).toString(), QStringLiteral("v-MonthRate3"));
        QCOMPARE(a.at(45).toString(), date46);
        QCOMPARE(a.at(46).toString(), firstHalfActive ? QStringLiteral("F") : QStringLiteral("S"));
        QCOMPARE(a.at(47).toString(), QStringLiteral("S"));
        QCOMPARE(a.at(51).toString(), QStringLiteral("1"));
        QCOMPARE(a.at(52).toString(), QStringLiteral("0"));
        QCOMPARE(a.at(53).toString(), QStringLiteral("1"));
        QCOMPARE(a.at(54).toString(), QStringLiteral("CLERK"));
        QCOMPARE(a.at(55).toString(), QStringLiteral("AGENCY"));
        // The profile's BonusFirstDate from firstHalf(), passed on in the same text form.
        QCOMPARE(a.at(56).toString(), QStringLiteral("01/01/2025"));
        if (multiCompany)
            QCOMPARE(a.at(62).toString(), QStringLiteral("02"));
    }

    // The retro mode: the groups by ProcessOnce, the company of a multi-company site, a pair of
    // arguments per employee with the retro date as the profile holds it, the finalise with the
    // active half's date and its warning; one transaction, no period flag.
    void retroRun_data()
    {
        QTest::addColumn<QString>("processOnce");
        QTest::addColumn<bool>("multiCompany");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("rights");
        QTest::newRow("everyone at once") << "1" << false << "" << "" << "*";
        // With PROCESSONCE "0" a normal run without a chosen group is refused (see nothingRuns),
        // but the retro mode goes on with group "R" and asks for the rights to that group. When
        // everyone is processed at once the group is empty and the rights are asked for "*".
        QTest::newRow("by group: the regular employees") << "0" << false << "R" << "" << "R";
        QTest::newRow("multi-company") << "1" << true << "" << "02" << "*";
    }
    void retroRun()
    {
        QFETCH(QString, processOnce);
        QFETCH(bool, multiCompany);
        QFETCH(QString, group);
        QFETCH(QString, company);
        QFETCH(QString, rights);
        auto profile = firstHalf();
        profile["IsFirstHalf"] = "False";
        // Written without the leading zero on purpose, so the two dates can be told apart below:
        // the initialise and the employee calls must pass on "3/31/2025" unchanged, while the
        // finalise must pass "03/31/2025", the date of the active second half.
        profile["RetroApply"] = "3/31/2025";
        const QHash<QString, QString> site{{"PROCESSONCE", processOnce},
                                           {"ISMULTIPLECOMPANY", multiCompany ? "1" : "0"},
                                           {"FILTERREPORTBYUSERSETTINGS", "1"}};
        setUp(profile, site);
        // setUp has already scripted these options and loaded them once. The second script serves
        // a later load with the same values, so the rights filter is still on when Start checks
        // it.
        m_calls->script(QStringLiteral("options.loadAll"), options(site));
        // One row means the clerk may process the group; what the row holds is not looked at here.
        // The refusal in nothingRuns is scripted as the same rowset without rows.
        m_calls->script(QStringLiteral("rights.canProcess"), db::Rowset({{QStringLiteral("x")}}, {{1}}));
        gCompanyCode = QStringLiteral("02");
        // The mode belongs to the form's properties on the host and is set before the dialog is
        // shown. The tests use 3 for the retro run and 2 for the projected tax, and leave it unset
        // for the normal payroll.
        m_host->properties(kForm).set(QStringLiteral("Mode"), 3);
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(2));
        const QString warning = QStringLiteral("The payroll of 03/31/2025 was processed before the retro; process it again "
                                               "to withhold tax on the retro pay.");
        // The finalise answers with a row, and its Warning text is expected as a message of its
        // own ahead of "Processing is done.". The other columns are filled so that the row is
        // complete.
        m_calls->script(QStringLiteral("sp_ProcessRetro_Finalize"),
                        db::Rowset({{QStringLiteral("Employees")}, {QStringLiteral("TotalRate")},
                                    {QStringLiteral("TotalCBA")}, {QStringLiteral("Warning")}},
                                   {{2, 0, 0, warning}}));
        FakeMessages messages;
        messages.expect(warning, ui::vbExclamation, QStringLiteral("Malvery"));
        messages.expect(QStringLiteral("Processing is done."), ui::vbInformation, QStringLiteral("Processing..."));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            // The same button starts the run, cancels it while it goes on, and closes the dialog
            // afterwards. The title can be compared right after the click, but the end of the run
            // has to be waited for, and the second click must come after it or it would count as
            // Cancel.
            button("cmdDone")->click();
            QCOMPARE(f->windowTitle(), QStringLiteral("Retro processing for 03/31/2025..."));
            QTRY_VERIFY(qobject_cast<frmProcessPayroll *>(f)->state() == frmProcessPayroll::State::Completed);
            button("cmdDone")->click();
        });
        QCOMPARE(m_calls->callsOf(QStringLiteral("rights.canProcess")).first().args,
                 db::Values({QStringLiteral("CLERK"), rights}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetProcessEmployees")).first().args, db::Values({group, company}));
        // The rights check is compared on its own above and taken out here, because the rest is
        // the same for the three rows. The exact list also shows what must be absent: with two
        // employees there are two sp_ProcessRetro calls, and no sp_SavePeriodFlags follows.
        QStringList names = callNames();
        names.removeAll(QStringLiteral("rights.canProcess"));
        QCOMPARE(names, QStringList({"sp_GetProcessEmployees", "sp_ProcessRetro_Initialize", "sp_ProcessRetro",
                                     "sp_ProcessRetro", "sp_ProcessRetro_Finalize", "sp_GetChangedSinceRun"}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessRetro_Initialize")).first().args,
                 db::Values({QStringLiteral("3/31/2025")}));
        // The second employee's call, to show that the employee number changes from call to call
        // while the retro date stays the same.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessRetro")).at(1).args,
                 db::Values({QStringLiteral("E002"), QStringLiteral("3/31/2025")}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessRetro_Finalize")).first().args,
                 db::Values({QStringLiteral("03/31/2025")}));
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
        QCOMPARE(messages.pending(), 0);
    }

    // An empty list still initialises and finalises, and ends as a completed run; a cancel of a
    // retro rolls back without the finalise.
    // The dialog opens with "Re-apply Previous Adjustments" ticked when the active half holds a
    // clerk's saved adjustments, so that the run started as it opens keeps them; else unticked.
    void reapplyTickedWhileAdjustmentsAreHeld()
    {
        setUp(firstHalf(), {{"PROCESSONCE", "1"}});
        // Two openings: two held the first time, none the second.
        for (const int held : {2, 0})
            m_calls->script(QStringLiteral("adjustments.held"), db::Rowset({{QStringLiteral("Held")}}, {{held}}));
        for (const int held : {2, 0}) {
            // Starts as the opposite of what is expected: with 2 held it is false and must become
            // true, with 0 held it is true and must become false. If the lambda did not run, the
            // comparison after it would fail instead of passing by chance.
            bool ticked = !held;
            FakeMessages messages;
            // Closing the dialog without having pressed Start still gives this message, so it has
            // to be expected for both openings.
            messages.expect(QStringLiteral("Processing has been cancelled."), ui::vbInformation,
                            QStringLiteral("Processing..."));
            modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
                ticked = f->findChild<QCheckBox *>(QStringLiteral("chkFileValue_1"))->isChecked();
                m_host->unload(kForm);
            });
            QCOMPARE(ticked, held > 0);
            // The question is asked for the date of the active half. last() picks the call of the
            // current opening, since the log is not cleared between the two.
            QCOMPARE(m_calls->callsOf(QStringLiteral("adjustments.held")).last().args, db::Values({"03/15/2025"}));
        }
    }

    void retroEmptyAndCancelled()
    {
        auto profile = firstHalf();
        profile["RetroApply"] = "03/15/2025";
        setUp(profile, {{"PROCESSONCE", "1"}});
        m_host->properties(kForm).set(QStringLiteral("Mode"), 3);
        // Nobody the first time, four the second.
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(0));
        // The answers are given in the order they were scripted: the first run gets the empty
        // list, the second the four employees. The clearLog between the runs leaves the scripts in
        // place.
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(4));
        {
            // In a block of its own, so that this set of expected messages is gone before the
            // second run creates another.
            FakeMessages messages;
            messages.expect(QStringLiteral("Processing is done."), ui::vbInformation, QStringLiteral("Processing..."));
            modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
                button("cmdDone")->click();
                QTRY_VERIFY(qobject_cast<frmProcessPayroll *>(f)->state() == frmProcessPayroll::State::Completed);
                button("cmdDone")->click();
            });
        }
        // No sp_ProcessRetro stands between the initialise and the finalise, yet both are called.
        // This differs from the normal payroll, where an empty list ends with a message and
        // without a transaction (see nothingRuns).
        QCOMPARE(callNames(), QStringList({"sp_GetProcessEmployees", "sp_ProcessRetro_Initialize",
                                           "sp_ProcessRetro_Finalize", "sp_GetChangedSinceRun"}));

        m_calls->clearLog();
        FakeMessages messages;
        messages.expect(QStringLiteral("Are you sure you want to cancel?"), ui::vbYesNo,
                        QStringLiteral("Processing Payroll data..."), ui::vbYes);
        messages.expect(QStringLiteral("Processing has been cancelled."), ui::vbInformation, QStringLiteral("Processing..."));
        // The button reads Cancel at this moment, so the click from within the first employee's
        // call asks for the cancel. The question queued above is answered with Yes, and the dialog
        // closes itself, which the lambda waits for.
        m_calls->onExec = [&](const QString &name) {
            if (name == u"sp_ProcessRetro")
                button("cmdDone")->click();
        };
        modal::showModalWith(*m_host, kForm, [&](ui::Form *) {
            button("cmdDone")->click();
            QTRY_VERIFY(!m_host->isLoaded(kForm));
        });
        m_calls->onExec = {};
        // One call out of four employees: the employee in progress is finished, and the run stops
        // before the next one begins.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessRetro")).size(), 1);
        QVERIFY(!callNames().contains(QStringLiteral("sp_ProcessRetro_Finalize")));
        // The trail of transactions is not emptied by clearLog, so the first run's begin and
        // commit still stand in front of the cancelled run's begin and rollback.
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit", "begin", "rollback"}));
    }

    // The projected-tax mode: group "R", the first 54 arguments with the period date at 46 for
    // every employee whatever the site variant, no company argument; the finalise with the half
    // letter and the half date; no absorption and no flag.
    void projectedTaxRun_data()
    {
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<bool>("multiCompany");
        QTest::addColumn<QString>("date46");
        QTest::newRow("second half") << false << false << "03/31/2025";
        QTest::newRow("monthly, second half: the period date") << true << false << "03/15/2025";
        QTest::newRow("multi-company, variant 7") << false << true << "03/31/2025";
    }
    void projectedTaxRun()
    {
        QFETCH(bool, monthly);
        QFETCH(bool, multiCompany);
        QFETCH(QString, date46);
        auto profile = firstHalf();
        profile["IsFirstHalf"] = "False";
        profile["IsSameHalf"] = monthly ? "True" : "False";
        setUp(profile, {{"PROCESSONCE", "1"},
                        {"ISMULTIPLECOMPANY", multiCompany ? "1" : "0"},
                        {"CLIENTTYPE", "7"},
                        {"VIEWHIERARCHY", "1"}});
        gCompanyCode = QStringLiteral("02");
        m_host->properties(kForm).set(QStringLiteral("Mode"), 2);
        // The first employee is of group P and the second of group R, on a site of variant 7. In
        // the normal run the group can change the date at index 45; here both employees must get
        // the same one.
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(2, QStringLiteral("P")));
        // The half left entered and not processed (the tax it changed, or earlier changes): who is to
        // be run again, and how.
        m_calls->script(QStringLiteral("sp_GetChangedSinceRun"),
                        db::Rowset({{QStringLiteral("Empnum")}}, {{QStringLiteral("E001")}, {QStringLiteral("E002")}}));
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing is done."), ui::vbInformation, QStringLiteral("Processing..."));
        // Comes after "Processing is done." and names the two employees scripted for
        // sp_GetChangedSinceRun. An unscripted or empty answer leads to no such message, as
        // completedRun shows.
        messages.expect(QStringLiteral("The pay of employees # E001, E002 changed after this half was processed. The half is "
                                       "entered and not processed: process the payroll again (Activities > Process "
                                       "Payroll) before printing payslips, reports or files."),
                        ui::vbExclamation, QStringLiteral("Quorvel"));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            button("cmdDone")->click();
            QCOMPARE(f->windowTitle(), QStringLiteral("Projected Tax processing for 03/31/2025..."));
            QTRY_VERIFY(qobject_cast<frmProcessPayroll *>(f)->state() == frmProcessPayroll::State::Completed);
            button("cmdDone")->click();
        });
        // VIEWHIERARCHY is on, and in completedRun the same option goes with a call of
        // sp_Payroll_AutoAdjustNegativeNetPays and of sp_SavePeriodFlags. Neither may appear in
        // this list.
        QCOMPARE(callNames(), QStringList({"sp_GetProcessEmployees", "sp_ProcessPayrollData_Tax_Initialize",
                                           "sp_ProcessPayrollData_Tax", "sp_ProcessPayrollData_Tax",
                                           "sp_ProcessPayrollData_Tax_Finalize", "sp_GetChangedSinceRun"}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetChangedSinceRun")).first().args,
                 db::Values({multiCompany ? QStringLiteral("02") : QString()}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_GetProcessEmployees")).first().args,
                 db::Values({QStringLiteral("R"), multiCompany ? QStringLiteral("02") : QString()}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData_Tax_Initialize")).first().args,
                 db::Values({QStringLiteral("03/31/2025")}));
        for (const RecordingCalls::Call &c : m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData_Tax"))) {
            // The arguments end at index 53, just before the user code, which is at index 54 in
            // the full list. The value at 53 is "0" here, where argumentList expects "1" for a
            // normal run.
            QCOMPARE(c.args.size(), 54);
            QCOMPARE(c.args.at(45).toString(), date46);
            QCOMPARE(c.args.at(46).toString(), QStringLiteral("S"));
            QCOMPARE(c.args.at(52).toString(), QStringLiteral("0"));
            QCOMPARE(c.args.at(53).toString(), QStringLiteral("0"));
        }
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData_Tax_Finalize")).first().args,
                 db::Values({QStringLiteral("S"), QStringLiteral("03/31/2025")}));
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
    }

    // The settings form: the row as loaded, the half chosen by "1" only.
    void projectedTaxSettingsLoad_data()
    {
        QTest::addColumn<QString>("half");
        QTest::addColumn<bool>("first");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("2") << "2" << false;
        // A value other than "1", an empty one included, selects the second half, so one of the
        // two buttons is checked in each row of this table.
        QTest::newRow("0") << "0" << false;
        QTest::newRow("empty") << "" << false;
    }
    void projectedTaxSettingsLoad()
    {
        QFETCH(QString, half);
        QFETCH(bool, first);
        setUp(firstHalf(), {});
        m_calls->script(QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"), settingsRow("6", "12", half));
        modal::showModalWith(*m_host, QStringLiteral("frmProjectedTaxSettings"), [&](ui::Form *f) {
            QCOMPARE(f->windowTitle(), QStringLiteral("Projected Tax"));
            QCOMPARE(f->findChild<QLineEdit *>(QStringLiteral("txtRegular"))->text(), QStringLiteral("6"));
            QCOMPARE(f->findChild<QLineEdit *>(QStringLiteral("txtJobOrder"))->text(), QStringLiteral("12"));
            QCOMPARE(f->findChild<ui::DateBox *>(QStringLiteral("dtpPayrolldate"))->date(), QDate(2025, 7, 15));
            QCOMPARE(f->findChild<QLineEdit *>(QStringLiteral("txtReportGroup"))->text(), QStringLiteral("R"));
            QCOMPARE(f->findChild<QRadioButton *>(QStringLiteral("optHalf_1"))->isChecked(), first);
            QCOMPARE(f->findChild<QRadioButton *>(QStringLiteral("optHalf_2"))->isChecked(), !first);
            // Nothing typed: Exit asks nothing.
            f->findChild<QPushButton *>(QStringLiteral("cmdExit"))->click();
            // Exit closes the form within the click, so this can be checked at once. No messages
            // are queued in this test, as leaving an unchanged form must not ask about discarding.
            QVERIFY(!m_host->isLoaded(QStringLiteral("frmProjectedTaxSettings")));
        });
    }

    // Proceed: out-of-range or non-numeric counts and an empty date are refused before anything
    // is written; valid settings are saved and the run dialog opens in mode 2 over the form.
    void projectedTaxSettingsProceed_data()
    {
        QTest::addColumn<QString>("months");
        QTest::addColumn<QString>("periods");
        QTest::addColumn<bool>("withDate");
        QTest::addColumn<QString>("message");
        const QString invalid = QStringLiteral("Invalid remaining months or periods.");
        QTest::newRow("letters") << "abc" << "10" << true << invalid;
        QTest::newRow("13 months") << "13" << "10" << true << invalid;
        QTest::newRow("25 periods") << "5" << "25" << true << invalid;
        QTest::newRow("negative") << "-1" << "10" << true << invalid;
        QTest::newRow("empty") << "" << "10" << true << invalid;
        QTest::newRow("grouped thousands") << "5" << "1,000.00" << true << invalid;
        // The counts are valid in this row, so the refusal can come from the empty date alone.
        QTest::newRow("no date") << "5" << "10" << false << "Payroll Date is not a valid date.";
        QTest::newRow("valid") << "5" << "10" << true << "";
    }
    void projectedTaxSettingsProceed()
    {
        QFETCH(QString, months);
        QFETCH(QString, periods);
        QFETCH(bool, withDate);
        QFETCH(QString, message);
        setUp(firstHalf(), {});
        m_calls->script(QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"), settingsRow("6", "12", "2"));
        FakeMessages messages;
        if (!message.isEmpty()) {
            messages.expect(message, ui::vbExclamation, QStringLiteral("Projected Tax"));
            // Leaving with what was typed asks first.
            messages.expect(QStringLiteral("Do you want to discard your changes?"), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Projected Tax"), ui::vbYes);
        }
        // Stays at -1 if the run dialog does not come up, so the comparison with 2 at the end also
        // proves that it was opened.
        int runMode = -1;
        modal::showModalWith(*m_host, QStringLiteral("frmProjectedTaxSettings"), [&](ui::Form *f) {
            // QLineEdit sends textEdited for the user's typing but not for setText. The signal is
            // sent by hand so that the form takes the value as typed; the question about
            // discarding the changes depends on that.
            auto type = [&](const char *name, const QString &text) {
                QLineEdit *box = f->findChild<QLineEdit *>(QLatin1String(name));
                box->setText(text);
                Q_EMIT box->textEdited(text);
            };
            type("txtRegular", months);
            type("txtJobOrder", periods);
            if (!withDate)
                f->findChild<ui::DateBox *>(QStringLiteral("dtpPayrolldate"))->clear();
            if (message.isEmpty()) {
                // The run dialog comes up over the form; it is closed at once.
                modal::inNextModalForm(*m_host, [&] {
                    // Read while the run dialog is open. The step has to be set up before Proceed
                    // is clicked, because the dialog is modal and the click does not return until
                    // it has been closed.
                    runMode = m_host->properties(kForm).text(QStringLiteral("Mode")).toInt();
                    QVERIFY(m_host->isLoaded(QStringLiteral("frmProjectedTaxSettings")));
                    messages.expect(QStringLiteral("Processing has been cancelled."), ui::vbInformation,
                                    QStringLiteral("Processing..."));
                    modal::unloadModalForm(*m_host);
                });
            }
            f->findChild<QPushButton *>(QStringLiteral("cmdProceed"))->click();
            // After a refusal the settings form is still open with what was typed in it. Exit then
            // asks the discard question queued above.
            if (!message.isEmpty())
                f->findChild<QPushButton *>(QStringLiteral("cmdExit"))->click();
        });
        const QList<RecordingCalls::Call> saves = m_calls->callsOf(QStringLiteral("PAYROLL_ProjectedTax_Settings_Save"));
        if (!message.isEmpty()) {
            QVERIFY(saves.isEmpty());
            return;
        }
        QCOMPARE(saves.size(), 1);
        QCOMPARE(saves.first().args.size(), 6);
        // The typed texts "5" and "10" must arrive as decimal numbers and not as text. The date,
        // the group and the half were not touched, so they are saved as they were loaded:
        // 07/15/2025, "R" and "2".
        QCOMPARE(saves.first().args.at(1).value<core::Decimal>(), core::Decimal::fromInt(5));
        QCOMPARE(saves.first().args.at(2).value<core::Decimal>(), core::Decimal::fromInt(10));
        QCOMPARE(saves.first().args.at(3).toString(), QStringLiteral("07/15/2025"));
        QCOMPARE(saves.first().args.at(4).toString(), QStringLiteral("R"));
        QCOMPARE(saves.first().args.at(5).toString(), QStringLiteral("2"));
        QCOMPARE(runMode, 2);
    }

    void aRepeatedEmployeeIsAnError()
    {
        db::Rowset list = employeeList(2);
        clsProcessCollection c;
        c.Add(clsProcessEmployee::fromRow(list, 0));
        // The same row is added twice. The count of 1 after it shows that the refused Add leaves
        // the collection as it was.
        QVERIFY_THROWS_EXCEPTION(clsProcessCollection::DuplicateEmployee, c.Add(clsProcessEmployee::fromRow(list, 0)));
        QCOMPARE(c.Count(), 1);
        // The first employee has no middle name and is shown without an initial; the second has
        // BAUTISTA, which is shortened to "B.".
        QCOMPARE(clsProcessEmployee::fromRow(list, 0).DisplayName(), QStringLiteral("CRUZ, ANA"));
        QCOMPARE(clsProcessEmployee::fromRow(list, 1).DisplayName(), QStringLiteral("CRUZ, ANA B."));
    }

    // Forty employees: the bar runs to 41.2; after the last employee 97% and 40/40.
    void progressFigures()
    {
        setUp(firstHalf(), {{"PROCESSONCE", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(40));
        // The engine is driven directly here, without the dialog: load, begin, step for each
        // employee, finish. This is also the order in which it has to be called, as the figures
        // depend on the count that load() found.
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        QCOMPARE(engine.load(), 40);
        // The maximum is 1.2 more than the 40 employees, so the bar is not full when the last of
        // them is done: 40 / 41.2 is 0.9709, shown as 97%. The rest is left for the finalise.
        QCOMPARE(engine.maximum(), 41.2);
        engine.begin();
        for (int i = 0; i < 3; ++i)
            engine.step();
        QCOMPARE(engine.countText(), QStringLiteral("3/40"));
        // step() returns false when there is nobody left, which ends the loop; the work is done in
        // the condition, so the body is empty.
        while (engine.step()) {
        }
        QCOMPARE(engine.percentText(), QStringLiteral("97%"));
        QCOMPARE(engine.countText(), QStringLiteral("40/40"));
        engine.finish();
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
    }

    // A run that leaves net pays below the minimum is not said done without naming them: each employee
    // with his net pay, after the run's transaction, with the exclamation icon.
    void completedRunNamesNegativeNetPays()
    {
        setUp(firstHalf(), {{"PROCESSONCE", "1"}, {"VIEWHIERARCHY", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(2));
        // The amounts are scripted as plain text in a numeric column. The message must show them
        // with grouped thousands and two decimals, -5785.77 as (-5,785.77), in the order of the
        // rows.
        m_calls->script(QStringLiteral("payroll.negativeNetPays"),
                        db::Rowset({{QStringLiteral("Empnum")}, {QStringLiteral("NetPay"), db::ColumnType::Numeric}},
                                   {{QStringLiteral("0001"), QStringLiteral("-5785.77")},
                                    {QStringLiteral("0002"), QStringLiteral("-10.00")}}));
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing is done.\n\n2 employee(s) have a net pay below the minimum: 0001 "
                                       "(-5,785.77), 0002 (-10.00). Please adjust them before accumulating (Activities > "
                                       "View Negative Netpays...)."),
                        ui::vbExclamation, QStringLiteral("Processing..."));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            button("cmdDone")->click();
            auto *dialog = qobject_cast<frmProcessPayroll *>(f);
            QTRY_VERIFY(dialog->state() == frmProcessPayroll::State::Completed);
            button("cmdDone")->click();
        });
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
        // The last two calls of the log. The net pays are asked for once the run has been
        // committed, so the message speaks of what is stored.
        QCOMPARE(callNames().mid(callNames().size() - 2),
                 QStringList({"payroll.negativeNetPays", "payroll.leftOutWithInput"}));
    }

    // A completed run: every call in one transaction, the flags last, then the completed state.
    void completedRun()
    {
        setUp(firstHalf(), {{"PROCESSONCE", "1"}, {"VIEWHIERARCHY", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(2));
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing is done."), ui::vbInformation, QStringLiteral("Processing..."));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            // In the normal mode the title is already there when the dialog opens, before Start is
            // pressed.
            QCOMPARE(f->windowTitle(), QStringLiteral("Data processing for 03/15/2025..."));
            button("cmdDone")->click();
            auto *dialog = qobject_cast<frmProcessPayroll *>(f);
            QTRY_VERIFY(dialog->state() == frmProcessPayroll::State::Completed);
            QCOMPARE(button("cmdDone")->text(), QStringLiteral("Close"));
            QCOMPARE(button("cmdDetails")->text(), QStringLiteral("Negative Netpays..."));
            QCOMPARE(label("lblStatusText"), QStringLiteral("Processing done."));
            button("cmdDone")->click();
        });
        // The order matters: the flags are saved after the finalise and the automatic adjustment,
        // so a run that stops earlier cannot mark the period as processed. The two questions at
        // the end read the result and change nothing in this list.
        QCOMPARE(callNames(),
                 QStringList({"sp_GetProcessEmployees", "sp_ProcessPayrollData_Initialize", "sp_ProcessPayrollData",
                              "sp_ProcessPayrollData", "sp_ProcessPayrollData_Finalize",
                              "sp_Payroll_AutoAdjustNegativeNetPays", "sp_GetChangedSinceRun", "sp_SavePeriodFlags",
                              "payroll.negativeNetPays", "payroll.leftOutWithInput"}));
        // The date, no group, no company (one company), and that the half was not accumulated when
        // the run was started.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData_Initialize")).first().args,
                 db::Values({QStringLiteral("03/15/2025"), QString(), QString(), QStringLiteral("0")}));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPays")).first().args,
                 db::Values({QStringLiteral("03/15/2025")}));
        // The second argument is the letter of the active half, "F" for the first, the same letter
        // that goes to the employees at index 46.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_SavePeriodFlags")).first().args,
                 db::Values({QString(), QStringLiteral("F"), QString(), QStringLiteral("1"), QStringLiteral("0")}));
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
    }

    // A clerk at the keyboard: Enter on the focused Start runs the payroll as a click does, and
    // Enter on the Close it then shows closes the dialog.
    void startAndCloseAnswerEnter()
    {
        setUp(firstHalf(), {{"PROCESSONCE", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(2));
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing is done."), ui::vbInformation, QStringLiteral("Processing..."));
        bool closedByEnter = false;
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            QPushButton *done = button("cmdDone");
            done->setFocus();
            // Waits until the button really has the focus, because the test is about a key
            // reaching the focused button.
            QTRY_COMPARE(QApplication::focusWidget(), done);
            QTest::keyClick(done, Qt::Key_Return);
            auto *dialog = qobject_cast<frmProcessPayroll *>(f);
            QTRY_VERIFY(dialog->state() == frmProcessPayroll::State::Completed);
            QCOMPARE(done->text(), QStringLiteral("Close"));
            // Closing may delete the form. A QPointer becomes null when that happens, so the wait
            // below can accept either a deleted or a hidden form without touching a destroyed
            // object.
            const QPointer<ui::Form> form(f);
            done->setFocus();
            // This is the Enter of the number pad, a different key code from the Return used for
            // Start, so both keys are covered.
            QTest::keyClick(done, Qt::Key_Enter, Qt::KeypadModifier);
            QTRY_VERIFY(!form || !form->isVisible());
            closedByEnter = true;
        });
        QVERIFY(closedByEnter);
        QVERIFY(callNames().contains(QStringLiteral("sp_ProcessPayrollData_Finalize")));
    }

    // Checks before a run; nobody to process; no flag changes in any of them.
    void nothingRuns_data()
    {
        QTest::addColumn<QString>("processOnce");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("employees");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");
        // Everyone at once is off and no group was chosen. The next row has everyone at once with
        // the rights filter on and no rights; the last has an empty employee list. The three
        // checks thus fail one at a time.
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
        // The run did not begin, so closing the dialog afterwards is treated like closing it
        // unstarted and brings this message.
        messages.expect(QStringLiteral("Processing has been cancelled."), ui::vbInformation, QStringLiteral("Processing..."));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            button("cmdDone")->click();
            QTRY_COMPARE(qobject_cast<frmProcessPayroll *>(f)->state(), frmProcessPayroll::State::Ready);
            QCOMPARE(button("cmdDone")->text(), QStringLiteral("Start"));
        });
        const QStringList names = callNames();
        QVERIFY(!names.contains(QStringLiteral("sp_ProcessPayrollData_Initialize")));
        QVERIFY(!names.contains(QStringLiteral("sp_SavePeriodFlags")));
        // Not even a begin: the checks and the reading of the employees come before the
        // transaction is opened, so there is nothing to roll back.
        QVERIFY(m_calls->transactions().isEmpty());
    }

    // Start shows the run begun before any of its work: by the time the employees are read the
    // clerk has seen "Cancel" and "Initializing process procedures...", and once Start returns to the
    // event loop nothing has been read yet. A click given while Start was being handled (the second
    // click of a clerk who saw nothing happen), or the second click of a double-click on Start, is
    // not taken as Cancel: the run completes without asking.
    void startShowsTheRunBeforeItsWork_data()
    {
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("a click waiting while Start is handled") << false;
        QTest::newRow("a double-click on Start") << true;
    }
    void startShowsTheRunBeforeItsWork()
    {
        QFETCH(bool, doubleClick);
        setUp(firstHalf(), {{"PROCESSONCE", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(3));
        FakeMessages messages;
        messages.expect(QStringLiteral("Processing is done."), ui::vbInformation, QStringLiteral("Processing..."));
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            QPushButton *done = button("cmdDone");
            auto *status = f->findChild<QLabel *>(QStringLiteral("lblStatusText"));
            // Lives inside the lambda. Qt removes an event filter when its object is destroyed, so
            // the button and the label are not left with a dangling one.
            PaintWatch watch;
            done->installEventFilter(&watch);
            status->installEventFilter(&watch);
            QStringList seenWhenRead;
            // The painted texts are copied when the employees are asked for, before the answer.
            // This fixes that Cancel and the status text had been drawn by then, not merely set.
            m_calls->onCall = [&](const QString &name) {
                if (name == u"sp_GetProcessEmployees")
                    seenWhenRead = watch.painted;
            };
            // The Start click, let go at 10.010 s.
            const ulong interval = static_cast<ulong>(QApplication::doubleClickInterval());
            // Times in milliseconds. With a double-click interval of 400, for example, the
            // double-click's second press comes at 10210, inside the interval, and the queued
            // click at 11410, well outside it. The queued click therefore cannot be dropped as
            // part of a double-click; it has to be dropped because it was waiting while Start was
            // handled.
            const ulong startedAt = 10010;
            if (doubleClick) {
                sendMouse(done, QEvent::MouseButtonPress, startedAt - 10);
                sendMouse(done, QEvent::MouseButtonRelease, startedAt);
                // ... and its second click, as the window system gives a double-click.
                sendMouse(done, QEvent::MouseButtonPress, startedAt + interval / 2);
                sendMouse(done, QEvent::MouseButtonDblClick, startedAt + interval / 2);
                sendMouse(done, QEvent::MouseButtonRelease, startedAt + interval / 2 + 10);
            } else {
                // A second click a second later, waiting in the queue while Start is handled.
                for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
                    QCoreApplication::postEvent(done, mouseEvent(done, type, startedAt + interval + 1000));
                // Sent after the second click has been posted, so that one is already in the queue
                // when the release starts the run. The release is what counts as the click.
                sendMouse(done, QEvent::MouseButtonPress, startedAt - 10);
                sendMouse(done, QEvent::MouseButtonRelease, startedAt);
            }
            // Back in the event loop after Start: the run shows, and none of its work is done.
            QCOMPARE(done->text(), QStringLiteral("Cancel"));
            QCOMPARE(status->text(), QStringLiteral("Initializing process procedures..."));
            // No event loop has run in this lambda since the click, so the texts can be in this
            // list only if the dialog painted itself while Start was being handled.
            QVERIFY(watch.painted.contains(QStringLiteral("Cancel")));
            QVERIFY(watch.painted.contains(QStringLiteral("Initializing process procedures...")));
            QVERIFY(!callNames().contains(QStringLiteral("sp_GetProcessEmployees")));
            QTRY_VERIFY(qobject_cast<frmProcessPayroll *>(f)->state() == frmProcessPayroll::State::Completed);
            QVERIFY2(seenWhenRead.contains(QStringLiteral("Cancel"))
                         && seenWhenRead.contains(QStringLiteral("Initializing process procedures...")),
                     qPrintable(seenWhenRead.join(u'|')));
            // The hook refers to local variables of this lambda and is removed before they go out
            // of scope. The same holds for the other hooks in these tests.
            m_calls->onCall = {};
            done->click();
        });
        // Three calls for three employees and one commit: the extra click neither stopped the run
        // nor brought up the cancel question, which is not among the expected messages.
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData")).size(), 3);
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "commit"}));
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
            // The counter goes up only for employee calls, because the name is compared first. The
            // hook runs after the call has been recorded, so the second employee counts as done
            // and the log holds two calls out of five.
            m_calls->onExec = [&](const QString &name) {
                // Cancel pressed while the second employee is processed.
                if (name == u"sp_ProcessPayrollData" && ++processed == 2)
                    button("cmdDone")->click();
            };
            modal::showModalWith(*m_host, kForm, [&](ui::Form *) {
                button("cmdDone")->click();
                // A confirmed cancel closes the dialog by itself, so the lambda waits for the host
                // to have unloaded it and does not press a button again.
                QTRY_VERIFY(!m_host->isLoaded(kForm));
            });
            m_calls->onExec = {};
        }
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_ProcessPayrollData")).size(), 2);
        QVERIFY(!callNames().contains(QStringLiteral("sp_ProcessPayrollData_Finalize")));
        QVERIFY(!callNames().contains(QStringLiteral("sp_SavePeriodFlags")));
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "rollback"}));

        m_calls->clearLog();
        // Set before the run, so the first employee's call already fails. The message must carry
        // the text of the failure with "ERROR: " in front, and the dialog must stay open with
        // Start.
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

    // A run stopped by a refusal, an error or a lost server: the message fits what happened (a lost
    // server: start the run again, not "save it again"), and the window no longer shows the run's
    // progress ("Processing... 40%") but is ready for Start.
    void aStoppedRunShowsNoProgress_data()
    {
        QTest::addColumn<QString>("failure");
        // A failure with a title of its own is a refusal: its text is shown unchanged, under that
        // title and with the exclamation icon. Without a title it is an error, shown with "ERROR:
        // " in front and under the program's title.
        QTest::addColumn<QString>("refusalTitle");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        QTest::newRow("refusal") << "Accumulation is in progress by ADMIN since 03/15/2025 10:00 AM." << "Quorvel"
                                 << "Accumulation is in progress by ADMIN since 03/15/2025 10:00 AM."
                                 << int(ui::vbExclamation) << "Quorvel";
        QTest::newRow("error") << "Employee E003: no SSS table is in force." << ""
                               << "ERROR: Employee E003: no SSS table is in force." << int(ui::vbOKOnly)
                               << "Vantorin Program";
        // The text of a lost connection is replaced as a whole by advice that fits a run. As the
        // transaction did not commit, the message can say that nothing was processed.
        QTest::newRow("lost server") << QString::fromUtf8(db::Db::lostText()) << ""
                                     << "The connection to the database server was lost during the run; start the run "
                                        "again once the server answers. Nothing was processed."
                                     << int(ui::vbOKOnly + ui::vbExclamation) << "Vantorin Program";
    }
    void aStoppedRunShowsNoProgress()
    {
        QFETCH(QString, failure);
        QFETCH(QString, refusalTitle);
        QFETCH(QString, message);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        setUp(firstHalf(), {{"PROCESSONCE", "1"}});
        m_calls->script(QStringLiteral("sp_GetProcessEmployees"), employeeList(5));
        int processed = 0;
        // The failure is set after the second employee's call has gone through, so it meets the
        // next one. Two employees have then moved the bar, the counter and the name, which gives
        // the checks below something to find if the reset were left out.
        m_calls->onExec = [&](const QString &name) {
            // The third employee fails.
            if (name == u"sp_ProcessPayrollData" && ++processed == 2)
                m_calls->fail(QStringLiteral("sp_ProcessPayrollData"), failure, refusalTitle);
        };
        FakeMessages messages;
        messages.expect(message, buttons, title);
        modal::showModalWith(*m_host, kForm, [&](ui::Form *f) {
            button("cmdDone")->click();
            QTRY_COMPARE(button("cmdDone")->text(), QStringLiteral("Start"));
            QCOMPARE(qobject_cast<frmProcessPayroll *>(f)->state(), frmProcessPayroll::State::Ready);
            // The labels must return to the texts they carry in an unstarted dialog, "Counter" and
            // "Employee #" among them, not to the figures of employee 2 of 5.
            QCOMPARE(label("lblStatusText"), QStringLiteral("Progress status..."));
            QVERIFY(!f->findChild<QLabel *>(QStringLiteral("lblPercent"))->isVisible());
            QCOMPARE(f->findChild<QProgressBar *>(QStringLiteral("prbProcess"))->value(), 0);
            QCOMPARE(label("lblCount"), QStringLiteral("Counter"));
            QCOMPARE(label("lblEmpnum"), QStringLiteral("Employee #"));
            QCOMPARE(label("lblEmployeeName"), QStringLiteral("Employee Name"));
            // Start again: beside the empty bar the run shows 0%, not where the last one stopped.
            m_calls->onExec = {};
            // Without this the second run would fail in the same way. The hook is removed as well,
            // so the failure is not set again.
            m_calls->clearFailure(QStringLiteral("sp_ProcessPayrollData"));
            QString percentWhenRead;
            m_calls->onCall = [&](const QString &name) {
                if (name == u"sp_GetProcessEmployees")
                    percentWhenRead = label("lblPercent");
            };
            messages.expect(QStringLiteral("Processing is done."), ui::vbInformation, QStringLiteral("Processing..."));
            button("cmdDone")->click();
            // Checked straight after the click, before the event loop runs again: the label hidden
            // by the failed run is back and starts from 0%. The hook checks the same once more
            // when the employees are read.
            QVERIFY(f->findChild<QLabel *>(QStringLiteral("lblPercent"))->isVisible());
            QCOMPARE(label("lblPercent"), QStringLiteral("0%"));
            QTRY_VERIFY(qobject_cast<frmProcessPayroll *>(f)->state() == frmProcessPayroll::State::Completed);
            QCOMPARE(percentWhenRead, QStringLiteral("0%"));
            m_calls->onCall = {};
            button("cmdDone")->click();
        });
        m_calls->onExec = {};
        // The stopped run was rolled back as a whole, and the second start opened a transaction of
        // its own, which was committed.
        QCOMPARE(m_calls->transactions(), QStringList({"begin", "rollback", "begin", "commit"}));
    }
};

// The moc output is included after this line because the Q_OBJECT class is declared in a source
// file and not in a header.
QTEST_MAIN(FrmProcessPayrollTest)
#include "frmprocesspayroll_test.moc"
