#pragma once

#include "platform/db/loadedrows.h"
#include "platform/ui/form.h"

#include <QString>

class QPushButton;
class QTableView;

namespace ui {
class EditGridModel;
class GridCellEditor;
} // namespace ui

// "Other Department Workload Entry": the days, hours and minutes one employee (EmpNum, set by the
// data-entry window) worked for other departments in the current payroll date, each under a work
// code. The rows are the employee's workload rows of the work-pay buffer; a save writes, in one
// transaction, only the rows the clerk added, changed or emptied, each at the version it was loaded
// at (a row another workstation saved meanwhile is refused), and never touches the rows data entry
// keeps there. A new EmpNum loads
// that employee's rows, so rows are always saved under the employee they were loaded for.
class frmOtherDepartmentWorkloadEntry : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmOtherDepartmentWorkloadEntry(QWidget *parent = nullptr);

    void formLoad() override;
    void formShown() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // Reads the employee's stored rows of the payroll date into the grid.
    void LoadRows();
    // Places the edit box on the current cell.
    void Show_TextBox();
    // The cell choice that ends every move: description columns pass the cursor to the right.
    void chooseCell();
    // Enter in the edit box: the cell's check, then the move.
    void commitEntry();
    void cmdRemove_Click();
    // True when the rows were saved.
    bool cmdSave_Click();

    // The employee whose rows the grid shows.
    const QString &loadedEmpNum() const { return m_empNum; }
    bool dataChanged() const;
    QTableView *grid() const { return m_grid; }
    ui::EditGridModel *model() const { return m_model; }
    ui::GridCellEditor *editBox() const { return m_edit; }
    int currentRow() const;
    int currentColumn() const;
    void setCurrentCell(int row, int column);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void applyLayout();
    void moveBy(int key);
    // Runs a form key (F2, Esc); true when the key was one.
    bool formKey(int key);
    // The department or work code of the current cell, checked by its look-up; false leaves the
    // cursor where it is.
    // The open box's text into its cell (a code is looked up); false when refused.
    // Commits the box to its cell. `offerList` false (a save): a code the look-up does not know is
    // not offered in the pick list but dropped, as an arrow key drops what was typed.
    bool takeEntry(bool offerList = true);
    bool commitCode(int column, bool offerList);
    bool isDuplicate(int row) const;
    // The first row the save refuses: its column and message.
    bool checkRows();
    void placeOnMainWindow();

    QTableView *m_grid;
    ui::EditGridModel *m_model;
    ui::GridCellEditor *m_edit;
    QPushButton *m_cmdRemove;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
    QString m_empNum;
    // The payroll date the rows were read for, and whether they could be read: a save replaces the
    // employee's stored rows of that date, so it needs the rows it replaces on screen.
    QString m_payrollDate;
    bool m_loaded = false;
    db::LoadedRows m_stored; // the rows as loaded, by department and code: version and time
    bool m_changed = false;
    bool m_moving = false;
};
