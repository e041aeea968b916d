#pragma once

#include <QSize>

class QLineEdit;
class QWidget;

namespace ui {

// The size of the area a widget's window opens in: the MDI area's when the widget lies in an MDI
// sub-window, else its screen's available area.
QSize workAreaOf(const QWidget *widget);

// The window that holds `widget` (its MDI sub-window, or its own window) grows to show what it now
// holds (its size hint), no larger than the work area, and is moved back into the work area where
// it would stand out. A window is never made smaller.
void growIntoWorkArea(QWidget *widget);

// A text longer than its box shows from its start (a long name or position), as it is read.
void showFromStart(QLineEdit *box);

} // namespace ui
