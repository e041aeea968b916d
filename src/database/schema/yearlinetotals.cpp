#include "database/schema/yearlinetotals.h"

#include "database/schema/payinputchanges.h"
#include "database/schema/runinputs.h"
#include "database/schema/schemamarks.h"
#include "database/schema/schemaobjects.h"
#include "database/schema/statementtriggers.h"
#include "platform/db/db.h"

#include <QMap>

#include <stdexcept>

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

// tbhYearLineChange: the employees and tax years whose lines a transaction changed once a December
// half of that year is accumulated (the year's last payroll may have settled it), kept by the same
// triggers for the commit check (period::settleYearLineChanges), which takes them. Any writer's
// change is in it, the program's or one added later.
void createYearLineChangeTable(db::Db &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS tbhYearLineChange (Empnum TEXT NOT NULL, TaxYear INTEGER NOT NULL, "
                              "PRIMARY KEY (Empnum, TaxYear))%1")
                   .arg(db.isPostgres() ? QString() : QStringLiteral(" WITHOUT ROWID")));
}

// Whether a December half of the year `year` is accumulated for the company `company` (SQL
// expressions), or for the site of one company: a look-up of the period log by its key.
QString decemberAccumulatedOf(bool sqlite, const QString &year, const QString &company)
{
    QStringList dates;
    for (const char *day : {"15", "31"})
        dates << (sqlite ? QStringLiteral("%1 || '-12-%2'").arg(year, QLatin1String(day))
                         : QStringLiteral("make_date(%1, 12, %2)").arg(year, QLatin1String(day)));
    return QStringLiteral("EXISTS (SELECT 1 FROM tbhPayrollPeriod p WHERE p.CompanyCode IN ('', %1) AND p.PeriodDate IN (%2) "
                          "AND p.AccumulatedAt IS NOT NULL)")
        .arg(company, dates.join(QStringLiteral(", ")));
}

// The statement of a SQLite trigger that records the line of `row` as changed.
QString sqliteYearLineChange(const QString &row)
{
    return QStringLiteral("INSERT INTO tbhYearLineChange (Empnum, TaxYear) SELECT %1.Empnum, %2 WHERE %3 ON CONFLICT "
                          "(Empnum, TaxYear) DO NOTHING;")
        .arg(row, yearOf(true, row),
             decemberAccumulatedOf(true, QStringLiteral("substr(%1.PeriodDate, 1, 4)").arg(row), row + QStringLiteral(".CompanyCode")));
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

// tbpYearLineDigest: every line of a year table (active or not) summed per employee, company, payroll
// date and period date as the run's digest of what it read sums them (payinputs.h,
// keepRunInputDigests): the count of the lines and the two sums of their hashes over the columns the
// run reads of them. The digest of a half reads these few rows instead of every line of the year.
const QString kDigestKey = QStringLiteral("IsCashTable, Empnum, CompanyCode, PayrollDate, PeriodDate");

// The columns of a line the digest is taken of: what the run reads of every line of the table alike.
QStringList digestColumns(const YearTable &t)
{
    const RunInput &input = runInput(QLatin1String(t.name));
    if (input.scope != 'Y' || !input.runRows.isEmpty() || !input.output.isEmpty() || !input.keyColumn.isEmpty()
        || !input.projectedTax.isEmpty())
        throw std::logic_error("The run reads the lines of " + input.table.toStdString()
                               + " in part: their digest cannot be kept by the year line triggers.");
    return input.read + input.also;
}

// Both tables' lines take one digest (the server's functions serve both).
QStringList digestColumns()
{
    const QStringList columns = digestColumns(kTables[0]);
    for (const YearTable &t : kTables) {
        if (digestColumns(t) != columns)
            throw std::logic_error("The year line tables differ in what the run reads of them.");
    }
    return columns;
}

// The server's sums are exact (its hash sums are NUMERIC); SQLite's wrap, as its row_hash_sums does.
QString digestTableText()
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS tbpYearLineDigest (IsCashTable INTEGER NOT NULL, Empnum TEXT NOT NULL, "
                          "CompanyCode TEXT NOT NULL, PayrollDate {{DATE}} NOT NULL {{DATECHECK(PayrollDate)}}, PeriodDate "
                          "{{DATE}} NOT NULL {{DATECHECK(PeriodDate)}}, Lines {{IDREF}} NOT NULL DEFAULT 0, Low NUMERIC(30,0) NOT "
                          "NULL DEFAULT 0, High NUMERIC(30,0) NOT NULL DEFAULT 0, PRIMARY KEY (%1));")
        .arg(kDigestKey);
}

