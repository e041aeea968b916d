// The time-keeping buffers of one employee: absences, overtime and night differential written by
// the one-employee forms, the sheets and the worksheet import. Every save takes a trailing BufferId
// (0 = a new record) and Source, and returns the BufferId; every removal goes by that id, or without
// it by the record's values, first match only.

#include "database/procedures/subsystems.h"

#include "core/formats.h"
#include "core/numbers.h"
#include "core/timekeepingformulas.h"
#include "core/timeondates.h"
#include "database/procedures/period_support.h"
#include "database/procedures/timekeeping_dayhours.h"
#include "database/procedures/timekeeping_support.h"
#include "platform/db/db.h"
#include "platform/db/procedurecontext.h"

#include <QRegularExpression>

namespace database {

using namespace db;
using core::Figure;

namespace timekeeping {

// The caption given with the refusals in this file, and passed on to
// period::holdEveryDayToThePeriod.
const QString kWarning = QStringLiteral("Warning!");

// A null that still carries the date type, so that a parameter bound from it is not left untyped.
QVariant noDate()
{
    return QVariant(QMetaType(QMetaType::QDate));
}

QVariant dateOrNull(const QDate &date)
{
    return date.isValid() ? QVariant(date) : noDate();
}

// The condition on the applicable payroll date: equal to the date, or none when no date is given
// (the value is bound only when there is one, so that no parameter is left without a type).
QString applicableMatch(const QDate &date, Values &values)
{
    // In SQL a comparison with NULL is not true even for a NULL column, so "= ?" with a null date
    // would match no record.
    if (!date.isValid())
        return QStringLiteral("ApplicablePayrollDate IS NULL");
    // The date is added at the end of the caller's list. The caller has to put the returned
    // condition at the same place in its SQL, and bind anything that follows the condition after
    // this call.
    values << date;
    return QStringLiteral("ApplicablePayrollDate = ?");
}

// Run first by the save handlers, so that no record is written for an employee number that
// tbcMaster does not hold.
void refuseUnknownEmployee(const ProcedureContext &c, const QString &empnum)
{
    const Rowset found = c.query(QStringLiteral("SELECT Empnum FROM tbcMaster WHERE Empnum = ?"), {empnum},
                                 {col("Empnum")});
    if (found.isEmpty())
        c.refuse(QStringLiteral("Employee %1 does not exist.").arg(empnum), kWarning);
}

QString sourceOf(const ProcedureContext &c, int index)
{
    const QString source = c.text(index).trimmed().toUpper();
    if (source != u"F" && source != u"S" && source != u"I")
        c.refuse(QStringLiteral("Unknown source of a time-keeping record: '%1'.").arg(c.text(index)), kWarning);
    return source;
}

// A time as stored: "HH:mm", or "" when none is given. Accepts "HH:mm", "H:mm", "HHMM", "HMM" and the
// import's "01/01/1900 H:M:00" (blanks allowed around the parts).
QString normalisedTime(const ProcedureContext &c, const QString &text)
{
    // Forms that mean the same time must end up as the same text, because deleteTime compares the
    // stored times for equality.
    QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    // A date in front is the import's day of 1900 (or, from the night-differential import, the record's
    // own date, with no time of day: stored as none).
    static const QRegularExpression withDate(QStringLiteral("^\\d{1,2}/\\d{1,2}/\\d{4}(\\s+(.*))?$"));
    // "01/01/1900 8:5:00" leaves "8:5:00" to be read below, while a date alone leaves nothing and
    // is stored as no time.
    const QRegularExpressionMatch dated = withDate.match(t);
    if (dated.hasMatch()) {
        t = dated.captured(2).trimmed();
        if (t.isEmpty())
            return {};
    }
    // Seconds are accepted and dropped. In the form without a colon the last two digits are the
    // minutes: "830" is 08:30 and "1730" is 17:30, while "45" is too short to match.
    static const QRegularExpression clock(QStringLiteral("^\\s*(\\d{1,2})\\s*:\\s*(\\d{1,2})(\\s*:\\s*\\d{1,2})?\\s*$"));
    static const QRegularExpression digits(QStringLiteral("^(\\d{1,2})(\\d{2})$"));
    QRegularExpressionMatch m = clock.match(t);
    if (!m.hasMatch())
        m = digits.match(t);
    // Text that fits neither form gets -1 here and so falls into the same refusal as a time out of
    // range.
    const int hour = m.hasMatch() ? m.captured(1).toInt() : -1;
    const int minute = m.hasMatch() ? m.captured(2).toInt() : -1;
    // The range runs from 00:00 to 23:59, so "24:00" is refused.
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59)
        c.refuse(QStringLiteral("'%1' is not a time of day.").arg(text), kWarning);
    // Both parts are padded to two digits, so "8:5" is stored as "08:05".
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QLatin1Char('0')).arg(minute, 2, 10, QLatin1Char('0'));
}

