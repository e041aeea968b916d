#include "database/procedures/registerall.h"
#include "database/schema/firststart.h"
#include "database/schema/migrationlist.h"
#include "main_window/frmmainmdipersonnel.h"
#include "main_window/startup.h"
#include "platform/db/calls.h"
#include "platform/login/clscurrentuser.h"
#include "platform/login/logindialog.h"
#include "platform/login/userstore.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/formhost.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/clsusersettings.h"
#include "session/components.h"
#include "session/frmselectcompany.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"
#include "support/testenv.h"
#include "support/users.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTableView>
#include <QtTest>

namespace {

using modal::onModal;

// Logs in on the login dialog; `then` runs on the next modal window (the company list).
void logIn(QObject *context, const QString &code, const QString &password, std::function<void(QDialog *)> then = {})
{
    onModal<login::LoginDialog>(context, [context, code, password, then](login::LoginDialog *d) {
        d->findChild<QLineEdit *>("txtUserCode")->setText(code);
        d->findChild<QLineEdit *>("txtPassword")->setText(password);
        QTest::keyClick(d->findChild<QLineEdit *>("txtPassword"), Qt::Key_Return);
        if (then) {
            // The company list comes up once start-up has gone on: wait for it.
            auto poll = std::make_shared<std::function<void(int)>>();
            *poll = [context, then, poll](int tries) {
                auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                if (dialog && !qobject_cast<login::LoginDialog *>(dialog)) {
                    then(dialog);
                    return;
                }
                if (tries > 500) {
                    QTest::qFail("the company list is not shown", __FILE__, __LINE__);
                    return;
                }
                QTimer::singleShot(10, context, [poll, tries] { (*poll)(tries + 1); });
            };
            QTimer::singleShot(0, context, [poll] { (*poll)(0); });
        }
    });
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    void addUser(const QString &code, const QString &rights, const QString &department)
    {
        const login::UserRecord u = testusers::userRecord(code, "Dela Cruz", "Juan", "Santos", rights, department);
        login::UserStore store(m_db->db());
        if (!store.hasUsers()) {
            login::UserRecord admin = u;
            admin.code = "ADMIN";
            store.createFirstAdministrator(admin, "Admin-pass-1");
            database::grantAllRights(m_db->db(), "ADMIN");
        }
        if (code != u"ADMIN") {
            store.addUser(u, "Klerk-pass-1", "ADMIN");
            database::grantAllRights(m_db->db(), code);
        }
    }

    // The next login is ADMIN's, who picks the first company of the list.
    void logInPickingTheFirstCompany()
    {
        logIn(this, "ADMIN", "Admin-pass-1", [](QDialog *d) {
            auto *form = d->findChild<frmSelectCompany *>();
            QVERIFY(form);
            QTest::keyClick(form->list(), Qt::Key_Return);
        });
    }

    StartupOptions options() const
    {
        StartupOptions o;
        o.settings = m_db->settings();
        o.prepareDatabases = [](db::Db &d) { return database::prepareDatabases(d); };
        o.firstAdministratorCreated = database::grantAllRights;
        return o;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        testusers::useCheapPasswordHashes();
        // A successful start remembers the connection settings: not in the user's own settings.
        testenv::useOwnSettingsFolder();
        database::registerAll();
        ui::initResources();
        frmMainMDIPersonnel::setSplashMilliseconds(0);
    }

    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        gUserSettings.release();
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        m_db->db().execute("UPDATE tbcCompanySetup SET CompanyName = 'Provincial Hospital', PayrollDate = ?, "
                           "PayrollDate2 = ?, IsFirstHalf = 1, DataEntryStatus = 1",
                           {QDate(2024, 3, 15), QDate(2024, 3, 31)});
    }

    void cleanup()
    {
        gPayrollBuild.reset();
        gCurrentUser.reset();
        gCompanySetup.release();
        m_db.reset();
    }

    void cancelledLogin()
    {
        addUser("ADMIN", "AS", "30");
        FakeMessages messages;
        messages.expect("Program has been cancelled!", 0, "Quorvel");
        onModal<login::LoginDialog>(this, [](login::LoginDialog *d) { QTest::keyClick(d, Qt::Key_Escape); });
        QVERIFY(!Main(options()));
        QVERIFY(!mainWindow());
    }

