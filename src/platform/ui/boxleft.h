#pragma once

#include <functional>

class QWidget;

namespace ui {

// What a window does when the clerk leaves one of its boxes (a code looked up, a date checked, a
// figure derived or formatted): `check` runs once each time the focus leaves `box` for another control
// of the same window (Tab, Enter moving on, a click, a refusal putting the focus in another box), and
// may open a message box.
//
// Not a leave, and nothing runs:
// - the menu bar taking the focus (Alt, Alt+F) or a menu or pop-up opening over the box (a context
//   menu, a calendar, a list of a combo box): the clerk comes back to the box when it closes, and a
//   message box opened while the menu bar handles its key would leave the menu bar working on a
//   menu that is gone;
// - a message box, a question or another window of the program or of another program becoming
//   active, another inner window taking the focus, the window closing.
// While `check` runs (its message box open), the box is not left again: a refusal that puts the
// focus back in the box and moves it on does not run it a second time inside itself.
// `box` may be a composite (a date box): the focus leaving its inner box for another part of it is
// no leave. The rule ends with the box.
void whenBoxLeft(QWidget *box, std::function<void()> check);

} // namespace ui
