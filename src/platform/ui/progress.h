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

} // namespace ui
