/*
 * Shows and edits the standing items of an employee (loans, insurances, other deductions or other
 * earnings) and the delays of each item, with one class whose differences come from the
 * StandingItemsMember it is built with. LoadEmployee fills the profile, then RefreshList fills a
 * grid and has DisplayRecord copy its current row into the boxes; saving runs the other way,
 * through ValidateEntry, entryFromFields and runStatement. The key of the item shown travels in
 * the "tag" property of box 12 and its version in m_shown, and an empty tag means a new item.
 * m_filling marks changes the window makes itself, m_userEdited those of the clerk, which
 * confirmDiscard asks about before they are overwritten. Boxes, buttons and frames are found by
 * index numbers, so a number must mean the same wherever it is used.
 */
#include "standing_items/frmstandingitems.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/datebox.h"
#include "platform/ui/hints.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/entrystyle.h"
#include "platform/ui/formhost.h"
#include "platform/ui/menucommand.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/hoverbutton.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/employeelists.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"
#include "platform/ui/textboxes.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

using core::Decimal;

namespace {

const QString kUnsaved = QStringLiteral("Record is not yet saved. Do you wish to continue?");
const QString kInvalidDate = QStringLiteral("Invalid Date. Please check.");
// The title of the refusal to delete an entry with deductions.
const QString kInformationTitle = QStringLiteral("Information");

// Gives "" when there is no model or the cell lies outside it. DisplayRecord relies on this: it
// asks for columns up to 16 without checking how many the list has.
QString cell(const QTableView *grid, int row, int column)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || row < 0 || row >= model->rowCount() || column >= model->columnCount())
        return QString();
    return model->index(row, column).data(Qt::DisplayRole).toString();
}

// Reads the same role as cell; DisplayRecord and the delay's deletion take date columns through
// this one before dateText.
QString cellDisplay(const QTableView *grid, int row, int column)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || row < 0 || row >= model->rowCount() || column >= model->columnCount())
        return QString();
    return model->index(row, column).data(Qt::DisplayRole).toString();
}

// A disabled list counts as empty, even with rows in its model. New disables the items list for
// this effect: its rows can then be neither shown nor deleted while a new item is typed.
int rowsOf(const QTableView *grid)
{
    return grid->isEnabled() && grid->model() ? grid->model()->rowCount() : 0;
}

// A date cell as "MM/dd/yyyy" (other texts as they are).
QString dateText(const QString &text)
{
    // The first ten characters are tried month first, then year first: "2024-03-05 00:00:00" fails
    // the first format, passes the second and comes out as "03/05/2024". An empty text matches
    // neither and stays empty.
    for (const QString &format : {QStringLiteral("MM/dd/yyyy"), QStringLiteral("yyyy-MM-dd")}) {
        const QDate date = QDate::fromString(text.left(10), format);
        if (date.isValid())
            return date.toString(QStringLiteral("MM/dd/yyyy"));
    }
    return text;
}

// An empty cell stays empty instead of turning into 0.00, and a text that is no number is shown as
// it is.
QString amountText(const QString &text)
{
    if (text.isEmpty() || !core::isNumeric(text))
        return text;
    return core::FormatAmount(text, 2);
}

} // namespace


// Registers one form per member, all of this class. Each factory keeps a pointer to its member,
// not a copy, so the member objects must live as long as the host can create windows.
void frmStandingItems::registerWith(ui::FormHost &host)
{
    for (const StandingItemsMember *m : {&StandingItemsMember::loans(), &StandingItemsMember::insurances(),
                                         &StandingItemsMember::otherDeductions(),
                                         &StandingItemsMember::otherEarnings()})
        host.registerForm(m->formName, ui::FormKind::MdiChild, [m] { return new frmStandingItems(*m); });
}

// The layout is built before wireEditing, which walks the maps of boxes that the build fills. As a
// tab of the employee editor the window installs no entry keys of its own.
frmStandingItems::frmStandingItems(const StandingItemsMember &member, QWidget *parent)
    : ui::Form(parent), m_member(member)
{
    setWindowTitle(member.caption);
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    buildLayout();
    wireEditing();

    ui::EntryKeyHandlers keys;
    keys.escape = [this] { CloseForm(); };
    keys.previousEmployee = [this] {
        // The pointer is shown when a department with more than one employee is loaded, so the
        // keys do nothing for a single employee. isVisibleTo looks at the pointer's own state
        // within this window. Index 1 steps back, 0 forward.
        if (m_pointer->isVisibleTo(this))
            cmdPosition_Click(1);
    };
    keys.nextEmployee = [this] {
        if (m_pointer->isVisibleTo(this))
            cmdPosition_Click(0);
    };
    keys.keys = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_A), [this] { cmdFileValue_Click(0); }},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_R), [this] { cmdFileValue_Click(1); }},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_S), [this] { cmdFileValue_Click(3); }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F6),
         [this] {
             // A disabled list is an empty one or one put aside by New; the focus stays where it
             // is then.
             if (m_list->isEnabled())
                 m_list->setFocus();
         }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F9), [this] { cmdDepartment_Click(0); }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F10), [this] { cmdDepartment_Click(1); }},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F3), [this] { ShowListForFocus(); }},
    };
    keys.afterEnter = [this](QWidget *box) { enterPressedIn(box); };
    if (!member.tabOfEditor)
        ui::installEntryKeys(this, keys);
}

// Opens the picker that belongs to the box with the focus. Date Granted (index 2) has no picker
// and is left out of the loop, so F3 does nothing there.
void frmStandingItems::ShowListForFocus()
{
    QWidget *focus = focusWidget();
    if (focus == m_txt.value(11))
        cmdShowList_Click(11);
    for (int i : {0, 1, 3, 4})
        if (focus == m_dtp.value(i)->lineEdit())
            cmdShowList_Click(i);
}

// The form known to the host: the window itself, or as a tab the nearest form among its parents.
// Host look-ups for the ledger and the date picker go through it, because a tab is not the form to
// hide. The cast is needed as the method is const and its callers want a form they can act on.
ui::Form *frmStandingItems::hostForm() const
{
    for (QWidget *w = parentWidget(); m_member.tabOfEditor && w; w = w->parentWidget())
        if (auto *form = qobject_cast<ui::Form *>(w))
            return form;
    return const_cast<frmStandingItems *>(this);
}

// The editor's way in, in place of LoadEmployee: the number and name are handed over and no
// profile is read. Box 0 must be set before the lists, which take the employee number from it.
void frmStandingItems::showEmployeeOfEditor(const QString &empNum, const QString &name)
{
    {
        const QScopedValueRollback filling(m_filling, true);
        m_txt.value(0)->setText(empNum);
        m_txt.value(3)->setText(name);
    }
    RefreshList(0);
    RefreshList(1);
    // Filling boxes raises textChanged, which enables Save even while m_filling is set, so Save is
    // turned off after the lists are in.
    m_cmd.value(3)->setEnabled(false);
    settleDisplay();
}

// Tells the window that a stored item is on show: from then on a change of its amount leaves the
// amortization alone. New takes this back.
void frmStandingItems::setItemShown()
{
    if (m_member.keepsAmortization)
        m_keepAmortization = true;
}

// The indexes are those of cmdFileValue_Click: 0 New, 1 Delete, 2 Refresh, 3 Save, 4 ledger. An
// index without a button gives null.
QPushButton *frmStandingItems::cmdFileValue(int index) const
{
    return m_cmd.value(index);
}

// 0 adds, 1 deletes, 2 saves and 3 reloads, as in cmdDelay_Click.
QPushButton *frmStandingItems::cmdDelay(int index) const
{
    return m_delayButtons.value(index);
}

QRadioButton *frmStandingItems::optFileValue(int index) const
{
    return index == 0 ? m_optSkip : m_optExtend;
}

// 0 is the list of items; another index gives the delay list.
QTableView *frmStandingItems::mshList(int index) const
{
    return index == 0 ? m_list : m_delayList;
}

// Makes a box and files it under its index, by which all other methods find it. Index 14 has two
// uses, the principal where the member has one and the department code where it has departments. A
// member must not have both, or the second box would take the first one's place in the map.
QLineEdit *frmStandingItems::addText(int index, bool rightAligned, int maxLength, const QString &column)
{
    auto *edit = new QLineEdit(this);
    edit->setObjectName(QStringLiteral("txtFileValue%1").arg(index));
    if (rightAligned)
        edit->setAlignment(Qt::AlignRight);
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // A stored text holds its column's length (the loan's in tbpEmployeeStore, a delay's in
    // tbpEmployeeDelay).
    if (!column.isEmpty())
        ui::holdColumnLength(edit, column == u"DelayRemarks" ? QStringLiteral("tbpEmployeeDelay")
                                                              : QStringLiteral("tbpEmployeeStore"), column);
    // Figures and codes are typed over, not into.
    if (rightAligned || index == 11)
        ui::selectAllOnFocus(edit);
    if (rightAligned)
        ui::holdFigureLength(edit);
    edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(242,240,255); color: rgb(0,0,128); }"
                                       "QLineEdit:focus { background: rgb(174,220,242); }"));
    m_txt.insert(index, edit);
    return edit;
}

// The indexes are 0 for Fr, 1 for To, 2 for Date Granted, 3 for the skip date and 4 for the resume
// date. wireEditing depends on this split: up to 2 a date belongs to the item, above that to the
// delay.
ui::DateBox *frmStandingItems::addDate(int index)
{
    auto *box = new ui::DateBox(this);
    box->setObjectName(QStringLiteral("dtpFileValue%1").arg(index));
    m_dtp.insert(index, box);
    return box;
}

namespace {

// The caption of a box, on the window's blue.
QLabel *standingCaption(const QString &text, QWidget *parent)
{
    auto *l = new QLabel(text, parent);
    l->setAutoFillBackground(true);
    l->setStyleSheet(QStringLiteral("background: rgb(164,191,242);"));
    return l;
}

// The description beside a code's box.
QLabel *standingDescription(QWidget *parent)
{
    auto *description = new QLabel(parent);
    description->setStyleSheet(QStringLiteral("background: rgb(226,208,160); color: rgb(128,0,0);"));
    return description;
}

} // namespace

QLabel *frmStandingItems::addCaption(const QString &text)
{
    return standingCaption(text, this);
}

ui::HoverButton *frmStandingItems::addButton(const QString &text)
{
    return new ui::HoverButton(text, this);
}

QGroupBox *frmStandingItems::addFrame(int index, const QString &caption)
{
    auto *box = new QGroupBox(caption, this);
    box->setStyleSheet(QStringLiteral("QGroupBox { color: rgb(192,0,0); }"));
    m_fme.insert(index, box);
    return box;
}

// Takes no focus, so a click on it does not by itself count as leaving the box the clerk is typing
// in. Its index is that of the box it fills.
ui::HoverButton *frmStandingItems::addPicker(int index)
{
    auto *picker = addButton(QStringLiteral("..."));
    picker->setFocusPolicy(Qt::NoFocus);
    connect(picker, &QPushButton::clicked, this, [this, index] { cmdShowList_Click(index); });
    return picker;
}

