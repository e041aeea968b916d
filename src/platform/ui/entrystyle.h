#pragma once

#include <QString>

namespace ui {

// The entry colours of the data-entry windows, as a style sheet for a form: the field with the
// focus (text box, list box) RGB(174, 220, 242) with dark blue text, the others RGB(242, 240, 255)
// with black text.
QString entryFieldStyle();

} // namespace ui

class QWidget;

namespace ui {

// Tightens the spacing and the margins of every layout in `form` (its own and those of its group
// boxes and pages) to at most `spacing` and `margin` pixels: a window of many rows of boxes then
// opens in the 1366 x 768 work area with every box at its full height.
void compactLayouts(QWidget *form, int spacing = 3, int margin = 4);

} // namespace ui
