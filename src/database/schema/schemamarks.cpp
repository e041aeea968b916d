#include "database/schema/schemamarks.h"

#include "database/schema/schemaobjects.h"

#include <QCryptographicHash>

namespace database {

namespace {

// Between what made the object and the digest of its definition, in the comment.
const QString kDefinitionMark = QStringLiteral("\n-- definition ");

QString definitionDigest(const QString &definition)
{
    return QString::fromLatin1(QCryptographicHash::hash(definition.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString quoted(const QString &text)
{
    QString out = text;
    out.replace(u'\'', QStringLiteral("''"));
    return u'\'' + out + u'\'';
}

} // namespace

QString fixedSearchPath()
{
    return QStringLiteral("SET search_path = pg_catalog, payroll, password, pg_temp");
}

QString triggerDefinitionSql(const QString &alias)
{
    return QStringLiteral("pg_get_triggerdef(%1.oid) || CASE WHEN %1.tgenabled = 'O' THEN '' ELSE ' (disabled)' END")
        .arg(alias);
}

QString functionDefinitionSql(const QString &alias)
{
    return QStringLiteral("pg_get_functiondef(%1.oid)").arg(alias);
}

QString madeFrom(const QString &comment, const QString &definition)
{
    const qsizetype at = comment.lastIndexOf(kDefinitionMark);
    if (at < 0 || comment.mid(at + kDefinitionMark.size()) != definitionDigest(definition))
        return QStringLiteral("(changed since it was made)");
    return comment.left(at);
}

void markTriggerMade(db::Db &db, const QString &table, const QString &trigger, const QString &made)
{
    const db::Rowset definition = db.query(QStringLiteral("SELECT %1 FROM pg_trigger t WHERE t.tgrelid = CAST(? AS regclass) "
                                                          "AND t.tgname = ?")
                                               .arg(triggerDefinitionSql(QStringLiteral("t"))),
                                           {table, trigger.toLower()}, {db::col(QStringLiteral("Definition"))});
    db.execute(QStringLiteral("COMMENT ON TRIGGER %1 ON %2 IS %3")
                   .arg(trigger, table, quoted(made + kDefinitionMark + definitionDigest(definition.text(0, 0)))));
}

void markFunctionMade(db::Db &db, const QString &function, const QString &made)
{
    const db::Rowset definition =
        db.query(QStringLiteral("SELECT %1 FROM pg_proc p WHERE p.oid = CAST(? AS regprocedure)")
                     .arg(functionDefinitionSql(QStringLiteral("p"))),
                 {function}, {db::col(QStringLiteral("Definition"))});
    db.execute(QStringLiteral("COMMENT ON FUNCTION %1 IS %2")
                   .arg(function, quoted(made + kDefinitionMark + definitionDigest(definition.text(0, 0)))));
}

QMap<QString, QString> storedObjectsOf(db::Db &db, const QString &sqliteTriggers, const QString &serverTriggers,
                                       const QString &serverFunctions)
{
    QMap<QString, QString> out;
    if (!db.isPostgres()) {
        // SQLite keeps each trigger's text as it was made: one made again by hand reads apart.
        const db::Rowset r = db.query(QStringLiteral("SELECT tbl_name, name, sql FROM sqlite_master WHERE type = 'trigger' AND (%1)")
                                          .arg(sqliteTriggers),
                                      {}, {db::col("Table"), db::col("Name"), db::col("Made")});
        for (int i = 0; i < r.size(); ++i)
            out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), r.text(i, 0), r.text(i, 1)), r.text(i, 2));
        return out;
    }
    const db::Rowset t = db.query(
        QStringLiteral("SELECT c.relname, t.tgname, COALESCE(obj_description(t.oid, 'pg_trigger'), ''), %1 FROM pg_trigger t "
                       "JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_proc p ON p.oid = t.tgfoid WHERE NOT t.tgisinternal "
                       "AND c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND (%2)")
            .arg(triggerDefinitionSql(QStringLiteral("t")), serverTriggers),
        {}, {db::col("Table"), db::col("Name"), db::col("Made"), db::col("Definition")});
    for (int i = 0; i < t.size(); ++i)
        out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), t.text(i, 0), t.text(i, 1)),
                   madeFrom(t.text(i, 2), t.text(i, 3)));
    const db::Rowset f = db.query(
        QStringLiteral("SELECT p.proname, COALESCE(obj_description(p.oid, 'pg_proc'), ''), %1 FROM pg_proc p WHERE "
                       "p.pronamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) AND (%2)")
            .arg(functionDefinitionSql(QStringLiteral("p")), serverFunctions),
        {}, {db::col("Name"), db::col("Made"), db::col("Definition")});
    for (int i = 0; i < f.size(); ++i)
        out.insert(schemaObjectKey(SchemaObjectKind::Function, QString(), QString(), f.text(i, 0)),
                   madeFrom(f.text(i, 1), f.text(i, 2)));
    return out;
}

QMap<QString, QString> storedFunctionFamily(db::Db &db, const QString &triggerNames, const QString &function)
{
    return storedObjectsOf(db, QStringLiteral("name LIKE '%1' ESCAPE '~'").arg(triggerNames),
                           QStringLiteral("p.proname = '%1' OR t.tgname LIKE '%2' ESCAPE '~'").arg(function, triggerNames),
                           QStringLiteral("p.proname = '%1'").arg(function));
}

void dropStoredTriggers(db::Db &db, const QMap<QString, QString> &stored)
{
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const SchemaObjectName object = schemaObjectOfKey(it.key());
        if (!db.isPostgres())
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\"").arg(object.name));
        else if (object.kind == SchemaObjectKind::Trigger)
            db.execute(QStringLiteral("DROP TRIGGER IF EXISTS \"%1\" ON payroll.\"%2\"").arg(object.name, object.table));
    }
}

} // namespace database
