/*
 * Two grid sheets, overtime and night differential, share the same code: a SheetSpec supplies the
 * texts, columns and load procedure, and m_nightDiff selects the formula, checks, pay code and the
 * save and delete procedures. Stored pay codes become day letters after a load, and on the
 * overtime sheet become pay codes again for a save or delete. Validating a cell can fill in the
 * employee's name and rate and reprice the row. checkRecord judges the whole row again, because
 * the cell checks depend on a check box and can be off. The steps share no record object, only the
 * text in the grid's cells.
 */
#include "timekeeping_sheets/frmovertimetabular.h"

#include "core/exactamount.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "timekeeping/entryframe.h"

#include <QCheckBox>
#include <QTime>

using timekeeping_sheets::SheetColumn;

namespace {

const QString kOvertimeSheetTitle = QStringLiteral("OVERTIME ENTRY");
const QString kOvertimeInvalidEntry = QStringLiteral("Invalid entry. Please check.");
// Case matters to Qt here: MM is the month, while mm would be minutes. 4 March 2024 is sent as
// 03/04/2024.
const QString kOvertimeDateFormat = QStringLiteral("MM/dd/yyyy");


timekeeping_sheets::SheetSpec overtimeSpec()
{
    // The braces fill SheetColumn by position: width, read-only, amount, tip, then the stored
    // column's name. Read-only and amount are both bools, so swapping them would still compile.
    const auto editable = [](int width, const char *tip, bool amount = false) {
        return SheetColumn{width, false, amount, QString::fromLatin1(tip)};
    };
    // A count typed as a figure (days, hours, minutes, a month or a day number).
    const auto count = [](int width, const char *tip) {
        SheetColumn c{width, false, false, QString::fromLatin1(tip)};
        c.figure = true;
        return c;
    };
    // A code typed as text, of the length of the stored column.
    const auto code = [](int width, const char *tip, const char *column) {
        SheetColumn c{width, false, false, QString::fromLatin1(tip)};
        c.column = QString::fromLatin1(column);
        return c;
    };
    timekeeping_sheets::SheetSpec s;
    s.caption = QStringLiteral("Tabular Overtime Data Entry");
    s.title = QStringLiteral("Overtime Entry");
    s.claimSheet = QStringLiteral("OVERTIME");
    s.loadProcedure = QStringLiteral("sp_GetOvertimeBuffer");
    s.pattern = QRegularExpression(QStringLiteral("^[A-Za-z0-9./]$"));
    s.savingText = QStringLiteral("Please wait while updating Overtime records...");
    s.savedText = QStringLiteral("Overtime records has been succesfully saved.");
    s.reportTemplate = QStringLiteral("BufferOvertimeByEntry.RPT");
    s.reportTitle = QStringLiteral("Overtime Entry Report (Tentative)");
    // Start and End of the Column enum. The enum is private to the form class, so these free
    // functions have to write the indexes as plain numbers.
    s.timeColumns = {5, 6};
    s.showTotal = false;
    // The order here must match the Column enum entry for entry, since cells are read and written
    // by those indexes. Inserting a column means changing the enum, timeColumns and the index
    // lists in nightDiffSpec together.
    s.columns = {
        SheetColumn{800, false, false, QStringLiteral("Enter employee number and press [ENTER] to reveal name."),
                    QStringLiteral("Empnum")},
        SheetColumn{3000, true, false, QStringLiteral("Employee name.")},
        editable(1000, "Press [ENTER] to change rate.", true),
        count(300, "Enter the calendar month for this record. (1-12)"),
        count(300, "Enter the calendar day for this record. (1-31)"),
        editable(600, "Enter time start as HH:MM (24-Hour format)."),
        editable(600, "Enter time end as HH:MM (24-Hour format)."),
        count(600, "Enter # of hours with pay."),
        count(600, "Enter # of minutes with pay."),
        count(600, "Enter # of hours without pay."),
        count(600, "Enter # of minutes without pay."),
        code(300, "Enter day code: O-Off  L-Legal  S-Special  R-Regular.", "Code"),
        editable(800, "Total overtime amount.", true),
        code(300, "Overtime type: S-Scheduled  E-Emergency  HA-Hospital Administrator", "OTType"),
        SheetColumn{1300, true, false,
                    QStringLiteral("Enter the Payroll Date for this overtime record as MM/DD/YYYY.")},
        SheetColumn{1300, true, false, QString()},
    };
    return s;
}

timekeeping_sheets::SheetSpec nightDiffSpec()
{
    // Starting from a full copy keeps the sixteen columns in the same positions, which lets one
    // set of methods serve both sheets. A setting not reassigned below, such as the key pattern,
    // stays as on the overtime sheet, so a change there reaches this sheet too.
    timekeeping_sheets::SheetSpec s = overtimeSpec();
    s.caption = QStringLiteral("Tabular Night Differential  Data Entry");
    s.title = QStringLiteral("Night Differential Entry");
    s.claimSheet = QStringLiteral("NIGHTDIFF");
    s.loadProcedure = QStringLiteral("sp_GetNightDiffBuffer");
    s.savingText = QStringLiteral("Please wait while updating NightDiff records...");
    s.savedText = QStringLiteral("NightDiff records has been succesfully saved.");
    s.reportTemplate = QStringLiteral("BufferNightDiffByEntry.RPT");
    s.reportTitle = QStringLiteral("NightDiff Entry Report (Tentative)");
    s.timeColumns.clear();
    // What stays open for typing is the employee number, rate, month, day, hours with pay and the
    // amount.
    for (int c : {1, 5, 6, 8, 9, 10, 11, 13, 14, 15})
        s.columns[c].readOnly = true;
    // These columns get no width but keep their cells: loaded minutes with pay still count in the
    // amount, and the values still go into the save and delete arguments.
    for (int c : {5, 6, 8, 9, 10, 11, 13})
        s.columns[c].width = 0;
    s.columns[3].width = 600;
    s.columns[4].width = 600;
    s.columns[11].tip = QStringLiteral("Enter day code: O-Off  H-Holiday  R-Regular.");
    s.columns[12].tip = QStringLiteral("Total NightDiff amount.");
    s.columns[13].tip = QStringLiteral("NightDiff type: S-Scheduled  E-Emergency  HA-Hospital Administrator");
    s.columns[14].tip = QStringLiteral("Enter the Payroll Date for this NightDiff record as MM/DD/YYYY.");
    return s;
}

// "H" and "HA" are the hospital administrator's overtime, kept as "HA".
QString storedType(const QString &text)
{
    // " ha " becomes "HA" here without a look-up; other text goes through OTTypeCode. The callers
    // take an empty result to mean that the type was not recognised.
    const QString t = text.trimmed().toUpper();
    return t == u"HA" ? t : core::OTTypeCode(t);
}

// Tries the formats in order and takes the first that fits the whole text. "17:30" matches the
// first; "5:30 PM" fails both 24-hour forms and matches the third; "5:30PM" needs the fourth.
// Blank or unreadable text gives nullopt, so checkRecord refuses an overtime row without both
// times.
std::optional<QTime> timeOf(const QString &text)
{
    for (const char *format : {"H:mm", "H:mm:ss", "h:mm AP", "h:mmAP"}) {
        const QTime t = QTime::fromString(text.trimmed(), QString::fromLatin1(format));
        if (t.isValid())
            return t;
    }
    return std::nullopt;
}

// Used only for the hours and minutes handed to the delete procedures, which get them without
// decimals; the save formats the same cells with FormatAmount instead.
QString wholeNumber(const QString &text)
{
    return core::leadingNumber(text).rounded(0).toString(0);
}

} // namespace

