#include "data_entry/frmpayrolldataentry.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "employees/clsemployeeprofile.h"
#include "payroll_codes/clsbuildpayrollcollection.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/menucommand.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "platform/ui/scrollingbody.h"
#include "platform/ui/workarea.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/employeelists.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"
#include "platform/ui/textboxes.h"

#include <QAction>
#include <QCoreApplication>
#include <QApplication>
#include <QCheckBox>
#include <QScrollArea>
#include <QTimer>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kFormName = QStringLiteral("frmPayrollDataEntry");
const QString kTitle = QStringLiteral("Employee PayrollDataEntry");
const QString kNotSaved = QStringLiteral("Record is not yet saved. Do you wish to continue?");
const QString kEmptyList = QStringLiteral("There are no items in this view.");

// A control's caption and its place in its frame's grid (the box stands in the column after its caption).
struct EntryPlace {
    const char *caption;
    int row;
    int column;
};

// The switches in the order of the save (the index of "PERAA" is 6): five down the first column,
// five down the second, the rest beside "Hold Salary" in the third.
const EntryPlace kSwitches[12] = {
    {"Withholding Tax", 0, 0}, {"SSS", 1, 0},        {"PHIC", 2, 0},           {"PAG-IBIG", 3, 0},
    {"13th Month", 4, 0},      {"Union", 0, 1},      {"PERAA", 1, 1},          {"Skip this date", 4, 1},
    {"Cash Basis", 2, 1},      {"Longevity", 3, 1},  {"Retirement Plan", 2, 2}, {"Agency Union", 0, 2},
};

// The employee's lines: two columns of four, the number (with the gender beside it), the name, the
// department and the position on the left; the tax status, the salary scheme and the two rates on
// the right.
const EntryPlace kInfoBoxes[9] = {
    {"Employee # ", 0, 0}, {"Name ", 1, 0},         {"Tax Status ", 0, 2}, {"Department ", 2, 0}, {"Position ", 3, 0},
    {"Sal. Scheme ", 1, 2}, {"Gender ", 0, 1},      {"Month Rate ", 2, 2}, {"Day Rate ", 3, 2},
};
const int kGenderBox = 6; // beside the employee number, with its caption

struct PopupItem {
    const char *key;
    const char *caption;
    Qt::Key shortcut;
    const char *form;
};
const PopupItem kPopup[] = {
    {"keyLoan", "&Add &Loan...", Qt::Key_L, "frmLoans"},
    {"keyInsurance", "&Add &Insurnace...", Qt::Key_I, "frmInsurances"},
    {"keyEarnings", "Add &Earning", Qt::Key_E, "frmOtherEarnings"},
    {"keyDeductions", "Add &Deduction", Qt::Key_D, "frmOtherDeductions"},
    {nullptr, nullptr, Qt::Key_unknown, nullptr},
    {"keyAllowance", "Add &Allowance...", Qt::Key_A, "frmAllowance"},
    {nullptr, nullptr, Qt::Key_unknown, nullptr},
    {"keyProfile", "&Edit Profile...", Qt::Key_P, "frmEmployeeFile"},
};

dataentry::Options siteOptions()
{
    const clsPayrollSetup &s = *gPayrollSetup;
    dataentry::Options o;
    o.ViewUnionDues = s.ViewUnionDues();
    o.ClientType = s.ClientType();
    o.ViewOtherWorkload = s.ViewOtherWorkload();
    o.ViewExcess = s.ViewExcess();
    o.ViewOthersTabInPayrollDataEntry = s.ViewOthersTabInPayrollDataEntry();
    o.ViewOtherDepartmentWorkloadEntry = s.ViewOtherDepartmentWorkloadEntry();
    o.ViewHoldSalary = s.ViewHoldSalary();
    o.WithRemarksInPayrollDataEntry = s.WithRemarksInPayrollDataEntry();
    o.ViewUploadPassSliptoPayroll = s.ViewUploadPassSliptoPayroll();
    o.ViewLecRate = s.ViewLecRate();
    o.ViewLabRate = s.ViewLabRate();
    o.WithOtherRatesInPayrollDataEntry = s.WithOtherRatesInPayrollDataEntry();
    o.DataEntryPerReportGroupAndPayslipFile = s.DataEntryPerReportGroupAndPayslipFile();
    return o;
}

bool isZero(const QString &amount)
{
    return core::leadingNumber(amount) == core::Decimal();
}

QString lookUp(lookup::LookupMember &member, const QString &code)
{
    return member.GetItem(code);
}

// Runs a step of a command; a database error is shown and ends the step, the window stays.
template <class Step>
void guarded(Step step)
{
    try {
        step();
    } catch (const db::DbError &e) {
        ui::ShowMessage(QString::fromStdString(e.what()), ui::vbCritical, kTitle);
    }
}

QString rateText(const QString &rate)
{
    return core::FormatNumberPattern(rate, QStringLiteral("###,###.00"));
}

// A box's number in the amount form, as the box shows it once it is left; an empty box and a text
// that is not a number stay as they are (the save names such a box instead of storing a zero).
void formatAmountBox(QLineEdit *box)
{
    if (box && !box->text().isEmpty() && core::isNumeric(box->text().trimmed()))
        box->setText(ui::amountBoxText(box->text()));
}

} // namespace

void frmPayrollDataEntry::registerWith(ui::FormHost &host)
{
    host.registerForm<frmPayrollDataEntry>(kFormName, ui::FormKind::MdiChild);
}


frmPayrollDataEntry::frmPayrollDataEntry(QWidget *parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral("Payroll Data Entry"));
    buildLayout();
    setEntryTabOrder();
    // The window sees every key before the control that has the focus.
    installEventFilter(this);
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

void frmPayrollDataEntry::buildLayout()
{
    auto *main = new QVBoxLayout(this);
    // The employee, the tabs and the lists scroll when the work area is smaller than they are; the
    // navigator, the remarks and the buttons below them stay on view.
    auto *body = new QVBoxLayout(ui::addScrollingBody(main));
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(buildInfoFrame());

    auto *middle = new QHBoxLayout;
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("sstFileValue"));
    for (int t = 0; t < dataentry::kTabCount; ++t)
        m_tabs->addTab(buildTab(t), QLatin1StringView(dataentry::kTabCaptions[t]));
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmPayrollDataEntry::focusFirstBoxOf);
    middle->addWidget(m_tabs, 1);
    auto *right = new QVBoxLayout;
    right->addWidget(buildStatusFrame());
    right->addLayout(buildListsPlace(), 1);
    middle->addLayout(right, 1);
    body->addLayout(middle);

    main->addLayout(buildHintLine());
    main->addLayout(buildRemarksLine());
    main->addLayout(buildButtonLine());
    buildPopupMenu();
}

