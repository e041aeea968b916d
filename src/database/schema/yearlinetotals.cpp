#include "database/schema/yearlinetotals.h"

#include "database/schema/payinputchanges.h"
#include "database/schema/schemamarks.h"
#include "database/schema/schemaobjects.h"
#include "database/schema/statementtriggers.h"
#include "platform/db/db.h"

#include <QMap>

namespace database {

namespace {

const QString kKey = QStringLiteral("Empnum, TaxYear, Code, December, IsCashTable");

struct YearTable {
    const char *name;
    int cash;
};
const YearTable kTables[] = {{"tbpDataYear", 0}, {"tbpDataYear_Cash", 1}};

// The key and units of a line (`row` is NEW, OLD or a table alias), as each database writes them.
QString yearOf(bool sqlite, const QString &row)
{
    return sqlite ? QStringLiteral("CAST(substr(%1.PeriodDate, 1, 4) AS INTEGER)").arg(row)
                  : QStringLiteral("CAST(EXTRACT(YEAR FROM %1.PeriodDate) AS INTEGER)").arg(row);
}
QString decemberOf(bool sqlite, const QString &row)
{
    return sqlite ? QStringLiteral("CASE WHEN substr(%1.PeriodDate, 6, 2) = '12' THEN 1 ELSE 0 END").arg(row)
                  : QStringLiteral("CASE WHEN EXTRACT(MONTH FROM %1.PeriodDate) = 12 THEN 1 ELSE 0 END").arg(row);
}

// The totals' table under `name`, keyed by `key`; SQLite's in the key's own order where asked.
void createTotalsTable(db::Db &db, const QString &name, const QString &key, bool inKeyOrder)
{
    const bool sqlite = !db.isPostgres();
    db.execute(QStringLiteral("CREATE TABLE %1 (Empnum TEXT NOT NULL, TaxYear INTEGER NOT NULL, Code TEXT NOT NULL, December "
                              "INTEGER NOT NULL, IsCashTable INTEGER NOT NULL, Units %2 NOT NULL DEFAULT 0, PRIMARY KEY (%3))%4")
                   .arg(name, sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT"), key,
                        sqlite && inKeyOrder ? QStringLiteral(" WITHOUT ROWID") : QString()));
}

QStringList sqliteTriggers(const YearTable &t)
{
    const QString table = QLatin1String(t.name);
    const QString cash = QString::number(t.cash);
    const QString addNew = QStringLiteral("INSERT INTO tbpYearLineTotals (%1, Units) SELECT NEW.Empnum, %2, NEW.Code, %3, %4, %5 "
                                          "WHERE NEW.Active = 1 ON CONFLICT (%1) DO UPDATE SET Units = Units + excluded.Units;")
                               .arg(kKey, yearOf(true, QStringLiteral("NEW")), decemberOf(true, QStringLiteral("NEW")), cash,
                                    amountUnitsOf(true, QStringLiteral("NEW.Amount")));
    const QString takeOld = QStringLiteral("UPDATE tbpYearLineTotals SET Units = Units - %1 WHERE OLD.Active = 1 AND Empnum = "
                                           "OLD.Empnum AND TaxYear = %2 AND Code = OLD.Code AND December = %3 AND "
                                           "IsCashTable = %4;")
                                .arg(amountUnitsOf(true, QStringLiteral("OLD.Amount")), yearOf(true, QStringLiteral("OLD")),
                                     decemberOf(true, QStringLiteral("OLD")), cash);
    return {QStringLiteral("CREATE TRIGGER %1_totals_insert AFTER INSERT ON %1 BEGIN %2 END").arg(table, addNew),
            QStringLiteral("CREATE TRIGGER %1_totals_delete AFTER DELETE ON %1 BEGIN %2 END").arg(table, takeOld),
            QStringLiteral("CREATE TRIGGER %1_totals_update AFTER UPDATE OF Empnum, PeriodDate, Code, Amount, Active ON %1 "
                           "BEGIN %2 %3 END")
                .arg(table, takeOld, addNew)};
}

void createSqliteTriggers(db::Db &db, const YearTable &t)
{
    for (const QString &statement : sqliteTriggers(t))
        db.execute(statement);
}

QStringList triggerNames(const YearTable &t)
{
    QStringList out;
    for (const char *event : {"insert", "delete", "update"})
        out << QStringLiteral("%1_totals_%2").arg(QLatin1String(t.name), QLatin1String(event)).toLower();
    return out;
}

// The three functions that keep the totals.
const char *const kFunctions[] = {"year_line_totals_added", "year_line_totals_removed", "year_line_totals_changed"};

// The functions first, then the triggers of both tables.
QStringList postgresStatements()
{
    // One upsert per statement over its transition tables: the lines a statement removed count
    // negative, those it added positive.
    const auto part = [](const QString &rows, const QString &sign) {
        return QStringLiteral("SELECT Empnum, %1 AS TaxYear, Code, %2 AS December, %3 %4 AS Units FROM %5 r WHERE Active = 1")
            .arg(yearOf(false, QStringLiteral("r")), decemberOf(false, QStringLiteral("r")), sign,
                 amountUnitsOf(false, QStringLiteral("r.Amount")), rows);
    };
    const auto function = [&](const QString &name, const QString &rows) {
        return QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN INSERT INTO "
                              "tbpYearLineTotals (%2, Units) SELECT Empnum, TaxYear, Code, December, "
                              "CAST(TG_ARGV[0] AS INTEGER), SUM(Units) FROM (%3) t GROUP BY Empnum, TaxYear, Code, "
                              "December ON CONFLICT (%2) DO UPDATE SET Units = tbpYearLineTotals.Units + excluded.Units; "
                              "RETURN NULL; END $body$")
            .arg(name, kKey, rows);
    };
    QStringList out;
    out << function(QLatin1String(kFunctions[0]), part(QStringLiteral("added"), QString()));
    out << function(QLatin1String(kFunctions[1]), part(QStringLiteral("removed"), QStringLiteral("-")));
    out << function(QLatin1String(kFunctions[2]), part(QStringLiteral("removed"), QStringLiteral("-"))
                                                       + QStringLiteral(" UNION ALL ") + part(QStringLiteral("added"), QString()));
    for (const YearTable &t : kTables) {
        const QString table = QLatin1String(t.name);
        const QString cash = QString::number(t.cash);
        out << statementTriggerSql(table,
                                   {QStringLiteral("totals"), QStringLiteral("year_line_totals_added('%1')").arg(cash),
                                    QStringLiteral("year_line_totals_removed('%1')").arg(cash),
                                    QStringLiteral("year_line_totals_changed('%1')").arg(cash), QStringLiteral("removed"),
                                    QStringLiteral("added")});
    }
    return out;
}

// Made and marked with the digest of what made them (schemamarks.h).
void createPostgresTriggers(db::Db &db)
{
    const QStringList statements = postgresStatements();
    for (const QString &statement : statements)
        db.execute(statement);
    const QString digest = statementsDigest(statements);
    for (const char *function : kFunctions)
        markFunctionMade(db, QStringLiteral("%1()").arg(QLatin1String(function)), digest);
    for (const YearTable &t : kTables) {
        for (const QString &name : triggerNames(t))
            markTriggerMade(db, QLatin1String(t.name), name, digest);
    }
}

void dropSqliteTriggers(db::Db &db, const YearTable &t)
{
    for (const char *event : {"insert", "delete", "update"})
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1_totals_%2").arg(QLatin1String(t.name), QLatin1String(event)));
}

// The totals counted from the lines as they stand.
void fillTotals(db::Db &db)
{
    const bool sqlite = !db.isPostgres();
    for (const YearTable &t : kTables)
        db.execute(QStringLiteral("INSERT INTO tbpYearLineTotals (%1, Units) SELECT y.Empnum, %2, y.Code, %3, %4, SUM(%5) "
                                  "FROM %6 y WHERE y.Active = 1 GROUP BY y.Empnum, %2, y.Code, %3")
                       .arg(kKey, yearOf(sqlite, QStringLiteral("y")), decemberOf(sqlite, QStringLiteral("y")),
                            QString::number(t.cash), amountUnitsOf(sqlite, QStringLiteral("y.Amount")),
                            QLatin1String(t.name)));
}

// The totals' triggers and functions the list makes, by their key in the catalogue (schemaobjects.h):
// SQLite each trigger's text; PostgreSQL the digest of all the statements, which marks each of them.
QMap<QString, QString> listedTotals(bool sqlite)
{
    QMap<QString, QString> out;
    if (sqlite) {
        for (const YearTable &t : kTables) {
            const QStringList statements = sqliteTriggers(t);
            const QStringList names = triggerNames(t);
            for (int i = 0; i < names.size(); ++i)
                out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), QLatin1String(t.name), names.at(i)), statements.at(i));
        }
        return out;
    }
    const QString digest = statementsDigest(postgresStatements());
    for (const char *function : kFunctions)
        out.insert(schemaObjectKey(SchemaObjectKind::Function, QString(), QString(), QLatin1String(function)), digest);
    for (const YearTable &t : kTables) {
        for (const QString &name : triggerNames(t))
            out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), QLatin1String(t.name), name), digest);
    }
    return out;
}

