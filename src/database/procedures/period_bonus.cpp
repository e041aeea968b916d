// The 13th month, the projected 13th month and the longevity run of the payroll database, and the
// employees of a run (the list the projected 13th-month and longevity commands go through).

#include "database/procedures/period_support.h"
#include "database/procedures/bankfileswritten.h"
#include "database/procedures/connectioncache.h"
#include "database/procedures/longevity_support.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/recomputedpay.h"
#include "database/procedures/subsystems.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/runinputs.h"
#include "platform/db/batchinsert.h"

#include "core/dates.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "database/payroll/longevity.h"
#include "database/payroll/periodcalendar.h"
#include "database/payroll/thirteenthmonth.h"
#include "platform/db/db.h"

#include <QHash>

#include <algorithm>

namespace database {

namespace period {

namespace {

using core::Decimal;
using db::Arg;
using db::col;
using db::ColumnType;
using db::Rowset;

const QString kMessage = QStringLiteral("Message");

// An employee as the 13th month and longevity read it.
struct Employee {
    QString empnum;
    payroll::EmployeeRate rate;
    bool active = false;
    QDate dateEmployed;
    QDate dateResigned;
    int compute13thMonth = 0;
    int isCash = 0;
};

// The employee's year days: his own, else the factor of group "P" when it has one, else the
// company's.
Decimal yearDaysOf(const Profile &p, const Decimal &own, const QString &group)
{
    if (own > Decimal())
        return own;
    if (group == u"P" && p.yearDays2 > Decimal())
        return p.yearDays2;
    return p.yearDays;
}

// The hours of the employee's day, as every path prices his time (core::EffectiveDayHours).
Decimal dayHoursOf(const Profile &p, const QString &group)
{
    return core::EffectiveDayHours(group, p.dayHours, p.dayHours2);
}

QList<Employee> loadEmployees(ProcedureContext &c, const Profile &p, const QString &company, const QString &empnum = {})
{
    db::Values values;
    QString where = companyClause(company, QStringLiteral("m.CompanyCode"));
    bindCompany(values, company);
    if (!empnum.isEmpty()) {
        where += QStringLiteral(" AND m.Empnum = ?");
        values << empnum;
    }
    const Rowset r = c.query(
        QStringLiteral("SELECT m.Empnum, m.SalarySchemeCode, m.MonthRate, m.DayRate, m.YearDays, m.ReportGroupCode, "
                       "m.DateEmployed, m.DateResigned, m.Compute13thMonth, COALESCE(s.IsActive, 0), m.IsCash, m.HourRate FROM "
                       "tbcMaster m LEFT JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode WHERE 1 = 1%1 "
                       "ORDER BY m.Empnum")
            .arg(where),
        values,
        {col("Empnum"), col("SalarySchemeCode"), col("MonthRate", ColumnType::Numeric), col("DayRate", ColumnType::Numeric),
         col("YearDays", ColumnType::Numeric), col("ReportGroupCode"), col("DateEmployed", ColumnType::Date),
         col("DateResigned", ColumnType::Date), col("Compute13thMonth", ColumnType::Integer),
         col("IsActive", ColumnType::Integer), col("IsCash", ColumnType::Integer), col("HourRate", ColumnType::Numeric)});
    QList<Employee> employees;
    for (int i = 0; i < r.size(); ++i) {
        Employee e;
        e.empnum = r.text(i, 0);
        e.rate.salaryScheme = r.text(i, 1);
        e.rate.monthRate = r.amount(i, 2);
        e.rate.dayRate = r.amount(i, 3);
        e.rate.yearDays = yearDaysOf(p, r.amount(i, 4), r.text(i, 5));
        e.dateEmployed = r.date(i, 6);
        e.dateResigned = r.date(i, 7);
        e.compute13thMonth = static_cast<int>(r.integer(i, 8));
        e.active = r.integer(i, 9) == 1;
        e.isCash = static_cast<int>(r.integer(i, 10));
        e.rate.hourRate = r.amount(i, 11);
        e.rate.dayHours = dayHoursOf(p, r.text(i, 5));
        employees.append(e);
    }
    return employees;
}

payroll::BonusSettings bonusSettings(ProcedureContext &c, const Profile &p, const Decimal &multiplier)
{
    payroll::BonusSettings s;
    s.bonusCycle = p.bonusCycle;
    s.bonusFirstDate = p.bonusFirstDate;
    s.bonusSecondDate = p.bonusSecondDate;
    s.multiplier = multiplier;
    s.includeProjection = core::flagIsOne(option(c, QStringLiteral("IncludeProjected13months")));
    return s;
}

// The multiplier of the profile's BonusMonths, or the refusal of an invalid one.
Decimal multiplierOf(ProcedureContext &c, const Profile &p)
{
    const auto m = payroll::bonusMultiplier(p.bonusMonths);
    if (!m)
        c.refuse(QStringLiteral("Invalid # of Months for the 13th month: %1.").arg(p.bonusMonths.toPlainText()), kMessage);
    return *m;
}

QString thirteenthCode(ProcedureContext &c, const payroll::CodeCatalogue &codes)
{
    const QStringList found = codes.codesOf(payroll::roles::Thirteenth);
    if (found.isEmpty())
        throw db::DbError(QStringLiteral("%1: no pay code plays the role THIRTEENTH.").arg(c.signature.name).toStdString());
    return found.front();
}

// A special-payroll row of the year.
struct SpecialRow {
    QString code;
    QDate payrollDate;
    Decimal amount;
    QString source;
    bool posted = false;
};

QHash<QString, QList<SpecialRow>> specialRowsOfYear(ProcedureContext &c, int year)
{
    const Rowset r = c.query(QStringLiteral("SELECT Empnum, Code, PayrollDate, Amount, Source, CASE WHEN PostedPeriodDate IS "
                                            "NULL THEN 0 ELSE 1 END FROM tbpSpecialPayroll WHERE PayrollDate BETWEEN ? AND ?"),
                             {QDate(year, 1, 1), QDate(year, 12, 31)},
                             {col("Empnum"), col("Code"), col("PayrollDate", ColumnType::Date),
                              col("Amount", ColumnType::Numeric), col("Source"), col("Posted", ColumnType::Integer)});
    QHash<QString, QList<SpecialRow>> rows;
    for (int i = 0; i < r.size(); ++i)
        rows[r.text(i, 0)].append({r.text(i, 1), r.date(i, 2), r.amount(i, 3), r.text(i, 4), r.integer(i, 5) == 1});
    return rows;
}

// What an employee received of the 13th month of the year in rows dated on or before `through`.
Decimal thirteenthPaid(const QList<SpecialRow> &rows, const payroll::CodeCatalogue &codes, const QDate &through)
{
    Decimal paid;
    for (const SpecialRow &row : rows) {
        if (codes.hasRole(row.code, payroll::roles::Thirteenth) && row.payrollDate <= through)
            paid += row.amount;
    }
    return paid;
}

// The de minimis excess of the half dated `d` (the period's lines dated on or after it, a monthly
// period's second half), by employee: the half's withholding taxes the part of it that breaks the
// ceiling of the other benefits, the 13th month of its date among them.
QHash<QString, Decimal> deMinimisExcessOfHalf(ProcedureContext &c, const payroll::CodeCatalogue &codes, const QDate &d)
{
    QHash<QString, Decimal> excess;
    for (const QString &code : codes.codesOf(payroll::roles::DeMinimisExcess)) {
        const Rowset r = c.query(QStringLiteral("SELECT Empnum, SUM(Amount) FROM tbpDataMonth WHERE PeriodDate = ? AND "
                                                "PayrollDate >= ? AND Code = ? AND Active = 1 GROUP BY Empnum"),
                                 {d, d, code}, {col("Empnum"), col("Amount", ColumnType::Numeric)});
        for (int i = 0; i < r.size(); ++i)
            if (r.amount(i, 1) != Decimal())
                excess[r.text(i, 0)] += r.amount(i, 1);
    }
    return excess;
}

// Whether the half's withholding, which counts the other benefits of the year before the period and
// the special payrolls not yet posted dated up to its date (`d`), changes when this 13th month pays
// `after` where it paid `before`.
bool withholdingChanges(const QList<payroll::EarnedLine> &lines, const QList<SpecialRow> &rows,
                        const payroll::CodeCatalogue &codes, const QDate &d, const Decimal &excess,
                        const Decimal &ceiling, const Decimal &before, const Decimal &after)
{
    if (before == after)
        return false;
    Decimal others;
    for (const payroll::EarnedLine &l : lines)
        if (l.periodDate < d && codes.isBucket(l.code))
            others += l.amount;
    for (const SpecialRow &row : rows)
        if (!row.posted && row.payrollDate <= d && codes.isBucket(row.code))
            others += row.amount;
    return payroll::benefitsTax(others + before, excess, ceiling) != payroll::benefitsTax(others + after, excess, ceiling);
}

// The employees the 13th month of date `d` goes to, in number order (`byNumber` receives them):
// flagged, active or resigned within the year, and without a 13th month typed in the special
// payroll window for the date.
QStringList thirteenthMonthEmployees(ProcedureContext &c, const Profile &p, const QString &company, const QDate &d,
                                     const QHash<QString, QList<SpecialRow>> &specials,
                                     const payroll::CodeCatalogue &codes, QHash<QString, Employee> &byNumber)
{
    QStringList eligible;
    for (const Employee &e : loadEmployees(c, p, company)) {
        if (e.compute13thMonth != 1)
            continue;
        if (!e.active && !(e.dateResigned.isValid() && e.dateResigned.year() == d.year()))
            continue;
        const QList<SpecialRow> rows = specials.value(e.empnum);
        const bool typed = std::any_of(rows.cbegin(), rows.cend(), [&](const SpecialRow &r) {
            return r.payrollDate == d && r.source == u"M" && codes.hasRole(r.code, payroll::roles::Thirteenth);
        });
        if (typed)
            continue;
        byNumber.insert(e.empnum, e);
        eligible << e.empnum;
    }
    return eligible;
}

// Whose pay of the company's period a run has made: the employees of the company (its key) it
// processed (what their run read is kept with the period) or whose run lines the period holds. The
// 13th month projects the period's halves of the others like the halves to come.
struct PeriodRun {
    QDate periodDate;
    int halvesOfPeriod = 0; // the period's half dates up to its date
    QSet<QString> run;

