// The period commands through the main window's dispatcher on the real databases: accumulation of
// the first half of a half-monthly and of a monthly period from a small fixture of processed lines
// (the status bar's accumulated mark, the refused second accumulation, the overwrite question of a
// re-run half, another workstation's lock), the year end's one transaction and its backup offer,
// the 13th-month window in June and December, longevity with its cancel, the calls registered
// for the commands (processed lines of a date, time-keeping status, salary-deduction upload), and
// the flags another workstation stored after this one loaded them (the checks of the period
// commands, of the salary-deduction upload, the processed data, the adjustments and the report
// options, and the status bar's refresh).

#include "adjustments/adjustmentmath.h"
#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "main_window/commanddispatcher.h"
#include "main_window/commands.h"
#include "main_window/frmmainmdipersonnel.h"
#include "payroll_run/frmprocesspayrollindividual.h"
#include "platform/db/backup.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/cancellableprogress.h"
#include "platform/ui/frmprogresswait.h"
#include "platform/ui/progress.h"
#include "platform/ui/icons.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "session/yearend.h"
#include "support/clerksession.h"
#include "support/fakemessages.h"
#include "support/lockholder.h"
#include "support/modal.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QDialog>
#include <QLabel>
#include <QDir>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>
#include <utility>
#include <tuple>

using core::Decimal;
using db::col;
using db::ColumnType;

namespace {

// FakeMessages is scripted with these texts, so they have to be spelled as the program shows them.
// kOverwrite begins with the same sentence as kAccumulated: the short text belongs to plain
// refusals, the long one to the Yes/No question before a second accumulation.
const QString kAccumulated = QStringLiteral("WARNING! Data has already been accumulated.");
const QString kSure = QStringLiteral("Are you sure you want to accumulate payroll data?");
const QString kOverwrite = QStringLiteral("WARNING! Data has already been accumulated. Do you wish to overwrite all the "
                                          "accumulated data for the current period?");

// Stands in front of the scripted messages: the first question asked runs `meanwhile` (another
// workstation's write) before it is answered.
class SaveOnQuestion final : public ui::MessageService {
public:
    // setMessageService returns the service it replaces, which becomes m_next. The object must
    // therefore be created after the test's FakeMessages, so that questions are forwarded to the
    // script, and must go first, so that the destructor puts the script back.
    explicit SaveOnQuestion(std::function<void()> meanwhile)
        : m_meanwhile(std::move(meanwhile)), m_next(ui::setMessageService(this))
    {
    }
    ~SaveOnQuestion() override { ui::setMessageService(m_next); }
    SaveOnQuestion(const SaveOnQuestion &) = delete;
    SaveOnQuestion &operator=(const SaveOnQuestion &) = delete;

    int showMessage(const QString &prompt, int buttons, const QString &title) override
    {
        // Only a prompt beginning with "Are you sure" triggers the write; other messages pass
        // straight through. std::exchange empties m_meanwhile before the function runs, so the
        // write happens once even if a later question begins the same way.
        if (m_meanwhile && prompt.startsWith(u"Are you sure"))
            std::exchange(m_meanwhile, {})();
        // The scripted answer is fetched after the write, so the command continues from its
        // question with the other workstation's change already stored.
        return m_next->showMessage(prompt, buttons, title);
    }

private:
    std::function<void()> m_meanwhile;
    ui::MessageService *m_next;
};

} // namespace

