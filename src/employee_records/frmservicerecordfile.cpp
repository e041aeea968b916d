/*
 * Shows one service-record row in an entry form, checks it and writes it to the database. formLoad
 * fills the boxes from properties set before the window opens, and the tables kCodeBoxes and
 * kAmountBoxes drive that load, the validation and the rewriting of amounts after a save. An edit
 * after loading enables the Save button, and that enabled state is the form's only record of
 * unsaved work. A save validates, asks, then deletes a moved row and stores the new one under the
 * employee's set version before the list window is refreshed. Closing asks about unsaved work and
 * then brings the list window back.
 */
#include "employee_records/frmservicerecordfile.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "employee_records/frmservicerecord.h"
#include "employee_records/recordsupport.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/entrykeys.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"
#include "platform/ui/textboxes.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

const QString kRecordFileTitle = QStringLiteral("Employee Service Record File");
// The name the host knows the list window by. It has to match the name frmServiceRecord registers
// under, or neither the refresh after a save nor the return to the list finds the window.
const QString kListForm = QStringLiteral("frmServiceRecord");

// The code boxes: box index, look-up member, the property that holds its description, the
// validation message.
struct CodeBox {
    // The key in both m_fields and m_descriptions, and also the number cmdShowList_Click takes.
    int index;
    const char *member;
    const char *property;
    const char *message;
};
// The order here is the order of validation: a wrong position is reported before a wrong company,
// although the rows are not in box order. The department is handled apart because its box is 17
// while its description and button are 0.
const CodeBox kCodeBoxes[] = {
    {1, "objPosition", "ServiceRecordPositionCode", "Invalid Position Code. Please check."},
    {5, "objPayCycle", "ServiceRecordSalCycleCode", "Invalid Salary Pay Cycle Code. Please check."},
    {7, "objPayCycle", "ServiceRecordAllowCycleCode", "Invalid Allowance Pay Cycle Code. Please check."},
    {3, "objEmployType", "ServiceRecordEmpTypeCode", "Invalid Employment Type  Code. Please check."},
    {2, "objCompany", "ServiceRecordCompanyCode", "Invalid Company Code. Please check."},
    {8, "objSerRemarks", "ServiceRecordRemarksCode", "Invalid Service Remarks Code. Please check."},
};

// The amount boxes: box index, caption, the property an edit carries its amount in.
struct AmountBox {
    int index;
    const char *caption;
    const char *property;
};
// These indexes have to agree with the amount test in the constructor (4, 6 and 9 to 16). The
// order decides which bad figure is reported first.
const AmountBox kAmountBoxes[] = {
    {4, "Annual Rate", "ServiceRecordSalary"},      {9, "Monthly Rate", "ServiceRecordMonthlyRate"},
    {10, "Longevity Rate", "ServiceRecordLongevityRate"}, {11, "Hazard Pay", "ServiceRecordHazardPay"},
    {16, "Masteral Rate", "ServiceRecordMasteralRate"}, {6, "Total Allowance", "ServiceRecordAllowance"},
    {12, "PERA", "ServiceRecordPERA"},              {13, "Subsistence", "ServiceRecordSubsistence"},
    {14, "Add. Comp.", "ServiceRecordAddCom"},      {15, "Laundry", "ServiceRecordLaundry"},
};

// Resolved by name at each call, so gPayrollBuild must be set before the form loads, validates or
// opens a list.
lookup::LookupMember &memberOf(const char *name)
{
    return gPayrollBuild->member(QLatin1StringView(name));
}

} // namespace

void frmServiceRecordFile::registerWith(ui::FormHost &host)
{
    host.registerForm<frmServiceRecordFile>(QStringLiteral("frmServiceRecordFile"), ui::FormKind::MdiChild);
}

QSize frmServiceRecordFile::sizeHint() const
{
    // expandedTo takes the larger value of each dimension, so the 0 leaves the height to the base
    // form: a base hint of 480 by 600 becomes 560 by 600.
    return QSize(560, 0).expandedTo(ui::Form::sizeHint());
}

