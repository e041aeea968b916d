/*
 * Tests the move to a new payroll month, first through the window and then through the functions
 * behind it. The window tests script the profile reads and the result of the period update, act on
 * the window during its modal show, and compare messages, call order and arguments afterwards. An
 * accepted date passes validity, distance and year checks before a transaction opens; inside it
 * come sp_SetPayrollDate, the year-end procedure if the year changes, the period update and a
 * reload. The last tests call newPeriodArguments and skipsPayrollYear directly, on a profile
 * filled in by hand, to pin down the date rules case by case.
 */
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/frmsetpayrolldate.h"
#include "session/newperiod.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"

#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/progress.h"

#include <QtTest>

#include <QCheckBox>
#include <QGroupBox>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

using Profile = QHash<QString, QString>;

namespace {

const QString kSetPayrollDateTitle = QStringLiteral("Payroll Date");

// The second half of a month, entered, processed and accumulated.
Profile secondHalfOf(const QString &first, const QString &second)
{
    // AnnualYear follows the first date and AttendanceDate the second, so an empty argument
    // empties those fields too. AnnualStart and AnnualEnd stay at 2024 whatever dates are passed.
    // No bonus dates are set, which is why the period update is expected to send empty strings for
    // them.
    return {{"PayrollDate", first},        {"PayrollDate2", second},        {"PreviousDate", "12/15/2023"},
            {"PreviousDate2", "12/31/2023"}, {"IsFirstHalf", "False"},       {"IsSameHalf", "False"},
            {"DataEntryStatus", "1"},       {"DataProcessStatus", "1"},      {"AccumulationStatus", "1"},
            {"DataEntryStatus2", "1"},      {"DataProcessStatus2", "1"},     {"AccumulationStatus2", "1"},
            {"YearEndStatus", "0"},         {"AnnualYear", first},           {"AnnualStart", "01/01/2024"},
            {"AnnualEnd", "12/31/2024"},    {"AttendanceDate", second}};
}

QString md(const QDate &d)
{
    // Zero-padded like the dates the window shows, so 6/5/2024 becomes 06/05/2024 and can be
    // compared as text.
    return d.toString(QStringLiteral("MM/dd/yyyy"));
}

} // namespace

// Setting the payroll date: the proposals, the refusals and the question of distance, the
// ordinary and the year-end paths in one transaction, and what a failure leaves.
class FrmSetPayrollDateTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    TrailCalls *m_calls = nullptr;
    const QString m_name = QStringLiteral("frmSetPayrollDate");
    bool m_staleProfile = false; // the period update finds the row changed meanwhile

    ui::DateBox *box(ui::Form *form, const char *name) const { return form->findChild<ui::DateBox *>(name); }

    // Shows the window modally as the menu command does (the load reads `profiles` first, later
    // reloads take the next ones), with `act` run inside the modal show; the window must be gone
    // by the end of it.
    void open(const QList<Profile> &profiles, const std::function<void(ui::Form *)> &act)
    {
        // Scripted before the show for every test, even those that must never get this far; such
        // tests check the recorded calls instead. An empty rowset stands for an update that
        // matched no row.
        m_calls->script("company.savePeriodState", m_staleProfile ? db::Rowset() : oneRowChanged());
        // The first profile carries version 7, the next 8 and so on. The period update has to send
        // back the version it loaded, so the 7 that ends the expected argument lists comes from
        // here.
        qint64 version = 7;
        for (const Profile &p : profiles)
            m_calls->script("sp_GetCompanyProfile", profileRow(p, version++));
        modal::showModalWith(*m_host, m_name, act);
    }

    void accept(ui::Form *form, const QString &newFirst, const QString &newSecond = {})
    {
        // The first date must be set before the second, because changing it overwrites the second
        // with a proposal 15 days later. Setting the text it already shows is no change: with
        // 01/15/2025 proposed on opening, passing 01/15/2025 alone leaves the proposed 01/31/2025
        // in place.
        box(form, "dpFileValue_0")->setText(newFirst);
        if (!newSecond.isEmpty())
            box(form, "dpFileValue_1")->setText(newSecond);
        form->findChild<QPushButton *>("cmdFileValue_3")->click();
    }

