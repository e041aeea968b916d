/*
 * Gives the shared TabularSheet the columns, checks, pricing and procedure names of the absences
 * sheet. An accepted employee number makes CellValidated fill the row through AllowanceData, and
 * later edits of the rate, month or figures lead to UpdateComputation, which writes the two
 * computed amounts. The row's cells are the working state: amounts are written as formatted text
 * and parsed back for the next step. Before a save, checkRecord works the allowance out again and
 * compares it with the cell, and saveArguments then lays the row out for the buffer procedure.
 */
#include "timekeeping_sheets/frmattendancetabular.h"

#include "core/exactamount.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"

#include <QLabel>
#include <QLineEdit>

using timekeeping_sheets::SheetColumn;

namespace {

const QString kAbsencesSheetTitle = QStringLiteral("ABSENCES ENTRY");
const QString kAbsencesInvalidEntry = QStringLiteral("Invalid entry. Please check your input.");
const QString kAbsencesDateFormat = QStringLiteral("MM/dd/yyyy");


// The position of each entry in `columns` is its index in the Column enum, from EmpNum at 0 to
// Hazard at 26. An entry added or moved here without the same change in the enum would make every
// later cell be read and saved as another one.
timekeeping_sheets::SheetSpec attendanceSpec()
{
    const auto editable = [](int width, const char *tip, bool amount = false, const char *column = "") {
        return SheetColumn{width, false, amount, QString::fromLatin1(tip), QString::fromLatin1(column)};
    };
    const auto locked = [](int width, const char *tip, bool amount = false) {
        return SheetColumn{width, true, amount, QString::fromLatin1(tip)};
    };
    // A count typed as a figure (days, hours, minutes, a month or a day number).
    const auto count = [](int width, const char *tip) {
        SheetColumn c{width, false, false, QString::fromLatin1(tip)};
        c.figure = true;
        return c;
    };
    timekeeping_sheets::SheetSpec s;
    s.caption = QStringLiteral("Tabular Absences Data Entry");
    s.title = QStringLiteral("Absences Entry");
    s.claimSheet = QStringLiteral("ATTENDANCE");
    s.loadProcedure = QStringLiteral("sp_GetAttendanceBuffer");
    // Matches exactly one character, so it suits a keystroke and not a whole cell: "3-4" fails as
    // a text, though each of its characters passes.
    s.pattern = QRegularExpression(QStringLiteral("^[A-Za-z0-9./,-]$"));
    s.savingText = QStringLiteral("Please wait while updating absences records...");
    s.savedText = QStringLiteral("Attendance records has been succesfully saved.");
    s.widthsOnF12 = true;
    s.reportTemplate = QStringLiteral("BufferAbsencesByEntry.RPT");
    s.reportTitle = QStringLiteral("Absences Entry Report (Tentative)");
    s.columns = {
        editable(795, "Enter Employee Number and press [ENTER] to get NAME and BASIC RATE.", false, "Empnum"),
        locked(3000, "Employee's NAME."),
        editable(1080, "Employee BASIC RATE.", true),
        editable(720, "Enter CALENDAR MONTH.", false, "MonthText"),
        editable(1230, "Enter CALENDAR DAY.", false, "DayText"),
        count(600, "Employee's Day(s) of Absences (without Pay)."),
        count(720, "Employee's Hour(s) of Absences (without Pay)."),
        count(600, "Employee's Minute(s) of Absences (without Pay)."),
        count(600, "Employee's Vacation Leave (without pay)."),
        count(600, "Employee's Sick Leave (without pay)."),
        count(645, "Employee's Day(s) of Absences (with Pay)."),
        count(780, "Employee's Hour(s) of Absences (with Pay)."),
        count(600, "Employee's Minute(s) of Absences (with Pay)."),
        count(600, "Employee's Vacation Leave (with pay)."),
        count(600, "Employee's Sick Leave (with pay)."),
        editable(1170, "Computed Basic+LP+HP.", true),
        editable(1740, "Computed Allowance (P+A+S+L)", true),
        locked(1350, "Registered Payroll Date for this record."),
        locked(1245, "Payroll Date of data entry for this record."),
        locked(1845, "Employee's Daily Rate.", true),
        locked(1020, "Employee's Hourly Rate.", true),
        editable(975, "Employee's Longevity.", true),
        editable(1095, "Employee's Subsistence Allowance.", true),
        editable(1170, "Employee's PERA.", true),
        editable(1095, "Employee's Additional Compensation.", true),
        editable(1035, "Employee's Laundry Allowance.", true),
        editable(1170, "Employee's Hazard Pay.", true),
    };
    return s;
}

QString amountText(const core::Decimal &value)
{
    return core::FormatAmount(value.toPlainText(), 2);
}

} // namespace

