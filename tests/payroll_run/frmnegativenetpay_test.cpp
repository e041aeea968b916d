// The negative net pay list with the recording fake: the group asked for, the amounts for
// adjustment computed from the values, and the adjustment entry opened with the row's amount.

#include "payroll_run/frmnegativenetpay.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"

#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/gridmodel.h"

#include <QtTest>

#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>

namespace {

// Builds the nine-column result that the tests script for sp_GetEmployeeNegativeNetPay, one row
// per pair of employee number and net pay. "For Adjustment" is left empty, so an amount the grid
// shows in that column cannot have come from the scripted rows. Gross pay and deductions are fixed
// and do not add up to the net pay passed in. An empty list gives the columns with no rows.
db::Rowset negativeRows(const QList<QPair<QString, QString>> &netPays)
{
    QList<db::Column> columns;
    for (const char *name : {"Dept", "Empnum", "Employee Name", "Group", "Payroll Date", "Gross Pay", "Deductions",
                             "Net Pay", "For Adjustment"})
        columns << db::Column{QString::fromLatin1(name), db::ColumnType::Raw};
    QList<QVariantList> rows;
    for (const auto &[empnum, net] : netPays)
        rows << QVariantList{QStringLiteral("NUR"), empnum, QStringLiteral("CRUZ, ANA B."), QStringLiteral("R"),
                             QDate(2025, 3, 31), QStringLiteral("10000.0000"), QStringLiteral("12000.0000"), net,
                             QString()};
    return db::Rowset(columns, rows);
}

db::Rowset minimumRow(const char *value)
{
    return db::Rowset({{QStringLiteral("Minimum"), db::ColumnType::Numeric}}, {{QString::fromLatin1(value)}});
}

// A stand-in for the adjustment entry: records its properties when it loads.
class AdjustmentEntry : public ui::Form {
public:
    // Static because the host creates the form, so a test has no instance to ask. It is not
    // cleared between tests; each load overwrites the same four keys.
    static inline QHash<QString, QString> seen;
    void formLoad() override
    {
        for (const char *p : {"ViewMode", "ModeKey", "FormType", "ForAdjustment"})
            seen.insert(QString::fromLatin1(p), properties().text(QString::fromLatin1(p)));
        // Hides itself while loading, so the test goes on with nobody there to close the entry.
        hideForm();
    }
};

} // namespace

// Qt Test runs init() before and cleanup() after each test function and each of its data rows, so
// every case starts with its own host, fakes and session state.
class FrmNegativeNetPayTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    RecordingCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;

    // Reads the text the grid model gives for a cell, counted from zero in the column order of
    // negativeRows: 1 is "Empnum", 8 is "For Adjustment". The form must have been shown first, as
    // neither the form nor the grid is checked for null.
    QString cell(int row, int column) const
    {
        auto *grid = m_host->form(QStringLiteral("frmNegativeNetPay"))->findChild<QTableView *>(QStringLiteral("mshList_0"));
        return static_cast<ui::GridModel *>(grid->model())->text(row, column);
    }

