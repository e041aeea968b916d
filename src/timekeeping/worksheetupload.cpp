#include "timekeeping/worksheetupload.h"

#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "core/timeondates.h"
#include "platform/db/signature.h"
#include "timekeeping/periodsave.h"

#include <QLocale>
#include <QRegularExpression>

namespace timekeeping {

namespace {

const QString kDateFormat = QStringLiteral("MM/dd/yyyy");

bool isEmptyCell(const QString &cell)
{
    const QString t = cell.trimmed();
    return t.isEmpty() || t.compare(u"NULL", Qt::CaseInsensitive) == 0;
}

// The rows of one sheet as they are checked: each reading records what is wrong with its cell.
class RowReader {
public:
    RowReader(const QStringList &record, const QStringList &headings, int sheetRow, QList<RefusedRow> &refused)
        : m_record(record), m_headings(headings), m_sheetRow(sheetRow), m_refused(refused)
    {
    }

    QString cell(int column) const { return column <= m_record.size() ? m_record.at(column - 1) : QString(); }
    bool failed() const { return m_failed; }

    void refuse(int column, const QString &reason)
    {
        m_failed = true;
        const QString heading = column <= m_headings.size() ? m_headings.at(column - 1) : QString();
        m_refused.append({m_sheetRow, column,
                          heading.isEmpty() || heading == u"NULL" ? reason
                                                                   : QStringLiteral("%1: %2").arg(heading, reason)});
    }

    // An empty cell is 0; anything else must be a number.
    core::Decimal number(int column)
    {
        const QString t = cell(column).trimmed();
        if (isEmptyCell(t))
            return {};
        const std::optional<core::Decimal> value = core::Decimal::parse(t, 2);
        if (!value) {
            refuse(column, QStringLiteral("'%1' is not a number.").arg(t));
            return {};
        }
        return *value;
    }

    // An amount cell: none given (a null text, which the procedure prices at the employee's rates)
    // when it is empty, else the number it holds, 0 included.
    QString amountOrNone(int column)
    {
        if (isEmptyCell(cell(column)))
            return {};
        return number(column).toPlainText();
    }

    QString text(int column) const
    {
        const QString t = cell(column);
        return isEmptyCell(t) ? QString() : t.trimmed();
    }

    // A time of day written HMM or HHMM (hour up to 23, minute up to 59) as "HH:mm"; an empty cell
    // is no time.
    QString time(int column)
    {
        const QString t = cell(column).trimmed();
        if (isEmptyCell(t))
            return {};
        static const QRegularExpression digits(QStringLiteral("^(\\d{1,2})(\\d{2})$"));
        const QRegularExpressionMatch m = digits.match(t);
        if (!m.hasMatch() || m.captured(1).toInt() > 23 || m.captured(2).toInt() > 59) {
            refuse(column, QStringLiteral("'%1' is not a time (HMM or HHMM, hour up to 23, minute up to 59).").arg(t));
            return {};
        }
        return QStringLiteral("%1:%2").arg(m.captured(1).toInt(), 2, 10, QLatin1Char('0')).arg(m.captured(2));
    }

    // A month 1-12 or an English month name (or its first three letters), as its number.
    int month(int column)
    {
        const QString t = cell(column).trimmed();
        if (const int m = core::MonthOfText(t); m > 0)
            return m;
        refuse(column, QStringLiteral("'%1' is not a month (1 to 12 or its name).").arg(isEmptyCell(t) ? QString() : t));
        return 0;
    }

    // The day cell of a record of `month` (0 when the month was refused) in `year`: a day, or days
    // joined by "-" or "," (3-4), each a day of that month. Returns the cell as written.
    QString days(int column, int month, int year)
    {
        const QString t = text(column);
        if (month == 0)
            return t;
        if (!core::IsDayList(t, QDate(year, month, 1).daysInMonth()))
            refuse(column,
                   QStringLiteral("'%1' is not a day of %2 %3.").arg(t, QLocale::c().monthName(month)).arg(year));
        return t;
    }

private:
    const QStringList &m_record;
    const QStringList &m_headings;
    int m_sheetRow;
    QList<RefusedRow> &m_refused;
    bool m_failed = false;
};

// The employees by number, to find the one a cell names.
class EmployeeIndex {
public:
    explicit EmployeeIndex(db::Calls &calls)
    {
        const db::Rowset r = calls.query(QStringLiteral("SELECT Empnum FROM tbcMaster"), {}, {db::col("Empnum")});
        for (int i = 0; i < r.size(); ++i)
            m_numbers << r.text(i, 0);
    }

