#include "database/schema/editedsets.h"

#include <cstring>

namespace database {

const QList<EditedSet> &editedSets()
{
    static const QList<EditedSet> sets{
        {"tbcSSSTable", "The SSS table of", "SchedDate"},
        {"tbcMedicareTable", "The PhilHealth table of", "SchedDate"},
        {"tbcTaxTableAnnual", "The annual tax table of", "SchedDate"},
        {"tbcSalaryTable", "The salary grade table of", "SchedDate"},
        {"tbcTaxTable", "The withholding tax table of", "PayCycle SchedDate"},
        {"tbpPayrollUserSettings", "The user settings of", "UserID"},
        {"tbcTimekeepingSettings", "The time-keeping period of company", "CompanyCode:company"},
        {"tbpNegativeNetpayHierarchy", "The order of deductions for negative net pays", ""},
        {"tbpProjectedTaxSettings", "The projected tax settings of company", "CompanyCode:company"},
        {"tbpEmployeeProvAddress", "The provincial address of employee #", "Empnum"},
        {"tbpLongevityStep", "The longevity steps of employee #", "Empnum"},
        {"tbpServiceRecord", "The service record of employee #", "Empnum"},
        {"tbpRemittance", "The remittances of", "CompanyCode:company"},
        {"tbpSalaryDeductionPost", "The salary deductions posted of", "Empnum"},
        {"tbpSpecialProjectMaintenance", "The special project columns", ""},
        {"tbpAnnualTax", "The annual tax adjustments of employee #", "Empnum TaxYear", "%1.Kind = 3"},
    };
    return sets;
}

const EditedSet *editedSet(const char *table)
{
    for (const EditedSet &s : editedSets())
        if (std::strcmp(s.table, table) == 0)
            return &s;
    return nullptr;
}

const QList<HeldTable> &heldTables()
{
    static const QList<HeldTable> held{
        // The employee file writes the records of the employee under his record's claim.
        {"tbpEmployeeDependent", "tbcMaster"},
        {"tbpEmployeeLeave", "tbcMaster"},
        {"tbpEmployeeOffense", "tbcMaster"},
        {"tbpEmployeeSkill", "tbcMaster"},
        // Payroll data entry writes a half's remarks and hold under the employee's entry version.
        {"tbpPayrollRemarks", "tbcMaster"},
        {"tbcHoldSalary", "tbcMaster"},
        // A processed line's adjustment goes with its line.
        {"tbpPayrollAdjustment", "tbpDataMonth"},
        // A standing item's delays and payments go with the item.
        {"tbpEmployeeDelay", "tbpEmployeeStore"},
        {"tbhStorePayment", "tbpEmployeeStore"},
        // The tax ranges go with the withholding tax table of their cycle and date.
        {"tbcTaxRange", "tbcTaxTable"},
        // A user's departments, report groups and payslip files are saved with his menu rights.
        {"tbpPayrollUserRights", "tbpPayrollUserSettings"},
        {"tbcPayslipFileRights", "tbpPayrollUserSettings"},
    };
    return held;
}

const QList<GuardedTable> &guardedTables()
{
    static const QList<GuardedTable> guarded{
        {"tbcPayrollDataEntryStatus", "each lock, unlock, confirmation is written only from the state the list showed"},
        {"tbpEmployeeUpdate", "each update is decided once; a decision after another clerk's is refused naming him"},
        {"tbcPayrollSetup", "a switch is turned from its state read at the click, and says which way it went"},
        {"tbcsecuritypassword", "a new password is taken only with the one stored now"},
        {"password.tbPasswordMain", "a user is written only at the version the Users window read (login::UserStore)"},
    };
    return guarded;
}

} // namespace database
