#include "database/procedures/period_support.h"

#include "core/dates.h"
#include "core/daysoftheirown.h"
#include "core/timekeepingformulas.h"
#include "core/flags.h"
#include "core/formats.h"
#include "database/payroll/employeehalf.h"
#include "database/payroll/storepostings.h"
#include "database/procedures/connectioncache.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/recomputedpay.h"
#include "database/schema/yearlinetotals.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"
#include "platform/db/worktables.h"

#include <QElapsedTimer>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <vector>
#include <atomic>

namespace database::period {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

// The compute switches of the employee master that the data-entry window may set grey (2: off for
// the payroll date on screen only).
const char *const kSwitches[] = {"ComputeTax",        "ComputeSSS",         "ComputePHIC", "ComputePAGIBIG",
                                 "Compute13thMonth",  "ComputeUnion",       "ComputeUnionAgency",
                                 "ComputePERA",       "ComputeLongevity",   "ComputeRetirement"};

// The stored-line tables: month and year, plain and cash.
struct LineTable {
    const char *name;
    bool year;
    bool cash;
};
const LineTable kLineTables[] = {{"tbpDataYear", true, false},
                                 {"tbpDataYear_Cash", true, true},
                                 {"tbpDataMonth", false, false},
                                 {"tbpDataMonth_Cash", false, true}};

const int kSliceSize = 250;

// A group of the summed year: an employee (his place in the slice read), a code, December or not.
struct SummedKey {
    qsizetype slot = 0;
    QString code;
    bool december = false;
    bool operator==(const SummedKey &other) const
    {
        return slot == other.slot && december == other.december && code == other.code;
    }
};

size_t qHash(const SummedKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.slot, key.code, key.december);
}

// How long a save waits for another's short save holding the company row.
std::atomic<qint64> g_companyRowWaitMs{3000};

} // namespace

QString resolveCompany(const ProcedureContext &c, const QString &company)
{
    const QString code = core::codeKey(company);
    if (!code.isEmpty())
        return code;
    const Rowset first = c.query(QStringLiteral("SELECT MIN(Code) FROM tbcCompanySetup"), {}, {col("Code")});
    return first.isEmpty() ? QString() : first.text(0, 0);
}

core::PayPeriod payPeriodOf(ProcedureContext &c, const QString &company, const QDate &date)
{
    const Rowset r = c.query(QStringLiteral("SELECT IsSameHalf FROM tbcCompanySetup WHERE Code = ?"),
                             {resolveCompany(c, company)}, {col("IsSameHalf", ColumnType::Integer)});
    return core::payPeriodOf(date, !r.isEmpty() && r.integer(0, 0) == 1);
}

void refuseDaysPastThePeriod(ProcedureContext &c, const QString &empnum, const QDate &date, const QString &title,
                             const QString &outcome)
{
    const Rowset employee = c.query(QStringLiteral("SELECT COALESCE(CompanyCode, ''), COALESCE(SalarySchemeCode, '') "
                                                   "FROM tbcMaster WHERE Empnum = ?"),
                                    {empnum}, {col("CompanyCode"), col("SalarySchemeCode")});
    if (employee.isEmpty() || !date.isValid())
        return;
    const QStringList codes = core::daysOfTheirOwn(core::PaidByTheDay(employee.text(0, 1)));
    const core::PayPeriod period = payPeriodOf(c, multipleCompanies(c) ? employee.text(0, 0) : QString(), date);
    // The days of each code, whoever wrote them: the work-pay rows of data entry, the working-days
    // sheets, the import and the other-department workload (a day worked for another department is
    // a day of the calendar too), and the absences of the absence sheet, the one-employee form and
    // the import, with pay or without, each a day away.
    db::Values values{empnum, period.first, period.last};
    QStringList marks;
    for (const QString &kind : codes) {
        values << kind;
        marks << QStringLiteral("?");
    }
    const Rowset workDays = c.query(QStringLiteral("SELECT b.Code, COALESCE(MAX(p.Description), ''), SUM(b.AmountDay) "
                                                   "FROM tbpWorkpay_Buffer b LEFT JOIN tbpBuildPayroll p ON p.Code = b.Code "
                                                   "WHERE b.Empnum = ? AND b.PayrollDate BETWEEN ? AND ? AND "
                                                   "b.Code IN (%1) GROUP BY b.Code")
                                        .arg(marks.join(QStringLiteral(", "))),
                                    values, {col("Code"), col("Description"), col("Days", ColumnType::Numeric)});
    const Rowset absentDays = c.query(QStringLiteral("SELECT COALESCE(SUM(a.WOPDays), 0), COALESCE(SUM(a.WPDays), 0), "
                                                     "COALESCE((SELECT MAX(p.Description) FROM tbpBuildPayroll p WHERE "
                                                     "p.Code = ?), '') FROM tbpAttendance_Buffer a WHERE a.Empnum = ? AND "
                                                     "a.PayrollDate BETWEEN ? AND ?"),
                                      {kAbsenceDaysCode, empnum, period.first, period.last},
                                      {col("WOPDays", ColumnType::Numeric), col("WPDays", ColumnType::Numeric),
                                       col("Description")});
    QHash<QString, std::pair<QString, Decimal>> byCode;
    for (int i = 0; i < workDays.size(); ++i)
        byCode.insert(core::codeKey(workDays.text(i, 0)), {workDays.text(i, 1).trimmed(), workDays.amount(i, 2)});
    if (!absentDays.isEmpty()) {
        auto &absences = byCode[kAbsenceDaysCode];
        if (absences.first.isEmpty())
            absences.first = absentDays.text(0, 2).trimmed();
        absences.second += absentDays.amount(0, 0);
    }
    Decimal total;
    QStringList names;
    for (const QString &kind : codes) {
        const auto it = byCode.constFind(kind);
        if (it == byCode.cend() || it->second.isZero())
            continue;
        total += it->second;
        names << (it->first.isEmpty() ? kind : it->first);
    }
    if (!absentDays.isEmpty() && !absentDays.amount(0, 1).isZero()) {
        total += absentDays.amount(0, 1);
        names << QStringLiteral("Absences with pay");
    }
    if (const QString refusal = core::daysTogetherRefusal(names, total, period.days()); !refusal.isEmpty())
        c.refuse(QStringLiteral("Employee # %1, %2 to %3: %4 %5")
                     .arg(empnum, core::formatDate(period.first), core::formatDate(period.last), refusal, outcome),
                 title);
}

void holdDaysToThePeriod(ProcedureContext &c, const QString &empnum, const QString &code, const QDate &date,
                         const QString &title)
{
    if (empnum.isEmpty() || !date.isValid() || !core::daysOfTheirOwn(true).contains(core::codeKey(code)))
        return;
    holdEveryDayToThePeriod(c, empnum, date, title);
}

void holdEveryDayToThePeriod(ProcedureContext &c, const QString &empnum, const QDate &date, const QString &title)
{
    if (empnum.isEmpty() || !date.isValid())
        return;
    c.db.checkBeforeCommit(QStringLiteral("days of the period:%1:%2").arg(empnum, date.toString(Qt::ISODate)),
                           [empnum, date, title](db::Db &db) {
        static const db::Signature signature{QStringLiteral("the days of a period"), {}, {}, QStringLiteral("period")};
        const QVariantList none;
        db::ProcedureContext w{db, signature, none, db.context()};
        refuseDaysPastThePeriod(w, empnum, date, title);
    });
}

