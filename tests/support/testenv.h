#pragma once

#include <QString>

#include <optional>

namespace testenv {

// The backend a database test runs on: "sqlite" or "pg" (PAYROLL_TEST_BACKEND, default sqlite).
QString backend();
bool onPostgres();

// The private PostgreSQL server that test.sh starts, from PAYROLL_TEST_PG
// ("host=<socket folder> port=<port> user=<user> dbname=<database>").
struct PgServer {
    QString host;
    int port = 5432;
    QString user;
    QString database;
};
std::optional<PgServer> pgServer();

// Points the settings (XDG_CONFIG_HOME) at a temporary folder of this process, removed at its end:
// what a test remembers (where the data is) reaches neither the developer's own settings, when the
// test runs by hand, nor another test run going on at the same time. Call it from initTestCase,
// before anything reads or writes a setting. (Qt's test mode would put every run in the one
// ~/.qttest folder.)
void useOwnSettingsFolder();

} // namespace testenv
