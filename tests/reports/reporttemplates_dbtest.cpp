// The payroll register and the payslip on a small hospital, on both databases: their laid-out pages
// against golden dumps, their net pays against vwNetPay, the payslip data prepared under this
// program's work key, and two viewers that each keep and export their own report.

#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"
#include "platform/reporting/frmreportviewer.h"
#include "platform/reporting/reportdocument.h"
#include "reports/modreports.h"
#include "session/clscompanysetup.h"
#include "support/fakemessages.h"
#include "support/golden.h"
#include "support/testdatabase.h"
#include "support/testvalues.h"

#include <QtTest>

#include <QDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QScopeGuard>

using core::Decimal;
using namespace reporting;

namespace {

// PAYROLL_SOURCE_DIR must be a macro holding a string literal: it is joined to "/reports/" while
// compiling. The tests thus lay out the templates of the source tree itself, not copies of them.
QString templateSource(const QString &name)
{
    return QStringLiteral(PAYROLL_SOURCE_DIR "/reports/") + name;
}

QString templateFixture(const QString &name)
{
    return QStringLiteral(PAYROLL_FIXTURES_DIR "/reports/") + name;
}


// The 30 report values of the register or the payslip, as the report dialog gives them.
QStringList reportValues(const QString &title)
{
    // All 30 places exist from the start, so a test can assign any of them by index. What is not
    // set here stays an empty string. The tests below fill 10 (one employee), 13 (one report
    // group), 14 and 15 (first and last payroll date) and 16 (a payroll file's code).
    QStringList v(30);
    v[0] = QStringLiteral("ST. JUDE'S MEDICAL CENTER");
    v[1] = QStringLiteral("12 Rizal St., Poblacion");
    v[2] = title + QStringLiteral(" for ALL EMPLOYEES");
    v[3] = QStringLiteral("First Half of March, 2025");
    v[4] = QStringLiteral("03/15/2025");
    v[20] = QStringLiteral("MARIA O'HARA");
    v[22] = QStringLiteral("DR. JOSE RIZAL");
    return v;
}

// The print date is one day after the payroll date, so a page that prints one in place of the
// other differs in the dump. The work key is the one the tests use to query tbpReportWork.
ReportContext context()
{
    ReportContext c;
    c.companyName = QStringLiteral("ST. JUDE'S MEDICAL CENTER");
    c.companyAddress = QStringLiteral("12 Rizal St., Poblacion");
    c.currentPayrollDate = QDate(2025, 3, 15);
    c.printDate = QDate(2025, 3, 16);
    c.workKey = db::workKey();
    return c;
}

} // namespace

// One database serves the whole class: initTestCase() builds it and the test functions then run in
// the order they are declared. Rows a test inserts stay for the tests after it unless a scope
// guard deletes them. March 2025 holds the regular payroll of E1 to E3, and the tests that add
// payrolls date them in other months, so that netPays() and the golden dumps keep their figures.
class ReportTemplatesDbTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> m_db;

    // Usable only once initTestCase() has created m_db; before that the pointer is null.
    db::Db &d() { return m_db->db(); }
    void exec(const QString &sql, const db::Values &values = {}) { d().execute(sql, values); }

    // SortName is derived from the two names, so "Peña", "Rosario" is stored as "PEÑA, ROSARIO".
    // MonthRate is 0 for everyone: the amounts the tests expect come from the payroll lines alone.
    void employee(const QString &empnum, const QString &last, const QString &first, const QString &dept,
                  const QString &group, int cash)
    {
        // The statement names ReportGroupCode before DepartmentCode, the reverse of this method's
        // parameters, so group is bound ahead of dept.
        exec(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate,"
                            " SalarySchemeCode, ReportGroupCode, DepartmentCode, IsCash) VALUES (?, ?, ?, ?, '1', 0, 'M', ?, ?, ?)"),
             {empnum, last, first, last.toUpper() + QStringLiteral(", ") + first.toUpper(), group, dept, cash});
    }

    // Adds one payroll line to the first half of March 2025. Amounts and days are passed as text
    // and converted by dec(), so no test figure is written as a floating-point literal. The group
    // defaults to R; a casual's lines must name C themselves.
    void line(const QString &empnum, const char *code, const char *amount, const QString &group = QStringLiteral("R"),
              const char *days = "0")
    {
        exec(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Days,"
                            " Half, Source, ReportGroupCode, CompanyCode) VALUES (?, ?, ?, ?, '', ?, ?, 'F', 'R', ?, '')"),
             {empnum, QDate(2025, 3, 15), QDate(2025, 3, 15), QString::fromLatin1(code), dec(amount), dec(days), group});
    }

    // Reads the net pay of March 15 by employee number, the yardstick for both the register and
    // the payslips. Being a map, it would keep only the last row if an employee had several.
    QMap<QString, Decimal> netPays()
    {
        const db::Rowset r = d().query(QStringLiteral("SELECT Empnum, NetPay FROM vwNetPay WHERE PayrollDate = ?"),
                                       {QDate(2025, 3, 15)}, {db::col("Empnum"), db::col("NetPay", db::ColumnType::Numeric)});
        QMap<QString, Decimal> out;
        for (int i = 0; i < r.size(); ++i)
            out.insert(r.text(i, 0), r.amount(i, 1).rounded(2));
        return out;
    }

