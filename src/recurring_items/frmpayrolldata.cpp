/*
 * Lets the user keep one employee's allowance grants on the first tab and hosts four standing-item
 * windows for the other recurring items. Loading an employee puts the shared employee profile into
 * the header, refills the allowance list and passes the employee number and name to the four tabs,
 * so a step through a department changes all five together. Picking a grant or adding one fills
 * the detail fields, and Save or Delete then writes within a transaction and rereads the list.
 * Each tab has its own record of unsaved edits, and moving to another employee, opening another
 * selection or closing first asks whether to drop them. The date employed must be known before the
 * allowance fields are cleared, because clearing copies it into the ETD box.
 */
#include "recurring_items/frmpayrolldata.h"

#include "core/dates.h"
#include "core/flags.h"
#include "core/formats.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/entrystyle.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/hoverbutton.h"
#include "platform/ui/menucommand.h"
#include "platform/ui/messages.h"
#include "platform/ui/progress.h"
#include "recurring_items/payrolldatatabs.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/employeelists.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"
#include "standing_items/frmstandingitems.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The grant list's columns; the grant's version (the last) stays hidden.
const QString kGrantColumns = QStringLiteral("(0)(1)(2)(3)(4)(5)(6)(7)");

const QString kEditorTitle = QStringLiteral("Employee Payroll Data Entry");
// The list order and the leading digits both carry meaning: selectCalculation picks index 0 for a
// fixed amount and 1 for a percentage, while the combo box's handler looks at the "01" or "02"
// prefix to hide or show the percentage label.
const QString kFixed = QStringLiteral("01 - Fixed Amount        ");
const QString kPercent = QStringLiteral("02 - Salary Percentage   ");

// The allowance code of a title "code - description".
QString allowanceCodeOf(const QString &title)
{
    // The cut is at the first separator, so a description may hold further dashes: "A01 - Rice -
    // Monthly" gives "A01". A title without the separator is taken whole, and an empty title gives
    // an empty code, which Save and Delete both refuse.
    const qsizetype dash = title.indexOf(QStringLiteral(" - "));
    return (dash < 0 ? title : title.left(dash)).trimmed();
}

// An absent model, a disabled grid, or a row or column past the end gives an empty text instead of
// failing, so callers can go straight on to trim, compare or convert. The id conversion, for one,
// then yields 0, the value for no grant.
QString cellOf(const QTableView *grid, int row, int column)
{
    const QAbstractItemModel *model = grid->model();
    if (!model || !grid->isEnabled() || row < 0 || row >= model->rowCount() || column >= model->columnCount())
        return QString();
    return model->index(row, column).data(Qt::DisplayRole).toString();
}

// A date cell ("yyyy-MM-dd" or "MM/dd/yyyy") as "MM/dd/yyyy"; other texts as they are.
QString dateCell(const QString &text)
{
    // Only the first ten characters are tried as an ISO date, so a time part is ignored:
    // "2024-03-05 00:00:00" is read as 5 March 2024. Text such as "03/05/2024" fails that test and
    // goes through normalDateText.
    const QDate iso = QDate::fromString(text.left(10), Qt::ISODate);
    return iso.isValid() ? core::formatDate(iso) : core::normalDateText(text);
}

} // namespace

void frmPayrollData::registerWith(ui::FormHost &host)
{
    // The MDI kind matters to showEvent, which looks for a QMdiSubWindow as the parent and hooks
    // activation there.
    host.registerForm<frmPayrollData>(QStringLiteral("frmPayrollData"), ui::FormKind::MdiChild);
}

