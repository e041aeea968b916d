#pragma once

#include <QString>

class QLineEdit;

namespace ui {

// Every text box of the program refuses the characters no clerk means (core/typedtext.h), whether
// typed, pasted or dropped: a box of one line every control character and line break, a box of
// several lines every control character but its line breaks. The rest of what was pasted goes in.
// A box with a validator or an input mask of its own (a figure, a date) keeps to that. Tab leaves a
// box of several lines as it leaves any other box. Installed
// once for the whole program, by the application and by the first form, before the boxes show.
void installTextRules();

// A box of a stored text column takes no more characters than the column may hold
// (core::textLengthOf), typed or pasted; a column without a limit takes any length.
void holdColumnLength(QLineEdit *box, const QString &column);
// The same for a column of one table (its own length where the table declares one).
void holdColumnLength(QLineEdit *box, const QString &table, const QString &column);

} // namespace ui