// Those the database holds: what the list makes, and whatever takes a name of theirs or runs a
// function of theirs; PostgreSQL's read back by their marks (schemamarks.h).
QMap<QString, QString> storedTotals(db::Db &db)
{
    QMap<QString, QString> out;
    if (!db.isPostgres()) {
        const db::Rowset r = db.query(QStringLiteral("SELECT tbl_name, name, sql FROM sqlite_master WHERE type = 'trigger' AND "
                                                     "(name LIKE '%~_totals~_insert' ESCAPE '~' OR name LIKE "
                                                     "'%~_totals~_delete' ESCAPE '~' OR name LIKE '%~_totals~_update' ESCAPE '~')"),
                                      {}, {db::col("Table"), db::col("Name"), db::col("Made")});
        for (int i = 0; i < r.size(); ++i)
            out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), r.text(i, 0), r.text(i, 1)), r.text(i, 2));
        return out;
    }
    const db::Rowset t = db.query(
        QStringLiteral("SELECT c.relname, t.tgname, COALESCE(obj_description(t.oid, 'pg_trigger'), ''), %1 FROM pg_trigger t "
                       "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_proc p ON p.oid = t.tgfoid WHERE NOT t.tgisinternal "
                       "AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = 'payroll') AND "
                       "(p.proname LIKE 'year\\_line\\_totals\\_%' OR t.tgname ~ '_totals_(insert|delete|update)$')")
            .arg(triggerDefinitionSql(QStringLiteral("t"))),
        {}, {db::col("Table"), db::col("Name"), db::col("Made"), db::col("Definition")});
    for (int i = 0; i < t.size(); ++i)
        out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), t.text(i, 0), t.text(i, 1)), madeFrom(t.text(i, 2), t.text(i, 3)));
    const db::Rowset f = db.query(
        QStringLiteral("SELECT p.proname, COALESCE(obj_description(p.oid, 'pg_proc'), ''), %1 FROM pg_proc p WHERE "
                       "p.pronamespace = (SELECT oid FROM pg_namespace WHERE nspname = 'payroll') AND "
                       "p.proname LIKE 'year\\_line\\_totals\\_%'")
            .arg(functionDefinitionSql(QStringLiteral("p"))),
        {}, {db::col("Name"), db::col("Made"), db::col("Definition")});
    for (int i = 0; i < f.size(); ++i)
        out.insert(schemaObjectKey(SchemaObjectKind::Function, QString(), QString(), f.text(i, 0)), madeFrom(f.text(i, 1), f.text(i, 2)));
    return out;
}

