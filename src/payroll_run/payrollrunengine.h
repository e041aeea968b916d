#pragma once

#include "core/runsettings.h"
#include "payroll_run/runengine.h"
#include "platform/db/calls.h"

#include <QString>

#include <memory>

namespace db {
class ActionLock;
class Transaction;
} // namespace db

// What a regular run sends besides the employee (core::RunSettings), taken from the session.
struct RunSettings : core::RunSettings {
    // From the session: the profile, the site options, the user; `groupText` and `reapply` from the
    // dialog.
    static RunSettings fromSession(const QString &groupText, bool reapply);
};

// Whether the active half holds adjustments a clerk saved in View Processed Data: the run dialogs
// open with "Re-apply Previous Adjustments" ticked then, so that the run started as they open keeps
// them (an unticked run takes them off every line). A failed read counts as none.
bool ClerkAdjustmentsHeld();

// The 62 arguments of the per-employee call (63 with the company on a multi-company site), typed as
// the employee list gave them.
db::Values processArguments(const clsProcessEmployee &employee, const RunSettings &settings);

// After the employees of a run: the absorption of their negative net pays (site option
// ViewHierarchy) and the period flags of the half (processed, no longer accumulated). Returns the
// employees whose pay changed after the half was processed and who were not processed again: while
// there are any, the half is not marked processed.
ChangedPay absorbAndMarkProcessed(const RunSettings &settings, const QStringList &employees);

// The regular run without a window: one employee per step, driven by the run dialog between window
// events, by the tests and by the benchmark. The whole run is one transaction under the "RUN" lock:
// initialise, every employee, finalise, the absorption of negative net pays and the period flags
// commit together; a cancel or an error leaves the database as it was before the run began.
class PayrollRunEngine : public RunEngine {
public:
    explicit PayrollRunEngine(RunSettings settings);
    ~PayrollRunEngine() override;

    int load() override;
    void begin() override;
    bool step() override;
    // Finalises, absorbs negative net pays, sets the period flags and commits.
    void finish() override;
    void abort() override;

    const RunSettings &settings() const { return m_settings; }
    // After the overwrite question: what the clerk was asked about (see RunSettings::accumulatedSeen).
    void setAccumulatedSeen(bool seen) { m_settings.accumulatedSeen = seen; }

private:
    RunSettings m_settings;
};
