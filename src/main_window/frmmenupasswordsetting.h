#pragma once

#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;

namespace ui {
class FormHost;
}

// "Password and Settings Menu": the two password locks (the payroll run, and the adjustment and
// manual entry commands), each with its ON/OFF switch, and the change of the menu password.
// Switching a lock on needs nothing; switching it off needs full rights or the menu password. The
// password is kept only as its hash; a new password with blanks around it is refused.
class frmMenuPasswordSetting : public ui::Form {
    Q_OBJECT

public:
    // Registers the window as "frmMenuPasswordSetting", shown modeless over the main window.
    static void registerWith(ui::FormHost &host);

    explicit frmMenuPasswordSetting(QWidget *parent = nullptr);

    void formLoad() override;

private:
    // lockId " ": the payroll-run lock; "1": the menu lock.
    void switchClicked(const QString &lockId);
    void showSwitches();
    void cmdSave_Click();

    QPushButton *m_cmdProcessPayroll;
    QPushButton *m_cmdMenuStatus;
    QLineEdit *m_txtOldPassword;
    QLineEdit *m_txtNewPassword;
    QLineEdit *m_txtConfirmPassword;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
};