QGroupBox *frmPayrollDataEntry::buildInfoFrame()
{
    auto *info = new QGroupBox(QStringLiteral(" Employee Info "), this);
    auto *infoGrid = new QGridLayout(info);
    infoGrid->setVerticalSpacing(2);
    for (int i = 0; i < 9; ++i) {
        m_info[i] = new QLineEdit(info);
        m_info[i]->setReadOnly(true);
        m_info[i]->setObjectName(QStringLiteral("txtInfo_%1").arg(i));
        if (i == kGenderBox)
            continue;
        const EntryPlace &place = kInfoBoxes[i];
        infoGrid->addWidget(new QLabel(QLatin1StringView(place.caption), info), place.row, place.column);
        infoGrid->addWidget(m_info[i], place.row, place.column + 1);
    }
    auto *numberLine = new QHBoxLayout;
    numberLine->addWidget(m_info[0]);
    numberLine->addWidget(new QLabel(QLatin1StringView(kInfoBoxes[kGenderBox].caption), info));
    numberLine->addWidget(m_info[kGenderBox]);
    infoGrid->addLayout(numberLine, kInfoBoxes[0].row, kInfoBoxes[0].column + 1);
    return info;
}

QGroupBox *frmPayrollDataEntry::buildStatusFrame()
{
    auto *status = new QGroupBox(QStringLiteral(" Payroll Computation Status "), this);
    auto *statusGrid = new QGridLayout(status);
    statusGrid->setVerticalSpacing(2);
    for (int i = 0; i < 12; ++i) {
        m_switch[i] = new QCheckBox(QLatin1StringView(kSwitches[i].caption), status);
        m_switch[i]->setObjectName(QStringLiteral("chkFileValue_%1").arg(i));
        connect(m_switch[i], &QCheckBox::clicked, this, [this, i] { switchClicked(i); });
    }
    m_chkHold = new QCheckBox(QStringLiteral("Hold Salary"), status);
    m_chkHold->setObjectName(QStringLiteral("chkHoldSalary"));
    connect(m_chkHold, &QCheckBox::clicked, this, &frmPayrollDataEntry::markDirty);
    for (int i = 0; i < 12; ++i)
        statusGrid->addWidget(m_switch[i], kSwitches[i].row, kSwitches[i].column);
    statusGrid->addWidget(m_chkHold, 1, 2);
    return status;
}

QGridLayout *frmPayrollDataEntry::buildListsPlace()
{
    // The two lists share their place with the other rates, which F5 lays over them. They stand
    // side by side below the switches: so both show their items beside the longest tab.
    auto *listsPlace = new QGridLayout;
    auto *lists = new QHBoxLayout;
    lists->setContentsMargins(0, 0, 0, 0);
    const QString listCaptions[2] = {QStringLiteral(" List of Other Earnings "), QStringLiteral(" List of Other Deductions ")};
    for (int i = 0; i < 2; ++i)
        lists->addWidget(buildItemList(i, listCaptions[i]), 1);
    listsPlace->addLayout(lists, 0, 0);
    listsPlace->addWidget(buildOtherRates(), 0, 0, Qt::AlignTop);
    return listsPlace;
}

QGroupBox *frmPayrollDataEntry::buildItemList(int i, const QString &caption)
{
    auto *frame = new QGroupBox(caption, this);
    auto *v = new QVBoxLayout(frame);
    m_list[i] = new QTableWidget(frame);
    m_list[i]->setObjectName(QStringLiteral("mshList_%1").arg(i));
    m_list[i]->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list[i]->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list[i]->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list[i]->verticalHeader()->hide();
    m_list[i]->setWordWrap(false);
    // One line of text a row, as the other lists of the program show their items.
    m_list[i]->verticalHeader()->setMinimumSectionSize(m_list[i]->fontMetrics().height() + 4);
    m_list[i]->verticalHeader()->setDefaultSectionSize(m_list[i]->fontMetrics().height() + 4);
    m_list[i]->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list[i], &QTableWidget::cellDoubleClicked, this, [this, i] { mshList_DblClick(i); });
    connect(m_list[i], &QWidget::customContextMenuRequested, this,
            [this, i](const QPoint &p) { m_popup->popup(m_list[i]->viewport()->mapToGlobal(p)); });
    v->addWidget(m_list[i]);
    auto *totalLine = new QHBoxLayout;
    totalLine->addStretch();
    totalLine->addWidget(new QLabel(QStringLiteral("Total "), frame));
    m_total[i] = new QLineEdit(frame);
    m_total[i]->setReadOnly(true);
    m_total[i]->setAlignment(Qt::AlignRight);
    totalLine->addWidget(m_total[i]);
    v->addLayout(totalLine);
    return frame;
}

QFrame *frmPayrollDataEntry::buildOtherRates()
{
    m_otherRates = new QFrame(this);
    m_otherRates->setFrameShape(QFrame::Box);
    auto *ratesGrid = new QGridLayout(m_otherRates);
    const char *const heads[3] = {"DAY", "HOUR", "MIN"};
    for (int c = 0; c < 3; ++c)
        ratesGrid->addWidget(new QLabel(QLatin1StringView(heads[c]), m_otherRates), 0, c + 1, Qt::AlignCenter);
    const char *const rateRows[4] = {"LEC Rate ", "LAB Rate ", "RLE Rate ", "RLE Overload Rate "};
    for (int r = 0; r < 4; ++r) {
        ratesGrid->addWidget(new QLabel(QLatin1StringView(rateRows[r]), m_otherRates), r + 1, 0);
        for (int c = 0; c < 3; ++c) {
            m_rate[r * 3 + c] = new QLineEdit(m_otherRates);
            m_rate[r * 3 + c]->setReadOnly(true);
            m_rate[r * 3 + c]->setAlignment(Qt::AlignRight);
            ratesGrid->addWidget(m_rate[r * 3 + c], r + 1, c + 1);
        }
    }
    auto *hide = new QPushButton(QStringLiteral("Hide"), m_otherRates);
    hide->setAutoDefault(false);
    connect(hide, &QPushButton::clicked, this, [this] {
        m_otherRatesShown = false;
        m_otherRates->hide();
    });
    ratesGrid->addWidget(hide, 5, 3);
    m_otherRates->hide();
    m_otherRates->setAutoFillBackground(true);
    return m_otherRates;
}

