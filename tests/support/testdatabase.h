#pragma once

#include "platform/db/db.h"

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <memory>

// A fresh, empty pair of databases (payroll and login) on the backend of this test run
// (PAYROLL_TEST_BACKEND): SQLite in memory (or in a temporary folder when `shared`, so that a
// second connection can reach it), or a new database on the PostgreSQL test server, dropped again
// when the object goes.
class TestDatabase {
public:
    explicit TestDatabase(bool shared = false);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const db::ConnectionSettings &settings() const { return m_settings; }
    // The first connection, installed as db::calls() of the creating thread.
    db::Db &db() { return *m_db; }
    // Another connection to the same databases (shared databases only).
    std::unique_ptr<db::Db> connect() const { return std::make_unique<db::Db>(m_settings); }
    // Applies every migration of both databases (a fresh pair takes a copy of the first pair this
    // program migrated: the same rows and schema, made once).
    void migrate();

    // A new shared pair holding what `source` holds now (a fixture made once, given whole to each
    // test): a copy of the files, or a database made from it on the server. Its connection becomes
    // db::calls() of this thread; `source` stays usable.
    static std::unique_ptr<TestDatabase> copyOf(TestDatabase &source);

    // Whether this run can have a database at all (false: a PostgreSQL run without a server).
    static bool available();

    // The migrated pattern of a whole test run on this run's backend, made once before the database
    // tests (the set-up program tests/support/main/patterns.cpp, run by ctest) and copied by their
    // fresh databases: a database of the server named by PAYROLL_TEST_PG_PATTERN, or the folder
    // PAYROLL_TEST_SQLITE_PATTERN. Made again at each run; dropRunPattern removes the server's.
    static void makeRunPattern();
    static void dropRunPattern();

private:
    struct Empty {};
    explicit TestDatabase(Empty) {}
    void keepAsPattern();
    void createSchemas();
    // A copy of this server database named `name` (its connection is closed for the copy and opens
    // again at its next statement).
    void copyServerDatabase(const QString &name);
    // This SQLite pair as the files payroll.sqlite and password.sqlite in `folder`.
    void writeFiles(const QString &folder);

    db::ConnectionSettings m_settings;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_pgDatabase;
    std::unique_ptr<db::Db> m_db;
};

// The settings of a database handed to a child process of a test (the test program started again)
// through its environment, as <prefix>_BACKEND, _DIR, _HOST, _PORT, _USER and _DATABASE, and read
// back there.
void putSettingsInEnvironment(QProcessEnvironment &env, const QString &prefix, const db::ConnectionSettings &settings);
db::ConnectionSettings settingsFromEnvironment(const QString &prefix);

// At the top of a database test function or of initTestCase.
#define REQUIRE_TEST_DATABASE()                                                                        \
    do {                                                                                               \
        if (!TestDatabase::available())                                                               \
            QSKIP("PAYROLL_TEST_PG is not set: no PostgreSQL server for this run");                    \
    } while (false)
