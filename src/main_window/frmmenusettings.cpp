/*
 * Edits what one user may do: the ticks of four menu categories, the department and report group
 * pairs the user has access to and, where that option is in use, the payslip files of each pair.
 * pickUser() reads the user's data and fills the grids; the click handlers then change only the
 * grids and a few members. m_changed marks unsaved work on the user, m_payslipChanged on the
 * payslip list shown, and m_droppedScopes collects the pairs deleted since the pick. save() writes
 * it back in one transaction from the grid cells, hidden columns included, and then the menu is
 * rebuilt.
 */
#include "main_window/frmmenusettings.h"

#include "core/flags.h"
#include "main_window/forms.h"
#include "main_window/frmmainmdipersonnel.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "platform/ui/textboxes.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kMenuSettingsForm = QStringLiteral("frmMenuSettings");
const QString All = QStringLiteral("*");
const QString Message = QStringLiteral("Message");
const QString BlankMessage = QStringLiteral(" Message");
const QString UnsavedUserQuestion = QStringLiteral("The changes to this user are not saved. Discard them?");

const char *const CategoryTabs[4] = {"File", "Setup", "Activities", "Reports"};

// Columns of the grids (0-based).
enum RightsColumn { RightsCheck = 0, RightsUser = 1, RightsCode = 2, RightsCaption = 3, RightsStatus = 5 };
// The order is that of the columns GetUserRights() returns, because fillTable() copies values by
// position. The codes sit in hidden columns and the names beside them are what the user sees;
// save() reads the codes.
enum ScopeColumn { ScopeUser = 0, ScopeDept = 1, ScopeDeptName = 2, ScopeGroup = 3, ScopeGroupName = 4, ScopeStatus = 5 };
enum PayslipColumn { PayslipUser = 0, PayslipDept = 1, PayslipGroup = 2, PayslipCode = 3, PayslipName = 4 };

// By default the main window of the run rebuilds its menu and toolbar.
std::function<void()> &afterSave()
{
    static std::function<void()> rebuild = [] {
        if (frmMainMDIPersonnel *window = mainWindow())
            window->BuildPayrollMenu();
    };
    return rebuild;
}

// A cell without an item reads as empty text, so callers need no null check; an empty text is also
// how blank rows are recognised.
QString cell(const QTableWidget *table, int row, int column)
{
    const QTableWidgetItem *item = table->item(row, column);
    return item ? item->text() : QString();
}

void setCell(QTableWidget *table, int row, int column, const QString &text)
{
    QTableWidgetItem *item = table->item(row, column);
    if (!item) {
        item = new QTableWidgetItem;
        // Without Qt::ItemIsUserCheckable the view does not flip a tick by itself. Ticks change
        // through setRightsRow() alone, which keeps them equal to the status cell.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        table->setItem(row, column, item);
    }
    item->setText(text);
}

// The grid's rows replaced by `rows` (at least `minimumRows`, blank ones at the end).
void fillTable(QTableWidget *table, const QList<QStringList> &rows, int minimumRows = 0)
{
    table->clearContents();
    // The larger of the two counts wins: no rows with a minimum of 1 give one blank row, three
    // rows with the same minimum give three and no blank row.
    table->setRowCount(qMax(static_cast<int>(rows.size()), minimumRows));
    for (int r = 0; r < table->rowCount(); ++r) {
        for (int c = 0; c < table->columnCount(); ++c)
            setCell(table, r, c, r < rows.size() ? rows.at(r).value(c) : QString());
    }
}

void appendBlankRow(QTableWidget *table)
{
    const int row = table->rowCount();
    table->insertRow(row);
    for (int c = 0; c < table->columnCount(); ++c)
        setCell(table, row, c, QString());
}

QTableWidget *grid(QWidget *parent, const QString &name, const QStringList &headers, const QList<int> &hidden)
{
    auto *table = new QTableWidget(0, static_cast<int>(headers.size()), parent);
    table->setObjectName(name);
    table->setHorizontalHeaderLabels(headers);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->verticalHeader()->hide();
    for (int column : hidden)
        table->setColumnHidden(column, true);
    return table;
}

QList<QStringList> rowsOf(const db::Rowset &rows)
{
    QList<QStringList> list;
    for (int r = 0; r < rows.size(); ++r) {
        QStringList row;
        for (int c = 0; c < rows.columnCount(); ++c)
            row << rows.text(r, c);
        list << row;
    }
    return list;
}

} // namespace

void frmMenuSettings::registerWith(ui::FormHost &host)
{
    host.registerForm<frmMenuSettings>(kMenuSettingsForm, ui::FormKind::Dialog);
}

void frmMenuSettings::setAfterSave(std::function<void()> rebuildMenu)
{
    afterSave() = std::move(rebuildMenu);
}

// The category runs from "1" to "4", one for each menu tab. The returned columns must stand in the
// order of RightsColumn, with the status in column 5.
QList<QStringList> frmMenuSettings::GetUserSettings(const QString &userCode, const QString &category)
{
    return rowsOf(db::calls().call(QStringLiteral("sp_Payroll_GetUserSettings"), {userCode, category}));
}

QList<QStringList> frmMenuSettings::GetUserRights(const QString &userCode)
{
    return rowsOf(db::calls().call(QStringLiteral("sp_Payroll_GetUserRights"), {userCode}));
}

