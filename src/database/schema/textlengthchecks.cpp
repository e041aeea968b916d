#include "database/schema/textlengthchecks.h"

#include "core/textlengths.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/schemamarks.h"
#include "database/schema/schemaobjects.h"
#include "platform/db/db.h"

#include <QMap>
#include <QSet>

namespace database {

// `perSchema` (its %1 the schema) over the payroll database and the attached login database.
QString overSqliteSchemas(db::Db &db, const QString &perSchema)
{
    QString sql = perSchema.arg(QStringLiteral("main"));
    const bool login = db.query(QStringLiteral("SELECT COUNT(*) FROM pragma_database_list WHERE name = 'password'"), {},
                                {db::col(QStringLiteral("n"), db::ColumnType::Integer)})
                           .integer(0, 0)
                       > 0;
    if (login)
        sql += QStringLiteral(" UNION ALL ") + perSchema.arg(QStringLiteral("password"));
    return sql;
}

namespace {

// The processed pay lines and the year's totals by code: written row by row by the run, the
// accumulation and the postings from rows already held (the employee file, the pay codes, the
// departments), and by triggers of the year lines. A check per row there cost the run and the
// accumulation a fifth of their time; the texts a clerk sends into them are held by the procedures
// that take them (manual entry), before anything is written.
const QStringList kHeldByWriters{QStringLiteral("tbpDataMonth"), QStringLiteral("tbpDataMonth_Cash"),
                                 QStringLiteral("tbpDataYear"), QStringLiteral("tbpDataYear_Cash"),
                                 QStringLiteral("tbpYearLineTotals"), QStringLiteral("tbpYearLineDigest")};

struct TextColumn {
    QString name;
    int length = 0;
};

// A table of either database: the payroll database's ("main" on SQLite, "payroll" on PostgreSQL)
// or the login database's ("password" on both).
struct HeldTable {
    QString schema;
    QString name;
    QList<TextColumn> columns;
};

// The two triggers that hold one table's texts, as the database keeps them.
struct Checks {
    QString insertName;
    QString updateName;
    QString insertStatement;
    QString updateStatement;
};

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString key(const QString &schema, const QString &name)
{
    return schema.toLower() + u'.' + name.toLower();
}


// The tables of both databases and their text columns that have a declared length: read from the
// catalogue alone, which takes a moment whatever the rows hold.
QList<HeldTable> heldTables(db::Db &db)
{
    const QList<db::Column> shape{db::col(QStringLiteral("SchemaName")), db::col(QStringLiteral("TableName")),
                                  db::col(QStringLiteral("ColumnName"))};
    db::Rowset columns;
    if (db.isPostgres()) {
        columns = db.query(QStringLiteral("SELECT n.nspname, c.relname, a.attname FROM pg_attribute a "
                                          "JOIN pg_class c ON c.oid = a.attrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                                          "WHERE n.nspname IN ('payroll', 'password') AND c.relkind = 'r' AND a.attnum > 0 "
                                          "AND NOT a.attisdropped AND a.atttypid = 'text'::regtype "
                                          "ORDER BY n.nspname, c.relname, a.attnum"),
                           {}, shape);
    } else {
        columns = db.query(
            overSqliteSchemas(db, QStringLiteral(
                                      "SELECT '%1', m.name, p.name FROM %1.sqlite_master m, pragma_table_info(m.name, '%1') p "
                                      "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite~_%' ESCAPE '~' "
                                      "AND UPPER(p.type) = 'TEXT'")),
            {}, shape);
    }
    QList<HeldTable> tables;
    for (int i = 0; i < columns.size(); ++i) {
        const QString schema = columns.text(i, 0);
        const QString table = columns.text(i, 1);
        if (sameName(table, QStringLiteral("tbcSchemaVersion")) || textsHeldByWriters(table))
            continue;
        const auto limit = core::textLengthOf(table, columns.text(i, 2));
        if (!limit)
            continue;
        if (tables.isEmpty() || tables.last().schema != schema || tables.last().name != table)
            tables << HeldTable{schema, table, {}};
        tables.last().columns << TextColumn{columns.text(i, 2), limit->length};
    }
    return tables;
}

QString marker(const QString &table, const QString &column)
{
    return QStringLiteral("TEXTLENGTH %1.%2").arg(table, column);
}

// The one rule of every check: a text longer than its column holds is refused unless the save
// leaves a stored text as it was. A site upgraded from a version without the checks holds such
// texts; a save of their rows that keeps them passes, whichever statement makes it: an update
// compares the row's text before and after; an insert (which an INSERT ... ON CONFLICT DO UPDATE
// makes first, before it turns into the update of the stored row) passes a text the column holds
// already. Only an over-long text is looked up: a text of the length costs the check nothing more.
Checks sqliteChecks(const HeldTable &t)
{
    QStringList over;
    QStringList changedOver;
    QStringList refusals;
    QStringList changedRefusals;
    QStringList names;
    for (const TextColumn &c : t.columns) {
        const QString tooLong = QStringLiteral("length(NEW.%1) > %2").arg(c.name).arg(c.length);
        const QString added =
            QStringLiteral("(%1 AND NOT EXISTS (SELECT 1 FROM %3 WHERE %2 = NEW.%2))").arg(tooLong, c.name, t.name);
        const QString changed = QStringLiteral("(%1 AND NEW.%2 IS NOT OLD.%2)").arg(tooLong, c.name);
        over << tooLong;
        changedOver << changed;
        refusals << QStringLiteral("WHEN %1 THEN RAISE(ABORT, '%2')").arg(added, marker(t.name, c.name));
        changedRefusals << QStringLiteral("WHEN %1 THEN RAISE(ABORT, '%2')").arg(changed, marker(t.name, c.name));
        names << c.name;
    }
    // A trigger of an attached database is named in it and watches a table of its own database.
    const QString prefix = sameName(t.schema, QStringLiteral("main")) ? QString() : t.schema + u'.';
    Checks checks;
    checks.insertName = t.name + QStringLiteral("_text_insert");
    checks.updateName = t.name + QStringLiteral("_text_update");
    checks.insertStatement =
        QStringLiteral("CREATE TRIGGER %1%2 BEFORE INSERT ON %3 WHEN %4 BEGIN SELECT CASE %5 END; END")
            .arg(prefix, checks.insertName, t.name, over.join(QStringLiteral(" OR ")), refusals.join(u' '));
    checks.updateStatement =
        QStringLiteral("CREATE TRIGGER %1%2 BEFORE UPDATE OF %3 ON %4 WHEN %5 BEGIN SELECT CASE %6 END; END")
            .arg(prefix, checks.updateName, names.join(QStringLiteral(", ")), t.name,
                 changedOver.join(QStringLiteral(" OR ")), changedRefusals.join(u' '));
    return checks;
}

// One function for every table: its arguments are the table, then each column and its length.
// The rule of sqliteChecks: an update compares the row before and after, an insert passes a text
// the column holds already.
const char *const kPostgresRefusalBody = R"(
DECLARE
    i integer := 1;
    fresh jsonb := to_jsonb(NEW);
    stored jsonb := NULL;
    held boolean;
    v text;
BEGIN
    IF TG_OP = 'UPDATE' THEN
        stored := to_jsonb(OLD);
    END IF;
    WHILE i < TG_NARGS LOOP
        v := fresh ->> TG_ARGV[i];
        IF length(v) > TG_ARGV[i + 1]::integer AND (stored IS NULL OR v IS DISTINCT FROM stored ->> TG_ARGV[i]) THEN
            held := false;
            IF stored IS NULL THEN
                EXECUTE format('SELECT EXISTS (SELECT 1 FROM %I.%I WHERE %I = $1)', TG_TABLE_SCHEMA, TG_TABLE_NAME,
                               TG_ARGV[i])
                    INTO held USING v;
            END IF;
            IF NOT held THEN
                RAISE EXCEPTION 'TEXTLENGTH %.%', TG_ARGV[0], TG_ARGV[i] USING ERRCODE = '22001';
            END IF;
        END IF;
        i := i + 2;
    END LOOP;
    RETURN NEW;
END
)";

QString postgresRefusalFunction()
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION payroll.text_length_refusal() RETURNS trigger LANGUAGE plpgsql %2 "
                          "AS $body$%1$body$")
        .arg(QString::fromLatin1(kPostgresRefusalBody), fixedSearchPath());
}

