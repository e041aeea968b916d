// The employee selection list with the fakes: the three walks (answers Yes, No, Cancel; refusals and
// failures), nothing ticked, the search by a folded last name, and the ticks kept when the list
// shows every row again.

#include "employees/employeelistmodel.h"
#include "employees/frmemployeelist.h"
#include "platform/db/signature.h"
#include "platform/ui/formhost.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/recordingcalls.h"

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>

using db::col;
using db::Rowset;

namespace {

// Shared by the message expectations below, so a changed caption has to be altered only here.
const QString kEmployeeListTitle = QStringLiteral("Employee Selection");
// kAsk goes with the question put for each ticked employee, whose three answers steer the walk;
// kStop goes with the opening warning and also with the success messages.
constexpr int kAsk = ui::vbYesNoCancel + ui::vbCritical;
constexpr int kStop = ui::vbOKOnly + ui::vbCritical;

// The rows and their order matter, because tests refer to them by index. Row 0 has no middle name,
// row 1 has one in lower case, and rows 1 and 2 share a last name in different case, so a search
// can show that the first match wins.
Rowset selectionList()
{
    return Rowset({col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"), col("Status"), col("Department")},
                  {{"00123", "DELA CRUZ", "JUAN", "", "Active", "Nursing"},
                   {"00124", "PEÑA", "MARIA", "santos", "Active", "Pharmacy"},
                   {"00125", "Peña", "Jose", "Reyes", "Active", "Nursing"},
                   {"00126", "SANTOS", "ANA", "BAUTISTA", "Active", "Laboratory"}});
}

// The verb is plain Latin-1, but the label is read as UTF-8 because it can hold Ñ. Passing both to
// one arg() call fills %1 and %2 in a single pass, so text inside the verb is not taken for a
// placeholder.
QString question(const char *verb, const char *label)
{
    return QStringLiteral("Are you sure you want to %1 Employee #%2?").arg(QLatin1StringView(verb), QString::fromUtf8(label));
}

} // namespace

// Each test function gets a freshly opened form from init() and loses it in cleanup(), so ticks,
// filters and recorded calls do not carry over. Tests press the form's buttons by index and then
// compare the messages, the procedure calls and the model.
class FrmEmployeeListTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingCalls> m_calls;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;
    // Set by init() from what the host loads and not deleted here; use it only between init() and
    // cleanup().
    frmEmployeeList *m_form = nullptr;

    EmployeeListModel &model() { return *m_form->model(); }

    // Takes employee numbers rather than rows and looks up the row for each one, so a test need
    // not know the position.
    void tick(const QStringList &empnums)
    {
        for (const QString &e : empnums)
            model().setTicked(model().rowOf(e), true);
    }

