/*
 * Adjusts or deletes the payslip lines a payroll run produced for one employee. LoadEmployee()
 * fills the profile and settles the payroll date, then RefreshList() lists the lines and
 * showLine() puts the first in the entry boxes with its pay type and net pay. Typing a new amount
 * or an adjustment sets m_derivePending, and leaveBox() derives the other figure and the resulting
 * net pay. save() and deleteLine() check the period, ask, and claim the listed version of the line
 * in m_listed before writing in one transaction.
 */
#include "adjustments/frmviewprocesseddata.h"

#include "platform/ui/entryboxes.h"
#include "platform/ui/hints.h"
#include "adjustments/adjustmentmath.h"
#include "core/formats.h"
#include "employees/clsemployeeprofile.h"
#include "platform/db/calls.h"
#include "platform/lookup/clspayrollbuild.h"
#include "session/components.h"
#include "platform/ui/boxleft.h"
#include "platform/ui/formhost.h"
#include "platform/ui/formproperties.h"
#include "platform/ui/gridfill.h"
#include "platform/ui/hoverbutton.h"
#include "platform/ui/messages.h"
#include "platform/ui/workarea.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

const QString kTitle = QStringLiteral("Payroll Adjustments");

// Keys of m_boxes, also the numbers in the boxes' object names. The order matters: values up to
// Gender are the profile, values from Current on are the entry, and addBox() and ClearDataEntry()
// compare against those two limits.
enum ProcessedBox {
    EmpNum = 0, CivilStatus = 1, DateHired = 2, Name = 3, Department = 4, Position = 5, Gender = 6, Current = 7,
    NewAmount = 8, Adjustment = 9, PreviousAdjustment = 10, Code = 11, Description = 12, NetPay = 13,
    ForAdjustment = 14
};

adjustments::AdjustmentFrame::Setup processedSetup()
{
    adjustments::AdjustmentFrame::Setup s;
    s.title = kTitle;
    s.firstMessage = QStringLiteral("FIRST Employee of this Department.");
    s.lastMessage = QStringLiteral("LAST Employee of this Department.");
    s.keys = {QStringLiteral("keyViewProcessedIndividual"), QStringLiteral("keyViewProcessedDepartment"), QString()};
    s.exitCaption = QStringLiteral("Close");
    return s;
}

} // namespace

void frmViewProcessedData::registerWith(ui::FormHost &host)
{
    host.registerForm<frmViewProcessedData>(QStringLiteral("frmViewProcessedData"), ui::FormKind::Dialog);
}

// Makes one box and files it in m_boxes. A typed box can be edited and takes part in the
// derivation; the others are read-only.
QLineEdit *frmViewProcessedData::addBox(int index, bool typed)
{
    auto *box = new adjustments::EntryBox(QStringLiteral("txtFileValue_%1").arg(index));
    box->setReadOnly(!typed);
    // Code, Description, Current and PreviousAdjustment cannot be edited but still take the focus,
    // as they are stops in the tab order set by the constructor. The remaining read-only boxes are
    // passed over.
    if (!typed)
        box->setFocusPolicy(index == Code || index == Description || index == Current || index == PreviousAdjustment
                                ? Qt::StrongFocus
                                : Qt::NoFocus);
    // Right-aligns the amounts, which are 7 to 10, 13 and 14; the code and description (11 and 12)
    // lie in the same range but are text.
    if (index >= Current && index != Code && index != Description)
        box->setAlignment(Qt::AlignRight);
    m_boxes.insert(index, box);
    if (typed) {
        // textEdited comes from the clerk's typing and not from setText(), so showing a line or
        // deriving a figure does not mark the entry as changed.
        connect(box, &QLineEdit::textEdited, this, [this] {
            setChanged(true);
            m_derivePending = true;
            m_cmdSave->setEnabled(true);
        });
        ui::whenBoxLeft(box, [this, index] { leaveBox(index); });
    }
    return box;
}

