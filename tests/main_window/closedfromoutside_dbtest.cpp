// The program's main window closed from outside (its native window destroyed, as the window
// manager, the end of the session or xdotool's windowclose does) while a real window of the demo
// hospital waits on something of its own: the report dialog's refusal over a half not processed, the
// projected tax settings' and the processed data's questions before they close (answered Yes and
// No), a payroll run under way and the run's last message. The window that waits is never destroyed
// under its box or its run, no second question is put over the first, and the program then ends as
// its exit command ends it, or runs on where the clerk keeps his change.

#include "database/procedures/registerall.h"
#include "main_window/frmmainmdipersonnel.h"
#include "platform/db/db.h"
#include "platform/ui/form.h"
#include "platform/ui/formhost.h"
#include "platform/ui/icons.h"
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
#include <QPushButton>
#include <QTimer>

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
            modal::MessageBoxAnswers no(keepingAnswer);
            modal::destroyFromOutside(window);
            const bool back = QTest::qWaitFor([&] { return window && window->isVisible() && window->internalWinId()
                                                         && !no.shown().isEmpty() && !boxOnView(); },
                                              5000);
            QTest::qWait(300); // room for a second question, were one put
            if (!back || no.shown().size() != 1 || !alive || !host().isLoaded(name) || unloaded)
                faults << QStringLiteral("%1, answered No: asked \"%2\"; main window back %3, form kept %4, program ended %5")
                              .arg(name, no.shown().join(QStringLiteral("\" then \"")))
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
            modal::MessageBoxAnswers yes(goingAnswer);
            modal::destroyFromOutside(window);
            const bool ended = QTest::qWaitFor([&] { return unloaded && !boxOnView(); }, 5000);
            if (!ended || yes.shown().size() != 1 || !window || window->isVisible() || !host().loadedForms().isEmpty()
                || yes.shown().contains(QStringLiteral("Are you sure you want to exit?")))
                faults << QStringLiteral("%1, answered Yes: asked \"%2\"; the program ended %3")
                              .arg(name, yes.shown().join(QStringLiteral("\" then \""))).arg(ended);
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
        m_db = openDemoSession(12, kToday);
        m_empnum = d().query(QStringLiteral("SELECT MIN(Empnum) FROM tbpDataMonth WHERE PayrollDate = ?"), {kHalf},
                             {db::col("e")})
                       .text(0, 0);
        QVERIFY(mainwindow::show(m_window, m_lookup));
        QStringList asking;
        QStringList faults;
        for (const QString &name : host().registeredForms()) {
            bool asks = false;
            // What the forms say as they open is answered as the walk of the windows answers it.
            formwalk::KeepingAnswers answers;
            openForm(name, [&](ui::Form *form) { asks = leaveQuestionOnce(name, form, faults); });
            if (asks) {
                asking << name;
                // The program has ended: once it has let its session's parts go (after its
                // windows), the clerk starts it again.
                m_window.reset();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QVERIFY2(QTest::qWaitFor([] { return !gPayrollBuild; }, 5000), qPrintable(name));
                gPayrollSetup->PayrollSetup();
                gCompanySetup->RefreshCompany();
                QVERIFY(mainwindow::show(m_window, m_lookup));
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
