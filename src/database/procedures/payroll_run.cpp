#include "database/procedures/payroll_run.h"

#include "core/dates.h"
#include "core/flags.h"
#include "database/payroll/employeehalf.h"
#include "database/procedures/period_support.h"
#include "database/procedures/storeitems.h"
#include "database/procedures/subsystems.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/signature.h"

#include <QMutex>

#include <map>
#include <optional>
#include <memory>

namespace database::payrollrun {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {
namespace runload {

db::Column num(const char *label)
{
    return col(QString::fromLatin1(label), ColumnType::Numeric);
}

// The rows of `table` of its latest schedule on or before `date` (extra condition and order given).
Rowset scheduleRows(db::Db &db, const QString &table, const QString &columns, const QList<db::Column> &types,
                    const QDate &date, const QString &order)
{
    return db.query(QStringLiteral("SELECT %2 FROM %1 WHERE SchedDate = (SELECT MAX(SchedDate) FROM %1 WHERE "
                                   "SchedDate <= ?) ORDER BY %3")
                        .arg(table, columns, order),
                    {date}, types);
}

} // namespace runload
} // namespace

payroll::RuleTables loadRunRules(db::Db &db, const QDate &runDate)
{
    using runload::num;
    using runload::scheduleRows;
    payroll::RuleTables rules;
    const Rowset build = db.query(
        QStringLiteral("SELECT Code, ClassType, TaxType, PayType, WorkType, ReportType, In13thMonth, Rate, AddRate1, "
                       "Maximum, Minimum, PayScheme, Status, Department, Position, Section, EmploymentNature, "
                       "SalaryScheme, EmploymentType FROM tbpBuildPayroll"),
        {},
        {col("Code"), col("ClassType"), col("TaxType"), col("PayType"), col("WorkType"), col("ReportType"),
         col("In13thMonth"), num("Rate"), num("AddRate1"), num("Maximum"), num("Minimum"), col("PayScheme"),
         col("Status"), col("Department"), col("Position"), col("Section"), col("EmploymentNature"),
         col("SalaryScheme"), col("EmploymentType")});
    for (int i = 0; i < build.size(); ++i) {
        payroll::PayCode code;
        code.code = build.text(i, 0);
        code.classType = build.text(i, 1);
        code.taxType = build.text(i, 2);
        code.payType = build.text(i, 3);
        code.workType = build.text(i, 4);
        code.reportType = build.text(i, 5);
        code.in13thMonth = core::flagIsOne(build.text(i, 6));
        code.rate = build.amount(i, 7);
        code.addRate1 = build.amount(i, 8);
        code.maximum = build.amount(i, 9);
        code.minimum = build.amount(i, 10);
        code.payScheme = build.text(i, 11).isEmpty() ? QStringLiteral("B") : build.text(i, 11);
        code.active = core::flagIsOne(build.text(i, 12));
        code.department = build.text(i, 13);
        code.position = build.text(i, 14);
        code.section = build.text(i, 15);
        code.employmentNature = build.text(i, 16);
        code.salaryScheme = build.text(i, 17);
        code.employmentType = build.text(i, 18);
        rules.codes.addCode(code);
    }
    const Rowset roleRows = db.query(QStringLiteral("SELECT Role, Code FROM tbcPayCodeRole ORDER BY Role, Code"), {},
                                     {col("Role"), col("Code")});
    for (int i = 0; i < roleRows.size(); ++i)
        rules.codes.addRole(roleRows.text(i, 0), roleRows.text(i, 1));

    const QDate yearEnd(runDate.year(), 12, 31);
    const Rowset ceiling = db.query(QStringLiteral("SELECT Value FROM tbcStatutoryConstant WHERE Name = ? AND "
                                                   "SchedDate <= ? ORDER BY SchedDate DESC LIMIT 1"),
                                    {QStringLiteral("BENEFITS_CEILING"), yearEnd}, {num("Value")});
    if (!ceiling.isEmpty())
        rules.benefitsCeiling = ceiling.amount(0, 0);
    const Rowset annual = scheduleRows(db, QStringLiteral("tbcTaxTableAnnual"), QStringLiteral("RangeFrom, Rate, Amount"),
                                       {num("RangeFrom"), num("Rate"), num("Amount")}, yearEnd,
                                       QStringLiteral("RangeFrom"));
    for (int i = 0; i < annual.size(); ++i)
        rules.annualTable.brackets.append({annual.amount(i, 0), annual.amount(i, 1), annual.amount(i, 2)});

    const Rowset sss = scheduleRows(
        db, QStringLiteral("tbcSSSTable"),
        QStringLiteral("RangeFrom, RangeTo, PersonalShare, EmployerShare, PersonalMPF, EmployerMPF, ECC, "
                       "MonthlySalaryCredit"),
        {num("RangeFrom"), num("RangeTo"), num("PersonalShare"), num("EmployerShare"), num("PersonalMPF"),
         num("EmployerMPF"), num("ECC"), num("MonthlySalaryCredit")},
        runDate, QStringLiteral("Bracket"));
    for (int i = 0; i < sss.size(); ++i)
        rules.sss.append({sss.amount(i, 0), sss.amount(i, 1), sss.amount(i, 2), sss.amount(i, 3), sss.amount(i, 4),
                          sss.amount(i, 5), sss.amount(i, 6), sss.amount(i, 7)});

    const Rowset phic = scheduleRows(db, QStringLiteral("tbcMedicareTable"),
                                     QStringLiteral("RangeFrom, RangeTo, PersonalShare, EmployerShare, PremiumRate"),
                                     {num("RangeFrom"), num("RangeTo"), num("PersonalShare"), num("EmployerShare"),
                                      num("PremiumRate")},
                                     runDate, QStringLiteral("Bracket"));
    for (int i = 0; i < phic.size(); ++i)
        rules.medicare.append(
            {phic.amount(i, 0), phic.amount(i, 1), phic.amount(i, 2), phic.amount(i, 3), phic.amount(i, 4)});

    const Rowset hdmf = scheduleRows(db, QStringLiteral("tbcPagibigTable"),
                                     QStringLiteral("RangeFrom, RangeTo, PersonalRate, EmployerRate, FundSalaryCap"),
                                     {num("RangeFrom"), num("RangeTo"), num("PersonalRate"), num("EmployerRate"),
                                      num("FundSalaryCap")},
                                     runDate, QStringLiteral("Bracket"));
    for (int i = 0; i < hdmf.size(); ++i)
        rules.pagibig.append(
            {hdmf.amount(i, 0), hdmf.amount(i, 1), hdmf.amount(i, 2), hdmf.amount(i, 3), hdmf.amount(i, 4)});

    // Withholding: per cycle, the latest schedule of that cycle on or before the run date.
    const Rowset cycles = db.query(QStringLiteral("SELECT DISTINCT PayCycle FROM tbcTaxTable"), {}, {col("PayCycle")});
    for (int k = 0; k < cycles.size(); ++k) {
        const QString cycle = cycles.text(k, 0);
        const Rowset sched = db.query(
            QStringLiteral("SELECT MAX(SchedDate) FROM tbcTaxTable WHERE PayCycle = ? AND SchedDate <= ?"),
            {cycle, runDate}, {col("SchedDate", ColumnType::Date)});
        if (sched.isEmpty() || !sched.date(0, 0).isValid())
            continue;
        const QDate at = sched.date(0, 0);
        payroll::WithholdingTable table;
        QList<db::Column> levelTypes{col("Code")};
        QStringList levelColumns{QStringLiteral("Code")};
        for (int g = 1; g <= payroll::WithholdingTable::Columns; ++g) {
            levelColumns << QStringLiteral("Group%1").arg(g);
            levelTypes << col(QStringLiteral("Group%1").arg(g), ColumnType::Numeric);
        }
        const Rowset levels =
            db.query(QStringLiteral("SELECT %1 FROM tbcTaxTable WHERE PayCycle = ? AND SchedDate = ? ORDER BY Code")
                         .arg(levelColumns.join(QStringLiteral(", "))),
                     {cycle, at}, levelTypes);
        for (int i = 0; i < levels.size(); ++i) {
            std::array<Decimal, payroll::WithholdingTable::Columns> row{};
            for (int g = 0; g < payroll::WithholdingTable::Columns; ++g)
                row[static_cast<std::size_t>(g)] = levels.amount(i, g + 1);
            table.levelsByCode.insert(levels.text(i, 0), row);
        }
        const Rowset ranges = db.query(QStringLiteral("SELECT GroupNum, Amount, Percentage FROM tbcTaxRange WHERE "
                                                      "PayCycle = ? AND SchedDate = ? ORDER BY GroupNum"),
                                       {cycle, at},
                                       {col("GroupNum", ColumnType::Integer), num("Amount"), num("Percentage")});
        for (int i = 0; i < ranges.size(); ++i) {
            const qint64 g = ranges.integer(i, 0);
            if (g < 1 || g > payroll::WithholdingTable::Columns)
                continue;
            table.amount[static_cast<std::size_t>(g - 1)] = ranges.amount(i, 1);
            table.percentage[static_cast<std::size_t>(g - 1)] = ranges.amount(i, 2);
        }
        rules.withholding.insert(cycle, table);
    }
    return rules;
}


// ---------------------------------------------------------------------------------------------
// The run: initialise (clear the scope's run output of the period, load the scope's inputs once),
// one call per employee (compute from what was loaded, write the employee's lines), finalise.

namespace {
namespace runproc {

using db::ProcedureContext;
using payroll::EmployeePeriodData;
using payroll::PayLine;

const QString kSystem = QStringLiteral("SYSTEM");

// What the run knows about a period, read once by the initialise for its scope.
struct RunCache {
    QString company;
    QDate runDate;
    bool ofTheRun = false;        // made by the initialise, which cleared the scope's output
    QSet<QString> processed;      // employees written since
    std::optional<period::Profile> profile;
    QString gsisCycle, pagibigCycle;
    bool projectedTax = false;
    bool cyclesRead = false;
    // The run's writes, prepared once.
    std::optional<db::Statement> lineInsert;
    std::optional<db::Statement> collectionInsert;
    payroll::RuleTables rules;
    QHash<QString, EmployeePeriodData> data;
    QHash<QString, int> yearDays;   // the employee's own factor
    QHash<QString, bool> isCash;
    QHash<QString, std::array<Decimal, 6>> rle; // day, hour, minute; overload day, hour, minute
};

QMutex &cacheMutex()
{
    static QMutex m;
    return m;
}

std::map<const db::Db *, std::shared_ptr<RunCache>> &caches()
{
    static std::map<const db::Db *, std::shared_ptr<RunCache>> c;
    return c;
}

std::shared_ptr<RunCache> cacheOf(const db::Db &db)
{
    QMutexLocker lock(&cacheMutex());
    const auto it = caches().find(&db);
    return it == caches().end() ? nullptr : it->second;
}

void setCache(const db::Db &db, std::shared_ptr<RunCache> cache)
{
    QMutexLocker lock(&cacheMutex());
    if (cache)
        caches()[&db] = std::move(cache);
    else
        caches().erase(&db);
}

// The employees a call reaches: one employee, or the scope (group and company, '' = all).
struct Scope {
    QString empnum;
    QString group;
    QString company;
    bool skipGroupR = false; // a site of client type "7" in the second half

