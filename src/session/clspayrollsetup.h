#pragma once

#include "session/shared.h"
#include "session/textproperty.h"

#include <QList>
#include <QString>

// The site options: one text property per keyed row of tbcPayrollSetup, as last loaded by
// PayrollSetup(), and the current time-keeping period, as last loaded by
// Load_CurrentTimekeepingSettings(). Readers test the texts only through core/flags.h.
//
// Loading rules (one place for every reader):
// - every keyed option is re-read at each load; an option whose row is gone becomes "" (so a deleted
//   row never leaves its old value in force);
// - a row's key is matched trimmed and upper-cased; its value is taken trimmed, letter case kept;
// - when two rows carry the same key, the later one wins; rows of other keys are ignored.
class clsPayrollSetup {
public:
    // A keyed option: its key in tbcPayrollSetup and the property it fills.
    struct KeyedOption {
        QString key;
        QString clsPayrollSetup::*member;
    };
    // The keyed options in interface order.
    static const QList<KeyedOption> &keyedOptions();

    // Re-reads every keyed option ("options.loadAll"); returns true. A database failure is thrown
    // (db::DbError) and leaves every option as it was.
    bool PayrollSetup();

    SESSION_TEXT_PROPERTY(AutoNumber)
    SESSION_TEXT_PROPERTY(ProcessOnce)
    SESSION_TEXT_PROPERTY(ViewMachineNumber)
    SESSION_TEXT_PROPERTY(PostOnce)
    SESSION_TEXT_PROPERTY(ViewUnionDues)
    SESSION_TEXT_PROPERTY(viewDTRReports)
    SESSION_TEXT_PROPERTY(PayrollAddEmp)
    SESSION_TEXT_PROPERTY(ViewReceiveFormReport)
    SESSION_TEXT_PROPERTY(ATMFormat)
    SESSION_TEXT_PROPERTY(ViewPeraaReport)
    SESSION_TEXT_PROPERTY(ViewLecRate)
    SESSION_TEXT_PROPERTY(ViewLabRate)
    SESSION_TEXT_PROPERTY(ViewUploadSalaryDeduction)
    SESSION_TEXT_PROPERTY(ViewPostSalaryDeduction)
    SESSION_TEXT_PROPERTY(ViewHierarchy)
    SESSION_TEXT_PROPERTY(ViewOtherWorkload)
    SESSION_TEXT_PROPERTY(ViewProcessPayrollIndividual)
    SESSION_TEXT_PROPERTY(ViewUpdateTimekeepingSettings)
    SESSION_TEXT_PROPERTY(ViewSpecialProject)
    SESSION_TEXT_PROPERTY(ViewSpecialPayroll)
    SESSION_TEXT_PROPERTY(ViewExcess)
    SESSION_TEXT_PROPERTY(ViewUCPBBankReport)
    SESSION_TEXT_PROPERTY(IsMultipleCompany)
    SESSION_TEXT_PROPERTY(ViewOtherDepartmentWorkloadEntry)
    SESSION_TEXT_PROPERTY(ViewAllExceptMedicalStaffSupportOption)
    SESSION_TEXT_PROPERTY(FilterReportByUserSettings)
    SESSION_TEXT_PROPERTY(ViewAllExceptRelieverAndWorkingStudent)
    SESSION_TEXT_PROPERTY(ViewSalaryRemittanceMode)
    SESSION_TEXT_PROPERTY(ViewTimeFormReport)
    SESSION_TEXT_PROPERTY(WithIsCashIntbpDataMonth)
    SESSION_TEXT_PROPERTY(ViewOthersTabInPayrollDataEntry)
    SESSION_TEXT_PROPERTY(WithAlphabeticalJournal)
    SESSION_TEXT_PROPERTY(ViewLeavesFee)
    SESSION_TEXT_PROPERTY(WithCashEntryAndORNumInManualEntry)
    SESSION_TEXT_PROPERTY(WithRemarksInLoanDelay)
    SESSION_TEXT_PROPERTY(WithRemarksInPayrollDataEntry)
    SESSION_TEXT_PROPERTY(ViewQKT00014)
    SESSION_TEXT_PROPERTY(DataEntryPerReportGroupAndPayslipFile)
    SESSION_TEXT_PROPERTY(ViewHoldSalary)
    SESSION_TEXT_PROPERTY(ViewRetroReports)
    SESSION_TEXT_PROPERTY(ViewTabularLoanReport)
    SESSION_TEXT_PROPERTY(WithDepartmentalReportForBasicDeduction)
    SESSION_TEXT_PROPERTY(WithPHICMonthlyReportNew)
    SESSION_TEXT_PROPERTY(ViewUploadPassSliptoPayroll)
    SESSION_TEXT_PROPERTY(WithOtherRatesInPayrollDataEntry)
    SESSION_TEXT_PROPERTY(VIEWPAYROLLJOURNALSELECTEDTITLE)
    SESSION_TEXT_PROPERTY(BIRAlphalistFormat)
    SESSION_TEXT_PROPERTY(ViewAllowanceOnPayroll)
    SESSION_TEXT_PROPERTY(EnableMenuPassword)
    SESSION_TEXT_PROPERTY(IncludeProjected13months)
    // No row fills it: it stays "" (the menu also shows the inactive computation status for site
    // variant 8).
    SESSION_TEXT_PROPERTY(VwInactiveComputation)
    SESSION_TEXT_PROPERTY(VwLongevity)
    SESSION_TEXT_PROPERTY(VwProjected13)
    SESSION_TEXT_PROPERTY(ViewCBARetroReports)

public:
    // Re-reads the time-keeping period of the company ("proc_TIMEKEEPING_Get_Settings"): the first
    // row's dates as "MM/dd/yyyy" ("" for none) and its "Y"/"N" upload mark; no row empties all four.
    void Load_CurrentTimekeepingSettings();

    SESSION_TEXT_PROPERTY(PayrollDate)
    SESSION_TEXT_PROPERTY(StartDate)
    SESSION_TEXT_PROPERTY(EndDate)
    SESSION_TEXT_PROPERTY(IsUploadedToPayroll)

    SESSION_TEXT_PROPERTY(EnableCommunicationFeature)
    SESSION_TEXT_PROPERTY(ClientType)
};

// The shared instance of the run, empty until the first PayrollSetup().
extern Shared<clsPayrollSetup> gPayrollSetup;
