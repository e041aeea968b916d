/*
 * Shows the payroll build file as a sorted list beside a record of 29 fields, and adds, saves and
 * deletes records through named database calls. A field's index in kFields is also its column in
 * m_rows, its slot in m_fields and its place among the save's arguments. fillList reads the rows
 * and ShowBuildRow copies one into the controls. Edits raise m_dirty through markChanged, and
 * continueOverEdits asks before they are dropped. m_quiet is raised while code loads controls or
 * moves the current row, so that this does not count as the user's doing.
 */
#include "payroll_codes/frmbuildpayroll.h"

#include "payroll_codes/buildcodes.h"
#include "payroll_codes/clsbuildpayrollcollection.h"
#include "payroll_codes/govtables.h"
#include "core/textlengths.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/hints.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/lookup/lookupmember.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/gridmodel.h"
#include "platform/ui/messages.h"
#include "platform/ui/textboxes.h"
#include "session/components.h"
#include "session/formerrors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Employee Builds");
const QString kVantorin = QStringLiteral("Vantorin Program");

// The kind decides which control makeFieldControl builds, how placeField lays it out and how the
// save passes its text on. Lookup is a line edit with a button and a description beside it.
enum class Kind { Box, Multi, Choice, Check, Lookup };

struct FieldDef {
    // Completes the control's object name, after "txt", "cmb" or "chk", and names the column whose
    // length limits the box.
    const char *name;
    const char *label;
    int tab; // 0 General, 1 Others
    Kind kind;
    // Names the member of gPayrollBuild that lists and describes the codes; null for the other
    // kinds, which lookUp tests before using it.
    const char *member; // look-up member
};

// The 29 fields, in the order of the listing's columns and of the save's arguments.
const FieldDef kFields[] = {
    {"Code", " Code ", 0, Kind::Box, nullptr},
    {"Description", " Description ", 0, Kind::Multi, nullptr},
    {"ShortName", " Short Name ", 0, Kind::Box, nullptr},
    {"ClassType", " Classification ", 0, Kind::Choice, nullptr},
    {"TaxType", " Taxation Status ", 0, Kind::Choice, nullptr},
    {"PayType", " Payment Nature", 0, Kind::Choice, nullptr},
    {"Rate", " Employee Rate ", 0, Kind::Box, nullptr},
    {"EmployerRate", " Employer Rate ", 0, Kind::Box, nullptr},
    {"Maximum", " Max Value", 0, Kind::Box, nullptr},
    {"Status", "Active", 0, Kind::Check, nullptr},
    {"WorkType", " Work Category ", 0, Kind::Choice, nullptr},
    {"PayScheme", " Payment Scheme ", 0, Kind::Choice, nullptr},
    {"In13thMonth", "In 13th Month Computation", 0, Kind::Check, nullptr},
    {"Minimum", " Min Value", 0, Kind::Box, nullptr},
    {"ReportType", " Annual Group ", 1, Kind::Choice, nullptr},
    {"JournalGroup", " Journal Group ", 1, Kind::Lookup, "objBuildPayroll"},
    {"Department", "Department", 1, Kind::Lookup, "objdepartment"},
    {"Position", "Position", 1, Kind::Lookup, "objPosition"},
    {"Section", "Section", 1, Kind::Lookup, "objSectionCode"},
    {"Division", "Division", 1, Kind::Lookup, "objRepGroup"},
    {"EmploymentNature", "Employment Nature", 1, Kind::Lookup, "objSerRemarks"},
    {"SalaryScheme", "Salary Scheme", 1, Kind::Lookup, "objPayCycle"},
    {"EmploymentType", "Employment Type", 1, Kind::Lookup, "objEmployType"},
    {"TakenToVoucher", "Taken to VOUCHER", 0, Kind::Check, nullptr},
    {"AddRate1", " Add Rate 1", 0, Kind::Box, nullptr},
    {"AddRate2", " Add Rate 2", 0, Kind::Box, nullptr},
    {"AddRate3", " Add Rate 3", 1, Kind::Box, nullptr},
    {"AddRate4", " Add Rate 4", 1, Kind::Box, nullptr},
    {"InRetroComputation", "In Retro Computation", 0, Kind::Check, nullptr},
};
constexpr int kFieldCount = static_cast<int>(std::size(kFields));

// Indices into kFields, and so into m_rows and the save's arguments too. A field moved in the
// table needs its number changed here, in choiceEntries, in setKeyboardOrder and in cmdNew_Click,
// which uses 9 for Status.
enum Column { Code = 0, Description = 1, ClassType = 3, Rate = 6, EmployerRate = 7, Maximum = 8, Minimum = 13,
              ReportType = 14, JournalGroup = 15, AddRate1 = 24, AddRate4 = 27 };

// The cases are indices into kFields: 3 is ClassType, 4 TaxType, 5 PayType, 10 WorkType, 11
// PayScheme and 14 ReportType. Each entry starts with its letter and a blank, because setFieldText
// matches on these two characters and the save sends the first. The order counts as well:
// ClearDataEntry puts PayScheme on its first entry, "B = Both Half".
QStringList choiceEntries(int column)
{
    switch (column) {
    case 3:
        return {"X = None", "A = Allowance", "B = Basic Deduction", "C = Employer Share", "D = Other Deduction",
                "E = Other Earning", "I = Insurance", "L = Loan", "V = Leave", "W = Work Load"};
    case 4:
        return {"X = None", "T = Taxable", "N = Non-Taxable"};
    case 5:
        return {"X = None", "E = Earning", "D = Deduction", "R = Report Item", "S = Employer Share"};
    case 10:
        return {"X = None", "A = Attendance", "C = Computed", "J = Adjusment", "O = Overtime", "N = Night Diff",
                "V = Leave", "W = Work Load"};
    case 11:
        return {"B = Both Half", "F = First Half", "S = Second Half"};
    case 14:
        return {"X = None", "O = Non-Tax Other Benefits"};
    default:
        return {};
    }
}

