/*
 * Lists the users in a grid and edits one of them in the boxes below it. reload reads the users
 * into m_users, whose index is also the grid row, and showSelected copies the current row into the
 * boxes. Leaving typed changes for another row, a new user or a closed dialog passes through
 * settleChanges, which may call save. m_isNew and m_shownCode say whose data the boxes hold, and
 * m_quiet silences the question while the code refills them. Grid signals are blocked while code
 * moves the selection, so that showSelected runs at a chosen moment.
 */
#include "platform/login/userlistdialog.h"

#include "core/formats.h"
#include "platform/db/db.h"
#include "platform/login/passwordhash.h"
#include "platform/ui/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>

#include "platform/login/loginwidgets.h"
#include "platform/ui/textboxes.h"
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace login {

UserListDialog::UserListDialog(db::Db &db, const QString &actingUser, QWidget *parent)
    : ui::AskingDialog(parent), m_db(db), m_store(db), m_actingUser(actingUser)
{
    setObjectName(QStringLiteral("frmUsers"));
    setWindowTitle(QStringLiteral("Users"));
    setModal(true);

    m_grdUsers = new QTableWidget(0, 5, this);
    m_grdUsers->setObjectName(QStringLiteral("grdUsers"));
    m_grdUsers->setHorizontalHeaderLabels(
        {QStringLiteral("User code"), QStringLiteral("Name"), QStringLiteral("Rights"), QStringLiteral("Department"),
         QStringLiteral("Active")});
    m_grdUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grdUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grdUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdUsers->verticalHeader()->hide();
    m_grdUsers->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);

    m_txtCode = lineEdit(QStringLiteral("txtCode"), this);
    m_txtLastname = lineEdit(QStringLiteral("txtLastname"), this);
    m_txtFirstname = lineEdit(QStringLiteral("txtFirstname"), this);
    m_txtMiddlename = lineEdit(QStringLiteral("txtMiddlename"), this);
    m_txtRights = lineEdit(QStringLiteral("txtRights"), this);
    m_txtRights->setToolTip(QStringLiteral("Two letters: AS full rights, AA administrator"));
    m_txtDepartment = lineEdit(QStringLiteral("txtDepartment"), this);
    m_txtDepartment->setToolTip(QStringLiteral("30 payroll, 00 all systems"));
    for (const auto &[box, column] :
         {std::pair{m_txtCode, "EmployeeID"}, std::pair{m_txtLastname, "Lastname"}, std::pair{m_txtFirstname, "Firstname"},
          std::pair{m_txtMiddlename, "Middlename"}, std::pair{m_txtRights, "Right_Code1"},
          std::pair{m_txtDepartment, "DepartmentID"}})
        ui::holdColumnLength(box, QStringLiteral("tbPasswordMain"), QString::fromLatin1(column));
    m_chkActive = new QCheckBox(QStringLiteral("Active (may log in)"), this);
    m_chkActive->setObjectName(QStringLiteral("chkActive"));
    m_txtPassword = lineEdit(QStringLiteral("txtPassword"), this, true);
    m_txtPasswordAgain = lineEdit(QStringLiteral("txtPasswordAgain"), this, true);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("User code "), m_txtCode);
    form->addRow(QStringLiteral("Last name "), m_txtLastname);
    form->addRow(QStringLiteral("First name "), m_txtFirstname);
    form->addRow(QStringLiteral("Middle name "), m_txtMiddlename);
    form->addRow(QStringLiteral("Rights code "), m_txtRights);
    form->addRow(QStringLiteral("Department code "), m_txtDepartment);
    form->addRow(QString(), m_chkActive);
    form->addRow(QStringLiteral("New password "), m_txtPassword);
    form->addRow(QStringLiteral("New password again "), m_txtPasswordAgain);

    auto *cmdNew = new QPushButton(QStringLiteral("&New"), this);
    cmdNew->setObjectName(QStringLiteral("cmdNew"));
    auto *cmdSave = new QPushButton(QStringLiteral("&Save"), this);
    cmdSave->setObjectName(QStringLiteral("cmdSave"));
    auto *cmdClose = new QPushButton(QStringLiteral("&Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Enter on a focused button presses that button (the buttons stay auto-default); Enter in a box
    // presses Save.
    cmdSave->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdNew);
    buttons->addStretch(1);
    buttons->addWidget(cmdSave);
    buttons->addWidget(cmdClose);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_grdUsers, 1);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(640, 560);

    connect(m_grdUsers, &QTableWidget::itemSelectionChanged, this, &UserListDialog::showSelected);
    connect(cmdNew, &QPushButton::clicked, this, [this] {
        if (settleChanges())
            newUser();
    });
    connect(cmdSave, &QPushButton::clicked, this, [this] { save(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        if (settleChanges())
            accept();
    });

    // Opens on the acting user's own row; if the list lacks him or could not be read, reload falls
    // back to an empty new user.
    reload(m_actingUser);
}