// The payslip grid and its buttons take m_fraPayslip as parent, so that member has to be declared
// before them in the class: C++ initialises members in the order of declaration, not in the order
// of this list.
frmMenuSettings::frmMenuSettings(QWidget *parent)
    : ui::Form(parent),
      m_txtSearch(new QLineEdit(this)),
      m_lstUsers(grid(this, QStringLiteral("lstUsers"),
                      {QStringLiteral("EmployeeID"), QStringLiteral("Lastname"), QStringLiteral("Firstname"),
                       QStringLiteral("Middlename"), QStringLiteral("DepartmentID"), QStringLiteral("Rights")},
                      {4, 5})),
      m_txtUserID(new QLineEdit(this)),
      m_txtName(new QLineEdit(this)),
      m_tabs(new QTabWidget(this)),
      m_grdScope(grid(this, QStringLiteral("grdScope"),
                      {QStringLiteral("Empnum"), QStringLiteral("DeptCode"), QStringLiteral("Department"),
                       QStringLiteral("RepGroup"), QStringLiteral("Report Group"), QStringLiteral("Status")},
                      {ScopeUser, ScopeDept, ScopeGroup, ScopeStatus})),
      m_cmdAddScope(new QPushButton(QStringLiteral("Add"), this)),
      m_cmdDelScope(new QPushButton(QStringLiteral("Del"), this)),
      m_optAllDepartments(new QRadioButton(QStringLiteral("All departments"), this)),
      m_optChooseDepartment(new QRadioButton(QStringLiteral("Choose a department"), this)),
      m_txtDeptCode(new QLineEdit(this)),
      m_cmdDeptLookup(new QPushButton(QStringLiteral("..."), this)),
      m_txtDeptDescription(new QLineEdit(this)),
      m_optAllGroups(new QRadioButton(QStringLiteral("All Groups"), this)),
      m_optChooseGroup(new QRadioButton(QStringLiteral("Choose a particular group"), this)),
      m_txtGroupCode(new QLineEdit(this)),
      m_cmdGroupLookup(new QPushButton(QStringLiteral("..."), this)),
      m_txtGroupDescription(new QLineEdit(this)),
      m_fraPayslip(new QGroupBox(QStringLiteral(" Payslip Files "), this)),
      m_grdPayslip(grid(m_fraPayslip, QStringLiteral("grdPayslip"),
                        {QStringLiteral("Empnum"), QStringLiteral("DeptCode"), QStringLiteral("ReportGroupCode"),
                         QStringLiteral("Payslip File"), QStringLiteral("Description")},
                        {PayslipUser, PayslipDept, PayslipGroup})),
      m_cmdAddPayslip(new QPushButton(QStringLiteral("Add"), m_fraPayslip)),
      m_cmdDelPayslip(new QPushButton(QStringLiteral("Del"), m_fraPayslip)),
      m_cmdHidePayslip(new QPushButton(QStringLiteral("Hide"), m_fraPayslip)),
      m_cmdSave(new QPushButton(QStringLiteral("Save"), this)),
      m_cmdClose(new QPushButton(QStringLiteral("Close"), this))
{
    setWindowTitle(QStringLiteral(" User Settings"));
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_txtSearch->installEventFilter(this);
    m_lstUsers->installEventFilter(this);
    m_lstUsers->setMinimumHeight(160);
    m_txtUserID->setObjectName(QStringLiteral("txtUserID"));
    m_txtUserID->setReadOnly(true);
    m_txtName->setObjectName(QStringLiteral("txtName"));
    m_txtName->setReadOnly(true);
    m_tabs->setObjectName(QStringLiteral("tabSettings"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));

    // The user, found by the search box.
    auto *search = new QHBoxLayout;
    search->addWidget(new QLabel(QStringLiteral("Search "), this));
    search->addWidget(m_txtSearch, 1);
    auto *personal = new QGroupBox(QStringLiteral(" Personal Information "), this);
    auto *personalLayout = new QGridLayout(personal);
    personalLayout->addWidget(new QLabel(QStringLiteral("UserID "), personal), 0, 0);
    personalLayout->addWidget(m_txtUserID, 0, 1);
    personalLayout->addWidget(new QLabel(QStringLiteral("Name "), personal), 1, 0);
    personalLayout->addWidget(m_txtName, 1, 1);

    // The four menu-rights tabs.
    for (int i = 0; i < 4; ++i) {
        // The index is 0-based but the category handed to the handlers is i + 1: the tab "File" is
        // category 1, "Reports" category 4.
        auto *page = new QWidget(m_tabs);
        auto *pageLayout = new QVBoxLayout(page);
        m_lstRights[i] = grid(page, QStringLiteral("lstRights%1").arg(i + 1),
                              {QString(), QStringLiteral("UserID"), QStringLiteral("Code"), QStringLiteral("Caption"),
                               QStringLiteral("SortOrder"), QStringLiteral("Status")},
                              {RightsUser, RightsCode, 4, RightsStatus});
        m_lstRights[i]->horizontalHeader()->setStretchLastSection(true);
        m_lstRights[i]->setColumnWidth(RightsCheck, 28);
        m_chkSelectAll[i] = new QCheckBox(QStringLiteral("Select All"), page);
        m_chkSelectAll[i]->setObjectName(QStringLiteral("chkSelectAll%1").arg(i + 1));
        pageLayout->addWidget(m_lstRights[i]);
        pageLayout->addWidget(m_chkSelectAll[i]);
        m_tabs->addTab(page, QLatin1StringView(CategoryTabs[i]));
        connect(m_lstRights[i], &QTableWidget::cellClicked, this,
                [this, i](int row, int column) { rightsListClicked(i + 1, row, column); });
        // A double click counts as one more click.
        connect(m_lstRights[i], &QTableWidget::cellDoubleClicked, this,
                [this, i](int row, int column) { rightsListClicked(i + 1, row, column); });
        m_lstRights[i]->installEventFilter(this); // Space ticks the current row, as a click does
        // clicked() is not emitted by setChecked(). With toggled(), the setChecked(false) in
        // fillRightsList() could reach selectAllClicked() and untick the rows just loaded.
        connect(m_chkSelectAll[i], &QCheckBox::clicked, this, [this, i](bool checked) { selectAllClicked(i + 1, checked); });
    }

    // The tab "Rights": the scope rows and, per scope row, the payslip files.
    auto *rightsPage = new QWidget(m_tabs);
    auto *rightsLayout = new QVBoxLayout(rightsPage);
    m_grdScope->horizontalHeader()->setStretchLastSection(true);
    rightsLayout->addWidget(m_grdScope);
    auto *scopeButtons = new QHBoxLayout;
    m_cmdAddScope->setObjectName(QStringLiteral("cmdAddScope"));
    m_cmdDelScope->setObjectName(QStringLiteral("cmdDelScope"));
    scopeButtons->addStretch();
    scopeButtons->addWidget(m_cmdAddScope);
    scopeButtons->addWidget(m_cmdDelScope);
    rightsLayout->addLayout(scopeButtons);

    // The layout makes the two radio buttons children of the new frame. Radio buttons exclude each
    // other within one parent, so the department pair and the group pair can each hold a choice of
    // its own.
    auto frameOf = [this](const QString &caption, QRadioButton *all, QRadioButton *choose, QLineEdit *code,
                          QPushButton *lookup, QLineEdit *description) {
        auto *frame = new QGroupBox(caption, this);
        auto *layout = new QGridLayout(frame);
        layout->addWidget(all, 0, 0, 1, 3);
        layout->addWidget(choose, 1, 0, 1, 3);
        layout->addWidget(code, 2, 0);
        layout->addWidget(lookup, 2, 1);
        layout->addWidget(description, 2, 2);
        code->setMaximumWidth(80);
        description->setReadOnly(true);
        return frame;
    };
    m_optAllDepartments->setObjectName(QStringLiteral("optAllDepartments"));
    m_optChooseDepartment->setObjectName(QStringLiteral("optChooseDepartment"));
    m_txtDeptCode->setObjectName(QStringLiteral("txtDeptCode"));
    m_cmdDeptLookup->setObjectName(QStringLiteral("cmdDeptLookup"));
    m_txtDeptDescription->setObjectName(QStringLiteral("txtDeptDescription"));
    m_optAllGroups->setObjectName(QStringLiteral("optAllGroups"));
    m_optChooseGroup->setObjectName(QStringLiteral("optChooseGroup"));
    m_txtGroupCode->setObjectName(QStringLiteral("txtGroupCode"));
    m_cmdGroupLookup->setObjectName(QStringLiteral("cmdGroupLookup"));
    m_txtGroupDescription->setObjectName(QStringLiteral("txtGroupDescription"));
    ui::holdColumnLength(m_txtDeptCode, QStringLiteral("DepartmentCode"));
    ui::holdColumnLength(m_txtGroupCode, QStringLiteral("ReportGroupCode"));
    auto *scopeFrames = new QHBoxLayout;
    scopeFrames->addWidget(frameOf(QStringLiteral(" Department Scope "), m_optAllDepartments, m_optChooseDepartment,
                                   m_txtDeptCode, m_cmdDeptLookup, m_txtDeptDescription));
    scopeFrames->addWidget(frameOf(QStringLiteral(" Report Group "), m_optAllGroups, m_optChooseGroup, m_txtGroupCode,
                                   m_cmdGroupLookup, m_txtGroupDescription));
    rightsLayout->addLayout(scopeFrames);

    m_fraPayslip->setObjectName(QStringLiteral("fraPayslip"));
    m_cmdAddPayslip->setObjectName(QStringLiteral("cmdAddPayslip"));
    m_cmdDelPayslip->setObjectName(QStringLiteral("cmdDelPayslip"));
    m_cmdHidePayslip->setObjectName(QStringLiteral("cmdHidePayslip"));
    m_grdPayslip->horizontalHeader()->setStretchLastSection(true);
    auto *payslipLayout = new QVBoxLayout(m_fraPayslip);
    payslipLayout->addWidget(m_grdPayslip);
    auto *payslipButtons = new QHBoxLayout;
    payslipButtons->addStretch();
    payslipButtons->addWidget(m_cmdAddPayslip);
    payslipButtons->addWidget(m_cmdDelPayslip);
    payslipButtons->addWidget(m_cmdHidePayslip);
    payslipLayout->addLayout(payslipButtons);
    rightsLayout->addWidget(m_fraPayslip);
    m_tabs->addTab(rightsPage, QStringLiteral("Rights"));

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdClose);

    auto *left = new QVBoxLayout;
    left->addLayout(search);
    left->addWidget(m_lstUsers);
    left->addWidget(personal);
    left->addStretch();
    auto *top = new QHBoxLayout;
    top->addLayout(left, 2);
    top->addWidget(m_tabs, 3);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Placed after the last widget is made, as findChildren() returns the buttons existing at that
    // moment, those nested in tabs and frames included.
    for (QPushButton *button : findChildren<QPushButton *>())
        button->setAutoDefault(false);

    connect(m_lstUsers, &QTableWidget::cellClicked, this, [this](int row, int) { pickUser(row); });
    connect(m_optAllDepartments, &QRadioButton::clicked, this, [this] { departmentOption(true); });
    connect(m_optChooseDepartment, &QRadioButton::clicked, this, [this] { departmentOption(false); });
    connect(m_optAllGroups, &QRadioButton::clicked, this, [this] { groupOption(true); });
    connect(m_optChooseGroup, &QRadioButton::clicked, this, [this] { groupOption(false); });
    connect(m_cmdDeptLookup, &QPushButton::clicked, this, &frmMenuSettings::departmentLookup);
    connect(m_cmdGroupLookup, &QPushButton::clicked, this, &frmMenuSettings::groupLookup);
    // Fires when the box is left or Enter is pressed. The typed code stays as it is; only the
    // description changes, and cmdAddScope_Click() tests that description for "UNKNOWN".
    connect(m_txtDeptCode, &QLineEdit::editingFinished, this, [this] {
        try {
            m_txtDeptDescription->setText(gPayrollBuild->objdepartment().GetItem(m_txtDeptCode->text()));
        } catch (const std::exception &e) {
            ShowCallError(e);
        }
    });
    connect(m_txtGroupCode, &QLineEdit::editingFinished, this, [this] {
        try {
            m_txtGroupDescription->setText(gPayrollBuild->objRepGroup().GetItem(m_txtGroupCode->text()));
        } catch (const std::exception &e) {
            ShowCallError(e);
        }
    });
    connect(m_cmdAddScope, &QPushButton::clicked, this, &frmMenuSettings::cmdAddScope_Click);
    connect(m_cmdDelScope, &QPushButton::clicked, this, &frmMenuSettings::cmdDelScope_Click);
    connect(m_grdScope, &QTableWidget::cellClicked, this, [this](int row, int) { scopeRowClicked(row); });
    connect(m_cmdAddPayslip, &QPushButton::clicked, this, &frmMenuSettings::cmdAddPayslip_Click);
    connect(m_cmdDelPayslip, &QPushButton::clicked, this, &frmMenuSettings::cmdDelPayslip_Click);
    connect(m_grdPayslip, &QTableWidget::cellClicked, this, [this] { m_cmdDelPayslip->setEnabled(true); });
    // Only the frame goes. m_payslipScope and the rows stay, so a save still writes them, and a
    // click on a complete scope row shows the frame again.
    connect(m_cmdHidePayslip, &QPushButton::clicked, m_fraPayslip, &QWidget::hide);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmMenuSettings::cmdSave_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmMenuSettings::unloadForm);
}