// Puts the parts together and wires the buttons last, as wireButtons and setEntryOrder look up
// boxes and buttons that must exist by then.
void frmStandingItems::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    // What the window hides as a tab of the employee editor: the employee is the editor's.
    QList<QWidget *> employeeParts;
    root->addLayout(buildEmployeeLine(employeeParts));

    // The list on the left; the collection period, the details, ledger and save on the right.
    auto *middle = new QHBoxLayout;
    middle->addWidget(buildListFrame(), 1);
    auto *right = new QVBoxLayout;
    right->addWidget(buildPeriodFrame());
    right->addWidget(buildDetailsFrame());
    right->addLayout(buildActionLine());
    middle->addLayout(right, 1);
    root->addLayout(middle);

    // Delays and Close.
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(buildDelayFrame(), 1);
    auto *closeFrame = new QVBoxLayout;
    closeFrame->addStretch();
    auto *close = addButton(QStringLiteral("Close"));
    close->setFocusPolicy(Qt::NoFocus);
    connect(close, &QPushButton::clicked, this, [this] { CloseForm(); });
    closeFrame->addWidget(close);
    bottom->addLayout(closeFrame);
    root->addLayout(bottom);
    // Close goes with the employee's parts: as a tab the window is not closed on its own.
    employeeParts << close;

    QStatusBar *status = buildKeyHints();
    root->addWidget(status);
    employeeParts << status;
    if (m_member.tabOfEditor) {
        // Hidden but still created and filled: the save reads the employee number from box 0, and
        // the ledger takes the name from box 3.
        for (QWidget *w : std::as_const(employeeParts))
            w->setVisible(false);
        root->setContentsMargins(0, 0, 0, 0);
    }

    // Its rows of boxes open whole in the work area, the loans' and in the editor's tab too.
    ui::compactLayouts(this);
    // Set again because compactLayouts has gone over the layouts since the first time.
    if (m_member.tabOfEditor)
        root->setContentsMargins(0, 0, 0, 0);

    wireButtons();
    setEntryOrder();
}

QHBoxLayout *frmStandingItems::buildEmployeeLine(QList<QWidget *> &employeeParts)
{
    auto *top = new QHBoxLayout;
    auto *profile = new QGroupBox(QStringLiteral(" Profile Info "), this);
    auto *pg = new QGridLayout(profile);
    pg->addWidget(addCaption(QStringLiteral("Employee # ")), 0, 0);
    pg->addWidget(addText(0), 0, 1);
    pg->addWidget(addCaption(QStringLiteral("Dept ")), 0, 2);
    pg->addWidget(addText(4), 0, 3);
    pg->addWidget(addCaption(QStringLiteral("Name ")), 1, 0);
    pg->addWidget(addText(3), 1, 1, 1, 3);
    // These four hold profile texts that fillProfile writes; they are kept out of sight and
    // outside the layout.
    for (int i : {1, 2, 5, 6}) {
        addText(i)->setVisible(false);
    }
    for (int i : {0, 1, 2, 3, 4, 5, 6})
        m_txt.value(i)->setReadOnly(true);
    // For this kind the number and name take no focus at all. For the others they can be reached,
    // though read-only, and stand first in the order of entry.
    if (m_member.kind == u"E") {
        m_txt.value(0)->setFocusPolicy(Qt::NoFocus);
        m_txt.value(3)->setFocusPolicy(Qt::NoFocus);
    }
    for (int i : {1, 2, 4, 5, 6})
        m_txt.value(i)->setFocusPolicy(Qt::NoFocus);
    top->addWidget(profile, 1);
    employeeParts << profile;

    auto *employeeButtons = new QVBoxLayout;
    auto *pickRow = new QHBoxLayout;
    auto *pickEmployee = addButton(QStringLiteral("Emp"));
    pickEmployee->setToolTip(QStringLiteral("Employee (F9)"));
    auto *pickDepartment = addButton(QStringLiteral("Dept"));
    pickDepartment->setToolTip(QStringLiteral("Department (F10)"));
    pickEmployee->setFocusPolicy(Qt::NoFocus);
    pickDepartment->setFocusPolicy(Qt::NoFocus);
    connect(pickEmployee, &QPushButton::clicked, this, [this] { cmdDepartment_Click(0); });
    connect(pickDepartment, &QPushButton::clicked, this, [this] { cmdDepartment_Click(1); });
    pickRow->addWidget(pickEmployee);
    pickRow->addWidget(pickDepartment);
    employeeButtons->addLayout(pickRow);
    employeeButtons->addWidget(buildPointer());
    top->addLayout(employeeButtons);
    // The pointer is listed with the pick buttons, so a tab hides all the ways of changing the
    // employee.
    employeeParts << pickEmployee << pickDepartment << m_pointer;
    return top;
}

QWidget *frmStandingItems::buildPointer()
{
    m_pointer = new QWidget(this);
    auto *nav = new QHBoxLayout(m_pointer);
    nav->setContentsMargins(0, 0, 0, 0);
    auto *previous = new QPushButton(QStringLiteral("<"), m_pointer);
    previous->setToolTip(QStringLiteral("Previous (Ctrl-PgUp)"));
    auto *next = new QPushButton(QStringLiteral(">"), m_pointer);
    next->setToolTip(QStringLiteral("Next (Ctrl-PgDn)"));
    // The text stands until the first RefreshList writes the position, such as "1 of 4".
    m_txtPointer = new QLineEdit(QStringLiteral("<EMPTY>"), m_pointer);
    m_txtPointer->setReadOnly(true);
    m_txtPointer->setAlignment(Qt::AlignCenter);
    m_txtPointer->setFocusPolicy(Qt::NoFocus);
    previous->setFocusPolicy(Qt::NoFocus);
    next->setFocusPolicy(Qt::NoFocus);
    connect(previous, &QPushButton::clicked, this, [this] { cmdPosition_Click(1); });
    connect(next, &QPushButton::clicked, this, [this] { cmdPosition_Click(0); });
    nav->addWidget(previous);
    nav->addWidget(m_txtPointer);
    nav->addWidget(next);
    return m_pointer;
}

QGroupBox *frmStandingItems::buildListFrame()
{
    QGroupBox *listFrame = addFrame(0, m_member.listCaption);
    auto *lg = new QVBoxLayout(listFrame);
    // Box 2 of m_chk exists for members with View All and for no others, so each use of it has to
    // test hasViewAll first.
    if (m_member.hasViewAll) {
        auto *viewAll = new QCheckBox(QStringLiteral(" View All"), listFrame);
        m_chk.insert(2, viewAll);
        lg->addWidget(viewAll, 0, Qt::AlignRight);
    }
    m_list = new QTableView(listFrame);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->hide();
    lg->addWidget(m_list);
    auto *listButtons = new QHBoxLayout;
    const QStringList captions{QStringLiteral("New"), QStringLiteral("Delete"), QStringLiteral("Refresh")};
    // The position in the captions is also the button's index: New 0, Delete 1, Refresh 2.
    for (int i = 0; i < 3; ++i) {
        auto *b = addButton(captions.at(i));
        m_cmd.insert(i, b);
        listButtons->addWidget(b);
    }
    lg->addLayout(listButtons);
    return listFrame;
}

QGroupBox *frmStandingItems::buildPeriodFrame()
{
    QGroupBox *period = addFrame(2, QStringLiteral(" Collection Period "));
    auto *periodRow = new QHBoxLayout(period);
    for (int i : {0, 1}) {
        periodRow->addWidget(addCaption(i == 0 ? QStringLiteral("Fr ") : QStringLiteral("To")));
        periodRow->addWidget(addDate(i));
        periodRow->addWidget(addPicker(i));
    }
    return period;
}

QGroupBox *frmStandingItems::buildDetailsFrame()
{
    QGroupBox *details = addFrame(3, m_member.detailsCaption);
    auto *dg = new QGridLayout(details);
    // The row number moves on with the last widget of a line. The number of payments is placed
    // with row and the amortization with row++, so the two share a line and the balance starts the
    // next one.
    int row = 0;
    dg->addWidget(addCaption(QStringLiteral("Code ")), row, 0);
    auto *codeRow = new QHBoxLayout;
    codeRow->addWidget(addText(11, false, 15));
    codeRow->addWidget(addPicker(11));
    auto *codeDescription = standingDescription(this);
    m_desc.insert(11, codeDescription);
    codeRow->addWidget(codeDescription, 1);
    dg->addLayout(codeRow, row++, 1, 1, 3);
    dg->addWidget(addCaption(QStringLiteral("Date Granted ")), row, 0);
    dg->addWidget(addDate(2), row++, 1);
    if (m_member.hasPrincipal) {
        dg->addWidget(addCaption(QStringLiteral("Amount w/o Interest ")), row, 0);
        dg->addWidget(addText(14, true), row++, 1);
    }
    dg->addWidget(addCaption(m_member.amountCaption), row, 0);
    dg->addWidget(addText(7, true), row++, 1);
    dg->addWidget(addCaption(QStringLiteral("# of Payments ")), row, 0);
    dg->addWidget(addText(8, true), row, 1);
    dg->addWidget(addCaption(QStringLiteral("Amortization ")), row, 2);
    dg->addWidget(addText(10, true), row++, 3);
    dg->addWidget(addCaption(QStringLiteral("Amount Balance ")), row, 0);
    dg->addWidget(addText(13, true), row++, 1);
    // Made for every member, with or without reference numbers, because its "tag" property carries
    // the key of the item shown. Without this box nothing could tell a stored item from a new one.
    QLineEdit *ref = addText(12, false, 0, QStringLiteral("RefNum"));
    if (m_member.hasRefNum) {
        dg->addWidget(addCaption(QStringLiteral("Reference Number ")), row, 0);
        dg->addWidget(ref, row++, 1, 1, 3);
    } else {
        ref->setVisible(false);
        ref->setReadOnly(true);
    }
    auto *active = new QCheckBox(QStringLiteral(" Active"), details);
    m_chk.insert(1, active);
    dg->addWidget(active, row, 0);
    dg->addWidget(addCaption(QStringLiteral("Remarks ")), row, 1);
    dg->addWidget(addText(9, false, 0, QStringLiteral("Remarks")), row++, 2, 1, 2);
    // Puts the department code under index 14 in a line of its own.
    if (m_member.hasDepartment)
        addDepartmentLine(dg, row++);
    return details;
}

