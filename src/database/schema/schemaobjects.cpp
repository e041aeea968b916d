/*
 * Brings the objects a database's schema holds into line with what the program makes, and reports
 * what differed. Objects are compared as maps from a text key (kind, schema, table, name) to a
 * definition. For the checks, one map comes from running the upgrade steps' table statements into
 * a throwaway reference, the other from the database's own catalogue; PostgreSQL lists its checks
 * as constraints, while SQLite's are parsed out of each CREATE TABLE text. syncSchemaObjects walks
 * the ordered families and repairs, and differingSchemaObjects walks the same families while a
 * guard object keeps them to comparing.
 */
#include "database/schema/schemaobjects.h"

#include "database/schema/migrationlist.h"
#include "database/schema/payinputchanges.h"
#include "database/schema/editedsetwrites.h"
#include "database/schema/rowwriters.h"
#include "database/schema/schemaguards.h"
#include "database/schema/schemamarks.h"
#include "database/schema/textlengthchecks.h"
#include "database/schema/yearlinetotals.h"
#include "platform/db/migrations.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <optional>

namespace database {

namespace {

// The word is the first part of every key schemaObjectKey builds, and schemaObjectOfKey finds the
// kind by comparing with it again. It must hold no space, since the first space ends it. A kind
// added here needs a place in that function's loop too, or its keys are read back as triggers.
QString kindWord(SchemaObjectKind kind)
{
    switch (kind) {
    case SchemaObjectKind::Trigger:
        return QStringLiteral("trigger");
    case SchemaObjectKind::Function:
        return QStringLiteral("function");
    case SchemaObjectKind::Check:
        return QStringLiteral("check");
    case SchemaObjectKind::Rule:
        return QStringLiteral("rule");
    case SchemaObjectKind::Policy:
        return QStringLiteral("policy");
    case SchemaObjectKind::RowSecurity:
        return QStringLiteral("rowsecurity");
    }
    // Reached only by a value outside the named kinds. The switch has no default, so a compiler
    // can warn when a new kind is left out.
    return {};
}

// The catalogue's schema as the keys name it: SQLite's payroll database is "main".
QString schemaOfKey(const QString &schema)
{
    const QString lower = schema.toLower();
    // An empty schema counts as payroll as well, so both backends give the same key text: "Main"
    // and "" become "payroll", "Password" becomes "password".
    return lower == u"main" || lower.isEmpty() ? QStringLiteral("payroll") : lower;
}


// A CREATE TABLE statement read as SQLite reads it: the same text with what its string literals,
// quoted names and comments hold blanked out, so that a keyword, a parenthesis or a comma found in
// it is one of the statement's own.
QString maskedStatement(const QString &statement)
{
    // The copy keeps the length of the original, so a position found in the masked text can be
    // used in the statement itself. Quoted content turns into x between its kept quotes and
    // comments turn into spaces: 'a,b' becomes 'xxx', and its comma no longer splits a column
    // definition.
    QString out = statement;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement.at(i);
        QChar close;
        if (c == u'\'' || c == u'"' || c == u'`')
            close = c;
        else if (c == u'[')
            close = u']';
        if (!close.isNull()) {
            qsizetype j = i + 1;
            while (j < n) {
                if (statement.at(j) == close) {
                    // A doubled quote is one quote of the text.
                    if (close != u']' && j + 1 < n && statement.at(j + 1) == close) {
                        out[j] = u'x';
                        out[j + 1] = u'x';
                        j += 2;
                        continue;
                    }
                    break;
                }
                out[j] = u'x';
                ++j;
            }
            // i rests on the closing quote and the loop then steps past it. Without a closing
            // quote j has reached n, so the rest of the text is blanked and the scan ends.
            i = j;
            continue;
        }
        if (c == u'-' && i + 1 < n && statement.at(i + 1) == u'-') {
            while (i < n && statement.at(i) != u'\n')
                out[i++] = u' ';
            continue;
        }
        if (c == u'/' && i + 1 < n && statement.at(i + 1) == u'*') {
            const qsizetype end = statement.indexOf(QStringLiteral("*/"), i + 2);
            // A block comment that is never closed runs to the end of the text.
            const qsizetype last = end < 0 ? n : end + 2;
            for (; i < last; ++i)
                out[i] = u' ';
            // The inner loop stands one past the comment and the outer loop steps again. Without
            // going back one, the character after the comment would be skipped, and that could be
            // an opening quote.
            --i;
        }
    }
    return out;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// The matching parenthesis of the one at `open` in a masked statement, -1 when there is none.
qsizetype closingOf(const QString &masked, qsizetype open)
{
    // `open` must be the position of an opening parenthesis, which brings the depth to 1; the
    // answer is where it falls back to 0. In (a (b) c) the inner pair goes to 2 and back to 1, so
    // the last character is returned. On unmasked text a parenthesis in a string would be counted
    // too.
    int depth = 0;
    for (qsizetype i = open; i < masked.size(); ++i) {
        if (masked.at(i) == u'(')
            ++depth;
        else if (masked.at(i) == u')' && --depth == 0)
            return i;
    }
    return -1;
}

// A name as written, its quotes taken off.
QString unquotedSqlName(const QString &name)
{
    // Only the outer pair goes: a doubled quote inside the name stays doubled, and text in single
    // quotes is returned as it is.
    if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'`' || name.front() == u'['))
        return name.mid(1, name.size() - 2);
    return name;
}

