#include "database/procedures/timekeeping_dayhours.h"

#include "core/dates.h"
#include "core/formats.h"
#include "core/timekeepingformulas.h"
#include "database/procedures/period_support.h"
#include "database/procedures/resultcolumns.h"
#include "database/procedures/rowversions.h"
#include "database/procedures/timekeeping_support.h"
#include "platform/db/db.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>
#include <functional>
#include <optional>

namespace database::timekeeping {

using core::Decimal;
using core::ExactAmount;
using core::Rounding;
using db::col;
using db::ColumnType;
using db::Rowset;

namespace {

// The employee's side of a row: what his window read from the master file.
struct RowEmployee {
    QString scheme;
    QString group;
    QString yearDays;
    Decimal monthRate;
};

RowEmployee employeeOf(const Rowset &r, int i)
{
    return {r.text(i, "SalarySchemeCode"), r.text(i, "ReportGroupCode"), r.text(i, "YearDays"),
            r.amount(i, "MonthRate")};
}

// The hours of the employee's day and his year days under a profile's factors.
Decimal dayHoursOf(const RowEmployee &e, const DayFactors &f)
{
    return core::EffectiveDayHours(e.group, f.dayHours, f.dayHours2);
}

int yearDaysOf(const RowEmployee &e, const DayFactors &f)
{
    return core::EffectiveYearDays(e.yearDays, e.group, f.yearDays.toPlainText(), f.yearDays2.toPlainText());
}

// The factors of a profile that price the employee's day, each that differs between `before` and
// `after` (the hours of his day, his days of a year, and whether the profile has days in a month:
// a profile of none prices no overtime).
int changedFactorsOf(const RowEmployee &e, const DayFactors &before, const DayFactors &after)
{
    int changed = 0;
    if (dayHoursOf(e, before) != dayHoursOf(e, after))
        changed |= PricedAgain::HoursPerDay;
    if (yearDaysOf(e, before) != yearDaysOf(e, after))
        changed |= PricedAgain::DaysPerYear;
    if (before.monthDays.isZero() != after.monthDays.isZero())
        changed |= PricedAgain::DaysPerMonth;
    return changed;
}

// A figure as its window rounds it: the sheets half to even, the forms (and the import's own
// pricing) half away from zero.
Rounding roundingOf(const QString &source)
{
    return source == u"S" ? Rounding::HalfToEven : Rounding::HalfAwayFromZero;
}

// The rounding with which `exact` gives `stored`, the source's own first; none when it gives it in
// neither (the figure was typed, or brought by a worksheet).
std::optional<Rounding> pricedAs(const ExactAmount &exact, const Decimal &stored, const QString &source)
{
    const Rounding own = roundingOf(source);
    const Rounding other = own == Rounding::HalfToEven ? Rounding::HalfAwayFromZero : Rounding::HalfToEven;
    for (const Rounding r : {own, other})
        if (exact.rounded(2, r) == stored)
            return r;
    return std::nullopt;
}

// One figure of a row priced at the old day and at the new one (nullopt: the formula cannot price
// it under those factors, and the row keeps what it holds).
using Pricing = std::function<ExactAmount(const DayFactors &)>;

std::optional<ExactAmount> tryPricing(const Pricing &price, const DayFactors &f)
{
    try {
        return price(f);
    } catch (const core::TimekeepingError &) {
        return std::nullopt;
    }
}

// What becomes of a stored figure: the new day's price (`atNew` under the new factors) where it holds
// the old day's (`atOld` under the old ones), rounded as that was; else `typed` when the new day
// would price it otherwise.
struct Repriced {
    std::optional<Decimal> value;
    bool typed = false;
};

Repriced repriced(const Pricing &atOld, const Pricing &atNew, const Decimal &stored, const QString &source,
                  const DayFactors &before, const DayFactors &after)
{
    const std::optional<ExactAmount> old = tryPricing(atOld, before);
    const std::optional<ExactAmount> now = tryPricing(atNew, after);
    if (!old || !now)
        return {};
    if (const std::optional<Rounding> rounding = pricedAs(*old, stored, source))
        return {now->rounded(2, *rounding), false};
    return {std::nullopt, old->rounded(2, roundingOf(source)) != now->rounded(2, roundingOf(source))};
}

Repriced repriced(const Pricing &price, const Decimal &stored, const QString &source, const DayFactors &before,
                  const DayFactors &after)
{
    return repriced(price, price, stored, source, before, after);
}

// The rows of a buffer of the company's employees dated from `from` on that carry their amount,
// each with the master file's side of its employee: `columns` of the buffer, then BufferId, Source
// and the employee's scheme, report group, year days and rate.
Rowset keptRows(db::ProcedureContext &c, const QString &table, const QList<db::Column> &columns, const QString &key,
                const QDate &from)
{
    QStringList names;
    QList<db::Column> types = columns;
    for (const db::Column &column : columns)
        names << QStringLiteral("b.") + column.label;
    types << col("BufferId", ColumnType::Integer) << col("Source") << col("SalarySchemeCode") << col("ReportGroupCode")
          << col("YearDays", ColumnType::Numeric) << col("MonthRate", ColumnType::Numeric);
    db::Values values{from};
    period::bindCompany(values, key);
    return c.query(QStringLiteral("SELECT %2, b.BufferId, b.Source, m.SalarySchemeCode, m.ReportGroupCode, m.YearDays, "
                                  "m.MonthRate FROM %1 b JOIN tbcMaster m ON m.Empnum = b.Empnum WHERE b.Source IN "
                                  "('F', 'S', 'I') AND b.PayrollDate >= ?%3 ORDER BY b.BufferId")
                       .arg(table, names.join(QStringLiteral(", ")),
                            period::employeeClause(key, QStringLiteral("b.Empnum"))),
                   values, types);
}

} // namespace

core::PayCodeRateLookup payCodeRates(db::ProcedureContext &c)
{
    QHash<QString, QString> rates;
    const Rowset r = c.query(QStringLiteral("SELECT Code, Rate FROM tbpBuildPayroll"), {},
                             {col("Code"), col("Rate", ColumnType::Numeric)});
    for (int i = 0; i < r.size(); ++i)
        rates.insert(r.text(i, 0), r.amount(i, 1).toPlainText());
    return [rates](const QString &code) -> std::optional<QString> {
        const auto it = rates.constFind(code);
        if (it == rates.cend())
            return std::nullopt;
        return *it;
    };
}

namespace {

// The first payroll date the run has not paid: the open half's (a monthly period's first), or when
// it is accumulated the next one. Invalid when the company has no period.
QDate firstUnpaidDate(const period::Profile &p)
{
    const QDate half = p.activeHalfDate();
    if (!half.isValid())
        return {};
    if (!p.activeHalfAccumulated())
        return p.sameHalf && p.payrollDate2.isValid() ? std::min(p.payrollDate, p.payrollDate2) : half;
    if (!p.sameHalf && p.firstHalf && p.payrollDate2.isValid() && p.payrollDate2 > half)
        return p.payrollDate2;
    return QDate(half.year(), half.month(), 15).addMonths(1);
}

class Repricer {
public:
    Repricer(db::ProcedureContext &c, const QString &key, const QDate &from, const DayFactors &before,
             const DayFactors &after)
        : m_c(c), m_key(key), m_from(from), m_before(before), m_after(after)
    {
    }

