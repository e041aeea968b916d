/*
 * Builds lines of fixed-width columns and writes finished lines or bytes to disk. The column calls
 * append to the line and return it, so they can be chained, and their order is the order of the
 * columns. Trouble goes into a problem list held by reference, which several lines can share,
 * while building carries on. throwIfAny() then turns everything found into one exception, and it
 * has to be called before the bytes are written.
 */
#include "platform/files/fixedline.h"

#include "core/fixedfields.h"

#include <QDir>
#include <QSaveFile>

namespace files {

bool isLatin1(const QString &text)
{
    // A character beyond U+FFFF is held as two surrogates, both above 0xFF, so it is rejected as
    // well.
    for (const QChar ch : text) {
        if (ch.unicode() > 0xFF)
            return false;
    }
    return true;
}

void FileProblems::add(const QString &who, const QString &field, const QString &what)
{
    m_lines << (who.isEmpty() ? QString() : who + QStringLiteral(": ")) + field + QLatin1Char(' ') + what;
}

QString FileProblems::message() const
{
    return QStringLiteral("The file was not written. These values are missing or do not fit its layout:\n") + m_lines.join(QLatin1Char('\n'));
}

void FileProblems::throwIfAny() const
{
    if (!isEmpty())
        throw FileRefused(message());
}

namespace {

QString spaceTrimmed(const QString &text)
{
    return core::trimSpaces(text);
}

} // namespace

// Only records the problem; the character stays in the line, so the list must be checked before
// the line is used.
void FixedLine::checkLatin1(const QString &fieldName, const QString &value)
{
    if (!isLatin1(value))
        m_problems.add(m_who, fieldName, QStringLiteral("\"%1\" holds a character that the file cannot carry").arg(value));
}

FixedLine &FixedLine::literal(const QString &text)
{
    m_line += text;
    return *this;
}

FixedLine &FixedLine::blanks(int count)
{
    m_line += QString(count, u' ');
    return *this;
}

FixedLine &FixedLine::name(const QString &fieldName, const QString &value, int width)
{
    // Cut before the check, so a character beyond the width causes no problem.
    const QString cut = spaceTrimmed(value).left(width);
    checkLatin1(fieldName, cut);
    m_line += cut.leftJustified(width, u' ');
    return *this;
}

// Pads a value to its column. With width 4 and zeros in front, "123" gives "0123", while "12345"
// gives a problem and four blanks, not zeros. A value can be reported twice, for its characters
// and for its length.
void FixedLine::field(const QString &fieldName, const QString &value, int width, QChar pad, bool right)
{
    checkLatin1(fieldName, value);
    if (value.size() > width) {
        m_problems.add(m_who, fieldName, QStringLiteral("%1 is longer than %2 characters").arg(value).arg(width));
        m_line += QString(width, u' ');
        return;
    }
    m_line += right ? value.rightJustified(width, pad) : value.leftJustified(width, pad);
}

FixedLine &FixedLine::text(const QString &fieldName, const QString &value, int width)
{
    field(fieldName, spaceTrimmed(value), width, u' ', false);
    return *this;
}

FixedLine &FixedLine::required(const QString &fieldName, const QString &value, int width)
{
    if (spaceTrimmed(value).isEmpty())
        m_problems.add(m_who, fieldName, QStringLiteral("is missing"));
    // A missing value still passes through text(), which adds the blanks that keep later columns
    // in place.
    return text(fieldName, value, width);
}

FixedLine &FixedLine::zeroFilled(const QString &fieldName, const QString &digits, int width)
{
    field(fieldName, spaceTrimmed(digits), width, u'0', true);
    return *this;
}

FixedLine &FixedLine::requiredDigits(const QString &fieldName, const QString &value, int width)
{
    // Dashes go before the length is measured: a number of ten digits and two dashes fits a width
    // of 10. With no digits at all the column becomes zeros and the problem is recorded.
    const QString digits = digitsOf(value);
    if (digits.isEmpty())
        m_problems.add(m_who, fieldName, QStringLiteral("is missing"));
    return zeroFilled(fieldName, digits, width);
}

FixedLine &FixedLine::amount(const QString &fieldName, core::Decimal value, int width)
{
    field(fieldName, value.toString(2), width, u' ', true);
    return *this;
}

FixedLine &FixedLine::centavos(const QString &fieldName, core::Decimal value, int width)
{
    const core::Decimal cents = core::Decimal::mul(value, core::Decimal::fromInt(100), 0);
    // A minus sign would end up behind the zeros, as in "00-5", so a negative amount is refused. A
    // positive one, 1234.56 in width 9, gives "000123456".
    if (cents.isNegative()) {
        m_problems.add(m_who, fieldName, QStringLiteral("%1 is below zero").arg(value.toString(2)));
        m_line += QString(width, u' ');
        return *this;
    }
    field(fieldName, cents.toString(0), width, u'0', true);
    return *this;
}

QString digitsOf(const QString &text)
{
    QString out;
    for (const QChar ch : text) {
        // Compared with the ASCII digits because QChar::isDigit() also accepts digits of other
        // scripts.
        if (ch >= u'0' && ch <= u'9')
            out += ch;
    }
    return out;
}

void writeFileBytes(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // The chain stops at the first step that fails, so errorString() describes that step. Without
    // commit() the temporary file is discarded and `path` is not touched.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(QStringLiteral("The file %1 cannot be written: %2.")
                                     .arg(QDir::toNativeSeparators(path), file.errorString())
                                     .toStdString());
}

void writeLatin1Lines(const QString &path, const QStringList &lines)
{
    FileProblems problems;
    QByteArray bytes;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (!isLatin1(lines.at(i)))
            problems.add(QString(), QStringLiteral("Line %1").arg(i + 1),
                         QStringLiteral("holds a character that the file cannot carry"));
        // toLatin1() puts a substitute for a character it cannot carry; those bytes are dropped,
        // since throwIfAny() comes before the write.
        bytes += lines.at(i).toLatin1();
        bytes += "\r\n";
    }
    problems.throwIfAny();
    writeFileBytes(path, bytes);
}

} // namespace files