private slots:
    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gCompanySetup.release();
        m_calls = new RecordingCalls;
        // The profile has to be scripted before RefreshCompany below. With IsFirstHalf "False" the
        // second date applies, which is why groupAskedFor expects 03/31/2025.
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"),
                        profileRow({{"PayrollDate", "03/15/2025"}, {"PayrollDate2", "03/31/2025"}, {"IsFirstHalf", "False"}}));
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmNegativeNetPay::registerWith(*m_host);
        m_host->registerForm<AdjustmentEntry>(QStringLiteral("frmViewProcessedData"), ui::FormKind::Dialog);
    }

    void cleanup()
    {
        // Teardown runs against the order of setup: the host goes before the area it was built on,
        // and the payroll build before the fake look-up that made it.
        delete m_host;
        delete m_area;
        gPayrollBuild.reset();
        m_lookup.reset();
        delete m_calls;
        gCompanySetup.release();
    }

    // The amount for adjustment is the minimum less the net pay, from the values.
    void amountsForAdjustment_data()
    {
        QTest::addColumn<QString>("minimum"); // "" = no row
        QTest::addColumn<QString>("netPay");
        QTest::addColumn<QString>("forAdjustment");
        // 1000 - (-500) = 1,500.00.
        QTest::newRow("under a minimum of 1,000.00") << "1000" << "-500.0000" << "1,500.00";
        // With no minimum row the minimum counts as zero: 0 - (-250.50) = 250.50.
        QTest::newRow("no minimum row") << "" << "-250.5000" << "250.50";
        // 5000 - (-12345.67) = 17,345.67, which also checks the thousands separator and the two
        // decimals.
        QTest::newRow("thousands") << "5000" << "-12345.6700" << "17,345.67";
    }
    void amountsForAdjustment()
    {
        QFETCH(QString, minimum);
        QFETCH(QString, netPay);
        QFETCH(QString, forAdjustment);
        m_calls->script(QStringLiteral("sp_GetEmployeeNegativeNetPay"), negativeRows({{"E001", netPay}}));
        // An empty string in the data stands for a result that has the column but no row.
        m_calls->script(QStringLiteral("sp_GetMinimumPayrollValue"),
                        minimum.isEmpty() ? db::Rowset({{QStringLiteral("Minimum")}}) : minimumRow(qPrintable(minimum)));
        m_host->show(QStringLiteral("frmNegativeNetPay"));
        QCOMPARE(cell(0, 8), forAdjustment);
        QCOMPARE(cell(0, 1), QStringLiteral("E001"));
    }

    // At 1366 x 768 the list opens wide enough to show its last column, "For Adjustment".
    void forAdjustmentShownWithoutScrolling()
    {
        // Sized before the form is shown, so that the list opens against this width.
        m_area->resize(1366, 640);
        m_calls->script(QStringLiteral("sp_GetEmployeeNegativeNetPay"), negativeRows({{"E001", "-12345.6700"}}));
        m_calls->script(QStringLiteral("sp_GetMinimumPayrollValue"), minimumRow("1000"));
        ui::Form *form = m_host->show(QStringLiteral("frmNegativeNetPay"));
        // Lets pending layout and resize events run before the columns are measured.
        QApplication::processEvents();
        auto *grid = form->findChild<QTableView *>(QStringLiteral("mshList_0"));
        QVERIFY(grid->columnViewportPosition(8) >= 0);
        QVERIFY2(grid->columnViewportPosition(8) + grid->columnWidth(8) <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1 + %2 > %3")
                                .arg(grid->columnViewportPosition(8))
                                .arg(grid->columnWidth(8))
                                .arg(grid->viewport()->width())));
    }

    // "REG" is kept only when the look-up knows it; an empty box asks for group "R" and stays empty.
    void groupAskedFor_data()
    {
        QTest::addColumn<bool>("regExists");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("box");
        QTest::newRow("REG known") << true << "REG" << "REG";
        QTest::newRow("REG unknown") << false << "R" << "";
    }
    void groupAskedFor()
    {
        QFETCH(bool, regExists);
        QFETCH(QString, asked);
        QFETCH(QString, box);
        // The code must be in the fake before the form is shown, because the group is settled
        // while it opens.
        if (regExists)
            m_lookup->member(QStringLiteral("objRepGroup")).addItem(QStringLiteral("REG"), QStringLiteral("Regular"));
        m_calls->script(QStringLiteral("sp_GetEmployeeNegativeNetPay"), negativeRows({}));
        m_host->show(QStringLiteral("frmNegativeNetPay"));
        const auto calls = m_calls->callsOf(QStringLiteral("sp_GetEmployeeNegativeNetPay"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().args,
                 db::Values({QStringLiteral("03/31/2025"), asked, QStringLiteral("CLERK")}));
        QCOMPARE(m_host->form(QStringLiteral("frmNegativeNetPay"))->findChild<QLineEdit *>(QStringLiteral("txtReport_3"))->text(),
                 box);
        // With no employees listed, the minimum is not asked for at all.
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_GetMinimumPayrollValue")).isEmpty());
    }

    // A double click opens the adjustment entry of the row with its amount; the list is not reloaded.
    void doubleClickOpensTheAdjustment()
    {
        // Two rows with different amounts, so that taking the first row instead of the current one
        // would fail.
        m_calls->script(QStringLiteral("sp_GetEmployeeNegativeNetPay"),
                        negativeRows({{"E001", "-100.0000"}, {"E002", "-2392.2400"}}));
        m_calls->script(QStringLiteral("sp_GetMinimumPayrollValue"), minimumRow("1000"));
        ui::Form *form = m_host->show(QStringLiteral("frmNegativeNetPay"));
        auto *list = qobject_cast<frmNegativeNetPay *>(form);
        list->list()->setCurrentIndex(list->list()->model()->index(1, 1));
        // Forgets the calls made while opening, so the check at the end sees only a reload caused
        // by the double click.
        m_calls->clearLog();
        list->mshList_DblClick();
        QCOMPARE(AdjustmentEntry::seen.value(QStringLiteral("ViewMode")), QStringLiteral("0"));
        QCOMPARE(AdjustmentEntry::seen.value(QStringLiteral("ModeKey")), QStringLiteral("E002"));
        QCOMPARE(AdjustmentEntry::seen.value(QStringLiteral("FormType")), QStringLiteral("NEGATIVEPAY"));
        // From the second row: 1000 - (-2392.24) = 3,392.24, passed on as formatted text.
        QCOMPARE(AdjustmentEntry::seen.value(QStringLiteral("ForAdjustment")), QStringLiteral("3,392.24"));
        QVERIFY(m_calls->callsOf(QStringLiteral("sp_GetEmployeeNegativeNetPay")).isEmpty());
        QVERIFY(form->frame()->isVisible());
    }
};

// Supplies main() with a QApplication, which the widgets need.
QTEST_MAIN(FrmNegativeNetPayTest)
#include "frmnegativenetpay_test.moc"