    int halvesNotRun(const QString &empnum) const { return run.contains(empnum) ? 0 : halvesOfPeriod; }
};

PeriodRun periodRun(ProcedureContext &c, const Profile &p, const QString &company, const QDate &d)
{
    PeriodRun r;
    r.periodDate = d;
    r.halvesOfPeriod = payroll::halfDatesBetween(payroll::periodWindow(d, p.sameHalf).after, d);
    db::Values values{d};
    bindCompany(values, company);
    values << d;
    bindCompany(values, company);
    const Rowset rows = c.query(QStringLiteral("SELECT Empnum FROM tbpRunInputDigest WHERE PeriodDate = ?%1 UNION SELECT "
                                               "x.Empnum FROM tbpDataMonth x WHERE x.PeriodDate = ? AND %2%3")
                                    .arg(employeeClause(company, QStringLiteral("Empnum")),
                                         runInput(QStringLiteral("tbpDataMonth")).output.arg(QStringLiteral("x")),
                                         employeeClause(company, QStringLiteral("x.Empnum"))),
                                values, {col("Empnum")});
    for (int i = 0; i < rows.size(); ++i)
        r.run.insert(rows.text(i, 0));
    return r;
}

payroll::ThirteenthInput thirteenthInput(const Employee &e, const QList<payroll::EarnedLine> &lines, const Decimal &paid,
                                         const QDate &d, const PeriodRun &run)
{
    payroll::ThirteenthInput input;
    input.lines = lines;
    input.rate = e.rate;
    input.projectable = e.active && !(e.dateResigned.isValid() && e.dateResigned <= d);
    input.paidBefore = paid;
    if (d == run.periodDate)
        input.halvesNotRun = run.halvesNotRun(e.empnum);
    return input;
}

// What the 13th month of date `d` writes for an employee: his row (none where it pays nothing) and
// the taxable parts of his special payrolls not yet posted, the ceiling of the year used up in
// payment order (the bucket lines, those rows, his 13th month). `rows` are his special payrolls of
// the year but the 13th month computed for `d`.
struct ThirteenthPay {
    payroll::ThirteenthResult result;
    bool pays = false;
    Decimal taxable;
    QList<std::pair<qsizetype, Decimal>> unposted; // a row of `rows` and its taxable part
};

ThirteenthPay thirteenthPayOf(const Employee &e, const QList<payroll::EarnedLine> &lines, const QList<SpecialRow> &rows,
                              const payroll::CodeCatalogue &codes, const payroll::BonusSettings &settings, const QDate &d,
                              const QString &code, const Decimal &ceiling, const PeriodRun &run)
{
    ThirteenthPay pay;
    const payroll::ThirteenthInput input = thirteenthInput(e, lines, thirteenthPaid(rows, codes, d.addDays(-1)), d, run);
    pay.result = payroll::computeThirteenthMonth(input, settings, d, codes);
    pay.pays = pay.result.basis > Decimal() && pay.result.due > Decimal();
    if (!pay.pays)
        return pay;
    QList<payroll::BucketItem> items;
    for (const payroll::EarnedLine &l : lines) {
        if (codes.isBucket(l.code))
            items.append({l.payrollDate, l.code, l.amount});
    }
    QList<qsizetype> unposted;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const SpecialRow &row = rows.at(i);
        if (row.posted || !codes.isBucket(row.code))
            continue;
        unposted << i;
        items.append({row.payrollDate, row.code, row.amount});
    }
    items.append({d, code, pay.result.due});
    const QList<Decimal> parts = payroll::taxableParts(items, ceiling);
    pay.taxable = parts.last();
    const qsizetype firstUnposted = items.size() - 1 - unposted.size();
    for (qsizetype k = 0; k < unposted.size(); ++k)
        pay.unposted.append({unposted.at(k), parts.at(firstUnposted + k)});
    return pay;
}

// The year's lines the 13th month reads: those of the codes it counts, not every line of the year.
EarnedRead thirteenthMonthRead(const payroll::CodeCatalogue &codes)
{
    EarnedRead read;
    read.codes = codes.thirteenthMonthCodes();
    return read;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// sp_Process13thMonth (PayrollDate [, CompanyCode])

Rowset computeThirteenthMonth(ProcedureContext &c, const QString &company, const QDate &d, const QSet<QString> *only)
{
    const Profile p = loadLockedProfile(c, company);
    if (!p.processBonus)
        c.refuse(QStringLiteral("13th Month processing is not enabled in the Company Profile."), kMessage);
    const QDate current = p.currentPeriod();
    if (!d.isValid() || d != current)
        c.refuse(QStringLiteral("The 13th month can only be processed for the current payroll date %1.").arg(core::formatDate(current)),
                 kMessage);
    const int year = d.year();
    refuseIfYearClosed(c, company, year, kMessage);
    const Decimal multiplier = multiplierOf(c, p);
    refuseIfLocked(c, company, kPeriodLocks, kMessage);

    // The codes and the ceiling of the other benefits: the 13th month reads no tax table.
    const payroll::CodeCatalogue codes = loadCodeCatalogue(c);
    const Decimal ceiling = loadBenefitsCeiling(c, year);
    const QString code = thirteenthCode(c, codes);
    const payroll::BonusSettings settings = bonusSettings(c, p, multiplier);
    const int instalment = payroll::instalmentOf(settings, d);

    // A re-run replaces the computed rows of the date; rows typed in the special payroll window stay.
    db::Values replace{d};
    bindCompany(replace, company);
    // What the rows replaced paid: the half's withholding counted them among the other benefits.
    QHash<QString, Decimal> computedBefore;
    // And what they paid net, as a bank file of the date carries them.
    QHash<QString, Decimal> netBefore;
    {
        const Rowset r = c.query(QStringLiteral("SELECT Empnum, Amount, NetAmount FROM tbpSpecialPayroll WHERE PayrollDate = ? "
                                                "AND Source = 'C' AND Code IN (SELECT Code FROM tbcPayCodeRole WHERE Role = "
                                                "'THIRTEENTH')%1")
                                     .arg(employeeClause(company, QStringLiteral("Empnum"))),
                                 replace,
                                 {col("Empnum"), col("Amount", ColumnType::Numeric), col("NetAmount", ColumnType::Numeric)});
        for (int i = 0; i < r.size(); ++i) {
            computedBefore[r.text(i, 0)] += r.amount(i, 1);
            netBefore[r.text(i, 0)] += r.amount(i, 2);
        }
    }
    const QHash<QString, Decimal> excess = deMinimisExcessOfHalf(c, codes, d);
    c.execute(QStringLiteral("DELETE FROM tbpSpecialPayroll WHERE PayrollDate = ? AND Source = 'C' AND Code IN (SELECT Code "
                             "FROM tbcPayCodeRole WHERE Role = 'THIRTEENTH')%1")
                  .arg(employeeClause(company, QStringLiteral("Empnum"))),
              replace);

    const QHash<QString, QList<SpecialRow>> specials = specialRowsOfYear(c, year);
    QHash<QString, Employee> byNumber;
    QStringList eligible = thirteenthMonthEmployees(c, p, company, d, specials, codes, byNumber);
    if (only)
        eligible.removeIf([only](const QString &empnum) { return !only->contains(empnum); });
    const PeriodRun run = periodRun(c, p, company, d);

    // The rows go out a few hundred a statement: on a server each row of its own was a round trip.
    db::BatchInsert insert(QStringLiteral("INSERT INTO tbpSpecialPayroll (Code, PayrollDate, Empnum, Amount, Source, "
                                          "BasisAmount, TaxableAmount, TaxWithheld, NetAmount, Instalment, "
                                          "PostedPeriodDate, EncodedBy, EncodedAt) VALUES "),
                           QStringLiteral("(?, ?, ?, ?, 'C', ?, ?, 0, ?, ?, NULL, ?, CURRENT_TIMESTAMP)"), 9, 200);
    db::Statement taxable = c.db.prepare(QStringLiteral(
        "UPDATE tbpSpecialPayroll SET TaxableAmount = ?, RowVersion = RowVersion + 1 WHERE Code = ? AND PayrollDate = ? "
        "AND Empnum = ?"));
    const QString user = userOf(c);
    int paidEmployees = 0;
    QHash<QString, Decimal> netNow;
    Decimal total;
    Decimal overpaid;
    QStringList retaxed;
    forEachEarnedYear(c, eligible, year, current, accumulatedPeriods(c, company),
                      [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                          const QList<SpecialRow> rows = specials.value(empnum);
                          const ThirteenthPay pay = thirteenthPayOf(byNumber.value(empnum), lines, rows, codes, settings, d,
                                                                    code, ceiling, run);
                          const payroll::ThirteenthResult &r = pay.result;
                          overpaid += r.overpaid;
                          if (excess.contains(empnum)
                              && withholdingChanges(lines, rows, codes, d, excess.value(empnum), ceiling,
                                                    computedBefore.value(empnum), pay.pays ? r.due : Decimal()))
                              retaxed << empnum;
                          if (!pay.pays)
                              return;
                          insert.add({code, d, empnum, QVariant(r.due), QVariant(r.basis), QVariant(pay.taxable),
                                      QVariant(r.due), r.instalment, user});
                          insert.flush(c.db, false);
                          for (const auto &[index, part] : pay.unposted) {
                              const SpecialRow &row = rows.at(index);
                              taxable.execute({QVariant(part), row.code, row.payrollDate, empnum});
                          }
                          ++paidEmployees;
                          netNow.insert(empnum, r.due);
                          total += r.due;
                      },
                      thirteenthMonthRead(codes));
    insert.flush(c.db);
    // The clerk's processing (not a figure computed again to compare, for some) says which bank file
    // already written now pays the old figures.
    if (!only)
        noticeThirteenthFilesComputedAgain(c, company, d, netBefore, netNow);
    // The 13th month now follows the pay as it stands, but for the employees still to be run again:
    // it read their old lines.
    clearThirteenthMonthOutOfDate(c, company, d);
    // The half already run withheld over the other benefits as they were: where the 13th month
    // changes what it withholds, its employee is to be run again (the 13th month itself reads none
    // of what that run changes).
    keepChangedSinceRun(c, company, d, retaxed);
    audit(c, c.signature.name,
          QStringLiteral("Company=%1;PayrollDate=%2").arg(company, d.toString(Qt::ISODate)),
          QStringLiteral("instalment=%1; employees=%2; total=%3; overpaid=%4")
              .arg(instalment)
              .arg(paidEmployees)
              .arg(total.toString(2), overpaid.toString(2)));
    Rowset result = c.result();
    result.appendRow({qint64(paidEmployees), QVariant(total), QVariant(overpaid)});
    return result;
}

namespace {

Rowset process13thMonth(ProcedureContext &c)
{
    return computeThirteenthMonth(c, companyOf(c), dateArgument(c, 0), nullptr);
}

// ---------------------------------------------------------------------------------------------
// PAYROLL_Compute13thMon_Initialized ()

// The projections go out a few hundred a statement: on a server each row of its own was a round trip.
db::BatchInsert projectionUpsert()
{
    return db::BatchInsert(
        QStringLiteral("INSERT INTO tbpProjected13thMonth (Empnum, PayYear, Half, BasicToDate, RemainingMonths, "
                       "ProjectedBasic, ProjectedAmount, ComputedBy, ComputedAt) VALUES "),
        QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, CURRENT_TIMESTAMP)"), 8, 200,
        QStringLiteral(" ON CONFLICT (Empnum, PayYear, Half) DO UPDATE SET BasicToDate = excluded.BasicToDate, "
                       "RemainingMonths = excluded.RemainingMonths, ProjectedBasic = excluded.ProjectedBasic, "
                       "ProjectedAmount = excluded.ProjectedAmount, ComputedBy = excluded.ComputedBy, ComputedAt = "
                       "excluded.ComputedAt"));
}

void storeProjection(ProcedureContext &c, db::BatchInsert &upsert, const QString &empnum, int year, const QString &half,
                     const payroll::ProjectedThirteenth &projection, const QString &user)
{
    upsert.add({empnum, year, half, QVariant(projection.basicToDate), QVariant(projection.remainingMonths),
                QVariant(projection.projectedBasic), QVariant(projection.projectedAmount), user});
    upsert.flush(c.db, false);
}

Rowset compute13thMonthInitialized(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const Profile p = loadProfile(c, company);
    const QDate d = p.currentPeriod();
    if (!d.isValid())
        throw db::DbError("PAYROLL_Compute13thMon_Initialized: the company profile has no payroll date.");
    const int year = d.year();
    refuseIfYearClosed(c, company, year, kMessage);
    const Decimal multiplier = multiplierOf(c, p);
    refuseIfLocked(c, company, kPeriodLocks, kMessage);

    const payroll::CodeCatalogue codes = loadCodeCatalogue(c);
    const payroll::BonusSettings settings = bonusSettings(c, p, multiplier);
    const QHash<QString, QList<SpecialRow>> specials = specialRowsOfYear(c, year);
    QHash<QString, Employee> byNumber;
    QStringList flagged;
    for (const Employee &e : loadEmployees(c, p, company)) {
        // As the 13th month itself: active, or resigned within the year.
        if (e.compute13thMonth != 1 || (!e.active && !(e.dateResigned.isValid() && e.dateResigned.year() == year)))
            continue;
        byNumber.insert(e.empnum, e);
        flagged << e.empnum;
    }
    db::BatchInsert upsert = projectionUpsert();
    const QString user = userOf(c);
    const PeriodRun run = periodRun(c, p, company, d);
    forEachEarnedYear(c, flagged, year, d, accumulatedPeriods(c, company),
                      [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                          const Employee e = byNumber.value(empnum);
                          const payroll::ThirteenthInput input =
                              thirteenthInput(e, lines, thirteenthPaid(specials.value(empnum), codes, d.addDays(-1)), d, run);
                          const payroll::ThirteenthResult r = payroll::computeThirteenthMonth(input, settings, d, codes);
                          storeProjection(c, upsert, empnum, year, QString(),
                                          payroll::projectThirteenth(r, settings, input), user);
                      },
                      thirteenthMonthRead(codes));
    upsert.flush(c.db);
    return {};
}

// ---------------------------------------------------------------------------------------------
// PAYROLL_Compute13thMon_RemainingMonths (Empnum, Compute13thMonth, UserID)

Rowset compute13thMonthRemainingMonths(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const Profile p = loadProfile(c, company);
    const QDate d = p.currentPeriod();
    if (!d.isValid())
        throw db::DbError("PAYROLL_Compute13thMon_RemainingMonths: the company profile has no payroll date.");
    const int year = d.year();
    refuseIfYearClosed(c, company, year, kMessage);
    if (!core::flagIsOne(c.text(1).trimmed()))
        return {};
    const QString empnum = c.text(0);
    const QList<Employee> found = loadEmployees(c, p, QString(), empnum);
    if (found.isEmpty())
        c.refuse(QStringLiteral("Employee %1 does not exist.").arg(empnum), kMessage);
    const Employee &e = found.front();
    const Decimal multiplier = multiplierOf(c, p);

    const payroll::CodeCatalogue codes = loadCodeCatalogue(c);
    payroll::BonusSettings settings = bonusSettings(c, p, multiplier);
    const QHash<QString, QList<SpecialRow>> specials = specialRowsOfYear(c, year);
    const QString half = p.firstHalf ? QStringLiteral("F") : QStringLiteral("S");
    QString user = core::codeKey(c.text(2));
    if (user.isEmpty())
        user = userOf(c);
    db::BatchInsert upsert = projectionUpsert();
    forEachEarnedYear(c, {empnum}, year, d, accumulatedPeriods(c, company),
                      [&](const QString &, const QList<payroll::EarnedLine> &lines) {
                          const payroll::ThirteenthInput input =
                              thirteenthInput(e, lines, thirteenthPaid(specials.value(empnum), codes, d), d, PeriodRun());
                          storeProjection(c, upsert, empnum, year, half,
                                          payroll::projectRemainingMonths(input, settings, d, e.dateEmployed, codes), user);
                      },
                      thirteenthMonthRead(codes));
    upsert.flush(c.db);
    return {};
}

// ---------------------------------------------------------------------------------------------
// Longevity

} // namespace

QStringList thirteenthMonthUnsettled(ProcedureContext &c, const Profile &p, const QString &company)
{
    const QDate d = p.currentPeriod();
    if (!p.processBonus || !d.isValid())
        return {};
    const int year = d.year();
    const payroll::DateWindow window = payroll::periodWindow(d, p.sameHalf);
    const auto multiplier = payroll::bonusMultiplier(p.bonusMonths);
    if (!window.contains(QDate(year, 12, 31)) || !multiplier)
        return {};
    const payroll::BonusSettings settings = bonusSettings(c, p, *multiplier);
    if (!settings.includeProjection)
        return {};
    const payroll::CodeCatalogue codes = loadCodeCatalogue(c);
    const QHash<QString, QList<SpecialRow>> specials = specialRowsOfYear(c, year);
    QHash<QString, Employee> byNumber;
    QStringList projected;
    for (const QString &empnum : thirteenthMonthEmployees(c, p, company, d, specials, codes, byNumber)) {
        const QList<SpecialRow> rows = specials.value(empnum);
        if (std::any_of(rows.cbegin(), rows.cend(), [&](const SpecialRow &r) {
                return r.source == u"C" && r.payrollDate <= window.after && codes.hasRole(r.code, payroll::roles::Thirteenth);
            }))
            projected << empnum;
    }
    QStringList unsettled;
    forEachEarnedYear(c, projected, year, d, accumulatedPeriods(c, company),
                      [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                          const payroll::ThirteenthInput input =
                              thirteenthInput(byNumber.value(empnum), lines,
                                              thirteenthPaid(specials.value(empnum), codes, d), d, PeriodRun());
                          const payroll::ThirteenthResult r = payroll::computeThirteenthMonth(input, settings, d, codes);
                          if (r.basis > Decimal() && r.due > Decimal())
                              unsettled << empnum;
                      },
                      thirteenthMonthRead(codes));
    return unsettled;
}

void settleThirteenthMonthAfterRun(ProcedureContext &c, const QString &company, const QStringList &processed)
{
    const Profile p = loadProfile(c, company);
    const QDate d = p.currentPeriod();
    if (!d.isValid())
        return;
    const QString key = company.isEmpty() ? QStringLiteral("") : company;
    const Rowset markedRows = c.query(QStringLiteral("SELECT Empnum FROM tbhComputedPayStale WHERE CompanyCode = ? AND "
                                                     "PeriodDate = ? AND Role = ? ORDER BY Empnum"),
                                      {key, d, payroll::roles::Thirteenth}, {col("Empnum")});
    QSet<QString> marked;
    for (int i = 0; i < markedRows.size(); ++i)
        marked.insert(markedRows.text(i, 0));
    const QStringList toRunAgain = changedSinceRun(c, key, d);
    // Those marked, and those the run processed where the 13th month was computed for the date: it
    // read what their run has just made, or projected it where it was not made yet.
    QSet<QString> candidates = marked;
    if (!processed.isEmpty() && computedDate(c, payroll::roles::Thirteenth, key, d, d) == d)
        candidates.unite(QSet<QString>(processed.cbegin(), processed.cend()));
    for (const QString &empnum : toRunAgain)
        candidates.remove(empnum);
    if (candidates.isEmpty())
        return;
    const auto multiplier = payroll::bonusMultiplier(p.bonusMonths);
    if (!p.processBonus || !multiplier)
        return;
    const payroll::CodeCatalogue codes = loadCodeCatalogue(c);
    const Decimal ceiling = loadBenefitsCeiling(c, d.year());
    const QStringList thirteenthCodes = codes.codesOf(payroll::roles::Thirteenth);
    if (thirteenthCodes.isEmpty())
        return;
    const QString code = thirteenthCodes.front();
    const payroll::BonusSettings settings = bonusSettings(c, p, *multiplier);

    // The 13th month of the date as stored, and the special payrolls of the year as its processing
    // reads them: without the rows it replaces.
    QHash<QString, QList<SpecialRow>> specials = specialRowsOfYear(c, d.year());
    struct Stored {
        QString code;
        Decimal amount;
        Decimal basis;
        Decimal taxable;
        qint64 instalment = 0;
    };
    QHash<QString, QList<Stored>> stored;
    {
        db::Values values{d};
        bindCompany(values, company);
        const Rowset r = c.query(QStringLiteral("SELECT Empnum, Code, Amount, BasisAmount, TaxableAmount, Instalment FROM "
                                                "tbpSpecialPayroll WHERE PayrollDate = ? AND Source = 'C' AND Code IN (SELECT "
                                                "Code FROM tbcPayCodeRole WHERE Role = 'THIRTEENTH')%1")
                                     .arg(employeeClause(company, QStringLiteral("Empnum"))),
                                 values,
                                 {col("Empnum"), col("Code"), col("Amount", ColumnType::Numeric),
                                  col("BasisAmount", ColumnType::Numeric), col("TaxableAmount", ColumnType::Numeric),
                                  col("Instalment", ColumnType::Integer)});
        for (int i = 0; i < r.size(); ++i)
            stored[r.text(i, 0)].append({r.text(i, 1), r.amount(i, 2), r.amount(i, 3), r.amount(i, 4), r.integer(i, 5)});
    }
    // The taxable parts its processing gave the special payrolls not yet posted.
    QHash<QString, Decimal> taxableStored;
    const auto rowKey = [](const QString &empnum, const QString &payCode, const QDate &date) {
        return empnum + u'|' + payCode + u'|' + date.toString(Qt::ISODate);
    };
    {
        const Rowset r = c.query(QStringLiteral("SELECT Empnum, Code, PayrollDate, TaxableAmount FROM tbpSpecialPayroll WHERE "
                                                "PayrollDate BETWEEN ? AND ? AND PostedPeriodDate IS NULL"),
                                 {QDate(d.year(), 1, 1), QDate(d.year(), 12, 31)},
                                 {col("Empnum"), col("Code"), col("PayrollDate", ColumnType::Date),
                                  col("TaxableAmount", ColumnType::Numeric)});
        for (int i = 0; i < r.size(); ++i)
            taxableStored.insert(rowKey(r.text(i, 0), r.text(i, 1), r.date(i, 2)), r.amount(i, 3));
    }
    for (QList<SpecialRow> &rows : specials)
        rows.removeIf([&](const SpecialRow &row) {
            return row.source == u"C" && row.payrollDate == d && codes.hasRole(row.code, payroll::roles::Thirteenth);
        });
    QHash<QString, Employee> byNumber;
    thirteenthMonthEmployees(c, p, company, d, specials, codes, byNumber);
    QStringList sorted(candidates.cbegin(), candidates.cend());
    std::sort(sorted.begin(), sorted.end());
    QStringList computed;
    QSet<QString> unchanged;
    for (const QString &empnum : std::as_const(sorted)) {
        if (byNumber.contains(empnum))
            computed << empnum;
        else if (!stored.contains(empnum))
            unchanged.insert(empnum); // no 13th month then, none now
    }
    const PeriodRun run = periodRun(c, p, company, d);
    forEachEarnedYear(c, computed, d.year(), d, accumulatedPeriods(c, company),
                      [&](const QString &empnum, const QList<payroll::EarnedLine> &lines) {
                          const QList<SpecialRow> &rows = specials[empnum];
                          const ThirteenthPay pay = thirteenthPayOf(byNumber.value(empnum), lines, rows, codes, settings, d,
                                                                    code, ceiling, run);
                          const QList<Stored> was = stored.value(empnum);
                          if (!pay.pays) {
                              if (was.isEmpty())
                                  unchanged.insert(empnum);
                              return;
                          }
                          if (was.size() != 1 || was.front().code != code || was.front().amount != pay.result.due
                              || was.front().basis != pay.result.basis || was.front().taxable != pay.taxable
                              || was.front().instalment != pay.result.instalment)
                              return;
                          for (const auto &[index, part] : pay.unposted) {
                              const SpecialRow &row = rows.at(index);
                              if (taxableStored.value(rowKey(empnum, row.code, row.payrollDate)) != part)
                                  return;
                          }
                          unchanged.insert(empnum);
                      },
                      thirteenthMonthRead(codes));
    // Where it stays, a mark goes; where the run moved it, it is marked (and said so at the commit).
    QStringList moved;
    for (const QString &empnum : std::as_const(sorted)) {
        if (unchanged.contains(empnum)) {
            if (marked.contains(empnum))
                c.execute(QStringLiteral("DELETE FROM tbhComputedPayStale WHERE CompanyCode = ? AND PeriodDate = ? AND "
                                         "Role = ? AND Empnum = ?"),
                          {key, d, payroll::roles::Thirteenth, empnum});
        } else if (!marked.contains(empnum)) {
            moved << empnum;
        }
    }
    markComputedPayMoved(c, payroll::roles::Thirteenth, key, d, moved);
}

payroll::LongevityRules longevityRules(ProcedureContext &c)
{
    payroll::LongevityRules rules;
    if (const auto years = core::readInteger(option(c, QStringLiteral("LONGEVITYYEARS"))); years && *years >= 0)
        rules.yearsPerStep = static_cast<int>(*years);
    if (const auto rate = Decimal::parse(option(c, QStringLiteral("LONGEVITYRATE"))); rate && *rate >= Decimal())
        rules.ratePerStep = *rate;
    if (const auto steps = core::readInteger(option(c, QStringLiteral("LONGEVITYMAXSTEPS"))); steps && *steps >= 0)
        rules.maxSteps = static_cast<int>(*steps);
    return rules;
}

namespace {

// The steps of one employee, or of everyone (empnum ''), by employee.
QHash<QString, QList<payroll::LongevityStep>> stepsByEmployee(ProcedureContext &c, const QString &empnum)
{
    const Rowset stepRows =
        c.query(QStringLiteral("SELECT Empnum, EffectivityDate, Active, IsDeleted, Rate, AutoYears FROM tbpLongevityStep%1 "
                               "ORDER BY Empnum, EffectivityDate")
                    .arg(empnum.isEmpty() ? QString() : QStringLiteral(" WHERE Empnum = ?")),
                empnum.isEmpty() ? db::Values{} : db::Values{empnum},
                {col("Empnum"), col("EffectivityDate", ColumnType::Date), col("Active", ColumnType::Integer),
                 col("IsDeleted", ColumnType::Integer), col("Rate", ColumnType::Numeric), col("AutoYears", ColumnType::Integer)});
    QHash<QString, QList<payroll::LongevityStep>> steps;
    for (int i = 0; i < stepRows.size(); ++i)
        steps[stepRows.text(i, 0)].append({stepRows.date(i, 1), stepRows.integer(i, 2) == 1, stepRows.integer(i, 3) == 1,
                                           stepRows.amount(i, 4), static_cast<int>(stepRows.integer(i, 5))});
    return steps;
}

// The steps the run made itself moved to the anniversaries of the service start as it stands
// (payroll::automaticStepsToMove), in the table and in `steps`.
void moveAutomaticSteps(ProcedureContext &c, const QString &empnum, const QDate &serviceStart,
                        QList<payroll::LongevityStep> &steps)
{
    const QList<payroll::StepMove> moves = payroll::automaticStepsToMove(steps, serviceStart);
    if (moves.isEmpty())
        return;
    // Each row read whole, all of them taken out, then those that move written at their dates: one
    // may move to the date another leaves.
    struct Row {
        QDate to;
        db::Values values;
    };
    QList<Row> rows;
    for (const payroll::StepMove &move : moves) {
        const Rowset r = c.query(QStringLiteral("SELECT Active, Remarks, Rate, IsDeleted, AutoYears FROM tbpLongevityStep WHERE "
                                                "Empnum = ? AND EffectivityDate = ?"),
                                 {empnum, move.from},
                                 {col("Active", ColumnType::Integer), col("Remarks"), col("Rate", ColumnType::Numeric),
                                  col("IsDeleted", ColumnType::Integer), col("AutoYears", ColumnType::Integer)});
        c.execute(QStringLiteral("DELETE FROM tbpLongevityStep WHERE Empnum = ? AND EffectivityDate = ?"), {empnum, move.from});
        if (move.to.isValid() && !r.isEmpty())
            rows.append({move.to, {empnum, move.to, r.integer(0, 0), r.text(0, 1), QVariant(r.amount(0, 2)), r.integer(0, 3),
                                   r.integer(0, 4)}});
    }
    for (const Row &row : std::as_const(rows))
        c.execute(QStringLiteral("INSERT INTO tbpLongevityStep (Empnum, EffectivityDate, Active, Remarks, Rate, IsDeleted, "
                                 "AutoYears) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                  row.values);
    for (const payroll::StepMove &move : moves) {
        const auto at = std::find_if(steps.begin(), steps.end(),
                                     [&](const payroll::LongevityStep &s) { return s.effectivityDate == move.from; });
        if (at == steps.end())
            continue;
        if (move.to.isValid())
            at->effectivityDate = move.to;
        else
            steps.erase(at);
    }
}

QList<payroll::LongevityStep> storedSteps(ProcedureContext &c, const QString &empnum)
{
    return stepsByEmployee(c, empnum).value(empnum);
}

} // namespace

EmployeeLongevity employeeLongevity(ProcedureContext &c, const QString &empnum, const QDate &date)
{
    EmployeeLongevity result;
    const Profile p = loadProfile(c, companyOf(c));
    const QList<Employee> found = loadEmployees(c, p, QString(), empnum);
    if (found.isEmpty())
        return result;
    result.found = true;
    const payroll::ExactAmount currentRate = payroll::currentMonthlyRate(found.front().rate);
    result.monthlyRate = currentRate.rounded(2);
    result.pay = payroll::computeLongevityPay(storedSteps(c, empnum), date, longevityRules(c), currentRate);
    return result;
}

namespace {

// The company's longevity rows of a date that an accumulation has posted.
bool longevityPosted(ProcedureContext &c, const QString &company, const QDate &d, const QString &empnum = {})
{
    db::Values values{d};
    QString where = employeeClause(company, QStringLiteral("Empnum"));
    bindCompany(values, company);
    if (!empnum.isEmpty()) {
        where += QStringLiteral(" AND Empnum = ?");
        values << empnum;
    }
    return !c.query(QStringLiteral("SELECT 1 FROM tbpLongevityPay WHERE PayrollDate = ? AND PostedPeriodDate IS NOT NULL%1")
                        .arg(where),
                    values, {col("x", ColumnType::Integer)})
                .isEmpty();
}

// What the longevity run of one date reads, read once by its initialise for the calls of its
// transaction: on a server each employee's own reads were a dozen round trips.
struct LongevityRun {
    quint64 transaction = 0;
    QString company;
    bool multipleCompanies = false;
    QDate date;
    Profile profile;
    payroll::LongevityRules rules;
    QSet<QString> activeStatuses;
    QHash<QString, Employee> employees;
    QHash<QString, QList<payroll::LongevityStep>> steps;
    // Its rows, written together by the finalise or the commit, whichever comes first: one statement
    // of many rows where each employee's were a round trip of their own.
    QMap<QString, db::Values> pay;
    QStringList computed;
};

const QString kLongevityPayInsert =
    QStringLiteral("INSERT INTO tbpLongevityPay (PayrollDate, Empnum, LongevityDate, ActiveSteps, Percentage, BaseRate, "
                   "Amount, IsCash, PostedPeriodDate, ProcessedBy, ProcessedAt) VALUES ");
const QString kLongevityPayRow = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, NULL, ?, CURRENT_TIMESTAMP)");
const QString kLongevityPayUpsert =
    QStringLiteral(" ON CONFLICT (PayrollDate, Empnum) DO UPDATE SET LongevityDate = excluded.LongevityDate, ActiveSteps = "
                   "excluded.ActiveSteps, Percentage = excluded.Percentage, BaseRate = excluded.BaseRate, Amount = "
                   "excluded.Amount, IsCash = excluded.IsCash, ProcessedBy = excluded.ProcessedBy, ProcessedAt = "
                   "excluded.ProcessedAt");
constexpr int kLongevityPayColumns = 9;

// Writes what the run's calls left to write.
void writeLongevityRun(ProcedureContext &c, LongevityRun &run)
{
    if (!run.pay.isEmpty()) {
        db::BatchInsert rows(kLongevityPayInsert, kLongevityPayRow, kLongevityPayColumns, 200, kLongevityPayUpsert);
        for (const db::Values &row : std::as_const(run.pay))
            rows.add(row);
        rows.flush(c.db);
        run.pay.clear();
    }
    computedPayWrittenInRun(c, payroll::roles::Longevity, std::exchange(run.computed, {}));
}

ConnectionCache<LongevityRun> &longevityRuns()
{
    static ConnectionCache<LongevityRun> runs;
    return runs;
}

// The run the initialise of this transaction read for `d`, or nullptr outside one.
std::shared_ptr<LongevityRun> longevityRunOf(ProcedureContext &c, const QString &company, const QDate &d)
{
    std::shared_ptr<LongevityRun> run = longevityRuns().of(c.db);
    if (!run || run->transaction == 0 || run->transaction != c.db.transactionSerial() || run->company != company
        || run->date != d)
        return nullptr;
    return run;
}

// sp_ProcessLongevity_Initialize (PayrollDate)
Rowset processLongevityInitialize(ProcedureContext &c)
{
    const QString company = companyOf(c);
    const Profile p = loadLockedProfile(c, company);
    const QDate d = dateArgument(c, 0);
    const QDate active = p.activeHalfDate();
    if (!d.isValid() || d != active)
        c.refuse(QStringLiteral("Longevity can only be processed for the current payroll date %1.").arg(core::formatDate(active)),
                 kMessage);
    refuseIfYearClosed(c, company, d.year(), kMessage);
    if (longevityPosted(c, company, d))
        c.refuse(QStringLiteral("Longevity pay of %1 is already accumulated.").arg(core::formatDate(d)), kMessage);
    refuseIfLocked(c, company, kPeriodLocks, kMessage);
    db::Values values{d};
    bindCompany(values, company);
    c.execute(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PayrollDate = ? AND PostedPeriodDate IS NULL%1")
                  .arg(employeeClause(company, QStringLiteral("Empnum"))),
              values);
    // Everyone's is computed again or is no more.
    clearComputedPayOutOfDate(c, payroll::roles::Longevity, company, p.currentPeriod());

    auto run = std::make_shared<LongevityRun>();
    run->transaction = c.db.transactionSerial();
    run->company = company;
    run->multipleCompanies = multipleCompanies(c);
    run->date = d;
    run->profile = p;
    run->rules = longevityRules(c);
    const Rowset statuses = c.query(QStringLiteral("SELECT Code FROM tbcEmployeeStatus WHERE IsActive = 1"), {}, {col("Code")});
    for (int i = 0; i < statuses.size(); ++i)
        run->activeStatuses.insert(statuses.text(i, 0));
    for (const Employee &e : loadEmployees(c, p, QString()))
        run->employees.insert(e.empnum, e);
    run->steps = stepsByEmployee(c, QString());
    // A run committed without its finalise still writes what its calls computed.
    c.db.checkBeforeCommit(QStringLiteral("longevity run"), [](db::Db &db) {
        const std::shared_ptr<LongevityRun> kept = longevityRuns().of(db);
        if (kept && kept->transaction == db.transactionSerial()) {
            static const db::Signature signature{QStringLiteral("sp_ProcessLongevity_Finalize"), {}, {},
                                                 QStringLiteral("main_window")};
            const QVariantList none;
            ProcedureContext w{db, signature, none, db.context()};
            writeLongevityRun(w, *kept);
        }
    });
    longevityRuns().set(c.db, std::move(run));
    return {};
}

// sp_ProcessLongevity (Empnum, LinkNum, DateEmployed, EmployeeStatusCode, ReportGroupCode,
// LongevityDate, ComputeLongevity, PayrollDate)
Rowset processLongevity(ProcedureContext &c)
{
    // Within the run its initialise read whether the site has several companies.
    const std::shared_ptr<LongevityRun> open = longevityRuns().of(c.db);
    const QString company = open && open->transaction == c.db.transactionSerial()
                                ? companyOf(c, open->multipleCompanies)
                                : companyOf(c);
    const QString empnum = c.text(0);
    const QDate d = dateArgument(c, 7);
    if (!d.isValid())
        refuseInvalidDate(c, 7, kMessage);
    if (!core::flagIsOne(c.text(6).trimmed()))
        return {};
    // Within the run its initialise read everything once (nothing of the date was accumulated then,
    // and the run's transaction holds the period); a call of its own reads for itself.
    const std::shared_ptr<LongevityRun> run = longevityRunOf(c, company, d);
    if (run ? !run->activeStatuses.contains(c.text(3))
            : c.query(QStringLiteral("SELECT 1 FROM tbcEmployeeStatus WHERE Code = ? AND IsActive = 1"), {c.text(3)},
                      {col("x", ColumnType::Integer)})
                  .isEmpty())
        return {};
    Employee e;
    if (run) {
        const auto found = run->employees.constFind(empnum);
        if (found == run->employees.cend())
            c.refuse(QStringLiteral("Employee %1 does not exist.").arg(empnum), kMessage);
        e = *found;
    } else {
        const QList<Employee> found = loadEmployees(c, loadProfile(c, company), QString(), empnum);
        if (found.isEmpty())
            c.refuse(QStringLiteral("Employee %1 does not exist.").arg(empnum), kMessage);
        e = found.front();
        if (longevityPosted(c, company, d, empnum))
            c.refuse(QStringLiteral("Longevity pay of %1 is already accumulated.").arg(core::formatDate(d)), kMessage);
    }

    const payroll::LongevityRules rules = run ? run->rules : longevityRules(c);
    const QDate longevityDate = c.date(5);
    const QDate serviceStart = longevityDate.isValid() ? longevityDate : c.date(2);
    const core::ExactAmount currentRate = payroll::currentMonthlyRate(e.rate);

    QList<payroll::LongevityStep> steps = run ? run->steps.value(empnum) : storedSteps(c, empnum);
    // The run's own steps follow the service start as it stands; the clerk's stay as he saved them.
    moveAutomaticSteps(c, empnum, serviceStart, steps);
    const Decimal stepRate = currentRate.rounded(2);
    for (const payroll::AutomaticStep &step : payroll::automaticStepsDue(steps, serviceStart, d, rules.yearsPerStep)) {
        c.execute(QStringLiteral("INSERT INTO tbpLongevityStep (Empnum, EffectivityDate, Active, Remarks, Rate, IsDeleted, "
                                 "AutoYears) VALUES (?, ?, 1, ?, ?, 0, ?)"),
                  {empnum, step.date, QStringLiteral("AUTO %1 YEARS").arg(step.years), QVariant(stepRate), step.years});
        steps.append({step.date, true, false, stepRate, step.years});
    }
    if (run)
        run->steps.insert(empnum, steps);

    const auto pay = payroll::computeLongevityPay(steps, d, rules, currentRate);
    if (run) {
        // Within the run the initialise deleted the company's rows not yet accumulated and cleared its
        // marks of the longevity: what is left is his row, written with the others.
        run->computed << empnum;
        if (pay)
            run->pay.insert(empnum, {d, empnum, serviceStart, pay->activeSteps, QVariant(pay->percentage),
                                     QVariant(pay->baseRate), QVariant(pay->amount), e.isCash, userOf(c)});
        else
            run->pay.remove(empnum);
        return {};
    }
    // His longevity now follows what it reads, the automatic steps just made among them.
    computedPayWritten(c, payroll::roles::Longevity, empnum);
    if (!pay) {
        c.execute(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PayrollDate = ? AND Empnum = ? AND PostedPeriodDate IS NULL"),
                  {d, empnum});
        return {};
    }
    c.execute(kLongevityPayInsert + kLongevityPayRow + kLongevityPayUpsert,
              {d, empnum, serviceStart, pay->activeSteps, QVariant(pay->percentage), QVariant(pay->baseRate),
               QVariant(pay->amount), e.isCash, userOf(c)});
    return {};
}

// sp_ProcessLongevity_Finalize (PayrollDate)
Rowset processLongevityFinalize(ProcedureContext &c)
{
    const QString company = companyOf(c);
    if (const std::shared_ptr<LongevityRun> run = longevityRunOf(c, company, dateArgument(c, 0)))
        writeLongevityRun(c, *run);
    longevityRuns().set(c.db, nullptr);
    const QDate d = dateArgument(c, 0);
    if (!d.isValid())
        refuseInvalidDate(c, 0, kMessage);
    db::Values values{d};
    bindCompany(values, company);
    const Rowset rows = c.query(QStringLiteral("SELECT Amount FROM tbpLongevityPay WHERE PayrollDate = ?%1")
                                    .arg(employeeClause(company, QStringLiteral("Empnum"))),
                                values, {col("Amount", ColumnType::Numeric)});
    Decimal total;
    for (int i = 0; i < rows.size(); ++i)
        total += rows.amount(i, 0);
    audit(c, c.signature.name, QStringLiteral("Company=%1;PayrollDate=%2").arg(company, d.toString(Qt::ISODate)),
          QStringLiteral("employees=%1; total=%2").arg(rows.size()).arg(total.toString(2)));
    Rowset result = c.result();
    result.appendRow({qint64(rows.size()), QVariant(total)});
    return result;
}

// ---------------------------------------------------------------------------------------------
// sp_GetProcessEmployees (ReportGroupCode, CompanyCode)

struct ListColumn {
    const char *name;
    ColumnType type;
};

// The employees of a run, in the column order the run's employee list reads.
const ListColumn kProcessColumns[] = {
    {"EmpNum", ColumnType::Text},           {"LinkNum", ColumnType::Text},
    {"Lastname", ColumnType::Text},         {"Firstname", ColumnType::Text},
    {"Middlename", ColumnType::Text},       {"BirthDate", ColumnType::Date},
    {"GenderCode", ColumnType::Text},       {"CivilStatusCode", ColumnType::Text},
    {"PositionCode", ColumnType::Text},     {"TaxStatus", ColumnType::Text},
    {"DateEmployed", ColumnType::Date},     {"DepartmentCode", ColumnType::Text},
    {"EmploymentTypeCode", ColumnType::Text}, {"EmploymentMode", ColumnType::Text},
    {"DateResigned", ColumnType::Date},     {"SalaryGrade", ColumnType::Text},
    {"SalGradeStep", ColumnType::Text},     {"EmployeeStatusCode", ColumnType::Text},
    {"MinuteRate", ColumnType::Numeric},    {"HourRate", ColumnType::Numeric},
    {"DayRate", ColumnType::Numeric},       {"MonthRate", ColumnType::Numeric},
    {"ReportGroupCode", ColumnType::Text},  {"SalarySchemeCode", ColumnType::Text},
    {"GSNumber", ColumnType::Text},         {"TIN", ColumnType::Text},
    {"PHICNumber", ColumnType::Text},       {"PRCNumber", ColumnType::Text},
    {"PagNumber", ColumnType::Text},        {"BankAccount", ColumnType::Text},
    {"Page", ColumnType::Text},             {"NatureCode", ColumnType::Text},
    {"Item", ColumnType::Text},             {"PrevRate", ColumnType::Numeric},
    {"NextRate", ColumnType::Numeric},      {"EffectivityDate", ColumnType::Date},
    {"LongevityDate", ColumnType::Date},    {"MasteralDate", ColumnType::Date},
    {"SectionCode", ColumnType::Text},      {"ComputeTax", ColumnType::Text},
    {"ComputeSSS", ColumnType::Text},       {"ComputePHIC", ColumnType::Text},
    {"ComputePAGIBIG", ColumnType::Text},   {"Compute13thMonth", ColumnType::Text},
    {"ComputeUnion", ColumnType::Text},     {"ComputeUnionAgency", ColumnType::Text},
    {"ComputePERA", ColumnType::Text},      {"ComputeSkip", ColumnType::Text},
    {"ComputeLongevity", ColumnType::Text}, {"MinuteRate2", ColumnType::Numeric},
    {"HourRate2", ColumnType::Numeric},     {"DayRate2", ColumnType::Numeric},
    {"MonthRate2", ColumnType::Numeric},    {"MinuteRate3", ColumnType::Numeric},
    {"HourRate3", ColumnType::Numeric},     {"DayRate3", ColumnType::Numeric},
    {"MonthRate3", ColumnType::Numeric},
};
static_assert(std::size(kProcessColumns) == 57);

QList<db::Column> processColumns()
{
    QList<db::Column> columns;
    for (const ListColumn &column : kProcessColumns)
        columns << col(QString::fromLatin1(column.name), column.type);
    return columns;
}

// The days of the company's current period: a half, or the month of a monthly period.
payroll::DateWindow currentWindow(const Profile &p)
{
    return p.sameHalf ? payroll::periodWindow(p.payrollDate, true) : payroll::periodWindow(p.activeHalfDate(), false);
}

// Whom the run of a period takes, as a condition on the employee `m` and his status `s` (bound to the
// day before the period): everyone active, and everyone who resigned after the period began, within
// it or after it ended (a resignation entered later than the half it ends does not take away the
// pay of the days worked in it).
const QString kRunTakes = QStringLiteral("(COALESCE(s.IsActive, 0) = 1 OR m.DateResigned > ?)");

// Employees the run takes (kRunTakes), of the report group ('' = all) and the company of the call,
// by name.
Rowset getProcessEmployees(ProcedureContext &c)
{
    const QString group = c.text(0);
    const QString company = companyOf(c);
    const Profile p = loadProfile(c, company);
    const payroll::DateWindow window = currentWindow(p);
    QStringList names;
    for (const ListColumn &column : kProcessColumns)
        names << QStringLiteral("m.") + QString::fromLatin1(column.name);
    db::Values values{window.after};
    QString where;
    if (!group.isEmpty()) {
        where += QStringLiteral(" AND m.ReportGroupCode = ?");
        values << group;
    }
    if (!company.isEmpty()) {
        where += QStringLiteral(" AND m.CompanyCode = ?");
        values << company;
    }
    return c.query(QStringLiteral("SELECT %1 FROM tbcMaster m LEFT JOIN tbcEmployeeStatus s ON s.Code = "
                                  "m.EmployeeStatusCode WHERE %2%3 ORDER BY m.SortName, m.Empnum")
                       .arg(names.join(QStringLiteral(", ")), kRunTakes, where),
                   values);
}

// payroll.leftOutWithInput (CompanyCode): the employees of the company with input for its current
// period (a row of an input of the run dated in its days: time-keeping, entries, deductions, holds;
// a row of units of work with none left out) whom the run does not take, by number: their number,
// name, status and date of resignation.
Rowset getLeftOutWithInput(ProcedureContext &c)
{
    const QString key = companyOf(c);
    const Profile p = loadProfile(c, key);
    const payroll::DateWindow window = currentWindow(p);
    const bool sqlite = !c.db.isPostgres();
    QStringList inputs;
    db::Values values;
    for (const RunInput &t : runInputs()) {
        if ((t.scope != 'H' && t.scope != 'W') || t.date.isEmpty())
            continue;
        QString rows = payInputRowsRead(t, {}, QStringLiteral("r"), sqlite);
        if (!t.output.isEmpty())
            rows += QStringLiteral(" AND NOT (%1)").arg(QString(t.output).replace(QStringLiteral("%1"), QStringLiteral("r")));
        if (!t.units.isEmpty()) {
            QStringList any;
            for (const QString &unit : t.units)
                any << QStringLiteral("COALESCE(r.%1, 0) <> 0").arg(unit);
            rows += QStringLiteral(" AND (%1)").arg(any.join(QStringLiteral(" OR ")));
        }
        inputs << QStringLiteral("SELECT RowOwner FROM (%1) x WHERE RowDate > ? AND RowDate <= ?").arg(rows);
        values << window.after << window.through;
    }
    values << window.after;
    QString where;
    if (!key.isEmpty()) {
        where = QStringLiteral(" AND m.CompanyCode = ?");
        values << key;
    }
    return c.query(QStringLiteral("SELECT m.Empnum, COALESCE(m.Lastname, '') || ', ' || COALESCE(m.Firstname, ''), "
                                  "COALESCE(s.Description, m.EmployeeStatusCode), m.DateResigned FROM tbcMaster m LEFT "
                                  "JOIN tbcEmployeeStatus s ON s.Code = m.EmployeeStatusCode WHERE m.Empnum IN (%1) AND "
                                  "NOT %2%3 ORDER BY m.Empnum")
                       .arg(inputs.join(QStringLiteral(" UNION ")), kRunTakes, where),
                   values);
}

} // namespace

} // namespace period

void registerPeriodBonusProcedures(db::Registry &registry)
{
    using namespace db;
    using namespace period;
    const QString mainWindow = QStringLiteral("main_window");

    registry.addProcedure({QStringLiteral("sp_Process13thMonth"),
                           {T(QStringLiteral("PayrollDate")), opt(K(QStringLiteral("CompanyCode")), QString())},
                           {col(QStringLiteral("Employees"), ColumnType::Integer),
                            col(QStringLiteral("Total"), ColumnType::Numeric),
                            col(QStringLiteral("Overpaid"), ColumnType::Numeric)},
                           mainWindow},
                          process13thMonth);
    registry.addProcedure({QStringLiteral("PAYROLL_Compute13thMon_Initialized"), {}, {}, mainWindow},
                          compute13thMonthInitialized);
    registry.addProcedure({QStringLiteral("PAYROLL_Compute13thMon_RemainingMonths"),
                           {K(QStringLiteral("Empnum")), T(QStringLiteral("Compute13thMonth")), K(QStringLiteral("UserID"))},
                           {},
                           mainWindow},
                          compute13thMonthRemainingMonths);
    registry.addProcedure({QStringLiteral("sp_ProcessLongevity_Initialize"), {T(QStringLiteral("PayrollDate"))}, {}, mainWindow},
                          processLongevityInitialize);
    registry.addProcedure({QStringLiteral("sp_ProcessLongevity"),
                           {K(QStringLiteral("Empnum")), K(QStringLiteral("LinkNum")), D(QStringLiteral("DateEmployed")),
                            K(QStringLiteral("EmployeeStatusCode")), K(QStringLiteral("ReportGroupCode")),
                            D(QStringLiteral("LongevityDate")), T(QStringLiteral("ComputeLongevity")),
                            T(QStringLiteral("PayrollDate"))},
                           {},
                           mainWindow},
                          processLongevity);
    // Called once per employee inside the run's one transaction, which any failure rolls back whole.
    registry.joinCallerTransaction(QStringLiteral("sp_ProcessLongevity"));
    registry.addProcedure({QStringLiteral("sp_ProcessLongevity_Finalize"),
                           {T(QStringLiteral("PayrollDate"))},
                           {col(QStringLiteral("Employees"), ColumnType::Integer),
                            col(QStringLiteral("Total"), ColumnType::Numeric)},
                           mainWindow},
                          processLongevityFinalize);
    registry.addProcedure({QStringLiteral("sp_GetProcessEmployees"),
                           {opt(K(QStringLiteral("ReportGroupCode")), QString()), opt(K(QStringLiteral("CompanyCode")), QString())},
                           processColumns(),
                           QStringLiteral("payroll_run")},
                          getProcessEmployees);
    registry.addProcedure({QStringLiteral("payroll.leftOutWithInput"), {opt(K(QStringLiteral("CompanyCode")), QString())},
                           {col(QStringLiteral("Empnum")), col(QStringLiteral("Name")), col(QStringLiteral("Status")),
                            col(QStringLiteral("DateResigned"), ColumnType::Date)},
                           QStringLiteral("payroll_run")},
                          getLeftOutWithInput);
}

} // namespace database
