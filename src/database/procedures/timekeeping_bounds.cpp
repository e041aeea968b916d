/*
 * Holds an employee's timekeeping rows against what a date can hold, and warns where the payroll
 * will not pay or deduct what was entered. Both entry points first look the employee up with the
 * same helper, then find the pay period of the given date. The refusing one reads absences,
 * overtime and night differential from their buffer tables into one common shape, in minutes, so
 * that a single loop can test them all and word the refusal. The warning one only appends to the
 * caller's list of notices, and returns without one when nothing applies.
 */
#include "database/procedures/timekeeping_bounds.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/timekeepingformulas.h"
#include "core/timeondates.h"
#include "database/payroll/employeehalf.h"
#include "database/procedures/payroll_run.h"
#include "database/procedures/period_support.h"
#include "platform/db/db.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace database::period {

using core::Decimal;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

constexpr int kDayMinutes = 24 * 60;

// The employee as the bounds read him: his company's key and the hours of his working day.
struct BoundedEmployee {
    // Empty when multipleCompanies says no; the lookups here pass it to resolveCompany or
    // payPeriodOf as it stands.
    QString company;
    // Stays at its default when the company has no setup row; refuseDatesPastADay then returns
    // without testing anything.
    Decimal dayHours;
    QDate employed;
    QDate resigned;
};

// Reads the master row first, since its company decides which setup row gives the day's hours. No
// master row gives no employee, and both callers then return without a word.
std::optional<BoundedEmployee> boundedEmployee(db::ProcedureContext &c, const QString &empnum)
{
    const Rowset m = c.query(QStringLiteral("SELECT COALESCE(CompanyCode, ''), COALESCE(ReportGroupCode, ''), "
                                            "DateEmployed, DateResigned FROM tbcMaster WHERE Empnum = ?"),
                             {empnum},
                             {col("CompanyCode"), col("ReportGroupCode"), col("DateEmployed", ColumnType::Date),
                              col("DateResigned", ColumnType::Date)});
    if (m.isEmpty())
        return std::nullopt;
    BoundedEmployee e;
    e.company = multipleCompanies(c) ? core::codeKey(m.text(0, 0)) : QString();
    const Rowset profile = c.query(QStringLiteral("SELECT DayHours, DayHours2 FROM tbcCompanySetup WHERE Code = ?"),
                                   {resolveCompany(c, e.company)},
                                   {col("DayHours", ColumnType::Numeric), col("DayHours2", ColumnType::Numeric)});
    // A missing setup row does not void the employee: his employment dates are still needed by
    // noticeTimekeepingOfPeriod, which does not use the hours.
    if (!profile.isEmpty())
        e.dayHours = core::EffectiveDayHours(m.text(0, 1), profile.amount(0, 0), profile.amount(0, 1));
    e.employed = m.date(0, 2);
    e.resigned = m.date(0, 3);
    return e;
}

