// Every window of the program that asks before it closes keeps its window and the clerk's change
// when it is closed from outside (xdotool's windowclose destroys its native window) and the clerk
// answers No: a dialog form its own, an inner window through the main window it stands in, an
// asking dialog its own. The windows are every form the main window registers and every asking
// dialog (ui::askingDialogs()); each is changed by the clerk's keys in the first of its boxes (or
// check boxes) that takes them and makes it ask.

#include "database/procedures/registerall.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/askingdialog.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowsinview.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/formwalk.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <QTimer>


namespace {


// The row of a grid that a digit was typed into.
const char *const kTypedRow = "askingWindowsTypedRow";

// The boxes of `form` (a form, a dialog) the clerk can type into or tick, in the order it made them.
QList<QWidget *> changeableBoxes(QWidget *form)
{
    QList<QWidget *> boxes;
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(form) || !w->isEnabled())
            continue;
        if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // A spin box's or a list's own line is not the clerk's box.
            if (!edit->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(edit->parentWidget())
                && !qobject_cast<QComboBox *>(edit->parentWidget()))
                boxes << edit;
        } else if (qobject_cast<QCheckBox *>(w)) {
            boxes << w;
        } else if (auto *grid = qobject_cast<QTableView *>(w); grid && grid->model() && grid->model()->rowCount() > 0
                                                               && grid->focusPolicy() != Qt::NoFocus) {
            boxes << grid;
        }
    }
    return boxes;
}

// What the box shows.
QString shownIn(const QWidget *box)
{
    if (const auto *edit = qobject_cast<const QLineEdit *>(box))
        return edit->text();
    if (const auto *tick = qobject_cast<const QCheckBox *>(box))
        return tick->isChecked() ? QStringLiteral("ticked") : QStringLiteral("unticked");
    if (const auto *grid = qobject_cast<const QTableView *>(box)) {
        // The texts of the row typed into.
        QStringList texts;
        const int row = grid->property(kTypedRow).toInt();
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            texts << grid->model()->index(row, c).data().toString();
        return texts.join(u'|');
    }
    return {};
}

// A change of the clerk's keys in the box: a digit typed at its end (into a grid's current cell),
// or the tick turned. False when the box took nothing.
bool change(QWidget *box)
{
    if (auto *grid = qobject_cast<QTableView *>(box)) {
        if (!grid->currentIndex().isValid())
            grid->setCurrentIndex(grid->model()->index(0, 0));
        grid->setProperty(kTypedRow, grid->currentIndex().row());
    }
    const QString before = shownIn(box);
    box->setFocus();
    if (auto *edit = qobject_cast<QLineEdit *>(box)) {
        edit->end(false);
        QTest::keyClicks(edit, QStringLiteral("7"));
    } else if (auto *grid = qobject_cast<QTableView *>(box)) {
        // A digit typed into the current cell (the first row's first where none is current), and
        // Enter where the typing went (the grid's own edit box).
        // A window the keys open (Enter on a list opens its row) is closed again: only the typing
        // counts here.
        {
            const formwalk::ClosesWhatOpens closing(grid->window());
            QTest::keyClicks(grid, QStringLiteral("7"));
            QWidget *typing = QApplication::focusWidget();
            QTest::keyClick(typing ? typing : grid, Qt::Key_Return);
        }
    } else {
        QTest::keyClick(box, Qt::Key_Space);
    }
    return box && shownIn(box) != before;
}

} // namespace

class AskingWindowsTest : public formwalk::WalkTest {
    Q_OBJECT

    QStringList m_asking; // "frmCompanySetup: File has not been saved. Do you wish to exit?"

    // Opens `name` in `window`, changes its box `index` and closes it from outside, No to every
    // question. True when a question was asked (and then checked); false when the form has no such
    // box, or the change left it closing without a question.
    bool closeChangedFromOutside(formwalk::FormsWindow &window, const QString &name, int index, bool *noMoreBoxes)
    {
        ui::FormHost &host = window.host;
        formwalk::KeepingAnswers answers;
        bool asked = false;
        window.openForm(name, m_employee, [&](ui::Form *form) {
            *noMoreBoxes = true;
            if (!form || !form->frame()->isVisible())
                return;
            const QList<QWidget *> boxes = changeableBoxes(form);
            if (index >= boxes.size())
                return;
            *noMoreBoxes = false;
            QPointer<QWidget> box = boxes.at(index);
            const QString unchanged = shownIn(box);
            if (!change(box))
                return;
            const bool dialog = host.kindOf(name) == ui::FormKind::Dialog;
            QPointer<QWidget> outside = dialog ? form->frame() : static_cast<QWidget *>(&window);
            const WId before = outside->internalWinId();
            QVERIFY(before);
            modal::destroyFromOutside(outside);
            // The window's close runs from the event loop; the question, if any, is answered there.
            QTest::qWait(50);
            QTRY_VERIFY(!answers.questions.isEmpty() || !host.isLoaded(name) || !outside || !outside->isVisible());
            if (answers.questions.isEmpty())
                return;
            asked = true;
            m_asking << name + QStringLiteral(": ") + answers.questions.join(QStringLiteral(" / "));
            const QString where = name + QStringLiteral(", ") + box->objectName() + QStringLiteral(": ")
                                  + answers.questions.constFirst();
            // Kept: loaded, on view in a new native window, the change in its box.
            QVERIFY2(host.isLoaded(name), qPrintable(where));
            QTRY_VERIFY2(outside && outside->isVisible() && outside->internalWinId() != before, qPrintable(where));
            QVERIFY2(form->frame()->isVisibleTo(outside) || form->frame() == outside, qPrintable(where));
            // The change is there still (a figure box shows it formatted once the focus left it).
            QVERIFY2(box && shownIn(box) != unchanged, qPrintable(where));
            // The clerk lets it go: the form unloads.
            answers.mayGo = true;
            QVERIFY2(host.unload(name, ui::UnloadMode::ControlBox), qPrintable(where));
        });
        answers.mayGo = true;
        window.closeForm(name);
        return asked;
    }