    const PricedAgain &result() const { return m_result; }

    // The working-days and lates sheets: the day's rate (an hourly-paid employee's follows the day)
    // times the time over the day.
    void workPay()
    {
        const Rowset r = keptRows(m_c, QStringLiteral("tbpWorkpay_Buffer"),
                                  {num("Rate"), num("AmountDay"), num("AmountHour"), num("AmountMinutes"), num("Amount"),
                                   col("ApplicablePayrollDate", ColumnType::Date), col("PayrollDate", ColumnType::Date)},
                                  m_key, m_from);
        for (int i = 0; i < r.size(); ++i) {
            const RowEmployee e = employeeOf(r, i);
            // The rate is a month's over the days of the applicable month: only the day's hours price it.
            const int changed = changedFactorsOf(e, m_before, m_after) & PricedAgain::HoursPerDay;
            if (changed == 0)
                continue;
            const QString source = r.text(i, "Source");
            const QDate applicable =
                r.date(i, "ApplicablePayrollDate").isValid() ? r.date(i, "ApplicablePayrollDate") : r.date(i, "PayrollDate");
            const int monthDays = core::DaysInMonth(applicable.month(), applicable.year());
            const Decimal storedRate = r.amount(i, "Rate");
            // The sheet's rate of the employee at a day; the rate stored is his when it is the old day's.
            const auto programRate = [&](const DayFactors &f) {
                return core::WorkPayRate(e.monthRate, e.scheme, monthDays, dayHoursOf(e, f));
            };
            Decimal newRate = storedRate;
            try {
                if (programRate(m_before) == storedRate)
                    newRate = programRate(m_after);
            } catch (const core::TimekeepingError &) {
            }
            const QString days = r.amount(i, "AmountDay").toPlainText(), hours = r.amount(i, "AmountHour").toPlainText(),
                          minutes = r.amount(i, "AmountMinutes").toPlainText();
            const auto price = [&](const Decimal &rate) {
                return [&, rate](const DayFactors &f) {
                    return core::ComputeWorkPayAmount(rate.toPlainText(), days, hours, minutes, dayHoursOf(e, f));
                };
            };
            // The old price is the stored rate's; the new one is the rate's as it now stands.
            const Decimal stored = r.amount(i, "Amount");
            const Repriced amount = repriced(price(storedRate), price(newRate), stored, source, m_before, m_after);
            if (amount.typed)
                kept(changed);
            if (amount.value && (*amount.value != stored || newRate != storedRate))
                write(QStringLiteral("tbpWorkpay_Buffer"), r.integer(i, "BufferId"),
                      {{QStringLiteral("Rate"), newRate}, {QStringLiteral("Amount"), *amount.value}}, changed);
        }
    }

