// The payroll data entry on a demo hospital of 10,000 employees: the database work of F2 (the
// check, the 49 writers, the switches, remarks, hold and period flags in one transaction) and of the
// F4 move to the next employee (the record, the hold, the entered amounts and the remark). Prints
// the figures for SQLite and, when PAYROLL_TEST_PG names a server, for PostgreSQL.

#include "benchargs.h"
#include "core/dates.h"
#include "data_entry/clsdataentrycollection.h"
#include "data_entry/dataentryrows.h"
#include "data_entry/dataentrysave.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace {

// Sorts its own copy, so the caller's list keeps its order. An even number of values gives the
// upper middle: of 200, the one at index 100. An empty list gives 0.
double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

// The index stays below the size for any list that is not empty: 200 values give index 180, a
// single value index 0.
double percentile90(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() * 9 / 10);
}

void line(const QString &text)
{
    std::printf("%s\n", qPrintable(text));
    std::fflush(stdout);
}

// One complete round on a new test database: the demo hospital is made, then each sampled employee
// is loaded and saved, with the two steps timed apart.
void runOn(const char *backend, int employees)
{
    qputenv("PAYROLL_TEST_BACKEND", backend);
    if (!TestDatabase::available()) {
        line(QStringLiteral("%1: no server (PAYROLL_TEST_PG is not set), skipped").arg(QLatin1StringView(backend)));
        return;
    }
    TestDatabase t(true);
    db::Db &d = t.db();
    t.migrate();
    // The date is fixed rather than today's, so that runs on different days and on both backends
    // start from the same request.
    const database::DemoReport demo = database::createDemoHospital(d, employees, QDate(2025, 3, 10));
    d.setContext({QStringLiteral("BENCH"), QString()});
    const QString date = core::formatDate(demo.payrollDate);
    const db::Rowset all = d.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE EmployeeStatusCode = '1' ORDER BY Empnum"));
    QStringList sample;
    // Takes a spread of about 200 employees: 10,000 active ones give a step of 50 and 200 samples,
    // 399 a step of 1 and all 399. Below 200 the division gives 0, and without the raise to 1 the
    // loop would never end.
    for (int i = 0; i < all.size(); i += std::max(1, static_cast<int>(all.size()) / 200))
        sample << all.text(i, 0);

    QList<double> moves;
    QList<double> saves;
    clsEmployeeProfile record;
    clsDataEntryCollection entries;
    for (const QString &e : sample) {
        QElapsedTimer move;
        move.start();
        // Read before the data and handed back in the save request. Read after it, the version
        // could already cover a change that the loaded data lacks.
        const qint64 version = dataentry::entryVersion(d, e);
        record.GetEmployeeProfile(e);
        record.GetHoldSalaryStatus(e, date);
        entries.Reload(e, date);
        // The remark itself is not used; the call is here because its time is part of the move.
        d.call(QStringLiteral("remarks.get"), {e, date});
        moves << move.nsecsElapsed() / 1e6;

        // The request is put together between the two timers, so it counts neither as move nor as
        // save.
        dataentry::SaveRequest r;
        r.empNum = e;
        r.loadedDate = date;
        r.currentDate = date;
        r.half = QStringLiteral("F");
        r.monthRate = record.MonthRate();
        // All loaded amounts go into the request, as they stand. Only 008 is then changed, and it
        // is the only one named in changedCodes; the [] adds it if the employee had no such entry.
        for (const clsDataEntry &entry : entries)
            r.amounts.insert(entry.Code, {entry.AmountDay, entry.AmountHour, entry.AmountMinutes});
        r.amounts[QStringLiteral("008")].hour = QStringLiteral("2");
        r.changedCodes = {QStringLiteral("008")};
        // These versions have to come from the same Reload as the amounts above.
        r.loadedVersions = entries.Versions();
        r.entryVersion = version;
        r.switches = {1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
        r.saveRemarks = true;
        r.remarks = QStringLiteral("Overtime approved");
        r.saveHold = true;
        // Each sampled employee is saved once, so no timed save repeats an earlier one with the
        // same data.
        QElapsedTimer save;
        save.start();
        dataentry::saveEmployeePeriodData(d, r);
        saves << save.nsecsElapsed() / 1e6;
    }
    line(QStringLiteral("%1 (%2 employees): F4 move median %3 ms, 90th %4 ms; F2 save median %5 ms, 90th %6 ms (%7 saves)")
             .arg(QLatin1StringView(backend))
             .arg(employees)
             .arg(median(moves), 0, 'f', 2)
             .arg(percentile90(moves), 0, 'f', 2)
             .arg(median(saves), 0, 'f', 2)
             .arg(percentile90(saves), 0, 'f', 2)
             .arg(saves.size()));
}

} // namespace

// A core application is enough, since no window is opened. The arguments are read before runOn, so
// --help or a refused option ends the program without making a database.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    database::registerAll();
    bench::Arguments args(QStringLiteral("Times the database work of payroll data entry on a demo hospital: the save "
                                         "of an employee (F2) and the move to the next (F4); on SQLite, and on "
                                         "PostgreSQL when PAYROLL_TEST_PG names a server."),
                          {bench::numberOption(QStringLiteral("EMPLOYEES"), QString(),
                                               QStringLiteral("employees of the demo hospital (10,000 unless given)"))});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const int employees = args.number(QStringLiteral("EMPLOYEES"), 10000);
    runOn("sqlite", employees);
    runOn("pg", employees);
    return 0;
}