QHBoxLayout *frmPayrollDataEntry::buildHintLine()
{
    auto *hintLine = new QHBoxLayout;
    hintLine->addWidget(new QLabel(QStringLiteral("Press F6 to switch tab"), this));
    m_cmdOtherDept = new QPushButton(QStringLiteral("Other Dept. Workload"), this);
    connect(m_cmdOtherDept, &QPushButton::clicked, this, &frmPayrollDataEntry::cmdOtherDepartmentWorkload_Click);
    hintLine->addWidget(m_cmdOtherDept);
    hintLine->addStretch();
    m_cmdJump = new QPushButton(QStringLiteral("F12 - Emp. Jump"), this);
    connect(m_cmdJump, &QPushButton::clicked, this, &frmPayrollDataEntry::cmdJump_Click);
    hintLine->addWidget(m_cmdJump);
    hintLine->addWidget(buildNavigator());
    return hintLine;
}

QWidget *frmPayrollDataEntry::buildNavigator()
{
    m_navigator = new QWidget(this);
    auto *nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    auto *previous = new QPushButton(QStringLiteral("<"), m_navigator);
    previous->setToolTip(QStringLiteral("Previous (Ctrl-PgUp)"));
    connect(previous, &QPushButton::clicked, this, &frmPayrollDataEntry::cmdPrevious_Click);
    m_txtPointer = new QLineEdit(QStringLiteral("<EMPTY>"), m_navigator);
    m_txtPointer->setReadOnly(true);
    m_txtPointer->setAlignment(Qt::AlignCenter);
    m_txtPointer->setObjectName(QStringLiteral("txtPointer"));
    auto *next = new QPushButton(QStringLiteral(">"), m_navigator);
    next->setToolTip(QStringLiteral("Next (Ctrl-PgDn)"));
    connect(next, &QPushButton::clicked, this, &frmPayrollDataEntry::cmdNext_Click);
    for (QPushButton *b : {previous, next})
        b->setAutoDefault(false);
    nav->addWidget(previous);
    nav->addWidget(m_txtPointer);
    nav->addWidget(next);
    return m_navigator;
}

QHBoxLayout *frmPayrollDataEntry::buildRemarksLine()
{
    auto *remarksLine = new QHBoxLayout;
    m_lblRemarks = new QLabel(QStringLiteral("Remarks"), this);
    m_remarks = new QLineEdit(this);
    m_remarks->setObjectName(QStringLiteral("txtRemarks"));
    ui::holdColumnLength(m_remarks, QStringLiteral("tbpPayrollRemarks"), QStringLiteral("Remarks"));
    connect(m_remarks, &QLineEdit::textEdited, this, &frmPayrollDataEntry::markDirty);
    remarksLine->addWidget(m_lblRemarks);
    remarksLine->addWidget(m_remarks);
    return remarksLine;
}

QHBoxLayout *frmPayrollDataEntry::buildButtonLine()
{
    auto *bottom = new QHBoxLayout;
    auto *f9 = new QPushButton(QStringLiteral("F9"), this);
    f9->setToolTip(QStringLiteral("Employee List"));
    connect(f9, &QPushButton::clicked, this, [this] { runCommand(QStringLiteral("keyDataEntryIndividual"), true); });
    auto *f10 = new QPushButton(QStringLiteral("F10"), this);
    connect(f10, &QPushButton::clicked, this, [this] { runCommand(QStringLiteral("keyDataEntryDepartment"), true); });
    m_cmdSave = new QPushButton(QStringLiteral("   F2 - Save"), this);
    m_cmdSave->setObjectName(QStringLiteral("cmdFileValue_3"));
    connect(m_cmdSave, &QPushButton::clicked, this, &frmPayrollDataEntry::cmdSave_Click);
    m_cmdExit = new QPushButton(QStringLiteral(" ESC - Close"), this);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmPayrollDataEntry::CloseDataEntry);
    for (QPushButton *b : {f9, f10, m_cmdSave, m_cmdExit, m_cmdJump, m_cmdOtherDept})
        b->setAutoDefault(false);
    bottom->addWidget(f9);
    bottom->addWidget(f10);
    bottom->addStretch();
    bottom->addWidget(m_cmdSave);
    bottom->addWidget(m_cmdExit);
    return bottom;
}

void frmPayrollDataEntry::buildPopupMenu()
{
    m_popup = new QMenu(QStringLiteral("&PopUp"), this);
    for (const PopupItem &item : kPopup) {
        if (!item.key) {
            m_popup->addSeparator();
            continue;
        }
        QAction *action = m_popup->addAction(QLatin1StringView(item.caption));
        action->setObjectName(QLatin1StringView(item.key));
        action->setShortcut(QKeyCombination(Qt::ControlModifier, item.shortcut));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        addAction(action); // the shortcut works while the menu is closed
        const QString key = QLatin1StringView(item.key);
        connect(action, &QAction::triggered, this, [this, key] { popupAction(key); });
    }
}

QWidget *frmPayrollDataEntry::buildTab(int tab)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The rows close together: the longest tab stands beside the switches and both lists.
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(6, 4, 6, 4);
    const bool days = tab == 0 || tab == 2;
    const QStringList units = days ? QStringList{QStringLiteral("DAY"), QStringLiteral("HOUR"), QStringLiteral("MIN")}
                                   : QStringList{QStringLiteral("HOUR"), QStringLiteral("MIN")};
    for (int u = 0; u < units.size(); ++u)
        grid->addWidget(new QLabel(units[u], page), 0, u + 1, Qt::AlignCenter);
    int line = 1;
    for (const dataentry::Row &row : dataentry::rows()) {
        if (row.tab != tab)
            continue;
        const int i = static_cast<int>(&row - dataentry::rows().data());
        if (tab == 1 && QLatin1StringView(row.code) == u"060") {
            m_overtimeLine = new QFrame(page);
            m_overtimeLine->setFrameShape(QFrame::HLine);
            m_overtimeLine->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
            grid->addWidget(m_overtimeLine, line++, 0, 1, 4);
        }
        if (tab == 2 && QLatin1StringView(row.code) == u"046") {
            auto *band = new QLabel(QStringLiteral("Over Load"), page);
            band->setAutoFillBackground(true);
            band->setStyleSheet(QStringLiteral("color: white; background: palette(highlight);"));
            grid->addWidget(band, line++, 0, 1, 4);
        }
        RowWidgets &w = m_rows[i];
        w.caption = new QLabel(row.captionText(), page);
        w.caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(w.caption, line, 0);
        for (int u = 0; u < 3; ++u) {
            if (u == 0 && !row.hasDay())
                continue;
            auto *edit = new QLineEdit(page);
            edit->setObjectName(QStringLiteral("txt_%1_%2").arg(row.codeText()).arg(u));
            edit->setAlignment(Qt::AlignRight);
            edit->setMaximumWidth(70);
            edit->setStyleSheet(QStringLiteral("QLineEdit { background: rgb(242, 240, 255); color: rgb(0, 0, 128); } "
                                               "QLineEdit:focus { background: rgb(174, 220, 242); }"));
            connect(edit, &QLineEdit::textEdited, this, &frmPayrollDataEntry::markDirty);
            ui::selectAllOnFocus(edit);
            ui::holdFigureLength(edit);
            w.box[u] = edit;
            grid->addWidget(edit, line, days ? u + 1 : u);
            if (u == 0 && row.boxes == dataentry::Boxes::HiddenDayHourMin)
                edit->hide();
        }
        ++line;
    }
    grid->setRowStretch(line, 1);
    return page;
}

