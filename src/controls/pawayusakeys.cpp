/*
 * Decides what becomes of one character typed into the validated box, then range-checks and
 * formats the finished text. The data type picks the rule; a numeric key passes the integer-digit
 * limit before the decimal, point and sign rules. The functions keep no state and change no text:
 * the caller inserts the outcome's key, and a null key means refused.
 */
#include "controls/pawayusakeys.h"

#include "core/decimal.h"
#include "core/formats.h"
#include "core/numbers.h"

namespace controls {

namespace {

constexpr QChar kBackspace(u'\b');

bool isLetter(QChar c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

QChar inCase(QChar key, int letterCase)
{
    if (letterCase == 1)
        return key.toUpper();
    if (letterCase == 2)
        return key.toLower();
    return key;
}

// The numeric filter: decimals, one point, one minus (to the front), digits.
BoxKeyOutcome numericFilter(const BoxKeyState &s, QChar key)
{
    BoxKeyOutcome out{key};
    const int point = static_cast<int>(s.text.indexOf(u'.')) + 1; // 1-based, 0 when none
    const int length = static_cast<int>(s.text.size());
    // The length from the point onward counts the point itself, so "12.34" at two decimals gives 3
    // > 2 and a digit after the point is refused, while "12.3" gives 2 and takes one more.
    // Selected text lifts the check, since typing replaces it.
    if (key != kBackspace && s.decimalPrecision > 0 && key != u'-') {
        if (key != u'.' && point > 0 && s.caret >= point && length - (point - 1) > s.decimalPrecision
            && s.selectionLength == 0)
            out.key = QChar();
    }
    // A point put inside existing digits turns those on its right into decimals: in "1234" with
    // the caret after the 1, three would follow, too many for a precision of 2.
    if (key == u'.') {
        if (point > 0 || length - s.caret > s.decimalPrecision)
            return {};
    }
    if (key == u'-') {
        if (!s.negativeRequired || s.text.contains(u'-'))
            return {};
        out.minusToFront = true;
    }
    if (out.key.isNull())
        return {};
    // QChar::isDigit also accepts the digits of other scripts, hence the second test for 0 to 9.
    const bool allowed = key.isDigit() ? (key >= u'0' && key <= u'9')
                                       : (key == u'.' || key == u'-' || key == kBackspace);
    if (!allowed)
        return {};
    return out;
}

} // namespace

bool withinIntegerLimit(const QString &text, int caret, QChar key, int maxLength)
{
    const int point = static_cast<int>(text.indexOf(u'.')) + 1;
    if (point > 0 && caret >= point)
        return true;
    if (point > 0)
        return point - 1 < maxLength;
    // A point adds no integer digit, so it may still follow a full integer part: "999" with a
    // limit of 3.
    if (key == u'.')
        return caret <= maxLength;
    return text.size() < maxLength;
}

BoxKeyOutcome filterBoxKey(const BoxKeyState &s, QChar key)
{
    if (key == kBackspace)
        return {key};
    switch (s.dataType) {
    case 1: {
        if (s.limitRequired && key != u'-'
            && !withinIntegerLimit(s.text, s.caret, key, static_cast<int>(s.maxValueText.size()))
            && s.selectionLength == 0)
            return {};
        return numericFilter(s, key);
    }
    case 3:
        if (s.letterCase != 1 && s.letterCase != 2)
            return {key};
        return isLetter(key) ? BoxKeyOutcome{inCase(key, s.letterCase)} : BoxKeyOutcome{};
    case 4:
        if (!(key >= u'0' && key <= u'9'))
            return {};
        // The length of MaxValue's text caps the digits even when limitRequired is off: "9999"
        // admits four.
        if (s.text.size() >= s.maxValueText.size() && s.selectionLength == 0)
            return {};
        return {key};
    default:
        return {inCase(key, s.letterCase)};
    }
}

bool limitFailed(const QString &text, const QString &minValue, const QString &maxValue, bool limitRequired)
{
    if (!limitRequired)
        return false;
    auto valueOf = [](const QString &t) { return core::leadingNumber(QString(t).remove(u',').trimmed()); };
    const core::Decimal value = valueOf(text);
    // Both bounds are themselves allowed: with 1 to 100, "100" passes and "1,000" fails.
    return value < valueOf(minValue) || valueOf(maxValue) < value;
}

QString formattedBoxText(const QString &text, const QString &dataFormat)
{
    if (dataFormat.isEmpty() || !core::isNumeric(text))
        return text;
    return core::FormatNumberPattern(QString(text).remove(u','), dataFormat);
}

} // namespace controls
