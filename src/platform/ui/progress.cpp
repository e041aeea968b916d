#include "platform/ui/progress.h"

#include "platform/ui/busyguard.h"
#include "platform/ui/form.h"
#include "platform/ui/frmprogresswait.h"

#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QThread>
#include <QWindow>

namespace ui {

namespace {

QPointer<frmProgressWait> g_window;

// The window to hide or show for a form: its MDI sub-window or dialog, or the form's own window.
QWidget *windowOf(QWidget *form)
{
    if (auto *hosted = qobject_cast<Form *>(form); hosted && hosted->host())
        return hosted->frame();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        return sub;
    return form->window();
}

} // namespace

// The window manager puts a new window on the screen in its own time, after show() has returned:
// the window is waited for (a moment at most) and its text painted at once. The long work that
// follows keeps the event loop from painting it, and the clerk would see an empty frame.
void paintOnScreen(QWidget *window)
{
    QElapsedTimer waited;
    waited.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && waited.elapsed() < 2000) {
        pumpWindowEvents();
        QThread::msleep(5);
    }
    window->repaint();
    pumpWindowEvents();
}

void ShowProgressWindow(QWidget *form, const QString &text, bool hideForm)
{
    if (form && hideForm)
        windowOf(form)->hide();
    if (form)
        form->setCursor(Qt::WaitCursor);
    pumpWindowEvents();
    if (!g_window)
        g_window = new frmProgressWait;
    g_window->setDisplayText(text);
    g_window->show();
    g_window->raise();
    paintOnScreen(g_window);
}

void HideProgressWindow(QWidget *form, bool showForm)
{
    if (g_window) {
        g_window->hide();
        delete g_window.data();
    }
    if (form) {
        form->unsetCursor();
        pumpWindowEvents();
        if (showForm)
            windowOf(form)->show();
    }
}

frmProgressWait *progressWindow()
{
    return g_window;
}

} // namespace ui
