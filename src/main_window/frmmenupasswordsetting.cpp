/*
 * Switches the two password locks on and off and changes the menu password. The captions ON and
 * OFF mirror the database: formLoad() and each switch read them through lockCaption(), and
 * switchClicked() decides by a fresh read, not by the caption on the button. Switching off passes
 * through authoriseLockOff(), which can open the password gate. cmdSave_Click() is a separate
 * path: it checks the old password, then the new one, and stores the new one only when every check
 * has passed.
 */
#include "main_window/frmmenupasswordsetting.h"

#include "main_window/commands.h"
#include "main_window/forms.h"
#include "main_window/frmmenupassword.h"
#include "main_window/menupassword.h"
#include "platform/db/calls.h"
#include "platform/login/passwordhash.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The two ids go to the saving procedure as they stand. The single blank is a full id here, so it
// must not be trimmed or taken for a missing value.
const QString ProcessPayrollLock = QStringLiteral(" ");
const QString MenuLock = QStringLiteral("1");

QString lockProperty(const QString &lockId)
{
    // An id other than "1" is answered with the payroll property, so a third lock would need a
    // case of its own here.
    return lockId == MenuLock ? QStringLiteral("MenuPasswordStatus") : QStringLiteral("EnableProcessPayrollPassword");
}

// The caption of a lock's switch: "ON" when its row's value, trimmed and read as a number, is 1,
// "OFF" for any other value; nothing (the caption stays) when the row is missing.
std::optional<QString> lockCaption(const QString &lockId)
{
    const std::optional<bool> on = siteSwitch(db::calls(), lockProperty(lockId));
    if (!on)
        return std::nullopt;
    return *on ? QStringLiteral("ON") : QStringLiteral("OFF");
}

QLineEdit *passwordBox(QWidget *parent, const QString &name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

} // namespace

void frmMenuPasswordSetting::registerWith(ui::FormHost &host)
{
    host.registerForm<frmMenuPasswordSetting>(QStringLiteral("frmMenuPasswordSetting"), ui::FormKind::Dialog);
}

