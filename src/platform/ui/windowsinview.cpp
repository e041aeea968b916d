#include "platform/ui/windowsinview.h"

#include "platform/ui/busyguard.h"
#include "platform/ui/fixeddialog.h"
#include "platform/ui/formhost.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define PAYROLL_HAS_XCB 1
#endif

namespace ui {

namespace {

const char *const kReopening = "ui_windowReopening";

// A window taken off the screen (minimised) comes back as it was, in front, and active.
void bringBack(QWidget *w)
{
    if (!w->isMinimized())
        return;
    w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    w->show();
    w->raise();
    w->activateWindow();
}

// The native window of a widget is gone: the widget forgets it, so that its next show opens a new
// one. QWidget::destroy is the widget's own business; reached through a derived class.
struct NativeWindowForgetter : QWidget {
    static void forget(QWidget *w) { (w->*(&NativeWindowForgetter::destroy))(true, true); }
};

// A modal window or a dialog of the program whose native window went away from under it.
void windowGone(QWidget *w)
{
    QPointer<QWidget> window(w);
    // As its close box would: a message box takes its Cancel or No, a dialog rejects, a form of the
    // host is unloaded (or asks first).
    window->close();
    if (!window)
        return;
    if (!window->isVisible()) {
        NativeWindowForgetter::forget(window);
        return;
    }
    // The close was refused (changes the clerk keeps): the window stays open as it was, where it
    // was, modal as it was, in a new native window. Its hide on the way is no close: the wait on
    // it goes on (windowIsReopening).
    const QPoint at = window->pos();
    window->setProperty(kReopening, true);
    // A dialog the program waits on (QDialog::exec) ends that wait when it is hidden, and its caller
    // would drop what the clerk kept: the window is taken off the screen as a widget only, and its
    // wait goes on until the clerk closes it for good.
    if (qobject_cast<QDialog *>(window))
        window->QWidget::setVisible(false);
    else
        window->hide();
    NativeWindowForgetter::forget(window);
    window->move(at);
    window->show();
    if (!window)
        return;
    window->setProperty(kReopening, QVariant());
    window->raise();
    window->activateWindow();
}

// A window the program waits on is open: a box, a question or a dialog of its own (not a form's
// modal show, which an unload ends), long work runs, or a handler runs the window's events in the
// middle of its work (its save goes on after them). A close of the main window from outside
// then waits until it has ended: the form whose handler waits on it is never unloaded under it,
// and no second question is put over the open one.
bool programWaits()
{
    if (BusyGuard::isBusy() || WorkUnderWay::isRunning() || pumpingWindowEvents())
        return true;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isModal() && !isFormWindow(w))
            return true;
    }
    return false;
}

// A window whose native window went away comes back in a new one, where it was.
void reopenWindow(QWidget *window)
{
    const QPoint at = window->pos();
    window->hide();
    NativeWindowForgetter::forget(window);
    window->move(at);
    window->show();
}

// The main window is closed as by the program's exit command (its closeByProgram, where it has
// one), so that no program is left running without a window. When a form keeps it open (the clerk
// kept his unsaved changes), it comes back in a new native window.
void closeAsExit(QWidget *w)
{
    QPointer<QWidget> window(w);
    if (w->metaObject()->indexOfMethod("closeByProgram()") >= 0)
        QMetaObject::invokeMethod(w, "closeByProgram");
    else
        w->close();
    if (window && window->isVisible())
        reopenWindow(window);
}

// The main window closed from outside while the program waits: closed once the wait has ended,
// one close however often it was asked. Where the wait was a form's own question before it goes
// ("Record is not yet saved. Do you wish to continue?") and the clerk kept the form, that answer
// was his answer to the close too: the program runs on, and the question is not asked again.
void closeAsExitAfterTheWait(QWidget *w, const QList<QPointer<Form>> &askedForms)
{
    static QPointer<QWidget> pending;
    static QList<QPointer<Form>> asked;
    for (const QPointer<Form> &form : askedForms) {
        if (!asked.contains(form))
            asked << form;
    }
    if (pending == w)
        return;
    pending = w;
    QTimer::singleShot(50, w, [w] {
        pending = nullptr;
        if (!w->isVisible()) {
            asked.clear();
            return;
        }
        if (programWaits()) {
            closeAsExitAfterTheWait(w, formsAskingToLeave());
            return;
        }
        const QList<QPointer<Form>> answered = std::exchange(asked, {});
        for (const QPointer<Form> &form : answered) {
            if (formStillLoaded(form))
                return;
        }
        closeAsExit(w);
    });
}

// The main window's native window went away from under it: it is closed as by the program's exit
// command, at once, or once the box, dialog or long work the program waits on has ended (a run
// under way included); meanwhile it is back in a new native window.
void mainWindowGone(QWidget *w)
{
    if (programWaits()) {
        reopenWindow(w);
        closeAsExitAfterTheWait(w, formsAskingToLeave());
        return;
    }
    closeAsExit(w);
}

// A window that a modal window of the program stands over (the main window behind a question):
// the modal window is in view only with it.
bool standsBehindModal(const QWidget *w)
{
    const QWidget *modal = QApplication::activeModalWidget();
    if (!w->isWindow() || !modal || modal == w || !modal->isVisible())
        return false;
    for (const QWidget *owner = modal->parentWidget(); owner; owner = owner->parentWidget()) {
        if (owner == w)
            return true;
    }
    return false;
}

