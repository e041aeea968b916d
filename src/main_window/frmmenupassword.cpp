/*
 * Holds a guarded command back until the menu password is typed. One static slot keeps the
 * command; passMenuPasswordGate() puts it there and shows the window modeless, while
 * askMenuPassword() puts in a closure that sets a flag and shows the window modally. In both cases
 * checkPassword() takes the command out, unloads the window and runs it, so the slot must be
 * filled before the window is shown.
 */
#include "main_window/frmmenupassword.h"

#include "main_window/menupassword.h"
#include "platform/login/passwordhash.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kMenuPasswordForm = QStringLiteral("FrmMenuPassword");

// The command waiting for the right password (one gate, one command).
std::function<void()> &waitingCommand()
{
    static std::function<void()> command;
    return command;
}

// Runs inside the key event filter, and Qt does not support exceptions leaving an event handler,
// so a std::exception of the command ends here in a message. An empty command is passed over.
void runCommand(const std::function<void()> &command)
{
    if (!command)
        return;
    try {
        command();
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
}

} // namespace

void FrmMenuPassword::registerWith(ui::FormHost &host)
{
    host.registerForm<FrmMenuPassword>(kMenuPasswordForm, ui::FormKind::Dialog);
}

// The pairs are listed one by one because the prefix alone does not give the code:
// keyManualEntryIndividual becomes mnuManualPayrollData.
QString FrmMenuPassword::gateCodeOf(const QString &keyOrCode)
{
    if (keyOrCode == u"keyProcessPayroll")
        return QStringLiteral("mnuProcessPayroll");
    if (keyOrCode == u"keyProcessPayrollIndividual")
        return QStringLiteral("mnuProcessPayrollIndividual");
    if (keyOrCode == u"keyViewProcessedIndividual")
        return QStringLiteral("mnuViewProcessedDataIndividual");
    if (keyOrCode == u"keyManualEntryIndividual")
        return QStringLiteral("mnuManualPayrollData");
    return keyOrCode;
}

FrmMenuPassword::FrmMenuPassword(QWidget *parent) : ui::Form(parent), m_txtPassword(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Security Password"));
    // No control box: Esc is the way out.
    setWindowBorder({.sizable = false, .controlBox = false, .minButton = false, .maxButton = false});
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    QFont font(QStringLiteral("Tahoma"), 12);
    font.setBold(true);
    m_txtPassword->setFont(font);
    m_txtPassword->setMinimumWidth(260);
    // The key presses of the box pass through eventFilter() first, which is how Enter and Esc
    // reach this class.
    m_txtPassword->installEventFilter(this);

    auto *hint = new QLabel(QStringLiteral("Press ESC to Exit"), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_txtPassword);
    layout->addWidget(hint);
}

void FrmMenuPassword::formLoad()
{
    m_txtPassword->clear();
    m_txtPassword->setFocus();
    centreForm();
}

bool FrmMenuPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtPassword && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            checkPassword();
            return true;
        }
        if (key == Qt::Key_Escape) {
            unloadForm();
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void FrmMenuPassword::checkPassword()
{
    QString typed = m_txtPassword->text();
    if (typed.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Blank Password."), ui::vbCritical, QStringLiteral("ERROR"));
        return;
    }
    MenuPassword result = MenuPassword::NoRow;
    try {
        result = CheckMenuPassword(typed.trimmed());
    } catch (const std::exception &e) {
        // The typed text is wiped on this way out as well as after a finished check.
        login::wipe(typed);
        ShowCallError(e);
        return;
    }
    login::wipe(typed);
    // No password stored at all lets nobody through either, and says so (not a silent Enter).
    if (result != MenuPassword::Right) {
        ui::ShowMessage(QStringLiteral("Incorrect password."), ui::vbCritical, QStringLiteral("ERROR"));
        m_txtPassword->clear();
        m_txtPassword->setFocus();
        return;
    }
    // The gate closes before the command starts; the command is taken out first, so that a
    // command that opens the gate again waits afresh.
    const std::function<void()> command = std::exchange(waitingCommand(), nullptr);
    m_txtPassword->clear();
    unloadForm();
    runCommand(command);
}

void passMenuPasswordGate(ui::FormHost &host, const QString &keyOrFormCode, std::function<void()> command)
{
    host.properties(kMenuPasswordForm).set(QStringLiteral("FormCode"), FrmMenuPassword::gateCodeOf(keyOrFormCode));
    // Set before the gate is shown; a right password typed in a gate already open then runs this
    // command and not the earlier one.
    waitingCommand() = std::move(command);
    host.show(kMenuPasswordForm);
}

bool askMenuPassword(ui::FormHost &host)
{
    bool given = false;
    // A gate still open for a guarded command gives way to this question.
    host.unload(kMenuPasswordForm);
    host.properties(kMenuPasswordForm).set(QStringLiteral("FormCode"), QString());
    // The closure refers to a local variable; it stays valid because the slot is emptied before
    // this function returns. After Esc it is still waiting there, with given left false.
    waitingCommand() = [&given] { given = true; };
    host.showModal(kMenuPasswordForm);
    waitingCommand() = nullptr;
    return given;
}

bool authoriseLockOff(ui::FormHost &host)
{
    // With full rights the gate does not open at all.
    return gHasASRights || askMenuPassword(host);
}
