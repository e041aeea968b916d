#pragma once

#include "core/decimal.h"
#include "platform/db/loadedrows.h"
#include "platform/ui/form.h"

#include <QDate>
#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace ui {
class EditGridModel;
class GridCellEditor;
} // namespace ui

// " Post Salary Deduction": per employee taken over for the payroll date, the amount of the hospital
// receivables to deduct from the salary, never above what is still open. The window keeps the
// payroll date it loaded and shows it; Save writes only the rows whose amount changed, in one
// transaction, each only while the employee's rows stand as loaded (another workstation's change
// since refuses the save, naming the employee); Delete likewise. New opens the receivables picker (frmReceivablesList).
class frmReceivables : public ui::Form {
    Q_OBJECT

public:
    static void registerWith(ui::FormHost &host);

    explicit frmReceivables(QWidget *parent = nullptr);

    void formLoad() override;
    bool queryUnload(ui::UnloadMode mode) override;

    // Fills the grid for the window's payroll date (the picker calls it when it closes).
    Q_INVOKABLE void LoadList();

    void cmdNew_Click();
    void cmdDelete_Click();
    void cmdSave_Click();
    void cmdClose_Click();

    // For the picker and the tests.
    const QDate &payrollDate() const { return m_date; }
    bool changed() const { return m_changed; }
    QTableView *grid() const { return m_grid; }
    ui::EditGridModel *model() const { return m_model; }
    ui::GridCellEditor *editor() const { return m_editor; }
    // A click on a cell of the grid (column 3 is Amount).
    void clickCell(int row, int column);

private:
    void showColumns();
    void onEnter();
    void onMove(int key);
    void moveToRow(int row);
    // The editor's text written into its cell; false when it was refused (a message was shown).
    bool takeEditorText();
    // Reloads for the current payroll date when the half changed since the load (asking first when
    // there are unsaved amounts). Returns false when the caller's action should stop.
    bool followPayrollDate();
    bool hasRows() const;
    QString employeeOf(int row) const;

    QLabel *m_dateLabel;
    QLineEdit *m_search;
    QTableView *m_grid;
    ui::EditGridModel *m_model;
    ui::GridCellEditor *m_editor;
    QPushButton *m_cmdNew;
    QPushButton *m_cmdDelete;
    QPushButton *m_cmdSave;
    QPushButton *m_cmdClose;
    QDate m_date;
    db::LoadedRows m_stored; // per employee: the version of the rows and the amount, as loaded or saved
    bool m_changed = false;
    int m_selectedRow = -1;
};