    void departmentOutsidePayrollIsRefused()
    {
        // A user of another system of the suite: the Users window gives no one such a code.
        addUser("NURSE1", "AA", "30");
        m_db->db().execute("UPDATE password.tbPasswordMain SET DepartmentID = '40' WHERE EmployeeID = 'NURSE1'");
        FakeMessages messages;
        messages.expect("Unauthorized User!", 0, "Quorvel");
        logIn(this, "NURSE1", "Klerk-pass-1");
        QVERIFY(!Main(options()));
        QVERIFY(!mainWindow());
    }

    void logInShowsTheMainWindow_data()
    {
        QTest::addColumn<QString>("rights");
        QTest::addColumn<QString>("department");
        QTest::addColumn<bool>("fullRights");
        QTest::newRow("AS payroll") << "AS" << "30" << true;
        QTest::newRow("as whole suite") << "as" << "00" << true;
        QTest::newRow("As") << "As" << "30" << true;
        QTest::newRow("AA") << "AA" << "30" << false;
    }

    void logInShowsTheMainWindow()
    {
        QFETCH(QString, rights);
        QFETCH(QString, department);
        QFETCH(bool, fullRights);
        addUser("CLERK1", rights, department);
        logIn(this, "CLERK1", "Klerk-pass-1");
        auto window = Main(options());
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(gUserCode, QString("CLERK1"));
        QCOMPARE(gUserName, QString("DELA CRUZ, JUAN S."));
        QCOMPARE(gDatabaseName, QString("PAYROLL"));
        QCOMPARE(gHasASRights, fullRights);
        QCOMPARE(db::calls().context().userCode, QString("CLERK1"));
        // Panel 1 ends with the profile's own wording, not the load's.
        QCOMPARE(window->statusPanelText(), QString("Current Period: March 15, 2024       Current User: DELA CRUZ, JUAN S."));
        QCOMPARE(window->statusPictureKeys(), (QStringList{"ico_RedCheck", "ico_OrangeCross", "ico_GreenCross"}));

        // Every later load repaints: the second half, processed.
        gCompanySetup->IsFirstHalf = "False";
        gCompanySetup->DataProcessStatus2 = "1";
        gCompanySetup->SaveCompanyProfile();
        QCOMPARE(window->statusPanelText(), QString("Current Period: March 31, 2024       Current User: DELA CRUZ, JUAN S."));
        QCOMPARE(window->statusPictureKeys(), (QStringList{"ico_RedCross", "ico_OrangeCheck", "ico_GreenCross"}));
        window->closeByProgram();
    }

