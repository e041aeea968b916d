/*
 * Shows a login page and a first-start page in one modal dialog and ends with an open connection
 * and a known user. The way in is connectToData: it reads the location fields, opens and prepares
 * the databases unless that place is open already, and turns to the first-start page when no user
 * exists. logIn and openUsers call it before checkUser; createAdministrator works on the
 * connection it left in m_db. After acceptance the caller fetches the connection, the settings and
 * the user.
 */
#include "platform/login/logindialog.h"

#include "core/formats.h"
#include "platform/db/db.h"
#include "platform/login/passwordhash.h"
#include "platform/login/userlistdialog.h"
#include "platform/ui/messages.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include "platform/login/loginwidgets.h"
#include "platform/ui/textboxes.h"
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace login {

namespace {

// Compares only what picks the place. The password is left out, since m_openSettings has had its
// own wiped and would differ each time. Folders are compared as text, which works because
// settingsFromFields has brought both to the same absolute, clean form.
bool sameLocation(const db::ConnectionSettings &a, const db::ConnectionSettings &b)
{
    if (a.backend != b.backend)
        return false;
    if (a.backend == db::Backend::SQLite)
        return a.dataDir == b.dataDir;
    return a.host == b.host && a.port == b.port && a.user == b.user && a.database == b.database;
}

QPushButton *pushButton(const QString &name, const QString &caption, QWidget *parent)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// Takes the text out of a password box: the box is emptied.
QString takeSecret(QLineEdit *edit)
{
    // The text is copied before the box is emptied; the caller wipes the copy after use.
    QString text = edit->text();
    edit->clear();
    return text;
}

} // namespace

QString serverAddress(const db::ConnectionSettings &settings)
{
    auto encoded = [](const QString &text) { return QString::fromLatin1(QUrl::toPercentEncoding(text)); };
    QString address = QStringLiteral("postgresql://");
    if (!settings.user.isEmpty())
        address += encoded(settings.user) + u'@';
    address += encoded(settings.host);
    if (settings.port != 5432)
        address += u':' + QString::number(settings.port);
    return address + u'/' + encoded(settings.database);
}

// Builds both pages and fills the location fields from the settings, but opens nothing: the caller
// runs connectToData when it wants the place tried before the dialog shows.
LoginDialog::LoginDialog(const db::ConnectionSettings &settings, clsCurrentUser::PrepareDatabases prepare,
                         clsCurrentUser::FirstAdministratorCreated firstAdministrator, QWidget *parent)
    : QDialog(parent), m_prepare(std::move(prepare)), m_firstAdministrator(std::move(firstAdministrator))
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(Title);
    setModal(true);

    m_pages = new QStackedWidget(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages);

    // ---- the login page ----
    auto *loginPage = new QWidget(m_pages);
    auto *loginLayout = new QVBoxLayout(loginPage);
    auto *userForm = new QFormLayout;
    m_txtUserCode = lineEdit(QStringLiteral("txtUserCode"), loginPage);
    m_txtPassword = lineEdit(QStringLiteral("txtPassword"), loginPage, true);
    userForm->addRow(QStringLiteral("User code "), m_txtUserCode);
    userForm->addRow(QStringLiteral("Password "), m_txtPassword);
    loginLayout->addLayout(userForm);

    auto *where = new QGroupBox(QStringLiteral("Where the data is"), loginPage);
    auto *whereLayout = new QVBoxLayout(where);
    m_optDataFolder = new QRadioButton(QStringLiteral("Data folder on this computer"), where);
    m_optDataFolder->setObjectName(QStringLiteral("optDataFolder"));
    m_txtDataFolder = lineEdit(QStringLiteral("txtDataFolder"), where);
    m_cmdBrowse = pushButton(QStringLiteral("cmdBrowse"), QStringLiteral("Browse..."), where);
    // Push buttons in a dialog are auto-default, so Enter would open the folder choice while this
    // one has the focus.
    m_cmdBrowse->setAutoDefault(false);
    auto *folderRow = new QHBoxLayout;
    folderRow->addWidget(m_txtDataFolder, 1);
    folderRow->addWidget(m_cmdBrowse);
    m_optServer = new QRadioButton(QStringLiteral("PostgreSQL server"), where);
    m_optServer->setObjectName(QStringLiteral("optServer"));
    m_txtServer = lineEdit(QStringLiteral("txtServer"), where);
    m_txtServer->setPlaceholderText(QStringLiteral("postgresql://user@host:port/database"));
    whereLayout->addWidget(m_optDataFolder);
    whereLayout->addLayout(folderRow);
    whereLayout->addWidget(m_optServer);
    whereLayout->addWidget(m_txtServer);
    loginLayout->addWidget(where);

    m_lblStatus = new QLabel(loginPage);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setWordWrap(true);
    loginLayout->addWidget(m_lblStatus);

    m_cmdUsers = pushButton(QStringLiteral("cmdUsers"), QStringLiteral("&Users..."), loginPage);
    m_cmdLogin = pushButton(QStringLiteral("cmdLogin"), QStringLiteral("&Log in"), loginPage);
    auto *cmdCancel = pushButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"), loginPage);
    auto *loginButtons = new QHBoxLayout;
    loginButtons->addWidget(m_cmdUsers);
    loginButtons->addStretch(1);
    loginButtons->addWidget(m_cmdLogin);
    loginButtons->addWidget(cmdCancel);
    loginLayout->addLayout(loginButtons);
    m_pages->addWidget(loginPage);

    // ---- the first-start page ----
    auto *firstPage = new QWidget(m_pages);
    auto *firstLayout = new QVBoxLayout(firstPage);
    auto *intro = new QLabel(QStringLiteral("No user exists yet. Enter the administrator of the program: "
                                            "he gets full rights and can then add the other users."),
                             firstPage);
    intro->setWordWrap(true);
    firstLayout->addWidget(intro);
    auto *adminForm = new QFormLayout;
    m_txtAdminCode = lineEdit(QStringLiteral("txtAdminCode"), firstPage);
    m_txtLastname = lineEdit(QStringLiteral("txtLastname"), firstPage);
    m_txtFirstname = lineEdit(QStringLiteral("txtFirstname"), firstPage);
    m_txtMiddlename = lineEdit(QStringLiteral("txtMiddlename"), firstPage);
    for (const auto &[box, column] : {std::pair{m_txtAdminCode, "EmployeeID"}, std::pair{m_txtLastname, "Lastname"},
                                      std::pair{m_txtFirstname, "Firstname"}, std::pair{m_txtMiddlename, "Middlename"}})
        ui::holdColumnLength(box, QStringLiteral("tbPasswordMain"), QString::fromLatin1(column));
    m_txtNewPassword = lineEdit(QStringLiteral("txtNewPassword"), firstPage, true);
    m_txtConfirmPassword = lineEdit(QStringLiteral("txtConfirmPassword"), firstPage, true);
    adminForm->addRow(QStringLiteral("User code "), m_txtAdminCode);
    adminForm->addRow(QStringLiteral("Last name "), m_txtLastname);
    adminForm->addRow(QStringLiteral("First name "), m_txtFirstname);
    adminForm->addRow(QStringLiteral("Middle name "), m_txtMiddlename);
    adminForm->addRow(QStringLiteral("Password "), m_txtNewPassword);
    adminForm->addRow(QStringLiteral("Password again "), m_txtConfirmPassword);
    firstLayout->addLayout(adminForm);
    m_cmdCreate = pushButton(QStringLiteral("cmdCreate"), QStringLiteral("&Create"), firstPage);
    auto *cmdBack = pushButton(QStringLiteral("cmdBack"), QStringLiteral("&Back"), firstPage);
    auto *cmdCancelFirst = pushButton(QStringLiteral("cmdCancelFirst"), QStringLiteral("Cancel"), firstPage);
    auto *firstButtons = new QHBoxLayout;
    firstButtons->addWidget(cmdBack);
    firstButtons->addStretch(1);
    firstButtons->addWidget(m_cmdCreate);
    firstButtons->addWidget(cmdCancelFirst);
    firstLayout->addLayout(firstButtons);
    m_pages->addWidget(firstPage);

    // ---- where the data is, as remembered ----
    if (settings.backend == db::Backend::PostgreSQL) {
        m_optServer->setChecked(true);
        m_txtServer->setText(serverAddress(settings));
        // The folder box gets the default folder, so a change to the other radio button does not
        // start from an empty box.
        m_txtDataFolder->setText(db::ConnectionSettings::defaults().dataDir);
    } else {
        m_optDataFolder->setChecked(true);
        m_txtDataFolder->setText(settings.dataDir);
    }
    // The radio buttons were set before their signal is connected below, so the first enabling is
    // done by hand.
    updateLocationFields();

    // One connection is enough: the two radio buttons share a parent and exclude each other, so a
    // change of either toggles this one.
    connect(m_optDataFolder, &QRadioButton::toggled, this, &LoginDialog::updateLocationFields);
    connect(m_cmdBrowse, &QPushButton::clicked, this, &LoginDialog::chooseFolder);
    connect(m_cmdLogin, &QPushButton::clicked, this, &LoginDialog::logIn);
    connect(m_cmdUsers, &QPushButton::clicked, this, &LoginDialog::openUsers);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_cmdCreate, &QPushButton::clicked, this, &LoginDialog::createAdministrator);
    connect(cmdBack, &QPushButton::clicked, this, [this] { showPage(Page::Login); });
    connect(cmdCancelFirst, &QPushButton::clicked, this, &QDialog::reject);

    showPage(Page::Login);
}