    QString clause(const QString &column) const
    {
        if (!empnum.isEmpty())
            return QStringLiteral(" AND %1 = ?").arg(column);
        return QStringLiteral(" AND %1 IN (SELECT Empnum FROM tbcMaster WHERE (? = '' OR ReportGroupCode = ?) AND "
                              "(? = '' OR CompanyCode = ?) AND (? = 0 OR ReportGroupCode <> 'R'))")
            .arg(column);
    }
    void bind(db::Values &values) const
    {
        if (!empnum.isEmpty()) {
            values << empnum;
            return;
        }
        values << group << group << company << company << (skipGroupR ? 1 : 0);
    }
};

db::Values withScope(db::Values values, const Scope &scope)
{
    scope.bind(values);
    return values;
}

QChar firstChar(const QString &text, QChar fallback)
{
    return text.isEmpty() ? fallback : text.at(0);
}

// Reads the period data of every employee of the scope for the run date: one query per table.
void loadPeriodData(ProcedureContext &c, const Scope &scope, const QDate &runDate, const period::Profile &profile,
                    RunCache &cache)
{
    db::Db &db = c.db;
    const bool monthly = profile.sameHalf;
    // In a monthly period data entry may have used either half date of the month.
    const QDate first(runDate.year(), runDate.month(), 15);
    const QDate last(runDate.year(), runDate.month(), runDate.daysInMonth());
    const QDate inputFrom = monthly ? first : runDate;
    const QDate inputTo = monthly ? last : runDate;
    auto data = [&](const QString &empnum) -> EmployeePeriodData & { return cache.data[empnum]; };

    // Units of work, overtime and night differential.
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, Code, DepartmentCode, Source, Rate, AmountDay, AmountHour, "
                                                 "AmountMinutes FROM tbpWorkpay_Buffer WHERE PayrollDate BETWEEN ? AND ?%1 "
                                                 "ORDER BY Empnum, Code, DepartmentCode")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({inputFrom, inputTo}, scope),
                                  {col("Empnum"), col("Code"), col("DepartmentCode"), col("Source"),
                                   runload::num("Rate"), runload::num("AmountDay"), runload::num("AmountHour"),
                                   runload::num("AmountMinutes")});
        for (int i = 0; i < r.size(); ++i) {
            QList<payroll::WorkUnits> &units = data(r.text(i, 0)).units;
            const bool own = r.text(i, 3) == u"W" && r.amount(i, 4) > Decimal();
            const std::optional<Decimal> rate = own ? std::optional<Decimal>(r.amount(i, 4)) : std::nullopt;
            auto it = std::find_if(units.begin(), units.end(), [&](const payroll::WorkUnits &u) {
                return u.code == r.text(i, 1) && u.departmentCode == r.text(i, 2) && u.ownDayRate == rate;
            });
            if (it == units.end()) {
                units << payroll::WorkUnits{r.text(i, 1), r.text(i, 2), {}, {}, {}, rate};
                it = units.end() - 1;
            }
            it->days += r.amount(i, 5);
            it->hours += r.amount(i, 6);
            it->minutes += r.amount(i, 7);
        }
    }
    for (const char *table : {"tbpOvertime_Buffer", "tbpNightDiff_Buffer"}) {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, Code, WPHours, WPMinutes FROM %1 WHERE PayrollDate "
                                                 "BETWEEN ? AND ? AND Code <> ''%2 ORDER BY Empnum, Code")
                                      .arg(QLatin1String(table), scope.clause(QStringLiteral("Empnum"))),
                                  withScope({inputFrom, inputTo}, scope),
                                  {col("Empnum"), col("Code"), runload::num("WPHours"), runload::num("WPMinutes")});
        for (int i = 0; i < r.size(); ++i) {
            QList<payroll::WorkUnits> &units = data(r.text(i, 0)).units;
            auto it = std::find_if(units.begin(), units.end(), [&](const payroll::WorkUnits &u) {
                return u.code == r.text(i, 1) && u.departmentCode.isEmpty() && !u.ownDayRate;
            });
            if (it == units.end()) {
                units << payroll::WorkUnits{r.text(i, 1), {}, {}, {}, {}, std::nullopt};
                it = units.end() - 1;
            }
            it->hours += r.amount(i, 2);
            it->minutes += r.amount(i, 3);
        }
    }
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, WOPDays, WOPHours, WOPMinutes, AllowanceAmount FROM "
                                                 "tbpAttendance_Buffer WHERE PayrollDate BETWEEN ? AND ?%1")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({inputFrom, inputTo}, scope),
                                  {col("Empnum"), runload::num("WOPDays"), runload::num("WOPHours"),
                                   runload::num("WOPMinutes"), runload::num("AllowanceAmount")});
        for (int i = 0; i < r.size(); ++i) {
            EmployeePeriodData &d = data(r.text(i, 0));
            d.absenceDays += r.amount(i, 1);
            d.absenceHours += r.amount(i, 2);
            d.absenceMinutes += r.amount(i, 3);
            d.absenceAllowance += r.amount(i, 4);
        }
    }
    // Standing items.
    {
        const QHash<QString, QList<payroll::StoreItem>> items =
            loadStoreItems(db, scope.empnum, scope.empnum.isEmpty() ? scope.company : QString(), runDate);
        for (auto it = items.cbegin(); it != items.cend(); ++it)
            data(it.key()).storeItems = it.value();
    }
    // Allowance grants, the current service record's PERA, longevity of the half window.
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, AllowCode, Amount, IsPercent FROM tbpEmployeeAllowance "
                                                 "WHERE Status = 1 AND (DateGranted IS NULL OR DateGranted <= ?)%1 "
                                                 "ORDER BY Empnum, AllowanceId")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({runDate}, scope),
                                  {col("Empnum"), col("AllowCode"), runload::num("Amount"),
                                   col("IsPercent", ColumnType::Integer)});
        for (int i = 0; i < r.size(); ++i)
            data(r.text(i, 0)).allowances << payroll::CodeAllowance{r.text(i, 1), r.amount(i, 2), r.integer(i, 3) == 1};
    }
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, PERA FROM tbpServiceRecord WHERE DateEnd IS NULL%1")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({}, scope), {col("Empnum"), runload::num("PERA")});
        for (int i = 0; i < r.size(); ++i)
            data(r.text(i, 0)).servicePera = r.amount(i, 1);
    }
    {
        const QDate windowStart = monthly || runDate.day() == 15 ? QDate(runDate.year(), runDate.month(), 1)
                                                                : QDate(runDate.year(), runDate.month(), 16);
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, Amount FROM tbpLongevityPay WHERE PayrollDate BETWEEN ? "
                                                 "AND ? AND PostedPeriodDate IS NULL%1")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({windowStart, monthly ? last : runDate}, scope),
                                  {col("Empnum"), runload::num("Amount")});
        for (int i = 0; i < r.size(); ++i)
            data(r.text(i, 0)).longevity += r.amount(i, 1);
    }
    // Receivables, salary holds, the users' adjustments.
    {
        const Rowset r = db.query(QStringLiteral("SELECT EmpNum, AmountToDeduct FROM tbhSalaryDeduction WHERE PayrollDate "
                                                 "= ?%1")
                                      .arg(scope.clause(QStringLiteral("EmpNum"))),
                                  withScope({runDate}, scope), {col("EmpNum"), runload::num("AmountToDeduct")});
        for (int i = 0; i < r.size(); ++i)
            data(r.text(i, 0)).receivables += r.amount(i, 1);
    }
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum FROM tbcHoldSalary WHERE PayrollDate = ? AND Status = "
                                                 "'H'%1")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({runDate}, scope), {col("Empnum")});
        for (int i = 0; i < r.size(); ++i)
            data(r.text(i, 0)).salaryHeld = true;
    }
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, Code, Adjustment FROM tbpPayrollAdjustment WHERE "
                                                 "PayrollDate = ? AND Active = 1 AND EncodedBy <> ?%1")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({runDate, kSystem}, scope),
                                  {col("Empnum"), col("Code"), runload::num("Adjustment")});
        for (int i = 0; i < r.size(); ++i)
            data(r.text(i, 0)).adjustments[r.text(i, 1)] += r.amount(i, 2);
    }
    // Carried lines of the date and, in a second half, the first half's lines.
    {
        const bool second = !monthly && runDate.day() != 15;
        const Rowset r = db.query(
            QStringLiteral("SELECT Empnum, PayrollDate, Code, DepartmentCode, SectionCode, Amount, Adjustment, Days, Hours, "
                           "Minutes, Rate, Source FROM tbpDataMonth WHERE Active = 1 AND (PayrollDate = ? OR "
                           "PayrollDate = ?)%1 ORDER BY Empnum, Code, DepartmentCode")
                .arg(scope.clause(QStringLiteral("Empnum"))),
            withScope({runDate, second ? first : runDate}, scope),
            {col("Empnum"), col("PayrollDate", ColumnType::Date), col("Code"), col("DepartmentCode"), col("SectionCode"),
             runload::num("Amount"), runload::num("Adjustment"), runload::num("Days"), runload::num("Hours"),
             runload::num("Minutes"), runload::num("Rate"), col("Source")});
        for (int i = 0; i < r.size(); ++i) {
            PayLine l{r.text(i, 2), r.text(i, 3), r.text(i, 4), r.amount(i, 5), r.amount(i, 6), r.amount(i, 7),
                      r.amount(i, 8), r.amount(i, 9), r.amount(i, 10), firstChar(r.text(i, 11), u'R')};
            EmployeePeriodData &d = data(r.text(i, 0));
            if (r.date(i, 1) == runDate) {
                if (l.source == u'M' || l.source == u'T')
                    d.carriedLines << l;
            } else {
                d.otherHalfLines << l;
            }
        }
    }
    // The tax year before this period: earned lines, unposted special payrolls of the bucket, the
    // clerk's adjustments, the projected tax.
    const QDate periodDate = profile.currentPeriod();
    const int year = periodDate.year();
    QStringList empnums;
    if (!scope.empnum.isEmpty()) {
        empnums << scope.empnum;
    } else {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE 1 = 1%1 ORDER BY Empnum")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({}, scope), {col("Empnum")});
        for (int i = 0; i < r.size(); ++i)
            empnums << r.text(i, 0);
    }
    period::forEachEarnedYear(c, empnums, year, periodDate, period::accumulatedPeriods(c, profile.code),
                              [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                                  QList<payroll::EarnedLine> before;
                                  for (const payroll::EarnedLine &l : lines)
                                      if (l.periodDate < periodDate)
                                          before << l;
                                  if (!before.isEmpty())
                                      data(empnum).yearLines = before;
                              });
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, Code, Amount FROM tbpSpecialPayroll WHERE PayrollDate "
                                                 "BETWEEN ? AND ? AND PostedPeriodDate IS NULL%1")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({QDate(year, 1, 1), runDate}, scope),
                                  {col("Empnum"), col("Code"), runload::num("Amount")});
        for (int i = 0; i < r.size(); ++i)
            if (cache.rules.codes.isBucket(r.text(i, 1)))
                data(r.text(i, 0)).unpostedBenefits += r.amount(i, 2);
    }
    {
        QStringList columns;
        QList<db::Column> types{col("Empnum")};
        for (const char *name : payroll::AnnualTaxItems::columnNames()) {
            columns << QString::fromLatin1(name);
            types << runload::num(name);
        }
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, %1 FROM tbpAnnualTax WHERE TaxYear = ? AND Kind = 3%2")
                                      .arg(columns.join(QStringLiteral(", ")), scope.clause(QStringLiteral("Empnum"))),
                                  withScope({year}, scope), types);
        for (int i = 0; i < r.size(); ++i) {
            payroll::AnnualTaxItems items;
            for (int k = 0; k < payroll::AnnualTaxItems::Count; ++k)
                items[k] = r.amount(i, k + 1);
            data(r.text(i, 0)).taxAdjustment = items;
        }
    }
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, TaxPerPeriod FROM tbpProjectedTax WHERE Payrolldate "
                                                 "BETWEEN ? AND ?%1 ORDER BY Empnum, Payrolldate")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({QDate(year, 1, 1), runDate}, scope),
                                  {col("Empnum"), runload::num("TaxPerPeriod")});
        for (int i = 0; i < r.size(); ++i)
            data(r.text(i, 0)).projectedTaxPerPeriod = r.amount(i, 1);
    }
    // Employee-file values the call does not pass.
    {
        const Rowset r = db.query(QStringLiteral("SELECT Empnum, YearDays, IsCash, RLEDayRate, RLEHourRate, RLEMinuteRate, "
                                                 "RLEOverloadDayRate, RLEOverloadHourRate, RLEOverloadMinuteRate FROM "
                                                 "tbcMaster WHERE 1 = 1%1")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({}, scope),
                                  {col("Empnum"), col("YearDays", ColumnType::Integer), col("IsCash", ColumnType::Integer),
                                   runload::num("RLEDayRate"), runload::num("RLEHourRate"), runload::num("RLEMinuteRate"),
                                   runload::num("RLEOverloadDayRate"), runload::num("RLEOverloadHourRate"),
                                   runload::num("RLEOverloadMinuteRate")});
        for (int i = 0; i < r.size(); ++i) {
            cache.yearDays.insert(r.text(i, 0), static_cast<int>(r.integer(i, 1)));
            cache.isCash.insert(r.text(i, 0), r.integer(i, 2) == 1);
            cache.rle.insert(r.text(i, 0), {r.amount(i, 3), r.amount(i, 4), r.amount(i, 5), r.amount(i, 6),
                                            r.amount(i, 7), r.amount(i, 8)});
        }
    }
}

