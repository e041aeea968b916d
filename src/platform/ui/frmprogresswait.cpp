#include "platform/ui/frmprogresswait.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace ui {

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

    const int width = qMax(339, m_lblDisplay->fontMetrics().averageCharWidth() * 56);
    setFixedSize(width, qMax(50, m_lblDisplay->sizeHint().height() + 24));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        move(available.center() - QPoint(this->width() / 2, height() / 2));
    }
}

void frmProgressWait::setDisplayText(const QString &text)
{
    m_displayText = text;
    m_lblDisplay->setText(text + QStringLiteral("..."));
}

} // namespace ui
