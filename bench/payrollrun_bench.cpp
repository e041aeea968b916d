// The regular run's speed, by hand (not a test): makes a demo hospital (10,000 employees unless
// --employees says otherwise) in a temporary folder, or in an unused PostgreSQL database given with
// --server, or takes an existing SQLite data folder with --data-dir, brought up to date as the
// program's start brings it (its result is kept), runs the first half through the run engine of the run dialog, and prints employees per
// second and the ratio to the write floor: the same number of pay lines inserted into a table shaped
// as tbpDataMonth (its columns, keys, column checks and indexes, in the same database, without any
// trigger: the bare write of the lines) with one prepared single-row INSERT in one committed
// transaction; the table is dropped afterwards. For comparison it
// also prints the bare floor: the same inserts into a temporary table without keys, checks or
// indexes (held in memory on SQLite), which never reaches the disk.
//
//   payrollrun_bench [--employees N] [--server postgresql://user@host:port/db | --data-dir DIR]

#include "benchargs.h"
#include "core/dates.h"
#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "database/schema/migrationlist.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

#include <iostream>

using bench::fail;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Arguments args(QStringLiteral("Times the regular run of the first half through the run engine, against the "
                                         "bare write of as many pay lines."),
                          {bench::employeesOption(10000), bench::serverOption(),
                           bench::dataDirOption(QStringLiteral("an existing SQLite data folder, brought up to date as the "
                                                               "program's start brings it; the run's result is kept"))});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const bool existing = args.has(QStringLiteral("--data-dir"));
    QTemporaryDir temporary;
    try {
        std::unique_ptr<db::Db> d =
            bench::openBenchDatabase(args, args.number(QStringLiteral("--employees"), 10000), temporary.path(), true);
        bench::startSession(*d);

        QElapsedTimer run;
        run.start();
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        const int count = engine.load();
        const qint64 loaded = run.elapsed();
        engine.begin();
        const qint64 begun = run.elapsed();
        while (engine.step()) {
        }
        const qint64 stepped = run.elapsed();
        engine.finish();
        std::cout << "phases (ms): list " << loaded << ", initialise " << begun - loaded << ", employees "
                  << stepped - begun << ", finalise and absorption " << run.elapsed() - stepped << std::endl;
        const qint64 runMs = std::max<qint64>(1, run.elapsed());
        const QDate period = *core::parseDateText(gCompanySetup->GetCurrentPayrollDate());
        const db::Rowset lineCount =
            d->query(QStringLiteral("SELECT COUNT(*) FROM tbpDataMonth WHERE PeriodDate = ?"), {period},
                     {{QStringLiteral("n"), db::ColumnType::Integer}});
        const qint64 lines = lineCount.integer(0, 0);

        // The write floor: the same number of lines, one prepared single-row INSERT, one transaction.
        const auto timeInserts = [&](const QString &table) {
            QElapsedTimer floor;
            floor.start();
            db::Transaction tx(*d);
            db::Statement insert = d->prepare(QStringLiteral(
                "INSERT INTO %1 (LineId, Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, Amount, "
                "Adjustment, Active, Days, Hours, Minutes, Rate, Half, Source, ORNum, IsCash, ReportGroupCode, CompanyCode, "
                "EncodedBy) VALUES (?, ?, ?, ?, ?, '', '', ?, 0, 1, 0, 0, 0, 0, 'F', 'R', 'AUTO', 0, 'R', '', 'BENCH')")
                                                  .arg(table));
            for (qint64 i = 0; i < lines; ++i)
                insert.execute({i + 1, QStringLiteral("E%1").arg(i / 12, 6, 10, QLatin1Char('0')), period, period,
                                QStringLiteral("%1").arg(i % 12, 3, 10, QLatin1Char('0')),
                                core::Decimal::fromInt(1000 + i % 97)});
            tx.commit();
            const qint64 ms = std::max<qint64>(1, floor.elapsed());
            d->execute(QStringLiteral("DROP TABLE ") + table);
            return ms;
        };
        // Shaped as the month table: the same definition under another name, with its indexes, the
        // table made before them, and no trigger whatever the month table holds (one left by a
        // benchmark that failed half-way goes first).
        d->execute(QStringLiteral("DROP TABLE IF EXISTS bench_floor"));
        if (d->isPostgres()) {
            d->execute(QStringLiteral("CREATE TABLE bench_floor (LIKE tbpDataMonth INCLUDING ALL)"));
        } else {
            const db::Rowset definition = d->query(
                QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name = 'tbpDataMonth' AND type IN ('table', 'index') AND sql IS NOT NULL "
                               "ORDER BY CASE type WHEN 'table' THEN 0 ELSE 1 END"),
                {}, {{QStringLiteral("sql"), db::ColumnType::Text}});
            for (int i = 0; i < definition.size(); ++i)
                d->execute(QString(definition.text(i, 0)).replace(QStringLiteral("tbpDataMonth"), QStringLiteral("bench_floor")));
        }
        const qint64 floorMs = timeInserts(QStringLiteral("bench_floor"));
        d->execute(d->isPostgres() ? QStringLiteral("CREATE TEMP TABLE bench_bare (LIKE tbpDataMonth INCLUDING DEFAULTS)")
                                   : QStringLiteral("CREATE TEMP TABLE bench_bare AS SELECT * FROM tbpDataMonth WHERE 0"));
        const qint64 bareMs = timeInserts(QStringLiteral("bench_bare"));

        const db::Rowset absorbed = d->query(
            QStringLiteral("SELECT COUNT(DISTINCT Empnum) FROM tbpPayrollAdjustment WHERE EncodedBy = 'SYSTEM' AND "
                           "PayrollDate = ?"),
            {period}, {{QStringLiteral("n"), db::ColumnType::Integer}});
        int below = 0;
        for (const QString &empnum : [&] {
                 QStringList all;
                 const db::Rowset r = d->query(QStringLiteral("SELECT DISTINCT Empnum FROM tbpDataMonth WHERE PeriodDate = ?"),
                                               {period}, {{QStringLiteral("Empnum"), db::ColumnType::Text}});
                 for (int i = 0; i < r.size(); ++i)
                     all << r.text(i, 0);
                 return all;
             }())
            below += d->call(QStringLiteral("sp_GetEmployeeNegativeNetPayByEmpnum"), {period, empnum}).size();
        std::cout << "negative net pays absorbed: " << absorbed.integer(0, 0) << ", left below the minimum: " << below
                  << std::endl;
        std::cout << "employees: " << count << ", pay lines: " << lines << std::endl;
        std::cout << "run: " << runMs << " ms, " << (count * 1000.0 / runMs) << " employees/s (target "
                  << (d->isPostgres() ? 2000 : 5000) << ")" << std::endl;
        std::cout << "write floor (table shaped as tbpDataMonth): " << floorMs << " ms; run / floor = "
                  << (double(runMs) / floorMs) << " (target at most 1.5)" << std::endl;
        std::cout << "bare floor (temporary table without keys or indexes): " << bareMs << " ms; run / bare = "
                  << (double(runMs) / bareMs) << std::endl;
        if (existing)
            std::cout << "the run's result is kept in " << args.connection(QString()).describe().toStdString() << std::endl;
    } catch (const std::exception &e) {
        return fail(QStringLiteral("benchmark failed: ") + QString::fromUtf8(e.what()));
    }
    return 0;
}