// H is stored as HA and other types as typed, in upper case. Saves and deletes both read the type
// through here, so a delete sent with H finds the record stored as HA.
QString otType(const ProcedureContext &c, int index)
{
    const QString typed = c.text(index).trimmed().toUpper();
    return typed == u"H" ? QStringLiteral("HA") : typed;
}

// Builds the answer of a save: the record's id and its row version, read after the write so that
// an update reports the raised number.
Rowset idRow(const ProcedureContext &c, const QString &table, qint64 id)
{
    const Rowset version = c.query(QStringLiteral("SELECT RowVersion FROM %1 WHERE BufferId = ?").arg(table), {id},
                                   {col("RowVersion", ColumnType::Integer)});
    Rowset result = c.result();
    result.appendRow({id, version.isEmpty() ? 0 : version.integer(0, 0)});
    return result;
}

// Updates the record `id` of the employee, or inserts a new one; returns the record's id. An update
// keeps the record's Source: a record brought in by the import stays the import's however it is
// saved since, so that the next import of its dates replaces it instead of adding to it.
qint64 writeRecord(const ProcedureContext &c, const QString &table, qint64 id, const QStringList &columns,
                   const Values &values)
{
    // The lists run in parallel, and the first value has to be the employee number, since the
    // update uses it to find the record.
    const QString empnum = values.at(0).toString();
    if (id > 0) {
        QStringList sets;
        Values kept;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            // The name and its value are skipped together, which keeps the marks in SET and the
            // bound values in step.
            if (columns.at(i) == u"Source")
                continue;
            sets << columns.at(i) + QStringLiteral(" = ?");
            kept << values.at(i);
        }
        // The employee is part of the condition, so an id of another employee's record changes
        // nothing and is refused below. The raised RowVersion shows that the record has changed
        // since it was loaded.
        const int changed =
            c.execute(QStringLiteral("UPDATE %1 SET %2, RowVersion = RowVersion + 1 WHERE BufferId = ? AND Empnum = ?")
                          .arg(table, sets.join(u", ")),
                      kept << id << empnum);
        if (changed == 0)
            c.refuse(db::kRecordNotFound, kWarning);
        return id;
    }
    // An insert takes every column, Source included. One mark is made for each column, so columns
    // and values must be equally long.
    QStringList marks;
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // Table and column names are put into the text, as SQL has no parameters for names; the values
    // themselves are bound.
    const Rowset inserted = c.query(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING BufferId")
                                        .arg(table, columns.join(u", "), marks.join(u", ")),
                                    values, {col("BufferId", ColumnType::Integer)});
    return inserted.integer(0, 0);
}

// Removes the record `id` of the employee, or without an id the first record that `match` selects
// (its first column the BufferId) and whose numbers, from the second column on, equal `numbers` at
// two decimals. Refused when nothing was removed.
void removeOne(const ProcedureContext &c, const QString &table, qint64 id, const QString &empnum,
               const QString &match, const Values &matchValues, const QList<core::Decimal> &numbers)
{
    int removed = 0;
    // With an id the values are not compared at all, so a record can be removed even if its
    // figures changed since it was shown.
    if (id > 0) {
        removed = c.execute(QStringLiteral("DELETE FROM %1 WHERE BufferId = ? AND Empnum = ?").arg(table), {id, empnum});
    } else {
        // Describes the columns that the match has to select: the BufferId first, then one numeric
        // column for each figure to compare.
        QList<Column> columns{col("BufferId", ColumnType::Integer)};
        for (qsizetype i = 0; i < numbers.size(); ++i)
            columns << col(QStringLiteral("n%1").arg(i), ColumnType::Numeric);
        // The employee number is bound ahead of the other values, so the match must test Empnum
        // first.
        const Rowset candidates = c.query(match.arg(table), Values{empnum} << matchValues, columns);
        // Stops at the first record removed. Both callers order by BufferId, so among equal
        // records the one with the lowest id goes.
        for (int row = 0; row < candidates.size() && removed == 0; ++row) {
            bool same = true;
            // Column 0 is the id, hence the shift by one. A stored 7.504 and a sent 7.50 count as
            // equal; the first figure that differs ends the comparison.
            for (qsizetype i = 0; i < numbers.size() && same; ++i)
                same = candidates.amount(row, static_cast<int>(i) + 1).rounded(2) == numbers.at(i).rounded(2);
            if (same)
                removed = c.execute(QStringLiteral("DELETE FROM %1 WHERE BufferId = ?").arg(table),
                                    {candidates.integer(row, 0)});
        }
    }
    // Covers both ways: an id that is not this employee's, and values that fit no record.
    if (removed == 0)
        c.refuse(db::kRecordNotFound, kWarning);
}

