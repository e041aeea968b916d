#include "database/schema/companymode.h"

#include "database/schema/firststart.h"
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

// The settings of a company profile that its periods need, and how a row shows it has none.
enum class Unset { Null, EmptyText, Zero, Always };
struct PeriodSetting {
    const char *column;
    Unset unset;                // Always: a choice, which a new row's default does not make
    db::ColumnType type;
};

const PeriodSetting kPeriodSettings[] = {
    {"PayrollDate", Unset::Null, db::ColumnType::Date},
    {"PayrollDate2", Unset::Null, db::ColumnType::Date},
    {"PreviousDate", Unset::Null, db::ColumnType::Date},
    {"PreviousDate2", Unset::Null, db::ColumnType::Date},
    {"AttendanceDate", Unset::Null, db::ColumnType::Date},
    {"AnnualYear", Unset::Null, db::ColumnType::Date},
    {"AnnualStart", Unset::Null, db::ColumnType::Date},
    {"AnnualEnd", Unset::Null, db::ColumnType::Date},
    {"SalTableDate", Unset::Null, db::ColumnType::Date},
    {"TaxTableDate", Unset::Null, db::ColumnType::Date},
    {"IsFirstHalf", Unset::Always, db::ColumnType::Integer},
    {"IsSameHalf", Unset::Always, db::ColumnType::Integer},
    {"IsProjectedTax", Unset::Always, db::ColumnType::Integer},
    {"IsTaxDueActual", Unset::Always, db::ColumnType::Integer},
    {"IsPagComputed", Unset::Always, db::ColumnType::Integer},
    {"TaxCycle", Unset::EmptyText, db::ColumnType::Text},
    {"GSISCycle", Unset::EmptyText, db::ColumnType::Text},
    {"PagibigCycle", Unset::EmptyText, db::ColumnType::Text},
    {"BonusCycle", Unset::EmptyText, db::ColumnType::Text},
    {"BonusFirstDate", Unset::Null, db::ColumnType::Date},
    {"BonusSecondDate", Unset::Null, db::ColumnType::Date},
    {"BonusMonths", Unset::Zero, db::ColumnType::Numeric},
    {"ProcessBonus", Unset::Always, db::ColumnType::Integer},
    {"YearDays", Unset::Zero, db::ColumnType::Numeric},
    {"DayHours", Unset::Zero, db::ColumnType::Numeric},
    {"MonthDays", Unset::Zero, db::ColumnType::Numeric},
    {"YearDays2", Unset::Zero, db::ColumnType::Numeric},
    {"DayHours2", Unset::Zero, db::ColumnType::Numeric},
    {"MonthDays2", Unset::Zero, db::ColumnType::Numeric},
    {"MasteralRate", Unset::Zero, db::ColumnType::Numeric},
    {"Country", Unset::EmptyText, db::ColumnType::Text},
};

// The settings to start from: the first company with a period, else the site's defaults; and the
// code of that company ("" for the defaults).
QPair<QString, QHash<QString, QVariant>> startingSettings(db::Db &db, const QDate &today)
{
    QStringList columns;
    QList<db::Column> types;
    for (const PeriodSetting &s : kPeriodSettings) {
        columns << QLatin1String(s.column);
        types << col(QLatin1String(s.column), s.type);
    }
    types.prepend(col(QStringLiteral("Code")));
    const db::Rowset first = db.query(QStringLiteral("SELECT Code, %1 FROM tbcCompanySetup WHERE PayrollDate IS NOT NULL "
                                                     "ORDER BY Code LIMIT 1")
                                          .arg(columns.join(QStringLiteral(", "))),
                                      {}, types);
    QHash<QString, QVariant> values;
    if (first.isEmpty()) {
        for (const auto &[column, value] : firstStartProfile(today))
            values.insert(column, value);
        return {QString(), values};
    }
    for (int i = 0; i < columns.size(); ++i) {
        const QVariant v = first.rows().constFirst().value(i + 1);
        // A date the first company has not set either stays unset.
        if (!(kPeriodSettings[i].type == db::ColumnType::Date && !v.toDate().isValid()))
            values.insert(columns.at(i), v);
    }
    return {first.text(0, 0), values};
}

// What the move of the single-company days' rows to `company` is about to move, as the start says
// it: the rows under no company by table, and the companies that get the site's time-keeping period.
QStringList singleCompanyRowsToMove(db::Db &db, const QString &company)
{
    QStringList tables{QStringLiteral("tbcMaster")};
    for (const char *table : kEmployeeTables)
        tables << QLatin1String(table);
    for (const CompanyTable &t : kCompanyTables)
        tables << QLatin1String(t.table);
    QStringList moved;
    for (const QString &table : tables) {
        const qint64 rows = db.query(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE CompanyCode = ''").arg(table), {},
                                     {col(QStringLiteral("n"), db::ColumnType::Integer)})
                                .integer(0, 0);
        if (rows > 0)
            moved << QStringLiteral("%1 %2").arg(table).arg(rows);
    }
    if (any(db, QStringLiteral("SELECT 1 FROM tbpProjectedTaxSettings WHERE CompanyCode = '' AND NOT EXISTS (SELECT 1 FROM "
                               "tbpProjectedTaxSettings o WHERE o.CompanyCode = ?)"),
            {company}))
        moved << QStringLiteral("tbpProjectedTaxSettings 1");
    QStringList report;
    if (!moved.isEmpty())
        report << QStringLiteral("moved the rows stored under no company to company %1 (rows by table): %2")
                      .arg(company, moved.join(QStringLiteral(", ")));
    const qint64 timekeeping =
        db.query(QStringLiteral("SELECT COUNT(*) FROM tbcCompanySetup s WHERE EXISTS (SELECT 1 FROM tbcTimekeepingSettings t "
                                "WHERE t.CompanyCode = '') AND NOT EXISTS (SELECT 1 FROM tbcTimekeepingSettings o WHERE "
                                "o.CompanyCode = s.Code)"),
                 {}, {col(QStringLiteral("n"), db::ColumnType::Integer)})
            .integer(0, 0);
    if (timekeeping > 0)
        report << QStringLiteral("made the time-keeping period of %1 %2 from the site's")
                      .arg(timekeeping)
                      .arg(timekeeping == 1 ? QStringLiteral("company") : QStringLiteral("companies"));
    return report;
}

} // namespace