// The first word of `text` from `at` (a name, quoted or not), and where it ends.
QString firstWord(const QString &text, const QString &masked, qsizetype &at)
{
    while (at < text.size() && text.at(at).isSpace())
        ++at;
    const qsizetype start = at;
    if (at < text.size() && (text.at(at) == u'"' || text.at(at) == u'`' || text.at(at) == u'[')) {
        ++at;
        // Between the quotes the masked text is x throughout, so the first other character is the
        // closing quote, even when the name holds a space or a doubled quote. `at` ends after that
        // quote, where the next call can go on to the following word.
        while (at < text.size() && masked.at(at) == u'x')
            ++at;
        ++at;
    } else {
        while (at < text.size() && isWordChar(text.at(at)))
            ++at;
    }
    return text.mid(start, at - start);
}

// The positions count in the statement that was parsed, and `end` is exclusive, so end - begin is
// the length to cut out. Cutting one span moves the text behind it, which is why spans have to be
// removed from the last to the first.
struct CheckSpan {
    qsizetype begin = 0; // the C of CHECK, or the start of its table constraint
    qsizetype end = 0;   // after its closing parenthesis, or its table constraint
    QString column;      // empty for a check of the table
    QString name;        // CONSTRAINT <name>, when given
    // What stands between the parentheses of CHECK, taken from the unmasked text with runs of
    // white space made single, so that a different line layout alone is no difference.
    QString expression;
};

// The checks of a CREATE TABLE statement, in their order.
QList<CheckSpan> checkSpans(const QString &statement)
{
    const QString masked = maskedStatement(statement);
    QList<CheckSpan> out;
    const qsizetype open = masked.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : closingOf(masked, open);
    // An empty text, or one whose first parenthesis is never closed, gives no checks rather than
    // an error.
    if (close < 0)
        return out;
    // The column definitions and table constraints, split at their commas.
    QList<std::pair<qsizetype, qsizetype>> parts;
    // Only commas at depth 0 part the definitions. The commas in NUMERIC(10, 2) or in CHECK (a IN
    // (0, 1)) lie deeper and stay within their column.
    int depth = 0;
    qsizetype start = open + 1;
    for (qsizetype i = open + 1; i < close; ++i) {
        const QChar c = masked.at(i);
        if (c == u'(')
            ++depth;
        else if (c == u')')
            --depth;
        else if (c == u',' && depth == 0) {
            parts.append({start, i});
            start = i + 1;
        }
    }
    parts.append({start, close});
    static const QSet<QString> tableConstraint{QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                               QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                               QStringLiteral("FOREIGN")};
    for (const auto &[from, to] : parts) {
        qsizetype at = from;
        const QString first = firstWord(statement, masked, at);
        // The first word decides: one of the set's words starts a constraint of the table, and any
        // other word is a column's name. A column named "check" in quotes still counts as a
        // column, since firstWord returns it with its quotes and so it is not in the set.
        const bool ofTable = tableConstraint.contains(first.toUpper());
        QString constraintName;
        if (first.compare(QLatin1String("CONSTRAINT"), Qt::CaseInsensitive) == 0)
            constraintName = unquotedSqlName(firstWord(statement, masked, at));
        // CHECK is looked for in the masked text, in any case, and counts only as a whole word
        // followed by a parenthesis that closes within the same part. CHECKED and PRE_CHECK are
        // passed over, and so is the word inside a string or a comment.
        for (qsizetype i = from; i + 5 <= to; ++i) {
            if (masked.mid(i, 5).compare(QLatin1String("CHECK"), Qt::CaseInsensitive) != 0)
                continue;
            if ((i > 0 && isWordChar(masked.at(i - 1))) || (i + 5 < masked.size() && isWordChar(masked.at(i + 5))))
                continue;
            qsizetype p = i + 5;
            while (p < to && masked.at(p).isSpace())
                ++p;
            if (p >= to || masked.at(p) != u'(')
                continue;
            const qsizetype q = closingOf(masked, p);
            if (q < 0 || q >= to)
                continue;
            CheckSpan span;
            // A check of the table takes its whole part, CONSTRAINT and the name included. A check
            // of a column takes only CHECK (...), so the column's type and its other constraints
            // remain when the span is cut out.
            span.begin = ofTable ? from : i;
            span.end = ofTable ? to : q + 1;
            span.column = ofTable ? QString() : unquotedSqlName(first);
            span.name = ofTable ? constraintName : QString();
            span.expression = statement.mid(p + 1, q - p - 1).simplified();
            out << span;
            // Going on from the closing parenthesis leaves the expression itself unsearched, while
            // a second CHECK of the same column is still found and gets a span of its own.
            i = q;
        }
    }
    return out;
}

