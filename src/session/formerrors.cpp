#include "session/formerrors.h"

#include "platform/db/calls.h"
#include "platform/ui/messages.h"

void ShowCallError(const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const db::Refusal *>(&error)) {
        ui::ShowMessage(refusal->text(), ui::vbOKOnly + ui::vbExclamation, refusal->title());
        return;
    }
    ui::ShowMessage(QString::fromStdString(error.what()), ui::vbOKOnly + ui::vbCritical, QString());
}
