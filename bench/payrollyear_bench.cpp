// A payroll year on a site's own data, by hand (not a test): takes the data folder (--data-dir) or
// the PostgreSQL database (--server) as it stands and, N times (--halves, 24 unless told), runs the
// open half as the menu commands do: its data marked entered when it is not, the regular run through
// the run engine (and the 13th month in the bonus half), the accumulation, and the move to the next
// half (after December's second half, the year end), except after the last half. One line per half:
//
//   <payroll date yyyy-MM-dd>: <n> employees, run <ms> ms, accumulate <ms> ms
//
// The result stays in the database. The first refusal ends the program with its message and exit 1.
// On a multi-company site --company names the company run.
//
//   payrollyear_bench (--data-dir DIR | --server postgresql://user@host/db) [--halves N] [--company CODE]

#include "database/procedures/registerall.h"
#include "payroll_run/payrollhalf.h"
#include "platform/db/calls.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

#include <QApplication>

#include <iostream>

namespace {

int fail(const QString &text)
{
    std::cerr << text.toStdString() << std::endl;
    return 1;
}

// The value of `name` taken out of `args`; `fallback` when it is not there. False when the name has
// no value after it.
bool takeOption(QStringList &args, const QString &name, QString &value)
{
    const qsizetype at = args.indexOf(name);
    if (at < 0)
        return true;
    if (at + 1 >= args.size())
        return false;
    value = args.at(at + 1);
    args.remove(at, 2);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments();
    QString halvesText = QStringLiteral("24");
    QString company;
    if (!takeOption(args, QStringLiteral("--halves"), halvesText))
        return fail(QStringLiteral("--halves needs a number"));
    if (!takeOption(args, QStringLiteral("--company"), company))
        return fail(QStringLiteral("--company needs a company code"));
    bool ok = false;
    const int halves = halvesText.toInt(&ok);
    if (!ok || halves < 1)
        return fail(QStringLiteral("--halves needs a whole number of at least 1: ") + halvesText);
    if (!args.contains(QStringLiteral("--data-dir")) && !args.contains(QStringLiteral("--server")))
        return fail(QStringLiteral("Name the data: --data-dir DIR or --server URL."));
    QString error;
    const auto settings = db::ConnectionSettings::fromArguments(args, db::ConnectionSettings{}, &error);
    if (!settings)
        return fail(error);

    try {
        std::unique_ptr<db::Db> d = db::openForThisThread(*settings);
        database::registerAll();
        gUserCode = QStringLiteral("BENCH");
        gCompanyCode = company;
        d->setContext({gUserCode, gCompanyCode});
        gPayrollSetup->PayrollSetup();
        gCompanySetup->RefreshCompany();
        if (isMultipleCompanySite() && company.isEmpty())
            return fail(QStringLiteral("This is a multi-company site: name the company with --company CODE."));
        for (int half = 1; half <= halves; ++half) {
            const HalfTimes times = RunActiveHalf();
            std::cout << times.payrollDate.toString(QStringLiteral("yyyy-MM-dd")).toStdString() << ": "
                      << times.employees << " employees, run " << times.runMs << " ms, accumulate "
                      << times.accumulateMs << " ms" << std::endl;
            if (half < halves)
                MoveToNextHalf();
        }
    } catch (const db::Refusal &refusal) {
        return fail(refusal.title().isEmpty() ? refusal.text() : refusal.title() + QStringLiteral(": ") + refusal.text());
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return 0;
}
