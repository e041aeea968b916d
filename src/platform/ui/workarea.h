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

// A box shows its whole text (a long name or position) where the work area has the room: the box,
// and its window with it, widens; a text that still does not fit shows from its start.
void showWhole(QLineEdit *box);

} // namespace ui
