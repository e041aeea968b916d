/*
 * Shows one employee's record on a tabbed window, lets it be edited or a new one added, and saves
 * the whole of it together. One field table drives the building of the boxes, their filling from
 * m_record and most of their checks. Filling happens with m_displaying set, so the change handlers
 * take it for no edit; a user's change reaches markChanged, which moves the edit state from "0"
 * (view) to "2" (editing), while "1" stands for adding. A save checks the boxes, collects them
 * into one set of entries, may add a service-record row and then reloads the employee. The list
 * pages save row by row for a stored employee, and hold their rows in m_pendingRows while one is
 * being added.
 */
#include "employees/frmemployeefile.h"
#include "platform/ui/textboxes.h"

#include "controls/textbox.h"
#include "core/clsage.h"
#include "core/dates.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "employees/employeerates.h"
#include "employees/leavecheck.h"
#include "platform/db/calls.h"
#include "platform/db/signature.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/login/clscurrentuser.h"
#include "platform/ui/entrystyle.h"
#include "platform/ui/busyguard.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/menucommand.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/messages.h"
#include "platform/ui/scrollingbody.h"
#include "platform/db/setversion.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/employeelists.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

using Format = frmEmployeeFile::Format;
using Field = frmEmployeeFile::Field;

const QString kFormName = QStringLiteral("frmEmployeeFile");
const QString kTitle = QStringLiteral("Employee Profile");
const QString kProgramTitle = QStringLiteral("Vantorin Program");
const QString kAddCaption = QStringLiteral("[F5]                     Add Employee");
// The heading fillGrid gives a list without rows. Such a list is also disabled, and that disabled
// state is what the other detail methods test to learn that it has no real rows.
const QString kNoItems = QStringLiteral("There are no items in this view.");

// Layout groups of the pages that hold sub-pages or frames.
constexpr int kDates1 = 20, kDates2 = 21, kBasic = 30, kLecture = 31, kLaboratory = 32, kNumbers = 33, kAddress = 40,
              kContactNumbers = 41;

// Groups below 20, the header's -1 among them, are returned as they are. The sub-groups belong to
// the tab of their tens: 21 gives 2, 33 gives 3, 41 gives 4. The tests must run from the highest
// down, since 41 would pass the test for 20 as well.
int tabOfGroup(int group)
{
    if (group >= 40)
        return 4;
    if (group >= 30)
        return 3;
    if (group >= 20)
        return 2;
    return group;
}

// Each entry gives the control ('T' text, 'D' date), its index, its page or layout group, the
// caption, the record property, the format and the look-up list. Text and date indexes are
// numbered apart, so 'T' 4 is the birthplace and 'D' 4 a dependent's birth date. An empty property
// marks a box that DisplayProfile does not fill and validateInput does not check. The order of the
// entries within a group is their order on the page.
const QList<Field> kFields{
    // header
    {'T', 0, -1, "Employee # ", "EmpNum", Format::Text, ""},
    {'T', 83, -1, "Link # ", "LinkNum", Format::Text, ""},
    {'T', 91, -1, "Machine # ", "MachineNum", Format::Text, ""},
    {'T', 1, -1, "Lastname ", "Lastname", Format::Text, ""},
    {'T', 2, -1, "Firstname ", "Firstname", Format::Text, ""},
    {'T', 3, -1, "Middlename ", "Middlename", Format::Text, ""},
    {'T', 84, -1, "MI ", "MI", Format::Text, ""},
    {'T', 93, -1, "Name Title ", "NameTitle", Format::Text, ""},
    {'T', 94, -1, "Title ", "PositionTitle", Format::Text, ""},
    // Identification
    {'T', 4, 0, "Birthplace ", "BirthPlace", Format::Text, ""},
    {'D', 0, 0, "Birthdate ", "BirthDate", Format::Date, ""},
    {'T', 6, 0, "Nationality ", "NationalityCode", Format::Code, "objNationality"},
    {'T', 7, 0, "Religion ", "ReligionCode", Format::Code, "objReligion"},
    {'T', 8, 0, "Civil Status ", "CivilStatusCode", Format::Code, "objCivilStatus"},
    {'T', 9, 0, "Gender ", "GenderCode", Format::Code, "objGender"},
    {'T', 10, 0, "Blood Type ", "BloodTypeCode", Format::Code, "objBloodType"},
    {'T', 11, 0, "IQ Rating ", "IQRatingCode", Format::Code, "objIQRating"},
    {'T', 12, 0, "Maiden Name ", "MaidenName", Format::Text, ""},
    {'T', 13, 0, "Distinguishing Mark ", "DMark", Format::Text, ""},
    {'T', 43, 0, "Height (ft) ", "Height", Format::Text, ""},
    {'T', 44, 0, "Weight (lbs) ", "Weight", Format::Text, ""},
    // Other Details
    {'T', 14, 1, "Spouse's Name ", "SpouseName", Format::Text, ""},
    {'T', 71, 1, "No. of Children ", "Children", Format::Text, ""},
    {'T', 15, 1, "Occupation ", "SpouseJob", Format::Text, ""},
    {'T', 16, 1, "Father's Name ", "FatherName", Format::Text, ""},
    {'T', 17, 1, "Occupation ", "FatherJob", Format::Text, ""},
    {'T', 18, 1, "Birth Place ", "FatherBirthPlace", Format::Text, ""},
    {'T', 19, 1, "Address  ", "FatherAddress", Format::Text, ""},
    {'T', 20, 1, "Mother's Name ", "MotherName", Format::Text, ""},
    {'T', 21, 1, "Occupation ", "MotherJob", Format::Text, ""},
    {'T', 22, 1, "Birthplace ", "MotherBirthPlace", Format::Text, ""},
    {'T', 23, 1, "Address ", "MotherAddress", Format::Text, ""},
    // Employment
    {'T', 24, 2, "Department ", "DepartmentCode", Format::Code, "objdepartment"},
    {'T', 74, 2, "Section ", "SectionCode", Format::Code, "objSectionCode"},
    {'T', 25, 2, "Position ", "PositionCode", Format::Code, "objPosition"},
    {'T', 26, 2, "Employment Type ", "EmploymentTypeCode", Format::Code, "objEmployType"},
    {'T', 27, 2, "Employee Status ", "EmployeeStatusCode", Format::Code, "objEmployeeStatus"},
    {'T', 28, 2, "Employment Mode ", "EmploymentMode", Format::Code, "objEmployMode"},
    {'T', 29, 2, "Report Group ", "ReportGroupCode", Format::Code, "objRepGroup"},
    {'T', 50, 2, "Nature ", "NatureCode", Format::Code, "objSerRemarks"},
    {'T', 30, 2, "Resign Reason ", "ReasonResigned", Format::Text, ""},
    {'T', 31, 2, "Commendation ", "Commendation", Format::Text, ""},
    {'D', 1, kDates1, "Date Hired ", "DateEmployed", Format::Date, ""},
    {'D', 2, kDates1, "Date Resigned ", "DateResigned", Format::Date, ""},
    {'D', 7, kDates1, "Longevity Start ", "LongevityDate", Format::Date, ""},
    {'D', 8, kDates1, "Masteral Start ", "MasteralDate", Format::Date, ""},
    {'D', 18, kDates1, "Contract Start ", "ContractStart", Format::Date, ""},
    {'D', 12, kDates1, "Contract End ", "ContractEnd", Format::Date, ""},
    {'D', 14, kDates2, "PRC Expiration ", "PRCExpiryDate", Format::Date, ""},
    {'D', 15, kDates2, "Casual Date ", "CasualDate", Format::Date, ""},
    {'D', 16, kDates2, "Probationary ", "ProbationaryDate", Format::Date, ""},
    {'D', 17, kDates2, "Regularization", "RegularizationDate", Format::Date, ""},
    {'D', 3, kDates2, "Salary Table Date ", "SalStepDate", Format::Date, ""},
    // Wage & Tax
    {'D', 9, 3, "Effectivity Date ", "EffectivityDate", Format::Date, ""},
    {'T', 72, 3, "Next Rate ", "NextRate", Format::Rate00, ""},
    {'T', 73, 3, "Previous Rate ", "PrevRate", Format::Rate00, ""},
    {'T', 38, 3, "Salary Scheme ", "SalarySchemeCode", Format::Code, "objPayCycle"},
    {'T', 52, 3, "Salary Grade ", "SalaryGrade", Format::Text, ""},
    {'T', 51, 3, "Step ", "SalGradeStep", Format::Text, ""},
    {'T', 68, 3, "Item ", "Item", Format::Text, ""},
    {'T', 63, 3, "Page ", "Page", Format::Text, ""},
    {'T', 39, 3, "Tax Code ", "TaxStatus", Format::Code, "objTaxCode"},
    {'T', 35, kBasic, "Monthly ", "MonthRate", Format::Rate, ""},
    {'T', 34, kBasic, "Daily ", "DayRate", Format::Rate, ""},
    {'T', 33, kBasic, "Hourly ", "HourRate", Format::Rate, ""},
    {'T', 32, kBasic, "Minutely ", "MinuteRate", Format::Rate, ""},
    {'T', 75, kLecture, "Monthly ", "MonthRate2", Format::Rate, ""},
    {'T', 76, kLecture, "Daily ", "DayRate2", Format::Rate, ""},
    {'T', 77, kLecture, "Hourly ", "HourRate2", Format::Rate, ""},
    {'T', 78, kLecture, "Minutely ", "MinuteRate2", Format::Rate, ""},
    {'T', 79, kLaboratory, "Monthly ", "MonthRate3", Format::Rate, ""},
    {'T', 80, kLaboratory, "Daily ", "DayRate3", Format::Rate, ""},
    {'T', 81, kLaboratory, "Hourly ", "HourRate3", Format::Rate, ""},
    {'T', 82, kLaboratory, "Minutely ", "MinuteRate3", Format::Rate, ""},
    {'T', 5, kNumbers, "TIN ", "TIN", Format::Text, ""},
    {'T', 45, kNumbers, "SSS # ", "GSNumber", Format::Text, ""},
    {'T', 46, kNumbers, "PHIC # ", "PHICNumber", Format::Text, ""},
    {'T', 47, kNumbers, "Pag-ibig # ", "PagNumber", Format::Text, ""},
    {'T', 48, kNumbers, "PRC # ", "PRCNumber", Format::Text, ""},
    {'T', 49, kNumbers, "Bank Accnt # ", "BankAccount", Format::Text, ""},
    {'T', 92, kNumbers, "PERAA # ", "PERAANumber", Format::Text, ""},
    // Contacts
    {'T', 40, kAddress, "Street", "Street", Format::Text, ""},
    {'T', 41, kAddress, "Barangay", "Barangay", Format::Text, ""},
    {'T', 42, kAddress, "ZIP Code", "ZIPCode", Format::Code, "objzipcode"},
    {'T', 53, kContactNumbers, "Home # ", "HomeNum", Format::Text, ""},
    {'T', 54, kContactNumbers, "Business # ", "BusinessNum", Format::Text, ""},
    {'T', 55, kContactNumbers, "Mobile # ", "MobileNum", Format::Text, ""},
    {'T', 56, kContactNumbers, "Fax # ", "FaxNum", Format::Text, ""},
    {'T', 57, kContactNumbers, "Email Address ", "EmailAdd", Format::Text, ""},
    {'T', 58, kContactNumbers, "Web Site  ", "Website", Format::Text, ""},
    {'T', 59, kContactNumbers, "Others ", "OtherNum", Format::Text, ""},
    {'T', 60, kContactNumbers, "Contact Person ", "PersonName", Format::Text, ""},
    {'T', 61, kContactNumbers, "Number / Info ", "PersonNum", Format::Text, ""},
    // Dependents (entry boxes)
    {'T', 36, 5, " Name", "", Format::Text, ""},
    {'D', 4, 5, " Birthdate", "", Format::Date, ""},
    {'T', 62, 5, " Civil Status", "", Format::Code, "objCivilStatus"},
    {'T', 37, 5, " Relationship", "", Format::Code, "objRelationship"},
    {'T', 64, 5, " Age Years", "", Format::Text, ""},
    {'T', 70, 5, "Months", "", Format::Text, ""},
    {'T', 69, 5, "Days", "", Format::Text, ""},
    // Leaves
    {'T', 85, 6, "Vacation Leave ", "VacationLeave", Format::Number, ""},
    {'T', 90, 6, "-->", "", Format::Text, ""},
    {'T', 86, 6, "Sick Leave ", "SickLeave", Format::Number, ""},
    {'T', 89, 6, "-->", "", Format::Text, ""},
    {'T', 87, 6, "Leave Code ", "", Format::Code, "objLeaveCode"},
    {'D', 10, 6, "Start Date ", "", Format::Date, ""},
    {'D', 11, 6, "End Date ", "", Format::Date, ""},
    {'T', 88, 6, "Remarks ", "", Format::Text, ""},
    // Special Skills
    {'T', 66, 7, "Skill Code ", "", Format::Code, "objSkill"},
    // Offenses
    {'T', 65, 8, "Offense Code ", "", Format::Code, "objOffense"},
    {'T', 67, 8, "Penalty ", "", Format::Text, ""},
    {'D', 5, 8, "Start Date ", "", Format::Date, ""},
    {'D', 6, 8, "End Date ", "", Format::Date, ""},
};

// The order of the seventeen descriptions of the display.
const int kDescriptionOrder[] = {42, 9, 8, 6, 7, 25, 39, 24, 26, 28, 10, 11, 27, 29, 38, 50, 74};

// Boxes whose typing textEdited cuts down to plain digits and one decimal point.
const QSet<int> kRateFields{32, 33, 34, 35, 75, 76, 77, 78, 79, 80, 81, 82};
// Text fields the service record follows. A change in one of them sets m_serviceFieldChanged,
// which makes the save offer a service-record row.
const QSet<int> kServiceFields{3, 32, 33, 34, 35, 50, 51, 52, 63};
// Fields where F3 presses the list button. Each index here needs a button made by addField,
// because eventFilter clicks what m_showList holds without testing it for null.
const QSet<int> kF3Fields{6, 7, 8, 9, 10, 11, 24, 25, 26, 27, 28, 29, 35, 37, 38, 39, 42, 50, 62, 65, 66, 74, 83};
// Boxes filled by code alone: a dependent's age in years, months and days, and the leave days
// used.
const QSet<int> kReadOnly{64, 70, 69, 90, 89};
const QSet<int> kDependentEntry{36, 37, 62, 64, 70, 69};
// Entry boxes of the list pages. A change in one enables that page's own Save and leaves the edit
// state of the employee file as it is. The date boxes of those pages are not here, since their
// handler in addDateField does the same for them.
const QSet<int> kDetailEntry{36, 37, 62, 64, 70, 69, 65, 66, 67, 87, 88};

// Qt reads a single "&" in a tab caption as a shortcut mark, so the doubled one is needed to show
// one "&".
const char *const kTabCaptions[] = {"Identification", "Other Details", "Employment", "Wage && Tax", "Contacts",
                                    "Dependents",     "Leaves",        "Special Skills", "Offenses", "Photo"};
// The field that gets the focus when a page is selected.
const int kTabFocus[] = {4, 14, 24, 72, 40, -1, -1, -1, -1, -1};

const char *const kFileCaptions[] = {"Service Record", "Medical Record", "Trainings", "Examinations", "Education",
                                     "Allowance", "Memberships", "Accomplishments", "Attendance", "Overtime"};

const QString kFieldColours = ui::entryFieldStyle();

// The captions in the table carry padding blanks. Labels and refusal messages take them through
// here, so a message does not show the padding.
QString trimmedCaption(const char *caption)
{
    return QString::fromLatin1(caption).trimmed();
}

// Goes through gPayrollBuild, which must be set before the form is used. ShowList leaves the pick
// in the returned object, so callers read Code() from the same reference straight after it.
lookup::LookupMember &member(const char *name)
{
    return gPayrollBuild->member(QString::fromLatin1(name));
}

// An untouched date box holds its empty mask as text. It becomes an empty string here, so that a
// blank date is not saved as the mask.
QString dateText(const QString &text)
{
    return text == ui::DateBox::emptyText() ? QString() : text;
}

