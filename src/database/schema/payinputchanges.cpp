#include "database/schema/payinputchanges.h"

#include "database/schema/statementtriggers.h"
#include "platform/db/db.h"

#include <QStringList>

#include <cstddef>

namespace database {

namespace {

// A table the run reads for an employee, and what of its rows matters to the pay.
struct PayInputTable {
    const char *name;
    const char *empnum;  // the column of the employee number
    const char *date;    // the payroll date the row belongs to, as an expression of the row ("" none)
    char scope;          // 'H' the half of that date, 'Y' the halves of its year from it on, 'A' any half,
                         // 'R' the halves from that date (none: the first) to `until` that `scheme` admits
    const char *columns; // the columns of the image (besides the employee and the date)
    const char *filter;  // rows that count, as a condition on the row ("" all)
    const char *until = "";  // 'R': the last date the row can be paid on, as an expression ("" or null: none)
    const char *scheme = ""; // 'R': the pay scheme of the row's code (B, F, S), as an expression ("" any half)
};

// The pay scheme of the row's payroll code (its column Code).
const char *const kSchemeOfCode = "(SELECT PayScheme FROM tbpBuildPayroll WHERE Code = %1.Code)";

// %1 stands for the row (NEW, OLD or a transition table's alias).
const PayInputTable kPayInputTables[] = {
    {"tbpWorkpay_Buffer", "Empnum", "%1.PayrollDate", 'H',
     "Code, DepartmentCode, Source, AmountDay, AmountHour, AmountMinutes, Amount", ""},
    {"tbpOvertime_Buffer", "Empnum", "%1.PayrollDate", 'H', "Code, Source, WPHours, WPMinutes, Amount", ""},
    {"tbpNightDiff_Buffer", "Empnum", "%1.PayrollDate", 'H', "Code, Source, WPHours, WPMinutes, Amount", ""},
    {"tbpAttendance_Buffer", "Empnum", "%1.PayrollDate", 'H',
     "Source, WOPDays, WOPHours, WOPMinutes, BasicAmount, AllowanceAmount", ""},
    // A standing item collects on the dates of its code's scheme from its start on while it is active
    // (its end is left out: an extension moves it).
    {"tbpEmployeeStore", "Empnum", "%1.DateStart", 'R',
     "SequenceNum, Code, DateStart, DateEnd, AmountGranted, Payments, Amortization, Status, OpeningPaid, "
     "OpeningPayments, DepartmentCode",
     "%1.Status = 1", "", kSchemeOfCode},
    // A skip holds from its date to its resumption; an extension moves the item's end from its date on.
    {"tbpEmployeeDelay", "Empnum", "%1.SkipDate", 'R', "SequenceNum, SkipDate, ResumeDate, DelayType, Active",
     "%1.Active = 1", "CASE WHEN %1.DelayType = 'E' THEN NULL ELSE %1.ResumeDate END", kSchemeOfCode},
    // An active grant pays from its date on (a percent grant whatever its code's scheme: any half).
    {"tbpEmployeeAllowance", "Empnum", "%1.DateGranted", 'R', "AllowCode, DateGranted, Amount, IsPercent, Status",
     "%1.Status = 1"},
    // A service row is paid from in the halves it is in force.
    {"tbpServiceRecord", "Empnum", "%1.DateStart", 'R',
     "DateStart, DateEnd, AnnualRate, MonthlyRate, Allowance, PERA, HazardPay, LongevityRate", "", "%1.DateEnd"},
    {"tbhSalaryDeduction", "EmpNum", "%1.PayrollDate", 'H',
     "HospNum, IDNum, RefNum, AccountNum, AmountToDeduct", ""},
    {"tbpSalaryDeductionPost", "Empnum", "%1.PayrollDate", 'H',
     "HospNum, IDNum, AccountNum, ItemId, Amount, Status", ""},
    {"tbcHoldSalary", "Empnum", "%1.PayrollDate", 'H', "Status", ""},
    // Typed amounts only: the 13th-month and retro computations write theirs as part of a run.
    {"tbpSpecialPayroll", "Empnum", "%1.PayrollDate", 'Y', "Code, Amount, Source",
     "%1.Source <> 'C'"},
    // The clerk's adjustments of the year, read by the year-end adjustment of December's last half.
    {"tbpAnnualTax", "Empnum", "@yearEnd", 'H',
     "NonTaxable13thMonth, Taxable13thMonth, BasicDeds, TaxableIncome, NonTaxableIncome, HealthInsurance, "
     "Exemption, TaxDue, TaxJanNov, PaidForDec, Refund, WithHeldAdjust",
     "%1.Kind = 3"},
    {"tbcMaster", "Empnum", "", 'A',
     "CompanyCode, DepartmentCode, SectionCode, PositionCode, EmploymentTypeCode, EmployeeStatusCode, "
     "ReportGroupCode, NatureCode, SalarySchemeCode, DateEmployed, DateResigned, TaxStatus, MinuteRate, HourRate, "
     "DayRate, MonthRate, MinuteRate2, HourRate2, DayRate2, MonthRate2, MinuteRate3, HourRate3, DayRate3, MonthRate3, "
     "RLEDayRate, RLEHourRate, RLEMinuteRate, RLEOverloadDayRate, RLEOverloadHourRate, RLEOverloadMinuteRate, "
     "ComputeTax, ComputeSSS, ComputePHIC, ComputePAGIBIG, ComputeUnion, ComputeUnionAgency, ComputePERA, "
     "ComputeSkip, ComputeLongevity, ComputeRetirement, IsCash, YearDays",
     ""},
};

// What the runs of the period write that the payroll run then pays: the longevity pay (taxable pay
// of its half) and the projected tax (the withholding of the projected-tax algorithm, the latest row
// of the year up to the half). Kept from a later step on.
const PayInputTable kRunOutputTables[] = {
    {"tbpLongevityPay", "Empnum", "%1.PayrollDate", 'H', "Amount", ""},
    {"tbpProjectedTax", "Empnum", "%1.Payrolldate", 'Y', "TaxPerPeriod", ""},
};

QStringList payInputColumns(const char *list)
{
    QStringList columns;
    for (const QString &c : QString::fromLatin1(list).split(u','))
        columns << c.trimmed();
    return columns;
}

// The row's image: its columns as text, a null told from an empty text.
QString payInputImage(const PayInputTable &t, const QString &row)
{
    QStringList parts;
    for (const QString &c : payInputColumns(t.columns))
        parts << QStringLiteral("COALESCE(CAST(%1.%2 AS TEXT), '~')").arg(row, c);
    return parts.join(QStringLiteral(" || '|' || "));
}

QString payInputDate(const PayInputTable &t, const QString &row, bool sqlite)
{
    const QString date = QString::fromLatin1(t.date);
    if (date.isEmpty())
        return QStringLiteral("NULL");
    if (date == u"@yearEnd")
        return sqlite ? QStringLiteral("(%1.TaxYear || '-12-31')").arg(row)
                      : QStringLiteral("make_date(%1.TaxYear, 12, 31)").arg(row);
    return date.arg(row);
}

QString payInputFilter(const PayInputTable &t, const QString &row)
{
    const QString filter = QString::fromLatin1(t.filter);
    return filter.isEmpty() ? QStringLiteral("1 = 1") : filter.arg(row);
}

// An expression of the row (`expression`'s %1), NULL when there is none.
QString rowExpression(const char *expression, const QString &row)
{
    const QString e = QString::fromLatin1(expression);
    return e.isEmpty() ? QStringLiteral("NULL") : e.arg(row);
}

// The values of one change row, taken from `row`, counted `sign`.
QString payInputChangeSelect(const PayInputTable &t, const QString &row, int sign, bool sqlite)
{
    return QStringLiteral("SELECT %1.%2, %3, '%4', '%5', %6, %7, %8, %9")
        .arg(row, QLatin1String(t.empnum), payInputDate(t, row, sqlite), QString(QLatin1Char(t.scope)),
             QLatin1String(t.name), payInputImage(t, row), QString::number(sign), rowExpression(t.until, row),
             rowExpression(t.scheme, row));
}

const QString kPayInputChangeInsert =
    QStringLiteral("INSERT INTO tbhPayInputChange (Empnum, PayrollDate, Scope, TableName, Image, Sign, UntilDate, PayScheme) ");

void createSqlitePayInputTriggers(db::Db &db, const PayInputTable &t)
{
    const QString table = QLatin1String(t.name);
    const auto add = [&](const QString &row, int sign) {
        return kPayInputChangeInsert + payInputChangeSelect(t, row, sign, true) + QStringLiteral(" WHERE ") + payInputFilter(t, row) + u';';
    };
    db.execute(QStringLiteral("CREATE TRIGGER %1_pay_insert AFTER INSERT ON %1 BEGIN %2 END")
                   .arg(table, add(QStringLiteral("NEW"), 1)));
    db.execute(QStringLiteral("CREATE TRIGGER %1_pay_delete AFTER DELETE ON %1 BEGIN %2 END")
                   .arg(table, add(QStringLiteral("OLD"), -1)));
    db.execute(QStringLiteral("CREATE TRIGGER %1_pay_update AFTER UPDATE ON %1 WHEN %2 IS NOT %3 OR %4 IS NOT %5 OR "
                              "(%6) IS NOT (%7) BEGIN %8 %9 END")
                   .arg(table, payInputImage(t, QStringLiteral("OLD")), payInputImage(t, QStringLiteral("NEW")),
                        payInputDate(t, QStringLiteral("OLD"), true), payInputDate(t, QStringLiteral("NEW"), true),
                        payInputFilter(t, QStringLiteral("OLD")), payInputFilter(t, QStringLiteral("NEW")),
                        add(QStringLiteral("OLD"), -1), add(QStringLiteral("NEW"), 1)));
}

void createPostgresPayInputTriggers(db::Db &db, const PayInputTable &t)
{
    const QString table = QLatin1String(t.name);
    // Nothing is kept while the program's own steps write (Db::QuietCommits: the demo, the schema).
    const QString quiet = QStringLiteral("IF current_setting('quorvel.quiet', true) = '1' THEN RETURN NULL; END IF;");
    // Inserts and deletes once per statement, over its rows.
    const QString inNew = kPayInputChangeInsert + payInputChangeSelect(t, QStringLiteral("n"), 1, false)
                          + QStringLiteral(" FROM new_rows n WHERE ") + payInputFilter(t, QStringLiteral("n"));
    const QString outOld = kPayInputChangeInsert + payInputChangeSelect(t, QStringLiteral("o"), -1, false)
                           + QStringLiteral(" FROM old_rows o WHERE ") + payInputFilter(t, QStringLiteral("o"));
    const QString function = QStringLiteral("pay_input_change_%1").arg(table.toLower());
    db.execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN %2 "
                              "IF TG_OP = 'INSERT' THEN %3; ELSE %4; END IF; RETURN NULL; END $body$")
                   .arg(function, quiet, inNew, outOld));
    createStatementTriggers(db, table,
                            {QStringLiteral("pay"), function + QStringLiteral("()"), function + QStringLiteral("()"),
                             QString(), QStringLiteral("old_rows"), QStringLiteral("new_rows")});
    // An update row by row, and only for a row whose image, date or standing changed (the server
    // tests that without calling the function): out as it was, in as it is.
    const auto state = [&](const QString &row) {
        return QStringLiteral("(%1, %2, %3)")
            .arg(payInputImage(t, row), payInputDate(t, row, false), payInputFilter(t, row));
    };
    const auto one = [&](const QString &row, int sign) {
        return QStringLiteral("IF %1 THEN %2; END IF;")
            .arg(payInputFilter(t, row), kPayInputChangeInsert + payInputChangeSelect(t, row, sign, false));
    };
    db.execute(QStringLiteral("CREATE FUNCTION %1_row() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN %2 %3 %4 "
                              "RETURN NULL; END $body$")
                   .arg(function, quiet, one(QStringLiteral("OLD"), -1), one(QStringLiteral("NEW"), 1)));
    db.execute(QStringLiteral("CREATE TRIGGER %1_pay_update AFTER UPDATE ON %1 FOR EACH ROW WHEN (%2 IS DISTINCT FROM %3) "
                              "EXECUTE FUNCTION %4_row()")
                   .arg(table, state(QStringLiteral("OLD")), state(QStringLiteral("NEW")), function));
}

