#pragma once

#include <QString>

// What differs between the four standing-items windows (loans, insurances, other deductions, other
// earnings); everything else is the one window frmStandingItems.
struct StandingItemsMember {
    QString formName;          // "frmLoans"
    QString kind;              // the class letter of the codes: "L", "I", "D", "E"
    QString caption;           // " Loan Entry"
    QString listCaption;       // " List of Loans " (at design)
    QString countCaption;      // " List of Loans (" n ")"
    QString detailsCaption;    // " Loan Details "
    QString title;             // of the window's messages
    QString codeLookup;        // look-up member of the item codes
    QString amountCaption;     // "Amount w/ Interest "
    QString invalidCode;       // the validation's message for a code the look-up does not know
    int threshold = 0;         // the amortization must be above it
    QString amortizationMessage;
    QString deleteMessage;
    QString saveMessage;
    QString employeeKey;       // menu key that picks another employee
    QString departmentKey;     // menu key that picks a department
    bool hasPrincipal = false; // "Amount w/o Interest "
    bool hasRefNum = false;    // "Reference Number " shown
    bool hasViewAll = false;
    bool hasDelayRemarks = false;     // under WithRemarksInLoanDelay
    bool hasDepartment = false;       // under ViewOtherDepartmentWorkloadEntry
    bool keepsAmortization = false;   // a displayed loan keeps its amortization while its amounts are edited
    bool presetsCollectionPeriod = false; // Fr and To preset to the payroll date when an employee is loaded
    bool codeEnterOpensLookup = false;    // Enter in an empty Code box opens the code look-up
    bool focusDateGrantedAfterPick = false;
    bool clearsAfterPick = false;     // entry fields emptied after the employee or department buttons
    bool ledgerHidesFirst = false;    // hides itself before showing the ledger
    // A tab of the recurring-items editor: no profile, employee buttons, navigator, Close or status bar
    // of its own (the editor has them); the editor's window opens the pickers and the ledger.
    bool tabOfEditor = false;
    bool datesRequired = false;       // Date Granted, Fr and To must all hold dates to save
    bool showsFirstRow = true;        // a reloaded list shows its first row (else the details stay empty)
    bool countsDelays = false;        // the delay frame's caption counts the delays as the entries' frame does
    bool filtersTyped = true;         // the text boxes drop apostrophes and a second full stop

    static const StandingItemsMember &loans();
    static const StandingItemsMember &insurances();
    static const StandingItemsMember &otherDeductions();
    static const StandingItemsMember &otherEarnings();
};
