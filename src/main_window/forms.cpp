#include "main_window/forms.h"

#include "platform/ui/formhost.h"
#include "platform/ui/frmdatelist.h"
#include "session/frmselectcompany.h"

void registerForms(ui::FormHost &host)
{
    ui::frmDateList::registerWith(host);
    frmSelectCompany::registerWith(host);
}
