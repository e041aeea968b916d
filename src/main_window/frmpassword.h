#pragma once

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

namespace login {
struct UserRecord;
}
namespace ui {
class FormHost;
}

// " User Password": a supervisor authorises an action that the logged-in user may not do alone.
// The user name and password are checked by the login component against the login database (bound
// values, Argon2id hashes; an old plain or scrambled password is accepted once and then replaced
// by its hash). The property `WithRights` is "True" afterwards only when a supervisor gave the
// right password in this showing.
//
//   if (frmPassword::Check(host)) save();
class frmPassword : public ui::Form {
    Q_OBJECT

public:
    // Registers the window as "frmPassword", a dialog.
    static void registerWith(ui::FormHost &host);
    // Shows the window modally and gives its WithRights.
    static bool Check(ui::FormHost &host);

    // A supervisor: a payroll account (department "30", or "00" all systems) with the full rights
    // code "AS", or with "AA" when its password was held as plain text in the login database.
    static bool isSupervisor(const login::UserRecord &user);

    explicit frmPassword(QWidget *parent = nullptr);

    void formLoad() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cmdOK_Click();

    QLineEdit *m_txtUserName;
    QLineEdit *m_txtPassword;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdClose;
};
