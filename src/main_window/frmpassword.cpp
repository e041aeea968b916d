/*
 * Asks for a user name and password and reports whether they belong to a supervisor. Check clears
 * the WithRights property, shows the window modally and reads the property back once it has
 * closed, so that property is the channel for the answer. cmdOK_Click first looks the name up,
 * then authenticates, and closes the window only after a right password. isSupervisor judges the
 * record that the authentication gave.
 */
#include "main_window/frmpassword.h"

#include "main_window/forms.h"
#include "main_window/monencryption.h"
#include "platform/db/db.h"
#include "platform/login/passwordhash.h"
#include "platform/login/userstore.h"
#include "platform/ui/formhost.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "session/formerrors.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>
#include <stdexcept>

namespace {

const QString kPasswordForm = QStringLiteral("frmPassword");
const QString WithRights = QStringLiteral("WithRights");

// The connection of the run (the login's), which the login component works on.
db::Db &loginConnection()
{
    // The pointer form of the cast gives null when the calls object is no db::Db, so the failure
    // can carry a readable message. cmdOK_Click calls this inside its try blocks, which show it.
    auto *connection = dynamic_cast<db::Db *>(&db::calls());
    if (!connection)
        throw std::logic_error("The supervisor check needs the database connection.");
    return *connection;
}

} // namespace

void frmPassword::registerWith(ui::FormHost &host)
{
    host.registerForm<frmPassword>(kPasswordForm, ui::FormKind::Dialog);
}

bool frmPassword::Check(ui::FormHost &host)
{
    // Cleared before the showing, so that a yes from an earlier one cannot be read back below.
    host.properties(kPasswordForm).set(WithRights, false);
    host.showModal(kPasswordForm);
    return host.properties(kPasswordForm).value(WithRights).toBool();
}

bool frmPassword::isSupervisor(const login::UserRecord &user)
{
    // "AS" whatever form the password was held in; "AA" only for a password held as plain text.
    const bool payrollAccount = user.departmentCode == u"30" || user.departmentCode == u"00";
    // Department "30" with "AA" passes only if heldPlain is set; department "10" fails even with
    // "AS".
    return payrollAccount && (user.rightsCode == u"AS" || (user.rightsCode == u"AA" && user.heldPlain));
}

frmPassword::frmPassword(QWidget *parent)
    : ui::Form(parent),
      m_txtUserName(new QLineEdit(this)),
      m_txtPassword(new QLineEdit(this)),
      m_cmdOK(new QPushButton(QStringLiteral("OK"), this)),
      m_cmdClose(new QPushButton(QStringLiteral("Close"), this))
{
    setWindowTitle(QStringLiteral(" User Password"));
    // A fixed border without the control box: "Close" is the way out.
    setWindowBorder({.sizable = false, .controlBox = false, .minButton = false, .maxButton = false});
    m_txtUserName->setObjectName(QStringLiteral("txtUserName"));
    m_txtUserName->setFont(QFont(QStringLiteral("Tahoma"), 8));
    m_txtPassword->setObjectName(QStringLiteral("txtPassword"));
    m_txtPassword->setEchoMode(QLineEdit::Password);
    m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // An auto-default button of a dialog answers Enter by itself. With that off, Enter in the two
    // boxes is left to eventFilter.
    m_cmdOK->setAutoDefault(false);
    m_cmdClose->setAutoDefault(false);
    m_txtUserName->installEventFilter(this);
    m_txtPassword->installEventFilter(this);

    auto *picture = new QLabel(this);
    if (const QPixmap pixmap = ui::GetImageListPicture(QStringLiteral("keyEmployees")); !pixmap.isNull())
        picture->setPixmap(pixmap.scaled(32, 32));
    picture->setAlignment(Qt::AlignTop);

    auto *boxes = new QGridLayout;
    boxes->addWidget(new QLabel(QStringLiteral("Username : "), this), 0, 0);
    boxes->addWidget(m_txtUserName, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Password : "), this), 1, 0);
    boxes->addWidget(m_txtPassword, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdOK);
    buttons->addWidget(m_cmdClose);
    boxes->addLayout(buttons, 2, 0, 1, 2);

    auto *layout = new QHBoxLayout(this);
    layout->addWidget(picture);
    layout->addLayout(boxes);

    connect(m_cmdOK, &QPushButton::clicked, this, &frmPassword::cmdOK_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmPassword::unloadForm);
}

void frmPassword::formLoad()
{
    // Covers a showing that does not come through Check as well; "Close" then leaves the answer at
    // false.
    properties().set(WithRights, false);
    m_txtUserName->clear();
    m_txtPassword->clear();
    // Centred on the main window.
    placeOverMainWindow(*this);
    m_txtUserName->setFocus();
}

bool frmPassword::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Qt::Key_Return is the main key and Qt::Key_Enter the one on the keypad. Returning true
        // below keeps the key from the box.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (watched == m_txtUserName) {
                m_txtPassword->setFocus();
                return true;
            }
            if (watched == m_txtPassword) {
                cmdOK_Click();
                return true;
            }
        }
    }
    return ui::Form::eventFilter(watched, event);
}

void frmPassword::cmdOK_Click()
{
    // Only the name is trimmed: blanks in a password count as typed.
    const QString userName = m_txtUserName->text().trimmed();
    QString password = m_txtPassword->text();

    std::optional<login::UserRecord> user;
    try {
        user = login::UserStore(loginConnection()).user(userName);
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
    // A failed read leaves `user` empty and ends here too, after its own error message. An
    // inactive user gets the same answer as an unknown name.
    if (!user || !user->active) {
        login::wipe(password);
        ui::ShowMessage(QStringLiteral("Username not found!"), ui::vbInformation, QStringLiteral(" Message"));
        m_txtUserName->setFocus();
        return;
    }

    std::optional<login::UserRecord> checked;
    try {
        db::Db &connection = loginConnection();
        // Must be in place before authenticate, which may meet a password still held in the old
        // scrambled form.
        installLegacyScrambler(connection);
        checked = login::UserStore(connection).authenticate(userName, password);
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
    // Wiped before the result is looked at, so that a match, a refusal and a caught error all pass
    // here.
    login::wipe(password);
    if (!checked) {
        ui::ShowMessage(QStringLiteral("Invalid Password!"), ui::vbInformation, QStringLiteral(" Message"));
        m_txtPassword->setFocus();
        return;
    }
    // Set before unloading, because Check reads it as soon as the modal showing ends. A right
    // password without supervisor rights also closes the window, with the answer false.
    properties().set(WithRights, isSupervisor(*checked));
    unloadForm();
}