frmServiceRecordFile::frmServiceRecordFile(QWidget *parent)
    : ui::Form(parent), m_dateStart(new ui::DateBox), m_dateEnd(new ui::DateBox),
      m_cmdSave(new QPushButton(QStringLiteral("   F2 - Save"))), m_cmdCancel(new QPushButton(QStringLiteral("   Cancel"))),
      m_cmdClear(new QPushButton(QStringLiteral("   Clear")))
{
    setWindowTitle(QStringLiteral("Service Record File"));
    setWindowBorder({.sizable = false, .controlBox = true, .minButton = false, .maxButton = false});
    m_dateStart->setObjectName(QStringLiteral("dtpFileValue_0"));
    m_dateEnd->setObjectName(QStringLiteral("dtpFileValue_1"));
    m_cmdSave->setObjectName(QStringLiteral("cmdSave"));
    m_cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    m_cmdClear->setObjectName(QStringLiteral("cmdClear"));
    // Boxes 4, 6 and 9 to 16 are made as amount boxes, the rest as text. textChanged also fires
    // when code sets the text, which is why markDirty has to ignore changes made during loading.
    for (int i = 0; i <= 17; ++i) {
        const bool amount = i == 4 || i == 6 || (i >= 9 && i <= 16);
        auto *box = new records::EntryBox(QStringLiteral("txtFileValue_%1").arg(i), amount);
        m_fields.insert(i, box);
        connect(box, &QLineEdit::textChanged, this, &frmServiceRecordFile::markDirty);
    }
    // The employee number comes from the caller and identifies the rows that a save writes or
    // deletes, so it can't be typed over.
    m_fields[0]->setReadOnly(true);
    // Pairs each typed text box with the column it is stored in. The amounts are left out because
    // readBoxFigure checks them before a save.
    for (const auto &[index, column] : {std::pair{1, "PositionCode"}, std::pair{2, "ServiceCompanyCode"},
                                        std::pair{3, "EmploymentTypeCode"}, std::pair{5, "SalaryCycle"},
                                        std::pair{7, "AllowanceCycle"}, std::pair{8, "RemarksCode"},
                                        std::pair{17, "DepartmentCode"}})
        ui::holdColumnLength(m_fields[index], QStringLiteral("tbpServiceRecord"), QString::fromLatin1(column));
    // Each description shares its box's number except 0, which belongs to the department in box
    // 17. The employee number in box 0 has no description.
    for (int i : {0, 1, 2, 3, 5, 7, 8}) {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("lblDescription_%1").arg(i));
        // A description filled in later takes the room left; it never narrows the captions and boxes.
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_descriptions.insert(i, label);
    }
    connect(m_dateStart, &ui::DateBox::textChanged, this, &frmServiceRecordFile::markDirty);
    connect(m_dateEnd, &ui::DateBox::textChanged, this, &frmServiceRecordFile::markDirty);
    // The annual rate and total allowance are tidied when the user leaves the box. Text that is
    // not a number stays as typed, so that validation can refuse it and the user can see what was
    // wrong.
    for (int i : {4, 6})
        connect(m_fields[i], &QLineEdit::editingFinished, this, [this, i] {
            const QString text = m_fields[i]->text();
            if (core::isNumeric(text))
                m_fields[i]->setText(ui::amountBoxText(text));
        });

    auto *grid = new QGridLayout;
    int row = 0;
    // Adds one grid row and moves `row` on. An index of -1 leaves out the description or the
    // look-up button. The click handler captures lookupIndex by value because it runs long after
    // this lambda's locals are gone.
    const auto line = [&](const QString &caption, QWidget *w, int descriptionIndex = -1, int lookupIndex = -1) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(w, row, 1);
        if (lookupIndex >= 0) {
            auto *button = new QPushButton(QStringLiteral("..."));
            button->setObjectName(QStringLiteral("cmdShowList_%1").arg(lookupIndex));
            button->setAutoDefault(false);
            // Clicking the button leaves the keyboard focus where it was instead of taking it from
            // the box being filled.
            button->setFocusPolicy(Qt::NoFocus);
            connect(button, &QPushButton::clicked, this, [this, lookupIndex] { cmdShowList_Click(lookupIndex); });
            grid->addWidget(button, row, 2);
        }
        if (descriptionIndex >= 0)
            grid->addWidget(m_descriptions[descriptionIndex], row, 3);
        ++row;
    };
    line(QStringLiteral("Employee # "), m_fields[0]);
    line(QStringLiteral("Start Date "), m_dateStart);
    line(QStringLiteral("End Date "), m_dateEnd);
    line(QStringLiteral("Designation / Position "), m_fields[1], 1, 1);
    line(QStringLiteral("Company Name "), m_fields[2], 2, 2);
    // The one row whose box number (17) differs from its description and button number (0).
    line(QStringLiteral("Department "), m_fields[17], 0, 0);
    line(QStringLiteral("Employment Type "), m_fields[3], 3, 3);
    line(QStringLiteral("Annual Rate "), m_fields[4]);
    line(QStringLiteral("Pay Cycle "), m_fields[5], 5, 5);
    line(QStringLiteral("     Monthly Rate "), m_fields[9]);
    line(QStringLiteral("     Longevity Rate "), m_fields[10]);
    line(QStringLiteral("     Hazard Pay "), m_fields[11]);
    line(QStringLiteral("     Masteral Rate "), m_fields[16]);
    line(QStringLiteral("Total Allowance "), m_fields[6]);
    line(QStringLiteral("Pay Cycle "), m_fields[7], 7, 7);
    line(QStringLiteral("     PERA "), m_fields[12]);
    line(QStringLiteral("     Subsistence "), m_fields[13]);
    line(QStringLiteral("     Add. Comp. "), m_fields[14]);
    line(QStringLiteral("     Laundry "), m_fields[15]);
    line(QStringLiteral("Remarks "), m_fields[8], 8, 8);
    grid->setColumnStretch(3, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton *b : {m_cmdSave, m_cmdCancel, m_cmdClear}) {
        b->setAutoDefault(true);
        buttons->addWidget(b);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(m_cmdSave, &QPushButton::clicked, this, &frmServiceRecordFile::cmdSave_Click);
    connect(m_cmdCancel, &QPushButton::clicked, this, &frmServiceRecordFile::cmdCancel_Click);
    connect(m_cmdClear, &QPushButton::clicked, this, [this] {
        ClearServiceRecordFile();
        m_fields[0]->setFocus();
    });

    ui::EntryKeyHandlers keys;
    // Escape takes the same way out as Cancel.
    keys.escape = [this] { unloadForm(); };
    // F3 opens the list for whichever code box has the focus, as its "..." button would.
    keys.keys = {{QKeyCombination(Qt::Key_F3), [this] {
                      for (const CodeBox &c : kCodeBoxes)
                          if (m_fields[c.index]->hasFocus())
                              cmdShowList_Click(c.index);
                  }}};
    ui::installEntryKeys(this, keys);
}

