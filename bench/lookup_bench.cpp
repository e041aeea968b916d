// The pick list of the look-up component on 10,000 employees: the processor time of each keystroke
// of a search ("cruz 9876", then four Backspaces) in the employee list, a few rounds. A keystroke
// should stay under 50 ms (about what a clerk notices). Prints the figures for SQLite and, when
// PAYROLL_TEST_PG names a server, for PostgreSQL.

#include "benchargs.h"
#include "platform/db/db.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/picklistdialog.h"
#include "support/testdatabase.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include <time.h>

namespace {

// The processor time this thread has used, in microseconds: what a keystroke costs, whatever else
// the machine is busy with.
qint64 threadMicroseconds()
{
    // The seconds are widened to 64 bits before they are multiplied: 3 s and 250,000 ns give
    // 3,000,250. Time spent waiting does not count, so on PostgreSQL the work of the server
    // process is not in the figure.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

void line(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// Fills a new test database, then opens the pick list once per round and types into it; the times
// of all rounds go into one list.
void runOn(const char *backend, int employees, int rounds)
{
    qputenv("PAYROLL_TEST_BACKEND", backend);
    if (!TestDatabase::available()) {
        line(QStringLiteral("%1: no server (PAYROLL_TEST_PG is not set), skipped").arg(QLatin1StringView(backend)));
        return;
    }
    TestDatabase t;
    db::Db &d = t.db();
    t.migrate();
    d.execute(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) "
                             "VALUES ('BENCH', '*', '*', '1')"));
    d.execute(QStringLiteral("INSERT INTO tbcCompanySetup (Code, CompanyName) VALUES ('C1', 'First Hospital')"));
    // One statement makes all the employees, counting from 1 to the number asked for. Employee
    // 9876 becomes 'Dela Cruz 9876', the name the search is after; with fewer than 9,876 employees
    // it does not exist.
    d.execute(QStringLiteral(
                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                  "INSERT INTO tbcMaster (Empnum, Lastname, Firstname, DepartmentCode, ReportGroupCode, CompanyCode, "
                  "EmployeeStatusCode, SortName) SELECT 'P' || CAST(i AS TEXT), 'Dela Cruz ' || CAST(i AS TEXT), 'Juan', "
                  "'NUR', 'R', 'C1', '1', 'DELA CRUZ ' || CAST(i AS TEXT) || ', JUAN' FROM n"),
              {employees});
    // User and company match the rows inserted above and the arguments given to ShowList below.
    d.setContext({QStringLiteral("BENCH"), QStringLiteral("C1")});
    clsPayrollBuild build;
    QString connection = QStringLiteral("provider=...;");
    build.InitConnection(connection);
    build.SetOptions(0, 0, 1);

    QList<double> keys;
    // Stays -1 if the dialog never came up, which tells that case from a search that found no
    // rows.
    int shown = -1;
    for (int round = 0; round < rounds; ++round) {
        // Queued before ShowList is called, because that call does not return while the modal
        // dialog is open. The timer fires once the dialog's own event loop runs, and the typing is
        // done from there.
        QTimer::singleShot(0, qApp, [&] {
            auto *dialog = qobject_cast<lookup::PickListDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // Counts the key and the events it sets off, repainting included, and turns
            // microseconds into milliseconds.
            const auto timed = [&](const std::function<void()> &key) {
                const qint64 start = threadMicroseconds();
                key();
                QCoreApplication::processEvents();
                keys << (threadMicroseconds() - start) / 1000.0;
            };
            // Nine characters here and four Backspaces below make 13 times a round, so 65 for five
            // rounds.
            for (const QChar c : QStringLiteral("cruz 9876"))
                timed([&] { QTest::keyClick(dialog->searchBox(), c.toLatin1()); });
            // Read before the Backspaces, which take the search back to "cruz " and would change
            // the number of rows.
            shown = dialog->model()->rowCount();
            for (int i = 0; i < 4; ++i)
                timed([&] { QTest::keyClick(dialog->searchBox(), Qt::Key_Backspace); });
            // Closes the dialog so that ShowList returns and the next round can begin.
            dialog->reject();
        });
        build.objEmployee().ShowList(QString(), true, QString(), 0, QStringLiteral("BENCH"), true, QStringLiteral("C1"));
    }
    // Sorted in place: the last value is then the slowest and the middle one the median, index 32
    // of 65. Both are printed as 0 if no key was timed.
    std::sort(keys.begin(), keys.end());
    line(QStringLiteral("%1: %2 employees, %3 keystrokes: median %4 ms, slowest %5 ms (under 50 ms wanted); "
                        "\"cruz 9876\" showed %6 row(s)")
             .arg(QLatin1StringView(backend))
             .arg(employees)
             .arg(keys.size())
             .arg(keys.isEmpty() ? 0.0 : keys.at(keys.size() / 2), 0, 'f', 1)
             .arg(keys.isEmpty() ? 0.0 : keys.last(), 0, 'f', 1)
             .arg(shown));
}

} // namespace

int main(int argc, char **argv)
{
    // Done before QApplication is constructed, which reads the variable; a platform the caller has
    // set is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Arguments args(QStringLiteral("Times each keystroke of a search in the employee pick list; on SQLite, and "
                                         "on PostgreSQL when PAYROLL_TEST_PG names a server."),
                          {bench::numberOption(QStringLiteral("EMPLOYEES"), QString(),
                                               QStringLiteral("employees of the demo hospital (10,000 unless given)"))});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const int employees = args.number(QStringLiteral("EMPLOYEES"), 10000);
    runOn("sqlite", employees, 5);
    runOn("pg", employees, 5);
    return 0;
}
