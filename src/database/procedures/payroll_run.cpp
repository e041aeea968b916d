#include "database/procedures/payroll_run.h"

#include "core/dates.h"
#include "core/daysoftheirown.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/runsettings.h"
#include "core/timekeepingformulas.h"
#include "database/payroll/employeehalf.h"
#include "database/payroll/storepostings.h"
#include "database/procedures/bankfileswritten.h"
#include "database/procedures/connectioncache.h"
#include "database/procedures/employees_support.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/period_support.h"
#include "database/procedures/recomputedpay.h"
#include "database/procedures/resultcolumns.h"
#include "database/procedures/rowversions.h"
#include "database/procedures/storeitems.h"
#include "database/procedures/subsystems.h"
#include "database/schema/runinputs.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/signature.h"

#include <QMap>
#include <QMutex>

#include <algorithm>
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

using database::num;

// The rows of the run's list of inputs are read as the statement labels them and each value taken by
// its column's name (typed as it is taken), so that a column added to the list moves nothing.
QString label(const char *name)
{
    return QString::fromLatin1(name);
}

// The position of the column `name` in `rows`, found once for a loop over many rows.
int at(const Rowset &rows, const char *name)
{
    const int index = rows.columnIndex(label(name));
    if (index < 0)
        throw std::out_of_range(std::string("no column '") + name + "' in the result");
    return index;
}

// The rows of `table` of its latest schedule on or before `date` (extra condition and order given).
Rowset scheduleRows(db::Db &db, const QString &table, const QString &columns, const QDate &date, const QString &order)
{
    return db.query(QStringLiteral("SELECT %2 FROM %1 WHERE SchedDate = (SELECT MAX(SchedDate) FROM %1 WHERE "
                                   "SchedDate <= ?) ORDER BY %3")
                        .arg(table, columns, order),
                    {date});
}

} // namespace runload
} // namespace

payroll::CodeCatalogue loadRunCodes(db::Db &db)
{
    using runload::label;
    payroll::CodeCatalogue codes;
    const Rowset build =
        db.query(QStringLiteral("SELECT %1 FROM tbpBuildPayroll").arg(runInputColumns(QStringLiteral("tbpBuildPayroll"))));
    for (int i = 0; i < build.size(); ++i) {
        const auto text = [&](const char *name) { return build.text(i, label(name)); };
        payroll::PayCode code;
        code.code = text("Code");
        code.classType = text("ClassType");
        code.taxType = text("TaxType");
        code.payType = text("PayType");
        code.workType = text("WorkType");
        code.reportType = text("ReportType");
        code.in13thMonth = core::flagIsOne(text("In13thMonth"));
        code.rate = build.amount(i, label("Rate"));
        code.addRate1 = build.amount(i, label("AddRate1"));
        code.maximum = build.amount(i, label("Maximum"));
        code.minimum = build.amount(i, label("Minimum"));
        code.payScheme = text("PayScheme").isEmpty() ? QStringLiteral("B") : text("PayScheme");
        code.active = core::flagIsOne(text("Status"));
        code.department = text("Department");
        code.position = text("Position");
        code.section = text("Section");
        code.employmentNature = text("EmploymentNature");
        code.salaryScheme = text("SalaryScheme");
        code.employmentType = text("EmploymentType");
        codes.addCode(code);
    }
    const Rowset roleRows = db.query(QStringLiteral("SELECT %1 FROM tbcPayCodeRole ORDER BY Role, Code")
                                         .arg(runInputColumns(QStringLiteral("tbcPayCodeRole"))));
    for (int i = 0; i < roleRows.size(); ++i)
        codes.addRole(roleRows.text(i, label("Role")), roleRows.text(i, label("Code")));
    return codes;
}

