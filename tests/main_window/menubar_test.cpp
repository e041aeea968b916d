/*
 * Drives a real menu bar and toolbar in a main window and compares them with the menu model they
 * were built from. A test makes MenuInputs, turns them into a model with buildMenuModel(), puts
 * that into the bar with materialiseMenu(), and where buttons matter calls fillToolbar() after it.
 * Triggered actions go through the CommandDispatcher, whose handlers append their keys to m_ran;
 * dispatch is queued, so a test must process events before it looks at m_ran. init() and cleanup()
 * give each test function and data row a fresh window, dispatcher and record.
 */
#include "main_window/commanddispatcher.h"
#include "main_window/menubar.h"
#include "main_window/menumodel.h"
#include "platform/ui/icons.h"

#include <QtTest>

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

namespace {

// Switches on all keyed options and rights, then puts back the three that would change the form of
// the menu. The setters must follow the loop: the loop also writes "1" into the company, journal
// and client type options, and "1" is itself a client type with its own items.
MenuInputs siteWithEverything(const QString &clientType)
{
    MenuInputs inputs;
    for (const clsPayrollSetup::KeyedOption &keyed : clsPayrollSetup::keyedOptions())
        inputs.options.*keyed.member = QStringLiteral("1");
    inputs.options.setIsMultipleCompany(QString());
    inputs.options.setWithAlphabeticalJournal(QString());
    inputs.options.setClientType(clientType);
    for (const clsUserSettings::Right &right : clsUserSettings::rights())
        inputs.rights.*right.member = QStringLiteral("1");
    return inputs;
}

// The menu tree as the user can walk it: for each action reachable from the bar, its key and the
// key of the menu it sits in, in display order; separators as "-".
struct WalkedItem {
    // Object name of the action that opens the menu; empty for the items that sit directly in the
    // bar.
    QString parentKey;
    // Borrowed from the menu. A rebuild replaces the actions, so a walk must not be kept across
    // materialiseMenu().
    QAction *action;
};

void walk(const QList<QAction *> &actions, const QString &parentKey, QList<WalkedItem> &out)
{
    for (QAction *action : actions) {
        // The item goes in before the descent, so a parent is listed ahead of its children.
        // Actions that no menu holds are not met here; menuAction() finds those.
        out.append({parentKey, action});
        if (action->menu() != nullptr)
            walk(action->menu()->actions(), action->objectName(), out);
    }
}

QList<WalkedItem> walkMenu(QMenuBar *bar)
{
    QList<WalkedItem> out;
    walk(bar->actions(), QString(), out);
    return out;
}

// A text picture of the whole menu: one line per action with its state.
QString dump(QMenuBar *bar)
{
    QStringList lines;
    for (const WalkedItem &item : walkMenu(bar)) {
        QAction *a = item.action;
        // For the exit item this gives keyFile/keyExit E&xit ev Alt+Q: parent, key, caption, e or
        // d for enabled or disabled, v or h for visible or hidden, then the shortcut.
        lines.append(QStringLiteral("%1/%2 %3 %4%5 %6")
                         .arg(item.parentKey, a->isSeparator() ? QStringLiteral("-") : a->objectName(), a->text())
                         .arg(a->isEnabled() ? "e" : "d", a->isVisible() ? "v" : "h", a->shortcut().toString()));
    }
    return lines.join('\n');
}

} // namespace

// addColumn() and QFETCH carry MenuInputs in a QVariant, which needs the type registered. The
// macro has to stand outside the namespaces.
Q_DECLARE_METATYPE(MenuInputs)

class MenuBarTest : public QObject {
    Q_OBJECT

    QMainWindow *m_window = nullptr;
    CommandDispatcher *m_dispatcher = nullptr;
    QStringList m_ran;

    QMenuBar *bar() { return m_window->menuBar(); }
    // findChild() returns the one toolbar that init() adds; a second toolbar in the window would
    // make this choice uncertain.
    QToolBar *toolBar() { return m_window->findChild<QToolBar *>(); }

