/*
 * Adds named database calls to the registry for site options, timekeeping dates, menu and report
 * rights, employee lists, standing items and a payroll computation check. A call that needs one
 * fixed SQL text is registered as a statement. The others are lambdas that read their arguments by
 * position, run queries through the context and return a Rowset. Lists that depend on the company
 * take it from the call's context, not from an argument. One function at the end runs the group
 * functions, which stay private to this file.
 */
#include "database/procedures/subsystems.h"

#include "core/formats.h"
#include "database/procedures/period_support.h"
#include "platform/db/procedurecontext.h"

namespace database {

using namespace db;

namespace {

// Site options (tbcPayrollSetup). Keys are stored upper-case; a key argument is bound trimmed and
// upper-cased, so 'MenuPasswordStatus' finds its row.
void registerOptions(Registry &registry)
{
    // The query has no ORDER BY, so callers must look options up by Property and not rely on row
    // order.
    registry.addStatement({QStringLiteral("options.loadAll"), {}, {col("Property"), col("Value")}, "session"},
                          QStringLiteral("SELECT Property, Value FROM tbcPayrollSetup"));
    // An unknown property gives no row, which differs from a row holding an empty value.
    registry.addStatement({QStringLiteral("options.getValue"), {K("Property")}, {col("Value")}, "main_window"},
                          QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = ?"));

    // The value is stored as given; the change is written to the audit log (the menu locks are
    // security settings).
    registry.addProcedure({QStringLiteral("options.setValue"), {T("Value"), K("Property")}, {}, "main_window"},
                          [](ProcedureContext &c) {
                              // Positions follow the signature above: Value is 0 and Property is
                              // 1. Reordering the signature means changing these two indexes as
                              // well.
                              const QString value = c.text(0);
                              const QString property = c.text(1);
                              // The old value has to be read before the UPDATE, because the audit
                              // entry below shows it.
                              const Rowset old = c.query(QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = ?"),
                                                         {property}, {col("Value")});
                              // Only existing options can be changed. An unknown property ends
                              // here, with no row inserted and nothing audited.
                              if (old.isEmpty())
                                  return Rowset();
                              c.execute(QStringLiteral("UPDATE tbcPayrollSetup SET Value = ? WHERE Property = ?"),
                                        {value, property});
                              // Changing '0' to '1' is logged as "0 -> 1". Old and new are not
                              // compared, so saving an unchanged value is logged too.
                              period::audit(c, c.signature.name, QStringLiteral("Property=") + property,
                                            old.text(0, 0) + QStringLiteral(" -> ") + value);
                              return Rowset();
                          });
}

// The time-keeping period of the company of the call ('' on a single-company site).
void registerTimekeepingSettings(Registry &registry)
{
    // The company code is matched exactly here. An empty code finds the row stored with an empty
    // CompanyCode; it does not switch the filter off as it does in the employee lists below.
    registry.addProcedure({QStringLiteral("proc_TIMEKEEPING_Get_Settings"),
                           {},
                           {col("PayrollDate", ColumnType::Date), col("PeriodStart", ColumnType::Date),
                            col("PeriodEnd", ColumnType::Date), col("IsUploaded")},
                           "session"},
                          [](ProcedureContext &c) {
                              return c.query(QStringLiteral("SELECT PayrollDate, PeriodStart, PeriodEnd, IsUploaded "
                                                            "FROM tbcTimekeepingSettings WHERE CompanyCode = ?"),
                                             {period::companyOf(c)});
                          });
}

// Menu rights (tbcPayrollMenu, tbpPayrollUserSettings) and report-group scope (tbpPayrollUserRights).
void registerRights(Registry &registry)
{
    // Every menu key of the category, granted or not: Status '0' when the user has no row. The
    // rights editor reads the columns by position, the rights class reads Code and Status by name.
    registry.addProcedure(
        {QStringLiteral("sp_Payroll_GetUserSettings"),
         {K("UserID"), T("Category")},
         {col("Check"), col("UserID"), col("Code"), col("Caption"), col("SortOrder", ColumnType::Integer),
          col("Status")},
         "session"},
        [](ProcedureContext &c) {
            const QString user = c.text(0);
            // The user test sits in the ON clause on purpose. In the WHERE clause it would drop
            // the menu keys for which the user has no row, and COALESCE would have nothing to turn
            // into '0'.
            const Rowset keys = c.query(
                QStringLiteral("SELECT m.Code, m.Caption, m.SortOrder, COALESCE(s.Status, '0') "
                               "FROM tbcPayrollMenu m "
                               "LEFT JOIN tbpPayrollUserSettings s ON s.Code = m.Code AND s.UserID = ? "
                               "WHERE m.Category = ? ORDER BY m.SortOrder, m.Code"),
                {user, c.text(1)},
                {col("Code"), col("Caption"), col("SortOrder", ColumnType::Integer), col("Status")});
            Rowset result = c.result();
            // Each row is rebuilt in the order of the declared columns: an empty Check, the user,
            // then the four queried values. Since the editor reads by position, the two orders
            // must stay the same.
            for (const QVariantList &key : keys.rows())
                result.appendRow({QString(), user, key.at(0), key.at(1), key.at(2), key.at(3)});
            return result;
        });

    // Rows come back whatever their Status, so the caller has to test it.
    registry.addStatement({QStringLiteral("rights.userRows"),
                           {K("UserID")},
                           {col("UserID"), col("DeptCode"), col("ReportGroupCode"), col("Status")},
                           "session"},
                          QStringLiteral("SELECT UserID, DeptCode, ReportGroupCode, Status "
                                         "FROM tbpPayrollUserRights WHERE UserID = ?"));
    // The answer is the presence of a row: one row means yes, none means no. LIMIT 1 is there
    // because a user may hold both the exact group and '*'. The department of the rights row plays
    // no part.
    registry.addStatement({QStringLiteral("rights.canProcess"),
                           {K("UserID"), K("ReportGroupCode")},
                           {col("CanProcess", ColumnType::Integer)},
                           "session"},
                          QStringLiteral("SELECT 1 FROM tbpPayrollUserRights WHERE UserID = ? "
                                         "AND (ReportGroupCode = ? OR ReportGroupCode = '*') AND Status = '1' LIMIT 1"));
}

// The company filter of the employee lists: the call's company on a multi-company site, none on a
// single-company site (its employees may carry any company code).
QString companyFilter(const ProcedureContext &c)
{
    // Queries bind this value twice, as in (? = '' OR m.CompanyCode = ?). With 'A' the first test
    // fails and the code must equal 'A'; with '' the first test holds for every employee.
    return period::companyOf(c);
}

// The employee-number lists that the department and A-to-Z modes of the employee forms walk.
void registerEmployeeLists(Registry &registry)
{
    const QList<Column> empnum{col("Empnum")};

    // Department and report group must match within the same rights row: rows for D1/R1 and D2/R2
    // do not open D1/R2. EXISTS lists an employee once even when several rights rows match. The
    // bound values follow the question marks, so the user, second in the signature, comes last.
    registry.addProcedure(
        {QStringLiteral("sp_GetEmployeeByDepartment"), {K("DepartmentCode"), K("UserID")}, empnum, "session"},
        [](ProcedureContext &c) {
            // Active employees of the department within the user's scope (department and report group).
            return c.query(QStringLiteral(
                               "SELECT m.Empnum FROM tbcMaster m "
                               "JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode AND s.IsActive = 1 "
                               "WHERE m.DepartmentCode = ? AND (? = '' OR m.CompanyCode = ?) "
                               "AND EXISTS (SELECT 1 FROM tbpPayrollUserRights r WHERE r.UserID = ? AND r.Status = '1' "
                               "AND (r.DeptCode = m.DepartmentCode OR r.DeptCode = '*') "
                               "AND (r.ReportGroupCode = m.ReportGroupCode OR r.ReportGroupCode = '*')) "
                               "ORDER BY m.SortName, m.Empnum"),
                           {c.text(0), companyFilter(c), companyFilter(c), c.text(1)});
        });

    // The inner join also leaves out employees whose status code has no row in the status table.
    // Empnum settles the order among equal sort names.
    registry.addProcedure({QStringLiteral("sp_GetEmployeeByA2Z"), {}, empnum, "session"}, [](ProcedureContext &c) {
        return c.query(QStringLiteral("SELECT m.Empnum FROM tbcMaster m "
                                      "JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode AND s.IsActive = 1 "
                                      "WHERE (? = '' OR m.CompanyCode = ?) ORDER BY m.SortName, m.Empnum"),
                       {companyFilter(c), companyFilter(c)});
    });

    // Employees with year data in the tax year of the profile's AnnualYear, resigned ones included.
    auto taxList = [](ProcedureContext &c, const QString &department) {
        // The tax year comes from the company profile, not from today's date. The profile lookup
        // needs one specific company, hence resolveCompany, while the employee query below keeps
        // the plain filter.
        const Rowset profile = c.query(
            QStringLiteral("SELECT AnnualYear FROM tbcCompanySetup WHERE Code = ?"),
            {period::resolveCompany(c, companyFilter(c))}, {col("AnnualYear", ColumnType::Date)});
        const QDate annual = profile.isEmpty() ? QDate() : profile.date(0, 0);
        // A missing profile and an unusable date both end here with an empty list.
        if (!annual.isValid())
            return c.result();
        // Only the year of AnnualYear counts: 2023-06-30 gives 2023-01-01 to 2023-12-31, and
        // BETWEEN includes both ends.
        const QDate first(annual.year(), 1, 1);
        const QDate last(annual.year(), 12, 31);
        // There is no join on the employee status, which is what keeps resigned employees in.
        // EXISTS gives one row per employee even with several year rows in the range.
        return c.query(QStringLiteral("SELECT m.Empnum FROM tbcMaster m WHERE (? = '' OR m.DepartmentCode = ?) "
                                      "AND (? = '' OR m.CompanyCode = ?) AND EXISTS (SELECT 1 FROM tbpDataYear y "
                                      "WHERE y.Empnum = m.Empnum AND y.PeriodDate BETWEEN ? AND ?) "
                                      "ORDER BY m.SortName, m.Empnum"),
                       {department, department, companyFilter(c), companyFilter(c), first, last});
    };
    // The helper is captured by value because the registered lambda runs after this function has
    // returned; a reference would then dangle.
    registry.addProcedure({QStringLiteral("sp_GetEmployeeTaxByA2Z"), {}, empnum, "session"},
                          [taxList](ProcedureContext &c) { return taxList(c, QString()); });
    registry.addProcedure({QStringLiteral("sp_GetEmployeeTaxByDepartment"), {K("DepartmentCode")}, empnum, "session"},
                          [taxList](ProcedureContext &c) { return taxList(c, c.text(0)); });
}

// Standing items: whether deductions were made on an item, and a pay code's payment scheme.
void registerStandingItemChecks(Registry &registry)
{
    // A returned row means deductions were made on the item; no row means none, or that the
    // arguments match no item.
    registry.addProcedure({QStringLiteral("sp_Check_Amortization"), {K("Empnum"), K("Code"), T("SequenceNum")},
                           {col("SequenceNum")}, "session"},
                          [](ProcedureContext &c) {
                              const QString sequence = c.text(2).trimmed();
                              // Starts false for an empty text, since the loop below would not run
                              // and could not reject it.
                              bool numeric = !sequence.isEmpty();
                              for (QChar ch : sequence)
                                  numeric = numeric && ch.isDigit();
                              // Eighteen digits at most, 999999999999999999, always fit a qint64,
                              // so the conversion below cannot overflow. Signs, points and inner
                              // spaces have already failed the digit test.
                              if (!numeric || sequence.size() > 18)
                                  return c.result();
                              // Leading zeros vanish here: "007" looks up 7, and the query returns
                              // "7".
                              const qint64 seq = sequence.toLongLong();
                              // Number, employee and code must all match. Either an opening paid
                              // amount or one payment above zero is enough; payments of zero or
                              // less do not count.
                              return c.query(QStringLiteral(
                                                 "SELECT CAST(e.SequenceNum AS TEXT) FROM tbpEmployeeStore e "
                                                 "WHERE e.SequenceNum = ? AND e.Empnum = ? AND e.Code = ? AND "
                                                 "(e.OpeningPaid > 0 OR EXISTS (SELECT 1 FROM tbhStorePayment p "
                                                 "WHERE p.SequenceNum = e.SequenceNum AND p.Amount > 0))"),
                                             {seq, c.text(0), c.text(1)});
                          });
    // NULLIF turns an empty scheme into NULL and COALESCE turns NULL into 'B'. A code that is not
    // in the table gives no row, not 'B'.
    registry.addStatement({QStringLiteral("build.payScheme"), {K("Code")}, {col("PaymentScheme")}, "session"},
                          QStringLiteral("SELECT COALESCE(NULLIF(PayScheme, ''), 'B') FROM tbpBuildPayroll WHERE Code = ?"));
}

// The active employees of the call's company whose pay leaves out something it normally computes:
// a switch of the withholding tax, a government share or the 13th month that is off (0) or off for
// this date (2), or "Skip this date" on. By sort name.
void registerComputationStatus(Registry &registry)
{
    registry.addProcedure(
        {QStringLiteral("sp_CheckComputationStatus"),
         {},
         {col("Empnum"), col("Employee Name"), col("Computation Status")},
         "session"},
        [](ProcedureContext &c) {
            struct Switch {
                const char *column;
                const char *caption;
            };
            // This table drives the selected columns, the filter and the status text, so a new
            // switch needs only a line here and a column of that name in tbcMaster. Its order is
            // also the order of the captions in the status.
            static const Switch switches[] = {{"ComputeTax", "TAX"},
                                              {"ComputeSSS", "SSS"},
                                              {"ComputePHIC", "PHIC"},
                                              {"ComputePAGIBIG", "PAG-IBIG"},
                                              {"Compute13thMonth", "13TH MONTH"}};
            QStringList columns;
            QStringList anyOff;
            // These five columns take positions 0 to 4, and the switches are appended after them.
            // Adding a fixed column shifts the 5 used as offset below.
            QList<Column> read{col("Empnum"), col("Firstname"), col("Middlename"), col("Lastname"),
                               col("ComputeSkip", ColumnType::Integer)};
            for (const Switch &s : switches) {
                columns << QStringLiteral("m.%1").arg(QLatin1String(s.column));
                // Comparing with 1 catches both 0 and 2, the two values reported below.
                anyOff << QStringLiteral("m.%1 <> 1").arg(QLatin1String(s.column));
                read << col(s.column, ColumnType::Integer);
            }
            // Column names cannot be bound as parameters, so they are inserted as text from the
            // fixed table above, while the company is bound. The parentheses around the OR group
            // keep a switch that is off from bypassing the company and active-status conditions.
            const Rowset rows = c.query(
                QStringLiteral("SELECT m.Empnum, m.Firstname, m.Middlename, m.Lastname, m.ComputeSkip, %1 "
                               "FROM tbcMaster m JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode AND "
                               "s.IsActive = 1 WHERE (? = '' OR m.CompanyCode = ?) AND (m.ComputeSkip <> 0 "
                               "OR %2) ORDER BY m.SortName, m.Empnum")
                    .arg(columns.join(QStringLiteral(", ")), anyOff.join(QStringLiteral(" OR "))),
                {companyFilter(c), companyFilter(c)}, read);
            Rowset result = c.result();
            for (int i = 0; i < rows.size(); ++i) {
                QStringList status;
                for (int k = 0; k < static_cast<int>(std::size(switches)); ++k) {
                    // Switch k sits at column 5 + k, so ComputeSSS, at index 1, is read from
                    // column 6.
                    const qint64 value = rows.integer(i, 5 + k);
                    // A value of 1 adds nothing. ComputeTax 0, Compute13thMonth 2, the others 1
                    // and ComputeSkip 1 give "TAX OFF, 13TH MONTH OFF THIS DATE, SKIPPED".
                    if (value == 0)
                        status << QStringLiteral("%1 OFF").arg(QLatin1String(switches[k].caption));
                    else if (value == 2)
                        status << QStringLiteral("%1 OFF THIS DATE").arg(QLatin1String(switches[k].caption));
                }
                if (rows.integer(i, 4) != 0)
                    status << QStringLiteral("SKIPPED");
                // The middle name is cut to its first letter; an empty one stays empty. Trimming
                // removes outer blanks left when name parts are missing.
                result.appendRow({rows.text(i, 0),
                                  core::FormatPersonName(1, rows.text(i, 1), rows.text(i, 2).left(1), rows.text(i, 3))
                                      .trimmed(),
                                  status.join(QStringLiteral(", "))});
            }
            return result;
        });
}

} // namespace

// The only function here visible to other files. A new group function has to be called from this
// list, or its names are never registered. The groups do not use each other's registrations.
void registerSessionListProcedures(Registry &registry)
{
    registerOptions(registry);
    registerTimekeepingSettings(registry);
    registerRights(registry);
    registerEmployeeLists(registry);
    registerStandingItemChecks(registry);
    registerComputationStatus(registry);
}

} // namespace database