Checks postgresChecks(const HeldTable &t)
{
    QStringList over;
    QStringList changedOver;
    QStringList arguments{QStringLiteral("'%1'").arg(t.name)};
    for (const TextColumn &c : t.columns) {
        const QString tooLong = QStringLiteral("length(NEW.%1) > %2").arg(c.name).arg(c.length);
        over << tooLong;
        changedOver << QStringLiteral("(%1 AND NEW.%2 IS DISTINCT FROM OLD.%2)").arg(tooLong, c.name);
        arguments << QStringLiteral("'%1'").arg(c.name) << QString::number(c.length);
    }
    Checks checks;
    checks.insertName = t.name.toLower() + QStringLiteral("_text_insert");
    checks.updateName = t.name.toLower() + QStringLiteral("_text_update");
    checks.insertStatement = QStringLiteral("CREATE TRIGGER %1 BEFORE INSERT ON %2.%3 FOR EACH ROW WHEN (%4) "
                                            "EXECUTE FUNCTION payroll.text_length_refusal(%5)")
                                 .arg(checks.insertName, t.schema, t.name, over.join(QStringLiteral(" OR ")),
                                      arguments.join(QStringLiteral(", ")));
    checks.updateStatement = QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2.%3 FOR EACH ROW WHEN (%4) "
                                            "EXECUTE FUNCTION payroll.text_length_refusal(%5)")
                                 .arg(checks.updateName, t.schema, t.name, changedOver.join(QStringLiteral(" OR ")),
                                      arguments.join(QStringLiteral(", ")));
    return checks;
}

