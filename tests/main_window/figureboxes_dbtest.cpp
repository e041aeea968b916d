// Every figure box of every window the main window opens holds a figure's length: a paste of a page
// of emoji or of digits leaves the figure as it was, and a line at the box says so. The windows are
// every form the main window registers; their figure boxes are found, not listed: every box made a
// figure box, and every other box the clerk's keys show to be one (a letter typed is refused, a digit
// taken); a grid's figure columns the same way, through the editor the grid opens on a cell.

#include "core/numbers.h"
#include "database/procedures/registerall.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/picklistdialog.h"
#include "platform/ui/application.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/textboxes.h"
#include "platform/ui/windowsinview.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/formwalk.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIntValidator>
#include <QDoubleValidator>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>

#include <functional>

namespace {


const QString &emojiPage()
{
    static const QString page = QString::fromUtf8("\U0001F600").repeated(3000);
    return page;
}

const QString &digitPage()
{
    static const QString page(10000, u'9');
    return page;
}

// Whether the keys show `box` to be a figure box: every letter typed over its text is refused (a code
// of letters takes some), a digit taken. The box shows its text again afterwards.
bool takesFiguresOnly(QPointer<QLineEdit> box)
{
    const QString shown = box->text();
    box->setFocus();
    bool letterTaken = false;
    for (char letter = 'A'; letter <= 'Z' && box && !letterTaken; ++letter) {
        box->selectAll();
        QTest::keyClick(box, letter);
        letterTaken = box && box->text().contains(QLatin1Char(letter), Qt::CaseInsensitive);
    }
    if (!box)
        return false;
    box->selectAll();
    QTest::keyClick(box, Qt::Key_7);
    const bool digitTaken = box && box->text().contains(u'7');
    if (box)
        box->setText(shown);
    return !letterTaken && digitTaken;
}

// Whether `box` shows itself a figure box by what it holds or how: a validator of numbers, a number
// loaded into it that no stored text column holds, or its text aligned right (the program's figures
// are, in boxes and in grids).
bool looksLikeAFigure(const QLineEdit *box, const QString &loaded, Qt::Alignment alignment)
{
    if (qobject_cast<const QIntValidator *>(box->validator()) || qobject_cast<const QDoubleValidator *>(box->validator()))
        return true;
    if (ui::heldTextLength(box) > 0 && !ui::isFigureBox(box))
        return false;
    return alignment.testFlag(Qt::AlignRight) || (!loaded.trimmed().isEmpty() && core::isNumeric(loaded));
}

bool noticeShown()
{
    return QTest::qWaitFor([] { return QToolTip::isVisible() && QToolTip::text().startsWith(QStringLiteral("This box holds")); }, 5000);
}

// Takes the line at a box off the screen at once (the toolkit leaves a line hidden by its call up a
// moment longer), so that a line on view after a paste is that paste's own.
void putAwayTheLine()
{
    QToolTip::hideText();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (top->inherits("QTipLabel"))
            top->hide();
    }
}

// Pastes each page into the figure box; what went wrong, "" when the box held.
QString pastesHeld(QLineEdit *box)
{
    QStringList faults;
    for (const auto &[page, what] : {std::pair{emojiPage(), QStringLiteral("3,000 emoji")},
                                     std::pair{digitPage(), QStringLiteral("10,000 digits")}}) {
        if (!box)
            break;
        putAwayTheLine();
        // A paste is keyed into the box that has the focus, in the window on view (a window just
        // opened becomes the active one a moment later).
        box->activateWindow();
        box->setFocus();
        [[maybe_unused]] const bool focused = QTest::qWaitFor([&box] { return !box || box->hasFocus(); }, 1000);
        if (!box)
            break;
        const QString before = box->text();
        box->selectAll();
        QGuiApplication::clipboard()->setText(page);
        QTest::keySequence(box, QKeySequence::Paste);
        if (!box)
            break;
        // A box of a stored text that takes only digits (a number of a code) holds its column's
        // length, as every text box does; a figure box holds the figure as it was.
        const int held = ui::isFigureBox(box) ? 0 : ui::heldTextLength(box);
        if (held > 0 ? box->text().size() > held : box->text() != before)
            faults << QStringLiteral("%1 pasted over \"%2\" left %3 characters").arg(what, before.left(20)).arg(box->text().size());
        else if (!noticeShown())
            faults << QStringLiteral("%1 refused without the line at the box").arg(what);
    }
    QToolTip::hideText();
    return faults.join(QStringLiteral("; "));
}