    void handle(const QString &key)
    {
        // key is captured by value since the handler runs later, when the caller's string may be
        // gone.
        m_dispatcher->setHandler(key, [this, key] { m_ran.append(key); });
    }

private slots:
    void init()
    {
        m_window = new QMainWindow;
        m_window->addToolBar(QStringLiteral("Commands"));
        m_dispatcher = new CommandDispatcher(m_window);
        m_ran.clear();
    }
    void cleanup()
    {
        delete m_window;
        m_window = nullptr;
    }

    // Every item of the build is in the real menu bar under its key: the items the user can reach in
    // their menus, in order, with caption, state and shortcut; the hidden ones as invisible actions;
    // the ones without a parent in the build as actions no menu shows.
    void everyItemHasItsAction_data()
    {
        QTest::addColumn<MenuInputs>("inputs");
        QTest::newRow("everything, variant 6") << siteWithEverything("6");
        QTest::newRow("everything, variant 8") << siteWithEverything("8");
        QTest::newRow("no options, no rights") << MenuInputs{};
        MenuInputs multi = siteWithEverything("1");
        multi.options.setIsMultipleCompany("1");
        // With the submenu option off while the half-year reports stay on, the model holds items
        // without a parent, which the test expects as invisible actions.
        multi.options.setVwProjected13(QString());
        QTest::newRow("multi-company, no projected 13th month submenu") << multi;
    }
    void everyItemHasItsAction()
    {
        QFETCH(MenuInputs, inputs);
        const MenuModel model = buildMenuModel(inputs);
        materialiseMenu(bar(), model, *m_dispatcher);

        // The same items under each parent, in the same order.
        const QList<WalkedItem> walked = walkMenu(bar());
        // Each map goes from a parent key to its children in display order, with an empty key for
        // the bar. Equal maps thus prove the same tree, separators included, whatever order the
        // parents are met in.
        QMap<QString, QStringList> expected;
        QMap<QString, QStringList> actual;
        for (const MenuItem &item : model.items)
            if (item.attached)
                expected[item.parentKey].append(item.key.isEmpty() ? QStringLiteral("-") : item.key);
        for (const WalkedItem &item : walked)
            actual[item.parentKey].append(item.action->isSeparator() ? QStringLiteral("-") : item.action->objectName());
        QCOMPARE(actual, expected);

        for (const MenuItem &item : model.items) {
            if (item.kind == MenuKind::Separator)
                continue;
            QAction *action = menuAction(bar(), item.key);
            QVERIFY2(action != nullptr, qPrintable(item.key));
            QCOMPARE(action->objectName(), item.key);
            QCOMPARE(action->text(), item.caption);
            QCOMPARE(action->isVisible(), item.visible && item.attached);
            // Qt disables what it hides; the hidden items are reached by key, not by the user.
            QCOMPARE(action->isEnabled(), item.enabled && action->isVisible());
            QCOMPARE(action->shortcut(), item.shortcut);
            QCOMPARE(action->menu() != nullptr, item.kind == MenuKind::Submenu);
            // Compared by pointer, so another action that happens to carry the same key does not
            // count. An unattached item must be findable by key and yet absent from the walk.
            const bool reachable = std::any_of(walked.cbegin(), walked.cend(),
                                               [action](const WalkedItem &w) { return w.action == action; });
            QCOMPARE(reachable, item.attached);
        }
        QVERIFY(menuAction(bar(), "keyNoSuchCommand") == nullptr);
    }