// ---- load ----

void frmPayrollDataEntry::applyOptions()
{
    m_options = siteOptions();
    m_layout = dataentry::layoutFor(m_options);
    for (int t = 2; t < dataentry::kTabCount; ++t)
        m_tabs->setTabVisible(t, m_layout.tabShown[t]);
    for (int i = 0; i < dataentry::kRowCount; ++i) {
        RowWidgets &w = m_rows[i];
        const bool shown = m_layout.rowShown[i];
        w.caption->setVisible(shown);
        for (int u = 0; u < 3; ++u) {
            if (w.box[u])
                w.box[u]->setVisible(shown
                                     && !(u == 0 && dataentry::rows()[i].boxes == dataentry::Boxes::HiddenDayHourMin));
        }
    }
    if (m_overtimeLine)
        m_overtimeLine->setVisible(m_layout.overtimeLineShown);
    m_switch[5]->setVisible(m_layout.unionShown);
    m_switch[11]->setVisible(m_layout.unionShown);
    m_switch[6]->setText(m_layout.peraCaption);
    m_chkHold->setVisible(m_layout.holdShown);
    m_cmdOtherDept->setVisible(m_layout.otherDepartmentShown);
    m_lblRemarks->setVisible(m_layout.remarksShown);
    m_remarks->setVisible(m_layout.remarksShown);
}

void frmPayrollDataEntry::formLoad()
{
    ui::BusyGuard busy;
    const QScopedValueRollback loading(m_busy, true);
    ClearDataEntry();
    ShowPointer(false);
    applyOptions();
    m_loaded = true;
    m_empList.clear();
    m_count = 0;
    m_position = 0;
    const QString viewMode = properties().text(QStringLiteral("ViewMode"));
    const QString modeKey = properties().text(QStringLiteral("ModeKey"));
    if (viewMode == u"2" || (viewMode == u"1" && !modeKey.isEmpty())) {
        m_count = viewMode == u"2" ? LoadEmployeesA2Z(m_empList, m_txtPointer)
                                   : LoadEmployeesByDepartment(modeKey, m_empList, m_txtPointer);
        if (m_count < 1) {
            m_loaded = false;
            m_busy = false;
            hideForm();
            ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly, kTitle);
            unloadForm();
            return;
        }
        ShowPointer(m_count >= 2);
        m_position = 0;
        LoadEmployee(m_empList.value(0));
    } else if (viewMode == u"0") {
        ShowPointer(false);
        if (!modeKey.isEmpty())
            LoadEmployee(modeKey);
    }
    LoadBuildFilePercentRate();
    if (QWidget *window = frame(); window && window != this) {
        window->installEventFilter(this);
        // Another inner window closing or left for this one activates it inside the work area
        // (the program itself stays active: no WindowActivate reaches the frame).
        if (auto *sub = qobject_cast<QMdiSubWindow *>(window); sub && sub->mdiArea())
            connect(sub->mdiArea(), &QMdiArea::subWindowActivated, this, &frmPayrollDataEntry::windowActivated,
                    Qt::UniqueConnection);
    }
    // The window opens on "Work Load" with the focus in its first box: what the clerk types first
    // goes there (also when the tab was in front already and selecting it moves no focus).
    if (m_layout.tabShown[0]) {
        m_tabs->setCurrentIndex(0);
        // Once the window is shown (a box focused while the load runs would count as the clerk
        // arriving in it, before the window is in front).
        QTimer::singleShot(0, this, [this] {
            if (m_layout.tabShown[0] && m_tabs->currentIndex() == 0
                && !entryOrder().contains(qobject_cast<QLineEdit *>(QApplication::focusWidget())))
                focusFirstBoxOf(0);
        });
    }
    // The default Regular days of the first employee are an unsaved change: Save stays enabled then.
    m_cmdSave->setEnabled(m_dirty);
}

void frmPayrollDataEntry::ClearDataEntry()
{
    for (RowWidgets &w : m_rows) {
        for (QLineEdit *b : w.box) {
            if (b)
                b->clear();
        }
    }
    m_total[0]->clear();
    m_total[1]->clear();
    m_remarks->clear();
    m_dirty = false;
}

QString frmPayrollDataEntry::empNum() const
{
    return m_info[0]->text();
}

void frmPayrollDataEntry::setSwitch(int index, const QString &field)
{
    const core::Decimal value = core::leadingNumber(field);
    Qt::CheckState state = Qt::Unchecked;
    if (value == core::Decimal::fromInt(1))
        state = Qt::Checked;
    else if (value == core::Decimal::fromInt(2))
        state = Qt::PartiallyChecked; // off for this date: shown partly checked and saved back unchanged
    m_switch[index]->setTristate(state == Qt::PartiallyChecked);
    m_switch[index]->setCheckState(state);
    m_switchState[index] = state;
}

void frmPayrollDataEntry::switchClicked(int index)
{
    // A click only turns a switch on or off.
    const Qt::CheckState next = m_switchState[index] == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    m_switch[index]->setTristate(false);
    m_switch[index]->setCheckState(next);
    m_switchState[index] = next;
    markDirty();
}

void frmPayrollDataEntry::markDirty()
{
    m_dirty = true;
    m_cmdSave->setEnabled(true);
}