void frmAttendanceTabular::registerWith(ui::FormHost &host)
{
    host.registerForm<frmAttendanceTabular>(QStringLiteral("frmAttendanceTabular"), ui::FormKind::MdiChild);
}

frmAttendanceTabular::frmAttendanceTabular(QWidget *parent)
    : TabularSheet(attendanceSpec(), parent)
{
}

// The look-up can throw. CellValidated reports that as a call error, while checkRecord counts the
// employee as unknown.
bool frmAttendanceTabular::employeeExists(const QString &empNum)
{
    return employeeFacts(empNum).known;
}

// Days in the row's month, or 0 when the cell gives no month from 1 to 12. A fraction is rounded
// half to even first, so 2.5 is read as 2 and 3.5 as 4; the division by Unit then drops nothing.
int frmAttendanceTabular::monthDaysOf(int row) const
{
    const core::Decimal month = core::leadingNumber(cell(row, Month)).rounded(0, core::Rounding::HalfToEven);
    const qint64 m = month.units() / core::Decimal::Unit;
    if (m < 1 || m > 12)
        return 0;
    QString year;
    return core::GetMonthDays(static_cast<int>(m), year);
}

void frmAttendanceTabular::showDayRates(int row, const core::Decimal &rate)
{
    const int days = yearDaysOf(row);
    const core::Decimal hours = dayHoursOf(row);
    const QString scheme = employeeFacts(cell(row, EmpNum).trimmed()).salaryScheme;
    // One function gives the row its day's and hour's rates for this sheet, the one-employee form and
    // the import.
    const std::optional<core::RowRates> rates = core::RowRatesOf(rate, scheme, days, hours);
    // When no rates can be worked out, the day's cell shows a zero amount and the hour's cell is
    // emptied.
    setCell(row, DailyRate, amountText(rates ? rates->day : core::Decimal()));
    setCell(row, HourlyRate, rates ? amountText(rates->hour) : QString());
}

// The second day figure is the sum of both kinds of absence: 2 days without pay and 1 with pay go
// in as 2 and 3. Longevity and hazard pay are left out, because they enter the basic amount
// instead. The result is rounded to the two decimals the cell shows, which lets checkRecord
// compare it with the cell for equality.
core::Decimal frmAttendanceTabular::allowanceOf(int row) const
{
    const auto number = [this, row](int c) { return core::leadingNumber(cell(row, c)); };
    const auto amount = [this, row](int c) { return core::AmountTextValue(cell(row, c)); };
    return core::ComputeAllowanceAmount(monthDaysOf(row), number(WopDays), number(WopDays) + number(WpDays),
                                        amount(Subsistence), amount(Pera), amount(AdCom), amount(Laundry))
        .rounded(2);
}

void frmAttendanceTabular::AllowanceData(int row, const QString &empNum)
{
    db::Rowset profile;
    db::Rowset allowances;
    // Both reads are finished before a cell is touched, so a failed call leaves the row as it was.
    try {
        profile = db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {empNum, QStringLiteral("0")});
        allowances = db::calls().call(QStringLiteral("sp_GetAttendanceData"), {empNum});
    } catch (const std::exception &e) {
        ShowCallError(e);
        return;
    }
    if (profile.isEmpty())
        return;
    setCell(row, Name, core::FormatPersonName(1, profile.text(0, "Firstname"), profile.text(0, "MI"),
                                             profile.text(0, "Lastname")));
    const core::Decimal rate = profile.amount(0, "MonthRate");
    setCell(row, Rate, amountText(rate));
    // The day's and hour's rates need the hours of a day, and also the days of the year unless the
    // employee is paid by the day. Without them the two cells keep what they hold.
    if (dayHoursOf(row) > core::Decimal()
        && (yearDaysOf(row) > 0 || core::PaidByTheDay(employeeFacts(empNum).salaryScheme)))
        showDayRates(row, rate);
    // An employee with no allowance record gets empty cells here, not zero amounts.
    const auto allowance = [&](int c, const char *label) {
        setCell(row, c, allowances.isEmpty() ? QString() : amountText(allowances.amount(0, QString::fromLatin1(label))));
    };
    allowance(Pera, "PERA");
    allowance(AdCom, "AdCom");
    allowance(Subsistence, "Subsistence");
    allowance(Laundry, "Laundry");
    allowance(Hazard, "HazardPay");
    allowance(Longevity, "Longevity");
    setCell(row, EntryDate, gCompanySetup->GetCurrentPayrollDateByPass());
    // Comes last because the computation reads the rate and allowances back from the cells filled
    // above.
    UpdateComputation(row);
}

