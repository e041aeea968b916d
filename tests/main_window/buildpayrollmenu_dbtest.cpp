#include "database/procedures/registerall.h"
#include "main_window/commanddispatcher.h"
#include "main_window/menubar.h"
#include "platform/db/db.h"
#include "session/clspayrollsetup.h"
#include "session/clsusersettings.h"
#include "session/sessionstate.h"
#include "support/recordingcalls.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include <memory>

namespace {

const QString kUser = QStringLiteral("CLERK1");

QStringList enabledButtons(QToolBar *toolBar)
{
    QStringList result;
    for (QAction *action : toolBar->actions())
        if (!action->isSeparator() && action->isEnabled())
            result.append(action->objectName());
    return result;
}

} // namespace

// The menu build on a real database: the site options and the user's rights as stored, re-read at
// every build.
class BuildPayrollMenuTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<QMainWindow> m_window;
    QToolBar *m_toolBar = nullptr;
    CommandDispatcher *m_dispatcher = nullptr;

    db::Db &db() { return m_db->db(); }
    QMenuBar *bar() { return m_window->menuBar(); }
    void execute(const QString &sql, const db::Values &values = {}) { db().execute(sql, values); }
    void setOption(const QString &property, const QString &value)
    {
        execute("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?", {value, property});
    }
    void build() { BuildPayrollMenu(bar(), m_toolBar, *m_dispatcher); }
    bool enabled(const QString &key)
    {
        QAction *action = menuAction(bar(), key);
        return action != nullptr && action->isEnabled();
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
    }

    void init()
    {
        resetSessionState();
        gUserCode = kUser;
        db().begin();
        m_window = std::make_unique<QMainWindow>();
        m_toolBar = m_window->addToolBar(QStringLiteral("Commands"));
        m_dispatcher = new CommandDispatcher(m_window.get());
    }

    void cleanup()
    {
        m_window.reset();
        db().rollback();
        gPayrollSetup.release();
        gUserSettings.release();
    }

    void cleanupTestCase() { m_db.reset(); }

    void userWithoutRights()
    {
        build();
        QStringList topLevel;
        for (QAction *action : bar()->actions())
            topLevel.append(action->objectName() + (action->isEnabled() ? "+" : "-"));
        // The first-start options keep a special payroll.
        QCOMPARE(topLevel, (QStringList{"keyFile-", "keySetup-", "keyActivities-", "keyReport-", "keyMaintenance+",
                                        "keySpecialPayroll+"}));
        QVERIFY(enabledButtons(m_toolBar).isEmpty());
        QCOMPARE(m_toolBar->actions().size(), 36);
    }

    // Rights and options are read again at each build: a granted right enables, a revoked or deleted
    // one disables, a changed option adds and removes items.
    void eachBuildRereadsOptionsAndRights()
    {
        execute("INSERT INTO tbpPayrollUserSettings (UserID, Code, Status) SELECT ?, Code, '1' FROM tbcPayrollMenu",
                {kUser});
        build();
        for (const char *key : {"keyFile", "keySetup", "keyActivities", "keyReport", "keyProcessPayroll", "keyBuildFile"})
            QVERIFY2(enabled(key), key);
        // The first-start site: register journal in alphabetical and departmental order, no projected
        // 13th-month reports, so their button is disabled whatever the right says (26 of the 27).
        QCOMPARE(enabledButtons(m_toolBar).size(), 26);
        QVERIFY(menuAction(bar(), "keyJournalRegularA2Z") != nullptr);
        QVERIFY(menuAction(bar(), "keyProjected13thMonth") == nullptr);
        QVERIFY(!toolbarAction(m_toolBar, "keyProjected13thMonth")->isEnabled());
        // The Journal button has no menu item at all: its right alone enables it.
        QVERIFY(toolbarAction(m_toolBar, "keyJournal")->isEnabled());
        QVERIFY(menuAction(bar(), "keyTaxReportsManualW2") == nullptr);
        setOption("VIEWPROJECTED13THMONTH", "1");
        build();
        QVERIFY(menuAction(bar(), "keyProjected13thMonth") != nullptr);
        QVERIFY(toolbarAction(m_toolBar, "keyProjected13thMonth")->isEnabled());
        setOption("VIEWPROJECTED13THMONTH", "0");

        execute("UPDATE tbpPayrollUserSettings SET Status = '0' WHERE UserID = ? AND Code = 'keyProcessPayroll'", {kUser});
        execute("DELETE FROM tbpPayrollUserSettings WHERE UserID = ? AND Code = 'keyReport'", {kUser});
        setOption("VIEWSPECIALPAYROLL", "0");
        setOption("CLIENTTYPE", "8");
        build();
        QVERIFY(!enabled("keyProcessPayroll"));
        QVERIFY(!toolbarAction(m_toolBar, "keyProcessPayroll")->isEnabled());
        QVERIFY(!enabled("keyReport"));
        QVERIFY(enabled("keyCloseYear"));
        QVERIFY(menuAction(bar(), "keySpecialPayroll") == nullptr);
        QVERIFY(menuAction(bar(), "keyTaxReportsManualW2") != nullptr);
        QCOMPARE(bar()->actions().size(), 5);
        QCOMPARE(m_toolBar->actions().size(), 36);
    }

    // A load that fails stops the build before the menu is touched.
    void failedLoadKeepsTheMenu()
    {
        build();
        const qsizetype items = bar()->findChildren<QAction *>().size();
        RecordingCalls calls;
        calls.fail("options.loadAll", "connection lost");
        QVERIFY_THROWS_EXCEPTION(db::DbError, build());
        QCOMPARE(bar()->findChildren<QAction *>().size(), items);
        QVERIFY(menuAction(bar(), "keyReport") != nullptr);
    }
};

QTEST_MAIN(BuildPayrollMenuTest)
#include "buildpayrollmenu_dbtest.moc"
