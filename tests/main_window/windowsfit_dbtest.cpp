// The windows at 1366 x 768 on the demo hospital, with the widest figures their columns can hold
// stored in the rows they list: every column of every grid shows its texts whole (header included,
// no cell wrapped onto a second line), every button lies inside the work area, the windows open at
// least as large as their design, and the long names of the profile boxes show whole.

#include "adjustments/frmmanualentry.h"
#include "adjustments/frmviewprocesseddata.h"
#include "data_entry/frmpayrolldataentry.h"
#include "data_entry/frmpayrolldataentrystatus.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "main_window/commanddispatcher.h"
#include "main_window/commands.h"
#include "main_window/forms.h"
#include "main_window/frmmainmdipersonnel.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/formhost.h"
#include "platform/ui/workarea.h"
#include "receivables/frmspecialpayroll.h"
#include "receivables/frmspecialproject.h"
#include "receivables/frmuploadsalarydeduction.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/tabularsheet.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTableWidget>
#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryFile>
#include <QScopeGuard>
#include <QtTest>

using db::col;

namespace {

const QDate kFitToday(2026, 3, 10); // the demo's open half: March 1-15, 2026
const QDate kFitHalf(2026, 3, 15);
// The widest amount a stored figure can be (fourteen whole digits), and a long name and position.
const QString kWidest = QStringLiteral("99999999999999.99");
const QString kLongLastname = QStringLiteral("Dela Cruz-Villanueva");
const QString kLongFirstname = QStringLiteral("Maria Concepcion Perpetua");
const QString kLongPosition = QStringLiteral("Senior Medical Technologist, Clinical Laboratory");

// The texts of a grid that do not show whole in their columns: "Amount, row 3: 99,999,...".
QStringList cutTexts(const QTableView *grid)
{
    QStringList cut;
    const QAbstractItemModel *model = grid->model();
    if (!model)
        return cut;
    if (grid->wordWrap())
        cut << QStringLiteral("the grid wraps its texts");
    const QFontMetrics metrics(grid->font());
    // The item view's text margins, one on each side.
    const int margins = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const QHeaderView *header = grid->horizontalHeader();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (grid->isColumnHidden(c) || grid->columnWidth(c) <= 0)
            continue;
        const int width = grid->columnWidth(c);
        const QString name = model->headerData(c, Qt::Horizontal).toString().trimmed();
        if (!header->isHidden() && header->sectionSizeHint(c) > width)
            cut << QStringLiteral("%1: its header (%2 of %3)").arg(name).arg(width).arg(header->sectionSizeHint(c));
        for (int r = 0; r < model->rowCount(); ++r) {
            const QString text = model->index(r, c).data().toString();
            if (metrics.horizontalAdvance(text) + margins > width)
                cut << QStringLiteral("%1, row %2: %3 (%4 of %5)")
                           .arg(name)
                           .arg(r + 1)
                           .arg(text)
                           .arg(width)
                           .arg(metrics.horizontalAdvance(text) + margins);
        }
    }
    return cut;
}

// How far a list's columns reach past its view: "" when every visible column shows without
// scrolling sideways.
QString sideways(const QTableView *grid)
{
    const int columns = grid->horizontalHeader()->length();
    const int view = grid->viewport()->width();
    return columns > view ? QStringLiteral("%1: columns %2 wide in a view of %3").arg(grid->objectName()).arg(columns).arg(view)
                          : QString();
}

} // namespace

class WindowsFitTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    bool m_statusActed = true; // the status window's actions are walked in one row only
    QString m_longEmployee;
    QDate m_projectDate;

    db::Db &d() { return m_db->db(); }

    // The work area of the main window at 1366 x 768: its MDI area below the menu and the toolbar,
    // above the status bar.
    static QSize workArea() { return {1366, 696}; }
    static bool showWorkArea(QMdiArea &area)
    {
        area.resize(workArea());
        area.show();
        return QTest::qWaitForWindowExposed(&area);
    }

    // Everything a window shows: its grids' texts whole, its buttons inside the work area (an MDI
    // child's in the MDI area, a dialog's on the screen), its profile boxes' texts whole.
    void checkWindow(ui::Form *form, QMdiArea &area)
    {
        QVERIFY(form);
        QWidget *frame = form->frame();
        QVERIFY(frame->isVisible());
        const bool child = qobject_cast<QMdiSubWindow *>(frame) != nullptr;
        const QRect room = child ? QRect(QPoint(0, 0), area.viewport()->size())
                                 : frame->screen()->availableGeometry();
        QVERIFY2(room.width() == 1366 || (child && room.width() == area.width()),
                 qPrintable(QStringLiteral("work area %1 wide").arg(room.width())));
        for (const QTableView *grid : form->findChildren<QTableView *>()) {
            if (!grid->isVisibleTo(frame))
                continue;
            const QStringList cut = cutTexts(grid);
            QVERIFY2(cut.isEmpty(), qPrintable(form->formName() + QStringLiteral(" ") + grid->objectName() + QStringLiteral(": ")
                                               + cut.mid(0, 5).join(QStringLiteral("; "))));
            if (m_listsSideBySide.contains(form->formName()))
                checkColumnsInView(grid);
        }
        for (const QAbstractButton *button : form->findChildren<QAbstractButton *>()) {
            if (!button->isVisibleTo(frame))
                continue;
            const QRect at = child ? QRect(button->mapTo(area.viewport(), QPoint(0, 0)), button->size())
                                   : QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            QVERIFY2(room.contains(at), qPrintable(QStringLiteral("%1: the button \"%2\" at %3,%4 %5x%6")
                                                       .arg(form->formName(), button->text())
                                                       .arg(at.x())
                                                       .arg(at.y())
                                                       .arg(at.width())
                                                       .arg(at.height())));
        }
    }

    // The lists of the status windows show their columns side by side, none beyond the grid's
    // right edge.
    const QStringList m_listsSideBySide{QStringLiteral("frmPayrollDataEntryStatus"),
                                        QStringLiteral("frmRemindComputationStatus"),
                                        QStringLiteral("frmEarnDeductTabularEntry")};
    static void checkColumnsInView(const QTableView *grid)
    {
        int right = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c) {
            if (!grid->isColumnHidden(c))
                right += grid->columnWidth(c);
        }
        QVERIFY2(right <= grid->viewport()->width(),
                 qPrintable(QStringLiteral("%1: columns %2 wide in a list %3 wide")
                                .arg(grid->objectName())
                                .arg(right)
                                .arg(grid->viewport()->width())));
        // ... and the list inside its window, not cut by the window's edge.
        const QWidget *frame = grid->window();
        for (QWidget *w = grid->parentWidget(); w; w = w->parentWidget()) {
            if (qobject_cast<QMdiSubWindow *>(w)) {
                frame = w;
                break;
            }
        }
        const int edge = grid->mapTo(frame, QPoint(grid->width(), 0)).x();
        QVERIFY2(edge <= frame->width(), qPrintable(QStringLiteral("%1: the list ends at %2 in a window %3 wide")
                                                        .arg(grid->objectName())
                                                        .arg(edge)
                                                        .arg(frame->width())));
    }

    // Every tab of the window's visible tab bars shows its caption whole, none scrolled out of sight.
    static void checkTabsShowWhole(ui::Form *form)
    {
        for (const QTabBar *bar : form->findChildren<QTabBar *>()) {
            if (!bar->isVisibleTo(form->frame()))
                continue;
            for (int i = 0; i < bar->count(); ++i) {
                const QRect tab = bar->tabRect(i);
                const QString caption = bar->tabText(i).remove(u'&');
                const int needed = bar->fontMetrics().horizontalAdvance(caption);
                // Inside the bar, and inside what the window shows of its body (a body wider than
                // the window scrolls).
                bool shown = bar->rect().contains(tab);
                for (const QWidget *w = bar->parentWidget(); w && shown; w = w->parentWidget()) {
                    if (const auto *scroll = qobject_cast<const QAbstractScrollArea *>(w)) {
                        const QRect seen(bar->mapTo(scroll->viewport(), tab.topLeft()), tab.size());
                        shown = scroll->viewport()->rect().contains(seen);
                    }
                }
                QVERIFY2(shown && tab.width() > needed,
                         qPrintable(QStringLiteral("%1: the tab \"%2\" at %3, %4 wide of %5, the bar %6 wide")
                                        .arg(form->formName(), caption)
                                        .arg(tab.x())
                                        .arg(tab.width())
                                        .arg(needed)
                                        .arg(bar->width())));
            }
        }
    }

    // The title bar shows the window's whole title (a title that does not fit is cut in its middle).
    static void checkTitleShowsWhole(ui::Form *form)
    {
        QWidget *frame = form->frame();
        const int needed = qMin(ui::titleBarWidth(frame), ui::workAreaOf(frame).width());
        QVERIFY2(frame->width() >= needed, qPrintable(QStringLiteral("%1: \"%2\" in %3 of %4")
                                                          .arg(form->formName(), frame->windowTitle())
                                                          .arg(frame->width())
                                                          .arg(needed)));
    }

    // The work area with every form registered and the code catalogue loaded; the forms are
    // unloaded and the catalogue dropped when it goes.
    struct OpenForms {
        QMdiArea area;
        ui::FormHost host{&area};
        OpenForms()
        {
            registerForms(host);
            gPayrollBuild = std::make_unique<clsPayrollBuild>();
        }
        ~OpenForms()
        {
            host.unloadAll();
            gPayrollBuild.reset();
        }
    };

    // The main window made as the program makes it: loaded (its menu, toolbar and status bar), then
    // shown at its own opening size (about 1100 x 745 on a 1366 x 768 screen); its forms are unloaded
    // and the code catalogue dropped when it goes.
    struct OpenMainWindow {
        std::unique_ptr<frmMainMDIPersonnel> window;
        OpenMainWindow()
        {
            gPayrollBuild = std::make_unique<clsPayrollBuild>();
            frmMainMDIPersonnel::setSplashMilliseconds(0);
            window = std::make_unique<frmMainMDIPersonnel>();
            window->Load();
            window->show();
        }
        ~OpenMainWindow()
        {
            window->host().unloadAll();
            window.reset();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            gPayrollBuild.reset();
        }
        bool shownAtItsOpeningSize() { return QTest::qWaitForWindowExposed(window.get()) && window->width() < 1366; }
    };

    // A profile box shows its whole text.
    static void checkBoxShowsWhole(const QLineEdit *box)
    {
        QVERIFY(box);
        const int needed = box->fontMetrics().horizontalAdvance(box->text());
        QVERIFY2(needed < box->width() - 4, qPrintable(QStringLiteral("%1: \"%2\" (%3 of %4)")
                                                         .arg(box->objectName(), box->text())
                                                         .arg(box->width())
                                                         .arg(needed)));
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        database::createDemoHospital(d(), 40, kFitToday);
        d().setContext({QStringLiteral("CLERK"), QString()});
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gUserName = QStringLiteral("CLERK");

        // The widest figures in the rows the windows list.
        for (const char *table : {"tbpOvertime_Buffer", "tbpNightDiff_Buffer", "tbpWorkpay_Buffer"})
            d().execute(QStringLiteral("UPDATE %1 SET Amount = ? WHERE BufferId = (SELECT MIN(BufferId) FROM %1 WHERE "
                                       "PayrollDate = ?)")
                            .arg(QLatin1StringView(table)),
                        {QVariant::fromValue(*core::Decimal::parse(kWidest)), kFitHalf});
        m_projectDate = d().query(QStringLiteral("SELECT MAX(PayrollDate) FROM tbpSpecialProjects"), {},
                                  {col("d", db::ColumnType::Date)})
                            .date(0, 0);
        QVERIFY(m_projectDate.isValid());
        d().execute(QStringLiteral("UPDATE tbpSpecialProjects SET GrossPay = ?, TotalDeductions = ?, NetPay = ? WHERE "
                                   "PayrollDate = ? AND Empnum = (SELECT MIN(Empnum) FROM tbpSpecialProjects WHERE "
                                   "PayrollDate = ?)"),
                    {QVariant::fromValue(*core::Decimal::parse(kWidest)), QVariant::fromValue(*core::Decimal::parse(kWidest)),
                     QVariant::fromValue(*core::Decimal::parse(QStringLiteral("-") + kWidest)), m_projectDate,
                     m_projectDate});
        d().execute(QStringLiteral("UPDATE tbpSalaryDeductionPost SET Amount = ?, Receivable = ? WHERE PostId = (SELECT "
                                   "MIN(PostId) FROM tbpSalaryDeductionPost WHERE PayrollDate = ?)"),
                    {QVariant::fromValue(*core::Decimal::parse(kWidest)), QVariant::fromValue(*core::Decimal::parse(kWidest)),
                     kFitHalf});
        d().execute(QStringLiteral("UPDATE tbhSalaryDeduction SET Receivable = ?, AmountToDeduct = ? WHERE DeductionId = "
                                   "(SELECT MIN(DeductionId) FROM tbhSalaryDeduction WHERE PayrollDate = ?)"),
                    {QVariant::fromValue(*core::Decimal::parse(kWidest)), QVariant::fromValue(*core::Decimal::parse(kWidest)),
                     kFitHalf});
        d().execute(QStringLiteral("UPDATE tbpHospitalReceivable SET Balance = ? WHERE ReceivableId = (SELECT "
                                   "MAX(ReceivableId) FROM tbpHospitalReceivable WHERE RevenueId = 'PY')"),
                    {QVariant::fromValue(*core::Decimal::parse(kWidest))});
        d().execute(QStringLiteral("UPDATE tbpSpecialPayroll SET Amount = ? WHERE Code = '925' AND Empnum = (SELECT "
                                   "MIN(Empnum) FROM tbpSpecialPayroll WHERE Code = '925')"),
                    {QVariant::fromValue(*core::Decimal::parse(kWidest))});
        // A payslip file locked and confirmed: its dates and times whole.
        d().execute(QStringLiteral("INSERT INTO tbcPayrollDataEntryStatus (PayrollDate, PayslipFile, LockedBy, LockedDate, "
                                   "ConfirmedBy, ConfirmedDate) VALUES (?, '001', 'CLERK', ?, 'CLERK', ?)"),
                    {kFitHalf, QDateTime(kFitToday, QTime(13, 45)), QDateTime(kFitToday, QTime(16, 5))});
        // An employee with a long name and a long position; the half processed, so that the
        // processed data opens.
        m_longEmployee = d().query(QStringLiteral("SELECT MIN(Empnum) FROM tbcMaster WHERE Empnum NOT LIKE 'C%'"), {},
                                   {col("e")})
                             .text(0, 0);
        d().execute(QStringLiteral("UPDATE tbcMaster SET Lastname = ?, Firstname = ? WHERE Empnum = ?"),
                    {kLongLastname, kLongFirstname, m_longEmployee});
        d().execute(QStringLiteral("UPDATE tbcPosition SET Description = ? WHERE Code = (SELECT PositionCode FROM "
                                   "tbcMaster WHERE Empnum = ?)"),
                    {kLongPosition, m_longEmployee});
        d().execute(QStringLiteral("UPDATE tbcCompanySetup SET DataProcessStatus = 1, DataProcessStatus2 = 1"));
        // Every switch off for the long-named employee: the reminder list's widest status.
        d().execute(QStringLiteral("UPDATE tbcMaster SET ComputeTax = 0, ComputeSSS = 0, ComputePHIC = 0, "
                                   "ComputePAGIBIG = 0, Compute13thMonth = 0 WHERE Empnum = ?"),
                    {m_longEmployee});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
    }

    void cleanupTestCase() { m_db.reset(); }

    void windowsShowTheirWidestFigures_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("form");
        QTest::newRow("payroll data entry status") << "keyPayrollDataEntryStatus" << "frmPayrollDataEntryStatus";
        QTest::newRow("payroll data entry status, no lock, then actions")
            << "keyPayrollDataEntryStatus" << "frmPayrollDataEntryStatus";
        QTest::newRow("inactive computation status") << "" << "frmRemindComputationStatus";
        QTest::newRow("synchronization") << "keyEmployeeMerge" << "frmSynchronize";
        QTest::newRow("employee selection") << "keyEmployeeSelection" << "frmEmployeeList";
        QTest::newRow("overtime sheet") << "keyEmployeesOvertimeTabular" << "frmOvertimeTabular";
        QTest::newRow("night-differential sheet") << "keyEmployeesNightDiffTabular" << "frmNightDiffTabular";
        QTest::newRow("working-days sheet") << "keyEmployeesWorkDaysTabular" << "frmWorkingDaysTabular";
        QTest::newRow("special project") << "keySpecialProjectDataEntry" << "frmSpecialProject";
        QTest::newRow("special payroll") << "" << "frmSpecialPayroll";
        QTest::newRow("receivables deduction") << "keyEmployeeSalaryDeduction" << "frmReceivables";
        QTest::newRow("receivables picker") << "" << "frmReceivablesList";
        QTest::newRow("posted salary deductions") << "" << "frmSalaryDeduction";
        QTest::newRow("salary-deduction upload") << "" << "frmUploadSalaryDeduction";
        QTest::newRow("manual entry") << "" << "frmManualEntry";
        QTest::newRow("adjustment entry") << "" << "frmViewProcessedData";
        QTest::newRow("employee file") << "" << "frmEmployeeFile";
        // At the main window's first size (1100 x 720), before the clerk widens it.
        QTest::newRow("employee file, first size") << "" << "frmEmployeeFile@1100";
        QTest::newRow("month half") << "" << "frmSetCurrentHalf";
        QTest::newRow("insurances") << "" << "frmInsurances";
        QTest::newRow("batch entry sheet") << "" << "frmEarnDeductTabularEntry";
    }

    void windowsShowTheirWidestFigures()
    {
        QFETCH(QString, key);
        QFETCH(QString, form);
        const int firstWidth = form.section(u'@', 1).toInt();
        form = form.section(u'@', 0, 0);
        QMdiArea area;
        area.resize(firstWidth > 0 ? QSize(firstWidth, 620) : workArea());
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        ui::FormHost host(&area);
        registerForms(host);
        CommandDispatcher dispatcher;
        CommandServices services;
        services.rightsCode = [] { return QStringLiteral("AS"); };
        registerCommands(dispatcher, host, services);
        gPayrollBuild = std::make_unique<clsPayrollBuild>();
        FakeMessages messages;

        const bool acting = QByteArray(QTest::currentDataTag()).contains("then actions");
        if (acting) // the seeded lock goes while the window opens; it comes back after
            d().execute(QStringLiteral("DELETE FROM tbcPayrollDataEntryStatus"));
        m_statusActed = !acting;
        // An insurance of the longest description at the widest amortization.
        const bool insurance = form == u"frmInsurances";
        if (insurance)
            d().execute(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateStart, DateEnd, "
                                       "AmountGranted, Payments, Amortization, Status) SELECT ?, Code, 'I', ?, ?, 0, 0, ?, 1 "
                                       "FROM tbpBuildPayroll WHERE ClassType = 'I' ORDER BY LENGTH(Description) DESC, Code "
                                       "LIMIT 1"),
                        {m_longEmployee, QDate(2026, 1, 1), QDate(2026, 12, 31),
                         QVariant::fromValue(*core::Decimal::parse(kWidest))});
        const auto removeInsurance = qScopeGuard([&] {
            if (insurance)
                d().execute(QStringLiteral("DELETE FROM tbpEmployeeStore WHERE Empnum = ? AND ClassType = 'I' AND "
                                           "Amortization = ?"),
                            {m_longEmployee, QVariant::fromValue(*core::Decimal::parse(kWidest))});
        });
        if (!key.isEmpty()) {
            dispatcher.dispatch(key);
        } else if (form == u"frmEarnDeductTabularEntry") {
            // An insurance code: the sheet with its dates, remarks, status and reference.
            const db::Rowset code = d().query(QStringLiteral("SELECT Code, Description FROM tbpBuildPayroll WHERE "
                                                             "ClassType = 'I' ORDER BY Code LIMIT 1"),
                                              {}, {col("c"), col("d")});
            QVERIFY(!code.isEmpty());
            host.properties(form).set(QStringLiteral("FormType"), QStringLiteral("I"));
            host.properties(form).set(QStringLiteral("Code"), code.text(0, 0));
            host.properties(form).set(QStringLiteral("Description"), code.text(0, 1));
            host.show(form);
        } else if (form == u"frmSpecialPayroll") {
            host.properties(form).set(QStringLiteral("FormCode"), QStringLiteral("925"));
            host.properties(form).set(QStringLiteral("formTitle"), QStringLiteral("Special Payroll"));
            host.show(form);
        } else {
            host.properties(form).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
            host.properties(form).set(QStringLiteral("ModeKey"), m_longEmployee);
            host.show(form);
        }
        ui::Form *window = host.form(form);
        QVERIFY2(window, qPrintable(form));
        // The sheets and the special payroll list their rows once a date is loaded.
        if (auto *sheet = qobject_cast<timekeeping_sheets::TabularSheet *>(window)) {
            sheet->applicableDate()->setDate(kFitHalf);
            sheet->inputDate()->setDate(kFitHalf);
            sheet->RefreshSheet(kFitHalf, kFitHalf);
            QVERIFY(sheet->sheetRows() > 0);
        } else if (auto *project = qobject_cast<frmSpecialProject *>(window)) {
            project->dateBox()->setDate(m_projectDate);
            project->cmdShow_Click();
            QVERIFY(project->model()->rowCount() > 1);
            // The widest figure this day cell takes: the demo heads it by a date, which holds a day
            // (to the fourth place).
            int day = frmSpecialProject::kFirstDay;
            while (!project->columnShown(day))
                ++day;
            project->clickCell(0, day);
            project->editor()->setText(QStringLiteral("0.9999"));
            QTest::keyClick(project->editor(), Qt::Key_Return);
            QCOMPARE(project->model()->text(0, day), QStringLiteral("1.00"));
        } else if (auto *special = qobject_cast<frmSpecialPayroll *>(window)) {
            special->cmdShow_Click();
        } else if (auto *upload = qobject_cast<frmUploadSalaryDeduction *>(window)) {
            upload->dateBox()->setDate(kFitHalf);
            upload->cmdSearch_Click();
            QVERIFY(upload->model()->rowCount() > 0);
        }
        QApplication::processEvents();
        checkWindow(window, area);
        // These lists open showing every column: nothing to scroll sideways for.
        if (form == u"frmSynchronize" || form == u"frmSalaryDeduction" || form == u"frmUploadSalaryDeduction"
            || form == u"frmReceivables" || form == u"frmReceivablesList") {
            for (const QTableView *grid : window->findChildren<QTableView *>()) {
                if (grid->isVisibleTo(window->frame()))
                    QVERIFY2(sideways(grid).isEmpty(), qPrintable(form + QStringLiteral(" ") + sideways(grid)));
            }
        }
        if (auto *status = qobject_cast<frmPayrollDataEntryStatus *>(window); status && !m_statusActed) {
            // Opened with no file locked, then one locked and confirmed by the clerk now: the list
            // loaded again shows it whole, beside the others.
            m_statusActed = true;
            int open = 0;
            while (open < status->grid()->rowCount() && !status->grid()->item(open, 5)->text().isEmpty())
                ++open;
            QVERIFY(open < status->grid()->rowCount());
            for (QPushButton *action : {status->lockButton(), status->confirmButton()}) {
                status->mshList_Click(open);
                QVERIFY(action->isEnabled());
                FakeMessages answers;
                answers.expectAny(ui::vbYes);
                answers.expectAny();
                action->click();
            }
            QVERIFY(!status->grid()->item(open, 8)->text().isEmpty());
            QApplication::processEvents();
            checkWindow(window, area);
            d().execute(QStringLiteral("DELETE FROM tbcPayrollDataEntryStatus"));
            d().execute(QStringLiteral("INSERT INTO tbcPayrollDataEntryStatus (PayrollDate, PayslipFile, LockedBy, "
                                       "LockedDate, ConfirmedBy, ConfirmedDate) VALUES (?, '001', 'CLERK', ?, 'CLERK', ?)"),
                        {kFitHalf, QDateTime(kFitToday, QTime(13, 45)), QDateTime(kFitToday, QTime(16, 5))});
        }
        checkTabsShowWhole(window);
        checkTitleShowsWhole(window);

        if (form == u"frmSynchronize") // its design: 11715 twips wide
            QVERIFY2(window->frame()->width() >= ui::twipsToPixels(11715, window),
                     qPrintable(QString::number(window->frame()->width())));
        if (form == u"frmManualEntry")
            checkBoxShowsWhole(window->findChild<QLineEdit *>(QStringLiteral("txtFileValue_3")));
        if (form == u"frmViewProcessedData") {
            checkBoxShowsWhole(window->findChild<QLineEdit *>(QStringLiteral("txtFileValue_3")));
            checkBoxShowsWhole(window->findChild<QLineEdit *>(QStringLiteral("txtFileValue_5")));
        }
        if (form == u"frmSpecialProject") // the typed figure is not saved
            messages.expectAny(ui::vbYes);
        host.unloadAll();
        gPayrollBuild.reset();
    }

    // The loan entry and the recurring-items editor at the size they open with and maximised in the
    // work area: no box is cut top or bottom, every list shows its header and a row, the headers and
    // texts of the lists show whole (an empty list's "There are no items in this view." too), and
    // every button (Close, the delay buttons) lies inside the work area.
    void entryWindowsFitOpenedAndMaximised_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("tab"); // the editor's tab shown
        QTest::newRow("loan entry") << "frmLoans" << -1;
        QTest::newRow("recurring items, loans") << "frmPayrollData" << 1;
        QTest::newRow("recurring items, allowances") << "frmPayrollData" << 0;
        QTest::newRow("other deductions") << "frmOtherDeductions" << -1;
    }
    void entryWindowsFitOpenedAndMaximised()
    {
        QFETCH(QString, form);
        QFETCH(int, tab);
        FakeMessages messages; // outlives the forms, which are unloaded with `open`
        OpenForms open;
        QVERIFY(showWorkArea(open.area));
        QMdiArea &area = open.area;
        ui::FormHost &host = open.host;
        host.properties(form).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host.properties(form).set(QStringLiteral("ModeKey"), m_longEmployee);
        host.show(form);
        ui::Form *window = host.form(form);
        QVERIFY2(window, qPrintable(form));
        if (tab >= 0)
            window->findChild<QTabWidget *>()->setCurrentIndex(tab);
        QApplication::processEvents();
        for (const bool maximised : {false, true}) {
            if (maximised) {
                window->frame()->showMaximized();
                QApplication::processEvents();
            }
            const QString at = form + (maximised ? QStringLiteral(" maximised") : QStringLiteral(" opened"));
            checkWindow(window, area);
            for (const QLineEdit *box : window->findChildren<QLineEdit *>()) {
                if (!box->isVisibleTo(window->frame()) || box->objectName().isEmpty())
                    continue;
                QVERIFY2(box->height() >= box->minimumSizeHint().height(),
                         qPrintable(QStringLiteral("%1: %2 is %3 high of %4").arg(at, box->objectName())
                                        .arg(box->height())
                                        .arg(box->minimumSizeHint().height())));
            }
            for (const QTableView *grid : window->findChildren<QTableView *>()) {
                if (!grid->isVisibleTo(window->frame()))
                    continue;
                const int header = grid->horizontalHeader()->isHidden() ? 0 : grid->horizontalHeader()->sizeHint().height();
                const int needed = header + grid->verticalHeader()->defaultSectionSize() + 2 * grid->frameWidth();
                QVERIFY2(grid->height() >= needed, qPrintable(QStringLiteral("%1: a list is %2 high of %3")
                                                                  .arg(at)
                                                                  .arg(grid->height())
                                                                  .arg(needed)));
            }
        }
    }

    // The data entry as it opens in the main window at the main window's own opening size (about
    // 1100 x 745 on a 1366 x 768 screen, before the clerk widens it): nothing of it needs scrolling
    // and every button lies inside the work area.
    void dataEntryFitsAtTheMainWindowsOpeningSize()
    {
        FakeMessages messages; // outlives the forms
        OpenMainWindow opened;
        QVERIFY(opened.shownAtItsOpeningSize());
        frmMainMDIPersonnel *window = opened.window.get();
        ui::FormHost &host = window->host();
        host.properties(QStringLiteral("frmPayrollDataEntry")).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host.properties(QStringLiteral("frmPayrollDataEntry")).set(QStringLiteral("ModeKey"), m_longEmployee);
        auto *entry = qobject_cast<frmPayrollDataEntry *>(host.show(QStringLiteral("frmPayrollDataEntry")));
        QVERIFY(entry);
        QApplication::processEvents();
        checkWindow(entry, *window->findChild<QMdiArea *>());
        const auto *body = entry->findChild<QScrollArea *>(QStringLiteral("scrollingBody"));
        QVERIFY(body);
        QVERIFY2(body->widget()->height() <= body->viewport()->height()
                     && body->widget()->width() <= body->viewport()->width(),
                 qPrintable(QStringLiteral("the body is %1x%2 in a view of %3x%4, in a main window of %5x%6")
                                .arg(body->widget()->minimumSizeHint().width())
                                .arg(body->widget()->minimumSizeHint().height())
                                .arg(body->viewport()->width())
                                .arg(body->viewport()->height())
                                .arg(window->width())
                                .arg(window->height())));
    }

    // The Employee File opened in the main window at its opening size on a two-company site, the
    // company of a long name chosen (the status bar then takes two lines): nothing of it scrolls.
    void employeeFileFitsOnATwoCompanySite()
    {
        gPayrollSetup->setIsMultipleCompany(QStringLiteral("1"));
        const QString oldName = gCompanyName;
        const QString oldUser = gUserName;
        gCompanyName = QStringLiteral("Demo Provincial Hospital Annex Extension Wing");
        gUserName = QStringLiteral("ADMIN, ANN");
        const auto restore = qScopeGuard([&] {
            gPayrollSetup->setIsMultipleCompany(QStringLiteral("0"));
            gCompanyName = oldName;
            gUserName = oldUser;
        });
        FakeMessages messages; // outlives the forms
        OpenMainWindow opened;
        QVERIFY(opened.shownAtItsOpeningSize());
        frmMainMDIPersonnel *window = opened.window.get();
        gPayrollSetup->setIsMultipleCompany(QStringLiteral("1")); // the main window's load read the options
        window->repaintStatusBar();
        QApplication::processEvents();
        ui::FormHost &host = window->host();
        host.properties(QStringLiteral("frmEmployeeFile")).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host.properties(QStringLiteral("frmEmployeeFile")).set(QStringLiteral("ModeKey"), m_longEmployee);
        ui::Form *file = host.show(QStringLiteral("frmEmployeeFile"));
        QVERIFY(file);
        QApplication::processEvents();
        const auto *body = file->findChild<QScrollArea *>(QStringLiteral("scrollingBody"));
        QVERIFY(body);
        QStringList pages;
        if (const auto *tabs = file->findChild<QTabWidget *>(QStringLiteral("tabFile"))) {
            for (int i = 0; i < tabs->count(); ++i)
                pages << QStringLiteral("%1 %2").arg(tabs->tabText(i)).arg(tabs->widget(i)->minimumSizeHint().height());
        }
        QVERIFY2(body->widget()->minimumSizeHint().height() <= body->viewport()->height()
                     && body->widget()->minimumSizeHint().width() <= body->viewport()->width(),
                 qPrintable(QStringLiteral("the body needs %1x%2 in a view of %3x%4, the work area %5x%6, the status "
                                           "bar %7 high; pages: %8")
                                .arg(body->widget()->minimumSizeHint().width())
                                .arg(body->widget()->minimumSizeHint().height())
                                .arg(body->viewport()->width())
                                .arg(body->viewport()->height())
                                .arg(window->findChild<QMdiArea *>()->width())
                                .arg(window->findChild<QMdiArea *>()->height())
                                .arg(window->statusBar()->height())
                                .arg(pages.join(QStringLiteral(", ")))));
    }

    // The batch-entry sheet opened in the main window at its opening size: every column in view
    // (Remarks, Status and Ref. No. too); then the main window maximised: the sheet follows, inside
    // the work area; the main window restored, the sheet stays inside the work area.
    void batchSheetFollowsTheMainWindow()
    {
        FakeMessages messages; // outlives the forms
        OpenMainWindow opened;
        QVERIFY(opened.shownAtItsOpeningSize());
        frmMainMDIPersonnel *window = opened.window.get();
        ui::FormHost &host = window->host();
        const QString form = QStringLiteral("frmEarnDeductTabularEntry");
        const db::Rowset code = d().query(QStringLiteral("SELECT Code, Description FROM tbpBuildPayroll WHERE "
                                                         "ClassType = 'I' ORDER BY Code LIMIT 1"),
                                          {}, {col("c"), col("d")});
        QVERIFY(!code.isEmpty());
        host.properties(form).set(QStringLiteral("FormType"), QStringLiteral("I"));
        host.properties(form).set(QStringLiteral("Code"), code.text(0, 0));
        host.properties(form).set(QStringLiteral("Description"), code.text(0, 1));
        ui::Form *sheet = host.show(form);
        QVERIFY(sheet);
        QApplication::processEvents();
        auto *area = window->findChild<QMdiArea *>();
        const auto *grid = sheet->findChild<QTableView *>(QStringLiteral("mshList"));
        QVERIFY(grid);
        const QRect atOpening = sheet->frame()->geometry();
        QVERIFY(QRect(QPoint(0, 0), area->viewport()->size()).contains(atOpening));
        checkColumnsInView(grid);

        window->showMaximized();
        QTRY_VERIFY(window->width() > 1300);
        QApplication::processEvents();
        checkWindow(sheet, *area);
        checkColumnsInView(grid);
        QVERIFY2(QRect(QPoint(0, 0), area->viewport()->size()).contains(sheet->frame()->geometry()),
                 qPrintable(QStringLiteral("the sheet %1 wide in a work area %2 wide")
                                .arg(sheet->frame()->width())
                                .arg(area->viewport()->width())));

        window->showNormal();
        QTRY_VERIFY(window->width() < 1300);
        QApplication::processEvents();
        QVERIFY2(QRect(QPoint(0, 0), area->viewport()->size()).contains(sheet->frame()->geometry()),
                 qPrintable(QStringLiteral("the sheet %1 wide in a work area %2 wide")
                                .arg(sheet->frame()->width())
                                .arg(area->viewport()->width())));
    }

    // The data entry maximised in the work area: nothing of it needs scrolling, both lists show
    // every standing item of the employee with the most, their texts whole, and F5 lays the other
    // rates over the lists, on view.
    void dataEntryShowsEverythingMaximised()
    {
        FakeMessages messages; // outlives the forms, which are unloaded with `open`
        OpenForms open;
        QVERIFY(showWorkArea(open.area));
        QMdiArea &area = open.area;
        ui::FormHost &host = open.host;
        const QString most = d().query(QStringLiteral("SELECT s.Empnum FROM tbpEmployeeStore s JOIN tbpBuildPayroll b ON "
                                                      "b.Code = s.Code WHERE s.Status = 1 GROUP BY s.Empnum ORDER BY "
                                                      "MAX(CASE WHEN b.ClassType = 'E' THEN 1 ELSE 0 END) DESC, "
                                                      "COUNT(*) DESC, s.Empnum LIMIT 1"),
                                       {}, {col("e")})
                                 .text(0, 0);
        QVERIFY(!most.isEmpty());
        // Five items of each list, at the widest amount, under the longest descriptions of their kind.
        for (const char *kind : {"E", "D"}) {
            const db::Rowset codes = d().query(QStringLiteral("SELECT Code FROM tbpBuildPayroll WHERE ClassType = ? "
                                                              "ORDER BY LENGTH(Description) DESC, Code LIMIT 5"),
                                               {QString::fromLatin1(kind)}, {col("c")});
            QVERIFY(codes.size() > 0);
            for (int i = 0; i < 5; ++i)
                d().execute(QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, DateStart, DateEnd, "
                                           "AmountGranted, Payments, Amortization, Status) VALUES (?, ?, ?, ?, ?, ?, 1, ?, 1)"),
                            {most, codes.text(i % codes.size(), 0), QString::fromLatin1(kind), QDate(2026, 1, 1),
                             QDate(2026, 12, 31), QVariant::fromValue(*core::Decimal::parse(kWidest)),
                             QVariant::fromValue(*core::Decimal::parse(kWidest))});
        }
        host.properties(QStringLiteral("frmPayrollDataEntry")).set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        host.properties(QStringLiteral("frmPayrollDataEntry")).set(QStringLiteral("ModeKey"), most);
        auto *entry = qobject_cast<frmPayrollDataEntry *>(host.show(QStringLiteral("frmPayrollDataEntry")));
        QVERIFY(entry);
        entry->frame()->showMaximized();
        QApplication::processEvents();
        checkWindow(entry, area);
        const auto *body = entry->findChild<QScrollArea *>(QStringLiteral("scrollingBody"));
        QVERIFY(body);
        QVERIFY2(body->widget()->height() <= body->viewport()->height()
                     && body->widget()->width() <= body->viewport()->width(),
                 qPrintable(QStringLiteral("the body is %1x%2 in a view of %3x%4")
                                .arg(body->widget()->width())
                                .arg(body->widget()->height())
                                .arg(body->viewport()->width())
                                .arg(body->viewport()->height())));
        for (int i = 0; i < 2; ++i) {
            const QTableWidget *list = entry->list(i);
            QVERIFY(list->rowCount() > 0);
            const int rows = list->rowCount() * list->verticalHeader()->defaultSectionSize();
            QVERIFY2(rows <= list->viewport()->height(),
                     qPrintable(QStringLiteral("list %1: %2 rows need %3 of %4")
                                    .arg(i)
                                    .arg(list->rowCount())
                                    .arg(rows)
                                    .arg(list->viewport()->height())));
            QVERIFY(entry->totalBox(i)->isVisible());
        }
        QTest::keyClick(entry->box(QStringLiteral("001"), 0), Qt::Key_F5);
        QVERIFY(entry->otherRatesShown());
        QApplication::processEvents();
        QWidget *rates = entry->otherRateBox(0)->parentWidget();
        const QRect panel(rates->mapTo(entry, QPoint(0, 0)), rates->size());
        const QRect earnings(entry->list(0)->mapTo(entry, QPoint(0, 0)), entry->list(0)->size());
        QVERIFY2(panel.intersects(earnings), "the other rates are not over the lists");
        QVERIFY2(entry->rect().contains(panel) && body->viewport()->rect().contains(rates->mapTo(body->viewport(), QPoint(0, 0))),
                 "the other rates are out of view");
    }
};

int PAYROLL_TEST_ENTRY(int argc, char **argv)
{
    // One screen of 1366 x 768, as on the clerks' workstations.
    QTemporaryFile screens;
    if (!screens.open())
        return 2;
    screens.write(R"({"screens": [{"name": "Clerk", "x": 0, "y": 0, "width": 1366, "height": 768,
                      "logicalDpi": 96, "logicalBpi": 96, "dpr": 1}]})");
    screens.flush();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + screens.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    WindowsFitTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "windowsfit_dbtest.moc"