    void rebuildingReplacesTheMenu()
    {
        MenuInputs inputs = siteWithEverything("8");
        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        const QString first = dump(bar());
        // The counts catch leftovers the dump cannot show: old menus or actions that a rebuild
        // leaves as children of the bar without displaying them.
        const qsizetype menus = bar()->findChildren<QMenu *>().size();
        const qsizetype actions = bar()->findChildren<QAction *>().size();

        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        QCOMPARE(dump(bar()), first);
        QCOMPARE(bar()->findChildren<QMenu *>().size(), menus);
        QCOMPARE(bar()->findChildren<QAction *>().size(), actions);

        // Two kinds of change: an option that is not "1" removes the special payroll menu with
        // what is below it, while a missing right leaves the Reports menu in place but disabled.
        // Six top-level menus become five.
        inputs.options.setViewSpecialPayroll("0");
        inputs.rights.setReports(QString());
        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        QVERIFY(menuAction(bar(), "keySpecialPayroll") == nullptr);
        QVERIFY(menuAction(bar(), "keySpecialPayrollPaySlip") == nullptr);
        QVERIFY(!menuAction(bar(), "keyReport")->isEnabled());
        QCOMPARE(bar()->actions().size(), 5);
    }

    // A command reaches the dispatcher with its key once the click is handled; a submenu sends nothing.
    void itemsDispatchTheirKeys()
    {
        handle("keyProcessPayroll");
        handle("keyEmployeesDepartment");
        // keyReport names a submenu. It has a handler so that a wrong dispatch would show up in
        // m_ran.
        handle("keyReport");
        handle("KeyProjected13thMonth_1sthalf");
        MenuInputs inputs = siteWithEverything("6");
        inputs.options.setVwProjected13(QString());
        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);

        menuAction(bar(), "keyProcessPayroll")->trigger();
        // Still empty because trigger() merely queues the command; the handler runs in
        // processEvents().
        QVERIFY(m_ran.isEmpty());
        QCoreApplication::processEvents();
        QCOMPARE(m_ran, QStringList{"keyProcessPayroll"});

        // The hidden by-department twin and the half report without its submenu are reached by key.
        menuAction(bar(), "keyEmployeesDepartment")->trigger();
        menuAction(bar(), "KeyProjected13thMonth_1sthalf")->trigger();
        menuAction(bar(), "keyReport")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(m_ran, (QStringList{"keyProcessPayroll", "keyEmployeesDepartment", "KeyProjected13thMonth_1sthalf"}));