// Tests for the bytes FF D8 FF with which a JPEG begins, so a file merely named .jpg is turned
// away. The casts are needed where char is signed: the byte FF would then read as -1 and not equal
// 0xFF. At least four bytes must be there before any is read.
bool isJpeg(const QByteArray &bytes)
{
    return bytes.size() > 3 && static_cast<unsigned char>(bytes[0]) == 0xFF
           && static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

} // namespace

// ---- registration ----

void frmEmployeeFile::registerWith(ui::FormHost &host)
{
    host.registerForm<frmEmployeeFile>(kFormName, ui::FormKind::MdiChild);
}


const QList<Field> &frmEmployeeFile::fields()
{
    return kFields;
}

// Looks at the first two letters in either case: "as1" passes, "A" alone does not. Report group O
// passes whatever the code is. For anyone else cmdSaveAll_Click asks for a password first.
bool frmEmployeeFile::savesWithoutSupervisor(const QString &rightsCode, bool reportGroupO)
{
    return rightsCode.left(2).toUpper() == u"AS" || reportGroupO;
}

// ---- the window ----

frmEmployeeFile::frmEmployeeFile(QWidget *parent) : ui::Form(parent)
{
    setWindowTitle(QStringLiteral(" Employee File"));
    buildWindow();
    // Comes after buildWindow, because it looks the boxes up in the maps that addTextField and
    // addDateField fill.
    buildFocusOrder();
    // The filter goes on the widgets that exist at this point, which is why the function keys work
    // wherever the focus is. A widget created later needs the filter installed separately.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
}

// A field takes four grid columns from `column`: caption, box, list button, and then either the
// description or the "=" button. A field has one format, so the last two cannot meet in the fourth
// column. Callers therefore step by four columns per field.
void frmEmployeeFile::addField(QWidget *parent, QGridLayout *grid, int row, int column, const Field &f)
{
    // The caption, the box, then (as the field has them) its look-up button, its code's
    // description and its rate's "=" button.
    auto *caption = new QLabel(QStringLiteral(" ") + trimmedCaption(f.caption), parent);
    grid->addWidget(caption, row, column);
    QWidget *box = f.control == 'D' ? addDateField(parent, f) : addTextField(parent, f);
    // Date captions are stored from 1000 up because date and text indexes overlap: text 4 is kept
    // under 4, date 4 under 1004. formLoad uses the same offset to hide a date's caption.
    m_captions.insert(f.control == 'D' ? 1000 + f.index : f.index, caption);
    grid->addWidget(box, row, column + 1);
    // Apart from the code fields, 35 and 72 open the salary table, 83 the employee list, and 75
    // and 79 just put the focus in their box.
    const bool hasButton = f.format == Format::Code || f.index == 35 || f.index == 72 || f.index == 75
                           || f.index == 79 || f.index == 83;
    if (hasButton)
        grid->addWidget(addListButton(parent, f.index), row, column + 2);
    if (f.format == Format::Code) {
        auto *description = new QLineEdit(parent);
        description->setObjectName(QStringLiteral("lblDescription_%1").arg(f.index));
        description->setReadOnly(true);
        description->setFocusPolicy(Qt::NoFocus);
        m_desc.insert(f.index, description);
        grid->addWidget(description, row, column + 3);
    }
    // In a column of their own, beside the Monthly rate's look-up button, never on top of it.
    if (f.format == Format::Rate)
        grid->addWidget(addComputeButton(parent, f.index), row, column + 3);
}

QWidget *frmEmployeeFile::addDateField(QWidget *parent, const Field &f)
{
    auto *date = new ui::DateBox(parent);
    date->setObjectName(QStringLiteral("dtpFileValue_%1").arg(f.index));
    date->lineEdit()->setStyleSheet(kFieldColours);
    m_dtp.insert(f.index, date);
    const int index = f.index;
    // The employee's age is refreshed before the m_displaying test, so it follows a date written
    // by code too. The later branches stand for user entry: dates of the list pages enable that
    // page's Save, and the rest count as an edit only while the date's editor has the focus. A
    // date set by a salary pick or by the defaults of a new employee therefore does not mark the
    // file by itself.
    connect(date, &ui::DateBox::textChanged, this, [this, index](const QString &text) {
        if (index == 0)
            showAge(text, m_age[0], m_age[1], m_age[2]);
        if (m_displaying)
            return;
        if (index == 4) {
            enableDetailSave(5);
            showAge(text, m_txt.value(64), m_txt.value(70), m_txt.value(69));
        } else if (index == 5 || index == 6) {
            enableDetailSave(8);
        } else if (index == 10 || index == 11) {
            enableDetailSave(6);
        } else if (m_dtp.value(index) && m_dtp.value(index)->lineEdit()->hasFocus()) {
            // -1 is in none of the index sets, so this moves a viewed file to editing without
            // touching the service-record flag or a list page.
            markChanged(-1);
        }
    });
    // The masteral check box needs a valid start date. It is tested when the entry ends, not at
    // each key, so a half-typed date does not switch it. Code that writes date 8 must repeat the
    // test, as DisplayProfile and cmdAddCancel_Click do.
    connect(date, &ui::DateBox::editingFinished, this, [this, index] {
        if (index == 8)
            m_chk[1]->setEnabled(core::isValidDateText(m_dtp.value(8)->text()));
    });
    m_pageOf.insert(date, tabOfGroup(f.page));
    m_pageOf.insert(date->lineEdit(), tabOfGroup(f.page));
    return date;
}

QWidget *frmEmployeeFile::addTextField(QWidget *parent, const Field &f)
{
    QLineEdit *edit = controls::makeTextBox(QString::fromLatin1(f.property), parent);
    edit->setObjectName(QStringLiteral("txtFileValue_%1").arg(f.index));
    edit->setStyleSheet(kFieldColours);
    m_txt.insert(f.index, edit);
    m_indexOf.insert(edit, f.index);
    m_pageOf.insert(edit, tabOfGroup(f.page));
    const int index = f.index;
    // Qt sends textEdited for the user's typing and not for setText. Code that fills a box on the
    // user's behalf must therefore call markChanged itself, as codeLookup and salaryPick do.
    connect(edit, &QLineEdit::textEdited, this, [this, index] { textEdited(index); });
    ui::whenBoxLeft(edit, [this, index] { fieldLeft(index); });
    if (kReadOnly.contains(index))
        edit->setReadOnly(true);
    // Every field selects its whole text on the focus, a click into a filled name or place too:
    // what is typed then replaces it.
    ui::selectAllOnFocus(edit);
    if (f.format == Format::Rate || f.format == Format::Rate00 || f.format == Format::Number)
        ui::holdFigureLength(edit);
    return edit;
}

QPushButton *frmEmployeeFile::addListButton(QWidget *parent, int index)
{
    auto *button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(QStringLiteral("cmdShowList_%1").arg(index));
    button->setAutoDefault(false);
    // Without a focus policy the button leaves the focus where it was, so pressing it does not
    // count as leaving the box being filled.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMaximumWidth(28);
    m_showList.insert(index, button);
    connect(button, &QPushButton::clicked, this, [this, index] {
        if (index == 35)
            salaryPick(false);
        else if (index == 72)
            salaryPick(true);
        else if (index == 83)
            linkPick();
        else if (index == 75 || index == 79)
            m_txt.value(index)->setFocus();
        else
            codeLookup(index);
    });
    return button;
}

QPushButton *frmEmployeeFile::addComputeButton(QWidget *parent, int index)
{
    // The basic rates keep their index, 32 to 35, and the others move down by 75, so 75 becomes 0
    // and 82 becomes 7. ApplySetupOptions looks up 32 to 35 under these numbers.
    const int computeIndex = index <= 35 ? index : index - 75;
    auto *compute = new QPushButton(QStringLiteral("="), parent);
    compute->setObjectName(QStringLiteral("cmdCompute_%1").arg(computeIndex));
    compute->setAutoDefault(false);
    compute->setFocusPolicy(Qt::NoFocus);
    compute->setMaximumWidth(28);
    m_compute.insert(computeIndex, compute);
    connect(compute, &QPushButton::clicked, this, [this, computeIndex] { computeClicked(computeIndex); });
    return compute;
}

QWidget *frmEmployeeFile::buildPage(int group)
{
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    // The rate groups and the two date groups get one field per row, the rest two. The range test
    // relies on kBasic, kLecture and kLaboratory being consecutive, with kNumbers just above them.
    // With two per row, field 3 lands in row 1 at column 4.
    const int perRow = (group >= kBasic && group <= kLaboratory) || group == kDates1 || group == kDates2 ? 1 : 2;
    int k = 0;
    for (const Field &f : kFields) {
        if (f.page != group)
            continue;
        addField(page, grid, k / perRow, (k % perRow) * 4, f);
        ++k;
    }
    // The free height goes to a row below the last field and keeps the fields at the top: twelve
    // fields in two columns fill rows 0 to 5 and row 7 stretches. Callers that add more to this
    // grid use rows 20 and 21, so a page's fields must stay above those.
    grid->setRowStretch(k / perRow + 1, 1);
    return page;
}

void frmEmployeeFile::buildWindow()
{
    QWidget *header = buildHeader();
    buildTabs();
    QVBoxLayout *left = buildFileButtons();
    QHBoxLayout *commands = buildCommandLine();
    QHBoxLayout *bottom = buildSaveLine();

    auto *right = new QVBoxLayout;
    right->addLayout(commands);
    // The header and the pages scroll in a small work area; the commands and Save stay on view.
    auto *body = new QVBoxLayout(ui::addScrollingBody(right));
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(header);
    body->addWidget(m_tabs, 1);
    right->addLayout(bottom);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right, 1);
}

QWidget *frmEmployeeFile::buildHeader()
{
    // Number, link and machine numbers side by side, the names.
    auto *header = new QWidget;
    auto *headerGrid = new QGridLayout(header);
    int k = 0;
    for (const Field &f : kFields) {
        if (f.page != -1)
            continue;
        addField(header, headerGrid, k / 3, (k % 3) * 4, f);
        ++k;
    }
    // Kept apart so that ApplySetupOptions can hide the caption together with its box.
    m_machineCaption = m_captions.value(91);
    return header;
}

void frmEmployeeFile::buildTabs()
{
    m_tabs = new QTabWidget;
    m_tabs->setObjectName(QStringLiteral("tabFile"));
    // Every tab shows its caption whole: the window is as wide as the ten tabs need, none
    // scrolled out of sight behind arrows.
    m_tabs->setUsesScrollButtons(false);
    m_tabs->setElideMode(Qt::ElideNone);
    // Narrower margins around the captions: the ten tabs fit the main window's first width.
    m_tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));
    for (int page = 0; page < 10; ++page) {
        QWidget *w = nullptr;
        if (page == 0) {
            w = buildIdentificationPage();
        } else if (page == 2) {
            w = buildEmploymentPage();
        } else if (page == 3) {
            w = buildWageAndTaxPage();
        } else if (page == 4) {
            w = buildContactsPage();
        } else if (page >= 5 && page <= 8) {
            w = new QWidget;
            buildDetailPage(page, w);
        } else if (page == 9) {
            w = buildPhotoPage();
        } else {
            w = buildPage(page);
        }
        m_tabs->addTab(w, QString::fromLatin1(kTabCaptions[page]));
    }
    // Connected after the pages are in, because adding the first tab already makes Qt report a
    // current page. The length limits below also have to wait for the loop, since the detail pages
    // create boxes 36, 88 and 67.
    connect(m_tabs, &QTabWidget::currentChanged, this, &frmEmployeeFile::tabSelected);
    // The detail lists' boxes hold their columns' lengths as the record's boxes do.
    ui::holdColumnLength(m_txt.value(36), QStringLiteral("tbpEmployeeDependent"), QStringLiteral("DependentName"));
    ui::holdColumnLength(m_txt.value(88), QStringLiteral("tbpEmployeeLeave"), QStringLiteral("Remarks"));
    ui::holdColumnLength(m_txt.value(67), QStringLiteral("tbpEmployeeOffense"), QStringLiteral("Penalty"));
    m_tabs->tabBar()->installEventFilter(this);
}

QWidget *frmEmployeeFile::buildIdentificationPage()
{
    QWidget *w = buildPage(0);
    // The age, read from the birth date, below the fields.
    auto *grid = static_cast<QGridLayout *>(w->layout());
    auto *age = new QHBoxLayout;
    const char *ageCaptions[] = {"Yr ", "Mn ", "Dy "};
    for (int i = 0; i < 3; ++i) {
        m_age[i] = new QLineEdit;
        m_age[i]->setObjectName(QStringLiteral("txtAge_%1").arg(i));
        m_age[i]->setReadOnly(true);
        m_age[i]->setFocusPolicy(Qt::NoFocus);
        m_age[i]->setMaximumWidth(40);
        age->addWidget(new QLabel(QString::fromLatin1(ageCaptions[i])));
        age->addWidget(m_age[i]);
    }
    grid->addLayout(age, 20, 0, 1, 8);
    return w;
}

QWidget *frmEmployeeFile::buildEmploymentPage()
{
    QWidget *w = buildPage(2);
    auto *frame = new QGroupBox(QStringLiteral(" Employment Dates "));
    auto *frameLayout = new QVBoxLayout(frame);
    // The tallest page: narrow margins around its dates leave the file room to open without
    // scrolling where the work area is a line shorter (a company's name in two lines below).
    frameLayout->setContentsMargins(6, 2, 6, 2);
    // moveFocus opens these sub-pages by number, 0 for kDates1 and 1 for kDates2, so their order
    // here is fixed.
    m_dateTabs = new QTabWidget;
    m_dateTabs->addTab(buildPage(kDates1), QStringLiteral("Dates 1"));
    m_dateTabs->addTab(buildPage(kDates2), QStringLiteral("Dates 2"));
    frameLayout->addWidget(m_dateTabs);
    static_cast<QGridLayout *>(w->layout())->addWidget(frame, 20, 0, 1, 8);
    return w;
}

QWidget *frmEmployeeFile::buildWageAndTaxPage()
{
    QWidget *w = buildPage(3);
    m_rateTabs = new QTabWidget;
    m_rateTabs->setObjectName(QStringLiteral("tabRates"));
    // The order of the three rate pages is relied on elsewhere: SetEditState hides pages 1 and 2
    // by number, and moveFocus opens the one that holds the next box.
    m_rateTabs->addTab(buildPage(kBasic), QStringLiteral("Basic Rate"));
    m_rateTabs->addTab(buildPage(kLecture), QStringLiteral("Lecture"));
    m_rateTabs->addTab(buildPage(kLaboratory), QStringLiteral("Laboratory"));
    m_chk[1] = new QCheckBox(QStringLiteral("Additional Rate for Masteral"));
    m_chk[1]->setObjectName(QStringLiteral("chkFileValue_1"));
    m_chk[1]->setEnabled(false);
    // The clicked signal comes from the user and not from setChecked, so showing a record with the
    // box ticked does not add the masteral share a second time. The change is reported as field
    // 35, because the monthly rate is what it alters and the service record follows that rate.
    connect(m_chk[1], &QCheckBox::clicked, this, [this](bool checked) {
        ComputeMasteral(checked ? 1 : 0);
        markChanged(35);
    });
    auto *numbers = new QGroupBox(QStringLiteral(" Personal/Employment Numbers "));
    auto *numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->addWidget(buildPage(kNumbers));
    auto *grid = static_cast<QGridLayout *>(w->layout());
    grid->addWidget(m_chk[1], 20, 0, 1, 4);
    grid->addWidget(m_rateTabs, 21, 0, 1, 4);
    grid->addWidget(numbers, 21, 4, 1, 4);
    return w;
}

QWidget *frmEmployeeFile::buildContactsPage()
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    auto *address = new QGroupBox(QStringLiteral(" Address Information (City)"));
    auto *addressLayout = new QVBoxLayout(address);
    addressLayout->addWidget(buildPage(kAddress));
    m_cmdProvAddress = new QPushButton(QStringLiteral("Provincial Address"));
    m_cmdProvAddress->setObjectName(QStringLiteral("cmdProvAddress"));
    m_cmdProvAddress->setAutoDefault(false);
    connect(m_cmdProvAddress, &QPushButton::clicked, this, &frmEmployeeFile::cmdProvAddress_Click);
    addressLayout->addWidget(m_cmdProvAddress, 0, Qt::AlignRight);
    auto *numbers = new QGroupBox(QStringLiteral(" Contact Numbers / Persons"));
    auto *numbersLayout = new QVBoxLayout(numbers);
    numbersLayout->addWidget(buildPage(kContactNumbers));
    layout->addWidget(address);
    layout->addWidget(numbers);
    return w;
}

