/*
 * Wraps a line edit so that typed and pasted characters are checked before they enter the text,
 * and reports keys, mouse and changes as signals. The inner edit's events pass through
 * eventFilter() first. Characters go from there to typeKey(), a paste by way of typeText() one
 * character at a time, and controls::filterBoxKey() decides on each. Text set by the program skips
 * that check, but every change of the text ends in textChanged(), which renews the limit result.
 * The focus events swap the colours, and leaving a number box formats its figure.
 */
#include "controls/pawayusabox.h"

#include "controls/pawayusakeys.h"
#include "core/numbers.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/textboxes.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPalette>

PawaYusaBox::PawaYusaBox(QWidget *parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_edit);
    // Focus given to the wrapper lands in the edit. The policy is copied from the edit so the
    // wrapper can be reached by Tab and click in the same way.
    setFocusProxy(m_edit);
    setFocusPolicy(m_edit->focusPolicy());
    m_backColor = m_edit->palette().color(QPalette::Base);
    m_foreColor = m_edit->palette().color(QPalette::Text);
    m_edit->installEventFilter(this);
    ui::selectAllOnFocus(m_edit);
    holdFigure();
    // Every character comes through the filter: a dropped text would not.
    m_edit->setAcceptDrops(false);
    m_edit->setContextMenuPolicy(Qt::DefaultContextMenu);
    m_edit->setMouseTracking(true); // MouseMove without a button held too
    connect(m_edit, &QLineEdit::textChanged, this, [this] { textChanged(); });
}

// While the box has the focus only the field changes, because the edit is then showing the focus
// colours.
void PawaYusaBox::setBackColor(const QColor &color)
{
    m_backColor = color;
    if (!m_edit->hasFocus())
        applyColours(m_backColor, m_foreColor);
}

void PawaYusaBox::setForeColor(const QColor &color)
{
    m_foreColor = color;
    if (!m_edit->hasFocus())
        applyColours(m_backColor, m_foreColor);
}

void PawaYusaBox::applyColours(const QColor &back, const QColor &fore)
{
    QPalette p = m_edit->palette();
    p.setColor(QPalette::Base, back);
    p.setColor(QPalette::Text, fore);
    m_edit->setPalette(p);
}

// Codes: 0 left, 1 right, 2 centre. The vertical part is masked out, so AlignRight with
// AlignVCenter gives 1.
int PawaYusaBox::Alignment() const
{
    const Qt::Alignment a = m_edit->alignment();
    return a & Qt::AlignRight ? 1 : a & Qt::AlignHCenter ? 2 : 0;
}

// Any code other than 1 or 2 means left, so setAlignment(5) reads back as 0.
void PawaYusaBox::setAlignment(int alignment)
{
    m_edit->setAlignment((alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft)
                         | Qt::AlignVCenter);
}

// Zero or less means no length of its own; 32767 is the default of QLineEdit. A shorter length
// cuts text already in the edit. holdFigure() must follow, as it reads the stored length.
void PawaYusaBox::setMaxLength(int length)
{
    m_maxLength = length;
    m_edit->setMaxLength(length > 0 ? length : 32767);
    holdFigure();
}

