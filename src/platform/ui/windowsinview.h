#pragma once

class QWidget;

namespace ui {

// The program's windows stay within the clerk's reach, whatever the window manager does to them:
// - A modal window (a message box, a question, a dialog the program waits on) that is minimised
//   comes back at once, and the window it stands over with it: openbox draws a minimise button on
//   every decorated window and minimises the dialog and the main window together, leaving a black
//   screen and a program waiting on a window out of sight. So does any window that asks for no
//   minimise button (a form whose border declares none).
// - A modal window or a dialog whose native window is destroyed from outside the program (a tool
//   closing it by force) is closed as by its close box: the wait on it ends, and a later show opens
//   a new window. A window that refuses to close (a form whose changes the clerk keeps) stays open
//   in a new native window, modal as it was.
// - The main window (a top-level window that is no dialog) whose native window is destroyed from
//   outside is closed as by the program's exit command: its closeByProgram() where it has one, else
//   its close box. A main window a form keeps open comes back in a new native window.
// - Every dialog window (fixeddialog.h: a dialog, a box, the login, a wait window) keeps the one
//   size it shows at and offers no full screen, no maximise and no minimise: it shows as a toolbar
//   window, which openbox draws with its close button alone, and a full screen or maximise the
//   window manager makes anyway is turned back.
// Installed once for the whole program, by the application, by the first form and by the first
// message box.
void installWindowsInView();

// Whether `window` is hidden only to be shown again at once in a new native window (its old one
// was destroyed from outside and it refused to close): no end of its modal show.
bool windowIsReopening(const QWidget *window);

// Whether `window` (a top-level window or an inner window of the work area) is brought back when
// it is minimised: modal, or without a minimise button.
bool staysInView(const QWidget *window);

} // namespace ui