// "12/08/2025", "12/08/2025 and 12/09/2025", "12/08/2025, 12/09/2025 and 12/10/2025".
QString datesText(const QList<QDate> &dates)
{
    QStringList shown;
    for (const QDate &d : dates)
        shown << core::formatDate(d);
    // value(0) returns an empty string for an empty list, so no dates give no text; the takeLast
    // below needs at least two.
    if (shown.size() <= 1)
        return shown.value(0);
    const QString last = shown.takeLast();
    return shown.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// One kind of time on dates: its rows' time in minutes and the spans of the clock they name.
struct KindOnDates {
    QString what;    // "absences", "overtime", "night differential"
    QString comes;   // "come" or "comes"
    QString unit;    // what its time is told in: "days" or "hours"
    Decimal perUnit; // minutes of that unit
    Decimal most;    // minutes a date holds
    QString holds;   // what a date holds, as the refusal says it
    QList<core::DatedTime> rows;
    QList<core::ClockSpan> spans;
};

// A time of the clock as the buffers keep it ("HH:mm"), in minutes after midnight; none for "".
std::optional<int> clockMinutes(const QString &text)
{
    const QStringList parts = text.trimmed().split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    bool hourOk = false, minuteOk = false;
    const int hour = parts.at(0).toInt(&hourOk);
    const int minute = parts.at(1).toInt(&minuteOk);
    // "22:30" gives 1350 and "00:00" gives 0. "24:00" gives none because of its hour, and so does
    // "08:30:00", which already failed above with its three parts.
    if (!hourOk || !minuteOk || hour < 0 || hour > 23 || minute < 0 || minute > 59)
        return std::nullopt;
    return hour * 60 + minute;
}

// The time of a row in minutes, from its columns after the first five (as `readKind` selects them).
using RowMinutes = std::function<Decimal(const Rowset &, int)>;

// The rows of `table` of the employee paid from `from` to `to`: their dates (as named, in the year
// of the payroll date they apply to; data entry's rows are the half's hours of a code, named for the
// payroll date, and no time of one date), their time in minutes (`minutes` of the columns `columns`),
// and for a row of one date with both times of the clock, its span.
void readKind(db::ProcedureContext &c, KindOnDates &kind, const QString &table, const QStringList &columns,
              const RowMinutes &minutes, const QString &empnum, const QDate &from, const QDate &to, bool clock)
{
    // The order must match the SELECT below, because the rows are read by position: 0 to 4 are
    // these five and the amounts start at 5. A kind without clock times selects two empty strings
    // in their place, so the positions hold for every table.
    QList<db::Column> types{col("MonthText"), col("DayText"), col("Date", ColumnType::Date), col("TimeStart"),
                            col("TimeEnd")};
    for (const QString &column : columns)
        types << col(column, ColumnType::Numeric);
    const Rowset r = c.query(QStringLiteral("SELECT MonthText, DayText, COALESCE(ApplicablePayrollDate, PayrollDate), %1, %2 "
                                            "FROM %3 WHERE Empnum = ? AND PayrollDate BETWEEN ? AND ? AND Source <> 'E' ORDER BY BufferId")
                                 .arg(clock ? QStringLiteral("TimeStart, TimeEnd") : QStringLiteral("'', ''"),
                                      columns.join(QStringLiteral(", ")), table),
                             {empnum, from, to}, types);
    for (int i = 0; i < r.size(); ++i) {
        const QList<QDate> dates = core::NamedDates(r.text(i, 0), r.text(i, 1), r.date(i, 2));
        // A row that names no date is dropped here. The all_of test in refuseDatesPastADay relies
        // on this, as it would hold true for an empty list of dates.
        if (dates.isEmpty())
            continue;
        // A row of several dates keeps one time for all of them together; it is not shared out
        // here.
        kind.rows.append({dates, minutes(r, i)});
        const std::optional<int> start = clockMinutes(r.text(i, 3));
        const std::optional<int> end = clockMinutes(r.text(i, 4));
        // Times on a row of several dates cannot be tied to one of them, so such a row counts for
        // its time only. The end may be lower than the start, as for a night from 22:00 to 06:00,
        // and is passed on that way.
        if (clock && dates.size() == 1 && start && end)
            kind.spans.append({dates.first(), *start, *end});
    }
}

QString spanText(const QString &what, const core::ClockSpan &span)
{
    // Turns minutes back into the text that clockMinutes reads: 545 becomes "09:05", each part
    // padded with a zero to two digits.
    const auto clock = [](int minutes) {
        return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    };
    return QStringLiteral("the %1 of %2 from %3 to %4").arg(what, core::formatDate(span.date), clock(span.start), clock(span.end));
}

} // namespace