// Deletes the run's output of the period for the scope: run lines, run collections, the
// absorption's adjustment rows.
void clearRunOutput(ProcedureContext &c, const Scope &scope, const QDate &periodDate, const QDate &runDate)
{
    c.execute(QStringLiteral("DELETE FROM tbpDataMonth WHERE PeriodDate = ? AND Source IN ('R', 'A', 'X', 'Y')%1")
                  .arg(scope.clause(QStringLiteral("Empnum"))),
              withScope({periodDate}, scope));
    c.execute(QStringLiteral("DELETE FROM tbhStorePayment WHERE PeriodDate = ? AND Source = 'R'%1")
                  .arg(scope.clause(QStringLiteral("Empnum"))),
              withScope({periodDate}, scope));
    c.execute(QStringLiteral("DELETE FROM tbpPayrollAdjustment WHERE EncodedBy = ? AND (PayrollDate = ? OR PayrollDate = "
                             "?)%1")
                  .arg(scope.clause(QStringLiteral("Empnum"))),
              withScope({kSystem, periodDate, runDate}, scope));
}

Scope scopeOf(ProcedureContext &c, const period::Profile &profile, const QString &group, const QString &company,
              const QDate &runDate)
{
    Scope scope;
    scope.group = group.trimmed().toUpper();
    scope.company = company;
    scope.skipGroupR = period::option(c, QStringLiteral("ClientType")) == u"7" && !profile.sameHalf
                       && runDate.day() != 15 && scope.group.isEmpty();
    return scope;
}