// RefreshList cuts the two digits out as the sort mode, and the modes follow the field indices:
// "06 - Rate" gives 6, which is also the Rate column that fillList fits to its contents.
const QStringList &sortCaptions()
{
    static const QStringList captions{"00 - Code",          "01 - Description", "02 - Short Name",   "03 - Class Type",
                                      "04 - Tax Type",      "05 - Pay Type",    "06 - Rate",         "07 - Employer Rate",
                                      "08 - Maximum",       "09 - Status",      "10 - Work Type",    "11 - Pay Scheme",
                                      "12 - In 13th Month", "13 - Minimum",     "14 - Report Type",  "15 - Journal Group"};
    return captions;
}

// Rates are columns 6, 7 and 24 to 27; the range test relies on the four added rates standing
// together in the table.
bool isRateField(int column)
{
    return column == Rate || column == EmployerRate || (column >= AddRate1 && column <= AddRate4);
}

bool isAmountField(int column)
{
    return column == Maximum || column == Minimum;
}

} // namespace

void frmBuildPayroll::registerWith(ui::FormHost &host)
{
    host.registerForm<frmBuildPayroll>(QStringLiteral("frmBuildPayroll"), ui::FormKind::MdiChild);
}

frmBuildPayroll::frmBuildPayroll(QWidget *parent)
    : ui::Form(parent),
      m_fraList(new QGroupBox(QStringLiteral(" Payroll Build File List "), this)),
      m_txtSearch(new QLineEdit(this)),
      m_grdList(new QTableView(this)),
      m_cmbSort(new QComboBox(this)),
      m_tabs(new QTabWidget(this)),
      m_grdProjected(new QTableView(this)),
      m_cmdNew(new QPushButton(QStringLiteral("New"), this)),
      m_cmdDelete(new QPushButton(QStringLiteral("Delete"), this)),
      m_cmdSave(new QPushButton(QStringLiteral("Save"), this)),
      m_cmdClose(new QPushButton(QStringLiteral("Close"), this)),
      m_cmdRefresh(new QPushButton(QStringLiteral("Refresh"), this)),
      m_cmdAdd(new QPushButton(QStringLiteral("Add >>"), this)),
      m_cmdRemove(new QPushButton(QStringLiteral("<< Remove"), this))
{
    setWindowTitle(QStringLiteral(" Payroll Build File"));
    buildControls();
}

// The order of the steps matters: setKeyboardOrder needs the fields and look-up buttons that
// buildRecordPages makes, and the event filter reaches just the controls that exist when
// findChildren runs. A control created after that would miss the window's keys.
void frmBuildPayroll::buildControls()
{
    setUpFixedControls();
    buildListFrame();
    buildRecordPages();
    buildProjectedPage();

    auto *top = new QHBoxLayout;
    top->addWidget(m_fraList, 2);
    top->addWidget(m_tabs, 3);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    for (QPushButton *b : {m_cmdNew, m_cmdDelete, m_cmdSave, m_cmdClose})
        bottom->addWidget(b);
    auto *status = ui::keyStatusBar({QStringLiteral("ADD - Ctrl+A"), QStringLiteral("SAVE - Ctrl+S"),
                                     QStringLiteral("CLOSE - Esc")},
                                    this);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(bottom);
    layout->addWidget(status);
    resize(980, 560);

    setKeyboardOrder();
    // Every control takes the window's keys first (Ctrl+A would otherwise select a box's text).
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    wireControls();
}

