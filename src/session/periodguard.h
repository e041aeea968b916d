#pragma once

#include "platform/db/calls.h"

#include <QList>
#include <QString>
#include <QStringList>

// The period guard: an action that needs the active half entered, processed or accumulated first
// asks here. Shows the warning of the first step missing (OK with the stop icon, title "Malvery")
// and returns true: the caller stops. Returns false, showing nothing, when the steps are done.
// Reads the shared profile as it stands; does not reload it.
bool CheckPayrollStatus(bool needEntry, bool needProcessing, bool needAccumulation);

// The same guard before a period action (accumulation, payroll run, year end): the profile is read
// again first, so the flags are the database's, not those of when the window was last loaded —
// another workstation may have processed or accumulated the half meanwhile. The reload repaints
// the status bar as well.
bool CheckStoredPayrollStatus(bool needEntry, bool needProcessing, bool needAccumulation);

// The period flags as the database holds them now: the profile read again, the status bar repainted.
// Every period command calls it (directly or through CheckStoredPayrollStatus) before its own checks,
// and the main window calls it when it comes back to the front and on its timer.
void ReloadPayrollStatus();

// Before a run that takes the active half back from the year data (the payroll run, the individual
// run, the 13th month): the flags are reloaded and, when the active half is accumulated, the
// accumulation's overwrite question is asked.
// Returns true when the clerk answers No: the caller stops.
bool DeclineRerunOfAccumulatedHalf(const QString &title);

// What the database said of a save just committed (a processed half opened again by a change of
// somebody's pay): the profile read again, so that the status bar shows the half as it now stands,
// then each notice in a message box (the warning icon, its own title). Shown on the window thread.
void ShowPeriodNotices(const QList<db::Notice> &notices);
// Makes ShowPeriodNotices the program's notice observer.
void InstallPeriodNotices();

// Why the active half reads not processed when another clerk's change opened it again after its
// run: "It was processed, then opened again by CLERKB (Santos, Bea) on 12/17/2026 04:44 PM by a change
// of the pay of employee # 0001." after two line breaks; "" when nothing opened it again (or it
// cannot be read). The period guard adds it to its warning.
QString HalfOpenedAgainText();

// Whose pay a message names: "of employee # 0001", "of employees # 0001, 0002", ten named and then
// "and N more".
QString WhosePay(const QStringList &empnums);

// The employees of the session's company whose pay changed after its half was processed and whom no
// run has processed since, in number order (none when they cannot be read).
QStringList EmployeesToProcessAgain();
