#include "platform/ui/textboxes.h"

#include "core/textlengths.h"
#include "core/typedtext.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QValidator>

namespace ui {

namespace {

// The one-line box's rule. A validator sees every change of the box's text before the box takes
// it (a key, a paste, a drop, an undo), and the box then holds, shows and signals the text
// without the characters: no window ever reads them.
class OneLineText final : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString &input, int &pos) const override
    {
        bool unmeant = false;
        for (QChar c : input) {
            if (core::isUnmeantCharacter(c, false)) {
                unmeant = true;
                break;
            }
        }
        if (!unmeant)
            return Acceptable;
        int before = 0;
        for (int i = 0; i < pos && i < input.size(); ++i) {
            if (!core::isUnmeantCharacter(input.at(i), false))
                ++before;
        }
        input = core::withoutUnmeantCharacters(input, false);
        pos = before;
        return Acceptable;
    }
};

// The rule of a box of several lines: once a change has brought text in, the unmeant characters are
// taken out again, as one step with the change (the change is over by then: a document is not
// edited from inside its own change signal).
void cleanDocument(QTextDocument *document)
{
    QTextCursor cursor(document);
    bool editing = false;
    for (int i = document->characterCount() - 1; i >= 0; --i) {
        if (!core::isUnmeantCharacter(document->characterAt(i), true))
            continue;
        if (!editing) {
            cursor.joinPreviousEditBlock();
            editing = true;
        }
        cursor.setPosition(i);
        cursor.setPosition(i + 1, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    if (editing)
        cursor.endEditBlock();
}

void keepTextOf(QTextDocument *document)
{
    QObject::connect(document, &QTextDocument::contentsChange, document, [document](int, int, int added) {
        if (added > 0)
            QMetaObject::invokeMethod(document, [document] { cleanDocument(document); }, Qt::QueuedConnection);
    });
}

class TextRules final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Polish || !watched->isWidgetType())
            return false;
        if (auto *box = qobject_cast<QLineEdit *>(watched)) {
            if (!box->validator() && box->inputMask().isEmpty())
                box->setValidator(new OneLineText(box));
        } else if (auto *plain = qobject_cast<QPlainTextEdit *>(watched)) {
            guard(plain->document());
            // A box of several lines takes no TAB: Tab moves the focus on, as from any other box.
            plain->setTabChangesFocus(true);
        } else if (auto *rich = qobject_cast<QTextEdit *>(watched)) {
            guard(rich->document());
            rich->setTabChangesFocus(true);
        }
        return false;
    }

private:
    static void guard(QTextDocument *document)
    {
        static const char *const kGuarded = "textRulesKept";
        if (!document || document->property(kGuarded).toBool())
            return;
        document->setProperty(kGuarded, true);
        keepTextOf(document);
    }
};

} // namespace

void installTextRules()
{
    static TextRules *rules = nullptr;
    if (!rules && qApp) {
        rules = new TextRules(qApp);
        qApp->installEventFilter(rules);
    }
}

void holdColumnLength(QLineEdit *box, const QString &column)
{
    holdColumnLength(box, QString(), column);
}

void holdColumnLength(QLineEdit *box, const QString &table, const QString &column)
{
    if (const auto limit = core::textLengthOf(table, column))
        box->setMaxLength(limit->length);
}

} // namespace ui