void frmBuildPayroll::setUpFixedControls()
{
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_grdList->setObjectName(QStringLiteral("grdList"));
    m_cmbSort->setObjectName(QStringLiteral("cmbSort"));
    m_grdProjected->setObjectName(QStringLiteral("grdProjected"));
    m_cmdNew->setObjectName(QStringLiteral("cmdNew"));
    m_cmdDelete->setObjectName(QStringLiteral("cmdDelete"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
    m_cmdRefresh->setObjectName(QStringLiteral("cmdRefresh"));
    m_cmdAdd->setObjectName(QStringLiteral("cmdAdd"));
    m_cmdRemove->setObjectName(QStringLiteral("cmdRemove"));
    for (QPushButton *b : {m_cmdNew, m_cmdDelete, m_cmdSave, m_cmdClose, m_cmdRefresh, m_cmdAdd, m_cmdRemove})
        b->setAutoDefault(false);
    m_cmbSort->setEditable(false);
    m_cmbSort->addItems(sortCaptions());
    for (QTableView *v : {m_grdList, m_grdProjected}) {
        v->setSelectionBehavior(QAbstractItemView::SelectRows);
        v->setSelectionMode(QAbstractItemView::SingleSelection);
        v->setEditTriggers(QAbstractItemView::NoEditTriggers);
        v->verticalHeader()->setVisible(false);
    }
}

void frmBuildPayroll::buildListFrame()
{
    // The search above the list, Refresh and the sort below it.
    auto *listLayout = new QVBoxLayout(m_fraList);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Search :"), this));
    searchRow->addWidget(m_txtSearch);
    listLayout->addLayout(searchRow);
    listLayout->addWidget(m_grdList, 1);
    auto *sortRow = new QHBoxLayout;
    sortRow->addWidget(m_cmdRefresh);
    sortRow->addWidget(new QLabel(QStringLiteral("Sort by"), this));
    sortRow->addWidget(m_cmbSort, 1);
    listLayout->addLayout(sortRow);
}

void frmBuildPayroll::buildRecordPages()
{
    // The record's fields, each on its tab in the order of the field table.
    QWidget *pages[2] = {new QWidget(this), new QWidget(this)};
    QGridLayout *grids[2] = {new QGridLayout(pages[0]), new QGridLayout(pages[1])};
    // One row counter for each page. placeField takes it by reference and moves it on, so a field
    // lands under the previous one of its own page even where the table changes pages, as from
    // AddRate2 to AddRate3.
    int rows[2] = {0, 0};
    // Both lists get their full size first, so that they can be filled by field index. A field
    // that is not a look-up keeps a null description, which showDescription and the F3 key test
    // for.
    m_fields.resize(kFieldCount);
    m_descriptions.resize(kFieldCount);
    for (int i = 0; i < kFieldCount; ++i) {
        m_fields[i] = makeFieldControl(i);
        placeField(i, grids[kFields[i].tab], rows[kFields[i].tab]);
    }
    // The stretch goes to the row below the last field, so spare height gathers there and does not
    // spread the fields apart.
    for (QGridLayout *g : grids)
        g->setRowStretch(g->rowCount(), 1);
    m_tabs->addTab(pages[0], QStringLiteral("General"));
    m_tabs->addTab(pages[1], QStringLiteral("Others"));
}

// Builds the control of field i and connects the signal that marks an edit. For line edits, combo
// boxes and check boxes these are signals Qt sends for the user's actions and not for setText,
// setCurrentIndex or setChecked, so loading a record leaves them silent.
QWidget *frmBuildPayroll::makeFieldControl(int i)
{
    const FieldDef &f = kFields[i];
    const QString name = QLatin1StringView(f.name);
    switch (f.kind) {
    case Kind::Box:
    case Kind::Lookup: {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(QStringLiteral("txt") + name);
        // The Code comes from NextBuildCode or from the stored record; it is not typed.
        if (i == Code)
            edit->setReadOnly(true);
        ui::holdColumnLength(edit, QStringLiteral("tbpBuildPayroll"), name);
        // A box of no stored text holds a figure (the rates, the values).
        if (f.kind == Kind::Box && !core::textLengthOf(QStringLiteral("tbpBuildPayroll"), name))
            ui::holdFigureLength(edit);
        connect(edit, &QLineEdit::textEdited, this, [this] { markChanged(); });
        return edit;
    }
    case Kind::Multi: {
        auto *edit = new QPlainTextEdit(this);
        edit->setObjectName(QStringLiteral("txt") + name);
        edit->setFixedHeight(60);
        // Without this, Tab would put a tab character into the text and the focus would stay in
        // the box.
        edit->setTabChangesFocus(true);
        ui::holdColumnLength(edit, QStringLiteral("tbpBuildPayroll"), name);
        // textChanged also fires when setPlainText loads a record, so this box needs m_quiet to
        // tell loading from typing.
        connect(edit, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_quiet)
                markChanged();
        });
        return edit;
    }
    case Kind::Choice: {
        auto *box = new QComboBox(this);
        box->setObjectName(QStringLiteral("cmb") + name);
        box->setEditable(false);
        box->addItems(choiceEntries(i));
        connect(box, &QComboBox::activated, this, [this, i] {
            markChanged();
            if (i == ClassType)
                renumberIfNew();
        });
        return box;
    }
    case Kind::Check: {
        auto *box = new QCheckBox(QLatin1StringView(f.label), this);
        box->setObjectName(QStringLiteral("chk") + name);
        connect(box, &QCheckBox::clicked, this, [this] { markChanged(); });
        return box;
    }
    }
    return nullptr;
}

void frmBuildPayroll::placeField(int i, QGridLayout *g, int &r)
{
    // A check box alone across the row; the others after their caption, a look-up with its "..."
    // and its description.
    const FieldDef &f = kFields[i];
    QWidget *w = m_fields.at(i);
    if (f.kind == Kind::Check) {
        g->addWidget(w, r++, 1, 1, 3);
        return;
    }
    g->addWidget(new QLabel(QStringLiteral(" ") + QString::fromLatin1(f.label).trimmed(), this), r, 0);
    if (f.kind != Kind::Lookup) {
        g->addWidget(w, r++, 1, 1, 3);
        return;
    }
    const QString name = QLatin1StringView(f.name);
    auto *button = new QPushButton(QStringLiteral("..."), this);
    button->setObjectName(QStringLiteral("cmdLookup") + name);
    button->setAutoDefault(false);
    button->setFixedWidth(28);
    auto *description = new QLineEdit(this);
    description->setObjectName(QStringLiteral("txtDesc") + name);
    description->setReadOnly(true);
    description->setFocusPolicy(Qt::NoFocus);
    m_descriptions[i] = description;
    g->addWidget(w, r, 1);
    g->addWidget(button, r, 2);
    g->addWidget(description, r++, 3);
    connect(button, &QPushButton::clicked, this, [this, i] { lookUp(i); });
    // The description is fetched when the editing of the box ends, not at each letter typed. The
    // cast holds because makeFieldControl builds a QLineEdit for a look-up.
    connect(static_cast<QLineEdit *>(w), &QLineEdit::editingFinished, this, [this, i] { showDescription(i); });
}

void frmBuildPayroll::buildProjectedPage()
{
    // The codes the projected tax counts, with Add and Remove beside them.
    auto *projected = new QWidget(this);
    auto *projectedLayout = new QHBoxLayout(projected);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(m_cmdAdd);
    buttons->addWidget(m_cmdRemove);
    buttons->addStretch();
    projectedLayout->addLayout(buttons);
    auto *codesFrame = new QGroupBox(QStringLiteral(" Projected Codes "), this);
    auto *codesLayout = new QVBoxLayout(codesFrame);
    codesLayout->addWidget(m_grdProjected);
    projectedLayout->addWidget(codesFrame, 1);
    m_tabs->addTab(projected, QStringLiteral("Projected Tax"));
}

