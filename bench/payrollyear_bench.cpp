// A payroll year on a site's own data, by hand (not a test): takes the data folder (--data-dir) or
// the PostgreSQL database (--server) as it stands and, N times (--halves, 24 unless told), runs the
// open half as the menu commands do: the days of the employees who have none in the half entered as
// a clerk who accepts the data-entry window's proposal enters them, its data marked entered when it
// is not, the regular run through the run engine (and the 13th month in the bonus half), the
// accumulation, and the move to the next half (after December's second half, the year end), except
// after the last half. One line per half, and the total at the end:
//
//   <payroll date yyyy-MM-dd>: <n> employees, run <ms> ms [(13th month <ms> ms)], accumulate <ms> ms,
//       entered <k> in <ms> ms, next half <ms> ms
//   total: <h> halves, run <ms> ms, accumulate <ms> ms, run and accumulate <ms> ms; days entered
//       in <ms> ms, next halves and year end <ms> ms; <ms> ms in all
//
// "run and accumulate" is the payroll's own work of the halves; the days entered stand for the
// clerk's typing, which the window saves one employee at a time.
//
// The days entered: the Regular days the data-entry window proposes (the half-month share of the
// employee's year days for the pay cycles kept by half); the window proposes none for a daily-paid
// employee, whose days a clerk types each half: the bench enters the same half-month share for them,
// as for an employee who worked every working day of the half. The entry goes through the window's
// save check and its Regular-day writer (sp_CheckDataEntrySave, sp_SaveWorkPay), the half then
// marked entered (sp_SavePeriodFlags), as the save marks it; its time is shown apart from the run's.
// The result stays in the database. The first refusal ends the program with its message and exit 1. On a multi-company site --company names the company run.
//
//   payrollyear_bench (--data-dir DIR | --server postgresql://user@host/db | --demo N) [--halves N]
//       [--company CODE]   (--help lists the options)
//
// Data whose open half is already accumulated (left so by an earlier run of the bench) is moved on to
// the next half first.
//
// --demo N makes a demo hospital of N employees (the time it took on its first line) in a temporary
// folder, or in the unused database --server or --data-dir names, and runs its halves there. Named data of an earlier version is brought up to date first, as
// the program's start brings it (a demo made by an earlier build can so be run by this one).

#include "benchargs.h"
#include "core/dates.h"
#include "data_entry/dataentryrows.h"
#include "data_entry/dataentrysave.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "database/schema/migrationlist.h"
#include "payroll_run/payrollhalf.h"
#include "platform/db/calls.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSet>
#include <QTemporaryDir>

#include <iostream>

namespace {

// The Regular days a clerk enters for an employee who has none in the open half: the window's
// proposal, or for a daily-paid employee (no proposal) the same half-month share of the year days
// (twice that in a monthly period).
std::optional<QString> proposedDays(const QString &scheme, const QString &cycleDescription, int yearDays)
{
    const clsCompanySetup &profile = *gCompanySetup;
    const auto days = dataentry::defaultRegularDays(cycleDescription, profile.monthlyPeriod(),
                                                    gPayrollSetup->ClientType(), yearDays);
    if (days || scheme != u"D")
        return days;
    return QString::number(dataentry::halfMonthDays(yearDays) * (profile.monthlyPeriod() ? 2 : 1));
}

// Enters the proposed Regular days of every employee of the run who has no Regular days (of any
// source) in the open half, with the checks and writers of the window's save (its Regular-day
// writer alone: the other boxes stay empty), the half then marked entered; the number entered.
int enterProposedDays(db::Db &d)
{
    const clsCompanySetup &profile = *gCompanySetup;
    const QString loadedDate = profile.GetCurrentPayrollDateByPass();
    const QDate loaded = core::parseDateText(loadedDate).value_or(QDate());
    // A monthly period reads the buffers of both half dates of the month.
    const QDate first = core::parseDateText(profile.PayrollDate).value_or(loaded);
    const QDate second = core::parseDateText(profile.PayrollDate2).value_or(loaded);
    const bool monthly = profile.monthlyPeriod();
    const db::Rowset withDays = d.query(QStringLiteral("SELECT DISTINCT Empnum FROM tbpWorkpay_Buffer WHERE Code = '001' "
                                                       "AND PayrollDate IN (?, ?)"),
                                        {monthly ? first : loaded, monthly ? second : loaded}, {db::col("Empnum")});
    QSet<QString> entered;
    for (int i = 0; i < withDays.size(); ++i)
        entered.insert(withDays.text(i, 0));

    const QString company = isMultipleCompanySite() ? gCompanyCode : QString();
    const db::Rowset employees = db::calls().call(QStringLiteral("sp_GetProcessEmployees"), {QString(), company});
    const QList<db::Column> masterColumns{db::col("Empnum"), db::col("SalarySchemeCode"), db::col("Cycle"),
                                          db::col("YearDays", db::ColumnType::Numeric),
                                          db::col("EntryVersion", db::ColumnType::Integer)};
    const db::Rowset master = d.query(QStringLiteral("SELECT m.Empnum, m.SalarySchemeCode, COALESCE(pc.Description, ''), "
                                                     "m.YearDays, m.EntryVersion FROM tbcMaster m LEFT JOIN tbcPayCycle pc "
                                                     "ON pc.Code = m.SalarySchemeCode"),
                                      {}, masterColumns);
    QHash<QString, int> rowOf;
    for (int i = 0; i < master.size(); ++i)
        rowOf.insert(master.text(i, 0), i);
    int count = 0;
    db::Transaction tx(db::calls());
    for (int i = 0; i < employees.size(); ++i) {
        const QString empnum = employees.text(i, QStringLiteral("EmpNum"));
        const int row = rowOf.value(empnum, -1);
        if (entered.contains(empnum) || row < 0)
            continue;
        const auto days = proposedDays(master.text(row, 1), master.text(row, 2),
                                       static_cast<int>(master.amount(row, 3).rounded(0).units() / core::Decimal::Unit));
        if (!days)
            continue;
        db::calls().exec(QStringLiteral("sp_CheckDataEntrySave"),
                         {empnum, loadedDate, QStringLiteral("001"), gCompanyCode, QString(), master.integer(row, 4)});
        db::calls().exec(QStringLiteral("sp_SaveWorkPay"),
                         dataentry::workPayArgs(empnum, QStringLiteral("001"), *days, QString(), QString(), loadedDate));
        ++count;
    }
    if (count > 0)
        db::calls().exec(QStringLiteral("sp_SavePeriodFlags"),
                         {sessionCompanyKey(), profile.activeHalfLetter(), QStringLiteral("1"), QStringLiteral("0"),
                          QString()});
    tx.commit();
    return count;
}

} // namespace

