#include "database/procedures/recomputedpay.h"

#include "core/dates.h"
#include "core/flags.h"
#include "core/runsettings.h"
#include "database/payroll/ruletables.h"
#include "database/procedures/period_support.h"
#include "platform/db/db.h"

#include <QScopeGuard>
#include <QSet>

#include <algorithm>

namespace database::period {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

// The rows of `role` still to be posted that the company's employees hold for the date its
// computation computes now (the longevity the active half's, the 13th month and the CBA retro the
// current period's) when the file's dates reach it: who they are. A row of another date is no
// computation's to make again: the accumulation posts each half's rows.
QStringList unpostedComputedRows(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from,
                                 const QDate &to, QDate &date)
{
    const Profile p = loadProfile(c, company);
    date = role == payroll::roles::Longevity ? p.activeHalfDate() : p.currentPeriod();
    if (!date.isValid() || date < from || date > to)
        return {};
    db::Values values;
    QString sql;
    if (role == payroll::roles::Longevity) {
        sql = QStringLiteral("SELECT DISTINCT x.Empnum FROM tbpLongevityPay x WHERE x.PostedPeriodDate IS NULL AND "
                             "x.PayrollDate = ?");
    } else {
        sql = QStringLiteral("SELECT DISTINCT x.Empnum FROM tbpSpecialPayroll x JOIN tbcPayCodeRole r ON r.Code = x.Code AND "
                             "r.Role = ? WHERE x.Source = 'C' AND x.PostedPeriodDate IS NULL AND x.PayrollDate = ?");
        values << role;
    }
    values << date;
    bindCompany(values, company);
    const Rowset r = c.query(sql + employeeClause(company, QStringLiteral("x.Empnum")) + QStringLiteral(" ORDER BY 1"), values,
                             {col("Empnum")});
    QStringList empnums;
    for (int i = 0; i < r.size(); ++i)
        empnums << r.text(i, 0);
    return empnums;
}

// The longevity of `empnum` dated `d` computed again as its run computes it: the row the run's
// start would delete goes, then the employee's own call, with what his record holds now.
void recomputeLongevityRow(db::ProcedureContext &c, const QString &empnum, const QDate &d)
{
    c.execute(QStringLiteral("DELETE FROM tbpLongevityPay WHERE PayrollDate = ? AND Empnum = ? AND PostedPeriodDate IS NULL"),
              {d, empnum});
    const Rowset m = c.query(QStringLiteral("SELECT LinkNum, DateEmployed, EmployeeStatusCode, ReportGroupCode, LongevityDate, "
                                            "ComputeLongevity FROM tbcMaster WHERE Empnum = ?"),
                             {empnum},
                             {col("LinkNum"), col("DateEmployed", ColumnType::Date), col("EmployeeStatusCode"),
                              col("ReportGroupCode"), col("LongevityDate", ColumnType::Date), col("ComputeLongevity")});
    if (m.isEmpty())
        return;
    c.db.call(QStringLiteral("sp_ProcessLongevity"), {empnum, m.text(0, 0), m.value(0, 1), m.text(0, 2), m.text(0, 3),
                                                      m.value(0, 4), m.text(0, 5), core::formatDate(d)});
}

// Computes the figures of `empnums` dated `date` again, as the commands that computed them would now.
void recomputeFigures(db::ProcedureContext &c, const QString &role, const QString &company, const QStringList &empnums,
                      const QDate &date)
{
    // The 13th month is computed for the whole company at once.
    if (role == payroll::roles::Thirteenth) {
        c.db.call(QStringLiteral("sp_Process13thMonth"), {core::formatDate(date), company});
        return;
    }
    if (role == payroll::roles::Longevity) {
        for (const QString &empnum : empnums)
            recomputeLongevityRow(c, empnum, date);
        return;
    }
    // The CBA retro as its run makes it: the start reads everyone's inputs once, then each employee;
    // the run's end lets go of what the start read, also after a failure.
    const QString apply = core::formatDate(date);
    c.db.call(QStringLiteral("sp_ProcessRetro_Initialize"), {apply});
    const auto end = qScopeGuard([&] {
        try {
            c.db.call(QStringLiteral("sp_ProcessRetro_Finalize"), {apply});
        } catch (...) {
        }
    });
    for (const QString &empnum : empnums)
        c.db.call(QStringLiteral("sp_ProcessRetro"), {empnum, apply});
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

// The half's run of `empnums` made again, as the regular run makes it: the initialise of the
// company's employees, each employee of its list the file pays with his own re-apply switch, the
// run's writes, the absorption of negative net pays.
void recomputeNetPay(db::ProcedureContext &c, const QString &company, const Profile &p, const QSet<QString> &empnums)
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
        if (!empnums.contains(empnum) || !core::runProcesses(s, list.text(row, groupColumn)))
            continue;
        s.reapplyAdjustments = reapplied.value(empnum, true);
        c.db.call(QStringLiteral("sp_ProcessPayrollData"), core::runArguments(value(row), s));
    }
    finalise();
    if (s.viewHierarchy)
        c.db.call(QStringLiteral("sp_Payroll_AutoAdjustNegativeNetPays"), {s.halfDate, QString(), company});
}

// The employees whose amount differs between `before` and `after`, in number order.
QStringList differences(const PaidAmounts &before, const PaidAmounts &after)
{
    QSet<QString> employees(before.keyBegin(), before.keyEnd());
    employees.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
    QStringList changed;
    for (const QString &empnum : std::as_const(employees))
        if (before.value(empnum) != after.value(empnum))
            changed << empnum;
    std::sort(changed.begin(), changed.end());
    return changed;
}

// What the file pays after `recompute` ran in a savepoint rolled back, on the file's company,
// whatever company the session holds.
PaidAmounts paidAfter(db::ProcedureContext &c, const QString &company, const PaidByEmployee &paid,
                      const std::function<void()> &recompute)
{
    const db::CallContext context = c.db.context();
    c.db.setContext({context.userCode, company});
    const auto restore = qScopeGuard([&] { c.db.setContext(context); });
    db::Transaction tx(c.db);
    recompute();
    PaidAmounts after = paid();
    tx.rollback();
    return after;
}

} // namespace

void refuseRecomputedNetPay(db::ProcedureContext &c, const QString &company, const PaidAmounts &before,
                            const PaidByEmployee &paid, const std::function<void(const QStringList &)> &refuse)
{
    const Profile p = loadProfile(c, company);
    if (p.activeHalfAccumulated())
        return;
    if (before.isEmpty())
        return;
    const QSet<QString> empnums(before.keyBegin(), before.keyEnd());
    PaidAmounts after = paidAfter(c, company, paid, [&] { recomputeNetPay(c, company, p, empnums); });
    // The initialise took back the run's lines of everyone, but only the file's employees were
    // computed again: what the others would show then is no figure of theirs.
    after.removeIf([&](const PaidAmounts::iterator &it) { return !empnums.contains(it.key()); });
    const QStringList changed = differences(before, after);
    if (!changed.isEmpty())
        refuse(changed);
}

void refuseRecomputedDifferences(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from,
                                 const QDate &to, const PaidAmounts &before, const PaidByEmployee &paid,
                                 const std::function<void(const QStringList &)> &refuse)
{
    QDate date;
    const QStringList empnums = unpostedComputedRows(c, role, company, from, to, date);
    if (empnums.isEmpty())
        return;
    const QStringList changed =
        differences(before, paidAfter(c, company, paid, [&] { recomputeFigures(c, role, company, empnums, date); }));
    if (!changed.isEmpty())
        refuse(changed);
}

} // namespace database::period
