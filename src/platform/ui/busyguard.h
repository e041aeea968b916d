#pragma once

namespace ui {

// The program's one "long work is running" state. Long actions and the progress window hold a
// guard while they run; the command dispatcher asks isBusy() before it starts a command, so that a
// second command never starts in the middle of the first. Guards nest. User-interface thread only.
class BusyGuard {
public:
    BusyGuard();
    ~BusyGuard();
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

    static bool isBusy();
};

// Lets pending paint, timer and posted events run (a label's new text shows) without delivering
// mouse clicks or key presses: no command can start from inside long work. Input that arrives
// meanwhile waits until the work is done.
void pumpWindowEvents();

} // namespace ui
