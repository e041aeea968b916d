// The program's windows within the clerk's reach: a modal window minimised by the window manager
// (openbox offers a minimise button on every window and minimises the main window with the dialog)
// comes back with the window behind it, and a modal window destroyed from outside ends its wait.

#include "platform/ui/fixeddialog.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowsinview.h"
#include "support/modal.h"

#include <QtTest>

#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>


namespace {

// A dialog form of the host that declares no border of its own, as the payroll run's dialog.
class RunDialogForm : public ui::Form {
public:
    RunDialogForm()
    {
        setWindowTitle(QStringLiteral("Processing..."));
        new QLineEdit(this);
    }
};

// A dialog form with changes the clerk keeps: its close is refused until it may go.
class KeepingForm : public ui::Form {
public:
    KeepingForm()
    {
        setWindowTitle(QStringLiteral("Projected Tax"));
        new QLineEdit(this);
    }
    bool mayGo = false;
    int asked = 0;

protected:
    bool queryUnload(ui::UnloadMode) override
    {
        ++asked;
        return mayGo;
    }
};

// A dialog the program waits on (exec) that asks before it drops an edit, as the code edit dialog
// and the user list do: its close is refused until it may go.
class KeepingDialog : public QDialog {
public:
    using QDialog::QDialog;
    bool mayGo = false;
    int asked = 0;

    void reject() override
    {
        ++asked;
        if (mayGo)
            QDialog::reject();
    }
};

// A main window as the program's: its exit command closes it without a question, unless a form
// keeps it open.
class InViewProgramWindow : public QMainWindow {
    Q_OBJECT

public:
    int exits = 0;
    bool formKeepsItOpen = false;

    Q_INVOKABLE void closeByProgram()
    {
        ++exits;
        if (!formKeepsItOpen)
            close();
    }
};

// The modal window on view.
QWidget *shownModal()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isModal())
            return w;
    }
    return nullptr;
}

} // namespace

class WindowsInViewTest : public QObject {
    Q_OBJECT

    QMainWindow *m_main = nullptr;
    ui::FormHost *m_host = nullptr;

    // Shows the modal window of `kind` and runs `act` on it once it is up; returns what the show
    // returned ("gone" when it came back, "waiting" when it was still up a while after `act`).
    QString showModal(const QString &kind, std::function<void(QWidget *)> act)
    {
        QString outcome;
        struct Wait {
            bool done = false;
            bool waitedOut = false;
        };
        const auto wait = std::make_shared<Wait>();
        modal::whenReady([] { return shownModal() != nullptr; }, [this, act, wait] {
            // Not ended: the test goes on (and fails) instead of waiting for ever.
            QTimer::singleShot(3000, this, [wait] {
                if (wait->done)
                    return;
                wait->waitedOut = true;
                if (QWidget *still = shownModal())
                    still->hide();
            });
            act(shownModal());
        });
        if (kind == u"message box") {
            const int answer = ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo,
                                               QStringLiteral("Payroll Adjustments"));
            outcome = answer == ui::vbNo ? QStringLiteral("No") : QString::number(answer);
        } else if (kind == u"keeping dialog") {
            KeepingDialog dialog(m_main);
            dialog.setWindowTitle(QStringLiteral("Departments - NUR"));
            new QLineEdit(&dialog);
            outcome = dialog.exec() == QDialog::Rejected ? QStringLiteral("rejected") : QStringLiteral("accepted");
        } else if (kind == u"fixed dialog" || kind == u"dialog of a set size") {
            // As the code edit dialog (its layout holds it at its size) and the pick list (sized by
            // the program).
            QDialog dialog(m_main, ui::fixedDialogFlags());
            dialog.setWindowTitle(QStringLiteral("Departments - NUR"));
            auto *layout = new QVBoxLayout(&dialog);
            layout->addWidget(new QLineEdit(&dialog));
            if (kind == u"fixed dialog")
                layout->setSizeConstraint(QLayout::SetFixedSize);
            else
                dialog.setFixedSize(560, 480);
            outcome = dialog.exec() == QDialog::Rejected ? QStringLiteral("rejected") : QStringLiteral("accepted");
        } else if (kind == u"dialog") {
            QDialog dialog(m_main);
            dialog.setWindowTitle(QStringLiteral("Employee Selection List"));
            outcome = dialog.exec() == QDialog::Rejected ? QStringLiteral("rejected") : QStringLiteral("accepted");
        } else {
            const QString form = kind == u"keeping form" ? QStringLiteral("frmProjectedTaxSettings")
                                                         : QStringLiteral("frmProcessPayroll");
            m_host->showModal(form);
            outcome = m_host->isLoaded(form) ? QStringLiteral("loaded") : QStringLiteral("unloaded");
        }
        wait->done = true;
        return wait->waitedOut ? QStringLiteral("waiting") : outcome;
    }

