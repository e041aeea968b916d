#pragma once

namespace ui {

// Keys typed ahead of a window the program is opening. The clerk who chooses a command and types at
// once (Payroll Data Entry, then the employee's name) types before the command's pick list is on the
// screen: the X server sends those keys to the window that still has the focus, which the new modal
// window now blocks, and Qt drops them. They go to the modal window instead, when what has its focus
// there is a box that takes typing (a pick list's search box): the characters and Backspace land in
// it as typed. Any other key typed ahead (Return, Esc, Tab, a key with Ctrl or Alt) is dropped as
// before: no question or choice is answered by a key given before it was seen.
// Installed once for the whole program, by the application.
void installTypeAhead();

} // namespace ui