QString nameOf(const QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Answers the pick list `list` as the clerk does: Ctrl+Home to its first row, Enter. Whether it
// was answered (a list of no rows is not).
bool answeredOnFirstRow(QPointer<lookup::PickListDialog> list)
{
    if (!list || list->model()->rowCount() == 0 || !modal::waitUntilActive(list) || !list)
        return false;
    QTest::keyClick(list->grid(), Qt::Key_Home, Qt::ControlModifier);
    if (list)
        QTest::keyClick(list->grid(), Qt::Key_Return);
    return !list || !list->isVisible();
}

bool isGridEditor(const QWidget *w)
{
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(p))
            return true;
    }
    return false;
}

// Brings forward the tab or page that holds `w`; whether it is on view then.
bool bringForward(QWidget *w)
{
    if (w->isVisible())
        return true;
    for (QWidget *page = w; page && !page->isWindow(); page = page->parentWidget()) {
        if (auto *stack = qobject_cast<QStackedWidget *>(page->parentWidget()))
            stack->setCurrentWidget(page);
    }
    return w->isVisible();
}

// Whether `w` is hidden by itself or by a part of the window other than a tab or page not on view.
bool hiddenForGood(const QWidget *w, const QWidget *form)
{
    for (const QWidget *p = w; p && p != form; p = p->parentWidget()) {
        if (p->isHidden() && !qobject_cast<const QStackedWidget *>(p->parentWidget()))
            return true;
    }
    return false;
}

// The boxes of `form` the clerk types into, in the order the form made them.
QList<QPointer<QLineEdit>> typedBoxes(ui::Form *form)
{
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        if (hiddenForGood(edit, form) || !edit->isEnabled() || edit->isReadOnly() || !edit->inputMask().isEmpty()
            || qobject_cast<QAbstractSpinBox *>(edit->parentWidget()) || qobject_cast<QComboBox *>(edit->parentWidget())
            || isGridEditor(edit))
            continue;
        boxes << edit;
    }
    return boxes;
}

QList<QPointer<QTableView>> grids(ui::Form *form)
{
    QList<QPointer<QTableView>> found;
    for (QTableView *grid : form->findChildren<QTableView *>()) {
        if (!hiddenForGood(grid, form) && grid->isEnabled() && grid->model() && grid->model()->rowCount() > 0
            && grid->focusPolicy() != Qt::NoFocus)
            found << grid;
    }
    return found;
}

} // namespace

class FigureBoxesTest : public formwalk::WalkTest {
    Q_OBJECT

    // How far the walk goes into the windows the forms open: a form, the window it opens, the
    // window that one opens, and one more.
    static constexpr int kWindowsDown = 3;

    QStringList m_faults;
    QStringList m_found;
    QStringList m_opened; // "form>window it opened>window that one opened", each way walked once

    void walkBoxes(const QString &name, ui::Form *form)
    {
        for (const QPointer<QLineEdit> &box : typedBoxes(form)) {
            if (!box || !bringForward(box) || !box->isEnabled() || box->isReadOnly())
                continue;
            const bool figure = ui::isFigureBox(box) || looksLikeAFigure(box, box->text(), box->alignment())
                                || takesFiguresOnly(box);
            if (!figure || !box)
                continue;
            m_found << name + u'.' + nameOf(box);
            if (const QString fault = pastesHeld(box); !fault.isEmpty())
                m_faults << name + u'.' + nameOf(box) + QStringLiteral(": ") + fault;
        }
    }

    void walkGrids(const QString &name, ui::Form *form)
    {
        for (const QPointer<QTableView> &grid : grids(form)) {
            if (!grid || !bringForward(grid))
                continue;
            for (int column = 0; grid && column < grid->model()->columnCount(); ++column) {
                if (grid->isColumnHidden(column) || !grid->isVisible() || !grid->isEnabled())
                    continue;
                const QModelIndex cell = grid->model()->index(0, column);
                if (!(grid->model()->flags(cell) & Qt::ItemIsEnabled))
                    continue;
                grid->setCurrentIndex(cell);
                grid->setFocus();
                QTest::keyClick(grid, Qt::Key_7);
                QPointer<QLineEdit> editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
                if (!editor || !grid || !form->isAncestorOf(editor) || !editor->text().contains(u'7'))
                    continue;
                const QString loaded = grid->model()->index(0, column).data().toString();
                const QVariant alignment = cell.data(Qt::TextAlignmentRole);
                const Qt::Alignment aligned = alignment.metaType() == QMetaType::fromType<Qt::Alignment>()
                                                  ? alignment.value<Qt::Alignment>()
                                                  : Qt::Alignment(alignment.toInt());
                const bool figure = ui::isFigureBox(editor) || looksLikeAFigure(editor, loaded, aligned)
                                    || takesFiguresOnly(editor);
                const QString header = grid->model()->headerData(column, Qt::Horizontal).toString();
                if (figure && editor) {
                    m_found << name + u'.' + nameOf(grid) + u'[' + header + u']';
                    if (const QString fault = pastesHeld(editor); !fault.isEmpty())
                        m_faults << name + u'.' + nameOf(grid) + u'[' + header + QStringLiteral("]: ") + fault;
                }
                // The cell as it was: its own text back, committed where the grid commits.
                if (editor && editor->isVisible()) {
                    editor->setText(loaded);
                    QTest::keyClick(editor, Qt::Key_Return);
                }
            }
        }
    }

