/*
 * Builds the company profile window, fills it from the shared record gCompanySetup and writes it
 * back. The add functions register each box with its index and property name in lists such as
 * m_texts and m_dates; loading, checking and saving walk those lists. A save runs the checks,
 * asks, re-reads the record to see whether it changed meanwhile, copies the boxes in, stores it
 * and refills the boxes. The enabled state of the Save button is the unsaved-changes flag, and
 * m_loading freezes it while a load fills the boxes.
 */
#include "session/frmcompanysetup.h"

#include "core/dates.h"
#include "core/decimal.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "core/profilefigures.h"
#include "core/textlengths.h"
#include "platform/db/calls.h"
#include "platform/db/connectionsettings.h"
#include "platform/db/loadedrows.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "platform/ui/textboxes.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kCompanySetupTitle = QStringLiteral("Company Setup");

// The boxes' colours: with the focus, and without.
const QColor kFocusBack(0xAE, 0xDC, 0xF2); // 15916206
// The number beside a colour is the same value with blue in the high byte: 8388608 is 0x800000, so
// blue 0x80 with green and red 0.
const QColor kFocusFore(0x00, 0x00, 0x80); // 8388608
const QColor kBack(0xF2, 0xF0, 0xFF);      // 16773362
const QColor kFore(0x00, 0x00, 0x00);

// Changes two roles in a copy of the box's palette, so its other colours stay. It runs when a box
// is made and again from eventFilter() as the focus comes and goes.
void paintBox(QLineEdit *box, bool focused)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, focused ? kFocusBack : kBack);
    palette.setColor(QPalette::Text, focused ? kFocusFore : kFore);
    box->setPalette(palette);
}

// Searches the profile's property table by exact name, letter case included. An unknown name
// throws, so a misspelt property in a page's rows shows up when fillFromProfile() walks the lists,
// not as a box that silently stays empty.
const clsCompanySetup::Property &propertyNamed(const char *name)
{
    for (const clsCompanySetup::Property &p : clsCompanySetup::properties()) {
        if (qstrcmp(p.name, name) == 0)
            return p;
    }
    throw std::logic_error(std::string("no company profile property ") + name);
}

// Applies the member pointer to the shared record at each call and returns a reference, so the
// same function serves reading and assigning: writeToProfile() changes gCompanySetup through it. A
// property held as a number has no text pointer and throws here.
QString &textProperty(const char *name)
{
    const auto &p = propertyNamed(name);
    if (!p.text)
        throw std::logic_error(std::string("not a text property: ") + name);
    return gCompanySetup.get().*p.text;
}

// Counterpart of textProperty() for properties held as core::Decimal. The kind given in a page's
// row decides which of the two is called: Kind::Amount comes here, the other kinds go to
// textProperty(), and a row whose kind does not match its property throws.
core::Decimal &numberProperty(const char *name)
{
    const auto &p = propertyNamed(name);
    if (!p.number)
        throw std::logic_error(std::string("not a number property: ") + name);
    return gCompanySetup.get().*p.number;
}

// An option pair's setting reads as true: "True", or a number other than zero.
bool optionReadsTrue(const QString &text)
{
    // A text that is neither a true flag nor a number reads false, which selects the second option
    // of its pair.
    return core::flagIsTrue(text) || (core::isNumeric(text) && !core::flagNumberEquals(text, 0));
}

QGroupBox *frameBox(const QString &caption, QWidget *parent)
{
    return new QGroupBox(caption, parent);
}

// A page of two columns of frames, the left one taking `leftStretch` of the room left over.
struct PageColumns {
    QVBoxLayout *left;
    QVBoxLayout *right;
};

PageColumns twoColumns(QWidget *page, int leftStretch = 0)
{
    auto *columns = new QHBoxLayout(page);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    // The right column keeps a stretch of 0, so with leftStretch 1 the extra width goes to the
    // left column.
    columns->addLayout(left, leftStretch);
    columns->addLayout(right);
    return {left, right};
}

// One row of a grid: the caption, the box, and the pick-list button and description of a code.
void addRow(QGridLayout *grid, const QString &caption, QWidget *box, QWidget *button = nullptr,
            QWidget *description = nullptr)
{
    // Read once before anything is added, because the first addWidget() raises the count and would
    // split the row. A new QGridLayout already counts one row, so the first row added lands in row
    // 1 and row 0 stays empty.
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption), row, 0);
    grid->addWidget(box, row, 1);
    if (button)
        grid->addWidget(button, row, 2);
    if (description)
        grid->addWidget(description, row, 3);
}

// A row whose text box takes the width of a code's box, button and description together.
void addWideRow(QGridLayout *grid, const QString &caption, QWidget *box)
{
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(caption), row, 0);
    // One row high and three columns wide: columns 1 to 3, which addRow() gives to the box, its
    // button and its description.
    grid->addWidget(box, row, 1, 1, 3);
}

} // namespace

void frmCompanySetup::registerWith(ui::FormHost &host)
{
    host.registerForm<frmCompanySetup>(QStringLiteral("frmCompanySetup"), ui::FormKind::MdiChild);
}

// The index goes into the object name (txtFileValue_1) and is the key in m_txtFileValue; the
// property name ties the box to the record. m_texts drives loading, checks and saving, and
// m_controls keeps the order of building for the keyboard. A box made without this function would
// be missed by all of them.
QLineEdit *frmCompanySetup::addText(int index, const char *property, Kind kind, const QString &caption)
{
    auto *box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("txtFileValue_%1").arg(index));
    paintBox(box, false);
    box->installEventFilter(this);
    ui::selectAllOnFocus(box);
    // textChanged fires for texts set by code as well, so code that fills a box must hold
    // m_loading or settle the dirty state afterwards.
    connect(box, &QLineEdit::textChanged, this, [this] { setDirty(true); });
    // A text of the profile takes no more than its column holds; a figure keeps to its own rule.
    // A column with no text length declared holds a figure (the days per year, the hours per day).
    const bool figure = kind == Kind::Factor || kind == Kind::Amount
                        || !core::textLengthOf(QStringLiteral("tbcCompanySetup"), QString::fromLatin1(property));
    if (!figure)
        ui::holdColumnLength(box, QStringLiteral("tbcCompanySetup"), QString::fromLatin1(property));
    else
        ui::holdFigureLength(box);
    m_texts.append({index, property, kind, caption, box});
    m_controls << box;
    m_txtFileValue.insert(index, box);
    return box;
}

// The colours, the event filter and the select-all go on the inner line edit, which is the widget
// that gets the focus, while the lists register the DateBox itself. fieldOf() leads from the one
// back to the other.
ui::DateBox *frmCompanySetup::addDate(int index, const char *property, const QString &caption)
{
    auto *box = new ui::DateBox(this);
    box->setObjectName(QStringLiteral("dtpFileValue_%1").arg(index));
    paintBox(box->lineEdit(), false);
    box->lineEdit()->installEventFilter(this);
    ui::selectAllOnFocus(box->lineEdit());
    connect(box, &ui::DateBox::textChanged, this, [this] { setDirty(true); });
    m_dates.append({index, property, caption, box});
    m_controls << box;
    m_dtpFileValue.insert(index, box);
    return box;
}

QCheckBox *frmCompanySetup::addCheck(int index, const char *property, const QString &caption)
{
    auto *box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("chkFileValue_%1").arg(index));
    // clicked, unlike toggled, is not emitted by setChecked(), so filling the form does not count
    // as a change.
    connect(box, &QCheckBox::clicked, this, [this] { setDirty(true); });
    m_checks.append({index, property, box});
    m_controls << box;
    return box;
}

