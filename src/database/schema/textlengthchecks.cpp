#include "database/schema/textlengthchecks.h"

#include "core/textlengths.h"
#include "platform/db/db.h"

#include <QMap>

namespace database {

namespace {

struct TextColumn {
    QString name;
    int length = 0;
};

// The tables of the payroll database and their text columns that have a declared length.
QMap<QString, QList<TextColumn>> heldColumns(db::Db &db)
{
    QMap<QString, QList<TextColumn>> tables;
    const db::Rowset columns =
        db.isPostgres()
            ? db.query(QStringLiteral("SELECT c.table_name, c.column_name FROM information_schema.columns c "
                                      "JOIN information_schema.tables t ON t.table_schema = c.table_schema AND "
                                      "t.table_name = c.table_name AND t.table_type = 'BASE TABLE' "
                                      "WHERE c.table_schema = 'payroll' AND c.data_type = 'text' "
                                      "ORDER BY c.table_name, c.ordinal_position"),
                       {}, {db::col(QStringLiteral("TableName")), db::col(QStringLiteral("ColumnName"))})
            : db.query(QStringLiteral("SELECT m.name, p.name FROM sqlite_master m, pragma_table_info(m.name) p "
                                      "WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite~_%' ESCAPE '~' "
                                      "AND UPPER(p.type) = 'TEXT' ORDER BY m.name, p.cid"),
                       {}, {db::col(QStringLiteral("TableName")), db::col(QStringLiteral("ColumnName"))});
    for (int i = 0; i < columns.size(); ++i) {
        const QString table = columns.text(i, 0);
        const QString column = columns.text(i, 1);
        if (table.compare(QStringLiteral("tbcSchemaVersion"), Qt::CaseInsensitive) == 0)
            continue;
        if (const auto limit = core::textLengthOf(table, column))
            tables[table] << TextColumn{column, limit->length};
    }
    return tables;
}

QString marker(const QString &table, const QString &column)
{
    return QStringLiteral("TEXTLENGTH %1.%2").arg(table, column);
}

void makeSqliteChecks(db::Db &db, const QString &table, const QList<TextColumn> &columns)
{
    QStringList over;
    QStringList changedOver;
    QStringList refusals;
    QStringList changedRefusals;
    QStringList names;
    for (const TextColumn &c : columns) {
        const QString tooLong = QStringLiteral("length(NEW.%1) > %2").arg(c.name).arg(c.length);
        const QString changed = QStringLiteral("(%1 AND NEW.%2 IS NOT OLD.%2)").arg(tooLong, c.name);
        over << tooLong;
        changedOver << changed;
        refusals << QStringLiteral("WHEN %1 THEN RAISE(ABORT, '%2')").arg(tooLong, marker(table, c.name));
        changedRefusals << QStringLiteral("WHEN %1 THEN RAISE(ABORT, '%2')").arg(changed, marker(table, c.name));
        names << c.name;
    }
    db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1_text_insert").arg(table));
    db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1_text_update").arg(table));
    db.execute(QStringLiteral("CREATE TRIGGER %1_text_insert BEFORE INSERT ON %1 WHEN %2 BEGIN SELECT CASE %3 END; END")
                   .arg(table, over.join(QStringLiteral(" OR ")), refusals.join(u' ')));
    db.execute(
        QStringLiteral("CREATE TRIGGER %1_text_update BEFORE UPDATE OF %2 ON %1 WHEN %3 BEGIN SELECT CASE %4 END; END")
            .arg(table, names.join(QStringLiteral(", ")), changedOver.join(QStringLiteral(" OR ")),
                 changedRefusals.join(u' ')));
}

// One function for every table: its arguments are the table, then each column and its length.
const char *const kPostgresRefusal = R"(CREATE OR REPLACE FUNCTION text_length_refusal() RETURNS trigger
LANGUAGE plpgsql AS $body$
DECLARE
    i integer := 1;
    fresh jsonb := to_jsonb(NEW);
    stored jsonb := NULL;
    v text;
BEGIN
    IF TG_OP = 'UPDATE' THEN
        stored := to_jsonb(OLD);
    END IF;
    WHILE i < TG_NARGS LOOP
        v := fresh ->> TG_ARGV[i];
        IF length(v) > TG_ARGV[i + 1]::integer AND (stored IS NULL OR v IS DISTINCT FROM stored ->> TG_ARGV[i]) THEN
            RAISE EXCEPTION 'TEXTLENGTH %.%', TG_ARGV[0], TG_ARGV[i] USING ERRCODE = '22001';
        END IF;
        i := i + 2;
    END LOOP;
    RETURN NEW;
END
$body$)";

void makePostgresChecks(db::Db &db, const QString &table, const QList<TextColumn> &columns)
{
    QStringList over;
    QStringList changedOver;
    QStringList arguments{QStringLiteral("'%1'").arg(table)};
    for (const TextColumn &c : columns) {
        const QString tooLong = QStringLiteral("length(NEW.%1) > %2").arg(c.name).arg(c.length);
        over << tooLong;
        changedOver << QStringLiteral("(%1 AND NEW.%2 IS DISTINCT FROM OLD.%2)").arg(tooLong, c.name);
        arguments << QStringLiteral("'%1'").arg(c.name) << QString::number(c.length);
    }
    db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1_text_insert ON %1").arg(table));
    db.execute(QStringLiteral("DROP TRIGGER IF EXISTS %1_text_update ON %1").arg(table));
    db.execute(QStringLiteral("CREATE TRIGGER %1_text_insert BEFORE INSERT ON %1 FOR EACH ROW WHEN (%2) "
                              "EXECUTE FUNCTION text_length_refusal(%3)")
                   .arg(table, over.join(QStringLiteral(" OR ")), arguments.join(QStringLiteral(", "))));
    db.execute(QStringLiteral("CREATE TRIGGER %1_text_update BEFORE UPDATE ON %1 FOR EACH ROW WHEN (%2) "
                              "EXECUTE FUNCTION text_length_refusal(%3)")
                   .arg(table, changedOver.join(QStringLiteral(" OR ")), arguments.join(QStringLiteral(", "))));
}

void makeChecks(db::Db &db, const QString &table, const QList<TextColumn> &columns)
{
    if (db.isPostgres())
        makePostgresChecks(db, table, columns);
    else
        makeSqliteChecks(db, table, columns);
}

} // namespace

void makeTextLengthChecks(db::Db &db, const QString &table)
{
    const QMap<QString, QList<TextColumn>> tables = heldColumns(db);
    for (auto it = tables.cbegin(); it != tables.cend(); ++it) {
        if (it.key().compare(table, Qt::CaseInsensitive) != 0)
            continue;
        if (db.isPostgres())
            db.execute(QString::fromLatin1(kPostgresRefusal));
        makeChecks(db, it.key(), it.value());
    }
}

db::Migration textLengthChecksMigration(int number)
{
    db::Migration m;
    m.number = number;
    m.name = QStringLiteral("text_length_checks");
    m.step = [](db::Db &db) {
        if (db.isPostgres())
            db.execute(QString::fromLatin1(kPostgresRefusal));
        const QMap<QString, QList<TextColumn>> tables = heldColumns(db);
        for (auto it = tables.cbegin(); it != tables.cend(); ++it)
            makeChecks(db, it.key(), it.value());
    };
    return m;
}

} // namespace database
