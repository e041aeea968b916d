#pragma once

#include <QList>
#include <QString>

class QWidget;

namespace ui {

// The classic message-box codes: one of the button sets, plus one icon, plus the default button.
constexpr int vbOKOnly = 0;
constexpr int vbOKCancel = 1;
constexpr int vbAbortRetryIgnore = 2;
constexpr int vbYesNoCancel = 3;
constexpr int vbYesNo = 4;
constexpr int vbRetryCancel = 5;
constexpr int vbCritical = 16;
constexpr int vbQuestion = 32;
constexpr int vbExclamation = 48;
constexpr int vbInformation = 64;
constexpr int vbDefaultButton1 = 0;
constexpr int vbDefaultButton2 = 256;
constexpr int vbDefaultButton3 = 512;

// The answers: the button that was pressed.
constexpr int vbOK = 1;
constexpr int vbCancel = 2;
constexpr int vbAbort = 3;
constexpr int vbRetry = 4;
constexpr int vbIgnore = 5;
constexpr int vbYes = 6;
constexpr int vbNo = 7;

// The product title, shown by a message box that has no title of its own.
inline constexpr char16_t ProductTitle[] = u"Malvery";

// Shows messages and returns the answers. The program's one service shows a modal QMessageBox;
// tests install a scripted one (tests/support/fakemessages.h).
class MessageService {
public:
    virtual ~MessageService() = default;
    // `title` is the title as shown: never empty.
    virtual int showMessage(const QString &prompt, int buttons, const QString &title) = 0;
};

// Puts `service` in place of the message box for every ShowMessage; nullptr puts the message box
// back. Returns the service that was in place (nullptr for the message box).
MessageService *setMessageService(MessageService *service);

// The message box: prompt, buttons-and-icon code, title ("" shows the product title). Returns the
// code of the button pressed (vbYes, vbNo, ...). Closing the box (Esc, close box) counts as its
// Cancel button, else No, else Abort, else the OK of an OK-only box.
int ShowMessage(const QString &prompt, int buttons = vbOKOnly, const QString &title = QString());

// Whether a file may be written to `path`: yes when no file is there, else what the clerk answers to
// "The file <path> already exists. Do you want to replace it?" (No the default). Every file the
// program writes to a folder the clerk keeps asks so.
bool MayReplaceFile(const QString &path);

// A window opened in front of the program (a report viewer) while the command that opened it goes
// on: the message boxes asked from then on stand over it, so answering them keeps it in front of
// the window behind it (a box owned by that window would raise it over the viewer). Held until the
// clerk activates another window of the program, or the window closes.
void askOver(QWidget *window);
// The window a message box shown now stands over: the window of askOver while it holds, else the
// active window.
QWidget *messageOwner();

// The message box's parts, as ShowMessage reads a buttons code: the button set, the icon and the
// default button (0 first, 1 second, 2 third). Answers lists the codes of the set's buttons in order.
struct MessageStyle {
    int buttonSet = vbOKOnly;
    int icon = 0;
    int defaultButton = 0;
    QList<int> answers() const;
};
MessageStyle messageStyle(int buttons);

} // namespace ui