// Drops whatever the database holds of them, makes them as the list does and counts the totals
// again from the lines: a line written while a trigger was missing or wrong is counted.
void makeTotalsAgain(db::Db &db)
{
    if (db.isPostgres()) {
        const QMap<QString, QString> stored = storedTotals(db);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
            const SchemaObjectName object = schemaObjectOfKey(it.key());
            if (object.kind == SchemaObjectKind::Trigger)
                db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\" ON payroll.\"%2\"").arg(object.name, object.table));
        }
        for (const char *function : kFunctions)
            db.execute(QStringLiteral("DROP FUNCTION IF EXISTS payroll.%1() CASCADE").arg(QLatin1String(function)));
        createPostgresTriggers(db);
    } else {
        const QMap<QString, QString> stored = storedTotals(db);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(schemaObjectOfKey(it.key()).name));
        for (const YearTable &t : kTables)
            createSqliteTriggers(db, t);
    }
    db.execute(QStringLiteral("DELETE FROM tbpYearLineTotals"));
    fillTotals(db);
}

} // namespace

QString amountUnitsOf(bool sqlite, const QString &amount)
{
    return QStringLiteral("CAST(ROUND(%1 * 10000) AS %2)").arg(amount, sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT"));
}

db::Migration yearLineTotalsMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("year_line_totals");
    m.step = [](db::Db &db) {
        createTotalsTable(db, QStringLiteral("tbpYearLineTotals"), kKey, false);
        fillTotals(db);
        if (db.isPostgres()) {
            createPostgresTriggers(db);
        } else {
            for (const YearTable &t : kTables)
                createSqliteTriggers(db, t);
        }
    };
    return m;
}

