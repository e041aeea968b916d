// The batch entry of one earning or deduction with scripted calls, look-ups and messages: the
// validation in its order with its focus, the codes looked up again from what is sent, the keys of
// the boxes and of the dialog, the values of each store entry, and a run that fails half-way.

#include "platform/db/signature.h"
#include "platform/ui/formhost.h"
#include "recurring_items/frmotherearndeductentry.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"

#include <QtTest>

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>

using db::col;
using db::Rowset;

namespace {

const QString kTitle = QStringLiteral("Other Earning/Deduction Entry");
const QString kForm = QStringLiteral("frmOtherEarnDeductEntry");

} // namespace

class FrmOtherEarnDeductEntryTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    TrailCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;

    frmOtherEarnDeductEntry *open()
    {
        m_calls->script("build.classType", Rowset({col("ClassType")}, {{"E"}}));
        auto *f = qobject_cast<frmOtherEarnDeductEntry *>(m_host->show(kForm));
        f->frame()->activateWindow();
        if (!QTest::qWaitForWindowActive(f->frame()))
            qWarning("the dialog did not become active");
        m_calls->clearLog();
        m_calls->trail.clear();
        return f;
    }

private slots:
    void init()
    {
        resetSessionState();
        gCompanySetup.release();
        gUserCode = QStringLiteral("CLERK");
        m_calls = new TrailCalls;
        m_calls->script("sp_GetCompanyProfile", profileRow({{"PayrollDate", "06/15/2025"}, {"PayrollDate2", "06/30/2025"},
                                                            {"IsFirstHalf", "False"}}));
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        m_lookup->member("objBuildPayroll").addItem("103", "Refund");
        m_lookup->member("objBuildPayroll").addItem("001", "Regular Days");
        m_lookup->member("objBuildPayroll").addItem("601", "SSS Salary Loan");
        m_lookup->member("objBuildPayroll").addItem("701", "Life Plan");
        m_lookup->member("objdepartment").addItem("NURS", "Nursing");
        m_lookup->member("objRepGroup").addItem("R", "Regular");
        m_lookup->member("objEmployType").addItem("V", "Regular");
        gPayrollBuild = m_lookup->makeBuild();
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmOtherEarnDeductEntry::registerWith(*m_host);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gPayrollBuild.reset();
        m_lookup.reset();
        gCompanySetup.release();
    }

    // The checks in order, each naming its box and putting the focus there; nothing is asked or
    // sent before they pass. A code's description is looked up again from the text that is sent.
    void validation_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("department"); // "" = All departments
        QTest::addColumn<QString>("group");      // "" = All Groups
        QTest::addColumn<QString>("type");       // "" = Any Type
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("focus"); // the code box index, or 1 for the amount
        QTest::newRow("no code") << "" << "" << "" << "" << "100" << "Invalid Payroll File. Please check." << 4;
        QTest::newRow("unknown code") << "999" << "" << "" << "" << "100" << "Invalid Payroll File. Please check." << 4;
        QTest::newRow("not a store code") << "001" << "" << "" << "" << "100" << "Invalid Payroll File. Please check."
                                          << 4;
        QTest::newRow("a loan") << "601" << "" << "" << "" << "100"
                                << "Code 601 (SSS Salary Loan) is a loan: this entry gives other earnings and other "
                                   "deductions only."
                                << 4;
        QTest::newRow("an insurance") << "701" << "" << "" << "" << "100"
                                      << "Code 701 (Life Plan) is an insurance: this entry gives other earnings and "
                                         "other deductions only."
                                      << 4;
        QTest::newRow("amount no column holds") << "103" << "" << "" << "" << "999999999999999"
                                                << "Amount is too large: 999999999999999. The most it can hold is "
                                                   "9,999,999,999.99."
                                                << 1;
        QTest::newRow("department") << "103" << "XX" << "R" << "" << "100" << "Invalid Department Code. Please check."
                                    << 2;
        QTest::newRow("group") << "103" << "NURS" << "ZZ" << "" << "" << "Invalid Report Group Code. Please check." << 3;
        QTest::newRow("type") << "103" << "NURS" << "" << "Q" << "100" << "Invalid Employment Type. Please check." << 5;
        QTest::newRow("empty amount") << "103" << "" << "" << "" << "" << "Please check the amount." << 1;
        QTest::newRow("zero amount") << "103" << "" << "" << "" << "0.00" << "Please check the amount." << 1;
        QTest::newRow("a point") << "103" << "" << "" << "" << "." << "Please check the amount." << 1;
    }
    void validation()
    {
        QFETCH(QString, code);
        QFETCH(QString, department);
        QFETCH(QString, group);
        QFETCH(QString, type);
        QFETCH(QString, amount);
        QFETCH(QString, message);
        QFETCH(int, focus);
        const char *classType = code == u"001" ? "B" : code == u"601" ? "L" : code == u"701" ? "I" : "E";
        frmOtherEarnDeductEntry *f = open();
        m_calls->rescript("build.classType", Rowset({col("ClassType")}, {{classType}}));
        f->txtFileValue(4)->setText(code);
        const struct {
            int index;
            QString value;
        } scopes[] = {{2, department}, {3, group}, {5, type}};
        for (const auto &s : scopes) {
            if (s.value.isEmpty())
                continue;
            f->option(s.index, 2)->setChecked(true);
            f->txtFileValue(s.index)->setText(s.value);
        }
        f->txtAmount()->setText(amount);
        FakeMessages messages;
        messages.expect(message, ui::vbOKOnly | ui::vbInformation, kTitle);
        f->cmdFileValue_Click();
        QWidget *expected = focus == 1 ? static_cast<QWidget *>(f->txtAmount()) : f->txtFileValue(focus);
        QCOMPARE(QApplication::focusWidget(), expected);
        QVERIFY(m_calls->callsOf("sp_GetOtherEarnDeduct").isEmpty());
    }

    // The boxes: capitals, no apostrophe, one point; Enter opens the list while the description is
    // empty or UNKNOWN and does nothing once it is known; entering a scope box chooses it; "All"
    // empties the box. The amount box takes digits and one point, and Enter goes to Save; F10 opens
    // the department list from anywhere.
    void keys()
    {
        frmOtherEarnDeductEntry *f = open();
        QLineEdit *code = f->txtFileValue(4);
        code->setFocus();
        QTest::keyClicks(code, "r'e.f.");
        QCOMPARE(code->text(), QStringLiteral("RE.F"));
        code->clear();
        FakeLookupMember &codes = m_lookup->member("objBuildPayroll");
        codes.pick("103");
        QTest::keyClicks(code, "re");
        QTest::keyClick(code, Qt::Key_Return);
        QCOMPARE(codes.callTexts().filter("ShowList").first(), QStringLiteral("ShowList(\"RE\", True)"));
        QCOMPARE(code->text(), QStringLiteral("103"));
        QCOMPARE(f->lblDescription(4)->text(), QStringLiteral("Refund"));
        codes.clearCalls();
        QTest::keyClick(code, Qt::Key_Return);
        QVERIFY(codes.callTexts().filter("ShowList").isEmpty());

        f->txtFileValue(2)->setFocus();
        QVERIFY(f->option(2, 2)->isChecked());
        f->txtFileValue(2)->setText("NURS");
        f->option(2, 1)->click();
        QCOMPARE(f->txtFileValue(2)->text(), QString());

        QLineEdit *amount = f->txtAmount();
        amount->setFocus();
        QTest::keyClicks(amount, "1a,2.5.0");
        QCOMPARE(amount->text(), QStringLiteral("12.50"));
        QTest::keyClick(amount, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->cmdSave()));

        m_lookup->member("objdepartment").pick("NURS");
        QTest::keyClick(f->cmdSave(), Qt::Key_F10);
        QVERIFY(f->option(2, 2)->isChecked());
        QCOMPARE(f->txtFileValue(2)->text(), QStringLiteral("NURS"));
        QCOMPARE(f->lblDescription(2)->text(), QStringLiteral("Nursing"));
        // The employment type's list always opens whole.
        m_lookup->member("objEmployType").pick("V");
        f->txtFileValue(5)->setText("Q");
        f->cmdShowList_Click(5);
        QCOMPARE(m_lookup->member("objEmployType").callTexts().filter("ShowList").first(),
                 QStringLiteral("ShowList(\"\", True)"));
    }

    // Each employee of the scope gets one entry with the amount and amortization, one payment,
    // status 1 and the current payroll date four times, all in one transaction; "Any Type" sends
    // no type though one was picked before; F2 saves.
    void savesOneEntryPerEmployee()
    {
        frmOtherEarnDeductEntry *f = open();
        f->txtFileValue(4)->setText("103");
        f->option(2, 2)->setChecked(true);
        f->txtFileValue(2)->setText("NURS");
        f->txtFileValue(5)->setText("V");
        f->txtAmount()->setText("2.5");
        m_calls->script("sp_GetOtherEarnDeduct", Rowset({col("Empnum")}, {{"E1"}, {"E2"}}));
        m_calls->script("store.startingOn", Rowset({col("Empnum")}));
        FakeMessages messages;
        messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect("Other Earning/Deduction File has been successfully saved.", ui::vbOKOnly | ui::vbInformation,
                        kTitle);
        QTest::keyClick(f->txtAmount(), Qt::Key_F2);
        QCOMPARE(m_calls->callsOf("sp_GetOtherEarnDeduct").at(0).args, (db::Values{"NURS", "", "103", ""}));
        QCOMPARE(m_calls->callsOf("store.startingOn").at(0).args, (db::Values{"103", "06/30/2025"}));
        QCOMPARE(m_calls->trail.mid(m_calls->trail.indexOf("begin")),
                 (QStringList{"begin", "sp_SaveEmployeeStore@1", "sp_SaveEmployeeStore@1", "commit"}));
        QCOMPARE(m_calls->callsOf("sp_SaveEmployeeStore").at(1).args,
                 (db::Values{"E2", "103", "06/30/2025", "06/30/2025", "06/30/2025", "2.50", "1.00", "2.50", "", "1", "",
                             "06/30/2025", "", "0", "CLERK", "0.00"}));
        QCOMPARE(f->txtAmount()->text(), QStringLiteral("2.5"));
    }

    // A refusal half-way leaves nobody with an entry (rolled back) and names the employee.
    void failedRunSavesNothing()
    {
        frmOtherEarnDeductEntry *f = open();
        f->txtFileValue(4)->setText("103");
        f->txtAmount()->setText("100");
        m_calls->script("sp_GetOtherEarnDeduct", Rowset({col("Empnum")}, {{"E1"}}));
        m_calls->script("store.startingOn", Rowset({col("Empnum")}));
        m_calls->fail("sp_SaveEmployeeStore", "Employee # 'E1' is not in the employee file.", "Standing Items");
        FakeMessages messages;
        messages.expect("Are you sure you want to save the changes?", ui::vbYesNo, kTitle, ui::vbYes);
        messages.expect("Employee # E1: Employee # 'E1' is not in the employee file.\r\nNothing was saved.",
                        ui::vbOKOnly | ui::vbCritical, kTitle);
        f->cmdFileValue_Click();
        QCOMPARE(m_calls->transactions().last(), QStringLiteral("rollback"));
        QVERIFY(!m_calls->transactions().contains(QStringLiteral("commit")));
    }
};

QTEST_MAIN(FrmOtherEarnDeductEntryTest)
#include "frmotherearndeductentry_test.moc"