// Each test stores a small state through the SQL helpers, reloads gCompanySetup where the command
// needs it, scripts the messages, dispatches a command key and then reads the tables back. The
// checks query the database rather than the window, except where the status bar or a form is what
// is being tested.
class CommandsPeriodDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Declared after m_db, so that it is destroyed before it if the test object goes away with
    // both still set; cleanup keeps the same order.
    std::unique_ptr<frmMainMDIPersonnel> m_window;

    // Valid only between init and cleanup, since m_db is empty outside a test.
    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }
    // Returns -1 when the query finds no row, so a missing row cannot be taken for a stored 0:
    // AccumCount of a period that was never accumulated gives -1 where the tests expect 1 or 2.
    // The single column is read by position, and "v" is only a label.
    qint64 integer(const QString &sql, const db::Values &values = {})
    {
        const db::Rowset r = d().query(sql, values, {col("v", ColumnType::Integer)});
        return r.isEmpty() ? -1 : r.integer(0, 0);
    }
    // Unlike integer, a query without a row gives zero here, the same as a stored zero. Where that
    // difference matters, count the rows first, as the salary-deduction test does.
    Decimal amount(const QString &sql, const db::Values &values = {})
    {
        const db::Rowset r = d().query(sql, values, {col("v", ColumnType::Numeric)});
        return r.isEmpty() ? Decimal() : r.amount(0, 0);
    }
    // Reads the stored row, not gCompanySetup, as six digits: entry, processing and accumulation
    // of the first half, then the same three of the second. "111000" is a first half that is
    // entered, processed and accumulated with the second half untouched.
    QString flags()
    {
        const db::Rowset r = d().query(
            "SELECT DataEntryStatus, DataProcessStatus, AccumulationStatus, DataEntryStatus2, DataProcessStatus2, "
            "AccumulationStatus2 FROM tbcCompanySetup",
            {}, QList<db::Column>(6, col("v", ColumnType::Integer)));
        QString out;
        for (int i = 0; i < 6; ++i)
            out += QString::number(r.integer(0, i));
        return out;
    }

    // Runs a command of the main window; the modal windows that come up are closed at once.
    void dispatch(const QString &key)
    {
        // A modal window runs its own event loop and would keep dispatch from returning. With an
        // interval of 0 the timer fires inside that loop as well and unloads the form that is up.
        // A test that has to click on the form calls the dispatcher directly instead, or the form
        // would be gone first.
        QTimer closer;
        closer.setInterval(0);
        connect(&closer, &QTimer::timeout, this, [this] { modal::unloadModalForm(m_window->host()); });
        closer.start();
        m_window->dispatcher().dispatch(key);
        closer.stop();
    }

    // The status pictures come in the order entry, processing, accumulation, so index 2 is the
    // accumulated mark. QStringList::value gives an empty string for a missing index, which fails
    // the comparison instead of crashing the test.
    QString accumulatedMark() const { return m_window->statusPictureKeys().value(2); }

    // `sets` goes into the SQL text as it stands, and its question marks are bound from `values`.
    // The statement leaves gCompanySetup as it was, so a caller that wants this workstation to see
    // the change calls RefreshCompany afterwards. RowVersion is raised only if the caller writes
    // it into `sets`.
    void profile(const QString &sets, const db::Values &values = {})
    {
        exec(QStringLiteral("UPDATE tbcCompanySetup SET %1").arg(sets), values);
    }

    // Gives the employee a name built from the number, so E001 is sorted as "EMPLOYEE E001, JUAN".
    // The department is the one addLine uses. ComputeLongevity is not among the columns, so the
    // longevity test sets it itself.
    void addEmployee(const QString &empnum, const char *monthRate, const QDate &employed = date(2015, 1, 5))
    {
        exec("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
             "SalarySchemeCode, DateEmployed, ReportGroupCode, DepartmentCode, YearDays) VALUES (?, ?, 'JUAN', ?, '1', ?, "
             "'M', ?, 'R', 'NUR', 0)",
             {empnum, "EMPLOYEE " + empnum, "EMPLOYEE " + empnum + ", JUAN", dec(monthRate), employed});
    }

    // The period serves as both PayrollDate and PeriodDate, and the half follows from its day: the
    // 15th is "F", any other day "S", so 31 March is stored as a second-half line. The table name
    // is spliced into the SQL because a table cannot be bound as a value.
    void addLine(const QString &table, const QString &empnum, const QDate &period, const char *code, const char *amount,
                 const QString &source = "R")
    {
        exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half, Source) "
                            "VALUES (?, ?, ?, ?, 'NUR', ?, ?, ?)")
                 .arg(table),
             {empnum, period, period, QString::fromLatin1(code), dec(amount), period.day() == 15 ? "F" : "S", source});
    }

    // Records the period as opened and accumulated once, with the same rule for the half as
    // addLine. ClosedAt is left out, and the year-end tests count the rows in which it has been
    // filled.
    void addPeriod(const QDate &period)
    {
        exec("INSERT INTO tbhPayrollPeriod (CompanyCode, PeriodDate, Half, OpenedAt, AccumulatedAt, AccumulatedBy, "
             "AccumCount) VALUES ('', ?, ?, CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, 'CLERK', 1)",
             {period, period.day() == 15 ? "F" : "S"});
    }

    // March 2025, the first half processed from two lines of E001 (the run of the half).
    void processedFirstHalf(bool monthly, bool secondHalfActive)
    {
        // A monthly payroll marks entry and processing in both halves, giving "110110", while a
        // half-monthly one gives "110000". `secondHalfActive` only moves IsFirstHalf; the lines
        // below stay dated 15 March whichever half is active.
        profile("PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = ?, IsSameHalf = ?, AnnualYear = ?, ProcessBonus = 0, "
                "DataEntryStatus = 1, DataProcessStatus = 1, AccumulationStatus = 0, DataEntryStatus2 = ?, "
                "DataProcessStatus2 = ?, AccumulationStatus2 = 0",
                {date(2025, 3, 15), date(2025, 3, 31), secondHalfActive ? 0 : 1, monthly ? 1 : 0, date(2025, 3, 15),
                 monthly ? 1 : 0, monthly ? 1 : 0});
        addEmployee("E001", "30000");
        // The two lines add up to 15577.54, the sum that periodCommandsReadTheStoredFlags later
        // uses to show that the lines were not touched.
        addLine("tbpDataMonth", "E001", date(2025, 3, 15), "001", "15000");
        addLine("tbpDataMonth", "E001", date(2025, 3, 15), "304", "577.54");
        // The row was written directly with SQL, so the loaded profile is out of date until this
        // reload; the tests compare the status bar right after it.
        gCompanySetup->RefreshCompany();
    }

    // December 2025 accumulated in both halves, its lines in the month and the year tables.
    void accumulatedDecember()
    {
        // Both halves stand at 1 in all three flags, the second half is active and YearEndStatus
        // is 0: the state from which the year end is expected to run.
        // failedYearEndLeavesTheYearOpen expects exactly these dates back after a refusal, so a
        // change here must be made there too.
        profile("PayrollDate = ?, PayrollDate2 = ?, PreviousDate = ?, PreviousDate2 = ?, AnnualYear = ?, "
                "AnnualStart = ?, AnnualEnd = ?, IsFirstHalf = 0, IsSameHalf = 0, YearEndStatus = 0, "
                "DataEntryStatus = 1, DataProcessStatus = 1, AccumulationStatus = 1, DataEntryStatus2 = 1, "
                "DataProcessStatus2 = 1, AccumulationStatus2 = 1",
                {date(2025, 12, 15), date(2025, 12, 31), date(2025, 11, 15), date(2025, 11, 30), date(2025, 12, 15),
                 date(2025, 1, 1), date(2025, 12, 31)});
        addEmployee("E007", "50000");
        // Two dates with two lines each put four rows into each of the two tables, and addPeriod
        // adds one period row per date. The year-end tests rely on these numbers: four month lines
        // kept or none, two periods closed or none.
        for (const QDate &p : {date(2025, 12, 15), date(2025, 12, 31)}) {
            for (const char *table : {"tbpDataMonth", "tbpDataYear"}) {
                addLine(QLatin1String(table), "E007", p, "001", "25000");
                addLine(QLatin1String(table), "E007", p, "304", "2284.10");
            }
            addPeriod(p);
        }
        gCompanySetup->RefreshCompany();
    }

    // The year end's copy of the databases is offered once the question is answered Yes; declined
    // here (or not possible).
    void expectBackupDeclined(FakeMessages &messages)
    {
        // Which message comes depends on whether this computer can make a backup, so the script
        // has to ask the same function as the program. Callers place this between the year-end
        // question and the result, which is where the message appears.
        if (db::canBackUp(d()))
            messages.expect("Do you want to make a backup copy of the database before the Year-End procedure?",
                            ui::vbYesNo + ui::vbQuestion, "Quorvel", ui::vbNo);
        else
            messages.expect("No backup copy of the database can be made from this computer: pg_dump was not found.",
                            ui::vbOKOnly + ui::vbInformation, "Quorvel");
    }

    // Reloads the profile first, so the strings are those of the stored row and not of the copy
    // held before the command. The order is fixed, and the expected lists in the year-end tests
    // follow it: current dates, previous dates, annual dates, year-end status, active half.
    QStringList periodDates()
    {
        clsCompanySetup &p = *gCompanySetup;
        p.RefreshCompany();
        return {p.PayrollDate, p.PayrollDate2, p.PreviousDate, p.PreviousDate2, p.AnnualYear, p.AnnualStart, p.AnnualEnd,
                p.YearEndStatus, p.IsFirstHalf};
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // Done once for the whole run, before the first session is opened; the tests below call
        // procedures by name through d().call.
        database::registerAll();
        ui::initResources();
        // init builds a new main window for every test and every data row, so any splash time
        // would be added again each time.
        frmMainMDIPersonnel::setSplashMilliseconds(0);
    }

    // Qt Test runs this before each test function and again for each data row, so no row sees the
    // database or window of the one before. The session is opened first, because the window is
    // built and shown on top of it.
    void init()
    {
        m_db = openClerkSession(); // shared: another workstation may connect
        m_window = std::make_unique<frmMainMDIPersonnel>();
        m_window->show();
    }

    // Runs after a failed test too, which is why the shared state is cleared here and not at the
    // end of a test. The folder chooser set by yearEndBackupCopy holds references to that test's
    // locals and must not outlive it. The window goes before the session objects, and the database
    // goes last.
    void cleanup()
    {
        setBackupFolderChooser({});
        m_window.reset();
        gPayrollBuild.reset();
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // Ctrl+F4 closes the active inner window, as Ctrl+W does.
    void ctrlF4ClosesTheActiveInnerWindow()
    {
        m_window->host().registerForm<ui::Form>("frmInnerWindow", ui::FormKind::MdiChild);
        QVERIFY(m_window->host().show("frmInnerWindow"));
        m_window->activateWindow();
        // Qt acts on a window shortcut only in the active window, and activation is asynchronous,
        // so the key press has to wait for it.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QVERIFY(m_window->host().isLoaded("frmInnerWindow"));
        QTest::keyClick(m_window->host().form("frmInnerWindow"), Qt::Key_F4, Qt::ControlModifier);
        // The form may be closed by a later event and not within the key press; QTRY_VERIFY keeps
        // the event loop running until the form is gone or its time is up.
        QTRY_VERIFY(!m_window->host().isLoaded("frmInnerWindow"));
    }

    // ---- accumulation ----

    void accumulationThroughTheMenu_data()
    {
        QTest::addColumn<bool>("monthly");
        QTest::addColumn<bool>("secondHalfActive");
        QTest::addColumn<QString>("date");    // the date the command sends and names
        QTest::addColumn<QString>("flagsAfter");
        // A half-monthly run marks only its own half, so "110000" becomes "111000" and the second
        // three digits stay 0.
        QTest::newRow("half-monthly, first half") << false << false << "03/15/2025" << "111000";
        // In a monthly payroll one accumulation marks both halves: "110110" becomes "111111". The
        // next row expects the same flags with the second half active, but there the messages name
        // 31 March.
        QTest::newRow("monthly, first half active") << true << false << "03/15/2025" << "111111";
        QTest::newRow("monthly, second half active") << true << true << "03/31/2025" << "111111";
    }

    void accumulationThroughTheMenu()
    {
        QFETCH(bool, monthly);
        QFETCH(bool, secondHalfActive);
        QFETCH(QString, date);
        QFETCH(QString, flagsAfter);
        processedFirstHalf(monthly, secondHalfActive);
        QCOMPARE(accumulatedMark(), QString("ico_GreenCross"));
        // What the progress window said while the database worked (after each of its calls).
        static QStringList shown;
        // The list is static so that the lambda below can use it without a capture. It therefore
        // outlives a data row and has to be emptied, or texts of the previous row would satisfy
        // the checks.
        shown.clear();
        db::setCallObserver([](qint64) {
            // The observer is called for database calls made while no progress window exists or
            // while it is hidden, so both are tested before its label is read.
            if (const ui::frmProgressWait *window = ui::progressWindow(); window && window->isVisible())
                shown << window->label()->text();
        });
        {
            // Removes the observer however the block is left, so that later database calls,
            // including those of other tests, no longer add to the list.
            const auto observed = qScopeGuard([] { db::setCallObserver(nullptr); });
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect("Data for " + date + " has been successfully accumulated.", ui::vbOKOnly, "Quorvel");
            dispatch("keyAccumulateData");
        }
        // Without this a run that never showed its progress window would reach first() on an empty
        // list.
        QVERIFY(!shown.isEmpty());
        QCOMPARE(shown.first(), "Please wait while accumulating the payroll data for " + date + "...");
        QVERIFY(!ui::progressWindow());
        // The database marked the half; the reloaded profile shows it in the status bar.
        QCOMPARE(flags(), flagsAfter);
        QCOMPARE(accumulatedMark(), QString("ico_GreenCheck"));
        // The year table receives the two lines under 15 March in all three data rows, also where
        // the command and its messages name 31 March.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?", {QDate(2025, 3, 15)}), 2);
        QCOMPARE(integer("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?", {QDate(2025, 3, 15)}), 1);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpAnnualTax WHERE Empnum = 'E001' AND TaxYear = 2025"), 2);
        // The accumulation holds an action lock while it works; a row left here would mean that it
        // was not given back.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbcActionLock"), 0);

        // A second accumulation of the accumulated half asks before it overwrites: No changes nothing,
        // Yes accumulates it again.
        const auto snapshot = [&] {
            // Gathers everything an accumulation changes that the test can compare: the count of
            // accumulations, the number of year lines, the flags and the taxable income to two
            // decimals. It is a lambda because it is evaluated once before the declined question
            // and again after it.
            return QStringList{QString::number(integer("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?",
                                                       {QDate(2025, 3, 15)})),
                               QString::number(integer("SELECT COUNT(*) FROM tbpDataYear")), flags(),
                               amount("SELECT TaxableIncome FROM tbpAnnualTax WHERE Empnum = 'E001' AND Kind = 1")
                                   .toString(2)};
        };
        const QStringList once = snapshot();
        {
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect(kOverwrite, ui::vbYesNo + ui::vbCritical, "Quorvel", ui::vbNo);
            dispatch("keyAccumulateData");
            // Both questions must really have been asked. Otherwise the unchanged snapshot below
            // could come from a command that stopped before the overwrite question.
            QCOMPARE(messages.pending(), 0);
        }
        QCOMPARE(snapshot(), once);
        {
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect(kOverwrite, ui::vbYesNo + ui::vbCritical, "Quorvel", ui::vbYes);
            messages.expect("Data for " + date + " has been successfully accumulated.", ui::vbOKOnly, "Quorvel");
            dispatch("keyAccumulateData");
            QCOMPARE(messages.pending(), 0);
        }
        // The count rises from 1 to 2 while the year table still holds two lines for the date, so
        // the second accumulation replaced the lines instead of adding them again.
        QCOMPARE(integer("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?", {QDate(2025, 3, 15)}), 2);
        QCOMPARE(flags(), flagsAfter);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpDataYear WHERE PeriodDate = ?", {QDate(2025, 3, 15)}), 2);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbcActionLock"), 0);
    }

    // A half run again after its accumulation: the accumulation asks before it overwrites the copy.
    void reaccumulationAfterARerun()
    {
        processedFirstHalf(false, false);
        {
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect("Data for 03/15/2025 has been successfully accumulated.", ui::vbOKOnly, "Quorvel");
            dispatch("keyAccumulateData");
        }
        // The run again: processed, not accumulated, one line changed.
        profile("AccumulationStatus = 0");
        // Only the month table gets the new amount. The year table still has 577.54, so the amount
        // found there later tells whether the old or the new run was accumulated.
        exec("UPDATE tbpDataMonth SET Amount = ? WHERE Code = '304'", {dec("600")});
        gCompanySetup->RefreshCompany();
        QCOMPARE(accumulatedMark(), QString("ico_GreenCross"));
        {
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect(kOverwrite, ui::vbYesNo + ui::vbCritical, "Quorvel", ui::vbNo);
            dispatch("keyAccumulateData");
        }
        // After No the half stays processed but not accumulated, and the year table keeps the
        // earlier amount. The accumulated flag was already 0 when the command was given, so the
        // question cannot depend on that flag alone; the earlier accumulation has to be noticed
        // too.
        QCOMPARE(flags(), QString("110000"));
        QCOMPARE(amount("SELECT Amount FROM tbpDataYear WHERE Code = '304'"), dec("577.54"));
        {
            FakeMessages messages;
            messages.expect(kSure, ui::vbYesNo, "Quorvel", ui::vbYes);
            messages.expect(kOverwrite, ui::vbYesNo + ui::vbCritical, "Quorvel", ui::vbYes);
            messages.expect("Data for 03/15/2025 has been successfully accumulated.", ui::vbOKOnly, "Quorvel");
            dispatch("keyAccumulateData");
        }
        QCOMPARE(flags(), QString("111000"));
        // Yes brings in the 600 of the second run, and the period's count goes to 2 although the
        // flag had been set back to 0 in between.
        QCOMPARE(amount("SELECT Amount FROM tbpDataYear WHERE Code = '304'"), dec("600"));
        QCOMPARE(integer("SELECT AccumCount FROM tbhPayrollPeriod WHERE PeriodDate = ?", {QDate(2025, 3, 15)}), 2);
    }

    void anotherWorkstationIsAccumulating()
    {
        processedFirstHalf(false, false);
        // The lock is dated ten minutes back, in UTC. The returned object is kept in a variable so
        // that it lives until the test ends.
        const auto elsewhere = holdLockElsewhere(*m_db, "ACCUMULATE", "CLERK2", "PC-2",
                                                 QDateTime::currentDateTimeUtc().addSecs(-600));
        // The holder is read back from the database and handed to the same refusalText the
        // command's message is made with, so the expected text names the stored user, computer and
        // time without the test formatting them.
        const auto holder = db::ActionLock::holder(d(), QString(), "ACCUMULATE");
        QVERIFY(holder.has_value());
        FakeMessages messages;
        messages.expect(kSure, ui::vbYesNo, "Quorvel", ui::vbYes);
        messages.expect(db::ActionLock::refusalText("Accumulation", *holder) + " Nothing was accumulated.",
                        ui::vbOKOnly + ui::vbExclamation, "Quorvel");
        dispatch("keyAccumulateData");
        // A refusal leaves the flags and the year table alone, and it must not remove the lock
        // either: after the command it still belongs to the other clerk.
        QCOMPARE(flags(), QString("110000"));
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpDataYear"), 0);
        QCOMPARE(lockHolder(), QString("CLERK2"));
    }

    // ---- the flags another workstation changed ----

    // Each period command reads the flags as stored when it is given, not as this workstation
    // loaded them: another workstation (a second connection) changes them after the load, and the
    // command refuses, asks or goes on as the stored flags say.
    void periodCommandsReadTheStoredFlags_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("loaded");  // profile columns as this workstation loads them
        QTest::addColumn<QString>("meanwhile"); // what the other workstation stores after the load
        QTest::addColumn<QString>("onForm");  // what the clerk does on the command's window
        // Each entry is split at the bars into exactly these four parts, so a message text must
        // not contain a bar itself. In the entry ending "|0|Vantorin Program|1" the buttons are 0,
        // the title is Vantorin Program and the scripted answer is 1.
        QTest::addColumn<QStringList>("messages"); // text | buttons | title | answer
        QTest::addColumn<QString>("after");   // the six flags and IsFirstHalf as stored afterwards
        // The common starting points: `first` has the first half active, processed and not
        // accumulated, `second` has the second half active with everything accumulated. Each row
        // then names only the columns that the other workstation changes.
        const QString first = QStringLiteral("IsFirstHalf = 1, DataEntryStatus = 1, DataProcessStatus = 1, "
                                             "AccumulationStatus = 0, DataEntryStatus2 = 0, DataProcessStatus2 = 0, "
                                             "AccumulationStatus2 = 0");
        const QString second = QStringLiteral("IsFirstHalf = 0, DataEntryStatus = 1, DataProcessStatus = 1, "
                                              "AccumulationStatus = 1, DataEntryStatus2 = 1, DataProcessStatus2 = 1, "
                                              "AccumulationStatus2 = 1");
        const QString overwrite = kOverwrite + "|" + QString::number(ui::vbYesNo + ui::vbCritical);
        // The loaded copy says the first half is not accumulated, which would forbid the switch;
        // the stored row says it is. Success therefore proves that the stored flags were read, and
        // the last digit of "1110000" shows the second half active.
        QTest::newRow("switch half: the first half accumulated since")
            << "keySetCurrentHalf" << first << "AccumulationStatus = 1" << "second half"
            << QStringList{"Current half has been SET to Second Half.|0|Vantorin Program|1"} << "1110000";
        // The reverse case: the loaded copy would allow the switch, the stored row forbids it.
        // replace works on a copy because `first` is const, and it leaves "AccumulationStatus2 =
        // 0" alone, since the 2 breaks the match.
        QTest::newRow("switch half: a new run took the first half back")
            << "keySetCurrentHalf" << QString(first).replace("AccumulationStatus = 0", "AccumulationStatus = 1")
            << "AccumulationStatus = 0" << "second half"
            << QStringList{"Please accumulate data for the 1st half before proceeding to 2nd Half.|0|Vantorin Program|1"}
            << "1100001";
        // The expected "1111000" reads as 111 for the first half, 100 for the second, which keeps
        // only its entry, and 0 for IsFirstHalf.
        QTest::newRow("payroll date: the second half taken back")
            << "keySetPayrollDate" << second << "DataProcessStatus2 = 0, AccumulationStatus2 = 0" << ""
            << QStringList{"WARNING! Payroll Processing is not yet done. Please process your data first.|16|Malvery|1"}
            << "1111000";
        QTest::newRow("payroll date: the first half made active again")
            << "keySetPayrollDate" << second << "IsFirstHalf = 1" << ""
            << QStringList{"Sorry, you are only allowed to set the date during the 2nd Half of the Month.|0|Vantorin "
                           "Program|1"}
            << "1111111";
        QTest::newRow("projected tax: the entry reset")
            << "keyProcessTax" << first << "DataEntryStatus = 0" << ""
            << QStringList{"WARNING! Please Enter your Data before proceeding.|16|Malvery|1"} << "0100001";
        // The answer 7 is No, so the accumulated half is left as it is. The loaded copy had it as
        // not accumulated, and a command relying on that copy would not have asked.
        QTest::newRow("13th month: the half accumulated since")
            << "keyMonth13ReportsProcess" << first << "AccumulationStatus = 1" << ""
            << QStringList{overwrite + "|Message|7"} << "1110001";
        QTest::newRow("retro: the half accumulated since")
            << "keyProcessRetro"
            << first + ", RetroStart = '2025-01-01', RetroEnd = '2025-02-28', RetroApply = '2025-03-15', RetroCount = '2'"
            << "AccumulationStatus = 1" << "start the run"
            << QStringList{"WARNING! Data is already accumulated. You are no longer allowed to make changes.|48|Malvery|1"}
            << "1110001";
        QTest::newRow("individual run: the half accumulated since")
            << "keyProcessPayrollIndividual" << first << "AccumulationStatus = 1" << "start"
            << QStringList{overwrite + "|Quorvel|7"} << "1110001";
        // The checks before the other actions on the period's data.
        QTest::newRow("salary-deduction upload: the accumulation taken back")
            << "keyUploadSalaryDeduction" << QString(first).replace("AccumulationStatus = 0", "AccumulationStatus = 1")
            << "AccumulationStatus = 0" << ""
            << QStringList{"WARNING! Please accumulate your payroll data before doing this option.|16|Malvery|1"}
            << "1100001";
        QTest::newRow("processed data: the half accumulated since")
            << "keyViewProcessedIndividual" << first << "AccumulationStatus = 1" << ""
            << QStringList{kAccumulated + "|16|Quorvel|1"} << "1110001";
        // The key is empty because this check is called directly and not through the dispatcher;
        // the test body therefore looks for this onForm text before any other case.
        QTest::newRow("adjustment's save: the half accumulated since")
            << "" << first << "AccumulationStatus = 1" << "save an adjustment"
            << QStringList{kAccumulated + "|16|Payroll Adjustments|1"} << "1110001";
        // Two messages are expected in a row, the refusal of the flag check and then the one about
        // the reports. The clerk answers both, and the flags stay as the other workstation stored
        // them.
        QTest::newRow("report options: the processing taken back")
            << "keyJournalRegular" << first << "DataProcessStatus = 0" << ""
            << QStringList{"WARNING! Payroll Processing is not yet done. Please process your data first.|16|Malvery|1",
                           "Please process your data first before viewing reports.|0|Vantorin Program|1"}
            << "1000001";
    }

    void periodCommandsReadTheStoredFlags()
    {
        QFETCH(QString, key);
        QFETCH(QString, loaded);
        QFETCH(QString, meanwhile);
        QFETCH(QString, onForm);
        QFETCH(QStringList, messages);
        QFETCH(QString, after);
        processedFirstHalf(false, false);
        gPayrollBuild = std::make_unique<clsPayrollBuild>(); // the report options' look-up lists
        profile(loaded);
        // From here on gCompanySetup holds the `loaded` state. It is deliberately not reloaded
        // after the other connection's update, so the two differ when the command starts.
        gCompanySetup->RefreshCompany(); // this workstation's copy
        std::unique_ptr<db::Db> other = m_db->connect();
        other->setContext({"JDCRUZ", ""});
        // RowVersion goes up together with the flags, as in the other places where these tests let
        // another workstation save the profile.
        other->execute(QStringLiteral("UPDATE tbcCompanySetup SET %1, RowVersion = RowVersion + 1").arg(meanwhile));

        FakeMessages fake;
        for (const QString &m : messages) {
            const QStringList part = m.split('|');
            fake.expect(part[0], part[1].toInt(), part[2], part[3].toInt());
        }
        ui::FormHost &host = m_window->host();
        if (onForm == u"save an adjustment") {
            // The check of the adjustment window's save, delete and load.
            QVERIFY(adjustments::periodRefusesAdjustment("Payroll Adjustments"));
        } else if (onForm.isEmpty()) {
            dispatch(key);
        } else {
            // The action has to be registered before the command is dispatched, because the
            // dispatch does not return while the modal form is open. The lambda may use the locals
            // by reference, since they outlive that call.
            modal::inNextModalForm(host, [&] {
                if (onForm == u"second half") {
                    ui::Form *form = host.form("frmSetCurrentHalf");
                    // The option has to be checked before the button is clicked, since the click
                    // acts on what is selected at that moment.
                    form->findChild<QRadioButton *>("OptFileValue_1")->setChecked(true);
                    form->findChild<QPushButton *>("cmdFileValue_3")->click();
                } else if (onForm == u"start the run") {
                    host.form("frmProcessPayroll")->findChild<QPushButton *>("cmdDone")->click();
                    // The run begins after Start has shown it: its refusal comes then.
                    QTRY_COMPARE(fake.pending(), 0);
                } else {
                    auto *form = qobject_cast<frmProcessPayrollIndividual *>(host.form("frmProcessPayrollIndividual"));
                    // QVERIFY inside a lambda returns only from the lambda. It keeps the null form
                    // from being used below, while the test itself goes on after the dispatch.
                    QVERIFY(form);
                    form->tickClicked(0);
                    form->findChild<QPushButton *>("cmdDone")->click();
                }
            });
            // Goes to the dispatcher directly, because the helper's timer would unload the form
            // before the lambda has worked on it.
            m_window->dispatcher().dispatch(key);
        }
        // Appends IsFirstHalf as the seventh digit, so one string compares both halves' flags and
        // the active half.
        QCOMPARE(flags() + QString::number(integer("SELECT IsFirstHalf FROM tbcCompanySetup")), after);
        // Nothing of a refused or declined run was written.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpSpecialPayroll"), 0);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpDataMonth"), 2);
        // The number of lines alone would not reveal a run that replaced them by two others; 15000
        // + 577.54 = 15577.54 shows that the amounts are the original ones.
        QCOMPARE(amount("SELECT SUM(Amount) FROM tbpDataMonth"), dec("15577.54"));
    }

    // The status bar follows what another workstation stores, through the same reload the commands
    // use; nothing is read while a modal window is up.
    void statusBarFollowsTheDatabase()
    {
        processedFirstHalf(false, false);
        QCOMPARE(m_window->statusPictureKeys(), (QStringList{"ico_RedCheck", "ico_OrangeCheck", "ico_GreenCross"}));
        std::unique_ptr<db::Db> other = m_db->connect();
        other->setContext({"JDCRUZ", ""});
        other->execute("UPDATE tbcCompanySetup SET AccumulationStatus = 1, RowVersion = RowVersion + 1");
        // The test calls the refresh itself, so it needs no waiting for the moment at which the
        // window would do it.
        m_window->refreshPeriodStatus();
        QCOMPARE(m_window->statusPictureKeys(), (QStringList{"ico_RedCheck", "ico_OrangeCheck", "ico_GreenCheck"}));
        // A new run elsewhere took the half back, and another clerk's entry reset it.
        other->execute("UPDATE tbcCompanySetup SET DataEntryStatus = 0, DataProcessStatus = 0, AccumulationStatus = 0, "
                       "RowVersion = RowVersion + 1");
        m_window->refreshPeriodStatus();
        QCOMPARE(m_window->statusPictureKeys(), (QStringList{"ico_RedCross", "ico_OrangeCross", "ico_GreenCross"}));
        // Stored without a refresh, so the window still shows the crosses while the database
        // already has entry and processing at 1. That difference is what the modal part below
        // relies on.
        other->execute("UPDATE tbcCompanySetup SET DataEntryStatus = 1, DataProcessStatus = 1, RowVersion = RowVersion + 1");
        QDialog modalWindow(m_window.get());
        modalWindow.setModal(true);
        QString duringTheModal;
        // The zero timer can fire only once exec runs its event loop, which is when the dialog is
        // modal. accept ends that loop; without it exec would not return.
        QTimer::singleShot(0, &modalWindow, [&] {
            m_window->refreshPeriodStatus();
            duringTheModal = m_window->statusPictureKeys().value(0);
            modalWindow.accept();
        });
        modalWindow.exec();
        // The refresh inside the dialog must have left the old picture in place. The next refresh,
        // after the dialog has closed, brings the check mark, so the change was put off and not
        // lost.
        QCOMPARE(duringTheModal, QString("ico_RedCross"));
        m_window->refreshPeriodStatus();
        QCOMPARE(m_window->statusPictureKeys().value(0), QString("ico_RedCheck"));
    }

    // ---- year end ----

    void yearEndInOneTransaction()
    {
        accumulatedDecember();
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to run the Year-End Procedures now?", ui::vbYesNo, "Quorvel",
                            ui::vbYes);
            expectBackupDeclined(messages);
            messages.expect("Year-End procedure is done.", ui::vbOKOnly + ui::vbInformation, "Quorvel");
            dispatch("keyCloseYear");
        }
        // The closed December dates move to the previous dates, and the current ones become 15 and
        // 31 January 2026 with the first half active. The annual range becomes the calendar year
        // 2026, while AnnualYear stands at 31 December 2025.
        QCOMPARE(periodDates(), (QStringList{"01/15/2026", "01/31/2026", "12/15/2025", "12/31/2025", "12/31/2025",
                                             "01/01/2026", "12/31/2026", "1", "True"}));
        QCOMPARE(flags(), QString("000000"));
        QCOMPARE(m_window->statusPictureKeys(), (QStringList{"ico_RedCross", "ico_OrangeCross", "ico_GreenCross"}));
        QCOMPARE(integer("SELECT COUNT(*) FROM tbhYearEnd"), 1);
        // Both December periods are closed, and the four month lines of the fixture are gone from
        // tbpDataMonth.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE ClosedAt IS NOT NULL"), 2);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpDataMonth"), 0);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbcActionLock"), 0);
        QVERIFY(m_window->isVisible());
    }

    void failedYearEndLeavesTheYearOpen()
    {
        accumulatedDecember();
        // Another workstation saves the profile while this one asks its question (after the flags
        // were read): the period update is refused after the month close and the rollover, and all
        // of it goes back.
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to run the Year-End Procedures now?", ui::vbYesNo, "Quorvel",
                            ui::vbYes);
            expectBackupDeclined(messages);
            // Under the program's name, as every message of the year end from the menu.
            // The refusal names who saved the profile meanwhile, and when.
            messages.expectAny();
            // Created after `messages`, so it stands in front of the script and is taken away
            // before it. The write runs when the year-end question is asked, before the Yes
            // reaches the command.
            SaveOnQuestion saveMeanwhile([this] {
                // Saved as CLERKB: whoever raises the profile's version is named as its writer.
                const db::CallContext mine = d().context();
                // The write uses the test's own connection under another user's name, keeping the
                // company code. The old context is put back below, so the year end itself runs as
                // the original clerk again.
                d().setContext({QStringLiteral("CLERKB"), mine.companyCode});
                {
                    db::Transaction tx(d());
                    // Only the version changes. That is enough for the year end to see that the
                    // profile is no longer the one it read, while the flags and dates stay
                    // comparable with the fixture.
                    profile("RowVersion = RowVersion + 1");
                    tx.commit();
                }
                d().setContext(mine);
            });
            dispatch("keyCloseYear");
            const FakeMessages::Message refusal = messages.shown().constLast();
            // The time between the two fixed parts varies with each run, so only the beginning and
            // the end are compared. The refusal was scripted with expectAny for the same reason,
            // and QVERIFY2 prints the actual text on failure.
            QVERIFY2(refusal.prompt.startsWith("The company profile was changed by CLERKB on ")
                         && refusal.prompt.endsWith("; reload and try again."),
                     qPrintable(refusal.prompt));
            QCOMPARE(refusal.buttons, ui::vbOKOnly + ui::vbExclamation);
            QCOMPARE(refusal.title, QStringLiteral("Quorvel"));
        }
        // These are the values accumulatedDecember stored, in the order of periodDates. Together
        // with the flags, the four month lines and the open periods below they show that no step
        // of the year end remained.
        QCOMPARE(periodDates(), (QStringList{"12/15/2025", "12/31/2025", "11/15/2025", "11/30/2025", "12/15/2025",
                                             "01/01/2025", "12/31/2025", "0", "False"}));
        QCOMPARE(flags(), QString("111111"));
        QCOMPARE(integer("SELECT COUNT(*) FROM tbhYearEnd"), 0);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbhPayrollPeriod WHERE ClosedAt IS NOT NULL"), 0);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpDataMonth"), 4);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbcActionLock"), 0);
        QVERIFY(m_window->isVisible());
    }

    void yearEndBackupCopy()
    {
        accumulatedDecember();
        // The question comes first: No leaves the year open and offers no copy.
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to run the Year-End Procedures now?", ui::vbYesNo, "Quorvel",
                            ui::vbNo);
            dispatch("keyCloseYear");
        }
        QCOMPARE(integer("SELECT COUNT(*) FROM tbhYearEnd"), 0);
        QCOMPARE(flags(), QString("111111"));
        // Placed after the declined question, so that part is also checked on a computer that
        // cannot make the copy.
        if (!db::canBackUp(d()))
            QSKIP("pg_dump is not on this computer");
        QTemporaryDir folder;
        QString proposed;
        // Replaces the folder dialog: it notes the folder the program proposes and returns the
        // temporary one. Both locals are captured by reference, and cleanup removes the chooser
        // afterwards.
        setBackupFolderChooser([&folder, &proposed](QWidget *, const QString &start) {
            proposed = start;
            return folder.path();
        });
        FakeMessages messages;
        messages.expect("Are you sure you want to run the Year-End Procedures now?", ui::vbYesNo, "Quorvel", ui::vbYes);
        messages.expect("Do you want to make a backup copy of the database before the Year-End procedure?",
                        ui::vbYesNo + ui::vbQuestion, "Quorvel", ui::vbYes);
        messages.expectAny(); // where the copy went
        messages.expect("Year-End procedure is done.", ui::vbOKOnly + ui::vbInformation, "Quorvel");
        dispatch("keyCloseYear");
        const QStringList files = QDir(folder.path()).entryList(QDir::Files);
        // The copy is one file on PostgreSQL and two on the other database. The folder is new and
        // empty, so every file in it comes from this backup.
        QCOMPARE(files.size(), d().isPostgres() ? 1 : 2);
        // The folder dialog opens where the data lives, not in the folder the program was started from.
        QCOMPARE(proposed, db::sessionFilesFolder());
        QVERIFY(!proposed.isEmpty() && QDir(proposed) != QDir::current());
        // The messages are counted from 0: the year-end question, the backup offer, the place of
        // the copy, the final message. Index 2 is therefore the one accepted with expectAny, and
        // its beginning is checked here.
        QVERIFY2(messages.shown().value(2).prompt.startsWith("The database has been copied to:\n"),
                 qPrintable(messages.shown().value(2).prompt));
        // The copy is of the year still open: the year end ran after it.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbhYearEnd"), 1);
    }

    // ---- 13th month ----

    void thirteenthMonthWindow_data()
    {
        QTest::addColumn<QDate>("payrollDate");
        QTest::addColumn<bool>("warned");
        // With the second bonus date at 15 December, this payroll date falls exactly on it and
        // passes without a warning; June lies before it and is warned.
        QTest::newRow("December, on the second bonus date") << date(2025, 12, 15) << false;
        QTest::newRow("June") << date(2025, 6, 15) << true;
    }

    void thirteenthMonthWindow()
    {
        QFETCH(QDate, payrollDate);
        QFETCH(bool, warned);
        // From the 15th, daysInMonth - 15 more days lead to the last day of the month: 15 December
        // + 16 is the 31st, 15 June + 15 is the 30th. The first half is active, entered and not
        // yet processed.
        profile("PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, IsSameHalf = 0, AnnualYear = ?, BonusCycle = 'M', "
                "BonusFirstDate = ?, BonusSecondDate = ?, ProcessBonus = 1, BonusMonths = 1, DataEntryStatus = 1, "
                "DataProcessStatus = 0, AccumulationStatus = 0",
                {payrollDate, payrollDate.addDays(payrollDate.daysInMonth() - 15), payrollDate, date(2025, 1, 1),
                 date(2025, 12, 15)});
        addEmployee("E003", "80000");
        // Fills the year up to the month before the payroll month, two halves each: 22 lines and
        // periods for December, 10 for June. In February the second date is 15 + 13, the 28th.
        for (int month = 1; month < payrollDate.month(); ++month) {
            const QDate first = date(2025, month, 15);
            for (const QDate &half : {first, first.addDays(first.daysInMonth() - 15)}) {
                addLine("tbpDataYear", "E003", half, "001", "40000");
                addPeriod(half);
            }
        }
        gCompanySetup->RefreshCompany();
        const QString sure = QStringLiteral("Are you sure you want to process 13th Month?");
        const int question = ui::vbYesNo + ui::vbQuestion;
        const QString warning = QStringLiteral("Please check your first and second bonus dates first before proceeding.\r\n"
                                               "Current payroll date should be greater than the second bonus date.\r\n"
                                               "Moreover, you can process 13th Month Pay only during the First Half of "
                                               "December.\r\n"
                                               "Do you still want to proceed?");
        FakeMessages messages;
        // The warning comes before the usual question and is answered Yes here, so both data rows
        // go on to a completed run.
        if (warned)
            messages.expect(warning, question, "Message", ui::vbYes);
        messages.expect(sure, question, "Message", ui::vbYes);
        messages.expect("Processing of 13th Month Pay has been successfully completed.", ui::vbInformation, "Message");
        dispatch("keyMonth13ReportsProcess");

        // E003's 13th month of the date; the projection base only on the unwarned road.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpSpecialPayroll WHERE Empnum = 'E003' AND Code = '505' AND "
                         "PayrollDate = ?",
                         {payrollDate}),
                 1);
        // The warned June run writes the pay but no projection row, while the December run writes
        // one for E003.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpProjected13thMonth WHERE Half = ''"), warned ? 0 : 1);
        // The half processed and not accumulated, in the status bar too.
        QCOMPARE(flags(), QString("110000"));
        QCOMPARE(m_window->statusPictureKeys().value(1), QString("ico_OrangeCheck"));
        QCOMPARE(integer("SELECT COUNT(*) FROM tbcActionLock"), 0);
    }

    // ---- longevity ----

    void longevityThroughTheMenu()
    {
        profile("PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 1, AnnualYear = ?",
                {date(2025, 3, 15), date(2025, 3, 31), date(2025, 3, 15)});
        addEmployee("E004", "40000", date(2009, 6, 1));
        // From 1 March 2010 to the payroll of 15 March 2025 are fifteen full years. The steps
        // inserted below stand at five and ten years, so a run has the third one still to add.
        exec("UPDATE tbcMaster SET LongevityDate = ?, ComputeLongevity = 1 WHERE Empnum = 'E004'", {date(2010, 3, 1)});
        exec("INSERT INTO tbpLongevityStep (Empnum, EffectivityDate, Active, Remarks, Rate) VALUES "
             "('E004', ?, 1, '', 30000), ('E004', ?, 1, '', 35000)",
             {date(2015, 3, 1), date(2020, 3, 1)});
        addEmployee("E010", "25000");
        gCompanySetup->RefreshCompany();
        const QString sure = QStringLiteral("Are you sure you want to process Longevity?");

        // Cancelled: the step the run would add and the pay are not kept.
        QTimer canceller;
        canceller.setInterval(0);
        // current() is null while no cancellable work is going on, and the timer also fires before
        // and after it, hence the test.
        connect(&canceller, &QTimer::timeout, this, [] {
            if (ui::CancellableProgress::current())
                ui::CancellableProgress::current()->cancel();
        });
        canceller.start();
        {
            FakeMessages messages;
            messages.expect(sure, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
            messages.expect("Longevity processing was cancelled; nothing was saved.", ui::vbOKOnly + ui::vbInformation,
                            "Message");
            dispatch("keyProcessLongevity");
        }
        // The timer must stop before the next run, which would otherwise be cancelled as well.
        canceller.stop();
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpLongevityPay"), 0);
        // Still the two steps of the fixture: the cancel took back the new step together with the
        // pay.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpLongevityStep"), 2);
        QCOMPARE(integer("SELECT COUNT(*) FROM tbcActionLock"), 0);

        {
            FakeMessages messages;
            messages.expect(sure, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
            messages.expect("Processing of Longevity Pay has been successfully completed.",
                            ui::vbOKOnly + ui::vbInformation, "Message");
            dispatch("keyProcessLongevity");
        }
        // The expected 6000 equals 15 percent of E004's month rate of 40000.
        QCOMPARE(amount("SELECT Amount FROM tbpLongevityPay WHERE Empnum = 'E004' AND PayrollDate = ?", {date(2025, 3, 15)}),
                 dec("6000"));
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpLongevityStep"), 3);

        // Nobody flagged: no success message.
        exec("UPDATE tbcMaster SET ComputeLongevity = 0");
        FakeMessages messages;
        messages.expect(sure, ui::vbYesNo + ui::vbQuestion, "Message", ui::vbYes);
        messages.expect("There are no employee to process.", ui::vbOKOnly + ui::vbInformation, " Message");
        dispatch("keyProcessLongevity");
        // The pay that the previous run had stored is gone as well, so a run that finds nobody
        // flagged still clears the earlier result.
        QCOMPARE(integer("SELECT COUNT(*) FROM tbpLongevityPay"), 0);
    }

    // ---- the calls registered for the commands ----

    void processPayrollAsksThePasswordForAProcessedDate()
    {
        processedFirstHalf(false, false);
        exec("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ENABLEPROCESSPAYROLLPASSWORD'");
        dispatch("keyProcessPayroll");
        // The helper unloads modal forms only, and the password form is still loaded after it, so
        // it can be examined here and has to be unloaded by the test.
        QVERIFY(m_window->host().isLoaded("FrmMenuPassword"));
        QCOMPARE(m_window->host().properties("FrmMenuPassword").text("FormCode"), QString("mnuProcessPayroll"));
        m_window->host().unload("FrmMenuPassword");

        // A date never processed opens the run dialog without the password.
        exec("DELETE FROM tbpDataMonth");
        FakeMessages messages;
        // Closed without a run.
        messages.expect("Processing has been cancelled.", ui::vbInformation, "Processing...");
        dispatch("keyProcessPayroll");
        QVERIFY(!m_window->host().isLoaded("FrmMenuPassword"));
        // The form's properties can still be read although the dialog was closed during the
        // dispatch.
        QCOMPARE(m_window->host().properties("frmProcessPayroll").text("Mode"), QString("0"));
    }

    void timekeepingStatusIsSavedForTheCompany()
    {
        exec("UPDATE tbcTimekeepingSettings SET PayrollDate = ?, PeriodStart = ?, PeriodEnd = ?, IsUploaded = 'Y'",
             {date(2025, 3, 31), date(2025, 3, 11), date(2025, 3, 25)});
        // A dispatcher of its own takes the commands with services chosen by this test, here the
        // rights code "AA", and the window's dispatcher is left as it is.
        CommandDispatcher dispatcher;
        CommandServices services;
        services.rightsCode = [] { return QStringLiteral("AA"); };
        registerCommands(dispatcher, m_window->host(), services);
        FakeMessages messages;
        messages.expect("Are you sure you want to update timekeeping setting status?", 292, "Malvery", ui::vbYes);
        messages.expect("Timekeeping setting status has been successfully updated.", ui::vbOKOnly + ui::vbInformation,
                        " Message");
        dispatcher.dispatch("keyUpdateTimekeepingStatus");
        const db::Rowset row = d().query("SELECT PayrollDate, PeriodStart, PeriodEnd, IsUploaded, UpdatedBy FROM "
                                         "tbcTimekeepingSettings",
                                         {},
                                         {col("a", ColumnType::Date), col("b", ColumnType::Date), col("c", ColumnType::Date),
                                          col("d"), col("e")});
        QCOMPARE(row.size(), 1);
        // The three dates come back as they were stored, although the command saves the whole
        // settings row; only IsUploaded turns from Y to N, and the clerk is entered as the writer.
        QCOMPARE(row.date(0, 0), date(2025, 3, 31));
        QCOMPARE(row.date(0, 1), date(2025, 3, 11));
        QCOMPARE(row.date(0, 2), date(2025, 3, 25));
        QCOMPARE(row.text(0, 3), QString("N"));
        QCOMPARE(row.text(0, 4), QString("CLERK"));
        QVERIFY_THROWS_EXCEPTION(db::DbError, d().call("proc_TIMEKEEPING_Save_Settings", {"03/31/2025", "", "", "X"}));
    }

    // The salary deductions of a date handed over: what the payroll collected, spread over the
    // account rows oldest discharge first (no discharge date last), one upload row per account row
    // even where receivables share an AccountNum. The run is changed between the two uploads: the
    // second gives each row of the first back to its own receivable and writes again.
    // Each account row: RefNum, AccountNum, balance, amount to deduct, discharge date, then the
    // upload amount and the balance after the first upload and after the second ("0": no row).
    void salaryDeductionUpload_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QString>("collected1");
        QTest::addColumn<QString>("collected2");
        // In the first upload 1500 covers the 1000 of R1 and leaves 500 of the 800 wanted for R2,
        // whose balance falls to 300. In the second 1800 covers both in full.
        QTest::newRow("an account each")
            << QList<QStringList>{{"R1", "A-100", "5000", "1000", "2024-11-02", "1000", "4000", "1000", "4000"},
                                  {"R2", "A-200", "800", "800", "2025-01-20", "500", "300", "800", "0"}}
            << "1500" << "1800";
        // The second upload spreads 1850.35 as 1000.35 for R1, 800 for R2 and the remaining 50 for
        // R3. R1 and R2 share A-100 but keep separate rows and balances, so the account number
        // cannot serve as the key.
        QTest::newRow("two receivables on one account")
            << QList<QStringList>{{"R1", "A-100", "5000.10", "1000.35", "2024-11-02", "1000.35", "3999.75", "1000.35",
                                   "3999.75"},
                                  {"R2", "A-100", "800", "800", "2025-01-20", "500", "300", "800", "0"},
                                  {"R3", "A-200", "100", "100", "2025-02-01", "0", "100", "50", "50"}}
            << "1500.35" << "1850.35";
        // R3 has no discharge date and comes last. With 1500 it gets the 200 left after 300 and
        // 1000. With 1000 nothing is left for it, so its upload row disappears and its balance
        // returns from 250.25 to 450.25.
        QTest::newRow("no account numbers")
            << QList<QStringList>{{"R1", "", "300", "300", "2024-12-01", "300", "0", "300", "0"},
                                  {"R2", "", "1200.50", "1000", "2025-01-05", "1000", "200.50", "700", "500.50"},
                                  {"R3", "", "450.25", "450.25", "", "200", "250.25", "0", "450.25"}}
            << "1500" << "1000";
    }

    void salaryDeductionUpload()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QString, collected1);
        QFETCH(QString, collected2);
        // Dereferences the parsed value without a check, so the amounts in the data rows have to
        // be valid decimal texts.
        const auto money = [](const QString &text) { return *Decimal::parse(text); };
        addEmployee("E001", "30000");
        const QDate payday = date(2025, 3, 31);
        for (const QStringList &row : rows) {
            // An empty text gives an invalid QDate, which both inserts below store as a null
            // discharge date.
            const QDate discharged = QDate::fromString(row[4], Qt::ISODate);
            exec("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, AccountNum, Balance, DcrDate) VALUES "
                 "('E001', 'H1', 'I1', ?, ?, ?, ?)",
                 {row[0], row[1], money(row[2]), discharged.isValid() ? QVariant(discharged) : QVariant()});
            exec("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, AccountNum, Receivable, PayrollDate, "
                 "DcrDate, AmountToDeduct) VALUES ('E001', 'H1', 'I1', ?, ?, ?, ?, ?, ?)",
                 {row[0], row[1], money(row[2]), payday,
                  discharged.isValid() ? QVariant(discharged) : QVariant(), money(row[3])});
        }
        // The collected total is one line of code 320 in the year table. The second pass changes
        // its amount in place, so the two uploads see different totals for the same date.
        addLine("tbpDataYear", "E001", payday, "320", collected1.toLatin1().constData());
        for (int upload = 0; upload < 2; ++upload) {
            if (upload == 1)
                exec("UPDATE tbpDataYear SET Amount = ? WHERE Empnum = 'E001' AND Code = '320'",
                     {money(collected2)});
            d().call("sp_LoadSalaryDeductionToTOVIK", {"03/31/2025", "CLERK"});
            int uploaded = 0;
            for (const QStringList &row : rows) {
                const QString ref = row[0];
                // Each upload has a pair of columns in the row: amount and balance at 5 and 6 for
                // the first, 7 and 8 for the second, hence the steps of two.
                const Decimal handed = money(row[5 + 2 * upload]);
                // Exactly one row per receivable also after the second upload, which shows that
                // the first upload's rows were replaced. An expected amount of 0 means no row at
                // all.
                QCOMPARE(integer("SELECT COUNT(*) FROM tbhSalaryDeductionUpload WHERE RefNum = ?", {ref}),
                         handed == Decimal() ? 0 : 1);
                if (handed != Decimal()) {
                    ++uploaded;
                    // All key parts stand in the condition, so an amount written under the wrong
                    // account or user is not found and reads as zero, which differs from the
                    // expected amount.
                    QCOMPARE(amount("SELECT Amount FROM tbhSalaryDeductionUpload WHERE RefNum = ? AND AccountNum = ? AND "
                                    "HospNum = 'H1' AND IDNum = 'I1' AND UploadedBy = 'CLERK'",
                                    {ref, row[1]}),
                             handed);
                }
                QCOMPARE(amount("SELECT Balance FROM tbpHospitalReceivable WHERE RefNum = ?", {ref}),
                         money(row[6 + 2 * upload]));
            }
            // The total catches rows that belong to none of the listed receivables, which the
            // checks by RefNum would not see.
            QCOMPARE(integer("SELECT COUNT(*) FROM tbhSalaryDeductionUpload"), uploaded);
        }
    }

private:
    // Gives an empty string when nobody holds the lock, so a comparison with a clerk's name fails
    // in that case instead of reading an empty optional.
    QString lockHolder()
    {
        const auto holder = db::ActionLock::holder(d(), QString(), "ACCUMULATE");
        return holder ? holder->heldBy : QString();
    }
};

// Supplies main with the application object the widgets need. The class has Q_OBJECT and is
// defined in a .cpp file, so the generated .moc has to be included after it.
QTEST_MAIN(CommandsPeriodDbTest)
#include "commands_period_dbtest.moc"
