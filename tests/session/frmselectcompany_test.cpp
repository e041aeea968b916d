#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/frmselectcompany.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"

#include "platform/db/signature.h"
#include "platform/ui/formhost.h"

#include <QtTest>

#include <QMdiArea>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>

namespace {

// A window of the session's company: open for an employee, with or without unsaved changes.
class ProbeForm : public ui::Form {
public:
    bool keepsChanges = false;
    bool queryUnload(ui::UnloadMode) override { return !keepsChanges; }
};

} // namespace

// Picking a company: the session follows the pick, and a profile that cannot be read leaves the
// session with the company it had. A pick of another company closes the windows of the one before.
class FrmSelectCompanyTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    TrailCalls *m_calls = nullptr;
    const QString m_name = QStringLiteral("frmSelectCompany");

    void openAndPickTheSecond()
    {
        m_calls->script("company.list", db::Rowset({db::col("Code"), db::col("CompanyName")},
                                                   {{"01", "FIRST HOSPITAL"}, {"02", "SECOND HOSPITAL"}}));
        QVERIFY(m_host->show(m_name));
        auto *list = m_host->form(m_name)->findChild<QTableView *>("mshList");
        list->setCurrentIndex(list->model()->index(1, 0));
        m_host->form(m_name)->findChild<QPushButton *>("cmdSave")->click();
    }

private slots:
    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        m_calls = new TrailCalls;
        gCompanyCode = "01";
        gCompanyName = "FIRST HOSPITAL";
        db::CallContext context = m_calls->context();
        context.companyCode = "01";
        m_calls->setContext(context);
        m_area = new QMdiArea;
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmSelectCompany::registerWith(*m_host);
        m_host->registerForm<ProbeForm>("frmProbe", ui::FormKind::MdiChild);
    }

    // The probe window open for employee 0010 of the session's company.
    ProbeForm *openProbe()
    {
        m_host->properties("frmProbe").set("ViewMode", 0);
        m_host->properties("frmProbe").set("ModeKey", "0010");
        return static_cast<ProbeForm *>(m_host->show("frmProbe"));
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        delete m_calls;
        gCompanySetup.release();
    }

    void thePickBecomesTheSessionsCompany()
    {
        m_calls->script("sp_GetCompanyProfile", profileRow({{"CompanyName", "SECOND HOSPITAL"}}));
        openAndPickTheSecond();
        QCOMPARE(gCompanyCode, QStringLiteral("02"));
        QCOMPARE(gCompanyName, QStringLiteral("SECOND HOSPITAL"));
        QCOMPARE(m_calls->context().companyCode, QStringLiteral("02"));
        QCOMPARE(gCompanySetup->CompanyName, QStringLiteral("SECOND HOSPITAL"));
        QVERIFY(!m_host->isLoaded(m_name));
    }

    // A double-click on the header row picks the current data row: the first one right after loading.
    void headerDoubleClickPicksTheCurrentRow()
    {
        m_calls->script("company.list", db::Rowset({db::col("Code"), db::col("CompanyName")},
                                                   {{"01", "FIRST HOSPITAL"}, {"02", "SECOND HOSPITAL"}}));
        m_calls->script("sp_GetCompanyProfile", profileRow({{"CompanyName", "FIRST HOSPITAL"}}));
        gCompanyCode = "";
        QVERIFY(m_host->show(m_name));
        auto *list = m_host->form(m_name)->findChild<QTableView *>("mshList");
        emit list->horizontalHeader()->sectionDoubleClicked(1);
        QCOMPARE(gCompanyCode, QStringLiteral("01"));
        QVERIFY(!m_host->isLoaded(m_name));
    }

    // Another company's records never stay open under the new one: the window closes and forgets
    // its employee (a cancelled pick list would otherwise bring it back for him).
    void anotherCompanyClosesTheWindowsOfTheOneBefore()
    {
        QVERIFY(openProbe());
        m_calls->script("sp_GetCompanyProfile", profileRow({{"CompanyName", "SECOND HOSPITAL"}}));
        openAndPickTheSecond();
        QCOMPARE(gCompanyCode, QStringLiteral("02"));
        QVERIFY(!m_host->isLoaded("frmProbe"));
        QCOMPARE(m_host->properties("frmProbe").text("ModeKey"), QString());
    }

    void aWindowThatKeepsItsChangesKeepsTheCompany()
    {
        ProbeForm *probe = openProbe();
        QVERIFY(probe);
        probe->keepsChanges = true;
        FakeMessages messages;
        messages.expect("The company has not been switched: save or close the window that is still open, then choose "
                        "the company again.",
                        ui::vbOKOnly + ui::vbExclamation, "Quorvel");
        openAndPickTheSecond();
        QCOMPARE(gCompanyCode, QStringLiteral("01"));
        QCOMPARE(m_calls->callsOf("sp_GetCompanyProfile").size(), 0);
        QVERIFY(m_host->isLoaded("frmProbe"));
        QCOMPARE(m_host->properties("frmProbe").text("ModeKey"), QStringLiteral("0010"));
        QVERIFY(m_host->isLoaded(m_name)); // open, to pick again
    }

    void theSameCompanyLeavesTheWindowsOpen()
    {
        QVERIFY(openProbe());
        m_calls->script("company.list", db::Rowset({db::col("Code"), db::col("CompanyName")},
                                                   {{"01", "FIRST HOSPITAL"}, {"02", "SECOND HOSPITAL"}}));
        m_calls->script("sp_GetCompanyProfile", profileRow({{"CompanyName", "FIRST HOSPITAL"}}));
        QVERIFY(m_host->show(m_name));
        m_host->form(m_name)->findChild<QPushButton *>("cmdSave")->click(); // the first row, the session's
        QCOMPARE(gCompanyCode, QStringLiteral("01"));
        QVERIFY(m_host->isLoaded("frmProbe"));
    }

    // The list has the keys from the start: Down moves to the second company, Enter picks it.
    void theArrowsAndEnterPickInTheList()
    {
        m_calls->script("company.list", db::Rowset({db::col("Code"), db::col("CompanyName")},
                                                   {{"01", "FIRST HOSPITAL"}, {"02", "SECOND HOSPITAL"}}));
        m_calls->script("sp_GetCompanyProfile", profileRow({{"CompanyName", "SECOND HOSPITAL"}}));
        QVERIFY(m_host->show(m_name));
        auto *list = m_host->form(m_name)->findChild<QTableView *>("mshList");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(list));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(gCompanyCode, QStringLiteral("02"));
    }

    void aProfileThatCannotBeReadKeepsTheCompanyItHad()
    {
        FakeMessages messages;
        messages.expect("sp_GetCompanyProfile: the connection was lost", ui::vbOKOnly + ui::vbCritical, "Malvery");
        m_calls->fail("sp_GetCompanyProfile", "sp_GetCompanyProfile: the connection was lost");
        openAndPickTheSecond();
        QCOMPARE(gCompanyCode, QStringLiteral("01"));
        QCOMPARE(gCompanyName, QStringLiteral("FIRST HOSPITAL"));
        QCOMPARE(m_calls->context().companyCode, QStringLiteral("01"));
        QVERIFY(m_host->isLoaded(m_name)); // open, to pick again
    }
};

QTEST_MAIN(FrmSelectCompanyTest)
#include "frmselectcompany_test.moc"
