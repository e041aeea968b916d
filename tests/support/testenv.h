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

} // namespace testenv
