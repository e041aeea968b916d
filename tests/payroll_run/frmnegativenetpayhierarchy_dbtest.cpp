// The hierarchy editor on the real databases: after a save the grid shows the hierarchy as it was
// stored, read back through the window's own load, not what the window held before the save.

#include "database/procedures/registerall.h"
#include "payroll_run/frmnegativenetpayhierarchy.h"
#include "platform/db/db.h"
#include "platform/ui/formhost.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTableWidget>

class FrmNegativeNetPayHierarchyDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    static void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), modifiers);
    }

    // The stored hierarchy as "position code particulars", the particulars from the code catalogue.
    QStringList stored()
    {
        const db::Rowset r = m_db->db().query(
            "SELECT h.Position, h.Code, COALESCE(b.Description, '') FROM tbpNegativeNetpayHierarchy h "
            "LEFT JOIN tbpBuildPayroll b ON b.Code = h.Code ORDER BY h.Position",
            {}, {{"Position", db::ColumnType::Integer}, {"Code", db::ColumnType::Text}, {"Particulars", db::ColumnType::Text}});
        QStringList rows;
        for (int i = 0; i < r.size(); ++i)
            rows << QStringList{r.text(i, 0), r.text(i, 1), r.text(i, 2)}.join(u' ');
        return rows;
    }

    static QStringList shown(const QTableWidget *grid)
    {
        QStringList rows;
        for (int r = 0; r < grid->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < 3; ++c)
                cells << (grid->item(r, c) ? grid->item(r, c)->text() : QString());
            rows << cells.join(u' ');
        }
        return rows;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("ADMIN");
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        m_db->db().setContext({QStringLiteral("ADMIN"), QString()});
        m_lookup = std::make_unique<FakeLookup>();
        m_lookup->member(QStringLiteral("objBuildPayroll")).addItem(QStringLiteral("602"), QStringLiteral("Housing loan"));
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
        gPayrollBuild.reset();
        m_lookup.reset();
        m_db.reset();
    }

    // By keys: a new code typed into a row inserted second, an empty row inserted fourth and left
    // empty, Save. The codes are stored at positions 1 to n with no gap where the empty row was, the
    // new code second; the grid then shows exactly the stored rows with the catalogue's particulars,
    // and one empty row for the next code.
    void saveShowsWhatWasStored()
    {
        m_db->db().execute("DELETE FROM tbpNegativeNetpayHierarchy WHERE Code NOT IN ('405', '404', '320', '702')");
        m_db->db().execute("UPDATE tbpBuildPayroll SET Description = 'HOUSING LOAN' WHERE Code = '602'");
        QCOMPARE(stored().size(), 4);
        QStringList grid;
        FakeMessages messages;
        modal::showModalWith(*m_host, QStringLiteral("frmNegativeNetPayHierarchy"), [&](ui::Form *form) {
            auto *table = form->findChild<QTableWidget *>(QStringLiteral("mshList"));
            auto *box = form->findChild<QLineEdit *>(QStringLiteral("txtEntry"));
            auto *save = form->findChild<QPushButton *>(QStringLiteral("cmdFileValue_0"));
            QTRY_VERIFY(box->hasFocus());
            press(Qt::Key_Down);
            press(Qt::Key_Insert);
            QTRY_VERIFY(box->hasFocus());
            QTest::keyClicks(box, QStringLiteral("602"));
            press(Qt::Key_Return);
            press(Qt::Key_Down);
            press(Qt::Key_Insert);
            QTRY_VERIFY(box->hasFocus());
            QCOMPARE(table->rowCount(), 7);
            press(Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), save);
            messages.expect(QStringLiteral("Data has been successfully saved."), ui::vbInformation, QStringLiteral(" Message"));
            press(Qt::Key_Space);
            QTRY_COMPARE(messages.pending(), 0);
            grid = shown(table);
        });
        const QStringList rows = stored();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(1), QStringLiteral("2 602 HOUSING LOAN"));
        for (int i = 0; i < rows.size(); ++i)
            QVERIFY2(rows.at(i).startsWith(QString::number(i + 1) + u' '), qPrintable(rows.join(u'|')));
        QCOMPARE(grid.mid(0, rows.size()), rows);
        QCOMPARE(grid.size(), rows.size() + 1);
        QCOMPARE(grid.last().trimmed(), QString());
    }

    // A code typed over a row and left by Tab is what Save takes: entered as Enter would. An
    // unknown code opens the pick list; cancelled, nothing is saved and the box keeps the text; a
    // known code is stored in the row's place.
    void saveTakesACodeTypedWithoutEnter()
    {
        m_db->db().execute("DELETE FROM tbpNegativeNetpayHierarchy WHERE Code NOT IN ('405', '404')");
        const QStringList before = stored();
        QCOMPARE(before.size(), 2);
        QCOMPARE(before.at(0).section(u' ', 0, 1), QStringLiteral("1 405"));
        FakeMessages messages;
        FakeLookupMember &codes = m_lookup->member(QStringLiteral("objBuildPayroll"));
        modal::showModalWith(*m_host, QStringLiteral("frmNegativeNetPayHierarchy"), [&](ui::Form *form) {
            auto *box = form->findChild<QLineEdit *>(QStringLiteral("txtEntry"));
            auto *save = form->findChild<QPushButton *>(QStringLiteral("cmdFileValue_0"));
            QTRY_VERIFY(box->hasFocus());
            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("ZZZ"));
            press(Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), save);
            codes.cancel();
            press(Qt::Key_Space);
            QCOMPARE(codes.pendingScripts(), 0);
            QCOMPARE(messages.shown().size(), 0);
            QCOMPARE(stored(), before);
            QVERIFY(box->isVisible());
            QCOMPARE(box->text(), QStringLiteral("ZZZ"));

            box->selectAll();
            QTest::keyClicks(box, QStringLiteral("602"));
            press(Qt::Key_Tab);
            QTRY_COMPARE(QApplication::focusWidget(), save);
            messages.expect(QStringLiteral("Data has been successfully saved."), ui::vbInformation, QStringLiteral(" Message"));
            press(Qt::Key_Space);
            QTRY_COMPARE(messages.pending(), 0);
        });
        const QStringList after = stored();
        QCOMPARE(after.size(), 2);
        QCOMPARE(after.at(0).section(u' ', 0, 1), QStringLiteral("1 602"));
        QCOMPARE(after.at(1), before.at(1));
    }
};

QTEST_MAIN(FrmNegativeNetPayHierarchyDbTest)
#include "frmnegativenetpayhierarchy_dbtest.moc"
