#include "database/schema/schemaguards.h"

#include "database/schema/editedsetwrites.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/runinputs.h"
#include "database/schema/schemamarks.h"
#include "database/schema/schemaobjects.h"
#include "database/schema/yearlinetotals.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSet>

#include <algorithm>

namespace database {

namespace {

// ---------------------------------------------------------------------------------------------
// TRUNCATE refused where a delete is kept.

const QString kTruncateFunction = QStringLiteral("truncate_refused");

QString truncateTrigger(const QString &table)
{
    return QStringLiteral("%1_truncate_refused").arg(table.toLower());
}

// The tables whose deletes a trigger of the program keeps: those the record of changes watches, the
// year lines among them, and those of the sets a window saves whole (a delete raises the set).
QStringList truncateGuardedTables()
{
    QStringList out;
    for (const RunInput &input : runInputs())
        if (!input.byWriters)
            out << input.table;
    out += editedSetTables();
    out.removeDuplicates();
    return out;
}

QStringList truncateGuardStatements()
{
    QStringList out;
    out << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql %2 AS $body$ BEGIN RAISE EXCEPTION "
                          "'TRUNCATE of % is refused: the payroll keeps what its rows change, which TRUNCATE passes by. "
                          "Delete its rows instead (DELETE FROM %).', TG_TABLE_NAME, TG_TABLE_NAME USING ERRCODE = "
                          "'42501'; END $body$")
               .arg(kTruncateFunction, fixedSearchPath());
    for (const QString &table : truncateGuardedTables())
        out << QStringLiteral("CREATE TRIGGER %1 BEFORE TRUNCATE ON %2 FOR EACH STATEMENT EXECUTE FUNCTION %3()")
                   .arg(truncateTrigger(table), table, kTruncateFunction);
    return out;
}

QMap<QString, QString> listedTruncate(bool sqlite)
{
    QMap<QString, QString> out;
    if (sqlite)
        return out;
    const QString digest = statementsDigest(truncateGuardStatements());
    out.insert(schemaObjectKey(SchemaObjectKind::Function, QString(), QString(), kTruncateFunction), digest);
    for (const QString &table : truncateGuardedTables())
        out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), table, truncateTrigger(table)), digest);
    return out;
}

QMap<QString, QString> storedTruncate(db::Db &db)
{
    if (!db.isPostgres())
        return {};
    return storedObjectsOf(db, QString(),
                           QStringLiteral("p.proname = '%1' OR t.tgname LIKE '%\\_truncate\\_refused'").arg(kTruncateFunction),
                           QStringLiteral("p.proname = '%1'").arg(kTruncateFunction));
}

void makeTruncateGuardsAgain(db::Db &db)
{
    dropStoredTriggers(db, storedTruncate(db));
    db.execute(QStringLiteral("DROP FUNCTION IF EXISTS payroll.%1() CASCADE").arg(kTruncateFunction));
    const QStringList statements = truncateGuardStatements();
    for (const QString &statement : statements)
        db.execute(statement);
    const QString digest = statementsDigest(statements);
    markFunctionMade(db, kTruncateFunction + QStringLiteral("()"), digest);
    for (const QString &table : truncateGuardedTables())
        markTriggerMade(db, table, truncateTrigger(table), digest);
}

// ---------------------------------------------------------------------------------------------
// What the list does not make.

QString schemaOf(const HeldObject &object)
{
    return quotedSqlName(object.schema);
}

void removeObject(db::Db &db, const HeldObject &object)
{
    const QString table = QStringLiteral("%1.%2").arg(schemaOf(object), quotedSqlName(object.table));
    switch (object.kind) {
    case SchemaObjectKind::Trigger:
        if (db.isPostgres())
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(quotedSqlName(object.name), table));
        else
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1.%2").arg(schemaOf(object), quotedSqlName(object.name)));
        return;
    case SchemaObjectKind::Rule:
        db.execute(QStringLiteral("DROP RULE IF EXISTS %1 ON %2").arg(quotedSqlName(object.name), table));
        return;
    case SchemaObjectKind::Policy:
        db.execute(QStringLiteral("DROP POLICY IF EXISTS %1 ON %2").arg(quotedSqlName(object.name), table));
        return;
    case SchemaObjectKind::RowSecurity:
        db.execute(QStringLiteral("ALTER TABLE %1 NO FORCE ROW LEVEL SECURITY, DISABLE ROW LEVEL SECURITY").arg(table));
        return;
    case SchemaObjectKind::Function:
        try {
            db.execute(QStringLiteral("DROP ROUTINE %1.%2(%3)").arg(schemaOf(object), quotedSqlName(object.name), object.arguments));
        } catch (const db::DbError &e) {
            throw db::DbError(QStringLiteral("The function %1.%2(%3) is not one this program makes, and it cannot be removed: "
                                             "%4 Remove it and what uses it, then start the program again.")
                                  .arg(object.schema, object.name, object.arguments, QString::fromUtf8(e.what()))
                                  .toStdString());
        }
        return;
    case SchemaObjectKind::Check:
        return;
    }
}