private slots:
    // Runs once before the first test. The procedures are registered and the schema is migrated
    // before any row goes in, since the inserts need the tables and the payslip tests call
    // sp_Generate_PayrollData by name.
    void initTestCase()
    {
        REQUIRE_TEST_DATABASE();
        database::registerAll();
        m_db = std::make_unique<TestDatabase>();
        m_db->migrate();
        // Emptied first, so that the row inserted next is the only company setup.
        exec(QStringLiteral("DELETE FROM tbcCompanySetup"));
        // The doubled quote is SQL's way of writing the apostrophe in ST. JUDE'S. The stored name
        // then equals the one in reportValues() and context().
        exec(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName, Street, PayrollDate, PayrollDate2, IsFirstHalf)"
                            " VALUES ('01', 'ST. JUDE''S MEDICAL CENTER', '12 Rizal St.', ?, ?, 1)"),
             {QDate(2025, 3, 15), QDate(2025, 3, 31)});
        exec(QStringLiteral("INSERT INTO tbcDepartment (Code, Description) VALUES ('NUR', 'NURSING SERVICE'),"
                            " ('ADM', 'ADMINISTRATION')"));
        // Three employees cover the cases the tests separate: E1 is not paid in cash, E2 is, and
        // E3 alone belongs to group C and to administration. The ñ in Peña takes a letter outside
        // ASCII through the database and the layout.
        employee(QStringLiteral("E1"), QStringLiteral("Peña"), QStringLiteral("Rosario"), QStringLiteral("NUR"),
                 QStringLiteral("R"), 0);
        employee(QStringLiteral("E2"), QStringLiteral("Santos"), QStringLiteral("Ana"), QStringLiteral("NUR"),
                 QStringLiteral("R"), 1);
        employee(QStringLiteral("E3"), QStringLiteral("Cruz"), QStringLiteral("Pedro"), QStringLiteral("ADM"),
                 QStringLiteral("C"), 0);
        // E1: the monthly-paid nurse's first half (net pay 15,236.92).
        line(QStringLiteral("E1"), "001", "17500.00", QStringLiteral("R"), "11");
        // The 30x codes are deducted: 500.00 + 375.00 + 437.50 + 100.00 + 850.58 = 2,263.08, and
        // 17,500.00 less that is 15,236.92. The 35x codes leave the net pay alone. The list is out
        // of code order on purpose of the check in payslips(), which expects the rows sorted. Only
        // the first pair spells out its type; the braces after it are converted to that type.
        for (const auto &[code, amount] : {std::pair{"301", "500.00"}, {"305", "375.00"}, {"302", "437.50"},
                                           {"303", "100.00"}, {"304", "850.58"}, {"351", "1000.00"},
                                           {"355", "750.00"}, {"354", "15.00"}, {"352", "437.50"}, {"353", "100.00"}})
            line(QStringLiteral("E1"), code, amount);
        // E2: overtime, a loan and an absence; amounts whose sums drift in binary.
        line(QStringLiteral("E2"), "001", "10000.10", QStringLiteral("R"), "11");
        line(QStringLiteral("E2"), "008", "812.63");
        line(QStringLiteral("E2"), "002", "0.10");
        line(QStringLiteral("E2"), "601", "1000.20");
        line(QStringLiteral("E2"), "304", "0.10");
        // E3: a casual in administration.
        line(QStringLiteral("E3"), "001", "4400.00", QStringLiteral("C"), "11");
        // C is given here and in the employee's own row, so the two tables agree on E3's group.
        line(QStringLiteral("E3"), "303", "100.00", QStringLiteral("C"));
    }

    // Checks the register three ways: the laid-out text against the golden file, each row's net
    // pay against the view, and the labels of the group tree.
    void payrollRegister()
    {
        const auto doc = ReportDocument::open(d(), templateSource(QStringLiteral("PAYROLLJOURNAL.RPT")),
                                              reportValues(QStringLiteral("PAYROLL REGISTER EARNINGS")), context());
        compareGolden(doc->textDump(), templateFixture(QStringLiteral("payrolljournal/expected.txt")));
        // One row per employee, its net pay that of vwNetPay; the departments in the group tree.
        const QMap<QString, Decimal> expected = netPays();
        // The counts are compared first because the loop below visits only the rows the register
        // has; an employee left out would otherwise go unnoticed.
        QCOMPARE(doc->rows().size(), expected.size());
        for (int r = 0; r < doc->rows().size(); ++r)
            QCOMPARE(doc->rows().amount(r, QStringLiteral("NetPay")), expected.value(doc->rows().text(r, QStringLiteral("Empnum"))));
        // A fixed figure, so that the register and the view cannot pass by agreeing on the same
        // wrong amount.
        QCOMPARE(expected.value(QStringLiteral("E1")), dec("15236.92"));
        QStringList tree;
        for (const TreeNode &n : doc->layout().tree)
            tree << n.label;
        // The nurses were inserted first, yet administration leads: the groups follow the sort
        // order, not the order of entry, and show the description instead of the code.
        QCOMPARE(tree, (QStringList{QStringLiteral("ADMINISTRATION"), QStringLiteral("NURSING SERVICE")}));
    }

    // One report group: the casual's register alone.
    void payrollRegisterOfOneGroup()
    {
        QStringList values = reportValues(QStringLiteral("PAYROLL REGISTER EARNINGS"));
        // Place 13 limits the report to one group. E3 is the only employee in C, hence the single
        // row expected.
        values[13] = QStringLiteral("C");
        // The same template is named in capitals in payrollRegister() and in small letters here;
        // either spelling has to open it.
        const auto doc = ReportDocument::open(d(), templateSource(QStringLiteral("payrolljournal.rpt")), values, context());
        QCOMPARE(doc->rows().size(), 1);
        QCOMPARE(doc->rows().text(0, QStringLiteral("Empnum")), QStringLiteral("E3"));
    }

    // The payslip takes two steps: the procedure prepares rows in tbpReportWork under this
    // program's key, then the document is laid out. The prepared rows are checked on their own as
    // well, so a wrong amount can be told from a wrong layout.
    void payslips()
    {
        // Another workstation's rows stay as they are.
        exec(QStringLiteral("INSERT INTO tbpReportWork (WorkKey, RowNo, Empnum, Part, Amount) VALUES ('OTHER', 1, 'E1', 'E', 1)"));
        const QStringList values = reportValues(QStringLiteral("Pay Slip"));
        // Gets the same 30 values, in the same order, as the document opened next, so the prepared
        // rows and the printed headings describe one selection.
        d().exec(QStringLiteral("sp_Generate_PayrollData"), db::Values(values.begin(), values.end()));
        const auto doc = ReportDocument::open(d(), templateSource(QStringLiteral("PAYSLIP.RPT")), values, context());
        compareGolden(doc->textDump(), templateFixture(QStringLiteral("payslip/expected.txt")));

        // Ordered by RowNo, the procedure's own numbering, because the order of the lines is part
        // of what is compared.
        const db::Rowset work = d().query(
            QStringLiteral("SELECT Empnum, Part, Code, Amount FROM tbpReportWork WHERE WorkKey = ? ORDER BY RowNo"),
            {db::workKey()}, {db::col("Empnum"), db::col("Part"), db::col("Code"), db::col("Amount", db::ColumnType::Numeric)});
        QStringList e1;
        QMap<QString, Decimal> slipNet;
        for (int r = 0; r < work.size(); ++r) {
            if (work.text(r, 0) == QLatin1String("E1"))
                e1 << work.text(r, 1) + QLatin1Char(' ') + work.text(r, 2) + QLatin1Char(' ') + work.amount(r, 3).toString(2);
            // Each employee has one NETPAY row among the totals; collecting them gives a map of
            // the same shape as netPays().
            if (work.text(r, 2) == QLatin1String("NETPAY"))
                slipNet.insert(work.text(r, 0), work.amount(r, 3));
        }
        // Earnings (E) come first, then deductions (D), the 35x codes (S) and the totals (T), with
        // the codes ascending inside each part. The S amounts enter no total: DEDUCTIONS is the
        // sum of the D rows, 2,263.08.
        QCOMPARE(e1, (QStringList{"E 001 17500.00", "D 301 500.00", "D 302 437.50", "D 303 100.00", "D 304 850.58",
                                  "D 305 375.00", "S 351 1000.00", "S 352 437.50", "S 353 100.00", "S 354 15.00",
                                  "S 355 750.00", "T GROSS 17500.00", "T DEDUCTIONS 2263.08", "T NETPAY 15236.92"}));
        // Comparing whole maps also fails on an employee too many or too few, not only on a
        // different amount.
        QCOMPARE(slipNet, netPays());
        // Preparing the payslips may replace rows of this program's key only, so the row planted
        // under OTHER has to be still there.
        QCOMPARE(d().query(QStringLiteral("SELECT COUNT(*) FROM tbpReportWork WHERE WorkKey = 'OTHER'")).value(0, 0).toInt(), 1);
    }

    // The 13th-month payslips read the special payroll: the pay as earnings, its tax as the
    // withholding-tax deduction, the net pay what is left.
    void thirteenthMonthPayslips()
    {
        // E1 has no tax and E2 has 1,000.05, which leaves 20,000.10 - 1,000.05 = 19,000.05. One
        // employee shows the slip without a deduction line, the other the slip with one.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, NetAmount) VALUES"
                            " ('505', ?, 'E1', 35000, 0, 35000), ('505', ?, 'E2', 20000.10, 1000.05, 19000.05)"),
             {QDate(2025, 12, 15), QDate(2025, 12, 15)});
        QStringList values = reportValues(QStringLiteral("13th Month Payslip"));
        // First and last date are the same day, which narrows the selection to a single payroll.
        // The dates travel as month/day/year text.
        values[14] = QStringLiteral("12/15/2025");
        values[15] = QStringLiteral("12/15/2025");
        db::Values args(values.begin(), values.end());
        // A 31st argument, which the regular payslips leave off when they call the same procedure.
        args << QStringLiteral("S");
        d().exec(QStringLiteral("sp_Generate_PayrollData"), args);
        const db::Rowset work = d().query(
            QStringLiteral("SELECT Empnum, Part, Code, Amount FROM tbpReportWork WHERE WorkKey = ? ORDER BY RowNo"),
            {db::workKey()}, {db::col("Empnum"), db::col("Part"), db::col("Code"), db::col("Amount", db::ColumnType::Numeric)});
        QStringList rows;
        for (int r = 0; r < work.size(); ++r)
            rows << work.text(r, 0) + QLatin1Char(' ') + work.text(r, 1) + QLatin1Char(' ') + work.text(r, 2) + QLatin1Char(' ')
                        + work.amount(r, 3).toString(2);
        // E1 gets no 304 row because nothing was withheld, but the DEDUCTIONS total is still
        // written as 0.00. The list is exact, so it also shows that the March rows prepared
        // earlier under this key were replaced and that E3, who has no special pay, gets no slip.
        QCOMPARE(rows, (QStringList{"E1 E 505 35000.00", "E1 T GROSS 35000.00", "E1 T DEDUCTIONS 0.00", "E1 T NETPAY 35000.00",
                                    "E2 E 505 20000.10", "E2 D 304 1000.05", "E2 T GROSS 20000.10", "E2 T DEDUCTIONS 1000.05",
                                    "E2 T NETPAY 19000.05"}));
    }

    // The CBA retro payslip and cash report name the payroll date of the pay they print, as the journal
    // does: the report dialog gives them no period text, and the print date is another day.
    void cbaRetroPrintsNameTheirPayrollDate_data()
    {
        // Qt Test calls the function ending in _data first and then runs the test once for each
        // row added here. The cash report expects one slip because only E2 is marked as paid in
        // cash.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("slips");
        QTest::newRow("payslip") << QStringLiteral("CBARetroPayslip.rpt") << 2;
        QTest::newRow("cash report, the cash-paid nurse alone") << QStringLiteral("CBARetroCashReportsA2Z.rpt") << 1;
    }
    void cbaRetroPrintsNameTheirPayrollDate()
    {
        QFETCH(QString, name);
        QFETCH(int, slips);
        // December 22 differs from the context's payroll and print dates and from both ends of the
        // range asked for below. If it appears on the page, it can only have come from these rows.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, NetAmount) VALUES"
                            " ('934', ?, 'E1', 1500, 0, 1500), ('934', ?, 'E2', 900.50, 0, 900.50)"),
             {QDate(2025, 12, 22), QDate(2025, 12, 22)});
        // A failed check returns from the function at once, and the guard still runs then. Without
        // it the second data row would add the same pay again and count twice the slips.
        const auto forgetRetro = qScopeGuard([this] { exec(QStringLiteral("DELETE FROM tbpSpecialPayroll WHERE Code = '934'")); });
        QStringList values = reportValues(QStringLiteral("CBA RETRO"));
        // These two hold the period text and the date text, which would otherwise put the March
        // dates of reportValues() on the page.
        values[3].clear();
        values[4].clear();
        values[14] = QStringLiteral("12/01/2025");
        values[15] = QStringLiteral("12/31/2025");
        const auto doc = ReportDocument::open(d(), templateSource(name), values, context());
        QCOMPARE(doc->rows().size(), slips);
        // Counts occurrences in the whole dump: the date has to stand once for each slip, neither
        // missing nor repeated.
        QCOMPARE(doc->textDump().count(QLatin1String("12/22/2025")), slips);
    }

    // The special payrolls' bank and cash reports list what the special payrolls' bank file pays: not the
    // 13th month nor the CBA retro pay, which have reports and files of their own.
    void specialPayrollBankAndCashReportsLeaveOutThePayOfItsOwn_data()
    {
        // Each report is paired with the one employee it may list: E1 is not paid in cash and
        // belongs to the bank report, E2 is and belongs to the cash report.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("empnum");
        QTest::newRow("bank remittance report") << QStringLiteral("SPECIALPAYROLLBANKREMITTANCE.RPT") << QStringLiteral("E1");
        QTest::newRow("cash report") << QStringLiteral("SPECIALPAYROLLCASHREPORT.RPT") << QStringLiteral("E2");
    }
    void specialPayrollBankAndCashReportsLeaveOutThePayOfItsOwn()
    {
        QFETCH(QString, name);
        QFETCH(QString, empnum);
        const QDate paid(2025, 12, 20);
        // Both employees get the same amounts on the same day under all three codes, so within
        // these six rows only the code can decide what is left out. 925 is the one that has to
        // remain.
        for (const char *code : {"505", "934", "925"})
            exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, NetAmount) VALUES"
                                " (?, ?, 'E1', 1000, 0, 1000), (?, ?, 'E2', 500, 0, 500)"),
                 {QString::fromLatin1(code), paid, QString::fromLatin1(code), paid});
        // Deletes by code and not by date, so the 505 rows that thirteenthMonthPayslips() left
        // behind go as well.
        const auto forget = qScopeGuard([this] {
            exec(QStringLiteral("DELETE FROM tbpSpecialPayroll WHERE Code IN ('505', '934', '925')"));
        });
        QStringList values = reportValues(QStringLiteral("BANK REMITTANCE REPORT"));
        values[14] = QStringLiteral("12/01/2025");
        values[15] = QStringLiteral("12/31/2025");
        const auto doc = ReportDocument::open(d(), templateSource(name), values, context());
        // Of the six rows, the code rules out four and the way of payment one more, which leaves
        // one. The next two checks make sure it is the right one.
        QCOMPARE(doc->rows().size(), 1);
        QCOMPARE(doc->rows().text(0, QStringLiteral("Empnum")), empnum);
        QCOMPARE(doc->rows().text(0, QStringLiteral("Code")), QStringLiteral("925"));
    }

    // The year-to-date column of the payslips lists every code of the year, each the sum of the year's
    // lines up to the payslip's half, as the employee's payslips add up. Abad, 25,000.00 a month, was
    // paid overtime in June; December 15 is accumulated (withholding 156.83) and December 31 processed,
    // refunding that withholding: its payslip pays no withholding and no overtime, and lists both.
    void payslipYearToDate()
    {
        employee(QStringLiteral("E4"), QStringLiteral("Abad"), QStringLiteral("Lito"), QStringLiteral("NUR"),
                 QStringLiteral("R"), 0);
        // Abad leaves the other tests' hospital as it was, whether this one passes or fails.
        const auto forgetAbad = qScopeGuard([this] {
            // A table name cannot be bound to a placeholder, so it is put into the statement from
            // this fixed list; the same is done for the inserts below.
            for (const char *table : {"tbpDataMonth", "tbpDataYear", "tbpSpecialPayroll", "tbcMaster"})
                exec(QStringLiteral("DELETE FROM %1 WHERE Empnum = 'E4'").arg(QString::fromLatin1(table)));
        });
        const QDate june(2025, 6, 15);
        const QDate fifteenth(2025, 12, 15);
        const QDate last(2025, 12, 31);
        // Writes one half's payroll for E4. The lines go to tbpDataMonth in any case and to
        // tbpDataYear only when the half is accumulated. Day 15 is marked as the first half (F),
        // any other day as the second (S).
        const auto half = [&](const QDate &date, bool accumulated, const QList<std::pair<const char *, const char *>> &lines) {
            for (const auto &[code, amount] : lines) {
                for (const char *table : {"tbpDataMonth", "tbpDataYear"}) {
                    if (!accumulated && QByteArray(table) == "tbpDataYear")
                        continue;
                    exec(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half,"
                                        " Source, ReportGroupCode, CompanyCode) VALUES ('E4', ?, ?, ?, '', ?, ?, 'R', 'R', '')")
                             .arg(QString::fromLatin1(table)),
                         {date, date, QString::fromLatin1(code), dec(amount), date.day() == 15 ? "F" : "S"});
                }
            }
        };
        // These come to 1,037.50 in every half, the whole of the deductions on the December 31
        // payslip.
        const QList<std::pair<const char *, const char *>> contributions{{"301", "500.00"}, {"305", "125.00"},
                                                                         {"302", "312.50"}, {"303", "100.00"}};
        // June and December 15 end up in both tables, so the year-to-date column must not add them
        // twice. For 001 it has to give 3 x 12,500.00 = 37,500.00; adding up both tables would
        // give 62,500.00.
        half(june, true, QList<std::pair<const char *, const char *>>{{"001", "12500.00"}, {"008", "800.00"}, {"304", "156.83"}}
                             + contributions);
        half(fifteenth, true, QList<std::pair<const char *, const char *>>{{"001", "12500.00"}, {"304", "156.83"}} + contributions);
        // Not accumulated, so this half is in tbpDataMonth only, and the column has to take it
        // from there. Code 104 hands back the 156.83 withheld on December 15.
        half(last, false, QList<std::pair<const char *, const char *>>{{"001", "12500.00"}, {"104", "156.83"}} + contributions);

        // Prepares E4's payslip for one date and returns its rows twice: by code, as amount and
        // year to date, for the sums below, and as text in printed order for the exact
        // comparisons. Each call prepares the rows under this key anew. The optional file goes
        // into place 16; left out, it is empty and no payroll file is chosen.
        const auto payslip = [&](const QDate &date, const QString &file = QString()) {
            QStringList values = reportValues(QStringLiteral("Pay Slip"));
            values[10] = QStringLiteral("E4");
            values[14] = date.toString(QStringLiteral("MM/dd/yyyy"));
            values[15] = values[14];
            values[16] = file;
            d().exec(QStringLiteral("sp_Generate_PayrollData"), db::Values(values.begin(), values.end()));
            const db::Rowset work = d().query(
                QStringLiteral("SELECT Part, Code, Amount, YearToDate FROM tbpReportWork WHERE WorkKey = ? ORDER BY RowNo"),
                {db::workKey()},
                {db::col("Part"), db::col("Code"), db::col("Amount", db::ColumnType::Numeric),
                 db::col("YearToDate", db::ColumnType::Numeric)});
            std::map<QString, std::pair<Decimal, Decimal>> rows;
            QStringList listed;
            for (int r = 0; r < work.size(); ++r) {
                rows[work.text(r, 1)] = {work.amount(r, 2), work.amount(r, 3)};
                listed << work.text(r, 0) + QLatin1Char(' ') + work.text(r, 1) + QLatin1Char(' ') + work.amount(r, 2).toString(2)
                              + QLatin1Char(' ') + work.amount(r, 3).toString(2);
            }
            return std::pair{rows, listed};
        };
        const auto [december, listed] = payslip(last);
        // 008 and 304 have no line in this half, so their amount is 0.00 while the year still
        // shows 800.00 and 2 x 156.83 = 313.66. The net of the year is 12,105.67 + 11,305.67 +
        // 11,619.33 = 35,030.67.
        QCOMPARE(listed, (QStringList{"E 001 12500.00 37500.00", "E 008 0.00 800.00", "E 104 156.83 156.83",
                                      "D 301 500.00 1500.00", "D 302 312.50 937.50", "D 303 100.00 300.00",
                                      "D 304 0.00 313.66", "D 305 125.00 375.00", "T GROSS 12656.83 38456.83",
                                      "T DEDUCTIONS 1037.50 3426.16", "T NETPAY 11619.33 35030.67"}));
        // Each figure of the column is what the year's payslips add up to.
        std::map<QString, Decimal> added;
        // Adds the amount column of the three payslips, code by code and totals included. The loop
        // binds to a member of the returned pair, which keeps that temporary alive until the loop
        // ends.
        for (const QDate &date : {june, fifteenth, last})
            for (const auto &[code, figures] : payslip(date).first)
                added[code] += figures.first;
        // A code on none of the three payslips would be created here with a default amount, so a
        // year-to-date figure without payslips behind it fails. The message names the code.
        for (const auto &[code, figures] : december)
            QVERIFY2(figures.second == added[code], qPrintable(code));
        // A payroll file chosen lists its own codes only, with their year.
        QCOMPARE(payslip(last, QStringLiteral("301")).second,
                 (QStringList{"D 301 500.00 1500.00", "T GROSS 0.00 0.00", "T DEDUCTIONS 500.00 1500.00",
                              "T NETPAY -500.00 -1500.00"}));

        // The 13th-month payslip's column: the 13th-month pay of the year so far.
        exec(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, TaxWithheld, NetAmount) VALUES"
                            " ('505', ?, 'E4', 6250, 0, 6250), ('505', ?, 'E4', 6250, 100, 6150)"),
                 {QDate(2025, 5, 15), fifteenth});
        QStringList values = reportValues(QStringLiteral("13th Month Payslip"));
        values[10] = QStringLiteral("E4");
        values[14] = QStringLiteral("12/15/2025");
        values[15] = values[14];
        db::Values args(values.begin(), values.end());
        args << QStringLiteral("S");
        d().exec(QStringLiteral("sp_Generate_PayrollData"), args);
        const db::Rowset bonus = d().query(QStringLiteral("SELECT Code, Amount, YearToDate FROM tbpReportWork WHERE WorkKey = ?"
                                                          " ORDER BY RowNo"),
                                           {db::workKey()},
                                           {db::col("Code"), db::col("Amount", db::ColumnType::Numeric),
                                            db::col("YearToDate", db::ColumnType::Numeric)});
        QStringList bonusRows;
        for (int r = 0; r < bonus.size(); ++r)
            bonusRows << bonus.text(r, 0) + QLatin1Char(' ') + bonus.amount(r, 1).toString(2) + QLatin1Char(' ')
                             + bonus.amount(r, 2).toString(2);
        // The net of the year is 6,250.00 + 6,150.00 = 12,400.00. The May pay counts in the column
        // only and gets no line of its own on the December payslip.
        QCOMPARE(bonusRows, (QStringList{"505 6250.00 12500.00", "304 100.00 100.00", "GROSS 6250.00 12500.00",
                                         "DEDUCTIONS 100.00 100.00", "NETPAY 6150.00 12400.00"}));
    }

    // Two reports open at once: each viewer keeps its own and exports it, whichever was opened last
    // and whichever viewer closed first.
    void twoViewersExportTheirOwnReports()
    {
        // OpenReport() is handed no context, unlike ReportDocument::open() in the tests above, so
        // the global company setup is read from the test database beforehand.
        gCompanySetup->RefreshCompany();
        QTemporaryDir dir;
        QVERIFY(OpenReport(templateSource(QStringLiteral("PAYROLLJOURNAL.RPT")), reportValues(QStringLiteral("PAYROLL REGISTER EARNINGS"))));
        // A QPointer turns null when its window is deleted, which lets the test see that a closed
        // viewer is really gone. The first argument decides whether the group tree is shown.
        QPointer<frmReportViewer> journal = ShowReportViewer(true, QStringLiteral("PAYROLL REGISTER EARNINGS"), false);
        QVERIFY(journal);
        // Has to come before the next OpenReport(), after which gCurrentReport is the payslip and
        // no longer the journal.
        gCurrentReport->setExportFileName(dir.filePath(QStringLiteral("PAYROLLJOURNAL.xlsx")));
        QVERIFY(journal->groupTreeShown());

        QVERIFY(OpenReport(templateSource(QStringLiteral("PAYSLIP.RPT")), reportValues(QStringLiteral("Pay Slip"))));
        QPointer<frmReportViewer> slip = ShowReportViewer(false, QStringLiteral("Pay Slip"), false);
        QVERIFY(slip);
        gCurrentReport->setExportFileName(dir.filePath(QStringLiteral("PAYSLIP.xlsx")));
        QVERIFY(!slip->groupTreeShown());

        slip->close();
        // The viewer is not necessarily deleted inside close(), so the check keeps running the
        // event loop until the pointer is null.
        QTRY_VERIFY(slip.isNull());
        {
            // Stands in for the message boxes: the question is answered Yes and the closing notice
            // has to name the journal's file. The block ends its expectations before the second
            // export sets up others.
            FakeMessages messages;
            messages.expect(QStringLiteral("Do you wish to export to Excel file?"), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Export to EXCEL file"), ui::vbYes);
            messages.expect(QStringLiteral("Finish Exporting to ") + QDir::toNativeSeparators(dir.filePath(QStringLiteral("PAYROLLJOURNAL.xlsx"))),
                            ui::vbInformation, QStringLiteral("Payroll Message"));
            journal->exportReport();
        }
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("PAYROLLJOURNAL.xlsx"))));
        // The payslip was opened last and its viewer is closed; neither may redirect the journal's
        // export to its file name.
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("PAYSLIP.xlsx"))));

        // No: the viewer's own save, here to PDF.
        {
            FakeMessages messages;
            messages.expect(QStringLiteral("Do you wish to export to Excel file?"), ui::vbYesNo + ui::vbQuestion,
                            QStringLiteral("Export to EXCEL file"), ui::vbNo);
            // Replaces the step that asks for a file, so no dialog waits for a user. It refers to
            // the local dir, which is why the viewer must not call it after this function.
            journal->chooseSaveFile = [&](const QString &) { return dir.filePath(QStringLiteral("journal.pdf")); };
            journal->exportReport();
        }
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("journal.pdf"))));
        journal->close();
    }

    // The viewer is a window of its own, not a window inside the main window: asked from a window
    // standing over the main window (the loan ledger), it opens maximised in front of it, and the
    // keyboard closes it as it closes every window.
    void viewerIsAWindowOfItsOwn_data()
    {
        // Keys and modifiers are stored as plain numbers and turned back into Qt's types where the
        // key is pressed.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
        QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+W") << int(Qt::Key_W) << int(Qt::ControlModifier);
    }
    void viewerIsAWindowOfItsOwn()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        gCompanySetup->RefreshCompany();
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.show();
        setReportViewerOwner(&main);
        // Declared after main, so it is destroyed first and takes itself off its parent. Otherwise
        // main would try to delete a dialog that lives on the stack.
        QDialog ledger(&main);
        ledger.setWindowTitle(QStringLiteral("Loan Ledger"));
        ledger.show();
        ledger.activateWindow();
        // The window system activates windows in its own time, so the test waits. The ledger has
        // to be in front before the viewer opens, or the later check on the active window would
        // prove little.
        QTRY_COMPARE(QApplication::activeWindow(), &ledger);

        QVERIFY(OpenReport(templateSource(QStringLiteral("PAYROLLJOURNAL.RPT")), reportValues(QStringLiteral("PAYROLL REGISTER EARNINGS"))));
        QPointer<frmReportViewer> viewer = ShowReportViewer(false, QStringLiteral("Ledger"), false);
        // Cleared as soon as the viewer has its parent: a check below that fails returns at once
        // and would leave the setting pointing at a local window.
        setReportViewerOwner(nullptr);
        QVERIFY(viewer);
        QVERIFY(viewer->isWindow());
        QCOMPARE(viewer->parentWidget(), &main); // it closes with the program
        // The main window does have an MDI area, so an empty list shows that the viewer was not
        // placed in it.
        QVERIFY(area->subWindowList().isEmpty());
        QVERIFY(viewer->windowState() & Qt::WindowMaximized);
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Ledger"));
        QTRY_COMPARE(QApplication::activeWindow(), viewer.data());

        QTest::keyClick(viewer.data(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(viewer.isNull());
        // The key closes the viewer alone; the window it was asked from stays open.
        QVERIFY(ledger.isVisible());
    }

    // A missing template ends in a message naming it, and no viewer opens.
    void missingTemplate()
    {
        // Accepts whatever message comes and records it, since only the file name in its text
        // matters here.
        FakeMessages messages;
        messages.expectAny();
        QVERIFY(!OpenReport(templateSource(QStringLiteral("NOSUCHREPORT.RPT")), {}));
        // value(0) gives an empty entry when nothing was shown, so a missing message fails the
        // check instead of reading past the end of the list.
        QVERIFY(messages.shown().value(0).prompt.contains(QStringLiteral("NOSUCHREPORT.RPT")));
        // Earlier tests did open reports, so a null result also means that the failed opening
        // leaves none of them to be shown.
        QVERIFY(ShowReportViewer(false, QStringLiteral("x"), false) == nullptr);
    }
};

// Supplies main() with the application object that the window tests need. The .moc include after
// it is required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ReportTemplatesDbTest)
#include "reporttemplates_dbtest.moc"
