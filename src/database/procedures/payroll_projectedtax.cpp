// The projected tax: the settings row, and the run (initialise: read the year of every employee
// once; one call per employee: the tax still due spread over the periods left; finalise).

#include "core/dates.h"
#include "core/flags.h"
#include "core/timekeepingformulas.h"
#include "database/payroll/employeehalf.h"
#include "database/payroll/periodcalendar.h"
#include "database/payroll/projectedtax.h"
#include "database/payroll/thirteenthmonth.h"
#include "database/procedures/payroll_run.h"
#include "database/procedures/connectioncache.h"
#include "database/procedures/period_support.h"
#include "database/procedures/resultcolumns.h"
#include "database/procedures/subsystems.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"
#include "platform/db/registry.h"
#include "platform/db/signature.h"

#include <memory>

namespace database::projectedtax {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::ProcedureContext;
using db::Rowset;

namespace {

const QString kTitle = QStringLiteral("Projected Tax");

// The inputs of one projection date, read once by the initialise.
struct TaxCache {
    // The company whose data was loaded. Taken from the caller's context, it also restricts the
    // queries when the cache is filled for everyone.
    QString company;
    QDate date;
    // Set only by taxInitialize. taxProcess reuses a cache only when this is true and the dates
    // agree; otherwise it loads one for the single employee it is called for.
    bool madeByInitialise = false;
    payroll::ProjectedTaxSettings settings;
    payroll::RuleTables rules;
    // Codes marked InProjectedTax in tbpBuildPayroll. The marks are read without a company
    // condition, so one set serves every employee of the run.
    QSet<QString> projectedCodes;
    Decimal bonusMultiplier = Decimal::fromInt(1);
    // Keyed by employee number, and holds only lines dated before the cache date. An employee
    // without an entry is taken as having no earlier lines.
    QHash<QString, QList<payroll::EarnedLine>> lines;
    QHash<QString, payroll::AnnualTaxItems> adjustments;
    QHash<QString, Decimal> projected13th;
    Decimal dayHours2; // the company's hours of a day of report group "P"
};

// A function-local static, built at first use, so cacheOf and setCache work on the same holder for
// the whole process.
ConnectionCache<TaxCache> &caches()
{
    static ConnectionCache<TaxCache> c;
    return c;
}

// The returned shared pointer keeps the cache alive for the caller even if setCache replaces it
// meanwhile. It can be null, which taxProcess tests before use.
std::shared_ptr<TaxCache> cacheOf(const db::Db &db)
{
    return caches().of(db);
}

void setCache(const db::Db &db, std::shared_ptr<TaxCache> cache)
{
    caches().set(db, std::move(cache));
}

// The order matters: readSettings selects in this order, settingsGet builds its rows in it, and
// both settingsGet and loadCache read the fields by index 0 to 4.
const QList<db::Column> &settingsColumns()
{
    static const QList<db::Column> columns{num("PeriodsLeft_Monthly"), num("PeriodsLeft_Semi"),
                                           col("Payrolldate", ColumnType::Date), col("ReportGroup"), col("CurrentHalf")};
    return columns;
}

// The settings are the company's own row (company key as every per-company row: '' on a site of
// one company), since each company projects from its own payroll period.
Rowset readSettings(ProcedureContext &c, const QString &company)
{
    // The save conflicts on CompanyCode, so a company has at most one row here; an empty result
    // means nothing has been saved yet.
    return c.query(QStringLiteral("SELECT PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, ReportGroup, CurrentHalf FROM "
                                  "tbpProjectedTaxSettings WHERE CompanyCode = ?"),
                   {company}, settingsColumns());
}

// PAYROLL_ProjectedTax_Settings_Get (SettingsKey): the company's row (the key the window passes
// names no row); when it is missing, the rest of the year from the company's current period, payroll
// group R. A row saved for an earlier payroll date, or for another year, gives the rest of the year
// from the current one instead (its payroll group kept). It only reads: the clerk checks the
// settings and Proceed saves them.
Rowset settingsGet(ProcedureContext &c)
{
    const QString company = period::companyOf(c);
    const Rowset r = readSettings(c, company);
    const period::Profile p = period::loadProfile(c, company);
    // The company's current period is the reference for both the months and halves left and the
    // test of whether a saved row is still usable.
    const QDate dc = p.currentPeriod();
    const payroll::RemainingYear rest = payroll::remainingYear(dc);
    const QString half = p.firstHalf ? QStringLiteral("1") : QStringLiteral("2");
    Rowset out = c.result();
    if (r.isEmpty()) {
        out.appendRow({QVariant::fromValue(Decimal::fromInt(rest.months)), QVariant::fromValue(Decimal::fromInt(rest.halves)),
                       dc, QStringLiteral("R"), half});
        return out;
    }
    for (int i = 0; i < r.size(); ++i) {
        // With a current period of 15 July 2024, a row saved for 30 June 2024 is older and one for
        // 15 January 2025 is of another year, so both are replaced; one for 31 July 2024 is
        // returned as saved. When the current period itself is invalid, the saved row is returned
        // unchanged.
        const QDate stored = r.date(i, 2);
        if (dc.isValid() && (!stored.isValid() || stored < dc || stored.year() != dc.year()))
            out.appendRow({QVariant::fromValue(Decimal::fromInt(rest.months)),
                           QVariant::fromValue(Decimal::fromInt(rest.halves)), dc, r.text(i, 3), half});
        else
            out.appendRow({QVariant::fromValue(r.amount(i, 0)), QVariant::fromValue(r.amount(i, 1)), r.value(i, 2),
                           r.text(i, 3), r.text(i, 4)});
    }
    return out;
}

// PAYROLL_ProjectedTax_Settings_Save (SettingsKey, months, periods, date, group, half): the
// company's row.
Rowset settingsSave(ProcedureContext &c)
{
    // Argument 0 is the settings key, so the values start at index 1. Both ranges include their
    // ends: 0 and 12 months pass, as do 0 and 24 periods.
    const Decimal months = c.amount(1);
    const Decimal periods = c.amount(2);
    if (months < Decimal() || months > Decimal::fromInt(12) || periods < Decimal() || periods > Decimal::fromInt(24))
        c.refuse(QStringLiteral("Invalid remaining months or periods."), kTitle);
    const QDate date = period::dateArgument(c, 3);
    if (!date.isValid())
        c.refuse(QStringLiteral("Payroll Date is not a valid date."), kTitle);
    // Anything other than "1" after trimming is stored as the second half: " 1 " gives "1", while
    // an empty text or "F" gives "2". loadCache compares with exactly "1" later.
    const QString half = c.text(5).trimmed() == u"1" ? QStringLiteral("1") : QStringLiteral("2");
    // One statement inserts the first row of a company or overwrites the existing one. UpdatedAt
    // comes from the database clock, so seven values are bound for eight columns, in the order of
    // the column list.
    c.execute(QStringLiteral("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, "
                             "Payrolldate, ReportGroup, CurrentHalf, UpdatedBy, UpdatedAt) VALUES (?, ?, ?, ?, ?, ?, ?, "
                             "CURRENT_TIMESTAMP) ON CONFLICT (CompanyCode) DO UPDATE SET PeriodsLeft_Monthly = "
                             "excluded.PeriodsLeft_Monthly, PeriodsLeft_Semi = excluded.PeriodsLeft_Semi, Payrolldate = "
                             "excluded.Payrolldate, ReportGroup = excluded.ReportGroup, CurrentHalf = excluded.CurrentHalf, "
                             "UpdatedBy = excluded.UpdatedBy, UpdatedAt = excluded.UpdatedAt"),
              {period::companyOf(c), months, periods, date, c.text(4).trimmed().toUpper(), half, period::userOf(c)});
    return {};
}

// Reads the year before `date` of the company's employees (or of one employee).
std::shared_ptr<TaxCache> loadCache(ProcedureContext &c, const QString &company, const QDate &date,
                                    const QString &oneEmployee)
{
    // An empty oneEmployee means the whole company. The new cache is only returned, not stored for
    // the connection; taxInitialize does that itself.
    auto cache = std::make_shared<TaxCache>();
    cache->company = company;
    cache->date = date;
    const period::Profile p = period::loadProfile(c, company);
    const Rowset s = readSettings(c, company);
    // The saved row is used as it stands; the fresh figures settingsGet offers for an outdated row
    // are not worked out again here, so they count only once they have been saved. Without a row
    // the settings keep their defaults.
    if (!s.isEmpty()) {
        cache->settings.periodsLeftMonthly = s.amount(0, 0);
        cache->settings.periodsLeftSemi = s.amount(0, 1);
        cache->settings.currentHalfFirst = s.text(0, 4) == u"1";
    }
    cache->rules = payrollrun::loadRunRules(c.db, date);
    // When no multiplier can be derived from the profile's bonus months, 1 is used.
    cache->bonusMultiplier = payroll::bonusMultiplier(p.bonusMonths).value_or(Decimal::fromInt(1));
    cache->dayHours2 = p.dayHours2;
    const Rowset marked = c.query(QStringLiteral("SELECT Code FROM tbpBuildPayroll WHERE InProjectedTax = 1"), {},
                                  {col("Code")});
    for (int i = 0; i < marked.size(); ++i)
        cache->projectedCodes.insert(marked.text(i, 0));

    // The condition text and its bound values are built together and must stay in step. Both are
    // appended after the year in the two queries below, because the placeholders are filled by
    // position.
    db::Values scope;
    QString where;
    if (!oneEmployee.isEmpty()) {
        where = QStringLiteral(" AND Empnum = ?");
        scope << oneEmployee;
    } else {
        where = period::employeeClause(company, QStringLiteral("Empnum"));
        period::bindCompany(scope, company);
    }
    const int year = date.year();
    QStringList empnums;
    if (!oneEmployee.isEmpty())
        empnums << oneEmployee;
    else
        empnums = period::employeesWithLinesInYear(c, company, year);
    // The strict comparison in the callback leaves out lines of the payroll date itself. For 15
    // July, a line of 30 June is kept and one of 15 July is dropped, so running a period again
    // does not count that period's own lines as earlier earnings.
    period::forEachEarnedYear(c, empnums, year, p.currentPeriod(), period::accumulatedPeriods(c, company),
                              [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                                  QList<payroll::EarnedLine> before;
                                  for (const payroll::EarnedLine &l : lines)
                                      if (l.periodDate < date)
                                          before << l;
                                  cache->lines.insert(empnum, before);
                              });
    {
        // Names and types are built in the same loop, so item k is always result column k + 1,
        // with the employee number in column 0. A new tax item then needs no change here.
        QStringList columns;
        QList<db::Column> types{col("Empnum")};
        for (const char *name : payroll::AnnualTaxItems::columnNames()) {
            columns << QString::fromLatin1(name);
            types << num(name);
        }
        db::Values v{year};
        v << scope;
        const Rowset r = c.query(QStringLiteral("SELECT Empnum, %1 FROM tbpAnnualTax WHERE TaxYear = ? AND Kind = 3%2")
                                     .arg(columns.join(QStringLiteral(", ")), where),
                                 v, types);
        for (int i = 0; i < r.size(); ++i) {
            payroll::AnnualTaxItems items;
            for (int k = 0; k < payroll::AnnualTaxItems::Count; ++k)
                items[k] = r.amount(i, k + 1);
            // Keyed by employee, so a further row for the same employee would replace the earlier
            // one, not add to it.
            cache->adjustments.insert(r.text(i, 0), items);
        }
    }
    {
        db::Values v{year};
        v << scope;
        // The latest projection of the year: the whole year's row, else the latest half's.
        const Rowset r = c.query(QStringLiteral("SELECT Empnum, ProjectedAmount, Half FROM tbpProjected13thMonth WHERE PayYear "
                                                "= ?%1 ORDER BY Empnum, ComputedAt")
                                     .arg(where),
                                 v, {col("Empnum"), num("ProjectedAmount"), col("Half")});
        // Rows arrive oldest first within an employee and insert replaces the value, so the one
        // computed last remains: 1,000.00 followed by 1,200.00 leaves 1,200.00. Dropping the ORDER
        // BY would make the outcome depend on the order the database returns.
        for (int i = 0; i < r.size(); ++i)
            cache->projected13th.insert(r.text(i, 0), r.amount(i, 1));
    }
    return cache;
}

// sp_ProcessPayrollData_Tax_Initialize (PayrollDate)
Rowset taxInitialize(ProcedureContext &c)
{
    const QString company = period::companyOf(c);
    const QDate date = period::dateArgument(c, 0);
    if (!date.isValid())
        period::refuseInvalidDate(c, 0, kTitle);
    // The profile is read under the lock before the checks, so the data entry mark tested below is
    // the one in force for this run.
    const period::Profile p = period::loadLockedProfile(c, company);
    period::refuseIfLocked(c, company, period::kPeriodLocks, QStringLiteral("Quorvel"));
    // The active half's entry as stored under the lock (a monthly period: the first half's).
    if ((p.sameHalf || p.firstHalf ? p.dataEntry : p.dataEntry2) != 1)
        c.refuse(QStringLiteral("WARNING! Please Enter your Data before proceeding."), QStringLiteral("Malvery"));
    // The old cache goes before the delete and the load. If either fails, the connection is not
    // left with figures of an earlier run, and taxProcess would read what it needs by itself.
    setCache(c.db, nullptr);
    // Removes the company's rows for this date first, so employees who no longer take part leave
    // nothing behind to be counted by taxFinalize.
    db::Values v{date};
    period::bindCompany(v, company);
    c.execute(QStringLiteral("DELETE FROM tbpProjectedTax WHERE Payrolldate = ?%1")
                  .arg(period::employeeClause(company, QStringLiteral("Empnum"))),
              v);
    auto cache = loadCache(c, company, date, QString());
    // Without this mark taxProcess would ignore the company-wide cache and query the year again
    // for every employee.
    cache->madeByInitialise = true;
    setCache(c.db, cache);
    return {};
}

// sp_ProcessPayrollData_Tax (the first 54 arguments of the regular run's call)
Rowset taxProcess(ProcedureContext &c)
{
    // Arguments are read by position in the regular run's signature, from which this procedure's
    // list is cut. Moving an argument there changes what these indexes mean.
    const QString empnum = c.text(0);
    const QDate date = period::dateArgument(c, 45);
    if (!date.isValid())
        period::refuseInvalidDate(c, 45, kTitle);
    const QString company = period::companyOf(c);
    // A missing cache, one for another date or one not made by the initialise leads to a load for
    // this employee alone. That cache stays local to the call, so the next such call reads the
    // database afresh.
    std::shared_ptr<TaxCache> cache = cacheOf(c.db);
    if (!cache || cache->date != date)
        cache = loadCache(c, company, date, empnum);
    else if (!cache->madeByInitialise)
        cache = loadCache(c, company, date, empnum);
    // The delete comes before the flag test on purpose of order: an employee whose flag is not 1
    // ends without a row, even if an earlier call wrote one, and a repeated call does not add a
    // second.
    c.execute(QStringLiteral("DELETE FROM tbpProjectedTax WHERE Payrolldate = ? AND Empnum = ?"), {date, empnum});
    if (c.flag(28) != 1)
        return {};

    payroll::ProjectedTaxInput in;
    in.payrollDate = date;
    // Case matters here: only an employee number beginning with a capital C counts as casual,
    // while the codes compared below are trimmed and put in capitals first.
    in.casual = empnum.startsWith(u'C');
    in.minimumWageEarner = c.text(6).trimmed().toUpper() == u"MWE";
    const QString scheme = c.text(20).trimmed().toUpper();
    const Decimal monthRate = c.amount(18);
    const Decimal dayRate = c.amount(17);
    const Decimal hourRate = c.amount(16);
    const Decimal yearDays = c.amount(48);
    // The hours of the employee's day, as the run takes them (his report group's of the company).
    const Decimal dayHours = core::EffectiveDayHours(c.text(19), c.amount(49), cache->dayHours2);
    if (scheme == u"D" || scheme == u"H") {
        // The monthly equivalent of the daily (or hourly) rate.
        Decimal day = dayRate.isZero() ? monthRate : dayRate;
        // The hourly rate is first turned into a day's pay, rounded to two decimals. For both
        // schemes the month rate argument stands in when the scheme's own rate is zero.
        if (scheme == u"H")
            day = Decimal::mul(hourRate.isZero() ? monthRate : hourRate, dayHours, 2);
        // A daily rate of 610.00 and 261 days a year give 610.00 × 261 / 12 = 13,267.50 a month.
        // An hourly rate of 80.00 with 8 hours first becomes 640.00 a day, then 13,920.00 a month.
        in.monthlyBasic = Decimal::mulDiv(day, yearDays, Decimal::fromInt(12), 2);
    } else {
        in.monthlyBasic = monthRate;
    }
    // The contributions are computed from the monthly basic found above, so that must come first.
    // A rule error is passed on as a database error with its text kept, and no new row is written.
    try {
        in.monthlyContributions =
            payroll::monthlyContributions(in.monthlyBasic, date, c.flag(51) == 1, cache->rules);
    } catch (const payroll::RunError &error) {
        throw db::DbError(error.what());
    }
    in.lines = cache->lines.value(empnum);
    // Adjustments, like the projected 13th month below, are set only when the employee has an
    // entry; otherwise the input keeps its default.
    if (cache->adjustments.contains(empnum))
        in.adjustment = cache->adjustments.value(empnum);
    in.projectedCodes = cache->projectedCodes;
    if (cache->projected13th.contains(empnum))
        in.projected13thMonth = cache->projected13th.value(empnum);
    in.bonusMultiplier = cache->bonusMultiplier;
    // Everything needed has been gathered by now: the settings and rules from the cache and the
    // employee's own figures in the input. The result is only stored below, not changed.
    const payroll::ProjectedTax t = payroll::computeProjectedTax(cache->settings, in, cache->rules);
    // The half is stored as "S" only when the argument says so, and as "F" for anything else,
    // unlike the settings row, which uses "1" and "2".
    c.execute(QStringLiteral("INSERT INTO tbpProjectedTax (Payrolldate, Empnum, Half, TaxableToDate, ProjectedTaxable, "
                             "AnnualTaxDue, WithheldToDate, PeriodsLeft, TaxPerPeriod, ProcessedBy) VALUES (?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?)"),
              {date, empnum, c.text(46).trimmed().toUpper() == u"S" ? QStringLiteral("S") : QStringLiteral("F"),
               t.taxableToDate, t.projectedTaxable, t.annualTaxDue, t.withheldToDate, t.periodsLeft, t.taxPerPeriod,
               period::userOf(c)});
    return {};
}

// sp_ProcessPayrollData_Tax_Finalize (Half, PayrollDate)
Rowset taxFinalize(ProcedureContext &c)
{
    // The cache is released before any query, so it does not outlive the run even if the totals or
    // the audit entry fail.
    setCache(c.db, nullptr);
    const QString company = period::companyOf(c);
    const QDate date = period::dateArgument(c, 1);
    db::Values v{date};
    period::bindCompany(v, company);
    // An aggregate without grouping returns one row even when nothing matches, and COALESCE turns
    // the empty sum into 0, so row 0 can be read without a test.
    const Rowset r = c.query(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(TaxPerPeriod), 0) FROM tbpProjectedTax WHERE "
                                            "Payrolldate = ?%1")
                                 .arg(period::employeeClause(company, QStringLiteral("Empnum"))),
                             v, {col("n", ColumnType::Integer), num("total")});
    // For two employees with 100.50 and 250.25 per period the audit text reads "employees 2, tax
    // per period 350.75".
    period::audit(c, c.signature.name, core::formatDate(date),
                  QStringLiteral("employees %1, tax per period %2").arg(r.integer(0, 0)).arg(r.amount(0, 1).toString(2)));
    return {};
}

} // namespace

