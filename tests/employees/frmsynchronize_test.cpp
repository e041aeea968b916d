// The merge window with the fakes: marks by click and space bar, "Select All", "&Save" only while a
// row is marked, the questions, one call per marked row and the counts, the list read again, and
// the layout with the communication feature off.

#include "employees/clsemployeeprofile.h"
#include "employees/frmsynchronize.h"
#include "platform/db/signature.h"
#include "platform/ui/formhost.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/recordingcalls.h"

#include <QtTest>

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QTableView>

using db::col;
using db::Rowset;

namespace {

// Caption of the questions and of a refused merge; the counts at the end come under "Message"
// instead.
const QString kSynchronizeCaption = QStringLiteral("Vantorin Program");

// Builds a list as the procedure would return it, with Mark empty so that no row starts out
// marked. Employee numbers follow the row index: row 0 is "00100" and row 2 is "00102", which the
// merge test relies on.
Rowset mergeList(int rows)
{
    Rowset r({col("Mark"), col("Empnum"), col("Employee Name"), col("Fields Changed"), col("Changed At"),
              col("Changed By"), col("Department"), col("Position")});
    for (int i = 0; i < rows; ++i)
        r.appendRow({"", QStringLiteral("0010%1").arg(i), QStringLiteral("EMPLOYEE %1").arg(i), "Lastname",
                     "03/01/2025 08:00:00", "HR", "Nursing", "Nurse I"});
    return r;
}

} // namespace

// Tests script one or more lists, open the window through open() and then work on it by mouse,
// keys, buttons or direct calls of its methods. What the window did is judged by its marks, its
// controls, the expected messages and the calls logged since it opened.
class FrmSynchronizeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingCalls> m_calls;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;

    // The lists are handed out one per reading: the first fills the window as it opens, a second
    // one answers the reading after a merge. The feature is on unless the test passes "0".
    frmSynchronize *open(const QList<Rowset> &lists, const QString &feature = QStringLiteral("1"))
    {
        // Set before show(), because the window takes its layout from the feature when it opens.
        gPayrollSetup->setEnableCommunicationFeature(feature);
        for (const Rowset &list : lists)
            m_calls->script("sp_GetEmployeeMerge", list);
        auto *form = qobject_cast<frmSynchronize *>(m_host->show(QStringLiteral("frmSynchronize")));
        // Forgets the reading done while opening, so the tests count only the calls that their own
        // actions cause.
        m_calls->clearLog();
        return form;
    }

    template <class T>
    T *child(frmSynchronize *form, const char *name)
    {
        return form->findChild<T *>(QString::fromLatin1(name));
    }

