#include "platform/ui/entrykeys.h"

#include "platform/ui/form.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>

namespace ui {

namespace {

const char *const kKeepsArrows = "entryKeysKeepArrows";

// The form's window closed as its close box closes it: the host asks the form.
void closeFormWindow(QWidget *form)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        sub->close();
    else
        form->window()->close();
}

// Esc that came up to the form untaken closes its window.
class EscapeCloses final : public QObject {
public:
    explicit EscapeCloses(QWidget *form) : QObject(form) { form->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || watched != parent())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Escape || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        closeFormWindow(static_cast<QWidget *>(watched));
        return true;
    }
};

class EntryKeyFilter final : public QObject {
public:
    static EntryKeyFilter &instance()
    {
        static EntryKeyFilter *filter = [] {
            auto *f = new EntryKeyFilter(qApp);
            qApp->installEventFilter(f);
            return f;
        }();
        return *filter;
    }

    void install(QWidget *form, EntryKeyHandlers handlers)
    {
        if (!m_forms.contains(form))
            connect(form, &QObject::destroyed, this, [this, form] { m_forms.remove(form); });
        m_forms.insert(form, std::move(handlers));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        // A key press has gone its whole way up by its release.
        if (type == QEvent::KeyRelease)
            m_textBoxKey = {};
        if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || m_forms.isEmpty())
            return false;
        QWidget *form = formOf(widget);
        if (!form)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        std::function<void()> action = actionFor(form, widget, *key);
        if (!action)
            return false;
        if (type == QEvent::ShortcutOverride) {
            // Ours: the key press is delivered to us instead of firing a shortcut.
            event->accept();
            return true;
        }
        action();
        return true;
    }

private:
    explicit EntryKeyFilter(QObject *parent) : QObject(parent) {}

    // The opted-in form that holds the widget, in the same window (a combo box's open list or a
    // message box is a window of its own and keeps its keys).
    QWidget *formOf(QWidget *widget) const
    {
        for (QWidget *w = widget; w; w = w->parentWidget()) {
            if (m_forms.contains(w))
                return w->window() == widget->window() ? w : nullptr;
        }
        return nullptr;
    }

    static bool movesOnArrows(QWidget *widget)
    {
        if (widget->property(kKeepsArrows).toBool())
            return false;
        if (qobject_cast<QCheckBox *>(widget))
            return true;
        if (!qobject_cast<QLineEdit *>(widget))
            return false;
        // The line edit inside a combo box or a spin box belongs to that box.
        QWidget *parent = widget->parentWidget();
        return !qobject_cast<QComboBox *>(parent) && !qobject_cast<QAbstractSpinBox *>(parent);
    }

    static bool isTextBox(QWidget *widget)
    {
        return qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget)
            || qobject_cast<QPlainTextEdit *>(widget);
    }

    static bool keepsEnter(QWidget *widget)
    {
        const bool pushButton = qobject_cast<QAbstractButton *>(widget) && !qobject_cast<QCheckBox *>(widget)
            && !qobject_cast<QRadioButton *>(widget);
        return pushButton
            || qobject_cast<QAbstractItemView *>(widget) || qobject_cast<QTextEdit *>(widget)
            || qobject_cast<QPlainTextEdit *>(widget)
            || (widget->parentWidget() && qobject_cast<QAbstractItemView *>(widget->parentWidget()));
    }

    std::function<void()> actionFor(QWidget *form, QWidget *widget, const QKeyEvent &key) const
    {
        const EntryKeyHandlers &h = m_forms[form];
        const Qt::KeyboardModifiers mods = key.modifiers() & ~Qt::KeypadModifier;
        const QKeyCombination combination(mods, Qt::Key(key.key()));
        // In a window that leaves its controls their keys, Ctrl and a letter belong to a text box
        // while it has the focus (Ctrl+A selects its text): the form's own Ctrl keys act only from
        // outside the text boxes. A key that a text box lets pass goes on to the box's parents as the
        // same event: it stays the box's.
        if (!h.keysBeforeControls && mods == Qt::ControlModifier && key.key() >= Qt::Key_A
            && key.key() <= Qt::Key_Z) {
            if (isTextBox(widget)) {
                m_textBoxKey = {&key, key.type(), widget};
                return {};
            }
            const bool passedOn = m_textBoxKey.event == &key && m_textBoxKey.type == key.type() && m_textBoxKey.box
                                  && widget->isAncestorOf(m_textBoxKey.box);
            if (passedOn)
                return {};
            m_textBoxKey = {};
        }
        for (const auto &[k, handler] : h.keys) {
            if (k == combination && handler)
                return handler;
        }
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_PageUp && h.previousEmployee)
            return h.previousEmployee;
        if (mods == Qt::ControlModifier && key.key() == Qt::Key_PageDown && h.nextEmployee)
            return h.nextEmployee;
        if (mods != Qt::NoModifier)
            return {};
        switch (key.key()) {
        case Qt::Key_Escape:
            if (h.escape)
                return h.escape;
            return [form] { closeWindowOf(form); };
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A command button's Enter going on to the form is the button's: the form presses it.
            if (keepsEnter(widget) || buttonPassingOn(&key))
                return {};
            return [form, box = QPointer<QWidget>(widget), before = h.beforeEnter, after = h.afterEnter] {
                if (before && box)
                    before(box);
                focusNextField(form, true);
                if (after && box)
                    after(box);
            };
        case Qt::Key_Down:
            if (!movesOnArrows(widget))
                return {};
            return [form] { focusNextField(form, true); };
        case Qt::Key_Up:
            if (!movesOnArrows(widget))
                return {};
            return [form] { focusNextField(form, false); };
        default:
            return {};
        }
    }

    static void closeWindowOf(QWidget *form) { closeFormWindow(form); }

    QHash<QWidget *, EntryKeyHandlers> m_forms;
    // The last Ctrl key that reached a text box first.
    struct TextBoxKey {
        const QKeyEvent *event = nullptr;
        QEvent::Type type = QEvent::None;
        QPointer<QWidget> box;
    };
    mutable TextBoxKey m_textBoxKey;
};

bool takesTabFocus(QWidget *w, QWidget *form)
{
    return w != form && form->isAncestorOf(w) && w->isEnabled() && w->isVisibleTo(form)
        && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

} // namespace

void installEntryKeys(QWidget *form, EntryKeyHandlers handlers)
{
    EntryKeyFilter::instance().install(form, std::move(handlers));
}

namespace {

class SpaceTicks final : public QObject {
public:
    SpaceTicks(QAbstractItemView *list, std::function<void(int)> tick) : QObject(list), m_tick(std::move(tick))
    {
        list->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_Space || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        const QModelIndex current = static_cast<QAbstractItemView *>(watched)->currentIndex();
        if (current.isValid())
            m_tick(current.row());
        return true;
    }

private:
    std::function<void(int)> m_tick;
};

} // namespace

void tickRowsWithSpace(QAbstractItemView *list, std::function<void(int row)> tick)
{
    new SpaceTicks(list, std::move(tick));
}

void closeOnEscape(QWidget *form)
{
    new EscapeCloses(form);
}

void keepArrowsInBox(QWidget *box)
{
    box->setProperty(kKeepsArrows, true);
}

void focusNextField(QWidget *form, bool forward)
{
    QWidget *current = form->focusWidget();
    if (!current || !form->isAncestorOf(current))
        current = form;
    QWidget *w = current;
    for (;;) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == current)
            return;
        if (takesTabFocus(w, form)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

} // namespace ui
