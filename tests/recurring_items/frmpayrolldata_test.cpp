// The recurring-items editor against the recording fake: the nine list reads of an employee in
// their order and arguments, the View All flag of the loans read, and what an activation selects.

#include "employees/clsemployeeprofile.h"
#include "platform/db/signature.h"
#include "platform/ui/formhost.h"
#include "recurring_items/frmpayrolldata.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "standing_items/frmstandingitems.h"
#include "support/fakelookup.h"
#include "support/recordingcalls.h"
#include "support/standins.h"

#include <QtTest>

#include <QCheckBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

using db::col;
using db::Rowset;

namespace {

// Builds a one-row result with a column for each profile property except those skipped below. A
// property missing from `values` still gets its column, holding an empty string, so a test names
// only the fields it cares about.
Rowset employeeProfileRow(const QHash<QString, QVariant> &values)
{
    QList<db::Column> columns;
    QVariantList row;
    for (const QString &name : clsEmployeeProfile::propertyNames()) {
        // These properties get no column, so a value passed for one of them is silently dropped.
        if (name == u"Photo" || name == u"AdCom" || name == u"PERA" || name == u"Subsistence" || name == u"Laundry"
            || name == u"HazardPay" || name == u"Longevity")
            continue;
        // Only the column is respelled; the value is still looked up under the property name, so
        // callers pass PERAANumber.
        const QString column = name == u"PERAANumber" ? QStringLiteral("PeraaNumber") : name;
        columns << col(column, db::ColumnType::Raw);
        row << values.value(name, QString());
    }
    columns << col(QStringLiteral("RowVersion"), db::ColumnType::Raw);
    row << 1;
    return Rowset(columns, {row});
}

// Names that listReads() keeps. A call logged under another name, such as the profile read, never
// reaches the comparisons.
const QStringList kListReads{QStringLiteral("sp_GetEmployeeAllowance"), QStringLiteral("sp_GetEmployeeStore"),
                             QStringLiteral("sp_GetEmployeeDelays")};

} // namespace

// Each test runs on fresh fakes and a fresh window area: init() builds them and cleanup() takes
// them down.
class FrmPayrollDataFakeTest : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingCalls> m_calls;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;

    // Flattens the logged list reads to text such as sp_GetEmployeeStore(E1,L,0), in log order.
    // Arguments are compared as strings, so a null and an empty one look the same, as do the
    // number 0 and the text "0".
    QStringList listReads() const
    {
        QStringList out;
        for (const RecordingCalls::Call &c : m_calls->log()) {
            if (!kListReads.contains(c.name))
                continue;
            QStringList args;
            for (const QVariant &v : c.args)
                args << v.toString();
            out << c.name + u'(' + args.join(u',') + u')';
        }
        return out;
    }

    // Sets the form's properties before showing it, with the employee number as ModeKey. The
    // result is null if the host returns no frmPayrollData.
    frmPayrollData *open(const QString &empNum)
    {
        m_host->properties(QStringLiteral("frmPayrollData")).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        m_host->properties(QStringLiteral("frmPayrollData")).set(QStringLiteral("ModeKey"), empNum);
        return qobject_cast<frmPayrollData *>(m_host->show(QStringLiteral("frmPayrollData")));
    }

private slots:
    void init()
    {
        // Session globals outlive a single test, so they are reset before anything is built on
        // them.
        resetSessionState();
        gEmployeeProfile.release();
        gUserCode = QStringLiteral("ENC01");
        m_calls = std::make_unique<RecordingCalls>();
        m_lookup = std::make_unique<FakeLookup>();
        // Pairs with DepartmentCode 005 in the scripted profile row below; nineReadsInOrder()
        // expects to see this name in the form.
        m_lookup->member("objdepartment").addItem("005", "Nursing");
        gPayrollBuild = m_lookup->makeBuild();
        gPayrollSetup->setViewAllowanceOnPayroll(QStringLiteral("1"));
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1100, 800);
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmPayrollData::registerWith(*m_host);
        registerStandIns(*m_host);
        // Scripted here so that the row is in place before a test opens the editor.
        m_calls->script(QStringLiteral("sp_GetEmployeeAllFields"),
                        employeeProfileRow({{"EmpNum", "E1"}, {"Lastname", "Santos"}, {"Firstname", "Ana"},
                                    {"DepartmentCode", "005"}, {"DateEmployed", "01/05/2015"}}));
    }

    void cleanup()
    {
        // Order matters: the host goes before the area whose pointer it was given, and the build
        // before the lookup that made it.
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
        m_calls.reset();
    }

    // One employee: the allowances, then each kind's items and (for an empty code and key) its delays.
    void nineReadsInOrder()
    {
        frmPayrollData *f = open(QStringLiteral("E1"));
        QVERIFY(f);
        QCOMPARE(f->txtFileValue(25)->text(), QStringLiteral("Nursing"));
        // One allowance read plus a store and delays pair for each of L, I, E and D makes nine.
        QCOMPARE(listReads(), (QStringList{"sp_GetEmployeeAllowance(E1,)", "sp_GetEmployeeStore(E1,L,0)",
                                           "sp_GetEmployeeDelays(E1,,)", "sp_GetEmployeeStore(E1,I,0)",
                                           "sp_GetEmployeeDelays(E1,,)", "sp_GetEmployeeStore(E1,E,0)",
                                           "sp_GetEmployeeDelays(E1,,)", "sp_GetEmployeeStore(E1,D,0)",
                                           "sp_GetEmployeeDelays(E1,,)"}));
        // View All asks the loans read for the inactive loans too, at the next reload only.
        m_calls->clearLog();
        // The click alone must log no list read; clearing the log first keeps the nine opening
        // reads out of this check.
        f->storeTab(1)->chkFileValue(2)->click();
        QVERIFY(listReads().isEmpty());
        f->storeTab(1)->cmdFileValue_Click(2);
        // The second tab's box was not clicked, so its read must still end in 0: the flag belongs
        // to one tab.
        f->storeTab(2)->cmdFileValue_Click(2);
        QCOMPARE(listReads(), (QStringList{"sp_GetEmployeeStore(E1,L,1)", "sp_GetEmployeeStore(E1,I,0)"}));
    }

    // Coming back from another window selects the Allowances tab and focuses Close; the editor's own
    // message boxes and pickers (no window of the area active) do not.
    void activationSelectsAllowances()
    {
        frmPayrollData *f = open(QStringLiteral("E1"));
        // Gives the area a second window, so that activating the editor below is a return from
        // elsewhere.
        m_host->show(QStringLiteral("frmAttendance"));
        f->tabEarnings()->setCurrentIndex(2);
        auto *editorWindow = qobject_cast<QMdiSubWindow *>(f->parentWidget());
        QVERIFY(editorWindow);
        m_area->setActiveSubWindow(editorWindow);
        QCOMPARE(f->tabEarnings()->currentIndex(), 0);

        // Tab 3 differs from the 0 that a reset would leave, so an unwanted selection would show.
        // The signals are emitted by hand, with null standing for no active window.
        f->tabEarnings()->setCurrentIndex(3);
        emit m_area->subWindowActivated(nullptr); // a message box over the editor
        emit m_area->subWindowActivated(editorWindow);
        QCOMPARE(f->tabEarnings()->currentIndex(), 3);
    }
};

QTEST_MAIN(FrmPayrollDataFakeTest)
#include "frmpayrolldata_test.moc"
