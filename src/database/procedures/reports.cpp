#include "database/procedures/subsystems.h"

#include "database/procedures/period_support.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/flags.h"
#include "core/formats.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/worktables.h"

#include <QHash>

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
// (accumulated lines of the year before the range, plus the range), then the totals (T): gross pay,
// total deductions and net pay (earnings less deductions, as vwNetPay).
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

    // The year before the range, from the accumulated lines.
    QHash<QString, Decimal> before;
    const QDate yearStart(to.year(), 1, 1);
    if (from > yearStart && !special) {
        const Rowset year = c.query(QStringLiteral("SELECT Empnum, Code, SUM(Amount) FROM tbpDataYear WHERE Active = 1"
                                                   " AND PayrollDate >= ? AND PayrollDate < ? GROUP BY Empnum, Code"),
                                    {yearStart, from},
                                    {col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric)});
        for (int r = 0; r < year.size(); ++r)
            before.insert(year.text(r, 0) + QLatin1Char('\t') + year.text(r, 1), year.amount(r, 2));
    }

    // Employees in order, each with its lines by part and code.
    struct Line {
        int row;
        int part;
    };
    QHash<QString, QList<Line>> byEmployee;
    QStringList employees;
    for (int r = 0; r < lines.size(); ++r) {
        const QString emp = lines.text(r, 0);
        if (!byEmployee.contains(emp))
            employees << emp;
        const QString payType = lines.text(r, 3);
        byEmployee[emp] << Line{r, partOrder(payType)};
    }
    std::sort(employees.begin(), employees.end(), [&](const QString &a, const QString &b) {
        const QString ka = lines.text(byEmployee.value(a).first().row, 9);
        const QString kb = lines.text(byEmployee.value(b).first().row, 9);
        return ka != kb ? ka < kb : a < b;
    });

    Statement insert = c.db.prepare(QStringLiteral(
        "INSERT INTO tbpReportWork (WorkKey, RowNo, Empnum, PayrollDate, Part, Code, Description, Days, Hours, Minutes,"
        " Rate, Amount, YearToDate, SortKey) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    int rowNo = 0;
    for (const QString &emp : std::as_const(employees)) {
        QList<Line> own = byEmployee.value(emp);
        std::sort(own.begin(), own.end(), [&](const Line &a, const Line &b) {
            return a.part != b.part ? a.part < b.part : lines.text(a.row, 1) < lines.text(b.row, 1);
        });
        const QString sortKey = lines.text(own.first().row, 9);
        Decimal gross, deductions, grossYtd, deductionsYtd;
        for (const Line &line : std::as_const(own)) {
            const int r = line.row;
            const QString part = lines.text(r, 3);
            const Decimal amount = lines.amount(r, 8);
            const Decimal ytd = before.value(emp + QLatin1Char('\t') + lines.text(r, 1)) + amount;
            if (part == QLatin1String("E")) {
                gross += amount;
                grossYtd += ytd;
            } else if (part == QLatin1String("D")) {
                deductions += amount;
                deductionsYtd += ytd;
            }
            insert.execute({key, ++rowNo, emp, to, part, lines.text(r, 1), lines.text(r, 2), lines.amount(r, 4),
                            lines.amount(r, 5), lines.amount(r, 6), lines.amount(r, 7), amount, ytd, sortKey});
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
    registry.addProcedure({QStringLiteral("sp_GetEmployeeLoanLedger"),
                           {K(QStringLiteral("Empnum")), K(QStringLiteral("Code")), T(QStringLiteral("RefNum"))},
                           {col("Emp. No."), col("Code"), col("SequenceNum"), col("Ref. No."),
                            col("Payroll Date", ColumnType::Date), col("Description"), col("Posted"),
                            col("Amortization", ColumnType::Numeric), col("Amount Granted"), col("Remarks"),
                            col("Balance")},
                           "reports"},
                          employeeLoanLedger);
}

} // namespace database