    // Clicks each button and list of `form` in turn and walks the boxes of every window a click opens (the
    // editor of an allowance, a receivable from its list, the address from the employee's file),
    // as it is opened there: with what the form gave it; and so on into the windows that window
    // opens, `depth` windows down at most. The windows are found, not listed: a form the click
    // loads. A pick list the click opens is answered with its first row (the window the pick leads
    // to is walked); other windows a click opens (a file dialog, a button's menu, a pick list
    // again and again) are closed. `name`: the way the walk came to `form` ("frmA>frmB").
    void walkOpenedWindows(formwalk::FormsWindow &window, const QString &name, ui::Form *form, int depth)
    {
        QPointer<ui::Form> alive = form;
        const QString opener = form->formName();
        QWidget *own = form->frame()->window();
        QList<QPointer<QAbstractButton>> buttons;
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if ((qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)) && !button->isCheckable()
                && !hiddenForGood(button, form) && !isGridEditor(button))
                buttons << button;
        }
        // What the clerk clicks: the first row of each list (a double click opens the row's own
        // window), then each button (the last may close the form).
        QList<std::function<bool()>> clicks;
        for (QAbstractItemView *list : form->findChildren<QAbstractItemView *>()) {
            clicks << [list = QPointer<QAbstractItemView>(list), form] {
                if (!list || hiddenForGood(list, form) || !bringForward(list) || !list->isEnabled() || !list->model()
                    || list->model()->rowCount() == 0)
                    return false;
                QModelIndex first;
                for (int column = 0; column < list->model()->columnCount() && !first.isValid(); ++column) {
                    const QModelIndex cell = list->model()->index(0, column);
                    if (!list->visualRect(cell).isEmpty())
                        first = cell;
                }
                if (!first.isValid())
                    return false;
                list->setCurrentIndex(first);
                const QPoint at = list->visualRect(first).center();
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
                if (list)
                    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
                return true;
            };
        }
        for (const QPointer<QAbstractButton> &button : std::as_const(buttons)) {
            clicks << [button] {
                if (!button || !bringForward(button) || !button->isEnabled())
                    return false;
                button->click();
                return true;
            };
        }
        for (const std::function<bool()> &click : std::as_const(clicks)) {
            if (!alive)
                return;
            const QStringList before = window.host.loadedForms();
            bool busy = false;
            QStringList picked; // the pick lists answered on the way, by title
            // The window a click opens, walked where it opens, and what it opens in turn.
            const auto walkWhatOpened = [&] {
                if (busy)
                    return;
                const QScopedValueRollback inside(busy, true);
                for (const QString &opened : window.host.loadedForms()) {
                    QPointer<ui::Form> other = window.host.form(opened);
                    if (before.contains(opened) || !other || !other->frame() || !other->frame()->isVisible())
                        continue;
                    // The way to a window names the pick lists answered on it: the allowance
                    // editor on a new allowance is another way than the editor of a row. A window
                    // is walked once for each way to it (the insurance of data entry opened from
                    // the reminder holds what that data entry gave it).
                    const QString through = picked.isEmpty() ? QString() : picked.join(u'>') + u'>';
                    const QString path = name + u'>' + through + opened;
                    if (!m_opened.contains(path)) {
                        m_opened << path;
                        QWidget *onView = other->frame()->window();
                        if (!onView->isActiveWindow())
                            onView->activateWindow();
                        if (modal::waitUntilActive(onView) && other) {
                            {
                                formwalk::ClosesWhatOpens closing(onView);
                                walkBoxes(path, other);
                                if (other)
                                    walkGrids(path, other);
                            }
                            if (other && depth > 1 && !QTest::currentTestFailed())
                                walkOpenedWindows(window, path, other, depth - 1);
                        }
                    }
                    formwalk::KeepingAnswers letGo;
                    letGo.mayGo = true;
                    if (window.host.isLoaded(opened))
                        window.host.unload(opened, ui::UnloadMode::Code);
                }
                if (QWidget *popup = QApplication::activePopupWidget())
                    popup->close();
                QWidget *modalNow = QApplication::activeModalWidget();
                if (modalNow && modalNow != own && !ui::isFormWindow(modalNow)) {
                    // Two picks for a click: a code, then what the code's window asks for.
                    auto *list = qobject_cast<lookup::PickListDialog *>(modalNow);
                    const QString title = list ? list->windowTitle() : QString();
                    if (list && picked.size() < 2 && answeredOnFirstRow(list))
                        picked << title;
                    else if (auto *dialog = qobject_cast<QDialog *>(modalNow))
                        dialog->reject();
                    else
                        modalNow->close();
                }
            };
            QTimer watch;
            watch.setInterval(20);
            connect(&watch, &QTimer::timeout, this, walkWhatOpened);
            watch.start();
            const bool clicked = click();
            watch.stop();
            if (!clicked)
                continue;
            walkWhatOpened();
            if (QTest::currentTestFailed())
                return;
        }
    }

    void walk(formwalk::FormsWindow &window, const QString &name)
    {
        formwalk::KeepingAnswers answers;
        window.openForm(name, m_employee, [&](ui::Form *form) {
            if (!form || !form->frame()->isVisible())
                return;
            QPointer<ui::Form> alive = form;
            // The window settles before the first key, as the clerk meets it: the activation its
            // opening and the last window's closing set off comes from the window system a moment
            // later, and would take the focus (and the line at a box) away from a box just pasted into.
            // A window the window system leaves inactive (the main window under a dialog just
            // closed) is activated as the clerk's click would.
            QWidget *onView = form->frame()->window();
            if (!onView->isActiveWindow())
                onView->activateWindow();
            if (!modal::waitUntilActive(onView) || !alive)
                return;
            {
                formwalk::ClosesWhatOpens closing(onView);
                walkBoxes(name, form);
                if (alive)
                    walkGrids(name, form);
            }
            if (alive)
                walkOpenedWindows(window, name, form, kWindowsDown);
        });
        answers.mayGo = true;
        window.closeForm(name);
    }

