/*
 * Draws one employee's profile beside a tree of his stored payroll items and steps through a list
 * of employees. formLoad takes ViewMode and ModeKey from the form's properties, fills m_employees,
 * m_count and m_position, and shows the first employee. Each change of employee goes through
 * LoadEmployee, which reads the shared profile object, fills the boxes and calls RefreshList for
 * the tree and the position text. m_position therefore has to be set before LoadEmployee runs. The
 * buttons and keys F3, F4 and F9 to F12 end in the same two handlers, cmdPosition_Click and
 * cmdDepartment_Click.
 */
#include "recurring_items/frmbuildcentral.h"

#include "controls/pawayusabox.h"
#include "core/dates.h"
#include "core/formats.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/rowset.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/hoverbutton.h"
#include "platform/ui/menucommand.h"
#include "platform/ui/messages.h"
#include "session/components.h"
#include "session/employeelists.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

const QString kViewerTitle = QStringLiteral("Employee PayrollDataEntry");
// LoadTreeView makes one branch for each of these and matches them, letter for letter, against a
// row's Category. UNKNOWN has to stay in the list: it is the parent for rows that match no branch,
// and without it their leaves would hang nowhere.
const QStringList kKinds{QStringLiteral("LOANS"), QStringLiteral("INSURANCE"), QStringLiteral("EARNINGS"),
                         QStringLiteral("DEDUCTIONS"), QStringLiteral("UNKNOWN")};

// Without the lookup component the code is not looked up and reads UNKNOWN, so the profile can
// still be filled.
QString lookupItem(const QString &member, const QString &code)
{
    return gPayrollBuild ? gPayrollBuild->member(member).GetItem(code) : QStringLiteral("UNKNOWN");
}

} // namespace

void frmBuildCentral::registerWith(ui::FormHost &host)
{
    host.registerForm<frmBuildCentral>(QStringLiteral("frmBuildCentral"), ui::FormKind::MdiChild);
}