    // Overtime and night differential: the hours at the multiplier of the row's code, on the day's
    // rate of the rate as the employee's salary scheme keeps it.
    void overtime(bool nightDiff)
    {
        const QString table = nightDiff ? QStringLiteral("tbpNightDiff_Buffer") : QStringLiteral("tbpOvertime_Buffer");
        const Rowset r = keptRows(m_c, table, {col("Code"), num("Rate"), num("WPHours"), num("WPMinutes"), num("Amount")},
                                  m_key, m_from);
        if (r.isEmpty())
            return;
        if (!m_catalogue)
            m_catalogue = payCodeRates(m_c);
        for (int i = 0; i < r.size(); ++i) {
            const RowEmployee e = employeeOf(r, i);
            const int changed = changedFactorsOf(e, m_before, m_after);
            if (changed == 0)
                continue;
            const QString rate = r.amount(i, "Rate").toPlainText(), hours = r.amount(i, "WPHours").toPlainText(),
                          minutes = r.amount(i, "WPMinutes").toPlainText();
            const QString dayCode = core::OTPayCode2DayCode(r.text(i, "Code"));
            const Pricing price = [&](const DayFactors &f) {
                const QString years = QString::number(yearDaysOf(e, f));
                const bool monthDaysZero = f.monthDays.isZero();
                return nightDiff ? core::ComputeNightDiffAmount(years, rate, hours, minutes, e.scheme, *m_catalogue,
                                                                monthDaysZero, dayHoursOf(e, f))
                                 : core::ComputeOvertimeAmount(years, dayCode, rate, hours, minutes, e.scheme,
                                                               *m_catalogue, monthDaysZero, dayHoursOf(e, f));
            };
            const Repriced amount = repriced(price, r.amount(i, "Amount"), r.text(i, "Source"), m_before, m_after);
            if (amount.typed)
                kept(changed);
            if (amount.value && *amount.value != r.amount(i, "Amount"))
                write(table, r.integer(i, "BufferId"), {{QStringLiteral("Amount"), *amount.value}}, changed);
        }
    }

