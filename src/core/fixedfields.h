#pragma once

#include <QString>

#include <stdexcept>

namespace core {

// Fields of exact width for the fixed-column lines of the remittance and bank files. Blanks are
// the space character only. Each routine writes a changed text back into the caller's variable,
// and what it writes back differs: callers that reuse the variable rely on it.

// The first `width` characters, trimmed, right-justified in `width` characters; the caller's
// text becomes that cut and trimmed text.
QString FixedRight(QString &text, int width);
// The trimmed text, left-justified and cut to `width` characters (a blank at the cut stays in the
// field); the caller's text becomes the whole trimmed text, not cut.
QString FixedLeft(QString &text, int width);
// The same field as FixedLeft; the caller's text becomes the trimmed text cut to `width`.
QString FixedLeftTrim(QString &text, int width);

// The trimmed text (written back) with "0"s in front up to `width`; a longer text is never cut.
QString ZeroPadLeft(QString &text, int width);

// Thrown where the original failed on a conversion (a time cell that is not digits).
class ConversionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The time-sheet cell "830" or "0830" as the original's time text "01/01/1900  8: 30:00": the hour
// and the minute each written with one leading blank. Three characters are H+MM, four HH+MM, any
// other length is 0:00; an hour above 23 or a minute of 60 or more becomes 0. A three- or
// four-character cell whose parts are not digits throws ConversionError.
QString TimeTextFromHHMM(const QString &text);

// Space-only trim, the "Trim" of the fixed-width routines.
QString trimSpaces(const QString &text);

} // namespace core
