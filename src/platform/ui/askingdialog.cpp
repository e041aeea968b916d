/*
 * Keeps the list of dialog samples and lets a dialog close only when mayDrop agrees.
 */
#include "platform/ui/askingdialog.h"

namespace ui {

namespace {

std::vector<AskingDialogSample> &askingDialogSamples()
{
    // Built on first use, so registrations made during static initialisation in other files find
    // it ready.
    static std::vector<AskingDialogSample> registered;
    return registered;
}

} // namespace

void AskingDialog::reject()
{
    if (mayDrop())
        QDialog::reject();
}

bool registerAskingDialog(const char *className, std::function<std::unique_ptr<AskingDialog>(db::Db &)> make)
{
    askingDialogSamples().push_back({className, std::move(make)});
    return true;
}

const std::vector<AskingDialogSample> &askingDialogs()
{
    return askingDialogSamples();
}

} // namespace ui