QStringList syncYearLineTotals(db::Db &db)
{
    const QMap<QString, QString> listed = listedTotals(!db.isPostgres());
    const QStringList differing = differingObjects(listed, storedTotals(db));
    if (differing.isEmpty())
        return {};
    changeSchemaAtStart(db, [&] {
        // Another program may have made them while this one waited.
        if (!differingObjects(listed, storedTotals(db)).isEmpty())
            makeTotalsAgain(db);
    });
    return differing;
}

QStringList listedYearLineTotals(db::Db &db)
{
    return listedTotals(!db.isPostgres()).keys();
}

db::Migration yearLineTotalsByKeyMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("year_line_totals_by_key");
    m.step = [](db::Db &db) {
        // The key starts with the tax year: the annual tax reads a year's totals, not every year's.
        const QString yearFirst = QStringLiteral("TaxYear, Empnum, Code, December, IsCashTable");
        if (db.isPostgres()) {
            db.execute(QStringLiteral("ALTER TABLE tbpYearLineTotals DROP CONSTRAINT tbpyearlinetotals_pkey, ADD PRIMARY KEY "
                                      "(%1)")
                           .arg(yearFirst));
            return;
        }
        // SQLite kept the totals in a table of row numbers and their key in an index beside it, so
        // that each line the accumulation copies updated two trees. Kept in the key's own order, the
        // update is one look-up and one write. The table is made again with the same rows; the
        // triggers that keep it, with it.
        for (const YearTable &t : kTables)
            dropSqliteTriggers(db, t);
        createTotalsTable(db, QStringLiteral("tbpYearLineTotals_ByKey"), yearFirst, true);
        db.execute(QStringLiteral("INSERT INTO tbpYearLineTotals_ByKey (%1, Units) SELECT %1, Units FROM tbpYearLineTotals")
                       .arg(kKey));
        db.execute(QStringLiteral("DROP TABLE tbpYearLineTotals"));
        db.execute(QStringLiteral("ALTER TABLE tbpYearLineTotals_ByKey RENAME TO tbpYearLineTotals"));
        for (const YearTable &t : kTables)
            createSqliteTriggers(db, t);
    };
    return m;
}

} // namespace database
