#include "database/schema/payinputchanges.h"

#include "database/schema/textlengthchecks.h"

#include "database/schema/runinputs.h"
#include "database/schema/schemamarks.h"
#include "database/schema/schemaobjects.h"
#include "database/schema/statementtriggers.h"
#include "platform/db/db.h"
#include "platform/db/quietmarker.h"

#include <QCryptographicHash>
#include <QMap>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStringList>

#include <algorithm>

namespace database {

namespace {

// An expression of the declaration for the row `row` (NEW, OLD or a transition table's alias).
QString payInputOfRow(const QString &expression, const QString &row)
{
    return expression.contains(QLatin1String("%1")) ? expression.arg(row) : expression;
}

// The row's image: its watched columns by name, each as text (a null kept as null), as one JSON
// object: a value holds any character and shifts no other. Read back by the columns' names
// (payinputs.cpp). SQLite takes a function's arguments up to a limit: a longer list is inserted into
// the first part's object part by part, in the same order.
QString payInputImage(const RunInput &t, const QString &row, bool sqlite)
{
    const QStringList columns = t.watched();
    const auto value = [&](const QString &c) { return QStringLiteral("CAST(%1.%2 AS TEXT)").arg(row, c); };
    if (!sqlite) {
        QStringList names;
        QStringList values;
        for (const QString &c : columns) {
            names << QStringLiteral("'%1'").arg(c);
            values << value(c);
        }
        return QStringLiteral("CAST(json_object(CAST(ARRAY[%1] AS TEXT[]), CAST(ARRAY[%2] AS TEXT[])) AS TEXT)")
            .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
    }
    constexpr qsizetype kPairsAtOnce = 50;
    QString image;
    for (qsizetype at = 0; at < columns.size() || at == 0; at += kPairsAtOnce) {
        QStringList pairs;
        for (qsizetype i = at; i < std::min(columns.size(), at + kPairsAtOnce); ++i)
            pairs << (image.isEmpty() ? QStringLiteral("'%1', %2") : QStringLiteral("'$.%1', %2")).arg(columns.at(i), value(columns.at(i)));
        image = image.isEmpty() ? QStringLiteral("json_object(%1)").arg(pairs.join(QStringLiteral(", ")))
                                : QStringLiteral("json_insert(%1, %2)").arg(image, pairs.join(QStringLiteral(", ")));
    }
    return image;
}

// Where the run reads some of the table's rows only: whether it reads this one (1 or 0); NULL where it
// reads every row the record keeps. A trigger's condition cannot look beyond the row: the record's
// own rows keep it apart from the image.
QString payInputRunReads(const RunInput &t, const QString &row)
{
    if (t.runRows.isEmpty())
        return QStringLiteral("NULL");
    return QStringLiteral("CASE WHEN %1 THEN 1 ELSE 0 END").arg(payInputOfRow(t.runRows, row));
}

QString payInputDate(const RunInput &t, const QString &row, bool sqlite)
{
    const QString &date = t.date;
    if (date.isEmpty())
        return QStringLiteral("NULL");
    if (date == u"@yearEnd")
        return sqlite ? QStringLiteral("(%1.TaxYear || '-12-31')").arg(row)
                      : QStringLiteral("make_date(%1.TaxYear, 12, 31)").arg(row);
    return payInputOfRow(date, row);
}

QString payInputFilter(const RunInput &t, const QString &row)
{
    return t.filter.isEmpty() ? QStringLiteral("1 = 1") : payInputOfRow(t.filter, row);
}

// An expression of the row, NULL when the declaration has none.
QString payInputOrNull(const QString &expression, const QString &row)
{
    return expression.isEmpty() ? QStringLiteral("NULL") : payInputOfRow(expression, row);
}

// The values of one change row, taken from `row`, counted `sign`. On the server the dates and the
// scheme carry their types: two such selects joined by a set operation would take a bare NULL for text.
QString payInputChangeSelect(const RunInput &t, const QString &row, int sign, bool sqlite)
{
    const auto typed = [sqlite](const QString &value, const char *type) {
        return sqlite ? value : QStringLiteral("CAST(%1 AS %2)").arg(value, QLatin1String(type));
    };
    return QStringLiteral("SELECT %1, %2, '%3', '%4', %5, %6, %7, %8, %9")
        .arg(payInputOfRow(t.owner, row), typed(payInputDate(t, row, sqlite), "DATE"), QString(QLatin1Char(t.scope)),
             t.table, payInputImage(t, row, sqlite), typed(payInputRunReads(t, row), "INTEGER"), QString::number(sign),
             typed(payInputOrNull(t.until, row), "DATE"), typed(payInputOrNull(t.scheme, row), "TEXT"));
}

const QString kPayInputChangeInsert = QStringLiteral(
    "INSERT INTO tbhPayInputChange (Empnum, PayrollDate, Scope, TableName, Image, RunReads, Sign, UntilDate, PayScheme) ");

// The row's own columns that its record depends on: the watched ones and those its owner, date,
// standing, end and scheme are made of.
QStringList payInputRowColumns(const RunInput &t)
{
    QStringList columns = t.watched();
    static const QRegularExpression ofRow(QStringLiteral("%1\\.(\\w+)"));
    for (const QString &expression : {t.owner, t.date, t.filter, t.until, t.scheme}) {
        for (auto it = ofRow.globalMatch(expression); it.hasNext();)
            columns << it.next().captured(1);
    }
    if (t.date == u"@yearEnd")
        columns << QStringLiteral("TaxYear");
    columns.removeDuplicates();
    return columns;
}

// SQLite builds a statement's triggers into it when the statement is prepared. An update trigger
// names the columns it watches, so a statement that sets none of them is prepared without it, and
// asks whether one of them changed and, where the record keeps some rows only, whether the row was
// or is one of those (an annual tax the accumulation computes again changes, but is no typed
// adjustment); the record itself is the row's image, out and in (a row written back as it was
// cancels out). An insert or delete trigger asks whether the row is one the
// record keeps before it does anything else: a row it keeps none of (a year line of the period being
// accumulated, an annual tax the run computes) then costs the question alone, not the record's insert.
QStringList sqlitePayInputTriggers(const RunInput &t)
{
    const QString &table = t.table;
    const auto add = [&](const QString &row, int sign) {
        return kPayInputChangeInsert + payInputChangeSelect(t, row, sign, true) + QStringLiteral(" WHERE ") + payInputFilter(t, row) + u';';
    };
    const auto kept = [&](const QString &row, int sign) {
        if (t.filter.isEmpty())
            return QStringLiteral("BEGIN %1").arg(kPayInputChangeInsert + payInputChangeSelect(t, row, sign, true) + u';');
        return QStringLiteral("WHEN %1 BEGIN %2")
            .arg(payInputFilter(t, row), kPayInputChangeInsert + payInputChangeSelect(t, row, sign, true) + u';');
    };
    QStringList out;
    out << QStringLiteral("CREATE TRIGGER %1_pay_insert AFTER INSERT ON %1 %2 END").arg(table, kept(QStringLiteral("NEW"), 1));
    out << QStringLiteral("CREATE TRIGGER %1_pay_delete AFTER DELETE ON %1 %2 END").arg(table, kept(QStringLiteral("OLD"), -1));
    const QStringList columns = payInputRowColumns(t);
    QStringList changed;
    for (const QString &c : columns)
        changed << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(c);
    QString when = changed.join(QStringLiteral(" OR "));
    if (!t.filter.isEmpty())
        when = QStringLiteral("(%1) AND (%2 OR %3)").arg(when, payInputFilter(t, QStringLiteral("OLD")),
                                                        payInputFilter(t, QStringLiteral("NEW")));
    out << QStringLiteral("CREATE TRIGGER %1_pay_update AFTER UPDATE OF %2 ON %1 WHEN %3 BEGIN %4 %5 END")
               .arg(table, columns.join(QStringLiteral(", ")), when, add(QStringLiteral("OLD"), -1),
                    add(QStringLiteral("NEW"), 1));
    return out;
}

// The function that keeps the changes of `table`'s inserts and deletes, and that of its updates.
QString payInputFunction(const QString &table)
{
    return QStringLiteral("pay_input_change_%1").arg(table.toLower());
}

QString payInputUpdateFunction(const QString &table)
{
    return payInputFunction(table) + QStringLiteral("_update");
}

QStringList postgresPayInputTriggers(const RunInput &t)
{
    const QString &table = t.table;
    // Nothing is kept while the program's own steps write (Db::QuietCommits: the demo, the schema):
    // their transaction holds a temporary table of its session, which no setting of a role or of
    // the database can make.
    const QString quiet = QStringLiteral("IF to_regclass('pg_temp.%1') IS NOT NULL THEN RETURN NULL; END IF;")
                              .arg(QLatin1String(db::kQuietStepsMarker));
    // Inserts and deletes once per statement, over its rows.
    const QString inNew = kPayInputChangeInsert + payInputChangeSelect(t, QStringLiteral("n"), 1, false)
                          + QStringLiteral(" FROM new_rows n WHERE ") + payInputFilter(t, QStringLiteral("n"));
    const QString outOld = kPayInputChangeInsert + payInputChangeSelect(t, QStringLiteral("o"), -1, false)
                           + QStringLiteral(" FROM old_rows o WHERE ") + payInputFilter(t, QStringLiteral("o"));
    const QString function = payInputFunction(table);
    QStringList out;
    out << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql %5 AS $body$ BEGIN %2 "
                          "IF TG_OP = 'INSERT' THEN %3; ELSE %4; END IF; RETURN NULL; END $body$")
               .arg(function, quiet, inNew, outOld, fixedSearchPath());
    // An update once per statement too: the records of the rows as they were against those of the
    // rows as they are. A record in both (a row the statement left as the record sees it, or wrote
    // back as it was) cancels out before anything is kept; the others go out and in. A posting of
    // thousands of rows is then two inserts, not a call of a function for each row.
    const auto records = [&](const QString &rows, const QString &alias, int sign) {
        return payInputChangeSelect(t, alias, sign, false)
               + QStringLiteral(" FROM %1 %2 WHERE %3").arg(rows, alias, payInputFilter(t, alias));
    };
    const QString outChanged = kPayInputChangeInsert + records(QStringLiteral("old_rows"), QStringLiteral("o"), -1)
                               + QStringLiteral(" EXCEPT ALL ") + records(QStringLiteral("new_rows"), QStringLiteral("n"), -1);
    const QString inChanged = kPayInputChangeInsert + records(QStringLiteral("new_rows"), QStringLiteral("n"), 1)
                              + QStringLiteral(" EXCEPT ALL ") + records(QStringLiteral("old_rows"), QStringLiteral("o"), 1);
    out << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql %5 AS $body$ BEGIN %2 %3; %4; RETURN "
                          "NULL; END $body$")
               .arg(payInputUpdateFunction(table), quiet, outChanged, inChanged, fixedSearchPath());
    out << statementTriggerSql(table, {QStringLiteral("pay"), function + QStringLiteral("()"), function + QStringLiteral("()"),
                                       payInputUpdateFunction(table) + QStringLiteral("()"), QStringLiteral("old_rows"),
                                       QStringLiteral("new_rows")});
    return out;
}

