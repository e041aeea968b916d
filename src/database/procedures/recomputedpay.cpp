#include "database/procedures/recomputedpay.h"

#include "core/dates.h"
#include "core/flags.h"
#include "core/runsettings.h"
#include "database/payroll/ruletables.h"
#include "database/procedures/payinputs.h"
#include "database/procedures/period_support.h"
#include "platform/db/batchinsert.h"
#include "platform/db/db.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace database::period {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

// The date the computation of `role` computes now (the longevity the active half's, the 13th month
// and the CBA retro the current period's), when the file's dates `from` to `to` reach it and the
// computation was made for it and is still to be posted; else an invalid date. Made: it left rows not
// yet posted, or the audit trail holds its run of the date (a run that paid nobody leaves no row).
// A figure of the date already posted is no computation's to make again: the accumulation posts each
// half's rows.
QDate computedDate(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from, const QDate &to)
{
    const Profile p = loadProfile(c, company);
    const QDate date = role == payroll::roles::Longevity ? p.activeHalfDate() : p.currentPeriod();
    if (!date.isValid() || date < from || date > to)
        return {};
    QString rows;
    db::Values values;
    if (role == payroll::roles::Longevity) {
        rows = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN x.PostedPeriodDate IS NULL THEN 0 ELSE 1 END), 0) FROM "
                              "tbpLongevityPay x WHERE x.PayrollDate = ?");
    } else {
        rows = QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN x.PostedPeriodDate IS NULL THEN 0 ELSE 1 END), 0) FROM "
                              "tbpSpecialPayroll x JOIN tbcPayCodeRole r ON r.Code = x.Code AND r.Role = ? WHERE x.Source = 'C' "
                              "AND x.PayrollDate = ?");
        values << role;
    }
    values << date;
    bindCompany(values, company);
    const Rowset held = c.query(rows + employeeClause(company, QStringLiteral("x.Empnum")), values,
                                {col("Rows", ColumnType::Integer), col("Posted", ColumnType::Integer)});
    if (held.integer(0, 1) > 0)
        return {};
    if (held.integer(0, 0) > 0)
        return date;
    // The audit trail of the run, which names the company and the date. A retro run recorded before
    // its record named the company names the date alone: on a site of one company that is its run.
    QString action;
    QStringList keys{QStringLiteral("Company=%1;PayrollDate=%2").arg(company, date.toString(Qt::ISODate))};
    if (role == payroll::roles::Thirteenth) {
        action = QStringLiteral("sp_Process13thMonth");
    } else if (role == payroll::roles::Longevity) {
        action = QStringLiteral("sp_ProcessLongevity_Finalize");
    } else {
        action = QStringLiteral("sp_ProcessRetro_Finalize");
        if (!multipleCompanies(c))
            keys << core::formatDate(date);
    }
    db::Values recorded{action};
    for (const QString &key : std::as_const(keys))
        recorded << key;
    const bool ran = !c.query(QStringLiteral("SELECT 1 FROM tbhAuditLog WHERE Action = ? AND KeyText IN (%1)")
                                  .arg(QStringList(keys.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
                              recorded, {col("x", ColumnType::Integer)})
                          .isEmpty();
    return ran ? date : QDate();
}

namespace {

// The value of column `column` of row `row` of a list of sp_GetProcessEmployees, as text.
QString listText(const Rowset &list, int row, const QString &column)
{
    const int index = list.columnIndex(column);
    return index < 0 ? QString() : list.text(row, index);
}

// Computes the figures of `role` dated `date` again, as the commands that compute them would now, for
// everyone they would pay: the 13th month for the company at once; the longevity and the CBA retro
// each run their list of the company's employees. `only` (when given) limits each to its employees.
void recomputeFigures(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &date,
                      const QSet<QString> *only = nullptr)
{
    const auto computed = [only](const QString &empnum) { return !only || only->contains(empnum); };
    const QString d = core::formatDate(date);
    if (role == payroll::roles::Thirteenth) {
        computeThirteenthMonth(c, company, date, only);
        return;
    }
    if (role == payroll::roles::Longevity) {
        // As Process Longevity makes it: the initialise, everyone of the list flagged for it, the finalise.
        c.db.call(QStringLiteral("sp_ProcessLongevity_Initialize"), {d});
        const Rowset list = c.db.call(QStringLiteral("sp_GetProcessEmployees"), {QString(), company});
        for (int row = 0; row < list.size(); ++row) {
            const QString flag = listText(list, row, QStringLiteral("ComputeLongevity"));
            if (!core::flagIsOne(flag) || !computed(listText(list, row, QStringLiteral("EmpNum"))))
                continue;
            c.db.call(QStringLiteral("sp_ProcessLongevity"),
                      {listText(list, row, QStringLiteral("EmpNum")), listText(list, row, QStringLiteral("LinkNum")),
                       listText(list, row, QStringLiteral("DateEmployed")),
                       listText(list, row, QStringLiteral("EmployeeStatusCode")),
                       listText(list, row, QStringLiteral("ReportGroupCode")),
                       listText(list, row, QStringLiteral("LongevityDate")), flag, d});
        }
        // The finalise writes what the calls computed.
        c.db.call(QStringLiteral("sp_ProcessLongevity_Finalize"), {d});
        return;
    }
    // The CBA retro as its run makes it: the employees of every group (ProcessOnce 1) or of group
    // "R"; the start reads everyone's inputs once, then each employee; the run's end lets go of what
    // the start read, also after a failure.
    const QString group = core::flagNumberEquals(option(c, QStringLiteral("ProcessOnce")), 1) ? QString() : QStringLiteral("R");
    const Rowset list = c.db.call(QStringLiteral("sp_GetProcessEmployees"), {group, company});
    c.db.call(QStringLiteral("sp_ProcessRetro_Initialize"), {d});
    const auto end = qScopeGuard([&] {
        try {
            c.db.call(QStringLiteral("sp_ProcessRetro_Finalize"), {d});
        } catch (...) {
        }
    });
    for (int row = 0; row < list.size(); ++row) {
        const QString empnum = listText(list, row, QStringLiteral("EmpNum"));
        if (computed(empnum))
            c.db.call(QStringLiteral("sp_ProcessRetro"), {empnum, d});
    }
}

// What the regular run of the company's active half sends besides the employee, from the profile,
// the site options and the user of the call, as the run windows take them from the session.
core::RunSettings runSettingsOf(db::ProcedureContext &c, const QString &company, const Profile &p)
{
    core::RunSettings s;
    s.halfDate = core::formatDate(p.activeHalfDate());
    s.periodDate = core::formatDate(p.currentPeriod());
    s.firstHalf = p.firstHalf;
    s.monthlyPeriod = p.sameHalf;
    QStringList columns;
    QList<db::Column> types;
    QSet<QString> dates;
    for (const core::SentProfileSetting &setting : core::sentProfileSettings()) {
        columns << setting.column;
        types << col(setting.column, setting.date ? ColumnType::Date : ColumnType::Text);
        if (setting.date)
            dates.insert(setting.column);
    }
    const Rowset r = c.query(QStringLiteral("SELECT %1 FROM tbcCompanySetup WHERE Code = ?").arg(columns.join(u", ")),
                             {p.code}, types);
    if (r.isEmpty())
        return s;
    core::setSentProfileSettings(s, [&](const QString &column) {
        if (!dates.contains(column))
            return r.text(0, column);
        const QDate d = r.date(0, column);
        return d.isValid() ? core::formatDate(d) : QString();
    });
    s.user = userOf(c);
    const auto option = [&c](const char *property) {
        core::requireRunOption(QLatin1String(property));
        return period::option(c, QLatin1String(property));
    };
    s.multipleCompany = multipleCompanies(c);
    s.company = company;
    s.variant7 = option("CLIENTTYPE") == u"7";
    s.viewHierarchy = option("VIEWHIERARCHY") == u"1";
    return s;
}

// The half's run made again, as the regular run makes it: the initialise of the company's employees,
// each employee of its list (of `only`, when given) with his own re-apply switch, the run's writes,
// the absorption of negative net pays.
void recomputeNetPay(db::ProcedureContext &c, const QString &company, const Profile &p, const QSet<QString> *only)
{
    core::RunSettings s = runSettingsOf(c, company, p);
    // How each employee was last run: the clerk's adjustments re-applied or not. One not recorded
    // had none when he was run (or was run before the record was kept): re-applied, as the run
    // dialog opens where the half holds a clerk's adjustment.
    QHash<QString, bool> reapplied;
    const Rowset r = c.query(QStringLiteral("SELECT Empnum, Reapplied FROM tbpPayrollReapply WHERE PeriodDate = ?"),
                             {p.currentPeriod()}, {col("Empnum"), col("Reapplied", ColumnType::Integer)});
    for (int i = 0; i < r.size(); ++i)
        reapplied.insert(r.text(i, 0), r.integer(i, 1) == 1);
    const Rowset list = c.db.call(QStringLiteral("sp_GetProcessEmployees"), {QString(), company});
    const int empnumColumn = list.columnIndex(QStringLiteral("EmpNum"));
    const int groupColumn = list.columnIndex(QStringLiteral("ReportGroupCode"));
    QHash<QString, int> columns;
    const auto value = [&](int row) {
        return [&, row](const QString &column) {
            auto it = columns.constFind(column);
            if (it == columns.constEnd())
                it = columns.insert(column, list.columnIndex(column));
            return *it < 0 ? QVariant(QString()) : list.value(row, *it);
        };
    };
    const QString half = s.firstHalf ? QStringLiteral("F") : QStringLiteral("S");
    c.db.call(QStringLiteral("sp_ProcessPayrollData_Initialize"), {s.halfDate, QString(), company, QString()});
    // The finalise without a date sends the run's last writes and lets go of what the initialise
    // read (also after a failure); the rest of it is the run's record, not its pay.
    bool finalised = false;
    const auto finalise = [&] {
        finalised = true;
        c.db.call(QStringLiteral("sp_ProcessPayrollData_Finalize"), {half, QString()});
    };
    const auto end = qScopeGuard([&] {
        try {
            if (!finalised)
                finalise();
        } catch (...) {
        }
    });
    for (int row = 0; row < list.size(); ++row) {
        const QString empnum = list.text(row, empnumColumn);
        if (!core::runProcesses(s, list.text(row, groupColumn)) || (only && !only->contains(empnum)))
            continue;
        s.reapplyAdjustments = reapplied.value(empnum, true);
        c.db.call(QStringLiteral("sp_ProcessPayrollData"), core::runArguments(value(row), s));
    }
    finalise();
    if (s.viewHierarchy)
        c.db.call(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPays"), {s.halfDate, QString(), company});
}

// Whether the company's active half was run: it is processed, or it holds lines the run writes.
bool halfRun(db::ProcedureContext &c, const QString &company, const Profile &p)
{
    if ((p.firstHalf ? p.dataProcess : p.dataProcess2) == 1 || (p.sameHalf && (p.dataProcess == 1 || p.dataProcess2 == 1)))
        return true;
    db::Values values{p.currentPeriod()};
    bindCompany(values, company);
    return !c.query(QStringLiteral("SELECT 1 FROM tbpDataMonth x WHERE x.PeriodDate = ? AND x.Source IN ('R', 'A', 'X', 'Y')")
                        + employeeClause(company, QStringLiteral("x.Empnum")) + QStringLiteral(" LIMIT 1"),
                    values, {col("x", ColumnType::Integer)})
                .isEmpty();
}

// The employees of `changed` whom the file does not pay (`before`) and whose report group has no line
// of the half's run: a site that runs one report group at a time has not run theirs yet. In number
// order.
QStringList ofGroupsNotRun(db::ProcedureContext &c, const QString &company, const Profile &p, const QStringList &changed,
                           const PaidAmounts &before)
{
    QStringList unpaid;
    for (const QString &empnum : changed)
        if (!before.contains(empnum))
            unpaid << empnum;
    if (unpaid.isEmpty())
        return {};
    db::Values values{p.currentPeriod()};
    bindCompany(values, company);
    for (const QString &empnum : std::as_const(unpaid))
        values << empnum;
    return empnumsOf(c.query(
        QStringLiteral("SELECT e.Empnum FROM tbcMaster e WHERE NOT EXISTS (SELECT 1 FROM tbpDataMonth x JOIN tbcMaster o ON "
                       "o.Empnum = x.Empnum WHERE x.PeriodDate = ? AND x.Source IN ('R', 'A', 'X', 'Y')%1 AND "
                       "o.ReportGroupCode = e.ReportGroupCode) AND e.Empnum IN (%2) ORDER BY e.Empnum")
            .arg(employeeClause(company, QStringLiteral("x.Empnum")),
                 QStringList(unpaid.size(), QStringLiteral("?")).join(QStringLiteral(", "))),
        values, {col("Empnum")}));
}

// What `read` reads (what the file pays) after `recompute` ran in a savepoint rolled back, on the
// file's company, whatever company the session holds.
template <typename Read>
auto readAfter(db::ProcedureContext &c, const QString &company, const Read &read, const std::function<void()> &recompute)
{
    const db::CallContext context = c.db.context();
    c.db.setContext({context.userCode, company});
    const auto restore = qScopeGuard([&] { c.db.setContext(context); });
    db::Transaction tx(c.db);
    recompute();
    auto after = read();
    tx.rollback();
    return after;
}

// A figure of `role` as stored for the company's (its key) date, by employee: each of its rows
// with what the files and the accumulation pay of it (the amount, the tax withheld) and what the
// annual tax reads of it (its taxable part, its basis, its instalment). The 13th month's processing
// also gives the employee's other special payrolls of the year not yet posted their taxable parts
// under the ceiling of the other benefits: theirs are part of it.
using StoredFigures = QHash<QString, QString>;

StoredFigures storedFigures(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &date)
{
    db::Values values;
    QString sql;
    if (role == payroll::roles::Longevity) {
        sql = QStringLiteral("SELECT x.Empnum, '', x.PayrollDate, x.Amount, 0, 0, 0, 0 FROM tbpLongevityPay x WHERE "
                             "x.PayrollDate = ?%1 ORDER BY x.Empnum");
        values << date;
    } else if (role == payroll::roles::Thirteenth) {
        sql = QStringLiteral("SELECT x.Empnum, x.Code, x.PayrollDate, x.Amount, x.TaxWithheld, x.TaxableAmount, "
                             "x.BasisAmount, x.Instalment FROM tbpSpecialPayroll x WHERE x.PostedPeriodDate IS NULL AND "
                             "x.PayrollDate BETWEEN ? AND ?%1 ORDER BY x.Empnum, x.PayrollDate, x.Code");
        values << QDate(date.year(), 1, 1) << QDate(date.year(), 12, 31);
    } else {
        sql = QStringLiteral("SELECT x.Empnum, x.Code, x.PayrollDate, x.Amount, x.TaxWithheld, x.TaxableAmount, "
                             "x.BasisAmount, x.Instalment FROM tbpSpecialPayroll x JOIN tbcPayCodeRole r ON r.Code = x.Code "
                             "AND r.Role = ? WHERE x.Source = 'C' AND x.PayrollDate = ?%1 ORDER BY x.Empnum, x.Code");
        values << role << date;
    }
    bindCompany(values, company);
    const Rowset r = c.query(sql.arg(employeeClause(company, QStringLiteral("x.Empnum"))), values,
                             {col("Empnum"), col("Code"), col("PayrollDate", ColumnType::Date),
                              col("Amount", ColumnType::Numeric), col("TaxWithheld", ColumnType::Numeric),
                              col("TaxableAmount", ColumnType::Numeric), col("BasisAmount", ColumnType::Numeric),
                              col("Instalment", ColumnType::Integer)});
    StoredFigures figures;
    for (int i = 0; i < r.size(); ++i)
        figures[r.text(i, 0)] += QStringList{r.text(i, 1), r.date(i, 2).toString(Qt::ISODate), r.amount(i, 3).toString(2),
                                             r.amount(i, 4).toString(2), r.amount(i, 5).toString(2),
                                             r.amount(i, 6).toString(2), QString::number(r.integer(i, 7))}
                                     .join(u'|')
                                 + u'\n';
    return figures;
}

} // namespace

FiguresToPost figuresToPost(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from,
                            const QDate &through)
{
    db::Values values;
    QString sql;
    if (role == payroll::roles::Longevity) {
        sql = QStringLiteral("SELECT l.Empnum, l.Amount, 0 FROM tbpLongevityPay l JOIN tbcMaster m ON m.Empnum = l.Empnum "
                             "WHERE l.PostedPeriodDate IS NULL AND l.PayrollDate BETWEEN ? AND ?%1 ORDER BY l.Empnum, "
                             "l.PayrollDate");
    } else {
        sql = QStringLiteral("SELECT s.Empnum, s.Amount, s.TaxWithheld FROM tbpSpecialPayroll s JOIN tbcPayCodeRole r ON "
                             "r.Code = s.Code AND r.Role = ? JOIN tbcMaster m ON m.Empnum = s.Empnum WHERE "
                             "s.PostedPeriodDate IS NULL AND s.PayrollDate BETWEEN ? AND ?%1 ORDER BY s.Empnum, "
                             "s.PayrollDate, s.Code");
        values << role;
    }
    values << from << through;
    bindCompany(values, company);
    const Rowset r = c.query(sql.arg(companyClause(company, QStringLiteral("m.CompanyCode"))), values,
                             {col("Empnum"), col("Amount", ColumnType::Numeric), col("TaxWithheld", ColumnType::Numeric)});
    FiguresToPost figures;
    for (int i = 0; i < r.size(); ++i) {
        figures.amounts[r.text(i, 0)] += r.amount(i, 1);
        figures.taxes[r.text(i, 0)] += r.amount(i, 2);
    }
    return figures;
}

QStringList differences(const PaidAmounts &before, const PaidAmounts &after)
{
    QSet<QString> employees(before.keyBegin(), before.keyEnd());
    employees.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
    QStringList changed;
    for (const QString &empnum : std::as_const(employees)) {
        const auto was = before.constFind(empnum);
        const auto is = after.constFind(empnum);
        if (was == before.constEnd() || is == after.constEnd() || *was != *is)
            changed << empnum;
    }
    std::sort(changed.begin(), changed.end());
    return changed;
}

QList<LinesNetPay> linesNetPays(db::ProcedureContext &c, const QString &company, const QDate &periodDate,
                                const QStringList &empnums)
{
    db::Values values{periodDate};
    bindCompany(values, company);
    QString named;
    if (!empnums.isEmpty()) {
        named = QStringLiteral(" AND m.Empnum IN (%1)").arg(QStringList(empnums.size(), QStringLiteral("?")).join(u", "));
        for (const QString &empnum : empnums)
            values << empnum;
    }
    const QString units = QStringLiteral("CAST(ROUND(m.Amount * %1) AS BIGINT)").arg(Decimal::Unit);
    const Rowset r = c.query(QStringLiteral("SELECT m.Empnum, COUNT(*), SUM(CASE WHEN b.PayType = 'E' THEN %1 WHEN b.PayType = "
                                            "'D' THEN -%1 ELSE 0 END), MIN(m.PayrollDate), MAX(m.PayrollDate) FROM "
                                            "tbpDataMonth m JOIN tbpBuildPayroll b ON b.Code = m.Code WHERE m.Active = 1 AND "
                                            "m.PeriodDate = ?%2%3 GROUP BY m.Empnum ORDER BY m.Empnum")
                                 .arg(units, companyClause(company, QStringLiteral("m.CompanyCode")), named),
                             values,
                             {col("Empnum"), col("Lines", ColumnType::Integer), col("Net", ColumnType::Integer),
                              col("First", ColumnType::Date), col("Last", ColumnType::Date)});
    QList<LinesNetPay> pays;
    pays.reserve(r.size());
    for (int i = 0; i < r.size(); ++i)
        pays.append({r.text(i, 0), r.integer(i, 1), r.integer(i, 2), r.date(i, 3), r.date(i, 4)});
    return pays;
}

void keepRunNetPays(db::ProcedureContext &c, const QDate &periodDate, const QStringList &empnums,
                    const QList<LinesNetPay> &now)
{
    if (empnums.isEmpty() || !periodDate.isValid())
        return;
    QHash<QString, const LinesNetPay *> byEmployee;
    byEmployee.reserve(now.size());
    for (const LinesNetPay &pay : now)
        byEmployee.insert(pay.empnum, &pay);
    QStringList inOrder = empnums;
    std::sort(inOrder.begin(), inOrder.end());
    inOrder.erase(std::unique(inOrder.begin(), inOrder.end()), inOrder.end());
    db::BatchInsert upsert(QStringLiteral("INSERT INTO tbpRunNetPay (PeriodDate, Empnum, Lines, NetPayUnits) VALUES "),
                           QStringLiteral("(?, ?, ?, ?)"), 4, 200,
                           QStringLiteral(" ON CONFLICT (PeriodDate, Empnum) DO UPDATE SET Lines = excluded.Lines, "
                                          "NetPayUnits = excluded.NetPayUnits"));
    for (const QString &empnum : std::as_const(inOrder)) {
        const LinesNetPay *pay = byEmployee.value(empnum);
        upsert.addRow(periodDate, empnum, pay ? pay->lines : 0, pay ? pay->units : 0);
        upsert.flush(c.db, false);
    }
    upsert.flush(c.db);
}

void keepRunNetPays(db::ProcedureContext &c, const QString &company, const QStringList &empnums)
{
    if (empnums.isEmpty())
        return;
    const QDate periodDate = loadProfile(c, company).currentPeriod();
    keepRunNetPays(c, periodDate, empnums, linesNetPays(c, company, periodDate, empnums));
}

void forgetRunNetPays(db::ProcedureContext &c, const QDate &periodDate, const QString &empnumClause,
                      const db::Values &values)
{
    c.execute(QStringLiteral("DELETE FROM tbpRunNetPay WHERE PeriodDate = ?%1").arg(empnumClause),
              db::Values{periodDate} + values);
}

QStringList netPaysNotShownCurrent(db::ProcedureContext &c, const QString &company)
{
    const Profile p = loadProfile(c, company);
    const QDate periodDate = p.currentPeriod();
    if (!periodDate.isValid())
        return {};
    QSet<QString> everyone;
    // Whom the half's run would run now.
    const core::RunSettings s = runSettingsOf(c, company, p);
    const Rowset list = c.db.call(QStringLiteral("sp_GetProcessEmployees"), {QString(), company});
    const int empnumColumn = list.columnIndex(QStringLiteral("EmpNum"));
    const int groupColumn = list.columnIndex(QStringLiteral("ReportGroupCode"));
    QSet<QString> run;
    for (int row = 0; row < list.size(); ++row) {
        if (core::runProcesses(s, list.text(row, groupColumn)))
            run.insert(list.text(row, empnumColumn));
        everyone.insert(list.text(row, empnumColumn));
    }
    // What their runs read and left them, as kept.
    db::Values values{periodDate};
    bindCompany(values, company);
    const QString ofCompany = employeeClause(company, QStringLiteral("Empnum"));
    QSet<QString> digested;
    const Rowset digests = c.query(QStringLiteral("SELECT Empnum FROM tbpRunInputDigest WHERE PeriodDate = ?%1").arg(ofCompany),
                                   values, {col("Empnum")});
    for (int i = 0; i < digests.size(); ++i)
        digested.insert(digests.text(i, 0));
    QHash<QString, std::pair<qint64, qint64>> left;
    const Rowset kept = c.query(QStringLiteral("SELECT Empnum, Lines, NetPayUnits FROM tbpRunNetPay WHERE PeriodDate = ?%1")
                                    .arg(ofCompany),
                                values, {col("Empnum"), col("Lines", ColumnType::Integer), col("Units", ColumnType::Integer)});
    for (int i = 0; i < kept.size(); ++i)
        left.insert(kept.text(i, 0), {kept.integer(i, 1), kept.integer(i, 2)});
    // What their lines hold now, and what of it a clerk set anew or adjusted.
    QHash<QString, std::pair<qint64, qint64>> now;
    for (const LinesNetPay &pay : linesNetPays(c, company, periodDate))
        now.insert(pay.empnum, {pay.lines, pay.units});
    const QStringList adjusted = adjustedSinceRun(c, company, periodDate);
    // Whose inputs differ from what their run read (those adjusted are computed again anyway).
    const QStringList changed = runInputsChangedSinceRun(c, company, adjusted);

    everyone.unite(digested);
    for (auto it = left.cbegin(); it != left.cend(); ++it)
        everyone.insert(it.key());
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        everyone.insert(it.key());
    QSet<QString> notShown(adjusted.cbegin(), adjusted.cend());
    notShown.unite(QSet<QString>(changed.cbegin(), changed.cend()));
    for (const QString &empnum : std::as_const(everyone)) {
        const auto wasLeft = left.constFind(empnum);
        if (!run.contains(empnum) || !digested.contains(empnum) || wasLeft == left.cend()
            || *wasLeft != now.value(empnum, {0, 0}))
            notShown.insert(empnum);
    }
    QStringList out(notShown.cbegin(), notShown.cend());
    std::sort(out.begin(), out.end());
    return out;
}

void refuseRecomputedNetPay(db::ProcedureContext &c, const QString &company, const PaidAmounts &before,
                            const PaidByEmployee &paid, const std::function<void(const QStringList &)> &refuse,
                            const std::function<void(const QStringList &)> &refuseNotProcessed,
                            const std::optional<QStringList> &only)
{
    const Profile p = loadProfile(c, company);
    if (p.activeHalfAccumulated())
        return;
    // A file that pays nobody, of a half never run (not processed, no line of the run in it), has no
    // figure of the run to compare: nothing is paid, and the run is still to be made.
    if (before.isEmpty() && !halfRun(c, company, p))
        return;
    const QStringList doubted = only ? *only : netPaysNotShownCurrent(c, company);
    if (doubted.isEmpty())
        return;
    const QSet<QString> computed(doubted.cbegin(), doubted.cend());
    const auto ofThem = [&computed](const PaidAmounts &amounts) {
        PaidAmounts out;
        for (auto it = amounts.cbegin(); it != amounts.cend(); ++it)
            if (computed.contains(it.key()))
                out.insert(it.key(), it.value());
        return out;
    };
    const QStringList changed =
        differences(ofThem(before), ofThem(readAfter(c, company, paid, [&] { recomputeNetPay(c, company, p, &computed); })));
    if (changed.isEmpty())
        return;
    if (refuseNotProcessed) {
        if (const QStringList notRun = ofGroupsNotRun(c, company, p, changed, before); !notRun.isEmpty())
            refuseNotProcessed(notRun);
    }
    refuse(changed);
}

void refuseRecomputedDifferences(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from,
                                 const QDate &to, const PaidAmounts &before, const PaidByEmployee &paid,
                                 const std::function<void(const QStringList &)> &refuse)
{
    const QDate date = computedDate(c, role, company, from, to);
    if (!date.isValid())
        return;
    const QStringList changed =
        differences(before, readAfter(c, company, paid, [&] { recomputeFigures(c, role, company, date); }));
    if (!changed.isEmpty())
        refuse(changed);
}

std::optional<QStringList> figuresComputedAgainDiffer(db::ProcedureContext &c, const QString &role, const QString &company,
                                                      const QStringList &among, bool everyone)
{
    const Profile p = loadProfile(c, company);
    const QDate date = role == payroll::roles::Longevity ? p.activeHalfDate() : p.currentPeriod();
    if (!date.isValid() || computedDate(c, role, company, date, date) != date)
        return std::nullopt;
    const QSet<QString> only(among.cbegin(), among.cend());
    const StoredFigures before = storedFigures(c, role, company, date);
    StoredFigures after;
    try {
        after = readAfter(
            c, company, [&] { return storedFigures(c, role, company, date); },
            [&] { recomputeFigures(c, role, company, date, everyone ? nullptr : &only); });
    } catch (const db::DbError &) {
        // Its savepoint is rolled back: the save goes on, and the figure is marked as the change reached it.
        return std::nullopt;
    }
    QSet<QString> employees(before.keyBegin(), before.keyEnd());
    employees.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
    QStringList changed;
    for (const QString &empnum : std::as_const(employees))
        if ((everyone || only.contains(empnum)) && before.value(empnum) != after.value(empnum))
            changed << empnum;
    std::sort(changed.begin(), changed.end());
    return changed;
}

std::optional<PaidAmounts> figuresComputedAgain(db::ProcedureContext &c, const QString &role, const QString &company,
                                                const QStringList &among)
{
    const Profile p = loadProfile(c, company);
    const QDate date = role == payroll::roles::Longevity ? p.activeHalfDate() : p.currentPeriod();
    if (!date.isValid() || computedDate(c, role, company, date, date) != date || among.isEmpty())
        return std::nullopt;
    const QSet<QString> only(among.cbegin(), among.cend());
    const auto paid = [&] {
        db::Values values{date};
        QString sql;
        if (role == payroll::roles::Longevity) {
            sql = QStringLiteral("SELECT x.Empnum, x.Amount FROM tbpLongevityPay x WHERE x.PayrollDate = ?%1");
        } else {
            sql = QStringLiteral("SELECT x.Empnum, x.NetAmount FROM tbpSpecialPayroll x JOIN tbcPayCodeRole r ON r.Code = x.Code "
                                 "AND r.Role = ? WHERE x.PayrollDate = ?%1");
            values.prepend(role);
        }
        bindCompany(values, company);
        const Rowset r = c.query(sql.arg(employeeClause(company, QStringLiteral("x.Empnum"))), values,
                                 {col("Empnum"), col("Amount", ColumnType::Numeric)});
        PaidAmounts amounts;
        for (const QString &empnum : among)
            amounts.insert(empnum, Decimal());
        for (int i = 0; i < r.size(); ++i)
            if (only.contains(r.text(i, 0)))
                amounts[r.text(i, 0)] += r.amount(i, 1);
        return amounts;
    };
    try {
        return readAfter(c, company, paid, [&] { recomputeFigures(c, role, company, date, &only); });
    } catch (const db::DbError &) {
        return std::nullopt;
    }
}

} // namespace database::period
