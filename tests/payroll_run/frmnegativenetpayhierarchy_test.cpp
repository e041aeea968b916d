// The hierarchy editor's code box: an in-place box over the CODE cell of the current row, which
// follows the row the keys move to and turns a typed apostrophe into a back-quote.

#include "payroll_run/frmnegativenetpayhierarchy.h"
#include "session/sessionstate.h"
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
};

QTEST_MAIN(FrmNegativeNetPayHierarchyTest)
#include "frmnegativenetpayhierarchy_test.moc"
