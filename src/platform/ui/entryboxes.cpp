#include "platform/ui/entryboxes.h"

#include "core/formats.h"
#include "core/numbers.h"
#include "platform/ui/messages.h"
#include "platform/ui/textboxes.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>

namespace ui {

namespace {

// The widget of a window of the program that lost the focus when another window (a message box, a
// question, another program) became active; message boxes, questions and pop-ups are not counted.
class LostToWindowTracker final : public QObject {
public:
    static LostToWindowTracker &instance()
    {
        static LostToWindowTracker *tracker = [] {
            auto *t = new LostToWindowTracker(qApp);
            qApp->installEventFilter(t);
            return t;
        }();
        return *tracker;
    }

    QWidget *lost() const { return m_lost; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusOut
            || static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        const QWidget *top = widget->window();
        if (top->isModal() || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
            return false;
        m_lost = widget;
        return false;
    }

private:
    using QObject::QObject;
    QPointer<QWidget> m_lost;
};

// One filter for every box that selects its text on focus.
class SelectAllFilter final : public QObject {
public:
    static SelectAllFilter &instance()
    {
        static SelectAllFilter *filter = new SelectAllFilter(qApp);
        return *filter;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *edit = qobject_cast<QLineEdit *>(watched);
        if (!edit)
            return false;
        bool select = false;
        if (event->type() == QEvent::FocusIn) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // Back in the window, the box that had the focus keeps its caret; a box the program gave
            // the focus meanwhile (the box a refusal names) selects its figure, to be typed over.
            select = reason == Qt::ActiveWindowFocusReason ? LostToWindowTracker::instance().lost() != edit
                                                           : reason != Qt::PopupFocusReason;
            if (select)
                edit->selectAll();
        } else if (event->type() == QEvent::MouseButtonRelease) {
            select = !edit->hasSelectedText();
        }
        // After the click has placed the caret: a later turn of the event loop.
        if (select)
            QTimer::singleShot(0, edit, [edit] {
                if (edit->hasFocus() && !edit->hasSelectedText())
                    edit->selectAll();
            });
        return false;
    }

private:
    using QObject::QObject;
};

// Refuses, before the line edit sees it, a character typed over the selection of a masked box that
// its mask would not take at any place of the selection.
class RefusedKeyFilter final : public QObject {
public:
    static RefusedKeyFilter &instance()
    {
        static RefusedKeyFilter *filter = new RefusedKeyFilter(qApp);
        return *filter;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        auto *edit = qobject_cast<QLineEdit *>(watched);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!edit || edit->isReadOnly() || edit->inputMask().isEmpty() || !edit->hasSelectedText())
            return false;
        // A paste goes in as typed text does: a text the mask refuses leaves the box as it was.
        if (key->matches(QKeySequence::Paste)) {
            const QString pasted = QGuiApplication::clipboard()->text();
            return !pasted.isEmpty() && !maskTakes(*edit, pasted);
        }
        if (key->text().size() != 1 || !key->text().at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        return !maskTakes(*edit, key->text());
    }

private:
    using QObject::QObject;

    // Typed into a copy of the box: the mask refuses the character when the copy signals so.
    static bool maskTakes(const QLineEdit &edit, const QString &typed)
    {
        QLineEdit copy;
        copy.setInputMask(edit.inputMask());
        copy.setText(edit.text());
        copy.setSelection(edit.selectionStart(), edit.selectionLength());
        bool refused = false;
        QObject::connect(&copy, &QLineEdit::inputRejected, &copy, [&refused] { refused = true; });
        copy.insert(typed);
        return !refused;
    }
};

// Which window of the program has the focus: the MDI child that holds the focused widget, else its
// top-level window. Modal windows (message boxes, questions, pickers) and pop-ups belong to the
// window that opened them and are not counted.
class ActivationTracker final : public QObject {
public:
    static ActivationTracker &instance()
    {
        static ActivationTracker *tracker = [] {
            auto *t = new ActivationTracker(qApp);
            qApp->installEventFilter(t);
            return t;
        }();
        return *tracker;
    }

    bool isBack(const QWidget *frame)
    {
        if (m_current != frame)
            arrive(const_cast<QWidget *>(frame));
        const bool back = m_pendingReturn;
        m_pendingReturn = false;
        return back;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::FocusIn)
            return false;
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget)
            return false;
        QWidget *top = widget->window();
        if (top->isModal() || top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
            return false;
        QWidget *unit = top;
        for (QWidget *w = widget; w && w != top; w = w->parentWidget()) {
            if (qobject_cast<QMdiSubWindow *>(w)) {
                unit = w;
                break;
            }
        }
        if (unit != m_current)
            arrive(unit);
        return false;
    }

private:
    using QObject::QObject;