QDate requiredDate(ProcedureContext &c, int index)
{
    const QDate d = period::dateArgument(c, index);
    if (!d.isValid())
        c.refuse(QStringLiteral("Invalid payroll date: %1.").arg(c.value(index).toString()), QStringLiteral("Quorvel"));
    return d;
}

db::Rowset initialize(ProcedureContext &c)
{
    const QDate runDate = requiredDate(c, 0);
    const QString company = period::companyOf(c);
    const period::Profile profile = period::loadProfile(c, company);
    const Scope scope = scopeOf(c, profile, c.text(1), company, runDate);
    setCache(c.db, nullptr);
    clearRunOutput(c, scope, profile.currentPeriod(), runDate);
    auto cache = std::make_shared<RunCache>();
    cache->company = company;
    cache->runDate = runDate;
    cache->ofTheRun = true;
    cache->rules = loadRunRules(c.db, runDate);
    loadPeriodData(c, scope, runDate, profile, *cache);
    setCache(c.db, cache);
    return {};
}

bool switchOn(ProcedureContext &c, int index)
{
    return c.flag(index) == 1;
}

// Inserts the lines with the run's prepared statement (prepared once, run once per line: a long
// multi-row statement costs the SQLite driver more in binding than it saves).
void insertLines(ProcedureContext &c, RunCache &cache, const QString &empnum, const QDate &runDate,
                 const QDate &periodDate, const QString &half, bool isCash, const QString &group, const QString &company,
                 const QString &user, const QList<PayLine> &lines)
{
    if (!cache.lineInsert)
        cache.lineInsert.emplace(c.db.prepare(QStringLiteral(
            "INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, SectionCode, Amount, "
            "Adjustment, Active, Days, Hours, Minutes, Rate, Half, Source, IsCash, ReportGroupCode, CompanyCode, "
            "EncodedBy) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")));
    for (const PayLine &l : lines)
        cache.lineInsert->execute({empnum, runDate, periodDate, l.code, l.departmentCode, l.sectionCode, l.amount,
                                   l.adjustment, l.days, l.hours, l.minutes, l.rate, half, QString(l.source),
                                   isCash ? 1 : 0, group, company, user});
}

