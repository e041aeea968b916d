/*
 * Takes an employee's absences with and without pay and prices them as a basic and an allowance
 * amount. The constructor builds the boxes and hands them to EntryFrame, which drives the form
 * through the overridden methods. Loading an employee, showing a list row and clearing the entry
 * each end in UpdateComputation, which reads its inputs mostly from the text of the boxes, so the
 * boxes are the shared state. A save needs some time entered and an empty error label, then sends
 * the boxes as one positional argument list, with shownRecord() as 0 for a new entry.
 */
#include "timekeeping/frmattendance.h"

#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "timekeeping/periodsave.h"
#include "platform/ui/textboxes.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

const QString kAbsenceTitle = QStringLiteral("Employee Absences");
const QString kAbsenceDateFormat = QStringLiteral("MM/dd/yyyy");

// The absence boxes by index.
constexpr int Basic = 17, Allowance = 18, Total = 19, CalDays = 22, WPDays = 23, WPHours = 24,
              WPMinutes = 25, WOPDays = 26, WOPHours = 27, WOPMinutes = 28, SLWOP = 29, SLWP = 30, VLWP = 31,
              VLWOP = 32;

// The columns of the absence list.
constexpr int ListRecord = 19, ListPayrollDate = 20;

QString absenceAmountText(const core::Decimal &value)
{
    return core::FormatAmount(value.toPlainText(), 2);
}

timekeeping::EntryFrameSpec absenceSpec()
{
    timekeeping::EntryFrameSpec s;
    s.caption = QStringLiteral(" Employee Absences");
    s.title = kAbsenceTitle;
    s.listCaption = QStringLiteral("List of Absences");
    s.keyIndividual = QStringLiteral("keyEmployeesAttendanceIndividual");
    s.keyDepartment = QStringLiteral("keyEmployeesAttendanceDepartment");
    s.listProcedure = QStringLiteral("sp_GetEmployeeAttendance_Buffer");
    // Month, day, monthly rate and payroll date are on show. DisplayRecord also reads columns that
    // are not, so these numbers, its column table and the column order of the procedure have to
    // agree.
    s.visibleColumns = QStringLiteral("(0)(1)(8)(20)");
    s.formattedColumns = QStringLiteral("(8)(20)");
    s.idColumn = ListRecord;
    return s;
}

} // namespace

void frmAttendance::registerWith(ui::FormHost &host)
{
    host.registerForm<frmAttendance>(QStringLiteral("frmAttendance"), ui::FormKind::MdiChild);
}