void frmOvertimeTabular::registerWith(ui::FormHost &host)
{
    host.registerForm<frmOvertimeTabular>(QStringLiteral("frmOvertimeTabular"), ui::FormKind::MdiChild);
}

frmOvertimeTabular::frmOvertimeTabular(QWidget *parent)
    : frmOvertimeTabular(overtimeSpec(), false, parent)
{
}

// m_nightDiff is set only after the TabularSheet constructor has finished, and virtual calls made
// inside that constructor would not reach this class. Whatever the base needs while it is being
// built must therefore come in through the spec.
frmOvertimeTabular::frmOvertimeTabular(timekeeping_sheets::SheetSpec spec, bool nightDiff, QWidget *parent)
    : TabularSheet(std::move(spec), parent), m_nightDiff(nightDiff)
{
    chkJobOrder()->setText(QStringLiteral("Job Order Overtime Entry"));
    // Returns the keyboard to the grid after a click, so the clerk can go on typing. The clicked
    // signal does not fire when code sets the box with setChecked.
    for (QCheckBox *box : {chkJobOrder(), chkCellMovement()})
        connect(box, &QCheckBox::clicked, this, [this] { grid()->setFocus(); });
}

void frmOvertimeTabular::sheetLoaded()
{
    // The day code is replaced unconditionally, but the type only when it is recognised. An
    // unknown type stays visible as loaded, and on the overtime sheet checkRecord will refuse it.
    for (int r = 0; r < sheetRows(); ++r) {
        setCell(r, DayCode, core::OTPayCode2DayCode(cell(r, DayCode)));
        const QString type = storedType(cell(r, OtType));
        if (!type.isEmpty())
            setCell(r, OtType, type);
    }
}