Profile loadProfile(ProcedureContext &c, const QString &company)
{
    const QString code = resolveCompany(c, company);
    const Rowset r = c.query(
        QStringLiteral("SELECT Code, PayrollDate, PayrollDate2, IsFirstHalf, IsSameHalf, DataEntryStatus, "
                       "DataProcessStatus, AccumulationStatus, DataEntryStatus2, DataProcessStatus2, "
                       "AccumulationStatus2, BonusCycle, BonusFirstDate, BonusSecondDate, BonusMonths, ProcessBonus, "
                       "YearDays, YearDays2, DayHours, DayHours2 FROM tbcCompanySetup WHERE Code = ?"),
        {code},
        {col("Code"), col("PayrollDate", ColumnType::Date), col("PayrollDate2", ColumnType::Date),
         col("IsFirstHalf", ColumnType::Integer), col("IsSameHalf", ColumnType::Integer),
         col("DataEntryStatus", ColumnType::Integer),
         col("DataProcessStatus", ColumnType::Integer), col("AccumulationStatus", ColumnType::Integer),
         col("DataEntryStatus2", ColumnType::Integer), col("DataProcessStatus2", ColumnType::Integer),
         col("AccumulationStatus2", ColumnType::Integer), col("BonusCycle"), col("BonusFirstDate", ColumnType::Date),
         col("BonusSecondDate", ColumnType::Date), col("BonusMonths", ColumnType::Numeric),
         col("ProcessBonus", ColumnType::Integer), col("YearDays", ColumnType::Numeric),
         col("YearDays2", ColumnType::Numeric), col("DayHours", ColumnType::Numeric),
         col("DayHours2", ColumnType::Numeric)});
    if (r.isEmpty())
        throw db::DbError(QStringLiteral("%1: the company profile %2 does not exist.")
                              .arg(c.signature.name, code.isEmpty() ? QStringLiteral("''") : code)
                              .toStdString());
    Profile p;
    p.code = r.text(0, 0);
    p.payrollDate = r.date(0, 1);
    p.payrollDate2 = r.date(0, 2);
    p.firstHalf = r.integer(0, 3) == 1;
    p.sameHalf = r.integer(0, 4) == 1;
    p.dataEntry = static_cast<int>(r.integer(0, 5));
    p.dataProcess = static_cast<int>(r.integer(0, 6));
    p.accumulation = static_cast<int>(r.integer(0, 7));
    p.dataEntry2 = static_cast<int>(r.integer(0, 8));
    p.dataProcess2 = static_cast<int>(r.integer(0, 9));
    p.accumulation2 = static_cast<int>(r.integer(0, 10));
    p.bonusCycle = r.text(0, 11);
    p.bonusFirstDate = r.date(0, 12);
    p.bonusSecondDate = r.date(0, 13);
    p.bonusMonths = r.amount(0, 14);
    p.processBonus = r.integer(0, 15) == 1;
    p.yearDays = r.amount(0, 16);
    p.yearDays2 = r.amount(0, 17);
    p.dayHours = r.amount(0, 18);
    p.dayHours2 = r.amount(0, 19);
    return p;
}

Profile loadLockedProfile(ProcedureContext &c, const QString &company, const QString &title)
{
    const QString code = resolveCompany(c, company);
    lockCompany(c, code, title);
    return loadProfile(c, code);
}

void lockCompany(ProcedureContext &c, const QString &code, const QString &title)
{
    QElapsedTimer waited;
    waited.start();
    while (!c.db.tryLockCompanyRow(code)) {
        QStringList locks = kPeriodLocks;
        locks << QStringLiteral("DISKFILE");
        refuseIfLocked(c, companyOf(c), locks, title);
        if (waited.elapsed() >= companyRowWaitMs())
            c.refuse(QStringLiteral("Another workstation is saving to the payroll period of this company. Nothing was "
                                    "saved; please try again in a moment."),
                     title);
        QThread::msleep(50);
    }
}

void lockPeriodForSave(ProcedureContext &c, const QString &title)
{
    const QString company = companyOf(c);
    lockCompany(c, resolveCompany(c, company), title);
    refuseIfLocked(c, company, kPeriodLocks, title);
}

db::ProcedureBody underThePeriodLock(db::ProcedureBody body, const QString &title)
{
    return [body = std::move(body), title](ProcedureContext &c) {
        lockPeriodForSave(c, title);
        return body(c);
    };
}

qint64 companyRowWaitMs()
{
    return g_companyRowWaitMs.load();
}

qint64 setCompanyRowWaitMs(qint64 ms)
{
    return g_companyRowWaitMs.exchange(ms);
}

QString companyClause(const QString &company, const QString &column)
{
    return company.isEmpty() ? QString() : QStringLiteral(" AND %1 = ?").arg(column);
}

void bindCompany(db::Values &values, const QString &company)
{
    if (!company.isEmpty())
        values << company;
}

QString employeeClause(const QString &company, const QString &column)
{
    return company.isEmpty() ? QString()
                             : QStringLiteral(" AND %1 IN (SELECT Empnum FROM tbcMaster WHERE CompanyCode = ?)").arg(column);
}

const QStringList kPeriodLocks{QStringLiteral("RUN"),       QStringLiteral("RETRO"),   QStringLiteral("PROJTAX"),
                               QStringLiteral("ACCUMULATE"), QStringLiteral("YEAREND"), QStringLiteral("13TH"),
                               QStringLiteral("LONGEVITY")};

QString lockCaption(const QString &lockName)
{
    static const QHash<QString, QString> captions{
        {QStringLiteral("RUN"), QStringLiteral("Payroll run")},
        {QStringLiteral("RETRO"), QStringLiteral("Retro processing")},
        {QStringLiteral("PROJTAX"), QStringLiteral("Projected tax processing")},
        {QStringLiteral("ACCUMULATE"), QStringLiteral("Accumulation")},
        {QStringLiteral("YEAREND"), QStringLiteral("Year-End procedure")},
        {QStringLiteral("13TH"), QStringLiteral("13th month processing")},
        {QStringLiteral("LONGEVITY"), QStringLiteral("Longevity processing")},
        {QStringLiteral("DISKFILE"), QStringLiteral("File production")},
    };
    return captions.value(lockName, lockName);
}

void refuseIfLocked(ProcedureContext &c, const QString &company, const QStringList &lockNames, const QString &title)
{
    // Most calls find no lock row at all: one read tells which of the names need a closer look.
    const Rowset rows = c.query(QStringLiteral("SELECT LockName FROM tbcActionLock WHERE CompanyCode = ?"),
                                {core::codeKey(company)}, {col("LockName")});
    QSet<QString> present;
    for (int i = 0; i < rows.size(); ++i)
        present.insert(rows.text(i, 0));
    const QString user = userOf(c);
    for (const QString &name : lockNames) {
        if (!present.contains(core::codeKey(name)))
            continue;
        const auto holder = db::ActionLock::holder(c.db, company, name);
        if (!holder || !db::ActionLock::holderAlive(c.db, company, name, *holder))
            continue;
        if (db::ActionLock::heldByThisProgram(*holder, user))
            continue;
        c.refuse(db::ActionLock::refusalText(lockCaption(name), *holder), title);
    }
}

QDate dateArgument(ProcedureContext &c, int index)
{
    const QVariant &value = c.value(index);
    if (value.typeId() == QMetaType::QDate)
        return value.toDate();
    return core::parseDateText(value.toString().trimmed()).value_or(QDate());
}

void refuseInvalidDate(ProcedureContext &c, int index, const QString &title)
{
    c.refuse(QStringLiteral("Invalid payroll date: %1.").arg(c.value(index).toString()), title);
}

bool yearClosed(ProcedureContext &c, const QString &company, int year)
{
    return !c.query(QStringLiteral("SELECT 1 FROM tbhYearEnd WHERE CompanyCode = ? AND TaxYear = ?"),
                    {core::codeKey(company), year}, {col("x", ColumnType::Integer)})
                .isEmpty();
}

