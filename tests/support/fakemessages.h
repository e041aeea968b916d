#pragma once

#include "platform/ui/messages.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The message service of tests: installed for its lifetime, it answers scripted messages in order
// and records every message shown. A message that was not scripted, or differs from the script in
// its text, buttons or title, fails the running test; so does a scripted message that was never
// shown by the time the fake goes away.
class FakeMessages final : public ui::MessageService {
public:
    struct Message {
        QString prompt;
        int buttons = 0;
        QString title; // as shown: "Malvery" for a message without a title
    };

    FakeMessages();
    ~FakeMessages() override;
    FakeMessages(const FakeMessages &) = delete;
    FakeMessages &operator=(const FakeMessages &) = delete;

    // The next message must be exactly this one; it gets `answer` (ui::vbOK, ui::vbYes, ...), which
    // must be one of its buttons.
    void expect(const QString &prompt, int buttons, const QString &title, int answer = ui::vbOK);
    // The same, and `whileShown` runs while the message is open, before it is answered (another
    // workstation's save meanwhile, say).
    void expect(const QString &prompt, int buttons, const QString &title, int answer, std::function<void()> whileShown);
    // The next message may be any (an error description, say); it gets `answer`.
    void expectAny(int answer = ui::vbOK);

    const QList<Message> &shown() const { return m_shown; }
    // Scripted messages not shown yet.
    int pending() const { return static_cast<int>(m_script.size()); }

    int showMessage(const QString &prompt, int buttons, const QString &title) override;

private:
    struct Scripted {
        std::optional<Message> message; // none: any message
        int answer = ui::vbOK;
        std::function<void()> whileShown;
    };

    QList<Scripted> m_script;
    QList<Message> m_shown;
    ui::MessageService *m_previous = nullptr;
};
