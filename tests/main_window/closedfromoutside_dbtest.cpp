// The program's main window closed from outside (its native window destroyed, as the window
// manager, the end of the session or xdotool's windowclose does) while a real window of the demo
// hospital waits on something of its own: the report dialog's refusal over a half not processed, the
// projected tax settings' and the processed data's questions before they close (answered Yes and
// No), a payroll run under way and the run's last message. The window that waits is never destroyed
// under its box or its run, no second question is put over the first, and the program then ends as
// its exit command ends it, or runs on where the clerk keeps his change. Walks over every
// registered form find the rest from the program: each form's question before it leaves, what the
// exit refuses of an entry left in a grid's editor, and each work a form starts (long work, a run
// in steps) with the main window closed from outside under it.

#include "database/procedures/registerall.h"
#include "main_window/frmmainmdipersonnel.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/form.h"
#include "platform/ui/formhost.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowsinview.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "employees/clsemployeeprofile.h"
#include "support/demosession.h"
#include "support/fakelookup.h"
#include "support/formwalk.h"
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

const QDate kToday(2026, 3, 10); // the demo's open half: March 1-15, 2026
const QDate kHalf(2026, 3, 15);

// What the clerk has open when the main window goes.
struct Case {
    QString command;     // the menu command that opens the window
    QString form;        // the window that waits
    bool processed = false; // the half processed before the command
    QString closeAt;     // the box over which the main window goes; empty: while the run goes on
    QMessageBox::StandardButton answer = QMessageBox::Ok; // the clerk's answer to that box
};

// Answers the program's message boxes a while after they show (after the main window has gone),
// Yes to the questions that start or end something and the case's answer to its own box; counts the
// boxes on view at once, and runs `atBox` the first time the case's box shows.
class Clerk final : public QObject {
public:
    explicit Clerk(const Case &c) : m_case(c) { qApp->installEventFilter(this); }
    ~Clerk() override { qApp->removeEventFilter(this); }

    int boxesAtOnce = 0;
    QStringList asked;
    std::function<void()> atBox;      // the case's box is on view
    std::function<void()> beforeAnswer; // the case's box is about to be answered
    bool yesToAll = false;              // the clerk now lets every window go
    QElapsedTimer lastAnswer;           // since the last box was answered

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto *box = qobject_cast<QMessageBox *>(watched);
        if (!box)
            return false;
        asked << box->text();
        int onView = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            onView += qobject_cast<QMessageBox *>(w) && w->isVisible() ? 1 : 0;
        boxesAtOnce = qMax(boxesAtOnce, onView);
        const bool ours = !m_case.closeAt.isEmpty() && box->text().startsWith(m_case.closeAt);
        if (ours && atBox)
            std::exchange(atBox, {})();
        QPointer<QMessageBox> shown(box);
        QTimer::singleShot(150, this, [this, shown, ours] {
            if (!shown || !shown->isVisible())
                return;
            if (ours && beforeAnswer)
                std::exchange(beforeAnswer, {})();
            lastAnswer.restart();
            QAbstractButton *button = shown->button(ours && !yesToAll ? m_case.answer : QMessageBox::Yes);
            if (!button)
                button = shown->button(QMessageBox::Ok);
            if (button)
                button->click();
            else
                shown->reject();
        });
        return false;
    }

private:
    Case m_case;
};

// The boxes of `form` the clerk can type into now, in the order the form made them (not a box of a
// grid's, a spin box's or a list's own).
QList<QPointer<QLineEdit>> boxesToChange(const ui::Form *form)
{
    QList<QPointer<QLineEdit>> boxes;
    for (QLineEdit *edit : form->findChildren<QLineEdit *>()) {
        bool inside = false;
        for (const QWidget *p = edit->parentWidget(); p && p != form && !inside; p = p->parentWidget())
            inside = qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
                     || qobject_cast<const QComboBox *>(p);
        if (!inside && edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() && edit->inputMask().isEmpty())
            boxes << edit;
    }
    return boxes;
}

// While it lives, the program's own message boxes are shown (the walk's answers set aside).
struct RealBoxes {
    ui::MessageService *walked = ui::setMessageService(nullptr);
    RealBoxes() = default;
    RealBoxes(const RealBoxes &) = delete;
    RealBoxes &operator=(const RealBoxes &) = delete;
    ~RealBoxes() { ui::setMessageService(walked); }
};

// Whether a box shows what was typed into it: the same text, or the same figure shown in the
// box's own format once it lost the keyboard ("1" as "1.00").
bool sameEntry(QString shown, QString typed)
{
    if (shown == typed)
        return true;
    bool shownIsFigure = false;
    bool typedIsFigure = false;
    const double a = shown.remove(u',').toDouble(&shownIsFigure);
    const double b = typed.remove(u',').toDouble(&typedIsFigure);
    return shownIsFigure && typedIsFigure && a == b;
}