    void arrive(QWidget *unit)
    {
        m_pendingReturn = !m_current.isNull() && m_current != unit;
        m_current = unit;
    }

    QPointer<QWidget> m_current;
    bool m_pendingReturn = false;
};

} // namespace

void holdFigureLength(QLineEdit *box, bool figure)
{
    holdFigureText(box, FigureLength, figure);
}

bool isFigureBox(const QLineEdit *box)
{
    return holdsFigure(box);
}

void selectAllOnFocus(QLineEdit *edit)
{
    LostToWindowTracker::instance();
    edit->installEventFilter(&SelectAllFilter::instance());
}

void keepTextOnRefusedKeys(QLineEdit *edit)
{
    edit->installEventFilter(&RefusedKeyFilter::instance());
}

void focusBoxAtFault(QWidget *box)
{
    if (!box)
        return;
    // The pages that hold the box come forward, the outermost first: a tab of a tab set, a page of
    // a stack; a scrolled body shows it.
    QList<QWidget *> chain;
    for (QWidget *w = box; w && !w->isWindow(); w = w->parentWidget())
        chain.prepend(w);
    for (QWidget *w : std::as_const(chain)) {
        auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
        if (!stack)
            continue;
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget()); tabs && tabs->indexOf(w) >= 0)
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
    for (QWidget *w = box->parentWidget(); w && !w->isWindow(); w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w))
            area->ensureWidgetVisible(box);
    }
    box->setFocus(Qt::OtherFocusReason);
    QWidget *focused = box->focusProxy() ? box->focusProxy() : box;
    if (auto *edit = qobject_cast<QLineEdit *>(focused))
        edit->selectAll();
}

BoxFigure readBoxFigure(const QString &text, const QString &caption, core::Figure kind)
{
    BoxFigure figure;
    const core::FigureReading reading = core::readFigure(kind, text);
    figure.value = reading.value;
    figure.fault = reading.fault;
    figure.tooLarge = reading.fault == core::FigureFault::TooLarge;
    figure.refusal = core::figureRefusal(kind, reading.fault, caption, text);
    return figure;
}

BoxFigure readBoxFigure(const QString &text, const QString &caption, bool negativeAllowed)
{
    return readBoxFigure(text, caption, negativeAllowed ? core::Figure::SignedAmount : core::Figure::Amount);
}

std::optional<core::Decimal> readBox(QLineEdit *box, const QString &caption, core::Figure kind, const QString &title)
{
    const BoxFigure figure = readBoxFigure(box->text(), caption, kind);
    if (figure.ok())
        return figure.value;
    ShowMessage(figure.refusal, vbInformation, title);
    focusBoxAtFault(box);
    return std::nullopt;
}

core::Decimal largestAmount()
{
    return core::figureRule(core::Figure::Amount).most;
}

QString amountRangeText(bool negativeAllowed)
{
    const QString most = core::figureLimitText(core::Figure::Amount);
    return QStringLiteral("a number from %1 to %2").arg(negativeAllowed ? u'-' + most : QStringLiteral("0.00"), most);
}

QString tooLargeRefusal(const QString &caption, const QString &text)
{
    return core::figureRefusal(core::Figure::Amount, core::FigureFault::TooLarge, caption, text);
}

QString amountBoxText(const QString &text, int mode)
{
    if (readBoxFigure(text, QString(), true).tooLarge)
        return text;
    return core::FormatAmount(text, mode);
}

QString computedAmountRefusal(const QString &caption, const QString &check)
{
    return QStringLiteral("%1 would be more than %2, the largest amount it can hold: check %3.")
        .arg(caption.trimmed(), largestAmount().toString(2, true), check);
}

bool refuseFigureNoBoxHolds(QLineEdit *box, const QString &caption, const QString &title)
{
    const BoxFigure figure = readBoxFigure(box->text(), caption, true);
    if (!figure.tooLarge)
        return false;
    ShowMessage(figure.refusal, vbInformation, title);
    focusBoxAtFault(box);
    return true;
}

QString dayCountRefusal(const core::Decimal &days, int maximumDays, const QString &caption)
{
    return core::periodCountRefusal(core::Figure::Days, days, maximumDays, caption);
}

bool isBackFromAnotherWindow(const QWidget *frame)
{
    // Every inner window of the main window hears the main window become active again (after a
    // message box of another inner window, say); only the one the work area makes active is the
    // one the clerk comes back to.
    if (const auto *inner = qobject_cast<const QMdiSubWindow *>(frame);
        inner && inner->mdiArea() && inner->mdiArea()->activeSubWindow() != inner)
        return false;
    return ActivationTracker::instance().isBack(frame);
}

} // namespace ui
