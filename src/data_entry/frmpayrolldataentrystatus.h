#pragma once

#include "data_entry/dataentrystatus.h"
#include "platform/ui/form.h"

#include <array>

class QCheckBox;
class QPushButton;
class QTableWidget;

namespace ui {
class FormHost;
}

// " Payroll Data Entry Status": every payslip file of the current period with its lock state; the
// tagged files are locked, unlocked, confirmed or unconfirmed in one action. An action writes in
// one transaction and only rows still in the state the window saw: a row changed meanwhile by
// another workstation refuses the whole action.
class frmPayrollDataEntryStatus : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmPayrollDataEntryStatus(QWidget *parent = nullptr);

    void formLoad() override;

    void LoadDataEntryStatus();
    void mshList_Click(int row);
    void chkFileValue_Click(int index);
    void cmdLocked_Click();
    void cmdConfirm_Click();

    QTableWidget *grid() const { return m_grid; }
    QPushButton *lockButton() const { return m_cmdLocked; }
    QPushButton *confirmButton() const { return m_cmdConfirm; }
    QCheckBox *selectAll(int index) const { return m_chk[index]; }
    bool tagged(int row) const;

private:
    void setTag(int row, bool tagged);
    void applyButtons();
    void run(dataentry::StatusAction action);

    QTableWidget *m_grid;
    std::array<QCheckBox *, 3> m_chk{};
    QPushButton *m_cmdLocked;
    QPushButton *m_cmdConfirm;
    dataentry::StatusButtons m_buttons;
    QString m_loadedDate; // the payroll date the list was loaded for
    bool m_ready = false;
};
