#pragma once

#include "platform/db/connectionsettings.h"
#include "platform/login/clscurrentuser.h"
#include "platform/login/userstore.h"

#include <QDialog>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

namespace db {
class Db;
}

namespace login {

// The login dialog of clsCurrentUser::ShowMain. Two pages: the login (user code, password, where the
// data is; "Log in", "Users...", "Cancel") and, while the login database has no user, the first
// administrator (code, names, password twice; "Create", "Back", "Cancel"). Enter presses the page's
// default button, Esc gives up.
class LoginDialog : public QDialog {
    Q_OBJECT

public:
    enum class Page { Login, FirstStart };

    LoginDialog(const db::ConnectionSettings &settings, clsCurrentUser::PrepareDatabases prepare,
                clsCurrentUser::FirstAdministratorCreated firstAdministrator, QWidget *parent = nullptr);
    ~LoginDialog() override;

    // Opens the databases where the fields say the data is, unless they are open there already,
    // and prepares them; shows the first-start page when the login database has no user. False
    // when that fails: the reason is in the dialog (and in a message when `tell`).
    // A SQLite folder another live program works in is not taken silently: the clerk is told which
    // program holds it and may go on read-only (the connection is read-only at once, before the
    // databases are prepared; no first administrator can be entered) or quit (quitting() then
    // tells the caller not to show the dialog).
    bool connectToData(bool tell);
    bool quitting() const { return m_quitting; }
    bool readOnlyWanted() const { return m_readOnlyWanted; }

    Page page() const;

    // ---- after the dialog was accepted ----
    std::unique_ptr<db::Db> takeConnection();
    const UserRecord &user() const { return m_user; }
    // Where the data is, without the password.
    db::ConnectionSettings settings() const;

private:
    bool m_quitting = false;
    bool m_readOnlyWanted = false;

    void logIn();
    void createAdministrator();
    void openUsers();
    void chooseFolder();
    void showPage(Page page);
    void updateLocationFields();
    std::optional<db::ConnectionSettings> settingsFromFields(QString *error) const;
    std::unique_ptr<db::Db> openDatabases(db::ConnectionSettings settings);
    std::optional<UserRecord> checkUser();
    void refuseLogin();

    clsCurrentUser::PrepareDatabases m_prepare;
    clsCurrentUser::FirstAdministratorCreated m_firstAdministrator;
    db::ConnectionSettings m_openSettings;
    std::unique_ptr<db::Db> m_db;
    UserRecord m_user;

    QStackedWidget *m_pages = nullptr;
    // login page
    QLineEdit *m_txtUserCode = nullptr;
    QLineEdit *m_txtPassword = nullptr;
    QRadioButton *m_optDataFolder = nullptr;
    QRadioButton *m_optServer = nullptr;
    QLineEdit *m_txtDataFolder = nullptr;
    QPushButton *m_cmdBrowse = nullptr;
    QLineEdit *m_txtServer = nullptr;
    QLabel *m_lblStatus = nullptr;
    QPushButton *m_cmdLogin = nullptr;
    QPushButton *m_cmdUsers = nullptr;
    // first-start page
    QLineEdit *m_txtAdminCode = nullptr;
    QLineEdit *m_txtLastname = nullptr;
    QLineEdit *m_txtFirstname = nullptr;
    QLineEdit *m_txtMiddlename = nullptr;
    QLineEdit *m_txtNewPassword = nullptr;
    QLineEdit *m_txtConfirmPassword = nullptr;
    QPushButton *m_cmdCreate = nullptr;
};

// "postgresql://user@host:port/database" of a server (the host percent-encoded, so a socket folder
// reads %2Fvar%2Frun%2Fpostgresql); never the password.
QString serverAddress(const db::ConnectionSettings &settings);

} // namespace login