// ---------------------------------------------------------------------------------------------
// Absences

const QStringList kAttendanceColumns{
    QStringLiteral("Empnum"),     QStringLiteral("ApplicablePayrollDate"), QStringLiteral("RowNum"),
    QStringLiteral("MonthText"),  QStringLiteral("DayText"),               QStringLiteral("WPDays"),
    QStringLiteral("WPHours"),    QStringLiteral("WPMinutes"),             QStringLiteral("WOPDays"),
    QStringLiteral("WOPHours"),   QStringLiteral("WOPMinutes"),            QStringLiteral("MonthlyRate"),
    QStringLiteral("BasicAmount"), QStringLiteral("AllowanceAmount"),      QStringLiteral("DailyRate"),
    QStringLiteral("HourlyRate"), QStringLiteral("Longevity"),             QStringLiteral("Subsistence"),
    QStringLiteral("PERA"),       QStringLiteral("AdCom"),                 QStringLiteral("Laundry"),
    QStringLiteral("Hazard"),     QStringLiteral("Flag"),                  QStringLiteral("PayrollDate"),
    QStringLiteral("VLWOP"),      QStringLiteral("SLWOP"),                 QStringLiteral("VLWP"),
    QStringLiteral("SLWP"),       QStringLiteral("Source"),                QStringLiteral("EncodedBy")};

// Stores one absence record of the forms or sheets, new or changed, with the amounts as they were
// sent; unlike the import, nothing is priced here.
Rowset saveAttendance(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    refuseUnknownEmployee(c, empnum);
    // Argument 23 is PayrollDate, the date the record is entered under. The applicable date may be
    // blank, but this one may not.
    if (!c.date(23).isValid())
        c.refuse(QStringLiteral("The input payroll date is missing."), kWarning);
    Values values;
    // Arguments 0 to 27 stand in the order of kAttendanceColumns and are copied as they are.
    // Argument 28 is the record's id and no column to write; the source and the user then fill the
    // last two columns.
    for (int i = 0; i <= 27; ++i)
        values << c.args.at(i);
    values << sourceOf(c, 29) << period::userOf(c);
    const QString table = QStringLiteral("tbpAttendance_Buffer");
    const Rowset row = idRow(c, table, writeRecord(c, table, c.integer(28), kAttendanceColumns, values));
    // Comes after the write, so the record just stored is already in the buffer. The version was
    // read before this call.
    period::holdEveryDayToThePeriod(c, empnum, c.date(23), kWarning);
    return row;
}

Rowset deleteAttendance(ProcedureContext &c)
{
    // BufferId wins when it is above 0; otherwise the number sent as RowNum is taken as the id.
    // Only when neither is above 0 does the delete go by month, day and applicable date.
    const qint64 id = c.integer(6) > 0 ? c.integer(6) : c.integer(1);
    Values values{c.text(2), c.text(3)};
    const QString date = applicableMatch(c.date(4), values);
    // No figures are handed over, so the first record that fits the texts and the date is the one
    // removed.
    removeOne(c, QStringLiteral("tbpAttendance_Buffer"), id, c.text(0),
              QStringLiteral("SELECT BufferId FROM %1 WHERE Empnum = ? AND MonthText = ? AND DayText = ? AND ") + date +
                  QStringLiteral(" ORDER BY BufferId"),
              values);
    return {};
}

// ---------------------------------------------------------------------------------------------
// Overtime and night differential: one argument list for both buffers