UserListDialog::~UserListDialog()
{
    m_txtPassword->clear();
    m_txtPasswordAgain->clear();
}

// Reads the users again and rebuilds the grid, then shows the user of `select`. A failed read is
// reported and leaves an empty list, so the fields end on a new user instead of rows that no
// longer match m_users.
void UserListDialog::reload(const QString &select)
{
    try {
        m_users = m_store.users();
    } catch (const std::exception &e) {
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, Title);
        m_users.clear();
    }
    // m_users is already new while the grid still changes row by row; a selection signal in
    // between could fill the boxes from a half-built grid. The inner blocker in selectUser
    // restores this blocked state when it ends.
    const QSignalBlocker blocker(m_grdUsers);
    m_grdUsers->setRowCount(static_cast<int>(m_users.size()));
    for (int i = 0; i < m_users.size(); ++i) {
        const UserRecord &u = m_users.at(i);
        const QStringList cells = {u.code, u.displayName(), u.rightsCode, u.departmentCode,
                                   u.active ? QStringLiteral("Yes") : QStringLiteral("No")};
        for (int c = 0; c < cells.size(); ++c)
            m_grdUsers->setItem(i, c, new QTableWidgetItem(cells.at(c)));
    }
    m_grdUsers->resizeColumnToContents(0);
    // After a new user is saved, m_isNew is still set and the password boxes are still filled, so
    // showSelected would otherwise ask about changes that are already stored.
    const QScopedValueRollback quiet(m_quiet, true);
    if (!selectUser(select))
        newUser();
}

// True says that the code is in the list; if showSelected asks about typed changes and the answer
// is to stay, the fields keep the earlier user.
bool UserListDialog::selectUser(const QString &code)
{
    const QString key = core::codeKey(code);
    for (int i = 0; i < m_users.size(); ++i) {
        if (m_users.at(i).code == key) {
            {
                // One move, one question about typed changes.
                const QSignalBlocker blocker(m_grdUsers);
                m_grdUsers->selectRow(i);
                m_grdUsers->setCurrentCell(i, 0);
            }
            showSelected();
            return true;
        }
    }
    return false;
}

// Fills the boxes from the current grid row. With typed changes and a move to another user it
// first puts the selection back, asks, and then makes the move again through selectUser, which
// comes back here with m_quiet set and goes straight to the filling.
void UserListDialog::showSelected()
{
    const int row = m_grdUsers->currentRow();
    if (row < 0 || row >= m_users.size())
        return;
    const UserRecord &u = m_users.at(row);
    if (!m_quiet && (m_isNew || u.code != m_shownCode) && hasChanges()) {
        // Copied before the question: a Yes saves and reloads m_users, after which u refers to an
        // element of the replaced list. The move goes by code because a newly added user can also
        // shift the rows.
        const QString target = u.code;
        // The grid already stands on the clicked row while the boxes still show the earlier user;
        // the two agree again before the question appears.
        reselectShown();
        // Saved or dropped: on to the user clicked; kept: the selection stays where it was.
        if (settleChanges()) {
            // Dropped typing is still in the boxes: asking again would never let the move happen.
            const QScopedValueRollback quiet(m_quiet, true);
            selectUser(target);
        }
        return;
    }
    m_isNew = false;
    m_shownCode = u.code;
    m_txtCode->setText(u.code);
    // The code is the key updateUser finds the row by, so it can be typed for a new user only.
    m_txtCode->setReadOnly(true);
    m_txtLastname->setText(u.lastname);
    m_txtFirstname->setText(u.firstname);
    m_txtMiddlename->setText(u.middlename);
    m_txtRights->setText(u.rightsCode);
    m_txtDepartment->setText(u.departmentCode);
    m_chkActive->setChecked(u.active);
    m_txtPassword->clear();
    m_txtPasswordAgain->clear();
}

bool UserListDialog::hasChanges() const
{
    if (!m_txtPassword->text().isEmpty() || !m_txtPasswordAgain->text().isEmpty())
        return true;
    UserRecord shown;
    if (m_isNew) {
        // The same department newUser puts in the box. The other fields are compared with a
        // default UserRecord, so a change to what newUser fills in belongs here too; otherwise an
        // untouched form would ask to be saved.
        shown.departmentCode = QStringLiteral("30");
    } else {
        const auto it = std::find_if(m_users.cbegin(), m_users.cend(),
                                     [this](const UserRecord &u) { return u.code == m_shownCode; });
        if (it == m_users.cend())
            return false;
        shown = *it;
    }
    return m_txtCode->text() != shown.code || m_txtLastname->text() != shown.lastname
        || m_txtFirstname->text() != shown.firstname || m_txtMiddlename->text() != shown.middlename
        || m_txtRights->text() != shown.rightsCode || m_txtDepartment->text() != shown.departmentCode
        || m_chkActive->isChecked() != shown.active;
}

