#pragma once

#include <QSize>

class QLineEdit;
class QTableView;
class QWidget;

namespace ui {

// The size of the area a widget's window opens in: the MDI area's when the widget lies in an MDI
// sub-window, else its screen's available area.
QSize workAreaOf(const QWidget *widget);

// The size hints of `widget` and everything in it as they are now: the layouts, nested ones too,
// forget what they worked out before (a window not shown yet, or a list given a new minimum size).
void refreshSizeHints(QWidget *widget);

// The window that holds `widget` (its MDI sub-window, or its own window) grows to show what it now
// holds (its size hint), no larger than the work area, and is moved back into the work area where
// it would stand out. A window is never made smaller.
void growIntoWorkArea(QWidget *widget);

// A list's window shows every column of the list side by side and `rows` rows: the list gets that
// minimum size, within the work area less `around` (the rest of its window), never less than its
// `design` size, and a window already on view grows to it.
void showListColumns(QTableView *list, int rows, const QSize &around, const QSize &design = QSize());
// The lists of `window` laid out by showListColumns take the size of the work area as it is now (the
// main window was sized): their minimum sizes follow it, larger or smaller.
void refitLists(QWidget *window);

// A box shows its whole text (a long name or position) where the work area has the room: the box,
// and its window with it, widens; a text that still does not fit shows from its start.
void showWhole(QLineEdit *box);

// How wide a window must be for its title bar to show its whole title: the title in the bold
// title font, and the room of the window's icon and its three buttons. The title bar is drawn by
// the window manager (a dialog, a message box) or by the MDI area (a child window); both cut a
// title that does not fit in its middle ("Employ... Profile").
int titleBarWidth(const QWidget *window);
// The window grows to titleBarWidth, no wider than its work area; never narrower.
void widenForTitle(QWidget *window);

} // namespace ui
