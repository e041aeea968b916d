/*
 * Plays a person at the login dialog and at the users list, then checks what the screen shows and
 * what the database holds. A test sets up its own TestDatabase, fills it through UserStore or
 * plain SQL, and points a clsCurrentUser at it with wire(). ShowMain() and exec() do not return
 * until their dialog closes, so the steps to play are handed to onModal beforehand and run while
 * the dialog is up. Message boxes are answered by FakeMessages, which has to be told of a box
 * before the step that raises it. The rules for users and passwords are tested on UserStore
 * directly, with no window.
 */
#include "database/schema/firststart.h"
#include "database/schema/migrationlist.h"
#include "platform/db/db.h"
#include "platform/login/clscurrentuser.h"
#include "platform/login/logindialog.h"
#include "platform/login/passwordhash.h"
#include "platform/login/userlistdialog.h"
#include "platform/login/userstore.h"
#include "platform/ui/windowsinview.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"
#include "support/testenv.h"
#include "support/users.h"

#include "core/dates.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <sodium.h>

using login::LoginDialog;
using login::UserRecord;
using login::UserStore;
using testusers::userRecord;

namespace {

// The title expected on the message boxes of the login dialog and of the users list alike.
const QString Title = QStringLiteral("Quorvel");
// One text for a wrong password, an unknown code, an inactive user and an empty box, so the answer
// does not tell which of them was the cause.
const QString Refused = QStringLiteral("The user code or the password is not correct.");

using modal::destroyFromOutside;
using modal::onModal;

// The type defaults to QLineEdit because most boxes here are text boxes; buttons, grids and check
// boxes name theirs, as in child<QPushButton>(d, "cmdLogin").
template <class T = QLineEdit>
T *child(QWidget *parent, const char *name)
{
    T *w = parent->findChild<T *>(QString::fromLatin1(name));
    // findChild also gives null when the name exists on a widget of another type. qFatal ends the
    // whole run, so callers use the result without a null check.
    if (!w)
        qFatal("no widget %s", name);
    return w;
}

// Replaces the whole text of the box instead of adding to it. setText emits textChanged but not
// textEdited, so a dialog that is to notice this typing cannot rely on textEdited alone.
void type(QWidget *dialog, const char *box, const QString &text)
{
    child(dialog, box)->setText(text);
}

// The administrator ADMIN (Ana Santos, password "Admin-pass-1"), who made himself.
void addAdmin(UserStore &store)
{
    // The arguments of userRecord are code, last name, first name, middle name, rights and
    // department; the empty braces leave out the middle name.
    store.addUser(userRecord(QStringLiteral("ADMIN"), QStringLiteral("Santos"), QStringLiteral("Ana"), {},
                             QStringLiteral("AS"), QStringLiteral("30")),
                  QStringLiteral("Admin-pass-1"), QStringLiteral("ADMIN"));
}

// Reads the row by SQL, past UserStore, so a test sees what is really stored: column 0 is the
// hash, column 1 the old password in plain text. An unknown code gives a rowset with no rows.
db::Rowset storedPasswords(db::Db &db, const QString &code)
{
    return db.query(QStringLiteral("SELECT Password, LegacyPassword FROM password.tbPasswordMain WHERE EmployeeID = ?"),
                    {code}, {{QStringLiteral("Password"), db::ColumnType::Text},
                             {QStringLiteral("LegacyPassword"), db::ColumnType::Text}});
}

} // namespace

// The login component against both databases: first start, logins, refusals, the users list.
class LoginTest : public QObject {
    Q_OBJECT

    // A login component pointed at `data`, preparing the databases as start-up does.
    void wire(clsCurrentUser &user, const TestDatabase &data)
    {
        user.setConnectionSettings(data.settings());
        // A test may set another callback after wire() to take the place of this one, as the
        // first-start test does to count the calls.
        user.setPrepareDatabases([](db::Db &d) { return database::prepareDatabases(d); });
        // The department code before a login. A successful login replaces it with the user's own
        // (CLERK1 of department 00 turns it into 00), while a login given up leaves 30.
        user.setPasswordDeptCode(QStringLiteral("30"));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        // Argon2 is slow by design and the tests hash many passwords. This has to come before the
        // first user is added.
        testusers::useCheapPasswordHashes();
        // Where the data is gets remembered: not in the user's own settings, nor in those of the
        // other backend's run of this test, which may run at the same time.
        testenv::useOwnSettingsFolder();
    }

