#pragma once

#include "platform/ui/busyguard.h"

#include <QApplication>

// The hourglass over the whole program while the statements of a command run (after the pending
// window events have run once); the program is busy, so no other command starts meanwhile.
class WaitCursor {
public:
    WaitCursor()
    {
        ui::pumpWindowEvents();
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;

private:
    ui::BusyGuard m_busy;
};
