#pragma once

#include "session/shared.h"
#include "session/textproperty.h"

#include <QList>
#include <QString>

// The logged-in user's menu rights: one text property per menu key of groups 1 to 4 ("1" allowed),
// as last read by Refresh_UserSettings(), and the user's report-group scope.
//
// Reading rules (one place for every reader):
// - each refresh re-reads groups 1 to 4 whole: a right whose row is gone becomes "" (revoked);
//   group 5 is never read, so its properties stay "";
// - a row's Code is compared exactly, letter case included; its Status is taken as it comes;
// - under the site option FilterReportByUserSettings "1", gHasReportGroupO / gHasReportGroup3 tell
//   whether the user has an active scope row of report group "O" / "3"; without the filter both
//   are false.
class clsUserSettings {
public:
    // A right: the group whose rows set it, its menu key and the property it fills.
    struct Right {
        int group;
        QString code;
        QString clsUserSettings::*member;
    };
    // Every right in interface order ("keyJournalSelected" once: it fills both of its names).
    static const QList<Right> &rights();

    // Re-reads the rights of gUserCode ("sp_Payroll_GetUserSettings" per group) and, under the
    // report-group filter of gPayrollSetup as last loaded, the report-group flags
    // ("rights.userRows"). A database failure is thrown (db::DbError) and changes nothing.
    void Refresh_UserSettings();

    // File (group 1)
    SESSION_TEXT_PROPERTY(File)
    SESSION_TEXT_PROPERTY(FileEmployeesIndividual)
    SESSION_TEXT_PROPERTY(FilePayrollBuildFile)
    SESSION_TEXT_PROPERTY(FileEmployeesData)
    SESSION_TEXT_PROPERTY(FileEmployeeSalaryDeduction)
    SESSION_TEXT_PROPERTY(FileEmployeesAllowanceIndividual)
    SESSION_TEXT_PROPERTY(FilePayrollData)
    SESSION_TEXT_PROPERTY(FileRemittanceEntry)

    // Setup (group 2)
    SESSION_TEXT_PROPERTY(Setup)
    SESSION_TEXT_PROPERTY(SetupCompanyProfile)
    SESSION_TEXT_PROPERTY(SetupEmployeeSelection)
    SESSION_TEXT_PROPERTY(SetupEmployeeMerge)
    SESSION_TEXT_PROPERTY(SetupBuildFile)
    SESSION_TEXT_PROPERTY(SetupSetupTables)
    SESSION_TEXT_PROPERTY(SetupHierarchy)
    SESSION_TEXT_PROPERTY(SetupSwitchCompany)
    SESSION_TEXT_PROPERTY(MenuPassSettings)
    SESSION_TEXT_PROPERTY(SecurityPasswordTagging)

    // Activities (group 3)
    SESSION_TEXT_PROPERTY(Activities)
    SESSION_TEXT_PROPERTY(ActivitiesSetPayrollDate)
    SESSION_TEXT_PROPERTY(ActivitiesSetCurrentHalf)
    SESSION_TEXT_PROPERTY(ActivitiesDataEntryIndividual)
    SESSION_TEXT_PROPERTY(ActivitiesRemindComputationStatus)
    SESSION_TEXT_PROPERTY(ActivitiesProcessPayroll)
    SESSION_TEXT_PROPERTY(ActivitiesProcessPayrollIndividual)
    SESSION_TEXT_PROPERTY(ActivitiesViewProcessedIndividual)
    SESSION_TEXT_PROPERTY(ActivitiesViewNegativeNetPays)
    SESSION_TEXT_PROPERTY(ActivitiesManualEntryIndividual)
    SESSION_TEXT_PROPERTY(ActivitiesProcessTax)
    SESSION_TEXT_PROPERTY(ActivitiesAccumulateData)
    SESSION_TEXT_PROPERTY(ActivitiesUploadSalaryDeduction)
    SESSION_TEXT_PROPERTY(ActivitiesProcessRetro)
    SESSION_TEXT_PROPERTY(ActivitiesCloseYear)
    SESSION_TEXT_PROPERTY(ActivitiesPayrollDataEntryStatus)

