// The reads of the batch entries of standing items: the entries of one code that the tabular sheet
// lists, the employees of a scope that the batch entry gives one amount, the paid-to-date and start
// dates of a code's entries, and the lock state of a payslip file.

#include "database/procedures/subsystems.h"

#include "database/procedures/period_support.h"
#include "platform/db/procedurecontext.h"

namespace database {

using namespace db;

namespace {

const char *const kBatchOwner = "recurring_items";

// One row per store entry of the code that is still in force on the applicable date (not ended
// before it, or a balance still left to collect; later starts included, so an entry just typed for
// a later period is listed again after its save), and every entry put in for the input payroll
// date; for the employees in the user's scope, by name. The last column is the entry's version,
// which the sheet claims when it writes the row back.
Rowset deductionStore(ProcedureContext &c)
{
    const QString code = c.text(0);
    const QDate applicable = c.date(1);
    const QDate input = c.date(2);
    QString user = c.text(3).trimmed();
    if (user.isEmpty())
        user = period::userOf(c);
    const QString company = period::companyOf(c);

    QString when = QStringLiteral("1 = 1");
    Values values{code};
    if (applicable.isValid()) {
        when = QStringLiteral("(s.DateEnd IS NULL OR s.DateEnd >= ? OR (s.Status = 1 AND s.AmountGranted > 0 AND "
                              "s.AmountPaid < s.AmountGranted)");
        values << applicable;
        if (input.isValid()) {
            when += QStringLiteral(" OR s.PDateStart = ?");
            values << input;
        }
        when += QLatin1Char(')');
    }
    values << user;
    period::bindCompany(values, company);
    return c.query(
        QStringLiteral("SELECT s.Empnum, m.Lastname || ', ' || m.Firstname, s.AmountGranted, s.Payments, "
                       "s.Amortization, s.DateGranted, s.DateStart, s.DateEnd, s.Remarks, CAST(s.Status AS TEXT), "
                       "s.RefNum, CASE WHEN COALESCE(st.IsActive, 0) = 1 THEN '1' ELSE '0' END, "
                       "CAST(s.SequenceNum AS TEXT), s.AmountPaid, s.LoanGranted, s.RowVersion "
                       "FROM tbpEmployeeStore s JOIN tbcMaster m ON m.Empnum = s.Empnum "
                       "LEFT JOIN tbcEmployeeStatus st ON st.Code = m.EmployeeStatusCode "
                       "WHERE s.Code = ? AND %1 "
                       "AND EXISTS (SELECT 1 FROM tbpPayrollUserRights r WHERE r.UserID = ? AND r.Status = '1' "
                       "AND (r.DeptCode = m.DepartmentCode OR r.DeptCode = '*') "
                       "AND (r.ReportGroupCode = m.ReportGroupCode OR r.ReportGroupCode = '*'))%2 "
                       "ORDER BY m.SortName, m.Empnum, s.SequenceNum")
            .arg(when, period::companyClause(company, QStringLiteral("m.CompanyCode"))),
        values);
}

// The active employees of a department, report group and employment type ('' = any), to whom the
// code applies by its build-file filters ('' = every employee).
Rowset otherEarnDeduct(ProcedureContext &c)
{
    const QString department = c.text(0);
    const QString group = c.text(1);
    const QString code = c.text(2);
    const QString type = c.text(3);
    const QString company = period::companyOf(c);
    Values values{code, department, department, group, group, type, type};
    period::bindCompany(values, company);
    return c.query(
        QStringLiteral("SELECT m.Empnum FROM tbcMaster m "
                       "JOIN tbcEmployeeStatus st ON st.Code = m.EmployeeStatusCode AND st.IsActive = 1 "
                       "LEFT JOIN tbpBuildPayroll b ON b.Code = ? "
                       "WHERE (? = '' OR m.DepartmentCode = ?) AND (? = '' OR m.ReportGroupCode = ?) "
                       "AND (? = '' OR m.EmploymentTypeCode = ?) "
                       "AND (COALESCE(b.Department, '') = '' OR b.Department = m.DepartmentCode) "
                       "AND (COALESCE(b.Position, '') = '' OR b.Position = m.PositionCode) "
                       "AND (COALESCE(b.Section, '') = '' OR b.Section = m.SectionCode) "
                       "AND (COALESCE(b.EmploymentNature, '') = '' OR b.EmploymentNature = m.NatureCode) "
                       "AND (COALESCE(b.SalaryScheme, '') = '' OR b.SalaryScheme = m.SalarySchemeCode) "
                       "AND (COALESCE(b.EmploymentType, '') = '' OR b.EmploymentType = m.EmploymentTypeCode)%1 "
                       "ORDER BY m.SortName, m.Empnum")
            .arg(period::companyClause(company, QStringLiteral("m.CompanyCode"))),
        values);
}

} // namespace

void registerBatchEntryProcedures(Registry &registry)
{
    registry.addProcedure({QStringLiteral("sp_GetDeductionStore"),
                           {K("Code"), D("ApplicablePayrollDate"), D("PayrollDate"), T("UserID")},
                           {col("Emp. No."), col("Name"), col("Amount Granted", ColumnType::Numeric),
                            col("Payments", ColumnType::Numeric), col("Amortization", ColumnType::Numeric),
                            col("Date Granted", ColumnType::Date), col("Date Start", ColumnType::Date),
                            col("Date End", ColumnType::Date), col("Remarks"), col("Status"), col("Ref. No."),
                            col("Active"), col("SequenceNum"), col("Amount Paid", ColumnType::Numeric),
                            col("Loan Granted", ColumnType::Numeric), col("RowVersion", ColumnType::Integer)},
                           kBatchOwner},
                          deductionStore);
    registry.addProcedure({QStringLiteral("sp_GetOtherEarnDeduct"),
                           {K("DepartmentCode"), K("ReportGroupCode"), K("Code"), K("EmploymentTypeCode")},
                           {col("Empnum")},
                           kBatchOwner},
                          otherEarnDeduct);

    // What the tabular sheet sends as the paid-to-date of a listed entry: the amount the database
    // holds at save time (collections may have been posted while the sheet stood open).
    registry.addStatement({QStringLiteral("store.paidOfCode"),
                           {K("Code")},
                           {col("SequenceNum"), col("AmountPaid", ColumnType::Numeric)},
                           kBatchOwner},
                          QStringLiteral("SELECT CAST(SequenceNum AS TEXT), AmountPaid FROM tbpEmployeeStore WHERE Code = ?"));
    // The employees who already have an entry of a code starting on a date (a batch posted before).
    registry.addStatement({QStringLiteral("store.startingOn"),
                           {K("Code"), D("DateStart")},
                           {col("Empnum")},
                           kBatchOwner},
                          QStringLiteral("SELECT DISTINCT Empnum FROM tbpEmployeeStore WHERE Code = ? AND DateStart = ?"));
    registry.addStatement({QStringLiteral("build.classType"), {K("Code")}, {col("ClassType")}, kBatchOwner},
                          QStringLiteral("SELECT ClassType FROM tbpBuildPayroll WHERE Code = ?"));
    registry.addStatement(
        {QStringLiteral("lock.state"),
         {D("PayrollDate"), K("PayslipFile")},
         {col("LockedBy"), col("LockedByName"), col("LockedDate", ColumnType::Timestamp), col("ConfirmedBy"),
          col("ConfirmedByName"), col("ConfirmedDate", ColumnType::Timestamp)},
         kBatchOwner},
        QStringLiteral("SELECT a.LockedBy, COALESCE(b.Lastname || ', ' || b.Firstname, ''), a.LockedDate, "
                       "COALESCE(a.ConfirmedBy, ''), COALESCE(c.Lastname || ', ' || c.Firstname, ''), a.ConfirmedDate "
                       "FROM tbcPayrollDataEntryStatus a "
                       "LEFT JOIN password.tbPasswordMain b ON b.EmployeeID = a.LockedBy "
                       "LEFT JOIN password.tbPasswordMain c ON c.EmployeeID = a.ConfirmedBy "
                       "WHERE a.PayrollDate = ? AND a.PayslipFile = ?"));
}

} // namespace database
