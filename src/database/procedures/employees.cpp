// The reads of the employee master file: the employee record, its detail lists, the lists of other
// subsystems that the record hands to its callers, the selection list and the personnel updates.

#include "database/procedures/subsystems.h"

#include "core/dates.h"
#include "core/formats.h"
#include "database/payroll/allowanceamounts.h"
#include "database/procedures/employees_support.h"
#include "database/procedures/period_support.h"
#include "platform/db/binder.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

#include <QMap>

namespace database {

using namespace db;

namespace employee_reads {

// Declares one typed output column per entry of employees::recordColumns(), then RowVersion.
// recordSelectList walks the same list in the same order, and the two must stay in step: a column
// added to one alone would shift each later value of sp_GetEmployeeAllFields under the wrong name.
QList<Column> recordOutputs()
{
    QList<Column> columns;
    for (const employees::MasterColumn &c : employees::recordColumns())
        columns << col(QString::fromLatin1(c.name), employees::columnTypeOf(c.kind));
    // RowVersion is not part of recordColumns(), so it is appended by hand here and in
    // recordSelectList; employee.claim later needs the value the caller read with the record.
    columns << col(QStringLiteral("RowVersion"), ColumnType::Integer);
    return columns;
}

// Joins the column names of employees::recordColumns() and RowVersion into the text between SELECT
// and FROM, in the order recordOutputs declares them.
QString recordSelectList()
{
    QStringList names;
    for (const employees::MasterColumn &c : employees::recordColumns())
        names << QString::fromLatin1(c.name);
    names << QStringLiteral("RowVersion");
    return names.join(QStringLiteral(", "));
}

// One row or none; no value is NULL once typed (texts "", numbers 0, dates none).
Rowset getAllFields(ProcedureContext &c)
{
    // The statement is put together on the first call and kept for the life of the process, which
    // works because the column list is fixed in code; the employee number is bound on each call.
    static const QString sql =
        QStringLiteral("SELECT %1 FROM tbcMaster WHERE Empnum = ?").arg(recordSelectList());
    return c.query(sql, {c.text(0)});
}

// Lists the service rows of one employee, oldest first, with codes turned into descriptions. The
// lookups are LEFT JOINs with COALESCE, so a row whose code has no entry in its table still
// appears and shows the bare code. The values carry no aliases: their order has to follow the 22
// columns registered for sp_GetEmployeeServiceRecord.
Rowset getServiceRecord(ProcedureContext &c)
{
    // tbcPayCycle is joined twice, as pc for the salary cycle and ac for the allowance cycle,
    // since the two codes of a row may differ. DepartmentCode is returned raw near the end,
    // besides the description given earlier.
    return c.query(QStringLiteral(
                       "SELECT s.Empnum, s.DateStart, s.DateEnd, COALESCE(p.Description, s.PositionCode), s.AnnualRate, "
                       "COALESCE(pc.Description, s.SalaryCycle), s.Allowance, COALESCE(ac.Description, s.AllowanceCycle), "
                       "COALESCE(et.Description, s.EmploymentTypeCode), COALESCE(co.CompanyName, s.ServiceCompanyCode), "
                       "COALESCE(r.Description, s.RemarksCode), s.MonthlyRate, COALESCE(d.Description, s.DepartmentCode), "
                       "s.LongevityRate, s.HazardPay, s.PERA, s.AddCom, s.Laundry, s.Subsistence, s.MasteralRate, "
                       "s.DepartmentCode, s.EncodedBy "
                       "FROM tbpServiceRecord s "
                       "LEFT JOIN tbcPosition p ON p.Code = s.PositionCode "
                       "LEFT JOIN tbcPayCycle pc ON pc.Code = s.SalaryCycle "
                       "LEFT JOIN tbcPayCycle ac ON ac.Code = s.AllowanceCycle "
                       "LEFT JOIN tbcEmploymentType et ON et.Code = s.EmploymentTypeCode "
                       "LEFT JOIN tbcCompanySetup co ON co.Code = s.ServiceCompanyCode "
                       "LEFT JOIN tbcServiceRemarks r ON r.Code = s.RemarksCode "
                       "LEFT JOIN tbcDepartment d ON d.Code = s.DepartmentCode "
                       "WHERE s.Empnum = ? ORDER BY s.DateStart"),
                   {c.text(0)});
}

// Whole years from `birth` to `today`.
int ageOn(const QDate &birth, const QDate &today)
{
    // The difference of the years is one too high until the birthday has come. Born 15 June 2000,
    // on 14 June 2024: 24, less one, gives 23; a day later it stays 24. Someone born on 29
    // February turns a year older on 1 March in a common year.
    int years = today.year() - birth.year();
    if (today.month() < birth.month() || (today.month() == birth.month() && today.day() < birth.day()))
        --years;
    // A birth date after today would give a negative count; it is shown as 0.
    return std::max(years, 0);
}

// Lists the dependents in the order of their ids. The rows are read first under a column list of
// their own and then rebuilt, because the age has to be worked out for today and Qualified goes
// out as text.
Rowset getDependents(ProcedureContext &c)
{
    // The loop below reads this rowset by index: 1 is the stored age, 2 the birth date, 5 the
    // qualified flag. A column moved in the select has to move in the typed list and in the loop
    // too.
    const Rowset rows = c.query(
        QStringLiteral("SELECT x.DependentName, x.AgeYears, x.BirthDate, COALESCE(cs.Description, x.CivilStatusCode), "
                       "COALESCE(r.Description, x.RelationshipCode), x.Qualified, x.DependentId "
                       "FROM tbpEmployeeDependent x "
                       "LEFT JOIN tbcCivilStatus cs ON cs.Code = x.CivilStatusCode "
                       "LEFT JOIN tbcRelationship r ON r.Code = x.RelationshipCode "
                       "WHERE x.Empnum = ? ORDER BY x.DependentId"),
        {c.text(0)},
        {col("Name"), col("Age", ColumnType::Integer), col("Birth Date", ColumnType::Date), col("Civil Status"),
         col("Relationship"), col("Qualified", ColumnType::Integer), col("DependentId", ColumnType::Integer)});
    Rowset result = c.result();
    const QDate today = core::today();
    for (int i = 0; i < rows.size(); ++i) {
        const QDate birth = rows.date(i, 2);
        // The stored AgeYears serves only dependents without a valid birth date; with one, the age
        // is counted anew on each read and the stored figure is ignored.
        const qint64 age = birth.isValid() ? ageOn(birth, today) : rows.integer(i, 1);
        // Qualified is brought down to the texts "1" and "0", so that any nonzero number reads as
        // "1".
        result.appendRow({rows.value(i, 0), age, rows.value(i, 2), rows.value(i, 3), rows.value(i, 4),
                          rows.integer(i, 5) != 0 ? QStringLiteral("1") : QStringLiteral("0"), rows.value(i, 6)});
    }
    return result;
}

// Lists the leaves by start date, with LeaveId settling the order of leaves that start on the same
// day. An unknown leave code gives an empty description, not the code again, because the code has
// its own column. The two flags are cast to text, as their registered columns carry no numeric
// type.
Rowset getLeave(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT l.LeaveCode, COALESCE(k.Description, ''), l.DateStart, l.DateEnd, l.Days, "
                                  "l.Remarks, CAST(l.HalfDay AS TEXT), CAST(l.WithoutPay AS TEXT), l.LeaveId "
                                  "FROM tbpEmployeeLeave l LEFT JOIN tbcLeaveCode k ON k.Code = l.LeaveCode "
                                  "WHERE l.Empnum = ? ORDER BY l.DateStart, l.LeaveId"),
                   {c.text(0)});
}

