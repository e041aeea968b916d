/*
 * Drives modal windows from test code. A modal show holds its caller in a nested event loop, so
 * the test's action is queued on a timer first and runs inside that loop; a form still on view
 * afterwards is closed, as the show would not return otherwise. The remaining helpers wait for a
 * window to become active, feign its destruction and answer message boxes.
 */
#include "support/modal.h"

#include "platform/ui/formhost.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>

#include <xcb/xcb.h>

namespace modal {

namespace {

// The form of `host` on view as the top application-modal window; empty when there is none.
QString topModalForm(const ui::FormHost &host)
{
    QWidget *top = QApplication::activeModalWidget();
    QString modal;
    for (const QString &name : host.loadedForms()) {
        QWidget *frame = host.form(name)->frame();
        if (frame == top)
            return name;
        // The fallback for when the active modal window is not a form of the host, such as a
        // message box over one: the first visible application-modal form in loaded order.
        if (modal.isEmpty() && frame->isVisible() && frame->windowModality() == Qt::ApplicationModal)
            modal = name;
    }
    return modal;
}

// Closes `name` when it is still on view: unloads it, or hides it when it refuses (which ends its
// modal show).
void closeWhenStillShown(ui::FormHost &host, const QString &name)
{
    if (name.isEmpty() || !host.isLoaded(name))
        return;
    QWidget *frame = host.form(name)->frame();
    if (!frame->isVisible())
        return;
    // The form is fetched again, and only when still loaded, so the frame from before the unload
    // is not used after it.
    if (!host.unload(name) && host.isLoaded(name))
        host.form(name)->frame()->hide();
}

} // namespace

// Destroys nothing: it builds the X server's notice that the window is gone and passes it to the
// native event filters alone. The window must already have its native handle, as internalWinId()
// is 0 without one.
void destroyFromOutside(QWidget *window)
{
    xcb_destroy_notify_event_t gone{};
    gone.response_type = XCB_DESTROY_NOTIFY;
    gone.event = xcb_window_t(window->internalWinId());
    gone.window = xcb_window_t(window->internalWinId());
    qintptr result = 0;
    QAbstractEventDispatcher::instance()->filterNativeEvent(QByteArrayLiteral("xcb_generic_event_t"), &gone, &result);
}

bool waitUntilActive(QWidget *window, int timeout)
{
    // The wait runs events, which may destroy the window. The pointer is then null, the wait goes
    // on to its timeout, and the second failure text applies.
    const QPointer<QWidget> waited(window);
    if (QTest::qWaitFor([&waited] { return waited && QApplication::activeWindow() == waited; }, timeout)) {
        // What the show and the activation queued behind them (the window placed on the screen,
        // the first box given the focus) runs before the caller's first key.
        QCoreApplication::processEvents();
        return true;
    }
    const auto nameOf = [](const QWidget *w) {
        if (!w)
            return QStringLiteral("none");
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    const QString why = waited ? QStringLiteral("%1 did not become the active window within %2 ms (active: %3)")
                                     .arg(nameOf(waited), QString::number(timeout), nameOf(QApplication::activeWindow()))
                               : QStringLiteral("the window awaited was destroyed before it became active");
    QTest::qFail(qPrintable(why), __FILE__, __LINE__);
    return false;
}

// Looks tries + 1 times, 20 ms apart: with 3, at about 20, 40, 60 and 80 ms. It goes on after
// closing a dialog, so those that open one after another are closed too.
void closeDialogsLater(int tries)
{
    QTimer::singleShot(20, qApp, [tries] {
        if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            open->reject();
        if (tries > 0)
            closeDialogsLater(tries - 1);
    });
}

void inNextModalForm(ui::FormHost &host, std::function<void()> act)
{
    QPointer<ui::FormHost> guard(&host);
    // Fires when events are next processed, so the caller must start the modal show right after
    // this call. With the host as context, the timer is dropped if the host goes first.
    QTimer::singleShot(0, &host, [guard, act = std::move(act)] {
        // Noted before the action, which may close this form or open another; only the form that
        // was on top at the start is closed afterwards.
        const QString name = topModalForm(*guard);
        act();
        if (guard)
            closeWhenStillShown(*guard, name);
    });
}

void showModalWith(ui::FormHost &host, const QString &name, std::function<void(ui::Form *)> act)
{
    QPointer<ui::FormHost> guard(&host);
    // Must be queued before showModal, which returns only once the form has closed.
    QTimer::singleShot(0, &host, [guard, name, act = std::move(act)] {
        act(guard->form(name));
        if (guard)
            closeWhenStillShown(*guard, name);
    });
    host.showModal(name);
}

// Each failed look queues the next one with the same two functions moved on, so ready runs at most
// tries + 1 times, about 10 ms apart, and act at most once.
void whenReady(std::function<bool()> ready, std::function<void()> act, int tries)
{
    QTimer::singleShot(10, qApp, [ready = std::move(ready), act = std::move(act), tries]() mutable {
        if (ready()) {
            act();
            return;
        }
        if (tries > 0) {
            whenReady(std::move(ready), std::move(act), tries - 1);
            return;
        }
        QTest::qFail("the awaited window never came", __FILE__, __LINE__);
        // Hiding a dialog ends its exec(), so the blocked test function gets control back after
        // the failure.
        if (auto *open = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            open->hide();
    });
}

QString unloadModalForm(ui::FormHost &host)
{
    for (const QString &name : host.loadedForms()) {
        QWidget *frame = host.form(name)->frame();
        // Only the first such form in loaded order is dealt with. Its name is returned even when
        // it refused to close and was hidden.
        if (frame->isVisible() && frame->windowModality() == Qt::ApplicationModal) {
            if (!host.unload(name, ui::UnloadMode::ControlBox) && host.isLoaded(name)) {
                QTest::qFail(qPrintable(QStringLiteral("the form %1 does not close").arg(name)), __FILE__, __LINE__);
                host.form(name)->frame()->hide();
            }
            return name;
        }
    }
    return {};
}

MessageBoxAnswers::MessageBoxAnswers(Answer answer) : m_answer(std::move(answer))
{
    // A filter on the application sees the events of the main thread's objects, so it catches
    // boxes that the test has no pointer to.
    qApp->installEventFilter(this);
}

MessageBoxAnswers::~MessageBoxAnswers()
{
    qApp->removeEventFilter(this);
}

bool MessageBoxAnswers::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!box || event->type() != QEvent::Show)
        return false;
    m_shown << box->text();
    // Without an answer function the box gets No where it has that button, else Ok.
    const QMessageBox::StandardButton button =
        m_answer ? m_answer(*box) : (box->button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok);
    // Answered from the box's own event loop, once its exec() has begun.
    QPointer<QMessageBox> shownBox(box);
    QMetaObject::invokeMethod(
        box,
        [shownBox, button] {
            if (!shownBox || !shownBox->isVisible())
                return;
            // A standard button that the box does not have cannot be clicked; done() then ends the
            // box with that value, so it does not stay open.
            if (QAbstractButton *pressed = shownBox->button(button))
                pressed->click(); // the program reads the button clicked
            else
                shownBox->done(button);
        },
        Qt::QueuedConnection);
    return false;
}

} // namespace modal
