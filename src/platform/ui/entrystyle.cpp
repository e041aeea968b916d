#include "platform/ui/entrystyle.h"

#include <QLayout>
#include <QWidget>

namespace ui {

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
