/*
 * Lays out what the payroll run is called with as one list of values without names, so their order
 * is their only meaning. Profile texts are first copied into RunSettings by
 * setSentProfileSettings; runArguments then joins those settings to one employee's attributes. The
 * name lists declare the permitted inputs, and the two require functions throw for a name outside
 * them.
 */
#include "core/runsettings.h"

#include "core/flags.h"

#include <stdexcept>

namespace core {

const QStringList &runProfileSettings()
{
    // Wider than kSentSettings: IsTaxDueActual, YearDays2, DayHours2, MonthDays2 and BonusMonths
    // are declared here without a row there. The reverse is not allowed and throws.
    static const QStringList settings{
        QStringLiteral("TaxCycle"),       QStringLiteral("IsTaxDueActual"),  QStringLiteral("YearDays"),
        QStringLiteral("DayHours"),       QStringLiteral("MonthDays"),       QStringLiteral("YearDays2"),
        QStringLiteral("DayHours2"),      QStringLiteral("MonthDays2"),      QStringLiteral("IsPagComputed"),
        QStringLiteral("BonusCycle"),     QStringLiteral("BonusFirstDate"),  QStringLiteral("BonusSecondDate"),
        QStringLiteral("BonusMonths"),    QStringLiteral("ProcessBonus"),    QStringLiteral("IsLatePayroll"),
        QStringLiteral("LatePayrollAdjBasis")};
    return settings;
}

const QStringList &runSiteOptions()
{
    static const QStringList options{QStringLiteral("CLIENTTYPE"), QStringLiteral("VIEWHIERARCHY")};
    return options;
}

namespace {

// Each sent setting and where it goes in the run's settings.
struct SentSetting {
    const char *column;
    // Only handed on through sentProfileSettings; setSentProfileSettings ignores it and stores a
    // date's text as it comes.
    bool date;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*set)(RunSettings &, const QString &);
};

// A new row needs its name in runProfileSettings too, or requireRunSetting throws when the table
// is walked. IsPagComputed is the one row that converts its text, by flagIsTrue; the others store
// it unchanged.
const SentSetting kSentSettings[] = {
    {"TaxCycle", false, [](RunSettings &s, const QString &v) { s.taxCycle = v; }},
    {"YearDays", false, [](RunSettings &s, const QString &v) { s.yearDays = v; }},
    {"DayHours", false, [](RunSettings &s, const QString &v) { s.dayHours = v; }},
    {"MonthDays", false, [](RunSettings &s, const QString &v) { s.monthDays = v; }},
    {"IsPagComputed", false, [](RunSettings &s, const QString &v) { s.pagibigComputed = flagIsTrue(v); }},
    {"BonusCycle", false, [](RunSettings &s, const QString &v) { s.bonusCycle = v; }},
    {"BonusFirstDate", true, [](RunSettings &s, const QString &v) { s.bonusFirstDate = v; }},
    {"BonusSecondDate", true, [](RunSettings &s, const QString &v) { s.bonusSecondDate = v; }},
    {"ProcessBonus", false, [](RunSettings &s, const QString &v) { s.processBonus = v; }},
    {"IsLatePayroll", false, [](RunSettings &s, const QString &v) { s.isLatePayroll = v; }},
    {"LatePayrollAdjBasis", true, [](RunSettings &s, const QString &v) { s.latePayrollAdjBasis = v; }},
};

} // namespace

const QList<SentProfileSetting> &sentProfileSettings()
{
    // Built and checked once, on the first call. If a check throws, the static stays unbuilt and
    // the next call tries again.
    static const QList<SentProfileSetting> list = [] {
        QList<SentProfileSetting> settings;
        for (const SentSetting &sent : kSentSettings) {
            const QString column = QString::fromLatin1(sent.column);
            requireRunSetting(column);
            settings.append({column, sent.date});
        }
        return settings;
    }();
    return list;
}

void setSentProfileSettings(RunSettings &s, const std::function<QString(const QString &column)> &setting)
{
    // Fields are set one row at a time, so an exception from `setting` leaves the earlier rows'
    // fields already changed.
    for (const SentSetting &sent : kSentSettings) {
        const QString column = QString::fromLatin1(sent.column);
        requireRunSetting(column);
        sent.set(s, setting(column));
    }
}

