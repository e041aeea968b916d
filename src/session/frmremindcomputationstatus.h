#pragma once

#include "platform/ui/form.h"

class QTableView;

namespace ui {
class FormHost;
}

// "Inactive Computation Status": the employees whose payroll computation is switched off
// (sp_CheckComputationStatus). A double-click on a row hides the list and opens that employee's
// payroll data entry (frmPayrollDataEntry, ViewMode 0, ModeKey the employee number, FormToCall
// this form's name); when the data entry unloads the list shows again, as it was read on loading.
// Shown modally by the menu command; shown again modeless.
class frmRemindComputationStatus : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmRemindComputationStatus", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit frmRemindComputationStatus(QWidget *parent = nullptr);

    void formLoad() override;

    // The double-click: opens the data entry of the current row's employee.
    void mshList_DblClick();
    QTableView *list() const { return m_mshList; }

private:
    void applyGridLayout();
    void dataEntryClosed();

    QTableView *m_mshList;
};