    // Opens `dialog`, changes its box `index` and closes it from outside, No (or Cancel) to every
    // question. True when a question was asked (and then checked); false when the dialog has no such
    // box, or the change left it closing without a question.
    bool closeDialogChangedFromOutside(ui::AskingDialog &dialog, int index, bool *noMoreBoxes, const QString &name)
    {
        formwalk::KeepingAnswers answers;
        bool asked = false;
        QTimer::singleShot(0, this, [&] {
            QPointer<ui::AskingDialog> shown(&dialog);
            // However the checks end, the wait on the dialog ends, without a question.
            const auto finish = qScopeGuard([shown] {
                if (shown && shown->isVisible())
                    shown->done(QDialog::Rejected);
            });
            const QList<QWidget *> boxes = changeableBoxes(shown);
            *noMoreBoxes = index >= boxes.size();
            if (*noMoreBoxes)
                return;
            QPointer<QWidget> box = boxes.at(index);
            const QString unchanged = shownIn(box);
            if (!change(box))
                return;
            const WId before = shown->internalWinId();
            QVERIFY(before);
            modal::destroyFromOutside(shown);
            QTest::qWait(50);
            QTRY_VERIFY(!answers.questions.isEmpty() || !shown || !shown->isVisible());
            if (answers.questions.isEmpty())
                return;
            asked = true;
            m_asking << name + QStringLiteral(": ") + answers.questions.join(QStringLiteral(" / "));
            const QString where = name + QStringLiteral(", ") + box->objectName() + QStringLiteral(": ")
                                  + answers.questions.constFirst();
            // Kept: on view in a new native window, still waited on, the change in its box.
            QTRY_VERIFY2(shown && shown->isVisible() && shown->internalWinId() != before, qPrintable(where));
            QCOMPARE(QApplication::activeModalWidget(), shown.data());
            QVERIFY2(box && shownIn(box) != unchanged, qPrintable(where));
        });
        dialog.exec();
        return asked;
    }

private slots:
    void everyAskingWindowKeepsItsChangeWhenClosedFromOutside()
    {
        formwalk::FormsWindow window;
        const QStringList forms = window.showWithForms();
        if (QTest::currentTestFailed())
            return;
        for (const QString &name : forms) {
            // Box after box, until a change makes the window ask.
            bool noMoreBoxes = false;
            for (int index = 0; index < 12 && !noMoreBoxes; ++index) {
                if (closeChangedFromOutside(window, name, index, &noMoreBoxes) || QTest::currentTestFailed())
                    break;
            }
            if (QTest::currentTestFailed())
                return;
        }
        qInfo().noquote() << "Windows that asked:\n  " + m_asking.join(QStringLiteral("\n  "));
        // The windows known to ask are among them (the walk reaches the asking windows at all).
        QVERIFY2(m_asking.filter(QStringLiteral("frmCompanySetup:")).size() == 1, qPrintable(m_asking.join(u'\n')));
    }

    // Every asking dialog of the program, however it is opened (a code table's Edit, the login's
    // user list): each one asks, and keeps its change on No.
    void everyAskingDialogKeepsItsChangeWhenClosedFromOutside()
    {
        QVERIFY(!ui::askingDialogs().empty());
        QStringList walked;
        for (const ui::AskingDialogSample &sample : ui::askingDialogs()) {
            const QString name = QString::fromLatin1(sample.className);
            bool asked = false;
            bool noMoreBoxes = false;
            for (int index = 0; index < 12 && !noMoreBoxes && !asked; ++index) {
                const std::unique_ptr<ui::AskingDialog> dialog = sample.make(m_db->db());
                QVERIFY2(dialog, qPrintable(name));
                asked = closeDialogChangedFromOutside(*dialog, index, &noMoreBoxes, name);
                if (QTest::currentTestFailed())
                    return;
            }
            QVERIFY2(asked, qPrintable(name + QStringLiteral(" asked nothing")));
            walked << name;
        }
        qInfo().noquote() << "Asking dialogs: " + walked.join(QStringLiteral(", "));
        // The dialogs known to ask are among them (their samples are in the program).
        QVERIFY2(walked.contains(QStringLiteral("CodeEditDialog")) && walked.contains(QStringLiteral("UserListDialog")),
                 qPrintable(walked.join(u',')));
    }
};

QTEST_MAIN(AskingWindowsTest)
#include "askingwindows_dbtest.moc"
