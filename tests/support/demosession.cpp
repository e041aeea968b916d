/*
 * Gives tests a demo hospital with a clerk's session on it, and the actions on it that tests
 * share: running the open half and repeating day entries for another half. The first request for a
 * size and day builds the demo and keeps a pattern of it in a map that lives as long as the
 * application; each session, the first included, works on a copy. openDemoForWindows adds what
 * windows need on top of openDemoSession, while processOpenHalf relies on a session opened before
 * it.
 */
#include "support/demosession.h"

#include "database/procedures/registerall.h"
#include "database/schema/demodata.h"
#include "employees/clsemployeeprofile.h"
#include "payroll_run/payrollrunengine.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/windowsinview.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/sessionstate.h"

#include <QCoreApplication>

#include <map>
#include <utility>

namespace {

// The demo hospitals a test program made, by size and day: each later session of the same demo
// starts from a copy of the first, untouched one (making the demo costs more than most tests).
using DemoKey = std::pair<int, qint64>;
std::map<DemoKey, std::unique_ptr<TestDatabase>> &demoPatterns()
{
    static std::map<DemoKey, std::unique_ptr<TestDatabase>> patterns;
    return patterns;
}

// Runs as a Qt post routine when the application object is destroyed, so the pattern databases are
// released then and not during static destruction.
void dropDemoPatterns()
{
    demoPatterns().clear();
}

} // namespace

std::unique_ptr<TestDatabase> openDemoSession(int employees, const QDate &today)
{
    resetSessionState();
    gUserCode = QStringLiteral("CLERK");
    gPayrollSetup.release();
    gCompanySetup.release();
    gEmployeeProfile.release();
    auto &patterns = demoPatterns();
    // The Julian day turns the date into a plain integer, which with the size gives the map an
    // ordered key.
    const DemoKey key{employees, today.toJulianDay()};
    auto found = patterns.find(key);
    if (found == patterns.end()) {
        auto made = std::make_unique<TestDatabase>(true);
        made->migrate();
        made->db().setContext({QStringLiteral("CLERK"), QString()});
        database::createDemoHospital(made->db(), employees, today);
        // Tested before the emplace, while the map is still empty, so the clean-up is registered
        // with the first pattern and not again for later ones.
        if (patterns.empty())
            qAddPostRoutine(dropDemoPatterns);
        // The map keeps a copy, and the database just made goes at the end of this block.
        found = patterns.emplace(key, TestDatabase::copyOf(*made)).first;
    }
    // The test writes to its own copy, so the pattern stays as it was for the next session.
    std::unique_ptr<TestDatabase> database = TestDatabase::copyOf(*found->second);
    // The copy is a database object of its own and gets the clerk's context as the one made above
    // did.
    database->db().setContext({QStringLiteral("CLERK"), QString()});
    gPayrollSetup->PayrollSetup();
    gCompanySetup->RefreshCompany();
    return database;
}

int processOpenHalf()
{
    PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
    const int employees = engine.load();
    // With nobody to process, the engine is neither begun nor finished and the profile is not
    // reloaded.
    if (employees == 0)
        return 0;
    engine.begin();
    while (engine.step()) {
    }
    engine.finish();
    gCompanySetup->RefreshCompany();
    return employees;
}

void enterDailyPaidDays(db::Db &db, const QDate &from, const QDate &half, bool casuals)
{
    // The same list builds the INSERT columns and, prefixed with b., the SELECT columns, so the
    // two cannot get out of step when a name is added.
    const QStringList names{QStringLiteral("Source"), QStringLiteral("RowNum"), QStringLiteral("Flag"),
                            QStringLiteral("EncodedBy"), QStringLiteral("Code"), QStringLiteral("DepartmentCode"),
                            QStringLiteral("Rate"), QStringLiteral("AmountDay"), QStringLiteral("AmountHour"),
                            QStringLiteral("AmountMinutes"), QStringLiteral("Amount")};
    QStringList sourceNames;
    for (const QString &name : names)
        sourceNames << QStringLiteral("b.") + name;
    // The placeholders take half for both dates of the new row, from for the rows to copy, and
    // half again for the rows already there. An entry is skipped when the employee already has the
    // same code and source in half, whatever its department or amount. Without casuals, employee
    // numbers beginning with C are left out.
    db.execute(QStringLiteral("INSERT INTO tbpWorkpay_Buffer (Empnum, PayrollDate, ApplicablePayrollDate, %1) SELECT "
                              "b.Empnum, ?, ?, %2 FROM tbpWorkpay_Buffer b JOIN tbcMaster m ON m.Empnum = b.Empnum "
                              "WHERE m.SalarySchemeCode = 'D'%3 AND b.Source IN ('E', 'S') AND b.PayrollDate = ? AND NOT "
                              "EXISTS (SELECT 1 FROM tbpWorkpay_Buffer x WHERE x.Empnum = b.Empnum AND x.PayrollDate = ? "
                              "AND x.Code = b.Code AND x.Source = b.Source)")
                   .arg(names.join(QStringLiteral(", ")), sourceNames.join(QStringLiteral(", ")),
                        casuals ? QString() : QStringLiteral(" AND b.Empnum NOT LIKE 'C%'")),
               {half, half, from, half});
}

std::unique_ptr<TestDatabase> openDemoForWindows(int employees, const QDate &today, QString &employee)
{
    ui::installWindowsInView();
    database::registerAll();
    std::unique_ptr<TestDatabase> opened = openDemoSession(employees, today);
    // Must follow openDemoSession, which resets the session and sets gUserCode.
    gUserName = gUserCode;
    // MIN picks the same employee each time for the same demo data, so tests can rely on it.
    employee = opened->db()
                   .query(QStringLiteral("SELECT MIN(Empnum) FROM tbcMaster WHERE Empnum NOT LIKE 'C%'"), {}, {db::col("e")})
                   .text(0, 0);
    gPayrollBuild = std::make_unique<clsPayrollBuild>();
    return opened;
}
