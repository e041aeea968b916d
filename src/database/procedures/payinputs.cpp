#include "database/procedures/payinputs.h"

#include "core/dates.h"
#include "core/formats.h"
#include "database/procedures/period_support.h"
#include "platform/db/db.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace database::period {

using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

const QString kPayChangeTitle = QStringLiteral("Quorvel");

// The connections whose database keeps the record of changes (a database before that step has none).
bool payChangeRecordKept(db::Db &db)
{
    thread_local QSet<QString> kept;
    if (kept.contains(db.connectionName()))
        return true;
    const Rowset r = db.isPostgres()
                         ? db.query(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                                   "current_schema() AND table_name = 'tbhpayinputchange'"))
                         : db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = "
                                                   "'tbhPayInputChange'"));
    if (r.isEmpty())
        return false;
    kept.insert(db.connectionName());
    return true;
}

// One change as the commit leaves it: an employee's, or every employee's of the company (scope C,
// or G for the whole site, with no employee).
struct PayChange {
    QString empnum;
    QDate date; // invalid: no date of its own
    QChar scope;

    bool companyWide() const { return scope == u'C' || scope == u'G'; }
};

// The last day of the period's active half (a monthly period: the month's last payroll date).
QDate payChangeLastDay(const Profile &p)
{
    const QDate half = p.activeHalfDate();
    return p.sameHalf && p.payrollDate2.isValid() ? std::max(half, p.payrollDate2) : half;
}

// Whether a change reaches the period of `p`: the half of its date (both dates of a monthly period),
// the half whose days hold its date, the halves of its year from its date on, or any half; a
// company-wide change the halves from its date on (a table's schedule in force by then), any half
// without one.
bool payChangeReaches(const PayChange &change, const Profile &p)
{
    const QDate half = p.activeHalfDate();
    if (change.scope == u'A')
        return true;
    if (change.companyWide())
        return !change.date.isValid() || change.date <= payChangeLastDay(p);
    if (change.scope == u'Y')
        return change.date.isValid() && change.date.year() == half.year() && change.date <= half;
    if (change.scope == u'W') {
        const QDate last = payChangeLastDay(p);
        const QDate first = p.sameHalf || last.day() <= 15 ? QDate(last.year(), last.month(), 1)
                                                           : QDate(last.year(), last.month(), 16);
        return change.date.isValid() && change.date >= first && change.date <= last;
    }
    return change.date == half || change.date == p.currentPeriod() || (p.sameHalf && change.date == p.payrollDate2);
}

bool activeHalfProcessed(const Profile &p)
{
    if (p.sameHalf)
        return p.dataProcess == 1 || p.dataProcess2 == 1;
    return (p.firstHalf ? p.dataProcess : p.dataProcess2) == 1;
}

QString changedEmployeesText(const QStringList &empnums)
{
    if (empnums.size() == 1)
        return QStringLiteral("employee # %1").arg(empnums.first());
    if (empnums.size() <= 5)
        return QStringLiteral("employees # %1").arg(empnums.join(QStringLiteral(", ")));
    return QStringLiteral("%1 employees").arg(empnums.size());
}

// The half of `p` opened again: entered, not processed (both halves of a monthly period); the
// accumulated flags stay.
void reopenProcessedHalf(db::ProcedureContext &c, const Profile &p)
{
    lockCompany(c, p.code, kPayChangeTitle);
    const QString flags = p.sameHalf ? QStringLiteral("DataEntryStatus = 1, DataProcessStatus = 0, DataEntryStatus2 = 1, "
                                                      "DataProcessStatus2 = 0")
                          : p.firstHalf ? QStringLiteral("DataEntryStatus = 1, DataProcessStatus = 0")
                                        : QStringLiteral("DataEntryStatus2 = 1, DataProcessStatus2 = 0");
    c.execute(QStringLiteral("UPDATE tbcCompanySetup SET %1, RowVersion = RowVersion + 1, UpdatedBy = ?, UpdatedAt = "
                             "CURRENT_TIMESTAMP WHERE Code = ?")
                  .arg(flags),
              {userOf(c), p.code});
}

} // namespace

