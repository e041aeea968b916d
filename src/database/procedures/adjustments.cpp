// Adjustments after processing: the payslip lines of an employee and date, the adjustment of a
// processed line (its new amount and the signed change recorded for a re-run), the manual lines of
// the month and year data with their cash twins, the deletion of a line, the net pay, and the annual
// tax figures of an employee with the clerk's adjustments.
//
// Every writer of month lines refuses a line of another period than the current one, a period that
// is accumulated, and a closed year; a writer of year lines refuses a closed year. Each write leaves
// an audit row, and a held salary's report line follows the new net pay.

#include "database/procedures/subsystems.h"

#include "core/dates.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/textlengths.h"
#include "database/payroll/annualtax.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/period_support.h"
#include "database/procedures/yearsettlement.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

#include <algorithm>
#include <optional>

namespace database {

namespace {
namespace adjust {

using namespace db;
using core::Figure;
using core::Decimal;

const QString kOwner = QStringLiteral("adjustments");
const QString kAdjustmentTitle = QStringLiteral("Payroll Adjustments");
const QString kManualTitle = QStringLiteral("Manual Employee Payroll Entry");
const QString kTaxTitle = QStringLiteral("Employee PayrollDataEntry");
const QString kAccumulated =
    QStringLiteral("WARNING! Data is already accumulated. You are no longer allowed to make changes.");
const QString kYearBeforeAccumulation = QStringLiteral(
    "You are only allowed to enter manual data for the PAYROLL YEAR after accumulation. Data has NOT been saved.");

QString keyText(const QString &empnum, const QString &code, const QDate &date)
{
    return QStringLiteral("Empnum=%1;Code=%2;PayrollDate=%3").arg(empnum, code, date.toString(Qt::ISODate));
}

QString amountText(const Decimal &value)
{
    return value.toString(2, false);
}

// The first day of the current period: its half window's, or the month's in a monthly period.
QDate currentPeriodStart(const period::Profile &p)
{
    const QDate d = p.activeHalfDate();
    return p.sameHalf || d.day() <= 15 ? QDate(d.year(), d.month(), 1) : QDate(d.year(), d.month(), 16);
}

// The period a month line may be written in: the current one, not accumulated, of an open year.
// The company row is locked, so that no accumulation or date change slips in before the commit.
period::Profile guardMonthWrite(ProcedureContext &c, const QString &title)
{
    const QString company = period::companyOf(c);
    const period::Profile p = period::loadLockedProfile(c, company);
    if (p.activeHalfAccumulated())
        c.refuse(kAccumulated, title);
    period::refuseIfYearClosed(c, company, p.currentPeriod().year(), title);
    return p;
}

QDate requiredDate(ProcedureContext &c, int index, const QString &title)
{
    const QDate d = c.date(index);
    if (!d.isValid())
        period::refuseInvalidDate(c, index, title);
    return d;
}

struct LineRef {
    qint64 lineId = 0;
    QDate periodDate;
    Decimal amount;
    Decimal adjustment;
};

// The processed line of a code: the one of `department` when the employee has several (workload
// lines of other departments), else the first. Refused when there is none, or when it belongs to
// another period than the current one.
LineRef processedLine(ProcedureContext &c, const QString &empnum, const QString &code, const QDate &date,
                      const QString &department, const period::Profile &p, const QString &title)
{
    const Rowset r = c.query(QStringLiteral("SELECT LineId, PeriodDate, Amount, Adjustment, DepartmentCode FROM tbpDataMonth "
                                            "WHERE Empnum = ? AND PayrollDate = ? AND Code = ? ORDER BY LineId"),
                             {empnum, date, code},
                             {col("LineId", ColumnType::Integer), col("PeriodDate", ColumnType::Date),
                              col("Amount", ColumnType::Numeric), col("Adjustment", ColumnType::Numeric),
                              col("DepartmentCode")});
    if (r.isEmpty())
        c.refuse(QStringLiteral("There is no processed line of code %1 for employee %2 on %3.")
                     .arg(code, empnum, core::formatDate(date)),
                 title);
    int row = 0;
    for (int i = 0; i < r.size(); ++i) {
        if (r.text(i, 4) == department) {
            row = i;
            break;
        }
    }
    LineRef line{r.integer(row, 0), r.date(row, 1), r.amount(row, 2), r.amount(row, 3)};
    if (line.periodDate != p.currentPeriod())
        c.refuse(QStringLiteral("The line of %1 belongs to the payroll period of %2, not to the current one (%3).")
                     .arg(code, core::formatDate(line.periodDate), core::formatDate(p.currentPeriod())),
                 title);
    return line;
}

// A held salary's report line carries the net pay (never below zero): it follows every change of
// the lines.
void refreshHoldLine(ProcedureContext &c, const QString &empnum, const QDate &date)
{
    const Rowset held = c.query(QStringLiteral("SELECT 1 FROM tbcHoldSalary WHERE Empnum = ? AND PayrollDate = ? AND "
                                               "Status = 'H'"),
                                {empnum, date}, {col("x", ColumnType::Integer)});
    if (held.isEmpty())
        return;
    const Rowset net = c.query(QStringLiteral("SELECT NetPay FROM vwNetPay WHERE Empnum = ? AND PayrollDate = ?"),
                               {empnum, date}, {col("NetPay", ColumnType::Numeric)});
    const Decimal netPay = net.isEmpty() ? Decimal() : net.amount(0, 0);
    c.execute(QStringLiteral("UPDATE tbpDataMonth SET Amount = ?, EncodedBy = ?, EncodedAt = CURRENT_TIMESTAMP, "
                             "RowVersion = RowVersion + 1 WHERE Empnum = ? AND PayrollDate = ? AND Code IN "
                             "(SELECT Code FROM tbcPayCodeRole WHERE Role = 'SALARY_HOLD')"),
              {std::max(netPay, Decimal()), period::userOf(c), empnum, date});
}

// A month line the clerk sets anew no longer carries what the absorption of a negative net pay took
// from it: the absorption's rows naming the line go (a re-run would otherwise give the old reduction
// back on top of the clerk's amount). Returns what they took (at most zero), for the line's adjustment.
Decimal dropAbsorption(ProcedureContext &c, qint64 lineId)
{
    const QString system = QStringLiteral("SYSTEM");
    const Rowset r = c.query(QStringLiteral("SELECT Adjustment FROM tbpPayrollAdjustment WHERE LineId = ? AND EncodedBy = ?"),
                             {lineId, system}, {col("Adjustment", ColumnType::Numeric)});
    Decimal taken;
    for (int i = 0; i < r.size(); ++i)
        taken += r.amount(i, 0);
    if (!r.isEmpty())
        c.execute(QStringLiteral("DELETE FROM tbpPayrollAdjustment WHERE LineId = ? AND EncodedBy = ?"), {lineId, system});
    return taken;
}

QString droppedText(const Decimal &taken)
{
    return taken.isZero() ? QString()
                          : QStringLiteral(", negative net pay reduction %1 dropped").arg(amountText(taken));
}

// The month lines picked by `where`, counted `sign` (-1 before a write, +1 after it) in the record of
// what changed of the half's pay: a line the run derives the pay from marks a processed half to be
// run again (the run's inputs tell which lines count); a line that changes the net pay alone does not.
void recordMonthLines(ProcedureContext &c, const QString &where, const Values &values, int sign)
{
    period::recordPayInputRows(c, QStringLiteral("tbpDataMonth"), where, values, sign);
}

// ---- the payslip list ----

Rowset getPaySlipList(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate date = c.date(1);
    const QString yearFlag = c.text(2).trimmed();
    if (yearFlag.isEmpty()) {
        return c.query(QStringLiteral("SELECT m.Code, COALESCE(b.Description, ''), m.Amount, m.Adjustment, m.Active, "
                                      "COALESCE(d.Description, m.DepartmentCode), m.LineId, m.RowVersion "
                                      "FROM tbpDataMonth m LEFT JOIN tbpBuildPayroll b ON b.Code = m.Code "
                                      "LEFT JOIN tbcDepartment d ON d.Code = m.DepartmentCode "
                                      "WHERE m.Empnum = ? AND m.PayrollDate = ? ORDER BY m.Code, m.DepartmentCode"),
                       {empnum, date},
                       {col("Code"), col("Description"), col("Amount", ColumnType::Numeric),
                        col("Adjustment", ColumnType::Numeric), col("Active", ColumnType::Integer), col("Department"),
                        col("LineId", ColumnType::Integer), col("RowVersion", ColumnType::Integer)});
    }
    const bool year = yearFlag == u"1";
    const QString plain = year ? QStringLiteral("tbpDataYear") : QStringLiteral("tbpDataMonth");
    const QString select = QStringLiteral("SELECT m.Code, COALESCE(b.Description, '') AS Description, m.Amount, "
                                          "m.Adjustment, '' AS Blank, m.EncodedBy, m.DepartmentCode, "
                                          "COALESCE(d.Description, '') AS Department, %2 AS Cash, "
                                          "CASE WHEN %2 = 1 THEN m.ORNum ELSE 'AUTO' END AS ORNum "
                                          "FROM %1 m LEFT JOIN tbpBuildPayroll b ON b.Code = m.Code "
                                          "LEFT JOIN tbcDepartment d ON d.Code = m.DepartmentCode "
                                          "WHERE m.Empnum = ? AND m.PayrollDate = ?");
    const Rowset r = c.query(select.arg(plain, QStringLiteral("m.IsCash")) + QStringLiteral(" UNION ALL ")
                                 + select.arg(plain + QStringLiteral("_Cash"), QStringLiteral("1"))
                                 + QStringLiteral(" ORDER BY 1, 7"),
                             {empnum, date, empnum, date},
                             {col("Code"), col("Description"), col("Amount", ColumnType::Numeric),
                              col("Adjustment", ColumnType::Numeric), col("Blank"), col("Encoded By"),
                              col("DepartmentCode"), col("Department"), col("Cash", ColumnType::Integer),
                              col("O.R. No.")});
    // The cash flag travels as "1" or "0".
    QList<QVariantList> rows = r.rows();
    for (QVariantList &row : rows)
        row[8] = row.at(8).toLongLong() == 1 ? QStringLiteral("1") : QStringLiteral("0");
    QList<Column> columns = r.columns();
    columns[8].type = ColumnType::Text;
    return Rowset(columns, rows);
}

// ---- the adjustment of a processed line ----

QString employeeDepartment(ProcedureContext &c, const QString &empnum)
{
    const Rowset r = c.query(QStringLiteral("SELECT DepartmentCode FROM tbcMaster WHERE Empnum = ?"), {empnum},
                             {col("DepartmentCode")});
    return r.isEmpty() ? QString() : r.text(0, 0);
}

Rowset saveAdjustment(ProcedureContext &c)
{
    const period::Profile p = guardMonthWrite(c, kAdjustmentTitle);
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    const Decimal change = c.amount(2);
    const QDate date = requiredDate(c, 3, kAdjustmentTitle);
    const LineRef line = processedLine(c, empnum, code, date, employeeDepartment(c, empnum), p, kAdjustmentTitle);
    c.execute(QStringLiteral("INSERT INTO tbpPayrollAdjustment (Empnum, PayrollDate, Code, Adjustment, Active, EncodedBy) "
                             "VALUES (?, ?, ?, ?, ?, ?)"),
              {empnum, date, code, change, c.flag(4), period::userOf(c)});
    // The adjustment is made in the processed data itself (with sp_SavePayrollData): the half stays
    // processed, and every later run keeps it on the line as long as adjustments are re-applied.
    c.execute(QStringLiteral("UPDATE tbpDataMonth SET Adjustment = ?, EncodedBy = ?, EncodedAt = CURRENT_TIMESTAMP, "
                             "RowVersion = RowVersion + 1 WHERE LineId = ?"),
              {line.adjustment + change, period::userOf(c), line.lineId});
    period::markThirteenthMonthLine(c, empnum, code);
    period::audit(c, c.signature.name, keyText(empnum, code, date),
                  QStringLiteral("Adjustment %1 -> %2").arg(amountText(line.adjustment), amountText(line.adjustment + change)));
    return {};
}

// The year tables' period of a date: the half window that holds it (the 15th or the month's end).
QDate halfWindowDate(const QDate &d)
{
    return d.day() <= 15 ? QDate(d.year(), d.month(), 15) : QDate(d.year(), d.month(), d.daysInMonth());
}

struct ManualLine {
    QString table;
    QString empnum, code, department, section, orNumber, encodedBy;
    Decimal amount;
    QDate payrollDate, periodDate;
    QString half;
    int cash = 0;
};

// Sets the amount of the manual line of (employee, date, code, department), adding it when there is
// none: a manual entry of a code the run produced replaces the run's amount.
void upsertManualLine(ProcedureContext &c, const ManualLine &l)
{
    const Rowset old = c.query(QStringLiteral("SELECT LineId, Amount, Adjustment FROM %1 WHERE Empnum = ? AND PayrollDate = ? "
                                              "AND Code = ? AND DepartmentCode = ?")
                                   .arg(l.table),
                               {l.empnum, l.payrollDate, l.code, l.department},
                               {col("LineId", ColumnType::Integer), col("Amount", ColumnType::Numeric),
                                col("Adjustment", ColumnType::Numeric)});
    const QString user = l.encodedBy.isEmpty() ? period::userOf(c) : core::codeKey(l.encodedBy);
    const bool monthLine = l.table == u"tbpDataMonth";
    const QString theLine = QStringLiteral("Empnum = ? AND PayrollDate = ? AND Code = ? AND DepartmentCode = ?");
    const Values lineKey{l.empnum, l.payrollDate, l.code, l.department};
    if (monthLine)
        recordMonthLines(c, theLine, lineKey, -1);
    Decimal taken;
    if (!old.isEmpty()) {
        // The absorption lowers lines of the month data only.
        if (monthLine)
            taken = dropAbsorption(c, old.integer(0, 0));
        // Of the four line tables, the month data's lines carry a version.
        c.execute(QStringLiteral("UPDATE %1 SET Amount = ?, Adjustment = ?, SectionCode = ?, ORNum = ?, IsCash = ?, "
                                 "Source = 'M', Active = 1, EncodedBy = ?, EncodedAt = CURRENT_TIMESTAMP%2 WHERE LineId = ?")
                      .arg(l.table, l.table == u"tbpDataMonth" ? QStringLiteral(", RowVersion = RowVersion + 1")
                                                               : QString()),
                  {l.amount, old.amount(0, 2) - taken, l.section, l.orNumber, l.cash, user, old.integer(0, 0)});
    } else {
        const Rowset master = c.query(QStringLiteral("SELECT ReportGroupCode, CompanyCode FROM tbcMaster WHERE Empnum = ?"),
                                      {l.empnum}, {col("ReportGroupCode"), col("CompanyCode")});
        c.execute(QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, "
                                 "Amount, Half, Source, ORNum, IsCash, ReportGroupCode, CompanyCode, EncodedBy) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'M', ?, ?, ?, ?, ?)")
                      .arg(l.table),
                  {l.empnum, l.payrollDate, l.periodDate, l.code, l.department, l.section, l.amount, l.half,
                   l.orNumber, l.cash, master.isEmpty() ? QString() : master.text(0, 0),
                   master.isEmpty() ? QString() : master.text(0, 1), user});
    }
    if (monthLine)
        recordMonthLines(c, theLine, lineKey, 1);
    period::audit(c, QStringLiteral("manual.%1").arg(l.table), keyText(l.empnum, l.code, l.payrollDate),
                  QStringLiteral("Amount %1 -> %2%3")
                      .arg(old.isEmpty() ? QStringLiteral("(none)") : amountText(old.amount(0, 1)), amountText(l.amount),
                           droppedText(taken)));
}

// A year line written or deleted by hand is in the employee's stored figures of its tax year at
// once, as an accumulated half's lines are after the accumulation. The writers of year lines refuse
// a closed year before.
void followEmployeeYearLines(ProcedureContext &c, const QString &empnum, int year)
{
    const QString company = period::companyOf(c);
    period::followYearLines(c, period::loadProfile(c, company), company, year, {empnum});
}

void requireEmployeeAndCode(ProcedureContext &c, const QString &title)
{
    if (c.text(0).isEmpty())
        c.refuse(QStringLiteral("No employee is chosen: nothing was saved."), title);
    if (c.text(1).isEmpty())
        c.refuse(QStringLiteral("No payroll code is given: nothing was saved."), title);
    const Rowset r = c.query(QStringLiteral("SELECT 1 FROM tbcMaster WHERE Empnum = ?"), {c.text(0)},
                             {col("x", ColumnType::Integer)});
    if (r.isEmpty())
        c.refuse(QStringLiteral("Employee %1 does not exist.").arg(c.text(0)), title);
}

// A manual line of the month or year data (plain or cash table): arguments as sp_SavePayrollData's
// long form; the cash procedures send the O.R. number and are always cash.
// A month line belongs to the current period: dated with one of its half dates, or with a date
// under which the run stored the employee's lines of the period (a job-order employee's).
void refuseOtherPeriodLine(ProcedureContext &c, const period::Profile &p, const QString &empnum, const QDate &date)
{
    if (date == p.activeHalfDate() || date == p.currentPeriod() || (p.sameHalf && date == p.payrollDate2))
        return;
    if (!c.query(QStringLiteral("SELECT 1 FROM tbpDataMonth WHERE Empnum = ? AND PayrollDate = ? AND PeriodDate = ?"),
                 {empnum, date, p.currentPeriod()}, {col("x", ColumnType::Integer)})
             .isEmpty())
        return;
    c.refuse(QStringLiteral("%1 is not a payroll date of the current period (%2). Month data takes the current period's "
                            "lines only; enter an earlier period's line into the year data.")
                 .arg(core::formatDate(date), core::formatDate(p.activeHalfDate())),
             kManualTitle);
}

Rowset saveManual(ProcedureContext &c, bool year, bool cash)
{
    requireEmployeeAndCode(c, kManualTitle);
    ManualLine l;
    l.table = QStringLiteral("%1%2").arg(year ? u"tbpDataYear" : u"tbpDataMonth", cash ? u"_Cash" : u"");
    l.empnum = c.text(0);
    l.code = c.text(1);
    l.amount = c.amount(2);
    l.payrollDate = requiredDate(c, 3, kManualTitle);
    l.department = c.text(4);
    if (l.department.isEmpty())
        l.department = employeeDepartment(c, l.empnum);
    l.section = c.text(5);
    l.orNumber = c.text(6);
    l.encodedBy = c.text(7);
    l.cash = cash ? 1 : (c.signature.args.size() > 8 ? c.flag(8) : 0);
    // The line tables keep no checks of their own (textlengthchecks.h): what the clerk sends is held
    // here, before anything is written.
    for (const auto &[column, text] : {std::pair{u"Code", l.code}, std::pair{u"DepartmentCode", l.department},
                                       std::pair{u"SectionCode", l.section}, std::pair{u"ORNum", l.orNumber},
                                       std::pair{u"EncodedBy", core::codeKey(l.encodedBy)}}) {
        if (!core::textLengthRefusal(l.table, column, text).isEmpty())
            c.refuse(core::textLengthRefusalOf(l.table, column), QStringLiteral("Message"));
    }
    if (year) {
        const QString company = period::companyOf(c);
        l.periodDate = halfWindowDate(l.payrollDate);
        period::refuseIfYearClosed(c, company, l.periodDate.year(), kManualTitle);
        // The open period and the ones after it have no year data before their accumulation.
        const period::Profile p = period::loadLockedProfile(c, company);
        if (!p.activeHalfAccumulated() && l.payrollDate >= currentPeriodStart(p))
            c.refuse(kYearBeforeAccumulation, kManualTitle);
        l.half = l.periodDate.day() == 15 ? QStringLiteral("F") : QStringLiteral("S");
    } else {
        const period::Profile p = guardMonthWrite(c, kManualTitle);
        refuseOtherPeriodLine(c, p, l.empnum, l.payrollDate);
        l.periodDate = p.currentPeriod();
        l.half = p.sameHalf ? QString() : (p.firstHalf ? QStringLiteral("F") : QStringLiteral("S"));
    }
    upsertManualLine(c, l);
    if (year)
        followEmployeeYearLines(c, l.empnum, l.periodDate.year());
    if (!year && !cash)
        refreshHoldLine(c, l.empnum, l.payrollDate);
    return {};
}

// The month line's amount: the short form (six arguments, no O.R. number) rewrites the processed
// line of the adjustment window; the long form (with "AUTO" or an O.R. number) is a manual entry.
Rowset savePayrollData(ProcedureContext &c)
{
    if (!c.text(6).isEmpty())
        return saveManual(c, false, false);
    const period::Profile p = guardMonthWrite(c, kAdjustmentTitle);
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    const Decimal amount = c.amount(2);
    const QDate date = requiredDate(c, 3, kAdjustmentTitle);
    const LineRef line = processedLine(c, empnum, code, date, c.text(4), p, kAdjustmentTitle);
    // The line is set in the processed data: the half stays processed (what the 13th month reads of
    // the line is out of date for the employee's 13th month).
    const Decimal taken = dropAbsorption(c, line.lineId);
    // A run line becomes an adjusted one ('A'); a manual or retro line keeps its source, so that it
    // still survives a re-run with the clerk's amount.
    c.execute(QStringLiteral("UPDATE tbpDataMonth SET Amount = ?, Adjustment = ?, Source = CASE WHEN Source IN ('M', 'T') "
                             "THEN Source ELSE 'A' END, EncodedBy = ?, EncodedAt = CURRENT_TIMESTAMP, RowVersion = RowVersion + 1 "
                             "WHERE LineId = ?"),
              {amount, line.adjustment - taken, period::userOf(c), line.lineId});
    period::markThirteenthMonthLine(c, empnum, code);
    period::audit(c, c.signature.name, keyText(empnum, code, date),
                  QStringLiteral("Amount %1 -> %2%3").arg(amountText(line.amount), amountText(amount), droppedText(taken)));
    refreshHoldLine(c, empnum, date);
    // The run computes the tax and the contributions from the lines: where his net pay computed again
    // now is not what the half holds (a basic pay set anew), the half is the run's to make again before
    // its bank file and its accumulation, which refuse him until then. The window tells the clerk so.
    // A computation refused itself (a run setting no longer valid) does not refuse the clerk's save:
    // the run will say what it needs.
    bool processAgain = true;
    try {
        processAgain = !period::netPayComputedAgainDiffers(c, period::companyOf(c), {empnum}).isEmpty();
    } catch (const db::Refusal &) {
    }
    return Rowset({col("ProcessAgain", ColumnType::Integer)}, {{qint64(processAgain ? 1 : 0)}});
}

Rowset deletePayrollData(ProcedureContext &c)
{
    const period::Profile p = guardMonthWrite(c, kAdjustmentTitle);
    const QString empnum = c.text(0);
    const QString code = c.text(1);
    const QDate date = requiredDate(c, 3, kAdjustmentTitle);
    const LineRef line = processedLine(c, empnum, code, date, QString(), p, kAdjustmentTitle);
    const QString theLines = QStringLiteral("Empnum = ? AND PayrollDate = ? AND Code = ?");
    recordMonthLines(c, theLines, {empnum, date, code}, -1);
    c.execute(QStringLiteral("DELETE FROM tbpDataMonth WHERE %1").arg(theLines), {empnum, date, code});
    period::audit(c, c.signature.name, keyText(empnum, code, date),
                  QStringLiteral("Deleted, amount %1 (shown %2)").arg(amountText(line.amount), amountText(c.amount(2))));
    refreshHoldLine(c, empnum, date);
    return {};
}

// The deletion of one entry of manual entry from one of the four line tables, named from a fixed
// list (never a table name taken from the form).
Rowset deleteManualLine(ProcedureContext &c)
{
    static const QStringList tables{QStringLiteral("TBPDATAMONTH"), QStringLiteral("TBPDATAMONTH_CASH"),
                                    QStringLiteral("TBPDATAYEAR"), QStringLiteral("TBPDATAYEAR_CASH")};
    static const QStringList names{QStringLiteral("tbpDataMonth"), QStringLiteral("tbpDataMonth_Cash"),
                                   QStringLiteral("tbpDataYear"), QStringLiteral("tbpDataYear_Cash")};
    const int which = static_cast<int>(tables.indexOf(c.text(0)));
    if (which < 0)
        c.refuse(QStringLiteral("%1 is not a table of payroll lines.").arg(c.text(0)), kManualTitle);
    const QString empnum = c.text(1);
    const QDate date = requiredDate(c, 2, kManualTitle);
    const QString code = c.text(3);
    const bool year = which >= 2;
    if (year)
        period::refuseIfYearClosed(c, period::companyOf(c), halfWindowDate(date).year(),
                                   kManualTitle);
    else
        guardMonthWrite(c, kManualTitle);
    const QString theLines = QStringLiteral("Empnum = ? AND PayrollDate = ? AND Code = ?");
    if (names.at(which) == u"tbpDataMonth")
        recordMonthLines(c, theLines, {empnum, date, code}, -1);
    const int removed = c.execute(QStringLiteral("DELETE FROM %1 WHERE %2").arg(names.at(which), theLines), {empnum, date, code});
    if (removed > 0) {
        period::audit(c, QStringLiteral("manual.deleteLine"), keyText(empnum, code, date),
                      QStringLiteral("%1: %2 line(s) deleted").arg(names.at(which)).arg(removed));
        if (year)
            followEmployeeYearLines(c, empnum, halfWindowDate(date).year());
    }
    return {};
}

// ---- the annual tax ----

std::optional<payroll::AnnualTaxItems> storedAnnualTax(ProcedureContext &c, const QString &empnum, int year, int kind)
{
    const auto &names = payroll::AnnualTaxItems::columnNames();
    QStringList columns;
    QList<Column> labels;
    for (const char *name : names) {
        columns << QLatin1String(name);
        labels << col(QLatin1String(name), ColumnType::Numeric);
    }
    const Rowset r = c.query(QStringLiteral("SELECT %1 FROM tbpAnnualTax WHERE Empnum = ? AND TaxYear = ? AND Kind = ?")
                                 .arg(columns.join(QStringLiteral(", "))),
                             {empnum, year, kind}, labels);
    if (r.isEmpty())
        return std::nullopt;
    payroll::AnnualTaxItems items;
    for (int i = 0; i < payroll::AnnualTaxItems::Count; ++i)
        items[i] = r.amount(0, i);
    return items;
}

// A kind-2 row carries beside its items the table's tax on the taxable income as adjusted
// (`adjustedTaxDue`); the other kinds leave it empty.
void storeAnnualTax(ProcedureContext &c, const QString &empnum, int year, int kind, const payroll::AnnualTaxItems &items,
                    const std::optional<Decimal> &adjustedTaxDue = std::nullopt)
{
    const auto &names = payroll::AnnualTaxItems::columnNames();
    QStringList columns, marks, updates;
    for (const char *name : names) {
        columns << QLatin1String(name);
        marks << QStringLiteral("?");
        updates << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(name));
    }
    columns << QStringLiteral("AdjustedTaxDue");
    marks << QStringLiteral("?");
    updates << QStringLiteral("AdjustedTaxDue = excluded.AdjustedTaxDue");
    Values values{empnum, year, kind};
    for (int i = 0; i < payroll::AnnualTaxItems::Count; ++i)
        values << QVariant(items[i]);
    values << (adjustedTaxDue ? QVariant(*adjustedTaxDue) : QVariant());
    values << period::userOf(c);
    c.execute(QStringLiteral("INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, %1, UpdatedBy, UpdatedAt) VALUES (?, ?, ?, "
                             "%2, ?, CURRENT_TIMESTAMP) ON CONFLICT (Empnum, TaxYear, Kind) DO UPDATE SET %3, "
                             "UpdatedBy = excluded.UpdatedBy, UpdatedAt = excluded.UpdatedAt")
                  .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")),
                       updates.join(QStringLiteral(", "))),
              values);
}

