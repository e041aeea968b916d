#include "database/schema/schemamarks.h"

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

} // namespace database
