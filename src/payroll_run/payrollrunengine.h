#pragma once

#include "payroll_run/clsprocessemployee.h"
#include "platform/db/calls.h"

#include <QString>

#include <memory>

namespace db {
class ActionLock;
class Transaction;
} // namespace db

// What a regular run sends besides the employee: the company profile's values as last loaded, the
// site options and the dialog's choices.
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

    // From the session: the profile, the site options, the user; `groupText` and `reapply` from the
    // dialog.
    static RunSettings fromSession(const QString &groupText, bool reapply);
};

// The 62 arguments of the per-employee call (63 with the company on a multi-company site), typed as
// the employee list gave them.
db::Values processArguments(const clsProcessEmployee &employee, const RunSettings &settings);

// The regular run without a window: one employee per step, driven by the run dialog between window
// events, by the tests and by the benchmark. The whole run is one transaction under the "RUN" lock:
// initialise, every employee, finalise, the absorption of negative net pays and the period flags
// commit together; a cancel or an error leaves the database as it was before the run began.
class PayrollRunEngine {
public:
    explicit PayrollRunEngine(RunSettings settings);
    ~PayrollRunEngine();

    // Reads the employees of the run; the number found.
    int load();
    // Takes the lock, begins the transaction and initialises. Throws (the lock's refusal included).
    void begin();
    // Processes the next employee; false when every employee has been processed.
    bool step();
    // Finalises, absorbs negative net pays, sets the period flags and commits.
    void finish();
    // Rolls back and lets the lock go (a cancel, an error).
    void abort();

    int count() const { return m_employees.Count(); }
    int processed() const { return m_next; }
    bool running() const { return static_cast<bool>(m_tx); }
    const clsProcessEmployee *current() const { return m_next > 0 ? &m_employees.Item(m_next - 1) : nullptr; }
    // The progress bar: from 0 to n + 3 % of n.
    double maximum() const { return count() + count() * 0.03; }
    // "97%" (halves to even) and "3/40".
    QString percentText() const;
    QString countText() const;
    const RunSettings &settings() const { return m_settings; }

private:
    RunSettings m_settings;
    clsProcessCollection m_employees;
    int m_next = 0;
    std::unique_ptr<db::ActionLock> m_lock;
    std::unique_ptr<db::Transaction> m_tx;
};
