#pragma once

#include <QDate>

// A payroll half driven as a clerk drives it through the menu, without windows: what the
// payroll-year test and the year benchmark run, half after half, on the session's company
// (gCompanySetup, gPayrollSetup and gCompanyCode loaded). Every step is the one the command or
// window runs after its checks and questions (session/periodsteps.h, session/yearend.h and the run
// engine of the run dialog). A refusal or an error is thrown (db::Refusal carries the program's
// message), the step that failed rolled back.

struct HalfTimes {
    QDate payrollDate;     // the active half's date
    int employees = 0;     // employees of the run
    qint64 runMs = 0;      // the regular run, list to commit (with the 13th month and the run again after it)
    qint64 thirteenthMs = 0; // of which the 13th month, when the half processes it
    qint64 accumulateMs = 0;
};

// The active half: its data marked entered when it is not; the regular run of everyone through the
// run engine; the 13th month when the half is the bonus half (ProcessBonus on and BonusSecondDate in
// the half's window, where the accumulation refuses without it); the accumulation.
HalfTimes RunActiveHalf();

// To the next half: the second half of the month ("Set Payroll Month Half"); after a second half,
// the next month with the dates "Set Payroll Date" proposes; after December's second half, the year
// end of the "Close Year" command, which opens January 15 and 31 of the next year.
void MoveToNextHalf();