// The layout is built before the keys are installed. The key handlers look up the tabs and the
// walk frame only when a key is pressed, so they follow whatever is selected or visible at that
// moment.
frmPayrollData::frmPayrollData(QWidget *parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Payroll Data Entry"));
    buildLayout();

    ui::EntryKeyHandlers keys;
    keys.escape = [this] { CloseForm(); };
    // The walk keys follow the visibility of the walk frame, so they do nothing while the editor
    // holds a single employee. isVisibleTo asks about the frame relative to the editor, not
    // whether the editor itself is on screen.
    keys.previousEmployee = [this] {
        if (m_pointer->isVisibleTo(this))
            cmdPosition_Click(1);
    };
    keys.nextEmployee = [this] {
        if (m_pointer->isVisibleTo(this))
            cmdPosition_Click(0);
    };
    // The tab's own commands act on the selected tab, enabled or not (the allowance tab's only while
    // the site lets the payroll keep allowances).
    const auto onTab = [this](int allowanceButton, int storeButton) {
        // The two numbers are fixed when the key table is built, but the tab is read on each key
        // press. Ctrl+S, made with 3 and 3, runs cmdAFileValue_Click(3) on tab 0 and the loans
        // window's cmdFileValue_Click(3) on tab 1.
        return [this, allowanceButton, storeButton] {
            const int kind = m_tabs->currentIndex();
            if (kind == 0) {
                if (!allowanceTabUsable())
                    return;
                // 0 stands for Add new here, since cmdAFileValue_Click acts on 1 and 3 alone.
                if (allowanceButton == 0)
                    cmdAddNew_Click();
                else
                    cmdAFileValue_Click(allowanceButton);
            } else if (frmStandingItems *tab = storeTab(kind)) {
                tab->cmdFileValue_Click(storeButton);
            }
        };
    };
    keys.keys = {
        {QKeyCombination(Qt::ControlModifier, Qt::Key_E), [this] { cmdDepartment_Click(0); }},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_D), [this] { cmdDepartment_Click(1); }},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_A), onTab(0, 0)},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_S), onTab(3, 3)},
        {QKeyCombination(Qt::ControlModifier, Qt::Key_R), onTab(1, 1)},
        {QKeyCombination(Qt::NoModifier, Qt::Key_F3),
         [this] {
             // storeTab gives null for tab 0, which has no entry in the hash, so F3 has no effect
             // on the allowances.
             if (frmStandingItems *tab = storeTab(m_tabs->currentIndex()))
                 tab->ShowListForFocus();
         }},
    };
    keys.afterEnter = [this](QWidget *box) {
        if (frmStandingItems *tab = storeTab(m_tabs->currentIndex()))
            tab->enterPressedIn(box);
    };
    // The editor does not see its controls' keys first: in a detail box Ctrl and a letter are the
    // box's own.
    keys.keysBeforeControls = false;
    ui::installEntryKeys(this, keys);
}

void frmPayrollData::buildLayout()
{
    auto *root = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *info = new QGroupBox(QStringLiteral(" Employee Information"), this);
    auto *ig = new QGridLayout(info);
    // The numbers are keys into m_txt, not positions. Keys 1 and 2, the amount and title, are
    // added by buildAllowancesTab, so a new header box must not use them.
    const QList<std::pair<int, QString>> header{{0, QStringLiteral("Employee # ")},
                                                {3, QStringLiteral("Name ")},
                                                {25, QStringLiteral("Department")}};
    int row = 0;
    for (const auto &[index, caption] : header) {
        auto *box = new QLineEdit(info);
        box->setObjectName(QStringLiteral("txtFileValue%1").arg(index));
        box->setReadOnly(true);
        m_txt.insert(index, box);
        ig->addWidget(new QLabel(caption, info), row, 0);
        ig->addWidget(box, row++, 1);
    }
    top->addWidget(info, 1);

    auto *right = new QVBoxLayout;
    m_pointer = new QGroupBox(this);
    auto *nav = new QHBoxLayout(m_pointer);
    auto *previous = new ui::HoverButton(QStringLiteral("<"), m_pointer);
    previous->setToolTip(QStringLiteral("Previous (Ctrl+PgUp)"));
    auto *next = new ui::HoverButton(QStringLiteral(">"), m_pointer);
    next->setToolTip(QStringLiteral("Next (Ctrl+PgDn)"));
    m_txtPointer = new QLineEdit(m_pointer);
    m_txtPointer->setReadOnly(true);
    m_txtPointer->setAlignment(Qt::AlignCenter);
    // Without a focus policy, a click on the walk buttons leaves the keyboard focus in the box the
    // user was typing in.
    for (QWidget *w : {static_cast<QWidget *>(previous), static_cast<QWidget *>(next),
                       static_cast<QWidget *>(m_txtPointer)})
        w->setFocusPolicy(Qt::NoFocus);
    connect(previous, &QPushButton::clicked, this, [this] { cmdPosition_Click(1); });
    connect(next, &QPushButton::clicked, this, [this] { cmdPosition_Click(0); });
    nav->addWidget(previous);
    nav->addWidget(m_txtPointer);
    nav->addWidget(next);
    right->addWidget(m_pointer);
    auto *buttons = new QHBoxLayout;
    auto *pickEmployee = new ui::HoverButton(QStringLiteral("Emp"), this);
    pickEmployee->setToolTip(QStringLiteral("Employee (Ctrl+E)"));
    auto *pickDepartment = new ui::HoverButton(QStringLiteral("Dept"), this);
    pickDepartment->setToolTip(QStringLiteral("Department (Ctrl+D)"));
    m_cmdExit = new ui::HoverButton(QStringLiteral("Close"), this);
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    connect(pickEmployee, &QPushButton::clicked, this, [this] { cmdDepartment_Click(0); });
    connect(pickDepartment, &QPushButton::clicked, this, [this] { cmdDepartment_Click(1); });
    connect(m_cmdExit, &QPushButton::clicked, this, [this] { CloseForm(); });
    buttons->addWidget(pickEmployee);
    buttons->addWidget(pickDepartment);
    buttons->addWidget(m_cmdExit);
    right->addLayout(buttons);
    top->addLayout(right);
    root->addLayout(top);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabEarnings"));
    // The allowance page has to be added first: that gives it tab index 0 and makes each later
    // index equal to its kind, which the key handlers rely on when they pass currentIndex() to
    // storeTab.
    m_tabs->addTab(buildAllowancesTab(), QStringLiteral("Allowances"));
    const StandingItemsMember *members[] = {&payroll_data::loansTab(), &payroll_data::insurancesTab(),
                                            &payroll_data::otherEarningsTab(), &payroll_data::otherDeductionsTab()};
    // Kinds start at 1 and the array at 0, so kind 3 takes members[2], the other earnings.
    // Reordering the array would change what a kind means throughout the editor.
    for (int kind = 1; kind <= 4; ++kind) {
        auto *tab = new frmStandingItems(*members[kind - 1], m_tabs);
        m_storeTabs.insert(kind, tab);
        m_tabs->addTab(tab, members[kind - 1]->caption);
    }
    root->addWidget(m_tabs, 1);
    ui::compactLayouts(this);
}