// Kinds 1 and 2 of an employee's year from the earned lines, now; `unposted` adds the special
// payrolls and longevity pay of the year that no accumulation has posted yet.
payroll::AnnualTax computeEmployeeYear(ProcedureContext &c, const QString &company, const QString &empnum, int year,
                                       bool unposted)
{
    const period::Profile p = period::loadProfile(c, company);
    const payroll::RuleTables rules = period::loadRuleTables(c, year);
    payroll::AnnualTaxInput input;
    input.adjustment = storedAnnualTax(c, empnum, year, 3);
    const Rowset status = c.query(QStringLiteral("SELECT TaxStatus FROM tbcMaster WHERE Empnum = ?"), {empnum},
                                  {col("TaxStatus")});
    input.minimumWageEarner = !status.isEmpty() && status.text(0, 0) == u"MWE";
    period::forEachEarnedYear(c, {empnum}, year, p.currentPeriod(), period::accumulatedPeriods(c, company),
                              [&input](const QString &, const QList<payroll::EarnedLine> &lines) { input.lines = lines; });
    if (unposted) {
        const QDate first(year, 1, 1), last(year, 12, 31);
        const QList<Column> columns{col("Code"), col("PayrollDate", ColumnType::Date), col("Amount", ColumnType::Numeric)};
        const Rowset specials = c.query(QStringLiteral("SELECT Code, PayrollDate, Amount FROM tbpSpecialPayroll WHERE "
                                                       "Empnum = ? AND PostedPeriodDate IS NULL AND PayrollDate BETWEEN ? "
                                                       "AND ?"),
                                        {empnum, first, last}, columns);
        const Rowset longevity = c.query(
            QStringLiteral("SELECT r.Code, l.PayrollDate, l.Amount FROM tbpLongevityPay l JOIN tbcPayCodeRole r ON "
                           "r.Role = 'LONGEVITY' WHERE l.Empnum = ? AND l.PostedPeriodDate IS NULL AND l.PayrollDate "
                           "BETWEEN ? AND ?"),
            {empnum, first, last}, columns);
        for (const Rowset *r : {&specials, &longevity})
            for (int i = 0; i < r->size(); ++i)
                input.lines << payroll::EarnedLine{r->text(i, 0), r->date(i, 1), r->date(i, 1), r->amount(i, 2)};
    }
    return payroll::computeAnnualTax(input, rules);
}