db::Rowset processPayrollData(ProcedureContext &c)
{
    // Arguments by position (0-based): see the signature below.
    const QString empnum = c.text(0);
    const QDate runDate = requiredDate(c, 45);
    const QString company = period::companyOf(c);
    // The employee's inputs: from the run's cache, or read for this one employee.
    std::shared_ptr<RunCache> cache = cacheOf(c.db);
    if (!cache || cache->runDate != runDate || (cache->company != company && !cache->company.isEmpty())) {
        Scope one;
        one.empnum = empnum;
        cache = std::make_shared<RunCache>();
        cache->company = company;
        cache->runDate = runDate;
        cache->profile = period::loadProfile(c, company);
        cache->rules = loadRunRules(c.db, runDate);
        loadPeriodData(c, one, runDate, *cache->profile, *cache);
    }
    if (!cache->cyclesRead) {
        cache->cyclesRead = true;
        if (!cache->profile)
            cache->profile = period::loadProfile(c, company);
        const Rowset cycles = c.query(QStringLiteral("SELECT GSISCycle, PagibigCycle, IsProjectedTax FROM "
                                                     "tbcCompanySetup WHERE Code = ?"),
                                      {cache->profile->code},
                                      {col("GSISCycle"), col("PagibigCycle"), col("IsProjectedTax", ColumnType::Integer)});
        if (!cycles.isEmpty()) {
            cache->gsisCycle = cycles.text(0, 0);
            cache->pagibigCycle = cycles.text(0, 1);
            cache->projectedTax = cycles.integer(0, 2) == 1;
        }
    }
    const period::Profile &profile = *cache->profile;
    const QDate periodDate = profile.currentPeriod();

    payroll::EmployeeInput e;
    e.empNum = empnum;
    e.positionCode = c.text(5);
    e.taxStatus = c.text(6).trimmed().toUpper();
    e.dateEmployed = c.date(7);
    e.departmentCode = c.text(8);
    e.employmentTypeCode = c.text(9);
    e.dateResigned = c.date(11);
    e.minuteRate = c.amount(15);
    e.hourRate = c.amount(16);
    e.dayRate = c.amount(17);
    e.monthRate = c.amount(18);
    e.reportGroupCode = c.text(19);
    e.salarySchemeCode = c.text(20);
    e.natureCode = c.text(21);
    e.sectionCode = c.text(27);
    e.computeTax = switchOn(c, 28);
    e.computeSss = switchOn(c, 29);
    e.computePhic = switchOn(c, 30);
    e.computePagibig = switchOn(c, 31);
    e.computeUnion = switchOn(c, 33);
    e.computePera = switchOn(c, 34);
    e.computeSkip = switchOn(c, 35);
    e.computeLongevity = switchOn(c, 36);
    e.rateSet2 = {c.amount(37), c.amount(38), c.amount(39)};
    e.rateSet3 = {c.amount(41), c.amount(42), c.amount(43)};
    e.computeUnionAgency = switchOn(c, 55);

    payroll::PeriodInput p;
    p.runDate = runDate;
    p.periodDate = periodDate;
    p.firstHalf = c.text(46).trimmed().toUpper() != u"S";
    p.monthlyPeriod = profile.sameHalf;
    p.taxCycle = c.text(47).trimmed().toUpper();
    if (!cache->gsisCycle.isEmpty())
        p.gsisCycle = cache->gsisCycle;
    if (!cache->pagibigCycle.isEmpty())
        p.pagibigCycle = cache->pagibigCycle;
    p.projectedTax = cache->projectedTax;
    auto whole = [](Decimal v) { return static_cast<int>(v.rounded(0).units() / Decimal::Unit); };
    p.yearDays = whole(c.amount(48));
    p.dayHours = whole(c.amount(49));
    p.yearDays2 = whole(profile.yearDays2);
    p.dayHours2 = whole(profile.dayHours2);
    p.pagibigComputed = c.flag(51) == 1;
    p.reapplyAdjustments = c.flag(53) == 1;
    p.lastPeriodOfYear = periodDate.month() == 12
                         && (profile.sameHalf || (periodDate.day() == periodDate.daysInMonth()));
    const QString user = c.text(54).trimmed().toUpper();

    const EmployeePeriodData data = cache->data.value(empnum);
    e.yearDays = cache->yearDays.value(empnum);
    const std::array<Decimal, 6> rle = cache->rle.value(empnum);
    e.rle = {rle[2], rle[1], rle[0]};
    e.rleOverload = {rle[5], rle[4], rle[3]};

    // The initialise cleared the scope's output; an employee written again in the same run, or a
    // call outside a run, clears its own first.
    if (!cache->ofTheRun || cache->processed.contains(empnum) || !cache->yearDays.contains(empnum)) {
        Scope one;
        one.empnum = empnum;
        clearRunOutput(c, one, periodDate, runDate);
    }
    cache->processed.insert(empnum);

    payroll::PayResult result;
    try {
        result = payroll::computeEmployeeHalf(e, p, cache->rules, data);
    } catch (const payroll::RunError &error) {
        throw db::DbError(error.what());
    }
    for (const QString &d : std::as_const(result.diagnostics))
        period::audit(c, QStringLiteral("sp_ProcessPayrollData"),
                      empnum + u' ' + core::formatDate(runDate), d);
    if (!p.reapplyAdjustments && !data.adjustments.isEmpty())
        c.execute(QStringLiteral("UPDATE tbpPayrollAdjustment SET Active = 0 WHERE Empnum = ? AND PayrollDate = ? AND "
                                 "Active = 1 AND EncodedBy <> ?"),
                  {empnum, runDate, kSystem});
    if (!result.paid)
        return {};
    const QString group = c.text(19).trimmed().toUpper();
    insertLines(c, *cache, empnum, runDate, periodDate, p.firstHalf ? QStringLiteral("F") : QStringLiteral("S"),
                cache->isCash.value(empnum), group, company, user, result.lines);
    if (!result.collections.isEmpty() && !cache->collectionInsert)
        cache->collectionInsert.emplace(c.db.prepare(
            QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, PeriodDate, Amount, "
                           "Status, Source) VALUES (?, ?, ?, ?, ?, ?, 'P', 'R')")));
    for (const payroll::StorePaymentRow &row : std::as_const(result.collections))
        cache->collectionInsert->execute({row.sequenceNum, runDate, empnum, row.code, periodDate, row.amount});
    return {};
}