const QStringList kTimeColumns{
    QStringLiteral("Empnum"),      QStringLiteral("Code"),      QStringLiteral("RowNum"),   QStringLiteral("MonthText"),
    QStringLiteral("DayText"),     QStringLiteral("WPHours"),   QStringLiteral("WPMinutes"), QStringLiteral("WOPHours"),
    QStringLiteral("WOPMinutes"),  QStringLiteral("TimeStart"), QStringLiteral("TimeEnd"),  QStringLiteral("OTType"),
    QStringLiteral("ApplicablePayrollDate"), QStringLiteral("Rate"), QStringLiteral("Amount"), QStringLiteral("Flag"),
    QStringLiteral("PayrollDate"), QStringLiteral("ExtraText"), QStringLiteral("Source"),   QStringLiteral("EncodedBy")};

// An overtime or night-differential row of the worksheet import that leaves its amount blank, priced
// as the one-employee forms price it, at the employee's rate and the company profile's day: the
// rate and the amount it stores.
std::pair<core::Decimal, core::Decimal> pricedAtTheEmployeesRate(ProcedureContext &c, const QString &empnum,
                                                                 bool nightDiff)
{
    // The caller has already checked that the employee exists, so row 0 can be read without a
    // test.
    const Rowset e = c.query(QStringLiteral("SELECT MonthRate, SalarySchemeCode, ReportGroupCode, YearDays FROM tbcMaster "
                                            "WHERE Empnum = ?"),
                             {empnum},
                             {col("MonthRate", ColumnType::Numeric), col("SalarySchemeCode"), col("ReportGroupCode"),
                              col("YearDays", ColumnType::Numeric)});
    const DayFactors day = storedDayFactors(c, period::resolveCompany(c, period::companyOf(c)));
    const QString group = e.text(0, 2);
    // The employee's own year days, the report group and both year lengths of the company go in
    // together. The result becomes text again because the pricing functions below take it as text.
    const QString years = QString::number(core::EffectiveYearDays(e.amount(0, 3).toPlainText(), group,
                                                                  day.yearDays.toPlainText(), day.yearDays2.toPlainText()));
    const core::Decimal dayHours = core::EffectiveDayHours(group, day.dayHours, day.dayHours2);
    // The month rate from the employee file, which is also returned, so the record shows the rate
    // its amount was worked out from.
    const core::Decimal rate = e.amount(0, 0);
    // Arguments 5 and 6, the hours and minutes with pay. Those without pay, arguments 7 and 8, do
    // not enter the price.
    const QString hours = c.amount(5).toPlainText(), minutes = c.amount(6).toPlainText();
    try {
        // Overtime depends on the kind of day, so the pay code is turned into its day code first;
        // night differential takes no code. The other inputs are the same for both.
        const core::ExactAmount amount =
            nightDiff ? core::ComputeNightDiffAmount(years, rate.toPlainText(), hours, minutes, e.text(0, 1),
                                                     payCodeRates(c), day.monthDays.isZero(), dayHours)
                      : core::ComputeOvertimeAmount(years, core::OTPayCode2DayCode(c.text(1)), rate.toPlainText(), hours,
                                                    minutes, e.text(0, 1), payCodeRates(c), day.monthDays.isZero(),
                                                    dayHours);
        // Rounded once, at the end, so the steps before it keep their full precision.
        return {rate, amount.rounded(2)};
    } catch (const core::TimekeepingError &error) {
        // Names the employee, since an import sends many rows and the error text alone would not
        // say whose failed. No value is returned after this, so it relies on refuse not returning.
        c.refuse(QStringLiteral("Employee %1: %2").arg(empnum, QString::fromUtf8(error.what())), kWarning);
    }
}

// Stores one overtime or night-differential record; the table is the only thing that tells the two
// apart.
Rowset saveTime(ProcedureContext &c, const QString &table)
{
    const QString empnum = c.text(0);
    refuseUnknownEmployee(c, empnum);
    if (!c.date(16).isValid())
        c.refuse(QStringLiteral("The input payroll date is missing."), kWarning);
    Values values;
    // Arguments 0 to 17 match the first 18 entries of kTimeColumns. The positions replaced below
    // are therefore both argument and column numbers.
    for (int i = 0; i <= 17; ++i)
        values << c.args.at(i);
    values[9] = normalisedTime(c, c.text(9));
    values[10] = normalisedTime(c, c.text(10));
    values[11] = otType(c, 11);
    const QString source = sourceOf(c, 19);
    // A blank amount is none given: the import's row is priced here, at the employee's rate, as a blank
    // basic amount of an imported absence is; any other writer's blank is 0, as it always was.
    if (c.args.at(14).isNull()) {
        // The table name decides which of the two formulas prices the row.
        if (source == u"I") {
            const auto [rate, amount] = pricedAtTheEmployeesRate(c, empnum, table == u"tbpNightDiff_Buffer");
            // The rate sent with the row is replaced too, so that rate and amount belong together.
            // A row that brings its own amount keeps its own rate.
            values[13] = QVariant::fromValue(rate);
            values[14] = QVariant::fromValue(amount);
        } else {
            // Stored as a real 0 rather than null; the rate stays as sent.
            values[14] = QVariant::fromValue(core::Decimal());
        }
    }
    // The source and the user fill the last two columns, in that order. On an update writeRecord
    // leaves the stored source as it is, but the user is overwritten.
    values << source << period::userOf(c);
    return idRow(c, table, writeRecord(c, table, c.integer(18), kTimeColumns, values));
}