bool taxDueActual(ProcedureContext &c, const QString &company)
{
    const Rowset r = c.query(QStringLiteral("SELECT IsTaxDueActual FROM tbcCompanySetup WHERE Code = ?"),
                             {company.isEmpty() ? period::loadProfile(c, company).code : company},
                             {col("IsTaxDueActual", ColumnType::Integer)});
    return !r.isEmpty() && r.integer(0, 0) == 1;
}

// Whether the figures of an open tax year are computed from its lines now rather than read as the
// last accumulation stored them: the profile asks for real-time data, or a half of the year is
// processed and not yet accumulated. That half counts as the reports count it (vwProcessedHalf): its
// payslips are out, and once the last half of the year is run the window shows what its payslip
// withholds or refunds; its accumulation then stores the same figures.
bool figuresFromLines(ProcedureContext &c, const QString &company, int year)
{
    if (taxDueActual(c, company))
        return true;
    const QDate processed = period::loadProfile(c, company).processedHalf();
    return processed.isValid() && processed.year() == year;
}

Rowset annualRow(const payroll::AnnualTaxItems &items)
{
    QList<Column> columns;
    QVariantList row;
    const auto &names = payroll::AnnualTaxItems::columnNames();
    for (int i = 0; i < payroll::AnnualTaxItems::Count; ++i) {
        columns << col(QLatin1String(names.at(static_cast<std::size_t>(i))), ColumnType::Numeric);
        row << QVariant(items[i]);
    }
    return Rowset(columns, {row});
}

