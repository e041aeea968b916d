/*
 * Lets a test walk through the registered forms in a real window without a clerk. The names from
 * showWithForms go one by one to openForm, which runs the test's action on the form, and then to
 * closeForm, which clears the way for the next. Meanwhile KeepingAnswers replies to messages and
 * ClosesWhatOpens shuts modal windows that would otherwise hold up the walk.
 */
#include "support/formwalk.h"

#include "main_window/forms.h"
#include "platform/lookup/clspayrollbuild.h"
#include "session/components.h"
#include "support/demosession.h"
#include "support/modal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QtTest>

namespace formwalk {

FormsWindow::FormsWindow()
{
    setCentralWidget(area);
    resize(1366, 720);
    registerForms(host);
}

QStringList FormsWindow::showWithForms()
{
    show();
    if (!QTest::qWaitForWindowExposed(this)) {
        QTest::qFail("the main window did not come on view", __FILE__, __LINE__);
        return {};
    }
    const QStringList forms = host.registeredForms();
    if (forms.isEmpty())
        QTest::qFail("the main window registers no form", __FILE__, __LINE__);
    return forms;
}

void FormsWindow::openForm(const QString &name, const QString &employee, const std::function<void(ui::Form *)> &act)
{
    host.properties(name).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
    host.properties(name).set(QStringLiteral("ModeKey"), employee);
    // A modal show returns only when the dialog has closed, so the action is handed in to run
    // meanwhile. Other forms return at once and stay open after the action, until closeForm.
    if (host.kindOf(name) == ui::FormKind::Dialog)
        modal::showModalWith(host, name, act);
    else
        act(host.show(name));
}

void FormsWindow::closeForm(const QString &name)
{
    if (host.isLoaded(name))
        host.unload(name, ui::UnloadMode::Code);
    if (!isVisible())
        show();
}

void FormsWindow::closeEvent(QCloseEvent *event)
{
    if (host.unloadAll())
        event->accept();
    else
        event->ignore();
}

KeepingAnswers::KeepingAnswers()
{
    m_previous = ui::setMessageService(this);
}

KeepingAnswers::~KeepingAnswers()
{
    ui::setMessageService(m_previous);
}

int KeepingAnswers::showMessage(const QString &prompt, int buttons, const QString &)
{
    const QList<int> answers = ui::messageStyle(buttons).answers();
    shown << prompt;
    if (answers.contains(ui::vbYes))
        questions << prompt;
    // Even with mayGo set, a message without Yes falls through: OK/Cancel still gets Cancel, while
    // Yes/No/Cancel gets Yes.
    if (mayGo && answers.contains(ui::vbYes))
        return ui::vbYes;
    for (const int keeps : {ui::vbCancel, ui::vbNo}) {
        if (answers.contains(keeps))
            return keeps;
    }
    return answers.value(0, ui::vbOK);
}

ClosesWhatOpens::ClosesWhatOpens(QWidget *own) : m_own(own)
{
    m_timer.setInterval(20);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        QWidget *opened = QApplication::activeModalWidget();
        // The timer looks every 20 ms, also inside a modal window's own event loop. Once the own
        // window is destroyed m_own is null, and the modal window on top is closed whichever it
        // is.
        if (!opened || opened == m_own)
            return;
        if (auto *dialog = qobject_cast<QDialog *>(opened))
            dialog->reject();
        else
            opened->close();
    });
    m_timer.start();
}

void WalkTest::initTestCase()
{
    REQUIRE_TEST_DATABASE();
    m_db = openDemoForWindows(12, QDate(2026, 3, 10), m_employee);
    QVERIFY(!m_employee.isEmpty());
}

void WalkTest::cleanupTestCase()
{
    gPayrollBuild.reset();
    m_db.reset();
}

} // namespace formwalk