// Returns the description and the raw code of each skill; a code missing from tbcSkill stands in
// for its own description, so the row is not lost.
Rowset getSkill(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT COALESCE(k.Description, s.SkillCode), s.SkillCode FROM tbpEmployeeSkill s "
                                  "LEFT JOIN tbcSkill k ON k.Code = s.SkillCode WHERE s.Empnum = ? ORDER BY s.SkillCode"),
                   {c.text(0)});
}

// Lists the offenses by start date and then id. The code is returned separately from the
// description, since the first column may hold either one.
Rowset getOffense(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT COALESCE(k.Description, o.OffenseCode), o.Penalty, o.DateStart, o.DateEnd, "
                                  "o.OffenseCode, o.OffenseId FROM tbpEmployeeOffense o "
                                  "LEFT JOIN tbcOffense k ON k.Code = o.OffenseCode WHERE o.Empnum = ? "
                                  "ORDER BY o.DateStart, o.OffenseId"),
                   {c.text(0)});
}

// The year the leave usage counts: the year of the company's payroll date, else this year.
int usageYear(ProcedureContext &c)
{
    // The company is resolved from the call before the lookup, so the year follows that company's
    // payroll date and not that of another company on the same site.
    const QString company = period::resolveCompany(c, period::companyOf(c));
    const Rowset r = c.query(QStringLiteral("SELECT PayrollDate FROM tbcCompanySetup WHERE Code = ?"), {company},
                             {col("PayrollDate", ColumnType::Date)});
    // Both a company without a setup row and one whose payroll date is not set fall through to the
    // calendar year.
    if (!r.isEmpty() && r.date(0, 0).isValid())
        return r.date(0, 0).year();
    return core::today().year();
}

// Days of leave with pay in the year: the employee file's leaves of a vacation or sick kind, and the
// year's leave work-pay rows of data entry and time-keeping.
Rowset getLeaveUsage(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    // The year follows the payroll, not the clock: with a payroll date of 15 January 2025, a call
    // made in December 2024 already counts the leave of 2025.
    const int year = usageYear(c);
    // Both bounds belong to the year, as BETWEEN includes its ends.
    const QDate first(year, 1, 1);
    const QDate last(year, 12, 31);
    const QList<Column> sums{col("Kind"), col("Days", ColumnType::Numeric)};
    core::Decimal vl;
    core::Decimal sl;
    // A leave belongs wholly to the year of its start date: one of five days starting on 30
    // December counts all five in the old year. The inner join drops leaves whose code is not in
    // tbcLeaveCode, and LeaveKind leaves out kinds other than V and S.
    const Rowset leaves = c.query(QStringLiteral("SELECT k.LeaveKind, SUM(l.Days) FROM tbpEmployeeLeave l "
                                                 "JOIN tbcLeaveCode k ON k.Code = l.LeaveCode "
                                                 "WHERE l.Empnum = ? AND l.WithoutPay = 0 AND l.DateStart BETWEEN ? AND ? "
                                                 "AND k.LeaveKind IN ('V', 'S') GROUP BY k.LeaveKind"),
                                  {empnum, first, last}, sums);
    // A row counts in the year of its applicable payroll date, or of its payroll date when it has
    // none: one entered for 31 December 2024 but applied to 15 January 2025 counts in 2025. The
    // join admits only the four listed roles, which is why ELSE can stand for sick leave. The CASE
    // has to read the same in SELECT and GROUP BY.
    const Rowset buffer = c.query(
        QStringLiteral("SELECT CASE WHEN r.Role IN ('VL', 'VL_TAXABLE') THEN 'V' ELSE 'S' END, SUM(w.AmountDay) "
                       "FROM tbpWorkpay_Buffer w JOIN tbcPayCodeRole r ON r.Code = w.Code "
                       "AND r.Role IN ('VL', 'VL_TAXABLE', 'SL', 'SL_TAXABLE') "
                       "WHERE w.Empnum = ? AND COALESCE(w.ApplicablePayrollDate, w.PayrollDate) BETWEEN ? AND ? "
                       "GROUP BY CASE WHEN r.Role IN ('VL', 'VL_TAXABLE') THEN 'V' ELSE 'S' END"),
        {empnum, first, last}, sums);
    // Both rowsets have the shape Kind, Days, so one loop adds them up. Three vacation days from
    // the employee file and 2.5 from the buffer give 5.5. The else branch receives nothing but S,
    // because both queries yield just V and S.
    for (const Rowset *r : {&leaves, &buffer}) {
        for (int i = 0; i < r->size(); ++i) {
            if (r->text(i, 0) == u"V")
                vl = vl + r->amount(i, 1);
            else
                sl = sl + r->amount(i, 1);
        }
    }
    Rowset result = c.result();
    // One row comes back even when no leave was found; the totals are then the starting values of
    // vl and sl, so callers need not handle an empty result here.
    result.appendRow({QVariant::fromValue(vl), QVariant::fromValue(sl)});
    return result;
}

