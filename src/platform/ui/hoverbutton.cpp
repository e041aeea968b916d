#include "platform/ui/hoverbutton.h"

#include <QPalette>

namespace ui {

HoverButton::HoverButton(const QString &text, QWidget *parent) : QPushButton(text, parent)
{
    setAutoFillBackground(true);
    paintColours(false);
}

void HoverButton::paintColours(bool highlighted)
{
    m_highlighted = highlighted;
    QPalette p = palette();
    p.setColor(QPalette::Button, highlighted ? highlightButton() : normalButton());
    p.setColor(QPalette::ButtonText, highlighted ? highlightText() : normalText());
    setPalette(p);
}

void HoverButton::enterEvent(QEnterEvent *event)
{
    paintColours(true);
    QPushButton::enterEvent(event);
}

void HoverButton::leaveEvent(QEvent *event)
{
    paintColours(false);
    QPushButton::leaveEvent(event);
}

void HoverButton::focusOutEvent(QFocusEvent *event)
{
    paintColours(false);
    QPushButton::focusOutEvent(event);
}

} // namespace ui