Rowset deleteTime(ProcedureContext &c, const QString &table)
{
    // As with absences, the number in the older position, here RecordNum, serves as the id when
    // BufferId is not above 0.
    const qint64 id = c.integer(16) > 0 ? c.integer(16) : c.integer(2);
    // The sheets send the day letter where the forms send the pay code.
    QString code = c.text(1);
    // An empty answer means the text is not a day letter, so the code stays as it was sent.
    if (const QString payCode = core::OTDayCode2PayCode(code); !payCode.isEmpty())
        code = payCode;
    // The times and the type pass through the same conversions as in saveTime; otherwise a record
    // saved from "8:5" as "08:05" would not be found by a delete that sends "8:5".
    Values values{code, c.text(3), c.text(4), normalisedTime(c, c.text(9)), normalisedTime(c, c.text(10)),
                  otType(c, 11)};
    const QString date = applicableMatch(c.date(12), values);
    // Flag is added after applicableMatch because its mark follows the date condition in the SQL
    // below.
    values << c.text(15);
    // The six figures at the end correspond, in order, to the six columns selected after BufferId.
    // They are compared in code at two decimals and not in the SQL, so small differences in stored
    // precision do not hide a record.
    removeOne(c, table, id, c.text(0),
              QStringLiteral("SELECT BufferId, WPHours, WPMinutes, WOPHours, WOPMinutes, Rate, Amount FROM %1 "
                             "WHERE Empnum = ? AND Code = ? AND MonthText = ? AND DayText = ? AND TimeStart = ? AND "
                             "TimeEnd = ? AND OTType = ? AND ") +
                  date + QStringLiteral(" AND Flag = ? ORDER BY BufferId"),
              values,
              {c.amount(5), c.amount(6), c.amount(7), c.amount(8), c.amount(13), c.amount(14)});
    return {};
}

// ---------------------------------------------------------------------------------------------
// The worksheet import

// Clears what earlier imports stored in the kind's buffer under the two dates, before an import
// stores its rows there: of the one employee when one is given (an import clears each of its
// employees in turn, so that the other employees' imported rows of the dates stay), else of all.
Rowset initializeBuffer(ProcedureContext &c)
{
    // The form type picks a table from this fixed list, so the text sent by the caller does not
    // itself become part of the SQL.
    static const QHash<QString, QString> tables{{QStringLiteral("1"), QStringLiteral("tbpAttendance_Buffer")},
                                                {QStringLiteral("2"), QStringLiteral("tbpOvertime_Buffer")},
                                                {QStringLiteral("3"), QStringLiteral("tbpNightDiff_Buffer")}};
    const QString table = tables.value(c.text(2).trimmed());
    // An unknown form type clears nothing and is not reported as an error.
    if (table.isEmpty())
        return {};
    Values values;
    const QString date = applicableMatch(c.date(0), values);
    // A missing input date is bound as null, and "PayrollDate = ?" then matches no row, so nothing
    // is cleared.
    values << dateOrNull(c.date(1));
    QString employee;
    if (const QString empnum = c.text(3); !empnum.isEmpty()) {
        employee = QStringLiteral(" AND Empnum = ?");
        values << empnum;
    }
    // Source 'I' keeps the records entered through the forms and sheets. The values are bound in
    // the order of the text: the applicable date if there is one, the payroll date, then the
    // employee.
    c.execute(QStringLiteral("DELETE FROM %1 WHERE Source = 'I' AND ").arg(table) + date +
                  QStringLiteral(" AND PayrollDate = ?") + employee,
              values);
    return {};
}

int monthOf(const QString &text)
{
    return core::MonthOfText(text);
}