bool UserListDialog::settleChanges()
{
    if (!hasChanges())
        return true;
    const QString code = m_isNew ? core::codeKey(m_txtCode->text()) : m_shownCode;
    switch (ui::ShowMessage(QStringLiteral("Do you want to save the changes to user %1?").arg(code),
                            ui::vbYesNoCancel + ui::vbQuestion, Title)) {
    case ui::vbYes:
        // A refused save answers false, so the caller stays and the typing is kept for correction.
        return save();
    case ui::vbNo:
        return true;
    default:
        return false;
    }
}

void UserListDialog::reselectShown()
{
    // Without the blocker showSelected would run and could overwrite the typed text with the
    // stored values.
    const QSignalBlocker blocker(m_grdUsers);
    for (int i = 0; !m_isNew && i < m_users.size(); ++i) {
        if (m_users.at(i).code == m_shownCode) {
            m_grdUsers->selectRow(i);
            m_grdUsers->setCurrentCell(i, 0);
            return;
        }
    }
    // clearSelection leaves the current cell in place, and showSelected goes by the current row,
    // so that is set to none as well.
    m_grdUsers->clearSelection();
    m_grdUsers->setCurrentCell(-1, -1);
}

bool UserListDialog::mayDrop()
{
    return settleChanges();
}

namespace {

// The walk over the asking dialogs opens the list on its first user (on a new user where there is
// none yet).
[[maybe_unused]] const bool userListSampled =
    ui::registerAskingDialog("UserListDialog", [](db::Db &db) -> std::unique_ptr<ui::AskingDialog> {
        const QList<UserRecord> users = UserStore(db).users();
        // The code is passed as the acting user because the constructor's reload selects that
        // user.
        return std::make_unique<UserListDialog>(db, users.isEmpty() ? QString() : users.first().code);
    });

} // namespace

void UserListDialog::newUser()
{
    m_isNew = true;
    m_shownCode.clear();
    {
        const QSignalBlocker blocker(m_grdUsers);
        m_grdUsers->clearSelection();
        m_grdUsers->setCurrentCell(-1, -1);
    }
    m_txtCode->clear();
    m_txtCode->setReadOnly(false);
    m_txtLastname->clear();
    m_txtFirstname->clear();
    m_txtMiddlename->clear();
    m_txtRights->clear();
    m_txtDepartment->setText(QStringLiteral("30"));
    m_chkActive->setChecked(true);
    m_txtPassword->clear();
    m_txtPasswordAgain->clear();
    m_txtCode->setFocus();
}

bool UserListDialog::save()
{
    UserRecord u;
    // The user as the list read him: his save is held to it.
    if (!m_isNew) {
        // If the list was read at version 4 and the row now stands at 5, updateUser finds no row
        // to write and refuses the save.
        const auto shown = std::find_if(m_users.cbegin(), m_users.cend(),
                                        [this](const UserRecord &r) { return r.code == m_shownCode; });
        if (shown != m_users.cend())
            u.version = shown->version;
    }
    u.code = core::codeKey(m_txtCode->text());
    u.lastname = m_txtLastname->text();
    u.firstname = m_txtFirstname->text();
    u.middlename = m_txtMiddlename->text();
    u.rightsCode = core::codeKey(m_txtRights->text());
    u.departmentCode = core::codeKey(m_txtDepartment->text());
    u.active = m_chkActive->isChecked();
    QString password = m_txtPassword->text();
    QString again = m_txtPasswordAgain->text();
    try {
        if (m_isNew) {
            // addUser receives a single copy of the password, so the two boxes are compared here.
            UserStore::checkNewPassword(password, again);
            m_store.addUser(u, password, m_actingUser);
        } else {
            // Either box filled means a new password is wanted; text in the second box alone is
            // refused instead of being passed over.
            if (!password.isEmpty() || !again.isEmpty())
                UserStore::checkNewPassword(password, again);
            // The changes and the new password together, or neither.
            db::Transaction tx(m_db);
            m_store.updateUser(u, m_actingUser);
            if (!password.isEmpty())
                m_store.resetPassword(u.code, password);
            tx.commit();
        }
    } catch (const UserError &e) {
        // Only the local copies are wiped; the boxes keep the typing so that the refused entry can
        // be corrected.
        wipe(password);
        wipe(again);
        ui::ShowMessage(e.text(), ui::vbExclamation, Title);
        return false;
    } catch (const std::exception &e) {
        wipe(password);
        wipe(again);
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, Title);
        return false;
    }
    wipe(password);
    wipe(again);
    // The list must take up the raised RowVersion: after a save from 4 to 5, a second save would
    // otherwise offer 4 and be refused as somebody else's change. Filling the boxes anew also
    // clears the typed passwords.
    reload(u.code);
    return true;
}

} // namespace login
