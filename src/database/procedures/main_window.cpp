#include "database/procedures/subsystems.h"

#include "database/procedures/period_support.h"

#include "core/flags.h"
#include "core/formats.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/login/passwordhash.h"

#include <QHash>

#include <algorithm>

namespace database {

using namespace db;

namespace {

// Who a security change is written down for: the user the caller names, else the user of the call.
QString actingUser(const ProcedureContext &c, int userArgument)
{
    const QString named = c.text(userArgument);
    return named.isEmpty() ? c.context.userCode : named;
}

// The audit row of a security change, written down for `user`.
void audit(const ProcedureContext &c, const QString &user, const QString &keyText, const QString &detail)
{
    period::audit(c, c.signature.name, keyText, detail, user);
}

// The two password locks (rows of tbcPayrollSetup) and the menu password (tbcsecuritypassword).
void registerPasswords(Registry &registry)
{
    // LockId ' ' is the lock of the payroll run, '1' the menu lock. TargetState '1' or '0' sets the
    // lock; '' switches it over. A missing row is refused (nothing would change).
    registry.addProcedure(
        {QStringLiteral("PAYROLL_SAVE_MENUSTATUS"),
         {T("LockId"), K("UserID"), opt(T("TargetState"), QString())},
         {},
         "main_window"},
        [](ProcedureContext &c) {
            const QString lock = c.text(0).trimmed();
            QString property;
            if (lock.isEmpty())
                property = QStringLiteral("ENABLEPROCESSPAYROLLPASSWORD");
            else if (lock == u"1")
                property = QStringLiteral("MENUPASSWORDSTATUS");
            else
                c.refuse(QStringLiteral("There is no password lock '%1'.").arg(lock), QString());
            const Rowset old = c.query(QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = ?"),
                                       {property}, {col("Value")});
            if (old.isEmpty())
                c.refuse(QStringLiteral("The setting %1 was not found; the lock was not changed.").arg(property),
                         QString());
            const QString oldValue = old.text(0, 0);
            const QString target = c.text(2).trimmed();
            QString newValue;
            if (target.isEmpty())
                newValue = core::flagNumberEquals(oldValue, 1) ? QStringLiteral("0") : QStringLiteral("1");
            else if (target == u"0" || target == u"1")
                newValue = target;
            else
                c.refuse(QStringLiteral("A lock is set to 1 (on) or 0 (off), not '%1'.").arg(target), QString());
            // A lock is opened with the menu password: locking the menu while none is stored would
            // keep its commands from every clerk without full rights for good.
            if (property == u"MENUPASSWORDSTATUS" && newValue == u"1"
                && c.query(QStringLiteral("SELECT value FROM tbcsecuritypassword WHERE property = 'MENUPASSWORD' "
                                          "AND TRIM(value) <> ''"),
                           {}, {col("value")})
                       .isEmpty())
                c.refuse(QStringLiteral("No menu password is set, so the menu cannot be locked: its locked commands "
                                        "would ask for a password that nobody could give."),
                         QString());
            c.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?"), {newValue, property});
            audit(c, actingUser(c, 1), QStringLiteral("Property=") + property, oldValue + QStringLiteral(" -> ") + newValue);
            return Rowset();
        });

    // The new menu password is kept only as its Argon2id hash. A blank password, or one with blanks
    // around it (the gate trims what is typed, so it could never be given), is refused.
    registry.addProcedure(
        {QStringLiteral("SHAREDSP_SAVE_NEWMENUPASSWORD"), {T("NewPassword"), T("Mode"), K("UserID")}, {}, "main_window"},
        [](ProcedureContext &c) {
            QString password = c.text(0);
            if (password.trimmed().isEmpty())
                c.refuse(QStringLiteral("Please Enter New Password"), QString());
            if (password.trimmed() != password) {
                login::wipe(password);
                c.refuse(QStringLiteral("The new password cannot begin or end with a blank."), QString());
            }
            const QString hash = login::hashPassword(password);
            login::wipe(password);
            const QString user = actingUser(c, 2);
            c.execute(QStringLiteral("INSERT INTO tbcsecuritypassword (property, value, UpdatedBy, UpdatedAt) "
                                     "VALUES ('MENUPASSWORD', ?, ?, CURRENT_TIMESTAMP) ON CONFLICT (property) DO UPDATE "
                                     "SET value = excluded.value, UpdatedBy = excluded.UpdatedBy, "
                                     "UpdatedAt = excluded.UpdatedAt"),
                      {hash, user});
            audit(c, user, QStringLiteral("Property=MENUPASSWORD"), QStringLiteral("menu password changed"));
            return Rowset();
        });

    registry.addStatement({QStringLiteral("menuPassword.get"), {}, {col("value")}, "main_window"},
                          QStringLiteral("SELECT value FROM tbcsecuritypassword WHERE property = 'MENUPASSWORD'"));

    // After a right password: a stored value that is not a current Argon2id hash (an old plain or
    // scrambled value, or a hash of older limits) is replaced by the hash of that password. The
    // value is replaced only while it is still the one that was checked.
    registry.addProcedure(
        {QStringLiteral("menuPassword.rehash"), {T("Password"), T("CheckedValue")}, {}, "main_window"},
        [](ProcedureContext &c) {
            QString password = c.text(0);
            const QString hash = login::hashPassword(password);
            login::wipe(password);
            const int changed = c.execute(QStringLiteral("UPDATE tbcsecuritypassword SET value = ?, "
                                                         "UpdatedAt = CURRENT_TIMESTAMP "
                                                         "WHERE property = 'MENUPASSWORD' AND value = ?"),
                                          {hash, c.text(1)});
            if (changed > 0)
                audit(c, c.context.userCode, QStringLiteral("Property=MENUPASSWORD"),
                      QStringLiteral("old menu password replaced by its hash"));
            return Rowset();
        });
}

// The users of the login database for the rights editor. Mode '2': the payroll users (department
// '30' payroll or '00' all systems); any other mode: every active user. SearchText matches the
// beginning of the last name, letter case ignored. Ordered by name.
void registerUserSearch(Registry &registry)
{
    registry.addProcedure(
        {QStringLiteral("spSearch_Users"),
         {opt(T("SearchText"), QString()), opt(T("Mode"), QStringLiteral("2"))},
         {col("EmployeeID"), col("Lastname"), col("Firstname"), col("Middlename"), col("DepartmentID"), col("Rights")},
         "main_window"},
        [](ProcedureContext &c) {
            const bool payrollOnly = c.text(1).trimmed() == u"2";
            const Rowset users = c.query(
                QStringLiteral("SELECT EmployeeID, Lastname, Firstname, Middlename, DepartmentID, "
                               "Right_Code1 || Right_Code2 FROM password.tbPasswordMain WHERE IsActive = 1 "
                               "AND (? = 0 OR DepartmentID IN ('30', '00'))"),
                {payrollOnly ? 1 : 0},
                {col("EmployeeID"), col("Lastname"), col("Firstname"), col("Middlename"), col("DepartmentID"),
                 col("Rights")});
            const QString search = c.text(0).trimmed().toUpper();
            QList<QVariantList> rows;
            for (const QVariantList &row : users.rows()) {
                if (search.isEmpty() || row.at(1).toString().toUpper().startsWith(search))
                    rows.append(row);
            }
            auto sortKey = [](const QVariantList &row) {
                return (row.at(1).toString() + QStringLiteral(", ") + row.at(2).toString() + QLatin1Char(' ')
                        + row.at(3).toString())
                           .toUpper()
                       + QLatin1Char('\n') + row.at(0).toString();
            };
            std::stable_sort(rows.begin(), rows.end(),
                             [&](const QVariantList &a, const QVariantList &b) { return sortKey(a) < sortKey(b); });
            Rowset result = c.result();
            for (QVariantList &row : rows)
                result.appendRow(std::move(row));
            return result;
        });
}

// What the rights editor writes: menu rights, scope rows and payslip-file rights. The editor runs
// its whole save in one transaction.
void registerRightsWrites(Registry &registry)
{
    // Status '1' allows; anything else is stored as '0'. A change is written to the audit log.
    registry.addProcedure(
        {QStringLiteral("sp_Payroll_SaveUserSettings"), {K("UserID"), T("Code"), T("Status")}, {}, "main_window"},
        [](ProcedureContext &c) {
            const QString user = c.text(0);
            const QString code = c.text(1);
            const QString status = core::flagIsOne(c.text(2)) ? QStringLiteral("1") : QStringLiteral("0");
            if (user.isEmpty())
                c.refuse(QStringLiteral("Please choose a user first."), QString());
            const Rowset old = c.query(
                QStringLiteral("SELECT Status FROM tbpPayrollUserSettings WHERE UserID = ? AND Code = ?"),
                {user, code}, {col("Status")});
            c.execute(QStringLiteral("INSERT INTO tbpPayrollUserSettings (UserID, Code, Status, UpdatedBy, UpdatedAt) "
                                     "VALUES (?, ?, ?, ?, CURRENT_TIMESTAMP) ON CONFLICT (UserID, Code) DO UPDATE "
                                     "SET Status = excluded.Status, UpdatedBy = excluded.UpdatedBy, "
                                     "UpdatedAt = excluded.UpdatedAt"),
                      {user, code, status, core::codeKey(c.context.userCode)});
            const QString before = old.isEmpty() ? QStringLiteral("none") : old.text(0, 0);
            if (before != status)
                audit(c, c.context.userCode, QStringLiteral("UserID=%1;Code=%2").arg(user, code),
                      before + QStringLiteral(" -> ") + status);
            return Rowset();
        });

    registry.addProcedure(
        {QStringLiteral("sp_Payroll_GetUserRights"),
         {K("UserID")},
         {col("Empnum"), col("DeptCode"), col("Department"), col("RepGroup"), col("Report Group"), col("Status")},
         "main_window"},
        [](ProcedureContext &c) {
            return c.query(QStringLiteral(
                               "SELECT r.UserID, r.DeptCode, "
                               "CASE WHEN r.DeptCode = '*' THEN 'ALL DEPTS.' ELSE COALESCE(d.Description, '') END, "
                               "r.ReportGroupCode, "
                               "CASE WHEN r.ReportGroupCode = '*' THEN 'ALL GROUPS' ELSE COALESCE(g.Description, '') END, "
                               "r.Status FROM tbpPayrollUserRights r "
                               "LEFT JOIN tbcDepartment d ON d.Code = r.DeptCode "
                               "LEFT JOIN tbcReportGroup g ON g.Code = r.ReportGroupCode "
                               "WHERE r.UserID = ? ORDER BY r.DeptCode, r.ReportGroupCode"),
                           {c.text(0)});
        });

    // One scope row; the caller has deleted the user's rows first, in the same transaction.
    registry.addProcedure(
        {QStringLiteral("sp_Payroll_SaveUserRights"), {K("UserID"), K("DeptCode"), K("ReportGroupCode"), T("Status")},
         {}, "main_window"},
        [](ProcedureContext &c) {
            const QString status = core::flagIsOne(c.text(3)) ? QStringLiteral("1") : QStringLiteral("0");
            if (c.text(0).isEmpty() || c.text(1).isEmpty() || c.text(2).isEmpty())
                c.refuse(QStringLiteral("A scope row needs a user, a department and a report group."), QString());
            c.execute(QStringLiteral("INSERT INTO tbpPayrollUserRights (UserID, DeptCode, ReportGroupCode, Status) "
                                     "VALUES (?, ?, ?, ?) ON CONFLICT (UserID, DeptCode, ReportGroupCode) "
                                     "DO UPDATE SET Status = excluded.Status"),
                      {c.text(0), c.text(1), c.text(2), status});
            audit(c, c.context.userCode,
                  QStringLiteral("UserID=%1;DeptCode=%2;ReportGroupCode=%3").arg(c.text(0), c.text(1), c.text(2)),
                  QStringLiteral("scope row saved, status ") + status);
            return Rowset();
        });

    registry.addStatement({QStringLiteral("rights.deleteUser"), {K("UserID")}, {}, "main_window"},
                          QStringLiteral("DELETE FROM tbpPayrollUserRights WHERE UserID = ?"));

    registry.addStatement({QStringLiteral("payslipRights.ofUser"),
                           {K("Empnum")},
                           {col("Empnum"), col("DepartmentCode"), col("ReportGroupCode"), col("PayslipFile")},
                           "main_window"},
                          QStringLiteral("SELECT Empnum, DepartmentCode, ReportGroupCode, PayslipFile "
                                         "FROM tbcPayslipFileRights WHERE Empnum = ?"));
    registry.addStatement(
        {QStringLiteral("payslipRights.ofScope"),
         {K("Empnum"), K("ReportGroupCode"), K("DepartmentCode")},
         {col("Empnum"), col("DepartmentCode"), col("ReportGroupCode"), col("PayslipFile"), col("Description")},
         "main_window"},
        QStringLiteral("SELECT a.Empnum, a.DepartmentCode, a.ReportGroupCode, a.PayslipFile, COALESCE(b.Description, '') "
                       "FROM tbcPayslipFileRights a LEFT JOIN tbpBuildPayroll b ON b.Code = a.PayslipFile "
                       "WHERE a.Empnum = ? AND a.ReportGroupCode = ? AND a.DepartmentCode = ? ORDER BY a.PayslipFile"));
    registry.addStatement({QStringLiteral("payslipRights.deleteScope"),
                           {K("Empnum"), K("DepartmentCode"), K("ReportGroupCode")},
                           {},
                           "main_window"},
                          QStringLiteral("DELETE FROM tbcPayslipFileRights WHERE Empnum = ? AND DepartmentCode = ? "
                                         "AND ReportGroupCode = ?"));
    registry.addStatement({QStringLiteral("payslipRights.insert"),
                           {K("Empnum"), K("DepartmentCode"), K("ReportGroupCode"), K("PayslipFile")},
                           {},
                           "main_window"},
                          QStringLiteral("INSERT INTO tbcPayslipFileRights (Empnum, DepartmentCode, ReportGroupCode, "
                                         "PayslipFile) VALUES (?, ?, ?, ?) ON CONFLICT DO NOTHING"));
}

// The period commands' reads and writes outside the period procedures.
void registerPeriodCommandCalls(Registry &registry)
{
    // Whether a payroll date has processed lines (the process-payroll password asks only then).
    registry.addStatement({QStringLiteral("datamonth.anyForDate"), {D("PayrollDate")}, {col("Found", ColumnType::Integer)},
                           "main_window"},
                          QStringLiteral("SELECT 1 FROM tbpDataMonth WHERE PayrollDate = ? LIMIT 1"));

    // The time-keeping period of the company of the call ('' on a single-company site): its dates and
    // whether its data is uploaded to the payroll ('Y' or 'N').
    registry.addProcedure(
        {QStringLiteral("proc_TIMEKEEPING_Save_Settings"),
         {D("PayrollDate"), D("PeriodStart"), D("PeriodEnd"), T("IsUploaded")},
         {},
         "main_window"},
        [](ProcedureContext &c) {
            const QString uploaded = c.text(3).trimmed().toUpper();
            if (uploaded != u"Y" && uploaded != u"N")
                throw DbError("proc_TIMEKEEPING_Save_Settings: argument 4 (IsUploaded) must be Y or N: '"
                              + c.text(3).toStdString() + "'");
            const QString company = period::companyOf(c);
            c.execute(QStringLiteral("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, "
                                     "IsUploaded, UpdatedBy, UpdatedAt) VALUES (?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP) "
                                     "ON CONFLICT (CompanyCode) DO UPDATE SET PayrollDate = excluded.PayrollDate, "
                                     "PeriodStart = excluded.PeriodStart, PeriodEnd = excluded.PeriodEnd, "
                                     "IsUploaded = excluded.IsUploaded, UpdatedBy = excluded.UpdatedBy, "
                                     "UpdatedAt = excluded.UpdatedAt"),
                      {company, c.value(0), c.value(1), c.value(2), uploaded, core::codeKey(c.context.userCode)});
            return Rowset();
        });

    // The salary deductions of a payroll date handed to the receivables system: one upload row per
    // account row of tbhSalaryDeduction (same key: employee, HospNum, IDNum, RefNum; two receivables
    // may share an AccountNum), with the part of the amount to deduct that the payroll actually
    // collected (the employee's RECEIVABLES lines of the date in the year data, spread over the
    // accounts oldest discharge first, as the amounts to deduct were). The local mirror of the
    // balances goes down by what is handed over. A repeated upload replaces the date's rows and gives
    // each row's amount back to its own receivable first, so it never counts twice.
    registry.addProcedure(
        {QStringLiteral("sp_LoadSalaryDeductionToTOVIK"), {D("PayrollDate"), K("UserID")}, {}, "main_window"},
        [](ProcedureContext &c) {
            const QDate date = c.date(0);
            if (!date.isValid())
                c.refuse(QStringLiteral("Invalid payroll date: %1.").arg(c.text(0)), QStringLiteral("Message"));
            const QString user = c.text(1).isEmpty() ? core::codeKey(c.context.userCode) : c.text(1);
            const QString company = period::companyOf(c);
            const QString ofCompany = period::employeeClause(company, QStringLiteral("Empnum"));
            Values dateAndCompany{date};
            period::bindCompany(dateAndCompany, company);
            // The balances are read, changed here and written back: one upload at a time.
            period::lockCompany(c, period::resolveCompany(c, company), QStringLiteral("Message"));

            // Moves the balance of the receivable of an account row (Empnum, HospNum, IDNum, RefNum,
            // AccountNum) by `change`, in decimal, once: a receivable kept as several item rows has
            // the amount spread over them in their order, each row lowered at most to zero (what is
            // left goes on the last row); an amount given back goes on the first row.
            const auto moveBalance = [&c](const Values &account, const core::Decimal &change) {
                const Rowset rows = c.query(QStringLiteral("SELECT ReceivableId, Balance FROM tbpHospitalReceivable WHERE "
                                                           "Empnum = ? AND HospNum = ? AND IDNum = ? AND RefNum = ? AND "
                                                           "AccountNum = ? ORDER BY ReceivableId"),
                                            account,
                                            {col("ReceivableId", ColumnType::Integer), col("Balance", ColumnType::Numeric)});
                core::Decimal rest = change;
                for (int i = 0; i < rows.size() && rest != core::Decimal(); ++i) {
                    const core::Decimal balance = rows.amount(i, 1);
                    core::Decimal part = rest;
                    const bool last = i == rows.size() - 1;
                    if (rest < core::Decimal() && !last) {
                        const core::Decimal room = balance > core::Decimal() ? balance : core::Decimal();
                        part = -rest > room ? -room : rest;
                    }
                    if (part == core::Decimal())
                        continue;
                    rest -= part;
                    c.execute(QStringLiteral("UPDATE tbpHospitalReceivable SET Balance = ? WHERE ReceivableId = ?"),
                              {QVariant::fromValue(balance + part), rows.integer(i, 0)});
                }
            };

            const QList<Column> accountColumns{col("Empnum"), col("HospNum"), col("IDNum"), col("RefNum"), col("AccountNum"),
                                               col("Amount", ColumnType::Numeric)};
            const Rowset previous = c.query(QStringLiteral("SELECT Empnum, HospNum, IDNum, RefNum, AccountNum, Amount FROM "
                                                           "tbhSalaryDeductionUpload WHERE PayrollDate = ?%1 ORDER BY UploadId")
                                                .arg(ofCompany),
                                            dateAndCompany, accountColumns);
            for (int i = 0; i < previous.size(); ++i)
                moveBalance({previous.text(i, 0), previous.text(i, 1), previous.text(i, 2), previous.text(i, 3),
                             previous.text(i, 4)},
                            previous.amount(i, 5));
            c.execute(QStringLiteral("DELETE FROM tbhSalaryDeductionUpload WHERE PayrollDate = ?%1").arg(ofCompany),
                      dateAndCompany);

            const Rowset collected = c.query(
                QStringLiteral("SELECT Empnum, SUM(Amount) FROM tbpDataYear WHERE PayrollDate = ? AND Active = 1 AND Code IN "
                               "(SELECT Code FROM tbcPayCodeRole WHERE Role = 'RECEIVABLES')%1 GROUP BY Empnum")
                    .arg(ofCompany),
                dateAndCompany, {col("Empnum"), col("Amount", ColumnType::Numeric)});
            QHash<QString, core::Decimal> left;
            for (int i = 0; i < collected.size(); ++i)
                left.insert(collected.text(i, 0), collected.amount(i, 1));

            const Rowset accounts = c.query(
                QStringLiteral("SELECT EmpNum, HospNum, IDNum, RefNum, AccountNum, AmountToDeduct FROM tbhSalaryDeduction "
                               "WHERE PayrollDate = ?%1 ORDER BY EmpNum, CASE WHEN DcrDate IS NULL THEN 1 ELSE 0 END, "
                               "DcrDate, DeductionId")
                    .arg(period::employeeClause(company, QStringLiteral("EmpNum"))),
                dateAndCompany, accountColumns);
            for (int i = 0; i < accounts.size(); ++i) {
                const QString empnum = accounts.text(i, 0);
                core::Decimal &rest = left[empnum];
                const core::Decimal toDeduct = accounts.amount(i, 5);
                const core::Decimal amount = toDeduct < rest ? toDeduct : rest;
                if (amount <= core::Decimal())
                    continue;
                rest -= amount;
                const Values account{empnum, accounts.text(i, 1), accounts.text(i, 2), accounts.text(i, 3),
                                     accounts.text(i, 4)};
                c.execute(QStringLiteral("INSERT INTO tbhSalaryDeductionUpload (PayrollDate, Empnum, HospNum, IDNum, RefNum, "
                                         "AccountNum, Amount, UploadedBy, UploadedAt) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                         "CURRENT_TIMESTAMP)"),
                          Values{date} + account + Values{QVariant::fromValue(amount), user});
                moveBalance(account, -amount);
            }
            audit(c, c.context.userCode, QStringLiteral("PayrollDate=") + date.toString(Qt::ISODate),
                  QStringLiteral("accounts=%1").arg(accounts.size()));
            return Rowset();
        });
}

} // namespace

void registerMainWindowProcedures(Registry &registry)
{
    registerPasswords(registry);
    registerUserSearch(registry);
    registerRightsWrites(registry);
    registerPeriodCommandCalls(registry);
}

} // namespace database
