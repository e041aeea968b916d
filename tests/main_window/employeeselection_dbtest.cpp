// From the menu on the demo hospital: "Employee Selection..." finds the first Peña by "peñ", two
// ticked employees are resigned and show as resigned after "Refresh List"; "Communication..."
// merges a surname change and rejects an address change, and the selection list shows the new
// surname. What is typed in a search is matched as it stands ("%", "_" and "\\" are no wildcards).

#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "employees/employeelistmodel.h"
#include "employees/frmemployeelist.h"
#include "employees/frmsynchronize.h"
#include "main_window/commanddispatcher.h"
#include "main_window/commands.h"
#include "main_window/forms.h"
#include "platform/db/db.h"
#include "platform/lookup/codelist.h"
#include "platform/lookup/memberdefinition.h"
#include "platform/lookup/picklistmodel.h"
#include "platform/ui/formhost.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>

namespace {

// The program's menu over a work area of the main window's opening size, for a clerk with every right.
struct Program {
    QMdiArea area;
    ui::FormHost host{&area};
    CommandDispatcher dispatcher;
    CommandServices services;

    Program()
    {
        area.resize(1100, 700);
        area.show();
        registerForms(host);
        services.rightsCode = [] { return QStringLiteral("AS"); };
        registerCommands(dispatcher, host, services);
    }

    // "Employee Selection..." chosen from the menu: the list it opens.
    frmEmployeeList *employeeSelection()
    {
        dispatcher.dispatch(QStringLiteral("keyEmployeeSelection"));
        return qobject_cast<frmEmployeeList *>(host.form(QStringLiteral("frmEmployeeList")));
    }
};

} // namespace

class EmployeeSelectionDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        database::createDemoHospital(m_db->db(), 60, QDate(2025, 3, 10));
        m_db->db().setContext({QStringLiteral("CLERK"), QString()});
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gPayrollSetup->PayrollSetup();
    }

    void cleanupTestCase() { m_db.reset(); }

    void resignFromTheListThenMergeAndReject()
    {
        Program program;
        auto *list = program.employeeSelection();
        QVERIFY(list);
        EmployeeListModel &model = *list->model();
        QCOMPARE(model.rowCount(), 60);

        auto *search = list->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
        QTest::keyClicks(search, QStringLiteral("pe"));
        QTest::sendKeyEvent(QTest::Click, search, Qt::Key_Ntilde, QStringLiteral("ñ"), Qt::NoModifier);
        const int found = list->list()->currentIndex().row();
        QVERIFY(EmployeeListModel::fold(model.text(found, 1)).startsWith(QStringLiteral("PEÑ")));
        for (int i = 0; i < found; ++i)
            QVERIFY(!EmployeeListModel::fold(model.text(i, 1)).startsWith(QStringLiteral("PEÑ")));

        // Two active employees ticked and resigned.
        QStringList resigned;
        for (int i = 0; i < model.rowCount() && resigned.size() < 2; ++i) {
            if (model.text(i, 4) == u"Active") {
                model.setTicked(i, true);
                resigned << model.text(i, 0);
            }
        }
        {
            FakeMessages messages;
            messages.expect("WARNING! This option is for emergency purposes only!", ui::vbOKOnly + ui::vbCritical,
                            "Employee Selection");
            for (int i = 0; i < 2; ++i) {
                messages.expectAny(ui::vbYes);
                messages.expect("Record has been successfully resigned.", ui::vbOKOnly + ui::vbCritical,
                                "Employee Selection");
            }
            list->cmdFileValue_Click(7);
        }
        list->cmdFileValue_Click(2);
        for (const QString &empnum : resigned)
            QCOMPARE(model.text(model.rowOf(empnum), 4), QStringLiteral("Resigned"));

        // The personnel updates: the surname merged, the address rejected.
        program.dispatcher.dispatch(QStringLiteral("keyEmployeeMerge"));
        auto *merge = qobject_cast<frmSynchronize *>(program.host.form(QStringLiteral("frmSynchronize")));
        QVERIFY(merge);
        QAbstractItemModel *grid = merge->grid()->model();
        QCOMPARE(grid->rowCount(), 3);
        auto rowOf = [&](const QString &field) {
            for (int i = 0; i < grid->rowCount(); ++i)
                if (grid->index(i, 3).data().toString() == field)
                    return i;
            return -1;
        };
        const int surnameRow = rowOf(QStringLiteral("Lastname"));
        QVERIFY(surnameRow >= 0);
        const QString married = grid->index(surnameRow, 1).data().toString();
        const QString newSurname = m_db->db()
                                       .query(QStringLiteral("SELECT NewValue FROM tbpEmployeeUpdate WHERE Empnum = ?"),
                                              {married})
                                       .text(0, 0);
        merge->markRow(surnameRow);
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to merge Payroll Employee Master File?", ui::vbYesNo, "Vantorin Program",
                            ui::vbYes);
            messages.expect(" 1 record(s) has been successfully merged.", ui::vbInformation, "Message");
            merge->cmdSave_Click();
        }
        grid = merge->grid()->model(); // the list was read again
        QCOMPARE(grid->rowCount(), 2);
        merge->markRow(rowOf(QStringLiteral("Street")));
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to reject the updates from Personnel?", ui::vbYesNo, "Vantorin Program",
                            ui::vbYes);
            messages.expect(" 1 record(s) has been successfully rejected.", ui::vbInformation, "Message");
            merge->cmdReject_Click();
        }
        QCOMPARE(merge->grid()->model()->rowCount(), 1);

        list->cmdFileValue_Click(2);
        QCOMPARE(model.text(model.rowOf(married), 1), newSurname);
    }

    // "%", "_" and "\\" typed in a search are characters like any other, on either database: the
    // selection list jumps only to a last name that begins with them, and the employee pick list shows
    // only the names that hold them.
    void typedTextMatchesLiterally_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("jumpsTo"); // the last name the selection list makes current; "" none
        QTest::addColumn<QStringList>("picks"); // the last names the pick list shows
        const QString percent = QStringLiteral("DEL%SOL"), underscore = QStringLiteral("O_NEIL");
        QTest::newRow("percent") << QStringLiteral("%") << QString() << QStringList{percent};
        QTest::newRow("underscore") << QStringLiteral("_") << QString() << QStringList{underscore};
        QTest::newRow("backslash") << QStringLiteral("\\") << QString() << QStringList{};
        QTest::newRow("percent inside a name") << QStringLiteral("DEL%") << percent << QStringList{percent};
        QTest::newRow("percent then the rest") << QStringLiteral("%SOL") << QString() << QStringList{percent};
        QTest::newRow("underscore inside a name") << QStringLiteral("O_") << underscore << QStringList{underscore};
        QTest::newRow("underscore for one letter") << QStringLiteral("D_L") << QString() << QStringList{};
        QTest::newRow("backslash before underscore") << QStringLiteral("O\\_") << QString() << QStringList{};
    }

    void typedTextMatchesLiterally()
    {
        QFETCH(QString, typed);
        QFETCH(QString, jumpsTo);
        QFETCH(QStringList, picks);
        db::Db &db = m_db->db();
        // Two active employees take a last name with a "%" and with a "_"; put back afterwards.
        lookup::CodeList employees(*lookup::findMember(QStringLiteral("objEmployee")));
        const QList<lookup::PickRow> offered = employees.offeredRows();
        QVERIFY(offered.size() > 2);
        const QStringList renamed{offered.at(0).code, offered.at(1).code};
        const QStringList oldNames{offered.at(0).lastname, offered.at(1).lastname};
        const QStringList newNames{QStringLiteral("DEL%SOL"), QStringLiteral("O_NEIL")};
        for (int i = 0; i < 2; ++i)
            QCOMPARE(db.execute(QStringLiteral("UPDATE tbcMaster SET Lastname = ? WHERE Empnum = ?"), {newNames.at(i), renamed.at(i)}),
                     1);
        const auto putBack = qScopeGuard([&] {
            for (int i = 0; i < 2; ++i)
                db.execute(QStringLiteral("UPDATE tbcMaster SET Lastname = ? WHERE Empnum = ?"), {oldNames.at(i), renamed.at(i)});
        });

        Program program;
        auto *list = program.employeeSelection();
        QVERIFY(list);
        EmployeeListModel &model = *list->model();
        const int start = model.rowCount() / 2;
        list->list()->setCurrentIndex(model.index(start, 0));
        auto *search = list->findChild<QLineEdit *>(QStringLiteral("txtSearch"));
        // The whole text at once, as pasted: typed key by key, its first letters alone would move the row.
        search->setFocus();
        search->insert(typed);
        QCOMPARE(search->text(), typed);
        const int current = list->list()->currentIndex().row();
        if (jumpsTo.isEmpty())
            QCOMPARE(current, start);
        else
            QCOMPARE(model.text(current, 1), jumpsTo);

        lookup::PickListModel pick({QStringLiteral("Code"), QStringLiteral("Description")});
        pick.setRows(employees.offeredRows());
        pick.setFilter(typed);
        QStringList shown;
        for (int i = 0; i < pick.rowCount(); ++i)
            shown << pick.shownRow(i).lastname;
        QCOMPARE(shown, picks);
    }
};

QTEST_MAIN(EmployeeSelectionDbTest)
#include "employeeselection_dbtest.moc"