void frmStandingItems::addDepartmentLine(QGridLayout *grid, int row)
{
    // Shown only while an other earning of a department is edited.
    m_departmentLabel = addCaption(QStringLiteral("Dept "));
    grid->addWidget(m_departmentLabel, row, 0);
    auto *deptRow = new QHBoxLayout;
    deptRow->addWidget(addText(14));
    m_departmentPicker = addButton(QStringLiteral("..."));
    connect(m_departmentPicker, &QPushButton::clicked, this, [this] { cmdShowList_Click(14); });
    deptRow->addWidget(m_departmentPicker);
    auto *deptDescription = standingDescription(this);
    m_desc.insert(14, deptDescription);
    deptRow->addWidget(deptDescription, 1);
    grid->addLayout(deptRow, row, 1, 1, 3);
    // formLoad shows these four again when ViewOtherDepartmentWorkloadEntry is "1".
    for (QWidget *w : {static_cast<QWidget *>(m_departmentLabel), static_cast<QWidget *>(m_txt.value(14)),
                       static_cast<QWidget *>(m_departmentPicker), static_cast<QWidget *>(deptDescription)})
        w->setVisible(false);
}

QHBoxLayout *frmStandingItems::buildActionLine()
{
    auto *actions = new QHBoxLayout;
    // Ledger and Save stand in frames of their own, 5 and 6, so that an empty list can disable
    // both while New and Refresh in frame 0 stay usable.
    QGroupBox *ledgerFrame = addFrame(5, QString());
    auto *ledgerLayout = new QHBoxLayout(ledgerFrame);
    auto *ledger = addButton(QStringLiteral("Print/View Ledger"));
    m_cmd.insert(4, ledger);
    ledgerLayout->addWidget(ledger);
    QGroupBox *saveFrame = addFrame(6, QString());
    auto *saveLayout = new QHBoxLayout(saveFrame);
    auto *save = addButton(QStringLiteral("Save"));
    m_cmd.insert(3, save);
    saveLayout->addWidget(save);
    actions->addWidget(ledgerFrame, 3);
    actions->addWidget(saveFrame, 2);
    return actions;
}

// The delays of the item shown, list on the left and details on the right. The whole frame is
// disabled while there is no item they could belong to.
QGroupBox *frmStandingItems::buildDelayFrame()
{
    QGroupBox *delays = addFrame(1, QStringLiteral(" Delay List and Details "));
    auto *delayLayout = new QHBoxLayout(delays);
    auto *delayLeft = new QVBoxLayout;
    m_delayList = new QTableView(delays);
    m_delayList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_delayList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_delayList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delayList->verticalHeader()->hide();
    delayLeft->addWidget(m_delayList);
    auto *delayButtons = new QHBoxLayout;
    // The list's buttons by their index: add, delete and reload (2, the save, stands with the details).
    const struct {
        int index;
        const char *caption;
        const char *tip;
    } listButtons[] = {{0, "+", "Add new DELAY"}, {1, "-", "Delete select DELAY"}, {3, "Reload", ""}};
    for (const auto &b : listButtons) {
        auto *button = addButton(QString::fromLatin1(b.caption));
        button->setToolTip(QString::fromLatin1(b.tip));
        m_delayButtons.insert(b.index, button);
        delayButtons->addWidget(button);
    }
    delayLeft->addLayout(delayButtons);
    delayLayout->addLayout(delayLeft, 3);
    delayLayout->addWidget(buildDelayDetails(delays), 4);
    return delays;
}

QGroupBox *frmStandingItems::buildDelayDetails(QGroupBox *delays)
{
    auto *delayBox = new QGroupBox(QString(), delays);
    m_delayBox = delayBox;
    m_fme.insert(4, delayBox);
    auto *db = new QGridLayout(delayBox);
    db->addWidget(addCaption(QStringLiteral("Skip Date ")), 0, 0);
    db->addWidget(addCaption(QStringLiteral("Resume Date ")), 1, 0);
    // Dates 3 and 4 go to rows 0 and 1, beside their captions.
    for (int i : {3, 4}) {
        db->addWidget(addDate(i), i - 3, 1);
        db->addWidget(addPicker(i), i - 3, 2);
    }
    auto *typeLabel = new QLabel(QStringLiteral("Delay Type ------------------------------------"), delayBox);
    typeLabel->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    db->addWidget(typeLabel, 2, 0, 1, 3);
    // Sharing a parent makes the two radio buttons exclude each other without a button group.
    // ClearDataEntry has to suspend this to leave both unchecked.
    m_optSkip = new QRadioButton(QStringLiteral("Skip"), delayBox);
    m_optExtend = new QRadioButton(QStringLiteral("Extend"), delayBox);
    m_optSkip->setChecked(true);
    auto *delayActive = new QCheckBox(QStringLiteral("Active"), delayBox);
    m_chk.insert(0, delayActive);
    auto *saveDelay = addButton(QStringLiteral("Save"));
    saveDelay->setToolTip(QStringLiteral("Save DELAY"));
    m_delayButtons.insert(2, saveDelay);
    auto *typeRow = new QHBoxLayout;
    typeRow->addWidget(m_optSkip);
    typeRow->addWidget(m_optExtend);
    typeRow->addWidget(delayActive);
    typeRow->addWidget(saveDelay);
    db->addLayout(typeRow, 3, 0, 1, 3);
    if (m_member.hasDelayRemarks) {
        m_delayRemarksLabel = addCaption(QStringLiteral("Remarks"));
        db->addWidget(m_delayRemarksLabel, 4, 0);
        db->addWidget(addText(15, false, 0, QStringLiteral("DelayRemarks")), 4, 1, 1, 2);
        // Shown again by formLoad when WithRemarksInLoanDelay is "1".
        m_delayRemarksLabel->setVisible(false);
        m_txt.value(15)->setVisible(false);
    }
    return delayBox;
}

QStatusBar *frmStandingItems::buildKeyHints()
{
    const bool earnings = m_member.kind == u"E";
    const QStringList hints{earnings ? QStringLiteral("ADD - Ctrl+A  ") : QStringLiteral("ADD - Ctrl+A"),
                            QStringLiteral("DEL - Ctrl+R"),
                            QStringLiteral("SAVE - Ctrl+S"),
                            earnings ? QStringLiteral("EMP - F9   ") : QStringLiteral("EMP - F9    "),
                            earnings ? QStringLiteral("DEPT - F10  ") : QStringLiteral("DEPT - F10   "),
                            QStringLiteral("CLOSE - Esc")};
    return ui::keyStatusBar(hints, this);
}

// Expects m_cmd filled from 0 to 4 and m_delayButtons from 0 to 3; a gap would hand a null button
// to connect and installEventFilter.
void frmStandingItems::wireButtons()
{
    for (int i = 0; i < 5; ++i) {
        connect(m_cmd.value(i), &QPushButton::clicked, this, [this, i] { cmdFileValue_Click(i); });
        m_cmd.value(i)->installEventFilter(this);
    }
    for (int i : {0, 1, 2, 3})
        connect(m_delayButtons.value(i), &QPushButton::clicked, this, [this, i] { cmdDelay_Click(i); });
}

void frmStandingItems::setEntryOrder()
{
    // The order of entry: the profile, the period, the details, Save, then the delay fields.
    QList<QWidget *> order{m_txt.value(0), m_txt.value(3), m_dtp.value(0)->lineEdit(), m_dtp.value(1)->lineEdit(),
                           m_txt.value(11), m_dtp.value(2)->lineEdit()};
    // Box 14 joins the order as the principal. As a department code it is not placed here.
    if (m_member.hasPrincipal)
        order << m_txt.value(14);
    order << m_txt.value(7) << m_txt.value(8) << m_txt.value(10) << m_txt.value(13);
    if (m_member.hasRefNum)
        order << m_txt.value(12);
    order << m_txt.value(9) << m_cmd.value(3) << m_dtp.value(3)->lineEdit() << m_dtp.value(4)->lineEdit()
          << m_chk.value(0);
    if (m_member.hasDelayRemarks)
        order << m_txt.value(15);
    // Each call puts one widget behind the one before it, so the pairs must be linked from front
    // to back for the chain to hold together.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

// Ties the boxes to two separate questions: whether Save has something to do, and whether the
// clerk has typed something that could be lost. Signals that also fire when code sets a value
// serve the first; those that fire on the user's action alone serve the second.
void frmStandingItems::wireEditing()
{
    for (auto it = m_txt.cbegin(); it != m_txt.cend(); ++it) {
        const int index = it.key();
        QLineEdit *edit = it.value();
        // textEdited comes from typing and pasting, textChanged from setText as well. Filters,
        // recomputation and the edited mark hang on the first, so that a displayed record does not
        // set them off.
        connect(edit, &QLineEdit::textEdited, this, [this, index] { textEdited(index); });
        connect(edit, &QLineEdit::textChanged, this, [this, index] { textChanged(index); });
        ui::whenBoxLeft(edit, [this, index] { textLeft(index); });
    }
    // Up and Down stay in the remarks; Enter leaves it.
    ui::keepArrowsInBox(m_txt.value(9));
    for (auto it = m_dtp.cbegin(); it != m_dtp.cend(); ++it) {
        const int index = it.key();
        connect(it.value(), &ui::DateBox::textChanged, this, [this, index] {
            // A change of an item's date makes the item worth saving, a change of a delay's date
            // the delay.
            if (index <= 2)
                m_cmd.value(3)->setEnabled(true);
            else
                delayDetailsChanged();
        });
        connect(it.value()->lineEdit(), &QLineEdit::textEdited, this, [this] { markEdited(); });
    }
    // toggled also fires when DisplayRecord sets the box, clicked does not; hence the mark for the
    // clerk's edit stands on clicked alone.
    connect(m_chk.value(1), &QCheckBox::toggled, this, [this] {
        m_cmd.value(3)->setEnabled(true);
        // An empty list disables the frame around Save, and a button in a disabled frame cannot be
        // used, so the frame is enabled as well.
        if (m_member.hasViewAll)
            m_fme.value(6)->setEnabled(true);
    });
    connect(m_chk.value(1), &QCheckBox::clicked, this, [this] { markEdited(); });
    // Ticking View All does not load the list again: RefreshList reads the box the next time it
    // runs.
    if (m_member.hasViewAll)
        connect(m_chk.value(2), &QCheckBox::clicked, this, [this] {
            m_cmd.value(3)->setEnabled(true);
            m_fme.value(6)->setEnabled(true);
        });
    connect(m_chk.value(0), &QCheckBox::toggled, this, [this] { delayDetailsChanged(); });
    connect(m_chk.value(0), &QCheckBox::clicked, this, [this] { markEdited(); });
    for (QRadioButton *option : {m_optSkip, m_optExtend}) {
        connect(option, &QRadioButton::toggled, this, [this] { delayDetailsChanged(); });
        connect(option, &QRadioButton::clicked, this, [this] { markEdited(); });
    }
    connect(m_list, &QTableView::clicked, this, [this](const QModelIndex &i) { mshList_Click(0, i.row()); });
    connect(m_delayList, &QTableView::clicked, this, [this](const QModelIndex &i) { mshList_Click(1, i.row()); });
    // The first click of the double-click has already shown the row through mshList_Click, so just
    // the focus is left to move.
    connect(m_list, &QTableView::doubleClicked, this, [this](const QModelIndex &) { m_dtp.value(0)->setFocus(); });
    connect(m_delayList, &QTableView::doubleClicked, this, [this](const QModelIndex &) {
        m_dtp.value(3)->setFocus();
    });
    for (QTableView *list : {m_list, m_delayList})
        list->installEventFilter(this);
}

// A change of the delay's type, dates or Active box gives something to save; the details emptied or
// filled by the window itself give nothing.
void frmStandingItems::delayDetailsChanged()
{
    if (!m_filling)
        m_delayButtons.value(2)->setEnabled(true);
}

void frmStandingItems::enterPressedIn(QWidget *box)
{
    // Enter in Amortization gives an empty balance the amount.
    if (box == m_txt.value(10) && core::FormatAmount(m_txt.value(13)->text(), 1) == u"0.00") {
        // With an amount of 5,000.00 and an empty balance the balance becomes 5,000.00, which
        // entryFromFields turns into an amount paid of 0.00.
        m_txt.value(13)->setText(m_txt.value(7)->text());
        // setText does not count as typing, so what textEdited would have noted is set by hand.
        // Without the "edited" property a stored item's save would ignore this balance.
        m_txt.value(13)->setProperty("edited", true);
        markEdited();
    }
    // A code already typed is left for the box's own checks; the list opens for an empty box, for
    // members that want it.
    if (box == m_txt.value(11) && m_member.codeEnterOpensLookup && m_txt.value(11)->text().isEmpty())
        cmdShowList_Click(11);
}

bool frmStandingItems::eventFilter(QObject *watched, QEvent *event)
{
    // Enter on a list does what a double-click does: the row's item, then its first field.
    if ((watched == m_list || watched == m_delayList) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int index = watched == m_list ? 0 : 1;
            QTableView *grid = mshList(index);
            // A grid can have rows and still no current one, and a row number of -1 must not reach
            // mshList_Click.
            if (rowsOf(grid) > 0 && grid->currentIndex().isValid()) {
                mshList_Click(index, grid->currentIndex().row());
                // Kept on the list when the clerk chose to keep his unsaved edits.
                if (index == 1 || !m_userEdited)
                    m_dtp.value(index == 0 ? 0 : 3)->setFocus();
            }
            // Swallowed on an empty list too, so that Enter there does not travel on to the
            // window.
            return true;
        }
    }
    return ui::Form::eventFilter(watched, event);
}

