/*
 * Builds a line edit capped to its column's length; without a parent the caller owns it.
 */
#include "controls/textbox.h"

#include "platform/ui/textboxes.h"

#include <QLineEdit>

namespace controls {

QLineEdit *makeTextBox(const QString &column, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    ui::holdColumnLength(box, column);
    return box;
}

} // namespace controls