    // data.migrate() is not called here as it is in the other tests: preparing the databases is
    // left to the callback that ShowMain runs. Without users the dialog opens on its first-start
    // page.
    void firstStartCreatesTheAdministrator()
    {
        TestDatabase data(true);
        clsCurrentUser user;
        wire(user, data);
        int prepared = 0;
        // Takes the place of the callback set by wire(). The count shows that the databases are
        // prepared once for the whole start, although the form is sent three times below.
        user.setPrepareDatabases([&](db::Db &d) {
            ++prepared;
            return database::prepareDatabases(d);
        });
        QStringList granted;
        // Called when the administrator's row can already be read through the connection passed
        // in. A QVERIFY that fails in a lambda leaves just the lambda, so the code would then be
        // missing from the list and the comparison after ShowMain would fail too.
        user.setFirstAdministratorCreated([&](db::Db &d, const QString &code) {
            QVERIFY(UserStore(d).user(code).has_value());
            granted << code;
        });

        FakeMessages messages;
        // Two refusals are expected for three attempts: first the passwords that differ, then the
        // short one. The third attempt goes through without a message.
        messages.expect(QStringLiteral("The two passwords are not the same."), ui::vbExclamation, Title);
        messages.expect(QStringLiteral("The password must have at least 8 characters."), ui::vbExclamation, Title);
        onModal<LoginDialog>(this, [](LoginDialog *d) {
            QCOMPARE(d->page(), LoginDialog::Page::FirstStart);
            // Typed with blanks and in lower case on purpose: the code handed to the callback and
            // the one of the logged-in user are both ADMIN.
            type(d, "txtAdminCode", QStringLiteral(" admin "));
            type(d, "txtLastname", QStringLiteral("Dela Cruz"));
            type(d, "txtFirstname", QStringLiteral("Juan"));
            type(d, "txtMiddlename", QStringLiteral("Santos"));
            type(d, "txtNewPassword", QStringLiteral("Ospital-2025"));
            type(d, "txtConfirmPassword", QStringLiteral("Ospital-2026"));
            // Enter in the last box sends the form, as the Create button does. The two passwords
            // differ in their last digit alone, and the dialog stays open for another try.
            QTest::keyClick(child(d, "txtConfirmPassword"), Qt::Key_Return);
            QVERIFY(d->isVisible());
            // Five characters, the same in both boxes: the check for equal passwords passes, so
            // the refusal comes from the minimum of 8.
            type(d, "txtNewPassword", QStringLiteral("short"));
            type(d, "txtConfirmPassword", QStringLiteral("short"));
            child<QPushButton>(d, "cmdCreate")->click();
            QVERIFY(d->isVisible());
            type(d, "txtNewPassword", QStringLiteral("Ospital-2025"));
            type(d, "txtConfirmPassword", QStringLiteral("Ospital-2025"));
            QTest::keyClick(child(d, "txtConfirmPassword"), Qt::Key_Return);
        });
        user.ShowMain();

        QVERIFY(user.Connected());
        QCOMPARE(prepared, 1);
        QCOMPARE(granted, QStringList{QStringLiteral("ADMIN")});
        QCOMPARE(user.EmployeeCode(), QStringLiteral("ADMIN"));
        // Built from last name, first name and the initial of the middle name: "Dela Cruz", "Juan"
        // and "Santos" give "Dela Cruz, Juan S."
        QCOMPARE(user.EmployeeName(), QStringLiteral("Dela Cruz, Juan S."));
        // Neither the rights nor the department was typed: the first administrator gets full
        // rights (AS) and department 30 on his own.
        QCOMPARE(user.UserRights(), QStringLiteral("AS"));
        QCOMPARE(user.PasswordDeptCode(), QStringLiteral("30"));
        // What the server and the user stand for depends on the backend: host and database user on
        // PostgreSQL; on SQLite the data folder as the server, and some user name that is not
        // empty.
        if (testenv::onPostgres()) {
            QCOMPARE(user.ServerName(), data.settings().host);
            QCOMPARE(user.UserID(), data.settings().user);
        } else {
            QCOMPARE(user.ServerName(), QDir::cleanPath(data.settings().dataDir));
            QVERIFY(!user.UserID().isEmpty());
        }
        // The connection stays open for the run, as every statement's.
        QCOMPARE(db::installedCalls(), static_cast<db::Calls *>(&user.sqlconnection()));
        // The addresses are compared: ConnectionStr() hands out the same connection object as
        // sqlconnection(), not a text.
        QCOMPARE(&user.ConnectionStr(), &user.sqlconnection());

        const db::Rowset stored = storedPasswords(user.sqlconnection(), QStringLiteral("ADMIN"));
        QCOMPARE(stored.size(), 1);
        // A hash carries a random salt, so it cannot be compared with a second hash of the same
        // password. The test looks at its prefix and then has the password verified against it.
        QVERIFY2(stored.text(0, 0).startsWith(QStringLiteral("$argon2id$")), qPrintable(stored.text(0, 0)));
        QVERIFY(login::verifyPassword(stored.text(0, 0), QStringLiteral("Ospital-2025")));
        const auto admin = UserStore(user.sqlconnection()).user(QStringLiteral("ADMIN"));
        QVERIFY(admin);
        QCOMPARE(admin->rightsCode, QStringLiteral("AS"));
        QCOMPARE(admin->departmentCode, QStringLiteral("30"));

        // Where the data is is remembered for the next start, never the password.
        const db::ConnectionSettings remembered = db::ConnectionSettings::load();
        // The settings are compared by their description, and the password is checked on its own
        // in the next line.
        QCOMPARE(remembered.describe(), user.connectionSettings().describe());
        QVERIFY(remembered.password.isEmpty());
    }