void createDigestTable(db::Db &db)
{
    for (const QString &statement : db::expandMigration(digestTableText(), db.backend()))
        db.execute(statement);
}

// A line's key in the digest, of `row` (NEW, OLD or an alias).
QString digestKeyOf(const QString &row)
{
    return QStringLiteral("%1.Empnum, %1.CompanyCode, %1.PayrollDate, %1.PeriodDate").arg(row);
}

// SQLite: holds a row while one statement writes year lines in bulk (writeYearLinesInBulk), in the
// writer's transaction alone; the insert triggers then leave the totals, the digest and the record of
// changes to the writer, which adds the statement's lines to them in one pass per key.
const QString kInBulk = QStringLiteral("tbhYearLinesInBulk");

void createInBulkTable(db::Db &db)
{
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Writer INTEGER PRIMARY KEY)").arg(kInBulk));
}

QStringList sqliteTriggers(const YearTable &t)
{
    const QString table = QLatin1String(t.name);
    const QString cash = QString::number(t.cash);
    const QString newValues = rowHashValues(digestColumns(t), QStringLiteral("NEW"), true);
    const QString oldValues = rowHashValues(digestColumns(t), QStringLiteral("OLD"), true);
    const QString addNewDigest =
        QStringLiteral("INSERT INTO tbpYearLineDigest (%1, Lines, Low, High) VALUES (%2, %3, 1, row_hash_word(0, %4), "
                       "row_hash_word(1, %4)) ON CONFLICT (%1) DO UPDATE SET Lines = Lines + 1, Low = wrapping_add(Low, "
                       "excluded.Low, 1), High = wrapping_add(High, excluded.High, 1);")
            .arg(kDigestKey, cash, digestKeyOf(QStringLiteral("NEW")), newValues);
    const QString takeOldDigest =
        QStringLiteral("UPDATE tbpYearLineDigest SET Lines = Lines - 1, Low = wrapping_add(Low, row_hash_word(0, %1), -1), "
                       "High = wrapping_add(High, row_hash_word(1, %1), -1) WHERE IsCashTable = %2 AND Empnum = OLD.Empnum "
                       "AND CompanyCode = OLD.CompanyCode AND PayrollDate = OLD.PayrollDate AND PeriodDate = OLD.PeriodDate;")
            .arg(oldValues, cash);
    QStringList watched{QStringLiteral("Empnum"), QStringLiteral("CompanyCode"), QStringLiteral("PayrollDate"),
                        QStringLiteral("PeriodDate"), QStringLiteral("Code"), QStringLiteral("Amount"), QStringLiteral("Active")};
    watched += digestColumns(t);
    watched.removeDuplicates();
    const QString addNew = QStringLiteral("INSERT INTO tbpYearLineTotals (%1, Units) SELECT NEW.Empnum, %2, NEW.Code, %3, %4, %5 "
                                          "WHERE NEW.Active = 1 ON CONFLICT (%1) DO UPDATE SET Units = Units + excluded.Units;")
                               .arg(kKey, yearOf(true, QStringLiteral("NEW")), decemberOf(true, QStringLiteral("NEW")), cash,
                                    amountUnitsOf(true, QStringLiteral("NEW.Amount")));
    const QString takeOld = QStringLiteral("UPDATE tbpYearLineTotals SET Units = Units - %1 WHERE OLD.Active = 1 AND Empnum = "
                                           "OLD.Empnum AND TaxYear = %2 AND Code = OLD.Code AND December = %3 AND "
                                           "IsCashTable = %4;")
                                .arg(amountUnitsOf(true, QStringLiteral("OLD.Amount")), yearOf(true, QStringLiteral("OLD")),
                                     decemberOf(true, QStringLiteral("OLD")), cash);
    const QString newChanged = sqliteYearLineChange(QStringLiteral("NEW"));
    const QString oldChanged = sqliteYearLineChange(QStringLiteral("OLD"));
    // A copy of many lines by one statement (writeYearLinesInBulk) sums them once per key instead.
    return {QStringLiteral("CREATE TRIGGER %1_totals_insert AFTER INSERT ON %1 WHEN NOT EXISTS (SELECT 1 FROM %5) BEGIN %2 %3 "
                           "%4 END")
                .arg(table, addNew, addNewDigest, newChanged, kInBulk),
            QStringLiteral("CREATE TRIGGER %1_totals_delete AFTER DELETE ON %1 BEGIN %2 %3 %4 END")
                .arg(table, takeOld, takeOldDigest, oldChanged),
            QStringLiteral("CREATE TRIGGER %1_totals_update AFTER UPDATE OF %2 ON %1 BEGIN %3 %4 %5 %6 %7 %8 END")
                .arg(table, watched.join(u", "), takeOld, addNew, takeOldDigest, addNewDigest, oldChanged, newChanged)};
}

