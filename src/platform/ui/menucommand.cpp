/*
 * Keeps one program-wide callback in a function-local static, created on first use; installing an
 * empty function makes runMenuCommand do nothing again.
 */
#include "platform/ui/menucommand.h"

namespace ui {

namespace {

std::function<void(const QString &)> &runner()
{
    static std::function<void(const QString &)> r;
    return r;
}

} // namespace

void setMenuCommandRunner(std::function<void(const QString &key)> r)
{
    runner() = std::move(r);
}

bool hasMenuCommandRunner()
{
    return static_cast<bool>(runner());
}

void runMenuCommand(const QString &key)
{
    if (runner())
        runner()(key);
}

} // namespace ui
