#pragma once

#include "payroll_run/negativehierarchy.h"
#include "platform/ui/form.h"

class QPushButton;
class QTableWidget;

namespace ui {
class FormHost;
class GridCellEditor;
}

// "NEGATIVE NETPAY HIERARCHY": the order in which deductions absorb a net pay below the minimum,
// edited with the keyboard (Delete, Insert; Enter, Up and Down in the code box, which lies over the
// CODE cell of the current row) and saved as a whole. Shown modally.
class frmNegativeNetPayHierarchy : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmNegativeNetPayHierarchy(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // Enter in the code box: the typed code looked up (an unknown one opens the pick list), checked
    // and written.
    void txtEntry_Enter();
    void cmdSave_Click();
    const NegativeHierarchyModel &model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paint();
    // The stored hierarchy into the grid, with the empty entry row below it.
    void loadHierarchy();

    NegativeHierarchyModel m_model;
    QTableWidget *m_grid;
    ui::GridCellEditor *m_txtEntry;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
};
