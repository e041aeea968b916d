/*
 * Drives the payroll period, year-end, longevity and menu-lock commands through a dispatcher and a
 * form host, with fakes standing behind the database calls, the lookups and the message boxes.
 * init() builds a new session for each test row, useProfile() sets the period state the database
 * reports, and dispatch() runs one command key. Afterwards a test reads three records: m_calls for
 * call names, arguments and transaction steps, g_log for what the recording forms did, and
 * m_modals for the modal windows that came up. Order matters, because useProfile() replaces the
 * call recorder: scripts and failures have to be given after it and before dispatch().
 */
#include "main_window/commanddispatcher.h"
#include "main_window/commands.h"
#include "main_window/frmmenupassword.h"
#include "platform/ui/cancellableprogress.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/standins.h"

#include <QApplication>
#include <QMdiArea>
#include <QtTest>

#include <functional>
#include <memory>

using Profile = QHash<QString, QString>;

namespace {

// Expected when the employee lookup is cancelled instead of answered with a pick.
const QString kNotice = QStringLiteral("You did not choose an employee.");
const QString kRightsRefusal =
    QStringLiteral("Sorry, you don't have enough rights to access this option. Please contact EDP for assistance.");
const QString kNotEntered = QStringLiteral("WARNING! Please Enter your Data before proceeding.");
const QString kPeriodOverwrite = QStringLiteral("WARNING! Data has already been accumulated. Do you wish to overwrite all the "
                                          "accumulated data for the current period?");
const QString kNotProcessed =
    QStringLiteral("WARNING! Payroll Processing is not yet done. Please process your data first.");
// What a refusal reads: the flags as stored and, where the half is not processed, who opened it
// again since its run.
QStringList readsOfRefusal(const QString &message)
{
    // The choice rests on the message text. Refusals with another text, such as kNotEntered or the
    // accumulated warning, fall through to the single profile read.
    if (message == kNotProcessed)
        return {QStringLiteral("sp_GetCompanyProfile"), QStringLiteral("sp_GetHalfOpenedAgain")};
    return {QStringLiteral("sp_GetCompanyProfile")};
}
const QString kNotAccumulated2 =
    QStringLiteral("WARNING! Please accumulate your payroll data before before doing this option.");
const QString kThirteenthWarning =
    QStringLiteral("Please check your first and second bonus dates first before proceeding.\r\n"
                   "Current payroll date should be greater than the second bonus date.\r\n"
                   "Moreover, you can process 13th Month Pay only during the First Half of December.\r\n"
                   "Do you still want to proceed?");
const QString kThirteenthSure = QStringLiteral("Are you sure you want to process 13th Month?");
// Buttons and icon are added into one integer, the form in which expect() takes them.
const int kQuestion = ui::vbYesNo + ui::vbQuestion;

// What the recording forms did, in order: "load frmProcessPayroll Mode=0", "OriginalLocation".
QStringList g_log;

// A target form that records its loads with the properties it read, its unloads and the run
// dialog's two layouts.
class RecordingForm : public ui::Form {
    Q_OBJECT

public:
    // g_log then shows both which window opened and which record it was opened for, for instance
    // "load frmPayrollDataEntry ViewMode=0 ModeKey=0001".
    void formLoad() override
    {
        QStringList read;
        // The fixed order of this list makes the log line predictable, whatever order the
        // properties were set in. A new property belongs at the end, or the expected strings of
        // existing tests no longer match.
        for (const char *name : {"Mode", "ViewMode", "ModeKey", "FormType"}) {
            // A property that was not set is left out, while one set to empty text still appears.
            // "ViewMode=2 ModeKey=" therefore proves that the key was set to nothing and not
            // merely forgotten.
            if (properties().contains(QLatin1String(name)))
                read << QStringLiteral("%1=%2").arg(QLatin1String(name), properties().text(QLatin1String(name)));
        }
        // With no property to read the joined part is empty and leaves a blank after the form
        // name, which trimmed() removes.
        g_log << (QStringLiteral("load ") + formName() + u' ' + read.join(u' ')).trimmed();
    }
    void formUnload() override { g_log << QStringLiteral("unload ") + formName(); }

    // Q_INVOKABLE enters the method in the meta-object, so it can be called by name on a form
    // whose concrete type the caller does not know. The same holds for AdjustLocation.
    Q_INVOKABLE void OriginalLocation() { g_log << QStringLiteral("OriginalLocation"); }
    Q_INVOKABLE void AdjustLocation() { g_log << QStringLiteral("AdjustLocation"); }
};

// One row with one text column. A missing row is expressed by an empty db::Rowset() instead, since
// the tests treat "no row" and "a row holding 0" as separate cases.
db::Rowset valueRow(const QString &value)
{
    return db::Rowset({db::Column{QStringLiteral("Value"), db::ColumnType::Text}}, {{value}});
}

// The rows come out in hash order, which is not defined. The callers here pass one option at a
// time, so nothing depends on it.
db::Rowset optionRows(const QHash<QString, QString> &options)
{
    QList<QVariantList> rows;
    for (auto it = options.cbegin(); it != options.cend(); ++it)
        rows.append({it.key(), it.value()});
    return db::Rowset({db::Column{QStringLiteral("Property"), db::ColumnType::Text},
                       db::Column{QStringLiteral("Value"), db::ColumnType::Text}},
                      rows);
}

// The employees of a run: number and the two switches that the projected 13th month and longevity
// read, with the other columns those runs pass on.
db::Rowset runEmployees(const QList<QStringList> &employees)
{
    QList<db::Column> columns;
    // The order of these names must match the order of the values appended below. {"0001", "1",
    // "0"} becomes 0001, L0001, 06/01/2010, 01, R, an empty longevity date, then 1 and 0 for the
    // two switches.
    for (const char *name : {"EmpNum", "LinkNum", "DateEmployed", "EmployeeStatusCode", "ReportGroupCode",
                             "LongevityDate", "Compute13thMonth", "ComputeLongevity"})
        columns << db::Column{QLatin1String(name), db::ColumnType::Text};
    // An empty employee list leaves this empty, giving a result with columns but no rows; that is
    // how the "nobody to process" case is made.
    QList<QVariantList> rows;
    for (const QStringList &e : employees) {
        // EmpNum, Compute13thMonth, ComputeLongevity
        rows.append({e.at(0), "L" + e.at(0), "06/01/2010", "01", "R", "", e.at(1), e.at(2)});
    }
    return db::Rowset(columns, rows);
}

// Shapes the answer of the finalising longevity call. The total is fixed because the tests vary
// just the count, which decides between the success message and "no employee".
db::Rowset employeesProcessed(qint64 count)
{
    return db::Rowset({db::Column{QStringLiteral("Employees"), db::ColumnType::Integer},
                       db::Column{QStringLiteral("Total"), db::ColumnType::Raw}},
                      {{count, QStringLiteral("0")}});
}

// The second half of March 2024, with the given flags of both halves ("E P A" of the first, then
// of the second).
Profile march(bool firstHalf, const QString &first = "1 1 1", const QString &second = "0 0 0")
{
    // Each string must hold three flags separated by single blanks, because positions 0 to 2 are
    // read without a check. march(false, "1 1 1", "1 0 0") makes the second half current, entered,
    // but neither processed nor accumulated.
    const QStringList f = first.split(u' ');
    const QStringList s = second.split(u' ');
    // Both payroll dates are filled whichever half is current; firstHalf sets IsFirstHalf alone.
    // Tests start from this base and override single keys, so changing a default here, such as the
    // bonus date 12/15/2024, shifts expected arguments in several of them.
    return {{"PayrollDate", "03/15/2024"},  {"PayrollDate2", "03/31/2024"},
            {"IsFirstHalf", firstHalf ? "True" : "False"},
            {"IsSameHalf", "False"},        {"DataEntryStatus", f.at(0)},
            {"DataProcessStatus", f.at(1)}, {"AccumulationStatus", f.at(2)},
            {"DataEntryStatus2", s.at(0)},  {"DataProcessStatus2", s.at(1)},
            {"AccumulationStatus2", s.at(2)}, {"ProcessBonus", "0"},
            {"BonusSecondDate", "12/15/2024"}, {"AnnualYear", "03/15/2024"},
            {"AnnualStart", "01/01/2024"},  {"AnnualEnd", "12/31/2024"},
            {"YearEndStatus", "0"}};
}

} // namespace

// The processing, period-action and settings commands with the fakes: which questions and
// refusals come in which period state, which calls follow in which transaction, and which windows
// open.
class CommandsPeriodTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QMdiArea> m_area;
    // Built on m_area, so cleanup() resets it before the area goes.
    std::unique_ptr<ui::FormHost> m_host;
    // The registered commands work on the host, so the dispatcher is the first object that
    // cleanup() takes down.
    std::unique_ptr<CommandDispatcher> m_dispatcher;
    // gPayrollBuild is made from this object. A test scripts the answer of a lookup with pick() or
    // cancel() on a member and afterwards checks through calls() whether the lookup was asked at
    // all.
    std::unique_ptr<FakeLookup> m_lookup;
    // Holds the scripted answers, the logged calls and the trail of transaction steps. Replacing
    // the object drops all three at once.
    std::unique_ptr<TrailCalls> m_calls;
    QString m_rights = QStringLiteral("AS");
    QStringList m_modals; // the modal windows that came up, each closed at once

    ui::FormHost &host() { return *m_host; }
    FakeLookupMember &member(const QString &name) { return m_lookup->member(name); }

    // Runs the command; every modal window that comes up meanwhile is noted and closed.
    void dispatch(const QString &key)
    {
        QTimer closer;
        // A zero interval fires on each pass of the event loop. A modal window runs its own loop
        // inside m_dispatcher->dispatch(), so the timer gets its turn there and can close the
        // window; without it that call would wait for a user who never comes.
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, this, [this] {
            // An empty name means that no modal form was up at this tick. Such ticks are normal,
            // for instance while a progress dialog processes events.
            const QString name = modal::unloadModalForm(host());
            if (!name.isEmpty())
                m_modals << name;
        });
        // Started before the command because the command may block until the window closes, and
        // stopped after it so that later event processing in the test closes nothing.
        closer.start();
        m_dispatcher->dispatch(key);
        closer.stop();
    }

    void recordAs(const QString &name, ui::FormKind kind = ui::FormKind::Dialog)
    {
        // The cast fixes the return type of the lambda as ui::Form * instead of RecordingForm *.
        host().registerForm(name, kind, [] { return static_cast<ui::Form *>(new RecordingForm); });
    }

    // The profile as the database gives it from now on, loaded; the calls are recorded afresh,
    // without the scripts given before.
    void useProfile(const Profile &values)
    {
        // The new recorder has to be in place before the refresh below, which reads the profile
        // through the scripted call.
        m_calls = std::make_unique<TrailCalls>();
        m_calls->script("sp_GetCompanyProfile", profileRow(values));
        // Puts the scripted profile into the global company setup, as if the session had just
        // loaded it.
        gCompanySetup->RefreshCompany();
        // The refresh above is itself recorded, so the log and the trail are emptied to leave just
        // the command's own calls. The scripts stay, because the command reads the same profile
        // again when it runs.
        m_calls->clearLog();
        m_calls->trail.clear();
    }

    bool shown(const QString &form)
    {
        // form() may give no object for a window that was not opened, and that counts as not
        // shown.
        ui::Form *f = host().form(form);
        return f && f->frame()->isVisible();
    }

    // The trail without the profile reloads.
    QStringList trailWithoutReloads() const
    {
        QStringList result;
        for (const QString &step : m_calls->trail) {
            // Steps read as a call name followed by @1 inside a transaction and @0 outside one.
            // Matching the start of the text drops the profile read in both positions.
            if (!step.startsWith(u"sp_GetCompanyProfile"))
                result << step;
        }
        return result;
    }

