#pragma once

#include "core/decimal.h"
#include "platform/ui/form.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class DateBox;
class EditGridModel;
} // namespace ui

// "Upload Salary Deduction to Receivable Ledger": the deductions of a payroll date posted to the
// patients' receivable ledgers against one official receipt of personnel payments (class "Z"). The
// tagged rows post in one transaction; a receipt already used is refused.
class frmUploadSalaryDeduction : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmUploadSalaryDeduction(QWidget *parent = nullptr);

    void formLoad() override;

    void Initialize_Grid();
    void cmdSearch_Click();
    void toggleRow(int row);
    void selectAll(bool checked);
    bool checkReceipt();
    void cmdUpload_Click();
    void cmdPrint_Click();

    ui::DateBox *dateBox() const { return m_date; }
    QLineEdit *receipt() const { return m_receipt; }
    QLineEdit *receiptAmount() const { return m_receiptAmount; }
    QLineEdit *taggedTotal() const { return m_tagged; }
    ui::EditGridModel *model() const { return m_model; }
    QCheckBox *selectAllBox() const { return m_selectAll; }
    QPushButton *searchButton() const { return m_cmdSearch; }
    QPushButton *uploadButton() const { return m_cmdUpload; }
    QPushButton *printButton() const { return m_cmdPrint; }

private:
    bool loadDate();
    void showColumns();
    void rejectReceipt();
    void addToTagged(const core::Decimal &amount);

    ui::DateBox *m_date;
    QLineEdit *m_receipt;
    QLineEdit *m_receiptAmount;
    QPushButton *m_cmdSearch;
    QPushButton *m_cmdUpload;
    QPushButton *m_cmdClose;
    QCheckBox *m_selectAll;
    QPushButton *m_cmdPrint;
    QLineEdit *m_tagged;
    QTableView *m_grid;
    ui::EditGridModel *m_model;
    core::Decimal m_dateTotal; // every row of the last load, tagged or not
    QString m_loadedDate;      // the date text the rows were loaded for
    QStringList m_rowEmpnums;  // whose deduction each row is: a row posts that employee's share only
    bool m_checking = false;
};