void registerProcedures(db::Registry &registry)
{
    using namespace db;
    const QString owner = QStringLiteral("payroll_run");
    registry.addProcedure({QStringLiteral("PAYROLL_ProjectedTax_Settings_Get"),
                           {I(QStringLiteral("SettingsKey"))},
                           settingsColumns(),
                           owner},
                          settingsGet);
    // The order of these arguments is what settingsSave relies on: months at 1, periods at 2, date
    // at 3, group at 4 and half at 5.
    registry.addProcedure({QStringLiteral("PAYROLL_ProjectedTax_Settings_Save"),
                           {I(QStringLiteral("SettingsKey")), N(QStringLiteral("PeriodsLeft_Monthly"), core::Figure::Quantity),
                            N(QStringLiteral("PeriodsLeft_Semi"), core::Figure::Quantity), T(QStringLiteral("Payrolldate")),
                            T(QStringLiteral("ReportGroup")), T(QStringLiteral("CurrentHalf"))},
                           {},
                           owner},
                          settingsSave);
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Tax_Initialize"), {T(QStringLiteral("PayrollDate"))}, {},
                           owner},
                          taxInitialize);
    // The regular run's per-employee arguments, through the re-apply switch.
    const db::Registry::Entry *run = registry.find(QStringLiteral("sp_ProcessPayrollData"));
    // The regular run must be registered before this function is called, because its argument list
    // is copied here. The assertion catches a wrong order in debug builds.
    Q_ASSERT(run);
    // Takes arguments 0 to 53 of the regular run; taxProcess reads as far as index 51. Copying
    // them keeps both signatures the same when a name or type changes.
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Tax"), run->signature.args.mid(0, 54), {}, owner},
                          taxProcess);
    registry.addProcedure({QStringLiteral("sp_ProcessPayrollData_Tax_Finalize"),
                           {T(QStringLiteral("Half")), T(QStringLiteral("PayrollDate"))},
                           {},
                           owner},
                          taxFinalize);
}

} // namespace database::projectedtax

namespace database {
// The entry point for code outside the inner namespace. Call it after the regular run's procedures
// have been added to the same registry.
void registerProjectedTaxProcedures(db::Registry &registry)
{
    projectedtax::registerProcedures(registry);
}
} // namespace database
