/*
 * Shows employees as a tickable list and runs the emergency commands on the ticked ones.
 * RefreshList fills the EmployeeListModel from the database; the buttons, the search box and the
 * "selected only" box then work on that model, and makeCurrent moves the selection for them.
 * Delete, activate and resign share one loop, walk, which asks about each ticked employee and
 * makes one database call for each Yes. Loading the form does not fill the list, so RefreshList
 * has to be called for rows to appear.
 */
#include "employees/frmemployeelist.h"

#include "core/flags.h"
#include "employees/employeelistmodel.h"
#include "platform/db/calls.h"
#include "platform/ui/entrystyle.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/editgrid.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clspayrollsetup.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kSelectionTitle = QStringLiteral("Employee Selection");
// In twips, 1440 to the inch, so about 7 inches; it has to pass through twipsToPixels before Qt
// can use it.
constexpr int kSelectionWidth = 10095;
constexpr int kSelectionShownRows = 18;

// Upper-cases what is typed, as the search box turns every character into its capital.
class UpperCaseEdit : public QLineEdit {
public:
    UpperCaseEdit()
    {
        // textEdited fires for the user's own edits and not for setText, so the setText below
        // cannot call this handler again.
        connect(this, &QLineEdit::textEdited, this, [this](const QString &text) {
            const QString upper = text.toUpper();
            if (upper != text) {
                // setText puts the cursor at the end. Restoring it lets a letter be inserted in
                // the middle: "SMTH" with "i" typed after the M becomes "SMITH" with the cursor
                // still after the I.
                const int at = cursorPosition();
                setText(upper);
                setCursorPosition(at);
            }
        });
    }
};

} // namespace

void frmEmployeeList::registerWith(ui::FormHost &host)
{
    host.registerForm<frmEmployeeList>(QStringLiteral("frmEmployeeList"), ui::FormKind::MdiChild);
}