// For the edit only empty or not empty counts: the character drawn as the mask comes from the
// style, not from this argument.
void PawaYusaBox::setPasswordChar(const QString &character)
{
    m_passwordChar = character;
    m_edit->setEchoMode(character.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
}

// Formats what the edit holds after the first call, which may be shorter than the argument because
// of the maximum length. When formatting alters the text, Change is emitted a second time.
void PawaYusaBox::setText(const QString &text)
{
    m_edit->setText(text);
    if (m_dataType == 1 && m_formatRequired)
        m_edit->setText(controls::formattedBoxText(m_edit->text(), m_dataFormat));
}

void PawaYusaBox::textChanged()
{
    // Set before Change is emitted, so a handler already finds the limit result of the new text.
    setLimitFailed(controls::limitFailed(m_edit->text(), m_minValue.toString(), m_maxValue.toString(),
                                         m_limitRequired));
    emit Change();
}

// Returns true in every case, so the edit never handles the character itself; an accepted one is
// inserted here.
bool PawaYusaBox::typeKey(QChar typed)
{
    // A locked box shows its text: nothing typed or pasted goes in.
    if (Locked())
        return true;
    int ascii = typed.unicode();
    // The handler gets the address of the code and may replace the character, or set 0 to drop it.
    // The replacement still has to pass the filter below. This needs a direct connection, since
    // the variable is local.
    emit KeyPress(&ascii);
    if (ascii == 0)
        return true;
    controls::BoxKeyState state;
    state.dataType = m_dataType;
    state.letterCase = m_letterCase;
    state.decimalPrecision = m_decimalPrecision;
    state.negativeRequired = m_negativeRequired;
    state.limitRequired = m_limitRequired;
    state.maxValueText = m_maxValue.toString();
    state.text = m_edit->text();
    // A selection is replaced by what is typed, so the caret counts from its start. With "25"
    // selected in "1250" the filter sees caret 1 and selection length 2.
    state.caret = m_edit->hasSelectedText() ? m_edit->selectionStart() : m_edit->cursorPosition();
    state.selectionLength = static_cast<int>(m_edit->selectedText().size());
    const controls::BoxKeyOutcome out = controls::filterBoxKey(state, QChar(ascii));
    if (!out.accepted())
        return true;
    // The selection is dropped first, because insert() would replace it. The key then goes in
    // front and the caret to the end: a minus typed in "125" gives "-125".
    if (out.minusToFront) {
        m_edit->deselect();
        m_edit->setCursorPosition(0);
        m_edit->insert(QString(out.key));
        m_edit->end(false);
    } else {
        m_edit->insert(QString(out.key));
    }
    return true;
}

void PawaYusaBox::raiseMouse(QEvent::Type type, const QMouseEvent &event)
{
    // Buttons as a sum of bits: left 1, right 2, middle 4. A press or release passes the one
    // button that changed, a move passes all that are held, so left and right together give 3 and
    // none gives 0.
    const auto buttonCode = [](Qt::MouseButtons buttons) {
        return (buttons & Qt::LeftButton ? 1 : 0) | (buttons & Qt::RightButton ? 2 : 0)
               | (buttons & Qt::MiddleButton ? 4 : 0);
    };
    const Qt::KeyboardModifiers mods = event.modifiers();
    const int shift = (mods & Qt::ShiftModifier ? 1 : 0) | (mods & Qt::ControlModifier ? 2 : 0)
                      | (mods & Qt::AltModifier ? 4 : 0);
    const QPoint at = event.position().toPoint();
    switch (type) {
    case QEvent::MouseButtonPress:
        emit MouseDown(buttonCode(event.button()), shift, at.x(), at.y());
        break;
    case QEvent::MouseMove:
        emit MouseMove(buttonCode(event.buttons()), shift, at.x(), at.y());
        break;
    case QEvent::MouseButtonRelease:
        emit MouseUp(buttonCode(event.button()), shift, at.x(), at.y());
        break;
    default:
        break;
    }
}

void PawaYusaBox::setDataType(int value)
{
    m_dataType = value;
    holdFigure();
}

// Depends on both the length and the data type, so either setter has to call it again.
void PawaYusaBox::holdFigure()
{
    // A number box is a figure box, of the shorter of its own length and a figure's.
    const int length = m_maxLength > 0 ? qMin(m_maxLength, ui::FigureLength) : ui::FigureLength;
    ui::holdFigureText(m_edit, length, m_dataType == 1);
}

void PawaYusaBox::typeText(const QString &text)
{
    // A number box takes no paste longer than a figure: a page of digits or emoji leaves the figure
    // as it was.
    if (!Locked() && !ui::figurePasteFits(m_edit, text))
        return;
    // Each character is judged alone, with its own KeyPress, so a paste keeps the accepted ones
    // and loses the rest. Line breaks are left out: "12", a break and "34" offer 1, 2, 3 and 4.
    for (QChar c : text)
        if (!c.isNull() && c != u'\n' && c != u'\r')
            typeKey(c);
}

// Returning true keeps an event from the edit, false lets the edit handle it as well.
bool PawaYusaBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        const int shift = (key->modifiers() & Qt::ShiftModifier) ? 1 : 0;
        // Enter and Down go to the next control, Up to the previous one. The focus moves before
        // KeyDown is emitted, so the formatting done on leaving has already run when a handler
        // reads the text.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down
            || key->key() == Qt::Key_Up) {
            focusNextPrevChild(key->key() != Qt::Key_Up);
            emit KeyDown(key->key(), shift);
            return true;
        }
        emit KeyDown(key->key(), shift);
        // Caught before the edit sees it, because the edit's own paste would insert the text
        // unfiltered.
        if (key->matches(QKeySequence::Paste)) {
            typeText(QApplication::clipboard()->text());
            return true;
        }
        // Backspace, Delete and the moving keys always pass; typed characters go through the filter.
        const QString text = key->text();
        if (text.size() == 1 && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier))
            return typeKey(text.at(0));
        return false;
    }
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        emit KeyUp(key->key(), (key->modifiers() & Qt::ShiftModifier) ? 1 : 0);
        return false;
    }
    case QEvent::ContextMenu: {
        // The box's menu, with Paste typed through the filter.
        QMenu *menu = m_edit->createStandardContextMenu();
        // Qt names its paste action "edit-paste". Its built-in connection is cut first, otherwise
        // the text would be pasted directly as well as typed.
        if (QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"))) {
            disconnect(paste, &QAction::triggered, nullptr, nullptr);
            connect(paste, &QAction::triggered, this, [this] { typeText(QApplication::clipboard()->text()); });
        }
        // popup() returns at once, so the menu has to outlive this call and delete itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(static_cast<QContextMenuEvent *>(event)->globalPos());
        return true;
    }
    case QEvent::FocusIn:
        m_rememberedBack = m_backColor;
        m_rememberedFore = m_foreColor;
        applyColours(m_selBackColor, m_selForeColor);
        return false;
    case QEvent::FocusOut:
        applyColours(m_rememberedBack.isValid() ? m_rememberedBack : m_backColor,
                     m_rememberedFore.isValid() ? m_rememberedFore : m_foreColor);
        // Formatting waits until the focus leaves, so a figure is not rewritten while it is being
        // typed.
        if (m_dataType == 1 && m_formatRequired)
            m_edit->setText(controls::formattedBoxText(m_edit->text(), m_dataFormat));
        return false;
    case QEvent::MouseButtonPress: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        raiseMouse(event->type(), *mouse);
        // A right-button press on a number or digits box empties the clipboard when it holds a number.
        if (mouse->button() == Qt::RightButton && (m_dataType == 1 || m_dataType == 4)) {
            QClipboard *clipboard = QApplication::clipboard();
            if (core::isNumeric(clipboard->text()))
                clipboard->clear();
        }
        // The middle button pastes the selection of the desktop: through the filter, as Ctrl+V.
        return mouse->button() == Qt::MiddleButton;
    }
    case QEvent::MouseMove:
        raiseMouse(event->type(), *static_cast<QMouseEvent *>(event));
        return false;
    case QEvent::MouseButtonRelease: {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        raiseMouse(event->type(), *mouse);
        // The press was kept from the edit, and the paste happens here on release. Returning early
        // also means the middle button emits no Click.
        if (mouse->button() == Qt::MiddleButton) {
            if (QApplication::clipboard()->supportsSelection())
                typeText(QApplication::clipboard()->text(QClipboard::Selection));
            return true;
        }
        emit Click();
        return false;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        event->ignore();
        return true;
    case QEvent::MouseButtonDblClick:
        // Qt sends this in place of the second press, so a double click gives Click, DblClick and
        // Click again, with a single MouseDown.
        emit DblClick();
        return false;
    default:
        return false;
    }
}
