/*
 * Decides which database the program opens and where its files go. Settings start from defaults,
 * are read from and written to an INI file, and can be replaced by command line options, where a
 * server address is parsed by fromServerUrl. Separately, the login hands the chosen settings to
 * setSessionSettings, which fixes the session's files folder; sessionPath and sessionStoredPath
 * then convert folder names to and from absolute paths under it. Until that call they work under
 * the user's application data folder.
 */
#include "platform/db/connectionsettings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QUrl>

namespace db {

namespace {

// QSettings cannot be copied; returning it by value works because C++17 builds it directly in the
// caller's variable.
QSettings settingsFile()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Quorvel"), QStringLiteral("Quorvel"));
}

// One value for the whole process, not per thread, and empty until setSessionSettings has run.
QString &sessionFolder()
{
    static QString folder;
    return folder;
}

} // namespace

QString ConnectionSettings::filesFolder() const
{
    // An empty dataDir must not reach QDir, which would read it as the current directory.
    if (backend == Backend::SQLite && !dataDir.trimmed().isEmpty() && dataDir != u":memory:")
        return QDir(dataDir).absolutePath();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void setSessionSettings(const ConnectionSettings &settings)
{
    sessionFolder() = settings.filesFolder();
}

QString sessionFilesFolder()
{
    const QString &folder = sessionFolder();
    return folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : folder;
}

// Backslashes are turned first because outside Windows they are ordinary characters of a name.
// Under "/data", "Output\SSS" gives "/data/Output/SSS"; an absolute folder ignores filesFolder,
// and cleanPath resolves any "..".
QString folderUnder(const QString &filesFolder, const QString &folder)
{
    const QString path = QString(folder).replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(QDir(filesFolder).absoluteFilePath(path));
}

QString storedFolderUnder(const QString &filesFolder, const QString &folder)
{
    const QString base = QDir::cleanPath(QDir(filesFolder).absolutePath());
    const QString whole = folderUnder(base, folder);
    if (whole == base)
        return QStringLiteral(".");
    // The added slash keeps a sibling out: "/data2/x" starts with "/data" but is not under it.
    if (!whole.startsWith(base + QLatin1Char('/')))
        return folder;
    // One more than the base's length skips the slash: with base "/data", "/data/Output" is cut at
    // 6 and leaves "Output".
    return QDir::toNativeSeparators(whole.mid(base.size() + 1));
}

QString sessionPath(const QString &folder)
{
    return folderUnder(sessionFilesFolder(), folder);
}

QString sessionStoredPath(const QString &folder)
{
    return storedFolderUnder(sessionFilesFolder(), folder);
}

ConnectionSettings ConnectionSettings::defaults()
{
    ConnectionSettings s;
    s.backend = Backend::SQLite;
    s.dataDir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return s;
}

ConnectionSettings ConnectionSettings::load()
{
    ConnectionSettings s = defaults();
    QSettings file = settingsFile();
    file.beginGroup(QStringLiteral("database"));
    // Any other value, or no settings file at all, means SQLite. The password is left empty here.
    if (file.value(QStringLiteral("backend")).toString() == u"postgresql") {
        s.backend = Backend::PostgreSQL;
        s.host = file.value(QStringLiteral("host")).toString();
        s.port = file.value(QStringLiteral("port"), 5432).toInt();
        s.user = file.value(QStringLiteral("user")).toString();
        s.database = file.value(QStringLiteral("database")).toString();
    } else {
        const QString dir = file.value(QStringLiteral("dataDir")).toString();
        if (!dir.isEmpty())
            s.dataDir = dir;
    }
    file.endGroup();
    return s;
}

void ConnectionSettings::save() const
{
    QSettings file = settingsFile();
    file.beginGroup(QStringLiteral("database"));
    // Clears the whole group first, so after a change of backend no host or dataDir of the former
    // one stays behind.
    file.remove(QString());
    if (backend == Backend::PostgreSQL) {
        file.setValue(QStringLiteral("backend"), QStringLiteral("postgresql"));
        file.setValue(QStringLiteral("host"), host);
        file.setValue(QStringLiteral("port"), port);
        file.setValue(QStringLiteral("user"), user);
        file.setValue(QStringLiteral("database"), database);
    } else {
        file.setValue(QStringLiteral("backend"), QStringLiteral("sqlite"));
        file.setValue(QStringLiteral("dataDir"), dataDir);
    }
    file.endGroup();
    file.sync();
}

std::optional<ConnectionSettings> ConnectionSettings::fromServerUrl(const QString &url, QString *error)
{
    // postgresql://user@host:port/database; the host may be a socket folder written with %2F.
    static const QRegularExpression form(
        QStringLiteral("^postgres(?:ql)?://(?:([^@/]*)@)?([^@/:]+)(?::(\\d+))?/([^/?#]+)$"));
    const auto match = form.match(url.trimmed());
    if (!match.hasMatch()) {
        if (error)
            *error = QStringLiteral("The server address must read postgresql://user@host:port/database.");
        return std::nullopt;
    }
    // The pattern lets a colon into the user part so that a password gets this message instead of
    // the general one. The test precedes decoding, so a user name may still hold a colon written
    // as %3A.
    if (match.captured(1).contains(u':')) {
        if (error)
            *error = QStringLiteral("Do not put the password in the server address; set PGPASSWORD or answer the prompt.");
        return std::nullopt;
    }
    ConnectionSettings s;
    s.backend = Backend::PostgreSQL;
    // Parts are decoded only after the split, so an encoded slash cannot break the address: host
    // "%2Ftmp" becomes "/tmp".
    s.user = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
    s.host = QUrl::fromPercentEncoding(match.captured(2).toUtf8());
    s.port = match.captured(3).isEmpty() ? 5432 : match.captured(3).toInt();
    s.database = QUrl::fromPercentEncoding(match.captured(4).toUtf8());
    // When the variable is unset this stays empty, and Db then passes no password to the driver.
    s.password = qEnvironmentVariable("PGPASSWORD");
    return s;
}

// Each option replaces the settings whole, so the last one given wins and `base` survives only
// when neither appears. Other arguments are skipped.
std::optional<ConnectionSettings> ConnectionSettings::fromArguments(const QStringList &arguments,
                                                                    const ConnectionSettings &base, QString *error)
{
    ConnectionSettings s = base;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments.at(i);
        // Advances the loop's own index, so the value is not examined again as an option. A
        // following word that starts with "--" counts as a missing value.
        auto nextValue = [&](QString *out) {
            if (i + 1 >= arguments.size() || arguments.at(i + 1).startsWith(u"--")) {
                if (error)
                    *error = a + QStringLiteral(" needs a value.");
                return false;
            }
            *out = arguments.at(++i);
            return true;
        };
        if (a == u"--data-dir") {
            QString dir;
            if (!nextValue(&dir))
                return std::nullopt;
            // Starts from the defaults, not from `base`, so no server fields linger beside the
            // folder.
            s = defaults();
            // Kept whole: the folder stays the same one whatever folder the program is started from.
            s.dataDir = dir == u":memory:" ? dir : QDir(dir).absolutePath();
        } else if (a == u"--server") {
            QString url;
            if (!nextValue(&url))
                return std::nullopt;
            const auto server = fromServerUrl(url, error);
            if (!server)
                return std::nullopt;
            s = *server;
        }
    }
    return s;
}

QString ConnectionSettings::describe() const
{
    if (backend == Backend::PostgreSQL)
        return QStringLiteral("PostgreSQL %1@%2:%3/%4").arg(user, host).arg(port).arg(database);
    return QStringLiteral("SQLite in %1").arg(dataDir);
}

} // namespace db