// The server keeps a function's body as given but rewrites a trigger's condition: each function
// carries the digest of all that makes its table's triggers, which tells whether they are the
// list's.
QString payInputDigest(const QStringList &statements)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(statements.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
}

// The names of the three triggers of `table` (as PostgreSQL keeps an unquoted name: lower case).
QStringList payInputTriggerNames(const QString &table)
{
    QStringList out;
    for (const char *kind : {"insert", "delete", "update"})
        out << QStringLiteral("%1_pay_%2").arg(table.toLower(), QLatin1String(kind));
    return out;
}

// The triggers the list makes, as the database keeps them: SQLite the triggers' own text by name;
// PostgreSQL the functions' digests by name, and each trigger itself, on its table, enabled, with the
// digest its table's triggers were made with, each read back only while its definition is the one it
// was made with (schemamarks.h: a function or trigger dropped, disabled or replaced by hand differs).
QMap<QString, QString> payInputTriggersOfList(const QList<RunInput> &list, bool sqlite)
{
    QMap<QString, QString> out;
    for (const RunInput &t : list) {
        if (t.byWriters)
            continue;
        if (sqlite) {
            const QStringList statements = sqlitePayInputTriggers(t);
            int i = 0;
            for (const QString &name : payInputTriggerNames(t.table))
                out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), t.table, name), statements.at(i++));
        } else {
            const QString digest = payInputDigest(postgresPayInputTriggers(t));
            out.insert(schemaObjectKey(SchemaObjectKind::Function, QString(), QString(), payInputFunction(t.table)), digest);
            out.insert(schemaObjectKey(SchemaObjectKind::Function, QString(), QString(), payInputUpdateFunction(t.table)),
                       digest);
            for (const QString &name : payInputTriggerNames(t.table))
                out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), t.table, name), digest);
        }
    }
    return out;
}

