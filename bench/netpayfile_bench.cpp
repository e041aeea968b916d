// What the net-pay bank file of the regular payroll costs (not a test): makes a demo hospital (10,000
// employees unless --employees says otherwise) in a temporary folder, or in an unused PostgreSQL
// database given with --server, or takes an existing SQLite data folder with --data-dir as it stands
// (its result is kept), processes the open half through the run engine of the run dialog, then times
// the bank file of everyone (code 75), which makes sure before it writes that a run now would pay
// what the half holds (computing again, in a savepoint rolled back, whoever is not shown to be as
// his run left him), and the same file made only to be shown (Print/View), which leaves that to its
// writing: the report dialog makes it so, then again to write it after the clerk's answer. Medians
// of --rounds files (3 unless given); the run's own time for comparison.
//
//   netpayfile_bench [--employees N] [--rounds R] [--server postgresql://user@host:port/db | --data-dir DIR]

#include "benchargs.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"
#include "support/demosession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <iostream>

using bench::fail;
using bench::median;

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::Arguments args(QStringLiteral("Times the net-pay bank file of the open half (code 75), written and shown, "
                                         "against the run of the half."),
                          {bench::employeesOption(10000), bench::roundsOption(3), bench::serverOption(),
                           bench::dataDirOption()});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const int employees = args.number(QStringLiteral("--employees"), 10000);
    const int rounds = args.number(QStringLiteral("--rounds"), 3);
    QTemporaryDir temporary;
    try {
        std::unique_ptr<db::Db> d = bench::openBenchDatabase(args, employees, temporary.path(), true);
        bench::startSession(*d);
        QElapsedTimer run;
        run.start();
        const int count = processOpenHalf();
        const qint64 runMs = run.elapsed();
        std::cout << "run of the half: " << count << " employees in " << runMs << " ms" << std::endl;

        QList<qint64> times;
        QList<qint64> shownTimes;
        qint64 paid = 0;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            {
                db::Transaction tx(*d);
                d->exec(QStringLiteral("sp_Report_BankRemittance_Disk"), db::Values(30, QString()) << true);
                d->call(QStringLiteral("disk.lines"));
                tx.commit();
            }
            shownTimes << t.restart();
            db::Transaction tx(*d);
            d->exec(QStringLiteral("sp_Report_BankRemittance_Disk"), db::Values(30, QString()));
            d->call(QStringLiteral("disk.lines"));
            tx.commit();
            times << t.elapsed();
            paid = d->query(QStringLiteral("SELECT COUNT(*) FROM tbcDiskTemp"), {}, {db::col("n", db::ColumnType::Integer)})
                       .integer(0, 0);
        }
        const qint64 fileMs = median(times);
        std::cout << "net-pay bank file: " << fileMs << " ms, median of " << rounds << " (" << std::max<qint64>(0, paid - 1)
                  << " employees paid); " << QString::number(double(fileMs) / double(std::max<qint64>(1, runMs)), 'f', 2).toStdString()
                  << " of the run's time" << std::endl;
        const qint64 shownMs = median(shownTimes);
        std::cout << "the same file shown: " << shownMs << " ms; shown, then written: " << shownMs + fileMs << " ms ("
                  << QString::number(double(shownMs + fileMs) / double(std::max<qint64>(1, runMs)), 'f', 2).toStdString()
                  << " of the run's time)" << std::endl;
    } catch (const std::exception &e) {
        return fail(QStringLiteral("benchmark failed: ") + QString::fromUtf8(e.what()));
    }
    return 0;
}
