// Every trigger, trigger function and check the database holds guards the data: the start compares
// each with what the program makes, makes again what was dropped, disabled or replaced by hand, and
// names it. The tests read the catalogue, not a list of names: an object a later step adds is
// taken away here as well, and one the program's list does not know fails.

#include "core/textlengths.h"
#include "database/schema/migrationlist.h"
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
};

} // namespace

QTEST_MAIN(SchemaObjectsTest)
#include "schemaobjects_dbtest.moc"