void frmPayrollDataEntry::LoadEmployee(const QString &empNumber)
{
    ui::BusyGuard busy;
    const QScopedValueRollback loading(m_busy, true);
    ClearDataEntry();
    // The version first: a save elsewhere before the switches, remarks and hold are read refuses
    // this window's save instead of being overwritten by it.
    m_entryVersion = empNumber.isEmpty() ? 0 : dataentry::entryVersion(db::calls(), empNumber);
    clsEmployeeProfile &e = *gEmployeeProfile;
    e.GetEmployeeProfile(empNumber);
    clsPayrollBuild &look = *gPayrollBuild;
    m_info[0]->setText(e.EmpNum());
    m_info[1]->setText(core::FormatPersonName(1, e.Firstname(), e.Middlename(), e.Lastname()));
    m_info[2]->setText(e.TaxStatus());
    m_info[3]->setText(lookUp(look.objdepartment(), e.DepartmentCode()));
    m_info[4]->setText(lookUp(look.objPosition(), e.PositionCode()));
    m_info[5]->setText(lookUp(look.objPayCycle(), e.SalarySchemeCode()));
    m_salaryScheme = e.SalarySchemeCode();
    m_info[6]->setText(lookUp(look.objGender(), e.GenderCode()));
    m_info[7]->setText(e.MonthRate());
    m_info[8]->setText(e.DayRate());
    // The rates show as every amount box of the window does, from the start.
    formatAmountBox(m_info[7]);
    formatAmountBox(m_info[8]);

    const QString rates[6] = {e.DayRate2(), e.HourRate2(), e.MinuteRate2(), e.DayRate3(), e.HourRate3(), e.MinuteRate3()};
    for (int i = 0; i < 6; ++i)
        m_rate[i]->setText(rateText(rates[i]));
    if (m_options.WithOtherRatesInPayrollDataEntry == u"1") {
        const QString rle[6] = {e.RLEDayRate(),         e.RLEHourRate(),         e.RLEMinuteRate(),
                                e.RLEOverloadDayRate(), e.RLEOverloadHourRate(), e.RLEOverloadMinuteRate()};
        for (int i = 0; i < 6; ++i)
            m_rate[6 + i]->setText(e.EmpNum().isEmpty() ? QString() : rateText(rle[i]));
    }

    const QString fields[12] = {e.ComputeTax(),   e.ComputeSSS(),       e.ComputePHIC(),      e.ComputePAGIBIG(),
                                e.Compute13thMonth(), e.ComputeUnion(), e.ComputePERA(),      e.ComputeSkip(),
                                e.IsCash(),       e.ComputeLongevity(), e.ComputeRetirement(), e.ComputeUnionAgency()};
    for (int i = 0; i < 12; ++i)
        setSwitch(i, fields[i]);

    const clsCompanySetup &profile = *gCompanySetup;
    m_loadedDate = profile.GetCurrentPayrollDateByPass();
    m_currentDate = profile.GetCurrentPayrollDate();
    if (m_layout.holdShown)
        m_chkHold->setChecked(e.GetHoldSalaryStatus(empNum(), m_currentDate) == 1);
    RefreshList(0, empNum(), m_currentDate);
    RefreshList(1, empNum(), m_currentDate);
    LoadDataEntry(empNum());

    // An employee without a Regular day count gets the default in the box: an unsaved change that
    // F2 saves. Opening an employee writes nothing. The default counts the days of the year the run
    // pays by: the employee's own, or the site's when none are stored (a new employee).
    QLineEdit *regular = box(QStringLiteral("001"), 0);
    if (regular->text().isEmpty() && !empNum().isEmpty()) {
        const int yearDays = profile.employeeYearDays(QString::number(e.YearDays()), e.ReportGroupCode());
        const auto days = dataentry::defaultRegularDays(m_info[5]->text(), profile.monthlyPeriod(),
                                                        m_options.ClientType, yearDays);
        if (days) {
            regular->setText(*days);
            markDirty();
        }
    }
    m_cmdSave->setEnabled(m_dirty);
}

void frmPayrollDataEntry::LoadDataEntry(const QString &empNumber)
{
    m_entries.Reload(empNumber, m_loadedDate);
    for (const clsDataEntry &entry : m_entries) {
        const dataentry::Row *row = dataentry::rowOf(entry.Code);
        if (!row)
            continue;
        RowWidgets &w = m_rows[static_cast<int>(row - dataentry::rows().data())];
        const QString amounts[3] = {entry.AmountDay, entry.AmountHour, entry.AmountMinutes};
        for (int u = 0; u < 3; ++u) {
            if (!w.box[u])
                continue;
            const bool regularDay = u == 0 && entry.Code == u"001";
            w.box[u]->setText(regularDay || !isZero(amounts[u]) ? amounts[u] : QString());
        }
    }
    m_loadedAmounts = currentAmounts();
    m_dirty = false;
    if (m_layout.remarksShown) {
        const db::Rowset r = db::calls().call(QStringLiteral("remarks.get"), {empNumber, m_currentDate});
        m_remarks->setText(r.isEmpty() ? QString() : r.text(0, 0));
    }
}

void frmPayrollDataEntry::LoadBuildFilePercentRate()
{
    for (int i = 0; i < dataentry::kRowCount; ++i)
        m_rows[i].caption->setText(dataentry::rows()[i].captionText());
    const db::Rowset build = GetBuildList(QStringLiteral("1"));
    for (int r = 0; r < build.size(); ++r) {
        const dataentry::Row *row = dataentry::rowOf(build.text(r, QStringLiteral("CODE")));
        if (!row || !row->rate)
            continue;
        m_rows[static_cast<int>(row - dataentry::rows().data())].caption->setText(
            row->captionText() + core::PercentText(build.amount(r, QStringLiteral("RATE"))) + QStringLiteral("%"));
    }
}

void frmPayrollDataEntry::RefreshList(int index, const QString &empNumber, const QString &payrollDate)
{
    QTableWidget *grid = m_list[index];
    const QString classText = index == 0 ? QStringLiteral("E")
                                         : (m_options.ClientType == u"8" ? QString() : QStringLiteral("*"));
    db::Rowset rows;
    try {
        rows = gEmployeeProfile->GetStoreActive(empNumber, payrollDate, classText);
    } catch (const db::DbError &) {
        // Standing items that cannot be read show as an empty list; the data entry goes on.
        rows = db::Rowset();
    }
    const QString shown = index == 0 ? QStringLiteral("(1)(2)") : QStringLiteral("(1)(2)(10)");
    const QString formatted = QStringLiteral("(1)(4)(5)(7)");
    grid->clear();
    if (rows.isEmpty()) {
        grid->setColumnCount(1);
        grid->setRowCount(0);
        grid->setHorizontalHeaderLabels({kEmptyList});
        grid->setColumnHidden(0, true);
        m_total[index]->clear();
    } else {
        grid->setColumnCount(rows.columnCount());
        grid->setRowCount(rows.size());
        QStringList heads;
        for (int c = 0; c < rows.columnCount(); ++c)
            heads << rows.columns().at(c).label;
        grid->setHorizontalHeaderLabels(heads);
        core::Decimal total;
        for (int r = 0; r < rows.size(); ++r) {
            for (int c = 0; c < rows.columnCount(); ++c) {
                QString text = rows.text(r, c);
                if (formatted.contains(QStringLiteral("(%1)").arg(c)) && core::isNumeric(text))
                    text = core::FormatAmount(text, 2);
                auto *item = new QTableWidgetItem(text);
                if (c == 1)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                grid->setItem(r, c, item);
            }
            total += core::leadingNumber(rows.text(r, 1));
        }
        for (int c = 0; c < rows.columnCount(); ++c)
            grid->setColumnHidden(c, !shown.contains(QStringLiteral("(%1)").arg(c)));
        grid->selectRow(rows.size() - 1);
        // The total in the amount form of every box of the window, whichever way the list was filled.
        m_total[index]->setText(ui::amountBoxText(total.toPlainText()));
        // The items' amounts and descriptions whole, four rows at least; the window grows to show
        // them where the work area has the room.
        ui::fitColumns(grid);
        ui::showGridColumns(grid, 4, ui::workAreaOf(this) / 2, true);
        if (isVisible())
            ui::growIntoWorkArea(this);
    }
    grid->setEnabled(true);
    m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_position + 1).arg(m_count));
}

