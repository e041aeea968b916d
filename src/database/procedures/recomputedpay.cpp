#include "database/procedures/recomputedpay.h"

#include "core/dates.h"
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

} // namespace

void refuseRecomputedDifferences(db::ProcedureContext &c, const QString &role, const QString &company, const QDate &from,
                                 const QDate &to, const PaidByEmployee &paid,
                                 const std::function<void(const QStringList &)> &refuse)
{
    QDate date;
    const QStringList empnums = unpostedComputedRows(c, role, company, from, to, date);
    if (empnums.isEmpty())
        return;
    const QHash<QString, Decimal> before = paid();
    QHash<QString, Decimal> after;
    {
        // The calls work on the file's company, whatever company the session holds.
        const db::CallContext context = c.db.context();
        c.db.setContext({context.userCode, company});
        const auto restore = qScopeGuard([&] { c.db.setContext(context); });
        db::Transaction tx(c.db);
        recomputeFigures(c, role, company, empnums, date);
        after = paid();
        tx.rollback();
    }
    QSet<QString> employees(before.keyBegin(), before.keyEnd());
    employees.unite(QSet<QString>(after.keyBegin(), after.keyEnd()));
    QStringList changed;
    for (const QString &empnum : std::as_const(employees))
        if (before.value(empnum) != after.value(empnum))
            changed << empnum;
    if (changed.isEmpty())
        return;
    std::sort(changed.begin(), changed.end());
    refuse(changed);
}

} // namespace database::period
