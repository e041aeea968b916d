// Every trigger, trigger function and check the database holds guards the data: the start compares
// each with what the program makes, makes again what was dropped, disabled or replaced by hand, and
// names it. The tests read the catalogue, not a list of names: an object a later step adds is
// taken away here as well, and one the program's list does not know fails.

#include "core/textlengths.h"
#include "database/procedures/registerall.h"
#include "database/schema/migrationlist.h"
#include "database/schema/schemaguards.h"
#include "database/schema/schemaobjects.h"
#include "database/schema/yearlinetotals.h"
#include "platform/db/db.h"
#include "support/testdatabase.h"
#include "support/yearlinedigest.h"

#include <QtTest>

#include <algorithm>

namespace {

using database::SchemaObjectKind;

// The names a start's message gives, from each of its lines "... differed: a, b, c)".
QStringList namedByStart(const db::MigrationReport &report)
{
    QStringList out;
    for (QString line : report.made) {
        const qsizetype at = line.indexOf(QLatin1String("differed: "));
        if (at < 0 || !line.endsWith(u')'))
            continue;
        line = line.mid(at + 10);
        line.chop(1);
        out += line.split(QStringLiteral(", "));
    }
    return out;
}

QString catalogueSchema(db::Db &d, const QString &schema)
{
    return !d.isPostgres() && schema == u"payroll" ? QStringLiteral("main") : schema;
}

// SQLite keeps a table's checks in its statement: the statement changed in place, as a hand with
// the schema open would (the rows stay as they are).
void rewriteTable(db::Db &d, const QString &schema, const QString &table, const QString &statement)
{
    const QString s = catalogueSchema(d, schema);
    const qint64 version =
        d.query(QStringLiteral("PRAGMA %1.schema_version").arg(s), {}, {db::col("V", db::ColumnType::Integer)}).integer(0, 0);
    d.execute(QStringLiteral("PRAGMA writable_schema = ON"));
    d.execute(QStringLiteral("UPDATE %1.sqlite_master SET sql = ? WHERE type = 'table' AND name = ? COLLATE NOCASE").arg(s),
              {statement, table});
    d.execute(QStringLiteral("PRAGMA %1.schema_version = %2").arg(s).arg(version + 1));
    d.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
}

QString tableStatement(db::Db &d, const QString &schema, const QString &table)
{
    return d.query(QStringLiteral("SELECT sql FROM %1.sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE")
                       .arg(catalogueSchema(d, schema)),
                   {table}, {db::col("Statement")})
        .text(0, 0);
}

enum class Harm { Dropped, Disabled, Replaced };

// Takes the object of `key` (its catalogue definition `definition`) away as `harm` says; false
// where that harm does not apply to it (SQLite disables nothing; a function is not disabled).
bool harm(db::Db &d, const QString &key, const QString &definition, Harm how)
{
    const database::SchemaObjectName o = database::schemaObjectOfKey(key);
    const QString table = QStringLiteral("%1.\"%2\"").arg(catalogueSchema(d, o.schema), o.table);
    if (o.kind == SchemaObjectKind::Trigger) {
        if (d.isPostgres()) {
            const db::Rowset runs =
                d.query(QStringLiteral("SELECT n.nspname || '.' || p.proname FROM pg_trigger t JOIN pg_proc p ON p.oid = t.tgfoid "
                                       "JOIN pg_namespace n ON n.oid = p.pronamespace JOIN pg_class c ON c.oid = t.tgrelid "
                                       "JOIN pg_namespace cn ON cn.oid = c.relnamespace WHERE cn.nspname = ? AND c.relname = ? "
                                       "AND t.tgname = ?"),
                        {o.schema, o.table, o.name}, {db::col("Function")});
            if (runs.size() != 1)
                return false;
            const QString function = runs.text(0, 0);
            if (how == Harm::Disabled) {
                d.execute(QStringLiteral("ALTER TABLE %1 DISABLE TRIGGER \"%2\"").arg(table, o.name));
                return true;
            }
            d.execute(QStringLiteral("DROP TRIGGER \"%1\" ON %2").arg(o.name, table));
            // Replaced: the same name and function, run by no write.
            if (how == Harm::Replaced)
                d.execute(QStringLiteral("CREATE TRIGGER \"%1\" AFTER TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %3()")
                              .arg(o.name, table, function));
            return true;
        }
        if (how == Harm::Disabled)
            return false;
        const QString schema = catalogueSchema(d, o.schema);
        d.execute(QStringLiteral("DROP TRIGGER %1.\"%2\"").arg(schema, o.name));
        if (how == Harm::Replaced)
            d.execute(QStringLiteral("CREATE TRIGGER %1.\"%2\" AFTER INSERT ON \"%3\" BEGIN SELECT 1; END").arg(schema, o.name, o.table));
        return true;
    }
    if (o.kind == SchemaObjectKind::Function) {
        if (how == Harm::Disabled)
            return false;
        if (how == Harm::Dropped)
            d.execute(QStringLiteral("DROP FUNCTION %1.%2() CASCADE").arg(o.schema, o.name));
        else
            d.execute(QStringLiteral("CREATE OR REPLACE FUNCTION %1.%2() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                                     "RETURN NULL; END $body$")
                          .arg(o.schema, o.name));
        return true;
    }
    if (d.isPostgres()) {
        d.execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT \"%2\"").arg(table, o.name));
        // Disabled: the same check, kept by the server for new rows only; replaced: one that holds nothing.
        if (how == Harm::Disabled)
            d.execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT \"%2\" %3 NOT VALID").arg(table, o.name, definition));
        else if (how == Harm::Replaced)
            d.execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT \"%2\" CHECK (true)").arg(table, o.name));
        return true;
    }
    if (how == Harm::Disabled)
        return false;
    const QString statement = tableStatement(d, o.schema, o.table);
    if (how == Harm::Dropped) {
        rewriteTable(d, o.schema, o.table, database::sqliteStatementWithoutChecks(statement));
        return true;
    }
    // "CHECK (expression)" as the statement holds it, made to pass everything.
    const QString expression = definition.mid(7, definition.size() - 8);
    if (!statement.contains(definition))
        throw db::DbError(QStringLiteral("%1 holds no %2").arg(o.table, definition).toStdString());
    rewriteTable(d, o.schema, o.table,
                 QString(statement).replace(definition, QStringLiteral("CHECK (1 OR (%1))").arg(expression)));
    return true;
}

