#pragma once

#include "platform/db/db.h"

#include <QString>
#include <QStringList>

namespace database {

// PostgreSQL: the three statement-level triggers that keep something from every write of `table`,
// named <table>_<name>_insert, _delete and _update. Each runs the function call given for its kind
// of write; an insert sees its rows as the transition table `newRows`, a delete as `oldRows`, an
// update as both. An empty `onUpdate` makes no update trigger (the caller keeps updates its own way).
struct StatementTriggers {
    QString name;
    QString onInsert; // "function(arguments)"
    QString onDelete;
    QString onUpdate;
    QString oldRows;
    QString newRows;
};
void createStatementTriggers(db::Db &db, const QString &table, const StatementTriggers &triggers);
// The statements that make them.
QStringList statementTriggerSql(const QString &table, const StatementTriggers &triggers);

} // namespace database