// The highlight of the items list moved by the keyboard: the details follow it, as a click shows
// them (the delay list stays with the item last clicked). Unsaved edits are asked about first; No
// puts the highlight back on the item shown.
void frmStandingItems::listRowEntered(int row)
{
    // These cases are handled elsewhere: m_filling while RefreshList selects its first row,
    // m_selectingRow while code moves the highlight, a mouse button held down while mshList_Click
    // is still to come. The row already shown needs nothing, and without that test its typed
    // changes would be asked about for no reason.
    if (m_filling || m_selectingRow || QGuiApplication::mouseButtons() != Qt::NoButton || rowsOf(m_list) == 0
        || row < 0 || row == m_shownRow)
        return;
    if (!confirmDiscard()) {
        if (m_shownRow >= 0) {
            // Moving the highlight back raises the same signal again. The flag makes that inner
            // call return at once instead of asking a second time.
            const QScopedValueRollback selecting(m_selectingRow, true);
            m_list->selectRow(m_shownRow);
        }
        return;
    }
    // DisplayRecord reads the grid's current row, which Qt has already moved when it sends this
    // signal.
    DisplayRecord(0);
    m_cmd.value(1)->setEnabled(true);
    settleDisplay();
}

// ---- loading and navigation ----

void frmStandingItems::formLoad()
{
    ClearDataEntry(0);
    ShowPointer(false);
    m_keepOpen = true;
    m_keepAmortization = m_member.keepsAmortization;
    const QString viewMode = properties().text(QStringLiteral("ViewMode"));
    const QString modeKey = properties().text(QStringLiteral("ModeKey"));
    if (viewMode == u"0") {
        if (!modeKey.isEmpty())
            LoadEmployee(modeKey);
    } else if (viewMode == u"1" && !modeKey.isEmpty()) {
        // Emptied first, so that a window loaded a second time does not keep employees of the
        // department before.
        m_departmentEmployees.clear();
        m_employeeCount = LoadEmployeesByDepartment(modeKey, m_departmentEmployees, m_txtPointer);
        // The window is unloaded inside its own load, so it must return at once: the boxes below
        // are not touched after that.
        if (m_employeeCount < 1) {
            m_keepOpen = false;
            ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly,
                            m_member.title);
            unloadForm();
            return;
        }
        // One employee leaves nowhere to step to, so the pointer appears from two on.
        ShowPointer(m_employeeCount > 1);
        m_employeeIndex = 0;
        LoadEmployee(m_departmentEmployees.value(0));
    }
    // The setting is read on each load, so a change of it shows when the window is next opened.
    if (m_member.hasDelayRemarks && gPayrollSetup->WithRemarksInLoanDelay() == u"1") {
        m_delayRemarksLabel->setVisible(true);
        m_txt.value(15)->setVisible(true);
    }
    if (m_member.hasDepartment && gPayrollSetup->ViewOtherDepartmentWorkloadEntry() == u"1") {
        m_departmentLabel->setVisible(true);
        m_txt.value(14)->setVisible(true);
        m_departmentPicker->setVisible(true);
        m_desc.value(14)->setVisible(true);
    }
    // Loading has raised change signals that enable Save. It is turned off at the end, when
    // nothing more is filled in.
    m_cmd.value(3)->setEnabled(false);
    settleDisplay();
}

// False keeps the window open. The clerk is asked when there are unsaved edits, whichever way the
// window is being closed.
bool frmStandingItems::queryUnload(ui::UnloadMode mode)
{
    if (mode == ui::UnloadMode::AllForms && !m_userEdited)
        return true;
    return confirmDiscard();
}

void frmStandingItems::CloseForm()
{
    if (!confirmDiscard())
        return;
    // Forgotten on closing, so that the next load does not open on the same employee or department
    // by itself.
    properties().set(QStringLiteral("ModeKey"), QString());
    if (host())
        host()->unload(formName());
}

// True means that the caller may overwrite the boxes, because nothing was typed or the clerk gives
// it up. It has to be called before the boxes are changed: after a No they must stand as they
// were.
bool frmStandingItems::confirmDiscard()
{
    if (!m_userEdited)
        return true;
    if (ui::ShowMessage(kUnsaved, ui::vbYesNo + ui::vbQuestion, m_member.title) != ui::vbYes)
        return false;
    // Cleared on Yes, so that a second check on the same way, such as CloseForm followed by
    // queryUnload, does not ask again.
    m_userEdited = false;
    return true;
}

// Callers need not test m_filling themselves: a change made while the window fills its boxes is
// dropped here.
void frmStandingItems::markEdited()
{
    if (!m_filling)
        m_userEdited = true;
}

// Declares what is on screen to be the stored state. It belongs at the end of a load, since
// clearing m_textEdited also keeps textLeft from asking about a text the window put there.
void frmStandingItems::settleDisplay()
{
    m_userEdited = false;
    m_textEdited = false;
}

void frmStandingItems::ShowPointer(bool show)
{
    m_pointer->setVisible(show);
}

// The order counts: fillProfile sets the employee number that both lists read, and the items must
// be shown before the delays, which are looked up by the code and key of the item on show.
void frmStandingItems::LoadEmployee(const QString &empNum)
{
    gEmployeeProfile->GetEmployeeProfile(empNum);
    fillProfile();
    RefreshList(0);
    RefreshList(1);
    // An employee without items starts his collection period on the payroll date.
    if (m_member.presetsCollectionPeriod && rowsOf(m_list) == 0) {
        // Both dates get the same day. The flag marks this as the window's own doing, so that
        // leaving at once raises no question about unsaved edits.
        const QScopedValueRollback filling(m_filling, true);
        m_dtp.value(0)->setText(dateText(gCompanySetup->PayrollDate));
        m_dtp.value(1)->setText(dateText(gCompanySetup->PayrollDate));
    }
    settleDisplay();
}

void frmStandingItems::fillProfile()
{
    clsEmployeeProfile &p = *gEmployeeProfile;
    const QScopedValueRollback filling(m_filling, true);
    m_txt.value(0)->setText(p.EmpNum());
    m_txt.value(3)->setText(core::FormatPersonName(1, p.Firstname(), p.Middlename(), p.Lastname()));
    // The codes turn into names through these lookups. Without them the four boxes keep the text
    // they had, and the rest of the profile is still filled.
    if (gPayrollBuild) {
        m_txt.value(1)->setText(gPayrollBuild->member(QStringLiteral("objCivilStatus")).GetItem(p.CivilStatusCode()));
        m_txt.value(4)->setText(gPayrollBuild->objdepartment().GetItem(p.DepartmentCode()));
        m_txt.value(5)->setText(gPayrollBuild->objPosition().GetItem(p.PositionCode()));
        m_txt.value(6)->setText(gPayrollBuild->member(QStringLiteral("objGender")).GetItem(p.GenderCode()));
    }
    m_txt.value(2)->setText(p.DateEmployed());
}

// Index 0 goes forward, another index back. With three employees the position runs from 0 to 2,
// and a step beyond either end shows a message and leaves it unchanged. The unsaved edits are
// asked about first because the load below replaces every box.
void frmStandingItems::cmdPosition_Click(int index)
{
    if (m_departmentEmployees.isEmpty() || !confirmDiscard())
        return;
    if (index == 0) {
        if (m_employeeIndex < m_employeeCount - 1)
            ++m_employeeIndex;
        else
            ui::ShowMessage(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation,
                            m_member.title);
    } else {
        if (m_employeeIndex <= 0)
            ui::ShowMessage(QStringLiteral("You are at the FIRST Employee of this Department."), ui::vbInformation,
                            m_member.title);
        else
            --m_employeeIndex;
    }
    // Reached at either end too, so the same employee is then read again from the database.
    LoadEmployee(m_departmentEmployees.value(m_employeeIndex));
}

void frmStandingItems::cmdDepartment_Click(int index)
{
    if (!confirmDiscard())
        return;
    // The command run below may open, reload or delete this very window. The pointer turns null in
    // the last case, and members may not be touched before it has been tested.
    QPointer<frmStandingItems> self(this);
    if (host())
        host()->hide(formName());
    const QString key = index == 0 ? m_member.employeeKey : m_member.departmentKey;
    // With no command runner set, the window that was just hidden is shown again, or the clerk
    // would be left without it.
    if (ui::hasMenuCommandRunner())
        ui::runMenuCommand(key);
    else if (host())
        host()->show(formName());
    // Left empty for members that want a blank entry after a pick. settleDisplay follows so that
    // the emptying is not taken for an edit.
    if (self && m_member.clearsAfterPick) {
        ClearDataEntry(0);
        settleDisplay();
    }
}

// ---- lists and display ----