// Whether a message box waits for the clerk (a dialog form's own modal show does not count).
bool boxOnView()
{
    return qobject_cast<const QMessageBox *>(QApplication::activeModalWidget()) != nullptr;
}

// The answer that keeps a form at its leave question (Cancel where offered, else No), and the one
// that lets it go.
QMessageBox::StandardButton keepingAnswer(const QMessageBox &box)
{
    if (box.button(QMessageBox::Cancel))
        return QMessageBox::Cancel;
    return box.button(QMessageBox::No) ? QMessageBox::No : QMessageBox::Ok;
}

QMessageBox::StandardButton goingAnswer(const QMessageBox &box)
{
    return box.button(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
}


// The work of the program under way now, named; empty when none: long work that holds the program
// busy, work a window runs from the event loop and says so, or the steps of a loaded form of `host`
// (a repeating timer that fires at every turn of the loop: one employee of a run per tick).
QString workUnderWay(const ui::FormHost &host)
{
    if (ui::BusyGuard::isBusy())
        return QStringLiteral("long work");
    if (ui::WorkUnderWay::isRunning())
        return QStringLiteral("work under way");
    for (const QString &name : host.loadedForms()) {
        const ui::Form *form = host.form(name);
        for (const QTimer *timer : form ? form->findChildren<QTimer *>() : QList<QTimer *>()) {
            if (timer->isActive() && !timer->isSingleShot() && timer->interval() == 0)
                return name + QStringLiteral("'s steps");
        }
    }
    return {};
}

// Records the work under way when the main window's exit begins (its close, as the program's exit
// command closes it).
class ExitWatch final : public QObject {
public:
    ExitWatch(QWidget *window, const ui::FormHost &host) : m_host(host) { window->installEventFilter(this); }

    QString atWork; // the work under way at the exit's start, if any

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close && atWork.isEmpty())
            atWork = workUnderWay(m_host);
        return false;
    }

private:
    const ui::FormHost &m_host;
};

} // namespace

Q_DECLARE_METATYPE(Case)

class ClosedFromOutsideDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<frmMainMDIPersonnel> m_window;
    QString m_empnum;

    db::Db &d() { return m_db->db(); }
    ui::FormHost &host() { return m_window->host(); }

    // Whether the open half stands processed, and its processed lines.
    std::pair<qint64, qint64> processedHalf()
    {
        const db::Rowset flag = d().query(QStringLiteral("SELECT DataProcessStatus FROM tbcCompanySetup"), {},
                                          {db::col("v", db::ColumnType::Integer)});
        const db::Rowset lines = d().query(QStringLiteral("SELECT COUNT(*) FROM tbpDataMonth WHERE PayrollDate = ?"),
                                           {kHalf}, {db::col("v", db::ColumnType::Integer)});
        return {flag.integer(0, 0), lines.integer(0, 0)};
    }

    // What the clerk does in the window once it is up, as far as its wait.
    void actIn(const Case &c, ui::Form *form)
    {
        if (c.form == u"frmProjectedTaxSettings") {
            // Remaining Months changed, then Exit: the question.
            auto *months = form->findChild<QLineEdit *>(QStringLiteral("txtRegular"));
            QVERIFY(months);
            months->setFocus();
            months->selectAll();
            QTest::keyClicks(months, QStringLiteral("5"));
            form->findChild<QPushButton *>(QStringLiteral("cmdExit"))->click();
        } else if (c.form == u"frmViewProcessedData") {
            // A New Amount typed, then Esc: the question.
            auto *amount = form->findChild<QLineEdit *>(QStringLiteral("txtFileValue_8"));
            QVERIFY(amount);
            amount->setFocus();
            QTest::keyClicks(amount, QStringLiteral("1"));
            QTest::keyClick(form->frame(), Qt::Key_Escape);
        } else if (c.form == u"frmProcessPayroll") {
            // Start: the run goes on in the window's own steps.
            form->findChild<QPushButton *>(QStringLiteral("cmdDone"))->click();
        }
    }

    // The form `name` opened as a menu command opens it, on the clerk's employee, with `act` run on
    // it once on view (inside the modal show of a dialog form, which is closed after it where it is
    // still on view).
    void openForm(const QString &name, const std::function<void(ui::Form *)> &act)
    {
        host().properties(name).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host().properties(name).set(QStringLiteral("ModeKey"), m_empnum);
        if (host().kindOf(name) == ui::FormKind::Dialog)
            modal::showModalWith(host(), name, act);
        else
            act(host().show(name));
    }

    // The main window closed from outside, the program's own boxes answered by `answer`: waits until
    // the program has ended (`toEnd`), or until the main window is back on view after a box with
    // none left (with room for a box put again). The boxes shown, in order, and whether that came
    // within 5 s. `unloaded`: the program's end, as the caller follows it.
    std::pair<QStringList, bool> closedFromOutside(const QPointer<frmMainMDIPersonnel> &window,
                                                   const modal::MessageBoxAnswers::Answer &answer, bool toEnd,
                                                   const bool &unloaded)
    {
        modal::MessageBoxAnswers answers(answer);
        modal::destroyFromOutside(window);
        if (toEnd)
            return {answers.shown(), QTest::qWaitFor([&] { return unloaded && !boxOnView(); }, 5000)};
        const bool back = QTest::qWaitFor([&] { return window && window->isVisible() && window->internalWinId()
                                                     && !answers.shown().isEmpty() && !boxOnView(); },
                                          5000);
        QTest::qWait(300);
        return {answers.shown(), back};
    }

    // With the form `name` on view and a change typed into it: whether it asks a leave question
    // (kept by the clerk's No); when it does, the main window is closed from outside and the
    // question, answered No, is asked once and the program runs on with the form and its change;
    // closed again and answered Yes, the program ends. What went wrong, in `faults`.
    bool leaveQuestionOnce(const QString &name, ui::Form *form, QStringList &faults)
    {
        if (!form || !form->frame() || !form->frame()->isVisible())
            return false;
        QPointer<ui::Form> alive(form);
        QList<QPointer<QLineEdit>> changed;
        {
            formwalk::ClosesWhatOpens closing(form->frame()->window());
            for (const QPointer<QLineEdit> &box : boxesToChange(form)) {
                if (!alive || changed.size() == 3)
                    break;
                if (!box || !box->isVisible())
                    continue;
                box->setFocus();
                box->end(false);
                QTest::keyClicks(box, QStringLiteral("1"));
                if (box)
                    changed << box;
            }
        }
        if (!alive || changed.isEmpty())
            return false;
        // Whether the program's exit asks of it: his No keeps the form.
        {
            formwalk::KeepingAnswers probe;
            const bool kept = !host().unload(name, ui::UnloadMode::AllForms) && host().isLoaded(name);
            if (!kept || probe.questions.isEmpty())
                return false;
        }
        QStringList texts;
        for (const QPointer<QLineEdit> &box : std::as_const(changed))
            texts << (box ? box->text() : QString());

        // The leave question is the real box from here on.
        const RealBoxes realBoxes;
        QPointer<frmMainMDIPersonnel> window(m_window.get());
        bool unloaded = false;
        connect(window, &frmMainMDIPersonnel::unloaded, this, [&unloaded] { unloaded = true; });
        {
            const auto [asked, back] = closedFromOutside(window, keepingAnswer, false, unloaded);
            if (!back || asked.size() != 1 || !alive || !host().isLoaded(name) || unloaded)
                faults << QStringLiteral("%1, answered No: asked \"%2\"; main window back %3, form kept %4, program ended %5")
                              .arg(name, asked.join(QStringLiteral("\" then \"")))
                              .arg(back).arg(alive && host().isLoaded(name)).arg(unloaded);
            for (qsizetype i = 0; i < changed.size(); ++i) {
                if (!changed.at(i) || !sameEntry(changed.at(i)->text(), texts.at(i)))
                    faults << QStringLiteral("%1, answered No: the change in %2 (\"%3\") is lost: \"%4\"")
                                  .arg(name, changed.at(i) ? changed.at(i)->objectName() : QString(), texts.at(i),
                                       changed.at(i) ? changed.at(i)->text() : QStringLiteral("gone"));
            }
        }
        if (!alive || !window)
            return true;
        {
            const auto [asked, ended] = closedFromOutside(window, goingAnswer, true, unloaded);
            if (!ended || asked.size() != 1 || !window || window->isVisible() || !host().loadedForms().isEmpty()
                || asked.contains(QStringLiteral("Are you sure you want to exit?")))
                faults << QStringLiteral("%1, answered Yes: asked \"%2\"; the program ended %3")
                              .arg(name, asked.join(QStringLiteral("\" then \""))).arg(ended);
        }
        return true;
    }


    // The program started on the demo hospital in its open half, the clerk's employee the first of
    // the half; false when its main window does not come on view.
    bool startProgram()
    {
        m_db = openDemoSession(12, kToday);
        m_empnum = d().query(QStringLiteral("SELECT MIN(Empnum) FROM tbpDataMonth WHERE PayrollDate = ?"), {kHalf},
                             {db::col("e")})
                       .text(0, 0);
        return mainwindow::show(m_window, m_lookup);
    }

    // The program has ended: once it has let its session's parts go (after its windows), the clerk
    // starts it again.
    bool startAgain()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (!QTest::qWaitFor([] { return !gPayrollBuild; }, 5000))
            return false;
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        return mainwindow::show(m_window, m_lookup);
    }

    // What the clerk clicks in `form`, in turn: the first row of each list (a tick, a pick), then
    // each command button. Each returns whether it clicked.
    static QList<std::function<bool()>> clicksOf(ui::Form *form)
    {
        QList<std::function<bool()>> clicks;
        for (QAbstractItemView *list : form->findChildren<QAbstractItemView *>()) {
            clicks << [list = QPointer<QAbstractItemView>(list)] {
                if (!list || !list->isVisible() || !list->isEnabled() || !list->model() || list->model()->rowCount() == 0)
                    return false;
                for (int column = 0; column < list->model()->columnCount(); ++column) {
                    const QModelIndex cell = list->model()->index(0, column);
                    if (list->visualRect(cell).isEmpty())
                        continue;
                    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(cell).center());
                    return true;
                }
                return false;
            };
        }
        for (QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (!(qobject_cast<QPushButton *>(button) || qobject_cast<QToolButton *>(button)) || button->isCheckable())
                continue;
            clicks << [button = QPointer<QAbstractButton>(button)] {
                if (!button || !button->isVisible() || !button->isEnabled())
                    return false;
                button->click();
                return true;
            };
        }
        return clicks;
    }

    // With the form `name` on view: the clerk clicks what it offers until work is under way (or
    // nothing is left to click), and the main window is closed from outside at the first sight
    // of that work. The program waits for the work's end, its main window back on view and the
    // form loaded, puts no message twice, and ends then as by its exit. True when the program was
    // closed (it has ended, or the fault is in `faults`).
    bool closeAtWork(const QString &name, ui::Form *form, formwalk::KeepingAnswers &clerk, QStringList &working, QStringList &faults)
    {
        if (!form || !form->frame() || !form->frame()->isVisible())
            return false;
        QPointer<ui::Form> alive(form);
        QPointer<frmMainMDIPersonnel> window(m_window.get());
        QWidget *own = form->frame()->window();
        for (const std::function<bool()> &click : clicksOf(form)) {
            if (!alive || !window || !window->isVisible())
                return false;
            const QStringList before = host().loadedForms();
            const ExitWatch exit(window, host());
            bool unloaded = false;
            const QMetaObject::Connection ended =
                connect(window, &frmMainMDIPersonnel::unloaded, this, [&unloaded] { unloaded = true; });
            QString work;
            qsizetype saidBefore = 0;
            const auto closeIfAtWork = [&] {
                if (!work.isEmpty() || !window)
                    return;
                work = workUnderWay(host());
                if (work.isEmpty())
                    return;
                saidBefore = clerk.shown.size();
                clerk.mayGo = true;
                modal::destroyFromOutside(window);
            };
            {
                QTimer watch;
                watch.setInterval(2);
                connect(&watch, &QTimer::timeout, this, [&] {
                    // A button's menu is closed as the windows it opens are.
                    if (QWidget *popup = QApplication::activePopupWidget())
                        popup->close();
                    closeIfAtWork();
                });
                watch.start();
                const formwalk::ClosesWhatOpens closing(own);
                // From the program's loop, as the clerk's click comes.
                bool clicked = false;
                QEventLoop program;
                QTimer::singleShot(0, &program, [&] {
                    clicked = click();
                    program.quit();
                });
                program.exec();
                if (!clicked) {
                    disconnect(ended);
                    continue;
                }
                closeIfAtWork();
                // What the click posted (a command of the main window's) runs while what it opens
                // is closed.
                if (work.isEmpty())
                    QCoreApplication::sendPostedEvents();
                closeIfAtWork();
            }
            if (work.isEmpty()) {
                disconnect(ended);
                // The windows the click opened go.
                for (const QString &opened : host().loadedForms()) {
                    formwalk::KeepingAnswers letGo;
                    letGo.mayGo = true;
                    if (!before.contains(opened))
                        host().unload(opened, ui::UnloadMode::Code);
                }
                continue;
            }
            working << name + QStringLiteral(": ") + work;
            bool hiddenAtWork = false;
            const bool over = QTest::qWaitFor(
                [&] {
                    const bool atWork = !workUnderWay(host()).isEmpty();
                    hiddenAtWork = hiddenAtWork || (atWork && window && !unloaded && !window->isVisible());
                    return unloaded && !atWork && !boxOnView();
                },
                30000);
            disconnect(ended);
            QStringList said = clerk.shown.mid(saidBefore);
            said.removeDuplicates();
            if (!over || !exit.atWork.isEmpty() || hiddenAtWork || said.size() != clerk.shown.size() - saidBefore
                || !host().loadedForms().isEmpty())
                faults << QStringLiteral("%1, closed at %2: the exit began during \"%3\"; main window hidden meanwhile %4; "
                                         "said \"%5\"; the program ended %6")
                              .arg(name, work, exit.atWork)
                              .arg(hiddenAtWork)
                              .arg(clerk.shown.mid(saidBefore).join(QStringLiteral("\" then \"")))
                              .arg(over);
            if (window && !unloaded) {
                // Whatever keeps it, the walk ends the program.
                host().unloadAll();
                QMetaObject::invokeMethod(window, "closeByProgram");
            }
            return true;
        }
        return false;
    }

    // An entry typed by the clerk into the first row of a grid of `form`: the grid's editor that the
    // first key opens, in the first column that opens one and takes the entry. Null where no grid
    // takes it.
    struct GridEntry {
        QPointer<QTableView> grid;
        QPersistentModelIndex cell;
        QPointer<QLineEdit> editor;
        QString loaded; // the cell's text before
        QString typed;  // what the editor holds after the keys

        // What the clerk sees of his entry now: the open editor's text, else the cell's.
        QString shown() const
        {
            if (editor && editor->isVisible())
                return editor->text();
            return cell.isValid() ? cell.data().toString() : QString();
        }
    };

    static GridEntry typeIntoGrid(ui::Form *form, const QString &entry)
    {
        const formwalk::ClosesWhatOpens closing(form->frame()->window());
        const QPointer<ui::Form> alive(form);
        for (QTableView *view : form->findChildren<QTableView *>()) {
            const QPointer<QTableView> grid(view);
            for (int column = 0; alive && grid && grid->model() && column < grid->model()->columnCount(); ++column) {
                if (!grid->isVisible() || !grid->isEnabled() || grid->isColumnHidden(column)
                    || grid->model()->rowCount() == 0)
                    break;
                const QModelIndex cell = grid->model()->index(0, column);
                if (!(grid->model()->flags(cell) & Qt::ItemIsEnabled))
                    continue;
                const QString loaded = cell.data().toString();
                QHash<const QLineEdit *, QString> before;
                for (const QLineEdit *box : form->findChildren<QLineEdit *>())
                    before.insert(box, box->isVisible() ? box->text() : QString());
                grid->setCurrentIndex(cell);
                grid->setFocus();
                QTest::keyClicks(grid, entry.left(1));
                // The editor the key opened over the cell (the grid's own, or the form's).
                QLineEdit *editor = nullptr;
                for (QLineEdit *box : alive && grid ? form->findChildren<QLineEdit *>() : QList<QLineEdit *>()) {
                    if (box->isVisible() && box->text() != before.value(box)
                        && box->text().contains(entry.left(1), Qt::CaseInsensitive))
                        editor = box;
                }
                if (!editor)
                    continue;
                QTest::keyClicks(editor, entry.mid(1));
                return {grid, QPersistentModelIndex(grid->model()->index(0, column)), editor, loaded, editor->text()};
            }
        }
        return {};
    }

    // With the form `name` on view and `entry` typed into a grid of it, left in the grid's editor:
    // where the program's exit refuses (a question the clerk answers No to, or a message that
    // refuses the entry), the main window closed from outside shows each box once and the program
    // runs on with the form and the entry; once the clerk has put the cell back and lets the form
    // go, a close from outside ends it. Where the exit lets the form go without a word, its own
    // close box must not refuse the same entry (`again` types it anew into a fresh form): the exit
    // would drop what the close box keeps. What went wrong, in `faults`; the refusals seen, in
    // `refusing`. True when the program ended.
    bool gridEntryAtTheExit(const QString &name, ui::Form *form, const QString &entry, QStringList &refusing,
                            QStringList &faults, const std::function<ui::Form *()> &again)
    {
        if (!form || !form->frame() || !form->frame()->isVisible())
            return false;
        QPointer<ui::Form> alive(form);
        GridEntry typed = typeIntoGrid(form, entry);
        if (!typed.editor)
            return false;
        QStringList said;
        bool entryRefused = false; // a message refused the entry itself (not a question)
        {
            formwalk::KeepingAnswers probe;
            const bool kept = !host().unload(name, ui::UnloadMode::AllForms) && host().isLoaded(name);
            said = probe.shown;
            entryRefused = probe.shown.size() > probe.questions.size();
            if (!kept) {
                if (!said.isEmpty())
                    return false;
                // Let go without a word: the close box is asked of the same entry in a fresh form.
                ui::Form *fresh = again ? again() : nullptr;
                if (!fresh)
                    return false;
                const GridEntry retyped = typeIntoGrid(fresh, entry);
                if (!retyped.editor)
                    return false;
                formwalk::KeepingAnswers closeBox;
                const bool keptByBox = !host().unload(name, ui::UnloadMode::ControlBox) && host().isLoaded(name);
                if (keptByBox)
                    faults << QStringLiteral("%1: \"%2\" typed in %3 is dropped by the exit without a word, "
                                             "but its close box keeps it (\"%4\")")
                                  .arg(name, entry, retyped.editor->objectName(), closeBox.shown.join(u' '));
                closeBox.mayGo = true;
                if (host().isLoaded(name))
                    host().unload(name, ui::UnloadMode::Code);
                return false;
            }
        }
        const QString kind = said.isEmpty() ? QStringLiteral("refused without a box") : said.join(QStringLiteral(" / "));
        refusing << QStringLiteral("%1 [\"%2\"]: %3").arg(name, entry, kind);
        // What the clerk's entry is now. Where the exit refused the entry itself (a message, not a
        // question), the form may have put its cell back: what it holds then is what stays.
        const bool editorWasOpen = typed.editor && typed.editor->isVisible();
        const QString entered = typed.shown();
        const QString cellEntered = typed.cell.isValid() ? typed.cell.data().toString() : QString();
        const auto entryKept = [&] {
            if (!entryRefused || (editorWasOpen && typed.editor && typed.editor->isVisible()))
                return sameEntry(typed.shown(), entered);
            return typed.cell.isValid() && sameEntry(typed.cell.data().toString(), cellEntered);
        };

        const RealBoxes realBoxes;
        QPointer<frmMainMDIPersonnel> window(m_window.get());
        bool unloaded = false;
        connect(window, &frmMainMDIPersonnel::unloaded, this, [&unloaded] { unloaded = true; });
        {
            const auto [boxes, back] = closedFromOutside(window, keepingAnswer, false, unloaded);
            QStringList once = boxes;
            once.removeDuplicates();
            if (!back || once.size() != boxes.size() || !alive || !host().isLoaded(name) || unloaded || !entryKept())
                faults << QStringLiteral("%1, \"%2\" kept: said \"%3\"; main window back %4, form kept %5, program "
                                         "ended %6, the entry \"%7\" now \"%8\"")
                              .arg(name, entry, boxes.join(QStringLiteral("\" then \"")))
                              .arg(back).arg(alive && host().isLoaded(name)).arg(unloaded)
                              .arg(entered, typed.shown());
        }
        if (!alive || !window)
            return true;
        // The clerk puts the cell back as it was, and lets the form go.
        if (typed.editor && typed.editor->isVisible())
            typed.editor->setText(typed.loaded);
        else if (typed.grid && typed.cell.isValid())
            typed.grid->model()->setData(typed.cell, typed.loaded);
        {
            const auto [boxes, ended] = closedFromOutside(window, goingAnswer, true, unloaded);
            QStringList once = boxes;
            once.removeDuplicates();
            if (!ended || once.size() != boxes.size() || !host().loadedForms().isEmpty())
                faults << QStringLiteral("%1, \"%2\" let go: said \"%3\"; the program ended %4")
                              .arg(name, entry, boxes.join(QStringLiteral("\" then \"")))
                              .arg(ended);
            if (!unloaded && window) {
                formwalk::KeepingAnswers letGo;
                letGo.mayGo = true;
                host().unloadAll();
                QMetaObject::invokeMethod(window, "closeByProgram");
            }
        }
        return true;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        mainwindow::prepare();
        ui::installWindowsInView();
    }

    void cleanup()
    {
        mainwindow::close(m_window, m_lookup, m_db);
    }

    // Every registered form that asks before it leaves with a change unsaved: the main window closed
    // from outside puts its question once, and the clerk's answer is the answer to the close.
    void everyLeaveQuestionAskedOnceAtACloseFromOutside()
    {
        QVERIFY(startProgram());
        QStringList asking;
        QStringList faults;
        for (const QString &name : host().registeredForms()) {
            bool asks = false;
            // What the forms say as they open is answered as the walk of the windows answers it.
            formwalk::KeepingAnswers answers;
            openForm(name, [&](ui::Form *form) { asks = leaveQuestionOnce(name, form, faults); });
            if (asks) {
                asking << name;
                QVERIFY2(startAgain(), qPrintable(name));
            } else if (host().isLoaded(name)) {
                answers.mayGo = true;
                host().unload(name, ui::UnloadMode::Code);
            }
        }
        qInfo().noquote() << "Forms that ask before they leave: " + asking.join(QStringLiteral(", "));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The walk reaches the questions at all.
        for (const QString &known : {QStringLiteral("frmProjectedTaxSettings"), QStringLiteral("frmPayrollDataEntry")})
            QVERIFY2(asking.contains(known), qPrintable(known));
    }

    // Every registered form at its work, started as the clerk starts it (the lists' first rows and
    // the buttons, clicked in turn): the main window closed from outside while the work is under
    // way waits for its end, on view with the form, and the program then ends as by its exit.
    void everyWorkUnderWayWaitedForAtACloseFromOutside()
    {
        QVERIFY(startProgram());
        // The program's own pick lists: the clerk closes those a click opens.
        gPayrollBuild = std::make_unique<clsPayrollBuild>();
        QStringList working;
        QStringList faults;
        for (const QString &name : host().registeredForms()) {
            bool closed = false;
            {
                formwalk::KeepingAnswers clerk;
                openForm(name, [&](ui::Form *form) { closed = closeAtWork(name, form, clerk, working, faults); });
                clerk.mayGo = true;
                if (!closed && m_window->isVisible())
                    host().unloadAll();
            }
            if (closed || !m_window->isVisible()) {
                QVERIFY2(startAgain(), qPrintable(name));
                gPayrollBuild = std::make_unique<clsPayrollBuild>();
            }
        }
        qInfo().noquote() << "Work under way at a close from outside:\n  " + working.join(QStringLiteral("\n  "));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The walk reaches the work at all: a run of the ticked employees.
        QVERIFY2(!working.filter(QStringLiteral("frmProcessPayrollIndividual")).isEmpty(), qPrintable(working.join(u'\n')));
    }

    // Every registered form with an entry left in a grid's editor, a figure and an entry that is
    // no figure: what the program's exit refuses (a question, a refusal of the entry) is shown once
    // at a close from outside, and the program runs on with the entry; put back, the close ends it.
    void everyGridEntryRefusalShownOnceAtACloseFromOutside()
    {
        QVERIFY(startProgram());
        QStringList refusing;
        QStringList faults;
        for (const QString &name : host().registeredForms()) {
            for (const QString &entry : {QStringLiteral("1"), QStringLiteral("X")}) {
                bool ended = false;
                formwalk::KeepingAnswers answers;
                const auto again = [&]() -> ui::Form * {
                    if (host().kindOf(name) == ui::FormKind::Dialog)
                        return nullptr; // a dialog's show is over once it has gone
                    host().properties(name).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
                    host().properties(name).set(QStringLiteral("ModeKey"), m_empnum);
                    return host().show(name);
                };
                openForm(name, [&](ui::Form *form) { ended = gridEntryAtTheExit(name, form, entry, refusing, faults, again); });
                if (ended || !m_window->isVisible()) {
                    QVERIFY2(startAgain(), qPrintable(name));
                } else {
                    answers.mayGo = true;
                    host().unloadAll();
                }
            }
        }
        qInfo().noquote() << "Grid entries the exit refuses:\n  " + refusing.join(QStringLiteral("\n  "));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
        // The walk reaches a refusal of the entry itself, not only questions.
        QVERIFY2(!refusing.filter(QStringLiteral("is not a valid amount")).isEmpty(), qPrintable(refusing.join(u'\n')));
    }

    void theMainWindowClosedFromOutsideUnderAWindowsWait_data()
    {
        QTest::addColumn<Case>("c");
        const auto yes = QMessageBox::Yes;
        const auto no = QMessageBox::No;
        QTest::newRow("the report dialog's refusal of a half not processed")
            << Case{QStringLiteral("keyCertification"), QStringLiteral("frmReportOption"), false,
                    QStringLiteral("Please process your data first before viewing reports."), QMessageBox::Ok};
        for (const auto answer : {yes, no}) {
            const QString said = answer == yes ? QStringLiteral("Yes") : QStringLiteral("No");
            QTest::newRow(qPrintable(QStringLiteral("the projected tax's question answered ") + said))
                << Case{QStringLiteral("keyProcessTax"), QStringLiteral("frmProjectedTaxSettings"), false,
                        QStringLiteral("Do you want to discard your changes?"), answer};
            QTest::newRow(qPrintable(QStringLiteral("the processed data's question answered ") + said))
                << Case{QStringLiteral("keyViewProcessedIndividual"), QStringLiteral("frmViewProcessedData"), true,
                        QStringLiteral("Record is not yet saved. Do you wish to continue?"), answer};
        }
        QTest::newRow("a payroll run under way")
            << Case{QStringLiteral("keyProcessPayroll"), QStringLiteral("frmProcessPayroll"), false, QString(),
                    QMessageBox::Ok};
        QTest::newRow("the payroll run's last message")
            << Case{QStringLiteral("keyProcessPayroll"), QStringLiteral("frmProcessPayroll"), false,
                    QStringLiteral("Processing is done."), QMessageBox::Ok};
    }

    void theMainWindowClosedFromOutsideUnderAWindowsWait()
    {
        QFETCH(Case, c);
        m_db = openDemoSession(12, kToday);
        if (c.processed)
            QVERIFY(processOpenHalf() > 0);
        m_empnum = d().query(QStringLiteral("SELECT MIN(Empnum) FROM tbpDataMonth WHERE PayrollDate = ?"), {kHalf},
                             {db::col("e")})
                       .text(0, 0);
        QVERIFY(mainwindow::show(m_window, m_lookup));
        if (c.processed)
            m_lookup->member(QStringLiteral("objEmployee")).pick(m_empnum);
        // The leave question is the real box from here on.
        const RealBoxes realBoxes;
        QPointer<frmMainMDIPersonnel> window(m_window.get());
        bool unloaded = false;
        connect(window, &frmMainMDIPersonnel::unloaded, this, [&unloaded] { unloaded = true; });

        Clerk clerk(c);
        bool gone = false;
        const auto closeFromOutside = [window, &gone] {
            if (gone || !window)
                return;
            gone = true;
            modal::destroyFromOutside(window);
        };
        // The window that waits, as it stood when the main window went and when its wait ended.
        QPointer<ui::Form> waiting;
        bool wholeAtTheAnswer = false;
        clerk.atBox = [&] {
            waiting = host().form(c.form);
            QTimer::singleShot(20, qApp, closeFromOutside);
        };
        clerk.beforeAnswer = [&] { wholeAtTheAnswer = waiting && waiting->frame(); };

        modal::whenReady(
            [&] {
                const ui::Form *f = window ? host().form(c.form) : nullptr;
                return f && f->frame() && f->frame()->isVisible();
            },
            [&] {
                ui::Form *form = host().form(c.form);
                if (c.closeAt.isEmpty()) {
                    // Once the run has read its first employees: the main window goes between two
                    // of its steps.
                    auto *progress = form->findChild<QProgressBar *>(QStringLiteral("prbProcess"));
                    QVERIFY(progress);
                    auto once = std::make_shared<QMetaObject::Connection>();
                    *once = connect(progress, &QProgressBar::valueChanged, this, [&, once](int value) {
                        if (value <= 0)
                            return;
                        disconnect(*once);
                        waiting = host().form(c.form);
                        closeFromOutside();
                    });
                }
                actIn(c, form);
            });
        // The program's own loop: the command and the windows it opens run from it.
        QEventLoop program;
        QTimer::singleShot(0, this, [&] { m_window->dispatcher().dispatch(c.command); });

        // Over once the program has ended as by its exit and nothing waits. Where the clerk kept his
        // change, once the main window is back with the window open and no box on view: what the
        // clerk sees then is taken, and the window is let go so that the command returns.
        struct Kept {
            bool seen = false;
            bool mainWindowBack = false;
            bool formLoaded = false;
            bool programUnloaded = false;
            qsizetype asked = 0; // the window's question put so far
        } kept;
        QElapsedTimer since;
        since.start();
        QTimer settle;
        settle.setInterval(20);
        connect(&settle, &QTimer::timeout, &program, [&] {
            const auto *modal = QApplication::activeModalWidget();
            const bool boxOnView = qobject_cast<const QMessageBox *>(modal) != nullptr;
            if (since.elapsed() > 15000) {
                // Stuck: whatever waits is closed, so that the test reports instead of hanging.
                clerk.yesToAll = true;
                if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                    dialog->reject();
                if (window && host().isLoaded(c.form))
                    host().unload(c.form, ui::UnloadMode::Code);
                if (!QApplication::activeModalWidget())
                    program.quit();
                return;
            }
            if (!gone || since.elapsed() < 300 || boxOnView)
                return;
            // (The exit the close from outside waited for has had its time.)
            if (c.answer == QMessageBox::No && !kept.seen && window && window->isVisible()
                && clerk.lastAnswer.isValid() && clerk.lastAnswer.elapsed() > 500) {
                kept.seen = true;
                kept.mainWindowBack = window->isVisible() && window->internalWinId();
                kept.formLoaded = host().isLoaded(c.form);
                kept.programUnloaded = unloaded;
                kept.asked = clerk.asked.count(c.closeAt);
                clerk.yesToAll = true;
                host().unload(c.form, ui::UnloadMode::Code);
                return;
            }
            if (!modal && (unloaded || kept.seen))
                program.quit();
        });
        settle.start();
        program.exec();
        settle.stop();
        QTest::qWait(100);

        QVERIFY2(gone, qPrintable(clerk.asked.join(u'\n')));
        QVERIFY2(clerk.boxesAtOnce <= 1, qPrintable(clerk.asked.join(u'\n')));
        QVERIFY(!QApplication::activeModalWidget());
        if (!c.closeAt.isEmpty()) {
            // The window that waited was whole until its box was answered, and its box was put
            // once: the clerk's answer to it was his answer to the close too.
            QVERIFY2(wholeAtTheAnswer, qPrintable(c.form));
            const qsizetype asked = kept.seen ? kept.asked : clerk.asked.count(c.closeAt);
            QVERIFY2(asked == 1, qPrintable(clerk.asked.join(u'\n')));
        }
        QVERIFY(window);
        if (c.answer == QMessageBox::No) {
            // The clerk kept his change: the program runs on, its main window back, the window open.
            QVERIFY(kept.seen);
            QVERIFY(kept.mainWindowBack);
            QVERIFY(kept.formLoaded);
            QVERIFY(!kept.programUnloaded);
            QVERIFY(!clerk.asked.contains(QStringLiteral("Are you sure you want to exit?")));
            return;
        }
        // The program ended as by its exit command: no question of its own, every window unloaded.
        QVERIFY(unloaded);
        QVERIFY(!window->isVisible());
        QVERIFY(host().loadedForms().isEmpty());
        QTRY_VERIFY(!waiting);
        QVERIFY(!clerk.asked.contains(QStringLiteral("Are you sure you want to exit?")));
        if (c.form == u"frmProcessPayroll") {
            // The run either went through whole (its last message said so) or left the half as
            // it was, and said so: never dropped without a word.
            const auto [flag, lines] = processedHalf();
            if (clerk.asked.contains(QStringLiteral("Processing is done."))) {
                QVERIFY(flag == 1 && lines > 0);
            } else {
                QVERIFY2(clerk.asked.contains(QStringLiteral("Processing has been cancelled.")),
                         qPrintable(clerk.asked.join(u'\n')));
                QVERIFY(flag == 0 && lines == 0);
            }
        }
    }
};

QTEST_MAIN(ClosedFromOutsideDbTest)
#include "closedfromoutside_dbtest.moc"