// Tests each kind by itself: the absences and the overtime of one date are not added together. The
// outcome text is the caller's and ends every refusal.
void refuseDatesPastADay(db::ProcedureContext &c, const QString &empnum, const QDate &date, const QString &title,
                         const QString &outcome)
{
    const std::optional<BoundedEmployee> e = boundedEmployee(c, empnum);
    // Without hours in the working day there is no limit to test against, and dayMinutes is also a
    // divisor further down, so it must be above zero.
    if (!e || !date.isValid() || e->dayHours <= Decimal())
        return;
    const core::PayPeriod period = payPeriodOf(c, e->company, date);
    // The rows are read from the month before the period to the end of the month after it, so that
    // time paid in a neighbouring period for the same date is counted too. A period of 12/01/2025
    // to 12/15/2025 reads 11/01/2025 to 01/31/2026.
    const QDate from = QDate(period.first.year(), period.first.month(), 1).addMonths(-1);
    const QDate to = QDate(period.last.year(), period.last.month(), 1).addMonths(2).addDays(-1);
    const Decimal dayMinutes = Decimal::mul(e->dayHours, Decimal::fromInt(60), 4);
    // What the working day leaves of the 24 hours: a day of 8 hours is 480 minutes and leaves 960
    // for overtime.
    const Decimal overtimeMinutes = Decimal::fromInt(kDayMinutes) - dayMinutes;

    const Decimal hour = Decimal::fromInt(60);
    KindOnDates absences{QStringLiteral("absences"), QStringLiteral("come"), QStringLiteral("days"), dayMinutes, dayMinutes,
                         QStringLiteral("1 day"), {}, {}};
    readKind(c, absences, QStringLiteral("tbpAttendance_Buffer"),
             {QStringLiteral("WPDays"), QStringLiteral("WOPDays"), QStringLiteral("WPHours"), QStringLiteral("WOPHours"),
              QStringLiteral("WPMinutes"), QStringLiteral("WOPMinutes")},
             [&](const Rowset &r, int i) {
                 // Days, hours and minutes are added, with and without pay alike. With a day of
                 // 480 minutes, half a day, 1 hour and 30 minutes come to 240 + 60 + 30 = 330.
                 return Decimal::mul(r.amount(i, 5) + r.amount(i, 6), dayMinutes, 4)
                        + (r.amount(i, 7) + r.amount(i, 8)) * 60 + r.amount(i, 9) + r.amount(i, 10);
             },
             empnum, from, to, false);
    // Overtime and night differential count the hours they pay.
    const RowMinutes paidMinutes = [](const Rowset &r, int i) { return r.amount(i, 5) * 60 + r.amount(i, 6); };
    const QStringList paid{QStringLiteral("WPHours"), QStringLiteral("WPMinutes")};
    KindOnDates overtime{QStringLiteral("overtime"), QStringLiteral("comes"), QStringLiteral("hours"), hour,
                         overtimeMinutes,
                         QStringLiteral("%1 hours beside its working day of %2")
                             .arg(Decimal::div(overtimeMinutes, hour, 2).toString(2), e->dayHours.toString(2)),
                         {}, {}};
    readKind(c, overtime, QStringLiteral("tbpOvertime_Buffer"), paid, paidMinutes, empnum, from, to, true);
    KindOnDates night{QStringLiteral("night differential"), QStringLiteral("comes"), QStringLiteral("hours"), hour,
                      Decimal::fromInt(kNightHours * 60),
                      QStringLiteral("%1 night hours (10:00 PM to 6:00 AM)").arg(kNightHours), {}, {}};
    readKind(c, night, QStringLiteral("tbpNightDiff_Buffer"), paid, paidMinutes, empnum, from, to, true);

    for (const KindOnDates *kind : {&absences, &overtime, &night}) {
        const QList<QDate> full = core::DatesPastTheirTime(kind->rows, kind->most);
        if (!full.isEmpty()) {
            // What the rows named within those dates alone come to.
            Decimal named;
            // A row that also names a date outside the full ones is left out, since its time
            // cannot be split between them. If only 12/08 is full, a row for 12/08 and 12/09 adds
            // nothing to the figure told.
            for (const core::DatedTime &row : kind->rows)
                if (std::all_of(row.dates.cbegin(), row.dates.cend(), [&](const QDate &d) { return full.contains(d); }))
                    named += row.time;
            // The figure is told in the kind's own unit: 720 minutes of absence are 1.5 days when
            // the day has 480, while overtime is divided by 60.
            c.refuse(QStringLiteral("Employee # %1: the %2 named for %3 %4 to %5 %6, more than %7. %8")
                         .arg(empnum, kind->what, datesText(full), kind->comes,
                              Decimal::div(named, kind->perUnit, 2).toString(2, true), kind->unit,
                              full.size() == 1 ? QStringLiteral("the %1 a date holds").arg(kind->holds)
                                               : QStringLiteral("the %1 each of those %2 dates holds")
                                                     .arg(kind->holds)
                                                     .arg(full.size()),
                              outcome),
                     title);
        }
        // The pair holds two positions in the kind's spans. Absences are read without clock times
        // and so bring no spans to this test.
        if (const auto pair = core::OverlappingSpans(kind->spans))
            c.refuse(QStringLiteral("Employee # %1: %2 and %3 overlap; an hour is paid once. %4")
                         .arg(empnum, spanText(kind->what, kind->spans.at(pair->first)),
                              spanText(kind->what, kind->spans.at(pair->second)), outcome),
                     title);
    }
}