frmAttendance::frmAttendance(QWidget *parent)
    : timekeeping::EntryFrame(absenceSpec(), parent)
{
    const timekeeping::BoxKeys timeKeys = decimals(365);
    auto *details = new QWidget;
    auto *date = new QGroupBox(QStringLiteral(" Date Rendered "));
    auto *dateGrid = new QGridLayout(date);
    const auto row = [this](QGridLayout *grid, int r, const char *caption, QLineEdit *box, int index) {
        grid->addWidget(new QLabel(QString::fromLatin1(caption)), r, 0);
        grid->addWidget(box, r, 1);
        grid->addWidget(addLock(index), r, 2);
    };
    row(dateGrid, 0, " Month", addField(Month, digits(12)), Month);
    // The bound is 0, no limit, because the text may be a list or a range such as "1,3-5" and not
    // a single number.
    row(dateGrid, 1, " Day", addField(Day, {timekeeping::BoxKeys::Chars, QStringLiteral("0123456789,-"), 0}), Day);
    row(dateGrid, 2, " Cal. Days", addField(CalDays, {}, true), CalDays);
    ui::holdColumnLength(txtFileValue(Day), QStringLiteral("DayText"));
    // Builds three boxes on consecutive indexes: first = WPDays (23) gives 23, 24 and 25 for days,
    // hours and minutes. The index constants of each group must therefore stay adjacent and in
    // this order.
    const auto timeFrame = [&](const QString &caption, int first) {
        auto *frame = new QGroupBox(caption);
        auto *grid = new QGridLayout(frame);
        const char *labels[] = {" Day(s)", " Hour(s)", " Minute(s)"};
        for (int i = 0; i < 3; ++i)
            row(grid, i, labels[i], addField(first + i, timeKeys), first + i);
        return frame;
    };
    auto *computed = new QGroupBox(QStringLiteral(" Computed Amounts  "));
    auto *computedGrid = new QGridLayout(computed);
    computedGrid->addWidget(new QLabel(QStringLiteral(" Basic LP+HP")), 0, 0);
    computedGrid->addWidget(addField(Basic, {}, true), 0, 1);
    computedGrid->addWidget(new QLabel(QStringLiteral(" Allowance (PASL)")), 1, 0);
    computedGrid->addWidget(addField(Allowance, {}, true), 1, 1);
    computedGrid->addWidget(new QLabel(QStringLiteral(" Total Amount")), 2, 0);
    computedGrid->addWidget(addField(Total, {}, true), 2, 1);
    computedGrid->addWidget(new QLabel(QStringLiteral(" Payroll Date")), 3, 0);
    computedGrid->addWidget(addDateField(1), 3, 1);
    computedGrid->addWidget(addDateLock(1), 3, 2);
    auto *detailsLayout = new QGridLayout(details);
    detailsLayout->addWidget(date, 0, 0);
    detailsLayout->addWidget(timeFrame(QStringLiteral(" With Pay "), WPDays), 0, 1);
    detailsLayout->addWidget(timeFrame(QStringLiteral(" Without Pay "), WOPDays), 0, 2);
    detailsLayout->addWidget(computed, 1, 0, 1, 2);
    // The leave days of a shown record travel to its save; they are not on screen.
    for (int index : {SLWOP, SLWP, VLWP, VLWOP}) {
        // ClearDataEntry empties SLWOP and SLWP through clearUnlessKept, so these two get a keep
        // box, hidden like the field. VLWP and VLWOP are cleared outright and need none.
        addField(index, timeKeys)->hide();
        if (index == SLWOP || index == SLWP)
            addLock(index)->hide();
    }
    setDetails(details);

    QList<QWidget *> order{txtFileValue(EmployeeNumber), txtFileValue(EmployeeName)};
    for (int index : {MonthlyRate, DailyRate, HourlyRate, Laundry, Subsistence, Pera, AdCom, Hazard, Longevity, Month, Day,
                      CalDays, WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes, Basic, Allowance, Total})
        order << txtFileValue(index);
    order << dtpFileValue(1);
    QList<QWidget *> stops;
    for (int index : {Month, Day, WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes})
        stops << txtFileValue(index);
    stops << dtpFileValue(1);
    setKeyboardOrder(order, stops);
    // Replaces the frame's default, the total box, which is read-only here; the last box typed in
    // is the minutes without pay.
    setEnterToSave({WOPMinutes});
}

// The calendar days are brought up to date before the frame's handling, because the amounts that
// follow from it are computed with them.
void frmAttendance::fieldChanged(int index)
{
    if (index == Month)
        monthChanged();
    EntryFrame::fieldChanged(index);
}

// The frame fills the rate boxes first, since the computation at the end reads them. The payroll
// date is the company's AttendanceDate or, when that is empty, the current payroll date. It is
// written with m_filling set, as when a record is shown, because nobody typed it.
void frmAttendance::AllowanceData(const QString &empNum)
{
    EntryFrame::AllowanceData(empNum);
    // A ticked keep box holds the payroll date: later entries stay in the period chosen.
    if (!chkLockDate(1)->isChecked()) {
        const QScopedValueRollback fillingGuard(m_filling, true);
        dtpFileValue(1)->setText(gCompanySetup->AttendanceDate.isEmpty() ? gCompanySetup->GetCurrentPayrollDateByPass()
                                                                         : gCompanySetup->AttendanceDate);
    }
    UpdateComputation();
}

// Turns the month typed into the calendar days, taking the year from the payroll date of the
// company, not from the date box. An empty, unreadable or out-of-range month, such as 13, gives 0
// days. The result is written quietly, so it starts no change handling of its own.
void frmAttendance::monthChanged()
{
    const std::optional<qint64> month = core::readInteger(txtFileValue(Month)->text());
    QString year = gCompanySetup->AttendanceDate.isEmpty() ? gCompanySetup->GetCurrentPayrollDateByPass()
                                                                 : gCompanySetup->AttendanceDate;
    const int days = month && *month >= 1 && *month <= 12 ? core::GetMonthDays(static_cast<int>(*month), year) : 0;
    setQuietly(CalDays, QString::number(days));
}

