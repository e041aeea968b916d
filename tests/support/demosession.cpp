#include "support/demosession.h"

#include "database/schema/demodata.h"
#include "employees/clsemployeeprofile.h"
#include "payroll_run/payrollrunengine.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

std::unique_ptr<TestDatabase> openDemoSession(int employees, const QDate &today)
{
    resetSessionState();
    gUserCode = QStringLiteral("CLERK");
    gPayrollSetup.release();
    gCompanySetup.release();
    gEmployeeProfile.release();
    auto database = std::make_unique<TestDatabase>(true);
    database->migrate();
    database->db().setContext({QStringLiteral("CLERK"), QString()});
    database::createDemoHospital(database->db(), employees, today);
    gPayrollSetup->PayrollSetup();
    gCompanySetup->RefreshCompany();
    return database;
}

int processOpenHalf()
{
    PayrollRunEngine engine(RunSettings::fromSession(QString(), false));
    const int employees = engine.load();
    if (employees == 0)
        return 0;
    engine.begin();
    while (engine.step()) {
    }
    engine.finish();
    gCompanySetup->RefreshCompany();
    return employees;
}
