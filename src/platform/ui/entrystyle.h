#pragma once

#include <QColor>
#include <QString>

namespace ui {

// The program's look, set once at start-up over the platform's style:
// - the control with the focus carries a mark in every window (the current cell of a grid, a tab of
//   a tab bar, a check box, a button), also when the focus came by Enter or was given by the window,
//   not only after a Tab: a clerk working with the keyboard always sees where the next key goes;
// - a disabled caption, and the text of a disabled box (a Title shown for reading only), is drawn
//   dark grey (disabledCaptionColour), legible on the entry windows' blue captions and on the
//   window's grey.
void applyProgramStyle();
// The dark blue of the focus mark, the entry colours' text colour RGB(0, 0, 128).
QColor focusMarkColour();
// The text of a disabled caption.
QColor disabledCaptionColour();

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
