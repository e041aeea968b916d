// The hierarchy editor's code box: an in-place box over the CODE cell of the current row, which
// follows the row the keys move to and turns a typed apostrophe into a back-quote; a click outside
// CODE selects the row for Delete; the keyboard alone moves a code and reaches Save.

#include "payroll_run/frmnegativenetpayhierarchy.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/recordingcalls.h"

#include "platform/ui/formhost.h"

#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QTableWidget>

class FrmNegativeNetPayHierarchyTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    RecordingCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;

    // The codes of the grid's rows, in order ("" for the empty last row).
    static QStringList codes(const QTableWidget *grid)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << (grid->item(r, 1) ? grid->item(r, 1)->text() : QString());
        return out;
    }
    // A key as the keyboard sends it: to the control that has the focus.
    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

private slots:
    void init()
    {
        resetSessionState();
        m_calls = new RecordingCalls;
        m_calls->script(QStringLiteral("sp_Payroll_GetNegativeNetpayHierarchy"),
                        db::Rowset({{QStringLiteral("Position")}, {QStringLiteral("Code")}, {QStringLiteral("Particulars")}},
                                   {{1, QStringLiteral("404"), QStringLiteral("Canteen")},
                                    {2, QStringLiteral("607"), QStringLiteral("Cooperative loan")},
                                    {3, QStringLiteral("601"), QStringLiteral("Salary loan")}}));
        m_lookup = std::make_unique<FakeLookup>();
        m_lookup->member(QStringLiteral("objBuildPayroll")).addItem(QStringLiteral("404"), QStringLiteral("Canteen"));
        gPayrollBuild = m_lookup->makeBuild();
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmNegativeNetPayHierarchy::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gPayrollBuild.reset();
        m_lookup.reset();
    }

    void codeBoxOverTheCodeCell()
    {
        modal::showModalWith(*m_host, QStringLiteral("frmNegativeNetPayHierarchy"), [&](ui::Form *form) {
            auto *grid = form->findChild<QTableWidget *>(QStringLiteral("mshList"));
            auto *box = form->findChild<QLineEdit *>(QStringLiteral("txtEntry"));
            QVERIFY(grid && box);
            QCOMPARE(box->parentWidget(), grid->viewport());
            auto overCell = [&](int row) {
                QTRY_VERIFY(box->isVisible());
                QCOMPARE(box->geometry(), grid->visualRect(grid->model()->index(row, 1)));
            };
            overCell(0);
            QCOMPARE(box->text(), QStringLiteral("404"));
            QTest::keyClick(box, Qt::Key_Down);
            overCell(1);
            QCOMPARE(box->text(), QStringLiteral("607"));
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Up);
            overCell(1);
            box->clear();
            QTest::keyClicks(box, QStringLiteral("A'B"));
            QCOMPARE(box->text(), QStringLiteral("A`B"));
        });
    }

    // A click on a row's NO. or PARTICULARS cell selects the row with the code box hidden, and Delete
    // then removes it (the rows below move up, renumbered); a click on CODE opens the box, where
    // Delete only erases the typed text.
    void clickOutsideCodeSelectsTheRowForDelete_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("boxOpen");
        QTest::addColumn<QStringList>("after");
        QTest::newRow("NO.") << 0 << false << QStringList{"404", "601", ""};
        QTest::newRow("PARTICULARS") << 2 << false << QStringList{"404", "601", ""};
        QTest::newRow("CODE") << 1 << true << QStringList{"404", "607", "601", ""};
    }
    void clickOutsideCodeSelectsTheRowForDelete()
    {
        QFETCH(int, column);
        QFETCH(bool, boxOpen);
        QFETCH(QStringList, after);
        modal::showModalWith(*m_host, QStringLiteral("frmNegativeNetPayHierarchy"), [&](ui::Form *form) {
            auto *grid = form->findChild<QTableWidget *>(QStringLiteral("mshList"));
            auto *box = form->findChild<QLineEdit *>(QStringLiteral("txtEntry"));
            QTRY_VERIFY(box->hasFocus());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(1, column)).center());
            QCOMPARE(box->isVisible(), boxOpen);
            QTRY_VERIFY(boxOpen ? box->hasFocus() : grid->hasFocus());
            QVERIFY(grid->selectionModel()->isRowSelected(1, {}));
            press(Qt::Key_Delete);
            QCOMPARE(codes(grid), after);
            if (boxOpen) {
                QCOMPARE(box->text(), QString());
            } else {
                QCOMPARE(grid->item(1, 0)->text(), QStringLiteral("2"));
                QCOMPARE(grid->item(1, 2)->text(), QStringLiteral("Salary loan"));
            }
            // Esc: the discard question (a deleted row is a change), answered Yes.
            FakeMessages messages;
            if (!boxOpen)
                messages.expect(QStringLiteral("Do you want to discard your changes?"), ui::vbYesNo + ui::vbQuestion,
                                QStringLiteral(" Message"), ui::vbYes);
            form->unloadForm();
        });
    }

    // The keyboard alone: Shift+Tab from the code box to the grid, Delete there, Insert and a code
    // typed with Enter move the code; an Alt letter types nothing; Tab reaches Save, which Space
    // presses; what is stored is the order shown.
    void keyboardAloneMovesACodeAndSaves()
    {
        QStringList stored;
        FakeMessages messages;
        modal::showModalWith(*m_host, QStringLiteral("frmNegativeNetPayHierarchy"), [&](ui::Form *form) {
            auto *grid = form->findChild<QTableWidget *>(QStringLiteral("mshList"));
            auto *box = form->findChild<QLineEdit *>(QStringLiteral("txtEntry"));
            auto *save = form->findChild<QPushButton *>(QStringLiteral("cmdFileValue_0"));
            QTRY_VERIFY(box->hasFocus());
            press(Qt::Key_Backtab, Qt::ShiftModifier);
            QTRY_VERIFY(grid->hasFocus());
            QVERIFY(!box->isVisible());
            press(Qt::Key_Delete);
            QCOMPARE(codes(grid), (QStringList{"607", "601", ""}));
            press(Qt::Key_Down);
            press(Qt::Key_Insert);
            QTRY_VERIFY(box->hasFocus());
            QCOMPARE(codes(grid), (QStringList{"607", "", "601", ""}));
            QTest::keyClicks(box, QStringLiteral("404"));
            press(Qt::Key_Return);
            QCOMPARE(codes(grid), (QStringList{"607", "404", "601", ""}));
            QTRY_VERIFY(box->hasFocus());
            QCOMPARE(box->text(), QStringLiteral("601"));
            press(Qt::Key_S, Qt::AltModifier);
            QCOMPARE(box->text(), QStringLiteral("601"));
            press(Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), save);
            m_calls->clearLog();
            messages.expect(QStringLiteral("Data has been successfully saved."), ui::vbInformation, QStringLiteral(" Message"));
            press(Qt::Key_Space);
            QTRY_COMPARE(messages.pending(), 0);
            for (const RecordingCalls::Call &c : m_calls->callsOf(QStringLiteral("sp_Payroll_SaveNegativeNetpayHierarchy")))
                stored << c.args.value(1).toString() + u' ' + c.args.value(0).toString();
        });
        QCOMPARE(stored.join(QStringLiteral("; ")), QStringLiteral("1 607; 2 404; 3 601"));
    }
};

QTEST_MAIN(FrmNegativeNetPayHierarchyTest)
#include "frmnegativenetpayhierarchy_test.moc"