frmBuildCentral::frmBuildCentral(QWidget *parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Payroll Build Central"));
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *profile = new QGroupBox(QStringLiteral(" Profile Info "), this);
    auto *pg = new QGridLayout(profile);
    // The number is the box's key in m_txt and part of its object name; the order of the list is
    // the order on screen. Name, for example, stands on row 1 but is box 3, and LoadEmployee fills
    // it by that 3.
    const QList<std::pair<int, QString>> fields{{0, QStringLiteral("Employee # ")}, {3, QStringLiteral("Name ")},
                                                {1, QStringLiteral("Civil Status ")}, {6, QStringLiteral("Gender ")},
                                                {4, QStringLiteral("Dept ")},       {2, QStringLiteral("Date Hired ")},
                                                {5, QStringLiteral("Position ")}};
    int row = 0;
    for (const auto &[index, caption] : fields) {
        auto *box = new QLineEdit(profile);
        box->setObjectName(QStringLiteral("txtFileValue%1").arg(index));
        box->setReadOnly(true);
        box->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(242,240,255); color: black; }"
                                          "QLineEdit:focus { background: rgb(174,220,242); color: navy; }"));
        m_txt.insert(index, box);
        pg->addWidget(new QLabel(caption, profile), row, 0);
        pg->addWidget(box, row++, 1);
    }
    top->addWidget(profile, 1);

    auto *side = new QVBoxLayout;
    m_pointer = new QGroupBox(this);
    auto *nav = new QHBoxLayout(m_pointer);
    auto *previous = new ui::HoverButton(QStringLiteral("F3"), m_pointer);
    auto *next = new ui::HoverButton(QStringLiteral("F4"), m_pointer);
    m_txtPointer = new QLineEdit(QStringLiteral("<EMPTY>"), m_pointer);
    m_txtPointer->setReadOnly(true);
    m_txtPointer->setAlignment(Qt::AlignCenter);
    connect(previous, &QPushButton::clicked, this, [this] { cmdPosition_Click(1); });
    connect(next, &QPushButton::clicked, this, [this] { cmdPosition_Click(0); });
    nav->addWidget(previous);
    nav->addWidget(m_txtPointer);
    nav->addWidget(next);
    side->addWidget(m_pointer);
    auto *commands = new QHBoxLayout;
    const QStringList captions{QStringLiteral("F9"), QStringLiteral("F10"), QStringLiteral("F11")};
    // i is captured by value, so each button keeps its own index; 0, 1 and 2 match the order of
    // the menu keys in cmdDepartment_Click.
    for (int i = 0; i < 3; ++i) {
        auto *b = new ui::HoverButton(captions.at(i), this);
        m_cmdDepartment.insert(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { cmdDepartment_Click(i); });
        commands->addWidget(b);
    }
    // F12 has a frame of its own so that ShowPointer can hide it while F9 to F11 stay in view.
    m_pickFrame = new QGroupBox(this);
    auto *pickLayout = new QHBoxLayout(m_pickFrame);
    auto *pick = new ui::HoverButton(QStringLiteral("F12"), m_pickFrame);
    m_cmdDepartment.insert(3, pick);
    connect(pick, &QPushButton::clicked, this, [this] { cmdDepartment_Click(3); });
    pickLayout->addWidget(pick);
    commands->addWidget(m_pickFrame);
    auto *close = new ui::HoverButton(QStringLiteral(" ESC -"), this);
    connect(close, &QPushButton::clicked, this, [this] { unloadForm(); });
    commands->addWidget(close);
    side->addLayout(commands);
    side->addStretch();
    top->addLayout(side);
    root->addLayout(top);

    auto *middle = new QHBoxLayout;
    auto *listFrame = new QGroupBox(QStringLiteral(" Payroll Data List "), this);
    auto *lv = new QVBoxLayout(listFrame);
    m_tree = new QTreeWidget(listFrame);
    m_tree->setObjectName(QStringLiteral("trvFileValue"));
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(true);
    lv->addWidget(m_tree);
    middle->addWidget(listFrame, 1);

    // The detail panel: validated boxes the user may look at; nothing fills or reads them.
    auto *details = new QGroupBox(QStringLiteral(" Loan Details "), this);
    auto *dg = new QGridLayout(details);
    struct Detail {
        const char *name;
        const char *caption;
        int dataType;
        int decimals;
        int alignment;
    };
    const Detail boxes[] = {{"txtCode", "Code ", 1, 0, 0},
                            {"txtAmountGranted", "Amount Granted ", 1, 2, 1},
                            {"txtAmortization", "Amortization ", 1, 2, 1},
                            {"txtPayments", "# of Payments ", 1, 0, 0},
                            {"txtRemarks", "Remarks ", 2, 0, 0},
                            {"txtAmountPaid", "Amount Paid ", 1, 2, 1}};
    row = 0;
    for (const Detail &d : boxes) {
        auto *box = new PawaYusaBox(details);
        box->setObjectName(QLatin1StringView(d.name));
        box->setDataType(d.dataType);
        box->setDecimalPrecision(d.decimals);
        box->setAlignment(d.alignment);
        box->setBackColor(QColor(0xF2, 0xF0, 0xFF));
        box->setSelBackColor(QColor(0x9F, 0x9F, 0xD5));
        box->setSelForeColor(QColor(0, 0, 0));
        box->setLocked(true);
        m_details << box;
        dg->addWidget(new QLabel(QLatin1StringView(d.caption), details), row, 0);
        dg->addWidget(box, row++, 1);
    }
    dg->addWidget(new QLabel(QStringLiteral("Date Granted "), details), row, 0);
    auto *granted = new ui::DateBox(details);
    granted->setEnabled(false);
    dg->addWidget(granted, row++, 1);
    dg->addWidget(new QLabel(QStringLiteral("Start Date"), details), row, 0);
    auto *start = new ui::DateBox(details);
    start->setEnabled(false);
    dg->addWidget(start, row++, 1);
    dg->addWidget(new QLabel(QStringLiteral("End Date"), details), row, 0);
    auto *end = new ui::DateBox(details);
    end->setEnabled(false);
    dg->addWidget(end, row++, 1);
    auto *active = new QCheckBox(QStringLiteral("This payroll data is ACTIVE"), details);
    active->setEnabled(false);
    dg->addWidget(active, row++, 0, 1, 2);
    middle->addWidget(details, 1);
    root->addLayout(middle, 1);

    ui::EntryKeyHandlers keys;
    keys.escape = [this] { unloadForm(); };
    keys.keys = {
        {QKeyCombination(Qt::NoModifier, Qt::Key_F3),
         [this] {
             // A key must do no more than its button: with the frame hidden, F3 is ignored.
             // isVisibleTo(this) asks about the frame within the form, whether or not the form
             // itself is on screen.
             if (m_pointer->isVisibleTo(this))
                 cmdPosition_Click(1);
         }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F4),
         [this] {
             if (m_pointer->isVisibleTo(this))
                 cmdPosition_Click(0);
         }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F9), [this] { cmdDepartment_Click(0); }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F10), [this] { cmdDepartment_Click(1); }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F11), [this] { cmdDepartment_Click(2); }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F12),
         [this] {
             if (m_pickFrame->isVisibleTo(this))
                 cmdDepartment_Click(3);
         }},
    };
    ui::installEntryKeys(this, keys);
}

