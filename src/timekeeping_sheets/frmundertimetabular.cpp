/*
 * Builds two grid sheets that price employees' work-pay rows from a rate and a count of days,
 * hours and minutes. The TabularSheet base runs loading, keys and saving, and calls back here:
 * leaving an edited cell reaches CellValidated, which fills name and rate through fillEmployee and
 * then rewrites the amount through UpdateComputation. Before a save, checkRecord repeats the same
 * computation and refuses a row whose amount differs. The second sheet reuses all of this with its
 * own texts, pay code and a reload after saving.
 */
#include "timekeeping_sheets/frmundertimetabular.h"

#include "core/exactamount.h"
#include "core/formats.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/ui/datebox.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/formerrors.h"

#include <QCheckBox>
#include <QRadioButton>

using timekeeping_sheets::SheetColumn;

namespace {

// Both work-pay sheets ask and report under this title.
const QString kWorkPayTitle = QStringLiteral("WORKING DAYS ENTRY");
const QString kWorkPayDateFormat = QStringLiteral("MM/dd/yyyy");
// Goes to the load, save and delete procedures alike, so the sheet reads back the rows it wrote.
const QString kLatesPayCode = QStringLiteral("010");
const QString kWorkingDaysPayCode = QStringLiteral("001");

timekeeping_sheets::SheetSpec workPaySpec(const QString &caption, const QString &title)
{
    const auto editable = [](int width, const char *tip, bool amount = false) {
        return SheetColumn{width, false, amount, QString::fromLatin1(tip)};
    };
    // A count typed as a figure (days, hours, minutes, a month or a day number).
    const auto count = [](int width, const char *tip) {
        // The amount flag stays false so that a count is not rewritten with two decimals: 8 stays
        // "8", where a rate of 500 becomes "500.00".
        SheetColumn c{width, false, false, QString::fromLatin1(tip)};
        c.figure = true;
        return c;
    };
    // The base skips these columns when Enter moves right and opens no edit box on them; their
    // text comes from the load or from fillEmployee.
    const auto locked = [](int width, const char *tip) { return SheetColumn{width, true, false, QString::fromLatin1(tip)}; };
    timekeeping_sheets::SheetSpec s;
    s.caption = caption;
    s.title = title;
    s.claimSheet = QStringLiteral("WORKPAY");
    s.loadProcedure = QStringLiteral("sp_GetWorkPayBuffer");
    // Tested against one upper-cased key at a time, not the whole cell, hence no repetition in the
    // pattern. A minus sign is therefore ignored on the grid.
    s.pattern = QRegularExpression(QStringLiteral("^[A-Za-z0-9./]$"));
    s.savingText = QStringLiteral("Please wait while updating WorkPay records...");
    s.savedText = QStringLiteral("WorkPay records has been succesfully saved.");
    s.reportTemplate = timekeeping_sheets::kWorkPayReport;
    s.reportTitle = timekeeping_sheets::kWorkPayReportTitle;
    s.showTotal = false;
    s.jobOrderOnOpen = true;
    // The order must match both the Column enum and the load procedure's result. The base reads
    // the result column after these nine as the record id and the next one as its version, so
    // adding a column here shifts both.
    s.columns = {
        SheetColumn{800, false, false, QStringLiteral("Enter employee number and press [ENTER] to reveal name."),
                    QStringLiteral("Empnum")},
        locked(3000, "Employee name."),
        editable(1000, "Press [ENTER] to change rate.", true),
        count(800, "Enter # of days."),
        count(800, "Enter # of hours."),
        count(800, "Enter # of minutes."),
        editable(1000,
                 "Total work-pay amount: (days x the day's minutes + hours x 60 + minutes) x rate / the day's minutes "
                 "(Hrs per Day x 60).",
                 true),
        locked(1300, "Registered Payroll Date for this record."),
        locked(1300, "Payroll Date of data entry for this record."),
    };
    return s;
}

// The lates load names its code; the working-days load takes the procedure's own.
timekeeping_sheets::SheetSpec latesSpec()
{
    timekeeping_sheets::SheetSpec s =
        workPaySpec(QStringLiteral("Lates / Undertime Tabular Entry"), QStringLiteral("Lates / Undertime Entry"));
    // The base appends this after the two dates in the load call.
    s.loadArguments = {kLatesPayCode};
    return s;
}

// Uses the two-decimal format the base gives loaded amounts, so a computed figure reads like a
// loaded one.
QString workPayAmountText(const core::Decimal &value)
{
    return core::FormatAmount(value.toPlainText(), 2);
}

} // namespace

void frmUndertimeTabular::registerWith(ui::FormHost &host)
{
    host.registerForm<frmUndertimeTabular>(QStringLiteral("frmUndertimeTabular"), ui::FormKind::MdiChild);
}