// Empties the password boxes whichever way the dialog ended, also after Cancel, when no handler
// has taken their text.
LoginDialog::~LoginDialog()
{
    m_txtPassword->clear();
    m_txtNewPassword->clear();
    m_txtConfirmPassword->clear();
}

LoginDialog::Page LoginDialog::page() const
{
    // The indexes follow the order of the addWidget calls in the constructor: the login page is 0,
    // the first-start page 1. showPage relies on the same order.
    return m_pages->currentIndex() == 1 ? Page::FirstStart : Page::Login;
}

// Changes the page and moves the default button with it, so Enter presses Log in or Create, never
// the button of the hidden page. The focus goes to the first box the user is likely to fill: on
// the login page that is the password once a user code stands there.
void LoginDialog::showPage(Page page)
{
    m_pages->setCurrentIndex(page == Page::FirstStart ? 1 : 0);
    if (page == Page::FirstStart) {
        m_cmdLogin->setDefault(false);
        m_cmdCreate->setDefault(true);
        // A code typed on the login page is carried over in its key form; one already entered here
        // is kept, for instance after Back and a new Log in.
        if (m_txtAdminCode->text().isEmpty())
            m_txtAdminCode->setText(core::codeKey(m_txtUserCode->text()));
        m_txtAdminCode->setFocus();
    } else {
        m_cmdCreate->setDefault(false);
        m_cmdLogin->setDefault(true);
        if (m_txtUserCode->text().isEmpty())
            m_txtUserCode->setFocus();
        else
            m_txtPassword->setFocus();
    }
}

