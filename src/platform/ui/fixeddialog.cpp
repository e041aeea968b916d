#include "platform/ui/fixeddialog.h"

#include <QFontMetrics>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace ui {

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowCloseButtonHint;
}

bool isFixedDialog(const QWidget *window)
{
    if (!window || !window->isWindow() || (window->windowType() != Qt::Dialog && !window->isModal()))
        return false;
    // A message box is sized to its text by the toolkit as it shows, and fixed at that size.
    if (qobject_cast<const QMessageBox *>(window))
        return true;
    return window->minimumSize() == window->maximumSize();
}

int textBoxWidth(const QWidget *box, int length)
{
    constexpr int kMost = 100;
    // A line edit's frame and its text margins on either side, and room for the cursor.
    constexpr int kFrame = 16;
    return box->fontMetrics().horizontalAdvance(QString(qMin(length, kMost), u'W')) + kFrame;
}

} // namespace ui