void frmServiceRecordFile::formLoad()
{
    {
        // The setText calls below fire textChanged; while m_loading is true markDirty ignores
        // them. The old value returns when this block ends, even if a look-up throws.
        const QScopedValueRollback loadingGuard(m_loading, true);
        const ui::FormProperties &p = properties();
        m_fields[0]->setText(p.text(QStringLiteral("ServiceRecordEmpnum")));
        // The properties carry descriptions, not codes. GetItem with 2 goes from description to
        // code for the box, the reverse of the one-argument call used elsewhere.
        for (const CodeBox &c : kCodeBoxes) {
            const QString description = p.text(QLatin1StringView(c.property));
            m_fields[c.index]->setText(memberOf(c.member).GetItem(description, 2));
            m_descriptions[c.index]->setText(description);
        }
        const QString department = p.text(QStringLiteral("Department"));
        m_fields[17]->setText(department);
        // The department arrives as a code, so here the name is looked up. UNKNOWN is the
        // look-up's answer for a code it does not find, and it is shown as blank.
        const QString departmentName = gPayrollBuild->objdepartment().GetItem(department);
        m_descriptions[0]->setText(departmentName == u"UNKNOWN" ? QString() : departmentName);
        for (const AmountBox &a : kAmountBoxes) {
            const QString value = p.text(QLatin1StringView(a.property));
            // The annual rate and the total allowance always show an amount; the others as carried.
            if (a.index == 4 || a.index == 6)
                m_fields[a.index]->setText(core::FormatAmount(value, 2));
            else
                m_fields[a.index]->setText(value);
        }
        m_dateStart->setText(records::shortDate(p.text(QStringLiteral("ServiceRecordDateStart"))));
        m_dateEnd->setText(records::shortDate(p.text(QStringLiteral("ServiceRecordDateEnd"))));
        // The row's key as it was when opened. A non-empty start date marks an edit for
        // cmdSave_Click, which uses it with the original rate to find the old row.
        m_originalStart = records::shortDate(p.text(QStringLiteral("OriginalDateStart")));
        m_originalRate = p.text(QStringLiteral("OriginalAnnualRate"));
        m_set.loaded(p.text(QStringLiteral("ServiceRecordEmpnum")), p.value(QStringLiteral("ServiceRecordVersion")).toLongLong());
        // A push button starts enabled, so without this a form just opened would count as unsaved
        // and ask on closing.
        m_cmdSave->setEnabled(false);
    }
    centreForm();
}

