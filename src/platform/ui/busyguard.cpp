#include "platform/ui/busyguard.h"

#include "platform/db/calls.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <atomic>

namespace ui {

namespace {

int g_busyDepth = 0;
std::atomic<int> g_inputHeldAfterMs{300};
QElapsedTimer g_busySince;
bool g_dropping = false;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

// Eats the input of the widgets while a drop runs. The window-system windows still see their events
// (a press and its release stay paired there); the widgets, the actions and shortcuts do not. A
// window's close button counts as input too (the window system holds it back with the clicks): the
// window stays open. Only the windows on view when the drop began lose their input: what was given
// meanwhile was given to them. A window that opens while the drop runs (a message box shown by a
// posted event, waiting for its answer inside the drop) was not there to be given anything: it
// takes its keys, clicks and close button, or nothing could ever answer it.
class InputDropper : public QObject {
public:
    InputDropper()
    {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible())
                m_onView << window;
        }
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        const bool closeButton = event->type() == QEvent::Close && event->spontaneous();
        if (!closeButton && !isInput(event->type()))
            return false;
        if (receiver->isWidgetType() && openedSince(static_cast<QWidget *>(receiver)))
            return false;
        if (closeButton) {
            if (!receiver->isWidgetType())
                return false;
            event->ignore();
            return true;
        }
        return receiver->isWidgetType() || event->type() == QEvent::Shortcut;
    }

private:
    bool openedSince(QWidget *widget) const
    {
        const QWindow *window = widget->window()->windowHandle();
        if (!window || !window->isVisible())
            return false;
        for (const QPointer<QWindow> &onView : m_onView) {
            if (onView == window)
                return false;
        }
        return true;
    }

    QList<QPointer<QWindow>> m_onView;
};

bool onWindowThread()
{
    const auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    return app && QThread::currentThread() == app->thread();
}

// Runs the pending events with the widgets' input dropped.
void runEventsDroppingInput(QEventLoop::ProcessEventsFlags flags)
{
    if (g_dropping || !onWindowThread())
        return;
    g_dropping = true;
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    try {
        // The posted events first, also when this runs inside the delivery of one of them (the
        // event loop does not deliver them again from there).
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(flags);
    } catch (...) {
        // A failing paint or posted event: its own failure, not the drop's. The input is gone either way.
    }
    QCoreApplication::instance()->removeEventFilter(&dropper);
    g_dropping = false;
}

// Asks for dropHeldInput() at the next turn of the event loop, before any other event: the end of
// a wait may come inside a destructor or in the middle of a handler, where events must not run.
class DropRequest : public QObject {
public:
    static constexpr QEvent::Type kType = QEvent::User;

    static void post()
    {
        if (!onWindowThread() || s_posted)
            return;
        static QPointer<DropRequest> target;
        if (!target)
            target = new DropRequest(QCoreApplication::instance());
        s_posted = true;
        QCoreApplication::postEvent(target, new QEvent(kType), Qt::HighEventPriority);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != kType)
            return QObject::event(event);
        s_posted = false;
        dropHeldInput();
        return true;
    }

private:
    explicit DropRequest(QObject *parent) : QObject(parent) {}
    static inline bool s_posted = false;
};

void afterDatabaseCall(qint64 elapsedMs)
{
    if (elapsedMs >= inputHeldAfterMs() && onWindowThread() && !BusyGuard::isBusy())
        DropRequest::post();
}

} // namespace

int inputHeldAfterMs()
{
    return g_inputHeldAfterMs.load();
}

int setInputHeldAfterMs(int ms)
{
    return g_inputHeldAfterMs.exchange(ms);
}

BusyGuard::BusyGuard()
{
    if (g_busyDepth++ == 0)
        g_busySince.start();
}

BusyGuard::~BusyGuard()
{
    if (--g_busyDepth == 0 && g_busySince.elapsed() >= inputHeldAfterMs())
        DropRequest::post();
}

bool BusyGuard::isBusy()
{
    return g_busyDepth > 0;
}

namespace {
int g_workUnderWay = 0;
} // namespace

WorkUnderWay::WorkUnderWay()
{
    ++g_workUnderWay;
}

WorkUnderWay::~WorkUnderWay()
{
    --g_workUnderWay;
}

bool WorkUnderWay::isRunning()
{
    return g_workUnderWay > 0;
}

void pumpWindowEvents()
{
    if (g_dropping || !onWindowThread()) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    runEventsDroppingInput(QEventLoop::AllEvents);
}

bool pumpingWindowEvents()
{
    return g_dropping;
}

void dropHeldInput()
{
    runEventsDroppingInput(QEventLoop::AllEvents | QEventLoop::X11ExcludeTimers);
}

void dropInputAfterDatabaseWaits()
{
    db::setCallObserver(&afterDatabaseCall);
}

} // namespace ui
