/*
 * Generates the triggers that raise a set's RowVersion in tbcEditedSet when its table is written,
 * and has them made again when the database holds different ones. Everything derives from
 * editedSets(): the key declaration becomes columns, and the row filter and the table's present
 * columns become conditions. SQLite gets the whole raise in each trigger's body, while PostgreSQL
 * gets short triggers that call one shared function. syncObjectsAtStart compares the listed
 * definitions with the stored ones and asks for the rebuild. Both backends must build the same
 * SetKey text and treat ClaimedIn alike, so a change on one side needs its counterpart on the
 * other.
 */
#include "database/schema/editedsetwrites.h"

#include "database/schema/editedsets.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/schemamarks.h"
#include "database/schema/schemaobjects.h"

#include <QMap>

namespace database {

namespace {

// The one function the server's triggers run: the set's table and its key's columns are the
// trigger's arguments.
const QString kSetFunction = QStringLiteral("edited_set_write");

// One column of a set's key. A column marked `company` counts only where the payroll setup says
// there are several companies; otherwise its place in the key holds an empty text.
struct KeyPart {
    QString column;
    bool company = false;
};

// Splits the declaration at spaces, then each part at its colon: "Empnum CompanyCode:company"
// gives Empnum unmarked and CompanyCode marked. Any other mark is dropped and the column kept. An
// empty declaration gives no parts, so the whole table is one set with the key ''. The order here
// is the order of the values in SetKey.
QList<KeyPart> keyParts(const EditedSet &s)
{
    QList<KeyPart> parts;
    for (const QString &part : QString::fromLatin1(s.key).split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype colon = part.indexOf(u':');
        parts.append({colon < 0 ? part : part.left(colon), colon >= 0 && part.mid(colon + 1) == u"company"});
    }
    return parts;
}

// The name depends on the table and the kind alone, so two sets on one table would take the same
// names. storedSetWrites finds the triggers by a pattern of this form, and the two must change
// together.
QString setTriggerName(const EditedSet &s, const QString &kind)
{
    return QStringLiteral("%1_edited_set_%2").arg(QLatin1String(s.table), kind);
}

const QStringList &writeKinds()
{
    // These words serve as the name's ending and as the value the conditions compare with; in
    // upper case they are also the event in the server's CREATE TRIGGER.
    static const QStringList kinds{QStringLiteral("insert"), QStringLiteral("update"), QStringLiteral("delete")};
    return kinds;
}

// SQLite: the key of the set of the row `row` (NEW or OLD) as an expression.
QString sqliteKey(const EditedSet &s, const QString &row)
{
    // The values are joined by one space: 'E01' and company '02' give 'E01 02', or 'E01 ' where
    // there is a single company. COALESCE matters because one NULL would make the whole
    // concatenation NULL, and no set would match it.
    QStringList texts;
    for (const KeyPart &p : keyParts(s)) {
        const QString text = QStringLiteral("COALESCE(CAST(%1.%2 AS TEXT), '')").arg(row, p.column);
        texts << (p.company ? QStringLiteral("CASE WHEN (SELECT TRIM(Value) FROM tbcPayrollSetup WHERE Property = "
                                             "'ISMULTIPLECOMPANY') = '1' THEN %1 ELSE '' END")
                                  .arg(text)
                            : text);
    }
    return texts.isEmpty() ? QStringLiteral("''") : texts.join(QStringLiteral(" || ' ' || "));
}

// SQLite: the set of `row` made where missing, then raised unless this transaction claimed it.
QString sqliteRaise(const EditedSet &s, const QString &row, const QString &condition = QString())
{
    // A missing set is inserted at 0 and the update then takes it to 1; one at 4 goes to 5.
    // `condition` must guard both statements, or the first would make a set the second does not
    // raise. The two NULL tests are spelled out because <> with a NULL is not true, and an
    // unclaimed set would then never be raised.
    const QString key = sqliteKey(s, row);
    // No conflict clause: the outer statement's would take its place (an INSERT OR REPLACE of a row
    // would replace the set's).
    return QStringLiteral("INSERT INTO tbcEditedSet (TableName, SetKey, RowVersion) SELECT '%1', %2, 0 WHERE NOT EXISTS "
                          "(SELECT 1 FROM tbcEditedSet WHERE TableName = '%1' AND SetKey = %2)%3; UPDATE tbcEditedSet SET "
                          "RowVersion = RowVersion + 1 WHERE TableName = '%1' AND SetKey = %2%3 AND (ClaimedIn IS NULL OR "
                          "current_transaction() IS NULL OR ClaimedIn <> current_transaction());")
        .arg(QLatin1String(s.table), key, condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition);
}

// The columns of `table` whose change is a change of the row: not those that only say who wrote it
// and when (a procedure that writes a row again as it was leaves the set as the window read it).
QStringList changeColumns(db::Db &db, const QString &table)
{
    static const QStringList stamps{QStringLiteral("updatedby"), QStringLiteral("updatedat"), QStringLiteral("encodedby"),
                                    QStringLiteral("encodedat")};
    // Read from the live database, so the tables must already exist. A column added to a table
    // later changes the update condition built from this list, which makes the stored triggers
    // differ at the next start.
    const db::Rowset r =
        db.isPostgres()
            ? db.query(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                                      "current_schema() AND table_name = ? ORDER BY ordinal_position"),
                       {table.toLower()}, {db::col("Name")})
            : db.query(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table), {},
                       {db::col("Name")});
    QStringList out;
    for (int i = 0; i < r.size(); ++i)
        if (!stamps.contains(r.text(i, 0).toLower()))
            out << r.text(i, 0);
    return out;
}