void frmStandingItems::RefreshList(int index)
{
    const QScopedValueRollback filling(m_filling, true);
    const QString empNum = m_txt.value(0)->text();
    if (index == 0) {
        // A member without View All has no such box, and the test on hasViewAll keeps it from
        // being read.
        const QString mode = m_member.hasViewAll && m_chk.value(2)->isChecked() ? QStringLiteral("1")
                                                                               : QStringLiteral("0");
        ui::FillGrid(m_list, gEmployeeProfile->GetStore(empNum, m_member.kind, mode), QStringLiteral("(1)(2)"),
                     QStringLiteral("(3)(4)(5)(6)"));
        // Setting a model on a view gives it a new selection model, and connections to the former
        // one are lost. So the signal is connected after each fill, not once when the window is
        // built.
        connect(m_list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex &current) { listRowEntered(current.row()); });
    } else {
        // Takes the code from box 11 and the key from the tag of box 12, so the right item must be
        // on show before this runs.
        ui::FillGrid(m_delayList,
                     gEmployeeProfile->GetDelays(empNum, m_txt.value(11)->text(), m_txt.value(12)->property("tag").toString()),
                     QStringLiteral("(1)(2)(6)"), QStringLiteral("(1)(2)"));
    }
    // Each list as filled under the width rule of every grid: its texts whole, also where the list
    // was filled before the window was laid out.
    ui::keepFiguresWhole(mshList(index));
    // The position is counted from 0 and shown from 1: index 0 of 4 employees reads "1 of 4".
    m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_employeeIndex + 1).arg(m_employeeCount));
    QTableView *grid = mshList(index);
    // An enabled grid is taken as one with rows, a disabled one as empty, the same reading as in
    // rowsOf.
    if (grid->isEnabled()) {
        if (index == 0) {
            m_fme.value(0)->setTitle(m_member.countCaption + QString::number(grid->model()->rowCount()) + u')');
            for (int f : {1, 2, 3})
                m_fme.value(f)->setEnabled(true);
            m_cmd.value(1)->setEnabled(true);
        } else {
            if (m_member.countsDelays)
                m_fme.value(1)->setTitle(m_member.countCaption + QString::number(grid->model()->rowCount()) + u')');
            m_fme.value(4)->setEnabled(true);
            m_delayButtons.value(1)->setEnabled(true);
        }
        // The highlight moves while m_filling is set, so listRowEntered ignores it; the row is
        // displayed by the direct call that follows.
        grid->selectRow(0);
        DisplayRecord(index);
        if (!m_member.showsFirstRow) {
            // The first row stays selected; nothing is shown until a row is clicked, so there is
            // nothing to delete or to open a ledger of.
            ClearDataEntry(index);
            // The delay list's first row is still the current one: Delete delay acts on it.
            if (index == 0) {
                m_cmd.value(1)->setEnabled(false);
                m_cmd.value(4)->setEnabled(false);
            }
        }
    } else {
        if (index == 0) {
            m_fme.value(0)->setTitle(m_member.countCaption + QStringLiteral("0) "));
            m_cmd.value(1)->setEnabled(false);
            m_cmd.value(4)->setEnabled(false);
            m_cmd.value(3)->setEnabled(false);
            // Delays, period, details, ledger and Save go dead without an item. Frame 0 stays
            // enabled, as New and Refresh are in it, and New enables the same five frames again.
            for (int f : {1, 2, 3, 5, 6})
                m_fme.value(f)->setEnabled(false);
        } else {
            if (m_member.countsDelays)
                m_fme.value(1)->setTitle(m_member.countCaption + QStringLiteral("0) "));
            m_delayButtons.value(1)->setEnabled(false);
            m_fme.value(4)->setEnabled(false);
        }
        ClearDataEntry(index);
    }
}

// Copies the current row of list 0 or 1 into the boxes. The column numbers are those of GetStore
// and GetDelays, so a change in the order of either result has to be followed here, in
// entryFromFields and in the deletions. An empty or disabled list leaves the boxes as they are.
void frmStandingItems::DisplayRecord(int index)
{
    const QScopedValueRollback filling(m_filling, true);
    if (index == 0 && rowsOf(m_list) > 0) {
        // With no current row the index is -1, and the first row is shown instead.
        const int row = std::max(0, m_list->currentIndex().row());
        // Remembered for listRowEntered, which puts the highlight back here when the clerk keeps
        // his edits.
        m_shownRow = row;
        m_txt.value(11)->setText(cell(m_list, row, 0));
        if (m_member.hasPrincipal)
            m_txt.value(14)->setText(amountText(cell(m_list, row, 14)));
        m_txt.value(7)->setText(amountText(cell(m_list, row, 6)));
        m_txt.value(8)->setText(cell(m_list, row, 7));
        m_txt.value(10)->setText(amountText(cell(m_list, row, 1)));
        m_txt.value(9)->setText(cell(m_list, row, 8));
        m_desc.value(11)->setText(cell(m_list, row, 2));
        m_chk.value(1)->setChecked(cell(m_list, row, 9) == u"1");
        // The start date as stored, kept apart from the date box: the clerk may change the box,
        // and the save sends both the old and the new date.
        m_pDateStart = dateText(cellDisplay(m_list, row, 3));
        m_dtp.value(0)->setText(dateText(cellDisplay(m_list, row, 3)));
        m_dtp.value(1)->setText(dateText(cellDisplay(m_list, row, 4)));
        m_dtp.value(2)->setText(dateText(cellDisplay(m_list, row, 5)));
        m_txt.value(12)->setText(cell(m_list, row, 11));
        // The item's key. Save, Delete, the delays and the ledger all go by it, not by the
        // reference number displayed in the box.
        m_txt.value(12)->setProperty("tag", cell(m_list, row, 12));
        m_shown.clear();
        // Column 12 is the key and column 16 the version. Save and Delete claim the item at this
        // version later; an empty cell reads as 0.
        m_shown.remember(cell(m_list, row, 12).trimmed().toLongLong(), cell(m_list, row, 16).trimmed().toLongLong(), {});
        // Worked out from the amount in column 6 and the amount paid in column 13: 5,000.00 with
        // 1,500.00 paid shows 3,500.00.
        m_txt.value(13)->setText(
            standing_items::formatted(standing_items::balance(cell(m_list, row, 6), cell(m_list, row, 13))));
        // Marks the balance as shown, not typed. As long as it stays so, a save of this item takes
        // the amount paid from the database and not from this box.
        m_txt.value(13)->setProperty("edited", false);
        // Here box 14 holds the department code and not a principal, and it is filled under the
        // same setting that makes it visible.
        if (m_member.hasDepartment && gPayrollSetup->ViewOtherDepartmentWorkloadEntry() == u"1") {
            m_txt.value(14)->setText(cell(m_list, row, 15));
            m_desc.value(14)->setText(gPayrollBuild ? gPayrollBuild->objdepartment().GetItem(cell(m_list, row, 15))
                                                    : QString());
        }
        m_cmd.value(4)->setEnabled(true);
    } else if (index == 1 && rowsOf(m_delayList) > 0) {
        const int row = std::max(0, m_delayList->currentIndex().row());
        m_chk.value(0)->setChecked(cell(m_delayList, row, 4) == u"1");
        (cell(m_delayList, row, 3) == u"S" ? m_optSkip : m_optExtend)->setChecked(true);
        // The skip date the delay is stored under, kept apart from the box so that
        // saveDelayWithEntry gets the listed date along with the one typed.
        m_listedSkipDate = dateText(cellDisplay(m_delayList, row, 1));
        m_dtp.value(3)->setText(m_listedSkipDate);
        m_dtp.value(4)->setText(dateText(cellDisplay(m_delayList, row, 2)));
        if (m_member.hasDelayRemarks)
            m_txt.value(15)->setText(cell(m_delayList, row, 6));
    }
    // A record just shown is as stored: nothing to save until the clerk changes it.
    if (index == 0) {
        // Must come after all the boxes are filled, because each setText that changes a text has
        // enabled Save again.
        m_textEdited = false;
        m_cmd.value(3)->setEnabled(false);
    } else {
        m_delayButtons.value(2)->setEnabled(false);
    }
}

void frmStandingItems::mshList_Click(int index, int row)
{
    QTableView *grid = mshList(index);
    if (rowsOf(grid) == 0)
        return;
    // A click on an item would replace the details, so edits are asked about first. A click on a
    // delay leaves the item's boxes alone and asks nothing.
    if (index == 0 && !confirmDiscard()) {
        return;
    }
    // The item shown is a stored one, so its amortization is not to be recomputed when the amount
    // is changed.
    if (m_member.keepsAmortization)
        m_keepAmortization = true;
    {
        // Keeps listRowEntered quiet, which would otherwise show the row a first time before the
        // call below does.
        const QScopedValueRollback selecting(m_selectingRow, true);
        grid->selectRow(row);
    }
    DisplayRecord(index);
    if (index == 0) {
        m_cmd.value(4)->setEnabled(true);
        m_cmd.value(1)->setEnabled(true);
        // The delays follow the item, and this must come after DisplayRecord has put the new code
        // and key into the boxes.
        RefreshList(1);
        settleDisplay();
    } else {
        m_delayButtons.value(1)->setEnabled(true);
    }
}

// ---- editing ----

void frmStandingItems::ClearDataEntry(int side)
{
    const QScopedValueRollback filling(m_filling, true);
    if (side == 0) {
        const int last = m_member.kind == u"I" ? 13 : 14;
        for (int i = 7; i <= last; ++i) {
            // Not every member has a box for each number in the range; a missing one is skipped.
            if (QLineEdit *edit = m_txt.value(i)) {
                edit->clear();
                // Dropping the key is what turns the next save into a new item instead of a change
                // to the one shown before.
                edit->setProperty("tag", QString());
            }
        }
        m_desc.value(11)->clear();
        // Includes the delay's two dates, which would otherwise still show those of the former
        // item.
        for (int i = 0; i <= 4; ++i)
            m_dtp.value(i)->clear();
        m_chk.value(1)->setChecked(false);
        m_txt.value(13)->setProperty("edited", false);
        m_listedSkipDate.clear();
        // No row is on show, so moving the highlight to any row, the first included, will display
        // it.
        m_shownRow = -1;
        // Emptying the amount and the payments recomputes the amortization (0.00), except on loans,
        // whose amortization box is emptied after them.
        if (!m_member.keepsAmortization)
            UpdateComputation();
    } else if (side == 1) {
        // Qt does not let the checked button of an exclusive pair be unchecked. Taking Skip out of
        // the pair lets both go off, and it is put back before the clerk can click. New checks
        // Skip again afterwards.
        m_optSkip->setAutoExclusive(false);
        m_optSkip->setChecked(false);
        m_optExtend->setChecked(false);
        m_optSkip->setAutoExclusive(true);
        m_dtp.value(3)->clear();
        m_dtp.value(4)->clear();
        m_chk.value(0)->setChecked(false);
        m_listedSkipDate.clear();
    }
}