void createSqliteTriggers(db::Db &db, const YearTable &t)
{
    createInBulkTable(db);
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
    // Every line, active or not, by its key in the digest: its count and its two hashes, summed per
    // key. Each line's image is made once for both hashes (the subquery is kept whole, else the
    // server would make it again in each), and the hashes are summed as the whole numbers they are,
    // which the server sums exactly without a decimal sum per line.
    const QString image = rowHashValues(digestColumns(), QStringLiteral("r"), false);
    const auto digestPart = [&](const QString &rows, const QString &sign) {
        return QStringLiteral("SELECT %1, %2 COUNT(*) AS Lines, %2 SUM(hashtextextended(i.Image, 0)) AS Low, %2 "
                              "SUM(hashtextextended(i.Image, 1)) AS High FROM (SELECT %3, %4 AS Image FROM %5 r OFFSET 0) i "
                              "GROUP BY %1")
            .arg(digestKeyOf(QStringLiteral("i")), sign, digestKeyOf(QStringLiteral("r")), image, rows);
    };
    // The employees and years of the lines a statement changed, where their December is accumulated.
    // Looked up once per employee, company and year of the statement's lines.
    const auto changedPart = [](const QString &rows) {
        return QStringLiteral("SELECT c.Empnum, c.TaxYear FROM (SELECT DISTINCT r.Empnum, r.CompanyCode, %1 AS TaxYear FROM %2 r) "
                              "c WHERE %3")
            .arg(yearOf(false, QStringLiteral("r")), rows,
                 decemberAccumulatedOf(false, QStringLiteral("c.TaxYear"), QStringLiteral("c.CompanyCode")));
    };
    const auto function = [&](const QString &name, const QString &rows, const QString &digestRows,
                              const QString &changedRows) {
        return QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql %7 AS $body$ BEGIN INSERT INTO "
                              "tbpYearLineTotals (%2, Units) SELECT Empnum, TaxYear, Code, December, "
                              "CAST(TG_ARGV[0] AS INTEGER), SUM(Units) FROM (%3) t GROUP BY Empnum, TaxYear, Code, "
                              "December ON CONFLICT (%2) DO UPDATE SET Units = tbpYearLineTotals.Units + excluded.Units; "
                              "INSERT INTO tbpYearLineDigest (%4, Lines, Low, High) SELECT CAST(TG_ARGV[0] AS INTEGER), "
                              "Empnum, CompanyCode, PayrollDate, PeriodDate, SUM(Lines), SUM(Low), SUM(High) FROM (%5) d "
                              "GROUP BY Empnum, CompanyCode, PayrollDate, PeriodDate ON CONFLICT (%4) DO UPDATE SET Lines = "
                              "tbpYearLineDigest.Lines + excluded.Lines, Low = tbpYearLineDigest.Low + excluded.Low, High = "
                              "tbpYearLineDigest.High + excluded.High; INSERT INTO tbhYearLineChange (Empnum, TaxYear) "
                              "SELECT DISTINCT Empnum, TaxYear FROM (%6) c ON CONFLICT (Empnum, TaxYear) DO NOTHING; "
                              "RETURN NULL; END $body$")
            .arg(name, kKey, rows, kDigestKey, digestRows, changedRows, fixedSearchPath());
    };
    const QString minus = QStringLiteral("-");
    QStringList out;
    out << function(QLatin1String(kFunctions[0]), part(QStringLiteral("added"), QString()),
                    digestPart(QStringLiteral("added"), QString()), changedPart(QStringLiteral("added")));
    out << function(QLatin1String(kFunctions[1]), part(QStringLiteral("removed"), minus),
                    digestPart(QStringLiteral("removed"), minus), changedPart(QStringLiteral("removed")));
    out << function(QLatin1String(kFunctions[2]),
                    part(QStringLiteral("removed"), minus) + QStringLiteral(" UNION ALL ") + part(QStringLiteral("added"), QString()),
                    digestPart(QStringLiteral("removed"), minus) + QStringLiteral(" UNION ALL ")
                        + digestPart(QStringLiteral("added"), QString()),
                    changedPart(QStringLiteral("removed")) + QStringLiteral(" UNION ALL ")
                        + changedPart(QStringLiteral("added")));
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