void LoginDialog::updateLocationFields()
{
    const bool folder = m_optDataFolder->isChecked();
    m_txtDataFolder->setEnabled(folder);
    m_cmdBrowse->setEnabled(folder);
    m_txtServer->setEnabled(!folder);
}

void LoginDialog::chooseFolder()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("Data folder"), m_txtDataFolder->text());
    // Cancelling the choice gives an empty text, and the box then keeps its folder.
    if (!dir.isEmpty())
        m_txtDataFolder->setText(QDir::toNativeSeparators(dir));
}

// Turns the location fields into settings without opening anything. When a folder is refused, the
// result is empty and the reason is in *error, so error must not be null. A blank folder and a
// path that names a file are refused; a path that does not exist yet passes.
std::optional<db::ConnectionSettings> LoginDialog::settingsFromFields(QString *error) const
{
    if (m_optServer->isChecked())
        return db::ConnectionSettings::fromServerUrl(m_txtServer->text(), error);
    QString path = m_txtDataFolder->text().trimmed();
    if (path.isEmpty()) {
        *error = QStringLiteral("Enter the data folder.");
        return std::nullopt;
    }
    // SQLite's name for a database held in memory passes unchanged; the steps below would make a
    // folder path of it.
    if (path != u":memory:") {
        // Only the user's own home is written out: ~/pay becomes the home folder followed by /pay,
        // because mid(1) drops just the tilde. A path such as ~other/pay is taken as a relative
        // one.
        if (path == u"~" || path.startsWith(QStringLiteral("~/")))
            path = QDir::homePath() + path.mid(1);
        const QFileInfo info(path);
        if (info.exists() && !info.isDir()) {
            *error = QStringLiteral("%1 is a file, not a folder.").arg(path);
            return std::nullopt;
        }
        // Ties a relative path to the current folder and gives one spelling for sameLocation to
        // compare: /data/./pay/ becomes /data/pay.
        path = QDir::cleanPath(info.absoluteFilePath());
    }
    db::ConnectionSettings settings;
    settings.backend = db::Backend::SQLite;
    settings.dataDir = path;
    return settings;
}

