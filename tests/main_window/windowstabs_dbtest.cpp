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
#include "support/mainwindow.h"
#include "support/modal.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QAbstractButton>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>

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
        mainwindow::prepare();
        m_db = openDemoSession(12, QDate(2026, 3, 10));
        QVERIFY(processOpenHalf() > 0);
        m_empnum = m_db->db()
                       .query(QStringLiteral("SELECT MIN(Empnum) AS e FROM tbcMaster"), {}, {db::col("e")})
                       .text(0, 0);
        QVERIFY(mainwindow::show(m_window, m_lookup));
    }

    void cleanupTestCase()
    {
        mainwindow::close(m_window, m_lookup, m_db);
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

    // The windows of a fixed size show no minimise and no maximise button in their title bar (a
    // window minimised inside the main window left an icon the keyboard does not reach).
    void fixedWindowsWithoutMinimiseOrMaximise_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("closeBox");
        for (const char *form :
             {"frmReportOption", "frmSSSTable", "frmMedicareTable", "frmTaxTableAnnual", "frmSalaryTable", "frmEmployeeList",
              "frmSynchronize", "frmDateList", "frmSetPayrollDate", "frmSetCurrentHalf", "frmSelectCompany", "frmTaxTableNew",
              "frmPayrollDataEntryStatus", "frmProcessPayroll", "frmProjectedTaxSettings", "frmProcessPayrollIndividual",
              "frmNegativeNetPay", "frmPBRDateEntry", "frmPBRDateEntry_Monthly", "frmLoans", "frmOtherEarnings", "frmLedger",
              "frmOtherEarnDeductEntry", "frmImportAbsences", "frmOtherDepartmentWorkloadEntry", "frmViewProcessedData",
              "frmPreviousTaxEntry", "frmManualEntry", "frmServiceRecord", "frmServiceRecordFile", "frmAllowance", "frmAllowanceFile",
              "frmDeleteAllowance", "frmLongevitySteps", "frmSpecialProject", "frmSpecialProjectMaintenance"})
            QTest::newRow(form) << QString::fromLatin1(form) << true;
        // Their way out is their own buttons and Esc: no close box either.
        for (const char *form : {"frmProvAddress", "frmNegativeNetPayHierarchy"})
            QTest::newRow(form) << QString::fromLatin1(form) << false;
    }

    void fixedWindowsWithoutMinimiseOrMaximise()
    {
        QFETCH(QString, form);
        QFETCH(bool, closeBox);
        ui::FormHost &host = m_window->host();
        host.properties(form).set(QStringLiteral("ReportCode"), QStringLiteral("3"));
        host.properties(form).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host.properties(form).set(QStringLiteral("ModeKey"), m_empnum);
        modal::MessageBoxAnswers answers;
        ui::Form *f = host.show(form);
        QVERIFY(f);
        QVERIFY(f->frame());
        const auto closeAfter = qScopeGuard([&host, form] {
            if (host.isLoaded(form))
                host.unload(form);
        });
        const Qt::WindowFlags flags = f->frame()->windowFlags();
        QCOMPARE(flags.testFlag(Qt::WindowCloseButtonHint), closeBox);
        QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
        // A dialog gives the window manager one size: it then offers no maximise (openbox draws
        // the button on every window).
        if (host.kindOf(form) == ui::FormKind::Dialog) {
            QCOMPARE(f->frame()->minimumSize(), f->frame()->maximumSize());
            QVERIFY(f->frame()->windowHandle());
            QCOMPARE(f->frame()->windowHandle()->minimumSize(), f->frame()->windowHandle()->maximumSize());
        }
    }

    // The report dialog takes the keys at each opening from the menu, also chosen again for another
    // report while on view: Enter on Print/View, and Esc closes it as Close does.
    void reportDialogTakesTheKeysAtEachOpening()
    {
        ui::FormHost &host = m_window->host();
        const QString form = QStringLiteral("frmReportOption");
        modal::MessageBoxAnswers answers;
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        const auto closeAfter = qScopeGuard([&host, form] {
            if (host.isLoaded(form))
                host.unload(form);
        });
        for (const char *code : {"3", "17"}) {
            host.properties(form).set(QStringLiteral("ReportCode"), QString::fromLatin1(code));
            ui::Form *f = host.show(form);
            QVERIFY(f);
            QTRY_VERIFY(QApplication::focusWidget());
            QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("cmdOK"));
            // Where the clerk left it: the tab bar (Esc and Enter do nothing of their own there).
            f->findChild<QTabBar *>()->setFocus();
            QTRY_VERIFY(qobject_cast<QTabBar *>(QApplication::focusWidget()));
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!host.isLoaded(form));
        QCOMPARE(host.properties(form).value(QStringLiteral("ReportCode")).toInt(), 0);
    }

    // The list windows of an employee's records open with the focus on Close (their list's row
    // selected on the way), not in the read-only Employee # box; opened for one employee, their
    // counter says so (the service record hides its counter then).
    void recordListsOpenOnClose_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("counter");
        QTest::newRow("frmServiceRecord") << QStringLiteral("frmServiceRecord") << QString();
        QTest::newRow("frmAllowance") << QStringLiteral("frmAllowance") << QStringLiteral("1 of 1");
        QTest::newRow("frmLongevitySteps") << QStringLiteral("frmLongevitySteps") << QStringLiteral("1 of 1");
    }

    void recordListsOpenOnClose()
    {
        QFETCH(QString, form);
        QFETCH(QString, counter);
        ui::FormHost &host = m_window->host();
        host.properties(form).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host.properties(form).set(QStringLiteral("ModeKey"), m_empnum);
        modal::MessageBoxAnswers answers;
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
        ui::Form *f = host.show(form);
        QVERIFY(f);
        const auto closeAfter = qScopeGuard([&host, form] {
            if (host.isLoaded(form))
                host.unload(form);
        });
        QApplication::processEvents();
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QCOMPARE(focus->objectName(), QStringLiteral("cmdExit"));
        // One employee: the allowances' counter read "1 of 0", the longevity steps' "<EMPTY>".
        if (!counter.isEmpty())
            QCOMPARE(f->findChild<QLineEdit *>(QStringLiteral("txtPointer"))->text(), counter);
    }

    // Esc closes the list windows that have no other entry keys, from the list and from their search
    // box alike.
    void escapeClosesTheListWindows_data()
    {
        QTest::addColumn<QString>("form");
        for (const char *form : {"frmEmployeeList", "frmSynchronize", "frmReceivables", "frmImportAbsences"})
            QTest::newRow(form) << QString::fromLatin1(form);
    }

    void escapeClosesTheListWindows()
    {
        QFETCH(QString, form);
        ui::FormHost &host = m_window->host();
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
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!host.isLoaded(form));
    }
};

QTEST_MAIN(WindowsTabsTest)
#include "windowstabs_dbtest.moc"
