// What the bank files of the figures computed apart from the run cost (not a test): makes a demo
// hospital (10,000 employees unless --employees says otherwise) in a temporary folder, or in an
// unused PostgreSQL database given with --server, computes its 13th month, longevity pay and CBA
// retro pay for the open half, and times each bank file that pays them (the 13th month, the
// longevity, the CBA retro and the special payrolls of all codes): each file computes its figures
// again in a savepoint rolled back before it writes. For comparison it times the computation alone
// (the 13th month's one call, the longevity's and the retro's calls per employee) in a transaction
// rolled back, and a save of a setting of the company profile that reaches every employee's figure.
// Medians of --rounds runs (3 unless given).
//
//   paidfigures_bench [--employees N] [--rounds R] [--server postgresql://user@host:port/db]

#include "benchargs.h"
#include "core/dates.h"
#include "platform/db/db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <iostream>

using bench::fail;
using bench::median;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    bench::Arguments args(QStringLiteral("Times the bank files of the 13th month, the longevity pay, the CBA retro pay "
                                         "and the special payrolls against their computations, and saves of the "
                                         "company profile that reach every employee's figure."),
                          {bench::employeesOption(10000), bench::roundsOption(3), bench::serverOption()});
    if (const auto exit = args.parse(app.arguments()))
        return *exit;
    const int employees = args.number(QStringLiteral("--employees"), 10000);
    const int rounds = args.number(QStringLiteral("--rounds"), 3);
    QTemporaryDir temporary;
    try {
        std::unique_ptr<db::Db> d = bench::openBenchDatabase(args, employees, temporary.path(), false);
        d->setContext({QStringLiteral("BENCH"), QString()});

        // The open half's period; the retro over the month before it.
        const db::Rowset profile = d->query(QStringLiteral("SELECT Code, PayrollDate FROM tbcCompanySetup ORDER BY Code"), {},
                                            {db::col("Code"), db::col("PayrollDate", db::ColumnType::Date)});
        const QDate half = profile.date(0, 1);
        const QDate previous = half.addMonths(-1);
        const QString date = core::formatDate(half);
        {
            db::Transaction tx(*d);
            d->execute(QStringLiteral("UPDATE tbcCompanySetup SET ProcessBonus = 1, BonusCycle = 'A', BonusMonths = 1, "
                                      "BonusFirstDate = ?, BonusSecondDate = ?, RetroStart = ?, RetroEnd = ?, RetroApply = ?, "
                                      "RetroMonthly = 1000, RetroDaily = 0, RetroAsWhole = 0"),
                       {QDate(half.year(), 1, 1), half, QDate(previous.year(), previous.month(), 1),
                        core::monthEnd(previous), half});
            d->execute(QStringLiteral("UPDATE tbcMaster SET BankAccount = '1234567890' WHERE COALESCE(BankAccount, '') = ''"));
            // Everyone is paid each figure: ten years of service make the longevity's steps.
            d->execute(QStringLiteral("UPDATE tbcMaster SET Compute13thMonth = 1, ComputeLongevity = 1, LongevityDate = ?"),
                       {half.addYears(-10)});
            tx.commit();
        }
        const db::Rowset list = d->call(QStringLiteral("sp_GetProcessEmployees"), {QString(), QString()});
        const auto longevity = [&] {
            d->call(QStringLiteral("sp_ProcessLongevity_Initialize"), {date});
            for (int i = 0; i < list.size(); ++i)
                d->call(QStringLiteral("sp_ProcessLongevity"),
                        {list.text(i, QStringLiteral("EmpNum")), list.text(i, QStringLiteral("LinkNum")),
                         list.value(i, QStringLiteral("DateEmployed")), list.text(i, QStringLiteral("EmployeeStatusCode")),
                         list.text(i, QStringLiteral("ReportGroupCode")), list.value(i, QStringLiteral("LongevityDate")),
                         list.text(i, QStringLiteral("ComputeLongevity")), date});
            d->call(QStringLiteral("sp_ProcessLongevity_Finalize"), {date});
        };
        const auto retro = [&] {
            d->call(QStringLiteral("sp_ProcessRetro_Initialize"), {date});
            for (int i = 0; i < list.size(); ++i)
                d->call(QStringLiteral("sp_ProcessRetro"), {list.text(i, QStringLiteral("EmpNum")), date});
            d->call(QStringLiteral("sp_ProcessRetro_Finalize"), {date});
        };
        const auto thirteenth = [&] { d->call(QStringLiteral("sp_Process13thMonth"), {date}); };
        // Each in a transaction of its own, as the commands commit them; the retro first: its lines are
        // among what the 13th month reads.
        for (const auto &computation : {std::function<void()>(retro), std::function<void()>(longevity),
                                        std::function<void()>(thirteenth)}) {
            db::Transaction tx(*d);
            computation();
            tx.commit();
        }
        const db::Rowset paid = d->query(
            QStringLiteral("SELECT (SELECT COUNT(*) FROM tbpSpecialPayroll s JOIN tbcPayCodeRole r ON r.Code = s.Code AND "
                           "r.Role = 'THIRTEENTH'), (SELECT COUNT(*) FROM tbpLongevityPay), (SELECT COUNT(*) FROM "
                           "tbpSpecialPayroll s JOIN tbcPayCodeRole r ON r.Code = s.Code AND r.Role = 'RETRO_CBA')"),
            {}, {db::col("a", db::ColumnType::Integer), db::col("b", db::ColumnType::Integer), db::col("c", db::ColumnType::Integer)});
        std::cout << "rows computed: 13th month " << paid.integer(0, 0) << ", longevity " << paid.integer(0, 1)
                  << ", CBA retro " << paid.integer(0, 2) << std::endl;

        const auto timed = [&](const std::function<void()> &work, bool rolledBack) {
            QList<qint64> times;
            for (int r = 0; r < rounds; ++r) {
                QElapsedTimer t;
                t.start();
                db::Transaction tx(*d);
                work();
                if (rolledBack)
                    tx.rollback();
                else
                    tx.commit();
                times << t.elapsed();
            }
            return median(times);
        };
        db::Values file(30, QString());
        file[14] = date;
        file[15] = date;
        struct Case {
            const char *what;
            const char *procedure;
            std::function<void()> computation;
        };
        const Case cases[] = {{"13th month", "sp_Report_BankRemittanceBonus_Disk", thirteenth},
                              {"longevity", "sp_Report_BankRemittance_Longevity_Disk_New", longevity},
                              {"CBA retro", "sp_Report_BankRemittanceCBARetro_Disk", retro},
                              {"special payrolls", "sp_Report_BankRemittanceSpecial_Disk", [&] {
                                   thirteenth();
                                   retro();
                               }}};
        for (const Case &c : cases) {
            const qint64 fileMs = timed([&] { d->exec(QString::fromLatin1(c.procedure), file); }, false);
            const qint64 computeMs = timed(c.computation, true);
            const db::Rowset lines = d->query(QStringLiteral("SELECT COUNT(*) FROM tbcDiskTemp"), {},
                                              {db::col("n", db::ColumnType::Integer)});
            std::cout << c.what << " bank file: " << fileMs << " ms (" << std::max<qint64>(0, lines.integer(0, 0) - 1)
                      << " employees); the computation alone: " << computeMs << " ms" << std::endl;
        }
        // A save of the company profile that reaches every employee's figure: the save computes each
        // figure it reaches again, rolled back, and marks those whose figure moves. Each round saves
        // the setting changed, then as it was.
        struct Save {
            const char *what;
            const char *set;
        };
        const Save saves[] = {{"the retro's daily amount (the CBA retro)",
                               "RetroDaily = CASE WHEN RetroDaily = 0 THEN 50 ELSE 0 END"},
                              {"the retro's monthly amount (the CBA retro, everyone's moves)",
                               "RetroMonthly = CASE WHEN RetroMonthly = 1000 THEN 1200 ELSE 1000 END"},
                              {"the hours of a day (all three figures and the half)",
                               "DayHours = CASE WHEN DayHours = 8 THEN 7 ELSE 8 END"}};
        for (const Save &save : saves) {
            const auto once = [&] {
                d->execute(QStringLiteral("UPDATE tbcCompanySetup SET %1").arg(QString::fromLatin1(save.set)));
            };
            const qint64 changedMs = timed(once, false);
            const qint64 backMs = timed(once, false);
            const db::Rowset marks = d->query(QStringLiteral("SELECT COUNT(*) FROM tbhComputedPayStale"), {},
                                              {db::col("n", db::ColumnType::Integer)});
            std::cout << "save of " << save.what << ": " << changedMs << " ms, back " << backMs << " ms ("
                      << marks.integer(0, 0) << " marks)" << std::endl;
            d->execute(QStringLiteral("DELETE FROM tbhComputedPayStale"));
        }
    } catch (const std::exception &e) {
        return fail(QStringLiteral("benchmark failed: ") + QString::fromUtf8(e.what()));
    }
    return 0;
}