payroll::RuleTables loadRunRules(db::Db &db, const QDate &runDate)
{
    using runload::label;
    using runload::scheduleRows;
    payroll::RuleTables rules;
    rules.codes = loadRunCodes(db);

    const Rowset payCycles = db.query(QStringLiteral("SELECT %1 FROM tbcPayCycle").arg(runInputColumns(QStringLiteral("tbcPayCycle"))));
    for (int i = 0; i < payCycles.size(); ++i)
        rules.payCycles.insert(payCycles.text(i, label("Code")));

    const QDate yearEnd(runDate.year(), 12, 31);
    const Rowset ceiling = db.query(QStringLiteral("SELECT %1 FROM tbcStatutoryConstant WHERE Name = ? AND "
                                                   "SchedDate <= ? ORDER BY SchedDate DESC LIMIT 1")
                                        .arg(runInputColumns(QStringLiteral("tbcStatutoryConstant"))),
                                    {QStringLiteral("BENEFITS_CEILING"), yearEnd});
    if (!ceiling.isEmpty())
        rules.benefitsCeiling = ceiling.amount(0, label("Value"));
    const Rowset annual = scheduleRows(db, QStringLiteral("tbcTaxTableAnnual"), runInputColumns(QStringLiteral("tbcTaxTableAnnual")),
                                       yearEnd, QStringLiteral("RangeFrom"));
    for (int i = 0; i < annual.size(); ++i)
        rules.annualTable.brackets.append(
            {annual.amount(i, label("RangeFrom")), annual.amount(i, label("Rate")), annual.amount(i, label("Amount"))});

    const Rowset sss = scheduleRows(db, QStringLiteral("tbcSSSTable"), runInputColumns(QStringLiteral("tbcSSSTable")), runDate,
                                    QStringLiteral("Bracket"));
    for (int i = 0; i < sss.size(); ++i) {
        const auto amount = [&](const char *name) { return sss.amount(i, label(name)); };
        rules.sss.append({amount("RangeFrom"), amount("RangeTo"), amount("PersonalShare"), amount("EmployerShare"),
                          amount("PersonalMPF"), amount("EmployerMPF"), amount("ECC"), amount("MonthlySalaryCredit")});
    }

    const Rowset phic = scheduleRows(db, QStringLiteral("tbcMedicareTable"), runInputColumns(QStringLiteral("tbcMedicareTable")),
                                     runDate, QStringLiteral("Bracket"));
    for (int i = 0; i < phic.size(); ++i) {
        const auto amount = [&](const char *name) { return phic.amount(i, label(name)); };
        rules.medicare.append(
            {amount("RangeFrom"), amount("RangeTo"), amount("PersonalShare"), amount("EmployerShare"), amount("PremiumRate")});
    }

    const Rowset hdmf = scheduleRows(db, QStringLiteral("tbcPagibigTable"), runInputColumns(QStringLiteral("tbcPagibigTable")),
                                     runDate, QStringLiteral("Bracket"));
    for (int i = 0; i < hdmf.size(); ++i) {
        const auto amount = [&](const char *name) { return hdmf.amount(i, label(name)); };
        rules.pagibig.append(
            {amount("RangeFrom"), amount("RangeTo"), amount("PersonalRate"), amount("EmployerRate"), amount("FundSalaryCap")});
    }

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
        const Rowset levels =
            db.query(QStringLiteral("SELECT %1 FROM tbcTaxTable WHERE PayCycle = ? AND SchedDate = ? ORDER BY Code")
                         .arg(runInputColumns(QStringLiteral("tbcTaxTable"))),
                     {cycle, at});
        for (int i = 0; i < levels.size(); ++i) {
            std::array<Decimal, payroll::WithholdingTable::Columns> row{};
            for (int g = 0; g < payroll::WithholdingTable::Columns; ++g)
                row[static_cast<std::size_t>(g)] = levels.amount(i, QStringLiteral("Group%1").arg(g + 1));
            table.levelsByCode.insert(levels.text(i, label("Code")), row);
        }
        const Rowset ranges = db.query(QStringLiteral("SELECT %1 FROM tbcTaxRange WHERE PayCycle = ? AND SchedDate = ? "
                                                      "ORDER BY GroupNum")
                                           .arg(runInputColumns(QStringLiteral("tbcTaxRange"))),
                                       {cycle, at});
        for (int i = 0; i < ranges.size(); ++i) {
            const qint64 g = ranges.integer(i, label("GroupNum"));
            if (g < 1 || g > payroll::WithholdingTable::Columns)
                continue;
            table.amount[static_cast<std::size_t>(g - 1)] = ranges.amount(i, label("Amount"));
            table.percentage[static_cast<std::size_t>(g - 1)] = ranges.amount(i, label("Percentage"));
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

// The employees a call reaches: one employee, or the scope (group and company, '' = all).
struct Scope {
    QString empnum;
    QString group;
    QString company;
    bool skipGroupR = false; // a site of client type "7" in the second half

    // Every employee of the site: no group, no company, no group left out. Its reads name the
    // employee file alone, which the database looks up by its key instead of listing it first.
    bool everyone() const { return empnum.isEmpty() && group.isEmpty() && company.isEmpty() && !skipGroupR; }

    QString clause(const QString &column) const
    {
        if (!empnum.isEmpty())
            return QStringLiteral(" AND %1 = ?").arg(column);
        if (everyone())
            return QStringLiteral(" AND %1 IN (SELECT Empnum FROM tbcMaster)").arg(column);
        return QStringLiteral(" AND %1 IN (SELECT Empnum FROM tbcMaster WHERE (? = '' OR ReportGroupCode = ?) AND "
                              "(? = '' OR CompanyCode = ?) AND (? = 0 OR ReportGroupCode <> 'R'))")
            .arg(column);
    }
    // The same employees, tested row by row: a read led by the period's lines keeps to them, where
    // the list of the scope's employees would lead it through every line of each employee.
    QString rowClause(const QString &column) const
    {
        if (!empnum.isEmpty())
            return clause(column);
        if (everyone())
            return QStringLiteral(" AND EXISTS (SELECT 1 FROM tbcMaster s WHERE s.Empnum = %1)").arg(column);
        return QStringLiteral(" AND EXISTS (SELECT 1 FROM tbcMaster s WHERE s.Empnum = %1 AND (? = '' OR "
                              "s.ReportGroupCode = ?) AND (? = '' OR s.CompanyCode = ?) AND (? = 0 OR "
                              "s.ReportGroupCode <> 'R'))")
            .arg(column);
    }
    void bind(db::Values &values) const
    {
        if (!empnum.isEmpty()) {
            values << empnum;
            return;
        }
        if (everyone())
            return;
        values << group << group << company << company << (skipGroupR ? 1 : 0);
    }
};

db::Values withScope(db::Values values, const Scope &scope)
{
    scope.bind(values);
    return values;
}

// The sources of the lines a run writes and a re-run deletes; every other line (manual, retro, sheet
// and the rest) survives a re-run and gets back what an absorption took from it.
const QString kRunOutput = QStringLiteral("('R', 'A', 'X', 'Y')");

// What the run knows about a period, read once by the initialise for its scope, and what it has
// still to write. It belongs to the transaction of the initialise: a later transaction never sees it.
struct RunCache {
    quint64 transaction = 0;
    QString company;
    std::optional<QString> companyGiven; // the company a call gave, and its key
    QString companyOfGiven;
    QDate runDate;
    Scope scope;
    bool madeByInitialise = false; // made by the initialise, which cleared the scope's output
    QSet<QString> processed;      // employees written since
    std::optional<period::Profile> profile;
    QString gsisCycle, pagibigCycle;
    bool projectedTax = false;
    bool cyclesRead = false;
    payroll::RuleTables rules;              // in force on the run date
    QHash<QDate, payroll::RuleTables> otherRules; // on the other dates calls bring
    // The scope's period data by run date: the initialise's date, and any other date a call brings
    // (the casual date of job-order employees, the half date of a variant-7 site), read when first met.
    QHash<QDate, QHash<QString, EmployeePeriodData>> data;
    QHash<QString, int> yearDays;   // the employee's own factor
    QHash<QString, bool> isCash;
    QHash<QDate, QSet<QString>> wholeYear; // by run date: the employees read with all of the year's lines
    QHash<QString, std::array<Decimal, 6>> rle; // day, hour, minute; overload day, hour, minute
    // The run's writes, sent in batches; the finalise sends the rest.
    db::BatchInsert lines{QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, "
                                     "SectionCode, Amount, Adjustment, Active, Days, Hours, Minutes, Rate, Half, Source, "
                                     "IsCash, ReportGroupCode, CompanyCode, EncodedBy) VALUES "),
                      QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"), 18, 100};
    db::BatchInsert collections{QStringLiteral("INSERT INTO tbhStorePayment (SequenceNum, PayrollDate, Empnum, Code, "
                                           "PeriodDate, Amount, Status, Source) VALUES "),
                            QStringLiteral("(?, ?, ?, ?, ?, ?, 'P', 'R')"), 6, 100};

    // Within a run the lines wait until some thousands of them are held and go out in the order of
    // the employees' numbers: inserted in the order of the month table's keys, its indexes grow in
    // place instead of splitting pages all over the period's part of them (as the list's order by
    // name would have them). An employee's own lines keep their order.
    static constexpr int kLinesHeld = 20000;
    void flush(db::Db &db, bool all = true)
    {
        if (all || lines.pending() >= kLinesHeld) {
            lines.sortPending(0);
            lines.flush(db, true);
        }
        collections.flush(db, all);
    }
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

// The run cache of the connection's open transaction (nullptr outside the transaction that made it).
std::shared_ptr<RunCache> cacheOf(const db::Db &db)
{
    QMutexLocker lock(&cacheMutex());
    const auto it = caches().find(&db);
    if (it == caches().end())
        return nullptr;
    if (it->second->transaction == 0 || it->second->transaction != db.transactionSerial()) {
        caches().erase(it);
        return nullptr;
    }
    return it->second;
}

void setCache(const db::Db &db, std::shared_ptr<RunCache> cache)
{
    QMutexLocker lock(&cacheMutex());
    if (cache)
        caches()[&db] = std::move(cache);
    else
        caches().erase(&db);
}

// A site option the run follows: one of its list's inputs.
QString runOption(ProcedureContext &c, const QString &property)
{
    core::requireRunOption(property);
    return period::option(c, property);
}

QChar firstChar(const QString &text, QChar fallback)
{
    return text.isEmpty() ? fallback : text.at(0);
}

// The half's day rule over the rows the run is to pay, whenever they were stored (rows stored
// before every writer was held to it, or days that a change of the salary scheme made count): no
// employee of the scope is paid more days of their own than the period has. Two reads for the
// scope; an employee whose days may be past the period is looked at by the rule itself, which
// refuses naming him. Held where a run starts (the whole run's, or one employee's outside it), not
// again over the earlier date a run reads for its job-order employees: the other employees' rows of
// that date were paid by the runs before.
void refuseDaysPastTheHalf(ProcedureContext &c, const Scope &scope, const QDate &runDate)
{
    const core::PayPeriod period = period::payPeriodOf(c, scope.company, runDate);
    const QStringList dailyCodes = core::daysOfTheirOwn(true);
    const QStringList monthlyCodes = core::daysOfTheirOwn(false);
    QStringList marks;
    db::Values values{period.first, period.last};
    for (const QString &code : dailyCodes) {
        marks << QStringLiteral("?");
        values << code;
    }
    QHash<QString, Decimal> days;
    const Rowset work = c.query(QStringLiteral("SELECT b.Empnum, b.Code, SUM(b.AmountDay), COALESCE(MAX(m.SalarySchemeCode), "
                                               "'') FROM tbpWorkpay_Buffer b JOIN tbcMaster m ON m.Empnum = b.Empnum WHERE "
                                               "b.PayrollDate BETWEEN ? AND ? AND b.Code IN (%1)%2 "
                                               "GROUP BY b.Empnum, b.Code")
                                    .arg(marks.join(QStringLiteral(", ")), scope.clause(QStringLiteral("b.Empnum"))),
                                withScope(values, scope),
                                {col("Empnum"), col("Code"), col("Days", ColumnType::Numeric), col("Scheme")});
    for (int i = 0; i < work.size(); ++i)
        if ((core::PaidByTheDay(work.text(i, 3)) ? dailyCodes : monthlyCodes).contains(core::codeKey(work.text(i, 1))))
            days[work.text(i, 0)] += work.amount(i, 2);
    const Rowset absent = c.query(QStringLiteral("SELECT Empnum, SUM(COALESCE(WOPDays, 0) + COALESCE(WPDays, 0)) FROM "
                                                 "tbpAttendance_Buffer WHERE PayrollDate BETWEEN ? AND ?%1 GROUP BY Empnum")
                                      .arg(scope.clause(QStringLiteral("Empnum"))),
                                  withScope({period.first, period.last}, scope),
                                  {col("Empnum"), col("Days", ColumnType::Numeric)});
    for (int i = 0; i < absent.size(); ++i)
        days[absent.text(i, 0)] += absent.amount(i, 1);
    QStringList past;
    for (auto it = days.cbegin(); it != days.cend(); ++it)
        if (it.value() > Decimal::fromInt(period.days()))
            past << it.key();
    std::sort(past.begin(), past.end());
    for (const QString &empnum : std::as_const(past))
        period::refuseDaysPastThePeriod(c, empnum, runDate, QStringLiteral("Quorvel"),
                                        QStringLiteral("Nothing was processed: correct his days first."));
}

// The reading of a run date's period data for the employees of a scope. Each step reads one kind of
// input for the whole scope, one query per table, and adds it to the employees' entries.
class PeriodDataLoad {
public:
    PeriodDataLoad(ProcedureContext &c, const Scope &scope, const QDate &runDate, const period::Profile &profile,
                   RunCache &cache, QHash<QString, EmployeePeriodData> &out)
        : m_c(c), m_db(c.db), m_scope(scope), m_runDate(runDate), m_profile(profile), m_cache(cache), m_out(out),
          m_monthly(profile.sameHalf), m_fifteenth(runDate.year(), runDate.month(), 15),
          m_monthEnd(runDate.year(), runDate.month(), runDate.daysInMonth()),
          // In a monthly period data entry may have used either half date of the month.
          m_inputFrom(m_monthly ? m_fifteenth : runDate), m_inputTo(m_monthly ? m_monthEnd : runDate),
          m_year(profile.currentPeriod().year())
    {
    }

    QStringList employeesOfScope();
    void readWorkUnits();
    void readOvertimeAndNightDifferential();
    void readAbsences();
    void readStandingItems();
    void readAllowanceGrants();
    void readServicePera();
    void readLongevity();
    void readReceivables();
    void readSalaryHolds();
    void readAdjustments();
    void readCarriedLines();
    void readEarnedYear(const QStringList &empnums);
    void readUnpostedBenefits();
    void readTaxAdjustments();
    void readProjectedTax();
    void readEmployeeFileValues();

private:
    // The employee's entry. The rows come employee by employee: the last one's entry serves until
    // another is named (only this adds to `m_out`, so the entry stays where it is until then).
    EmployeePeriodData &of(const QString &empnum)
    {
        if (!m_lastData || empnum != m_lastEmpnum) {
            m_lastData = &m_out[empnum];
            m_lastEmpnum = empnum;
        }
        return *m_lastData;
    }

    // The scope's rows of `table` matching `where` (its values `values`), with the columns of the
    // run's list of inputs, led by the employee's number.
    Rowset inputRows(const QString &table, const QString &where, const db::Values &values,
                     const QString &order = QString(), const QString &empnumColumn = QStringLiteral("Empnum"))
    {
        return m_db.query(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4%5%6")
                              .arg(empnumColumn, runInputColumns(table), table, where, m_scope.clause(empnumColumn),
                                   order),
                          withScope(values, m_scope));
    }

    ProcedureContext &m_c;
    db::Db &m_db;
    const Scope &m_scope;
    const QDate m_runDate;
    const period::Profile &m_profile;
    RunCache &m_cache;
    QHash<QString, EmployeePeriodData> &m_out;
    const bool m_monthly;
    const QDate m_fifteenth;
    const QDate m_monthEnd;
    const QDate m_inputFrom;
    const QDate m_inputTo;
    const int m_year; // the tax year of the current period
    QString m_lastEmpnum;
    EmployeePeriodData *m_lastData = nullptr;
};

// The scope's employees (their entries made at once, not grown employee by employee).
QStringList PeriodDataLoad::employeesOfScope()
{
    QStringList empnums;
    if (!m_scope.empnum.isEmpty()) {
        empnums << m_scope.empnum;
    } else {
        const Rowset r = m_db.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE 1 = 1%1 ORDER BY Empnum")
                                        .arg(m_scope.clause(QStringLiteral("Empnum"))),
                                    withScope({}, m_scope), {col("Empnum")});
        for (int i = 0; i < r.size(); ++i)
            empnums << r.text(i, 0);
    }
    m_out.reserve(m_out.size() + empnums.size());
    return empnums;
}

// Units of work. A time-keeping row that carries its amount is paid as stored; data entry's and the
// workload rows' units are priced by the run.
void PeriodDataLoad::readWorkUnits()
{
    using runload::at;
    const Rowset r = inputRows(QStringLiteral("tbpWorkpay_Buffer"), QStringLiteral("PayrollDate BETWEEN ? AND ?"),
                               {m_inputFrom, m_inputTo}, QStringLiteral(" ORDER BY Empnum, Code, DepartmentCode"));
    const int empnum = at(r, "Empnum"), code = at(r, "Code"), department = at(r, "DepartmentCode"),
              source = at(r, "Source"), rateAt = at(r, "Rate"), day = at(r, "AmountDay"), hour = at(r, "AmountHour"),
              minute = at(r, "AmountMinutes"), amount = at(r, "Amount");
    for (int i = 0; i < r.size(); ++i) {
        const QString from = r.text(i, source);
        const Decimal rowRate = r.amount(i, rateAt);
        const bool own = from == u"W" && rowRate > Decimal();
        const std::optional<Decimal> rate = own ? std::optional<Decimal>(rowRate) : std::nullopt;
        payroll::addUnits(of(r.text(i, empnum)).units, r.text(i, code), r.text(i, department), rate,
                          core::KeepsItsAmount(from), r.amount(i, day), r.amount(i, hour), r.amount(i, minute),
                          r.amount(i, amount));
    }
}

// Overtime and night differential, units of work priced as the work rows are.
void PeriodDataLoad::readOvertimeAndNightDifferential()
{
    using runload::at;
    for (const char *table : {"tbpOvertime_Buffer", "tbpNightDiff_Buffer"}) {
        const Rowset r = inputRows(QLatin1String(table), QStringLiteral("PayrollDate BETWEEN ? AND ? AND Code <> ''"),
                                   {m_inputFrom, m_inputTo}, QStringLiteral(" ORDER BY Empnum, Code"));
        const int empnum = at(r, "Empnum"), code = at(r, "Code"), source = at(r, "Source"), hours = at(r, "WPHours"),
                  minutes = at(r, "WPMinutes"), amount = at(r, "Amount");
        for (int i = 0; i < r.size(); ++i)
            payroll::addUnits(of(r.text(i, empnum)).units, r.text(i, code), {}, std::nullopt,
                              core::KeepsItsAmount(r.text(i, source)), {}, r.amount(i, hours), r.amount(i, minutes),
                              r.amount(i, amount));
    }
}

void PeriodDataLoad::readAbsences()
{
    using runload::label;
    const Rowset r = inputRows(QStringLiteral("tbpAttendance_Buffer"), QStringLiteral("PayrollDate BETWEEN ? AND ?"),
                               {m_inputFrom, m_inputTo});
    for (int i = 0; i < r.size(); ++i) {
        const auto amount = [&](const char *name) { return r.amount(i, label(name)); };
        EmployeePeriodData &d = of(r.text(i, label("Empnum")));
        payroll::addUnits(d.absences, {}, {}, std::nullopt, core::KeepsItsAmount(r.text(i, label("Source"))),
                          amount("WOPDays"), amount("WOPHours"), amount("WOPMinutes"), amount("BasicAmount"));
        d.absenceAllowance += amount("AllowanceAmount");
    }
}

void PeriodDataLoad::readStandingItems()
{
    const QHash<QString, QList<payroll::StoreItem>> items =
        loadStoreItems(m_db, m_scope.empnum, m_scope.empnum.isEmpty() ? m_scope.company : QString(), m_runDate);
    for (auto it = items.cbegin(); it != items.cend(); ++it)
        of(it.key()).storeItems = it.value();
}

// The allowances granted by the run date.
void PeriodDataLoad::readAllowanceGrants()
{
    using runload::at;
    const Rowset r = inputRows(QStringLiteral("tbpEmployeeAllowance"),
                               QStringLiteral("Status = 1 AND (DateGranted IS NULL OR DateGranted <= ?)"), {m_runDate},
                               QStringLiteral(" ORDER BY Empnum, AllowanceId"));
    const int empnum = at(r, "Empnum"), code = at(r, "AllowCode"), amount = at(r, "Amount"), percent = at(r, "IsPercent");
    for (int i = 0; i < r.size(); ++i)
        of(r.text(i, empnum)).allowances << payroll::CodeAllowance{r.text(i, code), r.amount(i, amount),
                                                                    r.integer(i, percent) == 1};
}

// The PERA of the service row in force for the half paid (at its end).
void PeriodDataLoad::readServicePera()
{
    using runload::at;
    const Rowset r = employees::serviceRowsInForce(m_db, employees::serviceDayOfHalf(m_runDate, m_monthly),
                                                   runInput(QStringLiteral("tbpServiceRecord")).read, {},
                                                   m_scope.clause(QStringLiteral("Empnum")), withScope({}, m_scope));
    const int empnum = at(r, "Empnum"), pera = at(r, "PERA");
    for (int i = 0; i < r.size(); ++i)
        of(r.text(i, empnum)).servicePera = r.amount(i, pera);
}

// The longevity pay of the half's window not yet posted.
void PeriodDataLoad::readLongevity()
{
    using runload::label;
    const QDate windowStart = m_monthly || m_runDate.day() == 15 ? QDate(m_runDate.year(), m_runDate.month(), 1)
                                                                 : QDate(m_runDate.year(), m_runDate.month(), 16);
    const Rowset r = inputRows(QStringLiteral("tbpLongevityPay"),
                               QStringLiteral("PayrollDate BETWEEN ? AND ? AND PostedPeriodDate IS NULL"),
                               {windowStart, m_monthly ? m_monthEnd : m_runDate});
    for (int i = 0; i < r.size(); ++i)
        of(r.text(i, label("Empnum"))).longevity += r.amount(i, label("Amount"));
}

// Receivables: a site of variant 8 deducts its patient accounts (the active posted rows of the
// date), every other site the salary deductions of the date.
void PeriodDataLoad::readReceivables()
{
    using runload::label;
    const bool patientAccounts = runOption(m_c, QStringLiteral("ClientType")) == u"8";
    const Rowset r = patientAccounts
                         ? inputRows(QStringLiteral("tbpSalaryDeductionPost"),
                                     QStringLiteral("PayrollDate = ? AND Status = 1"), {m_runDate})
                         : inputRows(QStringLiteral("tbhSalaryDeduction"), QStringLiteral("PayrollDate = ?"), {m_runDate},
                                     QString(), QStringLiteral("EmpNum"));
    const QString amount = patientAccounts ? label("Amount") : label("AmountToDeduct");
    for (int i = 0; i < r.size(); ++i)
        of(r.text(i, label("Empnum"))).receivables += r.amount(i, amount);
}

void PeriodDataLoad::readSalaryHolds()
{
    const Rowset r = m_db.query(QStringLiteral("SELECT Empnum FROM tbcHoldSalary WHERE PayrollDate = ? AND Status = "
                                               "'H'%1")
                                    .arg(m_scope.clause(QStringLiteral("Empnum"))),
                                withScope({m_runDate}, m_scope), {col("Empnum")});
    for (int i = 0; i < r.size(); ++i)
        of(r.text(i, 0)).salaryHeld = true;
}

// The users' adjustments of the date (not the system's own).
void PeriodDataLoad::readAdjustments()
{
    const Rowset r = m_db.query(QStringLiteral("SELECT Empnum, Code, Adjustment FROM tbpPayrollAdjustment WHERE "
                                               "PayrollDate = ? AND Active = 1 AND EncodedBy <> ?%1")
                                    .arg(m_scope.clause(QStringLiteral("Empnum"))),
                                withScope({m_runDate, kSystem}, m_scope),
                                {col("Empnum"), col("Code"), runload::num("Adjustment")});
    for (int i = 0; i < r.size(); ++i)
        of(r.text(i, 0)).adjustments[r.text(i, 1)] += r.amount(i, 2);
}

// Carried lines of the date and, in a second half, the first half's lines.
void PeriodDataLoad::readCarriedLines()
{
    const bool second = !m_monthly && m_runDate.day() != 15;
    const Rowset r = m_db.query(
        QStringLiteral("SELECT Empnum, PayrollDate, Code, DepartmentCode, SectionCode, Amount, Adjustment, Days, Hours, "
                       "Minutes, Rate, Source FROM tbpDataMonth WHERE Active = 1 AND (PayrollDate = ? OR "
                       "PayrollDate = ?)%1 ORDER BY Empnum, Code, DepartmentCode")
            .arg(m_scope.clause(QStringLiteral("Empnum"))),
        withScope({m_runDate, second ? m_fifteenth : m_runDate}, m_scope),
        {col("Empnum"), col("PayrollDate", ColumnType::Date), col("Code"), col("DepartmentCode"), col("SectionCode"),
         runload::num("Amount"), runload::num("Adjustment"), runload::num("Days"), runload::num("Hours"),
         runload::num("Minutes"), runload::num("Rate"), col("Source")});
    for (int i = 0; i < r.size(); ++i) {
        PayLine l{r.text(i, 2), r.text(i, 3), r.text(i, 4), r.amount(i, 5), r.amount(i, 6), r.amount(i, 7),
                  r.amount(i, 8), r.amount(i, 9), r.amount(i, 10), firstChar(r.text(i, 11), u'R')};
        EmployeePeriodData &d = of(r.text(i, 0));
        if (r.date(i, 1) == m_runDate) {
            if (l.source == u'M' || l.source == u'T')
                d.carriedLines << l;
        } else {
            d.otherHalfLines << l;
        }
    }
}

// The tax year before this period, as its earned lines. All the earned lines only for a year-end
// adjustment (the year's last period; an employee resigned within the year by the run date); the
// others' tax counts the lines of the other-benefits bucket alone.
void PeriodDataLoad::readEarnedYear(const QStringList &empnums)
{
    const QDate periodDate = m_profile.currentPeriod();
    QStringList wholeYear;
    QStringList bucketOnly;
    if (m_profile.lastPeriodOfYear()) {
        wholeYear = empnums;
    } else {
        const Rowset r = m_db.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE DateResigned BETWEEN ? AND ?%1")
                                        .arg(m_scope.clause(QStringLiteral("Empnum"))),
                                    withScope({QDate(m_year, 1, 1), m_runDate}, m_scope), {col("Empnum")});
        QSet<QString> resigned;
        for (int i = 0; i < r.size(); ++i)
            resigned.insert(r.text(i, 0));
        for (const QString &empnum : empnums)
            (resigned.contains(empnum) ? wholeYear : bucketOnly) << empnum;
    }
    const QSet<QDate> accumulated = period::accumulatedPeriods(m_c, m_scope.company);
    const auto keep = [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
        if (!lines.isEmpty())
            of(empnum).yearLines = lines;
    };
    // The year's last period reads everyone's whole year: summed per code and part of the year, all
    // employees in one read of each table (line by line, a slice of employees at a time, the read
    // cost more than the employees' count). The year-end adjustment and the benefits' ceiling only
    // add the lines up per code, and every summed line is dated before the period. An employee who
    // resigned within the year is read line by line.
    period::forEachEarnedYear(m_c, wholeYear, m_year, periodDate, accumulated, keep,
                              {periodDate, std::nullopt, m_profile.lastPeriodOfYear()});
    period::forEachEarnedYear(m_c, bucketOnly, m_year, periodDate, accumulated, keep,
                              {periodDate, m_cache.rules.codes.bucketCodes()});
    QSet<QString> &whole = m_cache.wholeYear[m_runDate];
    for (const QString &empnum : std::as_const(wholeYear))
        whole.insert(empnum);
}

// The special payrolls of the year not yet posted, of the other-benefits bucket.
void PeriodDataLoad::readUnpostedBenefits()
{
    using runload::label;
    const Rowset r = inputRows(QStringLiteral("tbpSpecialPayroll"),
                               QStringLiteral("PayrollDate BETWEEN ? AND ? AND PostedPeriodDate IS NULL"),
                               {QDate(m_year, 1, 1), m_runDate});
    for (int i = 0; i < r.size(); ++i)
        if (m_cache.rules.codes.isBucket(r.text(i, label("Code"))))
            of(r.text(i, label("Empnum"))).unpostedBenefits += r.amount(i, label("Amount"));
}

// The clerk's adjustments of the year's annual tax (kind 3).
void PeriodDataLoad::readTaxAdjustments()
{
    using runload::label;
    const Rowset r = inputRows(QStringLiteral("tbpAnnualTax"), QStringLiteral("TaxYear = ? AND Kind = 3"), {m_year});
    const auto names = payroll::AnnualTaxItems::columnNames();
    for (int i = 0; i < r.size(); ++i) {
        payroll::AnnualTaxItems items;
        for (int k = 0; k < payroll::AnnualTaxItems::Count; ++k)
            items[k] = r.amount(i, label(names[static_cast<std::size_t>(k)]));
        of(r.text(i, label("Empnum"))).taxAdjustment = items;
    }
}

// The projected tax per period, the latest of the year by the run date.
void PeriodDataLoad::readProjectedTax()
{
    using runload::label;
    const Rowset r = inputRows(QStringLiteral("tbpProjectedTax"), QStringLiteral("Payrolldate BETWEEN ? AND ?"),
                               {QDate(m_year, 1, 1), m_runDate}, QStringLiteral(" ORDER BY Empnum, Payrolldate"));
    for (int i = 0; i < r.size(); ++i)
        of(r.text(i, label("Empnum"))).projectedTaxPerPeriod = r.amount(i, label("TaxPerPeriod"));
}

// Employee-file values the call does not pass.
void PeriodDataLoad::readEmployeeFileValues()
{
    using runload::at;
    const Rowset r = inputRows(QStringLiteral("tbcMaster"), QStringLiteral("1 = 1"), {});
    const int empnumAt = at(r, "Empnum"), yearDays = at(r, "YearDays"), isCash = at(r, "IsCash");
    const std::array<int, 6> rle{at(r, "RLEDayRate"),         at(r, "RLEHourRate"),         at(r, "RLEMinuteRate"),
                                 at(r, "RLEOverloadDayRate"), at(r, "RLEOverloadHourRate"), at(r, "RLEOverloadMinuteRate")};
    m_cache.yearDays.reserve(m_cache.yearDays.size() + r.size());
    m_cache.isCash.reserve(m_cache.isCash.size() + r.size());
    m_cache.rle.reserve(m_cache.rle.size() + r.size());
    for (int i = 0; i < r.size(); ++i) {
        const QString empnum = r.text(i, empnumAt);
        m_cache.yearDays.insert(empnum, static_cast<int>(r.integer(i, yearDays)));
        m_cache.isCash.insert(empnum, r.integer(i, isCash) == 1);
        std::array<Decimal, 6> rates;
        for (std::size_t k = 0; k < rle.size(); ++k)
            rates[k] = r.amount(i, rle[k]);
        m_cache.rle.insert(empnum, rates);
    }
}

// Reads the period data of every employee of the scope for the run date: one query per table.
void loadPeriodData(ProcedureContext &c, const Scope &scope, const QDate &runDate, const period::Profile &profile,
                    RunCache &cache, QHash<QString, EmployeePeriodData> &out)
{
    PeriodDataLoad load(c, scope, runDate, profile, cache, out);
    const QStringList empnums = load.employeesOfScope();
    load.readWorkUnits();
    load.readOvertimeAndNightDifferential();
    load.readAbsences();
    load.readStandingItems();
    load.readAllowanceGrants();
    load.readServicePera();
    load.readLongevity();
    load.readReceivables();
    load.readSalaryHolds();
    load.readAdjustments();
    load.readCarriedLines();
    load.readEarnedYear(empnums);
    load.readUnpostedBenefits();
    load.readTaxAdjustments();
    load.readProjectedTax();
    load.readEmployeeFileValues();
}

// Deletes the run's output of the period for the scope: run lines, run collections, the
// absorption's adjustment rows.
// The run's collections of the period go before it collects again. Those an accumulation posted
// had been counted into their entries: each such entry is recomputed from the posted collections
// that stay, and a loan they had paid off is open again, so that the new run deducts it again and
// the next accumulation closes it with its collection (never a closed loan without one).
void takeBackCollections(ProcedureContext &c, const Scope &scope, const QDate &periodDate)
{
    const QString inScope = scope.clause(QStringLiteral("Empnum"));
    const db::Values scoped = withScope({periodDate}, scope);
    const Rowset posted = c.query(QStringLiteral("SELECT SequenceNum, PayrollDate, Amount FROM tbhStorePayment WHERE "
                                                 "PeriodDate = ? AND Source = 'R' AND Status = 'A'%1 ORDER BY SequenceNum")
                                      .arg(inScope),
                                  scoped,
                                  {col("SequenceNum", ColumnType::Integer), col("PayrollDate", ColumnType::Date),
                                   col("Amount", ColumnType::Numeric)});
    c.execute(QStringLiteral("DELETE FROM tbhStorePayment WHERE PeriodDate = ? AND Source = 'R'%1").arg(inScope), scoped);
    if (posted.isEmpty())
        return;
    QMap<qint64, QList<payroll::PostedCollection>> takenBack;
    for (int i = 0; i < posted.size(); ++i)
        takenBack[posted.integer(i, 0)].append({posted.date(i, 1), posted.amount(i, 2)});
    db::Statement update = c.db.prepare(QStringLiteral(
        "UPDATE tbpEmployeeStore SET AmountPaid = ?, PaymentsMade = ?, Status = ?, DateEnd = ?, "
        "RowVersion = RowVersion + 1, UpdatedAt = CURRENT_TIMESTAMP WHERE SequenceNum = ?"));
    for (auto it = takenBack.cbegin(); it != takenBack.cend(); ++it) {
        const Rowset e = c.query(QStringLiteral("SELECT AmountGranted, OpeningPaid, OpeningPayments, Status, DateEnd FROM "
                                                "tbpEmployeeStore WHERE SequenceNum = ?"),
                                 {it.key()},
                                 {col("AmountGranted", ColumnType::Numeric), col("OpeningPaid", ColumnType::Numeric),
                                  col("OpeningPayments", ColumnType::Integer), col("Status", ColumnType::Integer),
                                  col("DateEnd", ColumnType::Date)});
        if (e.isEmpty())
            continue;
        const payroll::StoreEntry entry{e.amount(0, 0), e.amount(0, 1), static_cast<int>(e.integer(0, 2)),
                                        static_cast<int>(e.integer(0, 3)), e.date(0, 4)};
        const Rowset stay = c.query(QStringLiteral("SELECT PayrollDate, Amount FROM tbhStorePayment WHERE SequenceNum = ? "
                                                   "AND Status = 'A'"),
                                    {it.key()}, {col("PayrollDate", ColumnType::Date), col("Amount", ColumnType::Numeric)});
        QList<payroll::PostedCollection> remaining;
        for (int i = 0; i < stay.size(); ++i)
            remaining.append({stay.date(i, 0), stay.amount(i, 1)});
        const payroll::StoreEntryState state = payroll::reopenStoreEntry(entry, remaining, it.value());
        update.execute({QVariant(state.amountPaid), state.paymentsMade, state.status, state.dateEnd, it.key()});
    }
}

void clearRunOutput(ProcedureContext &c, const Scope &scope, const QDate &periodDate, const QDate &runDate)
{
    // The absorption's rows of every date the period's lines carry (job-order employees' casual
    // dates included), read before the lines go. What they took from a line that stays (a manual
    // or retro line) goes back to it first, reckoned in Decimal: one read for the whole scope, one
    // write per line given back.
    const auto absorbed = [&](const QString &prefix) {
        return QStringLiteral("%1EncodedBy = ? AND (%1PayrollDate = ? OR %1PayrollDate = ? OR %1PayrollDate IN (SELECT "
                              "PayrollDate FROM tbpDataMonth WHERE PeriodDate = ?%2))%3")
            .arg(prefix, scope.clause(QStringLiteral("Empnum")), scope.clause(prefix + QStringLiteral("Empnum")));
    };
    const db::Values absorbedValues = withScope(withScope({kSystem, periodDate, runDate, periodDate}, scope), scope);
    const Rowset taken = c.query(QStringLiteral("SELECT a.LineId, a.Adjustment, m.Amount, m.Adjustment FROM "
                                                "tbpPayrollAdjustment a JOIN tbpDataMonth m ON m.LineId = a.LineId WHERE "
                                                "m.Source NOT IN %1 AND %2 ORDER BY a.LineId")
                                     .arg(kRunOutput, absorbed(QStringLiteral("a."))),
                                 absorbedValues,
                                 {col("LineId", ColumnType::Integer), runload::num("Taken"), runload::num("Amount"),
                                  runload::num("Adjustment")});
    if (!taken.isEmpty()) {
        struct Given {
            Decimal amount, adjustment;
        };
        std::map<qint64, Given> lines;
        for (int i = 0; i < taken.size(); ++i) {
            const auto it = lines.try_emplace(taken.integer(i, 0), Given{taken.amount(i, 2), taken.amount(i, 3)}).first;
            it->second.amount -= taken.amount(i, 1);
            it->second.adjustment -= taken.amount(i, 1);
        }
        db::Statement giveBack = c.db.prepare(QStringLiteral("UPDATE tbpDataMonth SET Amount = ?, Adjustment = ?, "
                                                             "RowVersion = RowVersion + 1 WHERE LineId = ?"));
        for (const auto &[lineId, line] : lines)
            giveBack.execute({line.amount, line.adjustment, lineId});
    }
    c.execute(QStringLiteral("DELETE FROM tbpPayrollAdjustment WHERE %1").arg(absorbed(QString())), absorbedValues);
    c.execute(QStringLiteral("DELETE FROM tbpDataMonth WHERE PeriodDate = ? AND Source IN %1%2")
                  .arg(kRunOutput, scope.clause(QStringLiteral("Empnum"))),
              withScope({periodDate}, scope));
    c.execute(QStringLiteral("DELETE FROM tbpPayrollReapply WHERE PeriodDate = ?%1").arg(scope.clause(QStringLiteral("Empnum"))),
              withScope({periodDate}, scope));
    period::forgetRunInputDigests(c, periodDate, scope.clause(QStringLiteral("Empnum")), withScope({}, scope));
    period::forgetRunNetPays(c, periodDate, scope.clause(QStringLiteral("Empnum")), withScope({}, scope));
    takeBackCollections(c, scope, periodDate);
}

Scope scopeOf(ProcedureContext &c, const period::Profile &profile, const QString &group, const QString &company,
              const QDate &runDate)
{
    Scope scope;
    scope.group = group.trimmed().toUpper();
    scope.company = company;
    scope.skipGroupR = runOption(c, QStringLiteral("ClientType")) == u"7" && !profile.sameHalf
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
    // The run holds the company's period until its commit: no accumulation, other period action or
    // save of the period's data comes between its reading and its flags; one in progress refuses it.
    const period::Profile profile = period::loadLockedProfile(c, company);
    period::refuseIfLocked(c, company, period::kPeriodLocks, QStringLiteral("Quorvel"));
    // The caller asked the clerk before taking back an accumulated half, from the flags it read then:
    // a half accumulated since (by another workstation) is not taken back without that question.
    if (c.text(3).trimmed() == u"0" && profile.activeHalfAccumulated()) {
        const Rowset by = c.query(QStringLiteral("SELECT AccumulatedBy, AccumulatedAt FROM tbhPayrollPeriod WHERE CompanyCode = "
                                                 "? AND PeriodDate = ?"),
                                  {company, profile.currentPeriod()}, {col("By"), col("At", ColumnType::Timestamp)});
        const QString who = by.isEmpty() ? rowversions::writerText(c, QString(), QDateTime())
                                         : rowversions::writerText(c, by.text(0, 0), by.value(0, 1).toDateTime());
        c.refuse(QStringLiteral("Data for %1 was accumulated on another workstation by %2 after this run was started. "
                                "Nothing was processed: start the run again to be asked whether to process the half again.")
                     .arg(core::formatDate(profile.activeHalfDate()), who),
                 QStringLiteral("Quorvel"));
    }
    const Scope scope = scopeOf(c, profile, c.text(1), company, runDate);
    refuseDaysPastTheHalf(c, scope, runDate);
    setCache(c.db, nullptr);
    clearRunOutput(c, scope, profile.currentPeriod(), runDate);
    // The scope's employees are processed from what they hold now.
    period::clearChangedSinceRun(c, company, profile.currentPeriod(), scope.clause(QStringLiteral("Empnum")),
                                 withScope({}, scope));
    auto cache = std::make_shared<RunCache>();
    // The call's own savepoint is inside the run's transaction: the cache lives as long as that one.
    cache->transaction = c.db.transactionSerial();
    cache->company = company;
    cache->runDate = runDate;
    cache->scope = scope;
    cache->madeByInitialise = true;
    cache->profile = profile;
    cache->rules = loadRunRules(c.db, runDate);
    loadPeriodData(c, scope, runDate, profile, *cache, cache->data[runDate]);
    setCache(c.db, cache);
    return {};
}

bool switchOn(ProcedureContext &c, int index)
{
    return c.flag(index) == 1;
}

// The company the call runs (its key): resolved once in a run.
QString companyOfCall(ProcedureContext &c, RunCache *cache)
{
    const QString given = c.company();
    if (cache && cache->companyGiven == given)
        return cache->companyOfGiven;
    const QString company = period::companyOf(c);
    if (cache) {
        cache->companyGiven = given;
        cache->companyOfGiven = company;
    }
    return company;
}

// The inputs the call reads: the run's cache, or for a call outside a run one made for this employee
// alone. A call outside a run clears the employee's output before it reads his data, as the
// initialise does for the run (`cleared`): the manual and retro lines it reads are then the ones the
// clearing gave back what an absorption took.
std::shared_ptr<RunCache> inputsOfCall(ProcedureContext &c, const QString &empnum, const QDate &runDate,
                                       const QString &company, bool &cleared)
{
    std::shared_ptr<RunCache> cache = cacheOf(c.db);
    if (cache && cache->company != company && !cache->company.isEmpty())
        cache = nullptr;
    if (!cache) {
        Scope one;
        one.empnum = empnum;
        one.company = company;
        cache = std::make_shared<RunCache>();
        cache->company = company;
        cache->runDate = runDate;
        cache->scope = one;
        cache->profile = period::loadProfile(c, company);
        cache->rules = loadRunRules(c.db, runDate);
        refuseDaysPastTheHalf(c, one, runDate);
        clearRunOutput(c, one, cache->profile->currentPeriod(), runDate);
        period::clearChangedSinceRun(c, company, cache->profile->currentPeriod(), one.clause(QStringLiteral("Empnum")),
                                     withScope({}, one));
        cleared = true;
        loadPeriodData(c, one, runDate, *cache->profile, *cache, cache->data[runDate]);
    } else if (!cache->data.contains(runDate)) {
        // A date the initialise did not read (a job-order employee's casual date): the scope's data
        // of that date, once, after the writes so far.
        cache->flush(c.db);
        loadPeriodData(c, cache->scope, runDate, *cache->profile, *cache, cache->data[runDate]);
    }
    if (!cache->cyclesRead) {
        cache->cyclesRead = true;
        if (!cache->profile)
            cache->profile = period::loadProfile(c, company);
        const Rowset cycles = c.query(QStringLiteral("SELECT %1 FROM tbcCompanySetup WHERE Code = ?")
                                          .arg(runInputColumns(QStringLiteral("tbcCompanySetup"))),
                                      {cache->profile->code});
        if (!cycles.isEmpty()) {
            cache->gsisCycle = cycles.text(0, runload::label("GSISCycle"));
            cache->pagibigCycle = cycles.text(0, runload::label("PagibigCycle"));
            cache->projectedTax = cycles.integer(0, runload::label("IsProjectedTax")) == 1;
        }
    }
    return cache;
}

// The rules in force on the run date: the run's own, or another date's read once.
const payroll::RuleTables &rulesOfDate(ProcedureContext &c, RunCache &cache, const QDate &runDate)
{
    if (runDate == cache.runDate)
        return cache.rules;
    auto it = cache.otherRules.find(runDate);
    if (it == cache.otherRules.end())
        it = cache.otherRules.insert(runDate, loadRunRules(c.db, runDate));
    return *it;
}

// The employee as the call gives him, with the employee-file values the call does not pass.
payroll::EmployeeInput employeeOfCall(ProcedureContext &c, const RunCache &cache)
{
    payroll::EmployeeInput e;
    e.empNum = c.text(0);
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
    e.yearDays = cache.yearDays.value(e.empNum);
    const std::array<Decimal, 6> rle = cache.rle.value(e.empNum);
    e.rle = {rle[2], rle[1], rle[0]};
    e.rleOverload = {rle[5], rle[4], rle[3]};
    return e;
}

// The half as the call and the company's profile give it.
payroll::PeriodInput periodOfCall(ProcedureContext &c, const RunCache &cache, const QDate &runDate)
{
    const period::Profile &profile = *cache.profile;
    payroll::PeriodInput p;
    p.runDate = runDate;
    p.periodDate = profile.currentPeriod();
    p.firstHalf = c.text(46).trimmed().toUpper() != u"S";
    p.monthlyPeriod = profile.sameHalf;
    p.taxCycle = c.text(47).trimmed().toUpper();
    if (!cache.gsisCycle.isEmpty())
        p.gsisCycle = cache.gsisCycle;
    if (!cache.pagibigCycle.isEmpty())
        p.pagibigCycle = cache.pagibigCycle;
    p.projectedTax = cache.projectedTax;
    auto whole = [](Decimal v) { return static_cast<int>(v.rounded(0).units() / Decimal::Unit); };
    p.yearDays = whole(c.amount(48));
    p.dayHours = c.amount(49);
    p.yearDays2 = whole(profile.yearDays2);
    p.dayHours2 = profile.dayHours2;
    p.pagibigComputed = c.flag(51) == 1;
    p.reapplyAdjustments = c.flag(53) == 1;
    p.lastPeriodOfYear = profile.lastPeriodOfYear();
    return p;
}

// The employee's data of the run date. One the initialise did not expect to make a year-end
// adjustment for (resigned by the list's date, not the file's) gets the rest of the year's lines now.
const EmployeePeriodData &employeeData(ProcedureContext &c, RunCache &cache, const QString &company,
                                       const payroll::EmployeeInput &e, const payroll::PeriodInput &p)
{
    static const EmployeePeriodData none;
    QHash<QString, EmployeePeriodData> &ofDate = cache.data[p.runDate];
    if (payroll::makesYearEndAdjustment(e, p) && !cache.wholeYear[p.runDate].contains(e.empNum)) {
        cache.wholeYear[p.runDate].insert(e.empNum);
        period::forEachEarnedYear(
            c, {e.empNum}, p.periodDate.year(), p.periodDate, period::accumulatedPeriods(c, company),
            [&](const QString &, const QList<payroll::EarnedLine> &lines) { ofDate[e.empNum].yearLines = lines; },
            {p.periodDate, std::nullopt});
    }
    const auto found = ofDate.constFind(e.empNum);
    return found == ofDate.cend() ? none : *found;
}

// The initialise cleared the scope's output; an employee written again in the same run, or one
// the run's scope does not hold, clears its own first (after the writes still waiting, which may
// be its own).
void clearWhereRunAgain(ProcedureContext &c, RunCache &cache, const QString &empnum, const payroll::PeriodInput &p,
                        bool cleared)
{
    if (!cleared && (!cache.madeByInitialise || cache.processed.contains(empnum) || !cache.yearDays.contains(empnum))) {
        cache.flush(c.db);
        Scope one;
        one.empnum = empnum;
        clearRunOutput(c, one, p.periodDate, p.runDate);
    }
    if (cache.processed.isEmpty())
        cache.processed.reserve(cache.yearDays.size());
    cache.processed.insert(empnum);
}

// The employee's pay kept: its diagnostics in the audit trail, whether his adjustments were
// re-applied, his lines and collections to the run's writes, his carried lines changed in place.
void keepPay(ProcedureContext &c, RunCache &cache, const QString &company, const payroll::PeriodInput &p,
             const EmployeePeriodData &data, const payroll::PayResult &result)
{
    const QString empnum = c.text(0);
    for (const QString &d : std::as_const(result.diagnostics))
        period::audit(c, QStringLiteral("sp_ProcessPayrollData"),
                      empnum + u' ' + core::formatDate(p.runDate), d);
    // Whether his clerk's adjustments were re-applied, where he has any: how he is computed again
    // before his net pay goes to the bank.
    if (!data.adjustments.isEmpty())
        c.execute(QStringLiteral("INSERT INTO tbpPayrollReapply (PeriodDate, Empnum, Reapplied) VALUES (?, ?, ?) ON "
                                 "CONFLICT (PeriodDate, Empnum) DO UPDATE SET Reapplied = excluded.Reapplied"),
                  {p.periodDate, empnum, p.reapplyAdjustments ? 1 : 0});
    // A run without "Re-apply Previous Adjustments" leaves the clerk's saved adjustments stored as they
    // are, only not applied: a later run that re-applies them brings them back.
    if (!result.paid)
        return;
    const QString half = p.firstHalf ? QStringLiteral("F") : QStringLiteral("S");
    const int isCash = cache.isCash.value(empnum) ? 1 : 0;
    const QString group = c.text(19).trimmed().toUpper();
    const QString user = c.text(54).trimmed().toUpper();
    for (const PayLine &l : std::as_const(result.lines))
        cache.lines.addRow(empnum, p.runDate, p.periodDate, l.code, l.departmentCode, l.sectionCode, l.amount, l.adjustment,
                           l.days, l.hours, l.minutes, l.rate, half, QStringView(&l.source, 1), isCash, group, company, user);
    for (const payroll::StorePaymentRow &row : std::as_const(result.collections))
        cache.collections.addRow(row.sequenceNum, p.runDate, empnum, row.code, p.periodDate, row.amount);
    // A carried line stays where it is: the users' adjustments the switch put on or took off it.
    for (const PayLine &l : std::as_const(result.carriedChanged))
        c.execute(QStringLiteral("UPDATE tbpDataMonth SET Amount = ?, Adjustment = ?, RowVersion = RowVersion + 1 "
                                 "WHERE Empnum = ? AND PayrollDate = ? AND Code = ? AND DepartmentCode = ? AND "
                                 "Source = ?"),
                  {l.amount, l.adjustment, empnum, p.runDate, l.code, l.departmentCode, QString(l.source)});
}

db::Rowset processPayrollData(ProcedureContext &c)
{
    // Arguments by position (0-based): see the signature below.
    const QDate runDate = requiredDate(c, 45);
    const QString company = companyOfCall(c, cacheOf(c.db).get());
    bool cleared = false;
    const std::shared_ptr<RunCache> cache = inputsOfCall(c, c.text(0), runDate, company, cleared);
    const payroll::RuleTables &rules = rulesOfDate(c, *cache, runDate);
    const payroll::EmployeeInput e = employeeOfCall(c, *cache);
    const payroll::PeriodInput p = periodOfCall(c, *cache, runDate);
    const EmployeePeriodData &data = employeeData(c, *cache, company, e, p);
    clearWhereRunAgain(c, *cache, e.empNum, p, cleared);
    payroll::PayResult result;
    try {
        result = payroll::computeEmployeeHalf(e, p, rules, data);
    } catch (const payroll::RunError &error) {
        throw db::DbError(error.what());
    }
    keepPay(c, *cache, company, p, data, result);
    // Within a run the writes go out a full batch at a time (the finalise sends the rest); a call on
    // its own writes everything before it returns.
    cache->flush(c.db, !cache->madeByInitialise);
    if (cleared) {
        period::forgetPayInputChanges(c);
        // Outside a run the call is the employee's whole run: what it read and left him is kept now.
        period::keepRunInputDigests(c, company, {e.empNum});
        period::keepRunNetPays(c, company, {e.empNum});
    }
    return {};
}

// The net pays the finalise added up for the whole period (a run of every company), per employee in
// the database's order of their numbers, each with the dates of his lines: the sieve of the
// absorption that follows it in the same transaction, while nothing else has been sent to the
// database since.
struct PeriodNets {
    quint64 transaction = 0;
    quint64 statements = 0;
    QDate periodDate;
    struct Employee {
        QString empnum;
        qint64 units = 0; // in whole ten-thousandths of a peso
        QDate first;
        QDate last;
    };
    QList<Employee> employees;
};

database::ConnectionCache<PeriodNets> &periodNets()
{
    static database::ConnectionCache<PeriodNets> nets;
    return nets;
}

// The finalise's net pays, when they still hold for the connection (taken once: dropped either way).
std::shared_ptr<PeriodNets> takePeriodNets(const db::Db &db)
{
    std::shared_ptr<PeriodNets> nets = periodNets().of(db);
    periodNets().set(db, nullptr);
    if (!nets || nets->transaction == 0 || nets->transaction != db.transactionSerial()
        || nets->statements != db.statementSerial())
        return nullptr;
    return nets;
}

db::Rowset finalize(ProcedureContext &c)
{
    periodNets().set(c.db, nullptr);
    const QDate runDate = period::dateArgument(c, 1);
    // The run's last writes, then its cache goes.
    QStringList processed;
    QString runCompany;
    if (const std::shared_ptr<RunCache> cache = cacheOf(c.db)) {
        cache->flush(c.db);
        processed = QStringList(cache->processed.cbegin(), cache->processed.cend());
        runCompany = cache->company;
    }
    setCache(c.db, nullptr);
    // What the run wrote of the standing items (collections taken back) is its own, not a change.
    period::forgetPayInputChanges(c);
    if (!runDate.isValid())
        return {};
    const QString company = period::companyOf(c);
    // The month lines' statistics as the run's lines leave them, before the reads of what the run
    // read: taking them prepares SQLite's statements again, and a read kept from before would be
    // read again (Db::queryKept).
    period::analyseMonthLines(c);
    // What the run read for each employee it processed, as its writes leave it.
    period::keepRunInputDigests(c, runCompany, processed);
    period::settleThirteenthMonthAfterRun(c, company, processed);
    period::recordRunForBankFiles(c, company);
    const period::Profile profile = period::loadProfile(c, company);
    const QDate periodDate = profile.currentPeriod();
    // Each employee's line count and net pay, added by the database in whole ten-thousandths of a
    // peso: exact on both databases (SQLite adds the amounts themselves in floating point). What the
    // run left each employee it processed is kept with what it read.
    const QList<period::LinesNetPay> sums = period::linesNetPays(c, company, periodDate);
    period::keepRunNetPays(c, periodDate, processed, sums);
    QHash<QString, Decimal> net;
    qint64 lineCount = 0;
    auto nets = std::make_shared<PeriodNets>();
    nets->periodDate = periodDate;
    nets->employees.reserve(sums.size());
    for (const period::LinesNetPay &sum : sums) {
        net.insert(sum.empnum, Decimal::fromUnits(sum.units));
        lineCount += sum.lines;
        nets->employees.append({sum.empnum, sum.units, sum.first, sum.last});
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
                      .arg(lineCount)
                      .arg(total.toString(2, true))
                      .arg(negative));
    // The sums of every company's lines are the absorption's sieve too.
    if (company.isEmpty()) {
        nets->transaction = c.db.transactionSerial();
        nets->statements = c.db.statementSerial();
        periodNets().set(c.db, std::move(nets));
    }
    return {};
}

// The employees of the company's current half whose net pay is below the minimum net pay, after the
// run and its absorption, in number order with their net pay: what the run's last message names.
db::Rowset negativeNetPays(ProcedureContext &c)
{
    const QString company = period::companyOf(c);
    const period::Profile profile = period::loadProfile(c, company);
    db::Values filter{profile.currentPeriod()};
    period::bindCompany(filter, company);
    const QString units = QStringLiteral("CAST(ROUND(m.Amount * %1) AS BIGINT)").arg(Decimal::Unit);
    const Rowset sums = c.query(QStringLiteral("SELECT m.Empnum, SUM(CASE WHEN b.PayType = 'E' THEN %1 WHEN b.PayType = "
                                               "'D' THEN -%1 ELSE 0 END) FROM tbpDataMonth m JOIN tbpBuildPayroll b ON "
                                               "b.Code = m.Code WHERE m.Active = 1 AND m.PeriodDate = ?%2 GROUP BY "
                                               "m.Empnum ORDER BY m.Empnum")
                                    .arg(units, period::companyClause(company, QStringLiteral("m.CompanyCode"))),
                                filter, {col("Empnum"), col("Net", ColumnType::Integer)});
    const Decimal minimum = minimumNetPay(c.db);
    Rowset out = c.result();
    for (int i = 0; i < sums.size(); ++i) {
        const Decimal net = Decimal::fromUnits(sums.integer(i, 1));
        if (net < minimum)
            out.appendRow({sums.text(i, 0), QVariant(net)});
    }
    return out;
}

// The absorption of negative net pays: the deductions of the hierarchy's codes are reduced, in its
// order, until the net pay reaches the minimum. What a reduction takes is recorded as a 'SYSTEM'
// adjustment naming the line it lowered, given back by the code's collections (the rest stays on
// the entries' balances) and followed by a held salary's line.
namespace absorption {

struct Line {
    qint64 lineId = 0;
    QString code;
    QString payType;
    Decimal amount;
    Decimal adjustment;
};

// What is taken from a line, and the line's amount and adjustment after it.
struct Reduction {
    qint64 lineId = 0;
    QString code;
    Decimal amount;
    Decimal lineAmount;
    Decimal lineAdjustment;
};

struct Collection {
    qint64 sequenceNum = 0;
    Decimal amount;
};

// One employee's lines of a date (largest first), what the hierarchy takes from them, and the net
// pay after it.
struct Employee {
    QString empnum;
    QDate date;
    QList<Line> lines;
    QList<Reduction> reductions;
    Decimal netPay;
};

// Decides the reductions of `e`; false when its net pay is not below the minimum.
bool plan(Employee &e, const QStringList &hierarchy, const Decimal &minimum)
{
    Decimal net;
    for (const Line &l : std::as_const(e.lines)) {
        if (l.payType == u"E")
            net += l.amount;
        else if (l.payType == u"D")
            net -= l.amount;
    }
    if (net >= minimum)
        return false;
    Decimal shortfall = minimum - net;
    for (const QString &code : hierarchy) {
        for (const Line &l : std::as_const(e.lines)) {
            if (shortfall <= Decimal())
                break;
            if (l.code != code || l.payType != u"D" || l.amount <= Decimal())
                continue;
            const Decimal r = std::min(l.amount, shortfall);
            shortfall -= r;
            e.reductions.append({l.lineId, code, r, l.amount - r, l.adjustment - r});
        }
    }
    e.netPay = minimum - std::max(shortfall, Decimal());
    return true;
}

// The statements of the absorption, prepared once for all the employees it reduces.
struct Writer {
    db::Statement reduceLine;
    db::Statement recordAdjustment;
    db::Statement lowerCollection;
    db::Statement holdLine;

    explicit Writer(db::Db &db)
        : reduceLine(db.prepare(QStringLiteral("UPDATE tbpDataMonth SET Amount = ?, Adjustment = ?, RowVersion = RowVersion + 1 "
                                               "WHERE LineId = ?"))),
          recordAdjustment(db.prepare(QStringLiteral("INSERT INTO tbpPayrollAdjustment (Empnum, PayrollDate, Code, "
                                                     "Adjustment, Active, EncodedBy, LineId) VALUES (?, ?, ?, ?, 1, ?, ?)"))),
          lowerCollection(db.prepare(QStringLiteral("UPDATE tbhStorePayment SET Amount = ? WHERE SequenceNum = ? AND "
                                                    "PayrollDate = ?"))),
          holdLine(db.prepare(QStringLiteral("UPDATE tbpDataMonth SET Amount = ?, RowVersion = RowVersion + 1 WHERE LineId = ?")))
    {
    }

    // `collections`: the employee's collections of the date by code, the latest entry first;
    // `holdLines`: the employee's salary-hold lines of the date.
    void apply(const Employee &e, QHash<QString, QList<Collection>> collections, const QList<qint64> &holdLines)
    {
        for (const Reduction &r : e.reductions) {
            reduceLine.execute({r.lineAmount, r.lineAdjustment, r.lineId});
            recordAdjustment.execute({e.empnum, e.date, r.code, -r.amount, kSystem, r.lineId});
            Decimal left = r.amount;
            for (Collection &paid : collections[r.code]) {
                if (left <= Decimal())
                    break;
                if (paid.amount <= Decimal())
                    continue;
                const Decimal take = std::min(paid.amount, left);
                left -= take;
                paid.amount -= take;
                lowerCollection.execute({paid.amount, paid.sequenceNum, e.date});
            }
        }
        for (qint64 line : holdLines)
            holdLine.execute({std::max(e.netPay, Decimal()), line});
    }
};

QStringList hierarchyCodes(ProcedureContext &c)
{
    const Rowset r = c.query(QStringLiteral("SELECT Code FROM tbpNegativeNetpayHierarchy ORDER BY Position"), {},
                             {col("Code")});
    QStringList codes;
    for (int i = 0; i < r.size(); ++i)
        codes << r.text(i, 0);
    return codes;
}

QHash<QString, QList<Collection>> collectionsOf(const Rowset &r, int first)
{
    QHash<QString, QList<Collection>> byCode;
    for (int i = 0; i < r.size(); ++i)
        byCode[r.text(i, first)].append({r.integer(i, first + 1), r.amount(i, first + 2)});
    return byCode;
}

// An employee and a date of his lines.
using EmployeeDate = std::pair<QString, QDate>;
// How many employees one statement names.
constexpr qsizetype kEmployeesPerRead = 500;

// The employee-dates of the period whose net pay may be below the minimum, of every employee of the
// period or of the ones named (`only`), in number order and then date order: the sums are only a
// sieve (SQLite sums in floating point, so one cent above the minimum is kept), the lines decide in
// Decimal.
QList<EmployeeDate> sieveBelowMinimum(ProcedureContext &c, const QDate &periodDate, const Decimal &sieveLimit,
                                      const QStringList &only)
{
    QList<EmployeeDate> kept;
    db::Values values{periodDate};
    for (const QString &empnum : only)
        values << empnum;
    values << sieveLimit;
    const Rowset r = c.query(
        QStringLiteral("SELECT n.Empnum, n.PayrollDate FROM tbpDataMonth n JOIN tbpBuildPayroll nb ON nb.Code = n.Code "
                       "WHERE n.Active = 1 AND n.PeriodDate = ?%1 GROUP BY n.Empnum, n.PayrollDate HAVING SUM(CASE "
                       "WHEN nb.PayType = 'E' THEN n.Amount WHEN nb.PayType = 'D' THEN -n.Amount ELSE 0 END) < CAST(? "
                       "AS NUMERIC) ORDER BY n.Empnum, n.PayrollDate")
            .arg(only.isEmpty() ? QString()
                                : QStringLiteral(" AND n.Empnum IN (%1)")
                                      .arg(QStringList(only.size(), QStringLiteral("?")).join(QStringLiteral(", ")))),
        values, {col("Empnum"), col("PayrollDate", ColumnType::Date)});
    for (int i = 0; i < r.size(); ++i)
        kept.append({r.text(i, 0), r.date(i, 1)});
    return kept;
}

// The employee-dates the sieve keeps: when the finalise left its exact sums of the period, they decide
// an employee whose lines all lie on one date; one with lines on several dates (a job-order
// employee's casual date) is sieved date by date. Without them, every employee of the period is
// sieved.
QList<EmployeeDate> sievedEmployeeDates(ProcedureContext &c, const std::shared_ptr<PeriodNets> &nets,
                                        const QDate &periodDate, const Decimal &sieveLimit)
{
    if (!nets || nets->periodDate != periodDate)
        return sieveBelowMinimum(c, periodDate, sieveLimit, {});
    QList<EmployeeDate> sieved;
    QStringList severalDates;
    for (const PeriodNets::Employee &e : std::as_const(nets->employees))
        if (e.first != e.last)
            severalDates << e.empnum;
    QHash<QString, QList<QDate>> datesOf;
    for (qsizetype from = 0; from < severalDates.size(); from += kEmployeesPerRead)
        for (const EmployeeDate &key : sieveBelowMinimum(c, periodDate, sieveLimit, severalDates.mid(from, kEmployeesPerRead)))
            datesOf[key.first] << key.second;
    for (const PeriodNets::Employee &e : std::as_const(nets->employees)) {
        if (e.first != e.last) {
            for (const QDate &date : datesOf.value(e.empnum))
                sieved.append({e.empnum, date});
        } else if (e.units < sieveLimit.units()) {
            sieved.append({e.empnum, e.first});
        }
    }
    return sieved;
}

// The lines of the run's scope of the employee-dates sieved, read by the key of a date's lines
// (PayrollDate, Empnum), a few hundred employees of a date at a time.
std::map<EmployeeDate, QList<Line>> linesOfSieved(ProcedureContext &c, const QList<EmployeeDate> &sieved,
                                                  const Scope &scope)
{
    std::map<QDate, QStringList> byDate;
    for (const auto &[empnum, date] : std::as_const(sieved))
        byDate[date] << empnum;
    std::map<EmployeeDate, QList<Line>> linesOf;
    for (const auto &[date, empnums] : byDate) {
        for (qsizetype from = 0; from < empnums.size(); from += kEmployeesPerRead) {
            const QStringList some = empnums.mid(from, kEmployeesPerRead);
            db::Values keys{date};
            for (const QString &empnum : some)
                keys << empnum;
            const Rowset lines = c.query(
                QStringLiteral("SELECT m.Empnum, m.LineId, m.Code, b.PayType, m.Amount, m.Adjustment FROM tbpDataMonth m "
                               "JOIN tbpBuildPayroll b ON b.Code = m.Code WHERE m.Active = 1 AND m.PayrollDate = ? AND "
                               "m.Empnum IN (%1)%2 ORDER BY m.Empnum, m.Amount DESC, m.DepartmentCode")
                    .arg(QStringList(some.size(), QStringLiteral("?")).join(QStringLiteral(", ")),
                         scope.rowClause(QStringLiteral("m.Empnum"))),
                withScope(keys, scope),
                {col("Empnum"), col("LineId", ColumnType::Integer), col("Code"), col("PayType"), runload::num("Amount"),
                 runload::num("Adjustment")});
            for (int i = 0; i < lines.size(); ++i)
                linesOf[{lines.text(i, 0), date}].append(
                    {lines.integer(i, 1), lines.text(i, 2), lines.text(i, 3), lines.amount(i, 4), lines.amount(i, 5)});
        }
    }
    return linesOf;
}

// The employee-dates whose lines the hierarchy reduces, each planned in the order the sieve gave them.
QList<Employee> plannedReductions(const QList<EmployeeDate> &sieved, const std::map<EmployeeDate, QList<Line>> &linesOf,
                                  const QStringList &hierarchy, const Decimal &minimum)
{
    QList<Employee> reduced;
    for (const auto &[empnum, date] : std::as_const(sieved)) {
        Employee e;
        e.empnum = empnum;
        e.date = date;
        const auto held = linesOf.find({e.empnum, e.date});
        if (held == linesOf.end())
            continue;
        e.lines = held->second;
        if (plan(e, hierarchy, minimum))
            reduced.append(std::move(e));
    }
    return reduced;
}

// The collections and held-salary lines of the employees reduced, by employee-date.
struct CollectionsAndHolds {
    std::map<EmployeeDate, QHash<QString, QList<Collection>>> collections;
    std::map<EmployeeDate, QList<qint64>> holdLines;
};

// Read a few hundred employees at a time.
CollectionsAndHolds collectionsAndHoldsOf(ProcedureContext &c, const QDate &periodDate, const QList<Employee> &reduced)
{
    CollectionsAndHolds out;
    for (qsizetype from = 0; from < reduced.size(); from += kEmployeesPerRead) {
        db::Values some{periodDate};
        QStringList marks;
        for (qsizetype k = from; k < std::min(reduced.size(), from + kEmployeesPerRead); ++k) {
            some << reduced.at(k).empnum;
            marks << QStringLiteral("?");
        }
        const QString in = marks.join(QStringLiteral(", "));
        const Rowset paid = c.query(QStringLiteral("SELECT Empnum, PayrollDate, Code, SequenceNum, Amount FROM tbhStorePayment "
                                                   "WHERE PeriodDate = ? AND Status = 'P' AND Empnum IN (%1) ORDER BY "
                                                   "SequenceNum DESC")
                                        .arg(in),
                                    some,
                                    {col("Empnum"), col("PayrollDate", ColumnType::Date), col("Code"),
                                     col("SequenceNum", ColumnType::Integer), runload::num("Amount")});
        for (int i = 0; i < paid.size(); ++i)
            out.collections[{paid.text(i, 0), paid.date(i, 1)}][paid.text(i, 2)].append(
                {paid.integer(i, 3), paid.amount(i, 4)});
        const Rowset hold = c.query(QStringLiteral("SELECT m.Empnum, m.PayrollDate, m.LineId FROM tbpDataMonth m JOIN "
                                                   "tbcPayCodeRole r ON r.Code = m.Code AND r.Role = 'SALARY_HOLD' WHERE "
                                                   "m.PeriodDate = ? AND m.Empnum IN (%1)")
                                        .arg(in),
                                    some,
                                    {col("Empnum"), col("PayrollDate", ColumnType::Date), col("LineId", ColumnType::Integer)});
        for (int i = 0; i < hold.size(); ++i)
            out.holdLines[{hold.text(i, 0), hold.date(i, 1)}].append(hold.integer(i, 2));
    }
    return out;
}

// The reductions written, each employee-date with its own collections and held-salary lines; the
// digests of what the run read and the net pays kept again for the employees lowered (a line it
// lowered may be one the run read: a manual or retro line).
void applyReductions(ProcedureContext &c, const QString &company, const QList<Employee> &reduced,
                     const CollectionsAndHolds &held)
{
    Writer writer(c.db);
    for (const Employee &e : std::as_const(reduced)) {
        const EmployeeDate key{e.empnum, e.date};
        const auto paidOf = held.collections.find(key);
        const auto holdOf = held.holdLines.find(key);
        writer.apply(e, paidOf == held.collections.end() ? QHash<QString, QList<Collection>>() : paidOf->second,
                     holdOf == held.holdLines.end() ? QList<qint64>() : holdOf->second);
    }
    QStringList lowered;
    for (const Employee &e : std::as_const(reduced))
        lowered << e.empnum;
    lowered.removeDuplicates();
    period::keepRunInputDigestsAgain(c, company, lowered);
    period::keepRunNetPays(c, company, lowered);
}

} // namespace absorption

// One employee of a date.
db::Rowset autoAdjustNegativeNetPay(ProcedureContext &c)
{
    using namespace absorption;
    Employee e;
    e.empnum = c.text(0).trimmed().toUpper();
    e.date = requiredDate(c, 1);
    const Rowset lines = c.query(QStringLiteral("SELECT m.LineId, m.Code, b.PayType, m.Amount, m.Adjustment FROM tbpDataMonth "
                                                "m JOIN tbpBuildPayroll b ON b.Code = m.Code WHERE m.Active = 1 AND "
                                                "m.Empnum = ? AND m.PayrollDate = ? ORDER BY m.Amount DESC, m.DepartmentCode"),
                                 {e.empnum, e.date},
                                 {col("LineId", ColumnType::Integer), col("Code"), col("PayType"), runload::num("Amount"),
                                  runload::num("Adjustment")});
    for (int i = 0; i < lines.size(); ++i)
        e.lines.append({lines.integer(i, 0), lines.text(i, 1), lines.text(i, 2), lines.amount(i, 3), lines.amount(i, 4)});
    if (!plan(e, hierarchyCodes(c), minimumNetPay(c.db)))
        return {};
    const Rowset paid = c.query(QStringLiteral("SELECT Code, SequenceNum, Amount FROM tbhStorePayment WHERE Empnum = ? AND "
                                               "PayrollDate = ? AND Status = 'P' ORDER BY SequenceNum DESC"),
                                {e.empnum, e.date},
                                {col("Code"), col("SequenceNum", ColumnType::Integer), runload::num("Amount")});
    const Rowset hold = c.query(QStringLiteral("SELECT m.LineId FROM tbpDataMonth m JOIN tbcPayCodeRole r ON r.Code = "
                                               "m.Code AND r.Role = 'SALARY_HOLD' WHERE m.Empnum = ? AND m.PayrollDate = ?"),
                                {e.empnum, e.date}, {col("LineId", ColumnType::Integer)});
    QList<qint64> holdLines;
    for (int i = 0; i < hold.size(); ++i)
        holdLines << hold.integer(i, 0);
    Writer(c.db).apply(e, collectionsOf(paid, 0), holdLines);
    // A line it lowered may be one the run read (a manual or retro line); the net pay it left is the
    // run's own.
    period::keepRunInputDigestsAgain(c, period::companyOf(c), {e.empnum});
    period::keepRunNetPays(c, period::companyOf(c), {e.empnum});
    return {};
}

// Every employee of the run's scope with lines of the current period, whatever their date (the
// half date, the casual date of job-order employees): a few statements for the whole scope.
db::Rowset autoAdjustNegativeNetPays(ProcedureContext &c)
{
    using namespace absorption;
    // Taken before anything is read: a read of its own would move the connection's statement count.
    const std::shared_ptr<PeriodNets> nets = takePeriodNets(c.db);
    const QDate halfDate = requiredDate(c, 0);
    const QString company = period::companyOf(c);
    const period::Profile profile = period::loadProfile(c, company);
    const Scope scope = scopeOf(c, profile, c.text(1), company, halfDate);
    const QDate periodDate = profile.currentPeriod();
    const QStringList hierarchy = hierarchyCodes(c);
    const Decimal minimum = minimumNetPay(c.db);
    if (hierarchy.isEmpty())
        return {};
    // The scope is tested on the lines of the few employee-dates the sieve keeps, not on every line
    // of the period.
    const Decimal sieveLimit = minimum + Decimal::fromUnits(Decimal::Unit / 100);
    const QList<EmployeeDate> sieved = sievedEmployeeDates(c, nets, periodDate, sieveLimit);
    const QList<Employee> reduced = plannedReductions(sieved, linesOfSieved(c, sieved, scope), hierarchy, minimum);
    const CollectionsAndHolds held = collectionsAndHoldsOf(c, periodDate, reduced);
    if (reduced.isEmpty())
        return {};
    applyReductions(c, company, reduced, held);
    return {};
}

// sp_GetChangedSinceRun (CompanyCode): the employees whose pay changed after the current period was
// processed and whom no run has processed since, in number order, each with what changed: "" his own
// pay, else what the clerk calls the inputs of the whole company or site whose change reached
// everyone's ("the order of deductions for negative net pays").
db::Rowset getChangedSinceRun(ProcedureContext &c)
{
    const QString company = period::companyKey(c, c.text(0));
    const period::Profile profile = period::loadProfile(c, company);
    const db::Rowset stale = c.query(QStringLiteral("SELECT Empnum, Cause FROM tbhPayrollStale WHERE CompanyCode = ? AND "
                                                    "PeriodDate = ? ORDER BY Empnum"),
                                     {company.isEmpty() ? QStringLiteral("") : company, profile.currentPeriod()},
                                     {col("Empnum"), col("Cause")});
    db::Rowset result = c.result();
    for (int i = 0; i < stale.size(); ++i) {
        QStringList shown;
        for (const QString &table : stale.text(i, 1).split(u',', Qt::SkipEmptyParts)) {
            const auto &inputs = runInputs();
            const auto input = std::find_if(inputs.cbegin(), inputs.cend(), [&](const RunInput &r) { return r.table == table; });
            shown << (input == inputs.cend() || input->shownAs.isEmpty() ? table : input->shownAs);
        }
        result.appendRow({stale.text(i, 0), shown.join(QStringLiteral(" and "))});
    }
    return result;
}

// sp_GetHalfOpenedAgain (CompanyCode): why the active half reads not processed when a change
// opened it again after its run (period::halfOpenedAgainText), in one row; no row when it is
// processed or nothing opened it again.
db::Rowset getHalfOpenedAgain(ProcedureContext &c)
{
    const QString company = period::companyKey(c, c.text(0));
    const period::Profile profile = period::loadProfile(c, company);
    db::Rowset result = c.result();
    if ((profile.firstHalf ? profile.dataProcess : profile.dataProcess2) == 1)
        return result;
    if (const QString why = period::halfOpenedAgainText(c, profile).trimmed(); !why.isEmpty())
        result.appendRow({why});
    return result;
}

} // namespace runproc
} // namespace

