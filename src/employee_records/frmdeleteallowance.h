#pragma once

#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace ui {
class FormHost;
}

// " Delete Allowance": removes the grant of the caller's row (AllowanceId) from the employee, or an
// allowance from all employees, optionally only where the date granted and the status also match,
// with one sp_DeleteEmployeeAllowance call. A removal from all employees asks first.
class frmDeleteAllowance : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmDeleteAllowance", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit frmDeleteAllowance(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void cmdOK_Click();
    // Scope, date match, status match.
    QString flags() const;

    QLineEdit *title() const { return m_title; }
    QCheckBox *option(int index) const { return index == 0 ? m_dateMatch : m_statusMatch; }
    QRadioButton *scope(int index) const { return index == 0 ? m_thisEmployee : m_allEmployees; }
    QPushButton *okButton() const { return m_cmdOK; }

private:
    void showMatchOptions();

    QLineEdit *m_title;
    QCheckBox *m_dateMatch;
    QCheckBox *m_statusMatch;
    QRadioButton *m_thisEmployee;
    QRadioButton *m_allEmployees;
    QPushButton *m_cmdOK;
    bool m_done = false;
};