// Runs on the clerk's typing and not on setText: it filters the text, marks the edit and
// recomputes the amortization where the box changed calls for it.
void frmStandingItems::textEdited(int index)
{
    QLineEdit *edit = m_txt.value(index);
    // No apostrophe, and one full stop at most, typed or pasted (where the member filters them).
    const QString text = edit->text();
    QString clean;
    bool dot = false;
    // Goes through the whole text and not just the last key, so pasted text is caught too. With
    // the filter on, "1.2.5" becomes "1.25" and "O'Neil" becomes "ONeil"; it applies to the
    // remarks as well as to figures.
    for (QChar ch : text) {
        if (m_member.filtersTyped && ch == u'\'')
            continue;
        if (m_member.filtersTyped && ch == u'.') {
            if (dot)
                continue;
            dot = true;
        }
        clean += ch;
    }
    if (clean != text) {
        // setText sends the cursor to the end, so its place is worked out again: at position 4
        // with one character dropped it goes to 3. The lower limit of 0 covers a paste that loses
        // more characters than stand before the cursor.
        const int cursor = std::max(0, edit->cursorPosition() - static_cast<int>(text.size() - clean.size()));
        edit->setText(clean);
        edit->setCursorPosition(cursor);
    }
    markEdited();
    // Read by textLeft, which acts on leaving a box if something was typed since the last time.
    m_textEdited = true;
    // From now on the balance is the clerk's own figure, and the save derives the amount paid from
    // it.
    if (index == 13)
        edit->setProperty("edited", true);
    // A user's edit of the amount or the payments recomputes the amortization; an amortization typed
    // over is kept as typed (an open-ended item, nothing granted, collects what the clerk typed).
    const bool amounts = index == 7 || (index == 14 && m_member.hasPrincipal);
    if (m_member.keepsAmortization) {
        // On loans a change of the payments recomputes every time, a change of the amount just for
        // a new item. The amortization agreed for a stored loan so survives a correction of its
        // amount.
        if (index == 8 || (amounts && !m_keepAmortization))
            UpdateComputation();
    } else if (index == 7 || index == 8) {
        UpdateComputation();
    }
}

void frmStandingItems::textChanged(int index)
{
    // Box 15 is the remark of the delay, which the item's Save does not store.
    if (index != 15)
        m_cmd.value(3)->setEnabled(true);
}

void frmStandingItems::UpdateComputation()
{
    // When no amortization comes back the box is left empty. ValidateEntry calls the same function
    // again to tell this case from a zero the clerk typed.
    const QScopedValueRollback filling(m_filling, true);
    const std::optional<Decimal> amortization =
        standing_items::amortization(m_txt.value(7)->text(), m_txt.value(8)->text());
    // A figure the box cannot hold is not shown; the save says which boxes to look at. Nothing is
    // said while the clerk types: a message then would take the next key typed.
    m_txt.value(10)->setText(amortization ? standing_items::formatted(*amortization) : QString());
}

void frmStandingItems::FormatNumerics()
{
    QList<int> fields{7, 10};
    // Box 14 is formatted as a principal only; where it holds a department code it must not be
    // turned into an amount.
    if (m_member.hasPrincipal)
        fields << 14;
    for (int i : fields) {
        QLineEdit *edit = m_txt.value(i);
        const QString formatted = ui::amountBoxText(edit->text());
        // An unchanged text is not set again, as that would move the cursor for nothing.
        if (formatted != edit->text())
            edit->setText(formatted);
    }
}

// Completes what was typed when a box is left. Each follow-up depends on m_textEdited, so tabbing
// through unchanged boxes asks nothing, while the amounts are formatted either way.
void frmStandingItems::textLeft(int index)
{
    // A refusal moving the focus to its box ends the save: no question of the box left follows it.
    if (m_filling || m_refusing)
        return;
    if (m_textEdited) {
        // Cleared before the question is put: the message box takes the focus, and a second leave
        // caused by that finds nothing left to do.
        m_textEdited = false;
        // An amount without a number of payments is taken as paid in one. setText is not typing
        // and starts no recomputation, so it is called here.
        if (index == 7 && m_txt.value(8)->text().isEmpty()) {
            m_txt.value(8)->setText(QStringLiteral("1"));
            UpdateComputation();
        } else if (index == 8) {
            if (ui::ShowMessage(QStringLiteral("Do you wish to update DATE END?"), ui::vbYesNo, m_member.title)
                == ui::vbYes)
                proposeDateEnd();
        } else if (index == 11) {
            m_desc.value(11)->setText(codeDescription(m_txt.value(11)->text()));
        }
    }
    // The boxes below 7 belong to the employee's profile and hold no amounts.
    if (index >= 7)
        FormatNumerics();
}

void frmStandingItems::proposeDateEnd()
{
    // An empty Fr counts from today, while an entered date that cannot be read is refused just
    // below.
    const QDate start = m_dtp.value(0)->isEmpty() ? core::today() : m_dtp.value(0)->date();
    if (!start.isValid()) {
        ui::ShowMessage(kInvalidDate, ui::vbInformation, m_member.title);
        return;
    }
    QString error;
    const std::optional<QDate> end =
        standing_items::proposedDateEnd(m_txt.value(11)->text(), start, m_txt.value(8)->text(), &error);
    if (!end) {
        ui::ShowMessage(error, ui::vbInformation, m_member.title);
        // No end date comes back for payments that cannot be used, so the focus goes to that box
        // and To keeps its old date.
        ui::focusBoxAtFault(m_txt.value(8));
        return;
    }
    m_dtp.value(1)->setDate(*end);
    // Setting the date from code is not typing, so the edit is noted by hand, or closing the
    // window would lose it without a question.
    markEdited();
}

// "UNKNOWN" is more than a text for display: ValidateEntry compares with this exact word to refuse
// a code. Without the lookups every code is refused for that reason.
QString frmStandingItems::codeDescription(const QString &code)
{
    if (!gPayrollBuild)
        return QStringLiteral("UNKNOWN");
    return gPayrollBuild->member(m_member.codeLookup).GetItem(code);
}

// Checks the item before a save, of the delay too, and stops at the first fault with a message and
// the focus on a box. The order matters: the later comparisons read figures that the loop over the
// boxes has already found to be readable.
bool frmStandingItems::ValidateEntry()
{
    // Moving the focus to the faulty box makes another box lose it. While this is set textLeft
    // returns at once and does not put its DATE END question on top of the refusal.
    const QScopedValueRollback refusing(m_refusing, true);
    // The editor checks the dates in its own order, Date Granted first, and wants Date Granted and
    // Fr entered. An empty To is an item without an end, as open-ended items are kept: it passes
    // everywhere, or such an item could not be stopped or have its remarks changed.
    const QList<int> dates = m_member.datesRequired ? QList<int>{2, 0, 1} : QList<int>{0, 1, 2};
    for (int i : dates) {
        ui::DateBox *box = m_dtp.value(i);
        // Where dates are required an empty Date Granted or Fr has no valid date and is refused;
        // To is exempt by its index. Elsewhere an empty box passes and just a wrong date is
        // refused.
        if (((m_member.datesRequired && i != 1) || !box->isEmpty()) && !box->date().isValid()) {
            ui::ShowMessage(kInvalidDate, ui::vbInformation, m_member.title);
            box->setFocus();
            return false;
        }
    }
    // Compared when both ends are entered. An item that starts and ends on the same day passes.
    if (!m_dtp.value(0)->isEmpty() && !m_dtp.value(1)->isEmpty()
        && m_dtp.value(1)->date() < m_dtp.value(0)->date()) {
        ui::ShowMessage(kInvalidDate, ui::vbInformation, m_member.title);
        m_dtp.value(1)->setFocus();
        return false;
    }
    if (codeDescription(m_txt.value(11)->text()) == u"UNKNOWN") {
        ui::ShowMessage(m_member.invalidCode, ui::vbInformation, m_member.title);
        ui::focusBoxAtFault(m_txt.value(11));
        return false;
    }
    // Every figure is a number the column holds, named as the box is captioned. The balance is the
    // amount less what was paid, not a figure of its own: an open-ended item (nothing granted)
    // collected for months shows it below zero, and that never stops a save; whether the amount
    // paid it stands for can be stored is the save procedure's to decide.
    QList<std::pair<int, QString>> figures;
    // Box 14 is checked as a figure for members with a principal; for others it is absent or holds
    // a department code.
    if (m_member.hasPrincipal)
        figures.append({14, QStringLiteral("Amount w/o Interest")});
    figures.append({7, m_member.amountCaption.trimmed()});
    figures.append({8, QStringLiteral("# of Payments")});
    figures.append({10, QStringLiteral("Amortization")});
    figures.append({13, QStringLiteral("Amount Balance")});
    for (const auto &[index, caption] : figures) {
        // The payments are a whole count, and the balance alone may carry a minus sign.
        const core::Figure kind = index == 8    ? core::Figure::Count
                                  : index == 13 ? core::Figure::SignedAmount
                                                : core::Figure::Amount;
        const ui::BoxFigure figure = ui::readBoxFigure(m_txt.value(index)->text(), caption, kind);
        if (!figure.ok()) {
            ui::ShowMessage(figure.refusal, ui::vbInformation, m_member.title);
            ui::focusBoxAtFault(m_txt.value(index));
            return false;
        }
    }
    // The amount paid the typed balance stands for is a figure the save stores: it is refused by the
    // balance, the box the clerk corrects (a balance above the amount is a payment below 0).
    const QString balanceText = m_txt.value(13)->text().trimmed();
    const bool stored = !m_txt.value(12)->property("tag").toString().trimmed().isEmpty();
    // The same test as in entryFromFields: the check is made when the save will derive the amount
    // paid from this box. Amount 5,000.00 with a typed balance of 6,000.00 stands for -1,000.00
    // paid and is refused; an untouched balance of a stored item is not looked at.
    if (!balanceText.isEmpty() && (m_txt.value(13)->property("edited").toBool() || !stored)) {
        const QString refusal = core::derivedFigureRefusal(
            core::Figure::Amount, standing_items::amountPaid(m_txt.value(7)->text(), balanceText),
            QStringLiteral("Amount Paid"), QStringLiteral("Amount Balance"));
        if (!refusal.isEmpty()) {
            ui::ShowMessage(refusal, ui::vbInformation, m_member.title);
            ui::focusBoxAtFault(m_txt.value(13));
            return false;
        }
    }
    // An amortization left out (empty, 0.00 once a box was left) because no box holds it.
    if (core::leadingNumber(m_txt.value(10)->text()).isZero()
        && !standing_items::amortization(m_txt.value(7)->text(), m_txt.value(8)->text())) {
        ui::ShowMessage(ui::computedAmountRefusal(QStringLiteral("Amortization"),
                                                  m_member.amountCaption.trimmed() + QStringLiteral(" and # of Payments")),
                        ui::vbExclamation, m_member.title);
        ui::focusBoxAtFault(m_txt.value(7));
        return false;
    }
    // The commas go first, so that "1,250.00" is read as 1250 and not cut short at the comma.
    const Decimal amortization = core::leadingNumber(QString(m_txt.value(10)->text()).remove(u','));
    // The amortization has to lie above the member's threshold: with a threshold of 0, both 0.00
    // and a negative figure are refused. The focus goes to the amount, from which the amortization
    // is computed.
    if (amortization <= Decimal::fromInt(m_member.threshold)) {
        ui::ShowMessage(m_member.amortizationMessage, ui::vbInformation, m_member.title);
        ui::focusBoxAtFault(m_txt.value(7));
        return false;
    }
    // A loan collects no more than its amount with interest, which is no less than the principal.
    if (m_member.hasPrincipal) {
        const QString amountCaption = m_member.amountCaption.trimmed();
        const Decimal amount = ui::readBoxFigure(m_txt.value(7)->text(), amountCaption).value;
        const Decimal principal = ui::readBoxFigure(m_txt.value(14)->text(), QString()).value;
        // Equal figures pass, as for a loan without interest.
        if (amount < principal) {
            ui::ShowMessage(QStringLiteral("%1 must not be less than Amount w/o Interest.").arg(amountCaption),
                            ui::vbInformation, m_member.title);
            ui::focusBoxAtFault(m_txt.value(7));
            return false;
        }
        // With an amount of 6,000.00 an amortization of 6,000.00 passes, one payment for all, and
        // 6,000.01 is refused.
        if (ui::readBoxFigure(m_txt.value(10)->text(), QString()).value > amount) {
            ui::ShowMessage(QStringLiteral("Amortization must not be more than %1.").arg(amountCaption),
                            ui::vbInformation, m_member.title);
            ui::focusBoxAtFault(m_txt.value(10));
            return false;
        }
    }
    return true;
}

