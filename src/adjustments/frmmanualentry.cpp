/*
 * Lets the user key one pay line by hand for the employee the frame has opened, and stores it in
 * the month or the year data. Loading an employee fills the info boxes and the section and
 * department codes, then reads the lines for that employee, the typed date and the month or year
 * choice; a click on a line copies it into the entry boxes. Saving checks the entry, asks, checks
 * the state of the period and writes in one transaction. Two payroll options decide which optional
 * controls show and which cells of a line are used.
 */
#include "adjustments/frmmanualentry.h"

#include "adjustments/manualsave.h"
#include "core/flags.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/hoverbutton.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/clspayrollsetup.h"
#include "session/components.h"
#include "session/formerrors.h"
#include "session/sessionstate.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kManualTitle = QStringLiteral("Manual Employee Payroll Entry");
const QString kProgramTitle = QStringLiteral("Vantorin Program");
const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

// Keys into m_boxes. They stay clear of 0-7 and 36, which showEmployeeInfo fills from the same
// map, so loading an employee cannot write into a typed box.
enum ManualBox { kAmountBox = 8, kOrNumberBox = 9, kDepartmentBox = 10, kCodeBox = 11 };

adjustments::AdjustmentFrame::Setup manualSetup()
{
    adjustments::AdjustmentFrame::Setup s;
    s.title = kManualTitle;
    s.firstMessage = QStringLiteral("You are at the FIRST Employee of this Department.");
    s.lastMessage = QStringLiteral("You are at the LAST Employee of this Department.");
    s.keys = {QStringLiteral("keyManualEntryIndividual"), QStringLiteral("keyManualEntryDepartment"),
              QStringLiteral("keyManualEntryA2Z")};
    s.taxLists = true;
    s.allEmployees = true;
    s.pickInList = true;
    s.positionKeys = true;
    s.quarterTop = true;
    s.exitCaption = QStringLiteral(" ESC - Close");
    return s;
}

// Asked anew at each use instead of being kept in the form. Only "1", after trimming, turns the
// option on; a blank setting counts as off.
bool cashInMonthOption()
{
    return gPayrollSetup->WithIsCashIntbpDataMonth().trimmed() == u"1";
}

bool cashEntryOption()
{
    return gPayrollSetup->WithCashEntryAndORNumInManualEntry().trimmed() == u"1";
}

} // namespace

void frmManualEntry::registerWith(ui::FormHost &host)
{
    host.registerForm<frmManualEntry>(QStringLiteral("frmManualEntry"), ui::FormKind::MdiChild);
}

// Makes a box and enters it in m_boxes, where the other methods find it by index. The change mark
// hangs on textEdited, which Qt sends for the user's typing but not for setText or clear. Filling
// a box from code therefore leaves the entry unchanged, and a method that fills one on the user's
// behalf must set the mark and enable Save itself.
QLineEdit *frmManualEntry::addBox(int index, bool typed)
{
    auto *box = new adjustments::EntryBox(QStringLiteral("txtFileValue_%1").arg(index), true);
    box->setReadOnly(!typed);
    if (!typed)
        box->setFocusPolicy(Qt::NoFocus);
    m_boxes.insert(index, box);
    if (typed)
        connect(box, &QLineEdit::textEdited, this, [this] {
            setChanged(true);
            m_cmdSave->setEnabled(true);
        });
    return box;
}

