/*
 * Decides whether a typed text is a number and reads its value. scanNumber checks the shape and
 * splits off the digits without converting them, while the other routines get their values from
 * Decimal::parse. No value means the text was refused; only leadingNumber turns that into 0.
 */
#include "core/numbers.h"

namespace core {

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

std::optional<NumberText> scanNumber(QStringView text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    QStringView s = text.mid(begin, end - begin);
    if (s.isEmpty())
        return std::nullopt;

    NumberText result;
    qsizetype i = 0;
    if (s[i] == u'-' || s[i] == u'+') {
        result.negative = s[i] == u'-';
        ++i;
    }

    // Whole part: digits, with commas only between complete groups of three.
    const qsizetype wholeStart = i;
    qsizetype groupLength = 0; // digits since the last comma
    bool sawComma = false;
    while (i < s.size() && (isDigit(s[i]) || s[i] == u',')) {
        if (s[i] == u',') {
            // Each comma judges the group it closes: the first holds one to three digits, later
            // ones exactly three. "1,23,456" fails at its second comma, with a groupLength of 2.
            if (groupLength == 0 || (sawComma && groupLength != 3) || (!sawComma && groupLength > 3))
                return std::nullopt;
            sawComma = true;
            groupLength = 0;
        } else {
            result.integerDigits += s[i];
            ++groupLength;
        }
        ++i;
    }
    if (i > wholeStart && s[i - 1] == u',')
        return std::nullopt;
    // No comma closes the last group, so its length is checked here; this refuses "1,23".
    if (sawComma && groupLength != 3)
        return std::nullopt;

    if (i < s.size() && s[i] == u'.') {
        ++i;
        while (i < s.size() && isDigit(s[i]))
            result.fractionDigits += s[i++];
    }
    if (i != s.size())
        return std::nullopt;
    if (result.integerDigits.isEmpty() && result.fractionDigits.isEmpty())
        return std::nullopt;
    if (result.integerDigits.isEmpty())
        result.integerDigits = QStringLiteral("0");
    bool allZero = true;
    for (QChar c : result.integerDigits + result.fractionDigits)
        allZero = allZero && c == u'0';
    // Zero carries no sign, so "-0.00" reads the same as "0".
    if (allZero)
        result.negative = false;
    return result;
}

bool isNumeric(QStringView text)
{
    return Decimal::parse(text).has_value();
}

Decimal leadingNumber(QStringView text)
{
    // Longest first, so the first success is the answer: "1,23", "1,2" and "1," are refused, then
    // "1" is taken.
    for (qsizetype length = text.size(); length > 0; --length) {
        if (const auto value = Decimal::parse(text.left(length)))
            return *value;
    }
    return {};
}

std::optional<qint64> readInteger(QStringView text)
{
    const auto parts = scanNumber(text);
    if (!parts)
        return std::nullopt;
    // Has to look at the digits themselves, because parsing to 0 places would round "2.5" instead
    // of refusing it.
    for (QChar c : parts->fractionDigits) {
        if (c != u'0')
            return std::nullopt;
    }
    const auto value = Decimal::parse(text, 0);
    if (!value)
        return std::nullopt;
    return value->units() / Decimal::Unit;
}

} // namespace core
