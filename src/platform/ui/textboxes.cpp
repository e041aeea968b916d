#include "platform/ui/textboxes.h"

#include "core/textlengths.h"
#include "core/typedtext.h"
#include "platform/ui/editgrid.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolTip>
#include <QValidator>

#include <algorithm>
#include <typeinfo>

namespace ui {

namespace {

// What the clerk brought into a box (a paste, above all) went past the length the box holds and
// was cut there: one line at the box says so, so that nothing is left out without a word.
// The line goes with the edit it speaks of: it is taken away once the box's text changes again, or
// the box loses the focus, is hidden or moves (a grid's one editor, moved on to the next row).
class CutNotice final : public QObject {
public:
    CutNotice(QWidget *box, const QString &text) : QObject(box), m_text(text)
    {
        box->installEventFilter(this);
        if (auto *line = qobject_cast<QLineEdit *>(box))
            connect(line, &QLineEdit::textChanged, this, &CutNotice::end);
        else if (auto *plain = qobject_cast<QPlainTextEdit *>(box))
            connect(plain, &QPlainTextEdit::textChanged, this, &CutNotice::end);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::FocusOut:
        case QEvent::Hide:
        case QEvent::Move:
            end();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void end()
    {
        if (QToolTip::isVisible() && QToolTip::text() == m_text)
            QToolTip::hideText();
        deleteLater();
    }

    QString m_text;
};

void tellAtBox(QWidget *box, const QString &text)
{
    QMetaObject::invokeMethod(
        box,
        [box, text] {
            if (!box->isVisible())
                return;
            QToolTip::showText(box->mapToGlobal(QPoint(0, box->height())), text, box);
            // One line at a time: an earlier one's watch ends.
            QList<QObject *> earlier;
            for (QObject *child : box->children())
                if (dynamic_cast<CutNotice *>(child))
                    earlier << child;
            qDeleteAll(earlier);
            new CutNotice(box, text);
        },
        Qt::QueuedConnection);
}

void tellTextCut(QWidget *box, int length)
{
    tellAtBox(box, QStringLiteral("This box holds %1 characters: the rest was left out.").arg(length));
}

// What a change brought into a box that showed `shown`: the part of `input` between what the two
// share at their start and at their end.
QStringView broughtIn(const QString &shown, const QString &input)
{
    qsizetype start = 0;
    const qsizetype common = qMin(shown.size(), input.size());
    while (start < common && shown.at(start) == input.at(start))
        ++start;
    qsizetype end = 0;
    while (end < common - start && shown.at(shown.size() - 1 - end) == input.at(input.size() - 1 - end))
        ++end;
    return QStringView(input).mid(start, input.size() - start - end);
}

// A paste (more than one character brought in at once) with no digit in it: emoji, letters, a line
// of some other text. A figure among other characters ("P 1,500.00", "12a") goes in for the window's
// own filter to keep its digits, or for its save to refuse it by its box.
bool pastesNoFigure(QStringView brought)
{
    const bool oneCharacter = brought.size() == 1 || (brought.size() == 2 && brought.at(0).isHighSurrogate());
    return brought.size() > 1 && !oneCharacter && std::none_of(brought.cbegin(), brought.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The one-line box's rule. A validator sees every change of the box's text before the box takes
// it (a key, a paste, a drop, an undo), and the box then holds, shows and signals the text
// without the characters: no window ever reads them.
//
// A box of a stored column also holds the column's length here rather than by the box's maximum,
// which would cut a text the window loads: a text stored longer (before the length was held) is
// shown whole, and a save of it is refused by its box. What the clerk types or pastes goes in only
// as far as the length (or the longer text the box already shows): a change the clerk makes can be
// undone, a text the window sets clears the box's history, and that tells the two apart.
//
// A figure box (holdFigureText) takes a change of the clerk's whole or not at all: one that would make
// it longer than a figure's length, or a paste with no digit in it (emoji, letters), leaves the
// figure as it was, and the line at the box says so. A figure cut to its first characters, or a box
// emptied by a window's filter of the characters no figure holds, would be a figure the clerk never
// typed. One key is the window's to judge (its key filter, its save's refusal of a figure that is not
// a number). A validator of the box's own (a range) still has its say.
class OneLineText final : public QValidator {
public:
    explicit OneLineText(QLineEdit *box, QValidator *own = nullptr)
        : QValidator(box), m_box(box), m_own(own), m_shown(box->text().size()), m_shownText(box->text())
    {
        // What the box shows now: a window that sets the text again from its textEdited (letters in
        // capitals) is signalled before the change it answered.
        connect(box, &QLineEdit::textChanged, this, [this] {
            m_shownText = m_box->text();
            m_shown = m_shownText.size();
        });
    }

    void setLimit(int limit) { m_limit = limit; }
    int limit() const { return m_limit; }
    void setFigure(bool figure) { m_figure = figure; }
    bool figure() const { return m_figure; }
    QValidator *own() const { return m_own; }

    // Whether the figure box takes `input` in place of what it shows; when not, the line at the box
    // says so.
    bool takesFigure(const QString &input, bool lengthOnly = false) const
    {
        return takesFigure(input, lengthOnly, m_shownText);
    }

    // The same, of a change to the box that shows `shown`.
    bool takesFigure(const QString &input, bool lengthOnly, const QString &shown) const
    {
        const bool tooLong = m_limit > 0 && input.size() > m_limit && input.size() > shown.size();
        if (!tooLong && (lengthOnly || !pastesNoFigure(broughtIn(shown, input))))
            return true;
        tellAtBox(m_box, QStringLiteral("This box holds a figure of up to %1 characters: what was typed or pasted was left out.")
                             .arg(m_limit));
        return false;
    }

    State validate(QString &input, int &pos) const override
    {
        if (m_figure && m_box->isUndoAvailable() && !takesFigure(input))
            return Invalid;
        bool unmeant = false;
        for (QChar c : input) {
            if (core::isUnmeantCharacter(c, false)) {
                unmeant = true;
                break;
            }
        }
        if (unmeant) {
            int before = 0;
            for (int i = 0; i < pos && i < input.size(); ++i) {
                if (!core::isUnmeantCharacter(input.at(i), false))
                    ++before;
            }
            input = core::withoutUnmeantCharacters(input, false);
            pos = before;
        }
        if (m_limit > 0 && input.size() > m_limit && m_box->isUndoAvailable()) {
            // What went in ends at the cursor: its last characters are the ones left out.
            const qsizetype excess = input.size() - qMax<qsizetype>(m_limit, m_shown);
            if (excess > 0) {
                qsizetype from = qMax<qsizetype>(0, pos - excess);
                const qsizetype end = qMin(from + excess, input.size());
                // Never half of a character of two units (an emoji): the whole of it is left out.
                if (from > 0 && input.at(from - 1).isHighSurrogate())
                    --from;
                input.remove(from, end - from);
                pos = static_cast<int>(from);
                tellTextCut(m_box, m_limit);
            }
        }
        if (m_own)
            return m_own->validate(input, pos);
        return Acceptable;
    }

    void fixup(QString &input) const override
    {
        if (m_own)
            m_own->fixup(input);
    }

private:
    QLineEdit *m_box;
    QPointer<QValidator> m_own;
    qsizetype m_shown;
    QString m_shownText;
    int m_limit = 0;
    bool m_figure = false;
};

// A figure box's paste is the box's own to judge before any window's key filter sees the key: a
// window that takes the typed characters of its box itself (capitals, digits only) would read the
// paste's key as a letter typed. A paste the figure box cannot take is refused here, with the line
// at the box; one it takes goes on to the window's filter and the box as any key does.
class FigurePaste final : public QObject {
public:
    static FigurePaste &instance()
    {
        static FigurePaste *filter = new FigurePaste(qApp);
        return *filter;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *box = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!box || box->isReadOnly() || !key->matches(QKeySequence::Paste))
            return false;
        const auto *rule = dynamic_cast<const OneLineText *>(box->validator());
        if (!rule || !rule->figure())
            return false;
        const QString pasted = QGuiApplication::clipboard()->text();
        if (pasted.isEmpty())
            return false;
        QString after = box->text();
        if (box->hasSelectedText())
            after.replace(box->selectionStart(), box->selectedText().size(), pasted);
        else
            after.insert(box->cursorPosition(), pasted);
        return !rule->takesFigure(after, false, box->text());
    }

private:
    using QObject::QObject;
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
        if (auto *view = qobject_cast<QAbstractItemView *>(watched)) {
            // A grid that edits in place with the plain editor: its figure cells' editor is a
            // figure box.
            if (QAbstractItemDelegate *plain = view->itemDelegate();
                plain && typeid(*plain) == typeid(QStyledItemDelegate)) {
                view->setItemDelegate(new FigureDelegate(view));
                if (plain->parent() == view)
                    plain->deleteLater();
            }
        } else if (auto *box = qobject_cast<QLineEdit *>(watched)) {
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

void holdTextLength(QLineEdit *box, int length)
{
    box->setMaxLength(32767);
    if (auto *rule = dynamic_cast<OneLineText *>(const_cast<QValidator *>(box->validator()))) {
        rule->setLimit(length);
    } else if (length > 0 && !box->validator() && box->inputMask().isEmpty()) {
        auto *made = new OneLineText(box);
        made->setLimit(length);
        box->setValidator(made);
    } else if (length > 0) {
        // A box with a rule of its own (a mask, a figure) holds by its maximum.
        box->setMaxLength(length);
    }
}

void holdFigureText(QLineEdit *box, int length, bool figure)
{
    auto *rule = dynamic_cast<OneLineText *>(const_cast<QValidator *>(box->validator()));
    if (!rule && !figure)
        return;
    if (!rule) {
        // A validator of the box's own (a range) stays, under the figure's rule.
        auto *own = const_cast<QValidator *>(box->validator());
        rule = new OneLineText(box, own);
        box->setValidator(rule);
    }
    if (!figure) {
        // A text box again, of any length until the window holds it to a column's.
        if (rule->figure()) {
            rule->setFigure(false);
            rule->setLimit(0);
        }
        return;
    }
    rule->setFigure(true);
    // In front of the window's own key filters, the latest installed first.
    box->installEventFilter(&FigurePaste::instance());
    // A box the window gave a shorter maximum of its own keeps it, under the same rule.
    if (box->maxLength() < 32767)
        length = qMin(length, box->maxLength());
    box->setMaxLength(32767);
    rule->setLimit(length);
}

bool figurePasteFits(QLineEdit *box, const QString &typed)
{
    const auto *rule = dynamic_cast<const OneLineText *>(box->validator());
    if (!rule || !rule->figure())
        return true;
    QString after = box->text();
    if (box->hasSelectedText())
        after.replace(box->selectionStart(), box->selectedText().size(), typed);
    else
        after.insert(box->cursorPosition(), typed);
    return rule->takesFigure(after, true);
}

bool holdsFigure(const QLineEdit *box)
{
    const auto *rule = dynamic_cast<const OneLineText *>(box->validator());
    return rule && rule->figure();
}

void releaseTextLength(QLineEdit *box)
{
    // A figure box keeps a figure's length.
    if (auto *rule = dynamic_cast<OneLineText *>(const_cast<QValidator *>(box->validator())); rule && !rule->figure())
        rule->setLimit(0);
}

int heldTextLength(const QLineEdit *box)
{
    if (const auto *rule = dynamic_cast<const OneLineText *>(box->validator()); rule && rule->limit() > 0)
        return rule->limit();
    return box->maxLength() < 32767 ? box->maxLength() : 0;
}

void holdColumnLength(QLineEdit *box, const QString &column)
{
    holdColumnLength(box, QString(), column);
}

void holdColumnLength(QLineEdit *box, const QString &table, const QString &column)
{
    const auto limit = core::textLengthOf(table, column);
    holdTextLength(box, limit ? limit->length : 0);
}

void holdColumnLength(QPlainTextEdit *box, const QString &table, const QString &column)
{
    static const char *const kLimit = "heldTextLength";
    const auto limit = core::textLengthOf(table, column);
    const bool held = box->property(kLimit).isValid();
    box->setProperty(kLimit, limit ? limit->length : 0);
    if (held)
        return;
    QTextDocument *document = box->document();
    QObject::connect(document, &QTextDocument::contentsChange, box, [box, document](int, int removed, int added) {
        // A text the window sets comes in with the history off: it is shown whole.
        const int length = box->property(kLimit).toInt();
        if (added <= 0 || length <= 0 || !document->isUndoRedoEnabled())
            return;
        const int before = document->characterCount() - 1 - added + removed;
        const int allowed = qMax(length, before);
        QMetaObject::invokeMethod(
            box,
            [box, document, allowed, length] {
                const int excess = document->characterCount() - 1 - allowed;
                if (excess <= 0)
                    return;
                tellTextCut(box, length);
                // What went in ends at the cursor: its last characters are the ones left out.
                QTextCursor cursor = box->textCursor();
                const int end = cursor.position();
                cursor.joinPreviousEditBlock();
                cursor.setPosition(qMax(0, end - excess));
                cursor.setPosition(end, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
                cursor.endEditBlock();
                box->setTextCursor(cursor);
            },
            Qt::QueuedConnection);
    });
}

} // namespace ui
