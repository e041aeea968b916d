/*
 * Builds the settings of the editor's four tabs from those of the matching standing-items windows.
 * editorTab takes the identity of a window and adds what the tabs share, and each public function
 * then lays its own captions, messages and flags over the result. Each finished object is kept in
 * a function-local static and returned by const reference, so all callers of a tab see the same
 * unchanging settings.
 */
#include "recurring_items/payrolldatatabs.h"

namespace payroll_data {

namespace {

// Starts from a default member, not from a copy of the window's. Only the form name, kind and code
// lookup carry over, so any other window setting a tab needs has to be assigned here or in that
// tab's function.
StandingItemsMember editorTab(const StandingItemsMember &window)
{
    StandingItemsMember m;
    m.formName = window.formName;
    m.kind = window.kind;
    m.codeLookup = window.codeLookup;
    m.title = QStringLiteral("Employee Payroll Data Entry");
    // A starting value: the loans tab replaces it, the other three keep it.
    m.amountCaption = QStringLiteral("Amount Granted ");
    m.threshold = 10;
    m.amortizationMessage = QStringLiteral("Invalid amortization amount.");
    m.employeeKey = QStringLiteral("keyPayrollData");
    m.departmentKey = QStringLiteral("keyPayrollDataDepartment");
    m.ledgerHidesFirst = true;
    m.tabOfEditor = true;
    m.datesRequired = true;
    m.showsFirstRow = false;
    m.countsDelays = true;
    // Only the loans tab drops apostrophes and a second full stop as they are typed; the save turns
    // the other tabs' apostrophes into back-quotes.
    m.filtersTyped = window.kind == u"L";
    return m;
}

} // namespace

const StandingItemsMember &loansTab()
{
    // The lambda runs once, on the first call, so the window's settings are not asked for during
    // program start-up and later calls cost nothing.
    static const StandingItemsMember member = [] {
        StandingItemsMember m = editorTab(StandingItemsMember::loans());
        m.caption = QStringLiteral("Loans");
        m.listCaption = QStringLiteral(" List of Loans ");
        // Ends with an open parenthesis, so it is the beginning of a caption and not a whole one
        // like listCaption.
        m.countCaption = QStringLiteral(" List of Loans (");
        m.detailsCaption = QStringLiteral(" Loan Details ");
        // Has to follow editorTab, which has already set the general amount caption.
        m.amountCaption = QStringLiteral("Amount w/ Interest ");
        m.invalidCode = QStringLiteral("Invalid Loan Code. Please check.");
        m.deleteMessage = QStringLiteral("Loan(s) record has been successfully deleted.");
        m.saveMessage = QStringLiteral("Loan File has been successfully saved.");
        // The principal, view-all and kept-amortization flags are set for loans alone; the other
        // tabs leave them at the member's defaults.
        m.hasPrincipal = true;
        m.hasRefNum = true;
        m.hasViewAll = true;
        m.keepsAmortization = true;
        return m;
    }();
    return member;
}

const StandingItemsMember &insurancesTab()
{
    static const StandingItemsMember member = [] {
        StandingItemsMember m = editorTab(StandingItemsMember::insurances());
        m.caption = QStringLiteral("Insurances");
        m.listCaption = QStringLiteral(" List of Insurances ");
        m.countCaption = QStringLiteral(" List of Insurances (");
        m.detailsCaption = QStringLiteral(" Insurance Details ");
        m.invalidCode = QStringLiteral("Invalid Insurance Code. Please check.");
        m.deleteMessage = QStringLiteral("Insurance(s) record has been successfully deleted.");
        m.saveMessage = QStringLiteral("Insurance File has been successfully saved.");
        // Besides loans, this is the only tab that turns the reference number on.
        m.hasRefNum = true;
        return m;
    }();
    return member;
}

const StandingItemsMember &otherEarningsTab()
{
    static const StandingItemsMember member = [] {
        StandingItemsMember m = editorTab(StandingItemsMember::otherEarnings());
        m.caption = QStringLiteral("Other Earnings");
        m.listCaption = QStringLiteral(" Other Earnings List ");
        m.countCaption = QStringLiteral(" List of Other Earnings (");
        m.detailsCaption = QStringLiteral(" Other Earnings Details ");
        m.invalidCode = QStringLiteral("Invalid Earning Code. Please check.");
        m.deleteMessage = QStringLiteral("Other Earning(s) record has been successfully deleted.");
        m.saveMessage = QStringLiteral("Other Earnings File has been successfully saved.");
        return m;
    }();
    return member;
}

const StandingItemsMember &otherDeductionsTab()
{
    static const StandingItemsMember member = [] {
        // Like other earnings, this tab sets only texts and takes its behaviour entirely from
        // editorTab.
        StandingItemsMember m = editorTab(StandingItemsMember::otherDeductions());
        m.caption = QStringLiteral("Other Deductions");
        m.listCaption = QStringLiteral(" Other Deductions List ");
        m.countCaption = QStringLiteral(" List of Other Deductions (");
        m.detailsCaption = QStringLiteral(" Other Deductions Details ");
        m.invalidCode = QStringLiteral("Invalid Deduction Code. Please check.");
        m.deleteMessage = QStringLiteral("Other Deduction(s) record has been successfully deleted.");
        m.saveMessage = QStringLiteral("Other Deduction File has been successfully saved.");
        return m;
    }();
    return member;
}

} // namespace payroll_data
