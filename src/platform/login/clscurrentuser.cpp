/*
 * Runs the login and keeps its result for the rest of the program. ShowMain first drops the former
 * connection and user, lets the dialog open the data and check the user, then takes over the
 * connection, the settings and the user. m_connected is set last, so an early return or an
 * exception on the way leaves sqlconnection throwing.
 */
#include "platform/login/clscurrentuser.h"

#include "platform/db/db.h"
#include "platform/login/logindialog.h"

#include <QDir>

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>

namespace {

// The operating-system user running the program: who the SQLite files see.
QString operatingSystemUser()
{
    // The system's entry for the real user id goes first; the environment variables serve only
    // when there is none.
    if (const passwd *entry = getpwuid(getuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    QString name = qEnvironmentVariable("USER");
    if (name.isEmpty())
        name = qEnvironmentVariable("USERNAME");
    return name;
}

} // namespace

clsCurrentUser::clsCurrentUser() : m_settings(db::ConnectionSettings::load()) {}

clsCurrentUser::~clsCurrentUser() = default;

void clsCurrentUser::setPrepareDatabases(PrepareDatabases prepare)
{
    m_prepare = std::move(prepare);
}

void clsCurrentUser::setFirstAdministratorCreated(FirstAdministratorCreated created)
{
    m_firstAdministrator = std::move(created);
}

void clsCurrentUser::setConnectionSettings(const db::ConnectionSettings &settings)
{
    m_settings = settings;
    m_settings.password.clear();
}

void clsCurrentUser::ShowMain()
{
    m_connected = false;
    m_db.reset();
    m_EmployeeCode.clear();
    m_EmployeeName.clear();
    m_UserRights.clear();
    m_ServerName.clear();
    m_UserID.clear();

    login::LoginDialog dialog(m_settings, m_prepare, m_firstAdministrator);
    // Tries the given place before the dialog shows; false keeps a failure to the status line. If
    // the user chooses to quit here, reject() has no exec() to end yet, so quitting() is asked as
    // well.
    dialog.connectToData(false);
    if (dialog.quitting() || dialog.exec() != QDialog::Accepted)
        return;

    m_db = dialog.takeConnection();
    if (!m_db)
        return;
    if (dialog.readOnlyWanted())
        m_db->setReadOnly();
    m_settings = dialog.settings();
    m_settings.save();
    db::setSessionSettings(m_settings);

    const login::UserRecord &user = dialog.user();
    m_EmployeeCode = user.code;
    m_EmployeeName = user.displayName();
    m_UserRights = user.rightsCode;
    // Not emptied above with the others: until a login it holds what start-up has set.
    m_PasswordDeptCode = user.departmentCode;
    if (m_settings.backend == db::Backend::PostgreSQL) {
        m_ServerName = m_settings.host;
        m_UserID = m_settings.user.isEmpty() ? operatingSystemUser() : m_settings.user;
    } else {
        m_ServerName = m_settings.dataDir;
        m_UserID = operatingSystemUser();
    }

    // Read, changed and set back, so the other fields of the context stay as they are.
    db::CallContext context = m_db->context();
    context.userCode = m_EmployeeCode;
    m_db->setContext(context);
    db::installCalls(m_db.get());
    m_connected = true;
}

db::Db &clsCurrentUser::sqlconnection() const
{
    if (!m_connected || !m_db)
        throw std::logic_error("clsCurrentUser: no login, no connection");
    return *m_db;
}