private slots:
    // QtTest runs this before each test function and before each data row, so rows cannot see each
    // other's state. The order inside is globals, fakes, host and forms, commands, and the profile
    // last.
    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("U1");
        gCompanyCode = QStringLiteral("C1");
        gHasASRights = true;
        // Both setups are global. Releasing them keeps settings that one test made, such as the
        // multi-company switch, out of the next.
        gPayrollSetup.release();
        gCompanySetup.release();
        g_log.clear();
        m_modals.clear();
        m_rights = QStringLiteral("AS");
        m_lookup = std::make_unique<FakeLookup>();
        // Commands reach the lookups through this global, so it has to come from the fake that the
        // tests script.
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(900, 600);
        // Qt reports a child widget as visible only when its ancestors are visible too. Without
        // this call shown() would be false for each MDI child.
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        // The password window is registered through its own class and not as a recording form, so
        // the gate tests check it by visibility and by its FormCode property instead of through
        // g_log.
        FrmMenuPassword::registerWith(*m_host);
        for (const char *dialog : {"frmProcessPayroll", "frmProjectedTaxSettings", "frmProcessPayrollIndividual",
                                   "frmSetCurrentHalf", "frmRemindComputationStatus", "frmSelectCompany",
                                   "frmMenuSettings", "frmMenuPasswordSetting", "frmViewProcessedData"})
            recordAs(QLatin1String(dialog));
        // An MDI child does not block the command and stays open after it, so tests check this
        // window with shown() and not through m_modals.
        recordAs("frmPayrollDataEntry", ui::FormKind::MdiChild);
        registerStandIns(*m_host);
        m_dispatcher = std::make_unique<CommandDispatcher>();
        CommandServices services;
        // The rights are read through the callback at the time of asking, so a test can change
        // m_rights after the commands have been registered.
        services.rightsCode = [this] { return m_rights; };
        registerCommands(*m_dispatcher, *m_host, services);
        // The starting state for tests that set no profile of their own: first half current and
        // already accumulated, second half untouched.
        useProfile(march(true));
    }

    void cleanup()
    {
        // Teardown runs against the order of construction: commands first, then the forms they
        // open, then the area that carries the forms, and the fakes after those.
        m_dispatcher.reset();
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        gCompanySetup.release();
        gPayrollSetup.release();
        m_calls.reset();
        // Objects released with deleteLater() wait for an event loop that does not run between
        // rows. Sending the deferred deletes here finishes them before the next init().
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // ---- processing the payroll ----

    void processPayroll_data()
    {
        // QtTest calls this once and then runs processPayroll() for each row. An empty
        // datamonthDate means that the question whether the date was processed before must not be
        // asked at all.
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("processOnce");
        QTest::addColumn<QVariant>("passwordSwitch"); // the row's value; none: no row
        QTest::addColumn<bool>("processedBefore");
        QTest::addColumn<QString>("outcome"); // "guard", "gate", or the layout of the opened dialog
        QTest::addColumn<QString>("datamonthDate");
        const Profile secondHalf = march(false, "1 1 1", "1 0 0");
        // The guard comes before the password switch: even with the switch on and the date
        // processed before, a half that is not entered ends with the message.
        QTest::newRow("not entered") << march(false, "1 1 1", "0 0 0") << "1" << QVariant("1") << true << "guard" << "";
        // The layout follows PROCESSONCE and not the password switch: "1" gives OriginalLocation,
        // while "0" and an empty value give AdjustLocation. A missing switch row counts as off.
        QTest::newRow("no switch row") << secondHalf << "1" << QVariant() << true << "OriginalLocation" << "";
        QTest::newRow("switch off") << secondHalf << "0" << QVariant("0") << true << "AdjustLocation" << "";
        // Just the value one turns the switch on, so 2 leads straight to the dialog without a look
        // at earlier runs.
        QTest::newRow("switch 2") << secondHalf << "" << QVariant("2") << true << "AdjustLocation" << "";
        // The value is read as a number with blanks ignored: " 1 " here and "1.0" in the next row
        // both count as on. The switch alone does not bring up the password; the date must have
        // been processed before as well.
        QTest::newRow("switch on, never processed")
            << secondHalf << "1" << QVariant(" 1 ") << false << "OriginalLocation" << "03/31/2024";
        QTest::newRow("switch on, processed before") << secondHalf << "1" << QVariant("1.0") << true << "gate"
                                                     << "03/31/2024";
        // A monthly period still asks for the second half's date, 03/31/2024. Retro and the 13th
        // month use the first half's date for such a period, so the choice of date must not be
        // shared between them.
        Profile monthly = secondHalf;
        monthly["IsSameHalf"] = "True";
        QTest::newRow("monthly: the second half's date is asked")
            << monthly << "1" << QVariant("1") << false << "OriginalLocation" << "03/31/2024";
    }

    void processPayroll()
    {
        QFETCH(Profile, profile);
        QFETCH(QString, processOnce);
        QFETCH(QVariant, passwordSwitch);
        QFETCH(bool, processedBefore);
        QFETCH(QString, outcome);
        QFETCH(QString, datamonthDate);
        useProfile(profile);
        // The three answers stand for the option table that decides the layout, the password
        // switch, and whether the payroll date has been run before.
        m_calls->script("options.loadAll", optionRows({{"PROCESSONCE", processOnce}}));
        m_calls->script("options.getValue", passwordSwitch.isValid() ? valueRow(passwordSwitch.toString()) : db::Rowset());
        m_calls->script("datamonth.anyForDate", processedBefore ? valueRow("1") : db::Rowset());
        FakeMessages messages;
        if (outcome == u"guard")
            messages.expect(kNotEntered, ui::vbCritical, "Malvery");
        dispatch("keyProcessPayroll");

        if (outcome == u"guard") {
            // A refused run makes one call, the profile read. Neither the options nor the earlier
            // runs are looked at.
            QCOMPARE(m_calls->names(), QStringList{"sp_GetCompanyProfile"}); // the flags as stored
            QVERIFY(m_modals.isEmpty());
            return;
        }
        const QList<RecordingCalls::Call> asked = m_calls->callsOf("datamonth.anyForDate");
        // Both sides must be empty together, so the row fails when the question is missing and
        // also when it is asked without need.
        QCOMPARE(asked.isEmpty(), datamonthDate.isEmpty());
        if (!asked.isEmpty())
            QCOMPARE(asked.first().args, db::Values({datamonthDate}));
        // The password window replaces the run dialog for now. It is not modal, so it is still up
        // after dispatch(), and its FormCode carries the menu item that the password is asked for.
        if (outcome == u"gate") {
            QVERIFY(m_modals.isEmpty());
            QVERIFY(shown("FrmMenuPassword"));
            QCOMPARE(host().properties("FrmMenuPassword").text("FormCode"), QString("mnuProcessPayroll"));
            QVERIFY(!host().isLoaded("frmProcessPayroll"));
            return;
        }
        QCOMPARE(m_modals, QStringList{"frmProcessPayroll"});
        // The full log is compared, so the layout call has to come after the load, and just one of
        // the two layouts may be applied. The unload comes from the closer in dispatch().
        QCOMPARE(g_log, (QStringList{"load frmProcessPayroll Mode=0", outcome, "unload frmProcessPayroll"}));
        QVERIFY(!host().isLoaded("FrmMenuPassword"));
    }

    void retroAndProjectedTax()
    {
        // Retro: the profile's retro date must be the current payroll date; nothing else is asked,
        // not even the period guard.
        Profile p = march(false, "0 0 0", "0 0 0");
        // Written without the leading zero, this still matches 03/31/2024, so the comparison is
        // between dates and not between texts.
        p["RetroApply"] = "3/31/2024";
        useProfile(p);
        dispatch("keyProcessRetro");
        QCOMPARE(m_modals, QStringList{"frmProcessPayroll"});
        // The run dialog is shared with the ordinary payroll run, which opens it with Mode 0; Mode
        // 3 marks retro.
        QCOMPARE(host().properties("frmProcessPayroll").text("Mode"), QString("3"));
        // The settings as stored now.
        QCOMPARE(m_calls->names(), QStringList{"sp_GetCompanyProfile"});

        // dispatch() appends to m_modals and does not clear it, so the earlier window has to be
        // removed before emptiness can be checked.
        m_modals.clear();
        // The date of the other half and an empty date get the same refusal.
        for (const char *retro : {"03/15/2024", ""}) {
            p["RetroApply"] = QLatin1String(retro);
            useProfile(p);
            FakeMessages messages;
            messages.expect("Please check your RETRO settings on the COMPANY SETUP before proceeding.", ui::vbCritical,
                            "Malvery");
            dispatch("keyProcessRetro");
            QVERIFY(m_modals.isEmpty());
        }
        // A monthly period compares with the first half's date.
        p["IsSameHalf"] = "True";
        // IsFirstHalf is still False here, yet 03/15/2024 is accepted, because IsSameHalf takes
        // precedence for the retro date.
        p["RetroApply"] = "03/15/2024";
        useProfile(p);
        dispatch("keyProcessRetro");
        QCOMPARE(m_modals, QStringList{"frmProcessPayroll"});

        // Projected tax: the half must be entered.
        m_modals.clear();
        {
            // The profile left over from the retro cases has no flag set in either half, so the
            // entry guard refuses the tax command.
            FakeMessages messages;
            messages.expect(kNotEntered, ui::vbCritical, "Malvery");
            dispatch("keyProcessTax");
            QVERIFY(m_modals.isEmpty());
        }
        // Entered is enough for projected tax; the half need not be processed.
        useProfile(march(false, "1 1 1", "1 0 0"));
        dispatch("keyProcessTax");
        QCOMPARE(m_modals, QStringList{"frmProjectedTaxSettings"});
    }

    // ---- 13th month ----

    void thirteenthMonth_data()
    {
        // The rows differ in date, half and bonus date. Together these decide whether the extra
        // warning comes, and with it whether the projection step may run.
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("includeProjected");
        QTest::addColumn<bool>("warned");
        QTest::addColumn<QStringList>("calls"); // with the transaction trail
        QTest::addColumn<db::Values>("flags");   // sp_SavePeriodFlags
        QTest::addColumn<QString>("date");       // the date processed
        // The profile is taken by value, so changing the copy leaves the shared december base as
        // it was for the other rows.
        const auto with = [](Profile p, const QHash<QString, QString> &changes) {
            for (auto it = changes.cbegin(); it != changes.cend(); ++it)
                p[it.key()] = it.value();
            return p;
        };
        // The bonus date stays at 12/15/2024 from march(), so the payroll date falls exactly on
        // it.
        const Profile december = with(march(true), {{"PayrollDate", "12/15/2024"}, {"PayrollDate2", "12/31/2024"}});
        // The initialising step runs when the projection is included and the date raised no
        // warning. With "1" in June the warning is given, and the shorter list below applies even
        // after the user says Yes.
        const QStringList initialised{"begin", "PAYROLL_Compute13thMon_Initialized@1", "sp_Process13thMonth@1",
                                      "sp_GetChangedSinceRun@1", "sp_SavePeriodFlags@1", "commit"};
        const QStringList processedOnly{"begin", "sp_Process13thMonth@1", "sp_GetChangedSinceRun@1",
                                        "sp_SavePeriodFlags@1", "commit"};
        // The arguments are company, half, then the entry, processed and accumulated flags. The
        // half is F, S, or B for a monthly period. An empty flag stands where the command sets
        // none, so entry is left alone here while processed becomes 1 and accumulated 0.
        const db::Values firstHalf{"", "F", "", "1", "0"};
        // A payroll date equal to the bonus date raises no warning, although the warning text
        // speaks of a date greater than it.
        QTest::newRow("December, on the bonus date")
            << december << "1" << false << initialised << firstHalf << "12/15/2024";
        QTest::newRow("December, without projection")
            << december << "0" << false << processedOnly << firstHalf << "12/15/2024";
        QTest::newRow("December, after the bonus date") << with(december, {{"BonusSecondDate", "12/10/2024"}}) << "1"
                                                        << false << initialised << firstHalf << "12/15/2024";
        // 06/15/2024 lies before the bonus date and outside December, so the warning comes first,
        // and the run that follows leaves out the projection.
        QTest::newRow("June") << with(march(true), {{"PayrollDate", "06/15/2024"}, {"PayrollDate2", "06/30/2024"}})
                              << "1" << true << processedOnly << firstHalf << "06/15/2024";
        // The profile holds 6/15/2024, but the procedure receives 06/15/2024: the date is brought
        // into the two-digit form before it is passed on.
        QTest::newRow("June held in short form")
            << with(march(true), {{"PayrollDate", "6/15/2024"}, {"PayrollDate2", "6/30/2024"}}) << "1" << true
            << processedOnly << firstHalf << "06/15/2024";
        // 01/15/2025 is later than the bonus date 12/15/2024 and is still warned about, so being
        // past the date is not enough; the month is tested as well.
        QTest::newRow("the next year") << with(december, {{"PayrollDate", "01/15/2025"}}) << "1" << true
                                       << processedOnly << firstHalf << "01/15/2025";
        // Without a bonus date there is nothing to compare with, and that leads to the warning and
        // not to a silent pass.
        QTest::newRow("no bonus date") << with(december, {{"BonusSecondDate", ""}}) << "1" << true << processedOnly
                                       << firstHalf << "12/15/2024";
        // The month is right but the half is not, so the warning comes. The date processed and the
        // half letter both follow the second half: 12/31/2024 and S.
        QTest::newRow("second half of December")
            << with(december, {{"IsFirstHalf", "False"}}) << "1" << true << processedOnly
            << db::Values{"", "S", "", "1", "0"} << "12/31/2024";
        // A monthly period uses the first half's date, writes for both halves with B, and passes
        // an empty accumulated flag where the other rows pass 0.
        QTest::newRow("monthly period keeps its accumulated flags")
            << with(december, {{"IsSameHalf", "True"}, {"IsFirstHalf", "False"}}) << "1" << true << processedOnly
            << db::Values{"", "B", "", "1", ""} << "12/15/2024";
    }

    void thirteenthMonth()
    {
        QFETCH(Profile, profile);
        QFETCH(QString, includeProjected);
        QFETCH(bool, warned);
        QFETCH(QStringList, calls);
        QFETCH(db::Values, flags);
        QFETCH(QString, date);
        // This option lives in the payroll setup, which useProfile() does not touch, so it may be
        // set before the profile.
        gPayrollSetup->setIncludeProjected13months(includeProjected);
        useProfile(profile);
        // The processing takes an accumulated half back: the overwrite question comes first.
        const bool accumulated =
            profile.value(profile.value("IsFirstHalf") == u"True" ? "AccumulationStatus" : "AccumulationStatus2") == u"1";
        // Adds the question only where the active half is accumulated. march(true) has first-half
        // flags "1 1 1", so it is asked; with IsFirstHalf changed to False the second half's "0 0
        // 0" counts, and it is not.
        const auto overwrite = [accumulated](FakeMessages &messages, int answer) {
            if (accumulated)
                messages.expect(kPeriodOverwrite, ui::vbYesNo + ui::vbCritical, "Message", answer);
        };

        // Any No: nothing runs.
        {
            // Walks through the places where the user can say No: at the overwrite question, at
            // the question after it, and, where a warning was given, at the final question behind
            // that warning.
            FakeMessages messages;
            if (accumulated) {
                overwrite(messages, ui::vbNo);
                dispatch("keyMonth13ReportsProcess");
            }
            overwrite(messages, ui::vbYes);
            messages.expect(warned ? kThirteenthWarning : kThirteenthSure, kQuestion, "Message", ui::vbNo);
            dispatch("keyMonth13ReportsProcess");
            if (warned) {
                overwrite(messages, ui::vbYes);
                messages.expect(kThirteenthWarning, kQuestion, "Message", ui::vbYes);
                messages.expect(kThirteenthSure, kQuestion, "Message", ui::vbNo);
                dispatch("keyMonth13ReportsProcess");
            }
            // Not even "begin" may appear, so no transaction is opened before the last question
            // has been answered with Yes.
            QCOMPARE(trailWithoutReloads(), QStringList());
        }

        FakeMessages messages;
        // The run itself: overwrite, warning and final question are answered with Yes in that
        // order, and the success message closes it.
        overwrite(messages, ui::vbYes);
        if (warned)
            messages.expect(kThirteenthWarning, kQuestion, "Message", ui::vbYes);
        messages.expect(kThirteenthSure, kQuestion, "Message", ui::vbYes);
        messages.expect("Processing of 13th Month Pay has been successfully completed.", ui::vbInformation, "Message");
        dispatch("keyMonth13ReportsProcess");
        QCOMPARE(trailWithoutReloads(), calls);
        QCOMPARE(m_calls->callsOf("sp_Process13thMonth").value(0).args, db::Values({date}));
        QCOMPARE(m_calls->callsOf("sp_SavePeriodFlags").value(0).args, flags);
        // The profile is read again once the flags are in.
        QCOMPARE(m_calls->trail.last(), QString("sp_GetCompanyProfile@0"));
    }

    void thirteenthMonthOfACompanyAndItsFailure()
    {
        Profile p = march(true);
        p["PayrollDate"] = "12/15/2024";
        p["PayrollDate2"] = "12/31/2024";
        useProfile(p);
        // Set after useProfile(), on the payroll setup directly. From here on the company code C1
        // from init() becomes part of the arguments.
        gPayrollSetup->setIsMultipleCompany("1");
        gPayrollSetup->setIncludeProjected13months("0");
        {
            FakeMessages messages;
            messages.expect(kPeriodOverwrite, ui::vbYesNo + ui::vbCritical, "Message", ui::vbYes);
            messages.expect(kThirteenthSure, kQuestion, "Message", ui::vbYes);
            messages.expect("Processing of 13th Month Pay has been successfully completed.", ui::vbInformation,
                            "Message");
            dispatch("keyMonth13ReportsProcess");
        }
        // The company is added behind the date for this procedure, while the flags call below
        // carries it in front, where a single-company site sends an empty text.
        QCOMPARE(m_calls->callsOf("sp_Process13thMonth").value(0).args, db::Values({"12/15/2024", "C1"}));
        QCOMPARE(m_calls->callsOf("sp_SavePeriodFlags").value(0).args, db::Values({"C1", "F", "", "1", "0"}));

        // A refusal: nothing is kept, the flags are not set, no success message.
        m_calls->clearLog();
        // The trail is cleared on its own besides the call log; without this the steps of the
        // successful run would still stand before the failing ones.
        m_calls->trail.clear();
        m_calls->fail("sp_Process13thMonth", "13th Month processing is not enabled in the Company Profile.", "Message");
        FakeMessages messages;
        // The overwrite question comes again because the scripted profile still reports the first
        // half as accumulated; the run before did not change the script.
        messages.expect(kPeriodOverwrite, ui::vbYesNo + ui::vbCritical, "Message", ui::vbYes);
        messages.expect(kThirteenthSure, kQuestion, "Message", ui::vbYes);
        messages.expect("13th Month processing is not enabled in the Company Profile.", ui::vbOKOnly + ui::vbExclamation,
                        "Message");
        dispatch("keyMonth13ReportsProcess");
        // The failure happens inside the transaction, so the only step after it is the rollback.
        // Neither the changed-since-run check nor the flags call is reached.
        QCOMPARE(trailWithoutReloads(), (QStringList{"begin", "sp_Process13thMonth@1", "rollback"}));
        // An override cursor applies to the whole application, so one left behind after a failure
        // would show over every window.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // ---- payroll data entry and processed data ----

    void dataEntryFlags_data()
    {
        // Opening an individual's data entry may take back the processed state of the half. The
        // rows tell which flag patterns refuse, which warn and write, and which pass without a
        // write.
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("warning");      // "" none
        QTest::addColumn<QVariantList>("saved");   // sp_SavePeriodFlags arguments; empty: nothing saved
        QTest::addColumn<bool>("listOpens");
        const QString processed = QStringLiteral("WARNING! Your data has already been processed. If you make any "
                                                 "changes to your data, it is strongly recommended to process your "
                                                 "payroll data again.");
        const QString accumulated =
            QStringLiteral("WARNING! Data is already accumulated. You are no longer allowed to make changes.");
        // Both halves carry the same flags, as entry, processing and accumulation apply to the
        // whole month in a monthly period.
        Profile monthly = march(false, "1 1 0", "1 1 0");
        monthly["IsSameHalf"] = "True";
        Profile monthlyAccumulated = monthly;
        // The second half's accumulated flag alone is enough to refuse entry in a monthly period.
        // The processed-data command opens for the same flags, because it goes by the first half
        // there.
        monthlyAccumulated["AccumulationStatus2"] = "1";
        Profile monthlyOpen = march(false, "1 0 0", "1 0 0");
        monthlyOpen["IsSameHalf"] = "True";

        // S selects the second half, then entry stays 1 while processed and accumulated become 0:
        // after a change the data has to be processed again.
        QTest::newRow("second half processed") << march(false, "1 1 1", "1 1 0") << processed
                                               << QVariantList{"", "S", "1", "0", "0"} << true;
        QTest::newRow("first half processed") << march(true, "1 1 0") << processed
                                              << QVariantList{"", "F", "1", "0", "0"} << true;
        // Accumulated outranks processed: both flags are set here, and the refusal wins, with
        // nothing written and no list opened.
        QTest::newRow("active half accumulated") << march(false, "1 1 1", "1 1 1") << accumulated << QVariantList{}
                                                 << false;
        // Nothing has been processed, so there is nothing to take back; the list opens and the
        // flags stay at 0.
        QTest::newRow("fresh half") << march(false, "1 1 1", "0 0 0") << "" << QVariantList{} << true;
        // The same reset as for a single half, but written with B, and without the warning that a
        // half-monthly period gets.
        QTest::newRow("monthly, processed: reopened without a word")
            << monthly << "" << QVariantList{"", "B", "1", "0", "0"} << true;
        // The flags already read 1, 0, 0, which is just what a reset would write, so the call is
        // left out.
        QTest::newRow("monthly, entered and open: nothing to write") << monthlyOpen << "" << QVariantList{} << true;
        QTest::newRow("monthly, accumulated: refused") << monthlyAccumulated << accumulated << QVariantList{} << false;
    }

    void dataEntryFlags()
    {
        QFETCH(Profile, profile);
        QFETCH(QString, warning);
        QFETCH(QVariantList, saved);
        QFETCH(bool, listOpens);
        useProfile(profile);
        FakeMessages messages;
        if (!warning.isEmpty())
            messages.expect(warning, ui::vbCritical, "Quorvel");
        // The lookup gets an answer only in rows where it should open; a refused row checks below
        // that it was not asked.
        if (listOpens)
            member("objEmployee").pick("0001");
        dispatch("keyDataEntryIndividual");

        const QList<RecordingCalls::Call> flags = m_calls->callsOf("sp_SavePeriodFlags");
        // Compares presence with presence first, so a write that should not happen fails just like
        // one that is missing.
        QCOMPARE(flags.isEmpty(), saved.isEmpty());
        if (!saved.isEmpty())
            QCOMPARE(flags.first().args, saved);
        // The profile was read afresh before the flags were looked at.
        QCOMPARE(m_calls->names().value(0), QString("sp_GetCompanyProfile"));
        // The guard stands before the lookup: on a refusal the user is not even asked to choose an
        // employee.
        QCOMPARE(member("objEmployee").calls().isEmpty(), !listOpens);
        QCOMPARE(shown("frmPayrollDataEntry"), listOpens);
        if (listOpens)
            QCOMPARE(g_log.last(), QString("load frmPayrollDataEntry ViewMode=0 ModeKey=0001"));
    }

    // The standing-items viewer's employee command passes the same guard before its list opens.
    void viewerGuardedAsDataEntry()
    {
        // Registered here and not in init(), because this is the test that needs the viewer's load
        // in g_log.
        recordAs("frmBuildCentral", ui::FormKind::MdiChild);
        // Accumulated: the refusal must stop the command before both the lookup and the window.
        useProfile(march(false, "1 1 1", "1 1 1"));
        {
            FakeMessages messages;
            messages.expect("WARNING! Data is already accumulated. You are no longer allowed to make changes.",
                            ui::vbCritical, "Quorvel");
            dispatch("keyEmployeesDataIndividual");
        }
        QVERIFY(member("objEmployee").calls().isEmpty());
        QVERIFY(!shown("frmBuildCentral"));

        // Processed but not accumulated: the warning comes, the flags are reset once, and the
        // viewer opens for the chosen employee.
        useProfile(march(false, "1 1 1", "1 1 0"));
        FakeMessages messages;
        messages.expect("WARNING! Your data has already been processed. If you make any changes to your data, it is "
                        "strongly recommended to process your payroll data again.",
                        ui::vbCritical, "Quorvel");
        member("objEmployee").pick("0001");
        dispatch("keyEmployeesDataIndividual");
        QCOMPARE(m_calls->callsOf("sp_SavePeriodFlags").size(), 1);
        QVERIFY(shown("frmBuildCentral"));
        QCOMPARE(g_log.last(), QString("load frmBuildCentral ViewMode=0 ModeKey=0001"));
    }

    void dataEntryCancelledKeepsTheFlags()
    {
        // The second half is processed, so the command resets the flags before it asks for an
        // employee.
        useProfile(march(false, "1 1 1", "1 1 0"));
        FakeMessages messages;
        messages.expect("WARNING! Your data has already been processed. If you make any changes to your data, it is "
                        "strongly recommended to process your payroll data again.",
                        ui::vbCritical, "Quorvel");
        messages.expect(kNotice, ui::vbOKOnly, "Quorvel");
        // Cancelling leads to the notice and to no window.
        member("objEmployee").cancel();
        dispatch("keyDataEntryIndividual");
        // The reset was written before the lookup, and the cancel does not take it back: one call,
        // and none that restores the processed flag.
        QCOMPARE(m_calls->callsOf("sp_SavePeriodFlags").size(), 1);
        QVERIFY(!host().isLoaded("frmPayrollDataEntry"));

        // The department and A-to-Z openings look at no flag.
        m_calls->clearLog();
        member("objdepartment").pick("NUR");
        // ViewMode tells the form how it was opened: 0 for one employee, 1 for a department with
        // its code as the key, 2 for the A-to-Z list.
        dispatch("keyDataEntryDepartment");
        QCOMPARE(g_log.last(), QString("load frmPayrollDataEntry ViewMode=1 ModeKey=NUR"));
        // The key must be emptied explicitly; otherwise NUR from the department opening would
        // still be among the form's properties.
        dispatch("keyDataEntryA2Z");
        QCOMPARE(g_log.last(), QString("load frmPayrollDataEntry ViewMode=2 ModeKey="));
        // Neither opening makes a database call, not even the profile read that the individual
        // command starts with.
        QCOMPARE(m_calls->names(), QStringList());
    }

    void processedData_data()
    {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("refusal"); // the message that ends it; "" none
        QTest::addColumn<QString>("title");
        QTest::addColumn<QVariant>("menuLock");
        QTest::addColumn<QString>("outcome"); // "refused", "gate", "form"
        // Only the second half is marked accumulated. The last row expects the window to open all
        // the same, so this command reads the first half's flags in a monthly period.
        Profile monthlySecond = march(false, "1 1 0", "1 1 1");
        monthlySecond["IsSameHalf"] = "True";
        // The accumulated and the not-processed refusal differ in title as well as in text, so the
        // title is a column of its own.
        QTest::newRow("accumulated") << march(false, "1 1 1", "1 1 1") << "WARNING! Data has already been accumulated."
                                     << "Quorvel" << QVariant("0") << "refused";
        QTest::newRow("not processed") << march(false, "1 1 1", "1 0 0") << kNotProcessed << "Malvery" << QVariant("0")
                                       << "refused";
        // The stored value has a leading blank and still counts as locked. The flags pass, so it
        // is the lock alone that brings up the password.
        QTest::newRow("menu lock on") << march(false, "1 1 1", "1 1 0") << "" << "" << QVariant(" 1") << "gate";
        // No row for the lock means that the menu is open, the same as a stored 0.
        QTest::newRow("no lock row") << march(false, "1 1 1", "1 1 0") << "" << "" << QVariant() << "form";
        QTest::newRow("monthly: the first half's flag counts") << monthlySecond << "" << "" << QVariant("0") << "form";
    }

    void processedData()
    {
        QFETCH(Profile, profile);
        QFETCH(QString, refusal);
        QFETCH(QString, title);
        QFETCH(QVariant, menuLock);
        QFETCH(QString, outcome);
        useProfile(profile);
        // Scripted for the refused rows too; there the check of the call names proves that the
        // lock was not read.
        m_calls->script("options.getValue", menuLock.isValid() ? valueRow(menuLock.toString()) : db::Rowset());
        FakeMessages messages;
        if (!refusal.isEmpty())
            messages.expect(refusal, ui::vbCritical, title);
        if (outcome == u"form")
            member("objEmployee").pick("0003");
        dispatch("keyViewProcessedIndividual");
        if (outcome == u"refused") {
            QCOMPARE(m_calls->names(), readsOfRefusal(refusal)); // nothing more
            QVERIFY(member("objEmployee").calls().isEmpty());
            return;
        }
        if (outcome == u"gate") {
            // The code names the menu item that waits for the password. The employee is not asked
            // for until the gate has been passed.
            QCOMPARE(host().properties("FrmMenuPassword").text("FormCode"), QString("mnuViewProcessedDataIndividual"));
            QVERIFY(shown("FrmMenuPassword"));
            QVERIFY(member("objEmployee").calls().isEmpty());
            return;
        }
        QCOMPARE(m_modals, QStringList{"frmViewProcessedData"});
        // The entry before the last is the load; the last one is the unload that followed when
        // dispatch() closed the window. "FormType=" shows that the type was set to empty text.
        QCOMPARE(g_log.value(g_log.size() - 2),
                 QString("load frmViewProcessedData ViewMode=0 ModeKey=0003 FormType="));
    }

    void processedDataCancelledComesBackForItsEmployee()
    {
        useProfile(march(false, "1 1 1", "1 1 0"));
        m_calls->script("options.getValue", valueRow("0"));
        // Prepares the properties as an earlier opening for employee 0009 would have left them, so
        // the command has something to come back to.
        host().properties("frmViewProcessedData").set("ViewMode", 0);
        host().properties("frmViewProcessedData").set("ModeKey", "0009");
        FakeMessages messages;
        messages.expect(kNotice, ui::vbOKOnly, "Quorvel");
        // A cancelled lookup normally ends with the notice, but with an employee already set the
        // viewer is opened again for that one.
        member("objEmployee").cancel();
        dispatch("keyViewProcessedIndividual");
        // After the notice, modally as its openers show it, for 0009.
        QCOMPARE(m_modals, QStringList{"frmViewProcessedData"});
        // Proves that the notice was really shown, not just that the window came up.
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(g_log.value(g_log.size() - 2), QString("load frmViewProcessedData ViewMode=0 ModeKey=0009"));
        // The cancel must not overwrite the key, or the next opening would lose its employee.
        QCOMPARE(host().properties("frmViewProcessedData").text("ModeKey"), QString("0009"));
    }

    // ---- accumulation ----

    void accumulationRefusals_data()
    {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("not processed") << march(false, "1 1 1", "1 0 0") << kNotProcessed << "Malvery";
    }

    void accumulationRefusals()
    {
        QFETCH(Profile, profile);
        QFETCH(QString, message);
        QFETCH(QString, title);
        useProfile(profile);
        FakeMessages messages;
        messages.expect(message, ui::vbCritical, title);
        dispatch("keyAccumulateData");
        // A refusal comes before the "Are you sure" question and before the check of the date, so
        // the profile read and the lookup of who opened the half again are the only calls.
        QCOMPARE(m_calls->names(), readsOfRefusal(message));
    }

    // A half accumulated already (a manual year line typed into it since, say) is accumulated again
    // only after the overwrite question: No leaves it as it was, Yes runs both parts again.
    void accumulatedHalfAsksBeforeOverwriting_data()
    {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("date");
        // The first half's accumulated flag is 0 and the second half's is 1. The expected date is
        // the second half's as well, 03/31/2024.
        Profile monthly = march(false, "1 1 0", "1 1 1");
        monthly["IsSameHalf"] = "True";
        QTest::newRow("second half") << march(false, "1 1 1", "1 1 1") << "03/31/2024";
        QTest::newRow("monthly") << monthly << "03/31/2024";
    }
    void accumulatedHalfAsksBeforeOverwriting()
    {
        QFETCH(Profile, profile);
        QFETCH(QString, date);
        useProfile(profile);
        const QString sure = QStringLiteral("Are you sure you want to accumulate payroll data?");
        // The answer is the date itself: a returned row tells the command that this payroll date
        // has been accumulated before.
        m_calls->script("sp_CheckIfDateAccumulated", valueRow(date));
        {
            FakeMessages messages;
            messages.expect(sure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect(kPeriodOverwrite, ui::vbYesNo + ui::vbCritical, "Quorvel", ui::vbNo);
            dispatch("keyAccumulateData");
            QCOMPARE(messages.pending(), 0);
        }
        // No at the overwrite question stops the command before any transaction is opened, so the
        // earlier accumulation is untouched.
        QCOMPARE(m_calls->names(), (QStringList{"sp_GetCompanyProfile", "sp_CheckIfDateAccumulated"}));
        m_calls->clearLog();
        m_calls->trail.clear();
        {
            FakeMessages messages;
            messages.expect(sure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect(kPeriodOverwrite, ui::vbYesNo + ui::vbCritical, "Quorvel", ui::vbYes);
            messages.expect("Data for " + date + " has been successfully accumulated.", ui::vbOKOnly, "Quorvel");
            dispatch("keyAccumulateData");
            QCOMPARE(messages.pending(), 0);
        }
        // Yes runs the same steps as a first accumulation: both parts between "begin" and
        // "commit", then a profile read outside the transaction to pick up the new flags.
        QCOMPARE(m_calls->trail, (QStringList{"sp_GetCompanyProfile@0", "sp_CheckIfDateAccumulated@0", "begin",
                                              "sp_Accumulation@1", "sp_Accumulation_Part3@1", "commit",
                                              "sp_GetCompanyProfile@0"}));
    }

    void accumulation()
    {
        // Processed but not accumulated by its flags. The overwrite question in this test
        // therefore comes from the date check and not from the profile.
        Profile p = march(false, "1 1 1", "1 1 0");
        // Differs from the default 0 so that the argument check below can see the value arrive.
        p["ProcessBonus"] = "1";
        useProfile(p);
        const QString sure = QStringLiteral("Are you sure you want to accumulate payroll data?");
        const QString overwrite = QStringLiteral("WARNING! Data has already been accumulated. Do you wish to overwrite "
                                                 "all the accumulated data for the current period?");
        // No to the question; then No to the overwrite warning of a date accumulated before.
        {
            FakeMessages messages;
            messages.expect(sure, ui::vbYesNo, "Quorvel", ui::vbNo);
            dispatch("keyAccumulateData");
            // No at the first question leaves the profile read as the only call; the date is not
            // checked until the user has agreed.
            QCOMPARE(m_calls->names(), QStringList{"sp_GetCompanyProfile"});
            m_calls->clearLog();
            m_calls->script("sp_CheckIfDateAccumulated", valueRow("03/31/2024"));
            messages.expect(sure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect(overwrite, ui::vbYesNo + ui::vbCritical, "Quorvel", ui::vbNo);
            dispatch("keyAccumulateData");
            QCOMPARE(m_calls->names(), (QStringList{"sp_GetCompanyProfile", "sp_CheckIfDateAccumulated"}));
        }
        // Yes to both: the flags read, the two parts in one transaction, then the profile read again.
        m_calls->clearLog();
        m_calls->trail.clear();
        {
            FakeMessages messages;
            messages.expect(sure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect(overwrite, ui::vbYesNo + ui::vbCritical, "Quorvel", ui::vbYes);
            messages.expect("Data for 03/31/2024 has been successfully accumulated.", ui::vbOKOnly, "Quorvel");
            dispatch("keyAccumulateData");
        }
        QCOMPARE(m_calls->trail, (QStringList{"sp_GetCompanyProfile@0", "sp_CheckIfDateAccumulated@0", "begin",
                                              "sp_Accumulation@1", "sp_Accumulation_Part3@1", "commit",
                                              "sp_GetCompanyProfile@0"}));
        QCOMPARE(m_calls->callsOf("sp_CheckIfDateAccumulated").value(0).args, db::Values({"03/31/2024"}));
        // The arguments are the payroll date, whether it is the first half, the bonus switch and
        // the second bonus date. Both parts must get the same values, or they would work on
        // different periods.
        const db::Values args{"03/31/2024", "FALSE", "1", "12/15/2024"};
        QCOMPARE(m_calls->callsOf("sp_Accumulation").value(0).args, args);
        QCOMPARE(m_calls->callsOf("sp_Accumulation_Part3").value(0).args, args);

        // A multi-company site: the company goes to the first part only; a first half sends TRUE
        // whatever the profile's letter case.
        p = march(true, "1 1 0");
        // The first half is written as "1" here instead of "True". The procedure still receives
        // TRUE, so the flag is interpreted and not copied through.
        p["IsFirstHalf"] = "1";
        // The new recorder has no script for the date check, so it returns no date and the
        // overwrite question is not expected below.
        useProfile(p);
        gPayrollSetup->setIsMultipleCompany("1");
        {
            FakeMessages messages;
            messages.expect(sure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect("Data for 03/15/2024 has been successfully accumulated.", ui::vbOKOnly, "Quorvel");
            dispatch("keyAccumulateData");
        }
        // The company is added as a fifth argument for the first part; the second part keeps its
        // four.
        QCOMPARE(m_calls->callsOf("sp_Accumulation").value(0).args, db::Values({"03/15/2024", "TRUE", "0", "12/15/2024", "C1"}));
        QCOMPARE(m_calls->callsOf("sp_Accumulation_Part3").value(0).args, db::Values({"03/15/2024", "TRUE", "0", "12/15/2024"}));
    }

    void accumulationRefusedByTheDatabase()
    {
        useProfile(march(false, "1 1 1", "1 1 0"));
        // Fails the first of the two parts, inside the transaction.
        m_calls->fail("sp_Accumulation", "1 employee(s) have a negative net pay for 03/31/2024. Please adjust them "
                                         "before accumulating.",
                      "Quorvel");
        FakeMessages messages;
        messages.expect("Are you sure you want to accumulate payroll data?", ui::vbYesNo, "Quorvel", ui::vbYes);
        // The clerk is told that nothing was accumulated.
        messages.expect("1 employee(s) have a negative net pay for 03/31/2024. Please adjust them before accumulating. "
                        "Nothing was accumulated.",
                        ui::vbOKOnly + ui::vbExclamation, "Quorvel");
        dispatch("keyAccumulateData");
        // The second part is not started after the failure, and the profile is not read again, as
        // nothing changed that it could show.
        QCOMPARE(m_calls->trail, (QStringList{"sp_GetCompanyProfile@0", "sp_CheckIfDateAccumulated@0", "begin",
                                              "sp_Accumulation@1", "rollback"}));
        // The wait cursor has to be taken back on the failure path too.
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // Another workstation moved the period on after this one loaded the profile: the period
    // actions check the flags the database holds now, and the status bar follows the reload.
    void periodActionsReadTheStoredFlags_data()
    {
        // Each row gives two profiles: the one this session has loaded and the one the database
        // holds when the command starts. The loaded one would let the command pass; the stored one
        // must stop it.
        QTest::addColumn<QString>("key");
        QTest::addColumn<Profile>("loaded");
        QTest::addColumn<Profile>("stored");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        Profile decemberLoaded = march(false, "1 1 1", "1 1 0");
        decemberLoaded["PayrollDate"] = "12/15/2024";
        decemberLoaded["PayrollDate2"] = "12/31/2024";
        // A copy that differs in one flag: the second half is no longer processed. The dates stay
        // in December, so the refusal can come from that flag alone.
        Profile decemberStored = decemberLoaded;
        decemberStored["DataProcessStatus2"] = "0";
        QTest::newRow("accumulation: the entry was reset since")
            << "keyAccumulateData" << march(false, "1 1 1", "1 1 0") << march(false, "1 1 1", "0 0 0") << kNotEntered
            << "Malvery";
        QTest::newRow("accumulation: a new run left the half not processed")
            << "keyAccumulateData" << march(false, "1 1 1", "1 1 0") << march(false, "1 1 1", "1 0 0") << kNotProcessed
            << "Malvery";
        QTest::newRow("run: the entry was reset") << "keyProcessPayroll" << march(false, "1 1 1", "1 0 0")
                                                  << march(false, "1 1 1", "0 0 0") << kNotEntered << "Malvery";
        QTest::newRow("year end: not processed any more")
            << "keyCloseYear" << decemberLoaded << decemberStored << kNotProcessed << "Malvery";
    }

    void periodActionsReadTheStoredFlags()
    {
        QFETCH(QString, key);
        QFETCH(Profile, loaded);
        QFETCH(Profile, stored);
        QFETCH(QString, message);
        QFETCH(QString, title);
        // Brings the older state into memory. The recorder is exchanged afterwards without a
        // refresh, which leaves memory and database apart on purpose.
        useProfile(loaded);
        int repaints = 0;
        // Counts the signal that tells listeners a profile was loaded. Connected after
        // useProfile(), so the load above is not counted.
        connect(&gCompanySetup.get(), &clsCompanySetup::profileLoaded, this, [&repaints] { ++repaints; });
        // Exchanged directly and not through useProfile(), because that would refresh the company
        // setup and remove the difference this test needs.
        m_calls = std::make_unique<TrailCalls>(); // what the database holds now
        m_calls->script("sp_GetCompanyProfile", profileRow(stored));
        FakeMessages messages;
        messages.expect(message, ui::vbCritical, title);
        dispatch(key);
        QCOMPARE(m_calls->names(), readsOfRefusal(message));
        // One reload, one signal: listeners learn of the stored flags even though the command
        // itself is refused.
        QCOMPARE(repaints, 1);
        QVERIFY(m_modals.isEmpty());
    }

    // ---- year end ----

    void yearEndRefusals_data()
    {
        QTest::addColumn<Profile>("profile");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<QString>("title");
        const QString notNow = QStringLiteral("You are not allowed to run the Year-End procedures at this time.");
        const int info = ui::vbOKOnly + ui::vbInformation;
        // All flags are set, so the month is the only thing that can refuse this row.
        Profile november = march(false, "1 1 1", "1 1 1");
        november["PayrollDate"] = "11/15/2024";
        november["PayrollDate2"] = "11/30/2024";
        // The month fits, but the first half is current; the year can be closed from the second
        // half of December only.
        Profile firstOfDecember = march(true, "1 1 1", "0 0 0");
        firstOfDecember["PayrollDate"] = "12/15/2024";
        firstOfDecember["PayrollDate2"] = "12/31/2024";
        // Month and half fit and the data is processed, so the last condition is what fails:
        // accumulation. It has its own text, icon and title.
        Profile notAccumulated = march(false, "1 1 1", "1 1 0");
        notAccumulated["PayrollDate"] = "12/15/2024";
        notAccumulated["PayrollDate2"] = "12/31/2024";
        QTest::newRow("November") << november << notNow << info << "Quorvel";
        QTest::newRow("first half of December") << firstOfDecember << notNow << info << "Quorvel";
        QTest::newRow("December not accumulated") << notAccumulated << kNotAccumulated2 << int(ui::vbCritical)
                                                  << "Malvery";
    }

    void yearEndRefusals()
    {
        QFETCH(Profile, profile);
        QFETCH(QString, message);
        QFETCH(int, buttons);
        QFETCH(QString, title);
        useProfile(profile);
        FakeMessages messages;
        messages.expect(message, buttons, title);
        dispatch("keyCloseYear");
        // A refused year end reads the profile and nothing more; the unsettled employees are not
        // even looked up.
        QCOMPARE(m_calls->names(), QStringList{"sp_GetCompanyProfile"});
    }

    // The employees whose withholding differs from their New tax due are named before the question,
    // with both figures; No leaves the year open.
    void yearEndNamesTheUnsettledYears()
    {
        Profile p = march(false, "1 1 1", "1 1 1");
        p["PayrollDate"] = "12/15/2024";
        p["PayrollDate2"] = "12/31/2024";
        useProfile(p);
        // The amounts are given as plain text in numeric columns, some without decimals, so the
        // message also shows the formatting: 2000 has to appear as 2,000.00.
        m_calls->script("yearend.unsettledEmployees",
                        db::Rowset({{"Empnum"}, {"EmployeeName"}, {"TaxDue", db::ColumnType::Numeric},
                                    {"Withheld", db::ColumnType::Numeric}},
                                   {{"0001", "DELA CRUZ, JUAN", "10537.40", "12345.67"},
                                    {"0002", "SANTOS, ANA", "2000", "1500"}}));
        FakeMessages messages;
        // The difference is shown as a positive amount with its direction in words. 12,345.67
        // withheld against 10,537.40 due gives 1,808.27 overwithheld; 1,500.00 against 2,000.00
        // leaves 500.00 still due. The usual question follows in the same box.
        messages.expect("The withholding of 2 employee(s) differs from their New tax due (Annual Tax Adjustment), and no "
                        "payroll settles it once the year is closed:\n0001 DELA CRUZ, JUAN: tax due 10,537.40, withheld "
                        "12,345.67 (1,808.27 overwithheld)\n0002 SANTOS, ANA: tax due 2,000.00, withheld 1,500.00 (500.00 "
                        "still due)\n\nAre you sure you want to run the Year-End Procedures now?",
                        ui::vbYesNo, "Quorvel", ui::vbNo);
        dispatch("keyCloseYear");
        // The first half's December date is passed although the second half is current, the same
        // date the year-end procedure gets.
        QCOMPARE(m_calls->callsOf("yearend.unsettledEmployees").value(0).args, db::Values({"12/15/2024"}));
        QVERIFY(m_calls->callsOf("sp_YearEndProcedure").isEmpty());
    }

    void yearEnd()
    {
        Profile p = march(false, "1 1 1", "1 1 1");
        p["PayrollDate"] = "12/15/2024";
        p["PayrollDate2"] = "12/31/2024";
        // These earlier dates must be gone from the saved state, replaced by the December dates
        // that are being left.
        p["PreviousDate"] = "11/15/2024";
        p["PreviousDate2"] = "11/30/2024";
        // The 13th month coverage moves on by one year at both ends: 12/16/2023 becomes
        // 12/16/2024, and the second date 12/15/2024 becomes 12/15/2025. The payroll dates move to
        // 01/15/2025 and 01/31/2025 with the first half current.
        p["BonusFirstDate"] = "12/16/2023";
        useProfile(p);
        // Makes the saving of the period state report one changed row, as an update that found its
        // company would.
        m_calls->script("company.savePeriodState", oneRowChanged());
        const QString sure = QStringLiteral("Are you sure you want to run the Year-End Procedures now?");
        {
            FakeMessages messages;
            messages.expect(sure, ui::vbYesNo, "Quorvel", ui::vbNo);
            dispatch("keyCloseYear");
            // The unsettled employees are read before the question because their names would be
            // part of it. None are scripted here, so the plain question is expected.
            QCOMPARE(m_calls->names(), (QStringList{"sp_GetCompanyProfile", "yearend.unsettledEmployees"}));
        }
        m_calls->clearLog();
        m_calls->trail.clear();
        FakeMessages messages;
        messages.expect(sure, ui::vbYesNo, "Quorvel", ui::vbYes);
        messages.expect("Year-End procedure is done.", ui::vbOKOnly + ui::vbInformation, "Quorvel");
        dispatch("keyCloseYear");
        // The profile is read again before the commit, as its @1 shows, so the reload belongs to
        // the same transaction as the changes it reads.
        QCOMPARE(m_calls->trail, (QStringList{"sp_GetCompanyProfile@0", "yearend.unsettledEmployees@0", "begin",
                                              "sp_SetPayrollDate@1", "sp_YearEndProcedure@1",
                                              "company.savePeriodState@1", "sp_GetCompanyProfile@1", "commit"}));
        QCOMPARE(m_calls->callsOf("sp_YearEndProcedure").value(0).args, db::Values({"12/15/2024"}));
        // The dates left become the previous ones; the new year's first half; the tax focus stays on
        // the year closed; the 13th month's coverage rolls into the new year.
        QCOMPARE(m_calls->callsOf("company.savePeriodState").value(0).args,
                 db::Values({"12/15/2024", "12/31/2024", "01/15/2025", "01/31/2025", "01/15/2025", "1", "12/31/2024",
                             "01/01/2025", "12/31/2025", "12/16/2024", "12/15/2025", "", 7}));
        // The progress window must be gone once the command has returned.
        QVERIFY(!ui::progressWindow());
        QVERIFY(m_area->isVisible()); // the main window is back
    }

    void yearEndFailureChangesNothing()
    {
        Profile p = march(false, "1 1 1", "1 1 1");
        p["PayrollDate"] = "12/15/2024";
        p["PayrollDate2"] = "12/31/2024";
        useProfile(p);
        // The procedure fails after the payroll date has already been set in the same transaction,
        // so that change has to be undone as well.
        m_calls->fail("sp_YearEndProcedure", "Payroll data of 11/30/2024 is not accumulated.", "Quorvel");
        FakeMessages messages;
        messages.expect("Are you sure you want to run the Year-End Procedures now?", ui::vbYesNo, "Quorvel", ui::vbYes);
        messages.expect("Payroll data of 11/30/2024 is not accumulated.", ui::vbOKOnly + ui::vbExclamation, "Quorvel");
        dispatch("keyCloseYear");
        // The saving of the period state is not reached. The profile is read once more after the
        // rollback, outside the transaction, so memory follows what the database still holds.
        QCOMPARE(m_calls->trail, (QStringList{"sp_GetCompanyProfile@0", "yearend.unsettledEmployees@0", "begin",
                                              "sp_SetPayrollDate@1", "sp_YearEndProcedure@1", "rollback",
                                              "sp_GetCompanyProfile@0"}));
        // The failure path has to clear away the progress window and bring the main window back
        // just as success does.
        QVERIFY(!ui::progressWindow());
        QVERIFY(m_area->isVisible());
        // The session still stands on the December date; nothing of January may remain in memory.
        QCOMPARE(gCompanySetup->PayrollDate, QString("12/15/2024"));
    }

    // ---- projected 13th month and longevity ----

    void projectedThirteenthMonth()
    {
        // Switches the site to several companies, so the employee list is asked for C1 and not for
        // everybody.
        m_calls->script("options.loadAll", optionRows({{"ISMULTIPLECOMPANY", "1"}}));
        // The second value is the 13th month switch. 0001 and 0004 carry "1" and are computed;
        // 0002 has 0, and 0003 has 2, which does not count as on.
        m_calls->script("sp_GetProcessEmployees", runEmployees({{"0001", "1", "0"}, {"0002", "0", "1"},
                                                                {"0003", "2", "1"}, {"0004", "1", "1"}}));
        {
            FakeMessages messages;
            messages.expect("Processing of Projected 13th Month successful", ui::vbOKOnly + ui::vbInformation, " Message");
            dispatch("keyProjected13thMonth_Compute");
        }
        // No question, no period test; the company's employees; the flagged ones only.
        QCOMPARE(m_calls->callsOf("sp_GetProcessEmployees").value(0).args, db::Values({"", "C1"}));
        // Options and employees are read before the transaction begins, and just the computing
        // calls run inside it. Two such calls stand for the two flagged employees.
        QCOMPARE(trailWithoutReloads(),
                 (QStringList{"options.loadAll@0", "sp_GetProcessEmployees@0", "begin",
                              "PAYROLL_Compute13thMon_RemainingMonths@1", "PAYROLL_Compute13thMon_RemainingMonths@1",
                              "commit"}));
        // The second call goes to 0004, which shows that the employees in between were skipped and
        // not sent with a zero switch. The last argument is the user.
        QCOMPARE(m_calls->callsOf("PAYROLL_Compute13thMon_RemainingMonths").value(1).args,
                 db::Values({"0004", "1", "U1"}));

        // Cancelled after the first employee: nothing is kept.
        m_calls->clearLog();
        m_calls->trail.clear();
        // Cancels from within the run, whenever the progress dialog lets events through.
        QTimer canceller;
        canceller.setInterval(0);
        connect(&canceller, &QTimer::timeout, this, [this] {
            // Waits until one employee has been computed, so the rollback is tested with work
            // already done. The call log was cleared above, or the calls of the first run would
            // satisfy the condition at once.
            if (!m_calls->callsOf("PAYROLL_Compute13thMon_RemainingMonths").isEmpty() && ui::CancellableProgress::current())
                ui::CancellableProgress::current()->cancel();
        });
        canceller.start();
        {
            FakeMessages messages;
            messages.expect("The projected 13th month computation was cancelled; nothing was saved.",
                            ui::vbOKOnly + ui::vbInformation, " Message");
            dispatch("keyProjected13thMonth_Compute");
        }
        canceller.stop();
        // The second flagged employee is not computed after the cancel.
        QCOMPARE(m_calls->callsOf("PAYROLL_Compute13thMon_RemainingMonths").size(), 1);
        QCOMPARE(m_calls->trail.last(), QString("rollback"));
        QVERIFY(!ui::CancellableProgress::current());

        // Nobody to process.
        useProfile(march(true));
        // A result with columns but without rows. The message must come instead of a success
        // message for zero employees.
        m_calls->script("sp_GetProcessEmployees", runEmployees({}));
        FakeMessages messages;
        // The title begins with a blank here, and the longevity rows below tell it apart from the
        // one without.
        messages.expect("There are no employee to process.", ui::vbOKOnly + ui::vbInformation, " Message");
        dispatch("keyProjected13thMonth_Compute");
    }

    void longevity_data()
    {
        // The count comes from the finalising call and not from the number of employees sent, so a
        // run may handle two people and still report that nobody was paid.
        QTest::addColumn<qint64>("processed"); // the finalising call's count
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("paid") << qint64(2) << "Processing of Longevity Pay has been successfully completed."
                              << "Message";
        QTest::newRow("nobody paid") << qint64(0) << "There are no employee to process." << " Message";
    }

    void longevity()
    {
        QFETCH(qint64, processed);
        QFETCH(QString, message);
        QFETCH(QString, title);
        // The half is entered but not processed, and longevity runs all the same.
        useProfile(march(false, "1 1 1", "1 0 0"));
        const QString sure = QStringLiteral("Are you sure you want to process Longevity?");
        {
            FakeMessages messages;
            messages.expect(sure, kQuestion, "Message", ui::vbNo);
            dispatch("keyProcessLongevity");
            // The question comes before everything else: after No there is not a single call, not
            // even the profile read.
            QCOMPARE(m_calls->names(), QStringList());
        }
        // The third value is the longevity switch, so 0001 and 0003 are processed and 0002 is left
        // out, although its 13th month switch is on.
        m_calls->script("sp_GetProcessEmployees", runEmployees({{"0001", "1", "1"}, {"0002", "1", "0"}, {"0003", "0", "1"}}));
        m_calls->script("sp_ProcessLongevity_Finalize", employeesProcessed(processed));
        FakeMessages messages;
        messages.expect(sure, kQuestion, "Message", ui::vbYes);
        messages.expect(message, ui::vbOKOnly + ui::vbInformation, title);
        dispatch("keyProcessLongevity");
        // Here the employee list is read inside the transaction and after the initialising call,
        // unlike in the projected 13th month run. Both data rows expect the commit, so a count of
        // 0 still ends normally.
        QCOMPARE(trailWithoutReloads(),
                 (QStringList{"options.loadAll@0", "begin", "sp_ProcessLongevity_Initialize@1",
                              "sp_GetProcessEmployees@1", "sp_ProcessLongevity@1", "sp_ProcessLongevity@1",
                              "sp_ProcessLongevity_Finalize@1", "commit"}));
        QCOMPARE(m_calls->callsOf("sp_ProcessLongevity_Initialize").value(0).args, db::Values({"03/31/2024"}));
        // The employee's columns are passed on in the order of the list, followed by the switch
        // and the payroll date of the current second half.
        QCOMPARE(m_calls->callsOf("sp_ProcessLongevity").value(0).args,
                 db::Values({"0001", "L0001", "06/01/2010", "01", "R", "", "1", "03/31/2024"}));
        // The second call belongs to 0003, so 0002 was passed over.
        QCOMPARE(m_calls->callsOf("sp_ProcessLongevity").value(1).args.value(0).toString(), QString("0003"));
        QCOMPARE(m_calls->callsOf("sp_ProcessLongevity_Finalize").value(0).args, db::Values({"03/31/2024"}));
    }

    void longevityCancelledOrFailedKeepsNothing()
    {
        useProfile(march(false, "1 1 1", "1 0 0"));
        m_calls->script("options.loadAll", optionRows({{"ISMULTIPLECOMPANY", "1"}}));
        m_calls->script("sp_GetProcessEmployees", runEmployees({{"0001", "1", "1"}, {"0003", "0", "1"}}));
        QTimer canceller;
        canceller.setInterval(0);
        // No condition on calls here, unlike in the projected 13th month test: the cancel comes as
        // soon as a progress dialog exists, before an employee has been processed.
        connect(&canceller, &QTimer::timeout, this, [] {
            if (ui::CancellableProgress::current())
                ui::CancellableProgress::current()->cancel();
        });
        canceller.start();
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to process Longevity?", kQuestion, "Message", ui::vbYes);
            messages.expect("Longevity processing was cancelled; nothing was saved.", ui::vbOKOnly + ui::vbInformation,
                            "Message");
            dispatch("keyProcessLongevity");
        }
        canceller.stop();
        // The selected company's employees only; cancelled before the first one.
        QCOMPARE(m_calls->callsOf("sp_GetProcessEmployees").value(0).args, db::Values({"", "C1"}));
        // The initialising call has already run when the cancel arrives, which is why the rollback
        // is needed even though no employee was handled.
        QCOMPARE(trailWithoutReloads(), (QStringList{"options.loadAll@0", "begin", "sp_ProcessLongevity_Initialize@1",
                                                     "sp_GetProcessEmployees@1", "rollback"}));

        // A failing employee: the whole run goes back, no message of success.
        m_calls->clearLog();
        m_calls->trail.clear();
        // Now an employee call fails; the canceller has been stopped, so the failure is the only
        // reason for the run to end.
        m_calls->fail("sp_ProcessLongevity", "Employee 0003 does not exist.", "Message");
        FakeMessages messages;
        messages.expect("Are you sure you want to process Longevity?", kQuestion, "Message", ui::vbYes);
        messages.expect("Employee 0003 does not exist.", ui::vbOKOnly + ui::vbExclamation, "Message");
        dispatch("keyProcessLongevity");
        QCOMPARE(m_calls->trail.last(), QString("rollback"));
        // The finalising call would complete the run, so it must not follow a failed employee.
        QVERIFY(m_calls->callsOf("sp_ProcessLongevity_Finalize").isEmpty());
        QVERIFY(!ui::CancellableProgress::current());
    }

    // ---- settings and gates ----

    void administratorCommands_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("passes");
        // The first two characters decide, whatever their case, and AS or AA passes. "AAX" is
        // accepted for its first two, "A" is too short, and "AB" has the wrong second letter.
        QTest::newRow("AS") << "AS" << true;
        QTest::newRow("as") << "as" << true;
        QTest::newRow("aA") << "aA" << true;
        QTest::newRow("AA with more") << "AAX" << true;
        QTest::newRow("A") << "A" << false;
        QTest::newRow("AB") << "AB" << false;
        QTest::newRow("empty") << "" << false;
    }

    void administratorCommands()
    {
        QFETCH(QString, rights);
        QFETCH(bool, passes);
        m_rights = rights;
        FakeMessages messages;
        // Two commands are dispatched below, so a refused user sees the same refusal twice.
        if (!passes) {
            messages.expect(kRightsRefusal, ui::vbOKOnly + ui::vbInformation, " Message");
            messages.expect(kRightsRefusal, ui::vbOKOnly + ui::vbInformation, " Message");
        } else {
            // With the rights in order the settings window opens without a message. The
            // timekeeping command goes on to read its settings, finds no row, as none is scripted,
            // and reports that nothing was uploaded.
            messages.expect("Data from timekeeping is not yet uploaded to payroll.", ui::vbOKOnly + ui::vbExclamation,
                            " Message");
        }
        dispatch("keyUserSettings");
        dispatch("keyUpdateTimekeepingStatus");
        QCOMPARE(m_modals, passes ? QStringList{"frmMenuSettings"} : QStringList());
        // Refused users cause no database call; the rights are checked before the settings are
        // read.
        QCOMPARE(m_calls->names(), passes ? QStringList{"proc_TIMEKEEPING_Get_Settings"} : QStringList());
    }

    void timekeepingStatus_data()
    {
        QTest::addColumn<QString>("uploaded"); // "none": no settings row
        // 0 means that the question is not expected to come up, so there is nothing to answer.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("saved");
        QTest::newRow("uploaded, Yes") << "Y" << int(ui::vbYes) << true;
        QTest::newRow("uploaded, No") << "Y" << int(ui::vbNo) << false;
        // The mark is compared with its case, unlike the rights code above: "y" is treated like
        // "N".
        QTest::newRow("lower-case y is not uploaded") << "y" << 0 << false;
        QTest::newRow("not uploaded") << "N" << 0 << false;
        QTest::newRow("no settings row") << "none" << 0 << false;
    }

    void timekeepingStatus()
    {
        QFETCH(QString, uploaded);
        QFETCH(int, answer);
        QFETCH(bool, saved);
        // Without a script the call returns no row, and the command has to take that as not
        // uploaded.
        if (uploaded != u"none")
            m_calls->script("proc_TIMEKEEPING_Get_Settings",
                            db::Rowset({{"PayrollDate", db::ColumnType::Date}, {"PeriodStart", db::ColumnType::Date},
                                        {"PeriodEnd", db::ColumnType::Date}, {"IsUploaded", db::ColumnType::Text}},
                                       {{QDate(2024, 3, 31), QDate(2024, 3, 11), QDate(2024, 3, 25), uploaded}}));
        FakeMessages messages;
        if (answer == 0) {
            messages.expect("Data from timekeeping is not yet uploaded to payroll.", ui::vbOKOnly + ui::vbExclamation,
                            " Message");
        } else {
            messages.expect("Are you sure you want to update timekeeping setting status?", 292, "Malvery", answer);
            if (saved)
                messages.expect("Timekeeping setting status has been successfully updated.",
                                ui::vbOKOnly + ui::vbInformation, " Message");
        }
        dispatch("keyUpdateTimekeepingStatus");
        const QList<RecordingCalls::Call> writes = m_calls->callsOf("proc_TIMEKEEPING_Save_Settings");
        QCOMPARE(writes.size(), saved ? 1 : 0);
        // The three dates arrive as date values and go back as MM/dd/yyyy text, unchanged in
        // meaning. The one real change is the mark, from Y to N.
        if (saved)
            QCOMPARE(writes.first().args, db::Values({"03/31/2024", "03/11/2024", "03/25/2024", "N"}));
    }

    void menuLock_data()
    {
        // The stored value decides the direction: one means locked and offers to unlock, another
        // number offers to lock. The written column holds the new state, so it is the opposite of
        // the present one.
        QTest::addColumn<QVariant>("value"); // none: no row
        QTest::addColumn<bool>("fullRights");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("written"); // the state written; "" nothing
        // Without a row there is no state to toggle, so no question is asked and nothing is
        // written.
        QTest::newRow("no row") << QVariant() << true << 0 << "";
        QTest::newRow("on: unlocked") << QVariant("1") << true << int(ui::vbYes) << "0";
        QTest::newRow("on with blanks") << QVariant(" 1 ") << true << int(ui::vbYes) << "0";
        // Compared as a number: "01" equals 1, while 2 and -1 further down count as off although
        // they are not zero.
        QTest::newRow("01 counts as on") << QVariant("01") << true << int(ui::vbYes) << "0";
        QTest::newRow("on: No") << QVariant("1") << true << int(ui::vbNo) << "";
        QTest::newRow("on, without full rights: the password is asked") << QVariant("1") << false << int(ui::vbYes)
                                                                         << "";
        // Locking is open to a user without full rights; the row above shows that unlocking is
        // not.
        QTest::newRow("off: locked") << QVariant("0") << false << int(ui::vbYes) << "1";
        QTest::newRow("2 counts as off") << QVariant("2") << false << int(ui::vbYes) << "1";
        QTest::newRow("-1 counts as off") << QVariant("-1") << false << int(ui::vbYes) << "1";
        QTest::newRow("off: No") << QVariant("0") << true << int(ui::vbNo) << "";
    }

    void menuLock()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, fullRights);
        QFETCH(int, answer);
        QFETCH(QString, written);
        gHasASRights = fullRights;
        m_calls->script("options.getValue", value.isValid() ? valueRow(value.toString()) : db::Rowset());
        // The same rule as the command's, worked out again for the expected texts: " 1 " gives 1
        // and locked, "-1" gives -1 and not locked.
        const bool locked = value.isValid() && value.toString().trimmed().toInt() == 1;
        FakeMessages messages;
        if (value.isValid())
            messages.expect(locked ? "Are you sure want to UNLOCK the menu?" : "Are you sure you want to LOCK the menu?",
                            ui::vbYesNo + ui::vbCritical, "Malvery", answer);
        // The closing message is expected only with a write, so No and an unanswered password end
        // silently.
        if (!written.isEmpty())
            messages.expect(locked ? "Menu are now UNLOCKED" : "Menu are now LOCKED", ui::vbOKOnly + ui::vbInformation,
                            "Quorvel");
        dispatch("keyMenuPassword");
        QCOMPARE(m_calls->callsOf("options.getValue").value(0).args, db::Values({"MenuPasswordStatus"}));
        const QList<RecordingCalls::Call> writes = m_calls->callsOf("PAYROLL_SAVE_MENUSTATUS");
        QCOMPARE(writes.size(), written.isEmpty() ? 0 : 1);
        if (!written.isEmpty())
            QCOMPARE(writes.first().args, db::Values({"1", "U1", written}));
        // Without full rights the unlock asks the menu password (closed here without one).
        const bool passwordAsked = locked && answer == ui::vbYes && !fullRights;
        // The closer in dispatch() shuts the password window without a password, which counts as a
        // refusal: the window was there, but the row expects nothing written.
        QCOMPARE(m_modals, passwordAsked ? QStringList{"FrmMenuPassword"} : QStringList());
    }

    void individualRun_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("gate");
        QTest::newRow("no row") << QVariant() << false;
        QTest::newRow("off") << QVariant("0") << false;
        QTest::newRow("on") << QVariant("1") << true;
    }

    void individualRun()
    {
        QFETCH(QVariant, value);
        // With the gate the dialog must not open; without it the password window must not appear.
        // The two checks at the end hold these apart.
        QFETCH(bool, gate);
        // Not entered: the individual run asks no period flag.
        useProfile(march(false, "0 0 0", "0 0 0"));
        m_calls->script("options.getValue", value.isValid() ? valueRow(value.toString()) : db::Rowset());
        dispatch("keyProcessPayrollIndividual");
        // The same kind of switch as for the full run, but here it is enough on its own: whether
        // the date was processed before plays no part.
        QCOMPARE(m_calls->callsOf("options.getValue").value(0).args, db::Values({"EnableProcessPayrollPassword"}));
        QCOMPARE(m_modals, gate ? QStringList() : QStringList{"frmProcessPayrollIndividual"});
        QCOMPARE(shown("FrmMenuPassword"), gate);
        // The code differs from that of the full run, so the password leads on to the individual
        // dialog.
        if (gate)
            QCOMPARE(host().properties("FrmMenuPassword").text("FormCode"), QString("mnuProcessPayrollIndividual"));
    }

    void sessionWindows()
    {
        dispatch("keySetCurrentHalf");
        dispatch("keyRemindComputationStatus");
        // The two windows came up one after the other, each closed by dispatch() before the next
        // command ran.
        QCOMPARE(m_modals, (QStringList{"frmSetCurrentHalf", "frmRemindComputationStatus"}));
        dispatch("keySwitchCompany");
        dispatch("keyMenuPasswordSettings");
        QVERIFY(shown("frmSelectCompany"));
        QVERIFY(shown("frmMenuPasswordSetting"));
        QCOMPARE(m_modals.size(), 2); // those two are modeless
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc file has to be included
// below because the Q_OBJECT classes are defined in this source and not in a header.
QTEST_MAIN(CommandsPeriodTest)
#include "commands_period_test.moc"
