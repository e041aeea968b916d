#pragma once

#include "platform/ui/form.h"

class QLineEdit;
class QTableView;

namespace ui {
class FormHost;
}

// "Salary History List": a modal picker over one employee's earlier rates. OK (or a double-click)
// hands the current row's seven amounts back through the form's properties, which outlive the
// window: MonthRate, Longevity, HazardPay, PERA, AddCom, Laundry, Subsistence. Back (or Esc), and OK
// on an empty list, empty them; an empty MonthRate means nothing was picked.
class frmSalaryList : public ui::Form {
    Q_OBJECT

public:
    // Registers the form as "frmSalaryList", a dialog.
    static void registerWith(ui::FormHost &host);

    explicit frmSalaryList(QWidget *parent = nullptr);

    void formLoad() override;
    // Opens large enough to show its fields and its list's columns.
    QSize sizeHint() const override;

    void cmdOK_Click();
    void cmdExit_Click();

    QTableView *list() const { return m_list; }
    QLineEdit *dateCovered() const { return m_dateCovered; }

private:
    void clearResults(bool withEmployee);

    QTableView *m_list;
    QLineEdit *m_dateCovered;
};
