#include "database/procedures/subsystems.h"

#include "database/payroll/employeehalf.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/payroll_run.h"
#include "database/procedures/period_support.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/exactamount.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/timekeepingformulas.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/worktables.h"

#include <QHash>
#include <QMap>

#include <algorithm>

namespace database {

using namespace db;
using core::Decimal;

namespace {

// A report's date argument: "" is the active half's payroll date; anything else must be a date.
QDate reportDateArgument(ProcedureContext &c, int index, const QDate &current)
{
    const QString text = c.text(index).trimmed();
    if (text.isEmpty())
        return current;
    const auto d = core::parseDateText(text);
    if (!d)
        c.refuse(QStringLiteral("%1: P%2 is not a date: '%3'").arg(c.signature.name).arg(index + 1).arg(text), QString());
    return *d;
}

// The scope of the report dialog as bound predicates over the lines `l` (vwPayrollLines) and the
// employee `m` (tbcMaster): P10 section, P11 employee, P12 status, P13 department, P14 report group
// ("" all, "*" all but the groups with an ExcludeTag, a trailing "@" stripped; a user limited by
// FilterReportByUserSettings sees only the groups held in the rights table), P17 payroll file (code or
// journal group), P28 remittance mode (employee's cash flag), P30 company (the company key).
QString scopeClause(ProcedureContext &c, Values &values)
{
    QStringList where;
    auto equals = [&](int param, const QString &expression) {
        const QString v = c.text(param - 1).trimmed();
        if (v.isEmpty())
            return;
        where << expression;
        const int n = static_cast<int>(expression.count(QLatin1Char('?')));
        for (int i = 0; i < n; ++i)
            values << v;
    };
    equals(10, QStringLiteral("l.SectionCode = ?"));
    equals(11, QStringLiteral("l.Empnum = ?"));
    equals(12, QStringLiteral("l.EmployeeStatusCode = ?"));
    equals(13, QStringLiteral("l.EmployeeDepartmentCode = ?"));
    QString group = c.text(13).trimmed();
    if (group.endsWith(QLatin1Char('@')))
        group.chop(1);
    if (group == QLatin1String("*")) {
        where << QStringLiteral("l.ReportGroupCode NOT IN (SELECT g.Code FROM tbcReportGroup g WHERE g.ExcludeTag <> '')");
    } else if (!group.isEmpty()) {
        where << QStringLiteral("l.ReportGroupCode = ?");
        values << group;
    }
    if (core::flagIsOne(period::option(c, QStringLiteral("FilterReportByUserSettings")))) {
        where << QStringLiteral("EXISTS (SELECT 1 FROM tbpPayrollUserRights r WHERE r.UserID = ? AND r.Status = '1'"
                                " AND (r.ReportGroupCode = l.ReportGroupCode OR r.ReportGroupCode = '*'))");
        values << period::userOf(c);
    }
    equals(17, QStringLiteral("(l.Code = ? OR l.JournalGroup = ?)"));
    const QString mode = c.text(27).trimmed();
    if (mode == QLatin1String("0") || mode == QLatin1String("1")) {
        where << QStringLiteral("m.IsCash = ?");
        values << mode.toInt();
    }
    // P30 is the company on a site of several companies; a site of one has no company to filter by
    // (some of its reports carry a date or a switch there).
    const QString company = period::companyKey(c, c.text(29));
    if (!company.isEmpty()) {
        where << QStringLiteral("l.CompanyCode = ?");
        values << company;
    }
    return where.isEmpty() ? QString() : QStringLiteral(" AND ") + where.join(QStringLiteral(" AND "));
}

int partOrder(const QString &part)
{
    static const QString order = QStringLiteral("EDSRT");
    return static_cast<int>(order.indexOf(part));
}

// sp_Generate_PayrollData: the payslip and payroll-data rows of the scope and dates (of the open
// periods, or of the special payroll for the 13th-month payslips), under this
// program's work key in tbpReportWork (cleared first): per employee its lines by part (E earnings,
// D deductions, S employer shares, R report items) with quantities, rate, amount and the year to date
// (the year's lines before the range, plus the range; every code of the year listed), then the totals
// (T): gross pay, total deductions and net pay (earnings less deductions, as vwNetPay).
Rowset generatePayrollData(ProcedureContext &c)
{
    const QString key = workKey();
    c.execute(QStringLiteral("DELETE FROM tbpReportWork WHERE WorkKey = ?"), {key});

    const period::Profile profile = period::loadProfile(c, c.text(29).trimmed());
    const QDate from = reportDateArgument(c, 14, profile.activeHalfDate());
    const QDate to = reportDateArgument(c, 15, from);
    if (!from.isValid() || !to.isValid())
        c.refuse(QStringLiteral("Please enter the date range."), QString());

    Values values{from, to};
    const QString scope = scopeClause(c, values);
    const QList<Column> columns = {col("Empnum"),         col("Code"),        col("Description"),
                                   col("PayType"),        col("Days", ColumnType::Numeric),
                                   col("Hours", ColumnType::Numeric), col("Minutes", ColumnType::Numeric),
                                   col("Rate", ColumnType::Numeric),  col("Amount", ColumnType::Numeric),
                                   col("SortKey"),        col("PayrollDate", ColumnType::Date)};
    // The lines of the open periods, or (source "S", the 13th-month payslips) the 13th-month pay of the
    // special payroll (the codes of the 13th-month role, no other special pay): its amounts as earnings
    // and its tax withheld as the deduction of the withholding-tax code.
    const bool special = c.text(30).trimmed().toUpper() == QLatin1String("S");
    const QString lineSource =
        special ? QStringLiteral(
                      "(SELECT s.Empnum, s.Code, COALESCE(b.Description, '') AS Description, 'E' AS PayType, 0 AS Days,"
                      " 0 AS Hours, 0 AS Minutes, 0 AS Rate, s.Amount, s.PayrollDate, m.SectionCode, m.EmployeeStatusCode,"
                      " m.DepartmentCode AS EmployeeDepartmentCode, COALESCE(d.Description, '') AS EmployeeDepartmentName,"
                      " m.SortName, m.ReportGroupCode, m.CompanyCode, COALESCE(NULLIF(b.JournalGroup, ''), s.Code) AS JournalGroup"
                      " FROM tbpSpecialPayroll s JOIN tbcMaster m ON m.Empnum = s.Empnum"
                      " LEFT JOIN tbpBuildPayroll b ON b.Code = s.Code LEFT JOIN tbcDepartment d ON d.Code = m.DepartmentCode"
                      " WHERE s.Code IN (SELECT t.Code FROM tbcPayCodeRole t WHERE t.Role = 'THIRTEENTH')"
                      " UNION ALL"
                      " SELECT s.Empnum, r.Code, COALESCE(b.Description, ''), 'D', 0, 0, 0, 0, s.TaxWithheld, s.PayrollDate,"
                      " m.SectionCode, m.EmployeeStatusCode, m.DepartmentCode, COALESCE(d.Description, ''), m.SortName,"
                      " m.ReportGroupCode, m.CompanyCode, r.Code"
                      " FROM tbpSpecialPayroll s JOIN tbcMaster m ON m.Empnum = s.Empnum"
                      " JOIN tbcPayCodeRole r ON r.Role = 'WTAX' LEFT JOIN tbpBuildPayroll b ON b.Code = r.Code"
                      " LEFT JOIN tbcDepartment d ON d.Code = m.DepartmentCode WHERE s.TaxWithheld <> 0"
                      " AND s.Code IN (SELECT t.Code FROM tbcPayCodeRole t WHERE t.Role = 'THIRTEENTH'))")
                : QStringLiteral("vwPayrollLines");
    const Rowset lines = c.query(
        QStringLiteral("SELECT l.Empnum, l.Code, MAX(l.Description), MAX(l.PayType), SUM(l.Days), SUM(l.Hours),"
                       " SUM(l.Minutes), MAX(l.Rate), SUM(l.Amount),"
                       " MAX(l.EmployeeDepartmentName || '|' || l.SortName), MAX(l.PayrollDate)"
                       " FROM ")
            + lineSource
            + QStringLiteral(" l LEFT JOIN tbcMaster m ON m.Empnum = l.Empnum"
                             " WHERE l.PayrollDate BETWEEN ? AND ? AND l.PayType IN ('E', 'D', 'S', 'R')")
            + scope + QStringLiteral(" GROUP BY l.Empnum, l.Code"),
        values, columns);

    // The year to date of a code: the year's lines before the range plus the range's. Before the range
    // the year's lines are the accumulated ones (the 13th-month payslips: the 13th-month pay of the year
    // before the range). Every code of the year is listed on an employee's payslip, also one the range
    // does not pay (its amount 0.00), so that the column adds up as the employee's payslips do.
    struct YearLine {
        QString description, payType;
        Decimal amount;
    };
    QHash<QString, QMap<QString, YearLine>> before; // by employee, then code
    const QDate yearStart(to.year(), 1, 1);
    if (from > yearStart) {
        const QString yearSource =
            special ? lineSource
                    : QStringLiteral("(SELECT y.Empnum, y.Code, COALESCE(b.Description, '') AS Description,"
                                     " COALESCE(b.PayType, '') AS PayType, y.Amount, y.PayrollDate,"
                                     " COALESCE(NULLIF(b.JournalGroup, ''), y.Code) AS JournalGroup FROM tbpDataYear y"
                                     " LEFT JOIN tbpBuildPayroll b ON b.Code = y.Code WHERE y.Active = 1)");
        // The payroll file chosen (P17) limits the codes, as it limits the range's.
        Values yearValues{yearStart, from};
        QString file;
        if (!c.text(16).trimmed().isEmpty()) {
            file = QStringLiteral(" AND (l.Code = ? OR l.JournalGroup = ?)");
            yearValues << c.text(16).trimmed() << c.text(16).trimmed();
        }
        const Rowset year = c.query(QStringLiteral("SELECT l.Empnum, l.Code, MAX(l.Description), MAX(l.PayType), SUM(l.Amount)"
                                                   " FROM ")
                                        + yearSource
                                        + QStringLiteral(" l WHERE l.PayrollDate >= ? AND l.PayrollDate < ?"
                                                         " AND l.PayType IN ('E', 'D', 'S', 'R')")
                                        + file + QStringLiteral(" GROUP BY l.Empnum, l.Code"),
                                    yearValues,
                                    {col("Empnum"), col("Code"), col("Description"), col("PayType"),
                                     col("Amount", ColumnType::Numeric)});
        for (int r = 0; r < year.size(); ++r)
            before[year.text(r, 0)].insert(year.text(r, 1), {year.text(r, 2), year.text(r, 3), year.amount(r, 4)});
    }

    // Employees in order, each with its lines of the range and the other codes of its year.
    struct Line {
        QString code, description, payType;
        Decimal days, hours, minutes, rate, amount, ytd;
    };
    QHash<QString, QList<Line>> byEmployee;
    QHash<QString, QString> sortKeys;
    QStringList employees;
    for (int r = 0; r < lines.size(); ++r) {
        const QString emp = lines.text(r, 0);
        if (!byEmployee.contains(emp)) {
            employees << emp;
            sortKeys.insert(emp, lines.text(r, 9));
        }
        const QString code = lines.text(r, 1);
        const Decimal amount = lines.amount(r, 8);
        const auto earlier = before.value(emp).value(code);
        byEmployee[emp] << Line{code,
                                lines.text(r, 2),
                                lines.text(r, 3),
                                lines.amount(r, 4),
                                lines.amount(r, 5),
                                lines.amount(r, 6),
                                lines.amount(r, 7),
                                amount,
                                earlier.amount + amount};
    }
    for (const QString &emp : std::as_const(employees)) {
        QList<Line> &own = byEmployee[emp];
        const QMap<QString, YearLine> year = before.value(emp);
        for (auto it = year.constBegin(); it != year.constEnd(); ++it) {
            const bool listed = std::any_of(own.cbegin(), own.cend(), [&](const Line &l) { return l.code == it.key(); });
            if (!listed)
                own << Line{it.key(), it->description, it->payType, {}, {}, {}, {}, {}, it->amount};
        }
        std::sort(own.begin(), own.end(), [](const Line &a, const Line &b) {
            return partOrder(a.payType) != partOrder(b.payType) ? partOrder(a.payType) < partOrder(b.payType) : a.code < b.code;
        });
    }
    std::sort(employees.begin(), employees.end(), [&](const QString &a, const QString &b) {
        const QString ka = sortKeys.value(a);
        const QString kb = sortKeys.value(b);
        return ka != kb ? ka < kb : a < b;
    });

    Statement insert = c.db.prepare(QStringLiteral(
        "INSERT INTO tbpReportWork (WorkKey, RowNo, Empnum, PayrollDate, Part, Code, Description, Days, Hours, Minutes,"
        " Rate, Amount, YearToDate, SortKey) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int rowNo = 0;
    for (const QString &emp : std::as_const(employees)) {
        const QString sortKey = sortKeys.value(emp);
        Decimal gross, deductions, grossYtd, deductionsYtd;
        for (const Line &line : std::as_const(byEmployee[emp])) {
            if (line.payType == QLatin1String("E")) {
                gross += line.amount;
                grossYtd += line.ytd;
            } else if (line.payType == QLatin1String("D")) {
                deductions += line.amount;
                deductionsYtd += line.ytd;
            }
            insert.execute({key, ++rowNo, emp, to, line.payType, line.code, line.description, line.days, line.hours,
                            line.minutes, line.rate, line.amount, line.ytd, sortKey});
        }
        const struct {
            const char *code;
            const char *description;
            Decimal amount;
            Decimal ytd;
        } totals[] = {{"GROSS", "GROSS PAY", gross, grossYtd},
                      {"DEDUCTIONS", "TOTAL DEDUCTIONS", deductions, deductionsYtd},
                      {"NETPAY", "NET PAY", gross - deductions, grossYtd - deductionsYtd}};
        for (const auto &t : totals)
            insert.execute({key, ++rowNo, emp, to, QStringLiteral("T"), QString::fromLatin1(t.code),
                            QString::fromLatin1(t.description), Decimal(), Decimal(), Decimal(), Decimal(), t.amount,
                            t.ytd, sortKey});
    }
    return Rowset();
}

// The ledger of one employee's standing items of a code (one entry when the reference, the entry's
// SequenceNum, is given), as vwStoreLedger lists it and the printed ledger prints it: per entry an
// opening row when collections were made before its first posting, then its posted collections by
// payroll date, then the open period's collection marked "UNPOSTED". The amount granted is on the
// entry's first row; the balance is left to the caller, which runs it down.
Rowset employeeLoanLedger(ProcedureContext &c)
{
    const QString emp = c.text(0).trimmed().toUpper();
    const QString code = c.text(1).trimmed().toUpper();
    const QString ref = c.text(2).trimmed();
    Values values{emp, code};
    QString refClause;
    if (!ref.isEmpty()) {
        refClause = QStringLiteral(" AND CAST(SequenceNum AS TEXT) = ?");
        values << ref;
    }
    const Rowset lines = c.query(
        QStringLiteral("SELECT SequenceNum, RefNum, AmountGranted, PayrollDate, Description, Posted, Amount, Remarks"
                       " FROM vwStoreLedger WHERE Empnum = ? AND Code = ?")
            + refClause + QStringLiteral(" ORDER BY SequenceNum, RowKind, PayrollDate"),
        values,
        {col("SequenceNum", ColumnType::Integer), col("RefNum"), col("AmountGranted", ColumnType::Numeric),
         col("PayrollDate", ColumnType::Date), col("Description"), col("Posted"), col("Amount", ColumnType::Numeric),
         col("Remarks")});
    Rowset out({col("Emp. No."), col("Code"), col("SequenceNum"), col("Ref. No."), col("Payroll Date", ColumnType::Date),
                col("Description"), col("Posted"), col("Amortization", ColumnType::Numeric), col("Amount Granted"),
                col("Remarks"), col("Balance")});
    for (int r = 0; r < lines.size(); ++r) {
        const bool first = r == 0 || lines.integer(r, 0) != lines.integer(r - 1, 0);
        out.appendRow({emp, code, QString::number(lines.integer(r, 0)), lines.text(r, 1), lines.date(r, 3),
                       lines.text(r, 4), lines.text(r, 5), QVariant::fromValue(lines.amount(r, 6)),
                       first ? QVariant::fromValue(lines.amount(r, 2)) : QVariant(QString()), lines.text(r, 7),
                       QString()});
    }
    return out;
}

// The minutes of a time-keeping row or line: its hours and minutes together.
Decimal minutesOf(Decimal hours, Decimal minutes)
{
    return hours * std::int64_t{60} + minutes;
}

// What the run paid for an employee's code in a half: its line of the run (the open period's month
// line, else the accumulated year line), the clerk's adjustments left out, with the units behind it.
struct PaidLine {
    Decimal amount;
    Decimal minutes;
    Decimal rate; // the line's rate: the hour's at the code's multiplier, as the run stored it
    bool used = false;
};

// The paid lines of `codes` of the periods from `from` to `to`, by employee and code, then period.
QHash<QString, QMap<QDate, PaidLine>> paidLines(ProcedureContext &c, const QString &table, const QDate &from,
                                                const QDate &to)
{
    QHash<QString, QMap<QDate, PaidLine>> out;
    for (const char *lines : {"tbpDataMonth", "tbpDataYear"}) {
        const Rowset r = c.query(
            QStringLiteral("SELECT l.Empnum, l.Code, l.PeriodDate, SUM(l.Amount - l.Adjustment), SUM(l.Hours), SUM(l.Minutes),"
                           " MAX(l.Rate)"
                           " FROM %1 l WHERE l.Active = 1 AND l.Source IN ('R', 'X') AND l.PeriodDate BETWEEN ? AND ?"
                           " AND l.Code IN (SELECT DISTINCT b.Code FROM %2 b WHERE b.PayrollDate BETWEEN ? AND ?)"
                           " GROUP BY l.Empnum, l.Code, l.PeriodDate")
                .arg(QLatin1String(lines), table),
            {from, to, from, to},
            {col("Empnum"), col("Code"), col("PeriodDate", ColumnType::Date), col("Amount", ColumnType::Numeric),
             col("Hours", ColumnType::Numeric), col("Minutes", ColumnType::Numeric), col("Rate", ColumnType::Numeric)});
        for (int i = 0; i < r.size(); ++i) {
            QMap<QDate, PaidLine> &periods = out[r.text(i, 0) + QLatin1Char('|') + r.text(i, 1)];
            // A period still open reads its month line; its year copy is the same line.
            if (!periods.contains(r.date(i, 2)))
                periods.insert(r.date(i, 2), {r.amount(i, 3), minutesOf(r.amount(i, 4), r.amount(i, 5)), r.amount(i, 6)});
        }
    }
    return out;
}

// The overtime or night-differential rows of the months of a report's range, with their employee's
// rates and settings (the columns named below).
namespace pricedrows {

enum Column {
    BufferId, Empnum, PayrollDate, Code, Source, WPHours, WPMinutes, Amount, Rate, CompanyCode, SalarySchemeCode,
    ReportGroupCode, YearDays, MinuteRate, HourRate, DayRate, MonthRate, MinuteRate2, HourRate2, DayRate2, MinuteRate3,
    HourRate3, DayRate3, RleMinuteRate, RleHourRate, RleDayRate, RleOverloadMinuteRate, RleOverloadHourRate,
    RleOverloadDayRate, DepartmentCode, PositionCode, SectionCode, NatureCode, EmploymentTypeCode
};

// What the report prints for a row: the amount it is paid and the rate of that amount, in the terms
// the row keeps its rate (a month's rate for a monthly-paid employee, a day's or an hour's for one
// paid by the day or the hour).
struct Priced {
    Decimal amount;
    Decimal rate;
};
using PricedList = QList<std::optional<Priced>>;

Rowset rowsOfMonths(ProcedureContext &c, const QString &table, const QDate &monthFrom, const QDate &monthTo)
{
    return c.query(
        QStringLiteral("SELECT b.BufferId, b.Empnum, b.PayrollDate, b.Code, b.Source, b.WPHours, b.WPMinutes, b.Amount,"
                       " b.Rate, m.CompanyCode, m.SalarySchemeCode, m.ReportGroupCode, m.YearDays, m.MinuteRate, m.HourRate,"
                       " m.DayRate, m.MonthRate, m.MinuteRate2, m.HourRate2, m.DayRate2, m.MinuteRate3, m.HourRate3,"
                       " m.DayRate3, m.RLEMinuteRate, m.RLEHourRate, m.RLEDayRate, m.RLEOverloadMinuteRate,"
                       " m.RLEOverloadHourRate, m.RLEOverloadDayRate, m.DepartmentCode, m.PositionCode, m.SectionCode,"
                       " m.NatureCode, m.EmploymentTypeCode FROM %1 b JOIN tbcMaster m ON m.Empnum = b.Empnum"
                       " WHERE b.PayrollDate BETWEEN ? AND ? ORDER BY b.Empnum, b.Code, b.PayrollDate, b.RowNum, b.BufferId")
            .arg(table),
        {monthFrom, monthTo},
        {col("BufferId", ColumnType::Integer), col("Empnum"), col("PayrollDate", ColumnType::Date), col("Code"),
         col("Source"), col("WPHours", ColumnType::Numeric), col("WPMinutes", ColumnType::Numeric),
         col("Amount", ColumnType::Numeric), col("Rate", ColumnType::Numeric), col("CompanyCode"), col("SalarySchemeCode"),
         col("ReportGroupCode"), col("YearDays", ColumnType::Integer), col("MinuteRate", ColumnType::Numeric),
         col("HourRate", ColumnType::Numeric), col("DayRate", ColumnType::Numeric), col("MonthRate", ColumnType::Numeric),
         col("MinuteRate2", ColumnType::Numeric), col("HourRate2", ColumnType::Numeric), col("DayRate2", ColumnType::Numeric),
         col("MinuteRate3", ColumnType::Numeric), col("HourRate3", ColumnType::Numeric), col("DayRate3", ColumnType::Numeric),
         col("RLEMinuteRate", ColumnType::Numeric), col("RLEHourRate", ColumnType::Numeric),
         col("RLEDayRate", ColumnType::Numeric), col("RLEOverloadMinuteRate", ColumnType::Numeric),
         col("RLEOverloadHourRate", ColumnType::Numeric), col("RLEOverloadDayRate", ColumnType::Numeric),
         col("DepartmentCode"), col("PositionCode"), col("SectionCode"), col("NatureCode"), col("EmploymentTypeCode")});
}

bool kept(const Rowset &rows, int i)
{
    return core::KeepsItsAmount(rows.text(i, Source));
}

Decimal rowMinutes(const Rowset &rows, int i)
{
    return minutesOf(rows.amount(i, WPHours), rows.amount(i, WPMinutes));
}

// The employee of row `i` as the run reads him.
payroll::EmployeeInput employeeOf(const Rowset &rows, int i)
{
    payroll::EmployeeInput e;
    e.empNum = rows.text(i, Empnum);
    e.salarySchemeCode = rows.text(i, SalarySchemeCode);
    e.reportGroupCode = rows.text(i, ReportGroupCode);
    e.yearDays = static_cast<int>(rows.integer(i, YearDays));
    e.minuteRate = rows.amount(i, MinuteRate);
    e.hourRate = rows.amount(i, HourRate);
    e.dayRate = rows.amount(i, DayRate);
    e.monthRate = rows.amount(i, MonthRate);
    e.rateSet2 = {rows.amount(i, MinuteRate2), rows.amount(i, HourRate2), rows.amount(i, DayRate2)};
    e.rateSet3 = {rows.amount(i, MinuteRate3), rows.amount(i, HourRate3), rows.amount(i, DayRate3)};
    e.rle = {rows.amount(i, RleMinuteRate), rows.amount(i, RleHourRate), rows.amount(i, RleDayRate)};
    e.rleOverload = {rows.amount(i, RleOverloadMinuteRate), rows.amount(i, RleOverloadHourRate),
                     rows.amount(i, RleOverloadDayRate)};
    e.departmentCode = rows.text(i, DepartmentCode);
    e.positionCode = rows.text(i, PositionCode);
    e.sectionCode = rows.text(i, SectionCode);
    e.natureCode = rows.text(i, NatureCode);
    e.employmentTypeCode = rows.text(i, EmploymentTypeCode);
    return e;
}

// The rate the run prices an employee's time from, in the terms the rows keep it (BasicRates): his
// month's rate, his day's (his month's when 0) or his hour's (his month's when 0).
Decimal schemeRateOf(const payroll::EmployeeInput &e, const payroll::BasicRates &rates)
{
    switch (rates.basis) {
    case payroll::BasicRates::Basis::Daily:
        return e.dayRate.isZero() ? e.monthRate : e.dayRate;
    case payroll::BasicRates::Basis::Hourly:
        return e.hourRate.isZero() ? e.monthRate : e.hourRate;
    case payroll::BasicRates::Basis::Monthly:
        break;
    }
    return e.monthRate;
}

// The settings the run prices with, from a company's profile.
payroll::PeriodInput periodOf(const period::Profile &profile)
{
    const auto whole = [](Decimal v) { return static_cast<int>(v.rounded(0).units() / Decimal::Unit); };
    payroll::PeriodInput p;
    p.yearDays = whole(profile.yearDays);
    p.dayHours = profile.dayHours;
    p.yearDays2 = whole(profile.yearDays2);
    p.dayHours2 = profile.dayHours2;
    return p;
}

// What the run needs to price the rows of any employee: its rule tables and each company's settings.
class Pricing {
public:
    Pricing(ProcedureContext &c, const QDate &to, const QString &company, const period::Profile &own)
        : m_c(c), m_rules(payrollrun::loadRunRules(c.db, to)), m_company(company), m_own(own)
    {
        m_absence = m_rules.codes.codesOf(payroll::roles::Absence).value(0);
    }

    const payroll::RuleTables &rules() const { return m_rules; }
    const QString &absence() const { return m_absence; }

    const period::Profile &profileOf(const QString &employeeCompany)
    {
        auto it = m_profiles.find(employeeCompany);
        if (it == m_profiles.end())
            it = m_profiles.insert(employeeCompany, employeeCompany.isEmpty() || employeeCompany == m_company
                                                        ? m_own
                                                        : period::loadProfile(m_c, employeeCompany));
        return *it;
    }

    payroll::BasicRates ratesOf(const Rowset &rows, int i, const payroll::EmployeeInput &e)
    {
        return payroll::basicRates(e, periodOf(profileOf(rows.text(i, CompanyCode))));
    }

    // The rate a paid line's rate (the hour's at the code's multiplier) stands for in the row's
    // terms: the rate the half was paid at, to the centavo.
    Decimal paidRate(const Rowset &rows, int i, const Decimal &lineRate)
    {
        const payroll::PayCode *payCode = m_rules.codes.find(rows.text(i, Code));
        const payroll::EmployeeInput e = employeeOf(rows, i);
        const payroll::BasicRates rates = ratesOf(rows, i, e);
        if (!payCode || payCode->rate.isZero() || rates.yearDays <= 0 || rates.dayHours <= Decimal())
            return rows.amount(i, Rate);
        // Paid at the employee's rate as it stands: that rate itself.
        if (rates.day.times(payCode->rate).dividedBy(rates.dayHours).rounded(4) == lineRate)
            return schemeRateOf(e, rates);
        // Paid at an earlier rate: the line's rate taken back to the row's terms.
        const core::ExactAmount hour = core::ExactAmount::of(lineRate).dividedBy(payCode->rate);
        switch (rates.basis) {
        case payroll::BasicRates::Basis::Hourly:
            return hour.rounded(2);
        case payroll::BasicRates::Basis::Daily:
            return hour.times(rates.dayHours).rounded(2);
        case payroll::BasicRates::Basis::Monthly:
            break;
        }
        return hour.times(rates.dayHours).times(std::int64_t{rates.yearDays}).dividedBy(std::int64_t{12}).rounded(2);
    }

private:
    ProcedureContext &m_c;
    payroll::RuleTables m_rules;
    QString m_company;
    const period::Profile &m_own;
    QString m_absence;
    QHash<QString, period::Profile> m_profiles;
};

// The rows of one paid line, shared out as the run priced them: a row that carries its amount
// (core::KeepsItsAmount) that amount at its own rate, the rows of hours only the rest in proportion
// to their minutes, each rounded so that the rows add up to the line, at the rate the line was paid
// at.
void shareOutLine(const Rowset &rows, const QList<int> &members, const PaidLine &line, Pricing &pricing,
                  PricedList &priced)
{
    Decimal rest = line.amount;
    QList<int> ofHours;
    Decimal weight;
    for (int i : members) {
        if (kept(rows, i)) {
            priced[i] = Priced{rows.amount(i, Amount), rows.amount(i, Rate)};
            rest -= rows.amount(i, Amount);
        } else {
            ofHours << i;
            weight += rowMinutes(rows, i);
        }
    }
    Decimal before, sofar;
    for (int n = 0; n < ofHours.size(); ++n) {
        const int i = ofHours.at(n);
        sofar += rowMinutes(rows, i);
        // The last row takes what is left; rows without minutes are paid nothing.
        Decimal upTo;
        if (n + 1 == ofHours.size())
            upTo = rest;
        else if (!weight.isZero())
            upTo = core::ExactAmount::of(rest).times(sofar).dividedBy(weight).rounded(2);
        priced[i] = Priced{upTo - before, pricing.paidRate(rows, i, line.rate)};
        before = upTo;
    }
}

// The rows of the paid lines: the line of the employee's code and period whose units are those of
// the rows (a monthly period's line pays the rows of both its dates) pays them (shareOutLine).
void priceRowsOfPaidLines(const Rowset &rows, QHash<QString, QMap<QDate, PaidLine>> &paid, Pricing &pricing,
                          PricedList &priced)
{
    const auto unitsOf = [&](const QList<int> &members) {
        Decimal total;
        for (int i : members)
            total += rowMinutes(rows, i);
        return total;
    };
    for (int first = 0; first < rows.size();) {
        // One employee's code in one month: its rows by date, its paid lines by period.
        const QString who = rows.text(first, Empnum) + QLatin1Char('|') + rows.text(first, Code);
        const QDate month(rows.date(first, PayrollDate).year(), rows.date(first, PayrollDate).month(), 1);
        int end = first;
        QMap<QDate, QList<int>> byDate;
        while (end < rows.size() && rows.text(end, Empnum) + QLatin1Char('|') + rows.text(end, Code) == who
               && QDate(rows.date(end, PayrollDate).year(), rows.date(end, PayrollDate).month(), 1) == month) {
            byDate[rows.date(end, PayrollDate)] << end;
            ++end;
        }
        first = end;
        QMap<QDate, PaidLine> &lines = paid[who];
        QList<int> leftover;
        for (auto it = byDate.cbegin(); it != byDate.cend(); ++it) {
            auto line = lines.find(it.key());
            if (line != lines.end() && !line->used && line->minutes == unitsOf(*it)) {
                line->used = true;
                shareOutLine(rows, *it, *line, pricing, priced);
            } else {
                leftover << *it;
            }
        }
        if (leftover.isEmpty())
            continue;
        QList<QDate> open;
        for (auto it = lines.cbegin(); it != lines.cend(); ++it)
            if (!it->used && QDate(it.key().year(), it.key().month(), 1) == month)
                open << it.key();
        if (open.size() == 1 && lines[open.first()].minutes == unitsOf(leftover)) {
            lines[open.first()].used = true;
            shareOutLine(rows, leftover, lines[open.first()], pricing, priced);
        }
    }
}

// Whether the run has paid the period of `date` for a company: a period before its open one (it was
// accumulated) or its open half once processed or accumulated.
bool periodPaid(const period::Profile &profile, const QDate &date)
{
    const QDate open = profile.currentPeriod();
    if (!open.isValid())
        return false;
    if (profile.sameHalf) {
        const QDate month(date.year(), date.month(), 1);
        const QDate openMonth(open.year(), open.month(), 1);
        return month < openMonth || (month == openMonth && (profile.dataProcess == 1 || profile.activeHalfAccumulated()));
    }
    if (date < open)
        return true;
    if (date != open)
        return false;
    return (profile.firstHalf ? profile.dataProcess : profile.dataProcess2) == 1 || profile.activeHalfAccumulated();
}

// The rows of a period the run has paid whose employee it paid nothing of their code for it (the run
// left him out of the half): paid nothing, which the report prints.
void priceRowsPaidNothing(const Rowset &rows, const QHash<QString, QMap<QDate, PaidLine>> &paid, Pricing &pricing,
                          PricedList &priced)
{
    for (int i = 0; i < rows.size(); ++i) {
        if (priced.at(i))
            continue;
        const period::Profile &profile = pricing.profileOf(rows.text(i, CompanyCode));
        const QDate date = rows.date(i, PayrollDate);
        if (!periodPaid(profile, date))
            continue;
        const QMap<QDate, PaidLine> lines = paid.value(rows.text(i, Empnum) + QLatin1Char('|') + rows.text(i, Code));
        bool anyLine = false;
        for (auto it = lines.cbegin(); it != lines.cend() && !anyLine; ++it)
            anyLine = profile.sameHalf ? (it.key().year() == date.year() && it.key().month() == date.month())
                                       : it.key() == date;
        if (anyLine)
            continue;
        const payroll::EmployeeInput e = employeeOf(rows, i);
        priced[i] = Priced{Decimal(), schemeRateOf(e, pricing.ratesOf(rows, i, e))};
    }
}

// The rows not paid yet (or changed since their run), priced as the run will price them
// (payroll::priceUnits on the employee's rates): the hours of an employee, period and code together,
// each row given what its hours add to the price of those before it, at the employee's rate. A row
// that carries its amount keeps it, at its own rate.
void priceRowsNotYetPaid(const Rowset &rows, Pricing &pricing, PricedList &priced)
{
    payroll::WorkUnits sofar;
    Decimal pricedSoFar;
    QString group;
    for (int i = 0; i < rows.size(); ++i) {
        if (priced.at(i))
            continue;
        if (kept(rows, i)) {
            priced[i] = Priced{rows.amount(i, Amount), rows.amount(i, Rate)};
            continue;
        }
        const QString code = rows.text(i, Code);
        const period::Profile &profile = pricing.profileOf(rows.text(i, CompanyCode));
        // A monthly period prices the month's rows together, as its run does.
        const QDate date = rows.date(i, PayrollDate);
        const QDate periodKey = profile.sameHalf ? QDate(date.year(), date.month(), 1) : date;
        const QString thisGroup =
            rows.text(i, Empnum) + QLatin1Char('|') + periodKey.toString(Qt::ISODate) + QLatin1Char('|') + code;
        if (thisGroup != group) {
            group = thisGroup;
            sofar = payroll::WorkUnits{code, {}, {}, {}, {}, std::nullopt, std::nullopt};
            pricedSoFar = Decimal();
        }
        const payroll::EmployeeInput e = employeeOf(rows, i);
        const payroll::BasicRates rates = pricing.ratesOf(rows, i, e);
        Priced row{Decimal(), schemeRateOf(e, rates)};
        const payroll::PayCode *payCode = pricing.rules().codes.find(code);
        if (payCode && payroll::codeApplies(*payCode, e) && rates.yearDays > 0 && rates.dayHours > Decimal()) {
            sofar.hours += rows.amount(i, WPHours);
            sofar.minutes += rows.amount(i, WPMinutes);
            const Decimal total =
                payroll::priceUnits(sofar, *payCode, pricing.rules().codes, e, rates, pricing.absence()).amount;
            row.amount = total - pricedSoFar;
            pricedSoFar = total;
        }
        priced[i] = row;
    }
}

// The priced rows dated within the range, under the program's work key in tbpReportWork (RowNo the
// row's BufferId, Amount what it pays, Rate the rate of that amount).
void keepPricedRows(ProcedureContext &c, const QString &key, const Rowset &rows, const PricedList &priced,
                    const QDate &from, const QDate &to)
{
    db::Statement insert = c.db.prepare(
        QStringLiteral("INSERT INTO tbpReportWork (WorkKey, RowNo, Empnum, PayrollDate, Code, Hours, Minutes, Rate, "
                       "Amount) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int i = 0; i < rows.size(); ++i) {
        if (rows.date(i, PayrollDate) < from || rows.date(i, PayrollDate) > to)
            continue;
        const Priced row = priced.at(i).value_or(Priced{Decimal(), rows.amount(i, Rate)});
        insert.execute({key, rows.integer(i, BufferId), rows.text(i, Empnum), rows.date(i, PayrollDate),
                        rows.text(i, Code), rows.amount(i, WPHours), rows.amount(i, WPMinutes),
                        QVariant::fromValue(row.rate), QVariant::fromValue(row.amount)});
    }
}

} // namespace pricedrows

// The overtime or night-differential rows of `table` dated P15 to P16 (empty: the active half), each
// with what it is paid and the rate of that amount, kept under this program's work key in
// tbpReportWork. A half that is paid prints what its line holds, at the rate it was paid at; the
// rows of a half not yet paid (or changed since its run) are priced as the run will price them.
Rowset timekeepingRowsPriced(ProcedureContext &c, const QString &table)
{
    using namespace pricedrows;
    const QString key = workKey();
    c.execute(QStringLiteral("DELETE FROM tbpReportWork WHERE WorkKey = ?"), {key});
    const QString company = period::companyOf(c);
    const period::Profile own = period::loadProfile(c, company);
    const QDate from = reportDateArgument(c, 14, own.activeHalfDate());
    const QDate to = reportDateArgument(c, 15, from);
    if (!from.isValid() || !to.isValid())
        return Rowset();
    // The whole months of the range: a monthly period's line pays the rows of both its dates.
    const QDate monthFrom(from.year(), from.month(), 1);
    const QDate monthTo(to.year(), to.month(), to.daysInMonth());
    const Rowset rows = rowsOfMonths(c, table, monthFrom, monthTo);
    if (rows.isEmpty())
        return Rowset();
    Pricing pricing(c, to, company, own);
    PricedList priced(rows.size());
    QHash<QString, QMap<QDate, PaidLine>> paid = paidLines(c, table, monthFrom, monthTo);
    priceRowsOfPaidLines(rows, paid, pricing, priced);
    priceRowsPaidNothing(rows, paid, pricing, priced);
    priceRowsNotYetPaid(rows, pricing, priced);
    keepPricedRows(c, key, rows, priced, from, to);
    return Rowset();
}

// sp_GetFiguresOutOfDate (CompanyCode): the rows of the figures computed apart from the run that the
// program holds out of date, for the company's current period, as reports print them: per row the
// figure, the table it is kept in, the employee and his name, and what tells the row apart in a
// report (its pay code, its date, its half, its amount; NULL where the figure has none). The 13th month, the
// longevity pay and the CBA retro pay not yet posted are out of date where their mark stands; the
// projected 13th month of the year reads what the 13th month reads and follows its mark; the
// projected tax of the period's halves reads the half's lines and is out of date for those whose pay
// changed after the payroll was processed. What and Menu: what the clerk calls the figure and the
// command that computes it again.
Rowset figuresOutOfDate(ProcedureContext &c)
{
    const QString company = period::companyKey(c, c.text(0));
    const period::Profile p = period::loadProfile(c, company);
    Rowset result = c.result();
    const QDate d = p.currentPeriod();
    if (!d.isValid())
        return result;
    const QString key = company.isEmpty() ? QStringLiteral("") : company;
    const QList<Column> columns = {col("Figure"), col("FigureTable"), col("Empnum"), col("Lastname"), col("Firstname"),
                                   col("MI"), col("Code"), col("PayrollDate", ColumnType::Date), col("Half"),
                                   col("Amount", ColumnType::Numeric)};
    const auto add = [&](const QString &what, const QString &menu, const Rowset &rows) {
        for (int r = 0; r < rows.size(); ++r) {
            QVariantList row;
            for (int i = 0; i < columns.size(); ++i)
                row << rows.value(r, i);
            row << what << menu;
            result.appendRow(row);
        }
    };
    const QString employee = QStringLiteral(" JOIN tbcMaster m ON m.Empnum = k.Empnum");
    const QString marked = QStringLiteral(" WHERE k.CompanyCode = ? AND k.PeriodDate = ? AND k.Role = ?");
    for (const QString &role : {payroll::roles::Thirteenth, payroll::roles::RetroCba}) {
        const period::ComputedPayName name = period::computedPayName(role);
        add(name.what, name.menu,
            c.query(QStringLiteral("SELECT k.Role, 'tbpSpecialPayroll', k.Empnum, m.Lastname, m.Firstname, m.MI, s.Code,"
                                   " s.PayrollDate, NULL, s.Amount FROM tbhComputedPayStale k")
                        + employee
                        + QStringLiteral(" JOIN tbpSpecialPayroll s ON s.Empnum = k.Empnum AND s.PostedPeriodDate IS NULL"
                                         " JOIN tbcPayCodeRole r ON r.Code = s.Code AND r.Role = k.Role")
                        + marked + QStringLiteral(" AND (k.Role <> 'RETRO_CBA' OR s.Source = 'C') ORDER BY k.Empnum, s.PayrollDate"),
                    {key, d, role}, columns));
    }
    {
        const period::ComputedPayName name = period::computedPayName(payroll::roles::Longevity);
        add(name.what, name.menu,
            c.query(QStringLiteral("SELECT k.Role, 'tbpLongevityPay', k.Empnum, m.Lastname, m.Firstname, m.MI,"
                                   " (SELECT MIN(r.Code) FROM tbcPayCodeRole r WHERE r.Role = k.Role), f.PayrollDate, NULL,"
                                   " f.Amount FROM tbhComputedPayStale k")
                        + employee
                        + QStringLiteral(" JOIN tbpLongevityPay f ON f.Empnum = k.Empnum AND f.PostedPeriodDate IS NULL")
                        + marked + QStringLiteral(" ORDER BY k.Empnum, f.PayrollDate"),
                    {key, d, payroll::roles::Longevity}, columns));
    }
    {
        const period::ComputedPayName name = period::computedPayName(payroll::roles::Thirteenth);
        add(QStringLiteral("projected 13th month pay"), name.menu,
            c.query(QStringLiteral("SELECT 'PROJECTED_THIRTEENTH', 'tbpProjected13thMonth', k.Empnum, m.Lastname,"
                                   " m.Firstname, m.MI, NULL, NULL, p.Half, p.ProjectedAmount FROM tbhComputedPayStale k")
                        + employee
                        + QStringLiteral(" JOIN tbpProjected13thMonth p ON p.Empnum = k.Empnum AND p.PayYear = ?")
                        + marked + QStringLiteral(" ORDER BY k.Empnum, p.Half"),
                    {d.year(), key, d, payroll::roles::Thirteenth}, columns));
    }
    add(QStringLiteral("projected tax"), QStringLiteral("Activities > Process Payroll"),
        c.query(QStringLiteral("SELECT 'PROJECTED_TAX', 'tbpProjectedTax', k.Empnum, m.Lastname, m.Firstname, m.MI, NULL,"
                               " t.Payrolldate, NULL, t.TaxPerPeriod FROM tbhPayrollStale k")
                    + employee
                    + QStringLiteral(" JOIN tbpProjectedTax t ON t.Empnum = k.Empnum AND t.Payrolldate IN (?, ?)"
                                     " WHERE k.CompanyCode = ? AND k.PeriodDate = ? ORDER BY k.Empnum, t.Payrolldate"),
                {p.payrollDate, p.payrollDate2.isValid() ? p.payrollDate2 : p.payrollDate, key, d}, columns));
    return result;
}

} // namespace

void registerReportProcedures(Registry &registry)
{
    // The 30 report parameters, and the source of the lines: "M" the open periods (default), "S" the
    // special payroll (the 13th-month payslips).
    QList<Arg> args;
    for (int i = 1; i <= 30; ++i)
        args << T(QStringLiteral("P%1").arg(i));
    args << opt(T(QStringLiteral("Source")), QStringLiteral("M"));
    registry.addProcedure({QStringLiteral("sp_Generate_PayrollData"), args, {}, "reports"}, generatePayrollData);
    QList<Arg> thirty = args.mid(0, 30);
    registry.addProcedure({QStringLiteral("reports.overtimeRowsPriced"), thirty, {}, "reports"},
                          [](ProcedureContext &c) { return timekeepingRowsPriced(c, QStringLiteral("tbpOvertime_Buffer")); });
    registry.addProcedure({QStringLiteral("reports.nightDiffRowsPriced"), thirty, {}, "reports"},
                          [](ProcedureContext &c) { return timekeepingRowsPriced(c, QStringLiteral("tbpNightDiff_Buffer")); });
    registry.addProcedure({QStringLiteral("sp_GetEmployeeLoanLedger"),
                           {K(QStringLiteral("Empnum")), K(QStringLiteral("Code")), T(QStringLiteral("RefNum"))},
                           {col("Emp. No."), col("Code"), col("SequenceNum"), col("Ref. No."),
                            col("Payroll Date", ColumnType::Date), col("Description"), col("Posted"),
                            col("Amortization", ColumnType::Numeric), col("Amount Granted"), col("Remarks"),
                            col("Balance")},
                           "reports"},
                          employeeLoanLedger);
    registry.addProcedure({QStringLiteral("sp_GetFiguresOutOfDate"), {opt(K(QStringLiteral("CompanyCode")), QString())},
                           {col("Figure"), col("FigureTable"), col("Empnum"), col("Lastname"), col("Firstname"), col("MI"),
                            col("Code"), col("PayrollDate", ColumnType::Date), col("Half"), col("Amount", ColumnType::Numeric),
                            col("What"), col("Menu")},
                           "reports"},
                          figuresOutOfDate);
}

} // namespace database
