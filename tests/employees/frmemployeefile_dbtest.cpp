// The employee file editor on a real database, with the scripted message box and look-up lists:
// the department walk, pages and keys, the edit states and every way out, the required fields, a
// new employee, the rights of the save, and the save itself: several pages in one transaction that
// a failure leaves unwritten, the row-version claim against a second workstation, drawn and typed
// numbers, the photo, four-decimal rates, the service-record row and the detail lists.

#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "employees/clsemployeeprofile.h"
#include "employees/frmemployeefile.h"
#include "platform/db/db.h"
#include "platform/db/signature.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/textboxes.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"
#include "support/fakelookup.h"
#include "support/failingcalls.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"

#include <QtTest>

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QHeaderView>
#include <QTableView>
#include <QTemporaryDir>

using db::col;

namespace {

const QString kTitle = QStringLiteral("Employee Profile");
const QString kConfirm = QStringLiteral("Are you sure you want to save the changes?");
const QString kSaved = QStringLiteral("The entire Profile has been successfully saved.");
const QString kNoItems = QStringLiteral("There are no items in this view.");
const QString kServiceQuestion = QStringLiteral(
    "Update to Service Record has been detected. Do you wish to update the changes direct to the Employee's SERVICE RECORD?");
const QString kServiceUpdated =
    QStringLiteral("Service Record File has been updated. Please enter additional details on the Service Record.");
const QString kExitQuestion = QStringLiteral("File has not been saved. Do you wish to exit?");
const QString kIgnoreQuestion = QStringLiteral("File has not been saved. Do you wish to ignore the changes?");

// The salary table as a picker: hands back the scripted cell and closes.
class FakeSalaryPicker : public ui::Form {
public:
    static inline QStringList pick; // value, grade, step, schedule date; empty: closed without a pick
    void formLoad() override
    {
        properties().set(QStringLiteral("Value"), pick.value(0));
        properties().set(QStringLiteral("Grade"), pick.value(1));
        properties().set(QStringLiteral("Step"), pick.value(2));
        properties().set(QStringLiteral("SalStepDate"), pick.value(3));
        unloadForm();
    }
};

// The service-record window as the employee file opens it: records the employee it was opened for.
class ServiceRecordProbe : public ui::Form {
public:
    static inline QStringList opened;
    void formLoad() override { opened << properties().text(QStringLiteral("ModeKey")); }
};

} // namespace

class FrmEmployeeFileDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<FakeLookup> m_lookup;
    std::unique_ptr<QMdiArea> m_area;
    std::unique_ptr<ui::FormHost> m_host;
    QStringList m_walk; // the three employees of department ZZ3

    db::Db &d() { return m_db->db(); }

    QString scalar(const QString &sql, const db::Values &params = {})
    {
        return d().query(sql, params, {col("v")}).text(0, 0);
    }

    QString anEmployee(const QString &where = QStringLiteral("1 = 1"))
    {
        return scalar(QStringLiteral("SELECT MIN(Empnum) FROM tbcMaster WHERE ") + where);
    }

    QString column(const QString &empnum, const QString &name)
    {
        const db::Rowset r = d().query(QStringLiteral("SELECT * FROM tbcMaster WHERE Empnum = ?"), {empnum});
        return r.text(0, name);
    }

    frmEmployeeFile *open(const QString &viewMode, const QString &key)
    {
        ui::FormProperties &p = m_host->properties(QStringLiteral("frmEmployeeFile"));
        p.set(QStringLiteral("ViewMode"), viewMode);
        p.set(QStringLiteral("ModeKey"), key);
        return qobject_cast<frmEmployeeFile *>(m_host->show(QStringLiteral("frmEmployeeFile")));
    }

    // Typed by the user (the edit signals run, as for keys or a paste).
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        box->insert(text);
    }

    static void press(QWidget *target, int key)
    {
        QTest::keyClick(target, static_cast<Qt::Key>(key));
    }

    // Saves with Yes to the confirmation and `service` to the service-record question (when asked, after
    // the success message; a Yes is told that the service record was updated).
    void save(frmEmployeeFile *f, FakeMessages &m, std::optional<int> service = std::nullopt)
    {
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(kSaved, ui::vbOKOnly, kTitle);
        if (service)
            m.expect(kServiceQuestion, ui::vbYesNo, QStringLiteral("ALERT: Service Record"), *service);
        if (service == ui::vbYes)
            m.expect(kServiceUpdated, ui::vbOKOnly + ui::vbInformation, kTitle);
        f->cmdSaveAll_Click();
    }

    // Fills the required fields of a new employee.
    static void fillNewEmployee(frmEmployeeFile *f, const QString &lastname)
    {
        type(f->txtFileValue(1), lastname);
        type(f->txtFileValue(2), QStringLiteral("ANA"));
        type(f->txtFileValue(3), QStringLiteral("REYES"));
        f->dtpFileValue(0)->setText(QStringLiteral("05/20/1990"));
        type(f->txtFileValue(24), QStringLiteral("ZZ9"));
        type(f->txtFileValue(25), QStringLiteral("NA1"));
        type(f->txtFileValue(35), QStringLiteral("15000"));
    }

    void setOption(const QString &property, const QString &value)
    {
        d().execute(QStringLiteral("DELETE FROM tbcPayrollSetup WHERE Property = ?"), {property});
        d().execute(QStringLiteral("INSERT INTO tbcPayrollSetup (Property, Value) VALUES (?, ?)"), {property, value});
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>(true);
        m_db->migrate();
        database::createDemoHospital(d(), 40, QDate(2025, 3, 10));
        d().setContext({QStringLiteral("CLERK"), QString()});
        d().execute(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) "
                                   "VALUES ('CLERK', '*', '*', '1')"));
        d().execute(QStringLiteral("INSERT INTO tbcDepartment (Code, Description) VALUES ('ZZ3', 'WALK')"));
        const db::Rowset active = d().query(
            QStringLiteral("SELECT m.Empnum FROM tbcMaster m JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode "
                           "AND s.IsActive = 1 ORDER BY m.Empnum DESC"),
            {}, {col("Empnum")});
        for (int i = 0; i < 3; ++i)
            d().execute(QStringLiteral("UPDATE tbcMaster SET DepartmentCode = 'ZZ3' WHERE Empnum = ?"),
                        {active.text(i, 0)});
        const db::Rowset walk = d().query(
            QStringLiteral("SELECT Empnum FROM tbcMaster WHERE DepartmentCode = 'ZZ3' ORDER BY SortName, Empnum"), {},
            {col("Empnum")});
        for (int i = 0; i < walk.size(); ++i)
            m_walk << walk.text(i, 0);
        QCOMPARE(m_walk.size(), 3);
    }

    void init()
    {
        resetSessionState();
        gUserCode = QStringLiteral("CLERK");
        gHasASRights = true;
        gPayrollSetup.release();
        gCompanySetup.release();
        gEmployeeProfile.release();
        gPayrollSetup->PayrollSetup();
        gPayrollSetup->setPayrollAddEmp(QStringLiteral("1"));
        gPayrollSetup->setAutoNumber(QStringLiteral("1"));
        gCompanySetup->RefreshCompany();
        m_lookup = std::make_unique<FakeLookup>();
        m_lookup->member(QStringLiteral("objEmployeeStatus")).addItem(QStringLiteral("1"), QStringLiteral("Active"));
        gPayrollBuild = m_lookup->makeBuild();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(1200, 900);
        m_area->show();
        m_host = std::make_unique<ui::FormHost>(m_area.get());
        frmEmployeeFile::registerWith(*m_host);
        m_host->registerForm<ServiceRecordProbe>(QStringLiteral("frmServiceRecord"), ui::FormKind::MdiChild);
        ServiceRecordProbe::opened.clear();
    }

    void cleanup()
    {
        if (m_db) {
            setOption(QStringLiteral("AUTONUMBER"), QStringLiteral("1"));
            setOption(QStringLiteral("PAYROLLADDEMP"), QStringLiteral("1"));
        }
        m_host.reset();
        m_area.reset();
        gPayrollBuild.reset();
        m_lookup.reset();
    }

    void cleanupTestCase()
    {
        gPayrollSetup.release();
        gCompanySetup.release();
        m_db.reset();
    }

    // ---- opening, pages and keys ----

    void departmentWalksWithItsCounter()
    {
        FakeMessages m;
        frmEmployeeFile *f = open(QStringLiteral("1"), QStringLiteral("ZZ3"));
        QVERIFY(f);
        QVERIFY(!f->navigator()->isHidden());
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("1 of 3"));
        QCOMPARE(f->txtFileValue(0)->text(), m_walk.at(0));
        m.expect(QStringLiteral("FIRST Employee of this Department."), ui::vbInformation, kTitle);
        f->cmdPosition_Click(1);
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("1 of 3"));
        f->cmdPosition_Click(0);
        f->cmdPosition_Click(0);
        QCOMPARE(f->txtPointer()->text(), QStringLiteral("3 of 3"));
        QCOMPARE(f->txtFileValue(0)->text(), m_walk.at(2));
        m.expect(QStringLiteral("LAST Employee of this Department."), ui::vbInformation, kTitle);
        f->cmdPosition_Click(0);
        QCOMPARE(f->txtFileValue(0)->text(), m_walk.at(2));
        // Walking only displays: the editor stays in the view state and Esc closes at once.
        QCOMPARE(f->editState(), QStringLiteral("0"));
        press(f->txtFileValue(4), Qt::Key_Escape);
        QVERIFY(!m_host->isLoaded(QStringLiteral("frmEmployeeFile")));
        QCOMPARE(m_host->properties(QStringLiteral("frmEmployeeFile")).text(QStringLiteral("ModeKey")), QString());
    }

    // The fields walk in the order of the form, the basic rates after Penalty; Enter, Down and Up show
    // the page of the field they move to; PgDn reaches a page whose header is closed to the mouse.
    void tabOrderAndPageSwitches()
    {
        frmEmployeeFile *f = open(QStringLiteral("0"), anEmployee());
        const QList<QWidget *> order = f->focusOrder();
        const int penalty = static_cast<int>(order.indexOf(f->txtFileValue(67)));
        QCOMPARE(order.at(penalty + 1), f->txtFileValue(35));
        QCOMPARE(order.at(order.indexOf(f->txtFileValue(38)) + 1), f->txtFileValue(52));

        f->txtFileValue(13)->setFocus();
        press(f->txtFileValue(13), Qt::Key_Return); // Distinguishing Mark -> Height, on the same page
        QCOMPARE(QApplication::focusWidget(), f->txtFileValue(43));
        QCOMPARE(f->tabs()->currentIndex(), 0);
        f->txtFileValue(44)->setFocus();
        press(f->txtFileValue(44), Qt::Key_Down); // Weight -> Spouse's Name, Other Details
        QCOMPARE(f->tabs()->currentIndex(), 1);
        QCOMPARE(QApplication::focusWidget(), f->txtFileValue(14));
        press(f->txtFileValue(14), Qt::Key_Up);
        QCOMPARE(f->tabs()->currentIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), f->txtFileValue(44));
        f->txtFileValue(1)->setFocus();
        press(f->txtFileValue(1), Qt::Key_Up); // Up in Lastname does nothing
        QCOMPARE(QApplication::focusWidget(), f->txtFileValue(1));

        f->tabs()->setCurrentIndex(0);
        press(f->txtFileValue(4), Qt::Key_PageDown);
        QCOMPARE(f->tabs()->currentIndex(), 1);
        // A click on that header does nothing; its fields are not disabled.
        const QPoint header = f->tabs()->tabBar()->tabRect(4).center();
        QTest::mouseClick(f->tabs()->tabBar(), Qt::LeftButton, {}, header);
        QCOMPARE(f->tabs()->currentIndex(), 1);
        QVERIFY(f->txtFileValue(40)->isEnabled());
        f->tabs()->setCurrentIndex(9);
        press(f->txtFileValue(4), Qt::Key_PageDown);
        QCOMPARE(f->tabs()->currentIndex(), 9);
        f->tabs()->setCurrentIndex(0);
        press(f->txtFileValue(4), Qt::Key_PageUp);
        QCOMPARE(f->tabs()->currentIndex(), 0);
    }

    void f2SavesOnlyWhileTheSaveFrameShows()
    {
        const QString empnum = anEmployee();
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        f->tabs()->setCurrentIndex(6); // Leaves: the frame is hidden
        QVERIFY(f->saveFrame()->isHidden());
        {
            FakeMessages none;
            press(f->txtFileValue(4), Qt::Key_F2);
        }
        f->tabs()->setCurrentIndex(9);
        QVERIFY(!f->saveFrame()->isHidden());
        QVERIFY(!f->cmdSaveAll()->isEnabled()); // view state; F2 saves all the same
        FakeMessages m;
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbNo);
        press(f->txtFileValue(4), Qt::Key_F2);
    }

    // A display never changes the state; typing does, and then every way out asks once.
    void everyWayOutAsksOnce()
    {
        const QString empnum = anEmployee();
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        QCOMPARE(f->editState(), QStringLiteral("0"));
        type(f->txtFileValue(4), QStringLiteral("ILOILO"));
        QCOMPARE(f->editState(), QStringLiteral("2"));
        QCOMPARE(f->cmdAddCancel()->text(), QStringLiteral("Cancel"));
        {
            FakeMessages m;
            m.expect(kExitQuestion, ui::vbYesNo, kTitle, ui::vbNo);
            press(f->txtFileValue(4), Qt::Key_Escape); // one press asks once
            m.expect(kExitQuestion, ui::vbYesNo, kTitle, ui::vbNo);
            f->cmdExit()->click();
            m.expect(kExitQuestion, ui::vbYesNo, kTitle, ui::vbNo);
            QVERIFY(!m_host->unload(QStringLiteral("frmEmployeeFile"), ui::UnloadMode::ControlBox)); // the close box
            m.expect(kExitQuestion, ui::vbYesNo, kTitle, ui::vbNo);
            QVERIFY(!m_host->unloadAll()); // the main window's exit
            m.expect(kExitQuestion, ui::vbYesNo, kTitle, ui::vbNo);
            QVERIFY(!m_host->unload(QStringLiteral("frmEmployeeFile"))); // the dispatcher's reopening
        }
        QCOMPARE(f->txtFileValue(4)->text(), QStringLiteral("ILOILO"));
        // Adding asks the same.
        FakeMessages m;
        m.expect(kIgnoreQuestion, ui::vbYesNo, kTitle, ui::vbYes);
        f->cmdAddCancel_Click();
        QCOMPARE(f->editState(), QStringLiteral("0"));
        QVERIFY(f->txtFileValue(4)->text() != u"ILOILO");
        f->cmdAddCancel_Click();
        QCOMPARE(f->editState(), QStringLiteral("1"));
        m.expect(kExitQuestion, ui::vbYesNo, kTitle, ui::vbNo);
        press(f->txtFileValue(1), Qt::Key_Escape);
        m.expect(kExitQuestion, ui::vbYesNo, kTitle, ui::vbYes);
        QVERIFY(m_host->unloadAll());
    }

    void requiredFieldsInOrder()
    {
        frmEmployeeFile *f = open(QStringLiteral("0"), anEmployee());
        const QList<QPair<QWidget *, QString>> order{
            {f->txtFileValue(0), "Employee # is empty. Please check"},
            {f->txtFileValue(1), "Lastname is empty. Please check"},
            {f->txtFileValue(2), "Firstname is empty. Please check"},
            {f->txtFileValue(3), "Middlename is empty. Please check"},
            {f->dtpFileValue(0), "Birthdate is empty. Please check"},
            {f->txtFileValue(8), "Civil Status is empty. Please check"},
            {f->txtFileValue(9), "Gender is empty. Please check"},
            {f->txtFileValue(24), "Department is empty. Please check"},
            {f->txtFileValue(25), "Position is empty. Please check"},
            {f->txtFileValue(26), "Employement Type is empty. Please check"},
            {f->txtFileValue(27), "Employee Status is empty. Please check"},
            {f->txtFileValue(28), "Employement Mode is empty. Please check"},
            {f->txtFileValue(29), "Report Group is empty. Please check"},
            {f->txtFileValue(50), "Nature is empty. Please check"},
            {f->txtFileValue(38), "Salary Scheme is empty. Please check"},
            {f->txtFileValue(35), "Monthrate is empty. Please check"},
            {f->txtFileValue(39), "Tax Code is empty. Please check"}};
        // Empty all from the last one back: each check then names the first empty field.
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            if (auto *box = qobject_cast<QLineEdit *>(it->first))
                box->setText(QStringLiteral("   "));
            else
                static_cast<ui::DateBox *>(it->first)->clear();
            FakeMessages m;
            m.expect(it->second, ui::vbOKOnly, kTitle);
            QVERIFY(!f->CheckRequiredFields());
        }
        // A rate of 0.00 is not empty; a half-typed date is refused at the save, not stored as none.
        for (const auto &[widget, message] : order) {
            if (auto *box = qobject_cast<QLineEdit *>(widget))
                box->setText(QStringLiteral("X"));
            else
                static_cast<ui::DateBox *>(widget)->setText(QStringLiteral("01/02/1990"));
        }
        f->txtFileValue(35)->setText(QStringLiteral("0.00"));
        QVERIFY(f->CheckRequiredFields());
        f->dtpFileValue(2)->setText(QStringLiteral("03/1"));
        FakeMessages m;
        m.expect(QStringLiteral("Date Resigned is not a valid date: 03/1-/----"), ui::vbOKOnly, kTitle);
        f->dtpFileValue(2)->setText(QStringLiteral("03/1"));
        f->cmdSaveAll_Click();
    }

    // ---- a new employee ----

    void newEmployeeDefaultsAndCancel()
    {
        const QString shown = anEmployee();
        frmEmployeeFile *f = open(QStringLiteral("0"), shown);
        const QString next = gCompanySetup->GetLastEmpnum();
        f->cmdAddCancel_Click();
        QCOMPARE(f->editState(), QStringLiteral("1"));
        QCOMPARE(f->txtFileValue(0)->text(), next);
        QCOMPARE(f->txtFileValue(83)->text(), next);
        QVERIFY(f->txtFileValue(0)->isReadOnly()); // drawn: not typed
        const QList<QPair<int, QString>> defaults{{9, "M"},  {8, "S"},  {6, "1"},  {7, "1"},  {39, "S"}, {26, "V"},
                                                  {28, "P"}, {27, "1"}, {29, "R"}, {38, "M"}, {50, "OR"}, {35, "0"},
                                                  {72, "0"}, {79, "0"}};
        for (const auto &[index, value] : defaults)
            QCOMPARE(f->txtFileValue(index)->text(), value);
        QVERIFY(f->dtpFileValue(0)->isEmpty()); // the birth date is left to the clerk
        const QString payrollDate = gCompanySetup->GetCurrentPayrollDate();
        for (int date : {1, 9, 7, 8})
            QCOMPARE(f->dtpFileValue(date)->text(), payrollDate);
        QVERIFY(f->dtpFileValue(2)->isEmpty());
        // A confirmed Cancel shows the employee shown before.
        FakeMessages m;
        m.expect(kIgnoreQuestion, ui::vbYesNo, kTitle, ui::vbNo);
        f->cmdAddCancel_Click();
        QCOMPARE(f->editState(), QStringLiteral("1"));
        m.expect(kIgnoreQuestion, ui::vbYesNo, kTitle, ui::vbYes);
        f->cmdAddCancel_Click();
        QCOMPARE(f->editState(), QStringLiteral("0"));
        QCOMPARE(f->txtFileValue(0)->text(), shown);
    }

    // A company without employees: the file opens with no one shown, F5 adds the first, and once he is
    // saved the Service Record button opens his service record (the save's message sends the clerk
    // there; no menu item does). The left column keeps its width while the button reads "Cancel".
    // The employee keeps YearDays 0: his rates read the company's figure of his report group.
    void theFirstEmployeeOfAnEmptyFile()
    {
        frmEmployeeFile *f = open(QStringLiteral("0"), QString());
        QVERIFY(f);
        auto *add = f->findChild<QPushButton *>(QStringLiteral("cmdAddCancel"));
        auto *serviceRecord = f->findChild<QPushButton *>(QStringLiteral("cmdFile_0"));
        QCOMPARE(f->txtFileValue(1)->text(), QString());
        QVERIFY(add->isEnabled());
        QVERIFY(!serviceRecord->isEnabled());
        QTRY_VERIFY(serviceRecord->width() > 0);
        const int width = serviceRecord->width();

        press(f->txtFileValue(4), Qt::Key_F5);
        QCOMPARE(add->text(), QStringLiteral("Cancel"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCOMPARE(add->width(), width);
        QCOMPARE(serviceRecord->width(), width);
        fillNewEmployee(f, QStringLiteral("UNA"));
        const QString number = f->txtFileValue(0)->text();
        FakeMessages m;
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(kSaved, ui::vbOKOnly, kTitle);
        m.expect(kServiceQuestion, ui::vbYesNo, QStringLiteral("ALERT: Service Record"), ui::vbYes);
        m.expect(QStringLiteral("Service Record File has been updated. Please enter additional details on the Service "
                                "Record."),
                 ui::vbOKOnly + ui::vbInformation, kTitle);
        f->cmdSaveAll_Click();
        QCOMPARE(m.pending(), 0);
        QCOMPARE(ServiceRecordProbe::opened, QStringList{number});
        QCOMPARE(column(number, "YearDays"), QStringLiteral("0"));

        // Back in the file, the button opens it again, afresh.
        QVERIFY(serviceRecord->isEnabled());
        serviceRecord->click();
        QCOMPARE(ServiceRecordProbe::opened, (QStringList{number, number}));
        // While adding or editing it waits for the save.
        press(f->txtFileValue(4), Qt::Key_F5);
        QVERIFY(!serviceRecord->isEnabled());
        m.expect(kIgnoreQuestion, ui::vbYesNo, kTitle, ui::vbYes);
        press(f->txtFileValue(4), Qt::Key_F5);
        QCOMPARE(f->txtFileValue(0)->text(), number);
        QVERIFY(serviceRecord->isEnabled());
    }

    void saveRights_data()
    {
        QTest::addColumn<bool>("fullRights");
        QTest::addColumn<bool>("groupO");
        QTest::addColumn<bool>("saves");
        QTest::newRow("full rights") << true << false << true;
        QTest::newRow("report group O") << false << true << true;
        QTest::newRow("neither: the supervisor check refuses") << false << false << false;
    }

    void saveRights()
    {
        QFETCH(bool, fullRights);
        QFETCH(bool, groupO);
        QFETCH(bool, saves);
        QVERIFY(frmEmployeeFile::savesWithoutSupervisor(QStringLiteral("as12"), false));
        QVERIFY(!frmEmployeeFile::savesWithoutSupervisor(QStringLiteral("AA"), false));
        gHasASRights = fullRights;
        gHasReportGroupO = groupO;
        frmEmployeeFile *f = open(QStringLiteral("0"), anEmployee());
        FakeMessages m;
        if (saves)
            m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbNo);
        else
            m.expect(QStringLiteral("Sorry, you don't have enough rights to access this option. Please contact EDP for "
                                    "assistance."),
                     ui::vbInformation, QStringLiteral(" Message"));
        f->cmdSaveAll_Click();
    }

    // ---- the save ----

    // Edits on several pages, the daily rate computed, saved and read back; the employee is then shown
    // again from the database in the view state. A stored O'BRIEN goes back unchanged, a typed peña
    // becomes PEÑA, and a four-decimal rate nobody touched keeps its places.
    void editsOnSeveralPagesSavedAndReadBack()
    {
        const QString empnum = anEmployee(QStringLiteral("MonthRate > 0 AND SalarySchemeCode = 'M' AND ReportGroupCode <> 'P'"));
        d().execute(QStringLiteral("UPDATE tbcMaster SET Lastname = 'O''BRIEN', MinuteRate = 0.9579, RowVersion = RowVersion "
                                   "WHERE Empnum = ?"),
                    {empnum});
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        QCOMPARE(f->txtFileValue(32)->text(), QStringLiteral("0.96"));
        type(f->txtFileValue(2), QStringLiteral("peña"));
        QCOMPARE(f->txtFileValue(2)->text(), QStringLiteral("PEÑA"));
        type(f->txtFileValue(4), QStringLiteral("san jose's"));
        type(f->txtFileValue(30), QStringLiteral("NONE"));
        type(f->txtFileValue(40), QStringLiteral("RIZAL ST"));
        f->dtpFileValue(18)->setText(QStringLiteral("07/01/2024"));
        f->dtpFileValue(12)->setText(QStringLiteral("06/30/2025"));
        type(f->txtFileValue(35), QStringLiteral("12a,3.4.5")); // rate boxes take digits and one point
        QCOMPARE(f->txtFileValue(35)->text(), QStringLiteral("123.45"));
        type(f->txtFileValue(35), QStringLiteral("10000"));
        f->cmdCompute(35)->click();
        QCOMPARE(f->txtFileValue(34)->text(), QStringLiteral("459.77"));
        // the minute rate was computed too: it saves its new value
        FakeMessages m;
        save(f, m, ui::vbNo);
        QCOMPARE(f->editState(), QStringLiteral("0"));
        QCOMPARE(column(empnum, "Lastname"), QStringLiteral("O'BRIEN"));
        QCOMPARE(column(empnum, "Firstname"), QStringLiteral("PEÑA"));
        QCOMPARE(column(empnum, "BirthPlace"), QStringLiteral("SAN JOSE`S"));
        QCOMPARE(column(empnum, "ReasonResigned"), QStringLiteral("NONE"));
        QCOMPARE(column(empnum, "Street"), QStringLiteral("RIZAL ST"));
        QCOMPARE(core::Decimal::fromVariant(column(empnum, "MonthRate")).toString(2), QStringLiteral("10000.00"));
        QCOMPARE(core::Decimal::fromVariant(column(empnum, "DayRate")).toString(2), QStringLiteral("459.77"));
        QCOMPARE(f->record().ContractStart(), QStringLiteral("07/01/2024"));
        QCOMPARE(f->record().ContractEnd(), QStringLiteral("06/30/2025"));

        // Untouched: the stored four decimals stay.
        d().execute(QStringLiteral("UPDATE tbcMaster SET MinuteRate = 0.9579, HourRate2 = 12.3456 WHERE Empnum = ?"), {empnum});
        f->DisplayProfile(empnum);
        type(f->txtFileValue(41), QStringLiteral("POBLACION"));
        save(f, m);
        QCOMPARE(core::Decimal::fromVariant(column(empnum, "MinuteRate")).toPlainText(), QStringLiteral("0.9579"));
        QCOMPARE(core::Decimal::fromVariant(column(empnum, "HourRate2")).toPlainText(), QStringLiteral("12.3456"));
        QCOMPARE(column(empnum, "Barangay"), QStringLiteral("POBLACION"));
    }

    // A middle name typed in lower case is upper-cased as it is typed; leaving the box still gives the
    // middle initial from it, and both are saved.
    void middleInitialFromAMiddleNameTypedInLowerCase()
    {
        const QString empnum = anEmployee(QStringLiteral("Middlename NOT LIKE 'Q%'"));
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        type(f->txtFileValue(3), QStringLiteral("quintos"));
        QCOMPARE(f->txtFileValue(3)->text(), QStringLiteral("QUINTOS"));
        f->txtFileValue(4)->setFocus();
        QCOMPARE(f->txtFileValue(84)->text(), QStringLiteral("Q"));
        FakeMessages m;
        save(f, m, ui::vbNo);
        QCOMPARE(column(empnum, "Middlename"), QStringLiteral("QUINTOS"));
        QCOMPARE(column(empnum, "MI"), QStringLiteral("Q"));
    }

    // A new employee saved by F2 while the cursor is still in Middlename: MI is the middle name's
    // initial all the same, as the bank file, the payslips and the alphalist print it.
    void middleInitialOfAnEmployeeSavedFromTheMiddlenameBox()
    {
        frmEmployeeFile *f = open(QStringLiteral("0"), anEmployee());
        f->cmdAddCancel_Click();
        fillNewEmployee(f, QStringLiteral("SANTOS"));
        type(f->txtFileValue(3), QStringLiteral("cruz"));
        QVERIFY(f->txtFileValue(3)->hasFocus());
        const QString number = f->txtFileValue(0)->text();
        FakeMessages m;
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(kSaved, ui::vbOKOnly, kTitle);
        m.expect(kServiceQuestion, ui::vbYesNo, QStringLiteral("ALERT: Service Record"), ui::vbNo);
        press(f->txtFileValue(3), Qt::Key_F2);
        QCOMPARE(m.pending(), 0);
        QCOMPARE(column(number, "Middlename"), QStringLiteral("CRUZ"));
        QCOMPARE(column(number, "MI"), QStringLiteral("C"));
    }

    // The Monthly rate of each rate page has its look-up button and its "=" button side by side,
    // neither covering the other.
    void monthlyRateButtonsSideBySide()
    {
        const QString options = QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property IN ('VIEWLECRATE', "
                                               "'VIEWLABRATE')");
        d().execute(options, {QStringLiteral("1")});
        const auto restore = qScopeGuard([this, options] { d().execute(options, {QStringLiteral("0")}); });
        gPayrollSetup->PayrollSetup();
        frmEmployeeFile *f = open(QStringLiteral("0"), anEmployee());
        f->tabs()->setCurrentIndex(3);
        auto *rates = f->findChild<QTabWidget *>(QStringLiteral("tabRates"));
        QVERIFY(rates);
        const QList<QPair<int, int>> monthly{{35, 35}, {75, 0}, {79, 4}}; // box, its "=" button
        for (int page = 0; page < 3; ++page) {
            rates->setCurrentIndex(page);
            QApplication::processEvents();
            QPushButton *list = f->cmdShowList(monthly[page].first);
            QPushButton *compute = f->cmdCompute(monthly[page].second);
            QVERIFY(list && compute);
            QVERIFY(list->isVisible() && compute->isVisible());
            QVERIFY2(!list->geometry().intersects(compute->geometry()), qPrintable(rates->tabText(page)));
        }
    }

    // A rate that is not a number, negative or larger than its column is refused at the save naming
    // the box, and nothing is written (Next and Previous Rate take any text as typed). The refused box
    // comes forward on its page with the focus and its figure selected, also when another box had the
    // focus: the correction typed next replaces the figure (25000 went into Next Rate while Monthly
    // kept its 17 digits).
    void rateBoxesRefusedAtTheSave_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // once the box is left
        QTest::addColumn<QString>("message");
        QTest::newRow("next rate, not a number") << 72 << "12abc" << "12ABC"
                                                 << QStringLiteral("Next Rate is not a number: 12ABC");
        QTest::newRow("previous rate, not a number") << 73 << "12abc" << "12ABC"
                                                     << QStringLiteral("Previous Rate is not a number: 12ABC");
        QTest::newRow("next rate, negative") << 72 << "-5000" << "-5,000.00"
                                             << QStringLiteral("Next Rate is negative: -5,000.00");
        QTest::newRow("monthly, too large") << 35 << "99999999999999999" << "99999999999999999"
                                            << QStringLiteral("Monthly is too large: 99999999999999999. The most it can hold is 9,999,999,999.99.");
    }

    void rateBoxesRefusedAtTheSave()
    {
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(QString, message);
        const QString empnum = anEmployee(QStringLiteral("Street <> 'NOWHERE'"));
        const QString version = column(empnum, "RowVersion");
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        type(f->txtFileValue(40), QStringLiteral("NOWHERE"));
        f->tabs()->setCurrentIndex(3);
        QLineEdit *box = f->txtFileValue(index);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        // Another box is clicked before the save; leaving the box keeps the text as typed.
        QLineEdit *other = f->txtFileValue(index == 72 ? 73 : 72);
        other->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), other);
        f->tabs()->setCurrentIndex(0);
        QCOMPARE(box->text(), shown);
        FakeMessages m;
        m.expect(message, ui::vbOKOnly, kTitle);
        QTest::keyClick(f->txtFileValue(1), Qt::Key_F2);
        QCOMPARE(f->editState(), QStringLiteral("2"));
        QCOMPARE(column(empnum, "RowVersion"), version);
        QVERIFY(column(empnum, "Street") != u"NOWHERE");
        QTRY_COMPARE(QApplication::focusWidget(), box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->selectedText(), box->text());
        QTest::keyClicks(box, QStringLiteral("25000"));
        QCOMPARE(box->text(), QStringLiteral("25000"));
        QVERIFY(other->text() != u"25000");
    }

    // The largest amount a Monthly box holds is still refused when the service-record row the save
    // offers to write could not hold its annual rate (twelve of it): the refusal names the box before
    // anything is saved, instead of the profile being saved and the service record failing after it.
    void monthlyRateTheServiceRecordCannotHoldRefused()
    {
        const QString empnum = anEmployee(QStringLiteral("Street <> 'NOWHERE'"));
        const QString version = column(empnum, "RowVersion");
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        type(f->txtFileValue(40), QStringLiteral("NOWHERE"));
        f->tabs()->setCurrentIndex(3);
        QLineEdit *box = f->txtFileValue(35);
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("9999999999.99"));
        f->tabs()->setCurrentIndex(0);
        FakeMessages m;
        m.expectAny();
        QTest::keyClick(f->txtFileValue(1), Qt::Key_F2);
        QCOMPARE(m.shown().size(), 1);
        const QString refusal = m.shown().constFirst().prompt;
        QVERIFY2(refusal.startsWith(QStringLiteral("Check Monthly: the "))
                     && refusal.contains(QStringLiteral(" of the service record it gives is too large: "))
                     && refusal.endsWith(QStringLiteral("The most it can hold is 9,999,999,999.99.")),
                 qPrintable(refusal));
        QCOMPARE(column(empnum, "RowVersion"), version);
        QVERIFY(column(empnum, "Street") != u"NOWHERE");
        QTRY_COMPARE(QApplication::focusWidget(), box);
    }

    // A click into a filled text box (a place, a name) selects its text, as every box of the file does
    // when it takes the focus: what is typed replaces it ("SAN PABLOMANILA CITY" was stored).
    void aClickSelectsTheText()
    {
        frmEmployeeFile *f = open(QStringLiteral("0"), anEmployee());
        m_area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_area.get()));
        f->tabs()->setCurrentIndex(0);
        QLineEdit *place = f->txtFileValue(4);
        type(place, QStringLiteral("SAN PABLO"));
        f->txtFileValue(1)->setFocus();
        QTest::mouseClick(place, Qt::LeftButton, {}, QPoint(place->width() - 4, place->height() / 2));
        QTRY_COMPARE(place->selectedText(), QStringLiteral("SAN PABLO"));
        QTest::keyClicks(place, QStringLiteral("MANILA CITY"));
        QCOMPARE(place->text(), QStringLiteral("MANILA CITY"));
    }

    // The name boxes take no more characters than the forms hold; a longer name that reaches the save
    // another way is refused there, the box named, and nothing is written.
    void namesKeepToTheirLength()
    {
        const QString empnum = anEmployee(QStringLiteral("Street <> 'NOWHERE'"));
        const QString version = column(empnum, "RowVersion");
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        for (int index : {1, 2, 3}) {
            type(f->txtFileValue(index), QString(5000, u'A'));
            QCOMPARE(f->txtFileValue(index)->text().size(), 30);
        }
        QCOMPARE(ui::heldTextLength(f->txtFileValue(0)), 10);
        QCOMPARE(ui::heldTextLength(f->txtFileValue(94)), 30);
        ui::releaseTextLength(f->txtFileValue(1));
        type(f->txtFileValue(1), QString(31, u'B'));
        type(f->txtFileValue(40), QStringLiteral("NOWHERE"));
        FakeMessages m;
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(QStringLiteral("Lastname is longer than 30 characters. Nothing was saved."),
                 ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Message"));
        f->cmdSaveAll_Click();
        QCOMPARE(column(empnum, "RowVersion"), version);
        QVERIFY(column(empnum, "Street") != u"NOWHERE");
        QCOMPARE(f->editState(), QStringLiteral("2"));
    }

    // The government numbers' boxes take no more characters than the agencies' files hold with the
    // numbers' dashes; a longer number that reaches the save another way is refused there, the box
    // named, and nothing is written.
    void governmentNumbersKeepToTheirFiles()
    {
        const QString empnum = anEmployee(QStringLiteral("Street <> 'NOWHERE'"));
        const QString version = column(empnum, "RowVersion");
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        const QList<std::pair<int, int>> limits{{5, 16}, {45, 12}, {46, 14}, {47, 14}};
        for (const auto &[index, length] : limits) {
            type(f->txtFileValue(index), QString(40, u'1'));
            QCOMPARE(f->txtFileValue(index)->text().size(), length);
        }
        type(f->txtFileValue(46), QStringLiteral("12-345678901-2"));
        QCOMPARE(f->txtFileValue(46)->text(), QStringLiteral("12-345678901-2")); // the longest form fits
        ui::releaseTextLength(f->txtFileValue(46));
        type(f->txtFileValue(46), QStringLiteral("12-345678901-23"));
        type(f->txtFileValue(40), QStringLiteral("NOWHERE"));
        FakeMessages m;
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(QStringLiteral("PHIC # is longer than 14 characters. Nothing was saved."), ui::vbOKOnly + ui::vbExclamation,
                 QStringLiteral("Message"));
        f->cmdSaveAll_Click();
        QCOMPARE(column(empnum, "RowVersion"), version);
        QVERIFY(column(empnum, "Street") != u"NOWHERE");
        QVERIFY(column(empnum, "PHICNumber") != u"12-345678901-23");
        QCOMPARE(f->editState(), QStringLiteral("2"));
    }

    // What a paste from another program brings that no clerk means stays out of the boxes, and so
    // out of the file: a spouse's name of three TABs leaves the box empty, the NUL, bell, escape and
    // line break of a pasted name go while the name stays, and a pasted occupation of 10,000
    // characters keeps to the column's 40. The file holds what the boxes show.
    void pastedTextKeepsToWhatTheBoxesHold()
    {
        const QString empnum = anEmployee(QStringLiteral("Street <> 'PASTED'"));
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        f->tabs()->setCurrentIndex(1); // Other Details
        const auto paste = [](QLineEdit *box, const QString &text) {
            QGuiApplication::clipboard()->setText(text);
            box->setFocus();
            box->selectAll();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        };
        QLineEdit *spouse = f->txtFileValue(14);
        QLineEdit *occupation = f->txtFileValue(15);
        QLineEdit *father = f->txtFileValue(16);
        paste(spouse, QStringLiteral("\t\t\t"));
        QCOMPARE(spouse->text(), QString());
        paste(spouse, QStringLiteral("ANA") + QChar(0) + QStringLiteral(" REYES\a\r\n"));
        QCOMPARE(spouse->text(), QStringLiteral("ANA REYES"));
        paste(occupation, QString(10000, u'N'));
        QCOMPARE(occupation->text(), QString(40, u'N'));
        paste(father, QStringLiteral("\x1bJOSE DELA CRUZ\r\n"));
        QCOMPARE(father->text(), QStringLiteral("JOSE DELA CRUZ"));
        type(f->txtFileValue(40), QStringLiteral("PASTED"));

        FakeMessages m;
        save(f, m);
        QCOMPARE(column(empnum, "SpouseName"), QStringLiteral("ANA REYES"));
        QCOMPARE(column(empnum, "SpouseJob"), QString(40, u'N'));
        QCOMPARE(column(empnum, "FatherName"), QStringLiteral("JOSE DELA CRUZ"));
        QCOMPARE(column(empnum, "Street"), QStringLiteral("PASTED"));

        // An occupation longer than its column that reaches the save another way is refused there.
        const QString version = column(empnum, "RowVersion");
        ui::releaseTextLength(occupation);
        type(occupation, QString(41, u'O'));
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(QStringLiteral("Occupation is longer than 40 characters. Nothing was saved."),
                 ui::vbOKOnly + ui::vbExclamation, QStringLiteral("Message"));
        f->cmdSaveAll_Click();
        QCOMPARE(column(empnum, "RowVersion"), version);
        QCOMPARE(column(empnum, "SpouseJob"), QString(40, u'N'));
    }

    void failureInTheWageSaveWritesNothing()
    {
        const QString empnum = anEmployee(QStringLiteral("Street <> 'NOWHERE'"));
        const QString street = column(empnum, "Street");
        const QString version = column(empnum, "RowVersion");
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        type(f->txtFileValue(40), QStringLiteral("NOWHERE"));
        type(f->txtFileValue(1), QStringLiteral("CHANGED"));
        FakeMessages m;
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expectAny();
        {
            FailingCalls failing(d(), QStringLiteral("sp_SaveEmployeeWageTax"));
            f->cmdSaveAll_Click();
        }
        QCOMPARE(column(empnum, "Street"), street);
        QVERIFY(column(empnum, "Lastname") != u"CHANGED");
        QCOMPARE(column(empnum, "RowVersion"), version);
        // The entries stay on screen.
        QCOMPARE(f->txtFileValue(40)->text(), QStringLiteral("NOWHERE"));
        QCOMPARE(f->editState(), QStringLiteral("2"));
    }

    void changeByAnotherWorkstationIsRefused()
    {
        const QString empnum = anEmployee(QStringLiteral("Weight <> '99'"));
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        type(f->txtFileValue(44), QStringLiteral("99"));
        std::unique_ptr<db::Db> other = m_db->connect();
        other->execute(QStringLiteral("UPDATE tbcMaster SET Height = '5.9', EncodedBy = 'CLERKB', UpdatedAt = "
                                      "CURRENT_TIMESTAMP, RowVersion = RowVersion + 1 WHERE Empnum = ?"),
                       {empnum});
        // The refusal names who saved the employee meanwhile, and when.
        const QDateTime savedAt = d().query(QStringLiteral("SELECT UpdatedAt FROM tbcMaster WHERE Empnum = ?"), {empnum},
                                            {db::col("UpdatedAt", db::ColumnType::Timestamp)})
                                      .value(0, 0)
                                      .toDateTime();
        QVERIFY(savedAt.isValid());
        const QString stale = QStringLiteral("This employee has been changed by CLERKB on %1 since it was shown. Nothing "
                                             "was saved. Do you wish to reload it? Your changes will be lost.")
                                  .arg(core::formatInstant(savedAt));
        FakeMessages m;
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(stale, ui::vbYesNo + ui::vbExclamation, kTitle, ui::vbNo);
        f->cmdSaveAll_Click();
        QVERIFY(column(empnum, "Weight") != u"99");
        QCOMPARE(f->txtFileValue(44)->text(), QStringLiteral("99")); // No keeps the entries
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(stale, ui::vbYesNo + ui::vbExclamation, kTitle, ui::vbYes);
        f->cmdSaveAll_Click();
        QCOMPARE(f->txtFileValue(43)->text(), QStringLiteral("5.9")); // Yes reloads
        QCOMPARE(f->editState(), QStringLiteral("0"));
    }

    // A number drawn while adding is a proposal: taken meanwhile by another workstation, the employee
    // is saved under the next one, its link number with it, together with its dependents, and the
    // service-record row carries the annual and the monthly rate, and names the company he serves
    // in: on a site of one company, that company (whose key of the site's rows stays '').
    void newEmployeeUnderADrawnNumber()
    {
        frmEmployeeFile *f = open(QStringLiteral("0"), anEmployee());
        f->cmdAddCancel_Click();
        const QString proposed = f->txtFileValue(0)->text();
        fillNewEmployee(f, QStringLiteral("DELOS SANTOS"));
        f->tabs()->setCurrentIndex(5);
        FakeMessages m;
        for (const char *name : {"LUIS", "CARMEN"}) {
            f->detailButton(5, 0)->click();
            type(f->txtFileValue(36), QString::fromLatin1(name));
            m.expect(QStringLiteral("Dependent has been successfully saved."), ui::vbOKOnly, kTitle);
            f->detailButton(5, 1)->click();
        }
        QCOMPARE(f->detailGrid(5)->model()->rowCount(), 2);
        std::unique_ptr<db::Db> other = m_db->connect();
        other->execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname) VALUES (?, 'OTHER', 'CLERK')"),
                       {proposed});
        const QString saved = QString::number(proposed.toInt() + 1).rightJustified(4, u'0');
        m.expect(kConfirm, ui::vbYesNo, QStringLiteral("Vantorin Program"), ui::vbYes);
        m.expect(QStringLiteral("Employee # %1 was taken by another user; this employee was saved as %2.").arg(proposed, saved),
                 ui::vbInformation, kTitle);
        m.expect(kSaved, ui::vbOKOnly, kTitle);
        m.expect(kServiceQuestion, ui::vbYesNo, QStringLiteral("ALERT: Service Record"), ui::vbYes);
        m.expect(kServiceUpdated, ui::vbOKOnly + ui::vbInformation, kTitle);
        f->cmdSaveAll_Click();
        QCOMPARE(column(saved, "Lastname"), QStringLiteral("DELOS SANTOS"));
        QCOMPARE(column(saved, "LinkNum"), saved);
        QCOMPARE(column(proposed, "Lastname"), QStringLiteral("OTHER"));
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeDependent WHERE Empnum = ?"), {saved}),
                 QStringLiteral("2"));
        const db::Rowset service = d().query(
            QStringLiteral("SELECT AnnualRate, MonthlyRate FROM tbpServiceRecord WHERE Empnum = ?"), {saved},
            {{QStringLiteral("AnnualRate"), db::ColumnType::Numeric}, {QStringLiteral("MonthlyRate"), db::ColumnType::Numeric}});
        QCOMPARE(service.size(), 1);
        QCOMPARE(service.amount(0, 0).toString(2), QStringLiteral("180000.00"));
        QCOMPARE(service.amount(0, 1).toString(2), QStringLiteral("15000.00"));
        QCOMPARE(scalar(QStringLiteral("SELECT ServiceCompanyCode || '|' || CompanyCode FROM tbpServiceRecord WHERE Empnum = ?"),
                        {saved}),
                 scalar(QStringLiteral("SELECT MIN(Code) FROM tbcCompanySetup")) + QStringLiteral("|"));
        QCOMPARE(f->editState(), QStringLiteral("0"));
        QCOMPARE(f->txtFileValue(0)->text(), saved);
    }

    // A rate change written to the service record on Yes is the salary's: the new row, from today,
    // carries the new annual and monthly rate and keeps the allowance, its cycle and the other amounts
    // of the row it follows, which ends the day before.
    void rateChangeKeepsTheServiceRowsAllowances()
    {
        const QString empnum = anEmployee(QStringLiteral("MonthRate > 0 AND SalarySchemeCode = 'M' AND ReportGroupCode <> "
                                                         "'P' AND Empnum IN (SELECT Empnum FROM tbpServiceRecord WHERE "
                                                         "DateEnd IS NULL)"));
        d().execute(QStringLiteral("UPDATE tbpServiceRecord SET Allowance = 3500, AllowanceCycle = 'M', LongevityRate = 250, "
                                   "HazardPay = 500, PERA = 2000, AddCom = 150, Laundry = 300, Subsistence = 1500, "
                                   "MasteralRate = 400 WHERE Empnum = ? AND DateEnd IS NULL"),
                    {empnum});
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        type(f->txtFileValue(35), QStringLiteral("20000"));
        f->cmdCompute(35)->click();
        FakeMessages m;
        save(f, m, ui::vbYes);
        QCOMPARE(m.pending(), 0);
        const QStringList amounts{"AnnualRate", "MonthlyRate", "Allowance", "LongevityRate", "HazardPay", "PERA", "AddCom",
                                  "Laundry",    "Subsistence", "MasteralRate"};
        QList<db::Column> columns{col(QStringLiteral("DateStart"), db::ColumnType::Date),
                                  col(QStringLiteral("DateEnd"), db::ColumnType::Date), col(QStringLiteral("AllowanceCycle"))};
        for (const QString &name : amounts)
            columns << col(name, db::ColumnType::Numeric);
        const db::Rowset rows = d().query(QStringLiteral("SELECT DateStart, DateEnd, AllowanceCycle, %1 FROM tbpServiceRecord "
                                                         "WHERE Empnum = ? ORDER BY DateStart DESC LIMIT 2")
                                              .arg(amounts.join(QStringLiteral(", "))),
                                          {empnum}, columns);
        const QDate today = core::today();
        QCOMPARE(rows.date(0, 0), today);
        QVERIFY(!rows.date(0, 1).isValid());
        QCOMPARE(rows.date(1, 1), today.addDays(-1));
        const auto figures = [&](int row) {
            QStringList out{rows.text(row, 2)};
            for (int c = 3; c < rows.columnCount(); ++c)
                out << rows.amount(row, c).toString(2);
            return out.join(u' ');
        };
        QCOMPARE(figures(0), QStringLiteral("M 240000.00 20000.00 3500.00 250.00 500.00 2000.00 150.00 300.00 1500.00 400.00"));
        QCOMPARE(figures(0).section(u' ', 3), figures(1).section(u' ', 3));
    }

    void typedExistingNumberIsRefused()
    {
        setOption(QStringLiteral("AUTONUMBER"), QStringLiteral("0"));
        const QString existing = anEmployee();
        frmEmployeeFile *f = open(QStringLiteral("0"), existing);
        FakeMessages m;
        f->cmdAddCancel_Click();
        QVERIFY(!f->txtFileValue(0)->isReadOnly());
        QCOMPARE(ui::heldTextLength(f->txtFileValue(0)), 10);
        fillNewEmployee(f, QStringLiteral("DUPLICATE"));
        type(f->txtFileValue(0), existing);
        // Refused before the save's questions are asked.
        m.expect(QStringLiteral("Employee Number is already in use.\nPlease use another number."), ui::vbCritical,
                 QStringLiteral("Warning!"));
        f->cmdSaveAll_Click();
        QVERIFY(column(existing, "Lastname") != u"DUPLICATE");
        QCOMPARE(f->editState(), QStringLiteral("1"));
        // Leaving the box says so at once.
        m.expect(QStringLiteral("Employee Number is already in use.\nPlease use another number."), ui::vbCritical,
                 QStringLiteral("Warning!"));
        f->txtFileValue(0)->setFocus();
        f->txtFileValue(1)->setFocus();
        m.expect(kIgnoreQuestion, ui::vbYesNo, kTitle, ui::vbYes);
        f->cmdAddCancel_Click();
        QCOMPARE(f->txtFileValue(0)->text(), existing);
        // An existing employee's own number is never reported as in use.
        type(f->txtFileValue(4), QStringLiteral("DAVAO"));
        f->txtFileValue(0)->setFocus();
        f->txtFileValue(1)->setFocus();
    }

    void photoChosenStoredAndNeverCarried()
    {
        QTemporaryDir dir;
        QImage face(40, 50, QImage::Format_RGB32);
        face.fill(Qt::darkCyan);
        const QString jpeg = dir.filePath(QStringLiteral("face.JPEG"));
        QVERIFY(face.save(jpeg, "JPG"));
        const QString png = dir.filePath(QStringLiteral("face.jpg"));
        QVERIFY(face.save(png, "PNG"));
        const QString big = dir.filePath(QStringLiteral("big.jpg"));
        {
            QFile file(big);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QFile source(jpeg);
            QVERIFY(source.open(QIODevice::ReadOnly));
            file.write(source.readAll());
            file.write(QByteArray(frmEmployeeFile::kMaxPhotoBytes, 'x'));
        }
        const QString first = m_walk.at(0);
        const QString second = m_walk.at(1);
        d().execute(QStringLiteral("UPDATE tbcMaster SET Photo = NULL WHERE Empnum IN (?, ?)"), {first, second});
        frmEmployeeFile *f = open(QStringLiteral("1"), QStringLiteral("ZZ3"));
        FakeMessages m;
        for (const QString &bad : {png, big}) {
            m.expectAny();
            QVERIFY(!f->choosePhoto(bad));
            QVERIFY(m.shown().last().prompt.startsWith(u"ERROR: "));
            QVERIFY(m.shown().last().prompt.contains(bad));
            QCOMPARE(m.shown().last().title, QStringLiteral("Vantorin Program"));
        }
        QVERIFY(f->imgPhoto()->pixmap().isNull());
        QVERIFY(f->choosePhoto(jpeg));
        QVERIFY(!f->imgPhoto()->pixmap().isNull());
        save(f, m);
        QVERIFY(!d().query(QStringLiteral("SELECT Photo FROM tbcMaster WHERE Empnum = ?"), {first}, {col("Photo", db::ColumnType::Bytes)})
                     .value(0, 0)
                     .toByteArray()
                     .isEmpty());
        QVERIFY(!f->imgPhoto()->pixmap().isNull()); // shown again from the database
        // The next employee: no photo, and a save stores none for it.
        f->cmdPosition_Click(0);
        QVERIFY(f->imgPhoto()->pixmap().isNull());
        type(f->txtFileValue(4), QStringLiteral("CEBU"));
        save(f, m);
        QVERIFY(d().query(QStringLiteral("SELECT Photo FROM tbcMaster WHERE Empnum = ?"), {second}, {col("Photo", db::ColumnType::Bytes)})
                    .value(0, 0)
                    .toByteArray()
                    .isEmpty());
    }

    // A pick from the salary table: the monthly rate and its conversions, grade, step and table
    // date, the next and previous rates; closing the table without a pick changes nothing.
    void salaryTablePick()
    {
        m_host->registerForm<FakeSalaryPicker>(QStringLiteral("frmSalaryTable"), ui::FormKind::Dialog);
        const QString empnum = anEmployee(QStringLiteral("ReportGroupCode <> 'P' AND EmploymentMode <> 'P'"));
        d().execute(QStringLiteral("UPDATE tbcMaster SET NextRate = 15000, PrevRate = 14000, MonthRate = 15000 WHERE Empnum = ?"),
                    {empnum});
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        QCOMPARE(f->txtFileValue(72)->text(), QStringLiteral("15000.00"));
        FakeSalaryPicker::pick = {};
        f->cmdShowList(35)->click();
        QCOMPARE(f->txtFileValue(35)->text(), QStringLiteral("15,000.00"));
        QCOMPARE(f->editState(), QStringLiteral("0"));
        FakeSalaryPicker::pick = {"16000", "12", "3", "01/01/2025"};
        f->cmdShowList(35)->click();
        QCOMPARE(f->txtFileValue(35)->text(), QStringLiteral("16,000.00"));
        QCOMPARE(f->txtFileValue(34)->text(), QStringLiteral("735.63"));
        QCOMPARE(f->txtFileValue(52)->text(), QStringLiteral("12"));
        QCOMPARE(f->txtFileValue(51)->text(), QStringLiteral("3"));
        QCOMPARE(f->dtpFileValue(3)->text(), QStringLiteral("01/01/2025"));
        QCOMPARE(f->txtFileValue(72)->text(), QStringLiteral("16,000.00"));
        QCOMPARE(f->txtFileValue(73)->text(), QStringLiteral("15000.00"));
        QCOMPARE(f->editState(), QStringLiteral("2"));
        QVERIFY(f->serviceFieldChanged());
        FakeSalaryPicker::pick = {"15000", "11", "1", "01/01/2025"};
        f->cmdShowList(35)->click();
        QCOMPARE(f->txtFileValue(72)->text(), QStringLiteral("15,000.00"));
        QCOMPARE(f->txtFileValue(73)->text(), QStringLiteral("14,000.00"));
        // The service field stays marked after a change elsewhere.
        type(f->txtFileValue(40), QStringLiteral("MABINI ST"));
        QVERIFY(f->serviceFieldChanged());
    }

    // The demo's regular employees are full-time: a salary-table pick gives them the table's whole
    // rate. "P", the mode whose pick gives half, is described as part-time.
    void demoRegularEmployeeTakesTheWholeTableRate()
    {
        m_host->registerForm<FakeSalaryPicker>(QStringLiteral("frmSalaryTable"), ui::FormKind::Dialog);
        const QString description = QStringLiteral("SELECT Description FROM tbcEmploymentMode WHERE Code = ?");
        QCOMPARE(scalar(description, {QStringLiteral("P")}), QStringLiteral("Part-time"));
        const QString empnum = anEmployee(QStringLiteral("EmploymentTypeCode = 'V' AND ReportGroupCode = 'R'"));
        QVERIFY(!empnum.isEmpty());
        QCOMPARE(scalar(description, {column(empnum, "EmploymentMode")}), QStringLiteral("Full-time"));
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        FakeSalaryPicker::pick = {"20000", "12", "3", "01/01/2025"};
        f->cmdShowList(35)->click();
        QCOMPARE(f->txtFileValue(35)->text(), QStringLiteral("20,000.00"));
    }

    // Link #: while adding, the linked person's data fill the new employee under its own number;
    // for a saved employee only the link number changes.
    void linkNumberPick()
    {
        const QString linked = anEmployee(QStringLiteral("Lastname <> '' AND Firstname <> ''"));
        const QString lastname = column(linked, "Lastname");
        const QString firstname = column(linked, "Firstname");
        const QString shown = scalar(QStringLiteral("SELECT MIN(Empnum) FROM tbcMaster WHERE Lastname <> ?"), {lastname});
        frmEmployeeFile *f = open(QStringLiteral("0"), shown);
        const QString shownLastname = f->txtFileValue(1)->text();
        FakeLookupMember &employees = m_lookup->member(QStringLiteral("objEmployee"));
        employees.pick(linked, lastname, firstname, column(linked, "Middlename"));
        f->cmdShowList(83)->click();
        QCOMPARE(f->txtFileValue(1)->text(), shownLastname);
        QCOMPARE(f->txtFileValue(0)->text(), shown);
        QVERIFY(!f->txtFileValue(83)->text().isEmpty());
        QCOMPARE(f->editState(), QStringLiteral("2"));
        FakeMessages m;
        m.expect(kIgnoreQuestion, ui::vbYesNo, kTitle, ui::vbYes);
        f->cmdAddCancel_Click();
        f->cmdAddCancel_Click();
        const QString proposed = f->txtFileValue(0)->text();
        employees.pick(linked, lastname, firstname, column(linked, "Middlename"));
        f->cmdShowList(83)->click();
        QCOMPARE(f->txtFileValue(1)->text(), lastname);
        QCOMPARE(f->txtFileValue(2)->text(), firstname);
        QCOMPARE(f->txtFileValue(0)->text(), proposed);
        QCOMPARE(f->editState(), QStringLiteral("1"));
    }

    // An empty list (a new employee has no dependents, leave, skills or offenses) shows its message whole.
    void emptyListsShowTheirMessageWhole()
    {
        frmEmployeeFile *f = open(QStringLiteral("0"), anEmployee());
        f->cmdAddCancel_Click();
        QCOMPARE(f->editState(), QStringLiteral("1"));
        for (int page = 5; page <= 8; ++page) {
            QTableView *grid = f->detailGrid(page);
            QHeaderView *header = grid->horizontalHeader();
            QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), kNoItems);
            QVERIFY(!grid->isColumnHidden(0));
            QVERIFY2(header->sectionSize(0) >= header->sectionSizeHint(0),
                     qPrintable(QStringLiteral("page %1: %2 < %3")
                                    .arg(page)
                                    .arg(header->sectionSize(0))
                                    .arg(header->sectionSizeHint(0))));
        }
        FakeMessages m;
        m.expect(kIgnoreQuestion, ui::vbYesNo, kTitle, ui::vbYes);
        f->cmdAddCancel_Click();
    }

    void anotherEmployeesMachineNumber()
    {
        gPayrollSetup->setViewMachineNumber(QStringLiteral("1"));
        const QString other = m_walk.at(0);
        const QString empnum = m_walk.at(1);
        d().execute(QStringLiteral("UPDATE tbcMaster SET MachineNum = CASE WHEN Empnum = ? THEN 'M-77' ELSE 'M-78' END "
                                   "WHERE Empnum IN (?, ?)"),
                    {other, other, empnum});
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        QVERIFY(!f->txtFileValue(91)->isHidden());
        FakeMessages m;
        f->txtFileValue(91)->setFocus();
        f->txtFileValue(1)->setFocus(); // its own number: no message
        type(f->txtFileValue(91), QStringLiteral("M-77"));
        m.expect(QStringLiteral("Machine Number is already used by Employee Number: ") + other, ui::vbOKOnly,
                 QStringLiteral("Malvery"));
        f->txtFileValue(1)->setFocus();
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), f->txtFileValue(91));
    }

    // ---- detail lists ----

    void removeDeletesTheSelectedDependent()
    {
        const QString empnum = m_walk.at(2);
        d().execute(QStringLiteral("DELETE FROM tbpEmployeeDependent WHERE Empnum = ?"), {empnum});
        for (const char *name : {"ALPHA", "BETA", "GAMMA"})
            d().execute(QStringLiteral("INSERT INTO tbpEmployeeDependent (Empnum, DependentName, AgeYears, Qualified) "
                                       "VALUES (?, ?, 3, 1)"),
                        {empnum, QString::fromLatin1(name)});
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        f->tabs()->setCurrentIndex(5);
        QTableView *grid = f->detailGrid(5);
        QCOMPARE(grid->model()->rowCount(), 3);
        QVERIFY(!f->detailButton(5, 2)->isEnabled()); // nothing selected
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QVERIFY(f->detailButton(5, 2)->isEnabled());
        const QString selected = grid->model()->index(1, 0).data().toString();
        QCOMPARE(f->txtFileValue(36)->text(), selected);
        type(f->txtFileValue(36), QStringLiteral("TYPED OVER"));
        FakeMessages m;
        m.expect(QStringLiteral("Are you sure you want to remove this dependent?"), ui::vbYesNo, kTitle, ui::vbYes);
        m.expect(QStringLiteral("Dependent has been successfully removed."), ui::vbOKOnly, kTitle);
        f->detailButton(5, 2)->click();
        const db::Rowset left = d().query(QStringLiteral("SELECT DependentName FROM tbpEmployeeDependent WHERE Empnum = ? "
                                                         "ORDER BY DependentName"),
                                          {empnum}, {col("n")});
        QCOMPARE(left.size(), 2);
        QVERIFY(left.text(0, 0) != selected && left.text(1, 0) != selected);
        QVERIFY(!f->detailButton(5, 2)->isEnabled());
        // Add disables Remove until a row is chosen.
        grid->setCurrentIndex(grid->model()->index(0, 0));
        QVERIFY(f->detailButton(5, 2)->isEnabled());
        f->detailButton(5, 0)->click();
        QVERIFY(!f->detailButton(5, 2)->isEnabled());
    }

    void leaveOverlapRefusedOnTheDatabase()
    {
        const QString empnum = m_walk.at(1);
        d().execute(QStringLiteral("DELETE FROM tbpEmployeeLeave WHERE Empnum = ?"), {empnum});
        frmEmployeeFile *f = open(QStringLiteral("0"), empnum);
        f->tabs()->setCurrentIndex(6);
        FakeMessages m;
        f->detailButton(6, 0)->click();
        type(f->txtFileValue(87), QStringLiteral("3"));
        f->dtpFileValue(10)->setText(QStringLiteral("05/03/2024"));
        f->dtpFileValue(11)->setText(QStringLiteral("05/05/2024"));
        m.expect(QStringLiteral("Leave has been successfully saved."), ui::vbOKOnly, kTitle);
        f->detailButton(6, 1)->click();
        QCOMPARE(f->detailGrid(6)->model()->rowCount(), 1);
        f->detailButton(6, 0)->click();
        type(f->txtFileValue(87), QStringLiteral("3"));
        f->dtpFileValue(10)->setText(QStringLiteral("05/01/2024"));
        f->dtpFileValue(11)->setText(QStringLiteral("05/10/2024"));
        m.expect(QStringLiteral("There is existing leave in the specified date range. Leave has NOT been saved."),
                 ui::vbOKOnly, QStringLiteral("Malvery"));
        f->detailButton(6, 1)->click();
        QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeLeave WHERE Empnum = ?"), {empnum}),
                 QStringLiteral("1"));
    }
};

QTEST_MAIN(FrmEmployeeFileDbTest)
#include "frmemployeefile_dbtest.moc"
