#pragma once

#include "platform/ui/form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace ui {
class FormHost;
}

// The ledger of one standing item of one employee: its postings, the amount granted and the running
// balance, with the printed ledger. The opener sets Code, EmpNum, EmpName, formName (the window to
// show again when the ledger closes) and RefNum (the item's SequenceNum), shows the ledger and hides
// itself.
class frmLedger : public ui::Form {
    Q_OBJECT
public:
    static void registerWith(ui::FormHost &host);

    explicit frmLedger(QWidget *parent = nullptr);

    void formLoad() override;
    void formShown() override;
    void formUnload() override;

    // Reads the ledger again and recomputes the balances (every activation).
    void LoadLedger();
    void Initialize_Grid();
    void Compute_Balances();
    void cmdFileValue_Click(); // Print Ledger

    QTableWidget *mshList() const { return m_grid; }
    QLineEdit *txtFileValue(int index) const { return index == 0 ? m_loanAmount : m_balance; }
    QLabel *lblName() const { return m_name; }

protected:
    void changeEvent(QEvent *event) override;

private:
    QLabel *m_name = nullptr;
    QLineEdit *m_loanAmount = nullptr;
    QLineEdit *m_balance = nullptr;
    QTableWidget *m_grid = nullptr;
    QPushButton *m_print = nullptr;
};
