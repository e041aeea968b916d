/*
 * Fills the option texts and the time-keeping period of clsPayrollSetup from the database.
 * keyedOptions() ties a row key to the member it fills; PayrollSetup() walks that table once to
 * empty the members and again for each row to fill them. Load_CurrentTimekeepingSettings() sets
 * four members that are not in the table, so the two loads can run in either order without
 * disturbing each other's values. Both query first and assign afterwards, so a call that throws
 * changes nothing.
 */
#include "session/clspayrollsetup.h"

#include "platform/db/calls.h"

// clsUserSettings::Refresh_UserSettings() reads FilterReportByUserSettings through this object, so
// the options have to be loaded before the rights; a later PayrollSetup() does not by itself bring
// the report-group flags up to date.
Shared<clsPayrollSetup> gPayrollSetup;

// The entries hold pointers to members, not to an object, so one table serves whichever instance
// is being loaded. A property without an entry here is neither emptied nor filled by
// PayrollSetup(). The key is not always the property's name: WITHCBARETRO fills
// ViewCBARetroReports and VIEWMACNUM fills ViewMachineNumber.
const QList<clsPayrollSetup::KeyedOption> &clsPayrollSetup::keyedOptions()
{
    // Keys have to be written in upper case: PayrollSetup() upper-cases the row's key and then
    // compares exactly, so an entry spelled "ClientType" would match no row.
    static const QList<KeyedOption> options{
        {QStringLiteral("AUTONUMBER"), &clsPayrollSetup::m_AutoNumber},
        {QStringLiteral("PROCESSONCE"), &clsPayrollSetup::m_ProcessOnce},
        {QStringLiteral("VIEWMACNUM"), &clsPayrollSetup::m_ViewMachineNumber},
        {QStringLiteral("POSTONCE"), &clsPayrollSetup::m_PostOnce},
        {QStringLiteral("VIEWUNIONDUES"), &clsPayrollSetup::m_ViewUnionDues},
        {QStringLiteral("VIEWDTRREPORTS"), &clsPayrollSetup::m_viewDTRReports},
        {QStringLiteral("PAYROLLADDEMP"), &clsPayrollSetup::m_PayrollAddEmp},
        {QStringLiteral("VIEWRECEIVEFORMREPORT"), &clsPayrollSetup::m_ViewReceiveFormReport},
        {QStringLiteral("ATMFORMAT"), &clsPayrollSetup::m_ATMFormat},
        {QStringLiteral("VIEWPERAAREPORT"), &clsPayrollSetup::m_ViewPeraaReport},
        {QStringLiteral("VIEWLECRATE"), &clsPayrollSetup::m_ViewLecRate},
        {QStringLiteral("VIEWLABRATE"), &clsPayrollSetup::m_ViewLabRate},
        {QStringLiteral("VIEWUPLOADSALARYDEDUCTION"), &clsPayrollSetup::m_ViewUploadSalaryDeduction},
        {QStringLiteral("VIEWPOSTSALARYDEDUCTION"), &clsPayrollSetup::m_ViewPostSalaryDeduction},
        {QStringLiteral("VIEWHIERARCHY"), &clsPayrollSetup::m_ViewHierarchy},
        {QStringLiteral("VIEWOTHERWORKLOAD"), &clsPayrollSetup::m_ViewOtherWorkload},
        {QStringLiteral("VIEWPROCESSPAYROLLINDIVIDUAL"), &clsPayrollSetup::m_ViewProcessPayrollIndividual},
        {QStringLiteral("VIEWUPDATETIMEKEEPINGSETTINGS"), &clsPayrollSetup::m_ViewUpdateTimekeepingSettings},
        {QStringLiteral("VIEWSPECIALPROJECT"), &clsPayrollSetup::m_ViewSpecialProject},
        {QStringLiteral("VIEWSPECIALPAYROLL"), &clsPayrollSetup::m_ViewSpecialPayroll},
        {QStringLiteral("VIEWEXCESS"), &clsPayrollSetup::m_ViewExcess},
        {QStringLiteral("VIEWUCPBBANKREPORT"), &clsPayrollSetup::m_ViewUCPBBankReport},
        {QStringLiteral("ISMULTIPLECOMPANY"), &clsPayrollSetup::m_IsMultipleCompany},
        {QStringLiteral("VIEWOTHERDEPARTMENTWORKLOADENTRY"), &clsPayrollSetup::m_ViewOtherDepartmentWorkloadEntry},
        {QStringLiteral("VIEWALLEXCEPTMEDICALSTAFFSUPPORTOPTION"),
         &clsPayrollSetup::m_ViewAllExceptMedicalStaffSupportOption},
        {QStringLiteral("FILTERREPORTBYUSERSETTINGS"), &clsPayrollSetup::m_FilterReportByUserSettings},
        {QStringLiteral("VIEWALLEXCEPTRELIEVERANDWORKINGSTUDENT"),
         &clsPayrollSetup::m_ViewAllExceptRelieverAndWorkingStudent},
        {QStringLiteral("VIEWSALARYREMITTANCEMODE"), &clsPayrollSetup::m_ViewSalaryRemittanceMode},
        {QStringLiteral("VIEWTIMEFORMREPORT"), &clsPayrollSetup::m_ViewTimeFormReport},
        {QStringLiteral("WITHISCASHINTBPDATAMONTH"), &clsPayrollSetup::m_WithIsCashIntbpDataMonth},
        {QStringLiteral("VIEWOTHERSTABINPAYROLLDATAENTRY"), &clsPayrollSetup::m_ViewOthersTabInPayrollDataEntry},
        {QStringLiteral("WITHALPHABETICALJOURNAL"), &clsPayrollSetup::m_WithAlphabeticalJournal},
        {QStringLiteral("VIEWLEAVESFEE"), &clsPayrollSetup::m_ViewLeavesFee},
        {QStringLiteral("WITHCASHENTRYANDORNUMINMANUALENTRY"), &clsPayrollSetup::m_WithCashEntryAndORNumInManualEntry},
        {QStringLiteral("WITHREMARKSINLOANDELAY"), &clsPayrollSetup::m_WithRemarksInLoanDelay},
        {QStringLiteral("WITHREMARKSINPAYROLLDATAENTRY"), &clsPayrollSetup::m_WithRemarksInPayrollDataEntry},
        {QStringLiteral("VIEWQKT00014"), &clsPayrollSetup::m_ViewQKT00014},
        {QStringLiteral("DATAENTRYPERREPORTGROUPANDPAYSLIPFILE"),
         &clsPayrollSetup::m_DataEntryPerReportGroupAndPayslipFile},
        {QStringLiteral("VIEWHOLDSALARY"), &clsPayrollSetup::m_ViewHoldSalary},
        {QStringLiteral("VIEWRETROREPORTS"), &clsPayrollSetup::m_ViewRetroReports},
        {QStringLiteral("VIEWTABULARLOANREPORT"), &clsPayrollSetup::m_ViewTabularLoanReport},
        {QStringLiteral("WITHDEPARTMENTALREPORTFORBASICDEDUCTION"),
         &clsPayrollSetup::m_WithDepartmentalReportForBasicDeduction},
        {QStringLiteral("WITHPHICMONTHLYREPORTNEW"), &clsPayrollSetup::m_WithPHICMonthlyReportNew},
        {QStringLiteral("VIEWUPLOADPASSSLIPTOPAYROLL"), &clsPayrollSetup::m_ViewUploadPassSliptoPayroll},
        {QStringLiteral("WITHOTHERRATESINPAYROLLDATAENTRY"), &clsPayrollSetup::m_WithOtherRatesInPayrollDataEntry},
        {QStringLiteral("VIEWPAYROLLJOURNALSELECTEDTITLE"), &clsPayrollSetup::m_VIEWPAYROLLJOURNALSELECTEDTITLE},
        {QStringLiteral("BIRALPHALISTFORMAT"), &clsPayrollSetup::m_BIRAlphalistFormat},
        {QStringLiteral("VIEWALLOWANCEONPAYROLL"), &clsPayrollSetup::m_ViewAllowanceOnPayroll},
        {QStringLiteral("ENABLEMENUPASSWORD"), &clsPayrollSetup::m_EnableMenuPassword},
        {QStringLiteral("INCLUDEPROJECTED13MONTHS"), &clsPayrollSetup::m_IncludeProjected13months},
        {QStringLiteral("VIEWLONGEVITY"), &clsPayrollSetup::m_VwLongevity},
        {QStringLiteral("VIEWPROJECTED13THMONTH"), &clsPayrollSetup::m_VwProjected13},
        {QStringLiteral("WITHCBARETRO"), &clsPayrollSetup::m_ViewCBARetroReports},
        {QStringLiteral("ENABLECOMMUNICATIONFEATURE"), &clsPayrollSetup::m_EnableCommunicationFeature},
        {QStringLiteral("CLIENTTYPE"), &clsPayrollSetup::m_ClientType},
    };
    return options;
}