QWidget *frmEmployeeFile::buildPhotoPage()
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    auto *scroll = new QScrollArea;
    m_imgPhoto = new QLabel;
    m_imgPhoto->setObjectName(QStringLiteral("imgPhoto"));
    m_imgPhoto->setAlignment(Qt::AlignCenter);
    scroll->setWidget(m_imgPhoto);
    scroll->setWidgetResizable(true);
    m_cmdAddPicture = new QPushButton(QStringLiteral("Add Picture..."));
    m_cmdAddPicture->setObjectName(QStringLiteral("cmdAddPicture"));
    m_cmdAddPicture->setAutoDefault(false);
    connect(m_cmdAddPicture, &QPushButton::clicked, this, &frmEmployeeFile::cmdAddPicture_Click);
    layout->addWidget(scroll, 1);
    layout->addWidget(m_cmdAddPicture, 0, Qt::AlignLeft);
    return w;
}

QVBoxLayout *frmEmployeeFile::buildFileButtons()
{
    // Add/cancel and the sub-file buttons, down the left.
    auto *left = new QVBoxLayout;
    m_cmdAddCancel = new QPushButton(kAddCaption);
    m_cmdAddCancel->setObjectName(QStringLiteral("cmdAddCancel"));
    m_cmdAddCancel->setAutoDefault(false);
    connect(m_cmdAddCancel, &QPushButton::clicked, this, &frmEmployeeFile::cmdAddCancel_Click);
    // The column keeps its width when the button reads "Cancel" while adding or editing.
    m_cmdAddCancel->setMinimumWidth(m_cmdAddCancel->sizeHint().width());
    left->addWidget(m_cmdAddCancel);
    for (int i = 0; i < 10; ++i) {
        m_cmdFile[i] = new QPushButton(QString::fromLatin1(kFileCaptions[i]));
        m_cmdFile[i]->setObjectName(QStringLiteral("cmdFile_%1").arg(i));
        m_cmdFile[i]->setEnabled(false);
        m_cmdFile[i]->setAutoDefault(false);
        left->addWidget(m_cmdFile[i]);
    }
    connect(m_cmdFile[0], &QPushButton::clicked, this, &frmEmployeeFile::cmdServiceRecord_Click);
    left->addStretch();
    return left;
}

QHBoxLayout *frmEmployeeFile::buildCommandLine()
{
    // F9, F10 and the navigator above the header.
    auto *commands = new QHBoxLayout;
    for (int i = 0; i < 2; ++i) {
        m_cmdDepartment[i] = new QPushButton(i == 0 ? QStringLiteral("F9") : QStringLiteral("F10"));
        m_cmdDepartment[i]->setObjectName(QStringLiteral("cmdDepartment_%1").arg(i));
        m_cmdDepartment[i]->setAutoDefault(false);
        m_cmdDepartment[i]->setFocusPolicy(Qt::NoFocus);
        connect(m_cmdDepartment[i], &QPushButton::clicked, this, [this, i] { cmdDepartment_Click(i); });
        commands->addWidget(m_cmdDepartment[i]);
    }
    commands->addStretch();
    commands->addWidget(buildNavigator());
    return commands;
}

QWidget *frmEmployeeFile::buildNavigator()
{
    m_navigator = new QWidget;
    auto *nav = new QHBoxLayout(m_navigator);
    nav->setContentsMargins(0, 0, 0, 0);
    // Button 0 goes forward and button 1 back, the meaning cmdPosition_Click gives to the index.
    // They are created here in the order in which they stand on the screen.
    m_cmdPosition[1] = new QPushButton(QStringLiteral("<"));
    m_cmdPosition[0] = new QPushButton(QStringLiteral(">"));
    m_txtPointer = new QLineEdit(QStringLiteral("<EMPTY>"));
    m_txtPointer->setObjectName(QStringLiteral("txtPointer"));
    m_txtPointer->setReadOnly(true);
    m_txtPointer->setFocusPolicy(Qt::NoFocus);
    m_txtPointer->setAlignment(Qt::AlignCenter);
    for (int i = 0; i < 2; ++i) {
        m_cmdPosition[i]->setObjectName(QStringLiteral("cmdPosition_%1").arg(i));
        m_cmdPosition[i]->setAutoDefault(false);
        m_cmdPosition[i]->setFocusPolicy(Qt::NoFocus);
        connect(m_cmdPosition[i], &QPushButton::clicked, this, [this, i] { cmdPosition_Click(i); });
    }
    nav->addWidget(new QLabel(QStringLiteral("F3")));
    nav->addWidget(m_cmdPosition[1]);
    nav->addWidget(m_txtPointer);
    nav->addWidget(m_cmdPosition[0]);
    nav->addWidget(new QLabel(QStringLiteral("F4")));
    return m_navigator;
}

// Save sits in a frame of its own so that tabSelected can hide it on the list pages while Close
// stays. F2 looks at the same frame and does nothing when it is hidden.
QHBoxLayout *frmEmployeeFile::buildSaveLine()
{
    // Save in its frame, Close.
    m_saveFrame = new QWidget;
    auto *saveLayout = new QHBoxLayout(m_saveFrame);
    saveLayout->setContentsMargins(0, 0, 0, 0);
    m_cmdSaveAll = new QPushButton(QStringLiteral("[F2]   Save"));
    m_cmdSaveAll->setObjectName(QStringLiteral("cmdSaveAll"));
    m_cmdSaveAll->setAutoDefault(false);
    saveLayout->addWidget(m_cmdSaveAll);
    connect(m_cmdSaveAll, &QPushButton::clicked, this, &frmEmployeeFile::cmdSaveAll_Click);
    m_cmdExit = new QPushButton(QStringLiteral("[Esc]  Close"));
    m_cmdExit->setObjectName(QStringLiteral("cmdExit"));
    m_cmdExit->setAutoDefault(false);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmEmployeeFile::ConfirmExit);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(m_saveFrame);
    bottom->addWidget(m_cmdExit);
    return bottom;
}

void frmEmployeeFile::buildFocusOrder()
{
    // A wrong index gives a null pointer here, which setTabOrder and moveFocus would then be
    // handed, so each number in the list must exist in kFields.
    const auto T = [this](int i) -> QWidget * { return m_txt.value(i); };
    const auto D = [this](int i) -> QWidget * { return m_dtp.value(i); };
    m_focusOrder = {T(0),  T(1),  T(2),  T(3),  T(93), T(94), T(84), T(4),  D(0),  T(6),  T(7),  T(8),  T(9),
                    T(10), T(11), T(12), T(13), T(43), T(44), T(14), T(71), T(15), T(16), T(17), T(18), T(19),
                    T(20), T(21), T(22), T(23), T(24), T(25), T(26), T(27), T(28), T(29), T(50), D(1),  D(2),
                    D(7),  D(8),  D(3),  T(30), T(31), T(72), D(9),  T(73), T(38), T(52), T(63), T(68), T(39),
                    T(5),  T(45), T(46), T(47), T(48), T(49), T(40), T(41), T(42), T(53), T(54), T(55), T(56),
                    T(57), T(58), T(59), T(60), T(61), T(36), D(4),  T(62), T(37), T(64), T(85), T(86), T(87),
                    D(10), D(11), T(88), T(65), D(5),  D(6),  T(67), T(35), T(34), T(33), T(32),
                    // the fields the order above leaves out
                    T(74), T(51), T(92), T(91), T(83), D(18), D(12), D(14), D(15), D(16), D(17), T(75), T(76),
                    T(77), T(78), T(79), T(80), T(81), T(82), T(66)};
    for (int i = 1; i < m_focusOrder.size(); ++i)
        setTabOrder(m_focusOrder.at(i - 1), m_focusOrder.at(i));
}

// ---- loading, states and leaving ----

