#include "support/testdatabase.h"

#include "core/dates.h"
#include "database/schema/migrationlist.h"
#include "support/testenv.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <vector>

namespace {

QAtomicInt databaseCounter;

// The connection to the server's maintenance database that creates and drops the test databases:
// one per test program, opened at its first statement and kept (each connection costs the server
// a process of its own). Through the client library itself: any thread may use it, one at a time.
struct ServerSession {
    QMutex mutex;
    PGconn *connection = nullptr;
    ~ServerSession()
    {
        if (connection != nullptr)
            PQfinish(connection);
    }
};

ServerSession &serverSession()
{
    static ServerSession session;
    return session;
}

PGconn *openServerSession(const testenv::PgServer &server)
{
    const QByteArray host = server.host.toUtf8();
    const QByteArray port = QByteArray::number(server.port);
    const QByteArray user = server.user.toUtf8();
    const QByteArray database = server.database.toUtf8();
    const char *const keys[] = {"host", "port", "user", "dbname", nullptr};
    const char *const values[] = {host.constData(), port.constData(), user.constData(), database.constData(), nullptr};
    PGconn *connection = PQconnectdbParams(keys, values, 0);
    if (PQstatus(connection) != CONNECTION_OK) {
        const std::string error = PQerrorMessage(connection);
        PQfinish(connection);
        throw db::DbError("test server: " + error);
    }
    // The server's notices ("does not exist, skipping") are no news here.
    PQsetNoticeProcessor(connection, [](void *, const char *) {}, nullptr);
    return connection;
}

// Runs one statement on the server's maintenance database (creating and dropping test databases),
// with its parameters bound ($1, ...); the first value of its first row, or a null text.
QString onServer(const testenv::PgServer &server, const QString &sql, const QStringList &params = {})
{
    ServerSession &session = serverSession();
    QMutexLocker lock(&session.mutex);
    const QByteArray statement = sql.toUtf8();
    QList<QByteArray> values;
    std::vector<const char *> pointers;
    for (const QString &param : params)
        values.append(param.toUtf8());
    for (const QByteArray &value : values)
        pointers.push_back(value.constData());
    for (int attempt = 0;; ++attempt) {
        if (session.connection == nullptr || PQstatus(session.connection) != CONNECTION_OK) {
            if (session.connection != nullptr)
                PQfinish(session.connection);
            session.connection = nullptr;
            session.connection = openServerSession(server);
        }
        PGresult *result = PQexecParams(session.connection, statement.constData(), static_cast<int>(pointers.size()),
                                        nullptr, pointers.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK) {
            QString value;
            if (PQntuples(result) > 0 && PQnfields(result) > 0 && !PQgetisnull(result, 0, 0))
                value = QString::fromUtf8(PQgetvalue(result, 0, 0));
            PQclear(result);
            return value;
        }
        const std::string error = PQresultErrorMessage(result);
        PQclear(result);
        // A connection the server ended (restarted, or idle too long) is opened again, once.
        if (attempt == 0 && PQstatus(session.connection) != CONNECTION_OK)
            continue;
        throw db::DbError("test server: " + error + " [" + sql.toStdString() + "]");
    }
}

// How the server copies a template: from version 15 on its default writes every page of the copy to
// its log, several times the work of copying the files of a database of a few megabytes at once.
QString copyStrategy(const testenv::PgServer &server)
{
    static const QString strategy = [&server] {
        const int version = onServer(server, QStringLiteral("SHOW server_version_num")).toInt();
        return version >= 150000 ? QStringLiteral(" STRATEGY FILE_COPY") : QString();
    }();
    return strategy;
}

void createDatabase(const testenv::PgServer &server, const QString &name, const QString &pattern)
{
    if (pattern.isEmpty())
        onServer(server, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0%2")
                             .arg(name, copyStrategy(server)));
    else
        onServer(server, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2%3").arg(name, pattern, copyStrategy(server)));
}

// The first database a test program migrates is kept as the pattern of the next ones: a database of
// the server made from it (PostgreSQL), or its two files (SQLite). Migrating from the first step again
// for every test function cost more than most of the functions themselves. Only a database nothing
// was applied to yet takes the pattern; one a test brought to an older step migrates as always.
// A test run made under ctest finds the pattern its set-up made once for all the test programs
// (runPattern()) and migrates nothing itself.
struct MigratedPattern {
    QMutex mutex;
    bool runPatternLooked = false;
    QString pgDatabase;                  // the server's pattern database
    bool pgDatabaseOwned = false;        // made by this program (dropped at its end)
    QString dir;                         // the folder of payroll.sqlite and password.sqlite
    std::unique_ptr<QTemporaryDir> ownDir;
};

MigratedPattern &pattern()
{
    static MigratedPattern p;
    return p;
}

void dropPgPattern()
{
    MigratedPattern &p = pattern();
    if (p.pgDatabase.isEmpty() || !p.pgDatabaseOwned)
        return;
    try {
        onServer(*testenv::pgServer(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(p.pgDatabase));
    } catch (...) {
    }
    p.pgDatabase.clear();
}

// The pattern of the whole test run, named by the environment that ctest gives every database test
// (tests/CMakeLists.txt): PAYROLL_TEST_PG_PATTERN, a database of the server, or
// PAYROLL_TEST_SQLITE_PATTERN, a folder. It holds what migrating gives on the day it was made: used
// on that day only (the first start's rows follow the day).
const char *const kMadeOnFile = "made-on";

QString runPatternName(bool postgres)
{
    return qEnvironmentVariable(postgres ? "PAYROLL_TEST_PG_PATTERN" : "PAYROLL_TEST_SQLITE_PATTERN");
}

void adoptRunPattern(MigratedPattern &p, bool postgres)
{
    const QString name = runPatternName(postgres);
    if (name.isEmpty())
        return;
    const QString today = core::today().toString(Qt::ISODate);
    if (postgres) {
        const QString madeOn = onServer(*testenv::pgServer(),
                                        QStringLiteral("SELECT shobj_description(oid, 'pg_database') FROM pg_database "
                                                       "WHERE datname = $1"),
                                        {name});
        if (madeOn == today)
            p.pgDatabase = name;
    } else {
        QFile madeOn(QDir(name).filePath(QLatin1String(kMadeOnFile)));
        if (madeOn.open(QIODevice::ReadOnly) && QString::fromLatin1(madeOn.readAll()) == today)
            p.dir = name;
    }
}

bool nothingApplied(db::Db &d)
{
    return db::appliedVersion(d, db::Target::Payroll) == 0 && db::appliedVersion(d, db::Target::Password) == 0;
}

sqlite3 *sqliteHandleOf(db::Db &d)
{
    const QSqlDatabase connection = QSqlDatabase::database(d.connectionName(), false);
    const QVariant handle = connection.driver() ? connection.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw db::DbError("test database: no SQLite handle");
    return *static_cast<sqlite3 *const *>(handle.constData());
}

// Loads a database file's bytes into the in-memory schema `name` of the connection.
void loadIntoMemory(sqlite3 *handle, const char *name, const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        throw db::DbError("test database: cannot read " + file.toStdString());
    QByteArray bytes = f.readAll();
    // A copy of a database kept in write-ahead mode says so in its header; in memory it is read as
    // a database of the ordinary journal.
    if (bytes.size() > 19 && bytes.at(18) == 2) {
        bytes[18] = 1;
        bytes[19] = 1;
    }
    auto *copy = static_cast<unsigned char *>(sqlite3_malloc64(static_cast<sqlite3_uint64>(bytes.size())));
    if (copy == nullptr)
        throw db::DbError("test database: out of memory");
    memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
    const int rc = sqlite3_deserialize(handle, name, copy, bytes.size(), bytes.size(),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK)
        throw db::DbError(std::string("test database: cannot load the pattern: ") + sqlite3_errmsg(handle));
}

// Copies a database file into the schema `name` of an open connection, page by page (SQLite's
// backup), so that the connection itself stays as it is.
void copyIntoConnection(sqlite3 *handle, const char *name, const QString &file)
{
    sqlite3 *source = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(source);
        throw db::DbError("test database: cannot open the pattern " + file.toStdString());
    }
    sqlite3_backup *backup = sqlite3_backup_init(handle, name, source, "main");
    if (backup == nullptr) {
        const std::string error = sqlite3_errmsg(handle);
        sqlite3_close(source);
        throw db::DbError("test database: cannot copy the pattern: " + error);
    }
    int rc = SQLITE_OK;
    for (int tries = 0; tries < 500; ++tries) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(10);
    }
    sqlite3_backup_finish(backup);
    sqlite3_close(source);
    if (rc != SQLITE_DONE)
        throw db::DbError(std::string("test database: cannot copy the pattern: ") + sqlite3_errstr(rc));
}

} // namespace