void frmBuildPayroll::setKeyboardOrder()
{
    // The tab order; the Code box and Save are the limits of Up and of Down/Enter.
    const auto f = [this](int column) { return m_fields.at(column); };
    // The list serves twice: setTabOrder chains it pair by pair below, and eventFilter uses a
    // box's position in it to decide whether Up, Down or Enter may move on. Code stands at
    // position 13 and Save at 22, after the eight look-ups.
    m_tabOrder = {m_txtSearch, f(1), f(6), f(7), f(13), f(8), f(3), f(10), f(4), f(5), f(11), f(2), m_grdList, f(0)};
    for (int c = 15; c <= 22; ++c)
        m_tabOrder << f(c);
    m_tabOrder << m_cmdSave << m_cmdNew << m_cmdDelete << m_cmbSort << m_tabs << f(12) << f(9) << f(23) << f(14)
               << m_cmdClose << f(24) << f(25) << f(26) << f(27) << m_cmdRefresh;
    // The look-up buttons are found by the object names that placeField gave them, so both places
    // must build the name in the same way.
    for (int c = 15; c <= 22; ++c)
        m_tabOrder << findChild<QPushButton *>(QStringLiteral("cmdLookup") + QLatin1StringView(kFields[c].name));
    m_tabOrder << m_grdProjected << m_cmdAdd << m_cmdRemove << f(28);
    for (int i = 1; i < m_tabOrder.size(); ++i)
        setTabOrder(m_tabOrder.at(i - 1), m_tabOrder.at(i));
    m_codeLimit = f(0);
    m_saveLimit = m_cmdSave;
}

void frmBuildPayroll::wireControls()
{
    connect(m_cmdNew, &QPushButton::clicked, this, &frmBuildPayroll::cmdNew_Click);
    connect(m_cmdDelete, &QPushButton::clicked, this, &frmBuildPayroll::cmdDelete_Click);
    connect(m_cmdSave, &QPushButton::clicked, this, &frmBuildPayroll::cmdSave_Click);
    connect(m_cmdClose, &QPushButton::clicked, this, &frmBuildPayroll::cmdClose_Click);
    connect(m_cmdRefresh, &QPushButton::clicked, this, &frmBuildPayroll::cmdRefresh_Click);
    connect(m_cmdAdd, &QPushButton::clicked, this, &frmBuildPayroll::cmdAdd_Click);
    connect(m_cmdRemove, &QPushButton::clicked, this, &frmBuildPayroll::cmdRemove_Click);
    connect(m_txtSearch, &QLineEdit::textChanged, this, &frmBuildPayroll::search);
    // m_listChosen notes that the user picked a row; cmdAdd_Click uses it up, so each addition
    // needs a new choice. The rows are compared because a refused change has put the current row
    // back: the clicked row then differs, and the question about unsaved edits is not asked twice.
    connect(m_grdList, &QTableView::clicked, this, [this](const QModelIndex &index) {
        m_listChosen = m_grdList->isEnabled();
        // A click on the current row shows it too when another record is on screen (a new one).
        if (m_grdList->isEnabled() && index.isValid() && index.row() == m_grdList->currentIndex().row())
            listRowChanged(index.row());
    });
    connect(m_grdList, &QTableView::doubleClicked, this, [this] {
        m_listChosen = m_grdList->isEnabled();
        m_fields.at(Code)->setFocus();
    });
    connect(m_grdProjected, &QTableView::clicked, this, [this] { m_projectedChosen = m_grdProjected->isEnabled(); });
}

