#include "platform/ui/entrystyle.h"

namespace ui {

QString entryFieldStyle()
{
    return QStringLiteral("QLineEdit, QComboBox { background: rgb(242, 240, 255); color: black; } "
                          "QLineEdit:focus, QComboBox:focus { background: rgb(174, 220, 242); color: rgb(0, 0, 128); }");
}

} // namespace ui