// The first option stands for the property being true, whatever its index: fillFromProfile()
// checks it for a true value and writeToProfile() stores whether it is checked. The indexes decide
// only the position: IsProjectedTax has 3 as first and 2 as second, so "Table-Based Computation"
// stands above "Projected Tax Algorithm".
QWidget *frmCompanySetup::addOptionPair(const char *property, int firstIndex, const QString &firstCaption,
                                        int secondIndex, const QString &secondCaption, const QString &frameCaption)
{
    auto *frame = frameBox(frameCaption, this);
    auto *layout = new QVBoxLayout(frame);
    auto *first = new QRadioButton(firstCaption, frame);
    auto *second = new QRadioButton(secondCaption, frame);
    first->setObjectName(QStringLiteral("optFileValue_%1").arg(firstIndex));
    second->setObjectName(QStringLiteral("optFileValue_%1").arg(secondIndex));
    // The group makes the two options exclude each other, and reachable() asks it which one is
    // checked.
    auto *group = new QButtonGroup(frame);
    group->addButton(first);
    group->addButton(second);
    // In the order of their indexes, as the arrow keys walk them.
    if (firstIndex < secondIndex) {
        layout->addWidget(first);
        layout->addWidget(second);
    } else {
        layout->addWidget(second);
        layout->addWidget(first);
    }
    connect(first, &QRadioButton::clicked, this, [this] { setDirty(true); });
    connect(second, &QRadioButton::clicked, this, [this] { setDirty(true); });
    m_options.append({property, first, second});
    m_controls << (firstIndex < secondIndex ? first : second) << (firstIndex < secondIndex ? second : first);
    return frame;
}

// The index is the number of a list, not of a box: listOf() and listBox() translate it. Button 0
// opens the bank list for box 19; the other buttons have the number of their box.
QPushButton *frmCompanySetup::addListButton(int index)
{
    auto *button = new QPushButton(QStringLiteral("..."), this);
    button->setObjectName(QStringLiteral("cmdShowList_%1").arg(index));
    button->setAutoDefault(false);
    button->setFixedWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    connect(button, &QPushButton::clicked, this, [this, index] { cmdShowList_Click(index); });
    m_cmdShowList.insert(index, button);
    m_controls << button;
    return button;
}

QLabel *frmCompanySetup::addDescription(int index)
{
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblDescription_%1").arg(index));
    label->setMinimumWidth(220);
    label->setFrameShape(QFrame::StyledPanel);
    m_lblDescription.insert(index, label);
    return label;
}

// The widgets of the initializer list are made before the pages because the page code uses them:
// the change handlers of the boxes reach m_cmdSave, and the Miscs page places the restore button
// and the two bonus labels. The order in the body counts too: the pages fill the maps that
// buildKeyboardOrder() reads, so it has to come after the last of them.
frmCompanySetup::frmCompanySetup(QWidget *parent)
    : ui::Form(parent),
      m_sstFileValue(new QTabWidget(this)),
      m_cmdSave(new QPushButton(QStringLiteral("Save"), this)),
      m_cmdExit(new QPushButton(QStringLiteral("Close"), this)),
      m_cmdRestoreTaxLocation(new QPushButton(QStringLiteral("Restore Current Year Tax Data"), this)),
      m_lblBonusFirstDate(new QLabel(QStringLiteral("Start Date "), this)),
      m_lblBonusSecondDate(new QLabel(QStringLiteral("End Date "), this))
{
    setWindowTitle(QStringLiteral("Company Profile"));
    m_sstFileValue->setObjectName(QStringLiteral("sstFileValue"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdRestoreTaxLocation->setObjectName(QStringLiteral("cmdRestoreTaxLocation"));
    m_lblBonusFirstDate->setObjectName(QStringLiteral("lblBonusFirstDate"));
    m_lblBonusSecondDate->setObjectName(QStringLiteral("lblBonusSecondDate"));
    // Return belongs to keyEnter(), so none of these buttons may become a dialog's automatic
    // default.
    for (QPushButton *b : {m_cmdSave, m_cmdExit, m_cmdRestoreTaxLocation})
        b->setAutoDefault(false);

    auto *layout = new QVBoxLayout(this);
    buildNameLine(layout);
    layout->addWidget(m_sstFileValue);
    m_sstFileValue->addTab(buildGeneralPage(), QStringLiteral("General"));
    m_sstFileValue->addTab(buildPayrollProfilePage(), QStringLiteral("Payroll Profile"));
    m_sstFileValue->addTab(buildPayrollSetupPage(), QStringLiteral("Payroll Setup"));
    m_sstFileValue->addTab(buildPaymentTransitionsPage(), QStringLiteral("Payment Transitions"));
    m_sstFileValue->addTab(buildMiscsPage(), QStringLiteral("Miscs "));
    m_sstFileValue->addTab(buildReportsPage(), QStringLiteral("Reports"));
    buildButtonLine(layout);

    buildKeyboardOrder();
    installKeys();
    // A disabled Save button means unchanged, so the window starts with nothing to ask about on
    // closing.
    m_cmdSave->setEnabled(false);
}

void frmCompanySetup::addBoxRows(QGridLayout *grid, std::initializer_list<BoxRow> rows)
{
    for (const BoxRow &r : rows) {
        const QString caption = QString::fromLatin1(r.caption);
        // List 0 is a real one (the bank), so a row without a list has a negative number and the
        // test is for 0 or more. A row with a list takes this branch even if it is marked wide.
        if (r.list >= 0)
            addRow(grid, caption, addText(r.index, r.property, r.kind, caption), addListButton(r.list),
                   addDescription(r.list));
        else if (r.wide)
            addWideRow(grid, caption, addText(r.index, r.property, r.kind, caption));
        else
            addRow(grid, caption, addText(r.index, r.property, r.kind, caption));
    }
}

void frmCompanySetup::addDateRows(QGridLayout *grid, std::initializer_list<DateRow> rows)
{
    for (const DateRow &r : rows) {
        const QString caption = QString::fromLatin1(r.caption);
        addRow(grid, caption, addDate(r.index, r.property, caption));
    }
}

void frmCompanySetup::buildNameLine(QVBoxLayout *layout)
{
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("Name "), this));
    QLineEdit *name = addText(1, "CompanyName", Kind::Text, QStringLiteral("Name "));
    nameRow->addWidget(name, 1);
    layout->addLayout(nameRow);
}

QWidget *frmCompanySetup::buildRowsPage(int widestColumn, std::initializer_list<BoxRow> rows)
{
    // A page of rows from the top, the widest column taking the page's width.
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    addBoxRows(grid, rows);
    // rowCount() is one past the last row, so the stretch falls into an empty row beneath and
    // pushes the others to the top. Rows added after this line would land below that gap.
    grid->setRowStretch(grid->rowCount(), 1);
    grid->setColumnStretch(widestColumn, 1);
    return page;
}

QWidget *frmCompanySetup::buildGeneralPage()
{
    // A row gives index, property, kind, caption, whether the box is wide, and the list number.
    // "false, 42" makes ZIPCode a code box with list 42, and BankCode in box 19 uses list 0.
    // Column 3, where the descriptions stand, takes the spare width.
    return buildRowsPage(3, {
        {40, "Street", Kind::Text, "Street ", true},
        {41, "Barangay", Kind::Text, "Barangay ", true},
        {42, "ZIPCode", Kind::Code, "ZIP Code & Address ", false, 42},
        {0, "Country", Kind::Text, "Country ", true},
        {48, "Region", Kind::Text, "Region (BIR) ", true},
        {19, "BankCode", Kind::Code, "Bank Code & Name ", false, 0},
        {18, "BankAddress", Kind::Text, "Address", true},
    });
}

QWidget *frmCompanySetup::buildPayrollProfilePage()
{
    // No row here has a pick list or a wide box, so column 1 with the boxes takes the spare width.
    return buildRowsPage(1, {
        {2, "Administrator", Kind::Text, "Administrator "},
        {9, "OICPersonnel", Kind::Text, "OIC Personnel "},
        {8, "PayrollMaster", Kind::Text, "Payroll Master "},
        {3, "TIN", Kind::Text, "T.I.N. "},
        {4, "GSIS", Kind::Text, "SSS / GSIS # "},
        {5, "Pagibig", Kind::Text, "Pag-ibig # "},
        {6, "BankAccount", Kind::Text, "Bank Account # "},
        {35, "PHIC", Kind::Text, "PHIC # "},
        {7, "Others", Kind::Text, "Others "},
        {33, "ContactNumber1", Kind::Text, "Contact Number 1"},
        {34, "ContactNumber2", Kind::Text, "Contact Number 2"},
    });
}