void settlePayInputChanges(db::Db &db, bool act, QList<db::Notice> &notices)
{
    if (!payChangeRecordKept(db))
        return;
    if (db.query(QStringLiteral("SELECT 1 FROM tbhPayInputChange LIMIT 1")).isEmpty())
        return;
    if (!act) {
        db.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
        return;
    }
    static const db::Signature signature{QStringLiteral("the changes of a save"), {}, {}, QStringLiteral("period")};
    const QVariantList none;
    db::ProcedureContext c{db, signature, none, db.context()};

    // What is left once the rows written back as they were cancel out, with the employee's company.
    const Rowset rows = c.query(
        QStringLiteral("SELECT ch.Empnum, ch.PayrollDate, ch.Scope, COALESCE(m.CompanyCode, '') FROM (SELECT Empnum, "
                       "PayrollDate, Scope FROM tbhPayInputChange GROUP BY Empnum, PayrollDate, Scope, TableName, Image "
                       "HAVING SUM(Sign) <> 0) ch LEFT JOIN tbcMaster m ON m.Empnum = ch.Empnum "
                       "GROUP BY ch.Empnum, ch.PayrollDate, ch.Scope, m.CompanyCode ORDER BY ch.Empnum"),
        {}, {col("Empnum"), col("PayrollDate", ColumnType::Date), col("Scope"), col("CompanyCode")});
    c.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
    if (rows.isEmpty())
        return;

    const bool several = multipleCompanies(c);
    QStringList companies{QString()};
    if (several) {
        companies.clear();
        const Rowset codes = c.query(QStringLiteral("SELECT Code FROM tbcCompanySetup ORDER BY Code"), {}, {col("Code")});
        for (int i = 0; i < codes.size(); ++i)
            companies << core::codeKey(codes.text(i, 0));
    }
    QMap<QString, QList<PayChange>> byCompany;
    for (int i = 0; i < rows.size(); ++i) {
        const PayChange change{rows.text(i, 0), rows.date(i, 1), rows.text(i, 2).at(0)};
        if (change.scope == u'G') {
            for (const QString &key : std::as_const(companies))
                byCompany[key].append(change);
            continue;
        }
        // A company's own row names the company where an employee's names the employee.
        const QString company = change.scope == u'C' ? change.empnum : rows.text(i, 3);
        const QString key = several ? core::codeKey(company) : QString();
        // On a site of several companies, an employee of no company (one just deleted from the file)
        // is in no company's half: '' would name the first company's.
        if (several && key.isEmpty())
            continue;
        byCompany[key].append(change);
    }
    for (auto it = byCompany.cbegin(); it != byCompany.cend(); ++it) {
        const QString &key = it.key();
        const Profile p = loadProfile(c, key);
        if (p.activeHalfAccumulated())
            continue;
        bool everyone = false;
        QStringList reached;
        for (const PayChange &change : it.value()) {
            if (!payChangeReaches(change, p))
                continue;
            if (change.companyWide())
                everyone = true;
            else if (!reached.contains(change.empnum))
                reached << change.empnum;
        }
        if (!everyone && reached.isEmpty())
            continue;
        const bool processed = activeHalfProcessed(p);
        const QDate period = p.currentPeriod();
        const QString stored = key.isEmpty() ? QStringLiteral("") : key;
        // A company without a period yet (one just added) has no half to mark.
        if (!period.isValid())
            continue;
        if (everyone) {
            // Everyone the half pays: the company's employees who hold lines of the period.
            c.execute(QStringLiteral("INSERT INTO tbhPayrollStale (CompanyCode, PeriodDate, Empnum) SELECT DISTINCT ?, "
                                     "d.PeriodDate, d.Empnum FROM tbpDataMonth d JOIN tbcMaster m ON m.Empnum = d.Empnum "
                                     "WHERE d.PeriodDate = ? AND (? = '' OR m.CompanyCode = ?) "
                                     "ON CONFLICT (CompanyCode, PeriodDate, Empnum) DO NOTHING"),
                      {stored, period, stored, stored});
        }
        for (const QString &empnum : std::as_const(reached)) {
            const bool hasLines =
                processed || !c.query(QStringLiteral("SELECT 1 FROM tbpDataMonth WHERE Empnum = ? AND PeriodDate = ? LIMIT 1"),
                                      {empnum, period})
                                  .isEmpty();
            if (hasLines)
                c.execute(QStringLiteral("INSERT INTO tbhPayrollStale (CompanyCode, PeriodDate, Empnum) VALUES (?, ?, ?) "
                                         "ON CONFLICT (CompanyCode, PeriodDate, Empnum) DO NOTHING"),
                          {stored, period, empnum});
        }
        if (!processed)
            continue;
        reopenProcessedHalf(c, p);
        const QString company = several ? QStringLiteral(" of company %1").arg(p.code) : QString();
        notices.append({QStringLiteral("WARNING! The payroll%1 of %2 had already been processed. This change (%3) is not in "
                                       "it: the half is now marked entered and not processed. Please process your payroll "
                                       "data again before printing payslips, reports or files.")
                            .arg(company, core::formatLongDate(p.activeHalfDate()),
                                 everyone ? QStringLiteral("all employees") : changedEmployeesText(reached)),
                        kPayChangeTitle});
    }
}

void forgetPayInputChanges(db::ProcedureContext &c)
{
    if (payChangeRecordKept(c.db))
        c.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
}

QStringList changedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate)
{
    const Rowset r = c.query(QStringLiteral("SELECT Empnum FROM tbhPayrollStale WHERE CompanyCode = ? AND PeriodDate = ? "
                                            "ORDER BY Empnum"),
                             {companyKey.isEmpty() ? QStringLiteral("") : companyKey, periodDate}, {col("Empnum")});
    QStringList empnums;
    for (int i = 0; i < r.size(); ++i)
        empnums << r.text(i, 0);
    return empnums;
}

void clearChangedSinceRun(db::ProcedureContext &c, const QString &companyKey, const QDate &periodDate,
                          const QString &empnumClause, const db::Values &values)
{
    c.execute(QStringLiteral("DELETE FROM tbhPayrollStale WHERE CompanyCode = ? AND PeriodDate = ?%1").arg(empnumClause),
              db::Values{companyKey.isEmpty() ? QStringLiteral("") : companyKey, periodDate} + values);
}

} // namespace database::period
