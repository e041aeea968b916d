/*
 * Drives menu command keys through a dispatcher and checks which windows open, for what and in
 * which order, with the lookup lists, message boxes and database calls faked. A typical test
 * registers a recording form, scripts the next list answer or message box, dispatches a key, then
 * compares the shared log, the host's form properties and the messages still pending. The log is
 * file-wide because the forms that write to it are created inside host factories. Answers have to
 * be scripted before the dispatch, which consumes them while it runs. Fixtures are built afresh
 * for each test function and data row, but the steps within one function build on each other's
 * state.
 */
#include "main_window/commanddispatcher.h"
#include "main_window/commands.h"
#include "main_window/menucatalogue.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/recordingcalls.h"
#include "support/standins.h"

#include <QMdiArea>
#include <QtTest>

#include <functional>
#include <memory>

using Outcome = QString; // "close", "close and notify", "leave", "notify"

namespace {

// Expected after a cancelled department list as well as a cancelled employee list;
// departmentOpening relies on this same wording.
const QString kCommandsNotice = QStringLiteral("You did not choose an employee.");
const QString kCommandsRightsRefusal =
    QStringLiteral("Sorry, you don't have enough rights to access this option. Please contact EDP for assistance.");

// What the recording forms did, in order: "load frmLoans 0 0001", "unload frmLoans".
QStringList g_commandLog;

// A target form that records its loads (with the ViewMode and ModeKey it read) and unloads.
// `onLoad` acts from inside the load routine, as the real forms do (the tabular sheet decides
// blnCanAccessAll there).
class CommandRecordingForm : public ui::Form {
    Q_OBJECT

public:
    // Left empty for a plain recorder. The factory in recordAs copies it onto each form it
    // creates, so a form that is closed and opened again runs the same hook.
    std::function<void(CommandRecordingForm &)> onLoad;

    // The line is written before onLoad runs, so a hook's own entries follow its "load" entry.
    // Trimming removes the blanks left by unset properties: ViewMode 2 with no ModeKey gives "load
    // frmManualEntry 2", and a form with neither gives just "load frmEmployeeList".
    void formLoad() override
    {
        g_commandLog << QStringLiteral("load %1 %2 %3")
                     .arg(formName(), properties().text(QStringLiteral("ViewMode")),
                          properties().text(QStringLiteral("ModeKey")))
                     .trimmed();
        // Calling an empty std::function would throw, and most recorders are registered without a
        // hook.
        if (onLoad)
            onLoad(*this);
    }
    void formUnload() override { g_commandLog << QStringLiteral("unload %1").arg(formName()); }

    // The employee selection list's refresh handler.
    Q_INVOKABLE void cmdFileValue_Click(int index)
    {
        // Mode is read at the moment of the call. That lets employeeSelection prove that the
        // refresh runs while Mode still has its old value, before the command sets it.
        g_commandLog << QStringLiteral("refresh %1 Mode=%2").arg(index).arg(properties().text(QStringLiteral("Mode")));
    }
};

// False both for a form that is not loaded and for one that is loaded but hidden. Where the
// difference matters, tests add isLoaded or loadedHidden.
bool shown(ui::FormHost &host, const QString &form)
{
    ui::Form *f = host.form(form);
    return f && !f->frame()->isHidden();
}

// Not the opposite of shown(): a form that is not loaded fails both. It is the state in which a
// cancelled list leaves many of the forms.
bool loadedHidden(ui::FormHost &host, const QString &form)
{
    ui::Form *f = host.form(form);
    return f && f->frame()->isHidden();
}

// Closes the modal window that comes up next, noting which form it was.
void closeNextModal(ui::FormHost &host, QString *seen)
{
    // Call this before the dispatch: a modal window keeps the dispatch from returning, and the
    // zero timer fires inside the event loop that the window runs. The host is the timer's
    // context, so the callback is dropped if the host goes first. `seen` is held by pointer and
    // must outlive the timer.
    QTimer::singleShot(0, &host, [&host, seen] {
        // The placeholder separates two outcomes: "(no modal window)" means the timer ran and
        // found nothing to close, while a still empty `seen` means it was not armed or has not
        // run.
        const QString name = modal::unloadModalForm(host);
        *seen = name.isEmpty() ? QStringLiteral("(no modal window)") : name;
    });
}

// The processing, period-action and settings commands: they ask their questions and reach the
// database before any window opens, and their own tests (commands_period_test) cover them.
const QStringList kPeriodKeys = {
    "keyProcessPayroll",        "keyProcessRetro",          "keyProcessTax",
    "keyMonth13ReportsProcess", "keyDataEntryIndividual",   "keyDataEntryDepartment",
    "keyDataEntryA2Z",          "keyViewProcessedIndividual", "keyViewProcessedDepartment",
    "keyAccumulateData",        "keyCloseYear",             "keySetCurrentHalf",
    "keySwitchCompany",         "keyRemindComputationStatus", "keyUpdateTimekeepingStatus",
    "keyUserSettings",          "keyMenuPasswordSettings",  "keyMenuPassword",
    "keyProcessPayrollIndividual", "keyProjected13thMonth_Compute", "keyProcessLongevity",
    "keyEmployeesDataIndividual",
};

} // namespace

// Fixture and tests in one object. Qt Test calls init() and cleanup() around each test function,
// and around each data row of one, so the members below start fresh for every row while anything
// done inside a function accumulates until it ends.
class CommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QMdiArea> m_area;
    // Built on a raw pointer to m_area, so the area has to exist first and go last. The
    // declaration order gives the same sequence if the members are destroyed without cleanup().
    std::unique_ptr<ui::FormHost> m_host;
    // Its handlers are registered with the host and with services that capture `this`, which is
    // why cleanup() drops it before anything else.
    std::unique_ptr<CommandDispatcher> m_dispatcher;
    // Holds the scripted answers and the recorded calls of the lookup lists, by member name.
    // gPayrollBuild is made from it, so that global is reset before this is.
    std::unique_ptr<FakeLookup> m_lookup;
    // Scripts the database replies and logs the calls with their arguments. The log grows through
    // a test; clearLog() starts a new stretch to compare.
    std::unique_ptr<RecordingCalls> m_calls;
    // The rights service returns this when it is asked, not when the commands are registered, so a
    // test can change it at any point before its dispatch.
    QString m_rights = QStringLiteral("AS");
    // One entry for each manual tax report asked for, as title, file and schedule joined by bars.
    QStringList m_manualReports;
    // Counts exit requests; the service given to the commands increments it instead of ending the
    // test program.
    int m_exits = 0;

    ui::FormHost &host() { return *m_host; }
    // Returns a reference, so scripting an answer and reading the recorded calls act on the same
    // list object.
    FakeLookupMember &member(const QString &name) { return m_lookup->member(name); }
    void dispatch(const QString &key) { m_dispatcher->dispatch(key); }

    // The form under `name` becomes a recording form of the given kind.
    void recordAs(const QString &name, ui::FormKind kind = ui::FormKind::MdiChild,
                            std::function<void(CommandRecordingForm &)> onLoad = {})
    {
        host().registerForm(name, kind, [onLoad] {
            auto *f = new CommandRecordingForm;
            f->onLoad = onLoad;
            return static_cast<ui::Form *>(f);
        });
    }

    void setPeriod(bool firstHalf, const QString &entered, const QString &processed, const QString &accumulated)
    {
        // Writes the session's company profile in place. The flags of the half that was not chosen
        // keep whatever they held.
        clsCompanySetup &c = *gCompanySetup;
        // The dates differ so that a test can tell which half a command took: the salary deduction
        // upload in the second half is expected to send 03/31/2024, the value of PayrollDate2.
        c.PayrollDate = QStringLiteral("03/15/2024");
        c.PayrollDate2 = QStringLiteral("03/31/2024");
        c.IsFirstHalf = firstHalf ? QStringLiteral("True") : QStringLiteral("False");
        c.IsSameHalf = QStringLiteral("False");
        // The three references pick one set of flags by half, so the assignments below need no
        // branching. For example, setPeriod(false, "1", "1", "0") sets DataEntryStatus2 and
        // DataProcessStatus2 to "1" and AccumulationStatus2 to "0".
        QString &e = firstHalf ? c.DataEntryStatus : c.DataEntryStatus2;
        QString &p = firstHalf ? c.DataProcessStatus : c.DataProcessStatus2;
        QString &a = firstHalf ? c.AccumulationStatus : c.AccumulationStatus2;
        e = entered;
        p = processed;
        a = accumulated;
        // The database holds the same: the commands that read the stored flags find them.
        QHash<QString, QString> stored;
        // `text` is a pointer to a string member and is null for the properties that have none,
        // which are skipped. The stored row therefore follows the property table, and a string
        // property added there is included without a change here.
        for (const clsCompanySetup::Property &property : clsCompanySetup::properties()) {
            if (property.text)
                stored.insert(QLatin1String(property.name), c.*property.text);
        }
        // Replaces the earlier reply, so a test may call setPeriod more than once.
        // salaryDeductionUpload does so to go from not accumulated to accumulated.
        m_calls->rescript("sp_GetCompanyProfile", profileRow(stored));
    }