// Stores one absence row of the worksheet. It inserts each time, so importing the same dates twice
// doubles the rows unless initializeBuffer has cleared them first.
Rowset saveAttendanceImport(ProcedureContext &c)
{
    const QString empnum = c.text(0);
    refuseUnknownEmployee(c, empnum);
    const QDate applicable = c.date(1);
    const QDate input = c.date(30);
    if (!input.isValid())
        c.refuse(QStringLiteral("The input payroll date is missing."), kWarning);
    const Rowset employee =
        c.query(QStringLiteral("SELECT YearDays, SalarySchemeCode, ReportGroupCode FROM tbcMaster WHERE Empnum = ?"),
                {empnum}, {col("YearDays", ColumnType::Integer), col("SalarySchemeCode"), col("ReportGroupCode")});
    const period::Profile profile = period::loadProfile(c, period::companyOf(c));
    const int yearDays = core::EffectiveYearDays(employee.text(0, 0), employee.text(0, 2), profile.yearDays.toPlainText(),
                                                 profile.yearDays2.toPlainText());
    const int month = monthOf(c.text(3));
    // The year is needed for the length of February. It comes from the applicable date, or from
    // the input date when that is blank. A month text that is not recognised gives 0 days.
    const QDate yearDate = applicable.isValid() ? applicable : input;
    const int monthDays = month > 0 ? core::DaysInMonth(month, yearDate.year()) : 0;

    const core::Decimal wpDays = c.amount(5), woDays = c.amount(8), woHours = c.amount(9), woMinutes = c.amount(10);
    // Days with and without pay together: 1 with pay and 2 without make 3. Hours and minutes are
    // not counted in.
    const core::Decimal totalDays = wpDays + woDays;
    // The worksheet's basic amount is kept as the sheet holds it; only a row that leaves it empty is
    // priced here.
    const bool sheetBasic = !c.args.at(15).isNull();
    core::Decimal basic = sheetBasic ? c.amount(15) : core::Decimal();
    core::Decimal allowance;
    try {
        // Takes the days, hours and minutes without pay, with MonthlyRate, Longevity and Hazard as
        // arguments 18, 23 and 28.
        if (!sheetBasic)
            basic = core::ComputeBasicAmount(yearDays, monthDays, woDays, woHours, woMinutes, totalDays, c.amount(18),
                                             c.amount(23), c.amount(28), core::PaidByTheDay(employee.text(0, 1)),
                                             core::EffectiveDayHours(employee.text(0, 2), profile.dayHours,
                                                                     profile.dayHours2))
                        .rounded(2);
        // The allowance is worked out for each row, even when the sheet brings its own basic
        // amount. Arguments 24 to 27 are Subsistence, PERA, AdCom and Laundry.
        allowance = core::ComputeAllowanceAmount(monthDays, woDays, totalDays, c.amount(24), c.amount(25), c.amount(26),
                                                 c.amount(27))
                        .rounded(2);
    } catch (const core::TimekeepingError &e) {
        // An error in either calculation refuses the row before anything is written.
        c.refuse(QStringLiteral("Employee %1: %2").arg(empnum, QString::fromUtf8(e.what())), kWarning);
    }
    // The order is that of the import's own arguments, not of kAttendanceColumns: the leave days
    // come before the basic amount, and the ExtraNum columns sit between the rates.
    const QStringList columns{
        QStringLiteral("Empnum"),      QStringLiteral("ApplicablePayrollDate"), QStringLiteral("SeqNo"),
        QStringLiteral("MonthText"),   QStringLiteral("DayText"),   QStringLiteral("WPDays"),
        QStringLiteral("WPHours"),     QStringLiteral("WPMinutes"), QStringLiteral("WOPDays"),
        QStringLiteral("WOPHours"),    QStringLiteral("WOPMinutes"), QStringLiteral("VLWOP"),
        QStringLiteral("SLWOP"),       QStringLiteral("VLWP"),      QStringLiteral("SLWP"),
        QStringLiteral("BasicAmount"), QStringLiteral("ExtraNum1"), QStringLiteral("ExtraNum2"),
        QStringLiteral("MonthlyRate"), QStringLiteral("ExtraNum3"), QStringLiteral("ExtraNum4"),
        QStringLiteral("DailyRate"),   QStringLiteral("HourlyRate"), QStringLiteral("Longevity"),
        QStringLiteral("Subsistence"), QStringLiteral("PERA"),      QStringLiteral("AdCom"),
        QStringLiteral("Laundry"),     QStringLiteral("Hazard"),    QStringLiteral("Flag"),
        QStringLiteral("PayrollDate"), QStringLiteral("ExtraText"), QStringLiteral("AllowanceAmount"),
        QStringLiteral("Source"),      QStringLiteral("EncodedBy")};
    Values values;
    // Arguments 0 to 31 fill the first 32 columns. The allowance, the source and the user are
    // added for the last three.
    for (int i = 0; i <= 31; ++i)
        values << c.args.at(i);
    // Puts the basic amount, from the sheet or priced above, in place of the raw argument, which
    // is null for an empty cell.
    values[15] = QVariant::fromValue(basic);
    values << QVariant::fromValue(allowance) << QStringLiteral("I") << period::userOf(c);
    // The id 0 makes writeRecord insert. The source is fixed to I, which lets a later import find
    // and clear the row.
    writeRecord(c, QStringLiteral("tbpAttendance_Buffer"), 0, columns, values);
    period::holdEveryDayToThePeriod(c, empnum, input, kWarning);
    return {};
}

} // namespace timekeeping