// Runs `statements` into the reference of the checks, each on its own: one that cannot run there
// (a table a step made without declaring it) is passed over, and its checks are read from none.
void runIntoReference(db::Db &db, const QStringList &statements)
{
    // Only statements that shape tables bear on the checks. A step's inserts, indexes and triggers
    // are not run, so they cannot fail here or fill the reference with rows.
    static const QRegularExpression tableDdl(QStringLiteral("^\\s*(CREATE\\s+TABLE|ALTER\\s+TABLE|DROP\\s+TABLE)\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    for (const QString &statement : statements) {
        if (!tableDdl.match(statement).hasMatch())
            continue;
        // After an error PostgreSQL refuses further statements until the failed part is rolled
        // back. With a transaction around each statement, one failure is undone alone and the
        // following statements can still run.
        db::Transaction one(db);
        try {
            db.execute(statement);
            one.commit();
        } catch (const db::DbError &) {
            one.rollback();
        }
    }
}

// The statements of a migration's tables for the reference: an SQL step's own, a C++ step's as it
// declares them, the login database's without its schema's name (the reference holds them apart).
QStringList referenceStatements(const db::Migration &m, db::Backend backend)
{
    QString text = m.step ? m.tables : m.sql;
    // A C++ step that declares no tables adds nothing to the reference.
    if (text.isEmpty())
        return {};
    // The mark is taken out before the text is expanded. A table named without a schema then goes
    // where the connection makes such tables: the temporary schema in PostgreSQL, the main one of
    // the memory database in SQLite.
    text.replace(QStringLiteral("{{SCHEMA_PW}}"), QString());
    return db::expandMigration(text, backend);
}

// PostgreSQL: the upgrade steps' tables made in the session's own temporary schema, inside a
// transaction that is rolled back: the checks as the server shows them. The same steps on a server
// of the same version show the same checks: made once per version in a program.
QMap<QString, QString> postgresReference(db::Db &db)
{
    // The lock guards the map alone and is not held while the reference is made. Two threads
    // asking at once may both make it, which costs time but stores the same result.
    static QMutex mutex;
    static QHash<QString, QMap<QString, QString>> byVersion;
    const QString version =
        db.query(QStringLiteral("SELECT current_setting('server_version_num')"), {}, {db::col("Version")}).text(0, 0);
    {
        const QMutexLocker lock(&mutex);
        if (byVersion.contains(version))
            return byVersion.value(version);
    }
    QMap<QString, QString> out;
    db::Transaction tx(db);
    // The session's own temporary tables, if any, are none of the steps'.
    const db::Rowset own = db.query(QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = pg_my_temp_schema()"),
                                    {}, {db::col("Name")});
    // Temporary tables made earlier in this session share the schema the steps are about to use.
    // Their names are noted now so that their checks are not taken for the steps' when the
    // constraints are read.
    QSet<QString> before;
    for (int i = 0; i < own.size(); ++i)
        before.insert(own.text(i, 0));
    // SET LOCAL lasts only as long as the transaction, so the session's own search_path is back
    // after the rollback. Until then a CREATE TABLE without a schema makes a temporary table.
    db.execute(QStringLiteral("SET LOCAL search_path = pg_temp"));
    for (const auto &[schema, migrations] :
         {std::pair{QStringLiteral("password"), passwordMigrations()}, std::pair{QStringLiteral("payroll"), payrollMigrations()}}) {
        // Each list of steps has a transaction of its own that is rolled back before the next
        // begins. Otherwise the password tables would still stand when the payroll checks are
        // read, and would be listed under payroll as well.
        db::Transaction target(db);
        for (const db::Migration &m : migrations)
            runIntoReference(db, referenceStatements(m, db.backend()));
        const db::Rowset checks = db.query(
            QStringLiteral("SELECT c.relname, k.conname, pg_get_constraintdef(k.oid) FROM pg_constraint k JOIN pg_class c "
                           "ON c.oid = k.conrelid WHERE k.contype = 'c' AND c.relnamespace = pg_my_temp_schema()"),
            {}, {db::col("Table"), db::col("Name"), db::col("Definition")});
        for (int i = 0; i < checks.size(); ++i) {
            if (!before.contains(checks.text(i, 0)))
                out.insert(schemaObjectKey(SchemaObjectKind::Check, schema, checks.text(i, 0), checks.text(i, 1)),
                           checks.text(i, 2));
        }
        target.rollback();
    }
    tx.rollback();
    const QMutexLocker lock(&mutex);
    byVersion.insert(version, out);
    return out;
}

// SQLite: the upgrade steps' tables made in a private database in memory: each table's statement.
// The same for every database: made once in a program.
QMap<QString, QString> madeSqliteReferenceTables();
QMap<QString, QString> sqliteReferenceTables()
{
    static QMutex mutex;
    static std::optional<QMap<QString, QString>> made;
    const QMutexLocker lock(&mutex);
    // The lock is held while the tables are made, so a second caller waits and then finds them
    // ready. If making them throws, `made` stays empty and the next call tries again.
    if (!made)
        made = madeSqliteReferenceTables();
    return *made;
}

QMap<QString, QString> madeSqliteReferenceTables()
{
    db::ConnectionSettings settings;
    settings.backend = db::Backend::SQLite;
    settings.dataDir = QStringLiteral(":memory:");
    db::Db reference(settings);
    QMap<QString, QString> out;
    for (const auto &[schema, migrations] :
         {std::pair{QStringLiteral("password"), passwordMigrations()}, std::pair{QStringLiteral("payroll"), payrollMigrations()}}) {
        db::Transaction target(reference);
        for (const db::Migration &m : migrations)
            runIntoReference(reference, referenceStatements(m, db::Backend::SQLite));
        // The ~ makes the underscore stand for itself, where LIKE would take it for any character:
        // SQLite's own sqlite_sequence is left out, while a table named sqlitex would be kept.
        const db::Rowset tables = reference.query(
            QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite~_%' ESCAPE '~'"), {},
            {db::col("Name"), db::col("Statement")});
        for (int i = 0; i < tables.size(); ++i)
            out.insert(schema + u'.' + tables.text(i, 0).toLower(), tables.text(i, 1));
        target.rollback();
    }
    return out;
}

// A statement without its checks, its names unquoted, spaces single and lower case: what tells
// whether two statements differ in more than their checks.
QString tableWithoutChecks(const QString &statement)
{
    // Quotes and spacing go because they do not change the table. CREATE TABLE "T" ( A  INTEGER ,
    // B TEXT ) becomes create table t(a integer,b text), and so equals the same table written
    // without quotes on several lines. The result serves comparison only and is never run.
    const QString text = sqliteStatementWithoutChecks(statement);
    const QString masked = maskedStatement(text);
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A quote of a name goes, a string's stays.
        if ((c == u'"' || c == u'`' || c == u'[' || c == u']') && masked.at(i) == c)
            continue;
        out += c;
    }
    out = out.simplified().toLower();
    static const QRegularExpression spaced(QStringLiteral("\\s*([(),])\\s*"));
    out.replace(spaced, QStringLiteral("\\1"));
    return out;
}