// Builds the list and the detail fields, sets their starting state and only then connects the
// signals, so the starting state does not count as an edit. The two buttons go into m_cmdA under
// the numbers that cmdAFileValue_Click takes, 1 for Delete and 3 for Save.
QWidget *frmPayrollData::buildAllowancesTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    auto *listFrame = new QGroupBox(QStringLiteral(" List of Allowances "), page);
    auto *lv = new QVBoxLayout(listFrame);
    m_allowances = new QTableView(listFrame);
    m_allowances->setObjectName(QStringLiteral("mshList8"));
    m_allowances->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_allowances->setSelectionMode(QAbstractItemView::SingleSelection);
    m_allowances->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_allowances->verticalHeader()->hide();
    lv->addWidget(m_allowances);
    auto *lb = new QHBoxLayout;
    m_cmdAddNew = new ui::HoverButton(QStringLiteral("Add new.."), listFrame);
    auto *remove = new ui::HoverButton(QStringLiteral("Delete"), listFrame);
    m_cmdA.insert(1, remove);
    lb->addWidget(m_cmdAddNew);
    lb->addWidget(remove);
    lv->addLayout(lb);
    layout->addWidget(listFrame, 3);

    auto *details = new QGroupBox(QStringLiteral(" Modification Details "), page);
    auto *dg = new QGridLayout(details);
    auto *title = new QLineEdit(details);
    title->setObjectName(QStringLiteral("txtFileValue2"));
    title->setReadOnly(true);
    title->setEnabled(false);
    m_txt.insert(2, title);
    dg->addWidget(new QLabel(QStringLiteral("Title "), details), 0, 0);
    dg->addWidget(title, 0, 1, 1, 2);
    m_calculation = new QComboBox(details);
    m_calculation->setObjectName(QStringLiteral("cmbFileValue"));
    dg->addWidget(new QLabel(QStringLiteral("Calculation "), details), 1, 0);
    dg->addWidget(m_calculation, 1, 1, 1, 2);
    auto *amount = new QLineEdit(details);
    amount->setObjectName(QStringLiteral("txtFileValue1"));
    amount->setAlignment(Qt::AlignRight);
    ui::selectAllOnFocus(amount);
    ui::holdFigureLength(amount);
    m_txt.insert(1, amount);
    m_lblPercentage = new QLabel(QStringLiteral("% of Salary rate"), details);
    dg->addWidget(new QLabel(QStringLiteral("Amount "), details), 2, 0);
    dg->addWidget(amount, 2, 1);
    dg->addWidget(m_lblPercentage, 2, 2);
    m_active = new QCheckBox(QStringLiteral(" Active"), details);
    dg->addWidget(m_active, 3, 1);
    auto *granted = new QGroupBox(QStringLiteral("Date Granted"), details);
    auto *gg = new QGridLayout(granted);
    m_optEtd = new QRadioButton(QStringLiteral("ETD"), granted);
    m_optOther = new QRadioButton(QStringLiteral("Other"), granted);
    m_etdDate = new ui::DateBox(granted);
    m_otherDate = new ui::DateBox(granted);
    gg->addWidget(m_optEtd, 0, 0);
    gg->addWidget(m_etdDate, 0, 1);
    gg->addWidget(m_optOther, 1, 0);
    gg->addWidget(m_otherDate, 1, 1);
    dg->addWidget(granted, 4, 0, 1, 3);
    auto *save = new ui::HoverButton(QStringLiteral("Save"), details);
    m_cmdA.insert(3, save);
    dg->addWidget(save, 5, 2);
    layout->addWidget(details, 2);

    m_optEtd->setChecked(true);
    m_etdDate->setEnabled(true);
    m_otherDate->setEnabled(false);
    m_cmdA.value(1)->setEnabled(false);

    connect(m_cmdAddNew, &QPushButton::clicked, this, [this] { cmdAddNew_Click(); });
    connect(remove, &QPushButton::clicked, this, [this] { cmdAFileValue_Click(1); });
    connect(save, &QPushButton::clicked, this, [this] { cmdAFileValue_Click(3); });
    connect(m_allowances, &QTableView::clicked, this, [this](const QModelIndex &i) { mshList_Click(i.row()); });
    // This signal also comes from changes made in code, so the label follows the selection while
    // the fields are being filled. The empty text sent when the list is cleared matches neither
    // prefix and leaves the label as it was.
    connect(m_calculation, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (text.startsWith(u"01"))
            m_lblPercentage->setVisible(false);
        else if (text.startsWith(u"02"))
            m_lblPercentage->setVisible(true);
    });
    // Unlike currentTextChanged, activated comes only from the user's own choice, so refilling the
    // list does not mark the grant as edited.
    connect(m_calculation, &QComboBox::activated, this, [this] { allowanceEdited(); });
    for (QLineEdit *box : {title, amount})
        connect(box, &QLineEdit::textChanged, this, [this] {
            // textChanged also fires when code fills or clears the boxes, so Save can become
            // enabled that way. Code that wants Save disabled has to disable it after changing the
            // texts.
            if (!m_cmdA.value(3)->isEnabled() && allowanceTabUsable())
                m_cmdA.value(3)->setEnabled(true);
        });
    // textEdited reports typing only, which keeps the unsaved mark apart from the enabling of Save
    // above.
    connect(amount, &QLineEdit::textEdited, this, [this] { allowanceEdited(); });
    connect(m_active, &QCheckBox::clicked, this, [this] {
        if (allowanceTabUsable())
            m_cmdA.value(3)->setEnabled(true);
        allowanceEdited();
    });
    connect(m_optEtd, &QRadioButton::clicked, this, [this] {
        chooseDateOption(true);
        allowanceEdited();
    });
    connect(m_optOther, &QRadioButton::clicked, this, [this] {
        chooseDateOption(false);
        allowanceEdited();
    });
    for (ui::DateBox *box : {m_etdDate, m_otherDate})
        connect(box->lineEdit(), &QLineEdit::textEdited, this, [this] { allowanceEdited(); });
    return page;
}