bool clsPayrollSetup::PayrollSetup()
{
    // The query stands before the clearing loop on purpose of order: below it, a failure would
    // leave blank options instead of the last loaded ones.
    const db::Rowset rows = db::calls().call(QStringLiteral("options.loadAll"));

    // The whole set is re-read: an option without a row is "", never the value of an earlier load.
    for (const KeyedOption &option : keyedOptions())
        this->*option.member = QString();
    // Rows are applied in the order the database returns them and a match overwrites the member,
    // which is what lets a later duplicate win.
    for (int row = 0; row < rows.size(); ++row) {
        // A row key of " clientType " becomes "CLIENTTYPE" here and so fills m_ClientType.
        const QString key = rows.text(row, QStringLiteral("Property")).trimmed().toUpper();
        for (const KeyedOption &option : keyedOptions()) {
            if (option.key == key)
                this->*option.member = rows.text(row, QStringLiteral("Value")).trimmed();
        }
    }
    // An empty result also ends here, with the keyed options all ""; a failure shows as an
    // exception, not as false.
    return true;
}

void clsPayrollSetup::Load_CurrentTimekeepingSettings()
{
    const db::Rowset rows = db::calls().call(QStringLiteral("proc_TIMEKEEPING_Get_Settings"));
    // The reads below take row 0, so an empty result has to leave here. Emptying all four keeps
    // the dates of an earlier period from passing for the current one.
    if (rows.isEmpty()) {
        m_PayrollDate.clear();
        m_StartDate.clear();
        m_EndDate.clear();
        m_IsUploadedToPayroll.clear();
        return;
    }
    // Further rows are ignored, and the texts are stored as delivered, without the trimming that
    // PayrollSetup() gives the option values.
    m_PayrollDate = rows.text(0, QStringLiteral("PayrollDate"));
    m_StartDate = rows.text(0, QStringLiteral("PeriodStart"));
    m_EndDate = rows.text(0, QStringLiteral("PeriodEnd"));
    m_IsUploadedToPayroll = rows.text(0, QStringLiteral("IsUploaded"));
}
