#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <functional>

// The one entry point of every command: menu items, toolbar buttons, and forms that re-enter with a
// key to pick another employee or department all come here with a menu key. Each key has one
// handler; a key without a handler does nothing (and says so in the debug log).
class CommandDispatcher : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    explicit CommandDispatcher(QObject *parent = nullptr);

    void setHandler(const QString &key, Handler handler);
    bool hasHandler(const QString &key) const;
    QStringList keys() const;

    // Runs the key's handler. A command never starts while another one's long work is running
    // (the busy state of the window services); errors of the handler are shown, not thrown.
    void dispatch(const QString &key);
    // Whether a command is being carried out (its questions, windows and calls included).
    bool running() const { return m_running > 0; }

private:
    QHash<QString, Handler> m_handlers;
    int m_running = 0;
};