QHash<QString, dataentry::RowAmounts> frmPayrollDataEntry::currentAmounts() const
{
    QHash<QString, dataentry::RowAmounts> amounts;
    for (int i = 0; i < dataentry::kRowCount; ++i) {
        const RowWidgets &w = m_rows[i];
        amounts.insert(dataentry::rows()[i].codeText(),
                       {w.box[0] ? w.box[0]->text() : QString(), w.box[1]->text(), w.box[2]->text()});
    }
    return amounts;
}

void frmPayrollDataEntry::FormatNumerics()
{
    for (RowWidgets &w : m_rows) {
        for (QLineEdit *b : w.box)
            formatAmountBox(b);
    }
    formatAmountBox(m_info[7]);
    formatAmountBox(m_info[8]);
    formatAmountBox(m_total[0]);
    formatAmountBox(m_total[1]);
}

void frmPayrollDataEntry::ShowPointer(bool state)
{
    m_pointerShown = state;
    m_navigator->setVisible(state);
    m_cmdJump->setVisible(state);
}

QString frmPayrollDataEntry::counterText() const
{
    return m_txtPointer->text();
}

QStringList frmPayrollDataEntry::popupItems() const
{
    QStringList items;
    for (const QAction *a : m_popup->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items;
}

// The amount boxes in entry order: rows by their entry order, within a row DAY, HOUR, MIN; the rows
// outside the order are not in it.
QList<QLineEdit *> frmPayrollDataEntry::entryOrder() const
{
    QList<std::pair<int, int>> ordered; // entry order, row index
    const auto &all = dataentry::rows();
    for (int i = 0; i < dataentry::kRowCount; ++i) {
        if (all[static_cast<size_t>(i)].entryOrder > 0)
            ordered.append({all[static_cast<size_t>(i)].entryOrder, i});
    }
    std::sort(ordered.begin(), ordered.end());
    QList<QLineEdit *> boxes;
    for (const auto &[order, i] : std::as_const(ordered)) {
        for (QLineEdit *b : m_rows[static_cast<size_t>(i)].box) {
            if (b)
                boxes.append(b);
        }
    }
    return boxes;
}

// Down, Enter and Up in an amount box of the entry order go to the next (previous) box on view in that
// order, across the tabs: the box's tab comes to the front. Down past the last box goes to the Save
// command when it is enabled; Up on the first box stays. False for a box outside the order.
bool frmPayrollDataEntry::moveInEntryOrder(QLineEdit *from, bool forward)
{
    const QList<QLineEdit *> order = entryOrder();
    const qsizetype at = order.indexOf(from);
    if (at < 0)
        return false;
    QCoreApplication::processEvents();
    for (qsizetype i = forward ? at + 1 : at - 1; i >= 0 && i < order.size(); i += forward ? 1 : -1) {
        QLineEdit *next = order[i];
        QWidget *page = nullptr;
        for (int t = 0; t < m_tabs->count(); ++t) {
            if (m_tabs->widget(t)->isAncestorOf(next)) {
                page = m_tabs->widget(t);
                if (!m_tabs->isTabVisible(t))
                    page = nullptr;
                break;
            }
        }
        if (!page || !next->isVisibleTo(page) || !next->isEnabled())
            continue;
        m_tabs->setCurrentWidget(page);
        next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    if (forward && m_cmdSave->isEnabled() && m_cmdSave->isVisible())
        m_cmdSave->setFocus(Qt::TabFocusReason);
    return true;
}

void frmPayrollDataEntry::focusFirstBoxOf(int tab)
{
    for (const dataentry::Row &row : dataentry::rows()) {
        const int i = static_cast<int>(&row - dataentry::rows().data());
        if (row.tab == tab && m_layout.rowShown[i]) {
            QLineEdit *first = row.boxes == dataentry::Boxes::DayHourMin ? m_rows[i].box[0] : m_rows[i].box[1];
            first->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void frmPayrollDataEntry::setEntryTabOrder()
{
    QList<QWidget *> order;
    for (QLineEdit *b : entryOrder())
        order << b;
    order << m_cmdSave;
    // The rest (the Employee Info boxes first, as they were laid out) keep their order after Save;
    // the frame that scrolls the window's body comes last.
    QList<QWidget *> frames;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!(w->focusPolicy() & Qt::TabFocus) || order.contains(w) || frames.contains(w))
            continue;
        if (qobject_cast<QScrollArea *>(w))
            frames << w;
        else
            order << w;
    }
    order << frames;
    for (qsizetype i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

QLineEdit *frmPayrollDataEntry::box(const QString &code, int unit) const
{
    const dataentry::Row *row = dataentry::rowOf(code);
    return row ? m_rows[static_cast<int>(row - dataentry::rows().data())].box[unit] : nullptr;
}

QString frmPayrollDataEntry::rowCaption(const QString &code) const
{
    const dataentry::Row *row = dataentry::rowOf(code);
    return row ? m_rows[static_cast<int>(row - dataentry::rows().data())].caption->text() : QString();
}

bool frmPayrollDataEntry::rowShown(const QString &code) const
{
    const dataentry::Row *row = dataentry::rowOf(code);
    return row && m_layout.rowShown[static_cast<int>(row - dataentry::rows().data())];
}

// ---- save ----

void frmPayrollDataEntry::cmdSave_Click()
{
    if (m_busy)
        return;
    if (empNum().isEmpty()) {
        ui::ShowMessage(QStringLiteral("There is no employee on screen to save."), ui::vbExclamation, kTitle);
        return;
    }
    const QHash<QString, dataentry::RowAmounts> amounts = currentAmounts();
    // The days of the half the amounts are entered for (of the month in a monthly period).
    const QDate loaded = core::parseDateText(m_loadedDate).value_or(QDate());
    const int halfDays = core::payPeriodOf(loaded, gCompanySetup->monthlyPeriod()).days();
    QString invalidCode;
    int invalidUnit = 0;
    const QString invalid = dataentry::invalidBox(amounts, halfDays, &invalidCode, &invalidUnit,
                                                  core::PaidByTheDay(m_salaryScheme));
    if (!invalid.isEmpty()) {
        ui::ShowMessage(invalid, ui::vbExclamation, kTitle);
        // The box named, on its tab, its figure selected for the correction.
        ui::focusBoxAtFault(box(invalidCode, invalidUnit));
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo, kTitle) != ui::vbYes)
        return;

    const clsCompanySetup &profile = *gCompanySetup;
    dataentry::SaveRequest r;
    r.empNum = empNum();
    r.companyCode = gCompanyCode;
    r.loadedDate = m_loadedDate;
    r.currentDate = m_currentDate;
    r.half = profile.activeHalfLetter();
    r.monthRate = m_info[7]->text();
    r.amounts = amounts;
    r.changedCodes = dataentry::changedCodes(m_loadedAmounts, amounts);
    r.loadedVersions = m_entries.Versions();
    r.entryVersion = m_entryVersion;
    for (int i = 0; i < 12; ++i)
        r.switches[i] = m_switchState[i] == Qt::Checked ? 1 : (m_switchState[i] == Qt::PartiallyChecked ? 2 : 0);
    r.saveRemarks = m_options.WithRemarksInPayrollDataEntry == u"1";
    r.remarks = m_remarks->text();
    r.saveHold = m_options.ViewHoldSalary == u"1";
    r.hold = m_chkHold->isChecked();

    ui::BusyGuard busy;
    const QScopedValueRollback saving(m_busy, true);
    try {
        m_entryVersion = dataentry::saveEmployeePeriodData(db::calls(), r);
    } catch (const db::Refusal &e) {
        ui::ShowMessage(WithNothingSaved(e.text()), ui::vbExclamation, kTitle);
        return;
    } catch (const db::DbError &e) {
        ui::ShowMessage(WithNothingSaved(QString::fromStdString(e.what())), ui::vbCritical, kTitle);
        return;
    }
    ui::ShowMessage(QStringLiteral("Payroll Data File has been successfully saved."), ui::vbInformation, kTitle);
    m_cmdSave->setEnabled(false);
    // The boxes and both lists with their totals again as the database now holds them; the status
    // bar shows the half entered.
    guarded([this, &r] {
        gCompanySetup->RefreshCompany();
        ClearDataEntry();
        LoadDataEntry(r.empNum);
        RefreshList(0, r.empNum, m_currentDate);
        RefreshList(1, r.empNum, m_currentDate);
    });
    m_dirty = false;
}

// ---- leaving the employee ----

bool frmPayrollDataEntry::askLeave()
{
    if (!m_dirty)
        return true;
    return ui::ShowMessage(kNotSaved, ui::vbYesNo, kTitle) == ui::vbYes;
}

bool frmPayrollDataEntry::queryUnload(ui::UnloadMode)
{
    if (m_leaveConfirmed || m_busy)
        return !m_busy;
    return askLeave();
}

void frmPayrollDataEntry::CloseDataEntry()
{
    if (!host()) {
        return;
    }
    ui::FormHost *h = host();
    if (h->unload(kFormName))
        h->properties(kFormName).set(QStringLiteral("ModeKey"), QString());
}

void frmPayrollDataEntry::move(int delta)
{
    if (!m_pointerShown)
        return;
    const int target = m_position + delta;
    if (target < 0 || target >= m_count) {
        ui::ShowMessage(delta < 0 ? QStringLiteral("You are at the FIRST Employee of this Department.")
                                  : QStringLiteral("You are at the LAST Employee of this Department."),
                        ui::vbInformation, kTitle);
        return;
    }
    m_position = target;
    guarded([this] { LoadEmployee(m_empList.value(m_position)); });
}

void frmPayrollDataEntry::cmdPrevious_Click()
{
    if (askLeave())
        move(-1);
}

void frmPayrollDataEntry::cmdNext_Click()
{
    if (askLeave())
        move(+1);
}

void frmPayrollDataEntry::cmdJump_Click()
{
    if (!m_pointerShown || !askLeave())
        return;
    lookup::LookupMember &employees = gPayrollBuild->objEmployee();
    if (!employees.ShowList()) {
        ui::ShowMessage(QStringLiteral("You did not choose an employee."), ui::vbOKOnly, kTitle);
        return;
    }
    const QString picked = employees.Code().trimmed();
    for (int i = 0; i < m_count; ++i) {
        if (m_empList.value(i).trimmed() == picked) {
            m_position = i;
            guarded([this, i] { LoadEmployee(m_empList.value(i)); });
            return;
        }
    }
}

void frmPayrollDataEntry::runCommand(const QString &key, bool hideFirst)
{
    if (!askLeave())
        return;
    QPointer<frmPayrollDataEntry> self(this);
    m_leaveConfirmed = true;
    if (hideFirst)
        hideForm();
    ui::runMenuCommand(key);
    if (self)
        self->m_leaveConfirmed = false;
}

void frmPayrollDataEntry::selectNextTab()
{
    m_tabs->setCurrentIndex(dataentry::nextTab(m_tabs->currentIndex(), m_options));
}

bool frmPayrollDataEntry::handleKey(int key, Qt::KeyboardModifiers modifiers, bool release)
{
    if (release) {
        if ((key == Qt::Key_F3 || key == Qt::Key_F4) && m_pendingMove != 0) {
            const int delta = m_pendingMove;
            m_pendingMove = 0;
            move(delta);
            return true;
        }
        return false;
    }
    // Keys held with Ctrl alone belong to the pop-up menu's shortcuts.
    if ((modifiers & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) == Qt::ControlModifier)
        return false;
    switch (key) {
    case Qt::Key_F2:
        cmdSave_Click();
        return true;
    case Qt::Key_F3:
    case Qt::Key_F4: {
        m_pendingMove = 0;
        const int delta = key == Qt::Key_F3 ? -1 : +1;
        // Asked about unsaved edits, the key's release went to the question: Yes moves at once.
        const bool asks = m_dirty;
        if (!askLeave())
            return true;
        if (asks)
            move(delta);
        else
            m_pendingMove = delta;
        return true;
    }
    case Qt::Key_F5:
        m_otherRatesShown = !m_otherRatesShown;
        m_otherRates->setVisible(m_otherRatesShown);
        if (m_otherRatesShown)
            m_otherRates->raise();
        return true;
    case Qt::Key_F6:
        selectNextTab();
        return true;
    case Qt::Key_F8:
        RefreshList(0, empNum(), m_currentDate);
        return true;
    case Qt::Key_F9:
        runCommand(QStringLiteral("keyDataEntryIndividual"), true);
        return true;
    case Qt::Key_F10:
        runCommand(QStringLiteral("keyDataEntryDepartment"), true);
        return true;
    case Qt::Key_F11:
        runCommand(QStringLiteral("keyDataEntryA2Z"), false);
        return true;
    case Qt::Key_F12:
        cmdJump_Click();
        return true;
    case Qt::Key_Escape:
        CloseDataEntry();
        return true;
    default:
        return false;
    }
}

bool frmPayrollDataEntry::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == frame() && watched != this) {
        // Back from another window (a loan opened from the pop-up menu, say): the lists again.
        if (event->type() == QEvent::WindowActivate)
            windowActivated(qobject_cast<QMdiSubWindow *>(frame()));
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // The pop-up menu's Ctrl keys are the window's, in a box too: the box does not keep them
        // (Ctrl+A selecting its text, Ctrl+E moving to its end).
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier)) != Qt::ControlModifier)
            return false;
        for (const PopupItem &item : kPopup) {
            if (item.key && key->key() == item.shortcut) {
                event->ignore();
                return true;
            }
        }
        return false;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (m_busy)
            return true; // no input in the middle of a load or a save
        if (event->type() == QEvent::KeyRelease)
            return !key->isAutoRepeat() && handleKey(key->key(), key->modifiers(), true);
        if (handleKey(key->key(), key->modifiers()))
            return true;
        // Enter on a list opens its item, as a double-click does.
        for (int i = 0; i < 2; ++i) {
            if (watched == m_list[i] && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
                mshList_DblClick(i);
                return true;
            }
        }
        auto *edit = qobject_cast<QLineEdit *>(watched);
        // Every box, the remarks too, refuses the apostrophe and a second full stop.
        if (edit && (key->text() == u"'" || (key->text() == u"." && edit->text().contains(u'.'))))
            return true;
        if (edit && edit != m_remarks && !edit->isReadOnly()) {
            // Tab goes on in the entry order as Enter does, across the tabs; Shift+Tab goes back as
            // Up does, and from the first box on to the window's last control.
            if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
                && entryOrder().contains(edit)) {
                const bool ahead = key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier);
                if (ahead || edit != entryOrder().constFirst())
                    moveInEntryOrder(edit, ahead);
                // Where the order has nowhere to go (Save disabled), Tab goes on as everywhere.
                return edit != QApplication::focusWidget();
            }
            const bool forward =
                key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Down;
            if (forward || key->key() == Qt::Key_Up) {
                // The boxes outside the entry order come after Save: Down and Enter go nowhere from
                // them, Up goes back as Shift+Tab does.
                if (!moveInEntryOrder(edit, forward) && !forward)
                    ui::focusNextField(this, false);
                return true;
            }
        }
        return false;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        return m_busy;
    case QEvent::FocusOut:
        if (!m_busy && qobject_cast<QLineEdit *>(watched) && watched != m_remarks)
            FormatNumerics();
        return false;
    default:
        return false;
    }
}

