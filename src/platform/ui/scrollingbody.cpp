#include "platform/ui/scrollingbody.h"

#include <QBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>

namespace ui {

namespace {

// A scroll area that asks for its body's whole size (a plain one caps its wish at a few hundred
// pixels) and can be made as small as a few lines.
class BodyArea final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        const QWidget *body = widget();
        if (!body)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        return body->sizeHint().expandedTo(body->minimumSizeHint()) + QSize(frame, frame);
    }

    QSize minimumSizeHint() const override
    {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return QSize(8 * bar, 4 * bar);
    }
};

} // namespace

QWidget *addScrollingBody(QBoxLayout *formLayout)
{
    auto *area = new BodyArea;
    area->setObjectName(QStringLiteral("scrollingBody"));
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    auto *body = new QWidget;
    area->setWidget(body);
    formLayout->addWidget(area, 1);
    return body;
}

} // namespace ui