// Prices the entry from what the boxes hold now and writes the three amounts quietly. On a
// TimekeepingError the amounts are emptied and the reason goes to the error label; that text is
// also what makes cmdSave_Click refuse, so it must be cleared on success.
void frmAttendance::UpdateComputation()
{
    const auto value = [this](int index) { return core::leadingNumber(txtFileValue(index)->text()); };
    const auto amount = [this](int index) { return core::AmountTextValue(txtFileValue(index)->text()); };
    const core::Decimal totalDays = value(WPDays) + value(WOPDays);
    // Decimal counts in units of 1/Unit, so the value is rounded to a whole number first and the
    // division then yields plain days: 31 is held as 31 * Unit and comes out as 31.
    const int monthDays = static_cast<int>(value(CalDays).rounded(0, core::Rounding::HalfToEven).units() /
                                           core::Decimal::Unit);
    try {
        // Both parts are rounded before they are added, so the total equals the sum of the two
        // amounts shown. With 10.004 and 5.004 the boxes read 10.00, 5.00 and 15.00, where adding
        // first would give 15.01.
        const core::Decimal allowance =
            core::ComputeAllowanceAmount(monthDays, value(WOPDays), totalDays, amount(Subsistence), amount(Pera),
                                         amount(AdCom), amount(Laundry))
                .rounded(2);
        const core::Decimal basic =
            core::ComputeBasicAmount(yearDays(), monthDays, value(WOPDays), value(WOPHours), value(WOPMinutes), totalDays,
                                     amount(MonthlyRate), amount(Longevity), amount(Hazard),
                                     core::PaidByTheDay(m_salaryScheme), dayHours())
                .rounded(2);
        setQuietly(Basic, absenceAmountText(basic));
        setQuietly(Allowance, absenceAmountText(allowance));
        setQuietly(Total, absenceAmountText(basic + allowance));
        errorLabel()->clear();
    } catch (const core::TimekeepingError &e) {
        for (int index : {Basic, Allowance, Total})
            setQuietly(index, QString());
        errorLabel()->setText(QString::fromUtf8(e.what()));
    }
}

// Ticked keep boxes preserve their fields, but the monthly rate, longevity and AdCom are always
// emptied, so a caller that goes on with the same employee has to run AllowanceData afterwards.
// Setting the shown record to 0 makes the next save a new entry.
void frmAttendance::ClearDataEntry()
{
    {
        const QScopedValueRollback fillingGuard(m_filling, true);
        for (int index : {Month, Day, CalDays, WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes, SLWOP, SLWP})
            clearUnlessKept(index);
        for (int index : {MonthlyRate, Longevity, AdCom, Basic, Allowance, Total, VLWP, VLWOP})
            txtFileValue(index)->clear();
        clearDateUnlessKept(1);
    }
    setShownRecord(0);
    markSaved();
    UpdateComputation();
}

// Fills the boxes from a list row; a row outside the list changes nothing. m_filling stays set
// while the fields are written, so that the record's own daily and hourly rates stand instead of
// being derived from its monthly rate. The amounts are not read from the row but computed again
// from its time and rates.
void frmAttendance::DisplayRecord(int row)
{
    const db::Rowset &rows = listRows();
    if (row < 0 || row >= rows.size())
        return;
    {
        const QScopedValueRollback fillingGuard(m_filling, true);
        setShownRecord(rows.integer(row, ListRecord));
        txtFileValue(Month)->setText(rows.text(row, 0));
        txtFileValue(Day)->setText(rows.text(row, 1));
        monthChanged();
        const std::pair<int, int> columns[] = {{WPDays, 2},   {WPHours, 3},     {WPMinutes, 4},    {WOPDays, 5},
                                               {WOPHours, 6}, {WOPMinutes, 7},  {VLWP, 21},        {SLWP, 22},
                                               {VLWOP, 23},   {SLWOP, 24},      {MonthlyRate, 8},  {DailyRate, 11},
                                               {HourlyRate, 12}, {Longevity, 13}, {Subsistence, 14}, {Pera, 15},
                                               {AdCom, 16},   {Laundry, 17},    {Hazard, 18}};
        for (const auto &[index, column] : columns)
            txtFileValue(index)->setText(absenceAmountText(rows.amount(row, column)));
        dtpFileValue(1)->setDate(rows.date(row, ListPayrollDate));
    }
    UpdateComputation();
    // Comes after all the writing, so that a record merely looked at does not count as an unsaved
    // entry.
    markSaved();
    cmdSave()->setEnabled(true);
}

