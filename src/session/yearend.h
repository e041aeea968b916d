#pragma once

#include <QDate>
#include <QString>

#include <functional>

class QWidget;

// The year end, one routine for its two roads: "Set Payroll Date" with a date in the next year, and
// the "Close Year" command of the menu. Each road makes its own checks first, then:
//   1. the road's question: only Yes goes on;
//   2. a copy of the databases is offered, outside any transaction (the clerk may skip it);
//   3. behind the progress window, under the year-end lock and in one transaction: the month is
//      closed (sp_SetPayrollDate), the year rolled over (sp_YearEndProcedure with the PayrollDate
//      the profile was loaded with) and the new year's first period written (applyNewPeriod);
//   4. a failure rolls all of it back, reloads the profile and shows the error.
struct YearEndRequest {
    QWidget *window = nullptr;    // hidden behind the progress window while the year end runs
    bool showWindowAfter = true;  // shown again afterwards (a form that closes itself says false)
    QString question;             // the road's question (Yes and No)
    QString title;                // the title of the question and of the backup's messages
    QString refusalTitle;         // the title of a refusal on the way ("": the refusal's own)
    QString payrollDate;          // the profile's PayrollDate as loaded: the year being closed
    QDate newFirst;               // the new year's first period
    QDate newSecond;
};

enum class YearEndResult {
    Declined, // the question was not answered Yes: nothing was changed
    Done,
    Failed,   // the error was shown; nothing was changed
};

YearEndResult RunYearEnd(const YearEndRequest &request);

// Step 3 on its own, without a window or a question: closes the year of `payrollDate` (the
// profile's PayrollDate as loaded) and opens the new year's first period. Throws on a refusal or an
// error, everything rolled back; the caller reloads the profile then.
void CloseYearAndOpenNext(const QString &payrollDate, const QDate &newFirst, const QDate &newSecond);

// Before the year of `payrollDate` is closed: the employees whose withholding for the year differs
// from their New tax due (an adjustment saved after the year's last payroll, a refund this employer
// could not make), each with the two figures, for the question of the year end; "" when there are
// none. Throws when the database cannot tell.
QString UnsettledWithholdingText(const QString &payrollDate);

// Step 1 on its own: asks whether to copy the databases and, on Yes, into which folder, and reports
// where the copy went or why it failed. Does nothing when the calls of this thread are no database.
void OfferYearEndBackup(QWidget *parent, const QString &title);

// Where the copy goes: the folder the clerk picks, starting from `proposed` (the session's files
// folder, where the data lives), "" when none was picked (no copy). Tests put their own in place; an
// empty function puts the folder dialog back.
using BackupFolderChooser = std::function<QString(QWidget *parent, const QString &proposed)>;
void setBackupFolderChooser(BackupFolderChooser chooser);
