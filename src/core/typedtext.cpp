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
    return c.category() == QChar::Other_Control;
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

} // namespace core