// The totals and the digest counted from the lines as they stand.
void fillTotals(db::Db &db)
{
    const bool sqlite = !db.isPostgres();
    const QString values = rowHashValues(digestColumns(), QStringLiteral("y"), sqlite);
    const QString sums = sqlite ? QStringLiteral("wrapping_sum(row_hash_word(0, %1)), wrapping_sum(row_hash_word(1, %1))")
                                : QStringLiteral("SUM(hashtextextended(%1, 0)), SUM(hashtextextended(%1, 1))");
    for (const YearTable &t : kTables)
        db.execute(QStringLiteral("INSERT INTO tbpYearLineDigest (%1, Lines, Low, High) SELECT %2, %3, COUNT(*), %4 FROM %5 y "
                                  "GROUP BY %3")
                       .arg(kDigestKey, QString::number(t.cash), digestKeyOf(QStringLiteral("y")), sums.arg(values),
                            QLatin1String(t.name)));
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
    return storedObjectsOf(db,
                           QStringLiteral("name LIKE '%~_totals~_insert' ESCAPE '~' OR name LIKE '%~_totals~_delete' ESCAPE '~' "
                                          "OR name LIKE '%~_totals~_update' ESCAPE '~'"),
                           QStringLiteral("p.proname LIKE 'year\\_line\\_totals\\_%' OR t.tgname ~ '_totals_(insert|delete|update)$'"),
                           QStringLiteral("p.proname LIKE 'year\\_line\\_totals\\_%'"));
}

// Drops whatever the database holds of them, makes them as the list does and counts the totals
// again from the lines: a line written while a trigger was missing or wrong is counted.
void makeTotalsAgain(db::Db &db)
{
    createYearLineChangeTable(db);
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
        db.execute(QStringLiteral("DELETE FROM %1").arg(kInBulk));
    }
    db.execute(QStringLiteral("DELETE FROM tbpYearLineTotals"));
    db.execute(QStringLiteral("DELETE FROM tbpYearLineDigest"));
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
        createDigestTable(db);
        createYearLineChangeTable(db);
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
    // A row of the bulk marker outside its writer's transaction (none writes it but writeYearLinesInBulk,
    // which takes it away before it ends) would keep the insert triggers from summing any line: taken
    // away, and the totals counted again.
    QStringList markerLeft;
    if (!db.isPostgres()
        && !db.query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"), {kInBulk},
                     {db::col("x", db::ColumnType::Integer)})
                .isEmpty()
        && !db.query(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(kInBulk), {}, {db::col("x", db::ColumnType::Integer)})
                .isEmpty()) {
        makeTotalsAgain(db);
        // Named as the insert triggers it held back.
        for (const YearTable &t : kTables)
            markerLeft << schemaObjectKey(SchemaObjectKind::Trigger, QString(), QLatin1String(t.name), triggerNames(t).first());
    }
    return markerLeft
           + syncObjectsAtStart(db, listedTotals(!db.isPostgres()), [&] { return storedTotals(db); }, [&] { makeTotalsAgain(db); });
}

QStringList listedYearLineTotals(db::Db &db)
{
    return listedTotals(!db.isPostgres()).keys();
}

QStringList yearLineTotalsTables()
{
    QStringList out{QStringLiteral("tbpyearlinetotals"), QStringLiteral("tbpyearlinedigest")};
    for (const YearTable &t : kTables)
        out << QString::fromLatin1(t.name).toLower();
    return out;
}

void countYearLineTotalsAgain(db::Db &db)
{
    db.execute(QStringLiteral("DELETE FROM tbpYearLineTotals"));
    db.execute(QStringLiteral("DELETE FROM tbpYearLineDigest"));
    fillTotals(db);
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

db::Migration yearLineDigestMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("year_line_digest");
    m.tables = digestTableText();
    m.step = [](db::Db &db) {
        createDigestTable(db);
        makeTotalsAgain(db);
    };
    return m;
}

