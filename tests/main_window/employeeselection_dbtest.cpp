// From the menu on the demo hospital: "Employee Selection..." finds the first Peña by "peñ", two
// ticked employees are resigned and show as resigned after "Refresh List"; "Communication..."
// merges a surname change and rejects an address change, and the selection list shows the new
// surname.

#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "employees/employeelistmodel.h"
#include "employees/frmemployeelist.h"
#include "employees/frmsynchronize.h"
#include "main_window/commanddispatcher.h"
#include "main_window/commands.h"
#include "main_window/forms.h"
#include "platform/db/db.h"
#include "platform/ui/formhost.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>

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
        QMdiArea area;
        area.resize(1100, 700);
        area.show();
        ui::FormHost host(&area);
        registerForms(host);
        CommandDispatcher dispatcher;
        CommandServices services;
        services.rightsCode = [] { return QStringLiteral("AS"); };
        registerCommands(dispatcher, host, services);

        dispatcher.dispatch(QStringLiteral("keyEmployeeSelection"));
        auto *list = qobject_cast<frmEmployeeList *>(host.form(QStringLiteral("frmEmployeeList")));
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
        dispatcher.dispatch(QStringLiteral("keyEmployeeMerge"));
        auto *merge = qobject_cast<frmSynchronize *>(host.form(QStringLiteral("frmSynchronize")));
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
};

QTEST_MAIN(EmployeeSelectionDbTest)
#include "employeeselection_dbtest.moc"
