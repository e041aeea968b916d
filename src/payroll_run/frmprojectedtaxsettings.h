#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class DateBox;
class FormHost;
} // namespace ui

// "Projected Tax": the settings of the projection (remaining months and periods, the payroll date,
// the payroll group, the current half). Proceed checks and saves them, then opens the run dialog
// in its projected-tax mode over the form, which stays beneath.
class frmProjectedTaxSettings : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmProjectedTaxSettings", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit frmProjectedTaxSettings(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void cmdReportGroup_Click();
    void cmdProceed_Click();
    void cmdExit_Click();

    bool dirty() const { return m_dirty; }

private:
    QLineEdit *m_txtRegular;
    QLineEdit *m_txtJobOrder;
    ui::DateBox *m_dtpPayrolldate;
    QLineEdit *m_txtReportGroup;
    QPushButton *m_cmdReportGroup;
    QRadioButton *m_optFirst;
    QRadioButton *m_optSecond;
    QPushButton *m_cmdProceed;
    QPushButton *m_cmdExit;
    bool m_dirty = false;
    // The company's settings as the window read them, as its save claims them.
    db::SetVersion m_set{QStringLiteral("tbpProjectedTaxSettings")};
    bool m_loading = false;
};
