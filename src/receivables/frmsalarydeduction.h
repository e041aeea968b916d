#pragma once

#include "platform/db/setversion.h"
#include "platform/ui/form.h"

#include <QStringList>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace ui {
class DateBox;
class EditGridModel;
} // namespace ui

// "Posting of Salary Deduction" of the sites that deduct per patient account: the amounts to take
// from an employee's salary on a payroll date against the hospital bills and professional fees of
// the patients the employee pays for. An employee's open accounts are found by number or by the
// first letters of the last name; the deductions already posted for the date show on two tabs, one
// per kind. One deduction is saved at a time, never above what the account still owes.
class frmSalaryDeduction : public ui::Form {
    Q_OBJECT

public:
    // The nine boxes of the entry.
    enum Box { Employee, HospNum, AdmNum, Name, Patient, Receivables, Doctor, Account, Amount, BoxCount };

    static void registerWith(ui::FormHost &host);

    explicit frmSalaryDeduction(QWidget *parent = nullptr);

    void formLoad() override;
    void formShown() override;
    bool queryUnload(ui::UnloadMode mode) override;

    void Initialize_Grid();
    void Load_DataGrid(const QString &revenueId);
    void Load_PatientList();
    void cmdShowList_Click();
    void takeAccount(int row);
    void takePosted(bool professionalFee, int row);
    void amountLeft();
    void cmdSave_Click();
    void cmdClear_Click();

    QLineEdit *box(Box b) const { return m_boxes[b]; }
    ui::DateBox *dateBox() const { return m_date; }
    QCheckBox *active() const { return m_active; }
    QTableView *patientList() const { return m_patients; }
    ui::EditGridModel *patientModel() const { return m_patientModel; }
    ui::EditGridModel *billModel() const { return m_billModel; }
    ui::EditGridModel *feeModel() const { return m_feeModel; }
    QPushButton *saveButton() const { return m_cmdSave; }
    QLabel *hint() const { return m_hint; }
    const QString &revenueId() const { return m_revenueId; }
    const QString &itemId() const { return m_itemId; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool checkDate(bool quiet);
    bool amountAboveReceivable() const;
    void hidePatients();
    void setLocked(bool locked);

    QList<QLineEdit *> m_boxes;
    ui::DateBox *m_date;
    QPushButton *m_cmdShow;
    QCheckBox *m_active;
    QTableView *m_patients;
    ui::EditGridModel *m_patientModel;
    QTabWidget *m_tabs;
    QTableView *m_bills;
    QTableView *m_fees;
    ui::EditGridModel *m_billModel;
    ui::EditGridModel *m_feeModel;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClear;
    QPushButton *m_cmdClose;
    QLabel *m_hint;
    QString m_revenueId;
    QString m_itemId;
    bool m_warning = false; // the amount warning is up
    // The employee's deductions posted as the window read them, as its save claims them.
    db::SetVersion m_set{QStringLiteral("tbpSalaryDeductionPost")};
};
