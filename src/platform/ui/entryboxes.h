#pragma once

#include "core/decimal.h"
#include "core/figurebounds.h"

#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace ui {

// An amount, number or code box selects its whole text when it takes the focus, by Tab as well as
// by a click, and when it is clicked while it has the focus: what is typed then replaces the figure
// instead of going into it ("10", click, "11" is 11, not 1110). A drag keeps the part it selected.
// Coming back to the window (the focus given back after a message box, say) selects nothing in the
// box that had the focus; a box the window gave the focus meanwhile (the box a refusal names) selects
// its figure, so the correction typed next replaces it.
void selectAllOnFocus(QLineEdit *edit);

// The most characters a figure box takes, typed or pasted: the longest figure any box holds, with
// its sign, thousands separators and decimals ("-99,999,999,999,999.9999"), and room to spare.
// Every box of a figure, and every grid editor over a figure column, is made one by
// holdFigureLength: a paste longer than that, or of anything but a figure (letters, emoji), leaves
// the figure as it was, and a line at the box says so (textboxes.h, holdFigureText). False makes
// the box a text box again (a grid's editor moved on to a text column).
inline constexpr int FigureLength = 30;
void holdFigureLength(QLineEdit *box, bool figure = true);
// Whether the box is a figure box (holdFigureLength).
bool isFigureBox(const QLineEdit *box);

// A masked box (a date "--/--/----", a time) keeps what it holds when a key its mask refuses is typed
// over its selection: a Space or a letter on a selected date leaves the date as it was, where the
// line edit would first wipe the selection and then refuse the key. A key the mask takes replaces
// the selection as ever; Delete and Backspace still clear it.
void keepTextOnRefusedKeys(QLineEdit *edit);

// A refusal puts the focus in the box it names, with the box's text selected: the correction typed
// next replaces the figure, also when the box had the focus before the message box. The tab or page
// that holds the box comes forward first.
void focusBoxAtFault(QWidget *box);

// The whole part of the largest amount a box takes (9,999,999,999.99, the bound of
// core::Figure::Amount): ten digits. A figure column is as wide as that amount.
inline constexpr int AmountIntegerDigits = 10;

// The largest amount a box shows and a column holds: 9,999,999,999.99 (the bound of
// core::Figure::Amount).
core::Decimal largestAmount();

// What an amount box holds, for a refusal that names its range: "a number from 0.00 to
// 9,999,999,999.99", or from its negative when `negativeAllowed`.
QString amountRangeText(bool negativeAllowed = false);

// An amount more than its box holds: "Amount Granted is too large: 999999999999999. The most it can
// hold is 9,999,999,999.99."
QString tooLargeRefusal(const QString &caption, const QString &text);

// The text an amount box shows once it is left: the figure in core::FormatAmount's `mode` ("0.00"
// for an empty box or one that holds no number), except a number more than the box holds, which
// stays as typed so that the save refuses it by its box instead of storing 0.00.
QString amountBoxText(const QString &text, int mode = 2);

// A figure the window computes for a box (an amortization from the amount and the payments) that
// would be more than the box holds: "Amortization would be more than 99,999,999,999,999.99, the
// largest amount it can hold: check Amount w/ Interest and # of Payments." `check` names what the
// figure comes from.
QString computedAmountRefusal(const QString &caption, const QString &check);

// A figure typed into a box, read for saving, by the one bound of its kind (core/figurebounds.h)
// that the call interface holds every stored figure to. `caption` is the box's name as the clerk
// sees it. An empty box reads as 0. Refused, in the figure's own unit:
//   not a number (core::isNumeric: "12abc", "abc", "1e5"):  "<caption> is not a number: 12abc"
//   more whole digits than its column holds, or above its kind's most:
//       "Amount Granted is too large: 999999999999999. The most it can hold is 99,999,999,999,999.99."
//       "# of Payments is too large: 999999999999999. The most it can hold is 99,999,999,999,999."
//   a negative figure of a kind that has none:               "<caption> is negative: -5"
//   a fraction of a count:                                   "<caption> is not a whole number: 2.5"
//   more decimals than the figure keeps:
//       "Amount has more decimals than it keeps: 0.001. It is kept to 2 decimals."
// `value` is the figure as it is stored: what was typed, never a figure rounded from it.
struct BoxFigure {
    core::Decimal value;
    QString refusal; // empty when the figure is accepted
    bool tooLarge = false; // a number with more whole digits than the box holds, or above its most
    core::FigureFault fault = core::FigureFault::None;
    bool ok() const { return refusal.isEmpty(); }
};
BoxFigure readBoxFigure(const QString &text, const QString &caption, core::Figure kind);
// An amount box: Amount, or SignedAmount when `negativeAllowed`.
BoxFigure readBoxFigure(const QString &text, const QString &caption, bool negativeAllowed = false);

// Reads `box` by its kind; on a refusal shows it under `title`, brings the box forward with its
// figure selected, and gives no value.
std::optional<core::Decimal> readBox(QLineEdit *box, const QString &caption, core::Figure kind, const QString &title);

// Before a save: a box holding a number more than it holds is refused, naming the box and its limit
// (tooLargeRefusal) under `title`, and comes forward with its figure selected. True when refused.
bool refuseFigureNoBoxHolds(QLineEdit *box, const QString &caption, const QString &title);

// A count of days typed into a box, above the days of the period it counts in: refused as
// "<caption> is more than the 15 days of the period: 999,999.00". "" when it fits.
QString dayCountRefusal(const core::Decimal &days, int maximumDays, const QString &caption);
// Time counted in a period (hours, minutes): core::periodCountRefusal.

// The activation rule of an entry window: true while the window's frame handles a WindowActivate that
// brings it back from another window of the program (another entry window, a window over it), false
// when the frame is only active again after a message box or question of its own, or after the
// whole program was in the background. Asked from the frame's WindowActivate handling.
bool isBackFromAnotherWindow(const QWidget *frame);

} // namespace ui