private slots:
    void init()
    {
        // The flag for several companies and the loaded profile live in globals, so each test
        // starts by dropping them; otherwise a company code set by one test could turn up in the
        // arguments of the next.
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        m_calls = new TrailCalls;
        m_staleProfile = false;
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmSetPayrollDate::registerWith(*m_host);
    }

    void cleanup()
    {
        // The windows go before the area that holds them and before the call double they work
        // with.
        delete m_host;
        delete m_area;
        delete m_calls;
        gCompanySetup.release();
        gPayrollSetup.release();
    }

    void theNextMonthIsProposed_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // On opening, the first date moves on by one month and the second becomes the last day of
        // that new month, so the leap year shows here: 01/15/2024 gives 02/29/2024, 01/15/2025
        // gives 02/28/2025.
        QTest::newRow("January of a leap year") << "01/15/2024" << "02/15/2024" << "02/29/2024";
        QTest::newRow("January of a common year") << "01/15/2025" << "02/15/2025" << "02/28/2025";
        QTest::newRow("December") << "12/15/2024" << "01/15/2025" << "01/31/2025";
        QTest::newRow("a date held in short form") << "6/15/2024" << "07/15/2024" << "07/31/2024";
        QTest::newRow("no date") << "" << "--/--/----" << "--/--/----";
    }

    void theNextMonthIsProposed()
    {
        QFETCH(QString, current);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QString shownFirst, shownSecond, currentShown;
        // The stored second date is left empty on purpose: the proposal for both boxes has to come
        // from the first date alone.
        open({secondHalfOf(current, "")}, [&](ui::Form *form) {
            currentShown = box(form, "dtpFileValue_3")->text();
            shownFirst = box(form, "dpFileValue_0")->text();
            shownSecond = box(form, "dpFileValue_1")->text();
        });
        QCOMPARE(shownFirst, first);
        QCOMPARE(shownSecond, second);
        // The pattern M/d/yyyy reads 6/15/2024 as well as 01/15/2024, and md() then gives the
        // padded form the box must show. With no date there is nothing to parse, so the comparison
        // is left out.
        if (!current.isEmpty())
            QCOMPARE(currentShown, md(QDate::fromString(current, "M/d/yyyy")));
    }

    void changingTheNewFirstHalfProposesFifteenDaysLater_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        // Once the user changes the first date the rule is a plain 15 days, not the end of the
        // month, so the proposal can run into the next one: 02/15 gives 03/01 in 2024, which has a
        // February 29, and 03/02 in 2025.
        QTest::newRow("May") << "05/15/2024" << "05/30/2024";
        QTest::newRow("February of a leap year") << "02/15/2024" << "03/01/2024";
        QTest::newRow("February of a common year") << "02/15/2025" << "03/02/2025";
    }

    void changingTheNewFirstHalfProposesFifteenDaysLater()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QString shown;
        // The window opens with 04/15/2024 proposed, so each date in the table is a real change
        // and triggers the new proposal.
        open({secondHalfOf("03/15/2024", "03/31/2024")}, [&](ui::Form *form) {
            box(form, "dpFileValue_0")->setText(first);
            shown = box(form, "dpFileValue_1")->text();
        });
        QCOMPARE(shown, second);
    }

    void theWindowShowsTheStateOfThePeriod()
    {
        // The two changed flags cover both ways a flag can be off: a stored 0 and an empty value
        // must each leave the box without a tick. The year-end flag is on, so box 3 is told apart
        // from its default.
        Profile p = secondHalfOf("03/15/2024", "03/31/2024");
        p["DataProcessStatus2"] = "0";
        p["AccumulationStatus2"] = "";
        p["YearEndStatus"] = "1";
        QList<bool> ticks;
        bool secondHalf = false;
        bool accept = false;
        open({p}, [&](ui::Form *form) {
            for (int i = 0; i < 7; ++i)
                ticks << form->findChild<QCheckBox *>(QStringLiteral("chkFileValue_%1").arg(i))->isChecked();
            secondHalf = form->findChild<QRadioButton *>("OptFileValue_1")->isChecked();
            accept = form->findChild<QPushButton *>("cmdFileValue_3")->isEnabled();
        });
        // 0-2 first half, 3 year end, 4-6 second half.
        QCOMPARE(ticks, QList<bool>({true, true, true, true, true, false, false}));
        QVERIFY(secondHalf);
        // Accept stays enabled although the second half is neither processed nor accumulated. In
        // these tests a month that is not fully accumulated is refused by sp_SetPayrollDate, not
        // by a disabled button.
        QVERIFY(accept);
    }

    void inTheFirstHalfOfAHalfMonthPeriodNoDateIsSet()
    {
        FakeMessages messages;
        messages.expect("You are only allowed to SET a date during the seond half.", ui::vbOKOnly, kSetPayrollDateTitle);
        Profile p = secondHalfOf("03/15/2024", "03/31/2024");
        p["IsFirstHalf"] = "True";
        // Both start as true, the opposite of what is checked, so the test cannot pass if the
        // callback never runs.
        bool acceptEnabled = true;
        bool datesEnabled = true;
        open({p}, [&](ui::Form *form) {
            acceptEnabled = form->findChild<QPushButton *>("cmdFileValue_3")->isEnabled();
            datesEnabled = form->findChild<QGroupBox *>("fmeDates")->isEnabled();
            // The message has already appeared during the load, before the callback started. A
            // QCOMPARE that fails in here returns from the callback only, which is why the other
            // checks wait until after open().
            QCOMPARE(messages.pending(), 0);
            // Each refresh reads again and says it again.
            messages.expect("You are only allowed to SET a date during the seond half.", ui::vbOKOnly, kSetPayrollDateTitle);
            form->findChild<QPushButton *>("cmdFileValue_0")->click();
        });
        QVERIFY(!acceptEnabled);
        QVERIFY(!datesEnabled);
        // One read from the load and one from the refresh button.
        QCOMPARE(m_calls->callsOf("sp_GetCompanyProfile").size(), 2);
        QVERIFY(m_calls->callsOf("sp_SetPayrollDate").isEmpty());
    }

    void theDistanceToTheNewDate_data()
    {
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("answer"); // to the question of distance; 0: no question
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("set");
        // Counted from 03/15/2024. A distance of 0 or less is refused, 1 to 39 days pass without a
        // question, and from 40 on the user is asked: 04/23/2024 is still silent, 04/24/2024 is
        // not.
        QTest::newRow("the same date") << 0 << 0 << true << false;
        QTest::newRow("an earlier date") << -31 << 0 << true << false;
        QTest::newRow("one day later") << 1 << 0 << false << true;
        QTest::newRow("39 days later") << 39 << 0 << false << true;
        QTest::newRow("40 days later, go on") << 40 << ui::vbYes << false << true;
        QTest::newRow("40 days later, stop") << 40 << ui::vbNo << false << false;
    }

    void theDistanceToTheNewDate()
    {
        QFETCH(int, days);
        QFETCH(int, answer);
        QFETCH(bool, refused);
        QFETCH(bool, set);
        FakeMessages messages;
        // A refusal shows two messages, the reason and then the general failure text. Answering No
        // to the distance question shows nothing further.
        if (refused) {
            messages.expect("Sorry, you are not allowed to set to a previous date.\n"
                            "Please contact Vantorin for more information.",
                            ui::vbInformation, kSetPayrollDateTitle);
            messages.expect("Failed to update new payroll date.", ui::vbInformation, kSetPayrollDateTitle);
        }
        if (answer)
            messages.expect("WARNING! The date you set is too far.\nDo you wish to continue setting to this date?",
                            ui::vbYesNo, kSetPayrollDateTitle, answer);
        if (set)
            messages.expect("New payroll date has been successfully updated.", ui::vbInformation, kSetPayrollDateTitle);
        const QDate current(2024, 3, 15);
        bool stayedOpen = false;
        open({secondHalfOf(md(current), "03/31/2024")}, [&](ui::Form *form) {
            accept(form, md(current.addDays(days)));
            stayedOpen = m_host->isLoaded(m_name);
        });
        // The window closes only when the date was set; after a refusal or a No it stays open for
        // another date. It has to be asked inside the callback, because open() ends with the
        // window gone in every case.
        QCOMPARE(stayedOpen, !set);
        QCOMPARE(m_calls->callsOf("sp_SetPayrollDate").size(), set ? 1 : 0);
        QCOMPARE(m_calls->callsOf("company.savePeriodState").size(), set ? 1 : 0);
    }

    void anOrdinaryChangeStartsTheNewMonthInOneTransaction()
    {
        FakeMessages messages;
        messages.expect("New payroll date has been successfully updated.", ui::vbInformation, kSetPayrollDateTitle);
        Profile after = secondHalfOf("04/15/2024", "04/30/2024");
        after["IsFirstHalf"] = "True";
        open({secondHalfOf("03/15/2024", "03/31/2024"), after}, [&](ui::Form *form) {
            // The load has already added its own profile read to the trail. Clearing it here
            // leaves just what the accept button causes.
            m_calls->trail.clear();
            accept(form, "04/15/2024", "04/30/2024");
        });
        // The profile is read again before the commit, inside the same transaction as the update
        // it has to reflect.
        QCOMPARE(m_calls->trail, QStringList({"begin", "sp_SetPayrollDate@1", "company.savePeriodState@1",
                                              "sp_GetCompanyProfile@1", "commit"}));
        // The order is the old pair of dates, the new pair, the new first date once more, then
        // YearEndStatus, AnnualYear, AnnualStart, AnnualEnd, the two bonus dates, the company code
        // and the version. In an ordinary month AnnualYear moves to the new first date and the
        // annual range stays. The company code is empty because no multi-company site is set up.
        QCOMPARE(m_calls->callsOf("company.savePeriodState").value(0).args,
                 db::Values({"03/15/2024", "03/31/2024", "04/15/2024", "04/30/2024", "04/15/2024", "0", "04/15/2024",
                             "01/01/2024", "12/31/2024", "", "", "", 7}));
        // The status bar follows the reloaded record.
        QCOMPARE(gCompanySetup->GetCurrentPayrollDateByPass(), QStringLiteral("04/15/2024"));
    }

    void aNewYearRunsTheYearEndInTheSameTransaction()
    {
        FakeMessages messages;
        // The question comes up because the new date falls in 2025 while YearEndStatus is still 0
        // for 2024. The step from 12/15/2024 to 01/15/2025 is 31 days, so no question of distance
        // comes before it.
        messages.expect("Please RUN the Year-End Procedures before entering a new PAYROLL YEAR. \n"
                        "Do you wish to run Year-End Procedures now?",
                        ui::vbYesNo, kSetPayrollDateTitle, ui::vbYes);
        messages.expect("Year-End procedure is done.", ui::vbInformation, kSetPayrollDateTitle);
        messages.expect("New payroll date has been successfully updated.", ui::vbInformation, kSetPayrollDateTitle);
        open({secondHalfOf("12/15/2024", "12/31/2024")}, [&](ui::Form *form) {
            m_calls->trail.clear();
            QCOMPARE(box(form, "dpFileValue_0")->text(), QStringLiteral("01/15/2025"));
            accept(form, "01/15/2025");
        });
        QCOMPARE(m_calls->trail, QStringList({"begin", "sp_SetPayrollDate@1", "sp_YearEndProcedure@1",
                                              "company.savePeriodState@1", "sp_GetCompanyProfile@1", "commit"}));
        // The year-end procedure gets the old payroll date, the one in the year being closed, not
        // the new one.
        QCOMPARE(m_calls->callsOf("sp_YearEndProcedure").value(0).args, db::Values({"12/15/2024"}));
        // Unlike an ordinary month, the year end sets YearEndStatus to 1, puts AnnualYear on
        // 12/31/2024, the last day of the closed year, and moves the annual range to 2025. The
        // second date is 01/31/2025, as proposed on opening, because the first date was accepted
        // unchanged.
        QCOMPARE(m_calls->callsOf("company.savePeriodState").value(0).args,
                 db::Values({"12/15/2024", "12/31/2024", "01/15/2025", "01/31/2025", "01/15/2025", "1", "12/31/2024",
                             "01/01/2025", "12/31/2025", "", "", "", 7}));
        // The progress window must not outlive the run; the failing cases below check the same.
        QVERIFY(!ui::progressWindow());
    }

    void declinedYearEndChangesNothing()
    {
        FakeMessages messages;
        messages.expect("Please RUN the Year-End Procedures before entering a new PAYROLL YEAR. \n"
                        "Do you wish to run Year-End Procedures now?",
                        ui::vbYesNo, kSetPayrollDateTitle, ui::vbNo);
        bool closed = false;
        open({secondHalfOf("12/15/2024", "12/31/2024")}, [&](ui::Form *form) {
            accept(form, "01/15/2025");
            // Declining the year end closes the window, whereas declining the question of distance
            // leaves it open. The only call on record is the read from the load, so the question
            // is settled before the database is asked to change anything.
            closed = !m_host->isLoaded(m_name);
        });
        QVERIFY(closed);
        QCOMPARE(m_calls->names(), QStringList({"sp_GetCompanyProfile"}));
    }

    void aYearAlreadyClosedTakesTheOrdinaryPath()
    {
        FakeMessages messages;
        messages.expect("New payroll date has been successfully updated.", ui::vbInformation, kSetPayrollDateTitle);
        Profile p = secondHalfOf("12/15/2024", "12/31/2024");
        // With the status at 1 and AnnualYear on the closed year, the step from December 2024 to
        // January 2025 asks no question and runs no year end.
        p["YearEndStatus"] = "1";
        p["AnnualYear"] = "12/31/2024";
        open({p}, [&](ui::Form *form) { accept(form, "01/15/2025"); });
        QVERIFY(m_calls->callsOf("sp_YearEndProcedure").isEmpty());
        const db::Values args = m_calls->callsOf("company.savePeriodState").value(0).args;
        QCOMPARE(args.value(5).toString(), QStringLiteral("1"));          // stays closed
        QCOMPARE(args.value(6).toString(), QStringLiteral("12/31/2024")); // the tax focus stays on it
    }

    void aFailingYearEndChangesNothing_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("trail");
        // The three rows fail one step later each time: at the first call, at the year-end
        // procedure, and at the period update. All of them must end in a rollback followed by a
        // profile read outside the transaction.
        QTest::newRow("month not accumulated")
            << "sp_SetPayrollDate" << "The payroll month of December 2024 is not fully accumulated." << "Payroll Date"
            << QStringList({"begin", "sp_SetPayrollDate@1", "rollback", "sp_GetCompanyProfile@0"});
        QTest::newRow("year end refused")
            << "sp_YearEndProcedure" << "Payroll data of 11/30/2024 is not accumulated." << "Quorvel"
            << QStringList({"begin", "sp_SetPayrollDate@1", "sp_YearEndProcedure@1", "rollback",
                            "sp_GetCompanyProfile@0"});
        // An update that changes no row is not an error from the database, so the code has to
        // notice it. It then calls sp_GetLastWriter, still inside the transaction, before rolling
        // back.
        QTest::newRow("profile stored meanwhile")
            << "company.savePeriodState" << "The company profile was changed by another user; reload and try again."
            << "Payroll Date"
            << QStringList({"begin", "sp_SetPayrollDate@1", "sp_YearEndProcedure@1", "company.savePeriodState@1",
                            "sp_GetLastWriter@1", "rollback", "sp_GetCompanyProfile@0"});
    }

    void aFailingYearEndChangesNothing()
    {
        QFETCH(QString, failing);
        QFETCH(QString, text);
        QFETCH(QString, title);
        QFETCH(QStringList, trail);
        FakeMessages messages;
        messages.expect("Please RUN the Year-End Procedures before entering a new PAYROLL YEAR. \n"
                        "Do you wish to run Year-End Procedures now?",
                        ui::vbYesNo, kSetPayrollDateTitle, ui::vbYes);
        messages.expect(text, ui::vbOKOnly + ui::vbExclamation, title);
        // The stale profile is produced through the empty result scripted in open(), not through a
        // failing call, so that the handling of an update without a changed row is what gets
        // tested. The other rows raise the error with its own title, which the message box must
        // show.
        if (failing == u"company.savePeriodState") {
            m_staleProfile = true; // no row changed
        } else {
            m_calls->fail(failing, text, title);
        }
        open({secondHalfOf("12/15/2024", "12/31/2024")}, [&](ui::Form *form) {
            m_calls->trail.clear();
            accept(form, "01/15/2025");
        });
        QCOMPARE(m_calls->trail, trail);
        QVERIFY(!ui::progressWindow());
        // The loaded record must still carry the old month, so nothing shown later can be based on
        // a date that was rolled back.
        QCOMPARE(gCompanySetup->PayrollDate, QStringLiteral("12/15/2024"));
    }

    void anOrdinaryFailureKeepsTheWindowOpen()
    {
        FakeMessages messages;
        messages.expect("Standing-item collections of 03/31/2024 are not posted. Please accumulate again.",
                        ui::vbOKOnly + ui::vbExclamation, kSetPayrollDateTitle);
        m_calls->fail("sp_SetPayrollDate",
                      "Standing-item collections of 03/31/2024 are not posted. Please accumulate again.", kSetPayrollDateTitle);
        bool stayedOpen = false;
        open({secondHalfOf("03/15/2024", "03/31/2024")}, [&](ui::Form *form) {
            m_calls->trail.clear();
            accept(form, "04/15/2024");
            stayedOpen = m_host->isLoaded(m_name);
        });
        // The user can correct the cause and press accept again without reopening the window. The
        // trail ends with a fresh profile read, so that next attempt starts from what is stored.
        QVERIFY(stayedOpen);
        QCOMPARE(m_calls->trail,
                 QStringList({"begin", "sp_SetPayrollDate@1", "rollback", "sp_GetCompanyProfile@0"}));
    }

    void aSkippedYearOrABadDateIsRefused_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QStringList>("texts");
        // From 12/15/2024 to 01/15/2026 is 396 days, so the question of distance comes first. Even
        // a Yes does not help: the year check that follows refuses the date, and no general
        // failure text is shown after it.
        QTest::newRow("a year skipped") << "01/15/2026" << "01/31/2026"
                                        << QStringList({"WARNING! The date you set is too far.\nDo you wish to "
                                                        "continue setting to this date?",
                                                        "A payroll year cannot be skipped."});
        QTest::newRow("no second date") << "01/15/2025" << "--/--/----"
                                        << QStringList({"The New 2nd Half Date is not a valid date.",
                                                        "Failed to update new payroll date."});
        // Both dates are valid on their own and the first is only 31 days ahead, so the order of
        // the two is the only ground for refusal. It is checked before the year-end question,
        // which is not expected here.
        QTest::newRow("second half ending before the first")
            << "01/15/2025" << "01/10/2025"
            << QStringList({"The New 2nd Half Date 01/10/2025 is before the New 1st Half Date 01/15/2025.",
                            "Failed to update new payroll date."});
        // A day that does not exist, a date typed only in part and an empty box all give the same
        // message.
        for (const char *first : {"02/30/2025", "01/1", "--/--/----"})
            QTest::newRow(qPrintable(QStringLiteral("first date %1").arg(first)))
                << first << "01/31/2025"
                << QStringList({"The New 1st Half Date is not a valid date.", "Failed to update new payroll date."});
    }

    void aSkippedYearOrABadDateIsRefused()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QStringList, texts);
        FakeMessages messages;
        // Refused the same way at every press.
        for (int press = 0; press < 2; ++press) {
            // The full set of messages is expected once for each of the two presses. Texts
            // starting with WARNING are questions and get a Yes, so the test goes on to the
            // refusal behind them; the others are plain notices.
            for (const QString &text : texts)
                messages.expect(text, text.startsWith("WARNING") ? ui::vbYesNo : ui::vbInformation, kSetPayrollDateTitle,
                                text.startsWith("WARNING") ? ui::vbYes : ui::vbOK);
        }
        open({secondHalfOf("12/15/2024", "12/31/2024")}, [&](ui::Form *form) {
            // The blank mask in the table means that nothing is typed, so the box is cleared and
            // left alone.
            box(form, "dpFileValue_0")->clear();
            if (first != u"--/--/----")
                box(form, "dpFileValue_0")->setText(first);
            // Cleared after the first date is set, because setting that date can fill in a
            // proposal here. Without this the row with no second date would be tested with a valid
            // one.
            box(form, "dpFileValue_1")->clear();
            if (second != u"--/--/----")
                box(form, "dpFileValue_1")->setText(second);
            form->findChild<QPushButton *>("cmdFileValue_3")->click();
            form->findChild<QPushButton *>("cmdFileValue_3")->click();
        });
        // Every one of these dates is refused before a database call is made; the single read is
        // the one from the load.
        QCOMPARE(m_calls->names(), QStringList({"sp_GetCompanyProfile"}));
    }

    // The period update itself, as both year-end paths and every date change write it. The 13th
    // month's dates follow a year end into the new year; a date change leaves them.
    void theNewPeriod_data()
    {
        // The rows are pairs that differ in one condition, mostly the month being entered or the
        // bonus dates, so a failing row points at the rule that changed. Only the rows with
        // yearEnd set move the annual range and the bonus dates.
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("yearEndStatus");
        QTest::addColumn<QString>("annualYear");
        QTest::addColumn<QString>("newFirst");
        QTest::addColumn<bool>("yearEnd");
        QTest::addColumn<QStringList>("bonus"); // BonusFirstDate, BonusSecondDate
        // YearEndStatus, AnnualYear, AnnualStart, AnnualEnd, BonusFirstDate, BonusSecondDate
        QTest::addColumn<QStringList>("expected");
        const QStringList coverage{"12/16/2023", "12/15/2024"};
        QTest::newRow("an ordinary month") << "05/15/2024" << "0" << "05/15/2024" << "06/15/2024" << false << coverage
                                           << QStringList({"0", "06/15/2024", "01/01/2024", "12/31/2024", "12/16/2023",
                                                           "12/15/2024"});
        // Entering December sets YearEndStatus back to 0, which opens the year for its own year
        // end. The November row below starts with the same status 1 and keeps it.
        QTest::newRow("December clears the year end") << "11/15/2024" << "1" << "11/15/2024" << "12/15/2024" << false
                                                      << coverage
                                                      << QStringList({"0", "12/15/2024", "01/01/2024", "12/31/2024",
                                                                      "12/16/2023", "12/15/2024"});
        QTest::newRow("another month keeps it") << "10/15/2024" << "1" << "10/15/2024" << "11/15/2024" << false << coverage
                                                << QStringList({"1", "11/15/2024", "01/01/2024", "12/31/2024",
                                                                "12/16/2023", "12/15/2024"});
        // After a year end AnnualYear stays on 12/31/2024 through February. Entering March, in the
        // next row, moves it to the new payroll date, while the status stays 1 in both.
        QTest::newRow("February keeps the closed year's focus")
            << "01/15/2025" << "1" << "12/31/2024" << "02/15/2025" << false << coverage
            << QStringList({"1", "12/31/2024", "01/01/2024", "12/31/2024", "12/16/2023", "12/15/2024"});
        QTest::newRow("March releases it") << "02/15/2025" << "1" << "12/31/2024" << "03/15/2025" << false << coverage
                                           << QStringList({"1", "03/15/2025", "01/01/2024", "12/31/2024", "12/16/2023",
                                                           "12/15/2024"});
        // Both bonus dates move by the same number of years, the number that brings the second one
        // into the new year. Here 12/15/2024 needs one year to reach 2025, so 12/16/2023 becomes
        // 12/16/2024 and the range keeps its length.
        QTest::newRow("the year end") << "12/15/2024" << "0" << "12/15/2024" << "01/15/2025" << true << coverage
                                      << QStringList({"1", "12/31/2024", "01/01/2025", "12/31/2025", "12/16/2024",
                                                      "12/15/2025"});
        QTest::newRow("the year end, two instalments")
            << "12/15/2024" << "0" << "12/15/2024" << "01/15/2025" << true << QStringList({"05/15/2024", "12/15/2024"})
            << QStringList({"1", "12/31/2024", "01/01/2025", "12/31/2025", "05/15/2025", "12/15/2025"});
        // The second date is already in 2025, so the shift is zero and dates entered ahead of the
        // year end are not pushed on a second time.
        QTest::newRow("the year end, dates set for the new year")
            << "12/15/2024" << "0" << "12/15/2024" << "01/15/2025" << true << QStringList({"12/16/2024", "12/15/2025"})
            << QStringList({"1", "12/31/2024", "01/01/2025", "12/31/2025", "12/16/2024", "12/15/2025"});
        // The shift is not fixed at one year: 12/15/2022 needs three to reach 2025, and 01/01/2022
        // moves by the same three.
        QTest::newRow("the year end, dates left years back")
            << "12/15/2024" << "0" << "12/15/2024" << "01/15/2025" << true << QStringList({"01/01/2022", "12/15/2022"})
            << QStringList({"1", "12/31/2024", "01/01/2025", "12/31/2025", "01/01/2025", "12/15/2025"});
        // Without a second date the first one sets the shift by its own year, and the empty one
        // stays empty.
        QTest::newRow("the year end, a start date alone")
            << "12/15/2024" << "0" << "12/15/2024" << "01/15/2025" << true << QStringList({"01/01/2024", ""})
            << QStringList({"1", "12/31/2024", "01/01/2025", "12/31/2025", "01/01/2025", ""});
        QTest::newRow("the year end, no dates") << "12/15/2024" << "0" << "12/15/2024" << "01/15/2025" << true
                                                << QStringList({"", ""})
                                                << QStringList({"1", "12/31/2024", "01/01/2025", "12/31/2025", "", ""});
        // A year later there is no February 29, so the date falls back to the last day of that
        // month instead of becoming invalid or moving into March.
        QTest::newRow("the year end, February 29") << "12/15/2024" << "0" << "12/15/2024" << "01/15/2025" << true
                                                   << QStringList({"02/29/2024", "12/15/2024"})
                                                   << QStringList({"1", "12/31/2024", "01/01/2025", "12/31/2025",
                                                                   "02/28/2025", "12/15/2025"});
    }

    void theNewPeriod()
    {
        QFETCH(QString, current);
        QFETCH(QString, yearEndStatus);
        QFETCH(QString, annualYear);
        QFETCH(QString, newFirst);
        QFETCH(bool, yearEnd);
        QFETCH(QStringList, bonus);
        QFETCH(QStringList, expected);
        // A local profile is filled in directly, so these cases need neither the window nor a
        // database read.
        clsCompanySetup profile;
        profile.PayrollDate = current;
        // Left without padding on purpose: the argument must come out as 06/30/2024, the same form
        // as the other dates.
        profile.PayrollDate2 = "6/30/2024";
        profile.YearEndStatus = yearEndStatus;
        profile.AnnualYear = annualYear;
        profile.AnnualStart = "01/01/2024";
        profile.AnnualEnd = "12/31/2024";
        profile.BonusFirstDate = bonus.at(0);
        profile.BonusSecondDate = bonus.at(1);
        const QDate first = QDate::fromString(newFirst, "MM/dd/yyyy");
        // The second date is simply 15 days after the first, for example 06/15/2024 and
        // 06/30/2024. It is passed in as given and must come back unchanged as the fourth
        // argument.
        const db::Values args = newPeriodArguments(profile, first, first.addDays(15), yearEnd);
        // The last two arguments, the company code and the version, are counted here but not
        // compared; the company code has its own test below and the window tests cover the
        // version.
        QCOMPARE(args.size(), 13);
        QCOMPARE(args.value(0).toString(), current);
        QCOMPARE(args.value(1).toString(), QStringLiteral("06/30/2024"));
        QCOMPARE(args.value(2).toString(), newFirst);
        QCOMPARE(args.value(3).toString(), md(first.addDays(15)));
        QCOMPARE(args.value(4).toString(), newFirst);
        QCOMPARE(QStringList({args.value(5).toString(), args.value(6).toString(), args.value(7).toString(),
                              args.value(8).toString(), args.value(9).toString(), args.value(10).toString()}),
                 expected);
    }

    void theNewPeriodNamesTheCompanyOfAMultiCompanySite()
    {
        // Only with this flag on is the session's company code sent, as the twelfth argument.
        // Without it the same place holds an empty string, as the window tests expect.
        gPayrollSetup->setIsMultipleCompany("1");
        gCompanyCode = "C02";
        clsCompanySetup profile;
        profile.PayrollDate = "05/15/2024";
        QCOMPARE(newPeriodArguments(profile, QDate(2024, 6, 15), QDate(2024, 6, 30), false).value(11).toString(),
                 QStringLiteral("C02"));
        // From a payroll date in 2024, a date in 2025 is the next year and allowed, while 2026
        // leaves out 2025 and counts as skipped.
        QVERIFY(!skipsPayrollYear(profile, QDate(2025, 1, 15)));
        QVERIFY(skipsPayrollYear(profile, QDate(2026, 1, 15)));
    }
};

QTEST_MAIN(FrmSetPayrollDateTest)
#include "frmsetpayrolldate_test.moc"
