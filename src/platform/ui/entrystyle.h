#pragma once

#include <QString>

namespace ui {

// The entry colours of the data-entry windows, as a style sheet for a form: the field with the
// focus (text box, list box) RGB(174, 220, 242) with dark blue text, the others RGB(242, 240, 255)
// with black text.
QString entryFieldStyle();

} // namespace ui
