// The retro run: initialise (check the settings, clear the retro output of the retro date, read
// the inputs of every employee once), one call per employee (compute and write his retro), and the
// finalise (totals, the warning when the half was processed before the retro).

#include "core/dates.h"
#include "core/flags.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "database/payroll/retro.h"
#include "database/procedures/connectioncache.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/period_support.h"
#include "database/procedures/resultcolumns.h"
#include "database/procedures/subsystems.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/signature.h"

#include <memory>

namespace database::payrollretro {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::ProcedureContext;
using db::Rowset;

namespace {

const QString kMalvery = QStringLiteral("Malvery");
const QString kSettingsText = QStringLiteral("Please check your RETRO settings on the COMPANY SETUP before proceeding.");

// What the retro reads of an employee besides his lines.
struct RetroEmployeeRow {
    payroll::RetroEmployee rates;
    QString departmentCode, sectionCode, reportGroupCode, companyCode;
    bool isCash = false;
};

// Rows of the retro to write: its details, its RETRO lines and its CBA rows.
struct RetroRows {
    QList<db::Values> details, lines, cba;
};

// The inputs of the retro of one retro date, read once by the initialise.
struct RetroCache {
    QString company;
    bool multipleCompanies = false;
    QDate apply;
    bool madeByInitialise = false;
    // The transaction of the run's initialise (0 outside a run).
    quint64 transaction = 0;
    QSet<QString> processed;
    payroll::RetroSettings settings;
    payroll::CodeCatalogue codes;
    QSet<QString> retroCodes;
    QString retroCode, cbaCode;
    QHash<QString, RetroEmployeeRow> employees;
    QHash<QString, QList<payroll::RetroLine>> lines;
    // The run's rows not yet written (written together by the finalise, or by the commit): one statement
    // of many rows where each employee's were round trips of their own on a server.
    RetroRows pending;
    // The employees whose lines wait to be recorded, and those whose figure was computed.
    QStringList recorded, computed;
};

ConnectionCache<RetroCache> &caches()
{
    static ConnectionCache<RetroCache> c;
    return c;
}

std::shared_ptr<RetroCache> cacheOf(const db::Db &db)
{
    return caches().of(db);
}

void setCache(const db::Db &db, std::shared_ptr<RetroCache> cache)
{
    caches().set(db, std::move(cache));
}

// The company profile's retro settings; nullopt when they cannot be used for `apply`.
payroll::RetroSettings retroSettings(ProcedureContext &c, const QString &code)
{
    const Rowset r = c.query(QStringLiteral("SELECT RetroStart, RetroEnd, RetroApply, RetroCount, RetroAsWhole, RetroMonthly, "
                                            "RetroDaily, YearDays FROM tbcCompanySetup WHERE Code = ?"),
                             {code},
                             {col("RetroStart", ColumnType::Date), col("RetroEnd", ColumnType::Date),
                              col("RetroApply", ColumnType::Date), col("RetroCount"),
                              col("RetroAsWhole", ColumnType::Integer), num("RetroMonthly"), num("RetroDaily"),
                              num("YearDays")});
    payroll::RetroSettings s;
    if (r.isEmpty())
        return s;
    s.start = r.date(0, 0);
    s.end = r.date(0, 1);
    s.apply = r.date(0, 2);
    s.count = static_cast<int>(core::leadingNumber(r.text(0, 3)).rounded(0).units() / Decimal::Unit);
    s.asWhole = r.integer(0, 4) == 1;
    s.monthlyCba = r.amount(0, 5);
    s.dailyCba = r.amount(0, 6);
    const int yearDays = static_cast<int>(r.amount(0, 7).rounded(0).units() / Decimal::Unit);
    if (yearDays > 0)
        s.yearDays = yearDays;
    return s;
}

// Reads what the retro of `apply` needs for the company's employees (or one employee).
std::shared_ptr<RetroCache> loadCache(ProcedureContext &c, const QString &company, const period::Profile &profile,
                                      const QDate &apply, const QString &oneEmployee)
{
    auto cache = std::make_shared<RetroCache>();
    cache->company = company;
    cache->multipleCompanies = period::multipleCompanies(c);
    cache->apply = apply;
    cache->settings = retroSettings(c, profile.code);
    cache->settings.apply = apply;
    cache->codes = period::loadCodeCatalogue(c);
    cache->retroCode = cache->codes.codesOf(QStringLiteral("RETRO")).value(0);
    cache->cbaCode = cache->codes.codesOf(QStringLiteral("RETRO_CBA")).value(0);
    const Rowset marked = c.query(QStringLiteral("SELECT Code FROM tbpBuildPayroll WHERE InRetroComputation = '1'"), {},
                                  {col("Code")});
    for (int i = 0; i < marked.size(); ++i)
        cache->retroCodes.insert(marked.text(i, 0));

    db::Values scope;
    QString where;
    if (!oneEmployee.isEmpty()) {
        where = QStringLiteral(" AND Empnum = ?");
        scope << oneEmployee;
    } else if (!company.isEmpty()) {
        where = QStringLiteral(" AND CompanyCode = ?");
        scope << company;
    }
    const Rowset emp = c.query(QStringLiteral("SELECT Empnum, PrevRate, NextRate, EffectivityDate, SalarySchemeCode, YearDays, "
                                              "DepartmentCode, SectionCode, ReportGroupCode, CompanyCode, IsCash FROM "
                                              "tbcMaster WHERE 1 = 1%1")
                                   .arg(where),
                               scope,
                               {col("Empnum"), num("PrevRate"), num("NextRate"), col("EffectivityDate", ColumnType::Date),
                                col("SalarySchemeCode"), col("YearDays", ColumnType::Integer), col("DepartmentCode"),
                                col("SectionCode"), col("ReportGroupCode"), col("CompanyCode"),
                                col("IsCash", ColumnType::Integer)});
    QStringList empnums;
    for (int i = 0; i < emp.size(); ++i) {
        RetroEmployeeRow row;
        row.rates.prevRate = emp.amount(i, 1);
        row.rates.nextRate = emp.amount(i, 2);
        row.rates.effectivity = emp.date(i, 3);
        row.rates.dailyPaid = emp.text(i, 4) == u"D";
        // The run's year days: his own, else the company's of his report group.
        row.rates.yearDays = core::EffectiveYearDays(emp.text(i, 5), emp.text(i, 8), profile.yearDays.toPlainText(),
                                                     profile.yearDays2.toPlainText());
        row.departmentCode = emp.text(i, 6);
        row.sectionCode = emp.text(i, 7);
        row.reportGroupCode = emp.text(i, 8);
        row.companyCode = emp.text(i, 9);
        row.isCash = emp.integer(i, 10) == 1;
        cache->employees.insert(emp.text(i, 0), row);
        empnums << emp.text(i, 0);
    }
    std::sort(empnums.begin(), empnums.end());
    const payroll::RetroSettings &s = cache->settings;
    if (empnums.isEmpty() || !s.start.isValid() || !s.end.isValid())
        return cache;

    // The days of the BASIC lines of the span, for the CBA retro by attendance, and the rate the
    // period was paid at: the month line of a period where there is one, else the year line.
    const QStringList basicCodes = cache->codes.codesOf(payroll::roles::Basic);
    QHash<QString, QHash<QDate, Decimal>> basicDays;
    QHash<QString, QHash<QDate, Decimal>> basicRates;
    const QDate spanFrom = payroll::previousHalfDate(s.start);
    std::optional<period::PlannedForTheirValues> planned(std::in_place, c);
    for (const char *table : {"tbpDataYear", "tbpDataMonth"}) {
        db::Values v{spanFrom, s.end};
        QString codes;
        for (const QString &b : basicCodes) {
            codes += codes.isEmpty() ? QStringLiteral("?") : QStringLiteral(", ?");
            v << b;
        }
        if (codes.isEmpty())
            break;
        v << scope;
        const Rowset r = c.query(QStringLiteral("SELECT Empnum, PeriodDate, SUM(Days), MAX(Rate) FROM %1 WHERE Active = 1 AND PeriodDate "
                                                "> ? AND PeriodDate <= ? AND Code IN (%2)%3 GROUP BY Empnum, PeriodDate")
                                     .arg(QLatin1String(table), codes,
                                          oneEmployee.isEmpty() && !company.isEmpty()
                                              ? QStringLiteral(" AND Empnum IN (SELECT Empnum FROM tbcMaster WHERE "
                                                               "CompanyCode = ?)")
                                              : where),
                                 v, {col("Empnum"), col("PeriodDate", ColumnType::Date), num("Days"), num("Rate")});
        for (int i = 0; i < r.size(); ++i) {
            basicDays[r.text(i, 0)][r.date(i, 1)] = r.amount(i, 2);
            basicRates[r.text(i, 0)][r.date(i, 1)] = r.amount(i, 3);
        }
    }
    planned.reset();

    // The earned lines of the span, of the codes the retro reads: read by the span's periods and by
    // those codes, all employees at once (the whole year of every line, read a slice of employees at
    // a time, cost more than the employees' count; the year from January, most of a year's run).
    const QSet<QDate> accumulated = period::accumulatedPeriods(c, company);
    period::EarnedRead read;
    read.after = spanFrom;
    read.before = s.end.addDays(1);
    read.codes = payroll::retroLineCodes(cache->codes, cache->retroCodes);
    for (int year = spanFrom.year(); year <= s.end.year(); ++year)
        period::forEachEarnedYear(c, empnums, year, profile.currentPeriod(), accumulated,
                                  [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                                      QList<payroll::RetroLine> &out = cache->lines[empnum];
                                      for (const payroll::EarnedLine &l : lines) {
                                          if (l.periodDate <= spanFrom || l.periodDate > s.end)
                                              continue;
                                          const bool basic = basicCodes.contains(l.code);
                                          out << payroll::RetroLine{l.periodDate, l.code, l.amount, Decimal(), Decimal()};
                                          if (basic) {
                                              out.last().rate = basicRates[empnum].value(l.periodDate);
                                              // The days once per period, on the first BASIC line.
                                              Decimal &days = basicDays[empnum][l.periodDate];
                                              out.last().days = days;
                                              days = Decimal();
                                          }
                                      }
                                  },
                                  read);
    return cache;
}

// What the retro writes that the payroll pays, as the record of pay changes keeps it: the RETRO
// lines of the half (as the run's inputs record the half's lines). The CBA rows are a special
// payroll of their own, which the run of the half does not read; their triggers record them for
// the 13th month, which counts them among the other benefits.
const QString kRetroLinesWhere = QStringLiteral("PeriodDate = ? AND Source = 'T'");
const QString kRetroCbaWhere = QStringLiteral("PayrollDate = ? AND Source = 'C' AND Code IN (SELECT Code FROM "
                                              "tbcPayCodeRole WHERE Role = 'RETRO_CBA')");

// Records the retro's pay rows of the date (of one employee, or of the company) counted `sign`.
void recordRetroRows(ProcedureContext &c, const QString &scope, const db::Values &values, int sign)
{
    period::recordPayInputRows(c, QStringLiteral("tbpDataMonth"), kRetroLinesWhere + scope, values, sign);
}

// Deletes the retro output of the retro date: the details, the RETRO lines and the CBA rows (of
// one employee, or of the company).
void clearRetroOutput(ProcedureContext &c, const QString &company, const QDate &apply, const QString &empnum)
{
    db::Values v{apply};
    QString scope;
    if (!empnum.isEmpty()) {
        scope = QStringLiteral(" AND Empnum = ?");
        v << empnum;
    } else {
        scope = period::employeeClause(company, QStringLiteral("Empnum"));
        period::bindCompany(v, company);
    }
    recordRetroRows(c, scope, v, -1);
    c.execute(QStringLiteral("DELETE FROM tbpRetroDetail WHERE RetroApply = ?%1").arg(scope), v);
    c.execute(QStringLiteral("DELETE FROM tbpDataMonth WHERE %1%2").arg(kRetroLinesWhere, scope), v);
    c.execute(QStringLiteral("DELETE FROM tbpSpecialPayroll WHERE %1%2").arg(kRetroCbaWhere, scope), v);
}

// The statements of the retro's rows: a row's placeholders and the statement up to them.
const QString kDetailInsert = QStringLiteral("INSERT INTO tbpRetroDetail (Empnum, RetroApply, Kind, PeriodDate, Code, OldRate, "
                                             "NewRate, OldAmount, NewAmount, Difference, ProcessedBy) VALUES ");
const QString kDetailRow = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kLineInsert = QStringLiteral("INSERT INTO tbpDataMonth (Empnum, PayrollDate, PeriodDate, Code, DepartmentCode, "
                                           "SectionCode, Amount, Adjustment, Active, Days, Hours, Minutes, Rate, Half, "
                                           "Source, IsCash, ReportGroupCode, CompanyCode, EncodedBy) VALUES ");
const QString kLineRow = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, 0, 1, 0, 0, 0, 0, ?, 'T', ?, ?, ?, ?)");
const QString kCbaInsert =
    QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, BasisAmount, NetAmount, "
                   "EncodedBy) VALUES ");
