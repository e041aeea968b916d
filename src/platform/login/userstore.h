#pragma once

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace db {
class Db;
}

namespace login {

// A change of the users refused with a text for the user (a duplicate code, the last full-rights
// user switched off, a password too short). Nothing was changed.
class UserError : public std::runtime_error {
public:
    explicit UserError(const QString &text) : std::runtime_error(text.toStdString()), m_text(text) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

// A user of the program as the login database keeps it (password.tbPasswordMain), without the
// password.
struct UserRecord {
    QString code;           // EmployeeID: upper-case, trimmed
    QString lastname;
    QString firstname;
    QString middlename;
    QString departmentCode; // DepartmentID: "30" payroll, "00" all systems
    QString rightsCode;     // Right_Code1 followed by Right_Code2: "AS" full rights, "AA" administrator
    bool active = true;
    // The account's password was held as plain text in the login database before this program
    // replaced it by its hash (tbPasswordMain.LegacyForm 'P').
    bool heldPlain = false;
    // The record's version as read, what a save of it is held to (0: written whatever it stands at).
    qint64 version = 0;

    // "Lastname, Firstname M." ("Lastname, Firstname" without a middle name).
    QString displayName() const;
    // Whether the rights code gives full rights: it begins with "AS" (letter case ignored).
    bool hasFullRights() const;
};

// Whether the login lets a user of this department code into this program: "30" (payroll) and "00"
// (every system of the suite), as the start-up reads them; any other code ends the program at the
// start, so no user is given one here.
bool departmentLogsIn(const QString &departmentCode);

// The shortest password the login accepts for a new or reset password.
constexpr int MinimumPasswordLength = 8;

// The users of the login database, read and written through one open connection with bound values.
// Passwords are hashed here (Argon2id) and never leave this class in clear.
class UserStore {
public:
    explicit UserStore(db::Db &db);

    bool hasUsers();

    // The active user whose code and password these are. An unknown code, an inactive user and a
    // wrong password give the same empty answer, after the same amount of work. A hash made with
    // older limits is made again; an old plain (or scrambled) password is replaced by a hash.
    std::optional<UserRecord> authenticate(const QString &code, const QString &password);

    // The first user of an empty login database: full rights "AS", department "30". False when a
    // user exists already (another workstation was quicker). Throws UserError for a code, name or
    // password that cannot be used.
    bool createFirstAdministrator(const UserRecord &user, const QString &password);

    // Every user, by code.
    QList<UserRecord> users();
    std::optional<UserRecord> user(const QString &code);

    // A new user with a first password. Throws UserError (duplicate code, missing name, bad rights
    // code, a department code the login does not let in, short password).
    void addUser(const UserRecord &user, const QString &password, const QString &createdBy);
    // Names, rights code, department code and the active switch of an existing user. At least one
    // active full-rights user always remains. A department code is changed only to one the login
    // lets in; a user of another system of the suite keeps his own.
    // `actingUser` names who saves it (the call context's user when empty). Refused (UserError)
    // naming who changed the user and when, where he changed since `user.version` was read.
    void updateUser(const UserRecord &user, const QString &actingUser = QString());
    // A new password for an existing user (the old one is not needed: a full-rights user resets it).
    void resetPassword(const QString &code, const QString &password);

    // Checks a new password: throws UserError when it is too short or the two entries differ.
    static void checkNewPassword(const QString &password, const QString &again);

private:
    void checkRecord(const UserRecord &user) const;
    // Refuses a department code other than `stored` that the login does not let in.
    void checkDepartment(const UserRecord &user, const QString &stored) const;
    void storeHash(const QString &code, const QString &password, const QString &legacyForm = QString());
    int activeFullRightsUsers(const QString &exceptCode);

    db::Db &m_db;
};

} // namespace login
