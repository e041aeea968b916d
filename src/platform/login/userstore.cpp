/*
 * Reads, checks and writes the users in password.tbPasswordMain and decides whether a user code
 * and a password may log in. Reads of whole users share one SELECT and its column list, and
 * recordOf turns the rows into UserRecords without the hash or the legacy password. Saving a
 * record checks its fields first, then works in a transaction that reads again the state it
 * depends on; a refusal leaves as a UserError with text for the user. Codes pass through
 * core::codeKey before they are looked up or stored.
 */
#include "platform/login/userstore.h"

#include "core/dates.h"

#include "core/formats.h"
#include "core/typedtext.h"
#include "platform/db/db.h"
#include "platform/login/passwordhash.h"
#include "platform/lookup/codelist.h"

#include <QRegularExpression>

namespace login {

namespace {

using db::Column;
using db::ColumnType;

// Names and types in the order of the SELECT below. recordOf and authenticate read by position (0
// is EmployeeID, 8 Password, 9 LegacyPassword, 10 LegacyForm, 11 RowVersion), so a column added in
// the middle shifts the later ones and must be followed in all these places.
const QList<Column> userColumns = {
    {QStringLiteral("EmployeeID"), ColumnType::Text},   {QStringLiteral("Lastname"), ColumnType::Text},
    {QStringLiteral("Firstname"), ColumnType::Text},    {QStringLiteral("Middlename"), ColumnType::Text},
    {QStringLiteral("DepartmentID"), ColumnType::Text}, {QStringLiteral("Right_Code1"), ColumnType::Text},
    {QStringLiteral("Right_Code2"), ColumnType::Text},  {QStringLiteral("IsActive"), ColumnType::Integer},
    {QStringLiteral("Password"), ColumnType::Text},     {QStringLiteral("LegacyPassword"), ColumnType::Text},
    {QStringLiteral("LegacyForm"), ColumnType::Text},   {QStringLiteral("RowVersion"), ColumnType::Integer},
    {QStringLiteral("UpdatedBy"), ColumnType::Text},    {QStringLiteral("UpdatedAt"), ColumnType::Timestamp},
};

const QString selectUsers = QStringLiteral(
    "SELECT EmployeeID, Lastname, Firstname, Middlename, DepartmentID, Right_Code1, Right_Code2, IsActive, "
    "Password, LegacyPassword, LegacyForm, RowVersion, UpdatedBy, UpdatedAt FROM password.tbPasswordMain");

UserRecord recordOf(const db::Rowset &rows, int row)
{
    UserRecord u;
    u.code = rows.text(row, 0);
    u.lastname = rows.text(row, 1);
    u.firstname = rows.text(row, 2);
    u.middlename = rows.text(row, 3);
    u.departmentCode = rows.text(row, 4);
    // The rights code is kept as one letter in each of two columns: A and S read back as AS.
    u.rightsCode = rows.text(row, 5) + rows.text(row, 6);
    u.active = rows.integer(row, 7) != 0;
    u.heldPlain = rows.text(row, 10) == u"P";
    u.version = rows.integer(row, 11);
    return u;
}

// A hash of a password nobody knows: an unknown user code costs the same verification as a known one.
const QString &decoyHash()
{
    static const QString hash = hashPassword(QStringLiteral("decoy-%1").arg(reinterpret_cast<quintptr>(&hash)));
    return hash;
}

bool isRightsCode(const QString &code)
{
    return code.size() == 2 && code.at(0).isLetter() && code.at(1).isLetter();
}

} // namespace

bool departmentLogsIn(const QString &departmentCode)
{
    return departmentCode == u"30" || departmentCode == u"00";
}

QString UserRecord::displayName() const
{
    return lookup::personName(lastname, firstname, middlename);
}

bool UserRecord::hasFullRights() const
{
    // Case is ignored here as in the SQL of activeFullRightsUsers; updateUser combines the two
    // answers, so they must count the same codes as full rights.
    return rightsCode.left(2).toUpper() == u"AS";
}

UserStore::UserStore(db::Db &db) : m_db(db) {}

bool UserStore::hasUsers()
{
    return !m_db.query(QStringLiteral("SELECT 1 FROM password.tbPasswordMain LIMIT 1")).isEmpty();
}

// An unknown code, a wrong password and an inactive account all come back as nullopt, each after a
// call of verifyPassword. A stored hash decides alone; the legacy value counts only for an account
// without a hash.
std::optional<UserRecord> UserStore::authenticate(const QString &code, const QString &password)
{
    const QString userCode = core::codeKey(code);
    const db::Rowset rows = userCode.isEmpty()
                                ? db::Rowset()
                                : m_db.query(selectUsers + QStringLiteral(" WHERE EmployeeID = ?"), {userCode},
                                             userColumns);
    // An empty password is refused even for an existing user, before any stored value is looked
    // at.
    if (rows.isEmpty() || password.isEmpty()) {
        verifyPassword(decoyHash(), password);
        return std::nullopt;
    }
    UserRecord user = recordOf(rows, 0);
    const QString hash = rows.text(0, 8);
    QString legacy = rows.text(0, 9);
    bool ok = false;
    bool replaceHash = false;
    // Starts as the stored form, so that a mere rehash at new limits writes the same value back.
    QString legacyForm = rows.text(0, 10);
    if (!hash.isEmpty()) {
        ok = verifyPassword(hash, password);
        replaceHash = ok && passwordNeedsRehash(hash);
    } else {
        // The legacy comparison is cheap, so the decoy verification adds the work a hashed account
        // would cost.
        verifyPassword(decoyHash(), password);
        const LegacyForm form = legacyPasswordForm(legacy, password);
        ok = form != LegacyForm::NoMatch;
        // On a writable database a legacy match leads straight to a hash: storeHash empties
        // LegacyPassword, and the next login takes the branch above.
        replaceHash = ok;
        if (ok) {
            legacyForm = form == LegacyForm::Plain ? QStringLiteral("P") : QStringLiteral("S");
            user.heldPlain = form == LegacyForm::Plain;
        }
    }
    wipe(legacy);
    // Activity is tested after the password, so an inactive account takes the same steps up to
    // here and does not get its hash replaced.
    if (!ok || !user.active)
        return std::nullopt;
    // A program that only reads the data leaves the old hash for a later login.
    if (replaceHash && !m_db.readOnly())
        storeHash(user.code, password, legacyForm);
    return user;
}

// Replaces the password by its hash and empties the legacy value, keeping in LegacyForm how it was
// once held. RowVersion is left alone, so a rehash during a login does not make a save from an
// open Users window fail as a foreign change.
void UserStore::storeHash(const QString &code, const QString &password, const QString &legacyForm)
{
    m_db.execute(QStringLiteral("UPDATE password.tbPasswordMain SET Password = ?, LegacyPassword = '', "
                                "LegacyForm = ?, PasswordChangedAt = CURRENT_TIMESTAMP WHERE EmployeeID = ?"),
                 {hashPassword(password), legacyForm, core::codeKey(code)});
}

void UserStore::checkNewPassword(const QString &password, const QString &again)
{
    if (password.size() < MinimumPasswordLength)
        throw UserError(QStringLiteral("The password must have at least %1 characters.").arg(MinimumPasswordLength));
    if (password != again)
        throw UserError(QStringLiteral("The two passwords are not the same."));
}

void UserStore::checkRecord(const UserRecord &user) const
{
    if (core::codeKey(user.code).isEmpty())
        throw UserError(QStringLiteral("Enter the user code."));
    if (core::codeKey(user.code).contains(QRegularExpression(QStringLiteral("\\s"))))
        throw UserError(QStringLiteral("The user code cannot contain blanks."));
    if (user.lastname.trimmed().isEmpty() || user.firstname.trimmed().isEmpty())
        throw UserError(QStringLiteral("Enter the user's last name and first name."));
    if (!isRightsCode(core::codeKey(user.rightsCode)))
        throw UserError(QStringLiteral("The rights code is two letters, such as AS (full rights)."));
    if (core::codeKey(user.departmentCode).isEmpty())
        throw UserError(QStringLiteral("Enter the department code (30 payroll, 00 all systems)."));
}

void UserStore::checkDepartment(const UserRecord &user, const QString &stored) const
{
    // An existing user may keep a department that cannot log in here, as long as it is not
    // changed: stored 45 and typed 45 passes, stored 30 and typed 45 is refused. addUser passes an
    // empty stored code, so a new user needs 30 or 00.
    const QString department = core::codeKey(user.departmentCode);
    if (department != stored && !departmentLogsIn(department))
        throw UserError(QStringLiteral("The department code %1 cannot log in to this program: enter 30 (payroll) or "
                                       "00 (all systems).")
                            .arg(department));
}

bool UserStore::createFirstAdministrator(const UserRecord &user, const QString &password)
{
    // Whatever rights, department and activity the caller filled in are replaced, so the first
    // user is an active one with full rights.
    UserRecord admin = user;
    admin.rightsCode = QStringLiteral("AS");
    admin.departmentCode = QStringLiteral("30");
    admin.active = true;
    checkRecord(admin);
    checkNewPassword(password, password);
    const QString code = core::codeKey(admin.code);
    // Argon2 is slow by design, so the hash is made before the transaction opens and does not
    // lengthen it.
    const QString hash = hashPassword(password);
    // Written only while the table is empty, so that two workstations starting together cannot
    // both make an administrator of their own.
    db::Transaction tx(m_db);
    // With a user already present the SELECT yields no row and the count is 0, which the caller
    // gets as false. The code is bound twice, as EmployeeID and as CreatedBy.
    const int added = m_db.execute(
        QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, Password, LegacyPassword, DepartmentID, "
                       "Right_Code1, Right_Code2, Lastname, Firstname, Middlename, IsActive, PasswordChangedAt, "
                       "CreatedAt, CreatedBy) SELECT ?, ?, '', ?, ?, ?, ?, ?, ?, 1, CURRENT_TIMESTAMP, "
                       "CURRENT_TIMESTAMP, ? WHERE NOT EXISTS (SELECT 1 FROM password.tbPasswordMain)"),
        {code, hash, QStringLiteral("30"), QStringLiteral("A"), QStringLiteral("S"), admin.lastname.trimmed(),
         admin.firstname.trimmed(), admin.middlename.trimmed(), code});
    tx.commit();
    return added == 1;
}

