/*
 * Drives the menu password gate, the password settings window and the supervisor check against a
 * test database, by typing into their boxes and clicking their buttons. The database is migrated
 * once, and each test then works in a transaction that is rolled back, so a test may delete or
 * overwrite passwords and options freely. Tests store a starting state, act through a window or a
 * procedure, and then compare both the window and the stored rows. Expected messages are announced
 * before the action that raises them. Work for a modal window is queued before the call that opens
 * it, since that call returns only after the window has closed.
 */
#include "database/procedures/registerall.h"
#include "main_window/commanddispatcher.h"
#include "main_window/commands.h"
#include "main_window/frmmenupassword.h"
#include "main_window/frmmenupasswordsetting.h"
#include "main_window/frmpassword.h"
#include "main_window/monencryption.h"
#include "platform/db/db.h"
#include "platform/login/passwordhash.h"
#include "platform/login/userstore.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"
#include "support/users.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using db::col;

namespace {

// These three are the names under which the form host finds the windows; show, isLoaded,
// properties and the lookups below take them as keys.
const QString Gate = QStringLiteral("FrmMenuPassword");
const QString Settings = QStringLiteral("frmMenuPasswordSetting");
const QString Supervisor = QStringLiteral("frmPassword");
// The capital letter matters: one row of the gate test lowers this text and expects a refusal.
const QString MenuPassword = QStringLiteral("Secret#1");
const QString Product = QString::fromUtf16(ui::ProductTitle);

// Looks at the prefix alone, so it tells a hash from an old plain or scrambled value but not which
// password was hashed. Tests that need the latter also call login::verifyPassword.
bool isArgon2id(const QString &value)
{
    return value.startsWith(QLatin1String("$argon2id$"));
}

} // namespace

// Qt Test runs the private slots as tests and calls initTestCase, init, cleanup and
// cleanupTestCase by their names. A slot ending in _data supplies the rows for the test of the
// same name, which then runs once for each row, with init and cleanup around each run. The helpers
// before the slots section are plain methods, so they are not run as tests.
class GatesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Made anew by init and deleted by cleanup, so no window or form property passes from one test
    // to the next.
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    // Usable only between initTestCase and cleanupTestCase, while m_db holds an object.
    db::Db &db() { return m_db->db(); }

    QString text(const QString &sql, const db::Values &values = {})
    {
        const db::Rowset rows = db().query(sql, values, {col("Value")});
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.text(0, 0);
    }
    // Gives the value as it is held, normally a hash. Tests take it before and after an action to
    // show that a refused save left the row alone.
    QString storedMenuPassword()
    {
        return text("SELECT value FROM tbcsecuritypassword WHERE property = 'MENUPASSWORD'");
    }
    QString option(const QString &property)
    {
        return text("SELECT Value FROM tbcPayrollSetup WHERE Property = ?", {property});
    }
    // An UPDATE adds no row, so the property must already be in the table after migration;
    // otherwise the setting would not be there for the window to read.
    void setOption(const QString &property, const QString &value)
    {
        db().execute("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?", {value, property});
    }
    // Writes the value as given, past the hashing and the blank checks of
    // SHAREDSP_SAVE_NEWMENUPASSWORD. That is how a test gets an old plain, scrambled or blank
    // value into the table. The DELETE first leaves exactly one row.
    void storeMenuPasswordValue(const QString &value)
    {
        db().execute("DELETE FROM tbcsecuritypassword");
        db().execute("INSERT INTO tbcsecuritypassword (property, value) VALUES ('MENUPASSWORD', ?)", {value});
    }
    // The last name is built from the code, so "ANN" becomes "LastANN"; the user search test
    // relies on that. `rights` holds both right codes in one text, such as "AS".
    void addUser(const QString &code, const QString &password, const QString &department, const QString &rights,
                 bool active = true)
    {
        const login::UserRecord user =
            testusers::userRecord(code, "Last" + code, "First", {}, rights, "30", active);
        // The user must be stored before the UPDATE below, which finds him by his code and
        // overwrites his department.
        login::UserStore(db()).addUser(user, password, "ADMIN");
        // A user of another system of the suite has his department from that system.
        db().execute("UPDATE password.tbPasswordMain SET DepartmentID = ? WHERE EmployeeID = ?", {department, code});
    }

    // Every password column holds a hash, and no old value is left.
    void verifyOnlyHashesStored()
    {
        // With no rows the loops check nothing, so a test that needs a stored password also checks
        // the value itself.
        const db::Rowset menu = db().query("SELECT value FROM tbcsecuritypassword", {}, {col("value")});
        for (int i = 0; i < menu.size(); ++i)
            QVERIFY2(isArgon2id(menu.text(i, 0)), qPrintable(menu.text(i, 0)));
        const db::Rowset users = db().query("SELECT Password, LegacyPassword FROM password.tbPasswordMain", {},
                                            {col("Password"), col("LegacyPassword")});
        for (int i = 0; i < users.size(); ++i) {
            QVERIFY2(isArgon2id(users.text(i, 0)), qPrintable(users.text(i, 0)));
            // A null and an empty QString compare equal, so this accepts an emptied column read
            // either way.
            QCOMPARE(users.text(i, 1), QString());
        }
    }

    // Gives null when the form is not there or has no such box. Most callers use the result
    // directly, so the form must be shown first. The box belongs to its form: look it up again
    // after the form has closed and reopened instead of keeping the pointer.
    QLineEdit *box(const QString &form, const QString &name)
    {
        ui::Form *f = m_host->form(form);
        return f ? f->findChild<QLineEdit *>(name) : nullptr;
    }
    QPushButton *button(const QString &form, const QString &name)
    {
        ui::Form *f = m_host->form(form);
        return f ? f->findChild<QPushButton *>(name) : nullptr;
    }
    // Types into the gate's box and presses Enter.
    void enterInGate(const QString &typed)
    {
        // QVERIFY leaves only this helper when it fails; the calling test is marked as failed but
        // carries on with its next line.
        QLineEdit *password = box(Gate, "txtPassword");
        QVERIFY(password);
        password->setText(typed);
        QTest::keyClick(password, Qt::Key_Return);
    }
    // Runs `act` once the modal window that the next statement shows is up; closes it when it stays.
    void inModal(std::function<void()> act) { modal::inNextModalForm(*m_host, std::move(act)); }