void frmBuildPayroll::formLoad()
{
    m_newRecord = false;
    m_listChosen = false;
    m_projectedChosen = false;
    m_tabs->setCurrentIndex(0);
    // Goes before the list is read: it sets the sort box to "00 - Code", which RefreshList then
    // reads, and drops m_dirty, so that selecting the first row asks nothing.
    ClearDataEntry(0);
    // A failed read is shown and the load goes on; when the list fails, the projected codes are
    // not read either.
    try {
        RefreshList();
        RefreshProjectedCodes();
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    centreForm();
}

// Goes by the type of the control, not by the field table. A check box gives "1" or "0", which
// setFieldText takes back; a choice gives its whole entry, which the save cuts down to the letter.
// An index outside the list gives an empty string, as value() then returns null.
QString frmBuildPayroll::fieldText(int column) const
{
    QWidget *w = m_fields.value(column);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return edit->text();
    if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
        return multi->toPlainText();
    if (auto *box = qobject_cast<QComboBox *>(w))
        return box->currentText();
    if (auto *check = qobject_cast<QCheckBox *>(w))
        return check->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return {};
}

// Does not raise m_quiet itself. Code that loads a record has to do so first, because the
// Description box would otherwise report the new text as an edit.
void frmBuildPayroll::setFieldText(int column, const QString &text)
{
    QWidget *w = m_fields.value(column);
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        edit->setText(text);
    else if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
        multi->setPlainText(text);
    else if (auto *check = qobject_cast<QCheckBox *>(w))
        check->setChecked(text.trimmed() == u"1");
    else if (auto *box = qobject_cast<QComboBox *>(w)) {
        // The entry whose first two characters match ("A " gives "A = Allowance"); a letter no entry has
        // is shown as it is.
        const QString key = (text.trimmed() + QStringLiteral(" ")).left(2).toUpper();
        // The blank added above makes a one-letter code two characters long: "a" becomes "A " and
        // finds "A = Allowance", since the entries of choiceEntries have a blank after their
        // letter.
        int found = -1;
        for (int i = 0; i < box->count(); ++i) {
            if (box->itemText(i).left(2).toUpper() == key) {
                found = i;
                break;
            }
        }
        if (found < 0) {
            box->addItem(text.trimmed());
            found = box->count() - 1;
        }
        box->setCurrentIndex(found);
    }
}

// Returns at once for a field without a description box, so ShowBuildRow can call it for the whole
// table. An empty code clears the description without asking the look-up.
void frmBuildPayroll::showDescription(int column)
{
    QLineEdit *description = m_descriptions.value(column);
    if (!description || !gPayrollBuild)
        return;
    const QString code = fieldText(column).trimmed();
    description->setText(code.isEmpty() ? QString()
                                        : gPayrollBuild->member(QLatin1StringView(kFields[column].member)).GetItem(code));
}

void frmBuildPayroll::markChanged()
{
    if (m_quiet)
        return;
    m_dirty = true;
    // Needed because a finished save leaves the button disabled.
    m_cmdSave->setEnabled(true);
}

// True means that the caller may replace the record on screen: nothing was edited, or the user
// agreed to lose the edits. On false the caller must stop and leave the record as it is.
bool frmBuildPayroll::continueOverEdits()
{
    if (!m_dirty)
        return true;
    if (ui::ShowMessage(QStringLiteral("Record is not yet saved. Do you wish to continue?"), ui::vbYesNo + ui::vbQuestion,
                        kTitle)
        != ui::vbYes)
        return false;
    // Yes gives the edits up, so the steps that follow, such as refilling the list and selecting a
    // row, do not ask again.
    m_dirty = false;
    return true;
}

void frmBuildPayroll::RefreshList()
{
    fillList(m_cmbSort->currentText().left(2).toInt(), QString());
}

// Reads the list in the given order and shows the row of selectCode, or the first row when that is
// empty or not found. Callers drop m_dirty beforehand, so the row selected here raises no
// question.
void frmBuildPayroll::fillList(int mode, const QString &selectCode)
{
    // A failed read throws here, before the rows, the mode or the grid have changed.
    m_rows = GetBuildList(QString::number(mode));
    m_listMode = mode;
    // The list's model is replaced: no question is due for its row changes.
    ui::FillGrid(m_grdList, m_rows, QStringLiteral("(0)(1)(%1)").arg(mode), QStringLiteral("(6)(8)(13)"));
    if (!m_rows.isEmpty()) {
        // The descriptions whole, as the list's font shows them once the window is up.
        m_grdList->resizeColumnToContents(Description);
        // The mode doubles as the number of the sorted column; with mode 6 the Rate column is
        // fitted too. Modes 0 and 1 add nothing to the Description column fitted above.
        if (mode > Description)
            m_grdList->resizeColumnToContents(mode);
    }
    // The selection model comes with the grid's new model, so the connection has to be made again
    // after each fill.
    connect(m_grdList->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { listRowChanged(current.row()); });
    // The former row number means nothing in the new rows, and -1 lets listRowChanged accept row
    // 0.
    m_shownRow = -1;
    if (!m_rows.isEmpty()) {
        m_fraList->setTitle(QStringLiteral(" List of Builds (%1)").arg(m_rows.size()));
        int row = 0;
        for (int i = 0; !selectCode.isEmpty() && i < m_rows.size(); ++i) {
            if (m_rows.text(i, Code) == selectCode)
                row = i;
        }
        m_grdList->selectRow(row);
        m_grdList->setCurrentIndex(m_grdList->model()->index(row, 0));
        // Does not rely on the row-change signal to load the record; where that signal has already
        // done so, the same row is loaded once more.
        ShowBuildRow(row);
    } else {
        m_fraList->setTitle(QStringLiteral(" List of Builds (0) "));
        m_cmdSave->setEnabled(false);
        ClearDataEntry(0);
    }
}

void frmBuildPayroll::RefreshProjectedCodes()
{
    ui::FillGrid(m_grdProjected, db::calls().call(QStringLiteral("PAYROLL_Codes_ProjectedTax_List")),
                 QStringLiteral("(0)(1)"), QString());
}

void frmBuildPayroll::ClearDataEntry(int index)
{
    if (index != 0)
        return;
    {
        const QScopedValueRollback quietGuard(m_quiet, true);
        for (int i = 0; i < kFieldCount; ++i) {
            if (kFields[i].kind == Kind::Choice) {
                if (i != ReportType)
                    static_cast<QComboBox *>(m_fields.at(i))->setCurrentIndex(0);
            } else {
                setFieldText(i, QString());
            }
            if (m_descriptions.at(i))
                m_descriptions.at(i)->clear();
        }
        // With its signals on, the emptied box would run search, and an empty text matches the
        // first row, so that record would come on screen. m_quiet does not prevent this, as
        // chooseListRow does not test it.
        m_txtSearch->blockSignals(true);
        m_txtSearch->clear();
        m_txtSearch->blockSignals(false);
        // Resets the box but not m_listMode, so the list read after a save keeps the order it had.
        m_cmbSort->setCurrentIndex(0);
    }
    m_dirty = false;
    // With no row behind the fields, shownVersion gives 0 and renumberIfNew may act on a new
    // record.
    m_shownRow = -1;
}

// Copies one row of m_rows into the controls; columns and fields share their index, so a single
// loop serves. A row outside the list changes nothing, which covers the -1 of an invalid index.
void frmBuildPayroll::ShowBuildRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    {
        const QScopedValueRollback quietGuard(m_quiet, true);
        for (int i = 0; i < kFieldCount; ++i) {
            QString text = m_rows.text(row, i);
            // The stored values, not the list's "#,##0.00" cells: a rate keeps its four decimals.
            if (i == EmployerRate)
                text = m_rows.amount(row, i).toString(7);
            else if (isAmountField(i))
                text = m_rows.amount(row, i).toString(2);
            setFieldText(i, text);
            showDescription(i);
        }
    }
    // The state is set once the controls are filled: the record now counts as stored and unedited,
    // and listRowChanged takes this row as the one on screen.
    m_shownRow = row;
    m_newRecord = false;
    m_dirty = false;
    m_cmdSave->setEnabled(true);
}

