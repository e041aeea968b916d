/*
 * Scrambles and unscrambles text in a chain, where each character depends on the scrambled value
 * before it and on the next key byte. The start byte opens the text and seeds the chain, so
 * unscrambling reads the seed from the text and needs only the same key. installLegacyScrambler
 * reads the site's settings and hands the login a function that scrambles a plain password with
 * them.
 */
#include "main_window/monencryption.h"

#include "main_window/commands.h"
#include "platform/db/calls.h"
#include "platform/login/passwordhash.h"

namespace {

// A field of hex digits with its blanks removed; "" and text that is not hex read as 0.
int hexValue(QStringView field)
{
    QString digits = field.toString();
    digits.remove(QLatin1Char(' '));
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    return ok ? static_cast<int>(value & 0xFFFF) : 0;
}

// The next key position: 0, 1, ..., size - 1, 0, 1, ...
int nextKeyPosition(int position, int size)
{
    // Callers start from -1, so the first character gets position 0.
    return position + 1 < size ? position + 1 : 0;
}

} // namespace

ScrambleSettings ScrambleSettings::fromOptions(db::Calls &calls)
{
    ScrambleSettings settings;
    const QString key = siteOption(calls, QStringLiteral("LEGACYSCRAMBLEKEY")).value_or(QString()).trimmed();
    // A key with a character outside Latin-1 does not survive the round trip and leaves the
    // default in place.
    if (!key.isEmpty() && QString::fromLatin1(key.toLatin1()) == key)
        settings.key = key.toLatin1();
    const QString start = siteOption(calls, QStringLiteral("LEGACYSCRAMBLESTART")).value_or(QString()).trimmed();
    bool ok = false;
    const int byte = start.size() == 2 ? start.toInt(&ok, 16) : -1;
    // A start byte below 16 would be written with a leading blank, which the trimming of stored
    // values would cut off.
    if (ok && byte >= 16 && byte <= 255)
        settings.startByte = byte;
    return settings;
}

QString ScrambleText(const QString &mode, const QString &text, const ScrambleSettings &settings)
{
    const QByteArray &key = settings.key;
    if (key.isEmpty())
        return QString();
    if (mode == u"E") {
        int previous = settings.startByte;
        QString out = QString::number(previous, 16).toUpper().rightJustified(2, QLatin1Char(' '));
        int position = -1;
        for (const QChar ch : text) {
            if (ch.unicode() > 0xFF)
                return QString();
            // With previous 90, "A" (65) gives 155; a key byte of 1 turns that into 154, written
            // "9A".
            int value = (ch.unicode() + previous) % 255;
            position = nextKeyPosition(position, static_cast<int>(key.size()));
            value ^= static_cast<unsigned char>(key.at(position));
            out += QString::number(value, 16).toUpper().rightJustified(2, QLatin1Char(' '));
            previous = value;
        }
        return out;
    }
    if (mode == u"D") {
        int previous = hexValue(QStringView(text).left(2));
        QString out;
        int position = -1;
        for (qsizetype j = 2; j < text.size(); j += 2) {
            const int value = hexValue(QStringView(text).mid(j, 2));
            position = nextKeyPosition(position, static_cast<int>(key.size()));
            int code = static_cast<unsigned char>(key.at(position)) ^ value;
            // Undoes the wrap at 255: character 200 after 90 was stored as 35 before the key was
            // applied, and 35 + 255 - 90 is 200 again.
            if (code <= previous)
                code = code + 255 - previous;
            else
                code -= previous;
            out += QChar(static_cast<char16_t>(code & 0xFFFF));
            previous = value;
        }
        return out;
    }
    return QString();
}

void installLegacyScrambler(db::Calls &calls)
{
    const ScrambleSettings settings = ScrambleSettings::fromOptions(calls);
    // The settings are captured by copy, so the function outlives this call but sees changed
    // options only after another install.
    login::setLegacyScrambler([settings](const QString &plain) { return ScrambleText(QStringLiteral("E"), plain, settings); });
}
