#include "core/typedtext.h"

namespace core {

namespace {

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

} // namespace

bool isUnmeantCharacter(QChar c, bool lineBreaks)
{
    if (isLineBreak(c))
        return !lineBreaks;
    // The invisible format characters (right-to-left override, zero-width space and joiners, the
    // byte-order mark, the soft hyphen) show nothing, yet change how a name reads or compares.
    return c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
}

QString withoutUnmeantCharacters(const QString &text, bool lineBreaks)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!isUnmeantCharacter(c, lineBreaks))
            kept += c;
    }
    return kept;
}

bool isFileNameCharacter(QChar c)
{
    // The characters no disk takes in a name (FAT and the others): the path separators and the
    // wildcards, quotes and redirections.
    static const QString refused = QStringLiteral("\\/:*?\"<>|");
    return !refused.contains(c) && !isUnmeantCharacter(c, false);
}

QString fileNamePart(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!isFileNameCharacter(c))
            continue;
        // A blank left beside another (a dropped character between two) is one blank.
        if (c.isSpace() && (kept.isEmpty() || kept.back().isSpace()))
            continue;
        // Nor does a name part begin with a dot: ".." and hidden names are no names of a file.
        if (c == u'.' && kept.isEmpty())
            continue;
        kept += c.isSpace() ? QChar(u' ') : c;
    }
    return kept.trimmed();
}

QString savedText(const QString &typed, const QString &stored)
{
    const QString text = typed.trimmed();
    return text == stored.trimmed() ? stored : text;
}

} // namespace core
