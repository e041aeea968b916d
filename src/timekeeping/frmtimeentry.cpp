/*
 * Enters overtime and night differential through one form class, whose Kind picks the captions,
 * boxes, formula and stored procedures. The boxes hold the working state as text: typed times
 * become hours, the hours and rate become a total, and the save reads all of it back from the
 * boxes. The shown record's number decides whether a night-differential save replaces or adds.
 * m_filling is raised while code fills several boxes and falls back at the end of the scope, so
 * each fill has a block or function of its own. After a save the boxes are cleared and the same
 * employee is loaded again.
 */
#include "timekeeping/frmtimeentry.h"

#include "core/decimal.h"
#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "platform/db/calls.h"
#include "platform/ui/datebox.h"
#include "platform/ui/entryboxes.h"
#include "platform/ui/formhost.h"
#include "platform/ui/messages.h"
#include "session/clscompanysetup.h"
#include "session/formerrors.h"
#include "timekeeping/periodsave.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTime>

namespace timekeeping {

namespace {

const QString kTimeDateFormat = QStringLiteral("MM/dd/yyyy");
const QString kTimeProgram = QStringLiteral("Vantorin Program");

// The columns of the overtime and night-differential lists.
constexpr int ListCode = 1, ListRecord = 2, ListAmount = 3, ListMonth = 4, ListDay = 5, ListWPHours = 6,
              ListWPMinutes = 7, ListWOPHours = 8, ListWOPMinutes = 9, ListStart = 10, ListEnd = 11, ListType = 12,
              ListPayrollDate = 13, ListRate = 14, ListFlag = 15;

QString title(TimeEntryForm::Kind kind)
{
    return kind == TimeEntryForm::Kind::Overtime ? QStringLiteral("Employee Overtime")
                                                 : QStringLiteral("Employee Night Differential");
}

// The kind's name is put into the keys and procedure names, so Overtime gives
// keyEmployeesOvertimeIndividual and sp_GetEmployeeOvertime_Buffer. The column strings use the
// same numbers as the List constants above: (4) and (5) are ListMonth and ListDay. A change in the
// procedure's column order has to be made in both places.
EntryFrameSpec spec(TimeEntryForm::Kind kind)
{
    const bool overtime = kind == TimeEntryForm::Kind::Overtime;
    const QString name = overtime ? QStringLiteral("Overtime") : QStringLiteral("NightDiff");
    EntryFrameSpec s;
    s.caption = overtime ? QStringLiteral(" Overtime Entry") : QStringLiteral(" Night Differential Entry");
    s.title = title(kind);
    s.listCaption = overtime ? QStringLiteral("List of Overtime") : QStringLiteral("List of Night Differential");
    s.keyIndividual = QStringLiteral("keyEmployees%1Individual").arg(name);
    s.keyDepartment = QStringLiteral("keyEmployees%1Department").arg(name);
    s.listProcedure = QStringLiteral("sp_GetEmployee%1_Buffer").arg(name);
    s.visibleColumns = QStringLiteral("(0)(3)(4)(5)(6)(7)(8)(16)");
    s.formattedColumns = QStringLiteral("(3)(6)(7)(8)(9)(13)(14)");
    s.idColumn = ListRecord;
    s.employeeEditable = true;
    return s;
}

// A complete time of day of a time box ("hh:mm"), else none.
std::optional<QTime> timeOf(const QString &text)
{
    // Both parts need two digits, so "9:30" or a half-typed time gives none.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{2}):(\\d{2})$"));
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QTime time(m.captured(1).toInt(), m.captured(2).toInt());
    // The pattern lets "24:00" and "12:60" through; QTime finds them invalid, and they count as no
    // time.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

// The pay code written in a Day Code box: "R (008)" and " (005)" carry it in parentheses.
QString codeInBox(const QString &text)
{
    // The match is tied to the end of the text and accepts any letters or digits, so a code
    // without a day letter can still be read back. A bare "R" gives an empty string.
    static const QRegularExpression pattern(QStringLiteral("\\((\\w*)\\)\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// "HA" has two letters and passes by the one-letter conversion; " ha " also comes out as "HA".
// Other stored values take what core::OTTypeCode makes of them.
QString storedType(const QString &text)
{
    const QString t = text.trimmed().toUpper();
    return t == u"HA" ? t : core::OTTypeCode(t);
}

} // namespace

// Both kinds create the same boxes, so the other methods can read any of them without asking for
// the kind. Night differential then hides those it does not use.
TimeEntryForm::TimeEntryForm(Kind kind, QWidget *parent)
    : EntryFrame(spec(kind), parent), m_kind(kind)
{
    const bool overtime = kind == Kind::Overtime;
    const auto row = [](QGridLayout *grid, int r, const QString &caption, QWidget *box, QCheckBox *lock) {
        grid->addWidget(new QLabel(caption), r, 0);
        grid->addWidget(box, r, 1);
        if (lock)
            grid->addWidget(lock, r, 2);
    };
    auto *details = new QWidget;
    auto *layout = new QGridLayout(details);

    auto *date = new QGroupBox(QStringLiteral(" Date Rendered "));
    auto *dateGrid = new QGridLayout(date);
    row(dateGrid, 0, QStringLiteral(" Month"), addField(Month, digits(12)), addLock(Month));
    row(dateGrid, 1, QStringLiteral(" Day"), addField(Day, digits(31)), addLock(Day));

    auto *actual = new QGroupBox(QStringLiteral(" Actual Time "));
    auto *actualGrid = new QGridLayout(actual);
    row(actualGrid, 0, QStringLiteral(" From"), addTimeField(From), addLock(From));
    row(actualGrid, 1, QStringLiteral(" To"), addTimeField(To), addLock(To));

    // The minutes box is addressed as hours + 1, so WPMinutes and WOPMinutes must directly follow
    // WPHours and WOPHours in the field numbering.
    const auto timeFrame = [&](const QString &caption, int hours) {
        auto *frame = new QGroupBox(caption);
        auto *grid = new QGridLayout(frame);
        row(grid, 0, QStringLiteral(" Hour(s)"), addField(hours, decimals(365)), addLock(hours));
        row(grid, 1, QStringLiteral(" Minute(s)"), addField(hours + 1, decimals(365)), addLock(hours + 1));
        return frame;
    };
    QGroupBox *withPay = timeFrame(QStringLiteral(" With Pay "), WPHours);
    QGroupBox *withoutPay = timeFrame(QStringLiteral(" Without Pay "), WOPHours);

    auto *information = new QGroupBox(QStringLiteral(" Additional Information "));
    auto *informationGrid = new QGridLayout(information);
    row(informationGrid, 0, QStringLiteral(" Day Code"), addField(DayCode, letterKey()), addLock(DayCode));
    informationGrid->addWidget(
        new QLabel(QStringLiteral("O - Off \nL - Legal OT\nR - Regular OT\nS - Special OT")), 0, 3);
    row(informationGrid, 1, QStringLiteral(" OT Type"), addField(OTType, letterKey()), addLock(OTType));
    informationGrid->addWidget(new QLabel(QStringLiteral("S - Scheduled\nE - Emergency\nHA - Hospital Admin.")), 1, 3);

    auto *computed = new QGroupBox(overtime ? QStringLiteral(" Computed Overtime")
                                            : QStringLiteral(" Computed Night Differential"));
    auto *computedGrid = new QGridLayout(computed);
    QLineEdit *total = addField(TotalAmount);
    ui::holdFigureLength(total);
    row(computedGrid, 0, QStringLiteral(" Total Amount"), total, nullptr);
    // The payroll date moves to the computed group for night differential, because the information
    // group is hidden there and would hide the date with it.
    QGridLayout *dateHolder = overtime ? informationGrid : computedGrid;
    row(dateHolder, 2, QStringLiteral(" Payroll Date"), addDateField(1), addDateLock(1));

    layout->addWidget(date, 0, 0);
    layout->addWidget(actual, 1, 0);
    layout->addWidget(withPay, 0, 1);
    layout->addWidget(withoutPay, 1, 1);
    layout->addWidget(information, 0, 2, 2, 1);
    layout->addWidget(computed, 2, 0, 1, 3);
    setDetails(details);

    QList<QWidget *> order;
    QList<QWidget *> stops;
    if (overtime) {
        for (int index : {Month, Day, From, To, WPHours, WPMinutes, WOPHours, WOPMinutes, DayCode, OTType})
            order << txtFileValue(index);
        order << dtpFileValue(1) << txtFileValue(TotalAmount);
        stops = order;
    } else {
        // Night differential: Month, Day and the hours on screen; the other boxes carry a shown
        // record's values to its save.
        actual->hide();
        withoutPay->hide();
        information->hide();
        txtFileValue(WPMinutes)->hide();
        chkLock(WPMinutes)->hide();
        order << txtFileValue(Month) << txtFileValue(Day) << txtFileValue(WPHours) << txtFileValue(TotalAmount)
              << dtpFileValue(1);
        stops = order;
    }
    // The rate and allowance boxes join the order but not the stops, which were copied before this
    // loop.
    for (int index : {MonthlyRate, DailyRate, HourlyRate, Laundry, Subsistence, Pera, AdCom, Hazard, Longevity})
        order << txtFileValue(index);
    setKeyboardOrder(order, stops);
}

// A changed time enables the save and rewrites the hours; it does not go through the base handler
// as the other fields do.
void TimeEntryForm::fieldChanged(int index)
{
    if (index == From || index == To) {
        cmdSave()->setEnabled(true);
        timesChanged();
        return;
    }
    EntryFrame::fieldChanged(index);
}

void TimeEntryForm::timesChanged()
{
    // Night differential: the hours are typed; the hidden times of a shown record never set them.
    if (m_kind != Kind::Overtime)
        return;
    const std::optional<QTime> from = timeOf(txtFileValue(From)->text());
    const std::optional<QTime> to = timeOf(txtFileValue(To)->text());
    // Until both times are complete, the hours and minutes keep their values, so hours typed by
    // hand are not wiped by a half-typed time.
    if (!from || !to)
        return;
    // A span past midnight counts across it: 22:30 to 06:00 is 7 hours 30 minutes.
    int seconds = from->secsTo(*to);
    // From 22:30 to 06:00 secsTo gives -59400; adding 86400 makes 27000, which the lines below
    // split into 7 hours and 30 minutes. Equal times stay at 0 and do not count as a full day.
    if (seconds < 0)
        seconds += 24 * 3600;
    txtFileValue(WPHours)->setText(QString::number(seconds / 3600));
    txtFileValue(WPMinutes)->setText(QString::number((seconds / 60) % 60));
}

// Turns one typed key into the box's full text. A day letter gets its pay code in parentheses, the
// form that payCodeToSave reads back; an OT type shows its converted letter. A key without a code
// empties the box and keeps the focus walk from going on.
void TimeEntryForm::oneKey(int index, const QString &typed)
{
    QLineEdit *box = txtFileValue(index);
    QString shown;
    if (index == DayCode) {
        if (const QString payCode = core::OTDayCode2PayCode(typed); !payCode.isEmpty())
            shown = QStringLiteral("%1 (%2)").arg(typed, payCode);
    } else {
        shown = core::OTTypeCode(typed);
    }
    if (shown.isEmpty()) {
        box->clear();
        ui::ShowMessage(QStringLiteral("Invalid Day Code."), ui::vbOKOnly + ui::vbInformation, kTimeProgram);
        return;
    }
    box->setText(shown);
    markChanged();
    walk(box, true);
}

void TimeEntryForm::anotherEmployee()
{
    // The visible fields stay for the next employee; what a shown record carried goes.
    if (m_kind == Kind::Overtime)
        return;
    // These boxes are hidden for night differential, so the clerk could not see leftovers. Without
    // the clearing, the next employee's save would send the earlier record's pay code, times and
    // minutes.
    const QScopedValueRollback fillingGuard(m_filling, true);
    for (int index : {WPMinutes, WOPHours, WOPMinutes, DayCode, OTType, From, To})
        txtFileValue(index)->clear();
}

// The base loads the employee first, so that the total at the end is worked out for the new one. A
// locked payroll date stays as it is; otherwise the attendance date is used, or the current
// payroll date when that is empty.
void TimeEntryForm::AllowanceData(const QString &empNum)
{
    EntryFrame::AllowanceData(empNum);
    if (!chkLockDate(1)->isChecked()) {
        const QScopedValueRollback fillingGuard(m_filling, true);
        dtpFileValue(1)->setText(gCompanySetup->AttendanceDate.isEmpty() ? gCompanySetup->GetCurrentPayrollDateByPass()
                                                                         : gCompanySetup->AttendanceDate);
    }
    UpdateComputation();
}

// Prices the hours and minutes with pay; those without pay are stored by the save but do not enter
// the formula. The day code matters for overtime alone. The error label is more than a display:
// while it holds text, cmdSave_Click refuses to save, so a successful computation has to clear it.
void TimeEntryForm::UpdateComputation()
{
    const QString years = QString::number(yearDays());
    const bool monthDaysZero = day().monthDaysZero();
    const QString rate = txtFileValue(MonthlyRate)->text();
    const QString hours = txtFileValue(WPHours)->text();
    const QString minutes = txtFileValue(WPMinutes)->text();
    try {
        const core::ExactAmount amount =
            m_kind == Kind::Overtime
                ? core::ComputeOvertimeAmount(years, txtFileValue(DayCode)->text(), rate, hours, minutes, m_salaryScheme,
                                              CataloguePayCodeRate(), monthDaysZero, dayHours())
                : core::ComputeNightDiffAmount(years, rate, hours, minutes, m_salaryScheme, CataloguePayCodeRate(),
                                               monthDaysZero, dayHours());
        setQuietly(TotalAmount, core::FormatAmount(amount.rounded(2).toPlainText(), 2));
        errorLabel()->clear();
    } catch (const core::TimekeepingError &e) {
        // A failed computation empties the total, so that an amount from earlier input does not
        // stay beside the error.
        setQuietly(TotalAmount, QString());
        errorLabel()->setText(QString::fromUtf8(e.what()));
    } catch (const std::exception &e) {
        setQuietly(TotalAmount, QString());
        errorLabel()->setText(QString::fromUtf8(e.what()));
    }
}

// Empties the entry except for the fields whose locks keep them. Night differential honours the
// locks of its three visible entry fields and clears the hidden boxes outright, since nobody could
// see what they still held.
void TimeEntryForm::ClearDataEntry()
{
    {
        const QScopedValueRollback fillingGuard(m_filling, true);
        const QList<int> kept = m_kind == Kind::Overtime
                                    ? QList<int>{Month, Day, WPHours, WPMinutes, WOPHours, WOPMinutes, DayCode, OTType, From, To}
                                    : QList<int>{Month, Day, WPHours};
        // The range has numbers without a box; the null test skips them.
        for (int index = HourlyRate; index <= 31; ++index) {
            QLineEdit *box = txtFileValue(index);
            if (!box)
                continue;
            if (kept.contains(index))
                clearUnlessKept(index);
            else
                box->clear();
        }
        for (int index : {From, To}) {
            if (kept.contains(index))
                clearUnlessKept(index);
            else
                txtFileValue(index)->clear();
        }
        clearDateUnlessKept(1);
    }
    // With no shown record, the next night-differential save adds a new one instead of overwriting
    // the last one displayed.
    setShownRecord(0);
    markSaved();
    UpdateComputation();
}

// Loads one list row into the boxes, hidden ones included, because a night-differential save sends
// them back. A row outside the list changes nothing.
void TimeEntryForm::DisplayRecord(int row)
{
    const db::Rowset &rows = listRows();
    if (row < 0 || row >= rows.size())
        return;
    {
        const QScopedValueRollback fillingGuard(m_filling, true);
        setShownRecord(rows.integer(row, ListRecord));
        txtFileValue(Month)->setText(rows.text(row, ListMonth));
        txtFileValue(Day)->setText(rows.text(row, ListDay));
        const std::pair<int, int> numbers[] = {
            {WPHours, ListWPHours}, {WPMinutes, ListWPMinutes}, {WOPHours, ListWOPHours}, {WOPMinutes, ListWOPMinutes}};
        for (const auto &[index, column] : numbers)
            txtFileValue(index)->setText(core::FormatAmount(rows.amount(row, column).toPlainText(), 2));
        txtFileValue(MonthlyRate)->setText(core::FormatAmount(rows.amount(row, ListRate).toPlainText(), 2));
        // The stored amount is shown as it was saved; this method does not compute it again.
        txtFileValue(TotalAmount)->setText(rows.amount(row, ListAmount).toPlainText());
        const QString code = rows.text(row, ListCode);
        // The code stays in parentheses even when no letter belongs to it. A night-differential
        // 008 becomes "R (008)", while 005 becomes " (005)" and is still found by codeInBox at the
        // save.
        const QString letter = m_kind == Kind::Overtime ? core::OTPayCode2DayCode(code) : frmNightDiff::PayCode2DayCode(code);
        txtFileValue(DayCode)->setText(QStringLiteral("%1 (%2)").arg(letter, code));
        // A stored "HA" shows as "HA" and is saved back as it is.
        txtFileValue(OTType)->setText(storedType(rows.text(row, ListType)));
        dtpFileValue(1)->setDate(rows.date(row, ListPayrollDate));
        txtFileValue(From)->setText(rows.text(row, ListStart));
        txtFileValue(To)->setText(rows.text(row, ListEnd));
    }
    markSaved();
}

// The total alone decides: a zero counts as an empty entry, whatever the other boxes hold.
bool TimeEntryForm::IsEntryFilled()
{
    if (!core::leadingNumber(txtFileValue(TotalAmount)->text()).isZero())
        return true;
    ui::ShowMessage(QStringLiteral("Can't save an empty entry. Please fill up the necessary fields."),
                    ui::vbOKOnly + ui::vbInformation, title());
    focusMonth();
    return false;
}

// An empty result means the save must stop, and the clerk has already been told why.
QString TimeEntryForm::payCodeToSave()
{
    const QString text = txtFileValue(DayCode)->text();
    if (m_kind == Kind::NightDiff) {
        // A new record is a night differential; a shown one keeps its code.
        const QString code = codeInBox(text);
        return code.isEmpty() ? core::kNightDiffPayCode : code;
    }
    // The letter comes first: "R (008)" is looked up by "R". When the first character has no pay
    // code, the code in parentheses is taken, which keeps the code of a displayed record without a
    // letter.
    QString code = core::OTDayCode2PayCode(text.trimmed().left(1));
    if (code.isEmpty())
        code = codeInBox(text);
    if (code.isEmpty()) {
        ui::ShowMessage(QStringLiteral("Invalid Day Code."), ui::vbOKOnly + ui::vbInformation, kTimeProgram);
        if (QLineEdit *box = txtFileValue(DayCode); box->isVisibleTo(this))
            box->setFocus();
    }
    return code;
}

// Every check comes before the database call, and a failed one leaves the boxes as they are for
// correction. The employee number is taken at the start because the boxes are cleared and the
// employee loaded again at the end.
void TimeEntryForm::cmdSave_Click()
{
    const QString empNum = loadedEmployee();
    if (empNum.isEmpty() || !IsEntryFilled())
        return;
    if (!errorLabel()->text().isEmpty()) {
        ui::ShowMessage(errorLabel()->text(), ui::vbOKOnly + ui::vbExclamation, title());
        return;
    }
    const QString payCode = payCodeToSave();
    if (payCode.isEmpty())
        return;
    QString total = txtFileValue(TotalAmount)->text().trimmed();
    // The box may show grouped thousands, so "1,234.50" becomes "1234.50" before parsing. The
    // amount is read from the box and not computed again, so the figure on screen is the one
    // saved.
    total.remove(u',');
    const std::optional<core::Decimal> amount = core::Decimal::parse(total);
    if (!amount) {
        ui::ShowMessage(QStringLiteral("The Total Amount is not a number."), ui::vbOKOnly + ui::vbExclamation, title());
        txtFileValue(TotalAmount)->setFocus();
        return;
    }
    const QDate applicable = dtpFileValue(1)->date();
    if (!applicable.isValid()) {
        ui::ShowMessage(QStringLiteral("The Payroll Date is not a date."), ui::vbOKOnly + ui::vbExclamation, title());
        dtpFileValue(1)->lineEdit()->setFocus();
        return;
    }
    const auto number = [this](int index) { return core::FormatAmount(txtFileValue(index)->text(), 1); };
    // An empty or incomplete time is sent as an empty string.
    const auto time = [this](int index) {
        const std::optional<QTime> t = timeOf(txtFileValue(index)->text());
        return t ? t->toString(QStringLiteral("HH:mm")) : QString();
    };
    const bool overtime = m_kind == Kind::Overtime;
    // An overtime save always adds a record; a night-differential save replaces the record shown.
    const qint64 record = overtime ? 0 : shownRecord();
    // The values carry no names, so their order is what ties them to the procedure's parameters.
    // The record number goes in twice, in the third place and again near the end.
    const db::Values args{empNum,
                          payCode,
                          record,
                          txtFileValue(Month)->text(),
                          txtFileValue(Day)->text(),
                          number(WPHours),
                          number(WPMinutes),
                          number(WOPHours),
                          number(WOPMinutes),
                          // A night-differential record keeps the times it was stored with (a sheet's
                          // 22:00 to 06:00); the form shows none of its own.
                          time(From),
                          time(To),
                          txtFileValue(OTType)->text().trimmed(),
                          applicable,
                          number(MonthlyRate),
                          amount->toPlainText(),
                          QStringLiteral("1"),
                          gCompanySetup->GetCurrentPayrollDateByPass(),
                          QString(),
                          record,
                          QStringLiteral("F"),
                          day().text()};
    const QString procedure =
        overtime ? QStringLiteral("sp_SaveEmployeeOvertime_Buffer") : QStringLiteral("sp_SaveEmployeeNightDiff_Buffer");
    try {
        // A false result means the period guard refused or the clerk answered No; the entry then
        // stays on screen unsaved.
        if (!SaveWithPeriodGuard(*gCompanySetup, EnteredFlag::Mark, QDate(), // the active half's input date
                                 [&] { db::calls().call(procedure, args); },
                                 [this] {
                                     return ui::ShowMessage(QStringLiteral("Are you sure you want to save the changes?"),
                                                            ui::vbYesNo, title()) == ui::vbYes;
                                 }))
            return;
    } catch (const std::exception &e) {
        // After a failed save the list is read again, but the boxes are not cleared, so the entry
        // can be sent again.
        ShowSaveError(e);
        refreshAfterChange({});
        return;
    }
    cmdSave()->setEnabled(false);
    refreshAfterChange(applicable);
    // The clearing comes before the reload, which fills in the employee's figures and payroll date
    // again. markSaved follows both, so that these fills do not leave the form marked as changed.
    ClearDataEntry();
    AllowanceData(empNum);
    markSaved();
    focusMonth();
}

// Deletes the row selected in the list, which need not be the record shown in the boxes.
void TimeEntryForm::cmdRemove_Click()
{
    const int row = currentListRow();
    if (row < 0)
        return;
    if (ui::ShowMessage(QStringLiteral("Are you sure you want to delete this record??"), ui::vbYesNo, title()) !=
        ui::vbYes)
        return;
    const db::Rowset &rows = listRows();
    const qint64 id = rows.integer(row, ListRecord);
    const auto plain = [&rows, row](int column) { return rows.amount(row, column).toPlainText(); };
    // The first fifteen values follow the order used by the save. They come from the list row and
    // not from the boxes, so unsaved edits on screen do not affect which record is deleted.
    const db::Values args{loadedEmployee(),
                          rows.text(row, ListCode),
                          id,
                          rows.text(row, ListMonth),
                          rows.text(row, ListDay),
                          plain(ListWPHours),
                          plain(ListWPMinutes),
                          plain(ListWOPHours),
                          plain(ListWOPMinutes),
                          rows.text(row, ListStart),
                          rows.text(row, ListEnd),
                          rows.text(row, ListType),
                          rows.date(row, ListPayrollDate),
                          plain(ListRate),
                          plain(ListAmount),
                          rows.text(row, ListFlag),
                          id};
    const bool overtime = m_kind == Kind::Overtime;
    try {
        db::calls().call(overtime ? QStringLiteral("sp_DeleteEmployeeOvertime_Buffer")
                                  : QStringLiteral("sp_DeleteEmployeeNightDiff_Buffer"),
                         args);
    } catch (const std::exception &e) {
        ShowCallError(e);
        refreshAfterChange({});
        return;
    }
    ui::ShowMessage(overtime ? QStringLiteral("Overtime record has been successfully deleted.")
                             : QStringLiteral("Nigth Differential record has been successfully deleted."),
                    ui::vbOKOnly, title());
    // If the deleted record was on display, its number is dropped; otherwise a later
    // night-differential save would try to replace a record that is gone.
    if (shownRecord() == id)
        setShownRecord(0);
    refreshAfterChange({});
}

} // namespace timekeeping

void frmOvertime::registerWith(ui::FormHost &host)
{
    host.registerForm<frmOvertime>(QStringLiteral("frmOvertime"), ui::FormKind::MdiChild);
}

// The two form classes fix the Kind and the registered name; the entry logic is in TimeEntryForm.
frmOvertime::frmOvertime(QWidget *parent)
    : timekeeping::TimeEntryForm(Kind::Overtime, parent)
{
}

void frmNightDiff::registerWith(ui::FormHost &host)
{
    host.registerForm<frmNightDiff>(QStringLiteral("frmNightDiff"), ui::FormKind::MdiChild);
}

frmNightDiff::frmNightDiff(QWidget *parent)
    : timekeeping::TimeEntryForm(Kind::NightDiff, parent)
{
}

// Gives the letter that DisplayRecord puts before a night-differential code. Spaces around the
// code are ignored, and a code outside these three gives an empty letter.
QString frmNightDiff::PayCode2DayCode(const QString &payCode)
{
    const QString code = payCode.trimmed().toUpper();
    if (code == u"008")
        return QStringLiteral("R");
    if (code == u"006")
        return QStringLiteral("O");
    if (code == u"026")
        return QStringLiteral("H");
    return {};
}
