#include "main_window/forms.h"

#include "main_window/placeholderforms.h"
#include "main_window/frmmenupassword.h"
#include "main_window/frmmenupasswordsetting.h"
#include "main_window/frmmenusettings.h"
#include "main_window/frmpassword.h"
#include "platform/ui/formhost.h"
#include "platform/ui/frmdatelist.h"
#include "session/frmcompanysetup.h"
#include "session/frmselectcompany.h"
#include "session/frmremindcomputationstatus.h"
#include "session/frmsetcurrenthalf.h"
#include "session/frmsetpayrolldate.h"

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
    frmRemindComputationStatus::registerWith(host);
    // Last: the forms not built yet stand in as placeholders under their names.
    registerPlaceholderForms(host);
}