Rowset getEmployeeAnnualTaxData(ProcedureContext &c)
{
    const qint64 kind = c.integer(0);
    const QString empnum = c.text(1);
    const QDate annual = requiredDate(c, 2, kTaxTitle);
    const int year = annual.year();
    if (kind < 1 || kind > 3)
        c.refuse(QStringLiteral("Unknown kind of annual tax data: %1.").arg(kind), kTaxTitle);
    if (kind == 3) {
        const auto stored = storedAnnualTax(c, empnum, year, 3);
        if (!stored)
            return Rowset(annualRow({}).columns());
        return annualRow(*stored);
    }
    const QString company = period::companyOf(c);
    const bool closed = period::yearClosed(c, company, year);
    if (closed) {
        // A closed year's figures are those the year end froze; kind 2 is computed from them.
        std::optional<payroll::AnnualTaxItems> actual = storedAnnualTax(c, empnum, year, 1);
        if (!actual) {
            actual = computeEmployeeYear(c, company, empnum, year, false).actual;
            storeAnnualTax(c, empnum, year, 1, *actual);
        }
        if (kind == 1)
            return annualRow(*actual);
        return annualRow(payroll::computeAnnualTaxDue(*actual, period::loadRuleTables(c, year)));
    }
    if (figuresFromLines(c, company, year)) {
        const payroll::AnnualTax tax = computeEmployeeYear(c, company, empnum, year, true);
        return annualRow(kind == 1 ? tax.actual : tax.computed);
    }
    if (const auto stored = storedAnnualTax(c, empnum, year, static_cast<int>(kind)))
        return annualRow(*stored);
    const payroll::AnnualTax tax = computeEmployeeYear(c, company, empnum, year, false);
    storeAnnualTax(c, empnum, year, 1, tax.actual);
    storeAnnualTax(c, empnum, year, 2, tax.computed, tax.adjustedTaxDue);
    return annualRow(kind == 1 ? tax.actual : tax.computed);
}

