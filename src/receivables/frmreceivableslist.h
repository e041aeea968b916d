#pragma once

#include "platform/ui/form.h"

#include <QDate>
#include <QSet>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class EditGridModel;
}

// " Receivables List": the employees with open hospital receivables, one line each, to be taken over
// for salary deduction on the deduction window's payroll date. Select replaces the ticked
// employees' deductions of the date (or, with Select All, the whole date's) by fresh copies of
// their receivables, in one transaction; Select, Cancel and the close box all go back to the
// deduction window, reloaded.
class frmReceivablesList : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmReceivablesList(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;
    void formUnload() override;

    // A click on a row: ticks or unticks it (ticking an employee who already has deductions of the
    // date asks the override question).
    void clickRow(int row);
    void chkSelectAll_Click(bool ticked);
    // The search text as it stands after a key (the key included).
    void searchFor(const QString &text);
    void cmdSelect_Click();
    void cmdCancel_Click();

    ui::EditGridModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QCheckBox *selectAll() const { return m_chkSelectAll; }
    QLineEdit *search() const { return m_search; }

private:
    void showColumns();
    void loadReceivablesList();
    bool confirmOverride();

    QLineEdit *m_search;
    QTableView *m_grid;
    ui::EditGridModel *m_model;
    QCheckBox *m_chkSelectAll;
    QPushButton *m_cmdSelect;
    QPushButton *m_cmdCancel;
    QDate m_date;
    QSet<QString> m_withDeductions;
    bool m_hasRows = false;
    ui::UnloadMode m_unloadMode = ui::UnloadMode::Code;
};
