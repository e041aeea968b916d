#pragma once

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Db;
}

namespace ui {

// A dialog that asks before it drops what the clerk changed in it. Cancel, Esc, its close box and
// a close from outside (its native window destroyed, windowsinview.h) all come to reject(), which
// asks through mayDrop() and closes only on the clerk's word.
//
// Every asking dialog registers how a sample of it is made, beside its class:
//
//   const bool sampled = ui::registerAskingDialog("CodeEditDialog", [](db::Db &) { ... });
//
// so that one walk over askingDialogs() tests each one, a new one included.
class AskingDialog : public QDialog {
    Q_OBJECT

public:
    using QDialog::QDialog;

    void reject() final;

protected:
    // Asks, when something was changed, whether it may go (or is settled); true when the dialog may
    // close.
    virtual bool mayDrop() = 0;
};

// How a sample of an asking dialog is made on the open session's database (its first row, its
// first user): what the walk over every asking dialog opens.
struct AskingDialogSample {
    const char *className = nullptr;
    std::function<std::unique_ptr<AskingDialog>(db::Db &)> make;
};

// Registers the sample of an asking dialog; returns true, for a registration at file scope.
bool registerAskingDialog(const char *className, std::function<std::unique_ptr<AskingDialog>(db::Db &)> make);
// Every asking dialog registered, in the order of registration.
const std::vector<AskingDialogSample> &askingDialogs();

} // namespace ui