    // Absences: the basic pay an absence of hours takes, and the day's and hour's rates shown beside
    // it (the sheet and the import take the month's rate over the year days, the form by the
    // employee's salary scheme).
    void absences()
    {
        const Rowset r = keptRows(m_c, QStringLiteral("tbpAttendance_Buffer"),
                                  {col("MonthText"), num("WPDays"), num("WOPDays"), num("WOPHours"), num("WOPMinutes"),
                                   num("MonthlyRate"), num("Longevity"), num("Hazard"), num("BasicAmount"), num("DailyRate"),
                                   num("HourlyRate"), num("ExtraNum1"),
                                   col("ApplicablePayrollDate", ColumnType::Date), col("PayrollDate", ColumnType::Date)},
                                  m_key, m_from);
        for (int i = 0; i < r.size(); ++i) {
            const RowEmployee e = employeeOf(r, i);
            // The month's days of an absence are the calendar's, not the profile's.
            const int changed =
                changedFactorsOf(e, m_before, m_after) & (PricedAgain::HoursPerDay | PricedAgain::DaysPerYear);
            if (changed == 0)
                continue;
            const QString source = r.text(i, "Source");
            const QDate yearDate =
                r.date(i, "ApplicablePayrollDate").isValid() ? r.date(i, "ApplicablePayrollDate") : r.date(i, "PayrollDate");
            QString year = QString::number(yearDate.year());
            const int monthDays = core::GetMonthDays(monthOf(r.text(i, "MonthText")), year);
            const Decimal woDays = r.amount(i, "WOPDays"), woHours = r.amount(i, "WOPHours"),
                          woMinutes = r.amount(i, "WOPMinutes"), monthRate = r.amount(i, "MonthlyRate");
            const Decimal totalDays = r.amount(i, "WPDays") + woDays;
            const Pricing basic = [&](const DayFactors &f) {
                return core::ComputeBasicAmount(yearDaysOf(e, f), monthDays, woDays, woHours, woMinutes, totalDays,
                                                monthRate, r.amount(i, "Longevity"), r.amount(i, "Hazard"),
                                                core::PaidByTheDay(e.scheme), dayHoursOf(e, f));
            };
            QList<std::pair<QString, Decimal>> sets;
            // The basic amount of the forms, the sheet and the import alike: rounded half away from zero.
            Repriced amount = repriced(basic, r.amount(i, "BasicAmount"), QStringLiteral("F"), m_before, m_after);
            // The worksheet's own basic amount (the import keeps the sheet's figure beside it) is the
            // sheet's, never the day's: kept as typed.
            const Decimal sheetBasic = r.amount(i, "ExtraNum1");
            if (source == u"I" && !sheetBasic.isZero() && sheetBasic == r.amount(i, "BasicAmount") && amount.value) {
                amount.typed = *amount.value != r.amount(i, "BasicAmount");
                amount.value.reset();
            }
            if (amount.typed)
                kept(changed);
            if (amount.value && *amount.value != r.amount(i, "BasicAmount"))
                sets.append({QStringLiteral("BasicAmount"), *amount.value});
            const auto yearDaysDay = [&](const DayFactors &f) {
                const int days = yearDaysOf(e, f);
                if (days <= 0)
                    throw core::TimekeepingError("no year days");
                return ExactAmount::of(monthRate).times(12).dividedBy(days);
            };
            const auto schemeDay = [&](const DayFactors &f) {
                return core::DayRateOf(monthRate, e.scheme, [&] {
                    const int days = yearDaysOf(e, f);
                    if (days <= 0)
                        throw core::TimekeepingError("no year days");
                    return ExactAmount::of(Decimal::fromInt(12)).dividedBy(days);
                }, dayHoursOf(e, f));
            };
            for (const auto &day : {Pricing(yearDaysDay), Pricing(schemeDay)}) {
                const Pricing hour = [&](const DayFactors &f) {
                    return ExactAmount::of(core::HourRateOfDay(day(f), dayHoursOf(e, f)));
                };
                const Repriced dayRate = repriced(day, r.amount(i, "DailyRate"), QStringLiteral("F"), m_before, m_after);
                const Repriced hourRate = repriced(hour, r.amount(i, "HourlyRate"), QStringLiteral("F"), m_before, m_after);
                if (!dayRate.value && !hourRate.value)
                    continue;
                if (dayRate.value && *dayRate.value != r.amount(i, "DailyRate"))
                    sets.append({QStringLiteral("DailyRate"), *dayRate.value});
                if (hourRate.value && *hourRate.value != r.amount(i, "HourlyRate"))
                    sets.append({QStringLiteral("HourlyRate"), *hourRate.value});
                break;
            }
            if (!sets.isEmpty())
                write(QStringLiteral("tbpAttendance_Buffer"), r.integer(i, "BufferId"), sets, changed);
        }
    }

private:
    // A row the new factors `changed` would price otherwise that keeps its own amount.
    void kept(int changed)
    {
        ++m_result.typed;
        m_result.changed |= changed;
    }