// Reprices one row from its cells and the employee's facts. The result overwrites whatever the
// Amount cell holds, so an amount typed by hand lasts only until the row is priced again, for
// instance after a change of rate or hours.
void frmOvertimeTabular::UpdateComputation(int row)
{
    try {
        const EmployeeFacts &facts = employeeFacts(cell(row, EmpNum));
        const QString years = QString::number(yearDaysOf(row));
        const bool monthDaysZero = day().monthDaysZero();
        const core::ExactAmount amount =
            m_nightDiff ? core::ComputeNightDiffAmount(years, cell(row, Rate), cell(row, WpHours), cell(row, WpMinutes),
                                                       facts.salaryScheme, timekeeping::CataloguePayCodeRate(),
                                                       monthDaysZero, dayHoursOf(row))
                        : core::ComputeOvertimeAmount(years, cell(row, DayCode), cell(row, Rate), cell(row, WpHours),
                                                      cell(row, WpMinutes), facts.salaryScheme,
                                                      timekeeping::CataloguePayCodeRate(), monthDaysZero,
                                                      dayHoursOf(row));
        // Ties go to the even cent: 2.345 becomes 2.34 and 2.355 becomes 2.36.
        setCell(row, Amount, core::FormatAmount(amount.rounded(2, core::Rounding::HalfToEven).toPlainText(), 2));
    } catch (const std::exception &e) {
        // The cell is emptied so that an amount worked out from earlier values does not stay
        // beside the new ones; the reason appears in the quick tip instead of a message box.
        setCell(row, Amount, QString());
        quickTip()->setText(QString::fromUtf8(e.what()));
    }
}

// Returns false both when the call fails, after showing its error, and when no profile comes back.
// In either case Name and Rate keep their old contents, and CellValidated has to reset them.
bool frmOvertimeTabular::fillEmployee(int row)
{
    db::Rowset profile;
    try {
        profile = db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {cell(row, EmpNum).trimmed(),
                                                                               QStringLiteral("0")});
    } catch (const std::exception &e) {
        ShowCallError(e);
        return false;
    }
    if (profile.isEmpty())
        return false;
    setCell(row, Name, core::FormatPersonName(1, profile.text(0, "Firstname"), profile.text(0, "MI"),
                                             profile.text(0, "Lastname")));
    // Replaces any rate typed by hand, so validating the employee number again brings back the
    // stored monthly rate.
    setCell(row, Rate, core::FormatAmount(profile.amount(0, "MonthRate").toPlainText(), 2));
    return true;
}