void refuseIfYearClosed(ProcedureContext &c, const QString &company, int year, const QString &title)
{
    if (yearClosed(c, company, year))
        c.refuse(QStringLiteral("The payroll year %1 is already closed.").arg(year), title);
}

void audit(const ProcedureContext &c, const QString &action, const QString &keyText, const QString &detail,
           const QString &user)
{
    c.execute(QStringLiteral("INSERT INTO tbhAuditLog (UserID, Action, KeyText, Detail) VALUES (?, ?, ?, ?)"),
              {user.isEmpty() ? userOf(c) : core::codeKey(user), action, keyText, detail});
}

namespace {

// Whether SQLite's statistics of the month lines are missing (of the table or of one of its indexes)
// or were taken when the table held less
// than two thirds or more than half again the lines it holds now. Taking them again makes SQLite
// prepare every statement the connection keeps once more, so they are taken as the year's lines grow,
// not after every run.
bool monthLineStatisticsOutOfDate(ProcedureContext &c)
{
    if (c.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'sqlite_stat1'"), {},
                {col("x", ColumnType::Integer)})
            .isEmpty())
        return true;
    const Rowset taken = c.query(QStringLiteral("SELECT stat FROM sqlite_stat1 WHERE tbl = 'tbpDataMonth' LIMIT 1"), {},
                                 {col("stat")});
    if (taken.isEmpty())
        return true;
    // An index made since (a new version's) has no figures of its own until they are taken again.
    if (!c.query(QStringLiteral("SELECT 1 FROM sqlite_master i WHERE i.type = 'index' AND i.tbl_name = 'tbpDataMonth' AND "
                                "NOT EXISTS (SELECT 1 FROM sqlite_stat1 s WHERE s.tbl = 'tbpDataMonth' AND s.idx = i.name) "
                                "LIMIT 1"),
                 {}, {col("x", ColumnType::Integer)})
             .isEmpty())
        return true;
    const qint64 then = taken.text(0, 0).section(u' ', 0, 0).toLongLong();
    const Rowset counted = c.query(QStringLiteral("SELECT COUNT(*) FROM tbpDataMonth"), {}, {col("n", ColumnType::Integer)});
    const qint64 now = counted.isEmpty() ? 0 : counted.value(0, 0).toLongLong();
    return now * 2 > then * 3 || now * 3 < then * 2;
}

// The same on PostgreSQL, by the table's pages: those its statistics were taken from against those
// it has now (its file grows with the transaction's lines; counting the year's rows would cost more
// than the analysis).
bool monthLinePagesOutOfDate(ProcedureContext &c)
{
    const Rowset r = c.query(QStringLiteral("SELECT CASE WHEN reltuples < 0 THEN 1 ELSE 0 END, relpages, "
                                            "pg_relation_size(oid) / current_setting('block_size')::integer FROM pg_class "
                                            "WHERE oid = to_regclass('tbpdatamonth')"),
                             {},
                             {col("Never", ColumnType::Integer), col("Then", ColumnType::Integer),
                              col("Now", ColumnType::Integer)});
    if (r.isEmpty() || r.integer(0, 0) == 1)
        return true;
    const qint64 then = r.integer(0, 1);
    const qint64 now = r.integer(0, 2);
    return now * 2 > then * 3 || now * 3 < then * 2;
}

void analyse(ProcedureContext &c)
{
    if (c.db.isPostgres()) {
        analyseOnServerSampled(c, QStringLiteral("tbpDataMonth"), 25);
    } else {
        c.execute(QStringLiteral("PRAGMA analysis_limit = 1000"));
        c.execute(QStringLiteral("ANALYZE tbpDataMonth"));
    }
}

} // namespace

void analyseOnServerSampled(ProcedureContext &c, const QString &what, int statisticsTarget)
{
    c.execute(QStringLiteral("SET LOCAL default_statistics_target = %1").arg(statisticsTarget));
    c.execute(QStringLiteral("ANALYZE %1").arg(what));
    c.execute(QStringLiteral("SET LOCAL default_statistics_target TO DEFAULT"));
}

void analyseMonthLines(ProcedureContext &c)
{
    if (c.db.isPostgres() || monthLineStatisticsOutOfDate(c))
        analyse(c);
}

void analyseMonthLinesIfOutOfDate(ProcedureContext &c)
{
    if (c.db.isPostgres() ? monthLinePagesOutOfDate(c) : monthLineStatisticsOutOfDate(c))
        analyse(c);
}

bool anyProcessedLine(ProcedureContext &c, const QString &company, const QDate &from, const QDate &through,
                      LineState state)
{
    const QString where = QStringLiteral("PeriodDate BETWEEN ? AND ?%1%2")
                              .arg(state == LineState::Active ? QStringLiteral(" AND Active = 1") : QString(),
                                   companyClause(company, QStringLiteral("CompanyCode")));
    db::Values values{from, through};
    bindCompany(values, company);
    return !c.query(QStringLiteral("SELECT 1 FROM tbpDataMonth WHERE %1 UNION ALL SELECT 1 FROM tbpDataMonth_Cash WHERE %1 "
                                   "LIMIT 1")
                        .arg(where),
                    values + values, {col("x", ColumnType::Integer)})
                .isEmpty();
}

QStringList empnumsOf(const Rowset &rows)
{
    QStringList empnums;
    for (int i = 0; i < rows.size(); ++i)
        empnums << rows.text(i, 0);
    return empnums;
}

QString namedEmployees(const QStringList &empnums)
{
    constexpr qsizetype kNamed = 10;
    QString named = empnums.mid(0, kNamed).join(QStringLiteral(", "));
    if (empnums.size() > kNamed)
        named += QStringLiteral(" and %1 more").arg(empnums.size() - kNamed);
    return named;
}

QString option(const ProcedureContext &c, const QString &property)
{
    const Rowset r = c.query(QStringLiteral("SELECT Value FROM tbcPayrollSetup WHERE Property = ?"),
                             {core::codeKey(property)}, {col("Value")});
    return r.isEmpty() ? QString() : r.text(0, 0).trimmed();
}

payroll::CodeCatalogue loadCodeCatalogue(ProcedureContext &c)
{
    payroll::CodeCatalogue codes;
    const Rowset build = c.query(
        QStringLiteral("SELECT Code, ClassType, TaxType, PayType, WorkType, ReportType, In13thMonth FROM tbpBuildPayroll"),
        {},
        {col("Code"), col("ClassType"), col("TaxType"), col("PayType"), col("WorkType"), col("ReportType"),
         col("In13thMonth")});
    for (int i = 0; i < build.size(); ++i) {
        payroll::PayCode code;
        code.code = build.text(i, 0);
        code.classType = build.text(i, 1);
        code.taxType = build.text(i, 2);
        code.payType = build.text(i, 3);
        code.workType = build.text(i, 4);
        code.reportType = build.text(i, 5);
        code.in13thMonth = core::flagIsOne(build.text(i, 6));
        codes.addCode(code);
    }
    const Rowset roleRows = c.query(QStringLiteral("SELECT Role, Code FROM tbcPayCodeRole ORDER BY Role, Code"), {},
                                    {col("Role"), col("Code")});
    for (int i = 0; i < roleRows.size(); ++i)
        codes.addRole(roleRows.text(i, 0), roleRows.text(i, 1));
    return codes;
}

core::Decimal loadBenefitsCeiling(ProcedureContext &c, int year)
{
    const Rowset ceiling = c.query(QStringLiteral("SELECT Value FROM tbcStatutoryConstant WHERE Name = 'BENEFITS_CEILING' "
                                                  "AND SchedDate <= ? ORDER BY SchedDate DESC LIMIT 1"),
                                   {QDate(year, 12, 31)}, {col("Value", ColumnType::Numeric)});
    if (ceiling.isEmpty())
        throw db::DbError(QStringLiteral("%1: the statutory constant BENEFITS_CEILING of %2 is missing.")
                              .arg(c.signature.name)
                              .arg(year)
                              .toStdString());
    return ceiling.amount(0, 0);
}

