/*
 * Builds a small fixed-size window with one line of text and a busy cursor. The constructor and
 * each change of text go through the same sizing step, which also centres the window again.
 */
#include "platform/ui/frmprogresswait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

// CustomizeWindowHint turns off the default title bar buttons, and only the title is asked for
// back, so no close button is offered.
frmProgressWait::frmProgressWait(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_lblDisplay(new QLabel(this))
{
    setObjectName(QStringLiteral("frmProgressWait"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0x7D, 0xAD, 0xE1));
    setPalette(pal);
    setCursor(Qt::BusyCursor);

    m_lblDisplay->setObjectName(QStringLiteral("lblDisplay"));
    m_lblDisplay->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 12, 8, 12);
    layout->addWidget(m_lblDisplay);

    fitToText();
}

void frmProgressWait::setDisplayText(const QString &text)
{
    m_lblDisplay->setText(text + QStringLiteral("..."));
    fitToText();
}

void frmProgressWait::fitToText()
{
    // As wide as the original's window, wider when the text needs it; centred on the screen.
    const QFontMetrics fm = m_lblDisplay->fontMetrics();
    // The 24 covers the layout's side margins of 8 + 8 and leaves 8 to spare: a text 400 pixels
    // wide gives 424, one of 200 stays at 339.
    const int width = qMax(339, fm.horizontalAdvance(m_lblDisplay->text()) + 24);
    setFixedSize(width, qMax(50, fm.height() + 24));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // `this->` is needed because the local `width` hides the method.
        move(available.center() - QPoint(this->width() / 2, height() / 2));
    }
}

} // namespace ui