QWidget *frmCompanySetup::buildPayrollSetupPage()
{
    auto *page = new QWidget;
    const auto [left, right] = twoColumns(page);

    auto *dates = frameBox(QStringLiteral(" Payroll Dates "), page);
    // An index is the identity of a box, not its position: 3 is the first half's date and 2 the
    // second half's. activeHalfDated() and datePairsInOrder() find the dates by these numbers, so
    // renumbering a row here means changing those checks too.
    addDateRows(new QGridLayout(dates), {
        {3, "PayrollDate", "First Half "},
        {2, "PayrollDate2", "Second Half "},
        {0, "PreviousDate", "Previous 1st Half "},
        {4, "PreviousDate2", "Previous 2nd Half "},
    });
    left->addWidget(dates);
    left->addWidget(buildHalfStatusTabs(page));
    left->addWidget(addCheck(3, "YearEndStatus", QStringLiteral(" Year-end Procedures and Setup")));
    left->addWidget(addCheck(9, "IsLatePayroll", QStringLiteral(" Late Payroll")));
    auto *basis = frameBox(QStringLiteral(" Late Payroll Adjustment Basis "), page);
    addDateRows(new QGridLayout(basis), {{15, "LatePayrollAdjBasis", "Payroll Date"}});
    left->addWidget(basis);
    left->addStretch();

    right->addWidget(addOptionPair("IsSameHalf", 0, QStringLiteral("1st Half equals 2nd Half"), 1,
                                   QStringLiteral("Independent Processing"),
                                   QStringLiteral(" Payroll Report Division ")));
    right->addWidget(addOptionPair("IsProjectedTax", 3, QStringLiteral("Projected Tax Algorithm"), 2,
                                   QStringLiteral("Table-Based Computation"),
                                   QStringLiteral(" Tax Computation Base ")));
    right->addWidget(addOptionPair("IsTaxDueActual", 5, QStringLiteral("Real-Time Data"), 4,
                                   QStringLiteral("Fetch From Exported Data"),
                                   QStringLiteral(" Annual Tax Report Base ")));
    right->addWidget(addOptionPair("IsFirstHalf", 6, QStringLiteral("1st Half of the Month"), 7,
                                   QStringLiteral("2nd Half of the Month"), QStringLiteral(" Active Period ")));
    right->addStretch();
    return page;
}

QTabWidget *frmCompanySetup::buildHalfStatusTabs(QWidget *page)
{
    auto *halves = new QTabWidget(page);
    halves->setObjectName(QStringLiteral("SSTab2"));
    // Each half's three steps, in the order they are done.
    const struct {
        const char *caption;
        CheckRow steps[3];
    } tabs[] = {
        {"  1st Half Status  ",
         {{0, "DataEntryStatus", " Payroll Date Entry"},
          {1, "DataProcessStatus", " Payroll Data Processing"},
          {2, "AccumulationStatus", " Data Accumulation"}}},
        {"  2nd Half Status  ",
         {{7, "DataEntryStatus2", " Payroll Date Entry"},
          {6, "DataProcessStatus2", " Payroll Data Processing"},
          {5, "AccumulationStatus2", " Data Accumulation"}}},
    };
    // addCheck() also appends to m_controls, so the order of this table is the order in which the
    // keyboard walks the boxes, although the indexes of the second half run down from 7 to 5.
    for (const auto &tab : tabs) {
        auto *half = new QWidget;
        auto *halfLayout = new QVBoxLayout(half);
        for (const CheckRow &step : tab.steps)
            halfLayout->addWidget(addCheck(step.index, step.property, QString::fromLatin1(step.caption)));
        halves->addTab(half, QString::fromLatin1(tab.caption));
    }
    return halves;
}

QWidget *frmCompanySetup::buildPaymentTransitionsPage()
{
    auto *page = new QWidget;
    const auto [left, right] = twoColumns(page);

    auto *inner = new QTabWidget(page);
    inner->setObjectName(QStringLiteral("SSTab1"));
    inner->addTab(buildCalendarTab(), QStringLiteral("Calendar Status"));
    inner->addTab(buildRetroTab(), QStringLiteral("Retro"));
    left->addWidget(inner);

    auto *cycles = frameBox(QStringLiteral(" Payroll Computations Cycle "), page);
    // The list numbers equal the box indexes for the four cycles, and listOf() serves all of them
    // from one pay cycle list. periodEssentialsGiven() requires the same range, 10 to 13.
    addBoxRows(new QGridLayout(cycles), {
        {10, "TaxCycle", Kind::Code, "Tax ", false, 10},
        {11, "GSISCycle", Kind::Code, "GSIS/SSS ", false, 11},
        {12, "PagibigCycle", Kind::Code, "Pag-ibig ", false, 12},
        {13, "BonusCycle", Kind::Code, "13th Month  ", false, 13},
    });
    left->addWidget(cycles);
    left->addStretch();

    // The report and table dates, each group in its frame.
    const struct {
        const char *caption;
        DateRow dates[2]; // a second date where it has one
    } frames[] = {
        {" Report Reference ", {{1, "AnnualYear", "Report Date "}}},
        {" Attendance ", {{10, "AttendanceDate", "Applic. Date "}}},
        {" Table Dates ", {{8, "SalTableDate", "Salary Table "}, {7, "TaxTableDate", "Tax Table "}}},
        {" Annual Report Scope ", {{11, "AnnualStart", "Start Date "}, {9, "AnnualEnd", "End Date "}}},
    };
    QList<QWidget *> frameBoxes;
    for (const auto &f : frames) {
        auto *box = frameBox(QString::fromLatin1(f.caption), page);
        auto *grid = new QGridLayout(box);
        for (const DateRow &date : f.dates) {
            // A frame with a single date leaves its second array element zero-initialised; the
            // null property marks it as absent.
            if (date.property)
                addDateRows(grid, {date});
        }
        frameBoxes << box;
    }
    for (QWidget *w : std::as_const(frameBoxes))
        right->addWidget(w);
    right->addStretch();
    return page;
}

QWidget *frmCompanySetup::buildCalendarTab()
{
    auto *calendar = new QWidget;
    auto *calendarLayout = new QHBoxLayout(calendar);
    auto *regular = frameBox(QStringLiteral("For Regular"), calendar);
    addBoxRows(new QGridLayout(regular), {
        {14, "YearDays", Kind::Text, "Days per Year "},
        {15, "DayHours", Kind::Text, "Hrs per Day "},
        {36, "MonthDays", Kind::Text, "Day per Month "},
    });
    auto *probationary = frameBox(QStringLiteral("For Probationary"), calendar);
    // These three are of Kind::Factor, so writeToProfile() turns an empty box into "0"; the
    // regular ones above are of Kind::Text and are written as typed.
    addBoxRows(new QGridLayout(probationary), {
        {45, "YearDays2", Kind::Factor, "Days per Year "},
        {46, "DayHours2", Kind::Factor, "Hrs Per Day "},
        {47, "MonthDays2", Kind::Factor, "Day per Month "},
    });
    calendarLayout->addWidget(regular);
    calendarLayout->addWidget(probationary);
    return calendar;
}

QWidget *frmCompanySetup::buildRetroTab()
{
    auto *retro = new QWidget;
    auto *retroGrid = new QGridLayout(retro);
    // The two amounts pass through core::Decimal on loading and saving, while the number of pay
    // periods is a text that is trimmed when it is written.
    addBoxRows(retroGrid, {
        {39, "RetroDaily", Kind::Amount, "Amount for Daily "},
        {43, "RetroMonthly", Kind::Amount, "Amount for Monthly "},
        {44, "RetroCount", Kind::Trimmed, "No. of Pay Periods"},
    });
    addDateRows(retroGrid, {
        {12, "RetroStart", "Start Date "},
        {13, "RetroEnd", "End Date "},
        {14, "RetroApply", "Applicable Date "},
    });
    retroGrid->addWidget(addCheck(8, "RetroAsWhole", QStringLiteral("Compute as WHOLE")), retroGrid->rowCount(), 0, 1,
                         2);
    return retro;
}