// SQLite: the tables of both databases by "schema.table" (lower case), with their statements.
QMap<QString, QString> sqliteTables(db::Db &db)
{
    QMap<QString, QString> out;
    const db::Rowset tables = db.query(
        overSqliteSchemas(db, QStringLiteral("SELECT '%1', name, sql FROM %1.sqlite_master WHERE type = 'table' AND name "
                                             "NOT LIKE 'sqlite~_%' ESCAPE '~'")),
        {}, {db::col("Schema"), db::col("Name"), db::col("Statement")});
    // schemaOfKey turns SQLite's main into payroll, so these keys meet those of
    // sqliteReferenceTables. The statement itself keeps its case and spacing.
    for (int i = 0; i < tables.size(); ++i)
        out.insert(schemaOfKey(tables.text(i, 0)) + u'.' + tables.text(i, 1).toLower(), tables.text(i, 2));
    return out;
}

// Serves the reference tables and the stored ones alike. As both pass through the same parser and
// the same naming, equal statements give equal keys and definitions.
QMap<QString, QString> checksOfTables(const QMap<QString, QString> &tables)
{
    QMap<QString, QString> out;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        out.insert(sqliteChecksOf(it.key().section(u'.', 0, 0), it.key().section(u'.', 1), it.value()));
    return out;
}

// The counterpart of listedTableChecks, made in the same way on each backend so that the texts can
// be compared directly. In PostgreSQL both sides are printed by pg_get_constraintdef, so a
// server's own rewording of an expression is no difference.
QMap<QString, QString> storedChecks(db::Db &db)
{
    QMap<QString, QString> out;
    if (!db.isPostgres())
        return checksOfTables(sqliteTables(db));
    const db::Rowset checks = db.query(
        QStringLiteral("SELECT n.nspname, c.relname, k.conname, pg_get_constraintdef(k.oid) FROM pg_constraint k "
                       "JOIN pg_class c ON c.oid = k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace "
                       "WHERE k.contype = 'c' AND n.nspname IN ('payroll', 'password')"),
        {}, {db::col("Schema"), db::col("Table"), db::col("Name"), db::col("Definition")});
    for (int i = 0; i < checks.size(); ++i)
        out.insert(schemaObjectKey(SchemaObjectKind::Check, checks.text(i, 0), checks.text(i, 1), checks.text(i, 2)),
                   checks.text(i, 3));
    return out;
}

// The listed checks the database holds otherwise or not at all, and those it holds that the list does
// not make.
QStringList differingChecks(const QMap<QString, QString> &listed, const QMap<QString, QString> &stored)
{
    return differingObjects(listed, stored);
}

// The names come out of the key and are therefore in lower case. `why` has to be a whole sentence
// with its full stop, since the advice follows directly after it.
QString checkRefused(const QString &key, const QString &why)
{
    const SchemaObjectName object = schemaObjectOfKey(key);
    return QStringLiteral("The check %1 of the table %2 cannot be made again: %3 Look at the table's rows or restore the "
                          "database from a backup, then start the program again.")
        .arg(object.name, object.table, why);
}

// `differing` holds keys from either side of the comparison: one missing from `listed` is only
// dropped, and one found there is dropped and added again. A check that cannot be added ends the
// loop with an exception, and the keys after it are not tried.
void makePostgresChecks(db::Db &db, const QStringList &differing, const QMap<QString, QString> &listed)
{
    for (const QString &key : differing) {
        const SchemaObjectName object = schemaObjectOfKey(key);
        const QString table = QStringLiteral("%1.\"%2\"").arg(object.schema, object.table);
        // The key is in lower case but a quoted name in PostgreSQL is matched exactly, so the true
        // spelling is looked up first. A constraint made as "Age_Check" could not be dropped as
        // "age_check".
        if (!listed.contains(key)) {
            // One the list does not make goes, under the name the catalogue holds.
            const db::Rowset named = db.query(
                QStringLiteral("SELECT n.nspname, c.relname, k.conname FROM pg_constraint k JOIN pg_class c ON c.oid = "
                               "k.conrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE k.contype = 'c' AND "
                               "n.nspname = ? AND lower(c.relname) = ? AND lower(k.conname) = ?"),
                {object.schema, object.table, object.name}, {db::col("Schema"), db::col("Table"), db::col("Name")});
            for (int i = 0; i < named.size(); ++i)
                db.execute(QStringLiteral("ALTER TABLE %1.%2 DROP CONSTRAINT %3")
                               .arg(quotedSqlName(named.text(i, 0)), quotedSqlName(named.text(i, 1)), quotedSqlName(named.text(i, 2))));
            continue;
        }
        // IF EXISTS covers both reasons a listed key can differ: the check is there with another
        // definition, or it is missing.
        db.execute(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS \"%2\"").arg(table, object.name));
        // PostgreSQL tests the rows already in the table when a check is added, so this is where
        // rows that break it come to light. The listed definition begins with the word CHECK
        // itself, which is why the statement does not write it.
        try {
            db.execute(QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT \"%2\" %3").arg(table, object.name, listed.value(key)));
        } catch (const db::DbError &e) {
            throw db::DbError(checkRefused(key, QStringLiteral("%1.").arg(QString::fromUtf8(e.what()))).toStdString());
        }
    }
}