QList<UserRecord> UserStore::users()
{
    const db::Rowset rows = m_db.query(selectUsers + QStringLiteral(" ORDER BY EmployeeID"), {}, userColumns);
    QList<UserRecord> list;
    list.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        list << recordOf(rows, i);
    return list;
}

std::optional<UserRecord> UserStore::user(const QString &code)
{
    const db::Rowset rows =
        m_db.query(selectUsers + QStringLiteral(" WHERE EmployeeID = ?"), {core::codeKey(code)}, userColumns);
    if (rows.isEmpty())
        return std::nullopt;
    return recordOf(rows, 0);
}

void UserStore::addUser(const UserRecord &user, const QString &password, const QString &createdBy)
{
    checkRecord(user);
    checkDepartment(user, QString());
    checkNewPassword(password, password);
    const QString code = core::codeKey(user.code);
    const QString rights = core::codeKey(user.rightsCode);
    const QString hash = hashPassword(password);
    db::Transaction tx(m_db);
    // The parameter hides the method of the same name, hence this->. The look-up gives a readable
    // refusal before the INSERT is tried.
    if (this->user(code))
        throw UserError(QStringLiteral("The user %1 exists already.").arg(code));
    m_db.execute(QStringLiteral("INSERT INTO password.tbPasswordMain (EmployeeID, Password, LegacyPassword, "
                                "DepartmentID, Right_Code1, Right_Code2, Lastname, Firstname, Middlename, IsActive, "
                                "PasswordChangedAt, CreatedAt, CreatedBy) VALUES (?, ?, '', ?, ?, ?, ?, ?, ?, ?, "
                                "CURRENT_TIMESTAMP, CURRENT_TIMESTAMP, ?)"),
                 {code, hash, core::codeKey(user.departmentCode), rights.left(1), rights.mid(1, 1), user.lastname.trimmed(),
                  user.firstname.trimmed(), user.middlename.trimmed(), user.active ? 1 : 0, core::codeKey(createdBy)});
    tx.commit();
}

