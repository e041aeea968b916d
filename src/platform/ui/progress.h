#pragma once

#include <QString>

class QWidget;

namespace ui {

class frmProgressWait;

// Long work begins: hides the calling form when asked, gives it the hourglass pointer, and shows
// the progress window with `text` (a window already on view takes the new text). `form` may be
// nullptr. The program counts as busy until HideProgressWindow.
void ShowProgressWindow(QWidget *form, const QString &text, bool hideForm);
// Long work ends: closes the progress window, gives the form its pointer back and, when asked,
// shows it again.
void HideProgressWindow(QWidget *form, bool showForm);
// The progress window on view, or nullptr.
frmProgressWait *progressWindow();

// What a window shows now reaches the screen before long work begins (the event loop will not
// paint it until the work is done): a window the window manager has not put on the screen yet is
// waited for (a moment at most), the window is painted at once, and the clicks and keys given until
// then are dropped: they were given to what the window showed before.
void paintOnScreen(QWidget *window);

} // namespace ui
