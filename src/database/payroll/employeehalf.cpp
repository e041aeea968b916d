/*
 * Computes one employee's pay for a half month or a monthly period as pay lines by code and
 * department. computeEmployeeHalf builds a Run over borrowed inputs; carried lines go in first,
 * then basic and work, allowances, contributions, dues and tax, and later steps read the sums of
 * the lines that earlier ones left in m_lines. The order is therefore part of the result.
 * timeTakenOfHalf goes through the opening steps of the same Run, so time-keeping and payroll
 * price time with the same code. Diagnostics let the run go on, while a RunError ends it.
 */
#include "database/payroll/employeehalf.h"

#include "core/dates.h"
#include "core/exactamount.h"
#include "core/figurebounds.h"
#include "core/timekeepingformulas.h"
#include "database/payroll/allowanceamounts.h"
#include "database/payroll/thirteenthmonth.h"

#include <QSet>

#include <algorithm>
#include <functional>

namespace payroll {

using core::Decimal;
using core::ExactAmount;

Decimal round2(Decimal value)
{
    return value.rounded(2);
}

// The second share is what the rounded first one leaves, so the two add up to the month however an
// odd centavo rounds: 1000.01 gives two shares one centavo apart.
Split split2(Decimal monthly)
{
    const Decimal first = ExactAmount::of(monthly).dividedBy(2).rounded(2);
    return {first, monthly - first};
}

// Merges time into the entry with the same code, department, own day rate and kept state, or
// appends one. Kept and priced time stay apart because priceUnits lets a kept amount replace the
// whole price: one more day merged into two kept days would be paid nothing. The amount is ignored
// unless `kept` is set.
void addUnits(QList<WorkUnits> &units, const QString &code, const QString &departmentCode,
              const std::optional<Decimal> &ownDayRate, bool kept, Decimal days, Decimal hours, Decimal minutes,
              Decimal amount)
{
    auto it = std::find_if(units.begin(), units.end(), [&](const WorkUnits &u) {
        return u.code == code && u.departmentCode == departmentCode && u.ownDayRate == ownDayRate
               && u.keptAmount.has_value() == kept;
    });
    if (it == units.end()) {
        units << WorkUnits{code, departmentCode, {}, {}, {}, ownDayRate, kept ? std::optional<Decimal>(Decimal()) : std::nullopt};
        // The append may move the list's storage, so the iterator is taken afresh.
        it = units.end() - 1;
    }
    it->days += days;
    it->hours += hours;
    it->minutes += minutes;
    if (kept)
        *it->keptAmount += amount;
}

namespace {
namespace halfrun {

Decimal nonNegative(Decimal v)
{
    return std::max(v, Decimal());
}

Decimal half(Decimal v)
{
    return ExactAmount::of(v).dividedBy(2).rounded(2);
}

// A contribution's month shares (EE, provident fund EE, ER, provident fund ER, EC) and the figure
// its lines carry as Rate (the salary credit, the premium base, the fund salary).
struct Shares {
    Decimal ee;
    Decimal mpfEe;
    Decimal er;
    Decimal mpfEr;
    Decimal ec;
    Decimal rate;
};

// One employee's run, used once: the lines and the settled codes pile up in the object, so a
// second call would add to the first one's lines. The four inputs are held by reference and must
// outlive it.
class Run {
public:
    Run(const EmployeeInput &e, const PeriodInput &p, const RuleTables &r, const EmployeePeriodData &d)
        : m_e(e), m_p(p), m_r(r), m_d(d)
    {
    }

    PayResult compute();
    // The first steps of the run alone (the rates, the basic and the time of the half, held):
    // what time-keeping takes of the half; none when the period does not pay the employee.
    std::optional<TimeTaken> timeTaken();

private:
    PayResult computeLines();
    // The lines (and the half's gross, and its net pay `withNet`) within what an amount holds.
    void checkSums(const QList<PayLine> &lines, bool withNet) const;
    using Basis = BasicRates::Basis;

    // Does not return, which is why the share functions may end on it without giving a value.
    [[noreturn]] void fail(const QString &item) const
    {
        throw RunError(QStringLiteral("Employee %1: %2").arg(m_e.empNum, item).toStdString());
    }
    void diagnose(const QString &text) { m_result.diagnostics << text; }

    // The code of a role; empty when the build file has none (required: an error).
    QString codeOf(const QString &role, bool required = true) const
    {
        // The first code of the role that the catalogue can find wins, so a non-empty result may
        // be passed to find and dereferenced without a null test.
        const QStringList codes = m_r.codes.codesOf(role);
        for (const QString &c : codes)
            if (m_r.codes.find(c))
                return c;
        if (required)
            fail(QStringLiteral("no pay code has the role %1.").arg(role));
        return {};
    }
    bool applies(const PayCode &c) const { return codeApplies(c, m_e); }
    bool secondHalf() const { return !m_p.monthlyPeriod && !m_p.firstHalf; }
    // Shares a monthly amount by pay scheme: 2000.00 is paid whole in the first half under F,
    // whole in the second under S, and as 1000.00 in each under any other scheme.
    Decimal perHalf(Decimal monthly, const QString &scheme) const
    {
        if (m_p.monthlyPeriod)
            return monthly;
        if (scheme == u"F")
            return m_p.firstHalf ? monthly : Decimal();
        if (scheme == u"S")
            return m_p.firstHalf ? Decimal() : monthly;
        const Split s = split2(monthly);
        return m_p.firstHalf ? s.first : s.second;
    }

    void addLine(const QString &code, const QString &department, Decimal amount, Decimal days = {},
                 Decimal hours = {}, Decimal minutes = {}, Decimal rate = {}, QChar source = u'R');
    PayLine *computedLine(const QString &code);
    Decimal lineSum(const QString &code) const;
    Decimal otherHalfComputed(const QString &code) const;
    void applyAdjustments(const std::function<bool(const QString &)> &when);
    void carriedAdjustments();

    void rates();
    void basicAndWork();
    TimeTaken holdTimeToTheBasic();
    void allowances();
    void contributions();
    void contribution(const QString &agency, const QString &cycle, const QStringList &roles, Decimal payHalf,
                      Decimal payMonth, Decimal baseHalf, Decimal baseMonth, bool fixedMonthBase,
                      const std::function<Shares(Decimal)> &formula);
    Shares sssShares(Decimal b) const;
    Shares phicShares(Decimal b) const;
    Shares hdmfShares(Decimal b) const;
    void unionDues();
    void tax();
    Decimal yearEndAdjustment(Decimal &refund);
    void storeItems(bool earnings);
    Decimal netPay() const;

    // Lines whose code the catalogue does not know are passed over. The signed form takes its sign
    // from the catalogue, as netPay does; the allowance base of the contributions asks for the raw
    // amounts.
    template<typename Pred>
    Decimal sumOver(const QList<PayLine> &lines, Pred pred, bool signedSum = true) const
    {
        Decimal s;
        for (const PayLine &l : lines) {
            const PayCode *c = m_r.codes.find(l.code);
            if (!c || !pred(*c, l))
                continue;
            s += signedSum ? m_r.codes.signedAmount(l.code, l.amount) : l.amount;
        }
        return s;
    }
    // Gives the first half's lines while the second half is run. A first half or a monthly period
    // gets an empty list, so month totals built on it equal the run's own. The empty list is
    // static because a reference to it is returned.
    const QList<PayLine> &otherLines() const
    {
        static const QList<PayLine> none;
        return secondHalf() ? m_d.otherHalfLines : none;
    }