private slots:
    void init()
    {
        // The reset comes before the user and company codes are set, or it could wipe them. "U1"
        // and "C1" reappear in the expected list calls and in the upload's arguments.
        resetSessionState();
        gUserCode = QStringLiteral("U1");
        gCompanyCode = QStringLiteral("C1");
        // Tests write settings straight into both setup objects, so they are let go of before each
        // one starts.
        gPayrollSetup.release();
        gCompanySetup.release();
        g_commandLog.clear();
        m_rights = QStringLiteral("AS");
        m_manualReports.clear();
        m_exits = 0;
        m_calls = std::make_unique<RecordingCalls>();
        m_lookup = std::make_unique<FakeLookup>();
        // Puts the fake lists where the commands look for their pickers. Answers scripted later
        // through member() still reach them, because the build stays tied to m_lookup.
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(900, 600);
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        registerStandIns(*m_host);
        m_dispatcher = std::make_unique<CommandDispatcher>();
        // The commands' ways out of the program are replaced here. The lambdas capture `this` and
        // touch the members when called, so changes made by a test after registration count.
        CommandServices services;
        services.rightsCode = [this] { return m_rights; };
        services.runManualTaxReport = [this](const QString &title, const QString &file, const QString &schedule) {
            // A report without a schedule still gets its last separator, as in "W2
            // Form|W2Form_Manual.rpt|".
            m_manualReports << QStringList{title, file, schedule}.join(u'|');
        };
        services.exitProgram = [this] { ++m_exits; };
        registerCommands(*m_dispatcher, *m_host, services);
    }

    void cleanup()
    {
        // Takes things down from user to used: the dispatcher refers to the host, the host to the
        // area, and the global build to m_lookup. Resetting the host while handlers could still be
        // reached, or the area under a living host, would leave dangling references.
        m_dispatcher.reset();
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        m_calls.reset();
        // Objects given to deleteLater() would otherwise wait for an event loop, which may first
        // run in the middle of the next test. Flushing them here keeps one test's windows out of
        // another.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- the employee pick opening ----

    void employeeOpening_data()
    {
        // `outcome` tells what a cancelled list does when no employee was chosen before: "close"
        // leaves no form loaded, "leave" keeps it loaded and hidden, and "notify" adds the notice
        // to either. `hiddenFirst` is true for exactly the rows whose form stays loaded and
        // hidden.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("hiddenFirst");
        QTest::addColumn<Outcome>("outcome");
        // The command key doubles as the row name, so a failure names the command at once and a
        // key should appear once in the table.
        const auto row = [](const char *key, const char *form, bool hidden, const char *outcome) {
            QTest::newRow(key) << QString(key) << QString(form) << hidden << Outcome(outcome);
        };
        row("keyEmployeesIndividual", "frmEmployeeFile", false, "close");
        row("keyEmployeesLongevityStepsIndividual", "frmLongevitySteps", true, "leave");
        row("keyEmployeesAllowanceIndividual", "frmAllowance", true, "leave");
        row("keyEmployeesServiceRecordIndividual", "frmServiceRecord", true, "leave");
        row("keyPayrollData", "frmPayrollData", true, "notify");
        row("keyEmployeesLoansIndividual", "frmLoans", false, "close and notify");
        row("keyEmployeesInsurancesIndividual", "frmInsurances", false, "close and notify");
        row("keyEmployeesOtherEarningsIndividual", "frmOtherEarnings", false, "close and notify");
        row("keyEmployeesOtherDeductionsIndividual", "frmOtherDeductions", false, "close and notify");
        row("keyManualEntryIndividual", "frmManualEntry", true, "notify");
        row("keyTaxReportsAnnualAdjustmentIndividual", "frmPreviousTaxEntry", true, "notify");
        row("keyEmployeesAttendanceIndividual", "frmAttendance", true, "leave");
        row("keyEmployeesOvertimeIndividual", "frmOvertime", true, "leave");
        row("keyEmployeesNightDiffIndividual", "frmNightDiff", true, "leave");
    }

    // Runs six steps on one form: cancel, pick, same pick, pick over a department, pick equal to
    // the department's code, and cancel after a close. Each step starts from the state the last
    // one left, so they cannot be reordered or dropped on their own.
    void employeeOpening()
    {
        QFETCH(QString, key);
        QFETCH(QString, form);
        QFETCH(bool, hiddenFirst);
        QFETCH(Outcome, outcome);
        recordAs(form);
        FakeMessages messages;
        FakeLookupMember &employees = member("objEmployee");
        // Applies to the first cancel, where "notify" and "close and notify" both show the notice.
        // The last cancel of this test expects it for "notify" alone, since there the other
        // commands bring the form back silently.
        const bool notifies = outcome == u"notify" || outcome == u"close and notify";

        // Cancelled with no employee before.
        employees.cancel();
        // Expectations are queued ahead of the dispatch, since the box is answered while the
        // command runs. The pending() check afterwards proves that it really came up.
        if (notifies)
            messages.expect(kCommandsNotice, ui::vbOKOnly, "Quorvel");
        dispatch(key);
        // Every list is the user's scope in the selected company (the time-keeping lists too).
        QCOMPARE(employees.callTexts(), QStringList{R"(ShowList("", True, "", 0, "U1", True, "C1"))"});
        QCOMPARE(messages.pending(), 0);
        // A cancelled command ends in one of two states, and shown() cannot tell them apart, so
        // the loaded state is checked separately for each kind of row.
        if (hiddenFirst && (outcome == u"leave" || outcome == u"notify"))
            QVERIFY(loadedHidden(host(), form)); // loaded invisible, left so
        else
            QVERIFY(!host().isLoaded(form));
        QVERIFY(!shown(host(), form));

        // A pick opens the form for the employee.
        g_commandLog.clear();
        // What this pick logs depends on the row. frmAllowance was left hidden and logs an unload
        // before its load; frmEmployeeFile was closed by the cancel and logs the load alone. That
        // is why the check below takes the last entry and not the whole log.
        employees.pick("0001");
        dispatch(key);
        QVERIFY(shown(host(), form));
        QCOMPARE(host().properties(form).text("ViewMode"), QString("0"));
        QCOMPARE(g_commandLog.last(), QString("load %1 0 0001").arg(form)); // after the unload of the hidden form

        // The same employee again: the form comes forward unchanged, nothing is reloaded.
        g_commandLog.clear();
        // The form already has ViewMode 0 and ModeKey "0001", so the pick changes nothing. The
        // empty log shows that the command did not close or refill it.
        employees.pick("0001");
        dispatch(key);
        QVERIFY(shown(host(), form));
        QCOMPARE(g_commandLog, QStringList());

        // Another employee while the form lists a department: closed and opened again for him.
        host().properties(form).set("ViewMode", 1);
        // Written straight to the properties, which loads nothing, so the form now looks like one
        // opened for department D01. ViewMode 0 goes with an employee, 1 with a department and 2
        // with all employees.
        host().properties(form).set("ModeKey", "D01");
        g_commandLog.clear();
        employees.pick("0002");
        dispatch(key);
        QCOMPARE(g_commandLog, (QStringList{"unload " + form, "load " + form + " 0 0002"}));
        QVERIFY(shown(host(), form));

        // An employee number equal to the department's code is still another choice.
        host().properties(form).set("ViewMode", 1);
        // ModeKey alone would match here: "0002" is both the department shown and the employee
        // picked. The reload proves that ViewMode takes part in the comparison.
        host().properties(form).set("ModeKey", "0002");
        g_commandLog.clear();
        employees.pick("0002");
        dispatch(key);
        QCOMPARE(g_commandLog, (QStringList{"unload " + form, "load " + form + " 0 0002"}));

        // Cancelled after a closed form kept its employee: it comes back for him.
        host().unload(form);
        // The unload just done has written its own line, which is cleared so that the last check
        // sees the reload by itself. The host keeps ViewMode and ModeKey after the form is gone,
        // and that is how the cancelled command can still load "0 0002".
        g_commandLog.clear();
        employees.cancel();
        // For these commands the notice belongs to the cancel itself, so it appears even though
        // the form then comes back for the kept employee.
        if (outcome == u"notify")
            messages.expect(kCommandsNotice, ui::vbOKOnly, "Quorvel");
        dispatch(key);
        QCOMPARE(messages.pending(), 0);
        QVERIFY(shown(host(), form));
        QCOMPARE(g_commandLog, QStringList{"load " + form + " 0 0002"});
    }

    // Where employees are added in the employee file, its list says so when it has no one to offer,
    // and OK there opens the file with no employee (ViewMode 0, ModeKey ""), where the first one is
    // added. A cancel still closes it; without the option the list is the usual one.
    void theEmployeeFileOpensEmptyForTheFirstEmployee()
    {
        // Three rounds on one command: OK on an empty list, cancel on the same list, then the
        // option switched off. The call log is cleared between rounds so that each comparison sees
        // one call.
        const QString form = QStringLiteral("frmEmployeeFile");
        recordAs(form);
        FakeLookupMember &employees = member("objEmployee");
        // With the option on, the command asks through ShowListOrNone, which carries the text for
        // an empty list. Set to "0" further down, it goes back to the plain ShowList call.
        gPayrollSetup->setPayrollAddEmp(QStringLiteral("1"));

        // An empty pick stands for OK with nobody chosen and is not the same as cancel(): this one
        // opens the form with an empty ModeKey, whereas the cancel below leaves it unloaded.
        employees.pick(QString());
        dispatch("keyEmployeesIndividual");
        QCOMPARE(employees.callTexts(),
                 QStringList{R"(ShowListOrNone("U1", True, "C1", "There is no employee to choose here yet. OK opens an )"
                             R"(empty Employee File, where [F5] Add Employee adds one."))"});
        QVERIFY(shown(host(), form));
        QCOMPARE(host().properties(form).text("ViewMode"), QString("0"));
        QCOMPARE(host().properties(form).text("ModeKey"), QString());

        host().unload(form);
        // callTexts() accumulates, so without clearing it the ShowListOrNone call would still be
        // in the list compared at the end.
        employees.clearCalls();
        employees.cancel();
        dispatch("keyEmployeesIndividual");
        QVERIFY(!host().isLoaded(form));

        gPayrollSetup->setPayrollAddEmp(QStringLiteral("0"));
        employees.clearCalls();
        employees.cancel();
        dispatch("keyEmployeesIndividual");
        QCOMPARE(employees.callTexts(), QStringList{R"(ShowList("", True, "", 0, "U1", True, "C1"))"});
    }

    // ---- the department pick opening ----

    void departmentOpening_data()
    {
        // There is no column for the hidden state, because after a first cancel the form stays
        // loaded and hidden in all of these rows. They differ just in whether the notice is shown.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        QTest::addColumn<Outcome>("outcome");
        const auto row = [](const char *key, const char *form, const char *outcome) {
            QTest::newRow(key) << QString(key) << QString(form) << Outcome(outcome);
        };
        row("keyEmployeesDepartment", "frmEmployeeFile", "leave");
        row("keyEmployeesLongevityStepsDepartment", "frmLongevitySteps", "leave");
        row("keyEmployeesAllowanceDepartment", "frmAllowance", "leave");
        row("keyEmployeesServiceRecordDepartment", "frmServiceRecord", "leave");
        row("keyPayrollDataDepartment", "frmPayrollData", "notify");
        row("keyEmployeesDataDepartment", "frmBuildCentral", "notify");
        row("keyEmployeesLoansDepartment", "frmLoans", "leave");
        row("keyEmployeesInsurancesDepartment", "frmInsurances", "leave");
        row("keyEmployeesOtherEarningsDepartment", "frmOtherEarnings", "leave");
        row("keyEmployeesOtherDeductionsDepartment", "frmOtherDeductions", "leave");
        row("keyManualEntryDepartment", "frmManualEntry", "leave");
        row("keyTaxReportsAnnualAdjustmentDepartment", "frmPreviousTaxEntry", "leave");
        row("keyEmployeesAttendanceDepartment", "frmAttendance", "leave");
        row("keyEmployeesOvertimeDepartment", "frmOvertime", "leave");
        row("keyEmployeesNightDiffDepartment", "frmNightDiff", "leave");
    }

    // The department counterpart of employeeOpening, with the same dependence of each step on the
    // one before. It differs at the start: the first cancel leaves the form hidden in every row,
    // so the first pick can be checked against the full log, unload included.
    void departmentOpening()
    {
        QFETCH(QString, key);
        QFETCH(QString, form);
        QFETCH(Outcome, outcome);
        recordAs(form);
        FakeMessages messages;
        FakeLookupMember &departments = member("objdepartment");

        // Cancelled with nothing before: the form stays loaded and invisible.
        departments.cancel();
        if (outcome == u"notify")
            messages.expect(kCommandsNotice, ui::vbOKOnly, "Quorvel");
        dispatch(key);
        // Unlike the employee list, the department list is asked for without a user or company
        // scope. The check stands before the later dispatches, which would add further calls.
        QCOMPARE(departments.callTexts(), QStringList{"ShowList()"});
        QCOMPARE(messages.pending(), 0);
        QVERIFY(loadedHidden(host(), form));

        // A pick: the form closes and opens for the department.
        g_commandLog.clear();
        // The hidden form from the cancelled round is not reused: it is unloaded and loaded again,
        // so its load routine runs with ViewMode 1 and the new code already set.
        departments.pick("D01");
        dispatch(key);
        QCOMPARE(g_commandLog, (QStringList{"unload " + form, "load " + form + " 1 D01"}));
        QVERIFY(shown(host(), form));

        // The same department: forward unchanged.
        g_commandLog.clear();
        departments.pick("D01");
        dispatch(key);
        QCOMPARE(g_commandLog, QStringList());
        QVERIFY(shown(host(), form));

        // A department code equal to the employee the form shows is another choice.
        host().properties(form).set("ViewMode", 0);
        // The form now claims to show employee "D02". Picking department "D02" gives an equal key
        // under another ViewMode, so the form must still be closed and opened again.
        host().properties(form).set("ModeKey", "D02");
        g_commandLog.clear();
        departments.pick("D02");
        dispatch(key);
        QCOMPARE(g_commandLog, (QStringList{"unload " + form, "load " + form + " 1 D02"}));

        // Cancelled with a department before: the form is shown again.
        host().unload(form);
        // The form is closed but the host still has ViewMode 1 and ModeKey "D02" for it, so the
        // cancel falls back to that department instead of leaving a hidden form.
        departments.cancel();
        // The notice follows the cancel and not the result: "notify" commands show it even though
        // the department's form is shown again.
        if (outcome == u"notify")
            messages.expect(kCommandsNotice, ui::vbOKOnly, "Quorvel");
        dispatch(key);
        QCOMPARE(messages.pending(), 0);
        QVERIFY(shown(host(), form));
        QCOMPARE(host().properties(form).text("ModeKey"), QString("D02"));
    }

    // ---- all employees from A to Z ----

    void allEmployeesOpening_data()
    {
        // The commands for the whole staff: each row pairs a key with the form it should fill. No
        // list answer is scripted for them, since they have nobody to pick.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        QTest::newRow("annual tax adjustment") << "keyTaxReportsAnnualAdjustmentA2Z" << "frmPreviousTaxEntry";
        QTest::newRow("manual entry") << "keyManualEntryAdjustmentA2Z" << "frmManualEntry";
        QTest::newRow("standing-items viewer") << "keyEmployeesDataA2Z" << "frmBuildCentral";
    }

    // Checks the command first on a closed form and then on one open for an employee. Both rounds
    // log the same single load, and the missing "unload" in the second is what shows that the form
    // was refilled in place.
    void allEmployeesOpening()
    {
        QFETCH(QString, key);
        QFETCH(QString, form);
        recordAs(form);
        dispatch(key);
        // The entry ends after the 2 because ModeKey is empty and the recorder trims the blank
        // that it leaves.
        QCOMPARE(g_commandLog, QStringList{"load " + form + " 2"});
        QVERIFY(shown(host(), form));

        // Open for one employee: refilled in place, not closed.
        host().properties(form).set("ViewMode", 0);
        // An employee key is planted so that the second dispatch has something to clear; a
        // leftover "0001" would show up both in the load line and in the ModeKey check.
        host().properties(form).set("ModeKey", "0001");
        g_commandLog.clear();
        dispatch(key);
        QCOMPARE(g_commandLog, QStringList{"load " + form + " 2"});
        QCOMPARE(host().properties(form).text("ModeKey"), QString());
        QVERIFY(shown(host(), form));
    }

    // ---- the tabular sheets ----

    void tabularSheet_data()
    {
        // `type` is the FormType the shared sheet must receive, and `member` is the lookup list
        // that supplies its codes. The four commands use one form, so these two values are what
        // sets them apart.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("member");
        QTest::newRow("loans") << "keyEmployeesLoansTabular" << "L" << "objLoanCode";
        QTest::newRow("insurances") << "keyEmployeesInsurancesTabular" << "I" << "objInsureCode";
        QTest::newRow("other earnings") << "keyEmployeesOtherEarningsTabular" << "E" << "objEarningCode";
        QTest::newRow("other deductions") << "keyEmployeesEarningDeductionsTabular" << "D" << "objDeductCode";
    }

    // Goes through the sheet twice, with payslip-file rights off and then on. The rights matter
    // because the sheet decides about access while loading, so the command has to load it before
    // it can know whether to show or close it.
    void tabularSheet()
    {
        QFETCH(QString, key);
        QFETCH(QString, type);
        QFETCH(QString, member);
        const QString sheet = "frmEarnDeductTabularEntry";
        // The sheet, as it loads: allowed for every code but "X9" (when the rights are in use).
        recordAs(sheet, ui::FormKind::MdiChild, [](CommandRecordingForm &f) {
            // An empty code leaves blnCanAccessAll as it was. The last step depends on that: after
            // C1 was allowed, a cancelled list brings the sheet back with no code and access still
            // granted.
            const QString code = f.properties().text("Code");
            if (!code.isEmpty())
                f.properties().set("blnCanAccessAll", code != u"X9");
            g_commandLog << "sheet " + f.properties().text("FormType") + " " + code + " " + f.properties().text("Description");
        });
        // The local string `member` hides the method of that name, hence `this->`.
        FakeLookupMember &codes = this->member(member);
        // The second text is the description that the command must pass on with the code; it comes
        // back in entries such as "sheet L C1 FIRST CODE".
        codes.addItem("C1", "FIRST CODE");
        codes.addItem("C2", "SECOND CODE");
        codes.addItem("X9", "BARRED CODE");
        // The other-deductions command alone shows its sheet after a cancelled list while the
        // rights are off, so that check compares against this flag.
        const bool deductions = type == u"D";

        // Without payslip-file rights: a pick opens the sheet for the code...
        gPayrollSetup->setDataEntryPerReportGroupAndPayslipFile("0");
        codes.pick("C1");
        dispatch(key);
        QCOMPARE(codes.callTexts().first(), QString(R"(ShowList("", True))"));
        QVERIFY(shown(host(), sheet));
        // Searches the log instead of comparing it whole, so the test does not fix how many times
        // the sheet is loaded on the way to the chosen code.
        QVERIFY(g_commandLog.contains("sheet " + type + " C1 FIRST CODE"));

        // ... a second code closes it and opens it again ...
        g_commandLog.clear();
        codes.pick("C2");
        dispatch(key);
        QVERIFY(g_commandLog.contains("unload " + sheet));
        QCOMPARE(g_commandLog.last(), "sheet " + type + " C2 SECOND CODE");
        QVERIFY(shown(host(), sheet));

        // ... and a cancelled list opens nothing, except the other-deductions sheet, which is shown
        // all the same.
        host().unload(sheet);
        codes.cancel();
        dispatch(key);
        QCOMPARE(shown(host(), sheet), deductions);
        // The cancel left the sheet open for other deductions and closed for the rest. Unloading
        // it here gives the four rows the same start for the part with rights.
        host().unload(sheet);

        // With payslip-file rights: an allowed code shows the sheet, a barred one closes it.
        gPayrollSetup->setDataEntryPerReportGroupAndPayslipFile("1");
        g_commandLog.clear();
        codes.pick("C1");
        dispatch(key);
        QVERIFY(shown(host(), sheet));
        QCOMPARE(host().properties(sheet).text("Code"), QString("C1"));
        g_commandLog.clear();
        // The barred code still leaves its "sheet" entry, because the refusal is made inside the
        // load. The command then reads blnCanAccessAll as false and closes the form, so the entry
        // exists although nothing stays loaded.
        codes.pick("X9");
        dispatch(key);
        QVERIFY(g_commandLog.contains("sheet " + type + " X9 BARRED CODE"));
        QVERIFY(!host().isLoaded(sheet));

        // A cancelled list after an allowed code: the sheet comes back, with no code.
        codes.pick("C1");
        // The barred code closed the sheet, so it is opened again with an allowed one before the
        // list is cancelled.
        dispatch(key);
        codes.cancel();
        dispatch(key);
        QVERIFY(shown(host(), sheet));
        QCOMPARE(host().properties(sheet).text("Code"), QString());
    }

    // ---- report commands ----

    void reportCommand_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("code");
        // Pairs each report key with the ReportCode its option dialog must get. The codes are
        // listed by hand instead of being taken from reportKeys(), so a changed code there fails a
        // row here. The numbering has gaps, so a code cannot be worked out from a key's position.
        const QList<QPair<const char *, int>> table = {
            {"keyEmployeeRecords", 15}, {"keyJournalRegular", 17}, {"keyJournalSummary", 18},
            {"keySSSReportsMonthly", 20}, {"keySSSReportsQuarterlyPrint1", 21}, {"keySSSReportsQuarterlyPrint2", 22},
            {"keySSSReportsQuarterlyPrint3", 23}, {"keySSSReportsQuarterlyPrint4", 24}, {"keyPHICReportsMonthly", 25},
            {"keyPHICReportsQuarterlyPrint1", 26}, {"keyPHICReportsQuarterlyPrint2", 27},
            {"keyPHICReportsQuarterlyPrint3", 28}, {"keyPHICReportsQuarterlyPrint4", 29},
            {"keyPagibigReportsOldPrint", 30}, {"keyTaxReportsMonthly", 31}, {"keyBankRemittancePrintA2Z", 32},
            {"keyCashReportA2Z", 33}, {"keyTimeForm", 34}, {"keyPayslip", 35}, {"keyPagibigReportsNewFormatPrint", 36},
            {"keyEmployeeJournal", 37}, {"keyBreakdown", 38}, {"keyMonthEarnDeduct", 39}, {"keyAdjustmentReport", 40},
            {"keyPHICReportsQuarterlyDisk1", 41}, {"keyPHICReportsQuarterlyDisk2", 42},
            {"keyPHICReportsQuarterlyDisk3", 43}, {"keyPHICReportsQuarterlyDisk4", 44},
            {"keySSSReportsQuarterlyDisk1", 45}, {"keyPagibigReportsOldDisk", 46}, {"keyProjected13thMonth", 47},
            {"keyMonthEarnDeductA2Z", 48}, {"keyTaxReportsAnnualAlpahalistPrint", 51},
            {"keyTaxReportsJointCertificate", 52}, {"keyTaxReportsW2", 53}, {"keyTaxReportsAnnualAlpahalistDisk", 54},
            {"keyPayrollSchedule", 55}, {"keyPagibigReportsNewFormatDiskFund", 56},
            {"keyPagibigReportsNewFormatDisk", 57}, {"keyBankRemittancePrintDepartment", 58},
            {"keyCashReportDepartment", 59}, {"keySSSReportsQuarterlyDisk2", 60}, {"keySSSReportsQuarterlyDisk3", 61},
            {"keySSSReportsQuarterlyDisk4", 62}, {"keyPagibigReportsLoan", 63}, {"keySSSReportsMonthlyLoan", 64},
            {"keyDTRReportsAbsencesMonthly", 66}, {"keyDTRReportsOvertimeMonthly", 68},
            {"keyDTRReportsNightDiffMonthly", 70}, {"keyTaxReportsProjected", 72}, {"keyCertification", 74},
            {"keyBankRemittanceDisk", 75}, {"keySSSReportsMonthlyDiskette", 76},
            {"keySSSReportsMonthlyDiskettePrintout", 77}, {"keyMonth13ReportsJournal", 84}, {"keyMonth13Payslip", 85},
            {"key13thMonthBankRemittancePrintDepartment", 86}, {"key13thMonthBankRemittancePrintA2Z", 87},
            {"keyMonth13thCashReport", 88}, {"keyMonth13thCashReportA2Z", 89}, {"keyPayrollDataReport", 90},
            {"keySSSLoanDiskette", 91}, {"keySSSLoanPrintOut", 92}, {"keyPagibigReportsOldPrintSummary", 93},
            {"keyTaxReportsMonthlySummary", 94}, {"keyPHICReportsMonthlySummary", 95},
            {"keySSSReportsMonthlySummary", 96}, {"keyMonth13ReportsJournalA2Z", 97},
            {"keyMonth13ReportsJournalSummary", 98}, {"keyEmployeeRecordsDept", 99}, {"keyMonth13ReportsBankDisk", 100},
            {"keyTaxReportsAnnualAlpahalistPrintBIR", 101}, {"keyBankRemittanceDiskTransmittal", 102},
            {"keyBankRemittanceDiskControl", 103}, {"keyJournalPersonalDeduction", 104},
            {"keyJournalBasicDeduction", 105}, {"keyJournalBasicDeductionSummary", 106}, {"keyRetroJournal", 107},
            {"keyRetroDetails", 108}, {"keyTaxReportsMonthlyBIR", 109}, {"keyOvertimeSummary", 111},
            {"keyPERAAMonthlyReport", 112}, {"keyPERAALoanMonthlyReport", 113}, {"keyReceiveFormReport", 114},
            {"keyManualEntryReport", 115}, {"keyTabularLoanReport", 116}, {"keySpecialPayrollMonthlyReports", 118},
            {"keySpecialPayrollBankRemiitanceDisk", 119}, {"keySpecialPayrollBankRemiitanceReport", 122},
            {"keyBankRemittanceUCPBPrintA2Z", 123}, {"keyBankRemittanceUCPBPrintDepartment", 124},
            {"keyBankRemittanceUCPBDisk", 125}, {"keySpecialPayrollPaySlip", 126},
            {"keySpecialPayrollCashReport", 127}, {"keySSSReportsMonthlyDepartmental", 128},
            {"keyPHICReportsMonthlyDepartmental", 129}, {"keyPagibigReportsOldPrintDepartmental", 130},
            {"keyTaxReportsMonthlyDepartmental", 131}, {"keySSSReportsMonthlyLoanDepartmental", 132},
            {"keyPagibigReportsLoanDepartmental", 133}, {"keyPERAALoanMonthlyReportDepartmental", 134},
            {"keyPagibigReportsHousingLoan", 135}, {"keyCashReportDenomination", 136}, {"keyJournalRegularA2Z", 137},
            {"keyReportsLeavesFee", 138}, {"keyPagibigReportsQKT00014", 139}, {"keyMonth13ReportsBankTransmittal", 140},
            {"keyPHICReportsMonthlyNew", 141}, {"keyPHICReportsMonthlyDisketteNew", 142},
            {"keySpecialPayrollMonthlyReportsA2Z", 143}, {"keyTaxReportsAnnualAlpahalistPrintBIR_Part1", 145},
            {"keyTaxReportsAnnualAlpahalistPrintBIR_Part2", 146}, {"KeyProjected13thMonth_1sthalf", 150},
            {"KeyProjected13thMonth_2ndhalf", 151}, {"keyJournalRegular_ComCopy", 154},
            {"keyPayrollDataReport_less", 155}, {"keyLongevityJournal", 156}, {"keyLongevityJournalDept", 157},
            {"keyLongevityPayslip", 158}, {"keyLongevityJournalCash", 159}, {"keyLongevityJournalCashDept", 160},
            {"keyLongevityBankDisk", 161}, {"keyLongevityBankTrans", 162}, {"keyCBARetroJournal", 163},
            {"keyCBARetroPayslip", 164}, {"keyCBARetroDiskette", 165}, {"keyCBARetroCash", 166},
            {"keyEmployeeRecordsDataLayout", 167}, {"keyPHICReportsMonthlyPrint", 168},
            {"keyPHICReportsMonthlyDisk", 169},
        };
        for (const auto &[key, code] : table)
            QTest::newRow(key) << QString(key) << code;
    }

    // All report commands share one dialog and differ in the code they set, so the code is checked
    // twice: as the form saw it during its load and as the host holds it afterwards.
    void reportCommand()
    {
        // Nothing closes the dialog here, and the dispatch still returns with it shown; this one
        // is not waited for, unlike the modal rows of formOpening.
        QFETCH(QString, key);
        QFETCH(int, code);
        recordAs("frmReportOption", ui::FormKind::Dialog,
                 [](CommandRecordingForm &f) { g_commandLog << "report " + f.properties().text("ReportCode"); });
        dispatch(key);
        QCOMPARE(host().properties("frmReportOption").value("ReportCode").toInt(), code);
        QVERIFY(shown(host(), "frmReportOption"));
        // Filtering is case-sensitive, so "load frmReportOption" does not match "report ". One
        // remaining entry means that the dialog was loaded once and already had its code by then.
        QCOMPARE(g_commandLog.filter("report "), QStringList{"report " + QString::number(code)});
    }

    void reportKeysAreExactlyTheTable()
    {
        // The registered report keys: no more than the table, each once, no code twice.
        QSet<QString> keys;
        QSet<int> codes;
        // A repeated key or code stops at its first occurrence, with the key as the failure text.
        // Two reports sharing a code would open the same report from different menu items.
        for (const ReportKey &r : reportKeys()) {
            QVERIFY2(!keys.contains(r.key), r.key);
            QVERIFY2(!codes.contains(r.code), r.key);
            keys.insert(r.key);
            codes.insert(r.code);
        }
        // The table of reportCommand has 130 rows, and each is dispatched there. An equal count of
        // distinct keys here leaves no room for a registered one that the table lacks, so a new
        // report needs both a row and a higher number.
        QCOMPARE(keys.size(), 130);
        // Letter case counts: a key spelled otherwise is no command.
        QVERIFY(!m_dispatcher->hasHandler("keyProjected13thMonth_1sthalf"));
        // The capital K is part of this key. The pair of checks fails if someone tidies the
        // spelling or makes the lookup ignore case.
        QVERIFY(m_dispatcher->hasHandler("KeyProjected13thMonth_1sthalf"));
    }

    void reportWhileOpenSetsTheNewCode()
    {
        // Registered without a hook, since a dialog that is already open is not loaded a second
        // time. The new code has to be read from the properties: 35 from the payslip command is
        // replaced by 18.
        recordAs("frmReportOption", ui::FormKind::Dialog);
        dispatch("keyPayslip");
        g_commandLog.clear();
        dispatch("keyJournalSummary");
        QCOMPARE(g_commandLog, QStringList()); // not reloaded: the open dialog has the new code
        QCOMPARE(host().properties("frmReportOption").value("ReportCode").toInt(), 18);
        QVERIFY(shown(host(), "frmReportOption"));
    }

    // ---- rights ----

    void companyProfileRights_data()
    {
        // The first two characters decide, whatever their case: "AS" and "AA" open the form, and
        // anything after them is ignored, as in "aA12". "AB" fails on the second letter, "A" is
        // too short, and " AS" fails because its first two characters are a blank and an A.
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("opens");
        QTest::newRow("AS") << "AS" << true;
        QTest::newRow("aA with more") << "aA12" << true;
        QTest::newRow("as") << "as" << true;
        QTest::newRow("AAX") << "AAX" << true;
        QTest::newRow("AB") << "AB" << false;
        QTest::newRow("one letter") << "A" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank first") << " AS" << false;
    }

    void companyProfileRights()
    {
        QFETCH(QString, rights);
        QFETCH(bool, opens);
        recordAs("frmCompanySetup");
        // The session's full-rights flag is not what counts: the rights code is read afresh.
        gHasASRights = !opens;
        // Set after the commands were registered; it still counts because the service reads the
        // member when the command asks for it.
        m_rights = rights;
        FakeMessages messages;
        // An expectation is queued just for the refused rows, under the title that this refusal
        // uses.
        if (!opens)
            messages.expect(kCommandsRightsRefusal, ui::vbOKOnly, "Vantorin Program");
        dispatch("keyCompanyProfile");
        QCOMPARE(shown(host(), "frmCompanySetup"), opens);
        // A refused command must not leave a hidden form behind either, which the check of shown()
        // alone would miss.
        QCOMPARE(host().isLoaded("frmCompanySetup"), opens);
    }

    // ---- salary deductions ----

    void salaryDeductionPosting_data()
    {
        // The client type is compared as text: "8" alone leads to frmSalaryDeduction. " 8" is not
        // trimmed and "80" is not taken by its first character, so both go to frmReceivables like
        // the empty value.
        QTest::addColumn<QString>("clientType");
        QTest::addColumn<QString>("form");
        QTest::newRow("8") << "8" << "frmSalaryDeduction";
        QTest::newRow("empty") << "" << "frmReceivables";
        QTest::newRow("1") << "1" << "frmReceivables";
        QTest::newRow("blank 8") << " 8" << "frmReceivables";
        QTest::newRow("80") << "80" << "frmReceivables";
    }

    void salaryDeductionPosting()
    {
        QFETCH(QString, clientType);
        QFETCH(QString, form);
        gPayrollSetup->setClientType(clientType);
        dispatch("keyEmployeeSalaryDeduction");
        QVERIFY(shown(host(), form));
        // Also checks the form that should stay closed, so a command that opened both would fail.
        const QString other = form == u"frmReceivables" ? "frmSalaryDeduction" : "frmReceivables";
        QVERIFY(!host().isLoaded(other));
    }

    // Follows the upload through its three exits: stopped by the period check, declined at the
    // question, and carried out. The database log is cleared between them, so each comparison
    // covers one dispatch.
    void salaryDeductionUpload()
    {
        const QString question = "Are you sure you want to upload the salary deduction to TOVIK?";
        // Processed but not accumulated: only the guard's warning.
        setPeriod(false, "1", "1", "0");
        {
            // The inner blocks limit each set of expected messages to one dispatch, so an answer
            // left over from one round cannot serve the next.
            FakeMessages messages;
            messages.expect("WARNING! Please accumulate your payroll data before before doing this option.",
                            ui::vbCritical, "Malvery");
            dispatch("keyUploadSalaryDeduction");
        }
        // The flags are read as stored; nothing is handed over.
        QCOMPARE(m_calls->names(), QStringList{"sp_GetCompanyProfile"});
        m_calls->clearLog();

        setPeriod(false, "1", "1", "1");
        {
            FakeMessages messages;
            // The answer is No, and the profile read is then the sole call in the log: the status
            // is checked before the question, and the hand-over waits for a Yes.
            messages.expect(question, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbNo);
            dispatch("keyUploadSalaryDeduction");
        }
        QCOMPARE(m_calls->names(), QStringList{"sp_GetCompanyProfile"});
        m_calls->clearLog();

        {
            FakeMessages messages;
            // The two boxes are expected in this order, the success message coming after the
            // database call.
            messages.expect(question, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
            messages.expect("Salary deduction has been successfully uploaded to TOVIK", ui::vbInformation, "Message");
            dispatch("keyUploadSalaryDeduction");
        }
        QCOMPARE(m_calls->names(), (QStringList{"sp_GetCompanyProfile", "sp_LoadSalaryDeductionToTOVIK"}));
        // The period is the second half, so the date passed is PayrollDate2, followed by the user
        // code from init().
        QCOMPARE(m_calls->log().last().args, (db::Values{"03/31/2024", "U1"}));
    }

    // The sites that post per patient account upload to the receivable ledgers in a window of
    // their own; nothing is handed over.
    void variant8UploadOpensTheLedgerUpload()
    {
        gPayrollSetup->setClientType(QStringLiteral("8"));
        // The period is complete, so the command gets past the status check and what is tested is
        // the branch on the client type. No messages are scripted, as this path opens a window
        // instead of asking.
        setPeriod(true, "1", "1", "1");
        dispatch("keyUploadSalaryDeduction");
        QVERIFY(shown(host(), "frmUploadSalaryDeduction"));
        QVERIFY(m_calls->callsOf("sp_LoadSalaryDeductionToTOVIK").isEmpty());
    }

    void failedUploadReportsTheError()
    {
        setPeriod(true, "1", "1", "1");
        // The failure is tied to the hand-over call, so the profile read and the question before
        // it go through as usual.
        m_calls->fail("sp_LoadSalaryDeductionToTOVIK", "the receivables system is not reachable");
        FakeMessages messages;
        messages.expect("Are you sure you want to upload the salary deduction to TOVIK?", ui::vbYesNo + ui::vbQuestion,
                        "Message", ui::vbYes);
        // Accepts a box of any kind, because the test is about its text: the comparison below
        // requires the database error itself as the prompt.
        messages.expectAny(); // the error, not the success message
        dispatch("keyUploadSalaryDeduction");
        QCOMPARE(messages.shown().last().prompt, QString("the receivables system is not reachable"));
    }

    // ---- manual entry behind the menu lock ----

    void manualEntryMenuLock_data()
    {
        // The stored option locks the command when it reads as the number 1, so " 1 " and "01"
        // lock it as well. Other numbers, a word such as "on" and a missing row leave it open.
        QTest::addColumn<QString>("value"); // "-" for no row
        QTest::addColumn<bool>("gate");
        QTest::newRow("no row") << "-" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("2") << "2" << false;
        QTest::newRow("1") << "1" << true;
        QTest::newRow("1 with blanks") << " 1 " << true;
        QTest::newRow("01") << "01" << true;
        QTest::newRow("not a number") << "on" << false;
    }

    // Each row ends in one of two ways. Locked, the password dialog opens and no employee list is
    // asked for; open, the list is asked at once and the form loads for the pick.
    void manualEntryMenuLock()
    {
        QFETCH(QString, value);
        QFETCH(bool, gate);
        recordAs("frmManualEntry");
        recordAs("FrmMenuPassword", ui::FormKind::Dialog);
        // Without a script the option has no row, which is the "-" case. In the other rows the
        // value comes back as a one-column, one-row result.
        if (value != u"-")
            m_calls->script("options.getValue", db::Rowset({db::Column{"Value"}}, QList<QVariantList>{QVariantList{value}}));
        FakeMessages messages;
        if (!gate) {
            member("objEmployee").pick("0001");
        }
        dispatch("keyManualEntryIndividual");
        // The first database call must be the read of the option, so the lock is checked before
        // anything else happens.
        QCOMPARE(m_calls->log().first().args, db::Values{"MenuPasswordStatus"});
        QCOMPARE(shown(host(), "FrmMenuPassword"), gate);
        // Reads as "no list call if locked, some call if open", so one comparison covers both
        // kinds of row.
        QCOMPARE(member("objEmployee").calls().isEmpty(), gate);
        // The dialog is given the code of the menu item it guards. In the open case the employee's
        // key is checked instead, to show that the command ran to its end.
        if (gate)
            QCOMPARE(host().properties("FrmMenuPassword").text("FormCode"), QString("mnuManualPayrollData"));
        else
            QCOMPARE(host().properties("frmManualEntry").text("ModeKey"), QString("0001"));
    }

    // ---- forms opened with nothing or a mode set ----

    void formOpening_data()
    {
        // An empty `mode` means that the command leaves Mode alone, so whatever the form had
        // before must survive. `modal` marks the commands that do not return until their window is
        // closed.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<QString>("mode"); // the Mode set first, "" for none
        const auto row = [](const char *key, const char *form, bool modal, const char *mode) {
            QTest::newRow(key) << QString(key) << QString(form) << modal << QString(mode);
        };
        row("keyEarningsDeductionEntry", "frmOtherEarnDeductEntry", true, "");
        row("keyRemittanceEntry", "frmRemittanceEntry", false, "");
        row("keyTaxTable", "frmTaxTableNew", false, "");
        row("keySalaryTable", "frmSalaryTable", false, "2");
        row("keyEmployeeMerge", "frmSynchronize", false, "");
        row("keyPayrollBuildFile", "frmBuildPayroll", false, "");
        row("keySSSTable", "frmSSSTable", false, "2");
        row("keyMedicareTable", "frmMedicareTable", false, "2");
        row("keyAnnualTaxTable", "frmTaxTableAnnual", false, "2");
        row("keyViewNegativeNetPays", "frmNegativeNetPay", false, "");
        row("keyNegativeHierarchy", "frmNegativeNetPayHierarchy", true, "");
        row("keyPayrollDataEntryStatus", "frmPayrollDataEntryStatus", false, "");
        row("keyEmployeesAttendanceTabular", "frmAttendanceTabular", false, "");
        row("keyEmployeesOvertimeTabular", "frmOvertimeTabular", false, "");
        row("keyEmployeesNightDiffTabular", "frmNightDiffTabular", false, "");
        row("keyEmployeesUndertimeTabular", "frmUndertimeTabular", false, "");
        row("keyEmployeesWorkDaysTabular", "frmWorkingDaysTabular", false, "1");
    }

    void formOpening()
    {
        // The hook logs Mode as the form sees it while loading, which is when a value set too late
        // would go unnoticed by a check made afterwards.
        QFETCH(QString, key);
        QFETCH(QString, form);
        QFETCH(bool, modal);
        QFETCH(QString, mode);
        recordAs(form, modal ? ui::FormKind::Dialog : ui::FormKind::MdiChild,
                 [](CommandRecordingForm &f) { g_commandLog << "mode " + f.properties().text("Mode"); });
        // The salary table was last used by the employee file as its picker.
        host().properties(form).set("Mode", 1);
        QString seen;
        // Armed before the dispatch, which would otherwise wait for a window that nobody closes.
        if (modal)
            closeNextModal(host(), &seen);
        dispatch(key);
        if (modal) {
            QCOMPARE(seen, form); // the dispatcher waited for the modal window
            QVERIFY(!host().isLoaded(form));
        } else {
            QVERIFY(shown(host(), form));
        }
        // Mode was 1 beforehand, so a row without its own mode expects "mode 1" and the salary
        // table expects "mode 2". Comparing the filtered list also proves that the form was loaded
        // once.
        QCOMPARE(g_commandLog.filter("mode "), QStringList{"mode " + (mode.isEmpty() ? QString("1") : mode)});
    }

    // The worksheet import of each kind: shown with its kind; the same kind again keeps the loaded
    // form, another kind loads it anew.
    void worksheetImportOpening()
    {
        // Four dispatches give three loads: overtime loads as kind 2, overtime again keeps the
        // form, night differential loads as 3 and attendance as 1. A reload on the repeated key
        // would show up as a second "kind 2".
        recordAs("frmImportAbsences", ui::FormKind::MdiChild,
                 [](CommandRecordingForm &f) { g_commandLog << "kind " + f.properties().text("FormType"); });
        for (const char *key : {"keyEmployeesOvertimeImport", "keyEmployeesOvertimeImport", "keyEmployeesNightDiffImport",
                                "keyEmployeesAttendanceImport"})
            dispatch(key);
        QVERIFY(shown(host(), "frmImportAbsences"));
        QCOMPARE(g_commandLog.filter("kind "), (QStringList{"kind 2", "kind 3", "kind 1"}));
    }

    void maintenanceLists_data()
    {
        // These commands open a lookup list and no form, so each row names the list that the key
        // must reach.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("member");
        QTest::newRow("departments") << "keyDepartmentFile" << "objdepartment";
        QTest::newRow("positions") << "keyPositionFile" << "objPosition";
        QTest::newRow("report groups") << "keyEmployeeRepGroupFile" << "objRepGroup";
        QTest::newRow("employment status") << "keyEmploymentStatusFile" << "objEmployeeStatus";
        QTest::newRow("civil status") << "keyCivilStatusFile" << "objCivilStatus";
        QTest::newRow("religions") << "keyReligionFile" << "objReligion";
        QTest::newRow("genders") << "keyGenderFile" << "objGender";
        QTest::newRow("nationalities") << "keyNationalityFile" << "objNationality";
        QTest::newRow("relationships") << "keyRelationshipFile" << "objRelationship";
    }

    void maintenanceLists()
    {
        QFETCH(QString, key);
        QFETCH(QString, member);
        this->member(member).cancel(); // closed without a change
        dispatch(key);
        // Taken from the whole fake and not from one member, so the comparison also fails if the
        // command asks a second list.
        QCOMPARE(m_lookup->callTexts(), QStringList{member + ".ShowList()"});
        QVERIFY(host().loadedForms().isEmpty());
    }

    void setPayrollDate_data()
    {
        // The rows cover the two refusals and the opening. In the first half the command is
        // refused even with everything done, and in the second half it depends on the accumulation
        // flag.
        QTest::addColumn<bool>("firstHalf");
        QTest::addColumn<QString>("accumulated");
        QTest::addColumn<QString>("message"); // "" when the form opens
        QTest::newRow("first half, everything done")
            << true << "1" << "Sorry, you are only allowed to set the date during the 2nd Half of the Month.";
        QTest::newRow("second half, not accumulated")
            << false << "0" << "WARNING! Please accumulate your payroll data before before doing this option.";
        QTest::newRow("second half accumulated") << false << "1" << "";
    }

    void setPayrollDate()
    {
        QFETCH(bool, firstHalf);
        QFETCH(QString, accumulated);
        QFETCH(QString, message);
        recordAs("frmSetPayrollDate", ui::FormKind::Dialog);
        setPeriod(firstHalf, "1", "1", accumulated);
        FakeMessages messages;
        QString seen;
        // Exactly one thing is prepared for each row: a closer for the modal form, or the one
        // message of the refusal. The two refusals differ in style and title as well as in text.
        if (message.isEmpty())
            closeNextModal(host(), &seen);
        else if (firstHalf)
            messages.expect(message, ui::vbOKOnly, "Vantorin Program");
        else
            messages.expect(message, ui::vbCritical, "Malvery");
        dispatch("keySetPayrollDate");
        // A refused row expects an empty name because no closer was armed for it.
        QCOMPARE(seen, message.isEmpty() ? QString("frmSetPayrollDate") : QString());
        // Runs what is still queued while `seen` and `messages` exist.
        QCoreApplication::processEvents();
    }

    void specialPayroll()
    {
        // The hook records the code and the title as they are during the load, so both must be set
        // before the form is opened.
        recordAs("frmSpecialPayroll", ui::FormKind::MdiChild, [](CommandRecordingForm &f) {
            g_commandLog << "special " + f.properties().text("FormCode") + " " + f.properties().text("formTitle");
        });
        FakeLookupMember &codes = member("objBuildPayroll");
        codes.addItem("505", "13TH MONTH PAY");
        codes.addItem("506", "CASH GIFT");

        codes.pick("505");
        dispatch("keySpecialPayrollDataEntry");
        QCOMPARE(codes.callTexts().first(), QString(R"(ShowList("", True))"));
        // The capital S in "load frmSpecialPayroll" keeps that entry out of the filter, which
        // leaves the hook's line alone.
        QCOMPARE(g_commandLog.filter("special"), QStringList{"special 505 13TH MONTH PAY"});
        QVERIFY(shown(host(), "frmSpecialPayroll"));

        // A cancelled list leaves the open form as it is.
        g_commandLog.clear();
        codes.cancel();
        dispatch("keySpecialPayrollDataEntry");
        QCOMPARE(g_commandLog, QStringList());
        QVERIFY(shown(host(), "frmSpecialPayroll"));

        // Another code: closed and opened for it.
        codes.pick("506");
        // Here the full log is compared: the open form for 505 is unloaded first, then a new one
        // loads with 506 already in place.
        dispatch("keySpecialPayrollDataEntry");
        QCOMPARE(g_commandLog, (QStringList{"unload frmSpecialPayroll", "load frmSpecialPayroll", "special 506 CASH GIFT"}));
    }

    // The order is the point of this test: load, refresh, then the change of Mode. The first
    // refresh logs Mode=0, the value left by the picker, although the property reads 1 once the
    // command is done.
    void employeeSelection()
    {
        recordAs("frmEmployeeList");
        host().properties("frmEmployeeList").set("Mode", 0); // last used as a picker
        dispatch("keyEmployeeSelection");
        // Loaded, refreshed, then laid out for the menu and shown.
        QCOMPARE(g_commandLog, (QStringList{"load frmEmployeeList", "refresh 2 Mode=0"}));
        QCOMPARE(host().properties("frmEmployeeList").text("Mode"), QString("1"));
        QVERIFY(shown(host(), "frmEmployeeList"));
        // Again on the open list: refreshed in place.
        g_commandLog.clear();
        dispatch("keyEmployeeSelection");
        // The form stays loaded, so there is no "load" entry, and the refresh now sees the Mode=1
        // set by the first dispatch.
        QCOMPARE(g_commandLog, QStringList{"refresh 2 Mode=1"});
    }

    void manualTaxReports()
    {
        // Dispatched in the order of the list below, since the reports are compared by position.
        for (const char *key : {"keyTaxReportsManualW2", "keyTaxReportsManualResigned", "keyTaxReportsManualRegular",
                                "keyTaxReportsManualMinWage"})
            dispatch(key);
        // The three alphalist commands share a report file and are told apart by the schedule,
        // which is 7.1 for resigned, 7.3 for regular and 7.5 for minimum wage.
        QCOMPARE(m_manualReports, (QStringList{"W2 Form|W2Form_Manual.rpt|",
                                               "Alphalist Schedule 7.1|AlphaList_Report.rpt|7.1",
                                               "Alphalist Schedule 7.3|AlphaList_Report.rpt|7.3",
                                               "Alphalist Schedule 7.5|AlphaList_Report.rpt|7.5"}));
    }

    void exitAsksNothing()
    {
        dispatch("keyExit");
        QCOMPARE(m_exits, 1);
    }

    // ---- a form with unsaved changes that the user keeps ----

    void keptFormIsNotReopened()
    {
        // Registered by hand instead of through recordAs, because the form has to refuse its own
        // closing: returning false from queryUnload keeps it open.
        host().registerForm("frmLoans", ui::FormKind::MdiChild, [] {
            struct Keeping : CommandRecordingForm {
                bool queryUnload(ui::UnloadMode) override { return false; }
            };
            return static_cast<ui::Form *>(new Keeping);
        });
        member("objEmployee").pick("0001");
        dispatch("keyEmployeesLoansIndividual");
        // The form refuses to close for the second employee. If the command wrote the new key
        // before asking, the properties would say "0002" while the window still showed "0001".
        member("objEmployee").pick("0002");
        dispatch("keyEmployeesLoansIndividual");
        // Still the first employee's form, and its properties say so.
        QCOMPARE(host().properties("frmLoans").text("ModeKey"), QString("0001"));
        QVERIFY(shown(host(), "frmLoans"));
        QCOMPARE(g_commandLog, QStringList{"load frmLoans 0 0001"});
    }

    // All employees on an open form asks it first: a kept form is brought forward as it was, not
    // refilled; a form that lets go is refilled in place.
    void allEmployeesAsksTheOpenForm()
    {
        bool keep = false;
        // The form gets a pointer to `keep`, so flipping the variable changes the answer of a form
        // that is already open, without registering or loading it again.
        host().registerForm("frmPreviousTaxEntry", ui::FormKind::MdiChild, [&keep] {
            struct Asking : CommandRecordingForm {
                bool *keep = nullptr;
                bool queryUnload(ui::UnloadMode mode) override
                {
                    // Logs how the question was put as well as that it was put: the command must
                    // ask with the mode for a close made by code.
                    g_commandLog << QStringLiteral("asked %1").arg(mode == ui::UnloadMode::Code ? "code" : "other");
                    return !*keep;
                }
            };
            auto *f = new Asking;
            f->keep = &keep;
            return static_cast<ui::Form *>(f);
        });
        member("objEmployee").pick("0001");
        dispatch("keyTaxReportsAnnualAdjustmentIndividual");
        // Switched on once the form is open for employee 0001, so that the next command meets a
        // form that refuses.
        keep = true;
        g_commandLog.clear();
        dispatch("keyTaxReportsAnnualAdjustmentA2Z");
        QCOMPARE(g_commandLog, QStringList{"asked code"});
        // A refusal must leave both properties alone; ViewMode 2 on a form still filled for one
        // employee would misdescribe it.
        QCOMPARE(host().properties("frmPreviousTaxEntry").text("ViewMode"), QString("0"));
        QCOMPARE(host().properties("frmPreviousTaxEntry").text("ModeKey"), QString("0001"));
        QVERIFY(shown(host(), "frmPreviousTaxEntry"));

        keep = false;
        g_commandLog.clear();
        dispatch("keyTaxReportsAnnualAdjustmentA2Z");
        // The form agreed to close but no "unload" follows: the question guards the unsaved
        // changes, and the same form is then loaded again in place.
        QCOMPARE(g_commandLog, (QStringList{"asked code", "load frmPreviousTaxEntry 2"}));
        QCOMPARE(host().properties("frmPreviousTaxEntry").text("ModeKey"), QString());
        QVERIFY(shown(host(), "frmPreviousTaxEntry"));
    }

    // ---- the catalogue and the program's forms ----

    void everyCatalogueKeyHasItsCommand()
    {
        // Missing keys are collected and compared at the end, so one run reports the whole set
        // instead of stopping at the first.
        QStringList missing;
        const auto check = [&](const QString &key) {
            if (!m_dispatcher->hasHandler(key))
                missing << key;
        };
        // The check works both ways: a command row needs a handler, and a submenu row must not
        // have one. Rows of another kind are passed over.
        for (const MenuRow &row : menuCatalogue()) {
            if (row.kind == MenuKind::Command)
                check(QString::fromLatin1(row.key));
            else if (row.kind == MenuKind::Submenu)
                QVERIFY2(!m_dispatcher->hasHandler(row.key), row.key);
        }
        // A button may have an empty key, which the first-character test skips before the
        // comparison.
        for (const ToolbarButton &button : toolbarCatalogue()) {
            // The journal's button has no command: its click does nothing.
            if (*button.key && QLatin1StringView(button.key) != QLatin1StringView("keyJournal"))
                check(QString::fromLatin1(button.key));
        }
        QVERIFY(!m_dispatcher->hasHandler("keyJournal"));
        // F11 of the time-keeping forms hands keys that no command has: it does nothing.
        for (const char *key : {"keyEmployeesAttendanceA2Z", "keyEmployeesOvertimeA2Z", "keyEmployeesNightDiffA2Z"})
            QVERIFY2(!m_dispatcher->hasHandler(QString::fromLatin1(key)), key);
        // The forms' own buttons, which no menu item carries.
        for (const char *key :
             {"keyEmployeesLongevityStepsIndividual", "keyEmployeesLongevityStepsDepartment",
              "keyTaxReportsAnnualAdjustmentA2Z", "keyTaxReportsAnnualAdjustmentDepartment",
              "keyManualEntryAdjustmentA2Z", "keyManualEntryA2Z", "keyDataEntryA2Z"})
            check(QString::fromLatin1(key));
        // The empty list is the expected side, so a failure points to the keys that have no
        // handler.
        QCOMPARE(missing, QStringList());
    }

    void everyCommandOpensARegisteredForm()
    {
        // The host knows only the program's own forms (as stand-ins): every command opens its
        // window without an error, whatever it picks; a form the program does not register would
        // throw.
        recordAs("frmCompanySetup");
        // Registered as a dialog, so the command waits on it and the closer armed in the loop has
        // a modal window to unload.
        recordAs("frmSetPayrollDate", ui::FormKind::Dialog);
        recordAs("frmEmployeeList");
        recordAs("frmSynchronize");
        recordAs("frmServiceRecord");
        recordAs("frmAllowance");
        recordAs("frmLongevitySteps");
        // The rights code, the finished second half and the switched-off payslip rights clear the
        // refusals tested above, so that the commands get as far as opening their windows.
        m_rights = "AS";
        setPeriod(false, "1", "1", "1");
        gPayrollSetup->setDataEntryPerReportGroupAndPayslipFile("0");
        for (const QString &key : m_dispatcher->keys()) {
            if (kPeriodKeys.contains(key))
                continue;
            // A new set of lists for each key, with "0001" scripted on every member. Whichever
            // list a command asks, it gets an answer, and no scripted pick carries over to the
            // next key.
            FakeLookup lookup;
            gPayrollBuild = lookup.makeBuild();
            for (const QString &name : clsPayrollBuild::memberNames())
                lookup.member(name).pick("0001");
            FakeMessages messages;
            // The period is accumulated, so this command gets as far as its question; No ends it
            // there without a hand-over.
            if (key == u"keyUploadSalaryDeduction")
                messages.expect("Are you sure you want to upload the salary deduction to TOVIK?",
                                ui::vbYesNo + ui::vbQuestion, "Message", ui::vbNo);
            QString seen;
            // Armed for every key, because the loop does not know which commands open a modal
            // window. For the others it finds nothing to close.
            closeNextModal(host(), &seen);
            dispatch(key);
            // When a command opened no modal window its timer is still waiting. It has to fire
            // here, while `seen` is in scope and before the next key arms another.
            QCoreApplication::processEvents();
            QVERIFY2(messages.pending() == 0, qPrintable(key));
        }
        // A stand-in keeps what it was given.
        member("objEmployee").pick("0007");
        // The lists used in the loop ended with their iteration, so the global build is made from
        // the fixture's own fake again before the last dispatch.
        gPayrollBuild = m_lookup->makeBuild();
        dispatch("keyEmployeesLoansIndividual");
        QVERIFY(host().form("frmLoans"));
        QCOMPARE(host().properties("frmLoans").text("ViewMode"), QString("0"));
        QCOMPARE(host().properties("frmLoans").text("ModeKey"), QString("0007"));
    }
};

// Supplies main() with a Qt application and runs the class. The moc file is included after it
// because the Q_OBJECT classes are defined in this source file and their generated code needs
// those definitions.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
