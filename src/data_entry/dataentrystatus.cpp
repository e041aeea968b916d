/*
 * Decides what may be done with payslip files as they move between open, locked and confirmed, and
 * performs no writes itself. The state from stateOf drives both the buttons of one clicked row, in
 * applyRowClick, and the outcome for the tagged rows, in planAction. A plan carries either a
 * refusal with no rows, or the question, the success text and the row indexes for the caller to
 * write.
 */
#include "data_entry/dataentrystatus.h"

namespace dataentry {

FileState stateOf(const QString &lockedBy, const QString &confirmedBy)
{
    // Tested before the lock, so a file with both names filled in reads as Confirmed, not Locked.
    if (!confirmedBy.trimmed().isEmpty())
        return FileState::Confirmed;
    if (!lockedBy.trimmed().isEmpty())
        return FileState::Locked;
    return FileState::Open;
}

void applyRowClick(FileState state, StatusButtons &b)
{
    switch (state) {
    case FileState::Confirmed:
        // A confirmed file must be unconfirmed before its lock can change, so the lock button goes
        // off; its caption stays as the previous click left it.
        b.confirmEnabled = true;
        b.confirmCaption = QStringLiteral("Unconfirmed");
        b.lockEnabled = false;
        break;
    case FileState::Locked:
        b.lockEnabled = true;
        b.lockCaption = QStringLiteral("Unlocked");
        b.confirmEnabled = true;
        b.confirmCaption = QStringLiteral("Confirmed");
        break;
    case FileState::Open:
        b.lockEnabled = true;
        b.lockCaption = QStringLiteral("Locked");
        // Confirming requires a lock, matching the refusal planAction gives for an open file.
        b.confirmEnabled = false;
        b.confirmCaption = QStringLiteral("Confirmed");
        break;
    }
}

namespace {

// The warning of a tagged row the action refuses, or "".
QString refusalOf(StatusAction action, const StatusRow &row)
{
    switch (action) {
    case StatusAction::Lock:
        if (row.state != FileState::Open)
            return row.description + QStringLiteral(" was already locked.");
        break;
    case StatusAction::Unlock:
        if (row.state == FileState::Open)
            return row.description + QStringLiteral(" was already unlocked.");
        if (row.state == FileState::Confirmed)
            return row.description + QStringLiteral(" must be unconfirmed first before you can unlocked.");
        break;
    case StatusAction::Confirm:
        // A file already Confirmed raises no objection here, and qualifies does not accept it, so
        // it is passed over instead of stopping the others.
        if (row.state == FileState::Open)
            return row.description + QStringLiteral(" must be locked first before you confirm.");
        break;
    case StatusAction::Unconfirm:
        if (row.state != FileState::Confirmed)
            return row.description + QStringLiteral(" was not yet confirmed.");
        break;
    }
    return {};
}

bool qualifies(StatusAction action, FileState state)
{
    switch (action) {
    case StatusAction::Lock:
        return state == FileState::Open;
    case StatusAction::Unlock:
    case StatusAction::Confirm:
        return state == FileState::Locked;
    case StatusAction::Unconfirm:
        return state == FileState::Confirmed;
    }
    return false;
}

} // namespace

ActionPlan planAction(StatusAction action, const QList<StatusRow> &rows)
{
    ActionPlan plan;
    // Tracked apart from plan.rows, because a tagged row can be passed over without being added.
    bool anyTagged = false;
    for (int i = 0; i < rows.size(); ++i) {
        if (!rows[i].tagged)
            continue;
        anyTagged = true;
        const QString refusal = refusalOf(action, rows[i]);
        // One refused file stops the whole action. Locking an open row 0 and a locked row 1 first
        // gathers 0, then drops it here, so the plan lists neither.
        if (!refusal.isEmpty()) {
            plan.refusal = refusal;
            plan.rows.clear();
            return plan;
        }
        if (qualifies(action, rows[i].state))
            plan.rows << i;
    }
    if (!anyTagged) {
        plan.refusal = QStringLiteral("Please tag at least one payslip file.");
        return plan;
    }
    switch (action) {
    case StatusAction::Lock:
        plan.question = QStringLiteral("Are you sure you want to lock the selected payroll data entry?");
        plan.success = QStringLiteral("Selected payroll data entry has been successfully locked.");
        break;
    case StatusAction::Unlock:
        // For an unlock each tagged row has either refused the action or been added, so the count
        // is at least 1 here and the other branch means two or more.
        if (plan.rows.size() == 1) {
            // The row unlocked, not the row clicked last.
            const QString description = rows[plan.rows.first()].description;
            plan.question = QStringLiteral("Are you sure you want to unlock ") + description + QStringLiteral("?");
            plan.success = description + QStringLiteral(" has been successfully unlocked.");
        } else {
            plan.question = QStringLiteral("Are you sure you want to unlock the %1 selected payslip files?")
                                .arg(plan.rows.size());
            plan.success = QStringLiteral("%1 payslip files have been successfully unlocked.").arg(plan.rows.size());
        }
        break;
    case StatusAction::Confirm:
        plan.question = QStringLiteral("Are you sure you want to confirm the selected payroll data entry?");
        plan.success = QStringLiteral(" Selected payroll data entry has been successfully confirmed.");
        break;
    case StatusAction::Unconfirm:
        plan.question = QStringLiteral("Are you sure you want to Unconfirm the selected payroll data entry?");
        plan.success = QStringLiteral("Selected payroll data entry has been successfully Unconfirmed.");
        break;
    }
    return plan;
}

} // namespace dataentry