// The widgets are created without a parent and become children of the form when the outermost
// layout is installed on it. The position of a button in m_buttons is also its number in
// cmdFileValue_Click, so captions, layout and switch must change together.
frmEmployeeList::frmEmployeeList(QWidget *parent)
    : ui::Form(parent),
      m_model(new EmployeeListModel(this)),
      m_list(new QTableView),
      m_search(new UpperCaseEdit),
      m_tickedOnly(new QCheckBox(QStringLiteral("Show selected items only")))
{
    // Esc closes the window, as Close does.
    ui::closeOnEscape(this);
    setWindowTitle(QStringLiteral("Employee Selection List"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_search->setObjectName(QStringLiteral("txtSearch"));
    m_tickedOnly->setObjectName(QStringLiteral("chkShowSelected"));
    m_list->setObjectName(QStringLiteral("lvwEmployee"));
    m_list->setModel(m_model);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->verticalHeader()->setDefaultSectionSize(m_list->fontMetrics().height() + 6);
    m_list->horizontalHeader()->setStretchLastSection(false);
    m_search->setStyleSheet(ui::entryFieldStyle());

    const char *captions[] = {"Unselect All",         "Swap",  "Refresh List",         "Select All",
                              "Permanent Deletion",   "Close", "Activate Employee(s)", "Resign Employee(s)"};
    // The bound matches the eight captions above. The lambda captures i by value because it runs
    // long after the loop has ended.
    for (int i = 0; i < 8; ++i) {
        auto *button = new QPushButton(QString::fromLatin1(captions[i]));
        button->setObjectName(QStringLiteral("cmdFileValue_%1").arg(i));
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, [this, i] { cmdFileValue_Click(i); });
        m_buttons << button;
    }

    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Search")));
    top->addWidget(m_search, 1);
    top->addWidget(m_tickedOnly);

    auto *left = new QVBoxLayout;
    left->addLayout(top);
    left->addWidget(m_list, 1);
    auto *bottom = new QHBoxLayout;
    // The buttons are placed by number, not in sequence: 3, 0, 1 and 2 run under the list, while
    // 4, 6, 7 and 5 go down the Commands box.
    bottom->addWidget(m_buttons[3]);
    bottom->addWidget(m_buttons[0]);
    bottom->addWidget(m_buttons[1]);
    bottom->addStretch();
    bottom->addWidget(m_buttons[2]);
    left->addLayout(bottom);

    auto *commands = new QGroupBox(QStringLiteral(" Commands "));
    auto *commandLayout = new QVBoxLayout(commands);
    commandLayout->addWidget(m_buttons[4]);
    commandLayout->addWidget(m_buttons[6]);
    commandLayout->addWidget(m_buttons[7]);
    commandLayout->addStretch();
    commandLayout->addWidget(m_buttons[5]);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(commands);
    // The window's width (twips) at the least; wider when the list's columns need it.
    setMinimumWidth(ui::twipsToPixels(kSelectionWidth, this));
    // Only the width is in twips; the height of 460 is already in pixels.
    resize(ui::twipsToPixels(kSelectionWidth, this), 460);

    // SearchList reads the box instead of the signal's text, so it searches for what the box holds
    // by then, capitals included.
    connect(m_search, &QLineEdit::textChanged, this, [this] { SearchList(); });
    connect(m_tickedOnly, &QCheckBox::toggled, this, &frmEmployeeList::showTickedOnly);
}

void frmEmployeeList::formLoad()
{
    centreForm();
}

// A failing call throws out of here before the model is loaded. The Refresh button catches that
// itself; any other caller has to do the same.
void frmEmployeeList::RefreshList()
{
    // The company code is passed only when the setup flag for multiple companies is one; otherwise
    // the procedure gets no argument at all.
    const db::Values args = core::flagIsOne(gPayrollSetup->IsMultipleCompany()) ? db::Values{gCompanyCode} : db::Values{};
    m_model->load(db::calls().call(QStringLiteral("sp_GetEmployeeSelectionList"), args));
    // Columns 4 onward are made visible before the sizing below, so the widths are worked out for
    // the columns the user will see.
    for (int c = 4; c < m_model->columnCount(); ++c)
        m_list->setColumnHidden(c, false);
    m_list->resizeColumnsToContents();
    // Every column whole: the window grows to show them side by side, within the work area.
    ui::keepFiguresWhole(m_list);
    // The space offered to the grid is the work area less room for the Commands box, taken from
    // the width of the Permanent Deletion button plus 80, and less 200 in height.
    ui::showGridColumns(m_list, kSelectionShownRows, ui::workAreaOf(this) - QSize(m_buttons[4]->sizeHint().width() + 80, 200), true);
    ui::growIntoWorkArea(this);
    makeCurrent(0);
}

void frmEmployeeList::makeCurrent(int row)
{
    // A row outside the model is ignored and the selection stays where it was, so callers may pass
    // 0 for an empty list without checking.
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QModelIndex index = m_model->index(row, 0);
    m_list->setCurrentIndex(index);
    m_list->selectRow(row);
    m_list->scrollTo(index);
}

void frmEmployeeList::SearchList()
{
    // Emptying the search box leaves the current row alone instead of jumping to the top.
    const QString text = m_search->text();
    if (text.isEmpty())
        return;
    makeCurrent(m_model->findLastName(text));
}

void frmEmployeeList::showTickedOnly(bool tickedOnly)
{
    // Unticking shows every row again, their ticks kept.
    m_model->setTickedOnly(tickedOnly);
    makeCurrent(0);
}

void frmEmployeeList::cmdFileValue_Click(int index)
{
    switch (index) {
    case 0:
        m_model->tickAll(false);
        break;
    case 1:
        m_model->swapTicks();
        break;
    case 2:
        // Caught here because this runs from a button's click, and an exception must not escape
        // into Qt's event loop.
        try {
            RefreshList();
        } catch (const std::exception &e) {
            ShowCallError(e);
        }
        {
            // The reload already shows every row, so the box is unticked with its signal blocked;
            // otherwise showTickedOnly would run as well. The inner braces end the block right
            // after.
            const QSignalBlocker block(m_tickedOnly);
            m_tickedOnly->setChecked(false);
        }
        break;
    case 3:
        m_model->tickAll(true);
        break;
    case 4:
        walk(Walk::Delete);
        break;
    case 5:
        unloadForm();
        break;
    case 6:
        walk(Walk::Activate);
        break;
    case 7:
        walk(Walk::Resign);
        break;
    default:
        break;
    }
}

void frmEmployeeList::walk(Walk command)
{
    const QStringList ticked = m_model->tickedEmployees();
    if (ticked.isEmpty()) {
        const char *what = command == Walk::Delete ? "delete" : command == Walk::Activate ? "activate" : "resign";
        ui::ShowMessage(QStringLiteral("Please select the employee(s) to %1").arg(QLatin1StringView(what)),
                        ui::vbOKOnly + ui::vbExclamation, kSelectionTitle);
        return;
    }
    ui::ShowMessage(QStringLiteral("WARNING! This option is for emergency purposes only!"), ui::vbOKOnly + ui::vbCritical,
                    kSelectionTitle);

    const ui::BusyGuard busy;
    // Each employee ticked when the command started is asked about once, by number: rows that
    // leave the list on the way do not shift the walk.
    for (const QString &empnum : ticked) {
        // The row is looked up afresh for each number because a deletion moves the rows below it:
        // with rows 2 and 5 ticked, deleting row 2 puts the second employee at row 4. One that has
        // gone or is no longer ticked is passed over.
        const int row = m_model->rowOf(empnum);
        if (row < 0 || !m_model->isTicked(row))
            continue;
        makeCurrent(row);
        // Only the middle initial goes into the question: columns "1001", "CRUZ", "ANA" and
        // "maria" give "1001: CRUZ, ANA M".
        const QString middle = m_model->text(row, 3);
        const QString label = m_model->text(row, 0) + QStringLiteral(": ") + m_model->text(row, 1) + QStringLiteral(", ")
                              + m_model->text(row, 2) + u' ' + middle.left(1).toUpper();
        QString question;
        QString done;
        switch (command) {
        case Walk::Delete:
            question = QStringLiteral("Are you sure you want to permanently DELETE Employee #");
            done = QStringLiteral("Record has been successfully deleted.");
            break;
        case Walk::Activate:
            question = QStringLiteral("Are you sure you want to activate Employee #");
            done = QStringLiteral("Record has been successfully activated.");
            break;
        case Walk::Resign:
            question = QStringLiteral("Are you sure you want to resign Employee #");
            done = QStringLiteral("Record has been successfully resigned.");
            break;
        }
        const int answer = ui::ShowMessage(question + label + QStringLiteral("?"), ui::vbYesNoCancel + ui::vbCritical,
                                           kSelectionTitle);
        // Cancel ends the whole walk, while No skips just this employee. Calls already made for
        // earlier employees are not undone by either.
        if (answer == ui::vbCancel)
            break;
        if (answer != ui::vbYes)
            continue;
        // Handlers are tried in order, so db::Refusal has to stand ahead of std::exception for a
        // refusal to skip one employee instead of stopping the walk.
        try {
            if (command == Walk::Delete)
                db::calls().exec(QStringLiteral("sp_DeleteEmployee"), {empnum});
            else
                db::calls().exec(QStringLiteral("sp_SetEmployeeState"),
                                 {empnum, command == Walk::Activate ? QStringLiteral("ACTIVATE") : QStringLiteral("RESIGN")});
        } catch (const db::Refusal &refusal) {
            // Refused for this employee (payroll history): shown, and the walk goes on.
            ShowCallError(refusal);
            continue;
        } catch (const std::exception &e) {
            // The database failed: the walk stops, the employees done stay done.
            ShowCallError(e);
            break;
        }
        ui::pumpWindowEvents();
        // Only a deletion takes the row out of the model. An activated or resigned employee stays
        // in the list, and the walk does not change the tick.
        if (command == Walk::Delete)
            m_model->removeEmployee(empnum);
        ui::ShowMessage(done, ui::vbOKOnly + ui::vbCritical, kSelectionTitle);
        ui::pumpWindowEvents();
    }
}