const QString kCbaRow = QStringLiteral("(?, ?, ?, ?, 'C', 0, ?, ?)");

// Writes the rows of the run's calls not yet written, and records what they read and wrote.
void writeRetroRun(ProcedureContext &c, RetroCache &cache)
{
    const auto write = [&](const QString &head, const QString &row, const QList<db::Values> &rows) {
        if (rows.isEmpty())
            return;
        db::BatchInsert batch(head, row, static_cast<int>(rows.front().size()), 200);
        for (const db::Values &values : rows)
            batch.add(values);
        batch.flush(c.db);
    };
    write(kDetailInsert, kDetailRow, cache.pending.details);
    write(kLineInsert, kLineRow, cache.pending.lines);
    write(kCbaInsert, kCbaRow, cache.pending.cba);
    cache.pending = {};
    // The lines just written, recorded as the pay inputs they are, a few hundred employees a statement.
    const QStringList recorded = std::exchange(cache.recorded, {});
    for (qsizetype at = 0; at < recorded.size(); at += 200) {
        const QStringList some = recorded.mid(at, 200);
        db::Values values{cache.apply};
        for (const QString &empnum : some)
            values << empnum;
        QStringList marks;
        marks.fill(QStringLiteral("?"), some.size());
        recordRetroRows(c, QStringLiteral(" AND Empnum IN (%1)").arg(marks.join(QStringLiteral(", "))), values, 1);
    }
    period::computedPayWrittenInRun(c, payroll::roles::RetroCba, std::exchange(cache.computed, {}));
}

