#pragma once

#include <QString>

#include <functional>

namespace ui {

// The main window's menu commands, for the entry windows whose buttons open another employee or
// department through a menu key (F9, F10, the walk buttons). The main window installs its
// dispatcher here; without it those buttons do nothing.
void setMenuCommandRunner(std::function<void(const QString &key)> runner);
bool hasMenuCommandRunner();
// Runs the command of `key` at once; nothing without a runner.
void runMenuCommand(const QString &key);

} // namespace ui