// Opens the databases with the password at hand and, for a server that asks for one, a second time
// with a password from the user. The settings come by value, so a password found or typed here
// does not reach the caller's copy. A failure leaves as an exception, which connectToData turns
// into its error text.
std::unique_ptr<db::Db> LoginDialog::openDatabases(db::ConnectionSettings settings)
{
    const bool server = settings.backend == db::Backend::PostgreSQL;
    // The variable only fills a gap. If it is unset the password stays empty, and the first
    // attempt goes out without one, which is enough where ~/.pgpass supplies it.
    if (server && settings.password.isEmpty())
        settings.password = qEnvironmentVariable("PGPASSWORD");
    try {
        auto opened = std::make_unique<db::Db>(settings);
        wipe(settings.password);
        return opened;
    } catch (const db::DbError &e) {
        const QString reason = QString::fromStdString(e.what());
        const bool wantsPassword = reason.contains(QStringLiteral("password"), Qt::CaseInsensitive);
        // Asking helps only if a server refused, no password was sent from here and the error
        // speaks of one. A text like "no password supplied" leads to the prompt; "connection
        // refused", or a wrong password from PGPASSWORD, goes straight to the caller.
        if (!server || !settings.password.isEmpty() || !wantsPassword) {
            wipe(settings.password);
            throw;
        }
    }
    bool ok = false;
    settings.password = QInputDialog::getText(this, Title, QStringLiteral("Password for %1:").arg(settings.describe()),
                                              QLineEdit::Password, QString(), &ok);
    if (!ok) {
        wipe(settings.password);
        // A cancelled prompt counts as a failed opening, so the dialog stays and the user can
        // choose another place.
        throw db::DbError("No password was given for the database server.");
    }
    // The last attempt of this call: a second refusal is passed on instead of asking again. The
    // next Log in starts from the beginning.
    try {
        auto opened = std::make_unique<db::Db>(settings);
        wipe(settings.password);
        return opened;
    } catch (...) {
        wipe(settings.password);
        throw;
    }
}