// Takes the rate from the cell and not from the employee's record, so a rate typed over the stored
// one is kept. A blank rate leaves the day's and hour's rates alone, but the two amounts are still
// computed again.
void frmAttendanceTabular::priceRow(int row)
{
    if (!cell(row, Rate).trimmed().isEmpty() && dayHoursOf(row) > core::Decimal()
        && (yearDaysOf(row) > 0 || core::PaidByTheDay(employeeFacts(cell(row, EmpNum).trimmed()).salaryScheme)))
        showDayRates(row, core::AmountTextValue(cell(row, Rate)));
    UpdateComputation(row);
}

// Both amounts are worked out before either cell is written. A TimekeepingError empties them and
// the total and puts its text in the quick tip, so no stale amount stays beside the new input; an
// exception of another type passes on to the caller.
void frmAttendanceTabular::UpdateComputation(int row)
{
    const auto number = [this, row](int c) { return core::leadingNumber(cell(row, c)); };
    const auto amount = [this, row](int c) { return core::AmountTextValue(cell(row, c)); };
    const core::Decimal totalDays = number(WopDays) + number(WpDays);
    try {
        const core::Decimal allowance = allowanceOf(row);
        const core::Decimal basic =
            core::ComputeBasicAmount(yearDaysOf(row), monthDaysOf(row), number(WopDays), number(WopHours),
                                     number(WopMinutes), totalDays, amount(Rate), amount(Longevity), amount(Hazard),
                                     core::PaidByTheDay(employeeFacts(cell(row, EmpNum).trimmed()).salaryScheme),
                                     dayHoursOf(row))
                .rounded(2);
        setCell(row, Basic, amountText(basic));
        setCell(row, Allowance, amountText(allowance));
        // Adds the amounts after rounding, so the total agrees with the two cells: 1,234.50 and
        // 65.50 make 1,300.00.
        showTotal(core::FormatNumberPattern((basic + allowance).toPlainText(), QStringLiteral("#,#00.00")));
    } catch (const core::TimekeepingError &e) {
        setCell(row, Basic, QString());
        setCell(row, Allowance, QString());
        showTotal(QString());
        quickTip()->setText(QString::fromUtf8(e.what()));
    }
}

// Returns false when the entry is refused. Accepted input that bears on the amounts reprices the
// row before true is returned.
bool frmAttendanceTabular::CellValidated(int row, int column)
{
    const QString text = cell(row, column);
    switch (column) {
    case EmpNum: {
        if (text.trimmed().isEmpty()) {
            ClearRow(row);
            return true;
        }
        bool known = false;
        try {
            // A failed look-up proves nothing about the employee, so the row is kept; only a
            // definite "not known" clears it below.
            known = employeeExists(text);
        } catch (const std::exception &e) {
            ShowCallError(e);
            return false;
        }
        if (!known) {
            ui::ShowMessage(QStringLiteral("Employee does not exist. Please check your input."), ui::vbInformation,
                            timekeeping_sheets::kProgramTitle);
            ClearRow(row);
            UpdateComputation(row);
            refuseAt(row, EmpNum, QString());
            return false;
        }
        AllowanceData(row, text.trimmed());
        return true;
    }
    case Rate: {
        if (!timekeeping_sheets::blankOrNumeric(text)) {
            refuseAt(row, column, kAbsencesInvalidEntry);
            return false;
        }
        // The rates shown for the day and hour derive from this cell, so they are replaced
        // together with the amounts.
        showDayRates(row, core::AmountTextValue(text));
        UpdateComputation(row);
        return true;
    }
    case Month: {
        const std::optional<qint64> month = core::readInteger(text);
        if (!text.trimmed().isEmpty() && (!month || *month < 1 || *month > 12)) {
            ui::ShowMessage(QStringLiteral("Invalid CALENDAR Month. Please check your input."), ui::vbOKOnly,
                            timekeeping_sheets::kProgramTitle);
            refuseAt(row, column, QString());
            return false;
        }
        UpdateComputation(row);
        return true;
    }
    case WopDays: case WopHours: case WopMinutes: case WpDays: case WpHours: case WpMinutes: case Basic:
    case Allowance: case DailyRate: case HourlyRate: case Longevity: case Subsistence: case Pera: case AdCom:
    case Laundry: case Hazard:
        // Basic and Allowance are in this group too: UpdateComputation writes both cells, so a
        // figure typed there gives way to the computed one.
        if (!timekeeping_sheets::blankOrNumeric(text)) {
            refuseAt(row, column, kAbsencesInvalidEntry);
            return false;
        }
        UpdateComputation(row);
        return true;
    // The calendar day ends up here and is accepted as typed; checkRecord tests it as a day list.
    default:
        return true;
    }
}