db::Rowset finalize(ProcedureContext &c)
{
    const QDate runDate = period::dateArgument(c, 1);
    setCache(c.db, nullptr);
    if (!runDate.isValid())
        return {};
    const QString company = period::companyOf(c);
    const period::Profile profile = period::loadProfile(c, company);
    const QDate periodDate = profile.currentPeriod();
    const Rowset lines = c.query(QStringLiteral("SELECT m.Empnum, b.PayType, m.Amount FROM tbpDataMonth m JOIN "
                                                "tbpBuildPayroll b ON b.Code = m.Code WHERE m.Active = 1 AND "
                                                "m.PeriodDate = ?%1")
                                     .arg(period::companyClause(company, QStringLiteral("m.CompanyCode"))),
                                 [&] {
                                     db::Values v{periodDate};
                                     period::bindCompany(v, company);
                                     return v;
                                 }(),
                                 {col("Empnum"), col("PayType"), runload::num("Amount")});
    QHash<QString, Decimal> net;
    for (int i = 0; i < lines.size(); ++i) {
        Decimal &n = net[lines.text(i, 0)];
        if (lines.text(i, 1) == u"E")
            n += lines.amount(i, 2);
        else if (lines.text(i, 1) == u"D")
            n -= lines.amount(i, 2);
    }
    const Decimal minimum = minimumNetPay(c.db);
    Decimal total;
    int negative = 0;
    for (auto it = net.cbegin(); it != net.cend(); ++it) {
        total += it.value();
        if (it.value() < minimum)
            ++negative;
    }
    period::audit(c, QStringLiteral("sp_ProcessPayrollData_Finalize"), core::formatDate(runDate),
                  QStringLiteral("employees %1, lines %2, net pay %3, negative net pays %4")
                      .arg(net.size())
                      .arg(lines.size())
                      .arg(total.toString(2, true))
                      .arg(negative));
    c.execute(QStringLiteral("ANALYZE tbpDataMonth"));
    return {};
}

