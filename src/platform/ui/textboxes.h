#pragma once

#include <QString>

class QLineEdit;
class QPlainTextEdit;

namespace ui {

// Every text box of the program refuses the characters no clerk means (core/typedtext.h), whether
// typed, pasted or dropped: a box of one line every control character and line break, a box of
// several lines every control character but its line breaks. The rest of what was pasted goes in.
// A box with a validator or an input mask of its own (a figure, a date) keeps to that. Tab leaves a
// box of several lines as it leaves any other box. Installed
// once for the whole program, by the application and by the first form, before the boxes show.
void installTextRules();

// A box of a stored text column takes no more characters than the column may hold
// (core::textLengthOf), typed or pasted: a paste goes in as far as the length, and a line at the
// box says that the rest was left out. A text the window
// puts in the box is shown whole, also one stored longer before the length was held (the save then
// refuses it by its box, and the clerk shortens it): the clerk may shorten such a text, not lengthen
// it. A column without a limit takes any length. Called again, the box takes the new column's
// length (the one editor of a grid, moved from column to column).
void holdColumnLength(QLineEdit *box, const QString &column);
// The same for a column of one table (its own length where the table declares one).
void holdColumnLength(QLineEdit *box, const QString &table, const QString &column);
// The same for a box of several lines.
void holdColumnLength(QPlainTextEdit *box, const QString &table, const QString &column);
// The same with a length of the window's own (0: any length).
void holdTextLength(QLineEdit *box, int length);
// A figure box: what the clerk types or pastes goes in whole or not at all. A change that would make
// the box longer than `length`, or a paste with no digit in it (emoji, letters), leaves the figure as
// it was, and a line at the box says so. One key typed, and a figure pasted among other characters,
// are left to the window's own filter and to its save. A figure the window puts in the
// box is shown as it is. False: the box is a text box again (a grid's one editor, moved on to a
// column of text).
void holdFigureText(QLineEdit *box, int length, bool figure = true);
// Whether the box keeps to a figure's rule.
bool holdsFigure(const QLineEdit *box);
// For a figure box that types a paste in key by key through a filter of its own (which keeps only
// what a figure is written with): whether `typed` at its selection keeps within the box's length
// (true for any other box); when not, the line at the box says so and nothing of it is to go in.
bool figurePasteFits(QLineEdit *box, const QString &typed);
// The box no longer holds a column's length; a maximum the window set stays, and a figure box keeps a
// figure's length.
void releaseTextLength(QLineEdit *box);
// The most characters the clerk may bring into the box (its column's length, or a maximum of the
// window's own); 0 for any length.
int heldTextLength(const QLineEdit *box);

} // namespace ui
