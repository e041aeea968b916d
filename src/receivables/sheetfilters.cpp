/*
 * Filters keys for the sheet editors and reads amount boxes as numbers: a null QChar refuses the
 * key, and the digit filter runs first, then hands on to the general one.
 */
#include "receivables/sheetfilters.h"

#include "core/formats.h"

#include <QLineEdit>

namespace receivables {

QChar upperOnePointNoApostrophe(const QLineEdit &editor, QChar c)
{
    if (c == u'\'')
        return QChar();
    if (c == u'.') {
        // With ".50" selected in "12.50", kept is "12".
        QString kept = editor.text();
        if (editor.hasSelectedText())
            kept.remove(editor.selectionStart(), editor.selectedText().size());
        if (kept.contains(QLatin1Char('.')))
            return QChar();
    }
    return c.toUpper();
}

QChar digitsOnePoint(const QLineEdit &editor, QChar c)
{
    if ((c < u'0' || c > u'9') && c != u'.')
        return QChar();
    return upperOnePointNoApostrophe(editor, c);
}

core::Decimal amountOf(const QString &text)
{
    return core::Decimal::parse(core::FormatAmount(text, 1)).value_or(core::Decimal());
}

} // namespace receivables