QString amountShown(const Decimal &value)
{
    return value.toString(2, true);
}

// No item of the year as adjusted (the New column: the computed amount plus the adjustment; for the
// tax due, the table's tax on the adjusted taxable income plus its adjustment) goes below zero. A
// downward correction takes an item at most to zero: it corrects this employer's own figure, and no
// return carries a negative amount. Refused naming the employee and every such item.
void refuseItemsBelowZero(ProcedureContext &c, const QString &empnum, const payroll::AnnualTaxItems &computed,
                          const Decimal &adjustedTaxDue, const payroll::AnnualTaxItems &adjustment)
{
    using I = payroll::AnnualTaxItems;
    QStringList below;
    for (int i = 0; i < I::Count; ++i) {
        const Decimal base = i == I::TaxDue ? adjustedTaxDue : computed[i];
        const Decimal adjusted = base + adjustment[i];
        if (adjusted < Decimal())
            below << QStringLiteral("%1: %2 %3 %4 = %5")
                         .arg(QLatin1String(I::captions().at(static_cast<std::size_t>(i))), amountShown(base),
                              adjustment[i] < Decimal() ? QStringLiteral("-") : QStringLiteral("+"),
                              amountShown(adjustment[i].abs()), amountShown(adjusted));
    }
    if (below.isEmpty())
        return;
    c.refuse(QStringLiteral("Employee # %1: the adjustment takes below zero\n%2\n\nNo item of the year may go below "
                            "zero: an adjustment may lower an item at most to zero, as a correction of this hospital's "
                            "own figure. Nothing was saved.")
                 .arg(empnum, below.join(QLatin1Char('\n'))),
             kTaxTitle);
}

