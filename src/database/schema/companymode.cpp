#include "database/schema/companymode.h"

#include "platform/db/db.h"
#include "platform/db/calls.h"

namespace database {

namespace {

using db::col;

// The rows kept per company with a key of their own besides the company: a row under '' cannot
// join its company where the company holds that key already.
struct CompanyTable {
    const char *table;
    const char *key; // the columns that name a row within a company
    const char *what;
};

const CompanyTable kCompanyTables[] = {
    {"tbhPayrollPeriod", "PeriodDate", "accumulated half"},
    {"tbhYearEnd", "TaxYear", "closed year"},
    {"tbpRemittance", "Code, ReportDate", "remittance"},
};

// The rows of an employee, moved to the employee's company.
const char *const kEmployeeTables[] = {"tbpServiceRecord", "tbpDataMonth", "tbpDataMonth_Cash", "tbpDataYear",
                                       "tbpDataYear_Cash"};

bool any(db::Db &db, const QString &sql, const db::Values &params = {})
{
    return !db.query(sql, params, {col(QStringLiteral("x"), db::ColumnType::Integer)}).isEmpty();
}

} // namespace

void moveSingleCompanyRows(db::Db &db)
{
    if (db.readOnly())
        return;
    if (!any(db, QStringLiteral("SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1'")))
        return;
    // Signs of the single-company days: employees or accumulated halves under the empty key.
    if (!any(db, QStringLiteral("SELECT 1 FROM tbcMaster WHERE CompanyCode = '' LIMIT 1"))
        && !any(db, QStringLiteral("SELECT 1 FROM tbhPayrollPeriod WHERE CompanyCode = '' LIMIT 1")))
        return;
    const db::Rowset first = db.query(QStringLiteral("SELECT MIN(Code) FROM tbcCompanySetup"), {}, {col(QStringLiteral("Code"))});
    const QString company = first.isEmpty() ? QString() : first.text(0, 0);
    if (company.isEmpty())
        return;

    db::Transaction tx(db);
    for (const CompanyTable &t : kCompanyTables) {
        QStringList same;
        for (const QString &column : QString::fromLatin1(t.key).split(QStringLiteral(", ")))
            same << QStringLiteral("o.%1 = e.%1").arg(column);
        if (any(db,
                QStringLiteral("SELECT 1 FROM %1 e WHERE e.CompanyCode = '' AND EXISTS (SELECT 1 FROM %1 o WHERE "
                               "o.CompanyCode = ? AND %2) LIMIT 1")
                    .arg(QLatin1String(t.table), same.join(QStringLiteral(" AND "))),
                {company})) {
            throw db::DbError(
                QStringLiteral("This site is set for several companies (the option ISMULTIPLECOMPANY is 1), but rows stored "
                               "before, under no company, cannot be moved to company %1: %2 holds the same %3 under "
                               "both. Set ISMULTIPLECOMPANY back to 0 and start again; then see the README, \"One "
                               "company or several\".")
                    .arg(company, QLatin1String(t.table), QLatin1String(t.what))
                    .toStdString());
        }
    }
    db.execute(QStringLiteral("UPDATE tbcMaster SET CompanyCode = ? WHERE CompanyCode = ''"), {company});
    for (const char *table : kEmployeeTables) {
        db.execute(QStringLiteral("UPDATE %1 SET CompanyCode = COALESCE((SELECT m.CompanyCode FROM tbcMaster m WHERE "
                                  "m.Empnum = %1.Empnum AND m.CompanyCode <> ''), ?) WHERE CompanyCode = ''")
                       .arg(QLatin1String(table)),
                   {company});
    }
    for (const CompanyTable &t : kCompanyTables)
        db.execute(QStringLiteral("UPDATE %1 SET CompanyCode = ? WHERE CompanyCode = ''").arg(QLatin1String(t.table)),
                   {company});
    // Each company without time-keeping settings of its own starts from the site's.
    db.execute(QStringLiteral("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, "
                              "IsUploaded, UpdatedBy) SELECT s.Code, t.PayrollDate, t.PeriodStart, t.PeriodEnd, "
                              "t.IsUploaded, t.UpdatedBy FROM tbcCompanySetup s JOIN tbcTimekeepingSettings t ON "
                              "t.CompanyCode = '' WHERE NOT EXISTS (SELECT 1 FROM tbcTimekeepingSettings o WHERE "
                              "o.CompanyCode = s.Code)"));
    tx.commit();
}

} // namespace database