// A dialog window (held at one size as it shows) is a toolbar window to the window manager, ahead of its dialog type (which
// a window manager that knows no toolbar window takes): openbox draws the minimise and maximise
// buttons of every dialog and utility window whatever its size hints and Motif decorations say, and
// offers them full screen, though a window of a fixed size can take neither; a toolbar window it
// draws with its close button alone, and offers it no full screen. The window is still a dialog to
// the program and to openbox's focus and placement (a helper window of its owner, as a utility
// window is). A native window made anew starts with the type its flags give, so the mark is written
// again on every show.
void markFixed(QWidget *w)
{
    w->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, false);
    w->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar, true);
}

// A dialog opens whole on the screen, its title bar and its buttons within the screen's free area:
// placed over a main window moved down or aside (centred on it, as a dialog is), it is moved back
// in. One larger than the area stands at its top left corner.
void keepOnScreen(QWidget *w)
{
    QScreen *screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The window manager's frame around it: known once it has been on view, else a title bar.
    QMargins frame(0, 0, 0, 0);
    const QRect framed = w->frameGeometry();
    const QRect inner = w->geometry();
    if (framed != inner)
        frame = QMargins(inner.left() - framed.left(), inner.top() - framed.top(), framed.right() - inner.right(),
                         framed.bottom() - inner.bottom());
    else
        frame.setTop(w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w));
    // In the frame's own terms: a window's move places its frame.
    const QRect outer = inner.marginsAdded(frame);
    const QPoint at(qMax(area.left(), qMin(outer.left(), area.right() + 1 - outer.width())),
                    qMax(area.top(), qMin(outer.top(), area.bottom() + 1 - outer.height())));
    if (at != outer.topLeft())
        w->move(at);
}

class WindowsInView final : public QObject
#ifdef PAYROLL_HAS_XCB
    , public QAbstractNativeEventFilter
#endif
{
public:
    static void install()
    {
        static WindowsInView *rules = nullptr;
        if (rules || !qApp)
            return;
        rules = new WindowsInView(qApp);
        qApp->installEventFilter(rules);
#ifdef PAYROLL_HAS_XCB
        qApp->installNativeEventFilter(rules);
#endif
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() != QEvent::Show && event->type() != QEvent::WindowStateChange) || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (event->type() == QEvent::Show) {
            // Its native window is made, not yet on the screen: the window manager reads its size
            // hints and its type when it maps it. Every dialog window keeps one size, and shows
            // without minimise, maximise or full screen.
            if (isDialogWindow(w)) {
                holdAtOneSize(w);
                markFixed(w);
            }
            if (w->isWindow() && (w->windowType() == Qt::Dialog || w->isModal())) {
                if (qobject_cast<QDialog *>(w) && !w->testAttribute(Qt::WA_Moved)) {
                    // A dialog not placed yet is placed by its own show, centred on its owner,
                    // right after this: it is looked at once that is done.
                    QPointer<QWidget> window(w);
                    QTimer::singleShot(0, w, [window] {
                        if (window && window->isVisible())
                            keepOnScreen(window);
                    });
                } else {
                    keepOnScreen(w);
                }
            }
            return false;
        }
        if ((w->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) && isFixedDialog(w)) {
            // A dialog of a fixed size offers no full screen and no maximise: a request of the window
            // manager's is turned back once it is through.
            QPointer<QWidget> window(w);
            QTimer::singleShot(0, w, [window] {
                if (window && (window->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)))
                    window->setWindowState(window->windowState() & ~(Qt::WindowFullScreen | Qt::WindowMaximized));
            });
            return false;
        }
        if (!w->isMinimized() || !(staysInView(w) || standsBehindModal(w)))
            return false;
        // After the window manager's change is through: from a zero timer.
        QPointer<QWidget> window(w);
        QTimer::singleShot(0, w, [window] {
            if (!window || !window->isMinimized() || !window->isVisible()
                || !(staysInView(window) || standsBehindModal(window)))
                return;
            if (window->isWindow()) {
                // openbox minimised the window it stands over with it.
                for (QWidget *owner = window->parentWidget(); owner; owner = owner->parentWidget()) {
                    if (owner->isWindow()) {
                        bringBack(owner);
                        break;
                    }
                }
            }
            bringBack(window);
        });
        return false;
    }

#ifdef PAYROLL_HAS_XCB
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        const auto *generic = static_cast<const xcb_generic_event_t *>(message);
        if ((generic->response_type & 0x7f) != XCB_DESTROY_NOTIFY)
            return false;
        const auto *destroyed = static_cast<const xcb_destroy_notify_event_t *>(message);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (!w->internalWinId() || w->internalWinId() != WId(destroyed->window) || !w->isVisible())
                continue;
            const bool waitedOn = w->isModal() || w->windowType() == Qt::Dialog;
            if (!waitedOn && w->windowType() != Qt::Window)
                continue;
            // Not inside the platform's own handling of the event.
            QPointer<QWidget> window(w);
            QTimer::singleShot(0, w, [window, waitedOn, id = destroyed->window] {
                if (!window || window->internalWinId() != WId(id) || !window->isVisible())
                    return;
                if (waitedOn)
                    windowGone(window);
                else
                    mainWindowGone(window);
            });
        }
        return false;
    }
#endif

private:
    using QObject::QObject;
};

} // namespace

bool windowIsReopening(const QWidget *window)
{
    return window && window->property(kReopening).toBool();
}

bool staysInView(const QWidget *window)
{
    if (!window || !(window->isWindow() || qobject_cast<const QMdiSubWindow *>(window)))
        return false;
    if (window->isWindow() && window->isModal())
        return true;
    const Qt::WindowFlags flags = window->windowFlags();
    return (flags & Qt::CustomizeWindowHint) && !(flags & Qt::WindowMinimizeButtonHint);
}

void installWindowsInView()
{
    WindowsInView::install();
}

} // namespace ui