    // Reads column 0 from top to bottom, so a comparison with its result checks the order of the
    // rows as well as which are present.
    QStringList shownEmpnums()
    {
        QStringList list;
        for (int i = 0; i < model().rowCount(); ++i)
            list << model().text(i, 0);
        return list;
    }

private slots:
    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        m_calls = std::make_unique<RecordingCalls>();
        // Must be scripted before button 2 is pressed below, since that refresh fills the list
        // from this procedure.
        m_calls->script("sp_GetEmployeeSelectionList", selectionList());
        m_area = std::make_unique<QMdiArea>();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmEmployeeList::registerWith(*m_host);
        // As the menu command opens it: the refresh button, then Mode 1 and the show.
        m_form = qobject_cast<frmEmployeeList *>(m_host->load(QStringLiteral("frmEmployeeList")));
        QVERIFY(m_form);
        m_form->cmdFileValue_Click(2);
        m_host->properties(QStringLiteral("frmEmployeeList")).set(QStringLiteral("Mode"), 1);
        m_host->show(QStringLiteral("frmEmployeeList"));
        // Drops the calls made while opening, so a test sees only its own; several tests compare
        // the whole log or expect it to be empty.
        m_calls->clearLog();
    }

    void cleanup()
    {
        // The host was built on a raw pointer to the area, so it goes first. The recorder goes
        // last and is still there while the other two are torn down.
        m_host.reset();
        m_area.reset();
        m_calls.reset();
    }

    void opensWithEveryRowUntickedAndTheFirstCurrent()
    {
        QCOMPARE(model().rowCount(), 4);
        QCOMPARE(model().tickedCount(), 0);
        QCOMPARE(m_form->list()->currentIndex().row(), 0);
        QVERIFY(!m_form->findChild<QCheckBox *>("chkShowSelected")->isChecked());
    }

    // Yes, No, Yes: two deletions with their messages, the two rows leave, the middle one stays
    // ticked. Without a middle name the label ends in a blank.
    void deleteAnsweredYesNoYes()
    {
        // 00125 stays unticked between ticked rows, so the walk has to pass over it without a
        // question.
        tick({"00123", "00124", "00126"});
        FakeMessages messages;
        messages.expect("WARNING! This option is for emergency purposes only!", kStop, kEmployeeListTitle);
        messages.expect(question("permanently DELETE", "00123: DELA CRUZ, JUAN "), kAsk, kEmployeeListTitle, ui::vbYes);
        messages.expect("Record has been successfully deleted.", kStop, kEmployeeListTitle);
        // The middle name is stored as "santos", yet the label is expected to end in a capital S.
        messages.expect(question("permanently DELETE", "00124: PEÑA, MARIA S"), kAsk, kEmployeeListTitle, ui::vbNo);
        messages.expect(question("permanently DELETE", "00126: SANTOS, ANA B"), kAsk, kEmployeeListTitle, ui::vbYes);
        messages.expect("Record has been successfully deleted.", kStop, kEmployeeListTitle);
        m_form->cmdFileValue_Click(4);
        // No list procedure appears among the calls, so the deleted rows leave the model without a
        // reload.
        QCOMPARE(m_calls->names(), (QStringList{"sp_DeleteEmployee", "sp_DeleteEmployee"}));
        QCOMPARE(m_calls->log().at(0).args, (db::Values{"00123"}));
        QCOMPARE(m_calls->log().at(1).args, (db::Values{"00126"}));
        QCOMPARE(shownEmpnums(), (QStringList{"00124", "00125"}));
        // With 00123 gone, 00124 has moved up from row 1 to row 0, and its tick must have moved
        // with it.
        QVERIFY(model().isTicked(0));
    }

    void cancelStopsTheWalk()
    {
        tick({"00123", "00124", "00126"});
        FakeMessages messages;
        messages.expect("WARNING! This option is for emergency purposes only!", kStop, kEmployeeListTitle);
        messages.expect(question("resign", "00123: DELA CRUZ, JUAN "), kAsk, kEmployeeListTitle, ui::vbYes);
        messages.expect("Record has been successfully resigned.", kStop, kEmployeeListTitle);
        // 00126 is ticked too, but no question is scripted for it, as Cancel ends the walk here.
        // The resignation already confirmed for 00123 stands.
        messages.expect(question("resign", "00124: PEÑA, MARIA S"), kAsk, kEmployeeListTitle, ui::vbCancel);
        m_form->cmdFileValue_Click(7);
        QCOMPARE(m_calls->names(), QStringList{"sp_SetEmployeeState"});
        QCOMPARE(m_calls->log().at(0).args, (db::Values{"00123", "RESIGN"}));
        QCOMPARE(model().rowCount(), 4); // a resignation leaves the rows and their ticks
        QCOMPARE(model().tickedCount(), 3);
    }

    void nothingTickedWarnsAndRunsNothing_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("warning");
        QTest::newRow("delete") << 4 << "Please select the employee(s) to delete";
        QTest::newRow("activate") << 6 << "Please select the employee(s) to activate";
        QTest::newRow("resign") << 7 << "Please select the employee(s) to resign";
    }
    void nothingTickedWarnsAndRunsNothing()
    {
        QFETCH(int, button);
        QFETCH(QString, warning);
        FakeMessages messages;
        // The only message scripted: with nothing ticked, the emergency warning is not expected
        // first.
        messages.expect(warning, ui::vbOKOnly + ui::vbExclamation, kEmployeeListTitle);
        m_form->cmdFileValue_Click(button);
        QVERIFY(m_calls->log().isEmpty());
    }

    // A refused deletion is shown for that employee and the walk goes on; a failing database stops it.
    void refusalGoesOnFailureStops()
    {
        tick({"00123", "00126"});
        // Given with a title, the failure acts as a refusal, and its text is shown to the user as
        // an exclamation. The later call without a title stands for a failing database.
        m_calls->fail("sp_DeleteEmployee", "Employee has payroll history; resign instead.", kEmployeeListTitle);
        {
            FakeMessages messages;
            messages.expect("WARNING! This option is for emergency purposes only!", kStop, kEmployeeListTitle);
            messages.expect(question("permanently DELETE", "00123: DELA CRUZ, JUAN "), kAsk, kEmployeeListTitle, ui::vbYes);
            messages.expect("Employee has payroll history; resign instead.", ui::vbOKOnly + ui::vbExclamation, kEmployeeListTitle);
            messages.expect(question("permanently DELETE", "00126: SANTOS, ANA B"), kAsk, kEmployeeListTitle, ui::vbYes);
            messages.expect("Employee has payroll history; resign instead.", ui::vbOKOnly + ui::vbExclamation, kEmployeeListTitle);
            m_form->cmdFileValue_Click(4);
        }
        QCOMPARE(model().rowCount(), 4);

        // The ticks on 00123 and 00126 survived the refusals, so the next walk starts without
        // ticking again.
        m_calls->fail("sp_SetEmployeeState", "connection lost");
        FakeMessages messages;
        messages.expect("WARNING! This option is for emergency purposes only!", kStop, kEmployeeListTitle);
        messages.expect(question("activate", "00123: DELA CRUZ, JUAN "), kAsk, kEmployeeListTitle, ui::vbYes);
        messages.expectAny();
        m_form->cmdFileValue_Click(6);
        // Two employees are ticked but only one call is made, which shows that the walk ended at
        // the first failure.
        QCOMPARE(m_calls->callsOf("sp_SetEmployeeState").size(), 1);
    }

    // The search box upper-cases what is typed and finds the first row whose folded last name
    // begins with it: "peñ" lands on the first PEÑA, mixed-case names are found too.
    void searchByFoldedLastName()
    {
        auto *search = m_form->findChild<QLineEdit *>("txtSearch");
        QTest::keyClicks(search, QStringLiteral("pe"));
        // keyClicks() is meant for ASCII characters, so ñ is sent as a key event carrying its own
        // text.
        QTest::sendKeyEvent(QTest::Click, search, Qt::Key_Ntilde, QStringLiteral("ñ"), Qt::NoModifier);
        QCOMPARE(search->text(), QStringLiteral("PEÑ"));
        QCOMPARE(m_form->list()->currentIndex().row(), 1);
        QCOMPARE(model().findLastName(QStringLiteral("peña")), 1);
        QCOMPARE(model().rowOf("00125"), 2);
        // Starts from the last row, so that staying put can be told from a jump to row 0 or to a
        // PEÑA.
        m_form->list()->setCurrentIndex(model().index(3, 0));
        search->clear();
        QTest::keyClicks(search, QStringLiteral("xyz")); // no match: the current row stays
        QCOMPARE(m_form->list()->currentIndex().row(), 3);
        search->clear();
        QTest::keyClicks(search, QStringLiteral("dela c"));
        QCOMPARE(m_form->list()->currentIndex().row(), 0);

        // A list of mixed-case names only: "Peña" is found by any case of the prefix.
        EmployeeListModel mixed;
        mixed.load(Rowset({col("Empnum"), col("Lastname")}, {{"1", "de la Peña"}, {"2", "Peña"}}));
        // "de la Peña" contains the prefix but does not begin with it, so row 0 is passed over and
        // row 1 is found.
        QCOMPARE(mixed.findLastName(QStringLiteral("PEÑ")), 1);
        QCOMPARE(mixed.findLastName(QStringLiteral("De La")), 0);
    }

    void ticksAreKeptWhenEveryRowIsShownAgain()
    {
        tick({"00124", "00126"});
        auto *onlyTicked = m_form->findChild<QCheckBox *>("chkShowSelected");
        onlyTicked->setChecked(true);
        QCOMPARE(shownEmpnums(), (QStringList{"00124", "00126"}));
        onlyTicked->setChecked(false);
        QCOMPARE(shownEmpnums(), (QStringList{"00123", "00124", "00125", "00126"}));
        QCOMPARE(model().tickedEmployees(), (QStringList{"00124", "00126"}));
        QVERIFY(m_calls->log().isEmpty()); // not reloaded

        m_form->cmdFileValue_Click(1); // swap
        // The swap turns the ticks on 00124 and 00126 into ticks on the other two rows.
        QCOMPARE(model().tickedEmployees(), (QStringList{"00123", "00125"}));
        m_form->cmdFileValue_Click(3);
        QCOMPARE(model().tickedCount(), 4);
        m_form->cmdFileValue_Click(0);
        QCOMPARE(model().tickedCount(), 0);
        tick({"00124"});
        // Leaves one row shown and ticked, so the refresh has both a filter and a tick to undo.
        onlyTicked->setChecked(true);
        m_form->cmdFileValue_Click(2); // refresh: reloaded, nothing ticked, every row shown
        QCOMPARE(model().rowCount(), 4);
        QCOMPARE(model().tickedCount(), 0);
        QVERIFY(!onlyTicked->isChecked());
    }

    void multiCompanySiteListsTheSelectedCompany()
    {
        // The setup flag and the company code must both be set before the refresh, which then
        // passes the code as the procedure's only argument.
        gPayrollSetup->setIsMultipleCompany(QStringLiteral("1"));
        gCompanyCode = QStringLiteral("C02");
        m_form->RefreshList();
        QCOMPARE(m_calls->callsOf("sp_GetEmployeeSelectionList").last().args, (db::Values{"C02"}));
    }
};

// Supplies main() with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(FrmEmployeeListTest)
#include "frmemployeelist_test.moc"