payroll::RuleTables loadRuleTables(ProcedureContext &c, int year)
{
    payroll::RuleTables rules;
    rules.codes = loadCodeCatalogue(c);
    const QDate yearEnd(year, 12, 31);
    rules.benefitsCeiling = loadBenefitsCeiling(c, year);
    const Rowset table = c.query(QStringLiteral("SELECT RangeFrom, Rate, Amount FROM tbcTaxTableAnnual WHERE SchedDate = "
                                                "(SELECT MAX(SchedDate) FROM tbcTaxTableAnnual WHERE SchedDate <= ?) "
                                                "ORDER BY RangeFrom"),
                                 {yearEnd},
                                 {col("RangeFrom", ColumnType::Numeric), col("Rate", ColumnType::Numeric),
                                  col("Amount", ColumnType::Numeric)});
    if (table.isEmpty())
        throw db::DbError(QStringLiteral("%1: the annual tax table of %2 is missing.")
                              .arg(c.signature.name)
                              .arg(year)
                              .toStdString());
    for (int i = 0; i < table.size(); ++i)
        rules.annualTable.brackets.append({table.amount(i, 0), table.amount(i, 1), table.amount(i, 2)});
    return rules;
}

// Whether every active month line of `period` has its copy in the year tables (the same key, period,
// amount and source, no manual line nor a posting's) and every active year line of the period that
// is neither manual nor a posting's is such a copy: what the period's month lines earn is then what
// its copies add to the year's totals, line for line. Both tables hold a key once, so a line has at
// most one copy and a copy one line: the pairs of a line and its copy are as many as the month's
// lines and as the year's such lines exactly when each side has its partner. The month lines are
// read once, each looking up its copy, instead of a look-up from each side.
static bool periodCopiedWhole(ProcedureContext &c, const QDate &period)
{
    for (const auto &[month, year] : {std::pair{QStringLiteral("tbpDataMonth"), QStringLiteral("tbpDataYear")},
                                      std::pair{QStringLiteral("tbpDataMonth_Cash"), QStringLiteral("tbpDataYear_Cash")}}) {
        // The month lines once, each with its copy when it has one (a year line holds a key once).
        const Rowset counts = c.query(
            QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN m.Source IN ('M', 'S', 'L') THEN 1 ELSE 0 END), 0), "
                           "(SELECT COUNT(*) FROM %2 c WHERE c.PeriodDate = ? AND c.Active = 1 AND c.Source NOT IN ('M', "
                           "'S', 'L')), COUNT(y.Empnum) FROM %1 m LEFT JOIN %2 y ON y.PayrollDate = m.PayrollDate AND "
                           "y.Empnum = m.Empnum AND y.Code = m.Code AND y.DepartmentCode = m.DepartmentCode AND y.PeriodDate "
                           "= m.PeriodDate AND y.Amount = m.Amount AND y.Source = m.Source AND y.Active = 1 WHERE "
                           "m.PeriodDate = ? AND m.Active = 1")
                .arg(month, year),
            {period, period},
            {col("Lines", ColumnType::Integer), col("Kept", ColumnType::Integer), col("Copies", ColumnType::Integer),
             col("Pairs", ColumnType::Integer)});
        const qint64 lines = counts.integer(0, 0);
        const qint64 pairs = counts.integer(0, 3);
        if (counts.integer(0, 1) != 0 || pairs != lines || pairs != counts.integer(0, 2))
            return false;
    }
    return true;
}

namespace {

struct WholeCopyNote {
    QDate period;
    quint64 transaction = 0;
    quint64 statements = 0;
    QStringList employees;
};

database::ConnectionCache<WholeCopyNote> &wholeCopyNotes()
{
    static database::ConnectionCache<WholeCopyNote> notes;
    return notes;
}

bool noteHolds(const WholeCopyNote &note, ProcedureContext &c, const QDate &period)
{
    return note.period == period && note.transaction != 0 && note.transaction == c.db.transactionSerial()
           && note.statements == c.db.statementSerial();
}

// Whether the accumulation noted `period`'s copies standing and nothing was written since (taken
// once: dropped either way).
bool takeWholeCopyNote(ProcedureContext &c, const QDate &period)
{
    const std::shared_ptr<WholeCopyNote> note = wholeCopyNotes().of(c.db);
    if (!note)
        return false;
    wholeCopyNotes().set(c.db, nullptr);
    return noteHolds(*note, c, period);
}

} // namespace

void notePeriodCopiedWhole(ProcedureContext &c, const QDate &period, QStringList employees)
{
    auto note = std::make_shared<WholeCopyNote>();
    note->period = period;
    note->transaction = c.db.transactionSerial();
    note->statements = c.db.statementSerial();
    note->employees = std::move(employees);
    wholeCopyNotes().set(c.db, std::move(note));
}

std::optional<QStringList> notedEmployeesOfPeriod(ProcedureContext &c, const QDate &period)
{
    const std::shared_ptr<WholeCopyNote> note = wholeCopyNotes().of(c.db);
    if (!note || !noteHolds(*note, c, period))
        return std::nullopt;
    return note->employees;
}

QSet<QDate> accumulatedPeriods(ProcedureContext &c, const QString &company)
{
    const Rowset r = c.query(QStringLiteral("SELECT PeriodDate FROM tbhPayrollPeriod WHERE CompanyCode = ? AND "
                                            "AccumulatedAt IS NOT NULL"),
                             {core::codeKey(company)}, {col("PeriodDate", ColumnType::Date)});
    QSet<QDate> periods;
    for (int i = 0; i < r.size(); ++i)
        periods.insert(r.date(i, 0));
    return periods;
}

namespace {

// How a read takes the lines of the year tables. The month tables are read line by line in every one.
enum class YearTableRead {
    // Line by line, as stored.
    AsStored,
    // Summed per employee, code and part of the year by the read where a line is earned and on none
    // of the current period's dates; the lines on them as stored.
    Summed,
    // Every code: the year's totals, kept by the year tables' triggers, less what the read leaves
    // out (the periods from `before` on, the current period's copies and the lines on its dates),
    // which are few: the cost stays the same however many periods are accumulated. The lines on the
    // current period's dates as stored.
    TotalsLessLeftOut,
    // The whole year of a period whose month lines all stand in the year tables as their copies (the
    // accumulation has just made them): the year's totals hold what the period earns, and neither
    // are its copies taken out of them nor its month lines read again.
    TotalsAsTheyStand,
};

// The way a read takes the year tables. Summed only with a current period to tell the lines apart;
// the copies' standing is asked (and a note of it taken) only where the whole year is summed.
YearTableRead yearTableReadOf(ProcedureContext &c, const EarnedRead &read, const QDate &currentPeriod)
{
    if (!read.summed || !currentPeriod.isValid())
        return YearTableRead::AsStored;
    if (read.codes || read.after.isValid())
        return YearTableRead::Summed;
    if (!read.before.isValid() && (takeWholeCopyNote(c, currentPeriod) || periodCopiedWhole(c, currentPeriod)))
        return YearTableRead::TotalsAsTheyStand;
    return YearTableRead::TotalsLessLeftOut;
}

// " AND <column> IN (?, ...)" for `count` values.
QString inClause(const char *column, qsizetype count)
{
    return QStringLiteral(" AND %1 IN (%2)")
        .arg(QLatin1String(column), QStringList(count, QStringLiteral("?")).join(QStringLiteral(", ")));
}

// The employees read together, and the stored lines read for each of them so far.
struct EarnedSlice {
    EarnedSlice(const QStringList &slice, bool allAtOnce) : empnums(slice), lines(static_cast<std::size_t>(slice.size()))
    {
        slotOf.reserve(slice.size());
        for (qsizetype i = 0; i < slice.size(); ++i)
            if (!slotOf.contains(slice.at(i)))
                slotOf.insert(slice.at(i), i);
        // The slice by its numbers (a range would read everyone between two far-apart employees).
        if (!allAtOnce) {
            range = inClause("Empnum", slice.size());
            for (const QString &empnum : slice)
                numbers << empnum;
        }
    }

