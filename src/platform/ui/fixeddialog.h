#pragma once

#include <Qt>

class QWidget;

namespace ui {

// The window flags of a dialog of a fixed size: a title and a close box, no minimise, maximise or
// full screen. The dialog's layout keeps it at its own size (QLayout::SetFixedSize).
Qt::WindowFlags fixedDialogFlags();

// Whether `window` is one of the program's dialog windows: a top-level window the program opens
// over its main window (a dialog, a question, a message box, a tool window such as the wait window, a
// splash), or any window it waits on modally. Not the main window, not a window of a report.
bool isDialogWindow(const QWidget *window);

// Whether `window` is a dialog of a fixed size (a dialog, a question, a message box): its least and
// most sizes are one. Such a window is never maximised or full screen: it shows as a toolbar window,
// to which the window manager offers no maximise, minimise or full screen, and a request of the
// window manager's (a key of its own, wmctrl) is turned back at once (windowsinview.h).
bool isFixedDialog(const QWidget *window);

// Keeps a dialog window at one size from its show on: a window given its size (resized by its
// maker) at that size, else at what its layout holds (the layout then sizes it as its contents
// change, a page or a line of text shown or hidden). Every dialog window is held so as it shows
// (windowsinview.h): the clerk cannot stretch, maximise or make it full screen.
void holdAtOneSize(QWidget *dialog);

// The width a text box needs to show `length` characters whole (of the widest, capped at 100), with
// its frame: the box of a stored text column as wide as the most the column holds.
int textBoxWidth(const QWidget *box, int length);

} // namespace ui
