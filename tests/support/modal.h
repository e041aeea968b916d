#pragma once

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtTest>

#include <functional>

namespace ui {
class Form;
class FormHost;
} // namespace ui

namespace modal {

// After a failed check: for about a second, closes whatever dialog is up (the dialog of the check, or
// one that comes up after it), so that the test ends instead of waiting.
void closeDialogsLater(int tries = 50);

// What the program receives when something outside it destroys the native window of `window` (the
// window manager's close, or xdotool's windowclose): the X server's destroy notice, as it comes in.
void destroyFromOutside(QWidget *window);

// Runs `act` on the modal dialog T as soon as its exec() is up (call it right before the statement
// that shows the dialog). A dialog of another type, or none, fails the test; so does a failed check
// inside `act`, and then the dialogs still up are closed.
template <class T, class F>
void onModal(QObject *context, F act)
{
    QTimer::singleShot(0, context, [act] {
        QPointer<T> dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (!dialog) {
            QTest::qFail("the expected dialog is not shown", __FILE__, __LINE__);
            closeDialogsLater();
            return;
        }
        act(dialog.data());
        if (QTest::currentTestFailed()) {
            if (dialog && dialog->isVisible())
                dialog->reject();
            closeDialogsLater();
        }
    });
}

// Runs `act` inside the modal show of a form of `host` that the next statement starts (a menu
// command, a gate). A form still on view once `act` has run is closed, so that the test goes on to
// its checks instead of waiting.
void inNextModalForm(ui::FormHost &host, std::function<void()> act);

// Shows the form `name` modally as a menu command does, with `act` run on it inside the modal show;
// a form still on view once `act` has run is closed.
void showModalWith(ui::FormHost &host, const QString &name, std::function<void(ui::Form *)> act);

// Waits until `window` is the active window, as the window system makes a window just shown (or
// the one under a window just closed) active a moment later, and lets what its show and activation
// queued run; fails the test, naming the window and the one active instead, when it is not active
// within `timeout` milliseconds.
bool waitUntilActive(QWidget *window, int timeout = 5000);

// Runs `act` once `ready` holds, polling while the event loops run (a modal show included); fails
// the test when it never holds (and closes the modal dialog that is up).
void whenReady(std::function<bool()> ready, std::function<void()> act, int tries = 500);

// Closes (unloads with the control box) the form of `host` that is on view as an application-modal
// window and returns its name; empty when there is none. A form that refuses to go fails the test
// and is hidden, which ends its modal show.
QString unloadModalForm(ui::FormHost &host);

// Answers the program's real message boxes while it lives, each as soon as it is on view (not after
// a time), and records their texts in the order shown. `answer` picks the button; by default No
// where the box has it, else OK.
class MessageBoxAnswers final : public QObject {
public:
    using Answer = std::function<QMessageBox::StandardButton(const QMessageBox &)>;
    explicit MessageBoxAnswers(Answer answer = {});
    ~MessageBoxAnswers() override;
    MessageBoxAnswers(const MessageBoxAnswers &) = delete;
    MessageBoxAnswers &operator=(const MessageBoxAnswers &) = delete;

    const QStringList &shown() const { return m_shown; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Answer m_answer;
    QStringList m_shown;
};

} // namespace modal
