#include "platform/ui/progress.h"

#include "platform/ui/busyguard.h"
#include "platform/ui/form.h"
#include "platform/ui/frmprogresswait.h"

#include <QMdiSubWindow>
#include <QPointer>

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
    pumpWindowEvents();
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
