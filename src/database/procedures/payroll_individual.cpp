// The individual run: its employee list, the initialise and finalise of one employee, and the
// recompute of an employee's SSS, withholding tax and hold line over his stored lines.

#include "core/dates.h"
#include "core/formats.h"
#include "database/payroll/employeehalf.h"
#include "database/procedures/bankfileswritten.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/payroll_run.h"
#include "database/procedures/period_support.h"
#include "database/procedures/resultcolumns.h"
#include "database/procedures/subsystems.h"
#include "database/schema/runinputs.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/registry.h"
#include "platform/db/signature.h"

#include <optional>

namespace database::individualrun {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::ProcedureContext;
using db::Rowset;

namespace {

// The list's columns after the four of the window (tick, selection, name, remarks): the names of
// the run's employee list, in the window's order.
const char *const kListColumns[] = {
    "EmpNum",          "LinkNum",        "Lastname",       "Firstname",        "Middlename",
    "BirthDate",       "GenderCode",     "CivilStatusCode", "PositionCode",    "TaxStatus",
    "DateEmployed",    "DepartmentCode", "EmploymentTypeCode", "EmploymentMode", "DateResigned",
    "SalaryGrade",     "SalGradeStep",   "EmployeeStatusCode", "MinuteRate",    "HourRate",
    "DayRate",         "MonthRate",      "ReportGroupCode", "SalarySchemeCode", "GSNumber",
    "TIN",             "PHICNumber",     "PRCNumber",      "PagNumber",        "BankAccount",
    "Page",            "NatureCode",     "Item",           "PrevRate",         "NextRate",
    "EffectivityDate", "LongevityDate",  "MasteralDate",   "SectionCode",      "ComputeTax",
    "ComputeSSS",      "ComputePHIC",    "ComputePAGIBIG", "Compute13thMonth", "ComputeUnion",
    "ComputePERA",     "ComputeSkip",    "MinuteRate2",    "HourRate2",        "DayRate2",
    "MonthRate2",      "MinuteRate3",    "HourRate3",      "DayRate3",         "MonthRate3",
    "ComputeLongevity", "ComputeUnionAgency"};
// Pins the length only, not the order. listEmployees takes entries 0 and 2 to 4 by position
// (employee number, last, first and middle name), so those must stay where they are.
static_assert(std::size(kListColumns) == 57);

// The floor is the Minimum kept on payroll code 401. Without that code the floor is zero, and only
// a net pay below zero counts as negative. Both the employee list and the audit line of the
// finalise use it, so the two agree on who is negative.
Decimal minimumNetPay(ProcedureContext &c)
{
    const Rowset r = c.query(QStringLiteral("SELECT Minimum FROM tbpBuildPayroll WHERE Code = '401'"), {}, {num("Minimum")});
    return r.isEmpty() ? Decimal() : r.amount(0, 0);
}

// sp_GetProcessEmployees_Individual (UserID [, CompanyCode])
Rowset listEmployees(ProcedureContext &c)
{
    // Brought to upper case to match the user IDs of the rights table as they are compared here.
    const QString user = c.text(0).trimmed().toUpper();
    const QString company = c.text(1);
    // Starts from the regular run's list for the company; what follows narrows it, marks it and
    // puts its columns in this window's order.
    const Rowset employees = c.db.call(QStringLiteral("sp_GetProcessEmployees"), {QString(), company});
    // The user's scope while report-group rights apply.
    const bool scoped = period::option(c, QStringLiteral("FilterReportByUserSettings")) == u"1";
    // Pairs of department and report group, one for each active right of the user.
    QList<QPair<QString, QString>> scope;
    if (scoped) {
        const Rowset r = c.query(QStringLiteral("SELECT DeptCode, ReportGroupCode FROM tbpPayrollUserRights WHERE UserID = ? "
                                                "AND Status = '1'"),
                                 {user}, {col("DeptCode"), col("ReportGroupCode")});
        for (int i = 0; i < r.size(); ++i)
            scope << qMakePair(r.text(i, 0), r.text(i, 1));
    }
    // Who is below the minimum net pay in the current half.
    const period::Profile p = period::loadProfile(c, period::companyOf(c));
    // Read once for the whole period instead of once per employee; the loop over the employees
    // then only looks into the set.
    const Rowset net = c.query(QStringLiteral("SELECT Empnum, NetPay FROM vwNetPay WHERE PayrollDate = ?"), {p.currentPeriod()},
                               {col("Empnum"), num("NetPay")});
    const Decimal minimum = minimumNetPay(c);
    QSet<QString> negative;
    for (int i = 0; i < net.size(); ++i)
        if (net.amount(i, 1) < minimum)
            negative.insert(net.text(i, 0));

    Rowset out = c.result();
    // Resolves each wanted name to its position in the regular list once, so that list may order
    // its columns differently from kListColumns.
    QList<int> source;
    for (const char *name : kListColumns)
        source << employees.columnIndex(QString::fromLatin1(name));
    const int dept = employees.columnIndex(QStringLiteral("DepartmentCode"));
    const int group = employees.columnIndex(QStringLiteral("ReportGroupCode"));
    for (int r = 0; r < employees.size(); ++r) {
        // Both halves have to match within the same right. With the rights (D1, *) and (*, G2), an
        // employee of D1 in G5 and one of D3 in G2 are listed, but one of D3 in G5 is not. A user
        // without active rights has an empty scope, none_of is then true for each employee, and
        // the list comes out empty.
        if (scoped && std::none_of(scope.cbegin(), scope.cend(), [&](const QPair<QString, QString> &s) {
                return (s.first == u"*" || s.first == employees.text(r, dept))
                       && (s.second == u"*" || s.second == employees.text(r, group));
            }))
            continue;
        const QString empnum = employees.text(r, source.at(0));
        // The four window columns come first: an empty tick, "0" for not selected, the formatted
        // name and the remark. The positions 3, 4 and 2 hand over first, middle and last name in
        // that order.
        QVariantList row{QString(), QStringLiteral("0"),
                         core::FormatPersonName(1, employees.text(r, source.at(3)), employees.text(r, source.at(4)),
                                                employees.text(r, source.at(2))),
                         negative.contains(empnum) ? QStringLiteral("NEGATIVE NETPAY") : QString()};
        for (int i : source)
            row << employees.value(r, i);
        out.appendRow(row);
    }
    return out;
}

// Declares 61 columns, the four of the window and the 57 names of kListColumns, in the order in
// which listEmployees builds its rows.
QList<db::Column> listColumns()
{
    QList<db::Column> columns{col(QStringLiteral("Tick")), col(QStringLiteral("Selected")),
                              col(QStringLiteral("Employee Name")), col(QStringLiteral("Remarks"))};
    // Rates are numeric and the six dates below are dates; a name found in neither set is typed as
    // text, the Compute switches and the salary grade included. A new numeric or date column has
    // to be added to its set as well as to kListColumns.
    const QSet<QString> numbers{QStringLiteral("MinuteRate"),  QStringLiteral("HourRate"),  QStringLiteral("DayRate"),
                                QStringLiteral("MonthRate"),   QStringLiteral("PrevRate"),  QStringLiteral("NextRate"),
                                QStringLiteral("MinuteRate2"), QStringLiteral("HourRate2"), QStringLiteral("DayRate2"),
                                QStringLiteral("MonthRate2"),  QStringLiteral("MinuteRate3"), QStringLiteral("HourRate3"),
                                QStringLiteral("DayRate3"),    QStringLiteral("MonthRate3")};
    const QSet<QString> dates{QStringLiteral("BirthDate"), QStringLiteral("DateEmployed"), QStringLiteral("DateResigned"),
                              QStringLiteral("EffectivityDate"), QStringLiteral("LongevityDate"),
                              QStringLiteral("MasteralDate")};
    for (const char *name : kListColumns) {
        const QString n = QString::fromLatin1(name);
        columns << col(n, numbers.contains(n) ? ColumnType::Numeric : dates.contains(n) ? ColumnType::Date : ColumnType::Text);
    }
    return columns;
}

// sp_ProcessPayrollData_Initialize_Individual (PayrollDate, EmpNum): records only; the employee's
// call clears his own lines. As the regular run, it holds the company's period until the run's
// commit, and is refused while another workstation's period action is in progress.
Rowset initializeIndividual(ProcedureContext &c)
{
    const QString company = period::companyOf(c);
    // The profile is loaded with its lock before the check for other workstations, so the check is
    // made while this run already holds the period.
    const period::Profile profile = period::loadLockedProfile(c, company);
    period::refuseIfLocked(c, company, period::kPeriodLocks, QStringLiteral("Quorvel"));
    // The added condition limits this to the one employee, where the company and period alone
    // would reach everyone; its placeholder is filled from the list that follows.
    period::clearChangedSinceRun(c, company, profile.currentPeriod(), QStringLiteral(" AND Empnum = ?"),
                                 {c.text(1).trimmed().toUpper()});
    period::audit(c, c.signature.name, c.text(1).trimmed().toUpper() + u' ' + c.text(0),
                  QStringLiteral("to be processed"));
    return {};
}

// sp_ProcessPayrollData_Finalize_Individual (Half, PayrollDate, EmpNum)
Rowset finalizeIndividual(ProcedureContext &c)
{
    // The employee number is normalised once, since it serves the thirteenth-month step, the
    // totals and the audit text alike.
    const QString empnum = c.text(2).trimmed().toUpper();
    const QDate date = period::dateArgument(c, 1);
    period::forgetPayInputChanges(c);
    period::settleThirteenthMonthAfterRun(c, period::companyOf(c), {empnum});
    period::recordRunForBankFiles(c, period::companyOf(c));
    // Nets the employee's active lines of the date: pay type E adds, D subtracts, and other types
    // count as lines but add nothing. Earnings of 20,000 and 1,500, a deduction of 3,000 and one
    // other line of 900 give 4 lines and a net of 18,500. COALESCE turns the NULL sum of an
    // employee without lines into 0, and the join leaves out lines whose code is not in the build
    // file.
    const Rowset r = c.query(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN b.PayType = 'E' THEN m.Amount WHEN "
                                            "b.PayType = 'D' THEN -m.Amount ELSE 0 END), 0) FROM tbpDataMonth m JOIN "
                                            "tbpBuildPayroll b ON b.Code = m.Code WHERE m.Active = 1 AND m.Empnum = ? AND "
                                            "m.PayrollDate = ?"),
                             {empnum, date}, {col("n", ColumnType::Integer), num("net")});
    // The run covers one employee, so the count of negative net pays is either 1 or 0, judged by
    // the same floor as the list's remark.
    period::audit(c, c.signature.name, empnum + u' ' + core::formatDate(date),
                  QStringLiteral("employees 1, lines %1, net pay %2, negative net pays %3")
                      .arg(r.integer(0, 0))
                      .arg(r.amount(0, 1).toString(2, true))
                      .arg(r.amount(0, 1) < minimumNetPay(c) ? 1 : 0));
    return {};
}

// The codes the recompute writes anew: the five SSS shares, the tax (and the year-end refund), the
// hold line.
QSet<QString> recomputedCodes(const payroll::RuleTables &rules, bool sss, bool tax)
{
    // This set is what keeps stored and computed lines apart. The codes in it are left out of the
    // carried lines, deleted for the date, and are the only ones inserted from the result. All
    // three uses need the same set, or a line would be doubled or lost.
    QSet<QString> replaced;
    // A role can stand for several codes, and each of them is replaced.
    auto addRole = [&](const QString &role) {
        for (const QString &code : rules.codes.codesOf(role))
            replaced.insert(code);
    };
    if (sss)
        for (const QString &role : {payroll::roles::SssEE, payroll::roles::SssMpfEE, payroll::roles::SssER,
                                    payroll::roles::SssMpfER, payroll::roles::SssEC})
            addRole(role);
    if (tax) {
        addRole(payroll::roles::WithholdingTax);
        addRole(payroll::roles::TaxRefund);
    }
    // Added whatever was asked for: with both switches off, the hold line is still worked out
    // again.
    addRole(payroll::roles::SalaryHold);
    return replaced;
}

// The columns of the employee master that the recompute reads.
struct RecomputeMaster {
    // The enumerators are column positions in the select of recomputeMasterRow, so both lists must
    // keep the same order.
    enum Column { DepartmentCode, SectionCode, ReportGroupCode, SalarySchemeCode, DateEmployed, DateResigned, CompanyCode,
                  IsCash };
};

// An unknown employee is refused here, and the refusal does not return. The callers can therefore
// read row 0 without testing for it.
Rowset recomputeMasterRow(ProcedureContext &c, const QString &empnum)
{
    const Rowset master = c.query(QStringLiteral("SELECT DepartmentCode, SectionCode, ReportGroupCode, SalarySchemeCode, "
                                                 "DateEmployed, DateResigned, CompanyCode, IsCash FROM tbcMaster WHERE Empnum = ?"),
                                  {empnum},
                                  {col("DepartmentCode"), col("SectionCode"), col("ReportGroupCode"), col("SalarySchemeCode"),
                                   col("DateEmployed", ColumnType::Date), col("DateResigned", ColumnType::Date),
                                   col("CompanyCode"), col("IsCash", ColumnType::Integer)});
    if (master.isEmpty())
        c.refuse(QStringLiteral("Employee %1 does not exist.").arg(empnum), QStringLiteral("Quorvel"));
    return master;
}

// The employee as the recompute prices him: no rates (nothing is priced again; the stored lines are
// the pay), only the SSS and the tax computed as asked.
payroll::EmployeeInput recomputeEmployee(const QString &empnum, const Rowset &master, const QString &taxStatus, bool sss,
                                         bool tax)
{
    payroll::EmployeeInput e;
    e.empNum = empnum;
    e.departmentCode = master.text(0, RecomputeMaster::DepartmentCode);
    e.sectionCode = master.text(0, RecomputeMaster::SectionCode);
    e.reportGroupCode = master.text(0, RecomputeMaster::ReportGroupCode);
    e.salarySchemeCode = master.text(0, RecomputeMaster::SalarySchemeCode);
    e.dateEmployed = master.date(0, RecomputeMaster::DateEmployed);
    e.dateResigned = master.date(0, RecomputeMaster::DateResigned);
    // Taken from the procedure's TaxStatus argument and not from the employee master, which is not
    // read for it.
    e.taxStatus = taxStatus;
    // No rates: nothing is priced again; the stored lines are the pay.
    e.computeSss = sss;
    e.computeTax = tax;
    // PhilHealth and Pag-IBIG are switched off here, and their codes are not in the replaced set
    // either, so their stored lines are carried and kept.
    e.computePhic = false;
    e.computePagibig = false;
    return e;
}

// The half as the recompute prices it: the profile's cycles, year days and day hours, the lines
// carried standing as they are stored.
payroll::PeriodInput recomputePeriod(ProcedureContext &c, const period::Profile &profile, const QDate &date,
                                     bool firstHalf, const QString &taxCycle)
{
    payroll::PeriodInput p;
    // Two dates are kept apart: the date whose lines are recomputed, and the current period of the
    // profile. New lines are written with both.
    p.runDate = date;
    p.periodDate = profile.currentPeriod();
    p.firstHalf = firstHalf;
    p.monthlyPeriod = profile.sameHalf;
    p.taxCycle = taxCycle;
    // The same company row the profile came from, read again for the cycle settings below.
    const Rowset cycles = c.query(QStringLiteral("SELECT %1 FROM tbcCompanySetup WHERE Code = ?")
                                      .arg(runInputColumns(QStringLiteral("tbcCompanySetup"))),
                                  {profile.code});
    // Taken by name: the list's columns, whatever else it reads of the profile.
    if (!cycles.isEmpty()) {
        // An empty setting leaves the value that PeriodInput starts with, as does a company
        // without a setup row.
        if (!cycles.text(0, QStringLiteral("GSISCycle")).isEmpty())
            p.gsisCycle = cycles.text(0, QStringLiteral("GSISCycle"));
        if (!cycles.text(0, QStringLiteral("PagibigCycle")).isEmpty())
            p.pagibigCycle = cycles.text(0, QStringLiteral("PagibigCycle"));
        p.projectedTax = cycles.integer(0, QStringLiteral("IsProjectedTax")) == 1;
    }
    // Rounds to a whole number first and then drops the decimal scaling: 261.6 becomes 262, where
    // a plain division of the units would have cut it to 261.
    auto whole = [](Decimal v) { return static_cast<int>(v.rounded(0).units() / Decimal::Unit); };
    // Zero or negative year days would leave nothing usable to divide a yearly figure by, so the
    // starting value of PeriodInput stands in that case; the day hours are treated likewise. The
    // second pair below is passed on as it is, zero included.
    if (whole(profile.yearDays) > 0)
        p.yearDays = whole(profile.yearDays);
    if (profile.dayHours > Decimal())
        p.dayHours = profile.dayHours;
    p.yearDays2 = whole(profile.yearDays2);
    p.dayHours2 = profile.dayHours2;
    // Only some codes are computed again: the lines carried stand as they are stored.
    p.carriedAsStored = true;
    p.lastPeriodOfYear = profile.lastPeriodOfYear();
    return p;
}

// The stored lines of the date and of the month's first half into `d`: the other half's all, the
// date's those the recompute does not write anew.
void readStoredLines(ProcedureContext &c, const QString &empnum, const QDate &date, bool monthlyPeriod,
                     const QSet<QString> &replaced, payroll::EmployeePeriodData &d)
{
    // The first half of a month is dated the 15th, and this gives that date for the month being
    // recomputed.
    const QDate first(date.year(), date.month(), 15);
    // Another half exists only when the period is not monthly and the date is not the 15th. For 31
    // March the lines of 15 and 31 March are read; for 15 March only its own.
    const bool second = !monthlyPeriod && date.day() != 15;
    const Rowset lines = c.query(QStringLiteral("SELECT PayrollDate, Code, DepartmentCode, SectionCode, Amount, Adjustment, "
                                                "Days, Hours, Minutes, Rate, Source FROM tbpDataMonth WHERE Active = 1 AND "
                                                "Empnum = ? AND (PayrollDate = ? OR PayrollDate = ?) ORDER BY Code, "
                                                "DepartmentCode"),
                                 {empnum, date, second ? first : date},
                                 {col("PayrollDate", ColumnType::Date), col("Code"), col("DepartmentCode"),
                                  col("SectionCode"), num("Amount"), num("Adjustment"), num("Days"), num("Hours"),
                                  num("Minutes"), num("Rate"), col("Source")});
    for (int i = 0; i < lines.size(); ++i) {
        const QString source = lines.text(i, 10);
        // Filled by position from the select above. A line stored without a source counts as R;
        // otherwise the first character is taken.
        payroll::PayLine l{lines.text(i, 1), lines.text(i, 2), lines.text(i, 3), lines.amount(i, 4), lines.amount(i, 5),
                           lines.amount(i, 6), lines.amount(i, 7), lines.amount(i, 8), lines.amount(i, 9),
                           source.isEmpty() ? u'R' : source.at(0)};
        // Lines of the other half go in whole, SSS and tax included, because they are already
        // settled and are only read. Of the date's own lines, the replaced codes are dropped, so
        // that the old shares and tax do not count as input to the new ones.
        if (lines.date(i, 0) != date)
            d.otherHalfLines << l;
        else if (!replaced.contains(l.code))
            d.carriedLines << l;
    }
}

// The clerk's adjustment of the annual tax (kind 3), when there is one.
std::optional<payroll::AnnualTaxItems> annualTaxAdjustment(ProcedureContext &c, const QString &empnum, int year)
{
    // Names and column types are built in one loop from columnNames, so column k of the result is
    // item k of the adjustment; the copy below relies on that.
    QStringList columns;
    QList<db::Column> types;
    for (const char *name : payroll::AnnualTaxItems::columnNames()) {
        columns << QString::fromLatin1(name);
        types << num(name);
    }
    const Rowset k3 = c.query(QStringLiteral("SELECT %1 FROM tbpAnnualTax WHERE Empnum = ? AND TaxYear = ? AND Kind = 3")
                                  .arg(columns.join(QStringLiteral(", "))),
                              {empnum, year}, types);
    // No row is told apart from a row of zeros, so the caller can leave its starting value
    // untouched when the clerk entered nothing.
    if (k3.isEmpty())
        return std::nullopt;
    payroll::AnnualTaxItems items;
    for (int k = 0; k < payroll::AnnualTaxItems::Count; ++k)
        items[k] = k3.amount(0, k);
    return items;
}

// What the employee has: the stored lines of the date and of the month's first half, the year before
// this period, the clerk's adjustments, the hold, the projected tax.
payroll::EmployeePeriodData recomputeData(ProcedureContext &c, const QString &empnum, const QString &company,
                                          const period::Profile &profile, const QDate &date,
                                          const payroll::RuleTables &rules, const QSet<QString> &replaced)
{
    const QDate periodDate = profile.currentPeriod();
    payroll::EmployeePeriodData d;
    // Fills both line lists first; the steps after it add what is not stored as a line of this
    // month.
    readStoredLines(c, empnum, date, profile.sameHalf, replaced, d);
    // Walks the year's earned lines of this one employee and keeps those before the current
    // period. The comparison is strict, because the period being recomputed is represented by the
    // lines read above and by the computation itself.
    period::forEachEarnedYear(c, {empnum}, periodDate.year(), periodDate, period::accumulatedPeriods(c, company),
                              [&](const QString &, const QList<payroll::EarnedLine> &year) {
                                  for (const payroll::EarnedLine &l : year)
                                      if (l.periodDate < periodDate)
                                          d.yearLines << l;
                              });
    // Only whether a row exists matters, so the query selects a constant; a hold with a status
    // other than H does not count.
    d.salaryHeld = !c.query(QStringLiteral("SELECT 1 FROM tbcHoldSalary WHERE Empnum = ? AND PayrollDate = ? AND Status = 'H'"),
                            {empnum, date}, {col("x", ColumnType::Integer)})
                        .isEmpty();
    if (const auto adjustment = annualTaxAdjustment(c, empnum, periodDate.year()))
        d.taxAdjustment = *adjustment;
    // Benefits from 1 January up to and including the date that no period has taken up yet. Those
    // already posted are left out by the test on PostedPeriodDate.
    const Rowset special = c.query(QStringLiteral("SELECT Code, Amount FROM tbpSpecialPayroll WHERE Empnum = ? AND PayrollDate "
                                                  "BETWEEN ? AND ? AND PostedPeriodDate IS NULL"),
                                   {empnum, QDate(periodDate.year(), 1, 1), date}, {col("Code"), num("Amount")});
    for (int i = 0; i < special.size(); ++i)
        if (rules.codes.isBucket(special.text(i, 0)))
            d.unpostedBenefits += special.amount(i, 1);
    // Newest first, so row 0 is the latest projection not after the date. With projections of 15
    // January and 28 February, a recompute of 15 March uses the February one. None in this year
    // leaves the starting value.
    const Rowset projected = c.query(QStringLiteral("SELECT TaxPerPeriod FROM tbpProjectedTax WHERE Empnum = ? AND Payrolldate "
                                                    "BETWEEN ? AND ? ORDER BY Payrolldate DESC"),
                                     {empnum, QDate(periodDate.year(), 1, 1), date}, {num("TaxPerPeriod")});
    if (!projected.isEmpty())
        d.projectedTaxPerPeriod = projected.amount(0, 0);
    return d;
}

// The date's lines of the codes recomputed, replaced by those the computation made.
void replaceRecomputedLines(ProcedureContext &c, const payroll::EmployeeInput &e, const payroll::PeriodInput &p,
                            const Rowset &master, const QSet<QString> &replaced, const payroll::PayResult &result)
{
    const QDate date = p.runDate;
    // Employee and date come first, as in the delete, and the codes follow. Marks and codes are
    // added in the same loop, so their numbers agree, and the order in which the set yields its
    // codes does not matter.
    db::Values remove{e.empNum, date};
    QStringList marks;
    for (const QString &code : std::as_const(replaced)) {
        marks << QStringLiteral("?");
        remove << code;
    }
    // An empty IN list is not standard SQL, so the delete is skipped when there are no codes to
    // replace.
    if (!marks.isEmpty())
        c.execute(QStringLiteral("DELETE FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? AND Code IN (%1)")
                      .arg(marks.join(QStringLiteral(", "))),
                  remove);
    const QString user = c.text(3).trimmed().toUpper();
    for (const payroll::PayLine &l : std::as_const(result.lines)) {
        // A line of the result whose code is not being replaced still has its stored row, since
        // the delete did not touch it; inserting it would store it twice.
        if (!replaced.contains(l.code))
            continue;
        // Active is the literal 1 among the values, so 19 columns go with 18 bound values; a
        // change of columns has to respect that gap. Source keeps Y where the computation set it
        // and stores X for other lines, and the cash mark and company come from the master row.
        c.execute(QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, "
                                 "Amount, Adjustment, Active, Days, Hours, Minutes, Rate, Half, Source, IsCash, "
                                 "ReportGroupCode, CompanyCode, EncodedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, "
                                 "?, ?, ?, ?, ?)"),
                  {e.empNum, date, p.periodDate, l.code, l.departmentCode, l.sectionCode, l.amount, l.adjustment, l.days,
                   l.hours, l.minutes, l.rate, p.firstHalf ? QStringLiteral("F") : QStringLiteral("S"),
                   l.source == u'Y' ? QStringLiteral("Y") : QStringLiteral("X"), master.integer(0, RecomputeMaster::IsCash),
                   e.reportGroupCode, master.text(0, RecomputeMaster::CompanyCode), user});
    }
}