// Lists the allowance grants of the employee. Without a payroll date the whole list comes back,
// inactive grants included. With one, a grant must be active and either have no grant date or have
// been granted by that day: for 15 March, a grant of 1 March is listed and one of 16 March is not.
Rowset getAllowance(ProcedureContext &c)
{
    const QDate date = c.date(1);
    // The date is bound as two values: a 0/1 switch that turns the filter on, and the date itself.
    // When the switch is 0 the OR is already true, so the null date bound in its place has no
    // effect on the result.
    return c.query(QStringLiteral("SELECT a.AllowCode, COALESCE(b.Description, ''), a.Amount, a.DateGranted, "
                                  "CAST(a.Status AS TEXT), CASE WHEN a.IsPercent = 1 THEN '%' ELSE 'Fixed' END, "
                                  "a.AllowanceId, a.EncodedBy, a.RowVersion FROM tbpEmployeeAllowance a "
                                  "LEFT JOIN tbpBuildPayroll b ON b.Code = a.AllowCode WHERE a.Empnum = ? "
                                  "AND (? = 0 OR (a.Status = 1 AND (a.DateGranted IS NULL OR a.DateGranted <= ?))) "
                                  "ORDER BY a.AllowCode, a.DateGranted"),
                   {c.text(0), date.isValid() ? 1 : 0, date.isValid() ? QVariant(date) : nullDate()});
}

// Lists the attendance entries of the employee, for one payroll date or, without a date, for all
// of them. Here the date must match exactly; in getAllowance it is an upper limit.
Rowset getAttendanceBuffer(ProcedureContext &c)
{
    const QDate date = c.date(1);
    // The order of the select is the order of the registered columns. BufferId goes out under the
    // name Row, and it also settles the order of entries with the same payroll date and RowNum.
    return c.query(QStringLiteral("SELECT MonthText, DayText, WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes, "
                                  "MonthlyRate, BasicAmount, AllowanceAmount, DailyRate, HourlyRate, Longevity, "
                                  "Subsistence, PERA, AdCom, Laundry, Hazard, BufferId, ApplicablePayrollDate, VLWP, SLWP, "
                                  "VLWOP, SLWOP FROM tbpAttendance_Buffer WHERE Empnum = ? "
                                  "AND (? = 0 OR ApplicablePayrollDate = ?) ORDER BY ApplicablePayrollDate, RowNum, BufferId"),
                   {c.text(0), date.isValid() ? 1 : 0, date.isValid() ? QVariant(date) : nullDate()});
}

// The overtime or night-differential entries: the day code is the letter of the code's role.
Rowset getTimeBuffer(ProcedureContext &c, const QString &table)
{
    const QDate date = c.date(1);
    // The letter comes from a subquery, not a join, so a code with several roles does not repeat
    // its entry. MIN skips the NULL that CASE gives for other roles and picks the first letter in
    // text order: a code with both OT_LEGAL and OT_LEGAL_RD yields L, as L sorts before LO. With
    // no matching role the day code is empty. A table name cannot be bound, so it is put into the
    // text; both tables must have all the columns named.
    return c.query(
        QStringLiteral("SELECT COALESCE((SELECT MIN(CASE r.Role WHEN 'OT_REGULAR' THEN 'R' WHEN 'OT_RESTDAY' THEN 'O' "
                       "WHEN 'OT_LEGAL' THEN 'L' WHEN 'OT_SPECIAL' THEN 'S' WHEN 'OT_LEGAL_RD' THEN 'LO' "
                       "WHEN 'OT_SPECIAL_RD' THEN 'SO' END) FROM tbcPayCodeRole r WHERE r.Code = b.Code), ''), "
                       "b.Code, b.BufferId, b.Amount, b.MonthText, b.DayText, b.WPHours, b.WPMinutes, b.WOPHours, "
                       "b.WOPMinutes, b.TimeStart, b.TimeEnd, b.OTType, b.ApplicablePayrollDate, b.Rate, b.Flag, "
                       "b.EncodedAt FROM %1 b WHERE b.Empnum = ? AND (? = 0 OR b.ApplicablePayrollDate = ?) "
                       "ORDER BY b.ApplicablePayrollDate, b.RowNum, b.BufferId")
            .arg(table),
        {c.text(0), date.isValid() ? 1 : 0, date.isValid() ? QVariant(date) : nullDate()});
}

Rowset getProvAddress(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT Street, Barangay, ZIPCode FROM tbpEmployeeProvAddress WHERE Empnum = ?"),
                   {c.text(0)});
}

// The employee's master figures time-keeping prices by: his monthly rate, company and PERA switch.
Rowset timekeepingMaster(ProcedureContext &c, const QString &empnum)
{
    // Callers read this row by index: 0 the monthly rate, 1 the company, 2 the PERA switch. An
    // unknown employee gives no row, which each caller has to test before reading.
    return c.query(QStringLiteral("SELECT MonthRate, CompanyCode, ComputePERA FROM tbcMaster WHERE Empnum = ?"), {empnum},
                   {col("MonthRate", ColumnType::Numeric), col("CompanyCode"), col("ComputePERA", ColumnType::Integer)});
}

// The half an employee's time is kept in: his company's active half; without a payroll date, today.
// `serviceDay` the day whose service row is in force for that half.
QDate timekeepingHalf(ProcedureContext &c, const QString &company, QDate *serviceDay = nullptr)
{
    QDate half, day;
    // The profile is loaded only when at least one company is set up. On a site with none, half
    // stays invalid and the fallback below applies.
    if (!c.query(QStringLiteral("SELECT 1 FROM tbcCompanySetup"), {}, {col("x", ColumnType::Integer)}).isEmpty()) {
        const period::Profile profile = period::loadProfile(c, company);
        half = profile.activeHalfDate();
        // The service day is derived from the half and the profile's sameHalf setting, so it may
        // be another day than the half itself; that is why it is handed out separately.
        if (half.isValid())
            day = employees::serviceDayOfHalf(half, profile.sameHalf);
    }
    // Both dates are set together, so that the service row and the grants are judged by the same
    // day, today, when there is no payroll date.
    if (!half.isValid())
        half = day = core::today();
    // The pointer is optional: getAttendanceData needs the day to find its service row, while
    // getRateHistory goes through all rows and passes none.
    if (serviceDay)
        *serviceDay = day;
    return half;
}