// ---- what is sent ----

StoreEntry frmStandingItems::entryFromFields(bool withDepartment) const
{
    StoreEntry e;
    // An empty date box is sent as "", whatever text the box itself would give.
    auto date = [this](int i) { return m_dtp.value(i)->isEmpty() ? QString() : m_dtp.value(i)->text(); };
    e.empNum = m_txt.value(0)->text();
    e.code = m_txt.value(11)->text();
    e.dateStart = date(0);
    e.dateEnd = date(1);
    e.dateGranted = date(2);
    e.amountGranted = m_txt.value(7)->text();
    e.payments = m_txt.value(8)->text();
    e.amortization = m_txt.value(10)->text();
    e.remarks = m_txt.value(9)->text();
    e.status = m_chk.value(1)->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    e.refNum = m_txt.value(12)->text();
    e.pDateStart = m_pDateStart;
    // Empty for a new item. The test below and the save's version check both go by this.
    e.sequenceNum = m_txt.value(12)->property("tag").toString().trimmed();
    // The amount paid is the amount less the balance typed. A new item with an empty balance has
    // nothing paid; a stored one whose balance was left alone or emptied keeps what the database
    // holds now (collections posted while the window stood open), not what was shown.
    const QString balanceText = m_txt.value(13)->text().trimmed();
    Decimal paid = balanceText.isEmpty() ? Decimal()
                                         : standing_items::amountPaid(m_txt.value(7)->text(), balanceText);
    // An item shown with 1,500.00 paid, to which a payroll has added 500.00 since, is saved with
    // 2,000.00 if the clerk left the balance alone. Taking the figure from the screen would undo
    // that collection.
    if ((!m_txt.value(13)->property("edited").toBool() || balanceText.isEmpty()) && !e.sequenceNum.isEmpty()) {
        // Asked with mode "1", the one View All uses, whatever the list on screen was filled with.
        // Column 12 is matched with the key, column 13 is the amount paid.
        const db::Rowset rows = gEmployeeProfile->GetStore(e.empNum, m_member.kind, QStringLiteral("1"));
        for (int r = 0; r < rows.size(); ++r)
            if (rows.text(r, 12) == e.sequenceNum)
                paid = rows.amount(r, 13);
    }
    e.amountPaid = paid.toString(2);
    e.userId = gUserCode;
    // Members without a principal send 0, even though their box 14 may hold a department code.
    e.loanGranted = m_member.hasPrincipal ? m_txt.value(14)->text() : QStringLiteral("0");
    if (withDepartment)
        e.departmentCode = m_txt.value(14)->text();
    return e;
}

// Gathers the delay's fields together with the employee, code and key of the item on show, which
// tie the delay to that item.
DelayEntry frmStandingItems::delayFromFields() const
{
    DelayEntry d;
    auto date = [this](int i) { return m_dtp.value(i)->isEmpty() ? QString() : m_dtp.value(i)->text(); };
    d.empNum = m_txt.value(0)->text();
    d.code = m_txt.value(11)->text();
    d.skipDate = date(3);
    d.resumeDate = date(4);
    // Skip is sent as "S"; otherwise "E" is sent.
    d.delayType = m_optSkip->isChecked() ? QStringLiteral("S") : QStringLiteral("E");
    d.active = m_chk.value(0)->isChecked();
    d.sequenceNum = m_txt.value(12)->property("tag").toString();
    d.userId = gUserCode;
    // Sent under the same setting that shows the box, so a remark the clerk cannot see is not
    // passed on.
    if (m_member.hasDelayRemarks && gPayrollSetup->WithRemarksInLoanDelay() == u"1")
        d.delayRemarks = m_txt.value(15)->text();
    return d;
}

// Runs a piece of database work and turns an exception into a message, so callers just stop on
// false. A transaction opened inside the statement is left by the exception before its commit.
bool frmStandingItems::runStatement(const std::function<void()> &statement, bool save)
{
    try {
        statement();
        return true;
    } catch (const std::exception &error) {
        // Every message of the window carries the member's title, the refusals of the procedures
        // the family shares too (a save refused while a run holds the period); the refusal of an
        // entry with deductions keeps its own.
        const auto *refusal = dynamic_cast<const db::Refusal *>(&error);
        const bool retitle = refusal && refusal->title() != kInformationTitle && refusal->title() != m_member.title;
        // Has a name of its own because shown below refers to it: a temporary would be gone before
        // the message is put up. For an error that is no refusal it stays empty and unused.
        const db::Refusal titled(refusal ? refusal->text() : QString(), m_member.title);
        const std::exception &shown = retitle ? titled : error;
        if (save)
            ShowSaveError(shown);
        else
            ShowCallError(shown);
        // An entry removed elsewhere: the list is refreshed, as the message says; the details typed
        // stay on screen.
        if (db::isRecordNotFound(error))
            RefreshList(0);
        return false;
    }
}

// ---- the entry commands ----

void frmStandingItems::cmdFileValue_Click(int index)
{
    switch (index) {
    case 0: { // New
        if (!confirmDiscard())
            return;
        // An empty list has disabled these frames, and a first item could not be typed without
        // enabling them.
        for (int f : {1, 2, 3, 5, 6})
            m_fme.value(f)->setEnabled(true);
        {
            const QScopedValueRollback filling(m_filling, true);
            // Also empties the key in box 12, which makes the coming save a new item.
            ClearDataEntry(0);
            m_cmd.value(4)->setEnabled(false);
            m_cmd.value(1)->setEnabled(false);
            m_chk.value(1)->setChecked(true);
            const QString today = dateText(gCompanySetup->GetCurrentPayrollDate());
            // Fr and To both start on the current payroll date; the clerk moves To, or has it
            // proposed from the number of payments.
            m_dtp.value(0)->setText(today);
            m_dtp.value(1)->setText(today);
            // Asked with an empty code and key, as a new item has neither. The delays of the item
            // shown before must not stay on screen.
            ui::FillGrid(m_delayList, gEmployeeProfile->GetDelays(m_txt.value(0)->text(), QString(), QString()),
                         QStringLiteral("(1)(2)(6)"), QStringLiteral("(1)(2)"));
            m_delayButtons.value(1)->setEnabled(false);
        }
        // No former start date is sent with a new item.
        m_pDateStart.clear();
        // On a new loan the amortization follows each change of the amount, until an item is
        // picked from the list.
        m_keepAmortization = false;
        // Puts the list out of reach and makes rowsOf count it as empty, so that no row replaces
        // the new entry. Refresh or a finished save enables it again.
        m_list->setEnabled(false);
        m_txt.value(13)->setProperty("edited", false);
        settleDisplay();
        m_dtp.value(0)->setFocus();
        break;
    }
    case 1: { // Delete: the entry shown, by its listed code and key
        const QString key = m_txt.value(12)->property("tag").toString();
        const int row = m_list->currentIndex().row();
        // Ctrl+R arrives here whatever the button's state, so it is tested along with the key and
        // the row: with no item on show there is nothing to delete.
        if (key.trimmed().isEmpty() || rowsOf(m_list) == 0 || row < 0 || !m_cmd.value(1)->isEnabled())
            return;
        const QString code = cell(m_list, row, 0);
        const QString empNum = m_txt.value(0)->text();
        // Any row returned by sp_Check_Amortization counts as a deduction made. The flag starts as
        // true, so nothing but a completed check with no rows opens the way to deletion.
        bool deducted = true;
        if (!runStatement([&] {
                deducted = !db::calls()
                                .call(QStringLiteral("sp_Check_Amortization"), {empNum, code, key.trimmed()})
                                .isEmpty();
            }))
            return;
        if (deducted) {
            ui::ShowMessage(QStringLiteral("Deduction has been made to employee therefore you are not allowed to "
                                           "delete this record.\r\nPlease check patient's ledger.\r\nIf you wish to "
                                           "stop deducting to employee account, set status to inactive."),
                            ui::vbInformation, kInformationTitle);
            return;
        }
        if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo,
                            m_member.title)
            != ui::vbYes)
            return;
        if (!runStatement([&] {
                // Not an entry changed elsewhere since it was shown.
                db::Transaction tx(db::calls());
                // Claim and deletion share one transaction: if the claim throws, the deletion is
                // not reached and nothing is committed.
                m_shown.claim(db::calls(), key.trimmed().toLongLong());
                db::calls().exec(QStringLiteral("sp_DeleteEmployeeStore"), {empNum, code, key.trimmed()});
                tx.commit();
            }))
            return;
        ui::ShowMessage(m_member.deleteMessage, ui::vbOKOnly, m_member.title);
        RefreshList(0);
        // The list now shows another item or none, and the delays of the deleted one have to go
        // from the screen.
        RefreshList(1);
        settleDisplay();
        break;
    }
    case 2: // Refresh
        // Refresh also leaves a new entry begun with New, so what was typed is asked about first.
        if (!confirmDiscard())
            return;
        RefreshList(0);
        m_list->setEnabled(true);
        settleDisplay();
        break;
    case 3: { // Save
        // Checked before the question, so the clerk confirms an entry that has passed the window's
        // own checks.
        if (!ValidateEntry())
            return;
        if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo, m_member.title)
            != ui::vbYes)
            return;
        const bool withDepartment =
            m_member.hasDepartment && gPayrollSetup->ViewOtherDepartmentWorkloadEntry() == u"1";
        if (!runStatement([&] {
                // A stored entry only at the version shown: one changed elsewhere since is refused.
                const StoreEntry entry = entryFromFields(withDepartment);
                db::Transaction tx(db::calls());
                // An empty key reads as 0: a new item has no stored version that could be claimed.
                if (entry.sequenceNum.toLongLong() > 0)
                    m_shown.claim(db::calls(), entry.sequenceNum.toLongLong());
                const db::Rowset saved =
                    db::calls().call(QStringLiteral("sp_SaveEmployeeStore"), storeEntryArguments(entry));
                tx.commit();
                // Where the procedure gives back a row with key and version, the version is noted
                // as the one now known. A result with fewer columns leaves m_shown as it is.
                if (saved.columnCount() > 1 && !saved.isEmpty())
                    m_shown.remember(saved.text(0, 0).trimmed().toLongLong(), saved.integer(0, 1), {});
            }, true))
            return;
        ui::ShowMessage(m_member.saveMessage, ui::vbInformation, m_member.title);
        m_cmd.value(3)->setEnabled(false);
        m_cmd.value(4)->setEnabled(true);
        m_cmd.value(1)->setEnabled(true);
        RefreshList(0);
        // RefreshList may just have displayed the first row. It is emptied again so that the clerk
        // can go on with another entry, and so the buttons are set once more after it.
        ClearDataEntry(0);
        m_cmd.value(1)->setEnabled(false); // nothing is shown: nothing to delete
        m_cmd.value(4)->setEnabled(false);
        m_cmd.value(3)->setEnabled(false);
        m_list->setEnabled(true);
        settleDisplay();
        // The code box is disabled with its frame when the list came back empty, and a disabled
        // box cannot take the focus.
        if (m_txt.value(11)->isEnabled())
            m_txt.value(11)->setFocus();
        break;
    }
    case 4:
        openLedger();
        break;
    default:
        break;
    }
}