        // A command may rebuild the menu it came from.
        m_dispatcher->setHandler("keyUserSettings", [&] {
            m_ran.append("keyUserSettings");
            // By now trigger() has returned, because the command was queued, so the action that
            // sent it can be replaced here. inputs is captured by reference, which holds since the
            // events are processed within this test.
            materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        });
        menuAction(bar(), "keyUserSettings")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(m_ran.last(), "keyUserSettings");
        QVERIFY(menuAction(bar(), "keyUserSettings") != nullptr);
    }

    void maintenanceListsAreReachable()
    {
        MenuInputs inputs;
        // The lists sit inside the Setup menu, so a user needs the right to that menu as well as
        // the one to the lists.
        inputs.rights.setSetup("1");
        inputs.rights.setSetupBuildFile("1");
        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        QAction *lists = menuAction(bar(), "keyBuildFile");
        QVERIFY(lists != nullptr && lists->menu() != nullptr);
        QCOMPARE(lists->text(), "Maintenance Lists");
        QVERIFY(lists->isEnabled());
        QVERIFY(menuAction(bar(), "keySetup")->menu()->actions().contains(lists));
        QStringList captions;
        for (QAction *action : lists->menu()->actions())
            captions.append(action->text());
        QCOMPARE(captions, (QStringList{"&Departments", "&Positions", "&Report Groups", "&Employee Status",
                                        "&Civil Status", "&Religions List", "&Genders List", "&Nationality List",
                                        "&Relationships List"}));

        // A right counts only as the exact text "1"; with "Y" the submenu stays in the menu but is
        // disabled.
        inputs.rights.setSetupBuildFile("Y");
        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        QVERIFY(!menuAction(bar(), "keyBuildFile")->isEnabled());
    }

    void picturesAndShortcut()
    {
        materialiseMenu(bar(), buildMenuModel(siteWithEverything("8")), *m_dispatcher);
        for (const char *key : {"keyPayrollBuildFile", "keyProcessPayroll", "keyCloseYear", "keyPayslip",
                                "keyEmployeesLoansIndividual", "keyEmployeeRecords"})
            QVERIFY2(!menuAction(bar(), key)->icon().isNull(), key);
        for (const char *key : {"keyExit", "keyReport", "keyJournalRegular", "keyUserSettings"})
            QVERIFY2(menuAction(bar(), key)->icon().isNull(), key);
        for (const WalkedItem &item : walkMenu(bar()))
            if (item.action->isSeparator())
                QVERIFY(item.action->icon().isNull());
        QCOMPARE(menuAction(bar(), "keyExit")->shortcut(), QKeySequence(QStringLiteral("Alt+Q")));

        handle("keyExit");
        m_window->show();
        m_window->activateWindow();
        // Qt offers a shortcut to the active window, so the key press would be lost if it were
        // sent before activation.
        QVERIFY(QTest::qWaitForWindowActive(m_window));
        QTest::keyClick(m_window, Qt::Key_Q, Qt::AltModifier);
        QCoreApplication::processEvents();
        QCOMPARE(m_ran, QStringList{"keyExit"});
    }

    // The toolbar: the buttons in their order with separators, each with its picture and tooltip;
    // the service-record button hidden; filling twice gives the same toolbar.
    void toolbarButtons()
    {
        materialiseMenu(bar(), buildMenuModel(MenuInputs{}), *m_dispatcher);
        fillToolbar(toolBar(), bar(), *m_dispatcher);
        // The second fill must replace the first; appending would double the 36 entries of the
        // layout below.
        fillToolbar(toolBar(), bar(), *m_dispatcher);
        QStringList layout;
        for (QAction *action : toolBar()->actions()) {
            if (action->isSeparator()) {
                layout.append("-");
                continue;
            }
            layout.append(action->objectName());
            QVERIFY2(!action->icon().isNull(), qPrintable(action->objectName()));
            QVERIFY(!action->toolTip().isEmpty());
            QCOMPARE(action->isVisible(), action->objectName() != "keyEmployeesServiceRecordIndividual");
        }
        QCOMPARE(layout,
                 (QStringList{"keyEmployeesIndividual", "keyPayrollBuildFile", "keyEmployeesAllowanceIndividual",
                              "keyEmployeesServiceRecordIndividual", "-", "keyEmployeesLoansIndividual",
                              "keyEmployeesInsurancesIndividual", "keyEmployeesOtherEarningsIndividual",
                              "keyEmployeesOtherDeductionsIndividual", "-", "keyCompanyProfile", "keyEmployeeSelection",
                              "-", "keyTaxTable", "keyAnnualTaxTable", "keySSSTable", "keyMedicareTable", "-",
                              "keySetPayrollDate", "keyProcessPayroll", "keyAccumulateData", "keyCloseYear", "-",
                              "keyDataEntryIndividual", "keyViewProcessedIndividual", "keyViewNegativeNetPays", "-",
                              "keyTimeForm", "keyJournal", "keyJournalSummary", "keyPayslip", "-",
                              "keyTaxReportsMonthly",
                              "keyPHICReportsMonthly", "-", "keyProjected13thMonth"}));
        QCOMPARE(toolbarAction(toolBar(), "keyMedicareTable")->toolTip(), "PHIC Table");
        QCOMPARE(toolbarAction(toolBar(), "keyProjected13thMonth")->toolTip(), "Projected 13th Month Report");
    }

    void toolbarEnabledByRights()
    {
        materialiseMenu(bar(), buildMenuModel(MenuInputs{}), *m_dispatcher);
        fillToolbar(toolBar(), bar(), *m_dispatcher);
        // This button is tied to no right. Disabling it by hand lets the checks below show that
        // EnableToolbarByRights() leaves it as it was.
        toolbarAction(toolBar(), "keyEmployeesServiceRecordIndividual")->setEnabled(false);

        clsUserSettings rights;
        rights.setFileEmployeesData("1");
        // The trailing blank makes this differ from "1", so the payslip button must stay out of
        // the enabled list. The employee data right alone enables four buttons.
        rights.setReportsPayslip("1 ");
        EnableToolbarByRights(toolBar(), rights);
        QStringList enabled;
        for (QAction *action : toolBar()->actions())
            if (!action->isSeparator() && action->isEnabled())
                enabled.append(action->objectName());
        QCOMPARE(enabled, (QStringList{"keyEmployeesLoansIndividual", "keyEmployeesInsurancesIndividual",
                                       "keyEmployeesOtherEarningsIndividual", "keyEmployeesOtherDeductionsIndividual"}));

        // A revoked right disables its buttons at the next enabling; the untied button keeps its state.
        rights.setFileEmployeesData("0");
        rights.setSetupCompanyProfile("1");
        EnableToolbarByRights(toolBar(), rights);
        QVERIFY(!toolbarAction(toolBar(), "keyEmployeesLoansIndividual")->isEnabled());
        QVERIFY(toolbarAction(toolBar(), "keyCompanyProfile")->isEnabled());
        QVERIFY(!toolbarAction(toolBar(), "keyEmployeesServiceRecordIndividual")->isEnabled());
    }

    // A button acts as the menu item of its key: it dispatches when the menu has that item, and does
    // nothing when the site has the item off or when no item carries its key (the journal).
    void toolbarDispatchesThroughTheMenu()
    {
        handle("keyProcessPayroll");
        handle("keyProjected13thMonth");
        handle("keyTaxReportsMonthly");
        handle("keyJournal");
        MenuInputs inputs;
        // No right is granted and the projected 13th month option is unset. The first two buttons
        // still dispatch, so what counts is that the menu holds an item of that key, not the
        // user's rights to it.
        inputs.options.setIsMultipleCompany("1");
        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        fillToolbar(toolBar(), bar(), *m_dispatcher);

        toolbarAction(toolBar(), "keyProcessPayroll")->trigger();
        toolbarAction(toolBar(), "keyTaxReportsMonthly")->trigger();
        toolbarAction(toolBar(), "keyProjected13thMonth")->trigger();
        // The journal's button: no menu item carries its key.
        toolbarAction(toolBar(), "keyJournal")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(m_ran, (QStringList{"keyProcessPayroll", "keyTaxReportsMonthly"}));

        inputs.options.setVwProjected13("1");
        // The toolbar is not filled again: the button looks up its menu item when clicked, so it
        // works with the new menu as soon as the item exists.
        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        toolbarAction(toolBar(), "keyProjected13thMonth")->trigger();
        QCoreApplication::processEvents();
        QCOMPARE(m_ran.last(), "keyProjected13thMonth");
    }

    // The open Reports menu of a site renders (what the screenshot of the menu shows).
    void reportsMenuOpens()
    {
        MenuInputs inputs = siteWithEverything("");
        materialiseMenu(bar(), buildMenuModel(inputs), *m_dispatcher);
        m_window->resize(900, 600);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        QMenu *reports = menuAction(bar(), "keyReport")->menu();
        // popup() returns at once, unlike exec(), which would block the test. The point is the
        // lower left corner of the bar in screen coordinates.
        reports->popup(m_window->mapToGlobal(QPoint(0, bar()->height())));
        QVERIFY(QTest::qWaitForWindowExposed(reports));
        const QPixmap picture = reports->grab();
        QVERIFY(!picture.isNull());
        QVERIFY(picture.height() > 300);
        reports->hide();
    }
};

QTEST_MAIN(MenuBarTest)
#include "menubar_test.moc"