// Makes sure that m_db is open on the place the fields name; tell adds a message box to the error
// in the status line. True is returned also when the first-start page has just been shown, so
// callers must look at page() before they check a user. False means the place could not be opened,
// the user chose to quit, or the data has no user and is read-only.
bool LoginDialog::connectToData(bool tell)
{
    QString error;
    auto wanted = settingsFromFields(&error);
    // After a wrong password the place is usually unchanged: the open connection is kept, and
    // neither the claim of the folder nor the preparation runs again.
    if (wanted && !(m_db && sameLocation(*wanted, m_openSettings))) {
        // The former place is closed first. If the new one then fails, m_db is empty and does not
        // stand for a place the fields no longer name.
        m_db.reset();
        try {
            auto opened = openDatabases(*wanted);
            // The read-only answer belongs to one folder, so each newly opened place starts
            // without it.
            m_readOnlyWanted = false;
            QString holder;
            // The claim comes before m_prepare, because the preparation may write and has to know
            // by then whether the folder is read-only.
            if (!opened->claimDataFolder(&holder)) {
                const QString question =
                    QStringLiteral("The data folder %1 is in use by another program: %2.\n\nDo you want to go on "
                                   "read-only? Nothing can be saved then. No quits this program.")
                        .arg(QDir::toNativeSeparators(wanted->dataDir), holder);
                // Enter goes on read-only, which writes nothing; only No quits.
                if (ui::ShowMessage(question, ui::vbYesNo + ui::vbExclamation, Title) != ui::vbYes) {
                    // m_db is not set yet, so the return destroys opened and with it the
                    // connection. m_quitting tells the caller that this was more than a failed
                    // opening.
                    wipe(wanted->password);
                    m_quitting = true;
                    reject();
                    return false;
                }
                m_readOnlyWanted = true;
                // Read-only from here on: the preparation (migrations, clean-up) and the login
                // write nothing either.
                opened->setReadOnly();
            }
            // What the start changed of the databases is said before anything else (nothing of a
            // database as the program left it, or made new).
            if (m_prepare) {
                if (const QString changed = db::startReportText(m_prepare(*opened)); !changed.isEmpty())
                    ui::ShowMessage(changed, ui::vbInformation, Title);
            }
            // Only a prepared database gets here. An exception from the claim or the preparation
            // skips this line and destroys opened, so the next attempt opens and prepares anew.
            m_db = std::move(opened);
            m_openSettings = *wanted;
            wipe(m_openSettings.password);
        } catch (const std::exception &e) {
            error = QStringLiteral("The data cannot be opened (%1): %2")
                        .arg(wanted->describe(), QString::fromStdString(e.what()));
        }
        wipe(wanted->password);
    }
    // Both conditions are needed: when the fields are refused, m_db may still hold the place
    // opened earlier, and only the error text stops the login from going there.
    if (!m_db || !error.isEmpty()) {
        m_lblStatus->setText(error);
        if (tell)
            ui::ShowMessage(error, ui::vbExclamation, Title);
        return false;
    }
    m_lblStatus->setText(QStringLiteral("Data: %1%2")
                             .arg(m_openSettings.describe(), m_readOnlyWanted ? QStringLiteral(" (read-only)") : QString()));
    // Asked on every call, for a kept connection too: another workstation may have created a user
    // meanwhile, and while there is none, Back and Log in lead to the first-start page again.
    try {
        if (!UserStore(*m_db).hasUsers()) {
            // The first administrator is entered in the program that works in the folder.
            if (m_db->readOnly()) {
                error = QStringLiteral("No user exists yet, and this program only reads the data: enter the "
                                       "administrator in the program that works in %1.")
                            .arg(QDir::toNativeSeparators(m_openSettings.dataDir));
                m_lblStatus->setText(error);
                if (tell)
                    ui::ShowMessage(error, ui::vbExclamation, Title);
                return false;
            }
            showPage(Page::FirstStart);
        }
    } catch (const std::exception &e) {
        error = QString::fromStdString(e.what());
        m_lblStatus->setText(error);
        if (tell)
            ui::ShowMessage(error, ui::vbExclamation, Title);
        return false;
    }
    return true;
}

// One message for both causes; it does not say whether the code or the password was wrong.
void LoginDialog::refuseLogin()
{
    ui::ShowMessage(QStringLiteral("The user code or the password is not correct."), ui::vbExclamation, Title);
    m_txtPassword->clear();
    m_txtPassword->setFocus();
}

// Checks the typed user against m_db, which must be open, so both callers run connectToData first.
// The password box is emptied before the check, so every attempt needs it typed again. An empty
// result means that the user has already seen a message and the caller just returns.
std::optional<UserRecord> LoginDialog::checkUser()
{
    QString password = takeSecret(m_txtPassword);
    std::optional<UserRecord> user;
    try {
        user = UserStore(*m_db).authenticate(m_txtUserCode->text(), password);
    } catch (const std::exception &e) {
        wipe(password);
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, Title);
        return std::nullopt;
    }
    wipe(password);
    if (!user)
        refuseLogin();
    return user;
}

