#include "platform/ui/boxleft.h"

#include "platform/ui/form.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>

namespace ui {

namespace {

// The window a control belongs to, as the clerk sees it: its form (an inner window or a dialog of
// the host), else its top-level window.
const QWidget *ownWindowOf(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (qobject_cast<const Form *>(p))
            return p;
    }
    return w->window();
}

// Whether the focus leaving for `next` for `reason` is the clerk moving on from `box` to another
// control of its window.
bool movesOnInWindow(const QWidget *box, Qt::FocusReason reason, const QWidget *next)
{
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason)
        return false;
    if (!next || next == box || box->isAncestorOf(next))
        return false;
    // The window closing or hiding: Qt hands the focus on within it as it goes.
    if (!ownWindowOf(box)->isVisible() || !next->isVisible())
        return false;
    if (qobject_cast<const QMenuBar *>(next) || qobject_cast<const QMenu *>(next) || QApplication::activePopupWidget()
        || next->window()->windowType() == Qt::Popup)
        return false;
    return ownWindowOf(next) == ownWindowOf(box) && next->window() == box->window();
}

class BoxLeftWatcher final : public QObject {
public:
    BoxLeftWatcher(QWidget *box, std::function<void()> check) : QObject(box), m_box(box), m_check(std::move(check))
    {
        // The box and the inner box that takes its focus for it (a date box's line).
        for (QWidget *w = box; w; w = w->focusProxy()) {
            w->installEventFilter(this);
            m_watched << w;
            if (w->focusProxy() == w)
                break;
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut || !m_watched.contains(watched))
            return false;
        if (m_checking)
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (!movesOnInWindow(m_box, reason, QApplication::focusWidget()))
            return false;
        const QPointer<BoxLeftWatcher> alive(this);
        m_checking = true;
        // Cleared however the check ends (a refusal thrown out of it too), or the box is never checked again.
        const auto done = qScopeGuard([this, alive] {
            if (alive)
                m_checking = false;
        });
        m_check();
        return false;
    }

private:
    QWidget *m_box;
    std::function<void()> m_check;
    QList<QObject *> m_watched;
    bool m_checking = false;
};

} // namespace

void whenBoxLeft(QWidget *box, std::function<void()> check)
{
    if (box && check)
        new BoxLeftWatcher(box, std::move(check));
}

} // namespace ui