// The employee's allowance grants (each with the role its code plays), as the run reads them.
QList<payroll::AllowanceGrant> allowanceGrants(ProcedureContext &c, const QString &empnum)
{
    // The inner join keeps only grants whose code plays one of the six allowance roles. Status and
    // grant date are not filtered here; they travel with each grant, and payroll::allowanceAmounts
    // receives them together with the day to judge them by.
    const Rowset grants = c.query(QStringLiteral("SELECT r.Role, a.Amount, a.IsPercent, a.Status, a.DateGranted "
                                                 "FROM tbpEmployeeAllowance a JOIN tbcPayCodeRole r ON r.Code = a.AllowCode "
                                                 "AND r.Role IN ('PERA', 'ADCOM', 'LAUNDRY', 'SUBSISTENCE', 'HAZARD', "
                                                 "'LONGEVITY') WHERE a.Empnum = ?"),
                                  {empnum},
                                  {col("Role"), col("Amount", ColumnType::Numeric), col("IsPercent", ColumnType::Integer),
                                   col("Status", ColumnType::Integer), col("DateGranted", ColumnType::Date)});
    QList<payroll::AllowanceGrant> list;
    // The braces fill AllowanceGrant by position: role, amount, percent flag, active flag, grant
    // date. A change to the order of its members has to be followed here.
    for (int i = 0; i < grants.size(); ++i)
        list << payroll::AllowanceGrant{grants.text(i, 0), grants.amount(i, 1), grants.integer(i, 2) == 1,
                                        grants.integer(i, 3) == 1, grants.date(i, 4)};
    return list;
}

// The allowances of the employee for the half his time is kept in: his company's active half. The
// amounts of the service row in force for that half (as the run pays it) with the active grants of
// the half added, and the PERA the run pays him (payroll::peraFrom); without a payroll date, those of
// today.
Rowset getAttendanceData(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const Rowset master = timekeepingMaster(c, empnum);
    // No row in the master file means no result row at all; this also keeps the index reads of
    // master below within a row that exists.
    if (master.isEmpty())
        return c.result();
    QDate serviceDay;
    // Two days come out of this call and are not interchangeable: serviceDay selects the service
    // row, half is the day handed over with the grants.
    const QDate half = timekeepingHalf(c, master.text(0, 1), &serviceDay);
    // The first six columns stand in the order in which base is filled from them below; the
    // monthly rate comes last, at index 6.
    const QList<Column> rowColumns{col("PERA", ColumnType::Numeric),        col("AddCom", ColumnType::Numeric),
                                   col("Laundry", ColumnType::Numeric),     col("Subsistence", ColumnType::Numeric),
                                   col("HazardPay", ColumnType::Numeric),   col("LongevityRate", ColumnType::Numeric),
                                   col("MonthlyRate", ColumnType::Numeric)};
    const Rowset service = employees::serviceRowOf(c.db, empnum, serviceDay, rowColumns);
    const QList<payroll::AllowanceGrant> grants = allowanceGrants(c, empnum);
    // With neither a service row nor a grant the result stays empty, whatever the master's PERA
    // switch says. Either one alone is enough for a row.
    if (service.isEmpty() && grants.isEmpty())
        return c.result();
    payroll::AllowanceAmounts base;
    // The master's rate is the starting point; the service row replaces it only if its own rate is
    // not zero. With 20,000 in the master, a service rate of 22,000 is used as it stands, while a
    // service rate of 0 leaves 20,000.
    core::Decimal monthly = master.amount(0, 0);
    if (!service.isEmpty()) {
        // Filled by position: PERA, AddCom, laundry, subsistence, hazard pay, longevity. Without a
        // service row base keeps its initial amounts and the grants are added to those.
        base = {service.amount(0, 0), service.amount(0, 1), service.amount(0, 2),
                service.amount(0, 3), service.amount(0, 4), service.amount(0, 5)};
        if (service.amount(0, 6) != core::Decimal())
            monthly = service.amount(0, 6);
    }
    // The grants are judged by the half, not by serviceDay, and the last argument is true only
    // when ComputePERA is exactly 1.
    const payroll::AllowanceAmounts a = payroll::allowanceAmounts(base, grants, monthly, half, master.integer(0, 2) == 1);
    Rowset result = c.result();
    result.appendRow({QVariant::fromValue(a.pera), QVariant::fromValue(a.adCom), QVariant::fromValue(a.laundry),
                      QVariant::fromValue(a.subsistence), QVariant::fromValue(a.hazardPay),
                      QVariant::fromValue(a.longevity)});
    return result;
}

// employees.serviceRowInForce (Empnum, Day): the allowance, its cycle and the other amounts of the
// employee's service row in force on the day; none when no row holds it.
Rowset getServiceRowInForce(ProcedureContext &c)
{
    // These names are what is read from the service row, and their order is that of the registered
    // outputs, since the row is copied whole below.
    const QList<Column> columns{col("Allowance", ColumnType::Numeric),     col("AllowanceCycle"),
                                col("LongevityRate", ColumnType::Numeric), col("HazardPay", ColumnType::Numeric),
                                col("PERA", ColumnType::Numeric),          col("AddCom", ColumnType::Numeric),
                                col("Laundry", ColumnType::Numeric),       col("Subsistence", ColumnType::Numeric),
                                col("MasteralRate", ColumnType::Numeric)};
    const Rowset row = employees::serviceRowOf(c.db, c.text(0), c.date(1), columns);
    Rowset result = c.result();
    // An empty answer is passed on as no row, so a caller can tell a day without a service row
    // from one whose amounts are all zero.
    if (!row.isEmpty())
        result.appendRow(row.row(0));
    return result;
}

