// The report options dialog with the fakes: activation presets and the guard, a pick that survives
// until the dialog is brought forward again, the user limited to one report group, the keys of the
// code boxes, OK handing the 30 values to the report routines, the refusals of OK, and a listing's
// workbook answered No and Yes.

#include "core/dates.h"
#include "platform/reporting/reportdocument.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/hoverbutton.h"
#include "reports/frmreportoption.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/profilefixture.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/fakemessages.h"

#include <QtTest>

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

namespace {

struct OpenCall {
    QString path;
    QStringList values;
    bool groupTree;
    QString caption;
};

QHash<QString, QString> profileValues(const QString &processed)
{
    return {{"CompanyName", "ST. JUDE'S MEDICAL CENTER"},
            {"Street", "12 Rizal St."},
            {"PayrollDate", "03/15/2025"},
            {"PayrollDate2", "03/31/2025"},
            {"IsFirstHalf", "True"},
            {"IsSameHalf", "False"},
            {"DataEntryStatus", "1"},
            {"DataProcessStatus", processed},
            {"AccumulationStatus", "0"},
            {"TIN", "123-456-789"},
            {"ReportSignatory1", "MARIA O'HARA"}};
}

} // namespace

class FrmReportOptionTest : public QObject {
    Q_OBJECT

    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;
    RecordingCalls *m_calls = nullptr;
    std::unique_ptr<FakeLookup> m_lookup;
    QList<OpenCall> m_opened;
    QList<QStringList> m_generated;
    std::shared_ptr<reporting::ReportDocument> m_document;
    const QString m_name = QStringLiteral("frmReportOption");

    frmReportOption *form() { return static_cast<frmReportOption *>(m_host->form(m_name)); }
    QLineEdit *box(int i) { return form()->findChild<QLineEdit *>(QStringLiteral("txtReport_%1").arg(i)); }
    QLineEdit *description(int i) { return form()->findChild<QLineEdit *>(QStringLiteral("lblDescription_%1").arg(i)); }
    ui::DateBox *date(int i) { return form()->findChild<ui::DateBox *>(QStringLiteral("dtpRange_%1").arg(i)); }

    // The profile every reload reads from now on (the fake repeats its last answer).
    void setProfile(const QString &processed = QStringLiteral("1"))
    {
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(profileValues(processed)));
        gCompanySetup->RefreshCompany();
    }

    // The dialog shown for a code, as the menu shows it.
    void open(int code)
    {
        m_host->properties(m_name).set(QStringLiteral("ReportCode"), code);
        m_host->show(m_name);
    }