    // A start that makes anything of the databases again says what before the login: here the
    // triggers that record the changes of the pay, one of them replaced by hand so that a change of a
    // rate records nothing (PostgreSQL: its function made again by CREATE OR REPLACE, which keeps the
    // comment it was made with; SQLite: the trigger dropped). The next start says nothing.
    void aStartThatMakesTheTriggersAgainSaysSo()
    {
        addUser("ADMIN", "AS", "30");
        db::Db &d = m_db->db();
        if (d.isPostgres())
            d.execute("CREATE OR REPLACE FUNCTION pay_input_change_tbcmaster_row() RETURNS trigger LANGUAGE plpgsql AS "
                      "$body$ BEGIN RETURN NULL; END $body$");
        else
            d.execute("DROP TRIGGER tbcmaster_pay_update");
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("This start changed the databases:\n\n- made again the triggers of the record of "
                                           "changes, as the run's list of inputs makes them (those the database held "
                                           "differed: %1)")
                                .arg(d.isPostgres() ? "pay_input_change_tbcmaster_row()" : "tbcmaster_pay_update"),
                            ui::vbInformation, "Quorvel");
            logIn(this, "ADMIN", "Admin-pass-1");
            auto window = Main(options());
            QVERIFY(window);
            window->closeByProgram();
        }
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        FakeMessages messages;
        logIn(this, "ADMIN", "Admin-pass-1");
        auto window = Main(options());
        QVERIFY(window);
        QVERIFY(messages.shown().isEmpty());
        window->closeByProgram();
    }

    void closeBoxAsks()
    {
        addUser("ADMIN", "AS", "30");
        logIn(this, "ADMIN", "Admin-pass-1");
        auto window = Main(options());
        QVERIFY(window);
        window->host().show("frmDateList");
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to exit?", 4, "Quorvel", ui::vbNo);
            window->close();
            QVERIFY(window->isVisible());
            QVERIFY(window->host().isLoaded("frmDateList"));
            QVERIFY(gCurrentUser);
        }
        FakeMessages messages;
        messages.expect("Are you sure you want to exit?", 4, "Quorvel", ui::vbYes);
        QSignalSpy unloaded(window.get(), &frmMainMDIPersonnel::unloaded);
        window->close();
        QCOMPARE(unloaded.size(), 1);
        QVERIFY(!window->isVisible());
        QVERIFY(!gCurrentUser);
        QVERIFY(!gPayrollBuild);
        QVERIFY(!gCompanySetup.exists());
    }

    // The exit chosen while a window waits (a dialog a form opened, with the menu still at hand):
    // the forms close first, the code that opened the dialog runs on when its wait ends and still
    // reads through the connection, and the connection goes once nothing waits any more.
    void exitWhileAWindowWaits()
    {
        addUser("ADMIN", "AS", "30");
        logIn(this, "ADMIN", "Admin-pass-1");
        auto window = Main(options());
        QVERIFY(window);
        window->host().show("frmDateList");
        QString readAfterTheWait;
        QEventLoop program; // the program's own loop
        QTimer::singleShot(0, this, [&] {
            QEventLoop dialog; // the wait on the dialog
            connect(window.get(), &frmMainMDIPersonnel::unloaded, &dialog, &QEventLoop::quit, Qt::QueuedConnection);
            QTimer::singleShot(0, window.get(), [&] { window->closeByProgram(); });
            dialog.exec();
            try {
                readAfterTheWait = db::calls().query("SELECT CompanyName FROM tbcCompanySetup").text(0, 0);
            } catch (const std::exception &e) {
                readAfterTheWait = QString::fromUtf8(e.what());
            }
            program.quit();
        });
        program.exec();
        QCOMPARE(readAfterTheWait, QString("Provincial Hospital"));
        QVERIFY(!window->host().isLoaded("frmDateList"));
        QTRY_VERIFY(!gCurrentUser);
        QVERIFY(!gPayrollBuild);
    }

    void multiCompanySite()
    {
        addUser("ADMIN", "AS", "30");
        m_db->db().execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        m_db->db().execute("INSERT INTO tbcCompanySetup (Code, CompanyName, PayrollDate, PayrollDate2, IsFirstHalf) "
                           "VALUES ('C02', 'Annex Clinic', ?, ?, 1)",
                           {QDate(2024, 4, 15), QDate(2024, 4, 30)});

        // Cancel: the program ends without showing the main window.
        logIn(this, "ADMIN", "Admin-pass-1", [](QDialog *d) {
            QVERIFY(d->findChild<frmSelectCompany *>());
            d->findChild<QPushButton *>("cmdExit")->click();
        });
        QVERIFY(!Main(options()));

        // A pick: the session works on that company and panel 1 names it.
        resetSessionState();
        gPayrollSetup.release();
        // Sorted by name: Annex Clinic, Provincial Hospital.
        logInPickingTheFirstCompany();
        auto window = Main(options());
        QVERIFY(window);
        QCOMPARE(gCompanyCode, QString("C02"));
        QCOMPARE(gCompanyName, QString("Annex Clinic"));
        QCOMPARE(gCompanySetup->PayrollDate, QString("04/15/2024"));
        QVERIFY(window->statusPanelText().startsWith("Company Selected : Annex Clinic"));
        QCOMPARE(db::calls().context().companyCode, QString("C02"));
        window->closeByProgram();
    }

    // Panel 1 of a multi-company site shows its whole text: the company's whole name (the clerk's
    // only sign of the company he works in), the period and the user. Where one line is too narrow
    // the runs of blanks give way first, then the text takes two lines; no line is cut.
    void multiCompanyStatusBar_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<int>("width"); // 0: the main window's first size
        QTest::addColumn<int>("lines");
        // The longest name the profile takes (60 characters).
        QTest::newRow("longest name at 1366 x 768")
            << "Our Lady of Perpetual Help Medical Center and Hospital, Inc." << 1366 << 1;
        QTest::newRow("44 characters at the first size") << "Annex Clinic of San Isidro Labrador Hospital" << 0 << 2;
        QTest::newRow("usual name at 1366 x 768") << "Annex Clinic Inc" << 1366 << 1;
    }

    void multiCompanyStatusBar()
    {
        QFETCH(QString, company);
        QFETCH(int, width);
        QFETCH(int, lines);
        addUser("ADMIN", "AS", "30");
        m_db->db().execute("UPDATE tbcPayrollSetup SET Value = '1' WHERE Property = 'ISMULTIPLECOMPANY'");
        m_db->db().execute("UPDATE tbcCompanySetup SET CompanyName = ?", {company});
        logInPickingTheFirstCompany();
        auto window = Main(options());
        QVERIFY(window);
        if (width > 0)
            window->resize(width, 768);
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY(window->statusPanelText().contains(company));
        auto *panel = window->findChild<QLabel *>("stbPanel1");
        QVERIFY(panel);
        const QString shown = panel->text();
        QVERIFY2(shown.startsWith("Company Selected : " + company), qPrintable(shown));
        QVERIFY2(shown.contains("Current User: " + gUserName), qPrintable(shown));
        QVERIFY2(shown.contains("Current Period : "), qPrintable(shown));
        QCOMPARE(shown.split(u'\n').size(), lines);
        for (const QString &line : shown.split(u'\n')) {
            QVERIFY2(panel->fontMetrics().horizontalAdvance(line) <= panel->contentsRect().width(),
                     qPrintable(QString("%1 of %2: %3")
                                    .arg(panel->fontMetrics().horizontalAdvance(line))
                                    .arg(panel->contentsRect().width())
                                    .arg(line)));
        }
        // The status bar is as high as its lines.
        QTRY_VERIFY(panel->contentsRect().height() >= lines * panel->fontMetrics().lineSpacing());
        window->closeByProgram();
    }

    // The display goes away under a logged-in program (a desktop logout, a dropped remote session):
    // the window system's connection ends it with exit() from inside its event loop, with a modal
    // window open. The program ends with that exit code, not with a crash in the destruction of its
    // globals, and the connection is closed on the way out (a data folder let go).
    void theDisplayGoingAwayEndsTheProgramCleanly()
    {
        addUser("ADMIN", "AS", "30");
        const db::ConnectionSettings &settings = m_db->settings();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("STARTUP_EXIT_CHILD"), QStringLiteral("1"));
        putSettingsInEnvironment(env, QStringLiteral("STARTUP_EXIT"), settings);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForFinished(120000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        if (settings.backend == db::Backend::SQLite)
            QVERIFY(!QFile::exists(QDir(settings.dataDir).filePath(QStringLiteral("quorvel.lock"))));
    }
};

