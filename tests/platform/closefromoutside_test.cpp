// The main window closed from outside (its native window destroyed, as a window manager, the end
// of a session or xdotool's windowclose does) while a form of it waits on something of its own: a
// box it shows, its own question before it closes, a dialog it waits on, a form it shows modally,
// long work it runs and the window's events it runs after that work. The form is never destroyed
// under its handler, no second question is put over the open one, and the program then ends as its
// exit command ends it, or stays where the clerk keeps a form.

#include "platform/ui/busyguard.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowsinview.h"
#include "support/modal.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

// What the form waits on while the main window is closed from outside.
enum class Wait { Box, Question, Dialog, ModalForm, Run, RunThenEvents };

struct Case {
    Wait wait = Wait::Box;
    int buttons = ui::vbOKOnly; // the box's or the question's
    int answer = ui::vbOK;      // the clerk's answer to it
    ui::FormKind kind = ui::FormKind::Dialog;
};

// The answers that let the form go when it is its question.
bool letsGo(int answer)
{
    return answer == ui::vbYes || answer == ui::vbOK;
}

QMessageBox::StandardButton buttonOf(int answer)
{
    switch (answer) {
    case ui::vbOK:
        return QMessageBox::Ok;
    case ui::vbCancel:
        return QMessageBox::Cancel;
    case ui::vbAbort:
        return QMessageBox::Abort;
    case ui::vbRetry:
        return QMessageBox::Retry;
    case ui::vbIgnore:
        return QMessageBox::Ignore;
    case ui::vbYes:
        return QMessageBox::Yes;
    case ui::vbNo:
        return QMessageBox::No;
    default:
        return QMessageBox::NoButton;
    }
}

Case g_case;
bool g_resumed = false; // the waiting handler read its form again after the wait

// A form whose handler waits on something of its own, with a part of its window on the handler's
// stack (as a run's progress window or a box owned by its window): destroyed under the handler,
// the form would take that part with it.
class WaitingForm : public ui::Form {
public:
    WaitingForm()
    {
        setWindowTitle(QStringLiteral("Waiting"));
        new QLineEdit(this);
    }

    void waitInHandler()
    {
        QLabel onStack(this);
        onStack.setText(QStringLiteral("waiting"));
        switch (g_case.wait) {
        case Wait::Box:
            ui::ShowMessage(QStringLiteral("Please process your data first before viewing reports."), g_case.buttons);
            break;
        case Wait::Dialog: {
            QDialog picker(this);
            picker.setWindowTitle(QStringLiteral("Pick"));
            picker.exec();
            break;
        }
        case Wait::ModalForm:
            host()->showModal(QStringLiteral("modal"));
            break;
        case Wait::Run: {
            const ui::BusyGuard busy;
            QElapsedTimer run;
            run.start();
            while (run.elapsed() < 400) {
                ui::pumpWindowEvents();
                QThread::msleep(5);
            }
            break;
        }
        case Wait::RunThenEvents: {
            {
                const ui::BusyGuard busy;
                QThread::msleep(200);
                ui::pumpWindowEvents();
            }
            // The work is over but its handler is not: it runs the window's events again (its
            // progress window hidden, as a save's) before it reads its form again.
            QElapsedTimer after;
            after.start();
            while (after.elapsed() < 300) {
                ui::pumpWindowEvents();
                QThread::msleep(5);
            }
            if (!host() || !host()->isLoaded(QStringLiteral("waiting")))
                return; // unloaded under its handler: not resumed
            break;
        }
        case Wait::Question:
            break;
        }
        g_resumed = onStack.text() == u"waiting" && windowTitle() == u"Waiting";
    }

protected:
    bool queryUnload(ui::UnloadMode) override
    {
        if (g_case.wait != Wait::Question)
            return true;
        QLabel onStack(this);
        onStack.setText(QStringLiteral("asking"));
        const int answer = ui::ShowMessage(QStringLiteral("Do you want to discard your changes?"), g_case.buttons);
        g_resumed = onStack.text() == u"asking" && windowTitle() == u"Waiting";
        return letsGo(answer);
    }
};