QMap<QString, QString> storedPayInputTriggers(db::Db &db)
{
    // The triggers that run a function of the record of changes, or carry a name its triggers take.
    return storedObjectsOf(db,
                           QStringLiteral("name LIKE '%\\_pay\\_insert' ESCAPE '\\' OR name LIKE '%\\_pay\\_delete' ESCAPE "
                                          "'\\' OR name LIKE '%\\_pay\\_update' ESCAPE '\\'"),
                           QStringLiteral("p.proname LIKE 'pay\\_input\\_change\\_%' OR t.tgname LIKE '%\\_pay\\_insert' OR "
                                          "t.tgname LIKE '%\\_pay\\_delete' OR t.tgname LIKE '%\\_pay\\_update'"),
                           QStringLiteral("p.proname LIKE 'pay\\_input\\_change\\_%'"));
}

// What a transaction changed (emptied before each commit): rebuilt whole when the scopes it takes change.
const char *const kPayInputChangeSql = R"sql(
CREATE TABLE tbhPayInputChange (
    ChangeId {{ID}},
    Empnum TEXT NOT NULL,
    PayrollDate {{DATE}} {{DATECHECK(PayrollDate)}},
    Scope TEXT NOT NULL CHECK (Scope IN ('H', 'W', 'Y', 'A', 'R', 'C', 'G')),
    TableName TEXT NOT NULL,
    Image TEXT NOT NULL,
    Sign INTEGER NOT NULL,
    UntilDate {{DATE}} {{DATECHECK(UntilDate)}},
    PayScheme TEXT
);
)sql";