// The run's cache of this transaction on this connection, or nullptr.
std::shared_ptr<RetroCache> runCacheOf(const db::Db &db)
{
    std::shared_ptr<RetroCache> cache = cacheOf(db);
    if (!cache || !cache->madeByInitialise || cache->transaction == 0 || cache->transaction != db.transactionSerial())
        return nullptr;
    return cache;
}

// sp_ProcessRetro_Initialize (RetroApply)
Rowset initialize(ProcedureContext &c)
{
    const QString company = period::companyOf(c);
    const period::Profile p = period::loadLockedProfile(c, company);
    const QDate apply = period::dateArgument(c, 0);
    const payroll::RetroSettings s = retroSettings(c, p.code);
    if (!apply.isValid() || apply != p.currentPeriod() || !s.start.isValid() || !s.end.isValid() || s.start > s.end
        || s.end >= apply)
        c.refuse(kSettingsText, kMalvery);
    if (p.activeHalfAccumulated())
        c.refuse(QStringLiteral("WARNING! Data is already accumulated. You are no longer allowed to make changes."), kMalvery);
    period::refuseIfYearClosed(c, company, apply.year(), kMalvery);
    period::refuseIfLocked(c, company, period::kPeriodLocks, QStringLiteral("Quorvel"));

    setCache(c.db, nullptr);
    clearRetroOutput(c, company, apply, QString());
    // Everyone's CBA retro is computed again or is no more.
    period::clearComputedPayOutOfDate(c, payroll::roles::RetroCba, company, p.currentPeriod());
    auto cache = loadCache(c, company, p, apply, QString());
    cache->madeByInitialise = true;
    cache->transaction = c.db.transactionSerial();
    setCache(c.db, cache);
    // A run committed without its finalise still writes what its calls computed.
    c.db.checkBeforeCommit(QStringLiteral("retro run"), [](db::Db &db) {
        if (const std::shared_ptr<RetroCache> run = runCacheOf(db)) {
            static const db::Signature signature{QStringLiteral("sp_ProcessRetro_Finalize"), {}, {},
                                                 QStringLiteral("payroll_run")};
            const QVariantList none;
            ProcedureContext w{db, signature, none, db.context()};
            writeRetroRun(w, *run);
        }
    });
    return {};
}

