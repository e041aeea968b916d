// What the net-pay bank file of the regular payroll costs (not a test): makes a demo hospital (10,000
// employees unless --employees says otherwise) in a temporary folder, or in an unused PostgreSQL
// database given with --server, or takes an existing SQLite data folder with --data-dir as it stands
// (its result is kept), processes the open half through the run engine of the run dialog, then times
// the bank file of everyone (code 75), which computes the half again in a savepoint rolled back
// before it writes. Medians of --rounds files (3 unless given); the run's own time for comparison.
//
//   netpayfile_bench [--employees N] [--rounds R] [--server postgresql://user@host:port/db | --data-dir DIR]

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

#include <algorithm>
#include <iostream>

namespace {

int fail(const QString &text)
{
    std::cerr << text.toStdString() << std::endl;
    return 1;
}

// The number after `name` in `args` (removed from them), else `fallback`; -1 when it is no number.
int numberArgument(QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    bool ok = false;
    const int n = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
    args.remove(at, std::min<qsizetype>(2, args.size() - at));
    return ok && n > 0 ? n : -1;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    const int employees = numberArgument(args, QStringLiteral("--employees"), 10000);
    const int rounds = numberArgument(args, QStringLiteral("--rounds"), 3);
    if (employees < 0 || rounds < 0)
        return fail(QStringLiteral("--employees and --rounds need a whole number above 0"));
    const bool existing = args.contains(QStringLiteral("--data-dir"));
    QTemporaryDir temporary;
    db::ConnectionSettings base;
    base.backend = db::Backend::SQLite;
    base.dataDir = temporary.path();
    QString error;
    const auto settings = db::ConnectionSettings::fromArguments(args, base, &error);
    if (!settings)
        return fail(error);

    try {
        std::unique_ptr<db::Db> d = db::openForThisThread(*settings);
        database::registerAll();
        database::prepareDatabases(*d);
        if (!existing) {
            if (!database::isUnusedDatabase(*d))
                return fail(QStringLiteral("The database is in use: the benchmark only fills an unused one."));
            QElapsedTimer made;
            made.start();
            const database::DemoReport report = database::createDemoHospital(*d, employees);
            std::cout << "demo hospital: " << report.employees << " employees in " << made.elapsed() << " ms"
                      << (d->isPostgres() ? " (PostgreSQL)" : " (SQLite, temporary folder)") << std::endl;
        }
        gUserCode = QStringLiteral("BENCH");
        d->setContext({gUserCode, QString()});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();

        QElapsedTimer run;
        run.start();
        PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
        const int count = engine.load();
        engine.begin();
        while (engine.step()) {
        }
        engine.finish();
        const qint64 runMs = run.elapsed();
        std::cout << "run of the half: " << count << " employees in " << runMs << " ms" << std::endl;

        QList<qint64> times;
        qint64 paid = 0;
        for (int r = 0; r < rounds; ++r) {
            QElapsedTimer t;
            t.start();
            db::Transaction tx(*d);
            d->exec(QStringLiteral("sp_Report_BankRemittance_Disk"), db::Values(30, QString()));
            tx.commit();
            times << t.elapsed();
            paid = d->query(QStringLiteral("SELECT COUNT(*) FROM tbcDiskTemp"), {}, {db::col("n", db::ColumnType::Integer)})
                       .integer(0, 0);
        }
        std::sort(times.begin(), times.end());
        const qint64 fileMs = times.at(times.size() / 2);
        std::cout << "net-pay bank file: " << fileMs << " ms, median of " << rounds << " (" << std::max<qint64>(0, paid - 1)
                  << " employees paid); " << QString::number(double(fileMs) / double(std::max<qint64>(1, runMs)), 'f', 2).toStdString()
                  << " of the run's time" << std::endl;
    } catch (const std::exception &e) {
        return fail(QStringLiteral("benchmark failed: ") + QString::fromUtf8(e.what()));
    }
    return 0;
}
