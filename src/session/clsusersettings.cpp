/*
 * Loads the rights of the user in gUserCode and answers whether that user may process a report
 * group. Refresh_UserSettings() first collects the rows of groups 1 to 4 and, when the site option
 * asks for it, the user's report-group rows; then it sets the members through the rights() table,
 * and after them gHasReportGroupO and gHasReportGroup3. Both gUserCode and the options in
 * gPayrollSetup have to be in place before it runs. blnCanProcess() uses none of the loaded rights
 * and asks the database at each call.
 */
#include "session/clsusersettings.h"

#include "core/flags.h"
#include "platform/db/calls.h"
#include "session/clspayrollsetup.h"
#include "session/sessionstate.h"

// The rights held here are those of the last refresh: a change of gUserCode alone leaves the
// earlier user's texts in place until Refresh_UserSettings() runs again.
Shared<clsUserSettings> gUserSettings;

// An entry names the group whose result carries the right, the code of its row and the member that
// takes the row's Status. The group is matched along with the code, so an entry filed under
// another group than its row's is not filled. Member names do not always follow the codes:
// keyNegativeHierarchy fills m_SetupHierarchy.
const QList<clsUserSettings::Right> &clsUserSettings::rights()
{
    // Codes are compared exactly as written, without trimming or a change of case, so the capital
    // K of KeyMenuPassSettings is part of that code.
    static const QList<Right> table{
        {1, QStringLiteral("keyFile"), &clsUserSettings::m_File},
        {1, QStringLiteral("keyEmployeesIndividual"), &clsUserSettings::m_FileEmployeesIndividual},
        {1, QStringLiteral("keyPayrollBuildFile"), &clsUserSettings::m_FilePayrollBuildFile},
        {1, QStringLiteral("keyEmployeesData"), &clsUserSettings::m_FileEmployeesData},
        {1, QStringLiteral("keyEmployeeSalaryDeduction"), &clsUserSettings::m_FileEmployeeSalaryDeduction},
        {1, QStringLiteral("keyEmployeesAllowanceIndividual"), &clsUserSettings::m_FileEmployeesAllowanceIndividual},
        {1, QStringLiteral("keyPayrollData"), &clsUserSettings::m_FilePayrollData},
        {1, QStringLiteral("keyRemittanceEntry"), &clsUserSettings::m_FileRemittanceEntry},
        {2, QStringLiteral("keySetup"), &clsUserSettings::m_Setup},
        {2, QStringLiteral("keyCompanyProfile"), &clsUserSettings::m_SetupCompanyProfile},
        {2, QStringLiteral("keyEmployeeSelection"), &clsUserSettings::m_SetupEmployeeSelection},
        {2, QStringLiteral("keyEmployeeMerge"), &clsUserSettings::m_SetupEmployeeMerge},
        {2, QStringLiteral("keyBuildFile"), &clsUserSettings::m_SetupBuildFile},
        {2, QStringLiteral("keySetupTables"), &clsUserSettings::m_SetupSetupTables},
        {2, QStringLiteral("keyNegativeHierarchy"), &clsUserSettings::m_SetupHierarchy},
        {2, QStringLiteral("keySwitchCompany"), &clsUserSettings::m_SetupSwitchCompany},
        {2, QStringLiteral("KeyMenuPassSettings"), &clsUserSettings::m_MenuPassSettings},
        {2, QStringLiteral("keySecurityPasswordTagging"), &clsUserSettings::m_SecurityPasswordTagging},
        {3, QStringLiteral("keyActivities"), &clsUserSettings::m_Activities},
        {3, QStringLiteral("keySetPayrollDate"), &clsUserSettings::m_ActivitiesSetPayrollDate},
        {3, QStringLiteral("keySetCurrentHalf"), &clsUserSettings::m_ActivitiesSetCurrentHalf},
        {3, QStringLiteral("keyDataEntryIndividual"), &clsUserSettings::m_ActivitiesDataEntryIndividual},
        {3, QStringLiteral("keyRemindComputationStatus"), &clsUserSettings::m_ActivitiesRemindComputationStatus},
        {3, QStringLiteral("keyProcessPayroll"), &clsUserSettings::m_ActivitiesProcessPayroll},
        {3, QStringLiteral("keyProcessPayrollIndividual"), &clsUserSettings::m_ActivitiesProcessPayrollIndividual},
        {3, QStringLiteral("keyViewProcessedIndividual"), &clsUserSettings::m_ActivitiesViewProcessedIndividual},
        {3, QStringLiteral("keyViewNegativeNetPays"), &clsUserSettings::m_ActivitiesViewNegativeNetPays},
        {3, QStringLiteral("keyManualEntryIndividual"), &clsUserSettings::m_ActivitiesManualEntryIndividual},
        {3, QStringLiteral("keyProcessTax"), &clsUserSettings::m_ActivitiesProcessTax},
        {3, QStringLiteral("keyAccumulateData"), &clsUserSettings::m_ActivitiesAccumulateData},
        {3, QStringLiteral("keyUploadSalaryDeduction"), &clsUserSettings::m_ActivitiesUploadSalaryDeduction},
        {3, QStringLiteral("keyProcessRetro"), &clsUserSettings::m_ActivitiesProcessRetro},
        {3, QStringLiteral("keyCloseYear"), &clsUserSettings::m_ActivitiesCloseYear},
        {3, QStringLiteral("keyPayrollDataEntryStatus"), &clsUserSettings::m_ActivitiesPayrollDataEntryStatus},
        {4, QStringLiteral("keyJournalSelected"), &clsUserSettings::m_JournalSelected},
        {4, QStringLiteral("keyReport"), &clsUserSettings::m_Reports},
        {4, QStringLiteral("keyTimeForm"), &clsUserSettings::m_ReportsTimeForm},
        {4, QStringLiteral("keyCertification"), &clsUserSettings::m_ReportsCertification},
        {4, QStringLiteral("keyLeavesLedger"), &clsUserSettings::m_ReportsLeavesLedger},
        {4, QStringLiteral("keyDTRReports"), &clsUserSettings::m_ReportsDTRReports},
        {4, QStringLiteral("keyPayrollDataReport"), &clsUserSettings::m_ReportsPayrollDataReport},
        {4, QStringLiteral("keyJournalRegular"), &clsUserSettings::m_ReportsJournalRegular},
        {4, QStringLiteral("keyJournalSummary"), &clsUserSettings::m_ReportsJournalSummary},
        {4, QStringLiteral("keyJournalPersonalDeduction"), &clsUserSettings::m_ReportsJournalPersonalDeduction},
        {4, QStringLiteral("keyJournalBasicDeduction"), &clsUserSettings::m_ReportsJournalBasicDeduction},
        {4, QStringLiteral("keyPayslip"), &clsUserSettings::m_ReportsPayslip},
        {4, QStringLiteral("keyReceiveFormReport"), &clsUserSettings::m_ReportsReceiveFormReport},
        {4, QStringLiteral("keyPayrollSchedule"), &clsUserSettings::m_ReportsPayrollSchedule},
        {4, QStringLiteral("keyManualEntryReport"), &clsUserSettings::m_ReportsManualDataEntry},
        {4, QStringLiteral("keyRetroJournal"), &clsUserSettings::m_ReportsRetroJournal},
        {4, QStringLiteral("keyRetroDetails"), &clsUserSettings::m_ReportsRetroDetails},
        {4, QStringLiteral("keyEmployeeJournal"), &clsUserSettings::m_ReportsEmployeeJournal},
        {4, QStringLiteral("keyJournalBasicDeductionSummary"), &clsUserSettings::m_ReportsJournalBasicDeductionSummary},
        {4, QStringLiteral("keyBreakdown"), &clsUserSettings::m_ReportsBreakdown},
        {4, QStringLiteral("keyBankRemittance"), &clsUserSettings::m_ReportsBankRemittance},
        {4, QStringLiteral("keyCashReport"), &clsUserSettings::m_ReportsCashReport},
        {4, QStringLiteral("keyTaxReports"), &clsUserSettings::m_ReportsTaxReports},
        {4, QStringLiteral("keySSSReports"), &clsUserSettings::m_ReportsSSSReports},
        {4, QStringLiteral("keyPHICReports"), &clsUserSettings::m_ReportsPHICReports},
        {4, QStringLiteral("keyPagibigReports"), &clsUserSettings::m_ReportsPagibigReports},
        {4, QStringLiteral("keyPERAAReports"), &clsUserSettings::m_ReportsPERAAReports},
        {4, QStringLiteral("keyProjected13thMonth"), &clsUserSettings::m_ReportsProjected13thMonth},
        {4, QStringLiteral("keyTabularLoanReport"), &clsUserSettings::m_ReportsTabularLoanReport},
        {4, QStringLiteral("keyMonthlyEarnDeduct"), &clsUserSettings::m_ReportsMonthlyEarnDeduct},
        {4, QStringLiteral("keyAdjustmentReport"), &clsUserSettings::m_ReportsAdjustmentReport},
        {4, QStringLiteral("keyMonth13Reports"), &clsUserSettings::m_ReportsMonth13Reports},
        {4, QStringLiteral("keyEmployeeRecordsMain"), &clsUserSettings::m_ReportsEmployeeRecordsMain},
        {4, QStringLiteral("keyReportsLeavesFee"), &clsUserSettings::m_ReportsLeavesFee},
        {4, QStringLiteral("keyReportsBasicPay"), &clsUserSettings::m_ReportsBasicPay},
        {4, QStringLiteral("keyProjMonth13Reports_2ndHalf"), &clsUserSettings::m_ReportsProjMonth13Reports_2ndHalf},
        {4, QStringLiteral("keyProjMonth13Reports_1stHalf"), &clsUserSettings::m_ReportsProjMonth13Reports_1stHalf},
        {4, QStringLiteral("keyViewLongevity"), &clsUserSettings::m_ViewLongevity},
        {5, QStringLiteral("keyMaintenance"), &clsUserSettings::m_Maintenance},
        {5, QStringLiteral("keyMaintenanceUserSettings"), &clsUserSettings::m_MaintenanceUserSettings},
        {5, QStringLiteral("keyUpdateTimekeepingSettings"), &clsUserSettings::m_MaintenanceUpdateTimekeepingSettings},
    };
    return table;
}

