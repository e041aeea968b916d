// Two clerks on one database, each with the same batch sheet open: the loans sheet, the absence,
// overtime, night-differential and work-pay sheets, and the special payroll and special-project
// sheets, the receivables to deduct (one row per employee over the employee's deduction rows),
// and one employee's other-department workload (whose rows are known by their key columns,
// the employee among them, rather than by an id), each loaded through its own window on its
// own connection. A save writes only the rows the clerk changed; a row that the other clerk saved after
// this sheet was loaded is refused, naming the employee, with nothing of the save kept and the typed
// values left on the sheet; the refusal names the clerk who saved the row and when. A row this clerk
// did not touch never goes back to what the sheet showed.

#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "database/procedures/rowversions.h"
#include "platform/db/db.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/form.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "receivables/frmreceivables.h"
#include "receivables/frmspecialpayroll.h"
#include "receivables/frmspecialproject.h"
#include "recurring_items/frmearndeducttabularentry.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/fakemessages.h"
#include "support/testdatabase.h"
#include "support/twoclerks.h"
#include "timekeeping_sheets/frmattendancetabular.h"
#include "timekeeping_sheets/frmotherdepartmentworkloadentry.h"
#include "timekeeping_sheets/frmovertimetabular.h"
#include "timekeeping_sheets/frmundertimetabular.h"
#include "timekeeping_sheets/tabularsheet.h"

#include <QCheckBox>
#include <QMdiArea>
#include <QtTest>

#include <functional>

using db::col;