    // The row's figures set, its version raised: a sheet loaded before writes it back only after
    // loading it again.
    void write(const QString &table, qint64 id, const QList<std::pair<QString, Decimal>> &sets, int changed)
    {
        QStringList assignments;
        db::Values values;
        for (const auto &[column, value] : sets) {
            assignments << column + QStringLiteral(" = ?");
            values << QVariant::fromValue(value);
        }
        values << id;
        m_c.execute(QStringLiteral("UPDATE %1 SET %2, RowVersion = RowVersion + 1 WHERE BufferId = ?")
                        .arg(table, assignments.join(QStringLiteral(", "))),
                    values);
        ++m_result.rows;
        m_result.changed |= changed;
    }

    db::ProcedureContext &m_c;
    QString m_key;
    QDate m_from;
    DayFactors m_before;
    DayFactors m_after;
    std::optional<core::PayCodeRateLookup> m_catalogue;
    PricedAgain m_result;
};

} // namespace

DayFactors storedDayFactors(db::ProcedureContext &c, const QString &code)
{
    const Rowset r = c.query(QStringLiteral("SELECT YearDays, YearDays2, DayHours, DayHours2, MonthDays FROM "
                                            "tbcCompanySetup WHERE Code = ?"),
                             {code},
                             {col("YearDays", ColumnType::Numeric), col("YearDays2", ColumnType::Numeric),
                              col("DayHours", ColumnType::Numeric), col("DayHours2", ColumnType::Numeric),
                              col("MonthDays", ColumnType::Numeric)});
    if (r.isEmpty())
        return {};
    return {r.amount(0, 0), r.amount(0, 1), r.amount(0, 2), r.amount(0, 3), r.amount(0, 4)};
}

PricedAgain priceRowsAtTheNewDay(db::ProcedureContext &c, const QString &code, const DayFactors &before,
                                 const DayFactors &after)
{
    if (before == after)
        return {};
    const period::Profile p = period::loadProfile(c, code);
    const QDate from = firstUnpaidDate(p);
    if (!from.isValid())
        return {};
    const QString key = period::multipleCompanies(c) ? core::codeKey(code) : QString();
    Repricer repricer(c, key, from, before, after);
    // Every table a writer of a priced row writes, once.
    QStringList tables;
    for (const DayPricedWriter &writer : dayPricedWriters())
        if (!tables.contains(writer.table))
            tables << writer.table;
    for (const QString &table : std::as_const(tables)) {
        if (table == u"tbpWorkpay_Buffer")
            repricer.workPay();
        else if (table == u"tbpOvertime_Buffer")
            repricer.overtime(false);
        else if (table == u"tbpNightDiff_Buffer")
            repricer.overtime(true);
        else if (table == u"tbpAttendance_Buffer")
            repricer.absences();
        else
            throw std::logic_error("no pricing of the rows of " + table.toStdString() + " at a new day");
    }
    PricedAgain result = repricer.result();
    result.from = from;
    return result;
}

std::optional<DayFactors> dayFactorsOf(const QString &pricedDay)
{
    const std::optional<core::PricingDay> day = core::PricingDay::fromText(pricedDay);
    if (!day)
        return std::nullopt;
    const auto figure = [](const QString &text) { return Decimal::parse(text).value_or(Decimal()); };
    return DayFactors{figure(day->yearDays), figure(day->yearDays2), figure(day->dayHours), figure(day->dayHours2),
                      figure(day->monthDays)};
}

const QList<DayPricedWriter> &dayPricedWriters()
{
    // The working-days and lates rows are priced by the hours of the day alone (their rate is a
    // month's over the days of the month); an absence by the hours and the days of a year; overtime
    // and night differential by those and whether the profile has days in a month.
    static const QList<DayPricedWriter> writers{
        {QStringLiteral("sp_SaveEmployeeWorkPay_Buffer"), QStringLiteral("tbpWorkpay_Buffer"),
         PricedAgain::HoursPerDay, QStringLiteral("working days or lates")},
        {QStringLiteral("sp_SaveEmployeeAttendance_Buffer"), QStringLiteral("tbpAttendance_Buffer"),
         PricedAgain::HoursPerDay | PricedAgain::DaysPerYear, QStringLiteral("absence")},
        {QStringLiteral("sp_SaveEmployeeAttendanceImport_Buffer"), QStringLiteral("tbpAttendance_Buffer"),
         PricedAgain::HoursPerDay | PricedAgain::DaysPerYear, QStringLiteral("absence")},
        {QStringLiteral("sp_SaveEmployeeOvertime_Buffer"), QStringLiteral("tbpOvertime_Buffer"),
         PricedAgain::HoursPerDay | PricedAgain::DaysPerYear | PricedAgain::DaysPerMonth, QStringLiteral("overtime")},
        {QStringLiteral("sp_SaveEmployeeNightDiff_Buffer"), QStringLiteral("tbpNightDiff_Buffer"),
         PricedAgain::HoursPerDay | PricedAgain::DaysPerYear | PricedAgain::DaysPerMonth,
         QStringLiteral("night differential")},
    };
    return writers;
}

void addDayPricedWriter(db::Registry &registry, db::Signature signature, db::ProcedureBody body)
{
    const auto &writers = dayPricedWriters();
    const auto it = std::find_if(writers.cbegin(), writers.cend(),
                                 [&](const DayPricedWriter &w) { return w.procedure == signature.name; });
    if (it == writers.cend())
        throw std::logic_error("a time-keeping writer that no day prices: " + signature.name.toStdString());
    const int dayArg = static_cast<int>(signature.args.size());
    signature.args << db::opt(db::T(QStringLiteral("PricedDay")), QString());
    const DayPricedWriter writer = *it;
    registry.addProcedure(std::move(signature), [writer, dayArg, body = std::move(body)](db::ProcedureContext &c) {
        const Rowset result = body(c);
        holdToThePricedDay(c, writer, c.text(0), c.text(dayArg));
        return result;
    });
}

namespace {

const QString kDayChanged = QStringLiteral("DayChanged");

QString companyKeyText(const QString &code)
{
    return QStringLiteral("Company=%1").arg(code);
}

// Who changed the day of company `code` last and when ("another user" when nobody is recorded).
QString dayChangedBy(db::ProcedureContext &c, const QString &code)
{
    const Rowset r = c.query(QStringLiteral("SELECT UserID, At FROM tbhAuditLog WHERE Action = ? AND KeyText = ? "
                                            "ORDER BY At DESC, AuditId DESC LIMIT 1"),
                             {kDayChanged, companyKeyText(code)}, {col("UserID"), col("At", ColumnType::Timestamp)});
    if (r.isEmpty())
        return rowversions::lastWriter(c, QStringLiteral("tbcCompanySetup"), QStringLiteral("Code = ?"), {code});
    return rowversions::writerText(c, r.text(0, 0), r.value(0, 1).toDateTime());
}

} // namespace

void noteDayChanged(db::ProcedureContext &c, const QString &code, const DayFactors &before, const DayFactors &after)
{
    if (before == after)
        return;
    const auto figures = [](const DayFactors &d) {
        return QStringLiteral("%1/%2 days a year, %3/%4 hours a day, %5 days a month")
            .arg(d.yearDays.toPlainText(), d.yearDays2.toPlainText(), d.dayHours.toPlainText(), d.dayHours2.toPlainText(),
                 d.monthDays.toPlainText());
    };
    period::audit(c, kDayChanged, companyKeyText(code),
                  QStringLiteral("%1 (were %2)").arg(figures(after), figures(before)));
}

void holdToThePricedDay(db::ProcedureContext &c, const DayPricedWriter &writer, const QString &empnum,
                        const QString &pricedDay)
{
    const QString title = QStringLiteral("Warning!");
    if (pricedDay.trimmed().isEmpty())
        return;
    const std::optional<DayFactors> priced = dayFactorsOf(pricedDay.trimmed());
    if (!priced)
        c.refuse(QStringLiteral("'%1' is not the day of a company profile; nothing was saved.").arg(pricedDay), title);
    const QString company = period::resolveCompany(c, period::companyOf(c));
    period::lockCompany(c, company, title);
    const DayFactors stored = storedDayFactors(c, company);
    if (stored == *priced)
        return;
    const Rowset r = c.query(QStringLiteral("SELECT SalarySchemeCode, ReportGroupCode, YearDays, MonthRate FROM tbcMaster "
                                            "WHERE Empnum = ?"),
                             {empnum},
                             {col("SalarySchemeCode"), col("ReportGroupCode"), col("YearDays", ColumnType::Numeric),
                              col("MonthRate", ColumnType::Numeric)});
    if (r.isEmpty())
        return;
    const RowEmployee e = employeeOf(r, 0);
    const int changed = changedFactorsOf(e, *priced, stored) & writer.factors;
    if (changed == 0)
        return;
    QStringList what;
    const auto figure = [](const Decimal &d) { return d.toPlainText(); };
    if (changed & PricedAgain::HoursPerDay)
        what << QStringLiteral("the hours per day are now %1 (were %2)")
                    .arg(figure(dayHoursOf(e, stored)), figure(dayHoursOf(e, *priced)));
    if (changed & PricedAgain::DaysPerYear)
        what << QStringLiteral("the days per year are now %1 (were %2)")
                    .arg(yearDaysOf(e, stored))
                    .arg(yearDaysOf(e, *priced));
    if (changed & PricedAgain::DaysPerMonth)
        what << QStringLiteral("the days per month are now %1 (were %2)")
                    .arg(figure(stored.monthDays), figure(priced->monthDays));
    c.refuse(QStringLiteral("Employee %1: the company profile was saved by %2 after this window priced his %3 at its "
                            "day: %4. Nothing was saved. %5")
                 .arg(empnum, dayChangedBy(c, company), writer.rows, what.join(QStringLiteral(", ")),
                      core::kOpenAgainAtTheNewDay),
             title);
}

QString pricedAgainText(const PricedAgain &priced)
{
    if (priced.rows == 0 && priced.typed == 0)
        return {};
    QStringList changed;
    if (priced.changed & PricedAgain::HoursPerDay)
        changed << QStringLiteral("the hours per day");
    if (priced.changed & PricedAgain::DaysPerYear)
        changed << QStringLiteral("the days per year");
    if (priced.changed & PricedAgain::DaysPerMonth)
        changed << QStringLiteral("the days per month");
    // "The hours per day", "The hours per day and the days per year", "The hours per day, the days
    // per year and the days per month".
    QString what = changed.isEmpty() ? QStringLiteral("the day") : changed.takeLast();
    if (!changed.isEmpty())
        what = changed.join(QStringLiteral(", ")) + QStringLiteral(" and ") + what;
    what[0] = what[0].toUpper();
    QString text = QStringLiteral("%4 changed: %1 not yet paid (from the payroll of %2 on) %3 priced again at the new "
                                  "day.")
                       .arg(priced.rows == 1 ? QStringLiteral("1 time-keeping row")
                                             : QStringLiteral("%1 time-keeping rows").arg(priced.rows),
                            core::formatLongDate(priced.from), priced.rows == 1 ? QStringLiteral("was")
                                                                                : QStringLiteral("were"),
                            what);
    if (priced.typed > 0)
        text += priced.typed == 1 ? QStringLiteral(" 1 row whose amount was typed over or imported keeps that amount.")
                                  : QStringLiteral(" %1 rows whose amount was typed over or imported keep that amount.")
                                        .arg(priced.typed);
    return text;
}

} // namespace database::timekeeping
