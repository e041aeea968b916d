/*
 * Drives the company profile editor through its widgets, with scripted fakes for the stored
 * procedures, the look-up lists and the message boxes. init() builds the fakes and a form host;
 * open() queues the profiles that the reads return, shows the window and clears the call log, so
 * later checks see just what the test caused. A test queues the messages it expects, in order,
 * before the key or click that raises them, then compares boxes, focus and recorded calls. A
 * completed save reads the profile, writes it and reads it again, so many saving tests queue three
 * profiles.
 */
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/frmcompanysetup.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"

#include "platform/db/connectionsettings.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>

using Profile = QHash<QString, QString>;

namespace {

// The title of the editor's message boxes, not of its window, which reads "Company Profile".
const QString kTitle = QStringLiteral("Company Setup");
const QString kAsk = QStringLiteral("Are you sure you want to save?");
const QString kSaved = QStringLiteral("Company Profile File(s) has been successfully saved.");
const QString kUnsaved = QStringLiteral("File has not been saved. Do you wish to exit?");

// The profile most tests start from. The folder is passed in because it has to exist on the disk
// of the machine running the tests, and its path is known only once the temporary folder has been
// made.
Profile sampleProfile(const QString &folder)
{
    // Several values are uneven on purpose for the tests: a date without its leading zero, text
    // that is no date, flags written as "True", "1", "1.0", "2" and "", a count with blanks around
    // it, and two codes, LBP and XX, that the lists filled in init() do not hold. Changing one of
    // them can take the point out of a check elsewhere in this class.
    return {{"CompanyName", "Ospital ng Bagong Pag-asa"},
            {"Street", "12 Mabini St."},
            {"Barangay", "Poblacion"},
            {"ZIPCode", "4400"},
            {"Country", "Philippines"},
            {"BankCode", "LBP"},
            {"BankAddress", "Naga City"},
            {"TaxCycle", "M"},
            {"GSISCycle", "XX"},
            {"PagibigCycle", "M"},
            {"BonusCycle", "SA"},
            {"AnnualStart", "01/01/2005"},
            {"AnnualEnd", "12/31/2005"},
            {"PayrollDate", "6/15/2005"},
            {"PayrollDate2", "06/30/2005"},
            {"RetroStart", "not a date"},
            {"DataEntryStatus", "1"},
            {"DataProcessStatus", "0"},
            {"AccumulationStatus2", "1.0"},
            {"YearEndStatus", ""},
            {"IsFirstHalf", "True"},
            {"IsSameHalf", "False"},
            {"IsProjectedTax", "2"},
            {"IsTaxDueActual", ""},
            {"IsPagComputed", "1"},
            {"YearDays", "261.00"},
            {"DayHours", "8"},
            {"YearDays2", "261"},
            {"MonthDays2", "22"},
            {"DayHours2", "8"},
            {"MasteralRate", "0.1"},
            {"RetroCount", " 2 "},
            {"ATMDiskPath", folder},
            {"ReportSignatory9", "Female"}};
}

} // namespace