namespace {

const QString kProgram = QStringLiteral("Vantorin Program");
const QString kLoanSheet = QStringLiteral("frmEarnDeductTabularEntry");
const QString kSpecialSheet = QStringLiteral("frmSpecialPayroll");
const QString kSpecialCode = QStringLiteral("505");
const QString kProjectSheet = QStringLiteral("frmSpecialProject");
const QString kWorkload = QStringLiteral("frmOtherDepartmentWorkloadEntry");
const QString kReceivables = QStringLiteral("frmReceivables");
const QString kConfirm = QStringLiteral("Are you sure you want to save the changes?");
const QString kFirstEmployee = QStringLiteral("S0001");  // SANTOS, LEA
const QString kSecondEmployee = QStringLiteral("S0002"); // REYES, ANA

// One sheet as the test drives it.
struct Sheet {
    QString form;
    QString table;
    int column = 0;          // the cell both clerks edit
    int empColumn = 0;       // the cell that holds the employee
    QStringList typed;       // what A types, what B types over A's row, what B types in the other row
    QStringList stored;      // how the database then holds each of them
    QString valueColumn;     // the column `column` is stored in
    QString stampSql;        // who wrote the row and when, by employee
    QString savedText;       // the window's message after a save that wrote rows
    QString nothingText;     // ... after a save that had nothing to write
    QString savedTitle = QStringLiteral("Vantorin Program"); // ... their title
    int savedButtons = ui::vbOKOnly;                          // ... and buttons
};

Sheet sheetOf(const QString &name)
{
    Sheet s;
    const QString bufferStamp = QStringLiteral("SELECT EncodedBy FROM %1 WHERE Empnum = ?");
    const QStringList days{"16", "17", "18"};
    if (name == u"loans") {
        s.form = kLoanSheet;
        s.table = QStringLiteral("tbpEmployeeStore");
        s.column = 8; // Remarks
        s.typed = s.stored = QStringList{"A-EDIT", "B-EDIT", "B-OTHER"};
        s.valueColumn = QStringLiteral("Remarks");
        s.stampSql = QStringLiteral("SELECT UserID || '|' || CAST(UpdatedAt AS TEXT) FROM tbpEmployeeStore WHERE Empnum = ?");
        s.savedText = QStringLiteral("Data files are successfully updated!");
        s.nothingText = QStringLiteral("There is no data entered to save!");
        s.savedTitle = QStringLiteral("Information");
        return s;
    }
    if (name == u"receivables") {
        s.form = kReceivables;
        s.table = QStringLiteral("tbhSalaryDeduction");
        s.column = 3; // Amount to Deduct
        s.typed = s.stored = QStringList{"100", "200", "300"};
        s.valueColumn = QStringLiteral("CAST(AmountToDeduct AS INTEGER)");
        s.stampSql =
            QStringLiteral("SELECT EncodedBy || '|' || CAST(EncodedAt AS TEXT) FROM tbhSalaryDeduction WHERE EmpNum = ?");
        s.savedText = QStringLiteral("Data has been succefully saved.");
        s.nothingText = QStringLiteral("There are no changes to save.");
        s.savedTitle = QStringLiteral(" Message");
        s.savedButtons = ui::vbOKOnly | ui::vbInformation;
        return s;
    }
    if (name == u"special project") {
        s.form = kProjectSheet;
        s.table = QStringLiteral("tbpSpecialProjects");
        s.column = frmSpecialProject::kFirstDay;
        s.typed = s.stored = QStringList{"2", "3", "4"};
        s.valueColumn = QStringLiteral("CAST(Days1 AS INTEGER)");
        s.stampSql =
            QStringLiteral("SELECT EncodedBy || '|' || CAST(EncodedAt AS TEXT) FROM tbpSpecialProjects WHERE Empnum = ?");
        s.savedText = QStringLiteral("Data has been successfully saved.");
        s.nothingText = QStringLiteral("There are no changes to save.");
        s.savedTitle = QStringLiteral("Message");
        s.savedButtons = ui::vbOKOnly | ui::vbInformation;
        return s;
    }
    if (name == u"special payroll") {
        s.form = kSpecialSheet;
        s.table = QStringLiteral("tbpSpecialPayroll");
        s.column = 3; // Amount
        s.empColumn = 1;
        s.typed = s.stored = QStringList{"1100", "1200", "1300"};
        s.valueColumn = QStringLiteral("CAST(Amount AS INTEGER)");
        s.stampSql =
            QStringLiteral("SELECT EncodedBy || '|' || CAST(EncodedAt AS TEXT) FROM tbpSpecialPayroll WHERE Empnum = ?");
        s.savedText = QStringLiteral("Data has been successfully saved.");
        s.nothingText = QStringLiteral("There are no changes to save.");
        s.savedTitle = QStringLiteral("Message");
        s.savedButtons = ui::vbOKOnly | ui::vbInformation;
        return s;
    }
    s.column = 4; // Day
    s.typed = s.stored = days;
    s.valueColumn = QStringLiteral("DayText");
    if (name == u"absences") {
        s.form = QStringLiteral("frmAttendanceTabular");
        s.table = QStringLiteral("tbpAttendance_Buffer");
        s.savedText = QStringLiteral("Attendance records has been succesfully saved.");
    } else if (name == u"overtime") {
        s.form = QStringLiteral("frmOvertimeTabular");
        s.table = QStringLiteral("tbpOvertime_Buffer");
        s.savedText = QStringLiteral("Overtime records has been succesfully saved.");
    } else if (name == u"night differential") {
        s.form = QStringLiteral("frmNightDiffTabular");
        s.table = QStringLiteral("tbpNightDiff_Buffer");
        s.savedText = QStringLiteral("NightDiff records has been succesfully saved.");
    } else {
        s.form = QStringLiteral("frmUndertimeTabular");
        s.table = QStringLiteral("tbpWorkpay_Buffer");
        s.column = 3; // Days
        s.typed = QStringList{"2", "3", "4"};
        s.stored = s.typed;
        s.valueColumn = QStringLiteral("CAST(AmountDay AS INTEGER)");
        s.savedText = QStringLiteral("WorkPay records has been succesfully saved.");
    }
    s.stampSql = bufferStamp.arg(s.table);
    s.nothingText = s.savedText;
    return s;
}

} // namespace

class SheetRowVersionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<db::Db> m_other;

    db::Db &d() { return m_db->db(); }

    QString value(const QString &sql, const db::Values &values)
    {
        const db::Rowset r = d().query(sql, values, {col("v")});
        return r.isEmpty() ? QStringLiteral("<none>") : r.text(0, 0);
    }

    // The clerk at a workstation: its connection, its user, its own window area.
    struct Clerk {
        db::Db *connection;
        QString user;
        std::unique_ptr<QMdiArea> area;
        std::unique_ptr<ui::FormHost> host;
    };

    // The refusal of B's save of a row of the employee's that A saved after B's sheet was loaded: it
    // names A and when he saved, by the program's one clock.
    QString refusedAfter(const QString &table, const QString &empnum, const QString &name, const QString &user)
    {
        const database::rowversions::VersionedTable &t = database::rowversions::versionedTable(table);
        const db::Rowset at = d().query(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE Empnum = ?")
                                            .arg(QLatin1String(t.atColumn), QLatin1String(t.table)),
                                        {empnum}, {col("At", db::ColumnType::Timestamp)});
        const QString writer = at.isEmpty() || !at.value(0, 0).toDateTime().isValid()
                                   ? QStringLiteral("another user")
                                   : QStringLiteral("%1 on %2").arg(user, core::formatInstant(at.value(0, 0).toDateTime()));
        return QStringLiteral("The row of employee # %1 (%2) was changed by %3 after this sheet was loaded. Nothing was "
                              "saved: reload the sheet to see the change, then enter yours again.")
            .arg(empnum, name, writer);
    }

    void act(Clerk &clerk)
    {
        db::installCalls(clerk.connection);
        gUserCode = clerk.user;
    }

    void seedEmployees()
    {
        for (const auto &[empnum, last, first] : {std::tuple{kFirstEmployee, "SANTOS", "LEA"}, std::tuple{kSecondEmployee, "REYES", "ANA"}})
            d().execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, "
                                       "MonthRate, SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES "
                                       "(?, ?, ?, 'M', ?, '1', 22000, 'M', 'R', 'NUR', 0)"),
                        {empnum, QString::fromLatin1(last), QString::fromLatin1(first),
                         QString::fromLatin1(last) + QStringLiteral(", ") + QString::fromLatin1(first)});
    }

    void seed(const Sheet &s)
    {
        seedEmployees();
        for (const QString &empnum : {kFirstEmployee, kSecondEmployee}) {
            if (s.table == u"tbhSalaryDeduction") {
                d().execute(QStringLiteral("INSERT INTO tbpHospitalReceivable (Empnum, HospNum, IDNum, RefNum, "
                                           "PatientName, AccountNum, DcrDate, Balance, RevenueId) VALUES (?, 'H1', 'A1', "
                                           "'R1', 'PATIENT', 'ACC', '2008-09-01', 1000, 'PY')"),
                            {empnum});
                d().execute(QStringLiteral("INSERT INTO tbhSalaryDeduction (EmpNum, HospNum, IDNum, RefNum, PayrollDate, "
                                           "AmountToDeduct, EncodedBy, EncodedAt) VALUES (?, 'H1', 'A1', 'R1', "
                                           "'2008-10-15', 50, 'SEED', '2001-01-01 08:00:00')"),
                            {empnum});
            } else if (s.table == u"tbpSpecialProjects") {
                d().execute(QStringLiteral("INSERT INTO tbpSpecialProjects (PayrollDate, Empnum, DailyRate, Days1, "
                                           "NoOfDays, GrossPay, NetPay, EncodedBy, EncodedAt) VALUES ('2008-10-15', "
                                           "?, 350, 1, 1, 350, 350, 'SEED', '2001-01-01 08:00:00')"),
                            {empnum});
            } else if (s.table == u"tbpSpecialPayroll") {
                d().execute(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, "
                                           "NetAmount, EncodedBy, EncodedAt) VALUES (?, '2008-10-15', ?, 1000, 'M', "
                                           "1000, 'SEED', '2001-01-01 08:00:00')"),
                            {kSpecialCode, empnum});
            } else if (s.table == u"tbpEmployeeStore") {
                const QString code = value(QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll WHERE ClassType = 'L'"), {});
                d().call(QStringLiteral("sp_SaveEmployeeStore"),
                         {empnum, code, "10/15/2008", "12/31/2008", "10/01/2008", "600", "3", "200", "SEEDED", "1", "R-1",
                          "10/15/2008", "", "0", "SEED", "0"});
                d().execute(QStringLiteral("UPDATE tbpEmployeeStore SET UpdatedAt = '2001-01-01 08:00:00'"));
            } else if (s.table == u"tbpAttendance_Buffer") {
                d().execute(QStringLiteral("INSERT INTO tbpAttendance_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                           "Source, Flag, EncodedBy, MonthText, DayText, WOPDays, MonthlyRate) VALUES "
                                           "(?, '2008-10-15', '2008-10-15', 'S', '1', 'SEED', '10', '15', 1, 22000)"),
                            {empnum});
            } else if (s.table == u"tbpWorkpay_Buffer") {
                d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, "
                                           "Source, Flag, EncodedBy, Code, Rate, AmountDay) VALUES "
                                           "(?, '2008-10-15', '2008-10-15', 'S', '1', 'SEED', '010', 22000, 1)"),
                            {empnum});
            } else {
                const QString code = s.table == u"tbpOvertime_Buffer" ? QStringLiteral("008") : QStringLiteral("005");
                d().execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, ApplicablePayrollDate, Source, Flag, "
                                           "EncodedBy, Code, MonthText, DayText, TimeStart, TimeEnd, WPHours, OTType, "
                                           "Rate) VALUES (?, '2008-10-15', '2008-10-15', 'S', '1', 'SEED', ?, '10', "
                                           "'15', '17:00', '19:00', 2, 'S', 22000)")
                                .arg(s.table),
                            {empnum, code});
            }
        }
    }

    ui::Form *open(Clerk &clerk, const Sheet &s)
    {
        act(clerk);
        clerk.area = std::make_unique<QMdiArea>();
        clerk.host = std::make_unique<ui::FormHost>(clerk.area.get());
        frmEarnDeductTabularEntry::registerWith(*clerk.host);
        frmAttendanceTabular::registerWith(*clerk.host);
        frmOvertimeTabular::registerWith(*clerk.host);
        frmNightDiffTabular::registerWith(*clerk.host);
        frmUndertimeTabular::registerWith(*clerk.host);
        frmSpecialPayroll::registerWith(*clerk.host);
        frmSpecialProject::registerWith(*clerk.host);
        frmOtherDepartmentWorkloadEntry::registerWith(*clerk.host);
        frmReceivables::registerWith(*clerk.host);
        if (s.form == kWorkload)
            clerk.host->properties(kWorkload).set(QStringLiteral("EmpNum"), kFirstEmployee);
        if (s.form == kSpecialSheet) {
            ui::FormProperties &p = clerk.host->properties(kSpecialSheet);
            p.set(QStringLiteral("FormCode"), kSpecialCode);
            p.set(QStringLiteral("formTitle"), QStringLiteral("13th Month Pay"));
        }
        if (s.form == kLoanSheet) {
            ui::FormProperties &p = clerk.host->properties(kLoanSheet);
            p.set(QStringLiteral("FormType"), QStringLiteral("L"));
            p.set(QStringLiteral("Code"), value(QStringLiteral("SELECT MIN(Code) FROM tbpBuildPayroll WHERE ClassType = 'L'"), {}));
            p.set(QStringLiteral("Description"), QStringLiteral("Salary Loan"));
        }
        ui::Form *form = clerk.host->show(s.form);
        if (auto *sheet = qobject_cast<timekeeping_sheets::TabularSheet *>(form))
            sheet->chkValidate()->setChecked(false); // the seeded rows are not priced
        if (auto *special = qobject_cast<frmSpecialPayroll *>(form))
            special->cmdShow_Click(); // the code's latest date, the seeded one
        if (auto *project = qobject_cast<frmSpecialProject *>(form))
            project->cmdShow_Click(); // the latest date, the seeded one
        return form;
    }

    static ui::EditGridModel *modelOf(ui::Form *form)
    {
        if (auto *sheet = qobject_cast<timekeeping_sheets::TabularSheet *>(form))
            return sheet->model();
        if (auto *special = qobject_cast<frmSpecialPayroll *>(form))
            return special->model();
        if (auto *project = qobject_cast<frmSpecialProject *>(form))
            return project->model();
        if (auto *workload = qobject_cast<frmOtherDepartmentWorkloadEntry *>(form))
            return workload->model();
        if (auto *receivables = qobject_cast<frmReceivables *>(form))
            return receivables->model();
        return qobject_cast<frmEarnDeductTabularEntry *>(form)->model();
    }

    static int rowOf(ui::Form *form, const QString &empnum)
    {
        ui::EditGridModel *model = modelOf(form);
        const int column = qobject_cast<frmSpecialPayroll *>(form) ? 1 : 0;
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->text(r, column).trimmed() == empnum)
                return r;
        return -1;
    }

    // A cell typed as the clerk does: the special-project sheet works out the row's pay again.
    static void setCell(ui::Form *form, int row, int column, const QString &text)
    {
        modelOf(form)->setText(row, column, text);
        if (auto *project = qobject_cast<frmSpecialProject *>(form)) {
            if (column == frmSpecialProject::kEmpnum)
                project->model()->setText(row, frmSpecialProject::kRate, QStringLiteral("350.00"));
            project->ComputeSpecialProjectRow(row);
        }
    }

    static void type(ui::Form *form, const Sheet &s, const QString &empnum, const QString &text)
    {
        setCell(form, rowOf(form, empnum), s.column, text);
    }

    // Save as the clerk does; `outcome` is the message after the save (after the question, on the loans sheet).
    void save(Clerk &clerk, ui::Form *form, const QString &outcome, int buttons, const QString &title)
    {
        act(clerk);
        FakeMessages messages;
        if (auto *loans = qobject_cast<frmEarnDeductTabularEntry *>(form)) {
            messages.expect(kConfirm, ui::vbYesNo, kProgram, ui::vbYes);
            messages.expect(outcome, buttons, title);
            loans->cmdFileValue_Click(1);
        } else if (auto *special = qobject_cast<frmSpecialPayroll *>(form)) {
            messages.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion,
                            QStringLiteral("Message"), ui::vbYes);
            messages.expect(outcome, buttons, title);
            special->cmdSave_Click();
        } else if (auto *project = qobject_cast<frmSpecialProject *>(form)) {
            messages.expect(QStringLiteral("Are you sure you want to save changes?"), ui::vbYesNo | ui::vbQuestion,
                            QStringLiteral("Message"), ui::vbYes);
            messages.expect(outcome, buttons, title);
            project->cmdSave_Click();
        } else if (auto *workload = qobject_cast<frmOtherDepartmentWorkloadEntry *>(form)) {
            messages.expect(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo | ui::vbQuestion,
                            QStringLiteral("Message"), ui::vbYes);
            messages.expect(outcome, buttons, title);
            workload->cmdSave_Click();
        } else if (auto *receivables = qobject_cast<frmReceivables *>(form)) {
            messages.expect(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo | ui::vbQuestion,
                            QStringLiteral(" Message"), ui::vbYes);
            messages.expect(outcome, buttons, title);
            receivables->cmdSave_Click();
        } else {
            messages.expect(outcome, buttons, title);
            qobject_cast<timekeeping_sheets::TabularSheet *>(form)->saveSheet();
        }
        QCOMPARE(messages.pending(), 0);
    }

