#pragma once

#include <QSize>

class QWidget;

namespace ui {

// The size of the area a widget's window opens in: the MDI area's when the widget lies in an MDI
// sub-window, else its screen's available area.
QSize workAreaOf(const QWidget *widget);

} // namespace ui