bool TestDatabase::available()
{
    return !testenv::onPostgres() || testenv::pgServer().has_value();
}

TestDatabase::TestDatabase(bool shared)
{
    if (testenv::onPostgres()) {
        const auto server = testenv::pgServer();
        if (!server)
            throw db::DbError("no PostgreSQL test server (PAYROLL_TEST_PG)");
        m_pgDatabase = QStringLiteral("quorvel_test_%1_%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(databaseCounter.fetchAndAddRelaxed(1));
        createDatabase(*server, m_pgDatabase, QString());
        m_settings.backend = db::Backend::PostgreSQL;
        m_settings.host = server->host;
        m_settings.port = server->port;
        m_settings.user = server->user;
        m_settings.database = m_pgDatabase;
    } else if (shared) {
        m_dir = std::make_unique<QTemporaryDir>();
        m_settings.backend = db::Backend::SQLite;
        m_settings.dataDir = m_dir->path();
    } else {
        m_settings.backend = db::Backend::SQLite;
        m_settings.dataDir = QStringLiteral(":memory:");
    }
    m_db = db::openForThisThread(m_settings);
    if (m_db->isPostgres())
        createSchemas();
}

void TestDatabase::createSchemas()
{
    m_db->execute(QStringLiteral("CREATE SCHEMA payroll"));
    m_db->execute(QStringLiteral("CREATE SCHEMA password"));
}

TestDatabase::~TestDatabase()
{
    m_db.reset();
    if (!m_pgDatabase.isEmpty()) {
        try {
            onServer(*testenv::pgServer(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        } catch (...) {
        }
    }
}

void TestDatabase::migrate()
{
    MigratedPattern &p = pattern();
    QMutexLocker lock(&p.mutex);
    const bool fresh = nothingApplied(*m_db);
    if (fresh && !p.runPatternLooked) {
        p.runPatternLooked = true;
        adoptRunPattern(p, m_db->isPostgres());
    }
    const bool havePattern = m_db->isPostgres() ? !p.pgDatabase.isEmpty() : !p.dir.isEmpty();
    if (!fresh || !havePattern) {
        database::prepareDatabases(*m_db);
        if (fresh)
            keepAsPattern();
        return;
    }
    // The connection stays the same object (callers hold it): on the server it is opened again by
    // its own rule for a connection the server closed, on SQLite the pattern is copied into it.
    if (m_db->isPostgres()) {
        const testenv::PgServer server = *testenv::pgServer();
        onServer(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        try {
            createDatabase(server, m_pgDatabase, p.pgDatabase);
        } catch (const db::DbError &) {
            if (p.pgDatabaseOwned)
                throw;
            // The run's pattern is gone (another run of the same tests made it again, or ended):
            // this program migrates its own.
            p.pgDatabase.clear();
            createDatabase(server, m_pgDatabase, QString());
            createSchemas();
            database::prepareDatabases(*m_db);
            keepAsPattern();
            return;
        }
        m_db->query(QStringLiteral("SELECT 1"));
    } else if (m_settings.dataDir == u":memory:") {
        sqlite3 *handle = sqliteHandleOf(*m_db);
        loadIntoMemory(handle, "main", QDir(p.dir).filePath(QStringLiteral("payroll.sqlite")));
        loadIntoMemory(handle, "password", QDir(p.dir).filePath(QStringLiteral("password.sqlite")));
    } else {
        sqlite3 *handle = sqliteHandleOf(*m_db);
        copyIntoConnection(handle, "main", QDir(p.dir).filePath(QStringLiteral("payroll.sqlite")));
        copyIntoConnection(handle, "password", QDir(p.dir).filePath(QStringLiteral("password.sqlite")));
    }
}

void TestDatabase::keepAsPattern()
{
    MigratedPattern &p = pattern();
    if (m_db->isPostgres()) {
        const QString name = QStringLiteral("quorvel_pattern_%1").arg(QCoreApplication::applicationPid());
        copyServerDatabase(name);
        p.pgDatabase = name;
        p.pgDatabaseOwned = true;
        qAddPostRoutine(dropPgPattern);
    } else {
        auto dir = std::make_unique<QTemporaryDir>();
        writeFiles(dir->path());
        p.dir = dir->path();
        p.ownDir = std::move(dir);
    }
}

void TestDatabase::copyServerDatabase(const QString &name)
{
    // The server copies a database nobody is connected to: this connection is closed by the server
    // and opened again by its own rule at its next statement (callers hold it).
    const testenv::PgServer server = *testenv::pgServer();
    onServer(server, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                    "datname = $1 AND pid <> pg_backend_pid()"),
             {m_pgDatabase});
    createDatabase(server, name, m_pgDatabase);
    m_db->query(QStringLiteral("SELECT 1"));
}

void TestDatabase::writeFiles(const QString &folder)
{
    const QDir dir(folder);
    m_db->execute(QStringLiteral("VACUUM main INTO ?"), {dir.filePath(QStringLiteral("payroll.sqlite"))});
    m_db->execute(QStringLiteral("VACUUM password INTO ?"), {dir.filePath(QStringLiteral("password.sqlite"))});
}

void TestDatabase::makeRunPattern()
{
    const bool postgres = testenv::onPostgres();
    const QString name = runPatternName(postgres);
    if (name.isEmpty())
        throw db::DbError(postgres ? "PAYROLL_TEST_PG_PATTERN is not set" : "PAYROLL_TEST_SQLITE_PATTERN is not set");
    const QString today = core::today().toString(Qt::ISODate);
    TestDatabase migrated;
    database::prepareDatabases(migrated.db());
    if (postgres) {
        const testenv::PgServer server = *testenv::pgServer();
        onServer(server, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
        migrated.copyServerDatabase(name);
        onServer(server, QStringLiteral("COMMENT ON DATABASE %1 IS '%2'").arg(name, today));
        return;
    }
    // Made beside the folder and put in its place whole: a test program that reads the folder finds
    // the old pattern or the new one.
    const QDir folder(name);
    const QString parent = QFileInfo(folder.absolutePath()).absolutePath();
    if (!QDir().mkpath(parent))
        throw db::DbError("test pattern: cannot make " + parent.toStdString());
    QTemporaryDir made(parent + QStringLiteral("/pattern-XXXXXX"));
    if (!made.isValid())
        throw db::DbError("test pattern: no temporary folder in " + parent.toStdString());
    migrated.writeFiles(made.path());
    QFile madeOn(QDir(made.path()).filePath(QLatin1String(kMadeOnFile)));
    if (!madeOn.open(QIODevice::WriteOnly) || madeOn.write(today.toLatin1()) != today.size() || !madeOn.flush())
        throw db::DbError("test pattern: cannot write " + madeOn.fileName().toStdString());
    madeOn.close();
    const QString old = made.path() + QStringLiteral("-old");
    if (folder.exists() && !QDir().rename(folder.absolutePath(), old))
        throw db::DbError("test pattern: cannot move " + folder.absolutePath().toStdString());
    if (!QDir().rename(made.path(), folder.absolutePath()))
        throw db::DbError("test pattern: cannot make " + folder.absolutePath().toStdString());
    made.setAutoRemove(false);
    QDir(old).removeRecursively();
}

void TestDatabase::dropRunPattern()
{
    const QString name = runPatternName(true);
    if (!name.isEmpty())
        onServer(*testenv::pgServer(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

std::unique_ptr<TestDatabase> TestDatabase::copyOf(TestDatabase &source)
{
    std::unique_ptr<TestDatabase> copy(new TestDatabase(Empty{}));
    copy->m_settings = source.m_settings;
    if (source.m_db->isPostgres()) {
        copy->m_pgDatabase = QStringLiteral("quorvel_test_%1_%2")
                                 .arg(QCoreApplication::applicationPid())
                                 .arg(databaseCounter.fetchAndAddRelaxed(1));
        copy->m_settings.database = copy->m_pgDatabase;
        // The server copies a database nobody is connected to.
        source.m_db.reset();
        createDatabase(*testenv::pgServer(), copy->m_pgDatabase, source.m_pgDatabase);
        source.m_db = db::openForThisThread(source.m_settings);
    } else {
        copy->m_dir = std::make_unique<QTemporaryDir>();
        copy->m_settings.dataDir = copy->m_dir->path();
        source.writeFiles(copy->m_dir->path());
    }
    copy->m_db = db::openForThisThread(copy->m_settings);
    return copy;
}

void putSettingsInEnvironment(QProcessEnvironment &env, const QString &prefix, const db::ConnectionSettings &settings)
{
    env.insert(prefix + QStringLiteral("_BACKEND"),
               settings.backend == db::Backend::PostgreSQL ? QStringLiteral("pg") : QStringLiteral("sqlite"));
    env.insert(prefix + QStringLiteral("_DIR"), settings.dataDir);
    env.insert(prefix + QStringLiteral("_HOST"), settings.host);
    env.insert(prefix + QStringLiteral("_PORT"), QString::number(settings.port));
    env.insert(prefix + QStringLiteral("_USER"), settings.user);
    env.insert(prefix + QStringLiteral("_DATABASE"), settings.database);
}

db::ConnectionSettings settingsFromEnvironment(const QString &prefix)
{
    const auto value = [&prefix](const char *name) {
        return qEnvironmentVariable(qPrintable(prefix + QLatin1String(name)));
    };
    db::ConnectionSettings settings;
    settings.backend = value("_BACKEND") == u"pg" ? db::Backend::PostgreSQL : db::Backend::SQLite;
    settings.dataDir = value("_DIR");
    settings.host = value("_HOST");
    settings.port = value("_PORT").toInt();
    settings.user = value("_USER");
    settings.database = value("_DATABASE");
    return settings;
}