frmMenuPasswordSetting::frmMenuPasswordSetting(QWidget *parent)
    : ui::Form(parent),
      m_cmdProcessPayroll(new QPushButton(this)),
      m_cmdMenuStatus(new QPushButton(this)),
      m_txtOldPassword(passwordBox(this, QStringLiteral("txtOldPassword"))),
      m_txtNewPassword(passwordBox(this, QStringLiteral("txtNewPassword"))),
      m_txtConfirmPassword(passwordBox(this, QStringLiteral("txtConfirmPassword"))),
      m_cmdSave(new QPushButton(QStringLiteral("&Save"), this)),
      m_cmdClose(new QPushButton(QStringLiteral("&Close"), this))
{
    setWindowTitle(QStringLiteral("Password and Settings Menu"));
    m_cmdProcessPayroll->setObjectName(QStringLiteral("cmdProcessPayrollPassword"));
    m_cmdMenuStatus->setObjectName(QStringLiteral("cmdMenuPasswordStatus"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // In a QDialog, Enter in a text box presses an auto-default button; with the property off,
    // none of these four is pressed that way.
    for (QPushButton *button : {m_cmdProcessPayroll, m_cmdMenuStatus, m_cmdSave, m_cmdClose})
        button->setAutoDefault(false);
    m_cmdProcessPayroll->setMinimumWidth(60);
    m_cmdMenuStatus->setMinimumWidth(60);

    auto *switches = new QGridLayout;
    switches->addWidget(new QLabel(QStringLiteral("Password on Process Payroll Data"), this), 0, 0);
    switches->addWidget(m_cmdProcessPayroll, 0, 1);
    switches->addWidget(new QLabel(QStringLiteral("Password on View Adjustment and others"), this), 1, 0);
    switches->addWidget(m_cmdMenuStatus, 1, 1);

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Old Password :"), this), 0, 0);
    boxes->addWidget(m_txtOldPassword, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("New Password :"), this), 1, 0);
    boxes->addWidget(m_txtNewPassword, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Confirm New Password"), this), 2, 0);
    boxes->addWidget(m_txtConfirmPassword, 2, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(switches);
    layout->addSpacing(8);
    layout->addLayout(boxes);
    layout->addLayout(buttons);

    connect(m_cmdProcessPayroll, &QPushButton::clicked, this, [this] { switchClicked(ProcessPayrollLock); });
    connect(m_cmdMenuStatus, &QPushButton::clicked, this, [this] { switchClicked(MenuLock); });
    connect(m_cmdSave, &QPushButton::clicked, this, &frmMenuPasswordSetting::cmdSave_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmMenuPasswordSetting::unloadForm);
}

void frmMenuPasswordSetting::formLoad()
{
    // Across the middle of the main window, its top at a third of the main window's height.
    placeOverMainWindow(*this, 3);
    try {
        showSwitches();
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
}

// A caption whose row is missing is left alone, so a button with no row behind it stays blank from
// the start.
void frmMenuPasswordSetting::showSwitches()
{
    if (const auto caption = lockCaption(ProcessPayrollLock))
        m_cmdProcessPayroll->setText(*caption);
    if (const auto caption = lockCaption(MenuLock))
        m_cmdMenuStatus->setText(*caption);
}

void frmMenuPasswordSetting::switchClicked(const QString &lockId)
{
    try {
        // Read again at the click, since the lock may have been switched elsewhere after the
        // caption was painted. If the button says OFF while the row holds 1, before is "ON",
        // turningOff is true, the right is asked for and "0" is saved.
        const std::optional<QString> before = lockCaption(lockId);
        // On -> off needs full rights or the menu password; off -> on needs nothing. A missing row is
        // left to the procedure, which refuses it.
        const bool turningOff = before && *before == u"ON";
        // Without a host there is no gate to ask in, so the lock stays on.
        if (turningOff && !(host() && authoriseLockOff(*host())))
            return;
        db::calls().exec(QStringLiteral("PAYROLL_SAVE_MENUSTATUS"),
                         {lockId, gUserCode, turningOff ? QStringLiteral("0") : QStringLiteral("1")});
        // The captions are read back before the message, whose wording then follows the caption
        // and not the value just sent.
        showSwitches();
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    const QPushButton *clicked = lockId == MenuLock ? m_cmdMenuStatus : m_cmdProcessPayroll;
    ui::ShowMessage(clicked->text() == u"ON" ? QStringLiteral("Password is succesfully turned ON")
                                             : QStringLiteral("Password is succesfully turned OFF"),
                    ui::vbInformation);
}

void frmMenuPasswordSetting::cmdSave_Click()
{
    QString oldPassword = m_txtOldPassword->text();
    QString newPassword = m_txtNewPassword->text();
    QString confirmation = m_txtConfirmPassword->text();
    // The destructor wipes the three local copies on every way out, the early returns and an
    // exception included. The object is declared after the strings, so it is destroyed before them
    // and its pointers are still good.
    struct Wipe {
        QString *texts[3];
        ~Wipe()
        {
            for (QString *text : texts)
                login::wipe(*text);
        }
    } wipe{{&oldPassword, &newPassword, &confirmation}};

    try {
        // With no password set yet, the old password is left empty.
        const MenuPassword old = CheckMenuPassword(oldPassword);
        // When no password is stored, only an empty box counts as right: "abc" typed there is
        // refused as an incorrect old password.
        const bool oldGiven = old == MenuPassword::Right
                              || ((old == MenuPassword::NoRow || old == MenuPassword::NotSet) && oldPassword.isEmpty());
        if (!oldGiven) {
            ui::ShowMessage(QStringLiteral("Incorrect Old Password"), ui::vbCritical);
            return;
        }
        if (newPassword.trimmed().isEmpty()) {
            ui::ShowMessage(QStringLiteral("Please Enter New Password"), ui::vbCritical);
            return;
        }
        // The gate trims what is typed: a password with blanks around it could never be given.
        if (newPassword.trimmed() != newPassword) {
            ui::ShowMessage(QStringLiteral("The new password cannot begin or end with a blank."), ui::vbCritical);
            return;
        }
        // Compared exactly, upper and lower case included.
        if (confirmation != newPassword) {
            ui::ShowMessage(QStringLiteral("New Password do not match"), ui::vbCritical);
            return;
        }
        db::calls().exec(QStringLiteral("SHAREDSP_SAVE_NEWMENUPASSWORD"), {newPassword, QStringLiteral("1"), gUserCode});
    } catch (const std::exception &e) {
        ShowSaveError(e);
        return;
    }
    // Reached only after the save; a refusal or a failed save leaves the boxes filled, so one
    // entry can be corrected without typing all three again.
    m_txtOldPassword->clear();
    m_txtNewPassword->clear();
    m_txtConfirmPassword->clear();
    ui::ShowMessage(QStringLiteral("Password Successfully changed!"), ui::vbInformation);
}