class ModalForm : public ui::Form {
public:
    ModalForm() { new QLineEdit(this); }
};

// The program's main window: its exit command unloads every form (each may ask) and the window
// closes only when they all go; the release of the connection waits for the unloaded forms.
class ProgramWindow : public QMainWindow {
    Q_OBJECT

public:
    QMdiArea *area = new QMdiArea;
    ui::FormHost host{area};
    int exits = 0;

    ProgramWindow()
    {
        setCentralWidget(area);
        resize(900, 600);
    }

    Q_INVOKABLE void closeByProgram()
    {
        ++exits;
        close();
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        if (!host.unloadAll()) {
            event->ignore();
            return;
        }
        event->accept();
    }
};

// Answers the message boxes and dialogs shown while it lives, a while after they show (after the
// main window has gone), and counts the boxes on view at once.
class Clerk final : public QObject {
public:
    Clerk() { qApp->installEventFilter(this); }
    ~Clerk() override { qApp->removeEventFilter(this); }

    int boxesAtOnce = 0;
    QStringList asked;
    std::function<void()> firstWaitShown;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *window = static_cast<QWidget *>(watched);
        auto *dialog = qobject_cast<QDialog *>(window);
        // A form's own window is no wait of the form.
        if (!dialog || !dialog->isWindow() || !dialog->findChildren<ui::Form *>(Qt::FindDirectChildrenOnly).isEmpty())
            return false;
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            asked << box->text();
            int onView = 0;
            for (QWidget *w : QApplication::topLevelWidgets())
                onView += qobject_cast<QMessageBox *>(w) && w->isVisible() ? 1 : 0;
            boxesAtOnce = qMax(boxesAtOnce, onView);
        }
        if (firstWaitShown)
            std::exchange(firstWaitShown, {})();
        QPointer<QDialog> shown(dialog);
        QTimer::singleShot(150, qApp, [shown] {
            if (!shown || !shown->isVisible())
                return;
            if (auto *box = qobject_cast<QMessageBox *>(shown.data())) {
                if (QAbstractButton *button = box->button(buttonOf(g_case.answer)))
                    button->click();
                else
                    box->reject();
            } else {
                shown->reject();
            }
        });
        return false;
    }
};

} // namespace

Q_DECLARE_METATYPE(Case)

class CloseFromOutsideTest : public QObject {
    Q_OBJECT

    void addRow(const Case &c, const QString &what)
    {
        QTest::newRow(qPrintable((c.kind == ui::FormKind::Dialog ? QStringLiteral("dialog form, ")
                                                                 : QStringLiteral("inner window, "))
                                 + what))
            << c;
    }

private slots:
    void initTestCase() { ui::installWindowsInView(); }

    // Every box the message service shows (each set of buttons, each answer), as a box of the
    // form's handler and as its question before it closes; a dialog it waits on, a form it shows
    // modally, long work it runs; in a dialog form and in an inner window.
    void theMainWindowClosedFromOutsideUnderAWait_data()
    {
        QTest::addColumn<Case>("c");
        for (const ui::FormKind kind : {ui::FormKind::Dialog, ui::FormKind::MdiChild}) {
            for (int set = ui::vbOKOnly; set <= ui::vbRetryCancel; ++set) {
                for (const int answer : ui::messageStyle(set).answers()) {
                    for (const Wait wait : {Wait::Box, Wait::Question}) {
                        addRow({wait, set, answer, kind},
                               QStringLiteral("%1 of buttons %2 answered %3")
                                   .arg(wait == Wait::Box ? QStringLiteral("box") : QStringLiteral("question"))
                                   .arg(set)
                                   .arg(answer));
                    }
                }
            }
            addRow({Wait::Dialog, ui::vbOKOnly, ui::vbCancel, kind}, QStringLiteral("a dialog it waits on"));
            addRow({Wait::ModalForm, ui::vbOKOnly, ui::vbOK, kind}, QStringLiteral("a form it shows modally"));
            addRow({Wait::Run, ui::vbOKOnly, ui::vbOK, kind}, QStringLiteral("long work it runs"));
            addRow({Wait::RunThenEvents, ui::vbOKOnly, ui::vbOK, kind},
                   QStringLiteral("the window's events its handler runs after its long work"));
        }
    }

