/*
 * Colours a push button through its style sheet, in one of two colour pairs. Pointer and focus
 * events choose the pair, and every change goes through paintColours(), which keeps m_highlighted
 * in step with what is shown.
 */
#include "platform/ui/hoverbutton.h"

namespace ui {

HoverButton::HoverButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent), m_background(0xC6, 0xA7, 0x88), m_text(Qt::black), m_hoverBackground(0xE2, 0xD0, 0xA0),
      m_hoverText(0xC0, 0x00, 0x00)
{
    setAutoFillBackground(true);
    paintColours(false);
}

void HoverButton::setColours(const QColor &background, const QColor &text, const QColor &hoverBackground,
                             const QColor &hoverText)
{
    m_background = background;
    m_text = text;
    m_hoverBackground = hoverBackground;
    m_hoverText = hoverText;
    // Repainted in the present state, so new colours set while the pointer is on the button show
    // its highlight pair at once.
    paintColours(m_highlighted);
}

void HoverButton::enterEvent(QEnterEvent *event)
{
    QPushButton::enterEvent(event);
    paintColours(true);
}

void HoverButton::leaveEvent(QEvent *event)
{
    QPushButton::leaveEvent(event);
    paintColours(false);
}

void HoverButton::focusOutEvent(QFocusEvent *event)
{
    QPushButton::focusOutEvent(event);
    // Losing the focus ends the highlight even with the pointer still on the button; it comes back
    // at the next enter event.
    paintColours(false);
}

void HoverButton::paintColours(bool highlighted)
{
    m_highlighted = highlighted;
    const QColor &bg = highlighted ? m_hoverBackground : m_background;
    const QColor &fg = highlighted ? m_hoverText : m_text;
    // A button that does nothing now says so: its caption greys.
    setStyleSheet(QStringLiteral("QPushButton { background-color: %1; color: %2; } QPushButton:disabled { color: #808080; }")
                      .arg(bg.name(), fg.name()));
}

} // namespace ui
