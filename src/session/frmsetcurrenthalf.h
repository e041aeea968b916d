#pragma once

#include "platform/ui/form.h"

class QPushButton;
class QRadioButton;

namespace ui {
class FormHost;
}

// "Set Payroll Month Half": makes the first or the second half of the month the active payroll
// period. The second half only once the first is accumulated. The profile save and
// sp_UpdateComputeStatus commit together; a failure changes nothing. Shown modally.
class frmSetCurrentHalf : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmSetCurrentHalf", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit frmSetCurrentHalf(QWidget *parent = nullptr);

    void formLoad() override;

    // "Accept".
    void cmdAccept_Click();

private:
    QRadioButton *m_optFirstHalf;
    QRadioButton *m_optSecondHalf;
    QPushButton *m_cmdAccept;
};