    // Reports (group 4)
public:
    // Two names of the one right "keyJournalSelected".
    QString ReportsEmployeeJournalSelect() const { return m_JournalSelected; }
    void setReportsEmployeeJournalSelect(const QString &value) { m_JournalSelected = value; }
    SESSION_TEXT_PROPERTY(Reports)
    SESSION_TEXT_PROPERTY(ReportsTimeForm)
    SESSION_TEXT_PROPERTY(ReportsCertification)
    SESSION_TEXT_PROPERTY(ReportsLeavesLedger)
    SESSION_TEXT_PROPERTY(ReportsDTRReports)
    SESSION_TEXT_PROPERTY(ReportsPayrollDataReport)
    SESSION_TEXT_PROPERTY(ReportsJournalRegular)
    SESSION_TEXT_PROPERTY(ReportsJournalSummary)
    SESSION_TEXT_PROPERTY(ReportsJournalPersonalDeduction)
    SESSION_TEXT_PROPERTY(ReportsJournalBasicDeduction)
    SESSION_TEXT_PROPERTY(ReportsPayslip)
    SESSION_TEXT_PROPERTY(ReportsReceiveFormReport)
    SESSION_TEXT_PROPERTY(ReportsPayrollSchedule)
    SESSION_TEXT_PROPERTY(ReportsManualDataEntry)
    SESSION_TEXT_PROPERTY(ReportsRetroJournal)
    SESSION_TEXT_PROPERTY(ReportsRetroDetails)
    SESSION_TEXT_PROPERTY(ReportsEmployeeJournal)
    SESSION_TEXT_PROPERTY(ReportsJournalBasicDeductionSummary)
    SESSION_TEXT_PROPERTY(ReportsBreakdown)
    SESSION_TEXT_PROPERTY(ReportsBankRemittance)
    SESSION_TEXT_PROPERTY(ReportsCashReport)
    SESSION_TEXT_PROPERTY(ReportsTaxReports)
    SESSION_TEXT_PROPERTY(ReportsSSSReports)
    SESSION_TEXT_PROPERTY(ReportsPHICReports)
    SESSION_TEXT_PROPERTY(ReportsPagibigReports)
    SESSION_TEXT_PROPERTY(ReportsPERAAReports)
    SESSION_TEXT_PROPERTY(ReportsProjected13thMonth)
    SESSION_TEXT_PROPERTY(ReportsTabularLoanReport)
    SESSION_TEXT_PROPERTY(ReportsMonthlyEarnDeduct)
    SESSION_TEXT_PROPERTY(ReportsAdjustmentReport)
    SESSION_TEXT_PROPERTY(ReportsMonth13Reports)
    SESSION_TEXT_PROPERTY(ReportsEmployeeRecordsMain)
    SESSION_TEXT_PROPERTY(ReportsLeavesFee)
public:
    QString ReportsJournalSelected() const { return m_JournalSelected; }
    void setReportsJournalSelected(const QString &value) { m_JournalSelected = value; }
    SESSION_TEXT_PROPERTY(ReportsBasicPay)
    SESSION_TEXT_PROPERTY(ReportsProjMonth13Reports_2ndHalf)
    SESSION_TEXT_PROPERTY(ReportsProjMonth13Reports_1stHalf)
    SESSION_TEXT_PROPERTY(ViewLongevity)

    // Maintenance (group 5: never loaded, always "")
    SESSION_TEXT_PROPERTY(Maintenance)
    SESSION_TEXT_PROPERTY(MaintenanceUserSettings)
    SESSION_TEXT_PROPERTY(MaintenanceUpdateTimekeepingSettings)

public:
    // Whether gUserCode may process `reportGroup`: an active scope row of that group or of "*"
    // ("rights.canProcess"). Does not look at the report-group filter; the caller does.
    bool blnCanProcess(const QString &reportGroup) const;

private:
    QString m_JournalSelected;
};

// The shared instance of the run, empty until the first Refresh_UserSettings().
extern Shared<clsUserSettings> gUserSettings;