const char *const kPayInputTablesSql = R"sql(
CREATE TABLE tbhPayInputChange (
    ChangeId {{ID}},
    Empnum TEXT NOT NULL,
    PayrollDate {{DATE}} {{DATECHECK(PayrollDate)}},
    Scope TEXT NOT NULL CHECK (Scope IN ('H', 'Y', 'A', 'R')),
    TableName TEXT NOT NULL,
    Image TEXT NOT NULL,
    Sign INTEGER NOT NULL,
    UntilDate {{DATE}} {{DATECHECK(UntilDate)}},
    PayScheme TEXT
);
CREATE TABLE tbhPayrollStale (
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum))),
    MarkedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (CompanyCode, PeriodDate, Empnum)
);
)sql";

// The employees whose 13th month, computed for a period, no longer matches what a change since
// made of their pay, until the 13th month of that period is processed again.
const char *const kThirteenthMonthStaleSql = R"sql(
CREATE TABLE tbhThirteenthMonthStale (
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum))),
    MarkedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (CompanyCode, PeriodDate, Empnum)
);
)sql";

template <std::size_t N>
void createPayInputTriggers(db::Db &db, const PayInputTable (&tables)[N])
{
    for (const PayInputTable &t : tables) {
        if (db.isPostgres())
            createPostgresPayInputTriggers(db, t);
        else
            createSqlitePayInputTriggers(db, t);
    }
}

} // namespace

db::Migration payInputChangesMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("pay_input_changes");
    m.step = [](db::Db &db) {
        for (const QString &statement : db::expandMigration(QString::fromLatin1(kPayInputTablesSql), db.backend()))
            db.execute(statement);
        createPayInputTriggers(db, kPayInputTables);
    };
    return m;
}

db::Migration runOutputChangesMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("run_output_changes");
    m.step = [](db::Db &db) {
        for (const QString &statement : db::expandMigration(QString::fromLatin1(kThirteenthMonthStaleSql), db.backend()))
            db.execute(statement);
        createPayInputTriggers(db, kRunOutputTables);
    };
    return m;
}

} // namespace database