    // Creating the administrator and granting his rights succeed or fail together. If the user
    // stayed without his rights, the next start would find a user, show the login page and offer
    // no second chance to create the administrator.
    void firstAdministratorWhoseRightsFailIsNotKept()
    {
        TestDatabase data(true);
        data.migrate();
        clsCurrentUser user;
        wire(user, data);
        // Part of the rights are written before the failure: they go with the user.
        user.setFirstAdministratorCreated([](db::Db &d, const QString &code) {
            // The rights are really written before the exception, so there is something to take
            // back; throwing at once would not show that the rights go with the user.
            database::grantAllRights(d, code);
            throw std::runtime_error("The menu rights could not be granted.");
        });
        FakeMessages messages;
        messages.expect(QStringLiteral("The menu rights could not be granted."), ui::vbCritical, Title);
        onModal<LoginDialog>(this, [&](LoginDialog *d) {
            QCOMPARE(d->page(), LoginDialog::Page::FirstStart);
            type(d, "txtAdminCode", QStringLiteral("ADMIN"));
            type(d, "txtLastname", QStringLiteral("Santos"));
            type(d, "txtFirstname", QStringLiteral("Ana"));
            type(d, "txtNewPassword", QStringLiteral("Ospital-2025"));
            type(d, "txtConfirmPassword", QStringLiteral("Ospital-2025"));
            // The exception does not leave the dialog: its text is shown in a critical message box
            // and the first-start page stays open.
            child<QPushButton>(d, "cmdCreate")->click();
            QVERIFY(d->isVisible());
            // Checked while the dialog is still up: the user is gone by the time the message has
            // been answered, not just when the dialog closes.
            QVERIFY(!UserStore(data.db()).hasUsers());
            // Closes the dialog that stayed open; without it ShowMain would not return.
            QTest::keyClick(d, Qt::Key_Escape);
        });
        user.ShowMain();
        QVERIFY(!user.Connected());
        QVERIFY(!UserStore(data.db()).hasUsers());
        // The names are put into the SQL text because a table name cannot be bound as a parameter;
        // they are constants of this loop.
        for (const char *table : {"tbpPayrollUserSettings", "tbpPayrollUserRights"}) {
            const db::Rowset rows = data.db().query(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table), {},
                                                    {{QStringLiteral("Rows"), db::ColumnType::Integer}});
            QCOMPARE(rows.integer(0, 0), qint64(0));
        }
    }

    // Qt Test finds this table by its name and runs login() once for every row, with a new
    // TestDatabase each time.
    void login_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("accepted");
        // The code is accepted with a blank in front and in lower case. The password gets no such
        // help, as the row with other letter case shows.
        QTest::newRow("right password, code in lower case") << " clerk1" << "Klerk-pass-1" << true;
        QTest::newRow("wrong password") << "CLERK1" << "Klerk-pass-2" << false;
        QTest::newRow("password in other letter case") << "CLERK1" << "KLERK-PASS-1" << false;
        QTest::newRow("unknown user") << "NOBODY" << "Klerk-pass-1" << false;
        // The password is the right one, so the refusal can come from nothing but the user being
        // inactive.
        QTest::newRow("inactive user, right password") << "OLD1" << "Klerk-pass-1" << false;
        QTest::newRow("empty password") << "CLERK1" << "" << false;
        QTest::newRow("no user code") << "" << "Klerk-pass-1" << false;
    }

    void login()
    {
        QFETCH(QString, code);
        QFETCH(QString, password);
        QFETCH(bool, accepted);
        TestDatabase data(true);
        data.migrate();
        UserStore store(data.db());
        addAdmin(store);
        // Department 00 differs from the 30 set by wire(), so the check at the end shows that the
        // code comes from the user who logged in.
        store.addUser(userRecord(QStringLiteral("CLERK1"), QStringLiteral("Peña"), QStringLiteral("María"),
                                 QStringLiteral("Lopez"), QStringLiteral("AA"), QStringLiteral("00")),
                      QStringLiteral("Klerk-pass-1"), QStringLiteral("ADMIN"));
        // The last argument makes the user inactive.
        store.addUser(userRecord(QStringLiteral("OLD1"), QStringLiteral("Reyes"), QStringLiteral("Jose"), {},
                                 QStringLiteral("AA"), QStringLiteral("30"), false),
                      QStringLiteral("Klerk-pass-1"), QStringLiteral("ADMIN"));

        clsCurrentUser user;
        wire(user, data);
        // With users in the database the first-start callback must not run; if it does, the test
        // fails.
        user.setFirstAdministratorCreated([](db::Db &, const QString &) { QFAIL("no first start with users"); });
        FakeMessages messages;
        if (!accepted)
            messages.expect(Refused, ui::vbExclamation, Title);
        onModal<LoginDialog>(this, [&](LoginDialog *d) {
            QCOMPARE(d->page(), LoginDialog::Page::Login);
            type(d, "txtUserCode", code);
            type(d, "txtPassword", password);
            QTest::keyClick(child(d, "txtPassword"), Qt::Key_Return);
            // A refusal leaves the dialog open and empties the password box. Escape then ends the
            // wait in ShowMain.
            if (!accepted) {
                QVERIFY(d->isVisible());
                QVERIFY(child(d, "txtPassword")->text().isEmpty());
                QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        user.ShowMain();

        QCOMPARE(user.Connected(), accepted);
        if (!accepted) {
            // Nothing of the login is left behind: the test's connection is still the thread's.
            QCOMPARE(db::installedCalls(), static_cast<db::Calls *>(&data.db()));
            QVERIFY(user.EmployeeCode().isEmpty());
            // Without a login there is no connection to give out, and asking for one throws
            // instead of returning something unusable.
            QVERIFY_THROWS_EXCEPTION(std::logic_error, user.sqlconnection());
            return;
        }
        QCOMPARE(user.EmployeeCode(), QStringLiteral("CLERK1"));
        // Also shows that letters outside ASCII come back from the database unchanged.
        QCOMPARE(user.EmployeeName(), QStringLiteral("Peña, María L."));
        QCOMPARE(user.UserRights(), QStringLiteral("AA"));
        QCOMPARE(user.PasswordDeptCode(), QStringLiteral("00"));
        // The connection carries the code of the logged-in user in its context, in the stored
        // spelling and not as typed (" clerk1").
        QCOMPARE(user.sqlconnection().context().userCode, QStringLiteral("CLERK1"));
    }

    // The code and the password are both right, so a login that went through by mistake would
    // show: Escape alone makes the difference.
    void escapeGivesUp()
    {
        TestDatabase data(true);
        data.migrate();
        UserStore(data.db())
            .addUser(userRecord(QStringLiteral("ADMIN"), QStringLiteral("Santos"), QStringLiteral("Ana"), {},
                                QStringLiteral("AS"), QStringLiteral("30")),
                     QStringLiteral("Admin-pass-1"), QStringLiteral("ADMIN"));
        clsCurrentUser user;
        wire(user, data);
        onModal<LoginDialog>(this, [](LoginDialog *d) {
            type(d, "txtUserCode", QStringLiteral("ADMIN"));
            type(d, "txtPassword", QStringLiteral("Admin-pass-1"));
            QTest::keyClick(child(d, "txtPassword"), Qt::Key_Escape);
        });
        user.ShowMain();
        QVERIFY(!user.Connected());
        QCOMPARE(user.PasswordDeptCode(), QStringLiteral("30"));
    }

    void aFileIsNoDataFolder()
    {
        TestDatabase data(true);
        data.migrate();
        UserStore(data.db())
            .addUser(userRecord(QStringLiteral("ADMIN"), QStringLiteral("Santos"), QStringLiteral("Ana"), {},
                                QStringLiteral("AS"), QStringLiteral("30")),
                     QStringLiteral("Admin-pass-1"), QStringLiteral("ADMIN"));
        QTemporaryDir elsewhere;
        const QString file = elsewhere.filePath(QStringLiteral("payroll.txt"));
        // Creates an empty file; the temporary QFile closes it at the end of the statement.
        QFile(file).open(QIODevice::WriteOnly);
        clsCurrentUser user;
        wire(user, data);
        FakeMessages messages;
        messages.expect(QStringLiteral("%1 is a file, not a folder.").arg(file), ui::vbExclamation, Title);
        onModal<LoginDialog>(this, [&](LoginDialog *d) {
            // On PostgreSQL the dialog starts with the server chosen, so the data folder has to be
            // picked before its box counts. On SQLite it is chosen already.
            if (testenv::onPostgres())
                child<QRadioButton>(d, "optDataFolder")->setChecked(true);
            type(d, "txtDataFolder", file);
            type(d, "txtUserCode", QStringLiteral("ADMIN"));
            type(d, "txtPassword", QStringLiteral("Admin-pass-1"));
            // The code and the password are right, so the path is the one thing wrong. The dialog
            // stays open for another path.
            child<QPushButton>(d, "cmdLogin")->click();
            QVERIFY(d->isVisible());
            QTest::keyClick(d, Qt::Key_Escape);
        });
        user.ShowMain();
        QVERIFY(!user.Connected());
        // The refused attempt has neither removed the file nor put a folder in its place.
        QVERIFY(QFileInfo(file).isFile());
    }

    void oldPasswordsBecomeHashes()
    {
        TestDatabase data(true);
        data.migrate();
        db::Db &db = data.db();
        // Written by SQL because addUser stores a hash. The row looks like one from the older
        // system: no hash in Password, the plain text in LegacyPassword.
        db.execute(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, Password, LegacyPassword, "
                                  "DepartmentID, Right_Code1, Right_Code2, Lastname, Firstname) "
                                  "VALUES ('OLD2', '', 'plain-old', '30', 'A', 'A', 'Cruz', 'Ben')"));
        UserStore store(db);
        // The old password is compared with its letter case, and a failed login leaves the row as
        // it was: the plain text is still there for the right password.
        QVERIFY(!store.authenticate(QStringLiteral("OLD2"), QStringLiteral("plain-OLD")));
        QCOMPARE(storedPasswords(db, QStringLiteral("OLD2")).text(0, 1), QStringLiteral("plain-old"));
        // The first login that succeeds converts the row: the hash is written and the plain text
        // is emptied.
        QVERIFY(store.authenticate(QStringLiteral("OLD2"), QStringLiteral("plain-old")));
        db::Rowset stored = storedPasswords(db, QStringLiteral("OLD2"));
        QVERIFY(stored.text(0, 0).startsWith(QStringLiteral("$argon2id$")));
        // QString compares null and empty as equal, so the column may hold either.
        QCOMPARE(stored.text(0, 1), QString());
        // The plain text is gone by now, so this login can pass on the new hash alone.
        QVERIFY(store.authenticate(QStringLiteral("old2"), QStringLiteral("plain-old")));

        // A hash made with weaker limits is made again at the next login.
        QVERIFY(sodium_init() >= 0);
        // crypto_pwhash_STRBYTES counts the terminating zero as well, so the result can be read as
        // a C string.
        char weak[crypto_pwhash_STRBYTES] = {};
        // 9 is the length of "plain-old" without its terminating zero, and 1 the number of passes.
        // The limits set by useCheapPasswordHashes must differ from these, or there would be no
        // reason to make the hash again.
        QCOMPARE(crypto_pwhash_str_alg(weak, "plain-old", 9, 1, crypto_pwhash_MEMLIMIT_MIN, crypto_pwhash_ALG_ARGON2ID13),
                 0);
        db.execute(QStringLiteral("UPDATE password.tbPasswordMain SET Password = ? WHERE EmployeeID = 'OLD2'"),
                   {QString::fromLatin1(weak)});
        QVERIFY(store.authenticate(QStringLiteral("OLD2"), QStringLiteral("plain-old")));
        stored = storedPasswords(db, QStringLiteral("OLD2"));
        // The password has not changed, so a different text means that the login made a new hash;
        // the next line checks that this one meets the current limits.
        QVERIFY(stored.text(0, 0) != QString::fromLatin1(weak));
        QVERIFY(!login::passwordNeedsRehash(stored.text(0, 0)));
    }

    void userRules()
    {
        TestDatabase data(true);
        data.migrate();
        UserStore store(data.db());
        const UserRecord admin = userRecord(QStringLiteral("ADMIN"), QStringLiteral("Santos"), QStringLiteral("Ana"),
                                            {}, QStringLiteral("AS"), QStringLiteral("30"));
        store.addUser(admin, QStringLiteral("Admin-pass-1"), QStringLiteral("ADMIN"));
        // Answers false, without throwing, as soon as there is a user, and adds nothing. The empty
        // rights and department are not what is complained about.
        QVERIFY(!store.createFirstAdministrator(userRecord(QStringLiteral("OTHER"), QStringLiteral("X"),
                                                           QStringLiteral("Y"), {}, {}, {}),
                                                QStringLiteral("Other-pass-1")));
        QVERIFY(!store.user(QStringLiteral("OTHER")));

        // Runs a change that must fail with a UserError of exactly this text. An exception of
        // another type passes through and fails the test. QCOMPARE and QFAIL return from the
        // lambda alone, so the rules after a failed one are still tried.
        auto refused = [&](const std::function<void()> &change, const QString &text) {
            try {
                change();
            } catch (const login::UserError &e) {
                QCOMPARE(e.text(), text);
                return;
            }
            QFAIL(qPrintable(QStringLiteral("not refused: ") + text));
        };
        refused([&] { store.addUser(admin, QStringLiteral("Admin-pass-2"), QStringLiteral("ADMIN")); },
                QStringLiteral("The user ADMIN exists already."));
        refused([&] {
            store.addUser(userRecord(QStringLiteral("C2"), QStringLiteral("Go"), QStringLiteral("Al"), {},
                                     QStringLiteral("A"), QStringLiteral("30")),
                          QStringLiteral("Klerk-pass-1"), QStringLiteral("ADMIN"));
        },
                QStringLiteral("The rights code is two letters, such as AS (full rights)."));
        refused([&] {
            store.addUser(userRecord(QStringLiteral("C2"), QStringLiteral("Go"), QStringLiteral("Al"), {},
                                     QStringLiteral("AA"), QStringLiteral("30")),
                          QStringLiteral("short"), QStringLiteral("ADMIN"));
        },
                QStringLiteral("The password must have at least 8 characters."));
        // A department code the login does not let in ("30" and "00" only) is given to no one: such a
        // user could never log in. A user of another system of the suite keeps his own code.
        const QString outside = QStringLiteral("The department code %1 cannot log in to this program: enter 30 "
                                               "(payroll) or 00 (all systems).");
        refused([&] {
            store.addUser(userRecord(QStringLiteral("CLERK01"), QStringLiteral("Go"), QStringLiteral("Al"), {},
                                     QStringLiteral("AA"), QStringLiteral("ADMXXXXXXX")),
                          QStringLiteral("Klerk-pass-1"), QStringLiteral("ADMIN"));
        },
                outside.arg(QStringLiteral("ADMXXXXXXX")));
        QVERIFY(!store.user(QStringLiteral("CLERK01")));
        // A copy, so that admin keeps its valid department for the cases further down.
        UserRecord moved = admin;
        moved.departmentCode = QStringLiteral("40");
        refused([&] { store.updateUser(moved); }, outside.arg(QStringLiteral("40")));
        QCOMPARE(store.user(QStringLiteral("ADMIN"))->departmentCode, QStringLiteral("30"));
        // Added with 30 and moved to 40 by SQL, because addUser would refuse 40. This is the user
        // of another system.
        store.addUser(userRecord(QStringLiteral("NURSE1"), QStringLiteral("Cruz"), QStringLiteral("Lea"), {},
                                 QStringLiteral("AA"), QStringLiteral("30")),
                      QStringLiteral("Nurse-pass-1"), QStringLiteral("ADMIN"));
        data.db().execute(QStringLiteral("UPDATE password.tbPasswordMain SET DepartmentID = '40' WHERE EmployeeID = 'NURSE1'"));
        UserRecord nurse = *store.user(QStringLiteral("NURSE1"));
        nurse.lastname = QStringLiteral("Cruz-Reyes");
        // Goes through although 40 cannot log in here: the department is refused when it is being
        // changed, as with ADMIN above, not when it stays what it was.
        store.updateUser(nurse);
        QCOMPARE(store.user(QStringLiteral("NURSE1"))->lastname, QStringLiteral("Cruz-Reyes"));
        QCOMPARE(store.user(QStringLiteral("NURSE1"))->departmentCode, QStringLiteral("40"));

        // The last active full-rights user can neither lose his rights nor be switched off.
        UserRecord demoted = admin;
        demoted.rightsCode = QStringLiteral("AA");
        refused([&] { store.updateUser(demoted); },
                QStringLiteral("At least one active user with full rights (AS) must remain."));
        UserRecord off = admin;
        off.active = false;
        refused([&] { store.updateUser(off); },
                QStringLiteral("At least one active user with full rights (AS) must remain."));

        // The rights are given in lower case. They must count as AS, or the next update would
        // still be refused.
        store.addUser(userRecord(QStringLiteral("BOSS2"), QStringLiteral("Lim"), QStringLiteral("Ed"), {},
                                 QStringLiteral("as"), QStringLiteral("00")),
                      QStringLiteral("Boss-pass-1"), QStringLiteral("ADMIN"));
        // The same record that was refused before BOSS2 existed: with a second active user of full
        // rights, ADMIN may be switched off.
        store.updateUser(off);
        QVERIFY(!store.authenticate(QStringLiteral("ADMIN"), QStringLiteral("Admin-pass-1")));
        store.resetPassword(QStringLiteral("BOSS2"), QStringLiteral("Boss-pass-2"));
        QVERIFY(!store.authenticate(QStringLiteral("BOSS2"), QStringLiteral("Boss-pass-1")));
        QVERIFY(store.authenticate(QStringLiteral("BOSS2"), QStringLiteral("Boss-pass-2")));
    }

    // Two administrators edit one user, each from the list as he read it: the first save goes
    // through; the second is refused, naming the first and when, and the first one's change stays.
    void aUserChangedSinceShownIsNotSavedOver()
    {
        TestDatabase data(true);
        data.migrate();
        UserStore store(data.db());
        store.addUser(userRecord(QStringLiteral("ADMIN"), QStringLiteral("Santos"), QStringLiteral("Ana"), {},
                                 QStringLiteral("AS"), QStringLiteral("30")),
                      QStringLiteral("Admin-pass-1"), QStringLiteral("ADMIN"));
        store.addUser(userRecord(QStringLiteral("NURSE1"), QStringLiteral("Cruz"), QStringLiteral("Lea"), {},
                                 QStringLiteral("AA"), QStringLiteral("30")),
                      QStringLiteral("Nurse-pass-1"), QStringLiteral("ADMIN"));
        UserRecord mine = *store.user(QStringLiteral("NURSE1"));
        // Both copies come from one read, as with two lists opened at the same time. The save of
        // the first makes the second out of date.
        UserRecord theirs = mine;
        mine.lastname = QStringLiteral("Cruz-Reyes");
        // The message names the minute or second of the save, which lies between these two
        // readings of the clock. Should the shown time move on in between, one of the two texts
        // still fits.
        const QString from = core::formatInstant(QDateTime::currentDateTimeUtc());
        store.updateUser(mine, QStringLiteral("ADMIN"));
        const QString to = core::formatInstant(QDateTime::currentDateTimeUtc());
        theirs.firstname = QStringLiteral("Leah");
        QString told;
        // If the save is not refused, the text stays empty and the check below fails.
        try {
            store.updateUser(theirs, QStringLiteral("BOSS2"));
        } catch (const login::UserError &e) {
            told = e.text();
        }
        const QString by = QStringLiteral("The user NURSE1 was changed by ADMIN (Santos, Ana) on %1 after it was shown.");
        QVERIFY2(told.startsWith(by.arg(from)) || told.startsWith(by.arg(to)), qPrintable(told));
        const UserRecord stored = *store.user(QStringLiteral("NURSE1"));
        // The refused save writes nothing, not even the first name that the other administrator
        // had left alone: the two changes are not merged.
        QCOMPARE(stored.lastname + u'/' + stored.firstname, QStringLiteral("Cruz-Reyes/Lea"));
        // Read again, the second administrator's change goes through.
        UserRecord again = stored;
        again.firstname = QStringLiteral("Leah");
        store.updateUser(again, QStringLiteral("BOSS2"));
        QCOMPARE(store.user(QStringLiteral("NURSE1"))->firstname, QStringLiteral("Leah"));
    }

    // Switching user, New, Close and Esc ask before typed changes go: Yes saves (and stays when the
    // save is refused), No drops them, Cancel stays.
    void typedChangesAreNotDroppedWithoutAsking()
    {
        TestDatabase data(true);
        data.migrate();
        UserStore store(data.db());
        addAdmin(store);
        store.addUser(userRecord(QStringLiteral("CLERK1"), QStringLiteral("Go"), QStringLiteral("Al"), {},
                                 QStringLiteral("AA"), QStringLiteral("30")),
                      QStringLiteral("Klerk-pass-1"), QStringLiteral("ADMIN"));
        const auto ask = [](const char *code) {
            return QStringLiteral("Do you want to save the changes to user %1?").arg(QString::fromLatin1(code));
        };
        // Buttons and icon are added up into one style number, in the manner of Visual Basic's
        // MsgBox.
        const int question = ui::vbYesNoCancel + ui::vbQuestion;

        // Shown with show() instead of exec(), so the test goes on and can work the list line by
        // line.
        login::UserListDialog list(data.db(), QStringLiteral("ADMIN"));
        list.show();
        FakeMessages messages;
        // Nothing typed: no question.
        QVERIFY(!list.hasChanges());
        QVERIFY(list.selectUser(QStringLiteral("CLERK1")));
        QVERIFY(list.selectUser(QStringLiteral("ADMIN")));

        // Cancel keeps the typed name and the selection.
        type(&list, "txtLastname", QStringLiteral("Santos-Reyes"));
        // The last argument is the answer given to the question. It has to be set before the step
        // that asks.
        messages.expect(ask("ADMIN"), question, Title, ui::vbCancel);
        list.selectUser(QStringLiteral("CLERK1"));
        QCOMPARE(child(&list, "txtCode")->text(), QStringLiteral("ADMIN"));
        QCOMPARE(child(&list, "txtLastname")->text(), QStringLiteral("Santos-Reyes"));
        // Row 0 is ADMIN and row 1 is CLERK1; the rows used below depend on this.
        QCOMPARE(child<QTableWidget>(&list, "grdUsers")->currentRow(), 0);
        // The same for a row picked in the grid itself.
        messages.expect(ask("ADMIN"), question, Title, ui::vbCancel);
        // Here the grid has already moved to the new row when the question comes, so Cancel has to
        // bring the selection back to row 0 as well.
        child<QTableWidget>(&list, "grdUsers")->selectRow(1);
        QCOMPARE(child<QTableWidget>(&list, "grdUsers")->currentRow(), 0);
        QCOMPARE(child(&list, "txtLastname")->text(), QStringLiteral("Santos-Reyes"));

        // Yes saves, then the clicked user is shown.
        messages.expect(ask("ADMIN"), question, Title, ui::vbYes);
        list.selectUser(QStringLiteral("CLERK1"));
        QCOMPARE(child(&list, "txtCode")->text(), QStringLiteral("CLERK1"));
        QCOMPARE(store.user(QStringLiteral("ADMIN"))->lastname, QStringLiteral("Santos-Reyes"));

        // No drops the typing and moves on to the user picked in the grid, with one question.
        type(&list, "txtLastname", QStringLiteral("Gomez"));
        // One answer is set up for one question: putting the grid's selection right must not ask a
        // second time.
        messages.expect(ask("CLERK1"), question, Title, ui::vbNo);
        child<QTableWidget>(&list, "grdUsers")->selectRow(0);
        QCOMPARE(child(&list, "txtCode")->text(), QStringLiteral("ADMIN"));
        QVERIFY(!list.hasChanges());
        QCOMPARE(store.user(QStringLiteral("CLERK1"))->lastname, QStringLiteral("Go"));
        QVERIFY(list.selectUser(QStringLiteral("CLERK1")));

        // A typed password counts; No drops it.
        type(&list, "txtPassword", QStringLiteral("Klerk-pass-2"));
        messages.expect(ask("CLERK1"), question, Title, ui::vbNo);
        child<QPushButton>(&list, "cmdNew")->click();
        QCOMPARE(child(&list, "txtCode")->text(), QString());
        QVERIFY(!list.hasChanges());
        // The old password still works, so the typed one was dropped and not stored.
        QVERIFY(store.authenticate(QStringLiteral("CLERK1"), QStringLiteral("Klerk-pass-1")));

        // A new user: Yes with a refused save stays open with what was typed; Esc then Yes saves.
        type(&list, "txtCode", QStringLiteral("nurse7"));
        type(&list, "txtLastname", QStringLiteral("Bautista"));
        type(&list, "txtFirstname", QStringLiteral("Liza"));
        type(&list, "txtRights", QStringLiteral("AA"));
        type(&list, "txtPassword", QStringLiteral("short"));
        type(&list, "txtPasswordAgain", QStringLiteral("short"));
        // Two boxes follow one click: the question, answered Yes, then the refusal of the save.
        // The question names the code in capitals while the box keeps "nurse7" as typed.
        messages.expect(ask("NURSE7"), question, Title, ui::vbYes);
        messages.expect(QStringLiteral("The password must have at least 8 characters."), ui::vbExclamation, Title);
        child<QPushButton>(&list, "cmdClose")->click();
        QVERIFY(list.isVisible());
        QCOMPARE(child(&list, "txtCode")->text(), QStringLiteral("nurse7"));
        type(&list, "txtPassword", QStringLiteral("Nurse-pass-7"));
        type(&list, "txtPasswordAgain", QStringLiteral("Nurse-pass-7"));
        messages.expect(ask("NURSE7"), question, Title, ui::vbYes);
        QTest::keyClick(&list, Qt::Key_Escape);
        QVERIFY(!list.isVisible());
        QVERIFY(store.authenticate(QStringLiteral("NURSE7"), QStringLiteral("Nurse-pass-7")));
        // Nothing is left waiting, so every expected box was really shown.
        QCOMPARE(messages.pending(), 0);
    }

    // Enter on a focused button of the user list presses that button: Close asks about the typed
    // change and, answered No, closes with nothing saved. It used to press Save, the list's default
    // button, and stored the change without a word.
    void userListButtonsTakeEnter()
    {
        TestDatabase data(true);
        data.migrate();
        UserStore store(data.db());
        addAdmin(store);
        login::UserListDialog list(data.db(), QStringLiteral("ADMIN"));
        list.show();
        list.activateWindow();
        // A widget gets the keyboard focus only in an active window, so the test waits for the
        // window before setting it.
        QVERIFY(QTest::qWaitForWindowActive(&list));
        FakeMessages messages;
        QVERIFY(list.selectUser(QStringLiteral("ADMIN")));
        type(&list, "txtLastname", QStringLiteral("Santos-Reyes"));
        auto *close = child<QPushButton>(&list, "cmdClose");
        close->setFocus();
        // The focus may arrive a little later through the event loop, so it is waited for; a key
        // sent too early would not test the focused button.
        QTRY_COMPARE(QApplication::focusWidget(), close);
        messages.expect(QStringLiteral("Do you want to save the changes to user ADMIN?"), ui::vbYesNoCancel + ui::vbQuestion,
                        Title, ui::vbNo);
        QTest::keyClick(close, Qt::Key_Return);
        QVERIFY(!list.isVisible());
        // Still the old name: Enter pressed Close and not Save.
        QCOMPARE(store.user(QStringLiteral("ADMIN"))->lastname, QStringLiteral("Santos"));
        QCOMPARE(messages.pending(), 0);
    }

    // The user list closed from outside (xdotool's windowclose destroys its native window) with a
    // typed change: it asks, and Cancel keeps it open, still waited on, the change in its box; its
    // own close later asks again.
    void userListClosedFromOutsideKeepsItsChange()
    {
        ui::installWindowsInView();
        TestDatabase data(true);
        data.migrate();
        UserStore store(data.db());
        addAdmin(store);
        const QString ask = QStringLiteral("Do you want to save the changes to user ADMIN?");
        FakeMessages messages;
        // Two questions with different answers, in this order: Cancel for the close from outside,
        // No for the list's own close, which lets it go.
        messages.expect(ask, ui::vbYesNoCancel + ui::vbQuestion, Title, ui::vbCancel);
        messages.expect(ask, ui::vbYesNoCancel + ui::vbQuestion, Title, ui::vbNo);
        bool stayed = false;
        onModal<login::UserListDialog>(this, [&](login::UserListDialog *shown) {
            // Turns null if the dialog is deleted, so the later check can tell a vanished list
            // from a hidden one.
            QPointer<login::UserListDialog> list(shown);
            QVERIFY(list->selectUser(QStringLiteral("ADMIN")));
            type(list, "txtLastname", QStringLiteral("Santos-Reyes"));
            // internalWinId() gives the native window that exists and does not create one, as
            // winId() would. That makes it fit for comparing before and after.
            const WId before = list->internalWinId();
            QVERIFY(before);
            destroyFromOutside(list);
            // One of the two questions is used up: the close from outside has asked and was
            // answered with Cancel.
            QTRY_COMPARE(messages.pending(), 1);
            // Back in the list's own wait, a while later: still up, with the change.
            QTimer::singleShot(100, list.data(), [&, list, before] {
                // Runs after the outer lambda has ended, so list and before are captured by value;
                // stayed belongs to the test function, which is still inside exec().
                QVERIFY(list && list->isVisible());
                QCOMPARE(QApplication::activeModalWidget(), list.data());
                QCOMPARE(child(list, "txtLastname")->text(), QStringLiteral("Santos-Reyes"));
                // A different id shows that the list was given a new native window in place of the
                // destroyed one.
                QVERIFY(list->internalWinId() != before);
                stayed = true;
                // The list's own close: it asks the second question, and No ends exec().
                list->reject();
            });
        });
        login::UserListDialog list(data.db(), QStringLiteral("ADMIN"));
        const int result = list.exec();
        // A check that fails in the timer's lambda returns before this is set, so the flag proves
        // that all of them were passed.
        QVERIFY(stayed);
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(messages.pending(), 0);
        QCOMPARE(store.user(QStringLiteral("ADMIN"))->lastname, QStringLiteral("Santos"));
    }

    void fullRightsUserAddsAClerkFromTheLogin()
    {
        TestDatabase data(true);
        data.migrate();
        UserStore store(data.db());
        addAdmin(store);
        store.addUser(userRecord(QStringLiteral("CLERK1"), QStringLiteral("Go"), QStringLiteral("Al"), {},
                                 QStringLiteral("AA"), QStringLiteral("30")),
                      QStringLiteral("Klerk-pass-1"), QStringLiteral("ADMIN"));

        clsCurrentUser user;
        wire(user, data);
        FakeMessages messages;
        messages.expect(QStringLiteral("Only a user with full rights (AS) can manage the users."), ui::vbExclamation,
                        Title);
        onModal<LoginDialog>(this, [&](LoginDialog *d) {
            // A clerk cannot open the list.
            type(d, "txtUserCode", QStringLiteral("CLERK1"));
            type(d, "txtPassword", QStringLiteral("Klerk-pass-1"));
            // The Users button checks the typed code and password itself; a clerk's are right, but
            // his rights are not AS, so the list stays shut.
            child<QPushButton>(d, "cmdUsers")->click();
            QVERIFY(d->isVisible());

            type(d, "txtUserCode", QStringLiteral("ADMIN"));
            type(d, "txtPassword", QStringLiteral("Admin-pass-1"));
            // Set up inside the steps of the login dialog and before the click, because the click
            // does not return until the list closes.
            onModal<login::UserListDialog>(this, [](login::UserListDialog *list) {
                QCOMPARE(child(list, "txtCode")->text(), QStringLiteral("ADMIN"));
                child<QPushButton>(list, "cmdNew")->click();
                type(list, "txtCode", QStringLiteral("nurse7"));
                type(list, "txtLastname", QStringLiteral("Bautista"));
                type(list, "txtFirstname", QStringLiteral("Liza"));
                // Typed in lower case and stored as AA, as the check at the end shows. The
                // department is not typed and comes out as 30.
                type(list, "txtRights", QStringLiteral("aa"));
                type(list, "txtPassword", QStringLiteral("Nurse-pass-7"));
                type(list, "txtPasswordAgain", QStringLiteral("Nurse-pass-7"));
                QVERIFY(list->save());
                // The clerk is switched off and his password reset in the same list.
                QVERIFY(list->selectUser(QStringLiteral("CLERK1")));
                child<QCheckBox>(list, "chkActive")->setChecked(false);
                QVERIFY(list->save());
                // Both changes are saved by now, so the list closes without a question.
                QTest::keyClick(list, Qt::Key_Escape);
            });
            child<QPushButton>(d, "cmdUsers")->click();
            // Managing the users is not a login: the login dialog is still there afterwards and
            // waits for one.
            QVERIFY(d->isVisible());
            type(d, "txtPassword", QStringLiteral("Admin-pass-1"));
            child<QPushButton>(d, "cmdLogin")->click();
        });
        user.ShowMain();
        QVERIFY(user.Connected());
        QCOMPARE(user.EmployeeCode(), QStringLiteral("ADMIN"));

        // Read through the test's own connection, so what the list wrote has reached the database.
        const auto nurse = store.authenticate(QStringLiteral("NURSE7"), QStringLiteral("Nurse-pass-7"));
        QVERIFY(nurse);
        QCOMPARE(nurse->rightsCode, QStringLiteral("AA"));
        QCOMPARE(nurse->departmentCode, QStringLiteral("30"));
        // The password is still the right one; the refusal comes from the user being switched off.
        QVERIFY(!store.authenticate(QStringLiteral("CLERK1"), QStringLiteral("Klerk-pass-1")));
    }
};

// Makes a QApplication, which widgets need. The moc file is included below because the Q_OBJECT
// class is declared in this source file and not in a header.
QTEST_MAIN(LoginTest)
#include "login_dbtest.moc"