void requireRunSetting(const QString &column)
{
    // A logic_error, because an undeclared name is a mistake in the program and not in the user's
    // data. Letter case doesn't matter in this test.
    if (!runProfileSettings().contains(column, Qt::CaseInsensitive))
        throw std::logic_error(("The profile setting " + column + " is sent to the payroll run but is not one of its "
                                "inputs.").toStdString());
}

void requireRunOption(const QString &property)
{
    if (!runSiteOptions().contains(property, Qt::CaseInsensitive))
        throw std::logic_error(("The site option " + property + " is read by the payroll run but is not one of its "
                                "inputs.").toStdString());
}

const QStringList &runEmployeeAttributes()
{
    // The order of these names is the order of the values sent, so adding or moving one shifts the
    // positions after it. ComputeUnionAgency must stay last: runArguments takes the last attribute
    // out and places it among the settings.
    static const QStringList attributes = [] {
        QStringList names;
        for (const char *name : {"EmpNum", "LinkNum", "BirthDate", "GenderCode", "CivilStatusCode", "PositionCode",
                                 "TaxStatus", "DateEmployed", "DepartmentCode", "EmploymentTypeCode", "EmploymentMode",
                                 "DateResigned", "SalaryGrade", "SalGradeStep", "EmployeeStatusCode", "MinuteRate",
                                 "HourRate", "DayRate", "MonthRate", "ReportGroupCode", "SalarySchemeCode", "NatureCode",
                                 "PrevRate", "NextRate", "EffectivityDate", "LongevityDate", "MasteralDate",
                                 "SectionCode", "ComputeTax", "ComputeSSS", "ComputePHIC", "ComputePAGIBIG",
                                 "Compute13thMonth", "ComputeUnion", "ComputePERA", "ComputeSkip", "ComputeLongevity",
                                 "MinuteRate2", "HourRate2", "DayRate2", "MonthRate2", "MinuteRate3", "HourRate3",
                                 "DayRate3", "MonthRate3", "ComputeUnionAgency"})
            names << QString::fromLatin1(name);
        return names;
    }();
    return attributes;
}

QVariantList runArguments(const RunEmployeeValue &employee, const RunSettings &s)
{
    QVariantList attributes;
    attributes.reserve(runEmployeeAttributes().size());
    // Asks for the values in the order of the names, which is what the overload below relies on:
    // it can check their number but not their order.
    for (const QString &name : runEmployeeAttributes())
        attributes << employee(name);
    return runArguments(attributes, s);
}

QVariantList runArguments(const QVariantList &attributes, const RunSettings &s)
{
    const qsizetype agency = runEmployeeAttributes().size() - 1;
    // Guards the indexing below, where a short list would be read past its end.
    if (attributes.size() != runEmployeeAttributes().size())
        throw std::logic_error("The payroll run is sent an employee without all of his attributes.");
    QVariantList a = attributes.first(agency);
    // Seventeen values are appended, and the company makes eighteen. With 46 attributes, 45 go in
    // front, so the list holds 62 values, or 63 with a company.
    a.reserve(agency + 18);
    // A site of variant 7 pays the employees of groups other than "R" on the half date.
    static const qsizetype group = runEmployeeAttributes().indexOf(u"ReportGroupCode");
    // The comparison is exact, so "r" or an empty group counts as other than "R". Only the date
    // changes with it; the "F" or "S" that follows still comes from firstHalf.
    const bool ownHalf = s.variant7 && attributes.at(group).toString() != u"R";
    a << (ownHalf ? s.halfDate : s.periodDate) << QString(s.firstHalf ? QStringLiteral("F") : QStringLiteral("S"))
      << s.taxCycle << s.yearDays << s.dayHours << s.monthDays
      << QString(s.pagibigComputed ? QStringLiteral("1") : QStringLiteral("0")) << QStringLiteral("0")
      << QString(s.reapplyAdjustments ? QStringLiteral("1") : QStringLiteral("0")) << s.user
      << attributes.at(agency) << s.bonusFirstDate << s.bonusSecondDate << s.bonusCycle
      << s.processBonus << s.isLatePayroll << s.latePayrollAdjBasis;
    // Added at the very end, so that leaving it out moves no other value.
    if (s.multipleCompany)
        a << s.company;
    return a;
}

bool runProcesses(const RunSettings &s, const QString &group)
{
    // False in one case only: variant 7, second half, group "R". Without variant 7, or in a first
    // half, each group is processed.
    return !(s.variant7 && !s.firstHalf && group == u"R");
}

} // namespace core
