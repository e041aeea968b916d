#include "database/payroll/retro.h"

#include <QMap>

#include <algorithm>

namespace payroll {

using core::Decimal;

namespace {

const QString kRetro = QStringLiteral("RETRO");
const QString kRetroCba = QStringLiteral("RETRO_CBA");
const QString kTardiness = QStringLiteral("TARDINESS");
const QString kUndertime = QStringLiteral("UNDERTIME");

// The half dates (before the retro date, with a part of their window in [from, to]) at which the
// employee has a BASIC line, in date order; the first `count` of them when count > 0.
QList<QDate> retroPeriods(const QList<RetroLine> &lines, const RetroSettings &s, const QDate &from,
                          const CodeCatalogue &codes)
{
    QSet<QDate> paid;
    for (const RetroLine &l : lines)
        if (codes.hasRole(l.code, roles::Basic) && l.periodDate < s.apply
            && halfFraction(l.periodDate, from, s.end).inside > 0)
            paid.insert(l.periodDate);
    QList<QDate> periods(paid.cbegin(), paid.cend());
    std::sort(periods.begin(), periods.end());
    if (s.count > 0 && periods.size() > s.count)
        periods.resize(s.count);
    return periods;
}

// x * f for the fraction f, rounded once.
Decimal times(const Decimal &x, const HalfFraction &f)
{
    return Decimal::mulDiv(x, Decimal::fromInt(f.inside), Decimal::fromInt(f.days), 2);
}

} // namespace

HalfFraction halfFraction(const QDate &halfDate, const QDate &from, const QDate &to)
{
    const QDate windowStart = previousHalfDate(halfDate).addDays(1);
    HalfFraction f;
    f.days = static_cast<int>(windowStart.daysTo(halfDate)) + 1;
    const QDate a = std::max(windowStart, from);
    const QDate b = std::min(halfDate, to);
    f.inside = a <= b ? static_cast<int>(a.daysTo(b)) + 1 : 0;
    return f;
}

QStringList retroLineCodes(const CodeCatalogue &codes, const QSet<QString> &retroCodes)
{
    QSet<QString> read(retroCodes);
    for (const QString &role : {roles::Basic, roles::Absence, kTardiness, kUndertime})
        for (const QString &code : codes.codesOf(role))
            read.insert(code);
    QStringList list(read.cbegin(), read.cend());
    std::sort(list.begin(), list.end());
    return list;
}

RetroResult computeRetro(const RetroEmployee &e, const RetroSettings &s, const QList<RetroLine> &lines,
                         const CodeCatalogue &codes, const QSet<QString> &retroCodes)
{
    RetroResult result;
    const int yearDays = e.yearDays > 0 ? e.yearDays : s.yearDays;
    const QString basicCode = codes.codesOf(roles::Basic).value(0);

    // Per period and code, the sums of the lines.
    QMap<QDate, QMap<QString, RetroLine>> byPeriod;
    for (const RetroLine &l : lines) {
        RetroLine &sum = byPeriod[l.periodDate][l.code];
        sum.periodDate = l.periodDate;
        sum.code = l.code;
        sum.amount += l.amount;
        sum.days += l.days;
        if (sum.rate.isZero())
            sum.rate = l.rate;
    }
    // The rate a period was paid at, in the unit of PrevRate and NextRate.
    const PayCode *basicPayCode = codes.find(basicCode);
    auto paidRate = [&](const QDate &p) {
        Decimal rate;
        for (const RetroLine &l : byPeriod.value(p))
            if (rate.isZero() && codes.hasRole(l.code, roles::Basic))
                rate = l.rate;
        if (rate.isZero())
            return e.prevRate;
        if (e.dailyPaid && basicPayCode && basicPayCode->rate > Decimal() && basicPayCode->rate != Decimal::fromInt(1))
            rate = Decimal::div(rate, basicPayCode->rate, 2);
        return rate;
    };
    auto amountOf = [&](const QDate &p, const QString &role) {
        Decimal total;
        for (const RetroLine &l : byPeriod.value(p))
            if (codes.hasRole(l.code, role))
                total += l.amount;
        return total;
    };

    // The rate retro, from the later of RetroStart and the effectivity date.
    const bool rateChanged = e.prevRate > Decimal() && e.nextRate > Decimal() && e.nextRate != e.prevRate
                             && (!e.effectivity.isValid() || e.effectivity <= s.end);
    if (rateChanged) {
        const QDate from = e.effectivity.isValid() ? std::max(s.start, e.effectivity) : s.start;
        for (const QDate &p : retroPeriods(lines, s, from, codes)) {
            const HalfFraction f = halfFraction(p, from, s.end);
            // A half already paid at the new rate owes nothing; one paid at another rate is raised
            // from the rate it was paid at.
            const Decimal paid = paidRate(p);
            if (paid == e.nextRate)
                continue;
            if (s.asWhole) {
                // The half-month equivalent of the difference.
                const Decimal step = e.nextRate - paid;
                const Decimal diff = e.dailyPaid
                                         ? Decimal::mulDiv(step, Decimal::fromInt(yearDays) * f.inside,
                                                           Decimal::fromInt(24) * f.days, 2)
                                         : Decimal::mulDiv(step, Decimal::fromInt(f.inside), Decimal::fromInt(2) * f.days, 2);
                const Decimal oldHalf = e.dailyPaid ? Decimal::mulDiv(paid, Decimal::fromInt(yearDays),
                                                                      Decimal::fromInt(24), 2)
                                                    : Decimal::div(paid, Decimal::fromInt(2), 2);
                const Decimal newHalf = e.dailyPaid ? Decimal::mulDiv(e.nextRate, Decimal::fromInt(yearDays),
                                                                      Decimal::fromInt(24), 2)
                                                    : Decimal::div(e.nextRate, Decimal::fromInt(2), 2);
                result.details << RetroDetail{u'R', p, basicCode, paid, e.nextRate, oldHalf, newHalf, diff};
                result.rateTotal += diff;
                continue;
            }
            for (const RetroLine &l : byPeriod.value(p)) {
                const PayCode *code = codes.find(l.code);
                if (!code || !retroCodes.contains(l.code) || codes.hasRole(l.code, kRetro)
                    || codes.hasRole(l.code, kRetroCba))
                    continue;
                if (code->payType != u"E" && code->payType != u"D")
                    continue;
                const Decimal newAmount = Decimal::mulDiv(l.amount, e.nextRate, paid, 2);
                Decimal diff = newAmount - l.amount;
                if (code->payType == u"D")
                    diff = -diff;
                if (!f.whole())
                    diff = times(diff, f);
                result.details << RetroDetail{u'R', p, l.code, paid, e.nextRate, l.amount, newAmount, diff};
                result.rateTotal += diff;
            }
        }
    }

    // The CBA retro: the agreement's amount from RetroStart, for everyone paid in the span.
    const Decimal cba = e.dailyPaid ? s.dailyCba : s.monthlyCba;
    if (cba > Decimal()) {
        const QString cbaCode = codes.codesOf(kRetroCba).value(0);
        for (const QDate &p : retroPeriods(lines, s, s.start, codes)) {
            const HalfFraction f = halfFraction(p, s.start, s.end);
            Decimal diff;
            if (s.asWhole) {
                diff = e.dailyPaid ? Decimal::mulDiv(cba, Decimal::fromInt(yearDays) * f.inside,
                                                     Decimal::fromInt(24) * f.days, 2)
                                   : Decimal::mulDiv(cba, Decimal::fromInt(f.inside), Decimal::fromInt(2) * f.days, 2);
            } else if (e.dailyPaid) {
                // By the days of the BASIC line (the part of them inside the span).
                Decimal days;
                for (const RetroLine &l : byPeriod.value(p))
                    if (codes.hasRole(l.code, roles::Basic))
                        days += l.days;
                diff = Decimal::mulDiv(cba, days * f.inside, Decimal::fromInt(f.days), 2);
            } else {
                // By the part of the basic pay earned (absences, tardiness and undertime taken off).
                const Decimal basic = amountOf(p, roles::Basic);
                if (basic <= Decimal())
                    continue;
                const Decimal earned = basic - amountOf(p, roles::Absence) - amountOf(p, kTardiness)
                                       - amountOf(p, kUndertime);
                diff = Decimal::mulDiv(cba, earned * f.inside, basic * (2 * f.days), 2);
            }
            result.details << RetroDetail{u'C', p, cbaCode, Decimal(), cba, Decimal(), diff, diff};
            result.cbaTotal += diff;
        }
    }
    return result;
}

} // namespace payroll
