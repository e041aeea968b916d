#include "platform/ui/typeahead.h"

#include <QAbstractEventDispatcher>
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QList>
#include <QWidget>

#include <algorithm>

#if __has_include(<xcb/xcb.h>)
#include <xcb/xcb.h>
#define PAYROLL_HAS_XCB 1
#endif

namespace ui {

namespace {

// The box of `modal` that takes what is typed ahead: the focus is on an enabled box that may be
// typed in. nullptr when the focus is elsewhere (a button, a grid, a question's answers).
QLineEdit *typingBox(const QWidget *modal)
{
    auto *box = qobject_cast<QLineEdit *>(modal->focusWidget());
    return box && box->isEnabled() && !box->isReadOnly() ? box : nullptr;
}

// The modal window that blocks the top-level window whose native window is `target`; nullptr when
// there is none on view, or `target` is the modal window itself or one of its own windows.
QWidget *modalBlocking(WId target)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible() || !modal->internalWinId() || modal->internalWinId() == target)
        return nullptr;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->internalWinId() || w->internalWinId() != target)
            continue;
        for (const QWidget *owner = w->parentWidget(); owner; owner = owner->parentWidget()) {
            if (owner == modal)
                return nullptr;
        }
        return modal;
    }
    return nullptr;
}

// What a key typed ahead may put in the box: printable characters, and Backspace.
bool typesInTheBox(const QKeyEvent *key)
{
    if (key->key() == Qt::Key_Backspace)
        return true;
    const QString text = key->text();
    return !text.isEmpty() && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
}

class TypeAhead : public QObject, public QAbstractNativeEventFilter {
public:
    static void install()
    {
        static TypeAhead *typeAhead = nullptr;
        if (typeAhead || !qApp)
            return;
        typeAhead = new TypeAhead(qApp);
        qApp->installEventFilter(typeAhead);
        if (auto *dispatcher = QAbstractEventDispatcher::instance(qApp->thread()))
            dispatcher->installNativeEventFilter(typeAhead);
    }

    // The keys sent on, as Qt delivers them: only what types in the box is let through, and no
    // shortcut of the modal window is reached by them.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (m_sentOn.isEmpty() || (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride))
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        const auto sent = std::find_if(m_sentOn.begin(), m_sentOn.end(), [key](const SentOn &s) {
            return s.time == key->timestamp() && s.keycode == key->nativeScanCode();
        });
        if (sent == m_sentOn.end())
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            // Delivered as a key press to the box, never taken as a shortcut.
            key->accept();
            return true;
        }
        m_sentOn.erase(sent);
        return !typesInTheBox(key);
    }

#ifdef PAYROLL_HAS_XCB
    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (eventType != "xcb_generic_event_t" || !message)
            return false;
        auto *generic = static_cast<xcb_generic_event_t *>(message);
        if ((generic->response_type & 0x7f) != XCB_KEY_PRESS)
            return false;
        auto *press = static_cast<xcb_key_press_event_t *>(message);
        // Ctrl and Alt make commands, not text.
        if (press->state & (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4))
            return false;
        QWidget *modal = modalBlocking(WId(press->event));
        if (!modal || !typingBox(modal))
            return false;
        if (m_sentOn.size() >= kMostRemembered)
            m_sentOn.removeFirst();
        m_sentOn.append({press->time, press->detail});
        press->event = xcb_window_t(modal->internalWinId());
        return false;
    }
#else
    bool nativeEventFilter(const QByteArray &, void *, qintptr *) override { return false; }
#endif

private:
    using QObject::QObject;

    struct SentOn {
        quint64 time = 0;
        quint32 keycode = 0;
    };
    // A clerk types ahead a few keys; a key Qt never delivered is forgotten in time.
    static constexpr qsizetype kMostRemembered = 64;
    QList<SentOn> m_sentOn;
};

} // namespace

void installTypeAhead()
{
    TypeAhead::install();
}

} // namespace ui