// The condition of an update that changes a row: `distinct` the server's or SQLite's "is distinct".
QString rowChanged(const QStringList &columns, const QString &distinct)
{
    // The comparison has to be null-safe: with a plain <>, a value changed from NULL to 5 would
    // compare as NULL and the trigger would not fire.
    QStringList changed;
    for (const QString &c : columns)
        changed << QStringLiteral("NEW.%1 %2 OLD.%1").arg(c, distinct);
    // With no column left to compare, the condition still has to be valid SQL, and no update
    // counts as a change.
    return changed.isEmpty() ? QStringLiteral("false") : changed.join(QStringLiteral(" OR "));
}

// The condition that a write of `kind` touches a row of the set (always: "").
QString setRowsWritten(const EditedSet &s, const QString &kind)
{
    if (!s.rows)
        return {};
    const QString rows = QString::fromLatin1(s.rows);
    if (kind == u"insert")
        return rows.arg(QStringLiteral("NEW"));
    if (kind == u"delete")
        return rows.arg(QStringLiteral("OLD"));
    // Either row is enough, so an update that moves a row into the filter or out of it counts too.
    // The parentheses keep the OR together when the change test is joined with AND.
    return QStringLiteral("(%1 OR %2)").arg(rows.arg(QStringLiteral("OLD")), rows.arg(QStringLiteral("NEW")));
}

// The trigger's WHEN condition: a row of the set written and, for an update, changed.
QString setWriteCondition(const EditedSet &s, const QString &kind, const QString &changed)
{
    // Stays empty only for an insert or delete of a set without a row filter; the callers then
    // leave out the WHEN clause. An update always has at least its change test.
    QStringList parts;
    if (const QString rows = setRowsWritten(s, kind); !rows.isEmpty())
        parts << rows;
    if (kind == u"update")
        parts << QStringLiteral("(%1)").arg(changed);
    return parts.join(QStringLiteral(" AND "));
}