    QStringList empnums;
    // Each employee's place in the slice, which holds his lines: one look-up per line read.
    QHash<QString, qsizetype> slotOf;
    QString range; // the slice's employees in a read; empty where everyone is read at once
    db::Values numbers;
    std::vector<QList<payroll::StoredLine>> lines;
    std::optional<Rowset> yearTotals; // of both year tables, read once
};

// A year table's lines of a slice summed per employee, code and December or not, in the order first
// met.
class SummedYearLines {
public:
    explicit SummedYearLines(const QHash<QString, qsizetype> &slotOf) : m_slotOf(slotOf) {}

    void add(const QString &empnum, const QString &code, bool december, const Decimal &amount)
    {
        const qsizetype slot = slotOfRow(empnum);
        if (slot < 0)
            return;
        const SummedKey key{slot, code, december};
        auto at = m_groupAt.constFind(key);
        if (at == m_groupAt.cend()) {
            at = m_groupAt.insert(key, m_groups.size());
            m_groups.append({slot, code, december, Decimal()});
        }
        m_groups[*at].amount += amount;
    }

    // A group the read holds once (a row of the year's totals): its own, found by no look-up.
    void addOnce(const QString &empnum, const QString &code, bool december, const Decimal &amount)
    {
        const qsizetype slot = slotOfRow(empnum);
        if (slot >= 0)
            m_groups.append({slot, code, december, amount});
    }

    // Each group as a year line dated the 1st of November or of December; a group that sums to
    // nothing adds no line.
    void appendTo(EarnedSlice &slice, int year, bool cash) const
    {
        for (const Group &g : m_groups) {
            if (g.amount.isZero())
                continue;
            payroll::StoredLine l;
            l.periodDate = QDate(year, g.december ? 12 : 11, 1);
            l.code = g.code;
            l.amount = g.amount;
            l.source = u'R';
            l.yearLine = true;
            l.cash = cash;
            slice.lines[static_cast<std::size_t>(g.slot)].append(l);
        }
    }

private:
    struct Group {
        qsizetype slot = 0;
        QString code;
        bool december = false;
        Decimal amount;
    };

    // The rows come employee by employee: his place is looked up when the employee changes.
    qsizetype slotOfRow(const QString &empnum)
    {
        if (m_lastSlot < 0 || empnum != m_lastEmpnum) {
            const auto slot = m_slotOf.constFind(empnum);
            m_lastEmpnum = empnum;
            m_lastSlot = slot == m_slotOf.cend() ? -2 : *slot;
        }
        return m_lastSlot;
    }

    const QHash<QString, qsizetype> &m_slotOf;
    QList<Group> m_groups;
    QHash<SummedKey, qsizetype> m_groupAt;
    QString m_lastEmpnum;
    qsizetype m_lastSlot = -1;
};

// A year line earns when it is of another period or only the year tables hold it ('M', 'S', 'L'); it
// can hold the key of a current month line only on one of the current period's dates. A line of the
// current period copied from its month line is not earned.
const QString kEarnedYearLine = QStringLiteral(" AND (PeriodDate <> ? OR Source IN ('M', 'S', 'L'))");

// One read of the earned year of some employees: the stored lines of the month and year tables,
// the year tables in the way the read chose, a slice of employees at a time.
class EarnedYearRead {
public:
    EarnedYearRead(ProcedureContext &c, int year, const QDate &currentPeriod, const QSet<QDate> &accumulated,
                   const EarnedRead &read)
        : m_c(c), m_year(year), m_currentPeriod(currentPeriod), m_accumulated(accumulated), m_read(read),
          m_first(read.after.isValid() ? std::max(QDate(year, 1, 1), read.after.addDays(1)) : QDate(year, 1, 1)),
          m_last(read.before.isValid() ? std::min(QDate(year, 12, 31), read.before.addDays(-1)) : QDate(year, 12, 31)),
          m_way(yearTableReadOf(c, read, currentPeriod))
    {
        if (read.codes) {
            m_ofCodes = inClause("Code", read.codes->size());
            for (const QString &code : *read.codes)
                m_codeValues << code;
        }
        if (m_way == YearTableRead::Summed || m_way == YearTableRead::TotalsLessLeftOut)
            readCurrentPeriodDates();
        readMonthPeriods();
    }

    void visitEach(const QStringList &empnums, const EarnedVisitor &visit);

private:
    void readCurrentPeriodDates();
    void readMonthPeriods();
    void readYearTable(EarnedSlice &slice, const LineTable &table);
    void addTotals(EarnedSlice &slice, SummedYearLines &sums, const LineTable &table);
    void takeOutLeftOut(EarnedSlice &slice, SummedYearLines &sums, const LineTable &table);
    void sumLines(const EarnedSlice &slice, SummedYearLines &sums, const LineTable &table, const QString &where,
                  const QDate &from, const QDate &to, const db::Values &whereValues, int sign);
    void readAsStored(EarnedSlice &slice, const LineTable &table, const QString &where, const db::Values &whereValues);

    // The year lines earned and on one of the current period's dates, read as stored beside the sums.
    QString onCurrentDates() const
    {
        return kEarnedYearLine
               + (m_heldDateValues.isEmpty() ? QStringLiteral(" AND 1 = 0")
                                             : QStringLiteral(" AND PayrollDate IN (%1)").arg(m_heldDates));
    }
    db::Values currentPeriodValues() const { return db::Values{m_currentPeriod} + m_heldDateValues; }

