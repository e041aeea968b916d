#pragma once

#include "timekeeping/entryframe.h"

// " Employee Absences": the absences with and without pay of one employee, priced with the
// time-keeping formulas and kept in the absence buffer. A save replaces the record shown from the
// list, or adds a new one; it runs under the period guard and marks the half entered.
class frmAttendance : public timekeeping::EntryFrame {
    Q_OBJECT

public:
    // Registers the form as "frmAttendance", an MDI child with ViewMode and ModeKey.
    static void registerWith(ui::FormHost &host);

    explicit frmAttendance(QWidget *parent = nullptr);

    void ClearDataEntry() override;
    void AllowanceData(const QString &empNum) override;
    void UpdateComputation() override;
    void DisplayRecord(int row) override;
    void cmdSave_Click() override;
    void cmdRemove_Click() override;
    bool IsEntryFilled();

protected:
    void fieldChanged(int index) override;

private:
    void monthChanged();
};