    void theMainWindowClosedFromOutsideUnderAWait()
    {
        QFETCH(Case, c);
        g_case = c;
        g_resumed = false;
        auto *window = new ProgramWindow;
        QPointer<ProgramWindow> guard(window);
        window->host.registerForm<WaitingForm>(QStringLiteral("waiting"), c.kind);
        window->host.registerForm<ModalForm>(QStringLiteral("modal"), ui::FormKind::Dialog);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const bool kept = c.wait == Wait::Question && !letsGo(c.answer);

        Clerk clerk;
        bool gone = false;
        const auto closeFromOutside = [window, &gone] {
            if (gone)
                return;
            gone = true;
            modal::destroyFromOutside(window);
        };
        clerk.firstWaitShown = [closeFromOutside] { QTimer::singleShot(20, qApp, closeFromOutside); };

        QPointer<WaitingForm> form;
        QEventLoop program; // the program's own loop: the form's handlers run from it
        QTimer::singleShot(0, window, [&] {
            form = static_cast<WaitingForm *>(window->host.show(QStringLiteral("waiting")));
            QVERIFY(form);
            if (c.wait == Wait::Question) {
                // The clerk closes the form (Esc, its close box): it asks.
                QTimer::singleShot(0, form->frame(), [&] { form->frame()->close(); });
                return;
            }
            QTimer::singleShot(0, form, [&] { form->waitInHandler(); });
        });
        if (c.wait == Wait::ModalForm || c.wait == Wait::Run || c.wait == Wait::RunThenEvents) {
            // Once the modal form is up, or the work runs.
            modal::whenReady(
                [&] {
                    return c.wait == Wait::ModalForm ? window->host.isLoaded(QStringLiteral("modal"))
                                                     : ui::BusyGuard::isBusy();
                },
                closeFromOutside);
        }
        // Over once the main window has been closed by the program's exit and nothing waits; where
        // the clerk keeps the form, once nothing has waited for a while after his answer (the close
        // from outside has had its time to act).
        QTimer settled;
        settled.setInterval(20);
        QElapsedTimer since;
        since.start();
        QElapsedTimer quiet;
        quiet.start();
        connect(&settled, &QTimer::timeout, &program, [&] {
            const bool waits = QApplication::activeModalWidget() || ui::BusyGuard::isBusy();
            if (waits || !gone || clerk.asked.isEmpty())
                quiet.restart();
            if ((window->exits > 0 && !waits) || (kept && quiet.elapsed() > 500) || since.elapsed() > 5000)
                program.quit();
        });
        settled.start();
        program.exec();
        settled.stop();
        QTest::qWait(100);

        QVERIFY(gone);
        QVERIFY2(clerk.boxesAtOnce <= 1, qPrintable(clerk.asked.join(u'\n')));
        QVERIFY(!QApplication::activeModalWidget());
        // The handler that waited ran on, its form still whole.
        QVERIFY(g_resumed);
        if (kept) {
            // The clerk kept the form: his answer was his answer to the close too. The question
            // is not put again, the program runs on, its main window back.
            QCOMPARE(clerk.asked, QStringList{QStringLiteral("Do you want to discard your changes?")});
            QCOMPARE(window->exits, 0);
            QVERIFY(window->isVisible());
            QVERIFY(window->host.isLoaded(QStringLiteral("waiting")));
            QVERIFY(form);
            QVERIFY(window->internalWinId());
        } else {
            // The program ended as by its exit command: every form unloaded, its window gone
            // once nothing of it runs.
            QCOMPARE(window->exits, 1);
            // (On a busy machine the window goes a moment after the last box is answered.)
            QTRY_VERIFY(!window->isVisible());
            QTRY_VERIFY(window->host.loadedForms().isEmpty());
            QTRY_VERIFY(!form);
        }
        if (c.wait != Wait::Question)
            QVERIFY(clerk.asked.size() <= 1);
        delete window;
    }
};

QTEST_MAIN(CloseFromOutsideTest)
#include "closefromoutside_test.moc"