// Employment is looked at first, and a period he does not work ends the check, as time taken is of
// no account when the payroll does not take him. A null catalogue still allows the employment
// warning but skips the one on time taken.
void noticeTimekeepingOfPeriod(db::ProcedureContext &c, const payroll::CodeCatalogue *codes, const QString &empnum,
                               const QDate &date, QList<db::Notice> &notices)
{
    const std::optional<BoundedEmployee> e = boundedEmployee(c, empnum);
    if (!e || !date.isValid())
        return;
    const QString title = QStringLiteral("Warning!");
    const core::PayPeriod period = payPeriodOf(c, e->company, date);
    const QString periodText = QStringLiteral("%1 to %2").arg(core::formatDate(period.first), core::formatDate(period.last));
    payroll::EmployeeInput employee;
    employee.dateEmployed = e->employed;
    employee.dateResigned = e->resigned;
    payroll::PeriodInput p;
    p.runDate = period.last;
    // A period from the first to the last day of one month is monthly and counts as a first half
    // as well. 12/01 to 12/15 is a first half only, and 12/16 to 12/31 is neither.
    p.monthlyPeriod = period.first.day() == 1 && period.last.day() == period.last.daysInMonth();
    p.firstHalf = p.monthlyPeriod || period.last.day() == 15;
    if (!payroll::worksInPeriod(employee, p)) {
        // The validity test matters because an empty QDate sorts before every real date and would
        // read as having left. When he has not left before the period, the message gives the date
        // he was employed instead.
        const bool left = e->resigned.isValid() && e->resigned < period.first;
        notices.append({QStringLiteral("Employee # %1 %2 %3, %4 the period of %5: the payroll does not take him for it, "
                                       "so what was saved for him for that period is kept but neither paid nor deducted.")
                            .arg(empnum, left ? QStringLiteral("left on") : QStringLiteral("is employed from"),
                                 core::formatDate(left ? e->resigned : e->employed),
                                 left ? QStringLiteral("before") : QStringLiteral("after"), periodText),
                        title});
        return;
    }
    if (!codes)
        return;
    const std::optional<payroll::TimeTaken> taken = payrollrun::timeTakenOfHalf(c, *codes, empnum, date);
    if (!taken || !taken->held())
        return;
    QStringList names;
    for (const QString &code : taken->codes) {
        const Rowset d = c.query(QStringLiteral("SELECT Description FROM tbpBuildPayroll WHERE Code = ?"), {code},
                                 {col("Description")});
        // A code without a description, or with a blank one, is shown as the code itself so that
        // the list has no gaps.
        names << (d.isEmpty() || d.text(0, 0).trimmed().isEmpty() ? code : d.text(0, 0).trimmed());
    }
    // Joined as datesText joins dates: one name stands alone, and three read "A, B and C".
    const QString named = names.size() <= 1 ? names.value(0)
                                            : names.mid(0, names.size() - 1).join(QStringLiteral(", "))
                                                  + QStringLiteral(" and ") + names.constLast();
    notices.append({QStringLiteral("Employee # %1, %2: the time not worked (%3) takes %4, more than the %5 basic pay of "
                                   "the period. The payroll deducts %6; what was entered is kept as it is.")
                        .arg(empnum, periodText, named, taken->taken.toString(2, true), taken->basic.toString(2, true),
                             taken->deducted().toString(2, true)),
                    title});
}

} // namespace database::period