    ProcedureContext &m_c;
    const int m_year;
    const QDate m_currentPeriod;
    const QSet<QDate> &m_accumulated;
    const EarnedRead &m_read;
    const QDate m_first;
    const QDate m_last;
    const YearTableRead m_way;
    QString m_ofCodes; // the read's codes, where it names them
    db::Values m_codeValues;
    QString m_heldDates; // the dates of the current period's month lines
    db::Values m_heldDateValues;
    QString m_monthPeriods; // the periods whose month lines are read
    db::Values m_monthPeriodValues;
};

// The dates of the current period's month lines: a year line on none of them holds no key of those
// lines (selectEarnedLines).
void EarnedYearRead::readCurrentPeriodDates()
{
    const Rowset dates = m_c.query(QStringLiteral("SELECT PayrollDate FROM tbpDataMonth WHERE PeriodDate = ? UNION SELECT "
                                                  "PayrollDate FROM tbpDataMonth_Cash WHERE PeriodDate = ?"),
                                   {m_currentPeriod, m_currentPeriod}, {col("PayrollDate", ColumnType::Date)});
    for (int i = 0; i < dates.size(); ++i)
        m_heldDateValues << dates.date(i, 0);
    m_heldDates = QStringList(m_heldDateValues.size(), QStringLiteral("?")).join(QStringLiteral(", "));
}

// A month line of an accumulated period other than the current one is never earned (its year copy
// is): the month lines are read by their periods, the current one and those not accumulated, each
// period's employees by its index (a read by employee alone would go through every month line of the
// year). Where the current period's copies stand, its month lines are not read at all.
void EarnedYearRead::readMonthPeriods()
{
    const bool totalsAsTheyStand = m_way == YearTableRead::TotalsAsTheyStand;
    QList<QDate> periods;
    if (m_currentPeriod.isValid() && !totalsAsTheyStand)
        periods << m_currentPeriod;
    for (const char *table : {"tbpDataMonth", "tbpDataMonth_Cash"}) {
        for (QDate after = m_first.addDays(-1);;) {
            const Rowset next = m_c.query(QStringLiteral("SELECT MIN(PeriodDate) FROM %1 WHERE PeriodDate > ? AND "
                                                         "PeriodDate <= ?")
                                              .arg(QLatin1String(table)),
                                          {after, m_last}, {col("PeriodDate", ColumnType::Date)});
            if (next.isEmpty() || !next.date(0, 0).isValid())
                break;
            after = next.date(0, 0);
            if (!m_accumulated.contains(after) && !periods.contains(after) && !(totalsAsTheyStand && after == m_currentPeriod))
                periods << after;
        }
    }
    for (const QDate &d : std::as_const(periods))
        m_monthPeriodValues << d;
    m_monthPeriods = periods.isEmpty() ? QStringLiteral(" AND 1 = 0") : inClause("PeriodDate", periods.size());
}

void EarnedYearRead::visitEach(const QStringList &empnums, const EarnedVisitor &visit)
{
    // A slice of employees at a time; the few lines of some codes of many employees, or the summed
    // year of many, in one read of every table.
    const bool allAtOnce = (m_read.codes || m_way != YearTableRead::AsStored) && empnums.size() > kSliceSize;
    const qsizetype sliceSize = allAtOnce ? empnums.size() : kSliceSize;
    for (qsizetype start = 0; start < empnums.size(); start += sliceSize) {
        EarnedSlice slice(empnums.mid(start, sliceSize), allAtOnce);
        for (const LineTable &table : kLineTables) {
            if (table.year)
                readYearTable(slice, table);
            else
                readAsStored(slice, table, QString(), {});
        }
        for (const QString &empnum : std::as_const(slice.empnums))
            visit(empnum, payroll::selectEarnedLines(slice.lines[static_cast<std::size_t>(slice.slotOf.value(empnum))],
                                                     m_currentPeriod, m_accumulated));
    }
}

void EarnedYearRead::readYearTable(EarnedSlice &slice, const LineTable &table)
{
    if (m_way == YearTableRead::AsStored) {
        readAsStored(slice, table, QString(), {});
        return;
    }
    SummedYearLines sums(slice.slotOf);
    if (m_way == YearTableRead::Summed) {
        const QString offCurrentDates =
            m_heldDateValues.isEmpty() ? QString() : QStringLiteral(" AND PayrollDate NOT IN (%1)").arg(m_heldDates);
        sumLines(slice, sums, table, m_ofCodes + kEarnedYearLine + offCurrentDates, m_first, m_last,
                 m_codeValues + currentPeriodValues(), 1);
    } else {
        addTotals(slice, sums, table);
        if (m_way == YearTableRead::TotalsLessLeftOut)
            takeOutLeftOut(slice, sums, table);
    }
    sums.appendTo(slice, m_year, table.cash);
    // The totals hold the lines on the period's dates too, earned or the copies.
    if (m_way != YearTableRead::TotalsAsTheyStand)
        readAsStored(slice, table, onCurrentDates(), currentPeriodValues());
}

// The year's totals of the table's kind (plain or cash) for the slice, read once for both tables.
void EarnedYearRead::addTotals(EarnedSlice &slice, SummedYearLines &sums, const LineTable &table)
{
    if (!slice.yearTotals)
        slice.yearTotals = m_c.query(QStringLiteral("SELECT Empnum, Code, December, Units, IsCashTable FROM "
                                                    "tbpYearLineTotals WHERE TaxYear = ?%1")
                                         .arg(slice.range),
                                     db::Values{m_year} + slice.numbers,
                                     {col("Empnum"), col("Code"), col("December", ColumnType::Integer),
                                      col("Units", ColumnType::Integer), col("IsCashTable", ColumnType::Integer)});
    const Rowset &totals = *slice.yearTotals;
    const qint64 cashTable = table.cash ? 1 : 0;
    for (int i = 0; i < totals.size(); ++i) {
        if (totals.integer(i, 4) != cashTable)
            continue;
        const Decimal amount = Decimal::fromUnits(totals.integer(i, 3));
        // The totals hold a group once (their key): where nothing is taken out of them after, each
        // row is its own group.
        if (m_way == YearTableRead::TotalsAsTheyStand)
            sums.addOnce(totals.text(i, 0), totals.text(i, 1), totals.integer(i, 2) != 0, amount);
        else
            sums.add(totals.text(i, 0), totals.text(i, 1), totals.integer(i, 2) != 0, amount);
    }
}

// Takes out of the totals what the read leaves out: the periods after the last one read and the
// current period's copies (read by their periods), then the other lines on the current period's
// dates (by those dates).
void EarnedYearRead::takeOutLeftOut(EarnedSlice &slice, SummedYearLines &sums, const LineTable &table)
{
    const QString leftOut =
        QStringLiteral("(PeriodDate > ? OR (PeriodDate = ? AND COALESCE(Source, '') NOT IN ('M', 'S', 'L')))");
    const QDate yearEnd(m_year, 12, 31);
    const QDate after = m_last.addDays(1);
    const QDate from = m_currentPeriod.isValid() ? std::min(after, m_currentPeriod) : after;
    sumLines(slice, sums, table, QStringLiteral(" AND ") + leftOut, std::max(m_first, from), yearEnd,
             {m_last, m_currentPeriod}, -1);
    if (!m_heldDateValues.isEmpty())
        sumLines(slice, sums, table, QStringLiteral(" AND NOT %1 AND PayrollDate IN (%2)").arg(leftOut, m_heldDates),
                 m_first, yearEnd, db::Values{m_last, m_currentPeriod} + m_heldDateValues, -1);
}

// The table's active lines of the slice in the periods `from` to `to` matching `where` (its values
// `whereValues`), summed per employee, code and December or not, added to the sums with `sign`.
void EarnedYearRead::sumLines(const EarnedSlice &slice, SummedYearLines &sums, const LineTable &table,
                              const QString &where, const QDate &from, const QDate &to, const db::Values &whereValues,
                              int sign)
{
    const Rowset rows = m_c.query(
        QStringLiteral("SELECT Empnum, Code, CASE WHEN PeriodDate <= ? THEN 0 ELSE 1 END, SUM(Amount) FROM %1 "
                       "WHERE Active = 1 AND PeriodDate BETWEEN ? AND ?%2%3 GROUP BY 1, 2, 3")
            .arg(QLatin1String(table.name), slice.range, where),
        db::Values{QDate(m_year, 11, 30), from, to} + slice.numbers + whereValues,
        {col("Empnum"), col("Code"), col("December", ColumnType::Integer), col("Amount", ColumnType::Numeric)});
    for (int i = 0; i < rows.size(); ++i)
        sums.add(rows.text(i, 0), rows.text(i, 1), rows.integer(i, 2) != 0,
                 sign < 0 ? Decimal() - rows.amount(i, 3) : rows.amount(i, 3));
}

// The table's active lines of the slice in the read's periods and codes, matching `where` (its
// values `whereValues`), as stored. A month table's only of the periods whose month lines are read.
void EarnedYearRead::readAsStored(EarnedSlice &slice, const LineTable &table, const QString &where,
                                  const db::Values &whereValues)
{
    db::Values values = db::Values{m_first, m_last} + slice.numbers;
    if (!table.year)
        values += m_monthPeriodValues;
    values += m_codeValues;
    values += whereValues;
    const Rowset r = m_c.query(
        QStringLiteral("SELECT Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, Amount, Source FROM %1 WHERE Active = 1 "
                       "AND PeriodDate BETWEEN ? AND ?%2%3%4%5")
            .arg(QLatin1String(table.name), slice.range, table.year ? QString() : m_monthPeriods, m_ofCodes, where),
        values,
        {col("Empnum"), col("PayrollDate", ColumnType::Date), col("PeriodDate", ColumnType::Date), col("Code"),
         col("DepartmentCode"), col("Amount", ColumnType::Numeric), col("Source")});
    for (int i = 0; i < r.size(); ++i) {
        const auto slot = slice.slotOf.constFind(r.text(i, 0));
        if (slot == slice.slotOf.cend())
            continue;
        payroll::StoredLine l;
        l.payrollDate = r.date(i, 1);
        l.periodDate = r.date(i, 2);
        l.code = r.text(i, 3);
        l.departmentCode = r.text(i, 4);
        l.amount = r.amount(i, 5);
        const QString source = r.text(i, 6);
        l.source = source.isEmpty() ? QChar() : source.at(0);
        l.yearLine = table.year;
        l.cash = table.cash;
        slice.lines[static_cast<std::size_t>(*slot)].append(l);
    }
}

} // namespace

