#include "support/testdatabase.h"

#include "database/schema/migrationlist.h"
#include "support/testenv.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace {

QAtomicInt databaseCounter;

// Runs one statement on the server's maintenance database (creating and dropping test databases).
void onServer(const testenv::PgServer &server, const QString &sql)
{
    const QString name = QStringLiteral("testdb-admin-%1").arg(databaseCounter.fetchAndAddRelaxed(1));
    {
        QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        admin.setHostName(server.host);
        admin.setPort(server.port);
        admin.setUserName(server.user);
        admin.setDatabaseName(server.database);
        if (!admin.open())
            throw db::DbError("test server: " + admin.lastError().text().toStdString());
        QSqlQuery q(admin);
        if (!q.exec(sql))
            throw db::DbError("test server: " + q.lastError().text().toStdString() + " [" + sql.toStdString() + "]");
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// The first database a test program migrates is kept as the pattern of the next ones: a database of
// the server made from it (PostgreSQL), or its two files (SQLite). Migrating from the first step again
// for every test function cost more than most of the functions themselves. Only a database nothing
// was applied to yet takes the pattern; one a test brought to an older step migrates as always.
struct MigratedPattern {
    QMutex mutex;
    QString pgDatabase;                  // the server's pattern database
    std::unique_ptr<QTemporaryDir> dir;  // payroll.sqlite and password.sqlite
};

MigratedPattern &pattern()
{
    static MigratedPattern p;
    return p;
}

void dropPgPattern()
{
    MigratedPattern &p = pattern();
    if (p.pgDatabase.isEmpty())
        return;
    try {
        onServer(*testenv::pgServer(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(p.pgDatabase));
    } catch (...) {
    }
    p.pgDatabase.clear();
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
        onServer(*server, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' TEMPLATE template0")
                              .arg(m_pgDatabase));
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
    if (m_db->isPostgres()) {
        m_db->execute(QStringLiteral("CREATE SCHEMA payroll"));
        m_db->execute(QStringLiteral("CREATE SCHEMA password"));
    }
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
    const bool havePattern = m_db->isPostgres() ? !p.pgDatabase.isEmpty() : p.dir != nullptr;
    if (!fresh || !havePattern) {
        database::prepareDatabases(*m_db);
        if (fresh)
            keepAsPattern();
        return;
    }
    // The connection stays the same object (callers hold it): on the server it is opened again by
    // its own rule for a connection the server closed, on SQLite the pattern is copied into it.
    if (m_db->isPostgres()) {
        onServer(*testenv::pgServer(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_pgDatabase));
        onServer(*testenv::pgServer(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(m_pgDatabase, p.pgDatabase));
        m_db->query(QStringLiteral("SELECT 1"));
    } else if (m_settings.dataDir == u":memory:") {
        sqlite3 *handle = sqliteHandleOf(*m_db);
        loadIntoMemory(handle, "main", p.dir->filePath(QStringLiteral("payroll.sqlite")));
        loadIntoMemory(handle, "password", p.dir->filePath(QStringLiteral("password.sqlite")));
    } else {
        sqlite3 *handle = sqliteHandleOf(*m_db);
        copyIntoConnection(handle, "main", p.dir->filePath(QStringLiteral("payroll.sqlite")));
        copyIntoConnection(handle, "password", p.dir->filePath(QStringLiteral("password.sqlite")));
    }
}

void TestDatabase::keepAsPattern()
{
    MigratedPattern &p = pattern();
    if (m_db->isPostgres()) {
        const QString name = QStringLiteral("quorvel_pattern_%1").arg(QCoreApplication::applicationPid());
        // The server copies a database nobody is connected to: this connection is closed by the
        // server and opened again by its own rule at its next statement (callers hold it).
        onServer(*testenv::pgServer(), QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                                      "datname = '%1' AND pid <> pg_backend_pid()")
                                           .arg(m_pgDatabase));
        onServer(*testenv::pgServer(), QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(name, m_pgDatabase));
        m_db->query(QStringLiteral("SELECT 1"));
        p.pgDatabase = name;
        qAddPostRoutine(dropPgPattern);
    } else {
        auto dir = std::make_unique<QTemporaryDir>();
        const QDir folder(dir->path());
        m_db->execute(QStringLiteral("VACUUM main INTO ?"), {folder.filePath(QStringLiteral("payroll.sqlite"))});
        m_db->execute(QStringLiteral("VACUUM password INTO ?"), {folder.filePath(QStringLiteral("password.sqlite"))});
        p.dir = std::move(dir);
    }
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
        onServer(*testenv::pgServer(),
                 QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(copy->m_pgDatabase, source.m_pgDatabase));
        source.m_db = db::openForThisThread(source.m_settings);
    } else {
        copy->m_dir = std::make_unique<QTemporaryDir>();
        copy->m_settings.dataDir = copy->m_dir->path();
        const QDir folder(copy->m_dir->path());
        source.m_db->execute(QStringLiteral("VACUUM main INTO ?"), {folder.filePath(QStringLiteral("payroll.sqlite"))});
        source.m_db->execute(QStringLiteral("VACUUM password INTO ?"), {folder.filePath(QStringLiteral("password.sqlite"))});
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