QString sqliteTrigger(const EditedSet &s, const QString &kind, const QStringList &columns)
{
    const QString name = setTriggerName(s, kind);
    const QString table = QLatin1String(s.table);
    const QString oldRow = QStringLiteral("OLD");
    const QString newRow = QStringLiteral("NEW");
    const QString condition = setWriteCondition(s, kind, rowChanged(columns, QStringLiteral("IS NOT")));
    const QString when = condition.isEmpty() ? QString() : QStringLiteral(" WHEN %1").arg(condition);
    if (kind == u"insert")
        return QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2%3 BEGIN %4 END").arg(name, table, when, sqliteRaise(s, newRow));
    if (kind == u"delete")
        return QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2%3 BEGIN %4 END").arg(name, table, when, sqliteRaise(s, oldRow));
    // The set the row leaves, and the one it goes to where that is another.
    QString body = sqliteRaise(s, oldRow);
    // The second raise is held to differing keys, so an update within one set takes its version
    // from 4 to 5 and not to 6. Without key columns both keys are '' and the second raise is left
    // out.
    if (!keyParts(s).isEmpty())
        body += QStringLiteral(" ")
                + sqliteRaise(s, newRow, QStringLiteral("%1 <> %2").arg(sqliteKey(s, newRow), sqliteKey(s, oldRow)));
    return QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE ON %2%3 BEGIN %4 END").arg(name, table, when, body);
}

// The server: the keys of the old and the new row, each set made where missing and raised unless
// this transaction claimed it.
QStringList serverStatements(db::Db &db)
{
    QStringList out;
    // The function collects the keys of OLD and NEW in an array that takes each key once, so an
    // update within one set raises it once. TG_ARGV counts from 0: the table is argument 0 and the
    // key columns run from 1 to TG_NARGS - 1. It comes first in the list because the triggers name
    // it.
    out << QStringLiteral(
               "CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql %2 AS $body$ DECLARE tx TEXT := "
               "CAST(pg_current_xact_id() AS TEXT); several BOOLEAN := COALESCE((SELECT TRIM(Value) = '1' FROM "
               "tbcPayrollSetup WHERE Property = 'ISMULTIPLECOMPANY'), false); rows jsonb[] := ARRAY[]::jsonb[]; r "
               "jsonb; k TEXT; v TEXT; keys TEXT[] := ARRAY[]::TEXT[]; i INTEGER; BEGIN IF TG_OP <> 'INSERT' THEN rows "
               ":= rows || to_jsonb(OLD); END IF; IF TG_OP <> 'DELETE' THEN rows := rows || to_jsonb(NEW); END IF; "
               "FOREACH r IN ARRAY rows LOOP k := NULL; FOR i IN 1 .. TG_NARGS - 1 LOOP v := COALESCE(r ->> "
               "split_part(TG_ARGV[i], ':', 1), ''); IF split_part(TG_ARGV[i], ':', 2) = 'company' AND NOT several "
               "THEN v := ''; END IF; k := CASE WHEN k IS NULL THEN v ELSE k || ' ' || v END; END LOOP; k := "
               "COALESCE(k, ''); IF NOT (k = ANY (keys)) THEN keys := keys || k; END IF; END LOOP; FOREACH k IN ARRAY "
               "keys LOOP INSERT INTO tbcEditedSet (TableName, SetKey, RowVersion) VALUES (TG_ARGV[0], k, 0) ON "
               "CONFLICT (TableName, SetKey) DO NOTHING; UPDATE tbcEditedSet SET RowVersion = RowVersion + 1 WHERE "
               "TableName = TG_ARGV[0] AND SetKey = k AND ClaimedIn IS DISTINCT FROM tx; END LOOP; RETURN NULL; END "
               "$body$")
               .arg(kSetFunction, fixedSearchPath());
    for (const EditedSet &s : editedSets()) {
        QStringList args{QStringLiteral("'%1'").arg(QLatin1String(s.table))};
        // Column names go in lower case because the function looks them up in to_jsonb of the row,
        // whose keys are the names as the server stores them. The table keeps its listed spelling,
        // as in SQLite's TableName.
        for (const KeyPart &p : keyParts(s))
            args << QStringLiteral("'%1%2'").arg(p.column.toLower(), p.company ? QStringLiteral(":company") : QString());
        const QString changed = rowChanged(changeColumns(db, QLatin1String(s.table)), QStringLiteral("IS DISTINCT FROM"));
        for (const QString &kind : writeKinds()) {
            const QString condition = setWriteCondition(s, kind, changed);
            out << QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW %4EXECUTE FUNCTION %5(%6)")
                       .arg(setTriggerName(s, kind), kind.toUpper(), QLatin1String(s.table),
                            condition.isEmpty() ? QString() : QStringLiteral("WHEN (%1) ").arg(condition), kSetFunction,
                            args.join(QStringLiteral(", ")));
        }
    }
    return out;
}

