// The entry windows in the real main window on the demo hospital, as a clerk uses them: the window's
// own Ctrl keys act whatever control has the focus (where the window sees the keys before its
// controls), and a pick list cancelled from a modal form leaves the program taking input.

#include "adjustments/frmviewprocesseddata.h"
#include "data_entry/frmpayrolldataentry.h"
#include "database/procedures/registerall.h"
#include "employees/clsemployeeprofile.h"
#include "main_window/frmmainmdipersonnel.h"
#include "platform/db/db.h"
#include "platform/ui/formhost.h"
#include "platform/ui/icons.h"
#include "recurring_items/frmpayrolldata.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "standing_items/frmstandingitems.h"
#include "support/demosession.h"
#include "support/fakelookup.h"
#include "support/mainwindow.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTableView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

// Qt's switch of the Alt letters of menus and buttons (on by the platform on the clerks' desktops).
void qt_set_sequence_auto_mnemonic(bool on);

namespace {

const QString kDemoNotice = QStringLiteral("You did not choose an employee.");
const QString kDemoSure = QStringLiteral("Are you sure you want to save the changes?");

// Whether the window is blocked by a modal window, as its last WindowBlocked or WindowUnblocked says.
class BlockWatch final : public QObject {
public:
    bool blocked = false;
    QStringList log;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked) {
            blocked = event->type() == QEvent::WindowBlocked;
            QWindow *modal = QGuiApplication::modalWindow();
            log << QStringLiteral("%1 (%2)").arg(blocked ? QStringLiteral("blocked") : QStringLiteral("unblocked"),
                                                 modal ? modal->objectName() : QStringLiteral("none"));
        }
        return false;
    }
};

// Calls `shown` for every message box of the program as it comes on view.
class BoxWatch final : public QObject {
public:
    explicit BoxWatch(std::function<void(QMessageBox *)> shown) : m_shown(std::move(shown))
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *box = qobject_cast<QMessageBox *>(watched))
                m_shown(box);
        return false;
    }

private:
    std::function<void(QMessageBox *)> m_shown;
};

} // namespace

class WindowsDemoTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<frmMainMDIPersonnel> m_window;
    QString m_empnum;
    QString m_department;

    db::Db &d() { return m_db->db(); }
    ui::FormHost &host() { return m_window->host(); }
    FakeLookupMember &member(const char *name) { return m_lookup->member(QLatin1String(name)); }

    ui::Form *open(const QString &form)
    {
        host().properties(form).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host().properties(form).set(QStringLiteral("ModeKey"), m_empnum);
        return host().show(form);
    }

    static void typeInto(QWidget *box, const QString &text)
    {
        box->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(box))
            edit->selectAll();
        QTest::keyClicks(box, text);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        mainwindow::prepare();
    }

    void init()
    {
        m_db = openDemoSession(12, QDate(2026, 3, 10));
        // The half processed: the adjustment window has lines to show.
        QVERIFY(processOpenHalf() > 0);
        const db::Rowset paid = d().query(
            QStringLiteral("SELECT m.Empnum, m.DepartmentCode FROM tbcMaster m WHERE EXISTS (SELECT 1 FROM tbpDataMonth "
                           "p WHERE p.Empnum = m.Empnum AND p.PayrollDate = ?) ORDER BY m.Empnum"),
            {QDate(2026, 3, 15)}, {db::col("Empnum"), db::col("DepartmentCode")});
        QVERIFY(!paid.isEmpty());
        m_empnum = paid.text(0, 0);
        m_department = paid.text(0, 1);
        QVERIFY(mainwindow::show(m_window, m_lookup));
        m_lookup->member(QStringLiteral("objLoanCode")).addItem(QStringLiteral("601"), QStringLiteral("SSS SALARY LOAN"));
    }

    void cleanup()
    {
        mainwindow::close(m_window, m_lookup, m_db);
    }

    // ---- the window's Ctrl keys ----

    // Where the window sees every key before its controls, its Ctrl keys act from a text box too:
    // Ctrl+S pressed in the loan's Amortization box asks the save question (the status bar says "SAVE
    // - Ctrl+S"), and so on. The recurring-items editor does not preview its controls' keys: there
    // Ctrl+S in the Remarks box is the box's own; the standing-items viewer does nothing with Ctrl.
    void ctrlKeysAreTheWindows_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // "message|text|title|buttons", "opens|form", "list|member" (+ "|notice"), "nothing"
        QTest::addColumn<QString>("outcome");
        const int ctrl = Qt::ControlModifier;
        const QString question = QString::number(ui::vbYesNo + ui::vbQuestion);
        QTest::newRow("loans: Ctrl+S in Amortization") << "frmLoans" << "txtFileValue10" << int(Qt::Key_S) << ctrl
                                                       << "message|" + kDemoSure + "|Employee Loans|4";
        QTest::newRow("loans: Ctrl+A in Remarks asks about the unsaved entry")
            << "frmLoans" << "txtFileValue9" << int(Qt::Key_A) << ctrl
            << "message|Record is not yet saved. Do you wish to continue?|Employee Loans|" + question;
        QTest::newRow("adjustment: Ctrl+S in New Amount") << "frmViewProcessedData" << "txtFileValue_8" << int(Qt::Key_S)
                                                          << ctrl << "message|" + kDemoSure + "|Payroll Adjustments|" + question;
        QTest::newRow("O.R. remittance: Ctrl+S in Code")
            << "frmRemittanceEntry" << "txtFileValue_0" << int(Qt::Key_S) << ctrl
            << "message|Invalid Official Receipt Number.|Remittance Date and Official Receipt Entry|"
                   + QString::number(ui::vbInformation);
        QTest::newRow("O.R. remittance: Ctrl+A in O.R. Number asks about the typed entry")
            << "frmRemittanceEntry" << "txtFileValue_2" << int(Qt::Key_A) << ctrl
            << "message|Data has NOT yet saved. Disregard changes?|Remittance Date and Official Receipt Entry|" + question;
        QTest::newRow("service record: Ctrl+A in Employee #")
            << "frmServiceRecord" << "txtFileValue_0" << int(Qt::Key_A) << ctrl << "opens|frmServiceRecordFile";
        QTest::newRow("allowance: Ctrl+A in Employee #")
            << "frmAllowance" << "txtFileValue_0" << int(Qt::Key_A) << ctrl << "list|objAllowCode";
        QTest::newRow("allowance: Ctrl+E in Name") << "frmAllowance" << "txtFileValue_3" << int(Qt::Key_E) << ctrl
                                                   << "list|objEmployee";
        QTest::newRow("data entry: Ctrl+A in a day box") << "frmPayrollDataEntry" << "txt_001_0" << int(Qt::Key_A)
                                                        << ctrl << "opens|frmAllowance";
        QTest::newRow("data entry: Ctrl+E in Remarks") << "frmPayrollDataEntry" << "txtRemarks" << int(Qt::Key_E)
                                                       << ctrl << "opens|frmOtherEarnings";
        QTest::newRow("recurring items: Ctrl+S in a loan's Remarks")
            << "frmPayrollData" << "txtFileValue9" << int(Qt::Key_S) << ctrl << "nothing";
        QTest::newRow("viewer: Ctrl+F10 in Remarks") << "frmBuildCentral" << "txtRemarks" << int(Qt::Key_F10) << ctrl
                                                     << "nothing";
        QTest::newRow("viewer: F10 in Remarks") << "frmBuildCentral" << "txtRemarks" << int(Qt::Key_F10) << 0
                                                << "list|objdepartment|notice";
    }

    void ctrlKeysAreTheWindows()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, outcome);
        ui::Form *f = open(form);
        QVERIFY(f);
        QWidget *target = nullptr;
        if (form == u"frmPayrollData") {
            auto *editor = qobject_cast<frmPayrollData *>(f);
            QVERIFY(editor);
            editor->findChild<QTabWidget *>()->setCurrentIndex(1);
            target = editor->storeTab(1)->findChild<QLineEdit *>(box);
        } else {
            target = f->findChild<QWidget *>(box);
        }
        QVERIFY2(target, qPrintable(box));
        if (form == u"frmLoans") {
            // A new loan, typed as far as the save question.
            auto *loans = qobject_cast<frmStandingItems *>(f);
            FakeMessages setup;
            setup.expect(QStringLiteral("Do you wish to update DATE END?"), ui::vbYesNo, QStringLiteral("Employee Loans"),
                         ui::vbNo);
            loans->cmdFileValue_Click(0);
            typeInto(loans->txtFileValue(11), QStringLiteral("601"));
            typeInto(loans->txtFileValue(7), QStringLiteral("1200"));
            typeInto(loans->txtFileValue(8), QStringLiteral("12"));
            typeInto(loans->txtFileValue(9), QStringLiteral("first loan"));
        } else if (form == u"frmPayrollData") {
            qobject_cast<frmPayrollData *>(f)->storeTab(1)->cmdFileValue_Click(0);
            typeInto(target, QStringLiteral("salary loan"));
        } else if (form == u"frmViewProcessedData") {
            typeInto(target, QStringLiteral("1"));
        } else if (form == u"frmRemittanceEntry" && box == u"txtFileValue_2") {
            typeInto(target, QStringLiteral("OR-20415"));
        }
        if (QWidget *proxy = target->focusProxy())
            target = proxy;
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);

        const QStringList parts = outcome.split(u'|');
        const QString kind = parts.first();
        FakeMessages messages;
        if (kind == u"message") {
            const int buttons = parts.at(3).toInt();
            messages.expect(parts.at(1), buttons, parts.at(2), (buttons & 7) == ui::vbYesNo ? ui::vbNo : ui::vbOK);
        }
        qsizetype listsBefore = 0;
        if (kind == u"list") {
            FakeLookupMember &list = m_lookup->member(parts.at(1));
            list.cancel();
            listsBefore = list.calls().size();
            if (parts.size() > 2)
                messages.expect(kDemoNotice, ui::vbOKOnly, QStringLiteral("Quorvel"));
        }
        QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        if (kind == u"opens")
            QTRY_VERIFY(host().isLoaded(parts.at(1)));
        if (kind == u"list")
            QTRY_VERIFY(m_lookup->member(parts.at(1)).calls().size() > listsBefore);
        if (form == u"frmRemittanceEntry" && box == u"txtFileValue_2") // answered No: the typing stays
            QCOMPARE(qobject_cast<QLineEdit *>(target)->text(), QStringLiteral("OR-20415"));
        if (kind == u"nothing") {
            QCoreApplication::processEvents();
            QCOMPARE(messages.shown().size(), 0);
            QVERIFY(host().isLoaded(form));
        }
        QTRY_COMPARE(messages.pending(), 0);
    }

    // ---- one message at a time in the loan entry ----

    // Real message boxes, answered as they come up (No to a question, OK otherwise): while the clerk
    // types an amount and ".5" payments whose amortization no box holds, nothing comes up and every
    // key lands in its box; Ctrl+S in # of Payments then gives the refusal alone (no "update DATE
    // END?" stacked over it as the box loses the focus to the message, nor after it): ".5" payments
    // are refused as a count, and the focus comes back to # of Payments.
    void loanEntryOneMessageAtATime()
    {
        auto *loans = qobject_cast<frmStandingItems *>(open(QStringLiteral("frmLoans")));
        QVERIFY(loans);
        loans->frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        modal::MessageBoxAnswers answers; // No where a box asks, else OK
        // A failed check leaves no question of the closing window waiting.
        const auto closeQuestions = qScopeGuard([] {
            if (QTest::currentTestFailed())
                modal::closeDialogsLater();
        });
        loans->cmdFileValue_Click(0);
        typeInto(loans->txtFileValue(11), QStringLiteral("601"));
        typeInto(loans->txtFileValue(7), QStringLiteral("9000000000"));
        typeInto(loans->txtFileValue(8), QStringLiteral(".5"));
        QCoreApplication::processEvents();
        QCOMPARE(answers.shown(), QStringList());
        QCOMPARE(loans->txtFileValue(8)->text(), QStringLiteral(".5"));
        QCOMPARE(loans->txtFileValue(7)->text(), QStringLiteral("9,000,000,000.00"));

        QTest::keyClick(loans->txtFileValue(8), Qt::Key_S, Qt::ControlModifier);
        // The refusal answered, the window active again and the focus in the box it names: the
        // moment a question of the box left (# of Payments) would come. What is waiting runs.
        QTRY_VERIFY(!QApplication::activeModalWidget() && m_window->isActiveWindow());
        QTRY_COMPARE(QApplication::focusWidget(), loans->txtFileValue(8));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        QCOMPARE(answers.shown(), QStringList({QStringLiteral("# of Payments is not a whole number: .5")}));
        QCOMPARE(d().query(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ? AND Amortization = 0"),
                           {m_empnum}, {db::col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 0);
        // The clerk goes on in the amount: leaving # of Payments may ask about DATE END (answered No).
        loans->txtFileValue(7)->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), loans->txtFileValue(7));
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }

    // ---- a save in a window opened from data entry ----

    // Data entry, F6, Ctrl+D: Other Deductions opens over it. A new deduction saved there with real
    // message boxes (the questions answered Yes, the messages OK) leaves Other Deductions in front
    // with the focus, its form cleared; Esc then closes Other Deductions, not data entry, and data
    // entry, the clerk back in it, lists the deduction saved.
    void aSaveInAWindowOpenedFromDataEntryLeavesItInFront()
    {
        auto *entry = qobject_cast<frmPayrollDataEntry *>(open(QStringLiteral("frmPayrollDataEntry")));
        QVERIFY(entry);
        entry->frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QMdiArea *area = m_window->findChild<QMdiArea *>();
        QTRY_COMPARE(area->activeSubWindow(), entry->frame());
        QTest::keyClick(entry->box(QStringLiteral("001"), 0), Qt::Key_F6);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D, Qt::ControlModifier);
        auto *deductions = qobject_cast<frmStandingItems *>(host().form(QStringLiteral("frmOtherDeductions")));
        QVERIFY(deductions);
        QTRY_COMPARE(area->activeSubWindow(), deductions->frame());

        modal::MessageBoxAnswers answers([](const QMessageBox &box) {
            return box.button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
        });
        const auto closeQuestions = qScopeGuard([] {
            if (QTest::currentTestFailed())
                modal::closeDialogsLater();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier); // New
        const QString code = d().query(QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll WHERE ClassType = 'D'"), {},
                                       {db::col("c")})
                                 .text(0, 0);
        member("objDeductCode").addItem(code, QStringLiteral("OTHER DEDUCTION"));
        typeInto(deductions->txtFileValue(11), code);
        typeInto(deductions->txtFileValue(7), QStringLiteral("1900"));
        // Data entry never comes in front while the save runs.
        int entryInFront = 0;
        const QMetaObject::Connection watch = connect(area, &QMdiArea::subWindowActivated, this, [&](QMdiSubWindow *w) {
            if (w == entry->frame())
                ++entryInFront;
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        QTRY_VERIFY2(answers.shown().contains(QStringLiteral("Other Deduction File has been successfully saved.")),
                     qPrintable(answers.shown().join(u'|')));
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // The main window active again, as the window manager makes it once the last box is gone:
        // every inner window hears it.
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        disconnect(watch);
        QCOMPARE(entryInFront, 0);
        QCOMPARE(area->activeSubWindow(), deductions->frame());
        QVERIFY(deductions->frame()->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(deductions->txtFileValue(7)->text(), QString()); // the form cleared after the save
        QCOMPARE(d().query(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Empnum = ? AND Code = ? AND "
                                          "AmountGranted = 1900"),
                           {m_empnum, code}, {db::col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 1);

        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!host().isLoaded(QStringLiteral("frmOtherDeductions")));
        QVERIFY(host().isLoaded(QStringLiteral("frmPayrollDataEntry")));
        QTRY_COMPARE(area->activeSubWindow(), entry->frame());
        QStringList listed;
        for (int r = 0; r < entry->list(1)->rowCount(); ++r)
            listed << entry->list(1)->item(r, 1)->text();
        QVERIFY2(listed.contains(QStringLiteral("1,900.00")), qPrintable(listed.join(u'|')));
    }

    // ---- the keyboard back in data entry ----

    // Data entry on an employee, F11 (every employee), F12 (the employee picked again), then a window
    // opened from its pop-up menu's keys (Ctrl+E Other Earnings, Ctrl+A Add Allowance) and closed with
    // Esc: data entry is the active inner window of the active main window again, the keyboard in it,
    // and its own keys act at once, wherever the keys now land: F6 goes to its next tab, F2 asks its
    // save, Esc closes it. No Tab first.
    void dataEntryHasTheKeyboardBackWhenAWindowItOpenedCloses_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("opened");
        // An inner window the clerk left open before data entry (the company profile), or none.
        QTest::addColumn<QString>("behind");
        for (const QString &behind : {QString(), QStringLiteral("frmCompanySetup")}) {
            const QString with = behind.isEmpty() ? QString() : QStringLiteral(", ") + behind + QStringLiteral(" open behind");
            QTest::newRow(qPrintable(QStringLiteral("Ctrl+E, Other Earnings") + with))
                << int(Qt::Key_E) << "frmOtherEarnings" << behind;
            QTest::newRow(qPrintable(QStringLiteral("Ctrl+A, Add Allowance") + with))
                << int(Qt::Key_A) << "frmAllowance" << behind;
        }
    }

    void dataEntryHasTheKeyboardBackWhenAWindowItOpenedCloses()
    {
        QFETCH(int, key);
        QFETCH(QString, opened);
        QFETCH(QString, behind);
        const QString entryName = QStringLiteral("frmPayrollDataEntry");
        // A window opened before data entry stands before it in the main window's order of the
        // keyboard: the keyboard that leaves a closing window for the next control in that order
        // lands there, not in data entry.
        if (!behind.isEmpty())
            QVERIFY(open(behind));
        QVERIFY(open(entryName));
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QMdiArea *area = m_window->findChild<QMdiArea *>();
        const auto entry = [&] { return qobject_cast<frmPayrollDataEntry *>(host().form(entryName)); };
        QTRY_COMPARE(area->activeSubWindow(), entry()->frame());
        // Where the clerk's keys land: the control with the focus, else the active window (once the
        // box answered before has given the activation back).
        const auto press = [](Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
            QTRY_VERIFY2(QApplication::focusWidget() || QApplication::activeWindow(),
                         qPrintable(QKeySequence(QKeyCombination(modifiers, k)).toString()
                                    + QStringLiteral(": no window of the program takes the keys")));
            QWidget *to = QApplication::focusWidget();
            QTest::keyClick(to ? to : QApplication::activeWindow(), k, modifiers);
        };
        modal::MessageBoxAnswers answers; // No where a box asks, else OK
        const auto closeQuestions = qScopeGuard([] {
            if (QTest::currentTestFailed())
                modal::closeDialogsLater();
        });
        entry()->box(QStringLiteral("001"), 0)->setFocus();
        QTRY_VERIFY(entry()->isAncestorOf(QApplication::focusWidget()));
        press(Qt::Key_F11);
        QTRY_VERIFY(entry() && entry()->frame()->isVisible());
        member("objEmployee").pick(m_empnum);
        press(Qt::Key_F12);
        QTRY_COMPARE(member("objEmployee").pendingScripts(), 0);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        press(Qt::Key(key), Qt::ControlModifier);
        QTRY_VERIFY(host().isLoaded(opened));
        QTRY_COMPARE(area->activeSubWindow(), host().form(opened)->frame());
        press(Qt::Key_Escape);
        QTRY_VERIFY(!host().isLoaded(opened));

        // What the clerk sees: the main window active, data entry's inner window active (not pale),
        // a box of data entry with the keyboard.
        frmPayrollDataEntry *back = entry();
        QVERIFY(back);
        QTRY_VERIFY(m_window->isActiveWindow());
        QTRY_COMPARE(area->activeSubWindow(), back->frame());
        QTRY_VERIFY2(back->isAncestorOf(QApplication::focusWidget()),
                     qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                            : QStringLiteral("no control has the focus")));
        // F6: the next tab.
        auto *tabs = back->findChild<QTabWidget *>();
        QVERIFY(tabs);
        const int tab = tabs->currentIndex();
        press(Qt::Key_F6);
        QTRY_VERIFY(tabs->currentIndex() != tab);
        // F2: the save is asked (No).
        const qsizetype shown = answers.shown().size();
        press(Qt::Key_F2);
        QTRY_VERIFY(answers.shown().size() > shown);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        // Esc: data entry closes.
        press(Qt::Key_Escape);
        QTRY_VERIFY(!host().isLoaded(entryName));
    }

    // Data entry (as opened, or maximised) opens the windows of its pop-up menu's Ctrl keys one after
    // the other, each closed with Esc and F6 (the next tab) typed at once behind it, before anything
    // settles: each time data entry is back as the clerk left it (maximised where it was, the
    // window opened over it not maximised), and the F6 typed at once goes to the next tab from the
    // one the clerk was on.
    void dataEntryTakesTheKeyTypedAtOnceAfterEachWindow_data()
    {
        QTest::addColumn<bool>("maximised");
        QTest::newRow("as opened") << false;
        QTest::newRow("maximised") << true;
    }

    void dataEntryTakesTheKeyTypedAtOnceAfterEachWindow()
    {
        QFETCH(bool, maximised);
        const QString entryName = QStringLiteral("frmPayrollDataEntry");
        auto *entry = qobject_cast<frmPayrollDataEntry *>(open(entryName));
        QVERIFY(entry);
        const auto closeAfter = qScopeGuard([this, entryName] {
            if (QTest::currentTestFailed())
                modal::closeDialogsLater();
            if (host().isLoaded(entryName))
                host().unload(entryName, ui::UnloadMode::Code);
        });
        m_window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        QMdiArea *area = m_window->findChild<QMdiArea *>();
        QTRY_COMPARE(area->activeSubWindow(), entry->frame());
        if (maximised)
            entry->frame()->showMaximized();
        QTabWidget *tabs = entry->tabs();
        entry->box(QStringLiteral("001"), 0)->setFocus();
        QTRY_VERIFY(entry->isAncestorOf(QApplication::focusWidget()));
        // Where F6 leads from each tab, walked once round here.
        QHash<int, int> nextTab;
        for (int i = 0; i < tabs->count() && !nextTab.contains(tabs->currentIndex()); ++i) {
            const int from = tabs->currentIndex();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
            nextTab.insert(from, tabs->currentIndex());
        }
        QVERIFY2(nextTab.size() >= 2, "F6 moves to no other tab");
        // The windows of the pop-up menu's keys, twice round.
        QList<QKeyCombination> keys;
        for (const QAction *action : entry->actions()) {
            if (!action->shortcut().isEmpty() && action->isEnabled())
                keys << action->shortcut()[0];
        }
        QVERIFY2(keys.size() >= 2, "the pop-up menu has no keys");
        keys += keys;
        modal::MessageBoxAnswers answers; // No where a box asks, else OK
        for (const QKeyCombination key : std::as_const(keys)) {
            const QString what = QKeySequence(key).toString();
            const QStringList before = host().loadedForms();
            const int tab = tabs->currentIndex();
            QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
            QString opened;
            QTRY_VERIFY2(!(opened = [&] {
                            for (const QString &name : host().loadedForms())
                                if (!before.contains(name))
                                    return name;
                            return QString();
                        }()).isEmpty(),
                         qPrintable(what + QStringLiteral(" opened no window")));
            ui::Form *window = host().form(opened);
            QTRY_VERIFY2(window && QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()),
                         qPrintable(opened + QStringLiteral(" did not take the keyboard")));
            QVERIFY2(!window->frame()->isMaximized(), qPrintable(opened + QStringLiteral(" opened maximised")));
            // Esc, and F6 at once behind it, where the keys land then: the control with the focus,
            // else the active window.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QWidget *to = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
            QVERIFY2(to, qPrintable(what + QStringLiteral(": no window of the program takes the keys")));
            QTest::keyClick(to, Qt::Key_F6);
            QTRY_VERIFY2(!host().isLoaded(opened), qPrintable(opened));
            QTRY_COMPARE(area->activeSubWindow(), entry->frame());
            QCOMPARE(entry->frame()->isMaximized(), maximised);
            QVERIFY2(tabs->currentIndex() == nextTab.value(tab),
                     qPrintable(QStringLiteral("%1 (%2), Esc, F6 from tab %3: tab %4, not %5")
                                    .arg(what, opened)
                                    .arg(tab)
                                    .arg(tabs->currentIndex())
                                    .arg(nextTab.value(tab))));
        }
    }

    // ---- Alt access keys ----

    // A window's buttons answer their Alt access keys before the main window's menu bar (&Setup,
    // &Reports): in the synchronization window Alt+R asks the reject question and, with a row marked,
    // Alt+S the merge question, wherever the focus is; no menu opens.
    void altKeysPressTheWindowsButtons_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("question");
        QTest::newRow("Alt+R in the list") << int(Qt::Key_R) << "grdEmployee"
                                           << "Are you sure you want to reject the updates from Personnel?";
        QTest::newRow("Alt+S in the list") << int(Qt::Key_S) << "grdEmployee"
                                           << "Are you sure you want to merge Payroll Employee Master File?";
        QTest::newRow("Alt+S on Select All") << int(Qt::Key_S) << "chkSelectAll"
                                             << "Are you sure you want to merge Payroll Employee Master File?";
    }

    void altKeysPressTheWindowsButtons()
    {
        QFETCH(int, key);
        QFETCH(QString, focus);
        QFETCH(QString, question);
        m_window->BuildPayrollMenu();
        // The menus of a clerk with every right: Setup, Reports and the rest open by their letters.
        QStringList menus;
        for (QAction *menu : m_window->menuBar()->actions()) {
            menu->setEnabled(true);
            menus << menu->text();
        }
        QVERIFY2(menus.contains(QStringLiteral("&Setup")) && menus.contains(QStringLiteral("&Reports")),
                 qPrintable(menus.join(u' ')));
        // The menu bar's letters as the main window holds them on the clerks' desktops (the test's
        // platform keeps its menu bar out of the shortcut map): a rival of the same key in the window.
        int menuOpened = 0;
        QShortcut rival(QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key))), m_window.get());
        connect(&rival, &QShortcut::activated, this, [&] { ++menuOpened; });
        connect(&rival, &QShortcut::activatedAmbiguously, this, [&] { ++menuOpened; });
        m_window->dispatcher().dispatch(QStringLiteral("keyEmployeeMerge"));
        ui::Form *f = host().form(QStringLiteral("frmSynchronize"));
        QVERIFY(f);
        auto *list = f->findChild<QTableView *>(QStringLiteral("grdEmployee"));
        QVERIFY(list && list->model() && list->model()->rowCount() > 0);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
        QVERIFY(f->findChild<QPushButton *>(QStringLiteral("cmdSave"))->isEnabled());
        QWidget *target = f->findChild<QWidget *>(focus);
        target->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), target);

        FakeMessages messages;
        messages.expect(question, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbNo);
        // As the keyboard sends them: Alt goes down first.
        QTest::keyPress(target, Qt::Key_Alt, Qt::AltModifier);
        QTest::keyClick(target, Qt::Key(key), Qt::AltModifier);
        QTest::keyRelease(target, Qt::Key_Alt);
        QTRY_COMPARE(messages.pending(), 0);
        QCOMPARE(menuOpened, 0);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // ---- coming back to the data entry ----

    // Employee with an active other deduction: F6 to Overtime, Ctrl+E opens Other Earnings, the
    // deduction's amortization changes meanwhile, Esc closes the earnings window. Back in the data
    // entry both lists show the stored figures again, on the tab the clerk left (Overtime).
    void dataEntryRefreshedWhenTheClerkComesBack()
    {
        const db::Rowset withDeduction = d().query(
            QStringLiteral("SELECT s.Empnum, s.SequenceNum FROM tbpEmployeeStore s JOIN tbpBuildPayroll b ON b.Code = "
                           "s.Code WHERE b.ClassType = 'D' AND s.Status = 1 ORDER BY s.Empnum, s.SequenceNum"),
            {}, {db::col("Empnum"), db::col("SequenceNum", db::ColumnType::Integer)});
        QVERIFY(!withDeduction.isEmpty());
        m_empnum = withDeduction.text(0, 0);
        auto *entry = qobject_cast<frmPayrollDataEntry *>(open(QStringLiteral("frmPayrollDataEntry")));
        QVERIFY(entry);
        QTableWidget *deductions = entry->list(1);
        QVERIFY(deductions->rowCount() > 0);
        QLineEdit *regular = entry->box(QStringLiteral("001"), 0);
        regular->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), regular);
        QTest::keyClick(regular, Qt::Key_F6);
        QCOMPARE(entry->tabs()->currentIndex(), 1);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
        QTRY_VERIFY(host().isLoaded(QStringLiteral("frmOtherEarnings")));
        ui::Form *earnings = host().form(QStringLiteral("frmOtherEarnings"));
        QTRY_VERIFY(earnings->frame()->isActiveWindow() || host().mdiArea()->activeSubWindow() == earnings->frame());
        d().execute(QStringLiteral("UPDATE tbpEmployeeStore SET Amortization = 777.25 WHERE SequenceNum = ?"),
                    {withDeduction.integer(0, 1)});
        QWidget *focus = QApplication::focusWidget();
        QVERIFY2(focus && earnings->isAncestorOf(focus), "nothing of Other Earnings has the focus");
        QTest::keyClick(focus, Qt::Key_Escape);
        QTRY_VERIFY(!host().isLoaded(QStringLiteral("frmOtherEarnings")));
        QCOMPARE(entry->tabs()->currentIndex(), 1);
        bool shown = false;
        for (int r = 0; r < deductions->rowCount(); ++r) {
            for (int c = 0; c < deductions->columnCount(); ++c)
                shown = shown || (deductions->item(r, c) && deductions->item(r, c)->text() == u"777.25");
        }
        QVERIFY2(shown, "the deduction's new amortization is not in the list");
    }

    // Other Earnings opened on an employee who has none: a control of the window has the focus, so
    // the window's keys act (Ctrl+A starts a new entry, Esc closes the window).
    void otherEarningsOfAnEmployeeWithNoneTakesTheKeys()
    {
        const db::Rowset without = d().query(
            QStringLiteral("SELECT m.Empnum FROM tbcMaster m WHERE NOT EXISTS (SELECT 1 FROM tbpEmployeeStore s JOIN "
                           "tbpBuildPayroll b ON b.Code = s.Code WHERE s.Empnum = m.Empnum AND b.ClassType = 'E') "
                           "ORDER BY m.Empnum"),
            {}, {db::col("Empnum")});
        QVERIFY(!without.isEmpty());
        m_empnum = without.text(0, 0);
        auto *earnings = qobject_cast<frmStandingItems *>(open(QStringLiteral("frmOtherEarnings")));
        QVERIFY(earnings);
        QTRY_VERIFY(QApplication::focusWidget() && earnings->isAncestorOf(QApplication::focusWidget()));
        QVERIFY(!earnings->cmdFileValue(3)->isEnabled());
        FakeMessages messages; // none
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier); // New
        QVERIFY(earnings->cmdFileValue(3)->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!host().isLoaded(QStringLiteral("frmOtherEarnings")));
    }

    // ---- a box left for the menu bar ----

    // A box whose leaving is checked, left for the menu bar by Alt+F as a clerk reaching for a
    // command does: no message box opens while the menu bar handles its key (one opened there, twice
    // for the one leave, left the menu bar working on a menu that was gone, and the next Alt key
    // ended the program). Back in the box from the menu (Esc), Tab leaves it and its check speaks
    // once; Alt+N and Alt+S then act as ever, the Setup menu opening.
    void aBoxLeftForTheMenuBar_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("O.R. remittance, Code") << "frmRemittanceEntry" << "txtFileValue_0" << "X"
                                               << "No Data reported for this code. Try another one.";
        QTest::newRow("manual entry, Payroll Date") << "frmManualEntry" << "dtpFileValue" << "99999999"
                                                    << "Please enter a valid payroll date (MM/DD/YYYY).";
    }

    void aBoxLeftForTheMenuBar()
    {
        QFETCH(QString, form);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // The menu bar as on the clerks' desktops, with its Alt letters (the test's platform keeps it
        // out of the window and its letters off).
        // Both as they were for the next test (Qt tells whether the letters are on by the mnemonic of
        // a text).
        const bool letters = !QKeySequence::mnemonic(QStringLiteral("&S")).isEmpty();
        qt_set_sequence_auto_mnemonic(true);
        const bool native = m_window->menuBar()->isNativeMenuBar();
        const auto asBefore = qScopeGuard([this, native, letters] {
            qt_set_sequence_auto_mnemonic(letters);
            m_window->menuBar()->setNativeMenuBar(native);
        });
        m_window->menuBar()->setNativeMenuBar(false);
        m_window->BuildPayrollMenu();
        for (QAction *menu : m_window->menuBar()->actions())
            menu->setEnabled(true);
        QTRY_VERIFY(m_window->menuBar()->isVisible());
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        ui::Form *f = open(form);
        QVERIFY(f);
        auto *edit = f->findChild<QLineEdit *>(box);
        QVERIFY(edit);
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        edit->selectAll();
        QTest::keyClicks(edit, typed);

        // Every box is answered by Enter once it is on view, as the clerk does.
        struct Shown {
            QString text;
            bool inMenu;
        };
        QList<Shown> shown;
        BoxWatch watch([&shown](QMessageBox *m) {
            shown << Shown{m->text(), QApplication::activePopupWidget() != nullptr
                                          || qobject_cast<QMenuBar *>(QApplication::focusWidget()) != nullptr};
            QTimer::singleShot(0, m, [m] { QTest::keyClick(m, Qt::Key_Return); });
        });
        const auto altKey = [this](Qt::Key key) {
            QWidget *to = QApplication::focusWidget();
            QVERIFY(to);
            QTest::keyPress(to, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyClick(to, key, Qt::AltModifier);
            // Alt comes up wherever the focus went, or the next test's keys go with Alt held.
            QWidget *now = QApplication::focusWidget();
            QTest::keyRelease(now ? now : static_cast<QWidget *>(m_window.get()), Qt::Key_Alt);
        };
        altKey(Qt::Key_F);
        for (const Shown &s : std::as_const(shown))
            QVERIFY2(!s.inMenu, qPrintable(QStringLiteral("shown inside the menu's key: ") + s.text));
        QCOMPARE(shown.size(), 0);
        QTRY_VERIFY(QApplication::activePopupWidget());
        // Esc closes the menu, Esc again leaves the menu bar: the box has the focus again.
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        if (qobject_cast<QMenuBar *>(QApplication::focusWidget()))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        QTest::keyClick(edit, Qt::Key_Tab);
        QTRY_COMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, message);
        QVERIFY(!shown.first().inMenu);
        QTRY_VERIFY(!QApplication::activeModalWidget());

        shown.clear();
        m_window->activateWindow();
        QTRY_VERIFY(QApplication::focusWidget());
        altKey(Qt::Key_N);
        QTRY_VERIFY(!QApplication::activeModalWidget());
        if (QWidget *popup = QApplication::activePopupWidget())
            QTest::keyClick(popup, Qt::Key_Escape);
        for (const Shown &s : std::as_const(shown))
            QVERIFY2(!s.inMenu, qPrintable(QStringLiteral("shown inside the menu's key: ") + s.text));
        QVERIFY(host().isLoaded(form));
        f->activateWindow();
        edit->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), edit);
        altKey(Qt::Key_S);
        QTRY_VERIFY(QApplication::activePopupWidget());
        auto *setup = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(setup);
        QCOMPARE(setup->title(), QStringLiteral("&Setup"));
        QTest::keyClick(setup, Qt::Key_Escape);
        for (const Shown &s : std::as_const(shown))
            QVERIFY2(!s.inMenu, qPrintable(QStringLiteral("shown inside the menu's key: ") + s.text));
    }

    // ---- a pick list cancelled from a modal form ----

    // The adjustment window is modal; its F9 and department buttons hide it for the main window's
    // list. A cancelled list gives the notice (a real message box here) and brings the window back,
    // modal as its openers show it; closing it leaves the program taking input. Before, the window
    // came back marked modal without a modal show of its own, and once closed every other window
    // stayed blocked until the program was killed. A modal form's own list cancelled leaves the
    // program usable too.
    void cancelledPickListLeavesTheProgramUsable_data()
    {
        QTest::addColumn<QString>("route");
        QTest::newRow("adjustment window: F9, employee list cancelled") << "F9";
        QTest::newRow("adjustment window: department list cancelled") << "department";
        QTest::newRow("process payroll: report group list cancelled") << "report group";
    }

    void cancelledPickListLeavesTheProgramUsable()
    {
        QFETCH(QString, route);
        BlockWatch watch;
        m_window->installEventFilter(&watch);
        const QString form = route == u"report group" ? QStringLiteral("frmProcessPayroll")
                                                      : QStringLiteral("frmViewProcessedData");
        const auto shownModal = [this, form] {
            return host().isLoaded(form) && host().form(form)->frame()->isVisible()
                   && !qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        };
        bool backModal = false;
        const auto escape = [this, form, &backModal] {
            backModal = host().form(form)->frame()->isModal();
            QTest::keyClick(host().form(form)->frame(), Qt::Key_Escape);
        };
        FakeMessages *closing = nullptr;
        modal::whenReady(shownModal, [&, route, form] {
            ui::Form *f = host().form(form);
            if (route == u"report group") {
                member("objRepGroup").cancel();
                f->findChild<QPushButton *>(QStringLiteral("cmdShowList_0"))->click();
                QCOMPARE(member("objRepGroup").pendingScripts(), 0);
                escape();
                return;
            }
            // Once the list is cancelled (and the notice answered), the window is back: Esc.
            modal::whenReady([&, shownModal] { return member("objEmployee").pendingScripts() == 0
                                                && member("objdepartment").pendingScripts() == 0 && shownModal(); },
                      escape);
            if (route == u"F9") {
                member("objEmployee").cancel();
                modal::whenReady([] { return qobject_cast<QMessageBox *>(QApplication::activeModalWidget()) != nullptr; },
                          [] { qobject_cast<QMessageBox *>(QApplication::activeModalWidget())->accept(); });
                QWidget *code = f->findChild<QWidget *>(QStringLiteral("txtFileValue_11"));
                code->setFocus();
                QTest::keyClick(code, Qt::Key_F9);
            } else {
                member("objdepartment").cancel();
                f->findChild<QPushButton *>(QStringLiteral("cmdDepartment_1"))->click();
            }
        });
        if (route == u"report group") {
            // Closed without a run, the window says so as it goes.
            closing = new FakeMessages;
            closing->expect(QStringLiteral("Processing has been cancelled."), ui::vbInformation,
                            QStringLiteral("Processing..."));
            host().showModal(form);
        } else {
            member("objEmployee").pick(m_empnum);
            m_window->dispatcher().dispatch(QStringLiteral("keyViewProcessedIndividual"));
        }
        QTRY_VERIFY(!host().isLoaded(form));
        delete closing;
        QVERIFY(backModal);
        QCOMPARE(member("objEmployee").pendingScripts(), 0);
        QCOMPARE(member("objdepartment").pendingScripts(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(QGuiApplication::modalWindow(), nullptr);
        QVERIFY2(!watch.blocked, qPrintable(watch.log.join(u", ")));
    }
};

QTEST_MAIN(WindowsDemoTest)
#include "windowsdemo_dbtest.moc"
