#pragma once

class QBoxLayout;
class QWidget;

namespace ui {

// The body of a form that may be larger than the work area (1366 x 768 leaves about 1366 x 640 to
// the windows): added to the form's layout as a frameless scroll area that takes the spare room.
// The caller lays its fields out on the returned widget and adds its buttons to `formLayout` after
// it, so that the buttons stay on view and only the body scrolls when the window must be smaller
// than the body. The window opens at the body's full size when there is room for it.
QWidget *addScrollingBody(QBoxLayout *formLayout);

} // namespace ui