frmUndertimeTabular::frmUndertimeTabular(QWidget *parent)
    : frmUndertimeTabular(latesSpec(), kLatesPayCode, false, parent)
{
}

frmUndertimeTabular::frmUndertimeTabular(timekeeping_sheets::SheetSpec spec, QString payCode, bool reloadAfterSave,
                                         QWidget *parent)
    : TabularSheet(std::move(spec), parent), m_payCode(std::move(payCode)), m_reloadAfterSave(reloadAfterSave)
{
    chkJobOrder()->setText(QStringLiteral("Job Order Overtime Entry"));
    optDown()->setChecked(true);
    // Hands the keys back to the grid, so the next character typed lands in a cell and not on the
    // check box.
    for (QCheckBox *box : {chkJobOrder(), chkCellMovement()})
        connect(box, &QCheckBox::clicked, this, [this] { grid()->setFocus(); });
}

// Follows the formula in the Amount column's tip: at a rate of 500 and an eight-hour day, 1 day, 2
// hours and 30 minutes give (480 + 120 + 30) x 500 / 480 = 656.25. Half-to-even rounding turns
// 10.125 into 10.12. The rounding must stay at the two decimals shown, because checkRecord
// compares for equality.
core::Decimal frmUndertimeTabular::computedAmount(int row)
{
    return core::ComputeWorkPayAmount(cell(row, Rate), cell(row, Days), cell(row, Hours), cell(row, Minutes),
                                      dayHoursOf(row))
        .rounded(2, core::Rounding::HalfToEven);
}

// Replaces whatever the Amount cell holds, including a figure typed by hand. The base also calls
// it after the Delete key empties a cell.
void frmUndertimeTabular::UpdateComputation(int row)
{
    setCell(row, Amount, workPayAmountText(computedAmount(row)));
}

// Has three outcomes: false means the user has already been told why; true with found unset means
// there is no such employee, which the caller handles; true with found set means name and rate are
// filled. The caller still has to recompute the amount after a true result.
bool frmUndertimeTabular::fillEmployee(int row, bool &found)
{
    found = false;
    db::Rowset profile;
    try {
        profile = db::calls().call(QStringLiteral("sp_GetEmployeeAllFields"), {cell(row, EmpNum).trimmed(),
                                                                               QStringLiteral("0")});
    } catch (const std::exception &e) {
        ShowCallError(e);
        return false;
    }
    if (profile.isEmpty())
        return true;
    found = true;
    const core::Decimal monthRate = profile.amount(0, "MonthRate");
    // A monthly rate is taken over the days of the applicable month; without that date there is no month.
    const QString scheme = profile.text(0, "SalarySchemeCode");
    const bool dailyPaid = scheme == u"D" || scheme == u"H";
    const QDate applicable = applicableDate()->date();
    if (!dailyPaid && (applicableDate()->isEmpty() || !applicable.isValid())) {
        // Clears what a previous employee number left, so the row does not keep another person's
        // name and rate.
        setCell(row, Name, QString());
        setCell(row, Rate, QString());
        UpdateComputation(row);
        ui::ShowMessage(timekeeping_sheets::kMissingDates, ui::vbOKOnly, QString());
        return false;
    }
    // Schemes D and H skip the date check above, so no month is read for them and 0 is passed.
    const int days = dailyPaid ? 0 : core::DaysInMonth(applicable.month(), applicable.year());
    // The rate is stored as two-decimal text and computedAmount reads it back from the cell, so
    // the amount is priced from the rounded rate.
    const QString rate = workPayAmountText(
        core::WorkPayRate(monthRate, scheme, days,
                          day().employeeDayHours(profile.text(0, "ReportGroupCode"))));
    setCell(row, Name, core::FormatPersonName(1, profile.text(0, "Firstname"), profile.text(0, "MI"),
                                             profile.text(0, "Lastname")));
    setCell(row, Rate, rate);
    return true;
}

// False keeps the cursor in the cell. Days, hours and minutes are accepted here as typed;
// checkRecord tests them before a save.
bool frmUndertimeTabular::CellValidated(int row, int column)
{
    const QString text = cell(row, column);
    const bool checking = chkCellMovement()->isChecked();
    if (column == EmpNum) {
        // With the job order box ticked, "123" becomes "C123" and "C123" stays as it is. The code
        // below reads the cell again because text still holds the number without its prefix.
        if (chkJobOrder()->isChecked() && !text.trimmed().isEmpty() && !text.trimmed().startsWith(u'C'))
            setCell(row, EmpNum, QStringLiteral("C") + text);
        // ClearRow leaves the hidden record id in place, so a stored row emptied this way has its
        // record deleted at the next save.
        if (checking && cell(row, EmpNum).trimmed().isEmpty()) {
            ClearRow(row);
            return true;
        }
        bool found = false;
        if (!fillEmployee(row, found)) {
            // The message is empty because fillEmployee has already shown one.
            refuseAt(row, column, QString());
            return false;
        }
        if (!found && checking) {
            ui::ShowMessage(QStringLiteral("Employee does not exist. Please check your input."), ui::vbInformation,
                            timekeeping_sheets::kProgramTitle);
            ClearRow(row);
            UpdateComputation(row);
            refuseAt(row, column, QString());
            return false;
        }
        // Without checking on cell movement an unknown number stays in the row at rate 0, and it
        // is left to checkRecord to refuse it.
        if (!found) {
            setCell(row, Name, QString());
            setCell(row, Rate, QStringLiteral("0"));
        }
        UpdateComputation(row);
        return true;
    }
    if (column == Rate && checking && !timekeeping_sheets::blankOrNumeric(text)) {
        refuseAt(row, column, QStringLiteral("Invalid entry. Please check."));
        return false;
    }
    // The amount follows its rate, days, hours and minutes once their cell is accepted.
    if (column >= Rate && column <= Minutes)
        UpdateComputation(row);
    return true;
}