// ---- opening, the employee and the walk ----

void frmPayrollData::formLoad()
{
    // All five tabs start blank, which leaves nothing of an earlier load when ModeKey is empty and
    // no employee is loaded.
    for (int kind = 0; kind <= 4; ++kind)
        ClearDataEntry(kind, 0);
    m_formReady = true;
    m_otherWindowActive = true;
    m_employeeNumbers.clear();
    m_employeeCount = 0;
    m_employeePosition = 0;
    const QString viewMode = properties().text(QStringLiteral("ViewMode"));
    const QString modeKey = properties().text(QStringLiteral("ModeKey"));
    ShowPointer(false);
    if (viewMode == u"0") {
        if (!modeKey.isEmpty())
            LoadEmployee(modeKey);
    } else if (viewMode == u"1" && !modeKey.isEmpty()) {
        m_employeeCount = LoadEmployeesByDepartment(modeKey, m_employeeNumbers, m_txtPointer);
        if (m_employeeCount < 1) {
            // The message box and the unload can still bring window activations. With the flag
            // off, windowActivated leaves the tabs alone while the form is going away.
            m_formReady = false;
            ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly,
                            kEditorTitle);
            unloadForm();
            return;
        }
        // A department of one employee needs no walk, and hiding the frame also switches off the
        // walk keys.
        ShowPointer(m_employeeCount >= 2);
        m_employeePosition = 0;
        LoadEmployee(m_employeeNumbers.value(0));
    }
    const bool usable = allowanceTabUsable();
    m_cmdA.value(3)->setEnabled(usable);
    // This loop only disables: when the site lets the payroll keep allowances, the controls stay
    // as the loading left them.
    for (QWidget *w : {static_cast<QWidget *>(m_cmdAddNew), static_cast<QWidget *>(m_allowances),
                       static_cast<QWidget *>(m_active)})
        if (!usable)
            w->setEnabled(false);
    for (frmStandingItems *tab : std::as_const(m_storeTabs))
        tab->cmdFileValue(3)->setEnabled(false);
    m_allowanceEdited = false;
}

