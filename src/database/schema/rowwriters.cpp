#include "database/schema/rowwriters.h"

#include "database/schema/payinputchanges.h"
#include "database/schema/schemamarks.h"
#include "database/schema/schemaobjects.h"
#include "platform/lookup/memberdefinition.h"

#include <QMap>

namespace database {

namespace {

// The one function the server's triggers run: the columns it stamps are the trigger's arguments.
const QString kFunction = QStringLiteral("row_writer_stamp");

QString triggerName(const VersionedTable &t)
{
    return QStringLiteral("%1_writer_stamp").arg(QLatin1String(t.table));
}

// SQLite cannot change the row a BEFORE trigger sees: the row is stamped again after the update, by
// its row number, by a statement that leaves the version alone (triggers do not run themselves again).
QString sqliteTrigger(const VersionedTable &t)
{
    return QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF RowVersion ON %2 WHEN NEW.RowVersion IS NOT OLD.RowVersion "
                          "AND current_clerk() <> '' BEGIN UPDATE %2 SET %3 = current_clerk(), %4 = CURRENT_TIMESTAMP "
                          "WHERE rowid = NEW.rowid; END")
        .arg(triggerName(t), QLatin1String(t.table), QLatin1String(t.writerColumn), QLatin1String(t.atColumn));
}

// The server stamps the row before it is written, for the rows whose version the update raises.
QStringList rowWriterStatements()
{
    QStringList out;
    out << QStringLiteral("CREATE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql %2 AS $body$ DECLARE clerk TEXT := "
                          "COALESCE(current_setting('quorvel.clerk', true), ''); BEGIN IF clerk = '' THEN RETURN NEW; "
                          "END IF; NEW := jsonb_populate_record(NEW, jsonb_build_object(TG_ARGV[0], clerk, TG_ARGV[1], "
                          "CURRENT_TIMESTAMP)); RETURN NEW; END $body$")
               .arg(kFunction, fixedSearchPath());
    for (const VersionedTable &t : versionedTables())
        out << QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON %2 FOR EACH ROW WHEN (OLD.RowVersion IS DISTINCT FROM "
                              "NEW.RowVersion) EXECUTE FUNCTION %3('%4', '%5')")
                   .arg(triggerName(t), QLatin1String(t.table), kFunction,
                        QString::fromLatin1(t.writerColumn).toLower(), QString::fromLatin1(t.atColumn).toLower());
    return out;
}

QMap<QString, QString> listedStamps(bool sqlite)
{
    QMap<QString, QString> out;
    if (sqlite) {
        for (const VersionedTable &t : versionedTables())
            out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), QLatin1String(t.table), triggerName(t)),
                       sqliteTrigger(t));
        return out;
    }
    const QString digest = statementsDigest(rowWriterStatements());
    out.insert(schemaObjectKey(SchemaObjectKind::Function, QString(), QString(), kFunction), digest);
    for (const VersionedTable &t : versionedTables())
        out.insert(schemaObjectKey(SchemaObjectKind::Trigger, QString(), QLatin1String(t.table), triggerName(t)), digest);
    return out;
}

// Those the database holds: whatever takes a name of theirs or runs their function; the server's
// read back by their marks (schemamarks.h).
QMap<QString, QString> storedStamps(db::Db &db)
{
    return storedFunctionFamily(db, QStringLiteral("%~_writer~_stamp"), kFunction);
}

// Drops whatever the database holds of them and makes them as the list does.
void makeStampsAgain(db::Db &db)
{
    dropStoredTriggers(db, storedStamps(db));
    if (!db.isPostgres()) {
        for (const VersionedTable &t : versionedTables())
            db.execute(sqliteTrigger(t));
        return;
    }
    db.execute(QStringLiteral("DROP FUNCTION IF EXISTS payroll.%1() CASCADE").arg(kFunction));
    const QStringList statements = rowWriterStatements();
    for (const QString &statement : statements)
        db.execute(statement);
    const QString digest = statementsDigest(statements);
    markFunctionMade(db, kFunction + QStringLiteral("()"), digest);
    for (const VersionedTable &t : versionedTables())
        markTriggerMade(db, QLatin1String(t.table), triggerName(t), digest);
}

} // namespace

const QList<VersionedTable> &versionedTables()
{
    static const QList<VersionedTable> tables = [] {
        QList<VersionedTable> list{
        {"tbcMaster", "EncodedBy", "UpdatedAt", "Empnum"},
        {"tbcCompanySetup", "UpdatedBy", "UpdatedAt", "Code"},
        {"tbpEmployeeStore", "UserID", "UpdatedAt", "SequenceNum"},
        {"tbpAttendance_Buffer", "EncodedBy", "EncodedAt", "BufferId"},
        {"tbpOvertime_Buffer", "EncodedBy", "EncodedAt", "BufferId"},
        {"tbpNightDiff_Buffer", "EncodedBy", "EncodedAt", "BufferId"},
        {"tbpWorkpay_Buffer", "EncodedBy", "EncodedAt", "BufferId"},
        {"tbpEmployeeAllowance", "EncodedBy", "EncodedAt", "AllowanceId"},
        {"tbpDataMonth", "EncodedBy", "EncodedAt", "LineId"},
        {"tbpSpecialPayroll", "EncodedBy", "EncodedAt", nullptr},
        {"tbpSpecialProjects", "EncodedBy", "EncodedAt", nullptr},
        {"tbhSalaryDeduction", "EncodedBy", "EncodedAt", "DeductionId"},
        {"tbpBuildPayroll", "UpdatedBy", "UpdatedAt", "Code"},
        {"tbcEditedSet", "UpdatedBy", "UpdatedAt", nullptr},
        };
        // Every code table the look-up lists maintain, by its code.
        static QList<QByteArray> names;
        for (const lookup::MemberDefinition &d : lookup::memberDefinitions()) {
            if (!d.maintainable())
                continue;
            names << d.table.toLatin1();
            list.append({names.constLast().constData(), "UpdatedBy", "UpdatedAt", "Code"});
        }
        return list;
    }();
    return tables;
}

QStringList syncRowWriterStamps(db::Db &db)
{
    return syncObjectsAtStart(db, listedStamps(!db.isPostgres()), [&] { return storedStamps(db); }, [&] { makeStampsAgain(db); });
}

QStringList listedRowWriterStamps(db::Db &db)
{
    return listedStamps(!db.isPostgres()).keys();
}

} // namespace database
