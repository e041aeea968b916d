#pragma once

// What the benchmarks share of their command line, their database and their figures.

#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "database/schema/migrationlist.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iostream>
#include <memory>
#include <stdexcept>

namespace bench {

// Says why the benchmark stops; its exit code.
inline int fail(const QString &text)
{
    std::cerr << text.toStdString() << std::endl;
    return 1;
}

// The number after `name` in `args` (removed from them), else `fallback`; -1 when it is no number.
inline int numberArgument(QStringList &args, const QString &name, int fallback)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return fallback;
    bool ok = false;
    const int n = at + 1 < args.size() ? args.at(at + 1).toInt(&ok) : 0;
    args.remove(at, std::min<qsizetype>(2, args.size() - at));
    return ok && n > 0 ? n : -1;
}

// The size of a benchmark: --employees (10,000 unless given) and --rounds (3 unless given), taken
// out of `args`; both 0 when one is no whole number above 0 (told on the error output).
struct Sizes {
    int employees = 0;
    int rounds = 0;
};
inline Sizes sizeArguments(QStringList &args)
{
    const int employees = numberArgument(args, QStringLiteral("--employees"), 10000);
    const int rounds = numberArgument(args, QStringLiteral("--rounds"), 3);
    if (employees < 0 || rounds < 0) {
        fail(QStringLiteral("--employees and --rounds need a whole number above 0"));
        return {};
    }
    return {employees, rounds};
}

// The middle one of the times (the upper middle of an even number).
inline qint64 median(QList<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

// The database of a benchmark, its procedures registered and its migrations applied: with
// --data-dir where `existingAllowed`, that SQLite data folder as it stands; else an unused database
// (a SQLite one in `folder`, or the one --server names) filled with a demo hospital of `employees`,
// told on the standard output. Throws std::runtime_error saying what stops it.
inline std::unique_ptr<db::Db> openBenchDatabase(const QStringList &args, int employees, const QString &folder,
                                                 bool existingAllowed)
{
    const bool existing = args.contains(QStringLiteral("--data-dir"));
    if (existing && !existingAllowed)
        throw std::runtime_error("this benchmark fills an unused database: --data-dir is not taken");
    db::ConnectionSettings base;
    base.backend = db::Backend::SQLite;
    base.dataDir = folder;
    QString error;
    const auto settings = db::ConnectionSettings::fromArguments(args, base, &error);
    if (!settings)
        throw std::runtime_error(error.toStdString());
    std::unique_ptr<db::Db> d = db::openForThisThread(*settings);
    database::registerAll();
    database::prepareDatabases(*d);
    if (existing)
        return d;
    if (!database::isUnusedDatabase(*d))
        throw std::runtime_error("The database is in use: the benchmark only fills an unused one.");
    QElapsedTimer made;
    made.start();
    const database::DemoReport report = database::createDemoHospital(*d, employees);
    std::cout << "demo hospital: " << report.employees << " employees in " << made.elapsed() << " ms"
              << (d->isPostgres() ? " (PostgreSQL)" : " (SQLite, temporary folder)") << std::endl;
    return d;
}

// The session a benchmark works in: the user BENCH on `company` ('' on a site of one company), the
// site options and the company profile loaded, as the program's start loads them.
inline void startSession(db::Db &d, const QString &company = QString())
{
    gUserCode = QStringLiteral("BENCH");
    gCompanyCode = company;
    d.setContext({gUserCode, gCompanyCode});
    gPayrollSetup->PayrollSetup();
    gCompanySetup->RefreshCompany();
}

} // namespace bench