// sp_ProcessRetro (EmpNum, RetroApply)
Rowset processRetro(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    const QDate apply = period::dateArgument(c, 1);
    if (!apply.isValid())
        period::refuseInvalidDate(c, 1, kMalvery);
    std::shared_ptr<RetroCache> cache = cacheOf(c.db);
    // Within the run its initialise read whether the site has several companies.
    const QString company = cache && cache->madeByInitialise && cache->transaction == c.db.transactionSerial()
                                ? period::companyOf(c, cache->multipleCompanies)
                                : period::companyOf(c);
    if (!cache || cache->apply != apply || !cache->employees.contains(empnum)
        || (cache->madeByInitialise && cache->transaction != c.db.transactionSerial())) {
        const period::Profile p = period::loadProfile(c, company);
        cache = loadCache(c, company, p, apply, empnum);
    }
    // Within the run the initialise cleared the company's retro and its marks of it: an employee's rows
    // wait to be written with the others'. An employee done again, or a call outside a run, clears his
    // own first and writes at once (the run's rows waiting are written before).
    const bool batched = cache->madeByInitialise && !cache->processed.contains(empnum);
    if (!batched) {
        if (cache->madeByInitialise)
            writeRetroRun(c, *cache);
        clearRetroOutput(c, company, apply, empnum);
        // His CBA retro now follows what it reads.
        period::computedPayWritten(c, payroll::roles::RetroCba, empnum);
    } else {
        cache->computed << empnum;
    }
    cache->processed.insert(empnum);
    const auto found = cache->employees.constFind(empnum);
    if (found == cache->employees.constEnd())
        return {};
    const RetroEmployeeRow &e = *found;
    const payroll::RetroResult result =
        payroll::computeRetro(e.rates, cache->settings, cache->lines.value(empnum), cache->codes, cache->retroCodes);
    const QString user = period::userOf(c);
    RetroRows rows;
    for (const payroll::RetroDetail &d : result.details)
        rows.details.append({empnum, apply, QString(d.kind), d.periodDate, d.code, d.oldRate, d.newRate, d.oldAmount,
                             d.newAmount, d.difference, user});
    if (!result.rateTotal.isZero()) {
        if (cache->retroCode.isEmpty())
            throw db::DbError(QStringLiteral("%1: the build file has no code of the role RETRO.").arg(empnum).toStdString());
        rows.lines.append({empnum, apply, apply, cache->retroCode, e.departmentCode, e.sectionCode, result.rateTotal,
                           apply.day() == 15 ? QStringLiteral("F") : QStringLiteral("S"), e.isCash ? 1 : 0,
                           e.reportGroupCode, e.companyCode, user});
    }
    if (!result.cbaTotal.isZero()) {
        if (cache->cbaCode.isEmpty())
            throw db::DbError(
                QStringLiteral("%1: the build file has no code of the role RETRO_CBA.").arg(empnum).toStdString());
        rows.cba.append({cache->cbaCode, apply, empnum, result.cbaTotal, result.cbaTotal, user});
    }
    const bool written = !result.rateTotal.isZero() || !result.cbaTotal.isZero();
    if (batched) {
        cache->pending.details += rows.details;
        cache->pending.lines += rows.lines;
        cache->pending.cba += rows.cba;
        if (written)
            cache->recorded << empnum;
        return {};
    }
    RetroCache one;
    one.apply = apply;
    one.pending = std::move(rows);
    if (written)
        one.recorded << empnum;
    writeRetroRun(c, one);
    return {};
}

