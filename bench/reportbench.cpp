// The payroll register of 10,000 employees: the time from Print/View to page 1 in the viewer (the
// rest laid out behind it) and from Print/View to the PDF written.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_reports [employees]
// Targets: page 1 in the viewer within 1 s, the PDF within 5 s.

#include "benchargs.h"
#include "core/decimal.h"
#include "database/procedures/registerall.h"
#include "database/schema/migrationlist.h"
#include "platform/db/db.h"
#include "platform/reporting/frmreportviewer.h"
#include "platform/reporting/reportdocument.h"
#include "platform/reporting/reportoutput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

namespace {

// Adds five departments, then one master row and ten earning lines per employee, so 10,000
// employees give 100,000 rows in tbpDataMonth for the report to read.
void fill(db::Db &d, int employees)
{
    d.execute(QStringLiteral("INSERT INTO tbcDepartment (Code, Description) VALUES ('D01', 'EMERGENCY'), ('D02', 'NURSING'),"
                             " ('D03', 'LABORATORY'), ('D04', 'PHARMACY'), ('D05', 'ADMINISTRATION')"));
    // One transaction spans the whole loop, so the inserts do not each commit on their own; both
    // statements are prepared once and run again with new values.
    db::Transaction tx(d);
    db::Statement master = d.prepare(QStringLiteral(
        "INSERT INTO tbcMaster (Empnum, Lastname, Firstname, SortName, EmployeeStatusCode, MonthRate, SalarySchemeCode,"
        " ReportGroupCode, DepartmentCode) VALUES (?, ?, 'JUAN', ?, '1', 0, 'M', 'R', ?)"));
    db::Statement line = d.prepare(QStringLiteral(
        "INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Half, Source,"
        " ReportGroupCode, CompanyCode) VALUES (?, ?, ?, ?, '', ?, 'F', 'R', 'R', '')"));
    // Serves as payroll date and period date of every line and has to agree with the current
    // payroll date that main puts into the report's context.
    const QDate date(2025, 3, 15);
    const char *const codes[] = {"001", "008", "301", "305", "302", "303", "304", "351", "352", "353"};
    for (int e = 0; e < employees; ++e) {
        // Padding to five digits keeps the text order of the numbers equal to their numeric order
        // up to E99999: employee 7 becomes E00007.
        const QString emp = QStringLiteral("E%1").arg(e, 5, 10, QLatin1Char('0'));
        const QString last = QStringLiteral("EMPLOYEE%1").arg(e);
        // The remainder spreads the employees evenly over D01 to D05, the codes inserted above:
        // employee 7 gives 7 % 5 + 1 = 3, so D03.
        master.execute({emp, last, last + QStringLiteral(", JUAN"), QStringLiteral("D0%1").arg(e % 5 + 1)});
        for (const char *code : codes) {
            // Amounts are repeatable from run to run and stay between 1,000,000 and 9,999,999
            // units. code[2] is the character's value, not the digit: employee 1 with code 008
            // gives 7919 + 56 = 7975, so 1,007,975 units. Codes ending in the same digit get the
            // same amount.
            const core::Decimal amount = core::Decimal::fromUnits(1000000 + (e * 7919 + code[2]) % 9000000);
            line.execute({emp, date, date, QString::fromLatin1(code), amount});
        }
    }
    tx.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::Arguments args(QStringLiteral("Times the payroll register of a demo payroll: Print/View to page 1 in the "
                                         "viewer, and to the PDF written."),
                          {bench::numberOption(QStringLiteral("EMPLOYEES"), QString(),
                                               QStringLiteral("employees of the payroll (10,000 unless given)"))});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const int employees = args.number(QStringLiteral("EMPLOYEES"), 10000);
    database::registerAll();
    db::ConnectionSettings settings;
    settings.dataDir = QStringLiteral(":memory:");
    db::Db d(settings);
    database::prepareDatabases(d);
    fill(d, employees);

    // The report takes its values by position; the slots not set here stay empty strings.
    QStringList values(30);
    values[0] = QStringLiteral("BENCH HOSPITAL");
    values[2] = QStringLiteral("PAYROLL REGISTER EARNINGS for ALL EMPLOYEES");
    values[3] = QStringLiteral("First Half of March, 2025");
    reporting::ReportContext context;
    context.companyName = values[0];
    context.currentPayrollDate = QDate(2025, 3, 15);
    context.printDate = QDate(2025, 3, 16);
    const QString path = QStringLiteral(PAYROLL_SOURCE_DIR "/reports/PAYROLLJOURNAL.RPT");

    QTextStream out(stdout);
    // Print/View to page 1: the rows read, page 1 laid out and painted in a viewer; the rest is laid
    // out afterwards, while the clerk reads.
    QElapsedTimer step;
    step.start();
    auto document = reporting::ReportDocument::open(d, path, values, context);
    // The timer runs on after this reading, so the time to page 1 includes the time for the rows.
    const qint64 readMs = step.elapsed();
    qint64 pageOneMs = 0;
    qint64 restMs = 0;
    {
        reporting::frmReportViewer viewer(document);
        viewer.resize(1200, 800);
        QImage image(viewer.size(), QImage::Format_ARGB32);
        // Rendering into an image paints at once, without a shown window or a wait for a paint
        // event, so the painting falls inside the measured time.
        viewer.render(&image);
        pageOneMs = step.elapsed();
        step.restart();
        // The remaining pages need a running event loop, which this loop stands in for; the viewer
        // stays alive in this block until the layout is done.
        while (!document->layoutDone())
            QCoreApplication::processEvents();
        restMs = step.elapsed();
    }

    // Print/View to PDF: the rows read, every page laid out and written.
    step.restart();
    // A second document is opened so that the PDF time starts from nothing and borrows no rows or
    // pages from the viewer's run.
    auto again = reporting::ReportDocument::open(d, path, values, context);
    QTemporaryDir dir;
    reporting::writePdf(again->layout(), dir.filePath(QStringLiteral("register.pdf")));
    const qint64 pdfMs = step.elapsed();

    // The page count comes from the first document, whose layout the loop above has finished by
    // now.
    out << "employees " << employees << ", pages " << document->pageCount() << "\n"
        << "read the rows: " << readMs << " ms\n"
        << "Print/View to page 1 in the viewer: " << pageOneMs << " ms (target 1000 ms)\n"
        << "the other pages laid out behind it: " << restMs << " ms\n"
        << "Print/View to the PDF written: " << pdfMs << " ms (target 5000 ms)\n";
    return 0;
}