// The employee's salary history, latest first: per service row its period, its monthly rate and the
// allowances it carried as the run pays them (payroll::allowanceAmounts): the row's own amounts with
// the grants in force on the day of the row nearest the half time is kept in, so that a rate picked
// from it prices an absence's allowance part as the run would.
Rowset getRateHistory(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    // Longevity and hazard pay stand at 3 and 4, ahead of PERA at 5. The loop relies on these
    // positions, so the select, the typed list and the indexes below have to change together.
    const Rowset rows = c.query(
        QStringLiteral("SELECT s.DateStart, s.DateEnd, s.MonthlyRate, s.LongevityRate, s.HazardPay, s.PERA, s.AddCom, "
                       "s.Laundry, s.Subsistence, COALESCE(p.Description, s.PositionCode), s.AnnualRate, "
                       "COALESCE(r.Description, s.RemarksCode) FROM tbpServiceRecord s "
                       "LEFT JOIN tbcPosition p ON p.Code = s.PositionCode "
                       "LEFT JOIN tbcServiceRemarks r ON r.Code = s.RemarksCode "
                       "WHERE s.Empnum = ? ORDER BY s.DateStart DESC"),
        {empnum},
        {col("Start", ColumnType::Date), col("End", ColumnType::Date), col("Monthly", ColumnType::Numeric),
         col("Longevity", ColumnType::Numeric), col("Hazard", ColumnType::Numeric), col("PERA", ColumnType::Numeric),
         col("AddCom", ColumnType::Numeric), col("Laundry", ColumnType::Numeric), col("Subsistence", ColumnType::Numeric),
         col("Position"), col("Annual", ColumnType::Numeric), col("Remarks")});
    Rowset result = c.result();
    // Without service rows there is nothing to price, so the master, the payroll half and the
    // grants are not read.
    if (rows.isEmpty())
        return result;
    const Rowset master = timekeepingMaster(c, empnum);
    // A service history may be read for an employee without a master row; the rates are still
    // listed, with the PERA switch taken as off.
    const bool computePera = !master.isEmpty() && master.integer(0, 2) == 1;
    // The half and the grants are the same for every service row, so they are fetched once, before
    // the loop.
    const QDate half = timekeepingHalf(c, master.isEmpty() ? QString() : master.text(0, 1));
    const QList<payroll::AllowanceGrant> grants = allowanceGrants(c, empnum);
    for (int i = 0; i < rows.size(); ++i) {
        const QDate start = rows.date(i, 0);
        const QDate end = rows.date(i, 1);
        // The half is moved into the period of the row. With a half of 30 June 2024, a row from 1
        // January 2020 to 31 December 2021 is priced on 31 December 2021, a row starting on 1 July
        // 2024 on that day, and an open row from 2022 on 30 June 2024 itself.
        QDate inForce = half;
        if (end.isValid() && inForce > end)
            inForce = end;
        // The start is tested after the end, so it has the last word: the day used is never before
        // a valid start date.
        if (start.isValid() && inForce < start)
            inForce = start;
        // The indexes run 5, 6, 7, 8, 4, 3 because AllowanceAmounts takes PERA first and hazard
        // pay and longevity last, unlike the select above.
        const payroll::AllowanceAmounts own{rows.amount(i, 5), rows.amount(i, 6), rows.amount(i, 7),
                                            rows.amount(i, 8), rows.amount(i, 4), rows.amount(i, 3)};
        // Each row is priced with its own monthly rate. There is no fallback to the master's rate
        // as in getAttendanceData, so a zero rate in an old row stays zero.
        const payroll::AllowanceAmounts a =
            payroll::allowanceAmounts(own, grants, rows.amount(i, 2), inForce, computePera);
        // A row without an end date is the open one, and its period reads as running to PRESENT.
        const QString period = core::formatDate(start) + QStringLiteral(" - ")
                               + (end.isValid() ? core::formatDate(end) : QStringLiteral("PRESENT"));
        // The order is again that of the registered columns, with longevity and hazard pay before
        // PERA. The start and end dates follow as real dates too, besides the period text.
        result.appendRow({period, rows.value(i, 2), QVariant::fromValue(a.longevity), QVariant::fromValue(a.hazardPay),
                          QVariant::fromValue(a.pera), QVariant::fromValue(a.adCom), QVariant::fromValue(a.laundry),
                          QVariant::fromValue(a.subsistence), rows.value(i, 9), rows.value(i, 10), rows.value(i, 0),
                          rows.value(i, 1), rows.value(i, 11)});
    }
    return result;
}

// Lists the skip and resume dates kept for one entry, which is identified by employee, code and
// sequence number together.
Rowset getDelays(ProcedureContext &c)
{
    bool ok = false;
    // The sequence number arrives as text. " 3 " is read as 3, while an empty text or one such as
    // "3a" fails to convert and gives an empty result without running the query.
    const qint64 sequence = c.text(2).trimmed().toLongLong(&ok);
    if (!ok)
        return c.result();
    return c.query(QStringLiteral("SELECT DelayId, SkipDate, ResumeDate, DelayType, CAST(Active AS TEXT), "
                                  "CAST(SequenceNum AS TEXT), DelayRemarks FROM tbpEmployeeDelay "
                                  "WHERE Empnum = ? AND Code = ? AND SequenceNum = ? ORDER BY SkipDate, DelayId"),
                   {c.text(0), c.text(1), sequence});
}

