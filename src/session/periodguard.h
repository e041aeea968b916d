#pragma once

// The period guard: an action that needs the active half entered, processed or accumulated first
// asks here. Shows the warning of the first step missing (OK with the stop icon, title "Malvery")
// and returns true: the caller stops. Returns false, showing nothing, when the steps are done.
// Reads the shared profile as it stands; does not reload it.
bool CheckPayrollStatus(bool needEntry, bool needProcessing, bool needAccumulation);