// Back from another window (a loan opened from the pop-up menu, say): the lists again. The window
// is as the clerk left it, on the tab he was on: a key typed at once (F6, the next tab) goes on
// from there. Not after a message box of the window's own.
void frmPayrollDataEntry::windowActivated(QMdiSubWindow *window)
{
    if (!window || window != frame() || !m_loaded || m_busy || empNum().isEmpty()
        || !ui::isBackFromAnotherWindow(frame()))
        return;
    RefreshList(0, empNum(), m_currentDate);
    RefreshList(1, empNum(), m_currentDate);
}

// ---- lists and the windows they open ----

void frmPayrollDataEntry::openItemWindow(const QString &form)
{
    ui::FormHost *h = host();
    if (!h || !h->isRegistered(form))
        return;
    ui::FormProperties &p = h->properties(form);
    if (h->isLoaded(form) && p.text(QStringLiteral("ModeKey")) != empNum()) {
        // A window that keeps unsaved changes for someone else is only brought forward.
        if (!h->unload(form)) {
            h->show(form);
            return;
        }
    }
    if (!h->isLoaded(form)) {
        p.set(QStringLiteral("ViewMode"), QStringLiteral("0"));
        p.set(QStringLiteral("ModeKey"), empNum());
    }
    h->show(form);
}