// Lists the store entries of the employee in one of two shapes. With a class it returns the full
// entries of that class; with an empty class it returns a short summary across all classes, whose
// six columns differ from the registered ones. A caller has to know which form it asked for before
// reading by position.
Rowset getStore(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QString classType = c.text(1);
    // Only the text "1", spaces aside, brings in inactive entries; any other mode, the default "0"
    // included, leaves just those with status 1.
    const bool all = c.text(2).trimmed() == u"1";
    if (classType.isEmpty()) {
        // The rows are sorted by the class letter and not by the word shown, so deductions (D)
        // come first, then earnings (E), insurance (I) and loans (L). The typed list is passed
        // here because this shape is not the one registered for the procedure.
        return c.query(QStringLiteral("SELECT CASE s.ClassType WHEN 'L' THEN 'LOANS' WHEN 'I' THEN 'INSURANCE' "
                                      "WHEN 'E' THEN 'EARNINGS' WHEN 'D' THEN 'DEDUCTIONS' ELSE 'UNKNOWN' END, s.Code, "
                                      "s.Amortization, COALESCE(b.Description, ''), s.DateStart, s.DateEnd "
                                      "FROM tbpEmployeeStore s LEFT JOIN tbpBuildPayroll b ON b.Code = s.Code "
                                      "WHERE s.Empnum = ? AND (? = 1 OR s.Status = 1) ORDER BY s.ClassType, s.Code, "
                                      "s.DateStart"),
                       {empnum, all ? 1 : 0},
                       {col("Category"), col("Code"), col("Amortization", ColumnType::Numeric), col("Description"),
                        col("Start", ColumnType::Date), col("End", ColumnType::Date)});
    }
    // The eleventh value is the balance, worked out in the query and not stored: 12,000 granted
    // with 4,500 paid leaves 7,500. The payments column is separate and takes no part in it.
    return c.query(QStringLiteral("SELECT s.Code, s.Amortization, COALESCE(b.Description, ''), s.DateStart, s.DateEnd, "
                                  "s.DateGranted, s.AmountGranted, s.Payments, s.Remarks, CAST(s.Status AS TEXT), "
                                  "s.AmountGranted - s.AmountPaid, s.RefNum, s.SequenceNum, s.AmountPaid, s.LoanGranted, "
                                  "s.DepartmentCode, s.RowVersion FROM tbpEmployeeStore s LEFT JOIN tbpBuildPayroll b ON "
                                  "b.Code = s.Code "
                                  "WHERE s.Empnum = ? AND s.ClassType = ? AND (? = 1 OR s.Status = 1) "
                                  "ORDER BY s.Code, s.DateStart, s.SequenceNum"),
                   {empnum, classType, all ? 1 : 0});
}

// Finds the lowest employee number among those with the given name, and gives no row when nobody
// has it.
Rowset getFirstLinkNum(ProcedureContext &c)
{
    // The name parts are turned into one sort name by the shared helper and compared as a whole
    // with the SortName column, so a match depends on that column having been written in the same
    // form.
    const QString sortName = core::SortNameOf(c.text(0), c.text(1), c.text(2));
    // An aggregate without GROUP BY yields one row even when nothing matches, here with a NULL
    // number. The HAVING clause removes that row, so an unknown name gives an empty result.
    return c.query(QStringLiteral("SELECT MIN(Empnum) FROM tbcMaster WHERE SortName = ? HAVING COUNT(*) > 0"),
                   {sortName});
}

// Lists the longevity steps by effective date. Steps marked as deleted are left out, while
// inactive ones stay in the list and can be told apart by the first column.
Rowset getLongevitySteps(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT CAST(Active AS TEXT), EffectivityDate, Rate, Remarks FROM tbpLongevityStep "
                                  "WHERE Empnum = ? AND IsDeleted = 0 ORDER BY EffectivityDate"),
                   {c.text(0)});
}

Rowset getPhoto(ProcedureContext &c)
{
    return c.query(QStringLiteral("SELECT Photo FROM tbcMaster WHERE Empnum = ?"), {c.text(0)});
}

// The company the lists of a call cover: the argument, else the call's; '' (a single-company site)
// covers every employee.
QString listCompany(const ProcedureContext &c)
{
    return period::companyOf(c);
}

// Lists the employees for selection, by sort name and then by number, so that people with the same
// name keep a fixed order. Status and department fall back to their codes when no description is
// found.
Rowset getSelectionList(ProcedureContext &c)
{
    const QString company = listCompany(c);
    // The company is bound twice: first to see whether it is empty, which lets every employee
    // through, then to compare it.
    return c.query(QStringLiteral("SELECT m.Empnum, m.Lastname, m.Firstname, m.Middlename, "
                                  "COALESCE(s.Description, m.EmployeeStatusCode), COALESCE(d.Description, m.DepartmentCode) "
                                  "FROM tbcMaster m LEFT JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode "
                                  "LEFT JOIN tbcDepartment d ON d.Code = m.DepartmentCode "
                                  "WHERE (? = '' OR m.CompanyCode = ?) ORDER BY m.SortName, m.Empnum"),
                   {company, company});
}

// Per employee with updates: pending ones while the communication feature is on; with it off ("0")
// the updates already merged (the window then only shows what was taken over).
Rowset getEmployeeMerge(ProcedureContext &c)
{
    const QString company = listCompany(c);
    // Only the exact value "0" turns the feature off; any other value of the option counts as on.
    const bool featureOn = period::option(c, QStringLiteral("EnableCommunicationFeature")) != u"0";
    // The grouping below depends on this order. All updates of an employee must be adjacent, which
    // u.Empnum ensures even for people with the same sort name, and the newest must come last,
    // with UpdateId deciding between equal times. Updates without a master row are dropped by the
    // inner join.
    const Rowset rows = c.query(
        QStringLiteral("SELECT u.Empnum, m.Lastname, m.Firstname, m.Middlename, u.FieldName, u.ChangedAt, u.ChangedBy, "
                       "COALESCE(d.Description, m.DepartmentCode), COALESCE(p.Description, m.PositionCode) "
                       "FROM tbpEmployeeUpdate u JOIN tbcMaster m ON m.Empnum = u.Empnum "
                       "LEFT JOIN tbcDepartment d ON d.Code = m.DepartmentCode "
                       "LEFT JOIN tbcPosition p ON p.Code = m.PositionCode "
                       "WHERE u.MergeStatus = ? AND (? = '' OR m.CompanyCode = ?) "
                       "ORDER BY m.SortName, u.Empnum, u.ChangedAt, u.UpdateId"),
        {featureOn ? QString() : QStringLiteral("X"), company, company},
        {col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"), col("FieldName"),
         col("ChangedAt", ColumnType::Timestamp), col("ChangedBy"), col("Department"), col("Position")});
    Rowset result = c.result();
    // The group being collected: its employee number, the field names seen so far and the output
    // row under construction. An empty number means that no group has been started.
    QString current;
    QStringList fields;
    QVariantList row;
    // Closes the current group by writing the field names into the row and appending it. It does
    // nothing before the first employee, when row is still empty and setting row[3] would be out
    // of range.
    auto flush = [&] {
        if (current.isEmpty())
            return;
        row[3] = fields.join(QStringLiteral(", "));
        result.appendRow(row);
    };
    for (int i = 0; i < rows.size(); ++i) {
        const QString empnum = rows.text(i, 0);
        // A new number ends the previous group. flush has to run before current, fields and row
        // are overwritten, or the finished employee would be lost.
        if (empnum != current) {
            flush();
            current = empnum;
            fields.clear();
            // Places 3, 4 and 5 are only held open here: the field names come from flush, the time
            // and the user from the lines below. The first place is the Mark column, left blank.
            // Only the first letter of the middle name is used.
            row = {QString(), empnum,
                   core::FormatPersonName(1, rows.text(i, 2), rows.text(i, 3).left(1), rows.text(i, 1)).trimmed(),
                   QString(), QVariant(), QString(), rows.value(i, 7), rows.value(i, 8)};
        }
        // A field changed several times is named once, where it first appeared. Updates to
        // Address, Phone and Address again give "Address, Phone", with the time and user of the
        // third update.
        const QString field = rows.text(i, 4);
        if (!fields.contains(field))
            fields << field;
        row[4] = rows.value(i, 5); // the latest change
        row[5] = rows.value(i, 6);
    }
    // The last employee has no following row to close the group, so it is written here; with no
    // updates at all this call does nothing.
    flush();
    return result;
}

} // namespace employee_reads