// The RowVersion read with the shown record, which save and delete send along. It is 0 for a new
// record, when no row is shown, and when the listing has no such column.
qint64 frmBuildPayroll::shownVersion() const
{
    if (m_newRecord || m_shownRow < 0 || m_shownRow >= m_rows.size() || m_rows.columnIndex(QStringLiteral("RowVersion")) < 0)
        return 0;
    return m_rows.integer(m_shownRow, QStringLiteral("RowVersion"));
}

// Follows the grid's current row. The row already shown and changes made under m_quiet are passed
// over, so moving the current row back below does not ask again.
void frmBuildPayroll::listRowChanged(int row)
{
    if (row == m_shownRow || m_quiet)
        return;
    if (!continueOverEdits()) {
        // Back to the row whose record is still on screen.
        {
            const QScopedValueRollback quietGuard(m_quiet, true);
            if (m_shownRow >= 0) {
                m_grdList->setCurrentIndex(m_grdList->model()->index(m_shownRow, 0));
            } else {
                // A new record has no row to go back to, so the list is left without a current
                // one.
                m_grdList->clearSelection();
                m_grdList->setCurrentIndex(QModelIndex());
            }
        }
        return;
    }
    ShowBuildRow(row);
}

// Moves the grid under m_quiet, so that listRowChanged neither asks again nor loads the row; the
// direct call below shows it once. False means that the user kept the edits and nothing moved.
bool frmBuildPayroll::chooseListRow(int row)
{
    if (row == m_shownRow)
        return true;
    if (!continueOverEdits())
        return false;
    {
        const QScopedValueRollback quietGuard(m_quiet, true);
        m_grdList->setCurrentIndex(m_grdList->model()->index(row, 0));
        m_grdList->scrollTo(m_grdList->model()->index(row, 0), QAbstractItemView::PositionAtTop);
    }
    ShowBuildRow(row);
    return true;
}

void frmBuildPayroll::search(const QString &text)
{
    if (!m_grdList->isEnabled())
        return;
    const QString upper = text.toUpper();
    if (upper != text) {
        const int cursor = m_txtSearch->cursorPosition();
        // Setting the text sends textChanged, which runs search again with the capitals; this call
        // therefore ends after putting the cursor back, which setText had moved to the end.
        m_txtSearch->setText(upper);
        m_txtSearch->setCursorPosition(cursor);
        return;
    }
    // The first description that begins with the text wins: with BASIC PAY listed before BASIC
    // RATE, typing BASIC shows BASIC PAY. Without a match the record stays, and an empty text
    // matches the first row.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.text(i, Description).toUpper().startsWith(upper)) {
            chooseListRow(i);
            return;
        }
    }
}