// Enabling Save is what marks the form as changed; queryUnload reads the button back to decide
// whether to ask.
void frmServiceRecordFile::markDirty()
{
    if (!m_loading)
        m_cmdSave->setEnabled(true);
}

// Checks the dates, then the codes, then the amounts, and stops at the first failure. It changes
// no data, so it can be run again after each correction.
bool frmServiceRecordFile::ValidateServiceRecord()
{
    const auto fail = [](const QString &message, QWidget *focus) {
        ui::ShowMessage(message, ui::vbInformation, kRecordFileTitle);
        focus->setFocus();
        return false;
    };
    // The start date is the row's key: it must be there.
    if (m_dateStart->isEmpty() || !m_dateStart->date().isValid())
        return fail(QStringLiteral("Invalid Date. Please check."), m_dateStart);
    // An empty end date is accepted and skips both end checks. An end on the start day also
    // passes; only an earlier one is refused.
    if (!m_dateEnd->isEmpty() && !m_dateEnd->date().isValid())
        return fail(QStringLiteral("Invalid Date. Please check."), m_dateEnd);
    if (!m_dateEnd->isEmpty() && m_dateEnd->date() < m_dateStart->date())
        return fail(QStringLiteral("Invalid End Date. It is before the Start Date. Please check."), m_dateEnd);
    for (const CodeBox &c : kCodeBoxes) {
        // A site of one company keeps its rows without a company code.
        if (c.index == 2 && !isMultipleCompanySite() && m_fields[c.index]->text().trimmed().isEmpty())
            continue;
        if (memberOf(c.member).GetItem(m_fields[c.index]->text()) == u"UNKNOWN")
            return fail(QString::fromLatin1(c.message), m_fields[c.index]);
    }
    // A figure that is not a number, more than its column holds or below 0 (a rate, an allowance, a
    // benefit of the row is paid, never taken back) is refused naming its box.
    for (const AmountBox &a : kAmountBoxes) {
        const ui::BoxFigure figure =
            ui::readBoxFigure(m_fields[a.index]->text(), QString::fromLatin1(a.caption), core::Figure::Amount);
        if (!figure.ok())
            return fail(figure.refusal, m_fields[a.index]);
    }
    return true;
}