    // The employee's number as stored: the cell padded with zeros to six characters, else the
    // cell as written, else the one employee whose number without its leading zeros is the cell
    // without its own (a spreadsheet drops the zeros of 0001). "" when there is none or several.
    QString find(const QString &cell) const
    {
        const QString written = core::codeKey(cell);
        const QString padded = written.rightJustified(6, u'0');
        if (m_numbers.contains(padded))
            return padded;
        if (m_numbers.contains(written))
            return written;
        const QString bare = stripped(written);
        QString found;
        for (const QString &n : m_numbers) {
            if (stripped(n) == bare) {
                if (!found.isEmpty())
                    return {};
                found = n;
            }
        }
        return found;
    }

private:
    static QString stripped(const QString &number)
    {
        qsizetype i = 0;
        while (i < number.size() - 1 && number.at(i) == u'0')
            ++i;
        return number.mid(i);
    }
    QStringList m_numbers;
};

// Whether a row names no employee: an empty cell, or zeros only.
bool namesNoEmployee(const QString &cell)
{
    const QString t = cell.trimmed();
    if (isEmptyCell(t))
        return true;
    static const QRegularExpression zeros(QStringLiteral("^0+$"));
    return zeros.match(t).hasMatch();
}

QString amountArg(core::Decimal value)
{
    return value.toPlainText();
}

} // namespace

QString UploadPlan::report() const
{
    if (!refusal.isEmpty())
        return refusal;
    QStringList lines{QStringLiteral("Nothing was uploaded. Please correct these rows of the worksheet and import it "
                                     "again:")};
    for (const RefusedRow &r : refused)
        lines << QStringLiteral("Row %1, column %2: %3").arg(r.sheetRow).arg(r.column).arg(r.reason);
    return lines.join(u'\n');
}

int WorksheetUpload::columnsNeeded(const QString &formType)
{
    if (formType == u"1")
        return 20;
    if (formType == u"2")
        return 16;
    if (formType == u"3")
        return 8;
    return 0;
}

QString WorksheetUpload::headerSuffix(const QString &formType)
{
    if (formType == u"1")
        return QStringLiteral(" ( Absences )");
    if (formType == u"2")
        return QStringLiteral(" ( Overtime )");
    if (formType == u"3")
        return QStringLiteral(" ( Night Differential )");
    return {};
}

UploadPlan WorksheetUpload::prepare(const QString &formType, const files::Worksheet &sheet, const QDate &applicable,
                                    const QDate &input, db::Calls &calls, const core::PricingDay &pricingDay)
{
    UploadPlan plan;
    const int needed = columnsNeeded(formType);
    if (needed == 0) {
        plan.refusal = QStringLiteral("Unknown kind of time-keeping worksheet: '%1'.").arg(formType);
        return plan;
    }
    if (sheet.headings.size() < needed) {
        plan.refusal = QStringLiteral("The worksheet has %1 columns; this kind of worksheet needs %2. Nothing was "
                                      "uploaded.")
                           .arg(sheet.headings.size())
                           .arg(needed);
        return plan;
    }
    const EmployeeIndex employees(calls);
    const QString applicableText = applicable.toString(kDateFormat);
    const QString inputText = input.toString(kDateFormat);
    const int employeeColumn = formType == u"3" ? 1 : 2;
    qint64 sequence = 1;
    for (int i = 0; i < sheet.records.size(); ++i) {
        const QStringList &record = sheet.records.at(i);
        RowReader row(record, sheet.headings, i + 1, plan.refused);
        const QString cell = row.cell(employeeColumn);
        if (namesNoEmployee(cell))
            continue;
        const QString empnum = employees.find(cell);
        if (empnum.isEmpty()) {
            row.refuse(employeeColumn, QStringLiteral("Employee %1 does not exist.").arg(cell.trimmed()));
            continue;
        }
        BufferCall call;
        if (formType == u"1") {
            const int month = row.month(4);
            db::Values a{empnum, applicableText, sequence, QString::number(month), row.days(5, month, applicable.year())};
            for (int column : {7, 8, 9, 10, 11})
                a << amountArg(row.number(column));
            a << QStringLiteral("0");
            for (int column : {12, 13, 14, 15})
                a << amountArg(row.number(column));
            // The sheet's basic amount (column 16, which the row keeps as well); an empty cell sends
            // none, and the row is priced as the absence entry prices it; a 0 typed stays 0.
            const core::Decimal basic = row.number(16);
            a << row.amountOrNone(16) << amountArg(basic) << amountArg(row.number(17));
            // The employee's rates and allowances, as the absence entry reads them.
            const db::Rowset profile = calls.call(QStringLiteral("sp_GetEmployeeAllFields"), {empnum, QStringLiteral("0")});
            const db::Rowset allowances = calls.call(QStringLiteral("sp_GetAttendanceData"), {empnum});
            const core::Decimal monthRate = profile.isEmpty() ? core::Decimal() : profile.amount(0, "MonthRate");
            const QString group = profile.isEmpty() ? QString() : profile.text(0, "ReportGroupCode");
            const QString scheme = profile.isEmpty() ? QString() : profile.text(0, "SalarySchemeCode");
            const int yearDays =
                pricingDay.employeeYearDays(profile.isEmpty() ? QString() : profile.text(0, "YearDays"), group);
            const core::Decimal dayHours = pricingDay.employeeDayHours(group);
            if (dayHours <= core::Decimal()) {
                row.refuse(employeeColumn, QStringLiteral("The hours per day are 0 for employee %1 and the company; an "
                                                          "hour cannot be priced.")
                                               .arg(empnum));
                continue;
            }
            // The employee's rate as his salary scheme keeps it (a daily-paid one's is the day's).
            const std::optional<core::RowRates> rates = core::RowRatesOf(monthRate, scheme, yearDays, dayHours);
            if (!rates) {
                row.refuse(employeeColumn, QStringLiteral("The working days per year are 0 for employee %1 and the "
                                                          "company; the daily rate cannot be computed.")
                                               .arg(empnum));
                continue;
            }
            a << amountArg(monthRate) << amountArg(row.number(19)) << amountArg(row.number(20))
              << amountArg(rates->day) << amountArg(rates->hour);
            for (const char *column : {"Longevity", "Subsistence", "PERA", "AdCom", "Laundry", "HazardPay"})
                a << amountArg(allowances.isEmpty() ? core::Decimal() : allowances.amount(0, QString::fromLatin1(column)));
            a << QStringLiteral("1") << inputText << row.text(1);
            call = {QStringLiteral("sp_SaveEmployeeAttendanceImport_Buffer"), a};
        } else if (formType == u"2") {
            const QString dayCode = row.text(13);
            const QString payCode = core::OTDayCode2PayCode(dayCode);
            if (payCode.isEmpty())
                row.refuse(13, QStringLiteral("'%1' is not a day code (R, O, L or S).").arg(dayCode));
            const QString typed = row.text(15).toUpper();
            const QString type = typed == u"HA" ? typed : core::OTTypeCode(typed);
            if (type.isEmpty())
                row.refuse(15, QStringLiteral("'%1' is not an overtime type (S, E, H or HA).").arg(row.text(15)));
            const int month = row.month(5);
            db::Values a{empnum, payCode, sequence, QString::number(month), row.days(6, month, applicable.year())};
            for (int column : {9, 10, 11, 12})
                a << amountArg(row.number(column));
            a << row.time(7) << row.time(8) << type << applicableText << amountArg(row.number(4))
              << row.amountOrNone(14) << QStringLiteral("1") << inputText << row.text(16) << 0
              << QStringLiteral("I");
            call = {QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), a};
        } else {
            const int month = row.month(4);
            const QString day = row.days(5, month, applicable.year());
            // The record's date, in the year of the applicable payroll date.
            const QDate recordDate(applicable.year(), month, static_cast<int>(core::readInteger(day).value_or(0)));
            const QString dateText = month > 0 && recordDate.isValid() ? recordDate.toString(kDateFormat) : QString();
            db::Values a{empnum, core::kNightDiffPayCode, sequence, month > 0 ? QString::number(month) : QString(), day,
                         amountArg(row.number(6)), "0", "0", "0", dateText, dateText, QString(), applicableText,
                         amountArg(row.number(3)), row.amountOrNone(7), QStringLiteral("1"), inputText,
                         row.text(8), 0, QStringLiteral("I")};
            call = {QStringLiteral("sp_SaveEmployeeNightDiff_Buffer"), a};
        }
        if (row.failed())
            continue;
        // Every row carries the day it was priced with: a profile saved since refuses the upload.
        call.args << pricingDay.text();
        plan.calls << call;
        ++sequence;
    }
    return plan;
}

int WorksheetUpload::upload(const UploadPlan &plan, const QString &formType, const QDate &applicable, const QDate &input,
                            clsCompanySetup &profile, const std::function<void(int sent)> &progress,
                            const std::function<bool()> &confirm)
{
    int sent = 0;
    const bool saved = SaveWithPeriodGuard(profile, EnteredFlag::Keep, input, [&] {
        db::Calls &calls = db::calls();
        // The rows an earlier import stored for the sheet's employees under the two dates give way
        // to the sheet's; other employees' imported rows of the dates are not the sheet's to replace.
        QStringList employees;
        for (const BufferCall &call : plan.calls) {
            const QString empnum = call.args.at(0).toString();
            if (!employees.contains(empnum))
                employees << empnum;
        }
        for (const QString &empnum : employees)
            calls.exec(QStringLiteral("sp_Initialize_Buffer"),
                       {applicable.toString(kDateFormat), input.toString(kDateFormat), formType, empnum});
        for (const BufferCall &call : plan.calls) {
            calls.call(call.procedure, call.args);
            ++sent;
            if (progress)
                progress(sent);
        }
    }, confirm);
    return saved ? sent : -1;
}

} // namespace timekeeping