void frmEmployeeFile::formLoad()
{
    // Holds back tabSelected and the navigator until the list of employees and the first number
    // are settled.
    m_ready = false;
    m_exitConfirmed = false;
    m_keepOpen = true;
    ApplySetupOptions();
    m_navigator->setVisible(false);
    // These five headers are drawn dim, and eventFilter swallows mouse presses on them. Page Up,
    // Page Down and moveFocus still open the pages behind them.
    m_disabledHeaders = {1, 4, 6, 7, 8};
    for (int i : m_disabledHeaders)
        m_tabs->tabBar()->setTabTextColor(i, palette().color(QPalette::Disabled, QPalette::WindowText));
    // For this client type three date boxes are hidden together with their captions. They are
    // still filled by DisplayProfile and read by collectEntries, so the stored dates go back
    // unchanged on a save.
    if (gPayrollSetup->ClientType().trimmed() == u"8") {
        for (int i : {15, 16, 17}) {
            m_dtp.value(i)->setVisible(false);
            m_captions.value(1000 + i)->setVisible(false);
        }
    }

    // The caller leaves its request in the form's properties. Mode "0" shows the employee in
    // ModeKey, and mode "1" takes ModeKey as a department and starts with the first of its
    // employees. With anything else, or an empty key, no employee is chosen and the window opens
    // blank.
    const QString viewMode = properties().text(QStringLiteral("ViewMode"));
    const QString modeKey = properties().text(QStringLiteral("ModeKey"));
    QString shown;
    try {
        if (viewMode == u"0") {
            shown = modeKey;
        } else if (viewMode == u"1" && !modeKey.isEmpty()) {
            m_count = LoadEmployeesByDepartment(modeKey, m_empList, m_txtPointer);
            // An empty department ends the load here: m_keepOpen goes false and the form hides
            // with m_ready still false, so no page or navigator handler acts on it.
            if (m_count < 1) {
                m_keepOpen = false;
                ui::ShowMessage(QStringLiteral("There are no registered employees for this department."), ui::vbOKOnly,
                                kTitle);
                hideForm();
                return;
            }
            m_navigator->setVisible(m_count >= 2);
            m_position = 0;
            shown = m_empList.value(0);
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // SetEditState(0) displays whatever m_remembered holds, so the number must be stored before
    // that call.
    m_remembered = shown;
    m_ready = true;
    SetEditState(0);
    // With no employee chosen, the display step may still have written texts such as the position
    // or "NA" for the ages. They are cleared with m_displaying set, so that clearing the date
    // boxes does not count as an edit.
    if (shown.isEmpty()) {
        const QScopedValueRollback displaying(m_displaying, true);
        ClearEmployeeFields();
    }
}

void frmEmployeeFile::ApplySetupOptions()
{
    // Adding employees needs the setup option itself. Changing the basic rates is also open to a
    // user with report group O; for anyone else the four boxes are read-only and their "=" buttons
    // are disabled.
    const bool addAllowed = gPayrollSetup->PayrollAddEmp() == u"1";
    const bool rates = addAllowed || gHasReportGroupO;
    for (int i : {32, 33, 34, 35}) {
        m_txt.value(i)->setReadOnly(!rates);
        m_compute.value(i)->setEnabled(rates);
    }
    m_cmdAddCancel->setEnabled(addAllowed);
    if (!rates)
        m_saveFrame->setVisible(false);
    m_txt.value(0)->setReadOnly(true);
    const bool machine = gPayrollSetup->ViewMachineNumber() == u"1";
    m_txt.value(91)->setVisible(machine);
    m_machineCaption->setVisible(machine);
}

// State 0 reloads the employee in m_remembered and so drops whatever is in the boxes; callers ask
// the user first when something may be lost. State 1 empties the boxes for a new employee, and
// state 2 keeps them and opens the save. Any other value returns without a change.
void frmEmployeeFile::SetEditState(int state)
{
    switch (state) {
    case 0:
        DisplayProfile(m_remembered);
        m_editState = QStringLiteral("0");
        m_cmdAddCancel->setText(kAddCaption);
        m_cmdSaveAll->setEnabled(false);
        m_tabs->setCurrentIndex(0);
        m_rateTabs->setCurrentIndex(0);
        m_rateTabs->setTabVisible(1, gPayrollSetup->ViewLecRate() == u"1");
        m_rateTabs->setTabVisible(2, gPayrollSetup->ViewLabRate() == u"1");
        m_txt.value(0)->setReadOnly(true);
        break;
    case 1:
        // Keeps the number on view before the boxes are emptied, so that Cancel, which goes back
        // to state 0, finds the same employee again.
        m_remembered = m_txt.value(0)->text();
        m_editState = QStringLiteral("1");
        m_tabs->setCurrentIndex(0);
        m_cmdAddCancel->setText(QStringLiteral("Cancel"));
        if (gPayrollSetup->PayrollAddEmp() == u"1")
            m_cmdSaveAll->setEnabled(true);
        {
            const QScopedValueRollback displaying(m_displaying, true);
            ClearEmployeeFields();
        }
        // Just the setting "0" lets the user type the employee number. With any other value the
        // box is locked.
        m_txt.value(0)->setReadOnly(gPayrollSetup->AutoNumber().trimmed() != u"0");
        break;
    case 2:
        m_editState = QStringLiteral("2");
        m_cmdAddCancel->setText(QStringLiteral("Cancel"));
        if (gHasReportGroupO || gPayrollSetup->PayrollAddEmp() == u"1")
            m_cmdSaveAll->setEnabled(true);
        break;
    default:
        return;
    }
    for (QPushButton *b : m_cmdFile)
        b->setEnabled(false);
    // The one sub-file with an action: the service record of a saved employee on view. The menu
    // and the toolbar do not offer it, so after the save's "Please enter additional details on the
    // Service Record" this button is the way back to it.
    m_cmdFile[0]->setEnabled(state == 0 && !m_record.EmpNum().isEmpty());
}

// Empties the boxes together with what is remembered about them. The callers hold m_displaying
// set, because clearing a date box fires its change handler.
void frmEmployeeFile::ClearEmployeeFields()
{
    for (QLineEdit *e : std::as_const(m_txt))
        e->clear();
    for (QLineEdit *e : std::as_const(m_desc))
        e->clear();
    for (ui::DateBox *d : std::as_const(m_dtp))
        d->clear();
    for (QLineEdit *e : m_age)
        e->clear();
    m_txtPointer->clear();
    for (QCheckBox *c : m_chk)
        if (c)
            c->setChecked(false);
    for (QStandardItemModel *model : std::as_const(m_gridModels)) {
        model->clear();
    }
    m_imgPhoto->clear();
    // Without these values FormatNumerics and collectEntries would compare new entries with the
    // previous employee's figures, and could save that employee's stored rate for a box that
    // happens to read the same.
    m_shownRate.clear();
    m_storedRate.clear();
    m_loadedNext.clear();
    m_loadedPrev.clear();
    m_photoBytes.clear();
    m_photoFor.clear();
    m_pendingRows.clear();
}

// Leaves by way of the host after at most one question. ModeKey is emptied first, so that a later
// load does not pick up the same employee or department again.
void frmEmployeeFile::ConfirmExit()
{
    if (m_editState != u"0"
        && ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to exit?"), ui::vbYesNo, kTitle)
               != ui::vbYes)
        return;
    // Unloading calls queryUnload, which would put the same question a second time. The flag
    // answers it and is put back when this call returns, also when the unload is refused.
    const QScopedValueRollback exitConfirmedGuard(m_exitConfirmed, true);
    properties().set(QStringLiteral("ModeKey"), QString());
    if (host())
        host()->unload(formName(), ui::UnloadMode::ControlBox);
}

// Serves the closings that do not come through ConfirmExit. Returning false keeps the window open.
// ModeKey is emptied for the window's own close control alone; with other unload modes it stays as
// it was set.
bool frmEmployeeFile::queryUnload(ui::UnloadMode mode)
{
    if (m_exitConfirmed || m_editState == u"0")
        return true;
    if (ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to exit?"), ui::vbYesNo, kTitle)
        != ui::vbYes)
        return false;
    if (mode == ui::UnloadMode::ControlBox)
        properties().set(QStringLiteral("ModeKey"), QString());
    return true;
}

void frmEmployeeFile::formUnload()
{
    m_editState = QStringLiteral("0");
}

// True when there is nothing to lose or the user gives the changes up. The question does not
// appear while a file is merely viewed.
bool frmEmployeeFile::askIgnoreChanges()
{
    return m_editState == u"0"
           || ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to ignore the changes?"), ui::vbYesNo,
                              kTitle)
                  == ui::vbYes;
}

void frmEmployeeFile::cmdPosition_Click(int index)
{
    if (!m_ready)
        return;
    if (!askIgnoreChanges())
        return;
    // Cleared while the messages below are open, so that a second press on the navigator returns
    // at the top instead of moving twice.
    m_ready = false;
    if (index == 0) {
        // The position stays between 0 and m_count - 1. At either end a message appears and the
        // same employee is displayed again, which also discards the changes the user has just
        // agreed to ignore.
        if (m_position < m_count - 1)
            ++m_position;
        else
            ui::ShowMessage(QStringLiteral("LAST Employee of this Department."), ui::vbInformation, kTitle);
    } else {
        if (m_position > 0)
            --m_position;
        else
            ui::ShowMessage(QStringLiteral("FIRST Employee of this Department."), ui::vbInformation, kTitle);
    }
    m_remembered = m_empList.value(m_position);
    m_ready = true;
    SetEditState(0);
}

void frmEmployeeFile::cmdDepartment_Click(int index)
{
    const QString key = index == 0 ? QStringLiteral("keyEmployeesIndividual") : QStringLiteral("keyEmployeesDepartment");
    // Tested before hiding, because otherwise the window would vanish with no command to take its
    // place.
    if (!ui::hasMenuCommandRunner())
        return;
    hideForm();
    ui::runMenuCommand(key);
}

void frmEmployeeFile::cmdProvAddress_Click()
{
    // The address window gets the employee number through its properties, which must be set before
    // it is shown. A new employee has no stored record yet, so the request is refused until the
    // save.
    if (!savedEmployee()) {
        ui::ShowMessage(QStringLiteral("Please save the employee file first."), ui::vbOKOnly, kTitle);
        return;
    }
    if (!host() || !host()->isRegistered(QStringLiteral("frmProvAddress")))
        return;
    host()->properties(QStringLiteral("frmProvAddress")).set(QStringLiteral("EmpNum"), m_txt.value(0)->text());
    host()->showModal(QStringLiteral("frmProvAddress"));
}

// A row version above 0 shows that m_record was read from a stored employee. The list pages depend
// on this: true sends a row straight to the database, false keeps it in m_pendingRows.
bool frmEmployeeFile::savedEmployee() const
{
    return m_editState != u"1" && m_record.RowVersion() > 0;
}

// ---- pages and keys ----

void frmEmployeeFile::selectTab(int index)
{
    if (index >= 0 && index < m_tabs->count())
        m_tabs->setCurrentIndex(index);
}

void frmEmployeeFile::tabSelected(int index)
{
    if (!m_ready)
        return;
    // The field pages get Save and the focus on their first box, and the photo page gets Save
    // without a focus. The list pages hide Save, because each has buttons of its own.
    if (index <= 4) {
        if (QWidget *field = m_txt.value(kTabFocus[index]))
            field->setFocus();
        m_saveFrame->setVisible(true);
    } else if (index == 9) {
        m_saveFrame->setVisible(true);
    } else {
        m_saveFrame->setVisible(false);
        if (index == 5) {
            QTableView *grid = m_grids.value(5);
            // A list without rows is disabled and shows just its message, so the focus moves to it
            // only when there is a row to stand on.
            if (grid->isEnabled() && grid->model() && grid->model()->rowCount() > 0)
                grid->setFocus();
            m_detailButtons.value(5).at(1)->setEnabled(false);
            m_detailButtons.value(5).at(2)->setEnabled(false);
        }
    }
}

void frmEmployeeFile::moveFocus(QWidget *from, bool forward)
{
    // Walks the focus order from the current box until it finds one that can be entered, passing
    // over the end to the start. A widget that is not in the list leaves the focus where it is.
    int at = m_focusOrder.indexOf(from);
    if (at < 0)
        return;
    const int n = static_cast<int>(m_focusOrder.size());
    for (int step = 1; step < n; ++step) {
        // In C++ the remainder of a negative number is negative, so n is added before the second
        // remainder. With ten boxes, one step back from box 0 gives (-1 + 10) % 10 = 9.
        QWidget *next = m_focusOrder.at(((at + (forward ? step : -step)) % n + n) % n);
        // isHidden is true for a box hidden on purpose. Testing isVisible instead would reject the
        // boxes of each page not on top, and the focus could not pass from one page to the next.
        if (!next->isEnabled() || next->isHidden())
            continue;
        // Hiding a rate page hides its tab and does not mark the single boxes as hidden, so the
        // lecture and laboratory boxes need this test of their own.
        const int rateIndex = m_indexOf.value(next, -1);
        if ((rateIndex >= 75 && rateIndex <= 78 && !m_rateTabs->isTabVisible(1))
            || (rateIndex >= 79 && rateIndex <= 82 && !m_rateTabs->isTabVisible(2)))
            continue;
        ui::pumpWindowEvents();
        const int page = m_pageOf.value(next, -1);
        // The page has to be opened before its box can take the focus. Opening it runs
        // tabSelected, which puts the focus in the page's first field, and that is why the
        // setFocus for the box found comes last.
        if (page >= 0 && page != m_tabs->currentIndex())
            selectTab(page);
        if (rateIndex >= 32 && rateIndex <= 35)
            m_rateTabs->setCurrentIndex(0);
        else if (rateIndex >= 75 && rateIndex <= 78)
            m_rateTabs->setCurrentIndex(1);
        else if (rateIndex >= 79 && rateIndex <= 82)
            m_rateTabs->setCurrentIndex(2);
        // The focus order holds just the widget, so the field table is searched for its group to
        // learn which date page to bring forward. Dates outside the two groups need no sub-page.
        if (auto *date = qobject_cast<ui::DateBox *>(next)) {
            for (const Field &f : kFields)
                if (f.control == 'D' && m_dtp.value(f.index) == date && (f.page == kDates1 || f.page == kDates2))
                    m_dateTabs->setCurrentIndex(f.page == kDates1 ? 0 : 1);
        }
        next->setFocus();
        return;
    }
}

bool frmEmployeeFile::eventFilter(QObject *watched, QEvent *event)
{
    // A press outside the tabs gives -1, which is not in the set, so it goes through. Returning
    // true for a dim header keeps Qt from selecting its page.
    if (watched == m_tabs->tabBar() && (event->type() == QEvent::MouseButtonPress
                                         || event->type() == QEvent::MouseButtonRelease)) {
        const int at = m_tabs->tabBar()->tabAt(static_cast<QMouseEvent *>(event)->position().toPoint());
        return m_disabledHeaders.contains(at);
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys typed in a date arrive at the editor inside the date box, while the focus order holds
    // the box itself. The parent is therefore taken as the field. A date has no entry in
    // m_indexOf, so its index stays -1.
    QWidget *field = widget;
    if (widget && qobject_cast<ui::DateBox *>(widget->parentWidget()))
        field = widget->parentWidget();
    const int index = m_indexOf.value(widget, -1);
    const bool isField = index >= 0 || qobject_cast<ui::DateBox *>(field);
    switch (key->key()) {
    case Qt::Key_Escape:
        ConfirmExit();
        return true;
    case Qt::Key_PageDown:
        if (m_tabs->currentIndex() < m_tabs->count() - 1)
            selectTab(m_tabs->currentIndex() + 1);
        return true;
    case Qt::Key_PageUp:
        if (m_tabs->currentIndex() > 0)
            selectTab(m_tabs->currentIndex() - 1);
        return true;
    case Qt::Key_F2:
        if (!m_saveFrame->isHidden())
            cmdSaveAll_Click();
        return true;
    case Qt::Key_F5:
        if (m_cmdAddCancel->isEnabled())
            cmdAddCancel_Click();
        return true;
    case Qt::Key_F9:
        cmdDepartment_Click(0);
        return true;
    case Qt::Key_F10:
        cmdDepartment_Click(1);
        return true;
    case Qt::Key_F3:
        // Opens the list of the fields that have one. In any other field F3 is taken in without
        // effect, and outside the fields it passes on.
        if (index >= 0 && kF3Fields.contains(index))
            m_showList.value(index)->click();
        return isField;
    case Qt::Key_Up:
        if (!isField)
            return false;
        // Up does not leave the employee number or the last name, the first two boxes of the
        // order, so it does not wrap round to the last page.
        if (index != 0 && index != 1)
            moveFocus(field, false);
        return true;
    case Qt::Key_Down:
        if (!isField)
            return false;
        moveFocus(field, true);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!isField)
            return false;
        // For department, position and section, Enter on an empty box offers the list before
        // moving on. codeLookup gives the focus back to the box, from which the step to the next
        // one is then made.
        if ((index == 24 || index == 25 || index == 74) && m_txt.value(index)->text().isEmpty())
            codeLookup(index);
        if (index == 87) {
            lookup::LookupMember &leave = member("objLeaveCode");
            const QString text = m_txt.value(87)->text();
            if (text.isEmpty()) {
                codeLookup(87);
            } else if (leave.ShowList(text, true)) {
                // The picked code replaces what was typed. When ShowList returns false, the
                // description becomes "UNKNOWN", and the handler in addDetailChecks then disables
                // the half-day and pay boxes.
                m_txt.value(87)->setText(leave.Code());
                m_desc.value(87)->setText(leave.GetItem(leave.Code()));
            } else {
                m_desc.value(87)->setText(QStringLiteral("UNKNOWN"));
            }
        }
        {
            // These are the last entry boxes of the four list pages: 64 for dependents, 88 for
            // leaves, 66 for skills, 67 for offenses. Enter there goes to the page's Save when it
            // is enabled, and otherwise on to the next field.
            const int page = index == 64 ? 5 : index == 66 ? 7 : index == 67 ? 8 : index == 88 ? 6 : -1;
            if (page >= 0 && m_detailButtons.value(page).at(1)->isEnabled()) {
                m_detailButtons.value(page).at(1)->setFocus();
                return true;
            }
        }
        moveFocus(field, true);
        return true;
    default:
        return false;
    }
}

// ---- the display ----

void frmEmployeeFile::DisplayProfile(const QString &empNum, bool keepNumber)
{
    // Loads an employee into m_record and from there into the boxes, the descriptions, the photo
    // and the lists. With keepNumber the employee number box is left alone, which linkPick uses to
    // copy a linked person's data into a new file.
    ui::pumpWindowEvents();
    const QScopedValueRollback displaying(m_displaying, true);
    m_serviceFieldChanged = false;
    // When the record cannot be read the method stops before any box is changed, so the boxes
    // still show what they did.
    try {
        m_record.GetEmployeeProfile(empNum);
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    try {
        // The descriptions have a try block of their own. A failing look-up ends the rest of them,
        // but the fields below are filled all the same.
        for (int index : kDescriptionOrder) {
            for (const Field &f : kFields) {
                if (f.control == 'T' && f.index == index) {
                    m_desc.value(index)->setText(
                        member(f.lookup).GetItem(m_record.propertyText(QString::fromLatin1(f.property))));
                    break;
                }
            }
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    m_shownRate.clear();
    m_storedRate.clear();
    for (const Field &f : kFields) {
        // Entry boxes of the list pages have no property and are cleared further down instead.
        if (!*f.property || (keepNumber && f.control == 'T' && f.index == 0))
            continue;
        const QString value = m_record.propertyText(QString::fromLatin1(f.property));
        if (f.control == 'D') {
            m_dtp.value(f.index)->setText(value);
            continue;
        }
        QLineEdit *box = m_txt.value(f.index);
        switch (f.format) {
        // Both the text shown and the value stored are kept. A stored 123.4567 appears as 123.46;
        // as long as the box still reads 123.46, collectEntries sends back 123.4567 and no
        // decimals are lost by opening and saving the file.
        case Format::Rate: {
            const QString shown = core::FormatAmount(value, 2);
            box->setText(shown);
            m_shownRate.insert(f.index, shown);
            m_storedRate.insert(f.index, value);
            break;
        }
        case Format::Rate00:
            // An empty next or previous rate stays empty here and is not turned into a figure.
            box->setText(value.isEmpty() ? QString() : core::FormatAmount(value, 1));
            m_shownRate.insert(f.index, box->text());
            m_storedRate.insert(f.index, value);
            break;
        default:
            box->setText(value);
        }
    }
    // What the display put into the next and previous rate boxes. pickSalary compares against
    // these to recognise that the displayed rate is being picked back.
    m_loadedNext = m_txt.value(72)->text();
    m_loadedPrev = m_txt.value(73)->text();
    m_chk[1]->setChecked(m_record.Masteral());
    m_chk[1]->setEnabled(core::isValidDateText(m_dtp.value(8)->text()));

    // The photo and the unsaved list rows belong to the employee shown before and must not reach
    // this one's save.
    m_imgPhoto->clear();
    m_photoBytes.clear();
    m_photoFor.clear();
    m_pendingRows.clear();
    try {
        QImage photo;
        if (m_record.GetPhoto(empNum, QStringLiteral("0"), photo))
            showPhoto(photo);
        // Reads the employee number from box 0, so it has to follow the filling of the fields.
        fillDetails();
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    ClearDependentEntry();
    ClearSkillEntry();
    ClearOffenseEntry();
    ClearLeaveEntry();
    showAge(m_dtp.value(0)->text(), m_age[0], m_age[1], m_age[2]);
    m_txtPointer->setText(QStringLiteral("%1 of %2").arg(m_position + 1).arg(m_count));
    m_ready = true;
}

void frmEmployeeFile::showPhoto(const QImage &image)
{
    m_imgPhoto->setPixmap(QPixmap::fromImage(image));
}

void frmEmployeeFile::showAge(const QString &dateText, QLineEdit *years, QLineEdit *months, QLineEdit *days)
{
    // A date may change while the window is still being built and the age boxes do not exist yet;
    // then there is nothing to write.
    if (!years || !months || !days)
        return;
    // A missing or half-typed date gives "NA" in all three boxes, so no age from an earlier date
    // is left standing.
    if (!core::isValidDateText(dateText)) {
        years->setText(QStringLiteral("NA"));
        months->setText(QStringLiteral("NA"));
        days->setText(QStringLiteral("NA"));
        return;
    }
    core::clsAge age;
    QString birth = dateText;
    QString today;
    age.ComputeAge(birth, today);
    years->setText(QString::number(age.Years()));
    months->setText(QString::number(age.Months()));
    days->setText(QString::number(age.Days()));
}

// ---- field entry ----

void frmEmployeeFile::textEdited(int index)
{
    QLineEdit *box = m_txt.value(index);
    const QString text = box->text();
    // Names are kept in capitals, and an apostrophe becomes a backquote: "O'Neil" turns into
    // "O`NEIL" while it is typed.
    QString filtered = text.toUpper();
    filtered.replace(u'\'', u'`');
    // Keeps ASCII digits and the first point: "1.2.3" becomes "1.23", and an edited "12,500.00"
    // loses its comma. The test below 128 is needed because isDigit also accepts the digits of
    // other scripts.
    if (kRateFields.contains(index)) {
        QString digits;
        bool point = false;
        for (QChar c : std::as_const(filtered)) {
            if (c.isDigit() && c.unicode() < 128) {
                digits += c;
            } else if (c == u'.' && !point) {
                digits += c;
                point = true;
            }
        }
        filtered = digits;
    }
    if (filtered != text) {
        // Moves the cursor back by the number of characters dropped: with "12a" and the cursor at
        // 3, one is dropped and it goes to 2. The clamp below keeps it inside the text when the
        // cursor stood before the dropped ones.
        const int at = box->cursorPosition() - static_cast<int>(text.size() - filtered.size());
        box->setText(filtered);
        // setText clears the modified flag; the text is still the user's edit (leaving the middle
        // name derives the initial only from a modified box).
        box->setModified(true);
        box->setCursorPosition(std::clamp(at, 0, static_cast<int>(filtered.size())));
    }
    markChanged(index);
}

void frmEmployeeFile::markChanged(int index)
{
    // Filling the boxes is no edit. Without this test, showing an employee would at once put the
    // file into editing.
    if (m_displaying)
        return;
    // Set apart from the edit state, as the save asks about the service record only when one of
    // these fields changed or an employee was added.
    if (kServiceFields.contains(index))
        m_serviceFieldChanged = true;
    // The index tells the page: the dependent boxes belong to page 5, 65 and 67 to page 8, 66 to
    // page 7, and what remains, 87 and 88, to page 6.
    if (kDetailEntry.contains(index)) {
        enableDetailSave(kDependentEntry.contains(index) ? 5 : (index == 65 || index == 67) ? 8 : index == 66 ? 7 : 6);
        return;
    }
    // Only a viewed file moves to editing. One being added stays in state "1", which the save
    // relies on to tell a new employee from a changed one.
    if (m_editState == u"0")
        SetEditState(2);
}

void frmEmployeeFile::codeLookup(int index)
{
    // Finds the list that belongs to the box, then takes code and description from one pick. If
    // the list is closed without a pick, the box keeps its text. The focus goes back to the box in
    // both cases.
    const Field *field = nullptr;
    for (const Field &f : kFields)
        if (f.control == 'T' && f.index == index)
            field = &f;
    if (!field || !*field->lookup)
        return;
    lookup::LookupMember &list = member(field->lookup);
    bool fullRights = gHasASRights;
    if (list.ShowList(QString(), true, fullRights)) {
        m_txt.value(index)->setText(list.Code());
        if (QLineEdit *description = m_desc.value(index))
            description->setText(list.GetItem(list.Code()));
        markChanged(index);
    }
    m_txt.value(index)->setFocus();
}

void frmEmployeeFile::salaryPick(bool nextRateOnly)
{
    const QString picker = QStringLiteral("frmSalaryTable");
    if (!host() || !host()->isRegistered(picker))
        return;
    // A picker still open from before is unloaded so that it starts afresh with the properties set
    // below. If it refuses to unload, the pick is given up.
    if (host()->isLoaded(picker) && !host()->unload(picker))
        return;
    ui::FormProperties &p = host()->properties(picker);
    // Emptied before the window is shown: a picker closed without a choice then leaves an empty
    // value, not the one of an earlier pick.
    p.set(QStringLiteral("Value"), QString());
    p.set(QStringLiteral("Mode"), 1);
    host()->showModal(picker);
    const QString value = p.text(QStringLiteral("Value"));
    if (value.isEmpty()) {
        m_txt.value(nextRateOnly ? 72 : 35)->setFocus();
        return;
    }
    // The button of Next Rate takes the value as picked into that box and leaves the present
    // rates, the grade and the step alone.
    if (nextRateOnly) {
        m_txt.value(72)->setText(value);
        markChanged(72);
        m_txt.value(72)->setFocus();
        return;
    }
    // Gets the employment mode, because mode "P" takes half of the table's value, and the next and
    // previous rates both as they stand and as they were displayed.
    const employeerates::SalaryPick pick =
        employeerates::pickSalary(value, m_txt.value(28)->text(), m_txt.value(72)->text(), m_txt.value(73)->text(),
                                  m_loadedNext, m_loadedPrev);
    // The three smaller rates are worked out from the new monthly rate, mode 1, so the four boxes
    // agree again.
    m_txt.value(35)->setText(pick.monthly);
    m_txt.value(34)->setText(ComputeDaily(pick.monthly, 1));
    m_txt.value(33)->setText(ComputeHour(pick.monthly, 1));
    m_txt.value(32)->setText(ComputeMinute(pick.monthly, 1));
    m_txt.value(52)->setText(p.text(QStringLiteral("Grade")));
    m_txt.value(51)->setText(p.text(QStringLiteral("Step")));
    m_dtp.value(3)->setText(p.text(QStringLiteral("SalStepDate")));
    m_txt.value(73)->setText(pick.prevRate);
    m_txt.value(72)->setText(pick.nextRate);
    // The boxes above were filled with setText, which does not report an edit. Reporting field 35
    // marks the file and also the service record, which follows the monthly rate.
    markChanged(35);
    m_txt.value(35)->setFocus();
}

void frmEmployeeFile::linkPick()
{
    lookup::LookupMember &employees = member("objEmployee");
    QString userCode = gUserCode;
    QString company = gCompanyCode;
    if (employees.ShowList(QString(), true, QString(), 0, userCode, true, company)) {
        try {
            // The link number is read from the picked employee's code and names. For an existing
            // employee just the link box takes it; a new one also takes over the linked person's
            // data.
            const QString link = m_record.GetFirstLinkNum(employees.Code(), employees.Name(), employees.Firstname(),
                                                          employees.Middlename());
            if (m_editState == u"1") {
                // A new employee takes the linked person's data; the number typed stays.
                clsEmployeeProfile keep = m_record;
                DisplayProfile(link.trimmed(), true);
                // DisplayProfile has just loaded the linked person into m_record. The new
                // employee's record is put back, because savedEmployee and collectEntries read the
                // row version from it and would otherwise take the new file for the linked
                // person's.
                m_record = keep;
                // Set after the display, which has filled this box with the link number of the
                // linked person's own record.
                m_txt.value(83)->setText(link);
            } else {
                m_txt.value(83)->setText(link);
            }
            markChanged(83);
        } catch (const std::exception &error) {
            ShowCallError(error);
        }
    }
    m_txt.value(83)->setFocus();
}

void frmEmployeeFile::takeMiddleInitial()
{
    // A displayed middle name is not marked as modified, so a stored initial that differs from its
    // first letter survives. After an edit, "SANTOS" gives "S" and an emptied name empties the
    // initial.
    if (m_txt.value(3)->isReadOnly() || !m_txt.value(3)->isModified())
        return;
    const QString mi = m_txt.value(3)->text().left(1).toUpper();
    if (m_txt.value(84)->text() != mi)
        m_txt.value(84)->setText(mi);
}

void frmEmployeeFile::fieldLeft(int index)
{
    if (m_displaying)
        return;
    if (index == 3)
        takeMiddleInitial();
    // Looks the description up again from the code now in the box, so a typed code shows its
    // meaning. The leave code, 87, is left out, as its description is set by Enter, by its list or
    // by a click on a row.
    if (QLineEdit *description = m_desc.value(index); description && index != 87) {
        for (const Field &f : kFields) {
            if (f.control == 'T' && f.index == index) {
                try {
                    description->setText(member(f.lookup).GetItem(m_txt.value(index)->text()));
                } catch (const std::exception &error) {
                    ShowCallError(error);
                }
                break;
            }
        }
    }
    // Tested just for a new employee whose number is typed. The focus goes back through a queued
    // call, once the change of focus now under way is over; set from inside the leaving, it would
    // compete with the box that is just receiving it.
    if (index == 0 && m_editState == u"1" && !m_txt.value(0)->isReadOnly()) {
        if (!checkEmployeeNumber())
            QMetaObject::invokeMethod(m_txt.value(0), qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    }
    if (index == 91) {
        if (!checkMachineNumber())
            QMetaObject::invokeMethod(m_txt.value(91), qOverload<>(&QWidget::setFocus), Qt::QueuedConnection);
    }
    FormatNumerics();
}

bool frmEmployeeFile::checkEmployeeNumber()
{
    // Reads into a record of its own, so m_record is not disturbed. An empty number passes because
    // CheckRequiredFields reports it. When the look-up fails, the error is shown and the number
    // passes too, as the save has its own outcome for a number in use.
    const QString number = m_txt.value(0)->text();
    if (number.trimmed().isEmpty())
        return true;
    try {
        clsEmployeeProfile probe;
        if (probe.GetEmployeeProfile(number)) {
            ui::ShowMessage(QStringLiteral("Employee Number is already in use.\nPlease use another number."),
                            ui::vbCritical, QStringLiteral("Warning!"));
            return false;
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    return true;
}

bool frmEmployeeFile::checkMachineNumber()
{
    // The owner found may be this very employee, so his own number does not count as a clash. An
    // empty machine number passes, and so does a failed look-up once its error has been shown.
    const QString machine = m_txt.value(91)->text();
    if (machine.isEmpty())
        return true;
    try {
        const db::Rowset r = db::calls().call(QStringLiteral("employee.byMachineNum"), {machine});
        if (!r.isEmpty() && r.text(0, 0) != m_txt.value(0)->text()) {
            ui::ShowMessage(QStringLiteral("Machine Number is already used by Employee Number: ") + r.text(0, 0));
            return false;
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    return true;
}

// ---- rates ----

namespace {

// Read from the company setup at each call, so a conversion uses the days and hours in force at
// that moment. An empty result means that the profile has no usable figures, and the callers then
// show basisMessage.
std::optional<employeerates::Basis> basisOf(const QString &reportGroup)
{
    const clsCompanySetup &c = *gCompanySetup;
    return employeerates::basisFor(reportGroup, c.YearDays, c.DayHours, c.YearDays2, c.DayHours2);
}

// The basis the service record's monthly rate is worked out on: the report group's, with the
// employee's own year days where the record has them (1 and 1 when the group gives none).
employeerates::Basis serviceBasis(const QString &reportGroup, int employeeYearDays)
{
    employeerates::Basis b = basisOf(reportGroup).value_or(
        employeerates::Basis{core::Decimal::fromInt(1), core::Decimal::fromInt(1)});
    // Only the year days are replaced; the day hours stay the group's. With 261 days for the group
    // and 313 on the record, 313 is used.
    if (employeeYearDays > 0)
        b.yearDays = core::Decimal::fromInt(employeeYearDays);
    return b;
}

} // namespace

static QString convertWith(frmEmployeeFile *form, int target, const QString &amount, int mode)
{
    // The group comes from the box and not from the record, so a group just changed counts before
    // it is saved.
    const auto basis = basisOf(form->txtFileValue(29)->text());
    if (!basis) {
        ui::ShowMessage(employeerates::basisMessage(), ui::vbOKOnly, QStringLiteral("Employee Profile"));
        return QString();
    }
    return employeerates::convert(target, amount, mode, *basis);
}

// This and the next three differ only in the kind they ask for. The mode tells what the amount is:
// 1 monthly, 2 daily, 3 hourly, 4 minutely. Each fetches the basis anew, and each would show the
// message if there were none.
QString frmEmployeeFile::ComputeMonthly(const QString &amount, int mode)
{
    return convertWith(this, employeerates::Monthly, amount, mode);
}

QString frmEmployeeFile::ComputeDaily(const QString &amount, int mode)
{
    return convertWith(this, employeerates::Daily, amount, mode);
}

QString frmEmployeeFile::ComputeHour(const QString &amount, int mode)
{
    return convertWith(this, employeerates::Hourly, amount, mode);
}

QString frmEmployeeFile::ComputeMinute(const QString &amount, int mode)
{
    return convertWith(this, employeerates::Minutely, amount, mode);
}

void frmEmployeeFile::computeClicked(int index)
{
    if (index >= 32 && index <= 35) {
        // Tested once up front. Otherwise the four conversions below would each show the same
        // message and then blank their box.
        if (!basisOf(m_txt.value(29)->text())) {
            ui::ShowMessage(employeerates::basisMessage(), ui::vbOKOnly, kTitle);
            return;
        }
        // Turns the box index into the conversion mode: 35 gives 1 (monthly), 34 gives 2, 33 gives
        // 3 and 32 gives 4.
        const int mode = 36 - index;
        // The source is one of the four boxes written below, so its own text is rewritten when its
        // turn comes, and the conversions after that read the rewritten text.
        QLineEdit *source = m_txt.value(index);
        m_txt.value(35)->setText(ComputeMonthly(source->text(), mode));
        m_txt.value(34)->setText(ComputeDaily(source->text(), mode));
        m_txt.value(33)->setText(ComputeHour(source->text(), mode));
        m_txt.value(32)->setText(ComputeMinute(source->text(), mode));
        markChanged(index);
    }
    FormatNumerics();
}

// Brings the basic, next and previous rates into the display form whenever a box is left. It
// writes only where the text differs, so a box that is already in order is not touched.
void frmEmployeeFile::FormatNumerics()
{
    // A box still showing what the display wrote keeps it (and saves its stored value).
    for (int i : {35, 34, 32, 33, 73, 72}) {
        QLineEdit *box = m_txt.value(i);
        if (m_shownRate.contains(i) && box->text() == m_shownRate.value(i))
            continue;
        // Text that is not a figure stays as typed, for the save to refuse with the box named
        // (formatted it would read as the number it starts with: "12abc" as 12.00).
        if (!box->text().trimmed().isEmpty() && !core::isNumeric(box->text()))
            continue;
        const QString formatted = core::FormatAmount(box->text(), 2);
        if (box->text() != formatted)
            box->setText(formatted);
    }
}

// Puts the masteral share on or takes it off, then derives the other rates from the new monthly
// one. With a share of 0.05, 20,000.00 becomes 20,000.00 + 1,000.00 = 21,000.00, and taking it off
// gives 21,000.00 / 1.05 = 20,000.00. The next rate follows the monthly rate. Marking the file as
// changed is left to the caller.
void frmEmployeeFile::ComputeMasteral(int state)
{
    if (state != 0 && state != 1)
        return;
    const auto basis = basisOf(m_txt.value(29)->text());
    if (!basis) {
        ui::ShowMessage(employeerates::basisMessage(), ui::vbOKOnly, kTitle);
        return;
    }
    const core::Decimal rate = gCompanySetup->MasteralRate;
    const QString monthly = state == 1 ? employeerates::addMasteral(m_txt.value(35)->text(), rate)
                                       : employeerates::removeMasteral(m_txt.value(35)->text(), rate);
    m_txt.value(35)->setText(monthly);
    m_txt.value(72)->setText(monthly);
    m_txt.value(34)->setText(employeerates::convert(employeerates::Daily, monthly, 1, *basis));
    m_txt.value(33)->setText(employeerates::convert(employeerates::Hourly, monthly, 1, *basis));
    m_txt.value(32)->setText(employeerates::convert(employeerates::Minutely, monthly, 1, *basis));
}

// ---- required fields, input and the save ----

bool frmEmployeeFile::CheckRequiredFields()
{
    // Checked in this order, and the first empty one ends the check with its message. The index -1
    // stands for the birth date, which is a date box and not a text box.
    static const QList<QPair<int, const char *>> required{
        {0, "Employee # is empty. Please check"},
        {1, "Lastname is empty. Please check"},
        {2, "Firstname is empty. Please check"},
        {3, "Middlename is empty. Please check"},
        {-1, "Birthdate is empty. Please check"},
        {8, "Civil Status is empty. Please check"},
        {9, "Gender is empty. Please check"},
        {24, "Department is empty. Please check"},
        {25, "Position is empty. Please check"},
        {26, "Employement Type is empty. Please check"},
        {27, "Employee Status is empty. Please check"},
        {28, "Employement Mode is empty. Please check"},
        {29, "Report Group is empty. Please check"},
        {50, "Nature is empty. Please check"},
        {38, "Salary Scheme is empty. Please check"},
        {35, "Monthrate is empty. Please check"},
        {39, "Tax Code is empty. Please check"},
    };
    for (const auto &[index, message] : required) {
        // Blanks alone count as empty, so a box with a space in it does not get past.
        const bool empty = index < 0 ? m_dtp.value(0)->isEmpty() : m_txt.value(index)->text().trimmed().isEmpty();
        if (empty) {
            ui::ShowMessage(QString::fromLatin1(message), ui::vbOKOnly, kTitle);
            return false;
        }
    }
    return true;
}

bool frmEmployeeFile::validateInput()
{
    // A refusal brings the box it names forward on its page, its figure selected for the correction.
    const auto refuse = [](QWidget *box, const QString &message) {
        ui::ShowMessage(message, ui::vbOKOnly, kTitle);
        ui::focusBoxAtFault(box);
        return false;
    };
    for (const Field &f : kFields) {
        // Boxes without a property belong to the list pages and are checked when their own row is
        // saved.
        if (!*f.property)
            continue;
        if (f.control == 'D') {
            const QString text = m_dtp.value(f.index)->text();
            // A blank date passes here. The one date that must be filled, the birth date, has been
            // asked for by CheckRequiredFields.
            if (!m_dtp.value(f.index)->isEmpty() && !core::isValidDateText(text))
                return refuse(m_dtp.value(f.index),
                              trimmedCaption(f.caption) + QStringLiteral(" is not a valid date: ") + text);
        } else if (f.format == Format::Rate || f.format == Format::Rate00 || f.format == Format::Number) {
            // Rates and allotted leave days are never negative.
            const ui::BoxFigure figure = ui::readBoxFigure(m_txt.value(f.index)->text(), trimmedCaption(f.caption));
            if (!figure.ok())
                return refuse(m_txt.value(f.index), figure.refusal);
        }
    }
    // The service-record row the save offers to write carries the monthly and the annual rate worked
    // out of the rate box: amounts as well, refused by that box before anything is saved.
    const QString caption = trimmedCaption("Monthly ");
    // Uses serviceMonthlyRate and serviceBasis, as serviceRecordRow does. For a day rate of 500.00
    // and 261 days it gives 500.00 x 261 / 12 = 10,875.00 a month.
    const core::Decimal monthly = employeerates::serviceMonthlyRate(
        m_txt.value(35)->text(), m_txt.value(38)->text(), serviceBasis(m_txt.value(29)->text(), m_record.YearDays()));
    // The annual figure is tested apart from the monthly one, since a monthly rate that still fits
    // can pass the limit once it is taken twelve times.
    for (const QString &refusal :
         {core::derivedFigureRefusal(core::Figure::Amount, monthly, QStringLiteral("monthly rate of the service record"),
                                     caption),
          core::derivedFigureRefusal(core::Figure::Amount, monthly * 12,
                                     QStringLiteral("annual rate of the service record"), caption)})
        if (!refusal.isEmpty())
            return refuse(m_txt.value(35), refusal);
    return true;
}

// Only reads the window and changes nothing. The lists are told apart by position, not by name, so
// a box added or moved here must be matched where saveEmployeeFile reads them. The employee number
// leads each list.
EmployeeFileEntries frmEmployeeFile::collectEntries()
{
    const auto T = [this](int i) { return m_txt.value(i)->text(); };
    const auto D = [this](int i) { return dateText(m_dtp.value(i)->text()); };
    // A rate box the user did not touch saves the value stored, four decimals kept; a typed or
    // computed rate is centavos.
    const auto R = [this](int i) {
        const QString text = m_txt.value(i)->text();
        if (m_shownRate.contains(i) && text == m_shownRate.value(i))
            return m_storedRate.value(i);
        // An emptied rate box goes out empty and not as a zero.
        return text.trimmed().isEmpty() ? text : core::FormatAmount(text, 1);
    };
    EmployeeFileEntries e;
    e.adding = m_editState == u"1";
    // Exactly "1" asks the save to give out the number; the result may then carry another number
    // than the one proposed in the box.
    e.autoNumber = e.adding && gPayrollSetup->AutoNumber().trimmed() == u"1";
    // The version read with the record travels along, so that the save can find that someone else
    // has changed the employee since and answer Stale.
    e.rowVersion = m_record.RowVersion();
    const QString number = T(0);
    e.identification = {number, T(1),  T(2),  T(3),  T(4),  D(0),  T(6),  T(7),  T(8),  T(9),           T(10),
                        T(11),  T(12), T(13), T(43), T(44), T(83), T(84), T(91), QStringLiteral("0"), T(93),
                        T(94)};
    e.otherDetails = {number, T(14), T(71), T(15), T(16), T(17), T(18), T(19), T(20), T(21), T(22), T(23),
                      QStringLiteral("0")};
    e.employment = {number, T(24), T(74), T(25), T(26), T(27), T(28), T(29), D(1),  D(2),  T(30), T(31),
                    T(50),  D(7),  D(8),  D(3),  D(18), D(12), QStringLiteral("0"), D(14), D(15), D(16), D(17)};
    clsEmployeeProfile::WageTax &w = e.wageTax;
    w.EmpNum = number;
    w.MinuteRate = R(32);
    w.HourRate = R(33);
    w.DayRate = R(34);
    w.MonthRate = R(35);
    w.SalaryGrade = T(52);
    w.SalGradeStep = T(51);
    w.SalarySchemeCode = T(38);
    w.TaxStatus = T(39);
    w.GSNumber = T(45);
    w.TIN = T(5);
    w.PHICNumber = T(46);
    w.PRCNumber = T(48);
    w.PagNumber = T(47);
    w.BankAccount = T(49);
    w.Page = T(63);
    w.EffectivityDate = D(9);
    w.Item = T(68);
    w.NextRate = R(72);
    w.PrevRate = R(73);
    // The lecture and laboratory boxes are numbered the other way round from the basic ones: 75
    // and 79 are monthly and 78 and 82 minutely, while basic 35 is monthly and 32 minutely.
    w.MinuteRate2 = R(78);
    w.HourRate2 = R(77);
    w.DayRate2 = R(76);
    w.MonthRate2 = R(75);
    w.MinuteRate3 = R(82);
    w.HourRate3 = R(81);
    w.DayRate3 = R(80);
    w.MonthRate3 = R(79);
    w.Masteral = m_chk[1]->isChecked() ? 1 : 0;
    w.PERAANumber = T(92);
    w.keepFourPlaces = true;
    e.contacts = {number, T(40), T(41), T(42), T(53), T(54), T(55), T(56), T(57), T(58), T(59), T(60), T(61),
                  QStringLiteral("0")};
    e.vacationLeave = core::leadingNumber(T(85));
    e.sickLeave = core::leadingNumber(T(86));
    // A picture goes along only for the number it was chosen under. For a new employee that test
    // is waived, because his number may change between the choice and the save.
    if (!m_photoBytes.isEmpty() && (m_photoFor == number || e.adding))
        e.photo = m_photoBytes;
    // Rows of a stored employee have been written one by one by detailSave, so only a new employee
    // brings rows here.
    if (e.adding)
        e.detailRows = m_pendingRows;
    return e;
}

// The service-record row of the employee as the boxes show him (the monthly basic rate as his salary);
// none, with the message shown, when his rate cannot be made monthly. A rate change is the salary's:
// the allowance, its cycle and the other amounts stay those of the row in force on the day, which the
// new row follows.
std::optional<db::Values> frmEmployeeFile::serviceRecordRow(const QString &number)
{
    const auto T = [this](int i) { return m_txt.value(i)->text(); };
    const auto basis = basisOf(T(29));
    const QString scheme = T(38).trimmed().toUpper();
    // Day and hour rates cannot be made monthly without the days and hours. For monthly-paid staff
    // the missing basis does not matter and the row is still made.
    if (!basis && (scheme == u"D" || scheme == u"H")) {
        ui::ShowMessage(employeerates::basisMessage(), ui::vbOKOnly, kTitle);
        return std::nullopt;
    }
    // An hour rate of 62.50 with 8 hours gives a day rate of 500.00, and with 261 days 500.00 x
    // 261 / 12 = 10,875.00 a month. The annual rate below is then 130,500.00.
    const core::Decimal monthly =
        employeerates::serviceMonthlyRate(T(35), scheme, serviceBasis(T(29), m_record.YearDays()));
    const core::Decimal annual = monthly * 12;
    const QVariant zero = QVariant::fromValue(core::Decimal());
    const QDate today = core::today();
    // The values are the arguments of the stored procedure in its order. The table `kept`
    // addresses them by position, with the allowance at 6 and the last zero at 18, so a value
    // inserted here moves those numbers.
    db::Values row{number, core::formatDate(today), QString(), T(25), QVariant::fromValue(annual),
                   QStringLiteral("A"), zero, QStringLiteral("M"), T(26),
                   gCompanyCode.isEmpty() ? gCompanySetup->Code : gCompanyCode, T(50),
                   QVariant::fromValue(monthly), zero, zero, zero, zero, zero, zero, zero, QStringLiteral("S"),
                   gUserCode, T(24)};
    // The allowance and its cycle, then the amounts from the longevity rate to the masteral rate, at
    // their places among the statement's arguments, from the row in force today.
    static const std::pair<int, const char *> kept[] = {{6, "Allowance"},      {7, "AllowanceCycle"}, {12, "LongevityRate"},
                                                        {13, "HazardPay"},     {14, "PERA"},          {15, "AddCom"},
                                                        {16, "Laundry"},       {17, "Subsistence"},   {18, "MasteralRate"}};
    const db::Rowset before = db::calls().call(QStringLiteral("employees.serviceRowInForce"), {number, today});
    // An employee without a row in force keeps the zeros and the monthly allowance cycle set
    // above.
    if (!before.isEmpty()) {
        for (const auto &[at, column] : kept) {
            const QString name = QString::fromLatin1(column);
            // The cycle is text and the others are amounts. An empty cycle in the earlier row
            // leaves the "M" in place.
            if (at == 7) {
                if (!before.text(0, name).isEmpty())
                    row[at] = before.text(0, name);
            } else {
                row[at] = QVariant::fromValue(before.amount(0, name));
            }
        }
    }
    return row;
}

void frmEmployeeFile::cmdSaveAll_Click()
{
    ui::pumpWindowEvents();
    // A save from the Middlename box (F2) leaves no box first: the initial is taken from it here.
    if (!m_displaying)
        takeMiddleInitial();
    // Without a current user the rights come from the session flag, so the test below has one kind
    // of code to look at in either case.
    const QString rights = gCurrentUser ? gCurrentUser->UserRights() : (gHasASRights ? QStringLiteral("AS") : QString());
    if (!savesWithoutSupervisor(rights, gHasReportGroupO)) {
        bool granted = false;
        const QString password = QStringLiteral("frmPassword");
        if (host() && host()->isRegistered(password)) {
            // Reset before the window opens, so that a grant from an earlier save does not count
            // for this one. If no password window is registered, nothing is granted and the save
            // is refused.
            host()->properties(password).set(QStringLiteral("WithRights"), false);
            host()->showModal(password);
            granted = host()->properties(password).value(QStringLiteral("WithRights")).toBool();
        }
        if (!granted) {
            ui::ShowMessage(QStringLiteral("Sorry, you don't have enough rights to access this option. Please contact "
                                           "EDP for assistance."),
                            ui::vbInformation, QStringLiteral(" Message"));
            return;
        }
    }
    // The checks run before the question, so the user is asked to confirm only what has passed
    // them.
    if (!CheckRequiredFields() || !validateInput())
        return;
    // A typed number that another employee has is refused before any question is asked.
    if (m_editState == u"1" && !m_txt.value(0)->isReadOnly() && !checkEmployeeNumber())
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo, kProgramTitle)
        != ui::vbYes)
        return;
    // Noted now because SetEditState further down changes m_editState, and the later steps still
    // have to know whether an employee was added.
    const bool adding = m_editState == u"1";
    const EmployeeFileEntries entries = collectEntries();
    EmployeeFileSaveResult result;
    try {
        // After an exception the boxes and the edit state stay as they are, so the user can try
        // the save again.
        result = saveEmployeeFile(entries);
    } catch (const std::exception &error) {
        ShowSaveError(error);
        return;
    }
    // Reloading replaces the boxes with the stored record and its new version. After No, the
    // entries stay on view under the old version.
    if (result.outcome == EmployeeFileSaveResult::Stale) {
        if (ui::ShowMessage(QStringLiteral("This employee has been changed by %1 since it was shown. Nothing "
                                           "was saved. Do you wish to reload it? Your changes will be lost.")
                                .arg(result.changedBy),
                            ui::vbYesNo + ui::vbExclamation, kTitle)
            == ui::vbYes) {
            m_remembered = m_txt.value(0)->text();
            SetEditState(0);
        }
        return;
    }
    if (result.outcome == EmployeeFileSaveResult::NumberInUse) {
        ui::ShowMessage(QStringLiteral("Employee Number is already in use. Nothing was saved."), ui::vbCritical,
                        QStringLiteral("Warning!"));
        return;
    }
    // Compared before the reload, while the box still holds the number that was proposed.
    const QString proposed = m_txt.value(0)->text();
    if (adding && result.empNum != proposed)
        ui::ShowMessage(numberTakenMessage(proposed, result.empNum), ui::vbInformation, kTitle);
    ui::ShowMessage(QStringLiteral("The entire Profile has been successfully saved."), ui::vbOKOnly, kTitle);
    // Then the service record, when a field it follows changed or an employee was added: a row of
    // its own, written on Yes.
    bool serviceRecord = false;
    // The profile is stored by this point. The service record is a separate step, so refusing it,
    // or a failure in it, does not undo the profile.
    if (m_serviceFieldChanged || adding) {
        serviceRecord = ui::ShowMessage(QStringLiteral("Update to Service Record has been detected. Do you wish to update "
                                                       "the changes direct to the Employee's SERVICE RECORD?"),
                                        ui::vbYesNo, QStringLiteral("ALERT: Service Record"))
                        == ui::vbYes;
        if (serviceRecord) {
            std::optional<db::Values> row;
            try {
                row = serviceRecordRow(result.empNum);
                if (row) {
                    // A row of its own: a service record window that read the record before it
                    // refuses its save then.
                    db::SetVersion records(QStringLiteral("tbpServiceRecord"));
                    records.load(db::calls(), result.empNum);
                    records.save(db::calls(), [&] { db::calls().exec(QStringLiteral("sp_SaveEmployeeServiceRecord"), *row); });
                }
            } catch (const std::exception &error) {
                ShowCallError(error);
                // Drops the row so that after a failure neither the message about the updated
                // record nor its window appears.
                row.reset();
            }
            serviceRecord = row.has_value();
            if (serviceRecord)
                m_serviceFieldChanged = false;
        }
    }
    // The number given by the save is stored before the state is set, so that the reload shows
    // that employee with his new row version; without it the next save would be taken as stale.
    m_remembered = result.empNum;
    SetEditState(0);
    // Comes after the reload, since cmdServiceRecord_Click takes the employee number from box 0.
    if (serviceRecord) {
        ui::ShowMessage(QStringLiteral("Service Record File has been updated. Please enter additional details on the "
                                       "Service Record."),
                        ui::vbOKOnly + ui::vbInformation, kTitle);
        cmdServiceRecord_Click();
    }
}

// A service record already open is unloaded first, so that it opens again with this employee's
// number; if it refuses, the click ends there. The properties are set before the window is shown.
void frmEmployeeFile::cmdServiceRecord_Click()
{
    const QString records = QStringLiteral("frmServiceRecord");
    const QString number = m_txt.value(0)->text();
    if (!host() || !host()->isRegistered(records) || number.isEmpty())
        return;
    if (host()->isLoaded(records) && !host()->unload(records))
        return;
    host()->properties(records).set(QStringLiteral("ViewMode"), 0);
    host()->properties(records).set(QStringLiteral("ModeKey"), number);
    host()->show(records);
}

// ---- new employee and photo ----

void frmEmployeeFile::cmdAddCancel_Click()
{
    ui::pumpWindowEvents();
    // The button has two meanings. While something is being added or edited it is Cancel, and
    // after Yes state 0 brings back the remembered employee.
    if (m_editState != u"0") {
        if (ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to ignore the changes?"), ui::vbYesNo,
                            kTitle)
            == ui::vbYes)
            SetEditState(0);
        return;
    }
    try {
        // Called before SetEditState(1), which decides from these options whether the number can
        // be typed and whether Save opens. If it fails, the employee on view is left untouched.
        gPayrollSetup->PayrollSetup();
    } catch (const std::exception &error) {
        ShowCallError(error);
        return;
    }
    SetEditState(1);
    try {
        // Proposes a number only for the setting "1".
        if (gPayrollSetup->AutoNumber().trimmed() == u"1")
            m_txt.value(0)->setText(gCompanySetup->GetLastEmpnum());
        // A new employee is at first linked to his own number; linkPick replaces that when he is
        // the same person as another entry.
        m_txt.value(83)->setText(m_txt.value(0)->text());
        const QString payrollDate = gCompanySetup->GetCurrentPayrollDate();
        m_dtp.value(1)->setText(payrollDate);
        m_dtp.value(2)->clear();
        m_dtp.value(3)->setText(gCompanySetup->SalTableDate);
        m_dtp.value(9)->setText(payrollDate);
        m_dtp.value(7)->setText(payrollDate);
        m_dtp.value(8)->setText(payrollDate);
        // Written with setText, so none of these starting values passes the typing filter or
        // counts as a change to the service record.
        const QList<QPair<int, QString>> defaults{
            {32, QStringLiteral("0")}, {33, QStringLiteral("0")}, {34, QStringLiteral("0")}, {35, QStringLiteral("0")},
            {9, QStringLiteral("M")},  {8, QStringLiteral("S")},  {6, QStringLiteral("1")},  {7, QStringLiteral("1")},
            {39, QStringLiteral("S")}, {26, QStringLiteral("V")}, {28, QStringLiteral("P")},
            {27, member("objEmployeeStatus").GetItem(QStringLiteral("Active"), 2)},
            {29, QStringLiteral("R")}, {38, QStringLiteral("M")}, {50, QStringLiteral("OR")},
            {72, QStringLiteral("0")}, {73, QStringLiteral("0")}, {78, QStringLiteral("0")}, {77, QStringLiteral("0")},
            {76, QStringLiteral("0")}, {75, QStringLiteral("0")}, {82, QStringLiteral("0")}, {81, QStringLiteral("0")},
            {80, QStringLiteral("0")}, {79, QStringLiteral("0")}};
        for (const auto &[index, value] : defaults)
            m_txt.value(index)->setText(value);
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // A date written by code does not end an entry, so the masteral box has to be set here by
    // hand.
    m_chk[1]->setEnabled(core::isValidDateText(m_dtp.value(8)->text()));
    showAge(m_dtp.value(0)->text(), m_age[0], m_age[1], m_age[2]);
    // In state "1" this asks the database for no rows. It gives the lists, just cleared, their
    // message and sets the used leave days to "0".
    fillDetails();
    m_txt.value(0)->setFocus();
}

// Checks the file before anything is kept, so a refused picture leaves the present one in place.
// The size is tested before reading, which keeps a huge file out of memory. The picture has to
// decode as well as begin like a JPEG.
bool frmEmployeeFile::choosePhoto(const QString &fileName)
{
    const auto refuse = [&](const QString &reason) {
        ui::ShowMessage(QStringLiteral("ERROR: ") + reason, ui::vbOKOnly, kProgramTitle);
        return false;
    };
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(QStringLiteral("The picture file %1 cannot be read: %2").arg(fileName, file.errorString()));
    if (file.size() > kMaxPhotoBytes)
        return refuse(QStringLiteral("The picture file %1 is larger than 2 MB.").arg(fileName));
    const QByteArray bytes = file.readAll();
    QImage image;
    if (!isJpeg(bytes) || !image.loadFromData(bytes, "JPEG"))
        return refuse(QStringLiteral("The picture file %1 is not a JPEG picture.").arg(fileName));
    // The bytes of the file are what is saved, and the decoded image serves for display alone. The
    // number on view is noted with them, so that collectEntries can tell whose picture it is.
    m_photoBytes = bytes;
    m_photoFor = m_txt.value(0)->text();
    showPhoto(image);
    if (gPayrollSetup->PayrollAddEmp() == u"1")
        m_cmdSaveAll->setEnabled(true);
    // Puts a viewed file into editing without raising the question about the service record.
    markChanged(-1);
    return true;
}

void frmEmployeeFile::cmdAddPicture_Click()
{
    const QString fileName = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                          QStringLiteral("JPEG Files (*.jpg *.jpeg *.JPG *.JPEG)"));
    if (!fileName.isEmpty())
        choosePhoto(fileName);
}

// ---- the detail pages ----

namespace {

// Indexed by page - 5, so dependents are 0, leaves 1, skills 2 and offenses 3. The other per-page
// tables of the detail methods use the same offset.
const char *const kDetailFrames[] = {" Dependent's Information ", " Leaves Usage Ledger ", " Skill's Information ",
                                     " Offense's Information "};
// The hidden key column of each list.
const char *const kKeyColumns[] = {"DependentId", "LeaveId", "Code", "OffenseId"};

// Finds the column by its heading in either case, so it works on lists from the database and on
// lists kept in the window. A missing column gives an empty text. A pending row has no key column,
// and its key therefore reads as 0, the value for a new row.
QString cell(const QStandardItemModel *model, int row, const QString &label)
{
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal).toString().compare(label, Qt::CaseInsensitive) == 0)
            return model->item(row, c) ? model->item(row, c)->text() : QString();
    return QString();
}

QString flag(QCheckBox *box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

QTableView *frmEmployeeFile::detailGrid(int page) const
{
    return m_grids.value(page);
}

QPushButton *frmEmployeeFile::detailButton(int page, int which) const
{
    return m_detailButtons.value(page).value(which);
}

void frmEmployeeFile::buildDetailPage(int page, QWidget *hostWidget)
{
    auto *layout = new QVBoxLayout(hostWidget);
    auto *grid = new QTableView;
    grid->setObjectName(page == 6 ? QStringLiteral("mshLeaves") : QStringLiteral("mshList_%1").arg(page));
    auto *model = new QStandardItemModel(grid);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setVisible(false);
    m_grids.insert(page, grid);
    m_gridModels.insert(page, model);
    // Connected after setModel, because Qt gives the view a new selection model there. The signal
    // also comes when the current row is lost, which detailRowClicked has to allow for.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, page] { detailRowClicked(page); });
    layout->addWidget(grid, 1);

    auto *frame = new QGroupBox(QString::fromLatin1(kDetailFrames[page - 5]));
    auto *frameLayout = new QHBoxLayout(frame);
    auto *boxes = new QWidget;
    auto *boxGrid = new QGridLayout(boxes);
    int k = 0;
    for (const Field &f : kFields) {
        if (f.page != page)
            continue;
        addField(boxes, boxGrid, k / 2, (k % 2) * 4, f);
        ++k;
    }
    // Comes after the boxes, because the leave page connects to the description of field 87, which
    // addField has just made.
    addDetailChecks(page, boxGrid);
    frameLayout->addWidget(boxes, 1);
    frameLayout->addLayout(buildDetailButtons(page));
    layout->addWidget(frame);
}

void frmEmployeeFile::addDetailChecks(int page, QGridLayout *boxGrid)
{
    // A dependent's qualification; a leave's half day and pay, open once its code is known.
    if (page == 5) {
        m_chk[0] = new QCheckBox(QStringLiteral("Qualified Dependent"));
        m_chk[0]->setObjectName(QStringLiteral("chkFileValue_0"));
        connect(m_chk[0], &QCheckBox::clicked, this, [this] {
            // Without a name there is no dependent to save, so ticking the box alone does not open
            // Save.
            if (!m_txt.value(36)->text().isEmpty())
                enableDetailSave(5);
        });
        boxGrid->addWidget(m_chk[0], 10, 0, 1, 4);
    } else if (page == 6) {
        m_chk[2] = new QCheckBox(QStringLiteral("Half day"));
        m_chk[3] = new QCheckBox(QStringLiteral("Without  Pay"));
        m_chk[2]->setObjectName(QStringLiteral("chkFileValue_2"));
        m_chk[3]->setObjectName(QStringLiteral("chkFileValue_3"));
        boxGrid->addWidget(m_chk[2], 10, 0, 1, 4);
        boxGrid->addWidget(m_chk[3], 10, 4, 1, 4);
        // Hangs on the description text, so each way of setting it, by list, by Enter, by a row or
        // by clearing, also switches the two boxes.
        connect(m_desc.value(87), &QLineEdit::textChanged, this, [this](const QString &text) {
            const bool known = !text.isEmpty() && text != u"UNKNOWN";
            m_chk[2]->setEnabled(known);
            m_chk[3]->setEnabled(known);
        });
    }
}

// The buttons are kept in the order Add, Save, Remove. The rest of the code reaches them by
// position, at(1) for Save and at(2) for Remove, so this order must hold.
QVBoxLayout *frmEmployeeFile::buildDetailButtons(int page)
{
    auto *buttons = new QVBoxLayout;
    QList<QPushButton *> list;
    const char *names[] = {"Add", "Save", "Remove"};
    const char *kinds[] = {"Dependent", "Leave", "Skill", "Offense"};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromLatin1(names[i]));
        b->setObjectName(QStringLiteral("cmd%1%2").arg(QString::fromLatin1(names[i]), QString::fromLatin1(kinds[page - 5])));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        list << b;
    }
    buttons->addStretch();
    m_detailButtons.insert(page, list);
    connect(list[0], &QPushButton::clicked, this, [this, page] { detailAdd(page); });
    connect(list[1], &QPushButton::clicked, this, [this, page] { detailSave(page); });
    connect(list[2], &QPushButton::clicked, this, [this, page] { detailRemove(page); });
    list[1]->setEnabled(false);
    list[2]->setEnabled(false);
    return buttons;
}

// Replaces the whole list of a page. Without rows the list is disabled, and detailRowClicked,
// leaveToSave and keepPendingDetail read that as having no real rows.
void frmEmployeeFile::fillGrid(int page, const db::Rowset &rows)
{
    QStandardItemModel *model = m_gridModels.value(page);
    QTableView *grid = m_grids.value(page);
    model->clear();
    // The remembered selection is a row number and means nothing once the rows are replaced.
    m_selectedKey.remove(page);
    if (rows.isEmpty()) {
        model->setHorizontalHeaderLabels({kNoItems});
        grid->setColumnHidden(0, false); // the message whole, even where a key column was hidden
        grid->resizeColumnsToContents();
        grid->setEnabled(false);
    } else {
        model->setHorizontalHeaderLabels(rows.labels());
        for (int r = 0; r < rows.size(); ++r) {
            QList<QStandardItem *> items;
            for (int c = 0; c < rows.columnCount(); ++c)
                items << new QStandardItem(rows.text(r, c));
            model->appendRow(items);
        }
        grid->setEnabled(true);
        const int key = rows.columnIndex(QString::fromLatin1(kKeyColumns[page - 5]));
        // The key columns are hidden except on the skills page, where the key is the skill's code
        // and is of use to the reader.
        if (key >= 0 && page != 7)
            grid->setColumnHidden(key, true);
        grid->resizeColumnsToContents();
    }
    m_detailButtons.value(page).at(2)->setEnabled(false);
}

// A new employee, or none at all, gets empty lists and zero leave used, without a call to the
// database.
void frmEmployeeFile::fillDetails()
{
    const QString number = m_txt.value(0)->text();
    const bool known = m_editState != u"1" && !number.isEmpty();
    fillGrid(5, known ? m_record.GetDependents(number) : db::Rowset());
    fillGrid(6, known ? m_record.GetLeave(number) : db::Rowset());
    const clsEmployeeProfile::LeaveUsage usage =
        known ? m_record.LoadLeaveUsage(number) : clsEmployeeProfile::LeaveUsage{QStringLiteral("0"), QStringLiteral("0")};
    m_txt.value(90)->setText(usage.vacationDays);
    m_txt.value(89)->setText(usage.sickDays);
    fillGrid(7, known ? m_record.GetSkill(number) : db::Rowset());
    fillGrid(8, known ? m_record.GetOffense(number) : db::Rowset());
}

// Reads again the one list that a save or removal has changed. For leaves the used days are read
// too, because leaveToSave sets the next entry against them.
void frmEmployeeFile::refillDetail(int page)
{
    const QString number = m_txt.value(0)->text();
    try {
        switch (page) {
        case 5:
            fillGrid(5, m_record.GetDependents(number));
            break;
        case 6: {
            fillGrid(6, m_record.GetLeave(number));
            const clsEmployeeProfile::LeaveUsage usage = m_record.LoadLeaveUsage(number);
            m_txt.value(90)->setText(usage.vacationDays);
            m_txt.value(89)->setText(usage.sickDays);
            break;
        }
        case 7:
            fillGrid(7, m_record.GetSkill(number));
            break;
        default:
            fillGrid(8, m_record.GetOffense(number));
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
}

void frmEmployeeFile::enableDetailSave(int page)
{
    if (m_displaying)
        return;
    // value(1) gives null while a page's buttons have not been made yet, as a date box can report
    // a change during the building.
    if (QPushButton *save = m_detailButtons.value(page).value(1))
        save->setEnabled(true);
}

void frmEmployeeFile::ClearDependentEntry()
{
    // Keeps the clearing of the date from enabling the page's Save. It also stops the date's
    // handler from writing the age, which is why the months and days are set to "NA" here
    // directly.
    const QScopedValueRollback displaying(m_displaying, true);
    m_txt.value(36)->clear();
    m_dtp.value(4)->clear();
    m_txt.value(62)->clear();
    m_txt.value(37)->clear();
    m_txt.value(64)->clear();
    m_txt.value(70)->setText(QStringLiteral("NA"));
    m_txt.value(69)->setText(QStringLiteral("NA"));
    m_desc.value(62)->clear();
    m_desc.value(37)->clear();
    m_chk[0]->setChecked(false);
}

void frmEmployeeFile::ClearSkillEntry()
{
    const QScopedValueRollback displaying(m_displaying, true);
    m_txt.value(66)->clear();
    m_desc.value(66)->clear();
}

void frmEmployeeFile::ClearOffenseEntry()
{
    const QScopedValueRollback displaying(m_displaying, true);
    m_txt.value(65)->clear();
    // New offenses start with today in both dates, which the check in offenseToSave accepts as
    // valid.
    m_dtp.value(5)->setDate(core::today());
    m_dtp.value(6)->setDate(core::today());
    m_txt.value(67)->clear();
    m_desc.value(65)->clear();
}

void frmEmployeeFile::ClearLeaveEntry()
{
    const QScopedValueRollback displaying(m_displaying, true);
    m_txt.value(87)->clear();
    m_dtp.value(10)->setDate(core::today());
    m_dtp.value(11)->setDate(core::today());
    m_txt.value(88)->clear();
    // This text also disables the half-day and pay boxes, through the handler in addDetailChecks,
    // until a known code is entered.
    m_desc.value(87)->setText(QStringLiteral("UNKNOWN"));
    m_chk[2]->setChecked(false);
    m_chk[3]->setChecked(false);
}

// Starts a new row. While m_addingDetail is set, clicks on the list are ignored and Remove
// refuses, so the entry boxes are not overwritten by a row. The flag is taken back once detailSave
// accepts the entry.
void frmEmployeeFile::detailAdd(int page)
{
    m_addingDetail[page] = true;
    m_grids.value(page)->clearSelection();
    m_selectedKey.remove(page);
    m_detailButtons.value(page).at(2)->setEnabled(false);
    switch (page) {
    case 5:
        ClearDependentEntry();
        m_txt.value(36)->setFocus();
        break;
    case 6:
        ClearLeaveEntry();
        m_txt.value(87)->setFocus();
        break;
    case 7:
        ClearSkillEntry();
        m_txt.value(66)->setFocus();
        break;
    default:
        ClearOffenseEntry();
        m_txt.value(65)->setFocus();
    }
}

// Copies the current row into the entry boxes. The signal also comes when a list is emptied or has
// just its message, so a disabled list and a row out of range are passed over.
void frmEmployeeFile::detailRowClicked(int page)
{
    QTableView *grid = m_grids.value(page);
    const QStandardItemModel *model = m_gridModels.value(page);
    if (!grid->isEnabled() || m_addingDetail.value(page))
        return;
    const int r = grid->currentIndex().row();
    if (r < 0 || r >= model->rowCount())
        return;
    const auto text = [model, r](int c) { return model->item(r, c) ? model->item(r, c)->text() : QString(); };
    // Holds the row's number in the list, not the stored key; detailKey reads the key from that
    // row when it is needed.
    m_selectedKey[page] = r;
    const QScopedValueRollback displaying(m_displaying, true);
    try {
        switch (page) {
        case 5:
            m_txt.value(36)->setText(text(0));
            m_dtp.value(4)->setText(text(2));
            // The list shows descriptions while the entry box needs the code, so the look-up runs
            // from the description back to the code.
            m_txt.value(62)->setText(member("objCivilStatus").GetItem(text(3), 2));
            m_desc.value(62)->setText(text(3));
            m_txt.value(37)->setText(member("objRelationship").GetItem(text(4), 2));
            m_desc.value(37)->setText(text(4));
            m_txt.value(64)->setText(text(1));
            showAge(m_dtp.value(4)->text(), m_txt.value(64), m_txt.value(70), m_txt.value(69));
            // showAge has just written the years counted up to today. The age held in the list is
            // put back, so only the months and days come from the calculation.
            m_txt.value(64)->setText(text(1));
            m_chk[0]->setChecked(core::readInteger(text(5)).value_or(0) == 1);
            break;
        case 6: {
            m_txt.value(87)->setText(text(0));
            // The leave columns are read by position: code, description, start, end, days,
            // remarks, half day and without pay. The headings in keepPendingDetail follow the same
            // order.
            m_dtp.value(10)->setText(text(2));
            m_dtp.value(11)->setText(text(3));
            m_txt.value(88)->setText(text(5));
            m_chk[2]->setChecked(core::readInteger(text(6)).value_or(0) == 1);
            m_chk[3]->setChecked(core::readInteger(text(7)).value_or(0) == 1);
            lookup::LookupMember &leave = member("objLeaveCode");
            m_desc.value(87)->setText(leave.GetItem(text(0)));
            break;
        }
        case 7:
            m_txt.value(66)->setText(cell(model, r, QStringLiteral("Code")));
            m_desc.value(66)->setText(text(0));
            break;
        default:
            m_txt.value(65)->setText(cell(model, r, QStringLiteral("Code")));
            m_desc.value(65)->setText(text(0));
            m_txt.value(67)->setText(text(1));
            m_dtp.value(5)->setText(text(2));
            m_dtp.value(6)->setText(text(3));
        }
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // Showing a row is no change, so Save waits for an edit, while Remove now has a row to act on.
    m_detailButtons.value(page).at(1)->setEnabled(false);
    m_detailButtons.value(page).at(2)->setEnabled(true);
}

void frmEmployeeFile::detailSave(int page)
{
    // A row is being edited only when one is selected and Add was not pressed. Otherwise row is -1
    // and the entry counts as new.
    const bool editing = !m_addingDetail.value(page) && m_selectedKey.contains(page);
    const int row = editing ? static_cast<int>(m_selectedKey.value(page)) : -1;
    DetailToSave entry;
    // The page's own method checks the boxes and fills the entry with the call, the texts for the
    // list and the closing message. When it returns false it has already told the user why.
    const bool acceptable = page == 5   ? dependentToSave(row, entry)
                            : page == 6 ? leaveToSave(row, entry)
                            : page == 7 ? skillToSave(entry)
                                        : offenseToSave(row, entry);
    if (!acceptable)
        return;
    // Disabled before the call so that a second click cannot write the row twice, and enabled
    // again below if the call fails. After a failed Add the retry is still a new row, because
    // detailAdd removed the selection.
    m_detailButtons.value(page).at(1)->setEnabled(false);
    m_addingDetail[page] = false;
    // The employee has no stored record to attach the row to, so it waits in the window and goes
    // with the whole file.
    if (!savedEmployee()) {
        keepPendingDetail(page, row, entry);
        ui::ShowMessage(entry.done, ui::vbOKOnly, kTitle);
        return;
    }
    try {
        db::calls().exec(entry.detail.procedure, entry.detail.args);
    } catch (const std::exception &error) {
        ShowSaveError(error);
        m_detailButtons.value(page).at(1)->setEnabled(true);
        return;
    }
    ui::ShowMessage(entry.done, ui::vbOKOnly, kTitle);
    refillDetail(page);
    m_grids.value(page)->setFocus();
}

qint64 frmEmployeeFile::detailKey(int page, int row, const char *label) const
{
    // The stored key of the list's row being edited (0 for a new row).
    return row >= 0 ? cell(m_gridModels.value(page), row, QString::fromLatin1(label)).toLongLong() : 0;
}

bool frmEmployeeFile::dependentToSave(int row, DetailToSave &entry)
{
    const QString E = m_txt.value(0)->text();
    // The names bind to the members of `entry` by their order, so writing to them fills the
    // caller's object.
    auto &[detail, shown, done] = entry;
    const ui::DateBox *birth = m_dtp.value(4);
    // A name is required and the birth date is not; a date that has been begun must be a valid
    // one.
    if (m_txt.value(36)->text().isEmpty() || (!birth->isEmpty() && !core::isValidDateText(birth->text()))) {
        ui::ShowMessage(QStringLiteral("Please enter the NAME and valid BIRTHDATE of the Dependent."), ui::vbOKOnly,
                        kTitle);
        m_txt.value(36)->setFocus();
        return false;
    }
    // The age box holds text, and the procedure takes a whole number: the figure is rounded to no
    // decimals and its units divided by Decimal::Unit. The last argument is the stored key, 0 for
    // a new dependent.
    detail = {QStringLiteral("sp_SaveEmployeeDependent"),
              {E, m_txt.value(36)->text(), dateText(birth->text()), m_txt.value(62)->text(), m_txt.value(37)->text(),
               static_cast<int>(core::leadingNumber(m_txt.value(64)->text()).rounded(0).units() / core::Decimal::Unit),
               flag(m_chk[0]), detailKey(5, row, "DependentId")}};
    // The texts must stand in the order of the dependents' columns, because keepPendingDetail puts
    // them into the list as they come and detailRowClicked reads them back by position.
    shown = {m_txt.value(36)->text(), m_txt.value(64)->text(), dateText(birth->text()), m_desc.value(62)->text(),
             m_desc.value(37)->text(), flag(m_chk[0])};
    done = QStringLiteral("Dependent has been successfully saved.");
    return true;
}

// Checks a leave against the leaves already listed and the days allotted and used, then builds the
// call. An empty refusal means that the leave may be saved.
bool frmEmployeeFile::leaveToSave(int row, DetailToSave &entry)
{
    const QString E = m_txt.value(0)->text();
    const QStandardItemModel *model = m_gridModels.value(6);
    auto &[detail, shown, done] = entry;
    const ui::DateBox *start = m_dtp.value(10);
    const ui::DateBox *end = m_dtp.value(11);
    const QString code = m_txt.value(87)->text();
    if (code.isEmpty() || !core::isValidDateText(start->text()) || !core::isValidDateText(end->text())) {
        ui::ShowMessage(QStringLiteral("Please enter the CODE and valid STARTDATE, ENDDATE of the Leave."),
                        ui::vbOKOnly, kTitle);
        m_txt.value(87)->setFocus();
        return false;
    }
    // A disabled list holds just its message, so no leaves are taken from it. Dates that cannot be
    // read go in as invalid dates.
    QList<leavecheck::ListedLeave> listed;
    if (m_grids.value(6)->isEnabled()) {
        for (int r = 0; r < model->rowCount(); ++r)
            listed << leavecheck::ListedLeave{r + 1, cell(model, r, QStringLiteral("Code")),
                                              core::parseDateText(cell(model, r, QStringLiteral("Start"))).value_or(QDate()),
                                              core::parseDateText(cell(model, r, QStringLiteral("End"))).value_or(QDate()),
                                              core::readInteger(cell(model, r, QStringLiteral("Half Day"))).value_or(0) == 1};
    }
    // Listed leaves are numbered from 1 and a new one carries 0, so the check can tell the edited
    // leave from the others: editing row 2 gives number 3, the same as that row has in the list.
    const leavecheck::Leave leave{row >= 0 ? row + 1 : 0, code, start->date(), end->date(), m_chk[2]->isChecked()};
    const QString refusal =
        leavecheck::refusal(leave, listed, core::leadingNumber(m_txt.value(85)->text()),
                            core::leadingNumber(m_txt.value(90)->text()), core::leadingNumber(m_txt.value(86)->text()),
                            core::leadingNumber(m_txt.value(89)->text()));
    if (!refusal.isEmpty()) {
        ui::ShowMessage(refusal);
        return false;
    }
    detail = {QStringLiteral("sp_SaveEmployeeLeave"),
              {E, code, start->text(), end->text(), QStringLiteral("1"), m_txt.value(88)->text(), flag(m_chk[2]),
               flag(m_chk[3]), detailKey(6, row, "LeaveId")}};
    shown = {code, m_desc.value(87)->text(), start->text(), end->text(),
             leavecheck::leaveDays(start->date(), end->date(), m_chk[2]->isChecked()).toPlainText(),
             m_txt.value(88)->text(), flag(m_chk[2]), flag(m_chk[3])};
    done = QStringLiteral("Leave has been successfully saved.");
    return true;
}

// Takes no row, because a skill is known by its code and carries no separate key; the call holds
// just the employee and the code.
bool frmEmployeeFile::skillToSave(DetailToSave &entry)
{
    const QString E = m_txt.value(0)->text();
    auto &[detail, shown, done] = entry;
    if (m_txt.value(66)->text().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Please enter the CODE  of the Skill."), ui::vbOKOnly, kTitle);
        m_txt.value(66)->setFocus();
        return false;
    }
    detail = {QStringLiteral("sp_SaveEmployeeSkill"), {E, m_txt.value(66)->text()}};
    shown = {m_desc.value(66)->text(), m_txt.value(66)->text()};
    done = QStringLiteral("Skill has been successfully saved.");
    return true;
}

bool frmEmployeeFile::offenseToSave(int row, DetailToSave &entry)
{
    const QString E = m_txt.value(0)->text();
    auto &[detail, shown, done] = entry;
    // Both dates must be real ones later than the year 1900. Unlike a dependent's birth date,
    // neither may be left blank.
    const auto valid = [](const ui::DateBox *box) {
        return core::isValidDateText(box->text()) && box->date().year() > 1900;
    };
    if (m_txt.value(65)->text().isEmpty() || !valid(m_dtp.value(5)) || !valid(m_dtp.value(6))) {
        ui::ShowMessage(QStringLiteral("Please enter the CODE and valid STARTDATE, ENDDATE of the Offense."),
                        ui::vbOKOnly, kTitle);
        m_txt.value(65)->setFocus();
        return false;
    }
    detail = {QStringLiteral("sp_SaveEmployeeOffense"),
              {E, m_txt.value(65)->text(), m_txt.value(67)->text(), m_dtp.value(5)->text(), m_dtp.value(6)->text(),
               detailKey(8, row, "OffenseId")}};
    shown = {m_desc.value(65)->text(), m_txt.value(67)->text(), m_dtp.value(5)->text(), m_dtp.value(6)->text(),
             m_txt.value(65)->text()};
    done = QStringLiteral("Offense has been successfully saved.");
    return true;
}

// Puts the row into the list on view and its call into m_pendingRows. The calls of all four pages
// share that one list, so a row is matched to its call by counting the calls of its own procedure.
void frmEmployeeFile::keepPendingDetail(int page, int row, const DetailToSave &entry)
{
    const EmployeeFileEntries::DetailRow &detail = entry.detail;
    const QList<QString> &shown = entry.shown;
    // Kept in the window until the employee file is saved.
    QStandardItemModel *pending = m_gridModels.value(page);
    // The first row of a page replaces the message with real headings and enables the list. The
    // headings must keep the column order in which detailRowClicked reads the rows.
    if (!m_grids.value(page)->isEnabled()) {
        pending->clear();
        static const QList<QStringList> headers{
            {QStringLiteral("Name"), QStringLiteral("Age"), QStringLiteral("Birth Date"), QStringLiteral("Civil Status"),
             QStringLiteral("Relationship"), QStringLiteral("Qualified")},
            {QStringLiteral("Code"), QStringLiteral("Leave"), QStringLiteral("Start"), QStringLiteral("End"),
             QStringLiteral("Days"), QStringLiteral("Remarks"), QStringLiteral("Half Day"), QStringLiteral("Without Pay")},
            {QStringLiteral("Skill"), QStringLiteral("Code")},
            {QStringLiteral("Offense"), QStringLiteral("Penalty"), QStringLiteral("Start"), QStringLiteral("End"),
             QStringLiteral("Code")}};
        pending->setHorizontalHeaderLabels(headers.at(page - 5));
        m_grids.value(page)->setEnabled(true);
    }
    QList<QStandardItem *> items;
    for (const QString &text : std::as_const(shown))
        items << new QStandardItem(text);
    // Suppose the waiting calls are dependent A, leave X and dependent B. Editing row 1 of the
    // dependents skips X, counts A as 0 and B as 1, and so replaces the call of B.
    if (row >= 0 && row < pending->rowCount()) {
        for (int c = 0; c < items.size(); ++c)
            pending->setItem(row, c, items.at(c));
        int at = 0;
        for (int i = 0; i < m_pendingRows.size(); ++i) {
            if (m_pendingRows.at(i).procedure != detail.procedure)
                continue;
            if (at++ == row)
                m_pendingRows[i] = detail;
        }
    } else {
        pending->appendRow(items);
        m_pendingRows << detail;
    }
}

// Removes the selected row after a question: from the window for an unsaved employee, from the
// database for a stored one. Nothing happens without a selection or while a new row is being
// entered.
void frmEmployeeFile::detailRemove(int page)
{
    static const char *const questions[] = {"Are you sure you want to remove this dependent?",
                                            "Are you sure you want to remove this leave?",
                                            "Are you sure you want to remove this Skill?",
                                            "Are you sure you want to remove this offense?"};
    static const char *const reports[] = {"Dependent has been successfully removed.", "Leave has been successfully removed.",
                                          "Skill has been successfully removed.", "Offense has been successfully removed."};
    if (!m_selectedKey.contains(page) || m_addingDetail.value(page))
        return;
    if (ui::ShowMessage(QString::fromLatin1(questions[page - 5]), ui::vbYesNo, kTitle) != ui::vbYes)
        return;
    const int row = static_cast<int>(m_selectedKey.value(page));
    QStandardItemModel *model = m_gridModels.value(page);
    const QString E = m_txt.value(0)->text();
    if (!savedEmployee()) {
        static const char *const procedures[] = {"sp_SaveEmployeeDependent", "sp_SaveEmployeeLeave",
                                                 "sp_SaveEmployeeSkill", "sp_SaveEmployeeOffense"};
        // Counts the calls of this page's procedure up to the row, as keepPendingDetail does, so
        // that the call taken out is the one behind the row on view.
        int at = 0;
        for (int i = 0; i < m_pendingRows.size(); ++i) {
            if (m_pendingRows.at(i).procedure != QLatin1StringView(procedures[page - 5]))
                continue;
            if (at++ == row) {
                m_pendingRows.removeAt(i);
                break;
            }
        }
        model->removeRow(row);
        // Comes after removeRow, because taking out the current row makes Qt choose another one,
        // and detailRowClicked may then have stored that as the selection.
        m_selectedKey.remove(page);
    } else {
        try {
            // The procedures get the visible values of the row, and its stored key where the list
            // has one; a skill goes by its code alone. After an error the method ends before the
            // message of success, and the list stays as it was.
            switch (page) {
            case 5:
                db::calls().exec(QStringLiteral("sp_DeleteEmployeeDependent"),
                                 {E, cell(model, row, QStringLiteral("Name")),
                                  cell(model, row, QStringLiteral("DependentId")).toLongLong()});
                break;
            case 6:
                db::calls().exec(QStringLiteral("sp_DeleteEmployeeLeave"),
                                 {E, cell(model, row, QStringLiteral("Code")), cell(model, row, QStringLiteral("Start")),
                                  cell(model, row, QStringLiteral("End")),
                                  cell(model, row, QStringLiteral("LeaveId")).toLongLong()});
                break;
            case 7:
                db::calls().exec(QStringLiteral("sp_DeleteEmployeeSkill"), {E, cell(model, row, QStringLiteral("Code"))});
                break;
            default:
                db::calls().exec(QStringLiteral("sp_DeleteEmployeeOffense"),
                                 {E, cell(model, row, QStringLiteral("Code")), cell(model, row, QStringLiteral("Start")),
                                  cell(model, row, QStringLiteral("End")),
                                  cell(model, row, QStringLiteral("OffenseId")).toLongLong()});
            }
        } catch (const std::exception &error) {
            ShowCallError(error);
            return;
        }
    }
    ui::ShowMessage(QString::fromLatin1(reports[page - 5]), ui::vbOKOnly, kTitle);
    // A stored employee's list is read again, while the pending list has already lost its row
    // above.
    if (savedEmployee())
        refillDetail(page);
    switch (page) {
    case 5:
        ClearDependentEntry();
        break;
    case 6:
        ClearLeaveEntry();
        break;
    case 7:
        ClearSkillEntry();
        break;
    default:
        ClearOffenseEntry();
    }
    // Comes last, because the changes to the list can select a row on their own and so enable
    // Remove again.
    m_detailButtons.value(page).at(2)->setEnabled(false);
}