void forEachEarnedYear(ProcedureContext &c, const QStringList &empnums, int year, const QDate &currentPeriod,
                       const QSet<QDate> &accumulated, const EarnedVisitor &visit, const EarnedRead &read)
{
    if (read.codes && read.codes->isEmpty()) {
        for (const QString &empnum : empnums)
            visit(empnum, {});
        return;
    }
    const PlannedForTheirValues planned(c);
    EarnedYearRead(c, year, currentPeriod, accumulated, read).visitEach(empnums, visit);
}

// The setting is read and set by SELECTs, which the session counts as reads: the notes a procedure
// takes that nothing was written since stand through it.
PlannedForTheirValues::PlannedForTheirValues(ProcedureContext &c)
    : m_c(c)
{
    if (!c.db.isPostgres())
        return;
    const QList<db::Column> setting{col("Setting")};
    m_was = c.query(QStringLiteral("SELECT current_setting('plan_cache_mode')"), {}, setting).text(0, 0);
    c.query(QStringLiteral("SELECT set_config('plan_cache_mode', 'force_custom_plan', true)"), {}, setting);
    m_set = true;
}

PlannedForTheirValues::~PlannedForTheirValues()
{
    if (!m_set)
        return;
    try {
        m_c.query(QStringLiteral("SELECT set_config('plan_cache_mode', ?, true)"), {m_was}, {col("Setting")});
    } catch (...) {
        // Only a failed transaction refuses it, and its rollback takes the setting back.
    }
}

QStringList employeesWithLinesInYear(ProcedureContext &c, const QString &company, int year)
{
    QStringList parts;
    db::Values values;
    for (const LineTable &table : kLineTables) {
        parts << QStringLiteral("SELECT Empnum FROM %1 WHERE Active = 1 AND PeriodDate BETWEEN ? AND ?%2")
                     .arg(QLatin1String(table.name), companyClause(company, QStringLiteral("CompanyCode")));
        values << QDate(year, 1, 1) << QDate(year, 12, 31);
        bindCompany(values, company);
    }
    return empnumsOf(c.query(parts.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY Empnum"), values,
                             {col("Empnum")}));
}

AnnualTotals followYearLines(ProcedureContext &c, const Profile &p, const QString &company, int year,
                             const QStringList &empnums, bool final)
{
    AnnualTotals totals;
    if (empnums.isEmpty())
        return totals;
    const payroll::RuleTables rules = loadRuleTables(c, year);
    const auto &names = payroll::AnnualTaxItems::columnNames();

    QStringList itemColumns;
    QStringList updates;
    for (const char *name : names) {
        itemColumns << QLatin1String(name);
        updates << QStringLiteral("%1 = excluded.%1").arg(QLatin1String(name));
    }

    // The typed adjustments (kind 3) of the year.
    QList<db::Column> k3Columns{col("Empnum")};
    for (const char *name : names)
        k3Columns << col(QLatin1String(name), ColumnType::Numeric);
    const Rowset k3 = c.query(QStringLiteral("SELECT Empnum, %1 FROM tbpAnnualTax WHERE TaxYear = ? AND Kind = 3")
                                  .arg(itemColumns.join(QStringLiteral(", "))),
                              {year}, k3Columns);
    QHash<QString, payroll::AnnualTaxItems> adjustments;
    for (int i = 0; i < k3.size(); ++i) {
        payroll::AnnualTaxItems items;
        for (int item = 0; item < payroll::AnnualTaxItems::Count; ++item)
            items[item] = k3.amount(i, item + 1);
        adjustments.insert(k3.text(i, 0), items);
    }
    QSet<QString> minimumWageEarners;
    const Rowset mwe = c.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE TaxStatus = 'MWE'"), {}, {col("Empnum")});
    for (int i = 0; i < mwe.size(); ++i)
        minimumWageEarners.insert(mwe.text(i, 0));

    QStringList marks;
    for (int i = 0; i < payroll::AnnualTaxItems::Count; ++i)
        marks << QStringLiteral("?");
    // Many employees' rows to a statement: on the server each statement is a round trip.
    constexpr int kRowsAtOnce = 100;
    // A kind-2 row carries beside its items the table's tax on the taxable income as adjusted.
    db::BatchInsert upsert(
        QStringLiteral("INSERT INTO tbpAnnualTax (Empnum, TaxYear, Kind, %1, AdjustedTaxDue, Final, UpdatedBy, UpdatedAt) "
                       "VALUES ")
            .arg(itemColumns.join(QStringLiteral(", "))),
        QStringLiteral("(?, ?, ?, %1, ?, ?, ?, CURRENT_TIMESTAMP)").arg(marks.join(QStringLiteral(", "))),
        payroll::AnnualTaxItems::Count + 6, kRowsAtOnce,
        QStringLiteral(" ON CONFLICT (Empnum, TaxYear, Kind) DO UPDATE SET %1, AdjustedTaxDue = excluded.AdjustedTaxDue, "
                       "Final = excluded.Final, UpdatedBy = excluded.UpdatedBy, UpdatedAt = excluded.UpdatedAt")
            .arg(updates.join(QStringLiteral(", "))));
    const QString user = userOf(c);
    auto store = [&](const QString &empnum, int kind, const payroll::AnnualTaxItems &items, bool frozen,
                     const QVariant &adjustedTaxDue) {
        db::Values values{empnum, year, kind};
        for (int item = 0; item < payroll::AnnualTaxItems::Count; ++item)
            values << QVariant(items[item]);
        values << adjustedTaxDue << (frozen ? 1 : 0) << user;
        upsert.add(std::move(values));
    };

    EarnedRead read;
    read.summed = true;
    forEachEarnedYear(c, empnums, year, p.currentPeriod(), accumulatedPeriods(c, company),
                      [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                          payroll::AnnualTaxInput input;
                          input.lines = lines;
                          input.minimumWageEarner = minimumWageEarners.contains(empnum);
                          if (adjustments.contains(empnum))
                              input.adjustment = adjustments.value(empnum);
                          const payroll::AnnualTax tax = payroll::computeAnnualTax(input, rules);
                          store(empnum, 1, tax.actual, final, QVariant());
                          store(empnum, 2, tax.computed, false, QVariant(tax.adjustedTaxDue));
                          ++totals.employees;
                          totals.grossCompensation += tax.grossCompensation;
                          totals.taxWithheld += tax.taxWithheld;
                      },
                      read);
    // Written once the year is read: the reads plan each statement for its values (see
    // PlannedForTheirValues), which would plan each of these writes again too, where one plan serves
    // every batch of rows.
    upsert.flush(c.db);
    return totals;
}