// Read from the payroll setup on each call and not cached, so every command and refresh goes by
// the current setting.
bool frmPayrollData::allowanceTabUsable() const
{
    return core::flagIsOne(gPayrollSetup->ViewAllowanceOnPayroll());
}

void frmPayrollData::ShowPointer(bool show)
{
    m_pointer->setVisible(show);
}

// Fills the shared gEmployeeProfile first, then takes the header, the hire date and all five tabs
// from it. It asks nothing about unsaved edits, so callers that may hold some must go through
// confirmDiscard before calling.
void frmPayrollData::LoadEmployee(const QString &empNum)
{
    clsEmployeeProfile &p = *gEmployeeProfile;
    p.GetEmployeeProfile(empNum);
    m_txt.value(0)->setText(p.EmpNum());
    const QString name = core::FormatPersonName(1, p.Firstname(), p.Middlename(), p.Lastname());
    m_txt.value(3)->setText(name);
    // This has to be set before RefreshList below, whose clearing step writes it into the ETD box.
    // An invalid hire date becomes an empty text, and then mshList_Click treats no grant as given
    // on the hire date.
    m_dateEmployedText = dateCell(p.DateEmployed());
    if (!core::isValidDateText(m_dateEmployedText))
        m_dateEmployedText.clear();
    m_etdDate->setText(m_dateEmployedText);
    m_txt.value(25)->setText(gPayrollBuild ? gPayrollBuild->objdepartment().GetItem(p.DepartmentCode())
                                           : QStringLiteral("UNKNOWN"));
    RefreshList(0, 0, m_txt.value(0)->text());
    for (int kind = 1; kind <= 4; ++kind)
        m_storeTabs.value(kind)->showEmployeeOfEditor(m_txt.value(0)->text(), name);
    // The position counts from 0 and the display from 1, so position 2 among 5 employees shows "3
    // of 5".
    m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_employeePosition + 1).arg(m_employeeCount));
}

void frmPayrollData::cmdPosition_Click(int index)
{
    // The question comes before the position moves, so a No leaves the position and the employee
    // shown in step with each other.
    if (m_employeeNumbers.isEmpty() || !confirmDiscard())
        return;
    if (index == 0) {
        if (m_employeePosition < m_employeeCount - 1)
            ++m_employeePosition;
        else
            ui::ShowMessage(QStringLiteral("You are at the LAST Employee of this Department."), ui::vbInformation,
                            kEditorTitle);
    } else if (index == 1) {
        if (m_employeePosition > 0)
            --m_employeePosition;
        else
            ui::ShowMessage(QStringLiteral("You are at the FIRST Employee of this Department."), ui::vbInformation,
                            kEditorTitle);
    }
    // Also reached after the first or last employee message, with the position unchanged. The same
    // employee is then loaded again, which replaces any typed values the user has just agreed to
    // drop.
    LoadEmployee(m_employeeNumbers.value(m_employeePosition));
}

void frmPayrollData::cmdDepartment_Click(int index)
{
    if ((index != 0 && index != 1) || !confirmDiscard())
        return;
    ui::runMenuCommand(index == 0 ? QStringLiteral("keyPayrollData") : QStringLiteral("keyPayrollDataDepartment"));
}

void frmPayrollData::CloseForm()
{
    // A Yes clears the unsaved marks, so a later check during the unload finds nothing left to ask
    // about.
    if (!confirmDiscard())
        return;
    if (host())
        host()->unload(formName());
}

// With nothing unsaved the form may go without a question. Otherwise the user's answer decides,
// and false refuses the unload.
bool frmPayrollData::queryUnload(ui::UnloadMode mode)
{
    if (mode == ui::UnloadMode::AllForms && !hasUnsavedEdits())
        return true;
    return confirmDiscard();
}

bool frmPayrollData::hasUnsavedEdits() const
{
    if (m_allowanceEdited)
        return true;
    for (const frmStandingItems *tab : m_storeTabs)
        if (tab->hasUnsavedEdits())
            return true;
    return false;
}

// Asks once for all tabs with typed edits that are not saved.
bool frmPayrollData::confirmDiscard()
{
    if (!hasUnsavedEdits())
        return true;
    if (ui::ShowMessage(QStringLiteral("Record is not yet saved. Do you wish to continue?"), ui::vbYesNo + ui::vbQuestion,
                        kEditorTitle)
        != ui::vbYes)
        return false;
    // For the allowances only the mark is cleared and the typed values stay in the boxes. Callers
    // are expected to reload, replace or close what is shown afterwards.
    m_allowanceEdited = false;
    for (frmStandingItems *tab : std::as_const(m_storeTabs))
        tab->dropUnsavedEdits();
    return true;
}

