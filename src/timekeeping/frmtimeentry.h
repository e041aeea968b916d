#pragma once

#include "timekeeping/entryframe.h"

class QLabel;

namespace timekeeping {

// The entry side shared by the overtime and night-differential forms: one worked day per record in
// the overtime or night-differential buffer, priced with the time-keeping formulas from the
// employee's monthly rate, salary scheme and the code's multiplier.
class TimeEntryForm : public EntryFrame {
    Q_OBJECT

public:
    enum class Kind { Overtime, NightDiff };

    // Boxes of this entry by index (From and To are time boxes of their own).
    static constexpr int WPHours = 24, WPMinutes = 25, WOPHours = 27, WOPMinutes = 28, DayCode = 30, OTType = 31,
                         From = 40, To = 42;

    void ClearDataEntry() override;
    void AllowanceData(const QString &empNum) override;
    void UpdateComputation() override;
    void DisplayRecord(int row) override;
    void cmdSave_Click() override;
    void cmdRemove_Click() override;
    bool IsEntryFilled();

protected:
    TimeEntryForm(Kind kind, QWidget *parent);

    void fieldChanged(int index) override;
    void oneKey(int index, const QString &typed) override;
    void anotherEmployee() override;

private:
    void timesChanged();
    // The pay code the save sends; "" with a message shown when there is none.
    QString payCodeToSave();

    Kind m_kind;
};

} // namespace timekeeping

// " Overtime Entry".
class frmOvertime : public timekeeping::TimeEntryForm {
    Q_OBJECT

public:
    // Registers the form as "frmOvertime", an MDI child with ViewMode and ModeKey.
    static void registerWith(ui::FormHost &host);
    explicit frmOvertime(QWidget *parent = nullptr);
};

// " Night Differential Entry".
class frmNightDiff : public timekeeping::TimeEntryForm {
    Q_OBJECT

public:
    // Registers the form as "frmNightDiff", an MDI child with ViewMode and ModeKey.
    static void registerWith(ui::FormHost &host);
    explicit frmNightDiff(QWidget *parent = nullptr);

    // The night-differential day codes: "008" R, "006" O, "026" H; anything else "".
    static QString PayCode2DayCode(const QString &payCode);
};