// Runs after a cell is edited; false means the entry was refused through refuseAt. Strict checking
// applies only while chkCellMovement is ticked. Without it an unknown employee or a bad figure is
// let through here and is left for checkRecord.
bool frmOvertimeTabular::CellValidated(int row, int column)
{
    const QString text = cell(row, column);
    if (column == EmpNum) {
        // With the job order box ticked, "1234" becomes "C1234". A number already starting with C
        // is left alone, so validating it twice does not add a second letter.
        if (chkJobOrder()->isChecked() && !text.trimmed().isEmpty() && !text.trimmed().startsWith(u'C'))
            setCell(row, EmpNum, QStringLiteral("C") + text);
        // Reads the cell again because the prefix step may have rewritten it. An emptied employee
        // number clears the whole row and counts as valid.
        if (cell(row, EmpNum).trimmed().isEmpty()) {
            ClearRow(row);
            return true;
        }
        const bool found = fillEmployee(row);
        const bool checking = chkCellMovement()->isChecked();
        if (!found && checking && m_nightDiff) {
            // The night-differential sheet drops the whole row of an unknown employee, while the
            // overtime sheet keeps the typed hours and times and resets only name and rate.
            ClearRow(row);
        } else if (!found) {
            setCell(row, Name, QString());
            setCell(row, Rate, checking ? QString() : QStringLiteral("0"));
        } else if (checking && m_nightDiff) {
            setCell(row, EntryDate, gCompanySetup->GetCurrentPayrollDateByPass());
        }
        // Runs for an unknown employee too, and before the message, so the amount priced for the
        // previous employee is already gone when the clerk reads it.
        UpdateComputation(row);
        if (!found && checking) {
            ui::ShowMessage(m_nightDiff ? QStringLiteral("Employee does not exist. Please check your input.")
                                        : QStringLiteral("Employee does not exist. Please check."),
                            ui::vbInformation, timekeeping_sheets::kProgramTitle);
            refuseAt(row, column, QString());
            return false;
        }
        return true;
    }
    // Rate plus columns 7 to 11, a range that relies on the enum order. It takes in the hours and
    // minutes without pay, which get the same numeric check although neither formula receives
    // them.
    const bool priced = column == Rate || (column >= WpHours && column <= DayCode);
    if (chkCellMovement()->isChecked() && priced) {
        // A figure may be left blank, but a day code has to translate into a pay code.
        const bool valid = column == DayCode ? !core::OTDayCode2PayCode(text.trimmed()).isEmpty() : timekeeping_sheets::blankOrNumeric(text);
        if (!valid) {
            refuseAt(row, column, kOvertimeInvalidEntry);
            return false;
        }
    }
    // Reached only by a value that was accepted or not checked; a refused one has returned above
    // and leaves the amount as it was.
    if (priced)
        UpdateComputation(row);
    return true;
}

// Both cells must be empty. A row with hours but no employee is not blank, whereas one holding
// just a month or a day is.
bool frmOvertimeTabular::rowIsBlank(int row) const
{
    return cell(row, EmpNum).trimmed().isEmpty() && cell(row, WpHours).trimmed().isEmpty();
}

// Returns the column and text of the first failure, so the order of the tests decides what the
// clerk is told first. An empty result means the row passed.
timekeeping_sheets::TabularSheet::RecordFailure frmOvertimeTabular::checkRecord(int row)
{
    bool known = false;
    try {
        known = employeeFacts(cell(row, EmpNum)).known;
    } catch (const std::exception &) {
        // A failed look-up counts as an unknown employee, so the row is refused rather than saved
        // without confirmation.
        known = false;
    }
    if (!known)
        return {EmpNum, QStringLiteral("Invalid employee on record #")};
    if (!timekeeping_sheets::blankOrNumeric(cell(row, Rate)))
        return {Rate, QStringLiteral("Invalid employee rate on record #")};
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
    // The night-differential checks end here. Times, hours and minutes without pay, day code and
    // type are read-only on that sheet, so the clerk could not correct them if they were refused.
    if (m_nightDiff) {
        if (!timekeeping_sheets::blankOrNumeric(cell(row, WpHours)))
            return {WpHours, QStringLiteral("Invalid Hours entry on record #")};
        if (!timekeeping_sheets::blankOrNumeric(cell(row, WpMinutes)))
            return {WpMinutes, QStringLiteral("Invalid Minutes entry on record #")};
        return {};
    }
    const std::optional<QTime> start = timeOf(cell(row, Start));
    if (!start)
        return {Start, QStringLiteral("Invalid start time on record #")};
    // Neither time carries a date, so 22:00 to 02:00 gives -72000 seconds and equal times give 0.
    // Both bring up the warning below, and the row then goes on to the remaining checks.
    const std::optional<QTime> end = timeOf(cell(row, End));
    if (!end)
        return {End, QStringLiteral("Invalid end time on record #")};
    // Overtime past midnight is kept: the warning does not refuse the row.
    if (start->secsTo(*end) <= 0)
        ui::ShowMessage(QStringLiteral("WARNING! Start time is greater than end time or ZERO difference on record #%1.")
                            .arg(row + 1),
                        ui::vbOKOnly, timekeeping_sheets::kProgramTitle);
    const std::pair<int, const char *> numbers[] = {{WpHours, "Invalid Hours entry on record #"},
                                                    {WpMinutes, "Invalid Minutes entry on record #"},
                                                    {WopHours, "Invalid Hours entry on record #"},
                                                    {WopMinutes, "Invalid Minutes entry on record #"}};
    for (const auto &[c, message] : numbers)
        if (!timekeeping_sheets::blankOrNumeric(cell(row, c)))
            return {c, QString::fromLatin1(message)};
    // saveArguments sends the pay code made from this letter, so a letter without one must not get
    // past this point.
    if (core::OTDayCode2PayCode(cell(row, DayCode).trimmed()).isEmpty())
        return {DayCode, QStringLiteral("Invalid Day Code on record #")};
    if (storedType(cell(row, OtType)).isEmpty())
        return {OtType, QStringLiteral("Invalid OT Type on record #")};
    return {};
}

