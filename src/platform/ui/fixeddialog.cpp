#include "platform/ui/fixeddialog.h"

#include <QFontMetrics>
#include <QLayout>
#include <QMessageBox>
#include <QString>
#include <QWidget>

namespace ui {

Qt::WindowFlags fixedDialogFlags()
{
    return Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
           | Qt::WindowCloseButtonHint;
}

bool isDialogWindow(const QWidget *window)
{
    if (!window || !window->isWindow())
        return false;
    switch (window->windowType()) {
    case Qt::Dialog:
    case Qt::Sheet:
    case Qt::Tool:
    case Qt::SplashScreen:
        return true;
    case Qt::Window:
        return window->isModal();
    default:
        return false;
    }
}

bool isFixedDialog(const QWidget *window)
{
    if (!isDialogWindow(window))
        return false;
    // A message box is sized to its text by the toolkit as it shows, and fixed at that size.
    if (qobject_cast<const QMessageBox *>(window))
        return true;
    return window->minimumSize() == window->maximumSize();
}

void holdAtOneSize(QWidget *dialog)
{
    if (!isDialogWindow(dialog) || qobject_cast<const QMessageBox *>(dialog))
        return;
    QLayout *layout = dialog->layout();
    if (layout && layout->sizeConstraint() == QLayout::SetFixedSize)
        return;
    if (layout && !dialog->testAttribute(Qt::WA_Resized)) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
        layout->activate();
        return;
    }
    if (dialog->minimumSize() != dialog->maximumSize() || dialog->size() != dialog->minimumSize())
        dialog->setFixedSize(dialog->size());
}

int textBoxWidth(const QWidget *box, int length)
{
    constexpr int kMost = 100;
    // A line edit's frame and its text margins on either side, and room for the cursor.
    constexpr int kFrame = 16;
    return box->fontMetrics().horizontalAdvance(QString(qMin(length, kMost), u'W')) + kFrame;
}

} // namespace ui
