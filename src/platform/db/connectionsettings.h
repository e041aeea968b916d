#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace db {

enum class Backend { SQLite, PostgreSQL };

// Where the data is. Kept in a small settings file of our own (QSettings, in the user's config
// folder) and overridden by the command line. The database password is never part of what is saved:
// it comes from PGPASSWORD, ~/.pgpass (libpq reads it itself) or a prompt, lives only here while the
// program runs, and is never logged or shown.
struct ConnectionSettings {
    Backend backend = Backend::SQLite;
    QString dataDir;  // SQLite: folder of payroll.sqlite and password.sqlite; ":memory:" for a private pair
    QString host;     // PostgreSQL: host name or socket folder
    int port = 5432;
    QString user;
    QString database;
    QString password; // never saved

    // The default: SQLite in the user's data folder.
    static ConnectionSettings defaults();
    // The saved settings, or the default.
    static ConnectionSettings load();
    // Saves everything but the password.
    void save() const;

    // Reads "--data-dir DIR" and "--server postgresql://user@host:port/db" from the program's
    // arguments over `base`. The password comes from PGPASSWORD when set. A malformed option gives an
    // error text and no settings.
    static std::optional<ConnectionSettings> fromArguments(const QStringList &arguments,
                                                           const ConnectionSettings &base, QString *error);
    // "postgresql://user@host:port/db" (a password in the address is refused: it would end up in
    // shell histories and process lists).
    static std::optional<ConnectionSettings> fromServerUrl(const QString &url, QString *error);

    // For windows and logs: "SQLite in /home/x/..." or "PostgreSQL payroll@db1:5432/payroll"; never
    // the password.
    QString describe() const;

    // The folder under which the program writes the files it makes for the user (workbooks, report
    // exports, remittance files when the profile names no folder): the data folder of SQLite databases;
    // the user's data folder for a server or a private in-memory pair.
    QString filesFolder() const;
};

// The session's databases are those of `settings` from now on (set by the login).
void setSessionSettings(const ConnectionSettings &settings);
// The files folder of the session's databases; the user's data folder before a login.
QString sessionFilesFolder();
// A folder as the profile or a window names it ("\" or "/" between its parts), as an absolute path:
// a relative one is taken under `filesFolder`, never under the folder the program was started from.
QString folderUnder(const QString &filesFolder, const QString &folder);
// The same folder as the profile stores it: one that folderUnder finds under `filesFolder` (typed
// relative or whole) relative to it ("Output/SSS", "." for the files folder itself), so that a copy
// of a data folder writes into its own tree; any other folder as it was typed.
QString storedFolderUnder(const QString &filesFolder, const QString &folder);
// Both under the session's files folder.
QString sessionPath(const QString &folder);
QString sessionStoredPath(const QString &folder);

} // namespace db
