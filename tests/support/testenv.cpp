/*
 * Turns the environment variables of a test run into a backend name and the server's connection
 * fields, read anew at each call, and gives the process its own settings folder.
 */
#include "support/testenv.h"

#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace testenv {

QString backend()
{
    const QString value = qEnvironmentVariable("PAYROLL_TEST_BACKEND");
    return value.isEmpty() ? QStringLiteral("sqlite") : value;
}

bool onPostgres()
{
    return backend() == u"pg";
}

std::optional<PgServer> pgServer()
{
    const QString connection = qEnvironmentVariable("PAYROLL_TEST_PG");
    if (connection.trimmed().isEmpty())
        return std::nullopt;
    PgServer server;
    // Pairs are cut at spaces, so a value cannot hold one. A word without '=' or with an unknown
    // key is passed over; without a port pair, 5432 stays.
    for (const QString &pair : connection.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString key = pair.left(eq);
        const QString value = pair.mid(eq + 1);
        if (key == u"host")
            server.host = value;
        else if (key == u"port")
            server.port = value.toInt();
        else if (key == u"user")
            server.user = value;
        else if (key == u"dbname")
            server.database = value;
    }
    return server;
}

void useOwnSettingsFolder()
{
    // Static, so a second call points at the same folder.
    static std::unique_ptr<QTemporaryDir> folder;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        if (!folder->isValid())
            qFatal("no temporary folder for the settings: %s", qPrintable(folder->errorString()));
    }
    qputenv("XDG_CONFIG_HOME", folder->path().toUtf8());
}

} // namespace testenv