std::optional<payroll::TimeTaken> timeTakenOfHalf(db::ProcedureContext &c, const payroll::CodeCatalogue &codes,
                                                  const QString &empnum, const QDate &date)
{
    using runproc::Scope;
    const Rowset m = c.query(
        QStringLiteral("SELECT CompanyCode, PositionCode, DepartmentCode, SectionCode, EmploymentTypeCode, NatureCode, "
                       "SalarySchemeCode, ReportGroupCode, MinuteRate, HourRate, DayRate, MonthRate, MinuteRate2, "
                       "HourRate2, DayRate2, MinuteRate3, HourRate3, DayRate3, DateEmployed, DateResigned, ComputeSkip "
                       "FROM tbcMaster WHERE Empnum = ?"),
        {empnum},
        {col("CompanyCode"), col("PositionCode"), col("DepartmentCode"), col("SectionCode"), col("EmploymentTypeCode"),
         col("NatureCode"), col("SalarySchemeCode"), col("ReportGroupCode"), runload::num("MinuteRate"),
         runload::num("HourRate"), runload::num("DayRate"), runload::num("MonthRate"), runload::num("MinuteRate2"),
         runload::num("HourRate2"), runload::num("DayRate2"), runload::num("MinuteRate3"), runload::num("HourRate3"),
         runload::num("DayRate3"), col("DateEmployed", ColumnType::Date), col("DateResigned", ColumnType::Date),
         col("ComputeSkip", ColumnType::Integer)});
    if (m.isEmpty() || !date.isValid())
        return std::nullopt;
    Scope one;
    one.empnum = empnum;
    one.company = period::multipleCompanies(c) ? core::codeKey(m.text(0, 0)) : QString();
    const period::Profile profile = period::loadProfile(c, one.company);
    const core::PayPeriod days = core::payPeriodOf(date, profile.sameHalf);

    payroll::EmployeeInput e;
    e.empNum = empnum;
    e.positionCode = m.text(0, 1);
    e.departmentCode = m.text(0, 2);
    e.sectionCode = m.text(0, 3);
    e.employmentTypeCode = m.text(0, 4);
    e.natureCode = m.text(0, 5);
    e.salarySchemeCode = m.text(0, 6);
    e.reportGroupCode = m.text(0, 7);
    e.minuteRate = m.amount(0, 8);
    e.hourRate = m.amount(0, 9);
    e.dayRate = m.amount(0, 10);
    e.monthRate = m.amount(0, 11);
    e.rateSet2 = {m.amount(0, 12), m.amount(0, 13), m.amount(0, 14)};
    e.rateSet3 = {m.amount(0, 15), m.amount(0, 16), m.amount(0, 17)};
    e.dateEmployed = m.date(0, 18);
    e.dateResigned = m.date(0, 19);
    e.computeSkip = m.integer(0, 20) == 1;

    payroll::PeriodInput p;
    p.runDate = days.last;
    p.periodDate = profile.currentPeriod();
    p.monthlyPeriod = profile.sameHalf;
    p.firstHalf = profile.sameHalf || days.last.day() == 15;
    const auto whole = [](Decimal v) { return static_cast<int>(v.rounded(0).units() / Decimal::Unit); };
    p.yearDays = whole(profile.yearDays);
    p.dayHours = profile.dayHours;
    p.yearDays2 = whole(profile.yearDays2);
    p.dayHours2 = profile.dayHours2;

    // The employee's time of the period, read as the run reads it.
    runproc::RunCache cache;
    QHash<QString, payroll::EmployeePeriodData> data;
    runproc::PeriodDataLoad load(c, one, p.runDate, profile, cache, data);
    load.readWorkUnits();
    load.readAbsences();
    load.readCarriedLines();
    load.readEmployeeFileValues();
    e.yearDays = cache.yearDays.value(empnum);
    const std::array<Decimal, 6> rle = cache.rle.value(empnum);
    e.rle = {rle[2], rle[1], rle[0]};
    e.rleOverload = {rle[5], rle[4], rle[3]};

    payroll::RuleTables rules;
    rules.codes = codes;
    try {
        return payroll::timeTakenOfHalf(e, p, rules, data.value(empnum));
    } catch (const payroll::RunError &) {
        // A half the run cannot price (no year days, a figure past its bound) is the run's to refuse.
        return std::nullopt;
    }
}

