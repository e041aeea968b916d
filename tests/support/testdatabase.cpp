#include "support/testdatabase.h"

#include "database/schema/migrationlist.h"
#include "support/testenv.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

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
    database::prepareDatabases(*m_db);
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
