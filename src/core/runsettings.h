#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace core {

// What the payroll run is paid by that the session sends it rather than the run reading it: the
// company profile's settings (columns of tbcCompanySetup) and the site's options (properties of
// tbcPayrollSetup). The run's list of inputs watches exactly these, and the run's settings are taken
// by these names only (requireRunSetting, requireRunOption), so that one list describes them.
const QStringList &runProfileSettings();
const QStringList &runSiteOptions();

// Throws std::logic_error for a name the lists above do not hold (case aside).
void requireRunSetting(const QString &column);
void requireRunOption(const QString &property);

// What a regular run sends besides the employee: the company profile's values, the site options and
// the clerk's choices. The run windows take them from the session; the last check before the net-pay
// bank file takes them from the database, and both send them through runArguments.
struct RunSettings {
    QString halfDate;   // the active half's date ("MM/dd/yyyy")
    QString periodDate; // the period date (the first-half date in a monthly period)
    bool firstHalf = true;
    bool monthlyPeriod = false;
    QString taxCycle, yearDays, dayHours, monthDays;
    bool pagibigComputed = true;
    bool reapplyAdjustments = false;
    QString user;
    QString bonusFirstDate, bonusSecondDate, bonusCycle, processBonus, isLatePayroll, latePayrollAdjBasis;
    bool multipleCompany = false;
    QString company;      // the site's company on a multi-company site
    bool variant7 = false; // ClientType "7"
    bool viewHierarchy = false;
    // The employees: one report group (as typed in the box) or everyone ('' with groupRun false).
    bool groupRun = false;
    QString group;
    // Whether the active half was accumulated when the clerk was asked about taking it back (the
    // flags as last read): the run's initialise refuses a half accumulated since.
    bool accumulatedSeen = false;
};

// The profile's settings a regular run sends (columns of tbcCompanySetup), each with whether it is
// a date: the one list by which the run windows take them from the session and the database takes
// them from the profile.
struct SentProfileSetting {
    QString column;
    bool date = false;
};
const QList<SentProfileSetting> &sentProfileSettings();
// Sets them on `s` from `setting`: a column's value by its name, as text (a date "MM/dd/yyyy", ''
// when there is none).
void setSentProfileSettings(RunSettings &s, const std::function<QString(const QString &column)> &setting);

// The value of an attribute of the run's employee list (sp_GetProcessEmployees) by its column name.
using RunEmployeeValue = std::function<QVariant(const QString &column)>;

// The employee's attributes the per-employee call is sent, by their column names in the list, in
// the order runArguments takes them.
const QStringList &runEmployeeAttributes();

// The 62 arguments of the per-employee call (63 with the company on a multi-company site), typed as
// the employee list gave them: by name, or as the values of runEmployeeAttributes() in its order.
QVariantList runArguments(const RunEmployeeValue &employee, const RunSettings &settings);
QVariantList runArguments(const QVariantList &attributes, const RunSettings &settings);

// Whether the regular run processes an employee of report group `group`: a site of variant 7 does
// not pay group "R" in the second half.
bool runProcesses(const RunSettings &settings, const QString &group);

} // namespace core
