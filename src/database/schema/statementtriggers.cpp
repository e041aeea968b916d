/*
 * Builds the CREATE TRIGGER statements of a table as text and runs them in a separate step, so
 * that a caller can also take a digest of the same statements without touching the database.
 */
#include "database/schema/statementtriggers.h"

namespace database {

QStringList statementTriggerSql(const QString &table, const StatementTriggers &t)
{
    QStringList out;
    // The name is unquoted, so the server folds it to lower case: tbpDataYear with "totals" is
    // held as tbpdatayear_totals_insert.
    out << (QStringLiteral("CREATE TRIGGER %1_%2_insert AFTER INSERT ON %1 REFERENCING NEW TABLE AS %3 FOR EACH "
                              "STATEMENT EXECUTE FUNCTION %4")
                .arg(table, t.name, t.newRows, t.onInsert));
    out << (QStringLiteral("CREATE TRIGGER %1_%2_delete AFTER DELETE ON %1 REFERENCING OLD TABLE AS %3 FOR EACH "
                              "STATEMENT EXECUTE FUNCTION %4")
                .arg(table, t.name, t.oldRows, t.onDelete));
    if (t.onUpdate.isEmpty())
        return out;
    out << (QStringLiteral("CREATE TRIGGER %1_%2_update AFTER UPDATE ON %1 REFERENCING OLD TABLE AS %3 NEW TABLE AS "
                              "%4 FOR EACH STATEMENT EXECUTE FUNCTION %5")
                .arg(table, t.name, t.oldRows, t.newRows, t.onUpdate));
    return out;
}

void createStatementTriggers(db::Db &db, const QString &table, const StatementTriggers &t)
{
    // A plain CREATE: the functions must exist by now, and a trigger already held under the name
    // makes the statement fail.
    for (const QString &statement : statementTriggerSql(table, t))
        db.execute(statement);
}

} // namespace database