// The record as it is read now: each row's image one JSON object of its watched columns by name,
// whether the run reads the row in a column of its own; and beside it, what a transaction's procedures
// tell its commit check that is no row of an input (tbhPaySaveEvent): a figure computed or marked out
// of date by them, a run that processed a company's half. The old record goes with what it held (it
// is emptied at every commit).
const char *const kPayInputChangeByColumnSql = R"sql(
DROP TABLE tbhPayInputChange;
CREATE TABLE tbhPayInputChange (
    ChangeId {{ID}},
    Empnum TEXT NOT NULL,
    PayrollDate {{DATE}} {{DATECHECK(PayrollDate)}},
    Scope TEXT NOT NULL CHECK (Scope IN ('H', 'W', 'Y', 'A', 'R', 'C', 'G')),
    TableName TEXT NOT NULL,
    Image TEXT NOT NULL,
    RunReads INTEGER CHECK (RunReads IN (0, 1)),
    Sign INTEGER NOT NULL,
    UntilDate {{DATE}} {{DATECHECK(UntilDate)}},
    PayScheme TEXT
);
CREATE TABLE tbhPaySaveEvent (
    EventId {{ID}},
    Event TEXT NOT NULL CHECK (Event IN ('FIGURE_COMPUTED', 'FIGURE_MARKED', 'FIGURE_MOVED_BY_RUN', 'HALF_PROCESSED')),
    Empnum TEXT NOT NULL DEFAULT '',
    CompanyKey TEXT NOT NULL DEFAULT '',
    Role TEXT NOT NULL DEFAULT ''
);
)sql";

