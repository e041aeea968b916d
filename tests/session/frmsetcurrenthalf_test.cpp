/*
 * Works the window for switching the half through its own controls against a recording database
 * double, and checks which calls it makes, in what order and inside which transaction. A test
 * hands open() the profiles that successive reads return; the first one fills gCompanySetup before
 * the window shows, and the log is then cleared so that only the window's own calls remain. A
 * callback works the window while its modal show runs, and the main checks follow once the show
 * has ended. In the trail, @1 marks a call made between begin and commit or rollback, @0 one made
 * outside.
 */
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/frmsetcurrenthalf.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"

#include "platform/ui/formhost.h"

#include <QtTest>

#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

// Switching the active half: the refusal, both directions, and one transaction for the profile
// save and sp_UpdateComputeStatus.
class FrmSetCurrentHalfTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    TrailCalls *m_calls = nullptr;
    const QString m_name = QStringLiteral("frmSetCurrentHalf");

    QHash<QString, QString> profile(const QString &firstHalf, const QString &accumulated) const
    {
        // The stored attendance date, 06/01/2024, equals neither payroll date, so the tests can
        // tell a date written by a switch from the one that was there before.
        return {{"PayrollDate", "06/15/2024"},   {"PayrollDate2", "06/30/2024"},  {"AttendanceDate", "06/01/2024"},
                {"IsFirstHalf", firstHalf},      {"IsSameHalf", "False"},         {"DataEntryStatus", "1"},
                {"DataProcessStatus", "1"},      {"AccumulationStatus", accumulated}, {"DataEntryStatus2", "0"}};
    }

    // Loads the first profile, then shows the window modally as the menu command does, with `act`
    // run inside the modal show; the later profiles answer the reloads that follow, in order. A
    // window still on view after `act` is closed.
    void open(const QList<QHash<QString, QString>> &profiles, const std::function<void(ui::Form *)> &act)
    {
        qint64 version = 7;
        for (const auto &values : profiles)
            m_calls->script("sp_GetCompanyProfile", profileRow(values, version++));
        // Uses up the first scripted profile, so the window finds a loaded record. The log and the
        // trail are cleared after this read, not before it, which keeps it out of the expected
        // trails.
        gCompanySetup->RefreshCompany();
        m_calls->clearLog();
        m_calls->trail.clear();
        modal::showModalWith(*m_host, m_name, act);
    }

    static void choose(ui::Form *form, bool firstHalf)
    {
        // Option 0 is the first half, option 1 the second, and button 3 accepts. The click runs
        // the window's own handler at once, so the expected messages must be set up before this is
        // called.
        form->findChild<QRadioButton *>(firstHalf ? "OptFileValue_0" : "OptFileValue_1")->click();
        form->findChild<QPushButton *>("cmdFileValue_3")->click();
    }