// A key serves here only to find its table. However many checks of a table differ, its whole
// statement is replaced once, and the tests of that table all come before its first write.
void makeSqliteChecks(db::Db &db, const QStringList &differing, const QMap<QString, QString> &referenceTables)
{
    const QMap<QString, QString> tables = sqliteTables(db);
    QStringList done;
    for (const QString &key : differing) {
        const SchemaObjectName object = schemaObjectOfKey(key);
        const QString table = object.schema + u'.' + object.table;
        if (done.contains(table))
            continue;
        done << table;
        const QString stored = tables.value(table);
        // A table the steps do not make holds no check of theirs: its statement without the checks.
        const QString made = referenceTables.contains(table) ? referenceTables.value(table) : sqliteStatementWithoutChecks(stored);
        // The rows stay as they lie while the statement describing them is exchanged, so the two
        // may differ in checks alone. An added column or another order of columns ends here. So
        // does a listed check whose table the database lacks, as its stored statement is then
        // empty.
        if (tableWithoutChecks(made) != tableWithoutChecks(stored))
            throw db::DbError(checkRefused(key, QStringLiteral("the table differs from what the upgrade steps make in more "
                                                               "than its checks."))
                                  .toStdString());
        // The way back from schemaOfKey: the keys say payroll where SQLite's own name for that
        // database is main.
        const QString schema = object.schema == u"payroll" ? QStringLiteral("main") : object.schema;
        // The rows the table holds pass each of its checks, or nothing is changed.
        for (const CheckSpan &span : checkSpans(made)) {
            // SQLite does not test existing rows when the text in its catalogue is replaced, so
            // they are counted here. Rows whose condition is null are not counted, just as a CHECK
            // lets null through: under CHECK (a > 0) a null passes and 0 is refused. One arg call
            // fills in all three texts, so a %1 inside the expression stays as written.
            const qint64 refused = db.query(QStringLiteral("SELECT COUNT(*) FROM %1.\"%2\" WHERE NOT (%3)")
                                                .arg(schema, object.table, span.expression),
                                            {}, {db::col("Rows", db::ColumnType::Integer)})
                                       .integer(0, 0);
            if (refused > 0)
                throw db::DbError(checkRefused(key, QStringLiteral("%1 rows of the table do not pass CHECK (%2).")
                                                        .arg(refused)
                                                        .arg(span.expression))
                                      .toStdString());
        }
        // SQLite keeps a table's checks in its statement alone: the statement as the steps made it
        // (the same columns, keys and order: the rows are read as they were), read again by every
        // connection as the schema's version moves on.
        const qint64 version = db.query(QStringLiteral("PRAGMA %1.schema_version").arg(schema), {},
                                        {db::col("Version", db::ColumnType::Integer)})
                                   .integer(0, 0);
        // SQLite refuses to update sqlite_master while this is off, so it is turned on just for
        // the statements that follow and off again after them.
        db.execute(QStringLiteral("PRAGMA writable_schema = ON"));
        // The table's name comes from a key in lower case, so it is matched without regard to
        // case. SQLite table names are unique in that sense, and one row is changed.
        db.execute(QStringLiteral("UPDATE %1.sqlite_master SET sql = ? WHERE type = 'table' AND name = ? COLLATE NOCASE")
                       .arg(schema),
                   {made, object.table});
        db.execute(QStringLiteral("PRAGMA %1.schema_version = %2").arg(schema).arg(version + 1));
        db.execute(QStringLiteral("PRAGMA writable_schema = OFF"));
    }
}

} // namespace

// Lower case throughout, so two spellings of a name lead to one key. A function belongs to no
// table and its `table` is ignored: "function payroll.total(integer)", but "trigger
// payroll.pay.pay_changed" for a trigger of the table pay.
QString schemaObjectKey(SchemaObjectKind kind, const QString &schema, const QString &table, const QString &name)
{
    if (kind == SchemaObjectKind::Function)
        return QStringLiteral("%1 %2.%3").arg(kindWord(kind), schemaOfKey(schema), name.toLower());
    return QStringLiteral("%1 %2.%3.%4").arg(kindWord(kind), schemaOfKey(schema), table.toLower(), name.toLower());
}

// Takes a key of schemaObjectKey apart again, though the names come back in lower case and main
// comes back as payroll. "check payroll.pay.pay_check" gives the kind Check, the schema payroll,
// the table pay and the name pay_check.
SchemaObjectName schemaObjectOfKey(const QString &key)
{
    SchemaObjectName out;
    const QString kind = key.section(u' ', 0, 0);
    // Everything after the first space stays together, since the arguments of a function can hold
    // spaces, as in total(character varying).
    const QString rest = key.section(u' ', 1);
    // Trigger is missing from the loop below because it is the starting value; a word that matches
    // no kind stays a trigger as well.
    out.kind = SchemaObjectKind::Trigger;
    for (const SchemaObjectKind k : {SchemaObjectKind::Function, SchemaObjectKind::Check, SchemaObjectKind::Rule,
                                     SchemaObjectKind::Policy, SchemaObjectKind::RowSecurity})
        if (kind == kindWord(k))
            out.kind = k;
    out.schema = rest.section(u'.', 0, 0);
    // A function's name is all that follows the schema, with its arguments and any dots among
    // them.
    if (out.kind == SchemaObjectKind::Function) {
        out.name = rest.section(u'.', 1);
    } else {
        // The table is exactly the second part, so its name must hold no dot: what follows one
        // would move into the object's name. Dots in the object's own name are kept.
        out.table = rest.section(u'.', 1, 1);
        out.name = rest.section(u'.', 2);
    }
    return out;
}

