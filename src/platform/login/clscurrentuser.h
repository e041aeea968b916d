#pragma once

#include "platform/db/connectionsettings.h"
#include "platform/db/migrations.h"

#include <QString>

#include <functional>
#include <memory>

namespace db {
class Db;
}

// The login component. Start-up creates one (gCurrentUser), sets PasswordDeptCode to "30", calls
// ShowMain and, when Connected, reads the user and the logon once:
//
//   gCurrentUser->setPasswordDeptCode("30");
//   gCurrentUser->ShowMain();
//   if (!gCurrentUser->Connected()) ...          // "Program has been cancelled!"
//   gUserCode = gCurrentUser->EmployeeCode();
//
// ShowMain shows the login dialog: user code, password and where the data is (a data folder of
// SQLite files or a PostgreSQL server, remembered between starts). It opens the databases there,
// lets start-up prepare them (migrations), and checks the user against the login database
// (password.tbPasswordMain, Argon2id hashes). When the login database has no user yet the dialog asks
// for the administrator instead. After a login the connection stays open for the run and is
// installed as db::calls() of the user-interface thread.
//
// The database password is not a member: it comes from PGPASSWORD, ~/.pgpass or a prompt, lives
// only inside the open connection, and is never handed to anyone.
class clsCurrentUser {
public:
    // Brings the databases up to date once the user has chosen where the data is, and says what it did
    // (the login shows it: db::startReportText).
    using PrepareDatabases = std::function<db::MigrationReport(db::Db &)>;
    // What the payroll database does for the first administrator (grant him every menu right).
    using FirstAdministratorCreated = std::function<void(db::Db &, const QString &userCode)>;

    clsCurrentUser();
    ~clsCurrentUser();
    clsCurrentUser(const clsCurrentUser &) = delete;
    clsCurrentUser &operator=(const clsCurrentUser &) = delete;

    // ---- wiring by start-up, before ShowMain ----
    void setPrepareDatabases(PrepareDatabases prepare);
    void setFirstAdministratorCreated(FirstAdministratorCreated created);
    // Where the dialog starts: the remembered place (the default), or the command line's.
    void setConnectionSettings(const db::ConnectionSettings &settings);
    const db::ConnectionSettings &connectionSettings() const { return m_settings; }

    // The department code of the suite: set before ShowMain ("30" payroll); after a login, the
    // user's department ("30" or "00" lets him into this program).
    QString PasswordDeptCode() const { return m_PasswordDeptCode; }
    void setPasswordDeptCode(const QString &code) { m_PasswordDeptCode = code; }

    // Shows the login dialog modally; returns when the user has logged in (Enter) or given up (Esc).
    void ShowMain();
    // Whether the last ShowMain ended with a login.
    bool Connected() const { return m_connected; }

    // ---- the user and the logon, valid when Connected ----
    QString EmployeeCode() const { return m_EmployeeCode; } // the user code
    QString EmployeeName() const { return m_EmployeeName; } // "Lastname, Firstname M."
    QString UserRights() const { return m_UserRights; }     // "AS" full rights, "AA" administrator, ...
    // Where the data is: the PostgreSQL host (or socket folder), or the SQLite data folder.
    QString ServerName() const { return m_ServerName; }
    // Who the database sees: the PostgreSQL user name, or for SQLite files the operating-system user
    // running the program.
    QString UserID() const { return m_UserID; }

    // The open connection every statement of the program uses (in place of the original's two
    // connection objects, which were one logon); throws std::logic_error when not Connected.
    db::Db &sqlconnection() const;
    db::Db &ConnectionStr() const { return sqlconnection(); }

private:
    PrepareDatabases m_prepare;
    FirstAdministratorCreated m_firstAdministrator;
    db::ConnectionSettings m_settings;
    std::unique_ptr<db::Db> m_db;
    bool m_connected = false;
    QString m_PasswordDeptCode;
    QString m_EmployeeCode;
    QString m_EmployeeName;
    QString m_UserRights;
    QString m_ServerName;
    QString m_UserID;
};
