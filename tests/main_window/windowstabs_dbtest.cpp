// The windows in the real main window on the demo hospital, by the Tab key alone: each opens with
// the focus inside it, and Tab reaches every command button it shows and comes round again. A list
// or a grid that kept the Tab key (walking its cells for good) or a box of several lines that took
// it as a character left the buttons after it out of the keyboard's reach.

#include "database/procedures/registerall.h"
#include "employees/clsemployeeprofile.h"
#include "main_window/frmmainmdipersonnel.h"
#include "platform/db/db.h"
#include "platform/ui/formhost.h"
#include "platform/ui/icons.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/demosession.h"
#include "support/fakelookup.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>

class WindowsTabsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<frmMainMDIPersonnel> m_window;
    QString m_empnum;

    static QString nameOf(const QWidget *w)
    {
        QString name = w->objectName();
        if (const auto *b = qobject_cast<const QAbstractButton *>(w))
            name += QStringLiteral("[%1]").arg(b->text().trimmed());
        return name;
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        ui::initResources();
        frmMainMDIPersonnel::setSplashMilliseconds(0);
        m_db = openDemoSession(12, QDate(2026, 3, 10));
        QVERIFY(processOpenHalf() > 0);
        m_empnum = m_db->db()
                       .query(QStringLiteral("SELECT MIN(Empnum) AS e FROM tbcMaster"), {}, {db::col("e")})
                       .text(0, 0);
        m_window = std::make_unique<frmMainMDIPersonnel>();
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_window->resize(1366, 768);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanupTestCase()
    {
        m_window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gPayrollBuild.reset();
        m_lookup.reset();
        gEmployeeProfile.release();
        gCompanySetup.release();
        gPayrollSetup.release();
        m_db.reset();
    }

    // The windows whose buttons all stand in the Tab order (where a window's own order leaves its
    // buttons out of it, as the standing items and the one-employee time-keeping do, they are reached
    // by their keys instead and are not listed here).
    void tabReachesEveryButton_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *form : {"frmCompanySetup", "frmTaxTableNew", "frmTaxTableAnnual", "frmSSSTable", "frmMedicareTable",
                                 "frmSalaryTable", "frmBuildPayroll", "frmPayrollData", "frmBuildCentral", "frmAllowance",
                                 "frmReceivables", "frmReceivablesList", "frmRemittanceEntry", "frmSalaryDeduction",
                                 "frmSpecialProject", "frmUploadSalaryDeduction", "frmServiceRecord", "frmLongevitySteps",
                                 "frmImportAbsences", "frmReportOption"})
            QTest::newRow(form) << QString::fromLatin1(form);
    }

    void tabReachesEveryButton()
    {
        QFETCH(QString, form);
        ui::FormHost &host = m_window->host();
        host.properties(form).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host.properties(form).set(QStringLiteral("ModeKey"), m_empnum);
        host.properties(form).set(QStringLiteral("ReportCode"), QStringLiteral("3"));
        modal::MessageBoxAnswers answers;
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        ui::Form *f = host.show(form);
        QVERIFY(f);
        const auto closeAfter = qScopeGuard([&host, form] {
            if (host.isLoaded(form))
                host.unload(form);
        });
        QTRY_VERIFY(QApplication::focusWidget() && f->isAncestorOf(QApplication::focusWidget()));
        QWidget *first = QApplication::focusWidget();
        QList<QWidget *> reached{first};
        bool round = false;
        for (int i = 0; i < 400 && !round; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *now = QApplication::focusWidget();
            QVERIFY2(now && f->isAncestorOf(now), qPrintable(QStringLiteral("Tab left the window after %1 presses").arg(i)));
            round = now == first;
            if (!reached.contains(now))
                reached << now;
        }
        QVERIFY2(round, qPrintable(QStringLiteral("Tab never came round to %1").arg(nameOf(first))));
        // Every command button it shows, whatever its own focus settings say: a button that no longer
        // takes the focus by Tab is out of the keyboard's reach too.
        QStringList missed;
        for (QAbstractButton *b : f->findChildren<QAbstractButton *>()) {
            if (qobject_cast<QCheckBox *>(b) || qobject_cast<QRadioButton *>(b) || !b->isVisibleTo(f) || !b->isEnabled()
                || QByteArray(b->metaObject()->className()) == "QTableCornerButton")
                continue;
            if (!reached.contains(b))
                missed << nameOf(b);
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(WindowsTabsTest)
#include "windowstabs_dbtest.moc"