// The wording for messages. Triggers and checks take the default and are shown by name alone, so
// the same name on two tables reads the same; syncSchemaObjects removes such repeats.
QString schemaObjectShownName(const QString &key)
{
    const SchemaObjectName object = schemaObjectOfKey(key);
    switch (object.kind) {
    case SchemaObjectKind::Function:
        // heldObjects puts parentheses into the key only when a function has arguments. total is
        // therefore shown as total(), and total(integer) stays as it is.
        return object.name.contains(u'(') ? object.name : object.name + QStringLiteral("()");
    case SchemaObjectKind::Rule:
        return QStringLiteral("the rule %1 of %2").arg(object.name, object.table);
    case SchemaObjectKind::Policy:
        return QStringLiteral("the policy %1 of %2").arg(object.name, object.table);
    case SchemaObjectKind::RowSecurity:
        return QStringLiteral("the row security of %1").arg(object.table);
    default:
        return object.name;
    }
}

// Quoting keeps the case a catalogue holds, and a quote within the name is doubled so that it does
// not end it: a"b becomes "a""b".
QString quotedSqlName(const QString &name)
{
    return u'"' + QString(name).replace(u'"', QStringLiteral("\"\"")) + u'"';
}

// Gives 64 hexadecimal digits in lower case. The order of the statements counts. They are joined
// by a line break, so a list of a and b has the same digest as one entry holding both on two
// lines.
QString statementsDigest(const QStringList &statements)
{
    return QString::fromLatin1(QCryptographicHash::hash(statements.join(u'\n').toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Definitions are compared as plain text. With a=1 and b=2 listed, and b=3 and c=4 stored, the
// result is a, b and c: missing, different and not listed. The second loop adds only keys `listed`
// lacks, so no key comes twice.
QStringList differingObjects(const QMap<QString, QString> &listed, const QMap<QString, QString> &stored)
{
    QStringList out;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        if (!stored.contains(it.key()) || stored.value(it.key()) != it.value())
            out << it.key();
    }
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        if (!listed.contains(it.key()))
            out << it.key();
    }
    out.sort();
    return out;
}

// A check without a name gets one from its table and column, numbered when taken: two checks on
// column a of table t become t_a_check and t_a_check1, and an unnamed check of the table becomes
// t_check. The numbers follow the statement's order, so exchanging two unnamed checks of one
// column makes both differ.
QMap<QString, QString> sqliteChecksOf(const QString &schema, const QString &table, const QString &statement)
{
    QMap<QString, QString> out;
    QSet<QString> taken;
    for (const CheckSpan &span : checkSpans(statement)) {
        QString name = span.name;
        if (name.isEmpty()) {
            const QString base = span.column.isEmpty() ? QStringLiteral("%1_check").arg(table)
                                                       : QStringLiteral("%1_%2_check").arg(table, span.column);
            name = base;
            // Names are compared in lower case because the keys are. Two that differ only in case
            // would fall on one key, and the second check would replace the first in the map.
            for (int n = 1; taken.contains(name.toLower()); ++n)
                name = base + QString::number(n);
        }
        taken.insert(name.toLower());
        out.insert(schemaObjectKey(SchemaObjectKind::Check, schema, table, name),
                   QStringLiteral("CHECK (%1)").arg(span.expression));
    }
    return out;
}

// From CREATE TABLE t (a INTEGER CHECK (a > 0), CHECK (a < 9)) the last span goes first, together
// with its comma, and then the column's, which leaves CREATE TABLE t (a INTEGER ). The commas are
// looked for in the masked text, so one inside a string is not taken.
QString sqliteStatementWithoutChecks(const QString &statement)
{
    QString text = statement;
    const QList<CheckSpan> spans = checkSpans(statement);
    // From the last, so that the earlier spans keep their places; a check of the table goes with
    // the comma before it.
    for (auto it = spans.crbegin(); it != spans.crend(); ++it) {
        qsizetype begin = it->begin;
        if (it->column.isEmpty()) {
            const qsizetype comma = maskedStatement(text).lastIndexOf(u',', begin);
            if (comma >= 0)
                begin = comma;
        }
        // The spaces around a column's check stay behind. tableWithoutChecks evens them out before
        // it compares, so they make no difference there.
        text.remove(begin, it->end - begin);
    }
    return text;
}

// The first call builds the reference and later ones get a copy of what was kept, so asking again
// costs little. Tables the steps could not make in the reference contribute no checks.
QMap<QString, QString> listedTableChecks(db::Db &db)
{
    if (db.isPostgres())
        return postgresReference(db);
    return checksOfTables(sqliteReferenceTables());
}

// Compares before it asks for a schema change, so a start at which nothing differs ends here
// without one. Both backends compare the same kind of map, but SQLite needs the reference tables'
// full statements as well, since its repair writes whole statements.
QStringList syncTableChecks(db::Db &db)
{
    const QMap<QString, QString> referenceTables = db.isPostgres() ? QMap<QString, QString>() : sqliteReferenceTables();
    const QMap<QString, QString> listed = db.isPostgres() ? postgresReference(db) : checksOfTables(referenceTables);
    const QStringList differing = differingChecks(listed, storedChecks(db));
    if (differing.isEmpty())
        return {};
    changeSchemaAtStart(db, [&] {
        // Another program may have made them while this one waited.
        const QStringList still = differingChecks(listed, storedChecks(db));
        if (db.isPostgres())
            makePostgresChecks(db, still, listed);
        else
            makeSqliteChecks(db, still, referenceTables);
    });
    // The keys of the first comparison are returned, even if the second one found fewer left to
    // make.
    return differing;
}

// Reads what the catalogue holds besides the checks, without judging it. SQLite has triggers only,
// having no stored functions, rules or policies. Schema, table and name are kept as the catalogue
// spells them, and only the key is in lower case with main turned into payroll.
QList<HeldObject> heldObjects(db::Db &db)
{
    QList<HeldObject> out;
    const auto add = [&](SchemaObjectKind kind, const QString &schema, const QString &table, const QString &name,
                         const QString &arguments, const QString &definition) {
        // PostgreSQL allows several functions of one name with different arguments. With the
        // arguments in the key, total(integer) and total(text) stay two objects instead of one
        // replacing the other in a map.
        const QString keyName = arguments.isEmpty() ? name : QStringLiteral("%1(%2)").arg(name, arguments);
        out.append({schemaObjectKey(kind, schema, table, keyName), kind, schema, table, name, arguments, definition});
    };
    if (!db.isPostgres()) {
        const db::Rowset triggers = db.query(
            overSqliteSchemas(db, QStringLiteral("SELECT '%1', tbl_name, name, sql FROM %1.sqlite_master WHERE type = 'trigger'")),
            {}, {db::col("Schema"), db::col("Table"), db::col("Name"), db::col("Definition")});
        for (int i = 0; i < triggers.size(); ++i)
            add(SchemaObjectKind::Trigger, triggers.text(i, 0), triggers.text(i, 1), triggers.text(i, 2), QString(),
                triggers.text(i, 3));
        return out;
    }
    const QString ours = QStringLiteral("n.nspname IN ('payroll', 'password')");
    // Internal triggers, such as those PostgreSQL makes to enforce foreign keys, are left out:
    // they belong to their constraint.
    const db::Rowset triggers = db.query(
        QStringLiteral("SELECT n.nspname, c.relname, t.tgname, %1 FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
                       "JOIN pg_namespace n ON n.oid = c.relnamespace WHERE NOT t.tgisinternal AND %2")
            .arg(triggerDefinitionSql(QStringLiteral("t")), ours),
        {}, {db::col("Schema"), db::col("Table"), db::col("Name"), db::col("Definition")});
    for (int i = 0; i < triggers.size(); ++i)
        add(SchemaObjectKind::Trigger, triggers.text(i, 0), triggers.text(i, 1), triggers.text(i, 2), QString(), triggers.text(i, 3));
    // The kinds f and p are plain functions and procedures; aggregates and window functions are
    // not read.
    const db::Rowset functions = db.query(
        QStringLiteral("SELECT n.nspname, p.proname, pg_get_function_identity_arguments(p.oid), %1 FROM pg_proc p JOIN "
                       "pg_namespace n ON n.oid = p.pronamespace WHERE %2 AND p.prokind IN ('f', 'p')")
            .arg(functionDefinitionSql(QStringLiteral("p")), ours),
        {}, {db::col("Schema"), db::col("Name"), db::col("Arguments"), db::col("Definition")});
    for (int i = 0; i < functions.size(); ++i)
        add(SchemaObjectKind::Function, functions.text(i, 0), QString(), functions.text(i, 1), functions.text(i, 2),
            functions.text(i, 3));
    // A view's own rule (_RETURN) is the view.
    const db::Rowset rules = db.query(
        QStringLiteral("SELECT n.nspname, c.relname, r.rulename, pg_get_ruledef(r.oid) || CASE WHEN r.ev_enabled = 'O' THEN "
                       "'' ELSE ' (disabled)' END FROM pg_rewrite r JOIN pg_class c ON c.oid = r.ev_class JOIN pg_namespace "
                       "n ON n.oid = c.relnamespace WHERE r.rulename <> '_RETURN' AND %1")
            .arg(ours),
        {}, {db::col("Schema"), db::col("Table"), db::col("Name"), db::col("Definition")});
    // pg_get_ruledef does not tell whether a rule is switched on, so the query adds a suffix for
    // any state but O. A rule that was switched off therefore shows another definition.
    for (int i = 0; i < rules.size(); ++i)
        add(SchemaObjectKind::Rule, rules.text(i, 0), rules.text(i, 1), rules.text(i, 2), QString(), rules.text(i, 3));
    // In SQL, joining null to a text gives null. Without COALESCE a policy that has only one of
    // its two conditions would lose its whole definition.
    const db::Rowset policies = db.query(
        QStringLiteral("SELECT n.nspname, c.relname, p.polname, CAST(p.polcmd AS TEXT) || ' ' || COALESCE(pg_get_expr(p.polqual, "
                       "p.polrelid), '') || ' ' || COALESCE(pg_get_expr(p.polwithcheck, p.polrelid), '') FROM pg_policy p "
                       "JOIN pg_class c ON c.oid = p.polrelid JOIN pg_namespace n ON n.oid = c.relnamespace WHERE %1")
            .arg(ours),
        {}, {db::col("Schema"), db::col("Table"), db::col("Name"), db::col("Definition")});
    for (int i = 0; i < policies.size(); ++i)
        add(SchemaObjectKind::Policy, policies.text(i, 0), policies.text(i, 1), policies.text(i, 2), QString(),
            policies.text(i, 3));
    // Row security is a pair of flags on the table and has no name of its own, so a table gets at
    // most one entry, under the fixed name row_security. Where both flags are set, forced is what
    // is reported.
    const db::Rowset secured = db.query(
        QStringLiteral("SELECT n.nspname, c.relname, CASE WHEN c.relforcerowsecurity THEN 'forced' ELSE 'enabled' END FROM "
                       "pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace WHERE (c.relrowsecurity OR "
                       "c.relforcerowsecurity) AND %1")
            .arg(ours),
        {}, {db::col("Schema"), db::col("Table"), db::col("Definition")});
    for (int i = 0; i < secured.size(); ++i)
        add(SchemaObjectKind::RowSecurity, secured.text(i, 0), secured.text(i, 1), QStringLiteral("row_security"), QString(),
            secured.text(i, 2));
    return out;
}

// Everything held, in one map. The kind's word at the front of each key keeps a check and a
// trigger of the same table and name apart.
QMap<QString, QString> catalogueObjects(db::Db &db)
{
    QMap<QString, QString> out = storedChecks(db);
    for (const HeldObject &object : heldObjects(db))
        out.insert(object.key, object.definition);
    return out;
}

// The keys of all the program makes, gathered from each family. The last family gets this list to
// tell the program's objects from others, so a new family of triggers or functions has to add its
// keys here as well as to schemaFamilies.
QStringList listedSchemaObjects(db::Db &db)
{
    QStringList out = listedPayInputTriggers(db);
    out += listedTextLengthChecks(db);
    out += listedYearLineTotals(db);
    out += listedRowWriterStamps(db);
    out += listedEditedSetWrites(db);
    out += listedTruncateGuards(db);
    out += listedTableChecks(db).keys();
    out.removeDuplicates();
    out.sort();
    return out;
}

namespace {

// The families of the schema's objects, in the order a start makes them: each compares what the
// database holds with what it makes and makes again what differs (nothing while the schema is
// compared only), returning the keys that differed; and what the start says of it.
struct SchemaFamily {
    // The text needs its %1: syncSchemaObjects puts the shown names there, separated by commas.
    QString said; // %1 the names
    // An empty list means that nothing differed, and then no line is written for the family.
    // `listed` holds the keys of every family, not just its own.
    std::function<QStringList(db::Db &, const QStringList &listed)> sync;
};

// The list is built at the first call and shared afterwards. Repairing and comparing both walk it,
// so a family added here takes part in both. Only the last entry makes use of `listed`.
const QList<SchemaFamily> &schemaFamilies()
{
    static const QList<SchemaFamily> families{
        // The checks first: the record of changes makes its own table again with its checks, which
        // would leave a check or a text check of that table made again without a word.
        {QStringLiteral("made again the checks of the tables, as the upgrade steps make them, and removed those they do "
                        "not make (those the database held differed: %1)"),
         [](db::Db &db, const QStringList &) { return syncTableChecks(db); }},
        {QStringLiteral("made again the text length checks, as the list of lengths makes them (those the database held "
                        "differed: %1)"),
         [](db::Db &db, const QStringList &) { return syncTextLengthChecks(db); }},
        {QStringLiteral("made again the triggers of the record of changes, as the run's list of inputs makes them (those "
                        "the database held differed: %1)"),
         [](db::Db &db, const QStringList &) { return syncPayInputTriggers(db); }},
        {QStringLiteral("made again the triggers of the year lines' totals and counted the totals again from the lines "
                        "(those the database held differed: %1)"),
         [](db::Db &db, const QStringList &) { return syncYearLineTotals(db); }},
        {QStringLiteral("made again the triggers that name who last changed a row kept by version (those the database "
                        "held differed: %1)"),
         [](db::Db &db, const QStringList &) { return syncRowWriterStamps(db); }},
        {QStringLiteral("made again the triggers that raise the version of a set of rows a window saves whole at every "
                        "other write of its rows (those the database held differed: %1)"),
         [](db::Db &db, const QStringList &) { return syncEditedSetWrites(db); }},
        {QStringLiteral("made again the triggers that refuse a TRUNCATE of the tables whose deletes are kept (those the "
                        "database held differed: %1)"),
         [](db::Db &db, const QStringList &) { return syncTruncateGuards(db); }},
        // Last, what none of them makes: an object that takes a name of a family's is that family's to
        // make again.
        {QStringLiteral("removed the triggers, functions, rules and policies the database held on the program's tables "
                        "that the program does not make (those the database held differed: %1)"),
         [](db::Db &db, const QStringList &listed) { return removeUnknownObjects(db, listed); }},
    };
    return families;
}

} // namespace

// Returns one line for each family in which something differed, and an empty list when all agreed.
// An exception from a family is not caught: the families after it do not run, and the lines
// gathered so far are lost.
QStringList syncSchemaObjects(db::Db &db)
{
    const auto named = [](const QStringList &keys) {
        QStringList names;
        for (const QString &key : keys)
            names << schemaObjectShownName(key);
        names.removeDuplicates();
        return names.join(QStringLiteral(", "));
    };
    // Taken once before any family runs, so each of them works with the same list while the schema
    // changes underneath.
    const QStringList listed = listedSchemaObjects(db);
    QStringList lines;
    for (const SchemaFamily &family : schemaFamilies()) {
        if (const QStringList made = family.sync(db, listed); !made.isEmpty())
            lines << family.said.arg(named(made));
    }
    return lines;
}

// Calls the same functions as syncSchemaObjects, so the comparison cannot drift away from the
// repair. The keys come in the order of the families, sorted only as far as each family sorts its
// own.
QStringList differingSchemaObjects(db::Db &db)
{
    // Has to be alive before the first sync call and until the last one: it is what keeps the
    // families to comparing, and it ends with this function.
    const SchemaComparedOnly comparedOnly;
    const QStringList listed = listedSchemaObjects(db);
    QStringList keys;
    for (const SchemaFamily &family : schemaFamilies())
        keys += family.sync(db, listed);
    // A key that two families report is given once, at its first place.
    keys.removeDuplicates();
    return keys;
}

} // namespace database