int UserStore::activeFullRightsUsers(const QString &exceptCode)
{
    // The excepted user is left out because his row still holds the old state while updateUser
    // decides on the new one.
    const db::Rowset rows = m_db.query(
        QStringLiteral("SELECT COUNT(*) FROM password.tbPasswordMain WHERE IsActive = 1 AND UPPER(Right_Code1) = 'A' "
                       "AND UPPER(Right_Code2) = 'S' AND EmployeeID <> ?"),
        {core::codeKey(exceptCode)}, {{QStringLiteral("Users"), ColumnType::Integer}});
    return static_cast<int>(rows.integer(0, 0));
}

void UserStore::updateUser(const UserRecord &user, const QString &actingUser)
{
    checkRecord(user);
    const QString code = core::codeKey(user.code);
    const QString rights = core::codeKey(user.rightsCode);
    db::Transaction tx(m_db);
    const std::optional<UserRecord> stored = this->user(code);
    if (!stored)
        throw UserError(QStringLiteral("The user %1 does not exist.").arg(code));
    checkDepartment(user, stored->departmentCode);
    UserRecord changed = user;
    changed.rightsCode = rights;
    // Matters only when the change leaves this user inactive or without AS. If he is the only
    // active AS user, the count of the others is 0 and the change is refused.
    if (!(changed.active && changed.hasFullRights()) && activeFullRightsUsers(code) == 0)
        throw UserError(QStringLiteral("At least one active user with full rights (AS) must remain."));
    // Written only at the version the Users window read: another administrator's save since is named.
    const int written = m_db.execute(
        QStringLiteral("UPDATE password.tbPasswordMain SET Lastname = ?, Firstname = ?, Middlename = ?, DepartmentID = ?, "
                       "Right_Code1 = ?, Right_Code2 = ?, IsActive = ?, RowVersion = RowVersion + 1, UpdatedBy = ?, "
                       "UpdatedAt = CURRENT_TIMESTAMP WHERE EmployeeID = ? AND (? = 0 OR RowVersion = ?)"),
        {core::savedText(user.lastname, stored->lastname), core::savedText(user.firstname, stored->firstname),
         core::savedText(user.middlename, stored->middlename), core::codeKey(user.departmentCode), rights.left(1),
         rights.mid(1, 1), user.active ? 1 : 0, core::codeKey(actingUser.isEmpty() ? m_db.context().userCode : actingUser),
         code, user.version, user.version});
    if (written == 0) {
        // The LEFT JOIN keeps the row when the writer is not among the users. Both names then
        // become empty and the joined text is a lone comma, which the test below leaves out of the
        // message.
        const db::Rowset by = m_db.query(QStringLiteral("SELECT u.UpdatedBy, u.UpdatedAt, COALESCE(w.Lastname, '') || ', ' || "
                                                        "COALESCE(w.Firstname, '') FROM password.tbPasswordMain u LEFT JOIN "
                                                        "password.tbPasswordMain w ON w.EmployeeID = u.UpdatedBy WHERE "
                                                        "u.EmployeeID = ?"),
                                         {code}, {{QStringLiteral("By"), ColumnType::Text},
                                                  {QStringLiteral("At"), ColumnType::Timestamp},
                                                  {QStringLiteral("Name"), ColumnType::Text}});
        QString writer = by.isEmpty() || by.text(0, 0).isEmpty() ? QStringLiteral("another user") : by.text(0, 0);
        if (!by.isEmpty() && by.text(0, 2).trimmed() != u",")
            writer += QStringLiteral(" (%1)").arg(by.text(0, 2).trimmed());
        if (!by.isEmpty() && by.value(0, 1).toDateTime().isValid())
            writer += QStringLiteral(" on %1").arg(core::formatInstant(by.value(0, 1).toDateTime()));
        throw UserError(QStringLiteral("The user %1 was changed by %2 after it was shown. Nothing was saved: choose the "
                                       "user again to see the change, then enter yours again.")
                            .arg(code, writer));
    }
    tx.commit();
}

void UserStore::resetPassword(const QString &code, const QString &password)
{
    checkNewPassword(password, password);
    // An UPDATE on a missing code would change no row and raise nothing, so the user is looked up
    // first. UserListDialog::save calls this after updateUser, inside its own transaction.
    if (!user(code))
        throw UserError(QStringLiteral("The user %1 does not exist.").arg(core::codeKey(code)));
    storeHash(code, password);
}

} // namespace login
