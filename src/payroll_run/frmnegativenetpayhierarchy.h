#pragma once

#include "payroll_run/negativehierarchy.h"
#include "platform/db/setversion.h"
#include "platform/ui/form.h"

class QPushButton;
class QTableWidget;

namespace ui {
class FormHost;
class GridCellEditor;
}

// "NEGATIVE NETPAY HIERARCHY": the order in which deductions absorb a net pay below the minimum,
// edited with the keyboard and saved as a whole. The code box lies over the CODE cell of the current
// row (Enter, Up and Down in it); a click on another cell, or Shift+Tab from the box, selects the row
// on the grid instead, where Delete removes it and Insert opens a row above it (Enter opens the code
// box on the row). Tab goes on from the box to Save and Close. Shown modally.
class frmNegativeNetPayHierarchy : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmNegativeNetPayHierarchy(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // Enter in the code box: the typed code looked up (an unknown one opens the pick list), checked
    // and written.
    // Enter in the code box; false when the typed code was not written into its row.
    bool txtEntry_Enter();
    void cmdSave_Click();
    const NegativeHierarchyModel &model() const { return m_model; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The grid from the working copy: the current row's CODE cell under the code box while a code
    // is edited, else the whole row selected with the box hidden (Delete and Insert act on it).
    // Without `takeFocus` the focus stays where it is and the box hides.
    void paint(bool takeFocus = true);
    // A click on a cell of `row`: on CODE the code box opens over it; elsewhere the row is selected
    // and the box hides.
    void clickCell(int row, int column);
    // The grid's Delete: the row goes, the rows below move up (the last row is only cleared).
    void deleteRow();
    // The code box left for another control: `row`, when empty and not the entry row, goes.
    void codeBoxLeft(int row);
    // The stored hierarchy into the grid, with the empty entry row below it.
    void loadHierarchy(bool takeFocus = true);

    NegativeHierarchyModel m_model;
    // The order as the window read it, as its save claims it.
    db::SetVersion m_set{QStringLiteral("tbpNegativeNetpayHierarchy")};
    QTableWidget *m_grid;
    ui::GridCellEditor *m_txtEntry;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
    bool m_editing = true; // the code box is open over the current row's CODE cell
    int m_column = 1;      // the grid's current column
    bool m_entering = false;
};