// The program's tables of both databases, as the catalogue holds them: schema (SQLite's "main" or
// "password") and name.
QList<std::pair<QString, QString>> programTables(db::Db &d)
{
    const db::Rowset r =
        d.isPostgres()
            ? d.query(QStringLiteral("SELECT n.nspname, c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                     "WHERE c.relkind = 'r' AND n.nspname IN ('payroll', 'password') ORDER BY 1, 2"),
                      {}, {db::col("Schema"), db::col("Table")})
            : d.query(QStringLiteral("SELECT 'main', name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE "
                                     "'sqlite~_%' ESCAPE '~' UNION ALL SELECT 'password', name FROM password.sqlite_master "
                                     "WHERE type = 'table' AND name NOT LIKE 'sqlite~_%' ESCAPE '~' ORDER BY 1, 2"),
                      {}, {db::col("Schema"), db::col("Table")});
    QList<std::pair<QString, QString>> out;
    for (int i = 0; i < r.size(); ++i)
        out.append({r.text(i, 0), r.text(i, 1)});
    return out;
}

qint64 countOf(db::Db &d, const QString &sql, const db::Values &values = {})
{
    return d.query(sql, values, {db::col("n", db::ColumnType::Integer)}).integer(0, 0);
}

// The active year lines summed per employee and code, as the totals keep them, against the totals.
qint64 totalsOffTheirLines(db::Db &d)
{
    const QString year = d.isPostgres() ? QStringLiteral("CAST(EXTRACT(YEAR FROM y.PeriodDate) AS INTEGER)")
                                        : QStringLiteral("CAST(substr(y.PeriodDate, 1, 4) AS INTEGER)");
    return countOf(d, QStringLiteral("SELECT COUNT(*) FROM (SELECT y.Empnum, %1 AS TaxYear, y.Code, SUM(%2) AS Units FROM "
                                     "tbpDataYear y WHERE y.Active = 1 GROUP BY y.Empnum, %1, y.Code) l FULL OUTER JOIN "
                                     "(SELECT Empnum, TaxYear, Code, SUM(Units) AS Units FROM tbpYearLineTotals WHERE "
                                     "IsCashTable = 0 GROUP BY Empnum, TaxYear, Code) t ON t.Empnum = l.Empnum AND t.TaxYear = "
                                     "l.TaxYear AND t.Code = l.Code WHERE COALESCE(l.Units, 0) <> COALESCE(t.Units, 0)")
                          .arg(year, database::amountUnitsOf(!d.isPostgres(), QStringLiteral("y.Amount"))));
}

// A posting's refusal ('' when it went on), rolled back.
QString postingRefusal(db::Db &d, const QString &procedure, const db::Values &args)
{
    db::Transaction tx(d);
    try {
        d.call(procedure, args);
    } catch (const db::Refusal &refusal) {
        return refusal.text();
    } catch (const db::DbError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

class SchemaObjectsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { REQUIRE_TEST_DATABASE(); }

    // Everything the catalogue holds of triggers, functions and checks is on the program's list,
    // and everything on the list is there after a start.
    void theListKnowsEveryObjectOfTheCatalogue()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        const QStringList catalogue = database::catalogueObjects(d).keys();
        const QStringList listed = database::listedSchemaObjects(d);
        QStringList unknown;
        for (const QString &key : catalogue) {
            if (!listed.contains(key))
                unknown << key;
        }
        QVERIFY2(unknown.isEmpty(), qPrintable(QStringLiteral("not on the list: ") + unknown.join(QStringLiteral(", "))));
        QStringList missing;
        for (const QString &key : listed) {
            if (!catalogue.contains(key))
                missing << key;
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not made: ") + missing.join(QStringLiteral(", "))));
        // Each kind is there on both databases: the list reads the catalogue of every kind.
        for (const QString &kind : {QStringLiteral("trigger "), QStringLiteral("check ")}) {
            QVERIFY2(std::any_of(catalogue.begin(), catalogue.end(), [&](const QString &k) { return k.startsWith(kind); }),
                     qPrintable(kind));
        }
        QVERIFY(database::prepareDatabases(d).isEmpty());
    }

    // Every object of the catalogue dropped, disabled (PostgreSQL's triggers and checks) or replaced
    // by hand: the start makes each again as it was and names it; the next start finds nothing.
    void everyObjectTakenAwayIsMadeAgainAndNamed_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("dropped") << int(Harm::Dropped);
        QTest::newRow("disabled") << int(Harm::Disabled);
        QTest::newRow("replaced") << int(Harm::Replaced);
    }
    void everyObjectTakenAwayIsMadeAgainAndNamed()
    {
        QFETCH(int, how);
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        const QMap<QString, QString> fresh = database::catalogueObjects(d);
        QStringList harmed;
        // The triggers before the functions they run, the checks last.
        for (const SchemaObjectKind kind : {SchemaObjectKind::Trigger, SchemaObjectKind::Function, SchemaObjectKind::Check}) {
            for (auto it = fresh.cbegin(); it != fresh.cend(); ++it) {
                if (database::schemaObjectOfKey(it.key()).kind == kind && harm(d, it.key(), it.value(), Harm(how)))
                    harmed << it.key();
            }
        }
        if (harmed.isEmpty())
            QSKIP("nothing of this database can be taken away so");
        QVERIFY(database::catalogueObjects(d) != fresh);

        const db::MigrationReport start = database::prepareDatabases(d);
        const QStringList named = namedByStart(start);
        QStringList unnamed;
        for (const QString &key : harmed) {
            if (!named.contains(database::schemaObjectShownName(key)))
                unnamed << key;
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("made again without a word: ") + unnamed.join(u' ')));
        const QMap<QString, QString> after = database::catalogueObjects(d);
        for (auto it = fresh.cbegin(); it != fresh.cend(); ++it)
            QVERIFY2(after.value(it.key()) == it.value(), qPrintable(it.key() + QStringLiteral(" is ") + after.value(it.key())));
        QCOMPARE(after.size(), fresh.size());
        const db::MigrationReport again = database::prepareDatabases(d);
        QVERIFY2(again.isEmpty(), qPrintable(again.made.join(u'\n')));
    }

    // The year lines' totals: with any of their triggers or functions taken away, lines written
    // meanwhile are summed wrongly; the start makes it again, names it, and counts the totals again
    // from the lines.
    void yearTotalsAreRightAfterTheStartThatMakesTheirGuardsAgain_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("dropped") << int(Harm::Dropped);
        QTest::newRow("disabled") << int(Harm::Disabled);
        QTest::newRow("replaced") << int(Harm::Replaced);
    }
    void yearTotalsAreRightAfterTheStartThatMakesTheirGuardsAgain()
    {
        QFETCH(int, how);
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        const QMap<QString, QString> fresh = database::catalogueObjects(d);
        const QStringList totals = database::listedYearLineTotals(d);
        QVERIFY(!totals.isEmpty());
        const auto totalOf = [&](int cash) {
            return d.query(QStringLiteral("SELECT COALESCE(SUM(Units), 0) FROM tbpYearLineTotals WHERE IsCashTable = ?"), {cash},
                           {db::col("Units", db::ColumnType::Integer)})
                .integer(0, 0);
        };
        int cases = 0;
        for (const QString &key : totals) {
            d.execute(QStringLiteral("DELETE FROM tbpDataYear"));
            d.execute(QStringLiteral("DELETE FROM tbpDataYear_Cash"));
            QCOMPARE(totalOf(0), 0);
            if (!harm(d, key, fresh.value(key), Harm(how)))
                continue;
            ++cases;
            // An insert, an update and a delete of each table.
            for (const QString &table : {QStringLiteral("tbpDataYear"), QStringLiteral("tbpDataYear_Cash")}) {
                const QString insert = QStringLiteral("INSERT INTO %1 (Empnum, PayrollDate, PeriodDate, Code, Amount) VALUES "
                                                      "('T001', '2026-12-15', '2026-12-15', ?, ?)")
                                           .arg(table);
                d.execute(insert, {QStringLiteral("BASIC"), 100});
                d.execute(insert, {QStringLiteral("OT"), 30});
                d.execute(QStringLiteral("UPDATE %1 SET Amount = 150 WHERE Code = 'BASIC'").arg(table));
                d.execute(QStringLiteral("DELETE FROM %1 WHERE Code = 'OT'").arg(table));
            }
            QVERIFY2(totalOf(0) != 1500000 || totalOf(1) != 1500000, qPrintable(key));
            const db::MigrationReport start = database::prepareDatabases(d);
            QVERIFY2(namedByStart(start).contains(database::schemaObjectShownName(key)), qPrintable(start.made.join(u'\n')));
            QCOMPARE(totalOf(0), 1500000);
            QCOMPARE(totalOf(1), 1500000);
            QCOMPARE(yearLineDigests(d, true, 2026), yearLineDigests(d, false, 2026));
            QVERIFY(database::syncYearLineTotals(d).isEmpty());
        }
        if (cases == 0)
            QSKIP("nothing of this database can be taken away so");
    }

    // SQLite: a row left in the marker of a bulk write of year lines (written by hand: the writer takes
    // its own away in its transaction) holds back the totals of every line inserted after it; the start
    // takes it away, names it and counts the totals and the digest again. A bulk write refuses to begin
    // under such a row.
    void aBulkMarkerLeftIsTakenAwayByTheStart()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        if (d.isPostgres())
            QSKIP("the server sums a statement's lines in its own triggers");
        d.execute(QStringLiteral("INSERT INTO tbhYearLinesInBulk (Writer) VALUES (1)"));
        d.execute(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount) VALUES ('T001', "
                                 "'2026-12-15', '2026-12-15', 'BASIC', 100)"));
        QCOMPARE(totalsOffTheirLines(d), 1);
        QVERIFY_THROWS_EXCEPTION(db::DbError, database::writeYearLinesInBulk(d, QStringLiteral("tbpDataYear"), [] {}));
        const db::MigrationReport start = database::prepareDatabases(d);
        QVERIFY2(namedByStart(start).contains(QStringLiteral("tbpdatayear_totals_insert")), qPrintable(start.made.join(u'\n')));
        QCOMPARE(totalsOffTheirLines(d), 0);
        QCOMPARE(yearLineDigests(d, true, 2026), yearLineDigests(d, false, 2026));
        QCOMPARE(countOf(d, QStringLiteral("SELECT COUNT(*) FROM tbhYearLinesInBulk")), 0);
    }

    // SQLite: the lines one statement writes in bulk enter the record of changes as their insert trigger
    // enters them one by one: a line of a period before the company's open one is recorded, one of the
    // open period is not; the same in either year line table.
    void aBulkWriteRecordsItsLinesAsTheirTriggerWould()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        if (d.isPostgres())
            QSKIP("the server records a statement's lines in its own triggers");
        const db::Rowset open = d.query(QStringLiteral("SELECT CASE WHEN IsSameHalf = 1 OR IsFirstHalf = 1 THEN PayrollDate "
                                                       "ELSE PayrollDate2 END FROM tbcCompanySetup WHERE Code = '01'"),
                                        {}, {db::col("Open", db::ColumnType::Date)});
        QCOMPARE(open.size(), 1);
        const QDate openPeriod = open.date(0, 0);
        const QDate earlier = openPeriod.addDays(-15);
        const auto recorded = [&](const QString &table, bool inBulk) {
            db::Transaction tx(d);
            const auto write = [&] {
                d.execute(QStringLiteral("INSERT INTO %1 (Empnum, CompanyCode, PayrollDate, PeriodDate, Code, Amount) VALUES "
                                         "('T001', '01', ?, ?, 'BASIC', 100), ('T001', '01', ?, ?, 'BASIC', 250.5), "
                                         "('T002', '01', ?, ?, 'OT', 10)")
                              .arg(table),
                          {openPeriod, openPeriod, earlier, earlier, earlier, earlier});
            };
            if (inBulk)
                database::writeYearLinesInBulk(d, table, write);
            else
                write();
            const db::Rowset r = d.query(QStringLiteral("SELECT Empnum || ' ' || PayrollDate || ' ' || Scope || ' ' || TableName "
                                                        "|| ' ' || Image || ' ' || COALESCE(RunReads, '-') || ' ' || Sign FROM "
                                                        "tbhPayInputChange ORDER BY 1"),
                                         {}, {db::col("Row")});
            QStringList out;
            for (int i = 0; i < r.size(); ++i)
                out << r.text(i, 0);
            return out;
        };
        for (const QString &table : {QStringLiteral("tbpDataYear"), QStringLiteral("tbpDataYear_Cash")}) {
            const QStringList oneByOne = recorded(table, false);
            QCOMPARE(oneByOne.size(), 2);
            QCOMPARE(recorded(table, true), oneByOne);
        }
    }

    // A bulk write that fails inside its writer's transaction takes its marker back with its lines:
    // the lines the writer inserts next are counted in the totals as ever.
    void aFailedBulkWriteLeavesNoMarker()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        if (d.isPostgres())
            QSKIP("the server keeps no marker");
        db::Transaction tx(d);
        bool failed = false;
        try {
            database::writeYearLinesInBulk(d, QStringLiteral("tbpDataYear"), [&] {
                d.execute(QStringLiteral("INSERT INTO tbpDataYear (Empnum, CompanyCode, PayrollDate, PeriodDate, Code, Amount, "
                                         "Active) VALUES ('T001', '01', '2025-11-15', '2025-11-15', 'BASIC', 100, 1)"));
                throw db::DbError("the write failed half-way");
            });
        } catch (const db::DbError &) {
            failed = true;
        }
        QVERIFY(failed);
        const auto count = [&](const QString &sql) {
            return d.query(sql, {}, {db::col("n", db::ColumnType::Integer)}).integer(0, 0);
        };
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbhYearLinesInBulk")), 0);
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM tbpDataYear WHERE Empnum = 'T001'")), 0);
        d.execute(QStringLiteral("INSERT INTO tbpDataYear (Empnum, CompanyCode, PayrollDate, PeriodDate, Code, Amount, Active) "
                                 "VALUES ('T001', '01', '2025-11-15', '2025-11-15', 'BASIC', 100, 1)"));
        QVERIFY(count(QStringLiteral("SELECT COALESCE(SUM(Units), 0) FROM tbpYearLineTotals WHERE Empnum = 'T001'")) > 0);
    }

    // A check replaced by a looser one under its own name: made again, named, and it refuses again.
    void aLooserCheckIsMadeAgain()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        if (d.isPostgres()) {
            d.execute(QStringLiteral("ALTER TABLE tbpEmployeeStore DROP CONSTRAINT tbpemployeestore_status_check"));
            d.execute(QStringLiteral("ALTER TABLE tbpEmployeeStore ADD CONSTRAINT tbpemployeestore_status_check CHECK "
                                     "(Status IN (0, 1, 2))"));
        } else {
            const QString statement = tableStatement(d, QStringLiteral("payroll"), QStringLiteral("tbpEmployeeStore"));
            QVERIFY(statement.contains(QLatin1String("CHECK (Status IN (0, 1))")));
            rewriteTable(d, QStringLiteral("payroll"), QStringLiteral("tbpEmployeeStore"),
                         QString(statement).replace(QLatin1String("CHECK (Status IN (0, 1))"),
                                                    QLatin1String("CHECK (Status IN (0, 1, 2))")));
        }
        d.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname) VALUES ('T001', 'TORRES')"));
        const QString store = QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, Status) VALUES ('T001', "
                                             "'SSSLOAN', 'L', ?)");
        {
            db::Transaction tx(d);
            d.execute(store, {2});
            tx.rollback();
        }
        const db::MigrationReport start = database::prepareDatabases(d);
        QCOMPARE(namedByStart(start), QStringList{QStringLiteral("tbpemployeestore_status_check")});
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.execute(store, {2}));
        d.execute(store, {1});
    }

    // A check made again must hold the rows the table has: one that refuses some refuses the start,
    // naming the check, and changes nothing.
    void aCheckTheRowsBreakRefusesTheStartByName()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        d.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname) VALUES ('T001', 'TORRES')"));
        const QString store = QStringLiteral("INSERT INTO tbpEmployeeStore (Empnum, Code, ClassType, Status) VALUES ('T001', "
                                             "'SSSLOAN', 'L', ?)");
        if (d.isPostgres()) {
            d.execute(QStringLiteral("ALTER TABLE tbpEmployeeStore DROP CONSTRAINT tbpemployeestore_status_check"));
        } else {
            const QString statement = tableStatement(d, QStringLiteral("payroll"), QStringLiteral("tbpEmployeeStore"));
            rewriteTable(d, QStringLiteral("payroll"), QStringLiteral("tbpEmployeeStore"),
                         QString(statement).replace(QLatin1String("CHECK (Status IN (0, 1))"), QString()));
        }
        d.execute(store, {7});
        try {
            database::prepareDatabases(d);
            QFAIL("the start went on over a row its check refuses");
        } catch (const db::DbError &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(QLatin1String("tbpemployeestore_status_check")), qPrintable(text));
        }
        QCOMPARE(d.query(QStringLiteral("SELECT COUNT(*) FROM tbpEmployeeStore WHERE Status = 7"), {},
                         {db::col("n", db::ColumnType::Integer)})
                     .integer(0, 0),
                 1);
    }

    // A setting of the database (as of a role) switches no guard off for the program's sessions:
    // quorvel.quiet leaves the record of changes as it is, and a session in replica mode is put
    // back to run its triggers (an over-long text is refused as ever).
    void aSettingOfTheDatabaseSwitchesNoGuardOff_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::newRow("quorvel.quiet") << QStringLiteral("quorvel.quiet = '1'");
        QTest::newRow("session_replication_role") << QStringLiteral("session_replication_role = replica");
    }
    void aSettingOfTheDatabaseSwitchesNoGuardOff()
    {
        QFETCH(QString, setting);
        TestDatabase database(true);
        database.migrate();
        if (!database.db().isPostgres())
            QSKIP("settings of a role or a database are the server's");
        db::Db &owner = database.db();
        const QString name =
            owner.query(QStringLiteral("SELECT current_database()"), {}, {db::col("Name")}).text(0, 0);
        owner.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, MonthRate) VALUES ('T001', 'TORRES', 20000)"));
        owner.execute(QStringLiteral("ALTER DATABASE \"%1\" SET %2").arg(name, setting));
        const std::unique_ptr<db::Db> clerk = database.connect();
        db::Db &d = *clerk;
        QCOMPARE(d.query(QStringLiteral("SELECT current_setting('session_replication_role')"), {}, {db::col("Role")}).text(0, 0),
                 QStringLiteral("origin"));
        {
            db::Transaction tx(d);
            d.execute(QStringLiteral("UPDATE tbcMaster SET MonthRate = 25000 WHERE Empnum = 'T001'"));
            QVERIFY(d.query(QStringLiteral("SELECT COUNT(*) FROM tbhPayInputChange WHERE TableName = 'tbcMaster'"), {},
                            {db::col("n", db::ColumnType::Integer)})
                        .integer(0, 0)
                    > 0);
            tx.rollback();
        }
        const int length = core::textLengthOf(QStringLiteral("tbcMaster"), QStringLiteral("Lastname"))->length;
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.execute(QStringLiteral("UPDATE tbcMaster SET Lastname = ? WHERE Empnum = 'T001'"),
                                                        {QString(length + 22, u'A')}));
        owner.execute(QStringLiteral("ALTER DATABASE \"%1\" RESET ALL").arg(name));
    }

    // A login the server puts in replica mode, which it may not leave, gets no session: the refusal
    // names the setting.
    void aLoginHeldInReplicaModeIsRefusedByName()
    {
        TestDatabase database;
        db::Db &owner = database.db();
        if (!owner.isPostgres())
            QSKIP("settings of a role are the server's");
        const QString role = QStringLiteral("quorvel_replica_%1").arg(QCoreApplication::applicationPid());
        owner.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
        const auto dropRole = qScopeGuard([&] { owner.execute(QStringLiteral("DROP ROLE %1").arg(role)); });
        owner.execute(QStringLiteral("ALTER ROLE %1 SET session_replication_role = replica").arg(role));
        db::ConnectionSettings clerk = database.settings();
        clerk.user = role;
        try {
            db::Db d(clerk);
            QFAIL("a session in replica mode was opened");
        } catch (const db::DbError &e) {
            QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("session_replication_role = replica")), e.what());
        }
    }

    // Whatever the database holds on the program's tables that the program does not make goes at the
    // start, named: on every table of both databases (read from the catalogue) a trigger and a check,
    // and on the server a rule, a row security policy with row security switched on, and functions
    // of both schemas. The catalogue is then as the program made it, and the next start finds
    // nothing.
    void whatTheListDoesNotMakeIsRemovedAndNamed()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        const QMap<QString, QString> fresh = database::catalogueObjects(d);
        QStringList expected;
        const auto added = [&](SchemaObjectKind kind, const QString &schema, const QString &table, const QString &name) {
            expected << database::schemaObjectShownName(database::schemaObjectKey(kind, schema, table, name));
        };
        if (d.isPostgres()) {
            d.execute(QStringLiteral("CREATE FUNCTION payroll.zz_nothing() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                                     "RETURN NULL; END $body$"));
            d.execute(QStringLiteral("CREATE FUNCTION password.zz_other(integer) RETURNS integer LANGUAGE sql AS 'SELECT 0'"));
            added(SchemaObjectKind::Function, QStringLiteral("payroll"), QString(), QStringLiteral("zz_nothing"));
            added(SchemaObjectKind::Function, QStringLiteral("password"), QString(), QStringLiteral("zz_other(integer)"));
        }
        const QList<std::pair<QString, QString>> tables = programTables(d);
        QVERIFY(tables.size() > 50);
        for (const auto &[schema, table] : tables) {
            const QString zz = QStringLiteral("zz_") + table.toLower();
            const QString qualified = QStringLiteral("%1.\"%2\"").arg(schema, table);
            if (d.isPostgres()) {
                d.execute(QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2 FOR EACH ROW EXECUTE FUNCTION "
                                         "payroll.zz_nothing()")
                              .arg(zz, qualified));
                d.execute(QStringLiteral("CREATE RULE %1_rule AS ON INSERT TO %2 DO INSTEAD NOTHING").arg(zz, qualified));
                d.execute(QStringLiteral("CREATE POLICY %1_policy ON %2 USING (true)").arg(zz, qualified));
                d.execute(QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(qualified));
                d.execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2_check CHECK (true)").arg(qualified, zz));
                added(SchemaObjectKind::Rule, schema, table, zz + QStringLiteral("_rule"));
                added(SchemaObjectKind::Policy, schema, table, zz + QStringLiteral("_policy"));
                added(SchemaObjectKind::RowSecurity, schema, table, QStringLiteral("row_security"));
            } else {
                d.execute(QStringLiteral("CREATE TRIGGER %1.%2 AFTER INSERT ON \"%3\" BEGIN SELECT 1; END").arg(schema, zz, table));
                const QString statement = tableStatement(d, schema, table);
                const qsizetype end = statement.lastIndexOf(u')');
                QVERIFY(end > 0);
                rewriteTable(d, schema, table,
                             statement.left(end) + QStringLiteral(", CONSTRAINT %1_check CHECK (1 = 1)").arg(zz) + statement.mid(end));
            }
            added(SchemaObjectKind::Trigger, schema, table, zz);
            added(SchemaObjectKind::Check, schema, table, zz + QStringLiteral("_check"));
        }
        QVERIFY(database::catalogueObjects(d) != fresh);

        const db::MigrationReport start = database::prepareDatabases(d);
        const QStringList named = namedByStart(start);
        QStringList unnamed;
        for (const QString &name : std::as_const(expected))
            if (!named.contains(name))
                unnamed << name;
        QVERIFY2(unnamed.isEmpty(), qPrintable(QStringLiteral("removed without a word: ") + unnamed.join(u' ')));
        const QMap<QString, QString> after = database::catalogueObjects(d);
        QStringList left;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (fresh.value(it.key()) != it.value())
                left << it.key();
        QVERIFY2(left.isEmpty(), qPrintable(QStringLiteral("still held: ") + left.join(u' ')));
        QCOMPARE(after.size(), fresh.size());
        const db::MigrationReport again = database::prepareDatabases(d);
        QVERIFY2(again.isEmpty(), qPrintable(again.made.join(u'\n')));
    }

    // What an object the list does not make did to the data it guards is undone by the start where
    // the program keeps that data from other rows: year lines written while a trigger kept their
    // totals from nothing are counted again, and a change of the pay is recorded again once a rule
    // (a trigger on SQLite) no longer throws its record away.
    void whatAnUnknownObjectDidIsUndone_data()
    {
        QTest::addColumn<QString>("sqlite");
        QTest::addColumn<QString>("postgres");
        QTest::addColumn<bool>("totals");
        QTest::newRow("totals kept from nothing")
            << QStringLiteral("CREATE TRIGGER zz_zero AFTER INSERT ON tbpYearLineTotals BEGIN UPDATE tbpYearLineTotals SET Units "
                              "= 0 WHERE Empnum = NEW.Empnum; END")
            << QStringLiteral("CREATE TRIGGER zz_zero BEFORE INSERT ON tbpYearLineTotals FOR EACH ROW EXECUTE FUNCTION "
                              "zz_nothing()")
            << true;
        QTest::newRow("a record of changes that keeps nothing")
            << QStringLiteral("CREATE TRIGGER zz_zero AFTER INSERT ON tbhPayInputChange BEGIN DELETE FROM tbhPayInputChange "
                              "WHERE ChangeId = NEW.ChangeId; END")
            << QStringLiteral("CREATE RULE zz_zero AS ON INSERT TO tbhPayInputChange DO INSTEAD NOTHING") << false;
    }
    void whatAnUnknownObjectDidIsUndone()
    {
        QFETCH(QString, sqlite);
        QFETCH(QString, postgres);
        QFETCH(bool, totals);
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        d.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, MonthRate) VALUES ('T001', 'TORRES', 20000)"));
        const auto recorded = [&] {
            db::Transaction tx(d);
            d.execute(QStringLiteral("DELETE FROM tbhPayInputChange"));
            d.execute(QStringLiteral("UPDATE tbcMaster SET MonthRate = MonthRate + 1 WHERE Empnum = 'T001'"));
            const qint64 rows = countOf(d, QStringLiteral("SELECT COUNT(*) FROM tbhPayInputChange"));
            tx.rollback();
            return rows;
        };
        QVERIFY(recorded() > 0);
        if (d.isPostgres())
            d.execute(QStringLiteral("CREATE FUNCTION payroll.zz_nothing() RETURNS trigger LANGUAGE plpgsql AS $body$ BEGIN "
                                     "RETURN NULL; END $body$"));
        d.execute(d.isPostgres() ? postgres : sqlite);
        for (const char *code : {"001", "004", "008"})
            d.execute(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount) VALUES ('T001', "
                                     "'2026-11-15', '2026-11-15', ?, 1250.50)"),
                      {QString::fromLatin1(code)});
        QCOMPARE(totalsOffTheirLines(d) > 0, totals);
        QCOMPARE(recorded() == 0, !totals);

        const db::MigrationReport start = database::prepareDatabases(d);
        QVERIFY2(namedByStart(start).contains(d.isPostgres() && !totals ? QStringLiteral("the rule zz_zero of tbhpayinputchange")
                                                                        : QStringLiteral("zz_zero")),
                 qPrintable(start.made.join(u'\n')));
        QCOMPARE(totalsOffTheirLines(d), 0);
        QVERIFY(recorded() > 0);
    }

    // A TRUNCATE passes by the delete triggers: every table whose deletes a trigger of the program
    // keeps (read from the catalogue) refuses it, also as the table a TRUNCATE ... CASCADE reaches,
    // and its rows and what is kept of them stay.
    void aTruncateOfATableWhoseDeletesAreKeptIsRefused()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        if (!d.isPostgres())
            QSKIP("SQLite has no TRUNCATE: a DELETE without a condition runs the delete triggers");
        const QStringList listed = database::listedSchemaObjects(d);
        const db::Rowset kept = d.query(
            QStringLiteral("SELECT DISTINCT n.nspname, c.relname, t.tgname FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                           "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE NOT t.tgisinternal AND (t.tgtype & 8) <> 0 "
                           "AND n.nspname IN ('payroll', 'password')"),
            {}, {db::col("Schema"), db::col("Table"), db::col("Trigger")});
        QSet<QString> tables;
        for (int i = 0; i < kept.size(); ++i)
            if (listed.contains(database::schemaObjectKey(SchemaObjectKind::Trigger, kept.text(i, 0), kept.text(i, 1), kept.text(i, 2))))
                tables.insert(kept.text(i, 0) + u'.' + kept.text(i, 1));
        QVERIFY(tables.contains(QStringLiteral("payroll.tbpdatayear")));
        QVERIFY(tables.contains(QStringLiteral("payroll.tbpworkpay_buffer")));
        d.execute(QStringLiteral("INSERT INTO tbpDataYear (Empnum, PayrollDate, PeriodDate, Code, Amount) VALUES ('T001', "
                                 "'2026-11-15', '2026-11-15', '001', 1250.50)"));
        QStringList truncated;
        for (const QString &table : std::as_const(tables)) {
            db::Transaction tx(d);
            try {
                d.execute(QStringLiteral("TRUNCATE %1 CASCADE").arg(table));
                truncated << table;
            } catch (const db::DbError &e) {
                QVERIFY2(QString::fromUtf8(e.what()).contains(QLatin1String("TRUNCATE of")), e.what());
            }
            tx.rollback();
        }
        QVERIFY2(truncated.isEmpty(), qPrintable(QStringLiteral("truncated: ") + truncated.join(u' ')));
        QCOMPARE(countOf(d, QStringLiteral("SELECT COUNT(*) FROM tbpDataYear")), 1);
        QCOMPARE(totalsOffTheirLines(d), 0);
    }

    // Every function the program makes runs with a search path of its own (read from the catalogue):
    // a session that puts a schema of its own before the server's functions (as a setting of the
    // database would give every session) has its changes recorded and its texts held to their
    // lengths all the same.
    void theFunctionsRunWithASearchPathOfTheirOwn()
    {
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        if (!d.isPostgres())
            QSKIP("the server's search path");
        const db::Rowset functions = d.query(
            QStringLiteral("SELECT n.nspname || '.' || p.proname, COALESCE(array_to_string(p.proconfig, ';'), '') FROM pg_proc p "
                           "JOIN pg_namespace n ON n.oid = p.pronamespace WHERE n.nspname IN ('payroll', 'password')"),
            {}, {db::col("Function"), db::col("Settings")});
        QVERIFY(functions.size() > 10);
        QStringList unfixed;
        for (int i = 0; i < functions.size(); ++i)
            if (!functions.text(i, 1).startsWith(QLatin1String("search_path=pg_catalog, payroll")))
                unfixed << functions.text(i, 0);
        QVERIFY2(unfixed.isEmpty(), qPrintable(unfixed.join(u' ')));

        d.execute(QStringLiteral("INSERT INTO tbcMaster (Empnum, Lastname, MonthRate) VALUES ('T001', 'TORRES', 20000)"));
        d.execute(QStringLiteral("CREATE SCHEMA shadow"));
        d.execute(QStringLiteral("CREATE FUNCTION shadow.to_regclass(text) RETURNS regclass LANGUAGE sql AS "
                                 "'SELECT CAST(''pg_class'' AS regclass)'"));
        d.execute(QStringLiteral("CREATE FUNCTION shadow.length(text) RETURNS integer LANGUAGE sql AS 'SELECT 0'"));
        const auto back = qScopeGuard([&] { d.execute(QStringLiteral("SET search_path = payroll, password")); });
        d.execute(QStringLiteral("SET search_path = shadow, pg_catalog, payroll, password"));
        db::Transaction tx(d);
        d.execute(QStringLiteral("UPDATE tbcMaster SET MonthRate = 25000 WHERE Empnum = 'T001'"));
        QVERIFY(countOf(d, QStringLiteral("SELECT COUNT(*) FROM tbhPayInputChange WHERE TableName = 'tbcMaster'")) > 0);
        const int length = core::textLengthOf(QStringLiteral("tbcMaster"), QStringLiteral("Lastname"))->length;
        QVERIFY_THROWS_EXCEPTION(db::DbError, d.execute(QStringLiteral("UPDATE tbcMaster SET Lastname = ? WHERE Empnum = 'T001'"),
                                                        {QString(length + 5, u'A')}));
        tx.rollback();
    }

    // A setting the server gives the sessions of a role or of the database that switches a guard off
    // for them refuses the start and every posting, naming the setting and how it is removed; once it
    // is removed the program starts.
    void aSettingThatSwitchesAGuardOffIsRefusedByName_data()
    {
        QTest::addColumn<QString>("set");   // %1 the database, %2 a login of its own
        QTest::addColumn<QString>("named");
        QTest::newRow("replica mode for the database") << QStringLiteral("ALTER DATABASE %1 SET session_replication_role = replica")
                                                       << QStringLiteral("session_replication_role = replica");
        QTest::newRow("replica mode for the program's role here")
            << QStringLiteral("ALTER ROLE CURRENT_USER IN DATABASE %1 SET session_replication_role = replica")
            << QStringLiteral("session_replication_role = replica");
        QTest::newRow("replica mode for a role that writes, everywhere")
            << QStringLiteral("ALTER ROLE %2 SET session_replication_role = replica")
            << QStringLiteral("session_replication_role = replica");
        QTest::newRow("the program's clerk for the database") << QStringLiteral("ALTER DATABASE %1 SET quorvel.clerk = 'ADMIN'")
                                                              << QStringLiteral("quorvel.clerk = ADMIN");
    }
    void aSettingThatSwitchesAGuardOffIsRefusedByName()
    {
        QFETCH(QString, set);
        QFETCH(QString, named);
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        if (!d.isPostgres())
            QSKIP("settings of a role or a database are the server's");
        database::registerAll();
        QVERIFY(database::prepareDatabases(d).isEmpty());
        const QString name = d.query(QStringLiteral("SELECT current_database()"), {}, {db::col("Name")}).text(0, 0);
        const QString role = QStringLiteral("quorvel_writer_%1").arg(QCoreApplication::applicationPid());
        d.execute(QStringLiteral("CREATE ROLE %1 LOGIN").arg(role));
        d.execute(QStringLiteral("GRANT INSERT ON tbpDataYear TO %1").arg(role));
        const auto reset = qScopeGuard([&] {
            d.execute(QStringLiteral("ALTER DATABASE %1 RESET ALL").arg(name));
            d.execute(QStringLiteral("ALTER ROLE CURRENT_USER IN DATABASE %1 RESET ALL").arg(name));
            d.execute(QStringLiteral("REVOKE ALL ON tbpDataYear FROM %1").arg(role));
            d.execute(QStringLiteral("DROP ROLE %1").arg(role));
        });
        d.execute(QString(set).replace(QLatin1String("%1"), name).replace(QLatin1String("%2"), role));
        try {
            database::prepareDatabases(d);
            QFAIL("started under a setting that switches a guard off");
        } catch (const db::DbError &e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(named) && text.contains(QLatin1String("RESET")), qPrintable(text));
        }
        const QString refusal = postingRefusal(d, QStringLiteral("sp_RequireGuardsAsStarted"), {});
        QVERIFY2(refusal.contains(named), qPrintable(refusal));
        d.execute(QStringLiteral("ALTER DATABASE %1 RESET ALL").arg(name));
        d.execute(QStringLiteral("ALTER ROLE CURRENT_USER IN DATABASE %1 RESET ALL").arg(name));
        d.execute(QStringLiteral("ALTER ROLE %1 RESET ALL").arg(role));
        QVERIFY(database::prepareDatabases(d).isEmpty());
        QCOMPARE(postingRefusal(d, QStringLiteral("sp_RequireGuardsAsStarted"), {}), QString());
    }

    // A guard changed while the program runs (an object of each kind the catalogue holds taken away,
    // one the list does not make added) refuses the accumulation, the year end and a file's write,
    // naming it, until a start makes it again; a change of the schema that leaves the guards as they
    // are refuses nothing.
    void aGuardChangedWhileTheProgramRunsRefusesThePostings_data()
    {
        QTest::addColumn<int>("kind"); // SchemaObjectKind; -1 one the list does not make, -2 an index
        QTest::addColumn<int>("how");
        QTest::newRow("a trigger dropped") << int(SchemaObjectKind::Trigger) << int(Harm::Dropped);
        QTest::newRow("a trigger disabled") << int(SchemaObjectKind::Trigger) << int(Harm::Disabled);
        QTest::newRow("a function replaced") << int(SchemaObjectKind::Function) << int(Harm::Replaced);
        QTest::newRow("a check dropped") << int(SchemaObjectKind::Check) << int(Harm::Dropped);
        QTest::newRow("a trigger the list does not make") << -1 << 0;
        QTest::newRow("an index made") << -2 << 0;
    }
    void aGuardChangedWhileTheProgramRunsRefusesThePostings()
    {
        QFETCH(int, kind);
        QFETCH(int, how);
        TestDatabase database;
        database.migrate();
        db::Db &d = database.db();
        database::registerAll();
        QVERIFY(database::prepareDatabases(d).isEmpty());
        const QMap<QString, QString> fresh = database::catalogueObjects(d);
        QString harmed;
        if (kind == -1) {
            d.execute(QStringLiteral("CREATE TRIGGER zz_zero AFTER INSERT ON tbpDataYear %1")
                          .arg(d.isPostgres() ? QStringLiteral("FOR EACH STATEMENT EXECUTE FUNCTION year_line_totals_added('0')")
                                              : QStringLiteral("BEGIN UPDATE tbpDataYear SET Amount = 0; END")));
            harmed = QStringLiteral("zz_zero");
        } else if (kind == -2) {
            d.execute(QStringLiteral("CREATE INDEX zz_index ON tbpDataYear (Amount)"));
        } else {
            // The first of its kind the catalogue holds on the year lines (a function: of the list).
            for (auto it = fresh.cbegin(); it != fresh.cend() && harmed.isEmpty(); ++it) {
                const database::SchemaObjectName o = database::schemaObjectOfKey(it.key());
                if (o.kind == SchemaObjectKind(kind) && (o.kind == SchemaObjectKind::Function || o.table == u"tbpdatayear")
                    && harm(d, it.key(), it.value(), Harm(how)))
                    harmed = database::schemaObjectShownName(it.key());
            }
            if (harmed.isEmpty())
                QSKIP("nothing of this kind can be taken away so here");
        }
        const QList<std::pair<QString, db::Values>> postings{
            {QStringLiteral("sp_Accumulation"), {QStringLiteral("12/31/2026"), QStringLiteral("FALSE"), 0, QStringLiteral("12/15/2026")}},
            {QStringLiteral("sp_YearEndProcedure"), {QStringLiteral("12/31/2026")}},
            {QStringLiteral("sp_RequireGuardsAsStarted"), {}}};
        const QString changed = QStringLiteral("The guards of the payroll database changed since this program started");
        for (const auto &[procedure, args] : postings) {
            const QString refusal = postingRefusal(d, procedure, args);
            if (harmed.isEmpty())
                QVERIFY2(!refusal.startsWith(changed), qPrintable(procedure + u' ' + refusal));
            else
                QVERIFY2(refusal.startsWith(changed) && refusal.contains(harmed), qPrintable(procedure + u' ' + refusal));
        }
        if (harmed.isEmpty())
            return;
        QVERIFY(!database::prepareDatabases(d).isEmpty());
        for (const auto &[procedure, args] : postings)
            QVERIFY(!postingRefusal(d, procedure, args).startsWith(changed));
    }
};

} // namespace

QTEST_MAIN(SchemaObjectsTest)
#include "schemaobjects_dbtest.moc"