namespace {

// What a figure of the time-keeping buffer means, by its column.
Figure bufferFigure(const char *column)
{
    // Built once, at the first call. The same names serve the argument lists of the attendance
    // save and of the import.
    static const QHash<QString, Figure> kinds{
        {"WPDays", Figure::Days},         {"WOPDays", Figure::Days},           {"WPHours", Figure::Hours},
        {"WOPHours", Figure::Hours},      {"WPMinutes", Figure::Minutes},      {"WOPMinutes", Figure::Minutes},
        {"VLWOP", Figure::Days},          {"SLWOP", Figure::Days},             {"VLWP", Figure::Days},
        {"SLWP", Figure::Days},           {"MonthlyRate", Figure::Rate},       {"DailyRate", Figure::Rate},
        {"HourlyRate", Figure::Rate},     {"BasicAmount", Figure::Amount},     {"AllowanceAmount", Figure::Amount},
        {"Longevity", Figure::Amount},    {"Subsistence", Figure::Amount},     {"PERA", Figure::Amount},
        {"AdCom", Figure::Amount},        {"Laundry", Figure::Amount},         {"Hazard", Figure::Amount},
        // Positions the import keeps for its own sheet.
        {"ExtraNum1", Figure::Stored},    {"ExtraNum2", Figure::Stored},       {"ExtraNum3", Figure::Stored},
        {"ExtraNum4", Figure::Stored}};
    // A column missing from the list counts as Stored, so a new figure has to be added above to
    // get a kind of its own.
    return kinds.value(QString::fromLatin1(column), Figure::Stored);
}

} // namespace

