/*
 * Brings a database's schema up to the program's numbered list of migrations and records each one
 * applied in that database's version table. The list is read from resources, its tokenised SQL is
 * expanded for one backend and split into statements, and the missing migrations then run in list
 * order, each in a transaction of its own. Every recorded row is first checked against the list by
 * number and checksum, so a newer or altered database stops the run before any step. Lists must be
 * in ascending number order, because the last entry is taken as the highest number known.
 */
#include "platform/db/migrations.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

namespace db {

namespace {

// The result is spliced into SQL text, since a table name cannot be a bound value. The prefix is a
// schema on PostgreSQL and an attached or main database on SQLite.
QString versionTable(const Db &db, Target target)
{
    if (target == Target::Password)
        return QStringLiteral("password.tbcSchemaVersion");
    return db.isPostgres() ? QStringLiteral("payroll.tbcSchemaVersion") : QStringLiteral("main.tbcSchemaVersion");
}

// Used in error texts and report lines, where the Password target is called "login".
QString targetName(Target target)
{
    return target == Target::Password ? QStringLiteral("login") : QStringLiteral("payroll");
}

bool versionTableExists(Db &db, Target target)
{
    // Looked up first: PostgreSQL checks the right to create before it sees that a schema or a table
    // is there already, and the clerks' login role has no such right.
    if (db.isPostgres())
        return !db.query(QStringLiteral("SELECT 1 WHERE to_regclass(?) IS NOT NULL"), {versionTable(db, target)})
                    .isEmpty();
    // SQLite keeps one sqlite_master per attached database, so the lookup must go to the right one
    // and compare the bare table name.
    const QString schema = target == Target::Password ? QStringLiteral("password") : QStringLiteral("main");
    return !db.query(QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE type = 'table' AND name = 'tbcSchemaVersion'")
                         .arg(schema))
                .isEmpty();
}

void ensureVersionTable(Db &db, Target target)
{
    if (versionTableExists(db, target))
        return;
    // Both schemas are made whichever target asks, so the first run for either one prepares the
    // other's schema too.
    if (db.isPostgres()) {
        db.execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS payroll"));
        db.execute(QStringLiteral("CREATE SCHEMA IF NOT EXISTS password"));
    }
    // SQLite has no time stamp type; its CURRENT_TIMESTAMP is stored as text.
    const QString ts = db.isPostgres() ? QStringLiteral("TIMESTAMPTZ") : QStringLiteral("TEXT");
    db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Version INTEGER NOT NULL PRIMARY KEY, "
                              "Name TEXT NOT NULL DEFAULT '', Checksum TEXT NOT NULL DEFAULT '', "
                              "AppliedAt %2 DEFAULT CURRENT_TIMESTAMP, AppliedBy TEXT NOT NULL DEFAULT '')")
                   .arg(versionTable(db, target), ts));
}

QString programVersion()
{
    // The text goes into AppliedBy. An application that set no version is recorded as "Quorvel
    // 0.1".
    const QString version = QCoreApplication::applicationVersion();
    return QStringLiteral("Quorvel %1").arg(version.isEmpty() ? QStringLiteral("0.1") : version);
}