// Every adjustment is carried by the annual forms as the year's last period settles it: an amount added
// to items 1-5 or 9 is the previous employer's, one taken off corrects this employer's own figure (its
// Jan-Nov withholding, and so its withholding for the year, net of its refunds), and the tax due is
// the New column's. What the forms cannot carry so is refused, naming the employee and each item:
// this employer's withholding corrected below zero, and a health insurance premium, which no longer
// lowers the taxable compensation and has no place on any return, while the tax would be computed
// on the taxable pay less it.
void refuseFiguresNoReturnCarries(ProcedureContext &c, const QString &empnum, const payroll::AnnualTaxItems &computed,
                                  const payroll::AnnualTaxItems &adjustment)
{
    using I = payroll::AnnualTaxItems;
    const auto caption = [](int item) { return QLatin1String(I::captions().at(static_cast<std::size_t>(item))); };
    QStringList refused;
    const Decimal correction = std::min(adjustment[I::TaxJanNov], Decimal());
    const Decimal present = computed[I::WithHeldAdjust];
    if (present + correction < Decimal())
        refused << QStringLiteral("%1 %2: this hospital's tax withheld for the year, net of its refunds, would be %3 - %4 = %5")
                       .arg(caption(I::TaxJanNov), amountShown(adjustment[I::TaxJanNov]), amountShown(present),
                            amountShown(-correction), amountShown(present + correction));
    if (!adjustment[I::HealthInsurance].isZero())
        refused << QStringLiteral("%1 %2: no premium lowers the taxable compensation any more, and no return has a place "
                                  "for it")
                       .arg(caption(I::HealthInsurance), amountShown(adjustment[I::HealthInsurance]));
    if (refused.isEmpty())
        return;
    c.refuse(QStringLiteral("Employee # %1: no return can carry\n%2\n\nThe 2316, the alphalist and the 1604-C file carry "
                            "what the year-end settles. Nothing was saved.")
                 .arg(empnum, refused.join(QLatin1Char('\n'))),
             kTaxTitle);
}

