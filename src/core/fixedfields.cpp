/*
 * Pads texts to fixed widths and turns short clock digits into a date-and-time text. The padding
 * functions also write the trimmed text back into the caller's string, so the argument changes
 * along with the result.
 */
#include "core/fixedfields.h"

namespace core {

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == u' ')
        ++begin;
    // Only the space character is removed; tabs and line breaks stay.
    while (end > begin && text.at(end - 1) == u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString FixedRight(QString &text, int width)
{
    width = std::max(width, 0);
    // Cut first, then trimmed: seven characters of two spaces and 12345 at width 4 leave 12,
    // returned after two spaces.
    text = trimSpaces(text.left(width));
    return QString(width - text.size(), u' ') + text;
}

QString FixedLeft(QString &text, int width)
{
    width = std::max(width, 0);
    text = trimSpaces(text);
    // The caller's text stays uncut here, unlike in FixedLeftTrim: abcdef at width 4 returns abcd
    // from both.
    return text.left(width).leftJustified(width, u' ');
}

QString FixedLeftTrim(QString &text, int width)
{
    width = std::max(width, 0);
    text = trimSpaces(text).left(width);
    return text.leftJustified(width, u' ');
}

QString ZeroPadLeft(QString &text, int width)
{
    text = trimSpaces(text);
    // Longer text is returned whole, never cut.
    if (text.size() >= width)
        return text;
    return QString(width - text.size(), u'0') + text;
}

namespace {

int digitsValue(const QString &part)
{
    int value = 0;
    for (QChar c : part) {
        if (c < u'0' || c > u'9')
            throw ConversionError("not a time: '" + part.toStdString() + "'");
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

QString TimeTextFromHHMM(const QString &text)
{
    int hour = 0;
    int minute = 0;
    if (text.size() == 3) {
        hour = digitsValue(text.left(1));
        minute = digitsValue(text.mid(1, 2));
    } else if (text.size() == 4) {
        hour = digitsValue(text.left(2));
        minute = digitsValue(text.mid(2, 2));
    }
    // Hour and minute fall back to 0 separately: 2430 keeps its 30 minutes. Lengths other than 3
    // or 4 give 0 for both.
    if (hour > 23)
        hour = 0;
    if (minute >= 60)
        minute = 0;
    return QStringLiteral("01/01/1900 ") + u' ' + QString::number(hour) + QStringLiteral(": ")
           + QString::number(minute) + QStringLiteral(":00");
}

} // namespace core