    const EmployeeInput &m_e;
    const PeriodInput &m_p;
    const RuleTables &m_r;
    const EmployeePeriodData &m_d;
    PayResult m_result;
    QList<PayLine> m_lines; // carried lines first, then the run's
    // Codes whose adjustment is settled, so that the later and wider passes of applyAdjustments
    // skip them.
    QSet<QString> m_adjusted;
    BasicRates m_rates;
    Basis m_basis = Basis::Monthly;
    // Set by allowances and read by tax: it raises the compensation taxed but makes no line here.
    Decimal m_longevity;
    Decimal m_benefitsTax;
    // What is being priced (a code, or a stage of the run): named when a figure cannot be.
    QString m_pricing;
};

// Adds to the line of the same code and department, or opens one. Nothing at all leaves no line,
// but time with a zero amount does, which keeps the absences of a daily-paid employee on record.
// When amounts are merged, the rate and source of the first call stand.
void Run::addLine(const QString &code, const QString &department, Decimal amount, Decimal days, Decimal hours,
                  Decimal minutes, Decimal rate, QChar source)
{
    if (amount.isZero() && days.isZero() && hours.isZero() && minutes.isZero())
        return;
    m_pricing = QStringLiteral("code ") + code;
    const QString dept = department.isEmpty() ? m_e.departmentCode : department;
    for (PayLine &l : m_lines) {
        if (l.code != code || l.departmentCode != dept)
            continue;
        // A carried line blocks the computed amount altogether, so a clerk's figure is not added
        // to.
        if (l.source == u'M' || l.source == u'T') {
            diagnose(QStringLiteral("%1 %2: the stored line of code %3 stands in for the computed %4.")
                         .arg(m_e.empNum, core::formatDate(m_p.runDate), code, amount.toString(2)));
            return;
        }
        l.amount += amount;
        l.days += days;
        l.hours += hours;
        l.minutes += minutes;
        return;
    }
    PayLine l;
    l.code = code;
    l.departmentCode = dept;
    l.sectionCode = m_e.sectionCode;
    l.amount = amount;
    l.days = days;
    l.hours = hours;
    l.minutes = minutes;
    l.rate = rate;
    l.source = source;
    m_lines << l;
}

// Prefers the line of the employee's own department, then the first in list order, and gives null
// when the run made none for the code. The pointer goes into m_lines and is good only until the
// next line is appended.
PayLine *Run::computedLine(const QString &code)
{
    PayLine *first = nullptr;
    for (PayLine &l : m_lines) {
        if (l.code != code || l.source == u'M' || l.source == u'T')
            continue;
        if (l.departmentCode == m_e.departmentCode)
            return &l;
        if (!first)
            first = &l;
    }
    return first;
}

Decimal Run::lineSum(const QString &code) const
{
    Decimal s;
    for (const PayLine &l : m_lines)
        if (l.code == code)
            s += l.amount;
    return s;
}

// What the first half took of a code before adjustments. A second half subtracts this, so a
// clerk's correction is not undone: with 500.00 computed and 50.00 added by hand, a month share of
// 1000.00 leaves 500.00, not 450.00.
Decimal Run::otherHalfComputed(const QString &code) const
{
    Decimal s;
    for (const PayLine &l : otherLines())
        if (l.code == code)
            s += l.amount - l.adjustment;
    return s;
}

// Applies the recorded adjustments that `when` accepts, a code once per run. It is called after
// each stage so that an adjusted figure is in the lines before the next stage sums them: an
// adjusted earning can raise a contribution's base, an adjusted contribution can lower the taxable
// pay.
void Run::applyAdjustments(const std::function<bool(const QString &)> &when)
{
    if (!m_p.reapplyAdjustments)
        return;
    QStringList codes = m_d.adjustments.keys();
    // Sorted so that new lines and the reported codes come in code order, whatever order the keys
    // have.
    std::sort(codes.begin(), codes.end());
    for (const QString &code : codes) {
        if (m_adjusted.contains(code) || !when(code))
            continue;
        const Decimal a = m_d.adjustments.value(code);
        m_adjusted.insert(code);
        if (a.isZero())
            continue;
        m_result.appliedAdjustments << code;
        if (PayLine *l = computedLine(code)) {
            l->amount += a;
            l->adjustment += a;
        } else {
            // With no computed line to hold it, the adjustment becomes a line of its own. Its
            // amount is all adjustment, so otherHalfComputed later counts it as 0.
            addLine(code, {}, a, {}, {}, {}, {}, u'A');
            // Null when a carried line of the home department kept addLine from adding anything.
            if (PayLine *added = computedLine(code))
                added->adjustment = a;
        }
    }
}

// A carried line (manual, retro) is not computed again: it holds what the clerk made it, his
// adjustment included (its Adjustment, what the absorption took given back before the run). The
// re-apply switch means for it what it means for a computed line: on, the users' adjustments of its
// code stand on it (put back when an earlier run took them off); off, they are taken off, the line
// back to its own amount. The adjustments stay recorded either way.
void Run::carriedAdjustments()
{
    QStringList codes;
    QHash<QString, Decimal> held;
    for (const PayLine &l : std::as_const(m_lines)) {
        if (l.source != u'M' && l.source != u'T')
            continue;
        if (!held.contains(l.code))
            codes << l.code;
        held[l.code] += l.adjustment;
    }
    std::sort(codes.begin(), codes.end());
    for (const QString &code : std::as_const(codes)) {
        // The computed steps leave this code's adjustments to its carried line.
        m_adjusted.insert(code);
        const Decimal target = m_p.reapplyAdjustments ? m_d.adjustments.value(code) : Decimal();
        if (!target.isZero())
            m_result.appliedAdjustments << code;
        // Only the difference from what the lines already hold is applied, so repeating a run
        // changes nothing: 100.00 recorded and 100.00 held gives 0, while with the switch off 0
        // less 100.00 takes it back.
        const Decimal change = target - held.value(code);
        if (change.isZero())
            continue;
        PayLine *line = nullptr;
        for (PayLine &l : m_lines) {
            if (l.code != code || (l.source != u'M' && l.source != u'T'))
                continue;
            // The whole change goes to one line, that of the employee's own department if there is
            // one, else the first found. A line is certain to be found, as the codes were gathered
            // from these same carried lines.
            if (!line || (l.departmentCode == m_e.departmentCode && line->departmentCode != m_e.departmentCode))
                line = &l;
        }
        line->amount += change;
        line->adjustment += change;
        // Carried lines are left out of the result's own lines, so a changed one is handed back
        // here.
        m_result.carriedChanged << *line;
    }
}

void Run::rates()
{
    const QString scheme = m_e.salarySchemeCode;
    const BasicRates rates = basicRates(m_e, m_p);
    if (rates.basis == BasicRates::Basis::Monthly && !m_r.payCycles.isEmpty() && !m_r.payCycles.contains(scheme))
        diagnose(QStringLiteral("%1: salary scheme '%2' is not a pay cycle; paid as monthly.").arg(m_e.empNum, scheme));
    // basicRates returns without a day rate in this case, and the hours divide the line rates
    // later, so the employee is refused before anything is priced.
    if (rates.yearDays <= 0 || rates.dayHours <= core::Decimal())
        fail(QStringLiteral("the company's days in a year and hours in a day must be above 0."));
    m_rates = rates;
    m_basis = rates.basis;
}

// Gives a monthly-paid employee a fixed basic line from his monthly rate, then prices the other
// units of work. For the daily and hourly bases there is no fixed line, and units on the basic
// code are priced like any other work.
void Run::basicAndWork()
{
    const QString basic = codeOf(roles::Basic);
    const QString absence = codeOf(roles::Absence);
    const bool monthly = m_basis == Basis::Monthly;

    // Units per code and department, the time-keeping absences joining the absence code.
    QList<WorkUnits> units = m_d.units;
    // Taken by copy, since the code is overwritten and the stored absences must keep theirs.
    for (WorkUnits u : m_d.absences) {
        u.code = absence;
        units << u;
    }

    if (monthly) {
        m_pricing = QStringLiteral("code ") + basic;
        const Decimal mo = m_e.monthRate;
        // As in split2, the second half is what the rounded first half leaves of the month.
        Decimal amount = m_p.monthlyPeriod ? mo : m_p.firstHalf ? half(mo) : mo - half(mo);
        // Time entered on the basic code is shown on the fixed line but does not price it.
        Decimal d, h, m;
        for (const WorkUnits &u : units)
            if (u.code == basic) {
                d += u.days;
                h += u.hours;
                m += u.minutes;
            }
        const PayCode *c = m_r.codes.find(basic);
        if (c && applies(*c))
            addLine(basic, {}, amount, d, h, m, mo);
    }

    for (const WorkUnits &u : units) {
        // These units are on the fixed line already; pricing them here would pay the basic twice.
        if (monthly && u.code == basic)
            continue;
        m_pricing = QStringLiteral("code ") + u.code;
        const PayCode *c = m_r.codes.find(u.code);
        if (!c) {
            diagnose(QStringLiteral("%1: units of the unknown code %2 are not paid.").arg(m_e.empNum, u.code));
            continue;
        }
        if (!applies(*c))
            continue;
        const UnitsPrice price = priceUnits(u, *c, m_r.codes, m_e, m_rates, absence);
        if (price.zeroRate)
            diagnose(QStringLiteral("%1: a rate of code %2 is 0.").arg(m_e.empNum, u.code));
        addLine(u.code, u.departmentCode, price.amount, u.days, u.hours, u.minutes, price.rate);
    }

    // The role is looked up only when there is an amount, so a catalogue without it stops only the
    // employees who need it.
    if (!m_d.absenceAllowance.isZero())
        addLine(codeOf(roles::AbsenceAllowance), {}, m_d.absenceAllowance);
}

// Time not worked is deducted up to what the half pays for the basic and no further: the lines the
// run computed are held in code order, each to what the basic has left after the ones before it
// (a line the clerk made, manual or retro, stands as it is and takes its share first).
TimeTaken Run::holdTimeToTheBasic()
{
    const QString basic = codeOf(roles::Basic);
    TimeTaken taken;
    QList<PayLine *> computed;
    // Goes below 0 by what the carried lines take. The basic is added after the loop, because its
    // lines may come after those that draw on it.
    Decimal left;
    for (PayLine &l : m_lines) {
        if (l.code == basic) {
            taken.basic += l.amount;
            continue;
        }
        const PayCode *c = m_r.codes.find(l.code);
        if (!c || !takesFromTheBasic(*c) || l.amount.isZero())
            continue;
        taken.taken += l.amount;
        if (!taken.codes.contains(l.code))
            taken.codes << l.code;
        if (l.source == u'M' || l.source == u'T')
            left -= l.amount;
        else
            computed << &l;
    }
    std::sort(taken.codes.begin(), taken.codes.end());
    // The totals go back to the caller even when no line has to be cut.
    if (!taken.held())
        return taken;
    // Example: a basic of 5000.00, a manual absence of 1000.00, and computed lines of 3000.00 and
    // 2500.00 in code order. 4000.00 is left for the computed lines, so the first keeps its
    // 3000.00 and the second is cut to 1000.00.
    left += std::max(taken.basic, Decimal());
    // Stable, so that lines of one code in several departments are cut in the order they were
    // added.
    std::stable_sort(computed.begin(), computed.end(), [](const PayLine *a, const PayLine *b) { return a->code < b->code; });
    for (PayLine *l : std::as_const(computed)) {
        // Carried lines above the basic make `left` negative; the inner max keeps the upper bound
        // of clamp from falling below the lower one. A line cut to 0 stays in the list with its
        // days and hours.
        const Decimal share = std::clamp(l->amount, Decimal(), std::max(left, Decimal()));
        left -= share;
        l->amount = share;
    }
    diagnose(QStringLiteral("%1 %2: time-keeping takes %3, more than the %4 basic pay of the half; %5 is deducted.")
                 .arg(m_e.empNum, core::formatDate(m_p.runDate), taken.taken.toString(2, true),
                      taken.basic.toString(2, true), taken.deducted().toString(2, true)));
    return taken;
}

// Follows the opening of computeLines, with the same tests and the same pricing, but does not
// settle the adjustments of the carried lines first.
std::optional<TimeTaken> Run::timeTaken()
{
    if (m_e.computeSkip || !worksInPeriod(m_e, m_p))
        return std::nullopt;
    for (const PayLine &l : m_d.carriedLines)
        m_lines << l;
    rates();
    basicAndWork();
    return holdTimeToTheBasic();
}

// Pays the grants whose codes apply to the employee, or the service row's PERA in place of PERA
// grants. It reads the basic line, so basicAndWork and the hold on time must come before it.
void Run::allowances()
{
    const QString pera = codeOf(roles::Pera, false);
    const auto pays = [&](const CodeAllowance &g) {
        const PayCode *c = m_r.codes.find(g.code);
        return c && applies(*c) && !m_r.codes.hasRole(g.code, roles::Longevity);
    };
    // Decided before any grant is paid, and only on grants that apply to him: one that does not
    // must not displace the service row's PERA.
    const bool peraGranted = std::any_of(m_d.allowances.cbegin(), m_d.allowances.cend(), [&](const CodeAllowance &g) {
        return pays(g) && m_r.codes.hasRole(g.code, roles::Pera);
    });
    const PeraFrom peraPaid = peraFrom(m_e.computePera, peraGranted);
    const Decimal basicLine = lineSum(codeOf(roles::Basic));
    for (const CodeAllowance &g : m_d.allowances) {
        m_pricing = QStringLiteral("code ") + g.code;
        if (!pays(g) || (m_r.codes.hasRole(g.code, roles::Pera) && peraPaid != PeraFrom::Grants))
            continue;
        const PayCode *c = m_r.codes.find(g.code);
        Decimal amount;
        // Ten percent of a monthly rate of 20000.00 is 2000.00, which perHalf shares by the code's
        // scheme. For the other bases, ten percent of a basic line of 6000.00 is 600.00 and is not
        // shared, since that line is already the period's own.
        if (g.isPercent && m_basis != Basis::Monthly)
            amount = Decimal::mulDiv(basicLine, g.amount, Decimal::fromInt(100), 2);
        else
            amount = perHalf(g.isPercent ? Decimal::mulDiv(m_e.monthRate, g.amount, Decimal::fromInt(100), 2) : g.amount,
                             c->payScheme);
        addLine(g.code, {}, amount);
    }
    // The PERA code was looked up as optional and may be empty; this test also guards the
    // dereference below.
    if (peraPaid == PeraFrom::ServiceRow && !pera.isEmpty() && !m_d.servicePera.isZero()) {
        const PayCode *c = m_r.codes.find(pera);
        if (applies(*c))
            addLine(pera, {}, perHalf(m_d.servicePera, c->payScheme));
    }
    m_longevity = m_e.computeLongevity ? m_d.longevity : Decimal();
}

// Called twice: class E entries join the earnings, while the others wait until the tax is done and
// so change neither its base nor that of the contributions.
void Run::storeItems(bool earnings)
{
    for (StoreItem item : m_d.storeItems) {
        if ((item.classType == u"E") != earnings)
            continue;
        m_pricing = QStringLiteral("code ") + item.code;
        const PayCode *c = m_r.codes.find(item.code);
        if (!c || !applies(*c))
            continue;
        // An empty scheme counts as B. The item is a copy, so the stored entry is untouched.
        item.payScheme = c->payScheme.isEmpty() ? QStringLiteral("B") : c->payScheme;
        const StoreCollection got = collectStoreItem(item, collectionSlots(item.payScheme, m_p.runDate, m_p.monthlyPeriod));
        if (got.zeroAmortization) {
            diagnose(QStringLiteral("%1: store entry %2 of code %3 has no amortization.")
                         .arg(m_e.empNum, QString::number(item.sequenceNum), item.code));
            continue;
        }
        if (got.amount.isZero())
            continue;
        m_result.collections << StorePaymentRow{item.sequenceNum, item.code, got.amount};
        addLine(item.code, item.departmentCode, got.amount);
    }
}

// Both ends of a bracket are inclusive, so the base must come rounded to the centavo: with one
// bracket ending at 4249.99 and the next starting at 4250.00, a base of 4249.995 would match
// neither and stop the employee. No base gives no shares.
Shares Run::sssShares(Decimal b) const
{
    Shares s;
    if (b <= Decimal())
        return s;
    for (const SssBracket &k : m_r.sss)
        if (k.rangeFrom <= b && b <= k.rangeTo)
            return {k.personalShare, k.personalMpf, k.employerShare, k.employerMpf, k.ecc, k.salaryCredit};
    fail(QStringLiteral("the SSS table in force on %1 has no bracket for %2.")
             .arg(core::formatDate(m_p.runDate), b.toString(2, true)));
}

Shares Run::phicShares(Decimal b) const
{
    Shares s;
    if (b <= Decimal())
        return s;
    for (const MedicareBracket &k : m_r.medicare) {
        if (!(k.rangeFrom <= b && b <= k.rangeTo))
            continue;
        s.rate = b;
        // With a premium rate the employer takes what the employee's rounded half leaves, so the
        // two add up to the premium: 20000.00 at 0.05 is 1000.00, or 500.00 each. Without one, the
        // bracket's fixed shares are used.
        if (k.premiumRate > Decimal()) {
            const Decimal total = Decimal::mul(b, k.premiumRate, 2);
            s.ee = half(total);
            s.er = total - s.ee;
        } else {
            s.ee = k.personalShare;
            s.er = k.employerShare;
        }
        return s;
    }
    fail(QStringLiteral("the PhilHealth table in force on %1 has no bracket for %2.")
             .arg(core::formatDate(m_p.runDate), b.toString(2, true)));
}

// In the computed mode the bracket holding the base is used and the fund salary is capped: a base
// of 8000.00 under a cap of 10000.00 at 0.02 gives 160.00. Otherwise the highest bracket's cap is
// taken whatever the base, giving 200.00, so it is the pay test in contribution that spares a half
// without pay.
Shares Run::hdmfShares(Decimal b) const
{
    Shares s;
    if (m_p.pagibigComputed && b <= Decimal())
        return s;
    const PagibigBracket *bracket = nullptr;
    if (m_p.pagibigComputed) {
        for (const PagibigBracket &k : m_r.pagibig)
            if (k.rangeFrom <= b && b <= k.rangeTo)
                bracket = &k;
    } else {
        for (const PagibigBracket &k : m_r.pagibig)
            if (!bracket || k.rangeFrom > bracket->rangeFrom)
                bracket = &k;
    }
    if (!bracket)
        fail(QStringLiteral("the Pag-IBIG table in force on %1 has no bracket for %2.")
                 .arg(core::formatDate(m_p.runDate), b.toString(2, true)));
    const Decimal fs = m_p.pagibigComputed ? std::min(b, bracket->fundSalaryCap) : bracket->fundSalaryCap;
    s.rate = fs;
    s.ee = Decimal::mul(bracket->personalRate, fs, 2);
    s.er = Decimal::mul(bracket->employerRate, fs, 2);
    const PayCode *eeCode = m_r.codes.find(codeOf(roles::HdmfEE));
    // A maximum on the employee's code limits his share alone; the employer's stays as computed.
    if (eeCode && eeCode->maximum > Decimal())
        s.ee = std::min(s.ee, eeCode->maximum);
    return s;
}

// The shares of one agency in this run. A contribution is a share of the pay it is computed on (the
// salary credit's compensation, the basic salary, the fund salary): a half without that pay takes
// none, a month without it owes none, even where the base is fixed (a monthly-paid employee's
// PhilHealth on his monthly rate, the mandatory Pag-IBIG amounts). A second half without pay in a
// month whose first half had some still takes what the month owes on that pay.
void Run::contribution(const QString &agency, const QString &cycleCode, const QStringList &shareRoles,
                       Decimal payHalf, Decimal payMonth, Decimal baseHalf, Decimal baseMonth, bool fixedMonthBase,
                       const std::function<Shares(Decimal)> &formula)
{
    m_pricing = QStringLiteral("the %1 contribution").arg(agency);
    QString cycle = cycleCode;
    if (cycle != u"S" && cycle != u"M") {
        diagnose(QStringLiteral("%1: pay cycle '%2' of %3 is read as semi-monthly.").arg(m_e.empNum, cycle, agency));
        cycle = QStringLiteral("S");
    }
    // The codes of the five shares in order; '' where the agency has no such share.
    QStringList codes;
    for (const QString &role : shareRoles)
        codes << (role.isEmpty() ? QString() : codeOf(role));
    // The first role must be the employee's share and must not be empty: the pay scheme of its
    // code decides, under a monthly cycle, which half takes the contribution.
    const PayCode *eeCode = m_r.codes.find(codes.first());
    const QString eeScheme = eeCode->payScheme.isEmpty() ? QStringLiteral("B") : eeCode->payScheme;

    auto values = [](const Shares &s) { return QList<Decimal>{s.ee, s.mpfEe, s.er, s.mpfEr, s.ec}; };
    const auto onPay = [&formula](Decimal pay, Decimal base) { return pay > Decimal() ? formula(base) : Shares{}; };
    QList<Decimal> amounts;
    Decimal rate;
    // A first half cannot know the month yet, so its base is doubled: 9000.00 is looked up as
    // 18000.00. A fixed base is a month's figure already and is not.
    const Decimal projected = round2(fixedMonthBase ? baseMonth : baseHalf * 2);
    if (m_p.monthlyPeriod) {
        const Shares s = onPay(payMonth, round2(baseMonth));
        amounts = values(s);
        // Cycle S takes half of the projected month's shares first; the second half takes what the
        // real month owes less what the first computed, so a wrong projection corrects itself:
        // 1000.00 owed less 450.00 taken leaves 550.00. Cycle M with scheme F takes the whole in
        // the first half and leaves the second without amounts.
        rate = s.rate;
    } else if (cycle == u"S" || (cycle == u"M" && eeScheme == u"F")) {
        if (m_p.firstHalf) {
            const Shares s = onPay(payHalf, projected);
            amounts = values(s);
            if (cycle == u"S")
                for (Decimal &a : amounts)
                    a = half(a);
            rate = s.rate;
        } else if (cycle == u"S") {
            const Shares s = onPay(payMonth, round2(baseMonth));
            amounts = values(s);
            // The result may be negative, which gives back what the first half took beyond the
            // month's share.
            for (int i = 0; i < codes.size(); ++i)
                if (!codes[i].isEmpty())
                    amounts[i] -= otherHalfComputed(codes[i]);
            rate = s.rate;
        }
    } else if (!m_p.firstHalf) {
        // Cycle M with any other scheme: the first half takes nothing and the second settles the
        // whole month on its real pay.
        const Shares s = onPay(payMonth, round2(baseMonth));
        amounts = values(s);
        for (int i = 0; i < codes.size(); ++i)
            if (!codes[i].isEmpty())
                amounts[i] -= otherHalfComputed(codes[i]);
        rate = s.rate;
    }
    // `amounts` is empty in a half that takes nothing, hence the second bound.
    for (int i = 0; i < codes.size() && i < amounts.size(); ++i)
        if (!codes[i].isEmpty())
            addLine(codes[i], {}, amounts[i], {}, {}, {}, rate);
}

// Sums the pay bases before any contribution line is added, so one agency's lines cannot enter
// another's base. SSS goes by the taxable codes, PhilHealth by the codes that count for the 13th
// month, and Pag-IBIG by these plus the class A earnings.
void Run::contributions()
{
    auto taxable = [](const PayCode &c, const PayLine &) { return c.taxType == u"T"; };
    auto basicPay = [](const PayCode &c, const PayLine &) { return c.in13thMonth; };
    auto allowance = [](const PayCode &c, const PayLine &) { return c.classType == u"A" && c.payType == u"E"; };
    const Decimal gc = sumOver(m_lines, taxable);
    const Decimal bp = sumOver(m_lines, basicPay);
    const Decimal al = sumOver(m_lines, allowance, false);
    const Decimal gcMonth = gc + sumOver(otherLines(), taxable);
    const Decimal bpMonth = bp + sumOver(otherLines(), basicPay);
    const Decimal alMonth = al + sumOver(otherLines(), allowance, false);

    const QDate d = m_p.runDate;
    if (m_e.computeSss) {
        if (m_r.sss.isEmpty())
            fail(QStringLiteral("no SSS table is in force on %1.").arg(core::formatDate(d)));
        contribution(QStringLiteral("SSS"), m_p.gsisCycle,
                     {roles::SssEE, roles::SssMpfEE, roles::SssER, roles::SssMpfER, roles::SssEC}, gc, gcMonth, gc,
                     gcMonth, false, [this](Decimal b) { return sssShares(b); });
    }
    if (m_e.computePhic) {
        if (m_r.medicare.isEmpty())
            fail(QStringLiteral("no PhilHealth table is in force on %1.").arg(core::formatDate(d)));
        const bool monthly = m_basis == Basis::Monthly;
        // The monthly rate is passed as a fixed base, or the first half would double it; for the
        // other bases the half's basic pay is projected.
        contribution(QStringLiteral("PhilHealth"), m_p.gsisCycle, {roles::PhicEE, QString(), roles::PhicER, QString(), QString()},
                     bp, bpMonth, monthly ? m_e.monthRate : bp, monthly ? m_e.monthRate : bpMonth, monthly,
                     [this](Decimal b) { return phicShares(b); });
    }
    if (m_e.computePagibig) {
        if (m_r.pagibig.isEmpty())
            fail(QStringLiteral("no Pag-IBIG table is in force on %1.").arg(core::formatDate(d)));
        contribution(QStringLiteral("Pag-IBIG"), m_p.pagibigCycle, {roles::HdmfEE, QString(), roles::HdmfER, QString(), QString()},
                     bp + al, bpMonth + alMonth, bp + al, bpMonth + alMonth, false,
                     [this](Decimal b) { return hdmfShares(b); });
    }
    // Outside the switches above, so a recorded adjustment counts even for an agency that is not
    // computed. It must come before tax, which deducts the employee shares as they stand in the
    // lines.
    applyAdjustments([this](const QString &code) {
        for (const QString &role : {roles::SssEE, roles::SssMpfEE, roles::SssER, roles::SssMpfER, roles::SssEC,
                                    roles::PhicEE, roles::PhicER, roles::HdmfEE, roles::HdmfER})
            if (m_r.codes.hasRole(code, role))
                return true;
        return false;
    });
}

void Run::unionDues()
{
    QString role;
    if (m_e.computeUnion) {
        role = roles::Union;
        if (m_e.computeUnionAgency)
            diagnose(QStringLiteral("%1: union dues and the agency fee are both on; the union dues are taken.")
                         .arg(m_e.empNum));
    } else if (m_e.computeUnionAgency) {
        role = roles::UnionAgency;
    }
    if (!role.isEmpty()) {
        const QString code = codeOf(role);
        const PayCode *c = m_r.codes.find(code);
        if (applies(*c)) {
            // With no rate, the maximum is itself the amount of the dues. Otherwise the rate is
            // applied and a maximum above 0 caps it: 0.01 of 20000.00 is 200.00, which a maximum
            // of 150.00 brings down to 150.00.
            Decimal u = c->rate.isZero() ? c->maximum : Decimal::mul(c->rate, m_e.monthRate, 2);
            if (c->maximum > Decimal())
                u = std::min(u, c->maximum);
            // Dues are a share of the month's basic pay, taken as a contribution is: none from a half
            // without basic pay, none for a month without it; a second half takes what the first
            // half could not for want of pay, and the month's share when only the first half had pay.
            auto basicPay = [](const PayCode &paid, const PayLine &) { return paid.in13thMonth; };
            const Decimal payHalf = sumOver(m_lines, basicPay);
            const Decimal payMonth = payHalf + sumOver(otherLines(), basicPay);
            const QString scheme = c->payScheme.isEmpty() ? QStringLiteral("B") : c->payScheme;
            Decimal amount;
            if (m_p.monthlyPeriod) {
                amount = payMonth > Decimal() ? u : Decimal();
            } else {
                // Example for dues of 200.00 under scheme B, where this share is 100.00: a second
                // half takes 100.00 when the first had pay, whether or not it has pay itself, and
                // 200.00 when the first had none. Under F the second half takes nothing.
                const Decimal firstShare = scheme == u"F" ? u : scheme == u"S" ? Decimal() : split2(u).first;
                if (m_p.firstHalf)
                    amount = payHalf > Decimal() ? firstShare : Decimal();
                else if (scheme != u"F")
                    amount = (payMonth > Decimal() ? u : Decimal())
                             - (payMonth - payHalf > Decimal() ? firstShare : Decimal());
            }
            addLine(code, {}, amount);
        }
    }
    applyAdjustments([this](const QString &code) {
        return m_r.codes.hasRole(code, roles::Union) || m_r.codes.hasRole(code, roles::UnionAgency);
    });
}

// Books the de minimis excess, then the withholding tax, by year-end settlement, projected figure
// or table. The earnings, contributions and dues must be in m_lines by now, since the compensation
// is summed from them.
void Run::tax()
{
    m_pricing = QStringLiteral("the withholding tax");
    // De minimis above their monthly ceilings, and the part of it that breaks the ceiling of the
    // other benefits.
    const QString excessCode = codeOf(roles::DeMinimisExcess);
    Decimal excess;
    QSet<QString> deMinimis;
    const QList<PayLine> &current = m_lines;
    // Both halves are searched because the ceiling is a monthly one: a code paid in the first half
    // alone still counts.
    for (const QList<PayLine> *lines : {&current, &otherLines()})
        for (const PayLine &l : *lines) {
            const PayCode *c = m_r.codes.find(l.code);
            if (c && c->payType == u"E" && c->taxType == u"N" && c->maximum > Decimal())
                deMinimis.insert(l.code);
        }
    // With a ceiling of 2000.00 and 1500.00 paid in each half, the first half is below it and
    // books no excess, while the second sees 3000.00 and books 1000.00.
    for (const QString &code : deMinimis) {
        Decimal month = lineSum(code);
        for (const PayLine &l : otherLines())
            if (l.code == code)
                month += l.amount;
        excess += nonNegative(month - m_r.codes.find(code)->maximum);
    }
    // Excess booked by the first half is taken off, so this half adds only what is new.
    for (const PayLine &l : otherLines())
        if (l.code == excessCode)
            excess -= l.amount;
    addLine(excessCode, {}, excess);

    Decimal bucketBefore = m_d.unpostedBenefits;
    // Lines of this period or later are left out; otherwise a repeated run could count its own
    // stored lines as earlier benefits.
    for (const EarnedLine &l : m_d.yearLines)
        if (l.periodDate < m_p.periodDate && m_r.codes.isBucket(l.code))
            bucketBefore += l.amount;
    const Decimal ceiling = m_r.benefitsCeiling;
    m_benefitsTax = benefitsTax(bucketBefore, excess, ceiling);

    const QString wtax = codeOf(roles::WithholdingTax);
    if (!m_e.computeTax) {
        // Even without a computed tax, a recorded adjustment still makes or moves the line; the
        // excess line above is booked in either case.
        applyAdjustments([&](const QString &code) { return code == wtax; });
        return;
    }
    const bool mwe = m_e.taxStatus == u"MWE";
    QStringList mandatory;
    for (const QString &role : {roles::SssEE, roles::SssMpfEE, roles::PhicEE, roles::HdmfEE, roles::Union,
                                roles::UnionAgency})
        mandatory << m_r.codes.codesOf(role);
    // Taxable pay of a list of lines. For an MWE employee it is the taxable earnings outside the
    // exempt kinds, with no deduction taken off; the test mirrors exemptForMinimumWage of the
    // annual tax, and the two must change together. For the others it is the signed sum of the
    // taxable codes less the contributions and dues.
    auto compensation = [&](const QList<PayLine> &lines) {
        if (mwe) {
            return sumOver(lines, [&](const PayCode &c, const PayLine &l) {
                if (c.payType != u"E" || c.taxType != u"T")
                    return false;
                if (m_r.codes.hasRole(l.code, roles::Basic) || m_r.codes.hasRole(l.code, roles::Hazard))
                    return false;
                return !(c.workType == u"A" || c.workType == u"W" || c.workType == u"O" || c.workType == u"N"
                         || c.workType == u"V");
            });
        }
        Decimal tc = sumOver(lines, [](const PayCode &c, const PayLine &) { return c.taxType == u"T"; });
        for (const PayLine &l : lines)
            if (mandatory.contains(l.code))
                tc -= l.amount;
        return tc;
    };
    const Decimal tc = compensation(m_lines) + m_longevity + m_benefitsTax;

    // Null when the cycle has no table, which leaves the choice to the caller: the monthly period
    // falls back on the semi-monthly table, while `required` makes it an error.
    auto table = [&](const QString &cycle) -> const WithholdingTable * {
        const auto it = m_r.withholding.constFind(cycle);
        if (it == m_r.withholding.cend() || it->isEmpty())
            return nullptr;
        if (!it->levelsByCode.contains(m_e.taxStatus))
            diagnose(QStringLiteral("%1: tax code '%2' has no row in the withholding table; the row of '%3' is used.")
                         .arg(m_e.empNum, m_e.taxStatus, it->rowFor(m_e.taxStatus)));
        return &*it;
    };
    auto required = [&](const QString &cycle) {
        const WithholdingTable *t = table(cycle);
        if (!t)
            fail(QStringLiteral("no withholding tax table of cycle '%1' is in force on %2.")
                     .arg(cycle, core::formatDate(m_p.runDate)));
        return t;
    };

    const PayCode *wtaxCode = m_r.codes.find(wtax);
    const QString wtaxScheme = wtaxCode->payScheme.isEmpty() ? QStringLiteral("B") : wtaxCode->payScheme;
    QString cycle = m_p.taxCycle;
    if (cycle != u"S" && cycle != u"M") {
        diagnose(QStringLiteral("%1: tax cycle '%2' is read as semi-monthly.").arg(m_e.empNum, cycle));
        cycle = QStringLiteral("S");
    }

    // The settlement takes the place of both the table and the projected tax. At most one of
    // withholding and refund is above 0, and a zero makes no line.
    if (makesYearEndAdjustment(m_e, m_p)) {
        Decimal refund;
        const Decimal yea = yearEndAdjustment(refund);
        addLine(wtax, {}, yea, {}, {}, {}, nonNegative(tc), u'Y');
        if (!refund.isZero())
            addLine(codeOf(roles::TaxRefund), {}, refund, {}, {}, {}, {}, u'Y');
        applyAdjustments([&](const QString &code) { return code == wtax; });
        return;
    }

    Decimal amount;
    bool viaTable = true;
    if (m_p.projectedTax) {
        // Tests that a figure is present, not its value: a projected tax of 0 is used as it is and
        // the table is not consulted.
        if (m_d.projectedTaxPerPeriod) {
            amount = *m_d.projectedTaxPerPeriod;
            viaTable = false;
        } else {
            diagnose(QStringLiteral("%1: no projected tax for %2; the table is used.")
                         .arg(m_e.empNum, core::formatDate(m_p.runDate)));
        }
    }
    if (viaTable) {
        if (m_p.monthlyPeriod) {
            if (const WithholdingTable *t = table(QStringLiteral("M"))) {
                amount = t->taxOn(m_e.taxStatus, tc);
            } else {
                diagnose(QStringLiteral("%1: no monthly withholding table; twice the semi-monthly tax of half the pay.")
                             .arg(m_e.empNum));
                // A monthly pay of 30000.00 is taxed as two halves of 15000.00 each, because the
                // semi-monthly brackets are made for half the pay.
                amount = required(QStringLiteral("S"))->taxOn(m_e.taxStatus, half(tc)) * 2;
            }
        } else if (cycle == u"S") {
            amount = required(cycle)->taxOn(m_e.taxStatus, tc);
        } else if (wtaxScheme == u"F") {
            // The month is taxed in its first half, so the pay is doubled to project it: 15000.00
            // is looked up as 30000.00, and the second half withholds nothing.
            amount = m_p.firstHalf ? required(cycle)->taxOn(m_e.taxStatus, tc * 2) : Decimal();
        } else if (!m_p.firstHalf) {
            // The second half taxes the pay of both halves together and takes off what the first
            // computed. The first half itself falls through with an amount of 0.
            const Decimal first = compensation(otherLines());
            amount = required(cycle)->taxOn(m_e.taxStatus, first + tc) - otherHalfComputed(wtax);
        }
    }
    addLine(wtax, {}, amount, {}, {}, {}, amount.isZero() ? Decimal() : nonNegative(tc));
    applyAdjustments([&](const QString &code) { return code == wtax; });
}

// Returns the tax still to withhold and gives the refund through its argument. Earlier periods
// come from the year's lines and this one from m_lines, so stored lines of the current period are
// not counted beside the new ones.
Decimal Run::yearEndAdjustment(Decimal &refund)
{
    const QString wtax = codeOf(roles::WithholdingTax);
    const QString refundCode = codeOf(roles::TaxRefund);
    AnnualTaxInput in;
    in.minimumWageEarner = m_e.taxStatus == u"MWE";
    in.adjustment = m_d.taxAdjustment;
    Decimal withheldBefore;
    Decimal refundedBefore;
    for (const EarnedLine &l : m_d.yearLines) {
        if (l.periodDate >= m_p.periodDate)
            continue;
        in.lines << l;
        if (l.code == wtax)
            withheldBefore += l.amount;
        else if (l.code == refundCode)
            refundedBefore += l.amount;
    }
    // This period's own tax and refund are what is being worked out, so they stay out of the
    // year's figures.
    for (const PayLine &l : m_lines)
        if (l.code != wtax && l.code != refundCode)
            in.lines << EarnedLine{l.code, m_p.runDate, m_p.periodDate, l.amount};
    // For a tax due of 12000.00 without adjustments, 11000.00 withheld before leaves 1000.00 to
    // withhold, and 12500.00 leaves 500.00 to refund.
    const AnnualTax annual = computeAnnualTax(in, m_r);
    const YearEndSettlement settled =
        settleYear(annual.adjustedTaxDue, withheldBefore, refundedBefore, m_d.taxAdjustment);
    refund = settled.refund;
    return settled.withholding;
}

Decimal Run::netPay() const
{
    Decimal net;
    for (const PayLine &l : m_lines)
        net += m_r.codes.signedAmount(l.code, l.amount);
    return net;
}

// Turns an arithmetic failure into a RunError that names what m_pricing holds at that moment,
// which is why the steps set it before they calculate.
PayResult Run::compute()
{
    try {
        return computeLines();
    } catch (const core::DecimalError &error) {
        // A figure beyond what an amount holds (hours, days or a rate stored before their bound):
        // the employee and the code are named, and the run stores nothing.
        fail(QStringLiteral("%1 cannot be priced: %2. Check its figures for the half; nothing of the run was saved.")
                 .arg(m_pricing.isEmpty() ? QStringLiteral("the pay") : m_pricing, QString::fromUtf8(error.what())));
    }
}

PayResult Run::computeLines()
{
    // Who is paid in this run.
    if (m_e.computeSkip) {
        m_result.paid = false;
        return m_result;
    }
    if (!worksInPeriod(m_e, m_p)) {
        m_result.paid = false;
        return m_result;
    }
    // Put in first, so that addLine finds them and lets them stand in for the computed amounts.
    for (const PayLine &l : m_d.carriedLines)
        m_lines << l;
    // Must precede the computed steps, because it also marks these codes as settled;
    // applyAdjustments would otherwise apply the same adjustment again.
    if (!m_p.carriedAsStored)
        carriedAdjustments();

    rates();
    basicAndWork();
    // The totals returned serve timeTaken; what counts here is that the lines are cut before the
    // allowances and contributions read them.
    holdTimeToTheBasic();
    allowances();
    storeItems(true);
    // Earnings and attendance deductions are adjusted first, as both can be part of the bases that
    // follow.
    applyAdjustments([this](const QString &code) {
        const PayCode *c = m_r.codes.find(code);
        return c && (c->payType == u"E" || c->workType == u"A");
    });
    // The earnings are all there: a gross no amount holds stops the half before the contributions
    // and the tax are looked up for it.
    checkSums(m_lines, false);
    // This order matters: the tax deducts the contributions and dues, so their lines must be
    // complete before it runs.
    contributions();
    unionDues();
    tax();
    storeItems(false);
    if (!m_d.receivables.isZero())
        addLine(codeOf(roles::Receivables), {}, m_d.receivables);
    // Takes the adjustments no earlier stage claimed; they move the net pay but no longer the
    // bases of contributions or tax.
    applyAdjustments([](const QString &) { return true; });

    m_pricing = QStringLiteral("the net pay");
    // Fixed before the hold line is added, so that the result still shows the pay being held. A
    // net pay below 0 holds nothing.
    m_result.netPay = netPay();
    if (m_d.salaryHeld)
        addLine(codeOf(roles::SalaryHold), {}, nonNegative(m_result.netPay));

    // Returns the run's own lines, though the net pay and the gross count the carried ones as
    // well.
    for (const PayLine &l : std::as_const(m_lines))
        if (l.source != u'M' && l.source != u'T')
            m_result.lines << l;
    checkSums(m_result.lines, true);
    return m_result;
}

void Run::checkSums(const QList<PayLine> &lines, bool withNet) const
{
    // Every figure the run writes, and the half's gross and net pay the reports and the bank file add
    // up, is one an amount holds (to the centavo on both databases); a half past it is refused by
    // employee and code, and nothing of the run is stored.
    // `what` names the figure, told only when it is refused.
    const auto check = [this](const core::Decimal &value, const auto &what) {
        const core::FigureReading reading = core::checkFigure(core::Figure::SignedAmount, value);
        if (!reading.ok())
            fail(core::figureRefusal(core::Figure::SignedAmount, reading.fault, what(), value.toString(2, true))
                 + QStringLiteral(" Nothing of the run was saved."));
    };
    core::Decimal gross;
    for (const PayLine &l : lines) {
        check(l.amount, [&] { return QStringLiteral("code %1").arg(l.code); });
        check(l.adjustment, [&] { return QStringLiteral("the adjustment of code %1").arg(l.code); });
    }
    // Summed over m_lines rather than the list passed in, since the final call passes a list
    // without the carried earnings.
    for (const PayLine &l : std::as_const(m_lines))
        if (const PayCode *c = m_r.codes.find(l.code); c && c->payType == u"E")
            gross += l.amount;
    check(gross, [] { return QStringLiteral("the gross pay"); });
    if (withNet)
        check(m_result.netPay, [] { return QStringLiteral("the net pay"); });
}

} // namespace halfrun
} // namespace

// A resignation brings the settlement forward to the run whose date has reached it: with a run
// date on the 15th, leaving on the 20th waits for the next run. Resignations of another year do
// not count, and worksInPeriod keeps the employee out of the periods after he left.
bool makesYearEndAdjustment(const EmployeeInput &employee, const PeriodInput &period)
{
    const bool resigned = employee.dateResigned.isValid() && employee.dateResigned.year() == period.periodDate.year()
                          && employee.dateResigned <= period.runDate;
    return period.lastPeriodOfYear || resigned;
}

// Only the year and month of the run date matter; the flags choose the half. The second half of a
// 28-day February runs from the 16th to the 28th.
PeriodDays periodDays(const PeriodInput &p)
{
    const QDate d = p.runDate;
    const QDate first = p.monthlyPeriod || p.firstHalf ? QDate(d.year(), d.month(), 1) : QDate(d.year(), d.month(), 16);
    const QDate last = p.monthlyPeriod || !p.firstHalf ? QDate(d.year(), d.month(), d.daysInMonth())
                                                       : QDate(d.year(), d.month(), 15);
    return {first, last};
}

// One day in the period is enough, both ends counting: an employee who resigned on the 16th is in
// the second half, one who resigned on the 15th is not. An invalid date sets no limit.
bool worksInPeriod(const EmployeeInput &e, const PeriodInput &p)
{
    const PeriodDays days = periodDays(p);
    return !(e.dateEmployed.isValid() && e.dateEmployed > days.last)
           && !(e.dateResigned.isValid() && e.dateResigned < days.first);
}

// The 13th-month flag narrows this to deductions that count in the basic pay, the same flag by
// which contributions and unionDues sum that pay.
bool takesFromTheBasic(const PayCode &c)
{
    return c.payType == u"D" && c.workType == u"A" && c.in13thMonth;
}

std::optional<TimeTaken> timeTakenOfHalf(const EmployeeInput &employee, const PeriodInput &period,
                                         const RuleTables &rules, const EmployeePeriodData &data)
{
    halfrun::Run run(employee, period, rules, data);
    try {
        return run.timeTaken();
    } catch (const core::DecimalError &error) {
        throw RunError(QStringLiteral("Employee %1: the time of the half cannot be priced: %2")
                           .arg(employee.empNum, QString::fromUtf8(error.what()))
                           .toStdString());
    }
}

// A filter left empty admits everyone, while a filled one must equal the employee's value exactly,
// and all of them must hold together.
bool codeApplies(const PayCode &c, const EmployeeInput &e)
{
    auto ok = [](const QString &filter, const QString &value) { return filter.isEmpty() || filter == value; };
    return c.active && ok(c.department, e.departmentCode) && ok(c.position, e.positionCode)
           && ok(c.section, e.sectionCode) && ok(c.employmentNature, e.natureCode)
           && ok(c.salaryScheme, e.salarySchemeCode) && ok(c.employmentType, e.employmentTypeCode);
}

BasicRates basicRates(const EmployeeInput &e, const PeriodInput &p)
{
    BasicRates r;
    const QString &scheme = e.salarySchemeCode;
    r.basis = scheme == u"D" ? BasicRates::Basis::Daily : scheme == u"H" ? BasicRates::Basis::Hourly
                                                                          : BasicRates::Basis::Monthly;
    const bool groupP = e.reportGroupCode == u"P";
    // The employee's own days come first, then the second company figure for report group P if it
    // is above 0, then the general one.
    r.yearDays = e.yearDays > 0 ? e.yearDays : (groupP && p.yearDays2 > 0 ? p.yearDays2 : p.yearDays);
    r.dayHours = core::EffectiveDayHours(e.reportGroupCode, p.dayHours, p.dayHours2);
    if (r.yearDays <= 0 || r.dayHours <= Decimal())
        return r;
    const Decimal mo = e.monthRate;
    switch (r.basis) {
    case BasicRates::Basis::Monthly:
        r.day = core::DayOfMonthRate(mo, r.yearDays);
        break;
    case BasicRates::Basis::Daily:
        // Without a day rate the monthRate field is read as the rate of a day, and likewise below
        // as that of an hour: 80.00 an hour over 8 hours makes a day of 640.00.
        r.day = ExactAmount::of(e.dayRate.isZero() ? mo : e.dayRate);
        break;
    case BasicRates::Basis::Hourly:
        r.day = ExactAmount::of(e.hourRate.isZero() ? mo : e.hourRate).times(r.dayHours);
        break;
    }
    return r;
}

namespace {

// The day's rate of a rate set of the employee file: its day rate, else its hour's or its minute's
// taken to the day.
ExactAmount dayOfRateSet(const EmployeeInput::RateSet &set, Decimal dayHours)
{
    if (!set.day.isZero())
        return ExactAmount::of(set.day);
    if (!set.hour.isZero())
        return ExactAmount::of(set.hour).times(dayHours);
    // A day has dayHours times 60 minutes: 2.00 a minute over 8 hours makes 960.00. A set with
    // nothing filled in gives 0, which priceUnits flags when there is time to pay.
    return ExactAmount::of(set.minute).times(dayHours * 60);
}

} // namespace

// The day rate is chosen by rising precedence: the basic's, the rate set named by the code's role,
// then the units' own day rate. A kept amount, applied last, overrides whatever was priced.
UnitsPrice priceUnits(const WorkUnits &u, const PayCode &c, const CodeCatalogue &codes, const EmployeeInput &e,
                      const BasicRates &rates, const QString &absenceCode)
{
    UnitsPrice price;
    ExactAmount day = rates.day;
    bool basicSet = true;
    const EmployeeInput::RateSet *set = nullptr;
    if (codes.hasRole(u.code, roles::RateSet2))
        set = &e.rateSet2;
    else if (codes.hasRole(u.code, roles::RateSet3))
        set = &e.rateSet3;
    else if (codes.hasRole(u.code, roles::RateSetRle))
        set = &e.rle;
    else if (codes.hasRole(u.code, roles::RateSetRleOver))
        set = &e.rleOverload;
    if (set) {
        basicSet = false;
        day = dayOfRateSet(*set, rates.dayHours);
        price.zeroRate = day.isZero() && !(u.days.isZero() && u.hours.isZero() && u.minutes.isZero());
    }
    if (u.ownDayRate)
        day = ExactAmount::of(*u.ownDayRate);
    const bool monthly = rates.basis == BasicRates::Basis::Monthly;
    const bool dayType = c.workType == u"W" || c.workType == u"V";
    // A monthly-paid employee has his fixed basic line apart from these units, so work types W and
    // V on the basic rate use addRate1, for example 0.30 where a daily-paid employee gets a rate
    // of 1.30. A rate set of its own uses the plain rate.
    const Decimal k = basicSet && dayType && monthly ? c.addRate1 : c.rate;
    price.amount = core::PriceTime(day, k, u.days, u.hours, u.minutes, rates.dayHours).rounded(2);
    if (u.code == absenceCode && !monthly)
        price.amount = Decimal(); // days not worked are simply not entered as regular days
    // What time-keeping priced, or the clerk typed over, is what the line pays.
    if (u.keptAmount)
        price.amount = *u.keptAmount;
    const ExactAmount lineRate = day.times(k);
    // Shown per day when days were entered, else per hour: 800.00 a day of 8 hours reads 100.0000.
    // It comes from the rates even where a kept amount was paid, so the two need not agree.
    price.rate = (u.days.isZero() ? lineRate.dividedBy(rates.dayHours) : lineRate).rounded(4);
    return price;
}

// Makes a fresh Run for the call. An employee not paid in this period comes back with `paid` false
// and no lines, while figures that cannot be computed raise a RunError.
PayResult computeEmployeeHalf(const EmployeeInput &employee, const PeriodInput &period, const RuleTables &rules,
                              const EmployeePeriodData &data)
{
    halfrun::Run run(employee, period, rules, data);
    return run.compute();
}

} // namespace payroll