// sp_ProcessRetro_Finalize (PayrollDate: the active half's date)
Rowset finalize(ProcedureContext &c)
{
    if (const std::shared_ptr<RetroCache> run = runCacheOf(c.db))
        writeRetroRun(c, *run);
    setCache(c.db, nullptr);
    const QString company = period::companyOf(c);
    const period::Profile p = period::loadProfile(c, company);
    const QDate d = period::dateArgument(c, 0);
    if (!d.isValid())
        period::refuseInvalidDate(c, 0, kMalvery);
    const QDate apply = p.currentPeriod();
    db::Values v{apply};
    period::bindCompany(v, company);
    const QString scope = period::employeeClause(company, QStringLiteral("Empnum"));
    const Rowset employees = c.query(QStringLiteral("SELECT COUNT(DISTINCT Empnum) FROM tbpRetroDetail WHERE RetroApply = ?%1")
                                         .arg(scope),
                                     v, {col("n", ColumnType::Integer)});
    const Rowset rate = c.query(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbpDataMonth WHERE PeriodDate = ? AND "
                                               "Source = 'T'%1")
                                    .arg(scope),
                                v, {num("Amount")});
    const Rowset cba = c.query(QStringLiteral("SELECT COALESCE(SUM(Amount), 0) FROM tbpSpecialPayroll WHERE PayrollDate = ? "
                                              "AND Source = 'C' AND Code IN (SELECT Code FROM tbcPayCodeRole WHERE Role = "
                                              "'RETRO_CBA')%1")
                                   .arg(scope),
                               v, {num("Amount")});
    const bool processed = p.sameHalf ? p.dataProcess == 1
                                      : (p.firstHalf ? p.dataProcess == 1 : p.dataProcess2 == 1);
    // The half pays the retro's rate lines, not its CBA rows (a special payroll of their own): a run
    // of the half processed before differs only where this retro changed its lines, as they stand
    // once the lines written back as they were cancel out.
    const bool halfChanged =
        processed
        && !c.query(QStringLiteral("SELECT 1 FROM tbhPayInputChange WHERE TableName = 'tbpDataMonth' GROUP BY Empnum, "
                                   "PayrollDate, Scope, TableName, Image, RunReads, UntilDate, PayScheme HAVING SUM(Sign) <> 0 LIMIT 1"),
                     {}, {col("x", ColumnType::Integer)})
                .isEmpty();
    const QString warning =
        halfChanged ? QStringLiteral("The payroll of %1 was processed before the retro; process it again to withhold tax "
                                     "on the retro pay.")
                          .arg(core::formatDate(d))
                    : QString();
    period::analyseMonthLinesIfOutOfDate(c);
    // The record of the run names the company and the date: the files' fresh computation reads it
    // to tell a company's run that paid nobody from no run at all.
    period::audit(c, c.signature.name, QStringLiteral("Company=%1;PayrollDate=%2").arg(company, apply.toString(Qt::ISODate)),
                  QStringLiteral("employees %1, rate retro %2, CBA retro %3")
                      .arg(employees.integer(0, 0))
                      .arg(rate.amount(0, 0).toString(2), cba.amount(0, 0).toString(2)));
    Rowset result = c.result();
    result.appendRow({employees.integer(0, 0), QVariant::fromValue(rate.amount(0, 0)), QVariant::fromValue(cba.amount(0, 0)),
                      warning});
    return result;
}

} // namespace