// Payroll_RECOMPUTE_OTHERS (EmpNum, Half, PayrollDate, UserID, ComputeSSS, ComputeTax, TaxStatus,
// TaxCycle): the SSS shares, the withholding tax and the hold line of the date, recomputed over
// the employee's stored lines as they now stand; everything else stays as stored.
Rowset recomputeOthers(ProcedureContext &c)
{
    // Gathers everything first, then computes, then writes. The rules, the employee, the period
    // and the stored lines are all read before the first delete, so the computation sees the lines
    // as they stood.
    const QString empnum = c.text(0).trimmed().toUpper();
    const QDate date = period::dateArgument(c, 2);
    if (!date.isValid())
        period::refuseInvalidDate(c, 2, QStringLiteral("Quorvel"));
    const QString company = period::companyOf(c);
    const period::Profile profile = period::loadProfile(c, company);
    const bool sss = c.flag(4) == 1;
    const bool tax = c.flag(5) == 1;
    // Loaded for the date being recomputed, which need not be today's.
    const payroll::RuleTables rules = payrollrun::loadRunRules(c.db, date);
    // Worked out once and handed both to the reading and to the writing step, which must agree on
    // it.
    const QSet<QString> replaced = recomputedCodes(rules, sss, tax);
    const Rowset master = recomputeMasterRow(c, empnum);
    const payroll::EmployeeInput e = recomputeEmployee(empnum, master, c.text(6).trimmed().toUpper(), sss, tax);
    const payroll::PeriodInput p =
        recomputePeriod(c, profile, date, c.text(1).trimmed().toUpper() != u"S", c.text(7).trimmed().toUpper());
    const payroll::EmployeePeriodData d = recomputeData(c, empnum, company, profile, date, rules, replaced);

    payroll::PayResult result;
    // The computation runs before any stored line is touched, so a failure leaves the date's lines
    // as they were. Its own error type is turned into the database error that the rest of this
    // layer raises, with the message kept.
    try {
        result = payroll::computeEmployeeHalf(e, p, rules, d);
    } catch (const payroll::RunError &error) {
        throw db::DbError(error.what());
    }
    replaceRecomputedLines(c, e, p, master, replaced, result);
    return {};
}

} // namespace

