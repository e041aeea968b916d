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

QString fileNamePart(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (c != u'/' && c != u'\\' && c != u':' && !isUnmeantCharacter(c, false))
            kept += c;
    }
    return kept.trimmed();
}

} // namespace core
