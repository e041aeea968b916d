/*
 * Builds a status bar of equal panels and ties a label's text to a control's focus. The tie is an
 * event filter object owned by the control, so callers keep no pointer to it and it goes when the
 * control does.
 */
#include "platform/ui/hints.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QStatusBar>

namespace ui {

namespace {

// Writes the tip when the watched control, or the box it passes its focus to, takes the focus.
class TipOnFocus final : public QObject {
public:
    TipOnFocus(QLabel *tip, QWidget *control, QString text) : QObject(control), m_tip(tip), m_text(std::move(text))
    {
        control->installEventFilter(this);
        // The proxy is looked up once, here: a control must have its focus proxy before the tip is
        // attached.
        if (QWidget *proxy = control->focusProxy())
            proxy->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && m_tip)
            m_tip->setText(m_text);
        return false;
    }

private:
    // Turns null if the label is destroyed before the control; the filter then writes nothing.
    QPointer<QLabel> m_tip;
    QString m_text;
};

} // namespace

QStatusBar *keyStatusBar(const QStringList &panels, QWidget *parent)
{
    auto *status = new QStatusBar(parent);
    status->setObjectName(QStringLiteral("stbMain"));
    status->setSizeGripEnabled(false);
    for (const QString &panel : panels)
        status->addWidget(new QLabel(panel, status), 1);
    return status;
}

void showTipOnFocus(QLabel *tip, QWidget *control, const QString &text)
{
    if (tip && control)
        new TipOnFocus(tip, control, text);
}

} // namespace ui