private slots:
    void init()
    {
        resetSessionState();
        gPayrollSetup.release();
        gCompanySetup.release();
        m_calls = new RecordingCalls;
        m_lookup = std::make_unique<FakeLookup>();
        gPayrollBuild = m_lookup->makeBuild();
        m_lookup->member("objEmployeeStatus").addItem("1", "REGULAR");
        m_lookup->member("objRepGroup").addItem("R", "REGULAR EMPLOYEES");
        m_lookup->member("objRepGroup").addItem("C", "CASUAL EMPLOYEES");
        m_lookup->member("objRepGroup").addItem("O", "OFFICERS");
        m_lookup->member("objdepartment").addItem("NUR", "NURSING SERVICE");
        m_area = new QMdiArea;
        m_area->resize(1000, 700);
        m_area->show();
        m_host = new ui::FormHost(m_area);
        frmReportOption::registerWith(*m_host);
        m_host->registerForm(QStringLiteral("frmPBRDateEntry_Monthly"), ui::FormKind::MdiChild, [] { return new ui::Form; });
        m_host->registerForm(QStringLiteral("frmPBRDateEntry"), ui::FormKind::MdiChild, [] { return new ui::Form; });
        m_opened.clear();
        m_generated.clear();
        m_document.reset();
        ReportRoutines r;
        r.openAndShow = [this](const QString &path, const QStringList &values, bool tree, const QString &caption) {
            m_opened << OpenCall{path, values, tree, caption};
            return true;
        };
        r.currentReport = [this] { return m_document; };
        r.makeReport = [this](const QString &, const QStringList &) { return m_document; };
        r.generatePayrollData = [this](const QStringList &values) { m_generated << values; };
        r.reportFolder = QStringLiteral("/opt/quorvel/REPORTS");
        r.workbookFolder = QDir::temp().filePath(QStringLiteral("quorvel-test-workbooks"));
        frmReportOption::setRoutines(r);
    }

    void cleanup()
    {
        delete m_host;
        delete m_area;
        gPayrollBuild.reset();
        delete m_calls;
        gCompanySetup.release();
        gPayrollSetup.release();
        frmReportOption::setRoutines(ReportRoutines::standard());
    }

    void activationPresets()
    {
        setProfile();
        open(17);
        QCOMPARE(form()->windowTitle(), QStringLiteral("PAYROLL REGISTER EARNINGS"));
        QCOMPARE(form()->ReportFile(), QStringLiteral("PAYROLLJOURNAL.RPT"));
        QVERIFY(form()->findChild<QRadioButton *>("opt_0_1")->isChecked());
        QCOMPARE(box(0)->text(), QString());
        QCOMPARE(box(1)->text(), QStringLiteral("1"));
        QCOMPARE(description(1)->text(), QStringLiteral("REGULAR"));
        QCOMPARE(box(3)->text(), QStringLiteral("R"));
        QCOMPARE(description(3)->text(), QStringLiteral("REGULAR EMPLOYEES"));
        QCOMPARE(date(0)->text(), QStringLiteral("03/15/2025"));
        QCOMPARE(date(1)->text(), QStringLiteral("03/15/2025"));
        // The job-order register presets the casual group.
        open(65);
        QCOMPARE(box(3)->text(), QStringLiteral("C"));
        QCOMPARE(form()->windowTitle(), QStringLiteral("PAYROLL REGISTER EARNINGS"));
    }

    // A period not processed: the guard's warning, then the dialog's own; the dialog stays usable.
    void guardMessages()
    {
        setProfile(QStringLiteral("0"));
        FakeMessages messages;
        messages.expect("WARNING! Payroll Processing is not yet done. Please process your data first.", ui::vbCritical,
                        "Malvery");
        messages.expect("Please process your data first before viewing reports.", ui::vbOKOnly, "Vantorin Program");
        open(35);
        QVERIFY(form()->isEnabled());
        QCOMPARE(form()->windowTitle(), QStringLiteral("Pay Slip"));
        // The listings are not guarded.
        open(15);
    }

    // A pick stays while the user works in the dialog; bringing the dialog forward from another
    // window of the program runs the activation again.
    void pickSurvivesUntilTheNextActivation()
    {
        setProfile();
        open(17);
        m_lookup->member("objdepartment").pick("NUR", "NURSING SERVICE");
        form()->findChild<QPushButton *>("cmdShowList_2")->click();
        QCOMPARE(box(2)->text(), QStringLiteral("NUR"));
        QCOMPARE(description(2)->text(), QStringLiteral("NURSING SERVICE"));
        QCoreApplication::processEvents();
        QCOMPARE(box(2)->text(), QStringLiteral("NUR"));

        auto *other = m_area->addSubWindow(new QWidget);
        other->show();
        m_area->setActiveSubWindow(other);
        QCoreApplication::processEvents();
        QCOMPARE(box(2)->text(), QStringLiteral("NUR"));
        m_area->setActiveSubWindow(static_cast<QMdiSubWindow *>(form()->frame()));
        QTRY_COMPARE(box(2)->text(), QString());
        QCOMPARE(description(2)->text(), QString());
    }

    // A user limited to group "O" keeps it at every activation, the frame disabled.
    void limitedUserKeepsTheGroup()
    {
        setProfile();
        gPayrollSetup->setFilterReportByUserSettings("1");
        gHasReportGroupO = true;
        open(17);
        QCOMPARE(box(3)->text(), QStringLiteral("O"));
        QVERIFY(!form()->findChild<QGroupBox *>("fraScope_3")->isEnabled());
        open(65);
        QCOMPARE(box(3)->text(), QStringLiteral("O"));
        // OK: the marker on P14.
        form()->cmdOK_Click();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.at(0).values.at(13), QStringLiteral("O@"));
    }

    void keys()
    {
        setProfile();
        open(17);
        form()->findChild<QRadioButton *>("opt_2_2")->click();
        QTest::keyClicks(box(2), "nur.a.b'x");
        QCOMPARE(box(2)->text(), QStringLiteral("NUR.ABX"));
        // Leaving the box describes its code, "UNKNOWN" for a code the list does not hold.
        m_lookup->member("objdepartment").addItem("NUR.ABX", "UNKNOWN");
        QFocusEvent leave(QEvent::FocusOut);
        QCoreApplication::sendEvent(box(2), &leave);
        QCOMPARE(description(2)->text(), QStringLiteral("UNKNOWN"));
        // The remittance box and list mirror each other.
        form()->findChild<QRadioButton *>("opt_6_2")->click();
        QTest::keyClicks(box(6), "0");
        QCOMPARE(form()->findChild<QComboBox *>("cboRemittance")->currentText(), QStringLiteral("0 - Bank Remittance"));
        form()->findChild<QComboBox *>("cboRemittance")->setCurrentIndex(2);
        QCOMPARE(box(6)->text(), QStringLiteral("1"));
    }

    // Print/View answers Enter on it as a click; Enter on a pick button keeps its own meaning (it
    // prints, once).
    void printViewAnswersEnter()
    {
        setProfile();
        open(35);
        auto *ok = form()->findChild<ui::HoverButton *>("cmdOK");
        ok->setFocus();
        QTest::keyClick(ok, Qt::Key_Return);
        QCOMPARE(m_opened.size(), 1);
        QTest::keyClick(ok, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(m_opened.size(), 2);
        form()->findChild<QRadioButton *>("opt_2_2")->click(); // one department: its pick button
        auto *pick = form()->findChild<QPushButton *>("cmdShowList_2");
        QVERIFY(pick->isEnabled());
        pick->setFocus();
        QTest::keyClick(pick, Qt::Key_Return);
        QCOMPARE(m_opened.size(), 3);
    }

    // The date boxes copy each other when one is left empty; the buttons light up under the pointer.
    void datesAndButtons()
    {
        setProfile();
        open(17);
        date(0)->clear();
        date(1)->setText("03/20/2025");
        emit date(0)->editingFinished();
        QCOMPARE(date(0)->text(), QStringLiteral("03/20/2025"));
        date(1)->clear();
        emit date(1)->editingFinished();
        QCOMPARE(date(1)->text(), QStringLiteral("03/20/2025"));
        auto *ok = form()->findChild<ui::HoverButton *>("cmdOK");
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(ok, &enter);
        QVERIFY(ok->highlighted());
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(ok, &leave);
        QVERIFY(!ok->highlighted());
    }

    // "All except Medical Staff Support", shown for the monthly reports by a site option: "*" in the
    // group box and the title line of all groups.
    void allExceptMedicalStaff()
    {
        setProfile();
        gPayrollSetup->setViewAllExceptMedicalStaffSupportOption("1");
        open(17);
        QVERIFY(form()->findChild<QRadioButton *>("optGroup_0")->isHidden());
        FakeMessages messages; // the monthly report expects an accumulated half
        messages.expect("WARNING! Please accumulate your payroll data before doing this option.", ui::vbCritical, "Malvery");
        messages.expect("Please process your data first before viewing reports.", ui::vbOKOnly, "Vantorin Program");
        open(39);
        auto *except = form()->findChild<QRadioButton *>("optGroup_0");
        QVERIFY(!except->isHidden());
        except->click();
        QCOMPARE(box(3)->text(), QStringLiteral("*"));
        QCOMPARE(description(3)->text(), QString());
        form()->cmdOK_Click();
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.at(0).values.at(13), QStringLiteral("*"));
        QCOMPARE(m_opened.at(0).values.at(2), QStringLiteral("ALL PAYROLL FILE REPORT"));
        QCOMPARE(m_opened.at(0).values.at(3), QStringLiteral("From 03/15/2025 to 03/15/2025"));
    }

    // OK: 30 values to the routines, in order, from the template folder; the payslip's data first.
    void okHandsThirtyValues()
    {
        setProfile();
        open(35);
        form()->cmdOK_Click();
        QCOMPARE(m_generated.size(), 1);
        QCOMPARE(m_opened.size(), 1);
        const OpenCall &call = m_opened.at(0);
        QCOMPARE(call.path, QStringLiteral("/opt/quorvel/REPORTS/PAYSLIP.RPT"));
        QCOMPARE(call.values.size(), 31);
        QCOMPARE(call.caption, QStringLiteral("Pay Slip"));
        QVERIFY(call.groupTree);
        QCOMPARE(call.values.at(0), QStringLiteral("ST. JUDE'S MEDICAL CENTER"));
        QCOMPARE(call.values.at(2), QStringLiteral("Pay Slip for REGULAR EMPLOYEES EMPLOYEES"));
        QCOMPARE(call.values.at(3), QStringLiteral("First Half of March, 2025"));
        QCOMPARE(call.values.at(4), QStringLiteral("03/15/2025"));
        QCOMPARE(call.values.at(11), QStringLiteral("1"));
        QCOMPARE(call.values.at(13), QStringLiteral("R"));
        QCOMPARE(call.values.at(14), QStringLiteral("03/15/2025"));
        QCOMPARE(call.values.at(20), QStringLiteral("MARIA O'HARA"));
        QCOMPARE(m_generated.at(0), call.values.mid(0, 30));
        // The 13th-month payslips: the special payroll as the source of the data.
        open(85);
        form()->cmdOK_Click();
        QCOMPARE(m_generated.last().size(), 31);
        QCOMPARE(m_generated.last().last(), QStringLiteral("S"));
        // A code without a group tree.
        open(90);
        form()->cmdOK_Click();
        QVERIFY(!m_opened.last().groupTree);
    }

    void okRefusals()
    {
        setProfile();
        FakeMessages messages;
        open(16);
        QCOMPARE(form()->windowTitle(), QStringLiteral(" Report Parameters "));
        messages.expect("There is no report for report code 16.", ui::vbExclamation, "Report Options");
        form()->cmdOK_Click();
        messages.expect("WARNING! Please accumulate your payroll data before doing this option.", ui::vbCritical, "Malvery");
        messages.expect("Please process your data first before viewing reports.", ui::vbOKOnly, "Vantorin Program");
        open(45);
        // An R-3 without an employee: the writer says so, and no viewer opens for a file that is not made.
        messages.expect("No employee(s) were processed.", ui::vbOKOnly, "Malvery");
        form()->cmdOK_Click();
        open(17);
        date(0)->clear();
        date(1)->clear();
        messages.expect("Please enter the date range.", ui::vbExclamation, "Report Options");
        form()->cmdOK_Click();
        QVERIFY(m_opened.isEmpty());
        // 168 hands over to the monthly PhilHealth form with the 30 values and its mode.
        open(168);
        form()->cmdOK_Click();
        QVERIFY(m_host->isLoaded("frmPBRDateEntry_Monthly"));
        QCOMPARE(m_host->properties("frmPBRDateEntry_Monthly").value("Mode").toInt(), 2);
        QCOMPARE(m_host->properties("frmPBRDateEntry_Monthly").text("Parameter1"), QStringLiteral("ST. JUDE'S MEDICAL CENTER"));
        QVERIFY(m_opened.isEmpty());
    }

    // The PhilHealth codes hand the 30 values and the mode to their form and open no viewer: the quarterly
    // file (41) gives mode 1 and the quarter "1" and keeps the third signatory; the monthly file (169) on a
    // multi-company site gives the company in P23 (in place of the third signatory) and in P30.
    void philHealthHandOver()
    {
        QHash<QString, QString> values = profileValues("1");
        values.insert("ReportSignatory3", "DR. JOSE RIZAL");
        values.insert("PHIC", "12-000000001-2");
        values.insert("AccumulationStatus", "1");
        FakeMessages messages;
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(values));
        gCompanySetup->RefreshCompany();
        open(41);
        form()->cmdOK_Click();
        QVERIFY(m_host->isLoaded("frmPBRDateEntry"));
        const ui::FormProperties &quarterly = m_host->properties("frmPBRDateEntry");
        QCOMPARE(quarterly.value("Mode").toInt(), 1);
        QCOMPARE(quarterly.text("Parameter4"), QStringLiteral("1"));
        QCOMPARE(quarterly.text("Parameter10"), QString()); // the section: none chosen
        QCOMPARE(quarterly.text("Parameter31"), QStringLiteral("12-000000001-2"));
        QCOMPARE(quarterly.text("Parameter23"), QStringLiteral("DR. JOSE RIZAL"));
        QCOMPARE(quarterly.text("Parameter30"), QString());
        QVERIFY(!m_host->isLoaded("frmPBRDateEntry_Monthly"));

        gPayrollSetup->setIsMultipleCompany(QStringLiteral("1"));
        gCompanyCode = QStringLiteral("02");
        open(169);
        form()->cmdOK_Click();
        QVERIFY(m_host->isLoaded("frmPBRDateEntry_Monthly"));
        const ui::FormProperties &monthly = m_host->properties("frmPBRDateEntry_Monthly");
        QCOMPARE(monthly.value("Mode").toInt(), 1);
        QCOMPARE(monthly.text("Parameter23"), QStringLiteral("02"));
        QCOMPARE(monthly.text("Parameter30"), QStringLiteral("02"));
        QCOMPARE(monthly.text("Parameter15"), date(0)->text());
        QVERIFY(m_opened.isEmpty());
        gPayrollSetup->setIsMultipleCompany(QStringLiteral("0"));
    }

    // The Pag-IBIG dBase files show the disk-text listing before the question: it is emptied first, so it
    // never lists the lines another file (an R-3, a bank file) left in it, then holds the file's records
    // (a line of its field names, a line a record), not a blank page.
    void dbaseFilesEmptyTheDiskText_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("procedure");
        QTest::newRow("monthly contributions") << 46 << "sp_Report_PagIbigMonthDisk_New";
        QTest::newRow("fund and loans") << 56 << "sp_Report_PagibigNewFormatFund";
        QTest::newRow("TIN and birth date") << 57 << "sp_Report_PagibigNewFormat";
    }

    void dbaseFilesEmptyTheDiskText()
    {
        QFETCH(int, code);
        QFETCH(QString, procedure);
        QHash<QString, QString> values = profileValues("1");
        values.insert("AccumulationStatus", "1");
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(values));
        gCompanySetup->RefreshCompany();
        db::Rowset rows({db::Column{"LNAME", db::ColumnType::Text}}, {{QString("CRUZ")}});
        m_calls->script(procedure, rows);
        FakeMessages messages;
        open(code);
        messages.expect("Do you wish to save this to the DISK now?", ui::vbYesNo, "Report Options", ui::vbNo);
        form()->cmdOK_Click();
        QCOMPARE(m_opened.size(), 1);
        QVERIFY(m_opened.first().path.endsWith(QStringLiteral("DISKSTRINGREPORT.RPT")));
        QCOMPARE(m_calls->callsOf(QStringLiteral("disk.clear")).size(), 1);
        const QList<RecordingCalls::Call> inserted = m_calls->callsOf(QStringLiteral("sp_InsertDiskText"));
        QCOMPARE(inserted.size(), 2);
        QVERIFY2(inserted.first().args.value(0).toString().contains(QStringLiteral("LNAME"), Qt::CaseInsensitive),
                 qPrintable(inserted.first().args.value(0).toString()));
        QVERIFY2(inserted.last().args.value(0).toString().contains(QStringLiteral("CRUZ")),
                 qPrintable(inserted.last().args.value(0).toString()));
    }

    // The Pag-IBIG monthly file of the month the clerk asks for, on a site of one company as on a site of
    // several: the call carries the 30 values with the asked date, not the month alone (whose year would
    // be the payroll date's).
    void pagibigMonthlyAsksTheGivenMonthAndYear_data()
    {
        QTest::addColumn<QString>("multiple");
        QTest::newRow("one company") << "0";
        QTest::newRow("several companies") << "1";
    }

    void pagibigMonthlyAsksTheGivenMonthAndYear()
    {
        QFETCH(QString, multiple);
        QHash<QString, QString> values = profileValues("1");
        values.insert("AccumulationStatus", "1");
        values.insert("PayrollDate", "01/15/2026");
        values.insert("PayrollDate2", "01/31/2026");
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(values));
        gCompanySetup->RefreshCompany();
        gPayrollSetup->setIsMultipleCompany(multiple);
        m_calls->script(QStringLiteral("sp_Report_PagIbigMonthDisk_New"),
                        db::Rowset({db::Column{"PERCOV", db::ColumnType::Text}}, {{QString("202511")}}));
        FakeMessages messages;
        open(46);
        date(0)->setText("11/01/2025");
        date(1)->setText("11/30/2025");
        messages.expect("Do you wish to save this to the DISK now?", ui::vbYesNo, "Report Options", ui::vbNo);
        form()->cmdOK_Click();
        const QList<RecordingCalls::Call> calls = m_calls->callsOf(QStringLiteral("sp_Report_PagIbigMonthDisk_New"));
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().args.size(), 30);
        QCOMPARE(calls.first().args.at(14).toString(), QStringLiteral("11/01/2025"));
        gPayrollSetup->setIsMultipleCompany(QStringLiteral("0"));
    }

    // The personnel directory by department: No writes nothing; Yes writes the workbook into the
    // profile's folder and says where.
    void listingWorkbookNoAndYes()
    {
        QTemporaryDir dir;
        QHash<QString, QString> values = profileValues("1");
        values.insert("AlphalistDiskPath", dir.path() + "\\");
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(values));
        gCompanySetup->RefreshCompany();
        reporting::ReportTemplate t = reporting::ReportTemplate::parse(
            "{\"format\": 1, \"source\": {\"select\": \"SELECT Empnum FROM tbcMaster\", \"columns\": [{\"name\": \"Empnum\"}]},"
            " \"bands\": {\"detail\": {\"height\": 12, \"items\": [{\"field\": \"Empnum\", \"x\": 0, \"y\": 0, \"w\": 60, \"h\": 10}]}}}",
            "EmployeeMasterListDept.rpt");
        db::Rowset rows({db::Column{"Empnum", db::ColumnType::Text}}, {{QString("E1")}});
        m_document = reporting::ReportDocument::fromRows(t, rows, {}, {});
        const QString file = QDir(dir.path()).filePath("MasterListDept.xlsx");
        {
            FakeMessages messages;
            open(99);
            messages.expect("Do you wish to save this to the DISK now?", ui::vbYesNo, "Report Options", ui::vbNo);
            form()->cmdOK_Click();
        }
        QVERIFY(!QFile::exists(file));
        {
            FakeMessages messages;
            messages.expect("Do you wish to save this to the DISK now?", ui::vbYesNo, "Report Options", ui::vbYes);
            messages.expect("Please insert a diskette for the DISKETTE remittance!", ui::vbOKOnly, "Malvery");
            messages.expect("Finish Exporting PERSONNEL DIRECTORY to " + QDir::toNativeSeparators(file), ui::vbInformation,
                            "Payroll Message");
            form()->cmdOK_Click();
        }
        QVERIFY(QFile::exists(file));
        QCOMPARE(m_opened.size(), 2);
        // The listing's parameters: dates and signatories emptied.
        QCOMPARE(m_opened.last().values.at(14), QString());
        QCOMPARE(m_opened.last().values.at(20), QString());
    }

    // The 13th-month bank file: with no payment line nothing is written and the clerk is told so before
    // he is asked to save it or to insert a diskette; a file of the same name in the folder (the day's
    // regular ATM file) is replaced only on Yes.
    void bankFileNeitherEmptyNorReplacedUnasked()
    {
        QTemporaryDir dir;
        QHash<QString, QString> values = profileValues("1");
        values.insert("ATMDiskPath", dir.path());
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(values));
        gCompanySetup->RefreshCompany();
        gPayrollSetup->setATMFormat(QStringLiteral("0"));
        const reporting::ReportTemplate t = reporting::ReportTemplate::parse(
            "{\"format\": 1, \"source\": {\"select\": \"SELECT LineText FROM tbcDiskTemp\", \"columns\": [{\"name\": \"LineText\"}]},"
            " \"bands\": {\"detail\": {\"height\": 12, \"items\": [{\"field\": \"LineText\", \"x\": 0, \"y\": 0, \"w\": 500, \"h\": 10}]}}}",
            "DISKSTRINGREPORT.RPT");
        const db::Column column{"LineText", db::ColumnType::Text};
        m_document = reporting::ReportDocument::fromRows(t, db::Rowset({column}), {}, {});
        const QString question = QStringLiteral("Do you wish to save this to the DISK now?");
        const QString diskette = QStringLiteral("Please insert a diskette for the DISKETTE remittance!");
        {
            FakeMessages messages;
            open(100);
            messages.expect("There is no data to save!", ui::vbExclamation, "Message");
            form()->cmdOK_Click();
            QCOMPARE(messages.shown().size(), 1);
        }
        QVERIFY(QDir(dir.path()).isEmpty(QDir::Files));
        QCOMPARE(m_calls->callsOf(QStringLiteral("sp_Report_BankRemittanceBonus_Disk")).size(), 1);

        const QString file = QDir(dir.path()).filePath(core::today().toString("yyyyMMdd") + ".SAP");
        QFile regular(file);
        QVERIFY(regular.open(QIODevice::WriteOnly));
        regular.write("REGULAR\r\n");
        regular.close();
        m_document = reporting::ReportDocument::fromRows(t, db::Rowset({column}, {{QString("H0001")}, {QString("D0001")}}), {}, {});
        const QString replace =
            "The file " + QDir::toNativeSeparators(file) + " already exists. Do you want to replace it?";
        {
            FakeMessages messages;
            messages.expect(question, ui::vbYesNo, "Report Options", ui::vbYes);
            messages.expect(diskette, ui::vbOKOnly, "Malvery");
            messages.expect(replace, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, "Message", ui::vbNo);
            form()->cmdOK_Click();
        }
        QVERIFY(regular.open(QIODevice::ReadOnly));
        QCOMPARE(regular.readAll(), QByteArray("REGULAR\r\n"));
        regular.close();
        {
            FakeMessages messages;
            messages.expect(question, ui::vbYesNo, "Report Options", ui::vbYes);
            messages.expect(diskette, ui::vbOKOnly, "Malvery");
            messages.expect(replace, ui::vbYesNo | ui::vbQuestion | ui::vbDefaultButton2, "Message", ui::vbYes);
            messages.expectAny(); // where the file went
            form()->cmdOK_Click();
            QVERIFY(messages.shown().last().prompt.startsWith("Finish Exporting "));
        }
        QVERIFY(regular.open(QIODevice::ReadOnly));
        QVERIFY(regular.readAll().contains("D0001"));
    }

    // The regular payroll's bank files pay the current period: the dialog shows its date and offers
    // no other; the other files take the range the clerk gives.
    void bankFileOfTheCurrentPeriodOffersNoOtherDates_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("fixed");
        QTest::newRow("ATM diskette") << 75 << true;
        QTest::newRow("UCPB diskette") << 125 << true;
        QTest::newRow("13th month bank file") << 100 << false;
    }
    void bankFileOfTheCurrentPeriodOffersNoOtherDates()
    {
        QFETCH(int, code);
        QFETCH(bool, fixed);
        setProfile();
        open(code);
        const QString current = gCompanySetup->GetCurrentPayrollDateByPass();
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(date(i)->text(), current);
            QCOMPARE(date(i)->isEnabled(), !fixed);
        }
        QCOMPARE(form()->findChild<QRadioButton *>(QStringLiteral("optDate_2"))->isEnabled(), !fixed);
    }

    // The longevity bank file is named by Others of the profile: without it the file is refused before
    // the clerk is asked to save it or to insert a diskette, and nothing is written; with it the
    // questions come.
    // So is one whose folder does not exist (a folder relative to a data folder that has none on this
    // workstation).
    void unnamedBankFileRefusedBeforeTheQuestions_data()
    {
        QTest::addColumn<QString>("others");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("asked");
        QTest::newRow("Others empty") << "" << "" << false;
        QTest::newRow("Others given") << "DPH" << "" << true;
        QTest::newRow("a folder that does not exist") << "DPH" << "NoSuchBankFolder" << false;
    }
    void unnamedBankFileRefusedBeforeTheQuestions()
    {
        QFETCH(QString, others);
        QFETCH(QString, folder);
        QFETCH(bool, asked);
        QTemporaryDir dir;
        QHash<QString, QString> values = profileValues("1");
        values.insert("ATMDiskPath", folder.isEmpty() ? dir.path() : dir.filePath(folder));
        values.insert("Others", others);
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(values));
        gCompanySetup->RefreshCompany();
        gPayrollSetup->setATMFormat(QStringLiteral("0"));
        const reporting::ReportTemplate t = reporting::ReportTemplate::parse(
            "{\"format\": 1, \"source\": {\"select\": \"SELECT LineText FROM tbcDiskTemp\", \"columns\": [{\"name\": \"LineText\"}]},"
            " \"bands\": {\"detail\": {\"height\": 12, \"items\": [{\"field\": \"LineText\", \"x\": 0, \"y\": 0, \"w\": 500, \"h\": 10}]}}}",
            "DISKSTRINGREPORT.RPT");
        m_document = reporting::ReportDocument::fromRows(t, db::Rowset({{"LineText", db::ColumnType::Text}}, {{QString("D0001")}}),
                                                         {}, {});
        FakeMessages messages;
        open(161);
        if (asked)
            messages.expect("Do you wish to save this to the DISK now?", ui::vbYesNo, "Report Options", ui::vbNo);
        else if (!folder.isEmpty())
            messages.expect(QStringLiteral("The folder %1 (ATMDiskPath of the company profile) does not exist or is not a "
                                           "folder.")
                                .arg(dir.filePath(folder)),
                            ui::vbExclamation, "Message");
        else
            messages.expect("The bank file cannot be named: Others of the company profile is empty.", ui::vbExclamation,
                            "Message");
        form()->cmdOK_Click();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(QDir(dir.path()).isEmpty(QDir::Files));
    }

    // A file with nothing to write is refused before the questions, whatever makes it: the longevity
    // bank file and the SSS loan file from an empty disk text, a listing's workbook from a report
    // without a row, the Pag-IBIG member file from no member.
    void emptyFileRefusedBeforeTheQuestions_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("161, longevity bank file") << 161 << "There is no data to save!";
        QTest::newRow("91, SSS loans") << 91 << "There is no data to save!";
        QTest::newRow("99, master list workbook") << 99 << "There is no data to save!";
        QTest::newRow("57, Pag-IBIG members") << 57 << "No record found!";
    }
    void emptyFileRefusedBeforeTheQuestions()
    {
        QFETCH(int, code);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        QHash<QString, QString> values = profileValues("1");
        for (const char *folder : {"ATMDiskPath", "SSSLoanDiskPath", "AlphalistDiskPath", "PagibigDiskPath"})
            values.insert(folder, dir.path());
        values.insert("Others", "DPH");
        values.insert("AccumulationStatus", "1");
        m_calls->script(QStringLiteral("sp_GetCompanyProfile"), profileRow(values));
        gCompanySetup->RefreshCompany();
        gPayrollSetup->setATMFormat(QStringLiteral("0"));
        const reporting::ReportTemplate t = reporting::ReportTemplate::parse(
            "{\"format\": 1, \"source\": {\"select\": \"SELECT LineText FROM tbcDiskTemp\", \"columns\": [{\"name\": \"LineText\"}]},"
            " \"bands\": {\"detail\": {\"height\": 12, \"items\": [{\"field\": \"LineText\", \"x\": 0, \"y\": 0, \"w\": 500, \"h\": 10}]}}}",
            "DISKSTRINGREPORT.RPT");
        m_document = reporting::ReportDocument::fromRows(t, db::Rowset({{"LineText", db::ColumnType::Text}}), {}, {});
        FakeMessages messages;
        open(code);
        messages.expect(refusal, ui::vbExclamation, "Message");
        form()->cmdOK_Click();
        QCOMPARE(messages.shown().size(), 1);
        QVERIFY(QDir(dir.path()).isEmpty(QDir::Files));
    }

    // Close, and Esc on a pick button: the code and the caller's dates are reset, the dialog unloaded.
    void exitResetsTheCode()
    {
        setProfile();
        open(17);
        form()->findChild<QPushButton *>("cmdExit")->click();
        QVERIFY(!m_host->isLoaded(m_name));
        QCOMPARE(m_host->properties(m_name).value("ReportCode").toInt(), 0);
        m_host->properties(m_name).set("DateFrom", "06/01/2025");
        open(120);
        QCOMPARE(date(0)->text(), QStringLiteral("06/01/2025"));
        QTest::keyClick(form()->findChild<QPushButton *>("cmdShowList_0"), Qt::Key_Escape);
        QVERIFY(!m_host->isLoaded(m_name));
        QCOMPARE(m_host->properties(m_name).text("DateFrom"), QString());
    }
};

QTEST_MAIN(FrmReportOptionTest)
#include "frmreportoption_test.moc"