// What a save of the clerk's adjustments of `year` tells when no payroll settles that year any more:
// its last period (December's second half, or December in a monthly period) is accumulated, or the
// year is closed. The New tax due and what is withheld for the year, as the annual forms carry them,
// are named. "" while the year's last period is still to be accumulated: its run settles the year
// (and a save after that run marks the half to process again).
QString settlementNoLongerFollows(ProcedureContext &c, const QString &company, const QString &empnum, int year)
{
    const QString state = period::yearNoLongerSettled(c, company, year);
    if (state.isEmpty())
        return {};
    QString figures = period::settlementOfEmployee(c, empnum, year, false);
    if (!figures.isEmpty())
        figures.prepend(QLatin1Char(' '));
    return QStringLiteral("WARNING! %1: the year's settlement (the withholding or refund of its last payroll) no longer "
                          "follows this adjustment.%2")
        .arg(state, figures);
}

Rowset saveEmployeeAnnualTaxAdjustment(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const Rowset master = c.query(QStringLiteral("SELECT 1 FROM tbcMaster WHERE Empnum = ?"), {empnum},
                                  {col("x", ColumnType::Integer)});
    if (empnum.isEmpty() || master.isEmpty())
        c.refuse(QStringLiteral("Employee %1 does not exist.").arg(empnum), kTaxTitle);
    const int year = requiredDate(c, 1, kTaxTitle).year();
    using I = payroll::AnnualTaxItems;
    // The order of the arguments: item 2 before item 1, item 7 (the exemption) not sent.
    static const int kOrder[] = {I::Taxable13thMonth, I::NonTaxable13thMonth, I::BasicDeds, I::TaxableIncome,
                                 I::NonTaxableIncome, I::HealthInsurance, I::TaxDue, I::TaxJanNov,
                                 I::PaidForDec, I::Refund, I::WithHeldAdjust};
    const std::optional<I> old = storedAnnualTax(c, empnum, year, 3);
    I items = old.value_or(I{});
    for (int i = 0; i < 11; ++i)
        items[kOrder[i]] = c.amount(2 + i);
    storeAnnualTax(c, empnum, year, 3, items);

    // The computed column stays what the lines give; beside it goes the table's tax on the taxable
    // income as now adjusted, which the annual forms carry.
    const QString company = period::companyOf(c);
    I computed;
    Decimal adjustedTaxDue;
    if (period::yearClosed(c, company, year) || !figuresFromLines(c, company, year)) {
        // The stored figures: the computed column follows the actual column the window shows (the
        // periods it was read from), not the lines on file now.
        std::optional<I> actual = storedAnnualTax(c, empnum, year, 1);
        if (!actual) {
            actual = computeEmployeeYear(c, company, empnum, year, false).actual;
            storeAnnualTax(c, empnum, year, 1, *actual);
        }
        const payroll::RuleTables rules = period::loadRuleTables(c, year);
        computed = payroll::computeAnnualTaxDue(*actual, rules);
        adjustedTaxDue = payroll::adjustedTableTaxDue(computed, items, rules.annualTable);
    } else {
        const payroll::AnnualTax tax = computeEmployeeYear(c, company, empnum, year, true);
        computed = tax.computed;
        adjustedTaxDue = tax.adjustedTaxDue;
    }
    storeAnnualTax(c, empnum, year, 2, computed, adjustedTaxDue);
    refuseItemsBelowZero(c, empnum, computed, adjustedTaxDue, items);
    refuseFiguresNoReturnCarries(c, empnum, computed, items);

    QStringList changes;
    const auto &names = I::columnNames();
    for (int i = 0; i < I::Count; ++i) {
        const Decimal before = old ? (*old)[i] : Decimal();
        if (before != items[i])
            changes << QStringLiteral("%1 %2 -> %3")
                           .arg(QLatin1String(names.at(static_cast<std::size_t>(i))), amountText(before),
                                amountText(items[i]));
    }
    period::audit(c, c.signature.name, QStringLiteral("Empnum=%1;TaxYear=%2").arg(empnum).arg(year),
                  changes.isEmpty() ? QStringLiteral("no change") : changes.join(QStringLiteral("; ")));
    Rowset result = c.result();
    result.appendRow({settlementNoLongerFollows(c, company, empnum, year)});
    return result;
}

// The table's tax of the tax year on the taxable items the annual adjustment window shows in its New
// column (items 2, 4, 6 and 7): the New tax due before the clerk's tax-due adjustment.
Rowset annualTableTaxDue(ProcedureContext &c)
{
    const int year = requiredDate(c, 0, kTaxTitle).year();
    payroll::AnnualTaxItems items;
    items[payroll::AnnualTaxItems::Taxable13thMonth] = c.amount(1);
    items[payroll::AnnualTaxItems::TaxableIncome] = c.amount(2);
    items[payroll::AnnualTaxItems::HealthInsurance] = c.amount(3);
    items[payroll::AnnualTaxItems::Exemption] = c.amount(4);
    Rowset result = c.result();
    result.appendRow({QVariant(payroll::tableTaxDue(items, period::loadRuleTables(c, year).annualTable))});
    return result;
}

} // namespace adjust
} // namespace

