#include "database/schema/companymode.h"

#include "database/schema/firststart.h"
#include "platform/db/db.h"
#include "platform/db/calls.h"

#include <QMap>

#include <algorithm>
#include <utility>

namespace database {

namespace {

using db::col;

// The rows kept per company with a key of their own besides the company: a row under '' cannot
// join its company where the company holds that key already. A row of the single-company days
// describes the site's periods, which were the first company's (the profile the site read), and the
// lines of every other company it covers; it goes to each of them.
enum class Covers { Half, Year, Remittance };
struct CompanyTable {
    const char *table;
    const char *key;     // the columns that name a row within a company
    const char *columns; // the others, copied as they stand
    const char *what;
    Covers covers;
};

const CompanyTable kCompanyTables[] = {
    {"tbhPayrollPeriod", "PeriodDate",
     "Half, OpenedAt, AccumulatedAt, AccumulatedBy, AccumCount, LinesCopied, AmountCopied, ClosedAt, ClosedBy, ActiveSeq",
     "accumulated half", Covers::Half},
    {"tbhYearEnd", "TaxYear", "ClosedAt, ClosedBy, Employees, GrossComp, TaxWithheld, LinesPurged", "closed year",
     Covers::Year},
    {"tbpRemittance", "Code, ReportDate", "ORNum, RemittanceDate, EncodedBy, EncodedAt", "remittance",
     Covers::Remittance},
};

// The rows of an employee, moved to the employee's company.
const char *const kEmployeeTables[] = {"tbpServiceRecord", "tbpDataMonth", "tbpDataMonth_Cash", "tbpDataYear",
                                       "tbpDataYear_Cash", "tbpEmployeeUpdate"};

// The marks of an employee, keyed by the company besides him: each goes to his company, where the same
// mark may stand already.
struct EmployeeMarks {
    const char *table;
    const char *columns; // every column but the company
};
const EmployeeMarks kEmployeeMarks[] = {
    {"tbhPayrollStale", "PeriodDate, Empnum, MarkedAt, Cause"},
    {"tbhComputedPayStale", "PeriodDate, Role, Empnum, MarkedAt"},
};

const char *const kLineTables[] = {"tbpDataMonth", "tbpDataMonth_Cash", "tbpDataYear", "tbpDataYear_Cash"};

bool any(db::Db &db, const QString &sql, const db::Values &params = {})
{
    return !db.query(sql, params, {col(QStringLiteral("x"), db::ColumnType::Integer)}).isEmpty();
}

// The companies other than `first` with lines of `from`..`to` in the month or the year tables (of
// the pay code `code` only, when one is given); with `withEmployees`, also each company that has
// employees.
QStringList companiesWithLines(db::Db &db, const QString &first, const QDate &from, const QDate &to,
                               const QString &code = QString(), bool withEmployees = false)
{
    QStringList covered;
    db::Values params{first};
    for (const char *table : kLineTables) {
        covered << QStringLiteral("EXISTS (SELECT 1 FROM %1 l WHERE l.PeriodDate BETWEEN ? AND ? AND l.CompanyCode = s.Code%2)")
                       .arg(QLatin1String(table), code.isEmpty() ? QString() : QStringLiteral(" AND l.Code = ?"));
        params << from << to;
        if (!code.isEmpty())
            params << code;
    }
    if (withEmployees)
        covered << QStringLiteral("EXISTS (SELECT 1 FROM tbcMaster m WHERE m.CompanyCode = s.Code)");
    const db::Rowset r = db.query(QStringLiteral("SELECT s.Code FROM tbcCompanySetup s WHERE s.Code <> ? AND (%1) ORDER BY s.Code")
                                      .arg(covered.join(QStringLiteral(" OR "))),
                                  params, {col(QStringLiteral("Code"))});
    QStringList companies;
    for (int i = 0; i < r.size(); ++i)
        companies << r.text(i, 0);
    return companies;
}

// A row of a company table under '': its key values, and the companies it goes to.
struct CarriedRow {
    db::Values key;
    QStringList companies;
};

// The rows of `t` under '' and the companies each describes: the first company, which worked in
// every one of them, and each other company whose lines it covers. A half covers the lines of its
// date (a half not accumulated yet, the half open then, every company that has employees); a closed
// year the lines of its year; a remittance its code's lines of the month it reports.
QList<CarriedRow> carriedRows(db::Db &db, const CompanyTable &t, const QString &first)
{
    QList<CarriedRow> out;
    switch (t.covers) {
    case Covers::Half: {
        const db::Rowset r = db.query(QStringLiteral("SELECT PeriodDate, CASE WHEN AccumulatedAt IS NULL THEN 1 ELSE 0 END "
                                                     "FROM tbhPayrollPeriod WHERE CompanyCode = '' ORDER BY PeriodDate"),
                                      {}, {col(QStringLiteral("PeriodDate"), db::ColumnType::Date),
                                           col(QStringLiteral("Open"), db::ColumnType::Integer)});
        for (int i = 0; i < r.size(); ++i) {
            const QDate half = r.date(i, 0);
            out << CarriedRow{{half}, companiesWithLines(db, first, half, half, QString(), r.integer(i, 1) == 1)};
        }
        break;
    }
    case Covers::Year: {
        const db::Rowset r = db.query(QStringLiteral("SELECT TaxYear FROM tbhYearEnd WHERE CompanyCode = '' ORDER BY TaxYear"),
                                      {}, {col(QStringLiteral("TaxYear"), db::ColumnType::Integer)});
        for (int i = 0; i < r.size(); ++i) {
            const int year = int(r.integer(i, 0));
            out << CarriedRow{{year}, companiesWithLines(db, first, QDate(year, 1, 1), QDate(year, 12, 31))};
        }
        break;
    }
    case Covers::Remittance: {
        const db::Rowset r = db.query(QStringLiteral("SELECT Code, ReportDate FROM tbpRemittance WHERE CompanyCode = '' "
                                                     "ORDER BY ReportDate, Code"),
                                      {}, {col(QStringLiteral("Code")), col(QStringLiteral("ReportDate"), db::ColumnType::Date)});
        for (int i = 0; i < r.size(); ++i) {
            const QDate reported = r.date(i, 1);
            const QDate month(reported.year(), reported.month(), 1);
            out << CarriedRow{{r.text(i, 0), reported},
                              companiesWithLines(db, first, month, QDate(month.year(), month.month(), month.daysInMonth()),
                                                 r.text(i, 0))};
        }
        break;
    }
    }
    for (CarriedRow &row : out)
        row.companies.prepend(first);
    return out;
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

// The rows the move sends to each company, by table in the order of the move, as the start says
// them: "tbhPayrollPeriod: 22 to 01, 22 to 02" (a half, a closed year or a remittance counted once
// for each company it goes to).
class MovedRows {
public:
    void add(const QString &table, const QString &company, qint64 rows)
    {
        if (rows <= 0)
            return;
        auto found = std::find_if(m_tables.begin(), m_tables.end(), [&](const auto &t) { return t.first == table; });
        if (found == m_tables.end())
            found = m_tables.insert(m_tables.end(), {table, {}});
        found->second[company] += rows;
    }

    // Each row of `sql` is a company and the rows of `table` that go to it.
    void addCounted(db::Db &db, const QString &table, const QString &sql, const db::Values &params)
    {
        const db::Rowset r =
            db.query(sql, params, {col(QStringLiteral("c")), col(QStringLiteral("n"), db::ColumnType::Integer)});
        for (int i = 0; i < r.size(); ++i)
            add(table, r.text(i, 0), r.integer(i, 1));
    }

    QString text() const
    {
        QStringList tables;
        for (const auto &[table, byCompany] : m_tables) {
            QStringList companies;
            for (auto it = byCompany.cbegin(); it != byCompany.cend(); ++it)
                companies << QStringLiteral("%1 to %2").arg(it.value()).arg(it.key());
            tables << QStringLiteral("%1: %2").arg(table, companies.join(QStringLiteral(", ")));
        }
        return tables.join(QStringLiteral("; "));
    }

    bool isEmpty() const { return m_tables.isEmpty(); }

private:
    QList<std::pair<QString, QMap<QString, qint64>>> m_tables;
};

// Employees given a company that has no profile: their rows would go to a company nobody runs, and
// nobody would pay them. The move refuses them by company before it moves anything.
void refuseUnknownCompanies(db::Db &db)
{
    const db::Rowset r = db.query(QStringLiteral("SELECT m.CompanyCode, m.Empnum FROM tbcMaster m WHERE m.CompanyCode <> '' AND "
                                                 "NOT EXISTS (SELECT 1 FROM tbcCompanySetup s WHERE s.Code = m.CompanyCode) "
                                                 "ORDER BY m.CompanyCode, m.Empnum"),
                                  {}, {col(QStringLiteral("CompanyCode")), col(QStringLiteral("Empnum"))});
    if (r.isEmpty())
        return;
    constexpr int kNamed = 10;
    QList<std::pair<QString, QStringList>> byCompany;
    for (int i = 0; i < r.size(); ++i) {
        if (byCompany.isEmpty() || byCompany.constLast().first != r.text(i, 0))
            byCompany.append({r.text(i, 0), {}});
        byCompany.last().second << r.text(i, 1);
    }
    QStringList companies;
    for (const auto &[company, employees] : byCompany) {
        QString named = employees.mid(0, kNamed).join(QStringLiteral(", "));
        if (employees.size() > kNamed)
            named += QStringLiteral(" and %1 more").arg(employees.size() - kNamed);
        companies << QStringLiteral("%1 (%2 %3: %4)")
                         .arg(company)
                         .arg(employees.size())
                         .arg(employees.size() == 1 ? QStringLiteral("employee") : QStringLiteral("employees"), named);
    }
    throw db::DbError(QStringLiteral("This site is set for several companies (the option ISMULTIPLECOMPANY is 1), but "
                                     "employees are given a company that has no company profile: %1. Nothing was moved. "
                                     "Add the profile row of that company, or give these employees the code of a company "
                                     "that has one, and start again; see the README, \"One company or several\".")
                          .arg(companies.join(QStringLiteral("; ")))
                          .toStdString());
}

// A bank file written in the single-company days paid employees who now belong to companies: each
// company keeps the record of that file for its own employees (and what the file paid each), so that
// a later change of what one of them is paid still warns that the file written pays the old figures.
// A file that paid nobody goes to the first company.
void moveBankFilesWritten(db::Db &db, MovedRows &moved, const QString &first)
{
    const db::Rowset files = db.query(QStringLiteral("SELECT FileId FROM tbhBankFileWritten WHERE CompanyCode = '' ORDER BY "
                                                     "FileId"),
                                      {}, {col(QStringLiteral("FileId"), db::ColumnType::Integer)});
    const QString paidCompany = QStringLiteral("COALESCE((SELECT m.CompanyCode FROM tbcMaster m WHERE m.Empnum = p.Empnum AND "
                                               "m.CompanyCode <> ''), ?)");
    for (int i = 0; i < files.size(); ++i) {
        const qint64 from = files.integer(i, 0);
        const db::Rowset companies =
            db.query(QStringLiteral("SELECT DISTINCT %1 AS c FROM tbhBankFilePaid p WHERE p.FileId = ? ORDER BY c").arg(paidCompany),
                     {first, from}, {col(QStringLiteral("c"))});
        QStringList to;
        for (int k = 0; k < companies.size(); ++k)
            to << companies.text(k, 0);
        if (to.isEmpty())
            to << first;
        for (const QString &company : std::as_const(to)) {
            const qint64 id = db.query(QStringLiteral("INSERT INTO tbhBankFileWritten (CompanyCode, PayrollDate, Figure, "
                                                      "FileName, EncodedBy, EncodedAt) SELECT ?, PayrollDate, Figure, FileName, "
                                                      "EncodedBy, EncodedAt FROM tbhBankFileWritten WHERE FileId = ? RETURNING "
                                                      "FileId"),
                                       {company, from}, {col(QStringLiteral("FileId"), db::ColumnType::Integer)})
                                  .integer(0, 0);
            db.execute(QStringLiteral("INSERT INTO tbhBankFilePaid (FileId, Empnum, Amount) SELECT ?, p.Empnum, p.Amount FROM "
                                      "tbhBankFilePaid p WHERE p.FileId = ? AND %1 = ?")
                           .arg(paidCompany),
                       {id, from, first, company});
            moved.add(QStringLiteral("tbhBankFileWritten"), company, 1);
        }
        db.execute(QStringLiteral("DELETE FROM tbhBankFilePaid WHERE FileId = ?"), {from});
        db.execute(QStringLiteral("DELETE FROM tbhBankFileWritten WHERE FileId = ?"), {from});
    }
}

// The state of the first company's open half (which half is active, and what is entered, processed
// and accumulated of it) was the site's: each other company whose rows the move gave lines of that
// half, or employees, takes it where its period is the same half or not set yet (a company added for
// the move takes its dates from the first company, completeNewCompanies). Returns those companies.
QStringList carryOpenHalfState(db::Db &db, const QString &first)
{
    static const char *const kState[] = {"IsFirstHalf",        "DataEntryStatus",  "DataProcessStatus",
                                         "AccumulationStatus", "DataEntryStatus2", "DataProcessStatus2",
                                         "AccumulationStatus2"};
    QStringList columns;
    QList<db::Column> types{col(QStringLiteral("PayrollDate"), db::ColumnType::Date),
                            col(QStringLiteral("PayrollDate2"), db::ColumnType::Date)};
    for (const char *column : kState) {
        columns << QLatin1String(column);
        types << col(QLatin1String(column), db::ColumnType::Integer);
    }
    const db::Rowset state = db.query(QStringLiteral("SELECT PayrollDate, PayrollDate2, %1 FROM tbcCompanySetup WHERE Code = ?")
                                          .arg(columns.join(QStringLiteral(", "))),
                                      {first}, types);
    if (state.isEmpty() || !state.date(0, 0).isValid())
        return {};
    const QDate half = state.date(0, 0);
    const QDate half2 = state.date(0, 1);
    const db::Rowset to = db.query(
        QStringLiteral("SELECT s.Code FROM tbcCompanySetup s WHERE s.Code <> ? AND ((s.PayrollDate IS NULL AND "
                       "s.PayrollDate2 IS NULL) OR (s.PayrollDate = ? AND s.PayrollDate2 = ?)) AND (EXISTS (SELECT 1 "
                       "FROM tbcMaster m WHERE m.CompanyCode = s.Code) OR EXISTS (SELECT 1 FROM tbpDataMonth l WHERE "
                       "l.CompanyCode = s.Code AND l.PeriodDate IN (?, ?))) ORDER BY s.Code"),
        {first, half, half2, half, half2}, {col(QStringLiteral("Code"))});
    QStringList sets;
    db::Values values;
    for (int i = 0; i < columns.size(); ++i) {
        sets << columns.at(i) + QStringLiteral(" = ?");
        values << state.integer(0, 2 + i);
    }
    QStringList carried;
    for (int i = 0; i < to.size(); ++i) {
        db.execute(QStringLiteral("UPDATE tbcCompanySetup SET %1 WHERE Code = ?").arg(sets.join(QStringLiteral(", "))),
                   db::Values(values) << to.text(i, 0));
        carried << to.text(i, 0);
    }
    return carried;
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
    // (the first company's half pays as it did). The employees' rows go first: the rows of the
    // company tables then follow their lines. What goes to each company is counted as it goes.
    const db::Db::QuietCommits quiet(db);
    db::Transaction tx(db);
    refuseUnknownCompanies(db);
    MovedRows moved;
    moved.add(QStringLiteral("tbcMaster"), company,
              db.execute(QStringLiteral("UPDATE tbcMaster SET CompanyCode = ? WHERE CompanyCode = ''"), {company}));
    const QString employeesCompany =
        QStringLiteral("COALESCE((SELECT m.CompanyCode FROM tbcMaster m WHERE m.Empnum = %1.Empnum AND m.CompanyCode <> ''), ?)");
    const auto countByEmployeesCompany = [&](const QString &table) {
        moved.addCounted(db, table,
                         QStringLiteral("SELECT c, COUNT(*) FROM (SELECT %1 AS c FROM %2 e WHERE e.CompanyCode = '') x "
                                        "GROUP BY c ORDER BY c")
                             .arg(employeesCompany.arg(QStringLiteral("e")), table),
                         {company});
    };
    for (const char *table : kEmployeeTables) {
        countByEmployeesCompany(QLatin1String(table));
        db.execute(QStringLiteral("UPDATE %1 SET CompanyCode = %2 WHERE CompanyCode = ''")
                       .arg(QLatin1String(table), employeesCompany.arg(QLatin1String(table))),
                   {company});
    }
    for (const EmployeeMarks &t : kEmployeeMarks) {
        QStringList columns;
        for (const QString &column : QString::fromLatin1(t.columns).split(QStringLiteral(", ")))
            columns << QStringLiteral("e.") + column;
        countByEmployeesCompany(QLatin1String(t.table));
        db.execute(QStringLiteral("INSERT INTO %1 (CompanyCode, %2) SELECT %3, %4 FROM %1 e WHERE e.CompanyCode = '' "
                                  "ON CONFLICT DO NOTHING")
                       .arg(QLatin1String(t.table), QLatin1String(t.columns), employeesCompany.arg(QStringLiteral("e")),
                            columns.join(QStringLiteral(", "))),
                   {company});
        db.execute(QStringLiteral("DELETE FROM %1 WHERE CompanyCode = ''").arg(QLatin1String(t.table)));
    }
    moveBankFilesWritten(db, moved, company);
    // The year lines' digest follows its lines to their companies, and leaves behind the keys that
    // held them, empty.
    db.execute(QStringLiteral("DELETE FROM tbpYearLineDigest WHERE CompanyCode = '' AND Lines = 0"));
    for (const CompanyTable &t : kCompanyTables) {
        const QStringList key = QString::fromLatin1(t.key).split(QStringLiteral(", "));
        QStringList sameKey;
        for (const QString &column : key)
            sameKey << column + QStringLiteral(" = ?");
        const QString ofKey = sameKey.join(QStringLiteral(" AND "));
        for (const CarriedRow &row : carriedRows(db, t, company)) {
            for (const QString &to : row.companies) {
                if (any(db, QStringLiteral("SELECT 1 FROM %1 WHERE CompanyCode = ? AND %2").arg(QLatin1String(t.table), ofKey),
                        db::Values{to} + row.key)) {
                    throw db::DbError(
                        QStringLiteral("This site is set for several companies (the option ISMULTIPLECOMPANY is 1), but rows "
                                       "stored before, under no company, cannot be moved to company %1: %2 holds the same %3 "
                                       "under both. Set ISMULTIPLECOMPANY back to 0 and start again; then see the README, "
                                       "\"One company or several\".")
                            .arg(to, QLatin1String(t.table), QLatin1String(t.what))
                            .toStdString());
                }
                moved.add(QLatin1String(t.table), to,
                          db.execute(QStringLiteral("INSERT INTO %1 (CompanyCode, %2, %3) SELECT ?, %2, %3 FROM %1 WHERE "
                                                    "CompanyCode = '' AND %4")
                                         .arg(QLatin1String(t.table), key.join(QStringLiteral(", ")), QLatin1String(t.columns),
                                              ofKey),
                                     db::Values{to} + row.key));
            }
        }
        db.execute(QStringLiteral("DELETE FROM %1 WHERE CompanyCode = ''").arg(QLatin1String(t.table)));
    }
    // The projected-tax settings of the single-company days are those the site proposed for all its
    // employees: each company with employees (and the first company) starts from them where it has
    // none of its own.
    const QString projectedTo = QStringLiteral(
        "FROM tbcCompanySetup s JOIN tbpProjectedTaxSettings t ON t.CompanyCode = '' WHERE (s.Code = ? OR EXISTS (SELECT 1 "
        "FROM tbcMaster m WHERE m.CompanyCode = s.Code)) AND NOT EXISTS (SELECT 1 FROM tbpProjectedTaxSettings o WHERE "
        "o.CompanyCode = s.Code)");
    moved.addCounted(db, QStringLiteral("tbpProjectedTaxSettings"),
                     QStringLiteral("SELECT s.Code, COUNT(*) %1 GROUP BY s.Code ORDER BY s.Code").arg(projectedTo), {company});
    const int projected = db.execute(
        QStringLiteral("INSERT INTO tbpProjectedTaxSettings (CompanyCode, PeriodsLeft_Monthly, PeriodsLeft_Semi, Payrolldate, "
                       "ReportGroup, CurrentHalf, UpdatedBy, UpdatedAt) SELECT s.Code, t.PeriodsLeft_Monthly, "
                       "t.PeriodsLeft_Semi, t.Payrolldate, t.ReportGroup, t.CurrentHalf, t.UpdatedBy, t.UpdatedAt %1")
            .arg(projectedTo),
        {company});
    if (projected > 0)
        db.execute(QStringLiteral("DELETE FROM tbpProjectedTaxSettings WHERE CompanyCode = ''"));
    // Each company without time-keeping settings of its own starts from the site's.
    const int timekeeping = db.execute(
        QStringLiteral("INSERT INTO tbcTimekeepingSettings (CompanyCode, PayrollDate, PeriodStart, PeriodEnd, "
                       "IsUploaded, UpdatedBy) SELECT s.Code, t.PayrollDate, t.PeriodStart, t.PeriodEnd, "
                       "t.IsUploaded, t.UpdatedBy FROM tbcCompanySetup s JOIN tbcTimekeepingSettings t ON "
                       "t.CompanyCode = '' WHERE NOT EXISTS (SELECT 1 FROM tbcTimekeepingSettings o WHERE "
                       "o.CompanyCode = s.Code)"));
    const QStringList carried = carryOpenHalfState(db, company);
    QStringList report;
    if (!moved.isEmpty())
        report << QStringLiteral("moved the rows stored under no company to their companies (rows by table and company): %1")
                      .arg(moved.text());
    if (!carried.isEmpty())
        report << QStringLiteral("gave %1 the state of the open half of company %2 (entered, processed, accumulated)")
                      .arg(carried.size() == 1 ? QStringLiteral("company %1").arg(carried.first())
                                               : QStringLiteral("companies %1").arg(carried.join(QStringLiteral(", "))),
                           company);
    if (timekeeping > 0)
        report << QStringLiteral("made the time-keeping period of %1 %2 from the site's")
                      .arg(timekeeping)
                      .arg(timekeeping == 1 ? QStringLiteral("company") : QStringLiteral("companies"));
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