// The three entries of group 5 are neither emptied nor filled here and keep whatever text they
// have; raising loadedGroups to 5 would start doing both.
void clsUserSettings::Refresh_UserSettings()
{
    // Everything is read before anything is set, so a failing read leaves the last refresh whole.
    constexpr int loadedGroups = 4; // group 5 (Maintenance) is never loaded
    QList<db::Rowset> groups;
    // The groups are appended in ascending order, so group n lies at index n - 1, which the loop
    // below relies on: group 3 is read from groups.at(2).
    for (int group = 1; group <= loadedGroups; ++group)
        groups << db::calls().call(QStringLiteral("sp_Payroll_GetUserSettings"), {gUserCode, QString::number(group)});
    const bool filtered = core::flagIsOne(gPayrollSetup->FilterReportByUserSettings());
    // With the option off no query is sent and scope has no rows, so both report-group flags end
    // false. False can therefore mean that the filter is off or that the user has no such group;
    // the flags alone do not tell which.
    db::Rowset scope;
    if (filtered)
        scope = db::calls().call(QStringLiteral("rights.userRows"), {gUserCode});

    for (int group = 1; group <= loadedGroups; ++group) {
        const db::Rowset &rows = groups.at(group - 1);
        // Emptying comes first because the rows below touch only the rights they mention; without
        // it, a right whose row is gone would keep its former Status.
        for (const Right &right : rights()) {
            if (right.group == group)
                this->*right.member = QString();
        }
        // Status is stored as it comes, a code without an entry is passed over, and of two rows
        // with the same code the later one stays.
        for (int row = 0; row < rows.size(); ++row) {
            const QString code = rows.text(row, QStringLiteral("Code"));
            for (const Right &right : rights()) {
                // For example, keyBuildFile with Status "1" in the result of group 2 sets
                // m_SetupBuildFile to "1"; the same code in the result of group 1 would change
                // nothing.
                if (right.group == group && right.code == code)
                    this->*right.member = rows.text(row, QStringLiteral("Status"));
            }
        }
    }

    // The loop can only raise these flags, so they are lowered first; otherwise a group held by an
    // earlier user would carry over to the next.
    gHasReportGroupO = false;
    gHasReportGroup3 = false;
    for (int row = 0; row < scope.size(); ++row) {
        // A row counts only when its Status reads as one: with rows O/"1" and 3/"0",
        // gHasReportGroupO becomes true and gHasReportGroup3 stays false.
        if (!core::flagIsOne(scope.text(row, QStringLiteral("Status"))))
            continue;
        const QString group = scope.text(row, QStringLiteral("ReportGroupCode"));
        if (group == QLatin1String("O"))
            gHasReportGroupO = true;
        else if (group == QLatin1String("3"))
            gHasReportGroup3 = true;
    }
}

// The answer is whether the query returns a row at all; the row's contents are not looked at.
// Nothing is cached, so a change in the database counts from the next call, while the loaded
// rights wait for a refresh. A database failure is thrown on to the caller, not turned into false.
bool clsUserSettings::blnCanProcess(const QString &reportGroup) const
{
    return !db::calls().call(QStringLiteral("rights.canProcess"), {gUserCode, reportGroup}).isEmpty();
}