QWidget *frmCompanySetup::buildMiscsPage()
{
    auto *page = new QWidget;
    const auto [left, right] = twoColumns(page, 1);

    auto *masteral = new QGridLayout;
    addBoxRows(masteral, {{38, "MasteralRate", Kind::Amount, "Masteral Rate"}});
    left->addLayout(masteral);
    auto *paths = frameBox(QStringLiteral(" Diskette Remittance File Path "), page);
    auto *pathsGrid = new QGridLayout(paths);
    addBoxRows(pathsGrid, {
        {16, "ATMDiskPath", Kind::Path, "ATM Disk (Bank) "},
        {17, "R3DiskPath", Kind::Path, "SSS/ PHIC Disk "},
        {20, "PagibigDiskPath", Kind::Path, "Pag-ibig Disk "},
        {21, "SSSLoanDiskPath", Kind::Path, "Salary Loan Disk "},
        {22, "AlphalistDiskPath", Kind::Path, "Alphalist Disk "},
    });
    pathsGrid->setColumnStretch(1, 1);
    left->addWidget(paths);
    left->addWidget(addOptionPair("IsPagComputed", 8, QStringLiteral("Computed"), 9, QStringLiteral("Mandatory"),
                                  QStringLiteral("Pag-ibig Computation Type")));
    left->addStretch();

    right->addWidget(buildBonusDatesFrame(page));
    right->addWidget(addCheck(4, "ProcessBonus", QStringLiteral("Enable 13th Month Processing")));
    right->addStretch();
    right->addWidget(m_cmdRestoreTaxLocation);
    // The button was made in the constructor and not by an add function, so it is registered here
    // by hand. Otherwise buildKeyboardOrder() would leave it out, and Tab pressed on it would find
    // no place to start from.
    m_controls << m_cmdRestoreTaxLocation;
    return page;
}

QGroupBox *frmCompanySetup::buildBonusDatesFrame(QWidget *page)
{
    // The two dates' captions follow the 13th month's cycle (showBonusCaptions).
    auto *bonus = frameBox(QStringLiteral(" 13th Month Pay Dates "), page);
    auto *bonusGrid = new QGridLayout(bonus);
    bonusGrid->addWidget(m_lblBonusFirstDate, 0, 0);
    // Both dates are registered under the caption of the frame because their visible labels change
    // with the cycle. The checks that have to tell the two apart read the labels instead.
    bonusGrid->addWidget(addDate(6, "BonusFirstDate", QStringLiteral("13th Month Pay Dates")), 0, 1);
    bonusGrid->addWidget(m_lblBonusSecondDate, 1, 0);
    bonusGrid->addWidget(addDate(5, "BonusSecondDate", QStringLiteral("13th Month Pay Dates")), 1, 1);
    // The dates were placed by hand in rows 0 and 1, so rowCount() is now 2 and this row goes
    // below them.
    addBoxRows(bonusGrid, {{37, "BonusMonths", Kind::Text, "# of Months "}});
    return bonus;
}

QWidget *frmCompanySetup::buildReportsPage()
{
    return buildRowsPage(1, {
        {23, "ReportSignatory1", Kind::Text, "Report Signatory  #1 "},
        {26, "ReportSignatory2", Kind::Text, "Report Signatory  #2 "},
        {24, "ReportSignatory3", Kind::Text, "Report Signatory  #3 "},
        {25, "ReportSignatory4", Kind::Text, "Report Signatory  #4 "},
        {27, "ReportSignatory5", Kind::Text, "Report Signatory  #5 "},
        {28, "ReportSignatory6", Kind::Text, "Report Signatory  #6 "},
        {29, "ReportSignatory7", Kind::Text, "Report Signatory  #7 "},
        {30, "ReportSignatory8", Kind::Text, "Position of Tax OIC "},
        {31, "ReportSignatory9", Kind::Text, "Administrator's Gender "},
        {32, "ReportSignatory10", Kind::Text, "Administrator's C. Status "},
    });
}

void frmCompanySetup::buildButtonLine(QVBoxLayout *layout)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cmdSave);
    buttons->addWidget(m_cmdExit);
    layout->addLayout(buttons);

    connect(m_cmdSave, &QPushButton::clicked, this, &frmCompanySetup::cmdSave_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmCompanySetup::cmdExit_Click);
    connect(m_cmdRestoreTaxLocation, &QPushButton::clicked, this, &frmCompanySetup::cmdRestoreTaxLocation_Click);
}

// Return and Enter are separate key codes in Qt, the second being the one on the keypad, so both
// are mapped. F2 and Escape call the same functions as the buttons; cmdSave_Click() does not look
// at whether the Save button is enabled.
void frmCompanySetup::installKeys()
{
    ui::EntryKeyHandlers keys;
    keys.escape = [this] { cmdExit_Click(); };
    keys.keys = {
        {QKeyCombination(Qt::Key_F2), [this] { cmdSave_Click(); }},
        {QKeyCombination(Qt::Key_F3), [this] { keyF3(); }},
        {QKeyCombination(Qt::Key_Return), [this] { keyEnter(); }},
        {QKeyCombination(Qt::Key_Enter), [this] { keyEnter(); }},
        {QKeyCombination(Qt::Key_Up), [this] { keyUp(); }},
        {QKeyCombination(Qt::Key_Down), [this] { keyDown(); }},
    };
    ui::installEntryKeys(this, std::move(keys));
}