QStringList moveSingleCompanyRows(db::Db &db)
{
    if (db.readOnly())
        return {};
    if (!any(db, QStringLiteral("SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1'")))
        return {};
    // Signs of the single-company days: employees or accumulated halves under the empty key.
    if (!any(db, QStringLiteral("SELECT 1 FROM tbcMaster WHERE CompanyCode = '' LIMIT 1"))
        && !any(db, QStringLiteral("SELECT 1 FROM tbhPayrollPeriod WHERE CompanyCode = '' LIMIT 1")))
        return {};
    const db::Rowset first = db.query(QStringLiteral("SELECT MIN(Code) FROM tbcCompanySetup"), {}, {col(QStringLiteral("Code"))});
    const QString company = first.isEmpty() ? QString() : first.text(0, 0);
    if (company.isEmpty())
        return {};

    // The rows change company, not figure: no processed half is reopened and no employee is marked
    // (the first company's half pays as it did).
    const db::Db::QuietCommits quiet(db);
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
    const QStringList report = singleCompanyRowsToMove(db, company);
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
    // The projected-tax settings of the single-company days are the first company's, which worked in
    // them; the other companies make theirs from their own periods.
    db.execute(QStringLiteral("UPDATE tbpProjectedTaxSettings SET CompanyCode = ? WHERE CompanyCode = '' AND NOT EXISTS "
                              "(SELECT 1 FROM tbpProjectedTaxSettings o WHERE o.CompanyCode = ?)"),
               {company, company});
    // Each company without time-keeping settings of its own starts from the site's.
    db.execute(QStringLiteral("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, "
                              "IsUploaded, UpdatedBy) SELECT s.Code, t.PayrollDate, t.PeriodStart, t.PeriodEnd, "
                              "t.IsUploaded, t.UpdatedBy FROM tbcCompanySetup s JOIN tbcTimekeepingSettings t ON "
                              "t.CompanyCode = '' WHERE NOT EXISTS (SELECT 1 FROM tbcTimekeepingSettings o WHERE "
                              "o.CompanyCode = s.Code)"));
    tx.commit();
    return report;
}

QStringList completeNewCompanies(db::Db &db, const QDate &today)
{
    if (db.readOnly())
        return {};
    const db::Rowset fresh =
        db.query(QStringLiteral("SELECT Code FROM tbcCompanySetup WHERE PayrollDate IS NULL ORDER BY Code"), {},
                 {col(QStringLiteral("Code"))});
    if (fresh.isEmpty())
        return {};
    const auto [source, values] = startingSettings(db, today);
    QStringList assignments;
    db::Values params;
    for (const PeriodSetting &s : kPeriodSettings) {
        const QString column = QLatin1String(s.column);
        if (!values.contains(column))
            continue;
        switch (s.unset) {
        case Unset::Null:
            assignments << QStringLiteral("%1 = COALESCE(%1, ?)").arg(column);
            break;
        case Unset::EmptyText:
            assignments << QStringLiteral("%1 = CASE WHEN TRIM(%1) = '' THEN ? ELSE %1 END").arg(column);
            break;
        case Unset::Zero:
            assignments << QStringLiteral("%1 = CASE WHEN %1 = 0 THEN ? ELSE %1 END").arg(column);
            break;
        case Unset::Always:
            assignments << QStringLiteral("%1 = ?").arg(column);
            break;
        }
        params << values.value(column);
    }
    const bool severalCompanies =
        any(db, QStringLiteral("SELECT 1 FROM tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY' AND TRIM(Value) = '1'"));
    // A company just added has no half processed and no employee to mark.
    const db::Db::QuietCommits quiet(db);
    db::Transaction tx(db);
    for (int i = 0; i < fresh.size(); ++i) {
        const QString code = fresh.text(i, 0);
        db.execute(QStringLiteral("UPDATE tbcCompanySetup SET %1, RowVersion = RowVersion + 1 WHERE Code = ? AND "
                                  "PayrollDate IS NULL")
                       .arg(assignments.join(QStringLiteral(", "))),
                   db::Values(params) << code);
        if (!severalCompanies)
            continue;
        db.execute(QStringLiteral("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, "
                                  "IsUploaded, UpdatedBy) SELECT ?, t.PayrollDate, t.PeriodStart, t.PeriodEnd, "
                                  "t.IsUploaded, t.UpdatedBy FROM tbcTimekeepingSettings t WHERE t.CompanyCode = "
                                  "(CASE WHEN EXISTS (SELECT 1 FROM tbcTimekeepingSettings s WHERE s.CompanyCode = ?) "
                                  "THEN ? ELSE '' END) AND NOT EXISTS (SELECT 1 FROM tbcTimekeepingSettings o WHERE "
                                  "o.CompanyCode = ?)"),
                   {code, source, source, code});
    }
    tx.commit();
    QStringList report;
    for (int i = 0; i < fresh.size(); ++i)
        report << QStringLiteral("completed the profile of company %1 with the period settings of %2")
                      .arg(fresh.text(i, 0), source.isEmpty() ? QStringLiteral("a new site") : QStringLiteral("company %1").arg(source));
    return report;
}

} // namespace database