// Finds one of the six boxes by object name and returns null for another name; the date boxes and
// the check box are not in m_details, so they cannot be reached here.
PawaYusaBox *frmBuildCentral::detailBox(const QString &name) const
{
    for (PawaYusaBox *box : m_details)
        if (box->objectName() == name)
            return box;
    return nullptr;
}

// Also the switch for the keys: F3, F4 and F12 test these two frames before they act.
void frmBuildCentral::ShowPointer(bool show)
{
    m_pointer->setVisible(show);
    m_pickFrame->setVisible(show);
}

void frmBuildCentral::formLoad()
{
    // Runs again on the open window for all employees: everything is read afresh.
    ShowPointer(false);
    m_employees.clear();
    m_count = 0;
    m_position = 0;
    const QString viewMode = properties().text(QStringLiteral("ViewMode"));
    const QString modeKey = properties().text(QStringLiteral("ModeKey"));
    // One employee leaves m_employees empty and m_count 0, so cmdPosition_Click has nothing to
    // step through; the position text then reads "1 of 0" inside the hidden frame.
    if (viewMode == u"0") {
        if (!modeKey.isEmpty())
            LoadEmployee(modeKey);
        return;
    }
    if (viewMode != u"1" && viewMode != u"2")
        return;
    if (viewMode == u"1") {
        if (modeKey.isEmpty())
            return;
        // The count returned here, not the size of m_employees, is the limit cmdPosition_Click
        // steps against, so the two have to agree.
        m_count = LoadEmployeesByDepartment(modeKey, m_employees, m_txtPointer);
    } else {
        m_count = LoadEmployeesA2Z(m_employees, m_txtPointer);
    }
    if (m_count < 1) {
        ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly, kViewerTitle);
        unloadForm();
        return;
    }
    // A single employee needs no stepping: a count of 1 keeps the frames hidden, 2 shows them.
    ShowPointer(m_count >= 2);
    m_position = 0;
    LoadEmployee(m_employees.value(0));
}

// gEmployeeProfile is shared and holds one employee at a time, so GetEmployeeProfile has to come
// first and the boxes are filled from it at once. Codes are turned into descriptions by
// lookupItem.
void frmBuildCentral::LoadEmployee(const QString &empNum)
{
    clsEmployeeProfile &p = *gEmployeeProfile;
    p.GetEmployeeProfile(empNum);
    m_txt.value(0)->setText(p.EmpNum());
    m_txt.value(3)->setText(core::FormatPersonName(1, p.Firstname(), p.Middlename(), p.Lastname()));
    m_txt.value(1)->setText(lookupItem(QStringLiteral("objCivilStatus"), p.CivilStatusCode()));
    m_txt.value(6)->setText(lookupItem(QStringLiteral("objGender"), p.GenderCode()));
    m_txt.value(4)->setText(lookupItem(QStringLiteral("objdepartment"), p.DepartmentCode()));
    // Captioned "Date Hired " by design, the box shows the employee's pay cycle.
    m_txt.value(2)->setText(lookupItem(QStringLiteral("objPayCycle"), p.SalarySchemeCode()));
    m_txt.value(5)->setText(lookupItem(QStringLiteral("objPosition"), p.PositionCode()));
    // The tree is read for the number the profile came back with, not the one asked for, so the
    // two halves of the window describe the same employee.
    RefreshList(m_txt.value(0)->text());
}

// The position counts from 0 inside and from 1 on screen: m_position 4 with m_count 12 reads "5 of
// 12".
void frmBuildCentral::RefreshList(const QString &empNum)
{
    LoadTreeView(m_tree, gEmployeeProfile->GetStore(empNum, QString(), QStringLiteral("0")));
    m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_position + 1).arg(m_count));
}