private slots:
    void init()
    {
        // The session state and both setups are globals that outlive a test; without this a record
        // read by the previous test could still be in place.
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        m_calls = new TrailCalls;
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmSetCurrentHalf::registerWith(*m_host);
    }

    void cleanup()
    {
        // The host was built on the area, so it goes first; the call double goes last, after the
        // windows that use it.
        delete m_host;
        delete m_area;
        delete m_calls;
        gCompanySetup.release();
    }

    void theWindowShowsTheActiveHalf_data()
    {
        QTest::addColumn<QString>("isFirstHalf");
        QTest::addColumn<bool>("first");
        QTest::newRow("first") << "True" << true;
        QTest::newRow("second") << "False" << false;
        QTest::newRow("empty reads as the second") << "" << false;
    }

    void theWindowShowsTheActiveHalf()
    {
        QFETCH(QString, isFirstHalf);
        QFETCH(bool, first);
        bool firstShown = false;
        bool secondShown = false;
        QString title;
        // One profile is enough, because the window shows what gCompanySetup already holds and
        // reads nothing itself, as the empty log below confirms. The state is copied out here
        // because the window is gone by the time it is compared.
        open({profile(isFirstHalf, "1")}, [&](ui::Form *form) {
            firstShown = form->findChild<QRadioButton *>("OptFileValue_0")->isChecked();
            secondShown = form->findChild<QRadioButton *>("OptFileValue_1")->isChecked();
            title = form->frame()->windowTitle();
            m_host->unload(m_name);
        });
        QCOMPARE(firstShown, first);
        QCOMPARE(secondShown, !first);
        QCOMPARE(title, QStringLiteral("Set Payroll Month Half"));
        QVERIFY(m_calls->log().isEmpty()); // closing changes nothing
    }

    void theSecondHalfNeedsTheFirstAccumulated()
    {
        FakeMessages messages;
        messages.expect("Please accumulate data for the 1st half before proceeding to 2nd Half.", ui::vbOKOnly,
                        "Vantorin Program");
        // The first profile is the record before the show, the second answers the read made on
        // accept. That read still finds AccumulationStatus 0, so the switch stops before any
        // transaction begins.
        open({profile("True", "0"), profile("True", "0")}, [&](ui::Form *form) {
            form->findChild<QRadioButton *>("OptFileValue_1")->click();
            form->findChild<QPushButton *>("cmdFileValue_3")->click();
        });
        QVERIFY(!m_host->isLoaded(m_name));
        // The flags as stored are read; nothing is written.
        QCOMPARE(m_calls->trail, QStringList{"sp_GetCompanyProfile@0"});
        QCOMPARE(gCompanySetup->IsFirstHalf, QStringLiteral("True"));
    }

    void switchingSavesTheHalfAndItsDateThenTellsTheDatabase_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("accumulated");
        QTest::addColumn<bool>("toFirst");
        QTest::addColumn<QString>("attendance");
        QTest::addColumn<QString>("reloaded");
        QTest::addColumn<QString>("told");
        QTest::newRow("to the second half") << "True" << "1" << false << "06/30/2024" << "False"
                                            << "Current half has been SET to Second Half.";
        QTest::newRow("back to the first, unaccumulated") << "False" << "0" << true << "06/15/2024" << "True"
                                                          << "Current half has been SET to First Half.";
        // Accumulation is asked for only on the way to the second half, so the first half can be
        // accepted with status 0. Accepting the half that is already active still runs the whole
        // save and update.
        QTest::newRow("the same half again") << "True" << "0" << true << "06/15/2024" << "True"
                                             << "Current half has been SET to First Half.";
        // The text names the half the database holds after the save, not the option clicked.
        QTest::newRow("told as stored") << "True" << "1" << false << "06/30/2024" << "True"
                                        << "Current half has been SET to First Half.";
    }

    void switchingSavesTheHalfAndItsDateThenTellsTheDatabase()
    {
        QFETCH(QString, from);
        QFETCH(QString, accumulated);
        QFETCH(bool, toFirst);
        QFETCH(QString, attendance);
        QFETCH(QString, reloaded);
        QFETCH(QString, told);
        FakeMessages messages;
        messages.expect(told, ui::vbOKOnly, "Vantorin Program");
        auto after = profile(reloaded, accumulated);
        after["AttendanceDate"] = attendance;
        // The four profiles answer, in order, the read before the show, the one on accept outside
        // the transaction, the one inside it before the save, and the one after the save, whose
        // IsFirstHalf decides the wording of the message.
        open({profile(from, accumulated), profile(from, accumulated), profile(from, accumulated), after},
             [&](ui::Form *form) { choose(form, toFirst); });
        QVERIFY(!m_host->isLoaded(m_name));
        QCOMPARE(m_calls->trail, QStringList({"sp_GetCompanyProfile@0", "begin", "sp_GetCompanyProfile@1", "sp_SaveCompanyProfile@1",
                                              "sp_GetCompanyProfile@1", "sp_UpdateComputeStatus@1", "commit"}));
        const db::Values saved = m_calls->callsOf("sp_SaveCompanyProfile").value(0).args;
        // The record holds True or False while the save sends 1 or 0: a switch to the second half
        // sends 0 together with 06/30/2024.
        QCOMPARE(saved.value(saveArgument("IsFirstHalf")).toString(), toFirst ? QString("1") : QString("0"));
        QCOMPARE(saved.value(saveArgument("AttendanceDate")).toString(), attendance);
        QCOMPARE(saved.value(saveArgument("AccumulationStatus")).toString(), accumulated); // the flags stay
        QCOMPARE(m_calls->callsOf("sp_UpdateComputeStatus").value(0).args, db::Values{toFirst ? 1 : 0});
    }

    void aRefusedUpdateUndoesTheSave()
    {
        FakeMessages messages;
        messages.expect("Please accumulate data for the 1st half before proceeding to 2nd Half.",
                        ui::vbOKOnly + ui::vbExclamation, "Vantorin Program");
        // This fails after the save has already succeeded, so only the rollback can take the saved
        // half back. The text is that of the window's own refusal, but here it arrives as a
        // database error and is shown with the exclamation icon.
        m_calls->fail("sp_UpdateComputeStatus", "Please accumulate data for the 1st half before proceeding to 2nd Half.",
                      "Vantorin Program");
        bool stillOpen = false;
        auto saved = profile("False", "1");
        saved["AttendanceDate"] = "06/30/2024";
        // The fourth profile is the record as saved, read inside the transaction, and the fifth is
        // what the read after the rollback finds. Without that last read gCompanySetup would go on
        // holding the second half and 06/30/2024, which the database no longer has.
        open({profile("True", "1"), profile("True", "1"), profile("True", "1"), saved, profile("True", "1")},
             [&](ui::Form *form) {
            choose(form, false);
            stillOpen = m_host->isLoaded(m_name) && form->frame()->isVisible();
            m_host->unload(m_name);
        });
        QVERIFY(stillOpen);
        QCOMPARE(m_calls->trail, QStringList({"sp_GetCompanyProfile@0", "begin", "sp_GetCompanyProfile@1",
                                              "sp_SaveCompanyProfile@1", "sp_GetCompanyProfile@1",
                                              "sp_UpdateComputeStatus@1", "rollback",
                                              "sp_GetCompanyProfile@0"}));
        // The record is what is stored again: the first half, its date.
        QCOMPARE(gCompanySetup->IsFirstHalf, QStringLiteral("True"));
        QCOMPARE(gCompanySetup->AttendanceDate, QStringLiteral("06/01/2024"));
    }
};

// QTEST_MAIN supplies main() with the application object the widgets need. The .moc include after
// it is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(FrmSetCurrentHalfTest)
#include "frmsetcurrenthalf_test.moc"