void writeYearLinesInBulk(db::Db &db, const QString &table, const std::function<void()> &write)
{
    const YearTable *t = nullptr;
    for (const YearTable &candidate : kTables)
        if (table == QLatin1String(candidate.name))
            t = &candidate;
    if (db.isPostgres() || !t) {
        write();
        return;
    }
    // The marker, the write and the sums stand or fall together: a write that fails takes the marker
    // back with it, so that no later line is left out of the totals.
    db::Transaction tx(db);
    const qint64 lastBefore =
        db.query(QStringLiteral("SELECT COALESCE(MAX(LineId), 0) FROM %1").arg(table), {}, {db::col("LineId", db::ColumnType::Integer)})
            .integer(0, 0);
    db.execute(QStringLiteral("INSERT INTO %1 (Writer) VALUES (1)").arg(kInBulk));
    write();
    db.execute(QStringLiteral("DELETE FROM %1").arg(kInBulk));
    // What the insert trigger adds line by line, added per key for the lines the statement wrote (the
    // rows after the last one before it: LineId only grows).
    const QString cash = QString::number(t->cash);
    const QString written = QStringLiteral("FROM %1 y WHERE y.LineId > ?").arg(table);
    db.execute(QStringLiteral("INSERT INTO tbpYearLineTotals (%1, Units) SELECT y.Empnum, %2, y.Code, %3, %4, SUM(%5) %6 AND "
                              "y.Active = 1 GROUP BY y.Empnum, %2, y.Code, %3 ON CONFLICT (%1) DO UPDATE SET Units = Units + "
                              "excluded.Units")
                   .arg(kKey, yearOf(true, QStringLiteral("y")), decemberOf(true, QStringLiteral("y")), cash,
                        amountUnitsOf(true, QStringLiteral("y.Amount")), written),
               {lastBefore});
    const QString values = rowHashValues(digestColumns(*t), QStringLiteral("y"), true);
    db.execute(QStringLiteral("INSERT INTO tbpYearLineDigest (%1, Lines, Low, High) SELECT %2, %3, COUNT(*), "
                              "wrapping_sum(row_hash_word(0, %4)), wrapping_sum(row_hash_word(1, %4)) %5 GROUP BY %3 ON "
                              "CONFLICT (%1) DO UPDATE SET Lines = Lines + excluded.Lines, Low = wrapping_add(Low, "
                              "excluded.Low, 1), High = wrapping_add(High, excluded.High, 1)")
                   .arg(kDigestKey, cash, digestKeyOf(QStringLiteral("y")), values, written),
               {lastBefore});
    // The period log is looked up once per employee, year and company, not per line.
    db.execute(QStringLiteral("INSERT INTO tbhYearLineChange (Empnum, TaxYear) SELECT DISTINCT e.Empnum, e.TaxYear FROM (SELECT "
                              "DISTINCT y.Empnum, %1 AS TaxYear, y.CompanyCode %2) e WHERE %3 ON CONFLICT (Empnum, TaxYear) DO "
                              "NOTHING")
                   .arg(yearOf(true, QStringLiteral("y")), written,
                        decemberAccumulatedOf(true, QStringLiteral("CAST(e.TaxYear AS TEXT)"), QStringLiteral("e.CompanyCode"))),
               {lastBefore});
    tx.commit();
}

QString yearLineDigestSummed(const RunInput &t, const QStringList &columns, const QString &alias, bool sqlite)
{
    for (const YearTable &table : kTables) {
        if (t.table != QLatin1String(table.name) || columns != digestColumns(table))
            continue;
        // A key whose lines were all taken away sums to nothing: left out, as the lines are.
        const QString sums = sqlite ? QStringLiteral("hash_sums_of(%1.Lines, %1.Low, %1.High)").arg(alias)
                                    : QStringLiteral("CAST(SUM(%1.Lines) AS TEXT) || ':' || CAST(SUM(%1.Low) AS TEXT) || ':' || "
                                                     "CAST(SUM(%1.High) AS TEXT)")
                                          .arg(alias);
        return QStringLiteral("SELECT %1 AS RowOwner, %2 AS RowSums FROM tbpYearLineDigest %3 WHERE %3.IsCashTable = %4 AND "
                              "%3.Lines <> 0 AND %5")
            .arg(t.owner.contains(QLatin1String("%1")) ? t.owner.arg(alias) : t.owner, sums, alias,
                 QString::number(table.cash), t.filter.isEmpty() ? QStringLiteral("1 = 1") : t.filter.arg(alias));
    }
    return {};
}

} // namespace database
