#pragma once

#include <QChar>
#include <QString>

// The key rules of the validated text box, as pure functions of the box's settings and text.
namespace controls {

// DataType: 1 numeric, 3 letters only, 4 digits only; any other value takes every key.
// LetterCase: 1 capitals, 2 small letters, any other value as typed.
struct BoxKeyState {
    int dataType = 1;
    int letterCase = 1;
    int decimalPrecision = 0;
    bool negativeRequired = false;
    bool limitRequired = false;
    QString maxValueText = QStringLiteral("0"); // MaxValue written as text
    QString text;
    int caret = 0;         // characters before the caret
    int selectionLength = 0;
};

// What becomes of a typed character.
struct BoxKeyOutcome {
    QChar key;                // the character to insert; a null character when refused
    bool minusToFront = false; // the minus goes in at the front of the text, the caret then at the end
    bool accepted() const { return !key.isNull(); }
};

// The filter of one typed character. Backspace ('\b') always passes.
BoxKeyOutcome filterBoxKey(const BoxKeyState &state, QChar key);

// The integer-digit limit of a numeric box: whether the key may go in before the point, given the
// length of MaxValue written as text.
bool withinIntegerLimit(const QString &text, int caret, QChar key, int maxLength);

// Whether the text lies outside MinValue..MaxValue (only when the limit is required). Thousands
// separators are ignored ("1,000.00" reads 1000); an empty or non-numeric text reads 0.
bool limitFailed(const QString &text, const QString &minValue, const QString &maxValue, bool limitRequired);

// The text of a numeric box in its DataFormat ("0.00", "#,##0.00"); a text that is no number, or an
// empty format, leaves the text as it is.
QString formattedBoxText(const QString &text, const QString &dataFormat);

} // namespace controls