private slots:
    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        gEmployeeProfile.release();
        // Comes back as the second argument of each sp_SaveEmployeeHistory call.
        gUserCode = QStringLiteral("ADMIN");
        m_calls = std::make_unique<RecordingCalls>();
        m_area = std::make_unique<QMdiArea>();
        // The area needs a real size and has to be shown: the mouse test clicks at a cell's
        // position, and isVisible() is false for any child of a hidden parent, which would let
        // featureOffOnlyLists pass without proving anything.
        m_area->resize(1000, 700);
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmSynchronize::registerWith(*m_host);
    }

    // The host goes before the area, since it was given a raw pointer to it.
    void cleanup()
    {
        m_host.reset();
        m_area.reset();
        m_calls.reset();
    }

    // Clicking marks and unmarks; "&Save" follows the marks; "Select All" marks every row and a
    // click then unmarks one and unticks the box.
    void marksFollowClicksAndSelectAll()
    {
        frmSynchronize *form = open({mergeList(3)});
        auto *save = child<QPushButton>(form, "cmdSave");
        auto *all = child<QCheckBox>(form, "chkSelectAll");
        QVERIFY(!save->isEnabled());
        QVERIFY(all->isEnabled());
        // An item view receives its mouse events on the viewport, and visualRect() is in viewport
        // coordinates, so both have to be used together. The cell is row 1, "Employee Name"; a
        // click there marks the row, not just one in the Mark column.
        QTest::mouseClick(form->grid()->viewport(), Qt::LeftButton, {},
                          form->grid()->visualRect(form->grid()->model()->index(1, 2)).center());
        QVERIFY(form->isMarked(1));
        QVERIFY(save->isEnabled());
        // The space bar works on the current row, so row 1 is made current explicitly. It is
        // marked already, and the key therefore unmarks it.
        form->grid()->setCurrentIndex(form->grid()->model()->index(1, 2));
        QTest::keyClick(form->grid(), Qt::Key_Space);
        QVERIFY(!form->isMarked(1));
        QVERIFY(!save->isEnabled());

        all->setChecked(true);
        QVERIFY(form->isMarked(0) && form->isMarked(1) && form->isMarked(2));
        // markRow() turns the mark over, so here it takes it away. Unticking "Select All" as a
        // result must not clear rows 0 and 2, which is checked next.
        form->markRow(1);
        QVERIFY(!all->isChecked());
        QVERIFY(form->isMarked(0) && !form->isMarked(1) && form->isMarked(2));
        QVERIFY(save->isEnabled());
    }

    // Two marked rows merged: two calls with "X", the count with its leading blank, the list read
    // again, "&Save" disabled and "Select All" unticked.
    void mergeMarkedRows()
    {
        // Three rows to open with, and one row for the reading after the merge.
        frmSynchronize *form = open({mergeList(3), mergeList(1)});
        child<QCheckBox>(form, "chkSelectAll")->setChecked(true);
        // Leaves rows 0 and 2 marked, hence the calls for "00100" and "00102" and a count of 2.
        form->markRow(1);
        FakeMessages messages;
        messages.expect("Are you sure you want to merge Payroll Employee Master File?", ui::vbYesNo, kSynchronizeCaption, ui::vbYes);
        messages.expect(" 2 record(s) has been successfully merged.", ui::vbInformation, "Message");
        child<QPushButton>(form, "cmdSave")->click();
        const auto calls = m_calls->callsOf("sp_SaveEmployeeHistory");
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).args, (db::Values{"00100", "ADMIN", "X", "0"}));
        QCOMPARE(calls.at(1).args, (db::Values{"00102", "ADMIN", "X", "0"}));
        // One reading only, the one after the merge; the reading at opening was cleared from the
        // log by open().
        QCOMPARE(m_calls->callsOf("sp_GetEmployeeMerge").size(), 1);
        QCOMPARE(form->grid()->model()->rowCount(), 1);
        QVERIFY(!child<QPushButton>(form, "cmdSave")->isEnabled());
        QVERIFY(!child<QCheckBox>(form, "chkSelectAll")->isChecked());
        QVERIFY(!child<QCheckBox>(form, "chkSelectAll")->isEnabled()); // one row left
    }

    // Three ways to end with nothing changed: rejecting with no row marked, answering No to the
    // merge, and a merge the procedure refuses.
    void answersAndEmptyCounts()
    {
        frmSynchronize *form = open({mergeList(1)});
        QVERIFY(!child<QCheckBox>(form, "chkSelectAll")->isEnabled());
        {
            // Each block ends its own expectations before the next step sets up new ones.
            FakeMessages messages;
            messages.expect("Are you sure you want to reject the updates from Personnel?", ui::vbYesNo, kSynchronizeCaption, ui::vbYes);
            messages.expect("No record has been rejected.", ui::vbInformation, "Message");
            child<QPushButton>(form, "cmdReject")->click();
        }
        // The mark survives the No below, so the last merge of this test still has employee 00100
        // to send.
        form->markRow(0);
        {
            FakeMessages messages;
            messages.expect("Are you sure you want to merge Payroll Employee Master File?", ui::vbYesNo, kSynchronizeCaption, ui::vbNo);
            form->cmdSave_Click();
        }
        // Covers both steps so far: neither the reject without marks nor the merge answered No
        // reached the procedure.
        QVERIFY(m_calls->callsOf("sp_SaveEmployeeHistory").isEmpty());
        // A refused merge is shown for its employee; nothing is counted for it.
        m_calls->fail("sp_SaveEmployeeHistory", "Employee #00100: the field Photo cannot be merged.", kSynchronizeCaption);
        FakeMessages messages;
        messages.expect("Are you sure you want to merge Payroll Employee Master File?", ui::vbYesNo, kSynchronizeCaption, ui::vbYes);
        // The refusal appears first, while the rows are worked through, and the count only after
        // them.
        messages.expect("Employee #00100: the field Photo cannot be merged.", ui::vbOKOnly + ui::vbExclamation, kSynchronizeCaption);
        messages.expect("No record has been updated.", ui::vbInformation, "Message");
        form->cmdSave_Click();
    }

    // With no rows the notice takes the place of the first column's header.
    void emptyListDisablesTheGrid()
    {
        frmSynchronize *form = open({mergeList(0)});
        QVERIFY(!form->grid()->isEnabled());
        QCOMPARE(form->grid()->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("There are no items in this view."));
        QVERIFY(!child<QCheckBox>(form, "chkSelectAll")->isEnabled());
    }

    // With the feature off the window only lists: the four controls are neither shown nor reachable.
    void featureOffOnlyLists()
    {
        frmSynchronize *form = open({mergeList(2)}, QStringLiteral("0"));
        for (const char *name : {"chkSelectAll", "cmdReject", "cmdSave", "cmdClose"}) {
            QWidget *w = form->findChild<QWidget *>(QString::fromLatin1(name));
            QVERIFY2(!w->isVisible() && !w->isEnabled(), name);
        }
        QVERIFY(form->findChild<QLabel *>()->text().contains(u"and reflected in the PAYROLL EMPLOYEE MASTER FILE."));
        // Called directly, past the hidden controls: the methods themselves have to do nothing
        // while the feature is off.
        form->markRow(0);
        QVERIFY(!form->isMarked(0));
        form->cmdReject_Click(); // no question, no call
        QVERIFY(m_calls->log().isEmpty());
    }
};

QTEST_MAIN(FrmSynchronizeTest)
#include "frmsynchronize_test.moc"