// Both procedures receive the list built by saveArguments, so they have to accept the same
// parameters in the same order.
QString frmOvertimeTabular::saveProcedure() const
{
    return m_nightDiff ? QStringLiteral("sp_SaveEmployeeNightDiff_Buffer")
                       : QStringLiteral("sp_SaveEmployeeOvertime_Buffer");
}

// The values are matched by position, so their order is part of the contract with the procedure.
// The third is the row's place on the sheet counted from 1.
db::Values frmOvertimeTabular::saveArguments(int row, const QDate &applicable, const QDate &input) const
{
    const auto amount = [this, row](int c) { return core::FormatAmount(cell(row, c), 1); };
    // An overtime row sends the normalised type. Night differential sends its cell as it stands,
    // only trimmed, because checkRecord does not test the type there.
    const QString type = storedType(cell(row, OtType));
    return {cell(row, EmpNum).trimmed(),
            m_nightDiff ? core::kNightDiffPayCode : core::OTDayCode2PayCode(cell(row, DayCode).trimmed()),
            row + 1,
            cell(row, Month),
            cell(row, Day),
            amount(WpHours),
            amount(WpMinutes),
            amount(WopHours),
            amount(WopMinutes),
            cell(row, Start),
            cell(row, End),
            type.isEmpty() || m_nightDiff ? cell(row, OtType).trimmed() : type,
            applicable.toString(kOvertimeDateFormat),
            amount(Rate),
            amount(Amount),
            QStringLiteral("1"),
            input.toString(kOvertimeDateFormat),
            QString()};
}

// Describes the record by its cell values and adds its id at the end. The list differs from the
// save's: 0 stands where the row number goes, and hours and minutes are whole numbers. Errors from
// the call are not caught here and reach the caller.
void frmOvertimeTabular::deleteRecord(int row, const QString &empnum, qint64 id)
{
    const QString code = m_nightDiff ? core::kNightDiffPayCode : core::OTDayCode2PayCode(cell(row, DayCode).trimmed());
    db::calls().call(m_nightDiff ? QStringLiteral("sp_DeleteEmployeeNightDiff_Buffer")
                                 : QStringLiteral("sp_DeleteEmployeeOvertime_Buffer"),
                     {empnum, code, 0, cell(row, Month),
                      cell(row, Day), wholeNumber(cell(row, WpHours)), wholeNumber(cell(row, WpMinutes)),
                      wholeNumber(cell(row, WopHours)), wholeNumber(cell(row, WopMinutes)), cell(row, Start),
                      cell(row, End), cell(row, OtType), cell(row, Registered),
                      core::FormatAmount(cell(row, Rate), 1), core::FormatAmount(cell(row, Amount), 1),
                      QStringLiteral("1"), id});
}

QString frmOvertimeTabular::deleteQuestionTitle() const
{
    return m_nightDiff ? QStringLiteral("NIGHT DIFFERENTIAL ENTRY") : kOvertimeSheetTitle;
}

QString frmOvertimeTabular::deletedText() const
{
    return m_nightDiff ? QStringLiteral("NightDiff record has been successfully deleted.")
                       : QStringLiteral("Overtime record has been successfully deleted.");
}

void frmNightDiffTabular::registerWith(ui::FormHost &host)
{
    host.registerForm<frmNightDiffTabular>(QStringLiteral("frmNightDiffTabular"), ui::FormKind::MdiChild);
}

// The class overrides nothing: the spec and the true flag carry the whole difference, so
// night-differential behaviour is changed in the m_nightDiff branches of the base class.
frmNightDiffTabular::frmNightDiffTabular(QWidget *parent)
    : frmOvertimeTabular(nightDiffSpec(), true, parent)
{
}