void registerAdjustmentProcedures(db::Registry &registry)
{
    using namespace db;
    using namespace adjust;
    registry.addProcedure({QStringLiteral("sp_GetPaySlipList"),
                           {K(QStringLiteral("Empnum")), D(QStringLiteral("PayrollDate")),
                            opt(T(QStringLiteral("YearFlag")), QString())},
                           {},
                           kOwner},
                          getPaySlipList);
    registry.addProcedure({QStringLiteral("sp_SaveAdjustment"),
                           {K(QStringLiteral("Empnum")), K(QStringLiteral("Code")),
                            N(QStringLiteral("Adjustment"), Figure::SignedAmount), D(QStringLiteral("PayrollDate")),
                            opt(F(QStringLiteral("Active")), QStringLiteral("1"))},
                           {},
                           kOwner},
                          saveAdjustment);
    // The long form's O.R. number ("AUTO" for a line that is not cash) tells it from the short form.
    const QList<Arg> manualArgs{K(QStringLiteral("Empnum")),         K(QStringLiteral("Code")),
                                N(QStringLiteral("Amount"), Figure::SignedAmount), D(QStringLiteral("PayrollDate")),
                                K(QStringLiteral("DepartmentCode")), K(QStringLiteral("SectionCode")),
                                T(QStringLiteral("ORNum")),          K(QStringLiteral("EncodedBy"))};
    QList<Arg> plainArgs = manualArgs;
    plainArgs[6] = opt(T(QStringLiteral("ORNum")), QString());
    plainArgs[7] = opt(K(QStringLiteral("EncodedBy")), QString());
    plainArgs << opt(F(QStringLiteral("IsCash")), QStringLiteral("0"));
    registry.addProcedure({QStringLiteral("sp_SavePayrollData"), plainArgs, {}, kOwner}, savePayrollData);
    QList<Arg> yearArgs = manualArgs;
    yearArgs << opt(F(QStringLiteral("IsCash")), QStringLiteral("0"));
    registry.addProcedure({QStringLiteral("sp_SavePayrollDataYear"), yearArgs, {}, kOwner},
                          [](ProcedureContext &c) { return saveManual(c, true, false); });
    registry.addProcedure({QStringLiteral("sp_SavePayrollData_Cash"), manualArgs, {}, kOwner},
                          [](ProcedureContext &c) { return saveManual(c, false, true); });
    registry.addProcedure({QStringLiteral("sp_SavePayrollDataYear_Cash"), manualArgs, {}, kOwner},
                          [](ProcedureContext &c) { return saveManual(c, true, true); });
    registry.addProcedure({QStringLiteral("sp_DeletePayrollData"),
                           {K(QStringLiteral("Empnum")), K(QStringLiteral("Code")), N(QStringLiteral("Amount"), Figure::Stored),
                            D(QStringLiteral("PayrollDate"))},
                           {},
                           kOwner},
                          deletePayrollData);
    registry.addProcedure({QStringLiteral("manual.deleteLine"),
                           {K(QStringLiteral("TableName")), K(QStringLiteral("Empnum")), D(QStringLiteral("PayrollDate")),
                            K(QStringLiteral("Code"))},
                           {},
                           kOwner},
                          deleteManualLine);
    registry.addStatement({QStringLiteral("payslip.payType"), {K(QStringLiteral("Code"))}, {col(QStringLiteral("PayType"))},
                           kOwner},
                          QStringLiteral("SELECT PayType FROM tbpBuildPayroll WHERE Code = ?"));
    // The clerks' adjustments of a payroll date (not the absorption's): the run dialogs tick "Re-apply
    // Previous Adjustments" when there are any.
    registry.addStatement({QStringLiteral("adjustments.held"), {D(QStringLiteral("PayrollDate"))},
                           {col(QStringLiteral("Held"), ColumnType::Integer)},
                           kOwner},
                          QStringLiteral("SELECT COUNT(*) FROM tbpPayrollAdjustment WHERE PayrollDate = ? AND Active = 1 "
                                         "AND EncodedBy <> 'SYSTEM'"));
    registry.addStatement({QStringLiteral("netpay.get"), {K(QStringLiteral("LinkNum")), D(QStringLiteral("PayrollDate"))},
                           {col(QStringLiteral("NetPay"), ColumnType::Numeric)},
                           kOwner},
                          QStringLiteral("SELECT NetPay FROM vwNetPay WHERE LinkNum = ? AND PayrollDate = ?"));

    QList<Column> annual;
    for (const char *name : payroll::AnnualTaxItems::columnNames())
        annual << col(QLatin1String(name), ColumnType::Numeric);
    registry.addProcedure({QStringLiteral("sp_GetEmployeeAnnualTaxData"),
                           {I(QStringLiteral("Kind")), K(QStringLiteral("Empnum")), D(QStringLiteral("AnnualYear"))},
                           annual,
                           kOwner},
                          getEmployeeAnnualTaxData);
    QList<Arg> taxArgs{K(QStringLiteral("Empnum")), D(QStringLiteral("AnnualYear"))};
    for (const char *name : {"Taxable13thMonth", "NonTaxable13thMonth", "BasicDeds", "TaxableIncome", "NonTaxableIncome",
                             "HealthInsurance", "TaxDue", "TaxJanNov", "PaidForDec", "Refund", "WithHeldAdjust"})
        taxArgs << N(QLatin1String(name), Figure::SignedAmount);
    // The save tells, when the year is no longer settled by a payroll, what the clerk is to know of it.
    registry.addProcedure({QStringLiteral("sp_SaveEmployeeAnnualTaxAdjustment"), taxArgs,
                           {col(QStringLiteral("Warning"))}, kOwner},
                          saveEmployeeAnnualTaxAdjustment);
    QList<Arg> taxableArgs{D(QStringLiteral("AnnualYear"))};
    for (const char *name : {"Taxable13thMonth", "TaxableIncome", "HealthInsurance", "Exemption"})
        taxableArgs << N(QLatin1String(name), Figure::SignedAmount);
    registry.addProcedure({QStringLiteral("annualtax.tableTaxDue"), taxableArgs,
                           {col(QStringLiteral("TaxDue"), ColumnType::Numeric)}, kOwner},
                          annualTableTaxDue);
}

} // namespace database