// Asks for the allowance tab alone, because picking another grant or adding one replaces only that
// tab's fields. Edits on the other four tabs stay marked and are asked about when the employee
// changes or the editor closes.
bool frmPayrollData::confirmDiscardAllowance()
{
    if (!m_allowanceEdited)
        return true;
    if (ui::ShowMessage(QStringLiteral("Record is not yet saved. Do you wish to continue?"), ui::vbYesNo + ui::vbQuestion,
                        kEditorTitle)
        != ui::vbYes)
        return false;
    m_allowanceEdited = false;
    return true;
}

// ---- activation ----

void frmPayrollData::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The sub-window is looked up here because the constructor may run before the form is placed
    // in one. Comparing with m_subWindow keeps a repeated show from connecting the signal a second
    // time, which would run the handler twice per activation.
    auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget());
    if (!sub || sub == m_subWindow)
        return;
    m_subWindow = sub;
    if (QMdiArea *area = sub->mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, &frmPayrollData::onSubWindowActivated);
    sub->installEventFilter(this);
}

bool frmPayrollData::eventFilter(QObject *watched, QEvent *event)
{
    // Shown again after the ledger hid it: as an activation after another window.
    if (watched == m_subWindow && event->type() == QEvent::Hide)
        m_otherWindowActive = true;
    // The hide event is only noted, not consumed, so the base class still handles it.
    return ui::Form::eventFilter(watched, event);
}

void frmPayrollData::onSubWindowActivated(QMdiSubWindow *window)
{
    // A message box or a picker makes no sub-window active (null): it does not count.
    if (!window)
        return;
    if (window != m_subWindow) {
        m_otherWindowActive = true;
        return;
    }
    // Example: after another window was active the flag is true and the editor resets its view.
    // After a message box the area reports null and then this window again, the flag is still
    // false, and the user stays on the tab in use.
    if (m_otherWindowActive)
        windowActivated();
}

void frmPayrollData::windowActivated()
{
    // Cleared even when the form is not ready, so the next activation counts only after another
    // window has been active or this one was hidden.
    m_otherWindowActive = false;
    if (!m_formReady)
        return;
    m_tabs->setCurrentIndex(0);
    m_cmdExit->setFocus();
    for (frmStandingItems *tab : std::as_const(m_storeTabs))
        tab->setItemShown();
}

// ---- lists ----

void frmPayrollData::RefreshList(int kind, int list, const QString &empNum)
{
    if (kind == 0) {
        ui::FillGrid(m_allowances, gEmployeeProfile->GetAllowance(empNum, QString()),
                     kGrantColumns,
                     QString());
        if (!allowanceTabUsable())
            m_allowances->setEnabled(false);
        m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_employeePosition + 1).arg(m_employeeCount));
        // Refilling the list also forgets the grant shown. Otherwise the id of the previous
        // employee's grant could remain behind the fields after a step to the next employee.
        ClearDataEntry(0, list);
    } else if (frmStandingItems *tab = storeTab(kind)) {
        tab->RefreshList(list);
        m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_employeePosition + 1).arg(m_employeeCount));
    }
}

void frmPayrollData::ClearDataEntry(int kind, int list)
{
    if (kind == 0) {
        // While the guard lives, allowanceEdited ignores the changes made here. The old value
        // comes back on every way out of the block, so the mark cannot stay switched off by
        // accident.
        const QScopedValueRollback allowanceFillingGuard(m_allowanceFilling, true);
        m_txt.value(2)->clear();
        m_txt.value(1)->clear();
        m_etdDate->setText(m_dateEmployedText);
        m_otherDate->setText(core::formatDate(core::today()));
        m_calculation->clear();
        m_calculation->addItems({kFixed, kPercent});
        m_calculation->setCurrentIndex(0);
        m_lblPercentage->setVisible(false);
        // A cleared form stands for no grant: Delete refuses, and Save sends no id until a row is
        // picked.
        m_grantShown = false;
        m_grantId = 0;
        m_allowanceEdited = false;
    } else if (frmStandingItems *tab = storeTab(kind)) {
        tab->ClearDataEntry(list);
    }
}

