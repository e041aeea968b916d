// The entry reports of the time-keeping sheets on both databases: opened with the values a sheet
// gives its Print/View, each lists the stored rows of the two dates as the sheet loads them (not
// data entry's rows, not another date's), laid out against its golden dump.

#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/reportdocument.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "session/clscompanysetup.h"
#include "session/sessionstate.h"
#include "support/golden.h"
#include "support/testdatabase.h"
#include "timekeeping_sheets/frmattendancetabular.h"
#include "timekeeping_sheets/frmovertimetabular.h"

#include <QMdiArea>
#include <QtTest>

using namespace reporting;

namespace {

// Both path helpers join a macro and a literal at compile time, so PAYROLL_SOURCE_DIR and
// PAYROLL_FIXTURES_DIR must be defined by the build as plain string literals.
QString source(const QString &name)
{
    return QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + name;
}

// A golden dump sits in a directory of its own, so the name "bufferabsences" becomes
// .../reports/bufferabsences/expected.txt.
QString fixture(const QString &name)
{
    return QStringLiteral(PAYROLL_FIXTURES_DIR "/reports/") + name + QStringLiteral("/expected.txt");
}

// The context carries what a report takes besides the sheet's values. The print date is fixed
// instead of taken from the clock, so a dump does not change from one day to the next.
// db::workKey() is read at each call, so every opened report gets the key in force at that moment.
ReportContext context()
{
    ReportContext c;
    c.companyName = QStringLiteral("ST. JUDE'S MEDICAL CENTER");
    c.companyAddress = QStringLiteral("12 Rizal St.");
    c.currentPayrollDate = QDate(2008, 10, 31);
    c.printDate = QDate(2008, 11, 3);
    c.workKey = db::workKey();
    return c;
}

// The stored rows, the sheets' date boxes and the expected values are all tied to these two dates.
// The tests below also spell them out as "10/15/2008" and "10/31/2008", so a change here must be
// made there and in the golden files too.
const QDate kApplicable(2008, 10, 15);
const QDate kInput(2008, 10, 31);

} // namespace

// One database and one form host serve the whole class. initTestCase stores the rows once, and the
// tests after it read them through reports without writing, so they do not depend on each other's
// order.
class SheetReportsDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;
    // Raw pointers, owned by this class and deleted in cleanupTestCase. They start as null so that
    // the cleanup is harmless when the set-up stops before creating them.
    QMdiArea *m_area = nullptr;
    ui::FormHost *m_host = nullptr;

    // Usable once initTestCase has created m_db; before that there is no database behind the
    // reference.
    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    // The values of the sheet's Print/View with its two dates set.
    QStringList sheetValues(const QString &form)
    {
        // The form name must be one registered in initTestCase and its class must derive from
        // TabularSheet, because the result of the cast is used at once. The dates go in before
        // reportValues() is called, since the values carry them.
        auto *sheet = qobject_cast<timekeeping_sheets::TabularSheet *>(m_host->show(form));
        sheet->applicableDate()->setDate(kApplicable);
        sheet->inputDate()->setDate(kInput);
        return sheet->reportValues();
    }

