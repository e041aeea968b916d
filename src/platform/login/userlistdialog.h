#pragma once

#include "platform/login/userstore.h"

#include "platform/ui/askingdialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace db {
class Db;
}

namespace login {

// The users of the program, for a full-rights user from the login dialog: add a user with a first
// password, reset a password, set the rights code and the department code, deactivate a user.
// (Which menus a user may open is set later in the rights editor.)
class UserListDialog : public ui::AskingDialog {
    Q_OBJECT

public:
    UserListDialog(db::Db &db, const QString &actingUser, QWidget *parent = nullptr);
    ~UserListDialog() override;

    // Selects the user of the code (the fields show him); false when there is none.
    bool selectUser(const QString &code);
    // Empties the fields for a new user.
    void newUser();
    // Saves the fields: a new user, or the changes of the selected one (and a new password when
    // one is typed). False when refused (a message says why).
    bool save();
    // Whether the fields differ from the selected user (from an empty new user), a typed password
    // included.
    bool hasChanges() const;

protected:
    // Esc and the close box: typed changes are saved, dropped or kept on the user's word.
    bool mayDrop() override;

private:
    void reload(const QString &select);
    void showSelected();
    // Asks whether to save typed changes: true to go on (saved, dropped or nothing typed), false
    // to stay.
    bool settleChanges();
    // Selects the user the fields show again (none for a new user), without showing anything.
    void reselectShown();

    db::Db &m_db;
    UserStore m_store;
    QString m_actingUser;
    QList<UserRecord> m_users;
    bool m_isNew = true;
    QString m_shownCode;  // the user the fields show; empty for a new user
    bool m_quiet = false; // the fields are filled by a reload: nothing to ask

    QTableWidget *m_grdUsers = nullptr;
    QLineEdit *m_txtCode = nullptr;
    QLineEdit *m_txtLastname = nullptr;
    QLineEdit *m_txtFirstname = nullptr;
    QLineEdit *m_txtMiddlename = nullptr;
    QLineEdit *m_txtRights = nullptr;
    QLineEdit *m_txtDepartment = nullptr;
    QCheckBox *m_chkActive = nullptr;
    QLineEdit *m_txtPassword = nullptr;
    QLineEdit *m_txtPasswordAgain = nullptr;
};

} // namespace login
