#pragma once

#include "platform/ui/form.h"

#include <functional>

class QLineEdit;

namespace ui {
class FormHost;
}

// The menu password gate "Security Password": it stands between a guarded command and its form
// while the site's lock for that command is on. The command dispatcher decides that the lock is on
// and calls passMenuPasswordGate() with the command; the gate shows itself (modeless, the main
// window stays usable), and after the right password it closes and runs the command. Esc closes
// the gate and nothing runs.
//
// Gate codes (property FormCode) and what the dispatcher's command does after the password:
//   "mnuProcessPayroll"              keyProcessPayroll: frmProcessPayroll, Mode 0, layout by
//                                    ProcessOnce, shown modally when not visible
//   "mnuProcessPayrollIndividual"    keyProcessPayrollIndividual: frmProcessPayrollIndividual, modal
//   "mnuViewProcessedDataIndividual" keyViewProcessedIndividual: employee pick, then
//                                    frmViewProcessedData (FormType "") shown modally
//   "mnuManualPayrollData"           keyManualEntryIndividual: employee pick, then frmManualEntry,
//                                    modeless
// The two picks give "You did not choose an employee." (OK, no icon, title "Vantorin Program")
// after a cancelled list.
class FrmMenuPassword : public ui::Form {
    Q_OBJECT

public:
    // Registers the gate as "FrmMenuPassword", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit FrmMenuPassword(QWidget *parent = nullptr);

    void formLoad() override;

    // The gate code of a guarded menu key ("keyProcessPayroll" -> "mnuProcessPayroll"); a text that
    // is no guarded key is returned as it is (it is a gate code already).
    static QString gateCodeOf(const QString &keyOrCode);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void checkPassword();

    QLineEdit *m_txtPassword;
};

// Sets the gate's FormCode to the gate code of `keyOrFormCode` and shows the gate modeless;
// `command` runs once the right menu password is given (a later call replaces a command still
// waiting). Errors of the command are shown as the dispatcher shows them.
void passMenuPasswordGate(ui::FormHost &host, const QString &keyOrFormCode, std::function<void()> command);

// Asks for the menu password in the gate, modally; true when the right password was given.
bool askMenuPassword(ui::FormHost &host);

// Whether the user may switch a password lock off: full rights ("AS"), or the menu password given
// in the gate.
bool authoriseLockOff(ui::FormHost &host);