// Runs when a classification is picked. The class has no part in the number, but the code shown is
// not reserved and may have been stored by someone else since New, so the next free one is read
// again. A failed read keeps the code on screen.
void frmBuildPayroll::renumberIfNew()
{
    if (!m_newRecord || m_shownRow >= 0)
        return;
    try {
        const QScopedValueRollback quietGuard(m_quiet, true);
        setFieldText(Code, NextBuildCode());
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void frmBuildPayroll::cmdNew_Click()
{
    if (!continueOverEdits())
        return;
    QString code;
    // The code is read before anything is cleared, so a failed read leaves the fields as they are.
    // With 041 as the highest stored code the new one is 042.
    try {
        code = NextBuildCode();
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    // Has to come before the code is set, since it empties the Code box along with the rest.
    ClearDataEntry(0);
    // No row is current while the new record is on screen: a click on any row then shows it.
    {
        const QScopedValueRollback quietGuard(m_quiet, true);
        m_grdList->clearSelection();
        m_grdList->setCurrentIndex(QModelIndex());
    }
    m_newRecord = true;
    m_tabs->setCurrentIndex(0);
    {
        const QScopedValueRollback quietGuard(m_quiet, true);
        setFieldText(Code, code);
        // Field 9 is Status: a new record starts as active.
        static_cast<QCheckBox *>(m_fields.at(9))->setChecked(true);
    }
    m_cmdSave->setEnabled(true);
    m_fields.at(Code)->setFocus();
}

// Checks the fields, asks, stores the record and reads it back. Until the database call succeeds,
// m_newRecord and m_dirty stay as they are, so after a refusal or a failure the record can be
// corrected and saved again.
void frmBuildPayroll::cmdSave_Click()
{
    const QString code = fieldText(Code).trimmed();
    if (code.isEmpty()) {
        ui::ShowMessage(QStringLiteral("The Code is empty; nothing was saved."), ui::vbOKOnly + ui::vbExclamation, kTitle);
        return;
    }
    // Every number is read whole before anything is asked: rates keep four decimals, amounts two.
    db::Values args;
    // Adds one argument for each field in table order, so args[i] belongs to kFields[i]; the
    // new-record flag and the version follow as the 30th and 31st.
    for (int i = 0; i < kFieldCount; ++i) {
        const QString text = fieldText(i);
        if (isRateField(i) || isAmountField(i)) {
            // Rates keep four decimals and more are refused; the ceiling and floor are pesos, rounded
            // to the centavo. Neither is below 0 (the run would turn a pay into a deduction) nor beyond
            // what its column holds.
            const QString label = QString::fromLatin1(kFields[i].label).trimmed();
            QString error;
            std::optional<core::Decimal> value;
            if (isAmountField(i)) {
                const ui::BoxFigure figure = ui::readBoxFigure(text, label, core::Figure::Amount);
                error = figure.refusal;
                if (figure.ok())
                    value = figure.value;
            } else {
                value = readBoundedCell(text, label, core::Figure::Rate, &error);
            }
            // A figure that cannot be taken ends the save with the focus on its box; nothing has
            // been sent yet.
            if (!value) {
                ui::ShowMessage(error, ui::vbOKOnly + ui::vbExclamation, kTitle);
                ui::focusBoxAtFault(m_fields.at(i));
                return;
            }
            args << QVariant::fromValue(*value);
        } else if (kFields[i].kind == Kind::Choice) {
            // "A = Allowance" is sent as "A".
            args << text.left(1);
        } else {
            // The Code goes out trimmed, in the form that fillList looks for afterwards; the other
            // texts go out as their controls give them.
            args << (i == Code ? code : text);
        }
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo, kTitle) != ui::vbYes)
        return;
    // A blank journal group takes the record's own code, so 042 is grouped under 042. This comes
    // after the question, so that answering no leaves the box blank. The argument is changed as
    // well as the box, because the arguments are already collected.
    if (fieldText(JournalGroup).trimmed().isEmpty()) {
        args[JournalGroup] = code;
        const QScopedValueRollback quietGuard(m_quiet, true);
        setFieldText(JournalGroup, code);
    }
    // A new record sends 1 and version 0; a listed one sends 0 and the version shownVersion finds
    // in its row.
    args << (m_newRecord ? 1 : 0) << shownVersion();
    try {
        db::calls().exec(QStringLiteral("sp_SaveBuildPayroll"), args);
    } catch (const std::exception &error) {
        ShowSaveError(error);
        return;
    }
    // The record is stored from here on. The flags are cleared before the reads below, so that a
    // failed read cannot make the next save send it as new, and fillList finds no edits to ask
    // about.
    m_newRecord = false;
    m_dirty = false;
    // The catalogue and the list are read in separate tries: a failure of the first is shown, and
    // the message and the list still follow, as the record itself is stored.
    try {
        gBuildPayrollCollection->Reload(db::calls());
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    ui::ShowMessage(QStringLiteral("Build File has been successfully saved."), ui::vbOKOnly + ui::vbInformation, kTitle);
    // The list again from the database, on the saved code, in the order it was listed by (a sort
    // mode picked since takes effect only by Refresh).
    try {
        fillList(m_listMode, code);
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // Comes after fillList, which enables Save when it shows the row.
    m_cmdSave->setEnabled(false);
    m_fields.at(Code)->setFocus();
}

void frmBuildPayroll::cmdDelete_Click()
{
    const QString code = fieldText(Code).trimmed();
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, kTitle) != ui::vbYes)
        return;
    try {
        db::calls().exec(QStringLiteral("sp_DeleteBuildFile"), {QStringLiteral("tbpBuildPayroll"), code, shownVersion()});
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("Payslip File Record has been successfully deleted."), ui::vbOKOnly, kTitle);
    // Dropped before the list is read again: the edits belonged to the deleted record, and
    // selecting a row would otherwise ask about them.
    m_dirty = false;
    m_newRecord = false;
    try {
        gBuildPayrollCollection->Reload(db::calls());
        // Unlike the save, this lists by the sort box as it stands now and shows the first row.
        RefreshList();
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void frmBuildPayroll::cmdRefresh_Click()
{
    if (!continueOverEdits())
        return;
    m_newRecord = false;
    try {
        // This applies a newly picked sort order, since no handler is connected to the sort box
        // itself.
        RefreshList();
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void frmBuildPayroll::cmdAdd_Click()
{
    if (m_listChosen) {
        // Used up before the call, so that a new choice in the list is needed after a failed
        // update too.
        m_listChosen = false;
        const int row = m_grdList->currentIndex().row();
        try {
            if (row >= 0 && row < m_rows.size())
                db::calls().exec(QStringLiteral("PAYROLL_Codes_ProjectedTax_Update"),
                                 {m_rows.text(row, Code), QStringLiteral("1")});
        } catch (const std::exception &error) {
            ShowCallError(error);
        }
    } else {
        ui::ShowMessage(QStringLiteral("Please select an item to add."), ui::vbOKOnly, kVantorin);
    }
    // The projected codes are read again in each case, also after the message or a failed update.
    try {
        RefreshProjectedCodes();
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

// The counterpart of cmdAdd_Click: the same update call, with "0" in place of "1", for the row
// chosen in the projected grid.
void frmBuildPayroll::cmdRemove_Click()
{
    if (m_projectedChosen) {
        m_projectedChosen = false;
        // The cast gives null while the grid has no GridModel, as when the projected codes could
        // not be read; nothing is sent then.
        const auto *model = qobject_cast<const ui::GridModel *>(m_grdProjected->model());
        const int row = m_grdProjected->currentIndex().row();
        try {
            if (model && row >= 0)
                db::calls().exec(QStringLiteral("PAYROLL_Codes_ProjectedTax_Update"),
                                 {model->text(row, 1), QStringLiteral("0")});
        } catch (const std::exception &error) {
            ShowCallError(error);
        }
    } else {
        ui::ShowMessage(QStringLiteral("Please select an item to remove."), ui::vbOKOnly, kVantorin);
    }
    try {
        RefreshProjectedCodes();
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void frmBuildPayroll::cmdClose_Click()
{
    unloadForm();
}

bool frmBuildPayroll::queryUnload(ui::UnloadMode)
{
    // Closing every window (the program's exit, a switch of company) asks too: the edits would be lost.
    return continueOverEdits();
}

void frmBuildPayroll::lookUp(int column)
{
    if (!gPayrollBuild || !kFields[column].member)
        return;
    lookup::LookupMember &member = gPayrollBuild->member(QLatin1StringView(kFields[column].member));
    if (member.ShowList(fieldText(column), true)) {
        const QString code = member.Code();
        if (code != fieldText(column)) {
            // setText sends neither textEdited nor editingFinished, so the edit is marked here and
            // the description is set below. Picking the same code again is no edit.
            setFieldText(column, code);
            markChanged();
        }
        m_descriptions.at(column)->setText(member.GetItem(code));
    }
    m_fields.at(column)->setFocus();
}

// Sees an event before the control it is meant for: true withholds it, false lets it through. The
// order of the tests counts: the focus first, then the window's keys, the choice boxes, the list,
// and last the entry boxes.
bool frmBuildPayroll::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut) {
        auto *w = qobject_cast<QWidget *>(watched);
        const int column = static_cast<int>(m_fields.indexOf(w));
        if (column >= 0 && (kFields[column].kind == Kind::Box || kFields[column].kind == Kind::Lookup
                            || kFields[column].kind == Kind::Multi)) {
            // The box being typed in stands out; its text is selected on entering.
            w->setStyleSheet(type == QEvent::FocusIn ? QStringLiteral("background-color: rgb(174,220,242); color: rgb(0,0,128);")
                                                     : QStringLiteral("background-color: rgb(242,240,255); color: black;"));
            // The selection of a line edit goes through the event queue, so that it comes after
            // the edit's own handling of the focus, which starts when this filter has returned.
            if (type == QEvent::FocusIn) {
                if (auto *edit = qobject_cast<QLineEdit *>(w))
                    QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
                else if (auto *multi = qobject_cast<QPlainTextEdit *>(w))
                    multi->selectAll();
            }
        }
        return false;
    }
    if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride)
        return ui::Form::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    const auto *key = static_cast<QKeyEvent *>(event);
    // Keys of the numeric pad carry a modifier of their own; with it masked out, the pad's Enter
    // counts as a plain key below.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    const bool ctrlAlone = mods == Qt::ControlModifier;

    // The window's keys, whichever control has the focus.
    std::function<void()> action;
    if (ctrlAlone && key->key() == Qt::Key_A)
        action = [this] { cmdNew_Click(); };
    else if (ctrlAlone && key->key() == Qt::Key_D)
        action = [this] { cmdDelete_Click(); };
    else if (ctrlAlone && key->key() == Qt::Key_S)
        action = [this] { cmdSave_Click(); };
    else if (!ctrlAlone && key->key() == Qt::Key_Escape)
        action = [this] { unloadForm(); };
    else if (!ctrlAlone && key->key() == Qt::Key_F6)
        action = [this] { m_grdList->setFocus(); };
    if (action) {
        // Qt first sends ShortcutOverride to ask whether the focused control wants the key;
        // accepting it makes the key arrive as a KeyPress. The action runs on that second event
        // alone, so one stroke of Ctrl+S saves once.
        event->accept();
        if (type == QEvent::KeyPress)
            action();
        return true;
    }
    if (type != QEvent::KeyPress || !widget)
        return false;

    // The sort box and the six choices take no typing: a value is picked from the drop-down list.
    if (qobject_cast<QComboBox *>(widget) && mods == Qt::NoModifier) {
        // A closed combo box would change its value on an arrow key or a letter. Space passes, as
        // it opens the drop-down list, and so does Tab, which has no printable text.
        const int k = key->key();
        const bool moves = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown
            || k == Qt::Key_Home || k == Qt::Key_End;
        if (moves || (!key->text().isEmpty() && key->text().at(0).isPrint() && k != Qt::Key_Space))
            return true;
    }
    const int column = static_cast<int>(m_fields.indexOf(widget));
    const bool entryBox = column >= 0 && (kFields[column].kind == Kind::Box || kFields[column].kind == Kind::Lookup
                                          || kFields[column].kind == Kind::Multi);
    if (widget == m_grdList && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
        // Enter counts as choosing the row for Add >>, just as a double click does.
        m_listChosen = m_grdList->isEnabled();
        m_fields.at(Code)->setFocus();
        return true;
    }
    // From here on only entry boxes are concerned. Other combinations with Ctrl or Alt go to the
    // control, so copy and paste keep working.
    if (!entryBox || (mods != Qt::NoModifier && mods != Qt::ShiftModifier))
        return false;
    const int position = static_cast<int>(m_tabOrder.indexOf(widget));
    // Up moves from positions above Code's 13, Down and Enter from positions below Save's 22:
    // JournalGroup at 14 can go both ways. Without a modifier the key is consumed even when the
    // focus stays, so plain Enter starts no new line in the Description box.
    switch (key->key()) {
    case Qt::Key_Up:
        if (mods == Qt::NoModifier) {
            if (position > m_tabOrder.indexOf(m_codeLimit))
                focusPreviousChild();
            return true;
        }
        return false;
    case Qt::Key_Down:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (mods == Qt::NoModifier) {
            if (position < m_tabOrder.indexOf(m_saveLimit))
                focusNextChild();
            return true;
        }
        return false;
    case Qt::Key_F3:
        // F3 opens the same list as the "..." button; in a box without a look-up the key does
        // nothing.
        if (m_descriptions.at(column))
            lookUp(column);
        return true;
    default:
        break;
    }
    // Typing: no apostrophe, one decimal point, letters in upper case.
    const QString text = key->text();
    // Backspace, Delete, Home and the like carry no printable text and go on to the control.
    if (text.isEmpty() || !text.at(0).isPrint())
        return false;
    if (text == u"'")
        return true;
    // Looks at the text already in the box: with 1.25 there, another point is dropped.
    if (text == u"." && fieldText(column).contains(u'.'))
        return true;
    if (text != text.toUpper()) {
        // The capital is inserted in place of the typed letter, which is then withheld. insert
        // sends no textEdited, so the edit is marked here; insertPlainText needs no such call,
        // because its textChanged does it. In a read-only line edit the letter is dropped.
        if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
            if (!edit->isReadOnly()) {
                edit->insert(text.toUpper());
                markChanged();
            }
        } else if (auto *multi = qobject_cast<QPlainTextEdit *>(widget)) {
            multi->insertPlainText(text.toUpper());
        }
        return true;
    }
    return false;
}