// Registers the saves, deletes and import writes. The order of each argument list is binding,
// because the handlers read arguments by number; a change in a list must be followed in its
// handler and its column list.
void registerTimekeepingProcedures(Registry &registry)
{
    using namespace timekeeping;
    const QString owner = QStringLiteral("timekeeping");
    // A save returns the record's id and the version it now stands at (what a sheet claims next).
    const QList<Column> id{col("BufferId", ColumnType::Integer), col("RowVersion", ColumnType::Integer)};

    QList<Arg> attendance{K("Empnum"), D("ApplicablePayrollDate"), I("RowNum"), T("MonthText"), T("DayText")};
    // These seventeen names take positions 5 to 21, just where kAttendanceColumns has the same
    // columns.
    for (const char *name : {"WPDays", "WPHours", "WPMinutes", "WOPDays", "WOPHours", "WOPMinutes", "MonthlyRate",
                             "BasicAmount", "AllowanceAmount", "DailyRate", "HourlyRate", "Longevity", "Subsistence",
                             "PERA", "AdCom", "Laundry", "Hazard"})
        attendance << N(QString::fromLatin1(name), bufferFigure(name));
    // BufferId and Source may be left out: the record is then a new one, with source F.
    attendance << T("Flag") << D("PayrollDate") << N("VLWOP", Figure::Days) << N("SLWOP", Figure::Days)
               << N("VLWP", Figure::Days) << N("SLWP", Figure::Days)
               << opt(I("BufferId"), 0) << opt(T("Source"), QStringLiteral("F"));
    // The save and import handlers are registered through addDayPricedWriter, the deletes and the
    // clearing through addProcedure directly.
    addDayPricedWriter(registry, {QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), attendance, id, owner}, saveAttendance);
    registry.addProcedure({QStringLiteral("sp_DeleteEmployeeAttendance_Buffer"),
                           {K("Empnum"), I("RowNum"), T("MonthText"), T("DayText"), D("ApplicablePayrollDate"),
                            T("Flag"), opt(I("BufferId"), 0)},
                           {},
                           owner},
                          deleteAttendance);

    // Amount is wrapped in blankAsNull so that saveTime can tell a blank from a typed 0; a plain
    // figure would not show it the difference that decides about pricing.
    const QList<Arg> timeSave{K("Empnum"),     K("Code"),     I("RowNum"),  T("MonthText"),
                              T("DayText"),    N("WPHours", Figure::Hours),  N("WPMinutes", Figure::Minutes), N("WOPHours", Figure::Hours),
                              N("WOPMinutes", Figure::Minutes), T("TimeStart"), T("TimeEnd"), T("OTType"),
                              D("ApplicablePayrollDate"), N("Rate", Figure::Rate),
                              blankAsNull(N("Amount", Figure::Amount)), T("Flag"),
                              D("PayrollDate"), opt(T("ExtraText"), QString()), opt(I("BufferId"), 0),
                              opt(T("Source"), QStringLiteral("F"))};
    // The figures here serve only to find a record, so they are registered as Stored and not under
    // the kinds that the save uses.
    const QList<Arg> timeDelete{K("Empnum"),   K("Code"),      I("RecordNum"), T("MonthText"), T("DayText"),
                                N("WPHours", Figure::Stored),  N("WPMinutes", Figure::Stored), N("WOPHours", Figure::Stored),  N("WOPMinutes", Figure::Stored), T("TimeStart"),
                                T("TimeEnd"),  T("OTType"),    D("ApplicablePayrollDate"), N("Rate", Figure::Stored), N("Amount", Figure::Stored),
                                T("Flag"),     opt(I("BufferId"), 0)};
    for (const auto &[kind, table] : {std::pair{QStringLiteral("Overtime"), QStringLiteral("tbpOvertime_Buffer")},
                                      std::pair{QStringLiteral("NightDiff"), QStringLiteral("tbpNightDiff_Buffer")}}) {
        // The lambdas capture this copy because C++17 does not allow a structured binding to be
        // captured. Capturing by value also keeps the name valid after the loop has ended.
        const QString t = table;
        addDayPricedWriter(registry, {QStringLiteral("sp_SaveEmployee%1_Buffer").arg(kind), timeSave, id, owner},
                           [t](ProcedureContext &c) { return saveTime(c, t); });
        registry.addProcedure({QStringLiteral("sp_DeleteEmployee%1_Buffer").arg(kind), timeDelete, {}, owner},
                              [t](ProcedureContext &c) { return deleteTime(c, t); });
    }

    // Empnum may be left out, and the clearing then covers the imported rows of all employees for
    // the two dates.
    registry.addProcedure({QStringLiteral("sp_Initialize_Buffer"),
                           {D("ApplicablePayrollDate"), D("PayrollDate"), T("FormType"), opt(K("Empnum"), QString())},
                           {},
                           owner},
                          initializeBuffer);

    // SeqNo stands where the form's list has RowNum, and both fill a column of their own name.
    QList<Arg> import{K("Empnum"), D("ApplicablePayrollDate"), I("SeqNo"), T("MonthText"), T("DayText")};
    for (const char *name : {"WPDays", "WPHours", "WPMinutes", "WOPDays", "WOPHours", "WOPMinutes", "VLWOP", "SLWOP",
                             "VLWP", "SLWP"})
        import << N(QString::fromLatin1(name), bufferFigure(name));
    // The worksheet's basic amount; blank when its cell is empty, and the row is priced.
    import << blankAsNull(N(QStringLiteral("BasicAmount"), Figure::Amount));
    // The order puts MonthlyRate at 18, Longevity at 23 and Hazard at 28, the numbers by which
    // saveAttendanceImport reads them for pricing.
    for (const char *name : {"ExtraNum1", "ExtraNum2", "MonthlyRate", "ExtraNum3",
                             "ExtraNum4", "DailyRate", "HourlyRate", "Longevity", "Subsistence", "PERA", "AdCom",
                             "Laundry", "Hazard"})
        import << N(QString::fromLatin1(name), bufferFigure(name));
    import << T("Flag") << D("PayrollDate") << T("ExtraText");
    // No result columns are declared, as the import returns neither an id nor a version for its
    // rows.
    addDayPricedWriter(registry, {QStringLiteral("sp_SaveEmployeeAttendanceImport_Buffer"), import, {}, owner},
                       saveAttendanceImport);
}

} // namespace database
