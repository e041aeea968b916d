#include "database/schema/yearlinetotals.h"

#include "database/schema/statementtriggers.h"
#include "platform/db/db.h"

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

void createSqliteTriggers(db::Db &db, const YearTable &t)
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
    db.execute(QStringLiteral("CREATE TRIGGER %1_totals_insert AFTER INSERT ON %1 BEGIN %2 END").arg(table, addNew));
    db.execute(QStringLiteral("CREATE TRIGGER %1_totals_delete AFTER DELETE ON %1 BEGIN %2 END").arg(table, takeOld));
    db.execute(QStringLiteral("CREATE TRIGGER %1_totals_update AFTER UPDATE OF Empnum, PeriodDate, Code, Amount, Active ON %1 "
                              "BEGIN %2 %3 END")
                   .arg(table, takeOld, addNew));
}

void createPostgresTriggers(db::Db &db)
{
    // One upsert per statement over its transition tables: the lines a statement removed count
    // negative, those it added positive.
    const auto part = [](const QString &rows, const QString &sign) {
        return QStringLiteral("SELECT Empnum, %1 AS TaxYear, Code, %2 AS December, %3 %4 AS Units FROM %5 r WHERE Active = 1")
            .arg(yearOf(false, QStringLiteral("r")), decemberOf(false, QStringLiteral("r")), sign,
                 amountUnitsOf(false, QStringLiteral("r.Amount")), rows);
    };
    const auto function = [&](const QString &name, const QString &rows) {
        db.execute(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN INSERT INTO "
                                  "tbpYearLineTotals (%2, Units) SELECT Empnum, TaxYear, Code, December, "
                                  "CAST(TG_ARGV[0] AS INTEGER), SUM(Units) FROM (%3) t GROUP BY Empnum, TaxYear, Code, "
                                  "December ON CONFLICT (%2) DO UPDATE SET Units = tbpYearLineTotals.Units + excluded.Units; "
                                  "RETURN NULL; END $body$")
                       .arg(name, kKey, rows));
    };
    function(QStringLiteral("year_line_totals_added"), part(QStringLiteral("added"), QString()));
    function(QStringLiteral("year_line_totals_removed"), part(QStringLiteral("removed"), QStringLiteral("-")));
    function(QStringLiteral("year_line_totals_changed"),
             part(QStringLiteral("removed"), QStringLiteral("-")) + QStringLiteral(" UNION ALL ")
                 + part(QStringLiteral("added"), QString()));
    for (const YearTable &t : kTables) {
        const QString table = QLatin1String(t.name);
        const QString cash = QString::number(t.cash);
        createStatementTriggers(db, table,
                                {QStringLiteral("totals"), QStringLiteral("year_line_totals_added('%1')").arg(cash),
                                 QStringLiteral("year_line_totals_removed('%1')").arg(cash),
                                 QStringLiteral("year_line_totals_changed('%1')").arg(cash), QStringLiteral("removed"),
                                 QStringLiteral("added")});
    }
}

void dropSqliteTriggers(db::Db &db, const YearTable &t)
{
    for (const char *event : {"insert", "delete", "update"})
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1_totals_%2").arg(QLatin1String(t.name), QLatin1String(event)));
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
        const bool sqlite = !db.isPostgres();
        createTotalsTable(db, QStringLiteral("tbpYearLineTotals"), kKey, false);
        for (const YearTable &t : kTables)
            db.execute(QStringLiteral("INSERT INTO tbpYearLineTotals (%1, Units) SELECT y.Empnum, %2, y.Code, %3, %4, SUM(%5) "
                                      "FROM %6 y WHERE y.Active = 1 GROUP BY y.Empnum, %2, y.Code, %3")
                           .arg(kKey, yearOf(sqlite, QStringLiteral("y")), decemberOf(sqlite, QStringLiteral("y")),
                                QString::number(t.cash), amountUnitsOf(sqlite, QStringLiteral("y.Amount")),
                                QLatin1String(t.name)));
        if (sqlite) {
            for (const YearTable &t : kTables)
                createSqliteTriggers(db, t);
        } else {
            createPostgresTriggers(db);
        }
    };
    return m;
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