void frmPayrollData::mshList_Click(int row)
{
    const QAbstractItemModel *model = m_allowances->model();
    // Repeats the bounds check because the method is public and can be called with a row that no
    // click produced. A disabled list, as on a site where the payroll does not keep allowances,
    // ignores the call.
    if (!m_allowances->isEnabled() || !model || row < 0 || row >= model->rowCount())
        return;
    if (!confirmDiscardAllowance())
        return;
    m_allowances->selectRow(row);
    const QScopedValueRollback allowanceFillingGuard(m_allowanceFilling, true);
    const QString code = cellOf(m_allowances, row, 0);
    // The title is put together with the same separator that allowanceCodeOf looks for, since Save
    // and Delete take the code back out of this box.
    m_txt.value(2)->setText(code + QStringLiteral(" - ") + cellOf(m_allowances, row, 1));
    m_txt.value(1)->setText(core::FormatNumberPattern(cellOf(m_allowances, row, 2), QStringLiteral("###,###.00")));
    // The grant's own calculation comes back with it.
    selectCalculation(cellOf(m_allowances, row, 5).trimmed() == u"%");
    const QString granted = dateCell(cellOf(m_allowances, row, 3));
    // The date option is worked out by comparing texts, which works because dateCell has brought
    // both to the same form. With a hire date of "05/01/2023", a grant listed as "2023-05-01"
    // selects ETD and one listed as "2023-06-01" selects Other.
    const bool etd = !granted.isEmpty() && granted == m_dateEmployedText;
    (etd ? m_optEtd : m_optOther)->setChecked(true);
    (etd ? m_etdDate : m_otherDate)->setText(granted);
    chooseDateOption(etd);
    m_active->setChecked(cellOf(m_allowances, row, 4).trimmed().left(1) == u"1");
    // A cell that is not a number converts to 0, which the save and delete steps treat as having
    // no id to send.
    m_grantId = cellOf(m_allowances, row, 6).trimmed().toLongLong();
    // Earlier grants are forgotten first, so the version claimed at a save or delete belongs to
    // the grant now shown.
    m_grantShownAt.clear();
    m_grantShownAt.remember(m_grantId, cellOf(m_allowances, row, 8).trimmed().toLongLong(), {});
    if (allowanceTabUsable())
        m_cmdA.value(3)->setEnabled(true);
    m_cmdA.value(1)->setEnabled(true);
    m_grantShown = true;
    m_allowanceEdited = false;
}

void frmPayrollData::selectCalculation(bool percent)
{
    m_calculation->setCurrentIndex(percent ? 1 : 0);
    // The label is set directly as well, because choosing the index that is already current sends
    // no text change and the connected handler would not run.
    m_lblPercentage->setVisible(percent);
}

// Only one date box is enabled at a time, matching the option whose date chosenDate hands to Save
// and Delete. The focus moves there too, so callers that want it elsewhere must set it afterwards.
void frmPayrollData::chooseDateOption(bool etd)
{
    m_etdDate->setEnabled(etd);
    m_otherDate->setEnabled(!etd);
    (etd ? m_etdDate : m_otherDate)->setFocus();
}

ui::DateBox *frmPayrollData::chosenDate() const
{
    return m_optEtd->isChecked() ? m_etdDate : m_otherDate;
}

void frmPayrollData::allowanceEdited()
{
    if (!m_allowanceFilling)
        m_allowanceEdited = true;
}

// ---- the allowance commands ----

void frmPayrollData::cmdAddNew_Click()
{
    if (!gPayrollBuild || !confirmDiscardAllowance())
        return;
    lookup::LookupMember &allowances = gPayrollBuild->objAllowCode();
    if (!allowances.ShowList())
        return;
    m_txt.value(2)->setText(allowances.Code() + QStringLiteral(" - ") + allowances.Name());
    m_txt.value(1)->setText(QStringLiteral("0.00"));
    m_active->setChecked(true);
    m_etdDate->setText(m_dateEmployedText);
    m_otherDate->setText(core::formatDate(core::today()));
    // The list is refilled directly and not through RefreshList, which would clear the title and
    // amount just set.
    ui::FillGrid(m_allowances, gEmployeeProfile->GetAllowance(m_txt.value(0)->text(), QString()),
                 kGrantColumns,
                 QString());
    // Without an id the next Save adds a grant, even when an existing one was shown a moment ago.
    // Delete is disabled below for the same reason: nothing stored is on display.
    m_grantShown = false;
    m_grantId = 0;
    m_cmdA.value(1)->setEnabled(false);
    if (allowanceTabUsable())
        m_cmdA.value(3)->setEnabled(true);
    // A newly chosen allowance counts as unsaved even before anything is typed, so leaving now
    // asks first.
    m_allowanceEdited = true;
    m_txt.value(1)->setFocus();
}