void frmServiceRecordFile::cmdSave_Click()
{
    if (!ValidateServiceRecord())
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save?"), ui::vbYesNo + ui::vbQuestion, kRecordFileTitle) != ui::vbYes)
        return;
    // Switched off before the database work so that a successful save leaves the form unchanged in
    // queryUnload's eyes. The catch below switches it on again.
    m_cmdSave->setEnabled(false);
    // Reads the box at each call rather than keeping a value, so a call made after the boxes are
    // rewritten sees the rewritten text.
    const auto amount = [this](int index) { return core::FormatAmount(m_fields[index]->text(), 1); };
    const QString start = m_dateStart->isEmpty() ? QString() : core::formatDate(m_dateStart->date());
    const QString end = m_dateEnd->isEmpty() ? QString() : core::formatDate(m_dateEnd->date());
    // The values carry no names, so their order is what tells the procedure which is which. It is
    // not the box order: after box 12 come 14, 15, 13 and 16. Swapping two amounts would compile
    // and store each in the other's place.
    const db::Values args{m_fields[0]->text(), start,      end,        m_fields[1]->text(), amount(4),
                          m_fields[5]->text(), amount(6),  m_fields[7]->text(), m_fields[3]->text(),
                          m_fields[2]->text(), m_fields[8]->text(), amount(9), amount(10), amount(11),
                          amount(12),          amount(14), amount(15), amount(13), amount(16),
                          QStringLiteral("S"), gUserCode,  m_fields[17]->text()};
    try {
        // The record as the list read it: another clerk's save since refuses this one.
        m_set.save(db::calls(), [&] {
            // A changed start date moves the row: going from 1 January to 1 February deletes the
            // January row, then saves the February one. An unchanged date runs only the save, and
            // an add has no original to delete. The comparison is between texts, so shortDate and
            // formatDate must write a date alike, or an untouched date would look changed.
            if (!m_originalStart.isEmpty() && m_originalStart != start)
                db::calls().exec(QStringLiteral("sp_DeleteEmployeeServiceRecord"),
                                 {m_fields[0]->text(), m_originalStart, m_originalRate});
            // Stays in the same m_set.save call as the delete, so that a failure here does not
            // leave the old row gone with nothing in its place.
            db::calls().exec(QStringLiteral("sp_SaveEmployeeServiceRecord"), args);
        });
    } catch (const std::exception &error) {
        // The typed values are still in the boxes, so the user can try again, and closing asks
        // about them.
        m_cmdSave->setEnabled(true);
        ShowSaveError(error);
        return;
    }
    // The boxes show the figures as they were stored (an amount to the centavo: 0.001 is 0.00), not
    // what was typed; the record stays saved.
    for (const AmountBox &a : kAmountBoxes) {
        // Keeps the rewritten text from reaching markDirty, which would enable Save again straight
        // after a successful save.
        const QSignalBlocker quiet(m_fields[a.index]);
        m_fields[a.index]->setText(core::FormatAmount(amount(a.index), 2));
    }
    // The saved row is now the one a further save replaces or moves.
    if (!m_originalStart.isEmpty()) {
        m_originalStart = start;
        // Read from the box just rewritten, so it is the stored figure and a later move looks for
        // the row by the rate it now has.
        m_originalRate = amount(4);
    }
    // With no host or no list window the cast gives null and the refresh is skipped; the save
    // itself stands.
    if (auto *list = qobject_cast<frmServiceRecord *>(host() ? host()->form(kListForm) : nullptr))
        list->RefreshList();
    ui::ShowMessage(QStringLiteral("ServiceRecord File has been successfully saved."), ui::vbInformation, kRecordFileTitle);
}

bool frmServiceRecordFile::queryUnload(ui::UnloadMode mode)
{
    // Kept for formUnload, which is not told the mode. It has to be set before the early return
    // below, or an unchanged form would not pass it on.
    m_closingAll = mode == ui::UnloadMode::AllForms;
    if (!m_cmdSave->isEnabled())
        return true;
    return ui::ShowMessage(QStringLiteral("File has not been saved. Do you wish to exit?"), ui::vbYesNo + ui::vbQuestion,
                           kRecordFileTitle)
           == ui::vbYes;
}

// Brings the list back after this window closes, but not while all forms are closing, when showing
// a window would work against the shutdown. A list that is no longer loaded is left alone.
void frmServiceRecordFile::formUnload()
{
    if (!m_closingAll && host() && host()->isLoaded(kListForm))
        host()->show(kListForm);
}

void frmServiceRecordFile::cmdCancel_Click()
{
    unloadForm();
}

// Empties everything but the employee number. The original start date and rate are kept too, so
// clearing an edit and saving new values still replaces the row that was opened.
void frmServiceRecordFile::ClearServiceRecordFile()
{
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it)
        if (it.key() != 0)
            it.value()->clear();
    m_dateStart->clear();
    m_dateEnd->clear();
    for (QLabel *label : std::as_const(m_descriptions))
        label->clear();
    // Clearing boxes that are already empty fires no textChanged, so Save is enabled here
    // explicitly.
    m_cmdSave->setEnabled(true);
}

void frmServiceRecordFile::cmdShowList_Click(int index)
{
    lookup::LookupMember *member = nullptr;
    QString text;
    if (index == 0) {
        member = &gPayrollBuild->objdepartment();
    } else {
        for (const CodeBox &c : kCodeBoxes)
            if (c.index == index)
                member = &memberOf(c.member);
        text = m_fields[index]->text();
    }
    // A number outside the table, such as 4 for the annual rate, finds no member and opens
    // nothing.
    if (!member)
        return;
    const int box = index == 0 ? 17 : index;
    // When no choice is made, the box and its description keep what they had.
    if (!member->ShowList(text, true))
        return;
    // A code that differs from the one in the box fires textChanged, so a choice from the list
    // enables Save just as typing does.
    m_fields[box]->setText(member->Code());
    m_descriptions[index]->setText(member->GetItem(member->Code()));
}
