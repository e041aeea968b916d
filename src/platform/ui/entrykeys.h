#pragma once

#include <QKeyCombination>
#include <QList>

#include <functional>
#include <utility>

class QAbstractItemView;
class QWidget;

namespace ui {

// What a form adds to the keyboard conventions of entry forms.
struct EntryKeyHandlers {
    // Esc; when not set, Esc closes the form's window (its MDI sub-window or dialog), which the form
    // host turns into an unload that the form may refuse.
    std::function<void()> escape;
    // Ctrl+PgUp and Ctrl+PgDn: the previous and next employee of the form's list.
    std::function<void()> previousEmployee;
    std::function<void()> nextEmployee;
    // The form's own keys, typically function keys: {Qt::Key_F2, save}, {Qt::Key_F12, pick}.
    QList<std::pair<QKeyCombination, std::function<void()>>> keys;
    // Enter in a box, before the focus moves on: what the form does first for that box (Enter in a
    // code box opens the code's pick list, say).
    std::function<void(QWidget *box)> beforeEnter;
    // Enter in a box moved the focus on; what the form does then for the box Enter was pressed in
    // (Enter in Amortization fills an empty balance, say).
    std::function<void(QWidget *box)> afterEnter;
    // The window sees every key before its controls: its Ctrl keys act whatever control has the
    // focus, a text box too (Ctrl+S saves from the Amortization box). A window that does not (false)
    // leaves Ctrl and a letter to the text box that has the focus (Ctrl+A selects its text); they act
    // from its other controls.
    bool keysBeforeControls = true;
};

// Opts a form into the keyboard conventions of entry forms, kept by one shared event filter:
// Enter and Down go to the next field, Up to the previous one, Esc closes, plus the handlers.
// Enter is left to push buttons, grids and multi-line boxes; Down and Up act in text and date boxes and
// check boxes only (lists, combo boxes and spin boxes keep their arrows). The form's keys win over
// the main window's shortcuts while the focus is in the form. Installing again replaces the
// handlers; the form leaves the filter when it is destroyed.
void installEntryKeys(QWidget *form, EntryKeyHandlers handlers = {});

// Esc closes the form's window, as its close box does, where no control of the form took the key
// first (an open cell editor, an open list of a combo box keep theirs): for the list and picker
// windows that follow none of the entry keys but Esc.
void closeOnEscape(QWidget *form);

// Up and Down stay inside the box (a remarks box): they move to no other field. Enter still does.
void keepArrowsInBox(QWidget *box);

// A list whose rows a click ticks: Space ticks the current row the same way, `tick` running with
// the row as the click runs it (the row's tick, the window's buttons). The list's own answer to
// Space (a check box toggled without the window's steps) never runs.
void tickRowsWithSpace(QAbstractItemView *list, std::function<void(int row)> tick);

// Moves the focus to the next (or previous) field of the form in tab order: enabled, visible
// widgets that take focus by Tab, wrapping at the ends.
void focusNextField(QWidget *form, bool forward = true);

} // namespace ui