Checks checksOf(db::Db &db, const HeldTable &t)
{
    return db.isPostgres() ? postgresChecks(t) : sqliteChecks(t);
}

// The text checks the database holds now, by "schema.trigger": the statement that made each. SQLite
// keeps a trigger's statement as it was written; PostgreSQL keeps it as the trigger's comment, read
// back while the trigger is still the one it made (schemamarks.h: one replaced by hand or disabled
// differs).
QMap<QString, QString> presentChecks(db::Db &db, QMap<QString, QString> *tableOf)
{
    const QList<db::Column> shape{db::col(QStringLiteral("SchemaName")), db::col(QStringLiteral("TableName")),
                                  db::col(QStringLiteral("TriggerName")), db::col(QStringLiteral("Statement"))};
    db::Rowset rows;
    if (db.isPostgres()) {
        rows = db.query(QStringLiteral("SELECT n.nspname, c.relname, t.tgname, COALESCE(obj_description(t.oid, 'pg_trigger'), ''), "
                                       "%1 FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                                       "JOIN pg_namespace n ON n.oid = c.relnamespace "
                                       "WHERE NOT t.tgisinternal AND n.nspname IN ('payroll', 'password') "
                                       "AND t.tgname ~ '_text_(insert|update)$'")
                            .arg(triggerDefinitionSql(QStringLiteral("t"))),
                        {}, QList<db::Column>(shape) << db::col(QStringLiteral("Definition")));
    } else {
        rows = db.query(overSqliteSchemas(db, QStringLiteral("SELECT '%1', tbl_name, name, sql FROM %1.sqlite_master "
                                                             "WHERE type = 'trigger' AND (name LIKE '%~_text~_insert' "
                                                             "ESCAPE '~' OR name LIKE '%~_text~_update' ESCAPE '~')")),
                        {}, shape);
    }
    QMap<QString, QString> present;
    for (int i = 0; i < rows.size(); ++i) {
        present.insert(key(rows.text(i, 0), rows.text(i, 2)),
                       db.isPostgres() ? madeFrom(rows.text(i, 3), rows.text(i, 4)) : rows.text(i, 3));
        if (tableOf)
            tableOf->insert(key(rows.text(i, 0), rows.text(i, 2)), rows.text(i, 1));
    }
    return present;
}

void dropTrigger(db::Db &db, const QString &schema, const QString &table, const QString &trigger)
{
    if (db.isPostgres())
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2.%3").arg(trigger, schema, table));
    else
        db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(schema, trigger));
}

void makeTrigger(db::Db &db, const HeldTable &t, const QString &name, const QString &statement)
{
    dropTrigger(db, t.schema, t.name, name);
    db.execute(statement);
    // The statement itself is the mark a later start compares with the list.
    if (db.isPostgres())
        markTriggerMade(db, t.schema + u'.' + t.name, name, statement);
}