// Builds all controls whatever the options say; applyOptions shows or hides the optional ones at
// load. The controls start without a parent and become children of the form or of a group box
// through the layouts they are added to, so a new control left out of the layouts would have no
// owner.
frmManualEntry::frmManualEntry(QWidget *parent)
    : adjustments::AdjustmentFrame(manualSetup(), parent),
      m_date(new adjustments::EntryBox(QStringLiteral("dtpFileValue"), true)),
      m_lblCode(new QLabel),
      m_lblDepartment(new QLabel),
      m_lblOrNumber(new QLabel(QStringLiteral("O.R. # "))),
      m_lblDepartmentRow(new QLabel(QStringLiteral("Department "))),
      m_cmdDepartmentList(makeButton(QStringLiteral("..."), QStringLiteral("cmdShowList_0"))),
      m_chkCash(new QCheckBox(QStringLiteral("Cash Entry"))),
      m_optMonth(new QRadioButton(QStringLiteral("Save to MONTH Data"))),
      m_optYear(new QRadioButton(QStringLiteral("Save to YEAR Data"))),
      m_grid(new QTableView),
      m_cmdRefresh(makeButton(QStringLiteral("Refresh List"), QStringLiteral("cmdFileValue_2"))),
      m_cmdSave(makeButton(QStringLiteral("   F2 - Save"), QStringLiteral("cmdFileValue_3")))
{
    setWindowTitle(QStringLiteral("Manual Payroll Entry for the Current Month"));
    m_lblCode->setObjectName(QStringLiteral("lblDescription_11"));
    m_lblDepartment->setObjectName(QStringLiteral("lblDescription_10"));
    m_chkCash->setObjectName(QStringLiteral("chkCash"));
    m_optMonth->setObjectName(QStringLiteral("optMonth"));
    m_optYear->setObjectName(QStringLiteral("optYear"));
    // Each 9 stands for a required digit, so hasAcceptableInput stays false until all eight are
    // typed. The mask does not check that the month and day exist; typedDate does.
    m_date->setInputMask(QStringLiteral("99/99/9999"));

    auto *info = new QGroupBox(QStringLiteral(" Employee Info "));
    auto *infoGrid = new QGridLayout(info);
    const std::pair<int, const char *> employeeBoxes[] = {
        {0, "Employee # "}, {3, "Name "}, {4, "Department "}, {1, "Tax Status "}, {5, "T.I.N."},
        {2, "Sal. Scheme "}, {6, "Gender "}, {7, "Group Type"}, {36, "Children"}};
    int n = 0;
    for (const auto &[index, caption] : employeeBoxes) {
        // Three pairs of caption and box go on each row. The fifth entry, T.I.N., has n = 4 and
        // lands on row 1, with its caption in column 2 and its box in column 3.
        infoGrid->addWidget(new QLabel(QString::fromLatin1(caption)), n / 3, (n % 3) * 2);
        infoGrid->addWidget(addBox(index, false), n / 3, (n % 3) * 2 + 1);
        ++n;
    }

    auto *entry = new QGroupBox(QStringLiteral(" Additional Entry "));
    entry->setObjectName(QStringLiteral("fmeEntry"));
    auto *entryGrid = new QGridLayout(entry);
    auto *codeList = makeButton(QStringLiteral("..."), QStringLiteral("cmdShowList_11"));
    connect(codeList, &QPushButton::clicked, this, [this] { cmdShowList_Click(11); });
    connect(m_cmdDepartmentList, &QPushButton::clicked, this, [this] { cmdShowList_Click(0); });
    entryGrid->addWidget(new QLabel(QStringLiteral("Code ")), 0, 0);
    entryGrid->addWidget(addBox(kCodeBox, true), 0, 1);
    entryGrid->addWidget(codeList, 0, 2);
    entryGrid->addWidget(m_lblCode, 0, 3);
    entryGrid->addWidget(new QLabel(QStringLiteral("Amount ")), 1, 0);
    QLineEdit *amount = addBox(kAmountBox, true);
    ui::holdFigureLength(amount);
    entryGrid->addWidget(amount, 1, 1);
    m_boxes[kAmountBox]->setAlignment(Qt::AlignRight);
    entryGrid->addWidget(new QLabel(QStringLiteral("Payroll Date ")), 2, 0);
    entryGrid->addWidget(m_date, 2, 1);
    entryGrid->addWidget(m_lblOrNumber, 3, 0);
    entryGrid->addWidget(addBox(kOrNumberBox, true), 3, 1);
    entryGrid->addWidget(m_chkCash, 3, 3);
    entryGrid->addWidget(m_lblDepartmentRow, 4, 0);
    entryGrid->addWidget(addBox(kDepartmentBox, true), 4, 1);
    entryGrid->addWidget(m_cmdDepartmentList, 4, 2);
    entryGrid->addWidget(m_lblDepartment, 4, 3);
    auto *choice = new QHBoxLayout;
    choice->addWidget(m_optMonth);
    choice->addWidget(m_optYear);
    entryGrid->addLayout(choice, 5, 0, 1, 4);
    // The date box is not made by addBox, so it needs its own handler to mark the entry as
    // changed.
    connect(m_date, &QLineEdit::textEdited, this, [this] {
        setChanged(true);
        m_cmdSave->setEnabled(true);
    });
    ui::whenBoxLeft(m_date, [this] { dateLeft(); });
    // Switching the choice makes both buttons send toggled, one off and one on. Testing `on` reads
    // the list once per switch, and m_filling keeps the choice made in dataLoad from reading it at
    // all.
    for (QRadioButton *option : {m_optMonth, m_optYear})
        connect(option, &QRadioButton::toggled, this, [this](bool on) {
            if (on && !m_filling)
                RefreshList(0);
        });
    connect(m_chkCash, &QCheckBox::toggled, this, &frmManualEntry::cashChanged);

    auto *list = new QGroupBox(QStringLiteral(" Process Data "));
    auto *listLayout = new QVBoxLayout(list);
    m_grid->setObjectName(QStringLiteral("mshList_0"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    listLayout->addWidget(m_grid);
    // The grid row is used directly as the row of m_rows, so the grid must keep the order in which
    // RefreshList read the lines.
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { pickRow(i.row()); });

    connect(m_cmdRefresh, &QPushButton::clicked, this, [this] {
        RefreshList(0);
        ClearDataEntry();
    });
    connect(m_cmdSave, &QPushButton::clicked, this, &frmManualEntry::save);
    auto *commands = new QHBoxLayout;
    commands->addWidget(m_cmdRefresh);
    commands->addStretch();
    commands->addWidget(m_cmdSave);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(info);
    layout->addWidget(entry);
    layout->addWidget(list, 1);
    layout->addLayout(commands);
    layout->addWidget(frameBar());

    setTabOrder(m_boxes[kCodeBox], m_boxes[kAmountBox]);
    setTabOrder(m_boxes[kAmountBox], m_date);
    setTabOrder(m_date, m_cmdSave);
    m_cmdSave->setEnabled(false);
}

// The department row belongs to the cash-in-month option and the O.R. number to the cash entry
// option. The check box shows for either one but can be changed by the user only with cash entry;
// with cash-in-month alone it just displays the flag of the picked line. The O.R. box also needs
// the check to be on, the same rule cashChanged keeps afterwards.
void frmManualEntry::applyOptions()
{
    const bool cashInMonth = cashInMonthOption();
    const bool cashEntry = cashEntryOption();
    for (QWidget *w : {static_cast<QWidget *>(m_lblDepartmentRow), static_cast<QWidget *>(m_boxes[kDepartmentBox]),
                       static_cast<QWidget *>(m_cmdDepartmentList), static_cast<QWidget *>(m_lblDepartment)})
        w->setVisible(cashInMonth);
    m_lblOrNumber->setVisible(cashEntry);
    m_boxes[kOrNumberBox]->setVisible(cashEntry);
    m_boxes[kOrNumberBox]->setEnabled(cashEntry && m_chkCash->isChecked());
    m_chkCash->setVisible(cashInMonth || cashEntry);
    m_chkCash->setEnabled(cashEntry);
}

void frmManualEntry::dataLoad()
{
    {
        // Covers only this block and is undone at its end, so later clicks on the month or year
        // choice read the list again.
        const QScopedValueRollback fillingGuard(m_filling, true);
        m_date->setText(gCompanySetup->GetCurrentPayrollDateByPass());
        (gCompanySetup->Accumulated() ? m_optYear : m_optMonth)->setChecked(true);
    }
    applyOptions();
    ClearDataEntry();
}

QDate frmManualEntry::typedDate() const
{
    // Gives an invalid date for partly typed text and for a day that does not exist, such as
    // 02/30/2024, so callers must test isValid first.
    return QDate::fromString(m_date->text(), kDateFormat);
}

// The order matters: showEmployeeInfo has to fill box 0 before RefreshList, which takes the
// employee number from there. The entry is cleared before the read too, so a failed read does not
// leave the code and amount meant for the previous employee.
void frmManualEntry::LoadEmployee(const QString &empNum)
{
    ClearDataEntry();
    if (!adjustments::readEmployee(empNum))
        return;
    adjustments::showEmployeeInfo(m_boxes);
    m_sectionCode = gEmployeeProfile->SectionCode();
    m_departmentCode = gEmployeeProfile->DepartmentCode();
    RefreshList(0);
    ClearDataEntry();
    setChanged(false);
}

// Empties the code, its description and the amount. The date, department, O.R. number and cash
// check keep their values, and the Save button keeps its state, so a caller that wants it disabled
// must do that itself.
void frmManualEntry::ClearDataEntry(int)
{
    m_boxes[kCodeBox]->clear();
    m_boxes[kAmountBox]->clear();
    m_lblCode->clear();
    setChanged(false);
}

void frmManualEntry::RefreshList(int index)
{
    if (index != 0)
        return;
    // Starts from an empty set, so a missing employee number, an invalid date or a failed call
    // ends in an empty grid and not in the lines of an earlier read.
    m_rows = db::Rowset(QList<db::Column>{});
    // Remembers which date the list stands for; dateLeft compares against it to avoid a second
    // read.
    m_listDate = typedDate();
    if (!m_boxes[0]->text().isEmpty() && typedDate().isValid()) {
        try {
            // The last argument selects the data: "1" for the year, "0" for the month.
            m_rows = db::calls().call(QStringLiteral("sp_GetPaySlipList"),
                                      {m_boxes[0]->text(), m_date->text(),
                                       m_optYear->isChecked() ? QStringLiteral("1") : QStringLiteral("0")});
        } catch (const std::exception &error) {
            ShowCallError(error);
        }
    }
    ui::FillGrid(m_grid, m_rows, cashInMonthOption() ? QStringLiteral("(1)(2)(3)(6)") : QStringLiteral("(1)(2)(3)(5)"),
                 QStringLiteral("(2)(3)"));
}

void frmManualEntry::pickRow(int row)
{
    // Cells up to column 9 are read below, so a set with fewer than ten columns is left alone, as
    // is a row outside the set.
    if (row < 0 || row >= m_rows.size() || m_rows.columnCount() < 10)
        return;
    const bool cashInMonth = cashInMonthOption();
    const bool cashEntry = cashEntryOption();
    // With both options off, a click on a line fills nothing.
    if (!cashInMonth && !cashEntry)
        return;
    m_boxes[kCodeBox]->setText(m_rows.text(row, 0));
    m_lblCode->setText(m_rows.text(row, 1));
    m_boxes[kAmountBox]->setText(m_rows.amount(row, 2).toString(2, true));
    if (cashInMonth) {
        m_boxes[kDepartmentBox]->setText(m_rows.text(row, 6));
        m_lblDepartment->setText(m_rows.text(row, 7));
        m_chkCash->setChecked(m_rows.text(row, 8) == u"1");
    } else {
        // The check is set before the number because a change of it runs cashChanged at once. Done
        // the other way round, unticking would wipe the number just filled in.
        m_chkCash->setChecked(m_rows.text(row, 8) == u"1");
        const QString orNumber = m_rows.text(row, 9);
        // "AUTO" is the word save stores when the plan takes no O.R. number, so it is shown as an
        // empty box and not as a number.
        m_boxes[kOrNumberBox]->setText(orNumber == u"AUTO" ? QString() : orNumber);
    }
    // The boxes were filled by setText, which sends no textEdited, so the mark and the button are
    // set here.
    setChanged(true);
    m_cmdSave->setEnabled(true);
}

// Runs on a click and also when pickRow changes the check. Unticking clears the O.R. number as
// well as disabling its box, so a number typed for a cash entry does not stay behind with one that
// is not cash.
void frmManualEntry::cashChanged()
{
    if (!cashEntryOption())
        return;
    if (m_chkCash->isChecked()) {
        m_boxes[kOrNumberBox]->setEnabled(true);
    } else {
        m_boxes[kOrNumberBox]->clear();
        m_boxes[kOrNumberBox]->setEnabled(false);
    }
}

// Index 11 offers the payroll codes and 0 the departments. When ShowList returns false, the box,
// its description and the change mark stay as they were.
void frmManualEntry::cmdShowList_Click(int index)
{
    if (!gPayrollBuild)
        return;
    if (index == 11) {
        lookup::LookupMember &codes = gPayrollBuild->objBuildPayroll();
        if (codes.ShowList(m_boxes[kCodeBox]->text(), true)) {
            m_boxes[kCodeBox]->setText(codes.Code());
            m_lblCode->setText(codes.GetItem(codes.Code()));
            setChanged(true);
            m_cmdSave->setEnabled(true);
        }
        // Handles the events still waiting before the focus is set, so that the code box gets it
        // after them, whether or not a code was picked.
        QCoreApplication::processEvents();
        m_boxes[kCodeBox]->setFocus();
    } else if (index == 0) {
        lookup::LookupMember &departments = gPayrollBuild->objdepartment();
        if (departments.ShowList(m_boxes[kDepartmentBox]->text(), true)) {
            m_boxes[kDepartmentBox]->setText(departments.Code());
            m_lblDepartment->setText(departments.GetItem(departments.Code()));
            setChanged(true);
            m_cmdSave->setEnabled(true);
        }
    }
}

void frmManualEntry::enterPressedIn(QWidget *box)
{
    // Enter in the code box opens the same list as its "..." button.
    if (box == m_boxes[kCodeBox])
        cmdShowList_Click(11);
}

void frmManualEntry::dateLeft()
{
    // A date typed in full is checked; an empty or partly typed one is left to the save.
    if (!m_date->hasAcceptableInput())
        return;
    const QDate typed = typedDate();
    if (!typed.isValid()) {
        ui::ShowMessage(QStringLiteral("Please enter a valid payroll date (MM/DD/YYYY)."), ui::vbOKOnly + ui::vbExclamation,
                        kManualTitle);
        return;
    }
    const QDate current = QDate::fromString(gCompanySetup->GetCurrentPayrollDateByPass(), kDateFormat);
    // On the current payroll date the period's state makes the choice, and an earlier date means
    // year data. A later date leaves the choice alone. With a current date of 03/15/2024, typing
    // 02/29/2024 selects the year, while 03/31/2024 changes nothing.
    if (typed == current)
        (gCompanySetup->Accumulated() ? m_optYear : m_optMonth)->setChecked(true);
    else if (current > typed)
        m_optYear->setChecked(true);
    // The list follows the date (a changed choice of data has read it already).
    if (m_listDate != typed)
        RefreshList(0);
}

bool frmManualEntry::ValidateManualEntry()
{
    // Looks the code up in the same member that the "..." list uses. The test for a blank box
    // stands apart, so an empty code is refused whatever description the look-up gives for it.
    const QString description = adjustments::describeCode(&clsPayrollBuild::objBuildPayroll, m_boxes[kCodeBox]->text());
    if (description == u"UNKNOWN" || m_boxes[kCodeBox]->text().trimmed().isEmpty()) {
        ui::ShowMessage(QStringLiteral("Invalid Code."), ui::vbOKOnly, kProgramTitle);
        m_boxes[kCodeBox]->setFocus();
        return false;
    }
    return true;
}

// Goes from code to amount, date, confirmation and period state, and each refusal returns before
// the database is touched. Refusals leave the boxes and the change mark as they are, so the user
// can correct the entry and save again.
void frmManualEntry::save()
{
    if (m_boxes[0]->text().isEmpty())
        return;
    if (!ValidateManualEntry())
        return;
    // An empty box holds no amount here; a figure past what an amount holds is none either.
    const QString typedAmount = m_boxes[kAmountBox]->text().trimmed();
    const ui::BoxFigure amount = ui::readBoxFigure(typedAmount, QStringLiteral("Amount"), true);
    if (!core::isNumeric(typedAmount) || !amount.ok()) {
        // A figure past the centavo is stored as typed or not at all: its refusal says so.
        const QString refusal = amount.fault == core::FigureFault::TooManyDecimals
                                    ? amount.refusal + QStringLiteral(" Data has NOT been saved.")
                                    : QStringLiteral("The Amount box does not hold a valid amount%1. An amount is %2. "
                                                     "Data has NOT been saved.")
                                          .arg(typedAmount.isEmpty() ? QString() : QStringLiteral(": ") + typedAmount,
                                               ui::amountRangeText(true));
        // With ABC in the box the general text reads "a valid amount: ABC. An amount is ..."; for
        // an empty box the colon and the figure drop out.
        ui::ShowMessage(refusal, ui::vbOKOnly + ui::vbExclamation, kManualTitle);
        ui::focusBoxAtFault(m_boxes[kAmountBox]);
        return;
    }
    const QDate typed = typedDate();
    if (!typed.isValid()) {
        ui::ShowMessage(QStringLiteral("Please enter a valid payroll date (MM/DD/YYYY)."), ui::vbOKOnly + ui::vbExclamation,
                        kManualTitle);
        m_date->setFocus();
        return;
    }
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo + ui::vbQuestion,
                        kManualTitle)
        != ui::vbYes)
        return;
    const bool year = m_optYear->isChecked();
    const bool accumulated = gCompanySetup->Accumulated();
    if (year) {
        // The open period, and any later one, gets year data only once accumulated: the first day of
        // its half window (of the month in a monthly period) on.
        const QDate current = QDate::fromString(gCompanySetup->GetCurrentPayrollDateByPass(), kDateFormat);
        // The `||` binds before the `?`, so either condition gives day 1. A current date of
        // 03/31/2024 starts the window on 03/16, one of 03/15/2024 on 03/01, and a monthly period
        // on 03/01 in both cases. Until accumulation, year data is then accepted only for dates
        // before that day.
        const QDate periodStart(current.year(), current.month(),
                                gCompanySetup->monthlyPeriod() || current.day() <= 15 ? 1 : 16);
        if (!accumulated && typed >= periodStart) {
            ui::ShowMessage(QStringLiteral("You are only allowed to enter manual data for the PAYROLL YEAR after "
                                           "accumulation. Data has NOT been saved."),
                            ui::vbOKOnly, kProgramTitle);
            return;
        }
    } else if (accumulated) {
        // Month data is open only between processing and accumulation: this branch refuses it
        // after the period is accumulated, the next one before it is processed.
        ui::ShowMessage(QStringLiteral("You no longer allowed to enter manual data for PAYROLL MONTH because data is "
                                       "already accumulated. Data has NOT been saved."),
                        ui::vbOKOnly, kProgramTitle);
        return;
    } else if (!gCompanySetup->Processed()) {
        ui::ShowMessage(QStringLiteral("You are only allowed to enter manual data for PAYROLL MONTH after data has been "
                                       "processed. Data has NOT been saved."),
                        ui::vbOKOnly, kProgramTitle);
        return;
    }

    const bool cashInMonth = cashInMonthOption();
    // The plan settles, from the options, the cash check and the year choice, which procedure
    // writes the line, whether an old line is deleted first, and whether the O.R. number and the
    // cash flag are passed.
    const adjustments::ManualSavePlan plan =
        adjustments::planManualSave(cashInMonth, cashEntryOption(), m_chkCash->isChecked(), year);
    const QString empNum = m_boxes[0]->text();
    const QString code = m_boxes[kCodeBox]->text().trimmed();
    const QString date = typed.toString(kDateFormat);
    // The employee's own department, kept by LoadEmployee, is the default. The typed one replaces
    // it only while the cash-in-month option shows that box and it is not blank.
    QString department = m_departmentCode;
    if (cashInMonth && !m_boxes[kDepartmentBox]->text().trimmed().isEmpty())
        department = m_boxes[kDepartmentBox]->text().trimmed();
    // The values go by position, so their order must match what the plan's procedure takes. The
    // cash flag comes ninth and is added only when the plan asks for it.
    db::Values args{empNum,     code,         core::FormatAmount(m_boxes[kAmountBox]->text(), 1),
                    date,       department,   m_sectionCode,
                    plan.orNumber ? m_boxes[kOrNumberBox]->text() : QStringLiteral("AUTO"), gUserCode};
    if (plan.cashFlag)
        args << (m_chkCash->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    try {
        // The delete and the write share one transaction, and commit is reached only when both
        // went through. Without it, a failed write could cost the user the old line.
        db::Transaction tx(db::calls());
        if (!plan.deleteFrom.isEmpty())
            db::calls().exec(QStringLiteral("manual.deleteLine"), {plan.deleteFrom, empNum, date, code});
        db::calls().exec(plan.procedure, args);
        tx.commit();
    } catch (const std::exception &error) {
        // Returns with the entry still in the boxes and Save still enabled, so the user can try
        // again.
        ShowSaveError(error);
        return;
    }
    ui::ShowMessage(QStringLiteral("Manual data has been successfully saved."), ui::vbInformation, kManualTitle);
    // ClearDataEntry does not touch the button, so it is disabled here. The list is read while the
    // date and the choice are still those of the save, so it is read from the data just written
    // to.
    m_cmdSave->setEnabled(false);
    RefreshList(0);
    ClearDataEntry();
    setChanged(false);
}
