#pragma once

#include <QChar>
#include <QString>

namespace core {

// Text a clerk cannot mean: the control characters (NUL, BEL, ESC, TAB, CR, LF and the rest of
// them, DEL and the C1 controls) and the invisible format characters (U+200B zero-width space,
// U+202E right-to-left override, U+FEFF and the rest of them) that a paste from another program or
// a drop brings into a box.
// A box of one line takes no line break either (nor the Unicode line and paragraph separators);
// a box of several lines keeps its line breaks and nothing else of them.
bool isUnmeantCharacter(QChar c, bool lineBreaks);

// The text without its unmeant characters; the rest stays as it was (blanks, apostrophes, case).
QString withoutUnmeantCharacters(const QString &text, bool lineBreaks);

// Whether every disk takes `c` in a file name (FAT included): not one of \ / : * ? " < > | and not
// an unmeant character.
bool isFileNameCharacter(QChar c);

// A part of a file name made from a stored text (a company's name, a TIN, an option): only the
// characters every disk takes (isFileNameCharacter), a run of blanks as one blank, no dot or blank
// at its start and no blank at its end. "" when nothing is left.
QString fileNamePart(const QString &text);

// The text a save writes for a box that showed a stored text: the stored text exactly as it is
// (blanks at its ends included) where the box holds it unchanged, blanks at its ends aside; else the
// box's text without blanks at its ends. A box the clerk did not change is no change: a stored text
// ending in a blank (the fixed-width columns of older databases hold many) is written back as it
// was, and one longer than its column holds stays as the database's check lets it stay.
QString savedText(const QString &typed, const QString &stored);

} // namespace core
