/*
 * Maps menu keys to handlers and runs them one call at a time through dispatch(), which shows
 * standard exceptions.
 */
#include "main_window/commanddispatcher.h"

#include "platform/ui/busyguard.h"
#include "session/formerrors.h"

#include <QDebug>

#include <algorithm>

CommandDispatcher::CommandDispatcher(QObject *parent) : QObject(parent) {}

void CommandDispatcher::setHandler(const QString &key, Handler handler)
{
    // A second handler for the same key replaces the first.
    m_handlers.insert(key, std::move(handler));
}

bool CommandDispatcher::hasHandler(const QString &key) const
{
    return m_handlers.contains(key);
}

QStringList CommandDispatcher::keys() const
{
    QStringList result = m_handlers.keys();
    std::sort(result.begin(), result.end());
    return result;
}

void CommandDispatcher::dispatch(const QString &key)
{
    // The command is dropped, not queued.
    if (ui::BusyGuard::isBusy())
        return;
    const auto it = m_handlers.constFind(key);
    if (it == m_handlers.cend()) {
        qDebug() << "no command for the key" << key;
        return;
    }
    // A depth, not a flag: a nested dispatch goes 1, 2, 1, so running() stays true until the outer
    // handler ends.
    struct Running {
        int &depth;
        explicit Running(int &d) : depth(d) { ++depth; }
        ~Running() { --depth; }
    } running(m_running);
    try {
        (*it)();
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
}