// ---------------------------------------------------------------------------------------------
// The settings of roles and of the database.

struct GivenSetting {
    QString role;     // '' every role
    QString database; // '' every database
    QString name;
    QString value;
};

QList<GivenSetting> givenSettings(db::Db &db)
{
    QList<GivenSetting> out;
    if (!db.isPostgres())
        return out;
    const db::Rowset r = db.query(
        QStringLiteral("SELECT COALESCE(ro.rolname, ''), COALESCE(d.datname, ''), x.setting FROM pg_db_role_setting s "
                       "LEFT JOIN pg_roles ro ON ro.oid = s.setrole LEFT JOIN pg_database d ON d.oid = s.setdatabase CROSS "
                       "JOIN LATERAL unnest(s.setconfig) AS x(setting) WHERE (s.setdatabase = 0 OR d.datname = "
                       "current_database()) AND (s.setrole = 0 OR (ro.rolcanlogin AND (ro.rolsuper OR EXISTS (SELECT 1 "
                       "FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE n.nspname IN ('payroll', "
                       "'password') AND c.relkind = 'r' AND has_table_privilege(s.setrole, c.oid, 'INSERT, UPDATE, "
                       "DELETE, TRUNCATE'))))) ORDER BY 1, 2, 3"),
        {}, {db::col("Role"), db::col("Database"), db::col("Setting")});
    for (int i = 0; i < r.size(); ++i) {
        const QString setting = r.text(i, 2);
        const qsizetype at = setting.indexOf(u'=');
        out.append({r.text(i, 0), r.text(i, 1), setting.left(at).trimmed().toLower(), setting.mid(at + 1).trimmed()});
    }
    return out;
}