void frmMenuSettings::formLoad()
{
    // Over the middle of the main window.
    placeOverMainWindow(*this);
    // setChecked() emits no clicked(), so the handlers are called by hand to set the codes to "*"
    // and disable the boxes.
    m_optAllDepartments->setChecked(true);
    departmentOption(true);
    m_optAllGroups->setChecked(true);
    groupOption(true);
    m_cmdDelScope->setEnabled(false);
    m_cmdDelPayslip->setEnabled(false);
    m_fraPayslip->hide();
    // The grid starts with one blank row for addScopeRow() to fill.
    fillTable(m_grdScope, {}, 1);
    m_lstUsers->hide();
    try {
        // The user list is loaded once and kept hidden; searchKey() moves through these rows
        // without asking the database again. pickUser() expects the user code in column 0 and the
        // three names in columns 1 to 3.
        fillTable(m_lstUsers, rowsOf(db::calls().call(QStringLiteral("spSearch_Users"), {QString(), QStringLiteral("2")})));
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
}

// Search box, rights lists and user list share this filter. Returning true swallows the key; a key
// not handled here goes on to the widget.
bool frmMenuSettings::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (watched == m_txtSearch) {
            if (key->key() == Qt::Key_Down) {
                m_lstUsers->setFocus();
                return true;
            }
            // Backspace has a control character as its text and the left and right arrows have
            // none, so they start no search; they still reach the box.
            const QString typed = key->text();
            if (typed.size() == 1 && typed.at(0).isPrint()) {
                // An apostrophe is typed as a back-quote.
                if (typed == u"'") {
                    // The search comes before the insert, since searchKey() expects the box
                    // without the new character and adds it itself. Returning true keeps the
                    // apostrophe out of the box.
                    searchKey(QStringLiteral("`"));
                    m_txtSearch->insert(QStringLiteral("`"));
                    return true;
                }
                // No return here: the box still has to insert the character after the search.
                searchKey(typed);
            }
        } else if (key->key() == Qt::Key_Space && key->modifiers() == Qt::NoModifier) {
            for (int i = 0; i < 4; ++i) {
                if (watched == m_lstRights[i]) {
                    // With no current row this passes -1, which rightsListClicked() turns away.
                    rightsListClicked(i + 1, m_lstRights[i]->currentRow(), RightsCheck);
                    return true;
                }
            }
        } else if (watched == m_lstUsers && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (m_lstUsers->currentRow() >= 0)
                pickUser(m_lstUsers->currentRow());
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// Looks for a last name while the key is still on its way to the box. The first character of a
// name only hides the list, because the box is still empty; with "sm" in the box and "i" typed,
// the text looked for is "SMI". The first matching row becomes current, and with no match the
// current row stays.
void frmMenuSettings::searchKey(const QString &typed)
{
    const QString before = m_txtSearch->text();
    if (before.trimmed().isEmpty()) {
        m_lstUsers->hide();
        return;
    }
    m_lstUsers->show();
    const QString wanted = (before + typed).toUpper();
    for (int row = 0; row < m_lstUsers->rowCount(); ++row) {
        if (cell(m_lstUsers, row, 1).toUpper().startsWith(wanted)) {
            m_lstUsers->setCurrentCell(row, 1);
            m_lstUsers->scrollToItem(m_lstUsers->item(row, 1), QAbstractItemView::PositionAtTop);
            return;
        }
    }
}

void frmMenuSettings::pickUser(int row)
{
    if (row < 0 || row >= m_lstUsers->rowCount())
        return;
    if (!changesMayGo())
        return;
    const QString user = cell(m_lstUsers, row, 0);
    // Everything of the user is read before anything is shown: a read that fails leaves the form
    // of the previous user as it was, unsaved changes included, never a mix of two users.
    QList<QStringList> rights[4];
    QList<QStringList> scopes;
    try {
        for (int category = 1; category <= 4; ++category)
            rights[category - 1] = GetUserSettings(user, QString::number(category));
        scopes = GetUserRights(user);
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    m_txtUserID->setText(user);
    m_txtName->setText(cell(m_lstUsers, row, 1) + QStringLiteral(", ") + cell(m_lstUsers, row, 2) + QLatin1Char(' ')
                       + cell(m_lstUsers, row, 3));
    m_txtSearch->clear();
    m_lstUsers->hide();
    // Whatever was not saved for the previous user is dropped.
    m_droppedScopes.clear();
    // With no scope row open and no dropped pairs, save() leaves the payslip files of the new user
    // alone until a row is clicked or deleted.
    m_payslipScope.reset();
    m_payslipChanged = false;
    m_fraPayslip->hide();
    m_cmdDelScope->setEnabled(false);
    m_cmdDelPayslip->setEnabled(false);
    for (int category = 1; category <= 4; ++category)
        fillRightsList(category, rights[category - 1]);
    m_tabs->setCurrentIndex(0);
    m_lstRights[0]->setFocus();
    m_txtDeptCode->setText(All);
    m_txtGroupCode->setText(All);
    m_txtDeptDescription->clear();
    m_txtGroupDescription->clear();
    fillTable(m_grdScope, scopes, 1);
    try {
        m_set.load(db::calls(), user);
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
    m_changed = false;
}

// A status other than "1", an empty one included, is turned into "0" here, and since save() writes
// all rows, "0" is what goes back.
void frmMenuSettings::fillRightsList(int category, const QList<QStringList> &rows)
{
    QTableWidget *list = m_lstRights[category - 1];
    fillTable(list, rows);
    for (int row = 0; row < list->rowCount(); ++row)
        setRightsRow(category, row, cell(list, row, RightsStatus) == u"1");
    // Clearing "Select All" leaves the rows as loaded.
    m_chkSelectAll[category - 1]->setChecked(false);
}

// Tick and status cell are set together because save() reads the cell and not the tick. The row
// must have its items already, as rows from fillTable() do.
void frmMenuSettings::setRightsRow(int category, int row, bool allowed)
{
    QTableWidget *list = m_lstRights[category - 1];
    setCell(list, row, RightsStatus, allowed ? QStringLiteral("1") : QStringLiteral("0"));
    list->item(row, RightsCheck)->setData(Qt::CheckStateRole, allowed ? Qt::Checked : Qt::Unchecked);
}

void frmMenuSettings::rightsListClicked(int category, int row, int column)
{
    // A click on the caption only selects the row; the row test also covers Space pressed with no
    // current row.
    if (column != RightsCheck || row < 0 || row >= m_lstRights[category - 1]->rowCount())
        return;
    setRightsRow(category, row, cell(m_lstRights[category - 1], row, RightsStatus) != u"1");
    m_changed = true;
}

// Overwrites the whole category both ways: unticking the box sets all rows to "0" and does not
// bring back the loaded ticks.
void frmMenuSettings::selectAllClicked(int category, bool checked)
{
    QTableWidget *list = m_lstRights[category - 1];
    list->setUpdatesEnabled(false);
    for (int row = 0; row < list->rowCount(); ++row)
        setRightsRow(category, row, checked);
    list->setUpdatesEnabled(true);
    m_changed = true;
}

// The "*" sits in a disabled box, which refreshDescriptions() skips, so it is not looked up as a
// code. Choosing a department empties the box and puts the cursor there. The radio button is not
// touched here and must be set separately.
void frmMenuSettings::departmentOption(bool all)
{
    m_txtDeptCode->setText(all ? All : QString());
    m_txtDeptCode->setEnabled(!all);
    if (all)
        m_txtDeptDescription->clear();
    else
        m_txtDeptCode->setFocus();
}

void frmMenuSettings::groupOption(bool all)
{
    m_txtGroupCode->setText(all ? All : QString());
    m_txtGroupCode->setEnabled(!all);
    if (all)
        m_txtGroupDescription->clear();
    else
        m_txtGroupCode->setFocus();
}

// Picking from the list implies choosing a department, so the option is switched first; that
// enables the box which receives the code. When ShowList() returns false the box stays empty.
void frmMenuSettings::departmentLookup()
{
    m_optChooseDepartment->setChecked(true);
    departmentOption(false);
    lookup::LookupMember &list = gPayrollBuild->objdepartment();
    try {
        if (list.ShowList(m_txtDeptCode->text(), true)) {
            m_txtDeptCode->setText(list.Code());
            m_txtDeptDescription->setText(list.GetItem(list.Code()));
        }
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
}

void frmMenuSettings::groupLookup()
{
    m_optChooseGroup->setChecked(true);
    groupOption(false);
    lookup::LookupMember &list = gPayrollBuild->objRepGroup();
    try {
        if (list.ShowList(m_txtGroupCode->text(), true)) {
            m_txtGroupCode->setText(list.Code());
            m_txtGroupDescription->setText(list.GetItem(list.Code()));
        }
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
}

// A failing lookup throws to cmdAddScope_Click(), which then stops before it has changed a row.
void frmMenuSettings::refreshDescriptions()
{
    // What leaving a code box does, for a code typed and not left yet.
    if (m_txtDeptCode->isEnabled())
        m_txtDeptDescription->setText(gPayrollBuild->objdepartment().GetItem(m_txtDeptCode->text()));
    if (m_txtGroupCode->isEnabled())
        m_txtGroupDescription->setText(gPayrollBuild->objRepGroup().GetItem(m_txtGroupCode->text()));
}

// Checks the two codes, then compares the new pair with the rows before adding it, so a refusal
// leaves the grid untouched. A pair of "*" and "*" takes its own path, which asks and then
// replaces all rows.
void frmMenuSettings::cmdAddScope_Click()
{
    try {
        refreshDescriptions();
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    if (m_txtDeptDescription->text() == u"UNKNOWN") {
        ui::ShowMessage(QStringLiteral("Department do not exists."), ui::vbInformation, BlankMessage);
        m_txtDeptCode->setFocus();
        return;
    }
    if (m_txtGroupDescription->text() == u"UNKNOWN") {
        ui::ShowMessage(QStringLiteral("Report group do not exists."), ui::vbInformation, BlankMessage);
        m_txtGroupCode->setFocus();
        return;
    }
    // Upper case here and in addScopeRow(), so a code typed as "hr" is compared and stored as
    // "HR".
    const QString dept = m_txtDeptCode->text().toUpper();
    const QString group = m_txtGroupCode->text().toUpper();
    if (dept == All && group == All) {
        if (ui::ShowMessage(QStringLiteral("Are you sure you want to give access on all departments and groups?"),
                            ui::vbYesNo + ui::vbQuestion, BlankMessage)
            != ui::vbYes)
            return;
        // The all-departments, all-groups row replaces every other row; the payslip-file rights of
        // the rows it replaces go with them.
        while (m_grdScope->rowCount() > 1)
            deleteScopeRow(m_grdScope->rowCount() - 1);
        // With one row left this blanks it instead of removing it, and addScopeRow() then fills it
        // and appends a blank one. A grid of four rows goes down to one and ends with two.
        deleteScopeRow(0);
        addScopeRow();
        return;
    }
    const QString user = userCode().toUpper();
    for (int row = 0; row < m_grdScope->rowCount(); ++row) {
        const QString rowDept = cell(m_grdScope, row, ScopeDept);
        const QString rowGroup = cell(m_grdScope, row, ScopeGroup);
        // A wider row already there covers the new one: (HR, G1) is refused beside the row (HR, *)
        // and also beside (*, G1). The tests group != All and dept != All leave an exact repeat to
        // the last case. The other way round is accepted: (HR, *) can be added beside an existing
        // (HR, G1), and both rows stay.
        QString refusal;
        if (rowDept == All && rowGroup == All)
            refusal = QStringLiteral("User has already access on all departments and groups.");
        else if (rowDept == dept && rowGroup == All && group != All)
            refusal = QStringLiteral("User has already access on all groups of ") + m_txtDeptDescription->text()
                      + QLatin1Char('.');
        else if (rowGroup == group && rowDept == All && dept != All)
            refusal = QStringLiteral("User has already access on ") + m_txtGroupDescription->text()
                      + QStringLiteral(" employees of all DEPARTMENTS.");
        else if (cell(m_grdScope, row, ScopeUser) == user && rowDept == dept && rowGroup == group)
            refusal = QStringLiteral("Department and Report Group already exists.");
        if (!refusal.isEmpty()) {
            ui::ShowMessage(refusal, ui::vbInformation, BlankMessage);
            return;
        }
    }
    addScopeRow();
}

// Fills the blank last row, or appends one first when the last row is taken, and leaves a new
// blank row behind. After a pick with two stored rows the grid has no blank one: row 2 is appended
// and filled, row 3 appended blank. The caller has done the checks.
void frmMenuSettings::addScopeRow()
{
    const QString dept = m_txtDeptCode->text().toUpper();
    const QString group = m_txtGroupCode->text().toUpper();
    if (m_grdScope->rowCount() == 0 || !cell(m_grdScope, m_grdScope->rowCount() - 1, ScopeUser).isEmpty())
        appendBlankRow(m_grdScope);
    const int row = m_grdScope->rowCount() - 1;
    // A filled user cell marks the row as a real scope row for scopeRowClicked(), deleteScopeRow()
    // and save().
    setCell(m_grdScope, row, ScopeUser, m_txtUserID->text());
    setCell(m_grdScope, row, ScopeDept, dept);
    setCell(m_grdScope, row, ScopeDeptName, dept == All ? QStringLiteral("ALL DEPTS.") : m_txtDeptDescription->text());
    setCell(m_grdScope, row, ScopeGroup, group);
    setCell(m_grdScope, row, ScopeGroupName, group == All ? QStringLiteral("ALL GROUPS") : m_txtGroupDescription->text());
    setCell(m_grdScope, row, ScopeStatus, QStringLiteral("1"));
    appendBlankRow(m_grdScope);
    m_changed = true;
}

// Opens the payslip files of the clicked row when that option is in use; otherwise the click only
// sets the Del buttons. One list serves all scope rows, so m_payslipScope tells which row it
// belongs to, and unsaved changes in it have to be settled before it is filled for another.
void frmMenuSettings::scopeRowClicked(int row)
{
    m_cmdDelScope->setEnabled(true);
    m_cmdDelPayslip->setEnabled(false);
    if (!payslipRightsInUse())
        return;
    const Scope scope{cell(m_grdScope, row, ScopeDept), cell(m_grdScope, row, ScopeGroup)};
    if (m_payslipChanged && m_payslipScope) {
        // The list holds unsaved payslip files of its row: that row's list stays as it is, and
        // another row's list replaces it only when they may go.
        const bool sameRow = *m_payslipScope == scope;
        // For the same row the question is skipped, and the list stays without being read again,
        // as a read would overwrite the changes.
        if (sameRow
            || ui::ShowMessage(QStringLiteral("The payslip files of this row are not saved. Discard them?"),
                               ui::vbYesNo + ui::vbQuestion, Message)
                   != ui::vbYes) {
            // The click has already moved the current row, so it is put back on the row that owns
            // the list. setCurrentCell() emits no cellClicked(), so this does not come back here.
            for (int r = 0; r < m_grdScope->rowCount(); ++r) {
                if (cell(m_grdScope, r, ScopeDept) == m_payslipScope->first
                    && cell(m_grdScope, r, ScopeGroup) == m_payslipScope->second) {
                    m_grdScope->setCurrentCell(r, m_grdScope->currentColumn() < 0 ? ScopeDeptName
                                                                                    : m_grdScope->currentColumn());
                    break;
                }
            }
            m_fraPayslip->show();
            return;
        }
    }
    // The blank row at the end of the grid is no scope row: it has no payslip files, and none can
    // be added to it (Save would not store them).
    if (cell(m_grdScope, row, ScopeUser).isEmpty() || scope.first.isEmpty() || scope.second.isEmpty()) {
        m_payslipScope.reset();
        m_payslipChanged = false;
        m_fraPayslip->hide();
        return;
    }
    m_payslipScope = scope;
    m_payslipChanged = false;
    m_fraPayslip->show();
    fillTable(m_grdPayslip, {}, 1);
    try {
        // The group goes before the department here, while payslipRights.deleteScope in save()
        // takes the department first.
        const db::Rowset rows = db::calls().call(QStringLiteral("payslipRights.ofScope"),
                                                 {userCode(), scope.second, scope.first});
        fillTable(m_grdPayslip, rowsOf(rows), 1);
    } catch (const std::exception &e) {
        ShowCallError(e);
    }
}

void frmMenuSettings::cmdDelScope_Click()
{
    const int row = m_grdScope->currentRow();
    if (row < 0)
        return;
    deleteScopeRow(row);
    m_cmdDelScope->setEnabled(false);
}

// Removes a row from the grid only; the database follows at save(). cmdAddScope_Click() also calls
// it to empty the grid.
void frmMenuSettings::deleteScopeRow(int row)
{
    if (payslipRightsInUse()) {
        // The pair is remembered so that save() can delete its payslip files, and it is listed
        // once even if it is deleted twice. The blank row has no user and is not remembered.
        const Scope scope{cell(m_grdScope, row, ScopeDept), cell(m_grdScope, row, ScopeGroup)};
        if (!cell(m_grdScope, row, ScopeUser).isEmpty() && !m_droppedScopes.contains(scope))
            m_droppedScopes << scope;
        // An open list of the deleted row is let go, otherwise save() would insert its payslip
        // files again for a pair that is gone. An empty m_payslipScope compares unequal to any
        // pair.
        if (m_payslipScope == scope) {
            m_payslipScope.reset();
            m_payslipChanged = false;
        }
        m_fraPayslip->hide();
    }
    // The last row is blanked and kept, so the grid does not fall below one row.
    if (m_grdScope->rowCount() <= 1) {
        for (int c = 0; c < m_grdScope->columnCount(); ++c)
            setCell(m_grdScope, 0, c, QString());
    } else {
        m_grdScope->removeRow(row);
    }
    m_changed = true;
}

void frmMenuSettings::cmdAddPayslip_Click()
{
    if (!m_payslipScope)
        return;
    lookup::LookupMember &list = gPayrollBuild->objBuildPayroll();
    QString code;
    QString description;
    try {
        if (!list.ShowList(QString(), true))
            return;
        code = list.Code();
        description = list.GetItem(code);
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    for (int row = 0; row < m_grdPayslip->rowCount(); ++row) {
        if (cell(m_grdPayslip, row, PayslipCode) == code) {
            ui::ShowMessage(QStringLiteral("Payslip file already exists. Please select another payslip file."),
                            ui::vbExclamation, Message);
            return;
        }
    }
    // The first row while it is still blank, else a new row.
    const bool firstRowBlank = m_grdPayslip->rowCount() > 0 && cell(m_grdPayslip, 0, PayslipUser).isEmpty()
                               && cell(m_grdPayslip, 0, PayslipCode).isEmpty();
    if (!firstRowBlank)
        appendBlankRow(m_grdPayslip);
    // This grid keeps no blank row at its end, unlike the scope grid. A blank row 0 is filled in
    // place; with three files listed, row 3 is appended and filled.
    const int row = firstRowBlank ? 0 : m_grdPayslip->rowCount() - 1;
    setCell(m_grdPayslip, row, PayslipUser, userCode());
    setCell(m_grdPayslip, row, PayslipDept, m_payslipScope->first);
    setCell(m_grdPayslip, row, PayslipGroup, m_payslipScope->second);
    setCell(m_grdPayslip, row, PayslipCode, code);
    setCell(m_grdPayslip, row, PayslipName, description);
    m_changed = true;
    // m_changed guards the change of user and the closing, this flag the move to another scope
    // row.
    m_payslipChanged = true;
}

// As in the scope grid, a single row is blanked and not removed; save() skips it because its
// department cell is empty.
void frmMenuSettings::cmdDelPayslip_Click()
{
    const int row = m_grdPayslip->currentRow();
    if (m_grdPayslip->rowCount() <= 1) {
        for (int c = 0; c < m_grdPayslip->columnCount(); ++c)
            setCell(m_grdPayslip, 0, c, QString());
    } else if (row >= 0) {
        m_grdPayslip->removeRow(row);
    } else {
        m_cmdDelPayslip->setEnabled(false);
        return;
    }
    m_cmdDelPayslip->setEnabled(false);
    m_changed = true;
    m_payslipChanged = true;
}

void frmMenuSettings::cmdSave_Click()
{
    if (userCode().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Please choose a user first."), ui::vbInformation, BlankMessage);
        m_txtSearch->setFocus();
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save user settings?"), ui::vbYesNo + ui::vbQuestion,
                        Message)
        != ui::vbYes)
        return;
    // On failure the flags and m_droppedScopes keep their values: the changes still count as
    // unsaved, and Save can be pressed again with the same work.
    try {
        save();
    } catch (const std::exception &e) {
        ShowSaveError(e);
        return;
    }
    // The deletions are stored now; if they stayed listed, a later save would delete the payslip
    // files of a pair added again in the meantime.
    m_droppedScopes.clear();
    m_changed = false;
    m_payslipChanged = false;
    if (afterSave()) {
        // The settings are already stored, so a failed rebuild of the menu is reported and the
        // success message still follows.
        try {
            afterSave()();
        } catch (const std::exception &e) {
            ShowCallError(e);
        }
    }
    ui::ShowMessage(QStringLiteral("User Settings successfully saved."), ui::vbInformation, Message);
}

// An exception in any step leaves before tx.commit(), so the commit is reached only when all the
// writes went through. The claim comes first, then menu rights, scope rows and payslip files.
void frmMenuSettings::save()
{
    db::Calls &calls = db::calls();
    const QString user = userCode();
    db::Transaction tx(calls);
    // The user's settings as this window read them: another clerk's save since refuses this one.
    m_set.claim(calls);
    // Every list and grid was filled for the user shown, in one pick: its rows are written for that
    // user. The menu rights: every row of the four lists, changed or not.
    for (QTableWidget *list : m_lstRights) {
        for (int row = 0; row < list->rowCount(); ++row) {
            calls.exec(QStringLiteral("sp_Payroll_SaveUserSettings"),
                       {user, cell(list, row, RightsCode), cell(list, row, RightsStatus)});
        }
    }
    // The scope rows: the user's rows are written again from the complete rows of the grid.
    if (m_grdScope->rowCount() > 0) {
        // Deleting first is what removes rows taken out of the grid. When the grid holds only its
        // blank row, the delete runs and nothing is written, which leaves the user without scope
        // rows.
        calls.exec(QStringLiteral("rights.deleteUser"), {user});
        for (int row = 0; row < m_grdScope->rowCount(); ++row) {
            const QString dept = cell(m_grdScope, row, ScopeDept);
            const QString group = cell(m_grdScope, row, ScopeGroup);
            if (cell(m_grdScope, row, ScopeUser).isEmpty() || dept.isEmpty() || group.isEmpty())
                continue;
            calls.exec(QStringLiteral("sp_Payroll_SaveUserRights"),
                       {user, dept, group, cell(m_grdScope, row, ScopeStatus)});
        }
    }
    // The deleted pairs go first: a pair deleted, added again and opened is both in
    // m_droppedScopes and in m_payslipScope, and its files must be inserted after the delete.
    if (payslipRightsInUse()) {
        // The payslip files of the scope rows deleted since the pick, then those of the row the
        // list belongs to.
        for (const Scope &scope : std::as_const(m_droppedScopes))
            calls.exec(QStringLiteral("payslipRights.deleteScope"), {user, scope.first, scope.second});
        if (m_payslipScope) {
            // Clearing the pair and inserting the listed files again also takes away the files
            // removed from the list. Writing just the open row is enough, because
            // scopeRowClicked() does not move on to another row while unsaved changes are still
            // wanted.
            calls.exec(QStringLiteral("payslipRights.deleteScope"), {user, m_payslipScope->first, m_payslipScope->second});
            for (int row = 0; row < m_grdPayslip->rowCount(); ++row) {
                if (cell(m_grdPayslip, row, PayslipDept).isEmpty())
                    continue;
                calls.exec(QStringLiteral("payslipRights.insert"),
                           {user, cell(m_grdPayslip, row, PayslipDept),
                            cell(m_grdPayslip, row, PayslipGroup), cell(m_grdPayslip, row, PayslipCode)});
            }
        }
    }
    tx.commit();
    m_set.saved();
}

// The unload mode is ignored: the question is the same whatever closes the window, and false
// refuses the unload.
bool frmMenuSettings::queryUnload(ui::UnloadMode)
{
    return changesMayGo();
}

// Yes means the changes may be dropped. m_changed is left as it is; pickUser() clears it once the
// new user is shown, so a failed read keeps the old changes marked.
bool frmMenuSettings::changesMayGo()
{
    return !m_changed || ui::ShowMessage(UnsavedUserQuestion, ui::vbYesNo + ui::vbQuestion, Message) == ui::vbYes;
}

// Asked anew at each use. With the option off the payslip frame stays hidden and save() leaves the
// payslip rights alone.
bool frmMenuSettings::payslipRightsInUse() const
{
    return core::flagIsOne(gPayrollSetup->DataEntryPerReportGroupAndPayslipFile());
}

// The user last picked, empty before the first pick: the box is read-only and pickUser() is the
// one place that sets it.
QString frmMenuSettings::userCode() const
{
    return m_txtUserID->text();
}