void frmCompanySetup::buildKeyboardOrder()
{
    // The places the keyboard walks first; the window's other controls follow "Save".
    QList<QWidget *> order = {
        m_txtFileValue[1],  m_dtpFileValue[8],  m_dtpFileValue[7],  m_txtFileValue[9], m_dtpFileValue[3],
        m_dtpFileValue[2],  m_dtpFileValue[0],  m_dtpFileValue[1],  m_dtpFileValue[10], m_txtFileValue[40],
        m_txtFileValue[41], m_txtFileValue[42], m_txtFileValue[0],  m_txtFileValue[8],  m_txtFileValue[2],
        m_txtFileValue[3],  m_txtFileValue[4],  m_txtFileValue[5],  m_txtFileValue[6],  m_txtFileValue[10],
        m_txtFileValue[11], m_txtFileValue[12], m_txtFileValue[13], m_dtpFileValue[6],  m_dtpFileValue[5],
        m_txtFileValue[38], m_cmdSave,
    };
    // The list ends with Save here, so its place is the last index: 27 entries give 26. This has
    // to be taken before the remaining controls are appended, as keyDown() uses it as the limit
    // for the down arrow.
    m_savePlace = static_cast<int>(order.size()) - 1;
    // The rest in the order they stand on the window, tab by tab, and "Close" last.
    for (QWidget *w : std::as_const(m_controls)) {
        // Controls already placed above are skipped, so each has a single place. A duplicate would
        // make m_place keep the later one and send the keyboard on from there.
        if (!order.contains(w))
            order << w;
    }
    order << m_cmdExit;
    // Qt's own tab chain gets the same order for the case where moveInKeyboardOrder() does not
    // know the focused widget and the base class takes over.
    for (int i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    m_keyboardOrder = order;
    // The reverse of the list, from control to place. Its keys are the registered controls, so a
    // focused inner line edit of a date has to go through fieldOf() before it is looked up.
    for (int i = 0; i < order.size(); ++i)
        m_place.insert(order[i], i);
}

// ---- loading ----

void frmCompanySetup::formLoad()
{
    // shownProfileIsCurrent() calls this function again to reload, so it has to bring the window
    // back to its opening state: first tab, stored values, nothing unsaved.
    m_sstFileValue->setCurrentIndex(0);
    {
        // The guard covers the filling only. setDirty() does nothing while m_loading is set, so
        // the setDirty(false) below has to stand outside this block. If the reading throws, the
        // guard still puts the flag back.
        const QScopedValueRollback loadingGuard(m_loading, true);
        gCompanySetup->RefreshCompany();
        fillFromProfile();
    }
    rememberShownProfile();
    setDirty(false);
    centreForm();
}

// Call this only when the boxes agree with the record in memory. The company is kept beside the
// row version, so a switch of company counts as a change whatever version the other row has.
void frmCompanySetup::rememberShownProfile()
{
    m_shownCompany = gCompanyCode;
    m_shownVersion = gCompanySetup->rowVersion();
}

bool frmCompanySetup::shownProfileIsCurrent()
{
    // The window stays open beside the menu: the period commands, the company switch and other
    // workstations change the stored profile meanwhile, and a save of these boxes would put back
    // what they changed.
    gCompanySetup->RefreshCompany();
    // From here the record holds the fresh stored values while the boxes still show the older
    // ones, so only the remembered company and version can tell whether the two belong together.
    if (gCompanyCode == m_shownCompany && gCompanySetup->rowVersion() == m_shownVersion)
        return true;
    // Both answers end in false and stop the running save. Yes reloads the window and drops what
    // was typed; No keeps the typed values together with the old version, so the next attempt asks
    // again.
    if (ui::ShowMessage(QStringLiteral("The company profile has been changed by %1 since this window was opened. "
                                       "Nothing was saved. Do you wish to reload it? Your changes will be lost.")
                            .arg(db::lastWriter(db::calls(), QStringLiteral("tbcCompanySetup"), gCompanyCode)),
                        ui::vbYesNo + ui::vbExclamation, kCompanySetupTitle)
        == ui::vbYes)
        formLoad();
    return false;
}

// The caller must have set m_loading, since the setText() calls fire the change handlers. The
// texts go first because the descriptions and the bonus captions at the end are worked out from
// the code boxes. The look-ups can throw, so a caller has to expect a form that is partly filled.
void frmCompanySetup::fillFromProfile()
{
    for (const TextField &f : m_texts) {
        if (f.kind == Kind::Amount)
            f.box->setText(numberProperty(f.property).toPlainText());
        else
            f.box->setText(textProperty(f.property));
    }
    for (const DateField &f : m_dates) {
        f.box->setText(core::normalDateText(textProperty(f.property)));
    }
    // A box is ticked when its flag compares equal to 1, a narrower test than the one for the
    // option pairs, which also take true words and other numbers.
    for (const CheckField &f : m_checks)
        f.box->setChecked(core::flagNumberEquals(textProperty(f.property), 1));
    for (const OptionPair &o : m_options) {
        if (optionReadsTrue(textProperty(o.property)))
            o.first->setChecked(true);
        else
            o.second->setChecked(true);
    }

    // Without look-up lists listOf() gives null and the description simply stays as it is.
    if (lookup::LookupMember *zip = listOf(42))
        m_lblDescription[42]->setText(zip->GetItem(m_txtFileValue[42]->text()));
    if (lookup::LookupMember *bank = listOf(0))
        m_lblDescription[0]->setText(bank->GetItem(m_txtFileValue[19]->text()));
    for (int index = 10; index <= 13; ++index)
        showCycleDescription(index);
    showBonusCaptions();
}

void frmCompanySetup::showCycleDescription(int index)
{
    lookup::LookupMember *cycles = listOf(index);
    // The list answers "UNKNOWN" for a code it does not have. That word is shown as a blank here,
    // and codesInTheirLists() tests for the same word to refuse the code.
    const QString description = cycles ? cycles->GetItem(m_txtFileValue[index]->text()) : QString();
    m_lblDescription[index]->setText(description == u"UNKNOWN" ? QString() : description);
}

void frmCompanySetup::showBonusCaptions()
{
    // Only the exact cycle code "SA" stands for two instalments; another code or an empty box
    // gives the captions of a period. The checks put these label texts into their messages, so
    // this has to run whenever box 13 has a new code.
    const bool twoInstalments = m_txtFileValue[13]->text() == u"SA";
    m_lblBonusFirstDate->setText(twoInstalments ? QStringLiteral("Date of First Half ") : QStringLiteral("Start Date "));
    m_lblBonusSecondDate->setText(twoInstalments ? QStringLiteral("Date of Second Half ")
                                                 : QStringLiteral("End Date "));
}

void frmCompanySetup::showEvent(QShowEvent *event)
{
    ui::Form::showEvent(event);
    // The focus goes to the company name, the first place of the keyboard order, after the base
    // class has handled the showing.
    m_txtFileValue[1]->setFocus(Qt::OtherFocusReason);
}

// ---- the unsaved-changes state ----

void frmCompanySetup::setDirty(bool dirty)
{
    if (m_loading)
        return;
    m_cmdSave->setEnabled(dirty);
}

bool frmCompanySetup::isDirty() const
{
    return m_cmdSave->isEnabled();
}

bool frmCompanySetup::queryUnload(ui::UnloadMode)
{
    // Whichever way the window closes, typed changes are not dropped without asking.
    if (!isDirty())
        return true;
    // An answer other than Yes returns false, which keeps the window and the typed values.
    return ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to exit?"), ui::vbYesNo, kCompanySetupTitle)
        == ui::vbYes;
}

void frmCompanySetup::cmdExit_Click()
{
    unloadForm();
}

// ---- saving ----

bool frmCompanySetup::entriesAcceptable()
{
    // Each check refuses (and says why) the first box at fault; the save goes on when all pass.
    return foldersExist() && companyNamed() && figuresAcceptable() && datesValid() && activeHalfDated()
           && datePairsInOrder() && periodEssentialsGiven() && codesInTheirLists();
}

bool frmCompanySetup::refuseEntry(QWidget *box, const QString &message)
{
    // A refusal names the box and brings it forward on its tab, its text selected for the correction.
    ui::ShowMessage(message, ui::vbOKOnly + ui::vbExclamation, kCompanySetupTitle);
    ui::focusBoxAtFault(box);
    // The constant false lets a check show its message and fail in a single return statement.
    return false;
}

// The result points into m_dates, so it holds only while that list is not changed. An unknown
// index gives null, which datePairsInOrder() tests for.
const frmCompanySetup::DateField *frmCompanySetup::dateField(int index) const
{
    for (const DateField &f : m_dates) {
        if (f.index == index)
            return &f;
    }
    return nullptr;
}

bool frmCompanySetup::foldersExist()
{
    for (const TextField &f : m_texts) {
        if (f.kind != Kind::Path)
            continue;
        // Only a folder typed in this window is checked here: on a shared database a stored folder
        // may exist only on another clerk's computer, and must not keep this one from saving.
        // A relative folder is the one under the data folder, where the files are written.
        const QString path = f.box->text();
        // A path passes when it is blank, when it equals the stored text exactly, or when it names
        // an existing directory. db::sessionPath() is applied for the test only; the box keeps
        // what was typed.
        if (path.trimmed().isEmpty() || path == textProperty(f.property) || QFileInfo(db::sessionPath(path)).isDir())
            continue;
        // The form of arg() with two arguments fills both places in one pass, so a folder name
        // that contains "%2" is not taken for a placeholder.
        return refuseEntry(f.box, QStringLiteral("The folder \"%1\" of %2 does not exist.").arg(path, f.caption.trimmed()));
    }
    return true;
}

bool frmCompanySetup::companyNamed()
{
    // Every report and file names the employer by the company's name.
    for (const TextField &f : m_texts) {
        if (qstrcmp(f.property, "CompanyName") != 0)
            continue;
        // The text is trimmed for the test, so a name made of blanks counts as empty.
        if (f.box->text().trimmed().isEmpty())
            return refuseEntry(f.box, QStringLiteral("%1 is empty: every report and file names the employer by it.")
                                          .arg(f.caption.trimmed()));
    }
    return true;
}

bool frmCompanySetup::figuresAcceptable()
{
    // Every figure by what it means (core::profileFigure, the list the save's call binds it by): a slip
    // ("261x", "1,2") would otherwise be stored as 0, a figure no column holds is refused by its
    // limit, none of them is below 0, and the working-time factors, which divide every rate, are
    // above 0: the regular ones and the probationary ones alike.
    for (const TextField &f : m_texts) {
        // This is asked for each text box. The property name decides which rule applies, and an
        // empty answer means the text is accepted. The kind plays no part, so the regular factors,
        // which are of Kind::Text, are checked like the probationary ones.
        if (const QString refusal = core::profileFigureRefusal(QString::fromLatin1(f.property), f.caption.trimmed(),
                                                               f.box->text());
            !refusal.isEmpty())
            return refuseEntry(f.box, refusal);
    }
    return true;
}

// An empty date passes; whether one is required is left to activeHalfDated() and
// periodEssentialsGiven(). This check runs before datePairsInOrder(), which compares dates without
// testing again whether they are valid.
bool frmCompanySetup::datesValid()
{
    for (const DateField &f : m_dates) {
        if (f.box->isEmpty() || f.box->date().isValid())
            continue;
        return refuseEntry(f.box, QStringLiteral("%1 is not a valid date: %2").arg(f.caption.trimmed(), f.box->text()));
    }
    return true;
}

bool frmCompanySetup::activeHalfDated()
{
    // The active half has its payroll date (a monthly period reads the first half's).
    bool firstHalf = true;
    bool monthly = false;
    for (const OptionPair &o : m_options) {
        if (qstrcmp(o.property, "IsFirstHalf") == 0)
            firstHalf = o.first->isChecked();
        if (qstrcmp(o.property, "IsSameHalf") == 0)
            monthly = o.first->isChecked();
    }
    for (const DateField &f : m_dates) {
        // With the first half active, only box 3 is needed. With the second half active and
        // independent processing, only box 2 is. With the second half active and "1st Half equals
        // 2nd Half" chosen, both are, because box 3 is then needed through monthly and box 2
        // through !firstHalf.
        const bool needed = (f.index == 3 && (firstHalf || monthly)) || (f.index == 2 && !firstHalf);
        if (needed && f.box->isEmpty())
            return refuseEntry(f.box, QStringLiteral("%1 is empty: it is the payroll date of the active half.")
                                          .arg(f.caption.trimmed()));
    }
    return true;
}

bool frmCompanySetup::datePairsInOrder()
{
    // A later date of a pair is not before the earlier one: the second half of the month follows the
    // first, the 13th month's End Date (or second half) its Start Date (or first half).
    const auto outOfOrder = [this](const DateField *earlier, const QString &earlierCaption, const DateField *later,
                                   const QString &laterCaption) {
        // Equal dates pass, since only a later date that lies before the earlier one is refused.
        // With a first half on the 15th, a second half on the 10th is refused and one on the 15th
        // is accepted. A missing or empty date gives nothing to compare, so the pair passes.
        if (!earlier || !later || earlier->box->isEmpty() || later->box->isEmpty()
            || !(later->box->date() < earlier->box->date()))
            return false;
        // The false from refuseEntry() is dropped on purpose: this lambda answers whether the pair
        // is out of order, so it returns true after the message and the callers turn that into a
        // failed check.
        refuseEntry(later->box, QStringLiteral("%1 is before the %2: %3 is before %4.")
                                    .arg(laterCaption, earlierCaption, later->box->text(), earlier->box->text()));
        return true;
    };
    const DateField *first = dateField(3);
    const DateField *second = dateField(2);
    if (first && second && outOfOrder(first, first->caption.trimmed(), second, second->caption.trimmed()))
        return false;
    // The captions come from the labels, so the message says "Start Date" or "Date of First Half"
    // just as the window does for the current cycle.
    return !outOfOrder(dateField(6), m_lblBonusFirstDate->text().trimmed(), dateField(5),
                       m_lblBonusSecondDate->text().trimmed());
}

bool frmCompanySetup::periodEssentialsGiven()
{
    // What the periods of the company cannot do without: the pay cycles of the run's deductions,
    // the annual scope of the year's tax, and with the 13th month enabled its two dates.
    for (const TextField &f : m_texts) {
        if (f.index >= 10 && f.index <= 13 && f.box->text().trimmed().isEmpty())
            return refuseEntry(f.box, QStringLiteral("The %1 cycle of the Payroll Computations Cycle is empty: the "
                                                     "payroll run deducts by it.")
                                          .arg(f.caption.trimmed()));
    }
    bool bonusEnabled = false;
    for (const CheckField &f : m_checks) {
        if (qstrcmp(f.property, "ProcessBonus") == 0)
            bonusEnabled = f.box->isChecked();
    }
    // The dates are walked in the order they were built. If several are empty, the annual scope on
    // the Payment Transitions page is therefore reported before the 13th month's dates on the
    // Miscs page, and only the first one found is shown.
    for (const DateField &f : m_dates) {
        if (!f.box->isEmpty())
            continue;
        if (f.index == 11 || f.index == 9)
            return refuseEntry(f.box, QStringLiteral("The %1 of the Annual Report Scope is empty: the year's tax and "
                                                     "reports read it.")
                                          .arg(f.caption.trimmed()));
        if (bonusEnabled && (f.index == 6 || f.index == 5)) {
            const QLabel *caption = f.index == 6 ? m_lblBonusFirstDate : m_lblBonusSecondDate;
            return refuseEntry(f.box, QStringLiteral("The %1 of the 13th Month Pay Dates is empty: Enable 13th Month "
                                                     "Processing needs both dates.")
                                          .arg(caption->text().trimmed()));
        }
    }
    return true;
}

bool frmCompanySetup::codesInTheirLists()
{
    // A code typed here that its list does not have (the payroll computation could not use it); an
    // empty box stays allowed, and so does a stored code left as it is.
    for (const int index : {42, 0, 10, 11, 12, 13}) {
        // The numbers in this loop are list numbers. Without look-up lists there is nothing to
        // test against, and the code passes.
        lookup::LookupMember *list = listOf(index);
        QLineEdit *box = listBox(index);
        if (!list || !box || box->text().trimmed().isEmpty())
            continue;
        // The field is found by its box and not by its index, because list 0 belongs to box 19. It
        // supplies the stored value for the comparison and the caption for the message.
        const TextField *field = nullptr;
        for (const TextField &f : m_texts) {
            if (f.box == box)
                field = &f;
        }
        if (field && box->text() == textProperty(field->property))
            continue;
        QString description;
        try {
            // The look-up can fail. The error is then shown and the save stops, because the code
            // could not be compared with its list.
            description = list->GetItem(box->text());
        } catch (const std::exception &error) {
            ShowCallError(error);
            return false;
        }
        if (description != u"UNKNOWN")
            continue;
        return refuseEntry(box, QStringLiteral("%1: there is no code %2 in its list.")
                                    .arg(field ? field->caption.trimmed() : QString(), box->text()));
    }
    return true;
}

// Changes only the record in memory; SaveCompanyProfile() brings it to the database. It has to run
// after shownProfileIsCurrent(), whose refresh would otherwise overwrite the values written here,
// and after entriesAcceptable(), because it converts the texts without reporting bad ones.
void frmCompanySetup::writeToProfile()
{
    for (const TextField &f : m_texts) {
        const QString text = f.box->text();
        switch (f.kind) {
        case Kind::Amount:
            // The text is put into the amount format and then parsed. A text that does not parse
            // would become zero without a word, which is why figuresAcceptable() has to come
            // first.
            numberProperty(f.property) = core::Decimal::parse(core::FormatAmount(text, 1)).value_or(core::Decimal());
            break;
        case Kind::Trimmed:
            textProperty(f.property) = text.trimmed();
            break;
        case Kind::Factor:
            // A blank factor is stored as the figure "0" and not as an empty text; one that is
            // filled in keeps the typed text.
            textProperty(f.property) = text.trimmed().isEmpty() ? QStringLiteral("0") : text;
            break;
        case Kind::Text:
        case Kind::Code:
            textProperty(f.property) = text;
            break;
        case Kind::Path:
            // A folder typed here under the data folder (relative or whole) is stored relative to it,
            // where the files are written, so that a copy of the data folder writes into its own tree;
            // any other folder as typed; a stored folder left as it is stays as it was.
            if (!text.trimmed().isEmpty() && text != textProperty(f.property))
                textProperty(f.property) = db::sessionStoredPath(text);
            else
                textProperty(f.property) = text;
            break;
        }
    }
    for (const DateField &f : m_dates)
        textProperty(f.property) = f.box->isEmpty() ? QString() : f.box->text();
    for (const CheckField &f : m_checks)
        textProperty(f.property) = core::BoolToFlag(f.box->isChecked());
    // Only the first option is looked at. The pair is exclusive, so its state settles the
    // property, and optionReadsTrue() turns the stored text back into the same choice on loading.
    for (const OptionPair &o : m_options)
        textProperty(o.property) = core::boolText(o.first->isChecked());
}

void frmCompanySetup::cmdSave_Click()
{
    // The checks come before the question, so the clerk is not asked to confirm entries that are
    // then refused. A refused check or an answer other than Yes leaves the Save button as it is,
    // and the typed changes still count as unsaved.
    if (!entriesAcceptable())
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo, kCompanySetupTitle) != ui::vbYes)
        return;
    QString pricedAgain;
    try {
        // When this returns false the clerk has already seen the reason, so the save ends without
        // another message.
        if (!shownProfileIsCurrent())
            return;
        writeToProfile();
        // A folder shows as it is stored (one typed whole under the data folder, relative to it).
        QList<std::pair<QLineEdit *, QString>> folders;
        // Read after writeToProfile(), which has put each path into its stored form, and before
        // the save reloads the record.
        for (const TextField &f : m_texts)
            if (f.kind == Kind::Path)
                folders.append({f.box, textProperty(f.property)});
        // The returned text, when there is one, becomes a second line of the success message.
        pricedAgain = gCompanySetup->SaveCompanyProfile();
        // The boxes show what is stored (the save reloads the profile): a change of the pay settings
        // reopens a processed half, and a box still ticked "processed" would mark it processed again
        // at the next save.
        {
            const QScopedValueRollback loadingGuard(m_loading, true);
            fillFromProfile();
        }
        // This runs outside the loading guard, so a text that changes here can enable Save; the
        // setDirty(false) at the end of the function settles that.
        for (const auto &[box, folder] : folders)
            box->setText(folder);
        // Without this, the next save would be compared with the version read before this one, and
        // the window could take its own save for a change by somebody else.
        rememberShownProfile();
    } catch (const db::Refusal &refusal) {
        // A stale profile: the record has reloaded; the window keeps what was typed.
        ShowSaveError(refusal);
        return;
    } catch (const std::exception &error) {
        // Nothing was saved: the record goes back to what is stored; the window keeps what was typed.
        try {
            // A failure of this refresh is swallowed, so that the clerk sees the error that
            // stopped the save and not the one that followed it.
            gCompanySetup->RefreshCompany();
        } catch (...) {
        }
        ShowSaveError(error);
        return;
    }
    const QString saved = QStringLiteral("Company Profile File(s) has been successfully saved.");
    ui::ShowMessage(pricedAgain.isEmpty() ? saved : saved + QLatin1Char('\n') + pricedAgain, ui::vbInformation,
                    kCompanySetupTitle);
    setDirty(false);
}

