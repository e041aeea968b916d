#include "platform/ui/entrystyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleOption>
#include <QWidget>

namespace ui {

namespace {

// The platform's style with a focus mark that always shows: the platform draws a focus frame only
// after the focus was moved by Tab in that window (and faintly), so a window walked with Enter, or
// a grid whose current cell moves with the arrows, shows none.
class ProgramStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        if (element == PE_FrameFocusRect)
            drawFocusMark(painter, option->rect);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        QProxyStyle::drawControl(element, option, painter, widget);
        if (!(option->state & State_HasFocus))
            return;
        // The current tab of a focused tab bar (its style draws its faint mark past this proxy), and a
        // focused grid or list as a whole: an empty one, or one whose current row is out of view,
        // shows the focus too.
        if (element == CE_TabBarTabLabel)
            drawFocusMark(painter, option->rect.adjusted(3, 3, -3, -3));
        else if (element == CE_ShapedFrame && qobject_cast<const QAbstractItemView *>(widget))
            drawFocusMark(painter, option->rect, Qt::SolidLine); // the frame's own line: inside it lie the rows
    }

private:
    static void drawFocusMark(QPainter *painter, const QRect &rect, Qt::PenStyle line = Qt::DotLine)
    {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(focusMarkColour(), 1, line));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
};

// The platform style's own focus marks (a button's, a combo box's) follow the window's "focus moved
// by the keyboard" state: every focus taken in a window sets it, so the marks show however the focus
// came.
class FocusMarks final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()) {
            QWidget *window = static_cast<QWidget *>(watched)->window();
            if (!window->testAttribute(Qt::WA_KeyboardFocusChange)) {
                window->setAttribute(Qt::WA_KeyboardFocusChange);
                window->update();
            }
        }
        return false;
    }
};

} // namespace

QColor focusMarkColour()
{
    return QColor(0, 0, 128);
}

QColor disabledCaptionColour()
{
    return QColor(72, 72, 72);
}

void applyProgramStyle()
{
    static bool applied = false;
    if (applied || !qApp)
        return;
    applied = true;
    QApplication::setStyle(new ProgramStyle(QApplication::style()->name()));
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Disabled, QPalette::WindowText, disabledCaptionColour());
    palette.setColor(QPalette::Disabled, QPalette::Text, disabledCaptionColour());
    QApplication::setPalette(palette);
    qApp->installEventFilter(new FocusMarks(qApp));
}

QString entryFieldStyle()
{
    return QStringLiteral("QLineEdit, QComboBox { background: rgb(242, 240, 255); color: black; } "
                          "QLineEdit:focus, QComboBox:focus { background: rgb(174, 220, 242); color: rgb(0, 0, 128); }");
}

} // namespace ui

namespace ui {

void compactLayouts(QWidget *form, int spacing, int margin)
{
    QList<QLayout *> layouts = form->findChildren<QLayout *>();
    if (form->layout() && !layouts.contains(form->layout()))
        layouts.prepend(form->layout());
    for (QLayout *layout : std::as_const(layouts)) {
        layout->setSpacing(qMin(layout->spacing() < 0 ? spacing : layout->spacing(), spacing));
        const QMargins m = layout->contentsMargins();
        layout->setContentsMargins(qMin(m.left(), margin), qMin(m.top(), margin), qMin(m.right(), margin),
                                   qMin(m.bottom(), margin));
    }
}

} // namespace ui