private slots:
    // The order matters: session state is reset before a new database is made, the tables are
    // migrated before rows go in, and the company set-up is refreshed after its row is updated.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        resetSessionState();
        gCompanySetup.release();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        // The doubled quote is SQL's way to write the apostrophe of ST. JUDE'S inside a literal.
        // The two dates are bound in order: PayrollDate gets 10/15 and PayrollDate2 gets 10/31.
        exec(QStringLiteral("UPDATE tbcCompanySetup SET CompanyName = 'ST. JUDE''S MEDICAL CENTER', Street = '12 Rizal St.', "
                            "PayrollDate = ?, PayrollDate2 = ?, IsFirstHalf = 0, IsSameHalf = 0"),
             {kApplicable, kInput});
        exec(QStringLiteral("INSERT INTO tbcDepartment (Code, Description) VALUES ('NUR', 'NURSING SERVICE')"));
        // The names are UTF-8 bytes in the source, so fromUtf8 is needed to keep the Ñ of PEÑA.
        // SortName is put together from the other two, as in "CRUZ, ANA".
        for (const auto &[emp, last, first] : {std::tuple{"0001", "CRUZ", "ANA"}, {"0002", "PEÑA", "ROSARIO"}})
            exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, "
                                "SalarySchemeCode, ReportGroupCode, DepartmentCode) VALUES (?, ?, ?, ?, '1', 26100, 'M', "
                                "'R', 'NUR')"),
                 {QString::fromUtf8(emp), QString::fromUtf8(last), QString::fromUtf8(first),
                  QString::fromUtf8(last) + QStringLiteral(", ") + QString::fromUtf8(first)});
        // Each buffer: two sheet rows and one of a one-employee form under the two dates; data
        // entry's row and a sheet row of another applicable date that no report shows.
        const QDate other(2008, 9, 30);
        // Five pairs of applicable and input date, bound to the five rows of each INSERT below, so
        // the row order there must stay in step. The fourth pair belongs to the 'E' row and the
        // fifth to the row of 9/30.
        const db::Values dates{kApplicable, kInput, kApplicable, kInput, kApplicable, kInput, kInput, kInput,
                               other, kInput};
        // The amounts agree with the time lost: one day at 1000 gives 1000, and 2 hours 30 minutes
        // of an eight-hour day gives 1000 * 2.5 / 8 = 312.50. Employee 0002 is stored before 0001,
        // so storage order differs from employee order.
        exec(QStringLiteral("INSERT INTO tbpAttendance_Buffer (ApplicablePayrollDate, PayrollDate, Source, Empnum, MonthText, "
                            "DayText, WOPDays, WOPHours, WOPMinutes, VLWP, SLWOP, BasicAmount, AllowanceAmount) VALUES "
                            "(?, ?, 'S', '0002', '10', '3', 1, 0, 0, 0, 0, 1000, 90.91), "
                            "(?, ?, 'S', '0001', '10', '6', 0, 2, 30, 0, 0, 312.50, 0), "
                            "(?, ?, 'F', '0001', '10', '7', 0, 0, 0, 1, 1, 0, 0), "
                            "(?, ?, 'E', '0001', '', '', 5, 0, 0, 0, 0, 5000, 0), "
                            "(?, ?, 'S', '0001', '9', '30', 1, 0, 0, 0, 0, 1000, 0)"),
             dates);
        // The two tables take the same columns, so one statement serves both. A table name cannot
        // be a bound value, which is why it is put in through %1. The first row's amount is 1200 /
        // 8 * 2.5 = 375.00.
        for (const QString &table : {QStringLiteral("tbpOvertime_Buffer"), QStringLiteral("tbpNightDiff_Buffer")})
            exec(QStringLiteral("INSERT INTO %1 (ApplicablePayrollDate, PayrollDate, Source, Empnum, MonthText, DayText, "
                                "TimeStart, TimeEnd, WPHours, WPMinutes, Code, OTType, Rate, Amount) VALUES "
                                "(?, ?, 'S', '0001', '10', '15', '17:00', '19:30', 2, 30, '008', 'S', 1200, 375.00), "
                                "(?, ?, 'S', '0002', '10', '4', '22:00', '23:00', 1, 0, '026', 'HA', 1200, 195.31), "
                                "(?, ?, 'F', '0001', '10', '16', '', '', 1, 0, '008', 'S', 1200, 150.00), "
                                "(?, ?, 'E', '0001', '', '', '', '', 8, 0, '008', '', 0, 999.00), "
                                "(?, ?, 'S', '0002', '9', '30', '', '', 1, 0, '008', 'S', 1200, 150.00)")
                     .arg(table),
                 dates);
        // Code 001 is given to both employees and code 010 to one, so the report has a group of
        // two rows and a group of one. One day and 4 hours at 1186.36 gives 1186.36 * 1.5 =
        // 1779.54.
        exec(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (ApplicablePayrollDate, PayrollDate, Source, Empnum, Code, Rate, "
                            "AmountDay, AmountHour, AmountMinutes, Amount) VALUES "
                            "(?, ?, 'S', '0001', '010', 1186.36, 0, 1, 15, 185.37), "
                            "(?, ?, 'S', '0002', '001', 1186.36, 2, 0, 0, 2372.72), "
                            "(?, ?, 'S', '0001', '001', 1186.36, 1, 4, 0, 1779.54), "
                            "(?, ?, 'E', '0001', '001', 0, 11, 0, 0, 0), "
                            "(?, ?, 'S', '0001', '001', 1186.36, 1, 0, 0, 1186.36)"),
             dates);
        // Runs after the UPDATE above, so that the sheets' first report value is the name stored
        // there.
        gCompanySetup->RefreshCompany();
        m_area = new QMdiArea;
        m_host = new ui::FormHost(m_area);
        frmAttendanceTabular::registerWith(*m_host);
        frmOvertimeTabular::registerWith(*m_host);
        frmNightDiffTabular::registerWith(*m_host);
    }

    // Taken down in the reverse order of creation: the host was built on the area, and its sheets
    // work on the database, so the database goes last.
    void cleanupTestCase()
    {
        delete m_host;
        delete m_area;
        m_db.reset();
    }

    // Qt Test runs entryReports once for each row here. The column names and types must match its
    // QFETCH lines.
    void entryReports_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("golden");
        QTest::newRow("absences") << "frmAttendanceTabular" << "BufferAbsencesByEntry.RPT"
                                  << "Absences Entry Report (Tentative)" << "bufferabsences";
        QTest::newRow("overtime") << "frmOvertimeTabular" << "BufferOvertimeByEntry.RPT"
                                  << "Overtime Entry Report (Tentative)" << "bufferovertime";
        QTest::newRow("night differential") << "frmNightDiffTabular" << "BufferNightDiffByEntry.RPT"
                                            << "NightDiff Entry Report (Tentative)" << "buffernightdiff";
    }

    void entryReports()
    {
        QFETCH(QString, form);
        QFETCH(QString, report);
        QFETCH(QString, title);
        QFETCH(QString, golden);
        // The list is handed to the report exactly as the sheet built it, so a sheet that puts a
        // value in the wrong place fails here. The first five are company name, address, title,
        // applicable date and input date.
        const QStringList values = sheetValues(form);
        QCOMPARE(values.mid(0, 5), (QStringList{"ST. JUDE'S MEDICAL CENTER", gCompanySetup->GetCompanyAddress(), title,
                                                "10/15/2008", "10/31/2008"}));
        const auto doc = ReportDocument::open(d(), source(report), values, context());
        // Three of the five stored rows: two with source 'S' and one with 'F'. The row count is
        // checked first, so a wrong selection shows up before the layout is compared.
        QCOMPARE(doc->rows().size(), 3);
        compareGolden(doc->textDump(), fixture(golden));
    }

    // Both work-pay sheets print one report: each code a group with its totals; an empty
    // applicable date takes every applicable date.
    void workPayReport()
    {
        // No sheet is opened here; the list is filled by hand and the other entries stay empty.
        // Title and dates stand at the same places as in a sheet's values, and the two dates are
        // repeated at 14 and 15.
        QStringList values(16);
        values[2] = QStringLiteral("WorkPay Entry Report (Tentative)");
        values[3] = values[14] = QStringLiteral("10/15/2008");
        values[4] = values[15] = QStringLiteral("10/31/2008");
        const auto doc = ReportDocument::open(d(), source(QStringLiteral("BufferWorkPayByEntry.RPT")), values, context());
        QCOMPARE(doc->rows().size(), 3);
        compareGolden(doc->textDump(), fixture(QStringLiteral("bufferworkpay")));
        // Both copies of the applicable date are cleared while the input date stays. The 9/30 row
        // now joins the first three, making 4. The 'E' row has the same input date and still stays
        // out.
        values[3] = values[14] = QString();
        QCOMPARE(ReportDocument::open(d(), source(QStringLiteral("BufferWorkPayByEntry.RPT")), values, context())
                     ->rows()
                     .size(),
                 4);
    }
};

// Supplies main(). The moc output is included below because the Q_OBJECT class is declared in this
// source file and not in a header.
QTEST_MAIN(SheetReportsDbTest)
#include "sheetreports_dbtest.moc"