// Save checks the title, then the date, then the amount, and the first that fails shows its
// message, moves the focus there and writes nothing. Indexes other than 1 and 3 do nothing.
void frmPayrollData::cmdAFileValue_Click(int index)
{
    const QString empNum = m_txt.value(0)->text();
    const QString code = allowanceCodeOf(m_txt.value(2)->text());
    if (index == 3) { // Save
        if (code.isEmpty()) {
            ui::ShowMessage(QStringLiteral("Please choose an allowance first (Title)."), ui::vbInformation, kEditorTitle);
            m_cmdAddNew->setFocus();
            return;
        }
        ui::DateBox *date = chosenDate();
        if (!date->date().isValid()) {
            ui::ShowMessage(QStringLiteral("Invalid Date Granted. Please check."), ui::vbInformation, kEditorTitle);
            date->setFocus();
            return;
        }
        const ui::BoxFigure amount = ui::readBoxFigure(m_txt.value(1)->text(), QStringLiteral("Amount"));
        if (!amount.ok()) {
            ui::ShowMessage(amount.refusal, ui::vbInformation, kEditorTitle);
            ui::focusBoxAtFault(m_txt.value(1));
            return;
        }
        // The first argument joins a leading "1" with the calculation and active flags, in that
        // order. The calculation is read from the percentage label, and isVisibleTo also takes the
        // tab page into account, so Save has to run while the allowance tab is selected, as the
        // button and Ctrl+S ensure.
        db::Values args{QStringLiteral("1") + core::BoolToFlag(m_lblPercentage->isVisibleTo(this))
                            + core::BoolToFlag(m_active->isChecked()),
                        empNum, code, core::FormatAmount(m_txt.value(1)->text(), 1), core::formatDate(date->date())};
        // The grant shown is changed, its date included; Add new writes a grant of its own.
        if (m_grantShown && m_grantId > 0)
            args << m_grantId;
        ui::ShowProgressWindow(this, QStringLiteral("Please wait while updating Allowances"), true);
        try {
            // The grant shown only at the version it was listed at: one changed elsewhere since is
            // refused (reload), not overwritten.
            db::Transaction tx(db::calls());
            // The claim and the save share one transaction, and an exception from either skips the
            // commit. A new grant has no listed version and goes straight to the save.
            if (m_grantShown && m_grantId > 0)
                m_grantShownAt.claim(db::calls(), m_grantId);
            db::calls().exec(QStringLiteral("sp_SaveEmployeeAllowance"), args);
            tx.commit();
        } catch (const std::exception &error) {
            // The progress window goes first so that it does not stay up behind the error message.
            // The return keeps the fields and the unsaved mark, so the user can correct the entry
            // and save again.
            ui::HideProgressWindow(this, true);
            ShowSaveError(error);
            return;
        }
        ui::HideProgressWindow(this, true);
        ui::ShowMessage(QStringLiteral("Changes has been succesfully applied to ") + m_txt.value(3)->text().toUpper()
                            + QStringLiteral("."),
                        ui::vbOKOnly, kEditorTitle);
        RefreshList(0, 0, empNum);
        ClearDataEntry(0, 0);
        // The buttons are disabled last, because emptying the title and amount boxes fires
        // textChanged, which can enable Save again.
        m_cmdA.value(3)->setEnabled(false);
        m_cmdA.value(1)->setEnabled(false);
    } else if (index == 1) { // Delete the grant shown, matched by its date and status too
        // Delete needs a grant picked from the list. After Add new there is a title but no grant
        // shown, so this stops a Delete given by key, which does not depend on the button being
        // enabled.
        if (!m_grantShown || code.isEmpty())
            return;
        // No keeps the grant and what is shown of it.
        if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, kEditorTitle)
            != ui::vbYes)
            return;
        // The date as the save stored it.
        db::Values args{QStringLiteral("111"), empNum, code, core::formatDate(chosenDate()->date()),
                        m_active->isChecked() ? QStringLiteral("1") : QStringLiteral("0")};
        // The grant shown alone, even when its date or status was changed on screen.
        if (m_grantId > 0)
            args << m_grantId;
        try {
            db::Transaction tx(db::calls());
            if (m_grantId > 0)
                m_grantShownAt.claim(db::calls(), m_grantId);
            db::calls().exec(QStringLiteral("sp_DeleteEmployeeAllowance"), args);
            tx.commit();
        } catch (const std::exception &error) {
            // A failed delete leaves the list and the grant on screen as they were, since the
            // refresh comes only after the commit.
            ShowCallError(error);
            return;
        }
        ui::ShowMessage(QStringLiteral("Record has been successfully deleted."), ui::vbInformation,
                        QStringLiteral("Message"));
        // The list is read again for the employee number taken at the start, and the fields are
        // emptied so the deleted grant's id cannot be used by a later command.
        RefreshList(0, 0, empNum);
        ClearDataEntry(0, 0);
        m_cmdA.value(1)->setEnabled(false);
    }
}
