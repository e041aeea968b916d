#pragma once

#include "platform/db/rowset.h"
#include "platform/ui/form.h"

class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class FormHost;
}

// "Employees with Negative Net Pay": the employees of a report group whose net pay of the current
// half is below the minimum, with the amount that brings each up to it; a double click opens the
// employee's adjustment entry with that amount filled in; Print shows the report options of the
// negative net pay report.
class frmNegativeNetPay : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmNegativeNetPay", an MDI child.
    static void registerWith(ui::FormHost &host);

    explicit frmNegativeNetPay(QWidget *parent = nullptr);

    void formLoad() override;

    // Reloads the list of the group in the box (empty: group "R").
    void Refresh();
    // Column 8 of every row: the minimum net pay less the row's net pay.
    void Compute_Adjustment();
    // The adjustment entry of the current row.
    void mshList_DblClick();
    void cmdPrint_Click();
    void cmdShowList_Click();

    QTableView *list() const { return m_list; }

private:
    QTableView *m_list;
    QLineEdit *m_txtReport;
    QLineEdit *m_lblDescription;
    QPushButton *m_cmdShowList;
    QPushButton *m_cmdRefresh;
    QPushButton *m_cmdPrint;
    QPushButton *m_cmdExit;
    db::Rowset m_rows;
};
