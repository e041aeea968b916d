#include "controls/textbox.h"

#include "core/textlengths.h"

#include <QLineEdit>

namespace controls {

QLineEdit *makeTextBox(const QString &column, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    if (const auto limit = core::textLengthOf(column))
        box->setMaxLength(limit->length);
    return box;
}

} // namespace controls
