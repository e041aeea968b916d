#pragma once

#include <Qt>

class QWidget;

namespace ui {

// The window flags of a dialog of a fixed size: a title and a close box, no minimise, maximise or
// full screen. The dialog's layout keeps it at its own size (QLayout::SetFixedSize).
Qt::WindowFlags fixedDialogFlags();

// Whether `window` is a dialog of a fixed size (a dialog, a question, a message box): its least and
// most sizes are one. Such a window is never maximised or full screen: it shows as a toolbar window,
// to which the window manager offers no maximise, minimise or full screen, and a request of the
// window manager's (a key of its own, wmctrl) is turned back at once (windowsinview.h).
bool isFixedDialog(const QWidget *window);

// The width a text box needs to show `length` characters whole (of the widest, capped at 100), with
// its frame: the box of a stored text column as wide as the most the column holds.
int textBoxWidth(const QWidget *box, int length);

} // namespace ui