// What a setting switches off for the sessions given it; '' none.
QString switchedOff(const GivenSetting &s)
{
    if (s.name == u"session_replication_role" && s.value.compare(QLatin1String("origin"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("which runs none of the triggers that guard the payroll in those sessions");
    if (s.name.startsWith(QLatin1String("quorvel.")))
        return QStringLiteral("a setting of this program's own, which only the program sets, for its own sessions (in "
                              "the others %1 names a clerk in every change they make)")
            .arg(s.name);
    return QString();
}

QString givenTo(const GivenSetting &s)
{
    if (!s.role.isEmpty() && !s.database.isEmpty())
        return QStringLiteral("the role %1 in the database %2").arg(s.role, s.database);
    if (!s.role.isEmpty())
        return QStringLiteral("the role %1 (in every database)").arg(s.role);
    return QStringLiteral("every session of the database %1").arg(s.database);
}

QString removedBy(const GivenSetting &s)
{
    if (!s.role.isEmpty() && !s.database.isEmpty())
        return QStringLiteral("ALTER ROLE %1 IN DATABASE %2 RESET %3").arg(quotedSqlName(s.role), quotedSqlName(s.database), s.name);
    if (!s.role.isEmpty())
        return QStringLiteral("ALTER ROLE %1 RESET %2").arg(quotedSqlName(s.role), s.name);
    return QStringLiteral("ALTER DATABASE %1 RESET %2").arg(quotedSqlName(s.database), s.name);
}

// ---------------------------------------------------------------------------------------------
// The stamp remembered per connection.

QHash<QString, QString> &rememberedStamps()
{
    thread_local QHash<QString, QString> stamps;
    return stamps;
}

} // namespace

QStringList syncTruncateGuards(db::Db &db)
{
    if (!db.isPostgres())
        return {};
    return syncObjectsAtStart(db, listedTruncate(false), [&] { return storedTruncate(db); },
                              [&] { makeTruncateGuardsAgain(db); });
}

QStringList listedTruncateGuards(db::Db &db)
{
    return listedTruncate(!db.isPostgres()).keys();
}

QStringList removeUnknownObjects(db::Db &db, const QStringList &listed)
{
    const QSet<QString> known(listed.cbegin(), listed.cend());
    const auto unknown = [&] {
        QList<HeldObject> out;
        for (const HeldObject &object : heldObjects(db))
            if (!known.contains(object.key))
                out << object;
        // Those on tables first, the functions they may run last.
        std::stable_sort(out.begin(), out.end(), [](const HeldObject &a, const HeldObject &b) {
            return (a.kind != SchemaObjectKind::Function) > (b.kind != SchemaObjectKind::Function);
        });
        return out;
    };
    const QList<HeldObject> found = unknown();
    if (found.isEmpty())
        return {};
    changeSchemaAtStart(db, [&] {
        bool totals = false;
        const QStringList totalsTables = yearLineTotalsTables();
        // Another program may have removed them while this one waited.
        for (const HeldObject &object : unknown()) {
            removeObject(db, object);
            totals = totals || totalsTables.contains(object.table.toLower());
        }
        if (totals)
            countYearLineTotalsAgain(db);
    });
    QStringList keys;
    for (const HeldObject &object : found)
        keys << object.key;
    return keys;
}

QStringList settingsThatSwitchGuardsOff(db::Db &db)
{
    QStringList out;
    for (const GivenSetting &s : givenSettings(db)) {
        const QString off = switchedOff(s);
        if (!off.isEmpty())
            out << QStringLiteral("The database server gives %1 the setting %2 = %3, %4. Ask the server's administrator to "
                                  "remove it (%5).")
                       .arg(givenTo(s), s.name, s.value, off, removedBy(s));
    }
    return out;
}

void refuseSettingsThatSwitchGuardsOff(db::Db &db)
{
    const QStringList settings = settingsThatSwitchGuardsOff(db);
    if (settings.isEmpty())
        return;
    throw db::DbError((settings.join(u' ')
                       + QStringLiteral(" The guards of the payroll hold for every session or for none: the program "
                                        "does not start while the setting is there."))
                          .toStdString());
}

QString guardsStamp(db::Db &db)
{
    if (!db.isPostgres()) {
        QString stamp = QStringLiteral("sqlite");
        for (const char *schema : {"main", "password"})
            stamp += u':'
                     + QString::number(db.query(QStringLiteral("PRAGMA %1.schema_version").arg(QLatin1String(schema)), {},
                                                {db::col("Version", db::ColumnType::Integer)})
                                           .integer(0, 0));
        return stamp;
    }
    // A row of a catalogue changed (a trigger disabled, a function replaced) is written again under a
    // new transaction id (xmin); one dropped or made goes or comes with its own id.
    const db::Rowset r = db.query(QStringLiteral(
        "WITH ours AS (SELECT oid FROM pg_namespace WHERE nspname IN ('payroll', 'password')), "
        "rels AS (SELECT oid FROM pg_class WHERE relnamespace IN (SELECT oid FROM ours)) "
        "SELECT md5(COALESCE(string_agg(k, ',' ORDER BY k), '')) FROM ("
        "SELECT 't' || oid || '.' || xmin AS k FROM pg_trigger WHERE tgrelid IN (SELECT oid FROM rels) "
        "UNION ALL SELECT 'f' || oid || '.' || xmin FROM pg_proc WHERE pronamespace IN (SELECT oid FROM ours) "
        "UNION ALL SELECT 'c' || oid || '.' || xmin FROM pg_constraint WHERE conrelid IN (SELECT oid FROM rels) "
        "UNION ALL SELECT 'r' || oid || '.' || xmin FROM pg_rewrite WHERE ev_class IN (SELECT oid FROM rels) "
        "UNION ALL SELECT 'p' || oid || '.' || xmin FROM pg_policy WHERE polrelid IN (SELECT oid FROM rels) "
        "UNION ALL SELECT 's' || oid FROM pg_class WHERE oid IN (SELECT oid FROM rels) AND (relrowsecurity OR "
        "relforcerowsecurity) "
        "UNION ALL SELECT 'g' || setrole || '.' || setdatabase || '.' || array_to_string(setconfig, ',') FROM "
        "pg_db_role_setting WHERE setdatabase = 0 OR setdatabase = (SELECT oid FROM pg_database WHERE datname = "
        "current_database())) x"),
                                  {}, {db::col("Stamp")});
    return QStringLiteral("server:") + r.text(0, 0);
}

void rememberGuards(db::Db &db)
{
    rememberedStamps().insert(db.connectionName(), guardsStamp(db));
}

QStringList guardsDiffering(db::Db &db)
{
    QStringList out = settingsThatSwitchGuardsOff(db);
    const SchemaComparedOnly comparedOnly;
    for (const QString &key : differingSchemaObjects(db))
        out << schemaObjectShownName(key);
    out.removeDuplicates();
    return out;
}

void requireGuardsAsStarted(db::Db &db)
{
    const QString stamp = guardsStamp(db);
    if (rememberedStamps().value(db.connectionName()) == stamp)
        return;
    const QStringList differing = guardsDiffering(db);
    if (differing.isEmpty()) {
        rememberedStamps().insert(db.connectionName(), stamp);
        return;
    }
    rememberedStamps().remove(db.connectionName());
    throw db::Refusal(QStringLiteral("The guards of the payroll database changed since this program started, and what "
                                     "was written meanwhile may have passed them by: %1. Close this program and start it "
                                     "again: its start makes them again as the program makes them and names them.")
                          .arg(differing.join(QStringLiteral("; "))),
                      QStringLiteral("Quorvel"));
}

} // namespace database