// The company profile editor with its fakes: what it shows, what its save writes, its questions,
// its pick lists and its keys.
class FrmCompanySetupTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    // Created in init() on top of m_area and deleted before it in cleanup(), since the host is
    // given a plain pointer to the area.
    ui::FormHost *m_host = nullptr;
    // Replays the scripted answers of the stored procedures and records the calls with their
    // arguments; the tests read that record to tell whether a save was sent and what it carried.
    TrailCalls *m_calls = nullptr;
    FakeLookup *m_lookup = nullptr;
    QTemporaryDir m_dir;
    QString m_folder; // an existing folder whose name has lower-case letters
    const QString m_name = QStringLiteral("frmCompanySetup");

    // Looked up afresh at each use instead of being kept, because the window comes and goes within
    // a test. The helpers below go through it, so they are for use while the editor is open; after
    // a close, ask m_host instead.
    ui::Form *form() const { return m_host->form(m_name); }
    // Boxes are found by object name, the prefix and the index, so txt(40) is "txtFileValue_40".
    // The index is the control's own number and says nothing about its place on the page or in the
    // keyboard order.
    QLineEdit *txt(int index) const
    {
        return form()->findChild<QLineEdit *>(QStringLiteral("txtFileValue_%1").arg(index));
    }
    // The date box as a whole. Keyboard focus lands on its inner line edit, so focus checks
    // compare with dtp(n)->lineEdit() or follow the focus proxy.
    ui::DateBox *dtp(int index) const
    {
        return form()->findChild<ui::DateBox *>(QStringLiteral("dtpFileValue_%1").arg(index));
    }
    QCheckBox *chk(int index) const
    {
        return form()->findChild<QCheckBox *>(QStringLiteral("chkFileValue_%1").arg(index));
    }
    // Options work in pairs for one property: 6 and 7 stand for IsFirstHalf, so clicking opt(7)
    // makes the save send "0".
    QRadioButton *opt(int index) const
    {
        return form()->findChild<QRadioButton *>(QStringLiteral("optFileValue_%1").arg(index));
    }
    QLabel *description(int index) const
    {
        return form()->findChild<QLabel *>(QStringLiteral("lblDescription_%1").arg(index));
    }
    QPushButton *button(const char *name) const { return form()->findChild<QPushButton *>(name); }
    QTabWidget *tabs() const { return form()->findChild<QTabWidget *>("sstFileValue"); }

    // Opens the editor on `profile` (later profiles answer the reloads, in order) and gives it the focus.
    // The profiles the database gives on each read, with their row versions (7, 8, ... unless given).
    void open(const QList<Profile> &profiles, const QList<qint64> &versions = {})
    {
        // The fallback version counts on with each profile, whether or not one was given: without
        // a list, three profiles get 7, 8 and 9; with {7, 7, 8} they get just those. An equal
        // second version means nobody stored the profile since it was opened.
        qint64 version = 7;
        for (int i = 0; i < profiles.size(); ++i)
            m_calls->script("sp_GetCompanyProfile", profileRow(profiles[i], versions.value(i, version++)));
        QVERIFY(m_host->show(m_name));
        // The focus checks depend on this wait: QApplication::focusWidget() is null as long as no
        // window of the program is active, and activation arrives through the event loop.
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area));
        // Opening reads the profile itself. With that read dropped from the record, an empty log
        // later means that the tested action reached no stored procedure.
        m_calls->clearLog();
        m_calls->trail.clear();
    }

    // The arguments of the first save since open(). Without a save, value(0) gives an empty call,
    // so its list is empty; check that a save took place before relying on last() or on an
    // expected empty value.
    db::Values savedArguments() const { return m_calls->callsOf("sp_SaveCompanyProfile").value(0).args; }
    // Turns a property name into the position of its argument through saveArgument(), so the tests
    // do not depend on the order of the procedure's long parameter list.
    QString saved(const char *property) const { return savedArguments().value(saveArgument(property)).toString(); }

    // Shows the widget's tab and gives it the focus, as a click would.
    void focusOn(QWidget *w)
    {
        // A widget on a hidden tab page does not get the keyboard focus until it is shown, so the
        // page that holds it is brought forward first. A widget outside the tabs, such as a button
        // below them, leaves the current page as it is.
        for (int i = 0; i < tabs()->count(); ++i) {
            if (tabs()->widget(i)->isAncestorOf(w))
                tabs()->setCurrentIndex(i);
        }
        w->setFocus(Qt::MouseFocusReason);
        // A composite control hands its focus on to a proxy, so the widget that really holds it is
        // the proxy where there is one.
        QCOMPARE(QApplication::focusWidget(), w->focusProxy() ? w->focusProxy() : w);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The mixed case matters: a save that upper-cased the path like ordinary typing would send
        // another text than m_folder and be caught.
        m_folder = m_dir.filePath("Remittance Files");
        QVERIFY(QDir().mkpath(m_folder));
    }

    // Qt Test runs this before each test function and again before each data row, so no row sees
    // the fakes, the window or the session state of the one before.
    void init()
    {
        // The session objects outlive a test, so they are dropped before the new fakes are made;
        // otherwise a profile read in an earlier test could still be held when the window opens.
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        m_calls = new TrailCalls;
        m_lookup = new FakeLookup;
        gPayrollBuild = m_lookup->makeBuild();
        // The lists are kept small so that both outcomes can be tested: ZIP code 4400 and the
        // cycles M and SA are known, while the sample's bank LBP and its cycle XX are not.
        m_lookup->member("objzipcode").addItem("4400", "Naga City");
        m_lookup->member("objbank").addItem("PNB", "Philippine National Bank");
        m_lookup->member("objPayCycle").addItem("M", "Monthly");
        m_lookup->member("objPayCycle").addItem("SA", "Semi-Annual");
        m_area = new QMdiArea;
        m_area->resize(1200, 900);
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmCompanySetup::registerWith(*m_host);
    }

    // Takes things down in the reverse order of their use: the host before the area it stands on,
    // and the build object before the look-up fake that made it.
    void cleanup()
    {
        delete m_host;
        delete m_area;
        gPayrollBuild.reset();
        delete m_lookup;
        delete m_calls;
        gCompanySetup.release();
    }

    void loadingShowsEveryKindOfProperty()
    {
        // Filling the boxes must not count as an edit: the test ends by checking that "Save" is
        // still disabled and that the focus stands in the Name box.
        open({sampleProfile(m_folder)});
        QCOMPARE(form()->frame()->windowTitle(), QStringLiteral("Company Profile"));
        QCOMPARE(tabs()->currentIndex(), 0);
        QCOMPARE(txt(1)->text(), QStringLiteral("Ospital ng Bagong Pag-asa")); // shown as stored
        QCOMPARE(txt(14)->text(), QStringLiteral("261.00"));
        QCOMPARE(txt(38)->text(), QStringLiteral("0.1")); // an amount as plain text
        // Stored as "6/15/2005" and shown with two digits for the month, so the same date has one
        // form in the box and in the save.
        QCOMPARE(dtp(3)->text(), QStringLiteral("06/15/2005"));
        QCOMPARE(dtp(7)->text(), QStringLiteral("--/--/----")); // no date
        QVERIFY(chk(0)->isChecked());
        QVERIFY(!chk(1)->isChecked());
        QVERIFY(chk(5)->isChecked()); // "1.0" is 1
        QVERIFY(!chk(3)->isChecked());
        QVERIFY(opt(6)->isChecked());  // IsFirstHalf "True"
        QVERIFY(opt(1)->isChecked());  // IsSameHalf "False": independent processing
        QVERIFY(opt(3)->isChecked());  // IsProjectedTax "2": a number other than 0
        QVERIFY(opt(4)->isChecked());  // IsTaxDueActual "": the second option
        QVERIFY(opt(8)->isChecked());  // IsPagComputed "1"
        // The descriptions come from the lists, not from the profile: 4400 finds "Naga City" in
        // the ZIP list. The two kinds of box differ for an unknown code: a bank shows UNKNOWN, a
        // pay cycle shows nothing.
        QCOMPARE(description(42)->text(), QStringLiteral("Naga City"));
        QCOMPARE(description(0)->text(), QStringLiteral("UNKNOWN")); // a bank the list does not know
        QCOMPARE(description(10)->text(), QStringLiteral("Monthly"));
        QCOMPARE(description(11)->text(), QString()); // a cycle it does not know shows nothing
        QCOMPARE(form()->findChild<QLabel *>("lblBonusFirstDate")->text(), QStringLiteral("Date of First Half "));
        QCOMPARE(form()->findChild<QLabel *>("lblBonusSecondDate")->text(), QStringLiteral("Date of Second Half "));
        QVERIFY(!button("cmdSave")->isEnabled());
        QCOMPARE(QApplication::focusWidget(), txt(1));
    }

    void savingAsksThenWritesEveryControl()
    {
        // The three reads of one save: on opening (version 7), just before writing (still 7, so
        // the save may go on) and after writing (8, the stored result).
        open({sampleProfile(m_folder), sampleProfile(m_folder), sampleProfile(m_folder)}, {7, 7, 8});
        FakeMessages messages;
        txt(40)->clear();
        // Key events go through the box's typing rules, which turn letters to upper case and the
        // apostrophe into a back-quote. setText(), used in most other tests, puts the text in as
        // it stands, which is how paths in mixed case get into their boxes.
        QTest::keyClicks(txt(40), "34 rizal ave.'s");
        QCOMPARE(txt(40)->text(), QStringLiteral("34 RIZAL AVE.`S")); // typed: upper case, back-quote
        txt(47)->setText("0"); // no probationary Day per Month
        txt(38)->setText("0.125");
        chk(3)->click();
        opt(7)->click();
        QVERIFY(button("cmdSave")->isEnabled());

        // Answering No must leave things as they were: nothing is written and the change stays
        // pending, so "Save" stays enabled for the second try.
        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbNo);
        button("cmdSave")->click();
        QVERIFY(m_calls->callsOf("sp_SaveCompanyProfile").isEmpty());
        QVERIFY(button("cmdSave")->isEnabled());

        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(kSaved, ui::vbInformation, kTitle);
        button("cmdSave")->click();
        // The log still covers the attempt answered No, so this list also shows that the refused
        // question caused no read.
        QCOMPARE(m_calls->names(),
                 QStringList({"sp_GetCompanyProfile", "sp_SaveCompanyProfile", "sp_GetCompanyProfile"}));
        QCOMPARE(saved("Street"), QStringLiteral("34 RIZAL AVE.`S"));
        QCOMPARE(saved("CompanyName"), QStringLiteral("Ospital ng Bagong Pag-asa")); // unchanged, not upper-cased
        QCOMPARE(saved("ATMDiskPath"), m_folder);                                     // letter case kept
        QCOMPARE(saved("YearDays2"), QStringLiteral("261"));
        QCOMPARE(saved("MonthDays2"), QStringLiteral("0"));
        // Amounts go out with two decimals, a half rounded up: 0.125 becomes 0.13.
        QCOMPARE(saved("MasteralRate"), QStringLiteral("0.13"));
        QCOMPARE(saved("RetroCount"), QStringLiteral("2"));
        QCOMPARE(saved("YearEndStatus"), QStringLiteral("1"));
        QCOMPARE(saved("AccumulationStatus2"), QStringLiteral("1"));
        QCOMPARE(saved("IsFirstHalf"), QStringLiteral("0"));
        // The loaded "2" only had to be other than 0 to select its option; the save writes the
        // option's state, so it comes back as "1". In the same way "1.0" became "1" for
        // AccumulationStatus2 above.
        QCOMPARE(saved("IsProjectedTax"), QStringLiteral("1"));
        QCOMPARE(saved("PayrollDate"), QStringLiteral("06/15/2005"));
        QCOMPARE(saved("RetroStart"), QString()); // not a date: no date
        // The version travels as the last argument. It is the one the window was loaded with,
        // which is what lets the procedure notice a profile stored in between.
        QCOMPARE(savedArguments().last().toLongLong(), 7); // the row version as loaded
        QVERIFY(!button("cmdSave")->isEnabled());
    }

    void f2SavesAnUnchangedProfileToo()
    {
        // "Save" is disabled here because nothing was changed, so the key must reach the save by
        // itself and not through the button.
        open({sampleProfile(m_folder)});
        FakeMessages messages;
        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(kSaved, ui::vbInformation, kTitle);
        focusOn(txt(0));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        QCOMPARE(m_calls->callsOf("sp_SaveCompanyProfile").size(), 1);
        QCOMPARE(saved("YearDays"), QStringLiteral("261.00"));
    }

    void aFolderThatDoesNotExistIsRefused_data()
    {
        // "UPPER" and "FILE" are placeholders: the real paths hang on the temporary folder, so the
        // test body works them out.
        QTest::addColumn<QString>("path");
        QTest::newRow("missing") << "/no/such/Folder";
        QTest::newRow("the folder in upper case") << "UPPER";
        QTest::newRow("a file") << "FILE";
    }

    void aFolderThatDoesNotExistIsRefused()
    {
        QFETCH(QString, path);
        // On a file system that tells letter case apart, the upper-cased path names no folder. The
        // message must quote the path just as typed.
        if (path == u"UPPER")
            path = m_folder.toUpper();
        // The path exists but is a file, so a check for mere existence would let it through.
        if (path == u"FILE") {
            path = m_dir.filePath("notes.txt");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        open({sampleProfile(m_folder)});
        FakeMessages messages;
        messages.expect(QStringLiteral("The folder \"%1\" of SSS/ PHIC Disk does not exist.").arg(path),
                        ui::vbOKOnly + ui::vbExclamation, kTitle);
        txt(17)->setText(path);
        button("cmdSave")->click();
        // Refused before the question and before the profile is read again: the log stays empty,
        // and the page holding the box has come forward.
        QVERIFY(m_calls->log().isEmpty());
        QCOMPARE(tabs()->tabText(tabs()->currentIndex()), QStringLiteral("Miscs "));
        QVERIFY(button("cmdSave")->isEnabled());
    }

    // A folder typed in the profile under the data folder, relative (taken under the data folder, where
    // the files are written, whatever folder the program was started from) or whole, is stored
    // relative to it, so that a copy of the data folder writes into its own tree; a folder elsewhere is
    // stored as typed.
    void aFolderUnderTheDataFolderIsStoredRelativeToIt_data()
    {
        QTest::addColumn<QString>("typed");  // "DATA" stands for the data folder, "OUTSIDE" for its parent
        QTest::addColumn<QString>("stored"); // "" : as typed
        QTest::addColumn<QString>("written");
        // The relative form is stored with the separators of the platform, so the expected text is
        // built the same way and not written out.
        const QString under = QDir::toNativeSeparators(QStringLiteral("Output/SSS"));
        QTest::newRow("relative") << "Output\\SSS" << under << "DATA/Output/SSS";
        QTest::newRow("relative, a separator at the end") << "Output/SSS/" << under << "DATA/Output/SSS";
        QTest::newRow("whole, under the data folder") << "DATA/Output/SSS" << under << "DATA/Output/SSS";
        QTest::newRow("the data folder itself") << "DATA" << "." << "DATA";
        QTest::newRow("outside the data folder") << "OUTSIDE" << "" << "OUTSIDE";
    }

    void aFolderUnderTheDataFolderIsStoredRelativeToIt()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, written);
        QVERIFY(QDir(m_folder).mkpath(QStringLiteral("Output/SSS")));
        // Filled in before the next step, because an empty "stored" takes over the typed text and
        // has to get the real path, not the placeholder.
        for (QString *path : {&typed, &written})
            path->replace(QStringLiteral("DATA"), m_folder).replace(QStringLiteral("OUTSIDE"), m_dir.path());
        if (stored.isEmpty())
            stored = typed;
        // The data folder is a setting of the whole session, so the guard puts the defaults back
        // however the function is left; a failing QCOMPARE returns early, and later tests would
        // otherwise resolve their folders under this one.
        db::ConnectionSettings settings = db::ConnectionSettings::defaults();
        settings.dataDir = m_folder;
        db::setSessionSettings(settings);
        const auto restore = qScopeGuard([] { db::setSessionSettings(db::ConnectionSettings::defaults()); });
        // Started from another folder, where no such folder is.
        const QString started = QDir::currentPath();
        // With the working folder moved away from the data folder, a relative path resolved
        // against the working folder would not lead to the folder made above, and the save would
        // be refused.
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        const auto back = qScopeGuard([started] { QDir::setCurrent(started); });
        Profile profile = sampleProfile(m_folder);
        open({profile, profile, profile}, {7, 7, 8});
        FakeMessages messages;
        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(kSaved, ui::vbInformation, kTitle);
        txt(17)->setText(typed);
        button("cmdSave")->click();
        QCOMPARE(saved("R3DiskPath"), stored);
        QCOMPARE(txt(17)->text(), stored);
        // Where the files of the stored folder go.
        QCOMPARE(db::sessionPath(stored), written);
    }

    // A stored folder that is not on this computer (it may be on another clerk's) keeps no save out.
    void anUntouchedFolderIsNotChecked()
    {
        Profile profile = sampleProfile(m_folder);
        profile["ATMDiskPath"] = "/only/on/another/computer";
        // The change is made in another box, so the folder goes back word for word although it
        // cannot be found here. Only a folder that was edited has to exist.
        open({profile, profile, profile}, {7, 7, 8});
        FakeMessages messages;
        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(kSaved, ui::vbInformation, kTitle);
        txt(41)->setText("SAN FELIPE");
        button("cmdSave")->click();
        QCOMPARE(saved("ATMDiskPath"), QStringLiteral("/only/on/another/computer"));
    }

    // A code typed into a box whose list does not have it is refused naming the box; an empty box,
    // and a stored code left as it is, pass.
    void aCodeItsListDoesNotHaveIsRefused_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // "": saved
        // The rows name codes missing from the lists of init(). The two rows that save do so while
        // the profile still holds the bank LBP and the cycle XX, so they also show that stored
        // codes left alone do not stop a save.
        QTest::newRow("ZIP code") << 42 << "9999" << "ZIP Code & Address: there is no code 9999 in its list.";
        QTest::newRow("tax cycle") << 10 << "Z" << "Tax: there is no code Z in its list.";
        QTest::newRow("bank") << 19 << "XYZ" << "Bank Code & Name: there is no code XYZ in its list.";
        QTest::newRow("known code") << 10 << "SA" << "";
        QTest::newRow("empty box") << 42 << "" << "";
    }

    void aCodeItsListDoesNotHaveIsRefused()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open({sampleProfile(m_folder), sampleProfile(m_folder), sampleProfile(m_folder)}, {7, 7, 8});
        FakeMessages messages;
        txt(box)->setText(typed);
        if (message.isEmpty()) {
            messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbYes);
            messages.expect(kSaved, ui::vbInformation, kTitle);
        } else {
            messages.expect(message, ui::vbOKOnly + ui::vbExclamation, kTitle);
        }
        button("cmdSave")->click();
        // A refusal must come before the write: one save for an accepted row, none for a refused
        // one, and then the focus goes to the box at fault.
        QCOMPARE(m_calls->callsOf("sp_SaveCompanyProfile").size(), message.isEmpty() ? 1 : 0);
        if (!message.isEmpty())
            QCOMPARE(QApplication::focusWidget(), txt(box));
    }

    // A look-up that fails on leaving a pay-cycle box is shown; the window stays and works.
    void aFailedLookUpOnLeavingACycleBoxIsShown()
    {
        open({sampleProfile(m_folder)});
        focusOn(txt(10));
        txt(10)->setText("SA");
        m_lookup->member("objPayCycle").failLookUps("the connection was lost");
        FakeMessages messages;
        // Queued before the focus moves, because leaving the box is what starts the look-up and so
        // raises the message.
        messages.expect("the connection was lost", ui::vbOKOnly + ui::vbCritical, "Malvery");
        focusOn(txt(11));
        QCOMPARE(messages.pending(), 0);
        // An empty text ends the scripted failure. Leaving the box once more must then find
        // "Semi-Annual", which shows that the earlier failure left nothing stuck.
        m_lookup->member("objPayCycle").failLookUps("");
        QVERIFY(m_host->isLoaded(m_name));
        focusOn(txt(10));
        focusOn(txt(12));
        QCOMPARE(description(10)->text(), QStringLiteral("Semi-Annual"));
    }

    // A slip in a date or number box, a working-time factor that would divide the rates by 0 or less
    // and an empty setting the periods need (the payroll date of the active half, a pay cycle, the
    // annual scope) are refused before anything is asked or saved, naming the box; the box comes
    // forward on its tab with the focus, its text selected.
    void aSlipInADateOrNumberBoxIsRefused_data()
    {
        // The kind of box and its number in one text: the first three letters choose the date or
        // the text box, and what follows the fourth character is the index, so "dtp 7" gives
        // dtp(7).
        QTest::addColumn<QString>("box"); // "txt 14", "dtp 7"
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The digits fill the date mask from the left, so "031" stands as 03/1-/---- and the
        // message quotes it in that form.
        QTest::newRow("date typed in part") << "dtp 7" << "031" << "Tax Table is not a valid date: 03/1-/----";
        QTest::newRow("days per year") << "txt 14" << "261x" << "Days per Year is not a number: 261x";
        // A comma is accepted as a thousands separator in its proper place only: "1,2" is refused
        // as no number, while "4,294,967,318" further down is read as one and refused for its
        // size.
        QTest::newRow("months of the 13th month") << "txt 37" << "1,2" << "# of Months is not a number: 1,2";
        QTest::newRow("probationary factor") << "txt 46" << "eight" << "Hrs Per Day is not a number: eight";
        QTest::newRow("masteral rate") << "txt 38" << "0.1o" << "Masteral Rate is not a number: 0.1o";
        QTest::newRow("days per year 0") << "txt 14" << "0" << "Days per Year must be more than 0: 0";
        QTest::newRow("hours per day negative") << "txt 15" << "-8" << "Hrs per Day must be more than 0: -8";
        QTest::newRow("hours per day empty") << "txt 15" << "" << "Hrs per Day must be more than 0: (empty)";
        QTest::newRow("probationary days negative") << "txt 45" << "-313" << "Days per Year must be more than 0: -313";
        // The probationary factors price the probationary employees: held as the regular ones are.
        QTest::newRow("probationary days per year empty") << "txt 45" << "" << "Days per Year must be more than 0: (empty)";
        QTest::newRow("probationary hours per day 0") << "txt 46" << "0" << "Hrs Per Day must be more than 0: 0";
        // This box may hold 0, meaning none, but not nothing: the clerk has to say which is meant.
        // The days per year and the hours per day, by contrast, must be above 0.
        QTest::newRow("probationary day per month empty") << "txt 47" << "" << "Day per Month is empty: type 0 for none.";
        // No figure of the profile is below 0: the run divides by the days and pays the rates.
        QTest::newRow("day per month negative") << "txt 36" << "-22" << "Day per Month is negative: -22";
        QTest::newRow("masteral rate negative") << "txt 38" << "-5" << "Masteral Rate is negative: -5";
        // Each factor by what it means: the hours of a day, the days of a month and of a year, a
        // whole count of pay periods.
        QTest::newRow("hours per day 25") << "txt 15" << "25" << "Hrs per Day is too large: 25. A day has at most 24 hours.";
        QTest::newRow("probationary hours per day 700")
            << "txt 46" << "700" << "Hrs Per Day is too large: 700. A day has at most 24 hours.";
        // Too long for a column as well, yet the message must give the limit that makes sense to
        // the clerk, 24 hours, and not the one of the column.
        QTest::newRow("hours per day past any column")
            << "txt 15" << "99999999999999999" << "Hrs per Day is too large: 99999999999999999. A day has at most 24 hours.";
        QTest::newRow("day per month 32") << "txt 36" << "32" << "Day per Month is too large: 32. A month has at most 31 days.";
        // The number is 2 to the power of 32 plus 22. Cut down to four bytes it would be 22, a
        // believable count of days, so the limit has to be checked on the full value.
        QTest::newRow("probationary day per month past four bytes")
            << "txt 47" << "4,294,967,318" << "Day per Month is too large: 4,294,967,318. A month has at most 31 days.";
        QTest::newRow("days per year 367") << "txt 14" << "367" << "Days per Year is too large: 367. A year has at most 366 days.";
        QTest::newRow("days per year of fifteen digits")
            << "txt 45" << "999999999999999" << "Days per Year is too large: 999999999999999. A year has at most 366 days.";
        QTest::newRow("pay periods in letters") << "txt 44" << "ABC" << "No. of Pay Periods is not a number: ABC";
        QTest::newRow("pay periods in part") << "txt 44" << "2.5" << "No. of Pay Periods is not a whole number: 2.5";
        QTest::newRow("company name empty")
            << "txt 1" << "  " << "Name is empty: every report and file names the employer by it.";
        QTest::newRow("second half before the first")
            << "dtp 2" << "06/10/2005" << "Second Half is before the First Half: 06/10/2005 is before 06/15/2005.";
        QTest::newRow("amount no column holds") << "txt 39" << "999999999999999"
                                                << "Amount for Daily is too large: 999999999999999. The most it can "
                                                   "hold is 9,999,999,999.99.";
        // The sample profile has the first half active, so the date of box 3 is the one required
        // here; the rule follows the active half and not a fixed box.
        QTest::newRow("first half of the active half empty")
            << "dtp 3" << "" << "First Half is empty: it is the payroll date of the active half.";
        // A lone blank counts as empty, as the two blanks do for the company name above.
        QTest::newRow("tax cycle empty")
            << "txt 10" << " " << "The Tax cycle of the Payroll Computations Cycle is empty: the payroll run deducts by it.";
        QTest::newRow("13th-month cycle empty")
            << "txt 13" << "" << "The 13th Month cycle of the Payroll Computations Cycle is empty: the payroll run "
                                 "deducts by it.";
        QTest::newRow("annual scope without its end")
            << "dtp 9" << "" << "The End Date of the Annual Report Scope is empty: the year's tax and reports read it.";
    }

    void aSlipInADateOrNumberBoxIsRefused()
    {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        open({sampleProfile(m_folder)});
        FakeMessages messages;
        messages.expect(message, ui::vbOKOnly + ui::vbExclamation, kTitle);
        const int index = box.mid(4).toInt();
        QWidget *target = nullptr;
        if (box.startsWith(u"dtp")) {
            dtp(index)->setText(typed);
            // The focus check below needs the widget that takes the keyboard, which for a date box
            // is its inner line edit.
            target = dtp(index)->lineEdit();
        } else {
            txt(index)->setText(typed);
            target = txt(index);
        }
        // Puts the focus elsewhere first, so that finding it in the target afterwards proves the
        // refusal moved it there.
        focusOn(txt(0));
        button("cmdSave")->click();
        QVERIFY(m_calls->log().isEmpty());
        // Tried repeatedly for a while, since the focus may reach the box only after the event
        // loop has run.
        QTRY_COMPARE(QApplication::focusWidget(), target);
        QVERIFY(target->isVisible()); // its tab in front
        // Compares with the text as displayed, mask characters included, so a half-typed date has
        // to be selected as a whole and can be typed over at once.
        QCOMPARE(qobject_cast<QLineEdit *>(target)->selectedText(), qobject_cast<QLineEdit *>(target)->displayText());
    }

    // The 13th month enabled needs both its dates; disabled, they may stay empty.
    void theThirteenthMonthEnabledNeedsItsDates()
    {
        open({sampleProfile(m_folder), sampleProfile(m_folder), sampleProfile(m_folder)}, {7, 7, 8});
        // Just one of the two dates is filled, so the message has to name the missing second one.
        dtp(6)->setText("01/01/2005");
        dtp(5)->setText("");
        chk(4)->setChecked(true);
        FakeMessages messages;
        messages.expect("The Date of Second Half of the 13th Month Pay Dates is empty: Enable 13th Month Processing "
                        "needs both dates.",
                        ui::vbOKOnly + ui::vbExclamation, kTitle);
        button("cmdSave")->click();
        QVERIFY(m_calls->callsOf("sp_SaveCompanyProfile").isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dtp(5)->lineEdit()));

        // The dates stay as they are, the second still empty; unticking the box alone lets the
        // same profile through.
        chk(4)->setChecked(false);
        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(kSaved, ui::vbInformation, kTitle);
        button("cmdSave")->click();
        QCOMPARE(m_calls->callsOf("sp_SaveCompanyProfile").size(), 1);
    }

    // The 13th month's second date before its first is refused before the save question, naming the
    // dates by their captions of the cycle; the same day twice is a pair in order, and saves.
    void theThirteenthMonthDatesKeepTheirOrder_data()
    {
        // The cycle decides the captions, and the message must use those the clerk sees: SA shows
        // the dates of two halves, M a start and an end date.
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("message");
        QTest::newRow("two instalments") << "SA"
                                         << "Date of Second Half is before the Date of First Half: 01/01/2005 is "
                                            "before 12/31/2005.";
        QTest::newRow("one period") << "M" << "End Date is before the Start Date: 01/01/2005 is before 12/31/2005.";
    }
    void theThirteenthMonthDatesKeepTheirOrder()
    {
        QFETCH(QString, cycle);
        QFETCH(QString, message);
        Profile profile = sampleProfile(m_folder);
        profile["BonusCycle"] = cycle;
        open({profile, profile, profile}, {7, 7, 8});
        // The first date (box 6) is put after the second (box 5). The test does not tick the 13th
        // month, so the order is held whether or not it was enabled here.
        dtp(6)->setText("12/31/2005");
        dtp(5)->setText("01/01/2005");
        focusOn(txt(0));
        FakeMessages messages;
        messages.expect(message, ui::vbOKOnly + ui::vbExclamation, kTitle);
        button("cmdSave")->click();
        QVERIFY(m_calls->callsOf("sp_SaveCompanyProfile").isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dtp(5)->lineEdit()));

        // Both dates are now 12/31/2005: only a second date earlier than the first is refused, so
        // equal dates must save.
        dtp(5)->setText("12/31/2005");
        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(kSaved, ui::vbInformation, kTitle);
        button("cmdSave")->click();
        QCOMPARE(m_calls->callsOf("sp_SaveCompanyProfile").size(), 1);
    }

    void aFailedSaveKeepsTheTypingAndTheStoredRecord_data()
    {
        // The title tells the two kinds of failure apart: a refusal keeps its own title and is
        // shown with an exclamation mark, while a database error has none and appears as critical
        // under the program's title.
        QTest::addColumn<QString>("title"); // "" a database error, else a refusal
        QTest::addColumn<QString>("text");
        QTest::newRow("stale") << "Company Setup"
                               << "The company profile was changed by another user; reload and try again.";
        QTest::newRow("error") << "" << "sp_SaveCompanyProfile: argument 78 (MonthDays2) is not a number: 'X'";
    }

    void aFailedSaveKeepsTheTypingAndTheStoredRecord()
    {
        QFETCH(QString, title);
        QFETCH(QString, text);
        open({sampleProfile(m_folder), sampleProfile(m_folder)}, {7, 7});
        FakeMessages messages;
        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbYes);
        // The clerk is told that nothing was saved.
        messages.expect(text + QStringLiteral("\n\nNothing was saved."),
                        ui::vbOKOnly + (title.isEmpty() ? ui::vbCritical : ui::vbExclamation),
                        title.isEmpty() ? QStringLiteral("Malvery") : title);
        // The fake fails the write itself, after the question and the first read, so this covers a
        // save that has already begun.
        m_calls->fail("sp_SaveCompanyProfile", text, title);
        txt(40)->setText("NEW STREET");
        button("cmdSave")->click();
        // The profile is read again after the failure too. That brings the record in memory back
        // to what is stored, "12 Mabini St.", while the box keeps "NEW STREET" for another try.
        QCOMPARE(m_calls->names(),
                 QStringList({"sp_GetCompanyProfile", "sp_SaveCompanyProfile", "sp_GetCompanyProfile"}));
        QCOMPARE(txt(40)->text(), QStringLiteral("NEW STREET"));
        QVERIFY(button("cmdSave")->isEnabled());
        QCOMPARE(gCompanySetup->Street, QStringLiteral("12 Mabini St.")); // the record is what is stored
    }

    void closingAsksOnlyWithUnsavedChanges_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<int>("answer"); // 0: no question
        QTest::addColumn<bool>("closed");
        // Three ways to close with three rows each, nine in all: they must behave alike, so a way
        // that skips the question or asks needlessly shows up under its own row name.
        for (const char *how : {"Close", "Esc", "control box"}) {
            QTest::addRow("%s right after loading", how) << how << false << 0 << true;
            QTest::addRow("%s after a change, yes", how) << how << true << ui::vbYes << true;
            QTest::addRow("%s after a change, no", how) << how << true << ui::vbNo << false;
        }
    }

    void closingAsksOnlyWithUnsavedChanges()
    {
        QFETCH(QString, how);
        QFETCH(bool, changed);
        QFETCH(int, answer);
        QFETCH(bool, closed);
        open({sampleProfile(m_folder)});
        FakeMessages messages;
        // Answer 0 queues nothing, so those rows expect the window to close without a question.
        if (answer)
            messages.expect(kUnsaved, ui::vbYesNo, kTitle, answer);
        if (changed)
            chk(9)->click();
        if (how == u"Close") {
            button("cmdExit")->click();
        } else if (how == u"Esc") {
            // The Escape key goes to the widget with the focus, so one inside the editor is given
            // it first.
            focusOn(chk(9));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            form()->frame()->close();
        }
        // Asks the host and not form(), because in the rows that close the window there may be no
        // form left to look at.
        QCOMPARE(!m_host->isLoaded(m_name), closed);
        QVERIFY(m_calls->log().isEmpty());
    }

    void pickListsFillTheCodeAndItsDescription()
    {
        open({sampleProfile(m_folder)});
        // The choice is scripted beforehand, since the list opens and answers within the key press
        // itself.
        m_lookup->member("objbank").pick("PNB", "Philippine National Bank");
        focusOn(txt(19));
        QTest::keyClick(txt(19), Qt::Key_F3);
        QCOMPARE(txt(19)->text(), QStringLiteral("PNB"));
        QCOMPARE(description(0)->text(), QStringLiteral("Philippine National Bank"));
        QVERIFY(button("cmdSave")->isEnabled());
        QVERIFY(m_lookup->callTexts().contains(QStringLiteral("objbank.ShowList(\"\", True, False)")));

        // A cancelled list changes nothing; F3 in a box without a list opens none.
        m_lookup->member("objPayCycle").cancel();
        button("cmdShowList_12")->click();
        QCOMPARE(txt(12)->text(), QStringLiteral("M"));
        focusOn(txt(0));
        QTest::keyClick(txt(0), Qt::Key_F3);
        // The one scripted answer, the cancel, was used up by the button of box 12.
        QCOMPARE(m_lookup->member("objPayCycle").pendingScripts(), 0);

        // The picked code is not among the items of init(): what the list returns goes straight
        // into the box.
        m_lookup->member("objzipcode").pick("4401", "Pili");
        button("cmdShowList_42")->click();
        QCOMPARE(txt(42)->text(), QStringLiteral("4401"));
    }

    void leavingTheBonusCycleSetsItsDatesCaptions()
    {
        open({sampleProfile(m_folder)});
        auto *first = form()->findChild<QLabel *>("lblBonusFirstDate");
        // The captions change when the box is left, so the test sets a code and then moves the
        // focus away: M gives "Start Date ", SA gives "Date of First Half ". The blank at the end
        // belongs to the caption.
        focusOn(txt(13));
        txt(13)->setText("M");
        focusOn(txt(12));
        QCOMPARE(first->text(), QStringLiteral("Start Date "));
        QCOMPARE(description(13)->text(), QStringLiteral("Monthly"));
        focusOn(txt(13));
        txt(13)->setText("SA");
        focusOn(txt(10));
        QCOMPARE(first->text(), QStringLiteral("Date of First Half "));
        QCOMPARE(description(13)->text(), QStringLiteral("Semi-Annual"));
    }

    void theKeysWalkTheKeyboardOrder()
    {
        open({sampleProfile(m_folder)});
        // Up in the first field stays; Enter and Down move on.
        focusOn(txt(1));
        // Name is the first place of the order, so Up has nowhere to go and must not wrap round to
        // the end.
        QTest::keyClick(txt(1), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), txt(1));
        QTest::keyClick(txt(1), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), dtp(8)->lineEdit()); // Salary Table, its page brought forward
        QVERIFY(dtp(8)->isVisible());
        focusOn(txt(40));
        QTest::keyClick(txt(40), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), txt(41));
        QTest::keyClick(txt(41), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), txt(40));

        // The bank code stands after "Save": Down stays, Enter moves on.
        focusOn(txt(19));
        QTest::keyClick(txt(19), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), txt(19));
        QTest::keyClick(txt(19), Qt::Key_Return);
        QVERIFY(QApplication::focusWidget() != txt(19));

        // Enter on "Save" (enabled by a change) saves.
        chk(9)->click();
        FakeMessages messages;
        // Answered No, so the window and its change stay as they are and the Up key can still be
        // tried on the button.
        messages.expect(kAsk, ui::vbYesNo, kTitle, ui::vbNo);
        focusOn(txt(38));
        QTest::keyClick(txt(38), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), button("cmdSave"));
        QTest::keyClick(button("cmdSave"), Qt::Key_Return);
        QCOMPARE(messages.pending(), 0);
        QTest::keyClick(button("cmdSave"), Qt::Key_Up);
        QVERIFY(QApplication::focusWidget() != button("cmdSave"));
    }

    // Tab walks the keyboard order from Name to "Save", then the window's other controls to "Close" and
    // round to Name; Shift+Tab walks it back. Every control it reaches is on view, its page brought
    // forward, and what is typed next lands in it and in no other box.
    void tabWalksTheKeyboardOrderOnView()
    {
        open({sampleProfile(m_folder)});
        // The expected order, written out by hand. It jumps between pages and follows neither the
        // indexes nor the layout, so a control added to the keyboard order has to be entered here
        // at its place.
        const QList<QWidget *> places = {
            txt(1),  dtp(8),  dtp(7),  txt(9),  dtp(3),  dtp(2),  dtp(0),  dtp(1),  dtp(10), txt(40),
            txt(41), txt(42), txt(0),  txt(8),  txt(2),  txt(3),  txt(4),  txt(5),  txt(6),  txt(10),
            txt(11), txt(12), txt(13), dtp(6),  dtp(5),  txt(38), button("cmdSave"),
        };
        // Searches through the whole form, so the inner line edits of the date boxes are among
        // them and stray typing there is noticed as well.
        const QList<QLineEdit *> boxes = form()->findChildren<QLineEdit *>();
        const auto texts = [&] {
            QStringList all;
            for (QLineEdit *box : boxes)
                all << box->text();
            return all;
        };
        const auto target = [](QWidget *w) { return w->focusProxy() ? w->focusProxy() : w; };
        const auto tab = [](bool forward) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        };
        focusOn(txt(1));
        QTest::keyClicks(txt(1), "X"); // a change: "Save" takes the focus in its turn
        for (int i = 1; i < places.size(); ++i) {
            tab(true);
            QWidget *focus = QApplication::focusWidget();
            QCOMPARE(focus, target(places[i]));
            QVERIFY2(focus->isVisible(), qPrintable(places[i]->objectName()));
            // Only places that are line edits themselves are typed into. Exactly one text may
            // change, that of the box with the focus: a change elsewhere means the key went to a
            // box other than the one in view.
            if (qobject_cast<QLineEdit *>(places[i])) {
                const QStringList before = texts();
                QTest::keyClick(focus, Qt::Key_7);
                const QStringList after = texts();
                for (int b = 0; b < boxes.size(); ++b)
                    QVERIFY2((after[b] != before[b]) == (boxes[b] == focus), qPrintable(boxes[b]->objectName()));
            }
        }
        // On past "Save": every page's controls, each on view, "Close" last, then Name again.
        QSet<int> pages;
        QWidget *last = nullptr;
        // The limit of 200 steps ends the walk if Tab never comes back to Name; the check after
        // the loop then fails and the test does not hang.
        for (int step = 0; step < 200 && QApplication::focusWidget() != txt(1); ++step) {
            // Keeps the place the focus is about to leave, so after the loop it holds the control
            // just before Name, which must be "Close".
            last = QApplication::focusWidget();
            QVERIFY2(last->isVisible() && last->isEnabled() && form()->isAncestorOf(last),
                     qPrintable(last->objectName()));
            pages.insert(tabs()->currentIndex());
            tab(true);
        }
        QCOMPARE(QApplication::focusWidget(), txt(1));
        QCOMPARE(last, button("cmdExit"));
        // The number of pages visited must equal the number of tabs, so a page that Tab passes
        // over makes the test fail.
        QCOMPARE(pages.size(), tabs()->count());
        // Back: from Name to "Close", from Salary Table to Name on the first page.
        tab(false);
        QCOMPARE(QApplication::focusWidget(), button("cmdExit"));
        focusOn(dtp(8));
        tab(false);
        QCOMPARE(QApplication::focusWidget(), txt(1));
        QVERIFY(txt(1)->isVisible());
    }

    void restoringTheTaxDataMovesTheReportDateOnly()
    {
        Profile restored = sampleProfile(m_folder);
        restored["AnnualYear"] = "06/15/2005";
        Profile before = sampleProfile(m_folder);
        before["AnnualYear"] = "12/31/2004";
        // The restore also reads before and after its work: the second profile still has the old
        // report date, and the third has the new one, 06/15/2005, with version 8.
        open({before, before, restored}, {7, 7, 8});
        FakeMessages messages;
        messages.expect("Make sure you're done with all the Annual Tax Reports of the previous year before doing "
                        "this option. Are you sure you want to restore the Tax Location now?",
                        ui::vbYesNo, kTitle, ui::vbNo);
        button("cmdRestoreTaxLocation")->click();
        QVERIFY(m_calls->log().isEmpty());

        // The profile read after the restore says "Poblacion" in this field, so a full reload of
        // the boxes would wipe out the typing. Only the report date may be taken over from it.
        txt(41)->setText("SAN FELIPE"); // an unsaved change stays, and stays unsaved
        messages.expect("Make sure you're done with all the Annual Tax Reports of the previous year before doing "
                        "this option. Are you sure you want to restore the Tax Location now?",
                        ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect("Current Tax data has been succesfully restored. View Alphalist to check and confirm.",
                        ui::vbOKOnly, "Vantorin Program");
        button("cmdRestoreTaxLocation")->click();
        QCOMPARE(m_calls->names(),
                 QStringList({"sp_GetCompanyProfile", "sp_RestoreCurrentTaxData", "sp_GetCompanyProfile"}));
        QCOMPARE(dtp(1)->text(), QStringLiteral("06/15/2005"));
        QCOMPARE(txt(41)->text(), QStringLiteral("SAN FELIPE"));
        QVERIFY(button("cmdSave")->isEnabled());
        // The record takes the new version along with the date. With the old 7 the next save from
        // this window would look like one made from an outdated profile.
        QCOMPARE(gCompanySetup->rowVersion(), 8);
    }

    // A report date typed and not saved is not replaced by the restore without asking.
    void restoringAsksBeforeReplacingATypedReportDate()
    {
        Profile restored = sampleProfile(m_folder);
        restored["AnnualYear"] = "06/15/2005";
        Profile before = sampleProfile(m_folder);
        before["AnnualYear"] = "12/31/2004";
        open({before, before, restored}, {7, 7, 8});
        FakeMessages messages;
        const QString first = "Make sure you're done with all the Annual Tax Reports of the previous year before "
                              "doing this option. Are you sure you want to restore the Tax Location now?";
        const QString replace = "The Report Date 01/31/2005 has not been saved; restoring the tax data replaces it. "
                                "Do you wish to continue?";
        // Typed but not stored, and different from the stored 12/31/2004: that is what brings up
        // the second question. The test before this one typed into another box and was asked once.
        dtp(1)->setText("01/31/2005");
        messages.expect(first, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(replace, ui::vbYesNo, kTitle, ui::vbNo);
        button("cmdRestoreTaxLocation")->click();
        // No to the second question stops the restore before any procedure is called, and the
        // typed date stays.
        QVERIFY(m_calls->log().isEmpty());
        QCOMPARE(dtp(1)->text(), QStringLiteral("01/31/2005"));

        messages.expect(first, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect(replace, ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect("Current Tax data has been succesfully restored. View Alphalist to check and confirm.",
                        ui::vbOKOnly, "Vantorin Program");
        button("cmdRestoreTaxLocation")->click();
        QCOMPARE(m_calls->callsOf("sp_RestoreCurrentTaxData").size(), 1);
        QCOMPARE(dtp(1)->text(), QStringLiteral("06/15/2005"));
    }

    void aSecondOpeningBringsTheEditorForwardUnchanged()
    {
        open({sampleProfile(m_folder)});
        txt(40)->setText("TYPED");
        // The window is already loaded, so showing it again must neither read the profile nor
        // refill the boxes, which would lose what was typed.
        QVERIFY(m_host->show(m_name));
        QCOMPARE(txt(40)->text(), QStringLiteral("TYPED"));
        QVERIFY(m_calls->log().isEmpty());
        FakeMessages messages;
        messages.expect(kUnsaved, ui::vbYesNo, kTitle, ui::vbYes);
        // Closing all forms together goes through the same question as closing this window alone,
        // so unsaved changes are not dropped silently.
        QVERIFY(m_host->unload(m_name, ui::UnloadMode::AllForms));
    }
};

QTEST_MAIN(FrmCompanySetupTest)
#include "frmcompanysetup_test.moc"
