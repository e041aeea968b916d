#pragma once

#include "platform/ui/form.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class DateBox;
class FormHost;
}

// The allowance grant dialog: the amount (or salary percentage), the active state and the date
// granted of one allowance, applied to the employee or to all active employees with one
// sp_SaveEmployeeAllowance call. Opens on the grant's own calculation; with the caller's row
// (AllowanceId) an edit for the employee changes that grant, its date included. A save for all
// employees asks first, naming how many.
class frmAllowanceFile : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmAllowanceFile", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit frmAllowanceFile(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void cmdOK_Click();
    // Before a save for all employees: asks, naming how many the save writes.
    bool confirmAllEmployees();

    // The three flag characters the OK sends: scope, calculation, active.
    QString flags() const;

    QLineEdit *title() const { return m_title; }
    QComboBox *calculation() const { return m_calculation; }
    QLineEdit *amount() const { return m_amount; }
    QLabel *percentageLabel() const { return m_lblPercentage; }
    QCheckBox *activeBox() const { return m_active; }
    QRadioButton *scope(int index) const { return index == 0 ? m_thisEmployee : m_allEmployees; }
    QRadioButton *dateOption(int index) const { return index == 0 ? m_etd : m_other; }
    ui::DateBox *dateBox(int index) const { return index == 0 ? m_etdDate : m_otherDate; }
    QPushButton *okButton() const { return m_cmdOK; }

private:
    void changed();

    QLineEdit *m_title;
    QComboBox *m_calculation;
    QLineEdit *m_amount;
    QLabel *m_lblPercentage;
    QCheckBox *m_active;
    QRadioButton *m_thisEmployee;
    QRadioButton *m_allEmployees;
    QRadioButton *m_etd;
    QRadioButton *m_other;
    ui::DateBox *m_etdDate;
    ui::DateBox *m_otherDate;
    QPushButton *m_cmdOK;
    bool m_loading = false;
};