// Stops at the first failure and names the column at fault; an empty result means the record may
// be saved.
timekeeping_sheets::TabularSheet::RecordFailure frmAttendanceTabular::checkRecord(int row)
{
    bool known = false;
    try {
        known = employeeExists(cell(row, EmpNum));
    } catch (const std::exception &) {
        known = false;
    }
    if (!known)
        return {EmpNum, QStringLiteral("Invalid employee on record #")};
    if (!timekeeping_sheets::blankOrNumeric(cell(row, Rate)))
        return {Rate, QStringLiteral("Invalid employee rate on record #")};
    // Both ends are allowed: for the month 1 and 12 pass, 0 and 13 fail. The numeric test comes
    // first, so text that is no number is refused before a value is read from it.
    const auto inRange = [this, row](int c, int high) {
        if (!core::isNumeric(cell(row, c)))
            return false;
        const core::Decimal value = core::leadingNumber(cell(row, c));
        return value >= core::Decimal::fromInt(1) && value <= core::Decimal::fromInt(high);
    };
    if (!inRange(Month, 12))
        return {Month, QStringLiteral("Invalid calendar month on record #")};
    // A day, or the days of one record as the import stores them ("3-4").
    if (!core::IsDayList(cell(row, Day), 31))
        return {Day, QStringLiteral("Invalid calendar day on record #")};
    const std::pair<int, const char *> numbers[] = {{WopDays, "Invalid Day entry on record #"},
                                                    {WopHours, "Invalid Hour entry on record #"},
                                                    {WopMinutes, "Invalid Minute entry on record #"},
                                                    {WpDays, "Invalid Day entry on record #"},
                                                    {WpHours, "Invalid Hours entry on record #"},
                                                    {WpMinutes, "Invalid Minutes entry on record #"}};
    // A blank count passes, as it does while typing; only text that is not a number is refused.
    for (const auto &[c, message] : numbers)
        if (!timekeeping_sheets::blankOrNumeric(cell(row, c)))
            return {c, QString::fromLatin1(message)};
    // Written and checked with the same rounding, so the sheet never refuses its own amounts.
    if (allowanceOf(row) != core::AmountTextValue(cell(row, Allowance)))
        return {Allowance, QStringLiteral("Invalid Allowance (P+A+S+L) Amount Computation on record #")};
    return {};
}

// Adds the amounts as they stand in the cells and computes nothing anew.
QString frmAttendanceTabular::rowTotal(int row) const
{
    const core::Decimal total = core::AmountTextValue(cell(row, Basic)) + core::AmountTextValue(cell(row, Allowance));
    return core::FormatNumberPattern(total.toPlainText(), QStringLiteral("#,#00.00"));
}

QString frmAttendanceTabular::saveProcedure() const
{
    return QStringLiteral("sp_SaveEmployeeAttendance_Buffer");
}

// The arguments go by position, 28 in all, so their order must not change. The record number
// counts from 1: the sheet's row 0 is sent as 1. The figures with pay go before those without pay,
// the reverse of the sheet's columns.
db::Values frmAttendanceTabular::saveArguments(int row, const QDate &applicable, const QDate &input) const
{
    const auto amount = [this, row](int c) { return core::FormatAmount(cell(row, c), 1); };
    db::Values args{cell(row, EmpNum).trimmed(), applicable.toString(kAbsencesDateFormat), row + 1, cell(row, Month),
                    cell(row, Day)};
    for (int c : {WpDays, WpHours, WpMinutes, WopDays, WopHours, WopMinutes, Rate, Basic, Allowance, DailyRate,
                  HourlyRate, Longevity, Subsistence, Pera, AdCom, Laundry, Hazard})
        args << amount(c);
    args << QStringLiteral("1") << input.toString(kAbsencesDateFormat);
    // The leave figures turn that order round: without pay first, then with pay.
    for (int c : {VlWop, SlWop, VlWp, SlWp})
        args << amount(c);
    return args;
}

// Month, day and registered date are sent as the cells show them, beside the record's id. A failed
// call is not caught here and reaches the caller.
void frmAttendanceTabular::deleteRecord(int row, const QString &empnum, qint64 id)
{
    db::calls().call(QStringLiteral("sp_DeleteEmployeeAttendance_Buffer"),
                     {empnum, 0, cell(row, Month), cell(row, Day), cell(row, Registered), QStringLiteral("1"), id});
}

QString frmAttendanceTabular::deleteQuestionTitle() const
{
    return kAbsencesSheetTitle;
}

QString frmAttendanceTabular::deletedText() const
{
    return QStringLiteral("Absence record has been successfully deleted.");
}