// The program of theDisplayGoingAwayEndsTheProgramCleanly: logs in as ADMIN on the data its parent
// names, opens the projected-tax settings, and is ended by exit(1) inside that window's event loop,
// as the window system ends a program whose display has gone. Other exit codes tell where it
// stopped short.
static int endedByTheWindowSystem(int argc, char **argv)
{
    QApplication app(argc, argv);
    testusers::useCheapPasswordHashes();
    database::registerAll();
    ui::initResources();
    frmMainMDIPersonnel::setSplashMilliseconds(0);
    StartupOptions o;
    o.settings = settingsFromEnvironment(QStringLiteral("STARTUP_EXIT"));
    o.prepareDatabases = [](db::Db &d) { return database::prepareDatabases(d); };
    o.firstAdministratorCreated = database::grantAllRights;
    modal::MessageBoxAnswers answers; // a reminder of the start, should one come up
    QTimer::singleShot(0, &app, [] {
        auto *login = qobject_cast<login::LoginDialog *>(QApplication::activeModalWidget());
        if (!login)
            std::exit(4);
        login->findChild<QLineEdit *>("txtUserCode")->setText("ADMIN");
        login->findChild<QLineEdit *>("txtPassword")->setText("Admin-pass-1");
        QTest::keyClick(login->findChild<QLineEdit *>("txtPassword"), Qt::Key_Return);
    });
    const std::unique_ptr<frmMainMDIPersonnel> window = Main(o);
    if (!window)
        return 3;
    QTimer::singleShot(0, window.get(), [&window] {
        QTimer::singleShot(0, [] { std::exit(1); });
        window->host().showModal(QStringLiteral("frmProjectedTaxSettings"));
    });
    return QApplication::exec();
}

int PAYROLL_TEST_ENTRY(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet("STARTUP_EXIT_CHILD"))
        return endedByTheWindowSystem(argc, argv);
    QApplication app(argc, argv);
    StartupTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "startup_dbtest.moc"