private slots:
    void everyFigureBoxHoldsAFiguresLength()
    {
        formwalk::FormsWindow window;
        const QStringList forms = window.showWithForms();
        if (QTest::currentTestFailed())
            return;
        for (const QString &name : forms) {
            walk(window, name);
            if (QTest::currentTestFailed())
                return;
        }
        qInfo().noquote() << "Windows the forms open:\n  " + m_opened.join(QStringLiteral("\n  "));
        qInfo().noquote() << "Figure boxes:\n  " + m_found.join(QStringLiteral("\n  "));
        if (!m_faults.isEmpty())
            qInfo().noquote() << "Figure boxes that do not hold:\n  " + m_faults.join(QStringLiteral("\n  "));
        QVERIFY2(m_faults.isEmpty(), qPrintable(QStringLiteral("%1 figure boxes do not hold a figure's length").arg(m_faults.size())));
        // The walk reaches the figure boxes at all: the employee's rates on their tab, a sheet's
        // figure columns, the amount of an allowance in the editor its list opens, and in the
        // editor Add New opens once an allowance is picked; a window two down: the insurance
        // form of the data entry the reminder opens.
        for (const QString &known : {QStringLiteral("frmEmployeeFile.txtFileValue_35"), QStringLiteral("frmOvertimeTabular."),
                                     QStringLiteral("frmAllowance>frmAllowanceFile."),
                                     QStringLiteral("frmAllowance>Allowances>frmAllowanceFile."),
                                     QStringLiteral("frmRemindComputationStatus>frmPayrollDataEntry>frmInsurances.")})
            QVERIFY2(!m_found.filter(known).isEmpty(), qPrintable(known));
    }
};

// The program's own application: an exception out of a window's handling of a key is shown, as the
// program shows it, and does not end the walk.
int PAYROLL_TEST_ENTRY(int argc, char **argv)
{
    ui::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    FigureBoxesTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "figureboxes_dbtest.moc"