// What the database should hold, by object key. For SQLite the value is the trigger's full
// statement, which makeSetWritesAgain also executes.
QMap<QString, QString> listedSetWrites(db::Db &db)
{
    QMap<QString, QString> out;
    if (!db.isPostgres()) {
        for (const EditedSet &s : editedSets()) {
            const QStringList columns = changeColumns(db, QLatin1String(s.table));
            for (const QString &kind : writeKinds())
                out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), QLatin1String(s.table), setTriggerName(s, kind)),
                           sqliteTrigger(s, kind, columns));
        }
        return out;
    }
    // One digest covers the function and all the triggers, so a change in a single set makes every
    // one of them differ.
    const QString digest = statementsDigest(serverStatements(db));
    out.insert(schemaObjectKey(SchemaObjectKind::Function, QString(), QString(), kSetFunction), digest);
    for (const EditedSet &s : editedSets())
        for (const QString &kind : writeKinds())
            out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), QLatin1String(s.table), setTriggerName(s, kind)),
                       digest);
    return out;
}

QMap<QString, QString> storedSetWrites(db::Db &db)
{
    return storedFunctionFamily(db, QStringLiteral("%~_edited~_set~_%"), kSetFunction);
}

void makeSetWritesAgain(db::Db &db)
{
    // The old triggers go first, since the CREATE statements have no OR REPLACE and would fail on
    // a name still taken.
    dropStoredTriggers(db, storedSetWrites(db));
    if (!db.isPostgres()) {
        for (const QString &statement : listedSetWrites(db))
            db.execute(statement);
        return;
    }
    // CASCADE also takes triggers that still depend on the function, which would otherwise block
    // the drop.
    db.execute(QStringLiteral("DROP FUNCTION IF EXISTS payroll.%1() CASCADE").arg(kSetFunction));
    const QStringList statements = serverStatements(db);
    for (const QString &statement : statements)
        db.execute(statement);
    // The same digest that listedSetWrites computes, recorded once the objects exist; a mark made
    // from other text would have them rebuilt at the next start.
    const QString digest = statementsDigest(statements);
    markFunctionMade(db, kSetFunction + QStringLiteral("()"), digest);
    for (const EditedSet &s : editedSets())
        for (const QString &kind : writeKinds())
            markTriggerMade(db, QLatin1String(s.table), setTriggerName(s, kind), digest);
}

} // namespace

QStringList syncEditedSetWrites(db::Db &db)
{
    // The stored state is passed as a function because it is read twice: once to find differences
    // and again inside the schema change, when another program may already have made the triggers.
    return syncObjectsAtStart(db, listedSetWrites(db), [&] { return storedSetWrites(db); }, [&] { makeSetWritesAgain(db); });
}

QStringList listedEditedSetWrites(db::Db &db)
{
    // The keys come in the map's sorted order, not in the order of the list.
    return listedSetWrites(db).keys();
}

QStringList editedSetTables()
{
    QStringList out;
    for (const EditedSet &s : editedSets())
        out << QString::fromLatin1(s.table);
    return out;
}

QString currentTransactionSql(const db::Db &db)
{
    // Must match what the triggers compare ClaimedIn with: `tx` in the server's function and
    // current_transaction() in sqliteRaise. If they differed, a save's own writes would raise the
    // set it had claimed.
    return db.isPostgres() ? QStringLiteral("CAST(pg_current_xact_id() AS TEXT)") : QStringLiteral("current_transaction()");
}

} // namespace database