void registerPayrollRunProcedures(db::Registry &registry)
{
    using namespace db;
    const QString owner = QStringLiteral("payroll_run");
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Initialize"),
                           {T(QStringLiteral("PayrollDate")), opt(K(QStringLiteral("ReportGroupCode")), QString()),
                            opt(K(QStringLiteral("CompanyCode")), QString()),
                            // "1"/"0": whether the half was accumulated when the clerk was asked; '' not checked.
                            opt(T(QStringLiteral("AccumulatedSeen")), QString())},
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
            args << N(name, i == 48 || i == 50 ? core::Figure::Days
                            : i == 49        ? core::Figure::Hours
                                             : core::Figure::Rate);
        else if (switches.contains(i))
            args << S(name);
        else if (flags.contains(i))
            args << F(name);
        else
            args << T(name);
    }
    args << opt(K(QStringLiteral("CompanyCode")), QString());
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData"), args, {}, owner}, runproc::processPayrollData);
    // Called once per employee inside the run's one transaction, which any failure rolls back whole.
    registry.joinCallerTransaction(QStringLiteral("sp_ProcessPayrollData"));
    registry.addProcedure({QStringLiteral("sp_GetChangedSinceRun"), {opt(K(QStringLiteral("CompanyCode")), QString())},
                           {col(QStringLiteral("Empnum")), col(QStringLiteral("Cause"))}, owner},
                          runproc::getChangedSinceRun);
    registry.addProcedure({QStringLiteral("sp_GetHalfOpenedAgain"), {opt(K(QStringLiteral("CompanyCode")), QString())},
                           {col(QStringLiteral("Reason"))}, owner},
                          runproc::getHalfOpenedAgain);
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Finalize"),
                           {T(QStringLiteral("Half")), T(QStringLiteral("PayrollDate")),
                            opt(K(QStringLiteral("ReportGroupCode")), QString()),
                            opt(K(QStringLiteral("CompanyCode")), QString())},
                           {},
                           owner},
                          runproc::finalize);
    registry.addProcedure({QStringLiteral("payroll.negativeNetPays"), {},
                           {col(QStringLiteral("Empnum")), col(QStringLiteral("NetPay"), ColumnType::Numeric)}, owner},
                          runproc::negativeNetPays);
    registry.addProcedure({QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPay"),
                           {T(QStringLiteral("Value")), T(QStringLiteral("PayrollDate"))},
                           {},
                           owner},
                          runproc::autoAdjustNegativeNetPay);
    registry.addProcedure({QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPays"),
                           {T(QStringLiteral("PayrollDate")), opt(K(QStringLiteral("ReportGroupCode")), QString()),
                            opt(K(QStringLiteral("CompanyCode")), QString())},
                           {},
                           owner},
                          runproc::autoAdjustNegativeNetPays);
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
