/*
 * Stands in for the program's message boxes while a test runs. The constructor installs the fake
 * as the message service and keeps the one before it; expect and expectAny queue entries, and
 * showMessage takes them from the front. The destructor puts the earlier service back, so fakes
 * that overlap must end in the reverse order of their making.
 */
#include "support/fakemessages.h"

#include <QtTest>

namespace {

QString describe(const FakeMessages::Message &m)
{
    return QStringLiteral("\"%1\" (buttons %2, title \"%3\")").arg(m.prompt).arg(m.buttons).arg(m.title);
}

void fail(const QString &text)
{
    QTest::qFail(text.toUtf8().constData(), __FILE__, __LINE__);
}

} // namespace

FakeMessages::FakeMessages() : m_previous(ui::setMessageService(this)) {}

FakeMessages::~FakeMessages()
{
    ui::setMessageService(m_previous);
    // A test that has already failed may have stopped early with entries left, so they are
    // reported only when nothing else has failed.
    if (!m_script.isEmpty() && !QTest::currentTestFailed()) {
        const Scripted &next = m_script.first();
        fail(QStringLiteral("%1 scripted message(s) never shown; the first: %2")
                 .arg(m_script.size())
                 .arg(next.message ? describe(*next.message) : QStringLiteral("any message")));
    }
}

void FakeMessages::expect(const QString &prompt, int buttons, const QString &title, int answer)
{
    m_script.append({Message{prompt, buttons, title}, answer, {}});
}

void FakeMessages::expect(const QString &prompt, int buttons, const QString &title, int answer,
                          std::function<void()> whileShown)
{
    m_script.append({Message{prompt, buttons, title}, answer, std::move(whileShown)});
}

void FakeMessages::expectAny(int answer)
{
    m_script.append({std::nullopt, answer, {}});
}

int FakeMessages::showMessage(const QString &prompt, int buttons, const QString &title)
{
    const Message shown{prompt, buttons, title};
    m_shown.append(shown);
    const QList<int> answers = ui::messageStyle(buttons).answers();
    if (m_script.isEmpty()) {
        fail(QStringLiteral("unexpected message %1").arg(describe(shown)));
        // The program still needs an answer to go on after the failure: Cancel where the message
        // has it, else its last button.
        return answers.contains(ui::vbCancel) ? ui::vbCancel : answers.last();
    }
    // Taken off the script before whileShown runs, so a message that the callback itself brings up
    // meets the next entry.
    const Scripted next = m_script.takeFirst();
    if (next.message) {
        const Message &want = *next.message;
        if (want.prompt != shown.prompt || want.buttons != shown.buttons || want.title != shown.title)
            fail(QStringLiteral("message %1, expected %2").arg(describe(shown), describe(want)));
    }
    if (!answers.contains(next.answer))
        fail(QStringLiteral("the scripted answer %1 is not a button of %2").arg(next.answer).arg(describe(shown)));
    if (next.whileShown)
        next.whileShown();
    return next.answer;
}