// Ends the dialog only when the data is open and the user is accepted. If connectToData has turned
// to the first-start page there is nobody to check yet, and createAdministrator ends the dialog
// instead.
void LoginDialog::logIn()
{
    if (!connectToData(true) || page() == Page::FirstStart)
        return;
    const auto user = checkUser();
    if (!user)
        return;
    m_user = *user;
    accept();
}

// Asks for the same user code and password as logIn, but neither sets m_user nor accepts: after
// managing the users one still has to log in. The list works on the dialog's own connection.
void LoginDialog::openUsers()
{
    if (!connectToData(true) || page() == Page::FirstStart)
        return;
    const auto user = checkUser();
    if (!user)
        return;
    if (!user->hasFullRights()) {
        ui::ShowMessage(QStringLiteral("Only a user with full rights (AS) can manage the users."), ui::vbExclamation,
                        Title);
        return;
    }
    UserListDialog list(*m_db, user->code, this);
    list.exec();
    // checkUser has emptied the password box, so that is what the login still needs.
    m_txtPassword->setFocus();
}

// Creates the first user and counts him as logged in, without a second entry of the password. On
// an exception the page stays open with its boxes filled, so the input can be corrected and Create
// pressed again.
void LoginDialog::createAdministrator()
{
    if (!m_db) {
        showPage(Page::Login);
        return;
    }
    UserRecord admin;
    admin.code = core::codeKey(m_txtAdminCode->text());
    admin.lastname = m_txtLastname->text();
    admin.firstname = m_txtFirstname->text();
    admin.middlename = m_txtMiddlename->text();
    // AS is the full-rights code that openUsers asks for, and 30 the department of this program.
    admin.rightsCode = QStringLiteral("AS");
    admin.departmentCode = QStringLiteral("30");
    QString password = m_txtNewPassword->text();
    QString again = m_txtConfirmPassword->text();
    UserStore store(*m_db);
    bool created = false;
    try {
        // Runs before the transaction begins, so a password refused here has touched no data.
        UserStore::checkNewPassword(password, again);
        // The user and his menu rights together, or neither: an administrator without rights
        // would never see the first-start page again.
        db::Transaction tx(*m_db);
        created = store.createFirstAdministrator(admin, password);
        // When a user already exists, created is false and no menu rights are granted for the code
        // typed here.
        if (created && m_firstAdministrator)
            m_firstAdministrator(*m_db, admin.code);
        tx.commit();
    } catch (const UserError &e) {
        wipe(password);
        wipe(again);
        ui::ShowMessage(e.text(), ui::vbExclamation, Title);
        return;
    } catch (const std::exception &e) {
        wipe(password);
        wipe(again);
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, Title);
        return;
    }
    wipe(password);
    wipe(again);
    m_txtNewPassword->clear();
    m_txtConfirmPassword->clear();
    if (!created) {
        ui::ShowMessage(QStringLiteral("Another workstation has just created the first user. Log in with your "
                                       "user code and password."),
                        ui::vbInformation, Title);
        showPage(Page::Login);
        return;
    }
    // Reads the record back so that m_user holds what was stored; if it is not found, the values
    // entered here serve.
    m_user = store.user(admin.code).value_or(admin);
    accept();
}

// Hands the connection over and leaves m_db empty, so this is done once, after acceptance. The
// result is null if nothing is open, which ShowMain checks.
std::unique_ptr<db::Db> LoginDialog::takeConnection()
{
    return std::move(m_db);
}

// Gives the place that was really opened, not what the fields say now. It is meaningful only after
// connectToData has succeeded, and carries no password, as the caller saves it.
db::ConnectionSettings LoginDialog::settings() const
{
    db::ConnectionSettings s = m_openSettings;
    s.password.clear();
    return s;
}

} // namespace login
