// The hierarchy editor's code box: an in-place box over the CODE cell of the current row, which
// follows the row the keys move to and turns a typed apostrophe into a back-quote.

#include "payroll_run/frmnegativenetpayhierarchy.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/recordingcalls.h"

#include "platform/ui/formhost.h"

#include <QtTest>

#include <QLineEdit>
#include <QMdiArea>
#include <QTableWidget>

class FrmNegativeNetPayHierarchyTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    RecordingCalls *m_calls = nullptr;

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

    // Insert opens an empty row in the middle; saved as it stands, the codes are stored as 1 to 3
    // and the grid shows what was stored (the database answers the read after the save with the
    // rows the save wrote): no empty row between them, the positions of the save.
    void saveShowsWhatWasStored()
    {
        QStringList grid;
        QStringList stored;
        FakeMessages messages;
        messages.expect(QStringLiteral("Data has been successfully saved."), ui::vbInformation, QStringLiteral(" Message"));
        modal::showModalWith(*m_host, QStringLiteral("frmNegativeNetPayHierarchy"), [&](ui::Form *form) {
            auto *table = form->findChild<QTableWidget *>(QStringLiteral("mshList"));
            auto *box = form->findChild<QLineEdit *>(QStringLiteral("txtEntry"));
            QTest::keyClick(box, Qt::Key_Down);
            QTest::keyClick(box, Qt::Key_Insert);
            QCOMPARE(table->rowCount(), 5);
            m_calls->clearLog();
            qobject_cast<frmNegativeNetPayHierarchy *>(form)->cmdSave_Click();
            for (const RecordingCalls::Call &c : m_calls->callsOf(QStringLiteral("sp_Payroll_SaveNegativeNetpayHierarchy")))
                stored << c.args.value(1).toString() + u' ' + c.args.value(0).toString();
            QCOMPARE(m_calls->callsOf(QStringLiteral("sp_Payroll_GetNegativeNetpayHierarchy")).size(), 1);
            for (int r = 0; r < table->rowCount(); ++r)
                grid << (table->item(r, 0)->text() + u' ' + table->item(r, 1)->text()).trimmed();
        });
        QCOMPARE(stored.join(QStringLiteral("; ")), QStringLiteral("1 404; 2 607; 3 601"));
        QCOMPARE(grid.mid(0, 3), stored);
        QCOMPARE(grid.size(), 4);
        QVERIFY(grid.at(3).isEmpty() || grid.at(3) == u"4");
    }
};

QTEST_MAIN(FrmNegativeNetPayHierarchyTest)
#include "frmnegativenetpayhierarchy_test.moc"
