#include "platform/ui/form.h"

#include "platform/ui/formhost.h"
#include "platform/ui/textboxes.h"
#include "platform/ui/windowsinview.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <stdexcept>

namespace ui {

namespace {

// The button a key press was delivered to first, kept while the same press goes up the button's
// parents: Enter presses the button that had it, never one that a box's own Enter handler moved
// the focus to on the way.
struct KeyOrigin {
    const QKeyEvent *event = nullptr;
    QPointer<QAbstractButton> button;
};
KeyOrigin g_keyOrigin;

void noteKeyOrigin(QObject *watched, const QKeyEvent *key)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return;
    const bool goingUp = g_keyOrigin.event == key && g_keyOrigin.button
                         && (g_keyOrigin.button == widget || widget->isAncestorOf(g_keyOrigin.button));
    if (!goingUp)
        g_keyOrigin = {key, qobject_cast<QAbstractButton *>(widget)};
}

// A form's buttons answer their Alt access keys before the main window's menu bar: Alt+S in a window
// with "&Save" presses Save, not the Setup menu. The key is claimed when the focus lies in a form
// showing a button with that access key; the press then clicks the button (when it is enabled)
// after the focus has moved to it, as a click would.
class AccessKeys final : public QObject {
public:
    static void install()
    {
        static AccessKeys *keys = nullptr;
        if (!keys && qApp) {
            keys = new AccessKeys(qApp);
            qApp->installEventFilter(keys);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        if (type == QEvent::KeyPress) {
            noteKeyOrigin(watched, key);
            if (!m_claimed || key->keyCombination() != m_claimedKey || watched != QApplication::focusWidget())
                return typesAltLetter(watched, *key);
            QPointer<QAbstractButton> button = m_claimed;
            m_claimed = nullptr;
            if (button && button->isEnabled()) {
                if (button->focusPolicy() & Qt::TabFocus)
                    button->setFocus(Qt::ShortcutFocusReason);
                // After what leaving the old control sets off (posted before this).
                QMetaObject::invokeMethod(button, &QAbstractButton::click, Qt::QueuedConnection);
            }
            return true;
        }
        m_claimed = nullptr;
        if (key->modifiers() != Qt::AltModifier || key->key() < Qt::Key_0 || key->key() > Qt::Key_Z
            || watched != QApplication::focusWidget())
            return false;
        QAbstractButton *button = buttonFor(static_cast<QWidget *>(watched), key->keyCombination());
        if (!button)
            return false;
        m_claimed = button;
        m_claimedKey = key->keyCombination();
        event->accept();
        return true;
    }

private:
    using QObject::QObject;

    // An Alt key that nothing took as a shortcut (no button of the form answers it, no menu bar
    // is within reach: a modal box blocks the main window's) would reach a text box as the bare
    // letter, Alt+F typing "f". An Alt letter is a command key, never text: the box gets nothing.
    static bool typesAltLetter(QObject *watched, const QKeyEvent &key)
    {
        const Qt::KeyboardModifiers mods = key.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        if (mods != Qt::AltModifier || key.text().isEmpty() || !key.text().at(0).isPrint())
            return false;
        return qobject_cast<QLineEdit *>(watched) || qobject_cast<QTextEdit *>(watched)
               || qobject_cast<QPlainTextEdit *>(watched) || qobject_cast<QAbstractSpinBox *>(watched);
    }

    static QAbstractButton *buttonFor(QWidget *focus, QKeyCombination pressed)
    {
        Form *form = nullptr;
        for (QWidget *w = focus; w && !form; w = w->parentWidget())
            form = qobject_cast<Form *>(w);
        if (!form)
            return nullptr;
        const QKeySequence wanted(pressed);
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (button->isVisibleTo(form) && QKeySequence::mnemonic(button->text()) == wanted)
                return button;
        }
        return nullptr;
    }

    QPointer<QAbstractButton> m_claimed;
    QKeyCombination m_claimedKey;
};

// The command button that Enter presses: the button of the form that the press was delivered to
// and that left it unanswered, in the form's own window, when the window gives Enter no meaning of
// its own (a dialog with a default button on view presses that one). Check boxes and option
// buttons are fields, not commands.
QAbstractButton *buttonForEnter(QWidget *form, const QKeyEvent &key)
{
    if (key.key() != Qt::Key_Return && key.key() != Qt::Key_Enter)
        return nullptr;
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return nullptr;
    QAbstractButton *button = buttonPassingOn(&key);
    if (!button)
        return nullptr;
    if (!form->isAncestorOf(button) || button->window() != form->window() || !button->isEnabled())
        return nullptr;
    if (auto *dialog = qobject_cast<QDialog *>(form->window())) {
        for (const QPushButton *b : dialog->findChildren<QPushButton *>()) {
            if (b->isDefault() && b->isVisible())
                return nullptr;
        }
    }
    return button;
}

} // namespace

QAbstractButton *buttonPassingOn(const QKeyEvent *key)
{
    QAbstractButton *button = g_keyOrigin.event == key ? g_keyOrigin.button.data() : nullptr;
    if (!button || qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button))
        return nullptr;
    return button;
}

void installAccessKeys()
{
    AccessKeys::install();
}

Form::Form(QWidget *parent) : QWidget(parent)
{
    AccessKeys::install();
    installTextRules();
    installWindowsInView();
}

bool pressButtonOnEnter(QWidget *window, QKeyEvent *event)
{
    QAbstractButton *button = buttonForEnter(window, *event);
    if (!button)
        return false;
    event->accept();
    if (!event->isAutoRepeat())
        button->click();
    return true;
}

void Form::keyPressEvent(QKeyEvent *event)
{
    if (pressButtonOnEnter(this, event))
        return;
    QWidget::keyPressEvent(event);
}

void Form::formLoad() {}

void Form::formShown() {}

bool Form::queryUnload(UnloadMode)
{
    return true;
}

void Form::formUnload() {}

FormProperties &Form::properties() const
{
    if (!m_host)
        throw std::logic_error("the form '" + objectName().toStdString() + "' is not in a form host");
    return m_host->properties(m_name);
}

QWidget *Form::frame() const
{
    return parentWidget() ? parentWidget() : const_cast<Form *>(this);
}

void Form::unloadForm()
{
    if (m_host)
        m_host->unload(m_name, UnloadMode::Code);
    else
        close();
}

void Form::hideForm()
{
    if (m_host)
        m_host->hide(m_name);
    else
        hide();
}

void Form::centreForm()
{
    if (m_host)
        m_host->centre(m_name);
}

} // namespace ui
