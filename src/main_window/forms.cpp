/*
 * Connects the program's form classes to the form host, so that the rest of the program can open a
 * form by its name alone, and positions loaded form windows over the main window. The main
 * window's constructor creates the host, passes it through the registration here, and then
 * registers the commands, whose handlers look forms up by string names such as
 * "frmPayrollDataEntry". The placement works separately: it finds the main window through the
 * form's own host and keeps no state between calls.
 */
#include "main_window/forms.h"

#include "employee_records/frmallowance.h"
#include "employee_records/frmallowancefile.h"
#include "employee_records/frmdeleteallowance.h"
#include "employee_records/frmlongevitysteps.h"
#include "employee_records/frmsalarylist.h"
#include "employee_records/frmservicerecord.h"
#include "employee_records/frmservicerecordfile.h"
#include "adjustments/frmmanualentry.h"
#include "adjustments/frmprevioustaxentry.h"
#include "adjustments/frmviewprocesseddata.h"
#include "data_entry/frmpayrolldataentry.h"
#include "data_entry/frmpayrolldataentrystatus.h"
#include "employees/frmemployeefile.h"
#include "employees/frmemployeelist.h"
#include "employees/frmprovaddress.h"
#include "employees/frmsynchronize.h"
#include "main_window/frmmenupassword.h"
#include "main_window/frmmenupasswordsetting.h"
#include "main_window/frmmenusettings.h"
#include "main_window/frmpassword.h"
#include "payroll_codes/frmbuildpayroll.h"
#include "payroll_codes/frmgovtable.h"
#include "payroll_codes/frmtaxtablenew.h"
#include "payroll_run/frmnegativenetpay.h"
#include "payroll_run/frmnegativenetpayhierarchy.h"
#include "payroll_run/frmprocesspayroll.h"
#include "payroll_run/frmprocesspayrollindividual.h"
#include "payroll_run/frmprojectedtaxsettings.h"
#include "platform/ui/formhost.h"
#include "receivables/frmreceivables.h"
#include "recurring_items/frmearndeducttabularentry.h"
#include "recurring_items/frmotherearndeductentry.h"
#include "remittance_files/frmpbrdateentry.h"
#include "remittance_files/frmpbrdateentrymonthly.h"
#include "receivables/frmreceivableslist.h"
#include "receivables/frmremittanceentry.h"
#include "receivables/frmsalarydeduction.h"
#include "receivables/frmspecialpayroll.h"
#include "receivables/frmspecialproject.h"
#include "receivables/frmspecialprojectmaintenance.h"
#include "receivables/frmuploadsalarydeduction.h"
#include "platform/ui/form.h"
#include "platform/ui/frmdatelist.h"
#include "reports/frmreportoption.h"
#include "session/frmcompanysetup.h"
#include "session/frmselectcompany.h"
#include "session/frmremindcomputationstatus.h"
#include "session/frmsetcurrenthalf.h"
#include "session/frmsetpayrolldate.h"
#include "recurring_items/frmbuildcentral.h"
#include "recurring_items/frmledger.h"
#include "recurring_items/frmpayrolldata.h"
#include "standing_items/frmstandingitems.h"
#include "timekeeping/frmattendance.h"
#include "timekeeping/frmtimeentry.h"
#include "timekeeping/frmimportabsences.h"
#include "timekeeping_sheets/frmattendancetabular.h"
#include "timekeeping_sheets/frmotherdepartmentworkloadentry.h"
#include "timekeeping_sheets/frmovertimetabular.h"
#include "timekeeping_sheets/frmundertimetabular.h"

#include <QMdiArea>