// The base runs this on rows that are not blank when validation before saving is ticked. It
// appends the row number and a full stop, which is why each message ends in "#": "Invalid Day
// entry on record #3."
timekeeping_sheets::TabularSheet::RecordFailure frmUndertimeTabular::checkRecord(int row)
{
    bool known = false;
    try {
        known = employeeFacts(cell(row, EmpNum)).known;
    } catch (const std::exception &) {
        // A failed lookup counts as an unknown employee, so the row is refused rather than saved
        // unchecked.
        known = false;
    }
    if (!known)
        return {EmpNum, QStringLiteral("Invalid employee on record #")};
    const std::pair<int, const char *> numbers[] = {{Rate, "Invalid employee rate on record #"},
                                                    {Days, "Invalid Day entry on record #"},
                                                    {Hours, "Invalid Hours entry on record #"},
                                                    {Minutes, "Invalid Minutes entry on record #"}};
    for (const auto &[c, message] : numbers)
        if (!timekeeping_sheets::blankOrNumeric(cell(row, c)))
            return {c, QString::fromLatin1(message)};
    // Runs after the numeric checks, so the computation gets only blank or numeric cells. A typed
    // 656.30 against a computed 656.25 is refused.
    if (core::AmountTextValue(cell(row, Amount)) != computedAmount(row))
        return {Amount, QStringLiteral("Invalid Working Day Amount on record #")};
    return {};
}

QString frmUndertimeTabular::saveProcedure() const
{
    return QStringLiteral("sp_SaveEmployeeWorkPay_Buffer");
}

// The values are positional, and the base appends the record id, a mode letter and the pricing day
// after them, so the order and count must stay in step with the procedure.
db::Values frmUndertimeTabular::saveArguments(int row, const QDate &applicable, const QDate &input) const
{
    const auto amount = [this, row](int c) { return core::FormatAmount(cell(row, c), 1); };
    return {cell(row, EmpNum).trimmed(),
            m_payCode,
            row + 1,
            amount(Rate),
            amount(Days),
            amount(Hours),
            amount(Minutes),
            amount(Amount),
            applicable.toString(kWorkPayDateFormat),
            QStringLiteral("1"),
            input.toString(kWorkPayDateFormat)};
}

// The base passes the employee the record was stored under, since the row's own cell may by now be
// blank or hold someone else. Errors are left to reach the base, which then does not commit.
void frmUndertimeTabular::deleteRecord(int row, const QString &empnum, qint64 id)
{
    const auto amount = [this, row](int c) { return core::FormatAmount(cell(row, c), 1); };
    db::calls().call(QStringLiteral("sp_DeleteEmployeeWorkPay_Buffer"),
                     {empnum, m_payCode, amount(Days), amount(Hours), amount(Minutes), cell(row, Registered),
                      QStringLiteral("1"), id});
}

QString frmUndertimeTabular::deleteQuestionTitle() const
{
    return kWorkPayTitle;
}

QString frmUndertimeTabular::deletedText() const
{
    return QStringLiteral("WorkPay record has been successfully deleted.");
}

// Runs after the saved message, when the rows already carry their new ids and versions, so a sheet
// that skips the reload can be edited and saved again.
void frmUndertimeTabular::sheetSaved()
{
    if (m_reloadAfterSave)
        RefreshSheet(applicableDate()->date(), inputDate()->date());
}

void frmWorkingDaysTabular::registerWith(ui::FormHost &host)
{
    host.registerForm<frmWorkingDaysTabular>(QStringLiteral("frmWorkingDaysTabular"), ui::FormKind::MdiChild);
}

frmWorkingDaysTabular::frmWorkingDaysTabular(QWidget *parent)
    : frmUndertimeTabular(workPaySpec(QStringLiteral("Working Days Tabular Entry"), QStringLiteral("Working Day Entry")),
                          kWorkingDaysPayCode, true, parent)
{
}