// Every box has to be made through addBox() before the lines that look it up in m_boxes, such as
// the hiding of ForAdjustment and the tab order at the end. The Save button starts disabled and is
// enabled by typing or by New.
frmViewProcessedData::frmViewProcessedData(QWidget *parent)
    : adjustments::AdjustmentFrame(processedSetup(), parent),
      m_chkActive(new QCheckBox(QStringLiteral(" Active"))),
      m_grid(new QTableView),
      m_fraPayslip(new QGroupBox(QStringLiteral(" List of Builds (0) "))),
      m_lblForAdjustment(new QLabel(QStringLiteral("For Adjustment"))),
      m_cmdSave(makeButton(QStringLiteral("Save"), QStringLiteral("cmdFileValue_3"))),
      m_cmdDelete(makeButton(QStringLiteral("Delete"), QStringLiteral("cmdFileValue_1"))),
      m_cmdRefresh(makeButton(QStringLiteral("Refresh"), QStringLiteral("cmdFileValue_2"))),
      m_cmdNew(makeButton(QStringLiteral("New"), QStringLiteral("cmdFileValue1_0")))
{
    setWindowTitle(QStringLiteral("Adjustment Entry Form"));
    m_chkActive->setObjectName(QStringLiteral("chkFileValue_1"));
    // Shown only: the flag is not part of the save.
    m_chkActive->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_chkActive->setFocusPolicy(Qt::NoFocus);

    auto *profile = new QGroupBox(QStringLiteral(" Profile Info "));
    auto *profileGrid = new QGridLayout(profile);
    const std::pair<int, const char *> profileBoxes[] = {{EmpNum, "Employee # "}, {Name, "Name "},
                                                         {Department, "Dept "},   {Gender, "Gender "},
                                                         {CivilStatus, "Civil Status "}, {Position, "Position "},
                                                         {DateHired, "Date Hired "}};
    int row = 0;
    for (const auto &[index, caption] : profileBoxes) {
        profileGrid->addWidget(new QLabel(QString::fromLatin1(caption)), row, 0);
        profileGrid->addWidget(addBox(index), row++, 1);
    }

    auto *details = new QGroupBox(QStringLiteral(" Adjustment Details "));
    auto *detailGrid = new QGridLayout(details);
    const std::pair<int, const char *> detailBoxes[] = {
        {Code, "Code "}, {Description, "Description "}, {Current, "Current Amount "}, {PreviousAdjustment, "Adjustment "},
        {NewAmount, "New Amount "}, {Adjustment, "Adjustment "}, {NetPay, "Net Pay"}, {ForAdjustment, "For Adjustment"}};
    row = 0;
    for (const auto &[index, caption] : detailBoxes) {
        QLabel *label = index == ForAdjustment ? m_lblForAdjustment : new QLabel(QString::fromLatin1(caption));
        detailGrid->addWidget(label, row, 0);
        // Only the new amount and the adjustment are typed; the clerk gives one and leaveBox()
        // works out the other.
        detailGrid->addWidget(addBox(index, index == NewAmount || index == Adjustment), row++, 1);
    }
    detailGrid->addWidget(m_chkActive, row, 1);
    // Hidden until dataLoad() finds the form opened for a negative pay.
    m_lblForAdjustment->setVisible(false);
    m_boxes[ForAdjustment]->setVisible(false);

    m_grid->setObjectName(QStringLiteral("mshList_0"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->setVisible(false);
    // Wide enough for the description and both amounts of a line.
    m_grid->setMinimumWidth(540);
    auto *payslip = new QVBoxLayout(m_fraPayslip);
    payslip->addWidget(m_grid);
    connect(m_grid, &QTableView::clicked, this, [this](const QModelIndex &i) { showLine(i.row()); });
    connect(m_grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        showLine(i.row());
        m_boxes[Code]->setFocus();
    });

    auto *commands = new QHBoxLayout;
    commands->addWidget(m_cmdNew);
    commands->addStretch();
    for (QPushButton *b : {m_cmdDelete, m_cmdRefresh, m_cmdSave})
        commands->addWidget(b);
    // The numbers are the cases of cmdFileValue_Click(): 0 New, 1 Delete, 2 Refresh, 3 Save.
    connect(m_cmdNew, &QPushButton::clicked, this, [this] { cmdFileValue_Click(0); });
    connect(m_cmdDelete, &QPushButton::clicked, this, [this] { cmdFileValue_Click(1); });
    connect(m_cmdRefresh, &QPushButton::clicked, this, [this] { cmdFileValue_Click(2); });
    connect(m_cmdSave, &QPushButton::clicked, this, [this] { cmdFileValue_Click(3); });

    auto *status = ui::keyStatusBar({QStringLiteral("ADD - Ctrl+A"), QStringLiteral("DEL - Ctrl+R"),
                                     QStringLiteral("SAVE - Ctrl+S"), QStringLiteral("EMP - Ctrl+E"),
                                     QStringLiteral("DEPT - Ctrl+D"), QStringLiteral("CLOSE - Esc")});

    auto *top = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addWidget(profile);
    left->addWidget(details);
    top->addLayout(left);
    top->addWidget(m_fraPayslip, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(commands);
    layout->addWidget(frameBar());
    layout->addWidget(status);

    setTabOrder(m_boxes[Code], m_boxes[Description]);
    setTabOrder(m_boxes[Description], m_boxes[Current]);
    setTabOrder(m_boxes[Current], m_boxes[PreviousAdjustment]);
    setTabOrder(m_boxes[PreviousAdjustment], m_boxes[NewAmount]);
    setTabOrder(m_boxes[NewAmount], m_boxes[Adjustment]);
    setTabOrder(m_boxes[Adjustment], m_cmdSave);
    m_cmdSave->setEnabled(false);
}

QList<std::pair<QKeyCombination, std::function<void()>>> frmViewProcessedData::formKeys()
{
    // The shortcuts go through the same handler as the buttons, so both ways share its checks. F6
    // moves to the list only when it has lines.
    return {{QKeyCombination(Qt::ControlModifier, Qt::Key_A), [this] { cmdFileValue_Click(0); }},
            {QKeyCombination(Qt::ControlModifier, Qt::Key_S), [this] { cmdFileValue_Click(3); }},
            {QKeyCombination(Qt::Key_F6), [this] {
                 if (!m_rows.isEmpty())
                     m_grid->setFocus();
             }}};
}

// Reads the properties the form was opened with: a FormType of NEGATIVEPAY, in upper or lower
// case, shows the amount to be adjusted, taken from the ForAdjustment property.
void frmViewProcessedData::dataLoad()
{
    const bool negativePay = properties().text(QStringLiteral("FormType")).toUpper() == u"NEGATIVEPAY";
    m_lblForAdjustment->setVisible(negativePay);
    m_boxes[ForAdjustment]->setVisible(negativePay);
    if (negativePay)
        m_boxes[ForAdjustment]->setText(properties().text(QStringLiteral("ForAdjustment")));
    // Adjusting needs the half processed and not yet accumulated, whichever way the form is opened.
    const QString mode = properties().text(QStringLiteral("ViewMode")).trimmed();
    // The period is checked here only when a ModeKey is given and ViewMode is 0, 1 or blank.
    // save() and deleteLine() check it again for themselves, so no write depends on this test.
    const bool opensSomething = !properties().text(QStringLiteral("ModeKey")).trimmed().isEmpty()
                                && (mode == u"0" || mode == u"1" || mode.isEmpty());
    if (opensSomething && adjustments::periodRefusesAdjustment(kTitle)) {
        // A refused period closes the form at once, before the clerk can type an adjustment.
        hideForm();
        unloadForm();
    }
}

// Shows the employee read into the shared gEmployeeProfile and lists his lines. When the read
// fails, the form keeps the employee it had, with his lines and date.
void frmViewProcessedData::LoadEmployee(const QString &empNum)
{
    if (!adjustments::readEmployee(empNum))
        return;
    const clsEmployeeProfile &e = *gEmployeeProfile;
    m_boxes[EmpNum]->setText(e.EmpNum());
    // An empty employee number gives an empty name, without formatting the blank name parts.
    m_boxes[Name]->setText(e.EmpNum().isEmpty() ? QString()
                                                : core::FormatPersonName(1, e.Firstname(), e.Middlename(), e.Lastname()));
    // The section and department codes are kept beside the descriptions on show, because save()
    // sends the codes.
    m_sectionCode = e.SectionCode();
    m_boxes[CivilStatus]->setText(adjustments::describeCode(&clsPayrollBuild::objCivilStatus, e.CivilStatusCode()));
    m_departmentCode = e.DepartmentCode();
    m_boxes[Department]->setText(adjustments::describeCode(&clsPayrollBuild::objdepartment, e.DepartmentCode()));
    m_boxes[Position]->setText(adjustments::describeCode(&clsPayrollBuild::objPosition, e.PositionCode()));
    m_boxes[DateHired]->setText(e.DateEmployed());
    m_boxes[Gender]->setText(adjustments::describeCode(&clsPayrollBuild::objGender, e.GenderCode()));
    for (int box : {Name, CivilStatus, Department, Position, Gender})
        ui::showWhole(m_boxes[box]);
    // The run stores a job-order employee's lines under the casual date, everyone else's under the
    // period's date (the first half's in a monthly period).
    m_payrollDate = e.EmpNum().startsWith(u'C') ? gCompanySetup->GetCasualPayrollDateByPass()
                                                 : gCompanySetup->GetCurrentPayrollDate();
    // Comes after the employee number and the payroll date are set, since loadList() asks for the
    // lines by these two. The flags are reset last, so the fresh employee starts without unsaved
    // changes.
    RefreshList(0);
    setChanged(false);
    m_derivePending = false;
}

// Blanks the entry, boxes 7 to 13, and forgets the chosen line; the profile and the ForAdjustment
// amount stay. An index other than 0 does nothing.
void frmViewProcessedData::ClearDataEntry(int index)
{
    if (index != 0)
        return;
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it) {
        if (it.key() > Gender && it.key() != ForAdjustment)
            it.value()->clear();
    }
    m_chkActive->setChecked(false);
    // The pay type, net pay and line number belong to the line that was shown. They go with the
    // boxes, so nothing of it can be mixed with the next entry.
    m_payType.clear();
    m_storedNetPay = core::Decimal();
    m_lineId = 0;
}

// Lists the employee's processed lines, remembering the version of each; false when the list
// could not be read (told).
bool frmViewProcessedData::loadList()
{
    bool loaded = true;
    try {
        m_rows = db::calls().call(QStringLiteral("sp_GetPaySlipList"), {m_boxes[EmpNum]->text(), m_payrollDate});
    } catch (const std::exception &error) {
        ShowCallError(error);
        // An empty rowset replaces the former one, so after a failed call the lines of another
        // employee or an older reading can be neither shown nor picked.
        m_rows = db::Rowset(QList<db::Column>{});
        loaded = false;
    }
    // Versions of the former list are dropped first. Column 6 holds the line's number, the same
    // one showLine() keeps in m_lineId, and column 7 its version; save() and deleteLine() claim
    // the line by that number.
    m_listed.clear();
    for (int i = 0; i < m_rows.size(); ++i)
        m_listed.remember(m_rows.integer(i, 6), m_rows.integer(i, 7), {});
    ui::FillGrid(m_grid, m_rows, QStringLiteral("(1)(2)(3)(5)"), QStringLiteral("(2)(3)"));
    return loaded;
}

// Lists the lines again and shows the first, which overwrites whatever is in the entry boxes. A
// failed reading leaves m_rows empty and so ends in the same blank entry as an employee without
// lines.
void frmViewProcessedData::RefreshList(int index)
{
    if (index != 0)
        return;
    loadList();
    if (!m_rows.isEmpty()) {
        m_fraPayslip->setTitle(QStringLiteral(" List of Builds (%1)").arg(m_rows.size()));
        showLine(0);
    } else {
        m_fraPayslip->setTitle(QStringLiteral(" List of Builds (0) "));
        ClearDataEntry(0);
        m_cmdSave->setEnabled(false);
    }
}

// Copies a row of m_rows into the entry boxes and makes it the line that save() and deleteLine()
// act on. A row outside the list is ignored and the former line stays.
void frmViewProcessedData::showLine(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    m_lineId = m_rows.integer(row, 6);
    m_boxes[Code]->setText(m_rows.text(row, 0));
    m_boxes[Description]->setText(m_rows.text(row, 1));
    m_boxes[Current]->setText(adjustments::boxText(m_rows.amount(row, 2)));
    m_boxes[PreviousAdjustment]->setText(adjustments::boxText(m_rows.amount(row, 3)));
    m_chkActive->setChecked(m_rows.integer(row, 4) != 0);
    // Both typed boxes start at zero for each line, so an amount typed for the line before is not
    // carried over.
    m_boxes[NewAmount]->setText(QStringLiteral("0.00"));
    m_boxes[Adjustment]->setText(QStringLiteral("0.00"));
    // Cleared before the call: if it fails or finds nothing, the pay type of the former line must
    // not shape this line's net pay.
    m_payType.clear();
    try {
        const db::Rowset type = db::calls().call(QStringLiteral("payslip.payType"), {m_rows.text(row, 0)});
        if (!type.isEmpty())
            m_payType = type.text(0, 0);
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    // Moves the grid's mark when the line was chosen by code, as after a refresh; after a click
    // the row is already current. Setting the index does not emit clicked, so showLine() is not
    // entered again.
    if (m_grid->model() && m_grid->currentIndex().row() != row)
        m_grid->setCurrentIndex(m_grid->model()->index(row, 1));
    LoadNetPay(m_boxes[EmpNum]->text(), m_payrollDate);
    // Typing not yet derived belonged to the former line and must not be worked out against this
    // line's current amount.
    m_derivePending = false;
}

// Keeps the stored net pay in m_storedNetPay as the base for leaveBox(). It is set to zero first,
// so a failed call or a missing record shows zero and not the net pay read before.
void frmViewProcessedData::LoadNetPay(const QString &empNum, const QString &payrollDate)
{
    m_storedNetPay = core::Decimal();
    try {
        const db::Rowset net = db::calls().call(QStringLiteral("netpay.get"), {empNum, payrollDate});
        if (!net.isEmpty())
            m_storedNetPay = net.amount(0, 0);
    } catch (const std::exception &error) {
        ShowCallError(error);
    }
    m_boxes[NetPay]->setText(adjustments::boxText(m_storedNetPay));
}

void frmViewProcessedData::FormatNumerics()
{
    for (int index : {Current, NewAmount, PreviousAdjustment})
        m_boxes[index]->setText(ui::amountBoxText(m_boxes[index]->text()));
}

// Derives the partner of the box just typed in. With a current amount of 1,000.00, a new amount of
// 1,200.00 gives an adjustment of 200.00, and an adjustment of -150.00 gives a new amount of
// 850.00.
void frmViewProcessedData::leaveBox(int index)
{
    // Only typing sets the mark, and it is taken off at once, so passing through the boxes or
    // calling this from save() derives nothing twice.
    if (m_derivePending && (index == NewAmount || index == Adjustment)) {
        m_derivePending = false;
        const QString current = m_boxes[Current]->text();
        if (index == NewAmount)
            m_boxes[Adjustment]->setText(adjustments::adjustmentFromNewAmount(current, m_boxes[NewAmount]->text()));
        else
            m_boxes[NewAmount]->setText(adjustments::newAmountFromAdjustment(current, m_boxes[Adjustment]->text()));
        // The net pay once this adjustment is saved, worked out from the stored figure each time.
        m_boxes[NetPay]->setText(adjustments::boxText(adjustments::netPayWithAdjustment(
            m_storedNetPay, adjustments::boxValue(m_boxes[Adjustment]->text()), m_payType)));
    }
    FormatNumerics();
}

// The code box is read-only: showLine() fills it and ClearDataEntry() blanks it, each together
// with m_lineId. A code in the box therefore means that a line was picked from the list.
bool frmViewProcessedData::lineSelected() const
{
    return !m_boxes[EmpNum]->text().isEmpty() && !m_boxes[Code]->text().isEmpty();
}

// Common entry point of the four buttons and the shortcuts; other numbers are ignored.
void frmViewProcessedData::cmdFileValue_Click(int index)
{
    switch (index) {
    case 0:
        // New leaves no line chosen, so lineSelected() is false until one is picked from the list,
        // and a save before that only shows its message.
        ClearDataEntry(0);
        m_chkActive->setChecked(true);
        // Blanking the entry enables the save, as every change of a box does; the save then says what
        // a line needs.
        m_cmdSave->setEnabled(true);
        m_boxes[Code]->setFocus();
        break;
    case 1:
        deleteLine();
        break;
    case 2:
        // Refreshing shows the first line over what was typed, so it goes on only when
        // continueUnsaved() allows it.
        if (continueUnsaved())
            RefreshList(0);
        break;
    case 3:
        save();
        break;
    default:
        break;
    }
}

// Writes the adjustment and the new amount of the chosen line. All checks and the question come
// before the transaction, so a refusal or a "No" leaves the database and the boxes as they were.
void frmViewProcessedData::save()
{
    // Derive first what the box being left still holds.
    if (QWidget *focused = focusWidget(); focused == m_boxes[NewAmount] || focused == m_boxes[Adjustment])
        leaveBox(focused == m_boxes[NewAmount] ? NewAmount : Adjustment);
    if (m_boxes[EmpNum]->text().isEmpty())
        return;
    if (!lineSelected()) {
        // After New, or with an empty list: this form changes the lines the run produced only.
        ui::ShowMessage(QStringLiteral("Please choose a line of the payslip list first: this form adjusts the processed "
                                       "lines only. A new line is added through Manual Entry."),
                        ui::vbInformation, kTitle);
        m_grid->setFocus();
        return;
    }
    // Both figures are checked, since both are sent: the adjustment to the first procedure and the
    // new amount to the second.
    if (ui::refuseFigureNoBoxHolds(m_boxes[NewAmount], QStringLiteral("New Amount"), kTitle)
        || ui::refuseFigureNoBoxHolds(m_boxes[Adjustment], QStringLiteral("Adjustment"), kTitle))
        return;
    // Asked again at the moment of saving, because the half may have been accumulated while the
    // form stood open.
    if (adjustments::periodRefusesAdjustment(kTitle))
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo + ui::vbQuestion, kTitle)
        != ui::vbYes)
        return;
    const QString empNum = m_boxes[EmpNum]->text();
    const QString code = m_boxes[Code]->text();
    // Whether the run would now compute the employee's pay otherwise (his tax and contributions
    // follow the line): the half stays processed, but its bank file and its accumulation refuse him
    // until the payroll is processed again.
    bool processAgain = false;
    try {
        // The two writes belong together and are committed together: an error in either one leaves
        // through the catch before the commit. The claim comes first, so a line that is no longer
        // as listed is refused before anything is written.
        db::Transaction tx(db::calls());
        m_listed.claim(db::calls(), m_lineId);
        // With a current amount of 1,000.00 and a new one of 1,200.00, this call gets 200.00 and
        // the next gets 1,200.00, both under the same employee, code and payroll date.
        db::calls().exec(QStringLiteral("sp_SaveAdjustment"),
                         {empNum, code, core::FormatAmount(m_boxes[Adjustment]->text(), 1), m_payrollDate,
                          QStringLiteral("1")});
        const db::Rowset saved = db::calls().call(QStringLiteral("sp_SavePayrollData"),
                                                  {empNum, code, core::FormatAmount(m_boxes[NewAmount]->text(), 1),
                                                   m_payrollDate, m_departmentCode, m_sectionCode});
        // The row count and the column are tested before the value is read, so an answer without
        // ProcessAgain counts as no need to process again.
        processAgain = saved.size() == 1 && saved.columnIndex(QStringLiteral("ProcessAgain")) >= 0
                       && saved.integer(0, QStringLiteral("ProcessAgain")) == 1;
        tx.commit();
    } catch (const std::exception &error) {
        // The changed flag and the Save button are left as they are, so the clerk can try again.
        refuseWrite(error);
        return;
    }
    setChanged(false);
    if (processAgain)
        ui::ShowMessage(QStringLiteral("Data has been successfully saved. The net pay of employee # %1, computed again with "
                                       "this change, is not what was processed: process the payroll again (Activities > "
                                       "Process Payroll) before the bank file and the accumulation.")
                            .arg(empNum),
                        ui::vbExclamation, kTitle);
    else
        ui::ShowMessage(QStringLiteral("Data has been successfully saved."), ui::vbInformation, kTitle);
    m_cmdSave->setEnabled(false);
    // The order matters: RefreshList() shows the first line as if it had been picked, and the
    // clearing after it takes that line out of the boxes. The next save then needs a line chosen
    // on purpose.
    RefreshList(0);
    ClearDataEntry(0);
    m_boxes[Code]->setFocus();
    setChanged(false);
    // A form opened for a negative pay closes after its one successful save.
    if (properties().text(QStringLiteral("FormType")).toUpper() == u"NEGATIVEPAY")
        unloadForm();
}