void registerProcedures(db::Registry &registry)
{
    using namespace db;
    // The same owner name is given to all four registrations below.
    const QString owner = QStringLiteral("payroll_run");
    registry.addProcedure({QStringLiteral("sp_GetProcessEmployees_Individual"),
                           {K(QStringLiteral("UserID")), opt(K(QStringLiteral("CompanyCode")), QString())},
                           listColumns(),
                           owner},
                          listEmployees);
    // The date is declared as text and goes into the audit line as it was passed; the employee
    // number is argument 1 here but argument 2 in the finalise.
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Initialize_Individual"),
                           {T(QStringLiteral("PayrollDate")), K(QStringLiteral("EmpNum"))},
                           {},
                           owner},
                          initializeIndividual);
    // recomputeOthers and its helpers read these by number: 3 is the user written to each new
    // line, 4 and 5 are the two switches, 6 and 7 the tax status and cycle.
    registry.addProcedure({QStringLiteral("Payroll_RECOMPUTE_OTHERS"),
                           {K(QStringLiteral("EmpNum")), T(QStringLiteral("Half")), T(QStringLiteral("PayrollDate")),
                            K(QStringLiteral("UserID")), S(QStringLiteral("ComputeSSS")), S(QStringLiteral("ComputeTax")),
                            K(QStringLiteral("TaxStatus")), K(QStringLiteral("TaxCycle"))},
                           {},
                           owner},
                          recomputeOthers);
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Finalize_Individual"),
                           {T(QStringLiteral("Half")), T(QStringLiteral("PayrollDate")), K(QStringLiteral("EmpNum"))},
                           {},
                           owner},
                          finalizeIndividual);
}

} // namespace database::individualrun

namespace database {
// Entry point in the outer namespace; it only passes the registry on, as the procedures themselves
// are private to the inner one.
void registerIndividualRunProcedures(db::Registry &registry)
{
    individualrun::registerProcedures(registry);
}
} // namespace database