void frmCompanySetup::cmdRestoreTaxLocation_Click()
{
    if (ui::ShowMessage(QStringLiteral("Make sure you're done with all the Annual Tax Reports of the previous year "
                                       "before doing this option. Are you sure you want to restore the Tax Location "
                                       "now?"),
                        ui::vbYesNo, kCompanySetupTitle)
        != ui::vbYes)
        return;
    // The restore moves the report date: a date typed here and not saved is not replaced unasked.
    if (m_dtpFileValue[1]->text() != core::normalDateText(gCompanySetup->AnnualYear)
        && !(m_dtpFileValue[1]->isEmpty() && gCompanySetup->AnnualYear.trimmed().isEmpty())
        && ui::ShowMessage(QStringLiteral("The Report Date %1 has not been saved; restoring the tax data replaces "
                                          "it. Do you wish to continue?")
                               .arg(m_dtpFileValue[1]->text()),
                           ui::vbYesNo, kCompanySetupTitle)
               != ui::vbYes)
        return;
    try {
        // Whether the boxes still show the stored profile, read before the restore changes it.
        gCompanySetup->RefreshCompany();
        const bool current = gCompanyCode == m_shownCompany && gCompanySetup->rowVersion() == m_shownVersion;
        db::calls().exec(QStringLiteral("sp_RestoreCurrentTaxData"));
        // The procedure moves the report date to the payroll date: the record and the box follow,
        // so that the next save is neither stale nor undoes it. Other typed changes stay.
        gCompanySetup->RefreshCompany();
        // Read before setText(), which fires textChanged and would enable Save. The date written
        // into the box is already stored, so it must not count as unsaved, while changes typed
        // earlier still must.
        const bool dirty = isDirty();
        m_dtpFileValue[1]->setText(gCompanySetup->AnnualYear);
        m_cmdSave->setEnabled(dirty);
        // If the profile had already changed before the restore, the old version stays remembered,
        // so the next save still notices that the boxes are out of date.
        if (current)
            rememberShownProfile();
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("Current Tax data has been succesfully restored. View Alphalist to check and "
                                   "confirm."),
                    ui::vbOKOnly, QStringLiteral("Vantorin Program"));
}

