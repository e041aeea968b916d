/*
 * Builds the four fixed descriptions that make one window class serve loans, insurances, other
 * deductions and other earnings: captions, messages, look-up and key names, a threshold and
 * behavior flags. Each function fills its object once, on the first call, and then returns a
 * reference to that same object. The window keeps such a reference rather than a copy, so the
 * objects have to outlive every window. Three descriptions are filled from a fresh object, while
 * other earnings starts as a copy of other deductions and changes what differs.
 */
#include "standing_items/standingitemsmember.h"

const StandingItemsMember &StandingItemsMember::loans()
{
    // The lambda runs once, at the first call, and lets the object be filled field by field
    // although it is const afterwards. C++ guards this initialization when threads make the first
    // call together.
    static const StandingItemsMember member = [] {
        StandingItemsMember m;
        m.formName = QStringLiteral("frmLoans");
        m.kind = QStringLiteral("L");
        m.caption = QStringLiteral(" Loan Entry");
        m.listCaption = QStringLiteral(" List of Loans ");
        // Ends at an open parenthesis, so it is only the start of a caption, unlike listCaption,
        // which is complete.
        m.countCaption = QStringLiteral(" List of Loans (");
        m.detailsCaption = QStringLiteral(" Loan Details ");
        m.title = QStringLiteral("Employee Loans");
        m.codeLookup = QStringLiteral("objLoanCode");
        m.amountCaption = QStringLiteral("Amount w/ Interest ");
        m.invalidCode = QStringLiteral("Invalid Loan Code. Please check.");
        m.threshold = 10;
        // The text repeats the number in threshold, so the two have to be changed together.
        m.amortizationMessage = QStringLiteral("Amortization must be greater than 10. Data has NOT been saved.");
        m.deleteMessage = QStringLiteral("Loans record has been successfully deleted.");
        m.saveMessage = QStringLiteral("Loan File has been successfully saved.");
        m.employeeKey = QStringLiteral("keyEmployeesLoansIndividual");
        m.departmentKey = QStringLiteral("keyEmployeesLoansDepartment");
        // Flags are named only where a kind turns them on. A flag not named keeps the default of
        // StandingItemsMember, so a new flag needs a default that suits the kinds that don't
        // mention it.
        m.hasPrincipal = true;
        m.hasRefNum = true;
        m.hasViewAll = true;
        m.hasDelayRemarks = true;
        m.keepsAmortization = true;
        m.clearsAfterPick = true;
        m.ledgerHidesFirst = true;
        return m;
    }();
    return member;
}

const StandingItemsMember &StandingItemsMember::insurances()
{
    static const StandingItemsMember member = [] {
        StandingItemsMember m;
        m.formName = QStringLiteral("frmInsurances");
        m.kind = QStringLiteral("I");
        m.caption = QStringLiteral(" Insurance Entry");
        m.listCaption = QStringLiteral(" List of Insurances ");
        m.countCaption = QStringLiteral(" List of Insurances (");
        m.detailsCaption = QStringLiteral(" Insurance Details ");
        m.title = QStringLiteral("Employee Insurances");
        m.codeLookup = QStringLiteral("objInsureCode");
        m.amountCaption = QStringLiteral("Amount Granted ");
        m.invalidCode = QStringLiteral("Invalid Insurance Code. Please check.");
        // Same limit as for loans, but the message below names no number and so doesn't depend on
        // it.
        m.threshold = 10;
        m.amortizationMessage = QStringLiteral("Invalid amortization amount.");
        m.deleteMessage = QStringLiteral("Insurances record has been successfully deleted.");
        m.saveMessage = QStringLiteral("Insurance File has been successfully saved.");
        m.employeeKey = QStringLiteral("keyEmployeesInsurancesIndividual");
        m.departmentKey = QStringLiteral("keyEmployeesInsurancesDepartment");
        // The only flag set here: of those that loans turn on, insurances share just this one.
        m.hasRefNum = true;
        return m;
    }();
    return member;
}

const StandingItemsMember &StandingItemsMember::otherDeductions()
{
    static const StandingItemsMember member = [] {
        StandingItemsMember m;
        m.formName = QStringLiteral("frmOtherDeductions");
        m.kind = QStringLiteral("D");
        m.caption = QStringLiteral(" Other Deductions Entry");
        m.listCaption = QStringLiteral(" Other Deductions List ");
        m.countCaption = QStringLiteral(" List of OtherDeductions (");
        m.detailsCaption = QStringLiteral(" Other Deductions Details ");
        m.title = QStringLiteral("Employee Other Deductions");
        m.codeLookup = QStringLiteral("objDeductCode");
        m.amountCaption = QStringLiteral("Amount Granted ");
        m.invalidCode = QStringLiteral("Invalid OtherDeduction Code. Please check.");
        // Other earnings take this 0 over through their copy, as they do the amortization message
        // and the amount caption.
        m.threshold = 0;
        m.amortizationMessage = QStringLiteral("Invalid amortization amount.");
        m.deleteMessage = QStringLiteral("OtherDeductions record has been successfully deleted.");
        m.saveMessage = QStringLiteral("Other Deduction File has been successfully saved.");
        m.employeeKey = QStringLiteral("keyEmployeesOtherDeductionsIndividual");
        m.departmentKey = QStringLiteral("keyEmployeesOtherDeductionsDepartment");
        // Both flags also reach other earnings through the copy, so changing them here changes
        // both kinds.
        m.hasDepartment = true;
        m.presetsCollectionPeriod = true;
        return m;
    }();
    return member;
}

const StandingItemsMember &StandingItemsMember::otherEarnings()
{
    static const StandingItemsMember member = [] {
        // The copy has to come first, since the assignments below overwrite parts of it: kind goes
        // from D to E, while threshold stays 0. Calling the function also ensures that the source
        // is filled before it is copied. A field added to other deductions carries over unless it
        // is set again here.
        StandingItemsMember m = otherDeductions();
        m.formName = QStringLiteral("frmOtherEarnings");
        m.kind = QStringLiteral("E");
        m.caption = QStringLiteral(" Other Earnings Entry");
        m.listCaption = QStringLiteral(" Other Earnings List ");
        m.countCaption = QStringLiteral(" List of OtherEarnings (");
        m.detailsCaption = QStringLiteral(" Other Earnings Details ");
        m.title = QStringLiteral("Employee Other Earnings");
        m.codeLookup = QStringLiteral("objEarningCode");
        m.invalidCode = QStringLiteral("Invalid OtherEarning Code. Please check.");
        m.deleteMessage = QStringLiteral("OtherEarnings record has been successfully deleted.");
        m.saveMessage = QStringLiteral("Other Earning File has been successfully saved.");
        m.employeeKey = QStringLiteral("keyEmployeesOtherEarningsIndividual");
        m.departmentKey = QStringLiteral("keyEmployeesOtherEarningsDepartment");
        // Set on the copy, so other deductions keep their own values for these two flags.
        m.codeEnterOpensLookup = true;
        m.focusDateGrantedAfterPick = true;
        return m;
    }();
    return member;
}