using bench::fail;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Arguments args(
        QStringLiteral("Runs the payroll year half by half as the menu commands do (the days entered, the run, the 13th "
                       "month in its half, the accumulation, the next half), on named data as it stands or on a demo "
                       "hospital made for it; one line per half, the total at the end."),
        {bench::dataDirOption(QStringLiteral("the SQLite data folder to run (its result stays)")),
         bench::serverOption(QStringLiteral("the PostgreSQL database to run (its result stays)")),
         bench::numberOption(QStringLiteral("--demo"), QStringLiteral("N"),
                             QStringLiteral("a demo hospital of N employees made first: in a temporary folder, or in "
                                            "the unused database --server or --data-dir names")),
         bench::numberOption(QStringLiteral("--halves"), QStringLiteral("N"), QStringLiteral("halves run (24 unless given)")),
         bench::textOption(QStringLiteral("--company"), QStringLiteral("CODE"),
                           QStringLiteral("the company run, on a site of several companies"))});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const int halves = args.number(QStringLiteral("--halves"), 24);
    const int demoEmployees = args.number(QStringLiteral("--demo"), 0);
    const QString company = args.text(QStringLiteral("--company"));
    const bool named = args.has(QStringLiteral("--data-dir")) || args.has(QStringLiteral("--server"));
    if (!named && demoEmployees == 0)
        return fail(QStringLiteral("Name the data: --data-dir DIR or --server URL, or make a demo hospital with --demo N."));
    QTemporaryDir temporary;
    try {
        std::unique_ptr<db::Db> d = db::openForThisThread(args.connection(temporary.path()));
        database::registerAll();
        // A site's data of an earlier version is brought up to date first, as the program's start does.
        database::prepareDatabases(*d);
        if (demoEmployees > 0) {
            if (!database::isUnusedDatabase(*d))
                return fail(QStringLiteral("The database is in use: --demo makes a demo hospital in an unused one only."));
            QElapsedTimer made;
            made.start();
            const database::DemoReport report = database::createDemoHospital(*d, demoEmployees);
            std::cout << "demo hospital: " << report.employees << " employees ("
                      << (d->isPostgres() ? "PostgreSQL" : named ? "SQLite" : "SQLite, temporary folder") << "), made in "
                      << made.elapsed() << " ms" << std::endl;
        }
        bench::startSession(*d, company);
        if (isMultipleCompanySite() && company.isEmpty())
            return fail(QStringLiteral("This is a multi-company site: name the company with --company CODE."));
        // Data an earlier bench left with its open half accumulated goes on from the next half.
        if (gCompanySetup->Accumulated()) {
            MoveToNextHalf();
            std::cout << "the open half was accumulated: moved on to " << gCompanySetup->GetCurrentPayrollDateByPass().toStdString()
                      << std::endl;
        }
        QElapsedTimer all;
        all.start();
        qint64 runMs = 0;
        qint64 accumulateMs = 0;
        qint64 enterAllMs = 0;
        qint64 nextAllMs = 0;
        for (int half = 1; half <= halves; ++half) {
            QElapsedTimer step;
            step.start();
            gCompanySetup->RefreshCompany();
            const int entered = enterProposedDays(*d);
            const qint64 enterMs = step.elapsed();
            const HalfTimes times = RunActiveHalf();
            runMs += times.runMs;
            accumulateMs += times.accumulateMs;
            std::cout << times.payrollDate.toString(QStringLiteral("yyyy-MM-dd")).toStdString() << ": "
                      << times.employees << " employees, run " << times.runMs << " ms"
                      << (times.thirteenthMs > 0 ? QStringLiteral(" (13th month %1 ms)").arg(times.thirteenthMs).toStdString()
                                                 : std::string())
                      << ", accumulate "
                      << times.accumulateMs << " ms, entered " << entered << " in " << enterMs << " ms";
            step.restart();
            if (half < halves)
                MoveToNextHalf();
            const qint64 nextMs = step.elapsed();
            enterAllMs += enterMs;
            nextAllMs += nextMs;
            std::cout << ", next half " << nextMs << " ms" << std::endl;
        }
        std::cout << "total: " << halves << " halves, run " << runMs << " ms, accumulate " << accumulateMs
                  << " ms, run and accumulate " << runMs + accumulateMs << " ms; days entered in " << enterAllMs
                  << " ms, next halves and year end " << nextAllMs << " ms; " << all.elapsed() << " ms in all"
                  << std::endl;
    } catch (const db::Refusal &refusal) {
        return fail(refusal.title().isEmpty() ? refusal.text() : refusal.title() + QStringLiteral(": ") + refusal.text());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