// Reduces the employee's deductions in the hierarchy's order until the net pay reaches the minimum.
db::Rowset autoAdjustNegativeNetPay(ProcedureContext &c)
{
    const QString empnum = c.text(0).trimmed().toUpper();
    const QDate date = requiredDate(c, 1);
    const Rowset lines = c.query(QStringLiteral("SELECT m.LineId, m.Code, b.PayType, m.Amount FROM tbpDataMonth m JOIN "
                                                "tbpBuildPayroll b ON b.Code = m.Code WHERE m.Active = 1 AND m.Empnum = ? "
                                                "AND m.PayrollDate = ? ORDER BY m.Amount DESC, m.DepartmentCode"),
                                 {empnum, date},
                                 {col("LineId", ColumnType::Integer), col("Code"), col("PayType"), runload::num("Amount")});
    Decimal net;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.text(i, 2) == u"E")
            net += lines.amount(i, 3);
        else if (lines.text(i, 2) == u"D")
            net -= lines.amount(i, 3);
    }
    const Decimal minimum = minimumNetPay(c.db);
    if (net >= minimum)
        return {};
    Decimal shortfall = minimum - net;
    const Rowset hierarchy = c.query(QStringLiteral("SELECT Code FROM tbpNegativeNetpayHierarchy ORDER BY Position"), {},
                                     {col("Code")});
    for (int h = 0; h < hierarchy.size() && shortfall > Decimal(); ++h) {
        const QString code = hierarchy.text(h, 0);
        for (int i = 0; i < lines.size() && shortfall > Decimal(); ++i) {
            if (lines.text(i, 1) != code || lines.text(i, 2) != u"D" || lines.amount(i, 3) <= Decimal())
                continue;
            const Decimal r = std::min(lines.amount(i, 3), shortfall);
            shortfall -= r;
            c.execute(QStringLiteral("UPDATE tbpDataMonth SET Amount = Amount - ?, Adjustment = Adjustment - ? WHERE "
                                     "LineId = ?"),
                      {r, r, lines.integer(i, 0)});
            c.execute(QStringLiteral("INSERT INTO tbpPayrollAdjustment (Empnum, PayrollDate, Code, Adjustment, Active, "
                                     "EncodedBy) VALUES (?, ?, ?, ?, 1, ?)"),
                      {empnum, date, code, -r, kSystem});
            // The collections of the code give back what the line no longer deducts; the rest stays
            // on the entries' balances.
            const Rowset paid = c.query(QStringLiteral("SELECT SequenceNum, Amount FROM tbhStorePayment WHERE Empnum = ? "
                                                       "AND PayrollDate = ? AND Code = ? AND Status = 'P' ORDER BY "
                                                       "SequenceNum DESC"),
                                        {empnum, date, code},
                                        {col("SequenceNum", ColumnType::Integer), runload::num("Amount")});
            Decimal left = r;
            for (int k = 0; k < paid.size() && left > Decimal(); ++k) {
                const Decimal take = std::min(paid.amount(k, 1), left);
                left -= take;
                c.execute(QStringLiteral("UPDATE tbhStorePayment SET Amount = ? WHERE SequenceNum = ? AND PayrollDate = ?"),
                          {paid.amount(k, 1) - take, paid.integer(k, 0), date});
            }
        }
    }
    // A held salary follows the new net pay.
    const Decimal newNet = minimum - std::max(shortfall, Decimal());
    const Rowset hold = c.query(QStringLiteral("SELECT m.LineId FROM tbpDataMonth m JOIN tbcPayCodeRole r ON r.Code = "
                                               "m.Code AND r.Role = 'SALARY_HOLD' WHERE m.Empnum = ? AND m.PayrollDate = ?"),
                                {empnum, date}, {col("LineId", ColumnType::Integer)});
    for (int i = 0; i < hold.size(); ++i)
        c.execute(QStringLiteral("UPDATE tbpDataMonth SET Amount = ? WHERE LineId = ?"),
                  {std::max(newNet, Decimal()), hold.integer(i, 0)});
    return {};
}

} // namespace runproc
} // namespace

