/*
 * Builds the two-clerk fixture in layers, each usable alone: a migrated database with two
 * connections, then the names and one employee, then the program's session state set over both.
 */
#include "support/twoclerks.h"

#include "platform/db/db.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

#include <QDate>

std::unique_ptr<TestDatabase> openTwoClerks(std::unique_ptr<db::Db> &other)
{
    auto opened = std::make_unique<TestDatabase>(true);
    // Comes before the second connection opens: on the server, migrating may drop the database and
    // make it again, which would cut `other` off.
    opened->migrate();
    other = opened->connect();
    db::Db &d = opened->db();
    d.setContext({QStringLiteral("CLERKA"), QString()});
    other->setContext({QStringLiteral("CLERKB"), QString()});
    // An UPDATE without WHERE: it needs the row that migrating leaves, and with an empty table it
    // would set nothing and raise no error.
    d.execute("UPDATE tbcCompanySetup SET PayrollDate = ?, PayrollDate2 = ?, AttendanceDate = ?, IsFirstHalf = 1, "
              "IsSameHalf = 0, YearDays = 261, MonthDays = 22, DataEntryStatus = 0, DataProcessStatus = 0, "
              "AccumulationStatus = 0",
              {QDate(2008, 10, 15), QDate(2008, 10, 31), QDate(2008, 10, 15)});
    d.execute("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode) VALUES ('CLERKA', '*', '*'), "
              "('CLERKB', '*', '*')");
    return opened;
}

void nameTwoClerksAndAddEmployee(db::Db &d, const QString &empnum)
{
    d.execute("INSERT INTO password.tbPasswordMain (EmployeeID, Lastname, Firstname) VALUES ('CLERKA', 'REYES', "
              "'MARIA'), ('CLERKB', 'SANTOS', 'BEA')");
    d.execute("INSERT INTO tbcMaster (Empnum, Lastname, Firstname, MI, SortName, EmployeeStatusCode, MonthRate, "
              "SalarySchemeCode, ReportGroupCode, DepartmentCode, YearDays) VALUES (?, 'SANTOS', 'LEA', 'M', "
              "'SANTOS, LEA', '1', 22000, 'M', 'R', 'NUR', 0)",
              {empnum});
}

std::unique_ptr<TestDatabase> openTwoClerksAtWork(std::unique_ptr<db::Db> &other, const QString &empnum)
{
    resetSessionState();
    std::unique_ptr<TestDatabase> opened = openTwoClerks(other);
    nameTwoClerksAndAddEmployee(opened->db(), empnum);
    // Let go only after the rows above are written, so that the next reading finds them and not an
    // earlier test's figures.
    gCompanySetup.release();
    gPayrollSetup.release();
    db::installCalls(&opened->db());
    return opened;
}