void frmPayrollDataEntry::mshList_DblClick(int index)
{
    QTableWidget *grid = m_list[index];
    if (grid->columnCount() <= 1 || grid->rowCount() == 0)
        return;
    const int row = grid->currentRow() < 0 ? 0 : grid->currentRow();
    const QString code = grid->item(row, 0) ? grid->item(row, 0)->text() : QString();
    bool reloaded = false;
    guarded([&reloaded] {
        gBuildPayrollCollection->Reload(db::calls());
        reloaded = true;
    });
    const clsBuildPayroll *item = reloaded ? gBuildPayrollCollection->Item(code) : nullptr;
    if (item) {
        static const QHash<QString, QString> kByClass{{QStringLiteral("L"), QStringLiteral("frmLoans")},
                                                      {QStringLiteral("D"), QStringLiteral("frmOtherDeductions")},
                                                      {QStringLiteral("E"), QStringLiteral("frmOtherEarnings")},
                                                      {QStringLiteral("A"), QStringLiteral("frmAllowance")},
                                                      {QStringLiteral("I"), QStringLiteral("frmInsurances")}};
        const QString form = kByClass.value(item->ClassType);
        if (!form.isEmpty())
            openItemWindow(form);
    }
    RefreshList(0, empNum(), m_currentDate);
}

void frmPayrollDataEntry::popupAction(const QString &key)
{
    for (const PopupItem &item : kPopup) {
        if (item.key && key == QLatin1StringView(item.key))
            openItemWindow(QLatin1StringView(item.form));
    }
    RefreshList(0, empNum(), m_currentDate);
}

void frmPayrollDataEntry::cmdOtherDepartmentWorkload_Click()
{
    ui::FormHost *h = host();
    const QString form = QStringLiteral("frmOtherDepartmentWorkloadEntry");
    if (!h || !h->isRegistered(form))
        return;
    h->properties(form).set(QStringLiteral("EmpNum"), empNum());
    h->show(form);
}