// The function as made: its body, and its settings (the search path it runs with) alone.
bool refusalFunctionCurrent(db::Db &db)
{
    const db::Rowset body = db.query(
        QStringLiteral("SELECT p.prosrc, COALESCE(array_to_string(p.proconfig, ';'), '') FROM pg_proc p JOIN pg_namespace n "
                       "ON n.oid = p.pronamespace WHERE n.nspname = 'payroll' AND p.proname = 'text_length_refusal'"),
        {}, {db::col(QStringLiteral("Body")), db::col(QStringLiteral("Settings"))});
    QString settings = fixedSearchPath();
    settings.remove(QStringLiteral("SET ")).replace(QStringLiteral(" = "), QStringLiteral("="));
    return body.size() == 1 && body.text(0, 0) == QString::fromLatin1(kPostgresRefusalBody) && body.text(0, 1) == settings;
}

const QString kRefusalFunction = QStringLiteral("text_length_refusal");

// Makes the checks of `only` (every table when empty) where they differ from the list; with `apply`
// false, only tells what it would make or drop. Returns their keys (schemaobjects.h).
QStringList syncChecks(db::Db &db, const QString &only, bool apply = true)
{
    QStringList changed;
    if (db.isPostgres() && !refusalFunctionCurrent(db)) {
        if (apply)
            db.execute(postgresRefusalFunction());
        changed << schemaObjectKey(SchemaObjectKind::Function, QStringLiteral("payroll"), QString(), kRefusalFunction);
    }
    QMap<QString, QString> tableOf;
    QMap<QString, QString> present = presentChecks(db, &tableOf);
    for (const HeldTable &t : heldTables(db)) {
        if (!only.isEmpty() && !sameName(t.name, only))
            continue;
        const Checks checks = checksOf(db, t);
        for (const auto &[name, statement] : {std::pair{checks.insertName, checks.insertStatement},
                                              std::pair{checks.updateName, checks.updateStatement}}) {
            const QString k = key(t.schema, name);
            // SQLite keeps the statement without the name of the attached database it was made in.
            QString kept = statement;
            if (!db.isPostgres())
                kept.replace(QStringLiteral("CREATE TRIGGER %1.").arg(t.schema), QStringLiteral("CREATE TRIGGER "));
            if (present.value(k) != kept || !present.contains(k)) {
                if (apply)
                    makeTrigger(db, t, name, statement);
                changed << schemaObjectKey(SchemaObjectKind::Trigger, t.schema, t.name, name);
            }
            present.remove(k);
        }
    }
    // Checks of a table that no longer holds a text with a length.
    if (only.isEmpty()) {
        for (auto it = present.cbegin(); it != present.cend(); ++it) {
            const QString schema = it.key().section(u'.', 0, 0);
            const QString trigger = it.key().section(u'.', 1);
            if (apply)
                dropTrigger(db, schema, tableOf.value(it.key()), trigger);
            changed << schemaObjectKey(SchemaObjectKind::Trigger, schema, tableOf.value(it.key()), trigger);
        }
    }
    return changed;
}

} // namespace

bool textsHeldByWriters(const QString &table)
{
    return kHeldByWriters.contains(table, Qt::CaseInsensitive);
}

QStringList syncTextLengthChecks(db::Db &db)
{
    const QStringList differing = syncChecks(db, QString(), false);
    if (differing.isEmpty())
        return {};
    // Another program may have made them while this one waited.
    changeSchemaAtStart(db, [&] { syncChecks(db, QString()); });
    return differing;
}

QStringList listedTextLengthChecks(db::Db &db)
{
    QStringList out;
    if (db.isPostgres())
        out << schemaObjectKey(SchemaObjectKind::Function, QStringLiteral("payroll"), QString(), kRefusalFunction);
    for (const HeldTable &t : heldTables(db)) {
        const Checks checks = checksOf(db, t);
        out << schemaObjectKey(SchemaObjectKind::Trigger, t.schema, t.name, checks.insertName)
            << schemaObjectKey(SchemaObjectKind::Trigger, t.schema, t.name, checks.updateName);
    }
    return out;
}

void makeTextLengthChecks(db::Db &db, const QString &table)
{
    syncChecks(db, table);
}

db::Migration textLengthChecksMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("text_length_checks");
    // Inside the migrations' own lock and transaction.
    m.step = [](db::Db &db) { syncChecks(db, QString()); };
    return m;
}

} // namespace database
