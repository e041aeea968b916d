#include "platform/ui/busyguard.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/frmprogresswait.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"

#include <QtTest>

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// An entry form of three boxes, a date box, a check box, a combo box and a button.
class EntryForm : public ui::Form {
public:
    QLineEdit *first = new QLineEdit(this);
    QLineEdit *second = new QLineEdit(this);
    ui::DateBox *date = new ui::DateBox(this);
    QCheckBox *check = new QCheckBox(QStringLiteral("Active"), this);
    QComboBox *combo = new QComboBox(this);
    QPushButton *save = new QPushButton(QStringLiteral("&Save"), this);
    QList<ui::UnloadMode> asked;

    EntryForm()
    {
        auto *layout = new QVBoxLayout(this);
        for (QWidget *w : std::initializer_list<QWidget *>{first, second, date, check, combo, save})
            layout->addWidget(w);
        combo->addItems({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    }

    bool queryUnload(ui::UnloadMode mode) override
    {
        asked << mode;
        return true;
    }
};

// Records the text of every label of the wait window as it is painted.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QStringList *painted) : m_painted(painted) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *label = qobject_cast<QLabel *>(watched);
            if (label && label->objectName() == u"lblDisplay")
                *m_painted << label->text();
        }
        return false;
    }

private:
    QStringList *m_painted;
};

} // namespace

class WindowServicesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui::initResources(); }

    // Started from a bare main window, the wait window is on the screen with its text painted when
    // the long work begins (the work keeps the event loop from painting it afterwards); a new text
    // is painted at once too.
    void theProgressWindowIsPaintedBeforeTheWorkBegins()
    {
        QMainWindow main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QStringList painted;
        PaintRecorder recorder(&painted);
        ui::ShowProgressWindow(&main, QStringLiteral("Please wait while accumulating the payroll data for 03/15/2026"),
                               false);
        ui::frmProgressWait *window = ui::progressWindow();
        QVERIFY(window->windowHandle()->isExposed());
        QVERIFY2(painted.contains(QStringLiteral("Please wait while accumulating the payroll data for 03/15/2026...")),
                 qPrintable(painted.join(u'|')));
        ui::ShowProgressWindow(&main, QStringLiteral("Processing employee 2 of 300"), false);
        QVERIFY2(painted.contains(QStringLiteral("Processing employee 2 of 300...")), qPrintable(painted.join(u'|')));
        ui::HideProgressWindow(&main, false);
    }

    void theProgressWindowShowsItsTextLiveAndTheProgramIsBusy()
    {
        QWidget form;
        form.show();
        QVERIFY(!ui::BusyGuard::isBusy());

        ui::ShowProgressWindow(&form, QStringLiteral("Processing"), true);
        ui::frmProgressWait *window = ui::progressWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->label()->text(), QStringLiteral("Processing..."));
        QCOMPARE(form.cursor().shape(), Qt::WaitCursor);
        QCOMPARE(window->cursor().shape(), Qt::BusyCursor);
        QVERIFY(form.isHidden());
        QVERIFY(ui::BusyGuard::isBusy());

        // Still the one window; the new text shows at once.
        ui::ShowProgressWindow(&form, QStringLiteral("Processing employee 2 of 300"), false);
        QCOMPARE(ui::progressWindow(), window);
        QCOMPARE(window->label()->text(), QStringLiteral("Processing employee 2 of 300..."));

        // Closed without showing the form again: the form stays hidden.
        ui::HideProgressWindow(&form, false);
        QVERIFY(!ui::progressWindow());
        QVERIFY(!ui::BusyGuard::isBusy());
        QVERIFY(form.isHidden());
        QCOMPARE(form.cursor().shape(), Qt::ArrowCursor);

        ui::ShowProgressWindow(&form, QStringLiteral("Please wait"), true);
        ui::HideProgressWindow(&form, true);
        QVERIFY(form.isVisible());
    }

    void aHostedFormHidesAndShowsWithItsWindow()
    {
        QMdiArea area;
        area.show();
        ui::FormHost host(&area);
        host.registerForm<EntryForm>(QStringLiteral("frmAttendance"), ui::FormKind::MdiChild);
        ui::Form *form = host.show(QStringLiteral("frmAttendance"));
        ui::ShowProgressWindow(form, QStringLiteral("Saving"), true);
        QVERIFY(form->frame()->isHidden());
        ui::HideProgressWindow(form, true);
        QVERIFY(form->frame()->isVisible());
    }

    void busyGuardsNest()
    {
        {
            ui::BusyGuard outer;
            {
                ui::BusyGuard inner;
                QVERIFY(ui::BusyGuard::isBusy());
            }
            QVERIFY(ui::BusyGuard::isBusy());
        }
        QVERIFY(!ui::BusyGuard::isBusy());
    }

    // A message box that a posted event opens while the held input is dropped (a report dialog's
    // activation warning shown from inside a wait for a window's load) is answered by the clerk's
    // key or click: its own input is not held input. The clicks given to the window on view before
    // the box opened are still dropped.
    void aMessageBoxOpenedWhileInputIsDroppedTakesItsAnswer_data()
    {
        QTest::addColumn<QString>("answerBy");
        QTest::addColumn<int>("answer");
        QTest::newRow("Return presses the default Yes") << "Return" << ui::vbYes;
        QTest::newRow("Esc answers No") << "Esc" << ui::vbNo;
        QTest::newRow("Tab to No, then Space") << "Tab Space" << ui::vbNo;
        QTest::newRow("a click on No") << "click No" << ui::vbNo;
    }

    void aMessageBoxOpenedWhileInputIsDroppedTakesItsAnswer()
    {
        QFETCH(QString, answerBy);
        QFETCH(int, answer);
        QWidget window;
        auto *save = new QPushButton(QStringLiteral("Save"), &window);
        int saves = 0;
        connect(save, &QPushButton::clicked, &window, [&] { ++saves; });
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();

        int answered = -1;
        QMetaObject::invokeMethod(
            &window,
            [&] {
                answered = ui::ShowMessage(QStringLiteral("WARNING! Payroll Processing is not yet done."),
                                           ui::vbYesNo + ui::vbExclamation, QStringLiteral("Payroll Message"));
            },
            Qt::QueuedConnection);
        // Held input for the window on view, given before the box opened.
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(saves, 1);
        QCoreApplication::postEvent(save, new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), save->mapToGlobal(QPointF(5, 5)),
                                                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
        QCoreApplication::postEvent(save, new QMouseEvent(QEvent::MouseButtonRelease, QPointF(5, 5), save->mapToGlobal(QPointF(5, 5)),
                                                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier));

        bool gaveUp = false;
        QTimer clerk;
        clerk.setInterval(20);
        connect(&clerk, &QTimer::timeout, &window, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            clerk.stop();
            const auto keyTo = [box](Qt::Key key) {
                QWidget *focus = box->focusWidget() ? box->focusWidget() : box;
                QTest::keyClick(focus, key);
            };
            if (answerBy == u"Return") {
                keyTo(Qt::Key_Return);
            } else if (answerBy == u"Esc") {
                keyTo(Qt::Key_Escape);
            } else if (answerBy == u"Tab Space") {
                keyTo(Qt::Key_Tab);
                keyTo(Qt::Key_Space);
            } else {
                QTest::mouseClick(box->button(QMessageBox::No), Qt::LeftButton);
            }
            // A box that took none of it would wait for ever: it is closed here, and the test fails.
            QTimer::singleShot(2000, box, [&gaveUp, box] {
                gaveUp = true;
                box->reject();
            });
        });
        clerk.start();
        ui::dropHeldInput();

        QVERIFY2(!gaveUp, "the message box took no input");
        QCOMPARE(answered, answer);
        QCOMPARE(saves, 1);
    }

    // Enter on a focused command button presses it, in an entry form of the work area and in a
    // dialog form whose buttons are not auto-default (the run dialog's Start). Where Enter means
    // something else it keeps that meaning: a box moves to the next box, a check box is no command,
    // and a dialog with a default button presses that one.
    void enterOnAFocusedButtonPressesIt_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("defaults");
        QTest::addColumn<QString>("focusAfter");
        QTest::newRow("entry form: Save") << "entry form" << "save" << 1 << 0 << "save";
        QTest::newRow("entry form: a box moves on") << "entry form" << "first" << 0 << 0 << "second";
        QTest::newRow("entry form: a check box moves on") << "entry form" << "check" << 0 << 0 << "combo";
        QTest::newRow("dialog form: Save") << "dialog" << "save" << 1 << 0 << "save";
        QTest::newRow("dialog form with a default button") << "dialog with default" << "save" << 0 << 1 << "save";
        // Enter in a box that moves the focus to Save and lets the key go on does not press Save too.
        QTest::newRow("a box handing the focus to Save") << "dialog" << "first" << 0 << 0 << "save";
    }

    void enterOnAFocusedButtonPressesIt()
    {
        QFETCH(QString, window);
        QFETCH(QString, focus);
        QFETCH(int, saves);
        QFETCH(int, defaults);
        QFETCH(QString, focusAfter);
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        main.resize(800, 600);
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));

        ui::FormHost host(area);
        const bool mdi = window == u"entry form";
        host.registerForm<EntryForm>(QStringLiteral("frmEntry"), mdi ? ui::FormKind::MdiChild : ui::FormKind::Dialog);
        auto *form = static_cast<EntryForm *>(host.show(QStringLiteral("frmEntry")));
        QVERIFY(form);
        // The run dialog's buttons: not auto-default, so no default button either.
        form->save->setAutoDefault(false);
        form->save->setDefault(false);
        int saved = 0;
        connect(form->save, &QPushButton::clicked, form, [&] { ++saved; });
        int defaulted = 0;
        if (window == u"dialog with default") {
            auto *ok = new QPushButton(QStringLiteral("OK"), form);
            form->layout()->addWidget(ok);
            ok->setDefault(true);
            connect(ok, &QPushButton::clicked, form, [&] { ++defaulted; });
        }
        if (mdi)
            ui::installEntryKeys(form);
        struct HandsOnToSave : QObject {
            QWidget *save = nullptr;
            bool eventFilter(QObject *, QEvent *event) override
            {
                const auto *key = static_cast<QKeyEvent *>(event);
                if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Return)
                    save->setFocus();
                return false;
            }
        } handsOn;
        handsOn.save = form->save;
        if (!mdi)
            form->first->installEventFilter(&handsOn);
        form->window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form->window()));

        const QHash<QString, QWidget *> widgets{{"save", form->save}, {"first", form->first},
                                                {"second", form->second}, {"check", form->check},
                                                {"combo", form->combo}};
        widgets[focus]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), widgets[focus]);
        QTest::keyClick(widgets[focus], Qt::Key_Return);
        QCOMPARE(saved, saves);
        QCOMPARE(defaulted, defaults);
        QCOMPARE(QApplication::focusWidget(), widgets[focusAfter]);
        if (saves == 1) {
            QTest::keyClick(form->save, Qt::Key_Enter, Qt::KeypadModifier);
            QCOMPARE(saved, 2);
            // A held Enter repeats: the command runs once for the press.
            QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
            QApplication::sendEvent(form->save, &repeat);
            QCOMPARE(saved, 2);
        }
        host.unload(QStringLiteral("frmEntry"), ui::UnloadMode::Code);
    }

    // What a paste from another program brings that no clerk means stays out of every text box of
    // the program: a box of one line keeps no control character and no line break, a box of several
    // lines keeps its line breaks only. The rest of the text goes in as it was.
    void textBoxesTakeNoControlCharacters_data()
    {
        QTest::addColumn<bool>("severalLines");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("three TABs") << false << "\t\t\t" << "";
        QTest::newRow("NUL, BEL, ESC and a line break")
            << false << QStringLiteral("ANA") + QChar(0) + QStringLiteral(" REYES\a\x1b\r\n") << "ANA REYES";
        QTest::newRow("apostrophe, enye and blanks stay") << false << " O'BRIEN PEÑA " << " O'BRIEN PEÑA ";
        QTest::newRow("several lines keep their breaks")
            << true << "12 MABINI ST.\r\nPOBLACION\t\a" << "12 MABINI ST.\nPOBLACION";
    }

    void textBoxesTakeNoControlCharacters()
    {
        QFETCH(bool, severalLines);
        QFETCH(QString, pasted);
        QFETCH(QString, kept);
        EntryForm form;
        auto *address = new QPlainTextEdit(&form);
        form.layout()->addWidget(address);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QGuiApplication::clipboard()->setText(pasted);
        QWidget *box = severalLines ? static_cast<QWidget *>(address) : form.first;
        box->setFocus();
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        if (severalLines) {
            QTRY_COMPARE(address->toPlainText(), kept);
        } else {
            QCOMPARE(form.first->text(), kept);
        }
    }

    // Tab in a box of several lines (remarks, an address) moves the focus on, Shift+Tab back, as in
    // every other box: the box takes no TAB character anyway, and it used to keep the focus for good.
    void tabLeavesABoxOfSeveralLines()
    {
        EntryForm form;
        auto *remarks = new QPlainTextEdit(&form);
        auto *rich = new QTextEdit(&form);
        auto *after = new QPushButton(QStringLiteral("Close"), &form);
        for (QWidget *w : std::initializer_list<QWidget *>{remarks, rich, after})
            form.layout()->addWidget(w);
        form.show();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        remarks->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), remarks);
        QTest::keyClicks(remarks, "ON LEAVE");
        QTest::keyClick(remarks, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), rich);
        QTest::keyClick(rich, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), after);
        rich->setFocus();
        QTest::keyClick(rich, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), remarks);
        QCOMPARE(remarks->toPlainText(), QStringLiteral("ON LEAVE"));
    }

    void entryKeysMoveCloseAndCallTheFormsKeys()
    {
        QMainWindow main;
        auto *area = new QMdiArea;
        main.setCentralWidget(area);
        int menuF2 = 0;
        auto *menuAction = new QAction(QStringLiteral("Save (menu)"), &main);
        menuAction->setShortcut(QKeySequence(Qt::Key_F2));
        main.addAction(menuAction);
        connect(menuAction, &QAction::triggered, this, [&] { ++menuF2; });
        main.resize(800, 600);
        main.show();
        QApplication::setActiveWindow(&main);
        QVERIFY(QTest::qWaitForWindowActive(&main));

        ui::FormHost host(area);
        host.registerForm<EntryForm>(QStringLiteral("frmOvertime"), ui::FormKind::MdiChild);
        auto *form = static_cast<EntryForm *>(host.show(QStringLiteral("frmOvertime")));
        int saves = 0, previous = 0, next = 0;
        ui::EntryKeyHandlers handlers;
        handlers.previousEmployee = [&] { ++previous; };
        handlers.nextEmployee = [&] { ++next; };
        int news = 0;
        handlers.keys.append({QKeyCombination(Qt::Key_F2), [&] { ++saves; }});
        handlers.keys.append({QKeyCombination(Qt::ControlModifier, Qt::Key_A), [&] { ++news; }});
        ui::installEntryKeys(form, handlers);

        form->first->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form->first);
        QTest::keyClick(form->first, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->second);
        QTest::keyClick(form->second, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), form->date->lineEdit());
        QTest::keyClick(form->date->lineEdit(), Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form->second);
        QTest::keyClick(form->second, Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(form->date->lineEdit(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->check);
        QTest::keyClick(form->check, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), form->combo);

        // A box that keeps its arrows (a remarks box) stays put on Up and Down; Enter still moves on,
        // and the form hears which box Enter was pressed in, after the move.
        QWidget *enteredFrom = nullptr;
        QWidget *focusThen = nullptr;
        handlers.afterEnter = [&](QWidget *box) {
            enteredFrom = box;
            focusThen = QApplication::focusWidget();
        };
        ui::installEntryKeys(form, handlers);
        ui::keepArrowsInBox(form->second);
        form->second->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), form->second);
        QTest::keyClick(form->second, Qt::Key_Down);
        QTest::keyClick(form->second, Qt::Key_Up);
        QCOMPARE(QApplication::focusWidget(), form->second);
        QTest::keyClick(form->second, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), form->date->lineEdit());
        QCOMPARE(enteredFrom, form->second);
        QCOMPARE(focusThen, form->date->lineEdit());

        // The form sees every key before its controls: its Ctrl and a letter act from a text box
        // too, once, and the box does not take the key as well.
        form->second->setText(QStringLiteral("Remarks"));
        form->second->setFocus();
        form->second->setCursorPosition(0);
        QTest::keyClick(form->second, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(news, 1);
        QCOMPARE(form->second->selectedText(), QString());
        QTest::keyClick(form->check, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(news, 2);
        // A form that leaves its controls their keys: Ctrl and a letter in a text box are the box's
        // own (Ctrl+A selects its text); elsewhere in the form they are the form's key; function keys
        // act from the text boxes too.
        handlers.keysBeforeControls = false;
        ui::installEntryKeys(form, handlers);
        news = 0;
        form->second->setFocus();
        QTest::keyClick(form->second, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(news, 0);
        QCOMPARE(form->second->selectedText(), QStringLiteral("Remarks"));
        QTest::keyClick(form->check, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(news, 1);
        QTest::keyClick(form->second, Qt::Key_F2);
        QCOMPARE(saves, 1);
        saves = 0;
        form->combo->setFocus();

        // A combo box keeps its arrows.
        QTest::keyClick(form->combo, Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), form->combo);
        QCOMPARE(form->combo->currentIndex(), 1);

        // The form's keys, over the main window's shortcut of the same key.
        QTest::keyClick(form->combo, Qt::Key_F2);
        QTest::keyClick(form->combo, Qt::Key_PageDown, Qt::ControlModifier);
        QTest::keyClick(form->combo, Qt::Key_PageDown, Qt::ControlModifier);
        QTest::keyClick(form->combo, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(saves, 1);
        QCOMPARE(menuF2, 0);
        QCOMPARE(next, 2);
        QCOMPARE(previous, 1);

        // Esc closes the form's window, which the host turns into an unload.
        QTest::keyClick(form->combo, Qt::Key_Escape);
        QCOMPARE(form->asked, QList<ui::UnloadMode>{ui::UnloadMode::ControlBox});
        QVERIFY(!host.isLoaded(QStringLiteral("frmOvertime")));

        // Outside an opted-in form the shortcut works as before.
        QLineEdit other;
        main.setCentralWidget(&other);
        other.setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), &other);
        QTest::keyClick(&other, Qt::Key_F2);
        QCOMPARE(menuF2, 1);
        main.takeCentralWidget();
    }

    void dateBoxTexts()
    {
        ui::DateBox box;
        box.show();
        QCOMPARE(box.text(), QStringLiteral("--/--/----"));
        QVERIFY(box.isEmpty());
        QVERIFY(!box.date().isValid());

        box.setFocus();
        box.lineEdit()->home(false);
        QTest::keyClicks(box.lineEdit(), QStringLiteral("031"));
        QCOMPARE(box.text(), QStringLiteral("03/1-/----"));
        QVERIFY(!box.isEmpty());
        QVERIFY(!box.date().isValid());
        QTest::keyClicks(box.lineEdit(), QStringLiteral("52024"));
        QCOMPARE(box.text(), QStringLiteral("03/15/2024"));
        QCOMPARE(box.date(), QDate(2024, 3, 15));

        QSignalSpy changed(&box, &ui::DateBox::textChanged);
        box.setText(QStringLiteral("3/5/2024"));
        QCOMPARE(box.text(), QStringLiteral("03/05/2024"));
        QCOMPARE(changed.last().first().toString(), QStringLiteral("03/05/2024"));
        box.setText(QStringLiteral("--/--/----"));
        QVERIFY(box.isEmpty());
        box.setDate(QDate(2025, 12, 31));
        QCOMPARE(box.text(), QStringLiteral("12/31/2025"));
        box.setText(QString());
        QCOMPARE(box.text(), QStringLiteral("--/--/----"));
        box.setText(QStringLiteral("02/30/2024")); // typed as it stands, not a date
        QCOMPARE(box.text(), QStringLiteral("02/30/2024"));
        QVERIFY(!box.date().isValid());
        box.setDate(QDate());
        QVERIFY(box.isEmpty());
    }

    // A key typed over the selected date: one the mask refuses (Space, a letter, the blank "-") leaves the date as it was, with no change signalled; a digit starts a new date; Delete
    // and Backspace clear it.
    void dateBoxKeysOverItsSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Space") << int(Qt::Key_Space) << " " << "12/15/2025";
        QTest::newRow("a letter") << int(Qt::Key_A) << "a" << "12/15/2025";
        QTest::newRow("the blank") << int(Qt::Key_Minus) << "-" << "12/15/2025";
        QTest::newRow("a digit") << int(Qt::Key_0) << "0" << "0-/--/----";
        QTest::newRow("Delete") << int(Qt::Key_Delete) << "" << "--/--/----";
        QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "" << "--/--/----";
    }
    void dateBoxKeysOverItsSelection()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        ui::DateBox box;
        box.setText(QStringLiteral("12/15/2025"));
        box.show();
        box.lineEdit()->selectAll();
        QSignalSpy changed(&box, &ui::DateBox::textChanged);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(box.lineEdit(), &press);
        QCOMPARE(box.text(), shown);
        QCOMPARE(changed.isEmpty(), shown == u"12/15/2025");
    }

    // A paste over the selected date goes in as typing does: a text the mask refuses leaves the date
    // as it was; a date pasted replaces it.
    void dateBoxPasteOverItsSelection_data()
    {
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a text") << "hello" << "12/15/2025";
        QTest::newRow("blanks") << "   " << "12/15/2025";
        QTest::newRow("a date with slashes") << "03/05/2024" << "03/05/2024";
        QTest::newRow("the digits of a date") << "03052024" << "03/05/2024";
    }
    void dateBoxPasteOverItsSelection()
    {
        QFETCH(QString, pasted);
        QFETCH(QString, shown);
        ui::DateBox box;
        box.setText(QStringLiteral("12/15/2025"));
        box.show();
        box.lineEdit()->selectAll();
        QGuiApplication::clipboard()->setText(pasted);
        QCOMPARE(QGuiApplication::clipboard()->text(), pasted);
        QTest::keySequence(box.lineEdit(), QKeySequence::Paste);
        QCOMPARE(box.text(), shown);
    }

    // Entered by Tab or by a click anywhere in it, or clicked while it has the focus, the box's whole
    // text is selected: typed digits fill the date from its first place, empty box or not.
    void dateBoxSelectsItsTextOnFocus()
    {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit(&window);
        auto *box = new ui::DateBox(&window);
        auto *after = new QLineEdit(&window);
        layout->addWidget(before);
        layout->addWidget(box);
        layout->addWidget(after);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_COMPARE(box->lineEdit()->selectedText(), QStringLiteral("--/--/----"));
        QTest::keyClicks(box->lineEdit(), QStringLiteral("03152024"));
        QCOMPARE(box->text(), QStringLiteral("03/15/2024"));

        after->setFocus();
        QTRY_VERIFY(after->hasFocus());
        box->clear();
        QLineEdit *edit = box->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("--/--/----"));
        QTest::keyClicks(edit, QStringLiteral("12012026"));
        QCOMPARE(box->text(), QStringLiteral("12/01/2026"));

        // A box with a date: a click in its middle selects it all too.
        after->setFocus();
        QTRY_VERIFY(after->hasFocus());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() / 2, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("12/01/2026"));
        QTest::keyClicks(edit, QStringLiteral("01312027"));
        QCOMPARE(box->text(), QStringLiteral("01/31/2027"));

        // Clicked again while it has the focus (the caret at its end): selected all the same.
        QVERIFY(edit->hasFocus());
        QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(edit->width() - 4, edit->height() / 2));
        QTRY_COMPARE(edit->selectedText(), QStringLiteral("01/31/2027"));
        QTest::keyClicks(edit, QStringLiteral("02282027"));
        QCOMPARE(box->text(), QStringLiteral("02/28/2027"));
    }

    void everyPictureOfTheListAndTheToolbarIsThere()
    {
        QCOMPARE(ui::imageListKeys().size(), 39);
        for (const QString &key : ui::imageListKeys()) {
            const QPixmap picture = ui::GetImageListPicture(key);
            QVERIFY2(!picture.isNull(), qPrintable(key));
            QCOMPARE(picture.size(), QSize(16, 16));
        }
        QVERIFY(ui::GetImageListPicture(QStringLiteral("keyEmployeesIndividual")).isNull()); // a toolbar picture only
        QVERIFY(ui::GetImageListPicture(QStringLiteral("keyNoSuchKey")).isNull());

        const QStringList toolbarKeys = {
            "keyEmployeesIndividual", "keyPayrollBuildFile", "keyEmployeesAllowanceIndividual",
            "keyEmployeesServiceRecordIndividual", "keyEmployeesLoansIndividual", "keyEmployeesInsurancesIndividual",
            "keyEmployeesOtherEarningsIndividual", "keyEmployeesOtherDeductionsIndividual", "keyCompanyProfile",
            "keyEmployeeSelection", "keyTaxTable", "keyAnnualTaxTable", "keySSSTable", "keyMedicareTable",
            "keySetPayrollDate", "keyProcessPayroll", "keyAccumulateData", "keyCloseYear", "keyDataEntryIndividual",
            "keyViewProcessedIndividual", "keyViewNegativeNetPays", "keyTimeForm", "keyJournal", "keyJournalSummary",
            "keyPayslip", "keyTaxReportsMonthly", "keyPHICReportsMonthly", "keyProjected13thMonth"};
        for (const QString &key : toolbarKeys) {
            const QIcon icon = ui::toolbarIcon(key);
            QVERIFY2(!icon.isNull(), qPrintable(key));
            QCOMPARE(icon.pixmap(QSize(32, 32)).size(), QSize(32, 32));
            QCOMPARE(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
        }
        QVERIFY(ui::toolbarIcon(QStringLiteral("ico_RedCheck")).isNull());

        // The three check and cross pairs differ from each other.
        const QImage red = ui::GetImageListPicture(QStringLiteral("ico_RedCheck")).toImage();
        QVERIFY(red != ui::GetImageListPicture(QStringLiteral("ico_OrangeCheck")).toImage());
        QVERIFY(red != ui::GetImageListPicture(QStringLiteral("ico_RedCross")).toImage());
    }
};

QTEST_MAIN(WindowServicesTest)
#include "windowservices_test.moc"