int resetPerDateSwitches(ProcedureContext &c, const QString &company)
{
    const QString scope = companyClause(company, QStringLiteral("CompanyCode"));
    db::Values values;
    bindCompany(values, company);
    int changed = c.execute(QStringLiteral("UPDATE tbcMaster SET ComputeSkip = 0 WHERE ComputeSkip <> 0%1").arg(scope),
                            values);
    for (const char *column : kSwitches)
        changed += c.execute(QStringLiteral("UPDATE tbcMaster SET %1 = 1 WHERE %1 = 2%2").arg(QLatin1String(column), scope),
                             values);
    // The switches of the new date are the period's own housekeeping, not a clerk's change of pay.
    forgetPayInputChanges(c);
    return changed;
}

QStringList adjustedSinceRun(ProcedureContext &c, const QString &company, const QDate &periodDate)
{
    // A line set anew becomes an adjusted one ('A'); a manual or retro line keeps its source, and
    // only the clerk's adjustment row tells it was adjusted.
    db::Values values{periodDate};
    bindCompany(values, company);
    values = values + values;
    const QString scope = companyClause(company, QStringLiteral("m.CompanyCode"));
    // The clerk's adjustment rows are few beside the half's lines: each is looked up in the lines
    // (reading every line of the half for each was a tenth of a second at ten thousand employees).
    return empnumsOf(c.query(QStringLiteral("SELECT m.Empnum FROM tbpDataMonth m WHERE m.PeriodDate = ? AND m.Source = 'A'%1 "
                                            "UNION SELECT a.Empnum FROM tbpPayrollAdjustment a WHERE a.EncodedBy <> 'SYSTEM' "
                                            "AND EXISTS (SELECT 1 FROM tbpDataMonth m WHERE m.PayrollDate = a.PayrollDate AND "
                                            "m.Empnum = a.Empnum AND m.Code = a.Code AND m.PeriodDate = ?%1) ORDER BY 1")
                                 .arg(scope),
                             values, {col("Empnum")}));
}

QStringList netPayComputedAgainDiffers(ProcedureContext &c, const QString &company, const QStringList &empnums)
{
    if (empnums.isEmpty())
        return {};
    const QDate periodDate = loadProfile(c, company).currentPeriod();
    // Each employee's net pay of the half's lines, in ten-thousandths of a peso: exact on both databases.
    const QString units = amountUnitsOf(!c.db.isPostgres(), QStringLiteral("m.Amount"));
    db::Values values{periodDate};
    for (const QString &empnum : empnums)
        values << empnum;
    const QString sql =
        QStringLiteral("SELECT m.Empnum, SUM(CASE WHEN b.PayType = 'E' THEN %1 WHEN b.PayType = 'D' THEN -%1 ELSE 0 END) "
                       "FROM tbpDataMonth m JOIN tbpBuildPayroll b ON b.Code = m.Code WHERE m.PeriodDate = ? AND "
                       "m.Active = 1 AND m.Empnum IN (%2) GROUP BY m.Empnum")
            .arg(units, QStringList(empnums.size(), QStringLiteral("?")).join(QStringLiteral(", ")));
    const auto netPays = [&] {
        const Rowset r = c.query(sql, values, {col("Empnum"), col("Units", ColumnType::Integer)});
        PaidAmounts paid;
        for (int i = 0; i < r.size(); ++i)
            paid.insert(r.text(i, 0), Decimal::fromUnits(r.integer(i, 1)));
        return paid;
    };
    QStringList changed;
    refuseRecomputedNetPay(
        c, company, netPays(), netPays, [&changed](const QStringList &differ) { changed = differ; }, {}, empnums);
    return changed;
}

QString userOf(const ProcedureContext &c)
{
    return core::codeKey(c.context.userCode);
}

bool multipleCompanies(const ProcedureContext &c)
{
    return core::flagIsOne(option(c, QStringLiteral("IsMultipleCompany")));
}

QList<PeriodCollection> periodCollections(ProcedureContext &c, const QString &company, const QDate &periodDate)
{
    db::Values scope{periodDate};
    bindCompany(scope, company);
    const Rowset rows = c.query(QStringLiteral("SELECT SequenceNum, PayrollDate, Empnum, Code, Amount, Source FROM "
                                               "tbhStorePayment WHERE PeriodDate = ?%1 ORDER BY Empnum, Code, PayrollDate, "
                                               "SequenceNum")
                                    .arg(employeeClause(company, QStringLiteral("Empnum"))),
                                scope,
                                {col("SequenceNum", ColumnType::Integer), col("PayrollDate", ColumnType::Date),
                                 col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric), col("Source")});
    QList<PeriodCollection> out;
    if (rows.isEmpty())
        return out;

    // What the lines of the period deducted (or paid) per employee and code: the lines of the
    // period's collections' employees and codes, found from the collections (a line at a time
    // against every collection of the period grew with both).
    const Rowset lines = c.query(QStringLiteral("SELECT m.Empnum, m.Code, m.Amount FROM (SELECT DISTINCT Empnum, Code FROM "
                                                "tbhStorePayment WHERE PeriodDate = ?) p JOIN tbpDataMonth m ON m.Empnum = "
                                                "p.Empnum AND m.Code = p.Code WHERE m.PeriodDate = ? AND m.Active = 1%1")
                                     .arg(companyClause(company, QStringLiteral("m.CompanyCode"))),
                                 db::Values{periodDate} + scope,
                                 {col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric)});
    QHash<QString, Decimal> lineAmounts;
    for (int i = 0; i < lines.size(); ++i)
        lineAmounts[lines.text(i, 0) + QLatin1Char('|') + lines.text(i, 1)] += lines.amount(i, 2);

    // The run's collections are aligned with the lines per employee and code; a collection typed by
    // hand ('M') has no pay line and stands as it is.
    QHash<QString, QList<int>> groups;
    for (int i = 0; i < rows.size(); ++i) {
        out.append({rows.integer(i, 0), rows.date(i, 1), rows.text(i, 2), rows.text(i, 3), rows.amount(i, 4), false});
        if (rows.text(i, 5) != u"M")
            groups[rows.text(i, 2) + QLatin1Char('|') + rows.text(i, 3)].append(i);
    }
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        const Decimal lineAmount = lineAmounts.value(g.key());
        QList<Decimal> runAmounts;
        for (int i : g.value())
            runAmounts << out.at(i).amount;
        const QList<Decimal> aligned = lineAmount.isZero() ? QList<Decimal>() : payroll::alignCollections(lineAmount, runAmounts);
        for (qsizetype k = 0; k < g.value().size(); ++k) {
            PeriodCollection &p = out[g.value().at(k)];
            p.dropped = lineAmount.isZero();
            p.amount = p.dropped ? Decimal() : aligned.at(k);
        }
    }
    return out;
}

namespace {

QString companyKeyOf(const ProcedureContext &c, const QString &given, bool multiple)
{
    QString key;
    if (multiple) {
        key = core::codeKey(given);
        if (key.isEmpty())
            key = core::codeKey(c.context.companyCode);
    }
    // Never a null text: that would be bound as NULL and match no row.
    return key.isEmpty() ? QStringLiteral("") : key;
}

} // namespace

QString companyKey(const ProcedureContext &c, const QString &given)
{
    return companyKeyOf(c, given, multipleCompanies(c));
}

QString companyOf(const ProcedureContext &c)
{
    return companyKey(c, c.company());
}

QString companyOf(const ProcedureContext &c, bool multiple)
{
    return companyKeyOf(c, c.company(), multiple);
}

} // namespace database::period