// The applied migration numbers of a database, after checking each against the program's list:
// throws when the database is newer than the program or an applied migration was changed since.
QList<int> checkedAppliedVersions(Db &db, Target target, const QList<Migration> &migrations)
{
    // An empty list gives 0, so a recorded migration 1 already counts as newer than the program.
    const int known = migrations.isEmpty() ? 0 : migrations.last().number;
    const QList<Column> appliedColumns{col(QStringLiteral("Version"), ColumnType::Integer),
                                       col(QStringLiteral("Name")), col(QStringLiteral("Checksum"))};
    const Rowset applied = db.query(
        QStringLiteral("SELECT Version, Name, Checksum FROM %1 ORDER BY Version").arg(versionTable(db, target)), {},
        appliedColumns);
    QList<int> numbers;
    for (int i = 0; i < applied.size(); ++i) {
        const int number = static_cast<int>(applied.integer(i, 0));
        // Tested before the search below, so that with 9 known migrations a recorded 12 is
        // reported as a newer database and not as a changed migration.
        if (number > known)
            throw DbError(QStringLiteral("This database was created by a newer version of the program: its %1 database "
                                         "is at migration %2, this program knows migrations up to %3. Use the newer "
                                         "program.")
                              .arg(targetName(target))
                              .arg(number)
                              .arg(known)
                              .toStdString());
        const auto it = std::find_if(migrations.begin(), migrations.end(),
                                     [number](const Migration &m) { return m.number == number; });
        // A recorded number that is absent from within the list is treated like a changed text: 1,
        // 2, 4 in the program and a recorded 3 end here.
        if (it == migrations.end() || it->checksum() != applied.text(i, 2))
            throw DbError(QStringLiteral("Migration %1 (%2) of the %3 database was changed after it was applied; this "
                                         "program cannot open the database safely.")
                              .arg(number, 4, 10, QLatin1Char('0'))
                              .arg(applied.text(i, 1), targetName(target))
                              .toStdString());
        numbers << number;
    }
    return numbers;
}

} // namespace

// SQL is hashed as written, before tokens are expanded, so both backends record the same checksum.
// Comment lines count as well: rewording one in an applied migration makes databases that have it
// refuse to open. A migration without SQL is hashed by "step:" and its name, so renaming it has
// the same effect.
QString Migration::checksum() const
{
    const QByteArray text = sql.isEmpty() ? (QStringLiteral("step:") + name).toUtf8() : sql.toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex());
}

QList<Migration> migrationsFromResources(const QString &folder)
{
    // "0003_codes.sql" gives number 3 and name "codes". Capitals, hyphens or a three-digit number
    // do not match.
    static const QRegularExpression fileName(QStringLiteral("^(\\d{4})_([a-z0-9_]+)\\.sql$"));
    QList<Migration> result;
    const QDir dir(QStringLiteral(":/") + folder);
    // The numbers are padded to four digits, so sorting by file name is also sorting by number,
    // which the later steps rely on.
    const QStringList entries = dir.entryList(QDir::Files, QDir::Name);
    for (const QString &entry : entries) {
        const auto match = fileName.match(entry);
        // A misnamed file stops the load; skipping it would silently leave a migration out.
        if (!match.hasMatch())
            throw DbError("Migration file with a wrong name: " + entry.toStdString());
        QFile file(dir.filePath(entry));
        if (!file.open(QIODevice::ReadOnly))
            throw DbError("Cannot read the migration " + entry.toStdString());
        Migration m;
        m.number = match.captured(1).toInt();
        m.name = match.captured(2);
        m.sql = QString::fromUtf8(file.readAll());
        // Equal numbers are neighbours after the sort, so comparing with the previous entry finds
        // every duplicate.
        if (!result.isEmpty() && result.last().number == m.number)
            throw DbError("Two migrations numbered " + match.captured(1).toStdString() + " in " + folder.toStdString());
        result << m;
    }
    return result;
}