// Deletes the chosen line after the same period check and question as a save. Without a chosen
// line it does nothing and says nothing.
void frmViewProcessedData::deleteLine()
{
    if (!lineSelected())
        return;
    if (adjustments::periodRefusesAdjustment(kTitle))
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo + ui::vbQuestion,
                        kTitle)
        != ui::vbYes)
        return;
    try {
        // The line is claimed by its listed version before the delete, in the same transaction, so
        // a delete based on an outdated list is refused.
        db::Transaction tx(db::calls());
        m_listed.claim(db::calls(), m_lineId);
        db::calls().exec(QStringLiteral("sp_DeletePayrollData"),
                         {m_boxes[EmpNum]->text(), m_boxes[Code]->text(),
                          core::FormatAmount(m_boxes[NewAmount]->text(), 1), m_payrollDate});
        tx.commit();
    } catch (const std::exception &error) {
        refuseWrite(error);
        return;
    }
    setChanged(false);
    ui::ShowMessage(QStringLiteral("Payroll data has been successfully deleted."), ui::vbOKOnly, kTitle);
    // Unlike after a save, the first remaining line stays in the boxes, ready to be adjusted; with
    // none left the entry is blanked and Save disabled.
    RefreshList(0);
}

// Tells why a save or delete was refused; nothing was written and the boxes keep what the clerk
// typed. A line gone since it was listed (a re-run re-made it) lists the lines again, as the message
// says, without touching the boxes.
void frmViewProcessedData::refuseWrite(const std::exception &error)
{
    ShowCallError(error);
    // loadList() is called and not RefreshList(), which would show the first line over the typed
    // amounts. m_lineId keeps the number of the line that is gone until the clerk picks one from
    // the new list. After other errors the list and its versions stay as they were.
    if (db::isRecordNotFound(error))
        loadList();
}