// The record's table alone, as the triggers are made again with it.
QString payInputChangeTableSql()
{
    const QString all = QString::fromLatin1(kPayInputChangeByColumnSql);
    const qsizetype from = all.indexOf(QLatin1String("CREATE TABLE tbhPayInputChange"));
    return all.mid(from, all.indexOf(QLatin1String("CREATE TABLE tbhPaySaveEvent")) - from);
}

// A list of employees marked per company and period (%1 the table): tbhPayrollStale, the employees
// whose pay changed after their half was processed, until a run processes them again;
// tbhThirteenthMonthStale, those whose computed 13th month a change has reached since, until the 13th
// month of that period is processed again (a later step moves them into tbhComputedPayStale).
const char *const kEmployeesMarkedSql = R"sql(
CREATE TABLE %1 (
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum))),
    MarkedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (CompanyCode, PeriodDate, Empnum)
);
)sql";

void payInputMigrationText(db::Db &db, const QString &text)
{
    for (const QString &statement : db::expandMigration(text, db.backend()))
        db.execute(statement);
}

} // namespace

QString payInputRowsInsert(const RunInput &t, const QString &alias, int sign, bool sqlite)
{
    return kPayInputChangeInsert + payInputChangeSelect(t, alias, sign, sqlite)
           + QStringLiteral(" FROM %1 %2 WHERE %3").arg(t.table, alias, payInputFilter(t, alias));
}

QString rowValuesText(const QStringList &columns, const QString &alias)
{
    // '\' and '|' escaped with a '\', a null as "\N", which no escaped text holds.
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("COALESCE(replace(replace(CAST(%1.%2 AS TEXT), '\\', '\\\\'), '|', '\\|'), '\\N')")
                     .arg(alias, c);
    return parts.isEmpty() ? QStringLiteral("''") : parts.join(QStringLiteral(" || '|' || "));
}

QString payInputRowsRead(const RunInput &t, const QStringList &columns, const QString &alias, bool sqlite)
{
    const QString image = rowValuesText(columns, alias);
    return QStringLiteral("SELECT %1 AS RowOwner, %2 AS RowDate, %3 AS RowUntil, %4 AS RowScheme, %5 AS RowImage FROM %6 %7 "
                          "WHERE %8")
        .arg(payInputOfRow(t.owner, alias), payInputDate(t, alias, sqlite), payInputOrNull(t.until, alias),
             payInputOrNull(t.scheme, alias), image, t.table, alias, payInputFilter(t, alias));
}

QString rowHashValues(const QStringList &columns, const QString &alias, bool sqlite)
{
    if (!sqlite)
        return rowValuesText(columns, alias);
    QStringList parts;
    for (const QString &c : columns)
        parts << QStringLiteral("%1.%2").arg(alias, c);
    return parts.isEmpty() ? QStringLiteral("''") : parts.join(QStringLiteral(", "));
}

QString payInputRowsSummed(const RunInput &t, const QStringList &columns, const QString &alias, bool sqlite)
{
    const QString values = rowHashValues(columns, alias, sqlite);
    const QString sums = sqlite ? QStringLiteral("row_hash_sums(%1)").arg(values)
                                : QStringLiteral("CAST(COUNT(*) AS TEXT) || ':' || CAST(SUM(hashtextextended(%1, 0)) AS TEXT) || "
                                                 "':' || CAST(SUM(hashtextextended(%1, 1)) AS TEXT)")
                                      .arg(values);
    return QStringLiteral("SELECT %1 AS RowOwner, %2 AS RowSums FROM %3 %4 WHERE %5")
        .arg(payInputOfRow(t.owner, alias), sums, t.table, alias, payInputFilter(t, alias));
}