// The order matters: comment lines go first, so a token or a closing ";" inside them has no
// effect, then tokens are replaced, and only then is the text split.
QStringList expandMigration(const QString &sql, Backend backend)
{
    const bool sqlite = backend == Backend::SQLite;
    QString text;
    const QStringList lines = sql.split(u'\n');
    for (const QString &line : lines) {
        // Only whole-line comments are dropped. One that follows code on the same line stays, and
        // a ";" before it no longer ends the statement.
        if (line.trimmed().startsWith(QStringLiteral("--")))
            continue;
        text += line;
        text += u'\n';
    }
    // SQLite accepts AUTOINCREMENT only on a column declared exactly INTEGER PRIMARY KEY.
    text.replace(QStringLiteral("{{ID}}"), sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                                  : QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"));
    // Has to stay as wide as the {{ID}} column it refers to.
    text.replace(QStringLiteral("{{IDREF}}"), sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT"));
    // A whole number beyond 32 bits (an amount in ten-thousandths of a peso).
    text.replace(QStringLiteral("{{BIGINT}}"), sqlite ? QStringLiteral("INTEGER") : QStringLiteral("BIGINT"));
    text.replace(QStringLiteral("{{DATE}}"), sqlite ? QStringLiteral("TEXT") : QStringLiteral("DATE"));
    text.replace(QStringLiteral("{{TS}}"), sqlite ? QStringLiteral("TEXT") : QStringLiteral("TIMESTAMPTZ"));
    text.replace(QStringLiteral("{{BLOB}}"), sqlite ? QStringLiteral("BLOB") : QStringLiteral("BYTEA"));
    text.replace(QStringLiteral("{{NOW}}"), QStringLiteral("CURRENT_TIMESTAMP"));
    // The replacement carries its own dot, so the token is written directly before a table name.
    text.replace(QStringLiteral("{{SCHEMA_PW}}"), QStringLiteral("password."));
    static const QRegularExpression dateCheck(QStringLiteral("\\{\\{DATECHECK\\((\\w+)\\)\\}\\}"));
    // For a column Hired, {{DATECHECK(Hired)}} becomes on SQLite a CHECK that Hired is NULL or ten
    // characters shaped like 2024-03-05, because dates are plain text there. On PostgreSQL it
    // becomes nothing: the DATE type itself refuses other values.
    text.replace(dateCheck, sqlite ? QStringLiteral("CHECK (\\1 IS NULL OR (LENGTH(\\1) = 10 AND \\1 GLOB "
                                                    "'[0-9][0-9][0-9][0-9]-[0-1][0-9]-[0-3][0-9]'))")
                                   : QString());
    static const QRegularExpression leftover(QStringLiteral("\\{\\{[A-Z_]+"));
    // A misspelt token such as {{DATES}} matches none of the replacements and is caught here,
    // before any statement reaches the database.
    if (leftover.match(text).hasMatch())
        throw DbError("Unknown token in a migration: " + leftover.match(text).captured(0).toStdString());

    QStringList statements;
    QString pending;
    for (const QString &line : text.split(u'\n')) {
        pending += line;
        pending += u'\n';
        // Only a ";" at the end of a line splits. Two statements on one line stay together, and a
        // trigger body must keep its inner semicolons away from line ends or it is cut apart.
        if (line.trimmed().endsWith(u';')) {
            QString statement = pending.trimmed();
            statement.chop(1);
            // A line holding just ";" yields no statement.
            if (!statement.trimmed().isEmpty())
                statements << statement;
            pending.clear();
        }
    }
    // A last statement without a closing ";" is kept.
    if (!pending.trimmed().isEmpty())
        statements << pending.trimmed();
    return statements;
}

int appliedVersion(Db &db, Target target)
{
    if (!versionTableExists(db, target))
        return 0;
    // MAX over an empty table is NULL; COALESCE turns it into 0, the same answer as for a missing
    // table. Checksums are not compared here.
    const Rowset r = db.query(QStringLiteral("SELECT COALESCE(MAX(Version), 0) FROM %1").arg(versionTable(db, target)),
                              {}, {col(QStringLiteral("Version"), ColumnType::Integer)});
    return static_cast<int>(r.integer(0, 0));
}

MigrationReport applyMigrations(Db &db, Target target, const QList<Migration> &migrations)
{
    // Each migration must be able to commit by itself, which an enclosing transaction would
    // prevent.
    if (db.transactionDepth() != 0)
        throw DbError("Migrations must run outside any transaction.");
    MigrationReport report;
    const QString table = versionTable(db, target);

    // An up-to-date database is only read: no lock, no DDL (the clerks' login role may not create).
    if (versionTableExists(db, target)) {
        const QList<int> applied = checkedAppliedVersions(db, target, migrations);
        // Every number is looked up, not just the highest, so a gap is found: with 1 and 3 applied
        // out of 1 to 3, migration 2 still runs.
        if (std::all_of(migrations.begin(), migrations.end(),
                        [&applied](const Migration &m) { return applied.contains(m.number); }))
            return report;
    }

    // Reached only when something is missing, so a read-only connection to an up-to-date database
    // has already returned.
    if (db.readOnly())
        throw DbError("The databases need an upgrade by this program, which cannot be made while another "
                      "program works in the data folder: close the other program, then start this one again.");

    // One program at a time: an advisory lock on the server; SQLite's write transactions are
    // exclusive and each migration re-reads the applied list inside its own.
    if (db.isPostgres())
        db.query(QStringLiteral("SELECT pg_advisory_lock(73110001)"));
    // The advisory lock belongs to the session and outlives transactions, so it is given back by a
    // destructor, on a normal return and on an exception alike.
    struct Unlock {
        Db &db;
        ~Unlock()
        {
            if (db.isPostgres()) {
                // An exception leaving a destructor would end the program, and would hide the
                // migration error that may be on its way.
                try {
                    db.query(QStringLiteral("SELECT pg_advisory_unlock(73110001)"));
                } catch (...) {
                }
            }
        }
    } unlock{db};

    // Done under the lock, so two programs starting together on PostgreSQL do not both create the
    // table.
    ensureVersionTable(db, target);
    // Called for its exceptions only: another program may have migrated the database while this
    // one waited for the lock.
    checkedAppliedVersions(db, target, migrations);
    // What the steps write is the schema's, not a clerk's change of anybody's pay.
    const Db::QuietCommits quiet(db);

    for (const Migration &m : migrations) {
        Transaction tx(db);
        // Asked again inside the transaction, since the lists read earlier may be out of date by
        // now. A migration found here is skipped and left out of the report.
        const Rowset done = db.query(QStringLiteral("SELECT 1 FROM %1 WHERE Version = ?").arg(table), {m.number});
        if (!done.isEmpty()) {
            tx.rollback();
            continue;
        }
        try {
            // A C++ step takes precedence: when one is set, the sql is not run.
            if (m.step) {
                m.step(db);
            } else {
                for (const QString &statement : expandMigration(m.sql, db.backend()))
                    db.execute(statement);
            }
        } catch (const DbError &e) {
            // Leaves before the version row is written and before the commit. Only DbError gets
            // this wording; other exceptions pass through unchanged.
            throw DbError(QStringLiteral("Migration %1 (%2) of the %3 database failed: %4")
                              .arg(m.number, 4, 10, QLatin1Char('0'))
                              .arg(m.name, targetName(target), QString::fromStdString(e.what()))
                              .toStdString());
        }
        // Written in the same transaction as the migration's own changes, so neither can be
        // committed without the other.
        db.execute(QStringLiteral("INSERT INTO %1 (Version, Name, Checksum, AppliedBy) VALUES (?, ?, ?, ?)").arg(table),
                   {m.number, m.name, m.checksum(), programVersion()});
        tx.commit();
        // Added only after the commit, in the form "payroll 0003 codes".
        report.applied << QStringLiteral("%1 %2 %3").arg(targetName(target)).arg(m.number, 4, 10, QLatin1Char('0')).arg(m.name);
    }
    return report;
}

QString startReportText(const MigrationReport &report)
{
    QStringList lines;
    // The steps that made a new database are no change of anything the clerk had.
    if (!report.created && !report.applied.isEmpty()) {
        if (report.applied.size() == 1)
            lines << QStringLiteral("applied the upgrade step %1").arg(report.applied.first());
        else
            lines << QStringLiteral("applied %1 upgrade steps, %2 to %3")
                         .arg(report.applied.size())
                         .arg(report.applied.first(), report.applied.last());
    }
    // These lines are shown for a newly created database too; only the upgrade steps above are
    // held back.
    lines += report.made;
    if (lines.isEmpty())
        return {};
    // The first item gets its dash from the text and the others from the separator, so each line
    // starts with "- ".
    return QStringLiteral("This start changed the databases:\n\n- %1").arg(lines.join(QStringLiteral("\n- ")));
}

} // namespace db
