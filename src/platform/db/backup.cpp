/*
 * Writes a time-stamped copy of the payroll and password data into a folder, with VACUUM INTO on
 * SQLite and the external pg_dump program on PostgreSQL. backUpDatabases() checks the transaction
 * depth and the folder, then passes on to the function for the backend. Both take their paths from
 * targetFile(), and when the copying fails they remove what was written before they throw.
 */
#include "platform/db/backup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace db {

namespace {

QString targetFile(const QDir &dir, const QString &stem, const QDateTime &when, const QString &suffix)
{
    const QString path = dir.absoluteFilePath(stem + QLatin1Char('-') + when.toString(QStringLiteral("yyyyMMdd-HHmmss"))
                                              + suffix);
    // The callers delete their target paths on failure, so a file that was there before has to be
    // refused here, ahead of any writing. A second copy within the same second gets the same name
    // and ends here too.
    if (QFileInfo::exists(path))
        throw DbError(("The backup file " + path + " exists already.").toStdString());
    return path;
}

QStringList backUpSqlite(Db &db, const QDir &dir, const QDateTime &when)
{
    // Both names are checked before the first copy starts and outside the try, so an existing file
    // is never reached by the cleanup.
    const QStringList files{targetFile(dir, QStringLiteral("payroll"), when, QStringLiteral(".sqlite")),
                            targetFile(dir, QStringLiteral("password"), when, QStringLiteral(".sqlite"))};
    try {
        db.execute(QStringLiteral("VACUUM main INTO ?"), {files.at(0)});
        db.execute(QStringLiteral("VACUUM password INTO ?"), {files.at(1)});
    } catch (...) {
        // Both files go even when only the second copy failed, so no half of a pair is left;
        // removing one that was never made does nothing.
        for (const QString &file : files)
            QFile::remove(file);
        throw;
    }
    return files;
}

QStringList backUpPostgres(Db &db, const QDir &dir, const QDateTime &when)
{
    const QString program = pgDumpProgram();
    if (program.isEmpty())
        throw DbError("pg_dump was not found on this computer; the database cannot be backed up from here.");
    const QString file = targetFile(dir, QStringLiteral("payroll"), when, QStringLiteral(".dump"));
    const ConnectionSettings &s = db.settings();
    QProcess dump;
    // setProcessEnvironment() replaces the child's whole environment, so it starts from a copy of
    // this process's own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!s.password.isEmpty())
        environment.insert(QStringLiteral("PGPASSWORD"), s.password);
    dump.setProcessEnvironment(environment);
    dump.setProgram(program);
    // With --no-password pg_dump fails instead of prompting, which matters because the wait below
    // has no time limit.
    dump.setArguments({QStringLiteral("--format=custom"), QStringLiteral("--no-password"),
                       QStringLiteral("--schema=payroll"), QStringLiteral("--schema=password"),
                       QStringLiteral("--file=") + file, QStringLiteral("--host=") + s.host,
                       QStringLiteral("--port=") + QString::number(s.port), QStringLiteral("--username=") + s.user,
                       QStringLiteral("--dbname=") + s.database});
    dump.start();
    const bool finished = dump.waitForStarted() && dump.waitForFinished(-1);
    if (!finished || dump.exitStatus() != QProcess::NormalExit || dump.exitCode() != 0) {
        // A program that never started has written no error output, so errorString() gives the
        // reason then.
        const QString reason = QString::fromLocal8Bit(dump.readAllStandardError()).trimmed();
        QFile::remove(file);
        throw DbError(("pg_dump failed: " + (reason.isEmpty() ? dump.errorString() : reason)).toStdString());
    }
    return {file};
}

} // namespace

QString pgDumpProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("pg_dump"));
}

bool canBackUp(const Db &db)
{
    return db.backend() == Backend::SQLite || !pgDumpProgram().isEmpty();
}

QStringList backUpDatabases(Db &db, const QString &folder, const QDateTime &when)
{
    // SQLite refuses VACUUM inside a transaction, and pg_dump uses its own connection, which would
    // not see uncommitted changes.
    if (db.transactionDepth() > 0)
        throw DbError("A backup cannot be taken inside a transaction.");
    const QFileInfo info(folder);
    if (folder.trimmed().isEmpty() || !info.exists() || !info.isDir() || !info.isWritable())
        throw DbError(("The backup folder " + folder + " is not a folder that can be written to.").toStdString());
    const QDir dir(info.absoluteFilePath());
    return db.isPostgres() ? backUpPostgres(db, dir, when) : backUpSqlite(db, dir, when);
}

} // namespace db