void registerProcedures(db::Registry &registry)
{
    using namespace db;
    const QString owner = QStringLiteral("payroll_run");
    registry.addProcedure({QStringLiteral("sp_ProcessRetro_Initialize"), {T(QStringLiteral("RetroApply"))}, {}, owner},
                          initialize);
    registry.addProcedure({QStringLiteral("sp_ProcessRetro"),
                           {K(QStringLiteral("EmpNum")), T(QStringLiteral("RetroApply"))},
                           {},
                           owner},
                          processRetro);
    // Called once per employee inside the run's one transaction, which any failure rolls back whole.
    registry.joinCallerTransaction(QStringLiteral("sp_ProcessRetro"));
    registry.addProcedure({QStringLiteral("sp_ProcessRetro_Finalize"),
                           {T(QStringLiteral("PayrollDate"))},
                           {col(QStringLiteral("Employees"), ColumnType::Integer),
                            col(QStringLiteral("TotalRate"), ColumnType::Numeric),
                            col(QStringLiteral("TotalCBA"), ColumnType::Numeric), col(QStringLiteral("Warning"))},
                           owner},
                          finalize);
}

} // namespace database::payrollretro

namespace database {
void registerPayrollRetroProcedures(db::Registry &registry)
{
    payrollretro::registerProcedures(registry);
}
} // namespace database