// Not a silent test: on an empty entry it shows the message and moves the focus to the month. The
// hidden leave days do not count as filled.
bool frmAttendance::IsEntryFilled()
{
    // An entry of any day, hour or minute is kept, even when it costs nothing (an absence with pay
    // of an employee without subsistence allowance).
    for (int index : {WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes})
        if (!core::leadingNumber(txtFileValue(index)->text()).isZero())
            return true;
    ui::ShowMessage(QStringLiteral("Can't save an empty entry. Please fill up the necessary fields."),
                    ui::vbOKOnly + ui::vbInformation, kAbsenceTitle);
    focusMonth();
    return false;
}

// Saves for the employee loaded, not for the number standing in the header box. If the guard
// returns false the entry stays as typed; if the save throws, the error is shown and the list is
// read again, but the boxes are likewise left alone.
void frmAttendance::cmdSave_Click()
{
    const QString empNum = loadedEmployee();
    if (empNum.isEmpty() || !IsEntryFilled())
        return;
    if (!errorLabel()->text().isEmpty()) {
        ui::ShowMessage(errorLabel()->text(), ui::vbOKOnly + ui::vbExclamation, kAbsenceTitle);
        return;
    }
    const auto number = [this](int index) { return core::FormatAmount(txtFileValue(index)->text(), 1); };
    const QDate applicable = dtpFileValue(1)->date();
    // The arguments go by position, so their order is the contract with the procedure. The record
    // number is sent twice, as text in third place and as a number near the end, and the pricing
    // day closes the list.
    db::Values args{empNum, applicable.isValid() ? applicable.toString(kAbsenceDateFormat) : QString(),
                    QString::number(shownRecord()), txtFileValue(Month)->text(), txtFileValue(Day)->text()};
    for (int index : {WPDays, WPHours, WPMinutes, WOPDays, WOPHours, WOPMinutes, MonthlyRate, Basic, Allowance, DailyRate,
                      HourlyRate, Longevity, Subsistence, Pera, AdCom, Laundry, Hazard})
        args << number(index);
    args << QStringLiteral("1") << gCompanySetup->GetCurrentPayrollDateByPass() << number(VLWOP) << number(SLWOP)
         << number(VLWP) << number(SLWP) << shownRecord() << QStringLiteral("F") << day().text();
    try {
        if (!timekeeping::SaveWithPeriodGuard(
                *gCompanySetup, timekeeping::EnteredFlag::Mark, QDate(),
                [&args] { db::calls().call(QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), args); },
                [] {
                    return ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"), ui::vbYesNo,
                                           kAbsenceTitle) == ui::vbYes;
                }))
            return;
    } catch (const std::exception &e) {
        ShowSaveError(e);
        refreshAfterChange({});
        return;
    }
    // The list is refreshed for the date read before the save. Clearing comes before
    // AllowanceData, which puts back the rates that clearing removes; the other way round the next
    // entry would start without a monthly rate.
    refreshAfterChange(applicable);
    ClearDataEntry();
    AllowanceData(empNum);
    markSaved();
    focusMonth();
}

// Deletes the list's current row, which need not be the record shown in the fields.
void frmAttendance::cmdRemove_Click()
{
    const int row = currentListRow();
    if (row < 0)
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, kAbsenceTitle) != ui::vbYes)
        return;
    const db::Rowset &rows = listRows();
    // Copied out because `rows` refers to the frame's own list, and the number is still needed
    // after the call.
    const qint64 id = rows.integer(row, ListRecord);
    try {
        db::calls().call(QStringLiteral("sp_DeleteEmployeeAttendance_Buffer"),
                         {loadedEmployee(), id, rows.text(row, 0), rows.text(row, 1),
                          rows.date(row, ListPayrollDate).toString(kAbsenceDateFormat), QStringLiteral("1"), id});
    } catch (const std::exception &e) {
        ShowCallError(e);
        refreshAfterChange({});
        return;
    }
    ui::ShowMessage(QStringLiteral("Attendance record has been successfully deleted."), ui::vbOKOnly, kAbsenceTitle);
    // If the deleted record was the one shown, its number is dropped, so that saving the fields
    // still on screen makes a new entry and does not name a record that is gone.
    if (shownRecord() == id)
        setShownRecord(0);
    refreshAfterChange({});
}
