#pragma once

#include "core/decimal.h"

#include <QString>
#include <QStringList>

#include <stdexcept>

namespace files {

// A file refused before anything was written: the message lists every employee and field that does
// not fit the layout.
class FileRefused : public std::runtime_error {
public:
    explicit FileRefused(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// Whether every character of the text is one byte of Latin-1.
bool isLatin1(const QString &text);

// The problems found while the lines of one file are built: "<who>: <field> <what>".
class FileProblems {
public:
    void add(const QString &who, const QString &field, const QString &what);
    bool isEmpty() const { return m_lines.isEmpty(); }
    const QStringList &lines() const { return m_lines; }
    // The refusal message: the introduction, then one line per problem.
    QString message() const;
    // Throws FileRefused with the message when a problem was found.
    void throwIfAny() const;

private:
    QStringList m_lines;
};

// One line of fixed-width fields, built left to right. A value that does not fit is never cut
// (names excepted, which the layouts cut to their width): it is recorded in the problems and the
// field is filled with blanks so that the line keeps its length.
class FixedLine {
public:
    FixedLine(FileProblems &problems, const QString &who) : m_problems(problems), m_who(who) {}

    // Constant text of the layout.
    FixedLine &literal(const QString &text);
    FixedLine &blanks(int count);
    // A name: trimmed, cut to `width`, blanks on the right.
    FixedLine &name(const QString &field, const QString &value, int width);
    // An identifier or other text that must not be cut: trimmed, blanks on the right; longer is refused.
    FixedLine &text(const QString &field, const QString &value, int width);
    // The same for a value the file cannot do without (a member's number): empty is refused too.
    FixedLine &required(const QString &field, const QString &value, int width);
    // Digits right-justified with "0"s in front; longer is refused.
    FixedLine &zeroFilled(const QString &field, const QString &digits, int width);
    // The digits of a number the file cannot do without (a member's number), zero-filled: none is refused.
    FixedLine &requiredDigits(const QString &field, const QString &value, int width);
    // An amount with two decimals ("0.00", a minus sign in front when negative), right-justified with blanks.
    FixedLine &amount(const QString &field, core::Decimal value, int width);
    // An amount in centavos without a point, right-justified with "0"s in front.
    FixedLine &centavos(const QString &field, core::Decimal value, int width);
    // The text so far.
    const QString &str() const { return m_line; }

private:
    void field(const QString &fieldName, const QString &value, int width, QChar pad, bool right);
    void checkLatin1(const QString &fieldName, const QString &value);

    FileProblems &m_problems;
    QString m_who;
    QString m_line;
};

// Digits of a text (dashes, blanks and any other character dropped).
QString digitsOf(const QString &text);

// Writes the lines in Latin-1, each ending in CR LF, to `path` through a temporary file renamed into
// place: a failure leaves an earlier file whole. Throws FileRefused naming the line when a character
// is not Latin-1, std::runtime_error when the file cannot be written.
void writeLatin1Lines(const QString &path, const QStringList &lines);

// Writes bytes to `path` through a temporary file renamed into place.
void writeFileBytes(const QString &path, const QByteArray &bytes);

} // namespace files