db::Migration payInputChangesMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("pay_input_changes");
    m.tables = QString::fromLatin1(kPayInputChangeSql) + QString::fromLatin1(kEmployeesMarkedSql).arg(QStringLiteral("tbhPayrollStale"));
    // The tables; the triggers come with the list they watch (rebuildPayInputTriggers).
    m.step = [](db::Db &db) {
        payInputMigrationText(db, QString::fromLatin1(kPayInputChangeSql));
        payInputMigrationText(db, QString::fromLatin1(kEmployeesMarkedSql).arg(QStringLiteral("tbhPayrollStale")));
    };
    return m;
}

db::Migration thirteenthMonthStaleMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("thirteenth_month_stale");
    m.tables = QString::fromLatin1(kEmployeesMarkedSql).arg(QStringLiteral("tbhThirteenthMonthStale"));
    m.step = [](db::Db &db) {
        payInputMigrationText(db, QString::fromLatin1(kEmployeesMarkedSql).arg(QStringLiteral("tbhThirteenthMonthStale")));
    };
    return m;
}

// tbhComputedPayStale: the employees whose computed figure (the 13th month, the longevity pay, the CBA
// retro pay, named by the role of its pay code) a change has reached since it was computed, per
// company and period, until that figure is computed again. It takes over the 13th month's marks.
const char *const kComputedPayStaleSql = R"sql(
CREATE TABLE tbhComputedPayStale (
    CompanyCode TEXT NOT NULL DEFAULT '' CHECK (CompanyCode = UPPER(TRIM(CompanyCode))),
    PeriodDate {{DATE}} NOT NULL {{DATECHECK(PeriodDate)}},
    Role TEXT NOT NULL CHECK (Role IN ('THIRTEENTH', 'LONGEVITY', 'RETRO_CBA')),
    Empnum TEXT NOT NULL CHECK (Empnum = UPPER(TRIM(Empnum))),
    MarkedAt {{TS}} DEFAULT {{NOW}},
    PRIMARY KEY (CompanyCode, PeriodDate, Role, Empnum)
);
INSERT INTO tbhComputedPayStale (CompanyCode, PeriodDate, Role, Empnum, MarkedAt)
    SELECT CompanyCode, PeriodDate, 'THIRTEENTH', Empnum, MarkedAt FROM tbhThirteenthMonthStale;
DROP TABLE tbhThirteenthMonthStale;
)sql";

namespace {

// A step that makes tables of the record of changes from their statements, then the checks of the
// lengths of the texts of `checked`.
db::Migration payInputTablesMigration(int number, const QString &name, const char *sql, const QStringList &checked)
{
    db::Migration m;
    m.number = number;
    m.name = name;
    m.tables = QString::fromLatin1(sql);
    m.step = [sql, checked](db::Db &db) {
        payInputMigrationText(db, QString::fromLatin1(sql));
        for (const QString &table : checked)
            makeTextLengthChecks(db, table);
    };
    return m;
}

} // namespace

db::Migration computedPayStaleMigration(int number)
{
    return payInputTablesMigration(number, QStringLiteral("computed_pay_stale"), kComputedPayStaleSql,
                                   {QStringLiteral("tbhComputedPayStale")});
}

db::Migration payInputChangesByColumnMigration(int number)
{
    return payInputTablesMigration(number, QStringLiteral("pay_input_changes_by_column"), kPayInputChangeByColumnSql,
                                   {QStringLiteral("tbhPayInputChange"), QStringLiteral("tbhPaySaveEvent")});
}

