#pragma once

namespace ui {

// The program's one "long work is running" state. Long actions and the progress window hold a
// guard while they run; the command dispatcher asks isBusy() before it starts a command, so that a
// second command never starts in the middle of the first. Guards nest. User-interface thread only.
// When the outermost guard ends after long work (inputHeldAfterMs() or more), the clicks and keys
// given meanwhile are dropped (dropHeldInput, at the next turn of the event loop before any other
// event: never inside the guard's destructor).
class BusyGuard {
public:
    BusyGuard();
    ~BusyGuard();
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;

    static bool isBusy();
};

// Work that a window runs in steps from the event loop while it lives (the payroll run, employee by
// employee): the program is not busy (the window paints and its Cancel answers), but the work is
// under way. A close of the main window from outside waits for its end (windowsinview.h), as it waits
// for long work that holds a BusyGuard. Guards nest. User-interface thread only.
class WorkUnderWay {
public:
    WorkUnderWay();
    ~WorkUnderWay();
    WorkUnderWay(const WorkUnderWay &) = delete;
    WorkUnderWay &operator=(const WorkUnderWay &) = delete;

    static bool isRunning();
};

// Lets pending paint, timer and posted events run (a label's new text shows) and drops the mouse
// clicks and key presses that came meanwhile: no command can start from inside long work, and none
// is carried out after it.
void pumpWindowEvents();
// Whether the events run now are run by pumpWindowEvents (or a drop of held input): the handler
// that pumps them is still on its way, and runs on after them. What waits for the program's
// handlers to return (the exit after a close from outside, the release of unloaded windows) waits.
bool pumpingWindowEvents();

// How long the window may have been unable to take input before the input given meanwhile is
// dropped instead of carried out: about what a clerk sees as a frozen window (300 ms). Shorter waits
// (an ordinary save) keep the keys typed ahead. Tests set their own, so that which side of it a call
// falls on does not depend on how busy the machine is; setInputHeldAfterMs returns the one it replaces.
int inputHeldAfterMs();
int setInputHeldAfterMs(int ms);

// Drops the clicks, keys, mouse moves, wheel turns, drag-and-drops and shortcuts waiting to be
// delivered to the windows, and the window close buttons pressed, all given while the
// user-interface thread was kept waiting; paint and posted events run, timers stay for their turn.
// User-interface thread only; nothing happens elsewhere or inside another drop.
void dropHeldInput();

// From now on a database call of the user-interface thread that kept it waiting inputHeldAfterMs()
// or more is followed by dropHeldInput(), at the next turn of the event loop before any other event
// (a message box the caller shows next is not answered by a key typed during the wait); inside long
// work that holds a BusyGuard the guard's end does it. The application object sets this up: the
// clerk's click on Save given again during a wait on another workstation's lock is not carried
// out afterwards.
void dropInputAfterDatabaseWaits();

} // namespace ui