// Hands the item over through the ledger form's properties, which must be set before it is shown.
// Without a host or a registered ledger nothing happens.
void frmStandingItems::openLedger()
{
    ui::FormHost *h = hostForm()->host();
    if (!h || !h->isRegistered(QStringLiteral("frmLedger")))
        return;
    ui::FormProperties &ledger = h->properties(QStringLiteral("frmLedger"));
    ledger.set(QStringLiteral("Code"), m_txt.value(11)->text());
    ledger.set(QStringLiteral("EmpNum"), m_txt.value(0)->text());
    ledger.set(QStringLiteral("EmpName"), m_txt.value(3)->text());
    const QString name = hostForm()->formName();
    ledger.set(QStringLiteral("formName"), name);
    // Despite its name this property carries the item's key from the tag, not the reference number
    // in the box.
    ledger.set(QStringLiteral("RefNum"), m_txt.value(12)->property("tag").toString());
    // The member decides whether this window goes before the ledger appears or after it. In both
    // orders it ends hidden, under the name passed as formName.
    if (m_member.ledgerHidesFirst) {
        h->hide(name);
        h->show(QStringLiteral("frmLedger"));
    } else {
        h->show(QStringLiteral("frmLedger"));
        h->hide(name);
    }
}

// ---- the delay commands ----

void frmStandingItems::cmdDelay_Click(int index)
{
    switch (index) {
    case 0: { // New
        m_fme.value(4)->setEnabled(true);
        // Leaves Skip and Extend both unchecked, so Skip is set after it and not before.
        ClearDataEntry(1);
        m_optSkip->setChecked(true);
        // The half is kept as the text "True". The first half proposes the current payroll date,
        // the second PayrollDate2; pickPayrollDate makes the same choice.
        const QString date = gCompanySetup->IsFirstHalf == u"True" ? gCompanySetup->GetCurrentPayrollDate()
                                                                   : gCompanySetup->PayrollDate2;
        m_dtp.value(3)->setText(dateText(date));
        m_dtp.value(3)->setFocus();
        // The list still has a current row, but the details are those of a new delay, so the
        // button must not delete that row.
        m_delayButtons.value(1)->setEnabled(false);
        m_chk.value(0)->setChecked(true);
        if (m_member.hasDelayRemarks)
            m_txt.value(15)->clear();
        // Empty stands for a delay that is not in the list yet, so no listed date goes with its
        // save.
        m_listedSkipDate.clear();
        break;
    }
    case 1: { // Delete the listed delay of the entry shown
        const int row = m_delayList->currentIndex().row();
        const QString key = m_txt.value(12)->property("tag").toString().trimmed();
        // A delay belongs to a stored item. Without the key it could not be told which item's
        // delay is meant.
        if (rowsOf(m_delayList) == 0 || row < 0 || key.isEmpty())
            return;
        if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this delay entry?"), ui::vbYesNo,
                            m_member.title)
            != ui::vbYes)
            return;
        if (!runStatement([&] {
                // Goes by the skip date in the list's row, not by the date box, which the clerk
                // may have changed.
                db::calls().exec(QStringLiteral("sp_DeleteEmployeeDelay"),
                                 {m_txt.value(0)->text(), m_txt.value(11)->text(),
                                  dateText(cellDisplay(m_delayList, row, 1)), key});
            }))
            return;
        ui::ShowMessage(QStringLiteral("Delay record has been successfully deleted."), ui::vbOKOnly, m_member.title);
        RefreshList(1);
        break;
    }
    case 2: { // Save the delay and the entry with it
        // The item is written along with the delay, so its boxes have to pass the same checks as
        // in a save of its own.
        if (!ValidateEntry())
            return;
        // A new item has no key yet that the delay could be stored under.
        if (m_txt.value(12)->property("tag").toString().trimmed().isEmpty()) {
            ui::ShowMessage(QStringLiteral("Save the item before adding a delay."), ui::vbInformation, m_member.title);
            return;
        }
        if (m_dtp.value(3)->isEmpty() || !m_dtp.value(3)->date().isValid()) {
            ui::ShowMessage(kInvalidDate, ui::vbInformation, m_member.title);
            m_dtp.value(3)->setFocus();
            return;
        }
        // An empty resume date is accepted. One that is entered must be a valid date and not
        // earlier than the skip date; the same day passes.
        if (!m_dtp.value(4)->isEmpty()
            && (!m_dtp.value(4)->date().isValid() || m_dtp.value(4)->date() < m_dtp.value(3)->date())) {
            ui::ShowMessage(kInvalidDate, ui::vbInformation, m_member.title);
            m_dtp.value(4)->setFocus();
            return;
        }
        if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo, m_member.title)
            != ui::vbYes)
            return;
        const bool withDepartment =
            m_member.hasDepartment && gPayrollSetup->ViewOtherDepartmentWorkloadEntry() == u"1";
        if (!runStatement([&] {
                const StoreEntry entry = entryFromFields(withDepartment);
                // Writes delay and item in one call and gives back the item's new version. It gets
                // m_shown for the version last seen and the listed skip date beside the new one.
                const qint64 version = saveDelayWithEntry(db::calls(), delayFromFields(), m_listedSkipDate, entry, m_shown);
                // Without this the next save of the same item would claim the version from before
                // and be refused.
                m_shown.remember(entry.sequenceNum.trimmed().toLongLong(), version, {});
            }, true))
            return;
        ui::ShowMessage(QStringLiteral("Delay File has been successfully saved."), ui::vbInformation, m_member.title);
        RefreshList(1);
        // RefreshList has displayed the first delay again, or nothing; either way the fields are
        // left empty for the next one.
        ClearDataEntry(1);
        // The delay and its entry are written as they stand: nothing is left to save.
        m_delayButtons.value(2)->setEnabled(false);
        // Emptying the fields does not take the current row from the list, so deletion is offered
        // as long as there are rows.
        m_delayButtons.value(1)->setEnabled(rowsOf(m_delayList) > 0);
        m_cmd.value(3)->setEnabled(false);
        settleDisplay();
        m_txt.value(11)->setFocus();
        break;
    }
    case 3:
        RefreshList(1);
        break;
    default:
        break;
    }
}

// ---- pickers ----

void frmStandingItems::cmdShowList_Click(int index)
{
    switch (index) {
    case 0:
    case 1:
    case 3:
    case 4:
        pickPayrollDate(index);
        break;
    case 11:
        pickCode();
        break;
    case 14:
        pickDepartment();
        break;
    default:
        break;
    }
}

// Runs the date picker as a modal form and exchanges values through its properties: the preset
// goes in as PayrollDate, and the choice comes back under the same name.
void frmStandingItems::pickPayrollDate(int index)
{
    ui::FormHost *h = hostForm()->host();
    if (!h || !h->isRegistered(QStringLiteral("frmDateList")))
        return;
    ui::FormProperties &picker = h->properties(QStringLiteral("frmDateList"));
    const QString preset = gCompanySetup->IsFirstHalf == u"True" ? gCompanySetup->GetCurrentPayrollDate()
                                                                 : gCompanySetup->PayrollDate2;
    picker.set(QStringLiteral("PayrollDate"), preset);
    // The property may still say true from an earlier pick, and closing the picker would then
    // count as choosing the preset.
    picker.set(QStringLiteral("Picked"), false);
    h->showModal(QStringLiteral("frmDateList"));
    // A picker closed without a pick leaves the box as it was.
    if (picker.value(QStringLiteral("Picked")).toBool()) {
        m_dtp.value(index)->setText(dateText(picker.text(QStringLiteral("PayrollDate"))));
        // The date was set by code, so the clerk's edit is noted here, as the typing signal is not
        // raised.
        markEdited();
    }
    m_dtp.value(index)->setFocus();
}

// Lets the clerk choose a code from the member's own list and fills in its description. Nothing is
// changed when the list is left without a choice.
void frmStandingItems::pickCode()
{
    if (!gPayrollBuild)
        return;
    lookup::LookupMember &codes = gPayrollBuild->member(m_member.codeLookup);
    if (codes.ShowList(m_txt.value(11)->text(), true, false)) {
        m_txt.value(11)->setText(codes.Code());
        m_desc.value(11)->setText(codes.GetItem(codes.Code()));
        markEdited();
    }
    // The focus moves whether or not a code was chosen: on to Date Granted for members that want
    // it, otherwise back to the code.
    if (m_member.focusDateGrantedAfterPick)
        m_dtp.value(2)->setFocus();
    else
        m_txt.value(11)->setFocus();
}

// Fills box 14 as a department code. It is reached through the department line, which exists for
// members with departments and not for those using the box as a principal.
void frmStandingItems::pickDepartment()
{
    if (!gPayrollBuild)
        return;
    lookup::LookupMember &departments = gPayrollBuild->objdepartment();
    if (departments.ShowList(m_txt.value(14)->text(), true)) {
        m_txt.value(14)->setText(departments.Code());
        m_desc.value(14)->setText(departments.GetItem(departments.Code()));
        markEdited();
    }
}