db::Migration rebuildPayInputTriggers(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("pay_input_triggers");
    // The triggers are made after the last step, at every start (syncPayInputTriggers): a list
    // that reads a column a later step adds is made once the column is there.
    m.step = [](db::Db &) {};
    return m;
}

void makePayInputTriggers(db::Db &db, const QList<RunInput> &list)
{
    // Whatever list made those there: a table the list no longer reads keeps no triggers.
    const QMap<QString, QString> stored = storedPayInputTriggers(db);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const SchemaObjectName object = schemaObjectOfKey(it.key());
        if (!db.isPostgres()) {
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(object.name));
        } else if (object.kind == SchemaObjectKind::Trigger) {
            // A trigger of that name on a table: dropped with its function, else here.
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\" ON \"%2\"").arg(object.name, object.table));
        } else {
            db.execute(QStringLiteral("DROP FUNCTION IF EXISTS %1() CASCADE").arg(object.name));
        }
    }
    db.execute(QStringLiteral("DROP TABLE tbhPayInputChange"));
    payInputMigrationText(db, payInputChangeTableSql());
    makeTextLengthChecks(db, QStringLiteral("tbhPayInputChange"));
    for (const RunInput &t : list) {
        if (t.byWriters)
            continue;
        if (!db.isPostgres()) {
            for (const QString &statement : sqlitePayInputTriggers(t))
                db.execute(statement);
            continue;
        }
        const QStringList statements = postgresPayInputTriggers(t);
        for (const QString &statement : statements)
            db.execute(statement);
        const QString digest = payInputDigest(statements);
        for (const QString &function : {payInputFunction(t.table), payInputUpdateFunction(t.table)})
            markFunctionMade(db, function + QStringLiteral("()"), digest);
        for (const QString &trigger : payInputTriggerNames(t.table))
            markTriggerMade(db, t.table, trigger, digest);
    }
}

QStringList syncPayInputTriggers(db::Db &db)
{
    return syncObjectsAtStart(db, payInputTriggersOfList(runInputs(), !db.isPostgres()),
                              [&] { return storedPayInputTriggers(db); }, [&] { makePayInputTriggers(db, runInputs()); });
}

QStringList listedPayInputTriggers(db::Db &db)
{
    return payInputTriggersOfList(runInputs(), !db.isPostgres()).keys();
}

namespace {
thread_local int schemaComparedOnlyDepth = 0;
} // namespace

SchemaComparedOnly::SchemaComparedOnly()
{
    ++schemaComparedOnlyDepth;
}

SchemaComparedOnly::~SchemaComparedOnly()
{
    --schemaComparedOnlyDepth;
}

bool SchemaComparedOnly::active()
{
    return schemaComparedOnlyDepth > 0;
}

void changeSchemaAtStart(db::Db &db, const std::function<void()> &change)
{
    if (SchemaComparedOnly::active())
        return;
    if (db.readOnly())
        throw db::DbError("The databases need an upgrade by this program, which cannot be made while another "
                          "program works in the data folder: close the other program, then start this one again.");
    // One program at a time, as the migrations.
    if (db.isPostgres())
        db.query(QStringLiteral("SELECT pg_advisory_lock(73110001)"));
    const auto unlock = qScopeGuard([&db] {
        if (db.isPostgres()) {
            try {
                db.query(QStringLiteral("SELECT pg_advisory_unlock(73110001)"));
            } catch (...) {
            }
        }
    });
    const db::Db::QuietCommits quiet(db);
    db::Transaction tx(db);
    change();
    tx.commit();
}

QStringList syncObjectsAtStart(db::Db &db, const QMap<QString, QString> &listed,
                               const std::function<QMap<QString, QString>()> &stored, const std::function<void()> &makeAgain)
{
    const QStringList differing = differingObjects(listed, stored());
    if (differing.isEmpty())
        return {};
    changeSchemaAtStart(db, [&] {
        // Another program may have made them while this one waited.
        if (!differingObjects(listed, stored()).isEmpty())
            makeAgain();
    });
    return differing;
}

} // namespace database