// ---- pick lists ----

lookup::LookupMember *frmCompanySetup::listOf(int index) const
{
    // The look-up lists may not exist yet, or may have been released, so callers have to accept
    // null as an answer.
    if (!gPayrollBuild)
        return nullptr;
    if (index == 0)
        return &gPayrollBuild->objbank();
    if (index == 42)
        return &gPayrollBuild->objzipcode();
    // The four cycle boxes share one list object, so its chosen code says nothing about which of
    // the boxes it was picked for; the caller keeps the index.
    if (index >= 10 && index <= 13)
        return &gPayrollBuild->objPayCycle();
    return nullptr;
}

QLineEdit *frmCompanySetup::listBox(int index) const
{
    // value() gives null for an unknown index and, unlike operator[] on a map that can be changed,
    // does not insert an entry.
    return index == 0 ? m_txtFileValue.value(19) : m_txtFileValue.value(index);
}

void frmCompanySetup::cmdShowList_Click(int index)
{
    lookup::LookupMember *list = listOf(index);
    QLineEdit *box = listBox(index);
    if (!list || !box)
        return;
    try {
        // A list that is closed without a choice leaves the box and its description alone.
        if (!list->ShowList(QString(), true, gHasASRights))
            return;
        const QString code = list->Code();
        // Setting the text fires textChanged, so a pick marks the form as changed just as typing
        // does. If the look-up on the next line throws, the box already has the new code while the
        // description is still the old one.
        box->setText(code);
        m_lblDescription[index]->setText(list->GetItem(code));
        if (index == 13)
            showBonusCaptions();
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

// ---- keys and focus ----

QWidget *frmCompanySetup::fieldOf(QWidget *focus) const
{
    // While a date is being edited, the focus is on its inner line edit, but m_place knows the
    // DateBox. Other widgets are returned as they are, and null stays null.
    if (focus && qobject_cast<ui::DateBox *>(focus->parentWidget()))
        return focus->parentWidget();
    return focus;
}

namespace {

// The tab control whose page `w` is, if it is one.
QTabWidget *tabsShowing(QWidget *w)
{
    // A QTabWidget keeps its pages in an inner QStackedWidget, so the tab control is the parent of
    // a page's parent. A widget that is no page fails one of the two casts and gives null.
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    return stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
}

QWidget *focusTarget(QWidget *w)
{
    // A composite control may pass its focus on through one or more proxies; the last in the chain
    // is the widget whose state and focus policy count.
    while (w->focusProxy())
        w = w->focusProxy();
    return w;
}

} // namespace

bool frmCompanySetup::reachable(QWidget *control) const
{
    QWidget *target = focusTarget(control);
    // isEnabled() is also false when a parent is disabled. The rule takes in Save: while nothing
    // has changed its button is disabled, and the keyboard passes over it.
    if (!target->isEnabled() || !(target->focusPolicy() & Qt::TabFocus))
        return false;
    // An option of a pair with a choice made: the keys reach the chosen one only.
    if (auto *option = qobject_cast<QRadioButton *>(target); option && !option->isChecked() && option->group()
        && option->group()->checkedButton())
        return false;
    // Pages that are not in front are hidden by their tab control, so a plain visibility test
    // would rule out the controls on the other tabs. A hidden page is accepted because
    // moveInKeyboardOrder() brings it forward; a widget hidden for another reason makes the
    // control unreachable.
    for (QWidget *w = target; w && w != this; w = w->parentWidget()) {
        if (w->isHidden() && !tabsShowing(w))
            return false;
    }
    return true;
}

bool frmCompanySetup::moveInKeyboardOrder(bool forward)
{
    // A focused widget without a place, or no focus at all, gives -1. The false tells
    // focusNextPrevChild() to leave the move to the base class.
    const int at = m_place.value(fieldOf(focusWidget()), -1);
    if (at < 0)
        return false;
    const auto count = static_cast<int>(m_keyboardOrder.size());
    for (int step = 1; step < count; ++step) {
        // Adding count before the second remainder keeps the index positive, because % in C++
        // keeps the sign. With 10 controls, going back from place 0 gives -1, then 9, the last
        // one; going forward from 9 gives 10, then 0. The walk thus wraps at both ends.
        QWidget *control = m_keyboardOrder[((forward ? at + step : at - step) % count + count) % count];
        if (!reachable(control))
            continue;
        QWidget *target = focusTarget(control);
        // The tabs are turned before the focus is set, because a widget on a hidden page cannot
        // take it at once. The climb goes on up to the form, so a control on a nested page, such
        // as the Retro tab, gets both its inner and its outer tab in front.
        for (QWidget *w = target; w && w != this; w = w->parentWidget()) {
            if (QTabWidget *tabs = tabsShowing(w))
                tabs->setCurrentWidget(w);
        }
        target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // True although nothing was reachable: the focus stays where it is, and the base class is not
    // asked to move it elsewhere.
    return true;
}

bool frmCompanySetup::focusNextPrevChild(bool next)
{
    // Qt calls this for Tab and Shift+Tab, and the key handlers below call it too, so the keys
    // that move between fields follow one order.
    return moveInKeyboardOrder(next) || ui::Form::focusNextPrevChild(next);
}

void frmCompanySetup::keyEnter()
{
    QWidget *focus = focusWidget();
    // On a button Return presses it, which click() does only when the button is enabled. From
    // other controls it goes on to the next field, check boxes and options included, without
    // changing them.
    if (auto *button = qobject_cast<QPushButton *>(focus)) {
        button->click();
        return;
    }
    focusNextPrevChild(true);
}

void frmCompanySetup::keyUp()
{
    QWidget *field = fieldOf(focusWidget());
    if (auto *option = qobject_cast<QRadioButton *>(field)) {
        moveInOptionPair(option, -1);
        return;
    }
    const bool box = qobject_cast<QLineEdit *>(field) || qobject_cast<ui::DateBox *>(field);
    // Stops the up arrow at the company name; without this the walk would wrap round to the last
    // control.
    if (box && m_place.value(field, -1) == 0) // the first field of the keyboard order
        return;
    // Other widgets, such as the pick-list buttons and Close, do not react to the up arrow.
    if (box || qobject_cast<QCheckBox *>(field) || field == m_cmdSave)
        focusNextPrevChild(false);
}

void frmCompanySetup::keyDown()
{
    QWidget *field = fieldOf(focusWidget());
    if (auto *option = qobject_cast<QRadioButton *>(field)) {
        moveInOptionPair(option, 1);
        return;
    }
    if (qobject_cast<QCheckBox *>(field)) {
        focusNextPrevChild(true);
        return;
    }
    const bool box = qobject_cast<QLineEdit *>(field) || qobject_cast<ui::DateBox *>(field);
    // The down arrow walks the boxes placed before Save, at places 0 to 25. The boxes placed after
    // it, such as the bank code, do not react, and the default value makes a box without a place
    // fail the test as well.
    if (box && m_place.value(field, m_savePlace) < m_savePlace) // not at or after "Save"
        focusNextPrevChild(true);
}

void frmCompanySetup::moveInOptionPair(QRadioButton *option, int step)
{
    for (const OptionPair &o : m_options) {
        if (o.first != option && o.second != option)
            continue;
        // The pair in the order of their indexes, as they stand.
        const int firstIndex = o.first->objectName().section(u'_', 1).toInt();
        const int secondIndex = o.second->objectName().section(u'_', 1).toInt();
        QRadioButton *upper = firstIndex < secondIndex ? o.first : o.second;
        QRadioButton *lower = upper == o.first ? o.second : o.first;
        QRadioButton *target = step < 0 ? upper : lower;
        // There is no wrapping: Up on the upper option and Down on the lower one do nothing.
        // click() is used instead of setChecked() because it emits clicked, which marks the form
        // as changed.
        if (target != option) {
            target->setFocus(Qt::OtherFocusReason);
            target->click();
        }
        return;
    }
}

void frmCompanySetup::keyF3()
{
    QWidget *field = fieldOf(focusWidget());
    for (int index : {0, 10, 11, 12, 13, 42}) {
        // F3 does the same as the "..." button beside the box. In a box without a list, no index
        // matches and nothing happens.
        if (field == listBox(index)) {
            cmdShowList_Click(index);
            return;
        }
    }
}

bool frmCompanySetup::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QLineEdit *>(watched);
    if (!box)
        return ui::Form::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::FocusIn:
        // The focus cases end in break and not in return true, so the line edit still gets the
        // event after its colours have changed.
        paintBox(box, true);
        break;
    case QEvent::FocusOut:
        paintBox(box, false);
        for (int index = 10; index <= 13; ++index) {
            // Leaving a cycle box brings the description up to date with a code typed by hand,
            // which does not pass through cmdShowList_Click().
            if (box == m_txtFileValue.value(index)) {
                // The description is a database look-up: a failure is shown, never let out of the
                // event handler.
                try {
                    showCycleDescription(index);
                } catch (const std::exception &error) {
                    ShowCallError(error);
                }
                if (index == 13)
                    showBonusCaptions();
            }
        }
        break;
    case QEvent::KeyPress: {
        // Typed letters go in upper case and an apostrophe as a back-quote; folder paths and
        // dates are typed as they are.
        bool plainText = false;
        // The line edit of a date is not in m_texts, so plainText stays false for it and its keys
        // pass through unchanged.
        for (const TextField &f : m_texts) {
            if (f.box == box)
                plainText = f.kind != Kind::Path;
        }
        const auto *key = static_cast<QKeyEvent *>(event);
        const QString typed = key->text();
        // Keys without a printable character, such as the arrows or Backspace, and shortcuts with
        // Ctrl, Alt or Meta go on to the line edit. Text pasted with Ctrl+V is therefore not
        // converted.
        if (!plainText || typed.isEmpty() || !typed.at(0).isPrint()
            || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            break;
        // Typing "a" gives "A" and an apostrophe gives "`". A "7" or an "A" is the same after
        // conversion, so the line edit handles that key itself.
        QString converted = typed.toUpper();
        converted.replace(u'\'', u'`');
        if (converted == typed || box->isReadOnly())
            break;
        // insert() replaces the selected text as normal typing would. Returning true then swallows
        // the original key; otherwise the line edit would add the unconverted letter as well.
        box->insert(converted);
        return true;
    }
    default:
        break;
    }
    return ui::Form::eventFilter(watched, event);
}