private slots:
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
    }

    void init()
    {
        resetSessionState();
        m_db = openTwoClerks(m_other);
        gCompanySetup.release();
        gPayrollSetup.release();
        gCompanySetup->RefreshCompany();
    }

    void cleanup()
    {
        db::installCalls(&d());
        m_other.reset();
        m_db.reset();
    }

    void staleRowRefusedTheOtherKept_data()
    {
        QTest::addColumn<QString>("sheet");
        for (const char *name : {"loans", "absences", "overtime", "night differential", "work pay", "special payroll",
                                 "special project", "receivables"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // A and B load the same rows. A saves unchanged: nothing is written. A changes the first employee's
    // row and saves. B, whose sheet shows the row as it was, changes it and the second employee's row:
    // refused naming the first employee, neither row written, B's typed values still on the sheet.
    // B puts the first row back as loaded and saves: only the second row is written, A's row stays.
    void staleRowRefusedTheOtherKept()
    {
        QFETCH(QString, sheet);
        const Sheet s = sheetOf(sheet);
        seed(s);
        const QString valueSql = QStringLiteral("SELECT %1 FROM %2 WHERE Empnum = ?").arg(s.valueColumn, s.table);
        const QString seededFirst = value(valueSql, {kFirstEmployee});
        const QString seededStamp = value(s.stampSql, {kFirstEmployee});

        Clerk a{&d(), QStringLiteral("CLERKA"), {}, {}};
        Clerk b{m_other.get(), QStringLiteral("CLERKB"), {}, {}};
        ui::Form *sheetA = open(a, s);
        ui::Form *sheetB = open(b, s);
        QVERIFY(rowOf(sheetA, kFirstEmployee) >= 0 && rowOf(sheetA, kSecondEmployee) >= 0);
        QVERIFY(rowOf(sheetB, kFirstEmployee) >= 0 && rowOf(sheetB, kSecondEmployee) >= 0);
        const QString loadedFirst = modelOf(sheetB)->text(rowOf(sheetB, kFirstEmployee), s.column);

        // Nothing changed: nothing rewritten, neither who nor when.
        save(a, sheetA, s.nothingText, s.savedButtons, s.savedTitle);
        QCOMPARE(value(s.stampSql, {kFirstEmployee}), seededStamp);
        QCOMPARE(value(s.stampSql, {kSecondEmployee}), seededStamp);

        type(sheetA, s, kFirstEmployee, s.typed.at(0));
        save(a, sheetA, s.savedText, s.savedButtons, s.savedTitle);
        QCOMPARE(value(valueSql, {kFirstEmployee}), s.stored.at(0));
        QVERIFY(value(s.stampSql, {kFirstEmployee}).startsWith(QStringLiteral("CLERKA")));
        QCOMPARE(value(s.stampSql, {kSecondEmployee}), seededStamp);

        type(sheetB, s, kFirstEmployee, s.typed.at(1));
        type(sheetB, s, kSecondEmployee, s.typed.at(2));
        save(b, sheetB,
             refusedAfter(s.table, kFirstEmployee, QStringLiteral("SANTOS, LEA"), QStringLiteral("CLERKA")),
             ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Warning!"));
        QCOMPARE(value(valueSql, {kFirstEmployee}), s.stored.at(0));
        QVERIFY(value(s.stampSql, {kFirstEmployee}).startsWith(QStringLiteral("CLERKA")));
        QCOMPARE(value(valueSql, {kSecondEmployee}), seededFirst);
        QCOMPARE(value(s.stampSql, {kSecondEmployee}), seededStamp);
        QCOMPARE(modelOf(sheetB)->text(rowOf(sheetB, kFirstEmployee), s.column), s.typed.at(1));
        QCOMPARE(modelOf(sheetB)->text(rowOf(sheetB, kSecondEmployee), s.column), s.typed.at(2));

        // The first row as B loaded it is not B's to write: A's value stays.
        setCell(sheetB, rowOf(sheetB, kFirstEmployee), s.column, loadedFirst);
        save(b, sheetB, s.savedText, s.savedButtons, s.savedTitle);
        QCOMPARE(value(valueSql, {kFirstEmployee}), s.stored.at(0));
        QCOMPARE(value(valueSql, {kSecondEmployee}), s.stored.at(2));
        QVERIFY(value(s.stampSql, {kSecondEmployee}).startsWith(QStringLiteral("CLERKB")));
        act(a);
    }

    void keyedRowAddedOrRemovedElsewhere_data()
    {
        QTest::addColumn<QString>("sheet");
        for (const char *name : {"special payroll", "special project"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    // On a sheet whose rows are known by their employee, A and B load a sheet holding only the first
    // employee. A adds the second employee and saves; B adds the same employee with another value:
    // refused naming the employee, A's row kept. A then removes the first employee's row; B changes
    // it: refused naming the employee, nothing written back.
    void keyedRowAddedOrRemovedElsewhere()
    {
        QFETCH(QString, sheet);
        const Sheet s = sheetOf(sheet);
        seed(s);
        d().execute(QStringLiteral("DELETE FROM %1 WHERE Empnum = ?").arg(s.table), {kSecondEmployee});
        const QString valueSql = QStringLiteral("SELECT %1 FROM %2 WHERE Empnum = ?").arg(s.valueColumn, s.table);

        Clerk a{&d(), QStringLiteral("CLERKA"), {}, {}};
        Clerk b{m_other.get(), QStringLiteral("CLERKB"), {}, {}};
        ui::Form *sheetA = open(a, s);
        ui::Form *sheetB = open(b, s);
        QVERIFY(rowOf(sheetB, kFirstEmployee) >= 0);
        QCOMPARE(rowOf(sheetB, kSecondEmployee), -1);
        const auto add = [&](ui::Form *form, const QString &text) {
            ui::EditGridModel *model = modelOf(form);
            model->appendRow(QStringList(model->columnCount(), QString()));
            setCell(form, model->rowCount() - 1, s.empColumn, kSecondEmployee);
            setCell(form, model->rowCount() - 1, s.column, text);
        };

        add(sheetA, s.typed.at(0));
        save(a, sheetA, s.savedText, s.savedButtons, s.savedTitle);
        QCOMPARE(value(valueSql, {kSecondEmployee}), s.stored.at(0));

        add(sheetB, s.typed.at(1));
        save(b, sheetB, refusedAfter(s.table, kSecondEmployee, QStringLiteral("REYES, ANA"), QStringLiteral("CLERKA")),
             ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Warning!"));
        QCOMPARE(value(valueSql, {kSecondEmployee}), s.stored.at(0));
        QCOMPARE(modelOf(sheetB)->text(rowOf(sheetB, kSecondEmployee), s.column), s.typed.at(1));

        // A clears the first employee's row: it is removed.
        setCell(sheetA, rowOf(sheetA, kFirstEmployee), s.column, QString());
        save(a, sheetA, s.savedText, s.savedButtons, s.savedTitle);
        QCOMPARE(value(valueSql, {kFirstEmployee}), QStringLiteral("<none>"));

        // B's sheet still shows it; B's change of it is refused and does not bring it back.
        modelOf(sheetB)->removeRowAt(rowOf(sheetB, kSecondEmployee));
        setCell(sheetB, rowOf(sheetB, kFirstEmployee), s.column, s.typed.at(2));
        save(b, sheetB, refusedAfter(s.table, kFirstEmployee, QStringLiteral("SANTOS, LEA"), QStringLiteral("CLERKA")),
             ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Warning!"));
        QCOMPARE(value(valueSql, {kFirstEmployee}), QStringLiteral("<none>"));
        QCOMPARE(value(valueSql, {kSecondEmployee}), s.stored.at(0));
        act(a);
    }

    // One employee's other-department workload, open on both workstations: its rows are known by
    // department and code. A changes one row; B's change of it is refused naming the employee with
    // B's other row not written; B's other row alone is then written, A's kept. A row both add is
    // refused to the second.
    void workloadRowChangedElsewhere()
    {
        seedEmployees();
        d().execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, Source, "
                                   "Flag, EncodedBy, Code, DepartmentCode, AmountDay) VALUES (?, '2008-10-15', "
                                   "'2008-10-15', 'W', '1', 'SEED', 'W01', 'NUR', 2), (?, '2008-10-15', '2008-10-15', "
                                   "'W', '1', 'SEED', 'W01', 'LAB', 3)"),
                    {kFirstEmployee, kFirstEmployee});
        const auto days = [&](const char *department, const char *code) {
            return value(QStringLiteral("SELECT CAST(AmountDay AS INTEGER) FROM tbpWorkpay_Buffer WHERE Empnum = ? AND "
                                        "DepartmentCode = ? AND Code = ?"),
                         {kFirstEmployee, QString::fromLatin1(department), QString::fromLatin1(code)});
        };
        Sheet s;
        s.form = kWorkload;
        Clerk a{&d(), QStringLiteral("CLERKA"), {}, {}};
        Clerk b{m_other.get(), QStringLiteral("CLERKB"), {}, {}};
        ui::Form *sheetA = open(a, s);
        ui::Form *sheetB = open(b, s);
        const auto rowOfDepartment = [](ui::Form *form, const QString &department) {
            for (int r = 0; r < modelOf(form)->rowCount(); ++r)
                if (modelOf(form)->text(r, 0).trimmed() == department)
                    return r;
            return -1;
        };
        QVERIFY(rowOfDepartment(sheetB, QStringLiteral("NUR")) >= 0 && rowOfDepartment(sheetB, QStringLiteral("LAB")) >= 0);
        constexpr int kDaysColumn = 4;
        const QString loadedNur = modelOf(sheetB)->text(rowOfDepartment(sheetB, QStringLiteral("NUR")), kDaysColumn);
        const QString saved = QStringLiteral("Data has been successfully saved.");
        const int informed = ui::vbOKOnly | ui::vbInformation;
        const QString title = QStringLiteral("Message");

        modelOf(sheetA)->setText(rowOfDepartment(sheetA, QStringLiteral("NUR")), kDaysColumn, QStringLiteral("4.00"));
        save(a, sheetA, saved, informed, title);
        QCOMPARE(days("NUR", "W01"), QStringLiteral("4"));

        modelOf(sheetB)->setText(rowOfDepartment(sheetB, QStringLiteral("NUR")), kDaysColumn, QStringLiteral("5.00"));
        modelOf(sheetB)->setText(rowOfDepartment(sheetB, QStringLiteral("LAB")), kDaysColumn, QStringLiteral("6.00"));
        save(b, sheetB,
             refusedAfter(QStringLiteral("tbpWorkpay_Buffer"), kFirstEmployee, QStringLiteral("SANTOS, LEA"), QStringLiteral("CLERKA")),
             ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Warning!"));
        QCOMPARE(days("NUR", "W01"), QStringLiteral("4"));
        QCOMPARE(days("LAB", "W01"), QStringLiteral("3"));
        QCOMPARE(modelOf(sheetB)->text(rowOfDepartment(sheetB, QStringLiteral("NUR")), kDaysColumn),
                 QStringLiteral("5.00"));

        modelOf(sheetB)->setText(rowOfDepartment(sheetB, QStringLiteral("NUR")), kDaysColumn, loadedNur);
        save(b, sheetB, saved, informed, title);
        QCOMPARE(days("NUR", "W01"), QStringLiteral("4"));
        QCOMPARE(days("LAB", "W01"), QStringLiteral("6"));

        // Both add the same department and code: the second is refused, the first's row kept.
        for (ui::Form *form : {sheetA, sheetB}) {
            ui::EditGridModel *model = modelOf(form);
            model->appendRow(QStringList(model->columnCount(), QString()));
            model->setText(model->rowCount() - 1, 0, QStringLiteral("LAB"));
            model->setText(model->rowCount() - 1, 2, QStringLiteral("W02"));
            model->setText(model->rowCount() - 1, kDaysColumn, form == sheetA ? QStringLiteral("1.00") : QStringLiteral("2.00"));
        }
        save(a, sheetA, saved, informed, title);
        save(b, sheetB,
             refusedAfter(QStringLiteral("tbpWorkpay_Buffer"), kFirstEmployee, QStringLiteral("SANTOS, LEA"), QStringLiteral("CLERKA")),
             ui::vbOKOnly | ui::vbExclamation, QStringLiteral("Warning!"));
        QCOMPARE(days("LAB", "W02"), QStringLiteral("1"));
        act(a);
    }
};

QTEST_MAIN(SheetRowVersionsTest)
#include "sheetrowversions_dbtest.moc"