void registerPayrollRunProcedures(db::Registry &registry)
{
    using namespace db;
    const QString owner = QStringLiteral("payroll_run");
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Initialize"),
                           {T(QStringLiteral("PayrollDate")), opt(K(QStringLiteral("ReportGroupCode")), QString()),
                            opt(K(QStringLiteral("CompanyCode")), QString())},
                           {},
                           owner},
                          runproc::initialize);
    const char *const names[] = {
        "EmpNum",         "LinkNum",          "BirthDate",         "GenderCode",       "CivilStatusCode",
        "PositionCode",   "TaxStatus",        "DateEmployed",      "DepartmentCode",   "EmploymentTypeCode",
        "EmploymentMode", "DateResigned",     "SalaryGrade",       "SalGradeStep",     "EmployeeStatusCode",
        "MinuteRate",     "HourRate",         "DayRate",           "MonthRate",        "ReportGroupCode",
        "SalarySchemeCode", "NatureCode",     "PrevRate",          "NextRate",         "EffectivityDate",
        "LongevityDate",  "MasteralDate",     "SectionCode",       "ComputeTax",       "ComputeSSS",
        "ComputePHIC",    "ComputePAGIBIG",   "Compute13thMonth",  "ComputeUnion",     "ComputePERA",
        "ComputeSkip",    "ComputeLongevity", "MinuteRate2",       "HourRate2",        "DayRate2",
        "MonthRate2",     "MinuteRate3",      "HourRate3",         "DayRate3",         "MonthRate3",
        "PayrollDate",    "Half",             "TaxCycle",          "YearDays",         "DayHours",
        "MonthDays",      "IsPagComputed",    "Save13thMonth",     "ReapplyAdjustments", "EncodedBy",
        "ComputeUnionAgency", "BonusFirstDate", "BonusSecondDate", "BonusCycle",       "ProcessBonus",
        "IsLatePayroll",  "LatePayrollAdjBasis"};
    const QSet<int> keys{0, 1, 3, 4, 5, 6, 8, 9, 10, 12, 13, 14, 19, 20, 21, 27};
    const QSet<int> dates{2, 7, 11, 24, 25, 26, 45, 56, 57, 61};
    const QSet<int> numbers{15, 16, 17, 18, 22, 23, 37, 38, 39, 40, 41, 42, 43, 44, 48, 49, 50};
    const QSet<int> switches{28, 29, 30, 31, 32, 33, 34, 35, 36, 55};
    const QSet<int> flags{51, 52, 53, 59, 60};
    QList<Arg> args;
    for (int i = 0; i < 62; ++i) {
        const QString name = QString::fromLatin1(names[i]);
        if (keys.contains(i))
            args << K(name);
        else if (dates.contains(i) && i != 45)
            args << D(name);
        else if (numbers.contains(i))
            args << N(name);
        else if (switches.contains(i))
            args << S(name);
        else if (flags.contains(i))
            args << F(name);
        else
            args << T(name);
    }
    args << opt(K(QStringLiteral("CompanyCode")), QString());
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData"), args, {}, owner}, runproc::processPayrollData);
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Finalize"),
                           {T(QStringLiteral("Half")), T(QStringLiteral("PayrollDate")),
                            opt(K(QStringLiteral("ReportGroupCode")), QString()),
                            opt(K(QStringLiteral("CompanyCode")), QString())},
                           {},
                           owner},
                          runproc::finalize);
    registry.addProcedure({QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPay"),
                           {T(QStringLiteral("Value")), T(QStringLiteral("PayrollDate"))},
                           {},
                           owner},
                          runproc::autoAdjustNegativeNetPay);
    registry.addProcedure({QStringLiteral("sp_Payroll_GetNegativeNetpayHierarchy"),
                           {},
                           {col(QStringLiteral("Position"), ColumnType::Integer), col(QStringLiteral("Code")),
                            col(QStringLiteral("Particulars"))},
                           owner},
                          [](ProcedureContext &c) {
                              return c.query(QStringLiteral("SELECT h.Position, h.Code, COALESCE(b.Description, '') FROM "
                                                            "tbpNegativeNetpayHierarchy h LEFT JOIN tbpBuildPayroll b ON "
                                                            "b.Code = h.Code ORDER BY h.Position"));
                          });
    registry.addProcedure({QStringLiteral("sp_Payroll_SaveNegativeNetpayHierarchy"),
                           {K(QStringLiteral("Code")), I(QStringLiteral("Position"))},
                           {},
                           owner},
                          [](ProcedureContext &c) {
                              c.execute(QStringLiteral("INSERT INTO tbpNegativeNetpayHierarchy (Code, Position) VALUES "
                                                       "(?, ?)"),
                                        {c.text(0), c.integer(1)});
                              return Rowset();
                          });
    registry.addStatement({QStringLiteral("negativehierarchy.clear"), {}, {}, owner},
                          QStringLiteral("DELETE FROM tbpNegativeNetpayHierarchy"));
    registry.addProcedure({QStringLiteral("sp_GetMinimumPayrollValue"),
                           {K(QStringLiteral("Code"))},
                           {col(QStringLiteral("Minimum"), ColumnType::Numeric)},
                           owner},
                          [](ProcedureContext &c) {
                              return c.query(QStringLiteral("SELECT Minimum FROM tbpBuildPayroll WHERE Code = ?"),
                                             {c.text(0)});
                          });
}

} // namespace database::payrollrun

namespace database {
void registerPayrollRunProcedures(db::Registry &registry)
{
    payrollrun::registerPayrollRunProcedures(registry);
}
} // namespace database
