#pragma once

#include "platform/ui/form.h"

class QCalendarWidget;
class QPushButton;

namespace ui {

class FormHost;

// The payroll-date picker. Callers set its property `PayrollDate` (normally the current payroll
// date), show it modally, and read `PayrollDate` back: the picked date as "MM/dd/yyyy", or what they
// set when the user closed the window without picking; `Picked` tells which (true after a pick). The calendar opens on today.
class frmDateList : public Form {
    Q_OBJECT

public:
    // Registers the form as "frmDateList", a dialog.
    static void registerWith(FormHost &host);

    explicit frmDateList(QWidget *parent = nullptr);

    void formLoad() override;

private:
    void cmdOK_Click();

    QCalendarWidget *m_mvwFileValue;
    QPushButton *m_cmdOK;
};

} // namespace ui