// A new form needs its header above and a call here. The commands name forms in string literals,
// so the compiler does not notice when a name and a registration drift apart. Some classes, such
// as frmSSSTable, have no include of their own name, so an include without a matching call is not
// necessarily a leftover.
void registerForms(ui::FormHost &host)
{
    ui::frmDateList::registerWith(host);
    frmSelectCompany::registerWith(host);
    FrmMenuPassword::registerWith(host);
    frmMenuPasswordSetting::registerWith(host);
    frmPassword::registerWith(host);
    frmMenuSettings::registerWith(host);
    frmCompanySetup::registerWith(host);
    frmSetPayrollDate::registerWith(host);
    frmSetCurrentHalf::registerWith(host);
    frmPBRDateEntry::registerWith(host);
    frmPBRDateEntry_Monthly::registerWith(host);
    frmRemindComputationStatus::registerWith(host);
    frmEmployeeList::registerWith(host);
    frmEmployeeFile::registerWith(host);
    frmProvAddress::registerWith(host);
    frmSynchronize::registerWith(host);
    frmBuildPayroll::registerWith(host);
    frmSSSTable::registerWith(host);
    frmMedicareTable::registerWith(host);
    frmTaxTableAnnual::registerWith(host);
    frmSalaryTable::registerWith(host);
    frmTaxTableNew::registerWith(host);
    frmReportOption::registerWith(host);
    frmServiceRecord::registerWith(host);
    frmServiceRecordFile::registerWith(host);
    frmAllowance::registerWith(host);
    frmAllowanceFile::registerWith(host);
    frmDeleteAllowance::registerWith(host);
    frmLongevitySteps::registerWith(host);
    frmSalaryList::registerWith(host);
    frmPayrollDataEntry::registerWith(host);
    frmPayrollDataEntryStatus::registerWith(host);
    frmStandingItems::registerWith(host);
    frmEarnDeductTabularEntry::registerWith(host);
    frmOtherEarnDeductEntry::registerWith(host);
    frmPayrollData::registerWith(host);
    frmLedger::registerWith(host);
    frmBuildCentral::registerWith(host);
    // One registration serves two commands: the payroll run sets the host's "Mode" property for
    // this name to 0 and the retro run sets it to 3, each before the dialog is shown.
    frmProcessPayroll::registerWith(host);
    frmProjectedTaxSettings::registerWith(host);
    frmProcessPayrollIndividual::registerWith(host);
    frmNegativeNetPay::registerWith(host);
    frmViewProcessedData::registerWith(host);
    frmPreviousTaxEntry::registerWith(host);
    frmManualEntry::registerWith(host);
    frmNegativeNetPayHierarchy::registerWith(host);
    frmImportAbsences::registerWith(host);
    frmAttendance::registerWith(host);
    frmAttendanceTabular::registerWith(host);
    frmOvertimeTabular::registerWith(host);
    frmNightDiffTabular::registerWith(host);
    frmUndertimeTabular::registerWith(host);
    frmWorkingDaysTabular::registerWith(host);
    frmOtherDepartmentWorkloadEntry::registerWith(host);
    frmOvertime::registerWith(host);
    frmNightDiff::registerWith(host);
    frmReceivables::registerWith(host);
    frmReceivablesList::registerWith(host);
    frmSpecialPayroll::registerWith(host);
    frmSpecialProject::registerWith(host);
    frmSpecialProjectMaintenance::registerWith(host);
    frmSalaryDeduction::registerWith(host);
    frmUploadSalaryDeduction::registerWith(host);
    frmRemittanceEntry::registerWith(host);
}

// The divisor must not be 0, as it divides an integer height.
void placeOverMainWindow(ui::Form &form, int topDivisor)
{
    QWidget *window = form.frame();
    // The host is tested before its MDI area is asked for, and a form can be without a frame; in
    // each case the window stays where it is.
    if (!form.host() || !form.host()->mdiArea() || !window)
        return;
    // This is the top-level window around the MDI area, so the menu, tool and status bars count in
    // the size used for centring.
    const QWidget *main = form.host()->mdiArea()->window();
    // Must come before the sizes are read below, or the window would be centred by its old size.
    window->adjustSize();
    // Screen coordinates of the main window's inner top left corner, which keep the form with it
    // on a second monitor too.
    const QPoint origin = main->mapToGlobal(QPoint(0, 0));
    // With the main window at (100, 50) and 1100 by 720, a 400 by 300 form goes to (450, 260), or
    // with a divisor of 3 to (450, 190). A form wider than the main window gets a negative offset
    // and sticks out on both sides.
    window->move(origin.x() + (main->width() - window->width()) / 2,
                 origin.y() + (main->height() - window->height()) / topDivisor);
}
