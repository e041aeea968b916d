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

// A part of a file name made from a stored text (a company's name, a TIN): without path separators
// ("/", "\\", ":") and unmeant characters, and without the blanks at its ends.
QString fileNamePart(const QString &text);

} // namespace core