// Ties each procedure name to its parameters, output columns, owner and reading function. The
// order of the parameters is the index the functions use in c.text(n) and c.date(n), and the order
// of the outputs is that of their selects or appended rows, so neither can be rearranged here
// alone.
void registerEmployeeReadProcedures(Registry &registry)
{
    using namespace employee_reads;
    const QString owner = QStringLiteral("employees");
    const auto D_ = [](const char *n) { return col(QString::fromLatin1(n), ColumnType::Date); };
    const auto N_ = [](const char *n) { return col(QString::fromLatin1(n), ColumnType::Numeric); };
    const auto I_ = [](const char *n) { return col(QString::fromLatin1(n), ColumnType::Integer); };

    registry.addProcedure({QStringLiteral("sp_GetEmployeeAllFields"), {K("Empnum"), opt(T("Mode"), QStringLiteral("0"))},
                           recordOutputs(), owner},
                          getAllFields);
    registry.addProcedure(
        {QStringLiteral("sp_GetEmployeeServiceRecord"),
         {K("Empnum")},
         {col("Empnum"), D_("Start"), D_("End"), col("Position"), N_("Annual Rate"), col("Pay Cycle"), N_("Allowance"),
          col("Allow. Cycle"), col("Employment Type"), col("Company"), col("Remarks"), N_("Monthly Rate"),
          col("Department"), N_("Longevity"), N_("Hazard"), N_("PERA"), N_("AddCom"), N_("Laundry"), N_("Subsistence"),
          N_("Masteral"), col("DepartmentCode"), col("Encoded By")},
         owner},
        getServiceRecord);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeDependents"),
                           {K("Empnum")},
                           {col("Name"), I_("Age"), D_("Birth Date"), col("Civil Status"), col("Relationship"),
                            col("Qualified"), I_("DependentId")},
                           owner},
                          getDependents);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeLeave"),
                           {K("Empnum")},
                           {col("Code"), col("Leave"), D_("Start"), D_("End"), N_("Days"), col("Remarks"),
                            col("Half Day"), col("Without Pay"), I_("LeaveId")},
                           owner},
                          getLeave);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeSkill"), {K("Empnum")}, {col("Skill"), col("Code")}, owner},
                          getSkill);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeOffense"),
                           {K("Empnum")},
                           {col("Offense"), col("Penalty"), D_("Start"), D_("End"), col("Code"), I_("OffenseId")},
                           owner},
                          getOffense);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeLeaveUsage"), {K("Empnum")}, {N_("VLDays"), N_("SLDays")}, owner},
                          getLeaveUsage);
    // The payroll date may be left out; the empty default gives no valid date, and getAllowance
    // then lists all grants. The two buffer procedures and the attendance one below use the same
    // default in the same way.
    registry.addProcedure({QStringLiteral("sp_GetEmployeeAllowance"),
                           {K("Empnum"), opt(D("PayrollDate"), QString())},
                           {col("Code"), col("Allowance"), N_("Amount"), D_("Date Granted"), col("Status"), col("Type"),
                            I_("AllowanceId"), col("Encoded By"), I_("RowVersion")},
                           owner},
                          getAllowance);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeAttendance_Buffer"),
                           {K("Empnum"), opt(D("PayrollDate"), QString())},
                           {col("Month"), col("Day(s)"), N_("WP Days"), N_("WP Hours"), N_("WP Minutes"), N_("WOP Days"),
                            N_("WOP Hours"), N_("WOP Minutes"), N_("Monthly Rate"), N_("Basic Amount"),
                            N_("Allowance Amount"), N_("Daily Rate"), N_("Hourly Rate"), N_("Longevity"),
                            N_("Subsistence"), N_("PERA"), N_("AddCom"), N_("Laundry"), N_("Hazard"), I_("Row"),
                            D_("Payroll Date"), N_("VL WP"), N_("SL WP"), N_("VL WOP"), N_("SL WOP")},
                           owner},
                          getAttendanceBuffer);
    // Shared by the overtime and the night-differential procedure, as both run the one select of
    // getTimeBuffer. A change to that select has to be matched here once and then holds for both.
    const QList<Column> timeColumns{col("Day Code"), col("Code"),  I_("Record"),          N_("Amount"),
                                    col("Month"),    col("Day"),   N_("WP Hours"),        N_("WP Minutes"),
                                    N_("WOP Hours"), N_("WOP Minutes"), col("Start"),     col("End"),
                                    col("Type"),     D_("Payroll Date"), N_("Rate"),      col("Flag"),
                                    col("Input Date", ColumnType::Timestamp)};
    // The lambda supplies the table name, which is thus a literal from this function and not part
    // of the call's arguments.
    registry.addProcedure({QStringLiteral("sp_GetEmployeeOvertime_Buffer"), {K("Empnum"), opt(D("PayrollDate"), QString())},
                           timeColumns, owner},
                          [](ProcedureContext &c) { return getTimeBuffer(c, QStringLiteral("tbpOvertime_Buffer")); });
    registry.addProcedure({QStringLiteral("sp_GetEmployeeNightDiff_Buffer"), {K("Empnum"), opt(D("PayrollDate"), QString())},
                           timeColumns, owner},
                          [](ProcedureContext &c) { return getTimeBuffer(c, QStringLiteral("tbpNightDiff_Buffer")); });
    registry.addProcedure({QStringLiteral("sp_GetEmployeeProvAddress"), {K("Empnum")},
                           {col("Street"), col("Barangay"), col("ZIPCode")}, owner},
                          getProvAddress);
    registry.addProcedure({QStringLiteral("sp_GetAttendanceData"),
                           {K("Empnum")},
                           {N_("PERA"), N_("AdCom"), N_("Laundry"), N_("Subsistence"), N_("HazardPay"), N_("Longevity")},
                           owner},
                          getAttendanceData);
    // The day is a required parameter here, unlike the optional payroll dates above: the service
    // row is looked up for that one day.
    registry.addProcedure({QStringLiteral("employees.serviceRowInForce"),
                           {K("Empnum"), D("Day")},
                           {N_("Allowance"), col("AllowanceCycle"), N_("LongevityRate"), N_("HazardPay"), N_("PERA"),
                            N_("AddCom"), N_("Laundry"), N_("Subsistence"), N_("MasteralRate")},
                           owner},
                          getServiceRowInForce);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeRateHistory"),
                           {K("Empnum")},
                           {col("Period"), N_("Monthly Rate"), N_("Longevity"), N_("Hazard"), N_("PERA"), N_("AddCom"),
                            N_("Laundry"), N_("Subsistence"), col("Position"), N_("Annual Rate"), D_("Start"), D_("End"),
                            col("Remarks")},
                           owner},
                          getRateHistory);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeDelays"),
                           {K("Empnum"), K("Code"), T("SequenceNum")},
                           {I_("DelayId"), D_("Skip Date"), D_("Resume Date"), col("Type"), col("Active"),
                            col("SequenceNum"), col("Remarks")},
                           owner},
                          getDelays);
    // These 17 columns describe the form with a class. For an empty class getStore passes its own
    // six columns to the query.
    registry.addProcedure({QStringLiteral("sp_GetEmployeeStore"),
                           {K("Empnum"), K("Class"), opt(T("Mode"), QStringLiteral("0"))},
                           {col("Code"), N_("Amortization"), col("Description"), D_("Start"), D_("End"),
                            D_("DateGranted"), N_("AmountGranted"), N_("Payments"), col("Remarks"), col("Status"),
                            N_("Balance"), col("RefNum"), I_("SequenceNum"), N_("AmountPaid"), N_("LoanGranted"),
                            col("DepartmentCode"), I_("RowVersion")},
                           owner},
                          getStore);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeFirstLinkNum"),
                           {T("Lastname"), T("Firstname"), T("Middlename")},
                           {col("Linknum")},
                           owner},
                          getFirstLinkNum);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeLongevitySteps"),
                           {K("Empnum")},
                           {col("Active"), D_("Effectivity Date"), N_("Rate"), col("Remarks")},
                           owner},
                          getLongevitySteps);
    registry.addProcedure({QStringLiteral("sp_GetEmployeePhoto"), {K("Empnum"), opt(T("Mode"), QStringLiteral("0"))},
                           {col("Photo", ColumnType::Bytes)}, owner},
                          getPhoto);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeSelectionList"),
                           {opt(K("CompanyCode"), QString())},
                           {col("Empnum"), col("Lastname"), col("Firstname"), col("Middlename"), col("Status"),
                            col("Department")},
                           owner},
                          getSelectionList);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeMerge"),
                           {opt(K("CompanyCode"), QString())},
                           {col("Mark"), col("Empnum"), col("Employee Name"), col("Fields Changed"),
                            col("Changed At", ColumnType::Timestamp), col("Changed By"), col("Department"),
                            col("Position")},
                           owner},
                          getEmployeeMerge);

    // Named statements of the employee record and the employee file.
    registry.addStatement({QStringLiteral("employee.savePhoto"), {B("Photo"), K("Empnum")}, {}, owner},
                          QStringLiteral("UPDATE tbcMaster SET Photo = ?, RowVersion = RowVersion + 1, "
                                         "UpdatedAt = CURRENT_TIMESTAMP WHERE Empnum = ?"));
    // The second condition keeps a blank machine number from matching the employees who have none,
    // whose column is blank as well.
    registry.addStatement({QStringLiteral("employee.byMachineNum"), {K("MachineNum")}, {col("Empnum")}, owner},
                          QStringLiteral("SELECT Empnum FROM tbcMaster WHERE MachineNum = ? AND MachineNum <> ''"));
    // Reserves the record for a change by raising its version only if it is still the one the
    // caller read. Two callers both read version 7: the first one's update makes it 8, the second
    // one's then matches no row, which tells it that the record has changed. employee.savePhoto
    // raises the version too, so a claim with a version read before the photo was saved also
    // matches nothing.
    registry.addStatement({QStringLiteral("employee.claim"), {K("Empnum"), I("RowVersion")}, {}, owner},
                          QStringLiteral("UPDATE tbcMaster SET RowVersion = RowVersion + 1, UpdatedAt = CURRENT_TIMESTAMP "
                                         "WHERE Empnum = ? AND RowVersion = ?"));
    // The answer lies in whether a row comes back: Held is 1 when a hold with status H exists for
    // exactly that payroll date, and there is no row otherwise. LIMIT 1 keeps it to one row if
    // several holds match.
    registry.addStatement({QStringLiteral("hold.get"), {K("Empnum"), D("PayrollDate")}, {I_("Held")}, owner},
                          QStringLiteral("SELECT 1 FROM tbcHoldSalary WHERE Empnum = ? AND PayrollDate = ? "
                                         "AND Status = 'H' LIMIT 1"));
}

} // namespace database
