#pragma once

#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "support/testdatabase.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QCloseEvent;

namespace formwalk {

// A main window of the program's size holding every form the main window registers, for the tests
// that walk them all. As the program's: its exit command closes it, and it closes only when every
// form lets it go.
class FormsWindow : public QMainWindow {
    Q_OBJECT

public:
    QMdiArea *area = new QMdiArea;
    ui::FormHost host{area};

    FormsWindow();

    Q_INVOKABLE void closeByProgram() { close(); }

    // Shows the window and returns the forms it registers; fails the test (and returns none) when it
    // does not come on view or registers nothing.
    QStringList showWithForms();

    // Opens the form `name` as a menu command does, on the employee `employee` where it shows one,
    // and runs `act` on it once on view (inside the modal show of a dialog form; a form that closed
    // itself as it loaded comes as it is, or null).
    void openForm(const QString &name, const QString &employee, const std::function<void(ui::Form *)> &act);

    // Unloads the form `name` where it is still loaded, and shows the window again where the walk
    // has closed it.
    void closeForm(const QString &name);

protected:
    void closeEvent(QCloseEvent *event) override;
};

// While it lives, answers every message of the program at once, keeping what is on view: Cancel
// or No where the message has it, else its first answer (OK); Yes where it may go. Records every
// message, and the questions asked (the messages that offer Yes).
class KeepingAnswers final : public ui::MessageService {
public:
    KeepingAnswers();
    ~KeepingAnswers() override;
    KeepingAnswers(const KeepingAnswers &) = delete;
    KeepingAnswers &operator=(const KeepingAnswers &) = delete;

    QStringList shown; // every message, in order
    QStringList questions;
    bool mayGo = false; // Yes to every question: the window goes

    int showMessage(const QString &prompt, int buttons, const QString &title) override;

private:
    ui::MessageService *m_previous = nullptr;
};

// While it lives, closes every window the clerk's keys open over the window `own` (a pick list, a
// question of the program's own), so that the walk goes on.
class ClosesWhatOpens {
public:
    explicit ClosesWhatOpens(QWidget *own);

private:
    QPointer<QWidget> m_own;
    QTimer m_timer;
};

// The test case of a walk over the registered windows: the demo hospital of twelve employees in
// its open half (March 1-15, 2026), made once for the case, and the employee its windows open on.
class WalkTest : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<TestDatabase> m_db;
    QString m_employee;

private slots:
    void initTestCase();
    void cleanupTestCase();
};

} // namespace formwalk