void frmBuildCentral::LoadTreeView(QTreeWidget *tree, const db::Rowset &rows)
{
    // clear() deletes the old items, so a pointer kept to one of them is dead after this call.
    tree->clear();
    if (rows.isEmpty()) {
        auto *none = new QTreeWidgetItem(tree, {QStringLiteral("No records found for this employee...")});
        none->setData(0, Qt::UserRole, QStringLiteral("R"));
        tree->setCurrentItem(nullptr);
        return;
    }
    auto *root = new QTreeWidgetItem(tree, {QStringLiteral("Payroll Data")});
    root->setData(0, Qt::UserRole, QStringLiteral("R"));
    QHash<QString, QTreeWidgetItem *> kinds;
    for (const QString &kind : kKinds) {
        auto *node = new QTreeWidgetItem(root, {kind});
        node->setData(0, Qt::UserRole, kind);
        kinds.insert(kind, node);
    }
    QSet<QString> keys;
    for (int r = 0; r < rows.size(); ++r) {
        const QString category = rows.text(r, QStringLiteral("Category"));
        // A row of no known kind goes under UNKNOWN. Two items of one kind and code with the same
        // amortization are both shown: the later one's key carries its place among them ("#2").
        QTreeWidgetItem *parent = kinds.value(category, kinds.value(QStringLiteral("UNKNOWN")));
        const QString base = category + rows.text(r, QStringLiteral("Code"))
                             + rows.amount(r, QStringLiteral("Amortization")).toString(2);
        // Looks for the first free key: with "LOANSA1500.00" taken, the next equal row gets
        // "LOANSA1500.00#2", and a third, finding both in use, ends in "#3". Each leaf so has a
        // key of its own.
        QString key = base;
        for (int n = 2; keys.contains(key); ++n)
            key = base + QStringLiteral("#%1").arg(n);
        keys.insert(key);
        // The dates are shown but are not part of the key, so rows that differ only in their dates
        // still get a numbered key.
        const QString text = rows.text(r, QStringLiteral("Description")) + QStringLiteral(" (")
                             + core::formatDate(rows.date(r, QStringLiteral("Start"))) + QStringLiteral("-")
                             + core::formatDate(rows.date(r, QStringLiteral("End"))) + QStringLiteral(")");
        auto *leaf = new QTreeWidgetItem(parent, {text});
        leaf->setData(0, Qt::UserRole, key);
    }
    root->setExpanded(true);
    tree->setCurrentItem(root);
}

// Moves one place and loads that employee; 0 goes forward and anything else back. With three
// employees m_position runs from 0 to 2: at 2 a step forward gives the message and stays.
void frmBuildCentral::cmdPosition_Click(int index)
{
    if (m_employees.isEmpty())
        return;
    if (index == 0) {
        if (m_position < m_count - 1)
            ++m_position;
        else
            ui::ShowMessage(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation,
                            kViewerTitle);
    } else {
        if (m_position <= 0)
            ui::ShowMessage(QStringLiteral("You are at the FIRST Employee of this Department."), ui::vbInformation,
                            kViewerTitle);
        else
            --m_position;
    }
    LoadEmployee(m_employees.value(m_position));
}

void frmBuildCentral::cmdDepartment_Click(int index)
{
    static const QStringList keys{QStringLiteral("keyEmployeesDataIndividual"),
                                  QStringLiteral("keyEmployeesDataDepartment"), QStringLiteral("keyEmployeesDataA2Z")};
    // F9 to F11 load nothing here: they run the main menu's commands, by key in button order.
    if (index >= 0 && index < keys.size()) {
        ui::runMenuCommand(keys.at(index));
        return;
    }
    if (index != 3 || !gPayrollBuild)
        return;
    lookup::LookupMember &employees = gPayrollBuild->objEmployee();
    if (!employees.ShowList()) {
        ui::ShowMessage(QStringLiteral("You did not choose an employee."), ui::vbOKOnly, kViewerTitle);
        return;
    }
    // Both sides are trimmed so that padding blanks around a number cannot hide a match.
    const QString picked = employees.Code().trimmed();
    for (int i = 0; i < m_employees.size(); ++i) {
        if (m_employees.at(i).trimmed() == picked) {
            // Set before the load, because RefreshList prints the position. A pick that is not in
            // the loaded list never gets here, and the window stays as it is.
            m_position = i;
            LoadEmployee(m_employees.at(i));
            return;
        }
    }
}