private slots:
    void init()
    {
        ui::installWindowsInView();
        m_main = new QMainWindow;
        auto *area = new QMdiArea;
        m_main->setCentralWidget(area);
        m_main->resize(1000, 700);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main));
        m_host = new ui::FormHost(area);
        m_host->registerForm(QStringLiteral("frmProcessPayroll"), ui::FormKind::Dialog,
                             [] { return static_cast<ui::Form *>(new RunDialogForm); });
        m_host->registerForm(QStringLiteral("frmProjectedTaxSettings"), ui::FormKind::Dialog,
                             [] { return static_cast<ui::Form *>(new KeepingForm); });
    }

    void cleanup()
    {
        delete m_host;
        delete m_main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Minimised with the main window behind it, as openbox does: both come back, the modal window
    // in front, and it is answered as ever.
    void aMinimisedModalWindowComesBack_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("message box") << "message box" << "No";
        QTest::newRow("dialog") << "dialog" << "rejected";
        QTest::newRow("dialog form without a border of its own") << "form" << "unloaded";
    }

    void aMinimisedModalWindowComesBack()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        bool cameBack = false;
        const QString shown = showModal(kind, [&](QWidget *modal) {
            QPointer<QWidget> window(modal);
            modal->setWindowState(Qt::WindowMinimized);
            m_main->setWindowState(m_main->windowState() | Qt::WindowMinimized);
            QTRY_VERIFY(window && !window->isMinimized() && !m_main->isMinimized());
            QVERIFY(window->isVisible());
            cameBack = true;
            // Closed by its close box.
            window->close();
        });
        QVERIFY(cameBack);
        QCOMPARE(shown, outcome);
    }

    // Every dialog opens whole on the screen: centred over a main window moved down (its title bar
    // low on the screen), it would stand with its buttons below the screen's edge.
    void aDialogOpensWholeOnTheScreen_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char *kind : {"message box", "dialog", "fixed dialog", "dialog of a set size", "form"})
            QTest::newRow(kind) << kind;
    }

    void aDialogOpensWholeOnTheScreen()
    {
        QFETCH(QString, kind);
        const QRect screen = m_main->screen()->availableGeometry();
        m_main->move(screen.left() + 40, screen.bottom() - 160);
        QTRY_COMPARE(m_main->y(), screen.bottom() - 160);
        bool seen = false;
        showModal(kind, [&](QWidget *modal) {
            seen = true;
            const QRect area = modal->screen()->availableGeometry();
            const QRect at = modal->frameGeometry().united(modal->geometry());
            QVERIFY2(area.contains(at), qPrintable(QStringLiteral("%1,%2 %3x%4 in %5x%6").arg(at.x()).arg(at.y())
                                                       .arg(at.width()).arg(at.height()).arg(area.width())
                                                       .arg(area.height())));
            modal->close();
        });
        QVERIFY(seen);
    }

    // The native window of a modal window destroyed from outside the program (xdotool's
    // windowclose): the window is closed as by its close box and the program waits no more.
    void aModalWindowDestroyedFromOutsideEndsItsWait_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("message box") << "message box" << "No";
        QTest::newRow("dialog") << "dialog" << "rejected";
        QTest::newRow("dialog form") << "form" << "unloaded";
    }

    void aModalWindowDestroyedFromOutsideEndsItsWait()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        const QString shown = showModal(kind, [](QWidget *modal) {
            QVERIFY(modal->internalWinId());
            modal::destroyFromOutside(modal);
        });
        QCOMPARE(shown, outcome);
        QCOMPARE(shownModal(), nullptr);
    }

    // The same for a window whose close is refused (its changes kept): a dialog form of the host, or
    // a dialog the program waits on in exec: it stays open, modal, in a new native window, and the
    // program still waits on it; its own way out then ends the wait.
    void aRefusedCloseLeavesTheWindowOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("dialog form of the host") << "keeping form" << "unloaded";
        QTest::newRow("dialog waited on in exec") << "keeping dialog" << "rejected";
    }

    void aRefusedCloseLeavesTheWindowOpen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        bool stayed = false;
        const QString shown = showModal(kind, [&](QWidget *modal) {
            QPointer<QWidget> window(modal);
            auto *keeping = qobject_cast<QDialog *>(window.data());
            auto *form = window->findChild<KeepingForm *>();
            auto *dialog = dynamic_cast<KeepingDialog *>(keeping);
            QVERIFY(form || dialog);
            const auto asked = [&] { return form ? form->asked : dialog->asked; };
            const QPoint at = window->pos();
            const WId destroyed = window->internalWinId();
            modal::destroyFromOutside(window);
            QTRY_COMPARE(asked(), 1);
            // Back in the window's own wait, a while later: still up, and still waited on.
            QTimer::singleShot(100, window.data(), [&, window, form, dialog, at, id = destroyed] {
                QVERIFY(window && window->isVisible());
                QCOMPARE(shownModal(), window.data());
                QVERIFY(window->internalWinId() && window->internalWinId() != id);
                QCOMPARE(window->pos(), at);
                stayed = true;
                if (form)
                    form->mayGo = true;
                else
                    dialog->mayGo = true;
                window->close();
            });
        });
        QVERIFY(stayed);
        QCOMPARE(shown, outcome);
    }

    // A dialog of a fixed size (a question, a message box, the code edit dialog) offers no full screen
    // and no maximise: the window manager's request (wmctrl -b add,fullscreen) is turned back.
    void aFixedDialogTakesNoFullScreen()
    {
        QDialog dialog(m_main, ui::fixedDialogFlags());
        auto *layout = new QVBoxLayout(&dialog);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->addWidget(new QLineEdit(&dialog));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(ui::isFixedDialog(&dialog));
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint)));
        for (const Qt::WindowState state : {Qt::WindowFullScreen, Qt::WindowMaximized}) {
            dialog.setWindowState(state);
            QTRY_VERIFY(!(dialog.windowState() & state));
            QVERIFY(dialog.isVisible());
        }
    }

    // Every dialog shows as a toolbar window, the type openbox draws with its close button alone and
    // offers no full screen (it draws a maximise button on every dialog and offers it full screen,
    // whatever its size hints and Motif hints); a dialog made without a size of its own is held at
    // the size it shows at.
    void aFixedDialogOffersNoFullScreen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("message box") << "message box" << "No" << true;
        QTest::newRow("dialog form") << "form" << "unloaded" << true;
        QTest::newRow("dialog held by its layout") << "fixed dialog" << "rejected" << true;
        QTest::newRow("dialog of a set size") << "dialog of a set size" << "rejected" << true;
        QTest::newRow("dialog made without a size of its own") << "dialog" << "rejected" << true;
    }

    void aFixedDialogOffersNoFullScreen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, outcome);
        QFETCH(bool, fixed);
        bool seen = false;
        const QString shown = showModal(kind, [&](QWidget *modal) {
            QCOMPARE(ui::isFixedDialog(modal), fixed);
            QCOMPARE(modal->testAttribute(Qt::WA_X11NetWmWindowTypeToolBar), fixed);
            QCOMPARE(modal->windowType(), Qt::Dialog);
            seen = true;
            modal->close();
        });
        QVERIFY(seen);
        QCOMPARE(shown, outcome);
    }

    // The main window's native window destroyed from outside: the window is closed as by the exit
    // command, and the program does not run on without a window; one a form keeps open comes back
    // in a new native window.
    void aMainWindowDestroyedFromOutsideExits_data()
    {
        QTest::addColumn<bool>("kept");
        QTest::newRow("closed") << false;
        QTest::newRow("kept open by a form") << true;
    }

    void aMainWindowDestroyedFromOutsideExits()
    {
        QFETCH(bool, kept);
        InViewProgramWindow window;
        window.formKeepsItOpen = kept;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const WId before = window.internalWinId();
        QVERIFY(before);
        modal::destroyFromOutside(&window);
        QTRY_COMPARE(window.exits, 1);
        QCOMPARE(window.isVisible(), kept);
        if (kept) {
            QVERIFY(window.internalWinId());
            QVERIFY(window.internalWinId() != before);
        }
    }
};

QTEST_MAIN(WindowsInViewTest)
#include "windowsinview_test.moc"