private slots:
    void initTestCase()
    {
        // Comes first because everything below needs the test database.
        REQUIRE_TEST_DATABASE();
        // Argon2id is slow by design and many tests hash at least one password, so the cheap
        // settings go in before the first one is stored.
        testusers::useCheapPasswordHashes();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    // Runs before each test and before each data row. The session is reset first, so that the user
    // code set afterwards stands; savingANewPassword expects to find that code in UpdatedBy.
    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("CLERK1");
        // Begun before the test writes anything, so that the rollback in cleanup brings back even
        // rows that a test deletes, such as the lock row in missingLockRowIsRefused.
        db().begin();
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        FrmMenuPassword::registerWith(*m_host);
        frmMenuPasswordSetting::registerWith(*m_host);
        frmPassword::registerWith(*m_host);
    }

    // Qt Test calls this after a failed test too, so a test that stops halfway still leaves the
    // database and the windows as the next one needs them.
    void cleanup()
    {
        // The host was built on the area, so it goes first.
        delete m_host;
        delete m_area;
        m_host = nullptr;
        m_area = nullptr;
        // This setting lives in the program and not in the database, so the rollback would not
        // undo it.
        login::setLegacyScrambler({});
        db().rollback();
    }

    // Resetting an empty pointer does nothing, so this also works when initTestCase ended before
    // it made the database.
    void cleanupTestCase() { m_db.reset(); }

    // ---- the gate ----

    void gateRunsTheCommandOnlyAfterTheRightPassword_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // "" = the command runs
        QTest::newRow("right") << MenuPassword << "";
        // The gate drops blanks at both ends before it compares. The settings window and the
        // supervisor check do not: there a leading blank makes the password wrong.
        QTest::newRow("blanks around are ignored") << "  " + MenuPassword + " " << "";
        QTest::newRow("letter case counts") << MenuPassword.toLower() << "Incorrect password.";
        QTest::newRow("another password") << "Secret#2" << "Incorrect password.";
        QTest::newRow("an injection is a wrong password") << "' OR ''='" << "Incorrect password.";
        // Three blanks give "Incorrect password." while an empty box gives "Blank Password.", so
        // the check for a blank entry looks at the text as typed, before blanks are dropped.
        QTest::newRow("blanks only are not blank") << "   " << "Incorrect password.";
        QTest::newRow("empty") << "" << "Blank Password.";
    }
    void gateRunsTheCommandOnlyAfterTheRightPassword()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Stores the password through the procedure, so the gate meets a hash here, not an old
        // value.
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        // A counter and not a flag, so that a command run twice would show as 2.
        int ran = 0;
        // This call returns at once with the gate open; the command waits until Enter is pressed
        // with the right password. No inModal is needed, unlike when the settings window asks for
        // the password.
        passMenuPasswordGate(*m_host, "keyViewProcessedIndividual", [&] { ++ran; });
        // The command's key is turned into the gate's own code and kept as a property of the form.
        QCOMPARE(m_host->properties(Gate).text("FormCode"), QStringLiteral("mnuViewProcessedDataIndividual"));
        QVERIFY(m_host->isLoaded(Gate));
        QCOMPARE(box(Gate, "txtPassword")->echoMode(), QLineEdit::Password);

        FakeMessages messages;
        // For the rows that run the command no message is announced.
        if (!message.isEmpty())
            messages.expect(message, ui::vbCritical, "ERROR");
        enterInGate(typed);
        if (message.isEmpty()) {
            QCOMPARE(ran, 1);
            QVERIFY(!m_host->isLoaded(Gate));
            return;
        }
        QCOMPARE(ran, 0);
        QVERIFY(m_host->isLoaded(Gate));
        // A wrong password empties the box; a blank one leaves it as it was.
        QCOMPARE(box(Gate, "txtPassword")->text(), QString());
        // The gate stays for another try.
        enterInGate(MenuPassword);
        // The failed try did not drop the waiting command: it runs now, and once only.
        QCOMPARE(ran, 1);
        QVERIFY(!m_host->isLoaded(Gate));
    }

    void gateKeysAndCodes()
    {
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        int ran = 0;
        // A name that already has the "mnu" form comes back unchanged as the code.
        passMenuPasswordGate(*m_host, "mnuProcessPayroll", [&] { ++ran; });
        QCOMPARE(m_host->properties(Gate).text("FormCode"), QStringLiteral("mnuProcessPayroll"));
        // Esc closes the gate; nothing runs, FormCode stays.
        QTest::keyClick(box(Gate, "txtPassword"), Qt::Key_Escape);
        // FormCode can still be read below, after the gate has closed, because the host keeps it
        // and not the window.
        QVERIFY(!m_host->isLoaded(Gate));
        QCOMPARE(ran, 0);
        QCOMPARE(m_host->properties(Gate).text("FormCode"), QStringLiteral("mnuProcessPayroll"));

        // A second call replaces the command that waited.
        passMenuPasswordGate(*m_host, "keyManualEntryIndividual", [&] { ran += 10; });
        // The two commands add different amounts, so the sum tells which of them ran: 100 means
        // only the second, 10 only the first, 110 both.
        passMenuPasswordGate(*m_host, "keyProcessPayrollIndividual", [&] { ran += 100; });
        QCOMPARE(m_host->properties(Gate).text("FormCode"), QStringLiteral("mnuProcessPayrollIndividual"));
        enterInGate(MenuPassword);
        QCOMPARE(ran, 100);
        // The code cannot be worked out by swapping "key" for "mnu": keyManualEntryIndividual
        // becomes mnuManualPayrollData.
        QCOMPARE(FrmMenuPassword::gateCodeOf("keyManualEntryIndividual"), QStringLiteral("mnuManualPayrollData"));
        QCOMPARE(FrmMenuPassword::gateCodeOf("keyProcessPayroll"), QStringLiteral("mnuProcessPayroll"));
    }

    // Without a password row, or with a row without a value, nobody gets through, and Enter says so.
    void gateWithoutAPassword()
    {
        db().execute("DELETE FROM tbcsecuritypassword");
        int ran = 0;
        passMenuPasswordGate(*m_host, "keyManualEntryIndividual", [&] { ++ran; });
        {
            // The block ends the life of this fake, so the second try below starts with
            // expectations of its own.
            FakeMessages messages;
            messages.expect("Incorrect password.", ui::vbCritical, "ERROR");
            enterInGate("anything");
        }
        QVERIFY(m_host->isLoaded(Gate));
        QCOMPARE(box(Gate, "txtPassword")->text(), QString());
        // The harder case: the three blanks typed below shrink to an empty text, which equals the
        // stored one. A plain comparison would let the user through, so a row without a value has
        // to be refused as such.
        storeMenuPasswordValue("");
        {
            FakeMessages messages;
            messages.expect("Incorrect password.", ui::vbCritical, "ERROR");
            enterInGate("   ");
        }
        QCOMPARE(ran, 0);
    }

    // An old plain or scrambled value is accepted once and replaced by a hash of the password.
    void gateReplacesAnOldValueByAHash_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << MenuPassword;
        // Scrambled with the default settings; a site's own key is covered by
        // gateUsesTheSiteScrambleKey.
        QTest::newRow("scrambled") << ScrambleText("E", MenuPassword);
    }
    void gateReplacesAnOldValueByAHash()
    {
        QFETCH(QString, stored);
        // Put in directly, since the procedure would store a hash and leave nothing to replace.
        storeMenuPasswordValue(stored);
        int ran = 0;
        passMenuPasswordGate(*m_host, "keyProcessPayroll", [&] { ++ran; });
        enterInGate(MenuPassword);
        QCOMPARE(ran, 1);
        QVERIFY(isArgon2id(storedMenuPassword()));
        // The prefix alone would also fit a hash of the scrambled text; this shows that the typed
        // password was hashed.
        QVERIFY(login::verifyPassword(storedMenuPassword(), MenuPassword));
        verifyOnlyHashesStored();

        // The old value itself is no password.
        passMenuPasswordGate(*m_host, "keyProcessPayroll", [&] { ++ran; });
        FakeMessages messages;
        messages.expect("Incorrect password.", ui::vbCritical, "ERROR");
        enterInGate(ScrambleText("E", MenuPassword));
        // Still 1 from the first pass: the second command was never let through.
        QCOMPARE(ran, 1);
    }

    // The scrambler's key is a setting: a value scrambled with the site's own key is recognised.
    void gateUsesTheSiteScrambleKey()
    {
        // The options and the `site` settings below must agree. The start byte is kept as
        // hexadecimal text, so "3C" in the table is 0x3C, or 60, in the struct.
        setOption("LEGACYSCRAMBLEKEY", "OTHERKEY");
        setOption("LEGACYSCRAMBLESTART", "3C");
        ScrambleSettings site;
        site.key = "OTHERKEY";
        site.startByte = 0x3C;
        // The stored text is made with the site's key, so the gate can recognise it only by
        // reading both options.
        storeMenuPasswordValue(ScrambleText("E", MenuPassword, site));
        int ran = 0;
        passMenuPasswordGate(*m_host, "keyProcessPayroll", [&] { ++ran; });
        enterInGate(MenuPassword);
        QCOMPARE(ran, 1);
        QVERIFY(isArgon2id(storedMenuPassword()));
    }

    // An error of the command is shown as the dispatcher shows it.
    void gateShowsTheCommandsError()
    {
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        // The two arguments of the refusal come back as the text and the title of the message.
        passMenuPasswordGate(*m_host, "keyProcessPayroll",
                             [] { throw db::Refusal("Payroll run in progress by X since 10:00", "Payroll"); });
        FakeMessages messages;
        messages.expect("Payroll run in progress by X since 10:00", ui::vbOKOnly + ui::vbExclamation, "Payroll");
        enterInGate(MenuPassword);
        // The password was right, so the gate closes although the command failed; there is no
        // second try as there is after a wrong password.
        QVERIFY(!m_host->isLoaded(Gate));
    }

    // ---- the password settings ----

    void switchesShowTheRowsAndTurnOnWithoutPassword()
    {
        // Turning the menu lock on asks for no password but does need one to be stored, as
        // menuLockNeedsAStoredPassword shows.
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        // The blanks are there on purpose: " 1 " must still count as ON.
        setOption("ENABLEPROCESSPAYROLLPASSWORD", " 1 ");
        setOption("MENUPASSWORDSTATUS", "0");
        m_host->show(Settings);
        QCOMPARE(button(Settings, "cmdProcessPayrollPassword")->text(), QStringLiteral("ON"));
        QCOMPARE(button(Settings, "cmdMenuPasswordStatus")->text(), QStringLiteral("OFF"));
        for (const char *name : {"txtOldPassword", "txtNewPassword", "txtConfirmPassword"})
            QCOMPARE(box(Settings, name)->echoMode(), QLineEdit::Password);

        FakeMessages messages;
        messages.expect("Password is succesfully turned ON", ui::vbInformation, Product);
        button(Settings, "cmdMenuPasswordStatus")->click();
        QCOMPARE(button(Settings, "cmdMenuPasswordStatus")->text(), QStringLiteral("ON"));
        // The caption and the option are checked apart, since a caption could change without the
        // row being saved.
        QCOMPARE(option("MENUPASSWORDSTATUS"), QStringLiteral("1"));
        // The audit line records the old and the new state, here 0 before the click and 1 after
        // it.
        QCOMPARE(text("SELECT Detail FROM tbhAuditLog WHERE Action = 'PAYROLL_SAVE_MENUSTATUS'"),
                 QStringLiteral("0 -> 1"));
    }

    // Switching a lock off asks for the menu password; a wrong one and Esc leave it on.
    void switchingOffAsksForThePassword()
    {
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        setOption("MENUPASSWORDSTATUS", "1");
        m_host->show(Settings);
        // The settings window stays loaded through the whole test, so this pointer can serve both
        // clicks.
        QPushButton *lock = button(Settings, "cmdMenuPasswordStatus");

        FakeMessages messages;
        messages.expect("Incorrect password.", ui::vbCritical, "ERROR");
        // Set while the gate is up and checked after the click, when the gate is gone again.
        bool asked = false;
        // Queued before the click because the click does not return while the gate is open. The
        // wrong password leaves the gate up, so Esc has to end it.
        inModal([&] {
            asked = m_host->isLoaded(Gate);
            enterInGate("wrong");
            QTest::keyClick(box(Gate, "txtPassword"), Qt::Key_Escape);
        });
        lock->click();
        QVERIFY(asked);
        QCOMPARE(option("MENUPASSWORDSTATUS"), QStringLiteral("1"));
        QCOMPARE(lock->text(), QStringLiteral("ON"));

        // Added to the same fake only now, after the first click has used up the message about the
        // wrong password.
        messages.expect("Password is succesfully turned OFF", ui::vbInformation, Product);
        inModal([&] { enterInGate(MenuPassword); });
        lock->click();
        QCOMPARE(option("MENUPASSWORDSTATUS"), QStringLiteral("0"));
        QCOMPARE(lock->text(), QStringLiteral("OFF"));
    }

    // Full rights switch a lock off without the password.
    void fullRightsSwitchOffWithoutThePassword()
    {
        // Set before the click, which then goes straight to the success message. No modal work is
        // queued, as no gate is to open.
        gHasASRights = true;
        setOption("ENABLEPROCESSPAYROLLPASSWORD", "1");
        m_host->show(Settings);
        FakeMessages messages;
        messages.expect("Password is succesfully turned OFF", ui::vbInformation, Product);
        button(Settings, "cmdProcessPayrollPassword")->click();
        QVERIFY(!m_host->isLoaded(Gate));
        QCOMPARE(option("ENABLEPROCESSPAYROLLPASSWORD"), QStringLiteral("0"));
    }

    // A missing lock row is reported, not turned into a success; the caption stays.
    void missingLockRowIsRefused()
    {
        db().execute("DELETE FROM tbcPayrollSetup WHERE Property = 'MENUPASSWORDSTATUS'");
        m_host->show(Settings);
        // Without a row the lock is neither ON nor OFF, so the button has no caption at all.
        QCOMPARE(button(Settings, "cmdMenuPasswordStatus")->text(), QString());
        FakeMessages messages;
        // The wording is left open; the test only asks that the message name the missing property.
        messages.expectAny();
        button(Settings, "cmdMenuPasswordStatus")->click();
        QVERIFY(messages.shown().at(0).prompt.contains("MENUPASSWORDSTATUS"));
        QCOMPARE(button(Settings, "cmdMenuPasswordStatus")->text(), QString());
    }

    void savingANewPassword_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::newRow("saved") << MenuPassword << "Better#2" << "Better#2" << "Password Successfully changed!";
        QTest::newRow("wrong old") << "Secret#9" << "Better#2" << "Better#2" << "Incorrect Old Password";
        // The old password is compared exactly as typed, so one leading blank makes it wrong.
        QTest::newRow("old with blanks around") << " " + MenuPassword << "Better#2" << "Better#2"
                                                << "Incorrect Old Password";
        QTest::newRow("no old") << "" << "Better#2" << "Better#2" << "Incorrect Old Password";
        // Three blanks would also break the rule about blanks at the ends; this row shows that the
        // check for a blank password comes first.
        QTest::newRow("blank new") << MenuPassword << "   " << "   " << "Please Enter New Password";
        // Old password and confirmation are right here, so only the leading blank can cause the
        // refusal.
        QTest::newRow("blanks around the new") << MenuPassword << " Better#2" << " Better#2"
                                               << "The new password cannot begin or end with a blank.";
        // The two differ only in the case of their first letter, which is enough.
        QTest::newRow("unequal confirmation") << MenuPassword << "Better#2" << "better#2" << "New Password do not match";
    }
    void savingANewPassword()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        // The hash stored before the click; a refused save has to leave exactly this text.
        const QString before = storedMenuPassword();
        m_host->show(Settings);
        box(Settings, "txtOldPassword")->setText(oldPassword);
        box(Settings, "txtNewPassword")->setText(newPassword);
        box(Settings, "txtConfirmPassword")->setText(confirmation);
        // The expected message decides the icon and which checks follow, so a new row needs no
        // extra column.
        const bool saved = message == "Password Successfully changed!";
        FakeMessages messages;
        messages.expect(message, saved ? ui::vbInformation : ui::vbCritical, Product);
        button(Settings, "cmdSave")->click();
        verifyOnlyHashesStored();
        if (saved) {
            QVERIFY(login::verifyPassword(storedMenuPassword(), newPassword));
            // Success empties the old password box. After a refusal the new password stays in its
            // box, so the user can correct it without typing it again.
            QCOMPARE(box(Settings, "txtOldPassword")->text(), QString());
            // The row was first stored by "ADMIN"; the user code set in init shows that the
            // window's save wrote it again.
            QCOMPARE(text("SELECT UpdatedBy FROM tbcsecuritypassword"), QStringLiteral("CLERK1"));
        } else {
            QCOMPARE(storedMenuPassword(), before);
            QCOMPARE(box(Settings, "txtNewPassword")->text(), newPassword);
        }
    }

    // The first password needs no old one; the value is never the password itself.
    void firstPassword()
    {
        // With the row gone, the old password box can stay empty; the same empty box is refused
        // when a password is stored.
        db().execute("DELETE FROM tbcsecuritypassword");
        m_host->show(Settings);
        box(Settings, "txtNewPassword")->setText(MenuPassword);
        box(Settings, "txtConfirmPassword")->setText(MenuPassword);
        FakeMessages messages;
        messages.expect("Password Successfully changed!", ui::vbInformation, Product);
        button(Settings, "cmdSave")->click();
        QVERIFY(isArgon2id(storedMenuPassword()));
        // The audit line of the save must not give the password away either.
        QVERIFY(!text("SELECT Detail FROM tbhAuditLog WHERE Action = 'SHAREDSP_SAVE_NEWMENUPASSWORD'").contains(MenuPassword));
    }

    // The procedures refuse what the window refuses, for any other caller.
    void procedureRefusals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<db::Values>("args");
        QTest::newRow("blank password") << "SHAREDSP_SAVE_NEWMENUPASSWORD" << db::Values{"  ", "1", "X"};
        QTest::newRow("blanks around") << "SHAREDSP_SAVE_NEWMENUPASSWORD" << db::Values{"pw ", "1", "X"};
        // The first argument chooses the lock: a blank means the payroll lock and "1" the menu
        // lock, so "2" names none.
        QTest::newRow("unknown lock") << "PAYROLL_SAVE_MENUSTATUS" << db::Values{"2", "X"};
        // The third argument is the wanted state, and only "0" and "1" are states.
        QTest::newRow("lock state not 0 or 1") << "PAYROLL_SAVE_MENUSTATUS" << db::Values{"1", "X", "on"};
    }
    void procedureRefusals()
    {
        QFETCH(QString, name);
        QFETCH(db::Values, args);
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        const QString before = storedMenuPassword();
        // Passes only when db::Refusal, or a type derived from it, is thrown; another exception or
        // none fails the test.
        QVERIFY_THROWS_EXCEPTION(db::Refusal, db().exec(name, args));
        QCOMPARE(storedMenuPassword(), before);
        // The test never sets this lock, so "0" is the state it has after migration.
        QCOMPARE(option("MENUPASSWORDSTATUS"), QStringLiteral("0"));
    }

    // Without a target state the procedure switches the lock over, as the original did.
    void lockProcedureSwitchesOver()
    {
        // The payroll lock starts at "0", so two calls without a target take it to "1" and back to
        // "0".
        db().exec("PAYROLL_SAVE_MENUSTATUS", {" ", "ADMIN"});
        QCOMPARE(option("ENABLEPROCESSPAYROLLPASSWORD"), QStringLiteral("1"));
        db().exec("PAYROLL_SAVE_MENUSTATUS", {" ", "ADMIN"});
        QCOMPARE(option("ENABLEPROCESSPAYROLLPASSWORD"), QStringLiteral("0"));
        // The menu lock can be turned on only while a password is stored, so one is saved before
        // the next calls.
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        db().exec("PAYROLL_SAVE_MENUSTATUS", {"1", "ADMIN", "1"});
        // Repeated on purpose: with a target of "1" the lock stays on, whereas switching over
        // twice would bring it back to "0".
        db().exec("PAYROLL_SAVE_MENUSTATUS", {"1", "ADMIN", "1"});
        QCOMPARE(option("MENUPASSWORDSTATUS"), QStringLiteral("1"));
    }

    // The menu is never locked while no menu password is stored (no row, or a blank one): not by
    // Security Password Tagging, not by the settings window's switch, not by the procedure for any
    // other caller; each says why. Once a password is stored the command locks it.
    void menuLockNeedsAStoredPassword_data()
    {
        QTest::addColumn<bool>("blankRow");
        QTest::newRow("no password row") << false;
        QTest::newRow("a blank password") << true;
    }
    void menuLockNeedsAStoredPassword()
    {
        QFETCH(bool, blankRow);
        db().execute("DELETE FROM tbcsecuritypassword");
        // Stored directly, since the procedure refuses a blank password.
        if (blankRow)
            storeMenuPasswordValue("  ");
        setOption("MENUPASSWORDSTATUS", "0");
        CommandDispatcher dispatcher;
        // Makes keyMenuPassword known to this dispatcher; an empty set of services is enough for
        // that command.
        registerPeriodCommands(dispatcher, *m_host, CommandServices{});
        const QString why = QStringLiteral("No menu password is set, so the menu cannot be locked");
        {
            FakeMessages messages;
            // The fake answers Yes, so the dispatcher goes on to try the lock and the refusal
            // arrives as a second message.
            messages.expect("Are you sure you want to LOCK the menu?", ui::vbYesNo + ui::vbCritical, Product, ui::vbYes);
            // Only the start of the refusal is checked, because its text may go on after the
            // reason.
            messages.expectAny();
            dispatcher.dispatch("keyMenuPassword");
            QVERIFY2(messages.shown().last().prompt.startsWith(why), qPrintable(messages.shown().last().prompt));
        }
        QCOMPARE(option("MENUPASSWORDSTATUS"), QStringLiteral("0"));
        m_host->show(Settings);
        {
            FakeMessages messages;
            messages.expectAny();
            button(Settings, "cmdMenuPasswordStatus")->click();
            QVERIFY(messages.shown().at(0).prompt.startsWith(why));
        }
        QCOMPARE(button(Settings, "cmdMenuPasswordStatus")->text(), QStringLiteral("OFF"));
        // The third way in, past both windows; the rule therefore has to hold in the procedure
        // itself.
        QVERIFY_THROWS_EXCEPTION(db::Refusal, db().exec("PAYROLL_SAVE_MENUSTATUS", {"1", "ADMIN", "1"}));
        QCOMPARE(option("MENUPASSWORDSTATUS"), QStringLiteral("0"));

        // From here the same command is given again. Only the stored password has changed, so that
        // alone must be what lets the lock through.
        db().exec("SHAREDSP_SAVE_NEWMENUPASSWORD", {MenuPassword, "1", "ADMIN"});
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to LOCK the menu?", ui::vbYesNo + ui::vbCritical, Product, ui::vbYes);
            messages.expect("Menu are now LOCKED", ui::vbOKOnly + ui::vbInformation, "Quorvel");
            dispatcher.dispatch("keyMenuPassword");
        }
        QCOMPARE(option("MENUPASSWORDSTATUS"), QStringLiteral("1"));
    }

    // ---- the supervisor check ----

    void supervisorRights_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("withRights");
        // Department "30" or "00" together with rights "AS" passes; each of the last two rows
        // breaks just one of these conditions.
        QTest::newRow("payroll, full rights") << "30" << "AS" << true;
        QTest::newRow("all systems, full rights") << "00" << "AS" << true;
        QTest::newRow("payroll administrator") << "30" << "AA" << false;
        QTest::newRow("another department") << "10" << "AS" << false;
    }
    void supervisorRights()
    {
        QFETCH(QString, department);
        QFETCH(QString, rights);
        QFETCH(bool, withRights);
        addUser("SUPER", "Super#Pass1", department, rights);
        // Queued first, because Check shows the window and returns only when it has closed.
        inModal([&] {
            // The user is stored as "SUPER", so this also shows that the name is trimmed and its
            // letter case ignored.
            box(Supervisor, "txtUserName")->setText("  super ");
            box(Supervisor, "txtPassword")->setText("Super#Pass1");
            QTest::keyClick(box(Supervisor, "txtPassword"), Qt::Key_Return);
        });
        // Nothing is announced, even for the rows without rights: a right password with too few
        // rights closes the window quietly and Check returns false.
        FakeMessages none;
        QCOMPARE(frmPassword::Check(*m_host), withRights);
        QVERIFY(!m_host->isLoaded(Supervisor));
    }

    void supervisorRefusals_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown user") << "NOBODY" << "Super#Pass1" << "Username not found!";
        QTest::newRow("injection as user name") << "SUPER' OR '1'='1" << "Super#Pass1" << "Username not found!";
        // His password is right, yet he gets the same answer as a user who does not exist.
        QTest::newRow("inactive user") << "GONE" << "Gone#Pass1" << "Username not found!";
        QTest::newRow("wrong password") << "SUPER" << "Super#Pass2" << "Invalid Password!";
        QTest::newRow("injection as password") << "SUPER" << "' OR '1'='1" << "Invalid Password!";
        // The user name is trimmed but the password is not.
        QTest::newRow("blanks around the password") << "SUPER" << " Super#Pass1" << "Invalid Password!";
        QTest::newRow("empty password") << "SUPER" << "" << "Invalid Password!";
    }
    void supervisorRefusals()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, message);
        addUser("SUPER", "Super#Pass1", "30", "AS");
        addUser("GONE", "Gone#Pass1", "30", "AS", false);
        FakeMessages messages;
        messages.expect(message, ui::vbInformation, " Message");
        // What the window shows has to be copied while it is up, since its boxes are gone once
        // Check returns.
        bool stayedOpen = false;
        QString userBox;
        inModal([&] {
            box(Supervisor, "txtUserName")->setText(user);
            box(Supervisor, "txtPassword")->setText(password);
            button(Supervisor, "cmdOK")->click();
            stayedOpen = m_host->isLoaded(Supervisor);
            userBox = box(Supervisor, "txtUserName")->text();
            // "Close" after a failed check gives no rights.
            button(Supervisor, "cmdClose")->click();
        });
        QVERIFY(!frmPassword::Check(*m_host));
        QVERIFY(stayedOpen);
        QCOMPARE(userBox, user);
        // A failed check must leave the stored hash in place.
        QVERIFY(isArgon2id(text("SELECT Password FROM password.tbPasswordMain WHERE EmployeeID = 'SUPER'")));
    }

    // An old scrambled (or plain) password of the login database is accepted once and replaced by
    // its hash; "Close" later gives no rights although an earlier showing gave them. Rights "AA" of a
    // payroll account count only where the password was held as plain text, also after its hash
    // replaced it; a password set here again ends that.
    void supervisorWithAnOldPassword_data()
    {
        QTest::addColumn<bool>("scrambled");
        QTest::addColumn<QString>("department");
        QTest::addColumn<QString>("rights");
        QTest::addColumn<bool>("withRights");
        QTest::newRow("scrambled AS") << true << "00" << "AS" << true;
        QTest::newRow("plain AS") << false << "00" << "AS" << true;
        // For "AA" the way the old password was held decides: plain passes with department "00" or
        // "30", scrambled does not, and department "10" fails even with a plain one.
        QTest::newRow("plain AA") << false << "00" << "AA" << true;
        QTest::newRow("plain AA payroll") << false << "30" << "AA" << true;
        QTest::newRow("scrambled AA") << true << "00" << "AA" << false;
        QTest::newRow("plain AA other department") << false << "10" << "AA" << false;
        QTest::newRow("plain AB") << false << "00" << "AB" << false;
    }
    void supervisorWithAnOldPassword()
    {
        QFETCH(bool, scrambled);
        QFETCH(QString, department);
        QFETCH(QString, rights);
        QFETCH(bool, withRights);
        const QString password = QStringLiteral("Old#Pass1");
        // Inserted by hand because UserStore stores a hash. Password stays empty and the old value
        // goes into LegacyPassword; the rights are split over two columns, so "AS" becomes "A" and
        // "S".
        db().execute("INSERT INTO password.tbPasswordMain (EmployeeID, Password, LegacyPassword, DepartmentID, "
                     "Right_Code1, Right_Code2, Lastname, Firstname) VALUES ('VETERAN', '', ?, ?, ?, ?, "
                     "'Veteran', 'Old')",
                     {scrambled ? ScrambleText("E", password) : password, department, rights.left(1), rights.mid(1)});
        // Runs one whole showing of the window and returns its result. The inner function holds
        // `typed` by reference, which works because it runs during Check, before this call ends.
        const auto check = [&](const QString &typed) {
            inModal([&] {
                box(Supervisor, "txtUserName")->setText("VETERAN");
                box(Supervisor, "txtPassword")->setText(typed);
                button(Supervisor, "cmdOK")->click();
            });
            FakeMessages none;
            return frmPassword::Check(*m_host);
        };
        // This first showing meets the old value and replaces it, so the checks below already work
        // on the hash.
        QCOMPARE(check(password), withRights);
        verifyOnlyHashesStored();
        QVERIFY(login::verifyPassword(text("SELECT Password FROM password.tbPasswordMain WHERE EmployeeID = 'VETERAN'"),
                                      password));
        // The hash gives the same rights as the old value did.
        QCOMPARE(check(password), withRights);

        // Two showings have just given their result; Close has to start from no rights and not
        // repeat the last one.
        inModal([&] { button(Supervisor, "cmdClose")->click(); });
        QVERIFY(!frmPassword::Check(*m_host));

        // The old value is no password any more.
        {
            FakeMessages messages;
            messages.expect("Invalid Password!", ui::vbInformation, " Message");
            inModal([&] {
                box(Supervisor, "txtUserName")->setText("VETERAN");
                box(Supervisor, "txtPassword")->setText(ScrambleText("E", password));
                button(Supervisor, "cmdOK")->click();
                // The refused password leaves the window open, so Close is needed to let Check
                // return.
                button(Supervisor, "cmdClose")->click();
            });
            QVERIFY(!frmPassword::Check(*m_host));
        }

        // A password set by this program is not held as plain text: "AA" no longer counts.
        login::UserStore(db()).resetPassword("VETERAN", "New#Pass22");
        // An account with "AS" keeps what it had, while the plain "AA" rows go from true to false:
        // true && false.
        QCOMPARE(check("New#Pass22"), withRights && rights == u"AS");
    }

    // ---- the users of the rights editor ----

    void usersOfTheLoginDatabase()
    {
        addUser("ZED", "Zed#Pass01", "30", "AS");
        addUser("ANN", "Ann#Pass01", "00", "AA");
        addUser("OUT", "Out#Pass01", "10", "AS");
        addUser("GONE", "Gon#Pass01", "30", "AS", false);
        // By code or by the built names ANN would come before ZED. With "Abad" against "LastANN"
        // the order turns round, which shows that the list is sorted by last name.
        db().execute("UPDATE password.tbPasswordMain SET Lastname = 'Abad' WHERE EmployeeID = 'ZED'");
        auto codes = [this](const db::Values &args) {
            QStringList list;
            const db::Rowset rows = db().call("spSearch_Users", args);
            for (int i = 0; i < rows.size(); ++i)
                list << rows.text(i, 0);
            return list;
        };
        // "2" lists the users of departments "00" and "30" only, while "1" adds OUT from
        // department "10". GONE is inactive and is in neither list.
        QCOMPARE(codes({"", "2"}), (QStringList{"ZED", "ANN"}));
        QCOMPARE(codes({"", "1"}), (QStringList{"ZED", "ANN", "OUT"}));
        // Matches "LastANN" without regard to letter case; "LastOUT" does not contain it.
        QCOMPARE(codes({"lastan", "2"}), QStringList{"ANN"});
        QCOMPARE(codes({"' OR '1'='1", "2"}), QStringList());
        const db::Rowset rows = db().call("spSearch_Users", {"", "2"});
        // Names and order are both fixed here, since `codes` above reads the code by position and
        // the next check reads the rights by label.
        QCOMPARE(rows.labels(),
                 (QStringList{"EmployeeID", "Lastname", "Firstname", "Middlename", "DepartmentID", "Rights"}));
        // Row 1 is ANN, as sorted above; her two right codes come back joined in one column.
        QCOMPARE(rows.text(1, "Rights"), QStringLiteral("AA"));
    }
};

// Supplies main with the application object that the widgets need. The class with Q_OBJECT stands
// in a .cpp file, so the code that moc generates for it is included after it.
QTEST_MAIN(GatesTest)
#include "gates_dbtest.moc"
